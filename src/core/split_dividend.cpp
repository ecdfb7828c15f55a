// Split and dividend data: loading "hq_cache\gbbq" and the event and share queries.
#include <cstdlib>
#include <cstring>

#include "core/blowfish.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "platform/paths.h"

std::string g_GbbqKey = kDefaultGbbqKey;
std::string g_FinanceKey = kDefaultFinanceKey;
std::string g_FundHoldKey = kDefaultFundHoldKey;
std::string g_FundDataKey = kDefaultFundDataKey;
int g_DBTQ = 0;
int g_VOLTQ = 0;
int g_TQType = 0;
int g_AdjustStartDate = 20060101;
double g_DollarRate = 6.8;
double g_HongKongRate = 0.87;
int g_HasFundMarket = 0;
int g_HasQSFundMarket = 0;
int g_DZVersion = 0;
int g_Code2gpCountOverride = 0;
FundTable g_FundHoldings;
FundTable g_FundBase;
FundTable g_FundInfo;
FundTable g_FundHolders;

void ResetReferenceOptions() {
    g_GbbqKey = kDefaultGbbqKey;
    g_FinanceKey = kDefaultFinanceKey;
    g_FundHoldKey = kDefaultFundHoldKey;
    g_FundDataKey = kDefaultFundDataKey;
    g_DBTQ = 0;
    g_VOLTQ = 0;
    g_TQType = 0;
    g_AdjustStartDate = 20060101;
    g_DollarRate = 6.8;
    g_HongKongRate = 0.87;
    g_HasFundMarket = 0;
    g_HasQSFundMarket = 0;
    g_DZVersion = 0;
    g_Code2gpCountOverride = 0;
    g_FundHoldings = {};
    g_FundBase = {};
    g_FundInfo = {};
    g_FundHolders = {};
}

namespace {

constexpr std::size_t kGbbqEncBytes = 24;

bool IsShareCategory(int c) { return c == 2 || c == 3 || c == 5 || c == 7 || c == 8 || c == 9 || c == 10; }

std::int64_t InstrumentKey(int market, std::int32_t number) { return static_cast<std::int64_t>(market) << 32 | static_cast<std::uint32_t>(number); }

std::int32_t CodeNumber(const char* code, std::size_t n) {
    std::string s(code, ::strnlen(code, n));
    return static_cast<std::int32_t>(std::strtol(s.c_str(), nullptr, 10));
}

}  // namespace

HqCacheDataStore::HqCacheDataStore(StockDataManager* store) : store_(store) {}
HqCacheDataStore::~HqCacheDataStore() { Clear(); }

StockDataManager& HqCacheDataStore::Store() const {
    static StockDataManager empty;
    if (store_)
        return *store_;
    return g_pStockDataManager ? *g_pStockDataManager : empty;
}

int HqCacheDataStore::LoadGbbq() {
    if (gbbqCount_ != 0)
        return static_cast<int>(gbbqCount_);
    std::string bytes;
    if (!plat::ReadWholeFile(plat::JoinPath(g_HomePath, "hq_cache\\gbbq"), bytes) || bytes.size() < 4)
        return -1;
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    if (bytes.size() - 4 != static_cast<std::uint64_t>(n) * sizeof(GbbqRecord))
        return -1;
    gbbq_.clear();
    gbbqCodes_.clear();
    gbbqIndex_.clear();
    try {
        gbbq_.resize(static_cast<std::size_t>(n) + 1);
        gbbqCodes_.resize(static_cast<std::size_t>(n) + 1);
    } catch (const std::bad_alloc&) {
        gbbq_ = {};
        gbbqCodes_ = {};
        ShowMessage(nullptr, "内存申请错");
        return -1;
    }
    const BlowfishCipher cipher(reinterpret_cast<const std::uint8_t*>(g_GbbqKey.data()),
                                static_cast<std::int16_t>(g_GbbqKey.size()));
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t raw[sizeof(GbbqRecord)];
        std::memcpy(raw, bytes.data() + 4 + static_cast<std::size_t>(i) * sizeof(GbbqRecord), sizeof(raw));
        cipher.Decrypt(raw, kGbbqEncBytes);
        raw[7] = 0;
        GbbqRecord g;
        std::memcpy(&g, raw, sizeof(g));
        gbbqCodes_[i] = CodeNumber(g.code, sizeof(g.code));
        if (g.category == 1 && g.v1 > 0.0001f) {
            const int type = GetStockType(g.market, g.code);
            if (type == 7 && g_HongKongRate > 0.0001)
                g.v1 = static_cast<float>(g.v1 / g_HongKongRate);
            else if (type == 18 && g_DollarRate > 0.0001)
                g.v1 = static_cast<float>(g.v1 / g_DollarRate);
        }
        gbbq_[i] = g;
        gbbqIndex_[InstrumentKey(g.market, gbbqCodes_[i])].push_back(i);
    }
    gbbqCount_ = n;
    return static_cast<int>(n);
}

bool HqCacheDataStore::Matches(const GbbqRecord& g, std::int32_t number, const InstrumentRecord* r) const {
    if (g.market != r->market)
        return false;
    return number == CodeNumber(r->code, sizeof(r->code));
}

bool HqCacheDataStore::CollectPriceEvents(const InstrumentRecord* r, int yearsBack, std::vector<GbbqRecord>& out) {
    out.clear();
    const int today = GetTodayDate();
    const auto it = gbbqIndex_.find(InstrumentKey(r->market, CodeNumber(r->code, sizeof(r->code))));
    if (it == gbbqIndex_.end())
        return true;
    for (const std::uint32_t i : it->second) {
        const GbbqRecord& g = gbbq_[i];
        if (g.date < 10 || (g.category != 1 && g.category != 11))
            continue;
        if (yearsBack >= 0) {
            const long gap = static_cast<long>(today) - static_cast<long>(g.date);
            if (gap < yearsBack * 10000L - 8870 || gap > yearsBack * 10000L + 1130)
                continue;
        }
        out.push_back(g);
    }
    return true;
}

int HqCacheDataStore::GetGbbqRecords(const InstrumentRecord* r, GbbqRecord* out, int max, int priceOnly) {
    if (max < 1 || !out || !r || (r->market != 0 && r->market != 1) || LoadGbbq() < 0)
        return 0;
    int n = 0;
    const std::int32_t number = CodeNumber(r->code, sizeof(r->code));
    for (std::uint32_t i = 0; i < gbbqCount_ && n < max; ++i) {
        const GbbqRecord& g = gbbq_[i];
        if (g.date < 10 || !Matches(g, number, r) || gbbqCodes_[i] != number)
            continue;
        if (priceOnly && !(g.category == 1 || (g.category >= 11 && g.category <= 127)))
            continue;
        out[n++] = g;
    }
    return n;
}

int HqCacheDataStore::GetRecentGbbqEvents(std::vector<GbbqRecord>& out, int mode) {
    out.clear();
    if (LoadGbbq() < 0)
        return 0;
    const long d = g_DataDate;
    for (std::uint32_t i = 0; i < gbbqCount_; ++i) {
        const GbbqRecord& g = gbbq_[i];
        const int type = GetStockType(g.market, g.code);
        if (type != 0 && type != 8 && type != 9 && type != 11)
            continue;
        const long date = g.date;
        const bool take = mode == 0 ? date > d : mode == 1 ? date == d : (d - 10000 < date && date < d);
        if (take)
            out.push_back(g);
    }
    return static_cast<int>(out.size());
}

int HqCacheDataStore::GetSharesForDates(const InstrumentRecord* r, const std::int32_t* dates, float* outFloat,
                                        float* outTotal, int count, float defFloat, float defTotal) {
    if (count < 1 || !r || !dates || !outFloat || !outTotal || (r->market != 0 && r->market != 1) ||
        LoadGbbq() < 0)
        return 0;
    const std::int32_t number = CodeNumber(r->code, sizeof(r->code));
    std::vector<const GbbqRecord*> kept;
    for (std::uint32_t i = 0; i < gbbqCount_; ++i) {
        const GbbqRecord& g = gbbq_[i];
        if (g.date >= 10 && gbbqCodes_[i] == number && g.market == r->market &&
            static_cast<std::int64_t>(g.date) >= dates[0])
            kept.push_back(&g);
    }
    float curFloat = defFloat, curTotal = defTotal;
    for (const GbbqRecord* g : kept) {
        if (IsShareCategory(g->category) && g->v1 > 1.0f) {
            curFloat = g->v1;
            curTotal = g->v2;
            if (curFloat == -1.0f || curTotal == -1.0f)
                curFloat = defFloat, curTotal = defTotal;
            break;
        }
    }
    for (int k = 0; k < count; ++k)
        outFloat[k] = curFloat, outTotal[k] = curTotal;
    for (const GbbqRecord* g : kept) {
        if (!IsShareCategory(g->category) || g->v3 <= 0.0001f)
            continue;
        curFloat = g->v3;
        curTotal = g->v4;
        if (curFloat < 0 || curTotal < 0 || static_cast<std::int64_t>(g->date) > dates[count - 1])
            continue;
        int from = 0;
        while (from < count && dates[from] < static_cast<std::int64_t>(g->date))
            ++from;
        for (int k = from; k < count; ++k)
            outFloat[k] = curFloat, outTotal[k] = curTotal;
    }
    return count;
}

int HqCacheDataStore::GetSharesAtDate(const InstrumentRecord* r, std::int32_t date, float* outFloat,
                                      float* outTotal, float defFloat, float defTotal) {
    if (!outFloat || !outTotal)
        return 0;
    *outFloat = defFloat;
    *outTotal = defTotal;
    if (!r || (r->market != 0 && r->market != 1) || LoadGbbq() < 0)
        return 0;
    const std::int32_t number = CodeNumber(r->code, sizeof(r->code));
    bool seen = false;
    for (std::uint32_t i = 0; i < gbbqCount_; ++i) {
        const GbbqRecord& g = gbbq_[i];
        const bool match = gbbqCodes_[i] == number && g.market == r->market;
        if (!match) {
            if (seen)
                break;
            continue;
        }
        seen = true;
        if (!IsShareCategory(g.category))
            continue;
        if (static_cast<std::int64_t>(g.date) > date) {
            *outFloat = g.v1;
            *outTotal = g.v2;
            break;
        }
        *outFloat = g.v3;
        *outTotal = g.v4;
    }
    return 1;
}
