// The geometry the tools share and every straight tool's hit test, by tables of
// mouse positions worked out by hand on a 200 x 150 pane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/line_tools.h"

namespace {

// Checks line stretching, point-to-line distance and hit testing against small tables of
// hand-computed pixels. The first tests call the two geometry functions directly. The hit tests
// pass each table to RunTable, which builds a bare record for the tool id and asks g_DrawLineStore
// what lies under each mouse position. The answer is an anchor's index (0, 1 or 2), 10 for the
// body of the drawing, or 20 for a miss. Expected values sit in pairs on either side of a
// tolerance, so moving a limit by one pixel breaks a row.
constexpr plat::Rect kPane{0, 0, 200, 150};

// ---- StretchLineToRect and PointToLineDistance ------------------------------------------

struct StretchCase {
    const char* what;
    // 0 keeps the segment, 1 extends it past the second point, 2 extends it both ways; other
    // values must return FALSE.
    int mode;
    int x1, y1, x2, y2;
    BOOL ok;
    // For a rejected mode these equal the input, since the points must come back untouched.
    int ex1, ey1, ex2, ey2;
};

// On a slanted line only x is brought to the pane edge. y follows the slope and may leave the
// pane: the rising ray ends at 19 - 62 = -43. Vertical lines run to the top or bottom edge
// instead.
TEST(LineGeometry, StretchLineToRect) {
    const StretchCase cases[] = {
        {"segment stays", 0, 10, 20, 13, 19, TRUE, 10, 20, 13, 19},
        // (200 - 13) x (-1) / 3 = -62.33: truncated to -62, not floored to -63.
        {"ray to the right, rising", 1, 10, 20, 13, 19, TRUE, 10, 20, 200, -43},
        {"ray to the right, falling", 1, 10, 20, 13, 21, TRUE, 10, 20, 200, 83},
        // far edge left: (0 - 97) x 1 / (97 - 100) = 32.33 -> 32.
        {"ray to the left", 1, 100, 50, 97, 51, TRUE, 100, 50, 0, 83},
        // near edge for y1: 2 x (0 - 10) / 3 = -6.67 -> -6; far: 187 x 2 / 3 = 124.67 -> 124.
        {"line to the right", 2, 10, 20, 13, 22, TRUE, 0, 14, 200, 146},
        // x1 > x2: far edge left, near edge right. y2: (0 - 97) x 1 / -3 = 32 -> 83;
        // y1: 1 x (200 - 100) / -3 = -33.33 -> -33 -> 17.
        {"line to the left", 2, 100, 50, 97, 51, TRUE, 200, 17, 0, 83},
        {"vertical ray down", 1, 50, 60, 50, 90, TRUE, 50, 60, 50, 150},
        {"vertical ray of one point goes down", 1, 50, 60, 50, 60, TRUE, 50, 60, 50, 150},
        {"vertical ray up", 1, 50, 90, 50, 60, TRUE, 50, 90, 50, 0},
        {"vertical line", 2, 50, 90, 50, 60, TRUE, 50, 0, 50, 150},
        {"mode 3", 3, 10, 20, 13, 19, FALSE, 10, 20, 13, 19},
        {"mode -1", -1, 10, 20, 13, 19, FALSE, 10, 20, 13, 19},
    };
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies, because the function rewrites the points through its pointers.
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(StretchLineToRect(&x1, &y1, &x2, &y2, c.mode, kPane), c.ok);
        EXPECT_EQ(x1, c.ex1);
        EXPECT_EQ(y1, c.ey1);
        EXPECT_EQ(x2, c.ex2);
        EXPECT_EQ(y2, c.ey2);
    }
}

TEST(LineGeometry, StretchOfFarOffPointsDoesNotOverflow) {
    // A y far off the pane times a wide run exceeds 32 bits on the way.
    int x1 = 0, y1 = 0, x2 = 1, y2 = 5000000;
    ASSERT_TRUE(StretchLineToRect(&x1, &y1, &x2, &y2, 2, plat::Rect{0, 0, 2000, 1000}));
    EXPECT_EQ(x2, 2000);
    // The slope is 5,000,000 per pixel, so the exact y at x = 2000 would be 10,000,000,000, more
    // than an int holds. The check asks for a large positive value, not an exact one.
    EXPECT_GT(y2, 1000000000);
}

TEST(LineGeometry, PointToLineDistance) {
    EXPECT_DOUBLE_EQ(PointToLineDistance(13, 24, 10, 20, 10, 20), 5.0);  // coinciding points: to the point
    EXPECT_DOUBLE_EQ(PointToLineDistance(10, 20, 10, 20, 10, 20), 0.0);
    EXPECT_DOUBLE_EQ(PointToLineDistance(50, 7, 0, 0, 10, 0), 7.0);       // beyond the segment: the infinite line
    // From (40,40) the offset is (37,34) and the line's direction is (4,3)/5, so the distance is
    // |37 x 3 - 34 x 4| / 5 = 5. The slanted hit tables reuse this point as a miss and (78,73), at
    // 3.6, as a hit.
    EXPECT_DOUBLE_EQ(PointToLineDistance(77, 74, 40, 40, 160, 130), 5.0);  // 3-4-5 off a 4:3 line
    EXPECT_NEAR(PointToLineDistance(78, 73, 40, 40, 160, 130), 3.6, 1e-9);
}

// ---- Hit tests ----------------------------------------------------------------------------

struct Hit {
    int mx, my;
    // An anchor takes precedence over the body. It answers up to 4 pixels away on each axis, a
    // square and not a circle: (56,84) still hits an anchor at (60,80).
    int want;
};

struct HitTable {
    const char* what;
    int tool;
    std::vector<int> points;
    // Anchors placed so far, which may be fewer than the pairs in points; the surplus coordinates
    // must then have no effect.
    int count;
    std::vector<Hit> hits;
};

DrawLineRecord Rec(int tool) {
    DrawLineRecord r;
    // Zeroed first, so that fields the test doesn't set have a known value.
    std::memset(&r, 0, sizeof r);
    r.toolId = tool;
    r.period = 4;
    return r;
}

void RunTable(const HitTable& t) {
    SCOPED_TRACE(t.what);
    const DrawLineRecord rec = Rec(t.tool);
    for (const Hit& h : t.hits) {
        SCOPED_TRACE(testing::Message() << "mouse " << h.mx << "," << h.my);
        // The 10 is a bar count and only has to be nonzero here; the last two zeros leave the clip
        // unshifted.
        EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 10, t.points.data(), t.count, h.mx, h.my, kPane, 0, 0), h.want);
    }
}

TEST(LineHitTest, SegmentAndArrow) {
    for (int tool : {4106, 4129}) {
        RunTable({"level segment", tool, {40, 80, 160, 80}, 2,
                  {{44, 80, 0}, {40, 84, 0}, {45, 80, 10}, {40, 85, 20},
                   {156, 80, 1}, {160, 76, 1}, {155, 80, 10}, {160, 75, 20},
                   {100, 84, 10}, {100, 76, 10}, {100, 85, 20}, {100, 75, 20},
                   {164, 80, 1}, {165, 80, 20}, {35, 80, 20}}});
        // (200,160) lies exactly on the extended line but past the second anchor, so it misses.
        RunTable({"slanted segment", tool, {40, 40, 160, 130}, 2,
                  {{78, 73, 10}, {77, 74, 20}, {80, 70, 10}, {200, 160, 20}}});
        // With one of two anchors placed, even the placed anchor can't be hit.
        RunTable({"one anchor placed", tool, {40, 80, 160, 80}, 1, {{40, 80, 20}, {100, 80, 20}}});
    }
}

TEST(LineHitTest, LineAndAlertLine) {
    for (int tool : {4107, 4139}) {
        RunTable({"level line", tool, {40, 80, 100, 80}, 2,
                  {{44, 80, 0}, {100, 76, 1}, {105, 80, 10}, {100, 75, 20}, {190, 80, 10}, {10, 84, 10}, {10, 85, 20}}});
        RunTable({"vertical line", tool, {50, 40, 50, 60}, 2,
                  {{53, 5, 10}, {55, 5, 20}, {46, 145, 10}, {45, 145, 20}}});
        RunTable({"slanted line", tool, {40, 40, 160, 130}, 2, {{78, 73, 10}, {77, 74, 20}, {2, 14, 10}}});
    }
}

// The mouse must be inside the ray's own extent as well as near it. A level ray's extent has no
// height, so one pixel up or down misses, except around an anchor, which is tested with its usual
// 4 pixels.
TEST(LineHitTest, RayHasNoToleranceBeyondItsExtent) {
    RunTable({"level ray", 4130, {40, 80, 100, 80}, 2,
              {{44, 80, 0}, {100, 84, 1}, {150, 80, 10}, {199, 80, 10}, {150, 81, 20}, {150, 79, 20},
               {30, 80, 20}}});
    // The same level segment is hit within 5 pixels.
    RunTable({"level segment", 4106, {40, 80, 100, 80}, 2, {{70, 84, 10}, {70, 76, 10}}});
    RunTable({"vertical ray down", 4130, {50, 40, 50, 60}, 2,
              {{50, 100, 10}, {50, 149, 10}, {52, 100, 20}, {50, 30, 20}}});
    RunTable({"vertical ray up", 4130, {50, 100, 50, 80}, 2, {{50, 20, 10}, {50, 0, 10}, {50, 120, 20}}});
    // From (40,40) through (80,70) to the edge at (200,160).
    RunTable({"slanted ray", 4130, {40, 40, 80, 70}, 2,
              {{80, 74, 1}, {85, 70, 10}, {158, 133, 10}, {157, 134, 20}, {20, 25, 20}}});
}

TEST(LineHitTest, HorizontalVerticalAndPriceLines) {
    RunTable({"水平线", 4134, {60, 80}, 1,
              {{64, 80, 0}, {60, 84, 0}, {65, 80, 10}, {60, 85, 20}, {190, 84, 10}, {5, 76, 10}, {190, 85, 20}}});
    RunTable({"垂直线", 4135, {60, 80}, 1,
              {{64, 80, 0}, {60, 84, 0}, {65, 80, 20}, {60, 85, 10}, {64, 10, 10}, {65, 10, 20}}});
    // Runs only to the right of its anchor, yet keeps the 4 pixel tolerance above and below that
    // ray 4130 lacks when level.
    RunTable({"标价线", 4138, {60, 80}, 1,
              {{64, 80, 0}, {60, 84, 0}, {56, 84, 0}, {65, 80, 10}, {60, 85, 20}, {150, 84, 10},
               {150, 85, 20}, {55, 80, 20}, {20, 80, 20}}});
    RunTable({"no anchor", 4134, {60, 80}, 0, {{60, 80, 20}}});
}

TEST(LineHitTest, ChannelAndParallelLines) {
    // Main line y = 60; A through p3 at y = 90; B, A mirrored, at y = 30.
    const std::vector<int> pts = {40, 60, 120, 60, 60, 90};
    RunTable({"channel", 4124, pts, 3,
              {{44, 60, 0}, {120, 64, 1}, {60, 86, 2}, {150, 87, 10}, {150, 34, 10}, {150, 35, 20},
               {10, 64, 10}, {150, 75, 20}}});
    // The third pair is in the array but not counted, so neither A nor B exists yet and only the
    // main line answers.
    RunTable({"channel placing its third anchor", 4124, pts, 2,
              {{150, 90, 20}, {150, 30, 20}, {60, 90, 20}, {150, 60, 10}}});
    RunTable({"parallel lines", 4125, pts, 3, {{60, 86, 2}, {150, 90, 10}, {150, 30, 20}, {150, 60, 10}}});
    // Vertical main line x = 50, A at x = 80, B at x = 20.
    const std::vector<int> up = {50, 40, 50, 100, 80, 60};
    RunTable({"vertical channel", 4124, up, 3, {{24, 140, 10}, {25, 140, 20}, {84, 5, 10}, {54, 145, 10}}});
    // Same points as the channel, but without the mirrored line B: x = 24 now misses.
    RunTable({"vertical parallel lines", 4125, up, 3, {{24, 140, 20}, {84, 5, 10}}});
}

TEST(LineHitTest, ParallelRays) {
    // From (40,60) to the right; from (60,90) to the right.
    RunTable({"level rays", 4136, {40, 60, 100, 60, 60, 90}, 3,
              {{60, 87, 2}, {150, 60, 10}, {150, 62, 20}, {150, 90, 10}, {50, 90, 20}, {30, 60, 20}}});
    RunTable({"level rays, one placed", 4136, {40, 60, 100, 60, 60, 90}, 2, {{150, 90, 20}, {150, 60, 10}}});
    // Second ray from (40,80) through (80,110).
    RunTable({"slanted rays", 4136, {40, 40, 80, 70, 40, 80}, 3, {{118, 143, 10}, {117, 104, 20}}});
    // Unlike the single vertical ray of tool 4130, which misses at 2 pixels, these are hit up to 4
    // pixels sideways.
    RunTable({"vertical rays", 4136, {50, 40, 50, 60, 90, 50}, 3, {{54, 100, 10}, {94, 100, 10}, {55, 100, 20}}});
}

// Only the outline counts: the middle (80,70) misses, and so does (130,40), level with the top
// edge but past the corner.
TEST(LineHitTest, Rectangle) {
    RunTable({"矩形", 4119, {40, 40, 120, 100}, 2,
              {{44, 40, 0}, {120, 96, 1}, {80, 44, 10}, {80, 45, 20}, {36, 70, 10}, {35, 70, 20},
               {80, 70, 20}, {124, 70, 10}, {125, 70, 20}, {130, 40, 20}}});
}

TEST(LineHitTest, SpeedFan) {
    // Rays from (40,100) through (100,40), (100,60) and (100,80).
    RunTable({"阻速线", 4116, {40, 100, 100, 40}, 2,
              {{44, 100, 0}, {100, 44, 1}, {74, 70, 10}, {130, 70, 10}, {160, 20, 10},
               {35, 100, 20}, {36, 106, 20}, {37, 105, 10}, {100, 120, 20}}});
    // The fan needs its second anchor strictly to the right; otherwise nothing is hit, not even
    // the first anchor.
    RunTable({"second anchor left of the first", 4116, {100, 100, 40, 40}, 2, {{100, 100, 20}, {70, 70, 20}}});
    RunTable({"second anchor above the first", 4116, {50, 100, 50, 40}, 2, {{50, 100, 20}, {50, 70, 20}}});
}

TEST(LineHitTest, GannFan) {
    // From (40,100) with w = 80, d = -60: the vertical goes up from p1.
    RunTable({"江恩角度线", 4117, {40, 100, 120, 40}, 2,
              {{44, 100, 0}, {120, 44, 1}, {150, 103, 10}, {44, 20, 10}, {45, 20, 20}, {35, 100, 20},
               {36, 106, 20}, {150, 17, 10}}});
    // Falling fan: the vertical goes down.
    RunTable({"falling", 4117, {40, 40, 120, 100}, 2, {{44, 130, 10}, {45, 130, 20}, {44, 10, 20}}});
    // With no height between the anchors there is no vertical in either direction, only the level
    // ray.
    RunTable({"level", 4117, {40, 80, 120, 80}, 2, {{150, 82, 10}, {40, 30, 20}, {40, 130, 20}}});
    RunTable({"level and narrow", 4117, {40, 80, 46, 80}, 2, {{150, 82, 10}, {41, 130, 20}}});
    RunTable({"second anchor left of the first", 4117, {120, 100, 40, 40}, 2, {{120, 100, 20}, {150, 100, 20}}});
}

TEST(LineHitTest, DispatcherRejects) {
    const int pts[] = {40, 80, 160, 80};
    DrawLineRecord rec = Rec(4106);
    EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 10, pts, 2, 100, 80, kPane, 0, 0), 10);
    EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 0, pts, 2, 100, 80, kPane, 0, 0), 20);  // no bars
    EXPECT_EQ(g_DrawLineStore.HitTest(nullptr, 10, pts, 2, 100, 80, kPane, 0, 0), 20);
    // The mouse stays on the segment that just returned 10, so the tool id alone causes the miss.
    for (int tool : {4105, 4126, 4137, 4140, 0}) {
        rec.toolId = tool;
        EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 10, pts, 2, 100, 80, kPane, 0, 0), 20) << tool;
    }
    // The clip is offset: a ray in a pane at x 100..200 runs to x = 200.
    rec.toolId = 4130;
    const int ray[] = {120, 50, 130, 50};
    EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 10, ray, 2, 180, 50, plat::Rect{0, 0, 100, 100}, 100, 0), 10);
    // Without the offset the clip ends at x = 100, left of the anchor, so the ray doesn't reach x
    // = 180.
    EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 10, ray, 2, 180, 50, plat::Rect{0, 0, 100, 100}, 0, 0), 20);
}

}  // namespace
