/*
 * Answers numbered data requests with plain bytes in the caller's buffer. FormulaDataCallback
 * finds the instrument when the kind needs one, raises early years, then hands bar kinds to Bars
 * and the other kinds to a switch, whose longer answers have their own functions. Answers are
 * packed records filled at fixed offsets, usually after clearing the buffer, so an absent value
 * reads as zero. For list and series kinds a count of -1 asks how much room to provide, and a
 * second call fetches the data. Market data comes from the global store and managers, screen state
 * from optional hooks that are tested before each call.
 */
#include "formula/formula_data_callback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "blocks/local_indexes.h"
#include "blocks/system_blocks.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "core/adjusted_series.h"
#include "core/bar_files.h"
#include "core/category_manager.h"
#include "core/day_stats.h"
#include "core/globals.h"
#include "core/instrument_events.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "controls/color_table.h"
#include "formula/formula_calc.h"
#include "platform/text.h"

// Built on the first call and shared by reference, so whoever fills a hook here changes what later
// requests see. A hook may stay empty: the code below tests each one and falls back to a default.
FormulaDataHooks& GetFormulaDataHooks() {
    static FormulaDataHooks h;
    return h;
}

namespace {

using calc::tag_NTime;

// Rows for kind 31, both as the answer to a size request and as the cap on a read.
constexpr int kDayStatsMax = 350;
constexpr int kSeriesMax = 2500;
// Bytes per row of kinds 35 and 36; the caller's rows are cleared by this size before either
// source writes.
constexpr int kSeriesRow = 32;

// Copies the value's own bytes because many offsets are unaligned (1, 29, 31), where a direct
// store through a cast pointer would be undefined. The type of v decides how many bytes are
// written, so callers cast to the exact field width; an int passed by mistake would overwrite the
// next field.
template <class T>
void Put(void* out, int at, T v) {
    std::memcpy(static_cast<std::uint8_t*>(out) + at, &v, sizeof v);
}

// A time counts as absent only when all six fields are zero.
bool TimeGiven(const tag_NTime& t) {
    return t.year || t.month || t.day || t.hour || t.minute || t.second;
}

// Year 0 is left alone so that an absent time stays absent. Month and day are kept: 1985-03-05
// becomes 1990-03-05.
void RaiseYear(tag_NTime& t) {
    if (t.year >= 1 && t.year < 1990) t.year = 1990;
}

// Packs the date as a number that sorts by time, 2024-03-05 giving 20240305. The caller picks the
// value for an absent time: 0 for a lower bound and 99991231 for an upper one leave the range
// open.
int DateOf(const tag_NTime& t, int absent) {
    return TimeGiven(t) ? t.year * 10000 + t.month * 100 + t.day : absent;
}

// Reads the fields as local time. std::tm counts years from 1900 and months from 0, and -1 lets
// the library decide about daylight saving.
std::time_t TimeOf(const tag_NTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Truncates toward zero, so 36 hours is 1 day, and the result is negative when `to` lies before
// `from`.
long WholeDays(std::time_t from, std::time_t to) { return static_cast<long>((to - from) / 86400); }

// Turns a span of days into a rough number of bars for the size estimate; it plays no part in
// reading bars.
int LongPeriodDivisor(int kind) {
    switch (kind) {
        case 5: return 5;
        case 6: return 24;
        // The floor of 1 keeps an unset day count from causing a division by zero.
        case 9: return std::max(1, g_DayNNum);
        case 10: return 72;
        case 11: return 288;
        default: return 1;
    }
}

// Kinds that name an instrument.
bool NeedsInstrument(int kind) {
    // For these kinds FormulaDataCallback returns -1 before its switch when the instrument is
    // unknown, which is why their cases use r without a null test. A new case that reads r must be
    // added here. Kinds 119, 122 and 125 also take a code but look it up themselves.
    return (kind >= 0 && kind <= 105) || (kind >= 113 && kind <= 115) || kind == 118 || kind == 120 ||
           kind == 121 || kind == 129 || kind == 130;
}

// Market 0 is Shenzhen and 1 Shanghai. List members and stock detail records are limited to these
// two.
bool Exchange(int market) { return market == 0 || market == 1; }

// Works in two modes. A count of -1 returns an estimated number of bars without touching the
// buffer. A positive count reads up to that many bars into a temporary array, adjusts and merges
// them if asked, converts them to the engine's layout and returns the number of records written.
// The buffer must have room for count records of 35 bytes.
long Bars(StockDataManager& sdm, InstrumentRecord* r, const char* code, short market, int kind, void* buffer,
          int count, const tag_NTime& from, const tag_NTime& to, unsigned char flag, unsigned long param) {
    const int unit = GetPeriodUnit(kind);
    const bool dayBased = calc::IsDayBasedPeriod(kind);
    if (count == -1) {
        long est = EstimateBarCount(sdm, r, kind, unit);
        // Minute periods ignore the requested dates, here as well as in the read below.
        if (!dayBased) return est;
        const long div = LongPeriodDivisor(kind);
        const bool hasFrom = TimeGiven(from), hasTo = TimeGiven(to);
        if (hasFrom && !hasTo) {
            // The start date can only lower the estimate: for kind 5 and a start 100 days before
            // the server time, at most 100 / 5 = 20 bars.
            est = std::min(est, WholeDays(TimeOf(from), g_ServerTime) / div);
        } else if (!hasFrom && hasTo) {
            est = std::max(0L, (est - WholeDays(TimeOf(to), g_ServerTime)) / div);
        } else if (hasFrom && hasTo) {
            est = std::min(est, WholeDays(TimeOf(from), TimeOf(to)) / div);
        }
        // A start later than the end, or later than the server time, makes the span negative; the
        // caller then gets 0.
        return std::max(0L, est);
    }
    if (count < 0 || buffer == nullptr) return 0;
    if (count == 0) return 0;
    // Bars are read in the program's own record, which differs from the engine's layout, so they
    // can't go straight into the buffer.
    std::vector<BarRecord> temp(static_cast<std::size_t>(count));
    int n = 0;
    if (!dayBased) {
        n = ReadRecentBars(sdm, r, temp.data(), count, kind, 0, unit);
    } else {
        n = ReadBarsInRange(sdm, r, temp.data(), count, DateOf(from, 0), DateOf(to, 99991231), kind, unit);
        // Only day-based bars are adjusted. The test on n keeps the last index n - 1 from becoming
        // -1, and the minimum keeps the adjusted count from exceeding what was read.
        if (flag != 0 && n > 0) n = std::min(n, AdjustBars(sdm, r, temp.data(), 0, n - 1, n, 1, kind));
    }
    // A negative result from a reader becomes 0, and n can't pass the size of the temporary array.
    n = std::clamp(n, 0, count);
    // Merging comes after the adjustment, so the direction is judged on adjusted closes. It works
    // in place and can only shorten the list.
    if (param == 100) n = MergeBarsByDirection(n, temp.data());
    const int written = ConvertToCalcData(r, market, kind, temp.data(), static_cast<calc::CalcBarRecord*>(buffer), n,
                                          nullptr);
    (void)code;
    return written > 0 ? n : 0;
}

// 15-byte list entry: market, 6-character code, first 8 bytes of the name.
void PutListEntry(std::uint8_t* at, const InstrumentRecord& r) {
    // The code field at +1..+6 and the name at +7..+14 have no room for a terminator when full;
    // clearing first pads shorter codes with zeros.
    std::memset(at, 0, kCalcListEntrySize);
    at[0] = r.market;
    std::memcpy(at + 1, r.code, std::min<std::size_t>(6, strnlen(r.code, sizeof r.code)));
    std::memcpy(at + 7, r.name, 8);
}

// The names and range items of kinds 107..112.
struct RangeList {
    std::vector<std::string> names;  // GBK
    // Goes into RangeItem::kind, while the position in `names` becomes the item number; together
    // they select the members.
    int itemKind = 0;
};

// The position in this table is the item number that ResolveRangeItem receives, so reordering or
// inserting a name would pair names with the wrong members. The same holds for the regions below.
const char* const kFixedCategories[19] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股",
    "深沪Ｂ股", "深沪债券", "交易所基金", "所有股票", "所有指数", "中小企业", "深沪权证",
    "创业板", "自选股", "条件股", "三板证券", "板块指数"};
const char* const kRegions[32] = {
    "黑龙江",   "新疆板块", "吉林板块", "甘肃板块", "辽宁板块", "青海板块", "北京板块", "陕西板块",
    "天津板块", "广西板块", "河北板块", "广东板块", "河南板块", "宁夏板块", "山东板块", "上海板块",
    "山西板块", "深圳板块", "湖北板块", "福建板块", "湖南板块", "江西板块", "四川板块", "安徽板块",
    "重庆板块", "江苏板块", "云南板块", "浙江板块", "贵州板块", "海南板块", "西藏板块", "内蒙板块"};

// Cuts at the first NUL or after the given number of bytes, whichever comes first. The limit
// counts bytes, not characters: four two-byte characters take 8.
std::string CutGbk(const std::string& gbk, std::size_t bytes) {
    return gbk.substr(0, strnlen(gbk.c_str(), std::min(bytes, gbk.size())));
}

// Builds the names of one list kind in item order. A source that is absent gives an empty list,
// which RangeLists answers with zero items.
RangeList RangeNames(int kind) {
    RangeList l;
    switch (kind) {
        case 107:
            for (const char* n : kFixedCategories) l.names.push_back(plat::Utf8ToGbk(n));
            l.itemKind = 0;
            break;
        case 108:
            for (const char* n : kRegions) l.names.push_back(plat::Utf8ToGbk(n));
            l.itemKind = 1;
            break;
        case 109:
            if (g_pCategoryManager) {
                const int list = g_UseSWHY ? 3 : 1;
                const int n = g_pCategoryManager->GetCategoryCount(list);
                for (int i = 0; i < n; ++i)
                    l.names.push_back(CutGbk(plat::Utf8ToGbk(g_pCategoryManager->GetCategoryName(list, i)), 9));
            }
            l.itemKind = 2;
            break;
        case 110:
            for (const SystemBlockEntry& e : g_ConceptBlocks)
                l.names.emplace_back(e.name, strnlen(e.name, sizeof e.name));
            l.itemKind = 3;
            break;
        case 111:
            // The second bound keeps the loop inside the block array even if the count is larger.
            for (int i = 0; i < g_UserBlockCount && i < kMaxUserBlocks; ++i)
                l.names.emplace_back(g_UserBlocks[i].name, strnlen(g_UserBlocks[i].name, sizeof g_UserBlocks[i].name));
            l.itemKind = 7;
            break;
        case 112:
            for (const LocalIndexEntry& e : LocalIndexes()) l.names.push_back(e.name);
            l.itemKind = 6;
            break;
    }
    return l;
}

// Resolves the members of each item first, then either reports the size or writes. The head holds
// the item count at +0, names in 20-byte slots from +1 and 16-bit member counts from +2001; the
// entries follow in item order, so a reader finds where an item starts by adding up the counts
// before it. When writing, count is tested only for its sign: the buffer must have the size
// reported earlier.
long RangeLists(StockDataManager& sdm, int kind, void* buffer, int count) {
    RangeList l = RangeNames(kind);
    // The name area from +1 to +2000 has 100 slots of 20 bytes, so the number of items has to be
    // bounded.
    const int items = std::min<int>(static_cast<int>(l.names.size()), kCalcRangeItemsMax);
    std::vector<std::vector<const InstrumentRecord*>> members(static_cast<std::size_t>(items));
    std::vector<std::int16_t> idx(kCalcRangeMembersMax);
    long total = 0;
    for (int i = 0; i < items; ++i) {
        RangeItem item{};
        item.kind = static_cast<std::uint16_t>(l.itemKind);
        item.number = static_cast<std::int16_t>(i);
        // The index array is reused for each item, so the records are gathered before the next
        // call overwrites it.
        const int got = ResolveRangeItem(&item, idx.data(), kCalcRangeMembersMax);
        total += got;
        for (int k = 0; k < got; ++k) {
            const InstrumentRecord* r = sdm.GetStockByIndex(idx[static_cast<std::size_t>(k)]);
            if (r && Exchange(r->market)) members[static_cast<std::size_t>(i)].push_back(r);
        }
    }
    // The total includes indexes dropped above for a missing record or another market, so the size
    // is an upper bound: with 10 resolved and 8 kept, 150 bytes are reserved and 120 used. A null
    // buffer also counts as a size request.
    if (count == -1 || buffer == nullptr) return kCalcRangeListHead + kCalcListEntrySize * total;
    if (count < 0) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::memset(out, 0, kCalcRangeListHead);
    out[0] = static_cast<std::uint8_t>(items);
    std::size_t at = kCalcRangeListHead;
    for (int i = 0; i < items; ++i) {
        const std::string& name = l.names[static_cast<std::size_t>(i)];
        // At most 19 bytes are copied, so the last byte of each slot stays zero from the clearing
        // and ends the name.
        std::memcpy(out + 1 + 20 * i, name.data(), std::min<std::size_t>(19, name.size()));
        const auto& m = members[static_cast<std::size_t>(i)];
        Put(out, 2001 + 2 * i, static_cast<std::uint16_t>(m.size()));
        for (const InstrumentRecord* r : m) {
            PutListEntry(out + at, *r);
            at += kCalcListEntrySize;
        }
    }
    return 1;
}

// Kind 120's industry names for HY 1..52.
const char* const kIndustryNames[52] = {
    "金融行业", "其它类一", "钢铁行业", "家具行业", "石油行业", "公路桥梁", "汽车类",   "交通运输", "医疗器械",
    "酒店旅游", "房地产",   "商业百货", "物资外贸", "食品行业", "纺织行业", "电力行业", "农林牧渔", "传媒娱乐",
    "化工行业", "煤炭行业", "建筑建材", "水泥行业", "家电行业", "电子信息", "综合行业", "机械行业", "化纤行业",
    "农药化肥", "电器行业", "摩托车",   "开发区",   "自行车",   "船舶制造", "生物制药", "电子器件", "有色金属",
    "酿酒行业", "造纸行业", "环保行业", "陶瓷行业", "服装鞋类", "供水供气", "发电设备", "其它类二", "纺织机械",
    "印刷包装", "塑料制品", "玻璃行业", "飞机制造", "其它制造", "仪器仪表", "非金属品"};

// Writes no terminator and no padding; it relies on the record having been cleared. The spare
// bytes between fields, such as +101 after the 20 bytes from +81, end a full text.
void CopyField(std::uint8_t* out, int at, const std::string& gbk, std::size_t max) {
    std::memcpy(out + at, gbk.data(), std::min(max, gbk.size()));
}

// Fills a 200-byte description of one instrument. Fields with no source, such as the industry
// texts of an instrument outside the two exchanges, stay zero, and the result is 1 all the same.
long InstrumentInfo(StockDataManager& sdm, InstrumentRecord* r, void* buffer) {
    if (!buffer) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::memset(out, 0, 200);
    const auto& colour = GetFormulaDataHooks().blockColour;
    Put(out, 0, static_cast<std::uint32_t>(colour ? colour(r) : g_CurrentSchemeColors[29]));
    // The mark is sign-extended before it is stored in 16 bits: a byte 0xFF becomes 0xFFFF, not
    // 0x00FF.
    Put(out, 4, static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(r->mark))));
    const auto& mines = GetFormulaDataHooks().infoMineCount;
    const int index = sdm.GetIndexByCode(r->code, r->market);
    // Only store positions 0..9999 are passed to the hook; for others, and for a count of 0 or
    // less, the field stays 0.
    if (mines && index >= 0 && index <= 9999) {
        const int m = mines(index);
        if (m > 0) Put(out, 6, static_cast<std::uint16_t>(m));
    }
    std::memcpy(out + 8, r->name, std::min<std::size_t>(20, strnlen(r->name, sizeof r->name)));
    Put(out, 29, static_cast<std::uint16_t>(r->market));
    Put(out, 31, static_cast<std::uint16_t>(GetPriceDecimals(r)));
    out[33] = IsIndexStock(r) ? 1 : 0;
    Put(out, 34, static_cast<std::uint16_t>(r->industryCode));
    // Industry codes start at 1 and the table at 0, so code 1 reads the first name; codes outside
    // 1..52 leave the name empty.
    if (r->industryCode >= 1 && r->industryCode <= 52)
        CopyField(out, 36, plat::Utf8ToGbk(kIndustryNames[r->industryCode - 1]), 9);
    Put(out, 46, static_cast<std::uint16_t>(r->regionCode));
    const float zgb = r->fin[0], zgg = r->fin[6], jly = r->fin[26];
    // Share figures are kept in units of ten thousand and handed out as single shares: 1.5 becomes
    // 15000.
    Put(out, 68, zgb * 10000.0f);
    Put(out, 72, r->floatShares * 10000.0f);
    float eps = 0;
    // The stored figure wins unless it is practically zero; otherwise the value is worked out by
    // division. With fin[6] = 0, fin[26] = 500 and fin[0] = 1000 the result is 0.5. The absolute
    // values let negative figures through, and a zero divisor leaves 0.
    if (std::fabs(zgg) > 0.0001f) eps = zgg;
    else if (std::fabs(jly) > 0.0001f && zgb != 0.0f) eps = jly / zgb;
    Put(out, 76, eps);
    out[80] = static_cast<std::uint8_t>(r->reportMonths);
    if (Exchange(r->market)) {
        if (const StockDetailRecord* d = sdm.GetStockDetail(r->market, r->position)) {
            const std::string first(d->industry, strnlen(d->industry, sizeof d->industry));
            const std::string second(d->industry2, strnlen(d->industry2, sizeof d->industry2));
            CopyField(out, 48, first, 5);
            if (!second.empty()) {
                // Keeps the first four characters and replaces the rest with two zeros, so
                // "480102" becomes "480100". The same shortened code is used for the name lookup
                // below.
                const std::string code2 = second.substr(0, 4) + "00";
                CopyField(out, 102, code2, 6);
            }
            if (g_pCategoryManager) {
                CopyField(out, 81, plat::Utf8ToGbk(g_pCategoryManager->GetVynnhyName(first.c_str())), 20);
                if (!second.empty()) {
                    const std::string code2 = second.substr(0, 4) + "00";
                    CopyField(out, 112, plat::Utf8ToGbk(g_pCategoryManager->GetSwhyName(code2.c_str())), 20);
                }
            }
        }
    }
    if (g_pCategoryManager) {
        if (const CategoryRecord* c = g_pCategoryManager->FindCsrcIndustry(static_cast<float>(r->industryCode)))
            CopyField(out, 133, std::string(c->code, strnlen(c->code, sizeof c->code)), 8);
    }
    return 1;
}

// Must cope with a null store, because kind 122 is answered even without one. Without a code the
// first byte stays 0; with one it is 1 for a local instrument or another market, and otherwise,
// also for an unknown code, it tells whether the code tables are stale.
long TerminalState(StockDataManager* sdm, const char* code, short market, void* buffer) {
    if (!buffer) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::memset(out, 0, 96);
    const FormulaDataHooks& h = GetFormulaDataHooks();
    if (code && *code) {
        const InstrumentRecord* r = sdm ? sdm->GetStockByCode(code, market) : nullptr;
        if (r && (IsLocalStock(r) || !Exchange(r->market))) out[0] = 1;
        else out[0] = static_cast<std::uint8_t>(g_CodeTablesStale ? 1 : 0);
    }
    Put(out, 1, static_cast<std::uint32_t>(g_DataDate));
    out[5] = g_MainHostOnline ? 1 : 0;
    const std::string tag = h.productTag ? h.productTag() : std::string();
    // Nine bytes at most, so the byte at +15 stays zero and ends the tag.
    std::memcpy(out + 6, tag.data(), std::min<std::size_t>(9, tag.size()));
    // The account is handed out only in this mode; otherwise its field stays empty.
    if (g_Level2Mode) {
        out[16] = 1;
        out[19] = 1;
        const std::string account = h.userAccount ? h.userAccount() : std::string();
        std::memcpy(out + 20, account.data(), std::min<std::size_t>(48, account.size()));
    }
    out[70] = g_ExtHostOnline.load() ? 1 : 0;
    out[71] = (h.stateFlagWord32 && h.stateFlagWord32()) ? 1 : 0;
    // +72, the login reply's second date, is not kept by the login: it stays 0.
    plat::SystemTime now{};
    GetAdjustedLocalTime(now);
    Put(out, 76, static_cast<std::uint32_t>(now.wYear * 10000 + now.wMonth * 100 + now.wDay));
    out[94] = IsNearTradingTime(15) ? 1 : 0;
    return 1;
}

// Writes two rectangles of four 32-bit values, the main window at +0 and the active view at +16.
// Apart from the first four bytes nothing is cleared, so a rectangle that isn't available leaves
// the caller's bytes in place while the result is still 1.
long WindowRects(void* buffer) {
    if (!buffer) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    Put(out, 0, std::uint32_t{0});
    const FormulaDataHooks& h = GetFormulaDataHooks();
    auto put = [&](int at, const plat::Rect& rc) {
        Put(out, at, static_cast<std::int32_t>(rc.left));
        Put(out, at + 4, static_cast<std::int32_t>(rc.top));
        Put(out, at + 8, static_cast<std::int32_t>(rc.right));
        Put(out, at + 12, static_cast<std::int32_t>(rc.bottom));
    };
    plat::Rect rc{};
    if (g_MainFrameReady.load() && h.mainWindowRect && h.mainWindowRect(&rc)) put(0, rc);
    if (h.activeViewRect && h.activeViewRect(&rc)) put(16, rc);
    return 1;
}

}  // namespace

// The meaning of the result depends on the kind: records written, room needed, a store index, or 1
// and 0 for answered or not. A value of -1 means no data store, an unknown instrument, or no index
// found for kinds 124 and 125. The times are passed by value, so raising their years doesn't reach
// the caller.
long FormulaDataCallback(const char* code, short market, short kind, void* buffer, short count, tag_NTime from,
                         tag_NTime to, unsigned char flag, unsigned long param) {
    StockDataManager* sdm = g_pStockDataManager;
    // These four kinds don't need the store; 122 tests the pointer itself and the others never use
    // it. Any new kind listed here must do the same, since the cases below dereference sdm freely.
    if (sdm == nullptr && kind != 122 && kind != 127 && kind != 131 && kind != 132) return -1;
    InstrumentRecord* r = nullptr;
    if (NeedsInstrument(kind)) {
        r = code ? sdm->GetStockByCode(code, market) : nullptr;
        if (r == nullptr) return -1;
    }
    // Done before the dates are packed and before Bars, so both work from the raised years.
    RaiseYear(from);
    RaiseYear(to);
    const int fromDate = DateOf(from, 0), toDate = DateOf(to, 99991231);
    auto* out = static_cast<std::uint8_t*>(buffer);

    if (kind >= 0 && kind <= 11) return Bars(*sdm, r, code, market, kind, buffer, count, from, to, flag, param);

    switch (kind) {
        case 31: {
            // The size is given in records, not bytes. On the real call all the caller's rows are
            // cleared, but at most 350 are requested: a count of 400 clears 400.
            if (count == -1 || !buffer) return kDayStatsMax;
            if (count < 0) return 0;
            std::memset(buffer, 0, static_cast<std::size_t>(count) * sizeof(DayStatRecord));
            return ReadDayStatCache(*sdm, r, static_cast<DayStatRecord*>(buffer), std::min<int>(count, kDayStatsMax));
        }
        case 35:
        case 36: {
            if (count == -1 || !buffer) return kSeriesMax;
            if (count < 0) return 0;
            std::memset(buffer, 0, static_cast<std::size_t>(count) * kSeriesRow);
            // Never more rows than the caller's buffer holds.
            const int max = std::min<int>(count, kSeriesMax);
            if (kind == 35)
                return g_pStockEventTable ? g_pStockEventTable->GetValueSeries(r, static_cast<int>(param),
                                                                              static_cast<std::uint32_t>(fromDate),
                                                                              static_cast<std::uint32_t>(toDate),
                                                                              buffer, max)
                                          : 0;
            return g_pCategoryManager ? g_pCategoryManager->GetUserSignalData(r, static_cast<std::int16_t>(param),
                                                                              fromDate, toDate,
                                                                              static_cast<UserSignalRow*>(buffer), max)
                                      : 0;
        }
        // The answer is a 32-bit value at +0 and a text from +4. Without a signal the value is 0
        // and the text a single blank, and the result is 1 either way.
        case 37: {
            if (!buffer) return 0;
            std::memset(out, 0, 255);
            out[4] = ' ';
            if (g_pCategoryManager) {
                ExternSignalValue v{};
                v.text[0] = ' ';
                if (g_pCategoryManager->GetExternSignal(r, flag != 0 ? 1 : 0, static_cast<std::uint32_t>(param), &v)) {
                    const std::uint32_t value = static_cast<std::uint32_t>(v.value);
                    Put(out, 0, value);
                    // Copied without its terminator: the cleared bytes end the text, and an empty
                    // text leaves the blank in place.
                    std::memcpy(out + 4, v.text, strnlen(v.text, sizeof v.text));
                }
            }
            return 1;
        }
        // Both kinds begin with the same order statistics and end with the market and the code;
        // only 42 has the extra statistics at +110. The last byte (+250 or +228) stays zero and
        // ends a six-character code.
        case 42:
        case 43: {
            if (!buffer) return 0;
            const int size = kind == 42 ? 251 : 229;
            std::memset(out, 0, static_cast<std::size_t>(size));
            OrderStatSummary summary{};
            OrderStatRecord stats{};
            if (sdm->GetOrderStats(r, &summary, &stats)) std::memcpy(out, &stats, sizeof stats);
            const std::size_t codeLen = std::min<std::size_t>(6, strnlen(r->code, sizeof r->code));
            if (kind == 42) {
                if (Exchange(r->market))
                    if (const StockDetailRecord* d = sdm->GetStockDetail(r->market, r->position))
                        std::memcpy(out + 110, d->extraStats, sizeof d->extraStats);
                Put(out, 242, static_cast<std::uint16_t>(r->market));
                std::memcpy(out + 244, r->code, codeLen);
            } else {
                Put(out, 220, static_cast<std::uint16_t>(r->market));
                std::memcpy(out + 222, r->code, codeLen);
            }
            return 1;
        }
        case 102:
        case 104: {
            if (!buffer) return 0;
            QuoteRecord q{};
            sdm->GetCurrentQuote(r, &q);
            return ConvertQuoteToCalcData(r, kind, &q, out);
        }
        // With param 0 a single date is answered, taken from the start time. Otherwise param is
        // the address of count 32-bit dates, so that array must really hold count entries and the
        // buffer 8 bytes for each.
        case 103: {
            if (!buffer || count < 1) return 0;
            std::vector<std::int32_t> dates;
            if (param == 0) {
                dates.push_back(fromDate);
            } else {
                const auto* given = reinterpret_cast<const std::int32_t*>(param);
                dates.assign(given, given + count);
            }
            const int n = static_cast<int>(dates.size());
            std::vector<float> tradable(static_cast<std::size_t>(n)), total(static_cast<std::size_t>(n));
            const int got = sdm->GetSharesForDates(r, dates.data(), tradable.data(), total.data(), n, r->floatShares,
                                                   r->fin[0]);
            for (int i = 0; i < n; ++i) {
                // Without reference data every date reads the record's own figures.
                const float t = got > 0 ? total[static_cast<std::size_t>(i)] : r->fin[0];
                const float f = got > 0 ? tradable[static_cast<std::size_t>(i)] : r->floatShares;
                // Each date takes two floats, total shares first and tradable shares second,
                // scaled to single shares: the third date fills bytes 16..23.
                Put(out, 8 * i, t * 10000.0f);
                Put(out, 8 * i + 4, f * 10000.0f);
            }
            return 1;
        }
        case 105: {
            if (!buffer) return 0;
            QuoteRecord q{};
            sdm->GetCurrentQuote(r, &q);
            return ConvertFinanceToCalcData(r, &q, out);
        }
        case 106: {
            const int n = sdm->GetStockCount(10);
            // A 16-bit count followed by 15 bytes per instrument: three instruments need 3 * 15 +
            // 2 = 47 bytes.
            if (count == -1 || !buffer) return kCalcListEntrySize * n + 2;
            if (count < 0) return 0;
            int written = 0;
            for (int i = 0; i < n; ++i) {
                const InstrumentRecord* s = sdm->GetStockByIndex(i);
                // An empty position is skipped without leaving a gap, so the count is written only
                // after the loop, when it is known.
                if (!s) continue;
                PutListEntry(out + 2 + kCalcListEntrySize * written, *s);
                ++written;
            }
            Put(out, 0, static_cast<std::uint16_t>(written));
            return 1;
        }
        case 107:
        case 108:
        case 109:
        case 110:
        case 111:
        case 112:
            return RangeLists(*sdm, kind, buffer, count);
        case 116: {
            if (!buffer) return 0;
            TLInstrumentList list{};
            GetArbitrageInstruments(&list, 5);
            for (int i = 0; i < list.count && i < 5; ++i) {
                // A code missing from the store is replaced by "N/A"; strncpy fills the rest of
                // the 11 bytes with zeros, so nothing of the old code remains.
                if (!sdm->GetStockByCode(list.code[i], list.setcode[i])) std::strncpy(list.code[i], "N/A", 11);
            }
            std::memcpy(out, &list, sizeof list);
            return 1;
        }
        case 117:
            return 0;
        // Looks the same code up in both markets and packs the matches to the front. A code found
        // only in market 1 therefore sits in the first slot with market number 1, and readers must
        // go by the count at +0 and the stored market, not by the slot.
        case 119: {
            if (!buffer || !code) return 0;
            std::memset(out, 0, 200);
            int n = 0;
            for (int m = 0; m < 2; ++m) {
                const InstrumentRecord* s = sdm->GetStockByCode(code, m);
                if (!s) continue;
                Put(out, 1 + 2 * n, static_cast<std::uint16_t>(m));
                std::memcpy(out + 5 + 21 * n, s->code, std::min<std::size_t>(20, strnlen(s->code, sizeof s->code)));
                std::memcpy(out + 47 + 41 * n, s->name, strnlen(s->name, sizeof s->name));
                ++n;
            }
            out[0] = static_cast<std::uint8_t>(n);
            return 1;
        }
        case 120:
            return InstrumentInfo(*sdm, r, buffer);
        // The buffer is input as well as output: the reference price is read from +0 and the two
        // limit prices go to +4 and +8. Without a usable reference price those eight bytes keep
        // the caller's content, though the result is still 1.
        case 121: {
            if (!buffer) return 0;
            float ref;
            std::memcpy(&ref, out, sizeof ref);
            if (ref > 0.0001f) {
                Put(out, 4, CalcLimitPrice(r, ref, 1));
                Put(out, 8, CalcLimitPrice(r, ref, 0));
            }
            return 1;
        }
        case 122:
            return TerminalState(sdm, code, market, buffer);
        case 123: {
            if (!buffer) return 0;
            std::uint8_t record[57] = {};
            const auto& ask = GetFormulaDataHooks().klineState;
            const bool got = ask && ask(record);
            std::memcpy(out, record, sizeof record);
            // A hook that reports failure may have filled part of the record already; the caller
            // gets zeros instead.
            if (!got) std::memset(out, 0, sizeof record);
            return got ? 1 : 0;
        }
        // For this kind and the next the result itself is the answer, and the buffer isn't used.
        case 124: {
            const auto& active = GetFormulaDataHooks().activeViewStock;
            return active ? active() : -1;
        }
        case 125:
            return code ? sdm->FindIndexByCode(code) : -1;
        // Here param is a position in the store, not a code. An invalid position leaves 78 cleared
        // bytes and gives 0.
        case 126: {
            if (!buffer) return 0;
            std::memset(out, 0, 78);
            const InstrumentRecord* s = sdm->GetStockByIndex(static_cast<int>(param));
            if (!s) return 0;
            std::memcpy(out, s->code, strnlen(s->code, sizeof s->code));
            std::memcpy(out + 20, s->name, strnlen(s->name, sizeof s->name));
            Put(out, 60, static_cast<std::uint16_t>(s->market));
            Put(out, 62, static_cast<std::uint16_t>(GetPriceDecimals(s)));
            Put(out, 64, static_cast<std::uint16_t>(s->industryCode));
            out[66] = IsIndexStock(s) ? 1 : 0;
            return 1;
        }
        case 127:
            if (buffer) std::memset(out, 0, 223);
            return 1;
        case 128:
        case 133:
            return WindowRects(buffer);
        // Depends only on the market, with anything but 0 using the Shanghai sessions, yet the
        // kind is on the instrument list, so an unknown code has already ended with -1.
        case 130: {
            if (!buffer) return 0;
            const int minute = GetCurrentMinuteIndex(market == 0 ? &g_SessionTimesSZ : &g_SessionTimesSH);
            Put(out, 0, static_cast<std::uint16_t>(minute));
            return 1;
        }
        case 131:
            // The RZ module that hands out the token is not part of this build.
            if (buffer) std::memset(out, 0, 1024);
            return 1;
        case 132:
            if (buffer) std::memset(out, 0, 822);
            return 1;
        // Also reached by kinds on the instrument list that have no case, such as 113 or 118: they
        // give 0 for a known instrument and -1 for an unknown one.
        default:
            return 0;
    }
}
