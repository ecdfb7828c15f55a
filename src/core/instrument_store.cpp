/*
 * Resolves instruments by index, by code and by market-prefixed text, and keeps the extended ones
 * in parallel tables. An index falls in one of three ranges: exchange 0 first, exchange 1 right
 * behind it, extended instruments from kExtBase on. Code look-ups on the two exchanges use a hash
 * index that IndexedPosition builds on first use and rebuilds when the table or its count changes;
 * extMap_ holds the extended ones by market and code. Code that rewrites exchange codes in place
 * must call CodesRewritten, or look-ups answer from the old index. Reference data calls are passed
 * on to cacheStore_.
 */
#include "core/instrument_store.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/dates.h"
#include "core/ini_reader.h"
#include "core/stock_kinds.h"
#include "core/ui_utils.h"
#include "platform/paths.h"

namespace {

// The first six characters of a code, NUL-terminated.
struct Code6 {
    // The zero fill leaves a NUL behind six characters. A seventh is dropped, so "6000001" looks
    // up "600000".
    char text[7] = {};
    explicit Code6(const char* code) {
        if (code)
            for (int i = 0; i < 6 && code[i]; ++i) text[i] = code[i];
    }
};

bool IsExtMarket(int market) { return market >= 2 && market <= 63; }

}  // namespace

ExtInstrumentKey::ExtInstrumentKey(int m, const char* text) : market(static_cast<std::uint8_t>(m)) {
    // Only the first 8 characters count, so longer codes that agree in them share one key.
    if (text)
        std::strncpy(code, text, 8);
}

bool InstrumentKeyLess::operator()(const ExtInstrumentKey& a, const ExtInstrumentKey& b) const {
    if (a.market != b.market)
        return a.market < b.market;
    // Case counts here, unlike in the index of the exchanges: "if2401" and "IF2401" are two keys.
    return std::strcmp(a.code, b.code) < 0;
}

StockDataManager::StockDataManager() {
    std::memset(tradingTimes_, 0, sizeof(tradingTimes_));
    extRecords_.reserve(kExtCapacity);
}

// Long passes that pump messages check this to notice a re-login's new store.
StockDataManager::~StockDataManager() { BumpStoreGeneration(); }

// ---- Lookups ----------------------------------------------------------------------

InstrumentRecord* StockDataManager::GetStockByIndex(int index) {
    if (index < 0)
        return nullptr;
    if (index < ex_[0].count)
        return &ex_[0].records[index];
    // With 3000 records in exchange 0, index 3005 is position 5 of exchange 1. A change of the
    // first count therefore moves every index of the second.
    if (index < ex_[0].count + ex_[1].count)
        return &ex_[1].records[index - ex_[0].count];
    if (index >= kExtBase && g_HasDS)
        return GetExtStockByIndex(index);
    return nullptr;
}

// For markets 0 and 1 the position counts within the exchange. For any other market it is the full
// index from kExtBase on, and the market is not compared with the record found.
InstrumentRecord* StockDataManager::GetStockRecord(int market, int position) {
    if (market == 0 || market == 1)
        return InExchange(market, position) ? &ex_[market].records[position] : nullptr;
    return g_HasDS ? GetExtStockByIndex(position) : nullptr;
}

InstrumentRecord* StockDataManager::GetExtStockByIndex(int index) {
    const int i = index - kExtBase;
    if (i < 0 || i >= GetExtCount())
        return nullptr;
    return &extRecords_[i];
}

// Reaches extended records even while g_HasDS is off, where GetStockByIndex answers null.
InstrumentRecord* StockDataManager::GetRecordByIndex(int index) {
    return index >= kExtBase ? GetExtStockByIndex(index) : GetStockByIndex(index);
}

namespace {
// The upper-cased code (at most 7 bytes, up to its NUL) packed into one word, so
// that a lookup hashes an integer and builds no string.
std::uint64_t UpperCodeKey(const char* code) {
    // The first character goes into the lowest byte: "60" becomes 0x3036.
    std::uint64_t k = 0;
    for (int i = 0; i < 7 && code[i]; ++i) k |= static_cast<std::uint64_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    // a-z to A-Z in every byte at once; bytes with the high bit set (GBK) stay.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    // The high bits are taken off first so that no byte's sum carries into its neighbour; the
    // largest is 0x7F + 0x1F = 0x9E.
    const std::uint64_t low7 = k & ~kHigh;
    const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');      // high bit: byte >= 'a'
    const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);  // high bit: byte > 'z'
    // For 'a', 0x61 + 0x1F = 0x80 raises the first flag and 0x61 + 5 = 0x66 leaves the second
    // down. The flag 0x80 shifted by 2 is 0x20, and the XOR turns 0x61 into 0x41, 'A'.
    const std::uint64_t lower = fromA & ~pastZ & ~k & kHigh;
    return k ^ (lower >> 2);
}
// The same word from 6 readable bytes (a row's key), without a branch per
// character: the bytes from the first NUL on are cleared before the case is folded.
std::uint64_t UpperCodeKey6(const char* code) {
    // Must give the same word as UpperCodeKey for codes of up to six characters, because the index
    // is filled with that function and probed with either.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    std::uint32_t lo = 0;
    std::uint16_t hi = 0;
    // These loads put the first character in the lowest byte on a little-endian machine, which is
    // the order UpperCodeKey makes by shifting.
    std::memcpy(&lo, code, 4);
    std::memcpy(&hi, code + 4, 2);
    std::uint64_t k = lo | static_cast<std::uint64_t>(hi) << 32;
    // The lowest flagged byte is the first NUL (bytes 6 and 7 are always ones).
    const std::uint64_t nul = (k - kOnes) & ~k & kHigh;
    // For "600" and a NUL the lowest flag is 0x80000000; shifted it is 0x1000000, and less one
    // 0xFFFFFF, which keeps three bytes. Flags above the lowest can be false, raised by the borrow
    // of the subtraction, so they are not used.
    k &= ((nul & (0 - nul)) >> 7) - 1;
    const std::uint64_t low7 = k & ~kHigh;
    const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = fromA & ~pastZ & ~k & kHigh;
    return k ^ (lower >> 2);
}
}  // namespace

namespace {
// Slot of a key word in a table of 2^(64 - shift) slots (Fibonacci hashing: the
// codes differ mostly in their last digits, which the multiply spreads upwards).
inline std::size_t SlotOf(std::uint64_t key, unsigned shift) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}
}  // namespace

// The first position whose upper-cased key is k (ignoring case, the match), or
// -1; the index is built.
inline int StockDataManager::FirstWithKey(const Exchange& e, std::uint64_t k) {
    // The slot count is a power of two, so the mask wraps the probe round the table. The probe
    // ends because at least half of the slots are empty, with first at -1, which is also the
    // answer for a miss.
    const std::size_t mask = e.byCodeSlots.size() - 1;
    std::size_t s = SlotOf(k, e.byCodeShift);
    while (e.byCodeSlots[s].first >= 0 && e.byCodeSlots[s].key != k) s = (s + 1) & mask;
    return e.byCodeSlots[s].first;
}

int StockDataManager::IndexedPosition(const Exchange& e, const char* key, bool exact) {
    return IndexedPosition(e, key, UpperCodeKey(key), exact);
}

int StockDataManager::IndexedPosition(const Exchange& e, const char* key, std::uint64_t k, bool exact) {
    const int n = std::min<int>(e.count, static_cast<int>(e.records.size()));
    // The index is tied to the array's address and count. A code changed in place alters neither,
    // hence the forced -1 in CodesRewritten and AppendLocalStocks.
    if (e.byCodeData != e.records.data() || e.byCodeCount != n) {
        // At most half full, so that a miss ends within a few slots.
        unsigned bits = 4;
        while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(n)) ++bits;
        // 5000 records ask for 10000 slots, so bits is 14: 16384 slots and a shift of 50.
        e.byCodeShift = 64 - bits;
        e.byCodeSlots.assign(std::size_t{1} << bits, {});
        e.byCodeNext.assign(static_cast<std::size_t>(n), -1);
        const std::size_t mask = (std::size_t{1} << bits) - 1;
        // Backwards, so the map ends up with the first position and each chain runs in table order.
        for (int i = n - 1; i >= 0; --i) {
            const std::uint64_t rk = UpperCodeKey(e.records[i].code);
            std::size_t s = SlotOf(rk, e.byCodeShift);
            while (e.byCodeSlots[s].first >= 0 && e.byCodeSlots[s].key != rk) s = (s + 1) & mask;
            // If positions 3 and 8 share a key, 8 is entered first; then 3 takes over the slot and
            // byCodeNext[3] becomes 8.
            if (e.byCodeSlots[s].first >= 0) e.byCodeNext[static_cast<std::size_t>(i)] = e.byCodeSlots[s].first;
            e.byCodeSlots[s] = {rk, i};
        }
        e.byCodeData = e.records.data();
        e.byCodeCount = n;
    }
    if (n == 0) return -1;
    int i = FirstWithKey(e, k);
    // The slot matched ignoring case, so an exact look-up follows the chain until the bytes agree
    // too.
    if (exact)
        while (i >= 0 && std::strncmp(e.records[i].code, key, 7) != 0) i = e.byCodeNext[static_cast<std::size_t>(i)];
    return i;
}

void StockDataManager::CodesRewritten(int market) {
    // No table has a count of -1, so the next look-up rebuilds. Other markets have no such index
    // and are ignored.
    if (market == 0 || market == 1)
        ex_[market].byCodeCount = -1;
}

InstrumentRecord* StockDataManager::GetStockByCode(const char* code, int market) {
    if (!code)
        return nullptr;
    if (market == 0 || market == 1) {
        const Code6 key(code);
        Exchange& e = ex_[market];
        const int i = IndexedPosition(e, key.text, false);
        return i >= 0 ? &e.records[i] : nullptr;
    }
    if (IsExtMarket(market) && g_HasDS)
        return FindExtStock(market, code);
    // An extended market while g_HasDS is off, or a market number outside 0 to 63, ends in a
    // search by code alone. FindStockByCode calls back only with markets 0 and 1, which return
    // above, so this does not recurse further.
    return FindStockByCode(code);
}

InstrumentRecord* StockDataManager::GetStockByCodeForQuote(const char* code, int market) {
    if (!code || (market != 0 && market != 1)) return GetStockByCode(code, market);
    // The word is read from the row's own bytes: a copy just written would be
    // read back before its bytes have reached the cache.
    Exchange& e = ex_[market];
    // Needs six readable bytes at code, with or without a NUL. IndexedPosition reads its key text
    // just for exact look-ups, so passing code on below is within that rule.
    const std::uint64_t k = UpperCodeKey6(code);
    // The index in hand is probed here; one to build (or an empty table) goes the long way.
    const int n = std::min<int>(e.count, static_cast<int>(e.records.size()));
    const bool built = n > 0 && e.byCodeData == e.records.data() && e.byCodeCount == n;
    const int i = built ? FirstWithKey(e, k) : IndexedPosition(e, code, k, false);
    if (i < 0) return nullptr;
    InstrumentRecord* r = &e.records[static_cast<std::size_t>(i)];
    const auto* b = reinterpret_cast<const char*>(r);
    __builtin_prefetch(b);
    __builtin_prefetch(b + offsetof(InstrumentRecord, prevClose));
    // The prefetches change no result; they start loading the record and its quote row ahead of
    // use. The size test keeps the quote address inside the vector.
    if (static_cast<std::size_t>(i) < e.quotes.size()) {
        const auto* q = reinterpret_cast<const char*>(&e.quotes[static_cast<std::size_t>(i)]);
        __builtin_prefetch(q);
        __builtin_prefetch(q + 64);
        __builtin_prefetch(q + sizeof(QuoteRecord) - 1);
    }
    return r;
}

InstrumentRecord* StockDataManager::FindStockByCode(const char* code) {
    if (!code)
        return nullptr;
    if (InstrumentRecord* r = GetStockByCode(code, 0))
        return r;
    if (InstrumentRecord* r = GetStockByCode(code, 1))
        return r;
    if (g_HasDS) {
        // Compared one by one, ignoring case, in table order: the first added wins, whatever its
        // market.
        for (auto& r : extRecords_) {
            if (::strncasecmp(r.code, code, sizeof(r.code)) == 0)
                return &r;
        }
    }
    return nullptr;
}

InstrumentRecord* StockDataManager::FindExtStock(int market, const char* code) {
    if (!code || market < 0 || market > 255)
        return nullptr;
    auto it = extMap_.find(ExtInstrumentKey(market, code));
    if (it == extMap_.end() || it->second >= GetExtCount())
        return nullptr;
    return &extRecords_[it->second];
}

int StockDataManager::GetIndexByCode(const char* code, int market) {
    if (!code)
        return -1;
    if (market == 0 || market == 1) {
        const Code6 key(code);
        // Exact, while GetStockByCode ignores case: a code typed in the wrong case can find a
        // record there and still get -1 here.
        const int i = IndexedPosition(ex_[market], key.text, true);
        if (i < 0)
            return -1;
        return market == 0 ? i : ex_[0].count + i;
    }
    if (IsExtMarket(market) && g_HasDS) {
        const InstrumentRecord* r = FindExtStock(market, code);
        // The position already is the full index from kExtBase on, as AddExtInstrument set it.
        return r ? static_cast<std::int16_t>(r->position) : -1;
    }
    return FindIndexByCode(code);
}

int StockDataManager::FindIndexByCode(const char* code) {
    if (!code)
        return -1;
    int i = GetIndexByCode(code, 0);
    if (i < 0)
        i = GetIndexByCode(code, 1);
    if (i < 0 && g_HasDS) {
        // Goes by market number, so the lowest market holding the code wins.
        for (int m = 0; m <= 63 && i < 0; ++m) {
            if (const InstrumentRecord* r = FindExtStock(m, code))
                i = static_cast<std::int16_t>(r->position);
        }
    }
    return i;
}

int StockDataManager::GetIndexByNumber(int number, int market) {
    if (market != 0 && market != 1)
        return -1;
    char code[16];
    // Puts back the leading zeros a number cannot carry: 1 becomes "000001".
    std::snprintf(code, sizeof(code), "%06d", number);
    return GetIndexByCode(code, market);
}

const char* StockDataManager::GetStockName(int index) {
    InstrumentRecord* r = GetStockByIndex(index);
    return r ? r->name : nullptr;
}

int StockDataManager::ExtSlotOf(const InstrumentRecord* r) const {
    if (!r || !IsExtMarket(r->market))
        return -1;
    // The slot comes from the position stored in the record, not from its address, so a copy of a
    // record gets the same answer.
    const int i = static_cast<int>(r->position) - kExtBase;
    return (i >= 0 && i < GetExtCount()) ? i : -1;
}

bool StockDataManager::IsExtStock(const InstrumentRecord* r) const { return g_HasDS && ExtSlotOf(r) >= 0; }

bool StockDataManager::IsExtStockCode(int market, const char* code) { return IsExtStock(FindExtStock(market, code)); }

int StockDataManager::GetStockCount(int kind) const {
    switch (kind) {
    case 0: return ex_[0].count;
    case 3: return ex_[0].count - ex_[0].indexCount;
    case 4: return ex_[1].count;
    case 7: return ex_[1].count - ex_[1].indexCount;
    case 10: return ex_[0].count + ex_[1].count;
    case 11: return GetExtCount();
    default: return 0;
    }
}

namespace {

// Mask bits of SelectStocksByKind, per exchange; 0x040 takes every type not listed.
struct KindBit {
    int bit;
    int sz;  // -1: none
    int sh;
};
constexpr KindBit kKindBits[] = {
    {0x001, 0, 11}, {0x002, 7, 18}, {0x004, 6, 17}, {0x008, 2, 13}, {0x010, 3, 14},
    {0x020, 1, 12}, {0x080, 8, -1}, {0x100, 21, -1}, {0x200, 22, 23}, {0x400, 9, -1},
};

bool TypeInMask(int market, int type, int mask) {
    bool listed = false;
    for (const auto& k : kKindBits) {
        const int t = market == 0 ? k.sz : k.sh;
        if (t != type)
            continue;
        // Remembered so that a listed type whose bit is off does not fall through to 0x040. On
        // market 0, type 7 needs 0x002, while type 5 is in no row and needs 0x040.
        listed = true;
        if (mask & k.bit)
            return true;
    }
    return !listed && (mask & 0x040);
}

}  // namespace

int StockDataManager::SelectStocksByKind(int scope, int mask, std::int16_t* out, int max) {
    if (!out || max <= 0)
        return 0;
    int markets[2] = {-1, -1};
    if (scope == 0 || scope == 1)
        markets[0] = scope;
    else if (scope == 3)
        markets[0] = 0, markets[1] = 1;
    else
        return 0;
    int n = 0;
    for (int m : markets) {
        if (m < 0)
            continue;
        const Exchange& e = ex_[m];
        // Makes the results indexes that GetStockByIndex accepts, not positions within the
        // exchange.
        const int base = m == 0 ? 0 : ex_[0].count;
        for (int i = 0; i < e.count && n < max; ++i) {
            const InstrumentRecord& r = e.records[i];
            if (IsLocalStock(&r))
                continue;
            const bool index = IsIndexStock(&r);
            // Two masks are not read as bit sets: 0 takes everything but indexes, and 0x99 takes
            // just indexes, although it could also be read as 0x80, 0x10, 0x08 and 0x01.
            bool take;
            if (mask == 0)
                take = !index;
            else if (mask == 0x99)
                take = index;
            else
                take = !index && TypeInMask(m, GetStockType(m, r.code), mask);
            if (take)
                out[n++] = static_cast<std::int16_t>(base + i);
        }
    }
    return n;
}

void StockDataManager::LoadMarks() {
    IniCacheReader ini(1);
    const std::string path = plat::JoinPath(g_HomePath, "mark.dat");
    // Returning here leaves the present marks alone; after a successful load, a record without an
    // entry gets 0.
    if (!ini.Load(path) || GetStockCount(10) < 1)
        return;
    char key[32];
    for (int i = 0; i < GetStockCount(10); ++i) {
        InstrumentRecord* r = GetStockByIndex(i);
        // Market 0 with code 000001 gives the key "00000001".
        std::snprintf(key, sizeof(key), "%02d%.9s", r->market, r->code);
        r->mark = static_cast<std::uint8_t>(ini.ReadInt("MARK", key, 0, path));
    }
}

void StockDataManager::LoadExtMarks() {
    IniCacheReader ini(1);
    const std::string path = plat::JoinPath(g_HomePath, "mark.dat");
    if (!ini.Load(path))
        return;
    char key[32];
    for (auto& r : extRecords_) {
        // The '#' sets these keys apart from those of the exchanges: market 47 with IF2401 gives
        // "47#IF2401".
        std::snprintf(key, sizeof(key), "%02d#%.9s", r.market, r.code);
        r.mark = static_cast<std::uint8_t>(ini.ReadInt("MARK", key, 0, path));
    }
}

void StockDataManager::AppendLocalStocks(int market, int reload) {
    CoreHooks& h = GetCoreHooks();
    if (market == 0 && h.getLocalStockList && !ex_[0].records.empty()) {
        Exchange& e = ex_[0];
        // Going back to the loaded count first makes a repeated call replace the earlier local
        // entries instead of adding to them.
        e.count = e.fileCount;
        const LocalStockEntry* list = nullptr;
        const int n = h.getLocalStockList(&list);
        // The spare room bounds the count, whatever the holder says.
        const int room = static_cast<int>(e.records.size());
        for (int k = 0; list && k < n && e.count < room; ++k) {
            LocalStockEntry entry;
            std::memcpy(&entry, &list[k], sizeof(entry));
            InstrumentRecord& r = e.records[e.count];
            std::memcpy(r.code, entry.code, 6);
            r.code[6] = 0;
            std::memcpy(r.name, entry.name, 8);
            r.name[8] = 0;
            r.position = static_cast<std::uint16_t>(e.count);
            // Quotes must have a row for each record, spare ones included, since this write checks
            // no bound.
            e.quotes[e.count].prevClose = r.prevClose;
            ++e.count;
        }
        e.byCodeCount = -1;  // the same count may hold other codes now
    }
    if (reload) {
        for (int& f : g_BlockChanged)
            f = 1;
        if (h.reloadBlockTables)
            h.reloadBlockTables();
    }
}

int StockDataManager::GetIndexFuturesContracts(std::int16_t* out, int max) {
    if (!out || max <= 0 || g_DataDate <= 0)
        return 0;
    int y = g_DataDate / 10000, m = g_DataDate / 100 % 100;
    const int d = g_DataDate % 100;
    const int w = GetWeekday(y * 10000 + m * 100 + 1);
    // This needs 0 for Sunday. 1 January 2024 is a Monday, so w is 1 and settle is 19. When the
    // 1st is a Saturday the first Friday is the 7th, and the third the 21st.
    const int settle = w == 6 ? 21 : 20 - w;  // the third Friday
    // The settlement day itself still counts for its month; the day after moves on, from December
    // into January of the next year.
    if (d > settle && ++m > 12)
        m = 1, ++y;
    int months[4][2];
    months[0][0] = y, months[0][1] = m;
    auto next = [](int& yy, int& mm) {
        if (++mm > 12)
            mm = 1, ++yy;
    };
    int yy = y, mm = m;
    next(yy, mm);
    months[1][0] = yy, months[1][1] = mm;
    // Steps at least once, so the third month differs from the second. 20240115 gives 2401, 2402,
    // 2403 and 2406; 20240122 gives 2402, 2403, 2406 and 2409.
    do
        next(yy, mm);
    while (mm % 3 != 0);
    months[2][0] = yy, months[2][1] = mm;
    for (int k = 0; k < 3; ++k)
        next(yy, mm);
    months[3][0] = yy, months[3][1] = mm;
    int n = 0;
    for (int k = 0; k < 4 && n < max; ++k) {
        char code[16];
        std::snprintf(code, sizeof(code), "IF%02d%02d", months[k][0] % 100, months[k][1]);
        const int idx = GetIndexByCode(code, 47);
        // A contract the store does not hold is skipped, so the output has no gaps but may have
        // fewer than four entries.
        if (idx >= 0)
            out[n++] = static_cast<std::int16_t>(idx);
    }
    return n;
}

TradingTimeRecord* StockDataManager::GetExtTradingTime(int index) {
    return (index >= 0 && index < kTradingTimeSlots) ? &tradingTimes_[index] : nullptr;
}

// ---- Extended instruments -----------------------------------------------------------

InstrumentRecord* StockDataManager::AddExtInstrument(const InstrumentRecord& in) {
    if (!IsExtMarket(in.market))
        return nullptr;
    // A known instrument keeps its position, mark and quotes; just these three fields are
    // refreshed.
    if (InstrumentRecord* old = FindExtStock(in.market, in.code)) {
        old->timeTable = in.timeTable;
        old->lotSize = in.lotSize;
        old->amountFactor = in.amountFactor;
        return old;
    }
    if (GetExtCount() >= kExtCapacity - 1)  // never reallocates: pointers stay valid
        return nullptr;
    const int i = GetExtCount();
    extRecords_.push_back(in);
    InstrumentRecord& r = extRecords_.back();
    // The incoming position is overwritten: slot 4 becomes kExtBase + 4, which ExtSlotOf turns
    // back into 4.
    r.position = static_cast<std::uint16_t>(kExtBase + i);
    extMap_[ExtInstrumentKey(r.market, r.code)] = i;
    QuoteRecord q{};
    q.extra146 = 1;  // the instrument has a third record
    // Each table gets one row per record, so a single slot number serves all four.
    extQuotes_.push_back(q);
    extQuoteExt_.push_back(QuoteExtRecord{});
    extQuoteExtra_.push_back(ExtQuoteExtra{});
    return &r;
}

void StockDataManager::ClearExtInstruments() {
    // clear() keeps a vector's capacity, so the constructor's reservation still holds. Record
    // pointers handed out earlier are dead, though, and numbering starts again at kExtBase.
    extRecords_.clear();
    extMap_.clear();
    extQuotes_.clear();
    extQuoteExt_.clear();
    extQuoteExtra_.clear();
}

// ---- Reference data ------------------------------------------------------------------

int StockDataManager::GetSharesForDates(const InstrumentRecord* r, const std::int32_t* dates, float* outFloat,
                                        float* outTotal, int count, float defFloat, float defTotal) {
    // Without a cache store the output arrays are not touched, so the caller's defaults are not
    // filled in either.
    if (!cacheStore_ || !r)
        return 0;
    return cacheStore_->GetSharesForDates(r, dates, outFloat, outTotal, count, defFloat, defTotal);
}

int StockDataManager::GetSharesAtDate(const InstrumentRecord* r, std::int32_t date, float* outFloat,
                                      float* outTotal, float defFloat, float defTotal) {
    if (!cacheStore_ || !r)
        return 0;
    return cacheStore_->GetSharesAtDate(r, date, outFloat, outTotal, defFloat, defTotal);
}

int StockDataManager::GetSharesForBars(const InstrumentRecord* r, const BarRecord* bars, float* outFloat,
                                       int count, float defFloat) {
    if (!cacheStore_ || !r || !bars || count <= 0)
        return 0;
    std::vector<std::int32_t> dates(count);
    // Scratch space for the totals, which the store call also delivers and this method drops.
    std::vector<float> total(count);
    // The date is the first 4 bytes of each 32-byte bar, copied out bytewise.
    const auto* bytes = reinterpret_cast<const unsigned char*>(bars);
    for (int i = 0; i < count; ++i)
        std::memcpy(&dates[i], bytes + 32 * static_cast<std::size_t>(i), 4);
    return cacheStore_->GetSharesForDates(r, dates.data(), outFloat, total.data(), count, defFloat, 0.0f);
}

int StockDataManager::GetGbbqRecords(const InstrumentRecord* r, GbbqRecord* out, int max, int priceOnly) {
    return (cacheStore_ && r) ? cacheStore_->GetGbbqRecords(r, out, max, priceOnly) : 0;
}
int StockDataManager::GetRecentGbbqEvents(std::vector<GbbqRecord>& out, int mode) {
    return cacheStore_ ? cacheStore_->GetRecentGbbqEvents(out, mode) : 0;
}
int StockDataManager::GetRelatedStocks(const InstrumentRecord* r, void* out47, int max) {
    return (cacheStore_ && r) ? cacheStore_->GetRelatedStocks(r, out47, max) : 0;
}
int StockDataManager::GetProfileTable(const void** out) {
    return cacheStore_ ? cacheStore_->GetProfileTable(out) : 0;
}
int StockDataManager::GetProfiles(const InstrumentRecord* r, void* out64, int max) {
    return (cacheStore_ && r) ? cacheStore_->GetProfiles(r, out64, max) : 0;
}
int StockDataManager::GetFundRecords(const InstrumentRecord* r, ExtDividendRecord* out, int max) {
    return (cacheStore_ && r) ? cacheStore_->GetFundRecords(r, out, max) : 0;
}
int StockDataManager::GetFundInfo(const InstrumentRecord* r, void* out80) {
    return (cacheStore_ && r) ? cacheStore_->GetFundInfo(r, out80) : 0;
}
int StockDataManager::GetFundExtra(const InstrumentRecord* r, void* out13) {
    return (cacheStore_ && r) ? cacheStore_->GetFundExtra(r, out13) : 0;
}
int StockDataManager::GetFuturesInfo(const char* code, std::int16_t* out, int max) {
    return cacheStore_ ? cacheStore_->GetFuturesInfo(code, out, max) : 0;
}
int StockDataManager::ReloadFundHoldData() { return cacheStore_ ? cacheStore_->LoadFundHoldings() : 0; }

// ---- Free lookups ------------------------------------------------------------------------

namespace {

// "1#600000" or "1600000": the market and where the code starts.
bool ParseMarketCode(const char* text, int& market, const char*& code) {
    if (!text || !*text)
        return false;
    if (const char* hash = std::strchr(text, '#')) {
        // One to three digits may stand before the '#', which keeps the number at 999 or below;
        // "47#IF2401" gives 47.
        if (hash == text || hash - text > 3)
            return false;
        market = 0;
        for (const char* p = text; p < hash; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            market = market * 10 + (*p - '0');
        }
        code = hash + 1;
        return true;
    }
    // One character is the market: "1600000" gives 1 and "600000". Markets of two digits need the
    // '#' form.
    market = text[0] - '0';
    code = text + 1;
    return true;
}

}  // namespace

InstrumentRecord* GetStockByMarketCode(const char* text) {
    int market;
    const char* code;
    if (!g_pStockDataManager || !ParseMarketCode(text, market, code))
        return nullptr;
    // An unknown market is no error: "99#600000" makes GetStockByCode search by code alone.
    return g_pStockDataManager->GetStockByCode(code, market);
}

int GetIndexByMarketCode(const char* text) {
    int market;
    const char* code;
    if (!g_pStockDataManager || !ParseMarketCode(text, market, code))
        return -1;
    return g_pStockDataManager->GetIndexByCode(code, market);
}

int GetStockMarket(const InstrumentRecord* r) { return r ? r->market : 0; }

const char* GetStockKindText(const InstrumentRecord* r) {
    static const char* const kKinds[16] = {"综合", "国内", "香港", "期货", "外汇", "指数",
                                           "外股", "大宗定制", "开放基金", "货币基金", "宏观与指数",
                                           "", "", "", "", "保留"};
    // One buffer serves all calls, so the next call overwrites the text; copy it to keep it.
    static char text[128];
    text[0] = 0;
    if (!r || r->kind < 0 || r->kind > 15)
        return text;
    const auto& hook = GetCoreHooks().extMarketName;
    const std::string market = hook ? hook(r->market) : std::string();
    // Without a hook or a market name the result is empty, not the kind alone. Kinds 11 to 14 have
    // no text of their own and give " - " and the market name.
    if (market.empty())
        return text;
    std::snprintf(text, sizeof(text), "%s - %s", kKinds[static_cast<int>(r->kind)], market.c_str());
    return text;
}
