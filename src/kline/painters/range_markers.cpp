// The two marked bars of a range as dotted lines through every pane.
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "kline/painters/painter_frame.h"
#include "kline/unit/kline_context.h"

using namespace klinepaint;

void FXT_UNIT::DrawRangeMarkers(plat::Dc* dc, BOOL local) {
    if (!dc) return;
    const VisibleBars vb(*this);
    const int dx = local ? 0 : unitRect.left, dy = local ? 0 : unitRect.top;
    const COLORREF colour = SchemeColor(11);
    for (const int marker : {rangeStart, rangeEnd}) {
        const int i = marker - vb.first;
        // A marker scrolled out of view draws nothing.
        if (marker < 0 || i < 0 || i >= vb.count) continue;
        const int x = vb.x[i] + dx;
        for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) {
            const plat::Rect& r = panes[p].outerRect;
            g_DrawHelper.DrawDottedLine(dc, x, r.top + g_TitleLineHeight + dy, x, r.bottom + dy, colour, 4);
        }
    }
}
