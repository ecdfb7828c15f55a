#pragma once
// The frame's view switch: SwitchView (a view kind and a parameter), the handler
// of UM_OPEN_FUNCTION, the function numbers, the view and layout-page commands
// of the menus and the layout-page auto-play. Everything runs on the UI thread
// and reaches views through view_finder.h; what only the frame can do (its bars,
// its pop-ups) goes through FrameNavHooks, whose defaults do the least.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/frame_messages.h"
#include "platform/types.h"
#include "platform/window.h"

namespace plat {
class Window;
class CommandTarget;
}  // namespace plat

// Messages the view switch sends to views (numbers of our own where the views
// built so far have none).
inline constexpr UINT UM_VIEW_LIST_CODE = 0x8B4;        // 2228: a history or grid list code
inline constexpr UINT UM_CHART_PAGE_CODE = 0x8B6;       // 2230: wParam 1, 2 or 0, lParam the code
inline constexpr UINT UM_INFO_PAGE_2133 = 0x855;        // 2133: the web information page

// Commands of the view switch (menu ids).
namespace nav_cmd {
inline constexpr UINT kHome = 33045, kBack = 33046, kForward = 33047;
inline constexpr UINT kDrawTools = 4104, kMeasure = 4137, kExport = 33233, kScreenshot = 33666;
inline constexpr UINT kRecentLayout = 645, kPlayLayouts = 32801, kNewBlankLayout = 33653, kInitialLayout = 32799;
inline constexpr UINT kMultiStock = 33235, kF5 = 33295, kInfoSystem = 605, kLayoutManager = 34393;
inline constexpr UINT kLayoutSwitchArea = 32800, kCommSettings = 9272, kDataTools = 540;
inline constexpr UINT kSystemSettings = 32958, kUserBlocks = 9061, kTradeSettings = 32929, kNotebook = 32976;
inline constexpr UINT kFormulaManager = 33031, kKeyIndex = 33669, kReports = 33068, kQuotes = 33039;
inline constexpr UINT kUserPageFirst = 2100, kUserPageLast = 2199, kSystemPageFirst = 2500, kSystemPageLast = 2599;
}  // namespace nav_cmd

// Frame timers of the view switch.
inline constexpr UINT_PTR kLayoutPlayTimer = 12;

struct FrameNavHooks {
    // The side bar's page of a side-pane kind, -1 none. Default: none.
    std::function<int(int kind)> sidePanePage;
    // The first control bar on the tab of an information kind. Default: nothing.
    std::function<void(int kind)> showBottomTab;
    // CMainFrame::CancelPopups. Default: nothing.
    std::function<void()> cancelPopups;
    // The 综合排名 window with a board command (3000 + board, 33103 ...). Default:
    // the navigation's own tool window.
    std::function<void(UINT boardCommand)> rankingBoard;
    // The trading client gets the current quote of an instrument at once
    // (the trading bridge). Default: nothing.
    std::function<void(int runningIndex, HWND replyWindow)> sendQuoteToTradeClient;
    // The frame's main child frame comes to the front. Default: the first
    // registered view's frame.
    std::function<void()> activateMainChild;
    // A tab bar shown or hidden: 0 the side bar (246), 1 the assistant area (245).
    // Default: nothing.
    std::function<void(int which, bool show)> showBar;
    // The side bar's full-size state (the bar over the whole client area) and
    // its setter. Default: never full size; the setter does nothing.
    std::function<bool()> sideBarFullSize;
    std::function<void(bool on)> setSideBarFullSize;
    // The frame's drawn caption is painted again. Default: nothing.
    std::function<void()> repaintCaption;
    // The information trees are refreshed. Default: nothing.
    std::function<void()> refreshInfoTrees;
    // The alert engine rebuilds its instrument list. Default: nothing.
    std::function<void()> rebuildAlertList;
    // The frame's dialog bar (the drawn caption's bar), null when none. Default: none.
    std::function<plat::Window*()> dialogBar;
    // A window takes the replies of a request-id kind (null: none). Default: nothing.
    std::function<void(int kind, plat::Window* window)> setReplyReceiver;
    // The frame's status bar, null when none. Default: none.
    std::function<plat::Window*()> statusBar;
    // The rolling information shows in a window of its own rather than in the
    // status bar; the window (null while closed) and its toggle. Defaults: the
    // status bar's form; no window; nothing.
    std::function<bool()> rollWindowForm;
    std::function<plat::Window*()> rollWindow;
    std::function<void()> toggleRollWindow;
    // A radar list window is open. Default: none.
    std::function<bool()> radarListOpen;
    // The lock the alert thread reads the formula slots under, and the age in
    // minutes its consecutive-volume history keeps. Defaults: a lock of the
    // sheets' own; an age of their own.
    std::function<std::mutex*()> alertTableLock;
    std::function<int*()> alertHistoryMinutes;
};
FrameNavHooks& GetFrameNavHooks();

// The frame the switch posts its own commands to and runs timers on (the main
// frame's window; tests may name another).
plat::Window* NavFrame();

// 1 when the request was handled (kinds 1..7), 0 for kind 0 and kinds above 7.
int SwitchView(int kind, int param);
// UM_OPEN_FUNCTION (wParam kind, lParam item).
void OnOpenFunction(int kind, LPARAM lp);
// Runs one function number; numbers not listed do nothing.
void ExecFunctionNumber(int number);
// The 'restore pane' option: the side pane keeps what it shows when a tab is chosen.
extern int g_RestorePane;
// The Ctrl+Tab view switcher is up (set by the frame's window procedure).
extern int g_ViewSwitcherShown;
// The analysis page of the composite view shows the order book (page 502 asked
// while it shows an analysis page).
extern int g_AnalysisOrderBook;
// The side pane on the tab of a kind (9 the trading pane): UM_SHOW_INFO_FUNC to
// the pane first (posted for 9) unless the option is on, then the page.
void ShowSidePaneTab(int kind);
// Stores the active instrument in the kind's information slot, finds or opens
// "WebInfo" (5) or "Cjzx", and with showTab shows the bottom bar's tab.
void ShowInfoView(int kind, bool showTab);
// The composite page of a code (SwitchView kind 2).
void ShowComPage(int page);
// F5: the intraday / analysis toggle.
void ToggleIntradayAnalysis();
// Closes an open "Cjzx2", finds or opens "Com2" and has it open a page index
// (10000 the scratch page "tmp.spo").
void OpenLayoutPage(int page);
// Commands of the layout pages.
void OpenRecentLayout();
void ToggleLayoutPlay();
bool LayoutPlaying();
// One step of the play (also each tick of timer 12).
void LayoutPlayStep();
void NewBlankLayout();
void SetInitialLayout();
// The 综合排名 window with a board command (33103 .. 33114 or 3000 + board).
void RunRankingBoard(UINT command);
// 1 when terminal mode refused the function (the user was told).
int RefusedInTerminalMode();

// The information slots: the instrument last handed to the information views
// and to the basic-data views, and the basic-data page (0 the first, -1 unset).
struct InfoSlot {
    std::string code;
    int market = -1;
};
extern InfoSlot g_CjzxSlot, g_WebInfoSlot, g_TxtSlot, g_F11Slot;
extern int g_TxtPage;
// The report kind and sub-kind the next history view starts with.
extern int g_HisReportKind, g_HisReportSub;

// The MDI arrangement commands (the views are always maximised).
inline constexpr UINT kCmdWindowArrange = 0xE130, kCmdWindowCascade = 0xE132;
inline constexpr UINT kCmdWindowTileHorz = 0xE133, kCmdWindowTileVert = 0xE134;
// The frame's command filter for WM_COMMAND (wParam): 1 swallows the command;
// 2 asks the frame to return the full-size side bar to its normal size first
// (a menu or accelerator command above 100 while the side bar is full size, the
// main host online and the frame ready); 0 lets it pass.
int FilterFrameCommand(WPARAM wp, bool sideBarFullSize);
// 9281 (盘后数据下载): only with downloads allowed; needs the main host.
void RunAfterHoursDownload();

// A configured link to the internal address dispatcher, unchanged; nothing for
// an empty one.
void DispatchLink(const std::string& url);
// A configured page in the desktop's browser: only a web address (or an existing
// file) is handed over, as one argument; anything else is refused with a box.
void OpenInBrowser(const std::string& url);

// The frame's view commands on a command target (the main frame).
void InstallViewSwitchCommands(plat::CommandTarget& frame);
// The frame's timers of the view switch: true when it took the timer.
bool OnViewSwitchTimer(UINT_PTR id);
// Registers SwitchView and the side-pane tab as the views' services.
void InstallViewSwitch();
