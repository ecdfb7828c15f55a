// The drawn lines of a 1920 x 1080 K-line unit with four panes: painting them and
// hit-testing a press, with 30 lines of the unit's instrument in a store of
// 600,000 lines over 2000 instruments, against the same with a store of only
// those 30. The ratio shows what the rest of the store costs (goal: 2).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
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
#include "core/globals.h"
#include "formula/formula_calc.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_user_lines.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

constexpr int kBars = 1000, kW = 1920, kH = 1080, kOwnLines = 30, kInstruments = 2000;

struct World {
    World() {
        plat::EventLoop::Get();
        char tmpl[] = "/tmp/qova-user-lines-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        g_HomePath = g_AppPath = dir + "/";
        if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
        ResetKLineContext();
        COLORREF words[kSchemeWords] = {};
        GetDefaultColorSet(1, words);
        CopySchemeToActiveTable(words);
        g_DrawHelper.OnSchemeChanged();

        UnitCreateInfo info;
        info.unitType = 1;
        info.unitStyle = 100;
        unit = std::make_unique<FXT_UNIT>(&info);
        unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW, kH));
        for (IndicatorInstance* inst : unit->Instances()) {
            if (inst == unit->mainKLine) continue;
            inst->refCount = 1;
            unit->ReleaseIndicatorInstance(inst);
        }
        for (ChartPane& p : unit->panes) {
            std::fill(std::begin(p.instances), std::end(p.instances), nullptr);
            p.instanceCount = 0;
        }
        unit->panes[0].instances[unit->panes[0].instanceCount++] = unit->mainKLine;
        const char* names[3] = {"VOL", "MACD", "KDJ"};
        for (int p = 1; p <= 3; ++p) {
            ChartPane& pane = unit->panes[p];
            pane.instances[pane.instanceCount++] = unit->CreateIndicator(kInstIndicator, names[p - 1], kNoInstrument);
            if (!pane.instances[0]) std::abort();
        }
        unit->paneCount = 4;
        unit->ResizeBarBuffers(kBars + 600);
        std::vector<BarRecord>& bars = unit->mainKLine->bars;
        for (int i = 0; i < kBars; ++i) {
            BarRecord& b = bars[static_cast<std::size_t>(i)];
            b.date = static_cast<std::uint32_t>(20000101 + i);  // rising, as day bars do
            b.open = 10.0f + 2.0f * static_cast<float>((i * 37) % 100) / 100.0f;
            b.close = b.open + (i % 3 == 0 ? 0.3f : -0.2f);
            b.high = std::max(b.open, b.close) + 0.2f;
            b.low = std::min(b.open, b.close) - 0.2f;
            b.volume = 10000;
        }
        unit->barCount = kBars;
        unit->hasData = 1;
        unit->lastVisible = kBars - 1;
        unit->slotCount = kBars + 3;
        unit->LayoutPanes();
        unit->LayoutBars(TRUE, FALSE);
        for (int p = 0; p < 4; ++p) unit->CalcPaneRange(p);
        std::memset(&instrument, 0, sizeof instrument);
        std::memcpy(instrument.code, "000001", 6);
        instrument.market = 0;
        unit->stockRecord = &instrument;

        // 30 segments of the unit's instrument over its bars, the rest spread
        // over 1999 other instruments, all periods and panes alike.
        const BarRecord* b = unit->MainBars();
        for (int k = 0; k < kOwnLines; ++k) own.push_back(Segment(0, "000001", b[100 + 20 * k].date, b[130 + 20 * k].date));
        full.reserve(DrawLineStore::kMaxLines);
        for (int i = 0; full.size() + own.size() < DrawLineStore::kMaxLines; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 2 + i % (kInstruments - 1));
            full.push_back(Segment(i % 2, code, b[i % 900].date, b[i % 900 + 50].date));
        }
        // Ours in the middle of the file, as a user's lines end up among others'.
        full.insert(full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2), own.begin(), own.end());
        for (std::size_t i = 0; i < full.size(); ++i) full[i].rowId = static_cast<std::int32_t>(i);
        for (std::size_t i = 0; i < own.size(); ++i) own[i].rowId = static_cast<std::int32_t>(i);
    }
    static DrawLineRecord Segment(int market, const char* code, std::uint32_t d1, std::uint32_t d2) {
        DrawLineRecord r{};
        r.market = static_cast<std::uint8_t>(market);
        std::memcpy(r.code, code, 6);
        std::memcpy(r.indicator, "STANDK", 6);
        r.period = 4;
        r.toolId = kToolSegment;
        r.time1 = static_cast<std::int32_t>(d1);
        r.value1 = 10.5f;
        r.time2 = static_cast<std::int32_t>(d2);
        r.value2 = 11.5f;
        return r;
    }
    // The store as a run would hold it: the rows, and the index warmed by a first look.
    void Use(const std::vector<DrawLineRecord>& rows) {
        g_DrawLineStore.ReplaceAll(rows.data(), static_cast<int>(rows.size()));
        g_DrawLineStore.RowsOf(0, "000001");
    }
    ~World() {
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        unit.reset();
        FormulaEngineExit();
        std::filesystem::remove_all(dir);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::string dir;
    std::unique_ptr<FXT_UNIT> unit;
    InstrumentRecord instrument{};
    std::vector<DrawLineRecord> own, full;
};

World& TheWorld() {
    static World w;
    return w;
}

template <class F>
double Time(F& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// As benchpair::Run, with the store switched between the two runs outside the
// timing: the full store for the operation, the 30 lines for the baseline.
template <class Op>
void RunOverStores(benchmark::State& state, Op&& op) {
    World& w = TheWorld();
    std::vector<double> ops, bases, ratios;
    for (auto _ : state) {
        w.Use(w.full);
        const double o = Time(op);
        w.Use(w.own);
        const double b = Time(op);
        ops.push_back(o);
        bases.push_back(b);
        ratios.push_back(b > 0 ? o / b : 0);
        state.SetIterationTime(std::max(o, b));
    }
    const double mo = ops.empty() ? 0 : *std::min_element(ops.begin(), ops.end());
    const double mb = bases.empty() ? 0 : *std::min_element(bases.begin(), bases.end());
    state.counters["op_ns"] = mo * 1e9;
    state.counters["baseline_ns"] = mb * 1e9;
    state.counters["ratio"] = mb > 0 ? mo / mb : 0;
    state.counters["ratio_median"] = benchpair::Median(ratios);
    state.counters["goal"] = 2;
}

void BM_PaintUserLinesFullStoreVsOwnLines(benchmark::State& state) {
    World& w = TheWorld();
    plat::Bitmap bmp(kW, kH);
    plat::Dc dc(bmp);
    auto op = [&] {
        dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
        klines::PaintUserLines(*w.unit, &dc);
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    };
    RunOverStores(state, op);
    // The lines were drawn at all: the tool colour on the image.
    w.Use(w.own);
    op();
    int ink = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; x += 7) ink += bmp.GetPixel(x, y) == SchemeColor(11);
    if (ink == 0) state.SkipWithError("no drawn line on the image");
    state.counters["ink"] = ink;
}

void BM_HitTestUserLinesFullStoreVsOwnLines(benchmark::State& state) {
    World& w = TheWorld();
    const plat::Rect r = w.unit->panes[0].innerRect;
    auto op = [&] {
        // A press beside every line: each of the 30 is tested.
        w.unit->selection = ChartSelection{};
        benchmark::DoNotOptimize(klines::HitTestUserLines(*w.unit, 0, r.left + 3, r.top + 3));
    };
    RunOverStores(state, op);
}

}  // namespace

QOVA_PAIR(BM_PaintUserLinesFullStoreVsOwnLines)->Iterations(12);
QOVA_PAIR(BM_HitTestUserLinesFullStoreVsOwnLines)->Iterations(12);
