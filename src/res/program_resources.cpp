#include "res/program_resources.h"

#include "platform/resources.h"
#include "res/spirit_art.h"
#include "res/toolbar_art.h"

void RegisterProgramResources() {
    for (int i = 0; i < kProgramMenuCount; ++i)
        plat::RegisterResource(plat::RT_MENU, plat::ResId(kProgramMenus[i].id), std::string_view(kProgramMenus[i].text));
    RegisterToolbarResources();
    RegisterSpiritArt();
}
