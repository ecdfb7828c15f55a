#pragma once
// Painters and hit tests of the curves: the half ellipse and the two circles.
// They are sampled every whole degree and drawn as arcs over the runs of samples
// that lie inside the pane, so a figure that leaves the pane shows no chords.
#include "kline/drawing/line_tools.h"

void PaintHalfEllipse(const LinePaintJob& j);  // 4120 圆弧线
int HitHalfEllipse(const LineHitJob& j);
void PaintCircle(const LinePaintJob& j);       // 4131 圆
int HitCircle(const LineHitJob& j);
void PaintCircumcircle(const LinePaintJob& j); // 4132 外接圆 (while placing, two anchors: the chord)
int HitCircumcircle(const LineHitJob& j);
