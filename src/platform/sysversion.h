#pragma once
// The operating-system version that version-dependent drawing asks for. Fixed,
// like the system metrics, so that layouts and rendered images are the same on
// every machine: we report a current NT version (6.1).
namespace plat {

struct SystemVersion {
    int major = 6;
    int minor = 1;
};
SystemVersion GetSystemVersion();
// Menus are drawn with the visual style of the system (themed): yes.
bool MenusAreThemed();

}  // namespace plat
