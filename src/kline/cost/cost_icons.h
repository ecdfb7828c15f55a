#pragma once
// The four 32 x 32 icons of the cost-distribution panel, art of our own
// registered as the program's icon resources 576..579: 576 plain distribution,
// 577 far periods (reds), 578 near periods (blues), 579 settings.
#include "platform/bitmap.h"

inline constexpr int kCostIconFirst = 576;
inline constexpr int kCostIconSettings = 579;
inline constexpr int kCostIconSize = 32;

// Icon 576..579, registered and loaded once; null for other ids.
const plat::Icon* CostIcon(int id);
