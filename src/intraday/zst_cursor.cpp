// The crosshair, the data box and the keyboard cursor, filled by the cursor
// code; until then no cursor is drawn and the keys move none.
#include "intraday/zst_unit.h"

void ZST_UNIT::ShowCursor(plat::Dc*, int, int, BOOL) {}

void ZST_UNIT::HideCursor(plat::Dc*) {}

void ZST_UNIT::DrawDataBox(plat::Dc*, int, BOOL) {}

void ZST_UNIT::MoveCursorByKey(int, int) {}
