/*
 * Sorts instruments into numbered classes by market and code prefix, and derives decimals, limits,
 * averages and other figures from those classes. GetStockType and IsIndexCode sit at the bottom of
 * the call chain, so a changed prefix rule there reaches the price, limit, turnover and reference
 * index code. Prices and related instruments come from the shared store pointer and from the core
 * hooks; each is tested before use, and an absent one leads to a default result. Results go to
 * return values and caller buffers, while the shared globals are only read.
 */
#include "core/stock_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/core_hooks.h"
#include "core/dates.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"
#include "platform/text.h"

int g_TLCType = 0;
TLInstrumentList g_TLInstrumentList = {};

// The lookups below read only the rows with market 1, so a new Shanghai fund needs a row here and
// a higher kEtfCount. Shenzhen funds are recognised by prefix instead.
const EtfInfo kEtfTable[kEtfCount] = {
    {1, "510050", "上证50  ETF", "510051", "000016"},
    {1, "510180", "上证180 ETF", "510181", "000010"},
    {1, "510880", "上证红利ETF", "510881", "000015"},
    {1, "510060", "上证央企ETF", "510061", "000042"},
    {1, "510010", "上证180治理ETF", "510011", "000021"},
    {1, "510020", "超大盘ETF", "510021", "000043"},
    {1, "510030", "上证180价值ETF", "510031", "000029"},
    {1, "510070", "民企ETF", "510071", "000049"},
    {1, "510090", "责任ETF", "510091", "000048"},
    {1, "510110", "周期ETF", "510111", "000063"},
    {1, "510120", "非周期ETF", "510121", "000064"},
    {1, "510130", "中盘ETF", "510131", "000044"},
    {1, "510150", "消费ETF", "510151", "000069"},
    {1, "510160", "小康ETF", "510161", "000901"},
    {1, "510170", "商品ETF", "510171", "000066"},
    {1, "510190", "上证龙头ETF", "510191", "000065"},
    {1, "510210", "上证综指ETF", "510211", "999999"},
    {1, "510220", "上证中小盘ETF", "510221", "000046"},
    {1, "510230", "上证180金融ETF", "510231", "000018"},
    {1, "510260", "上证新兴产业ETF", "510261", "000067"},
    {1, "510270", "上证国企100ETF", "510271", "000056"},
    {1, "510280", "上证180成长ETF", "510281", "000028"},
    {1, "510290", "上证380ETF", "510291", "000009"},
    {0, "159901", "深证100 ETF", "159901", "399330"},
    {0, "159902", "中小板  ETF", "159902", "399005"},
    {0, "159903", "深证成份ETF", "159903", "399001"},
    {0, "159905", "深证红利ETF", "159905", "399324"},
    {0, "159906", "深成长  ETF", "159906", "399326"},
    {0, "159907", "中小300 ETF", "159907", "399008"},
    {0, "159908", "深基本面 ETF", "159908", "399703"},
    {0, "159909", "深TMT50 ETF", "159909", "399610"},
    {0, "159910", "深证120 ETF", "159910", "399702"},
    {0, "159911", "民营ETF", "159911", "399337"},
    {0, "159912", "深证300 ETF", "159912", "399007"},
    {0, "159913", "深证300 ETF", "159913", "399007"},
    {0, "159915", "创业板ETF", "159913", "399006"},
    {0, "159916", "深F60 ETF", "159916", "399701"},
};

namespace {

// strncmp stops at the terminator, so a code shorter than the prefix simply fails to match, and a
// null code matches nothing.
bool StartsWith(const char* code, const char* prefix) {
    return code && std::strncmp(code, prefix, std::strlen(prefix)) == 0;
}

// At most six characters are read, into a zeroed seven-byte buffer that keeps the terminator.
// Leading zeros vanish, so "000300" gives 300, and a code that starts with a letter gives 0.
int CodeValue(const char* code) {
    if (!code)
        return 0;
    char buf[7] = {};
    for (int i = 0; i < 6 && code[i]; ++i)
        buf[i] = code[i];
    return std::atoi(buf);
}

bool IsExtMarket(int market) { return market >= 2 && market <= 63; }

// Single-byte characters of a GBK name, so that a trail byte is never taken
// for a letter.
std::vector<int> GbkCharStarts(const char* text, std::size_t size) {
    std::vector<int> starts;
    const std::size_t len = ::strnlen(text, size);
    for (std::size_t i = 0; i < len;) {
        starts.push_back(static_cast<int>(i));
        const auto c = static_cast<std::uint8_t>(text[i]);
        // A lead byte takes its trail byte along. One at the very end counts as a single byte, so
        // no start is ever recorded past the text.
        i += (plat::IsGbkLeadByte(c) && i + 1 < len) ? 2 : 1;
    }
    return starts;
}

bool NameHasAsciiPair(const char* name, std::size_t size, char a, char b) {
    const std::vector<int> s = GbkCharStarts(name, size);
    for (std::size_t k = 0; k + 1 < s.size(); ++k) {
        // Both letters must be neighbouring characters: in "*ST" the pair S, T is found at offsets
        // 1 and 2.
        if (name[s[k]] == a && name[s[k + 1]] == b && s[k + 1] == s[k] + 1)
            return true;
    }
    return false;
}

// Without the hook the total is 0, which turns off all the local-instrument tests that depend on
// it.
int LocalStockTotal() {
    const auto& h = GetCoreHooks().getLocalStockList;
    if (!h)
        return 0;
    const LocalStockEntry* list = nullptr;
    return h(&list);
}

// The store's figure wins; the record's own prevClose is used when there is no store or when the
// store answers 0. A result of 0 therefore means that neither source has a price.
float PrevCloseOf(const InstrumentRecord* r) {
    if (!r)
        return 0.0f;
    if (g_pStockDataManager) {
        const float p = g_pStockDataManager->GetPrevClose(r);
        if (p != 0.0f)
            return p;
    }
    return r->prevClose;
}

double Trunc(double v) { return std::trunc(v); }

// s is the number of price steps per unit (100 or 1000), r the reference price and q the fraction.
// The upper limit rounds the move first and then the sum: with s 100, r 10.05 and q 0.1 the move
// is 101 steps, giving 11.06. The lower limit rounds once: 904.5 steps become 905, giving 9.05.
// Adding 0.501 rather than 0.5 keeps a half that floating point stores slightly low from being cut
// off.
double PercentLimit(double s, double r, double q, int upper) {
    if (upper)
        return Trunc((Trunc(s * r * q + 0.501) / s + r) * s + 0.501) / s;
    return Trunc(s * r * (1 - q) + 0.501) / s;
}

// A ratio that is missing or close to zero counts as 1, so callers can divide by the result.
double WarrantRatio(const InstrumentRecord* w) {
    const float k = w->fin[10];
    return k < 0.0001f ? 1.0 : k;
}

}  // namespace

// ---- Code classes ---------------------------------------------------------------

int GetStockType(int market, const char* code) {
    // Markets other than 0 and 1 get 10, the same class as a market 0 code that no prefix matches.
    if (!code || market < 0 || market >= 2)
        return 10;
    auto sw = [code](const char* p) { return StartsWith(code, p); };
    if (market == 0) {
        // The first match wins, so the longer prefix has to come first: after "00", the "002" test
        // would never be reached.
        if (sw("002")) return 8;
        if (sw("00")) return 0;
        if (sw("03") || sw("08")) return 1;
        if (sw("10")) return 2;
        if (sw("11")) return 3;
        if (sw("12")) return 4;
        if (sw("13")) return 5;
        if (sw("15") || sw("16") || sw("17") || sw("18")) return 6;
        if (sw("2")) return 7;
        if (sw("30")) return 9;
        if (sw("4")) return 21;
        return 10;
    }
    // The value test keeps low codes out of class 13: "000300" reads as 300, matches no later
    // prefix and ends as 19, while "010107" reads as 10107 and becomes 13.
    if (sw("0") && CodeValue(code) >= 1000) return 13;
    if (sw("12") || sw("13")) return 14;
    if (sw("1")) return 15;
    if (sw("2")) return 16;
    // Must stay ahead of the plain "5" test, which would otherwise claim these codes as class 17.
    if (sw("58")) return 12;
    if (sw("5")) return 17;
    if (sw("6")) return 11;
    if (sw("75") || sw("77")) return 13;
    if (sw("900")) return 18;
    return 19;
}

bool IsIndexCode(const char* code, int market) {
    if (!code || !*code)
        return false;
    if (market == 0)
        return StartsWith(code, "39");
    if (market == 1) {
        const int v = CodeValue(code);
        // Index codes lie at both ends of the number range, such as "000300" (300) and "999999",
        // with the "8" block in between.
        return StartsWith(code, "8") || v >= 990000 || v <= 999;
    }
    return false;
}

bool IsIndexStock(const InstrumentRecord* r) { return r && IsIndexCode(r->code, r->market); }

// Classes 2 to 5 come from market 0 and 13 to 16 from market 1. Class 12, the "58" codes, is left
// out although it sits next to them.
bool IsBondType(int type) { return (type >= 2 && type <= 5) || (type >= 13 && type <= 16); }

bool IsEquityCode(int market, const char* code) {
    if (IsIndexCode(code, market))
        return false;
    const int t = GetStockType(market, code);
    // Works by exclusion, so fund classes 6 and 17 and the catch-all classes 10 and 19 also pass,
    // and with them any code from market 2 upwards.
    return !((t >= 1 && t <= 5) || (t >= 12 && t <= 16));
}

// "880301" passes either way, whereas "880001" passes only with allow8800 set.
bool IsBlockIndexCode(const char* code, int allow8800) {
    if (StartsWith(code, "8800") && !allow8800)
        return false;
    return StartsWith(code, "880") || StartsWith(code, "888") || StartsWith(code, "898");
}

bool HasCode880Prefix(const char* code) { return StartsWith(code, "880"); }

bool IsLocalIndexCode(const InstrumentRecord* r) {
    return r && r->market == 0 && StartsWith(r->code, "393") && LocalStockTotal() > 0;
}
bool IsExternStockCode(const InstrumentRecord* r) {
    return r && r->market == 0 && StartsWith(r->code, "397") && LocalStockTotal() > 0;
}
bool IsDelistedStockCode(const InstrumentRecord* r) {
    return r && r->market == 0 && StartsWith(r->code, "394") && LocalStockTotal() > 0;
}
bool IsLocalStock(const InstrumentRecord* r) {
    // The shared "39" prefix is tested first, so that ordinary codes are rejected without asking
    // the hook for the local list.
    if (!r || r->market != 0 || !StartsWith(r->code, "39"))
        return false;
    return IsLocalIndexCode(r) || IsExternStockCode(r) || IsDelistedStockCode(r);
}

bool IsETF(const InstrumentRecord* r) {
    if (!r)
        return false;
    if (r->market == 0)
        return StartsWith(r->code, "1599");
    if (r->market == 1) {
        for (const auto& e : kEtfTable) {
            // Comparing seven characters takes in the terminator, so a six-digit code must match
            // in full and not just as a prefix.
            if (e.market == 1 && std::strncmp(r->code, e.code, 7) == 0)
                return true;
        }
    }
    return false;
}

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const char* GetEtfIopvCode(const InstrumentRecord* r) {
    if (!r || r->market != 1)
        return nullptr;
    for (const auto& e : kEtfTable)
        if (e.market == 1 && std::strncmp(r->code, e.code, 7) == 0)
            return e.subscriptionCode;
    return nullptr;
}

namespace {
// Cross-market and third-party indexes the hosts send without an average price.
constexpr const char* kNoHostAverageCodes[][2] = {
    {"1", "000300"}, {"0", "399300"}, {"1", "000903"}, {"0", "399903"},
    {"1", "000905"}, {"0", "399905"}, {"1", "000906"}, {"0", "399906"},
};
}  // namespace

bool HasNoHostAverage(const InstrumentRecord* r) {
    // Since index status is required first, an "880" code counts only in market 1; in market 0
    // just the "39" codes get past this line.
    if (!r || r->market > 1 || !IsIndexStock(r))
        return false;
    if (HasCode880Prefix(r->code))
        return true;
    for (const auto& row : kNoHostAverageCodes)
        if (row[0][0] - '0' == r->market && std::strncmp(r->code, row[1], 7) == 0)
            return true;
    return false;
}

std::int32_t GetMinuteVolumeBase(const InstrumentRecord* r) {
    if (!r)
        return 0;
    std::int32_t v;
    // Copying the bytes avoids any demand on the alignment of the raw host field.
    std::memcpy(&v, r->host42, sizeof v);
    return v;
}

bool IsThreeDecimalFund(const InstrumentRecord* r) {
    if (!r)
        return false;
    // Price matters only in market 0: above 10 the fund is not counted, while an unknown previous
    // close of 0 still passes.
    if (r->market == 0)
        return (StartsWith(r->code, "1599") || StartsWith(r->code, "16")) && PrevCloseOf(r) <= 10.0f;
    return r->market == 1 && IsETF(r);
}

// The threshold is g_HligtNowVol as it stands for share classes, and a hundred times that for kind
// 2, which must also have closed at 1 or more. With a setting of 500, a kind 2 trade needs 50000.
// Funds, bonds and warrants never qualify.
bool IsLargeTrade(double volume, const InstrumentRecord* r) {
    if (!r)
        return false;
    if (r->kind == 2)
        return PrevCloseOf(r) >= 1.0f && volume >= g_HligtNowVol * 100.0;
    const int t = GetStockType(r->market, r->code);
    if (t != 0 && t != 7 && t != 8 && t != 9 && t != 11 && t != 18)
        return false;
    return volume >= g_HligtNowVol;
}

int GetWarrantKind(const InstrumentRecord* r) {
    if (!r || ::strnlen(r->name, sizeof(r->name)) < 3)
        return 0;
    const std::vector<int> s = GbkCharStarts(r->name, sizeof(r->name));
    const std::size_t len = ::strnlen(r->name, sizeof(r->name));
    // Only the last two characters are searched, so a P earlier in the name has no effect. A name
    // ending in "P1" gives -1; without such a P the answer is 1.
    for (std::size_t k = s.size() >= 2 ? s.size() - 2 : 0; k < s.size(); ++k) {
        const int at = s[k];
        // The distance to the next start shows the character's width. The last character has no
        // next start, so the end of the name serves instead.
        const int next = k + 1 < s.size() ? s[k + 1] : static_cast<int>(len);
        if (next - at == 1 && r->name[at] == 'P')
            return -1;
    }
    return 1;
}

const InstrumentRecord* GetWarrantUnderlying(const InstrumentRecord* r) {
    if (!r)
        return nullptr;
    const int t = GetStockType(r->market, r->code);
    const auto& hook = GetCoreHooks().relatedInstruments;
    if ((t != 1 && t != 12) || !hook)
        return nullptr;
    const InstrumentRecord* rel[100] = {};
    // The hook's count is capped at the array size, and a negative count just skips the loop.
    const int n = std::min(hook(r, rel, 100), 100);
    for (int i = 0; i < n; ++i) {
        if (!rel[i])
            continue;
        const int u = GetStockType(rel[i]->market, rel[i]->code);
        // The first related instrument of a share class is returned; other related warrants or
        // bonds are passed over.
        if (u == 11 || u == 0 || u == 8 || u == 9)
            return rel[i];
    }
    return nullptr;
}

// Pairs a B share with another share by comparing their fin[0] figures, as no direct link is
// consulted. The outputs are written only on success, and either may be null.
int FindLinkedAShare(char* outCode7, int* outMarket, const char* bCode, int market) {
    const int t = GetStockType(market, bCode);
    const auto& hook = GetCoreHooks().resolveCategory;
    if ((t != 7 && t != 18) || !hook || !g_pStockDataManager)
        return 0;
    const InstrumentRecord* b = g_pStockDataManager->GetStockByCode(bCode, market);
    if (!b)
        return 0;
    const float bShares = b->fin[0];
    std::vector<std::int16_t> list(8000);
    const int n = std::min(hook(-1, 6, list.data(), 8000, 0, 0), 8000);
    for (int i = 0; i < n; ++i) {
        const InstrumentRecord* a = g_pStockDataManager->GetStockByIndex(list[i]);
        if (!a)
            continue;
        const int at = GetStockType(a->market, a->code);
        // Classes 7 and 18 are skipped, since the B share itself would otherwise match its own
        // figure.
        if (at == 7 || at == 18)
            continue;
        // A difference below 1 counts as equal, and the first such share in list order is taken.
        if (std::fabs(a->fin[0] - bShares) < 1.0f) {
            if (outCode7) {
                std::memset(outCode7, 0, 7);
                std::memcpy(outCode7, a->code, 6);
            }
            if (outMarket)
                *outMarket = a->market;
            return 1;
        }
    }
    return 0;
}

bool IsTLStock(int runningIndex) {
    const auto& hook = GetCoreHooks().extAreaKind;
    return g_HasTL == 2 && hook && hook(runningIndex) == 5;
}

// ---- Figures ----------------------------------------------------------------------

int GetPriceDecimals(const InstrumentRecord* r) {
    if (!r)
        return 0;
    const char* c = r->code;
    // A local "394" code says nothing about the instrument's class, so the code it had before
    // decides. If no record is found, the index rule further down gives 2.
    if (IsDelistedStockCode(r)) {
        const auto& find = GetCoreHooks().findDelisted;
        if (const std::uint8_t* rec = find ? find(c) : nullptr) {
            char former[7] = {};
            std::memcpy(former, rec + 18, 6);  // the former code
            return (StartsWith(former, "58") || StartsWith(former, "03") || StartsWith(former, "900")) ? 3 : 2;
        }
    }
    // Extended instruments carry their decimals in the store's record, except that kind 5 is fixed
    // at 2. One that the store cannot find gives 0.
    if (IsExtMarket(r->market) && r->position >= StockDataManager::kExtBase) {
        const InstrumentRecord* e = g_pStockDataManager ? g_pStockDataManager->FindExtStock(r->market, c) : nullptr;
        if (!e)
            return 0;
        return e->kind == 5 ? 2 : e->decimals;
    }
    // Has to precede the "9" rule: market 1 codes from 990000 to 998999 are indexes with 2
    // decimals, but that rule would give them 3.
    if (IsIndexStock(r))
        return 2;
    const bool sh = r->market == 1;
    if (sh && StartsWith(c, "9") && CodeValue(c) < 999000)
        return 3;
    for (const char* p : {"42", "15", "16", "17", "18", "5", "03", "08"}) {
        if (StartsWith(c, p))
            return 3;
    }
    if (sh && StartsWith(c, "2"))
        return 3;
    const auto& hasData = GetCoreHooks().classificationHasData;
    // These market 1 codes get 3 decimals only once classification data is loaded, so the answer
    // for "010107" can change from 2 to 3 during a run.
    if (sh && hasData && hasData() && (StartsWith(c, "1") || (StartsWith(c, "0") && c[1] != '0')))
        return 3;
    if (r->market == 0 && StartsWith(c, "1"))
        return 3;
    return 2;
}

int GetPriceScale(const InstrumentRecord* r) {
    if (!r)
        return 100;
    // Bonds always use 1000, even where GetPriceDecimals answers 2, so the scale cannot be worked
    // out from the decimals alone.
    return (GetPriceDecimals(r) == 3 || IsBondType(GetStockType(r->market, r->code))) ? 1000 : 100;
}

// Outside kind 4 the raw value is in thousandths, so 12340 is 12.34. For kind 4 the caller
// supplies the decimals, which must equal the record's own for PriceToRaw to reverse the
// conversion.
double RawToPrice(const InstrumentRecord* r, std::uint32_t raw, int decimals) {
    if (r && r->kind == 4)
        return raw / std::pow(10.0, decimals);
    return raw * 0.001;
}

std::int64_t PriceToRaw(const InstrumentRecord* r, double price) {
    if (r && r->kind == 4)
        return static_cast<std::int64_t>(price * std::pow(10.0, r->decimals) + 0.5);
    // Adding 0.5 before the cast rounds to the nearest step for prices that are not negative.
    return static_cast<std::int64_t>(price * 1000 + 0.5);
}

float CalcLimitPrice(const InstrumentRecord* r, float refClose, int upper) {
    if (!r)
        return 0.0f;
    const double rc = refClose;
    const double s = GetPriceDecimals(r) == 3 ? 1000 : 100;
    const int type = GetStockType(r->market, r->code);
    const char* name = r->name;
    char code6[7] = {};
    std::memcpy(code6, r->code, 6);
    // The no-limit list is searched as plain text. An empty code would be found at position 0 of
    // any list, hence the test of code6[0].
    if (name[0] == 'N' || (!g_NoLimitCodes.empty() && code6[0] && g_NoLimitCodes.find(code6) != std::string::npos) ||
        (r->market == 1 && code6[0] == '7') || IsBondType(type))
        return 0.0f;
    // Comes before the class 9 branch, so a growth board share with ST in its name gets 5 percent
    // and not the board's ratio.
    if (NameHasAsciiPair(r->name, sizeof(r->name), 'S', 'T') || name[0] == 'S' || type == 21)
        return static_cast<float>(PercentLimit(s, rc, 0.05, upper));
    if (type == 9) {
        const auto& hook = GetCoreHooks().growthBoardLimitRatio;
        const double q = hook ? hook() : 0.1;
        // A ratio of practically zero means the board has no limit. Without the hook, 10 percent
        // applies.
        return q < 0.0001 ? 0.0f : static_cast<float>(PercentLimit(s, rc, q, upper));
    }
    if (type != 1 && type != 12)
        return static_cast<float>(PercentLimit(s, rc, 0.1, upper));

    // A warrant's limit is its own previous close plus or minus the underlying's largest move,
    // times the ratio, times 1.25. With a close of 1.000, an underlying at 10 limited to 11 and a
    // ratio of 0.5, the upper limit is 1 + 1 * 0.5 * 1.25 = 1.625. refClose plays no part in this
    // step.
    const double k = WarrantRatio(r);
    const double W = PrevCloseOf(r);
    double value = 0;
    const auto& rel = GetCoreHooks().relatedInstruments;
    if (rel && W >= 0.0001) {
        const InstrumentRecord* list[100] = {};
        const int n = std::min(rel(r, list, 100), 100);
        for (int i = 0; i < n; ++i) {
            const InstrumentRecord* U = list[i];
            if (!U)
                continue;
            const double u = PrevCloseOf(U);
            if (u < 0.0001)
                continue;
            const int ut = GetStockType(U->market, U->code);
            double v;
            if (ut == 11) {
                // The recursion goes one level deep, because an underlying of class 11 never
                // reaches the warrant branch.
                v = upper ? W + (CalcLimitPrice(U, static_cast<float>(u), 1) - u) * k * 1.25
                          : W - (u - CalcLimitPrice(U, static_cast<float>(u), 0)) * k * 1.25;
                v = Trunc(v * 1000 + 0.51) * 0.001;
                if (v < 0.0001)
                    v = 0;
            } else if (ut == 0 || ut == 8 || ut == 9) {
                // Here the 10 percent limit is worked out in thousandths instead of through
                // CalcLimitPrice: 10 gives a move of 1.000 and a limit of 11.000 upwards, or 9.000
                // downwards.
                v = upper ? W + (Trunc((Trunc(u * 100 + 0.501) * 0.001 + u) * 1000 + 0.501) * 0.001 - u) * k * 1.25
                          : W - (u - Trunc(u * 900 + 0.501) * 0.001) * k * 1.25;
                v = Trunc(v * 1000 + 0.51) * 0.001;
                // Market 0 warrants bottom out at 0.001, whereas the class 11 branch above goes
                // down to 0.
                if (v < 0.0001)
                    v = 0.001;
            } else {
                continue;
            }
            // The loop runs on, so with several usable underlyings the last one decides, unlike
            // GetWarrantUnderlying, which takes the first.
            value = v;
        }
    }
    // For class 1 warrants below 1.0 this replaces the upper limit found above, and works without
    // any underlying. The allowed rise grows as the price falls: at 0.05 it is 20 percent, giving
    // 0.060.
    if (type == 1 && upper && W > 0.0001 && W < 1.0) {
        const double q = W < 0.01 ? 0.5 : (W < 0.1 ? 0.2 : 0.1);
        value = PercentLimit(s, rc, q, 1);
    }
    return static_cast<float>(value);
}

float CalcTurnoverRate(const InstrumentRecord* r, double volume, float sharesWan, int periodKind) {
    if (!r || sharesWan <= 0.0f)  // no shares known: no turnover rather than infinity
        return 0.0f;
    const double lots = IsEquityCode(r->market, r->code) ? 1.0 : std::trunc(r->lotSize);
    const double scale = IsLongPeriod(0, periodKind) ? 10000.0 : 100.0;
    // The result is a percentage. With sharesWan 1000, meaning ten million shares, a volume of
    // 50000 in a short period and one of 500 in a long period both give 0.5.
    return static_cast<float>(lots * volume * scale / (sharesWan * 10000.0));
}

float CalcAveragePrice(const InstrumentRecord* r, const QuoteRecord* q, const float* fallback) {
    if (!r || !q)
        return 0.001f;
    if (IsExtMarket(r->market))
        return fallback ? *fallback : 0.001f;
    float avg;
    if (IsIndexStock(r)) {
        const float f108 = q->ask[2];
        // For an index the ask[2] slot serves as a second source for the average, with the
        // previous close as the last resort.
        avg = q->f56 >= 0.01f ? q->f56 : (f108 > 0.01f ? f108 : q->prevClose);
    } else {
        avg = q->prevClose;
        // Bits 6 to 12 of flags hold the shares beyond whole lots. Volume 12, lot size 100 and a
        // remainder of 34 make 1234 shares, so an amount of 12340 averages 10.0.
        const double shares = static_cast<double>(q->volume) * r->lotSize + ((q->flags >> 6) & 0x7F);
        if (q->volume != 0 && q->amount >= 0.001f && shares > 0)
            avg = static_cast<float>(q->amount / shares);
    }
    // For these two code groups the last price replaces whatever average was computed above.
    if ((r->market == 0 && StartsWith(r->code, "13")) || (r->market == 1 && StartsWith(r->code, "2")))
        avg = q->last;
    return avg;
}

void CalcWarrantValues(const InstrumentRecord* w, const QuoteRecord* q, float* gearing, float* intrinsic,
                       float* premium) {
    // Clearing the outputs first means every early return leaves zeros and not old values. Each
    // pointer may be null.
    if (gearing) *gearing = 0;
    if (intrinsic) *intrinsic = 0;
    if (premium) *premium = 0;
    if (!w || !q)
        return;
    const double strike = w->fin[28];
    const int kind = GetWarrantKind(w);
    const InstrumentRecord* u = GetWarrantUnderlying(w);
    if (strike < 0.0001 || kind == 0 || !u)
        return;
    double S = GetLastPrice(u);
    if (S < 0.0001)
        S = PrevCloseOf(u);
    double P = q->last;
    if (P < 0.0001)
        P = q->prevClose;
    const double k = WarrantRatio(w);
    // P / k is the price of the warrants needed for one underlying share. With S 10, P 1 and k 0.5
    // that is 2, so the gearing is 5.
    if (gearing && P > 0.0001)
        *gearing = static_cast<float>(S / (P / k));
    const bool both = P > 0.0001 && S > 0.0001;
    // Continuing with those numbers, a call with strike 9 has intrinsic value 0.5 and premium ((2
    // + 9) / 10 - 1) * 100 = 10. A put with strike 11 gives the same two results. Intrinsic value
    // is not cut at zero, so it turns negative when the warrant is out of the money.
    if (kind > 0) {
        if (intrinsic) *intrinsic = static_cast<float>((S - strike) * k);
        if (premium && both) *premium = static_cast<float>(((P / k + strike) / S - 1) * 100);
    } else {
        if (intrinsic) *intrinsic = static_cast<float>((strike - S) * k);
        if (premium && both) *premium = static_cast<float>((1 - (strike - P / k) / S) * 100);
    }
}

int UsesLotVolume(const InstrumentRecord* r, const QuoteRecord* q) {
    if (!r)
        return 1;
    if (r->market <= 1)
        return 1;
    if ((r->market >= 23 && r->market <= 26) || r->market == 14)
        return 0;
    // Bit 13 set with bit 14 clear is the same mark that makes GetQuoteVolume add a remainder.
    // Without a quote the answer is 1.
    return (q && (q->flags & 0x6000) == 0x2000) ? 0 : 1;
}

std::uint64_t GetQuoteVolume(int extended, const QuoteRecord* q) {
    if (!q)
        return 0;
    const std::uint16_t flags = q->flags;
    if (extended && (flags & 0x6000) == 0x2000)
        return static_cast<std::uint64_t>(q->volume) * 100 + ((flags >> 6) & 0x7F);
    return q->volume;
}

std::uint64_t GetStockVolume(const InstrumentRecord* r, const QuoteRecord* q) {
    return GetQuoteVolume(r && r->market >= 2 ? 1 : 0, q);
}

std::uint64_t GetBarVolume(const BarRecord* bar) {
    if (!bar)
        return 0;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bar);
    std::uint32_t v;
    std::memcpy(&v, b + 24, 4);
    // The value 0xC3 in byte 31 marks byte 30 as a multiplier; otherwise byte 30 is ignored. A
    // stored 3000000000 with multiplier 2 gives 6000000000, which needs the 64-bit result.
    return b[31] == 0xC3 ? static_cast<std::uint64_t>(v) * b[30] : v;
}

int GetListedDays(const InstrumentRecord* r) {
    if (!r || r->listDate == 0)
        return 0;
    const int d = GetDaysBetween(g_DataDate, static_cast<int>(r->listDate));
    // Negative counts become 0, so callers cannot tell them from an unknown listing date.
    return d > 0 ? d : 0;
}

// ---- Reference instruments --------------------------------------------------------

int GetRefIndex(const InstrumentRecord* r) {
    if (!r || !g_pStockDataManager)
        return -1;
    if (r->market == 0) {
        const int t = GetStockType(0, r->code);
        // "002" codes follow 399005, "30" codes 399006, and everything else in market 0 follows
        // 399001.
        return g_pStockDataManager->GetIndexByCode(t == 8 ? "399005" : t == 9 ? "399006" : "399001", 0);
    }
    if (r->kind == 2)
        return g_pStockDataManager->GetIndexByCode("HSI", 27);
    // Also the fallback for extended markets whose kind is not 2.
    return g_pStockDataManager->GetIndexByCode("999999", 1);
}

int GetRefIndexOfStock(int runningIndex) {
    if (!g_pStockDataManager)
        return -1;
    const InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(runningIndex);
    return r ? GetRefIndex(r) : -1;
}

int GetIndexDefRefIndex(const InstrumentRecord* r) {
    const auto& hook = GetCoreHooks().indexDefRefIndex;
    if (!r || r->market > 1 || !hook)
        return -1;
    return hook(r);
}

const char* GetMarketPrefix(int market) { return market == 0 ? "sz" : market == 1 ? "sh" : "ds"; }

bool MatchRowMarketCode(int rowMarket, const char* rowCode, const char* code, int market) {
    if (!rowCode || !code || std::strncmp(rowCode, code, 7) != 0)
        return false;
    // A requested market other than 0 or 1 acts as a wildcard, so passing -1 matches on the code
    // alone.
    return (market != 0 && market != 1) || rowMarket == market;
}

bool MatchMarketCode(int codeA, int marketA, int codeB, int marketB) {
    if (codeA != codeB)
        return false;
    // Only marketB can be the wildcard, so swapping the two pairs may change the answer.
    return (marketB != 0 && marketB != 1) || marketA == marketB;
}

// ---- Range items ------------------------------------------------------------------

int ResolveRangeItem(const RangeItem* item, std::int16_t* out, int max) {
    const auto& hook = GetCoreHooks().resolveCategory;
    if (!item || !out || max <= 0 || !hook)
        return 0;
    const int kind = item->kind;
    const int n = item->number;
    // The hook is given either a sub number or a category, with -1 standing for the one not used.
    int sub = -1, cat = -1, keep = 1;
    switch (kind) {
    case 0: cat = n, keep = 0; break;
    // Kinds 1 to 6 each shift the number into a separate range: kind 2 with number 3 asks for 503.
    // Kind 7 passes its number unchanged.
    case 1: sub = n + 400; break;
    case 2: sub = n + 500; break;
    case 3: sub = n + 600; break;
    case 4: sub = n + 1000; break;
    case 5: sub = n + 1400; break;
    case 6: sub = n + 1800; break;
    case 7: sub = n; break;
    case 8: {
        const auto& slotOf = GetCoreHooks().extMarketSlot;
        // The low byte less 50 is looked up and the slot found is added back to 50: number 52
        // looks up 2, and slot 1 gives category 51.
        const int slot = slotOf ? slotOf((n & 0xFF) - 50) : -1;
        if (slot < 0)
            return 0;
        cat = 50 + slot;
        break;
    }
    default: return 0;
    }
    const int got = hook(sub, cat, out, max, 0, keep);
    // A failed call counts as empty, and the cap keeps callers from reading past their buffer.
    return got < 0 ? 0 : std::min(got, max);
}

int CollectRangeStocks(const RangeItem* items, int count, std::int16_t* out, int max, int keepExt, int* hasExt) {
    if (hasExt)
        *hasExt = 0;
    if (!items || !out || max <= 0)
        return 0;
    std::vector<std::int16_t> work(8000);
    // One flag for each non-negative 16-bit index, so no lookup can fall outside the vector.
    std::vector<bool> seen(32768, false);
    int n = 0;
    for (int i = 0; i < count && n < max; ++i) {
        // Set as soon as an item of kind 8 is reached, even if it yields nothing or keepExt drops
        // its instruments.
        if (items[i].kind == 8 && hasExt)
            *hasExt = 1;
        const int got = ResolveRangeItem(&items[i], work.data(), 8000);
        for (int j = 0; j < got && n < max; ++j) {
            const int idx = work[j];
            // The negative test must come first, because seen is indexed last. Skipped and
            // repeated entries use up none of max, and the output keeps the order of first
            // appearance.
            if (idx < 0 || (idx >= StockDataManager::kExtBase && !keepExt) || seen[idx])
                continue;
            seen[idx] = true;
            out[n++] = static_cast<std::int16_t>(idx);
        }
    }
    return n;
}

int GetArbitrageInstruments(TLInstrumentList* out, int max) {
    if (!out)
        return 0;
    // Zeroing the list first lets the ten-byte code copies below rely on the eleventh byte as
    // terminator.
    std::memset(out, 0, sizeof(*out));
    if (max > 5)
        max = 5;  // the list holds five entries
    if (max < 0)
        max = 0;
    StockDataManager* store = g_pStockDataManager;
    int n = 0;
    if (g_TLCType == 0) {
        // Four contracts plus the spot index fill the five entries exactly.
        std::int16_t contracts[4];
        const int got = store ? store->GetIndexFuturesContracts(contracts, 4) : 0;
        for (int i = 0; i < got && n < max; ++i) {
            const InstrumentRecord* r = store->GetStockByIndex(contracts[i]);
            if (!r)
                continue;
            out->scOrder[n] = 0;
            out->setcode[n] = r->market;
            std::memcpy(out->code[n], r->code, 10);
            out->preVol[n] = 1;
            ++n;
        }
        if (n < max && store) {
            if (const InstrumentRecord* r = store->GetStockByCode("000300", 1)) {
                out->setcode[n] = r->market;
                std::memcpy(out->code[n], r->code, 10);
                out->preVol[n] = 1;
                // Only this entry is flagged as the spot index, and it follows the contracts.
                out->spotIndex[n] = 1;
                ++n;
            }
        }
        out->count = static_cast<std::uint16_t>(n);
    } else {
        std::memcpy(out, &g_TLInstrumentList, sizeof(*out));
        // The stored count is capped at the array size before the loop below uses it as a bound.
        n = std::min<int>(out->count, 5);
        out->count = static_cast<std::uint16_t>(n);
    }
    for (int i = 0; i < n; ++i) {
        char code[11];
        std::memcpy(code, out->code[i], 11);
        // The terminator is forced on a local copy, since a user's entry may fill all eleven
        // bytes.
        code[10] = 0;
        // An entry that cannot be found keeps its place and market but shows "N/A", so the count
        // does not change. Without a store this happens to every entry.
        if (!store || !store->GetStockByCode(code, out->setcode[i])) {
            std::memset(out->code[i], 0, 11);
            std::memcpy(out->code[i], "N/A", 3);
        }
    }
    return n;
}
