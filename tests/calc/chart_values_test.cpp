// What a formula declares for the charts besides its code: horizontal reference
// lines, seven fixed axis values and the day-statistics state; the display
// bytes that switch them on.
#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "libs/calc/formula_file.h"
#include "support/testutil.h"

using calctest::EngineTest;

namespace {

// Sends one formula block down two routes. The first test adds it to the engine, reads the
// declarations back through the record from GetIndexInfo, then starts a second engine over the
// same home_ folder, which finds the formula only because AddFormulaText has already run. The
// second test needs no engine: it parses the block, formats it and parses it again, then puts
// single bad header lines into a small block and expects each to be refused with one error.
constexpr const char* kBlock =
    "FORMULA REFS\nTYPE 0\nDISPLAY 1 1\nREFLINES 20 50 80.5\nAXIS 0 10 20 30 40 50 100\nDAYSTATS\n"
    "CODE\nA:C;\nEND\n";

}  // namespace

TEST_F(EngineTest, ReferenceLinesAxisValuesAndDayStatistics) {
    const int number = engine_.AddFormulaText(kBlock);
    ASSERT_GE(number, 0);
    const calc::tag_INDEXINFO* r = engine_.GetIndexInfo(0, number);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->display[0], 1);
    EXPECT_EQ(r->display[1], 1);
    EXPECT_TRUE(r->state & calc::kStateDayStats);
    EXPECT_EQ(calc::kStateDayStats, 0x80u);
    // Exact comparison works because 20, 50 and 80.5 all have exact binary float values.
    EXPECT_EQ(engine_.GetReferenceLines(r), (std::vector<float>{20, 50, 80.5f}));
    float axis[calc::kFixedAxisValues] = {};
    ASSERT_TRUE(engine_.GetFixedAxisValues(r, axis));
    EXPECT_EQ(std::vector<float>(std::begin(axis), std::end(axis)), (std::vector<float>{0, 10, 20, 30, 40, 50, 100}));

    // A formula without them: none, the output untouched, no state bit.
    const calc::tag_INDEXINFO* macd = engine_.GetIndexInfo(0, "MACD");
    EXPECT_TRUE(engine_.GetReferenceLines(macd).empty());
    float untouched[calc::kFixedAxisValues] = {7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(engine_.GetFixedAxisValues(macd, untouched));
    EXPECT_EQ(untouched[0], 7);
    EXPECT_FALSE(macd->state & calc::kStateDayStats);
    // A pointer that is no record of the engine reads as nothing.
    calc::tag_INDEXINFO copy = *r;
    // The copy has the same bytes as the record, number and state included, so a record is
    // recognised by its address and not by its content.
    EXPECT_TRUE(engine_.GetReferenceLines(&copy).empty());
    EXPECT_FALSE(engine_.GetFixedAxisValues(&copy, axis));
    EXPECT_TRUE(engine_.GetReferenceLines(nullptr).empty());

    // The user file keeps them across a restart.
    calc::CMainCalcInterface again;
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    ASSERT_NE(again.Init(home_.str().c_str(), home_.str().c_str(), "", formulas.c_str()), 0);
    const calc::tag_INDEXINFO* back = again.GetIndexInfo(0, "REFS");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(again.GetReferenceLines(back), (std::vector<float>{20, 50, 80.5f}));
    EXPECT_TRUE(again.GetFixedAxisValues(back, axis));
    EXPECT_EQ(axis[6], 100);
    EXPECT_TRUE(back->state & calc::kStateDayStats);
}

TEST(FormulaFile, ChartDeclarationsAreCheckedAndWrittenBack) {
    calc::FormulaFileResult res = calc::ParseFormulaText(kBlock, "t.qfm");
    ASSERT_EQ(res.formulas.size(), 1u);
    const calc::FormulaDef& d = res.formulas[0];
    EXPECT_EQ(calc::ParseFormulaText(calc::FormatFormulaBlock(d), "u.qfm").formulas.at(0).refLines, d.refLines);
    const std::string again = calc::FormatFormulaBlock(calc::ParseFormulaText(calc::FormatFormulaBlock(d), "u.qfm").formulas.at(0));
    // Formatting must settle after one pass; otherwise the text of a formula would drift each time
    // it is read and written again.
    EXPECT_EQ(again, calc::FormatFormulaBlock(d));
    EXPECT_NE(again.find("REFLINES 20 50 80.5\n"), std::string::npos);
    EXPECT_NE(again.find("AXIS 0 10 20 30 40 50 100\n"), std::string::npos);
    EXPECT_NE(again.find("DAYSTATS\n"), std::string::npos);

    // The first two rows sit just outside 1..16, with no values and with 17. The nan row matters
    // because common number parsers accept that word.
    const struct {
        const char* line;
        const char* error;
    } bad[] = {
        {"REFLINES", "REFLINES 应为 1..16 个数值"},
        {"REFLINES 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", "REFLINES 应为 1..16 个数值"},
        {"REFLINES 10 x", "REFLINES 的数值不对: x"},
        {"AXIS 1 2 3", "AXIS 应为 7 个数值"},
        {"AXIS 1 2 3 4 5 6 nan", "AXIS 的数值不对: nan"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.line);
        const std::string text = std::string("FORMULA X\nTYPE 0\n") + b.line + "\nCODE\nA:C;\nEND\n";
        calc::FormulaFileResult r = calc::ParseFormulaText(text, "b.qfm");
        EXPECT_TRUE(r.formulas.empty());
        ASSERT_EQ(r.errors.size(), 1u);
        // A substring search, since a message can carry a position in front of this text, like the
        // "user.qfm:6:" of the engine's load errors.
        EXPECT_NE(r.errors[0].find(b.error), std::string::npos) << r.errors[0];
        ASSERT_EQ(r.badBlocks.size(), 1u);  // kept as written
    }
}
