#include "app/frame/grid_market_tabs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/ext_code_tables.h"
#include "core/user_options.h"
#include "grid/grid_tabs.h"
#include "platform/text.h"
#include "units/base/stock_kind.h"

namespace {
constexpr int kGroupMenu = 455;
constexpr int kMarketCommandBase = 9300;
constexpr int kSignalCategory = 32;
}  // namespace

void AddExtMarketTabs() {
    int number = 0;
    if (g_HKVersion) g_GridTabs.push_back(MakeGridTab(1, "港板块", kGroupMenu, 0, 1, number++, 1));
    const int groups = std::min(g_ExtGroupCount, kExtMaxGroups);
    for (int g = 0; g < groups; ++g) {
        const ExtMarketGroup& grp = g_ExtGroups[g];
        const std::string name = plat::GbkToUtf8(std::string_view(grp.name, strnlen(grp.name, sizeof grp.name)));
        if (grp.ids[1] != 0) {
            g_GridTabs.push_back(MakeGridTab(1, name, kGroupMenu, -10 - g, 1, number++, 0));
            continue;
        }
        int first = 0;
        for (std::uint32_t id : grp.ids)
            if (id != 0) {
                first = static_cast<int>(id);
                break;
            }
        int icon = 0;
        if (IsMarketInTabTable(GetExtMarketTabTable(kExtTabHongKong), first)) icon = 1;
        else if (IsMarketInTabTable(GetExtMarketTabTable(kExtTabFutures), first)) icon = 2;
        g_GridTabs.push_back(
            MakeGridTab(1, name, kMarketCommandBase + static_cast<int>(grp.ids[0]), 0, 0, number++, icon));
    }
}

void AddSignalTab() {
    g_GridTabs.push_back(MakeGridTab(2, "决策信号", 32845 + kSignalCategory, 0, 0, kSignalCategory));
}

void InstallGridSpecialTabs() {
    GridTabHooks& h = GetGridTabHooks();
    h.addExtMarketTabs = AddExtMarketTabs;
    h.addSignalTab = AddSignalTab;
}
