// Price adjustment (复权) of bar arrays from the split/dividend events and the
// extended-market dividend records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/dates.h"
#include "core/hq_cache_store.h"

namespace {

// Serves both as the "not positive" threshold and as the floor of the proportional factors.
constexpr double kTiny = 0.0001;

// Modes 1 and 3 adjust the bars before an event, modes 2 and 4 those from the event on. With any
// other mode the bars stay as they are.
bool Forward(int mode) { return mode == 1 || mode == 3; }
bool Backward(int mode) { return mode == 2 || mode == 4; }
// Periods whose bar can cover several days, so that an event may fall inside a bar rather than
// between two.
bool MultiDay(int period) { return period == 5 || period == 6 || period == 9 || period == 10 || period == 11; }

// Month and day of a minute bar.
int MD(const BarRecord& b) { return static_cast<int>(b.date & 0xFFFF) & 0x7FF; }

// Converting an out-of-range double to an unsigned integer is undefined, so the ends are clamped
// first. The negated test also turns NaN into 0.
std::uint32_t TruncVolume(double v) {
    if (!(v > 0))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

// The event's arithmetic. An event that cannot change prices (ratio <= 1, or a
// share base that is not positive) is inert.
struct Event {
    // A reference, not a copy: the record must outlive the Event.
    const GbbqRecord& g;
    bool Active() const {
        if (g.category == 11)
            return g.v3 > 1.0f;
        return g.category == 1 && 10.0 + g.v3 + g.v4 > kTiny;
    }
    double Base() const { return 10.0 + g.v3 + g.v4; }
    // Example for category 1 with v1 = 4, v2 = 8, v3 = 7, v4 = 3: the base is 20, and a price of
    // 20 becomes (200 - 4 + 24) / 20 = 11. Category 11 just divides by v3.
    double Ex(double p) const {
        if (!Active())
            return p;
        if (g.category == 11)
            return p / g.v3;
        return (10.0 * p - g.v1 + g.v4 * g.v2) / Base();
    }
    // Undoes Ex, up to rounding. With the same event, 11 becomes (20 * 11 + 4 - 24) * 0.1 = 20.
    double Inverse(double p) const {
        if (!Active())
            return p;
        if (g.category == 11)
            return p * g.v3;
        return (Base() * p + g.v1 - g.v4 * g.v2) * 0.1;
    }
};

void ExPrices(const Event& e, BarRecord& b) {
    b.open = static_cast<float>(e.Ex(b.open));
    b.high = static_cast<float>(e.Ex(b.high));
    b.low = static_cast<float>(e.Ex(b.low));
    b.close = static_cast<float>(e.Ex(b.close));
}

void InversePrices(const Event& e, BarRecord& b) {
    b.open = static_cast<float>(e.Inverse(b.open));
    b.high = static_cast<float>(e.Inverse(b.high));
    b.low = static_cast<float>(e.Inverse(b.low));
    b.close = static_cast<float>(e.Inverse(b.close));
}

void ForwardVolume(const Event& e, BarRecord& b) {
    if (!g_VOLTQ || !e.Active())
        return;
    // The old volume is kept, since both new values derive from it. With v1 = 4, v2 = 8, v3 = 7,
    // v4 = 3, a volume of 1000 and an amount of 20000 become 2000 and 20000 + 2400 - 400 = 22000.
    // The average price moves from 20 to 11, just as Ex moves the price.
    const double vol = b.volume;
    if (e.g.category == 1) {
        b.amount = static_cast<float>(b.amount + vol * e.g.v4 * e.g.v2 * 0.1 - vol * e.g.v1 * 0.1);
        b.volume = TruncVolume(e.Base() * vol * 0.1);
    } else {
        b.volume = TruncVolume(vol * e.g.v3);
    }
}

void BackwardVolume(const Event& e, BarRecord& b) {
    if (!g_VOLTQ || !e.Active())
        return;
    if (e.g.category == 1) {
        // The volume is converted first because the amount correction needs the new one. The
        // forward example run back: 2000 becomes 1000, and 22000 becomes 22000 - 2400 + 400 =
        // 20000.
        b.volume = TruncVolume(b.volume * 10.0 / e.Base());
        const double vol = b.volume;
        b.amount = static_cast<float>(b.amount - vol * e.g.v4 * e.g.v2 * 0.1 + vol * e.g.v1 * 0.1);
    } else {
        b.volume = TruncVolume(b.volume / static_cast<double>(e.g.v3));
    }
}

// Packed record: prices are read and written by value.
template <typename Fn>
void MapPrices(BarRecord& b, Fn fn) {
    b.open = static_cast<float>(fn(static_cast<double>(b.open)));
    b.high = static_cast<float>(fn(static_cast<double>(b.high)));
    b.low = static_cast<float>(fn(static_cast<double>(b.low)));
    b.close = static_cast<float>(fn(static_cast<double>(b.close)));
}

// Only with g_TQType 3 does the start date limit the events: forward drops the later ones,
// backward the earlier ones. An event on the start date itself counts both ways.
bool PartialSkip(std::uint32_t date, bool forward) {
    if (g_TQType != 3)
        return false;
    const auto start = static_cast<std::int64_t>(g_AdjustStartDate);
    return forward ? static_cast<std::int64_t>(date) > start : static_cast<std::int64_t>(date) < start;
}

// The ratio the backward proportional mode divides by; 0 when it cannot (an
// ex-price that is not positive).
double ProportionalRatio(const Event& e, const BarRecord& before) {
    const double x = e.Ex(before.close);
    if (before.close > kTiny && x > kTiny)
        return x / before.close;
    return 0;
}

// Forward: the factors before the event take the ratio whenever the close before
// it is positive; one that falls below kTiny is held there (ScaleFactors).
bool ForwardRatio(const Event& e, const BarRecord& before, double* ratio) {
    // Written as a negation so that a NaN close is refused too. The ratio itself may come out zero
    // or negative; the floor in ScaleFactors catches that.
    if (!(before.close > kTiny))
        return false;
    *ratio = e.Ex(before.close) / before.close;
    return true;
}

// Volume moves against the price, so it is divided by the factor; the amount stays as it is. The
// floor in ScaleFactors keeps the divisor above 0.
void ApplyFactors(BarRecord* bars, int count, const std::vector<double>& f) {
    for (int k = 0; k < count; ++k) {
        BarRecord& b = bars[k];
        b.open = static_cast<float>(b.open * f[k]);
        b.high = static_cast<float>(b.high * f[k]);
        b.low = static_cast<float>(b.low * f[k]);
        b.close = static_cast<float>(b.close * f[k]);
        if (g_VOLTQ)
            b.volume = TruncVolume(b.volume / f[k]);
    }
}

// Scales the half-open range from..to-1. Events accumulate: ratios of 0.5 and 0.8 leave 0.4 on the
// bars before both.
void ScaleFactors(std::vector<double>& f, int from, int to, double by, bool divide) {
    for (int k = from; k < to; ++k) {
        f[k] = divide ? f[k] / by : f[k] * by;
        if (f[k] < kTiny)
            f[k] = kTiny;
    }
}

// Forward repair of the multi-day bar that holds the event (j >= 1).
void RepairForward(const Event& e, BarRecord* bars, int j, int last, int count, const BarRecord& s) {
    BarRecord& b = bars[j];
    const BarRecord& p = bars[j - 1];
    // With a bar on each side, open, high and low are blended from the neighbours, of which p is
    // already adjusted. Opens of 10 and 12 give 3.82 + 7.416 = 11.236. The close is kept, and high
    // and low are stretched to enclose it.
    if (j < last && j + 1 < count) {
        const BarRecord& n = bars[j + 1];
        b.open = static_cast<float>(0.382 * p.open + 0.618 * n.open);
        b.high = static_cast<float>(std::max(0.382 * p.high + 0.618 * n.high, static_cast<double>(b.close)));
        b.low = static_cast<float>(std::min(0.382 * p.low + 0.618 * n.low, static_cast<double>(b.close)));
        return;
    }
    // Without a next bar in the window, only open and high are converted; the tests below then
    // repair what no longer fits the kept low and close.
    b.open = static_cast<float>(e.Ex(b.open));
    b.high = static_cast<float>(e.Ex(b.high));
    // A converted high more than 10% under the previous close counts as overcorrected, and the
    // original returns. With a previous close of 10 the limit is 9.
    if (b.high < 0.9f * p.close)
        b.high = s.high;
    // Mirrors the high to the other side of the close: high 9.5 and close 10 give 10.5.
    if (b.high < b.close)
        b.high = 2 * b.close - b.high;
    if (b.open < 0.9f * p.close) {
        b.open = s.open;
        b.high = s.high;
    }
    // The same mirroring for the low, around the open: open 9 and low 9.4 give 8.6.
    if (b.open < b.low)
        b.low = 2 * b.open - b.low;
}

// Backward repair; P not yet adjusted, N already adjusted (j >= 1, j < last).
void RepairBackward(BarRecord* bars, int j) {
    BarRecord& b = bars[j];
    const BarRecord& p = bars[j - 1];
    const BarRecord& n = bars[j + 1];
    b.open = static_cast<float>(0.382 * p.open + 0.618 * n.open);
    // The close is blended here too, unlike in the forward repair. It must be set before high and
    // low, which are stretched to enclose the new value.
    b.close = static_cast<float>(0.382 * p.close + 0.618 * n.close);
    b.high = static_cast<float>(std::max(0.382 * p.high + 0.618 * n.high, static_cast<double>(b.close)));
    b.low = static_cast<float>(std::min(0.382 * p.low + 0.618 * n.low, static_cast<double>(b.close)));
}

}  // namespace

void HqCacheDataStore::AdjustDayBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count,
                                     int mode, int period) {
    if (first < 0 || last < 0 || count < 0 || !bars || !r || (r->market != 0 && r->market != 1))
        return;
    if (!Forward(mode) && !Backward(mode))
        return;
    // A count of 0 makes last -1, so the next test returns before a bar is read.
    last = std::min(last, count - 1);
    if (first > last || LoadGbbq() < 0)
        return;
    std::vector<GbbqRecord> events;
    CollectPriceEvents(r, -1, events);
    if (events.empty())
        return;
    const bool proportional = g_DBTQ != 0;
    const bool longBars = MultiDay(period);
    std::vector<double> factor;
    // One factor per bar, starting at 1. Prices stay untouched until all events are in, so each
    // ratio is taken from unadjusted closes.
    if (proportional)
        factor.assign(static_cast<std::size_t>(count), 1.0);

    if (Forward(mode)) {
        for (const GbbqRecord& g : events) {
            const Event e{g};
            if (PartialSkip(g.date, true))
                continue;
            int j = -1;
            for (int k = first; k <= last; ++k) {
                // Finds the first bar dated on or after the event whose predecessor is older. For
                // bars of 20240105 and 20240112, an event on 20240110 gives the second. Bar 0 has
                // no predecessor and matches only on the exact date.
                if ((k > 0 && bars[k - 1].date < g.date && g.date <= bars[k].date) ||
                    (k == 0 && bars[0].date == g.date)) {
                    j = k;
                    break;
                }
            }
            if (j < 0)
                continue;
            if (proportional) {
                double ratio = 0;
                // first..last limits only the search: scaling starts at bar 0, even when first is
                // larger. With j = 0 there is no close before the event and nothing to scale.
                if (j > 0 && ForwardRatio(e, bars[j - 1], &ratio))
                    ScaleFactors(factor, 0, j, ratio, false);
                continue;
            }
            // Copy of the event bar for RepairForward, which overwrites the bar and may need its
            // open and high back.
            const BarRecord s = bars[j];
            for (int k = 0; k < j; ++k) {
                ForwardVolume(e, bars[k]);
                ExPrices(e, bars[k]);
            }
            // A bar of a single day or less already trades at the new price and needs no repair.
            // An inert event must not trigger the blending either.
            if (longBars && j >= 1 && e.Active())
                RepairForward(e, bars, j, last, count, s);
        }
    } else {
        // Runs from the end of the list, opposite to forward, because inverses undo in reverse:
        // after Ex of A and then of B, B has to be undone first.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            const GbbqRecord& g = *it;
            const Event e{g};
            // The search below asks only for a bar on or after the event. An event older than bar
            // 0 would match there and shift the whole array, though no bar precedes it.
            if (g.date < bars[0].date || PartialSkip(g.date, false))
                continue;
            int j = -1;
            for (int k = first; k <= last; ++k) {
                if (bars[k].date >= g.date) {
                    j = k;
                    break;
                }
            }
            if (j < 0)
                continue;
            if (proportional) {
                if (j > 0) {
                    const double ratio = ProportionalRatio(e, bars[j - 1]);
                    if (ratio > 0)
                        ScaleFactors(factor, j, count, ratio, true);
                }
                continue;
            }
            // The later bars go first, because RepairBackward blends with a next bar that must
            // already be adjusted.
            for (int k = j + 1; k < count; ++k) {
                BackwardVolume(e, bars[k]);
                InversePrices(e, bars[k]);
            }
            // A short bar belongs wholly to the new price level and is converted in full. A
            // multi-day bar can mix both levels, so it is blended when it has two neighbours and
            // otherwise converted in its prices only; its volume stays either way.
            if (!longBars) {
                BackwardVolume(e, bars[j]);
                InversePrices(e, bars[j]);
            } else if (j >= 1 && j < last && j + 1 < count) {
                if (e.Active())
                    RepairBackward(bars, j);
            } else {
                // The newest bar, or the first bar with nothing before it to blend.
                InversePrices(e, bars[j]);
            }
        }
    }
    // One pass at the end, rounding each price to float once instead of once per event.
    if (proportional)
        ApplyFactors(bars, count, factor);
}

// Same scheme as for day bars, but minute bars carry only month and day. The caller therefore
// names the year through yearsBack, and no bar needs blending.
void HqCacheDataStore::AdjustMinuteBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count,
                                        int mode, int yearsBack) {
    if (first < 0 || last < 0 || count < 0 || !bars || !r || (r->market != 0 && r->market != 1))
        return;
    if (!Forward(mode) && !Backward(mode))
        return;
    last = std::min(last, count - 1);
    if (first > last || LoadGbbq() < 0)
        return;
    std::vector<GbbqRecord> events;
    CollectPriceEvents(r, yearsBack, events);
    if (events.empty())
        return;
    // With today 20250310 and yearsBack 1 this is 2024. Events of other years are passed over in
    // locate, since their month and day could match the wrong bars.
    const int year = GetTodayDate() / 10000 - yearsBack;
    const bool proportional = g_DBTQ != 0;
    std::vector<double> factor;
    if (proportional)
        factor.assign(static_cast<std::size_t>(count), 1.0);
    auto locate = [&](const GbbqRecord& g) {
        if (static_cast<int>(g.date / 10000) != year)
            return -1;
        // 20241105 gives 1105, the form MD returns. The largest value, 1231, fits the 11 bits MD
        // keeps.
        const int m = static_cast<int>(g.date % 10000);
        for (int k = first; k <= last; ++k) {
            // Takes the first bar found of the event day or, if that day has no bars, the first
            // one after the gap: between 1104 and 1106, an event on 1105 gives the 1106 bar.
            if ((k > 0 && MD(bars[k - 1]) < m && m < MD(bars[k])) || MD(bars[k]) == m)
                return k;
        }
        return -1;
    };
    // Applies one event in either direction; j is the first bar at the new price level.
    auto one = [&](const GbbqRecord& g, bool forward) {
        const Event e{g};
        if (PartialSkip(g.date, forward))
            return;
        const int j = locate(g);
        if (j < 0)
            return;
        if (proportional) {
            // Both ratios need the close before the event, so j = 0 leaves the factors alone.
            if (j > 0 && forward) {
                double ratio = 0;
                if (ForwardRatio(e, bars[j - 1], &ratio))
                    ScaleFactors(factor, 0, j, ratio, false);
            } else if (j > 0) {
                const double ratio = ProportionalRatio(e, bars[j - 1]);
                if (ratio > 0)
                    ScaleFactors(factor, j, count, ratio, true);
            }
            return;
        }
        if (forward) {
            for (int k = 0; k < j; ++k) {
                ForwardVolume(e, bars[k]);
                ExPrices(e, bars[k]);
            }
        } else {
            // Bar j is included: a minute bar of the event day lies wholly at the new level.
            for (int k = j; k < count; ++k) {
                BackwardVolume(e, bars[k]);
                InversePrices(e, bars[k]);
            }
        }
    };
    if (Forward(mode)) {
        for (const GbbqRecord& g : events)
            one(g, true);
    } else {
        // Reverse order for the same reason as in AdjustDayBars.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            one(*it, false);
    }
    if (proportional)
        ApplyFactors(bars, count, factor);
}

// Works on running totals: each record holds a factor and a cash sum, and the step between
// neighbouring records is what adjusts the prices. Volume and amount stay as they are, and modes 3
// and 4 do nothing here.
void HqCacheDataStore::AdjustHkBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count,
                                    int mode, int /*period*/) {
    if (first < 0 || last < 0 || count < 0 || !bars || !r || r->kind != 2 || (mode != 1 && mode != 2))
        return;
    last = std::min(last, count - 1);
    if (first > last)
        return;
    // State before the first record: factor 1 and no cash.
    double f = 1.0, c = 0.0;
    const std::size_t codeLen = ::strnlen(r->code, sizeof(r->code));
    for (const ExtDividendRecord& x : extDividends_) {
        // The code field may fill its array without a terminator, hence strnlen. Comparing lengths
        // first keeps a code from matching a longer one that starts with it.
        if (x.source != 0 || ::strnlen(x.code, sizeof(x.code)) != codeLen || std::memcmp(x.code, r->code, codeLen) != 0)
            continue;
        // The totals advance before the date test. Otherwise the first record inside the window
        // would also take in the steps of those skipped before it.
        const double f0 = f, c0 = c;
        f = x.factor;
        c = x.cashSum;
        const auto d = static_cast<std::int64_t>(x.date);
        if (d < bars[first].date || d > bars[last].date || f <= kTiny)
            continue;
        // Only the backward formula divides by the previous factor.
        if (mode == 2 && f0 <= kTiny)
            continue;
        for (int k = last; k >= first; --k) {
            BarRecord& b = bars[k];
            const bool before = static_cast<std::int64_t>(b.date) < d;
            // Example with f0 = 1, c0 = 0, f = 2, c = 4: forward turns 20 into 20 / 2 - 4 / 2 = 8,
            // and backward turns 8 into 2 * 8 + 4 = 20. A bar on the record's own date counts as
            // after it.
            if (mode == 1 && before)
                MapPrices(b, [&](double p) { return f0 * p / f - (c - c0) / f; });
            else if (mode == 2 && !before)
                MapPrices(b, [&](double p) { return f * p / f0 + (c - c0) / f0; });
        }
    }
}

// Here each record carries its own cash and ratio, not running totals, so records are applied
// independently, one after another. Only prices change.
void HqCacheDataStore::AdjustFundBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count,
                                      int mode, int /*period*/) {
    if (first < 0 || last < 0 || count < 0 || !bars || !r || (r->kind != 8 && r->kind != 9) ||
        (mode != 1 && mode != 2))
        return;
    last = std::min(last, count - 1);
    if (first > last)
        return;
    const std::size_t codeLen = ::strnlen(r->code, sizeof(r->code));
    std::vector<const ExtDividendRecord*> list;
    for (const ExtDividendRecord& x : extDividends_) {
        if (x.source == 1 && ::strnlen(x.code, sizeof(x.code)) == codeLen && std::memcmp(x.code, r->code, codeLen) == 0)
            list.push_back(&x);
    }
    // Forward walks the stored list from its end, backward from its start. Order matters, as
    // subtracting and dividing do not commute: 10 less 1, then halved, is 4.5, but halved first it
    // is 4.
    if (mode == 1)
        std::reverse(list.begin(), list.end());
    for (const ExtDividendRecord* x : list) {
        const auto d = static_cast<std::int64_t>(x->date);
        if (d < bars[first].date || d > bars[last].date)
            continue;
        auto each = [&](auto fn) {
            for (int k = first; k <= last; ++k) {
                BarRecord& b = bars[k];
                const bool before = static_cast<std::int64_t>(b.date) < d;
                // True for bars before the date in mode 1, and for bars on or after it in mode 2.
                if ((mode == 1) == before)
                    MapPrices(b, fn);
            }
        };
        const double v = x->cash;
        const double s = x->ratio;
        // Cash goes before the ratio. In mode 1, cash 50 and ratio 2 turn 10.5 into (10.5 - 0.5) /
        // 2 = 5.
        if (v > kTiny)
            each([&](double p) { return mode == 1 ? p - v * 0.01 : p + v * 0.01; });
        // A ratio at or below kTiny is skipped, which also rules out a division by zero.
        if (s > kTiny)
            each([&](double p) { return mode == 1 ? p / s : p * s; });
    }
}
