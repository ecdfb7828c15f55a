#pragma once
// The K-line chart's drawn lines over the drawn-line store: anchors bound to bar
// dates and pane values, the rubber band, painting, hit tests, dragging, the
// regression of the regression tools and the line commands.
// They are the chart's user-line entries from the start (KLineUserLineEntries);
// InstallKLineUserLines puts them back and has the painter draw the lines.
#include "kline/unit/kline_interaction.h"
#include "platform/types.h"

class FXT_UNIT;
struct ChartSelection;
namespace plat {
class Dc;
}

KLineInteractionEntries KLineUserLineEntries();
void InstallKLineUserLines();

namespace klines {
// Points are in view coordinates unless said otherwise; row -10 is lineDraft.
inline constexpr int kDraftRow = -10;
BOOL BeginUserLine(FXT_UNIT& u, plat::Point at);
void SetLineAnchor(FXT_UNIT& u, int x, int y, int row, int anchor);
plat::Point AnchorToPixel(FXT_UNIT& u, int row, int anchor, BOOL unitRelative);
void DrawUserLine(FXT_UNIT& u, plat::Dc* dc, int row, BOOL unitRelative, BOOL normalPaint);
void PaintUserLines(FXT_UNIT& u, plat::Dc* dc);
int HitTestUserLines(FXT_UNIT& u, int pane, int x, int y);
void DragSelectedLine(FXT_UNIT& u, plat::Dc* dc, int x, int y);
void TrackNewLinePoint(FXT_UNIT& u, plat::Dc* dc, int x, int y, int row);
// xa, xb local to the unit; fills track points 2..7 (with the origin given).
BOOL ComputeRegressionBand(FXT_UNIT& u, int xa, int xb, int originX, int originY);
void OnLineCommand(FXT_UNIT& u, int id);
}  // namespace klines
