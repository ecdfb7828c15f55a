#pragma once
// A dock bar that the main frame makes in place of a standard one for some frame
// sides. It lays itself out as a standard dock bar, except that while the
// auto-hide toolbar option is on and the bar the main frame registered for
// auto-hiding sits in it, it lies over the frame's client area instead of taking
// room from it (24 pixels lower with the frame's second switch).
#include "platform/controlbar.h"

class CLayoutDockBar : public plat::DockBar {
public:
    CLayoutDockBar();
    ~CLayoutDockBar() override;
    // The registered auto-hide bar is docked here (and shown).
    bool HoldsAutoHideBar() const;

protected:
    void OnSizeParent(plat::SizeParentLayout& layout) override;
};
