// Store lookups on a full-size market: 4000 instruments per exchange.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "platform/paths.h"

#include "bench_store.h"

namespace {

constexpr int kPerExchange = 4000;

std::string Table(int market) {
    std::string b(kCodeTableHeaderSize, '\0');
    for (int i = 0; i < kPerExchange; ++i) {
        InstrumentRecord r{};
        std::snprintf(r.code, sizeof(r.code), "%s%04d", market == 0 ? (i % 2 ? "00" : "30") : "60", i);
        std::snprintf(r.name, sizeof(r.name), "N%d", i);
        r.market = static_cast<std::uint8_t>(market);
        b.append(reinterpret_cast<const char*>(&r), sizeof(r));
    }
    return b;
}

struct Market {
    Market() {
        dir = benchstore::MakeStoreHome(Table(0), Table(1));
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        if (!store->LoadCodeTables(1))
            std::abort();
    }
    ~Market() {
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
};

Market& TheMarket() {
    static Market m;
    return m;
}

void BM_GetStockByCode(benchmark::State& state) {
    StockDataManager* s = TheMarket().store.get();
    int i = 0;
    char code[16];
    for (auto _ : state) {
        std::snprintf(code, sizeof(code), "60%04d", i);
        benchmark::DoNotOptimize(s->GetStockByCode(code, 1));
        i = (i + 97) % kPerExchange;
    }
}
BENCHMARK(BM_GetStockByCode);

void BM_GetStockByMarketCode(benchmark::State& state) {
    TheMarket();
    int i = 0;
    char text[16];
    for (auto _ : state) {
        std::snprintf(text, sizeof(text), "160%04d", i);
        benchmark::DoNotOptimize(GetStockByMarketCode(text));
        i = (i + 97) % kPerExchange;
    }
}
BENCHMARK(BM_GetStockByMarketCode);

void BM_GetStockByIndex(benchmark::State& state) {
    StockDataManager* s = TheMarket().store.get();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->GetStockByIndex(i));
        i = (i + 97) % (2 * kPerExchange);
    }
}
BENCHMARK(BM_GetStockByIndex);

void BM_SelectStocksByKind(benchmark::State& state) {
    StockDataManager* s = TheMarket().store.get();
    std::vector<std::int16_t> out(2 * kPerExchange);
    for (auto _ : state)
        benchmark::DoNotOptimize(s->SelectStocksByKind(3, static_cast<int>(state.range(0)), out.data(),
                                                       static_cast<int>(out.size())));
}
BENCHMARK(BM_SelectStocksByKind)->Arg(0)->Arg(0x481)->Arg(0x99);

}  // namespace
