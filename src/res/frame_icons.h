#pragma once
// Icons of the frame, art of our own: 128 the program (tray icon and frame),
// 140 a group and 141 an item of the function tree.
#include "platform/bitmap.h"

inline constexpr unsigned kIconProgram = 128;
inline constexpr unsigned kIconTreeGroup = 140;
inline constexpr unsigned kIconTreeItem = 141;

plat::Bitmap DrawFrameIcon(unsigned id);
// Registers the icons that are not registered yet.
void RegisterFrameIcons();
