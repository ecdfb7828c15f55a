// The intraday chart's lower pane with MACD over ten days of minutes (2400
// records): loading the records (which computes), the value range and the
// drawing into a 1920 x 300 pane, against the formula engine computing MACD over
// the same records alone plus a plain fill of the pane.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "formula/formula_calc.h"
#include "intraday/intraday_layers.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

#include "../pair.h"

namespace {

// Measures the lower pane's full cycle of loading, ranging and drawing against a bare MACD
// calculation and a fill. The setup points the home path at a temporary directory, starts the
// formula engine and activates a colour scheme, after which both sides work on the same bars from
// Minutes() and the same bitmap. The pane and the calculator live in an inner scope that closes
// before the engine is shut down.
constexpr int kDays = 10, kMinutes = 240, kRecords = kDays * kMinutes;
constexpr int kW = 1920, kH = 300;

std::vector<calc::CalcBarRecord> Minutes() {
    std::vector<calc::CalcBarRecord> bars(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        calc::CalcBarRecord& b = bars[static_cast<std::size_t>(i)];
        const int m = i % kMinutes;
        // Bars carry the end of their minute: m = 0 is 09:31, m = 119 is 11:30, m = 120 jumps over
        // the break to 13:01 and m = 239 is 15:00.
        const int minute = m < 120 ? 9 * 60 + 31 + m : 13 * 60 + 1 + (m - 120);
        b.year = 2024;
        b.month = 3;
        b.day = static_cast<std::uint8_t>(1 + i / kMinutes);
        b.hour = static_cast<std::uint8_t>(minute / 60);
        b.minute = static_cast<std::uint8_t>(minute % 60);
        // A sine wave with a slight upward drift, so the indicator has turns to follow instead of
        // a flat line.
        const float price = 10.0f + 0.4f * std::sin(static_cast<float>(i) / 18.0f) + 0.0005f * static_cast<float>(i);
        b.open = b.high = b.low = b.close = price;
        b.volume = static_cast<float>(1000 + (i * 37) % 500);
        b.amount = b.volume * price * 100;
    }
    return bars;
}

void BM_IndicatorPaneMacd(benchmark::State& state) {
    char tmpl[] = "/tmp/qova-pane-XXXXXX";
    // mkdtemp writes the final name into the array itself, so tmpl must be writable and is copied
    // into dir only afterwards.
    if (!mkdtemp(tmpl)) std::abort();
    const std::string dir = tmpl;
    g_HomePath = g_AppPath = dir + "/";
    if (FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/") != 1) std::abort();
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();

    const std::vector<calc::CalcBarRecord> bars = Minutes();
    InstrumentRecord instrument{};
    // Copies the six characters without a terminator; the rest of the field is already zero from
    // the initializer.
    std::memcpy(instrument.code, "600000", 6);
    instrument.market = 1;
    plat::Bitmap bmp(kW, kH);
    plat::Dc dc(bmp);
    {
        IntradayIndicatorPane pane;
        pane.SetArea(0, kW, 0, kH);
        pane.SetWindow(kRecords, kMinutes * (kDays - 1), 0);  // today and nine past days
        // A trial load ahead of the timing stops the program if the data is refused, as the timed
        // closure does not check the result.
        if (!pane.LoadData(reinterpret_cast<const std::uint8_t*>(bars.data()), kRecords, &instrument)) std::abort();

        calc::CCalcBase* calc = g_pFormulaCalc->NewCalc();
        const int macd = g_pFormulaCalc->GetIndexNo(0, "MACD");
        float* lines[fcalc::kCalcLineSlots] = {};
        // Only the first three slots get a buffer, the others stay null. The count of 2400 fits
        // the short that the calls take.
        for (int k = 0; k < 3; ++k) lines[k] = calc->AllocLine(static_cast<short>(kRecords));

        benchpair::Run(
            state,
            [&] {
                g_DrawHelper.FillSolid(&dc, 0, 0, kW, kH, SchemeColor(0));
                pane.LoadData(reinterpret_cast<const std::uint8_t*>(bars.data()), kRecords, &instrument);
                double max = 1, min = -1;
                benchmark::DoNotOptimize(pane.GetValueRange(&max, &min, 0));
                benchmark::DoNotOptimize(pane.Draw(&dc, 0));
                benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
            },
            [&] {
                g_DrawHelper.FillSolid(&dc, 0, 0, kW, kH, SchemeColor(0));
                // The bars are handed over again in every run, matching the pane, which also
                // reloads its records each time.
                calc->SetData("600000", 1, 7, bars.data(), static_cast<short>(kRecords), 0, 0);
                benchmark::DoNotOptimize(calc->CalculateEx(0, macd, lines, fcalc::kCalcLineSlots, nullptr, 0));
                benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
            });
        state.counters["records"] = kRecords;
        // The lines go back to the calculator before the calculator goes back to the engine that
        // made it.
        for (float* l : lines) calc->FreeLine(l);
        g_pFormulaCalc->DelCalc(calc);
    }
    FormulaEngineExit();
    g_HomePath.clear();
    g_AppPath.clear();
    std::filesystem::remove_all(dir);
}
QOVA_PAIR(BM_IndicatorPaneMacd);

}  // namespace
