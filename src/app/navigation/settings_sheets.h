#pragma once
// The frame's settings sheets: 用户板块设置 and what follows it. UI thread only.
#include "platform/types.h"

class CBlockPage;

// Command 9061 / function number 931: the sheet, then ApplyUserBlockSheet.
void RunUserBlockSheet();
// After the sheet: with OK and a changed list the block's file is written
// ("blocknew\" + file name + ".blk", one "%d%s" or "%d#%s" line a instrument);
// the block colours are always saved and the lists reloaded; after structure
// changes the block list is saved and every grid and layout view rebuilds its tabs.
void ApplyUserBlockSheet(bool ok, const CBlockPage& page);
