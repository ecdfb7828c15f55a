#pragma once
// Painters and hit tests of the horizontal ratio levels: golden section,
// percentages and bands between two values, and the golden price and golden
// target levels. Labels read "<ratio> <value>" in the label font.
#include "kline/drawing/line_tools.h"

struct RatioLevel {
    double ratio;
    const char* label;  // null for the tools that format the ratio themselves
    int penStyle;
};
// The levels of 4108, 4109, 4110, 4127 and 4128, and their number (0 for others).
const RatioLevel* RatioLevelsOf(int toolId, int* n);

// 4108 黄金分割, 4109 百分比线, 4110 波段线: extra.values holds the values at both
// anchors; the handles stand at the pane's horizontal middle.
void PaintRatioLevels(const LinePaintJob& j);
int HitRatioLevels(const LineHitJob& j);
// 4127 黄金价位线: points 3 and 4 are anchor 2 and the point of value 0 below
// it; extra.values[0] is the base value at anchor 2. Always drawn in XOR.
void PaintGoldenPrice(const LinePaintJob& j);
int HitGoldenPrice(const LineHitJob& j);
// 4128 黄金目标线: extra.values holds the values at the three anchors; the levels
// stand on anchor 3. Always drawn in XOR.
void PaintGoldenTarget(const LinePaintJob& j);
int HitGoldenTarget(const LineHitJob& j);
