// Drawn lines on a full-screen pane: ten lines of each tool, painted normally and
// in XOR mode (without the marks and texts, which are never rubber bands), against
// a plain fill of the same image in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/dc.h"
#include "platform/eventloop.h"

#include "../pair.h"

namespace {

// Ten lines per tool are built once as records with pixel coordinates, and each timed pass draws
// them all through g_DrawLineStore. MakeLines sets the anchors, and Prepare then adds or replaces
// the further coordinates or the text for some of the tools. Paint runs the same steps for both
// modes; xorMode leaves out four tools and is passed on to DrawLine. The scheme colours are made
// active before anything is drawn.
constexpr int kW = 1920, kH = 1080;
constexpr int kTools[] = {4106, 4107, 4116, 4117, 4119, 4124, 4125, 4129, 4130, 4134, 4135, 4136, 4138, 4139,
                          4120, 4131, 4132, 4108, 4109, 4110, 4127, 4128, 4114, 4115, 4121, 4111, 4112, 4113,
                          4122, 4123, 4118, 4133};
// The last bar is at x = 5 * 379 = 1895, inside the 1920 pixels.
constexpr int kBars = 380;  // bars 5 pixels apart across the pane

// pts holds x, y pairs: three anchors in 0 to 5, the rest zero unless Prepare fills them. The
// twelve band values start at 4 and end at 15, so they use the array to its last element.
struct Line {
    DrawLineRecord rec;
    int pts[16];
    int count;
};

// What the chart prepares behind the anchors, by tool.
void Prepare(Line& l, int tool, int k, int x, int y) {
    // Turns the pixel back into a bar number, the inverse of barX in Paint: x = 100 is bar 20.
    const int bar = x / 5;
    if (tool == 4114) {
        l.pts[4] = bar;
        l.pts[6] = bar + 7 + k;
    } else if (tool == 4115 || tool == 4121) {
        l.pts[4] = bar;
    } else if (tool == 4127) {
        l.pts[4] = l.pts[2], l.pts[5] = l.pts[3];
        l.pts[6] = l.pts[2], l.pts[7] = 1000;  // the row of value 0
    } else if (tool >= 4111 && tool <= 4113) {
        const int x2 = l.pts[2], y2 = l.pts[3];
        // The base line and its copies 40 pixels above and below. For k = 0: (100, 900) to (300,
        // 780), then 860 to 740 and 940 to 820.
        const int band[12] = {x, y, x2, y2, x, y - 40, x2, y2 - 40, x, y + 40, x2, y2 + 40};
        std::memcpy(l.pts + 4, band, sizeof band);
    } else if (tool == 4118 || tool == 4133) {
        SetLineText(l.rec, k % 2 ? "文字注释\n第二行" : "一行文字");
        l.rec.fontSize = 4 + k;
        l.rec.textCustomColour = k % 2;
        l.rec.textColour = RGB(200, 200, 255);
    }
}

std::vector<Line> MakeLines(bool xorMode) {
    std::vector<Line> lines;
    for (int tool : kTools) {
        if (xorMode && (tool == 4122 || tool == 4123 || tool == 4118 || tool == 4133)) continue;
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
            const int init[6] = {x, y, x + 200, y - 120 + k * 10, x + 60, y + 90};
            std::memcpy(l.pts, init, sizeof init);
            // Has to follow the copy: for some tools it reads the second anchor and overwrites the
            // third.
            Prepare(l, tool, k, x, y);
            l.count = GetLineToolPointCount(tool);
            lines.push_back(l);
        }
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
    std::vector<Line> lines = MakeLines(xorMode);
    const plat::Rect pane{0, 0, kW, kH};
    std::vector<int> barX(kBars);
    for (int i = 0; i < kBars; ++i) barX[static_cast<std::size_t>(i)] = 5 * i;
    const float values[3] = {12.0f, 15.5f, 13.0f};
    // extra points into barX, which must keep its storage until Run returns.
    const LineExtras extra{values, barX.data(), kBars};
    g_DrawHelper.SelectFont(&dc, 1);
    // The fill also clears what the lines drew before.
    benchpair::Run(
        state,
        [&] {
            for (Line& l : lines)
                g_DrawLineStore.DrawLine(&dc, 0, kBars, &l.rec, l.pts, l.count, pane, 0, 0, xorMode, FALSE, extra);
            benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
        },
        [&] {
            dc.FillSolidRect(pane, SchemeColor(0));
            benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
        });
    // The 32 tools give 320 lines a pass, or 280 in XOR mode.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

void BM_DrawnLinesPainted(benchmark::State& state) { Paint(false, state); }
void BM_DrawnLinesXor(benchmark::State& state) { Paint(true, state); }
QOVA_PAIR(BM_DrawnLinesPainted)->Unit(benchmark::kMillisecond);
QOVA_PAIR(BM_DrawnLinesXor)->Unit(benchmark::kMillisecond);

}  // namespace
