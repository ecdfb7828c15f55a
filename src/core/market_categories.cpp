/*
 * Turns a category code, group number or instrument into a list of 16-bit running indexes in the
 * caller's buffer. ResolveCategory is the dispatcher: it maps a code range to a store query, to a
 * selector defined here or to a hook that another subsystem has filled in. The selectors walk the
 * exchange instruments with SelectExchange or look up extended ones by market and code, and most
 * of them collect results through ListWriter, which enforces the caller's limit. The store, the
 * category manager and the option globals are shared state read afresh on each call.
 * InstallMarketCategories has to run before the core hook can reach ResolveCategory.
 */
#include "core/market_categories.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/category_hooks.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_events.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/stock_kinds.h"
#include "platform/paths.h"
#include "platform/text.h"

// Picks the industry scheme in three places: sub-codes 500 to 599 in ResolveCategory, the code or
// name from GetStockIndustryName, and the kind test in IsIndustryIndexDefForScheme.
int g_UseSWHY = 0;
int g_OnlyHK = 0;
// ResolveCategory overwrites this for the length of a category 18 call and then puts the old value
// back.
std::uint8_t g_CurSpecialIndex = 0;
std::uint8_t g_IndexDefDisplayMode = 0;

namespace {

// ---- Small helpers -------------------------------------------------------------------

// Appends lists of the same caller into one output: every producer gets only the
// room that is left.
class ListWriter {
public:
    // A null buffer or a negative limit becomes a capacity of zero, so Full() is true from the
    // start and nothing is ever written through the pointer.
    ListWriter(std::int16_t* out, int max) : out_(out), max_(out ? std::max(max, 0) : 0) {}
    bool Full() const { return n_ >= max_; }
    int Room() const { return max_ - n_; }
    std::int16_t* Tail() { return out_ + n_; }
    int Count() const { return n_; }
    // Negative indexes are dropped silently. Lookups that answer -1 for "not found" can therefore
    // be passed straight in without a test at the call site.
    void Add(int index) {
        if (index >= 0 && !Full())
            out_[n_++] = static_cast<std::int16_t>(index);
    }
    // Takes a producer's count, trusting it no further than the room it was given.
    void Took(int got) { n_ += std::clamp(got, 0, Room()); }
    // Runs a producer that writes directly behind the entries already stored. The producer is not
    // called at all once the list is full, so it never sees a room of zero.
    template <typename F>
    void Fill(F&& producer) {
        if (!Full())
            Took(producer(Tail(), Room()));
    }

private:
    std::int16_t* out_;
    int max_;
    int n_ = 0;
};

// A hook's answer, never more than the room it was given.
template <typename F, typename... A>
int Call(const F& hook, std::int16_t* out, int max, A... args) {
    if (!hook || !out || max <= 0)
        return 0;
    return std::clamp(static_cast<int>(hook(args..., out, max)), 0, max);
}

StockDataManager* Store() { return g_pStockDataManager; }

// Running index of a record of `store` (exchange or extended).
int RunningIndexOf(StockDataManager& store, const InstrumentRecord& r) {
    if (r.market == 0)
        return r.position;
    if (r.market == 1)
        return store.GetCount(0) + r.position;
    return r.position;
}

// Walks the exchange instruments in running-index order until `f` returns false.
template <typename F>
void ForEachExchangeStock(StockDataManager& store, F&& f) {
    int index = 0;
    for (int m = 0; m < 2; ++m) {
        const int count = store.GetCount(m);
        for (int i = 0; i < count; ++i, ++index) {
            InstrumentRecord* r = store.GetStockRecord(m, i);
            if (r && !f(*r, index))
                return;
        }
    }
}

// Exchange instruments passing `take`, in running-index order.
template <typename F>
int SelectExchange(std::int16_t* out, int max, F&& take) {
    StockDataManager* store = Store();
    ListWriter w(out, max);
    if (!store)
        return 0;
    ForEachExchangeStock(*store, [&](InstrumentRecord& r, int index) {
        if (w.Full())
            return false;
        if (take(r))
            w.Add(index);
        return true;
    });
    return w.Count();
}

// Copies a fixed-size field that may fill its array without a terminator; the length is bounded by
// the array size.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, ::strnlen(field, size)); }

// The length test comes first: it proves that n characters lie inside the field, so the comparison
// cannot run past an unterminated one.
bool StartsWithNoCase(const char* text, std::size_t textSize, const char* prefix, std::size_t n) {
    return ::strnlen(text, textSize) >= n && ::strncasecmp(text, prefix, n) == 0;
}

// Record names are compared as GBK bytes, so the UTF-8 literal is converted first. The match is by
// exact bytes and therefore case-sensitive.
bool NameStartsWith(const InstrumentRecord& r, const char* utf8) {
    const std::string gbk = plat::Utf8ToGbk(utf8);
    return ::strnlen(r.name, sizeof(r.name)) >= gbk.size() && std::memcmp(r.name, gbk.data(), gbk.size()) == 0;
}

// ---- Composite market groups ----------------------------------------------------------

struct Member {
    int market;
    const char* code;  // null: every instrument of that extended market
};

// A group has two parts that can be asked for separately. `both` exists for groups whose combined
// list has its own order, not simply the first part followed by the second.
struct GroupDef {
    std::span<const Member> first;
    std::span<const Member> second;
    std::span<const Member> both;  // empty: the first part, then the second
};

constexpr Member kG0Second[] = {{12, "A11"}, {12, "A12"}, {12, "A13"}, {12, "A14"}, {12, "A15"}};
constexpr Member kG1Second[] = {{12, "B11"}, {12, "B12"}, {12, "B13"}, {12, "B14"}};
constexpr Member kG2First[] = {{27, "HSI"}, {27, "GEM"}, {12, "C12"}};
constexpr Member kG2Second[] = {{12, "C11"}, {12, "C13"}, {12, "C14"}, {12, "C15"}, {12, "C16"}};
constexpr Member kG3Second[] = {{12, "D11"}, {12, "D12"}};
constexpr Member kG4First[] = {{50, nullptr}, {30, "FUL0"}, {30, "RBL4"}, {30, "RUL3"}, {29, "JL0"},
                               {29, "VL3"},   {29, "LL3"},  {28, "TAL3"}};
constexpr Member kG4Second[] = {{15, "301100"}, {15, "303100"}, {17, "119400"}, {17, "119920"}, {19, "115500"}};
constexpr Member kG5First[] = {{30, "AUL4"}};
constexpr Member kG5Second[] = {{13, nullptr}, {16, "118020"}, {16, "119600"}};
// Same members as the two lists above, but with the second part in front. A member added to either
// part must be added here as well, or it will be absent from the combined list.
constexpr Member kG5Both[] = {{13, nullptr}, {16, "118020"}, {16, "119600"}, {30, "AUL4"}};
constexpr Member kG6First[] = {{30, "ALL3"}, {30, "CUL3"}, {30, "ZNL3"}, {30, "PBL0"}, {30, "RBL3"}, {30, "RUL3"}};
constexpr Member kG6Second[] = {{14, "LME11"}, {14, "LME12"}, {14, "LME13"}, {14, "LME14"},
                                {14, "LME15"}, {14, "LME16"}, {16, "119300"}};
// The combined order splits the second part: its LME entries lead, the whole first part follows,
// and the market 16 entry closes the list. Keep it in step with kG6First and kG6Second.
constexpr Member kG6Both[] = {{14, "LME11"}, {14, "LME12"}, {14, "LME13"}, {14, "LME14"}, {14, "LME15"},
                              {14, "LME16"}, {30, "ALL3"},  {30, "CUL3"},  {30, "ZNL3"},  {30, "PBL0"},
                              {30, "RBL3"},  {30, "RUL3"},  {16, "119300"}};
constexpr Member kG7First[] = {{28, "CFL3"}, {28, "ERL3"}, {28, "ROL3"}, {28, "SRL3"}, {28, "WSL3"}, {28, "WTL3"},
                               {29, "AL3"},  {29, "BL3"},  {29, "CL3"},  {29, "ML3"},  {29, "PL4"},  {29, "YL3"}};
constexpr Member kG7Second[] = {{18, "113100"}, {18, "113200"}, {18, "113300"}, {18, "113349"}, {18, "113800"},
                                {18, "119200"}, {20, "119500"}, {20, "11MTLX"}, {39, "300200"}};
constexpr Member kG8Second[] = {{12, "D12"}, {10, nullptr}};
constexpr Member kG9Second[] = {{11, nullptr}};

// The row position is the group number, so rows cannot be moved. Groups with an empty first part
// yield nothing when part 1 is requested.
const GroupDef kFixedGroups[10] = {
    {{}, kG0Second, {}},       {{}, kG1Second, {}},        {kG2First, kG2Second, {}}, {{}, kG3Second, {}},
    {kG4First, kG4Second, {}}, {kG5First, kG5Second, kG5Both}, {kG6First, kG6Second, kG6Both},
    {kG7First, kG7Second, {}}, {{}, kG8Second, {}},        {{}, kG9Second, {}},
};

// Keeps the table order in the output. A code the store does not find, or a market without a slot,
// is passed over and the rest of the group still follows.
void AddMembers(StockDataManager& store, std::span<const Member> members, ListWriter& w) {
    for (const Member& m : members) {
        if (w.Full())
            return;
        if (m.code) {
            if (const InstrumentRecord* r = store.FindExtStock(m.market, m.code))
                w.Add(RunningIndexOf(store, *r));
            continue;
        }
        const int slot = GetExtMarketSlot(m.market);
        if (slot >= 0)
            w.Fill([&](std::int16_t* out, int room) { return GetExtMarketStocks(store, slot, out, room, m.market != 10); });
    }
}

// Shared filter of the two date-based groups, 14 and 15; other instrument types never enter them.
bool IsListedShareType(const InstrumentRecord& r) {
    const int t = GetStockType(r.market, r.code);
    return t == 0 || t == 8 || t == 9 || t == 11;
}

void AddGroup(StockDataManager& store, int group, int part, ListWriter& w);

// The caller guarantees a group of 0 to 9, since it indexes the table unchecked. A part other than
// 1 or 2 means the combined list, taken from `both` when that is filled.
void AddFixedGroup(StockDataManager& store, int group, int part, ListWriter& w) {
    const GroupDef& g = kFixedGroups[group];
    if (part == 1) {
        AddMembers(store, g.first, w);
    } else if (part == 2) {
        AddMembers(store, g.second, w);
    } else if (!g.both.empty()) {
        AddMembers(store, g.both, w);
    } else {
        AddMembers(store, g.first, w);
        AddMembers(store, g.second, w);
    }
}

// Groups 0 to 9 come from the table, and 10 to 15 are assembled here. The assembled ones ignore
// `part`: asking for part 1 of group 12 gives the same list as part 0. Unknown numbers add
// nothing.
void AddGroup(StockDataManager& store, int group, int part, ListWriter& w) {
    if (group >= 0 && group < 10) {
        AddFixedGroup(store, group, part, w);
        return;
    }
    switch (group) {
    // Instruments of a named block come first, then the first part of group 2. If the block hook
    // is not set, just the latter remain.
    case 10: {
        const std::string name = plat::Utf8ToGbk("精选指数");
        w.Fill([&](std::int16_t* out, int room) {
            return Call(GetMarketCategoryHooks().indexBlockStocksByName, out, room, name.c_str());
        });
        AddFixedGroup(store, 2, 1, w);
        break;
    }
    // Groups 0 and 1 in full, but only the second part of group 2, whose first part belongs to
    // group 10.
    case 11:
        AddFixedGroup(store, 0, 0, w);
        AddFixedGroup(store, 1, 0, w);
        AddFixedGroup(store, 2, 2, w);
        break;
    // Both groups visit the same four table groups in the same order; 12 takes the first part of
    // each and 13 the second.
    case 12:
    case 13:
        for (int g : {6, 7, 4, 5})
            AddFixedGroup(store, g, group == 12 ? 1 : 2, w);
        break;
    case 14:
    case 15: {
        const long long dataDate = g_DataDate;
        ForEachExchangeStock(store, [&](InstrumentRecord& r, int index) {
            if (w.Full())
                return false;
            if (!IsListedShareType(r))
                return true;
            // Group 14 takes an instrument with no listing date or one later than the data date.
            // Group 15 needs a date before the data date and a previous close of practically zero.
            // An instrument listed exactly on the data date enters neither.
            const long long listed = r.listDate;
            const bool take = group == 14 ? (listed == 0 || listed > dataDate)
                                          : (listed >= 1 && listed < dataDate && store.GetPrevClose(&r) < 0.0001f);
            if (take)
                w.Add(index);
            return true;
        });
        break;
    }
    default: break;
    }
}

// ---- Standard categories ---------------------------------------------------------------

struct KindSelection {
    int scope;
    int mask;
};

// Indexed directly by category code 0 to 14, so the row order is part of the meaning.
// ResolveCategory passes scope and mask on to the store unchanged.
constexpr KindSelection kStandardCategories[15] = {
    {1, 0x1},  {1, 0x2},  {0, 0x481}, {0, 0x2}, {1, 0x58}, {0, 0x58}, {3, 0x481}, {3, 0x2},
    {3, 0x58}, {3, 0x4},  {3, 0},     {3, 0x99}, {0, 0x80}, {3, 0x20}, {0, 0x400},
};

// ---- Link table ----------------------------------------------------------------------------

constexpr int kMaxLinkFields = 500;
constexpr std::int64_t kMaxLinkTableBytes = 16 << 20;

// Numbers of one line; -1 for a field that is not a number.
using LinkLine = std::vector<long>;

// Nine digits at most keep the value below 1,000,000,000, which fits even a 32-bit long, so no
// overflow check is needed in the loop. Leading zeros are lost: "00700" becomes 700, and
// FindNumbered pads them back.
long FieldNumber(std::string_view f) {
    if (f.empty() || f.size() > 9)
        return -1;
    long v = 0;
    for (char c : f) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Returns an empty table when the home path is empty or the file is absent, empty, over the size
// limit or unreadable. Every line returned holds at least one number, which lets callers use
// line[0] and begin() + 1 without a test.
std::vector<LinkLine> ReadLinkTable() {
    std::vector<LinkLine> lines;
    const std::string path = plat::JoinPath(g_HomePath, "hq_cache\\linktable.txt");
    std::string text;
    const std::int64_t size = plat::FileSize(path);
    if (g_HomePath.empty() || size <= 0 || size > kMaxLinkTableBytes || !plat::ReadWholeFile(path, text))
        return lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        LinkLine line;
        std::size_t p = start;
        while (p < end && static_cast<int>(line.size()) < kMaxLinkFields) {
            // When no separator follows, the search gives npos, and the minimum turns it into the
            // line end. It also stops a separator of a later line from stretching the field.
            const std::size_t q = std::min(text.find_first_of(":,|\r", p), end);
            // Adjacent separators produce no field, while text that is not a number is kept as -1.
            // "700:12345,,abc|7" gives 700, 12345, -1, 7.
            if (q > p)
                line.push_back(FieldNumber(std::string_view(text).substr(p, q - p)));
            p = q + 1;
        }
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The code's value when it is all digits, else -1.
long CodeNumber(const InstrumentRecord& r) { return FieldNumber(std::string_view(r.code, RecordCodeLength(r))); }

// Pads to five digits, so 700 is searched as "00700"; longer numbers keep all their digits. The
// markets are tried in the order given and the first hit wins. The -1 of a bad field is refused up
// front.
const InstrumentRecord* FindNumbered(StockDataManager& store, long number, std::initializer_list<int> markets) {
    if (number < 0)
        return nullptr;
    char code[24];
    std::snprintf(code, sizeof(code), "%05ld", number);
    for (int m : markets)
        if (const InstrumentRecord* r = store.FindExtStock(m, code))
            return r;
    return nullptr;
}

bool IsHongKongMarket(int market) { return market == 31 || market == 48 || market == 49; }

// Looks a relation record's instrument up: a five-character code in the Hong Kong
// markets, other codes in the record's own market.
int RelationIndex(StockDataManager& store, const RelationRecord& rel) {
    // One byte longer than the field and zeroed, so a code that fills the whole field still ends
    // in a terminator.
    char code[sizeof(rel.code) + 1] = {};
    std::memcpy(code, rel.code, sizeof(rel.code));
    if (code[0] == 0)
        return -1;
    // Length alone decides here: a five-character code is never looked up in the record's own
    // market, even if neither Hong Kong market has it.
    if (std::strlen(code) == 5) {
        for (int m : {31, 48})
            if (const InstrumentRecord* r = store.FindExtStock(m, code))
                return RunningIndexOf(store, *r);
        return -1;
    }
    const int market = rel.market;
    if (market == 0 || market == 1)
        return store.GetIndexByCode(code, market);
    const InstrumentRecord* r = store.FindExtStock(market, code);
    return r ? RunningIndexOf(store, *r) : -1;
}

// The definition's name2 field serves as the instrument code, looked up in market 1.
void AddIndexDefInstrument(StockDataManager& store, const IndexDefRecord& def, ListWriter& w) {
    const std::string code = FieldText(def.name2, sizeof(def.name2));
    w.Add(store.GetIndexByCode(code.c_str(), 1));
}

// A trading-side instrument in the store: by market and code, or by code alone.
int TradeIndex(StockDataManager& store, int market, const char* code) {
    if (!code || !code[0])
        return -1;
    if (market == 0 || market == 1)
        return store.GetIndexByCode(code, market);
    if (market < 0)
        return store.FindIndexByCode(code);
    const InstrumentRecord* r = store.FindExtStock(market, code);
    return r ? RunningIndexOf(store, *r) : -1;
}

}  // namespace

// ---- Category resolution -----------------------------------------------------------------

int ResolveCategory(int subCode, int category, std::int16_t* out, int max, int extra, int keep) {
    StockDataManager* store = Store();
    if (!store || !out || max <= 0)
        return 0;
    MarketCategoryHooks& h = GetMarketCategoryHooks();
    const int c = category;
    // The offset 50 turns the code into an extended market number: category 81 asks for market 31.
    if (c >= 50 && c < 300)
        return GetExtMarketStocks(*store, c - 50, out, max, 1);
    if (c >= 0 && c <= 14)
        return store->SelectStocksByKind(kStandardCategories[c].scope, kStandardCategories[c].mask, out, max);
    switch (c) {
    case 15:
    case 16: return Call(h.userBlockStocks, out, max, c - 15);
    case 17: return Call(h.szCode4Stocks, out, max);
    case 18: {
        // Without `keep` the global holds 0xFF while the hook runs. The saved value is restored in
        // both cases, so a change the hook makes to it does not outlive the call.
        const std::uint8_t saved = g_CurSpecialIndex;
        if (!keep)
            g_CurSpecialIndex = 0xFF;
        const int n = Call(h.specialCategoryStocks, out, max);
        g_CurSpecialIndex = saved;
        return n;
    }
    case 19: return GetAHStocks(out, max);
    case 20: return GetLocalCompositeStocks(out, max);
    case 21: return Call(h.tradeCacheStocks, out, max);
    case 22: return GetLinkedStocks(-1, out, max);
    case 23: return Call(h.signalList, out, max, 0);
    case 25: return Call(h.signalList, out, max, 1);
    case 29: return Call(h.signalList, out, max, 3);
    case 30: return Call(h.signalList, out, max, 4);
    case 31: return Call(h.signalList, out, max, 5);
    case 24: return Call(h.orderFlowSelection, out, max, 1);
    case 26: return Call(h.orderFlowSelection, out, max, 2);
    case 32:
        if (!g_pStockEventTable)
            return 0;
        return std::clamp(g_pStockEventTable->CollectSignalStocks(out, static_cast<std::uint32_t>(extra), max), 0, max);
    case -1: break;
    default: return 0;  // 27, 28 and every other code: nothing
    }

    // Sub-codes are laid out in consecutive ranges, and each test relies on the earlier ones
    // having returned. The range start is subtracted to get the entry number: 2205 is entry 5 of
    // the CSRC industries.
    const int s = subCode;
    // The shift by two makes sub-codes -2 and -1 the same user blocks as categories 15 and 16,
    // with 0 as block 2. Anything lower gives an empty list.
    if (s < 400)
        return s + 2 >= 0 ? Call(h.userBlockStocks, out, max, s + 2) : 0;
    if (s < 500)
        return s - 400 < 32 ? Call(h.stocksByDy, out, max, s - 400) : 0;
    if (s < 600) {
        // The industry hooks take a level flag between buffer and limit, so Call cannot serve them
        // and the result is clamped by hand. This range passes 0 for the flag; the 2700 and 2900
        // ranges pass 1 and name their scheme outright, regardless of g_UseSWHY.
        const auto& list = g_UseSWHY ? h.swhyStocks : h.vynnhyStocks;
        if (!list)
            return 0;
        return std::clamp(list(s - 500, out, 0, max), 0, max);
    }
    if (s < 1000)
        return Call(h.conceptBlockStocks, out, max, s - 600);
    if (s < 1400)
        return Call(h.styleBlockStocks, out, max, s - 1000);
    if (s < 1800)
        return Call(h.indexBlockStocks, out, max, s - 1400);
    if (s < 2200)
        return Call(h.localIndexStocks, out, max, s - 1800);
    if (s < 2700)
        return Call(h.csrcIndustryStocks, out, max, s - 2200);
    if (s < 2900)
        return h.vynnhyStocks ? std::clamp(h.vynnhyStocks(s - 2700, out, 1, max), 0, max) : 0;
    if (s < 3300)
        return h.swhyStocks ? std::clamp(h.swhyStocks(s - 2900, out, 1, max), 0, max) : 0;
    // Sub-codes 3300 to 3315 are the sixteen composite groups with both parts; AddGroup adds
    // nothing for the rest of the range.
    if (s < 3500)
        return GetMarketGroupMembers(s - 3300, out, max, 0);
    return Call(h.hkBlockStocks, out, max, s - 3500);
}

// ---- Composite groups ------------------------------------------------------------------------

const char* GetExtCategoryName(int group) {
    // The position is the group number AddGroup uses, so a name and its group must move together.
    // The pointers are to static text and are never freed.
    static const char* const kNames[kMarketGroupCount] = {
        "美洲股指", "欧洲股指",     "亚太股指",     "其它指数",     "工业能源",     "贵金属",
        "基本金属", "农产品",       "基本汇率",     "交叉汇率",     "国内主要指数", "国际主要指数",
        "国内大宗商品", "国际大宗商品", "待上市公司", "暂停上市公司"};
    return (group >= 0 && group < kMarketGroupCount) ? kNames[group] : "";
}

// A part outside 0 to 2 is refused here, because further down AddFixedGroup would treat it as a
// request for both parts.
int GetMarketGroupMembers(int group, std::int16_t* out, int max, int part) {
    StockDataManager* store = Store();
    if (!store || part < 0 || part > 2)
        return 0;
    ListWriter w(out, max);
    AddGroup(*store, group, part, w);
    return w.Count();
}

// ---- Industries ----------------------------------------------------------------------------

int GetSwhyMembers(const char* code, std::int16_t* out, int max) {
    StockDataManager* store = Store();
    if (!store || !code || !code[0])
        return 0;
    const std::size_t len = ::strnlen(code, 6);
    std::size_t n = len;
    // The four-zero test has to come first, since such a code also ends in "00". "110000" thus
    // gives the prefix "11", "110100" gives "1101", and "110101" stays whole.
    if (len == 6 && std::strncmp(code + 2, "0000", 4) == 0)
        n = 2;
    else if (len == 6 && std::strncmp(code + 4, "00", 2) == 0)
        n = 4;
    return SelectExchange(out, max, [&](const InstrumentRecord& r) {
        const StockDetailRecord* d = store->GetStockDetail(r.market, r.position);
        return d && d->industry2[0] && StartsWithNoCase(d->industry2, sizeof(d->industry2), code, n);
    });
}

// Gives an empty string for a null record, an extended market or an instrument without details.
// The bare code needs no category manager; only the name lookup does.
std::string GetStockIndustryName(const InstrumentRecord* r, int codeOnly) {
    StockDataManager* store = Store();
    if (!r || !store || r->market > 1)
        return std::string();
    const StockDetailRecord* d = store->GetStockDetail(r->market, r->position);
    if (!d)
        return std::string();
    const std::string code =
        g_UseSWHY ? FieldText(d->industry2, sizeof(d->industry2)) : FieldText(d->industry, sizeof(d->industry));
    if (codeOnly)
        return code;
    if (!g_pCategoryManager)
        return std::string();
    return g_UseSWHY ? g_pCategoryManager->GetSwhyName(code.c_str()) : g_pCategoryManager->GetVynnhyName(code.c_str());
}

int SelectSzCode4Stocks(std::int16_t* out, int max) {
    return SelectExchange(out, max, [](const InstrumentRecord& r) { return r.market == 0 && r.code[0] == '4'; });
}

int SelectStocksByDy(int n, std::int16_t* out, int max) {
    if (n < 0 || n > 31)
        return 0;
    return SelectExchange(out, max, [n](const InstrumentRecord& r) { return r.regionCode == n + 1; });
}

// The range check against the category count precedes the walk. The manager then decides
// membership from the value in the record's fin[1].
int SelectCsrcIndustryStocks(int i, std::int16_t* out, int max) {
    const CategoryManager* m = g_pCategoryManager;
    if (!m || i < 0 || i >= m->GetCategoryCount(0))
        return 0;
    return SelectExchange(out, max, [&](const InstrumentRecord& r) { return m->IsInCsrcIndustry(r.fin[1], i) != 0; });
}

// An empty category code means that entry i does not exist, so the walk is skipped. Unlike the
// second scheme, which compares code prefixes, membership here is decided by the category manager.
// Note the order of the parameters: the level flag stands before the limit.
int SelectVynnhyStocks(int i, std::int16_t* out, int allLevels, int max) {
    const CategoryManager* m = g_pCategoryManager;
    StockDataManager* store = Store();
    const int list = allLevels ? 2 : 1;
    if (!m || !store || m->GetCategoryCode(list, i).empty())
        return 0;
    return SelectExchange(out, max, [&](const InstrumentRecord& r) {
        const StockDetailRecord* d = store->GetStockDetail(r.market, r.position);
        if (!d)
            return false;
        const std::string code = FieldText(d->industry, sizeof(d->industry));
        return m->IsCodeInCategory(list, code.c_str(), i) != 0;
    });
}

// An entry number without a code yields an empty string, which GetSwhyMembers answers with an
// empty list.
int SelectSwhyStocks(int i, std::int16_t* out, int allLevels, int max) {
    const CategoryManager* m = g_pCategoryManager;
    if (!m)
        return 0;
    const std::string code = m->GetCategoryCode(allLevels ? 4 : 3, i);
    return GetSwhyMembers(code.c_str(), out, max);
}

// ---- Lists of the core ------------------------------------------------------------------------

int GetAHStocks(std::int16_t* out, int max) {
    const auto& inBlock = GetCategoryHooks().isInConceptBlock;
    if (!inBlock)
        return 0;
    const std::string name = plat::Utf8ToGbk("含H股");
    StockDataManager* store = Store();
    ListWriter w(out, max);
    if (!store)
        return 0;
    ForEachExchangeStock(*store, [&](InstrumentRecord&, int index) {
        if (w.Full())
            return false;
        if (inBlock(name.c_str(), index))
            w.Add(index);
        return true;
    });
    return w.Count();
}

// Works in both directions. A Hong Kong instrument gives all market 32 instruments on its table
// line; a market 32 instrument gives the single one that heads its line. Instruments of other
// markets have no links.
int GetLinkedStocks(int runningIndex, std::int16_t* out, int max) {
    StockDataManager* store = Store();
    if (!store || !out || max <= 0)
        return 0;
    if (runningIndex == -1) {
        const auto& active = GetMarketCategoryHooks().activeViewStock;
        runningIndex = active ? active() : -1;
    }
    InstrumentRecord* r = store->GetStockByIndex(runningIndex);
    if (!r)
        return 0;
    ListWriter w(out, max);
    if (IsHongKongMarket(r->market)) {
        const long own = CodeNumber(*r);
        // Refusing a code that is not all digits matters here: its value would be -1, the same as
        // an unreadable table field, and the two would match.
        if (own < 0)
            return 0;
        for (const LinkLine& line : ReadLinkTable()) {
            // The first number of a line is the Hong Kong code and the rest are its links. Only
            // the first line with that code counts; the search ends after it.
            if (line[0] != own)
                continue;
            for (std::size_t i = 1; i < line.size() && !w.Full(); ++i)
                if (const InstrumentRecord* x = FindNumbered(*store, line[i], {32}))
                    w.Add(RunningIndexOf(*store, *x));
            break;
        }
        return w.Count();
    }
    if (r->market != 32)
        return 0;
    // These names go straight to the HSI index, ahead of both the remembered link and the table.
    if (NameStartsWith(*r, "恒指")) {
        if (const InstrumentRecord* hsi = store->FindExtStock(27, "HSI"))
            w.Add(RunningIndexOf(*store, *hsi));
        return w.Count();
    }
    // The link found last time; a value that names no instrument is looked up again.
    const float cached = r->fin[26];
    // Zero means nothing is remembered, so a link whose running index is 0 is looked up in the
    // table every time. The 0x7FFF limit keeps the value within the 16-bit list entries.
    if (cached > 0.0f) {
        const long index = std::lround(cached);
        if (index <= 0x7FFF && store->GetStockByIndex(static_cast<int>(index))) {
            w.Add(static_cast<int>(index));
            return w.Count();
        }
    }
    const long own = CodeNumber(*r);
    if (own < 0)
        return 0;
    for (const LinkLine& line : ReadLinkTable()) {
        // The search starts after the first field, so a line headed by the same number is not
        // taken for a link.
        if (std::find(line.begin() + 1, line.end(), own) == line.end())
            continue;
        if (const InstrumentRecord* hk = FindNumbered(*store, line[0], {31, 48, 49})) {
            const int index = RunningIndexOf(*store, *hk);
            // Remembering the index in the record spares later calls from reading and parsing the
            // table file again. A failed lookup stores nothing and is repeated next time.
            r->fin[26] = static_cast<float>(index);
            w.Add(index);
        }
        break;
    }
    return w.Count();
}

// The compute hook, when set, runs before the selection, so the codes are tested after it has
// finished.
int GetLocalCompositeStocks(std::int16_t* out, int max) {
    if (!Store() || !out || max <= 0)
        return 0;
    if (const auto& compute = GetDataHooks().computeLocalIndexes)
        compute();
    return SelectExchange(out, max, [](const InstrumentRecord& r) {
        return std::strncmp(r.code, "393", 3) == 0 || std::strncmp(r.code, "397", 3) == 0 ||
               std::strncmp(r.code, "394", 3) == 0;
    });
}

int GetTradeRecordStocks(std::int16_t* out, int max) {
    StockDataManager* store = Store();
    if (!store || !out || max <= 0)
        return 0;
    constexpr std::size_t kMaxPositions = 500;  // 45500 bytes of 91-byte entries
    constexpr std::size_t kMaxRecords = 6000;   // 420000 bytes of 70-byte entries
    const MarketCategoryHooks& h = GetMarketCategoryHooks();
    ListWriter w(out, max);
    // Handles both queries alike: an unset query or a result of zero or less leaves the list as it
    // is, and at most `limit` entries are considered.
    const auto addAll = [&](const auto& query, std::size_t limit) {
        std::vector<TradeInstrumentRef> list;
        if (!query || query(list) <= 0)
            return;
        list.resize(std::min(list.size(), limit));
        for (TradeInstrumentRef& e : list) {
            if (w.Full())
                return;
            // Forces a terminator into the last byte before the code is used as a C string.
            e.code[sizeof(e.code) - 1] = 0;
            const int index = TradeIndex(*store, e.market, e.code);
            // The search covers everything written so far, across both queries. An instrument
            // found among positions and again among records is listed once, at its place among the
            // positions.
            if (index >= 0 && std::find(out, w.Tail(), static_cast<std::int16_t>(index)) == w.Tail())
                w.Add(index);
        }
    };
    addAll(h.tradePositions, kMaxPositions);
    addAll(h.tradeRecords, kMaxRecords);
    return w.Count();
}

// Passes on only the number reported by the query, limited to 0..30; an unset or failing query
// counts as no accounts.
int GetTradeAccountCount() {
    constexpr int kMaxAccounts = 30;  // 1860 bytes of 62-byte entries
    const auto& query = GetMarketCategoryHooks().queryTradeAccounts;
    int count = 0;
    if (!query || query(&count) <= 0)
        return 0;
    return std::clamp(count, 0, kMaxAccounts);
}

// Reads fixed 144-byte entries from a buffer the hook points to; it is neither changed nor
// released here. Repeated instruments are kept, unlike in GetTradeRecordStocks.
int GetTradeModuleStocks(std::int16_t* out, int max) {
    StockDataManager* store = Store();
    const auto& list = GetMarketCategoryHooks().tradeModuleList;
    if (!store || !out || max <= 0 || !list)
        return 0;
    constexpr std::size_t kEntrySize = 144;
    const std::uint8_t* entries = nullptr;
    const int count = list(&entries);
    if (!entries || count <= 0)
        return 0;
    ListWriter w(out, max);
    for (int i = 0; i < count && !w.Full(); ++i) {
        const std::uint8_t* e = entries + static_cast<std::size_t>(i) * kEntrySize;
        std::int16_t market;
        // Offset 99 is odd, so the 16-bit market is copied out instead of being read through a
        // pointer, which would be a misaligned access.
        std::memcpy(&market, e + 99, 2);
        // Eleven zeroed bytes for a ten-byte field leave a terminator even when the code fills it.
        char code[11] = {};
        std::memcpy(code, e + 101, 10);
        if (market < 0)
            continue;  // the entry names no market
        w.Add(TradeIndex(*store, market, code));
    }
    return w.Count();
}

// The kind of instrument selects one branch, and each of the first three returns its own list:
// indexes and open funds, the FH and 23 to 26 markets, then futures markets. Everything else falls
// through to the links, relations and index definitions at the end.
int GetRelatedIndexStocks(int runningIndex, std::int16_t* out, int max) {
    StockDataManager* store = Store();
    if (!store || !out || max <= 0)
        return 0;
    const InstrumentRecord* r = store->GetStockByIndex(runningIndex);
    if (!r || IsExternStockCode(r) || IsDelistedStockCode(r))
        return 0;
    const CategoryManager* m = g_pCategoryManager;
    ListWriter w(out, max);
    const bool index = IsIndexStock(r);
    if (index || IsOpenFund(r)) {
        // The five fixed indexes go to indexes and open funds alike; the index definitions below
        // are added for indexes only.
        w.Add(store->GetIndexByCode("999999", 1));
        for (const char* code : {"399001", "399005", "399006", "399300"})
            w.Add(store->GetIndexByCode(code, 0));
        if (index && m) {
            for (int i = 0; i < m->GetIndexDefCount() && !w.Full(); ++i) {
                const IndexDefRecord& def = *m->GetIndexDef(i);
                if (IsIndustryIndexDef(def) || def.kind == 3 || def.kind == 4 || def.kind == 5)
                    AddIndexDefInstrument(*store, def, w);
            }
        }
        return w.Count();
    }
    if (IsFHMarketStock(r) || IsMarket23To26(r->market)) {
        for (const char* code : {"HSI", "GEM", "HZ5014", "HZ5015"})
            if (const InstrumentRecord* x = store->FindExtStock(27, code))
                w.Add(RunningIndexOf(*store, *x));
        return w.Count();
    }
    const int market = r->market;
    if (market == 28 || market == 29 || market == 30 || market == 47)
        return std::clamp(store->GetFuturesInfo(r->code, out, max), 0, max);

    // Goes through Fill, so links are written behind the current entries and take no more than the
    // room left. They precede the g_OnlyHK test, which ends the list right after them.
    if (r->kind == 2)
        w.Fill([&](std::int16_t* tail, int room) { return GetLinkedStocks(runningIndex, tail, room); });
    if (g_OnlyHK)
        return w.Count();
    const auto& hs300 = GetMarketCategoryHooks().isHs300Stock;
    if (hs300 && hs300(runningIndex))
        w.Add(store->GetIndexByCode("399300", 0));
    constexpr int kMaxRelations = 100;
    std::vector<RelationRecord> rows(kMaxRelations);
    // The count returned by the store is held to the size of the row buffer before it is used as a
    // loop bound.
    const int n = std::clamp(store->GetRelatedStocks(r, rows.data(), kMaxRelations), 0, kMaxRelations);
    for (int i = 0; i < n && !w.Full(); ++i)
        w.Add(RelationIndex(*store, rows[static_cast<std::size_t>(i)]));
    if (market <= 1 && m) {
        for (int i = 0; i < m->GetIndexDefCount() && !w.Full(); ++i) {
            const IndexDefRecord& def = *m->GetIndexDef(i);
            // Uses the scheme test, not the display mode test of the index branch above, so this
            // list does not change with g_IndexDefDisplayMode. Kind 5 is left out here, though the
            // index branch accepts it.
            const bool kindOk = def.kind == 3 || def.kind == 4 || IsIndustryIndexDefForScheme(def);
            if (kindOk && m->IsInIndexDef(r, def))
                AddIndexDefInstrument(*store, def, w);
        }
    }
    return w.Count();
}

// ---- Index definitions ----------------------------------------------------------------------

int IsIndustryIndexDef(const IndexDefRecord& def) {
    switch (g_IndexDefDisplayMode) {
    case 0: return def.kind == 2 && ::strnlen(def.text, sizeof(def.text)) == 5 ? 1 : 0;
    case 1: return def.kind == 2 && def.field5 != 0 ? 1 : 0;
    case 2: return def.kind == 8 ? 1 : 0;
    default: return 0;
    }
}

// Depends on g_UseSWHY alone. Its two tests equal display modes 2 and 0 of IsIndustryIndexDef.
int IsIndustryIndexDefForScheme(const IndexDefRecord& def) {
    if (g_UseSWHY)
        return def.kind == 8 ? 1 : 0;
    return def.kind == 2 && ::strnlen(def.text, sizeof(def.text)) == 5 ? 1 : 0;
}

// Compares the whole text with each definition's name2 and stops at the first match. Kinds 3, 4
// and 5 always qualify; for the others the result depends on the current display mode.
int IsIndustryIndexName(const char* text) {
    const CategoryManager* m = g_pCategoryManager;
    if (!m || !text)
        return 0;
    for (int i = 0; i < m->GetIndexDefCount(); ++i) {
        const IndexDefRecord& def = *m->GetIndexDef(i);
        const bool kindOk = def.kind == 3 || def.kind == 4 || def.kind == 5 || IsIndustryIndexDef(def);
        if (kindOk && FieldText(def.name2, sizeof(def.name2)) == text)
            return 1;
    }
    return 0;
}

// The hook wants a bool while the function returns an int, hence the small wrapper. Calling this
// again just assigns the same functions once more.
void InstallMarketCategories() {
    GetCoreHooks().resolveCategory = ResolveCategory;
    GetCategoryHooks().isIndustryIndexDefForScheme = [](const IndexDefRecord& def) {
        return IsIndustryIndexDefForScheme(def) != 0;
    };
}
