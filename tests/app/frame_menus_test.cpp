// The menus built as they open: trade items, layout pages, extended markets,
// the special functions, the main menu's option-dependent items and the
// toolbar drop-downs.
#include <gtest/gtest.h>

#include "chrome_fixture.h"
#include "controls/caption_bar.h"
#include "controls/frame_hooks.h"
#include "core/view_services.h"
#include "platform/toolbar.h"

using namespace chrometest;

namespace {

// Adds nothing to ChromeTest beyond a suite name, and serves as the base of ExtMenusTest. The
// tests steer the menu builders through shared state: the callbacks in GetFrameMenuSwitches(), the
// page list in pages and the g_ globals, which have to be set before a menu is built because the
// builders read them at that moment.
class MenusTest : public ChromeTest {};

// Compares the whole ID list for each case, so a missing, extra or misplaced item fails alike. The
// ID carries the price level: with buy level n the pairs are 5091+n and 5112+n, 5191+n and 5212+n,
// 5291+n and 5312+n, so level 3 gives 5094 and 5115. With sell level n the bases are 5081, 5102,
// 5181, 5202, 5281 and 5302, so level 2 gives 5083 and 5104.
TEST_F(MenusTest, TradeItemsStandFromTheTopByLevelAndSwitches) {
    struct Case {
        const char* what;
        int buy, sell;
        bool instrument, noCredit, currentPrice, margin, related, cancelAll;
        std::vector<UINT> ids;  // from the top, before the item that was there
    };
    // The 51xx/52xx credit pair needs margin on and noCredit off. Without a level the first pair
    // is 5080 and 5101 at the current price, otherwise 5091 and 5102, while the ordinary pair
    // stays 5280 and 5301. Level 0 is a real level and must not be taken for "no level". Without
    // an instrument the buy and sell items and the cancel-all item 5324 drop out, though the news
    // item 5402 can remain.
    const Case cases[] = {
        {"buy 3", 3, kNoLevel, true, false, false, false, false, false, {5094, 5115, 5294, 5315, 5322, 5350}},
        {"buy 3, margin and news", 3, kNoLevel, true, false, false, true, true, false,
         {5094, 5115, 5194, 5215, 5294, 5315, 5322, 5402, 5350}},
        {"buy 3, margin but no credit", 3, kNoLevel, true, true, false, true, false, false,
         {5094, 5115, 5294, 5315, 5322, 5350}},
        {"buy 0", 0, kNoLevel, true, false, false, true, false, false, {5091, 5112, 5191, 5212, 5291, 5312, 5322, 5350}},
        {"sell 2", kNoLevel, 2, true, false, false, true, false, false,
         {5083, 5104, 5183, 5204, 5283, 5304, 5322, 5350}},
        {"both levels: the buy level counts", 9, 4, true, false, false, false, false, false,
         {5100, 5121, 5300, 5321, 5322, 5350}},
        {"no level, current price", kNoLevel, kNoLevel, true, false, true, true, false, true,
         {5080, 5101, 5180, 5201, 5324, 5280, 5301, 5322, 5350}},
        {"no level, first levels", kNoLevel, kNoLevel, true, false, false, true, false, true,
         {5091, 5102, 5191, 5202, 5324, 5280, 5301, 5322, 5350}},
        {"no level, no credit: no cancel-all", kNoLevel, kNoLevel, true, true, true, true, false, true,
         {5080, 5101, 5280, 5301, 5322, 5350}},
        {"no instrument", 3, kNoLevel, false, false, false, true, true, true, {5322, 5402, 5350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameMenuSwitches& s = GetFrameMenuSwitches();
        // These callbacks hold references to the current case, so they are assigned again on each
        // pass before the menu is built.
        s.marginTrading = [&] { return c.margin; };
        s.relatedInfo = [&] { return c.related; };
        s.cancelAllOffered = [&] { return c.cancelAll; };
        plat::Menu m;
        m.CreatePopupMenu();
        // An item already in the menu shows where the trade items go: they are put in above it, so
        // ID 1 has to come out last.
        m.AppendMenu(MF_STRING, 1, "原有");
        AppendTradeMenu(&m, c.buy, c.sell, c.instrument, c.noCredit, c.currentPrice);
        std::vector<UINT> want = c.ids;
        want.push_back(1);
        EXPECT_EQ(Ids(m), want);
    }
}

// Pins the text and the shortcut shown after the tab. The level appears in the ID alone: level 3
// gives 5094, yet the label names no level. Margin trading is on so that the credit pair, 5194 and
// 5215, is covered too.
TEST_F(MenusTest, TradeItemLabels) {
    GetFrameMenuSwitches().marginTrading = [] { return true; };
    plat::Menu m;
    m.CreatePopupMenu();
    AppendTradeMenu(&m, 3, kNoLevel, true, false, false);
    const std::vector<Item> want = {{5094, "闪电买入\t21"},      {5115, "闪电卖出\t23"},  {5194, "闪电融资买入\t211"},
                                    {5215, "闪电融券卖出\t233"}, {5294, "普通买入\t221"}, {5315, "普通卖出\t223"},
                                    {5322, "撤单查询\t22"},      {5350, "设置预警委托"}};
    EXPECT_EQ(Items(m), want);
}

TEST_F(MenusTest, TheChartsReachTheTradeItemsThroughTheFramesMenuHooks) {
    // Until the frame installs its hooks the charts get none.
    ResetViewServices();
    // The hook is empty after the reset, which its test as a bool shows. The same test after
    // installation is an ASSERT, since the loop below calls the hook.
    EXPECT_FALSE(GetViewServices().appendTradeMenu);
    InstallFrameMenuHooks();
    ASSERT_TRUE(GetViewServices().appendTradeMenu);
    GetFrameMenuSwitches().marginTrading = [] { return true; };
    GetFrameMenuSwitches().cancelAllOffered = [] { return true; };
    // The intraday chart's call: no levels, an instrument, not at the current price;
    // an extended instrument has no credit items and no cancel-all.
    const struct {
        bool noCredit;
        std::vector<UINT> ids;
    } cases[] = {{false, {5091, 5102, 5191, 5202, 5324, 5280, 5301, 5322, 5350, 1}},
                 {true, {5091, 5102, 5280, 5301, 5322, 5350, 1}}};
    // The margin and cancel-all switches stay on for both rows, so the shorter second list comes
    // from noCredit alone: it removes 5191, 5202 and 5324 and leaves the other items in the same
    // order.
    for (const auto& c : cases) {
        plat::Menu m;
        m.CreatePopupMenu();
        m.AppendMenu(MF_STRING, 1, "原有");
        // The two -1 arguments mean no buy level and no sell level, so the IDs match the "no
        // level, first levels" row of the trade item table, plus the item that was there before.
        GetViewServices().appendTradeMenu(&m, -1, -1, true, c.noCredit, false);
        EXPECT_EQ(Ids(m), c.ids) << c.noCredit;
    }
}

// Thirty pages are enough to pass one column break. The ID is 2100 plus the index from zero, while
// the shortcut counts from one in three digits: index 2 is ID 2102 with ".003".
TEST_F(MenusTest, UserPagesBreakEveryTwentyFiveAndMarkTheInitialPage) {
    std::vector<std::string> names;
    for (int i = 1; i <= 30; ++i) names.push_back("页面" + std::to_string(i));
    // Two system pages are present as well, yet the count below stays at 30: AppendLayoutPageMenu
    // adds the user pages alone.
    pages = Pages(2, names);
    g_UserDef_CudPad = "页面3";
    plat::Menu m;
    m.CreatePopupMenu();
    AppendLayoutPageMenu(&m);
    ASSERT_EQ(m.GetMenuItemCount(), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(m.GetMenuItemID(i), static_cast<UINT>(2100 + i)) << i;
        // The break flag sits on the item that opens the new column, so it is index 25, the
        // twenty-sixth page, that carries it, and no other item may.
        const bool newColumn = (m.Items()[static_cast<std::size_t>(i)].flags & MF_MENUBREAK) != 0;
        EXPECT_EQ(newColumn, i == 25) << i;
    }
    EXPECT_EQ(m.GetMenuString(2, MF_BYPOSITION), "页面3(初始)\t.003");
    EXPECT_EQ(m.GetMenuString(1, MF_BYPOSITION), "页面2\t.002");
    // This name has "页面30" as its beginning, so a comparison by prefix would wrongly mark the last
    // page as the initial one.
    g_UserDef_CudPad = "页面30x";
    plat::Menu n;
    n.CreatePopupMenu();
    AppendLayoutPageMenu(&n);
    EXPECT_EQ(n.GetMenuString(29, MF_BYPOSITION), "页面30\t.030") << "only the exact name is the initial page";
}

// With no user pages the first call leaves the menu empty, but the system pages still come with a
// separator in front, even as the first item. Their IDs run from 2500 by index.
TEST_F(MenusTest, SystemPagesFollowAlsoWithoutUserPages) {
    pages = Pages(3, {});
    plat::Menu m;
    m.CreatePopupMenu();
    AppendLayoutPageMenu(&m);
    EXPECT_EQ(m.GetMenuItemCount(), 0);
    AppendSystemLayoutPageMenu(&m, true);
    const std::vector<Item> want = {{0, "-"}, {2500, "系统页0"}, {2501, "系统页1"}, {2502, "系统页2"}};
    EXPECT_EQ(Items(m), want);
}

// Sets up the extended markets for the tests below. The order of the table matters: the position
// of a market in it becomes its ranking slot, so 31, 33, 49 and 12 get 3050 to 3053.
class ExtMenusTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // The table holds 31, 33, 49, 12; market 40 of the second group is not in it.
        SetExtTable({31, 33, 49, 12});
        // Two groups give one separator between them in the plain menu. Market 40 is listed here
        // but has no table entry, so the two menu forms must treat it differently.
        SetExtGroups({{{31, "香港主板"}, {33, "开放式基金"}}, {{49, "香港指数"}, {12, "国际指数"}, {40, "无类别"}}});
    }
};

// Shows how the IDs and shortcuts are derived. The plain form uses 9300 plus the market and ".6"
// with two digits: market 12 is 9312 and ".612". The ranking form uses 3050 plus the table
// position and "8" with two digits: market 12 is fourth in the table, so 3053 and "812". Market 40
// has no position and is left out there.
TEST_F(ExtMenusTest, PlainAndRankingForms) {
    struct Case {
        const char* what;
        bool ranking;
        int hk;
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"plain", false, 0,
         {{9331, "香港主板\t.631"}, {9333, "开放式基金\t.633"}, {0, "-"}, {9349, "香港指数\t.649"},
          {9312, "国际指数\t.612"}, {9340, "无类别\t.640"}}},
        {"ranking: slots, and no market without one", true, 0,
         {{3050, "香港主板\t831"}, {3051, "开放式基金\t833"}, {0, "-"}, {3052, "香港指数\t849"},
          {3053, "国际指数\t812"}}},
        {"Hong Kong layout: one separator first", false, 1,
         {{0, "-"}, {9331, "香港主板\t.631"}, {9333, "开放式基金\t.633"}, {9349, "香港指数\t.649"},
          {9312, "国际指数\t.612"}, {9340, "无类别\t.640"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This switch moves the separator rather than adding one: it stands before the first
        // market, and the one between the groups goes.
        g_HKVersionOn = c.hk;
        plat::Menu m;
        m.CreatePopupMenu();
        AppendExtMarketMenu(&m, c.ranking);
        EXPECT_EQ(Items(m), c.items) << "no 香港板块 pop-up after market 49 while the block groups are empty";
    }
}

// The pop-up is rebuilt behind its first two items. Whatever stood after them is replaced, and the
// tail after the market list depends on whether the extended host is online.
TEST_F(ExtMenusTest, TheExtendedPopupKeepsTheHostItems) {
    struct Case {
        const char* what;
        int online;
        std::vector<Item> tail;  // after the two host items and the market list
    };
    const Case cases[] = {
        {"offline", 0, {{0, "-"}, {34392, "经纪席位追踪"}}},
        {"online", 1, {{0, "-"}, {0, "> 综合排名"}, {0, "-"}, {34392, "经纪席位追踪"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ExtHostOnline = c.online;
        plat::Menu m;
        m.CreatePopupMenu();
        BuildExtHostMenu(&m);
        // These two items act as leftovers of an earlier opening. They stand at positions 2 and 3,
        // where the separator and the first market have to be afterwards.
        m.AppendMenu(MF_STRING, 777, "旧的");
        m.AppendMenu(MF_STRING, 778, "旧的2");
        BuildExtMarketPopup(&m);
        const std::vector<Item> items = Items(m);
        // Nine items are certain: two host items, a separator, five markets and the separator
        // between the groups. The check has to stop the test, because the tail is taken from
        // begin() + 9.
        ASSERT_GE(items.size(), 9u);
        EXPECT_EQ(items[0], (Item{34384, "连接扩展行情"}));
        EXPECT_EQ(items[1], (Item{34385, "断开扩展行情"}));
        EXPECT_EQ(items[2], (Item{0, "-"}));
        EXPECT_EQ(items[3], (Item{9331, "香港主板\t.631"}));
        const std::vector<Item> tail(items.begin() + 9, items.end());
        EXPECT_EQ(tail, c.tail);
        if (c.online) {
            // Online, position 9 is a separator and position 10 the ranking pop-up. Its first ID,
            // 3050, shows that it was built in the ranking form.
            const plat::Menu* rank = m.GetSubMenu(10);
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(rank->GetMenuItemID(0), 3050u);
        }
    }
}

// Links a toolbar button to the position of its sub-menu and then opens it. The first item's text
// tells that the right sub-menu was shown, which the position alone would not.
TEST_F(ExtMenusTest, TheToolbarDropDownsOpenTheirSubMenus) {
    struct Case {
        UINT button;
        int sub;
        std::string first;  // the sub-menu's first item
    };
    const Case cases[] = {
        {33188, 0, "条件选股"},  {33199, 1, "涨跌幅度"},      {33292, 12, "1分钟图"},
        {33293, 13, "前复权"},   {31703, 5, "上证Ａ股\t81"},  {31701, 3, "上证Ａ股\t1"},
        {31702, 4, "分类行情(不排名)\t.201"}, {582, 28, "自选股"}, {4869, 18, "当日分时图"},
    };
    plat::Window owner;
    ASSERT_TRUE(owner.CreateEx(0, "qova_test_owner", "o", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(ToolbarDropDownSubMenu(c.button), c.sub);
        ShownMenu shown;
        // The recorder has to be in place before the menu is shown, since it catches the next one
        // that opens.
        RecordNextMenu(&shown);
        EXPECT_TRUE(ShowToolbarDropDown(&owner, c.button, plat::Rect{10, 10, 30, 30}, false));
        ASSERT_TRUE(shown.shown);
        ASSERT_FALSE(shown.items.empty());
        EXPECT_EQ(shown.items[0].text, c.first);
    }
    EXPECT_EQ(ToolbarDropDownSubMenu(33189), -1);
    EXPECT_FALSE(ShowToolbarDropDown(&owner, 33189, plat::Rect{}, false));
    // The nine records are the nine cases above, so the call with 33189 opened no menu at all.
    EXPECT_EQ(plat::modal::Records().size(), 9u) << "other buttons show nothing";

    // 31701 with the extended markets: the categories, then the markets, in two columns.
    g_HasDS = 1;
    ShownMenu cats;
    RecordNextMenu(&cats);
    ShowToolbarDropDown(&owner, 31701, plat::Rect{10, 10, 30, 30}, false);
    ASSERT_TRUE(cats.shown);
    // The last item, 9340, proves that the markets follow the categories. The column break is
    // expected at index n / 2, which puts the larger part in the second column when n is odd.
    const std::size_t n = cats.items.size();
    EXPECT_EQ(cats.items[n - 1], (Item{9340, "无类别\t.640"}));
    ASSERT_TRUE(cats.flags[n / 2] & MF_MENUBARBREAK) << "the second column starts at half";
    owner.DestroyWindow();
}

// The analysis switch changes both ends of the menu: with it the list starts at 33179 and ends
// with the system pages, without it the list starts at 33191. The warrant switch then lengthens
// the shorter list from 12 to 14 entries and ends it with 5323.
TEST_F(MenusTest, TheSpecialMenuByTheCapabilitySwitch) {
    // One system page and no user pages, so that 2500 is the last entry of the first case.
    pages = Pages(1, {});
    struct Case {
        bool analysis, warrant;
        Item first, last;
        std::size_t count;
    };
    const Case cases[] = {
        {true, false, {33179, "移动筹码分布"}, {2500, "系统页0"}, 14},
        {false, false, {33191, "机构评测和诊断\t18"}, {33660, "dudid设置"}, 12},
        {false, true, {33191, "机构评测和诊断\t18"}, {5323, "权证闪电手\t25"}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.analysis);
        GetFrameMenuSwitches().analysisCapability = [&] { return c.analysis; };
        GetFrameMenuSwitches().warrantQuickOrder = [&] { return c.warrant; };
        plat::Menu bar;
        bar.CreateMenu();
        plat::Menu* popup = AppendSpecialMenu(&bar, " 深度 ");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(bar.GetMenuString(0, MF_BYPOSITION), " 深度 ");
        const std::vector<Item> items = Items(*popup);
        EXPECT_EQ(items.size(), c.count);
        EXPECT_EQ(items.front(), c.first);
        EXPECT_EQ(items.back(), c.last);
    }
}

// Runs the sections directly on the loaded menu, without a frame. The number passed to
// AdjustMainMenu names a section, not a menu position: section 5 goes to the sub-menu at position
// 3 and section 6 to the last one.
TEST_F(MenusTest, MainMenuSectionsByOptions) {
    plat::Menu menu;
    ASSERT_TRUE(LoadProgramMenu(128, menu));
    plat::Menu* system = menu.GetSubMenu(0);
    ASSERT_NE(system, nullptr);
    struct ListCase {
        int level2, online;
        bool ranking;
        const char* up;
        const char* down;
    };
    // The personal-data labels need both the level-2 mode and a connected host; either one missing
    // gives the plain list labels. The same menu is used throughout, so the ranking item put in by
    // the first case has to be taken out by the second and return in the third.
    for (const ListCase& c : {ListCase{1, 1, true, "上传个性化数据", "下载个性化数据"},
                              ListCase{1, 0, false, "上传自选股", "下载自选股"},
                              ListCase{0, 1, true, "上传自选股", "下载自选股"}}) {
        SCOPED_TRACE(std::to_string(c.level2) + std::to_string(c.online));
        g_Level2Mode = c.level2;
        g_MainHostOnline = c.online;
        GetFrameMenuSwitches().listRanking = [&] { return c.ranking; };
        AdjustMainMenu(system, 1);
        EXPECT_EQ(system->GetMenuString(kCmdUploadList, MF_BYCOMMAND), c.up);
        EXPECT_EQ(system->GetMenuString(kCmdDownloadList, MF_BYCOMMAND), c.down);
        EXPECT_EQ(system->GetMenuItemID(2) == kCmdListRanking, c.ranking) << "right after the download item";
    }

    // Section 2: the page lists, rebuilt whole every time.
    pages = Pages(1, {"甲", "乙"});
    plat::Menu* layouts = menu.GetSubMenu(1)->GetSubMenu(8);
    ASSERT_NE(layouts, nullptr);
    // The number of items from the resource, taken before the first adjustment, marks where the
    // added pages start.
    const int fixed = layouts->GetMenuItemCount();
    AdjustMainMenu(layouts, 2);
    // The second run must replace the pages of the first. If it appended to them, the list
    // compared below would hold the four added entries twice.
    AdjustMainMenu(layouts, 2);
    EXPECT_EQ(pages.reloads, 2);
    const std::vector<Item> all = Items(*layouts);
    const std::vector<Item> added(all.begin() + fixed, all.end());
    const std::vector<Item> want = {{2100, "甲\t.001"}, {2101, "乙\t.002"}, {0, "-"}, {2500, "系统页0"}};
    EXPECT_EQ(added, want);

    // Section 5: the items of features switched off go.
    plat::Menu* tools = menu.GetSubMenu(3);
    ASSERT_NE(tools, nullptr);
    // The items must be there before the section runs, or their absence further down would prove
    // nothing.
    for (UINT id : {kCmdFullScreen, kCmdTrafficStats, kCmdGnWindow, kCmdToolbarToggle})
        ASSERT_NE(tools->FindItem(id, MF_BYCOMMAND), nullptr) << id;
    AdjustMainMenu(tools, 5);
    EXPECT_NE(tools->FindItem(kCmdFullScreen, MF_BYCOMMAND), nullptr) << "all on by default";
    // Leaves a single feature on, so the next run has to remove three items and keep the fourth.
    GetFrameMenuSwitches().featureOn = [](UINT id) { return id == kCmdGnWindow; };
    AdjustMainMenu(tools, 5);
    for (UINT id : {kCmdFullScreen, kCmdTrafficStats, kCmdToolbarToggle})
        EXPECT_EQ(tools->FindItem(id, MF_BYCOMMAND), nullptr) << id;
    EXPECT_NE(tools->FindItem(kCmdGnWindow, MF_BYCOMMAND), nullptr);

    // Section 6: the Hong Kong items, not in a caption menu.
    g_HKVersionOn = 1;
    plat::Menu* help = menu.GetSubMenu(menu.GetMenuItemCount() - 1);
    // The count is taken before the caption-menu call, where the third argument is true; that call
    // must add nothing even though the Hong Kong switch is on.
    const int before = help->GetMenuItemCount();
    AdjustMainMenu(help, 6, true);
    EXPECT_EQ(help->GetMenuItemCount(), before);
    AdjustMainMenu(help, 6);
    EXPECT_EQ(help->GetMenuString(kCmdHkItems[0], MF_BYCOMMAND), "购买实时港股");
    EXPECT_EQ(help->GetMenuString(kCmdHkItems[2], MF_BYCOMMAND), "窝轮和牛熊证信息");
}

// The last item decides: the additions are made when it is 32797. The second menu holds the same
// two items in reverse order, which shows that the mere presence of 32797 is not enough.
TEST_F(MenusTest, APopupEndingInRemoveFromBlockGetsTheStockItems) {
    FrameMenuSwitches& s = GetFrameMenuSwitches();
    struct Case {
        const char* what;
        bool im, marks;
        std::vector<std::string> links;
        std::vector<Item> added;
    };
    const Case cases[] = {
        {"nothing on", false, false, {}, {}},
        {"all", true, true, {"新浪", "东方"},
         {{32794, "发送给IM联系人"}, {0, "-"}, {0, "> 个股关联网站"}, {1928, "显隐图形标识"}}},
        {"links only", false, false, {"新浪"}, {{0, "-"}, {0, "> 个股关联网站"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.sendToIm = [&] { return c.im; };
        s.graphMarks = [&] { return c.marks; };
        s.stockLinks = [&] { return c.links; };
        plat::Menu m;
        m.CreatePopupMenu();
        m.AppendMenu(MF_STRING, 32796, "加入到自选股");
        m.AppendMenu(MF_STRING, 32797, "从板块中删除");
        AppendStockPopupItems(&m);
        const std::vector<Item> items = Items(m);
        // The first two items are the menu's own, so the additions are compared from the third on.
        // With everything off this range is empty and equals the empty list.
        EXPECT_EQ(std::vector<Item>(items.begin() + 2, items.end()), c.added);
        if (!c.links.empty()) {
            // The links pop-up follows the two original items and a separator, hence position 3;
            // the messaging item in front of the separator moves it to 4. The links take IDs from
            // 2301 up, one for each name.
            const plat::Menu* sites = m.GetSubMenu(c.im ? 4 : 3);
            ASSERT_NE(sites, nullptr);
            EXPECT_EQ(sites->GetMenuItemID(0), 2301u);
            EXPECT_EQ(sites->GetMenuItemCount(), static_cast<int>(c.links.size()));
        }
        // Not ending in 32797: left alone.
        plat::Menu other;
        other.CreatePopupMenu();
        other.AppendMenu(MF_STRING, 32797, "从板块中删除");
        other.AppendMenu(MF_STRING, 32796, "加入到自选股");
        AppendStockPopupItems(&other);
        EXPECT_EQ(other.GetMenuItemCount(), 2);
    }
}

// Checks that the frame itself runs the sections when a sub-menu opens, from the menu bar and from
// a WM_INITMENUPOPUP message, and that custom menu mode stops this.
TEST_F(MenusTest, TheMainMenuIsAdjustedAsItsSubMenusOpen) {
    g_HasWebInfo = 1;
    MakeFrame();
    g_Level2Mode = 1;
    g_MainHostOnline = 1;
    // No system pages, so the user page 2100 is the last item once section 2 has run.
    pages = Pages(0, {"甲"});
    plat::MenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ShownMenu shown;
    RecordNextMenu(&shown);
    bar->OpenItem(0);
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.items[0], (Item{kCmdUploadList, "上传个性化数据"})) << "section 1 ran before it showed";
    // The layout pages of 功能's ninth item: opened by its own WM_INITMENUPOPUP.
    plat::Menu* layouts = frame->GetMenu()->GetSubMenu(1)->GetSubMenu(8);
    ASSERT_NE(layouts, nullptr);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(layouts->GetSafeHmenu()), 0);
    EXPECT_EQ(layouts->GetMenuItemID(layouts->GetMenuItemCount() - 1), 2100u);
    // In the custom menu mode the bar's sub-menus are left alone.
    g_CustomMenu = 1;
    plat::Menu* system = frame->GetMenu()->GetSubMenu(0);
    // The marker text would be overwritten with the upload label if section 1 ran, so finding it
    // unchanged proves that the section was skipped.
    system->SetItemText(kCmdUploadList, MF_BYCOMMAND, "x");
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system->GetSafeHmenu()), 0);
    EXPECT_EQ(system->GetMenuString(kCmdUploadList, MF_BYCOMMAND), "x");
    // Both globals are put back because they are shared by the whole test program.
    g_CustomMenu = 0;
    g_HasWebInfo = 0;
}

// The same sections reached from the caption bar, whose buttons open the menus when the frame is
// made with its own caption.
TEST_F(MenusTest, TheCaptionBarsMenusRunTheSectionsThroughTheHook) {
    g_Level2Mode = 1;
    g_MainHostOnline = 1;
    pages = Pages(0, {"甲"});
    // Set before the frame is made. The first label is the one looked for below; the other two are
    // empty.
    GetFrameMenuSwitches().helpLabels = [] { return std::vector<std::string>{"在线服务", "", ""}; };
    MakeFrame(true);
    CaptionBar* bar = frame->Caption().Bar();
    ASSERT_NE(bar, nullptr);
    frame->ShowWindow(SW_SHOW);
    plat::EventLoop::Get().PumpMessages();
    bar->UpdateWindow();
    // The button count is checked first, because the help menu is addressed from the end: with six
    // buttons, MenuButtonCount() - 3 is index 3.
    ASSERT_EQ(bar->MenuButtonCount(), 6) << "menu 128 with the depth pop-up";
    ShownMenu shown;
    RecordNextMenu(&shown);
    bar->ShowMenuButtonMenu(0);
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.items[0], (Item{kCmdUploadList, "上传个性化数据"}));

    ShownMenu second;
    RecordNextMenu(&second);
    bar->ShowMenuButtonMenu(1);
    ASSERT_TRUE(second.shown);
    // Both checks stop the test, since the lines after them index the ninth sub-menu and take its
    // last entry.
    ASSERT_GT(second.subs.size(), 8u);
    ASSERT_FALSE(second.subs[8].empty());
    EXPECT_EQ(second.subs[8].back(), (Item{2100, "甲\t.001"})) << "section 2 on its ninth item";

    ShownMenu third;
    RecordNextMenu(&third);
    bar->ShowMenuButtonMenu(bar->MenuButtonCount() - 3);
    ASSERT_TRUE(third.shown);
    bool relabelled = false;
    // Looks for the item by ID and text together, so its place in the menu does not matter.
    for (const Item& i : third.items) relabelled = relabelled || (i.id == 32967 && i.text == "在线服务");
    EXPECT_TRUE(relabelled) << "section 4 on the third from the end";
}

}  // namespace
