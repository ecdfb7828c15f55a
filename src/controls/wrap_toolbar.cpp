#include "controls/wrap_toolbar.h"

#include <algorithm>

#include "platform/frame.h"

CWrapToolBar::CWrapToolBar() {
    // Right, top and bottom borders of 3; the left keeps the toolbar's own.
    SetBorders(GetBorders().left, 3, 3, 3);
}

CWrapToolBar::~CWrapToolBar() {
    if (IsWindow()) DestroyWindow();
}

void CWrapToolBar::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    plat::ToolBar::SetColumns(columns_);
}

void CWrapToolBar::GetFrameOrigin(int* x, int* y) const {
    plat::FrameWnd* f = GetDockingFrame();
    if (!f || !f->IsWindow()) return;
    const plat::Rect r = f->GetWindowRect();
    if (x) *x = r.left;
    if (y) *y = r.top;
}
