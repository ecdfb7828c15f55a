// The K-line painter: the bars of the chart's own instrument or of an overlaid
// one as candles, US bars, a close line, a close station line or a tower;
// point-and-figure columns for 圈叉图; the main pane recoloured by a shown
// 五彩K线; the selection marks of the K-lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/ui_options.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "kline/painters/painter_frame.h"
#include "kline/unit/kline_context.h"
#include "libs/calc/calc_records.h"

using namespace klinepaint;

namespace {

constexpr int kFirstOverlayPen = 26, kFirstOverlayBrush = 18;
constexpr int kPaletteFirstPen = 21, kPaletteFirstBrush = 13;
constexpr int kNeutralPen = 37, kNeutralBrush = 29;  // palette colour 16
constexpr int kStyleCandles = 0, kStyleUsBars = 1, kStyleCloseLine = 2, kStyleStationLine = 3, kStyleTower = 4;
constexpr int kPointAndFigure = 2;  // 圈叉图

// The y of a bar's four prices.
struct BarY {
    int open, high, low, close;
};

// One call of DrawKLines: where it draws and with which objects.
struct KLineCall {
    FXT_UNIT& unit;
    plat::Dc* dc;
    int drawPane;
    int indicator;
    bool overlay;
    int pen;    // the overlay pen P (palette pens 26 and up)
    int brush;  // the overlay brush B
    const BarRecord* bars;
    VisibleBars vb;
    int count;  // visible bars that the slot has bars for

    const BarRecord& Bar(int i) const { return bars[vb.first + i]; }
    bool Filler(int i) const { return IsEmptyBar(Bar(i)); }
    int Y(double v) const { return unit.ValueToY(drawPane, v, indicator); }
    BarY Ys(int i) const {
        const BarRecord& b = Bar(i);
        return {Y(b.open), Y(b.high), Y(b.low), Y(b.close)};
    }
    int PenOr(int index) const { return overlay ? pen : index; }
    int BrushOr(int index) const { return overlay ? brush : index; }
    void Pen(int index) const { g_DrawHelper.SelectPen(dc, index); }
};

// ---- Candles ---------------------------------------------------------------------------

void RisingCandle(const KLineCall& c, int x, const BarY& y, bool hollow, int fillBrush) {
    const int h = c.vb.half;
    if (hollow) {
        g_DrawHelper.FillBar(c.dc, x - h, y.close, x + h, y.open, 6);
        g_DrawHelper.DrawBox(c.dc, x - h, y.close, x + h, y.open);
        LineBothWays(c.dc, x - h, y.close, x + h, y.close);
        LineBothWays(c.dc, x, y.close, x, y.high);
        LineBothWays(c.dc, x, y.open, x, y.low);
    } else {
        g_DrawHelper.FillBar(c.dc, x - h, y.close, x + h, y.open, fillBrush);
        LineBothWays(c.dc, x - h, y.close, x + h, y.close);
        LineBothWays(c.dc, x, y.low, x, y.high);
    }
}

void FallingCandle(const KLineCall& c, int x, const BarY& y, int fillBrush) {
    const int h = c.vb.half;
    g_DrawHelper.FillBar(c.dc, x - h, y.close, x + h, y.open, fillBrush);
    LineBothWays(c.dc, x - h, y.close, x + h, y.close);
    LineBothWays(c.dc, x, y.low, x, y.high);
}

// A level bar: the close line, or one level-coloured pixel for bodies under two
// pixels when `pixelWhenThin`; then the shadow.
void LevelCandle(const KLineCall& c, int x, const BarY& y, bool pixelWhenThin) {
    const int h = c.vb.half;
    if (pixelWhenThin && h < 1)
        c.dc->SetPixel(x, y.close, SchemeColor(5));
    else
        LineBothWays(c.dc, x - h, y.close, x + h, y.close);
    LineBothWays(c.dc, x, y.low, x, y.high);
}

void UsBar(const KLineCall& c, int x, const BarY& y) {
    const int h = c.vb.half;
    g_DrawHelper.DrawLine(c.dc, x, y.low, x, y.high);
    g_DrawHelper.DrawLine(c.dc, x - h, y.open, x, y.open);
    g_DrawHelper.DrawLine(c.dc, x, y.close, x + h, y.close);
}

void LevelUsBar(const KLineCall& c, int x, const BarY& y) {
    const int h = c.vb.half;
    g_DrawHelper.DrawLine(c.dc, x, y.low, x, y.high);
    if (h < 1) {
        c.dc->SetPixel(x, y.close, SchemeColor(5));
        return;
    }
    g_DrawHelper.DrawLine(c.dc, x - h, y.open, x, y.open);
    g_DrawHelper.DrawLine(c.dc, x, y.close, x + h, y.close);
}

// Candles or US bars in three passes, one pen each: rising, falling, then the
// rest. A price within 0.0001 of another counts as the same.
void OrdinaryBars(KLineCall& c, int style) {
    std::vector<std::array<std::uint8_t, 8>>& flags = c.unit.barAux;
    if (static_cast<int>(flags.size()) < c.count) flags.resize(static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) flags[static_cast<std::size_t>(i)][0] = 0;
    const bool hollow = !g_RealUPK;
    // The rising pass uses the first pen, selected by the caller.
    for (int i = 0; i < c.count; ++i) {
        if (c.Filler(i)) continue;
        const BarRecord& b = c.Bar(i);
        if (!(b.open + kEpsilon < b.close)) continue;
        flags[static_cast<std::size_t>(i)][0] = 1;
        if (style == kStyleCandles)
            RisingCandle(c, c.vb.x[i], c.Ys(i), hollow, c.BrushOr(2));
        else
            UsBar(c, c.vb.x[i], c.Ys(i));
    }
    c.Pen(c.PenOr(4));
    for (int i = 0; i < c.count; ++i) {
        if (c.Filler(i)) continue;
        const BarRecord& b = c.Bar(i);
        if (!(b.close + kEpsilon < b.open)) continue;
        flags[static_cast<std::size_t>(i)][0] = 1;
        if (style == kStyleCandles)
            FallingCandle(c, c.vb.x[i], c.Ys(i), c.BrushOr(1));
        else
            UsBar(c, c.vb.x[i], c.Ys(i));
    }
    c.Pen(c.PenOr(7));
    for (int i = 0; i < c.count; ++i) {
        if (c.Filler(i) || flags[static_cast<std::size_t>(i)][0]) continue;
        if (style == kStyleCandles)
            LevelCandle(c, c.vb.x[i], c.Ys(i), true);
        else
            LevelUsBar(c, c.vb.x[i], c.Ys(i));
    }
}

// ---- Colour K-lines --------------------------------------------------------------------

// One bar in colour-K mode, in the selected pen and with `fillBrush` for filled
// bodies. Directions are exact here: the colour belongs to the formula.
void ColorKBar(const KLineCall& c, int style, int i, int fillBrush) {
    const BarRecord& b = c.Bar(i);
    const int x = c.vb.x[i], h = c.vb.half;
    const BarY y = c.Ys(i);
    if (style == kStyleCandles) {
        if (b.close > b.open)
            RisingCandle(c, x, y, !g_RealUPK, fillBrush);
        else if (b.close < b.open)
            FallingCandle(c, x, y, fillBrush);
        else
            LevelCandle(c, x, y, false);
        return;
    }
    if (b.close != b.open) {
        g_DrawHelper.DrawLine(c.dc, x - h, y.low, x - h, y.high);
        g_DrawHelper.DrawLine(c.dc, x - h, y.close, x + h, y.close);
    } else {
        LineBothWays(c.dc, x - h, y.low, x - h, y.high);
        LineBothWays(c.dc, x - h, y.close, x + h, y.close);
    }
}

// The first 五彩K线 instance of the main pane.
const IndicatorInstance* ColorKSlot(const FXT_UNIT& unit) {
    const ChartPane& p = unit.panes[0];
    for (int k = 0; k < p.instanceCount && k < kMaxPaneInstances; ++k)
        if (p.instances[k] && p.instances[k]->type == kInstColorK) return p.instances[k];
    return nullptr;
}

void ColorKBars(KLineCall& c, int style) {
    c.Pen(c.PenOr(kNeutralPen));
    for (int i = 0; i < c.count; ++i)
        if (!c.Filler(i)) ColorKBar(c, style, i, c.BrushOr(kNeutralBrush));
    const IndicatorInstance* slot = ColorKSlot(c.unit);
    if (!slot || !g_pFormulaCalc) return;
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(calc::kTypeColorK, static_cast<int>(slot->indexNo));
    if (!info) return;
    const int lines = std::min({static_cast<int>(info->lineCount), static_cast<int>(slot->lineCount), kInstanceLines});
    const int barCount = c.unit.barCount;
    for (int o = 0; o < lines; ++o) {
        const float* line = slot->lines[o];
        const std::uint32_t k = info->lines[o].style;  // a palette colour number
        if (!line || k >= static_cast<std::uint32_t>(DrawHelper::kPaletteSize)) continue;
        c.Pen(c.PenOr(kPaletteFirstPen + static_cast<int>(k)));
        const int fillBrush = c.BrushOr(kPaletteFirstBrush + static_cast<int>(k));
        for (int i = 0; i < c.count && c.vb.first + i < barCount; ++i) {
            const float v = line[c.vb.first + i];
            if (c.Filler(i) || calc::IsMissingFloat(v) || !(std::fabs(v) > kEpsilon)) continue;
            ColorKBar(c, style, i, fillBrush);
        }
    }
}

// ---- Close lines -----------------------------------------------------------------------

void CloseLine(KLineCall& c, bool stations) {
    const COLORREF colour = c.overlay ? DrawHelper::PaletteColor(c.pen - kPaletteFirstPen) : SchemeColor(3);
    const int width = g_BoldFXTLine ? 2 : 1;
    // The line runs one pixel left of the bar centres and bridges filler bars.
    int i = 0;
    while (i < c.count && c.Filler(i)) ++i;
    if (i == c.count) return;
    plat::Point prev{c.vb.x[i] - 1, c.Y(c.Bar(i).close)};
    for (++i; i < c.count; ++i) {
        if (c.Filler(i)) continue;
        const plat::Point next{c.vb.x[i] - 1, c.Y(c.Bar(i).close)};
        g_DrawHelper.DrawColorLine(c.dc, prev.x, prev.y, next.x, next.y, colour, PS_SOLID, width);
        prev = next;
    }
    if (!stations) return;
    for (i = 0; i < c.count; ++i) {
        const float close = c.Bar(i).close;
        if (c.Filler(i) || calc::IsMissingFloat(close) || !(std::fabs(close) > kEpsilon)) continue;
        const int x = c.vb.x[i], y = c.Y(close);
        if (c.vb.spacing >= 6.0) {
            g_DrawHelper.DrawCircle(c.dc, x, y, &colour, 3);
        } else {
            c.dc->SetPixel(x - 1, y, colour);
            c.dc->SetPixel(x, y - 1, colour);
            c.dc->SetPixel(x, y + 1, colour);
            c.dc->SetPixel(x + 1, y, colour);
        }
    }
}

// ---- Point and figure ------------------------------------------------------------------

// Columns of circles (falling bars) or crosses, one cell per step s, the tops
// snapped to a grid from the plot top and the bottoms to one from the plot bottom
// (the plot the columns are drawn into, whose coordinates the mapping gives).
void PointAndFigure(KLineCall& c) {
    int s = (c.vb.x[c.count - 1] - c.vb.x[0]) / (c.count - 1);
    if (s < 2) s = 2;
    const plat::Rect& plot = c.unit.panes[c.drawPane].innerRect;
    for (int i = c.count - 1; i >= 0; --i) {
        if (c.Filler(i)) continue;
        const int bar = c.vb.first + i;
        const BarRecord& b = c.bars[bar];
        const int yH = c.unit.ValueToY(c.drawPane, b.high, 0);
        const int yL = c.unit.ValueToY(c.drawPane, b.low, 0);
        const int top = plot.top + ((yH - plot.top) / s) * s;
        const int bottom = plot.bottom - ((plot.bottom - yL) / s) * s;
        const bool falling = bar > 0 && b.close + kEpsilon < c.bars[bar - 1].close;
        const int x = c.vb.x[i];
        if (falling) {
            plat::Brush* old = g_DrawHelper.SelectBrush(c.dc, 6);
            c.Pen(4);
            for (int y = top; y <= bottom; y += s) g_DrawHelper.DrawCircle(c.dc, x, y, nullptr, s / 2);
            g_DrawHelper.RestoreBrush(c.dc, old);
        } else {
            c.Pen(3);
            for (int y = top; y <= bottom; y += s) g_DrawHelper.DrawXMark(c.dc, x, y, s / 2);
        }
    }
}

// ---- Selection -------------------------------------------------------------------------

void KLineSelectionMarks(KLineCall& c, int pane) {
    const ChartSelection& s = c.unit.selection;
    if (!s.selected || s.pane != pane || c.drawPane != pane) return;
    if (!((s.kind == kInstKLine && s.instanceIndex == c.indicator) || s.kind == kInstColorK)) return;
    SelectionMarks marks(c.unit, true, c.overlay ? 7 : 3);
    for (int i = 0; i < c.count; i += 6) {
        if (c.Filler(i)) continue;
        marks.At(c.dc, c.vb.x[i], c.unit.ValueToY(pane, c.Bar(i).close, c.indicator));
    }
    c.unit.selectionDrawn = 1;
}

}  // namespace

void FXT_UNIT::DrawKLines(plat::Dc* dc, int pane, int indicator, int style, int drawPane, std::uint8_t penLimit,
                          std::uint8_t brushLimit) {
    if (!dc) return;
    const bool ownPane = drawPane < 0;
    if (ownPane) drawPane = pane;
    IndicatorInstance* inst = Slot(*this, pane, indicator);
    if (!inst || drawPane >= kMaxChartPanes) return;
    const bool overlay = SlotName(*inst) == "OVERLAPK";
    // The period charts redraw the chart's own bars; overlays have no place there.
    if (overlay && irregularPeriod > 0) return;
    int barsHeld = 0;
    const BarRecord* bars = SlotBars(*inst, &barsHeld);
    KLineCall c{*this, dc, drawPane, indicator, overlay, overlayPen, overlayBrush, bars, VisibleBars(*this), 0};
    c.count = bars ? std::clamp(std::min(c.vb.count, barsHeld - c.vb.first), 0, c.vb.count) : 0;
    {
        KeepDcObjects keep(dc);
        c.Pen(c.PenOr(3));
        const bool colorK = colorKLineActive && pane == 0;
        if (!colorK && irregularPeriod == kPointAndFigure && pane == 0 && indicator == 0 && c.count > 1) {
            PointAndFigure(c);
        } else {
            switch (style) {
                case kStyleCandles:
                case kStyleUsBars:
                    if (colorK)
                        ColorKBars(c, style);
                    else
                        OrdinaryBars(c, style);
                    break;
                case kStyleCloseLine:
                case kStyleStationLine: CloseLine(c, style == kStyleStationLine); break;
                case kStyleTower:
                    // An overlay's tower stands on the overlay's own scale, as its other styles do.
                    PaintTower(*this, dc, drawPane, indicator, bars, barsHeld);
                    break;
                default: break;
            }
        }
        KLineSelectionMarks(c, pane);
    }
    // One step per K-line slot drawn in its own pane: each overlay gets the next palette pen and brush.
    if (ownPane) {
        ++overlayPen;
        ++overlayBrush;
    }
    if (overlayPen > penLimit) overlayPen = kFirstOverlayPen;
    if (overlayBrush > brushLimit) overlayBrush = kFirstOverlayBrush;
}
