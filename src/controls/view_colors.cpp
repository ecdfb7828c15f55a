/*
 * Keeps a table from run-time class names to functions and uses it to tell an open view that the
 * colour scheme changed. RefreshViewColors looks the view's class up in it, and the table fills
 * itself with the built-in entries at first use.
 */
#include "controls/view_colors.h"

#include <map>
#include <string>

#include "platform/text.h"
#include "platform/window.h"

namespace {

void SendSchemeChanged(plat::Window& view) { view.SendMessage(UM_SCHEME_CHANGED, 0, 0); }

std::map<std::string, ViewColorReceiver>& Receivers() {
    static std::map<std::string, ViewColorReceiver> table = {{"CComView", SendSchemeChanged},
                                                             {"CComView2", SendSchemeChanged}};
    return table;
}

}  // namespace

void SetViewColorReceiver(std::string_view className, ViewColorReceiver receiver) {
    if (receiver)
        Receivers()[std::string(className)] = std::move(receiver);
    else
        Receivers().erase(std::string(className));
}

void ResetViewColorReceivers() {
    auto& t = Receivers();
    t.clear();
    t["CComView"] = SendSchemeChanged;
    t["CComView2"] = SendSchemeChanged;
}

void RefreshViewColors(plat::Window* view) {
    if (view == nullptr) return;
    const auto& table = Receivers();
    // The walk goes from the view's own class towards its bases and stops at the first hit, so a
    // receiver for a derived class wins over one for its base.
    for (const plat::RuntimeClass* c = view->GetRuntimeClass(); c != nullptr; c = c->base) {
        if (c->name == nullptr) continue;
        const auto it = table.find(c->name);
        if (it != table.end()) {
            // Copy: a receiver may change the table.
            const ViewColorReceiver fn = it->second;
            fn(*view);
            return;
        }
    }
}
