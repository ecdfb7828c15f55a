// Hot paths run for every painted cell and every minute record: the session-clock
// conversions and the number formatters.
#include <benchmark/benchmark.h>

#include <string>

#include "core/blowfish.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/session_clock.h"

namespace {

void BM_SessionMinuteIndex(benchmark::State& state) {
    int m = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetSessionMinuteIndex(m, &kDefaultSessions));
        m = m == 1439 ? 0 : m + 1;
    }
}
BENCHMARK(BM_SessionMinuteIndex);

void BM_MinuteIndexToTime(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MinuteIndexToTime(k, 1, &kDefaultSessions));
        k = k == 239 ? 0 : k + 1;
    }
}
BENCHMARK(BM_MinuteIndexToTime);

void BM_BarIndexOfMinute(benchmark::State& state) {
    int m = 570;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetBarIndexOfMinute(m, 0, &kDefaultSessions, 10));
        m = m == 900 ? 570 : m + 1;
    }
}
BENCHMARK(BM_BarIndexOfMinute);

void BM_FormatVolume(benchmark::State& state) {
    std::uint32_t v = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatVolume(v));
        v = v * 7 + 13;
    }
}
BENCHMARK(BM_FormatVolume);

void BM_FormatAmount(benchmark::State& state) {
    double v = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAmount(v));
        v = v > 1e15 ? 1 : v * 3.7;
    }
}
BENCHMARK(BM_FormatAmount);

void BM_FormatNumberCompact(benchmark::State& state) {
    std::string out;
    float v = 1.0f;
    for (auto _ : state) {
        FormatNumberCompact(out, v, 2);
        benchmark::DoNotOptimize(out.data());
        v = v > 1000 ? 1.0f : v + 0.37f;
    }
}
BENCHMARK(BM_FormatNumberCompact);

void BM_DateToDayNumber(benchmark::State& state) {
    int d = 20120206;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_DateCalc.DateToDayNumber(d));
        benchmark::DoNotOptimize(GetWeekEndDate(d));
    }
}
BENCHMARK(BM_DateToDayNumber);

void BM_BlowfishEncrypt4K(benchmark::State& state) {
    const std::uint8_t key[] = "bench key";
    BlowfishCipher bf(key, 9);
    std::string buf(4096, 'x');
    for (auto _ : state) {
        bf.Encrypt(buf.data(), buf.size());
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_BlowfishEncrypt4K);

}  // namespace
