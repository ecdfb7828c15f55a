#pragma once
// The frame's side of the rolling-information window: the titles the rolling
// rows show, from what the information library handed the frame, and the
// window opened for the frame with the user's options.
#include <string>
#include <vector>

#include "controls/frame_hooks.h"
#include "info/roll_info_dlg.h"

// The titles of a rolling row (0 fast, 1 slow): the slots the [Gn]
// rollinfo_slow switches put on that row, in slot order.
std::vector<RollText> RollRowTitles(int row);
// Registers RollRowTitles as the rows' title source (status bar and rolling window).
void InstallRollInfoServices();
// Opens the rolling-information window for the frame (user.ini of the home
// folder, on top with TopMost); the open one when there is one.
RollInfoDlg* OpenFrameRollInfoWindow(plat::Window* frame);
