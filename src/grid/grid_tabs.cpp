/*
 * Builds the grid's tab list from three sources: the user's file, a built-in table when the file
 * is unusable, and tabs the application appends through hooks. LoadGridTabs empties g_GridTabs and
 * refills it in display order, and SaveGridTabs writes the ordinary tabs back as raw records. A
 * resolving load looks block tabs up by name in the system block tables, so those tables must be
 * filled before it runs.
 */
#include "grid/grid_tabs.h"

#include <cstring>

#include "blocks/system_blocks.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "modules/signal_switch.h"
#include "platform/paths.h"
#include "platform/text.h"

std::vector<GridTabRecord> g_GridTabs;

namespace {

constexpr int kWmCommand = 273;

struct DefaultTab {
    const char* name;
    int command;
    int category;  // for menus: the menu parameter
    bool menu;
};

const DefaultTab kShortTable[] = {
    {"Ａ股", 32851, 6, false},     {"中小", 32857, 12, false},  {"创业", 32859, 14, false},
    {"Ｂ股", 32852, 7, false},     {"基金", 32854, 9, false},   {"板块指数", 32863, 18, false},
    {"定制品种", 32865, 20, false}, {"AH对照", 32864, 19, false}, {"自选", 32860, 15, false},
    {"板块", 455, -4, true},       {"自定", 455, -3, true},
};
const DefaultTab kFullTable[] = {
    {"Ａ股", 32851, 6, false},      {"沪Ａ", 32845, 0, false},     {"深Ａ", 32847, 2, false},
    {"中小", 32857, 12, false},     {"创业", 32859, 14, false},    {"Ｂ股", 32852, 7, false},
    {"权证", 32858, 13, false},     {"基金", 32854, 9, false},     {"债券", 32853, 8, false},
    {"三板", 32862, 17, false},     {"板块指数", 32863, 18, false}, {"定制品种", 32865, 20, false},
    {"AH对照", 32864, 19, false},   {"自选", 32860, 15, false},    {"地区", 455, 16, true},
    {"行业", 455, -6, true},        {"证监会行业", 455, -5, true}, {"概念", 455, -1, true},
    {"风格", 455, -7, true},        {"指数", 455, -8, true},       {"组合", 455, -2, true},
    {"自定", 455, -3, true},
};

// The static is built on the first call, so hooks can be installed before this file's own globals
// are initialised.
GridTabHooks& Hooks() {
    static GridTabHooks h;
    return h;
}

// Block tabs name their block by its position in a system table, which a new
// download may change: the name finds the block again (base - 1, no block, when
// it is gone).
// A tab holds at most 12 bytes of the name, so a longer block name is matched
// by its first 12 bytes (cut on a character boundary, as the tab was named).
struct BlockRange {
    // Both ends are inclusive, and command base + i stands for entry i of the table.
    int base, last;
    // Points at the global table itself, so a lookup sees its contents at the time of the call.
    const std::vector<SystemBlockEntry>* table;
};
const BlockRange kBlockRanges[] = {
    {37301, 37699, &g_ConceptBlocks},
    {37701, 38099, &g_StyleBlocks},
    {38101, 38499, &g_IndexBlocks},
};

int FindBlockOfTab(const std::vector<SystemBlockEntry>& table, const GridTabRecord& r) {
    const std::string tabName(r.name, strnlen(r.name, sizeof r.name));
    if (tabName.empty()) return -1;
    // Exact names are tried over the whole table first. Otherwise a longer block that shares the
    // first 12 bytes and stands earlier could take the tab of a block whose full name fits.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SystemBlockEntry& e = table[i];
        const std::string name(e.name, strnlen(e.name, sizeof e.name));
        if (name == tabName) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Cuts the block's name just as MakeGridTab cuts a tab's: a name of seven two-byte
        // characters (14 bytes) is compared by its first six.
        const std::string shown = plat::Utf8ToGbkCut(SystemBlockName(table, static_cast<int>(i)), sizeof r.name - 1);
        if (!shown.empty() && shown == tabName) return static_cast<int>(i);
    }
    return -1;
}

void ResolveBlockTab(GridTabRecord& r) {
    for (const BlockRange& b : kBlockRanges)
        if (r.command >= b.base && r.command <= b.last) {
            const int i = FindBlockOfTab(*b.table, r);
            // A concept block found at index 5 gets 37301 + 5 = 37306. Index 399 would give 37700,
            // past the range, and is treated like a missing block: 37300. The value base - 1 lies
            // in none of the three ranges, so it cannot select a block of a neighbouring table.
            r.command = i >= 0 && b.base + i <= b.last ? b.base + i : b.base - 1;
            return;
        }
}

void ReadFileTabs(std::vector<GridTabRecord>& list, bool resolve) {
    std::string bytes;
    const std::string path = plat::ResolveExisting(plat::JoinPath(g_HomePath, kGridTabFile));
    // Records are 38 bytes, so 76 bytes are two tabs, while 80 bytes reject the whole file. The
    // defaults are appended, which keeps tabs a hook has already placed in the list.
    if (path.empty() || !plat::ReadWholeFile(path, bytes) || bytes.empty() || bytes.size() % sizeof(GridTabRecord) != 0) {
        FillDefaultGridTabs(list, 0);
        return;
    }
    for (std::size_t at = 0; at + sizeof(GridTabRecord) <= bytes.size(); at += sizeof(GridTabRecord)) {
        GridTabRecord r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        // The file may hold a name without a terminator; the last byte is given up to guarantee
        // one.
        r.name[sizeof r.name - 1] = '\0';
        if (resolve) ResolveBlockTab(r);
        list.push_back(r);
    }
}

}  // namespace

GridTabRecord MakeGridTab(int kind, const std::string& name, int command, int parameter, int dropDown, int number,
                          int subKind) {
    // Zeroing supplies the name's terminator, which the memcpy below does not write, and keeps the
    // reserved bytes defined when the record is saved.
    GridTabRecord r{};
    r.kind = static_cast<std::uint8_t>(kind);
    const std::string gbk = plat::Utf8ToGbkCut(name, sizeof r.name - 1);
    std::memcpy(r.name, gbk.data(), gbk.size());
    r.message = kWmCommand;
    r.command = command;
    r.parameter = parameter;
    r.dropDown = dropDown;
    r.number = number;
    r.subKind = static_cast<std::uint8_t>(subKind);
    return r;
}

std::string GridTabName(const GridTabRecord& tab) {
    return plat::GbkToUtf8(std::string_view(tab.name, strnlen(tab.name, sizeof tab.name)));
}

GridTabHooks& GetGridTabHooks() { return Hooks(); }

int FillDefaultGridTabs(std::vector<GridTabRecord>& list, int full) {
    // Menu rows put their value into parameter, with dropDown 1 and number -1; list rows put it
    // into number. So 地区 gets parameter 16, and 沪Ａ gets parameter 0 and number 0.
    auto add = [&list](const DefaultTab& t) {
        list.push_back(t.menu ? MakeGridTab(0, t.name, t.command, t.category, 1, -1)
                              : MakeGridTab(0, t.name, t.command, 0, 0, t.category));
    };
    if (full) {
        for (const DefaultTab& t : kFullTable) add(t);
    } else {
        for (const DefaultTab& t : kShortTable) add(t);
    }
    return static_cast<int>(list.size());
}

int LoadGridTabs(int resolve) {
    g_GridTabs.clear();
    const GridTabHooks& h = Hooks();
    const bool market = g_HasDS && g_DSInTabSet;
    // Without resolve no hook runs and the commands stay as stored, which gives the plain list of
    // the file.
    if (resolve) {
        if (g_DSTabFirst && market && h.addExtMarketTabs) h.addExtMarketTabs();
        // An installed signalFlag hook replaces g_SignalSwitch altogether; the two are not
        // combined.
        const bool signal = h.signalFlag ? h.signalFlag() : g_SignalSwitch != 0;
        if (signal && h.addSignalTab) h.addSignalTab();
    }
    ReadFileTabs(g_GridTabs, resolve != 0);
    if (resolve && !g_DSTabFirst && market && h.addExtMarketTabs) h.addExtMarketTabs();
    return static_cast<int>(g_GridTabs.size());
}

bool SaveGridTabs() {
    std::string bytes;
    // Tabs of other kinds are skipped, as the hooks add them anew at each resolving load. With no
    // ordinary tab left the file comes out empty, and the next load takes the short default table.
    for (const GridTabRecord& r : g_GridTabs)
        if (r.kind == 0) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    return plat::WriteFileReplace(plat::JoinPath(g_HomePath, kGridTabFile), bytes);
}
