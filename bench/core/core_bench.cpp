// Hot paths run for every painted cell and every minute record: the session-clock
// conversions, the number formatters, date arithmetic and the cache cipher. Each
// batch of calls is timed against a hand-written equivalent (snprintf for the
// formatters, OpenSSL's Blowfish for the cipher).
#include <benchmark/benchmark.h>

#include <openssl/blowfish.h>

#include <cstdio>
#include <string>

#include "core/blowfish.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/session_clock.h"

#include "../pair.h"

namespace {

constexpr int kBatch = 1000;

void BM_SessionMinuteIndex(benchmark::State& state) {
    // The hand form: minutes since the open, counting the two sessions.
    auto hand = [](int m) {
        if (m < 570) return -1;
        if (m <= 690) return m - 570;
        if (m < 780) return 120;
        if (m <= 900) return 121 + m - 781;
        return 240;
    };
    benchpair::Run(
        state,
        [&] {
            for (int m = 0; m < 1440; ++m) benchmark::DoNotOptimize(GetSessionMinuteIndex(m, &kDefaultSessions));
        },
        [&] {
            for (int m = 0; m < 1440; ++m) benchmark::DoNotOptimize(hand(m));
        });
}
QOVA_PAIR(BM_SessionMinuteIndex);

void BM_MinuteIndexToTime(benchmark::State& state) {
    auto hand = [](int k) { return k <= 120 ? 570 + k : 781 + (k - 121); };
    benchpair::Run(
        state,
        [&] {
            for (int k = 0; k < 240; ++k) benchmark::DoNotOptimize(MinuteIndexToTime(k, 1, &kDefaultSessions));
        },
        [&] {
            for (int k = 0; k < 240; ++k) benchmark::DoNotOptimize(hand(k));
        });
}
QOVA_PAIR(BM_MinuteIndexToTime);

void BM_BarIndexOfMinute(benchmark::State& state) {
    auto hand = [](int m) { return m <= 690 ? (m - 570) / 10 : 12 + (m - 781) / 10; };
    benchpair::Run(
        state,
        [&] {
            for (int m = 570; m <= 900; ++m) benchmark::DoNotOptimize(GetBarIndexOfMinute(m, 0, &kDefaultSessions, 10));
        },
        [&] {
            for (int m = 570; m <= 900; ++m) benchmark::DoNotOptimize(hand(m));
        });
}
QOVA_PAIR(BM_BarIndexOfMinute);

void BM_FormatVolume(benchmark::State& state) {
    char buf[32];
    benchpair::Run(
        state,
        [&] {
            std::uint32_t v = 1;
            for (int i = 0; i < kBatch; ++i, v = v * 7 + 13) benchmark::DoNotOptimize(FormatVolume(v));
        },
        [&] {
            std::uint32_t v = 1;
            for (int i = 0; i < kBatch; ++i, v = v * 7 + 13) {
                std::snprintf(buf, sizeof buf, "%u", v);
                benchmark::DoNotOptimize(std::string(buf));
            }
        });
}
QOVA_PAIR(BM_FormatVolume);

void BM_FormatAmount(benchmark::State& state) {
    char buf[32];
    benchpair::Run(
        state,
        [&] {
            double v = 1;
            for (int i = 0; i < kBatch; ++i, v = v > 1e15 ? 1 : v * 3.7) benchmark::DoNotOptimize(FormatAmount(v));
        },
        [&] {
            double v = 1;
            for (int i = 0; i < kBatch; ++i, v = v > 1e15 ? 1 : v * 3.7) {
                std::snprintf(buf, sizeof buf, "%.2f", v / 1e4);
                benchmark::DoNotOptimize(std::string(buf));
            }
        });
}
QOVA_PAIR(BM_FormatAmount);

void BM_FormatNumberCompact(benchmark::State& state) {
    std::string out;
    char buf[32];
    benchpair::Run(
        state,
        [&] {
            float v = 1.0f;
            for (int i = 0; i < kBatch; ++i, v = v > 1000 ? 1.0f : v + 0.37f) {
                FormatNumberCompact(out, v, 2);
                benchmark::DoNotOptimize(out.data());
            }
        },
        [&] {
            float v = 1.0f;
            for (int i = 0; i < kBatch; ++i, v = v > 1000 ? 1.0f : v + 0.37f) {
                out.assign(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v))));
                benchmark::DoNotOptimize(out.data());
            }
        });
}
QOVA_PAIR(BM_FormatNumberCompact);

void BM_DateToDayNumber(benchmark::State& state) {
    // Days of a civil date by the usual era arithmetic.
    auto hand = [](int date) {
        int y = date / 10000, m = date / 100 % 100, d = date % 100;
        y -= m <= 2;
        const int era = y / 400, yoe = y - era * 400;
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    };
    benchpair::Run(
        state,
        [&] {
            for (int i = 0, d = 20120206; i < kBatch; ++i, d = d % 100 < 28 ? d + 1 : d - 27) {
                benchmark::DoNotOptimize(g_DateCalc.DateToDayNumber(d));
                benchmark::DoNotOptimize(GetWeekEndDate(d));
            }
        },
        [&] {
            for (int i = 0, d = 20120206; i < kBatch; ++i, d = d % 100 < 28 ? d + 1 : d - 27) {
                benchmark::DoNotOptimize(hand(d));
                benchmark::DoNotOptimize(hand(d) + (7 - hand(d) % 7));
            }
        });
}
QOVA_PAIR(BM_DateToDayNumber);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // the low-level Blowfish calls
void BM_BlowfishEncrypt4K(benchmark::State& state) {
    const std::uint8_t key[] = "bench key";
    BlowfishCipher bf(key, 9);
    BF_KEY ossl;
    BF_set_key(&ossl, 9, key);
    std::string buf(4096, 'x');
    benchpair::Run(
        state,
        [&] {
            bf.Encrypt(buf.data(), buf.size());
            benchmark::DoNotOptimize(buf.data());
        },
        [&] {
            auto* p = reinterpret_cast<unsigned char*>(buf.data());
            for (std::size_t i = 0; i < buf.size(); i += 8) BF_ecb_encrypt(p + i, p + i, &ossl, BF_ENCRYPT);
            benchmark::DoNotOptimize(buf.data());
        });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
#pragma GCC diagnostic pop
QOVA_PAIR(BM_BlowfishEncrypt4K);

}  // namespace
