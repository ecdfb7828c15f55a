// Damaged formula files: cut, spoilt and random copies of a shipped file parse
// without fault, and every block is either read or kept verbatim as refused.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "libs/calc/formula_file.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

std::string Shipped() {
    return plat::GbkToUtf8(qtest::ReadFile(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/indicators.qfm"));
}

void Check(const std::string& text, const std::string& what) {
    const calc::FormulaFileResult res = calc::ParseFormulaText(text, "f.qfm");
    for (const calc::FormulaDef& d : res.formulas) {
        if (d.deleted)
            continue;  // a deletion mark carries no formula
        EXPECT_LE(d.params.size(), 16u) << what;
        EXPECT_EQ(calc::CountParamMarkers(d.desc), static_cast<int>(d.params.size())) << what;
        for (const calc::FormulaParamDef& p : d.params)
            EXPECT_TRUE(p.minValue <= p.defValue && p.defValue <= p.maxValue) << what << " " << d.acronym;
        // A read block formats back to a block that reads the same.
        const calc::FormulaFileResult again = calc::ParseFormulaText(calc::FormatFormulaBlock(d), "g.qfm");
        ASSERT_EQ(again.formulas.size(), 1u) << what << " " << d.acronym;
        EXPECT_EQ(again.formulas[0].acronym, d.acronym) << what;
        EXPECT_EQ(again.formulas[0].source, d.source) << what;
    }
    for (std::string bad : res.badBlocks) {
        if (!bad.empty() && bad.back() == '\n' && text.find(bad) == std::string::npos)
            bad.pop_back();  // the last line of the text, kept with a line end
        EXPECT_NE(text.find(bad), std::string::npos) << what << ": a refused block was not kept as read";
    }
}

}  // namespace

TEST(FormulaFileRobustness, CutSpoiltAndRandomFiles) {
    const std::string valid = Shipped();
    ASSERT_FALSE(valid.empty());
    ASSERT_TRUE(calc::ParseFormulaText(valid, "f.qfm").errors.empty());
    // Cuts at a spread of points plus every point of the first blocks.
    const std::size_t step = valid.size() > 3000 ? valid.size() / 200 : 1;
    for (std::size_t n = 0; n < valid.size(); n += (n < 1500 ? 1 : step)) {
        Check(valid.substr(0, n), "cut at " + std::to_string(n));
        if (::testing::Test::HasFailure())
            return;
    }
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::string spoilt = valid;
        for (int k = 0; k < 1 + static_cast<int>(seed % 10); ++k)
            spoilt[rng() % spoilt.size()] = "\n \tE0-9#ABCDPARAMFORMULA"[rng() % 24];
        Check(spoilt, "spoilt seed " + std::to_string(seed));
        std::string noise(rng() % 4000, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        Check(noise, "noise seed " + std::to_string(seed));
        // Noise of keyword-shaped lines reaches the field checks.
        static const char* kWords[] = {"FORMULA X", "TYPE 0", "TYPE 9", "NAME n", "PARAM N 1 9 5 1",
                                       "PARAM N 9 1 5 1", "PARAM N 1 9 99999999999999999999 1",
                                       "DESC Param#1", "DESC Param#2", "GROUP -5", "DISPLAY 1",
                                       "DISPLAY 1 2 3", "FLAGS MAIN BAD", "CODE", "C;", "END", "DELETED", ""};
        std::string words;
        for (int k = 0; k < 80; ++k)
            words += std::string(kWords[rng() % std::size(kWords)]) + (rng() % 3 ? "\n" : "\r\n");
        Check(words, "words seed " + std::to_string(seed));
        if (::testing::Test::HasFailure())
            return;
    }
}
