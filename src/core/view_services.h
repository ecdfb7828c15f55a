#pragma once
// What the views (units/, grid/ and the other view folders) ask of the main
// frame and its open-view registry, and the program-wide view state they share.
// Views never include app/: the frame registers these services at start-up.
// Until it does, each one does nothing (a query answers "none"), which is what a
// view needs while no frame exists (tests, headless runs). ResetViewServices()
// puts the defaults back.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/types.h"

namespace plat {
class Window;
}
struct GridListState;
struct InstrumentRecord;

struct ViewServices {
    // ---- The open-view registry ----
    // A view registers from its initial update under its registry title and
    // leaves when it is destroyed; registering makes it the current view.
    std::function<void(const std::string& title, plat::Window* view)> addView;
    std::function<void(plat::Window* view)> removeView;
    std::function<void(const std::string& title, plat::Window* view)> setViewTitle;
    // Called by a view on every activation change (activate 0 when it loses it).
    std::function<void(int activate, plat::Window* view)> noteActivation;
    // The registered views in registry order; viewAt answers null for a view gone.
    std::function<int()> viewCount;
    std::function<plat::Window*(int i)> viewAt;
    // The active view: the registry's current view, whatever its class.
    std::function<plat::Window*()> currentView;
    // Tells the frame which view is active (kind name, title, page name).
    std::function<void(const std::string& kindName, const std::string& title, const std::string& pageName)>
        setActiveViewInfo;

    // ---- The main frame ----
    std::function<void()> recalcFrameLayout;   // CMainFrame::RecalcLayout
    std::function<void()> refreshLayoutPages;  // refills every function-tree page of the side bar
    // CMainFrame::SwitchView (kind, param): 1 when it handled the request.
    std::function<int(int kind, int param)> switchView;
    std::function<void(int kind)> showSidePaneTab;
    // CMainFrame::GetSidePaneWnd: the side pane's window of a kind (1 the side
    // control bar, 3 the information list the GGBW marks show in), null when the
    // frame has none.
    std::function<plat::Window*(int kind)> sidePaneWindow;
    // GotoStockEx: shows an instrument in the composite view with a browse list
    // (running indexes, their count, the current entry and the list's state).
    std::function<void(const InstrumentRecord* record, int market, const std::uint16_t* list, int count,
                       int current, const GridListState* state)>
        gotoStockEx;
    // Finds a view by document name ("Grid", "Com", "Com2" ...), else opens one.
    std::function<plat::Window*(const std::string& docName)> findOrOpenView;
    // The Ctrl+Tab view switcher is up: charts and grids ignore keys meanwhile.
    std::function<bool()> isViewSwitcherShown;
};
ViewServices& GetViewServices();
void ResetViewServices();

// Shorthands over the services (each a no-op or "none" by default).
int RegisteredViewCount();
plat::Window* RegisteredViewAt(int i);
plat::Window* CurrentView();
bool IsViewSwitcherShown();

// ---- Program-wide view state ----
// The composite view's current instrument (code and market), set when a
// composite view changes its instrument and by the navigation helpers.
extern std::string g_ComStockCode;
extern int g_ComStockMarket;
// The page the next composite view starts with (0: its default).
extern int g_NextComPage;
// Screen code a composite view applies when it opens (-1 none).
extern int g_PendingScreenCode;
// One-shot list switch: the next enlarged 分时成交明细 of a composite view shows
// the K-line list in place of the tick list (set by the view switching when that
// screen is asked for from 技术分析; cleared by the view that takes it).
extern int g_ListSwitchOnce;
// The module page chosen on the composite views (0 none, 1 the F10 page, 2 the
// "CWCT" page) and the tick-chart switch (闪电走势图 in place of the intraday chart).
extern int g_ModulePageSel;
extern int g_TickChartOn;
// A start-up switch: keys typed into an embedded browser reach the browser
// untouched in every analysis view (not only in the custom-layout view).
extern int g_WebPageKeySwitch;
// The RZ side tree is open. Nothing in this system sets it; the RZ entries
// (发送当前指标, 发送当前版面 ...) depend on it.
extern int g_SideTreeOpen;

// Program-wide view state back to its start values.
void ResetViewState();
