// Hostile formula texts: nesting deep enough to exhaust a stack, number literals
// beyond the double range, byte-order marks and bytes that are not UTF-8, picture
// names that leave their folder, and drawing arguments outside what the painters
// can draw.
#include <filesystem>
#include <fstream>

#include "calc_fixture.h"
#include "libs/calc/eval.h"
#include "libs/calc/lang.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace calctest {
namespace {

using calc::kMaxFormulaNesting;

// Feeds extreme formula text to the compiler and the engine and checks either the exact place of
// the error or the value that comes out. Deep nesting is built with Repeat and run by
// CompileOnWorker, so both compiling and evaluating have to fit on a worker thread's stack. Other
// tests go through user files and imports, where one bad formula must not disturb its neighbours.
// The last fixture runs drawing functions over eight bars and reads the limited arguments back
// from the output line.
std::string Repeat(const std::string& s, int n) {
    std::string r;
    // Here n must not be negative, as the cast would turn it into an enormous reservation.
    r.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// Check ok first: after a refused compilation last is still 0, which looks like a computed value.
struct CompileOutcome {
    bool ok = false;
    calc::CompileError err;
    double last = 0;  // output 0 at the last bar, when it compiled
};

// Compiles and evaluates on a worker thread: the formula alert worker parses and
// computes on such a stack, and the sanitizer build needs far more stack per level.
CompileOutcome CompileOnWorker(const std::string& src, const calc::SeriesData& data) {
    CompileOutcome out;
    // The lambda writes to out and reads src and data by reference, so the worker has to be joined
    // before this function returns.
    plat::Thread worker([&] {
        calc::Program p;
        out.ok = calc::CompileFormula(src, {}, p, out.err);
        if (!out.ok) return;
        calc::Evaluator ev;
        ev.Run(p, data, nullptr, 0, nullptr);
        // Needs at least one bar, since the index is data.n - 1.
        out.last = ev.Output(0, 0).At(data.n - 1);
    });
    EXPECT_TRUE(worker.Join(60000));
    return out;
}

calc::SeriesData ThreeBars() {
    calc::SeriesData d;
    // The columns are open, high, low, close and volume. Close is above open in all three bars, so
    // C>O holds everywhere and the nested IFs below take their first branch.
    d.AssignColumns({10, 11, 12}, {11, 12, 13}, {9, 10, 11}, {10.5, 11.5, 12.5}, {100, 200, 300}, {});
    return d;
}

TEST(FormulaNesting, TooDeepFormulasAreCompileErrorsAtTheFirstLevelPastTheLimit) {
    const int over = kMaxFormulaNesting + 1;  // the level whose token is reported
    struct Case {
        std::string what, src;
        int line, column;
    };
    // The expected column is the start of the first level plus the width of one level times (over
    // - 1). "IF(C>O," is seven characters wide, so level 1 is at column 3, level 2 at 10 and level
    // 3 at 17. "DRAWICON(" takes nine columns, which puts its first inner parenthesis at column
    // 10.
    const Case cases[] = {
        // "X:" takes columns 1 and 2; the deep part starts at column 3 of line 2.
        {"5800 parentheses", "A:=C;\nX:" + Repeat("(", 5800) + "C" + Repeat(")", 5800) + ";", 2, 2 + over},
        {"10000 signs", "A:=C;\nX:" + Repeat("-", 10000) + "C;", 2, 2 + over},
        {"10000 NOT", "A:=C;\nX:" + Repeat("NOT ", 10000) + "C;", 2, 3 + 4 * (over - 1)},
        {"3000 nested IF", "A:=C;\nX:" + Repeat("IF(C>O,", 3000) + "1" + Repeat(",0)", 3000) + ";", 2,
         3 + 7 * (over - 1)},
        {"calls in calls", "A:=C;\nX:" + Repeat("ABS(", 4000) + "C" + Repeat(")", 4000) + ";", 2,
         3 + 4 * (over - 1)},
        {"a deep drawing argument", "A:=C;\nDRAWICON(" + Repeat("(", 6000) + "C" + Repeat(")", 6000) + ",L,1);", 2,
         10 + over - 1},
    };
    const calc::SeriesData data = ThreeBars();
    for (const Case& c : cases) {
        const CompileOutcome r = CompileOnWorker(c.src, data);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.err.line, c.line) << c.what << ": " << r.err.message;
        EXPECT_EQ(r.err.column, c.column) << c.what << ": " << r.err.message;
        EXPECT_NE(r.err.message.find("嵌套太深"), std::string::npos) << c.what << ": " << r.err.message;
    }
}

TEST(FormulaNesting, FormulasAtTheLimitCompileAndComputeOnAWorkerStack) {
    const int n = kMaxFormulaNesting;
    const calc::SeriesData data = ThreeBars();
    struct Case {
        std::string what, src;
        double want;  // at the last bar: close 12.5, open 12
    };
    // Each wrapper hands its inner value through unchanged, so the close of 12.5 must come out of
    // the innermost level. The NOT row cancels out in pairs and leaves C>O, which is 1.
    const Case cases[] = {
        {"parentheses", "X:" + Repeat("(", n) + "C" + Repeat(")", n) + ";", 12.5},
        {"signs", "X:" + Repeat("-", n) + "C;", 12.5},  // an even count
        {"NOT", "X:" + Repeat("NOT ", n) + "C>O;", 1},  // NOT binds looser than ">"
        {"nested IF", "X:" + Repeat("IF(C>O,", n) + "C" + Repeat(",0)", n) + ";", 12.5},
        // Parentheses inside every IF argument: each pair is a level of its own.
        {"IF of parentheses", "X:" + Repeat("IF((C>O),", n / 2) + "C" + Repeat(",0)", n / 2) + ";", 12.5},
    };
    for (const Case& c : cases) {
        const CompileOutcome r = CompileOnWorker(c.src, data);
        // Stops here on failure, because last would hold its default and the comparison below
        // would only confuse the report.
        ASSERT_TRUE(r.ok) << c.what << ": " << r.err.Text();
        EXPECT_DOUBLE_EQ(r.last, c.want) << c.what;
    }
}

class HardeningEngineTest : public EngineTest {};

TEST_F(HardeningEngineTest, AUserFileWithATooDeepFormulaLoadsTheOthers) {
    const std::string deep = "X:" + Repeat("(", 5800) + "C" + Repeat(")", 5800) + ";";
    const std::string text = "FORMULA GOOD1\nTYPE 0\nCODE\nX:C+1;\nEND\n"
                             "FORMULA DEEP\nTYPE 0\nCODE\nA:=C;\n" + deep + "\nEND\n"
                             "FORMULA GOOD2\nTYPE 0\nCODE\nX:C*2;\nEND\n";
    // An output stream does not create folders, so this one has to exist before the file is
    // opened.
    std::filesystem::create_directories(home_.str() + "/formulas");
    {
        // The inner scope closes the stream, which flushes the text to disk before Init reads it.
        std::ofstream f(home_.str() + "/formulas/user.qfm", std::ios::binary);
        f << plat::Utf8ToGbk(text);
    }
    // A fresh start-up over that user file, running on a worker stack.
    calc::CMainCalcInterface engine;
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    int rc = 0;
    plat::Thread start([&] { rc = engine.Init(home_.str().c_str(), home_.str().c_str(), "", formulas.c_str()); });
    ASSERT_TRUE(start.Join(60000));
    ASSERT_NE(rc, 0);
    engine.RegisterCallBackFunc(FakeDataCallback, nullptr, nullptr);
    const int deepNo = engine.GetIndexNo(0, "DEEP");
    ASSERT_GE(deepNo, 0);
    EXPECT_NE(engine.GetIndexInfo(0, deepNo)->state & calc::kStateNotCompiled, 0u);
    EXPECT_NE(engine.GetCompileError(0, deepNo).find("第2行第" + std::to_string(2 + kMaxFormulaNesting + 1) + "列"),
              std::string::npos)
        << engine.GetCompileError(0, deepNo);
    // The shipped formulas and the other user formulas compute.
    const auto bars = MakeBars(30);
    // This engine is separate from the fixture's, so it needs its own calculator, handed back with
    // DelCalc after its line has been freed.
    calc::CCalcBase* calc = engine.NewCalc();
    calc->SetData("600000", 1, 4, bars.data(), 30, 0, 0);
    float* line = calc->AllocLine(30);
    // There is one slot, and Calculate is given a 1 along with it, even for MACD, which has three
    // outputs.
    float* lines[1] = {line};
    for (const char* name : {"GOOD1", "GOOD2", "MACD"}) {
        const int no = engine.GetIndexNo(0, name);
        ASSERT_GE(no, 0) << name;
        EXPECT_EQ(engine.GetIndexInfo(0, no)->state & calc::kStateNotCompiled, 0u) << name;
        EXPECT_EQ(calc->Calculate(0, no, lines, 1, nullptr, 0), 0) << name << calc->LastError();
    }
    // Computed again because the loop ended with MACD, whose values now fill the shared buffer.
    ASSERT_EQ(calc->Calculate(0, engine.GetIndexNo(0, "GOOD1"), lines, 1, nullptr, 0), 0);
    EXPECT_FLOAT_EQ(line[29], bars[29].close + 1);
    ASSERT_EQ(calc->Calculate(0, engine.GetIndexNo(0, "GOOD2"), lines, 1, nullptr, 0), 0);
    EXPECT_FLOAT_EQ(line[29], bars[29].close * 2);
    EXPECT_EQ(calc->Calculate(0, deepNo, lines, 1, nullptr, 0), -1);
    calc->FreeLine(line);
    engine.DelCalc(calc);
}

TEST(FormulaLiterals, NumbersBeyondTheDoubleRangeAreRefused) {
    calc::Program p;
    calc::CompileError e;
    const std::string huge(400, '9');
    EXPECT_FALSE(calc::CompileFormula("X:C+" + huge + ";", {}, p, e));
    EXPECT_EQ(e.line, 1);
    // "X:C+" fills columns 1 to 4, so the error points at the first digit of the literal.
    EXPECT_EQ(e.column, 5);
    EXPECT_NE(e.message.find("超出范围"), std::string::npos) << e.message;
    // The first literal has 402 characters but a value near 1, and it passes: the magnitude
    // decides, not the number of digits.
    EXPECT_FALSE(calc::CompileFormula("X:0." + huge + " + 1" + std::string(320, '0') + ";", {}, p, e));
    EXPECT_EQ(e.column, 408);  // the second literal, after "X:", 402 characters and " + "
    // 10^308 is still a double.
    ASSERT_TRUE(calc::CompileFormula("X:1" + std::string(308, '0') + ";", {}, p, e)) << e.Text();
    // A formula that is a lone literal compiles to a single node, so the parsed number can be read
    // from it directly.
    ASSERT_EQ(p.nodes.size(), 1u);
    EXPECT_DOUBLE_EQ(p.nodes[0].value, 1e308);
}

TEST(FormulaText, AByteOrderMarkIsSkippedAndBytesThatAreNotUtf8AreRefused) {
    calc::Program p;
    calc::CompileError e;
    ASSERT_TRUE(calc::CompileFormula("\xEF\xBB\xBF" "X:C;\n价:=O;", {}, p, e)) << e.Text();
    // A mark further in is no blank.
    EXPECT_FALSE(calc::CompileFormula("X:C;\xEF\xBB\xBF", {}, p, e));
    struct Case {
        const char* what;
        std::string src;
        int line, column;
    };
    // Columns count characters, not bytes: 价 takes three bytes but one column, so the bad bytes
    // after it are reported at column 2. C0 AF would decode to a slash in two bytes instead of
    // one, and ED A0 80 to U+D800; UTF-8 forbids both forms.
    const Case cases[] = {
        {"raw GBK name", "X:=C;\n" + plat::Utf8ToGbk("价格") + ":X;", 2, 1},
        {"raw GBK after UTF-8", "价格:=C;\n价" + plat::Utf8ToGbk("格") + ":X;", 2, 2},
        {"cut sequence at the end", "X:C;\xE4\xBB", 1, 5},
        {"overlong slash", "X:C\xC0\xAF;", 1, 4},
        {"surrogate", "X:C\xED\xA0\x80;", 1, 4},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(calc::CompileFormula(c.src, {}, p, e)) << c.what;
        EXPECT_EQ(e.line, c.line) << c.what;
        EXPECT_EQ(e.column, c.column) << c.what;
        EXPECT_NE(e.message.find("UTF-8"), std::string::npos) << c.what << ": " << e.message;
    }
}

TEST_F(HardeningEngineTest, ImportedFilesWithAByteOrderMarkAreReadAsUtf8) {
    const std::string utf8File = home_.str() + "/bom.txt", gbkFile = home_.str() + "/gbk.txt";
    {
        // The stream is a temporary, destroyed at the end of the statement, so the file is
        // complete before the import opens it.
        std::ofstream(utf8File, std::ios::binary) << "\xEF\xBB\xBF"
                                                  << "FORMULA 中文名\nTYPE 0\nNAME 全称\nCODE\n价:C;\nEND\n";
        // Without a mark a file is GBK, as before.
        std::ofstream(gbkFile, std::ios::binary) << plat::Utf8ToGbk("FORMULA GBKNAME\nTYPE 0\nCODE\n价:C;\nEND\n");
    }
    int type = -1, number = -1;
    ASSERT_NE(engine_.AutoImportExport(0, utf8File.c_str(), &type, &number), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(number, engine_.GetIndexNo(0, "中文名"));
    EXPECT_EQ(engine_.GetCompileError(0, number), "");
    EXPECT_EQ(plat::GbkFieldToUtf8(engine_.GetIndexInfo(0, number)->fullName), "全称");
    ASSERT_NE(engine_.AutoImportExport(0, gbkFile.c_str(), &type, &number), 0);
    EXPECT_EQ(number, engine_.GetIndexNo(0, "GBKNAME"));
    EXPECT_EQ(engine_.GetCompileError(0, number), "");
    // Pasted text with a mark, as the editor hands it over.
    std::string err;
    // Two marks are accepted here, one before the block and one at the start of its code. The
    // first literal is split because a hex escape takes in all following hex digits, and the F of
    // FORMULA is one; the X after the second mark is not.
    EXPECT_GE(engine_.AddFormulaText("\xEF\xBB\xBF" "FORMULA PASTED\nTYPE 0\nCODE\n\xEF\xBB\xBFX:C;\nEND\n", nullptr,
                                     &err),
              0)
        << err;
    const int pasted = engine_.GetIndexNo(0, "PASTED");
    ASSERT_GE(pasted, 0);
    EXPECT_EQ(engine_.GetCompileError(0, pasted), "");
}

TEST(FormulaPictures, BitmapNamesMustBePlainNamesOfThePictureFolder) {
    struct Case {
        std::string src;
        bool ok;
    };
    // A dot inside a name is allowed, as in 'a.b'. Refused are the empty name, the bare '..' and
    // names holding a slash, a backslash or a colon. DRAWGBK carries its picture name as the fifth
    // argument and follows the same rule.
    const Case cases[] = {
        {"DRAWBMP(C>O,L,'buy');", true},
        {"DRAWBMP(C>O,L,'买点1');", true},
        {"DRAWBMP(C>O,L,'a.b');", true},
        {"DRAWBMP(C>O,L,'..\\..\\..\\x');", false},
        {"DRAWBMP(C>O,L,'../x');", false},
        {"DRAWBMP(C>O,L,'sub\\x');", false},
        {"DRAWBMP(C>O,L,'/etc/x');", false},
        {"DRAWBMP(C>O,L,'C:x');", false},
        {"DRAWBMP(C>O,L,'..');", false},
        {"DRAWBMP(C>O,L,'');", false},
        {"DRAWGBK(C>O,0,0,0,'sky',1);", true},
        {"DRAWGBK(C>O,0,0,0,'..\\sky',1);", false},
    };
    for (const Case& c : cases) {
        calc::Program p;
        calc::CompileError e;
        const bool ok = calc::CompileFormula(c.src, {}, p, e);
        EXPECT_EQ(ok, c.ok) << c.src << " " << e.Text();
        if (!c.ok) {
            EXPECT_NE(e.message.find("signals"), std::string::npos) << c.src << ": " << e.message;
            // find gives a byte offset from 0 and columns count from 1, hence the + 1: the quote
            // in "DRAWBMP(C>O,L,'../x');" is at offset 14, column 15. Offsets and columns agree
            // only because the refused rows are pure ASCII.
            EXPECT_EQ(e.column, static_cast<int>(c.src.find('\'')) + 1) << c.src;  // at the text
        }
    }
}

class DrawingRangeTest : public EngineTest {
protected:
    void SetUp() override {
        // Overriding SetUp hides the base version, so it has to be called by hand, and before this
        // class adds its bars.
        EngineTest::SetUp();
        bars_ = MakeBars(8);
        Market().bars["600000"] = bars_;
    }
    float S(const Result& r, int series, int bar) const {
        // A raw line stores its series one after another, each as long as the bars: with 8 bars,
        // series 2 at bar 7 is element 2 * 8 + 7 = 23.
        return r.Raw(0, static_cast<std::size_t>(series) * bars_.size() + static_cast<std::size_t>(bar));
    }
    std::vector<CalcBarRecord> bars_;
};

TEST_F(DrawingRangeTest, ArgumentsAreKeptInsideWhatThePaintersDraw) {
    struct Case {
        std::string src;
        int series;
        std::function<float(int bar)> want;
    };
    // The series number equals the position of the argument in the call. Expected ranges are 0..41
    // for icons, 0..1000 for rectangle corners, 0..1 for text and number positions and 0..16777215
    // for colours, the largest 24-bit value, which a float still holds exactly. STICKLINE widths
    // stop at 100, and -9 becomes -1. BARPOS counts from 1, so BARPOS*10 gives 10 at bar 0, 40 at
    // bar 3 and 41 from bar 4 on.
    const Case cases[] = {
        {"DRAWICON(1,L,1000);", 2, [](int) { return 41.0f; }},
        {"DRAWICON(1,L,-3);", 2, [](int) { return 0.0f; }},
        {"DRAWICON(1,L,BARPOS*10);", 2, [](int i) { return std::min(41.0f, 10.0f * static_cast<float>(i + 1)); }},
        {"DRAWRECTREL(-5000,-5000,99999,99999,COLORRED);", 0, [](int) { return 0.0f; }},
        {"DRAWRECTREL(-5000,-5000,99999,99999,COLORRED);", 1, [](int) { return 0.0f; }},
        {"DRAWRECTREL(-5000,-5000,99999,99999,COLORRED);", 2, [](int) { return 1000.0f; }},
        {"DRAWRECTREL(-5000,-5000,99999,99999,COLORRED);", 3, [](int) { return 1000.0f; }},
        {"DRAWRECTREL(-5000,-5000,99999,99999,COLORRED);", 4, [](int) { return 255.0f; }},
        {"DRAWRECTREL(10,20,30,40,-7);", 4, [](int) { return 0.0f; }},
        {"DRAWRECTREL(10,20,30,40,99999999);", 4, [](int) { return 16777215.0f; }},
        {"DRAWTEXT_FIX(1,2,-1,0,'a');", 1, [](int) { return 1.0f; }},
        {"DRAWTEXT_FIX(1,2,-1,0,'a');", 2, [](int) { return 0.0f; }},
        {"DRAWNUMBER_FIX(1,0.25,0.75,1,C);", 1, [](int) { return 0.25f; }},  // inside: unchanged
        {"DRAWNUMBER_FIX(1,0.25,0.75,1,C);", 2, [](int) { return 0.75f; }},
        {"STICKLINE(1,O,C,5000,0);", 3, [](int) { return 100.0f; }},
        {"STICKLINE(1,O,C,-9,0);", 3, [](int) { return -1.0f; }},
        {"STICKLINE(1,O,C,0.8,0);", 3, [](int) { return 0.8f; }},
        {"DRAWBAND(C,-1,O,99999999);", 1, [](int) { return 0.0f; }},
        {"DRAWBAND(C,-1,O,99999999);", 3, [](int) { return 16777215.0f; }},
        {"DRAWGBK(1,-5,99999999,0,0,1);", 1, [](int) { return 0.0f; }},
        {"DRAWGBK(1,-5,99999999,0,0,1);", 2, [](int) { return 16777215.0f; }},
    };
    for (const Case& c : cases) {
        const Result r = RunSource(0, c.src, bars_);
        // An out-of-range argument is not an error: the run returns 0 and the value is limited.
        ASSERT_EQ(r.rc, 0) << c.src << " " << calc_->LastError();
        for (int i = 0; i < static_cast<int>(bars_.size()); ++i)
            EXPECT_FLOAT_EQ(S(r, c.series, i), c.want(i)) << c.src << " series " << c.series << " bar " << i;
    }
    // A missing value stays missing; values passed through untouched keep their bars.
    const Result r = RunSource(0, "DRAWICON(1,L,IF(BARPOS>4,DRAWNULL,5));", bars_);
    ASSERT_EQ(r.rc, 0);
    EXPECT_FLOAT_EQ(S(r, 2, 0), 5.0f);
    // BARPOS is 8 at the last bar, so the IF yields DRAWNULL there. Limiting must not turn that
    // into 0 or 41, or an icon would appear where none was asked for.
    EXPECT_TRUE(calc::IsMissingFloat(S(r, 2, 7)));
    EXPECT_FLOAT_EQ(S(r, 1, 3), bars_[3].low);
}

}  // namespace
}  // namespace calctest
