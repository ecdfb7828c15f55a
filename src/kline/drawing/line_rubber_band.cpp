/*
 * Keeps a line that follows the pointer consistent between its XOR images, by a scoped swap in the
 * global colour table, a point count that allows for unpaired first images, and a shift of the
 * anchors.
 */
#include "kline/drawing/line_rubber_band.h"

#include <algorithm>

#include "controls/color_table.h"

namespace {
constexpr int kToolWord = 11, kGhostWord = 16;
}  // namespace

LineGhostColour::LineGhostColour(bool on) : slot_(on ? SchemeWordSlot(kToolWord) : -1) {
    // Slot -1 means nothing was swapped, and the destructor then restores nothing.
    if (slot_ >= 0) {
        saved_ = g_ColorTable[slot_];
        g_ColorTable[slot_] = SchemeColor(kGhostWord);
    }
}

LineGhostColour::~LineGhostColour() {
    if (slot_ >= 0) g_ColorTable[slot_] = saved_;
}

int PlacingPointCount(int toolPoints, int placed, bool paired, int& secondDrawn, int& thirdDrawn) {
    int count = std::min(placed + 1, std::max(toolPoints, 1));
    if (!paired) return count;
    // For a two-point tool with one anchor down, the first call returns 0 and later calls return
    // 2.
    if (count == 2 && !secondDrawn) {
        secondDrawn = 1;
        return 0;
    }
    if (count == 3 && !thirdDrawn) {
        thirdDrawn = 1;
        count = 2;
    }
    return count;
}

void StepDraggedPoints(plat::Point* points, int part, int dx, int dy) {
    for (int k = 0; k < 3; ++k)
        if (part < 1 || part > 3 || part == k + 1) {
            points[k].x += dx;
            points[k].y += dy;
        }
}
