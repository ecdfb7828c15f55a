// The entries of the chart's range dialog and user-line operations, and the
// chart's cursors.
#include "kline/unit/kline_interaction.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "kline/unit/kline_user_lines.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/resources.h"

namespace {

struct CursorSlot {
    HCURSOR cursor = nullptr;
};
// Made once and kept for the program's life (never torn down at exit, when
// the windowing layer is gone).
std::map<int, CursorSlot>& Cursors() {
    static auto* cursors = new std::map<int, CursorSlot>;
    return *cursors;
}

// A placeholder: a small outlined shape per cursor so that each looks different.
HCURSOR DrawnCursor(int id) {
    plat::Bitmap image;
    image.Create(32, 32);
    {
        plat::Dc dc(image);
        dc.FillSolidRect(plat::Rect{0, 0, 32, 32}, RGB(255, 255, 255));
        plat::Pen pen(PS_SOLID, 1, RGB(0, 0, 0));
        plat::Pen* old = dc.SelectObject(&pen);
        dc.MoveTo(16, 2);
        dc.LineTo(16, 30);
        dc.MoveTo(2, 16);
        dc.LineTo(30, 16);
        const int r = 3 + id % 9;
        dc.MoveTo(16 - r, 16 - r);
        dc.LineTo(16 + r, 16 - r);
        dc.LineTo(16 + r, 16 + r);
        dc.LineTo(16 - r, 16 + r);
        dc.LineTo(16 - r, 16 - r);
        dc.SelectObject(old);
    }
    return plat::CreateImageCursor(image, plat::Point{16, 16});
}

}  // namespace

KLineInteractionEntries& GetKLineInteractionEntries() {
    static KLineInteractionEntries entries = KLineUserLineEntries();
    return entries;
}

void ResetKLineInteractionEntries() { GetKLineInteractionEntries() = KLineUserLineEntries(); }

HCURSOR KLineCursor(int id) {
    CursorSlot& slot = Cursors()[id];
    if (!slot.cursor) {
        const plat::Icon icon = plat::LoadCursorResource(plat::GetResourceModule(), id);
        slot.cursor = !icon.IsNull() ? plat::CreateImageCursor(icon.image, icon.hotSpot) : DrawnCursor(id);
    }
    return slot.cursor;
}

void LoadKLineCursors() {
    for (int id : {486, 348, 4004, 470, 463, 819, 453, 451, 362, 471, 361, 350, 134, 407}) KLineCursor(id);
}

bool KLineCursorLoaded(int id) {
    const auto it = Cursors().find(id);
    return it != Cursors().end() && it->second.cursor != nullptr;
}

int KLineCursorId(HCURSOR cursor) {
    if (!cursor) return 0;
    for (const auto& [id, slot] : Cursors())
        if (slot.cursor == cursor) return id;
    return 0;
}
