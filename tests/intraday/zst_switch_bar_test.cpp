// The bottom tab bar of the intraday chart: its tabs by instrument and host,
// which charts have it, where message 5 puts it and its buttons, and the pane
// kinds chosen by tabs and by the next/previous message.
#include <gtest/gtest.h>

#include "comm/login_session.h"
#include "controls/color_table.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "platform/messages.h"
#include "support/testutil.h"
#include "units/base/unit_services.h"

using namespace zsttest;

namespace {

// The fixture for the tab bar tests. It reads the tabs back as text, sets the host's abilities as
// one level, and carries a mouse click through to the pane kind the chart ends up with.
class ZstSwitchBarTest : public IntradayTest {
protected:
    // A chart with no bar and a chart whose bar has no tabs both give an empty list, so callers
    // needn't tell them apart.
    std::vector<std::string> Tabs(const ZST_UNIT& u) {
        std::vector<std::string> out;
        if (!u.tabBar) return out;
        for (int i = 0; i < u.tabBar->ItemCount(); ++i) out.push_back(u.tabBar->GetItemText(i));
        return out;
    }
    // The flags build on each other: 0 leaves both protocol switches off, 1 turns on the first, 2
    // turns on both.
    void SetHostFlags(int flags) {
        g_HostNewProtocol = flags >= 1;
        g_HostNewProtocol2 = flags >= 2;
    }
    // Clicks a tab as the user would and lets the view pass the command on as
    // the composite view does (33187 -> 5094 with wParam 0).
    void ClickTab(ZST_UNIT& u, int index) {
        // The tab's rectangle is in the bar's own coordinates, so its centre is converted to the
        // screen before the mouse functions get it.
        const plat::Rect tab = u.tabBar->Item(index).tab;
        plat::Point p{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
        u.tabBar->ClientToScreen(p);
        plat::input::MouseMove(p);
        plat::input::Click(VK_LBUTTON, p);
        Pump();
        loop->AdvanceTime(600);
        // The test view only records commands. Without this hand-over a click would select the tab
        // but leave the pane kind as it was.
        for (WPARAM c : view.Commands())
            if (c == zstmsg::kCmdStepPaneKind) u.ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
        // Cleared so that the next click doesn't pass on this click's command a second time.
        view.got.clear();
    }
};

TEST_F(ZstSwitchBarTest, TabsByInstrumentAndHost) {
    // The full lists are in tab order, and a weaker host shows a prefix of them. That is why the
    // cases below need only a length.
    const std::vector<std::string> indexAll = {"成交额", "指标", "多空指标", "涨跌率", "竞价图", "资金驱动力", "资金搏弈",
                                               "大单动向", "涨跌动因", "大单差分", "总买总卖", "净挂净撤", "撤单累计"};
    const std::vector<std::string> shareAll = {"成交量", "指标", "量比", "买卖力道", "竞价图", "资金驱动力", "资金搏弈",
                                               "大单动向", "涨跌动因", "大单差分", "总买总卖", "净挂净撤", "撤单累计"};
    // Takes the first n entries; n must not exceed the list's size.
    auto first = [](const std::vector<std::string>& v, int n) { return std::vector<std::string>(v.begin(), v.begin() + n); };
    struct Case {
        int stock, flags;
        std::vector<std::string> tabs;
    };
    // With flags 0 a share keeps five tabs and an index four, because only the share still has
    // 竞价图. With flags 1 both have seven. The Hong Kong stock has two even with flags 2.
    for (const Case& c : {Case{shIndex, 2, indexAll}, Case{shIndex, 1, first(indexAll, 7)},
                          Case{shIndex, 0, first(indexAll, 4)}, Case{szIndex, 0, first(indexAll, 4)},
                          Case{share, 2, shareAll}, Case{share, 1, first(shareAll, 7)},
                          Case{share, 0, first(shareAll, 5)}, Case{hkStock, 2, {"成交量", "指标"}}}) {
        SCOPED_TRACE(::testing::Message() << c.stock << " flags " << c.flags);
        // Set before Make, because the tabs are compared straight after it with no further message
        // to rebuild them.
        SetHostFlags(c.flags);
        auto u = Make(0, c.stock);
        EXPECT_EQ(u->tabBarShown, 1);
        EXPECT_EQ(u->tabCount, static_cast<int>(c.tabs.size()));
        EXPECT_EQ(Tabs(*u), c.tabs);
        for (int i = 0; i < u->tabBar->ItemCount(); ++i) {
            EXPECT_EQ(u->tabBar->Item(i).message, static_cast<UINT>(WM_COMMAND));
            EXPECT_EQ(u->tabBar->Item(i).wParam, zstmsg::kCmdStepPaneKind);
        }
    }
    // Pair (arbitrage) mode: an arbitrage future, through the unit framework's services.
    InstallUnitServices();
    // The same future is built twice. With 2 here it comes up in pair mode with a third tab, 价格模型;
    // with 0 it is a plain future with two tabs.
    g_HasTL = 2;
    SetHostFlags(2);
    auto pair = Make(0, future);
    EXPECT_EQ(pair->data.pairMode, 1);
    EXPECT_EQ(Tabs(*pair), (std::vector<std::string>{"成交量", "指标", "价格模型"}));
    g_HasTL = 0;
    auto plainFuture = Make(0, future);
    EXPECT_EQ(plainFuture->data.pairMode, 0);
    EXPECT_EQ(Tabs(*plainFuture), (std::vector<std::string>{"成交量", "指标"}));
}

TEST_F(ZstSwitchBarTest, OnlyTheFirstStandardChartOfItsViewHasTheBar) {
    SetHostFlags(2);
    // Each case departs from an ordinary chart in exactly one field, so a failure names the
    // condition that no longer suppresses the bar.
    struct Case {
        const char* what;
        int style, unitNo, inLayoutView, reserved, viewFlag, hisDate;
    };
    for (const Case& c : {Case{"unit 1", 0, 1, 0, 0, 0, 0}, Case{"layout", 0, 0, 1, 0, 0, 0},
                          Case{"dialog", 0, 0, 0, 1, 0, 0}, Case{"past date", 0, 0, 0, 0, 0, 20240301},
                          Case{"style 50", 50, 0, 0, 0, 0, 0}, Case{"factory argument", 0, 0, 0, 0, 1, 0}}) {
        SCOPED_TRACE(c.what);
        UnitCreateInfo info = Info(c.style, c.unitNo);
        info.inLayoutView = c.inLayoutView;
        info.reserved = c.reserved;
        info.viewFlag = c.viewFlag;
        TracedZst u(info);
        u.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
        // The past date is sent before the rectangle, so the chart knows it when it divides its
        // height.
        if (c.hisDate) u.ProcessMsg(UNIT_SET_HISDATE, static_cast<UINT>(c.hisDate), 0);
        u.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(300, 218));
        EXPECT_EQ(u.tabBarShown, 0);
        // Either state passes: no bar object at all, or a bar object without tabs.
        EXPECT_EQ(u.tabBar ? u.tabBar->ItemCount() : 0, 0);
        EXPECT_EQ(u.unitRect, (plat::Rect{20, 30, 320, 248}));  // the whole height
        if (u.tabBar) {
            EXPECT_TRUE(!u.tabBar->IsWindowVisible() || u.tabBar->GetWindowRect().IsEmpty());
        }
    }
    // A chart that had the bar loses it when it turns to a past date.
    auto u = Make(0, share);
    // Makes sure the bar was there at first; otherwise the checks for its loss would prove
    // nothing.
    ASSERT_TRUE(u->tabBar->IsWindowVisible());
    u->ProcessMsg(UNIT_SET_HISDATE, 20240301, 0);
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    EXPECT_EQ(u->tabBarShown, 0);
    EXPECT_FALSE(u->tabBar->IsWindowVisible());
    EXPECT_FALSE(u->buttons[0]->IsWindowVisible());
}

TEST_F(ZstSwitchBarTest, RectangleMessagePlacesTheBarBelowTheChart) {
    SetHostFlags(2);
    auto u = Make(0, share);
    // 300 x 218 at (20, 30): the chart keeps 200, the bar takes the 18 below.
    EXPECT_EQ(u->unitRect, (plat::Rect{20, 30, 320, 230}));
    EXPECT_EQ(u->localRect, (plat::Rect{0, 0, 300, 200}));
    // GetWindowRect answers in screen coordinates. The expected rectangles are in the view's,
    // where the chart stands at (20, 30).
    auto placed = [&](const QOVA_SwitchEx* w) {
        plat::Rect r = w->GetWindowRect();
        view.ScreenToClient(r);
        return r;
    };
    // The bar is 50 narrower than the chart, 20 to 270. The first button starts at 269, so the two
    // share one pixel column.
    EXPECT_EQ(placed(u->tabBar.get()), (plat::Rect{20, 230, 270, 248}));
    EXPECT_EQ(placed(u->buttons[0].get()), (plat::Rect{320 - 51, 230, 320 - 51 + 17, 248}));
    EXPECT_EQ(placed(u->buttons[1].get()), (plat::Rect{320 - 35, 230, 320 - 35 + 17, 248}));
    // The buttons overlap their neighbours by one pixel too: 269 to 286, 285 to 302, 301 to 321.
    // The last is wider and ends one pixel beyond the chart's right edge of 320.
    EXPECT_EQ(placed(u->buttons[2].get()), (plat::Rect{320 - 19, 230, 320 + 1, 248}));
    for (const QOVA_SwitchEx* w : {u->tabBar.get(), u->buttons[0].get(), u->buttons[1].get(), u->buttons[2].get()})
        EXPECT_TRUE(w->IsWindowVisible());
    // The bar's colours follow the scheme.
    EXPECT_EQ(u->tabBar->Colour(0), SchemeColor(0));
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    Screen(*u).Copy(plat::Rect{0, 0, 340, 260}).SavePng((qtest::ArtifactDir() / "zst_switch_bar.png").string());
    // Too low for the bar: the chart keeps nothing.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(300, 10));
    // A height of 10 less the bar's 18 would be negative; the chart's height stops at 0.
    EXPECT_EQ(u->localRect.Height(), 0);
}

TEST_F(ZstSwitchBarTest, WithoutTheBarPaneKindsCycle) {
    struct Case {
        const char* what;
        int reserved, inLayoutView, stock, from;
        UINT wParam;
        int to;
    };
    // The length of the cycle depends on the chart. An ordinary share runs over 0 to 3, a dialog
    // over 0 and 1. An extended instrument goes from 1 back to 0 in a layout but on to 2 in a
    // view.
    for (const Case& c : {Case{"next of 3", 0, 0, share, 3, 0, 0}, Case{"previous of 0", 0, 0, share, 0, 1, 3},
                          Case{"next of 1", 0, 0, share, 1, 0, 2}, Case{"dialog next", 1, 0, share, 1, 0, 0},
                          Case{"dialog previous", 1, 0, share, 0, 1, 1},
                          Case{"extended in a layout", 0, 1, hkStock, 1, 0, 0},
                          Case{"extended in a view", 0, 0, hkStock, 1, 0, 2}}) {
        SCOPED_TRACE(c.what);
        auto u = Make(c.from, c.stock, 1, c.inLayoutView, c.reserved);
        // Online, a chart without its data ignores the step message, so the flag is set first.
        u->data.dataReady = 1;
        EXPECT_EQ(u->ProcessMsg(zstmsg::kStepPaneKind, c.wParam, 0), 1);
        EXPECT_EQ(u->unitStyle, c.to);
        // The step is carried out by a 5093 message the chart sends to itself. Its lParam of 1
        // asks for the new kind's data.
        EXPECT_EQ(u->ToSelf(zstmsg::kSetStyle), (std::vector<Got>{{5093, static_cast<WPARAM>(c.to), 1}}));
    }
}

TEST_F(ZstSwitchBarTest, PaneKindsWaitForDataOnlineAndForNoTool) {
    auto u = Make(0, share, 1);
    u->ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
    EXPECT_EQ(u->unitStyle, 0);  // online, no data yet
    g_MainHostOnline = 0;
    u->ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
    EXPECT_EQ(u->unitStyle, 1);  // offline the cached day may be shown
    // An armed drawing tool blocks the step even though the offline chart would otherwise take it.
    u->drawing.toolArmed = 1;
    u->ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
    EXPECT_EQ(u->unitStyle, 1);
    // Still offline and with no tool armed, so the compact style alone is what keeps the kind at
    // 50.
    auto compact = Make(50, share, 1);
    compact->ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
    EXPECT_EQ(compact->unitStyle, 50);
}

TEST_F(ZstSwitchBarTest, TheSelectedTabIsTheNextKind) {
    SetHostFlags(2);
    // Wide enough for all thirteen tabs.
    view.SetWindowPos(nullptr, 0, 0, 1200, 480, SWP_NOZORDER);
    auto u = Make(0, share);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(1150, 300));
    // Tab 7 is clicked by its rectangle, so the tabs must fit without scrolling.
    ASSERT_FALSE(u->tabBar->IsOverflowing());
    u->data.dataReady = 1;
    EXPECT_EQ(u->tabBar->GetCurSel(), 0);
    ClickTab(*u, 7);
    EXPECT_EQ(u->unitStyle, 7);
    // Only picking tab 4, the call auction, raises this flag, as the end of the test shows.
    EXPECT_EQ(g_AuctionPaneKept, 0);
    // The keys step from the selected kind over all thirteen tabs.
    u->ProcessMsg(WM_CHAR, '/', 0);
    EXPECT_EQ(u->unitStyle, 8);
    EXPECT_EQ(u->tabBar->GetCurSel(), 8);
    // Style and selection are moved together, since the step starts from the selected tab. From
    // 12, the last of thirteen, the next is 0.
    u->unitStyle = 12;
    u->tabBar->SetCurSel(12);
    u->ProcessMsg(WM_CHAR, '/', 0);
    EXPECT_EQ(u->unitStyle, 0);
    u->ProcessMsg(WM_CHAR, '*', 0);
    EXPECT_EQ(u->unitStyle, 12);
    // No tab selected: the same cycle.
    u->tabBar->SetCurSel(kSwitchNoSelection);
    u->ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
    EXPECT_EQ(u->unitStyle, 0);
    // The call auction picked by hand is kept after the auction.
    ClickTab(*u, 4);
    EXPECT_EQ(u->unitStyle, 4);
    EXPECT_EQ(g_AuctionPaneKept, 1);
}

TEST_F(ZstSwitchBarTest, CallAuctionInMultiDayTurnsMultiDayOff) {
    auto u = Make(0, share);
    // Multi-day is on both in the chart's overlays and in the globals, as the switch to kind 4 has
    // to undo it.
    u->overlays.multiDayOn = 1;
    g_MultiDayOn = 1;
    g_MultiDayCount = 3;
    EXPECT_EQ(u->ProcessMsg(zstmsg::kSetStyle, 4, 0), 1);
    EXPECT_EQ(u->unitStyle, 4);
    EXPECT_EQ(g_MultiDayOn, 0);
    EXPECT_EQ(g_MultiDayCount, 1);
    EXPECT_EQ(u->ToSelf(zstmsg::kMultiDayChanged).size(), 1u);
    // Exactly one reload: the multi-day change brings it, and the style message with lParam 0 must
    // not add another.
    EXPECT_EQ(u->ToSelf(UNIT_REQUEST_DATA).size(), 1u);  // 1153 reloads
    EXPECT_EQ(view.requestIds, 0);  // lParam 0: no request of its own
    // Other kinds leave multi-day alone; with lParam they ask for their data.
    u->selfSent.clear();
    // Kind 4 has just cleared this, so it is turned on again to see that kind 2 leaves it alone.
    g_MultiDayOn = 1;
    EXPECT_EQ(u->ProcessMsg(zstmsg::kSetStyle, 2, 1), 1);
    EXPECT_EQ(g_MultiDayOn, 1);
    EXPECT_TRUE(u->ToSelf(zstmsg::kMultiDayChanged).empty());
    EXPECT_EQ(view.requestIds, 1);
    EXPECT_EQ(u->ToSelf(UNIT_PAINT).size(), 1u);
    // Offline no request, still a repaint.
    g_MainHostOnline = 0;
    u->selfSent.clear();
    EXPECT_EQ(u->ProcessMsg(zstmsg::kSetStyle, 3, 1), 1);
    // The count stays at the 1 reached online, so the offline change asked for nothing.
    EXPECT_EQ(view.requestIds, 1);
    EXPECT_EQ(u->ToSelf(UNIT_PAINT).size(), 1u);
}

}  // namespace
