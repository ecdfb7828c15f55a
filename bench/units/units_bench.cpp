// The unit base's hot paths: setting the instrument (5084) over a full-size
// market and painting a page of units (15). Each is paired with a baseline of the
// same run: the store lookups alone, and the same rectangles filled and copied by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../core/bench_store.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/dc.h"
#include "platform/window.h"
#include "units/base/tv_unit.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

constexpr int kPerExchange = 4000;

std::string Table(int market) {
    std::string b(kCodeTableHeaderSize, '\0');
    for (int i = 0; i < kPerExchange; ++i) {
        InstrumentRecord r{};
        if (market == 0)
            std::snprintf(r.code, sizeof(r.code), "%s%03d", i % 10 == 0 ? "399" : (i % 2 ? "000" : "300"), i / 10 * 10 + i % 10);
        else
            std::snprintf(r.code, sizeof(r.code), "%s%04d", i % 10 == 0 ? "00" : "60", i);
        std::snprintf(r.name, sizeof(r.name), "%c%d", i % 50 == 0 ? 'N' : 'S', i);
        r.prevClose = 10.0f;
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
    }
    ~Market() {
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
};

void BM_SetStockOverTheMarket(benchmark::State& state) {
    static Market m;
    const int n = m.store->GetCount(0) + m.store->GetCount(1);
    UnitBase unit(nullptr);
    long long sink = 0;
    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < n; ++i) unit.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(i), 0);
            benchmark::DoNotOptimize(unit.kindCode);
        },
        [&] {
            // Baseline: the lookup and a read of each record by hand.
            for (int i = 0; i < n; ++i)
                if (const InstrumentRecord* r = m.store->GetStockByIndex(i)) sink += r->code[5] + r->market;
        });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * n);
}
QOVA_PAIR(BM_SetStockOverTheMarket);

void BM_PaintAPageOfUnits(benchmark::State& state) {
    static Market m;
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    constexpr int kCols = 5, kRows = 4, kW = 300, kH = 200;
    plat::Window host;
    if (!host.CreateEx(0, "QOVA_BenchUnitHost", "", WS_POPUP, plat::Rect{0, 0, kCols * kW, kRows * kH}, nullptr))
        std::abort();
    std::vector<std::unique_ptr<TV_UNIT>> units;
    for (int i = 0; i < kCols * kRows; ++i) {
        UnitCreateInfo info;
        info.ownerView = &host;
        info.unitNo = i;
        info.unitType = 37;
        units.push_back(std::make_unique<TV_UNIT>(&info));
        units.back()->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(i % kCols * kW, i / kCols * kH), UnitRectLParam(kW, kH));
        units.back()->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(i), 0);
    }
    benchpair::Run(
        state,
        [&] {
            for (auto& u : units) u->ProcessMsg(UNIT_PAINT, 0, 0);
            benchmark::DoNotOptimize(host.BackingPixel(5, 5));
        },
        [&] {
            // Baseline: the same pictures filled, framed and copied by hand.
            for (int i = 0; i < kCols * kRows; ++i) {
                plat::Bitmap picture(kW, kH);
                {
                    plat::Dc mem(picture);
                    mem.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
                    mem.FillSolidRect(plat::Rect{0, 0, 1, kH}, SchemeColor(1));
                }
                plat::Dc* dc = host.GetDC();
                plat::Dc src(picture);
                dc->BitBlt(i % kCols * kW, i / kCols * kH, kW, kH, &src, 0, 0, SRCCOPY);
                host.ReleaseDC(dc);
            }
            benchmark::DoNotOptimize(host.BackingPixel(5, 5));
        });
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
    units.clear();
    host.DestroyWindow();
}
QOVA_PAIR(BM_PaintAPageOfUnits);

}  // namespace
