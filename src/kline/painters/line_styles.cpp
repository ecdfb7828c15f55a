// The output line styles of the K-line unit: curves (solid and dotted), volume
// sticks, colour sticks, sticks, a curve with sticks, circles, crosses and dots.
// Each reads series 0 of its line; a missing value draws nothing and breaks a curve.
#include <algorithm>
#include <cmath>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/ui_options.h"
#include "kline/painters/painter_frame.h"
#include "libs/calc/calc_records.h"
#include "platform/text.h"

using namespace klinepaint;

namespace {

// The present values of one output line at the visible bars.
struct LineWalk {
    LineWalk(FXT_UNIT& u, int pane, int indicator, int output)
        : unit(u), pane(pane), indicator(indicator), values(OutputValues(u, pane, indicator, output)), vb(u) {
        if (values) vb.count = std::clamp(std::min(vb.count, u.barCount - vb.first), 0, vb.count);
        else vb.count = 0;
    }
    bool Present(int i) const { return !calc::IsMissingFloat(values[vb.first + i]); }
    float Value(int i) const { return values[vb.first + i]; }
    int Y(double v) const { return unit.ValueToY(pane, v, indicator); }
    int ZeroY() const { return Y(0.0); }

    FXT_UNIT& unit;
    int pane, indicator;
    const float* values;
    VisibleBars vb;
};

// The curve through the present values: one polyline per unbroken piece of at
// least two points, collected in the unit's point buffer.
void PaintCurve(plat::Dc* dc, const LineWalk& w, SelectionMarks& marks) {
    std::vector<plat::Point>& pts = w.unit.pointBuffer;
    if (pts.size() < static_cast<std::size_t>(w.vb.count) + 1) pts.resize(static_cast<std::size_t>(w.vb.count) + 1);
    int n = 0;
    auto flush = [&] {
        if (n >= 2) dc->Polyline(pts.data(), n);
        n = 0;
    };
    for (int i = 0; i < w.vb.count; ++i) {
        if (!w.Present(i)) {
            flush();
            continue;
        }
        const plat::Point p{w.vb.x[i], w.Y(w.Value(i))};
        pts[static_cast<std::size_t>(n++)] = p;
        marks.At(dc, p.x, p.y);
    }
    flush();
}

bool IsVolName(const IndicatorInstance* inst) { return inst && plat::EqualsNoCase(SlotName(*inst), "VOL"); }

// A slot after the pane's first is named "VOL".
bool LaterVolSlot(const FXT_UNIT& u, int pane) {
    const ChartPane& p = u.panes[pane];
    for (int k = 1; k < p.instanceCount && k < kMaxPaneInstances; ++k)
        if (IsVolName(p.instances[k])) return true;
    return false;
}

// Calls draw(x, y, y0) at every present value (y0 the zero line) with `pen` and
// `brush` (when given) selected, and marks the points of a selected line.
template <class Draw>
void EachPoint(FXT_UNIT& u, plat::Dc* dc, int pane, int indicator, int output, plat::Pen* pen, plat::Brush* brush,
               Draw draw) {
    if (!dc) return;
    const LineWalk w(u, pane, indicator, output);
    if (!w.values) return;
    const int y0 = w.ZeroY();
    KeepDcObjects keep(dc);
    dc->SelectObject(pen);
    if (brush) dc->SelectObject(brush);
    SelectionMarks marks(u, OutputSelected(u, pane, indicator, output));
    for (int i = 0; i < w.vb.count; ++i) {
        if (!w.Present(i)) continue;
        const int x = w.vb.x[i], y = w.Y(w.Value(i));
        draw(x, y, y0);
        marks.At(dc, x, y);
    }
}

}  // namespace

void FXT_UNIT::DrawOutputCurve(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width,
                               BOOL dotted) {
    if (!dc || width < 1) return;
    const LineWalk w(*this, pane, indicator, output);
    if (!w.values) return;
    plat::Pen pen(dotted ? PS_DOT : PS_SOLID, width, colour);
    KeepDcObjects keep(dc);
    dc->SelectObject(&pen);
    SelectionMarks marks(*this, OutputSelected(*this, pane, indicator, output));
    PaintCurve(dc, w, marks);
}

void FXT_UNIT::DrawVolumeSticks(plat::Dc* dc, int pane, int indicator, int output) {
    if (!dc) return;
    const LineWalk w(*this, pane, indicator, output);
    if (!w.values) return;
    const int h = w.vb.half, y0 = w.ZeroY();
    const BarRecord* bars = MainBars();
    const int barsHeld = mainKLine ? static_cast<int>(mainKLine->bars.size()) : 0;
    // A second volume slot in the pane: plain outlines, one colour per slot.
    const bool outlines = LaterVolSlot(*this, pane);
    const COLORREF outlineColour = SchemeColor(12 + indicator % 5);
    const int frameWidth = g_BoldFXTLine ? 2 : 1;
    SelectionMarks marks(*this, OutputSelected(*this, pane, indicator, output));
    for (int i = 0; i < w.vb.count; ++i) {
        if (!w.Present(i)) continue;
        const float v = w.Value(i);
        const int x = w.vb.x[i];
        int y = w.Y(v);
        // A volume that rounds onto the zero line still shows a stick.
        if (y >= y0 && v > 0.1) y = y0 + 1;
        if (outlines) {
            g_DrawHelper.DrawColorBox(dc, x - h, y0, x + h, y, outlineColour, PS_SOLID, 1);
        } else {
            const int b = w.vb.first + i;
            bool rising = true;
            if (bars && b < barsHeld) {
                const BarRecord& bar = bars[b];
                if (bar.open + kEpsilon < bar.close)
                    rising = true;
                else if (bar.close + kEpsilon < bar.open)
                    rising = false;
                else
                    rising = !(b > 0 && bar.close + kEpsilon < bars[b - 1].close);
            }
            g_DrawHelper.FillBar(dc, x - h, y0, x + h, y, rising ? 6 : 1);
            g_DrawHelper.DrawColorBox(dc, x - h, y0, x + h, y, SchemeColor(rising ? 3 : 4), PS_SOLID, frameWidth);
        }
        marks.At(dc, x, y);
    }
}

void FXT_UNIT::DrawColorSticks(plat::Dc* dc, int pane, int indicator, int output) {
    if (!dc) return;
    const LineWalk w(*this, pane, indicator, output);
    if (!w.values) return;
    const int y0 = w.ZeroY();
    KeepDcObjects keep(dc);
    // The marks of both passes keep one distance: the second pass marks only
    // bars more than 40 pixels right of the first pass's last mark.
    SelectionMarks marks(*this, OutputSelected(*this, pane, indicator, output));
    for (const bool positive : {true, false}) {
        g_DrawHelper.SelectPen(dc, positive ? 3 : 4);
        for (int i = 0; i < w.vb.count; ++i) {
            if (!w.Present(i)) continue;
            const float v = w.Value(i);
            // In single precision, as the values are: 0.0001 itself is a rising stick.
            if ((v >= static_cast<float>(kEpsilon)) != positive) continue;
            const int x = w.vb.x[i], y = w.Y(v);
            g_DrawHelper.DrawLine(dc, x, y0, x, y);
            marks.At(dc, x, y);
        }
    }
}

void FXT_UNIT::DrawSticks(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width) {
    plat::Pen pen(PS_SOLID, width, colour);  // width 0: one pixel
    EachPoint(*this, dc, pane, indicator, output, &pen, nullptr,
              [&](int x, int y, int y0) { g_DrawHelper.DrawLine(dc, x, y0, x, y); });
}

void FXT_UNIT::DrawLineSticks(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width) {
    if (!dc) return;
    const LineWalk w(*this, pane, indicator, output);
    if (!w.values) return;
    const int y0 = w.ZeroY();
    plat::Pen pen(PS_SOLID, width, colour);
    KeepDcObjects keep(dc);
    dc->SelectObject(&pen);
    SelectionMarks marks(*this, OutputSelected(*this, pane, indicator, output));
    PaintCurve(dc, w, marks);
    for (int i = 0; i < w.vb.count; ++i) {
        if (!w.Present(i)) continue;
        const int x = w.vb.x[i];
        g_DrawHelper.DrawLine(dc, x, y0, x, w.Y(w.Value(i)));
    }
}

void FXT_UNIT::DrawCircleDots(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width) {
    plat::Pen pen(PS_SOLID, width, colour);
    const bool small = bodyWidth + gapWidth < 6.0;
    EachPoint(*this, dc, pane, indicator, output, &pen, nullptr, [&](int x, int y, int) {
        if (small) {
            // Too close for a circle: four pixels round the centre.
            dc->SetPixel(x - 1, y, colour);
            dc->SetPixel(x, y - 1, colour);
            dc->SetPixel(x, y + 1, colour);
            dc->SetPixel(x + 1, y, colour);
        } else {
            g_DrawHelper.DrawCircle(dc, x, y, &colour, 3);
        }
    });
}

void FXT_UNIT::DrawCrossDots(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width) {
    plat::Pen pen(PS_SOLID, width, colour);
    const double spacing = bodyWidth + gapWidth;
    const int d = spacing < 5.0 ? 1 : 2;
    EachPoint(*this, dc, pane, indicator, output, &pen, nullptr, [&](int x, int y, int) {
        if (spacing < 10.0) {
            g_DrawHelper.DrawLine(dc, x - d, y - d, x + d, y + d);
            g_DrawHelper.DrawLine(dc, x + d, y - d, x - d, y + d);
        } else {
            g_DrawHelper.DrawXMark(dc, x, y, 3);
        }
    });
}

void FXT_UNIT::DrawPointDots(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width) {
    plat::Pen pen(PS_SOLID, 1, colour);
    plat::Brush brush(colour);
    const double r = width * 0.5;
    EachPoint(*this, dc, pane, indicator, output, &pen, &brush, [&](int x, int y, int) {
        if (width <= 3)
            dc->SetPixel(x, y, colour);
        else
            dc->Ellipse(static_cast<int>(x - r), static_cast<int>(y - r), static_cast<int>(x + r), static_cast<int>(y + r));
    });
}
