#pragma once
// The rolling information of the status bar (滚动资讯): the switch of the rows
// (33335, 1701, 1702), the settings (1700), the rows' close buttons and the
// clicks on their items. The rolling window of its own belongs to the frame's
// chrome: the frame's hooks reach it. UI thread only.
#include "platform/types.h"

namespace plat {
class CommandTarget;
}

// The status bar's new height: 19 (22 with the big status bar) and a row height
// for each row shown; the frame lays out again and the rows start.
void RelayoutRollingRows();
// 33335 and 1701: the switch turns over.
void ToggleRollingInfo();
// 1702: the rows on (the status-bar form only).
void OpenRollingRows();
// 1700: the settings; after OK with the display on the display is told.
void RunRollingSettings();
// 0x1D07 / 0x1D08: a row's close button.
void CloseRollingRow(int row);
// 0x1D06 (and the rolling window's clicks): kind 2 an information title
// 1..count, kind 3 an instrument.
void OnRollingClick(WPARAM kind, LPARAM item);
void InstallRollingCommands(plat::CommandTarget& frame);
