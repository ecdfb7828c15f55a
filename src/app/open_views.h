#pragma once
// The open-view registry and the main frame's state that the scheme switch and
// the shared utilities read. Views register when they are created and leave when
// they are destroyed; entries keep the window handle, so a view that is gone is
// never touched.
#include <vector>

#include "core/globals.h"
#include "platform/window.h"

class OpenViewRegistry {
public:
    // Once per view; registering again does nothing.
    void Register(plat::Window* view);
    void Unregister(plat::Window* view);
    void Clear();

    // Number of views registered.
    int GetCount() const { return static_cast<int>(entries_.size()); }
    // View i in registry order; null when it is gone.
    plat::Window* GetAt(int i) const;
    // True when the view is registered and its window still exists.
    bool IsLive(const plat::Window* view) const;

private:
    struct Entry {
        plat::Window* view;
        HWND hwnd;
    };
    std::vector<Entry> entries_;
};

extern OpenViewRegistry g_OpenViews;

extern int g_Closing;                      // 1 once the frame is closing
extern plat::Window* g_pActiveComView;     // the active composite view, or null

// 1 when the main frame is ready, not closing, at least one view is registered,
// and the active view is set, registered and its window still exists.
int IsCurrentViewValid();
