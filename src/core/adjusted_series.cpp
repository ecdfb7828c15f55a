/*
 * Turns raw bars into price-adjusted ones by choosing a routine of the cache store for the
 * instrument and period. Minute bars are adjusted year by year and day bars in one call. Long bars
 * are either built from adjusted day bars (offline) or adjusted directly and then replaced where
 * the day bars give a matching period (online). AdjustBars drives this and calls
 * AggregateAdjustedDays or MergeAdjustedDayBars; the arrays are expected in ascending date order.
 */
#include "core/adjusted_series.h"

#include <algorithm>
#include <vector>

#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/stock_kinds.h"

namespace {

bool IsMinutePeriod(int p) { return p == 7 || p == 0 || p == 1 || p == 2 || p == 8 || p == 3; }
bool IsLongPeriod(int p) { return p == 5 || p == 6 || p == 9 || p == 10 || p == 11; }
bool IsClosedPeriod(int p) { return p == 5 || p == 6 || p == 10 || p == 11; }

// Month and day of a minute bar: the low 16 bits of its date hold the year in the top 5 bits and
// month * 100 + day in the other 11. The year is left out, so a turn of the year shows as a
// falling value.
int MD(const BarRecord& b) { return static_cast<int>(b.date & 0xFFFF) & 0x7FF; }

// Start of the year the bars from `from` down belong to: the first index, walking
// down, at which a turn has been seen and the day is not after the reference.
int YearStart(const BarRecord* bars, int first, int from) {
    // Days 1229, 1230, 0102, 0103 with from = 3 give index 2, where 0102 follows 1230. Without a
    // turn the answer is first.
    const int ref = MD(bars[from]);
    bool turned = false;
    for (int j = from; j > first; --j) {
        if (MD(bars[j]) < MD(bars[j - 1]))
            turned = true;
        if (turned && MD(bars[j]) <= ref)
            return j;
    }
    return first;
}

int PeriodStart(int period, int date, std::uint32_t listDate) {
    int start = date;
    switch (period) {
        case 5: {
            // Four weekdays back from the week's end date: a week ending on Friday 20240105 starts
            // on Monday 20240101. A zero date ends the loop early.
            start = GetWeekEndDate(date);
            for (int i = 0; i < 4 && start; ++i)
                start = GetPrevWeekday(start);
            break;
        }
        case 6: start = GetMonthStartDate(date); break;
        case 10: start = GetQuarterStartDate(date); break;
        case 11: start = GetYearStartDate(date); break;
        default: break;
    }
    // A period in which the instrument was listed starts at its listing date.
    if (listDate > 0 && static_cast<std::int64_t>(start) < static_cast<std::int64_t>(listDate))
        start = static_cast<int>(listDate);
    return start;
}

void MergeDay(BarRecord& bar, const BarRecord& day, int div) {
    bar.date = day.date;
    bar.high = std::max(bar.high, day.high);
    bar.low = std::min(bar.low, day.low);
    bar.close = day.close;
    bar.amount = bar.amount + day.amount;
    // Each day's volume is divided on its own and loses its remainder: days of 250 and 270 with
    // div 100 give 2 + 2 = 4. The amount is added undivided, and the open stays that of the first
    // day.
    bar.volume = bar.volume + day.volume / static_cast<std::uint32_t>(div);
}

BarRecord OpenBar(const BarRecord& day, int div) {
    BarRecord b = day;
    b.volume = day.volume / static_cast<std::uint32_t>(div);
    return b;
}

// Offline period key of a day; quarters carry their year.
int OfflineKey(int period, int date, int ordinal) {
    switch (period) {
        case 5: return GetWeekEndDate(date);
        case 6: return date / 100;
        // Numbers the quarters without a gap: 20231231 gives 2023 * 4 + 3 = 8095 and 20240515
        // gives 2024 * 4 + 1 = 8097.
        case 10: return (date / 10000) * 4 + (date / 100 % 100 - 1) / 3;
        case 11: return date / 10000;
        // Groups of g_DayNNum days counted from the oldest day given; the max keeps a zero setting
        // from dividing by zero.
        default: return ordinal / std::max(1, g_DayNNum);
    }
}

HqCacheDataStore* Holder(StockDataManager& store) { return GetHqCacheDataStore(store); }

}  // namespace

// Groups neighbouring days with the same OfflineKey. All days are grouped before the cut to the
// newest count, so the oldest bar handed back is not shortened by the size of the caller's array.
int AggregateAdjustedDays(BarRecord* bars, int count, const BarRecord* days, int m, int period, int index) {
    std::vector<BarRecord> out;
    int key = 0;
    for (int i = 0; i < m; ++i) {
        const BarRecord& d = days[i];
        const int k = OfflineKey(period, static_cast<int>(d.date), i);
        // The emptiness test is needed because the first key can be 0, the start value of key.
        if (out.empty() || k != key) {
            out.push_back(OpenBar(d, 100));
            key = k;
            continue;
        }
        BarRecord& b = out.back();
        MergeDay(b, d, 100);
        // An index bar adds up the two counts of its days; for other instruments the bar carries
        // those of its latest day.
        if (index) {
            b.count1 = static_cast<std::uint16_t>(b.count1 + d.count1);
            b.count2 = static_cast<std::uint16_t>(b.count2 + d.count2);
        } else {
            b.count1 = d.count1;
            b.count2 = d.count2;
        }
    }
    const int k = static_cast<int>(out.size());
    const int n = std::min(count, k);
    std::copy(out.end() - n, out.end(), bars);
    return n;
}

// Walks bars and days side by side, with ci on the caller's bar and k on the day. A bar's date is
// the last day of its period, so days up to that date fold into cur and the first later day closes
// it. With bars 0105 and 0112, day 0108 closes the first and opens the second.
void MergeAdjustedDayBars(const InstrumentRecord* r, BarRecord* bars, int count, const BarRecord* days, int m,
                          int period, int complete, int /*type*/) {
    if (!r || !bars || !days || count <= 0 || m <= 0)
        return;
    const int div = IsLongPeriod(period) ? 100 : 1;
    const bool closed = IsClosedPeriod(period);
    std::vector<BarRecord> rebuilt;
    int ci = 0, k = 0;
    // Open the first period.
    while (ci < count && k < m) {
        if (bars[ci].date < days[k].date) {  // a caller bar with no days left for it
            ++ci;
            continue;
        }
        const auto start = static_cast<std::uint32_t>(PeriodStart(period, static_cast<int>(bars[ci].date), r->listDate));
        if (closed ? days[k].date >= start : days[k].date > start)
            break;
        ++k;
    }
    if (ci >= count || k >= m)
        return;
    BarRecord cur = OpenBar(days[k], div);
    for (++k; k < m; ++k) {
        if (days[k].date <= bars[ci].date) {
            MergeDay(cur, days[k], div);
            continue;
        }
        rebuilt.push_back(cur);
        ++ci;
        // Caller bars that end before this day have no days of their own.
        while (ci < count && bars[ci].date < days[k].date)
            ++ci;
        // cur has been stored already, and leaving with ci at count keeps the code after the loop
        // from storing it twice.
        if (ci >= count)
            break;
        cur = OpenBar(days[k], div);
    }
    if (ci < count)
        rebuilt.push_back(cur);

    // When the day data may stop short of the newest period, its rebuilt bar is held back and the
    // caller's own bar stays.
    std::size_t usable = rebuilt.size();
    if (!complete && usable > 0)
        --usable;
    const std::size_t from = period == 9 ? 1 : 0;
    std::size_t at = from;
    for (int i = 0; i < count && at < usable; ++i) {
        while (at < usable && rebuilt[at].date < bars[i].date)
            ++at;
        // Equal dates are required, so a bar whose last day is absent from the day data keeps the
        // caller's values.
        if (at < usable && rebuilt[at].date == bars[i].date)
            bars[i] = rebuilt[at];
    }
}

int AdjustBars(StockDataManager& store, InstrumentRecord* r, BarRecord* bars, int first, int last, int count,
               int mode, int period) {
    if (!r)
        return 0;
    if (IsIndexStock(r))
        return count;
    if (count <= 0 || !bars)
        return 0;
    HqCacheDataStore* h = Holder(store);
    if (!h)
        return count;
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last)
        return count;

    if (IsMinutePeriod(period)) {
        // j1 is the first bar of the newest year and j2 that of the year before, or -1 without
        // one. Days 1229, 1230, 0102, 0103 give j1 = 2 and j2 = 0.
        const int j1 = YearStart(bars, first, last);
        const int j2 = j1 - 1 >= first ? YearStart(bars, first, j1 - 1) : -1;
        // Events compose in time: forward adjustment takes the older year's events
        // first (a December dividend comes off before a January split halves the
        // prices), backward adjustment undoes the newer year's first.
        const bool forward = mode == 1 || mode == 3;
        if (forward && j2 >= 0)
            h->AdjustMinuteBars(r, bars, j2, j1 - 1, count, mode, 1);
        h->AdjustMinuteBars(r, bars, j1, last, count, mode, 0);
        if (!forward && j2 >= 0)
            h->AdjustMinuteBars(r, bars, j2, j1 - 1, count, mode, 1);
        return count;
    }
    if (period == 4) {
        if (r->kind == 2)
            h->AdjustHkBars(r, bars, first, last, count, mode, 4);
        else if (r->kind == 8 || r->kind == 9)
            h->AdjustFundBars(r, bars, first, last, count, mode, 4);
        else
            h->AdjustDayBars(r, bars, first, last, count, mode, 4);
        return count;
    }

    const bool index = IsIndexStock(r);
    // Offline the caller's long bars are overwritten by ones built from the day bars, so the count
    // can change; if no days can be read they stay unadjusted.
    if (!g_MainHostOnline) {
        const int n = std::min(EstimateBarCount(store, r, 4, 1), kMaxChartBars);
        if (n <= 0)
            return count;
        std::vector<BarRecord> days(static_cast<std::size_t>(n) + 10);
        const int m = ReadBars(store, r, days.data(), n, 4, nullptr, nullptr, 1);
        if (m <= 0)
            return count;
        h->AdjustDayBars(r, days.data(), 0, m - 1, m, mode, 4);
        return AggregateAdjustedDays(bars, count, days.data(), m, period, index ? 1 : 0);
    }

    // The long bars are adjusted directly first, so those that cannot be rebuilt from days below
    // still carry an adjustment.
    h->AdjustDayBars(r, bars, first, last, count, mode, period);
    int complete = 1;
    const int lastDay = GetLastDayFileDate(nullptr, 0);
    // One weekday of lag is tolerated: with the last day file date on Wednesday 20240103, data
    // date 20240104 still counts as complete and 20240105 does not, unless the day data were
    // downloaded.
    if (lastDay < g_DataDate && GetNextWeekday(lastDay) < g_DataDate && !g_DayDataDownloaded)
        complete = 0;
    const int n = std::min(EstimateBarCount(store, r, 4, 1), kMaxChartBars);
    if (n <= 0)
        return count;
    std::vector<BarRecord> days(static_cast<std::size_t>(n) + 10);
    int m = ReadBars(store, r, days.data(), n, 4, nullptr, nullptr, 1);
    if (m <= 0)
        return count;
    int skip = 0;
    if (mode == 2 || mode == 4) {
        while (skip < m && days[static_cast<std::size_t>(skip)].date < bars[0].date)
            ++skip;
        if (skip >= m)
            return count;
        const std::uint32_t firstDay = days[static_cast<std::size_t>(skip)].date;
        // Day data that begin after the first bar would be adjusted from another starting point
        // than the bars, so the direct adjustment stands.
        if (mode == 2 && skip == 0 && firstDay > bars[0].date)
            return count;
        const auto start = static_cast<std::uint32_t>(g_AdjustStartDate);
        // The same for mode 4, whose fixed start date lies between the first bar and the first
        // day.
        if (mode == 4 && bars[0].date <= start && firstDay > start)
            return count;
    }
    BarRecord* d = days.data() + skip;
    m -= skip;
    h->AdjustDayBars(r, d, 0, m - 1, m, mode, 4);
    MergeAdjustedDayBars(r, bars, count, d, m, period, complete, index ? 1 : 0);

    // The cached day bars fill in for the lagging file. They need the same adjustment first, and
    // complete is 1 here so that the newest bar, held back by the merge above, can be replaced
    // too.
    if ((mode == 1 || mode == 3) && !complete && g_NetBatchSize > 0) {
        std::vector<BarRecord> cache(static_cast<std::size_t>(g_NetBatchSize));
        const int c = ReadBarCache(r->code, r->market, cache.data(), g_NetBatchSize, 4, 1);
        if (c > 0) {
            h->AdjustDayBars(r, cache.data(), 0, c - 1, c, mode, 4);
            MergeAdjustedDayBars(r, bars, count, cache.data(), c, period, 1, index ? 1 : 0);
        }
    }
    return count;
}
