/*
 * Gathers what the output painters share and turns an unusable pane, indicator or output index
 * into an empty result instead of a bad read. Painters build a VisibleBars first, fetch an output
 * line through OutputValues, which goes through Slot, and then index it with first + i.
 * SelectionMarks carries its last x from call to call, so points should reach it from left to
 * right. PaintTower uses the same window but maps prices with the unit's own ValueToY.
 */
#include "kline/painters/painter_frame.h"

#include <algorithm>
#include <cstring>

#include "controls/draw_helper.h"
#include "kline/unit/kline_context.h"

namespace klinepaint {

VisibleBars::VisibleBars(const FXT_UNIT& unit) {
    first = unit.firstVisible;
    half = static_cast<int>(unit.bodyWidth * 0.5);
    spacing = unit.bodyWidth + unit.gapWidth;
    // Leaving here keeps count at 0 and x null, so a loop over the visible bars does not run.
    if (!unit.visibleX || first < 0) return;
    x = unit.visibleX;
    const int loaded = std::min<int>(unit.barCount, static_cast<int>(unit.barX.size()));
    // With 100 loaded bars, first 90 and a visibleCount of 20, count becomes 10. A first beyond
    // the loaded bars gives a negative difference, which the clamp turns into 0.
    count = std::clamp(std::min(unit.visibleCount, loaded - first), 0, loaded);
}

IndicatorInstance* Slot(const FXT_UNIT& unit, int pane, int indicator) {
    if (pane < 0 || pane >= kMaxChartPanes) return nullptr;
    const ChartPane& p = unit.panes[pane];
    if (indicator < 0 || indicator >= p.instanceCount || indicator >= kMaxPaneInstances) return nullptr;
    return p.instances[indicator];
}

std::string_view SlotName(const IndicatorInstance& inst) {
    // strnlen stops at the array's size, so a name that fills the array without a terminator is
    // still read within bounds.
    return std::string_view(inst.name, strnlen(inst.name, sizeof inst.name));
}

const float* OutputValues(const FXT_UNIT& unit, int pane, int indicator, int output) {
    const IndicatorInstance* inst = Slot(unit, pane, indicator);
    // An instance that holds bars is refused here; its data is reached through SlotBars.
    if (!inst || inst->HasBars() || output < 0 || output >= inst->lineCount || output >= kInstanceLines) return nullptr;
    return inst->lines[output];
}

const BarRecord* SlotBars(const IndicatorInstance& inst, int* count) {
    *count = static_cast<int>(inst.bars.size());
    return inst.bars.empty() ? nullptr : inst.bars.data();
}

bool OutputSelected(const FXT_UNIT& unit, int pane, int indicator, int output) {
    const ChartSelection& s = unit.selection;
    return s.selected && s.pane == pane && s.kind == kInstIndicator && s.instanceIndex == indicator &&
           s.outputLine == output;
}

void SelectionMarks::At(plat::Dc* dc, int x, int y) {
    if (!on_ || x <= last_ + 40) return;
    g_DrawHelper.FillBar(dc, x - 2, y - 2, x + 2, y + 2, brush_);
    last_ = x;
    unit_.selectionDrawn = 1;
}

void LineBothWays(plat::Dc* dc, int x1, int y1, int x2, int y2) {
    g_DrawHelper.DrawLine(dc, x1, y1, x2, y2);
    g_DrawHelper.DrawLine(dc, x2, y2, x1, y1);
}

void PaintTower(const FXT_UNIT& unit, plat::Dc* dc, int pane, int mapIndicator, const BarRecord* bars, int barCount) {
    constexpr int kRed = 8, kGreen = 9;
    const VisibleBars vb(unit);
    if (!bars) return;
    const int n = std::min(vb.count, barCount - vb.first);
    auto y = [&](double v) { return unit.ValueToY(pane, v, mapIndicator); };
    // The start at 2 keeps b - 2 inside the visible window, so the two earlier closes can be read
    // without another check.
    for (int i = 2; i < n; ++i) {
        const int b = vb.first + i;
        if (IsEmptyBar(bars[b]) || IsEmptyBar(bars[b - 1]) || IsEmptyBar(bars[b - 2])) continue;
        const double c0 = bars[b].close, c1 = bars[b - 1].close, c2 = bars[b - 2].close;
        const bool up = c0 >= c1, previousUp = c1 >= c2;
        const int y1 = y(std::max(c0, c1)), y2 = y(std::min(c0, c1));
        const int y3 = y(std::max(c1, c2)), y4 = y(std::min(c1, c2));
        const int left = vb.x[i] - vb.half, right = vb.x[i] + vb.half;
        auto fill = [&](int ya, int yb, int brush) { g_DrawHelper.FillBar(dc, left, ya, right, yb, brush); };
        if (!up && !previousUp) {
            fill(y4, y2, kGreen);
        } else if (up && previousUp) {
            fill(y3, y1, kRed);
        } else if (up) {
            // Closes 10, 8, 11 give green from 8 to 10 and red from 10 to 11; closes 10, 8, 9 stay
            // within the previous body and give green only.
            if (y1 < y3) {
                fill(y4, y3, kGreen);
                fill(y3, y1, kRed);
            } else {
                fill(y4, y1, kGreen);
            }
        } else if (y2 > y4) {
            // Closes 8, 10, 7 give red from 10 down to 8 and green from 8 down to 7.
            fill(y4, y2, kGreen);
            fill(y3, y4, kRed);
        } else {
            fill(y3, y2, kRed);
        }
    }
}

}  // namespace klinepaint
