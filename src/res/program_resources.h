#pragma once
// The resources compiled into the program: the menus of src/res/menus. Start-up
// registers them before the first window opens; tests register them too.
struct ProgramMenu {
    unsigned id;
    const char* text;  // the menu description (platform/menu.h)
};
extern const ProgramMenu kProgramMenus[];
extern const int kProgramMenuCount;

// Registers every menu as the program module's RT_MENU resource of its id.
void RegisterProgramResources();
