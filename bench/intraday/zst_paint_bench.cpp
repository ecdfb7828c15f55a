// One whole paint of a 1920 x 1080 intraday chart with the MACD pane (style 1),
// three past days beside today (4 x 240 minutes) and three overlays: frame,
// grids, title row, lines, volume, the indicator pane (which computes MACD over
// the 960 minutes) and the past days; against a plain fill of the same image.
// The chart shows a past date, so that the overlays' references come from their
// quote copies and no instrument store is needed.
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

constexpr int kW = 1920, kH = 1080;
constexpr int kPerDay = 240, kPast = 3;

// Fills one day around a base price. The day number shifts the wave by 240 steps, so it runs on
// from one day to the next: minute 0 of day 3 continues at step 720. The target must have room for
// kPerDay records. Prices stay within 0.3 of the base and averages within 0.1.
void FillDay(MinuteRecord* m, float base, int day) {
    for (int i = 0; i < kPerDay; ++i) {
        m[i].minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &kDefaultSessions));
        m[i].price = base + 0.3f * std::sin(static_cast<float>(i + day * kPerDay) / 17.0f);
        m[i].average = base + 0.1f * std::sin(static_cast<float>(i) / 40.0f);
        m[i].volume = 1000u + static_cast<std::uint32_t>((i * 37) % 900);
    }
}

void BM_ZstPaintMacdThreeDaysThreeOverlays(benchmark::State& state) {
    char tmpl[] = "/tmp/qova-zstpaint-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const std::string dir = tmpl;
    g_HomePath = g_AppPath = dir + "/";
    // The indicator pane computes from these formulas, so the run stops if they do not load; an
    // empty pane would make the paint look cheaper than it is.
    if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    // Fills the active colours first and then notifies the draw helper, so it works from the new
    // scheme.
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    {
        // The chart points at these records and does not copy them. They are declared ahead of it
        // and so outlive it.
        InstrumentRecord own{}, others[3]{};
        std::memcpy(own.code, "600000", 6);
        std::memcpy(own.name, "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0", 8);
        own.market = 1;
        for (int k = 0; k < 3; ++k) {
            std::memcpy(others[k].code, k == 0 ? "999999" : k == 1 ? "600001" : "600002", 6);
            others[k].market = 1;
        }
        UnitCreateInfo info;
        info.unitStyle = 1;
        auto u = std::make_unique<ZST_UNIT>(info);
        // The size goes in before the scales are computed, since pixel positions depend on it.
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW, kH));
        u->stockRecord = &own;
        u->stockIndex = 0;
        u->market = 1;
        u->sessions = kDefaultSessions;
        u->sessionMinutes = kPerDay;
        u->historyDate = 20240304;
        u->data.quote.prevClose = 10.0f;
        u->data.quote.last = 10.2f;
        // Today takes day number 3, after the past days 0 to 2, which keeps the wave unbroken
        // across the chart.
        FillDay(u->data.minutes, 10.0f, kPast);
        u->data.recordCount = u->data.shownCount = kPerDay;
        u->data.dataReady = 1;
        u->layout.axisCentre = 10.0;
        u->overlays.multiDayOn = 1;
        u->overlays.pastDays = kPast;
        // Creates the buffers for the past days, so pastDays has to be set before it and the fills
        // have to follow.
        u->EnsureDayBuffers();
        for (int d = 0; d < kPast; ++d) {
            FillDay(u->overlays.dayBuffers[d].get(), 9.8f + 0.1f * d, d);
            // A past day's previous close equals the base of its wave, so its prices swing to both
            // sides of the reference. The bases are 9.8, 9.9 and 10.0, and the dates end on
            // 20240229, which exists in a leap year.
            u->overlays.dayPrevClose[d] = 9.8f + 0.1f * d;
            u->overlays.dayDates[d] = 20240227 + d;
        }
        u->overlays.count = 3;
        for (int k = 0; k < 3; ++k) {
            u->overlays.stocks[k] = &others[k];
            // References of 5, 10 and 15 with last prices of 5.1, 10.2 and 15.3 put every overlay
            // 2 percent up, though their price levels differ widely.
            u->overlays.quotes[k].prevClose = 5.0f * (k + 1);
            u->overlays.quotes[k].last = 5.1f * (k + 1);
            // The aligned minutes are written directly, so no alignment from raw data has to
            // happen first.
            FillDay(u->overlays.aligned[k], 5.0f * (k + 1), k);
        }
        // Called once all days and overlays are in place, so the scales take in the whole of the
        // data.
        u->ComputeScales();

        plat::Bitmap bmp(kW, kH);
        plat::Dc dc(bmp);
        dc.SetBkMode(TRANSPARENT);
        // The previous font and pen are kept and put back before the device context goes away.
        plat::Font* font = g_DrawHelper.SelectFont(&dc, 1);
        plat::Pen* pen = g_DrawHelper.SelectPen(&dc, 0);
        benchpair::Run(
            state,
            [&] {
                // Both sides start with the same fill. It wipes the previous picture, and it means
                // the ratio compares fill plus paint with the fill alone.
                g_DrawHelper.FillSolid(&dc, 0, 0, kW, kH, SchemeColor(0));
                u->Paint(&dc);
                benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH / 2));
            },
            [&] {
                g_DrawHelper.FillSolid(&dc, 0, 0, kW, kH, SchemeColor(0));
                benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH / 2));
            });
        state.counters["minutes"] = kPerDay * (kPast + 1);
        // Reported so that a run in which the pane drew no bars can be told from a proper one.
        state.counters["drew_indicator"] = u->lowerPane.BarCount();
        g_DrawHelper.RestorePen(&dc, pen);
        g_DrawHelper.RestoreFont(&dc, font);
        if (const char* out = std::getenv("QOVA_BENCH_PNG")) {  // to look at what was timed
            // The last timed work may have been the baseline's bare fill, so the chart is painted
            // again before saving.
            g_DrawHelper.FillSolid(&dc, 0, 0, kW, kH, SchemeColor(0));
            u->Paint(&dc);
            bmp.SavePng(out);
        }
    }
    // The block above has closed by now and the chart is gone, so the engine can be shut down
    // before the paths and the directory.
    FormulaEngineExit();
    g_HomePath.clear();
    g_AppPath.clear();
    std::filesystem::remove_all(dir);
}
QOVA_PAIR(BM_ZstPaintMacdThreeDaysThreeOverlays);

}  // namespace
