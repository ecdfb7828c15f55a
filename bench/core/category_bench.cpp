// Category lists over a full-size store: 3500 instruments per exchange (their
// 1200 spare slots keep every running index below 10000) and the 19999 extended
// instruments the loader takes at most. Each list is timed against a hand scan
// of a copy of the same records that lists the running indexes of one kind.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_events.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "platform/paths.h"

#include "bench_store.h"
#include "../pair.h"

namespace {

constexpr int kPerExchange = 3500;
constexpr int kMaxList = 30000;

std::string Table(int market) {
    static const char* const kSz[] = {"000", "002", "300", "399", "200", "150", "031", "400"};
    static const char* const kSh[] = {"600", "601", "000", "510", "900", "580", "010", "999"};
    std::string b(kCodeTableHeaderSize, '\0');
    for (int i = 0; i < kPerExchange; ++i) {
        InstrumentRecord r{};
        const char* prefix = market == 0 ? kSz[i % 8] : kSh[i % 8];
        std::snprintf(r.code, sizeof(r.code), "%s%03d", prefix, i / 8);
        std::snprintf(r.name, sizeof(r.name), "N%d", i);
        r.market = static_cast<std::uint8_t>(market);
        r.kind = 1;
        r.prevClose = (i % 17 == 0) ? 0.0f : 10.0f;
        r.listDate = (i % 13 == 0) ? 0 : 20100101;
        r.regionCode = static_cast<std::int16_t>(i % 33);
        b.append(reinterpret_cast<const char*>(&r), sizeof(r));
    }
    return b;
}

std::string MarketRows(const std::vector<int>& ids) {
    std::string b;
    for (int id : ids) {
        std::string row(64, '\0');
        std::snprintf(&row[1], 31, "M%d", id);
        row[33] = static_cast<char>(id);
        row[34] = 'M';
        b += row;
    }
    return b;
}

struct Market {
    Market() {
        dir = benchstore::MakeStoreHome(Table(0), Table(1));
        for (int id = 10; id <= 50; ++id)
            ids.push_back(id);
        plat::WriteFileReplace(dir + "/hq_cache/ds_mrk.dat", MarketRows(ids));
        g_HasDS = 1;
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        if (!store->LoadCodeTables(1) || !LoadExtMarketTable())
            std::abort();
        g_DataDate = 20120217;
        // The composite groups' members first, then numbered instruments up to the cap.
        static const char* const kMembers12[] = {"A11", "A12", "A13", "A14", "A15", "B11", "B12", "B13",
                                                 "B14", "C11", "C12", "C13", "C14", "C15", "C16", "D11", "D12"};
        for (const char* c : kMembers12)
            Add(12, c);
        for (const char* c : {"HSI", "GEM", "HZ5014", "HZ5015"})
            Add(27, c);
        for (int i = 0; store->GetExtCount() < StockDataManager::kExtCapacity - 1; ++i) {
            char code[16];
            std::snprintf(code, sizeof(code), "X%05d", i);
            if (!Add(ids[static_cast<std::size_t>(i) % ids.size()], code))
                break;
        }
        LoadClassification();
        ResetStockEventTable();
        InstallMarketCategories();
    }
    ~Market() {
        g_pCategoryManager = nullptr;
        DestroyStockEventTable();
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    // Industries of both schemes for every exchange instrument, so that the
    // industry sub-codes walk the whole store.
    void LoadClassification() {
        g_AppPath = dir + "/";
        plat::WriteFileReplace(dir + "/incon.dat",
                               "#ZJHHY\r\nC|M\r\nC13|F\r\n######\r\n#VYNNHY\r\nT01|E\r\nT0101|C\r\n######\r\n"
                               "#SWHY\r\n110000|A\r\n110100|B\r\n110101|S\r\n######\r\n");
        std::string cfg;
        char line[64];
        for (int m = 0; m < 2; ++m) {
            for (int i = 0; i < store->GetCount(m); ++i) {
                InstrumentRecord* r = store->GetStockRecord(m, i);
                r->fin[1] = i % 2 ? 1213.0f : 9999.0f;
                std::snprintf(line, sizeof(line), "%d|%s|%s|%s\r\n", m, r->code, i % 3 ? "T0101" : "T0202",
                              i % 4 ? "110101" : "210000");
                cfg += line;
            }
        }
        plat::WriteFileReplace(dir + "/hq_cache/vynhy.cfg", cfg);
        manager = std::make_unique<CategoryManager>();
        g_pCategoryManager = manager.get();
        if (!manager->Load())
            std::abort();
    }
    bool Add(int market, const char* code) {
        InstrumentRecord r{};
        std::memcpy(r.code, code, std::min(std::strlen(code), sizeof(r.code) - 1));
        std::memcpy(r.name, code, std::min(std::strlen(code), sizeof(r.name) - 1));
        r.market = static_cast<std::uint8_t>(market);
        r.kind = 3;
        return store->AddExtInstrument(r) != nullptr;
    }
    std::string dir;
    std::vector<int> ids;
    std::unique_ptr<StockDataManager> store;
    std::unique_ptr<CategoryManager> manager;
};

Market& TheMarket() {
    static Market m;
    return m;
}

// The baseline: every record of both exchanges and the extended slots scanned
// once, the indexes of one kind byte written out.
struct Scan {
    explicit Scan(Market& m) {
        for (int mk = 0; mk < 2; ++mk)
            for (int i = 0; i < m.store->GetCount(mk); ++i) records.push_back(*m.store->GetStockRecord(mk, i));
        for (int i = 0; i < m.store->GetExtCount(); ++i) records.push_back(*m.store->GetExtStockByIndex(10000 + i));
    }
    int Run(std::int16_t* out) const {
        int n = 0;
        for (std::size_t i = 0; i < records.size() && n < kMaxList; ++i)
            if (records[i].kind == 1) out[n++] = static_cast<std::int16_t>(i);
        return n;
    }
    std::vector<InstrumentRecord> records;
};

// One category code per run; categories 50.. name extended slots.
void BM_ResolveCategory(benchmark::State& state) {
    Market& m = TheMarket();
    const Scan scan(m);
    std::vector<std::int16_t> out(kMaxList), mine(kMaxList);
    const int category = static_cast<int>(state.range(0));
    int n = 0;
    benchpair::Run(
        state,
        [&] {
            n = ResolveCategory(-1, category, out.data(), kMaxList, 20120217, 0);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [&] { benchmark::DoNotOptimize(scan.Run(mine.data())); });
    state.counters["listed"] = n;
    state.counters["ext"] = m.store->GetExtCount();
}
QOVA_PAIR(BM_ResolveCategory)->DenseRange(0, 32)->Arg(50)->Arg(52)->Arg(90);

// Sub-codes that walk the store themselves: regions, industries, composite groups.
void BM_ResolveSubCode(benchmark::State& state) {
    const Scan scan(TheMarket());
    std::vector<std::int16_t> out(kMaxList), mine(kMaxList);
    const int sub = static_cast<int>(state.range(0));
    int n = 0;
    benchpair::Run(
        state,
        [&] {
            n = ResolveCategory(sub, -1, out.data(), kMaxList, 0, 0);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [&] { benchmark::DoNotOptimize(scan.Run(mine.data())); });
    state.counters["listed"] = n;
}
QOVA_PAIR(BM_ResolveSubCode)->Arg(405)->Arg(500)->Arg(2201)->Arg(2700)->Arg(2900)->Arg(2901)->Arg(3300)->Arg(3304)->Arg(3311)->Arg(3313)->Arg(3314)->Arg(3315);

// Every category in one pass, as a screening over all ranges does, against as
// many scans.
void BM_ResolveEveryCategory(benchmark::State& state) {
    Market& m = TheMarket();
    const Scan scan(m);
    std::vector<std::int16_t> out(kMaxList), mine(kMaxList);
    const int slots = static_cast<int>(m.ids.size());
    const int lists = 33 + slots + 16;
    benchpair::Run(
        state,
        [&] {
            long total = 0;
            for (int c = 0; c <= 32; ++c) total += ResolveCategory(-1, c, out.data(), kMaxList, 20120217, 0);
            for (int s = 0; s < slots; ++s) total += ResolveCategory(-1, 50 + s, out.data(), kMaxList, 0, 0);
            for (int g = 0; g < 16; ++g) total += ResolveCategory(3300 + g, -1, out.data(), kMaxList, 0, 0);
            benchmark::DoNotOptimize(total);
        },
        [&] {
            long total = 0;
            for (int k = 0; k < lists; ++k) total += scan.Run(mine.data());
            benchmark::DoNotOptimize(total);
        });
}
QOVA_PAIR(BM_ResolveEveryCategory)->Unit(benchmark::kMillisecond);

}  // namespace
