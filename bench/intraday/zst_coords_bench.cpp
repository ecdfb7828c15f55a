// The intraday chart's coordinate maps, the inner loop of its painters: every
// minute of a ten-day chart mapped to x and its price to y, and every pixel of
// the chart mapped back to a minute. Each is paired with a hand loop of the same
// arithmetic over a precomputed session table (no session walk).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../pair.h"
#include "core/session_clock.h"
#include "intraday/zst_unit.h"

namespace {

// Nine past days beside today make ten days of 240 minutes, so 2400 minutes share 1200 pixels and
// each minute is half a pixel wide.
constexpr int kPastDays = 9;
constexpr int kPerDay = 240;
constexpr int kWidth = 1200;

// Sets by hand the layout fields that the coordinate maps and the hand loops read; no window
// rectangle is sent and nothing is painted. The baselines read the same layout object, so a value
// changed here moves both sides of the pair together.
std::unique_ptr<ZST_UNIT> TenDayChart() {
    UnitCreateInfo info;
    info.unitStyle = 0;
    auto u = std::make_unique<ZST_UNIT>(info);
    u->sessions = kDefaultSessions;
    u->sessionMinutes = kPerDay;
    ZstLayout& L = u->layout;
    L.priceTop = 20;
    L.priceMid = 220;
    L.priceBottom = 420;
    L.chartLeft = 55;
    L.chartRight = 55 + kWidth;
    L.totalMinutes = kPerDay * (kPastDays + 1);
    L.pixelsPerMinute = static_cast<double>(kWidth) / L.totalMinutes;
    L.sessionCount = 2 * (kPastDays + 1);
    // A day takes two rows, the morning at 2d and the afternoon at 2d + 1. Each session spans 120
    // minutes (690 - 570 and 900 - 780), which adds up to kPerDay; the split at 120 in the second
    // baseline depends on that.
    for (int d = 0; d <= kPastDays; ++d) {
        L.axisSessions[2 * d][0] = 570;
        L.axisSessions[2 * d][1] = 690;
        L.axisSessions[2 * d + 1][0] = 780;
        L.axisSessions[2 * d + 1][1] = 900;
    }
    L.axisCentre = 10.0;
    L.priceHalfRange = 0.5;
    u->overlays.multiDayOn = 1;
    u->overlays.pastDays = kPastDays;
    return u;
}

void BM_MinuteAndPriceToPixels(benchmark::State& state) {
    auto u = TenDayChart();
    // Times and prices are computed before the timing starts. The prices climb from 9.6 to about
    // 10.32, inside the 9.5 to 10.5 that the layout's centre and half range give.
    std::vector<int> minutes(kPerDay);
    std::vector<float> prices(kPerDay);
    for (int i = 0; i < kPerDay; ++i) {
        minutes[i] = MinuteIndexToTime(i, 1, &kDefaultSessions);
        prices[i] = 9.6f + 0.003f * i;
    }
    const ZstLayout& L = u->layout;
    // Both loops add into this one sum, and DoNotOptimize keeps the compiler from dropping the
    // work.
    long long sink = 0;
    benchpair::Run(
        state,
        [&] {
            // Past days are passed by their index, and today, the last turn of the loop, as -1.
            for (int day = 0; day <= kPastDays; ++day)
                for (int i = 0; i < kPerDay; ++i)
                    sink += u->MinuteToX(minutes[i], day == kPastDays ? -1 : day) + u->PriceToY(prices[i]);
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            const long long width = L.chartRight - L.chartLeft, total = L.totalMinutes;
            const double scale = (L.priceBottom - L.priceTop) / (2 * L.priceHalfRange);
            for (int day = 0; day <= kPastDays; ++day)
                for (int i = 0; i < kPerDay; ++i) {
                    // Each day starts at its own tenth of the width: day 3 begins 1200 * 3 / 10 =
                    // 360 pixels in.
                    const long long column = width * day / (kPastDays + 1);
                    // Minutes count from 1 today and from 2 on a past day. Minute 0 of day 3 gives
                    // c = 2, so 1200 * 2 / 2400 = 1 and x = 55 + 360 + 1 = 416. With a scale of
                    // 400 pixels per price unit, 9.6 falls at 20 + (10.5 - 9.6) * 400 = 380.
                    const long long c = i + 1 + (day == kPastDays ? 0 : 1);
                    sink += L.chartLeft + column + width * c / total +
                            static_cast<int>(L.priceTop + (L.axisCentre + L.priceHalfRange - prices[i]) * scale);
                }
            benchmark::DoNotOptimize(sink);
        });
    state.counters["points"] = kPerDay * (kPastDays + 1);
}
QOVA_PAIR(BM_MinuteAndPriceToPixels);

void BM_PixelsToMinutes(benchmark::State& state) {
    auto u = TenDayChart();
    const ZstLayout& L = u->layout;
    long long sink = 0;
    benchpair::Run(
        state,
        [&] {
            for (int x = L.chartLeft; x < L.chartRight; ++x) sink += u->XToMinute(x);
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            for (int x = L.chartLeft; x < L.chartRight; ++x) {
                // Rounds to the nearest minute and steps back by one, undoing the count from 1. A
                // pixel 100 from the left edge gives 200.5, cut to 200, so n = 199; that is 79
                // minutes into the afternoon, or 859.
                const int n = static_cast<int>((x - L.chartLeft) / L.pixelsPerMinute + 0.5) - 1;
                // The first pixels give n = -1 or 0; the test sends them to minute 0, so the
                // remainder is not taken of a negative number.
                const int inDay = n < 1 ? 0 : n % kPerDay;
                sink += inDay < 120 ? 570 + inDay : 780 + inDay - 120;
            }
            benchmark::DoNotOptimize(sink);
        });
    state.counters["pixels"] = kWidth;
}
QOVA_PAIR(BM_PixelsToMinutes);

}  // namespace
