#pragma once
// The event-mark art of the charts, our own pictures registered as the
// program's resources:
//   433  split or dividend (a red disc with a white bar)
//   536  one information mine (a yellow mine with a fuse)   537 several (two mines)
//   583  rename (a blue tag)            627  diary (a green book)
//   9165 an unticked box               9166 a ticked box
//   9170..9175 information mines of kinds 0..5 (the mine in six colours)
// and two image strips (16 x 16 cells): "TRADEMARKS", the trade marks (image 2
// a buy, 3 a sell, 10 buys and sells; the other cells empty), and
// "SIGNALMARKS", the nine decision-signal images (code - 1: strategy 1..3 buy
// and sell, then mixed, several buys, several sells).
#include "platform/bitmap.h"

inline constexpr int kIconSplitMark = 433;
inline constexpr int kIconMine = 536;
inline constexpr int kIconMines = 537;
inline constexpr int kIconRenameMark = 583;
inline constexpr int kIconDiaryMark = 627;
inline constexpr int kIconUnticked = 9165;
inline constexpr int kIconTicked = 9166;
inline constexpr int kIconMineKindFirst = 9170;  // + kind 0..5
inline constexpr int kMineKinds = 6;
// The mark icons are 32 x 32 with their 16 x 16 picture at the bottom middle;
// the two boxes are 16 x 16.
inline constexpr int kEventIconSize = 32;
inline constexpr const char* kTradeMarkStrip = "TRADEMARKS";
inline constexpr const char* kSignalMarkStrip = "SIGNALMARKS";
inline constexpr int kTradeMarkImages = 11;
inline constexpr int kSignalMarkImages = 9;

// Registers what is not registered yet.
void RegisterEventMarkArt();
// One of the icons above, loaded once (registering first); null for other ids.
const plat::Icon* EventMarkIcon(int id);
// The two strips as image lists, loaded once.
const plat::ImageList& TradeMarkImages();
const plat::ImageList& SignalMarkImages();
