// Price adjustment: ten years of day bars for 4000 instruments, two events a
// year each, forward and backward, formula and proportional modes, against
// reading the same bars' bytes with fread into an array.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/blowfish.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "platform/paths.h"

#include "../pair.h"

namespace {

constexpr int kInstruments = 4000;
constexpr int kYears = 10;

struct Market {
    Market() {
        char tmpl[] = "/tmp/qova-adjust-XXXXXX";
        dir = mkdtemp(tmpl);
        g_HomePath = dir + "/";
        std::filesystem::create_directories(dir + "/hq_cache");
        const BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>(kDefaultGbbqKey), 12);
        std::string file(4, '\0');
        std::uint32_t n = 0;
        for (int i = 0; i < kInstruments; ++i) {
            InstrumentRecord r{};
            std::snprintf(r.code, sizeof(r.code), "%06d", 600000 + i);
            r.market = 1;
            records.push_back(r);
            for (int y = 0; y < kYears; ++y) {
                for (const int md : {615, 1115}) {
                    std::string rec(29, '\0');
                    rec[0] = 1;
                    std::memcpy(&rec[1], r.code, 6);
                    const std::uint32_t date = static_cast<std::uint32_t>((2003 + y) * 10000 + md);
                    std::memcpy(&rec[8], &date, 4);
                    rec[12] = md == 615 ? 1 : 11;
                    const float cash = 2.0f, bonus = 3.0f, ratio = 1.5f;
                    std::memcpy(&rec[13], &cash, 4);
                    std::memcpy(&rec[21], md == 615 ? &bonus : &ratio, 4);
                    bf.Encrypt(rec.data(), 24);
                    file += rec;
                    ++n;
                }
            }
        }
        std::memcpy(file.data(), &n, 4);
        plat::WriteFileReplace(dir + "/hq_cache/gbbq", file);
        int date = 20030102;
        for (int k = 0; k < kYears * 250; ++k) {
            BarRecord b{};
            b.date = static_cast<std::uint32_t>(date);
            b.open = b.high = b.low = b.close = 10.0f + static_cast<float>(k % 50) * 0.1f;
            b.volume = 10000;
            bars.push_back(b);
            date = GetNextWeekday(date);
        }
        holder.LoadGbbq();
        barFile = dir + "/bars.day";
        plat::WriteFileReplace(barFile, std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(BarRecord)));
    }
    ~Market() { std::filesystem::remove_all(dir); }

    std::string dir;
    std::vector<InstrumentRecord> records;
    std::vector<BarRecord> bars;
    std::string barFile;  // the bars as a file, for the baseline
    HqCacheDataStore holder{nullptr};
};

Market& TheMarket() {
    static Market m;
    return m;
}

void BM_AdjustAllDayBars(benchmark::State& state) {
    Market& m = TheMarket();
    const int mode = static_cast<int>(state.range(0));
    g_DBTQ = static_cast<int>(state.range(1));
    std::vector<BarRecord> work(m.bars.size());
    const int count = static_cast<int>(work.size());
    benchpair::Run(
        state,
        [&] {
            for (const InstrumentRecord& r : m.records) {
                work = m.bars;
                m.holder.AdjustDayBars(&r, work.data(), 0, count - 1, count, mode, 4);
                benchmark::DoNotOptimize(work.data());
            }
        },
        [&] {
            for (std::size_t k = 0; k < m.records.size(); ++k) {
                std::FILE* in = std::fopen(m.barFile.c_str(), "rb");
                if (!in) std::abort();
                benchmark::DoNotOptimize(std::fread(work.data(), sizeof(BarRecord), work.size(), in));
                std::fclose(in);
            }
        });
    g_DBTQ = 0;
    state.SetItemsProcessed(state.iterations() * kInstruments * count);
}
QOVA_PAIR(BM_AdjustAllDayBars)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

}  // namespace
