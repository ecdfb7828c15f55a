// The extension area of the composite view: tab rows by extension kind, the
// page unit of each page kind, opening and closing by bar, command and key, the
// per-kind options, and two views that keep their own rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/login_session.h"
#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/user_options.h"
#include "com_view_fixture.h"
#include "modules/te_modules.h"
#include "modules/trade_module.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "units/base/module_host_unit.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

using namespace comtest;
namespace ut = unit_types;

// Joins the captions with "|" so that a whole row list compares as one string and a failure shows
// all of it. An empty list gives an empty string. The result is matched against UTF-8 literals,
// while the row itself stores GBK bytes.
std::string Texts(const std::vector<ExtTabRow>& rows) {
    std::string s;
    for (const ExtTabRow& r : rows) s += (s.empty() ? "" : "|") + ExtTabText(r);
    return s;
}

// The captions that the stock and index lists below have in common. This run comes after the
// opening rows, and kNews ends the list unless the three account rows follow it.
constexpr const char* kStockTail = "智能解盘|机构攻略|行业攻略";
constexpr const char* kNews = "综合资讯|行业资讯";

// Helpers that switch on the optional rows and drive slot 6, the slot that holds the extension
// page.
class ComViewExtTest : public ComViewTest {
protected:
    // Setting queryAccount is enough here for 委托成交, 持仓股份 and 帐户资金 to join a stock's list. The
    // table is global, so ResetTradeModule has to take the callback out again.
    void TradingModule() {
        g_TradeModule.queryAccount = [](int, void*, int) { return 0; };
    }
    // Plug-in pages are found by name in a process-wide registry, which the fixture clears before
    // and after each test.
    void Module(const char* name, int id) {
        TEModuleEntry e;
        e.name = name;
        e.id = id;
        ASSERT_NE(g_TEModuleRegistry.Register(e), nullptr);
    }
    // Opens the area on row `tab` of the view's list and answers slot 6's unit.
    UnitBase* Page(CComView* v, int tab) {
        // SendMessage returns after the handler has run, so slot 6 already holds the new unit, or
        // null when no page could be built. Selecting the tab that an open area already shows does
        // nothing, so a test that wants a page rebuilt must go to another tab first.
        v->SendMessage(WM_COMMAND, com_cmd::kExtSelect0 + static_cast<UINT>(tab), 0);
        return v->units.units[6];
    }
    std::string Web(const char* name) const { return plat::JoinPath(g_AppPath, name); }
    // Times a slot's unit was asked for its data: a bare 5086, or 15 with 1 (the
    // placeholder asks itself 5086 then). A window paint (15 with 0) asks nothing.
    int Asked(CComView* v, int slot) const { return static_cast<int>(Got(v, slot, UNIT_REQUEST_DATA).size()); }
};

// Each case names the extension kind, the globals it turns on and the captions expected in order.
// The two protocol flags are not independent: the second adds 资金流向分布 only together with the first,
// and alone it changes nothing.
TEST_F(ComViewExtTest, TabRowsByExtensionKind) {
    struct Case {
        const char* what;
        int kind;
        std::function<void()> set;
        std::string rows;
    } cases[] = {
        {"Shenzhen stock", 3, [] {}, std::string("关联报价|") + kStockTail + "|逐笔委托|" + kNews},
        {"Shanghai stock", 4, [] {}, std::string("关联报价|") + kStockTail + "|" + kNews},
        {"index", 1, [] {}, std::string("关联报价|") + kStockTail + "|" + kNews},
        {"newer protocol", 3, [] { g_HostNewProtocol = 1; },
         std::string("关联报价|") + kStockTail + "|逐笔委托|主力轨迹|" + kNews},
        {"both protocol flags", 4, [] { g_HostNewProtocol = g_HostNewProtocol2 = 1; },
         std::string("关联报价|资金流向分布|") + kStockTail + "|主力轨迹|" + kNews},
        {"second flag alone", 4, [] { g_HostNewProtocol2 = 1; }, std::string("关联报价|") + kStockTail + "|" + kNews},
        {"trading module", 3, [this] { TradingModule(); },
         std::string("关联报价|") + kStockTail + "|逐笔委托|" + kNews + "|委托成交|持仓股份|帐户资金"},
        {"futures", 5, [] {}, "关联报价"},
        {"futures, HasTL 1", 5, [] { g_HasTL = 1; }, "关联报价"},
        {"futures, HasTL 2", 5, [] { g_HasTL = 2; }, "关联报价|套利矩阵"},
        {"open fund", 7, [] { g_HasFundMarket = 1; }, "关联报价|基金持股|基金系|同期发行"},
        {"open fund, no fund market", 7, [] {}, "关联报价"},
        {"open fund, no extended host", 7, [] { g_HasFundMarket = 1; g_HasDS = 0; }, "关联报价"},
        {"Hong Kong", 6, [] {}, "关联报价"},
        {"Hong Kong, HKVersion", 6, [] { g_HKVersion = 1; }, "关联报价|相关资讯"},
        {"others", 11, [] { g_HasTL = 2; g_HKVersion = 1; g_HasFundMarket = 1; }, "关联报价"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are globals and a setter touches only those of its own case, so each case
        // starts from the same state. Without this, the case that sets g_HasDS to 0 would pass
        // that on to the cases after it.
        g_HostNewProtocol = g_HostNewProtocol2 = 0;
        g_HasTL = 0;
        g_HasFundMarket = 0;
        g_HasDS = 1;
        g_HKVersion = 0;
        ResetTradeModule();
        // Runs after the resets, which would otherwise undo it.
        c.set();
        EXPECT_EQ(Texts(BuildExtTabList(c.kind)), c.rows);
    }
}

// Both protocol flags and the trading module together give a Shenzhen stock its longest list in
// these tests, twelve rows, so one pass covers the record of each row a stock can show here.
TEST_F(ComViewExtTest, RowsAreGbkRecordsWithTheirPageKindsAndHighlights) {
    g_HostNewProtocol = g_HostNewProtocol2 = 1;
    TradingModule();
    const std::vector<ExtTabRow> rows = BuildExtTabList(3);
    struct Want {
        const char* tip;
        // pageKind selects the page and is not the row's position: the third row has kind 8 and
        // the last has 31.
        std::uint32_t pageKind, highlight;
    } want[] = {{"关联的个股和板块报价", 0, 0},
                {"对参入资金流向进行统计", 22, 1},
                {"计算机对当前品种智能解盘,自动根据模型计算", 8, 0},
                {"个股的机构评级和诊断数据", 4, 1},
                {"所在行业的机构评级和诊断数据", 5, 1},
                {"按逐笔的详细委托和撤单情况", 1, 0},
                {"主力轨迹图,Level2行情深度分析", 2, 0},
                {"个股新闻,公告,评析和研究", 6, 1},
                {"行业新闻,评析和研究", 7, 1},
                {"委托列表", 32, 0},
                {"交易持仓信息", 30, 0},
                {"帐户资金信息", 31, 0}};
    // Stops the test on a different count, because the loop indexes want by the row number.
    ASSERT_EQ(rows.size(), std::size(want));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The record holds GBK, so the UTF-8 literal is converted before comparing.
        EXPECT_EQ(std::string(rows[i].tooltip), plat::Utf8ToGbk(want[i].tip));
        EXPECT_EQ(rows[i].pageKind, want[i].pageKind);
        EXPECT_EQ(rows[i].highlight, want[i].highlight);
    }
    // Spelled as raw bytes, so this check does not depend on the conversion used above.
    EXPECT_EQ(std::string(rows[0].text), "\xB9\xD8\xC1\xAA\xB1\xA8\xBC\xDB");  // 关联报价 in GBK
}

TEST_F(ComViewExtTest, TheBarOffersTheRowsAfterItsToggleItem) {
    CComView* v = Open();
    QOVA_SwitchEx* bar = v->ExtBar();
    // Item 0 is the toggle, so the bar has one item more than the view has rows, and item i stands
    // for row i - 1.
    ASSERT_EQ(bar->ItemCount(), static_cast<int>(v->extTabs.size()) + 1);
    const COLORREF highlight = SchemeColor(10);
    for (int i = 1; i < bar->ItemCount(); ++i) {
        SCOPED_TRACE(i);
        const ExtTabRow& row = v->extTabs[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(bar->Item(i).text, ExtTabText(row));
        // The command number counts items, not rows: row 0 is item 1 and sends 23301.
        EXPECT_EQ(bar->Item(i).wParam, 23300u + static_cast<WPARAM>(i));
        // Compares both ways: a highlighted row must have the colour, and a plain row must not.
        EXPECT_EQ(bar->ItemColour(i) == highlight, row.highlight == 1);
    }
    EXPECT_NE(bar->ItemColour(0), highlight);
}

// Walks the longest stock list and checks, for each row, the unit type and style, the setup calls
// in order, the instrument and the rectangle.
TEST_F(ComViewExtTest, EachPageKindBuildsItsUnit) {
    g_HostNewProtocol = g_HostNewProtocol2 = 1;
    TradingModule();
    CComView* v = Open();
    // The tab numbers in the cases below are positions in this list, for example 5 for 逐笔委托 and 9
    // for 委托成交, so a changed list has to stop the test here.
    ASSERT_EQ(Texts(v->extTabs), std::string("关联报价|资金流向分布|") + kStockTail + "|逐笔委托|主力轨迹|" + kNews +
                                     "|委托成交|持仓股份|帐户资金");
    // The list page is one unit type told apart by its mode. The account rows use it too, with
    // modes 4, 2 and 3 for tabs 9, 10 and 11. The view passes itself along in the call.
    auto related = [&](int mode) {
        return std::vector<UnitSetupCall>{{UnitSetupOp::RelatedList, mode, 0, 0, v, {}}};
    };
    // An industry of -1 means that no IndustryMode call is expected; 0 or 1 expects one ahead of
    // the address. The order counts, because the recorded calls are compared as a sequence.
    auto web = [&](const char* page, int industry) {
        std::vector<UnitSetupCall> calls;
        if (industry >= 0) calls.push_back({UnitSetupOp::IndustryMode, industry, 0, 0, nullptr, {}});
        calls.push_back({UnitSetupOp::UrlTemplate, 0, 1, 0, nullptr, Web(page)});
        calls.push_back({UnitSetupOp::CaptionButton, 0, 0, 0, nullptr, {}});
        return calls;
    };
    struct Case {
        int tab, type, style;
        std::vector<UnitSetupCall> setup;
    } cases[] = {
        {0, ut::kGlhq, 0, related(0)},
        {2, 47, 0, web("webs\\znjppage_7.htm", -1)},
        {3, ut::kGpPjPage, 0, web("webs\\gppjpage_7.htm", 0)},
        {4, ut::kHyPjPage, 0, web("webs\\hypjpage_7.htm", 1)},
        {5, ut::kOrder, 300, {}},
        {6, ut::kZlgjt, 0, {{UnitSetupOp::DisplayMode, 1, 0, 0, nullptr, {}}}},
        {7, ut::kGpPage, 0, web("webs\\gppage_7.htm", -1)},
        {8, ut::kHyPage, 0, web("webs\\hypage_7.htm", -1)},
        {9, ut::kGlhq, 0, related(4)},
        {10, ut::kGlhq, 0, related(2)},
        {11, ut::kGlhq, 0, related(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        UnitBase* u = Page(v, c.tab);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(v->unitTypes[6], c.type);
        EXPECT_EQ(v->unitStyles[6], c.style);
        EXPECT_EQ(v->extPage[6], 1);
        auto* p = dynamic_cast<PlaceholderUnit*>(u);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->UnitType(), c.type);
        EXPECT_EQ(p->setupCalls, c.setup);
        EXPECT_EQ(u->stockIndex, szStock);
        EXPECT_EQ(u->unitStyle, c.style);
        // The area takes the bottom 262 pixels above y 750 and stops at x 648, the same right edge
        // as the chart.
        EXPECT_EQ(RectOf(v, 6), (plat::Rect{0, 488, 648, 750}));
    }
    // 资金流向分布 is a plug-in page: nothing without the module.
    EXPECT_EQ(Page(v, 1), nullptr);
    Module("VynTA_ZJLX", 3);
    // Goes to another tab first: row 1 is still selected from the failed attempt, and selecting it
    // again would not build the page.
    Page(v, 0);
    auto* zjlx = dynamic_cast<ModuleHostUnit*>(Page(v, 1));
    ASSERT_NE(zjlx, nullptr);
    EXPECT_EQ(zjlx->ModuleName(), "VynTA_ZJLX");
    EXPECT_EQ(v->unitTypes[6], 53);
}

// Covers the fund and futures pages, then changes page kinds by hand to reach values that the
// lists above do not contain.
TEST_F(ComViewExtTest, PageKindsOfOtherKindsAndOutsideTheTable) {
    // Set before Open, because the view has its rows by the time Open returns.
    g_HasFundMarket = 1;
    CComView* fund = Open(openFund);
    ASSERT_EQ(Texts(fund->extTabs), "关联报价|基金持股|基金系|同期发行");
    for (int tab = 1; tab <= 3; ++tab) {
        auto* p = dynamic_cast<PlaceholderUnit*>(Page(fund, tab));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->UnitType(), ut::kGlhq);
        // The fund rows share the list unit and differ by mode: tabs 1, 2 and 3 give modes 5, 6
        // and 7.
        EXPECT_EQ(p->setupCalls, (std::vector<UnitSetupCall>{{UnitSetupOp::RelatedList, tab + 4, 0, 0, fund, {}}}));
    }

    g_HasTL = 2;
    CComView* futures = Open(future);
    ASSERT_EQ(Texts(futures->extTabs), "关联报价|套利矩阵");
    EXPECT_EQ(Page(futures, 1), nullptr);
    Module("Arbitrage", 7);
    // Leaves row 1 so that the next selection builds the page again, now with the module
    // registered.
    Page(futures, 0);
    auto* arbitrage = dynamic_cast<ModuleHostUnit*>(Page(futures, 1));
    ASSERT_NE(arbitrage, nullptr);
    EXPECT_EQ(arbitrage->ModuleName(), "Arbitrage");

    // Kinds without a page of their own, and a selection past the list, are related quotes.
    CComView* v = Open();
    for (std::uint32_t kind : {9u, 38u, 25u, 23u}) {
        SCOPED_TRACE(kind);
        // Changes the view's own copy of the row, which is what a later selection reads. Row 0 is
        // selected next so that row 1 is built afresh for each kind.
        v->extTabs[1].pageKind = kind;
        Page(v, 0);
        UnitBase* u = Page(v, 1);
        if (kind == 23) {
            EXPECT_EQ(u, nullptr);  // VynTA_FZZQ is not registered
            continue;
        }
        auto* p = dynamic_cast<PlaceholderUnit*>(u);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->UnitType(), ut::kGlhq);
        EXPECT_EQ(p->setupCalls, (std::vector<UnitSetupCall>{{UnitSetupOp::RelatedList, 0, 0, 0, v, {}}}));
    }
    // This list has rows 0 to 6, so 14 has no record to take a page kind from and falls back to
    // the list unit. Slot 6 was empty after kind 23, so a new unit also shows that the area
    // recovers from a failed page.
    auto* past = dynamic_cast<PlaceholderUnit*>(Page(v, 14));
    ASSERT_NE(past, nullptr);
    EXPECT_EQ(past->UnitType(), ut::kGlhq);
}

// Round 0 uses the key and round 1 the command; both must have the same effect in both directions.
TEST_F(ComViewExtTest, TheBacktickKeyAndTheToggleItemOpenAndClose) {
    CComView* v = Open();
    ASSERT_FALSE(v->IsExtAreaOpen());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Forgets the messages from opening the view, so the counts below belong to this one
        // action.
        Clear(v);
        if (round == 0) Post(v, WM_CHAR, '`');
        else v->SendMessage(WM_COMMAND, com_cmd::kExtToggle, 0);
        EXPECT_TRUE(v->IsExtAreaOpen());
        // The open state is kept in two flags, one for each of the two modes that have the area.
        // The mode shown here uses extOpenFxt, and the other flag must not move with it.
        EXPECT_TRUE(v->extOpenFxt);
        EXPECT_FALSE(v->extOpenZst);
        EXPECT_EQ(RectOf(v, 6), (plat::Rect{0, 488, 648, 750}));
        // Laid out with mode 3; then only the extension page is asked and painted.
        // (A window paint, 15 with 0, may follow the moved bars.)
        EXPECT_EQ(Asked(v, 6), 1);
        // The other slots get a new rectangle once but are not asked for data again, since their
        // instrument has not changed.
        for (int s : {0, 1, 2, 3, 4, 7}) {
            EXPECT_EQ(Got(v, s, UNIT_SET_RECT).size(), 1u) << s;
            EXPECT_EQ(Asked(v, s), 0) << s;
        }
        Clear(v);
        if (round == 0) Post(v, WM_CHAR, '`');
        else v->SendMessage(WM_COMMAND, com_cmd::kExtToggle, 0);
        EXPECT_FALSE(v->IsExtAreaOpen());
        EXPECT_TRUE(RectOf(v, 6).IsEmpty());
        EXPECT_EQ(Asked(v, 6), 0);
    }
    // Outside 分时走势 and 技术分析 the key is not the area's.
    v->SetMode(0x60001);
    Post(v, WM_CHAR, '`');
    EXPECT_FALSE(v->extOpenFxt);
    // The area was closed by the last round, so a flag that stays false shows that the command is
    // ignored in this mode as well.
    v->SendMessage(WM_COMMAND, com_cmd::kExtToggle, 0);
    EXPECT_FALSE(v->extOpenFxt);
}

TEST_F(ComViewExtTest, ClickingTheSelectedTabOfAnOpenAreaClosesIt) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    loop.UseVirtualTime(1'330'000'000'000);
    CComView* v = Open();
    QOVA_SwitchEx* bar = v->ExtBar();
    // Clicks the middle of an item. The tab rectangle is in the bar's client coordinates and the
    // input calls take screen ones, hence the conversion. Virtual time then moves 600 ms, so two
    // clicks on the same item do not fall at the same instant.
    auto click = [&](int item) {
        const plat::Rect t = bar->Item(item).tab;
        plat::Point p{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
        bar->ClientToScreen(p);
        plat::input::MouseMove(p);
        plat::input::Click(VK_LBUTTON, p);
        loop.PumpMessages();
        loop.AdvanceTime(600);
    };
    click(2);  // 智能解盘: opens the area on it
    EXPECT_TRUE(v->IsExtAreaOpen());
    // Item 2 is row 1, because the toggle takes item 0.
    EXPECT_EQ(v->extTab, 1);
    EXPECT_EQ(bar->GetCurSel(), 2);
    EXPECT_EQ(v->unitTypes[6], 47);
    UnitBase* page = v->units.units[6];

    click(3);  // another tab: the page is rebuilt, the area stays open
    EXPECT_EQ(v->extTab, 2);
    EXPECT_NE(v->units.units[6], page);
    EXPECT_EQ(v->unitTypes[6], ut::kGpPjPage);
    EXPECT_EQ(Got(v, 6, UNIT_PAINT), (Msgs{{UNIT_PAINT, 1, 0}}));

    click(3);  // the selected tab: closes
    EXPECT_FALSE(v->IsExtAreaOpen());
    // A closed area marks no item, although the view still remembers its tab for the next opening.
    EXPECT_EQ(bar->GetCurSel(), kSwitchNoSelection);
    EXPECT_TRUE(RectOf(v, 6).IsEmpty());

    click(0);  // 扩展区 opens it again on the saved tab
    EXPECT_TRUE(v->IsExtAreaOpen());
    // Closing kept row 2, so the toggle brings back item 3.
    EXPECT_EQ(v->extTab, 2);
    EXPECT_EQ(bar->GetCurSel(), 3);

    // Selecting the selected tab of an open area does nothing.
    page = v->units.units[6];
    // Cleared so that a single message to the page would show up below.
    Clear(v);
    v->SelectExtTab(com_cmd::kExtSelect0 + 2);
    EXPECT_EQ(v->units.units[6], page);
    EXPECT_TRUE(At(v, 6)->received.empty());
    // The loop is shared by the whole process, so later tests would otherwise stay on the virtual
    // clock.
    loop.UseRealTime();
}

TEST_F(ComViewExtTest, SelectingATabOfAClosedAreaOpensIt) {
    CComView* v = Open();
    Clear(v);
    v->SendMessage(WM_COMMAND, com_cmd::kExtSelect0 + 3, 0);
    EXPECT_TRUE(v->extOpenFxt);
    EXPECT_EQ(v->extTab, 3);
    EXPECT_EQ(v->ExtBar()->GetCurSel(), 4);
    // The chart now ends at y 488, exactly where the extension area begins.
    EXPECT_EQ(RectOf(v, 0), (plat::Rect{17, 0, 648, 488}));
    EXPECT_EQ(Got(v, 0, UNIT_PAINT).size(), 0u);  // the others are laid out with mode 3
    EXPECT_EQ(Got(v, 6, UNIT_PAINT), (Msgs{{UNIT_PAINT, 1, 0}}));
}

// The first press opens the closed area on row 0, each further press moves one row on, and a press
// on the last row closes it.
TEST_F(ComViewExtTest, TheApostropheStepsThroughTheViewsOwnTabs) {
    CComView* v = Open();
    const int rows = static_cast<int>(v->extTabs.size());
    ASSERT_EQ(rows, 7);
    for (int i = 0; i < rows; ++i) {
        Post(v, WM_CHAR, '\'');
        EXPECT_TRUE(v->IsExtAreaOpen()) << i;
        EXPECT_EQ(v->extTab, i);
    }
    Post(v, WM_CHAR, '\'');  // on the last tab: closes
    EXPECT_FALSE(v->IsExtAreaOpen());
    Post(v, WM_CHAR, '`');  // opens on the saved tab
    EXPECT_TRUE(v->IsExtAreaOpen());
    // Closing from the last row leaves it as the saved tab, so the next apostrophe closes again
    // instead of starting over.
    EXPECT_EQ(v->extTab, rows - 1);
    Post(v, WM_CHAR, '\'');
    EXPECT_FALSE(v->IsExtAreaOpen());
}

TEST_F(ComViewExtTest, AKindChangeSavesTheOldKindsStateAndLoadsTheNewOnes) {
    CComView* v = Open();
    ASSERT_EQ(v->extKind, 3);
    // The view's values belong to kind 3 and the globals set below to kind 1. The tab and the
    // extOpenZst state differ between the two, so a save or load that used the wrong kind would
    // show.
    v->extTab = 2;
    v->extOpenZst = TRUE;
    v->extOpenFxt = TRUE;
    g_MoreSel[1] = 1;
    g_ZstMoreShow[1] = 0;
    g_FxtMoreShow[1] = 1;
    UnitBase* chart = v->units.units[0];
    v->currentStock = static_cast<std::int16_t>(szIndex);
    // Takes the new kind from currentStock. The old kind's state has to be saved before the new
    // one is loaded over the same members.
    v->FillExtTabs(FALSE, 1);
    EXPECT_EQ(g_MoreSel[3], 2);
    EXPECT_EQ(g_ZstMoreShow[3], 1);
    EXPECT_EQ(g_FxtMoreShow[3], 1);
    EXPECT_EQ(v->extKind, 1);
    EXPECT_EQ(v->extTab, 1);
    EXPECT_FALSE(v->extOpenZst);
    EXPECT_TRUE(v->extOpenFxt);
    EXPECT_EQ(Texts(v->extTabs), Texts(BuildExtTabList(1)));
    EXPECT_EQ(v->ExtBar()->ItemCount(), static_cast<int>(v->extTabs.size()) + 1);
    EXPECT_EQ(v->mode, 0x20101u);  // the index's level-2 rules
    EXPECT_NE(v->units.units[0], chart);  // rebuilt for the new instrument
    EXPECT_EQ(v->units.units[0]->stockIndex, szIndex);
    EXPECT_EQ(v->unitTypes[6], 47);  // the loaded tab of the index: 智能解盘
}

TEST_F(ComViewExtTest, ASavedSelectionPastTheRowsStartsOnTheFirstTab) {
    // The valid rows are 0 to 6, so 7 is the first value out of range and 6, used further down, is
    // the last one in range.
    g_MoreSel[3] = 7;  // a Shenzhen stock has seven rows
    // With the saved state open, the view comes up with the area already shown, and no command is
    // needed.
    g_FxtMoreShow[3] = 1;
    CComView* v = Open();
    EXPECT_EQ(v->extTab, 0);
    EXPECT_TRUE(v->IsExtAreaOpen());
    EXPECT_EQ(v->unitTypes[6], ut::kGlhq);
    g_MoreSel[3] = 6;
    CComView* w = Open();
    EXPECT_EQ(w->extTab, 6);
    EXPECT_EQ(w->unitTypes[6], ut::kHyPage);

    // With the bar hidden a kind change leaves everything as it is.
    w->extBarShown = FALSE;
    g_MoreSel[3] = 0;
    w->FillExtTabs(FALSE, 1);
    EXPECT_EQ(w->extKind, 3);
    // The view still holds tab 6, so a save would have turned this 0 into 6.
    EXPECT_EQ(g_MoreSel[3], 0);
}

// 逐笔委托 is in the Shenzhen stock's list and not in the index's, which moves the index's later rows
// up by one. The same command must therefore give each view a different page; with shared rows the
// stock would get the index's 综合资讯.
TEST_F(ComViewExtTest, TwoViewsKeepTheRowsOfTheirOwnBars) {
    CComView* stock = Open(szStock);
    CComView* index = Open(szIndex);  // filled its bar last
    ASSERT_EQ(ExtTabText(stock->extTabs[4]), "逐笔委托");
    ASSERT_EQ(ExtTabText(index->extTabs[4]), "综合资讯");
    stock->SendMessage(WM_COMMAND, com_cmd::kExtItem1 + 4, 0);
    EXPECT_EQ(stock->unitTypes[6], ut::kOrder);
    index->SendMessage(WM_COMMAND, com_cmd::kExtItem1 + 4, 0);
    EXPECT_EQ(index->unitTypes[6], ut::kGpPage);
}

}  // namespace
