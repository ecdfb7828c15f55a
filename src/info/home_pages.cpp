#include "info/home_pages.h"

#include <cstring>

#include "core/view_services.h"
#include "platform/window.h"

namespace {

bool IsHomePageView(const plat::Window& w) {
    for (const plat::RuntimeClass* c = w.GetRuntimeClass(); c; c = c->base)
        if (c->name && std::strcmp(c->name, kHomePageViewClass) == 0) return true;
    return false;
}

}  // namespace

int NotifyHomePageViews() {
    int told = 0;
    const int n = RegisteredViewCount();
    for (int i = 0; i < n; ++i) {
        plat::Window* w = RegisteredViewAt(i);
        if (!w || !w->IsWindow() || !IsHomePageView(*w)) continue;
        w->PostMessage(UM_HOME_PAGES_CHANGED, 0, 0);
        ++told;
    }
    return told;
}
