#pragma once
// Puts the painters of this folder into the K-line chart's table of entry points
// (kline/unit/kline_entry_points.h): the K-lines, the range markers, the
// output line styles, the drawing functions, the special charts, and the SAR
// and PUCU painters. The entries of other folders (the drawn lines and the
// data window) keep what they held.
void InstallKLinePainters();
