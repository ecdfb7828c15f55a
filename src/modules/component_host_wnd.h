#pragma once
// The child window of the host view in which a hosted module shows its own
// window. The module-host unit creates it, places it over its rectangle and
// destroys it after the module has ended.
#include "platform/window.h"

class ComponentHostWnd : public plat::Window {
public:
    static constexpr UINT kControlId = 33658;

    // A visible child of `parent` with an empty rectangle; false without a parent window.
    bool CreateHost(plat::Window* parent);

protected:
    // The module's window covers the host; there is nothing of its own to erase.
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
};
