// The two formulas that draw themselves: SAR as dots above or below the closes,
// and PUCU as a track of output 0 (up and down) against output 1 (across).
#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "formula/formula_calc.h"
#include "kline/painters/painter_frame.h"

using namespace klinepaint;

namespace {

constexpr int kRisingWord = 3, kFallingWord = 6;
constexpr int kRisingPen = 3, kFallingPen = 6;

// The selection names this pane and this indicator, whatever kind and output.
bool IndicatorSelected(const FXT_UNIT& u, int pane, int indicator) {
    return u.selection.selected && u.selection.pane == pane && u.selection.instanceIndex == indicator;
}

// The colour of a track segment by its move (dy < 0 is up on the screen); none
// for a point that did not move.
std::optional<COLORREF> SegmentColour(int dx, int dy) {
    constexpr COLORREF kTable[3][3] = {
        // left      same X     right
        {0xA80000, 0xA8A800, 0x54FCFC},  // up
        {0x0000A8, 0, 0xA8A800},         // same Y
        {0xA8A800, 0xC0C0C0, 0xA80000},  // down
    };
    const int row = dy < 0 ? 0 : dy == 0 ? 1 : 2;
    const int col = dx < 0 ? 0 : dx == 0 ? 1 : 2;
    if (row == 1 && col == 1) return std::nullopt;
    return kTable[row][col];
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void FXT_UNIT::DrawSarDots(plat::Dc* dc, int pane, int indicator) {
    if (!dc) return;
    const float* values = OutputValues(*this, pane, indicator, 0);
    const BarRecord* bars = MainBars();
    if (!values || !bars) return;
    VisibleBars vb(*this);
    const int held = mainKLine ? static_cast<int>(mainKLine->bars.size()) : 0;
    vb.count = std::clamp(std::min(vb.count, std::min<int>(barCount, held) - vb.first), 0, vb.count);
    SelectionMarks marks(*this, IndicatorSelected(*this, pane, indicator));
    for (int i = 0; i < vb.count; ++i) {
        const float v = values[vb.first + i];
        if (!fcalc::IsPresent(v)) continue;
        const int x = vb.x[i], y = ValueToY(pane, v, 0);
        const bool above = static_cast<double>(v) - bars[vb.first + i].close >= kEpsilon;
        const COLORREF colour = SchemeColor(above ? kFallingWord : kRisingWord);
        if (vb.spacing >= 6.0) {
            // The pen stays selected after the dots.
            g_DrawHelper.SelectPen(dc, above ? kFallingPen : kRisingPen);
            g_DrawHelper.DrawCircle(dc, x, y, &colour, 3);
        } else {
            dc->SetPixel(x - 1, y, colour);
            dc->SetPixel(x, y - 1, colour);
            dc->SetPixel(x, y + 1, colour);
            dc->SetPixel(x + 1, y, colour);
        }
        if (i % 6 == 0) marks.At(dc, x, y);
    }
}

void FXT_UNIT::DrawPucuTrack(plat::Dc* dc, int pane, int indicator) {
    if (!dc) return;
    const float* ups = OutputValues(*this, pane, indicator, 0);
    const float* across = OutputValues(*this, pane, indicator, 1);
    if (!ups || !across) return;
    VisibleBars vb(*this);
    vb.count = std::clamp(std::min<int>(vb.count, barCount - vb.first), 0, vb.count);
    // The horizontal range from the present values themselves (not from fixed
    // starting bounds, which would misplace negative or very large values).
    bool any = false;
    double max = 0, min = 0;
    for (int i = 0; i < vb.count; ++i) {
        const float v = across[vb.first + i];
        if (!fcalc::IsPresent(v)) continue;
        if (!any) max = min = v;
        max = std::max<double>(max, v);
        min = std::min<double>(min, v);
        any = true;
    }
    if (!any) return;
    const plat::Rect& plot = panes[pane].innerRect;
    const double range = max - min;
    const double scale = std::fabs(range) < 0.00001 ? 1.0 : plot.Width() / range;
    auto pointOf = [&](int i, plat::Point* p) {
        const float up = ups[vb.first + i], x = across[vb.first + i];
        if (!fcalc::IsPresent(up) || !fcalc::IsPresent(x)) return false;
        if (!fcalc::TruncToInt(plot.right - (x - min) * scale + 0.5, &p->x)) return false;
        p->y = ValueToY(pane, up, 0);
        return true;
    };
    int i = 0;
    plat::Point q{};
    while (i < vb.count && !pointOf(i, &q)) ++i;
    for (++i; i < vb.count; ++i) {
        plat::Point p{};
        if (!pointOf(i, &p)) continue;
        const std::optional<COLORREF> colour = SegmentColour(p.x - q.x, p.y - q.y);
        if (!colour) continue;  // no move: the next segment starts from q
        g_DrawHelper.DrawColorLine(dc, q.x, q.y, p.x, p.y, *colour, PS_SOLID, 1);
        if (i == vb.count - 1) {
            // Ticks at the last point show the way the track came.
            if (p.x != q.x)
                g_DrawHelper.DrawColorLine(dc, p.x - 10 * Sign(p.x - q.x), p.y, p.x, p.y, *colour, PS_SOLID, 1);
            if (p.y != q.y)
                g_DrawHelper.DrawColorLine(dc, p.x, p.y - 10 * Sign(p.y - q.y), p.x, p.y, *colour, PS_SOLID, 1);
        }
        q = p;
    }
}
