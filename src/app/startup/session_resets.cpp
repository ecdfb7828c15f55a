#include "app/startup/session_resets.h"

#include "blocks/recent_stocks.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/day_stats.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_events.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/mine_titles.h"
#include "core/ui_utils.h"
#include "core/view_services.h"
#include "platform/paths.h"

void ResetSessionStores() {
    ClearLocalCaches();
    CloseDayPackageAtRelogin();
    delete g_pCategoryManager;
    g_pCategoryManager = new CategoryManager();
    ResetStockEventTable();
    // The mine titles were the old login's; running indexes may change with the store.
    FreeInfoMineCaches();
}

void LoadSessionLists() {
    // The product and package lists belong to the upgrade check, which no edition
    // of ours asks for (g_Edition.productLists stays 0).
    // Each watched-quote refresh of an instrument on screen adds its host's interval.
    g_RecentStocks.Init(GetPollInterval(0), GetPollInterval(1));
    g_RecentStocks.Load(g_HomePath + kRecentStocksFile);
}

void ResetQuoteState() {
    if (g_pCategoryManager) {
        g_pCategoryManager->Load();
        g_pCategoryManager->LoadQuoteRules();
    }
    g_ComStockCode.clear();
    g_ComStockMarket = 0xFFFF;
    g_CurStockName = "601398";
    g_LastStockClass = 1;
    g_NeedRecalc = 1;
    g_MarketRefreshTime = 0;
    g_MarketRefreshTime2 = 0;
    g_RefreshIndexCount = 0;
    ResetMarketEvents();
    if (g_HasDS && g_pStockDataManager && g_pStockDataManager->GetExtCount() == 0 &&
        !plat::ResolveExisting(g_HomePath + "hq_cache/ds_code.dat").empty())
        ResetExtMarketCache(*g_pStockDataManager);
}
