#pragma once
// Puts the painters of this folder into the K-line chart's table of entry points
// (kline/unit/kline_entry_points.h): the K-lines, the range markers and the
// output line styles. The entries whose painters are not written yet (the
// drawing functions, the special charts, the two whole-formula painters, the
// drawn lines and the data window) keep what they held.
void InstallKLinePainters();
