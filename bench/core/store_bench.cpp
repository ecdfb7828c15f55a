// Store lookups on a full-size market: 4000 instruments per exchange, each batch
// of 4000 lookups (found, or of codes the table lacks) against the same lookups
// in a std::unordered_map of the same codes (and the index lookups against a
// plain array).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "platform/paths.h"

#include "bench_store.h"
#include "../pair.h"

namespace {

// Builds a synthetic two-exchange market on disk, loads it into a StockDataManager and times
// batches of lookups, each paired with a plain baseline. Market owns the directory and the store
// and publishes the store through g_pStockDataManager, and TheMarket() shares that one instance
// among the benchmarks. Lookups and Misses prepare the query strings and the baseline's map before
// the timed closures run. They repeat the code pattern of Table(), so the two have to change
// together or the hits turn into misses.
constexpr int kPerExchange = 4000;

// Makes a code table as a zeroed header followed by the raw bytes of the records. Market 0
// alternates its prefix by parity, so i = 1 gives 000001 and i = 2 gives 300002; market 1 runs
// from 600000 to 603999. The codes keep six digits only while kPerExchange is at most 10000.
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
    // The global is cleared before the store it points to is destroyed, and the directory goes
    // last, when the store that loaded from it is gone.
    ~Market() {
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
};

// Built on the first call and kept until the program exits, so the tables are written and loaded
// once however many benchmarks ask for them.
Market& TheMarket() {
    static Market m;
    return m;
}

// The codes of one exchange in a scattered order, and the baseline's map of them.
struct Lookups {
    explicit Lookups(int market) {
        char code[16];
        // 97 shares no factor with 4000, so the walk 0, 97, 194, ... reaches each index exactly
        // once; after 3977 it wraps to 74.
        for (int k = 0, i = 0; k < kPerExchange; ++k, i = (i + 97) % kPerExchange) {
            std::snprintf(code, sizeof(code), "%s%04d", market == 0 ? (i % 2 ? "00" : "30") : "60", i);
            codes.emplace_back(code);
            keys.push_back(std::to_string(market) + code);
        }
        // The value is the position in the scattered list, not the table index: 600097 comes
        // second for market 1 and maps to 1.
        for (int i = 0; i < kPerExchange; ++i) map.emplace(codes[static_cast<std::size_t>(i)], i);
    }
    // Uses find() without testing for end(), which holds because the map was filled from these
    // same codes. The result is 0 + 1 + ... + 3999 = 7998000.
    long MapBatch() const {
        long sum = 0;
        for (const std::string& c : codes) sum += map.find(c)->second;
        return sum;
    }
    std::vector<std::string> codes, keys;  // keys: market digit and code
    std::unordered_map<std::string, int> map;
};

void BM_GetStockByCode(benchmark::State& state) {
    StockDataManager* s = TheMarket().store.get();
    const Lookups l(1);
    benchpair::Run(
        state,
        [&] {
            for (const std::string& c : l.codes) benchmark::DoNotOptimize(s->GetStockByCode(c.c_str(), 1));
        },
        [&] { benchmark::DoNotOptimize(l.MapBatch()); });
    state.SetItemsProcessed(state.iterations() * kPerExchange);
}
QOVA_PAIR(BM_GetStockByCode);

// Codes of that exchange's pattern that the table does not hold, and the same
// misses in the baseline's map.
struct Misses {
    // Holds a reference to the map inside l, so the Lookups object must outlive this one.
    explicit Misses(const Lookups& l) : map(l.map) {
        char code[16];
        for (int k = 0, i = 0; k < kPerExchange; ++k, i = (i + 97) % kPerExchange) {
            // The table of market 1 has only codes beginning with 60, so 610000 to 613999 all
            // miss, at the same length as the real codes.
            std::snprintf(code, sizeof(code), "61%04d", i);
            codes.emplace_back(code);
        }
    }
    long MapBatch() const {
        long n = 0;
        for (const std::string& c : codes) n += map.find(c) == map.end();
        return n;
    }
    std::vector<std::string> codes;
    const std::unordered_map<std::string, int>& map;
};

// A batch of misses of one lookup against the map's misses.
template <class Lookup>
void RunMisses(benchmark::State& state, Lookup lookup) {
    TheMarket();
    const Lookups l(1);
    const Misses m(l);
    benchpair::Run(
        state,
        [&] {
            for (const std::string& c : m.codes) benchmark::DoNotOptimize(lookup(c.c_str()));
        },
        [&] { benchmark::DoNotOptimize(m.MapBatch()); });
    state.SetItemsProcessed(state.iterations() * kPerExchange);
}

void BM_GetStockByCodeMiss(benchmark::State& state) {
    RunMisses(state, [s = TheMarket().store.get()](const char* c) { return s->GetStockByCode(c, 1); });
}
QOVA_PAIR(BM_GetStockByCodeMiss);

void BM_GetIndexByCodeMiss(benchmark::State& state) {
    RunMisses(state, [s = TheMarket().store.get()](const char* c) { return s->GetIndexByCode(c, 1); });
}
QOVA_PAIR(BM_GetIndexByCodeMiss);

void BM_GetStockByMarketCode(benchmark::State& state) {
    // The timed function receives only a key such as 1600097, with no store, so the market has to
    // be set up and published before the first call.
    TheMarket();
    const Lookups l(1);
    benchpair::Run(
        state,
        [&] {
            for (const std::string& k : l.keys) benchmark::DoNotOptimize(GetStockByMarketCode(k.c_str()));
        },
        [&] { benchmark::DoNotOptimize(l.MapBatch()); });
    state.SetItemsProcessed(state.iterations() * kPerExchange);
}
QOVA_PAIR(BM_GetStockByMarketCode);

void BM_GetStockByIndex(benchmark::State& state) {
    StockDataManager* s = TheMarket().store.get();
    std::vector<const InstrumentRecord*> plain;
    // The baseline array keeps the store's own pointers, which stay usable because the shared
    // market outlives the benchmark.
    for (int i = 0; i < 2 * kPerExchange; ++i) plain.push_back(s->GetStockByIndex(i));
    benchpair::Run(
        state,
        [&] {
            // Same stride over both exchanges: 97 has no common factor with 8000 either, so both
            // sides touch each of the 8000 indices once, in the same order.
            for (int k = 0, i = 0; k < 2 * kPerExchange; ++k, i = (i + 97) % (2 * kPerExchange))
                benchmark::DoNotOptimize(s->GetStockByIndex(i));
        },
        [&] {
            for (int k = 0, i = 0; k < 2 * kPerExchange; ++k, i = (i + 97) % (2 * kPerExchange))
                benchmark::DoNotOptimize(plain[static_cast<std::size_t>(i)]);
        });
    state.SetItemsProcessed(state.iterations() * 2 * kPerExchange);
}
QOVA_PAIR(BM_GetStockByIndex);

// Selection by kind against a hand loop over a copy of the records testing the
// kind byte (the least such a selection reads).
void BM_SelectStocksByKind(benchmark::State& state) {
    StockDataManager* s = TheMarket().store.get();
    // Each buffer has room for all 8000 records of the two tables, and the largest index, 7999,
    // fits an int16_t.
    std::vector<std::int16_t> out(2 * kPerExchange), mine(2 * kPerExchange);
    std::vector<InstrumentRecord> copy;
    for (int i = 0; i < 2 * kPerExchange; ++i) copy.push_back(*s->GetStockByIndex(i));
    const int kind = static_cast<int>(state.range(0));
    benchpair::Run(
        state,
        [&] {
            benchmark::DoNotOptimize(s->SelectStocksByKind(3, kind, out.data(), static_cast<int>(out.size())));
        },
        [&] {
            int n = 0;
            for (std::size_t i = 0; i < copy.size(); ++i)
                if (copy[i].kind == kind) mine[static_cast<std::size_t>(n++)] = static_cast<std::int16_t>(i);
            benchmark::DoNotOptimize(n);
        });
}
QOVA_PAIR(BM_SelectStocksByKind)->Arg(0)->Arg(0x481)->Arg(0x99);

}  // namespace
