/*
 * Takes a popup window through its states, Appearing, Showing, Hiding and Hidden, by moving
 * virtual time forward and checking state and visible height between the steps. Show is given the
 * rise, stay and fall times in milliseconds after the text. Nothing happens between two calls of
 * Advance, so a half-finished movement can be examined.
 */
#include "platform/notifier.h"

#include <gtest/gtest.h>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

using namespace plat;

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLoop::Get().UseVirtualTime();
        // The skin's height of 100 is the full visible height that the tests expect.
        Bitmap skin(200, 100);
        Dc dc(skin);
        dc.FillSolidRect(Rect{0, 0, 200, 100}, RGB(255, 255, 225));
        dc.FillSolidRect(Rect{0, 0, 200, 20}, RGB(0, 80, 160));
        ASSERT_TRUE(n.Create());
        ASSERT_TRUE(n.SetSkin(skin));
        n.SetTextFont("Arial", 90, 0, 4);
        n.SetTextColor(0, 0xC80000);
        n.SetTextRect(Rect{10, 40, 190, 75});
    }
    void Advance(int ms) { EventLoop::Get().AdvanceTime(ms); }
    Notifier n;
};

TEST_F(NotifierTest, AppearStayHideInVirtualTime) {
    n.Show("600000 浦发银行 涨停", 500, 2000, 500, 1);
    EXPECT_EQ(n.GetState(), Notifier::State::Appearing);
    EXPECT_TRUE(n.IsWindowVisible());
    // Half of the 500 ms rise should show about 50 of 100 pixels; 30 to 70 leaves room for the
    // timer's step size.
    Advance(250);
    EXPECT_EQ(n.GetState(), Notifier::State::Appearing);
    EXPECT_GT(n.VisibleHeight(), 30);
    EXPECT_LT(n.VisibleHeight(), 70);
    Advance(300);
    EXPECT_EQ(n.GetState(), Notifier::State::Showing);
    EXPECT_EQ(n.VisibleHeight(), 100);
    // Bottom right of the desktop.
    Rect r = n.GetWindowRect();
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(r.Height(), 100);
    n.RefreshScreen();
    EXPECT_TRUE(n.ScreenImage().SavePng((qtest::ArtifactDir() / "notifier.png").string()));

    // The rise ends at about 500 ms and the stay at about 2500. This step reaches 2450, still
    // showing, and the next 2650, already hiding.
    Advance(1900);
    EXPECT_EQ(n.GetState(), Notifier::State::Showing);
    Advance(200);
    EXPECT_EQ(n.GetState(), Notifier::State::Hiding);
    Advance(600);
    EXPECT_EQ(n.GetState(), Notifier::State::Hidden);
    EXPECT_FALSE(n.IsWindowVisible());
}

TEST_F(NotifierTest, ShowingAgainRestartsTheStay) {
    // A rise time of 0 goes to Showing at once.
    n.Show("一", 0, 1000, 0, 1);
    EXPECT_EQ(n.GetState(), Notifier::State::Showing);
    Advance(800);
    n.Show("二", 0, 1000, 0, 1);
    EXPECT_EQ(n.Text(), "二");
    // 1600 ms after the first Show, past its stay of 1000, but only 800 after the second.
    Advance(800);
    EXPECT_EQ(n.GetState(), Notifier::State::Showing);
    Advance(300);
    EXPECT_EQ(n.GetState(), Notifier::State::Hidden);
}

TEST_F(NotifierTest, ShowWhileHidingRisesAgain) {
    n.Show("a", 100, 100, 1000, 1);
    // 100 ms of rise and 100 of stay are over, so the 1000 ms fall has just begun.
    Advance(250);
    ASSERT_EQ(n.GetState(), Notifier::State::Hiding);
    Advance(300);
    int mid = n.VisibleHeight();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 100);
    n.Show("b", 100, 100, 1000, 1);
    EXPECT_EQ(n.GetState(), Notifier::State::Appearing);
    Advance(150);
    EXPECT_EQ(n.GetState(), Notifier::State::Showing);
    // Hide drops the window at once, without the fall time given to Show.
    n.Hide();
    EXPECT_EQ(n.GetState(), Notifier::State::Hidden);
    // Long enough for a timer left over from Show to fire and change the state.
    Advance(2000);
    EXPECT_EQ(n.GetState(), Notifier::State::Hidden);
}

}  // namespace
