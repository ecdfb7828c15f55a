// Hit tests of the curves, ratio levels, time tools, regression channels, marks
// and text boxes, by tables of mouse positions worked out by hand on a 200 x 150
// pane.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kline/drawing/draw_line_store.h"

namespace {

constexpr plat::Rect kPane{0, 0, 200, 150};

struct Hit {
    int mx, my;
    int want;
};

struct HitCase {
    const char* what;
    int tool;
    std::vector<int> points;  // padded with zeros to 16
    int count;
    std::vector<Hit> hits;
    int period = 4;
    int barCount = 10;
    std::vector<int> barX = {};
    int boxWidth = 0, boxHeight = 0;  // text tools: the box of their last painting
};

void RunHits(const HitCase& c) {
    SCOPED_TRACE(c.what);
    DrawLineRecord rec;
    std::memset(&rec, 0, sizeof rec);
    rec.toolId = c.tool;
    rec.period = static_cast<std::int16_t>(c.period);
    rec.textBoxWidth = c.boxWidth;
    rec.textBoxHeight = c.boxHeight;
    std::vector<int> p = c.points;
    p.resize(std::max<std::size_t>(p.size(), 16), 0);
    const LineExtras extra{nullptr, c.barX.empty() ? nullptr : c.barX.data(), static_cast<int>(c.barX.size())};
    for (const Hit& h : c.hits) {
        SCOPED_TRACE(testing::Message() << "mouse " << h.mx << "," << h.my);
        EXPECT_EQ(g_DrawLineStore.HitTest(&rec, c.barCount, p.data(), c.count, h.mx, h.my, kPane, 0, 0, extra),
                  h.want);
    }
}

std::vector<int> Bars(int n, int step) {
    std::vector<int> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = step * i;
    return x;
}

// ---- Curves ---------------------------------------------------------------------------------

TEST(CurveHitTest, HalfEllipseByItsFociAndItsOpenSide) {
    // Case 1 (anchor 1 right of and below anchor 2): centre (100, 100), a 60, b 30,
    // c = trunc(sqrt(3600 - 900)) = 51, foci (49, 100) and (151, 100).
    // (100, 60): 2 x 64.81 -> 129 / 2 = 64, |64 - 60| = 4; (100, 59): 65 -> 5.
    RunHits({"upper half", 4120, {160, 100, 100, 70}, 2,
         {{156, 100, 0}, {100, 74, 1}, {100, 60, 10}, {100, 59, 20}, {100, 64, 10}, {100, 100, 20},
          // (40, 104): 9.85 + 111.07 -> 120 / 2 = 60; one row lower it is on the open side.
          {40, 104, 10}, {40, 105, 20}, {100, 130, 20}}});
    // Case 2 (right of and above): centre (140, 100), a 40, b 60 (a <= b): foci
    // (140, 56) and (140, 144); the open side is x >= 145.
    RunHits({"left half", 4120, {140, 40, 100, 100}, 2,
         {{140, 40, 0}, {100, 100, 1}, {144, 160, 20}, {140, 149, 20}, {180, 100, 20}, {144, 148, 20}}});
    RunHits({"left half, inside the pane", 4120, {140, 10, 100, 70}, 2,
         // Centre (140, 70), foci (140, 26) and (140, 114); the bottom vertex (140, 130).
         {{140, 130, 10}, {144, 130, 10}, {145, 130, 20}, {180, 70, 20}, {100, 73, 1}}});
    // Case 3 (left of and below): centre (60, 50), foci (60, 6) and (60, 94); open side x <= 55.
    RunHits({"right half", 4120, {60, 110, 100, 50}, 2,
         {{60, 110, 0}, {100, 53, 1}, {100, 44, 10}, {20, 50, 20}, {56, 110, 0}}});
    // Case 4 (left of and above): a circle of 60 round (100, 40); open side y <= 35.
    RunHits({"lower half", 4120, {40, 40, 100, 100}, 2,
         {{160, 36, 10}, {160, 35, 20}, {80, 97, 10}, {100, 105, 20}}});
    // A zero axis: never hit, not even on the anchors.
    RunHits({"one row", 4120, {40, 80, 100, 80}, 2, {{40, 80, 20}, {100, 80, 20}, {70, 80, 20}}});
    RunHits({"one column", 4120, {40, 30, 40, 120}, 2, {{40, 30, 20}, {40, 120, 20}}});
    // Outside the pane nothing is hit (right and bottom exclusive).
    RunHits({"at the pane's edge", 4120, {190, 149, 150, 109}, 2, {{150, 150, 20}, {190, 150, 20}}});
}

TEST(CurveHitTest, CircleWithinFourPixelsOfItsRadius) {
    // r = trunc(|(30, 23)| + 0.5) = trunc(37.80 + 0.5) = 38 (37 unrounded).
    RunHits({"circle", 4131, {100, 75, 130, 98}, 2,
         {{100, 75, 0}, {130, 98, 1}, {100, 33, 10}, {100, 32, 20}, {100, 109, 10}, {100, 108, 20},
          {142, 75, 10}, {143, 75, 20}, {57, 75, 20}, {58, 75, 10}}});
    // Distances are truncated: (120, 113) is 42.94 away, 42 and so on the circle.
    RunHits({"truncated distance", 4131, {100, 75, 130, 98}, 2, {{120, 113, 10}, {100, 117, 10}, {100, 118, 20}}});
    RunHits({"radius 0", 4131, {100, 75, 100, 75}, 2, {{100, 75, 0}, {101, 80, 20}, {110, 75, 20}}});
    // A ring that leaves the pane: (199, 75) is hit, (200, 75) lies outside.
    RunHits({"at the right edge", 4131, {180, 75, 180, 53}, 2, {{199, 75, 10}, {200, 75, 20}, {201, 75, 20}}});
    RunHits({"at the top edge", 4131, {100, 10, 100, 22}, 2, {{100, 0, 10}, {100, -1, 20}}});
}

TEST(CurveHitTest, CircleThroughThreePoints) {
    RunHits({"symmetric", 4132, {60, 75, 140, 75, 100, 35}, 3,
         {{60, 75, 0}, {140, 75, 1}, {100, 35, 2}, {100, 119, 10}, {100, 120, 20}, {100, 75, 20}}});
    // (0,0), (7,0), (0,5): the centre (3.5, 2.5) rounds to (4, 3) and the radius
    // trunc(5 + 0.5) = 5, so (4, 12) is 9 away: |9 - 5| = 4 (unrounded it would be 5).
    RunHits({"rounded centre", 4132, {0, 0, 7, 0, 0, 5}, 3, {{4, 12, 10}, {4, 13, 20}, {13, 3, 10}, {14, 3, 20}}});
    RunHits({"collinear", 4132, {40, 40, 80, 80, 120, 120}, 3, {{40, 40, 0}, {120, 120, 2}, {60, 60, 20}, {100, 40, 20}}});
    RunHits({"placing the third point", 4132, {60, 75, 140, 75, 100, 35}, 2, {{100, 35, 20}, {100, 119, 20}, {140, 75, 1}}});
}

// ---- Ratio levels -------------------------------------------------------------------------------

TEST(LevelHitTest, RatioLevelsByTheirRowsAndMiddleHandles) {
    // 黄金分割 from row 130 to 30: levels on 130, 106, 92, 80, 68, 49, 30; handles at x 100.
    RunHits({"黄金分割", 4108, {30, 130, 150, 30}, 2,
         {{100, 130, 0}, {96, 126, 0}, {104, 34, 1}, {95, 130, 10}, {30, 130, 10}, {150, 30, 10},
          {100, 64, 10}, {100, 73, 20}, {5, 63, 20}, {5, 53, 10}, {5, 54, 20}, {190, 101, 20}, {190, 102, 10}}});
    // 波段线: eighths, 12.5% on 118 and 25% on 105.
    RunHits({"波段线", 4110, {30, 130, 150, 30}, 2, {{10, 114, 10}, {10, 111, 20}, {10, 109, 10}}});
    // 百分比线: 25% on 105, 33.3% on 97, 50% on 80.
    RunHits({"百分比线", 4109, {30, 130, 150, 30}, 2, {{10, 101, 10}, {10, 88, 20}, {10, 76, 10}, {10, 118, 20}}});
}

TEST(LevelHitTest, GoldenPriceAndTargetLevels) {
    // Points 3 and 4 at rows 40 and 140: levels trunc(-100 r + 140): 120, 116, 101,
    // 90, 78, 59, 40, 20, 1, -10, ...; no anchors of their own.
    RunHits({"黄金价位线", 4127, {40, 110, 140, 40, 140, 40, 140, 140}, 2,
         {{10, 44, 10}, {10, 45, 20}, {140, 40, 10}, {40, 110, 20}, {10, 124, 10}, {10, 125, 20},
          {10, 24, 10}, {10, 25, 20}}});
    // 黄金目标线 from (150, 145) up to (170, 15), then down to (190, 145): levels on
    // 145, 120, 95, 80, 64, 39, 15 from the third anchor.
    const std::vector<int> pts = {150, 145, 170, 15, 190, 145};
    RunHits({"黄金目标线", 4128, pts, 3,
         {{150, 145, 0}, {170, 15, 1}, {190, 145, 2}, {155, 112, 10}, {185, 112, 10}, {165, 112, 20},
          {10, 120, 10}, {10, 124, 10}, {10, 125, 20}, {10, 107, 20}}});
    // While placing the third anchor: no levels yet, and the first leg's box counts.
    RunHits({"黄金目标线 placing", 4128, pts, 2,
         {{10, 120, 20}, {155, 112, 10}, {185, 112, 20}, {190, 145, 20}, {174, 15, 1}, {176, 3, 20}}});
}

// ---- Time tools ------------------------------------------------------------------------------------

TEST(TimeHitTest, CycleFibonacciAndGannLines) {
    // Lines at x 20, 70, 120, 170 (bars 2, 7, ...); the pane's middle row is 75.
    RunHits({"周期线", 4114, {20, 60, 70, 60, 2, 0, 7, 0}, 2,
         {{20, 75, 0}, {70, 71, 1}, {70, 60, 10}, {120, 10, 10}, {124, 140, 10}, {125, 10, 20}, {95, 75, 20},
          {174, 0, 10}, {199, 10, 20}},
         4, 40, Bars(40, 10)});
    // On the intraday chart: 40 minutes over 200 pixels, from minute 2 every 5 up
    // to minute 37 (x 185); minute 42 is beyond the day.
    RunHits({"周期线 intraday", 4114, {10, 60, 35, 60, 2, 0, 7, 0}, 2, {{185, 10, 10}, {160, 10, 10}, {150, 10, 20}}, 100,
         40});
    RunHits({"周期线 without steps", 4114, {10, 60, 35, 60, 2, 0, 2, 0}, 2, {{10, 75, 0}, {10, 10, 20}}, 100, 40});
    // Lines at 20, 30, 40, 60, 90, 140; bar 22 (x 220) is beyond the pane: the walk
    // stops there. No anchor results.
    RunHits({"费波拉契线", 4115, {100, 75, 20, 75, 2, 0}, 2,
         {{20, 75, 10}, {100, 75, 20}, {144, 5, 10}, {145, 5, 20}, {110, 75, 20}, {64, 140, 10}},
         4, 50, Bars(50, 10)});
    // x = 20 + 2d: ... 68, 82, ...; anchor 1 at x 75 hits as the body on its row.
    RunHits({"江恩时间序列", 4121, {75, 60, 20, 60, 10, 0}, 2,
         {{75, 75, 10}, {75, 80, 20}, {72, 10, 10}, {73, 10, 20}, {184, 10, 10}, {186, 10, 20}, {20, 75, 10}},
         4, 200, Bars(200, 2)});
    RunHits({"no bar table", 4115, {100, 75, 20, 75, 2, 0}, 2, {{20, 75, 20}}, 4, 50});
}

// ---- Regression -------------------------------------------------------------------------------------

TEST(RegressionHitTest, ChannelsAndTheirEnds) {
    // Anchors at x 40 and 120; the regression (40,100)-(120,60), upper (40,80)-(120,40),
    // lower (40,120)-(120,80), all of slope -1/2.
    const std::vector<int> pts = {40, 90, 120, 70, 40, 100, 120, 60, 40, 80, 120, 40, 40, 120, 120, 80};
    RunHits({"线形回归带", 4111, pts, 2,
         {{40, 100, 0}, {43, 103, 0}, {120, 60, 1}, {116, 64, 1}, {80, 80, 10}, {80, 60, 10}, {80, 100, 10},
          {80, 70, 20}, {150, 45, 20}, {36, 122, 10}, {35, 122, 20}, {124, 62, 1}}});
    // The prolonged band: the ray to (200, 20) shifts the channel lines by -40.
    RunHits({"延长线形回归带", 4112, pts, 2,
         {{40, 100, 0}, {120, 60, 1}, {150, 45, 10}, {180, 30, 10}, {180, 10, 10}, {180, 50, 10}, {180, 20, 20},
          {36, 122, 10}, {35, 122, 20}}});
    RunHits({"线形回归线", 4113, pts, 2, {{80, 80, 10}, {80, 60, 20}, {80, 100, 20}, {150, 45, 20}, {40, 100, 0}}});
    // The end at x1 is anchor 1 whichever end of the line lies there.
    std::vector<int> swapped = pts;
    swapped[0] = 120;
    swapped[2] = 40;
    RunHits({"anchor 1 on the right", 4113, swapped, 2, {{40, 100, 1}, {120, 60, 0}}});
}

// ---- Marks and texts ---------------------------------------------------------------------------------

TEST(AnnotationHitTest, MarksAndTextBoxes) {
    RunHits({"涨标记", 4122, {100, 80, 0, 0}, 2,
         {{109, 88, 10}, {110, 88, 20}, {91, 88, 10}, {90, 88, 20}, {100, 97, 10}, {100, 98, 20}, {100, 79, 10},
          {100, 78, 20}}});
    RunHits({"跌标记", 4123, {100, 80, 0, 0}, 2,
         {{100, 63, 10}, {100, 62, 20}, {100, 81, 10}, {100, 82, 20}, {109, 72, 10}, {110, 72, 20}}});
    // The box of its last painting, 50 by 30, widened by 5; no anchor results.
    HitCase text{"文字注释", 4118, {60, 40}, 1,
                 {{56, 36, 10}, {55, 40, 20}, {60, 35, 20}, {114, 69, 10}, {115, 60, 20}, {60, 75, 20}, {60, 40, 10}}};
    text.boxWidth = 50;
    text.boxHeight = 30;
    RunHits(text);
    text.tool = 4133;
    text.what = "定点文字注释";
    RunHits(text);
    // Never painted: only the anchor's own surroundings.
    RunHits({"文字注释 never painted", 4118, {60, 40}, 1, {{64, 44, 10}, {65, 40, 20}}});
}

}  // namespace
