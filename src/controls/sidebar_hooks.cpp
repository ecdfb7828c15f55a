#include "controls/sidebar_hooks.h"

namespace {
SideBarSettings g_settings;
SideBarHooks g_hooks;
}  // namespace

SideBarSettings& GetSideBarSettings() { return g_settings; }
SideBarHooks& GetSideBarHooks() { return g_hooks; }

void ResetSideBarSettings() {
    g_settings = SideBarSettings{};
    g_hooks = SideBarHooks{};
}

bool IsSwitchBar2Caption() {
    const SideBarSettings& s = g_settings;
    return (s.sideTreePageClosed || s.rzModuleShown) && s.keyboardSearchOff && s.captionLookSwitch;
}
