// HHV and LLV over short windows: each result is the window's extreme as a scan
// from the oldest value finds it (the older of equal values, so a zero keeps its
// sign), missing where the window is not full or holds a missing value; over
// series longer than the evaluator's blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "libs/calc/eval.h"
#include "libs/calc/lang.h"

namespace {

std::vector<double> EvalOnCloses(const std::string& expr, const std::vector<double>& closes) {
    calc::Program p;
    calc::CompileError e;
    EXPECT_TRUE(calc::CompileFormula("X:" + expr + ";", {}, p, e)) << expr << " " << e.Text();
    calc::SeriesData d;
    std::vector<double> c = closes;
    d.AssignColumns(c, c, c, c, std::vector<double>(c.size(), 100.0), {});
    calc::Evaluator ev;
    ev.Run(p, d, nullptr, 0, nullptr);
    std::vector<double> r(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) r[i] = ev.Output(0, 0).At(i);
    return r;
}

bool SameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The rule, a window at a time.
double WindowExtreme(const std::vector<double>& x, std::size_t i, std::size_t w, bool high) {
    if (i + 1 < w) return calc::kNaN;
    double m = x[i + 1 - w];
    for (std::size_t j = i + 1 - w; j <= i; ++j) {
        if (std::isnan(x[j])) return calc::kNaN;
        if (high ? x[j] > m : x[j] < m) m = x[j];
    }
    return m;
}

TEST(WindowExtremes, ShortWindowsGiveTheScansValueBitForBit) {
    // Prices with long runs of equal values, zeros of both signs and missing values,
    // across 3000 bars (blocks of the evaluator and of the window code alike).
    std::vector<double> x(3000);
    unsigned s = 5;
    for (std::size_t i = 0; i < x.size(); ++i) {
        s = s * 1103515245u + 12345u;
        const unsigned k = (s >> 16) % 100;
        x[i] = k < 5 ? 0.0 : k < 10 ? -0.0 : k < 12 ? calc::kNaN : static_cast<double>((s >> 8) % 50) / 4 - 6;
    }
    for (std::size_t w = 1; w <= 16; ++w) {
        for (bool high : {true, false}) {
            const std::string expr = std::string(high ? "HHV" : "LLV") + "(C," + std::to_string(w) + ")";
            const std::vector<double> got = EvalOnCloses(expr, x);
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_TRUE(SameBits(got[i], WindowExtreme(x, i, w, high)))
                    << expr << " at " << i << ": " << got[i] << " vs " << WindowExtreme(x, i, w, high);
        }
    }
}

TEST(WindowExtremes, EqualValuesKeepTheOlder) {
    // -0 and +0 compare equal: the older one stands, whichever sign it has.
    const std::vector<double> x = {-0.0, 0.0, 1.0, 0.0, -0.0, -0.0};
    const std::vector<double> hhv = EvalOnCloses("HHV(C,2)", x), llv = EvalOnCloses("LLV(C,2)", x);
    const double M = calc::kNaN;
    const double wantHigh[] = {M, -0.0, 1.0, 1.0, 0.0, -0.0};
    const double wantLow[] = {M, -0.0, 0.0, 0.0, 0.0, -0.0};
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_TRUE(SameBits(hhv[i], wantHigh[i])) << "HHV at " << i << ": " << hhv[i];
        EXPECT_TRUE(SameBits(llv[i], wantLow[i])) << "LLV at " << i << ": " << llv[i];
    }
}

}  // namespace
