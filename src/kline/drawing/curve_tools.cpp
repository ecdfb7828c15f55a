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

// Half ellipse: the centre and degrees by where anchor 1 lies from anchor 2, so
// that sampling starts at anchor 1 and passes anchor 2 at the vertex. False for a
// zero axis.
struct HalfEllipse {
    int cx, cy, from, to;
    int kind;  // 1..4
};
bool HalfEllipseOf(int x1, int y1, int x2, int y2, HalfEllipse* e) {
    if (x1 == x2 || y1 == y2) return false;
    if (x1 > x2 && y1 > y2) *e = {x2, y1, 0, 180, 1};
    else if (x1 > x2) *e = {x1, y2, 90, 270, 2};
    else if (y1 > y2) *e = {x1, y2, 270, 450, 3};
    else *e = {x2, y1, 180, 360, 4};
    return true;
}

// Circumcentre and radius of three anchors; false when they are collinear.
bool CircumcircleOf(const int* p, int* cx, int* cy, int* r) {
    const long long x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], x3 = p[4], y3 = p[5];
    if ((y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3 == 0) return false;
    const double e = static_cast<double>(x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2) / 2;
    const double f = static_cast<double>(x1 * x1 - x3 * x3 + y1 * y1 - y3 * y3) / 2;
    const double det = static_cast<double>((y1 - y3) * (x1 - x2) - (y1 - y2) * (x1 - x3));
    *cx = static_cast<int>((e * static_cast<double>(y1 - y3) - f * static_cast<double>(y1 - y2)) / det + 0.5);
    *cy = static_cast<int>((e * static_cast<double>(x1 - x3) - f * static_cast<double>(x1 - x2)) / -det + 0.5);
    *r = static_cast<int>(std::hypot(static_cast<double>(x1 - *cx), static_cast<double>(y1 - *cy)) + 0.5);
    return true;
}

int Distance(int x1, int y1, int x2, int y2) {
    return static_cast<int>(std::hypot(static_cast<double>(x1) - x2, static_cast<double>(y1) - y2));
}

void DrawCircleArcs(const LinePaintJob& j, int cx, int cy, int r) {
    DrawSampledArcs(j, cx, cy, r, r, 0, 180, false);
    DrawSampledArcs(j, cx, cy, r, r, 180, 360, true);
}

int HitRing(const LineHitJob& j, int cx, int cy, int r) {
    if (r < 1) return kLineHitMiss;
    return std::abs(Distance(j.mx, j.my, cx, cy) - r) < 5 ? kLineHitBody : kLineHitMiss;
}

}  // namespace

void DrawSampledArcs(const LinePaintJob& j, int cx, int cy, int a, int b, int from, int to, bool lowerLastEnd) {
    const plat::Rect& c = j.clip;
    ArcPen pen(j);
    const auto arc = [&](Pt s, Pt e, bool last) {
        if (s.x == e.x && s.y == e.y) return;  // one pixel would read as a whole ellipse
        if (last && lowerLastEnd) ++e.y;
        j.dc->Arc(cx - a, cy - b, cx + a, cy + b, s.x, s.y, e.x, e.y);
    };
    bool inRun = false;
    Pt first{}, prev{};
    for (int deg = from; deg <= to; ++deg) {
        const double t = deg * kRadiansPerDegree;
        const Pt p{static_cast<int>(cx + a * std::cos(t)), static_cast<int>(cy - b * std::sin(t))};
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

// ---- 4120 圆弧线 ----------------------------------------------------------------------------

void PaintHalfEllipse(const LinePaintJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    HalfEllipse e;
    // With a zero axis the figure is gone altogether, handles included.
    if (!HalfEllipseOf(x1, y1, x2, y2, &e)) return;
    DrawSampledArcs(j, e.cx, e.cy, std::abs(x1 - x2), std::abs(y1 - y2), e.from, e.to, false);
    j.Handles(2);
}

int HitHalfEllipse(const LineHitJob& j) {
    if (!j.InClip()) return kLineHitMiss;
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    HalfEllipse e;
    // Never hit with a zero axis, not even on its anchors: nothing of it is drawn.
    if (!HalfEllipseOf(x1, y1, x2, y2, &e)) return kLineHitMiss;
    if (int a = j.AnchorHit(2); a >= 0) return a;
    // 5 pixels or more on the open side of the centre line.
    switch (e.kind) {
        case 1: if (j.my >= y1 + 5) return kLineHitMiss; break;
        case 2: if (j.mx >= x1 + 5) return kLineHitMiss; break;
        case 3: if (j.mx <= x1 - 5) return kLineHitMiss; break;
        default: if (j.my <= y1 - 5) return kLineHitMiss; break;
    }
    const long long a = std::abs(x1 - x2), b = std::abs(y1 - y2);
    const int c = static_cast<int>(std::sqrt(static_cast<double>(std::llabs(a * a - b * b))));
    double d1, d2;
    if (a <= b) {
        d1 = std::hypot(static_cast<double>(j.mx) - e.cx, static_cast<double>(j.my) - (e.cy - c));
        d2 = std::hypot(static_cast<double>(j.mx) - e.cx, static_cast<double>(j.my) - (e.cy + c));
    } else {
        d1 = std::hypot(static_cast<double>(j.mx) - (e.cx - c), static_cast<double>(j.my) - e.cy);
        d2 = std::hypot(static_cast<double>(j.mx) - (e.cx + c), static_cast<double>(j.my) - e.cy);
    }
    const long long s = static_cast<long long>(d1 + d2) / 2;
    return std::llabs(s - std::max(a, b)) < 5 ? kLineHitBody : kLineHitMiss;
}

// ---- 4131 圆 ---------------------------------------------------------------------------------

void PaintCircle(const LinePaintJob& j) {
    const int x1 = j.X(0), y1 = j.Y(0), x2 = j.X(1), y2 = j.Y(1);
    const int r = static_cast<int>(std::hypot(static_cast<double>(x1) - x2, static_cast<double>(y1) - y2) + 0.5);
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
    const int r = static_cast<int>(std::hypot(static_cast<double>(x1) - j.X(1), static_cast<double>(y1) - j.Y(1)) + 0.5);
    return HitRing(j, x1, y1, r);
}

// ---- 4132 外接圆 ------------------------------------------------------------------------------

void PaintCircumcircle(const LinePaintJob& j) {
    if (j.count < 3) {
        j.Segment(j.X(0), j.Y(0), j.X(1), j.Y(1));
        j.Handles(2);
        return;
    }
    int cx, cy, r;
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
    int cx, cy, r;
    if (j.count < 3 || !CircumcircleOf(j.pt, &cx, &cy, &r)) return kLineHitMiss;
    return HitRing(j, cx, cy, r);
}
