#pragma once
// What the two charts share when a drawn line follows the pointer in XOR: the
// ghost colour of a drag's first image, the points drawn while a line is being
// placed, and the step of a dragged line's points.
#include <cstdint>

#include "platform/types.h"

// Swaps colour word 16 in for the tools' word 11 while the first image of a
// drag is drawn; puts the tools' colour back when it goes.
class LineGhostColour {
public:
    explicit LineGhostColour(bool on);
    ~LineGhostColour();
    LineGhostColour(const LineGhostColour&) = delete;
    LineGhostColour& operator=(const LineGhostColour&) = delete;

private:
    int slot_;
    COLORREF saved_ = 0;
};

// The points to draw of a line being placed with `placed` anchors down, of a
// tool of `toolPoints` points. XOR images come in pairs: the first image with a
// second point is skipped (0: draw nothing) and the first with a third is drawn
// with two, so that each later pair erases what the one before drew. `paired`
// false (the tools drawn only at their end) leaves the count as it is.
int PlacingPointCount(int toolPoints, int placed, bool paired, int& secondDrawn, int& thirdDrawn);

// A dragged line's three points follow the pointer by (dx, dy): all of them for
// the body (part outside 1..3), else only anchor `part`.
void StepDraggedPoints(plat::Point* points, int part, int dx, int dy);
