#include "kline/painters/install_painters.h"

#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_entry_points.h"

void InstallKLinePainters() {
    KLineEntryPoints& e = GetKLineEntryPoints();
    e.drawKLines = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int kind, int target, std::uint8_t penBound,
                      std::uint8_t brushBound) { u.DrawKLines(&dc, pane, instance, kind, target, penBound, brushBound); };
    e.drawRangeMarkers = [](FXT_UNIT& u, plat::Dc& dc, BOOL local) { u.DrawRangeMarkers(&dc, local); };
    e.drawOutputCurve = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int width,
                           BOOL dotted) { u.DrawOutputCurve(&dc, pane, instance, line, colour, width, dotted); };
    // The two stick styles take their colours from the scheme.
    e.drawVolumeSticks = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int) {
        u.DrawVolumeSticks(&dc, pane, instance, line);
    };
    e.drawColorSticks = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int) {
        u.DrawColorSticks(&dc, pane, instance, line);
    };
    e.drawSticks = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int width) {
        u.DrawSticks(&dc, pane, instance, line, colour, width);
    };
    e.drawLineSticks = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int width) {
        u.DrawLineSticks(&dc, pane, instance, line, colour, width);
    };
    e.drawCircleDots = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int width) {
        u.DrawCircleDots(&dc, pane, instance, line, colour, width);
    };
    e.drawCrossDots = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int width) {
        u.DrawCrossDots(&dc, pane, instance, line, colour, width);
    };
    e.drawPointDots = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int width) {
        u.DrawPointDots(&dc, pane, instance, line, colour, width);
    };
}
