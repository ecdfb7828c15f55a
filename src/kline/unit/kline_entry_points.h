#pragma once
// What the chart's paint and pane painter call of the code above them: the
// painters of the K-line bars, the output line styles, the drawing-function
// outputs, the special charts and the two whole-formula painters, the range
// markers, the drawn lines of the instrument, and the data window. They live
// in folders that build on this one (the painters, the drawn lines, the chart
// dialogs), so the chart reaches them through this one table, which those
// folders fill at start-up. Until an entry is filled it records its call (and
// the data window is the small stand-in of bar_data_wnd.h), so that the chart
// runs and its choices can be checked.
//
// Every painter gets the unit and the target context. A pane's painters get
// the pane's plot bitmap, whose origin is the plot's top-left corner: while
// they run the pane's innerRect is (0, 0, width, height), so ValueToY and the
// bar x centres (visibleX, barX) give plot coordinates.
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace plat {
class Dc;
class Window;
}  // namespace plat
class FXT_UNIT;
struct BarTextRecord;

// A line painter: output `line` of instance `instance` of `pane`, in `colour`
// and `width` (the default colour or the line's own; styles that take their
// colours from the scheme ignore both).
using KLineLinePainter = void (*)(FXT_UNIT& unit, plat::Dc& dc, int pane, int instance, int line, COLORREF colour,
                                  int width);
// A whole-instance painter (special charts, the colour-scale and trend-dot formulas).
using KLineInstancePainter = void (*)(FXT_UNIT& unit, plat::Dc& dc, int pane, int instance);

// Drawing codes of formula outputs (the value after the six parameter rows).
inline constexpr int kDrawFunctionCodes = 11;

struct KLineEntryPoints {
    // The bars of a K-line instance: the main K-line or an overlaid instrument,
    // as `kind` (0 candles, 1 US bars, 2 close line, 3 station line, 4 tower, 5 圈叉图
    // ...); targetPane -1 advances the overlay pen and brush and wraps them at
    // the two bounds, a pane number draws the main bars into that pane.
    void (*drawKLines)(FXT_UNIT& unit, plat::Dc& dc, int pane, int instance, int kind, int targetPane,
                       std::uint8_t penBound, std::uint8_t brushBound);
    // The range marks (rangeStart, rangeEnd) through every pane; local: the
    // unit's own image, else the view (unit coordinates moved to the unit's place).
    void (*drawRangeMarkers)(FXT_UNIT& unit, plat::Dc& dc, BOOL local);

    // Line styles: 0 curve (dotted: style 9), 1 volume sticks, 2 colour sticks,
    // 4 sticks, 5 line and sticks, 6 circles, 7 crosses, 8 dots.
    void (*drawOutputCurve)(FXT_UNIT& unit, plat::Dc& dc, int pane, int instance, int line, COLORREF colour,
                            int width, BOOL dotted);
    KLineLinePainter drawVolumeSticks;
    KLineLinePainter drawColorSticks;
    KLineLinePainter drawSticks;
    KLineLinePainter drawLineSticks;
    KLineLinePainter drawCircleDots;
    KLineLinePainter drawCrossDots;
    KLineLinePainter drawPointDots;

    // Drawing-function outputs by code (entry 0 unused): 1 candles, 2 stick
    // lines, 3 icons, 4 texts at prices, 5 band, 6 numbers at prices, 7 placed
    // texts, 8 placed numbers, 9 bitmaps, 10 pane background, 11 placed box.
    KLineLinePainter drawFunction[kDrawFunctionCodes + 1];

    // Special charts (type 6 instances) and the formulas that draw themselves:
    // flag 0x20 the PUCU track, flag 0x40 the SAR dots.
    KLineInstancePainter drawSpecialChart;
    KLineInstancePainter drawPucuTrack;
    KLineInstancePainter drawSarDots;

    // The drawn lines of the current instrument into the chart image.
    void (*paintUserLines)(FXT_UNIT& unit, plat::Dc& dc);

    // The data window (dialog 452) of a unit: made, not yet shown, as a modeless
    // window without parent that shows `record` (the unit's cursorData) and
    // re-reads it on message 5134. The unit places, shows, destroys and deletes it.
    plat::Window* (*createDataWnd)(plat::Window* ownerView, int unitNo, const BarTextRecord* record);
};

KLineEntryPoints& GetKLineEntryPoints();
// Every entry back to its recorder (and the stand-in data window).
void ResetKLineEntryPoints();

// ---- What the recorders saw -----------------------------------------------------------
// One call of an entry that still records. `name` is the painter's own name
// ("DrawKLines", "DrawOutputCurve", "DrawStickLines" ...); the arguments that
// the entry does not take are -1.
struct KLineEntryCall {
    const char* name = "";
    const FXT_UNIT* unit = nullptr;
    int pane = -1, instance = -1, line = -1;
    COLORREF colour = 0;
    int width = -1;
    int arg1 = -1, arg2 = -1, arg3 = -1;  // DrawKLines: kind, target pane, pen bound; dotted; local
    int arg4 = -1;                        // DrawKLines: brush bound
};
// The calls recorded since the last clear, oldest first. The record keeps the
// first kMaxRecordedCalls calls and counts the rest (a program whose painters
// are not filled in yet never grows it without bound).
inline constexpr std::size_t kMaxRecordedCalls = 4096;
const std::vector<KLineEntryCall>& RecordedKLineCalls();
std::size_t DroppedKLineCalls();
void ClearRecordedKLineCalls();
// The recorded calls of one painter.
std::vector<KLineEntryCall> RecordedKLineCalls(const char* name);
