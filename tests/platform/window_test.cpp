/*
 * Drives windows through their public calls and checks what they paint, which messages they
 * receive and where input ends up. The fixture puts the shared event loop on virtual time; a test
 * then creates windows, draws, invalidates or injects input, and calls Pump so that queued
 * messages are handled and the screen is refreshed. Results come from two images, the backing one
 * that drawing changes at once and the screen one that follows on refresh, and from the logs kept
 * by Logged. Capture, focus, cursor and registered classes are shared beyond a single window, so
 * some tests release or restore them before they end.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"
#include "platform/sysmetrics.h"

namespace {

using plat::Dc;
using plat::EventLoop;
using plat::PaintInfo;
using plat::Point;
using plat::Rect;
using plat::Window;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Logs every message by number and paints its client area in `fill` when asked.
class Logged : public Window {
public:
    std::vector<UINT> msgs;
    // Not owned. Several windows may append to the same vector, so it has to outlive them; null
    // turns the shared log off.
    std::vector<std::string>* shared = nullptr;  // cross-window order
    std::string name;
    // CLR_INVALID means the paint handler draws nothing, which lets a test see the background
    // erase or older pixels by themselves.
    COLORREF fill = CLR_INVALID;
    int paints = 0;
    Rect lastPaint;
    bool eraseAnswersOne = false;
    // Points are stored as the handlers receive them, in client coordinates. Button releases are
    // not stored, so the last entry after a click is still the press.
    std::vector<std::pair<UINT, Point>> mouse;

    // Logging comes before the base call, so a message sent from inside another one appears after
    // it, and a message that destroys the window is still recorded.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        msgs.push_back(msg);
        if (shared) shared->push_back(name + ":" + std::to_string(msg));
        return Window::WindowProc(msg, wp, lp);
    }
    size_t Count(UINT m) const { return static_cast<size_t>(std::count(msgs.begin(), msgs.end(), m)); }

protected:
    // BeginPaint and EndPaint run even when there is nothing to fill, since they are what clears
    // the invalid area. The fill names the whole client area and relies on the paint DC's clip to
    // keep it inside the invalid part.
    void OnPaint() override {
        ++paints;
        PaintInfo ps;
        Dc* dc = BeginPaint(ps);
        lastPaint = ps.rcPaint;
        if (fill != CLR_INVALID) dc->FillSolidRect(GetClientRect(), fill);
        EndPaint(ps);
    }
    // TRUE claims the background is already erased, so the base handler, which would fill with the
    // class background, is skipped.
    BOOL OnEraseBkgnd(Dc& dc) override { return eraseAnswersOne ? TRUE : Window::OnEraseBkgnd(dc); }
    void OnLButtonDown(UINT, Point p) override { mouse.emplace_back(WM_LBUTTONDOWN, p); }
    void OnLButtonDblClk(UINT, Point p) override { mouse.emplace_back(WM_LBUTTONDBLCLK, p); }
    void OnMouseMove(UINT, Point p) override { mouse.emplace_back(WM_MOUSEMOVE, p); }
};

class WindowTest : public ::testing::Test {
protected:
    // On virtual time the gap between two clicks is exactly what the test passes to AdvanceTime,
    // however fast or slow the machine is.
    void SetUp() override {
        loop = &EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
    }
    // Advancing by zero handles what is due now, including paints and the screen refresh, without
    // moving the clock.
    void Pump() { loop->AdvanceTime(0); }
    EventLoop* loop = nullptr;
};

TEST_F(WindowTest, DrawingOutsideAPaintMessageIsVisibleInTheNextScreenRefresh) {
    Logged w;
    w.fill = kWhite;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{100, 100, 160, 140}, nullptr));
    Pump();
    ASSERT_EQ(w.ScreenPixel(10, 10), kWhite);
    // Drawing through GetDC goes to the backing image with no paint message. The second Pump
    // copies it to the screen, and the paint count stays at the 1 left by the first Pump.
    Dc* dc = w.GetDC();
    dc->SetPixel(10, 10, kRed);
    w.ReleaseDC(dc);
    EXPECT_EQ(w.BackingPixel(10, 10), kRed);  // in the image at once
    EXPECT_EQ(w.ScreenPixel(10, 10), kWhite);  // the screen waits for its refresh
    Pump();
    EXPECT_EQ(w.ScreenPixel(10, 10), kRed);
    EXPECT_EQ(w.ScreenPixel(11, 10), kWhite);
    EXPECT_EQ(w.paints, 1);  // no paint message was needed
}

TEST_F(WindowTest, ClientAndWindowDcsHaveTheirOriginsAndClips) {
    // A 1-pixel border: the client area starts at (1, 1) of the window.
    Logged w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_BORDER | WS_VISIBLE, Rect{0, 0, 40, 30}, nullptr));
    Pump();
    ASSERT_EQ(w.ClientOffset(), (Point{1, 1}));
    // The 40 x 30 window loses one pixel on each side: 40 - 2 = 38 and 30 - 2 = 28.
    ASSERT_EQ(w.GetClientRect(), (Rect{0, 0, 38, 28}));
    Dc* dc = w.GetDC();
    dc->FillSolidRect(Rect{-5, -5, 100, 100}, kBlue);  // clipped to the client area
    w.ReleaseDC(dc);
    // The last client pixel is (37, 27), which is (38, 28) in window coordinates once the offset
    // of 1 is added. The corners (0, 0) and (39, 29) belong to the border and would turn blue if
    // the clip were ignored.
    EXPECT_EQ(w.BackingPixel(1, 1), kBlue);
    EXPECT_EQ(w.BackingPixel(38, 28), kBlue);
    EXPECT_NE(w.BackingPixel(0, 0), kBlue);
    EXPECT_NE(w.BackingPixel(39, 29), kBlue);
    // The window DC starts at the window's own corner, so (0, 0) now reaches the border pixel that
    // the client DC could not touch.
    dc = w.GetWindowDC();
    dc->SetPixel(0, 0, kRed);
    w.ReleaseDC(dc);
    EXPECT_EQ(w.BackingPixel(0, 0), kRed);
}

TEST_F(WindowTest, PaintDrawsOnlyIntoTheInvalidRectangle) {
    Logged w;
    w.fill = kWhite;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 50, 50}, nullptr));
    Pump();
    // The colour changes between the two paints, so blue marks what the second one touched. Right
    // and bottom edges are exclusive: pixel 19 is repainted, pixel 20 keeps its white.
    w.fill = kBlue;
    Rect r{10, 10, 20, 20};
    w.InvalidateRect(&r, FALSE);
    Pump();
    EXPECT_EQ(w.lastPaint, r);
    EXPECT_EQ(w.ScreenPixel(10, 10), kBlue);
    EXPECT_EQ(w.ScreenPixel(19, 19), kBlue);
    EXPECT_EQ(w.ScreenPixel(20, 20), kWhite);
    EXPECT_EQ(w.ScreenPixel(9, 15), kWhite);
}

struct EraseCase {
    const char* name;
    bool answersOne;
    // The pixel left after an erase request when the paint handler adds nothing of its own.
    COLORREF expected;
};
class WindowEraseTest : public WindowTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(WindowEraseTest, EraseBackgroundAnswerDecidesWhetherTheOldPixelsStay) {
    // The body runs once per parameter, but a class name can be registered only once, so a
    // function-local static does it on the first run.
    static const bool registered = plat::RegisterWindowClass(
        plat::WindowClass{"QOVA_WhiteBack", CS_DBLCLKS, nullptr, true, kWhite, {}, {}});
    (void)registered;
    Logged w;
    w.eraseAnswersOne = GetParam().answersOne;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_WhiteBack", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 30, 30}, nullptr));
    Pump();
    Dc* dc = w.GetDC();
    dc->FillSolidRect(w.GetClientRect(), kRed);
    w.ReleaseDC(dc);
    // TRUE requests an erase. With answersOne the red survives because nothing overwrites it;
    // otherwise the default handler fills with the class's white.
    w.Invalidate(TRUE);  // the paint handler draws nothing
    Pump();
    EXPECT_EQ(w.ScreenPixel(5, 5), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowEraseTest,
                         ::testing::Values(EraseCase{"AnswersOneNeverErased", true, kRed},
                                           EraseCase{"DefaultErasesWithClassBackground", false, kWhite}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ChildrenAreComposedAtTheirPlaceAndClippedToTheParent) {
    Logged top, child;
    top.fill = kWhite;
    child.fill = kBlue;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_BORDER | WS_VISIBLE, Rect{0, 0, 60, 60}, nullptr));
    // The child spans x 40 to 100 but the parent's client area is 58 wide, so it is cut at the
    // parent's right border. In window coordinates it shows from x = 41 to 58, which is why (40,
    // 11) is white and (59, 15) is border.
    ASSERT_TRUE(child.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE, Rect{40, 10, 100, 20}, &top, 1));
    Pump();
    // Window corner of the child inside the top-level: border 1 + (40, 10).
    EXPECT_EQ(top.ScreenPixel(41, 11), kBlue);
    EXPECT_EQ(child.ScreenPixel(0, 0), kBlue);
    EXPECT_EQ(top.ScreenPixel(40, 11), kWhite);
    EXPECT_NE(top.ScreenPixel(59, 15), kBlue);  // the top-level's border, not the child
    child.ShowWindow(SW_HIDE);
    Pump();
    EXPECT_EQ(top.ScreenPixel(41, 11), kWhite);  // the parent's own pixels show again
}

TEST_F(WindowTest, RedrawOffAndLockedWindowsDoNotReachTheScreen) {
    Logged top, child;
    top.fill = kWhite;
    child.fill = kWhite;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 60, 60}, nullptr));
    ASSERT_TRUE(child.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 30, 30}, &top, 1));
    Pump();

    // With redraw off, Invalidate leads to no paint. The test invalidates again after switching it
    // back on, so the blue does not depend on the earlier request being remembered.
    child.SetRedraw(FALSE);
    const int paints = child.paints;
    child.fill = kBlue;
    child.Invalidate();
    Pump();
    EXPECT_EQ(child.paints, paints);  // no paint while redraw is off
    child.SetRedraw(TRUE);
    child.Invalidate();
    Pump();
    EXPECT_EQ(child.ScreenPixel(5, 5), kBlue);

    ASSERT_TRUE(child.LockWindowUpdate());
    // Red goes into the locked child's backing image, and the parent's repaint gives the screen a
    // reason to refresh; the child's area must still show the old blue.
    Dc* dc = child.GetDC();
    dc->FillSolidRect(child.GetClientRect(), kRed);
    child.ReleaseDC(dc);
    top.Invalidate();
    Pump();
    EXPECT_EQ(child.ScreenPixel(5, 5), kBlue);  // the screen keeps what it showed
    // The fill turns red before the unlock, so a repaint caused by the unlock gives the same
    // colour as the direct drawing. The unlock call names no window.
    child.fill = kRed;
    Window::UnlockWindowUpdate();
    Pump();
    EXPECT_EQ(child.ScreenPixel(5, 5), kRed);
}

TEST_F(WindowTest, UpdateNowRedrawWithChildrenAndValidate) {
    Logged top, child;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 60, 60}, nullptr));
    ASSERT_TRUE(child.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 30, 30}, &top, 1));
    Pump();
    // Creation has already caused paints, so the checks count from these baselines rather than
    // from zero.
    const int tp = top.paints, cp = child.paints;

    top.Invalidate();
    top.UpdateWindow();  // synchronous
    EXPECT_EQ(top.paints, tp + 1);
    top.UpdateWindow();  // nothing invalid: nothing sent
    EXPECT_EQ(top.paints, tp + 1);

    // A null rectangle means the whole client area. RDW_UPDATENOW paints before the call returns,
    // so no Pump is needed, and RDW_ALLCHILDREN is why the child's count rises too.
    top.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(top.paints, tp + 2);
    EXPECT_EQ(child.paints, cp + 1);

    // Validating removes the pending area before the loop sees it, so the count stays at the cp +
    // 1 reached by RedrawWindow.
    child.Invalidate();
    child.ValidateRect(nullptr);
    Pump();
    EXPECT_EQ(child.paints, cp + 1);
    Rect upd;
    EXPECT_FALSE(child.GetUpdateRect(&upd));
}

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
    // Declared before the windows that point to it, so it is destroyed after them and can still
    // take messages sent during their destruction.
    std::vector<std::string> order;
    Logged top, child;
    top.name = "top";
    child.name = "child";
    top.shared = &order;
    child.shared = &order;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP, Rect{0, 0, 60, 60}, nullptr));
    // The comparison covers the complete log, so one extra message during creation fails it. The
    // window is created without WS_VISIBLE, which keeps show and paint messages out.
    EXPECT_EQ(top.msgs, (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    ASSERT_TRUE(child.CreateEx(0, "QOVA_Test", "", WS_CHILD, Rect{0, 0, 10, 10}, &top, 3));
    order.clear();
    top.DestroyWindow();
    std::vector<std::string> lifecycle;
    // The colon is part of the suffix so that whole numbers are matched: WM_DESTROY is 2, and
    // without the colon a message numbered 512 would match as well.
    for (auto& s : order)
        if (s.ends_with(":" + std::to_string(WM_DESTROY)) || s.ends_with(":" + std::to_string(WM_NCDESTROY)))
            lifecycle.push_back(s);
    const std::string d = std::to_string(WM_DESTROY), nd = std::to_string(WM_NCDESTROY);
    // WM_DESTROY travels from parent to child, while WM_NCDESTROY reaches the child first, so the
    // parent is still there while its child finishes.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"top:" + d, "child:" + d, "child:" + nd, "top:" + nd}));
    EXPECT_FALSE(child.IsWindow());
}

class Refuses : public Window {
protected:
    // Answering -1 from the create handler makes CreateEx fail and leaves the object without a
    // window.
    int OnCreate(plat::CreateParams&) override { return -1; }
};

TEST_F(WindowTest, CreateFailsWhenCreateAnswersMinusOne) {
    Refuses w;
    EXPECT_FALSE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    EXPECT_FALSE(w.IsWindow());
    EXPECT_EQ(plat::FindWindow("", "never"), nullptr);
}

TEST_F(WindowTest, UnhandledMessagesGoToTheDefaultProcedure) {
    Logged w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "caption", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    char buf[32] = {};
    // The answer is the number of characters copied without the terminator: "caption" has 7.
    EXPECT_EQ(w.SendMessage(WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 7);
    EXPECT_STREQ(buf, "caption");
    w.SetWindowText("新标题");
    EXPECT_EQ(w.GetWindowText(), "新标题");
    w.SendMessage(WM_CLOSE);  // the default destroys the window
    EXPECT_FALSE(w.IsWindow());
}

TEST_F(WindowTest, CaptureChangesAreAnnouncedAndCancelModeReleases) {
    Logged a, b;
    ASSERT_TRUE(a.CreateEx(0, "QOVA_Test", "", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    ASSERT_TRUE(b.CreateEx(0, "QOVA_Test", "", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    a.SetCapture();
    // SetCapture returns the previous holder, and that window is told of its loss through
    // WM_CAPTURECHANGED.
    EXPECT_EQ(b.SetCapture(), &a);
    EXPECT_EQ(a.Count(WM_CAPTURECHANGED), 1u);
    plat::CancelMode();
    EXPECT_EQ(plat::GetCapture(), nullptr);
    EXPECT_EQ(b.Count(WM_CAPTURECHANGED), 1u);
    // Destroying the holder has to drop the capture too, or later mouse input would be routed to a
    // window that no longer exists.
    b.SetCapture();
    b.DestroyWindow();
    EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(WindowTest, FocusMovesWithKillAndSetFocus) {
    Logged top, c1, c2;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 60, 60}, nullptr));
    ASSERT_TRUE(c1.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, Rect{0, 0, 10, 10}, &top, 1));
    ASSERT_TRUE(c2.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE, Rect{20, 0, 30, 10}, &top, 2));
    c1.SetFocus();
    c2.SetFocus();
    EXPECT_EQ(plat::GetFocus(), &c2);
    EXPECT_EQ(c1.Count(WM_KILLFOCUS), 1u);
    EXPECT_EQ(c2.Count(WM_SETFOCUS), 1u);
    // Disabling the focused window leaves the focus at null; it does not fall back to the sibling
    // or the parent. The disabled child can still be found by its id, the last argument of
    // CreateEx.
    c2.EnableWindow(false);
    EXPECT_EQ(plat::GetFocus(), nullptr);
    EXPECT_EQ(top.GetDlgItem(2), &c2);
    EXPECT_TRUE(c1.GetStyle() & WS_TABSTOP);
}

struct ClickCase {
    const char* name;
    UINT classStyle;
    DWORD gapMs;
    // What the second press is expected to arrive as; the first one is a plain WM_LBUTTONDOWN in
    // each case.
    UINT secondMessage;
};
class WindowDoubleClickTest : public WindowTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(WindowDoubleClickTest, SecondClickBecomesADoubleClickOnlyWhenTheClassAsksInTime) {
    const ClickCase& c = GetParam();
    // Each case needs its own class style, and a name cannot be registered twice, so the case name
    // becomes part of the class name.
    const std::string cls = std::string("QOVA_Click") + c.name;
    plat::RegisterWindowClass(plat::WindowClass{cls, c.classStyle, nullptr, false, 0, {}, {}});
    Logged w;
    ASSERT_TRUE(w.CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, Rect{200, 200, 300, 260}, nullptr));
    Pump();
    // Screen point (210, 220) less the window origin (200, 200) gives the client point (10, 20)
    // expected below. Pump runs before the clock moves, so the first press is handled at its own
    // time.
    plat::input::Click(VK_LBUTTON, Point{210, 220});
    Pump();
    loop->AdvanceTime(c.gapMs);
    plat::input::Click(VK_LBUTTON, Point{210, 220});
    Pump();
    std::vector<std::pair<UINT, Point>> clicks;
    for (auto& m : w.mouse)
        if (m.first != WM_MOUSEMOVE) clicks.push_back(m);
    EXPECT_EQ(clicks, (std::vector<std::pair<UINT, Point>>{{WM_LBUTTONDOWN, {10, 20}}, {c.secondMessage, {10, 20}}}));
}

// The first two cases share a gap and differ only in CS_DBLCLKS, which isolates the style. The
// third keeps the style but waits one millisecond beyond the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowDoubleClickTest,
    ::testing::Values(ClickCase{"DblClks", CS_DBLCLKS, 100, WM_LBUTTONDBLCLK},
                      ClickCase{"NoDblClks", 0, 100, WM_LBUTTONDOWN},
                      ClickCase{"TooSlow", CS_DBLCLKS, plat::kDoubleClickTimeMs + 1, WM_LBUTTONDOWN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, MouseGoesToTheChildUnderThePointerOrToTheCapture) {
    Logged top, child;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{300, 300, 400, 400}, nullptr));
    ASSERT_TRUE(child.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 30, 30}, &top, 1));
    Pump();
    // The child's origin on screen is 300 + 10 = 310, so (315, 312) becomes (5, 2) in the child.
    // (350, 350) lies outside the child and goes to the parent as (50, 50).
    plat::input::MouseDown(VK_LBUTTON, Point{315, 312});
    plat::input::MouseUp(VK_LBUTTON, Point{315, 312});
    plat::input::MouseDown(VK_LBUTTON, Point{350, 350});
    plat::input::MouseUp(VK_LBUTTON, Point{350, 350});
    Pump();
    ASSERT_FALSE(child.mouse.empty());
    EXPECT_EQ(child.mouse.back(), (std::pair<UINT, Point>{WM_LBUTTONDOWN, {5, 2}}));
    EXPECT_EQ(top.mouse.back(), (std::pair<UINT, Point>{WM_LBUTTONDOWN, {50, 50}}));
    // Capture overrides the hit test: (390, 395) is far outside the 20 x 20 child, yet it arrives
    // there as (390 - 310, 395 - 310) = (80, 85).
    child.SetCapture();
    plat::input::MouseMove(Point{390, 395});
    Pump();
    EXPECT_EQ(child.mouse.back(), (std::pair<UINT, Point>{WM_MOUSEMOVE, {80, 85}}));
    plat::ReleaseCapture();
}

// A child that answers HTTRANSPARENT hands the click to its parent as a client click.
class SeeThrough : public Logged {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Returns before Logged sees the message, so hit tests are missing from this window's log.
        if (msg == WM_NCHITTEST) return HTTRANSPARENT;
        return Logged::WindowProc(msg, wp, lp);
    }
};

TEST_F(WindowTest, TransparentChildPassesTheClickToItsParent) {
    Logged top;
    SeeThrough child;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{300, 300, 400, 400}, nullptr));
    ASSERT_TRUE(child.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 30, 30}, &top, 1));
    Pump();
    plat::input::Click(VK_LBUTTON, Point{315, 312});
    Pump();
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0u);
    // The parent must hit-test the point for itself: it gets a client press at (15, 12) in its own
    // coordinates, not a non-client one.
    EXPECT_EQ(top.Count(WM_NCLBUTTONDOWN), 0u);
    ASSERT_FALSE(top.mouse.empty());
    EXPECT_EQ(top.mouse.back(), (std::pair<UINT, Point>{WM_LBUTTONDOWN, {15, 12}}));
}

TEST_F(WindowTest, LeavingThroughATransparentCornerCountsAsLeaving) {
    Logged w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{500, 500, 600, 600}, nullptr));
    plat::Region round;
    // The ellipse has its centre at (50, 50) and a radius of 50. Window point (2, 2) is about 68
    // away from the centre, so that corner lies outside the region although it is inside the
    // rectangle.
    round.CreateEllipticRgn(0, 0, 100, 100);
    w.SetWindowRgn(&round);
    Pump();
    plat::input::MouseMove(Point{550, 550});
    Pump();
    // Leave tracking is requested once the pointer is known to be inside; the next move then has
    // something to leave.
    w.TrackMouseLeave();
    plat::input::MouseMove(Point{502, 502});  // inside the rectangle, outside the ellipse
    Pump();
    EXPECT_EQ(w.Count(WM_MOUSELEAVE), 1u);
    EXPECT_EQ(plat::WindowFromPoint(Point{502, 502}), nullptr);
    EXPECT_EQ(plat::WindowFromPoint(Point{550, 550}), &w);
}

TEST_F(WindowTest, ClipCursorClampsTheReportedPosition) {
    // Right and bottom are exclusive, so x = 500 is held at 199, and y = 20 is raised to the top
    // edge 100.
    Rect clip{100, 100, 200, 150};
    plat::ClipCursor(&clip);
    plat::SetCursorPos(500, 20);
    Point p;
    plat::GetCursorPos(p);
    EXPECT_EQ(p, (Point{199, 100}));
    // The clip belongs to the cursor, not to a window, so it has to be lifted here or it would
    // confine the pointer in later tests.
    plat::ClipCursor(nullptr);
    plat::SetCursorPos(500, 20);
    plat::GetCursorPos(p);
    EXPECT_EQ(p, (Point{500, 20}));
    Pump();
}

TEST_F(WindowTest, KeyStateFollowsTheQueueAndKeysTypeCharacters) {
    Logged w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 10, 10}, nullptr));
    w.SetFocus();
    std::vector<std::pair<WPARAM, bool>> seen;  // (char, shift down while handled)
    // The hook sees messages as the loop takes them out and returns false so that they go on to
    // normal handling. Shift has already been released when Pump starts, so a true flag shows that
    // GetKeyState follows the message being handled, not the latest input.
    int hook = loop->AddPreTranslateHook([&](plat::Msg& m) {
        if (m.message == WM_CHAR) seen.emplace_back(m.wParam, (plat::GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return false;
    });
    plat::input::KeyDown(VK_SHIFT);
    plat::input::KeyPress('A');
    plat::input::KeyUp(VK_SHIFT);
    plat::input::KeyPress('A');
    plat::input::KeyPress(VK_OEM_MINUS);
    EXPECT_FALSE(plat::GetKeyState(VK_SHIFT) & 0x8000);  // nothing dequeued yet
    Pump();
    // The lambda holds references to locals of this test, so it has to be removed before they go
    // out of scope.
    loop->RemovePreTranslateHook(hook);
    EXPECT_EQ(seen, (std::vector<std::pair<WPARAM, bool>>{{'A', true}, {'a', false}, {'-', false}}));
    EXPECT_FALSE(plat::GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(WindowTest, HotKeyArrivesInsteadOfTheKey) {
    Logged w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 10, 10}, nullptr));
    w.SetFocus();
    ASSERT_TRUE(w.RegisterHotKey(9, MOD_CONTROL, 'Q'));
    plat::input::KeyDown(VK_CONTROL);
    // Ctrl is down when Q arrives, so the registered combination turns the press into WM_HOTKEY
    // and no WM_KEYDOWN for Q is delivered.
    plat::input::KeyPress('Q');
    plat::input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(w.Count(WM_HOTKEY), 1u);
    EXPECT_EQ(w.Count(WM_KEYDOWN), 1u);  // only Ctrl itself
    EXPECT_TRUE(w.UnregisterHotKey(9));
}

TEST_F(WindowTest, SetCursorUsesTheClassCursorInTheClientArea) {
    plat::RegisterWindowClass(
        plat::WindowClass{"QOVA_HandCursor", CS_DBLCLKS, plat::LoadStandardCursor(IDC_HAND), false, 0, {}, {}});
    Logged w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_HandCursor", "", WS_POPUP | WS_VISIBLE | WS_THICKFRAME, Rect{700, 700, 800, 800}, nullptr));
    Pump();
    plat::input::MouseMove(Point{750, 750});
    // Read without a Pump in between: the cursor shape is expected to be right as soon as the move
    // is injected.
    EXPECT_EQ(plat::StandardCursorId(plat::GetCursor()), IDC_HAND);
    // x = 700 is the first column of the sizing frame, where the horizontal resize cursor replaces
    // the class's hand.
    plat::input::MouseMove(Point{700, 750});  // left frame
    EXPECT_EQ(plat::StandardCursorId(plat::GetCursor()), IDC_SIZEWE);
    Pump();
    EXPECT_TRUE(w.Count(WM_NCMOUSEMOVE) >= 1);
}

TEST_F(WindowTest, ClassesByNameRuntimeClassesAndFinding) {
    int created = 0;
    plat::RegisterWindowClass(plat::WindowClass{"QOVA_StatusWnd", CS_DBLCLKS, nullptr, false, 0, [&]() -> Window* {
                                                    ++created;
                                                    return new Logged;
                                                }, {}});
    // Class names are compared without regard to case, so this counts as a duplicate and is
    // refused.
    EXPECT_FALSE(plat::RegisterWindowClass(plat::WindowClass{"qova_statuswnd", 0, nullptr, false, 0, {}, {}}));
    Window* status = plat::CreateWindowByClass(0, "QOVA_StatusWnd", "行情", WS_POPUP, Rect{0, 0, 10, 10}, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(plat::FindWindow("qova_statuswnd", ""), status);
    EXPECT_EQ(plat::FindWindow("", "行情"), status);
    bool listed = false;
    // The assignment inside the condition is intended: the callback returns false at the match,
    // which stops the enumeration before a later window can reset the flag.
    plat::EnumWindows([&](Window* w) { return !(listed = (w == status)); });
    EXPECT_TRUE(listed);
    status->DestroyWindow();  // self-owned: deleted with the window
    EXPECT_EQ(plat::FindWindow("QOVA_StatusWnd", ""), nullptr);

    const plat::RuntimeClass* rc = plat::FindRuntimeClass("Window");
    ASSERT_NE(rc, nullptr);
    // CreateObject hands over ownership, so the unique_ptr deletes the object, which never gets a
    // window here.
    std::unique_ptr<plat::Object> obj(rc->CreateObject());
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsKindOf(Window::StaticClass()));
    EXPECT_TRUE(obj->IsKindOf(plat::Object::StaticClass()));
}

TEST_F(WindowTest, ClassProcedureHandlesMessagesOfPlainWindows) {
    plat::RegisterWindowClass(plat::WindowClass{"QOVA_ScrollBar", CS_DBLCLKS, nullptr, false, 0, {},
                                                [](Window& self, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                                    // One private message is answered here; the rest
                                                    // must go on to DefWindowProc, or the window would
                                                    // lose its default handling, creation included.
                                                    if (m == WM_USER + 5) return 55;
                                                    return self.DefWindowProc(m, wp, lp);
                                                }});
    Window parent;
    ASSERT_TRUE(parent.CreateEx(0, "QOVA_Test", "", WS_POPUP, Rect{0, 0, 50, 50}, nullptr));
    Window* bar = plat::CreateWindowByClass(0, "QOVA_ScrollBar", "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 16, 50}, &parent, 4);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(plat::SendMessage(bar->hwnd(), WM_USER + 5), 55);
    EXPECT_EQ(plat::FindWindowEx(&parent, nullptr, "QOVA_ScrollBar", ""), bar);
    // The child is deleted along with its window, so bar must not be dereferenced after this call.
    parent.DestroyWindow();  // takes the self-owned child with it
    EXPECT_EQ(plat::FindWindowEx(&parent, nullptr, "QOVA_ScrollBar", ""), nullptr);
}

}  // namespace
