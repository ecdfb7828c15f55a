// The value-axis strip (each pane's scale, labels, ticks and the cursor value
// box), the time axis with its date labels and cursor date box, and the x
// positions of the vertical grid lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_texts.h"
#include "platform/dc.h"

namespace {

// PaintAxisStrip leaves this many rows free below the panes, except in the small style, and
// PaintTimeAxis fills them, so both must use the same height.
constexpr int kTimeAxisHeight = 16;
constexpr int kChartFont = 1;
constexpr int kHighlightBrush = 5;
constexpr int kMaxTicks = 50;
constexpr int kMaxTickSteps = 2000;  // a bound on the tick loop whatever the scale says
// Percentages of the pane's value range, lowest first. The painter tests positions 0, 3 and 6 to
// leave out their percent text, so the order matters.
constexpr double kGoldenLevels[7] = {0, 19.1, 38.2, 50, 61.8, 80.9, 100};

// For these kinds a bar's date is packed: month*100+day in the low 11 bits and the minute of the
// day from bit 16 up. The other kinds are read as decimal yyyymmdd.
bool IsMinuteKind(int kind) { return (kind >= 0 && kind <= 3) || kind == 7 || kind == 8; }

std::string Format(const char* fmt, double v) {
    char buf[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buf, sizeof buf, fmt, v);
#pragma GCC diagnostic pop
    return buf;
}

std::string FormatInt(const char* fmt, long v) {
    char buf[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buf, sizeof buf, fmt, v);
#pragma GCC diagnostic pop
    return buf;
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp keeps large values within
// range of the cast.
long RoundHalfAway(double v) {
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return static_cast<long>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// Records a tick as its distance below the pane's inner top, so stored values start at 1. Nothing
// is recorded while g_YHidden is false, even though the tick itself is still drawn.
void AppendTick(ChartPane& p, int y) {
    if (!g_YHidden) return;
    if (p.tickCount >= kMaxTicks) return;  // the table is full: further ticks go unrecorded
    if (y <= p.innerRect.top) return;
    p.tickY[p.tickCount++] = static_cast<std::int16_t>(std::clamp(y - p.innerRect.top, -32768, 32767));
}

}  // namespace

// The label of a linear tick: by divisor, else by magnitude and price decimals.
std::string LinearTickLabel(double v, int divisor, int decimals) {
    // A positive divisor gives whole numbers: 123456 with divisor 100 prints 1235, and the unit
    // box tells the reader to multiply back.
    if (divisor > 0) return FormatInt("%5ld", RoundHalfAway(v / divisor));
    const double t = std::trunc(std::fabs(v));
    if (t >= 1000) return Format("%5.0f", v);
    if (t >= 100) return Format("%5.1f", v);
    // Below 100 the price decimals decide. Exactly three decimals is the mixed case: 9.5 prints
    // 9.500, while 12.5 prints 12.50.
    if (decimals < 3) return Format("%5.2f", v);
    if (decimals > 3) return Format("%5.3f", v);
    return Format(t < 10 ? "%5.3f" : "%5.2f", v);
}

// The box beside a pane's plot bottom that names the divisor of its labels.
std::string UnitLabelText(int divisor) {
    // The 10000000 case is reached through the fixed-axis factor in PaintPaneAxis, since
    // CalcPaneTicks stops at 1000000. Smaller divisors take the default, so 100 prints X100.
    switch (divisor) {
        case 10000000: return "X1000万";
        case 1000000: return "X100万";
        case 100000: return "X10万";
        case 10000: return "X1万";
        default: return "X" + std::to_string(divisor);
    }
}

void FXT_UNIT::CalcAllTicks() {
    halfTextHeight = 0;
    for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) CalcPaneTicks(p);
}

// Derives the divisor, first tick and step from the pane's value range and pixel height.
// PaintPaneAxis later walks these numbers, so this must run again whenever the range or the layout
// changes.
void FXT_UNIT::CalcPaneTicks(int pane) {
    if (pane < 0 || pane >= kMaxChartPanes) return;
    ChartPane& p = panes[pane];
    // 1.
    halfTextHeight = 0;
    // Cleared before the checks, so each early return below leaves the pane marked as having no
    // ticks and PaintAxisStrip skips its labels.
    p.ticksValid = 0;
    p.unitDivisor = 0;
    p.firstTick = p.tickStep = p.lastTick = 0;
    // 2.
    if (std::fabs(p.valueMax - kEmptyRangeMax) < 1 || std::fabs(p.valueMin - kEmptyRangeMin) < 1) return;
    const int height = p.outerRect.Height();
    if (height < 1 || !std::isfinite(p.valueMax) || !std::isfinite(p.valueMin)) return;
    // 3.
    const double m = std::max(std::trunc(std::fabs(p.valueMax) * 0.0001), std::trunc(std::fabs(p.valueMin) * 0.0001));
    // Keeps the larger bound at five digits: 2500000 gives m = 250 and divisor 100, so it is
    // labelled 25000. Below 100000 m is at most 9 and the divisor stays 0.
    if (m >= 10)
        p.unitDivisor = m >= 1000000 ? 1000000 : m >= 100000 ? 100000 : m >= 10000 ? 10000 : m >= 1000 ? 1000
                        : m >= 100                         ? 100
                                                           : 10;
    // 4.
    const double top = std::max(p.valueMax, YToValue(pane, p.innerRect.top));
    // The inner rectangle's edges can map to values outside the data range, so the span covers
    // whichever reaches further.
    const double bottom = std::min(p.valueMin, YToValue(pane, p.innerRect.bottom));
    const double span = top - bottom;
    // Written as a negated comparison so that a NaN span is rejected too. A flat range also stops
    // here, before the divisions by span.
    if (!(span >= 0.0001) || !std::isfinite(span)) return;
    p.ticksValid = 1;
    // 5.
    double s = 1, offset = 0.5;
    // Finds a power of ten s that leaves the span between 10 and 100 units wide: a span of 250
    // gives s = 10, and 0.35 gives s = 0.01.
    if (span > 10) {
        while (span / (s * 10) > 10) s *= 10;
    } else if (span < 10) {
        while (span / s < 10) s /= 10;
        offset = s / 2;
    }
    // 6.
    double step = 2 * s;
    // Neighbouring ticks need at least 30 pixels. With height 200, span 250 and s = 10, a step of
    // 20 gives 16 pixels, so 50 is tried and gives 40. If that is still too tight, the step grows
    // by 5*s at a time.
    if (height * step / span < 30) {
        step = 5 * s;
        for (int k = 2; height * step / span < 30; ++k) step = 5 * s * k;
    }
    // 7.
    double first = std::trunc((p.valueMin + offset) / step) * step;
    // Truncation can land below the range: minimum 103 with step 50 gives 100, which moves up to
    // 150. A first tick at zero or below also moves up one step, so a pane starting at 0 has its
    // first tick at 50.
    if (first < p.valueMin || first < 0.0001) first += step;
    p.firstTick = first;
    p.tickStep = step;
    // Holds the span and not a tick value. The linear loop compares it with k * tickStep, the
    // distance walked from the first tick.
    p.lastTick = span;
}

void FXT_UNIT::PaintAxisStrip(plat::Dc* dc, BOOL local, int x, int y) {
    if (!dc) return;
    const int lh = localRect.Height();
    const bool small = unitStyle == kStyleSmallKLine;
    // 1.
    if (lh <= kTimeAxisHeight || axisWidth <= 0) return;
    // The small style has no date row under it, so its strip takes the full height.
    const int sh = small ? lh : lh - kTimeAxisHeight;
    // 2.
    plat::Bitmap image;
    // Everything is drawn into this bitmap with the strip's own corner as origin, and reaches the
    // view in one copy at the end.
    image.Create(axisWidth, sh);
    plat::Dc strip(image);
    strip.FillSolidRect(plat::Rect{0, 0, axisWidth, sh}, SchemeColor(kWordBackground));
    strip.SetBkMode(TRANSPARENT);
    plat::Font* oldFont = g_DrawHelper.SelectFont(&strip, kChartFont);
    plat::Pen* oldPen = g_DrawHelper.SelectPen(&strip, 0);
    // Zero means not yet measured; CalcPaneTicks resets it. The measurement has to follow
    // SelectFont, as it depends on the selected font. A text height of 13 gives 7.
    if (halfTextHeight == 0) halfTextHeight = static_cast<int>(std::lround(strip.GetTextExtent("Test").cy / 2.0));
    // 3.
    for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) {
        ChartPane& pane = panes[p];
        if (!small) g_DrawHelper.DrawLine(&strip, 0, pane.outerRect.bottom, axisWidth, pane.outerRect.bottom);
        // Emptied for each pane before the ticksValid test, so a pane without valid ticks does not
        // keep the table of an earlier paint.
        pane.tickCount = 0;
        pane.zeroTick = 0;
        std::fill(std::begin(pane.tickY), std::end(pane.tickY), std::int16_t{0});
        if (pane.ticksValid) PaintPaneAxis(dc, &strip, p, x, y);
    }
    // 4.
    if (small) g_DrawHelper.DrawLine(&strip, 0, 0, axisWidth, 0);
    g_DrawHelper.DrawLine(&strip, 0, 0, 0, lh);
    // 5. Pane 0 is never boxed.
    if (!small && paneCount > 1) {
        // Painting may change this member: with three panes, an activePane of 0 becomes 2. The
        // next test still guards against an index left over from when there were more panes.
        if (activePane <= 0) activePane = static_cast<std::int16_t>(paneCount - 1);
        if (activePane > 0 && activePane < paneCount) {
            const plat::Rect& r = panes[activePane].outerRect;
            g_DrawHelper.DrawBox(&strip, 1, r.top + 1, axisWidth - 1, r.bottom - 1);
        }
    }
    // The old pen and font go back while the strip still exists; both it and its bitmap are
    // destroyed when the function returns.
    g_DrawHelper.RestorePen(&strip, oldPen);
    g_DrawHelper.RestoreFont(&strip, oldFont);
    // 6.
    if (local)
        dc->BitBlt(localRect.Width() - axisWidth, localRect.top, axisWidth, sh, &strip, 0, 0, SRCCOPY);
    else
        dc->BitBlt(unitRect.right - axisWidth, unitRect.top, axisWidth, sh, &strip, 0, 0, SRCCOPY);
}

// Places ticks in one of three ways: a formula's fixed values, linear steps, or the main chart's
// coordinate systems. All three map values with ValueToY and record through AppendTick. The unit
// box comes after them because the fixed branch can replace the divisor, and its fill must lie on
// top.
void FXT_UNIT::PaintPaneAxis(plat::Dc* /*viewDc*/, plat::Dc* dc, int pane, int x, int y) {
    ChartPane& p = panes[pane];
    const bool small = unitStyle == kStyleSmallKLine;
    const COLORREF text = SchemeColor(kWordAxisText);
    const int th = g_TitleLineHeight;
    const int half = halfTextHeight;
    const int right = axisWidth - 2;
    // ty is the centre of the text, hence the shift up by half its height. Text ends two pixels
    // short of the strip's right edge.
    auto label = [&](int ty, const std::string& s) { g_DrawHelper.TextOutRightStr(dc, 0, ty - half, text, right, s); };
    // Leaves room for the text above and below ty, plus six pixels at the top. With a line height
    // of 16, an outer rectangle from 0 to 200 and no margins, ty may run from 15 to 191.
    auto inBounds = [&](int ty, int margin, int topMargin) {
        return ty + th / 2 + margin < p.outerRect.bottom && ty - th / 2 - 6 - topMargin > p.outerRect.top;
    };
    int divisor = p.unitDivisor;
    const IndicatorInstance* first = p.instances[0];

    // 1. A formula's fixed axis values.
    bool fixed = false;
    if (first && first->type == kInstIndicator && (first->flags & kInstFlagAxisValues) && g_pFormulaCalc) {
        const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, static_cast<int>(first->indexNo));
        float values[calc::kFixedAxisValues] = {};
        if (info && g_pFormulaCalc->GetFixedAxisValues(info, values)) {
            // Set as soon as the values are obtained, even if none of them fits in the pane, so
            // linear ticks are not mixed in. If the lookup fails it stays false and the pane falls
            // back to the other branches.
            fixed = true;
            double big = 0;
            for (float v : values) big = std::max(big, std::fabs(static_cast<double>(v)));
            // The largest absolute value picks one factor for the whole set: with 250000 the
            // factor is 100000 and the label reads 2.50.
            const int factor = big >= 10000000 ? 10000000 : big >= 100000 ? 100000 : big >= 1000 ? 1000 : 1;
            for (float v : values) {
                const int ty = ValueToY(pane, v, 0);
                if (ty - half > p.outerRect.top && ty + half < p.outerRect.bottom) {
                    label(ty, Format("%5.2f", static_cast<double>(v) / factor));
                    AppendTick(p, ty);
                }
            }
            // The unit box must name the factor these labels were divided by, not the pane's own
            // divisor. A factor of 1 becomes 0, which means no box.
            divisor = factor > 1 ? factor : 0;
        }
    }
    // Only pane 0 has the other coordinate systems, and there an axisMode outside 1 to 5 counts as
    // linear.
    const bool linear = pane != 0 || axisMode == 0 || axisMode < 0 || axisMode > 5;
    if (!fixed && linear) {
        // 2. Linear ticks.
        int prevY = 0, lastLabel = -100000, firstSpacing = -1;
        bool havePrev = false;
        for (int k = 0; k < kMaxTickSteps; ++k) {
            // Multiplying by k, instead of adding the step repeatedly, keeps rounding errors from
            // building up.
            const double v = p.firstTick + k * p.tickStep;
            const int ty = ValueToY(pane, v, 0);
            const bool in = inBounds(ty, 0, 0);
            if (in && std::abs(ty - lastLabel) > 6) {
                // With a divisor the unit box occupies the bottom rows, so labels that would run
                // into it are left out; their tick marks are still drawn.
                if (divisor <= 0 || ty + half + th / 2 < p.innerRect.bottom) {
                    label(ty, LinearTickLabel(v, divisor, priceDecimals));
                    lastLabel = ty;
                }
            }
            if (in) {
                if (havePrev && prevY > 0) {
                    const int d = ty - prevY;
                    // q is a signed quarter of the gap. From prevY 100 to ty 60, d is -40 and q is
                    // -9, so the short marks fall at 91 and 69 and the longer middle one at 80.
                    const int q = static_cast<int>(std::trunc(d / 4.0 + 0.5));
                    // Taken once from the first gap, so rounding differences between later gaps
                    // cannot label some midpoints and skip others.
                    if (firstSpacing < 0) firstSpacing = std::abs(d);
                    if (firstSpacing > 3 * th && (divisor <= 0 || p.innerRect.bottom > ty)) {
                        const int mid = prevY + static_cast<int>(std::trunc((d + 1) / 2.0));
                        label(mid, LinearTickLabel(v - p.tickStep / 2, divisor, priceDecimals));
                    }
                    if (!small) {
                        const int m = static_cast<int>(std::trunc(prevY + (d + 1) / 2.0));
                        g_DrawHelper.DrawLine(dc, 1, m, 4, m);
                        g_DrawHelper.DrawLine(dc, 1, prevY + q, 2, prevY + q);
                        g_DrawHelper.DrawLine(dc, 1, ty - q, 2, ty - q);
                    }
                }
                if (!small) g_DrawHelper.DrawLine(dc, 1, ty, 6, ty);
                AppendTick(p, ty);
            }
            // Updated for out-of-bounds ticks as well, so the first visible tick can still be
            // subdivided towards the one before it.
            prevY = ty;
            havePrev = true;
            // Tested after drawing, so one tick beyond the span is visited; inBounds decides
            // whether it shows.
            if (k * p.tickStep > p.lastTick) break;
        }
    } else if (!fixed) {
        // 3. The main chart's coordinate systems.
        const BarRecord* bars = MainBars();
        double base = 0.0001;
        const double vmax = p.valueMax, vmin = p.valueMin;
        if (bars && barCount > 0) {
            // The base is the value that counts as 0%: the last visible close in modes 1 and 4,
            // the first visible open in mode 3, and the pane minimum in modes 2 and 5.
            if (axisMode == 1 || axisMode == 4) {
                const int b = lastVisible - 1 < 1 ? 0 : std::min(lastVisible - 1, barCount - 1);
                base = bars[b].close;
            } else if (axisMode == 3) {
                base = bars[std::clamp(firstVisible, 0, barCount - 1)].open;
            } else {
                base = vmin;
            }
        } else if (axisMode == 2 || axisMode == 5) {
            base = vmin;
        }
        // The base is a divisor below, so zero, negative and NaN values are all replaced here.
        if (!(base >= 0.0001)) base = 0.0001;
        double r = 0;
        switch (axisMode) {
            // r is the step as a fraction of the base. The lower bound of 1 keeps the walk moving
            // when the setting is zero or negative.
            case 1: r = std::max(g_PerScale, 1) / 100.0; break;
            // Makes base * r one section: a range of 10 to 20 in five sections gives r = 0.2 and
            // steps of 2.
            case 2: r = (vmax - vmin) / (std::max(g_PerSect, 1) * base); break;
            case 4: r = 0.1; break;
            case 3:
                // Doubles from 1% until at most 20 steps fit the range: base 10 and range 6 give
                // 60, 30, then 15 steps, so r ends at 0.04.
                r = 0.01;
                while ((vmax - vmin) / (base * r) > 20 && r < 1e9) r *= 2;
                break;
            default: break;
        }
        // Mode 4 prints a percent under each value, so its labels need more room: more than 26
        // pixels apart instead of more than 10.
        const int margin = axisMode == 4 ? 8 : 0;
        int lastLabel = -100000, lastTickY = -100000, prevY = 0, firstSpacing = -1;
        bool havePrev = false;
        auto percent = [&](double pct) {
            return narrowPercent ? Format("%4.1f%%", pct) : FormatInt("%5d%%", RoundHalfAway(pct));
        };
        // Labels and marks one value. stepCount is the signed number of steps from the base, which
        // mode 4 turns into ten percent each; level is the golden-section index and is -1 in the
        // other modes.
        auto visit = [&](double v, int stepCount, int level) {
            const int ty = ValueToY(pane, v, 0);
            const double pct = (v - base) * 100 / base;
            if (inBounds(ty, margin, 12 + margin) && std::abs(ty - lastLabel) > 2 * margin + 10) {
                int py = ty;
                if (axisMode != 3) {
                    label(ty, LinearTickLabel(v, divisor, priceDecimals));
                    // Drops the percent one text height below the value, less three pixels to keep
                    // the pair tight.
                    py = ty + 2 * half - 3;
                }
                if (axisMode == 3)
                    label(py, percent(pct));
                else if (axisMode == 4 && stepCount != 0)
                    label(py, percent(stepCount * 10.0));
                else if (axisMode == 5 && level != 0 && level != 3 && level != 6)
                    label(py, Format("%4.1f%%", (v - base) * 100 / (vmax - vmin)));
                lastLabel = ty;
            }
            // Taken before AppendTick, so it is the index the base's tick gets if it is recorded.
            // Modes 2 and 5 are left out because their base is just the pane minimum.
            if (axisMode != 2 && axisMode != 5 && std::fabs(pct) < 0.0001)
                p.zeroTick = p.tickCount;
            // Marks are thinned separately from labels and may sit closer together, so a tick can
            // appear without text.
            if (inBounds(ty, margin, 12 + margin) && std::abs(ty - lastTickY) > 8) {
                if (axisMode == 3 && havePrev && prevY > 0 && !small) {
                    const int d = ty - prevY;
                    const int q = static_cast<int>(std::trunc(d / 4.0 + 0.5));
                    if (firstSpacing < 0) firstSpacing = std::abs(d);
                    if (firstSpacing > 3 * th) {
                        const int mid = prevY + static_cast<int>(std::trunc((d + 1) / 2.0));
                        // The value is read back from the pixel, so the text matches the place
                        // where it is drawn.
                        label(mid, percent((YToValue(pane, mid) - base) * 100 / base));
                    }
                    const int m = static_cast<int>(std::trunc(prevY + (d + 1) / 2.0));
                    g_DrawHelper.DrawLine(dc, 1, m, 4, m);
                    g_DrawHelper.DrawLine(dc, 1, prevY + q, 2, prevY + q);
                    g_DrawHelper.DrawLine(dc, 1, ty - q, 2, ty - q);
                }
                if (!small) g_DrawHelper.DrawLine(dc, 1, ty, 6, ty);
                AppendTick(p, ty);
                lastTickY = ty;
                prevY = ty;
                havePrev = true;
            }
        };
        if (axisMode == 5) {
            for (int level = 0; level < 7; ++level)
                visit((vmax - vmin) * kGoldenLevels[level] / 100 + vmin - 0.0002, 0, level);
        } else if (r > 0) {
            // Modes 1 and 4 compound, modes 2 and 3 add a constant. With base 10 and r = 0.1,
            // compounding gives 11 and 12.1 going up, and 9 and 8.1 going down.
            auto up = [&](double v) { return axisMode == 1 || axisMode == 4 ? v * (1 + r) : v + base * r; };
            auto down = [&](double v) { return axisMode == 1 || axisMode == 4 ? v - r * v : v - base * r; };
            double v = base;
            // The upward walk includes the base itself as step 0; the downward walk starts one
            // step below it, so the base is not visited twice.
            for (int n = 0; vmax - v > 0.0001 && n < kMaxTickSteps; ++n, v = up(v)) visit(v, n, -1);
            if (axisMode != 2) {
                v = down(base);
                // Besides the pane minimum, the walk stops near 1% of the base, since compounded
                // steps shrink and never reach zero.
                for (int n = 1; v - vmin > 0.0001 && v - base * 0.01 > 0.0001 && n < kMaxTickSteps;
                     ++n, v = down(v))
                    visit(v, -n, -1);
            }
        }
    }
    // 4. The divisor's box.
    if (divisor > 0) {
        const std::string unit = UnitLabelText(divisor);
        const int tw = dc->GetTextExtent(unit).cx;
        const int bottom = p.innerRect.bottom;
        const plat::Rect box{1, bottom - th - 1, tw + 4, bottom - 2};
        g_DrawHelper.FillBar(dc, box.left, box.top, box.right, box.bottom, 6);
        g_DrawHelper.TextOutStr(dc, 3, bottom - th - 1, text, unit);
        g_DrawHelper.DrawBox(dc, box.left, box.top, box.right, box.bottom);
    }
    // 5. The value at the cursor.
    const bool inside = x >= p.innerRect.left && x < p.innerRect.right && y >= p.innerRect.top && y < p.innerRect.bottom;
    // A negative x still updates the cursor value from y but draws no box. It does so for each
    // pane painted, so the last one sets cursorValue, while the shared link value comes from pane
    // 0 alone.
    if (inside || x < 0) {
        const double v = YToValue(pane, y);
        cursorValue = static_cast<float>(v);
        if (pane == 0) g_KLineLink.cursorValue = cursorValue;
        if (inside) {
            // With a divisor the value is cut towards zero, unlike the rounded tick labels:
            // 1234567 with divisor 100 shows 12345.
            std::string s;
            if (p.unitDivisor > 0)
                s = FormatInt("%d", static_cast<long>(std::trunc(std::clamp(v / p.unitDivisor, -2e9, 2e9))));
            else if (priceDecimals >= 3)
                s = Format("%6.3f", v);
            else
                s = Format(stockRecord && stockRecord->prevClose >= 900 ? "%6.1f" : "%6.2f", v);
            g_DrawHelper.DrawLabelBox(dc, 0, y - 16, axisWidth, y, s.c_str(), kHighlightBrush);
        }
    }
}

// Fills the first gridCount entries of gridX with x positions. When the first test fails, the
// previous grid is left untouched.
void FXT_UNIT::BuildTimeGrid() {
    // 1.
    if (!(g_XHidden || period == 7 || period == 0 || isOpenFund || isWealthProduct)) return;
    const BarRecord* bars = MainBars();
    // 2.
    if (gridX.size() < static_cast<std::size_t>(std::max(visibleCount, 0))) gridX.resize(static_cast<std::size_t>(visibleCount));
    std::fill(gridX.begin(), gridX.end(), 0);
    gridCount = 0;
    // Writes the raised minimum back to the shared setting; it is also the divisor of the modulo
    // below and so must not be zero.
    if (g_FixedXAxisNum < 5) g_FixedXAxisNum = 5;
    if (!bars || !visibleX || barCount <= 0) return;
    const int n = std::min(visibleCount, std::max(barCount - firstVisible, 0));
    const int xs = static_cast<int>(barX.size()) - std::max(firstVisible, 0);
    // Limits the loops to bars that have both data and an x position, which can be fewer than
    // visibleCount.
    const int count = std::min(n, xs);
    // 3.
    if (g_BeFixedXAxis) {
        const int every = g_FixedXAxisNum;
        // Counts from the right, so the lines keep their distance from the newest bars: 20 bars
        // with a spacing of 5 mark indexes 14, 9 and 4, stored in that order.
        if (count > every)
            for (int i = count - 2, c = 1; i >= 0; --i, ++c)
                if (c % every == 0 && visibleX[i] > 5) gridX[static_cast<std::size_t>(gridCount++)] = visibleX[i];
        return;
    }
    // 4.
    if (period == 11) return;
    // No real key is negative, so the first bar counts as a change; it gets a line only if it lies
    // more than five pixels from the left.
    long key = -1;
    int last = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t d = bars[firstVisible + i].date;
        // A line marks a change of day for minute kinds, of month for period 4 and of year
        // otherwise: 20240315 gives 3 or 2024.
        long k;
        if (IsMinuteKind(period))
            k = static_cast<long>(d & 0x7FF);
        else if (period == 4)
            k = static_cast<long>(d / 100 % 100);
        else
            k = static_cast<long>(d / 10000);
        if (k != key && visibleX[i] - last > 5) {
            gridX[static_cast<std::size_t>(gridCount++)] = visibleX[i];
            last = visibleX[i];
        }
        // Advances even when the line was dropped for lack of room, so that day, month or year
        // gets no line at a later bar either.
        key = k;
    }
}

// The bar of the time axis's cursor box at x, -1 when none.
static int TimeAxisBar(const FXT_UNIT& u, int x) {
    // With the keyboard cursor x is ignored. The result may fall outside the window, so the caller
    // has to check the range.
    if (u.keyCursor) return u.cursorBarIndex - u.firstVisible;
    // The layout gives visibleX only for a window that starts at a bar.
    if (!u.visibleX || u.firstVisible < 0) return -1;
    const double h = (u.bodyWidth + u.gapWidth) / 2;
    const int n = std::min(u.visibleCount, std::min(static_cast<int>(u.barX.size()) - std::max(u.firstVisible, 0),
                                                     u.barCount - u.firstVisible));
    for (int i = 0; i < n; ++i) {
        // Each bar's zone begins where the previous one ends, leaving no gaps. With h = 4 and
        // centres 10 and 18, bar 0 owns 6 up to 14 and bar 1 owns 14 up to 22.
        const double lo = i == 0 ? u.visibleX[0] - h : u.visibleX[i - 1] + h;
        if (x >= lo && x < u.visibleX[i] + h) return i;
    }
    return -1;
}

void FXT_UNIT::PaintTimeAxis(plat::Dc* dc, BOOL local, int x, int y) {
    const int lw = localRect.Width(), lh = localRect.Height();
    // 1.
    if (!dc || axisWidth >= lw) return;
    const int w = lw - axisWidth;
    plat::Bitmap image;
    image.Create(w, kTimeAxisHeight);
    plat::Dc axis(image);
    axis.FillSolidRect(plat::Rect{0, 0, w, kTimeAxisHeight}, SchemeColor(kWordBackground));
    axis.SetBkMode(TRANSPARENT);
    plat::Font* oldFont = g_DrawHelper.SelectFont(&axis, kChartFont);
    plat::Pen* oldPen = g_DrawHelper.SelectPen(&axis, 0);
    const COLORREF text = SchemeColor(kWordAxisText);
    const BarRecord* bars = MainBars();
    // 2.
    if (barCount > 0 && bars && visibleX && firstVisible >= 0 && unitStyle != kStyleSmallKLine) {
        const bool minutes = IsMinuteKind(period);
        // edge reserves the left end for the date or year text; apart is the distance two marks
        // must exceed for both to be drawn.
        const int edge = minutes ? 60 : 40, apart = minutes ? 40 : 15;
        const int n = std::min(visibleCount, std::min(static_cast<int>(barX.size()) - std::max(firstVisible, 0),
                                                       barCount - firstVisible));
        long key = -1;
        bool leftDone = false, labelled = false;
        int lastX = 0;
        char buf[32];
        for (int i = 0; i < n; ++i) {
            const std::uint32_t d = bars[firstVisible + i].date;
            // For minute kinds each new minute is a candidate, thinned later by distance; for the
            // others it is each new month.
            const long k = minutes ? static_cast<long>(d >> 16) : static_cast<long>(d / 100 % 100);
            const int bx = visibleX[i];
            if (k == key) continue;
            key = k;
            // The left text supplies what the later labels omit: month and day before clock times,
            // the year before month numbers. It uses the first visible bar and is drawn once.
            if (bx < edge && !leftDone) {
                const std::uint32_t d0 = bars[firstVisible].date;
                if (minutes)
                    std::snprintf(buf, sizeof buf, "%02d月%02d日", static_cast<int>(d0 & 0x7FF) / 100 % 100,
                                  static_cast<int>(d0 & 0x7FF) % 100);
                else
                    std::snprintf(buf, sizeof buf, "%04d年", static_cast<int>(d0 / 10000));
                g_DrawHelper.TextOutStr(&axis, visibleX[0] + 1, 1, text, buf);
                leftDone = true;
            }
            if (labelled && bx - lastX <= apart) continue;
            // Minute 570 prints 09:30, and 20240315 prints 3. Marks still inside the reserved left
            // part get no text.
            if (bx > edge) {
                if (minutes)
                    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(d >> 16) / 60 % 100,
                                  static_cast<int>(d >> 16) % 60);
                else
                    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(d / 100 % 100));
                g_DrawHelper.TextOutStr(&axis, bx + 1, 1, text, buf);
            }
            if (labelled) {
                const int dx = bx - lastX;
                // Divides the gap into quarters: from 100 to 140 the small marks fall at 110, 120
                // and 130.
                for (int q = 1; q <= 3; ++q) g_DrawHelper.DrawLine(&axis, lastX + dx * q / 4, 0, lastX + dx * q / 4, 4);
            }
            if (bx > edge) g_DrawHelper.DrawLine(&axis, bx, 0, bx, kTimeAxisHeight);
            // Also moves for marks inside the left part, so the next label keeps its distance from
            // them.
            lastX = bx;
            labelled = true;
        }
    }
    // 3. The cursor box.
    if (x >= 0 && x < lw && y >= 0 && y < lh && y < lh - kTimeAxisHeight) {
        const int i = TimeAxisBar(*this, x);
        char buf[48];
        const int b = firstVisible + i;
        if (i < 0 || !bars || b < 0 || b >= barCount) {
            std::snprintf(buf, sizeof buf, "--  ");
        } else if (IsMinuteKind(period)) {
            // A packed 315 with minute 570 prints as 03/15, then 9:30 with the hour padded by a
            // space.
            const unsigned md = bars[b].date & 0x7FF, minute = bars[b].date >> 16;
            std::snprintf(buf, sizeof buf, "%02u/%02u %2u:%02u", md / 100 % 100, md % 100, minute / 60 % 100,
                          minute % 60);
        } else {
            const unsigned d = bars[b].date;
            std::snprintf(buf, sizeof buf, "%4u/%02u/%02u/%s", d / 10000 % 10000, d / 100 % 100, d % 100,
                          WeekdayChar(static_cast<int>(d)));
        }
        const int tw = axis.GetTextExtent(buf).cx;
        // Moves the box to the left of the cursor when it would not fit: with w 500, x 460 and
        // text 60 wide, it spans 399 to 460.
        if (x + tw + 1 > w)
            g_DrawHelper.DrawLabelBox(&axis, x - tw - 1, 0, x, kTimeAxisHeight, buf, kHighlightBrush);
        else
            g_DrawHelper.DrawLabelBox(&axis, x, 0, x + tw + 1, kTimeAxisHeight, buf, kHighlightBrush);
    }
    // 4.
    g_DrawHelper.DrawLine(&axis, 0, 0, 0, kTimeAxisHeight);
    g_DrawHelper.DrawLine(&axis, 0, 0, w, 0);
    if (!IsSwitchBarShown() && unitStyle != kStyleSmallKLine)
        g_DrawHelper.DrawColorLine(&axis, 0, 15, w, 15, SchemeColor(kWordAxis), PS_SOLID, 1);
    g_DrawHelper.RestorePen(&axis, oldPen);
    g_DrawHelper.RestoreFont(&axis, oldFont);
    // 5.
    if (local)
        dc->BitBlt(0, lh - kTimeAxisHeight, w, kTimeAxisHeight, &axis, 0, 0, SRCCOPY);
    else
        dc->BitBlt(unitRect.left, unitRect.bottom - kTimeAxisHeight, w, kTimeAxisHeight, &axis, 0, 0, SRCCOPY);
}
