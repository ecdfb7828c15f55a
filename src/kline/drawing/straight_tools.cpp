/*
 * Paints the straight-line chart tools and tells whether the mouse is on one of them. Painters and
 * hit tests come in pairs that take the anchor pixels from a job, and the parallels and fans
 * derive their further lines from shared helpers, so a change of geometry there reaches both the
 * picture and the hit area. A hit test reports an anchor in preference to the body, because an
 * anchor lies on the body too. Lines that run beyond their anchors are prolonged by the job or by
 * StretchLineToRect within the clip rectangle. Nothing is kept here between calls.
 */
#include "kline/drawing/straight_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/draw_helper.h"
#include "controls/status_window.h"
#include "platform/dc.h"

namespace {

// The comparison in Near is strict: 4.9 pixels away is a hit, exactly 5 is not.
constexpr double kHitDistance = 5.0;
// An index, so the image list must hold at least nine images before it is drawn.
constexpr int kAlertLineImage = 8;

bool Near(double distance) { return distance < kHitDistance; }

// Inside the box from a ray's start to its end, bounds included.
bool InExtent(const LineHitJob& j, int x1, int y1, int x2, int y2) {
    return j.mx >= std::min(x1, x2) && j.mx <= std::max(x1, x2) && j.my >= std::min(y1, y2) &&
           j.my <= std::max(y1, y2);
}

// Two points in pixels; depending on the use they bound a segment or only give the direction of a
// longer line.
struct Seg {
    int x1, y1, x2, y2;
};

// The lines of the channel tools: the main line through p1 and p2; line A through
// p3 parallel to it; line B, A mirrored on the other side of the main line.
Seg MainLine(const int* p) { return {p[0], p[1], p[2], p[3]}; }
// With p1 (10, 10), p2 (30, 20) and p3 (15, 40), A runs from (15, 40) to (35, 50) and B from (5,
// -20) to (25, -10); both keep the main line's step of (20, 10). Both need p3, so callers check
// that count is above 2.
Seg LineA(const int* p) { return {p[4], p[5], p[4] + (p[2] - p[0]), p[5] + (p[3] - p[1])}; }
Seg LineB(const int* p) { return {2 * p[0] - p[4], 2 * p[1] - p[5], p[2] + (p[0] - p[4]), p[3] + (p[1] - p[5])}; }

// Limits the test to the anchors placed so far, so a half-drawn figure is not tested against a
// point it lacks. Callers read a negative result as no anchor hit.
int Anchors(const LineHitJob& j, int n) { return j.AnchorHit(std::min(n, j.count)); }

// The far-side test of the fans: more than 5 pixels beyond p1 against the fan's
// direction, (my - y1 + 5)·d < 0 and (my - y1 - 5)·d < 0, by signs.
int Sign(long long v) { return (v > 0) - (v < 0); }
// With y1 = 100 and y2 = 200, d is 1: my = 90 gives -5 and -15, both negative, so the point is
// behind; my = 96 gives 1 and -9, so it is not. A level fan has d = 0 and is never behind. Taking
// signs first keeps the products small, and the wide type keeps the differences from overflowing.
bool BehindFan(const LineHitJob& j) {
    const int d = Sign(static_cast<long long>(j.Y(1)) - j.Y(0));
    const int below = Sign(static_cast<long long>(j.my) - j.Y(0) + 5);
    const int above = Sign(static_cast<long long>(j.my) - j.Y(0) - 5);
    return below * d < 0 && above * d < 0;
}

// What both fans' hit tests decide before their rays: a miss unless x1 < x2, the
// anchors, then a miss left of p1 or behind it; -1 when the rays decide.
int FanPrelude(const LineHitJob& j) {
    // The fan painters draw nothing in this case, so not even the anchors may be hit.
    if (j.X(0) >= j.X(1)) return kLineHitMiss;
    if (int a = Anchors(j, 2); a >= 0) return a;
    if (j.mx <= j.X(0) - 5 || BehindFan(j)) return kLineHitMiss;
    // Callers treat 0 and above as the final answer and go on to their rays otherwise.
    return -1;
}

}  // namespace

// ---- 4106 线段, 4129 箭头 ---------------------------------------------------------------

void PaintSegment(const LinePaintJob& j) {
    // Draws the segment and, for the arrow tool, two head strokes at p2.
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    j.Segment(x1, y1, x2, y2);
    // When both anchors fall on one pixel the length is 0 and the division below would fail, so
    // the head is left out.
    if (j.rec->toolId == kToolArrow && (x1 != x2 || y1 != y2)) {
        const double len = std::hypot(static_cast<double>(x1) - x2, static_cast<double>(y1) - y2);
        // The unit vector points from p2 back towards p1, so the strokes run backwards from the
        // tip.
        const double ux = (static_cast<double>(x1) - x2) / len, uy = (static_cast<double>(y1) - y2) / len;
        // Turns the unit vector by 30 degrees to either side (0.866 and 0.5 are its cosine and
        // sine) and makes it 8 pixels long. For a segment from (0, 0) to (100, 0) the strokes end
        // at (93, -4) and (93, 4).
        const int ax = static_cast<int>(x2 + 8 * (0.866 * ux - 0.5 * uy));
        const int ay = static_cast<int>(y2 + 8 * (0.5 * ux + 0.866 * uy));
        const int bx = static_cast<int>(x2 + 8 * (0.866 * ux + 0.5 * uy));
        const int by = static_cast<int>(y2 + 8 * (0.866 * uy - 0.5 * ux));
        j.Segment(x2, y2, ax, ay, PS_SOLID);
        j.Segment(x2, y2, bx, by, PS_SOLID);
    }
    j.Handles(2);
}

// Serves the arrow as well; its head strokes are not tested separately.
int HitSegment(const LineHitJob& j) {
    if (int a = Anchors(j, 2); a >= 0) return a;
    return j.OnSegment(j.X(0), j.Y(0), j.X(1), j.Y(1)) ? kLineHitBody : kLineHitMiss;
}

// ---- 4107 直线, 4139 预警线 -------------------------------------------------------------

void PaintLine(const LinePaintJob& j) {
    j.Stretched(j.X(0), j.Y(0), j.X(1), j.Y(1), kStretchLine);
    // The icon marks p1 of an alert line, in normal painting only: an XOR line vanishes when drawn
    // a second time, an icon drawn normally would not.
    if (j.rec->toolId == kToolAlertLine && !j.xorMode) {
        // The image list may not be filled yet, so it is loaded on demand before the draw.
        if (g_hToolImages.GetImageCount() <= kAlertLineImage) EnsureStatusImages();
        g_hToolImages.Draw(*j.dc, kAlertLineImage, plat::Point{j.X(0), j.Y(0)}, plat::ILD_TRANSPARENT);
    }
    j.Handles(2);
}

// Measures against the prolonged line, as painted, so the parts beyond both anchors can be hit
// too.
int HitLine(const LineHitJob& j) {
    if (int a = Anchors(j, 2); a >= 0) return a;
    return Near(j.StretchedDistance(j.X(0), j.Y(0), j.X(1), j.Y(1), kStretchLine)) ? kLineHitBody : kLineHitMiss;
}

// ---- 4130 射线 ------------------------------------------------------------------------------

void PaintRay(const LinePaintJob& j) {
    j.Stretched(j.X(0), j.Y(0), j.X(1), j.Y(1), kStretchRay);
    j.Handles(2);
}

int HitRay(const LineHitJob& j) {
    if (int a = Anchors(j, 2); a >= 0) return a;
    const int x1 = j.X(0), y1 = j.Y(0);
    // StretchLineToRect changes its arguments in place, so it gets copies. The tests below start
    // from the original p1, which keeps points behind the ray's start from counting.
    int sx = x1, sy = y1, ex = j.X(1), ey = j.Y(1);
    StretchLineToRect(&sx, &sy, &ex, &ey, kStretchRay, j.clip);
    if (x1 == j.X(1) && j.mx == x1 && j.my >= std::min(y1, ey) && j.my <= std::max(y1, ey)) return kLineHitBody;
    // The ray's extent has no tolerance: a level ray is hit on its own row only.
    if (!InExtent(j, x1, y1, ex, ey)) return kLineHitMiss;
    return Near(PointToLineDistance(j.mx, j.my, x1, y1, ex, ey)) ? kLineHitBody : kLineHitMiss;
}

// ---- 4134 水平线, 4135 垂直线 ---------------------------------------------------------------

void PaintHorizontal(const LinePaintJob& j) {
    j.Segment(j.clip.left, j.Y(0), j.clip.right, j.Y(0));
    j.Handles(1);
}

int HitHorizontal(const LineHitJob& j) {
    if (j.OnAnchor(0)) return kLineHitAnchor1;
    // Widened before subtracting, since an anchor far off the screen could overflow an int. Rows
    // up to 4 pixels above or below the line count.
    return std::abs(static_cast<long long>(j.my) - j.Y(0)) < 5 ? kLineHitBody : kLineHitMiss;
}

void PaintVertical(const LinePaintJob& j) {
    j.Segment(j.X(0), j.clip.top, j.X(0), j.clip.bottom);
    j.Handles(1);
}

// Checks the column first, then uses the row only to tell the anchor from the body. With the
// anchor at (100, 50), (104, 54) hits the anchor, (104, 55) the body and (105, 50) nothing.
int HitVertical(const LineHitJob& j) {
    if (std::abs(static_cast<long long>(j.mx) - j.X(0)) >= 5) return kLineHitMiss;
    return std::abs(static_cast<long long>(j.my) - j.Y(0)) < 5 ? kLineHitAnchor1 : kLineHitBody;
}

// ---- 4138 标价线 ------------------------------------------------------------------------------

void PaintPriceLine(const LinePaintJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0);
    j.Segment(x1, y1, j.clip.right, y1);
    // The price text, like the alert icon, belongs to normal painting only.
    if (!j.xorMode) {
        // Created before the text is measured, so that the extent fits the font used for drawing;
        // it lives until the end of this block.
        LineLabelFont font(j);
        char text[64];
        std::snprintf(text, sizeof text, j.rec->priceDecimals >= 3 ? "%.3f" : "%.2f",
                      static_cast<double>(j.rec->value1));
        // The text goes just above the line, starting at the anchor. If there is no room for it
        // there, it is dropped rather than moved.
        const plat::Size ext = j.dc->GetTextExtent(text);
        if (x1 > j.clip.left && x1 + ext.cx < j.clip.right && y1 > j.clip.top + ext.cy && y1 < j.clip.bottom)
            g_DrawHelper.TextOutStr(j.dc, x1, y1 - ext.cy - 2, j.style.colour, text);
    }
    j.Handles(1);
}

int HitPriceLine(const LineHitJob& j) {
    if (j.OnAnchor(0)) return kLineHitAnchor1;
    // The line starts at its anchor, with a little tolerance: for an anchor at x = 100, column 95
    // misses and 96 can still hit.
    if (j.mx + 5 <= j.X(0)) return kLineHitMiss;
    return std::abs(static_cast<long long>(j.my) - j.Y(0)) < 5 ? kLineHitBody : kLineHitMiss;
}

// ---- 4124 价格通道线, 4125 平行直线, 4136 平行射线 ------------------------------------------

namespace {

void PaintParallels(const LinePaintJob& j, bool mirrored) {
    const Seg m = MainLine(j.pt);
    j.Stretched(m.x1, m.y1, m.x2, m.y2, kStretchLine);
    // Until the third point is placed only the main line can be drawn, as the other lines are
    // derived from p3.
    if (j.count > 2) {
        const Seg a = LineA(j.pt);
        j.Stretched(a.x1, a.y1, a.x2, a.y2, kStretchLine);
        if (mirrored) {
            const Seg b = LineB(j.pt);
            j.Stretched(b.x1, b.y1, b.x2, b.y2, kStretchLine);
        }
    }
    j.Handles(3);
}

int HitParallels(const LineHitJob& j, bool mirrored) {
    if (int a = Anchors(j, 3); a >= 0) return a;
    // Only the first n entries are filled; the loops below must not go past them.
    Seg lines[3] = {MainLine(j.pt), {}, {}};
    int n = 1;
    if (j.count > 2) {
        lines[n++] = LineA(j.pt);
        if (mirrored) lines[n++] = LineB(j.pt);
    }
    // The lines share one direction, so if the main line is vertical the others are too, and
    // comparing columns is enough.
    if (j.X(0) == j.X(1))
        for (int i = 0; i < n; ++i)
            if (std::abs(static_cast<long long>(j.mx) - lines[i].x1) < 5) return kLineHitBody;
    for (int i = 0; i < n; ++i)
        if (Near(j.StretchedDistance(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, kStretchLine)))
            return kLineHitBody;
    return kLineHitMiss;
}

}  // namespace

// The channel has line B in addition; the plain parallels stop at line A. The same flag must go to
// the painter and the hit test, or a line would be visible but not hit.
void PaintChannel(const LinePaintJob& j) { PaintParallels(j, true); }
int HitChannel(const LineHitJob& j) { return HitParallels(j, true); }
void PaintParallelLines(const LinePaintJob& j) { PaintParallels(j, false); }
int HitParallelLines(const LineHitJob& j) { return HitParallels(j, false); }

// The rays start at p1 and p3 and both run in the direction from p1 to p2.
void PaintParallelRays(const LinePaintJob& j) {
    const Seg m = MainLine(j.pt);
    j.Stretched(m.x1, m.y1, m.x2, m.y2, kStretchRay);
    if (j.count > 2) {
        const Seg a = LineA(j.pt);
        j.Stretched(a.x1, a.y1, a.x2, a.y2, kStretchRay);
    }
    j.Handles(3);
}

int HitParallelRays(const LineHitJob& j) {
    if (int a = Anchors(j, 3); a >= 0) return a;
    const bool second = j.count > 2;
    const Seg m = MainLine(j.pt);
    // The empty segment is only a placeholder; each use of it is guarded by second.
    const Seg a = second ? LineA(j.pt) : Seg{};
    if (m.x1 == m.x2) {
        if (std::abs(static_cast<long long>(j.mx) - m.x1) < 5) return kLineHitBody;
        if (second && std::abs(static_cast<long long>(j.mx) - a.x1) < 5) return kLineHitBody;
    }
    int sx = m.x1, sy = m.y1, ex = m.x2, ey = m.y2;
    StretchLineToRect(&sx, &sy, &ex, &ey, kStretchRay, j.clip);
    // The box limits the hit to the ray's own extent. A miss here is not final, because the second
    // ray may still be hit.
    if (InExtent(j, sx, sy, ex, ey) && Near(PointToLineDistance(j.mx, j.my, sx, sy, ex, ey))) return kLineHitBody;
    if (!second) return kLineHitMiss;
    // The same four variables are loaded again, since the first call has overwritten them.
    sx = a.x1, sy = a.y1, ex = a.x2, ey = a.y2;
    StretchLineToRect(&sx, &sy, &ex, &ey, kStretchRay, j.clip);
    if (!InExtent(j, sx, sy, ex, ey)) return kLineHitMiss;
    return Near(PointToLineDistance(j.mx, j.my, sx, sy, ex, ey)) ? kLineHitBody : kLineHitMiss;
}

// ---- 4119 矩形 ---------------------------------------------------------------------------------

void PaintRectangle(const LinePaintJob& j) {
    // The anchors are opposite corners, in any order; the four sides run round from p1 and back to
    // it.
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    j.Segment(x1, y1, x1, y2);
    j.Segment(x1, y2, x2, y2);
    j.Segment(x2, y2, x2, y1);
    j.Segment(x2, y1, x1, y1);
    j.Handles(2);
}

int HitRectangle(const LineHitJob& j) {
    if (int a = Anchors(j, 2); a >= 0) return a;
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    // Comes before the side distances, so that a point far from the rectangle but in line with a
    // side is not taken for a hit.
    if (!j.InWidenedBox(x1, y1, x2, y2)) return kLineHitMiss;
    const Seg sides[4] = {{x1, y1, x1, y2}, {x1, y2, x2, y2}, {x2, y2, x2, y1}, {x2, y1, x1, y1}};
    // Only the outline counts: in a rectangle from (0, 0) to (100, 100), the point (50, 4) hits
    // the top side, while (50, 50) misses.
    for (const Seg& s : sides)
        if (Near(PointToLineDistance(j.mx, j.my, s.x1, s.y1, s.x2, s.y2))) return kLineHitBody;
    return kLineHitMiss;
}

// ---- 4116 阻速线 ---------------------------------------------------------------------------------

namespace {

// The points the three speed lines pass through: 1, 2/3 and 1/3 of the rise.
void SpeedFanPoints(int y1, int x2, int y2, int (&px)[3], int (&py)[3]) {
    // Signed, so rising and falling fans share the formulas: y1 = 100 and y2 = 40 give d = -60 and
    // the points 40, 60 and 80, all in column x2.
    const long long d = static_cast<long long>(y2) - y1;
    px[0] = px[1] = px[2] = x2;
    py[0] = y2;
    py[1] = static_cast<int>(y1 + 2 * d / 3);
    py[2] = static_cast<int>(y1 + d / 3);
}

}  // namespace

void PaintSpeedFan(const LinePaintJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    // The fan opens to the right only; with p2 at or left of p1 nothing is drawn, not even the
    // handles.
    if (x1 >= x2) return;
    int px[3], py[3];
    SpeedFanPoints(y1, x2, y2, px, py);
    // Ray 0 goes through p2 itself and is solid, the two derived ones are dotted.
    for (int i = 0; i < 3; ++i) j.Stretched(x1, y1, px[i], py[i], kStretchRay, i == 0 ? PS_SOLID : PS_DOT);
    j.Handles(2);
}

int HitSpeedFan(const LineHitJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    // Settles the left side and the side behind p1, so the distances below need no extent test of
    // their own.
    if (int early = FanPrelude(j); early >= 0) return early;
    int px[3], py[3];
    SpeedFanPoints(y1, x2, y2, px, py);
    for (int i = 0; i < 3; ++i)
        if (Near(PointToLineDistance(j.mx, j.my, x1, y1, px[i], py[i]))) return kLineHitBody;
    return kLineHitMiss;
}

// ---- 4117 江恩角度线 -------------------------------------------------------------------------------

namespace {

// One ray of the angle fan: it starts at p1, which is not stored here.
struct GannRay {
    int x, y;        // the point it passes through
    int num, den;    // its label
};

// Fills the rays from the flattest to the steepest. The first four divide the height at column x2,
// the last four divide the width at row y2. From (0, 0) to (80, 80), 8:1 passes through (80, 10),
// 3:1 through (80, 26), 1:2 through (40, 80) and 1:8 through (10, 80).
void GannRays(int x1, int y1, int x2, int y2, GannRay (&rays)[9]) {
    const int w = x2 - x1;
    const long long d = static_cast<long long>(y2) - y1;
    const auto at = [&](long long k) { return static_cast<int>(y1 + d / k); };
    rays[0] = {x2, at(8), 8, 1};
    rays[1] = {x2, at(4), 4, 1};
    rays[2] = {x2, at(3), 3, 1};
    rays[3] = {x2, at(2), 2, 1};
    rays[4] = {x2, y2, 1, 1};
    rays[5] = {x1 + w / 2, y2, 1, 2};
    rays[6] = {x1 + w / 3, y2, 1, 3};
    rays[7] = {x1 + w / 4, y2, 1, 4};
    rays[8] = {x1 + w / 8, y2, 1, 8};
}

// An index into the order set by GannRays; reordering the rays there means changing it too.
constexpr int kGannSolidRay = 4;  // 1:1

// A level fan narrower than 8 pixels puts the 1:8 point on p1: that ray has no
// direction (prolonged it would turn vertical), so it is left out.
bool GannRayHasDirection(int x1, int y1, const GannRay& r) { return r.x != x1 || r.y != y1; }

}  // namespace

void PaintGannFan(const LinePaintJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    if (x1 >= x2) return;
    GannRay rays[9];
    GannRays(x1, y1, x2, y2, rays);
    for (int i = 0; i < 9; ++i)
        if (GannRayHasDirection(x1, y1, rays[i]))
            j.Stretched(x1, y1, rays[i].x, rays[i].y, kStretchRay, i == kGannSolidRay ? PS_SOLID : PS_DOT);
    // Screen rows grow downwards, so a larger y2 means a falling fan.
    const bool down = y2 > y1;
    // The fan is framed by a level line to the right edge and an upright one towards the side it
    // opens to. A level fan has no such side and gets no upright line.
    j.Segment(x1, y1, j.clip.right, y1, PS_SOLID);
    if (y2 != y1) j.Segment(x1, y1, x1, down ? j.clip.bottom : j.clip.top, PS_SOLID);
    // In a level fan all the ray points share one row and the labels would crowd there, so none
    // are written.
    if (!j.xorMode && y2 != y1) {
        LineLabelFont font(j);
        // One sample text gives a common box for all the labels, so the fit test does not depend
        // on the digits of each.
        const plat::Size box = j.dc->GetTextExtent("00O");
        for (const GannRay& r : rays) {
            const int lx = r.x;
            // Labels go above the point in a falling fan and below it in a rising one.
            const int ly = down ? r.y - box.cy - 2 : r.y;
            if (lx > j.clip.left && lx + box.cx < j.clip.right && ly > j.clip.top && ly + box.cy < j.clip.bottom) {
                char label[16];
                std::snprintf(label, sizeof label, "%d:%d", r.num, r.den);
                g_DrawHelper.TextOutStr(j.dc, lx, ly, j.style.colour, label);
            }
        }
    }
    j.Handles(2);
}

int HitGannFan(const LineHitJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    if (int early = FanPrelude(j); early >= 0) return early;
    GannRay rays[9];
    GannRays(x1, y1, x2, y2, rays);
    // Skips the same rays as the painter, so a ray that was left out cannot be hit.
    for (const GannRay& r : rays)
        if (GannRayHasDirection(x1, y1, r) && Near(PointToLineDistance(j.mx, j.my, x1, y1, r.x, r.y)))
            return kLineHitBody;
    // The framing lines count as body as well, under the same conditions as they are painted.
    if (Near(PointToLineDistance(j.mx, j.my, x1, y1, j.clip.right, y1))) return kLineHitBody;
    if (y2 > y1 && Near(PointToLineDistance(j.mx, j.my, x1, y1, x1, j.clip.bottom))) return kLineHitBody;
    if (y2 < y1 && Near(PointToLineDistance(j.mx, j.my, x1, y1, x1, j.clip.top))) return kLineHitBody;
    return kLineHitMiss;
}
