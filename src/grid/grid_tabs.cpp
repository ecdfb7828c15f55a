#include "grid/grid_tabs.h"

std::vector<GridTab> g_GridTabs;

int LoadGridTabs(int) {
    // The user's tab settings are not read yet: the grid keeps its built-in tabs.
    g_GridTabs.clear();
    return 0;
}
