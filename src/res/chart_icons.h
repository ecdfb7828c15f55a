#pragma once
// The 16 x 16 icons that formulas put on the charts (DRAWICON 1..41), art of our
// own registered as the program's icon resources 821..861. Icon number k is
// resource 820 + k; 820 has no icon.
//   821 up arrow, red        822 down arrow, green     823 smiling face
//   824 frowning face        825/826 red/green disc    827/828 red/green square
//   829/830 yellow/blue diamond   831 red triangle up  832 green triangle down
//   833/834 yellow/red star  835/836 red/green cross   837/838 red/green plus
//   839/840 green/red tick   841/842 red/green flag    843/844 red/magenta heart
//   845/846 yellow left/right arrow   847/848 red/green ring
//   849/850 yellow up/down arrow      851 magenta up arrow   852 cyan down arrow
//   853/854 yellow/blue disc  855/856 yellow/blue square  857 magenta triangle up
//   858 cyan triangle down    859 blue star   860 yellow flag   861 yellow heart
#include "platform/bitmap.h"

inline constexpr int kChartIconFirst = 821;
inline constexpr int kChartIconLast = 861;
inline constexpr int kChartIconSize = 16;

// Registers the icons that are not registered yet.
void RegisterChartIcons();
// Icon 821..861, loaded once (registering them first); null for other ids.
const plat::Icon* ChartIcon(int id);
