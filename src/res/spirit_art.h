#pragma once
// The keyboard spirit's skin, art of our own: bitmap 701, a rounded panel with
// a title strip and a close box; RGB(0, 255, 0) outside the panel is transparent
// (the pop-up's window region leaves it out).
#include "platform/bitmap.h"
#include "platform/types.h"

inline constexpr unsigned kSpiritSkinId = 701;
inline constexpr COLORREF kSpiritSkinTransparent = RGB(0, 255, 0);
inline constexpr int kSpiritSkinWidth = 173, kSpiritSkinHeight = 228;

plat::Bitmap DrawSpiritSkin();
void RegisterSpiritArt();
