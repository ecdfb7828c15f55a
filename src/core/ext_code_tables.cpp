/*
 * Loads the extended markets, their trading times and instruments from hq_cache files into global
 * tables and the instrument store, writes those files, and answers lookups on the result.
 * LoadExtCodeTable drives the load: header, markets, time slots, then the instruments, which refer
 * to both. Records carry a market id, while a slot is the row index in g_ExtMarkets and holds only
 * until the next load. Market groups decide which markets are kept and supply the displayed names,
 * so they have to be read before the tables; ResetExtMarketCache keeps that order.
 */
#include "core/ext_code_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "libs/gear/pinyin.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

// Only the first g_ExtMarketCount rows are valid; they are packed without gaps, in file order.
ExtMarketRecord g_ExtMarkets[kExtMarketRows];
std::int16_t g_ExtMarketCount = 0;
ExtCodeHeader g_ExtCodeHeader;
int g_ExtCodeReload = 0;
// When nonzero, LoadExtCodeTable zeroes the time slots before filling them, instead of merging
// into the old ones.
int g_ExtTimeReload = 0;
int g_ExtHasLongNames = 0;
int g_ExtHasMarkets23To26 = 0;
int g_ExtHasMarkets51To53 = 0;

ExtMarketGroup g_ExtGroups[kExtMaxGroups];
int g_ExtGroupCount = 0;
// When nonzero, LoadExtMarketTable drops markets that no configured group lists.
int g_ExtGroupsConfigured = 0;

namespace {

// The group this loader added for ungrouped markets, replaced on every load.
int g_OtherGroup = -1;

// An id of 0 marks an empty entry and never matches. skipGroup leaves one group out of the search;
// -1 leaves out none.
bool IsGrouped(int id, int skipGroup) {
    for (int g = 0; g < g_ExtGroupCount; ++g) {
        if (g == skipGroup)
            continue;
        for (std::uint32_t v : g_ExtGroups[g].ids)
            if (v != 0 && static_cast<int>(v) == id)
                return true;
    }
    return false;
}

void AddOtherGroup() {
    const std::string name = plat::Utf8ToGbk("其它品种");
    // The old group is removed only if it is still the last one and still bears this name;
    // otherwise the index may now belong to a configured group. With g_OtherGroup 3 and a count of
    // 4, the count drops to 3 and entry 3 is reused.
    if (g_OtherGroup >= 0 && g_OtherGroup == g_ExtGroupCount - 1 &&
        std::strncmp(g_ExtGroups[g_OtherGroup].name, name.c_str(), sizeof(g_ExtGroups[0].name)) == 0)
        --g_ExtGroupCount;
    g_OtherGroup = -1;
    if (g_ExtGroupCount >= 63)
        return;
    ExtMarketGroup grp{};
    std::memcpy(grp.name, name.data(), std::min(name.size(), sizeof(grp.name) - 1));
    int n = 0;
    for (int i = 0; i < g_ExtMarketCount && n < 64; ++i) {
        const ExtMarketRecord& m = g_ExtMarkets[i];
        if (IsGrouped(m.id, -1))
            continue;
        grp.ids[n] = m.id;
        // The limit of one byte less than the field keeps the final zero of the cleared grp as
        // terminator.
        const std::size_t len = plat::GbkPrefixLength(std::string_view(m.name, ::strnlen(m.name, sizeof(m.name))),
                                                      sizeof(grp.names[n]) - 1);
        std::memcpy(grp.names[n], m.name, len);
        ++n;
    }
    if (n == 0)
        return;
    // Remembered so that the next load can ignore and replace this group.
    g_OtherGroup = g_ExtGroupCount;
    g_ExtGroups[g_ExtGroupCount++] = grp;
}

std::string CachePath(const char* name) { return plat::JoinPath(g_HomePath, std::string("hq_cache\\") + name); }

bool ReadFile(const char* name, std::string& out) { return plat::ReadWholeFile(CachePath(name), out); }

const ExtMarketRecord* MarketOf(int id) {
    const int slot = GetExtMarketSlot(id);
    return slot >= 0 ? &g_ExtMarkets[slot] : nullptr;
}

}  // namespace

// Returns 0 only when the file cannot be read; a file without usable rows gives 1 and an empty
// table. Integer division ignores an incomplete row at the end.
int LoadExtMarketTable() {
    g_ExtMarketCount = 0;
    std::memset(g_ExtMarkets, 0, sizeof(g_ExtMarkets));
    std::string bytes;
    if (!ReadFile("ds_mrk.dat", bytes))
        return 0;
    const std::size_t rows = std::min<std::size_t>(bytes.size() / sizeof(ExtMarketRecord), kExtMarketRows);
    for (std::size_t i = 0; i < rows; ++i) {
        ExtMarketRecord m;
        std::memcpy(&m, bytes.data() + i * sizeof(m), sizeof(m));
        if (m.id < 10 || m.name[0] == 0)
            continue;
        // The file's text may fill the whole field, so the terminators are forced before the names
        // are used as strings.
        m.name[sizeof(m.name) - 1] = 0;
        m.shortName[sizeof(m.shortName) - 1] = 0;
        // The group added by the previous load is skipped here; otherwise its members would count
        // as configured and survive the filter.
        if (g_ExtGroupsConfigured && !IsGrouped(m.id, g_OtherGroup))
            continue;
        g_ExtMarkets[g_ExtMarketCount++] = m;
    }
    // Runs after the loop because it collects its members from the finished g_ExtMarkets.
    AddOtherGroup();
    return 1;
}

// Merges the file's rows into slots, keyed by market and tableId. map[i] receives the slot of file
// row i, or stays -1 when the row found no place, so instruments can turn their row number into a
// slot.
int LoadExtTimeTable(int n, TradingTimeRecord* slots, int* map) {
    if (map)
        std::fill(map, map + kExtMaxTimeRecords, -1);
    std::string bytes;
    if (!slots || !ReadFile("ds_time.dat", bytes))
        return 0;
    n = std::clamp(n, 0, kExtMaxTimeRecords);
    n = std::min(n, static_cast<int>(bytes.size() / sizeof(TradingTimeRecord)));
    for (int i = 0; i < n; ++i) {
        TradingTimeRecord t;
        std::memcpy(&t, bytes.data() + i * sizeof(t), sizeof(t));
        // A missing second session becomes an empty one at the first close: a close of 900 gives
        // open 900 and close 900, which BuildExtSessions reads as the end of the list.
        if (t.open[1] == 0) {
            t.open[1] = t.close[0];
            t.close[1] = t.close[0];
        }
        int slot = -1;
        // A row with the same key is searched for first, so a repeated load overwrites its slot
        // rather than taking another.
        for (int s = 0; s < kExtMaxTimeRecords && slot < 0; ++s)
            if (slots[s].market == t.market && std::memcmp(slots[s].tableId, t.tableId, 4) == 0)
                slot = s;
        for (int s = 0; s < kExtMaxTimeRecords && slot < 0; ++s) {
            const auto* b = reinterpret_cast<const std::uint8_t*>(&slots[s]);
            // A slot counts as free when bytes 0, 1 and 24 are all zero, which is why zeroing the
            // slots empties them.
            if (b[0] == 0 && b[1] == 0 && b[24] == 0)
                slot = s;
        }
        if (slot < 0)
            continue;
        slots[slot] = t;
        if (map)
            map[i] = slot;
    }
    return 1;
}

// Returns 0 when the code file is missing or shorter than its header, or when the time file cannot
// be read; the header global and the market table may already have changed by then.
int LoadExtCodeTable(StockDataManager& store) {
    std::memset(&g_ExtCodeHeader, 0, sizeof(g_ExtCodeHeader));
    std::string bytes;
    if (!ReadFile("ds_code.dat", bytes) || bytes.size() < sizeof(ExtCodeHeader))
        return 0;
    std::memcpy(&g_ExtCodeHeader, bytes.data(), sizeof(g_ExtCodeHeader));
    // The result is not needed: with an empty market table MarketOf rejects each row below, and no
    // instrument is added.
    LoadExtMarketTable();
    TradingTimeRecord* slots = store.GetExtTradingTime(0);
    if (g_ExtTimeReload)
        std::memset(slots, 0, sizeof(TradingTimeRecord) * StockDataManager::kTradingTimeSlots);
    int map[kExtMaxTimeRecords];
    const std::uint32_t timeCount = g_ExtCodeHeader.timeCount;
    // The minimum is taken on the unsigned value, so a huge count cannot turn negative in the cast
    // to int.
    const int nTimes = static_cast<int>(std::min<std::uint32_t>(timeCount, kExtMaxTimeRecords));
    if (!LoadExtTimeTable(nTimes, slots, map))
        return 0;
    g_ExtHasLongNames = 0;
    // The header's count is trusted only as far as the file holds records.
    const std::uint32_t headerCount = g_ExtCodeHeader.codeCount;
    // The size check above guarantees that the subtraction does not wrap. A header count of 1000
    // in a file holding 10 whole records gives 10.
    const std::size_t nCodes =
        std::min<std::size_t>(headerCount, (bytes.size() - sizeof(ExtCodeHeader)) / sizeof(ExtCodeRecord));
    for (std::size_t i = 0; i < nCodes; ++i) {
        if (store.GetExtCount() >= StockDataManager::kExtCapacity - 1)
            break;
        ExtCodeRecord c;
        std::memcpy(&c, bytes.data() + sizeof(ExtCodeHeader) + i * sizeof(c), sizeof(c));
        const ExtMarketRecord* m = MarketOf(c.market);
        if (!m)
            continue;
        InstrumentRecord r{};
        r.kind = static_cast<std::int8_t>(c.kind);
        r.market = c.market;
        // Zero decimals in the record mean that the market's own value applies.
        r.decimals = c.decimals != 0 ? c.decimals : m->decimals;
        std::memcpy(r.code, c.code, sizeof(c.code));
        r.code[sizeof(r.code) - 1] = 0;
        // An instrument without a name shows its code instead.
        if (c.name[0] == 0)
            std::memcpy(r.name, r.code, sizeof(c.code));
        else
            std::memcpy(r.name, c.name, sizeof(c.name));
        r.name[sizeof(r.name) - 1] = 0;
        // Needs the finished, terminated name, so the fallback to the code has to come first.
        gear::GetPYStr(r.name, sizeof(r.name), c.pinyin, sizeof(c.pinyin));
        std::memcpy(r.pinyin, c.pinyin, sizeof(r.pinyin));
        r.lotSize = c.lotSize;
        r.amountFactor = c.amountFactor;
        const int rec = c.timeRecord;
        // Translates the file's row number into a store slot: with timeRecord 2 and map[2] = 7 the
        // instrument gets 7. A row out of range or without a slot gives kNoTimeSlot.
        r.timeTable = (rec >= 0 && rec < nTimes && map[rec] >= 0) ? static_cast<std::uint16_t>(map[rec])
                                                                   : kNoTimeSlot;
        r.contractUnit = c.contractUnit;
        // The file holds hundredths: 20 becomes a step of 0.2.
        r.priceStep = static_cast<float>(c.priceStep) / 100.0f;
        r.ratio = static_cast<float>(c.ratio) / 100.0f;
        // Market 47 records without a contract unit get fixed defaults, which also replace the
        // step and ratio just read.
        if (c.market == 47 && r.contractUnit == 0) {
            r.contractUnit = 300;
            r.priceStep = 0.2f;
            r.ratio = 0.1f;
        }
        r.regionCode = -1;
        r.industryCode = -1;
        // Counted in bytes, not characters: five two-byte characters make 10 and set the flag.
        if (::strnlen(r.name, sizeof(r.name)) > 8)
            g_ExtHasLongNames = 1;
        if (IsMarket23To26(c.market))
            g_ExtHasMarkets23To26 = 1;
        if (IsKindChar345(c.market))
            g_ExtHasMarkets51To53 = 1;
        store.AddExtInstrument(r);
    }
    store.LoadExtMarks();
    // The cast gives null when the store's reference data is of another type, and then these files
    // are left alone.
    if (auto* ref = dynamic_cast<HqCacheDataStore*>(store.GetReferenceData())) {
        ref->ClearExtTables();
        ref->LoadHkFiles();
        ref->LoadFundFiles();
        ref->LoadFundExtras();
        ref->LoadCode2gp();
        if (g_pCategoryManager && g_FundInfo.count > 0)
            g_pCategoryManager->LoadFundCategories();
    }
    return 1;
}

// Returns the first row with this id, or -1. Slots must be looked up again after each load, as
// rows can move.
int GetExtMarketSlot(int id) {
    for (int i = 0; i < g_ExtMarketCount; ++i)
        if (g_ExtMarkets[i].id == id)
            return i;
    return -1;
}

// Compares the whole field, case included; the first match wins and -1 means none.
int FindExtMarketId(const char* shortName) {
    if (!shortName)
        return -1;
    for (int i = 0; i < g_ExtMarketCount; ++i)
        if (std::strncmp(g_ExtMarkets[i].shortName, shortName, sizeof(g_ExtMarkets[i].shortName)) == 0)
            return g_ExtMarkets[i].id;
    return -1;
}

bool IsMarket23To26(int id) { return id >= 23 && id <= 26; }
// Takes a character code, but also works on market ids, since '3', '4' and '5' are 51, 52 and 53;
// LoadExtCodeTable passes an id.
bool IsKindChar345(int c) { return c == '3' || c == '4' || c == '5'; }

// Flattens up to four open/close pairs into eight minutes. Without a record the Shanghai sessions
// are used.
void BuildExtSessions(const TradingTimeRecord* rec, TradingSessions* out) {
    if (!out)
        return;
    if (!rec) {
        *out = g_SessionTimesSH;
        return;
    }
    TradingSessions s{};
    s.t[0] = static_cast<std::int16_t>(rec->open[0]);
    s.t[1] = static_cast<std::int16_t>(rec->close[0]);
    int pairs = 1;
    for (int p = 1; p < 4; ++p) {
        const int open = rec->open[p];
        const int close = rec->close[p];
        // The first zero or empty pair ends the list; later pairs are not looked at.
        if (open == 0 || open == close)
            break;
        s.t[p * 2] = static_cast<std::int16_t>(open);
        s.t[p * 2 + 1] = static_cast<std::int16_t>(close);
        ++pairs;
    }
    // Unused places repeat the last close: pairs 540-690 and 780-900 give 540, 690, 780, 900, 900,
    // 900, 900, 900.
    for (int k = pairs * 2; k < 8; ++k)
        s.t[k] = s.t[pairs * 2 - 1];
    *out = s;
}

// Converts a local minute of the day to the market's own clock; with an offset of 60, minute 600
// becomes 540. Only a positive offset is applied, and an unknown market leaves the minute
// unshifted.
int ExtMarketMinute(const TradingTimeRecord* rec, int localMinute) {
    int t = localMinute;
    if (!rec)
        return t;
    if (const ExtMarketRecord* m = MarketOf(rec->market)) {
        const int offset = m->clockOffset;
        if (offset > 0)
            t -= offset;
    }
    const int dayEnd = rec->dayEnd;
    const int dayStart = rec->dayStart;
    // Where the trading day runs past midnight, early minutes belong to the previous day: with
    // dayEnd 1590 and dayStart 540, minute 60 counts as 1500.
    if (dayEnd > 1440 && t < dayStart)
        t += 1440;
    return t;
}

// Mode 1 asks for the current index directly from the sessions; other modes first shift the minute
// of the day to the market's clock.
int GetExtMinuteIndex(const TradingTimeRecord* rec, int mode) {
    if (!rec)
        return 0;
    TradingSessions s;
    BuildExtSessions(rec, &s);
    if (mode == 1)
        return GetCurrentMinuteIndex(&s);
    return GetSessionMinuteIndex(ExtMarketMinute(rec, GetMinuteOfDay(1)), &s);
}

// Cuts a contract code to its leading letters: "IF2409" and "IFL0" both give "IF". At most 10
// bytes are used, and a code starting with a digit gives "". The result lives in a static buffer
// that the next call overwrites, so it must be copied to be kept.
const char* GetFuturesRoot(const char* code) {
    static char text[11];
    text[0] = 0;
    if (!code)
        return text;
    const std::size_t len = ::strnlen(code, 10);
    std::memcpy(text, code, len);
    text[len] = 0;
    // A continuous contract ("IFL0") ends in "L" plus one character.
    std::size_t cut = (len >= 2 && text[len - 2] == 'L') ? len - 2 : len;
    for (std::size_t i = 0; i < cut; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            cut = i;
            break;
        }
    }
    text[cut] = 0;
    return text;
}

// ---- Market groups ------------------------------------------------------------------

void ClearExtMarketGroups() {
    g_ExtGroupCount = 0;
    // Forgotten together with the groups, so that AddOtherGroup does not take a newly read group
    // for its own.
    g_OtherGroup = -1;
    std::memset(g_ExtGroups, 0, sizeof(g_ExtGroups));
}

namespace {

// The fields of a ","-separated list, at most `max`, empty ones kept in place.
std::vector<std::string> SplitList(const std::string& text, std::size_t max) {
    // "a,,b" gives three fields and "a," gives two, the last one empty; an empty text gives none.
    // Keeping empty fields matters because ids and names are matched by position.
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::size_t p = 0;
    while (out.size() < max) {
        const std::size_t q = text.find(',', p);
        out.push_back(text.substr(p, q == std::string::npos ? std::string::npos : q - p));
        if (q == std::string::npos)
            break;
        p = q + 1;
    }
    return out;
}

// A market id of the list; 0 (an empty entry) for anything but a number 1..255.
std::uint32_t ParseMarketId(const std::string& field) {
    const std::size_t b = field.find_first_not_of(" \t");
    const std::size_t e = field.find_last_not_of(" \t");
    // Three characters at most also means the sum below cannot overflow: " 47 " gives 47, while
    // "300" passes this test and is rejected by the range check at the end.
    if (b == std::string::npos || e - b + 1 > 3)
        return 0;
    std::uint32_t v = 0;
    for (std::size_t i = b; i <= e; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return 0;
        v = v * 10 + static_cast<std::uint32_t>(field[i] - '0');
    }
    return v <= 255 ? v : 0;
}

// Writes no terminator. The field must already be zeroed, as ClearExtMarketGroups leaves it, and
// maxBytes must be one less than its size.
void CopyGbkCut(char* field, std::size_t maxBytes, const std::string& utf8) {
    const std::string gbk = plat::Utf8ToGbkCut(utf8, maxBytes);
    std::memcpy(field, gbk.data(), gbk.size());
}

}  // namespace

// Reads numbered keys until the first missing one, so a gap ends the list: with 01, 02 and 04
// present only two groups load. Returns the number of groups.
int LoadExtMarketGroups(const std::string& path) {
    ClearExtMarketGroups();
    char key[32];
    for (int n = 1; n <= kExtMaxGroups; ++n) {
        std::snprintf(key, sizeof(key), "GUIMarket%02d", n);
        const std::optional<std::string> name = plat::FindProfileString(path, "GUISet", key);
        if (!name)
            break;
        ExtMarketGroup& g = g_ExtGroups[g_ExtGroupCount];
        CopyGbkCut(g.name, sizeof(g.name) - 1, *name);
        std::snprintf(key, sizeof(key), "GUIMarketSet%02d", n);
        const std::vector<std::string> ids = SplitList(plat::FindProfileString(path, "GUISet", key).value_or(""), 64);
        std::snprintf(key, sizeof(key), "GUIMarketName%02d", n);
        const std::vector<std::string> names =
            SplitList(plat::FindProfileString(path, "GUISet", key).value_or(""), 64);
        // An unreadable id is stored as 0, an empty entry, but keeps its place, so the names after
        // it still belong to the right ids.
        for (std::size_t i = 0; i < ids.size(); ++i)
            g.ids[i] = ParseMarketId(ids[i]);
        for (std::size_t i = 0; i < names.size(); ++i)
            CopyGbkCut(g.names[i], sizeof(g.names[i]) - 1, names[i]);
        ++g_ExtGroupCount;
    }
    return g_ExtGroupCount;
}

namespace {

// The first group entry whose market has `slot`; false when none.
bool FindEntryOfSlot(int slot, int& g, int& e) {
    // g and e are meaningful only when the result is true. Groups are searched in order, so a
    // market listed twice is found at its earliest entry.
    if (slot < 0 || slot >= g_ExtMarketCount)
        return false;
    for (g = 0; g < g_ExtGroupCount; ++g)
        for (e = 0; e < 64; ++e)
            if (g_ExtGroups[g].ids[e] != 0 && GetExtMarketSlot(static_cast<int>(g_ExtGroups[g].ids[e] & 0xFFFF)) == slot)
                return true;
    return false;
}

// Returns a static buffer shared by the name lookups, valid until the next call. The extra byte
// terminates a name that fills all 24.
const char* EntryName(int g, int e) {
    static char text[25];
    std::memcpy(text, g_ExtGroups[g].names[e], 24);
    text[24] = 0;
    return text;
}

}  // namespace

// Numbers the nonempty entries through all groups from 0: with ids 31, 0, 47 in the first group, n
// = 1 means 47. An entry whose market is not loaded still takes a number and gives -1, as does an
// n past the end.
int GetNthExtMarketSlot(int n) {
    int k = 0;
    for (int g = 0; g < g_ExtGroupCount; ++g)
        for (std::uint32_t v : g_ExtGroups[g].ids)
            if (v != 0 && k++ == n)
                return GetExtMarketSlot(static_cast<int>(v & 0xFFFF));
    return -1;
}

// Gives the group entry's name in GBK, or "" when the slot is out of range or no group lists it.
const char* GetExtMarketName(int slot) {
    int g = 0, e = 0;
    return FindEntryOfSlot(slot, g, e) ? EntryName(g, e) : "";
}

// The market id held in the entry; 0 stands for a slot without one.
int GetExtMarketEntryValue(int slot) {
    int g = 0, e = 0;
    return FindEntryOfSlot(slot, g, e) ? static_cast<int>(g_ExtGroups[g].ids[e] & 0xFFFF) : 0;
}

// Searches by id alone, so unlike GetExtMarketName it also finds entries whose market is not
// loaded.
const char* GetGroupEntryName(int id) {
    for (int g = 0; g < g_ExtGroupCount; ++g)
        for (int e = 0; e < 64; ++e)
            if (g_ExtGroups[g].ids[e] != 0 && static_cast<int>(g_ExtGroups[g].ids[e]) == id)
                return EntryName(g, e);
    return "";
}

// ---- Files --------------------------------------------------------------------------

void CheckExtCodeCache() {
    std::string bytes;
    // Both start as stale, so a missing file or one shorter than the header is treated like a
    // mismatch.
    bool codeStale = true, timeStale = true;
    if (ReadFile("ds_code.dat", bytes) && bytes.size() >= sizeof(ExtCodeHeader)) {
        ExtCodeHeader local;
        std::memcpy(&local, bytes.data(), sizeof(local));
        const std::uint32_t lc = local.codeStamp, hc = g_ExtCodeHeader.codeStamp;
        const std::uint32_t lt = local.timeStamp, ht = g_ExtCodeHeader.timeStamp;
        const std::uint32_t lcn = local.codeCount, hcn = g_ExtCodeHeader.codeCount;
        const std::uint32_t ltn = local.timeCount, htn = g_ExtCodeHeader.timeCount;
        codeStale = lc != hc || lcn != hcn;
        timeStale = lt != ht || ltn != htn;
    }
    // Either mismatch discards both files, because code records refer to time records by row
    // number and the two are usable only as a pair.
    if (!codeStale && !timeStale)
        return;
    g_ExtCodeReload = 1;
    g_ExtTimeReload = 1;
    plat::DeleteFile(CachePath("ds_code.dat"));
    plat::DeleteFile(CachePath("ds_time.dat"));
}

namespace {

int WriteBytes(const char* name, const char* mode, const void* data, std::size_t size) {
    std::FILE* f = plat::OpenFile(CachePath(name), mode);
    if (!f)
        return 0;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // The close counts towards success, since buffered data may reach the disk only then; it runs
    // even after a failed write, so the handle is released.
    return (std::fclose(f) == 0 && ok) ? 1 : 0;
}

}  // namespace

// A reset truncates the file to a header with all-ones stamps and zero counts. If the rows that
// follow are never completed, CheckExtCodeCache sees stamps that differ from an ordinary header,
// and LoadExtCodeTable reads no instruments.
int WriteExtCodeHeader(int reset) {
    ExtCodeHeader h{};
    if (reset) {
        h.codeStamp = 0xFFFFFFFFu;
        h.timeStamp = 0xFFFFFFFFu;
        return WriteBytes("ds_code.dat", "wb", &h, sizeof(h));
    }
    // The final header goes over the reset one in place: the rows downloaded
    // after it must stay.
    h = g_ExtCodeHeader;
    // "r+b" keeps the existing contents but fails when the file does not exist; the "wb" below
    // then creates it.
    if (WriteBytes("ds_code.dat", "r+b", &h, sizeof(h)))
        return 1;
    return WriteBytes("ds_code.dat", "wb", &h, sizeof(h));
}

// Rows go straight to the end of the file, so the reset header has to be written first; otherwise
// the first row would stand where the header belongs.
int AppendExtCodeRecords(int n, const void* records64) {
    if (n <= 0 || !records64)
        return 0;
    return WriteBytes("ds_code.dat", "ab", records64, static_cast<std::size_t>(n) * sizeof(ExtCodeRecord));
}

// The order of the appended rows matters: a code record's timeRecord is the row's position in this
// file.
int AppendExtTimeRecords(int n, const void* records26) {
    if (n <= 0 || !records26)
        return 0;
    return WriteBytes("ds_time.dat", "ab+", records26, static_cast<std::size_t>(n) * sizeof(TradingTimeRecord));
}

// Replaces the whole file. n = 0 is valid, needs no rows and leaves an empty table.
int WriteExtMarketTable(const void* rows64, int n) {
    if (n < 0 || n > kExtMarketRows || (n > 0 && !rows64))
        return 0;
    return WriteBytes("ds_mrk.dat", "wb", rows64, static_cast<std::size_t>(n) * sizeof(ExtMarketRecord));
}

// ---- Market and record tests ------------------------------------------------------------

namespace {

// Markets 0 and 1 are ruled out before the table lookup; a market that is not loaded gives false.
bool ShortNameIs(const InstrumentRecord* r, const char* name) {
    if (!r || r->market == 0 || r->market == 1)
        return false;
    const ExtMarketRecord* m = MarketOf(r->market);
    return m && std::strncmp(m->shortName, name, sizeof(m->shortName)) == 0;
}

}  // namespace

bool IsFHMarketStock(const InstrumentRecord* r) { return ShortNameIs(r, "FH"); }
bool IsKRMarketStock(const InstrumentRecord* r) { return ShortNameIs(r, "KR"); }
bool IsMarket23To26Or47(int id) { return IsMarket23To26(id) || id == 47; }
bool IsKindChar2To5(int c) { return c == '2' || IsKindChar345(c); }

// An unknown index gives false, but a record with an empty code gives true, just like a code of 10
// or more bytes.
bool IsExtCodeOverlong(int runningIndex) {
    const InstrumentRecord* r =
        g_pStockDataManager ? g_pStockDataManager->GetExtStockByIndex(runningIndex) : nullptr;
    if (!r)
        return false;
    const std::size_t len = RecordCodeLength(*r);
    return len == 0 || len > 9;
}

bool IsWealthProductMarket(int id) { return id == 35 || id == 36; }
// Covers 33 to 36 and 56 to 59; the wealth product markets 35 and 36 are part of it.
bool IsOpenFundMarket(int id) {
    return IsWealthProductMarket(id) || id == 33 || id == 34 || (id >= 56 && id <= 59);
}
bool IsWealthProduct(const InstrumentRecord* r) { return r && IsWealthProductMarket(r->market); }
bool IsOpenFund(const InstrumentRecord* r) { return r && IsOpenFundMarket(r->market); }
// HG is looked up by short name on each call, so the answer depends on the market table currently
// loaded.
bool IsOpenFundOrHG(const InstrumentRecord* r) {
    return IsOpenFund(r) || (r && static_cast<int>(r->market) == FindExtMarketId("HG"));
}
bool IsExtendedPeriod(int period) { return period >= 8 && period <= 11; }

// Writes the running indexes of the slot's instruments to out, at most max, and returns their
// number.
int GetExtMarketStocks(StockDataManager& store, int slot, std::int16_t* out, int max, int flag) {
    if (slot < 0 || slot >= g_ExtMarketCount || !out || max <= 0)
        return 0;
    const int id = g_ExtMarkets[slot].id;
    int n = 0;
    if (id == 60) {
        auto* ref = dynamic_cast<HqCacheDataStore*>(store.GetReferenceData());
        if (!ref)
            return 0;
        n = std::min(max, ref->GetCode2gpCount());
        // Market 60 has no indexes to offer here: the caller gets the right count, with -1 in each
        // place.
        std::fill(out, out + std::max(n, 0), static_cast<std::int16_t>(-1));
        return std::max(n, 0);
    }
    for (int i = 0; i < store.GetExtCount() && n < max; ++i) {
        const InstrumentRecord* r = store.GetExtStockByIndex(StockDataManager::kExtBase + i);
        if (r && r->market == id)
            out[n++] = static_cast<std::int16_t>(StockDataManager::kExtBase + i);
    }
    // With flag set, market 10 also lists the first instrument coded "D12", whatever its market,
    // unless the loop above already took it.
    if (flag && id == 10 && n < max) {
        for (int i = 0; i < store.GetExtCount(); ++i) {
            const InstrumentRecord* r = store.GetExtStockByIndex(StockDataManager::kExtBase + i);
            const auto idx = static_cast<std::int16_t>(StockDataManager::kExtBase + i);
            if (r && std::strcmp(r->code, "D12") == 0 && std::find(out, out + n, idx) == out + n) {
                out[n++] = idx;
                break;
            }
        }
    }
    return n;
}

// The reading of the value depends on the record's kind: for kind 3 a stored 12345 means 1.2345,
// for kind 2 only byte 15 counts, as a signed number, and otherwise the 16-bit value is returned
// unchanged. A null argument gives 2.
double GetRecordKindValue(const InstrumentRecord* r, const void* value16) {
    if (!r || !value16)
        return 2;
    const auto* b = static_cast<const std::uint8_t*>(value16);
    std::int16_t v16;
    std::memcpy(&v16, b + 14, 2);
    if (r->kind == 3)
        return v16 / 10000.0;
    if (r->kind == 2)
        return static_cast<std::int8_t>(b[15]);
    return v16;
}

// Spreads a 48-byte block over its places in extra: two 4-byte values, then four runs of five
// 16-bit values (8 + 4 * 10 = 48). Byte copies are needed because some targets, such as 101 and
// 113, are odd; other bytes of extra stay as they are.
void CopyExtTradeFields(ExtQuoteExtra* extra, const void* block48) {
    if (!extra || !block48)
        return;
    const auto* src = static_cast<const std::uint8_t*>(block48);
    std::uint8_t* dst = extra->bytes;
    std::memcpy(dst + 101, src + 0, 4);
    std::memcpy(dst + 8, src + 4, 4);
    for (int i = 0; i < 5; ++i) {
        std::memcpy(dst + 64 + 2 * i, src + 8 + 2 * i, 2);
        std::memcpy(dst + 74 + 2 * i, src + 18 + 2 * i, 2);
        std::memcpy(dst + 113 + 2 * i, src + 28 + 2 * i, 2);
        std::memcpy(dst + 123 + 2 * i, src + 38 + 2 * i, 2);
    }
}

// ---- Name tables ------------------------------------------------------------------------

namespace {

struct CharName {
    char c;
    const char* name;
};

// Unknown characters give "" rather than null, so callers can use the result directly as a string.
template <std::size_t N>
const char* ByChar(const CharName (&table)[N], int c) {
    for (const CharName& e : table)
        if (e.c == c)
            return e.name;
    return "";
}

}  // namespace

// The position is the code number, for example 13 for CNY, so entries must not be reordered. The
// assertion catches a changed count but not a changed order.
const char* GetCurrencyCode(int i) {
    static const char* const kCodes[] = {
        "",    "AED", "ATS", "AUD", "BDT", "BEC", "BEL", "BHD", "BND", "BRC", "BUK", "CAD", "CHF", "CNY", "CYP",
        "DEM", "DKK", "ECU", "ESP", "EUR", "FIM", "FJD", "FRF", "GBP", "HKD", "IDR", "IEP", "INR", "ITL", "JPY",
        "KES", "KRW", "KWD", "LBP", "LKR", "MOP", "MUR", "MXN", "MYR", "NGN", "NLG", "NOK", "NZD", "OMR", "PHP",
        "PKR", "PTE", "QAR", "SAR", "SCR", "SDR", "SEK", "SGD", "SLL", "THB", "USD", "ZAR"};
    static_assert(std::size(kCodes) == 57);
    return (i >= 0 && i < static_cast<int>(std::size(kCodes))) ? kCodes[i] : "";
}

// The names here and in the tables below are UTF-8, while GetExtMarketName returns GBK.
const char* GetWarrantStyleName(int c) {
    static const CharName kNames[] = {{'A', "美式"}, {'B', "百慕大式"}, {'E', "欧式"}};
    return ByChar(kNames, c);
}

const char* GetWarrantKindName(int c) {
    static const CharName kNames[] = {{'1', "牛证"},    {'2', "熊证"}, {'3', "认购-股"},
                                      {'4', "认沽-股"}, {'C', "认购"}, {'P', "认沽"}};
    return ByChar(kNames, c);
}

// Takes a number from 0 to 4, not a character as the neighbouring lookups do; '3' is 51 and gives
// "".
const char* GetFundStatusName(int i) {
    static const char* const kNames[] = {"未发行", "认购期", "封闭期", "正常", "终止"};
    return (i >= 0 && i < 5) ? kNames[i] : "";
}

// There is no entry for '8', which therefore gives "".
const char* GetFundTypeName(int c) {
    static const CharName kNames[] = {{'0', "股票型"}, {'1', "债券型"}, {'2', "货币型"}, {'3', "平衡型"},
                                      {'4', "混合型"}, {'5', "QDII型"}, {'6', "小集合"}, {'7', "创新型"},
                                      {'9', "其它"},   {'A', "FOF型"}};
    return ByChar(kNames, c);
}

const char* GetProductStatusName(int c) {
    static const CharName kNames[] = {
        {'0', "正常交易"},     {'1', "发行"},     {'2', "发行成功"}, {'3', "发行失败"}, {'4', "计划停止交易"},
        {'5', "停止申购"},     {'6', "停止赎回"}, {'7', "权益登记"}, {'8', "红利发放"}, {'9', "计划封闭"},
        {'A', "计划终止"},     {'F', "计划封闭到期"}, {'J', "计划周期中的开放期的结束"},
        {'K', "计划周期中的开放期"}, {'L', "计划周期到期"}};
    return ByChar(kNames, c);
}

// Looks for the first related row marked as an H share that has a code, then finds that code in
// market 31 or, failing that, 48. Later rows are not tried, so the result is null when neither
// market has it.
InstrumentRecord* GetLinkedHShare(StockDataManager& store, const InstrumentRecord* r) {
    if (!r)
        return nullptr;
    constexpr int kMax = 100;
    constexpr std::size_t kKindAt = 30;
    std::vector<RelationRecord> rows(kMax);
    // The count is capped at the size of rows, so the loop stays inside the vector even if a
    // larger total is returned.
    const int n = std::min(store.GetRelatedStocks(r, rows.data(), kMax), kMax);
    // The row's kind text is compared as GBK bytes, so the UTF-8 literal has to be converted
    // first.
    const std::string hShare = plat::Utf8ToGbk("H股");
    for (int i = 0; i < n; ++i) {
        const auto* b = reinterpret_cast<const char*>(&rows[static_cast<std::size_t>(i)]);
        // One byte longer than the copied code, so it is terminated even when all 10 bytes are
        // used.
        char code[11] = {};
        std::memcpy(code, b + 2, 10);
        const std::size_t kindLen = ::strnlen(b + kKindAt, sizeof(RelationRecord) - kKindAt);
        if (code[0] == 0 || std::string_view(b + kKindAt, kindLen) != hShare)
            continue;
        if (InstrumentRecord* x = store.FindExtStock(31, code))
            return x;
        return store.FindExtStock(48, code);
    }
    return nullptr;
}

// Created on first use, so hooks can be set from other start-up code regardless of initialization
// order.
ExtTableHooks& GetExtTableHooks() {
    static ExtTableHooks hooks;
    return hooks;
}

// Reloads everything in dependency order: the group hook runs first because the market load
// filters by groups, and the view and block hooks run last, once the new tables are in place.
// Hooks that are not set are skipped.
int ResetExtMarketCache(StockDataManager& store) {
    ExtTableHooks& h = GetExtTableHooks();
    if (h.loadMarketGroups)
        h.loadMarketGroups();
    if (h.loadBrokerSeats)
        h.loadBrokerSeats();
    const int ok = LoadExtCodeTable(store);
    // After a failed load both files go, so the next CheckExtCodeCache finds them stale and
    // requests a reload.
    if (!ok) {
        plat::DeleteFile(CachePath("ds_code.dat"));
        plat::DeleteFile(CachePath("ds_time.dat"));
    }
    plat::DeleteTree(plat::JoinPath(g_HomePath, "ds_cache"));
    if (h.requestViewQuotes)
        h.requestViewQuotes();
    if (h.reloadUserBlocks)
        h.reloadUserBlocks();
    return ok;
}

void InstallExtMarketHooks() {
    CoreHooks& h = GetCoreHooks();
    h.extMinuteIndex = [](const TradingTimeRecord* rec, int mode) { return GetExtMinuteIndex(rec, mode); };
    // Passes the offset on as stored, whereas ExtMarketMinute applies it only when it is above
    // zero.
    h.extMarketClockOffset = [](int id) {
        const ExtMarketRecord* m = MarketOf(id);
        return m ? static_cast<int>(m->clockOffset) : 0;
    };
    h.extMarketSlot = [](int id) { return GetExtMarketSlot(id); };
    // The name the market lists show: its group entry, not the market row.
    h.extMarketName = [](int id) {
        // The id is first turned into a slot, since GetExtMarketName expects one; an unloaded
        // market gives an empty string.
        const int slot = GetExtMarketSlot(id);
        return slot >= 0 ? plat::GbkToUtf8(GetExtMarketName(slot)) : std::string();
    };
    GetDataHooks().isOpenFundOrHG = [](const InstrumentRecord* r) { return IsOpenFundOrHG(r); };
}
