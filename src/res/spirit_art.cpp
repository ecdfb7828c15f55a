/*
 * Paints the skin in layers, each over the last: key colour, rounded panel, title strip, close box
 * and white cross. Registration draws it afresh on every call.
 */
#include "res/spirit_art.h"

#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/resources.h"

plat::Bitmap DrawSpiritSkin() {
    plat::Bitmap b(kSpiritSkinWidth, kSpiritSkinHeight);
    // RoundRect leaves the corners outside its curve untouched, so the key colour has to be there
    // first.
    b.Fill(kSpiritSkinTransparent);
    plat::Dc dc(b);
    plat::Brush body;
    body.CreateSolidBrush(RGB(24, 40, 88));
    plat::Pen edge;
    edge.CreatePen(PS_SOLID, 1, RGB(160, 176, 216));
    plat::Brush* oldBrush = dc.SelectObject(&body);
    plat::Pen* oldPen = dc.SelectObject(&edge);
    dc.RoundRect(0, 0, kSpiritSkinWidth, kSpiritSkinHeight, 12, 12);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // The title strip and the close box at (150, 3)-(167, 20).
    dc.FillSolidRect(plat::Rect{4, 3, 146, 21}, RGB(40, 64, 136));
    dc.FillSolidRect(plat::Rect{150, 3, 167, 20}, RGB(176, 48, 48));
    plat::Pen cross;
    cross.CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    // oldPen can be reused here, as the first pen is already restored.
    oldPen = dc.SelectObject(&cross);
    dc.MoveTo(154, 7);
    dc.LineTo(163, 16);
    dc.MoveTo(163, 7);
    dc.LineTo(154, 16);
    dc.SelectObject(oldPen);
    return b;
}

void RegisterSpiritArt() { plat::RegisterBitmap(plat::ResId(kSpiritSkinId), DrawSpiritSkin()); }
