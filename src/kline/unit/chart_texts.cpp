// The texts around the K-line chart: pane titles and the small style's header,
// the value-axis strip with its ticks, the time axis with its grid positions,
// and the cursor bar's texts with the data window they feed. The paint sequence
// calls these at their places; until they are built they draw and fill nothing
// (no ticks, no grid positions, empty texts).
#include "kline/unit/fxt_unit.h"

void FXT_UNIT::PaintTitles(plat::Dc*, int, int, BOOL) {}

void FXT_UNIT::PaintCompactHeader(plat::Dc*) {}

void FXT_UNIT::PaintAxisStrip(plat::Dc*, BOOL, int, int) {}

void FXT_UNIT::PaintTimeAxis(plat::Dc*, BOOL, int, int) {}

void FXT_UNIT::BuildTimeGrid() {}

void FXT_UNIT::CalcAllTicks() {}

void FXT_UNIT::FillCursorData(int, BarTextRecord*) {}

void FXT_UNIT::UpdateDataWindow() {}
