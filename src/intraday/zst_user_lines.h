#pragma once
// The intraday chart's drawn lines over the drawn-line store: the operations the
// mouse code reaches through ZstLineTools. InstallZstUserLines puts them in place
// of the default, which refuses every line.
#include "platform/types.h"

class ZST_UNIT;
namespace plat {
class Dc;
}

void InstallZstUserLines();

namespace zstlines {
// Points are local to the unit; row -10 is the line being placed.
void SetLineAnchor(ZST_UNIT& u, int row, int anchor, plat::Point at);
plat::Point AnchorToPixel(ZST_UNIT& u, int row, int anchor, bool unitRelative);
// Fills the unit's pixel points 2..7: the fit over the minutes under xa..xb and
// its upper and lower band lines; false when the span holds fewer than two minutes.
bool ComputeRegressionBand(ZST_UNIT& u, int xa, int xb, int originX, int originY);
void DrawUserLine(ZST_UNIT& u, plat::Dc* dc, int row, bool unitRelative, bool normalPaint, bool ghost);
bool BeginUserLine(ZST_UNIT& u, plat::Point at);
void TrackNewLinePoint(ZST_UNIT& u, int row, plat::Point at);
void DragSelectedLine(ZST_UNIT& u, plat::Point at);
bool HitTestUserLines(ZST_UNIT& u, plat::Point at);
}  // namespace zstlines
