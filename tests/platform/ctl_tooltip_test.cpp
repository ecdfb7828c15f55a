/*
 * Tests when a ToolTip appears and vanishes, and how a balloon tip is drawn. Mouse messages are
 * handed to the tip through RelayEvent and time passes only through AdvanceTime, so delays can be
 * checked to the millisecond. The fixture's tool covers (20, 20) to (120, 60) of the host: (30,
 * 30) is on it and (200, 200) is off it. The order of moves and time steps matters, because each
 * test builds on the tip's state after the step before.
 */
#include "platform/ctl_tooltip.h"

#include <gtest/gtest.h>

#include "ctl_test_util.h"
#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

using plat::Msg;
using plat::Point;
using plat::Rect;
using plat::ToolTip;

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.Make());
        ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP));
        Rect spot{20, 20, 120, 60};
        // The host window and the id 1 together name the tool; UpdateTipText must pass the same
        // pair to reach it.
        tip.AddTool(&host, "上证指数\n标记文字", &spot, 1);
        tip.SetMaxTipWidth(300);
        tip.SetDelayTime(TTDT_INITIAL, 150);
        tip.SetDelayTime(TTDT_AUTOPOP, 2000);
        ctltest::Pump();
        host.Take();
    }
    // Builds a mouse message as the host's message loop would pass it on, with the client x in the
    // low word of lParam and y in the high word.
    void Relay(UINT msg, Point client) {
        Msg m;
        m.hwnd = host.GetSafeHwnd();
        m.message = msg;
        m.lParam = MAKELPARAM(client.x, client.y);
        tip.RelayEvent(m);
    }
    plat::EventLoop* loop = nullptr;
    ctltest::Host host;
    ToolTip tip;
};

TEST_F(ToolTipTest, ShowsAfterTheInitialDelayAndPopsAfterAutopop) {
    Relay(WM_MOUSEMOVE, Point{30, 30});
    // The delay is 150 ms: at 149 the tip is still hidden, and one more millisecond brings it up.
    loop->AdvanceTime(149);
    EXPECT_FALSE(tip.IsShown());
    loop->AdvanceTime(1);
    EXPECT_TRUE(tip.IsShown());
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(host.Take(), (std::vector<UINT>{TTN_SHOW}));
    // Below the pointer, sized for two lines.
    Rect r = tip.GetWindowRect();
    // The host's top is at screen y = 50 and the pointer at client y = 30, so the pointer is at 80
    // and the tip must start below it.
    EXPECT_GT(r.top, 50 + 30);
    EXPECT_GT(r.Height(), 2 * plat::Font::Stock(DEFAULT_GUI_FONT)->GetTextMetrics().tmHeight);
    loop->AdvanceTime(2000);
    EXPECT_FALSE(tip.IsShown());
    EXPECT_EQ(host.Take(), (std::vector<UINT>{TTN_POP}));
    // It stays popped while the pointer rests on the same tool.
    Relay(WM_MOUSEMOVE, Point{31, 30});
    loop->AdvanceTime(1000);
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(ToolTipTest, MovingRestartsTheDelayAndLeavingOrPressingHides) {
    Relay(WM_MOUSEMOVE, Point{30, 30});
    loop->AdvanceTime(100);
    Relay(WM_MOUSEMOVE, Point{40, 30});  // not resting yet
    // 200 ms have passed since the first move but only 100 since the second, and the second
    // restarted the delay. The next 50 complete its 150.
    loop->AdvanceTime(100);
    EXPECT_FALSE(tip.IsShown());
    loop->AdvanceTime(50);
    EXPECT_TRUE(tip.IsShown());
    Relay(WM_LBUTTONDOWN, Point{40, 30});
    EXPECT_FALSE(tip.IsShown());
    Relay(WM_MOUSEMOVE, Point{200, 200});  // off the tool
    Relay(WM_MOUSEMOVE, Point{30, 30});    // and back: a fresh start
    loop->AdvanceTime(150);
    EXPECT_TRUE(tip.IsShown());
    Relay(WM_MOUSEMOVE, Point{200, 200});
    EXPECT_FALSE(tip.IsShown());
}

TEST_F(ToolTipTest, InactiveOrEmptyTipsNeverShowAndPopHides) {
    tip.Activate(false);
    Relay(WM_MOUSEMOVE, Point{30, 30});
    loop->AdvanceTime(500);
    EXPECT_FALSE(tip.IsShown());
    tip.Activate(true);
    tip.UpdateTipText("", &host, 1);
    // Leaving and re-entering the tool gives a fresh start, so the empty text is the reason that
    // no tip appears.
    Relay(WM_MOUSEMOVE, Point{200, 200});
    Relay(WM_MOUSEMOVE, Point{30, 30});
    loop->AdvanceTime(500);
    EXPECT_FALSE(tip.IsShown());
    tip.UpdateTipText("新文字", &host, 1);
    // TTM_POPUP shows the tip at once, without waiting for the initial delay.
    tip.SendMessage(TTM_POPUP);
    EXPECT_TRUE(tip.IsShown());
    tip.SendMessage(TTM_POP);
    EXPECT_FALSE(tip.IsShown());
    EXPECT_EQ(tip.SendMessage(TTM_GETDELAYTIME, TTDT_INITIAL), 150);
    tip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, 500);
    // TTDT_AUTOMATIC derives the other delays from the one given: ten times 500 is 5000 for
    // autopop, a fifth of it is 100 for reshow.
    EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 5000);
    EXPECT_EQ(tip.GetDelayTime(TTDT_RESHOW), 100);
}

TEST_F(ToolTipTest, RendersABalloonInItsColours) {
    ToolTip balloon;
    ASSERT_TRUE(balloon.Create(&host, TTS_ALWAYSTIP | TTS_BALLOON));
    Rect spot{20, 20, 120, 60};
    balloon.AddTool(&host, "主站测速完成\n选择排名靠前的服务器登录", &spot, 2);
    balloon.SetMaxTipWidth(240);
    balloon.SetTipBkColor(RGB(225, 255, 255));
    balloon.SetTipTextColor(RGB(0, 0, 128));
    Msg m;
    m.hwnd = host.GetSafeHwnd();
    m.message = WM_MOUSEMOVE;
    m.lParam = MAKELPARAM(60, 40);
    balloon.RelayEvent(m);
    // This tip has no delay of its own set, so the wait has to cover the default initial delay and
    // not the fixture's 150 ms.
    loop->AdvanceTime(500);
    ASSERT_TRUE(balloon.IsShown());
    ctltest::Pump();
    balloon.RefreshScreen();
    const plat::Bitmap& img = balloon.ScreenImage();
    ASSERT_TRUE(img.SavePng((qtest::ArtifactDir() / "tooltip_balloon.png").string()));
    Rect w = balloon.GetWindowRect();
    // The point is in the middle near the lower edge, so it should show the bubble's fill and not
    // its text.
    EXPECT_EQ(balloon.BackingPixel(w.Width() / 2, w.Height() - 6), RGB(225, 255, 255));
    // A null region would mean a plain rectangular window, so it is ruled out before the region is
    // used.
    ASSERT_NE(balloon.GetWindowRgn(), nullptr);
    EXPECT_FALSE(balloon.GetWindowRgn()->PtInRegion(0, 0));  // the corner is cut round
}

}  // namespace
