/*
 * Connects the chart's shared table of entry points to the painter methods of FXT_UNIT. Each entry
 * is a small lambda that receives the unit and the device context by reference, passes the context
 * on as a pointer and drops the arguments its painter has no use for. The lambdas capture nothing,
 * so all drawing state stays in the unit, and a second call of the installer merely stores the
 * same entries again. It has to run before the chart draws through these entries.
 */
#include "kline/painters/install_painters.h"

#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_entry_points.h"

void InstallKLinePainters() {
    // A reference, so the assignments change the shared table itself; entries not named below are
    // left alone.
    KLineEntryPoints& e = GetKLineEntryPoints();
    // kind arrives as the bar style and target as the drawing pane, where a negative value means
    // the instance's own pane. The two bounds are the highest overlay pen and brush: past them
    // DrawKLines starts again at 26 and 18.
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
    // Drawing functions by code. The candles take the line's width only; the
    // pictures, the band, the background and the box carry their own colours.
    auto& f = e.drawFunction;
    // The index is the function's code and matches the numbered sections of draw_functions.cpp, so
    // the two must change together. Slot 0 is not set here.
    f[1] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int width) {
        u.DrawOutputCandles(&dc, pane, instance, line, width);
    };
    // The one drawing function that takes both colour and width; the width matters only when the
    // formula's own width is negative.
    f[2] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int width) {
        u.DrawStickLines(&dc, pane, instance, line, colour, width);
    };
    f[3] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int) {
        u.DrawOutputIcons(&dc, pane, instance, line);
    };
    // The texts and numbers use the line's colour but not its width, since TextSetup selects one
    // fixed font.
    f[4] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int) {
        u.DrawPriceTexts(&dc, pane, instance, line, colour);
    };
    f[5] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int) {
        u.DrawBand(&dc, pane, instance, line);
    };
    f[6] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int) {
        u.DrawPriceNumbers(&dc, pane, instance, line, colour);
    };
    f[7] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int) {
        u.DrawPlacedTexts(&dc, pane, instance, line, colour);
    };
    f[8] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF colour, int) {
        u.DrawPlacedNumbers(&dc, pane, instance, line, colour);
    };
    f[9] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int) {
        u.DrawPriceBitmaps(&dc, pane, instance, line);
    };
    f[10] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int) {
        u.DrawPaneBackground(&dc, pane, instance, line);
    };
    f[11] = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance, int line, COLORREF, int) {
        u.DrawPlacedBox(&dc, pane, instance, line);
    };
    // From here on the entries take no line number: these painters get the whole instance.
    e.drawSpecialChart = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance) {
        u.DrawSpecialChart(&dc, pane, instance);
    };
    e.drawPucuTrack = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance) { u.DrawPucuTrack(&dc, pane, instance); };
    e.drawSarDots = [](FXT_UNIT& u, plat::Dc& dc, int pane, int instance) { u.DrawSarDots(&dc, pane, instance); };
}
