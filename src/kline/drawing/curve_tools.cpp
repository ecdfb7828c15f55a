#include "kline/drawing/curve_tools.h"

#include <cmath>
#include <cstdlib>

#include "controls/color_table.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943334;

// The arc pen: the line style with the raster operation. The arc primitive does not
// XOR with the background itself, so the colour is prepared here as the clipped
// lines prepare theirs.
class ArcPen {
public:
    explicit ArcPen(const LinePaintJob& j)
        : dc_(j.dc),
          pen_(j.style.penStyle, j.style.width,
               j.style.rop == R2_XORPEN ? j.style.colour ^ SchemeColor(0) : j.style.colour) {
        old_ = dc_->SelectObject(&pen_);
        oldRop_ = dc_->SetROP2(j.style.rop);
    }
    ~ArcPen() {
        dc_->SetROP2(oldRop_);
        if (old_) dc_->SelectObject(old_);
    }
    ArcPen(const ArcPen&) = delete;
    ArcPen& operator=(const ArcPen&) = delete;

private:
    plat::Dc* dc_;
    plat::Pen pen_;
    plat::Pen* old_;
    int oldRop_;
};

struct Pt {
    int x, y;
};

// Geometry in 64 bits: anchors far off the pane (values far off the axis) give
// centres and radii beyond int.
using Coord = long long;

// Half ellipse: the centre and degrees by where anchor 1 lies from anchor 2, so
// that sampling starts at anchor 1 and passes anchor 2 at the vertex. False for a
// zero axis.
struct HalfEllipse {
    Coord cx, cy, a, b;
    int from, to;
    int kind;  // 1..4
};
bool HalfEllipseOf(Coord x1, Coord y1, Coord x2, Coord y2, HalfEllipse* e) {
    if (x1 == x2 || y1 == y2) return false;
    const Coord a = std::llabs(x1 - x2), b = std::llabs(y1 - y2);
    if (x1 > x2 && y1 > y2) *e = {x2, y1, a, b, 0, 180, 1};
    else if (x1 > x2) *e = {x1, y2, a, b, 90, 270, 2};
    else if (y1 > y2) *e = {x1, y2, a, b, 270, 450, 3};
    else *e = {x2, y1, a, b, 180, 360, 4};
    return true;
}

// Truncated toward zero, as a 64-bit coordinate.
Coord Trunc(double v) {
    constexpr double kLimit = 4.0e18;
    if (!(v > -kLimit)) return static_cast<Coord>(-kLimit);  // NaN too
    return v > kLimit ? static_cast<Coord>(kLimit) : static_cast<Coord>(v);
}

Coord Distance(Coord x1, Coord y1, Coord x2, Coord y2) {
    return Trunc(std::hypot(static_cast<double>(x1 - x2), static_cast<double>(y1 - y2)));
}

// Circumcentre and radius of three anchors; false when they are collinear.
bool CircumcircleOf(const int* p, Coord* cx, Coord* cy, Coord* r) {
    const Coord x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], x3 = p[4], y3 = p[5];
    using Wide = __int128;  // exact for any int anchors
    if (Wide(y2 - y3) * x1 + Wide(y3 - y1) * x2 + Wide(y1 - y2) * x3 == 0) return false;
    // In doubles: the squares of far-off anchors exceed 64 bits.
    const double dx1 = static_cast<double>(x1), dy1 = static_cast<double>(y1), dx2 = static_cast<double>(x2),
                 dy2 = static_cast<double>(y2), dx3 = static_cast<double>(x3), dy3 = static_cast<double>(y3);
    const double e = (dx1 * dx1 - dx2 * dx2 + dy1 * dy1 - dy2 * dy2) / 2;
    const double f = (dx1 * dx1 - dx3 * dx3 + dy1 * dy1 - dy3 * dy3) / 2;
    const double det = (dy1 - dy3) * (dx1 - dx2) - (dy1 - dy2) * (dx1 - dx3);
    *cx = Trunc((e * (dy1 - dy3) - f * (dy1 - dy2)) / det + 0.5);
    *cy = Trunc((e * (dx1 - dx3) - f * (dx1 - dx2)) / -det + 0.5);
    *r = Trunc(std::hypot(dx1 - static_cast<double>(*cx), dy1 - static_cast<double>(*cy)) + 0.5);
    return true;
}

// The radius of 4131: |p1 - p2| rounded.
Coord RadiusOf(Coord x1, Coord y1, Coord x2, Coord y2) {
    return Trunc(std::hypot(static_cast<double>(x1 - x2), static_cast<double>(y1 - y2)) + 0.5);
}

// The arcs of the ellipse round (cx, cy) with half axes a and b, sampled every
// whole degree from `from` to `to`: one arc per run of samples inside the clip
// (left and top inclusive, right and bottom exclusive), so that nothing is drawn
// where the figure leaves the pane; a run on a single pixel is left out. With
// lowerLastEnd the last run ends one pixel below its last sample.
void DrawSampledArcs(const LinePaintJob& j, Coord cx, Coord cy, Coord a, Coord b, int from, int to,
                     bool lowerLastEnd) {
    // Beyond this, samples a degree apart lie further apart than any pane is wide,
    // so no run has two of them (and the arc's box would not fit an int).
    constexpr Coord kLimit = 1LL << 30;
    if (std::llabs(cx) + a > kLimit || std::llabs(cy) + b > kLimit) return;
    const int left = static_cast<int>(cx - a), top = static_cast<int>(cy - b);
    const int right = static_cast<int>(cx + a), bottom = static_cast<int>(cy + b);
    const plat::Rect& c = j.clip;
    ArcPen pen(j);
    const auto arc = [&](Pt s, Pt e, bool last) {
        if (s.x == e.x && s.y == e.y) return;  // one pixel would read as a whole ellipse
        if (last && lowerLastEnd) ++e.y;
        j.dc->Arc(left, top, right, bottom, s.x, s.y, e.x, e.y);
    };
    bool inRun = false;
    Pt first{}, prev{};
    for (int deg = from; deg <= to; ++deg) {
        const double t = deg * kRadiansPerDegree;
        const Pt p{static_cast<int>(static_cast<double>(cx) + static_cast<double>(a) * std::cos(t)),
                   static_cast<int>(static_cast<double>(cy) - static_cast<double>(b) * std::sin(t))};
        const bool inside = p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom;
        if (inside) {
            if (!inRun) first = p;
            inRun = true;
            prev = p;
        } else if (inRun) {
            arc(first, prev, false);
            inRun = false;
        }
    }
    if (inRun) arc(first, prev, true);
}

void DrawCircleArcs(const LinePaintJob& j, Coord cx, Coord cy, Coord r) {
    DrawSampledArcs(j, cx, cy, r, r, 0, 180, false);
    DrawSampledArcs(j, cx, cy, r, r, 180, 360, true);
}

int HitRing(const LineHitJob& j, Coord cx, Coord cy, Coord r) {
    if (r < 1) return kLineHitMiss;
    return std::llabs(Distance(j.mx, j.my, cx, cy) - r) < 5 ? kLineHitBody : kLineHitMiss;
}

}  // namespace

// ---- 4120 圆弧线 ----------------------------------------------------------------------------

void PaintHalfEllipse(const LinePaintJob& j) {
    HalfEllipse e;
    // With a zero axis the figure is gone altogether, handles included.
    if (!HalfEllipseOf(j.X(0), j.Y(0), j.X(1), j.Y(1), &e)) return;
    DrawSampledArcs(j, e.cx, e.cy, e.a, e.b, e.from, e.to, false);
    j.Handles(2);
}

int HitHalfEllipse(const LineHitJob& j) {
    if (!j.InClip()) return kLineHitMiss;
    const Coord x1 = j.X(0), y1 = j.Y(0);
    HalfEllipse e;
    // Never hit with a zero axis, not even on its anchors: nothing of it is drawn.
    if (!HalfEllipseOf(x1, y1, j.X(1), j.Y(1), &e)) return kLineHitMiss;
    if (int a = j.AnchorHit(2); a >= 0) return a;
    // 5 pixels or more on the open side of the centre line.
    switch (e.kind) {
        case 1: if (j.my >= y1 + 5) return kLineHitMiss; break;
        case 2: if (j.mx >= x1 + 5) return kLineHitMiss; break;
        case 3: if (j.mx <= x1 - 5) return kLineHitMiss; break;
        default: if (j.my <= y1 - 5) return kLineHitMiss; break;
    }
    // The foci on the major axis; the mouse is on the curve when half its summed
    // distance to them is the major half axis.
    const double da = static_cast<double>(e.a), db = static_cast<double>(e.b);
    const double c = static_cast<double>(Trunc(std::sqrt(std::fabs(da * da - db * db))));
    const double mx = j.mx, my = j.my, cx = static_cast<double>(e.cx), cy = static_cast<double>(e.cy);
    double d1, d2;
    if (e.a <= e.b) {
        d1 = std::hypot(mx - cx, my - (cy - c));
        d2 = std::hypot(mx - cx, my - (cy + c));
    } else {
        d1 = std::hypot(mx - (cx - c), my - cy);
        d2 = std::hypot(mx - (cx + c), my - cy);
    }
    const Coord s = Trunc(d1 + d2) / 2;
    return std::llabs(s - std::max(e.a, e.b)) < 5 ? kLineHitBody : kLineHitMiss;
}

// ---- 4131 圆 ---------------------------------------------------------------------------------

void PaintCircle(const LinePaintJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    const Coord r = RadiusOf(x1, y1, x2, y2);
    if (r > 0) {
        DrawCircleArcs(j, x1, y1, r);
        if (j.xorMode || j.selected) j.Segment(x1, y1, x2, y2);
    }
    j.Handles(2);
}

int HitCircle(const LineHitJob& j) {
    if (!j.InClip()) return kLineHitMiss;
    if (int a = j.AnchorHit(2); a >= 0) return a;
    const int x1 = j.X(0), y1 = j.Y(0);
    return HitRing(j, x1, y1, RadiusOf(x1, y1, j.X(1), j.Y(1)));
}

// ---- 4132 外接圆 ------------------------------------------------------------------------------

void PaintCircumcircle(const LinePaintJob& j) {
    if (j.count < 3) {
        j.Segment(j.X(0), j.Y(0), j.X(1), j.Y(1));
        j.Handles(2);
        return;
    }
    Coord cx, cy, r;
    if (CircumcircleOf(j.pt, &cx, &cy, &r)) {
        if (r > 0) DrawCircleArcs(j, cx, cy, r);
        if (j.xorMode || j.selected) {
            j.Segment(j.X(0), j.Y(0), j.X(1), j.Y(1));
            j.Segment(j.X(1), j.Y(1), j.X(2), j.Y(2));
            j.Segment(j.X(2), j.Y(2), j.X(0), j.Y(0));
        }
    }
    j.Handles(3);
}

int HitCircumcircle(const LineHitJob& j) {
    if (!j.InClip()) return kLineHitMiss;
    if (int a = j.AnchorHit(3); a >= 0) return a;
    Coord cx, cy, r;
    if (j.count < 3 || !CircumcircleOf(j.pt, &cx, &cy, &r)) return kLineHitMiss;
    return HitRing(j, cx, cy, r);
}
