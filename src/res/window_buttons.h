#pragma once
// The window buttons of the drawn caption, art of our own: 16 x 16 bitmaps,
// normal and pressed, for minimise (155, 156), maximise (410, 411), restore
// (408, 409) and close (152, 153).
#include "platform/bitmap.h"

inline constexpr unsigned kBmpCloseNormal = 152, kBmpClosePressed = 153;
inline constexpr unsigned kBmpMinimizeNormal = 155, kBmpMinimizePressed = 156;
inline constexpr unsigned kBmpRestoreNormal = 408, kBmpRestorePressed = 409;
inline constexpr unsigned kBmpMaximizeNormal = 410, kBmpMaximizePressed = 411;
// The colours the art is drawn in (tests probe them).
inline constexpr COLORREF kWindowButtonFace = RGB(226, 230, 238);
inline constexpr COLORREF kWindowButtonFacePressed = RGB(176, 186, 204);
inline constexpr COLORREF kWindowButtonGlyph = RGB(30, 36, 52);
inline constexpr COLORREF kWindowButtonCloseFace = RGB(214, 64, 52);

// 0 minimise, 1 maximise, 2 restore, 3 close.
plat::Bitmap DrawWindowButton(int which, bool pressed);
void RegisterWindowButtonBitmaps();
