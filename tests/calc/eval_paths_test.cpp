// The block-wise evaluation must give the same bits as the node-by-node path:
// across block boundaries, with missing values, scalars and mixed phases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "libs/calc/eval.h"
#include "libs/calc/lang.h"

namespace {

using calc::kNaN;

// Compiles each source once and runs it through two evaluators over the same generated bars, one
// of them with SetBlockwise(false), then compares every output series value by value and as
// written lines. Market supplies repeatable prices with optional gaps, and SameBits decides
// equality. The second test runs one evaluator through changing programs and lengths and holds it
// against a new one for each run.
calc::SeriesData Market(std::size_t n, bool holes) {
    std::vector<double> o, h, l, c, v;
    double p = 10;
    unsigned s = 11;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps by definition, so the constant start value gives the same bars
        // on every platform and a failure can be repeated.
        s = s * 1103515245u + 12345u;
        const double r = static_cast<double>((s >> 8) & 0xFFFF) / 65535.0;
        // Moves the price by at most 3 percent and rounds to two decimals: from 10, r = 1 gives
        // 10.30 and r = 0 gives 9.70.
        const double close = std::round(p * (1 + (r - 0.5) * 0.06) * 100) / 100;
        o.push_back(p);
        c.push_back(close);
        h.push_back(std::max(p, close) + 0.05);
        l.push_back(std::min(p, close) - 0.05);
        v.push_back(std::round(1000 + r * 9000));
        p = close;
    }
    // Positions 511 and 512 lie on both sides of a multiple of 512, so a gap crosses it. Open and
    // low stay present, which mixes missing and real values within one bar.
    if (holes)
        for (std::size_t i : {0ul, 3ul, 511ul, 512ul, 700ul, 701ul, 1023ul, 1200ul})
            if (i < n) c[i] = h[i] = v[i] = kNaN;
    calc::SeriesData d;
    d.AssignColumns(o, h, l, c, v, {});
    return d;
}

bool SameBits(double a, double b) {
    // Two NaNs count as equal whatever their payload. Everything else goes by bits, so 0.0 and
    // -0.0 differ although == would call them equal.
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct PathCase {
    const char* source;
    bool blockwise;  // expected to take the block-wise path
};

TEST(EvalPaths, BlockwiseMatchesNodeByNode) {
    const PathCase cases[] = {
        {"(H+L)/2;", true},
        // A chain longer than one fused group, with a shared term and a division by zero.
        {"C+O*2-H/L+(C-O)/(H-H)+C*0.5-O/4+H*L-C+O+H+L-C*O+(H-L)*3-ABS(C-O)+MAX(C,O)-MIN(H,L)+C/O+O/C;", true},
        {"X:C/0; Y:C/3; Z:-C*2-1/4;", true},
        {"MA(C,20); MA(C,0); MA(C,-1); SUM(V,5); SUM(V,0);", true},
        {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2;", true},
        {"RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;", true},
        {"HHV(H,40); LLV(L,0); HHV(C,3); LLV(C,-2); REF(C,1); REF(C,600); REF(C,-1);", true},
        {"CROSS(MA(C,5),MA(C,10)); CROSS(C,10); CROSS(10,C);", true},
        {"IF(C>O,H,L); IF(C>O,1,V); MAX(C,O); MIN(H,10); ABS(C-O); NOT(C>O); C<>O; C>O AND V>5000 OR C=O;", true},
        {"SMA(C,0,1); SMA(C,3,4); EMA(C,0); EXPMA(H,5); SMA(C,5);", true},
        {"A:=EMA(C,5); B:=COUNT(A>C,3); EMA(B,4)+A; STD(A,5)*2;", true},   // whole-series functions between blocks
        {"A:=SQRT(C)+REFX(C,2); BARSLAST(A>3); LN(MA(C,5));", true},
        {"MA(C,BARSLAST(C>O)+1); REF(C,BARSLAST(C>O));", true},              // per-bar periods
        {"X:=2; Y:=X*3+1; C*Y;", true},
        {"S:=SUM(MAX(H-L,ABS(H-REF(C,1))),4); D:=SUM(IF(H>REF(H,1),H-L,0),4); D*100/S;", true},
        {"IF(1,C,O); CONST(C);", false},
        {"STICKLINE(C>O,O,C,3,0); DRAWTEXT(CROSS(C,MA(C,5)),L,'b'); DRAWKLINE(H,O,L,C);", true},
    };
    // The shortest lengths are below most of the periods used, 511 to 513 surround a multiple of
    // 512, and 1300 takes in the gap at 1200.
    for (std::size_t n : {1ul, 2ul, 9ul, 511ul, 512ul, 513ul, 1300ul}) {
        for (bool holes : {false, true}) {
            const calc::SeriesData d = Market(n, holes);
            for (const PathCase& pc : cases) {
                calc::Program p;
                calc::CompileError e;
                ASSERT_TRUE(calc::CompileFormula(pc.source, {}, p, e)) << pc.source << " " << e.Text();
                calc::Evaluator fast, slow;
                slow.SetBlockwise(false);
                ASSERT_TRUE(fast.Run(p, d, nullptr, 0, nullptr));
                ASSERT_TRUE(slow.Run(p, d, nullptr, 0, nullptr));
                // Without this check, a source that quietly fell back to the other path would be
                // compared with itself and pass.
                EXPECT_EQ(fast.LastRunBlockwise(), pc.blockwise) << pc.source;
                ASSERT_EQ(fast.OutputCount(), slow.OutputCount());
                for (int k = 0; k < fast.OutputCount(); ++k)
                    for (int s = 0; s < 6; ++s) {
                        const calc::Val& a = fast.Output(k, s);
                        const calc::Val& b = slow.Output(k, s);
                        ASSERT_EQ(a.IsScalar(), b.IsScalar()) << pc.source << " line " << k;
                        for (std::size_t i = 0; i < n; ++i)
                            ASSERT_TRUE(SameBits(a.At(i), b.At(i)))
                                << pc.source << " line " << k << " series " << s << " bar " << i << " of " << n
                                << (holes ? " with holes" : "") << ": " << a.At(i) << " vs " << b.At(i);
                        // Both buffers start as zeros, so elements that WriteLine leaves alone
                        // compare equal. The one extra float reveals a write past the six series
                        // by either side.
                        std::vector<float> la(6 * n + 1), lb(6 * n + 1);
                        fast.WriteLine(k, la.data(), false);
                        slow.WriteLine(k, lb.data(), false);
                        // Stricter than SameBits: in the written line even missing values must
                        // have identical bits.
                        ASSERT_EQ(0, std::memcmp(la.data(), lb.data(), la.size() * sizeof(float))) << pc.source;
                    }
            }
        }
    }
}

// One evaluator reused for different programs and lengths keeps no stale state.
TEST(EvalPaths, ReusedEvaluatorMatchesFreshOne) {
    const char* sources[] = {"HHV(H,40)+EMA(C,3);", "MA(C,5); CROSS(C,O);", "SUM(V,0)/2;"};
    calc::Evaluator reused;
    // With two rounds the length goes 1300, 37, 1300, 37, so buffers are reused both after
    // shrinking and after growing.
    for (int round = 0; round < 2; ++round)
        for (std::size_t n : {1300ul, 37ul}) {
            const calc::SeriesData d = Market(n, true);
            for (const char* src : sources) {
                calc::Program p;
                calc::CompileError e;
                ASSERT_TRUE(calc::CompileFormula(src, {}, p, e));
                calc::Evaluator fresh;
                reused.Run(p, d, nullptr, 0, nullptr);
                fresh.Run(p, d, nullptr, 0, nullptr);
                for (int k = 0; k < fresh.OutputCount(); ++k)
                    for (std::size_t i = 0; i < n; ++i)
                        ASSERT_TRUE(SameBits(reused.Output(k, 0).At(i), fresh.Output(k, 0).At(i))) << src;
            }
        }
}

}  // namespace
