// The tick cache of past days: whole days appended to one file, found again
// through an index that lives in memory only.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/instrument_store.h"
#include "intraday/range_stat_dlg.h"
#include "platform/paths.h"

static_assert(sizeof(TickRecord) == 16);

TickCacheIndex g_TickCacheIndex;

// Only the index is emptied. The blocks stay in the file, but nothing finds them any more.
void ClearTickCacheIndex() { g_TickCacheIndex = TickCacheIndex{}; }

std::string TickCachePath() { return plat::JoinPath(g_HomePath, "zst_cache\\histicache.htc"); }

namespace {

// The running index alone is not enough, so market and code must agree as well. strncmp is bounded
// because a code may fill its array without a terminator.
bool SameInstrument(const TickCacheEntry& e, int runningIndex, const InstrumentRecord* r) {
    return e.runningIndex == runningIndex && e.market == r->market &&
           std::strncmp(e.code, r->code, sizeof e.code) == 0;
}

int RunningIndexOf(const InstrumentRecord* r) {
    if (!r || !g_pStockDataManager)
        return -1;
    return g_pStockDataManager->GetIndexByCode(r->code, r->market);
}

}  // namespace

// Returns 0 on every path; whether the day was stored shows only in the index.
int RangeStatDlg::AppendTickCache(int d) {
    if (d < 0 || d >= rangestat::kDays)
        return 0;
    const Day& day = days[d];
    const InstrumentRecord* r = Instrument();
    const int index = RunningIndexOf(r);
    if (day.ticks.empty() || !r || index < 0 || static_cast<std::int32_t>(day.date) < 0)
        return 0;
    const std::string path = TickCachePath();
    plat::CreateFolders(plat::JoinPath(g_HomePath, "zst_cache"));
    std::FILE* f = plat::OpenFile(path, "a+b");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    // Taken after the seek to the end, this is where the appended block will begin, and
    // ReadTickCache seeks to it later.
    const long offset = std::ftell(f);
    const std::size_t n = day.ticks.size();
    const std::size_t written = std::fwrite(day.ticks.data(), sizeof(TickRecord), n, f);
    std::fclose(f);
    if (offset < 0 || written != n)
        return 0;  // a block the file does not fully hold is never indexed
    TickCacheEntry& e = g_TickCacheIndex.rows[g_TickCacheIndex.next];
    e = TickCacheEntry{};
    e.runningIndex = index;
    e.date = static_cast<std::int32_t>(day.date);
    e.count = static_cast<std::int32_t>(n);
    e.offset = static_cast<std::int32_t>(offset);
    e.market = r->market;
    std::memcpy(e.code, r->code, sizeof e.code);
    // The rows form a ring: once all are used, the next day overwrites the oldest entry.
    g_TickCacheIndex.next = (g_TickCacheIndex.next + 1) % kTickCacheRows;
    return 0;
}

// Works in two steps. Without a buffer it returns the day's tick count, or -1 if the day isn't
// indexed; with one it returns the ticks read, 0 when there are none. An instrument without a
// running index gives -1 either way.
int RangeStatDlg::ReadTickCache(const InstrumentRecord* r, int date, TickRecord* buffer, int maximum) {
    const int index = RunningIndexOf(r);
    if (index < 0)
        return -1;
    const TickCacheEntry* found = nullptr;
    for (const TickCacheEntry& e : g_TickCacheIndex.rows)
        if (e.count > 0 && e.date == date && SameInstrument(e, index, r)) {
            found = &e;
            break;
        }
    if (!buffer || maximum < 1)
        return found ? found->count : -1;  // not cut to 16 bits: a busy day holds more
    if (!found)
        return 0;
    std::FILE* f = plat::OpenFile(TickCachePath(), "rb");
    if (!f)
        return 0;
    int got = 0;
    if (std::fseek(f, found->offset, SEEK_SET) == 0)
        got = static_cast<int>(std::fread(buffer, sizeof(TickRecord),
                                          static_cast<std::size_t>(std::min(maximum, found->count)), f));
    std::fclose(f);
    return got;
}
