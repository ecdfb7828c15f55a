/*
 * Fills hooks of the core and control layers with functions of the blocks code, so those layers
 * can use marks, user stocks, block members and local indexes without including its headers.
 */
#include "blocks/blocks_services.h"

#include "blocks/marks.h"
#include "blocks/user_blocks.h"
#include "controls/frame_hooks.h"
#include "controls/mark_hook.h"
#include "blocks/user_data_dlgs.h"
#include "core/core_hooks.h"
#include "core/market_category_hooks.h"

void InstallBlocksServices() {
    SetStockMarkTextHook(&GetStockMarkText);
    GetFrameHooks().userStockList = [] { return ZxgEntries(); };
    GetMarketCategoryHooks().userBlockStocks = [](int block, std::int16_t* out, int max) {
        return ReadBlockStocks(block, out, max);
    };
    // After the exchange tables: the local composite indexes and their members.
    GetCoreHooks().loadLocalIndexMembers = [] { LoadLocalIndexMembers(); };
}
