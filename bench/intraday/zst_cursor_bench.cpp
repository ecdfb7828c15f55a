// 200 cursor moves across a 1920 x 1080 intraday chart with the MACD pane
// (style 1, 240 minutes) in cursor mode: at each position the crosshair erased
// and drawn again, the data box, the band over the lower pane and the two
// strips with their markers; against blitting images of the same sizes to the
// same places (two crosshairs' lines, the box, the band, the two strips).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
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

// The image size is also the rectangle sent to the chart, so the layout fills the whole bitmap.
constexpr int kW = 1920, kH = 1080;
constexpr int kPerDay = 240, kPositions = 200;

// Builds a chart in memory, paints it once, then times ShowCursor along a diagonal. Setup goes in
// dependency order: home directory, formula engine, colours, chart data, scales, first paint.
// Teardown runs the other way.
void BM_ZstCursorMoves(benchmark::State& state) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qova-zstcursor-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const std::string dir = tmpl;
    g_HomePath = g_AppPath = dir + "/";
    // Without its formulas the MACD pane would have nothing to compute, so a failed start ends the
    // run here and no misleading time is reported.
    if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    // The active table is filled before the draw helper is told of the change, so that whatever it
    // takes from the table is the new scheme.
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    {
        // The chart keeps a plain pointer to this record. It is declared before the chart, so it
        // outlives it, and the enclosing block destroys the chart before the formula engine is
        // shut down.
        InstrumentRecord own{};
        std::memcpy(own.code, "600000", 6);
        own.market = 1;
        own.lotSize = 100;
        UnitCreateInfo info;
        info.unitStyle = 1;
        auto u = std::make_unique<ZST_UNIT>(info);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW, kH));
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
            m.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &kDefaultSessions));
            // A sine around 10.0 keeps prices within 9.7 to 10.3. The volumes jump about between
            // 1000 and 1899: minute 25 gives 925 % 900 = 25, so 1025.
            m.price = 10.0f + 0.3f * std::sin(static_cast<float>(i) / 17.0f);
            m.average = 10.0f;
            m.volume = 1000u + static_cast<std::uint32_t>((i * 37) % 900);
        }
        u->data.recordCount = u->data.shownCount = kPerDay;
        u->data.dataReady = 1;
        u->layout.axisCentre = 10.0;
        // The scales come from the minutes, counts and axis centre set above, so this call has to
        // follow them and precede the first paint.
        u->ComputeScales();

        plat::Bitmap bmp(kW, kH);
        plat::Dc dc(bmp);
        dc.SetBkMode(TRANSPARENT);
        // The select calls hand back what was selected before; both are put back after the timing,
        // while the device context still exists.
        plat::Font* font = g_DrawHelper.SelectFont(&dc, 1);
        plat::Pen* pen = g_DrawHelper.SelectPen(&dc, 0);
        // One full paint comes first, so that the cursor moves over a finished picture.
        u->Paint(&dc);
        const ZstLayout& L = u->layout;
        const int cw = L.chartRight - L.chartLeft;
        // The images of the baseline, of the sizes the cursor redraws.
        int boxHeight = 0;
        {
            plat::Dc probe(bmp);
            plat::Font* f = g_DrawHelper.SelectFont(&probe, 3);
            // The data box is taken as 14 text rows, each two pixels taller than the font, plus
            // two pixels. A text height of 16 would give 2 + 14 * 18 = 254. The cap of kH - 18
            // keeps it above the bottom strip. A separate device context does the measuring, so
            // the main one keeps its font.
            boxHeight = std::min(2 + 14 * (probe.GetTextExtent("0").cy + 2), kH - 18);
            g_DrawHelper.RestoreFont(&probe, f);
        }
        // The sizes follow from the layout just painted: the strips run along the bottom and the
        // right, the band fits between the chart's side borders, and the one-pixel column and row
        // stand for the crosshair's two lines.
        plat::Bitmap bottom(kW - L.rightAxisWidth, 17), right(L.rightAxisWidth - 1, kH - 18), band(cw - 2, 18),
            box(L.leftAxisWidth, boxHeight), column(1, L.chartBottom - L.priceTop + 1), row(cw + 1, 1);
        for (plat::Bitmap* b : {&bottom, &right, &band, &box, &column, &row}) b->Fill(SchemeColor(0));
        // The device contexts are declared after their bitmaps, so they are destroyed first.
        plat::Dc bottomDc(bottom), rightDc(right), bandDc(band), boxDc(box), columnDc(column), rowDc(row);
        u->cursor.shown = 1;
        // Kept as a named lambda because the picture saved at the end replays the same moves.
        auto moves = [&] {
                for (int k = 0; k < kPositions; ++k) {
                    // Steps diagonally from one pixel inside the top left corner towards the lower
                    // right. Multiplying before dividing spreads the 200 positions evenly: a width
                    // of 1800 would give steps of 9 pixels. The baseline repeats both formulas, so
                    // a change here belongs there too.
                    const int x = L.chartLeft + 1 + cw * k / kPositions;
                    const int y = L.priceTop + 1 + (L.volumeBottom - L.priceTop - 2) * k / kPositions;
                    u->ShowCursor(&dc, x, y, FALSE);
                }
                benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH - 5));
            };
        benchpair::Run(
            state, moves,
            [&] {
                for (int k = 0; k < kPositions; ++k) {
                    const int x = L.chartLeft + 1 + cw * k / kPositions;
                    const int y = L.priceTop + 1 + (L.volumeBottom - L.priceTop - 2) * k / kPositions;
                    // Two rounds, since a move erases the old crosshair and draws the new one. The
                    // baseline puts both at the same place, which costs the same number of pixels.
                    for (int twice = 0; twice < 2; ++twice) {
                        dc.BitBlt(x, L.priceTop, 1, column.Height(), &columnDc, 0, 0, SRCCOPY);
                        dc.BitBlt(L.chartLeft, y, row.Width(), 1, &rowDc, 0, 0, SRCCOPY);
                    }
                    dc.BitBlt(0, 0, box.Width(), box.Height(), &boxDc, 0, 0, SRCCOPY);
                    dc.BitBlt(L.chartLeft + 1, L.volumeBottom + 1, band.Width(), 18, &bandDc, 0, 0, SRCCOPY);
                    dc.BitBlt(0, L.chartBottom + 1, bottom.Width(), 17, &bottomDc, 0, 0, SRCCOPY);
                    dc.BitBlt(L.chartRight + 1, 0, right.Width(), right.Height(), &rightDc, 0, 0, SRCCOPY);
                }
                benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH - 5));
            });
        state.counters["positions"] = kPositions;
        g_DrawHelper.RestorePen(&dc, pen);
        g_DrawHelper.RestoreFont(&dc, font);
        if (const char* out = std::getenv("QOVA_BENCH_PNG")) {
            // The picture as the cursor leaves it: the baseline's blits covered the crosshair.
            u->cursor.x = u->cursor.y = 0;
            // A fresh paint brings back the chart under the baseline's blits, then the replayed
            // moves leave the crosshair at the last position. This runs after the timing, so it
            // does not affect the result.
            u->Paint(&dc);
            moves();
            bmp.SavePng(out);
        }
    }
    // Runs once the chart's block has closed, so no pane outlives the engine. The global paths are
    // cleared before the directory they name is removed.
    FormulaEngineExit();
    g_HomePath.clear();
    g_AppPath.clear();
    std::filesystem::remove_all(dir);
}
QOVA_PAIR(BM_ZstCursorMoves);

}  // namespace
