// The charts' contract with the formula engine: the UI thread's calculation
// object, engine bars from chart bars, and the layout of an output line.
#include <gtest/gtest.h>

#include <cstring>

#include "core/globals.h"
#include "formula/formula_calc.h"
#include "support/testutil.h"

namespace {

BarRecord Bar(std::uint32_t date, float open, float high, float low, float close, std::uint32_t volume) {
    BarRecord b{};
    b.date = date;
    b.open = open;
    b.high = high;
    b.low = low;
    b.close = close;
    b.amount = 1234.5f;
    b.volume = volume;
    return b;
}

}  // namespace

TEST(FormulaCalc, TheCalculationObjectLivesWithTheEngine) {
    qtest::TempDir home;
    g_AppPath = g_HomePath = home.str();
    ASSERT_EQ(FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/"), 1);
    ASSERT_NE(g_pFormulaCalc, nullptr);
    ASSERT_NE(g_pFormulaCalcData, nullptr);
    // A line of capacity n: 6n + 1 missing floats, so that 6n can be read.
    float* line = g_pFormulaCalcData->AllocLine(10);
    ASSERT_NE(line, nullptr);
    for (std::size_t i = 0; i < fcalc::LineFloats(10); ++i) ASSERT_TRUE(calc::IsMissingFloat(line[i])) << i;
    EXPECT_EQ(fcalc::LineDrawCode(line, 10), 0);
    line[60] = 5.0f;
    EXPECT_EQ(fcalc::LineDrawCode(line, 10), 5);
    line[60] = 10000.0f;
    EXPECT_EQ(fcalc::LineDrawCode(line, 10), 0);
    line[60] = -1.0f;
    EXPECT_EQ(fcalc::LineDrawCode(line, 10), 0);
    g_pFormulaCalcData->FreeLine(line);
    // A failure reads as 65535 in 16 bits.
    float* lines[fcalc::kCalcLineSlots] = {};
    const short rc = g_pFormulaCalcData->CalculateEx(0, 0, lines, fcalc::kCalcLineSlots, nullptr, 0);  // no data fed
    EXPECT_TRUE(fcalc::CalcFailed(rc));
    EXPECT_EQ(static_cast<std::uint16_t>(rc), 65535);
    // A second start replaces both; the exit removes both.
    FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/");
    EXPECT_NE(g_pFormulaCalcData, nullptr);
    FormulaEngineExit();
    EXPECT_EQ(g_pFormulaCalc, nullptr);
    EXPECT_EQ(g_pFormulaCalcData, nullptr);
    g_AppPath.clear();
    g_HomePath.clear();
}

TEST(FormulaCalc, EngineBarsFromChartBars) {
    InstrumentRecord r{};
    std::memcpy(r.code, "600000", 6);
    r.market = 1;
    BarRecord day = Bar(20260318, 10, 11, 9, 10.5f, 777);
    day.count1 = 12;
    day.count2 = 34;
    // Large volumes: the unit in byte 30 multiplies the stored volume.
    BarRecord large = Bar(20260319, 10, 11, 9, 10.5f, 50000000);
    large.count2 = static_cast<std::uint16_t>(100 | (0xC3 << 8));
    const BarRecord bars[2] = {day, large};
    calc::CalcBarRecord out[2];
    ASSERT_EQ(ConvertToCalcData(&r, 1, 4, bars, out, 2, nullptr), 2);
    EXPECT_EQ(+out[0].year, 2026);
    EXPECT_EQ(+out[0].month, 3);
    EXPECT_EQ(+out[0].day, 18);
    EXPECT_EQ(+out[0].hour, 0);
    EXPECT_FLOAT_EQ(+out[0].open, 10);
    EXPECT_FLOAT_EQ(+out[0].high, 11);
    EXPECT_FLOAT_EQ(+out[0].low, 9);
    EXPECT_FLOAT_EQ(+out[0].close, 10.5f);
    EXPECT_FLOAT_EQ(+out[0].amount, 1234.5f);
    EXPECT_FLOAT_EQ(+out[0].volume, 777);
    EXPECT_EQ(+out[0].advance, 12);
    EXPECT_EQ(+out[0].decline, 34);
    EXPECT_FLOAT_EQ(+out[1].volume, 5e9f);
    EXPECT_EQ(+out[1].advance, 0);
    EXPECT_EQ(+out[1].decline, 0);
    // Minute bars: the packed day (year - 2004) * 2048 + month * 100 + day, the minute of day.
    const BarRecord minute = Bar(static_cast<std::uint32_t>((2026 - 2004) * 2048 + 1231) | (595u << 16), 1, 1, 1, 1, 1);
    for (int period : {0, 1, 2, 3, 7, 8}) {
        SCOPED_TRACE(period);
        calc::CalcBarRecord m{};
        ASSERT_EQ(ConvertToCalcData(&r, 1, period, &minute, &m, 1, nullptr), 1);
        EXPECT_EQ(+m.year, 2026);
        EXPECT_EQ(+m.month, 12);
        EXPECT_EQ(+m.day, 31);
        EXPECT_EQ(+m.hour, 9);
        EXPECT_EQ(+m.minute, 55);
    }
    EXPECT_EQ(ConvertToCalcData(&r, 1, 4, nullptr, out, 2, nullptr), 0);
    EXPECT_EQ(ConvertToCalcData(&r, 1, 4, bars, out, 0, nullptr), 0);
}
