// Painting of the K-line unit: the paint sequence, the frame and the view
// buttons, each pane's plot image with its grids and indicator outputs (which
// painter draws which output, in which colour), the last open gap, the highest
// and lowest price marks, the chart link and the XOR cross-hair.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/drawing/mark_icons.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/info_mine_tip.h"
#include "kline/unit/kline_entry_points.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"
#include "units/views/com_view.h"

namespace {

// Paints the whole chart unit from the pane, bar and indicator state held in FXT_UNIT. PaintChart
// first settles dirty layout and ranges, then draws the frame, the panes, the price marks and the
// titles, each step relying on positions set by earlier ones. PaintPane renders a pane into its
// own bitmap, sending each instance to a painter from the KLineEntryPoints table, to
// PaintFormulaInstance or to PaintTradingSignals, and copies the result to the target.
// PublishChartLink hands the current range and bars to g_KLineLink, and the cross-hair is drawn
// and removed separately by XOR.
constexpr int kTimeAxisHeight = 16;
constexpr int kChartFont = 1;
constexpr int kGapBrush = 7;
// Indexes for SchemeColor. Output lines use six words from 12 on, so the default colours are words
// 12 to 17.
constexpr int kBackgroundWord = 0, kAxisWord = 1, kLevelWord = 5, kTextWord = 9, kFirstOutputWord = 12;
constexpr int kOutputColours = 6;
constexpr COLORREF kFutureDataColour = RGB(96, 96, 96);
constexpr int kModePercent = 3;

// Which painter draws an output line (a curve, solid or dotted, or one of the
// table's line painters; none: nothing drawn), and whether the default-colour
// counter moves on.
enum class Curve { kNo, kSolid, kDotted };
// At most one of curve and painter is set. The painter is a pointer to a member of the entry
// table, so the entry is looked up when the line is drawn and may be empty then.
struct StyleRule {
    Curve curve;
    KLineLinePainter KLineEntryPoints::*painter;
    bool counts;
};
StyleRule RuleOfStyle(std::uint32_t style) {
    using E = KLineEntryPoints;
    switch (style) {
        case calc::kStyleCurve: return {Curve::kSolid, nullptr, true};
        // A style that does not count leaves the default colour for the next output: volume sticks
        // followed by two curves give the curves words 12 and 13.
        case calc::kStyleVolStick: return {Curve::kNo, &E::drawVolumeSticks, false};
        case calc::kStyleColorStick: return {Curve::kNo, &E::drawColorSticks, false};
        case calc::kStyleStick: return {Curve::kNo, &E::drawSticks, true};
        case calc::kStyleLineStick: return {Curve::kNo, &E::drawLineSticks, true};
        case calc::kStyleCircleDot: return {Curve::kNo, &E::drawCircleDots, true};
        case calc::kStyleCrossDot: return {Curve::kNo, &E::drawCrossDots, true};
        case calc::kStylePointDot: return {Curve::kNo, &E::drawPointDots, false};
        case calc::kStyleDotLine: return {Curve::kDotted, nullptr, true};
        case calc::kStyleNoDraw: return {Curve::kNo, nullptr, true};
        default: return {Curve::kNo, nullptr, false};
    }
}

// The styles a pane of two "VOL" instances still draws.
bool DrawnInReducedMode(std::uint32_t style) {
    switch (style) {
        case 1: case 5: case 6: case 7: case 8: case 9: case 255: return true;
        default: return false;
    }
}

// The drawing function (1..11) of an output line computed over n bars, 0 for a
// plain line: the value after the six parameter rows, within 0.0001.
int DrawCodeOf(const float* line, int n) {
    if (!line || n <= 0) return 0;
    // With n = 200 this reads line[1200], so the line must hold more than 6 * n values. A value of
    // 4.00005 gives code 4, while 4.5 matches none and means a plain line.
    const float v = line[6 * static_cast<std::size_t>(n)];
    if (!std::isfinite(v)) return 0;
    for (int code = 1; code <= kDrawFunctionCodes; ++code)
        if (std::fabs(v - static_cast<float>(code)) < 0.0001f) return code;
    return 0;
}

// Drawing functions whose default colour is the level colour.
bool LevelColouredCode(int code) { return code == 4 || code == 6 || code == 7 || code == 8; }

bool IsVol(const char* acronym) { return acronym && plat::EqualsNoCase(acronym, "VOL"); }

// An axis maximum within 1 of kEmptyRangeMax counts as a range in which no value was found.
bool RealRangeMax(double v) { return std::fabs(v - kEmptyRangeMax) >= 1.0; }

// Integer division that truncates toward zero, as the mark offsets need.
constexpr int Div(int a, int b) { return a / b; }

// The period box text of a period order.
std::string PeriodBoxText(int order) {
    // The order is first mapped to a kind; kinds 8 and 9 carry a user-set length, so g_DayNNum = 5
    // gives "5日线".
    const int kind = PeriodOrderToKind(order);
    char text[32];
    if (kind == 9) {
        std::snprintf(text, sizeof text, "%d日线", g_DayNNum);
        return text;
    }
    if (kind == 8) {
        std::snprintf(text, sizeof text, "%d分钟", g_MinNNum);
        return text;
    }
    return GetPeriodName(kind, "");
}

}  // namespace

// ---- The paint sequence ----------------------------------------------------------------

void FXT_UNIT::PaintChart(plat::Dc* dc) {
    if (!dc) return;
    const int w = localRect.Width(), h = localRect.Height();
    // 1.
    if (h - kTimeAxisHeight <= 0) return;
    // 2.
    if (layoutDirty) {
        // A new layout also marks the ranges dirty, so the block below runs in the same paint and
        // no pane is drawn with ticks from the old size. The cursor index is dropped as well.
        LayoutPanes();
        rangesDirty = 1;
        layoutDirty = 0;
        cursorIndex = -1;
    }
    // 3.
    if (rangesDirty) {
        // Bars and ticks are settled before the link is published, because PublishChartLink reads
        // pane 0's value range and converts it to y positions.
        LayoutBars(TRUE, FALSE);
        CalcAllTicks();
        rangesDirty = 0;
        PublishChartLink(unitRect.bottom, lastVisible);
        Notify(3);
    }
    // 4..6.
    PaintAxisStrip(dc, TRUE, -1, -1);
    // The time grid has to be ready before the pane loop, as PaintPane draws its vertical lines
    // from gridX and gridCount. PaintFrame must also come before the period box text, since it
    // sets periodBoxRect.
    BuildTimeGrid();
    PaintFrame(dc);
    // 7.
    if (barCount > 0 && hasData && paneCount > 0)
        for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) PaintPane(dc, p);
    // 8.
    if (unitStyle == kStyleSmallKLine) {
        // The small style ends here with one closing line: period box, price marks, titles and
        // switch bars are left out.
        plat::Pen* old = g_DrawHelper.SelectPen(dc, 0);
        g_DrawHelper.DrawLine(dc, w - axisWidth, h, w, h);
        g_DrawHelper.RestorePen(dc, old);
        return;
    }
    // 9.
    const std::string box = irregularPeriod ? std::string("不定周期") : PeriodBoxText(periodOrder);
    plat::Font* oldFont = g_DrawHelper.SelectFont(dc, kChartFont);
    g_DrawHelper.DrawTextStr(dc, periodBoxRect, SchemeColor(kTextWord), DT_CENTER, box);
    g_DrawHelper.RestoreFont(dc, oldFont);
    // 10.
    if (!IsSwitchBarShown())
        g_DrawHelper.DrawColorLine(dc, periodBoxRect.left, periodBoxRect.bottom - 1, periodBoxRect.right,
                                   periodBoxRect.bottom - 1, SchemeColor(kAxisWord), PS_SOLID, 1);
    // 11.
    PaintExtremes(dc);
    // 12.
    if (crossCursor && crossPoint.x > 0)
        PaintTitles(dc, crossPoint.x - unitRect.left, crossPoint.y - unitRect.top, TRUE);
    else if (keyCursor && (keyPoint.x > 0 || keyPoint.y > 0))
        PaintTitles(dc, keyPoint.x, keyPoint.y, TRUE);
    else
        PaintTitles(dc, -1, -1, TRUE);
    // 13.
    if (IsSwitchBarShown())
        for (QOVA_SwitchEx* bar : {tabModeBar, indicatorBar, moreBarsButton, fewerBarsButton, zoomButton})
            if (bar && bar->IsWindow()) bar->SendMessage(WM_PAINT, 0, 0);
}

// Besides drawing, this refreshes periodBoxRect and, for a composite view outside the small style,
// panelRect1 and panelRect2, so they follow the size of the last paint.
void FXT_UNIT::PaintFrame(plat::Dc* dc) {
    const int w = localRect.Width(), h = localRect.Height();
    // 1.
    periodBoxRect = plat::Rect{w - axisWidth, h - kTimeAxisHeight, w, h};
    // 2. With the current pen (the axis colour).
    for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) {
        const plat::Rect& r = panes[p].outerRect;
        g_DrawHelper.DrawLine(dc, r.left, r.bottom, unitStyle == kStyleSmallKLine ? w - axisWidth : w, r.bottom);
    }
    // 3. The view buttons of the composite view.
    if (auto* view = dynamic_cast<CComView*>(ownerView); view && unitStyle != kStyleSmallKLine) {
        // Example with w = 800, axisWidth = 60 and top = 0: right is 740 and panelRect1 spans x
        // 724 to 740, y -1 to 17. Shifted 15 left and inset, panelRect2 spans x 714 to 724, y 3 to
        // 13.
        const int right = w - axisWidth, top = localRect.top;
        panelRect1 = plat::Rect{right - 13 - 3, top + 3 - 4, right - 3 + 3, top + 13 + 4};
        if (view->quoteShown) {
            g_DrawHelper.DrawBox(dc, right - 12, top + 3, right - 3, top + 12);
            g_DrawHelper.DrawLine(dc, right - 6, top + 3, right - 6, top + 12);
        } else {
            g_DrawHelper.DrawBox(dc, right - 10, top + 3, right - 3, top + 10);
            g_DrawHelper.DrawBox(dc, right - 12, top + 5, right - 5, top + 12);
            // The fill comes after both boxes and starts one pixel inside the front one, so it
            // hides the covered corner of the back box and keeps the front outline.
            dc->FillSolidRect(plat::Rect{right - 11, top + 6, right - 5, top + 11}, SchemeColor(kBackgroundWord));
        }
        plat::Rect r2 = panelRect1;
        r2.left -= 15;
        r2.right -= 15;
        r2 = plat::Rect{r2.left + 5, r2.top + 4, r2.right - 1, r2.bottom - 4};
        panelRect2 = r2;
        const int mx = (r2.left + r2.right) / 2, my = (r2.top + r2.bottom) / 2;
        // The four lines join the edge midpoints of panelRect2 into a diamond.
        g_DrawHelper.DrawLine(dc, mx, r2.top, r2.left, my);
        g_DrawHelper.DrawLine(dc, mx, r2.top, r2.right, my);
        g_DrawHelper.DrawLine(dc, mx, r2.bottom, r2.left, my);
        g_DrawHelper.DrawLine(dc, mx, r2.bottom, r2.right, my);
    }
    // 4.
    g_DrawHelper.DrawLine(dc, w - axisWidth, 0, w - axisWidth, h);
    // 5.
    if (unitStyle == kStyleSmallKLine) PaintCompactHeader(dc);
}

// ---- One pane -------------------------------------------------------------------------------

void FXT_UNIT::PaintPane(plat::Dc* target, int pane) {
    if (!target || pane < 0 || pane >= paneCount || pane >= kMaxChartPanes) return;
    ChartPane& p = panes[pane];
    // 1. While the painters run the plot is (0, 0, width, height).
    const plat::Rect saved = p.innerRect;
    const int w = std::max(saved.Width(), 0), h = std::max(saved.Height(), 0);
    if (w < 1 || h < 1) return;
    // The painters work in bitmap coordinates, so the pane's rectangle is moved to the origin for
    // the time being. Any return added before it is put back would leave the pane displaced for
    // all later code.
    p.innerRect = plat::Rect{0, 0, w, h};
    // 2.
    plat::Bitmap& image = paneImages_[pane];
    // The bitmap is kept between paints and recreated only when the plot size changes, so the fill
    // below is what clears the previous picture.
    if (image.Width() != w || image.Height() != h) image.Create(w, h);
    plat::Dc dc(image);
    dc.FillSolidRect(plat::Rect{0, 0, w, h}, SchemeColor(kBackgroundWord));
    dc.SetBkMode(TRANSPARENT);
    plat::Font* oldFont = g_DrawHelper.SelectFont(&dc, kChartFont);
    plat::Pen* oldPen = g_DrawHelper.SelectPen(&dc, 0);
    const COLORREF axis = SchemeColor(kAxisWord);
    // 3, 4. Dotted grids.
    if (g_YHidden)
        for (int t = 0; t < p.tickCount && t < static_cast<int>(std::size(p.tickY)); ++t)
            g_DrawHelper.DrawDottedLine(&dc, 0, p.tickY[t], w, p.tickY[t], axis, 4);
    // Despite their names, nonzero g_XHidden and g_YHidden switch the vertical and horizontal
    // grids on. Periods 7 and 0 and isOpenFundOrHG draw the vertical grid regardless.
    if (g_XHidden || period == 7 || period == 0 || isOpenFundOrHG)
        for (int g = 0; g < gridCount && g < static_cast<int>(gridX.size()); ++g)
            g_DrawHelper.DrawDottedLine(&dc, gridX[static_cast<std::size_t>(g)], 0, gridX[static_cast<std::size_t>(g)],
                                        localRect.Height() - kTimeAxisHeight, axis, 4);
    // 5. Two "VOL" instances: the pane is drawn reduced.
    bool reduced = false;
    // The reduced mode needs "VOL" as the first instance and at least once more behind it; a "VOL"
    // added to another indicator does not trigger it.
    if (p.instanceCount > 1 && p.instances[0] && IsVol(p.instances[0]->name))
        for (int k = 1; k < p.instanceCount && !reduced; ++k) reduced = p.instances[k] && IsVol(p.instances[k]->name);
    // 6.
    if (pane == 0 && g_ShowKGap && !isExtended) PaintLastGap(&dc);
    // 7.
    KLineEntryPoints& e = GetKLineEntryPoints();
    // Both bounds grow with the overlays and are cut to a byte: two overlays give 28 and 20.
    const std::uint8_t penBound = static_cast<std::uint8_t>((26 + overlayCount) & 0xFF);
    const std::uint8_t brushBound = static_cast<std::uint8_t>((18 + overlayCount) & 0xFF);
    // Instances are painted in array order, so later ones cover earlier ones and overlays lie
    // above the chart's own bars.
    for (int k = 0; k < p.instanceCount; ++k) {
        IndicatorInstance* inst = p.instances[k];
        if (!inst) continue;
        switch (inst->type) {
            case kInstKLine: {
                // Kind 3 is the close line, the same number PaintFormulaInstance picks for
                // kFlagDrawCloseLine; it overrides the user's g_MainZb here.
                const int kind = isOpenFundOrHG && period == 4 ? 3 : g_MainZb;
                if (e.drawKLines) e.drawKLines(*this, dc, pane, k, kind, -1, penBound, brushBound);
                break;
            }
            case kInstIndicator: PaintFormulaInstance(dc, pane, k, reduced); break;
            case kInstSpecial:
                if (e.drawSpecialChart) e.drawSpecialChart(*this, dc, pane, k);
                break;
            case kInstTrading: PaintTradingSignals(dc, pane, k); break;
            default: break;
        }
    }
    g_DrawHelper.RestorePen(&dc, oldPen);
    g_DrawHelper.RestoreFont(&dc, oldFont);
    // The real rectangle must be back before the copy is placed. The copy starts one pixel to the
    // right and drops the last image column: for w = 500, columns 0 to 498 land on left + 1 to
    // left + 499.
    p.innerRect = saved;
    // 10.
    target->BitBlt(saved.left + 1, saved.top, w - 1, h, &dc, 0, 0, SRCCOPY);
}

void FXT_UNIT::PaintFormulaInstance(plat::Dc& dc, int pane, int k, bool reduced) {
    const ChartPane& p = panes[pane];
    IndicatorInstance* inst = p.instances[k];
    const calc::tag_INDEXINFO* info =
        g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, static_cast<int>(inst->indexNo)) : nullptr;
    if (!info) return;
    KLineEntryPoints& e = GetKLineEntryPoints();
    const int w = p.innerRect.Width(), h = p.innerRect.Height();
    const std::uint8_t penBound = static_cast<std::uint8_t>((26 + overlayCount) & 0xFF);
    const std::uint8_t brushBound = static_cast<std::uint8_t>((18 + overlayCount) & 0xFF);
    // 1. The chart's own bars drawn into the formula's pane (the overlay indexes stay).
    const std::uint32_t flags = info->flags;
    // If several flags are set, candles win over US bars and those over the close line; -1 means
    // no bars. These bars are drawn before the state check, so they stay visible even when the
    // formula itself cannot be shown.
    const int barsKind = (flags & calc::kFlagDrawCandles)     ? 0
                         : (flags & calc::kFlagDrawUsBars)    ? 1
                         : (flags & calc::kFlagDrawCloseLine) ? 3
                                                              : -1;
    if (barsKind >= 0 && e.drawKLines) e.drawKLines(*this, dc, 0, 0, barsKind, pane, penBound, brushBound);
    // 2. The formula's state.
    const std::string acronym = plat::GbkFieldToUtf8(info->acronym);
    // With both bits set the "not compiled" text is chosen. No output line is drawn in either
    // state.
    if (info->state & (calc::kStateNotCompiled | calc::kStateDeleted)) {
        g_DrawHelper.TextOutFmt(&dc, w / 2 - 18, h / 2, SchemeColor(kTextWord),
                                (info->state & calc::kStateNotCompiled) ? "公式:%s 编译未通过" : "公式:%s 已经删除",
                                acronym.c_str());
        return;
    }
    if (info->state & calc::kStateFuture) g_DrawHelper.TextOutStr(&dc, 0, h - 12, kFutureDataColour, "用到未来数据");
    // 3. Formulas that draw themselves.
    if (flags & calc::kFlagPucu) {
        // The return does not depend on the painter being present: an empty table entry means
        // nothing is drawn, not a fallback to the output lines.
        if (e.drawPucuTrack) e.drawPucuTrack(*this, dc, pane, k);
        return;
    }
    if (flags & calc::kFlagSar) {
        if (e.drawSarDots) e.drawSarDots(*this, dc, pane, k);
        return;
    }
    // 4, 5. Every output line to its painter.
    const bool flat = (std::fabs(p.valueMax) + std::fabs(p.valueMin)) / 2 <= 0.0001;
    // Plain curves are left out for "VOL" in the small style and in a flat pane, where the range
    // limits average at most 0.0001 in size; stick and dot styles are still drawn.
    const bool smallVol = unitStyle == kStyleSmallKLine && IsVol(inst->name);
    // Lines skipped by one of the continue statements below do not move this counter, so the next
    // line drawn takes the default colour they would have had.
    int counter = 0;
    // The instance and the formula each hold their own line count; the smaller one keeps the index
    // inside both arrays.
    const int lines = std::min<int>(inst->lineCount, info->lineCount);
    for (int j = 0; j < lines; ++j) {
        const calc::tag_INDEXLINE& d = info->lines[j];
        const std::uint32_t style = d.style;
        if (reduced && !DrawnInReducedMode(style)) continue;
        if (style == calc::kStyleCurve && (flat || smallVol)) continue;
        // The formula's colour counts only if it fits in 24 bits and a width is set with it.
        // Otherwise the counter decides: at 2 the line gets word 14.
        const bool own = d.colour < 0x1000000u && d.width > 0;
        const COLORREF defaultColour = SchemeColor(kFirstOutputWord + counter % kOutputColours);
        const COLORREF colour = own ? d.colour : defaultColour;
        // A line whose width the formula does not set is drawn one pixel wide
        // (the engine leaves it 0, which the painters would draw as nothing).
        const int width = d.width > 1 ? static_cast<int>(d.width) : 1;
        const float* line = inst->lines[j];
        if (style == calc::kStyleCurve) {
            // Only curve-style lines are checked for a drawing function. The colour is the
            // formula's own, else the level colour for codes 4, 6, 7 and 8, else the default. The
            // line is finished here even if the table has no painter for the code.
            if (const int code = DrawCodeOf(line, barCount); code > 0) {
                const COLORREF c = own ? d.colour : (LevelColouredCode(code) ? SchemeColor(kLevelWord) : defaultColour);
                if (e.drawFunction[code]) e.drawFunction[code](*this, dc, pane, k, j, c, width);
                continue;
            }
        }
        const StyleRule rule = RuleOfStyle(style);
        if (line && rule.curve != Curve::kNo && e.drawOutputCurve)
            e.drawOutputCurve(*this, dc, pane, k, j, colour, width, rule.curve == Curve::kDotted ? TRUE : FALSE);
        else if (line && rule.painter && e.*rule.painter)
            (e.*rule.painter)(*this, dc, pane, k, j, colour, width);
        // The counter moves even when the line is null or its painter is missing, so later colours
        // do not depend on what could be drawn. After 5 it wraps to 0.
        if (rule.counts) counter = (counter + 1) % kOutputColours;
    }
    // 6. The formula's reference lines.
    if ((inst->flags & kInstFlagRefLines) && g_pFormulaCalc) {
        // PaintPane replaces only innerRect, so outerRect still holds unit coordinates; that does
        // no harm here because just its width is used.
        const int outerWidth = p.outerRect.Width();
        for (float v : g_pFormulaCalc->GetReferenceLines(info)) {
            const int y = ValueToY(pane, v, k);
            g_DrawHelper.DrawDottedLine(&dc, 0, y, outerWidth, y, SchemeColor(kAxisWord), 2);
        }
    }
}

void FXT_UNIT::PaintTradingSignals(plat::Dc& dc, int pane, int k) {
    const IndicatorInstance* inst = panes[pane].instances[k];
    const BarRecord* bars = MainBars();
    if (!inst || !bars || !visibleX) return;
    struct Row {
        int icon;
        bool atLow;
        int dy;
    };
    // One row per output line: the icon number, whether it hangs on the bar's low or high, and the
    // pixel offset. y grows downward, so a high at y = 200 puts the second row's icon at 166.
    static constexpr Row kRows[4] = {{475, true, 2}, {478, false, -34}, {476, false, -42}, {477, true, 10}};
    const bool selected = selection.selected && selection.kind == kInstTrading;
    // Selection applies to the whole set of signals: every icon number is shifted, and
    // selectionDrawn is set even if no icon turns out to be visible.
    if (selected) selectionDrawn = 1;
    // visibleX is treated as starting at firstVisible within barX, so 1000 positions and
    // firstVisible 900 leave 100 that may be read.
    const int xs = static_cast<int>(barX.size()) - std::max(firstVisible, 0);
    for (int row = 0; row < 4 && row < inst->lineCount; ++row) {
        const float* line = inst->lines[row];
        if (!line) continue;
        const plat::Icon* icon = MarkIcon(kRows[row].icon + (selected ? kMarkIconSelectedShift : 0));
        if (!icon) continue;
        for (int i = 0; i < visibleCount && i < xs; ++i) {
            const int b = firstVisible + i;
            if (b < 0 || b >= barCount) continue;
            const float v = line[b];
            // A signal is any value of magnitude above 0.1, negative ones included. The negated
            // comparison also rejects NaN.
            if (calc::IsMissingFloat(v) || !(std::fabs(v) > 0.1f)) continue;
            const int y = ValueToY(pane, kRows[row].atLow ? bars[b].low : bars[b].high, 0) + kRows[row].dy;
            dc.DrawIcon(visibleX[i] - 15, y, *icon);
        }
    }
}

// ---- Pane-0 marks -------------------------------------------------------------------------

void FXT_UNIT::PaintLastGap(plat::Dc* dc) {
    const BarRecord* bars = MainBars();
    // 1.
    if (!dc || !bars || barCount <= 0 || firstVisible < 0 || lastVisible >= barCount || firstVisible > lastVisible ||
        lastVisible >= static_cast<int>(barX.size()))
        return;
    // 2. Back from the last visible bar to the first open gap.
    double lo = bars[lastVisible].low, hi = bars[lastVisible].high;
    int before = -1;
    bool upward = false;
    double lower = 0, upper = 0;
    // Each step compares with the bar before, so the scan ends at firstVisible + 1, and a single
    // visible bar yields no gap.
    for (int i = lastVisible; i > firstVisible; --i) {
        const BarRecord& prev = bars[i - 1];
        // Example: an earlier high of 10.00 followed by lows of 10.50 and 10.30 leaves lo at
        // 10.30, so the open gap is 10.00 to 10.30. The 0.0001 margin keeps rounding noise from
        // counting as a gap.
        if (lo > prev.high + 0.0001) {
            upward = true;
            lower = prev.high;
            upper = lo;
            before = i - 1;
            break;
        }
        if (hi + 0.0001 < prev.low) {
            lower = hi;
            upper = prev.low;
            before = i - 1;
            break;
        }
        // No gap at this bar, so it joins the running range before the scan moves further back.
        lo = std::min(lo, static_cast<double>(prev.low));
        hi = std::max(hi, static_cast<double>(prev.high));
    }
    if (before < 0) return;
    // 3. The band.
    const int left = barX[static_cast<std::size_t>(before)] + static_cast<int>(bodyWidth * 0.5);
    // The band runs from half a body right of the bar before the gap up to the price axis and is
    // at least one pixel wide.
    const int right = std::max(localRect.Width() - axisWidth - localRect.left, left + 1);
    const int yLower = ValueToY(0, lower, 0), yUpper = ValueToY(0, upper, 0);
    // Keeps the band at least one pixel high in either orientation. Unflipped, yLower = 100 and
    // yUpper = 80 give 81, while equal values of 100 give 99.
    const int edge = g_ChartFlipped ? std::max(yUpper - 1, yLower + 1) : std::min(yUpper + 1, yLower - 1);
    g_DrawHelper.FillBar(dc, left, std::min(yLower, edge), right, std::max(yLower, edge), kGapBrush);
    // 4. The label.
    const char* format = priceDecimals == 3 ? "%.3f-%.3f" : "%.2f-%.2f";
    // The price printed first is the one lying lower on screen for an upward gap and higher for a
    // downward one, as long as the chart is unflipped; flipping swaps the two numbers.
    const bool lowerFirst = upward != (g_ChartFlipped != 0);
    // The label sits outside the band, next to the price of the bar before the gap: below an
    // upward gap and above a downward one, mirrored when the chart is flipped.
    int y;
    if (!g_ChartFlipped)
        y = upward ? yLower + 2 : edge - 16;
    else
        y = upward ? yLower - 16 : edge + 2;
    g_DrawHelper.TextOutFmt(dc, left + 2, y, SchemeColor(kTextWord), format, lowerFirst ? lower : upper,
                            lowerFirst ? upper : lower);
}

void FXT_UNIT::PaintExtremes(plat::Dc* dc) {
    // 1.
    if (!dc || barCount <= 0 || !hasData || panes[0].outerRect.Height() < 50) return;
    // 2. The highest and the lowest visible price.
    const IndicatorInstance* kline = panes[0].instanceCount ? panes[0].instances[0] : nullptr;
    if (g_TokenShow[6] && unitStyle != kStyleSmallKLine && RealRangeMax(panes[0].axisMax) && kline && visibleX) {
        char format[16];
        // The format is itself built at run time: two decimals give "%10.2f". The clamp keeps the
        // precision between 0 and 6.
        std::snprintf(format, sizeof format, "%%10.%df", std::clamp(priceDecimals, 0, 6));
        const COLORREF text = SchemeColor(kTextWord);
        const int slots = static_cast<int>(barX.size()) - std::max(firstVisible, 0);
        for (const bool highest : {true, false}) {
            const int offset = highest ? kline->highOffset : kline->lowOffset;
            const double price = highest ? kline->rangeMax : kline->rangeMin;
            // An offset outside the visible bars drops only this mark; the other one is still
            // tried.
            if (offset < 0 || offset >= slots || offset >= visibleCount) continue;
            const int xc = visibleX[offset];
            const int y = ValueToY(0, price, 0);
            // With less than 60 pixels between the bar and the price axis the mark flips to the
            // left. With unitRect from 0 to 800, axisWidth 60 and xc = 700, 40 pixels remain, so o
            // becomes -20.
            const bool narrow = unitRect.right - xc - axisWidth - unitRect.left < 60;
            const int o = narrow ? -20 : 12, width = narrow ? 20 : 0;
            // True for the mark at the upper end of the picture: the highest price normally, the
            // lowest on a flipped chart. For o = 12 its label starts at xc + 15, for o = -20 at xc
            // - 42.
            const bool top = highest != (g_ChartFlipped != 0);
            plat::Point label, s[3];
            if (top) {
                label = {xc - 6 + Div(o * 9, 5), y};
                s[0] = {xc + o, y + 4};
                s[1] = {xc + Div(o, 4), y + 4};
                s[2] = {xc + Div(o, 3), y - 1};
            } else if (highest) {
                label = {xc + o - width, y + 4 - g_TitleLineHeight};
                s[0] = {xc + o, y - 4};
                s[1] = {xc + Div(o, 3), y - 4};
                s[2] = {xc + Div(o, 2), y + 1};
            } else {
                label = {xc + o - width, y + 8 - g_TitleLineHeight};
                s[0] = {xc + o, y};
                s[1] = {xc + Div(o, 3), y - 2};
                s[2] = {xc + Div(o, 3), y + 3};
            }
            g_DrawHelper.TextOutRightFmt(dc, label.x, label.y, text, width, format, price);
            // All three strokes end at the price point itself, forming the shaft and the two barbs
            // of a small arrow.
            for (const plat::Point& from : s) g_DrawHelper.DrawColorLine(dc, from.x, from.y, xc, y, text, PS_SOLID, 1);
        }
    }
    // 3.
    for (InfoMineTip* tip : mineTips)
        if (tip) tip->Draw(dc);
}

// Thunder icons keep a fixed height above the plot, while sign icons follow their bar: a low at y
// = 300 gives 277, a high at y = 200 gives 148. Other kinds, and signs without a valid bar, sit 32
// pixels above the pane's bottom.
int FXT_UNIT::GetMineIconY(std::int16_t kind, int visibleOffset, BOOL below) const {
    if (kind == kInstThunder) return panes[0].innerRect.top - 28;
    if (kind == kInstSign) {
        const BarRecord* bars = MainBars();
        const int b = firstVisible + visibleOffset;
        if (!bars || b < 0 || b >= barCount) return panes[0].outerRect.bottom - 32;
        return below ? ValueToY(0, bars[b].low, 0) - 23 : ValueToY(0, bars[b].high, 0) - 52;
    }
    return panes[0].outerRect.bottom - 32;
}

void FXT_UNIT::PublishChartLink(int y, int bar) {
    KLineChartLink& link = g_KLineLink;
    const BarRecord* bars = MainBars();
    // 1.
    link.barCount = barCount;
    link.maxY = ValueToY(0, panes[0].valueMax, 0);
    link.minY = ValueToY(0, panes[0].valueMin, 0);
    link.period = period;
    // The link receives the pointer, not a copy of the bars, so it must be published again
    // whenever the main bars move to other storage.
    link.bars = bars;
    // 2.
    if (!hasData || !bars || barCount < 1) return;
    // These fields are written only when there is data; after an early return they keep the values
    // of the previous publication.
    link.bar = bar;
    link.y = y;
    // Only the lookup is clamped; link.bar passes on the caller's index unchanged.
    link.closeY = ValueToY(0, bars[std::clamp(bar, 0, barCount - 1)].close, 0);
    link.priceMax = panes[0].valueMax;
    link.priceMin = panes[0].valueMin;
    // With overlays outside percent mode the published prices are taken from the chart's own
    // visible bars instead of the pane range. If no bar is visible, the empty-range markers are
    // published.
    if (hasOverlay && axisMode != kModePercent) {
        double hi = kEmptyRangeMax, lo = kEmptyRangeMin;
        const int end = std::min<int>(firstVisible + visibleCount, barCount);
        for (int i = std::max(firstVisible, 0); i < end; ++i) {
            hi = std::max(hi, static_cast<double>(bars[i].high));
            lo = std::min(lo, static_cast<double>(bars[i].low));
        }
        link.priceMax = hi;
        link.priceMin = lo;
    }
    link.instrument = stockRecord;
}

// ---- The cross-hair --------------------------------------------------------------------------

void FXT_UNIT::DrawCrossHair(plat::Dc* dc) {
    if (!dc) return;
    plat::Point at;
    // The mouse cross takes precedence over the keyboard cursor and also resets the Home and End
    // counters.
    if (crossCursor && crossPoint.x > 0) {
        at = crossPoint;
        homeCount = endCount = 0;
    } else if (keyCursor && (keyPoint.x > 0 || keyPoint.y > 0)) {
        // keyPoint is relative to the unit, whereas crossPoint already shares the coordinates of
        // unitRect, so only the former is shifted.
        at = plat::Point{keyPoint.x + unitRect.left, keyPoint.y + unitRect.top};
    } else {
        return;
    }
    // XOR of this value with a background pixel gives the text colour, and a second pass gives the
    // background back, so drawing twice at the same place removes the lines.
    const COLORREF colour = SchemeColor(kBackgroundWord) ^ SchemeColor(kTextWord);
    const int oldRop = dc->SetROP2(R2_XORPEN);
    for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) {
        const plat::Rect& r = panes[p].outerRect;
        g_DrawHelper.DrawColorLine(dc, at.x, r.top + g_TitleLineHeight + unitRect.top, at.x, r.bottom + unitRect.top,
                                   colour, PS_SOLID, 1);
    }
    g_DrawHelper.DrawColorLine(dc, unitRect.left, at.y, unitRect.right - axisWidth, at.y, colour, PS_SOLID, 1);
    // Without this, later drawing on the same context would still be combined by XOR.
    dc->SetROP2(oldRop);
}

void FXT_UNIT::EraseCrossHair(plat::Dc* dc) {
    // Erasing is a second XOR pass, so it must come before the points and flags are cleared and
    // with the same pane layout as the first pass. A null context draws nothing, but the cursor
    // state is still reset.
    DrawCrossHair(dc);
    crossPoint = plat::Point{};
    keyPoint = plat::Point{};
    keyCursor = crossCursor = 0;
    cursorIndex = -1;
}
