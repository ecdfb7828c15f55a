// The per-instrument quote and statistics slots, and the fund-flow figures
// derived from several days of order statistics.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/ui_utils.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kDayStatSize = 184;
constexpr std::size_t kBarSize = 32;

float Word(const unsigned char* rec, int i) {
    float v;
    std::memcpy(&v, rec + 4 * i, 4);
    return v;
}

std::uint32_t U32(const unsigned char* rec, std::size_t off) {
    std::uint32_t v;
    std::memcpy(&v, rec + off, 4);
    return v;
}

}  // namespace

// ---- Setters ---------------------------------------------------------------------

void StockDataManager::SetCurrentQuote(int market, int position, const QuoteRecord* quote,
                                       const QuoteExtRecord* ext) {
    if (!quote)
        return;
    if (InExchange(market, position)) {
        ex_[market].quotes[position] = *quote;
        if (ext)
            ex_[market].quoteExt[position] = *ext;
        return;
    }
    if (g_HasDS && position >= kExtBase)
        SetExtQuote(GetStockByIndex(position), quote, nullptr, nullptr);
}

int StockDataManager::SetExtQuote(InstrumentRecord* r, const QuoteRecord* quote, const QuoteExtRecord* ext,
                                  const ExtQuoteExtra* extra) {
    const int i = ExtSlotOf(r);
    if (i < 0)
        return 0;
    if (quote) {
        r->prevClose = quote->prevClose;
        extQuotes_[i] = *quote;
        extQuotes_[i].extra146 = 1;  // marks the third record; reached through GetExtQuote
    }
    if (ext)
        extQuoteExt_[i] = *ext;
    if (extra)
        extQuoteExtra_[i] = *extra;
    return 1;
}

void StockDataManager::SetOrderQueue(int market, int position, const OrderQueueRecord* q) {
    if (q && InExchange(market, position))
        ex_[market].orderQueue[position] = *q;
}

void StockDataManager::SetOrderStats(int market, int position, const OrderStatSummary* summary,
                                     const OrderStatRecord* stats) {
    if (!InExchange(market, position))
        return;
    if (summary)
        ex_[market].orderStatSummary[position] = *summary;
    if (stats)
        ex_[market].orderStats[position] = *stats;
}

void StockDataManager::SetExtraStats(const InstrumentRecord* r, const std::uint8_t* block132) {
    if (!r || !block132 || !InExchange(r->market, r->position))
        return;
    std::memcpy(ex_[r->market].details[r->position].extraStats, block132, 132);
}

// ---- Getters ---------------------------------------------------------------------

int StockDataManager::GetCurrentQuote(InstrumentRecord* r, QuoteRecord* out, QuoteExtRecord* ext,
                                      ExtQuoteExtra* extra) {
    if (!out)
        return 0;
    // An exchange's slot is copied straight out (the quote replies ask for one a row).
    if (r && r->position < kExtBase && InExchange(r->market, r->position)) {
        *out = ex_[r->market].quotes[r->position];
        if (ext)
            *ext = ex_[r->market].quoteExt[r->position];
        if (extra)
            *extra = ExtQuoteExtra{};
        if (r->prevClose < 0.0001f && r->kind == 4)
            r->prevClose = out->prevClose;
        return 1;
    }
    *out = QuoteRecord{};
    if (ext)
        *ext = QuoteExtRecord{};
    if (extra)
        *extra = ExtQuoteExtra{};
    if (!r)
        return 0;
    if (r->position < kExtBase || !GetExtQuote(r, out, ext, extra))
        return 0;
    if (r->prevClose < 0.0001f && r->kind == 4)
        r->prevClose = out->prevClose;
    return 1;
}

int StockDataManager::GetExtQuote(const InstrumentRecord* r, QuoteRecord* out, QuoteExtRecord* ext,
                                  ExtQuoteExtra* extra) {
    const int i = ExtSlotOf(r);
    if (i < 0)
        return 0;
    if (out)
        *out = extQuotes_[i];
    if (ext)
        *ext = extQuoteExt_[i];
    if (extra)
        *extra = extQuoteExtra_[i];
    return 1;
}

int StockDataManager::GetCurrentQuoteByCode(QuoteRecord* out, const char* code, int market, QuoteExtRecord* ext,
                                            ExtQuoteExtra* extra) {
    if (!out)
        return 0;
    *out = QuoteRecord{};
    if (ext)
        *ext = QuoteExtRecord{};
    if (extra)
        *extra = ExtQuoteExtra{};
    InstrumentRecord* r = GetStockByCode(code, market);
    return r ? GetCurrentQuote(r, out, ext, extra) : 0;
}

int StockDataManager::GetOrderQueue(const InstrumentRecord* r, OrderQueueRecord* out) {
    if (!out)
        return 0;
    *out = OrderQueueRecord{};
    if (!r || !InExchange(r->market, r->position))
        return 0;
    *out = ex_[r->market].orderQueue[r->position];
    return 1;
}

int StockDataManager::GetOrderStats(const InstrumentRecord* r, OrderStatSummary* summary, OrderStatRecord* stats) {
    if (summary)
        *summary = OrderStatSummary{};
    if (stats)
        *stats = OrderStatRecord{};
    if (!r || !InExchange(r->market, r->position))
        return 0;
    if (summary)
        *summary = ex_[r->market].orderStatSummary[r->position];
    if (stats)
        *stats = ex_[r->market].orderStats[r->position];
    return 1;
}

StockDetailRecord* StockDataManager::GetStockDetail(int market, int position) {
    return InExchange(market, position) ? &ex_[market].details[position] : nullptr;
}

DerivedStatRecord* StockDataManager::GetDerivedStats(int market, int position) {
    return InExchange(market, position) ? &ex_[market].derivedStats[position] : nullptr;
}

float StockDataManager::GetPrevClose(const InstrumentRecord* r) const {
    if (!r)
        return 0.0f;
    if (r->position >= kExtBase) {
        const int i = ExtSlotOf(r);
        return i < 0 ? 0.0f : extQuotes_[i].prevClose;
    }
    return InExchange(r->market, r->position) ? ex_[r->market].quotes[r->position].prevClose : 0.0f;
}

void StockDataManager::SumDerivedStats(int count, const std::int16_t* list, float out[4]) {
    if (!out)
        return;
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (!list)
        return;
    const int total = ex_[0].count + ex_[1].count;
    for (int k = 0; k < count; ++k) {
        const int idx = list[k];
        if (idx < 0 || idx >= total)
            continue;
        const int m = idx < ex_[0].count ? 0 : 1;
        const DerivedStatRecord& d = ex_[m].derivedStats[m == 0 ? idx : idx - ex_[0].count];
        out[0] += d.w13;
        out[1] += d.w17;
        out[2] += d.w18;
        out[3] += d.w23;
    }
}

// ---- Fund-flow figures -------------------------------------------------------------

void StockDataManager::CalcFundFlowStats(int a, int b) {
    if (a < 2)
        a = 2;
    if (b < 2)
        b = 2;
    if (a > b)
        std::swap(a, b);
    const StorePassGuard guard;
    if (g_NeedRecalc)
        HistoryPass(a, b);
    if (guard.StoreChanged())
        return;  // replaced while the pass pumped messages: `this` is gone
    TodayPass();
}

void StockDataManager::HistoryPass(int a, int b) {
    CoreHooks& h = GetCoreHooks();
    const StorePassGuard guard;
    std::vector<unsigned char> days(kDayStatSize * static_cast<std::size_t>(b));
    std::vector<unsigned char> bars(kBarSize * 2 * static_cast<std::size_t>(b));
    for (int m = 0; m < 2; ++m) {
        if (guard.StoreChanged())
            return;  // the cancel message pumps too
        Exchange& e = ex_[m];
        if (h.progress)
            h.progress->Begin("正在计算，请稍等...", "Progress", e.count);
        for (int i = 0; i < e.count; ++i) {
            InstrumentRecord& r = e.records[i];
            if (h.progress) {
                h.progress->Step(plat::GbkFieldToUtf8(r.name, sizeof(r.name)), i);
                if (i % 10 == 0 && h.progress->PumpAndCheckCancel()) {
                    ShowMessage(nullptr, "计算被取消,报表数据不完整！", MB_ICONINFORMATION);
                    break;
                }
                if (guard.StoreChanged()) {
                    h.progress->End();
                    return;
                }
            }
            if (!h.isOrderFlowEligible || !h.isOrderFlowEligible(&r, 0))
                continue;
            DerivedStatRecord& d = e.derivedStats[i];
            d.w3 = d.w4 = d.w7 = d.w8 = d.w15 = d.w16 = d.w19 = d.w20 = 0.0f;
            d.streak = d.positive9 = 0;
            int nDays = h.readDayStats ? h.readDayStats(&r, reinterpret_cast<DayStatRecord*>(days.data()), b) : 0;
            if (nDays <= 0)
                continue;
            if (nDays > b)
                nDays = b;
            int nBars = h.readBars ? h.readBars(&r, 4, reinterpret_cast<BarRecord*>(bars.data()), 2 * b) : 0;
            if (nBars < 0 || nBars > 2 * b)
                nBars = nBars < 0 ? 0 : 2 * b;
            const float F = r.floatShares;
            int cursor = nBars - 1;
            bool barsLost = false;
            bool streakOn = true;
            int streak = 0, positive9 = 0, k = 0;
            for (int j = nDays - 1; j >= 0 && k < b - 1; --j) {
                const unsigned char* day = days.data() + kDayStatSize * j;
                const std::uint32_t date = U32(day, 0);
                if (static_cast<long long>(date) >= g_DataDate)
                    continue;
                const double buy = Word(day, 2) + Word(day, 6);
                const double sell = Word(day, 3) + Word(day, 7);
                double R = 0, T = 0;
                if (F >= 1.0f) {
                    R = (buy - sell) / F;
                    T = (buy + sell) / (2.0 * F);
                }
                const float d1 = Word(day, 1);
                const double P = d1 <= 0.0001f
                                     ? 0.0
                                     : ((Word(day, 37) + Word(day, 35)) - (Word(day, 36) + Word(day, 34))) / d1 * 100.0;
                double A = 0;
                if (!barsLost) {
                    while (cursor >= 0 && U32(bars.data() + kBarSize * cursor, 0) > date)
                        --cursor;
                    if (cursor >= 0 && U32(bars.data() + kBarSize * cursor, 0) == date) {
                        const unsigned char* bar = bars.data() + kBarSize * cursor;
                        const double volume = static_cast<double>(GetBarVolume(reinterpret_cast<const BarRecord*>(bar)));
                        if (volume > 0)  // a bar without volume gives no balance
                            A = (buy - sell) * Word(bar, 5) * r.lotSize / volume;
                    } else {
                        barsLost = true;
                    }
                }
                const bool up = F >= 1.0f && R > 0;
                if (streakOn && up)
                    ++streak;
                else
                    streakOn = false;
                if (up && k < 9)
                    ++positive9;
                d.w4 += static_cast<float>(R);
                d.w8 += static_cast<float>(P);
                d.w16 += static_cast<float>(A);
                d.w20 += static_cast<float>(T);
                if (k < a - 1) {
                    d.w3 += static_cast<float>(R);
                    d.w7 += static_cast<float>(P);
                    d.w15 += static_cast<float>(A);
                    d.w19 += static_cast<float>(T);
                }
                ++k;
            }
            d.streak = static_cast<std::uint16_t>(streak);
            d.positive9 = static_cast<std::uint16_t>(positive9);
        }
        if (h.progress)
            h.progress->End();
    }
    g_NeedRecalc = 0;
}

void StockDataManager::TodayPass() {
    CoreHooks& h = GetCoreHooks();
    if (!h.isOrderFlowEligible)
        return;
    for (int m = 0; m < 2; ++m) {
        Exchange& e = ex_[m];
        for (int i = 0; i < e.count; ++i) {
            const InstrumentRecord& r = e.records[i];
            if (!h.isOrderFlowEligible(&r, 0))
                continue;
            const OrderStatRecord& o = e.orderStats[i];
            auto S = [&](int item) { return h.orderFlowStats ? h.orderFlowStats(&o, item) : 0.0; };
            DerivedStatRecord& d = e.derivedStats[i];
            const double F = r.floatShares;
            const double base = o.volumeBase;
            d.w0 = F <= 1 ? 0.0f : static_cast<float>((S(32) + S(30) - S(31) - S(33)) / F);
            d.w14 = F <= 1 ? 0.0f : static_cast<float>((S(33) + S(32) + S(31) + S(30)) / (2 * F));
            d.w1 = base <= 0.0001 ? 0.0f : static_cast<float>((S(1) - S(0)) / base * 100);
            d.w2 = base <= 0 ? 0.0f : static_cast<float>(((S(14) + S(12)) - (S(15) + S(13))) / base * 100);
            d.w5 = d.w3 + d.w0;
            d.w6 = d.w4 + d.w0;
            d.w9 = d.w7 + d.w1;
            d.w10 = d.w8 + d.w1;
            d.w21 = d.w19 + d.w14;
            d.w22 = d.w20 + d.w14;
            const bool up = d.w0 > 0;
            d.streakToday = static_cast<std::uint16_t>(up ? d.streak + 1 : 0);
            d.positive9Today = static_cast<std::uint16_t>(up ? d.positive9 + 1 : d.positive9);
            d.w13 = static_cast<float>(S(52) + S(50) - S(51) - S(53));
            d.w23 = static_cast<float>(S(40) - S(41));
            d.w17 = d.w15 + d.w13;
            d.w18 = d.w16 + d.w13;
        }
    }
}

// ---- Free helpers -------------------------------------------------------------------

float GetLastPrice(const InstrumentRecord* r) {
    if (!r || !g_pStockDataManager)
        return 0.0f;
    QuoteRecord q;
    g_pStockDataManager->GetCurrentQuote(const_cast<InstrumentRecord*>(r), &q);
    return q.last;
}

int HasNewTrade(const InstrumentRecord* r, const QuoteRecord* quote, int amountFlag, float lastPrice,
                double lastValue) {
    if (!r || !quote || quote->last < 0.0001f)
        return 0;
    if (amountFlag) {
        if (quote->amount * 0.0001 > lastValue + 0.0001)
            return 1;
    } else if (static_cast<double>(GetStockVolume(r, quote)) > lastValue + 0.0001) {
        return 1;
    }
    if (r->market <= 1 && std::fabs(quote->last - lastPrice) > 0.0001f)
        return 1;
    return 0;
}
