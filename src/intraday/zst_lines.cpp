// Lines drawn on the intraday chart, over the drawn-line store. Empty until the
// line code is present: no line is drawn and line commands do nothing.
#include "intraday/zst_unit.h"

void ZST_UNIT::PaintUserLines(plat::Dc*) {}

void ZST_UNIT::OnLineCommand(int) {}
