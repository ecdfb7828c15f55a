// Information mines and notices of the intraday chart, over the information
// library. Empty until the library is present: none is connected, so no mine is asked for and none is shown.
//
// OnDiaryTitles is the handler of "ReReadGGBWMessage": it reads the diary
// titles (at most ZstMarks::kMaxNoticeTitles, into marks.noticeTitles made on
// first use); with wParam 0 it stops unless the side pane is visible, with
// wParam 1 it shows the side pane's notice tab (6) first; then it fills the
// side pane's diary list (3) when that window exists.
#include "intraday/zst_unit.h"

void ZST_UNIT::OnMineTitles(UINT, int) {}

void ZST_UNIT::ShowMinePane(bool, bool, int) {}

void ZST_UNIT::RequestMines() {}

void ZST_UNIT::BrowseMine() {}

int ZST_UNIT::IsInfoLibraryConnected() const { return 0; }

void ZST_UNIT::OnDiaryTitles(UINT, int) {}

void ZST_UNIT::DrawMineIcons(plat::Dc*) {}
