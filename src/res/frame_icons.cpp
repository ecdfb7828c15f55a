/*
 * Paints three small icons pixel by pixel and registers them as PNG-encoded icon resources.
 * Registration walks the ids, skips those the program module already has and asks the drawing
 * function for the rest; that function works on a fresh 16 x 16 bitmap and shares no state between
 * calls.
 */
#include "res/frame_icons.h"

#include "platform/resources.h"

namespace {

// Both corners are inclusive. Alpha goes to 255 because the icon starts fully transparent, and
// nothing clips here, so callers keep their coordinates in 0..15.
void Fill(plat::Bitmap& b, int x0, int y0, int x1, int y1, COLORREF c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            b.SetPixel(x, y, c);
            b.SetAlpha(x, y, 255);
        }
}

}  // namespace

plat::Bitmap DrawFrameIcon(unsigned id) {
    plat::Bitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) b.SetAlpha(x, y, 0);
    switch (id) {
        case kIconProgram:  // a red candle and a green one over a blue base line
            Fill(b, 0, 0, 15, 15, RGB(24, 40, 88));
            Fill(b, 4, 2, 4, 12, RGB(255, 90, 80));
            Fill(b, 2, 5, 6, 10, RGB(255, 90, 80));
            Fill(b, 11, 4, 11, 13, RGB(80, 220, 120));
            Fill(b, 9, 7, 13, 11, RGB(80, 220, 120));
            Fill(b, 1, 14, 14, 14, RGB(120, 170, 255));
            break;
        case kIconTreeGroup:  // a folder
            Fill(b, 1, 3, 6, 4, RGB(200, 150, 40));
            Fill(b, 1, 5, 14, 13, RGB(236, 190, 70));
            Fill(b, 1, 13, 14, 13, RGB(170, 120, 30));
            break;
        // Any id without a case of its own gets this page too. The paper goes down first, since
        // the four edges overwrite its border.
        default:  // an item: a small page with a blue bar
            Fill(b, 4, 2, 12, 13, RGB(250, 250, 250));
            Fill(b, 4, 2, 12, 2, RGB(90, 90, 110));
            Fill(b, 4, 13, 12, 13, RGB(90, 90, 110));
            Fill(b, 4, 2, 4, 13, RGB(90, 90, 110));
            Fill(b, 12, 2, 12, 13, RGB(90, 90, 110));
            Fill(b, 6, 5, 10, 6, RGB(40, 100, 210));
            Fill(b, 6, 8, 10, 8, RGB(150, 150, 160));
            Fill(b, 6, 10, 9, 10, RGB(150, 150, 160));
            break;
    }
    return b;
}

void RegisterFrameIcons() {
    for (unsigned id : {kIconProgram, kIconTreeGroup, kIconTreeItem}) {
        const plat::ResId res(id);
        if (plat::HasResource(plat::kProgramModule, res, plat::RT_ICON)) continue;
        plat::RegisterResource(plat::RT_ICON, res, DrawFrameIcon(id).EncodePng());
    }
}
