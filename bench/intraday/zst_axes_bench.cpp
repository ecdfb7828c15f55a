// The cursor's redraws of a 1920 x 1080 intraday chart with the MACD pane
// (style 1, 240 minutes): at each of 100 cursor positions the time strip and the
// right strip with their markers and the band over the lower pane; against
// blitting three images of the same sizes to the same places.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "formula/formula_calc.h"
#include "intraday/zst_unit.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

// Moves a cursor through 100 positions of a painted intraday chart and times the redraw of the two
// axis strips and the lower band. The unit is filled by hand with one day of minutes, then
// ComputeScales() and a full Paint() run once before the timing. The layout from these steps gives
// the cursor positions as well as the sizes and places of the baseline's three images, so both
// sides cover comparable areas.
constexpr int kW = 1920, kH = 1080;
constexpr int kPerDay = 240, kPositions = 100;

void BM_ZstCursorStripsAndBand(benchmark::State& state) {
    char tmpl[] = "/tmp/qova-zstaxes-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const std::string dir = tmpl;
    g_HomePath = g_AppPath = dir + "/";
    if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    {
        InstrumentRecord own{};
        std::memcpy(own.code, "600000", 6);
        own.market = 1;
        UnitCreateInfo info;
        info.unitStyle = 1;
        auto u = std::make_unique<ZST_UNIT>(info);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW, kH));
        // The unit is given a plain pointer to own, which is declared earlier in this scope and so
        // is destroyed after the unit.
        u->stockRecord = &own;
        u->stockIndex = 0;
        u->market = 1;
        u->sessions = kDefaultSessions;
        u->sessionMinutes = kPerDay;
        u->historyDate = 20240304;
        u->data.quote.prevClose = 10.0f;
        u->data.quote.last = 10.2f;
        for (int i = 0; i < kPerDay; ++i) {
            MinuteRecord& m = u->data.minutes[i];
            // The minute stamp is derived from the session table also given to the unit, so
            // records and time axis agree.
            m.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &kDefaultSessions));
            m.price = 10.0f + 0.3f * std::sin(static_cast<float>(i) / 17.0f);
            m.average = 10.0f;
            m.volume = 1000u + static_cast<std::uint32_t>((i * 37) % 900);
        }
        // Both counts are set to the full 240 records and the data is marked ready by hand, as the
        // minutes were written directly into the unit.
        u->data.recordCount = u->data.shownCount = kPerDay;
        u->data.dataReady = 1;
        // The centre price has to be set before ComputeScales() runs, and equals the previous
        // close of 10.
        u->layout.axisCentre = 10.0;
        u->ComputeScales();

        plat::Bitmap bmp(kW, kH);
        plat::Dc dc(bmp);
        dc.SetBkMode(TRANSPARENT);
        plat::Font* font = g_DrawHelper.SelectFont(&dc, 1);
        plat::Pen* pen = g_DrawHelper.SelectPen(&dc, 0);
        u->Paint(&dc);
        const ZstLayout& L = u->layout;
        // Read after the scales and the first paint; the image sizes below depend on it and on the
        // width of the right axis.
        const int cw = L.chartRight - L.chartLeft;
        // The three images of the baseline, of the strips' sizes.
        plat::Bitmap bottom(kW - L.rightAxisWidth, 17), right(L.rightAxisWidth - 1, kH - 18), band(cw - 2, 18);
        bottom.Fill(SchemeColor(0));
        right.Fill(SchemeColor(0));
        band.Fill(SchemeColor(0));
        plat::Dc bottomDc(bottom), rightDc(right), bandDc(band);
        benchpair::Run(
            state,
            [&] {
                for (int k = 0; k < kPositions; ++k) {
                    // Multiplying before dividing keeps the integer steps even: with cw = 1800, k
                    // = 1 moves 18 pixels and k = 99 moves 1782. Dividing first would give 0 for
                    // every k.
                    const int x = L.chartLeft + 1 + cw * k / kPositions;
                    // Goes down in step with x, so the cursor runs diagonally and both strips get
                    // a new marker position as k advances.
                    const int y = L.priceTop + 1 + (L.chartBottom - L.priceTop - 2) * k / kPositions;
                    u->DrawAxisStrip(&dc, 0, 1, x);
                    u->DrawAxisStrip(&dc, 2, 1, y);
                    u->DrawLowerPaneValues(&dc, x, 0);
                }
                benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH - 5));
            },
            [&] {
                for (int k = 0; k < kPositions; ++k) {
                    // The copies follow the order of the drawing calls above: time strip, right
                    // strip, then the band under the volume area.
                    dc.BitBlt(0, L.chartBottom + 1, bottom.Width(), 17, &bottomDc, 0, 0, SRCCOPY);
                    dc.BitBlt(L.chartRight + 1, 0, right.Width(), right.Height(), &rightDc, 0, 0, SRCCOPY);
                    dc.BitBlt(L.chartLeft + 1, L.volumeBottom + 1, band.Width(), 18, &bandDc, 0, 0, SRCCOPY);
                }
                benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH - 5));
            });
        state.counters["positions"] = kPositions;
        g_DrawHelper.RestorePen(&dc, pen);
        g_DrawHelper.RestoreFont(&dc, font);
        // With the variable set, the bitmap is saved to the path it holds, after the timed runs,
        // so the picture can be looked at.
        if (const char* out = std::getenv("QOVA_BENCH_PNG")) bmp.SavePng(out);
    }
    // Runs after the inner scope has destroyed the unit, so the engine outlasts it; the paths are
    // cleared before their directory is removed.
    FormulaEngineExit();
    g_HomePath.clear();
    g_AppPath.clear();
    std::filesystem::remove_all(dir);
}
QOVA_PAIR(BM_ZstCursorStripsAndBand);

}  // namespace
