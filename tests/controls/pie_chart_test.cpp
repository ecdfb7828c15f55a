// The pie: slices, percentages, legend, layout and turning by drag.
#include "controls/pie_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

// kFill[i] and kText[i] belong to the same slice. No text colour equals a fill, because InkWidth
// finds writing by its difference from the fill.
constexpr COLORREF kFill[4] = {RGB(200, 30, 30), RGB(30, 160, 30), RGB(30, 30, 200), RGB(200, 200, 30)};
constexpr COLORREF kText[4] = {RGB(255, 255, 254), RGB(1, 2, 3), RGB(250, 250, 1), RGB(5, 0, 60)};

// The window system comes up before the control members are made.
struct LoopFirst {
    // As a base class this is constructed before the members host and pie, whatever their order; a
    // call in SetUp would come too late for them.
    LoopFirst() { plat::EventLoop::Get(); }
};

class PieChartTest : public ::testing::Test, private LoopFirst {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H19PieHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 400, 300},
                                  nullptr));
    }
    void TearDown() override {
        // The child goes before its parent, so the pie is not left attached to a destroyed host.
        pie.DestroyWindow();
        host.DestroyWindow();
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    void Make(int w, int h) { ASSERT_TRUE(pie.Create(WS_CHILD | WS_VISIBLE, plat::Rect{10, 10, 10 + w, 10 + h}, &host, 5)); }
    // Paints straight into a bitmap of the client size, so pixel positions are client coordinates
    // and no screen update is needed.
    plat::Bitmap Render() {
        const plat::Rect c = pie.GetClientRect();
        plat::Bitmap b(c.Width(), c.Height());
        plat::Dc dc(b);
        pie.PaintTo(dc);
        return b;
    }
    // Colour on the pie at an angle (degrees clockwise from 12 o'clock) and a share of the radius.
    COLORREF At(const plat::Bitmap& b, int degrees, double share) {
        // The pie is square, so half its height is the radius. A share of 0.9 samples near the
        // rim, clear of the percentages written around 0.6.
        const plat::Point p = CPieChartCtrl::AnglePoint(pie.PieRect(), degrees, share * pie.PieRect().Height() / 2.0);
        return b.GetPixel(p.x, p.y);
    }
    // Width of what is written over a slice's fill inside a box around a point.
    static int InkWidth(const plat::Bitmap& b, COLORREF fill, plat::Point centre, int half) {
        // The start values lie outside any real x, so hi stays -1 when no pixel differs and the
        // width is 0.
        int lo = 1 << 20, hi = -1;
        for (int y = centre.y - half; y <= centre.y + half; ++y)
            for (int x = centre.x - half; x <= centre.x + half; ++x)
                if (b.GetPixel(x, y) != fill) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return hi < 0 ? 0 : hi - lo + 1;
    }
    // Expected sizes are measured with this font, so it has to match the one the chart writes
    // with.
    static plat::Font Font12() {
        plat::Font f;
        f.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        return f;
    }
    static int TextWidth(const std::string& s) { return Font12().MeasureText(s).cx; }
    plat::Window host;
    CPieChartCtrl pie;
};

TEST_F(PieChartTest, FourQuartersStartAtTwelveWithTwentyFivePerCentAndFourLegendRows) {
    Make(300, 200);
    const char* labels[4] = {"沪A", "深A", "基金", "债券"};
    for (int i = 0; i < 4; ++i) pie.AddPiece(kFill[i], kText[i], 90, labels[i]);
    const plat::Bitmap b = Render();
    b.SavePng((qtest::ArtifactDir() / "pie_quarters.png").string());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Quarter i covers 90 i .. 90 (i + 1) degrees clockwise from 12 o'clock.
        EXPECT_EQ(At(b, 90 * i + 20, 0.9), kFill[i]);
        EXPECT_EQ(At(b, 90 * i + 70, 0.9), kFill[i]);
        const plat::Point lp =
            CPieChartCtrl::AnglePoint(pie.PieRect(), 90 * i + 45, 0.6 * pie.PieRect().Height() / 2.0);
        const int ink = InkWidth(b, kFill[i], lp, 20);
        // Glyphs may leave blank columns at their sides, so the ink can be up to 3 pixels narrower
        // than the measured text, but not wider.
        EXPECT_GT(ink, TextWidth("25%") - 4);
        EXPECT_LE(ink, TextWidth("25%"));
    }
    // Legend swatches stacked from the top right, one text height each.
    const int h = Font12().MeasureText("沪A").cy;
    // Swatches are sampled at their centres, h / 2 from the edges; a tiny text height would put
    // those points on a border.
    ASSERT_GT(h, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b.GetPixel(b.Width() - h / 2, k * h + h / 2), kFill[k]) << k;
    EXPECT_NE(b.GetPixel(b.Width() - h / 2, 4 * h + h / 2), kFill[3]);
}

TEST_F(PieChartTest, PercentageOnlyAboveTwentyFiveDegrees) {
    Make(300, 200);
    pie.AddPiece(kFill[0], kText[0], 25, "");
    pie.AddPiece(kFill[1], kText[1], 26, "");
    pie.AddPiece(kFill[2], kText[2], 309, "");
    const plat::Bitmap b = Render();
    const plat::Rect& r = pie.PieRect();
    const double r6 = 0.6 * r.Height() / 2.0;
    // The threshold is exclusive: 25 degrees gets no text, 26 does. The boxes are small so that
    // they stay inside the narrow slices, where a neighbour's fill would count as ink. Slice 1
    // spans 25 to 51, hence its middle at 25 + 13.
    EXPECT_EQ(InkWidth(b, kFill[0], CPieChartCtrl::AnglePoint(r, 12, r6), 3), 0);
    const int ink = InkWidth(b, kFill[1], CPieChartCtrl::AnglePoint(r, 25 + 13, r6), 5);
    EXPECT_GT(ink, 0);
    b.SavePng((qtest::ArtifactDir() / "pie_small_slices.png").string());

}

TEST_F(PieChartTest, WideControlPutsASquarePieOnTheBottomEdgeCentred) {
    Make(200, 100);
    // The square side is the height, 100; centring puts it at x = 50 to 150, and a margin of 3 on
    // each side gives 53 to 147.
    EXPECT_EQ(pie.PieRect(), (plat::Rect{53, 3, 147, 97}));
    pie.SetTitle("持仓分布");
    const int th = Font12().MeasureText("持仓分布").cy;
    // A title takes two text heights off the side while the bottom stays put. With a text height
    // of 12 the side is 76 and the pie is {65, 27, 135, 97}.
    const int s = 100 - 2 * th;
    EXPECT_EQ(pie.PieRect(), (plat::Rect{(200 - s) / 2 + 3, 100 - s + 3, (200 - s) / 2 + s - 3, 97}));
}

TEST_F(PieChartTest, DraggingLeftTurnsTheSlicesCounterClockwise) {
    Make(300, 200);
    for (int i = 0; i < 4; ++i) pie.AddPiece(kFill[i], kText[i], 90, "");
    // Injected mouse input is in screen coordinates. The point is taken by value because
    // ClientToScreen changes it in place.
    auto screen = [&](plat::Point c) {
        pie.ClientToScreen(c);
        return c;
    };
    plat::input::MouseDown(VK_LBUTTON, screen({150, 100}));
    plat::input::MouseMove(screen({120, 100}));
    plat::input::MouseMove(screen({105, 100}));
    plat::input::MouseUp(VK_LBUTTON, screen({105, 100}));
    // Lets the loop handle the queued input without moving the clock; the rotation is read only
    // afterwards.
    plat::EventLoop::Get().AdvanceTime(0);
    // One pixel of horizontal travel is one degree: 105 - 150 = -45, spread over two moves to show
    // that the steps add up.
    EXPECT_EQ(pie.Rotation(), -45);
    const plat::Bitmap b = Render();
    // Slice 0 now spans -45 .. 45 degrees.
    EXPECT_EQ(At(b, -30, 0.9), kFill[0]);
    EXPECT_EQ(At(b, 30, 0.9), kFill[0]);
    EXPECT_EQ(At(b, 60, 0.9), kFill[1]);
}

TEST_F(PieChartTest, AWholeCircleSliceStaysWholeAfterTurning) {
    Make(200, 200);
    pie.AddPiece(kFill[2], kText[2], 360, "全部");
    // A slice of 360 degrees starts and ends at the same point, which an arc routine can take for
    // an empty slice. The same pie is kept through all passes, so the drag of 17 starts from the
    // angle left by the drag of 1.
    for (int turn : {0, 1, 17}) {
        if (turn) {
            plat::Point a{100, 100}, c{100 + turn, 100};
            pie.ClientToScreen(a);
            pie.ClientToScreen(c);
            plat::input::MouseDown(VK_LBUTTON, a);
            plat::input::MouseMove(c);
            plat::input::MouseUp(VK_LBUTTON, c);
            plat::EventLoop::Get().AdvanceTime(0);
        }
        const plat::Bitmap b = Render();
        b.SavePng((qtest::ArtifactDir() / ("pie_whole_" + std::to_string(turn) + ".png")).string());
        for (int deg = 10; deg < 360; deg += 45) EXPECT_EQ(At(b, deg, 0.8), kFill[2]) << "turn " << turn << " at " << deg;
    }
}

TEST_F(PieChartTest, TheRegisteredClassCreatesAPieByName) {
    CPieChartCtrl::RegisterClass();
    plat::Window* w = plat::CreateWindowByClass(0, "PIE_CHART_CTRL", "", WS_CHILD | WS_VISIBLE,
                                                plat::Rect{0, 0, 120, 90}, &host, 9);
    ASSERT_NE(w, nullptr);
    // The cast shows that the class name produced a real pie control and not a plain window.
    auto* byName = dynamic_cast<CPieChartCtrl*>(w);
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->AddPiece(kFill[0], kText[0], 180, "a"));
    EXPECT_EQ(byName->PieceCount(), 1);
    w->DestroyWindow();  // the window owns its object
}

}  // namespace
