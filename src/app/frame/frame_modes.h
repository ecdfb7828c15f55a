#pragma once
// How the main frame presents itself: its size limits, full screen, always on
// top, minimising to the notification area with its tray icon, and the
// switching of the main toolbar's buttons by the kind of the active view.
//
// The frame owns one FrameModes and hands it its messages after the caption.
#include <functional>
#include <vector>

#include "platform/controlbar.h"
#include "platform/frame.h"
#include "platform/statusbar.h"
#include "platform/toolbar.h"
#include "platform/tray.h"
#include "platform/types.h"

inline constexpr UINT kTrayIconId = 1;
inline constexpr const char* kMainFrameClass = "VurO_MainFrame_Class";
// Registers the frame's window class on first use, with icon resource 128.
void RegisterMainFrameClass();

// What the frame's modes read of the configuration. Nothing reads the screen
// layout and the two edition layouts yet: they start at zero.
struct FrameModeSettings {
    int screenLayout = 0;    // the screen-layout option (2: companion programs beside the frame)
    int editionLayoutA = 0;  // the edition layout options
    int editionLayoutB = 0;
};
FrameModeSettings& GetFrameModeSettings();

// What the modes ask of the frame's other parts; each does the least until its
// part registers it.
struct FrameModeHooks {
    // Closes the secondary views before full screen. Default: nothing.
    std::function<void()> closeSecondaryViews;
    // Shows (1) or hides (0) the 盯盘精灵 window. Default: recorded only (ShowGnCalls).
    std::function<void(int show)> showGN;
    // The frame's three control bars (side bar, assistant area, ...). Default: none.
    std::function<std::vector<plat::ControlBar*>()> controlBars;
    // The edge where the task bar hides itself (ABE_*), -1 when it does not: the
    // platform reports none.
    std::function<int()> autoHideTaskbarEdge;
};
FrameModeHooks& GetFrameModeHooks();
void ResetFrameModes();
// The calls of the default showGN, oldest first.
const std::vector<int>& ShowGnCalls();

inline constexpr int ABE_LEFT = 0, ABE_TOP = 1, ABE_RIGHT = 2, ABE_BOTTOM = 3;

// ---- Toolbar tables ----
// The twelve common buttons (the last a separator).
const std::vector<UINT>& CommonToolbarButtons();
// The buttons of a toolbar kind (0 = separator), without the common ones; none
// for kinds without buttons.
std::vector<UINT> ToolbarKindButtons(int kind);
bool IsDropDownToolbarButton(UINT id);
// The 24 entries of the big toolbar (0 = separator).
const std::vector<UINT>& BigToolbarEntries();

class FrameModes {
public:
    FrameModes(plat::MdiFrameWnd& frame, plat::ToolBar& toolbar, plat::StatusBar& status);
    ~FrameModes();
    FrameModes(const FrameModes&) = delete;
    FrameModes& operator=(const FrameModes&) = delete;

    // The commands 4000, 4001, 33065 and 33166 with their update handlers.
    void InstallCommands();
    // The frame's message: true when handled (*result is the answer).
    bool Handle(UINT msg, WPARAM wp, LPARAM lp, const std::function<LRESULT()>& base, LRESULT* result);
    // Ctrl+P ends full screen wherever the keyboard is.
    bool PreTranslate(const plat::Msg& msg);

    void OnGetMinMaxInfo(plat::MinMaxInfo& info);
    void OnFullScreen();
    bool IsFullScreen() const { return fullChild_ != nullptr || inFullScreen_; }
    const plat::Rect& FullScreenRect() const { return fullRect_; }
    void OnTopMost();
    bool TopMost() const { return topMost_; }
    void OnMinimize();
    void OnRestoreFromTray();
    void OnTrayNotify(LPARAM mouseMessage);
    // WM_ACTIVATEAPP: with the rolling-information window and TopMost, the frame
    // comes forward on activation and the rolling window stays above it.
    void OnActivateApp(bool active);
    bool TrayIconShown() const { return tray_.IsAdded(); }
    // The rectangle stored on maximising and on restoring from the tray.
    const plat::Rect& MainRect() const { return mainRect_; }

    // UM_UPDATE_TOOLBAR.
    void OnUpdateToolbar(int kind, bool noRelayout);
    int ToolbarKind() const { return kind_; }
    // The big toolbar (only with the flag); it freezes the switching.
    void FillBigToolBar(bool bigToolbarFlag);
    bool ToolbarFrozen() const { return frozen_; }
    int Relayouts() const { return relayouts_; }

private:
    void EnterFullScreen();
    void LeaveFullScreen();
    void MinimizeSteps(bool fromVisible);
    void ShowGN(int show);
    LRESULT BaseSysCommand(UINT sc);
    void Relayout();

    plat::MdiFrameWnd& frame_;
    plat::ToolBar& toolbar_;
    plat::StatusBar& status_;
    plat::TrayIcon tray_;
    bool captionRemoved_ = false;
    // Full screen: the child that was active (its handle), the placement and the bars' visibility.
    HWND fullChild_ = nullptr;
    bool inFullScreen_ = false;
    plat::WindowPlacement savedPlacement_;
    std::vector<std::pair<plat::ControlBar*, bool>> savedBars_;
    plat::Rect fullRect_;
    bool topMost_ = false;
    plat::Rect mainRect_;
    int kind_ = -1;
    bool frozen_ = false;
    int relayouts_ = 0;
    bool inSysCommand_ = false;
};
