/*
 * Draws four window buttons in a raised and a pressed state and registers the eight bitmaps. Each
 * picture is built in layers, edge, face, light lines and then glyph, so a later fill covers the
 * earlier one. The registering loop passes its row number as the picture number, which ties the id
 * table to the switch.
 */
#include "res/window_buttons.h"

#include "platform/resources.h"

namespace {

// Corners are inclusive, and pixels outside the bitmap are dropped.
void Fill(plat::Bitmap& b, int x0, int y0, int x1, int y1, COLORREF c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height()) b.SetPixel(x, y, c);
}

}  // namespace

plat::Bitmap DrawWindowButton(int which, bool pressed) {
    plat::Bitmap b(16, 16);
    const COLORREF face = which == 3 ? (pressed ? RGB(160, 40, 32) : kWindowButtonCloseFace)
                                     : (pressed ? kWindowButtonFacePressed : kWindowButtonFace);
    const COLORREF glyph = which == 3 ? RGB(255, 255, 255) : kWindowButtonGlyph;
    const COLORREF edge = RGB(96, 104, 124);
    Fill(b, 0, 0, 15, 15, edge);
    Fill(b, 1, 1, 14, 14, face);
    // A pressed button's light and shadow edges swap and its glyph moves down and right.
    Fill(b, 1, 1, 14, 1, pressed ? RGB(120, 128, 148) : RGB(250, 252, 255));
    Fill(b, 1, 1, 1, 14, pressed ? RGB(120, 128, 148) : RGB(250, 252, 255));
    // Shifts the glyph by one pixel: the maximise picture spans 3..12 raised and 4..13 pressed,
    // still inside the face at 1..14.
    const int d = pressed ? 1 : 0;
    switch (which) {
        case 0:  // minimise: a bar along the bottom
            Fill(b, 4 + d, 10 + d, 11 + d, 11 + d, glyph);
            break;
        case 1:  // maximise: a window with a thick title edge
            Fill(b, 3 + d, 3 + d, 12 + d, 4 + d, glyph);
            Fill(b, 3 + d, 3 + d, 3 + d, 12 + d, glyph);
            Fill(b, 12 + d, 3 + d, 12 + d, 12 + d, glyph);
            Fill(b, 3 + d, 12 + d, 12 + d, 12 + d, glyph);
            break;
        case 2:  // restore: two windows, the back one up and right
            Fill(b, 6 + d, 3 + d, 12 + d, 4 + d, glyph);
            Fill(b, 12 + d, 3 + d, 12 + d, 9 + d, glyph);
            Fill(b, 3 + d, 6 + d, 9 + d, 7 + d, glyph);
            Fill(b, 3 + d, 6 + d, 3 + d, 12 + d, glyph);
            Fill(b, 9 + d, 6 + d, 9 + d, 12 + d, glyph);
            Fill(b, 3 + d, 12 + d, 9 + d, 12 + d, glyph);
            break;
        default:  // close: a cross two pixels thick
            // Step k = 0 paints x 4-5 and 10-11, step 7 paints 11-12 and 3-4, so the two strokes
            // cross midway.
            for (int k = 0; k < 8; ++k) {
                Fill(b, 4 + k + d, 4 + k + d, 5 + k + d, 4 + k + d, glyph);
                Fill(b, 10 - k + d, 4 + k + d, 11 - k + d, 4 + k + d, glyph);
            }
            break;
    }
    return b;
}

void RegisterWindowButtonBitmaps() {
    // The row order must match the cases of DrawWindowButton; column 0 is the normal picture and
    // column 1 the pressed one.
    const unsigned ids[4][2] = {{kBmpMinimizeNormal, kBmpMinimizePressed},
                                {kBmpMaximizeNormal, kBmpMaximizePressed},
                                {kBmpRestoreNormal, kBmpRestorePressed},
                                {kBmpCloseNormal, kBmpClosePressed}};
    for (int w = 0; w < 4; ++w)
        for (int p = 0; p < 2; ++p) plat::RegisterBitmap(plat::ResId(ids[w][p]), DrawWindowButton(w, p == 1));
}
