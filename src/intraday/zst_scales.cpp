// The value scales of the intraday chart: every range the painters draw with,
// recomputed from the unit's arrays after each change of data, indicator or
// option. Nothing is drawn here. Two rewrites touch the records themselves: a
// volume past 4.29 billion (damaged) becomes 0 and an average price far off the
// axis becomes its neighbour's; both leave a record that is already sound alone.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "intraday/grid_order_marks.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"

namespace {

// Prices at or below this count as absent, which keeps zero-filled minutes from pulling the low
// end of a range down to 0.
constexpr float kPresent = 0.0001f;
constexpr std::uint32_t kDamagedVolume = 4290000000u;
constexpr double kLayerGrowth = 1.05;

// Without the hook each figure reads 0, so the statistic ranges built from it fall back to their
// floors, or to 0 where they have none.
double Item(const OrderStatRecord& r, int item) {
    const auto& f = GetCoreHooks().orderFlowStats;
    return f ? f(&r, item) : 0.0;
}

// Can only push the two ends apart, so the caller must seed both with a value that belongs in the
// range.
void Widen(double v, double* mx, double* mn) {
    *mx = std::max(*mx, v);
    *mn = std::min(*mn, v);
}

}  // namespace

// Truncates, lifts to at least 4, adds 5 percent and rounds up to a multiple of 4, so quarter
// lines fall on whole numbers: 101 gives 106, then 108, while 0 gives 4. The cap is itself a
// multiple of 4 and fits an int.
int ZstIntRange(double v) {
    long long t = static_cast<long long>(v);
    t = std::max(t, 4LL);
    t = static_cast<long long>(static_cast<double>(t) * kLayerGrowth);
    if (t % 4 != 0)
        t = t / 4 * 4 + 4;
    return static_cast<int>(std::min<long long>(t, 0x7FFFFFF0LL));
}

// Collects the highest and lowest value first, then folds them into one half range around
// layout.axisCentre. The centre must therefore be up to date before this runs; it is read here and
// not computed.
void ZST_UNIT::ComputePriceRange() {
    ZstLayout& L = layout;
    const QuoteRecord& q = data.quote;
    const InstrumentRecord* r = stockRecord;
    const int kind = r ? r->kind : 0;
    const int mkt = r ? r->market : 0;
    const bool kind5Outside27 = kind == 5 && mkt != 27;
    // 1.
    L.averageLine = !((isIndex && !data.localAverage) || (isExtended && isOpenFundOrHG) || isBond || kind == 4 ||
                      kind5Outside27)
                        ? 1
                        : 0;
    L.volumeSticks = kind == 4 || kind5Outside27 ? 0 : 1;
    // 2. In replay only the minutes shown so far count.
    int n = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    if (data.replayOn)
        n = std::clamp(data.shownCount, 0, n);
    // A quote without a high or low starts from the previous close, so an untraded instrument gets
    // a flat range there and not one reaching down to 0.
    double mx = q.high < 0.0003f ? q.prevClose : q.high;
    double mn = q.low < 0.0003f ? q.prevClose : q.low;
    // The quote's high and low cover the whole day and would stretch the replay axis for minutes
    // not yet shown, so the first shown minute becomes the seed.
    if (data.replayOn && n > 0)
        mx = mn = data.minutes[0].price;
    double volumeMax = 30;
    const bool futures = IsFutures();
    const bool value = ShowsFundValue();
    double oiMax = 0, oiMin = 0;
    // Both ends start at a real figure. With the minimum left at 0, Widen could not raise it and
    // the curve would be squeezed against the top.
    if (futures && n > 0)
        oiMax = oiMin = OpenInterest(data.minutes[0]);
    // 3.
    for (int i = 0; i < n; ++i) {
        MinuteRecord& m = data.minutes[i];
        if (m.price > kPresent)
            Widen(m.price, &mx, &mn);
        if (value && Iopv(m) > kPresent)
            Widen(Iopv(m), &mx, &mn);
        // Must come before the maximum below, or one damaged record would flatten all the volume
        // sticks.
        if (m.volume > kDamagedVolume)
            m.volume = 0;
        volumeMax = std::max(volumeMax, static_cast<double>(m.volume));
        if (futures)
            Widen(OpenInterest(m), &oiMax, &oiMin);
    }
    // 4. The past days, the most distant first.
    if (overlays.multiDayOn) {
        const int perDay = std::clamp(sessionMinutes, 0, kMaxMinuteRecords);
        // Looks at one past day at least, even when pastDays is 0. A day without a buffer or a
        // previous close is skipped whole.
        for (int d = 0; d < std::clamp(overlays.pastDays, 1, kMaxPastDays); ++d) {
            const MinuteRecord* day = overlays.dayBuffers[d].get();
            if (!day || overlays.dayPrevClose[d] < kPresent)
                continue;
            for (int i = 0; i < perDay; ++i) {
                const MinuteRecord& m = day[i];
                if (m.price > kPresent)
                    Widen(m.price, &mx, &mn);
                if (value && Iopv(m) > kPresent)
                    Widen(Iopv(m), &mx, &mn);
                volumeMax = std::max(volumeMax, static_cast<double>(m.volume));
                if (futures)
                    Widen(OpenInterest(m), &oiMax, &oiMin);
            }
        }
    }
    // 5. Grid orders of this instrument stay inside the pane.
    if (r) {
        for (const GridOrderMark& g : g_GridOrderMarks) {
            // The market is compared as well because a code alone need not be unique. Writing the
            // price test as a negation also rejects NaN.
            if (g.market != r->market || std::strncmp(g.code, r->code, 10) != 0 || !(g.price > kPresent))
                continue;
            // Leaves 0.6 percent beyond the order: one at 10.00 takes the range to 10.06 and 9.94,
            // so its line is not drawn on the pane's edge.
            mx = std::max(mx, static_cast<double>(g.price) * 1.006);
            mn = std::min(mn, g.price - g.price * 0.006);
        }
    }
    // 6.
    L.volumeMax = volumeMax * 1.1;
    // The spread is at least 100, which keeps a flat day from yielding an empty range. Figures
    // from 5000 to 5400 give 4880 to 5520; a constant 5000 gives 4970 to 5030. The lower end stops
    // at 0.
    const double spread = std::max(static_cast<double>(static_cast<long long>(oiMax - oiMin)), 100.0);
    L.oiMin = std::max(0.0, oiMin - 0.3 * spread);
    L.oiMax = oiMax + 0.3 * spread;
    // 7.
    const double c = L.axisCentre;
    // The axis is symmetric, so the farther extreme decides: centre 10, high 10.30 and low 9.80
    // give 0.30. From here on each step can only raise h.
    double h = std::max(std::fabs(mx - c), std::fabs(mn - c));
    // Where these minimums apply, the half range is at least 0.4 percent of the centre, or 1
    // percent for an index whose previous close is above 1000: 0.04 at 10, 30 at 3000.
    const bool minimums = g_ZstAxisType == 0 || historyDate != 0;
    // 8.
    if (minimums)
        h = std::max(h, (isIndex && q.prevClose > 1000 ? 0.01 : 0.004) * c);
    // 9. Overlays.
    overlays.absolute = historyDate == 0 && data.pairMode && IsOverlayInBand() ? 1 : 0;
    L.arbitrage = IsAbsoluteOverlay() ? 1 : 0;
    for (int k = 0; k < overlays.count && k < 3; ++k) {
        const InstrumentRecord* o = overlays.stocks[k];
        const MinuteRecord* a = overlays.aligned[k];
        if (!o || a[0].price < kPresent)
            continue;
        double reference = overlays.quotes[k].prevClose;
        if (historyDate == 0) {
            // Without the store the reference is 0 and the test below drops the overlay, which
            // also avoids a division by 0.
            reference = g_pStockDataManager ? g_pStockDataManager->GetPrevClose(o) : 0;
            // Moves the reference along with a centre that is not the previous close. With centre
            // 10.2, previous close 10 and overlay close 20 it becomes 20.4, so an overlay price of
            // 20 still lands on 10.
            if (g_ZstAxisType == 2 && q.prevClose > kPresent)
                reference *= c / q.prevClose;
        }
        if (reference < 0.0001)
            continue;
        for (int j = 0; j < n; ++j) {
            const double p = a[j].price;
            if (p < kPresent)
                continue;
            if (L.arbitrage && k == 0) {
                // The first overlay carries a line on either side of its price, so the range has
                // to reach the upper and the lower one, not just the price.
                h = std::max({h, std::fabs(p + g_UPTLSpan - c), std::fabs(p - g_DownTLSpan - c)});
            } else {
                // A relative overlay is rescaled to the main instrument's axis: price 21 against
                // reference 20 with centre 10 becomes 10.5, a distance of 0.5.
                const double v = overlays.absolute ? p : p * c / reference;
                h = std::max(h, std::fabs(v - c));
            }
        }
    }
    // 10. The limit-based axis reaches the daily limit, when there is one.
    if (g_ZstAxisType == 1 && historyDate == 0 && r) {
        // One limit price is enough because the half range applies equally above and below the
        // centre.
        const float limit = CalcLimitPrice(r, q.prevClose, 1);
        if (limit > 0.0001f)
            h = std::max(h, std::fabs(limit - c));
    }
    // 11. Averages far off the axis are damaged: the one before stands in. A
    // range of 0 (a flat day on the full-range axis) measures nothing.
    bool outlying = false;
    // Runs after prices, orders and overlays have settled h, and before step 12 lets the averages
    // widen it; otherwise a damaged average would stretch the axis it is judged by. With centre 10
    // and h 0.2, anything below 8.40 or above 11.60 is outlying.
    for (int i = 0; i < n && !outlying && h > 0; ++i)
        outlying = std::fabs(data.minutes[i].average - c) > 8 * h;
    if (outlying) {
        // The first minute has no predecessor to copy, so the previous close stands in.
        if (std::fabs(data.minutes[0].average - c) > 8 * h)
            data.minutes[0].average = q.prevClose;
        // Going forward matters: in a run of bad records each one copies a neighbour that has
        // already been repaired.
        for (int i = 1; i < n; ++i)
            if (std::fabs(data.minutes[i].average - c) > 8 * h)
                data.minutes[i].average = data.minutes[i - 1].average;
    }
    // 12.
    if (L.averageLine)
        for (int i = 0; i < n; ++i)
            if (data.minutes[i].average > kPresent)
                h = std::max(h, std::fabs(data.minutes[i].average - c));
    // 13.
    if (minimums)
        h = std::max(h, priceDecimals == 2 ? 0.07 : 0.007);
    // The fixed floor just applied matters for cheap instruments: at centre 2.00 the 0.4 percent
    // floor gives 0.008, which two price decimals lift to 0.07.
    L.priceHalfRange = h;
}

void ZST_UNIT::ComputeLowerRanges() {
    ZstLayout& L = layout;
    const int n = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    const int seriesCount = std::clamp(std::max<int>(n, data.seriesCount), 0, kMaxMinuteRecords);
    // 14.
    double sum = 0, magnitude = 0;
    for (int i = 0; i < seriesCount; ++i) {
        sum += data.series[i];
        magnitude = std::max(magnitude, std::fabs(static_cast<double>(data.series[i])));
    }
    if (isIndex && data.localAverage)
        L.seriesMagnitude = (magnitude == 0 ? 1.0 : magnitude) * 3;
    L.seriesPresent = std::fabs(sum) > 0.0001 ? 1 : 0;
    // 15.
    double smax = 0.01, smin = -0.01;
    // The default seeds keep zero inside the range. A pair's series may lie far from zero, so
    // inverted seeds let the data alone set both ends; seriesPresent guarantees that there are
    // values to replace them.
    if (data.pairMode && L.seriesPresent)
        smax = -999999.99, smin = 999999.99;
    for (int i = 0; i < seriesCount; ++i)
        Widen(data.series[i], &smax, &smin);
    // One sixteenth of the height is added at each end. The extra 0.01 keeps the range open when
    // the series is constant.
    const double pad = (smax - smin + 0.01) * 0.0625;
    L.seriesMax = smax + pad;
    L.seriesMin = smin - pad;
    // 16.
    std::uint32_t force = 0;
    // The last minute is left out. With one record or none the force stays 0 and ZstIntRange turns
    // it into 4.
    for (int i = 0; i + 1 < n; ++i)
        force = std::max({force, BuyForce(data.minutes[i]), SellForce(data.minutes[i])});
    L.forceMax = ZstIntRange(force);

    // Layer ranges by pane kind.
    std::fill(std::begin(L.layerMax), std::end(L.layerMax), 0.0);
    std::fill(std::begin(L.layerMin), std::end(L.layerMin), 0.0);
    const int books = std::clamp<int>(data.orderBookCount, 0, kMaxMinuteRecords);
    double totals = 0, netAndCancels = 0, bidCancels = 0, askCancels = 0;
    for (int i = 0; i < books; ++i) {
        const OrderBookMinute& b = data.orderBook[i];
        totals = std::max({totals, static_cast<double>(TotalBid(b)), static_cast<double>(TotalAsk(b))});
        if (i > 0)
            netAndCancels = std::max({netAndCancels, std::trunc(static_cast<double>(NetBid(b))),
                                      std::trunc(static_cast<double>(NetAsk(b)))});
        netAndCancels = std::max({netAndCancels, std::trunc(static_cast<double>(BidCancels(b))),
                                  std::trunc(static_cast<double>(AskCancels(b)))});
        // Negative cancels count as 0, so the running sum never falls and its final value is also
        // its peak. That is why the sum can serve directly as the top of the range.
        bidCancels += std::max(0.0f, BidCancels(b));
        askCancels += std::max(0.0f, AskCancels(b));
    }
    L.layerMax[10] = ZstIntRange(totals);
    L.layerMax[11] = ZstIntRange(netAndCancels);
    L.layerMin[11] = -L.layerMax[11];
    L.layerMax[12] = std::max({bidCancels, askCancels, 4.0}) * kLayerGrowth;
    const int stats = std::clamp<int>(data.orderStatCount, 0, kMaxMinuteRecords);
    double cause = 0, diff = 0, big1 = 0, big2 = 0;
    double driveMax = 0, driveMin = 0, gameMax = 0, gameMin = 0;
    for (int i = 0; i < stats; ++i) {
        const OrderStatRecord& s = data.orderStats[i];
        auto it = [&](int k) { return Item(s, k); };
        cause = std::max({cause, it(0), it(1)});
        diff = std::max({diff, it(14) + it(12), it(15) + it(13)});
        big1 = std::max(big1, it(32) + it(30));
        big2 = std::max(big2, it(33) + it(31));
        for (double v : {it(40) - it(41), it(42) + it(44) - it(43) - it(45), it(46) + it(48) - it(47) - it(49)})
            Widen(v, &driveMax, &driveMin);
        for (double v : {it(42) - it(43), it(44) - it(45), it(46) - it(47), it(48) - it(49)})
            Widen(v, &gameMax, &gameMin);
    }
    L.layerMax[8] = ZstIntRange(cause);
    L.layerMax[9] = ZstIntRange(diff);
    // The drive and game extremes start at 0, so the maximum is never negative and the minimum
    // never positive; the growth factor moves both away from the zero line.
    L.layerMax[5] = driveMax * kLayerGrowth;
    L.layerMin[5] = driveMin * kLayerGrowth;
    L.layerMax[6] = gameMax * kLayerGrowth;
    L.layerMin[6] = gameMin * kLayerGrowth;
    L.layerMax[7] = std::max({big1, big2, 4.0}) * kLayerGrowth;
    // Each layer keeps the range of every kind it draws.
    for (int kind = zststyle::kFundDrive; kind <= zststyle::kCancelSum; ++kind) {
        // The casts to the common base give all branches of the conditional one type, so a single
        // SetRange call serves the four layers.
        IntradayLayer& layer = kind <= 7 ? static_cast<IntradayLayer&>(layerC)
                               : kind <= 9 ? static_cast<IntradayLayer&>(layerB)
                               : kind == 10 ? static_cast<IntradayLayer&>(layerD)
                                            : static_cast<IntradayLayer&>(layerA);
        layer.SetRange(L.layerMax[kind], L.layerMin[kind], kind);
    }
    // 17. The call-auction strip.
    const int steps = std::clamp<int>(data.auctionCount, 0, kMaxAuctionRecords);
    double auctionHalf = 0, auctionVolume = 0;
    for (int i = 0; i < steps; ++i) {
        const AuctionRecord& a = data.auction[i];
        auctionHalf = std::max(auctionHalf, std::fabs(a.price - L.axisCentre));
        auctionVolume = std::max(auctionVolume, static_cast<double>(a.volume));
    }
    L.auctionHalfRange = auctionHalf;
    // Capped before the cast, since converting a double beyond the int range is undefined.
    L.auctionVolumeMax = static_cast<int>(std::min(auctionVolume * 1.1, 2147483647.0));
}

// The price range must come first: step 20 widens the priceHalfRange it stores. Each call starts
// that value afresh, so earlier indicator widening does not pile up.
void ZST_UNIT::ComputeScales() {
    ZstLayout& L = layout;
    ComputePriceRange();
    ComputeLowerRanges();
    // 18. The alert lines of the first alert row of this instrument.
    L.alertUpper = L.alertLower = -0.0001f;
    if (stockRecord) {
        const int rows = std::clamp(g_AlertStockCount, 0, static_cast<int>(g_AlertStocks.size()));
        for (int i = 0; i < rows; ++i) {
            const AlertStockRecord& a = g_AlertStocks[static_cast<std::size_t>(i)];
            if (static_cast<std::uint8_t>(a.market) != stockRecord->market ||
                std::strncmp(a.code, stockRecord->code, 7) != 0)
                continue;
            // A side without a price keeps the negative value set above, which stands for no line.
            if (a.upperPrice > 0.0001f)
                L.alertUpper = a.upperPrice;
            if (a.lowerPrice > 0.0001f)
                L.alertLower = a.lowerPrice;
            break;
        }
    }
    // 19. The lower indicator pane.
    L.indicatorMax = 1;
    L.indicatorMin = -1;
    L.indicatorRangeSet = lowerPane.GetValueRange(&L.indicatorMax, &L.indicatorMin, 0);
    // 20. An indicator over the prices stays inside the price pane.
    if (overlays.mainIndicatorShown) {
        const double c = L.axisCentre;
        L.overlayIndicatorMax = c + L.priceHalfRange;
        L.overlayIndicatorMin = c - L.priceHalfRange;
        mainPane.GetValueRange(&L.overlayIndicatorMax, &L.overlayIndicatorMin, 0);
        // Takes the farther of the indicator's two ends and never shrinks the price range: centre
        // 10, half range 0.30 and an indicator peak of 10.50 give 0.50.
        L.priceHalfRange = std::max({L.priceHalfRange, L.overlayIndicatorMax - c, c - L.overlayIndicatorMin});
    }
}
