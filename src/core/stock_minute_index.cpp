#include "core/stock_minute_index.h"

#include <cstring>

#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"

std::int16_t GetStockMinuteIndex(const InstrumentRecord* r, const ExtQuoteExtra* quote, int defaultFlag) {
    if (!r)
        return 0;
    if (r->market <= 1) {
        TradingSessions s;
        GetMarketSessions(r->market, &s);
        return static_cast<std::int16_t>(GetCurrentMinuteIndex(&s));
    }
    if (!g_pStockDataManager)
        return 0;
    const TradingTimeRecord* rec = g_pStockDataManager->GetExtTradingTime(r->timeTable);
    int flag = defaultFlag;
    if (quote) {
        std::uint32_t date;
        std::memcpy(&date, reinterpret_cast<const std::uint8_t*>(quote) + kExtQuoteDateOffset, 4);
        flag = static_cast<long long>(date) < GetAdjustedDate() ? 1 : 0;
    }
    if (!rec) {
        // No trading-time record: the Shanghai hours, on the extended clock.
        if (flag == 1)
            return static_cast<std::int16_t>(GetCurrentMinuteIndex(&g_SessionTimesSH));
        return static_cast<std::int16_t>(GetSessionMinuteIndex(GetMinuteOfDay(1), &g_SessionTimesSH));
    }
    const auto& hook = GetCoreHooks().extMinuteIndex;
    return static_cast<std::int16_t>(hook ? hook(rec, flag) : 0);
}

int GetExtMarketMinuteOfDay(const TradingTimeRecord* rec, int marketId) {
    int m = GetMinuteOfDay(1);
    const auto& offset = GetCoreHooks().extMarketClockOffset;
    const int diff = offset ? offset(marketId) : 0;
    if (diff > 0)
        m -= diff;
    if (rec) {
        const int dayEnd = rec->dayEnd;
        const int dayStart = rec->dayStart;
        if (dayEnd > 1440 && m < dayStart)
            m += 1440;
    }
    return m;
}
