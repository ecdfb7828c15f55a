// The chart painter and its frame step. "Intraday chart 4a" fills them: the
// frame step divides the unit into the title row and the panes and writes
// `layout` at each paint; the painter draws the panes, lines and layers. Until
// then the chart shows its background and frame only.
#include "intraday/zst_unit.h"

void ZST_UNIT::Paint(plat::Dc*) {}

void ZST_UNIT::DrawFrame(plat::Dc*) {}
