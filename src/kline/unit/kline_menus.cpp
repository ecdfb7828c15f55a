/*
 * Parses the chart menu's text into the caller's holder, which must outlive the returned sub-menu;
 * one without items counts as missing.
 */
#include "kline/unit/kline_menus.h"

#include <string>

#include "platform/resources.h"

plat::Menu* LoadSmallChartMenu(plat::Menu& holder) {
    const std::string text = plat::LoadTextResource(plat::GetResourceModule(), kChartMenuResource, plat::RT_MENU);
    if (text.empty() || !holder.LoadFromText(text)) return nullptr;
    plat::Menu* sub = holder.GetSubMenu(kSmallChartSubMenu);
    return sub && sub->GetMenuItemCount() > 0 ? sub : nullptr;
}
