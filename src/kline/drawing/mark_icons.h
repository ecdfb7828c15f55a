#pragma once
// The 32 x 32 signal icons of the K-line chart, drawn art of our own registered
// as the program's icon resources 475..484:
//   475 up mark, long buy        480 the same, selected
//   476 down mark, short sell    481 the same, selected
//   477 short cover (buy)        482 the same, selected
//   478 long sell                483 the same, selected
//   479 colour K-line label      484 the same, selected
// The up arrows point at the icon's top middle, the down arrows at its bottom
// middle; the label icon keeps to the middle 16 columns.
#include "platform/bitmap.h"

inline constexpr int kMarkIconFirst = 475;
inline constexpr int kMarkIconLast = 484;
inline constexpr int kMarkIconSize = 32;
inline constexpr int kMarkIconSelectedShift = 5;  // 480 = 475 selected, ...

// Registers the ten icons that are not registered yet.
void RegisterMarkIcons();
// Icon 475..484, loaded once (registering them first); null for other ids.
const plat::Icon* MarkIcon(int id);
