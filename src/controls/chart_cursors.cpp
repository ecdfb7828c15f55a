/*
 * Draws the chart cursors in code and keeps each one in a table after its first use. ChartCursor
 * turns an id into a slot, draws the image if the slot is empty and returns the handle;
 * ChartCursorId searches the same table the other way. Handles stay in the table once made, so
 * they can be compared for identity.
 */
#include "controls/chart_cursors.h"

#include <initializer_list>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/gdi.h"

// Null until the hand cursor has been asked for through ChartCursor.
HCURSOR g_hHandCursor = nullptr;

namespace {

// The position of an id here is also its slot in g_cursors.
constexpr int kIds[] = {kHandCursorId, kLineToolCursorId, kLineMoveCursorId, kLineHandleCursorId, kLineCursorId};
HCURSOR g_cursors[sizeof(kIds) / sizeof(kIds[0])] = {};

int Slot(int id) {
    for (int i = 0; i < static_cast<int>(sizeof(kIds) / sizeof(kIds[0])); ++i)
        if (kIds[i] == id) return i;
    return -1;
}

// White with a black outline on a transparent field: a pointing hand, a pen,
// a four-way arrow, a small square handle, a cross over a line.
HCURSOR Draw(int id) {
    plat::Bitmap image(32, 32);
    // Pixels left in this magenta form the transparent field, so the shapes keep to black and
    // white.
    image.Fill(RGB(255, 0, 255));
    plat::Point hot{0, 0};
    {
        plat::Dc dc(image);
        plat::Pen pen(PS_SOLID, 1, RGB(0, 0, 0));
        plat::Pen* old = dc.SelectObject(&pen);
        auto poly = [&](std::initializer_list<plat::Point> pts) {
            // The first point is read unchecked, so a list must not be empty.
            const plat::Point* p = pts.begin();
            dc.MoveTo(p->x, p->y);
            for (++p; p != pts.end(); ++p) dc.LineTo(p->x, p->y);
        };
        switch (id) {
            case kHandCursorId:
                dc.FillSolidRect(plat::Rect{7, 1, 11, 14}, RGB(255, 255, 255));
                dc.FillSolidRect(plat::Rect{4, 10, 19, 22}, RGB(255, 255, 255));
                // LineTo leaves out its last pixel; ending on a line already drawn closes the
                // outline without a gap.
                poly({{7, 14}, {7, 1}, {10, 1}, {10, 10}, {18, 10}, {18, 21}, {4, 21}, {4, 12}, {7, 12}});
                hot = {8, 1};
                break;
            case kLineToolCursorId:
                poly({{1, 1}, {4, 12}, {14, 22}, {22, 14}, {12, 4}, {1, 1}});
                hot = {1, 1};
                break;
            case kLineMoveCursorId:
                poly({{15, 1}, {15, 29}});
                poly({{1, 15}, {29, 15}});
                poly({{11, 5}, {15, 1}, {19, 5}});
                poly({{11, 25}, {15, 29}, {19, 25}});
                hot = {15, 15};
                break;
            case kLineHandleCursorId:
                dc.FillSolidRect(plat::Rect{11, 11, 20, 20}, RGB(255, 255, 255));
                poly({{11, 11}, {19, 11}, {19, 19}, {11, 19}, {11, 11}});
                hot = {15, 15};
                break;
            // Reached for kLineCursorId, the one table id without a case.
            default:
                poly({{15, 3}, {15, 27}});
                poly({{3, 15}, {27, 15}});
                poly({{4, 26}, {26, 4}});
                hot = {15, 15};
                break;
        }
        dc.SelectObject(old);
    }
    return plat::CreateImageCursor(image, hot);
}

}  // namespace

HCURSOR ChartCursor(int id) {
    const int slot = Slot(id);
    if (slot < 0) return nullptr;
    // A slot left null by a failed creation is tried again on the next call.
    if (!g_cursors[slot]) g_cursors[slot] = Draw(id);
    if (id == kHandCursorId) g_hHandCursor = g_cursors[slot];
    return g_cursors[slot];
}

void LoadChartCursors() {
    for (int id : kIds) ChartCursor(id);
}

int ChartCursorId(HCURSOR cursor) {
    // Slots not yet drawn are null too, so without this test a null cursor would match the first
    // of them.
    if (!cursor) return 0;
    for (int i = 0; i < static_cast<int>(sizeof(kIds) / sizeof(kIds[0])); ++i)
        if (g_cursors[i] == cursor) return kIds[i];
    return 0;
}
