// The language: errors with line and column, the future-data flag, attributes,
// and the semantics of the functions on small hand-computed series.
#include "calc_fixture.h"
#include "libs/calc/eval.h"
#include "libs/calc/lang.h"

namespace calctest {
namespace {

using calc::CompileError;
using calc::CompileFormula;
using calc::CompileOptions;
using calc::Program;

// The expected position, with line and column both counted from 1.
struct ErrorCase {
    const char* source;
    int line, column;
};

// Positions point at the offending token: in the nested drawing case, column 14 is the D of
// DRAWICON. For a missing ')' it is one past the end, 7 for a source of six characters. In the
// last but one case each Chinese character counts as one column, so '?' is at 4 whatever its
// length in bytes.
TEST(FormulaLanguage, ErrorsCarryLineAndColumn) {
    const ErrorCase cases[] = {
        {"A:=C;\nB:FOO(C);", 2, 3},            // unknown function
        {"MA(C,5", 1, 7},                       // missing ')' at the end
        {"X:C+;", 1, 5},                        // expression expected
        {"X:C\nY:O;", 2, 1},                    // missing ';' before the next statement
        {"X:MA(C);", 1, 3},                     // wrong argument count, at the name
        {"{ comment\n  not closed", 1, 1},      // unclosed comment
        {"X:C, COLORPINK;", 1, 6},              // unknown attribute
        {"X:'text';", 1, 3},                    // a string outside a drawing function
        {"X:=DRAWTEXT(C>O,L,'a');", 1, 1},      // drawing into an intermediate
        {"X:C>O AND MA(DRAWICON(C,L,1),5);", 1, 14},
        {"价格:=C;\n价格 ? 1;", 2, 4},          // columns count characters
        {"N:=C; N;", 1, 1},                     // a parameter name cannot be redefined
    };
    CompileOptions opt;
    // Given to all cases, but only the last source uses N.
    opt.paramNames = {"N"};
    for (const auto& c : cases) {
        // Fresh objects in each round, so a position or message from an earlier case cannot
        // satisfy the checks.
        Program p;
        CompileError e;
        EXPECT_FALSE(CompileFormula(c.source, opt, p, e)) << c.source;
        EXPECT_EQ(e.line, c.line) << c.source << " : " << e.message;
        EXPECT_EQ(e.column, c.column) << c.source << " : " << e.message;
        EXPECT_FALSE(e.message.empty());
    }
}

TEST(FormulaLanguage, FutureFunctionsAreFlagged) {
    for (const char* src : {"X:REFX(C,1);", "X:ZIG(3,5);", "X:BACKSET(C>O,2);", "X:PEAK(1,5,1);"}) {
        Program p;
        CompileError e;
        ASSERT_TRUE(CompileFormula(src, {}, p, e)) << src << e.Text();
        EXPECT_TRUE(p.usesFuture) << src;
    }
    // The counterpart: functions that look only backwards must leave the flag unset, or a flag
    // that is always set would pass the loop above.
    Program p;
    CompileError e;
    ASSERT_TRUE(CompileFormula("X:REF(C,1)+MA(C,5);", {}, p, e));
    EXPECT_FALSE(p.usesFuture);
}

TEST(FormulaLanguage, AttributesBecomeStylesColoursAndWidths) {
    Program p;
    CompileError e;
    ASSERT_TRUE(CompileFormula("A:C,COLORSTICK; B:C,NODRAW; C1:C,COLORRED,LINETHICK3; D:C,COLOR00FF80; "
                               "E:C,LINETHICK2; C+1,DOTLINE;",
                               {}, p, e))
        << e.Text();
    ASSERT_EQ(p.outputs.size(), 6u);
    EXPECT_EQ(p.outputs[0].style, 2u);
    EXPECT_EQ(p.outputs[1].style, 255u);
    // Red is the lowest byte of the colour, the same order that makes RGB(255,0,0) equal 255 in
    // the function cases below. A COLOR with hex digits is taken as written.
    EXPECT_EQ(p.outputs[2].colour, 0x0000FFu);
    EXPECT_EQ(p.outputs[2].width, 3);
    EXPECT_EQ(p.outputs[3].colour, 0x00FF80u);
    EXPECT_EQ(p.outputs[3].width, 1);  // a colour alone gets width 1, or the painters ignore it
    // All bits set stands for no colour given, even though this line has a width.
    EXPECT_EQ(p.outputs[4].colour, 0xFFFFFFFFu);
    EXPECT_EQ(p.outputs[5].style, 9u);
    EXPECT_TRUE(p.outputs[5].name.empty());
    // Colour-K formulas hold palette colours in the style.
    CompileOptions k;
    // The same Program is compiled into again, so the checks below also need its six earlier
    // outputs to be replaced. COLORSTICK, accepted above, is an error for this type.
    k.type = 3;
    ASSERT_TRUE(CompileFormula("C>O,PALETTE12; C<O,COLORGREEN; C=O;", k, p, e)) << e.Text();
    EXPECT_EQ(p.outputs[0].style, 12u);
    EXPECT_EQ(p.outputs[1].style, 2u);
    EXPECT_EQ(p.outputs[2].style, 2u);  // not given: the line's place
    EXPECT_FALSE(CompileFormula("C>O,COLORSTICK;", k, p, e));
}

// Evaluates one expression over a close series; missing inputs as NaN.
std::vector<double> Eval(const std::string& expr, const std::vector<double>& closes) {
    Program p;
    CompileError e;
    EXPECT_TRUE(CompileFormula("X:" + expr + ";", {}, p, e)) << expr << " " << e.Text();
    calc::SeriesData d;
    std::vector<double> c = closes;
    d.AssignColumns(c, c, c, c, std::vector<double>(c.size(), 100.0), {});
    calc::Evaluator ev;
    ev.Run(p, d, nullptr, 0, nullptr);
    std::vector<double> r(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) r[i] = ev.Output(0, 0).At(i);
    return r;
}

// NaN is unequal to everything, itself included, so expected gaps have to be tested with isnan.
constexpr double M = calc::kNaN;

// expr is the bare expression, which Eval wraps as a line named X; want has one value per bar.
struct FnCase {
    const char* expr;
    std::vector<double> want;
};

TEST(FormulaLanguage, FunctionSemanticsOnHandSeries) {
    // Small enough to trace by hand. HHVBARS(C,3) at bar 2 sees 1, 3, 2 and finds the 3 one bar
    // back. FILTER(C>1,1) fires at bar 1, which silences bar 2, then fires at bar 3.
    // BACKSET(C>4,2) is true at bar 3 and marks bars 2 and 3.
    const std::vector<double> x = {1, 3, 2, 5, 4};
    // Several rows differ only in an edge. A period of 0 means everything since the first bar for
    // SUM and LLV, but gives missing values for MA. BETWEEN includes its bounds and takes them in
    // either order, while RANGE excludes them. LAST(C>1,2,1) checks the two bars before the
    // current one, so bar 2 fails on the 1 at bar 0.
    const FnCase cases[] = {
        {"MA(C,3)", {M, M, 2, 10.0 / 3, 11.0 / 3}},
        {"MA(C,0)", {M, M, M, M, M}},
        {"SUM(C,2)", {M, 4, 5, 7, 9}},
        {"SUM(C,0)", {1, 4, 6, 11, 15}},
        {"REF(C,2)", {M, M, 1, 3, 2}},
        {"REF(C,0)", {1, 3, 2, 5, 4}},
        {"REFX(C,1)", {3, 2, 5, 4, M}},
        {"HHV(C,2)", {M, 3, 3, 5, 5}},
        {"LLV(C,0)", {1, 1, 1, 1, 1}},
        {"HHVBARS(C,3)", {M, M, 1, 0, 1}},
        {"LLVBARS(C,0)", {0, 1, 2, 3, 4}},
        {"EMA(C,3)", {1, 2, 2, 3.5, 3.75}},
        {"SMA(C,3,1)", {1, 5.0 / 3, 16.0 / 9, 77.0 / 27, 262.0 / 81}},
        {"WMA(C,2)", {M, 7.0 / 3, 7.0 / 3, 4, 13.0 / 3}},
        {"DMA(C,0.5)", {1, 2, 2, 3.5, 3.75}},
        {"COUNT(C>2,3)", {M, M, 1, 2, 2}},
        {"EVERY(C>1,2)", {M, 0, 1, 1, 1}},
        {"EXIST(C>4,2)", {M, 0, 0, 1, 1}},
        {"CROSS(C,3)", {0, 0, 0, 1, 0}},
        {"BARSLAST(C>2)", {M, 0, 1, 0, 0}},
        {"BARSCOUNT(C)", {1, 2, 3, 4, 5}},
        {"STD(C,2)", {M, std::sqrt(2.0), std::sqrt(0.5), std::sqrt(4.5), std::sqrt(0.5)}},
        {"STDP(C,2)", {M, 1, 0.5, 1.5, 0.5}},
        {"VAR(C,2)", {M, 2, 0.5, 4.5, 0.5}},
        {"AVEDEV(C,3)", {M, M, 2.0 / 3, 10.0 / 9, 10.0 / 9}},
        {"SLOPE(C,3)", {M, M, 0.5, 1, 1}},
        {"FILTER(C>1,1)", {0, 1, 0, 1, 0}},
        {"BACKSET(C>4,2)", {0, 0, 1, 1, 0}},
        {"LAST(C>1,2,1)", {M, M, 0, 1, 1}},
        {"IF(C>2,C,-C)", {-1, 3, -2, 5, 4}},
        {"MAX(C,3)", {3, 3, 3, 5, 4}},
        {"MIN(C,REF(C,1))", {M, 1, 2, 2, 4}},
        {"BETWEEN(C,4,2)", {0, 1, 1, 0, 1}},
        {"RANGE(C,2,5)", {0, 1, 0, 0, 1}},
        {"MOD(C,2)", {1, 1, 0, 1, 0}},
        {"C/(C-2)", {-1, 3, M, 5.0 / 3, 2}},
        {"SQRT(C-2)", {M, 1, 0, std::sqrt(3.0), std::sqrt(2.0)}},
        {"ROUND(C/3)", {0, 1, 1, 2, 1}},
        {"ROUND(C/3,2)", {0.33, 1, 0.67, 1.67, 1.33}},
        {"INTPART(-C/2)", {0, -1, -1, -2, -2}},
        {"SIGN(C-3)", {-1, 0, -1, 1, 1}},
        {"POW(C,2)", {1, 9, 4, 25, 16}},
        {"LN(C)", {0, std::log(3.0), std::log(2.0), std::log(5.0), std::log(4.0)}},
        {"LOG(C*10)", {1, std::log10(30.0), std::log10(20.0), std::log10(50.0), std::log10(40.0)}},
        {"CONST(C)", {4, 4, 4, 4, 4}},
        {"C>3 AND C<5 OR C=1", {1, 0, 0, 0, 1}},
        {"NOT(C>2)", {1, 0, 1, 0, 0}},
        {"REF(C,1)<>C", {0, 1, 1, 1, 1}},
        {"NOT(REF(C,1))", {M, 0, 0, 0, 0}},
        {"NOT(REF(C,1)>0)", {1, 0, 0, 0, 0}},  // a comparison with a missing value is false
        {"RGB(255,0,0)+C*0", {255, 255, 255, 255, 255}},
        {"BARPOS", {1, 2, 3, 4, 5}},
        {"ISLASTBAR", {0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        auto got = Eval(c.expr, x);
        ASSERT_EQ(got.size(), c.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Has to come before the numeric check, since a comparison with NaN can never succeed.
            if (std::isnan(c.want[i])) {
                EXPECT_TRUE(std::isnan(got[i])) << c.expr << " bar " << i << " got " << got[i];
            } else {
                EXPECT_NEAR(got[i], c.want[i], 1e-9) << c.expr << " bar " << i;
            }
        }
    }
}

TEST(FormulaLanguage, RecursiveAveragesSkipMissingInputs) {
    // A missing input gives a missing output and leaves the running value alone.
    const std::vector<double> x = {2, M, 4, 6};
    // The weight is 2/4, so bar 2 gives (4 + 2)/2 = 3 from the value kept since bar 0, and bar 3
    // gives (6 + 3)/2 = 4.5.
    auto got = Eval("EMA(C,3)", x);
    EXPECT_EQ(got[0], 2);
    EXPECT_TRUE(std::isnan(got[1]));
    EXPECT_NEAR(got[2], 3, 1e-12);
    EXPECT_NEAR(got[3], 4.5, 1e-12);
    auto ma = Eval("MA(C,2)", x);
    // A windowed mean behaves differently: each of the two windows holding the gap is missing, and
    // bar 3 is the first with two present values.
    EXPECT_TRUE(std::isnan(ma[1]) && std::isnan(ma[2]));
    EXPECT_EQ(ma[3], 5);
}

TEST(FormulaLanguage, CommentsCaseAndVariablesResolve) {
    Program p;
    CompileError e;
    // Names match in any case, as with ma5 and Ma5, and an output may be called VOL while its
    // expression reads VOL.
    ASSERT_TRUE(CompileFormula("{block}\nma5:=ma(close,5); // line comment\nout:Ma5-c;\nVOL:VOL*2;", {}, p, e))
        << e.Text();
    // The := line is an intermediate and adds no output; the name given as out is stored in
    // capitals.
    EXPECT_EQ(p.outputs.size(), 2u);
    EXPECT_EQ(p.outputs[0].name, "OUT");
}

}  // namespace
}  // namespace calctest
