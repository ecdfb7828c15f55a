// What the curves and the ratio levels paint, read back from 200 x 150 offscreen
// panes at rows and points worked out from their formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/line_tools.h"
#include "kline/line_paint_fixture.h"
#include "platform/dc.h"

namespace {

using linetest::kPane;
using linetest::kRed;
using linetest::LinePaintTest;
using linetest::Rec;

class LevelPaintTest : public LinePaintTest {
protected:
    // Like ExpectSameBox, but only rows [top, bottom) that no other level crosses.
    void ExpectSameRows(const plat::Bitmap& want, int left, int top, int right, int bottom,
                        const std::vector<int>& skipRows = {}) {
        int differ = 0, ink = 0;
        for (int y = top; y < bottom; ++y) {
            if (std::find(skipRows.begin(), skipRows.end(), y) != skipRows.end()) continue;
            for (int x = left; x < right; ++x) {
                differ += bmp_.GetPixel(x, y) != want.GetPixel(x, y);
                ink += want.GetPixel(x, y) != bg_;
            }
        }
        EXPECT_EQ(differ, 0) << "box " << left << "," << top << " - " << right << "," << bottom;
        EXPECT_GT(ink, 0) << "the expected text has no pixels";
    }
    // A label at (0, y - 14) in the label font, as far as it reaches above row y.
    void ExpectLabel(const char* text, int y, COLORREF colour, const std::vector<int>& skipRows = {}) {
        SCOPED_TRACE(text);
        const plat::Size ext = Extent(text);
        ExpectSameRows(TextAlone(text, 0, y - 14, colour), 0, y - 14, ext.cx + 2, std::min(y, y - 14 + ext.cy),
                       skipRows);
    }
    // Row y from x0 on: every pixel in colour (solid), or some in it and some not
    // (dotted), and nothing else.
    void ExpectRow(int y, int x0, COLORREF colour, bool solid) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        int on = 0, off = 0;
        for (int x = x0; x < 200; ++x) {
            const COLORREF c = bmp_.GetPixel(x, y);
            if (c == colour) ++on;
            else if (c == bg_) ++off;
            else ADD_FAILURE() << "colour " << std::hex << c << " at " << std::dec << x;
        }
        if (solid) {
            EXPECT_EQ(off, 0);
        } else {
            EXPECT_GT(on, (200 - x0) / 3);
            EXPECT_GT(off, (200 - x0) / 3);
        }
    }
    int LabelRight(const char* text) { return Extent(text).cx + 2; }
};

// ---- 黄金分割, 百分比线, 波段线 -------------------------------------------------------------

TEST_F(LevelPaintTest, GoldenSectionBetweenTenAndTwenty) {
    // Values 10 at row 130 and 20 at row 30, in the tool's default colour.
    DrawLineRecord rec = Rec(4108);
    rec.customStyle = 0;
    const COLORREF c = SchemeColor(11);
    const float values[3] = {10.0f, 20.0f, 0.0f};
    Draw(rec, {30, 130, 150, 30}, 2, false, false, LineExtras{values, nullptr, 0});
    SaveArtifact("line_golden_section.png");

    // y = trunc((30 - 130) r + 130 + 0.5): 0 -> 130, 0.618 -> 68, 1 -> 30.
    const int labelled = LabelRight("61.8% 16.18");
    ExpectRow(130, labelled, c, true);
    ExpectRow(30, labelled, c, true);
    ExpectRow(68, labelled, c, false);
    // 50% on 80, 38.2% on 92, 80.9% on 49: dotted as well; nothing between the levels.
    ExpectRow(80, labelled, c, false);
    ExpectRow(92, labelled, c, false);
    ExpectRow(49, labelled, c, false);
    for (int y : {67, 69, 79, 81, 129, 131, 29, 31, 100}) {
        for (int x = labelled; x < 200; ++x) ASSERT_EQ(bmp_.GetPixel(x, y), bg_) << x << "," << y;
    }

    // Where labels stand apart: the 50% label begins on row 66, the 38.2% one on 78.
    ExpectLabel("Base 10.00", 130, c);
    ExpectLabel("61.8% 16.18", 68, c, {66, 67});
    ExpectLabel("100% 20.00", 30, c);
    ExpectLabel("50% 15.00", 80, c, {68, 78, 79});
    ExpectLabel("23.6% 12.36", 106, c, {92, 93});
    // 138.2% and above (y -7, -31, -69, -107, -131) are off the pane: rows 0..15
    // above the 100% label stay empty.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(bmp_.GetPixel(x, y), bg_) << x << "," << y;
}

TEST_F(LevelPaintTest, LabelsOnlyBelowTheTopTwentyAndNotInXor) {
    const float values[3] = {10.0f, 20.0f, 0.0f};
    // 100% on row 20: not below top + 20, so its line has no label.
    DrawLineRecord rec = Rec(4108);
    Draw(rec, {30, 130, 150, 20}, 2, false, false, LineExtras{values, nullptr, 0});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(bmp_.GetPixel(x, y), bg_) << x << "," << y;
    EXPECT_EQ(bmp_.GetPixel(199, 20), kRed);
    // Three decimals.
    bmp_.Fill(bg_);
    rec.priceDecimals = 3;
    Draw(rec, {30, 130, 150, 30}, 2, false, false, LineExtras{values, nullptr, 0});
    ExpectLabel("61.8% 16.180", 68, kRed, {66, 67});

    // A rubber band: the levels only, every pixel on a level row.
    bmp_.Fill(bg_);
    Draw(rec, {30, 130, 150, 30}, 2, true, false, LineExtras{values, nullptr, 0});
    AllInk([](int, int y) {
        for (int level : {130, 106, 92, 80, 68, 49, 30}) if (y == level) return true;
        return false;
    });
}

TEST_F(LevelPaintTest, LogarithmicMainChartLabelsGeometricValuesOnArithmeticRows) {
    const float values[3] = {10.0f, 40.0f, 0.0f};
    DrawLineRecord rec = Rec(4108);
    std::memcpy(rec.indicator, "STANDK", 7);
    Draw(rec, {30, 130, 150, 30}, 2, false, false, LineExtras{values, nullptr, 0}, kPane, 0, 10, 4);
    // 50% stays on row 80 and reads the geometric mean 20.00 (not 25.00).
    ExpectRow(80, 100, kRed, false);
    ExpectLabel("50% 20.00", 80, kRed, {68, 78, 79});
    ExpectLabel("Base 10.00", 130, kRed);
    ExpectLabel("100% 40.00", 30, kRed);

    // The same line in an indicator pane, or on a linear axis, is linear.
    for (int mode : {4, 0}) {
        bmp_.Fill(bg_);
        DrawLineRecord other = Rec(4108);
        std::memcpy(other.indicator, mode == 4 ? "MACD" : "STANDK", mode == 4 ? 5 : 7);
        Draw(other, {30, 130, 150, 30}, 2, false, false, LineExtras{values, nullptr, 0}, kPane, 0, 10, mode);
        ExpectLabel("50% 25.00", 80, kRed, {68, 78, 79});
    }
    // Values below the floor count as 0.0001: from 0 to 1 the middle is 0.01.
    bmp_.Fill(bg_);
    const float low[3] = {0.0f, 1.0f, 0.0f};
    Draw(rec, {30, 130, 150, 30}, 2, false, false, LineExtras{low, nullptr, 0}, kPane, 0, 10, 4);
    ExpectLabel("50% 0.01", 80, kRed, {68, 78, 79});
}

TEST_F(LevelPaintTest, PercentAndBandTablesAndTheirHandles) {
    const float values[3] = {100.0f, 200.0f, 0.0f};
    // 波段线 in eighths; anchors far apart so that the labels stand apart:
    // from row 145 up 295 rows, 12.5% on trunc(-295 x 0.125 + 145.5) = 108.
    DrawLineRecord rec = Rec(4110);
    Draw(rec, {30, 145, 150, -150}, 2, false, false, LineExtras{values, nullptr, 0});
    ExpectLabel("12.5% 112.50", 108, kRed);
    ExpectRow(108, LabelRight("12.5% 112.50"), kRed, false);
    ExpectRow(145, LabelRight("Base 100.00"), kRed, true);
    // From row 400 up 290 rows: 87.5% on trunc(-253.75 + 400.5) = 146, 100% on 110.
    bmp_.Fill(bg_);
    Draw(rec, {30, 400, 150, 110}, 2, false, false, LineExtras{values, nullptr, 0});
    ExpectLabel("87.5% 187.50", 146, kRed);
    ExpectLabel("100% 200.00", 110, kRed);
    ExpectRow(110, LabelRight("100% 200.00"), kRed, true);

    // 百分比线: 33.3% on trunc(-300 x 0.333 + 180.5) = 80; 25% on 105, 50% on 30.
    bmp_.Fill(bg_);
    rec = Rec(4109);
    Draw(rec, {30, 180, 150, -120}, 2, false, false, LineExtras{values, nullptr, 0});
    ExpectLabel("33.3% 133.30", 80, kRed);
    ExpectLabel("25.0% 125.00", 105, kRed);
    ExpectLabel("50.0% 150.00", 30, kRed);
    ExpectRow(80, LabelRight("33.3% 133.30"), kRed, false);

    // Handles at the pane's middle (x 100), not at the anchors, and even at the
    // very top (no inset test for these).
    bmp_.Fill(bg_);
    Draw(rec, {30, 130, 150, 1}, 2, false, true, LineExtras{values, nullptr, 0});
    const COLORREF handle = SchemeColor(5);
    EXPECT_EQ(bmp_.GetPixel(97, 127), handle);
    EXPECT_EQ(bmp_.GetPixel(103, 132), handle);
    EXPECT_EQ(bmp_.GetPixel(100, 0), handle);
    EXPECT_NE(bmp_.GetPixel(30, 127), handle);
    EXPECT_NE(bmp_.GetPixel(150, 3), handle);
}

// ---- 黄金价位线 ------------------------------------------------------------------------------

TEST_F(LevelPaintTest, GoldenPriceLevelsOfABaseOfTen) {
    const float base[3] = {10.0f, 0.0f, 0.0f};
    struct Level {
        double r;
        const char* two;
        const char* three;
    } levels[] = {
        {0.191, "19.1% 1.91", "19.1% 1.910"},    {0.236, "23.6% 2.36", nullptr},   {0.382, "38.2% 3.82", nullptr},
        {0.5, "50.0% 5.00", nullptr},            {0.618, "61.8% 6.18", nullptr},   {0.809, "80.9% 8.09", nullptr},
        {1, "Base 10.00", "Base 10.000"},        {1.191, "119.1% 11.91", nullptr}, {1.382, "138.2% 13.82", nullptr},
        {1.5, "150.0% 15.00", nullptr},          {1.618, "161.8% 16.18", nullptr}, {1.809, "180.9% 18.09", nullptr},
        {2, "200.0% 20.00", "200.0% 20.000"},
    };
    // Points 3 and 4 so far apart that only one level at a time stands on the
    // pane, on row 80: y = trunc((y3 - y4) r + y4) with y3 - y4 = -3000.
    for (const Level& l : levels) {
        for (int decimals : {2, 3}) {
            const char* text = decimals == 2 ? l.two : l.three;
            if (text == nullptr) continue;
            SCOPED_TRACE(text);
            bmp_.Fill(bg_);
            int y4 = 80 + static_cast<int>(std::lround(3000 * l.r)) - 2;
            while (static_cast<int>(-3000.0 * l.r + y4) < 80) ++y4;
            const int y3 = y4 - 3000;
            ASSERT_EQ(static_cast<int>((static_cast<double>(y3) - y4) * l.r + y4), 80);
            DrawLineRecord rec = Rec(4127, kRed, 4);
            rec.priceDecimals = static_cast<std::int8_t>(decimals);
            Draw(rec, {60, 100, 140, y3, 140, y3, 140, y4}, 2, false, false, LineExtras{base, nullptr, 0});
            ExpectLabel(text, 80, kRed);
            // Width 1 whatever the pen; solid only for the base.
            ExpectRow(80, LabelRight(text), kRed, l.r == 1);
            const int labelRight = LabelRight(text);
            AllInk([&](int x, int y) { return y == 80 || (x < labelRight && y >= 66 && y < 80); });
        }
    }
}

TEST_F(LevelPaintTest, GoldenPriceLevelsAreAlwaysXor) {
    // Drawn normally, a second painting erases the lines (the labels stay).
    const float base[3] = {10.0f, 0.0f, 0.0f};
    DrawLineRecord rec = Rec(4127);
    const std::vector<int> pts = {60, 100, 140, 60, 140, 60, 140, 140};
    Draw(rec, pts, 2, false, true, LineExtras{base, nullptr, 0});
    // y = trunc(-80 r + 140): r = 1 on 60, 0.5 on 100.
    const auto redOnRow = [&](int y) {
        int n = 0;
        for (int x = 120; x < 200; ++x) n += bmp_.GetPixel(x, y) == kRed;
        return n;
    };
    EXPECT_EQ(redOnRow(60), 80);
    EXPECT_GT(redOnRow(100), 20);
    // The handle at (mid, y2) only.
    const COLORREF handle = SchemeColor(5);
    EXPECT_EQ(bmp_.GetPixel(97, 57), handle);
    EXPECT_NE(bmp_.GetPixel(60, 100), handle);
    SaveArtifact("line_golden_price.png");
    Draw(rec, pts, 2, false, false, LineExtras{base, nullptr, 0});
    EXPECT_EQ(redOnRow(60), 0);
    EXPECT_EQ(redOnRow(100), 0);
}

// ---- 黄金目标线 ------------------------------------------------------------------------------

TEST_F(LevelPaintTest, GoldenTargetLevelsStandOnTheThirdAnchor) {
    // From 10 (row 145) up to 20 (row 15), back to 12 at row 145: the levels
    // trunc(-130 r + 145) at 145, 120, 95, 80, 64, 39 and 15.
    const float values[3] = {10.0f, 20.0f, 12.0f};
    DrawLineRecord rec = Rec(4128);
    const std::vector<int> pts = {150, 145, 170, 15, 190, 145};
    Draw(rec, pts, 3, false, false, LineExtras{values, nullptr, 0});
    SaveArtifact("line_golden_target.png");
    const struct {
        int y;
        const char* text;
        bool solid;
    } levels[] = {
        {145, "Base 12.00", true},   {120, "19.1% 13.91", false}, {95, "38.2% 15.82", false},
        {80, "50.0% 17.00", false},  {64, "61.8% 18.18", false},  {39, "80.9% 20.09", false},
    };
    for (const auto& l : levels) {
        ExpectLabel(l.text, l.y, kRed);
        // The level rows left of the legs.
        int on = 0;
        for (int x = 100; x < 140; ++x) on += bmp_.GetPixel(x, l.y) == kRed;
        if (l.solid) EXPECT_EQ(on, 40) << l.y;
        else EXPECT_TRUE(on > 10 && on < 30) << l.y;
    }
    // 100% on row 15 has no label.
    for (int x = 0; x < 60; ++x)
        for (int y = 1; y < 15; ++y) ASSERT_EQ(bmp_.GetPixel(x, y), bg_) << x << "," << y;
    // The legs are in the tool colour (word 11), not the line's: p1-p2 crosses row
    // 110 at x = 150 + 35 x 20 / 130 = 155.4, p2-p3 row 90 at 170 + 75 x 20 / 130 = 181.5.
    const COLORREF tool = SchemeColor(11);
    bool leg1 = false, leg2 = false;
    for (int x = 153; x <= 158; ++x) leg1 |= bmp_.GetPixel(x, 110) == tool;
    for (int x = 179; x <= 184; ++x) leg2 |= bmp_.GetPixel(x, 90) == tool;
    EXPECT_TRUE(leg1);
    EXPECT_TRUE(leg2);

    // While the third anchor is placed: the first leg only.
    bmp_.Fill(bg_);
    Draw(rec, pts, 2, false, false, LineExtras{values, nullptr, 0});
    AllInk([&](int x, int y) { return x >= 150 && x <= 170 && y >= 15 && y <= 145; });
    EXPECT_GT(InkCount(), 100);

    // Logarithmic main chart: 50% of the move from 10 to 40 laid on 10 is 20.
    bmp_.Fill(bg_);
    std::memcpy(rec.indicator, "STANDK", 7);
    const float log[3] = {10.0f, 40.0f, 10.0f};
    Draw(rec, pts, 3, false, false, LineExtras{log, nullptr, 0}, kPane, 0, 10, 4);
    ExpectLabel("50.0% 20.00", 80, kRed);
}

// ---- Curves ------------------------------------------------------------------------------------

class CurvePaintTest : public LinePaintTest {
protected:
    // The pixels of one anchor handle.
    int HandleInk() const {
        plat::Bitmap b(200, 150);
        b.Fill(bg_);
        plat::Dc d(b);
        DrawAnchorHandle(&d, 100, 75, kPane);
        int n = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) n += b.GetPixel(x, y) != bg_;
        return n;
    }
    // Every inked pixel lies within `slack` of the circle, and the circle is inked
    // wherever it runs at least 2 pixels inside the pane.
    void ExpectCircle(double cx, double cy, double r, plat::Rect pane, double slack) {
        AllInk([&](int x, int y) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (std::fabs(d - r) > slack) return false;
            return x >= pane.left - 1 && x <= pane.right && y >= pane.top - 1 && y <= pane.bottom;
        });
        int probes = 0;
        for (int deg = 0; deg < 360; deg += 3) {
            const double t = deg * 3.14159265358979 / 180;
            const double px = cx + r * std::cos(t), py = cy - r * std::sin(t);
            if (px < pane.left + 2 || px > pane.right - 2 || py < pane.top + 2 || py > pane.bottom - 2) continue;
            ++probes;
            bool found = false;
            for (int y = static_cast<int>(py) - 2; y <= static_cast<int>(py) + 2; ++y)
                for (int x = static_cast<int>(px) - 2; x <= static_cast<int>(px) + 2; ++x)
                    found |= Ink(x, y) && std::hypot(x + 0.5 - px, y + 0.5 - py) <= 2.0;
            EXPECT_TRUE(found) << "no ink at " << deg << " degrees";
        }
        EXPECT_GT(probes, 10);
    }
};

TEST_F(CurvePaintTest, CircleRoundItsFirstAnchor) {
    // r = trunc(|(30, 23)| + 0.5) = trunc(37.80 + 0.5) = 38.
    DrawLineRecord rec = Rec(4131);
    Draw(rec, {100, 75, 130, 98}, 2);
    ExpectCircle(100, 75, 38, kPane, 1.5);
    EXPECT_FALSE(Ink(115, 86));  // no radius unless selected or in XOR
    SaveArtifact("line_circle.png");

    bmp_.Fill(bg_);
    Draw(rec, {100, 75, 130, 98}, 2, false, true);
    EXPECT_TRUE(Ink(115, 86) || Ink(115, 87) || Ink(114, 86));
    const COLORREF handle = SchemeColor(5);
    EXPECT_EQ(bmp_.GetPixel(127, 95), handle);

    // In XOR mode the radius too, and the pen shows the plain line colour over the background.
    bmp_.Fill(bg_);
    Draw(rec, {100, 75, 130, 98}, 2, true);
    EXPECT_TRUE(Ink(115, 86) || Ink(115, 87) || Ink(114, 86));
    int ring = 0;
    AllInk([&](int x, int y) {
        const bool onRing = std::fabs(std::hypot(x + 0.5 - 100, y + 0.5 - 75) - 38) <= 1.5;
        if (onRing && bmp_.GetPixel(x, y) != kRed) ADD_FAILURE() << "XOR colour at " << x << "," << y;
        ring += onRing;
        return true;
    });
    EXPECT_GT(ring, 150);

    // Radius 0: nothing but the handles.
    bmp_.Fill(bg_);
    Draw(rec, {100, 75, 100, 75}, 2, false, true);
    AllInk([&](int x, int y) { return std::abs(x - 100) <= 3 && std::abs(y - 75) <= 3; });
    EXPECT_EQ(InkCount(), HandleInk());
}

TEST_F(CurvePaintTest, CircleWithItsCentreOutsideThePaneHasNoChords) {
    const plat::Rect pane{20, 20, 180, 130};
    struct Case {
        int cx, cy, px, py;
    } cases[] = {
        {10, 75, 90, 75},      // centre left of the pane: r 80
        {-30, -20, 90, 30},    // above and left: r 130
        {100, 160, 100, 60},   // below: r 100
        {190, 140, 120, 80},   // below and right: r 92
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.cx << "," << c.cy);
        bmp_.Fill(bg_);
        DrawLineRecord rec = Rec(4131);
        Draw(rec, {c.cx, c.cy, c.px, c.py}, 2, false, false, {}, pane);
        const double r = static_cast<int>(std::hypot(c.px - c.cx, c.py - c.cy) + 0.5);
        ExpectCircle(c.cx, c.cy, r, pane, 1.5);
    }
    SaveArtifact("line_circle_outside.png");
}

TEST_F(CurvePaintTest, HalfEllipseStartsAtTheFirstAnchorAndPassesTheSecond) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        int cx, cy;     // centre
        int mx, my;     // anchor 1 mirrored
    } cases[] = {
        {"right and below: upper half", 160, 100, 100, 60, 100, 100, 40, 100},
        {"right and above: left half", 140, 30, 100, 80, 140, 80, 140, 130},
        {"left and below: right half", 60, 120, 100, 60, 60, 60, 60, 0},
        {"left and above: lower half", 40, 40, 100, 100, 100, 40, 160, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bmp_.Fill(bg_);
        DrawLineRecord rec = Rec(4120);
        Draw(rec, {c.x1, c.y1, c.x2, c.y2}, 2);
        const double a = std::abs(c.x1 - c.x2), b = std::abs(c.y1 - c.y2);
        // Every pixel near the ellipse and on the side of the centre line that
        // holds anchor 2.
        AllInk([&](int x, int y) {
            const double u = (x + 0.5 - c.cx) / a, v = (y + 0.5 - c.cy) / b;
            const double off = std::fabs(std::sqrt(u * u + v * v) - 1) * std::min(a, b);
            // Pixels towards anchor 2 from the centre line, one row or column of slack.
            const int toward = c.y1 == c.cy ? (y - c.cy) * (c.y2 > c.cy ? 1 : -1) : (x - c.cx) * (c.x2 > c.cx ? 1 : -1);
            return off <= 2.0 && toward >= -1;
        });
        const auto near = [&](int px, int py) {
            for (int y = py - 2; y <= py + 2; ++y)
                for (int x = px - 2; x <= px + 2; ++x)
                    if (Ink(x, y)) return true;
            return false;
        };
        EXPECT_TRUE(near(c.x1, c.y1)) << "anchor 1";
        EXPECT_TRUE(near(c.x2, c.y2)) << "anchor 2";
        EXPECT_TRUE(near(c.mx, std::min(c.my, 149))) << "mirror";
    }
    SaveArtifact("line_half_ellipse.png");
}

TEST_F(CurvePaintTest, DegenerateCurvesDrawNothingOrOnlyHandles) {
    // Half ellipse on one row or one column: nothing at all, even selected.
    DrawLineRecord arc = Rec(4120);
    Draw(arc, {40, 80, 120, 80}, 2, false, true);
    Draw(arc, {40, 30, 40, 120}, 2, true, true);
    EXPECT_EQ(InkCount(), 0);

    // Three collinear points of 外接圆: the handles only (and no triangle).
    DrawLineRecord circ = Rec(4132);
    Draw(circ, {40, 40, 80, 80, 120, 120}, 3, false, true);
    AllInk([](int x, int y) {
        for (int a : {40, 80, 120})
            if (std::abs(x - a) <= 3 && std::abs(y - a) <= 3) return true;
        return false;
    });
    EXPECT_EQ(InkCount(), 3 * HandleInk());
}

TEST_F(CurvePaintTest, CircleThroughThreePoints) {
    // (60,75), (140,75), (100,35): centre (100,75), r 40.
    DrawLineRecord rec = Rec(4132);
    Draw(rec, {60, 75, 140, 75, 100, 35}, 3);
    ExpectCircle(100, 75, 40, kPane, 1.5);
    SaveArtifact("line_circumcircle.png");

    // Selected: the triangle too (its base on row 75 between the anchors).
    bmp_.Fill(bg_);
    Draw(rec, {60, 75, 140, 75, 100, 35}, 3, false, true);
    for (int x = 70; x < 130; ++x) ASSERT_EQ(bmp_.GetPixel(x, 75), kRed) << x;

    // Placing the third point: the segment p1-p2 only.
    bmp_.Fill(bg_);
    Draw(rec, {60, 75, 140, 75, 100, 35}, 2);
    AllInk([](int x, int y) { return y == 75 && x >= 60 && x <= 140; });
    EXPECT_GE(InkCount(), 80);
}

TEST_F(CurvePaintTest, FiguresFarOffThePaneStayInsideTheirCoordinates) {
    // Anchors mapped from values far off the axis. A circle round a centre two
    // billion rows down through (100, 75) has one sample a degree on the pane at
    // most: nothing of it is drawn, and it is hit only where it passes.
    const int far = 2000000000;
    const int pts[16] = {100, far, 100, 75, -far, 75, 100, far};
    const std::vector<int> p(std::begin(pts), std::end(pts));
    DrawLineRecord circle = Rec(4131);
    Draw(circle, p, 2);
    EXPECT_EQ(InkCount(), 0);
    EXPECT_EQ(g_DrawLineStore.HitTest(&circle, 10, pts, 2, 100, 71, kPane, 0, 0), kLineHitAnchor2);
    EXPECT_EQ(g_DrawLineStore.HitTest(&circle, 10, pts, 2, 150, 20, kPane, 0, 0), kLineHitMiss);
    // Levels from that far row up to row 75: the 100% level alone reaches the pane.
    DrawLineRecord levels = Rec(4108);
    const float values[3] = {1.0f, 2.0f, 3.0f};
    Draw(levels, p, 2, true, false, LineExtras{values, nullptr, 0});
    AllInk([](int, int y) { return y == 75; });
    EXPECT_EQ(InkCount(), 200);
    EXPECT_EQ(g_DrawLineStore.HitTest(&levels, 10, pts, 2, 150, 78, kPane, 0, 0), kLineHitBody);
    // Three anchors of which two lie far off: the circumcircle is still computed.
    bmp_.Fill(bg_);
    DrawLineRecord circ = Rec(4132);
    Draw(circ, p, 3);
    EXPECT_EQ(g_DrawLineStore.HitTest(&circ, 10, pts, 3, 150, 20, kPane, 0, 0), kLineHitMiss);
}

}  // namespace
