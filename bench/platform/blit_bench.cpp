// A full chart-area copy between two backing images, against filling the same
// area with one colour (the cheapest thing that touches every pixel).
#include "../pair.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

using namespace plat;

namespace {

constexpr int kW = 1600;
constexpr int kH = 900;

void BM_BitBltVsFillSolidRect(benchmark::State& state) {
    const DWORD rop = static_cast<DWORD>(state.range(0));
    Bitmap src(kW, kH), dst(kW, kH);
    for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 5) src.SetPixel(x, y, RGB(x & 255, y & 255, (x + y) & 255));
    Dc sdc(src), ddc(dst);
    benchpair::Run(
        state, [&] { ddc.BitBlt(0, 0, kW, kH, &sdc, 0, 0, rop); },
        [&] { ddc.FillSolidRect(Rect{0, 0, kW, kH}, RGB(0, 0, 0)); }, rop == SRCCOPY ? 2 : 0);
}
QOVA_PAIR(BM_BitBltVsFillSolidRect)
    ->ArgName("rop")
    ->Arg(static_cast<int64_t>(SRCCOPY))
    ->Arg(static_cast<int64_t>(SRCINVERT))
    ->Unit(benchmark::kMillisecond);

// A view scaled onto a page or a thumbnail: nearest-pixel stretch of the same image.
void BM_StretchBltVsFillSolidRect(benchmark::State& state) {
    Bitmap src(kW, kH), dst(kW * 3 / 2, kH * 3 / 2);
    src.Fill(RGB(10, 20, 30));
    Dc sdc(src), ddc(dst);
    benchpair::Run(
        state, [&] { ddc.StretchBlt(0, 0, kW * 3 / 2, kH * 3 / 2, &sdc, 0, 0, kW, kH, SRCCOPY); },
        [&] { ddc.FillSolidRect(Rect{0, 0, kW * 3 / 2, kH * 3 / 2}, RGB(0, 0, 0)); });
}
QOVA_PAIR(BM_StretchBltVsFillSolidRect)->Unit(benchmark::kMillisecond);

}  // namespace
