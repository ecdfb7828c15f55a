#pragma once
// Painters and hit tests of the vertical time tools (cycles, Fibonacci and Gann
// time counts) and of the regression channels.
//
// Time tools find their bars in extra.barX (x per bar, from the pane's left) on a
// bar chart; on the intraday chart (period 100) minute i stands at
// trunc(width * i / barCount + 0.5) + left.
#include "kline/drawing/line_tools.h"

// The Gann time offsets: bars d in 0..80 counted from the anchor.
inline constexpr int kGannTimeOffsets[] = {0,  4,  8,  10, 13, 16, 20, 22, 24, 31, 36, 40,
                                           44, 49, 56, 58, 60, 64, 67, 70, 72, 76, 80};

// 4114 周期线: points[4] and points[6] the bar indices of the earlier and later anchor.
void PaintCycleLines(const LinePaintJob& j);
int HitCycleLines(const LineHitJob& j);
// 4115 费波拉契线, 4121 江恩时间序列: points[4] the bar index of anchor 2.
void PaintFibonacciTimeLines(const LinePaintJob& j);
int HitFibonacciTimeLines(const LineHitJob& j);
void PaintGannTimeLines(const LinePaintJob& j);
int HitGannTimeLines(const LineHitJob& j);

// 4111 线形回归带, 4112 延长线形回归带, 4113 线形回归线: points 3..8 (points[4..15])
// are the regression line and the upper and lower channel lines, as the chart
// computed them between the anchors' bars.
void PaintRegressionBand(const LinePaintJob& j);
int HitRegressionBand(const LineHitJob& j);
void PaintExtendedRegressionBand(const LinePaintJob& j);
int HitExtendedRegressionBand(const LineHitJob& j);
void PaintRegressionLine(const LinePaintJob& j);
int HitRegressionLine(const LineHitJob& j);
