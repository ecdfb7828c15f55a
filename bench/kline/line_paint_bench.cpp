// Drawn lines on a full-screen pane: ten lines of each straight tool, painted
// normally and in XOR mode, beside a plain fill of the same image in the same
// run; "ratio" is the lines' time over the fill's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/dc.h"
#include "platform/eventloop.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kTools[] = {4106, 4107, 4116, 4117, 4119, 4124, 4125, 4129, 4130, 4134, 4135, 4136, 4138, 4139};

struct Line {
    DrawLineRecord rec;
    int pts[8];
    int count;
};

std::vector<Line> MakeLines() {
    std::vector<Line> lines;
    for (int tool : kTools)
        for (int k = 0; k < 10; ++k) {
            Line l{};
            std::memset(&l.rec, 0, sizeof l.rec);
            l.rec.toolId = tool;
            l.rec.period = 4;
            l.rec.priceDecimals = 2;
            l.rec.value1 = 10.0f + static_cast<float>(k);
            l.rec.customStyle = k % 2;
            l.rec.colour = RGB(255, 200, 0);
            l.rec.penWidth = 1 + k % 3;  // wide pens too, as users pick them
            const int x = 100 + k * 150, y = 900 - k * 60;
            const int init[8] = {x, y, x + 200, y - 120 + k * 10, x + 60, y + 90, 0, 0};
            std::memcpy(l.pts, init, sizeof init);
            l.count = GetLineToolPointCount(tool);
            lines.push_back(l);
        }
    return lines;
}

void Paint(bool xorMode, benchmark::State& state) {
    plat::EventLoop::Get();
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    plat::Bitmap bmp(kW, kH);
    plat::Dc dc(bmp);
    dc.SetBkMode(TRANSPARENT);
    std::vector<Line> lines = MakeLines();
    const plat::Rect pane{0, 0, kW, kH};
    using Clock = std::chrono::steady_clock;
    Clock::duration fill{}, draw{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        dc.FillSolidRect(pane, SchemeColor(0));
        const auto t1 = Clock::now();
        for (Line& l : lines)
            g_DrawLineStore.DrawLine(&dc, 0, 100, &l.rec, l.pts, l.count, pane, 0, 0, xorMode, FALSE);
        const auto t2 = Clock::now();
        fill += t1 - t0;
        draw += t2 - t1;
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    }
    state.counters["ratio"] = fill.count() > 0 ? static_cast<double>(draw.count()) / static_cast<double>(fill.count()) : 0;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

void BM_StraightLinesPainted(benchmark::State& state) { Paint(false, state); }
void BM_StraightLinesXor(benchmark::State& state) { Paint(true, state); }
BENCHMARK(BM_StraightLinesPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightLinesXor)->Unit(benchmark::kMillisecond);

}  // namespace
