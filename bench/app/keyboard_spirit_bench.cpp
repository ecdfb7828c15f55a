// The keyboard spirit's search per keystroke ("6", "ZS", "600000") over 3500
// instruments per exchange and 19999 extended instruments. Baseline of the same
// run: one hand loop over the same records that compares each code's prefix and
// the pinyin of each name with the text (the least any search of them must do).
// The goal: well under a 16 ms frame per keystroke.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/navigation/keyboard_spirit.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/records.h"
#include "libs/gear/pinyin.h"
#include "platform/text.h"

#include "../core/bench_store.h"
#include "../pair.h"

namespace {

constexpr int kPerExchange = 3500;
constexpr int kExtended = 19999;

std::string Table(int market) {
    static const char* const kNames[] = {"浦发银行", "中国石化", "招商证券", "长江电力", "中信证券", "深发展", "万科"};
    std::string b(kCodeTableHeaderSize, '\0');
    for (int i = 0; i < kPerExchange; ++i) {
        InstrumentRecord r{};
        std::snprintf(r.code, sizeof(r.code), "%s%04d", market == 0 ? (i % 2 ? "00" : "30") : "60", i);
        const std::string name = plat::Utf8ToGbk(kNames[i % 7]) + std::to_string(i % 100);
        std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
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
        if (!store->LoadCodeTables(1)) std::abort();
        for (int i = 0; i < kExtended; ++i) {
            InstrumentRecord r{};
            std::snprintf(r.code, sizeof r.code, "E%05d", i);
            std::snprintf(r.name, sizeof r.name, "EXT%d", i);
            r.market = static_cast<std::uint8_t>(31 + i % 20);
            r.kind = static_cast<std::int8_t>(i % 12);
            if (!store->AddExtInstrument(r)) std::abort();
        }
        g_HasDS = 1;
        g_pStockDataManager = nullptr;
    }
    ~Market() {
        if (g_pStockDataManager == store.get()) g_pStockDataManager = nullptr;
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

// The baseline: every record's code prefix and name pinyin against the text.
int HandLoop(const std::string& text) {
    StockDataManager& s = *TheMarket().store;
    int hits = 0;
    const int n = s.GetCount(0) + s.GetCount(1);
    for (int i = 0; i < n; ++i) {
        const InstrumentRecord* r = s.GetStockByIndex(i);
        if (std::strncmp(r->code, text.c_str(), text.size()) == 0) ++hits;
        const std::string py = gear::GetPYStr(r->name, strnlen(r->name, sizeof r->name), 8);
        if (py.compare(0, text.size(), text) == 0) ++hits;
    }
    for (int i = 0; i < s.GetExtCount(); ++i) {
        const InstrumentRecord* r = s.GetExtStockByIndex(StockDataManager::kExtBase + i);
        if (std::strncmp(r->code, text.c_str(), text.size()) == 0) ++hits;
    }
    return hits;
}

void Keystroke(benchmark::State& state, const std::string& text) {
    // The store is this program's only while a keystroke runs: the start-up
    // benchmarks in the same program free whatever store the global names.
    g_pStockDataManager = TheMarket().store.get();
    std::vector<std::uint32_t> codes;
    int sink = 0;
    benchpair::Run(
        state, [&] { sink += KeyboardSpiritMatch(text, 1, 1, kSpiritMaxHits, codes); },
        [&] { sink += HandLoop(text); });
    benchmark::DoNotOptimize(sink);
    g_pStockDataManager = nullptr;
}

void BM_SpiritDigit(benchmark::State& state) { Keystroke(state, "6"); }
void BM_SpiritLetters(benchmark::State& state) { Keystroke(state, "ZS"); }
void BM_SpiritCode(benchmark::State& state) { Keystroke(state, "600000"); }
QOVA_PAIR(BM_SpiritDigit);
QOVA_PAIR(BM_SpiritLetters);
QOVA_PAIR(BM_SpiritCode);

}  // namespace
