#pragma once
// The right-button menus of the K-line chart that come from the chart menu
// resource (455). Sub-menu 21, "<RIGHT22>", is the small two-pane chart's menu.
#include "platform/menu.h"

inline constexpr unsigned kChartMenuResource = 455;
inline constexpr int kSmallChartSubMenu = 21;

// Loads the small chart's menu into holder and answers the popup to track
// (a sub-menu of holder), null when the program's resources do not hold it.
plat::Menu* LoadSmallChartMenu(plat::Menu& holder);
