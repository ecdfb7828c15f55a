// Local bar files: ten years of day bars for 4000 instruments, one file each,
// read and aggregated into weeks and months, against reading the same files'
// bytes with fread into an array.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bar_files.h"
#include "core/dates.h"
#include "core/data_hooks.h"
#include "core/instrument_store.h"
#include "platform/paths.h"

#include "../pair.h"

namespace {

constexpr int kInstruments = 4000;
constexpr int kYears = 10;

struct DayFiles {
    DayFiles() {
        char tmpl[] = "/tmp/qova-bars-XXXXXX";
        dir = mkdtemp(tmpl);
        g_VipDocPath = dir + "/";
        std::filesystem::create_directories(dir + "/sh/lday");
        // Weekdays of ten years, prices in hundredths as the exchange files hold them.
        std::string bytes;
        int date = 20020101;
        for (int i = 0; i < kYears * 365; ++i, date = g_DateCalc.AddDaysToDate(date, 1, 0)) {
            const int wd = GetWeekday(date);
            if (wd == 0 || wd == 6)
                continue;
            std::uint32_t rec[8] = {static_cast<std::uint32_t>(date), 1000, 1100, 900, 1050, 0, 12345, 0};
            const float amount = 1.0e6f;
            std::memcpy(&rec[5], &amount, 4);
            bytes.append(reinterpret_cast<const char*>(rec), sizeof(rec));
        }
        days = static_cast<int>(bytes.size() / 32);
        records.resize(kInstruments);
        for (int i = 0; i < kInstruments; ++i) {
            InstrumentRecord& r = records[static_cast<std::size_t>(i)];
            r = InstrumentRecord{};
            std::snprintf(r.code, sizeof(r.code), "60%04d", i);
            r.market = 1;
            r.position = static_cast<std::uint16_t>(i);
            std::FILE* f = std::fopen(DayFilePath(1, r.code).c_str(), "wb");
            if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
                std::abort();
            std::fclose(f);
        }
    }
    ~DayFiles() {
        g_VipDocPath.clear();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    int days = 0;
    std::vector<InstrumentRecord> records;
    StockDataManager store;  // empty: the records above are not in it
};

DayFiles& Files() {
    static DayFiles f;
    return f;
}

// The baseline: each file's bytes read with fread into one array.
void FreadAll(const DayFiles& f, std::vector<char>& buf) {
    for (const InstrumentRecord& r : f.records) {
        std::FILE* in = std::fopen(DayFilePath(1, r.code).c_str(), "rb");
        if (!in) std::abort();
        benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), in));
        std::fclose(in);
    }
}

void ReadAll(benchmark::State& state, int period) {
    DayFiles& f = Files();
    g_VipDocPath = f.dir + "/";
    std::vector<BarRecord> out(static_cast<std::size_t>(f.days));
    std::vector<char> raw(static_cast<std::size_t>(f.days) * 32);
    std::int64_t bars = 0;
    benchpair::Run(
        state,
        [&] {
            for (const InstrumentRecord& r : f.records) {
                const int n = ReadBarFile(f.store, &r, out.data(), f.days, period, 1);
                benchmark::DoNotOptimize(out.data());
                bars += n;
            }
        },
        [&] { FreadAll(f, raw); });
    state.counters["bars"] = static_cast<double>(bars) / static_cast<double>(state.iterations());
}

void BM_ReadDayBars(benchmark::State& state) { ReadAll(state, 4); }
void BM_ReadWeekBars(benchmark::State& state) { ReadAll(state, 5); }
void BM_ReadMonthBars(benchmark::State& state) { ReadAll(state, 6); }
QOVA_PAIR(BM_ReadDayBars)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_ReadWeekBars)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_ReadMonthBars)->Unit(benchmark::kMillisecond);

// Aggregation alone, over bars already in memory, against fread of one file.
void BM_AggregateWeeksAndMonths(benchmark::State& state) {
    DayFiles& f = Files();
    g_VipDocPath = f.dir + "/";
    std::vector<BarRecord> days(static_cast<std::size_t>(f.days)), out(static_cast<std::size_t>(f.days));
    std::vector<char> raw(static_cast<std::size_t>(f.days) * 32);
    const int n = ReadBarFile(f.store, &f.records[0], days.data(), f.days, 4, 1);
    const std::string path = DayFilePath(1, f.records[0].code);
    benchpair::Run(
        state,
        [&] {
            benchmark::DoNotOptimize(AggregateDayBars(f.store, days.data(), out.data(), n, n, 5, "600000", 1, 1));
            benchmark::DoNotOptimize(AggregateDayBars(f.store, days.data(), out.data(), n, n, 6, "600000", 1, 1));
        },
        [&] {
            std::FILE* in = std::fopen(path.c_str(), "rb");
            if (!in) std::abort();
            benchmark::DoNotOptimize(std::fread(raw.data(), 1, raw.size(), in));
            std::fclose(in);
        });
}
QOVA_PAIR(BM_AggregateWeeksAndMonths);

}  // namespace
