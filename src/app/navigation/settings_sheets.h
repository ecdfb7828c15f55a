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

// 市场雷达设置 (33093 / 910) and 条件预警设置 (33720 / 918): the sheets, then
// AfterAlertSheet. 市场雷达设置: 雷达选项 and 其它设置 (range and own list);
// 条件预警设置: 预警品种, 公式设置 and 其它设置 (pop-up and sound).
void RunRadarSheet();
void RunConditionAlertSheet();
// After OK: with the switch off and the main host online (for the radar also
// while no radar list window is open) the user is asked to switch it on; after
// 条件预警设置 a valid active composite view gets 2247. The alert list is rebuilt
// after either sheet, OK or not (the pages change the tables as they go).
void AfterAlertSheet(bool radar, bool ok);
// 33094 and 33718: the switches.
void ToggleRadar();
void ToggleConditionAlert();
