/*
 * Folds day bars, in the order given, into longer bars: calendar periods by comparing key dates,
 * or fixed groups of n bars. A group is opened from its first day, then each of its days, the
 * first included, is merged into it. The sums start from the zeroed output, and the result is the
 * number of bars written.
 */
#include <algorithm>
#include <cstring>

#include "core/bar_files.h"
#include "core/dates.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"

namespace {

// High and low compare as unsigned bit patterns, which orders non-negative prices.
std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

void Merge(BarRecord& b, const BarRecord& day, bool hundreds, bool index) {
    // The last day merged gives the bar its date and close.
    b.date = day.date;
    if (Bits(day.high) > Bits(b.high))
        b.high = day.high;
    if (Bits(day.low) < Bits(b.low))
        b.low = day.low;
    b.close = day.close;
    b.amount += day.amount;
    b.volume += hundreds ? day.volume / 100 : day.volume;
    // An index adds its two counts up over the days, wrapping at 16 bits; another instrument keeps
    // those of the last day.
    if (index) {
        b.count1 = static_cast<std::uint16_t>(b.count1 + day.count1);
        b.count2 = static_cast<std::uint16_t>(b.count2 + day.count2);
    } else {
        b.count1 = day.count1;
        b.count2 = day.count2;
    }
}

// Needed before Merge: in a zeroed bar the low of 0 would stay below every positive price. Sums
// are left to Merge, or the first day would count twice.
void Open(BarRecord& b, const BarRecord& day) {
    b.open = day.open;
    b.high = day.high;
    b.low = day.low;
}

}  // namespace

int PeriodKeyOfDate(int period, int date) {
    switch (period) {
    case 5: return GetWeekEndDate(date);
    case 6: return GetMonthStartDate(date);
    case 10: return GetQuarterStartDate(date);
    case 11: return GetYearStartDate(date);
    default: return date;
    }
}

int AggregateDayBars(StockDataManager& sdm, const BarRecord* days, BarRecord* out, int max, int count, int period,
                     const char* code, int market, int n) {
    if (!days || !out || max < 1 || count < 1 || !code)
        return 0;
    const bool hundreds = IsLongPeriod(0, period) && sdm.GetStockByCode(code, market) != nullptr;
    const bool index = IsIndexCode(code, market);
    // Clears all `max` records, not just the ones filled later.
    std::memset(out, 0, sizeof(BarRecord) * static_cast<std::size_t>(max));
    int k = 0;
    if (period == 5 || period == 6 || period == 10 || period == 11) {
        int prevKey = -1;
        for (int i = 0; i < count; ++i) {
            const int key = PeriodKeyOfDate(period, static_cast<int>(days[i].date));
            if (i == 0 || key != prevKey) {
                prevKey = key;
                if (k == max)
                    break;  // out is full: the remaining periods cannot be kept
                ++k;
                Open(out[k - 1], days[i]);
            }
            Merge(out[k - 1], days[i], hundreds, index);
        }
        return k;
    }
    if (period == 9) {
        const int g = std::max(n, 1);
        for (int i = 0; i < count; ++i) {
            // With n = 3, seven days give three bars of 3, 3 and 1 days, so the last group may be
            // short.
            if (i % g == 0) {
                if (k == max)
                    return k;
                ++k;
                Open(out[k - 1], days[i]);
            }
            Merge(out[k - 1], days[i], hundreds, index);
        }
        return k;
    }
    return 0;
}
