// Lines drawn on the intraday chart. "Drawn lines 4" fills them over the
// drawn-line store; until then no line is drawn and line commands do nothing.
#include "intraday/zst_unit.h"

void ZST_UNIT::PaintUserLines(plat::Dc*) {}

void ZST_UNIT::OnLineCommand(int) {}
