// A price line of a chart drawn with a two-pixel pen, against the same line with
// the one-pixel pen (which is drawn pixel by pixel and is the fast case).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "../pair.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

using namespace plat;

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

// One point per pixel column, walking up and down like a minute chart.
std::vector<Point> PriceLine(int n) {
    std::vector<Point> pts;
    unsigned seed = 2024;
    int y = kH / 2;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        y = std::clamp(y + static_cast<int>((seed >> 16) % 21) - 10, 20, kH - 20);
        pts.push_back(Point{100 + i, y});
    }
    return pts;
}

void BM_PolylineWideVsThin(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int rop = static_cast<int>(state.range(1));
    Bitmap img(kW, kH);
    Dc dc(img);
    dc.SetROP2(rop);
    Pen wide(PS_SOLID, width, RGB(255, 80, 80)), thin(PS_SOLID, 1, RGB(255, 80, 80));
    const std::vector<Point> pts = PriceLine(1600);
    // The goal is for the chart's usual two-pixel line.
    const double goal = width == 2 && rop == R2_COPYPEN ? 3 : 0;
    benchpair::Run(
        state,
        [&] {
            dc.SelectObject(&wide);
            dc.Polyline(pts.data(), static_cast<int>(pts.size()));
        },
        [&] {
            dc.SelectObject(&thin);
            dc.Polyline(pts.data(), static_cast<int>(pts.size()));
        },
        goal);
}
QOVA_PAIR(BM_PolylineWideVsThin)
    ->ArgNames({"width", "rop2"})
    ->Args({2, R2_COPYPEN})
    ->Args({5, R2_COPYPEN})
    ->Args({2, R2_XORPEN})
    ->Unit(benchmark::kMillisecond);

// The same line as separate move-to/line-to steps, as most chart code draws it.
void BM_LineToWideVsThin(benchmark::State& state) {
    Bitmap img(kW, kH);
    Dc dc(img);
    Pen wide(PS_SOLID, 2, RGB(80, 255, 80)), thin(PS_SOLID, 1, RGB(80, 255, 80));
    const std::vector<Point> pts = PriceLine(1600);
    auto draw = [&](Pen* pen) {
        dc.SelectObject(pen);
        dc.MoveTo(pts[0]);
        for (std::size_t i = 1; i < pts.size(); ++i) dc.LineTo(pts[i]);
    };
    benchpair::Run(state, [&] { draw(&wide); }, [&] { draw(&thin); });
}
QOVA_PAIR(BM_LineToWideVsThin)->Unit(benchmark::kMillisecond);

}  // namespace
