#pragma once
// The tabs of the quote grid (categories, block menus, extended markets): the
// program-wide list, its file "gridtab.dat" in the user folder and the two
// built-in default tables. The application places its special tabs around the
// file's through the hooks below.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct GridTabRecord {
    std::uint8_t kind;        // 0 ordinary (the only kind in the file), 1 market group, 2 category tab
    char name[13];            // GBK, NUL-terminated, 12 bytes at most
    std::int32_t message;     // 273 (WM_COMMAND)
    std::int32_t command;
    std::int32_t parameter;
    std::int32_t dropDown;    // 1: the tab opens a menu
    std::int32_t number;      // category of the list, or the market tabs' running number
    std::uint8_t subKind;     // icon kind of market tabs: 0 none, 1 Hong Kong, 2 futures
    std::uint8_t reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(GridTabRecord) == 38);
static_assert(offsetof(GridTabRecord, name) == 1 && offsetof(GridTabRecord, message) == 14 &&
              offsetof(GridTabRecord, command) == 18 && offsetof(GridTabRecord, parameter) == 22 &&
              offsetof(GridTabRecord, dropDown) == 26 && offsetof(GridTabRecord, number) == 30 &&
              offsetof(GridTabRecord, subKind) == 34);

inline constexpr const char* kGridTabFile = "gridtab.dat";
extern std::vector<GridTabRecord> g_GridTabs;

// A tab record with its name (UTF-8, cut to 12 GBK bytes on a character boundary).
GridTabRecord MakeGridTab(int kind, const std::string& name, int command, int parameter, int dropDown, int number,
                          int subKind = 0);
std::string GridTabName(const GridTabRecord& tab);  // UTF-8

// The application's special tabs, appended to g_GridTabs. Defaults: none.
struct GridTabHooks {
    std::function<void()> addExtMarketTabs;
    std::function<void()> addSignalTab;
    // The trading account's signal flag. Default: g_SignalSwitch.
    std::function<bool()> signalFlag;
};
GridTabHooks& GetGridTabHooks();

// Empties the list; with resolve (the list for display) the market tabs come
// first when DSTabFirst, HasDS and DSInTabSet are all set, then the signal tab
// when the flag is set; then the file's records (with resolve, a block tab finds
// its concept, style or index block again by name), or the short default table
// when the file is missing, empty or not a whole number of records; last the
// market tabs when they did not come first. Returns the number of tabs.
int LoadGridTabs(int resolve);
// Appends the short (11) or the full (22) default table; the list's count after.
int FillDefaultGridTabs(std::vector<GridTabRecord>& list, int full);
// Writes the ordinary tabs (kind 0) to the file; false when it could not be written.
bool SaveGridTabs();
