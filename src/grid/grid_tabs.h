#pragma once
// The tabs of the quote grid (categories, blocks, extended groups). Their list
// is filled from the user's tab settings; until those are read the list is empty
// and the grid shows its built-in tabs.
#include <string>
#include <vector>

struct GridTab {
    std::string title;  // UTF-8
    int kind = 0;
    int value = 0;
};
extern std::vector<GridTab> g_GridTabs;

// (Re)reads the tab list; reload 1 after the extended host or the blocks changed.
// Returns the number of tabs.
int LoadGridTabs(int reload);
