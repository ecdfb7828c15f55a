#pragma once
// Minute indexes in an instrument's own trading sessions: the exchanges' tables
// of the session clock, or an extended market's trading-time record.
#include <cstdint>

#include "core/records.h"

// Offset of the latest-value date (u32) in the extended third quote record.
inline constexpr int kExtQuoteDateOffset = 97;

// Current minute index; 0 for no instrument. `quote` may be null; callers pass
// g_CodeTablesStale as the default flag (1 = the whole day is past).
std::int16_t GetStockMinuteIndex(const InstrumentRecord* r, const ExtQuoteExtra* quote, int defaultFlag);
// Minute of day in an extended market's own clock.
int GetExtMarketMinuteOfDay(const TradingTimeRecord* rec, int marketId);
