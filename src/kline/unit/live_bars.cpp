// Live bars of the K-line unit: the newest bar follows the quote, recomputation
// after new data, the switch of the price adjustment, and StoreBarVolume.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/adjusted_series.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "kline/unit/fxt_unit.h"

namespace {

// A quote price counts as present only above this threshold, so a zero or a tiny rounding residue
// never becomes a bar price.
constexpr float kPricePresent = 0.0003f;
// Just below 4294967296, where the 32-bit volume field of a bar would overflow; StoreBarVolume
// changes its storage form above it.
constexpr double kLargeVolume = 4290000000.0;

// For these periods UpdateLastBar finds the running bar by the clock; the other periods go
// straight to UpdateDayBar.
bool IsMinutePeriod(int period) { return period <= 3 || period == 7 || period == 8; }

bool IsClass3Extended(const InstrumentRecord* r) { return r && r->market >= 2 && r->kind == 3; }

// The 32-bit integer at quote offset 28: the amount of class-3 extended instruments.
double QuoteWord28(const QuoteRecord& q) {
    std::int32_t v;
    // Copied bytewise because the field is read through a raw offset, where a cast pointer would
    // break the aliasing rules.
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&q) + 28, sizeof v);
    return v;
}

// A null record or a factor that is not positive yields 1, so multiplying by the unit leaves the
// figure unchanged.
double AmountUnit(const InstrumentRecord* r) { return r && r->amountFactor > 0 ? r->amountFactor : 1.0; }
double VolumeUnit(const InstrumentRecord* r) { return r && r->lotSize > 0 ? r->lotSize : 1.0; }

// The day's amount of a quote in bar units.
double QuoteAmount(const InstrumentRecord* r, const QuoteRecord& q) {
    return IsClass3Extended(r) ? QuoteWord28(q) : AmountUnit(r) * q.amount;
}

std::uint32_t ToVolume(double v) {
    // Written as a negated test so that NaN also gives 0. The upper clamp matters because
    // converting an out-of-range double to an unsigned integer is undefined: -5 gives 0 and
    // 5000000000 gives 4294967295.
    if (!(v > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(v, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

std::uint16_t PackedDay(const plat::SystemTime& t) {
    // 2024-03-15 gives 20 * 2048 + 315 = 41275. Month and day reach at most 1231, so they stay
    // inside the low 11 bits, which UpdateMinuteBar masks with 0x7FF to compare days. The value
    // fits 16 bits for the years 2004 to 2035.
    return static_cast<std::uint16_t>((t.wYear - 2004) * 2048 + t.wMonth * 100 + t.wDay);
}

}  // namespace

// Writes volume, amount and both count fields together, because the counts double as a marker for
// the volume's form. A reader of the bar must therefore go through GetBarVolume and not take the
// volume field as it stands.
void StoreBarVolume(const InstrumentRecord* r, BarRecord* bar, QuoteRecord quote, double v, BOOL isEquity,
                    BOOL isIndex) {
    if (!bar) return;
    bool large = false;
    if (isEquity) {
        const double scaled = v * VolumeUnit(r);
        if (scaled > kLargeVolume) {
            // The unscaled volume with its unit: GetBarVolume multiplies it back.
            bar->volume = ToVolume(v);
            bar->count1 = 0;
            // The high byte 0xC3 marks the unscaled form and the low byte carries the unit. With v
            // = 50000000 and a lot size of 100 the product is 5000000000, over the limit, so
            // volume keeps 50000000 and count2 becomes 0xC364.
            bar->count2 = static_cast<std::uint16_t>((static_cast<std::uint8_t>(VolumeUnit(r))) | (0xC3 << 8));
            large = true;
        } else {
            bar->volume = ToVolume(scaled);
        }
    } else {
        bar->volume = ToVolume(v);
    }
    bar->amount = static_cast<float>(QuoteAmount(r, quote));
    // The count fields now hold the marker; going on would overwrite it and the volume would lose
    // its unit.
    if (large) return;
    if (isIndex) {
        std::uint16_t up, down;
        std::memcpy(&up, reinterpret_cast<const std::uint8_t*>(&quote) + 80, 2);
        std::memcpy(&down, reinterpret_cast<const std::uint8_t*>(&quote) + 120, 2);
        bar->count1 = up;
        bar->count2 = down;
    } else {
        // Zeroing also removes a marker left by an earlier update of the same bar.
        bar->count1 = bar->count2 = 0;
    }
}

void FXT_UNIT::RecalcAfterData(BOOL followEnd, BOOL recalcRanges) {
    if (!stockRecord || !mainKLine) return;
    // One record more than the bars is required; the 600 spare ones keep each appended bar from
    // forcing another resize.
    if (static_cast<int>(calcRecords.size()) < barCount + 1) calcRecords.resize(static_cast<std::size_t>(barCount) + 600);
    ConvertBars();
    CalcAllIndicators();
    // The newest bar lies beyond the visible window, so neither scrolling nor the visible ranges
    // are touched. With firstVisible 100 and visibleCount 50, 151 bars still go on and 152 stop
    // here.
    if (firstVisible + visibleCount + 1 < barCount) return;
    if (followEnd && ScrollBars(1)) {
        LayoutBars(TRUE, TRUE);
        CalcAllTicks();
    }
    if (recalcRanges) {
        for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next) CalcInstanceRange(inst, firstVisible);
        for (int p = 0; p < paneCount; ++p) CalcPaneRange(p);
    }
}

void FXT_UNIT::UpdateLastBar() {
    if (barCount <= 0 || !mainKLine || !stockRecord) return;
    // Both update paths fall back on prevClose when nothing has traded, so a quote without it
    // cannot supply a price.
    if (quote.prevClose < kPricePresent) return;
    if (isExtended && IsBeforeTradingDay(&extQuote)) return;
    if (isOpenFundOrHG) return;
    const double v = static_cast<double>(GetQuoteVolume(isExtended, &quote));
    if (IsMinutePeriod(period)) {
        const int b = TodayBarsByClock();
        const int d = GetBarsPerDay(period, &sessions, g_MinNNum);
        // A clock position past the day's last bar falls through to UpdateDayBar, which tests the
        // period itself.
        if (b <= d) {
            UpdateMinuteBar(b, d, v);
            return;
        }
    }
    UpdateDayBar(v);
    // The cursor texts and the data window follow (painting code).
}

// Compares b, the bar number by the clock, with todayBarCount: larger appends a bar, equal updates
// the running one, smaller does nothing. One call appends one bar only: with b = 12 and
// todayBarCount = 10, two calls are needed to catch up.
void FXT_UNIT::UpdateMinuteBar(int b, int d, double v) {
    const int mode = AdjustModeOf();
    if (mode == 2 || mode == 4) return;
    BarRecord* bars = MainBars();
    if (!bars) return;
    // Each bar is written to the main line and to rawBars, so the smaller of the two sets the
    // limit.
    const int room = std::min<int>(static_cast<int>(mainKLine->bars.size()), static_cast<int>(rawBars.size()));
    if (b > todayBarCount) {
        // A new bar begins.
        ApplyIrregularPeriod(FALSE);
        if (barCount >= room) return;
        const int per = MinutesPerBar();
        int end = 0;
        if (isExtended)
            end = GetMinuteOfDay(1) + per;
        else
            end = MinuteIndexToTime(todayBarCount, per, &sessions);
        plat::SystemTime now;
        GetAdjustedLocalTime(now);
        // Before the first trade the bar starts flat at the previous close.
        const float price = quote.last >= 0.0001f ? quote.last : quote.prevClose;
        BarRecord& nb = bars[barCount];
        nb = BarRecord{};
        // The low half holds the packed day, the high half the bar's end time.
        nb.date = PackedDay(now) | (static_cast<std::uint32_t>(end & 0xFFFF) << 16);
        nb.open = nb.high = nb.low = nb.close = price;
        rawBars[static_cast<std::size_t>(barCount)] = nb;
        ++barCount;
        ++todayBarCount;
        // Every instance in the chain gets the new count, overlays and indicators included.
        for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next)
            inst->calcBarCount = static_cast<std::uint16_t>(barCount);
        ApplyIrregularPeriod(TRUE);
        RecalcAfterData(TRUE, FALSE);
        return;
    }
    if (b != todayBarCount) return;
    // The running bar.
    ApplyIrregularPeriod(FALSE);
    BarRecord& bar = bars[barCount - 1];
    const std::uint32_t before = bar.volume;
    if (quote.last > kPricePresent) {
        bar.high = std::max(bar.high, quote.last);
        bar.low = std::min(bar.low, quote.last);
        bar.close = quote.last;
    }
    if (!(isExtended && BatchSize() < d)) {
        double sumV = 0, sumA = 0;
        if (isExtended) {
            // Extended instruments find today's earlier bars by matching month and day in the
            // date; the others rely on todayBarCount.
            for (int i = barCount - 2; i >= 0 && (bars[i].date & 0x7FF) == (bar.date & 0x7FF); --i) {
                sumV += static_cast<double>(GetBarVolume(&bars[i]));
                sumA += bars[i].amount;
            }
        } else {
            for (int i = std::max(barCount - todayBarCount, 0); i < barCount - 1; ++i) {
                sumV += static_cast<double>(GetBarVolume(&bars[i]));
                sumA += bars[i].amount;
            }
        }
        double dayVolume = v;
        if (isIndex)
            dayVolume = quote.amount * 0.01;
        else if (isEquity)
            dayVolume = v * VolumeUnit(stockRecord);
        // The quote carries day totals, so the running bar gets what the earlier bars leave: a day
        // volume of 12000 with 11400 already in them gives 600. A negative remainder becomes 0 in
        // ToVolume.
        bar.volume = ToVolume(dayVolume - sumV);
        bar.amount = static_cast<float>(std::max(AmountUnit(stockRecord) * quote.amount - sumA, 0.0));
        if (IsClass3Extended(stockRecord)) bar.amount = static_cast<float>(QuoteWord28(quote));
    }
    if (barCount - 1 < room) rawBars[static_cast<std::size_t>(barCount - 1)] = bar;
    const bool changed = bar.volume != before;
    ApplyIrregularPeriod(TRUE);
    if (changed) RecalcAfterData(FALSE, TRUE);
}

void FXT_UNIT::UpdateDayBar(double v) {
    const int mode = AdjustModeOf();
    if (mode == 2 || mode == 4) return;
    if (!calc::IsDayBasedPeriod(period)) return;
    ApplyIrregularPeriod(FALSE);
    BarRecord* bars = MainBars();
    if (!bars || barCount <= 0) return;
    const int room = std::min<int>(static_cast<int>(mainKLine->bars.size()), static_cast<int>(rawBars.size()));
    // The day bar is rewritten whole from the quote; longer bars add what was
    // traded since the previous update, counted from the quote at that update.
    if (dayVolumeInstrument != stockRecord || period == 4) {
        // After a change of instrument the base equals the current total, so this call adds no
        // volume to a longer bar; only later increases count.
        dayVolumeBase = v;
        dayVolumeInstrument = stockRecord;
        dayAmountBase = QuoteAmount(stockRecord, quote);
    }
    std::uint32_t today = static_cast<std::uint32_t>(g_DataDate > 0 ? g_DataDate : 0);
    if (isExtended) {
        std::uint32_t extDate;
        // Offset 97 is odd, so the integer is unaligned and has to be copied out.
        std::memcpy(&extDate, extQuote.bytes + 97, sizeof extDate);
        if (static_cast<std::int32_t>(extDate) > 0) today = extDate;
    }
    // Only period 4 appends a bar here; longer periods keep working on their last one.
    if (period == 4 && bars[barCount - 1].date != today) {
        if (barCount >= room) {
            ApplyIrregularPeriod(TRUE);
            return;
        }
        bars[barCount] = BarRecord{};
        bars[barCount].date = today;
        ++barCount;
        for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next)
            inst->calcBarCount = static_cast<std::uint16_t>(barCount);
    }
    BarRecord& bar = bars[barCount - 1];
    const std::uint32_t before = bar.volume;
    const QuoteRecord& q = quote;
    auto present = [](float p) { return p > kPricePresent; };
    if (period == 4) {
        if (present(q.last) && present(q.open) && present(q.high) && present(q.low)) {
            bar.open = q.open;
            bar.high = q.high;
            bar.low = q.low;
            bar.close = q.last;
        } else if (present(q.open)) {
            bar.open = q.open;
            bar.close = present(q.last) ? q.last : q.open;
            bar.high = present(q.high) ? q.high : q.open;
            bar.low = present(q.low) ? q.low : q.open;
        } else {
            // Without an open the bar is built around the last price, or prevClose when that is
            // missing too: with prevClose 10.50 and no other price, all four values are 10.50.
            const float p = present(q.last) ? q.last : q.prevClose;
            bar.open = p;
            bar.close = present(q.last) ? q.last : p;
            bar.high = present(q.high) ? q.high : p;
            bar.low = present(q.low) ? q.low : p;
        }
        // Fallback values can leave the range too narrow. With open 10.0, last 10.2 and no high,
        // high starts at 10.0 and is raised to 10.2 here.
        bar.high = std::max({bar.high, bar.open, bar.close});
        bar.low = std::min({bar.low, bar.open, bar.close});
        StoreBarVolume(stockRecord, &bar, q, v, isEquity, isIndex);
    } else {
        if (present(q.last) && present(q.open) && present(q.high) && present(q.low)) {
            // The bar also covers earlier days, so its range can only widen and its open stays.
            bar.high = std::max({bar.high, q.high, q.last});
            bar.low = std::min({bar.low, q.low, q.last});
            bar.close = q.last;
        }
        if (v > dayVolumeBase + 0.0001) {
            double added = (v - dayVolumeBase) * 0.01;
            if (isEquity) added *= VolumeUnit(stockRecord);
            bar.volume = ToVolume(static_cast<double>(bar.volume) + added);
            // Moving the base forward keeps trades from being counted twice: totals of 5000, 8000
            // and 8000 contribute differences of 3000 and then nothing.
            dayVolumeBase = v;
            const double amount = QuoteAmount(stockRecord, q);
            bar.amount = static_cast<float>(bar.amount + amount - dayAmountBase);
            dayAmountBase = amount;
        }
    }
    if (barCount - 1 < room) rawBars[static_cast<std::size_t>(barCount - 1)] = bar;
    const bool changed = bar.volume != before;
    ApplyIrregularPeriod(TRUE);
    if (changed) RecalcAfterData(TRUE, TRUE);
}

// Common end of each SetAdjustMode path that changed the bars. The main line's bars must be final
// before the call, since indicators are computed from them; overlays are reloaded first for the
// same reason. Ranges are only marked stale.
void FXT_UNIT::AfterAdjustChange() {
    ApplyIrregularPeriod(TRUE);
    ConvertBars();
    for (IndicatorInstance* inst = mainKLine ? mainKLine->next : nullptr; inst; inst = inst->next)
        if (inst->type == kInstKLine) LoadOverlayBars(inst);
    CalcAllIndicators();
    rangesDirty = 1;
}

// Works as a toggle: asking for the active mode again switches the adjustment off. Each change
// starts from rawBars, so adjustments never pile up on one another.
void FXT_UNIT::SetAdjustMode(int mode) {
    ApplyIrregularPeriod(FALSE);
    BarRecord* bars = MainBars();
    calcBars = bars;
    // The smallest of the three sizes keeps the copy within both arrays; without main bars n is 0
    // and nothing is copied.
    const int n = bars ? std::min<int>({barCount, static_cast<int>(rawBars.size()), static_cast<int>(mainKLine->bars.size())}) : 0;
    auto restoreRaw = [&] {
        if (n > 0) std::memcpy(bars, rawBars.data(), static_cast<std::size_t>(n) * sizeof(BarRecord));
    };
    // From state -1 any request, whatever its mode, only leads back to unadjusted bars.
    if (g_TQType == -1) {
        restoreRaw();
        g_TQType = 0;
        AfterAdjustChange();
        return;
    }
    // With g_TQType 2, a call with 2 restores the raw bars and sets 0, while a call with 1 goes on
    // to adjust.
    if (mode == 0 || (mode >= 1 && mode <= 3 && g_TQType == mode)) {
        if (g_TQType != 0) {
            restoreRaw();
            g_TQType = 0;
            AfterAdjustChange();
        } else {
            ApplyIrregularPeriod(TRUE);
        }
        return;
    }
    if (mode < 1 || mode > 3) {
        ApplyIrregularPeriod(TRUE);
        return;
    }
    restoreRaw();
    g_TQType = mode;
    const int storeMode = AdjustModeOf();
    // A fixed-date adjustment without a known variant (storeMode 0) shows the bars as loaded.
    if (storeMode != 0 && n > 1 && g_pStockDataManager) {
        const int got = AdjustBars(*g_pStockDataManager, stockRecord, bars, 0, n - 1, n, storeMode, period);
        // The count can only shrink here; a result of 0 or less leaves it unchanged.
        if (got > 0 && got < barCount) barCount = static_cast<std::int16_t>(got);
    }
    AfterAdjustChange();
}
