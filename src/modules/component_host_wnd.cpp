#include "modules/component_host_wnd.h"

bool ComponentHostWnd::CreateHost(plat::Window* parent) {
    if (!parent || !parent->IsWindow())
        return false;
    return Create("SysHeader32", "", WS_CHILD | WS_VISIBLE, plat::Rect{}, parent, kControlId);
}

BOOL ComponentHostWnd::OnEraseBkgnd(plat::Dc&) { return TRUE; }
