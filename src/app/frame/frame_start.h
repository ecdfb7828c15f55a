#pragma once
// The end of the main frame's start, run from its message loop: splash, tips,
// urgent notices, the upgrade check after login, the local-data check, the
// modules' notices, the drawing-tools toolbar and the start home page.
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {
class Window;
class ControlBar;
}  // namespace plat

inline constexpr const char* kTextLocalDataIncomplete =
    "您选择了本地数据模式,经检测,本地日线数据可能不全,\r\n\r\n现在是否要下载补全?\n\n";

// Where the drawing-tools toolbar floats: the saved place when it lies inside the
// work area (x > 0, y >= 1, at least 10 pixels from the right and bottom edges),
// else (right - 100, top + height / 10), which is stored back into the options.
struct DrawToolPlace {
    int x, y;
    bool moved;
};
DrawToolPlace PlaceDrawToolBar(int savedX, int savedY, const plat::Rect& workArea);

// The local data count as complete: fresh code tables, at most 15:45 (host time) and
// the last local day at least the trading day before dataDate. An invalid date counts
// as complete (no question).
bool LocalDataComplete(int lastLocalDate, int dataDate, int minutesOfDay, bool tablesStale);

// Extra home pages (the list's source is not built: empty unless set).
struct ExtraHomePage {
    std::string name;  // up to 20 bytes
    std::string url;   // up to 300 characters
};
extern std::vector<ExtraHomePage> g_ExtraHomePages;

// What the end of the start uses of parts built elsewhere.
struct FrameStartHooks {
    // The drawing-tools toolbar of the frame. Default: none (only the place is worked out).
    std::function<plat::ControlBar*()> drawToolBar;
    // CMainFrame::ShowGN (the 盯盘精灵 window). Default: nothing.
    std::function<void(bool show)> showGN;
};
FrameStartHooks& GetFrameStartHooks();
void ResetFrameStartHooks();

// The steps of the last end of the start, in order (what the tests read).
std::vector<std::string>& FrameStartSteps();
