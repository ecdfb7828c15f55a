// What the straight tools and the measuring line paint, read back pixel by pixel
// from 200 x 150 offscreen panes; a gallery of every tool is left as an artefact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/status_window.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/line_tools.h"
#include "kline/line_paint_fixture.h"
#include "platform/dc.h"

namespace {

using linetest::kPane;
using linetest::kRed;
using linetest::LinePaintTest;
using linetest::Rec;

// ---- Lines that run to the edges ------------------------------------------------------

TEST_F(LinePaintTest, VerticalLineRunsFromTopToBottom) {
    DrawLineRecord rec = Rec(4107);
    Draw(rec, {50, 60, 50, 90}, 2);
    for (int y = 0; y < 150; ++y) ASSERT_EQ(bmp_.GetPixel(50, y), kRed) << y;
    EXPECT_EQ(InkCount(), 150);
}

TEST_F(LinePaintTest, VerticalRayGoesDownOrUpByItsSecondAnchor) {
    DrawLineRecord rec = Rec(4130);
    Draw(rec, {50, 60, 50, 90}, 2);  // y2 >= y1: down to the bottom
    for (int y = 60; y < 150; ++y) ASSERT_EQ(bmp_.GetPixel(50, y), kRed) << y;
    EXPECT_EQ(InkCount(), 90);

    bmp_.Fill(bg_);
    Draw(rec, {50, 90, 50, 60}, 2);  // up to the top
    for (int y = 1; y <= 90; ++y) ASSERT_EQ(bmp_.GetPixel(50, y), kRed) << y;
    AllInk([](int x, int y) { return x == 50 && y <= 90; });

    bmp_.Fill(bg_);
    Draw(rec, {50, 90, 50, 90}, 2);  // one point: as y2 >= y1
    EXPECT_TRUE(Ink(50, 149));
    EXPECT_FALSE(Ink(50, 89));
}

TEST_F(LinePaintTest, ArrowHeadIsEightPixelsAndAbsentForOnePoint) {
    DrawLineRecord arrow = Rec(4129);
    Draw(arrow, {100, 75, 100, 75}, 2);
    EXPECT_EQ(InkCount(), 0);

    // Head from (100,75) back toward p1 = (40,75): strokes to (93,71) and (93,79).
    Draw(arrow, {40, 75, 100, 75}, 2);
    bool upper = false, lower = false;
    AllInk([&](int x, int y) {
        if (y == 75) return x >= 40 && x <= 100;
        upper |= y <= 72 && x <= 95;
        lower |= y >= 78 && x <= 95;
        return x >= 93 && x <= 100 && y >= 71 && y <= 79;
    });
    EXPECT_TRUE(upper);
    EXPECT_TRUE(lower);

    // The same segment without a head stays on its row.
    bmp_.Fill(bg_);
    DrawLineRecord seg = Rec(4106);
    Draw(seg, {40, 75, 100, 75}, 2);
    AllInk([](int, int y) { return y == 75; });
    EXPECT_EQ(InkCount(), 60);
}

TEST_F(LinePaintTest, ChannelsPlacingTheirThirdAnchorDrawOnlyTheMainLine) {
    const std::vector<int> pts = {40, 60, 120, 60, 60, 90};
    for (int tool : {4124, 4125}) {
        SCOPED_TRACE(tool);
        bmp_.Fill(bg_);
        DrawLineRecord rec = Rec(tool);
        Draw(rec, pts, 2);
        AllInk([](int, int y) { return y == 60; });
        EXPECT_EQ(InkCount(), 200);

        bmp_.Fill(bg_);
        Draw(rec, pts, 3);
        EXPECT_TRUE(Ink(150, 60));
        EXPECT_TRUE(Ink(150, 90));               // A through p3
        EXPECT_EQ(Ink(150, 30), tool == 4124);  // B, the mirror, only for the channel
    }
}

TEST_F(LinePaintTest, GannFanLevelHasNoVerticalAndNoLabels) {
    DrawLineRecord rec = Rec(4117);
    Draw(rec, {40, 80, 120, 80}, 2);
    AllInk([](int x, int y) { return y == 80 && x >= 40; });
    EXPECT_TRUE(Ink(199, 80));
    // Narrower than 8 pixels too (its 1:8 point falls on p1).
    bmp_.Fill(bg_);
    Draw(rec, {40, 80, 46, 80}, 2);
    AllInk([](int x, int y) { return y == 80 && x >= 40; });

    // Falling to the right (d > 0): a vertical down from p1, and labels raised
    // by their height + 2 above each ray's point; 1:1 stands at (160, 120).
    bmp_.Fill(bg_);
    Draw(rec, {40, 20, 160, 120}, 2);
    EXPECT_TRUE(Ink(40, 100));
    EXPECT_TRUE(Ink(180, 20));
    const plat::Size box = Extent("00O");
    const int ly = 120 - box.cy - 2;
    ExpectSameBox(TextAlone("1:1", 160, ly, kRed), 160, ly, 160 + box.cx, ly + box.cy);
    SaveArtifact("line_gann_fan.png");

    // Drawn backwards it is nothing at all.
    bmp_.Fill(bg_);
    Draw(rec, {160, 20, 40, 120}, 2);
    DrawLineRecord fan = Rec(4116);
    Draw(fan, {160, 20, 40, 120}, 2);
    Draw(fan, {100, 20, 100, 120}, 2);
    EXPECT_EQ(InkCount(), 0);
}

TEST_F(LinePaintTest, SpeedFanDrawsOneSolidAndTwoDottedRays) {
    DrawLineRecord rec = Rec(4116, kRed, 1);
    rec.penStyle = PS_DASH;  // not used by the fan
    Draw(rec, {0, 140, 180, 50}, 2);
    // Rays through (180,50), (180,80) and (180,110): the first has every pixel.
    int first = 0, second = 0;
    for (int x = 0; x < 180; ++x) {
        first += Ink(x, 140 - x / 2) || Ink(x, 140 - (x + 1) / 2);
        second += Ink(x, 140 - x / 3) || Ink(x, 140 - (x + 1) / 3) || Ink(x, 140 - (x + 2) / 3);
    }
    EXPECT_GE(first, 179);
    EXPECT_GT(second, 60);
    EXPECT_LT(second, 130);  // dotted: about half
}

TEST_F(LinePaintTest, PriceLineWritesItsPriceOnlyWhereItFits) {
    const plat::Size two = Extent("12.35");
    DrawLineRecord rec = Rec(4138);
    rec.value1 = 12.3456f;
    Draw(rec, {60, 60}, 1);
    for (int x = 60; x < 200; ++x) ASSERT_TRUE(Ink(x, 60)) << x;
    EXPECT_FALSE(Ink(59, 60));
    ExpectSameBox(TextAlone("12.35", 60, 60 - two.cy - 2, kRed), 60, 60 - two.cy - 2, 60 + two.cx, 58);

    bmp_.Fill(bg_);
    rec.priceDecimals = 3;
    const plat::Size three = Extent("12.346");
    Draw(rec, {60, 60}, 1);
    ExpectSameBox(TextAlone("12.346", 60, 60 - three.cy - 2, kRed), 60, 60 - three.cy - 2, 60 + three.cx, 58);

    // Within one text height of the top, or too far right: the line alone.
    for (const std::vector<int>& p : {std::vector<int>{60, two.cy}, std::vector<int>{190, 60}}) {
        bmp_.Fill(bg_);
        rec.priceDecimals = 2;
        Draw(rec, p, 1);
        AllInk([&](int, int y) { return y == p[1]; });
    }
    // No text in XOR mode.
    bmp_.Fill(bg_);
    Draw(rec, {60, 60}, 1, true);
    AllInk([](int, int y) { return y == 60; });
}

TEST_F(LinePaintTest, HandlesAreDrawnOnlyAwayFromTheEdges) {
    const COLORREF handle = SchemeColor(5);  // brush 3: the level colour
    DrawLineRecord rec = Rec(4106);
    Draw(rec, {2, 75, 100, 75}, 2, false, true);
    EXPECT_EQ(bmp_.GetPixel(97, 72), handle);
    EXPECT_EQ(bmp_.GetPixel(103, 77), handle);
    EXPECT_NE(bmp_.GetPixel(104, 75), handle);
    EXPECT_NE(bmp_.GetPixel(100, 78), handle);
    for (int y = 70; y < 80; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_NE(bmp_.GetPixel(x, y), handle) << x << "," << y;

    bmp_.Fill(bg_);
    Draw(rec, {3, 75, 100, 147}, 2, false, true);
    EXPECT_EQ(bmp_.GetPixel(0, 72), handle);
    EXPECT_EQ(bmp_.GetPixel(6, 77), handle);
    EXPECT_EQ(bmp_.GetPixel(100, 146), handle);
    // Not selected: no handles.
    bmp_.Fill(bg_);
    Draw(rec, {3, 75, 100, 147}, 2);
    EXPECT_NE(bmp_.GetPixel(0, 72), handle);
}

TEST_F(LinePaintTest, StyleDefaultsAndXorWidth) {
    DrawLineRecord rec = Rec(4134, kRed, 3);
    Draw(rec, {60, 80}, 1);
    EXPECT_EQ(bmp_.GetPixel(100, 79), kRed);  // three pixels wide
    EXPECT_EQ(bmp_.GetPixel(100, 81), kRed);

    bmp_.Fill(bg_);
    Draw(rec, {60, 80}, 1, true);  // XOR: width 1, the plain colour on the background
    EXPECT_EQ(bmp_.GetPixel(100, 80), kRed);
    EXPECT_FALSE(Ink(100, 79));
    EXPECT_FALSE(Ink(100, 81));

    bmp_.Fill(bg_);
    rec.customStyle = 0;  // the tool default: colour word 11, solid, width 1
    Draw(rec, {60, 80}, 1);
    EXPECT_EQ(bmp_.GetPixel(100, 80), SchemeColor(11));
    EXPECT_FALSE(Ink(100, 79));
    EXPECT_EQ(InkCount(), 200);
}

TEST_F(LinePaintTest, AlertLineShowsItsImageAtTheFirstAnchor) {
    EnsureStatusImages();
    plat::Bitmap want(200, 150);
    want.Fill(bg_);
    {
        plat::Dc d(want);
        g_DrawHelper.DrawClippedLine(&d, 0, 60, 200, 60, 0, 0, 200, 150, kRed, R2_COPYPEN, PS_SOLID, 1);
        g_hToolImages.Draw(d, 8, plat::Point{60, 60}, plat::ILD_TRANSPARENT);
    }
    DrawLineRecord rec = Rec(4139);
    Draw(rec, {60, 60, 150, 60}, 2);
    EXPECT_TRUE(bmp_.SamePixels(want));
    EXPECT_GT(InkCount(), 200);  // the image adds to the line

    bmp_.Fill(bg_);
    Draw(rec, {60, 60, 150, 60}, 2, true);  // no image in XOR mode
    EXPECT_EQ(InkCount(), 200);
}

TEST_F(LinePaintTest, TheClipIsOffsetAndNothingIsDrawnWithoutBars) {
    DrawLineRecord rec = Rec(4134);
    Draw(rec, {120, 80}, 1, false, false, {}, plat::Rect{0, 0, 100, 150}, 100);
    AllInk([](int x, int y) { return y == 80 && x >= 100; });
    EXPECT_EQ(InkCount(), 100);

    bmp_.Fill(bg_);
    const int pts[] = {40, 60, 120, 60};
    g_DrawLineStore.DrawLine(dc_.get(), 0, 0, &rec, pts, 2, kPane, 0, 0, FALSE, FALSE);
    for (int tool : {4105, 4126, 4140}) {
        rec.toolId = tool;
        g_DrawLineStore.DrawLine(dc_.get(), 0, 10, &rec, pts, 2, kPane, 0, 0, FALSE, FALSE);
    }
    rec.toolId = 4106;
    g_DrawLineStore.DrawLine(dc_.get(), 0, 10, &rec, pts, 1, kPane, 0, 0, FALSE, FALSE);
    EXPECT_EQ(InkCount(), 0);
}

// ---- XOR drawing erases itself ---------------------------------------------------------------

TEST_F(LinePaintTest, EveryToolDrawnTwiceInXorLeavesTheImage) {
    // A background that is not one colour, so that XOR against it matters.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            bmp_.SetPixel(x, y, RGB((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
    const plat::Bitmap before = bmp_.Copy(plat::Rect{0, 0, 200, 150});
    const float values[3] = {10.0f, 12.0f, 11.0f};
    std::vector<int> barX(20);
    for (int i = 0; i < 20; ++i) barX[static_cast<std::size_t>(i)] = 10 * i;
    const LineExtras extra{values, barX.data(), 20};
    for (int tool = 4106; tool <= 4139; ++tool) {
        // The measuring line wipes its label area, and the marks and texts are
        // never drawn as rubber bands.
        if (tool == 4126 || tool == 4137 || tool == 4118 || tool == 4122 || tool == 4123 || tool == 4133) continue;
        SCOPED_TRACE(tool);
        std::vector<int> pts = {40, 110, 140, 40, 70, 130};
        if (tool == 4114) pts = {20, 110, 70, 110, 2, 0, 7, 0};           // bars 2 and 7
        if (tool == 4115 || tool == 4121) pts = {20, 110, 70, 110, 2, 0};  // from bar 2
        if (tool >= 4111 && tool <= 4113)  // the regression line and its channel
            pts = {40, 110, 140, 40, 40, 100, 140, 50, 40, 80, 140, 30, 40, 120, 140, 70};
        if (tool == 4127) pts = {40, 110, 140, 40, 140, 40, 140, 140};  // anchor 2 and value 0 below it
        DrawLineRecord rec = Rec(tool, RGB(200, 220, 40), 4);
        rec.value1 = 12.5f;
        Draw(rec, pts, 3, true, false, extra);
        EXPECT_FALSE(bmp_.SamePixels(before)) << "nothing was drawn";
        Draw(rec, pts, 3, true, false, extra);
        EXPECT_TRUE(bmp_.SamePixels(before));
    }
}

// ---- The measuring line ----------------------------------------------------------------------

class MeasureTest : public LinePaintTest {
protected:
    // Its text covers the style fields, so the measuring line has the tool default style.
    DrawLineRecord Measure(int decimals = 2) {
        DrawLineRecord rec = Rec(4137);
        rec.customStyle = 0;
        rec.priceDecimals = static_cast<std::int8_t>(decimals);
        return rec;
    }
    COLORREF Colour() const { return SchemeColor(11); }
    // p1 at (x1, y1), p2 straight below it; bars 3 and 15.
    void DrawAt(DrawLineRecord& rec, int x1, int y1, float v1, float v2, bool xorMode = false) {
        values_[0] = v1;
        values_[1] = v2;
        Draw(rec, {x1, y1, x1, y1 + 40, 3, 0, 15, 0}, 2, xorMode, false, LineExtras{values_, nullptr, 0});
    }
    float values_[3] = {};
};

TEST_F(MeasureTest, TextGoesIntoTheRecord) {
    struct Case {
        int decimals;
        float v1, v2;
        const char* text;
    } cases[] = {
        {2, 0.0f, 1.5f, "距离:12 涨跌:1.50 幅度:-%"},
        {2, -5.0f, -4.0f, "距离:12 涨跌:1.00 幅度:-20.00%"},
        {3, 0.00005f, 1.5f, "距离:12 涨跌:1.500 幅度:-%"},
        {3, 8.0f, 10.0f, "距离:12 涨跌:2.000 幅度:25.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DrawLineRecord rec = Measure(c.decimals);
        DrawAt(rec, 20, 60, c.v1, c.v2);
        EXPECT_EQ(GetLineText(rec), c.text);
    }
}

TEST_F(MeasureTest, LabelSitsRightOfTheFirstAnchorAndMovesLeftAtTheEdge) {
    const char* text = "距离:12 涨跌:1.50 幅度:-%";
    const plat::Size ext = Extent(text);
    DrawLineRecord rec = Measure();
    DrawAt(rec, 20, 60, 0.0f, 1.5f);
    // Box text width + 2 by height + 2 at (x1 + 5, y1 - 7), opaque in the background colour.
    EXPECT_EQ(+rec.labelLeft, 25);
    EXPECT_EQ(+rec.labelWidth, ext.cx + 2);
    ExpectSameBox(TextAlone(text, 25, 53, Colour()), 25, 53, 25 + ext.cx + 2, 53 + ext.cy + 2);
    AllInk([&](int x, int y) { return x == 20 || (x >= 25 && x < 25 + ext.cx + 2 && y >= 53 && y < 53 + ext.cy + 2); });

    // Near the right edge the label goes left of p1: x = x1 - width - 7.
    ASSERT_LT(ext.cx + 2, 180 - 5);
    bmp_.Fill(bg_);
    rec = Measure();
    DrawAt(rec, 180, 60, 0.0f, 1.5f);
    const int x = 180 - ext.cx - 7;
    EXPECT_EQ(+rec.labelLeft, x);
    ExpectSameBox(TextAlone(text, x, 53, Colour()), x, 53, x + ext.cx + 2, 53 + ext.cy + 2);

    // Too wide either way: cut at the right edge.
    bmp_.Fill(bg_);
    rec = Measure();
    DrawAt(rec, 100, 60, 0.0f, 1.5f);
    EXPECT_EQ(+rec.labelLeft, 105);
    EXPECT_EQ(+rec.labelWidth, 200 - 105);
    AllInk([&](int x, int y) { return x == 100 || (y >= 53 && y < 53 + ext.cy + 2); });
    SaveArtifact("line_measure.png");
}

TEST_F(MeasureTest, ALabelMovedTwiceLeavesNoStaleLabel) {
    const char* text = "距离:12 涨跌:1.50 幅度:-%";
    const plat::Size ext = Extent(text);
    ASSERT_LE(45 + ext.cx + 2, 200) << "the labels must fit for this case";
    DrawLineRecord rec = Measure();
    // As the chart does it: each position drawn in XOR, then drawn again to erase it.
    const int positions[] = {40, 10, 25};
    for (int i = 0; i < 3; ++i) {
        DrawAt(rec, positions[i], 100, 0.0f, 1.5f, true);
        if (i < 2) DrawAt(rec, positions[i], 100, 0.0f, 1.5f, true);
    }
    // Left edge the leftmost label (15); width grown to reach the last label's end.
    EXPECT_EQ(+rec.labelLeft, 15);
    EXPECT_EQ(+rec.labelWidth, 30 + ext.cx + 2 - 15);
    EXPECT_EQ(GetLineText(rec), text);

    // Only the last label and the last segment remain.
    const int top = 93;
    AllInk([&](int x, int y) {
        const bool inLabel = x >= 30 && x < 30 + ext.cx + 2 && y >= top && y < top + ext.cy + 2;
        return inLabel || (x == 25 && y >= 100);
    });
    ExpectSameBox(TextAlone(text, 30, top, Colour()), 30, top, 30 + ext.cx + 2, top + ext.cy + 2);
    SaveArtifact("line_measure_moved.png");
}

// ---- A gallery for people to look at -----------------------------------------------------------

TEST_F(LinePaintTest, Gallery) {
    struct Tile {
        int tool;
        std::vector<int> pts;
        int count;
    } tiles[] = {
        {4106, {30, 120, 160, 40}, 2},  {4129, {30, 120, 160, 40}, 2},  {4107, {60, 110, 140, 50}, 2},
        {4139, {60, 100, 140, 60}, 2},  {4130, {40, 110, 100, 80}, 2},  {4134, {60, 75}, 1},
        {4135, {100, 75}, 1},           {4138, {50, 80}, 1},            {4124, {30, 90, 120, 60, 60, 120}, 3},
        {4125, {30, 90, 120, 60, 60, 120}, 3}, {4136, {30, 90, 120, 60, 60, 120}, 3},
        {4119, {40, 30, 150, 110}, 2},  {4116, {20, 130, 120, 40}, 2},  {4117, {20, 130, 120, 40}, 2},
        {4137, {30, 100, 150, 60, 3, 0, 15, 0}, 2},
    };
    const float values[3] = {10.0f, 11.5f, 0.0f};
    SaveGallery("line_tools_gallery.png", static_cast<int>(std::size(tiles)), [&](int i) {
        DrawLineRecord rec = Rec(tiles[i].tool, RGB(255, 220, 0), 1);
        rec.value1 = 10.25f;
        Draw(rec, tiles[i].pts, tiles[i].count, false, true, LineExtras{values, nullptr, 0});
    });
}

}  // namespace
