// The grid's inner loop: 80 rows by 20 columns of numbers through g_DrawHelper.
#include <benchmark/benchmark.h>

#include "controls/color_table.h"
#include "controls/draw_helper.h"

namespace {

void UseDarkScheme() {
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
}

void BM_GridOfNumbers(benchmark::State& state) {
    UseDarkScheme();
    plat::Bitmap bmp(1920, 1080);
    plat::Dc dc(bmp);
    dc.SetBkMode(TRANSPARENT);
    constexpr int kRows = 80, kCols = 20, kRowH = 13, kColW = 90;
    for (auto _ : state) {
        g_DrawHelper.FillSolid(&dc, 0, 0, 1920, 1080, SchemeColor(0));
        plat::Font* oldFont = g_DrawHelper.SelectFont(&dc, 0);
        plat::Pen* oldPen = g_DrawHelper.SelectPen(&dc, 18);
        for (int r = 0; r < kRows; ++r) {
            const int y = r * kRowH;
            const float ref = 10.0f + static_cast<float>(r % 17);
            for (int c = 0; c < kCols; ++c) {
                const float v = ref * (1.0f + 0.001f * static_cast<float>((r * 7 + c * 13) % 41 - 20));
                g_DrawHelper.TextOutPriceColored(&dc, c * kColW, y, v, ref, 2, kColW - 4, c % 3);
            }
            g_DrawHelper.DrawLine(&dc, 0, y + kRowH - 1, kCols * kColW, y + kRowH - 1);
        }
        g_DrawHelper.RestorePen(&dc, oldPen);
        g_DrawHelper.RestoreFont(&dc, oldFont);
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridOfNumbers)->Unit(benchmark::kMillisecond);

void BM_FormatDrawText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FormatDrawText("%9.2f", 1234.5678));
}
BENCHMARK(BM_FormatDrawText);

}  // namespace
