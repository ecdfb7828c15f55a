// A K-line chart of a local day file of 5000 bars with MA over the main chart
// and MACD in pane 1:
// - loading it (read, convert, compute every instance), against the formula
//   engine computing MA and MACD over the same records alone;
// - a pointer move with the cross-hair on, and a four-pane template from the
//   menu, each against its baseline (below);
// - painting it at 1920 x 1080 with every bar visible (message 15: the chart
//   into its image with the installed painters, the image to the view), against
//   a plain fill of an image of that size. The goal is at most 8 ms a paint; the
//   ratio is what is kept. The paint includes the pane titles, the value-axis
//   strip and the time axis;
// - one cursor move on that chart: the titles, the time axis and the axis strip
//   for the new point straight into the view (what follows the cursor on every
//   mouse move), against the same plain fill.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "formula/formula_calc.h"
#include "formula/indicator_templates.h"
#include "kline/painters/install_painters.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_context.h"
#include "platform/dc.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

constexpr int kBars = 5000;

std::string Table(int market) {
    std::string b(kCodeTableHeaderSize, '\0');
    InstrumentRecord r{};
    std::snprintf(r.code, sizeof r.code, "%s", market == 0 ? "000001" : "600000");
    std::snprintf(r.name, sizeof r.name, "BENCH");
    r.market = static_cast<std::uint8_t>(market);
    r.lotSize = 100;
    b.append(reinterpret_cast<const char*>(&r), sizeof r);
    return b;
}

struct World {
    World() {
        char tmpl[] = "/tmp/qova-kline-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        g_HomePath = g_AppPath = dir + "/";
        g_VipDocPath = dir + "/vipdoc/";
        std::filesystem::create_directories(dir + "/hq_cache");
        std::filesystem::create_directories(dir + "/vipdoc/sh/lday");
        plat::WriteFileReplace(dir + "/hq_cache/szex.tnf", Table(0));
        plat::WriteFileReplace(dir + "/hq_cache/shex.tnf", Table(1));
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        if (!store->LoadCodeTables(1)) std::abort();
        g_MainHostOnline = 0;
        g_DataDate = 20260318;
        // 5000 day bars in hundredths, as the exchange files hold them.
        std::string bytes;
        for (int i = 0; i < kBars; ++i) {
            const std::uint32_t price = 1000 + static_cast<std::uint32_t>((i * 37) % 200);
            std::uint32_t rec[8] = {static_cast<std::uint32_t>((1990 + i / 250) * 10000 + (1 + i / 20 % 12) * 100 + 1 + i % 20),
                                    price, price + 30, price - 25, price + 5, 0, 10000u + static_cast<std::uint32_t>(i), 0};
            const float amount = 1.0e6f;
            std::memcpy(&rec[5], &amount, 4);
            bytes.append(reinterpret_cast<const char*>(rec), sizeof rec);
        }
        plat::WriteFileReplace(dir + "/vipdoc/sh/lday/sh600000.day", bytes);
        if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
        ResetKLineContext();
        KLineKindRow& row = KindRow(11);  // no active view: the kind of "no instrument"
        row.paneCount = 2;
        CopyIndicatorName(row.mainIndicator, "MA");
        CopyIndicatorName(row.paneIndicators[0], "MACD");
        index = store->GetIndexByCode("600000", 1);
        COLORREF words[kSchemeWords] = {};
        GetDefaultColorSet(1, words);
        CopySchemeToActiveTable(words);
        g_DrawHelper.OnSchemeChanged();
    }
    ~World() {
        FormulaEngineExit();
        g_pStockDataManager = nullptr;
        store.reset();
        g_VipDocPath.clear();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
    int index = -1;
};

World& TheWorld() {
    static World w;
    return w;
}

void BM_LoadDayChart(benchmark::State& state) {
    World& w = TheWorld();
    UnitCreateInfo info;
    info.unitType = 1;
    info.unitStyle = 100;
    FXT_UNIT unit(&info);
    unit.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(1200, 600));
    unit.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(w.index), 0);
    if (unit.paneCount != 2 || std::strcmp(unit.panes[1].instances[0]->name, "MACD") != 0) std::abort();
    unit.LoadBars(TRUE);
    if (unit.barCount < kBars) std::abort();

    // The engine alone over the same records.
    std::vector<calc::CalcBarRecord> records(static_cast<std::size_t>(unit.barCount));
    ConvertToCalcData(unit.stockRecord, 1, 4, unit.MainBars(), records.data(), unit.barCount, nullptr);
    calc::CCalcBase* calc = g_pFormulaCalc->NewCalc();
    const int ma = g_pFormulaCalc->GetIndexNo(0, "MA"), macd = g_pFormulaCalc->GetIndexNo(0, "MACD");
    float* lines[fcalc::kCalcLineSlots] = {};
    for (int k = 0; k < 6; ++k) lines[k] = calc->AllocLine(static_cast<short>(unit.barCount));

    benchpair::Run(
        state,
        [&] {
            unit.fromLocalFiles = 0;
            benchmark::DoNotOptimize(unit.LoadBars(TRUE));
        },
        [&] {
            calc->SetData("600000", 1, 4, records.data(), static_cast<short>(records.size()), 0, 0);
            benchmark::DoNotOptimize(calc->CalculateEx(0, ma, lines, fcalc::kCalcLineSlots, nullptr, 0));
            benchmark::DoNotOptimize(calc->CalculateEx(0, macd, lines, fcalc::kCalcLineSlots, nullptr, 0));
        });
    state.counters["bars"] = unit.barCount;
    for (float* l : lines) calc->FreeLine(l);
    g_pFormulaCalc->DelCalc(calc);
}
QOVA_PAIR(BM_LoadDayChart);

void BM_PaintDayChart(benchmark::State& state) {
    World& w = TheWorld();
    InstallKLinePainters();
    constexpr int kWidth = 1920, kHeight = 1080, kStrip = 18;
    plat::Window view;
    if (!view.CreateEx(0, "QOVA_KLineBenchView", "", WS_POPUP, plat::Rect{0, 0, kWidth, kHeight + kStrip}, nullptr))
        std::abort();
    UnitCreateInfo info;
    info.ownerView = &view;
    info.unitType = 1;
    info.unitStyle = 100;
    {
        FXT_UNIT unit(&info);
        unit.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(w.index), 0);
        unit.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kWidth, kHeight + kStrip));
        unit.ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        if (unit.barCount < kBars || unit.localRect.Height() != kHeight) std::abort();
        // Every bar in view.
        unit.slotCount = unit.barCount + 3;
        unit.rangesDirty = 1;
        unit.ProcessMsg(UNIT_PAINT, 0, 0);
        if (unit.visibleCount != unit.barCount) std::abort();

        plat::Bitmap image(kWidth, kHeight);
        plat::Dc dc(image);
        benchpair::Run(
            state, [&] { benchmark::DoNotOptimize(unit.ProcessMsg(UNIT_PAINT, 0, 0)); },
            [&] {
                dc.FillSolidRect(plat::Rect{0, 0, kWidth, kHeight}, SchemeColor(0));
                benchmark::DoNotOptimize(image.GetPixel(kWidth / 2, kHeight / 2));
            });
        state.counters["bars"] = unit.visibleCount;
    }
    view.DestroyWindow();
}
QOVA_PAIR(BM_PaintDayChart);

void BM_CursorMoveTitlesAndAxes(benchmark::State& state) {
    World& w = TheWorld();
    InstallKLinePainters();
    constexpr int kWidth = 1920, kHeight = 1080, kStrip = 18;
    plat::Window view;
    if (!view.CreateEx(0, "QOVA_KLineBenchCursor", "", WS_POPUP, plat::Rect{0, 0, kWidth, kHeight + kStrip}, nullptr))
        std::abort();
    UnitCreateInfo info;
    info.ownerView = &view;
    info.unitType = 1;
    info.unitStyle = 100;
    {
        FXT_UNIT unit(&info);
        unit.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(w.index), 0);
        unit.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kWidth, kHeight + kStrip));
        unit.ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        if (unit.barCount < kBars || unit.localRect.Height() != kHeight) std::abort();
        unit.slotCount = unit.barCount + 3;
        unit.rangesDirty = 1;
        unit.ProcessMsg(UNIT_PAINT, 0, 0);
        if (unit.visibleCount != unit.barCount) std::abort();

        plat::Bitmap image(kWidth, kHeight);
        plat::Dc dc(image);
        // The cursor walks across the plot and up and down the panes.
        int step = 0;
        benchpair::Run(
            state,
            [&] {
                const int x = 40 + (step * 37) % (kWidth - 200);
                const int y = 60 + (step * 53) % (kHeight - 120);
                ++step;
                plat::Dc* v = view.GetDC();
                unit.PaintTitles(v, x, y, FALSE);
                unit.PaintTimeAxis(v, FALSE, x, y);
                unit.PaintAxisStrip(v, FALSE, x, y);
                view.ReleaseDC(v);
            },
            [&] {
                dc.FillSolidRect(plat::Rect{0, 0, kWidth, kHeight}, SchemeColor(0));
                benchmark::DoNotOptimize(image.GetPixel(kWidth / 2, kHeight / 2));
            });
    }
    view.DestroyWindow();
}
QOVA_PAIR(BM_CursorMoveTitlesAndAxes);

}  // namespace

namespace {

// A chart of the 5000 bars in a view of 1920 x 1080, every bar visible.
struct ViewChart {
    static constexpr int kWidth = 1920, kHeight = 1080, kStrip = 18;
    ViewChart() {
        World& w = TheWorld();
        InstallKLinePainters();
        if (!view.CreateEx(0, "QOVA_KLineBenchView", "", WS_POPUP, plat::Rect{0, 0, kWidth, kHeight + kStrip}, nullptr))
            std::abort();
        UnitCreateInfo info;
        info.ownerView = &view;
        info.unitType = 1;
        info.unitStyle = 100;
        unit = std::make_unique<FXT_UNIT>(&info);
        unit->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(w.index), 0);
        unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kWidth, kHeight + kStrip));
        unit->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        if (unit->barCount < kBars) std::abort();
        unit->slotCount = unit->barCount + 3;
        unit->rangesDirty = 1;
        unit->ProcessMsg(UNIT_PAINT, 0, 0);
    }
    ~ViewChart() {
        unit.reset();
        view.DestroyWindow();
    }
    plat::Window view;
    std::unique_ptr<FXT_UNIT> unit;
};

// One pointer move with the cross-hair on: the old cross-hair erased, the bar's
// cursor texts, the titles and the axis labels painted into the view, the new
// cross-hair drawn; against a plain fill of an image of the chart's size.
void BM_CrossHairMove(benchmark::State& state) {
    ViewChart chart;
    FXT_UNIT& u = *chart.unit;
    u.crossCursor = 1;
    const plat::Rect plot = u.panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    int x[2] = {plot.left + plot.Width() / 3, plot.left + 2 * plot.Width() / 3};
    int turn = 0, moved = 0, calls = 0, fast = 0;
    // Both points once first: the first moves also make the title and axis images.
    for (int i = 1; i <= 4; ++i) u.ProcessMsg(WM_MOUSEMOVE, 0, (y << 16) | x[i & 1]);  // ends on x[0]
    plat::Bitmap image(ViewChart::kWidth, ViewChart::kHeight);
    plat::Dc dc(image);
    benchpair::Run(
        state,
        [&] {
            turn ^= 1;
            ++calls;
            const auto t0 = std::chrono::steady_clock::now();
            u.ProcessMsg(WM_MOUSEMOVE, 0, (y << 16) | x[turn]);
            if (std::chrono::steady_clock::now() - t0 < std::chrono::microseconds(500)) ++fast;
            moved += u.crossPoint.x == x[turn] ? 1 : 0;
        },
        [&] {
            dc.FillSolidRect(plat::Rect{0, 0, ViewChart::kWidth, ViewChart::kHeight}, SchemeColor(0));
            benchmark::DoNotOptimize(image.GetPixel(ViewChart::kWidth / 2, ViewChart::kHeight / 2));
        });
    if (!u.crossCursor || u.cursorIndex < 0) std::abort();
    state.counters["bars"] = u.visibleCount;
    state.counters["fast"] = fast;
    state.counters["moves_taken"] = calls > 0 ? static_cast<double>(moved) / calls : 0;
}
QOVA_PAIR(BM_CrossHairMove);

// A four-pane template chosen from the menu (1156): the panes cleared and built
// again from its names and computed; against computing the same panes' instances.
void BM_ApplyTemplateFromMenu(benchmark::State& state) {
    ViewChart chart;
    FXT_UNIT& u = *chart.unit;
    ClearIndicatorTemplates();
    IndicatorTemplateRecord& t = g_PriPacks[0];
    std::snprintf(t.name, sizeof t.name, "BENCH4");
    t.count = 4;
    t.period = static_cast<std::int16_t>(u.period);
    std::snprintf(t.indicators[0], sizeof t.indicators[0], "MA");
    std::snprintf(t.indicators[1], sizeof t.indicators[1], "VOL");
    std::snprintf(t.indicators[2], sizeof t.indicators[2], "MACD");
    std::snprintf(t.indicators[3], sizeof t.indicators[3], "KDJ");
    g_PriPackCount = 1;
    u.ProcessMsg(1156, 0, 1);
    if (u.paneCount != 4) std::abort();
    benchpair::Run(
        state, [&] { benchmark::DoNotOptimize(u.ProcessMsg(1156, 0, 1)); },
        [&] { benchmark::DoNotOptimize(u.CalcAllIndicators()); });
    if (u.paneCount != 4 || std::strcmp(u.panes[3].instances[0]->name, "KDJ") != 0) std::abort();
    state.counters["bars"] = u.barCount;
    state.counters["panes"] = u.paneCount;
    ClearIndicatorTemplates();
}
QOVA_PAIR(BM_ApplyTemplateFromMenu);

}  // namespace
