// Bar layout of the K-line unit: pane rectangles, the visible window and the bar
// centres, value ranges with the main chart's coordinate modes, and the
// conversions between values, pixels, bars and dates.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"

namespace {

constexpr int kTimeAxisHeight = 16;
constexpr int kModePercent = 3;
constexpr int kModeLog = 4;
constexpr double kOffsetLimit = 10000000.0;

// FindBarByDate uses this to choose between an exact match on part of the date and a search for
// the latest bar not after it.
bool IsMinutePeriod(int period) { return period <= 3 || period == 7 || period == 8; }

// A range end counts when it differs from the empty value by at least 1.
bool RealMax(double v) { return std::fabs(v - kEmptyRangeMax) >= 1.0; }
bool RealMin(double v) { return std::fabs(v - kEmptyRangeMin) >= 1.0; }

// A missing or non-finite value is skipped, because a single infinity would make the range
// infinite and press the rest of the line flat.
void Widen(double& mx, double& mn, float v) {
    if (calc::IsMissingFloat(v) || !std::isfinite(v)) return;
    mx = std::max(mx, static_cast<double>(v));
    mn = std::min(mn, static_cast<double>(v));
}

// The negated comparison is also true for NaN, so NaN and values too large for an int become 0
// instead of reaching an undefined conversion. Fractions are cut toward zero: -6.5 becomes -6.
int Truncate(double v) {
    if (!(std::fabs(v) < 2147483647.0)) return 0;
    return static_cast<int>(v);
}

}  // namespace

// Sets the pane rectangles in local coordinates. The inner heights feed the scales made by
// CalcPaneRange, so after a change of size this must run before the ranges are calculated.
void FXT_UNIT::LayoutPanes() {
    const int left = localRect.left, top = localRect.top;
    const int right = localRect.right - axisWidth;
    const int bottom = unitStyle == kStyleSmallKLine ? localRect.bottom : localRect.bottom - kTimeAxisHeight;
    const double h = bottom - top;
    const int titleExtra = g_FxtShowInfoDlg ? 0 : g_TitleLineHeight;
    auto fraction = [this](int n, int i) -> double {
        if (i < 0 || n < 1) return 0.0;
        // Entries are cumulative shares of the height: entry i is the bottom of pane i, and entry
        // i - 1 is its top. With shares 0.6 and 1.0 and a height of 400, the panes span 0 to 240
        // and 240 to 400.
        return paneHeightTable[PaneHeightRow(std::min(n, kMaxChartPanes)) + i];
    };
    if (!paneZoomed) {
        const int n = paneCount;
        for (int i = 0; i < n && i < kMaxChartPanes; ++i) {
            ChartPane& p = panes[i];
            // The bottom of one pane and the top of the next come from the same truncated
            // expression, so rounding leaves neither a gap nor an overlap.
            p.outerRect = plat::Rect{left, top + Truncate(h * fraction(n, i - 1)), right, top + Truncate(h * fraction(n, i))};
            p.innerRect = p.outerRect;
            if (unitStyle == kStyleSmallKLine) {
                p.innerRect.top += 2 + (i == 0 ? 20 : 0);
                p.innerRect.bottom -= 2;
            } else {
                p.innerRect.top += 20;
                if (i == 0) {
                    // Pane 0 needs room for an extra title line unless the info dialog is shown.
                    // With a title line of 16 its inner top lies 36 pixels below the outer top.
                    p.innerRect.top += titleExtra;
                    p.innerRect.bottom -= 12;
                } else {
                    p.innerRect.bottom -= 2;
                }
            }
        }
    } else {
        // While zoomed, only panes 0 and 1 are laid out. Pane 0 keeps the height it has in the
        // saved pane count, and pane 1 takes the rest down to the bottom.
        ChartPane& p0 = panes[0];
        p0.outerRect = plat::Rect{left, top, right, top + Truncate(h * fraction(savedPaneCount, 0))};
        p0.innerRect = p0.outerRect;
        p0.innerRect.top += 20 + titleExtra;
        p0.innerRect.bottom -= 12;
        ChartPane& p1 = panes[1];
        p1.outerRect = plat::Rect{left, p0.outerRect.bottom, right, bottom};
        p1.innerRect = p1.outerRect;
        p1.innerRect.top += 20;
        p1.innerRect.bottom -= 2;
    }
    // The axis strip stands beside pane 0 only, so it needs that pane's bottom and has to be set
    // after both branches.
    axisRect = plat::Rect{localRect.right - axisWidth, localRect.top, localRect.right, panes[0].outerRect.bottom};
}

// Works in a fixed order: number of bars, spacing, window, centres, instance ranges, pane ranges.
// Each stage reads fields set by earlier ones. The caller supplies slotCount, lastVisible, the
// local rectangle and the pane rectangles.
void FXT_UNIT::LayoutBars(BOOL recalcPaneRanges, BOOL keepCursor) {
    // 1. Three empty slots stay at the right edge while the newest bar shows.
    visibleCount = lastVisible == barCount - 1 ? std::max(slotCount - 3, 0) : std::max(slotCount, 0);
    // 2.
    const double w = localRect.right - axisWidth - localRect.left;
    // Without slots the whole width serves as the spacing, which avoids a division by zero.
    double s = slotCount < 1 ? w : w / slotCount;
    // 3.
    if (barCount < slotCount) {
        // With fewer bars than slots, the whole history shows and the three empty slots no longer
        // apply. The cap keeps a few bars from becoming huge: 5 bars in 10 slots over 1000 pixels
        // get a spacing of 48, not 100.
        visibleCount = barCount;
        lastVisible = std::max(barCount - 1, 0);
        s = std::min(s, 48.0);
    }
    // 4.
    if (s < 3.0) {
        // Narrow bars give up their width first: a spacing of 2.5 makes a body of 1 and a gap of
        // 1.5, and a spacing of 0.4 is all body.
        bodyWidth = std::min(s, 1.0);
        gapWidth = std::max(s - bodyWidth, 0.0);
    } else {
        // The gap is a quarter of the spacing but at least 2 pixels: 12 splits into body 9 and gap
        // 3, and 4 into 2 and 2. Body plus gap must remain equal to the spacing, because
        // ScrollBars rebuilds the centres from that sum.
        gapWidth = std::max(s * 0.25, 2.0);
        bodyWidth = s - gapWidth;
    }
    // 5.
    firstVisible = lastVisible - visibleCount + 1;
    // A window that would begin before bar 0 is moved right. With 200 bars, lastVisible 20 and
    // visibleCount 50, the start would be -29, so the window becomes bars 0 to 49.
    if (firstVisible < 0) {
        lastVisible = std::min(barCount - 1, visibleCount - 1);
        visibleCount = std::max(lastVisible + 1, 0);
        lastVisible = std::max(lastVisible, 0);
        firstVisible = 0;
    }
    // 6. Centre the window on the cursor bar.
    const BarRecord* bars = MainBars();
    // Bar indices may have shifted, so the cursor bar is found again by its date. When no bar has
    // that date, the old index is kept.
    if (!keepCursor && cursorIndex >= 0 && cursorIndex < barCount && bars) {
        const int h = static_cast<int>((visibleCount + 1) * 0.5);
        for (int i = 0; i < barCount; ++i)
            if (bars[i].date == cursorBar.date) {
                cursorIndex = cursorBarIndex = i;
                break;
            }
        // With 500 bars and 100 visible, h is 50. A cursor at 200 gives bars 150 to 249, one at
        // 480 gives the last hundred, and one at 30 gives the first hundred.
        if (cursorIndex >= h && cursorIndex + h < barCount) {
            firstVisible = cursorIndex - h;
            lastVisible = firstVisible + visibleCount - 1;
        } else if (cursorIndex + h >= barCount) {
            firstVisible = barCount - visibleCount;
            lastVisible = barCount - 1;
        } else {
            firstVisible = 0;
            lastVisible = visibleCount - 1;
        }
        firstVisible = std::max(firstVisible, 0);
        // Without a keyboard cursor, the cursor bar falls back to the first visible bar.
        if (!keyCursor) cursorBarIndex = firstVisible;
    }
    // 7. Bar centres.
    FillBarX(s);
    // 8.
    for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next) CalcInstanceRange(inst, firstVisible);
    // CalcPaneRange merges the instance ranges, so this loop must come after the one above. When
    // it is skipped, the panes keep their former scales.
    if (recalcPaneRanges)
        for (int p = 0; p < paneCount; ++p) CalcPaneRange(p);
}

// Fills centres for off-screen bars too, since the hit tests also search outside the window. With
// a spacing of 10, a body of 7 and firstVisible 100, bar 100 is at 3, bar 101 at 13 and bar 99 at
// -6.
void FXT_UNIT::FillBarX(double slot) {
    std::fill(barX.begin(), barX.end(), 0);
    const int n = std::min<int>(barCount, static_cast<int>(barX.size()));
    for (int i = 0; i < n; ++i) {
        const double x = i >= firstVisible ? (i - firstVisible) * slot + bodyWidth * 0.5
                                           : bodyWidth * 0.5 - (firstVisible - i) * slot;
        barX[static_cast<std::size_t>(i)] = Truncate(x);
    }
    // This points into barX, so it must be set again whenever firstVisible changes or barX
    // reallocates. Null makes VisibleBars empty.
    visibleX = firstVisible >= 0 && firstVisible < static_cast<int>(barX.size()) ? barX.data() + firstVisible : nullptr;
}

// Moves the window by delta bars, negative toward older ones, and returns FALSE when it is already
// at that end. Spacing stays the same; centres and ranges are rebuilt.
BOOL FXT_UNIT::ScrollBars(int delta) {
    if (barX.empty() || delta == 0) return FALSE;
    if (delta < 0) {
        if (firstVisible == 0) return FALSE;
        // The step is cut at bar 0: from firstVisible 5, a delta of -10 moves by -5.
        const int moved = std::max(firstVisible + delta, 0) - firstVisible;
        firstVisible += moved;
        lastVisible += moved;
        // Moving away from the newest bar fills the empty slots at the right. With 500 bars, 100
        // slots and bars 403 to 499 showing, a step of -1 gives 402 to 498, then grows back to 499
        // with 98 visible.
        if (barCount >= slotCount && slotCount > visibleCount) {
            const int grown = std::min(lastVisible + (slotCount - visibleCount), barCount - 1);
            visibleCount += grown - lastVisible;
            lastVisible = grown;
        }
    } else {
        if (lastVisible >= barCount - 1) return FALSE;
        // The start may not pass barCount - visibleCount: with 500 bars and 100 visible, a delta
        // of 10 from 395 stops at 400.
        const int moved = std::min(firstVisible + delta, barCount - visibleCount) - firstVisible;
        firstVisible += moved;
        lastVisible += moved;
    }
    FillBarX(bodyWidth + gapWidth);
    for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next)
        CalcInstanceRange(inst, lastVisible - visibleCount + 1);
    // Pane ranges come last because they merge the instance ranges recalculated just above.
    for (int p = 0; p < paneCount; ++p) CalcPaneRange(p);
    return TRUE;
}

// Finds the highest and lowest value the instance shows in the window starting at first. The range
// is reset before any early return, so an instance without usable values ends with the empty range
// instead of an old one.
void FXT_UNIT::CalcInstanceRange(IndicatorInstance* inst, int first) {
    if (!inst) return;
    inst->rangeMax = kEmptyRangeMax;
    inst->rangeMin = kEmptyRangeMin;
    if (visibleCount <= 0) return;
    first = std::max(first, 0);
    const int end = std::min(first + visibleCount, static_cast<int>(barCount));
    if (inst->HasBars()) {
        // An instance can hold fewer bars than the chart, so its own size limits the loop as well.
        const int n = std::min<int>(end, static_cast<int>(inst->bars.size()));
        double hi = kEmptyRangeMax, lo = kEmptyRangeMin;
        for (int i = first; i < n; ++i) {
            const BarRecord& b = inst->bars[static_cast<std::size_t>(i)];
            if (IsEmptyBar(b)) continue;
            // The strict comparison keeps the earliest of several equal highs. The offset counts
            // from first, not from bar 0, and the low below follows the same rule.
            if (b.high > hi) {
                hi = b.high;
                inst->highOffset = i - first;
            }
            if (b.low < lo) {
                lo = b.low;
                inst->lowOffset = i - first;
            }
        }
        inst->rangeMax = hi;
        inst->rangeMin = lo;
        return;
    }
    if (inst->type != kInstIndicator || !g_pFormulaCalc) return;
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, static_cast<int>(inst->indexNo));
    if (!info) return;
    // With this flag set, only the first output line counts toward the range.
    const int lines = (inst->flags & kInstFlagDraw32) ? std::min<int>(inst->lineCount, 1) : inst->lineCount;
    const int nBars = barCount;
    double mx = kEmptyRangeMax, mn = kEmptyRangeMin;
    for (int j = 0; j < lines; ++j) {
        const float* line = inst->lines[j];
        if (!line) continue;
        const std::uint32_t style = info->lines[j].style;
        if (style == calc::kStyleNoDraw) continue;
        // The code for the line decides which of its series are drawn values and so belong in the
        // range.
        const int code = fcalc::LineDrawCode(line, nBars);
        for (int i = first; i < end; ++i) {
            // A line holds its series one after another, nBars floats each: with 500 bars, bar 10
            // is at 10, 510 and 1010. All three are read whatever the code is, so the buffer must
            // cover three series.
            const float v0 = line[i], v1 = line[nBars + i], v2 = line[2 * nBars + i];
            switch (code) {
                case 0:
                    Widen(mx, mn, v0);
                    // Volume sticks stand on the zero line, so zero has to be inside the range.
                    if (style == calc::kStyleVolStick && !calc::IsMissingFloat(v0)) {
                        mx = std::max(mx, 0.0);
                        mn = std::min(mn, 0.0);
                    }
                    break;
                case 1:
                    // Here series 0 can only raise the maximum and series 2 can only lower the
                    // minimum.
                    if (!calc::IsMissingFloat(v0) && std::isfinite(v0)) mx = std::max(mx, static_cast<double>(v0));
                    if (!calc::IsMissingFloat(v2) && std::isfinite(v2)) mn = std::min(mn, static_cast<double>(v2));
                    break;
                case 2:
                    // The two values count as a pair: if either is missing, the bar adds nothing.
                    if (!calc::IsMissingFloat(v1) && !calc::IsMissingFloat(v2)) {
                        Widen(mx, mn, v1);
                        Widen(mx, mn, v2);
                    }
                    break;
                case 3: case 4: case 6: case 9: Widen(mx, mn, v1); break;
                case 5:
                    Widen(mx, mn, v0);
                    Widen(mx, mn, v2);
                    break;
                default: break;
            }
        }
    }
    inst->rangeMax = mx;
    inst->rangeMin = mn;
}

// Combines the instance ranges into the pane's scale in pixels per unit. It needs current instance
// ranges and inner rectangles. A pane without a first instance keeps the scale it had.
void FXT_UNIT::CalcPaneRange(int pane) {
    if (pane < 0 || pane >= kMaxChartPanes) return;
    ChartPane& p = panes[pane];
    if (p.instanceCount == 0 || !p.instances[0]) return;
    // 1.
    const IndicatorInstance* i0 = p.instances[0];
    double mx = i0->rangeMax, mn = i0->rangeMin;
    // An indicator with one of these flags also takes in the main K-line's range, so that the
    // prices fit beside its own values.
    if (i0->type == kInstIndicator && (i0->flags & (calc::kFlagDrawCandles | calc::kFlagDrawUsBars | calc::kFlagDrawCloseLine)) &&
        mainKLine) {
        mx = std::max(mx, mainKLine->rangeMax);
        mn = std::min(mn, mainKLine->rangeMin);
    }
    // 2.
    for (int k = 1; k < p.instanceCount; ++k) {
        const IndicatorInstance* inst = p.instances[k];
        if (!inst) continue;
        // In percent mode the other K-lines are left out, because CalcPercentAxis compares them by
        // their gains and not by their prices.
        const bool kline = inst->type == kInstKLine && axisMode != kModePercent;
        const bool overMain = inst->type == kInstIndicator && (inst->flags & kInstFlagMainChart);
        if (!kline && !overMain) continue;
        // An instance that found no values still has its empty range, and such an end is not
        // merged.
        if (RealMax(inst->rangeMax)) mx = std::max(mx, inst->rangeMax);
        if (RealMin(inst->rangeMin)) mn = std::min(mn, inst->rangeMin);
    }
    // 3.
    if (pane == 0 && axisMode == kModeLog)
        mn = std::max(mn, 0.0001);
    else
        mn -= (mx - mn) * 0.02;
    // 4. Small ranges.
    double d = mx - mn;
    // A nearly flat range is widened so that tiny moves do not fill the pane. The sum m of the
    // whole parts of both ends decides how much counts as flat.
    if (d > -1.0 && d < 2.0) {
        const double m = std::fabs(std::trunc(mx)) + std::fabs(std::trunc(mn));
        if (m >= 2000) {
            mx = (mn + mx) * 0.5 + 1.0;
            mn = (mx + mn) * 0.5 - 1.0;
        } else if (d < m * 0.001) {
            // For 10.00 to 10.01, m is 20 and the limit 0.02, so h is 0.01. The top becomes
            // 10.015, and the bottom, worked out from that new top, 9.9975.
            const double h = std::max(m * 0.0005, 0.0001);
            mx = h + (mn + mx) * 0.5;
            mn = (mx + mn) * 0.5 - h;
        }
    }
    // 5.
    const double height = p.innerRect.Height();
    d = mx - mn;
    if (d > 0.0001) {
        p.axisScale = height / d;
    } else {
        // For a range of zero, t is 0.00001, which opens the range just enough to divide by.
        const double t = std::max(d, 0.0001) / 10.0;
        mx += t;
        mn -= t;
        p.axisScale = height / (mx - mn);
    }
    p.axisMax = mx;
    p.axisMin = mn;
    // 6.
    p.valueMax = p.axisMax;
    // The value fields stay in linear prices while the axis fields may become logarithms below, so
    // this copy has to be made first.
    p.valueMin = p.axisMin;
    p.valueScale = p.axisScale;
    // 7. The main chart's coordinates (narrowPercent is pane 0's: the other panes leave it).
    if (pane != 0) return;
    narrowPercent = 0;
    if (axisMode == kModePercent) {
        const BarRecord* bars = MainBars();
        if (barCount > 0 && bars && firstVisible < barCount) {
            const double base = bars[firstVisible].open;
            // True when both ends lie within a tenth of the maximum from the first visible open:
            // open 10 with a range of 9.6 to 10.5 qualifies. It is tested before CalcPercentAxis
            // can widen the range.
            narrowPercent = std::fabs(p.axisMax - base) < 0.1 * p.axisMax && std::fabs(p.axisMin - base) < 0.1 * p.axisMax;
        }
        CalcPercentAxis(0);
    } else if (axisMode == kModeLog) {
        // From here the axis fields hold powers of ten: prices 10 to 1000 become 1 to 3, and a
        // height of 400 gives 200 pixels per power.
        p.axisMax = std::log10(std::max(p.axisMax, 0.0001));
        p.axisMin = std::log10(std::max(p.axisMin, 0.0001));
        double diff = p.axisMax - p.axisMin;
        if (diff <= 0.0001) {
            if (p.axisMax < p.axisMin) p.axisMax = p.axisMin + 0.0001;
            diff = p.axisMax - p.axisMin;
            const double t = diff < 0.0001 ? 0.00001 : diff / 10.0;
            p.axisMax += t;
            p.axisMin -= t;
            diff = p.axisMax - p.axisMin;
        }
        p.axisScale = height / diff;
    }
}

// Widens pane 0's price range until the gains of its K-lines fit, then derives the percent scale
// from it. Gains are fractions, so 0.05 means 5%. CalcPaneRange must have set the value fields
// before.
void FXT_UNIT::CalcPercentAxis(int pane) {
    if (pane < 0 || pane >= kMaxChartPanes) return;
    ChartPane& p = panes[pane];
    percentMax = -99999.0;
    percentMin = 99999.0;
    const int end = std::min(firstVisible + visibleCount, static_cast<int>(barCount));
    for (int k = 0; k < p.instanceCount; ++k) {
        const IndicatorInstance* inst = p.instances[k];
        if (!inst || inst->type != kInstKLine) continue;
        const int n = std::min<int>(end, static_cast<int>(inst->bars.size()));
        double base = 0;
        for (int i = firstVisible; i < n; ++i) {
            const BarRecord& b = inst->bars[static_cast<std::size_t>(i)];
            if (IsEmptyBar(b)) continue;
            // A K-line is measured from its first visible bar with a nonzero open; earlier bars
            // are skipped, which also avoids dividing by zero. With a base of 20, a high of 22
            // counts as 0.1.
            if (base == 0) base = b.open;
            if (base == 0) continue;
            percentMax = std::max(percentMax, (b.high - base) / base);
            percentMin = std::min(percentMin, (b.low - base) / base);
        }
    }
    const IndicatorInstance* i0 = p.instanceCount ? p.instances[0] : nullptr;
    if (!i0 || firstVisible < 0 || firstVisible >= static_cast<int>(i0->bars.size())) return;
    const double b0 = i0->bars[static_cast<std::size_t>(firstVisible)].open;
    if (!(b0 > 0)) return;
    const double height = p.innerRect.Height();
    // The largest gain is turned into a price of the first instance with 1% to spare: a gain of
    // 0.2 on an open of 10 gives 12.12. The range is only ever widened here, never narrowed.
    if ((percentMax + 1) * b0 * 1.01 > p.valueMax) p.axisMax = p.valueMax = (percentMax + 1) * b0 * 1.01;
    if ((percentMin + 1) * b0 * 0.99 < p.valueMin) p.axisMin = p.valueMin = (percentMin + 1) * b0 * 0.99;
    if (p.valueMax > p.valueMin) p.axisScale = p.valueScale = height / (p.valueMax - p.valueMin);
    // The percent ends are taken again from the final prices, so both scales share the same pane
    // edges: 12.12 over an open of 10 gives 0.212.
    percentMax = p.valueMax / b0 - 1;
    percentMin = p.valueMin / b0 - 1;
    if (percentMax > percentMin) percentScale = height / (percentMax - percentMin);
}

namespace {

// The offset counts pixels up from the bottom, or down from the top when flipped. NaN and huge
// offsets return 0 before the cast. Adding 0.5 rounds to the nearest pixel: bottom 300 and offset
// 120.3 give 180.
int OffsetToY(const ChartPane& p, double offset, bool flipped) {
    if (!(std::fabs(offset) < kOffsetLimit)) return 0;
    const double y = flipped ? p.innerRect.top + offset + 0.5 : p.innerRect.bottom - offset + 0.5;
    return static_cast<int>(y);
}

}  // namespace

// Maps a value of instance k to a y coordinate, and returns 0 for a pane or slot that does not
// exist. The order of the branches matters, since the special styles and modes must be caught
// before the general cases.
int FXT_UNIT::ValueToY(int pane, double v, int k) const {
    if (pane < 0 || pane >= kMaxChartPanes) return 0;
    const ChartPane& p = panes[pane];
    if (k < 0 || k >= p.instanceCount || !p.instances[k] || !p.instances[0]) return 0;
    const IndicatorInstance* inst = p.instances[k];
    const double height = p.innerRect.Height();
    const bool flipped = pane == 0 && g_ChartFlipped;
    double offset = 0;
    if (unitStyle == kStyleSmallKLine && pane == 1) {
        const double span = p.axisMax - p.axisMin;
        // In this pane of the small chart, every slot uses the pane's axis range; a flat instance
        // is drawn at one pixel per unit.
        offset = (inst->rangeMax - inst->rangeMin) > 0.0001 && span != 0 ? (v - p.axisMin) * (height / span)
                                                                         : (v - p.axisMin) * 1.0;
    } else if (pane == 0 && axisMode == kModePercent) {
        return PercentValueToY(pane, v, k);
    } else if (pane == 0 && (k == 0 || (inst->type == kInstIndicator && (inst->flags & kInstFlagMainChart)))) {
        // The floor keeps the logarithm defined for zero and negative values, which land near the
        // lowest price the log axis allows.
        offset = axisMode == kModeLog ? (std::log10(std::max(v, 0.00011)) - p.axisMin) * p.axisScale
                                      : (v - p.valueMin) * p.valueScale;
    } else if (k == 0) {
        offset = (v - p.axisMin) * p.axisScale;
    } else {
        const double span = inst->rangeMax - inst->rangeMin;
        // The remaining instances fill the pane by their own range, so equal values of two of them
        // can lie at different heights. With a range of 0 to 50 and a height of 200, the value 20
        // lies 80 pixels up.
        offset = span > 0.0001 ? (v - inst->rangeMin) * height / span : (v - inst->rangeMin) * 1.0;
    }
    return OffsetToY(p, offset, flipped);
}

int FXT_UNIT::PercentValueToY(int pane, double v, int k) const {
    if (pane < 0 || pane >= kMaxChartPanes) return 0;
    const ChartPane& p = panes[pane];
    if (barCount <= 0) return p.innerRect.bottom;
    double base = 0;
    const IndicatorInstance* inst = k >= 0 && k < p.instanceCount ? p.instances[k] : nullptr;
    // An added K-line is measured from its own first non-empty visible bar; anything else uses the
    // main chart's first visible open.
    if (k != 0 && inst && inst->type == kInstKLine) {
        const int end = std::min<int>(firstVisible + visibleCount, static_cast<int>(inst->bars.size()));
        for (int i = std::max(firstVisible, 0); i < end; ++i)
            if (!IsEmptyBar(inst->bars[static_cast<std::size_t>(i)])) {
                base = inst->bars[static_cast<std::size_t>(i)].open;
                break;
            }
    } else if (const BarRecord* bars = MainBars(); bars && firstVisible >= 0 && firstVisible < barCount) {
        base = bars[firstVisible].open;
    }
    if (base == 0) return 0;
    // With base 10, value 11, percentMin -0.05 and a scale of 1000, the offset is (0.1 + 0.05) *
    // 1000 = 150 pixels.
    const double offset = ((v - base) / base - percentMin) * percentScale;
    return OffsetToY(p, offset, pane == 0 && g_ChartFlipped);
}

// Reverses the scale of the pane's first instance; a slot that ValueToY maps by its own range is
// not covered. The result is a price in percent mode too.
double FXT_UNIT::YToValue(int pane, int y) const {
    if (pane < 0 || pane >= kMaxChartPanes) return 0;
    const ChartPane& p = panes[pane];
    const bool flipped = pane == 0 && g_ChartFlipped;
    if (pane == 0 && axisMode == kModeLog) {
        const double d = flipped ? y - p.innerRect.top : p.innerRect.bottom - y;
        // Undoes the logarithm: with axisMin 1 and 200 pixels per power, a point 100 pixels up is
        // 10 to the power 1.5, about 31.6.
        return p.axisScale != 0 ? std::pow(10.0, d / p.axisScale + p.axisMin) : 0;
    }
    if (p.valueScale == 0) return p.valueMin;
    if (flipped) return (y - p.innerRect.top) / p.valueScale + p.valueMin;
    return (p.innerRect.bottom - y) / p.valueScale + p.valueMin;
}

// Returns an offset from firstVisible, not a bar index. It is negative for a bar left of the
// window: with a spacing of 10 and the first centre at 3, x = -6 gives -1.
int FXT_UNIT::XToVisibleBar(int x) const {
    const double half = (bodyWidth + gapWidth) * 0.5;
    const int n = std::min<int>(barCount, static_cast<int>(barX.size()));
    auto c = [this](int i) { return static_cast<double>(barX[static_cast<std::size_t>(i)]); };
    if (firstVisible < 0 || firstVisible >= n) return 0;
    if (x <= 0) {
        for (int j = firstVisible; j >= 0; --j) {
            const double lo = c(j) - half;
            const double hi = j == firstVisible ? c(j) + half : c(j + 1) - half;
            if (x >= lo && x <= hi) return j - firstVisible;
        }
        return 0;
    }
    const int last = std::min(firstVisible + visibleCount, n);
    for (int i = firstVisible; i < last; ++i) {
        // A bar's left edge is the right edge of the one before it. Centres are cut to whole
        // pixels and can be unevenly spaced, so separate edges could leave gaps.
        const double lo = i == firstVisible ? c(i) - half : c(i - 1) + half;
        if (x >= lo && x < c(i) + half) return i - firstVisible;
    }
    for (int i = firstVisible; i + 1 < last; ++i)
        if (x >= c(i) - half && x <= c(i) + bodyWidth + gapWidth) return i - firstVisible;
    // A position right of the last visible bar, such as in the empty slots, counts as that bar.
    return visibleCount - 1;
}

// Returns an index into the loaded bars, unlike XToVisibleBar. Positions beyond either end give
// the first or the last bar.
int FXT_UNIT::XToBarIndex(int x) const {
    if (barCount <= 0) return 0;
    const double half = (bodyWidth + gapWidth) * 0.5;
    const int n = std::min<int>(barCount, static_cast<int>(barX.size()));
    if (x <= 0) {
        for (int j = std::min(firstVisible - 1, n - 1); j >= 0; --j)
            if (x >= barX[static_cast<std::size_t>(j)] - half) return j;
        return 0;
    }
    // The search runs on to the end of the loaded centres, so an x right of the window can give a
    // bar past lastVisible.
    for (int j = std::max(firstVisible, 0); j < n; ++j)
        if (x <= barX[static_cast<std::size_t>(j)] + half) return j;
    return barCount - 1;
}

int FXT_UNIT::FindBarByDate(std::uint32_t date) const {
    const BarRecord* bars = MainBars();
    if (!bars || barCount <= 0) return -1;
    if (IsMinutePeriod(period)) {
        // Month, day and minute: the year bits are not compared.
        for (int i = 0; i < barCount; ++i)
            if ((bars[i].date & 0x7FF) == (date & 0x7FF) && (bars[i].date >> 16) == (date >> 16)) return i;
        // Minute periods accept only an exact match and never fall back to a neighbouring bar.
        return -1;
    }
    // Other periods take the last bar not later than the date, which needs bars in ascending
    // order. For bar dates 10, 20 and 30, a date of 25 gives index 1, 30 or more gives 2, and 5
    // gives -1.
    if (date >= bars[barCount - 1].date) return barCount - 1;
    for (int i = 0; i + 1 < barCount; ++i)
        if (bars[i].date <= date && date < bars[i + 1].date) return i;
    return -1;
}

// Gives the pixel position of the close of visible bar k. The point is cleared first, so a bar
// that cannot be found yields 0, 0.
void FXT_UNIT::GetBarClosePoint(plat::Point* out, int k) const {
    if (!out) return;
    *out = plat::Point{};
    // A k past the window is taken as the last visible bar, while a negative k reaches bars left
    // of the window as long as they exist.
    k = std::min(k, visibleCount - 1);
    const int bar = firstVisible + k;
    const BarRecord* bars = MainBars();
    if (!bars || bar < 0 || bar >= barCount || bar >= static_cast<int>(barX.size())) return;
    out->x = barX[static_cast<std::size_t>(bar)];
    out->y = ValueToY(0, bars[bar].close, 0);
}
