// Painting the special charts and the formula bitmaps on a 1920 x 1080 pane:
// the market profile and the equivolume candles over 1000 visible bars, and a
// bitmap at each of 200 marked bars (one file load per bar). Each is timed
// against a plain fill of the same image.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_context.h"
#include "libs/calc/calc_records.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

// Three benchmarks paint from one chart unit, which World builds by hand the first time TheWorld
// is called: synthetic bars, a special-chart instance in pane 0 and, in pane 1, an MA instance
// whose output line is overwritten with bitmap data. Bench picks the chart by setting indexNo on
// the shared instance, then gives benchpair::Run a fill plus the drawing call and, as baseline,
// the fill alone. World has to finish its layout and pane ranges before anything is drawn.
constexpr int kBars = 1000, kW = 1920, kH = 1080, kMarked = 200;

struct World {
    World() {
        plat::EventLoop::Get();
        char tmpl[] = "/tmp/qova-special-paint-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        g_HomePath = g_AppPath = dir + "/";
        if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
        ResetKLineContext();
        COLORREF words[kSchemeWords] = {};
        GetDefaultColorSet(1, words);
        CopySchemeToActiveTable(words);
        g_DrawHelper.OnSchemeChanged();
        // One text record naming a 16 x 16 picture in "signals".
        std::string record = "bench";
        // Pads the name with NULs to a record of 251 bytes: 5 letters and 246 zeros, which
        // record.size() counts, so fwrite writes them too.
        record.resize(251, '\0');
        std::FILE* f = std::fopen((dir + "/PriText.dat").c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(record.data(), 1, record.size(), f);
        std::fclose(f);
        std::filesystem::create_directories(dir + "/signals");
        plat::Bitmap pic(16, 16);
        pic.Fill(0x00FFFF);
        if (!pic.SaveBmp(dir + "/signals/bench.bmp")) std::abort();

        UnitCreateInfo info;
        info.unitType = 1;
        info.unitStyle = 100;
        unit = std::make_unique<FXT_UNIT>(&info);
        unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW + 51, 2 * kH));
        for (IndicatorInstance* inst : unit->Instances()) {
            if (inst == unit->mainKLine) continue;
            // The count is forced to 1 so that a single release is the last one, however many
            // holders the instance had. mainKLine is kept because its bars are filled below.
            inst->refCount = 1;
            unit->ReleaseIndicatorInstance(inst);
        }
        for (ChartPane& p : unit->panes) {
            std::fill(std::begin(p.instances), std::end(p.instances), nullptr);
            p.instanceCount = 0;
        }
        unit->ResizeBarBuffers(kBars + 600);
        special = unit->CreateIndicator(kInstSpecial, "TPO", kNoInstrument);
        if (!special) std::abort();
        unit->AllocIndicatorLines(special, kBars + 600);
        ChartPane& main = unit->panes[0];
        main.instances[main.instanceCount++] = special;
        ChartPane& pics = unit->panes[1];
        pics.instances[pics.instanceCount++] = unit->CreateIndicator(kInstIndicator, "MA", kNoInstrument);
        if (!pics.instances[0]) std::abort();
        unit->AllocIndicatorLines(pics.instances[0], kBars + 600);
        unit->paneCount = 2;

        std::vector<BarRecord>& bars = unit->mainKLine->bars;
        for (int i = 0; i < kBars; ++i) {
            BarRecord& b = bars[static_cast<std::size_t>(i)];
            // 37 and 100 share no factor, so the base runs through 100 different prices from 10.00
            // to 11.98 before it repeats. Bar 1 opens at 10.74 and, with 1 % 3 == 1, closes at
            // 10.44, which gives a high of 10.94 and a low of 10.24.
            const float base = 10.0f + 2.0f * static_cast<float>((i * 37) % 100) / 100.0f;
            b.open = base;
            b.close = base + (i % 3 == 0 ? 0.3f : i % 3 == 1 ? -0.3f : 0.0f);
            b.high = std::max(b.open, b.close) + 0.2f;
            b.low = std::min(b.open, b.close) - 0.2f;
            b.volume = 10000u + static_cast<std::uint32_t>((i * 53) % 9000);
        }
        unit->barCount = kBars;
        unit->hasData = 1;
        unit->lastVisible = kBars - 1;
        unit->slotCount = kBars + 3;
        unit->CalcIndicator(special);
        // Bitmaps (drawing code 9) at every fifth bar: condition, price, text number.
        float* line = pics.instances[0]->lines[0];
        for (int i = 0; i < kBars; ++i) {
            // kBars / kMarked is 5, so bars 0, 5, ... 995 hold 1: 200 marks. The line is laid out
            // in rows of kBars floats, not of the 1600 asked for above: conditions from 0, prices
            // from 1000, text numbers from 2000, and the drawing code at 6000.
            line[i] = i % (kBars / kMarked) == 0 ? 1.0f : 0.0f;
            line[kBars + i] = bars[static_cast<std::size_t>(i)].close;
            line[2 * kBars + i] = 0;
        }
        line[6 * kBars] = calc::kDrawBmp;
        unit->LayoutPanes();
        unit->LayoutBars(TRUE, FALSE);
        for (int p = 0; p < 2; ++p) {
            // Replaces the rectangles from LayoutPanes: both panes cover the whole bitmap, as they
            // are painted in separate benchmarks. CalcPaneRange follows, so that it finds the
            // final rectangle.
            unit->panes[p].innerRect = plat::Rect{0, 0, kW, kH};
            unit->CalcPaneRange(p);
        }
    }
    // The unit goes first, while the formula engine is still up; the directory goes last.
    ~World() {
        unit.reset();
        FormulaEngineExit();
        std::filesystem::remove_all(dir);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::string dir;
    std::unique_ptr<FXT_UNIT> unit;
    IndicatorInstance* special = nullptr;
};

World& TheWorld() {
    static World w;
    return w;
}

enum class What { kProfile, kEquivolumeCandles, kBitmaps };

void Bench(benchmark::State& state, What what) {
    World& w = TheWorld();
    w.special->indexNo = what == What::kProfile ? 5 : 1;
    plat::Bitmap bmp(kW, kH);
    plat::Dc dc(bmp);
    auto fill = [&] { dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0)); };
    auto op = [&] {
        // The fill is part of the timed drawing so that each pass starts from a clean image. The
        // ratio to the baseline is therefore (fill + chart) / fill, and 1 would mean that the
        // chart cost nothing.
        fill();
        if (what == What::kBitmaps)
            w.unit->DrawPriceBitmaps(&dc, 1, 0, 0);
        else
            w.unit->DrawSpecialChart(&dc, 0, 0);
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    };
    auto baseline = [&] {
        fill();
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    };
    benchpair::Run(state, op, baseline);
    state.SetItemsProcessed(state.iterations() * (what == What::kBitmaps ? kMarked : kBars));
}

void BM_ProfileOf1000BarsVsFill(benchmark::State& s) { Bench(s, What::kProfile); }
void BM_EquivolumeCandlesOf1000BarsVsFill(benchmark::State& s) { Bench(s, What::kEquivolumeCandles); }
void BM_BitmapsAt200BarsVsFill(benchmark::State& s) { Bench(s, What::kBitmaps); }
QOVA_PAIR(BM_ProfileOf1000BarsVsFill)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_EquivolumeCandlesOf1000BarsVsFill)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_BitmapsAt200BarsVsFill)->Unit(benchmark::kMillisecond);

}  // namespace
