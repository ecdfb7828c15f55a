// The banded gradient bar and the cancellable progress popup.
#include "controls/progress.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H19ProgressHost", "主窗口", WS_POPUP | WS_VISIBLE,
                                  plat::Rect{100, 100, 700, 500}, nullptr));
    }
    void TearDown() override { host.DestroyWindow(); }
    static void Pump() { plat::EventLoop::Get().AdvanceTime(0); }
    plat::Window host;
};

// Calls PaintTo directly, so the picture reflects the position just set without waiting for a
// repaint.
plat::Bitmap RenderBar(PercentProgressCtrl& bar) {
    const plat::Rect c = bar.GetClientRect();
    plat::Bitmap b(c.Width(), c.Height());
    plat::Dc dc(b);
    bar.PaintTo(dc);
    return b;
}

TEST(PercentProgressSteps, LargestChannelDifference) {
    // The channel differences are 0xFF - 0x80 = 127, 0x40 - 0 = 64 and 0xFF - 0x80 = 127; the
    // largest one counts and its sign does not.
    EXPECT_EQ(PercentProgressCtrl::GradientSteps(0xFF4080, 0x8000FF), 127);
    EXPECT_EQ(PercentProgressCtrl::GradientSteps(0x000000, 0x00FF00), 255);
    EXPECT_EQ(PercentProgressCtrl::GradientSteps(0x123456, 0x123456), 0);
}

TEST_F(ProgressTest, DefaultGradientHasTwentySixBandsAndAFullBarShowsNothing) {
    PercentProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, plat::Rect{10, 10, 264, 28}, &host, 501));
    bar.SetRange32(0, 100);
    // 99 is the last position that still paints, because a bar at its maximum is drawn empty.
    bar.SetPos(99);
    plat::Bitmap b = RenderBar(bar);
    b.SavePng((qtest::ArtifactDir() / "progress_99.png").string());
    std::set<COLORREF> bands;
    for (int x = 0; x < b.Width(); ++x) bands.insert(b.GetPixel(x, 5));
    // The strip right of the filled part shows the button face colour, which is no band and must
    // not be counted.
    bands.erase(plat::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(bands.size(), 26u);
    EXPECT_EQ(b.GetPixel(0, 5), 0xFF4080u);

    // A short bar: the start of the gradient, then the background.
    bar.SetPos(30);
    b = RenderBar(bar);
    EXPECT_EQ(b.GetPixel(0, 5), 0xFF4080u);
    EXPECT_EQ(b.GetPixel(200, 5), plat::GetSysColor(COLOR_BTNFACE));

    // The empty start, the exact end and a position past the range must all leave pure background.
    for (int pos : {0, 100, 130}) {
        bar.SetPos(pos);
        b = RenderBar(bar);
        std::set<COLORREF> all;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) all.insert(b.GetPixel(x, y));
        EXPECT_EQ(all, std::set<COLORREF>{plat::GetSysColor(COLOR_BTNFACE)}) << "position " << pos;
    }
    bar.DestroyWindow();
}

TEST_F(ProgressTest, CaptionShowsThePercentageOnlyWhenItChanges) {
    CCancelProgressWnd w(&host, "报表分析");
    ASSERT_TRUE(w.IsWindow());
    w.SetRange(0, 200, 1);
    w.SetPos(50);
    EXPECT_EQ(w.GetWindowText(), "报表分析 [25%]");
    EXPECT_TRUE(w.IsWindowVisible());
    // A marker caption: if SetPos rewrote the title for the same percentage, the marker would be
    // gone. 51 of 200 is 25.5, cut to 25, while 52 gives 26.
    w.SetWindowText("unchanged");
    w.SetPos(51);  // still 25 per cent
    EXPECT_EQ(w.GetWindowText(), "unchanged");
    w.SetPos(52);
    EXPECT_EQ(w.GetWindowText(), "报表分析 [26%]");
}

TEST_F(ProgressTest, CancelButtonStopsTheCallersLoop) {
    CCancelProgressWnd w(&host, "数据转换");
    w.SetRange(0, 200, 1);
    int stoppedAt = -1;
    for (int i = 0; i < 200; ++i) {
        w.SetPos(i);
        if (i == 20) {
            // The button is located only after SetPos, which shows the popup, and its centre is
            // taken in screen coordinates as the input needs.
            plat::Rect br = w.CancelButton().GetWindowRect();
            plat::input::Click(VK_LBUTTON, plat::Point{(br.left + br.right) / 2, (br.top + br.bottom) / 2});
        }
        // The click is only queued until this call handles it, so a working loop must pump before
        // it tests the flag. That order makes it stop at 20 and not one round later.
        w.PumpMessages(FALSE);
        if (w.cancelled) {
            stoppedAt = i;
            break;
        }
    }
    EXPECT_EQ(stoppedAt, 20);
    EXPECT_FALSE(w.IsWindowVisible());
}

TEST_F(ProgressTest, EscapeCancelsOnlyWhenAsked) {
    CCancelProgressWnd w(&host, "选股");
    w.SetRange(0, 10, 1);
    w.SetPos(1);
    // Key presses go to the focused window, so without these two calls Escape would not reach the
    // popup.
    w.SetActiveWindow();
    w.SetFocus();
    plat::input::KeyPress(VK_ESCAPE);
    w.PumpMessages(FALSE);
    EXPECT_FALSE(w.cancelled);
    // The argument of PumpMessages decides whether Escape cancels; a new key press is sent for the
    // second try.
    plat::input::KeyPress(VK_ESCAPE);
    w.PumpMessages(TRUE);
    EXPECT_TRUE(w.cancelled);
}

TEST_F(ProgressTest, ModalPopupDisablesTheMainWindowUntilItGoes) {
    auto* w = new CCancelProgressWnd(&host, "下载");
    ASSERT_TRUE(w->GoModal("下载"));
    EXPECT_FALSE(host.IsWindowEnabled());
    w->SetPos(5);
    // Cancel closes the window and enables the host again but leaves the object alive, so the flag
    // can still be read and the test has to delete it.
    w->Cancel();  // closes a modal popup
    EXPECT_TRUE(w->cancelled);
    EXPECT_TRUE(host.IsWindowEnabled());
    delete w;
}

}  // namespace
