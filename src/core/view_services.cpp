/*
 * Holds the single ViewServices table and the shared view globals, with shorthands that answer for
 * a service nobody has set. Each shorthand looks its callback up at call time, so one registered
 * later counts from the next call. The table and the globals are reset separately, and neither
 * reset touches the other.
 */
#include "core/view_services.h"

#include "platform/window.h"

std::string g_ComStockCode;
int g_ComStockMarket = 0;
int g_NextComPage = 0;
int g_PendingScreenCode = -1;
int g_ListSwitchOnce = 0;
int g_ModulePageSel = 0;
int g_TickChartOn = 0;
int g_WebPageKeySwitch = 0;
int g_SideTreeOpen = 0;
LastGridList g_LastGridList;
int g_DeferredRepaint = 0;
int g_WatchedQuoteCalls = 0;
int g_FollowAreaLocked = 0;
int g_CurFunctionNo = 0;

ViewServices& GetViewServices() {
    static ViewServices services;
    return services;
}

void ResetViewServices() { GetViewServices() = ViewServices{}; }

int RegisteredViewCount() {
    const ViewServices& s = GetViewServices();
    return s.viewCount ? s.viewCount() : 0;
}

plat::Window* RegisteredViewAt(int i) {
    const ViewServices& s = GetViewServices();
    return s.viewAt ? s.viewAt(i) : nullptr;
}

plat::Window* CurrentView() {
    const ViewServices& s = GetViewServices();
    return s.currentView ? s.currentView() : nullptr;
}

bool IsViewSwitcherShown() {
    const ViewServices& s = GetViewServices();
    return s.isViewSwitcherShown && s.isViewSwitcherShown();
}

// A registered check decides alone, whatever CurrentView() answers. Without one, a view object is
// not enough: its window must exist too.
int CurrentViewValid() {
    const ViewServices& s = GetViewServices();
    if (s.isCurrentViewValid) return s.isCurrentViewValid();
    plat::Window* v = CurrentView();
    return v && v->IsWindow() ? 1 : 0;
}

// These values repeat the initializers above, so a new global or a changed start value has to be
// entered in both places.
void ResetViewState() {
    g_ComStockCode.clear();
    g_ComStockMarket = 0;
    g_NextComPage = 0;
    g_PendingScreenCode = -1;
    g_ListSwitchOnce = 0;
    g_ModulePageSel = 0;
    g_TickChartOn = 0;
    g_WebPageKeySwitch = 0;
    g_SideTreeOpen = 0;
    g_LastGridList = LastGridList{};
    g_DeferredRepaint = 0;
    g_WatchedQuoteCalls = 0;
    g_FollowAreaLocked = 0;
    g_CurFunctionNo = 0;
}
