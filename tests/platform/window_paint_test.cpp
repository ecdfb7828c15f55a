// Invalid regions, paint clipping and a screen refresh that recomposes only
// what changed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"
#include "platform/sysmetrics.h"
#include "platform/window.h"

namespace {

using plat::Dc;
using plat::EventLoop;
using plat::PaintInfo;
using plat::Point;
using plat::Rect;
using plat::Region;
using plat::Window;

constexpr COLORREF kFirst = RGB(10, 20, 30);
constexpr COLORREF kSecond = RGB(200, 100, 0);
constexpr COLORREF kPoke = RGB(255, 0, 255);

// Fills whatever its paint DC lets it, and notes the update region it was given.
class Painter : public Window {
public:
    COLORREF fill = kFirst;
    std::vector<Rect> updateRects;  // of the last paint
    Rect lastPaint;
    int paints = 0;

protected:
    void OnPaint() override {
        ++paints;
        Region rgn;
        GetUpdateRgn(&rgn);
        updateRects = rgn.Rects();
        PaintInfo ps;
        Dc* dc = BeginPaint(ps);
        lastPaint = ps.rcPaint;
        dc->FillSolidRect(GetClientRect(), fill);
        EndPaint(ps);
    }
    BOOL OnEraseBkgnd(Dc&) override { return TRUE; }
};

class WindowPaintTest : public ::testing::Test {
protected:
    void SetUp() override { EventLoop::Get().UseVirtualTime(1700000000000); }
    void Pump() { EventLoop::Get().AdvanceTime(0); }
};

}  // namespace

TEST_F(WindowPaintTest, TwoRectanglesFarApartPaintAndRefreshAlone) {
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_PaintTest", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
    Pump();
    ASSERT_EQ(w.ScreenPixel(200, 150), kFirst);
    // A pixel changed behind the DCs' back shows only when its place is recomposed.
    w.BackingImage().SetPixel(200, 150, kPoke);
    const unsigned before = w.ScreenRefreshCount();

    w.fill = kSecond;
    const Rect a{10, 10, 20, 20}, b{300, 250, 310, 260};
    w.InvalidateRect(&a, FALSE);
    w.InvalidateRect(&b, FALSE);
    Rect box;
    EXPECT_TRUE(w.GetUpdateRect(&box));
    EXPECT_EQ(box, (Rect{10, 10, 310, 260}));
    Pump();
    ASSERT_EQ(w.paints, 2);
    EXPECT_EQ(w.updateRects, (std::vector<Rect>{a, b}));
    EXPECT_EQ(w.lastPaint, (Rect{10, 10, 310, 260}));  // rcPaint is the region's box
    // The paint DC drew only inside the two rectangles...
    for (Point p : {Point{10, 10}, Point{19, 19}, Point{300, 250}, Point{309, 259}}) {
        EXPECT_EQ(w.BackingPixel(p.x, p.y), kSecond) << p.x << "," << p.y;
        EXPECT_EQ(w.ScreenPixel(p.x, p.y), kSecond) << p.x << "," << p.y;
    }
    for (Point p : {Point{20, 20}, Point{9, 10}, Point{150, 100}, Point{299, 255}}) {
        EXPECT_EQ(w.BackingPixel(p.x, p.y), kFirst) << p.x << "," << p.y;
    }
    // ...and the refresh recomposed only them: the poked pixel is not on the screen yet.
    EXPECT_EQ(w.ScreenRefreshCount(), before + 1);
    EXPECT_EQ(w.ScreenPixel(200, 150), kFirst);
    w.RefreshScreen();
    EXPECT_EQ(w.ScreenPixel(200, 150), kPoke);
}

TEST_F(WindowPaintTest, ValidatingAnyRectangleRemovesJustThatPart) {
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_PaintTest", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    Pump();
    w.fill = kSecond;
    const Rect all{0, 0, 100, 100}, middle{40, 40, 60, 60};
    w.InvalidateRect(&all, FALSE);
    w.ValidateRect(&middle);
    Region rgn;
    EXPECT_EQ(w.GetUpdateRgn(&rgn), COMPLEXREGION);
    for (Point p : {Point{0, 0}, Point{39, 50}, Point{60, 50}, Point{50, 39}, Point{50, 60}, Point{99, 99}})
        EXPECT_TRUE(rgn.PtInRegion(p.x, p.y)) << p.x << "," << p.y;
    for (Point p : {Point{40, 40}, Point{59, 59}, Point{50, 50}, Point{100, 50}})
        EXPECT_FALSE(rgn.PtInRegion(p.x, p.y)) << p.x << "," << p.y;
    Rect box;
    w.GetUpdateRect(&box);
    EXPECT_EQ(box, all);
    Pump();
    EXPECT_EQ(w.BackingPixel(10, 10), kSecond);
    EXPECT_EQ(w.BackingPixel(50, 50), kFirst);  // validated: not painted
    EXPECT_EQ(w.BackingPixel(120, 120), kFirst);  // never invalid

    // Regions in and out: a region invalidates as a whole and validates as a whole.
    Region ring, hole, frame;
    ring.CreateRectRgn(100, 100, 180, 180);
    hole.CreateRectRgn(120, 120, 160, 160);
    frame.CombineRgn(ring, hole, RGN_DIFF);
    w.InvalidateRgn(&frame, FALSE);
    EXPECT_EQ(w.GetUpdateRgn(&rgn), COMPLEXREGION);
    EXPECT_TRUE(rgn.EqualRgn(frame));
    w.ValidateRgn(&ring);
    EXPECT_EQ(w.GetUpdateRgn(nullptr), NULLREGION);
    EXPECT_FALSE(w.GetUpdateRect(nullptr));
}

TEST_F(WindowPaintTest, ACellDrawnInAChildReachesTheScreenAlone) {
    Painter top;
    ASSERT_TRUE(top.CreateEx(0, "QOVA_PaintTest", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr));
    Painter left, right;
    ASSERT_TRUE(left.CreateEx(0, "QOVA_PaintTest", "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 150, 200}, &top, 1));
    ASSERT_TRUE(right.CreateEx(0, "QOVA_PaintTest", "", WS_CHILD | WS_VISIBLE, Rect{150, 0, 300, 200}, &top, 2));
    Pump();
    ASSERT_EQ(top.ScreenPixel(200, 50), kFirst);
    left.BackingImage().SetPixel(20, 20, kPoke);
    // A grid cell of the right child drawn from a timer: only it is recomposed.
    Dc* dc = right.GetDC();
    dc->FillSolidRect(Rect{10, 30, 70, 50}, kSecond);
    right.ReleaseDC(dc);
    Pump();
    EXPECT_EQ(right.ScreenPixel(10, 30), kSecond);
    EXPECT_EQ(right.ScreenPixel(69, 49), kSecond);
    EXPECT_EQ(right.ScreenPixel(70, 49), kFirst);
    EXPECT_EQ(left.ScreenPixel(20, 20), kFirst);
    // Moving a window changes the picture as a whole.
    right.SetWindowPos(nullptr, 150, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(left.ScreenPixel(20, 20), kPoke);
    EXPECT_EQ(top.ScreenPixel(160, 40), kSecond);  // the cell moved down with its window
}

// A window that asks for both scroll bars but draws none: the strips and their
// corner show the bar colour inside the client edge, not the bare image.
TEST_F(WindowPaintTest, ReservedScrollStripsOfAPlainWindowShowTheBarColour) {
    using plat::GetSysColor;
    Painter host;
    ASSERT_TRUE(host.CreateEx(0, "QOVA_PaintTest", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr));
    Painter w;
    ASSERT_TRUE(w.CreateEx(WS_EX_CLIENTEDGE, "QOVA_PaintTest", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                           Rect{10, 10, 110, 90}, &host));
    Pump();
    // 100 x 80 with a 2-pixel edge and 16-pixel bars: client 2..82 x 2..62.
    ASSERT_EQ(w.GetClientRect(), (Rect{0, 0, 80, 60}));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(w.ScreenPixel(40, 30), kFirst);  // the client
    for (Point p : {Point{82, 2}, Point{97, 61}, Point{2, 62}, Point{81, 77}, Point{82, 62}, Point{97, 77}})
        EXPECT_EQ(w.ScreenPixel(p.x, p.y), face) << p.x << "," << p.y;
    EXPECT_EQ(w.ScreenPixel(99, 40), GetSysColor(COLOR_3DHIGHLIGHT));  // the edge outside the bar
    EXPECT_EQ(w.ScreenPixel(40, 79), GetSysColor(COLOR_3DHIGHLIGHT));
    w.DestroyWindow();
    host.DestroyWindow();
}

namespace {

// A captioned window shows its small icon (or its big one scaled to 16 pixels)
// 2 pixels into the caption, centred in the caption's height.
TEST_F(WindowPaintTest, TheCaptionShowsTheWindowsIcon) {
    using plat::GetSystemMetrics;
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_PaintTest", "标题", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr));
    Pump();
    EXPECT_EQ(w.GetIcon(true), nullptr);
    EXPECT_EQ(w.GetIcon(false), nullptr);
    const int f = w.ClientOffset().x, cap = w.ClientOffset().y - f;
    ASSERT_EQ(cap, GetSystemMetrics(SM_CYCAPTION));
    const int x = f + 2, y = f + (cap - 16) / 2;
    const COLORREF before = w.ScreenPixel(x + 3, y + 3);
    // A 32-pixel big icon: red, its right half green; scaled it keeps the halves.
    plat::Icon big;
    big.image = plat::Bitmap(32, 32);
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            big.image.SetPixel(px, py, px < 16 ? RGB(250, 0, 0) : RGB(0, 250, 0));
            big.image.SetAlpha(px, py, 255);
        }
    w.SetIcon(big, true);
    Pump();
    ASSERT_NE(w.GetIcon(true), nullptr);
    EXPECT_EQ(w.GetIcon(false), nullptr);
    EXPECT_EQ(w.ScreenPixel(x + 3, y + 3), RGB(250, 0, 0));
    EXPECT_EQ(w.ScreenPixel(x + 12, y + 12), RGB(0, 250, 0));
    EXPECT_NE(w.ScreenPixel(x + 3, y + 3), before);
    // A small icon takes the place: blue, 16 pixels.
    plat::Icon small;
    small.image = plat::Bitmap(16, 16);
    for (int py = 0; py < 16; ++py)
        for (int px = 0; px < 16; ++px) {
            small.image.SetPixel(px, py, RGB(0, 0, 250));
            small.image.SetAlpha(px, py, 255);
        }
    w.SetIcon(small, false);
    Pump();
    EXPECT_EQ(w.ScreenPixel(x + 12, y + 12), RGB(0, 0, 250));
    EXPECT_EQ(w.ScreenPixel(x + 15, y + 15), RGB(0, 0, 250));
    EXPECT_NE(w.ScreenPixel(x + 16, y + 8), RGB(0, 0, 250)) << "16 pixels wide, no more";
    // Cleared, the caption is bare again.
    w.SetIcon(plat::Icon{}, false);
    w.SetIcon(plat::Icon{}, true);
    Pump();
    EXPECT_EQ(w.GetIcon(true), nullptr);
    EXPECT_EQ(w.ScreenPixel(x + 3, y + 3), before);
    w.DestroyWindow();
}

}  // namespace
