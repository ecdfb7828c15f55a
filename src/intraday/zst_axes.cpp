// The labels of the time axis and of the two value axes. "Intraday chart 4b"
// fills them; until then no labels are drawn.
#include "intraday/zst_unit.h"

void ZST_UNIT::DrawAxisLabels(plat::Dc*, int, int, int, int, int) {}
