/*
 * Keeps one shared table of the local instruments whose code begins "393". LoadLocalIndexTable
 * rebuilds it from the list a core hook supplies, and g_LocalIndexCount is updated together with
 * the table.
 */
#include "blocks/local_indexes.h"

#include <algorithm>
#include <cstring>

#include "blocks/user_blocks.h"
#include "core/core_hooks.h"
#include "core/records.h"
#include "libs/gear/pinyin.h"

namespace {

std::vector<LocalIndexEntry>& Table() {
    static std::vector<LocalIndexEntry> table;
    return table;
}

constexpr int kMaxLocalEntries = 1200;

}  // namespace

const std::vector<LocalIndexEntry>& LocalIndexes() { return Table(); }

int LoadLocalIndexTable() {
    std::vector<LocalIndexEntry>& table = Table();
    // Emptied before the hook is asked, so each early return leaves an empty table and a zero
    // count instead of old entries.
    table.clear();
    g_LocalIndexCount = 0;
    const auto& list = GetCoreHooks().getLocalStockList;
    if (!list) return 0;
    const LocalStockEntry* entries = nullptr;
    const int n = list(&entries);
    // The holder's count is checked before its array is read.
    if (!entries || n <= 0) return 0;
    // The limit counts entries looked at, not entries kept.
    for (int i = 0; i < std::min(n, kMaxLocalEntries); ++i) {
        const LocalStockEntry& e = entries[i];
        const std::string code(e.code, strnlen(e.code, sizeof e.code));
        // A code shorter than three characters also compares unequal and is skipped.
        if (code.compare(0, 3, "393") != 0) continue;
        LocalIndexEntry x;
        x.code = code;
        x.name.assign(e.name, strnlen(e.name, sizeof e.name));
        x.pinyin = gear::GetPYStr(x.name.data(), x.name.size(), 8);
        table.push_back(std::move(x));
    }
    g_LocalIndexCount = static_cast<int>(table.size());
    return g_LocalIndexCount;
}

void ClearLocalIndexTable() {
    Table().clear();
    g_LocalIndexCount = 0;
}
