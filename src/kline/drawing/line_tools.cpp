/*
 * Routes a stored line to the painter or hit test of its tool and supplies the geometry both sides
 * share. DrawLine and HitTest look the tool up by id, turn away lines with too few points, pack
 * their arguments into a job with the clip already shifted, and call through the table. Both kinds
 * of job prolong lines with the same StretchLineToRect, so a line can be hit where it is drawn. A
 * job borrows its pointers and lives for a single call.
 */
#include "kline/drawing/line_tools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "kline/drawing/annotation_tools.h"
#include "kline/drawing/curve_tools.h"
#include "kline/drawing/level_tools.h"
#include "kline/drawing/straight_tools.h"
#include "kline/drawing/time_tools.h"
#include "platform/dc.h"

namespace {

// One row per tool with a painter.
constexpr LineToolOps kToolOps[] = {
    {kToolSegment, 2, PaintSegment, HitSegment},
    {kToolArrow, 2, PaintSegment, HitSegment},
    {kToolLine, 2, PaintLine, HitLine},
    {kToolAlertLine, 2, PaintLine, HitLine},
    {kToolRay, 2, PaintRay, HitRay},
    {kToolHorizontal, 1, PaintHorizontal, HitHorizontal},
    {kToolVertical, 1, PaintVertical, HitVertical},
    {kToolPriceLine, 1, PaintPriceLine, HitPriceLine},
    {kToolChannel, 2, PaintChannel, HitChannel},
    {kToolParallelLines, 2, PaintParallelLines, HitParallelLines},
    {kToolParallelRays, 2, PaintParallelRays, HitParallelRays},
    {kToolRectangle, 2, PaintRectangle, HitRectangle},
    {kToolSpeedFan, 2, PaintSpeedFan, HitSpeedFan},
    {kToolGannFan, 2, PaintGannFan, HitGannFan},
    {kToolMeasure, 2, PaintMeasure, nullptr},
    {kToolArcs, 2, PaintHalfEllipse, HitHalfEllipse},
    {kToolCircle, 2, PaintCircle, HitCircle},
    {kToolCircumcircle, 2, PaintCircumcircle, HitCircumcircle},
    {kToolGoldenSection, 2, PaintRatioLevels, HitRatioLevels},
    {kToolPercentLines, 2, PaintRatioLevels, HitRatioLevels},
    {kToolWaveLine, 2, PaintRatioLevels, HitRatioLevels},
    {kToolGoldenPrice, 2, PaintGoldenPrice, HitGoldenPrice},
    {kToolGoldenTarget, 2, PaintGoldenTarget, HitGoldenTarget},
    {kToolCycleLines, 2, PaintCycleLines, HitCycleLines},
    {kToolFibonacciLines, 2, PaintFibonacciTimeLines, HitFibonacciTimeLines},
    {kToolGannTime, 2, PaintGannTimeLines, HitGannTimeLines},
    {kToolRegressionBand, 2, PaintRegressionBand, HitRegressionBand},
    {kToolExtRegressionBand, 2, PaintExtendedRegressionBand, HitExtendedRegressionBand},
    {kToolRegressionLine, 2, PaintRegressionLine, HitRegressionLine},
    {kToolUpMark, 2, PaintMark, HitMark},
    {kToolDownMark, 2, PaintMark, HitMark},
    {kToolText, 1, PaintTextBox, HitTextBox},
    {kToolFixedText, 1, PaintTextBox, HitTextBox},
};

// One slot for each id from first to last, whether or not the tool has a row above.
constexpr int kToolSlots = kLineToolLast - kLineToolFirst + 1;

// Built once, on the first lookup, so that later ones are a plain array access. Slots without a
// row stay null, and if two rows had the same id the later one would win. The pointers lead into
// kToolOps, which lives as long as the program.
const std::array<const LineToolOps*, kToolSlots>& OpsIndex() {
    static const std::array<const LineToolOps*, kToolSlots> index = [] {
        std::array<const LineToolOps*, kToolSlots> a{};
        for (const LineToolOps& o : kToolOps)
            if (o.id >= kLineToolFirst && o.id <= kLineToolLast && o.id != kToolDeleteLines)
                a[static_cast<std::size_t>(o.id - kLineToolFirst)] = &o;
        return a;
    }();
    return index;
}

// Stretched ends far off screen stay well inside int for the later differences.
constexpr long long kCoordLimit = 1LL << 30;
int ClampCoord(long long v) { return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

plat::Rect Offset(plat::Rect r, int dx, int dy) { return plat::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

int TruncCoord(double v) {
    const double limit = static_cast<double>(kCoordLimit);
    // Converting a double outside int's range is undefined, so both limits are tested before the
    // cast. The test is negated because every comparison with NaN is false, which sends NaN to the
    // lower limit.
    if (!(v > -limit)) return static_cast<int>(-kCoordLimit);  // NaN too
    if (v > limit) return static_cast<int>(kCoordLimit);
    return static_cast<int>(v);
}

const LineToolOps* FindLineToolOps(int toolId) {
    // The range test has to come first, as the id becomes an array index; a null result covers
    // both foreign ids and tools without a row.
    if (toolId < kLineToolFirst || toolId > kLineToolLast) return nullptr;
    return OpsIndex()[static_cast<std::size_t>(toolId - kLineToolFirst)];
}

// ---- Geometry -------------------------------------------------------------------------

BOOL StretchLineToRect(int* x1, int* y1, int* x2, int* y2, int mode, plat::Rect clip) {
    // Returns before the pointer test, since this mode touches no coordinate.
    if (mode == kStretchNone) return TRUE;
    if (mode != kStretchRay && mode != kStretchLine) return FALSE;
    if (!x1 || !y1 || !x2 || !y2) return FALSE;
    // The far edge lies in the direction from the first point to the second, so a line drawn from
    // right to left is prolonged to the left.
    const int farEdge = *x1 <= *x2 ? clip.right : clip.left;
    const int nearEdge = *x1 <= *x2 ? clip.left : clip.right;
    if (*x1 != *x2) {
        // The products of far-off points exceed 32 bits: 64-bit, then truncating division.
        const long long dx = static_cast<long long>(*x2) - *x1;
        const long long dy = static_cast<long long>(*y2) - *y1;
        // Take (10,10) to (20,20) in a clip from x 0 to 100: the far end becomes (100 - 20) * 10 /
        // 10 + 20 = 100 and the near end 10 * (0 - 10) / 10 + 10 = 0. Both are worked out before
        // either point is overwritten, since the formulas need the original ends.
        const long long newY2 = (static_cast<long long>(farEdge) - *x2) * dy / dx + *y2;
        if (mode == kStretchLine) {
            const long long newY1 = dy * (static_cast<long long>(nearEdge) - *x1) / dx + *y1;
            *y1 = ClampCoord(newY1);
            *x1 = nearEdge;
        }
        *y2 = ClampCoord(newY2);
        *x2 = farEdge;
        // The ends now lie on the side edges, but their y may still be above or below the clip.
        return TRUE;
    }
    // With equal x there is no slope to divide by, so the y values go straight to the edges. Two
    // coinciding points also come here, and a ray through them runs down to the bottom.
    if (mode == kStretchLine) {
        *y1 = clip.top;
        *y2 = clip.bottom;
    } else {
        *y2 = *y1 <= *y2 ? clip.bottom : clip.top;
    }
    return TRUE;
}

// The cross product divided by the length of the line: for (5,3) and the line from (0,0) to (10,0)
// that is |3 * 10 - 5 * 0| / 10 = 3. Working in double keeps the products from overflowing.
double PointToLineDistance(int px, int py, int x1, int y1, int x2, int y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double ex = static_cast<double>(px) - x1;
    const double ey = static_cast<double>(py) - y1;
    // Coinciding points have length 0, which the formula below would divide by.
    if (dx == 0 && dy == 0) return std::sqrt(ex * ex + ey * ey);
    return std::fabs(ey * dx - ex * dy) / std::sqrt(dx * dx + dy * dy);
}

void DrawAnchorHandle(plat::Dc* dc, int x, int y, plat::Rect clip) {
    if (dc == nullptr) return;
    // A handle is drawn whole or left out: with the left edge at 0, an anchor at x 3 gets one and
    // an anchor at x 2 does not.
    if (x < clip.left + 3 || x > clip.right - 3 || y < clip.top + 3 || y > clip.bottom - 3) return;
    g_DrawHelper.FillBar(dc, x - 3, y - 3, x + 3, y + 3, 3);
}

// ---- Style and jobs -------------------------------------------------------------------

LineStyle ResolveLineStyle(const DrawLineRecord& rec, BOOL xorMode) {
    // The mode chosen here holds for custom styles too, because the branch below replaces just
    // colour, pen style and width.
    LineStyle s{SchemeColor(11), PS_SOLID, 1, xorMode ? R2_XORPEN : R2_COPYPEN};
    if (rec.customStyle == 1) {
        s.colour = rec.colour;
        s.penStyle = rec.penStyle;
        s.width = xorMode ? 1 : rec.penWidth;
    }
    return s;
}

void LinePaintJob::Segment(int x1, int y1, int x2, int y2, int penStyle) const {
    g_DrawHelper.DrawClippedLine(dc, x1, y1, x2, y2, clip.left, clip.top, clip.right, clip.bottom, style.colour,
                                 style.rop, penStyle, style.width);
}

void LinePaintJob::Stretched(int x1, int y1, int x2, int y2, int mode, int penStyle) const {
    // The coordinates are parameters by value, so the job's points stay as they were. The result
    // is ignored: an unknown mode simply draws the segment unprolonged.
    StretchLineToRect(&x1, &y1, &x2, &y2, mode, clip);
    Segment(x1, y1, x2, y2, penStyle);
}

void LinePaintJob::Handles(int n) const {
    if (!selected) return;
    // Bounded by count as well as n, so a painter may ask for more handles than there are points.
    for (int i = 0; i < n && i < count; ++i) DrawAnchorHandle(dc, X(i), Y(i), clip);
}

bool LinePaintJob::LogValues() const {
    // The comparison is bounded by the field size, because a full field has no terminator. Upper
    // and lower case count as different here.
    return valueAxisMode == 4 && std::strncmp(rec->indicator, "STANDK", sizeof rec->indicator) == 0;
}

// Uses the DC without a null test, which holds for jobs made by DrawLine, since it turns a null DC
// away. The DC must outlive this object.
LineLabelFont::LineLabelFont(const LinePaintJob& j) : dc_(j.dc) {
    old_ = dc_->SelectObject(j.store->LineFont());
    oldBk_ = dc_->SetBkMode(TRANSPARENT);
}

LineLabelFont::~LineLabelFont() {
    dc_->SetBkMode(oldBk_);
    // Selecting the old font back releases the store's font from the DC; without an old font there
    // is nothing to select.
    if (old_) dc_->SelectObject(old_);
}

bool LineHitJob::OnPoint(int x, int y) const {
    // The differences are taken in 64 bits because points far off the pane could overflow an int.
    // For a point at x 100 the mouse hits from 96 to 104.
    return std::abs(static_cast<long long>(mx) - x) < 5 && std::abs(static_cast<long long>(my) - y) < 5;
}

bool LineHitJob::InClip() const { return mx >= clip.left && mx < clip.right && my >= clip.top && my < clip.bottom; }

bool LineHitJob::InWidenedBox(int x1, int y1, int x2, int y2) const {
    // The margin gives a vertical or horizontal segment a box with some width: for x1 = x2 = 50
    // the mouse may be at 46 to 54.
    return std::min(x1, x2) - 5 < mx && mx < std::max(x1, x2) + 5 && std::min(y1, y2) - 5 < my &&
           my < std::max(y1, y2) + 5;
}

bool LineHitJob::OnSegment(int x1, int y1, int x2, int y2) const {
    // The distance is measured to the infinite line, so the box is what keeps the mouse from
    // hitting beyond the segment's ends.
    return InWidenedBox(x1, y1, x2, y2) && PointToLineDistance(mx, my, x1, y1, x2, y2) < 5.0;
}

int LineHitJob::AnchorHit(int n) const {
    // Where anchors overlap, the lowest index wins.
    for (int i = 0; i < n && i < count; ++i)
        if (OnAnchor(i)) return i;
    return -1;
}

double LineHitJob::StretchedDistance(int x1, int y1, int x2, int y2, int mode) const {
    StretchLineToRect(&x1, &y1, &x2, &y2, mode, clip);
    // Even for a ray this measures to the infinite line, so a mouse behind the ray's start can get
    // 0; a hit test that must exclude that side needs a check of its own.
    return PointToLineDistance(mx, my, x1, y1, x2, y2);
}

// ---- Dispatchers ---------------------------------------------------------------------

void DrawLineStore::DrawLine(plat::Dc* dc, int valueAxisMode, int barCount, DrawLineRecord* rec, const int* points,
                             int count, plat::Rect clip, int dx, int dy, BOOL xorMode, BOOL selected,
                             const LineExtras& extra) {
    if (dc == nullptr || rec == nullptr || points == nullptr || barCount < 1) return;
    const LineToolOps* ops = FindLineToolOps(rec->toolId);
    // A painter may read its minAnchors points without testing count again, because shorter lines
    // stop here.
    if (ops == nullptr || ops->paint == nullptr || count < ops->minAnchors) return;
    // The clip is shifted by dx and dy while the points are passed on unchanged, so the caller
    // must supply points that already include the offset.
    const LinePaintJob job{this,  dc,       valueAxisMode,  barCount,
                           rec,   points,   count,          Offset(clip, dx, dy),
                           xorMode != FALSE, selected != FALSE, extra, ResolveLineStyle(*rec, xorMode)};
    // Plain lines overwrite, whatever mode the caller's DC was left in; XOR lines
    // set their mode per line.
    const int oldRop = dc->SetROP2(R2_COPYPEN);
    ops->paint(job);
    dc->SetROP2(oldRop);
}

// Applies the same conditions as DrawLine, so a line turned away there for its tool or its number
// of points cannot be hit either.
int DrawLineStore::HitTest(const DrawLineRecord* rec, int barCount, const int* points, int count, int mx, int my,
                           plat::Rect clip, int dx, int dy, const LineExtras& extra) const {
    if (rec == nullptr || points == nullptr || barCount < 1) return kLineHitMiss;
    const LineToolOps* ops = FindLineToolOps(rec->toolId);
    // The measuring tool has a painter but a null hit test, so it is drawn and still reports a
    // miss.
    if (ops == nullptr || ops->hit == nullptr || count < ops->minAnchors) return kLineHitMiss;
    // The clip gets the same shift as in DrawLine; the mouse position and the points are used as
    // given and must share one coordinate system.
    const LineHitJob job{rec, barCount, points, count, mx, my, Offset(clip, dx, dy), extra};
    return ops->hit(job);
}
