#include "kline/drawing/time_tools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/draw_helper.h"
#include "platform/dc.h"

namespace {

// Where the bars of a time tool stand: the bar chart's x table or the minutes of
// the intraday chart.
class BarAxis {
public:
    BarAxis(const DrawLineRecord& rec, int barCount, const LineExtras& extra, plat::Rect clip)
        : intraday_(rec.period == kIntradayLinePeriod), barCount_(barCount), extra_(extra), clip_(clip) {}

    bool Intraday() const { return intraday_; }
    // The tool can stand on these bars at all.
    bool Usable() const { return intraday_ ? barCount_ >= 1 : extra_.barX != nullptr && extra_.barXCount >= 1; }
    // Bar i still counts: below the table's length with its x inside the clip's
    // width, or a minute up to barCount.
    bool Within(long long i) const {
        if (intraday_) return i <= barCount_;
        return i < extra_.barXCount && (i < 0 || extra_.barX[i] < clip_.right - clip_.left);
    }
    // Its x; false for a bar before the table.
    bool X(long long i, int* x) const {
        if (intraday_) {
            const double w = static_cast<double>(clip_.right) - clip_.left;
            *x = TruncCoord(w * static_cast<double>(i) / barCount_ + 0.5) + clip_.left;
            return true;
        }
        if (i < 0 || i >= extra_.barXCount) return false;
        *x = clip_.left + extra_.barX[i];
        return true;
    }

private:
    bool intraday_;
    int barCount_;
    LineExtras extra_;
    plat::Rect clip_;
};

int Mid(const plat::Rect& c) { return (c.top + c.bottom) / 2; }

// A labelled line: strictly between left + 10 and right - 40.
bool LabelRoom(const plat::Rect& c, int x) { return c.left + 10 < x && x < c.right - 40; }

// Walks the bars of a time tool in order, calling f(x, label) for every bar that
// is drawn, until the bars run out or f returns false. `label` is the number the
// tool writes at the line (0: none of its own).
//
// Cycle lines: i1, i1 + P, ... labelled P. Fibonacci lines: offsets 0, 1, 2, 4,
// 7, 12, ..., labelled offset + 1 on a bar chart and by the step on the intraday
// chart. Gann lines: the Gann offsets, inside the pane only.
template <typename F>
void ForEachTimeLine(int tool, const int* pt, const BarAxis& axis, plat::Rect clip, F f) {
    if (!axis.Usable()) return;
    if (tool == kToolCycleLines) {
        const long long i1 = pt[4], step = static_cast<long long>(pt[6]) - pt[4];
        if (step < 1) return;
        for (long long i = i1; axis.Within(i); i += step) {
            int x;
            if (axis.X(i, &x) && !f(x, static_cast<int>(step))) return;
        }
    } else if (tool == kToolFibonacciLines) {
        long long i = pt[4], offset = 0, step = 1, next = 1;
        while (axis.Within(i)) {
            int x;
            const long long label = axis.Intraday() ? step : offset + 1;
            if (axis.X(i, &x) && !f(x, static_cast<int>(label))) return;
            i += step;
            offset += step;
            const long long after = step + next;
            step = next;
            next = after;
        }
    } else {
        for (int d : kGannTimeOffsets) {
            const long long i = static_cast<long long>(pt[4]) + d;
            if (!axis.Within(i)) return;
            int x;
            if (axis.X(i, &x) && x > clip.left && x < clip.right && !f(x, 0)) return;
        }
    }
}

void PaintTimeLines(const LinePaintJob& j) {
    const BarAxis axis(*j.rec, j.barCount, j.extra, j.clip);
    const int tool = j.rec->toolId;
    bool labelled = false;  // the cycle lines label their first line with room only
    ForEachTimeLine(tool, j.pt, axis, j.clip, [&](int x, int label) {
        j.Segment(x, j.clip.top, x, j.clip.bottom);
        if (j.xorMode || tool == kToolGannTime || !LabelRoom(j.clip, x)) return true;
        if (tool == kToolCycleLines && labelled) return true;
        char text[32];
        std::snprintf(text, sizeof text, tool == kToolCycleLines ? "间距:%d" : "%d", label);
        g_DrawHelper.TextOutStr(j.dc, x + 1, j.clip.top, j.style.colour, text);
        labelled = true;
        return true;
    });
    if (!j.selected) return;
    const int mid = Mid(j.clip);
    int x;
    if (axis.X(j.pt[4], &x)) DrawAnchorHandle(j.dc, x, mid, j.clip);
    if (tool == kToolCycleLines && axis.X(j.pt[6], &x)) DrawAnchorHandle(j.dc, x, mid, j.clip);
}

bool OnTimeLine(const LineHitJob& j) {
    const BarAxis axis(*j.rec, j.barCount, j.extra, j.clip);
    bool hit = false;
    ForEachTimeLine(j.rec->toolId, j.pt, axis, j.clip, [&](int x, int) {
        hit = std::abs(static_cast<long long>(j.mx) - x) < 5;
        return !hit;
    });
    return hit;
}

}  // namespace

// ---- 4114 周期线, 4115 费波拉契线, 4121 江恩时间序列 ----------------------------------------------

void PaintCycleLines(const LinePaintJob& j) { PaintTimeLines(j); }
void PaintFibonacciTimeLines(const LinePaintJob& j) { PaintTimeLines(j); }
void PaintGannTimeLines(const LinePaintJob& j) { PaintTimeLines(j); }

int HitCycleLines(const LineHitJob& j) {
    const int mid = Mid(j.clip);
    if (j.OnPoint(j.X(0), mid)) return kLineHitAnchor1;
    if (j.OnPoint(j.X(1), mid)) return kLineHitAnchor2;
    return OnTimeLine(j) ? kLineHitBody : kLineHitMiss;
}

int HitFibonacciTimeLines(const LineHitJob& j) { return OnTimeLine(j) ? kLineHitBody : kLineHitMiss; }

int HitGannTimeLines(const LineHitJob& j) {
    if (j.OnPoint(j.X(0), Mid(j.clip))) return kLineHitBody;
    return OnTimeLine(j) ? kLineHitBody : kLineHitMiss;
}

// ---- 4111 线形回归带, 4112 延长线形回归带, 4113 线形回归线 ---------------------------------------

namespace {

// The regression line p3-p4 prolonged as a ray to the clip edge, and how far its
// end lies below p4 (the channel lines are prolonged by the same shift).
struct Prolongation {
    int xE, yE, delta;
};
Prolongation ProlongRegression(const int* pt, plat::Rect clip) {
    int x3 = pt[4], y3 = pt[5], xE = pt[6], yE = pt[7];
    StretchLineToRect(&x3, &y3, &xE, &yE, kStretchRay, clip);
    return {xE, yE, yE - pt[7]};
}

// The verticals a rubber band shows at the ends of its bars.
void XorVerticals(const LinePaintJob& j, int xa, int xb) {
    if (!j.xorMode) return;
    j.Segment(xa, j.clip.top, xa, j.clip.bottom, PS_SOLID);
    j.Segment(xb, j.clip.top, xb, j.clip.bottom, PS_SOLID);
}

void ChannelSegments(const LinePaintJob& j) {
    for (int k = 2; k <= 6; k += 2) j.Segment(j.X(k), j.Y(k), j.X(k + 1), j.Y(k + 1), PS_SOLID);
}

void RegressionHandles(const LinePaintJob& j) {
    if (!j.selected) return;
    DrawAnchorHandle(j.dc, j.X(2), j.Y(2), j.clip);
    DrawAnchorHandle(j.dc, j.X(3), j.Y(3), j.clip);
}

// On an end of the regression line: anchor 1 when that end is at x1, else anchor 2.
int RegressionEnd(const LineHitJob& j) {
    if (!j.OnPoint(j.X(2), j.Y(2)) && !j.OnPoint(j.X(3), j.Y(3))) return -1;
    return std::abs(static_cast<long long>(j.mx) - j.X(0)) < 5 ? kLineHitAnchor1 : kLineHitAnchor2;
}

bool WithinRegressionSpan(const LineHitJob& j) {
    const int lo = std::min(j.X(2), j.X(3)), hi = std::max(j.X(2), j.X(3));
    return lo - 5 < j.mx && j.mx < hi + 5;
}

bool NearLine(const LineHitJob& j, int x1, int y1, int x2, int y2) {
    return PointToLineDistance(j.mx, j.my, x1, y1, x2, y2) < 5.0;
}

}  // namespace

void PaintRegressionBand(const LinePaintJob& j) {
    ChannelSegments(j);
    XorVerticals(j, j.X(0), j.X(1));
    RegressionHandles(j);
}

void PaintExtendedRegressionBand(const LinePaintJob& j) {
    ChannelSegments(j);
    const Prolongation e = ProlongRegression(j.pt, j.clip);
    if (e.xE > j.X(3)) {
        j.Segment(j.X(3), j.Y(3), e.xE, e.yE, PS_DOT);
        j.Segment(j.X(5), j.Y(5), e.xE, j.Y(5) + e.delta, PS_DOT);
        j.Segment(j.X(7), j.Y(7), e.xE, j.Y(7) + e.delta, PS_DOT);
    }
    XorVerticals(j, j.X(0), j.X(1));
    RegressionHandles(j);
}

void PaintRegressionLine(const LinePaintJob& j) {
    j.Segment(j.X(2), j.Y(2), j.X(3), j.Y(3), PS_SOLID);
    XorVerticals(j, j.X(2), j.X(3));
    RegressionHandles(j);
}

int HitRegressionBand(const LineHitJob& j) {
    if (int a = RegressionEnd(j); a >= 0) return a;
    if (!WithinRegressionSpan(j)) return kLineHitMiss;
    for (int k = 2; k <= 6; k += 2)
        if (NearLine(j, j.X(k), j.Y(k), j.X(k + 1), j.Y(k + 1))) return kLineHitBody;
    return kLineHitMiss;
}

int HitExtendedRegressionBand(const LineHitJob& j) {
    if (int a = RegressionEnd(j); a >= 0) return a;
    if (j.mx <= std::min(j.X(2), j.X(3)) - 5) return kLineHitMiss;
    const Prolongation e = ProlongRegression(j.pt, j.clip);
    if (NearLine(j, j.X(2), j.Y(2), e.xE, e.yE)) return kLineHitBody;
    if (NearLine(j, j.X(4), j.Y(4), e.xE, j.Y(5) + e.delta)) return kLineHitBody;
    if (NearLine(j, j.X(6), j.Y(6), e.xE, j.Y(7) + e.delta)) return kLineHitBody;
    return kLineHitMiss;
}

int HitRegressionLine(const LineHitJob& j) {
    if (int a = RegressionEnd(j); a >= 0) return a;
    if (!WithinRegressionSpan(j)) return kLineHitMiss;
    return NearLine(j, j.X(2), j.Y(2), j.X(3), j.Y(3)) ? kLineHitBody : kLineHitMiss;
}
