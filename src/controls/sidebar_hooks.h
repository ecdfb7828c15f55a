#pragma once
// What the side bar, its dockable bars, the frame's dock bars and the side trees
// read of the application's settings and ask of the subsystems above them. The
// application fills the settings at start-up and registers the hooks; until then
// they hold the loader's defaults and the hooks do the least their callers need.
// ResetSideBarSettings() puts everything back (tests).
#include <functional>
#include <string>

#include "platform/types.h"
#include "platform/window.h"

namespace plat {
class ControlBar;
class Menu;
}  // namespace plat

struct SideBarSettings {
    // ---- Display switches of the program settings ----
    int largeFloatSize = 0;     // control bars float at 1000 x 446 instead of 900 x 386
    int keyboardSearchOff = 0;  // side trees do not open the keyboard search (also a caption-look condition)
    int captionLookSwitch = 0;  // the second condition of the second switch strip's caption look
    int skinLook = 0;           // the second switch strip paints its skinned look

    // ---- Main frame state ----
    int sideTreePageClosed = 0;  // the side bar's side-tree page is closed
    int sideBarWidth = 214;      // docked width the side bar returns to on a page change
    std::string captionText;     // caption shown by the strip's caption look (filled from the module bridge)
    // user.ini [Other] AutoHideToolBar: the registered bar overlays the client area.
    int autoHideToolBar = 0;
    plat::ControlBar* autoHideBar = nullptr;  // the bar the main frame registered for auto-hiding
    int autoHideShifted = 0;                  // the frame's second switch: the bar sits 24 pixels lower

    // ---- User options ----
    // user.ini [Other] DefaultRestHeight (read with default 250, at least 50); the
    // one-third command writes its clamped value back here.
    int defaultRestHeight = 250;

    // ---- Component hosting ----
    int rzModuleShown = 0;  // the RZ module is logged in and shown
};
SideBarSettings& GetSideBarSettings();

struct SideBarHooks {
    // The keyboard search (application): for WM_CHAR; TRUE when it took the
    // character, *open set while its dialog shows. Default: FALSE (no search).
    std::function<BOOL(plat::Msg* msg, plat::Window* window, BOOL* open, int mode)> showKeyboardSpirit;
    // The active composite view that gets the focus when a bar hides itself
    // (application). Default: none.
    std::function<plat::Window*()> activeComView;
    // The menu resource of a bar's context menu (application). Default: none.
    std::function<bool(UINT id, plat::Menu& menu)> loadMenu;
};
SideBarHooks& GetSideBarHooks();

void ResetSideBarSettings();

// The second switch strip shows the caption instead of its tabs.
bool IsSwitchBar2Caption();
