// The custom-layout view's link groups and the services the frame asks of it:
// the current instrument, the grids, the bound units, Esc and the chart pages;
// a list unit driving its group, block indexes and the instrument's own screen;
// the timers of the 自选股 play, the automatic page turning and the reload on
// return, in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "app/navigation/layout_pages.h"
#include "blocks/system_blocks.h"
#include "com_view2_fixture.h"
#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/text.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

using namespace layouttest;
namespace ut = unit_types;

constexpr int kBlockIndex = kShenzhenCount + 3;  // 880301 煤炭, the last of the two exchanges

// A grid that answers what the view asks of a list: the row under a click, the
// next instrument, its list, and whether it is fixed to its category.
class LinkGrid : public RecGrid {
public:
    using RecGrid::RecGrid;
    bool HitsRow(int, int y) const override { return y > unitRect.top + 20; }
    bool FixedToCategory() const override { return fixed; }
    int NextStock(int current, bool down) const override { return down ? current + 1 : current - 1; }
    int StockList(std::uint16_t* out, int max) const override {
        int n = 0;
        for (int s : list)
            if (n < max) out[n++] = static_cast<std::uint16_t>(s);
        return n;
    }
    bool fixed = false;
    std::vector<int> list{kPuFa, kBaoGang};
};

class ComView2LinksTest : public ComView2Test {
protected:
    void SetUp() override {
        ComView2Test::SetUp();
        // A block index joins the Shanghai table.
        env.WriteTable(1, {{"999999", "上证指数", 2300.0f},
                           {"600000", "浦发银行", 8.0f},
                           {"600019", "宝钢股份", 5.0f},
                           {"880301", "煤炭", 1000.0f}});
        store = env.Load();
        ASSERT_NE(store, nullptr);
        ASSERT_NE(env.AddExt("HSI", 27, 0, "恒生指数"), nullptr);
        UnitClass c = PlaceholderUnitClass(ut::kHqGrid);
        c.create = [](const UnitCreateInfo& info) -> UnitBase* { return new LinkGrid(&info, ut::kHqGrid); };
        RegisterUnitClass(ut::kHqGrid, c);
    }
};

TEST_F(ComView2LinksTest, TheCurrentInstrumentOfTheActiveUnit) {
    SetUserList({{1, "600019"}, {0, "000001"}});
    OpenNewPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZHSORT_UNIT", "", 0),
              Step(2, "BIGVOL_UNIT", "", 1), Step(3, "RADAR_UNIT", "", 2),
              Step(4, "ZST_UNIT", "ZST_SHDP", 3, 1, 50, -1, 1), Step(5, "ZST_UNIT", "ZST_ZXG0", 4),
              Step(6, "ZST_UNIT", "ZST_BIG", 5, 1, 50, 3), Step(7, "HQGRID_UNIT", "HQGRID_ALL", 6, 1, 50, 3)},
             "GPSetCode_Code1=0_000001\r\nGPSetCode_Code3=1_600000\r\n");
    ASSERT_EQ(view->units.count, 8);
    // Rows of the list units; the second grid has none.
    auto row = [this](int n, int stock) {
        P(n)->answer = [stock](UINT m, UINT, int) -> std::optional<int> {
            if (m == UNIT_GET_STOCK) return stock;
            return std::nullopt;
        };
    };
    row(0, kSme);
    row(1, kGrowth);
    row(2, kSzHs300);
    row(3, kShComposite);
    row(7, -1);
    struct Case {
        int active;
        int stock;
    } cases[] = {
        {0, kSme},         {1, kGrowth},  {2, kSzHs300}, {3, kShComposite},  // the selected rows
        {4, kShComposite},                                                  // 上证指数's fixed group
        {5, kBaoGang},                                                      // 自选股 entry 0
        {6, kPuFa},                                                         // group 2 (ShowGpNo 3)
        {7, kPuFa},                                                         // no row: its group's
        {-1, kPingAn},                                                      // no active unit: group 0's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        view->activeUnit = c.active;
        EXPECT_EQ(view->GetCurrentStock(), c.stock);
    }
}

TEST_F(ComView2LinksTest, WhatTheFrameAsksOfThePage) {
    OpenNewPage({Step(0, "FXT_UNIT", "FXT_BIG"), Step(1, "HQGRID_UNIT", "HQGRID_ALL", 0)});
    // Grids.
    EXPECT_EQ(view->HasFreeGridUnit(), 1);
    Unit<LinkGrid>(1)->fixed = true;
    EXPECT_EQ(view->HasFreeGridUnit(), 0);
    std::uint16_t list[8] = {};
    const GridListState* state = reinterpret_cast<const GridListState*>(1);
    view->activeUnit = 0;
    EXPECT_EQ(view->GetGridStockList(list, 8), 0);
    EXPECT_EQ(view->GetGridListState(&state), 0);
    view->activeUnit = 1;
    EXPECT_EQ(view->GetGridStockList(list, 8), 2);
    EXPECT_EQ(list[1], kBaoGang);
    // Esc: the active unit's answer; a hidden unit gets nothing.
    P(0)->answer = [](UINT m, UINT w, int) -> std::optional<int> {
        if (m == 256 && w == 27) return 7;
        return std::nullopt;
    };
    view->activeUnit = 0;
    EXPECT_EQ(view->SendEscapeToActiveUnit(), 7);
    view->hidden[0] = 1;
    EXPECT_EQ(view->SendEscapeToActiveUnit(), 0);
    view->hidden[0] = 0;
    // Chart pages: a K-line off the default period turns to its period page.
    g_DefPeriod = 4;
    P(0)->periodCode = 4;
    view->SwitchChartPage();
    P(0)->periodCode = 0;  // 5分钟, the period menu's second item
    view->SwitchChartPage();
    view->activeUnit = 1;
    view->SwitchChartPage();
    EXPECT_EQ(registry.switches,
              (std::vector<std::pair<int, int>>{{2, 501}, {2, 300}, {2, 802}, {2, 501}}));
}

TEST_F(ComView2LinksTest, UnitsBoundToTheirGroupsInstrument) {
    struct Case {
        const char* type;
        const char* style;
        int group;
        int bound;
    } cases[] = {
        {"HQ_UNIT", "", 1, 1},         {"TICK_UNIT", "TICK_BIG", 1, 1}, {"LOWHQ_UNIT", "", 1, 1},
        {"TICKZST_UNIT", "", 1, 1},    {"F10_UNIT", "", 1, 1},          {"HQ10_UNIT", "", 1, 1},
        {"MINIHQ_UNIT", "", 1, 1},     {"CLIENTAR_UNIT", "", 1, 1},     {"GRCG_UNIT", "", 1, 1},
        {"ZST_UNIT", "ZST_BIG", 1, 1}, {"FXT_UNIT", "FXT_BIG", 2, 1},   {"ZST_UNIT", "ZST_ZXG1", 1, 0},
        {"FXT_UNIT", "FXT_ZXG2", 1, 0}, {"ZST_UNIT", "ZST_BIG", 0, 0},  // a fixed-index group (link 6)
        {"FJB_UNIT", "FJB_BIG", 1, 0}, {"HQGRID_UNIT", "HQGRID_ALL", 1, 0}, {"CDP_UNIT", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.style);
        OpenNewPage({Step(0, c.type, c.style, -1, 1, 50, c.group)});
        EXPECT_EQ(view->HasStockBoundUnit(), c.bound);
    }
}

TEST_F(ComView2LinksTest, AGridRowClickChangesOnlyTheFollowersOfItsGroup) {
    g_SingleClick = 1;
    OpenNewPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZST_UNIT", "ZST_BIG", 0),
              Step(2, "FXT_UNIT", "FXT_BIG", 1, -1, 50, 1, 1),  // locked
              Step(3, "HQ_UNIT", "", 2, 1, 50, 2),               // another group
              Step(4, "TICK_UNIT", "TICK_BIG", 3, 1, 0),         // hidden
              Step(5, "", "", 3, -1, 50)},                       // empty
             "GPSetCode_Code1=0_000001\r\nGPSetCode_Code2=0_000001\r\n");
    P(0)->answer = [](UINT m, UINT, int) -> std::optional<int> {
        if (m == UNIT_GET_STOCK) return kPuFa;
        return std::nullopt;
    };
    const plat::Rect g = view->unitRects[0];
    const plat::Point p{g.left + 30, g.top + 60};
    // Opening the page counts as a group change: a click within 200 ms of it is ignored.
    Advance(199);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(view->groupStocks[0], kPingAn);
    EXPECT_EQ(LastStock(P(1)), -1);
    Advance(301);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(view->groupStocks[0], kPuFa);
    EXPECT_EQ(view->GroupListUnit(7), 0);
    EXPECT_EQ(LastStock(P(1)), kPuFa);
    EXPECT_EQ(P(1)->ReceivedOf(UNIT_PAINT).back().wParam, 1u);
    EXPECT_EQ(LastStock(P(2)), -1);  // its cell is locked
    EXPECT_TRUE(P(2)->ReceivedOf(UNIT_PAINT).empty());
    EXPECT_EQ(LastStock(P(3)), -1);  // group 1
    EXPECT_EQ(LastStock(P(4)), -1);  // hidden
    EXPECT_EQ(view->groupStocks[1], kPingAn);
    EXPECT_TRUE(P(0)->ReceivedOf(UNIT_SET_STOCK).empty());  // a grid keeps its list

    // A second click within 200 ms of the change is ignored; later it counts.
    P(0)->answer = [](UINT m, UINT, int) -> std::optional<int> {
        if (m == UNIT_GET_STOCK) return kBaoGang;
        return std::nullopt;
    };
    Advance(150);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(view->groupStocks[0], kPuFa);
    Advance(60);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(view->groupStocks[0], kBaoGang);
    // A click on the grid's header row hits no row.
    Advance(300);
    P(0)->answer = [](UINT m, UINT, int) -> std::optional<int> {
        if (m == UNIT_GET_STOCK) return kSme;
        return std::nullopt;
    };
    Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, g.top + 5));
    EXPECT_EQ(view->groupStocks[0], kBaoGang);
}

TEST_F(ComView2LinksTest, ABlockIndexListsItsMembersInTheNextGroupsFreeGrids) {
    SystemBlockEntry coal{};
    plat::CopyToGbkField(coal.name, "煤炭");
    g_ConceptBlocks.push_back(coal);
    OpenNewPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "HQGRID_UNIT", "HQGRID_ALL", 0, 1, 50, 2),
              Step(2, "HQGRID_UNIT", "HQGRID_ALL", 1, 1, 50, 2), Step(3, "HQGRID_UNIT", "HQGRID_ALL", 2, 1, 50, 3),
              Step(4, "ZST_UNIT", "ZST_BIG", 3)});
    Unit<LinkGrid>(2)->fixed = true;
    view->activeUnit = 0;
    ASSERT_EQ(view->SetCurrentStock(kBlockIndex, 0), 1);
    auto lists = [this](int n) { return P(n)->ReceivedOf(9025); };
    EXPECT_EQ(lists(1), (std::vector<PlaceholderUnit::Received>{{9025, 600, -1}}));
    EXPECT_TRUE(lists(0).empty());
    EXPECT_TRUE(lists(2).empty());  // fixed to its category
    EXPECT_TRUE(lists(3).empty());  // two groups on
    EXPECT_EQ(LastStock(P(4)), kBlockIndex);
    // An instrument the store does not hold changes nothing.
    EXPECT_EQ(view->SetCurrentStock(9999, 0), 0);
    EXPECT_EQ(view->groupStocks[0], kBlockIndex);
}

TEST_F(ComView2LinksTest, WithoutAFollowerTheInstrumentsOwnScreenOpens) {
    struct Shown {
        int stock;
        int count;
        int first;
    };
    std::vector<Shown> shown;
    GetViewServices().gotoStockEx = [&](const InstrumentRecord*, int, const std::uint16_t* list, int count,
                                        int current, const GridListState*) {
        shown.push_back({current, count, count > 0 ? list[0] : -1});
    };
    OpenNewPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZST_UNIT", "ZST_BIG", 0, 1, 50, 2)});
    view->activeUnit = 0;
    ASSERT_EQ(view->SetCurrentStock(kPuFa, 0), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].stock, kPuFa);
    EXPECT_EQ(shown[0].count, 2);  // with the grid's list
    EXPECT_EQ(shown[0].first, kPuFa);
    // A follower in the group: no screen.
    view->activeUnit = 1;
    view->SetCurrentStock(kBaoGang, 0);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ComView2LinksTest, TheUserListPlayStepsEachCursorByItsRule) {
    SetUserList({{0, "000001"}, {0, "399001"}, {0, "399005"}, {0, "399006"}, {1, "600000"}});
    const int entries[5] = {kPingAn, kSzComponent, kSme, kGrowth, kPuFa};
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_ZXG0"), Step(1, "ZST_UNIT", "ZST_ZXG1", 0), Step(2, "FXT_UNIT", "FXT_ZXG2", 1)});
    ASSERT_EQ(view->zxgCursors, (std::array<int, 3>{0, 0, 1}));
    std::vector<int> seen[3];
    for (int tick = 0; tick < 5; ++tick) {
        Advance(6000);
        for (int k = 0; k < 3; ++k) {
            const int s = LastStock(P(k));
            int at = -1;
            for (int e = 0; e < 5; ++e)
                if (entries[e] == s) at = e;
            seen[k].push_back(at);
        }
    }
    EXPECT_EQ(seen[0], (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(seen[1], (std::vector<int>{2, 4, 0, 2, 4}));
    EXPECT_EQ(seen[2], (std::vector<int>{3, 1, 3, 1, 3}));

    // A list that shrank below a cursor leaves that cursor's units as they are.
    SetUserList({{0, "000001"}});
    for (int k = 0; k < 3; ++k) P(k)->received.clear();
    Advance(6000);
    EXPECT_EQ(LastStock(P(0)), kPingAn);
    EXPECT_EQ(LastStock(P(1)), kPingAn);
    EXPECT_EQ(LastStock(P(2)), -1);
    // Another view in front: no play.
    registry.current = mainFrame.get();
    P(0)->received.clear();
    Advance(6000);
    EXPECT_EQ(LastStock(P(0)), -1);
}

TEST_F(ComView2LinksTest, ThePlayIntervalIsClampedToTwoSeconds) {
    g_PadPlaySeconds = 0;
    SetUserList({{0, "000001"}, {0, "399001"}});
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_ZXG0")});
    Advance(1999);
    EXPECT_EQ(LastStock(P(0)), -1);
    Advance(1);
    EXPECT_EQ(LastStock(P(0)), kSzComponent);
    // Opening the page again restarts the interval.
    Advance(1500);
    Open(view->pageIndex, 1);
    P(0)->received.clear();
    Advance(1999);
    EXPECT_EQ(LastStock(P(0)), -1);
    Advance(1);
    EXPECT_EQ(LastStock(P(0)), kSzComponent);
}

TEST_F(ComView2LinksTest, AutomaticPageTurningWrapsAndLeavesTheReservedGroup) {
    g_HasDS = 1;
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "ZST_UNIT", "ZST_BIG", 0, 1, 50, 2),
              Step(2, "ZST_UNIT", "ZST_BIG", 1, 1, 50, 3), Step(3, "ZST_UNIT", "ZST_BIG", 2, 1, 50, 20)},
             "GPSetCode_Code1=1_880301\r\nGPSetCode_Code2=27_HSI\r\nGPSetCode_Code3=0_000001\r\n"
             "GPSetCode_Code20=0_399001\r\n");
    ASSERT_EQ(view->groupStocks[1], kHangSeng);
    view->autoPage = 1;
    Advance(g_AutoPageTime * 1000);
    EXPECT_EQ(LastStock(P(0)), 0);           // after the last exchange instrument
    EXPECT_EQ(LastStock(P(1)), kHangSeng);   // the only extended one: back to 10000
    EXPECT_EQ(LastStock(P(2)), kPingAn + 1);
    EXPECT_EQ(LastStock(P(3)), -1);          // 保留分组
    EXPECT_EQ(view->groupStocks[19], kSzComponent);
    // Without the extended markets an extended instrument stays.
    g_HasDS = 0;
    view->groupStocks[1] = static_cast<std::int16_t>(kHangSeng);
    Advance(g_AutoPageTime * 1000);
    EXPECT_EQ(view->groupStocks[1], kHangSeng);
    EXPECT_EQ(view->groupStocks[0], 1);
    // Off: nothing moves.
    view->autoPage = 0;
    Advance(g_AutoPageTime * 1000);
    EXPECT_EQ(view->groupStocks[0], 1);
}

TEST_F(ComView2LinksTest, APageIsReopenedOnceOnReturnWhenAnIntradayUnitLackedItsData) {
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "FXT_UNIT", "FXT_BIG", 0)});
    auto reloads = [this] {
        int n = 0;
        for (const auto& r : view->SeenOf(UM_LAYOUT_COMMAND)) n += r.lParam == 1;
        return n;
    };
    const int before = reloads();
    // In front, nothing happens.
    Advance(1000);
    EXPECT_EQ(view->ReloadOnActivation(), 0);
    // Behind another view, with the intraday unit still waiting for its data.
    registry.current = mainFrame.get();
    Advance(1000);
    EXPECT_EQ(view->ReloadOnActivation(), 1);
    const UnitBase* old = view->units.units[0];
    registry.current = view;
    Advance(1000);
    EXPECT_EQ(reloads(), before + 1);
    EXPECT_NE(view->units.units[0], old);
    EXPECT_EQ(view->ReloadOnActivation(), 0);
    Advance(3000);
    EXPECT_EQ(reloads(), before + 1);
    // A unit that has its data does not set the flag.
    P(0)->dataLoaded = true;
    registry.current = mainFrame.get();
    Advance(2000);
    EXPECT_EQ(view->ReloadOnActivation(), 0);
}

}  // namespace

namespace {

TEST_F(ComView2LinksTest, StaleOrderStatisticsOfTheInstrumentsShown) {
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "HQ_UNIT", "", 0, 1, 50, 2),
              Step(2, "FXT_UNIT", "FXT_SHDP", 1, 1, 50, -1, 1), Step(3, "HQ_UNIT", "", 2, 1, 50, 3)},
             "GPSetCode_Code1=0_000001\r\nGPSetCode_Code2=1_600000\r\nGPSetCode_Code3=0_399005\r\n"
             "GPSetCode_Code4=1_600019\r\n");
    // The clock stands at 20:26:40: a stamp (seconds of the day less 21600) older than 51985 is stale.
    auto stamp = [](int index, int which, std::uint16_t v) {
        std::memcpy(g_pStockDataManager->GetStockByIndex(index)->host212 + (which ? 2 : 0), &v, sizeof v);
    };
    stamp(kPingAn, 0, 100);
    stamp(kPuFa, 0, 60000);
    stamp(kSme, 0, 51984);
    stamp(kShComposite, 0, 0);
    stamp(kBaoGang, 0, 0);  // group 3: no unit shows it
    stamp(kPuFa, 1, 0);
    std::uint16_t out[8] = {};
    const int n = view->CollectStaleStocks(out, 8, 0);
    EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{kPingAn, kSme, kShComposite}));
    // The second stamp; and no more than asked for.
    const int m = view->CollectStaleStocks(out, 8, 1);
    EXPECT_EQ(std::count(out, out + m, kPuFa), 1);
    EXPECT_EQ(view->CollectStaleStocks(out, 2, 0), 2);
}

}  // namespace

namespace {

TEST_F(ComView2LinksTest, AUnitWithoutItsClassEndsNoWalk) {
    // EXTERN5_UNIT: no such plug-in is installed, its slot stays empty.
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "EXTERN5_UNIT", "", 0), Step(2, "FXT_UNIT", "FXT_BIG", 1)});
    ASSERT_EQ(view->units.count, 3);
    ASSERT_EQ(view->units.units[1], nullptr);
    Advance(1000);
    EXPECT_FALSE(P(2)->ReceivedOf(WM_TIMER).empty());
    view->activeUnit = 0;
    ASSERT_EQ(view->SetCurrentStock(kPuFa, 0), 1);
    EXPECT_EQ(LastStock(P(2)), kPuFa);
    EXPECT_EQ(view->CheckUnit(1, 0x1), FALSE);
    EXPECT_EQ(view->CheckUnit(1, 0x2), TRUE);
}

}  // namespace
