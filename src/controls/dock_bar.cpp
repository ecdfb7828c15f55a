#include "controls/dock_bar.h"

#include <algorithm>

#include "controls/sidebar_hooks.h"

CLayoutDockBar::CLayoutDockBar() = default;

CLayoutDockBar::~CLayoutDockBar() {
    if (IsWindow()) DestroyWindow();
}

bool CLayoutDockBar::HoldsAutoHideBar() const {
    const plat::ControlBar* bar = GetSideBarSettings().autoHideBar;
    if (!bar) return false;
    const auto& bars = Bars();
    return std::find(bars.begin(), bars.end(), bar) != bars.end() && (bar->GetStyle() & WS_VISIBLE);
}

void CLayoutDockBar::OnSizeParent(plat::SizeParentLayout& layout) {
    if (!(GetStyle() & WS_VISIBLE) || !(GetBarStyle() & CBRS_ALIGN_ANY)) return;
    const plat::Rect freeBefore = layout.free;
    const plat::Size totalBefore = layout.total;
    plat::DockBar::OnSizeParent(layout);
    const SideBarSettings& s = GetSideBarSettings();
    if (!s.autoHideToolBar || !HoldsAutoHideBar()) return;
    // Over the client area: what was free stays free.
    layout.free = freeBefore;
    layout.total = totalBefore;
    if (!layout.move) return;
    if (s.autoHideShifted) {
        plat::Rect r = GetRectInParent();
        r.Offset(0, 24);
        MoveWindow(r);
    }
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
