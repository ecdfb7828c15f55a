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
#include <vector>

#include "core/grid_list_state.h"
#include "platform/types.h"

namespace plat {
class Window;
class Menu;
}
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
    // Closes the open view of a document name ("His" ...), and opens a new one
    // (null when it could not be opened).
    std::function<void(const std::string& docName)> closeViewByDocName;
    std::function<plat::Window*(const std::string& docName)> openViewByDocName;
    // The Ctrl+Tab view switcher is up: charts and grids ignore keys meanwhile.
    std::function<bool()> isViewSwitcherShown;
    // The program runs normally: the frame is ready and not closing, and the
    // active view is registered and alive. Default: the current view exists.
    std::function<int()> isCurrentViewValid;
    // The information host is in use (connect.cfg [INFOHOST] Info). Default: not.
    std::function<bool()> infoHostOn;
    // The frame's trade items (buy and sell levels, instrument, no credit,
    // current price), each inserted at the top of the menu. Default: none.
    std::function<void(plat::Menu* menu, int buyLevel, int sellLevel, bool instrument, bool noCredit,
                       bool currentPrice)>
        appendTradeMenu;
};
ViewServices& GetViewServices();
void ResetViewServices();

// Shorthands over the services (each a no-op or "none" by default).
int RegisteredViewCount();
plat::Window* RegisteredViewAt(int i);
plat::Window* CurrentView();
bool IsViewSwitcherShown();
int CurrentViewValid();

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

// The last quote-grid list a grid handed on (its running indexes, their count,
// the current entry and the grid's list state); code 900 of a composite view
// pages through it. Empty (count 0) until a grid opens an instrument.
struct LastGridList {
    std::vector<std::uint16_t> rows;
    int count = 0;
    int current = -1;
    GridListState state{};
};
extern LastGridList g_LastGridList;
// Set when a page key of a composite view changed the extension kind (its
// units were rebuilt already): the key's release repaints nothing.
extern int g_DeferredRepaint;
// Calls of the watched-quote requests of the composite views, by the views'
// timers and the frame's; every sixth call adds the charts' overlays.
extern int g_WatchedQuoteCalls;
// 锁定随动分析区 (the frame's command 33090): the follow-up notices 5 and 6 of
// the composite views are held back while set.
extern int g_FollowAreaLocked;
// The function number the frame ran last (its function dispatcher sets it).
extern int g_CurFunctionNo;

// Program-wide view state back to its start values.
void ResetViewState();
