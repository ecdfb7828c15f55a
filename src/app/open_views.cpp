#include "app/open_views.h"

#include <algorithm>

OpenViewRegistry g_OpenViews;
int g_Closing = 0;
plat::Window* g_pActiveComView = nullptr;

void OpenViewRegistry::Register(plat::Window* view) {
    if (view == nullptr) return;
    for (const Entry& e : entries_)
        if (e.view == view && e.hwnd == view->GetSafeHwnd()) return;
    entries_.push_back(Entry{view, view->GetSafeHwnd()});
}

void OpenViewRegistry::Unregister(plat::Window* view) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [view](const Entry& e) { return e.view == view; }),
                   entries_.end());
}

void OpenViewRegistry::Clear() { entries_.clear(); }

plat::Window* OpenViewRegistry::GetAt(int i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    // The handle outlives the window: only a live handle vouches for the pointer.
    return e.hwnd != nullptr && plat::Window::FromHandle(e.hwnd) == e.view ? e.view : nullptr;
}

bool OpenViewRegistry::IsLive(const plat::Window* view) const {
    if (view == nullptr) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (entries_[static_cast<std::size_t>(i)].view == view && GetAt(i) != nullptr) return true;
    return false;
}

int IsCurrentViewValid() {
    return g_MainFrameReady && !g_Closing && g_OpenViews.GetCount() > 0 && g_pActiveComView != nullptr &&
                   g_OpenViews.IsLive(g_pActiveComView)
               ? 1
               : 0;
}
