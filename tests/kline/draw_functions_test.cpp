// Formulas that draw with drawing functions, painted by the pane painter on a
// 400 x 200 pane of twenty bars: stick lines, icons, texts and numbers at prices
// and at places of the pane, bands, pictures, backgrounds and boxes, and what
// numbers a formula cannot use.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "core/user_options.h"
#include "function_paint_fixture.h"
#include "res/chart_icons.h"

namespace kpaint {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class DrawFunctions : public FunctionPaintTest {
protected:
    // What the pane shows when the line draws nothing (the grids of the pane).
    std::vector<COLORREF> Baseline() {
        const std::vector<float> saved(inst->lines[0], inst->lines[0] + 6 * N() + 1);
        for (int b = 0; b < N(); ++b) inst->lines[0][b] = 0;  // no bar meets the condition
        Paint();
        std::copy(saved.begin(), saved.end(), inst->lines[0]);
        return Pixels();
    }
};

// ---- Stick lines ---------------------------------------------------------------------

TEST_F(DrawFunctions, StickLineHalfWidthsFollowWAndTheLineWidth) {
    FunctionChart(TwentyBars());
    // Own colour red and width 2; sticks from 12 to 18 at every third bar (far
    // enough apart for 10-pixel half widths), the range 10..20 set by bar 19.
    Info()->lines[0].colour = 0x0000FF;
    Info()->lines[0].width = 2;
    struct Case {
        float w;
        double body;
        int half;  // expected pixels on each side of the centre
    } cases[] = {
        {0.0f, 10.0, 0},    // a one-pixel bar
        {-1.0f, 10.0, 10},  // trunc(2 x 10 x 0.5)
        {1.0f, 10.0, 2},    // 1 + trunc(0.16 x 1 x 10)
        {2.0f, 16.0, 6},    // 1 + trunc(0.16 x 2 x 16) = 1 + 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        std::vector<float> cond(20, 0), p1(20, 12), p2(20, 18);
        for (int b = 0; b < 20; b += 3) cond[b] = 1;
        p1[19] = 10, p2[19] = 20;
        Function(0, 2, {cond, p1, p2});
        Element(0, 4 * N() - 1, c.w);
        Element(0, 5 * N() - 1, 0.0f);  // filled
        Layout();
        unit->bodyWidth = c.body;
        NewImage();
        unit->PaintPane(dc.get(), 1);
        Save("fn_sticks_w" + std::to_string(static_cast<int>(c.w)) + ".png");
        const int x = X(9), y = (Y(1, 12) + Y(1, 18)) / 2;
        EXPECT_EQ(Shown(x, y), 0x0000FFu);
        EXPECT_EQ(Shown(x - c.half, y), 0x0000FFu);
        EXPECT_EQ(Shown(x + c.half, y), 0x0000FFu);
        EXPECT_EQ(Shown(x - c.half - 1, y), bg);
        EXPECT_EQ(Shown(x + c.half + 1, y), bg);
        // A bar whose condition fails has no stick.
        EXPECT_EQ(Shown(X(10), y), bg);
    }
}

TEST_F(DrawFunctions, StickLineFramesAreSolidOrDotted) {
    FunctionChart(TwentyBars());
    Info()->lines[0].colour = 0x0000FF;
    Info()->lines[0].width = 1;
    std::vector<float> cond(20, 0), p1(20, 12), p2(20, 18);
    cond[9] = 1;
    p1[19] = 10, p2[19] = 20;
    for (const float e : {1.0f, -1.0f}) {
        SCOPED_TRACE(e);
        Function(0, 2, {cond, p1, p2});
        Element(0, 4 * N() - 1, 2.0f);
        Element(0, 5 * N() - 1, e);
        Layout();
        unit->bodyWidth = 16;  // h = 6
        NewImage();
        unit->PaintPane(dc.get(), 1);
        Save(e > 0 ? "fn_sticks_frame.png" : "fn_sticks_dotted.png");
        const int x = X(9), top = Y(1, 18), bottom = Y(1, 12);
        // Open inside: the background brush.
        EXPECT_EQ(Shown(x, (top + bottom) / 2), bg);
        int ink = 0, gaps = 0;
        for (int y = top + 1; y < bottom; ++y) (Shown(x - 6, y) == 0x0000FFu ? ink : gaps)++;
        if (e > 0) {
            EXPECT_EQ(gaps, 0);  // a solid frame
        } else {
            EXPECT_GT(ink, 0);  // every second pixel
            EXPECT_NEAR(ink, gaps, 2);
        }
    }
}

// ---- Icons --------------------------------------------------------------------------

TEST_F(DrawFunctions, IconNumbersCountFromTheLastVisibleBarAndClampAtTheEdges) {
    FunctionChart(TwentyBars());
    // Marked bars 0 (at the top price, so clamped to (0, 0)) and 10; bar 19
    // sets the bottom of the range and carries the icon number.
    const std::vector<float> cond = Series({{0, 1}, {10, 1}}, 0);
    const std::vector<float> price = Series({{0, 20}, {10, 15}, {19, 10}}, Missing());
    plat::Bitmap ref(16, 16);
    ref.Fill(bg);
    {
        plat::Dc rdc(ref);
        rdc.DrawIconEx(0, 0, *ChartIcon(821), 16, 16);
    }
    auto iconAt = [&](int px, int py) {
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                if (Shown(px + dx, py + dy) != ref.GetPixel(dx, dy)) return false;
        return true;
    };
    // 43 is 821 again; numbers 42, -1 and ones beyond an int name no icon.
    Function(0, 3, {cond, price, Series({{19, 43}}, 5)});
    Paint();
    Save("fn_icons_43.png");
    ASSERT_LT(X(0) - 7, 0);
    ASSERT_LT(Y(1, 20) - 9, 0);
    EXPECT_TRUE(iconAt(0, 0));
    EXPECT_TRUE(iconAt(X(10) - 7, Y(1, 15) - 9));
    for (const float k : {42.0f, -1.0f, 1e30f, kNaN}) {
        SCOPED_TRACE(k);
        Function(0, 3, {cond, price, Series({{19, k}}, 1)});
        const std::vector<COLORREF> none = Baseline();
        Paint();
        EXPECT_EQ(Pixels(), none);
    }
}

// ---- Texts and numbers -----------------------------------------------------------------

TEST_F(DrawFunctions, TextsAtPricesAreDrawnLiterallyInTheLevelColour) {
    const std::string full(250, 'x');
    WriteTexts({"10%涨", "b", "c", full + "Z"});
    FunctionChart(TwentyBars());
    const std::vector<float> cond = Series({{8, 1}}, 0);
    const std::vector<float> price = Series({{8, 15}, {0, 10}, {19, 20}}, Missing());
    // No colour of its own: the level colour.
    Function(0, 4, {cond, price, Series({{8, 0}}, 0)});
    const std::vector<COLORREF> base = Baseline();
    Paint();
    Save("fn_text_percent.png");
    const std::vector<COLORREF> shown = Pixels();
    // The same text drawn alone on the undrawn pane.
    for (int b = 0; b < N(); ++b) inst->lines[0][b] = 0;
    NewImage();
    unit->PaintPane(dc.get(), 1);
    {
        plat::Font* old = g_DrawHelper.SelectFont(dc.get(), 1);
        dc->SetBkMode(TRANSPARENT);
        g_DrawHelper.TextOutStr(dc.get(), X(8) + 1, Y(1, 15) - 8, SchemeColor(5), "10%涨");
        g_DrawHelper.RestoreFont(dc.get(), old);
    }
    EXPECT_EQ(shown, Pixels());
    EXPECT_NE(shown, base);
    // Record 9 lies beyond the four records; and numbers no int can hold.
    for (const float k : {9.0f, -1.0f, 1e30f, kNaN}) {
        SCOPED_TRACE(k);
        Function(0, 4, {cond, price, Series({{8, k}}, 0)});
        Paint();
        EXPECT_EQ(Pixels(), base);
    }
}

TEST_F(DrawFunctions, PlacedTextsKeepAboveTheBottomAndRightAlignToX) {
    const std::string full(250, 'x');
    WriteTexts({"AB", "b", "c", full + "Z"});
    FunctionChart(TwentyBars());
    struct Case {
        const char* name;
        float s1, s2, s3, record;
        int x, y;  // where the text is drawn (x: its start, or its end when right-aligned)
        bool right;
        std::string text;
    } cases[] = {
        // X = trunc(400 x 0.25 + 1) = 101, Y = trunc(200 x 0.5) = 100.
        {"start", 0.25f, 0.5f, 0, 0, 101, 100, false, "AB"},
        // Y = 200 + 15 > 200: raised to 185.
        {"bottom", 0.25f, 1.0f, 0, 0, 101, 185, false, "AB"},
        // X = trunc(400 x 0.875 + 1) = 351, Y = 50.
        {"right", 0.875f, 0.25f, 1, 0, 351, 50, true, "AB"},
        // 250 bytes and no NUL: the 251st byte is not part of the text.
        {"full", 0.875f, 0.25f, 1, 3, 351, 50, true, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Function(0, 7,
                 {Series({{5, 1}}, 0), Series({{5, c.s1}}, 0), Series({{5, c.s2}}, 0), Series({{5, c.s3}}, 0),
                  Series({{5, c.record}}, 0)});
        Paint();
        Save(std::string("fn_placed_") + c.name + ".png");
        const std::vector<COLORREF> shown = Pixels();
        for (int b = 0; b < N(); ++b) inst->lines[0][b] = 0;
        NewImage();
        unit->PaintPane(dc.get(), 1);
        plat::Font* old = g_DrawHelper.SelectFont(dc.get(), 1);
        dc->SetBkMode(TRANSPARENT);
        if (c.right)
            g_DrawHelper.TextOutRightStr(dc.get(), 1, c.y, SchemeColor(5), c.x, c.text);
        else
            g_DrawHelper.TextOutStr(dc.get(), c.x + 1, c.y, SchemeColor(5), c.text);
        g_DrawHelper.RestoreFont(dc.get(), old);
        // Column 0 of the target lies left of the pane image.
        const std::vector<COLORREF> ref = Pixels();
        for (int y = 0; y < kPaneH; ++y)
            for (int x = 1; x < kPaneW; ++x)
                if (shown[static_cast<std::size_t>(y * kPaneW + x)] != ref[static_cast<std::size_t>(y * kPaneW + x)]) {
                    ADD_FAILURE() << "differs at " << x << "," << y;
                    return;
                }
    }
}

TEST_F(DrawFunctions, NumbersAtPricesAndPlacedNumbersUseThreeDecimals) {
    FunctionChart(TwentyBars(), 2);
    // Output 0: 1.5 at bar 6, price 15; output 1: 2.25 at 10 % across, 40 % down.
    Function(0, 6, {Series({{6, 1}}, 0), Series({{6, 15}, {0, 10}, {19, 20}}, Missing()), Series({{6, 1.5f}}, 0)});
    Function(1, 8,
             {Series({{6, 1}}, 0), Series({{6, 0.1f}}, 0), Series({{6, 0.4f}}, 0), Series({{6, 0}}, 0),
              Series({{6, 2.25f}}, 0)});
    Paint();
    Save("fn_numbers.png");
    const std::vector<COLORREF> shown = Pixels();
    for (int j = 0; j < 2; ++j)
        for (int b = 0; b < N(); ++b) inst->lines[j][b] = 0;
    NewImage();
    unit->PaintPane(dc.get(), 1);
    plat::Font* old = g_DrawHelper.SelectFont(dc.get(), 1);
    dc->SetBkMode(TRANSPARENT);
    g_DrawHelper.TextOutStr(dc.get(), X(6) + 2 + 1, Y(1, 15), SchemeColor(5), "1.500");
    g_DrawHelper.TextOutStr(dc.get(), 41 + 1, 80, SchemeColor(5), "2.250");
    g_DrawHelper.RestoreFont(dc.get(), old);
    EXPECT_EQ(shown, Pixels());
}

// ---- Band -------------------------------------------------------------------------------

TEST_F(DrawFunctions, ABandIsColourAWhereCurveALiesAbove) {
    FunctionChart(TwentyBars());
    constexpr COLORREF kA = 0x0000FF, kB = 0x00FF00;
    struct Case {
        const char* name;
        float a9, a10, b9, b10;
    } cases[] = {
        {"cross", 20, 10, 10, 20},
        {"above", 20, 19, 10, 11},
        {"below", 10, 11, 20, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Function(0, 5, {Series({{9, c.a9}, {10, c.a10}}, Missing()), {}, Series({{9, c.b9}, {10, c.b10}}, Missing())});
        Element(0, 2 * N() - 1, static_cast<float>(kA));
        Element(0, 4 * N() - 1, static_cast<float>(kB));
        Paint();
        Save(std::string("fn_band_") + c.name + ".png");
        const int x0 = X(9), x1 = X(10);
        const int ya = Y(1, (c.a9 + c.a10) / 2), yb = Y(1, (c.b9 + c.b10) / 2);
        if (std::string(c.name) == "cross") {
            // Curve A falls through curve B half way: A above on the left, below on the right.
            const int mid = (Y(1, 20) + Y(1, 10)) / 2;
            EXPECT_EQ(Shown(x0 + (x1 - x0) / 6, mid), kA);
            EXPECT_EQ(Shown(x1 - (x1 - x0) / 6, mid), kB);
        } else {
            EXPECT_EQ(Shown((x0 + x1) / 2, (ya + yb) / 2), c.a9 > c.b9 ? kA : kB);
        }
        // Nothing beyond the two bars.
        EXPECT_EQ(Shown(x1 + 3, (ya + yb) / 2), bg);
    }
}

// ---- Pictures ------------------------------------------------------------------------------

TEST_F(DrawFunctions, PicturesComeOnlyFromTheSignalsFolder) {
    WriteTexts({"", "sig1", "../sig1"});
    WritePicture("signals/sig1.bmp", 0x00FFFF);
    WritePicture("sig1.bmp", 0xFF00FF);
    FunctionChart(TwentyBars());
    const std::vector<float> cond = Series({{5, 1}}, 0);
    const std::vector<float> price = Series({{5, 15}, {0, 10}, {19, 20}}, Missing());
    Function(0, 9, {cond, price, Series({{5, 1}}, 0)});
    const std::vector<COLORREF> base = Baseline();
    Paint();
    Save("fn_picture.png");
    const int x = X(5), y = Y(1, 15);
    EXPECT_EQ(Shown(x, y), 0x00FFFFu);
    EXPECT_EQ(Shown(x + 3, y + 3), 0x00FFFFu);
    EXPECT_NE(Shown(x + 4, y + 1), 0x00FFFFu);
    EXPECT_NE(Shown(x - 1, y + 1), 0x00FFFFu);
    // A name that leaves the folder, and numbers beyond the file or any int.
    for (const float k : {2.0f, 7.0f, 1e30f, kNaN}) {
        SCOPED_TRACE(k);
        Function(0, 9, {cond, price, Series({{5, k}}, 0)});
        Paint();
        EXPECT_EQ(Pixels(), base);
    }
}

// ---- Background -----------------------------------------------------------------------------

TEST_F(DrawFunctions, ABackgroundFillsThePaneWhenItsConditionHoldsAtAVisibleBar) {
    FunctionChart(TwentyBars());
    auto background = [&](const std::vector<float>& cond, float c1, float c2, float c3) {
        // The colours are the values at the chart's first bar.
        Function(0, 10,
                 {cond, Series({{0, c1}}, 0), Series({{0, c2}}, 0), Series({{0, c3}}, 0), {}, Series({{0, 0}}, 0)});
    };
    background(Series({{7, 1}}, 0), 0x00FF00, 0x00FF00, 0);
    Paint();
    Save("fn_background_green.png");
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{398, 199}, std::pair{200, 100}, std::pair{5, 190}})
        EXPECT_EQ(Shown(x, y), 0x00FF00u) << x << "," << y;
    // Holding nowhere, or with a colour no int holds: nothing.
    background(std::vector<float>(20, 0), 0x00FF00, 0x00FF00, 0);
    const std::vector<COLORREF> base = Baseline();
    Paint();
    EXPECT_EQ(Pixels(), base);
    background(Series({{7, 1}}, 0), 1e30f, 1e30f, 0);
    Paint();
    EXPECT_EQ(Pixels(), base);
    // Two colours with c3 set: a horizontal gradient, red on the left to blue on the right.
    background(Series({{7, 1}}, 0), 0x0000FF, 0xFF0000, 1);
    Paint();
    Save("fn_background_gradient.png");
    EXPECT_NE(Shown(0, 100), Shown(397, 100));
    EXPECT_EQ(Shown(0, 10), Shown(0, 190));
    EXPECT_GT(GetRValue(Shown(0, 100)), GetRValue(Shown(397, 100)));
    EXPECT_LT(GetBValue(Shown(0, 100)), GetBValue(Shown(397, 100)));
}

TEST_F(DrawFunctions, ABackgroundPictureIsStretchedOrCopiedUnscaled) {
    WriteTexts({"", "sig1"});
    WritePicture("signals/sig1.bmp", 0x00FFFF);
    FunctionChart(TwentyBars());
    for (const float stretch : {1.0f, 0.0f}) {
        SCOPED_TRACE(stretch);
        Function(0, 10,
                 {Series({{7, 1}}, 0), Series({{0, 0}}, 0), Series({{0, 0}}, 0), Series({{0, 0}}, 0),
                  Series({{7, 1}}, 0), Series({{0, stretch}}, 0)});
        Paint();
        EXPECT_EQ(Shown(0, 0), 0x00FFFFu);
        EXPECT_EQ(Shown(3, 3), 0x00FFFFu);
        EXPECT_EQ(Shown(200, 100) == 0x00FFFFu, stretch != 0);
    }
}

// ---- Box ------------------------------------------------------------------------------------

TEST_F(DrawFunctions, APlacedBoxIsFramedInTheTextColourAndFilledWhenAsked) {
    FunctionChart(TwentyBars());
    const COLORREF text = SchemeColor(9);
    auto box = [&](float p0, float p1, float p2, float p3, float p4) {
        Function(0, 11,
                 {Series({{0, p0}}, 0), Series({{0, p1}}, 0), Series({{0, p2}}, 0), Series({{0, p3}}, 0),
                  Series({{0, p4}}, 0)});
    };
    // Thousandths of 400 x 200: (40, 20) to (200, 100).
    box(100, 100, 500, 500, 0);
    Paint();
    Save("fn_box_frame.png");
    EXPECT_EQ(Shown(40, 60), text);
    EXPECT_EQ(Shown(120, 20), text);
    EXPECT_EQ(Shown(39, 60), bg);
    EXPECT_EQ(Shown(120, 60), bg);
    box(100, 100, 500, 500, 0x0000FF);
    Paint();
    Save("fn_box_filled.png");
    EXPECT_EQ(Shown(120, 60), 0x0000FFu);
    EXPECT_EQ(Shown(41, 21), 0x0000FFu);
    EXPECT_EQ(Shown(40, 60), text);
    // The full width.
    box(0, 100, 1000, 500, 0);
    Paint();
    Save("fn_box_wide.png");
    for (const int x : {0, 200, 398}) EXPECT_EQ(Shown(x, 20), text) << x;
    // Corners no int holds draw nothing.
    box(kNaN, 100, 1e30f, 500, 0x0000FF);
    Paint();
    for (const int x : {0, 120, 398}) EXPECT_NE(Shown(x, 60), 0x0000FFu);
}

// ---- Own candles ------------------------------------------------------------------------------

TEST_F(DrawFunctions, OwnCandlesTakeTheLineWidthTimesTheBodyWidth) {
    FunctionChart(TwentyBars());
    Info()->lines[0].colour = 0x0000FF;
    Info()->lines[0].width = 1;
    // Bar 4 rises (open 12, close 18), bar 10 falls (open 18, close 12), bar 16 is level at 15.
    Function(0, 1,
             {Series({{4, 20}, {10, 19}, {16, 17}}, Missing()), Series({{4, 12}, {10, 18}, {16, 15}}, Missing()),
              Series({{4, 10}, {10, 11}, {16, 13}}, Missing()), Series({{4, 18}, {10, 12}, {16, 15}}, Missing())});
    Layout();
    unit->bodyWidth = 10;  // h = trunc(1 x 10 x 0.5) = 5
    NewImage();
    unit->PaintPane(dc.get(), 1);
    Save("fn_candles.png");
    const int mid = Y(1, 15);
    // g_RealUPK 0: a rising body is open (the background brush) inside a frame of the rising pen.
    EXPECT_EQ(Shown(X(4) - 5, mid), SchemeColor(3));
    EXPECT_EQ(Shown(X(4) - 2, mid), bg);
    EXPECT_EQ(Shown(X(4) - 6, mid), bg);
    // A falling body is filled in the falling-bar colour.
    EXPECT_EQ(Shown(X(10) - 5, mid), SchemeColor(4));
    EXPECT_EQ(Shown(X(10) - 2, mid), SchemeColor(4));
    EXPECT_EQ(Shown(X(10) - 6, mid), bg);
    // A level bar: the close line across and the high-low line, in the level colour.
    EXPECT_EQ(Shown(X(16) - 5, mid), SchemeColor(5));
    EXPECT_EQ(Shown(X(16), Y(1, 16.5)), SchemeColor(5));
    // With solid rising bodies the rising body is filled in the rising colour.
    g_RealUPK = 1;
    NewImage();
    unit->PaintPane(dc.get(), 1);
    EXPECT_EQ(Shown(X(4) - 2, mid), SchemeColor(3));
    EXPECT_EQ(Shown(X(4) - 6, mid), bg);
}

}  // namespace
}  // namespace kpaint
