#pragma once
// Painters and hit tests of the tools made of straight lines, and the measuring line.
#include "kline/drawing/line_tools.h"

void PaintSegment(const LinePaintJob& j);  // 4106 线段, 4129 箭头
int HitSegment(const LineHitJob& j);
void PaintLine(const LinePaintJob& j);     // 4107 直线, 4139 预警线
int HitLine(const LineHitJob& j);
void PaintRay(const LinePaintJob& j);      // 4130 射线
int HitRay(const LineHitJob& j);
void PaintHorizontal(const LinePaintJob& j);  // 4134 水平线
int HitHorizontal(const LineHitJob& j);
void PaintVertical(const LinePaintJob& j);    // 4135 垂直线
int HitVertical(const LineHitJob& j);
void PaintPriceLine(const LinePaintJob& j);   // 4138 标价线
int HitPriceLine(const LineHitJob& j);
void PaintChannel(const LinePaintJob& j);     // 4124 价格通道线
int HitChannel(const LineHitJob& j);
void PaintParallelLines(const LinePaintJob& j);  // 4125 平行直线
int HitParallelLines(const LineHitJob& j);
void PaintParallelRays(const LinePaintJob& j);   // 4136 平行射线
int HitParallelRays(const LineHitJob& j);
void PaintRectangle(const LinePaintJob& j);      // 4119 矩形
int HitRectangle(const LineHitJob& j);
void PaintSpeedFan(const LinePaintJob& j);       // 4116 阻速线
int HitSpeedFan(const LineHitJob& j);
void PaintGannFan(const LinePaintJob& j);        // 4117 江恩角度线
int HitGannFan(const LineHitJob& j);
// 4137 测量距离: extra.values holds the values at both anchors, points[4] and
// points[6] the anchors' bar indices. Writes the text and the label area into
// the record. The text covers the record's style fields, so once written the
// line has the tool's default style. No hit test.
void PaintMeasure(const LinePaintJob& j);
