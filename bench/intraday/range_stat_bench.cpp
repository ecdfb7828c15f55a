// The range-statistics dialog taking ten days of 20,000 trades each in batches
// of 1000, newest first, as the replies hand them over: the day's array grown
// for every batch, the in-range selection, the big-order insert, the price map
// and the figures; with the statistics tab showing (0) or the big-order list,
// which takes every new order as it comes (1). The dialog's creation is part of
// the operation. Paired with a plain loop summing the same trades.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../core/bench_store.h"
#include "../pair.h"
#include "bench_ticks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "intraday/range_stat_dlg.h"
#include "platform/ctl_tab.h"
#include "platform/window.h"

namespace {

constexpr int kDaysCount = 10;
constexpr int kPerDay = 20000;
constexpr int kBatch = 1000;

std::string Table(int market, const char* code) { return benchticks::OneInstrumentTable(market, code); }

std::vector<TickRecord> Day(int salt) { return benchticks::Day(kPerDay, salt, 571, 900); }

struct Env {
    Env() {
        // The windowing layer starts with the first window.
        plat::Window first;
        if (!first.CreateEx(0, "QOVA_BenchRangeStat", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr)) std::abort();
        first.DestroyWindow();
        dir = benchstore::MakeStoreHome(Table(0, "000001"), Table(1, "600001"));
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        if (!store->LoadCodeTables(1)) std::abort();
        stock = store->GetIndexByCode("000001", 0);
        g_DataDate = 20240305;
        g_ChartKindSettings[0].bigVol = 990;  // about one trade in a hundred
        for (int d = 0; d < kDaysCount; ++d) days.push_back(Day(d));
    }
    ~Env() {
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
    int stock = -1;
    std::vector<std::vector<TickRecord>> days;
};

Env& E() {
    static Env env;
    return env;
}

void BM_RangeStatReplies(benchmark::State& state) {
    Env& env = E();
    const bool listShown = state.range(0) != 0;
    long long sink = 0;
    auto op = [&] {
        RangeStatDlg dlg;
        dlg.hasOwner = true;
        dlg.owner.dayDate = [](int c) { return 20240220 + c; };
        dlg.stockIndex = static_cast<std::int16_t>(env.stock);
        dlg.date = 20240304;
        dlg.pastDays = kDaysCount;
        dlg.endDay = 0;
        dlg.endMinute = 900;
        dlg.startDay = kDaysCount - 1;
        dlg.startMinute = 571;
        if (!dlg.CreateModeless()) std::abort();
        if (listShown) {
            dlg.ItemAs<plat::TabControl>(rangestat::kTab)->SetCurSel(1);
            dlg.OnTabChange();
        }
        for (int d = 0; d < kDaysCount; ++d) {
            dlg.currentDay = static_cast<std::uint8_t>(d);
            const std::vector<TickRecord>& day = env.days[static_cast<std::size_t>(d)];
            for (int end = kPerDay; end > 0; end -= kBatch) {
                std::vector<TickRecord> batch(rangestat::kPageTicks + 10);  // as the reply path holds a page
                std::copy(day.begin() + (end - kBatch), day.begin() + end, batch.begin());
                dlg.TakeBatch(batch, kBatch);
            }
        }
        sink += dlg.tickCount + static_cast<long long>(dlg.bigOrders.size());
        dlg.DestroyWindow();
    };
    auto base = [&] {
        double v = 0, a = 0;
        long long n = 0;
        for (const auto& day : env.days)
            for (const TickRecord& t : day) {
                v += t.volume;
                a += static_cast<double>(t.price) * t.volume;
                ++n;
            }
        sink += n + static_cast<long long>(v + a) % 7;
    };
    benchpair::Run(state, op, base);
    benchmark::DoNotOptimize(sink);
}
QOVA_PAIR(BM_RangeStatReplies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
