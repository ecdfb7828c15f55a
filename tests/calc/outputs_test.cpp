// Output lines as the painters read them: drawing kinds, the constants at the
// elements both chart painters read, condition and trading-system lines.
#include "calc_fixture.h"
#include "platform/text.h"

namespace calctest {
namespace {

class OutputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bars_ = MakeBars(12);
        n_ = 12;
        Market().bars["600000"] = bars_;
    }
    // Element e of line 0 of `src`.
    Result Draw(const std::string& src) {
        Result r = RunSource(0, src, bars_);
        EXPECT_EQ(r.rc, 0) << calc_->LastError();
        return r;
    }
    float S(const Result& r, int series, int bar) const { return r.Raw(0, static_cast<std::size_t>(series * n_ + bar)); }
    static float Cond(const CalcBarRecord& b) { return b.close > b.open ? 1.0f : 0.0f; }
    std::vector<CalcBarRecord> bars_;
    int n_ = 0;
};

TEST_F(OutputTest, PlainLineHoldsSeriesZeroAndKindZero) {
    Result r = Draw("C;");
    for (int i = 0; i < n_; ++i) EXPECT_FLOAT_EQ(S(r, 0, i), float{bars_[static_cast<std::size_t>(i)].close});
    for (int e = n_; e < 6 * n_; ++e) EXPECT_TRUE(calc::IsMissingFloat(r.Raw(0, static_cast<std::size_t>(e))));
    EXPECT_EQ(r.Raw(0, 6 * static_cast<std::size_t>(n_)), 0.0f);
}

TEST_F(OutputTest, EachDrawingKindHasThePaintersLayout) {
    const int t1 = engine_.TextNumber("买入");
    const int t2 = engine_.TextNumber("说明");
    const int bmp = engine_.TextNumber("up");
    ASSERT_GE(t1, 0);
    struct Case {
        int kind;
        std::string src;
        // Expected series s at bar i (nullopt: missing), by kind.
        std::function<Opt(int s, const CalcBarRecord& b)> want;
    };
    const Case cases[] = {
        {1, "DRAWKLINE(H,O,L,C);", [](int s, const CalcBarRecord& b) -> Opt {
             const float v[4] = {b.high, b.open, b.low, b.close};
             return s < 4 ? Opt(v[s]) : Opt();
         }},
        {2, "STICKLINE(C>O,O,C,0.8,1);", [](int s, const CalcBarRecord& b) -> Opt {
             const double v[5] = {Cond(b), b.open, b.close, 0.8f, 1};
             return s < 5 ? Opt(v[s]) : Opt();
         }},
        {3, "DRAWICON(C>O,L,5);", [](int s, const CalcBarRecord& b) -> Opt {
             const double v[3] = {Cond(b), b.low, 5};
             return s < 3 ? Opt(v[s]) : Opt();
         }},
        {4, "DRAWTEXT(C>O,H,'买入');", [t1](int s, const CalcBarRecord& b) -> Opt {
             const double v[3] = {Cond(b), b.high, static_cast<double>(t1)};
             return s < 3 ? Opt(v[s]) : Opt();
         }},
        {5, "DRAWBAND(H,COLORRED,L,COLORGREEN);", [](int s, const CalcBarRecord& b) -> Opt {
             const double v[4] = {b.high, 0x0000FF, b.low, 0x00FF00};
             return s < 4 ? Opt(v[s]) : Opt();
         }},
        {6, "DRAWNUMBER(C>O,H,C);", [](int s, const CalcBarRecord& b) -> Opt {
             const double v[3] = {Cond(b), b.high, b.close};
             return s < 3 ? Opt(v[s]) : Opt();
         }},
        {7, "DRAWTEXT_FIX(ISLASTBAR,0.25,0.5,1,'说明');", [t2, this](int s, const CalcBarRecord& b) -> Opt {
             const double v[5] = {&b == &bars_.back() ? 1.0 : 0.0, 0.25, 0.5, 1, static_cast<double>(t2)};
             return s < 5 ? Opt(v[s]) : Opt();
         }},
        {8, "DRAWNUMBER_FIX(ISLASTBAR,0.5,0.25,0,C);", [this](int s, const CalcBarRecord& b) -> Opt {
             const double v[5] = {&b == &bars_.back() ? 1.0 : 0.0, 0.5, 0.25, 0, b.close};
             return s < 5 ? Opt(v[s]) : Opt();
         }},
        {9, "DRAWBMP(C>O,L,'up');", [bmp](int s, const CalcBarRecord& b) -> Opt {
             const double v[3] = {Cond(b), b.low, static_cast<double>(bmp)};
             return s < 3 ? Opt(v[s]) : Opt();
         }},
        {10, "DRAWGBK(C>0,RGB(0,255,0),RGB(0,0,255),1,0,1);", [](int s, const CalcBarRecord&) -> Opt {
             const double v[6] = {1, 0x00FF00, 0xFF0000, 1, 0, 1};
             return Opt(v[s]);
         }},
        {11, "DRAWRECTREL(0,100,1000,900,COLORRED);", [](int s, const CalcBarRecord&) -> Opt {
             const double v[5] = {0, 100, 1000, 900, 0x0000FF};
             return s < 5 ? Opt(v[s]) : Opt();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        Result r = Draw(c.src);
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.Raw(0, 6 * static_cast<std::size_t>(n_)), static_cast<float>(c.kind));
        for (int s = 0; s < 6; ++s)
            for (int i = 0; i < n_; ++i) {
                Opt w = c.want(s, bars_[static_cast<std::size_t>(i)]);
                float got = S(r, s, i);
                if (!w) {
                    EXPECT_TRUE(calc::IsMissingFloat(got)) << "series " << s << " bar " << i;
                } else {
                    EXPECT_NEAR(got, *w, 1e-4) << "series " << s << " bar " << i;
                }
            }
    }
}

TEST_F(OutputTest, ConstantsSitWhereBothPaintersReadThem) {
    const std::size_t n = static_cast<std::size_t>(n_);
    // Stick width and empty flag at 4n−1 and 5n−1 (both painters).
    Result st = Draw("STICKLINE(C>O,O,C,-1,0);");
    EXPECT_EQ(st.Raw(0, 4 * n - 1), -1.0f);
    EXPECT_EQ(st.Raw(0, 5 * n - 1), 0.0f);
    // Band colours at 2n−1 and 4n−1.
    Result band = Draw("DRAWBAND(H,RGB(1,2,3),L,RGB(4,5,6));");
    EXPECT_EQ(band.Raw(0, 2 * n - 1), static_cast<float>(1 + 2 * 256 + 3 * 65536));
    EXPECT_EQ(band.Raw(0, 4 * n - 1), static_cast<float>(4 + 5 * 256 + 6 * 65536));
    // Icon number at 3n−1 (intraday pane) and in every bar of series 2 (K-line chart).
    Result icon = Draw("DRAWICON(C>O,L,7);");
    EXPECT_EQ(icon.Raw(0, 3 * n - 1), 7.0f);
    EXPECT_EQ(icon.Raw(0, 2 * n), 7.0f);
    // Background: colours at n, 2n, 3n; the stretch flag in series 5 (5n, the K-line
    // painter's element); series 4 holds the bitmap's text number at every bar.
    const int pic = engine_.TextNumber("sky");
    Result gbk = Draw("DRAWGBK(C>0,0,0,0,'sky',1);");
    EXPECT_EQ(gbk.Raw(0, n), 0.0f);
    EXPECT_EQ(gbk.Raw(0, 2 * n), 0.0f);
    EXPECT_EQ(gbk.Raw(0, 5 * n), 1.0f);
    EXPECT_EQ(gbk.Raw(0, 4 * n), static_cast<float>(pic));
    EXPECT_EQ(gbk.Raw(0, 5 * n - 1), static_cast<float>(pic));
    // Box: elements 0, n, 2n, 3n, 4n.
    Result box = Draw("DRAWRECTREL(10,20,30,40,RGB(0,0,255));");
    const float want[5] = {10, 20, 30, 40, 0xFF0000};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(box.Raw(0, k * n), want[k]);
}

TEST_F(OutputTest, TextsGoToPriTextWithStableNumbers) {
    const int a = engine_.TextNumber("第一个");
    const int b = engine_.TextNumber("第二个");
    EXPECT_NE(a, b);
    EXPECT_EQ(engine_.TextNumber("第一个"), a);
    std::string file = qtest::ReadFile(home_ / "PriText.dat");
    ASSERT_EQ(file.size() % 251, 0u);
    ASSERT_GE(file.size(), 251u * (static_cast<std::size_t>(b) + 1));
    EXPECT_EQ(plat::GbkToUtf8(std::string(file.c_str() + 251 * static_cast<std::size_t>(b))), "第二个");
    // A later engine over the same folder keeps the numbers.
    calc::CMainCalcInterface again;
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    ASSERT_NE(again.Init(home_.str().c_str(), home_.str().c_str(), "", formulas.c_str()), 0);
    EXPECT_EQ(again.TextNumber("第二个"), b);
    EXPECT_EQ(again.TextNumber("第一个"), a);
    // At most 250 GBK bytes are kept, cut on a character boundary.
    std::string longText(300, 'x');
    int c = engine_.TextNumber(longText);
    file = qtest::ReadFile(home_ / "PriText.dat");
    EXPECT_EQ(std::string(file.c_str() + 251 * static_cast<std::size_t>(c)).size(), 250u);
}

TEST_F(OutputTest, ConditionsGiveOneOrZeroOnOneLine) {
    const auto bars = MakeBars(200, 11);
    for (int no = 0; no < engine_.GetIndexNum(1); ++no) {
        const calc::tag_INDEXINFO* info = engine_.GetIndexInfo(1, no);
        SCOPED_TRACE(info->acronym);
        EXPECT_EQ(int{info->lineCount}, 1);
        Result r = Run(1, info->acronym, bars);
        ASSERT_EQ(r.rc, 0) << calc_->LastError();
        for (int i = 0; i < r.n; ++i) {
            const float v = r.Raw(0, static_cast<std::size_t>(i));
            EXPECT_TRUE(v == 0.0f || v == 1.0f) << i << " " << v;
        }
    }
    // MACD买入 at bar i is exactly the crossing of DIF over DEA.
    Result ind = Run(0, "MACD", bars);
    Result cond = Run(1, "MACD买入", bars);
    for (int i = 1; i < cond.n; ++i) {
        const double d0 = *ind.At(0, i - 1) - *ind.At(1, i - 1), d1 = *ind.At(0, i) - *ind.At(1, i);
        EXPECT_EQ(cond.Raw(0, static_cast<std::size_t>(i)), (d1 > 0 && d0 <= 0) ? 1.0f : 0.0f) << i;
    }
}

TEST_F(OutputTest, TradingSystemsGiveFourSignalLines) {
    const auto bars = MakeBars(300, 5);
    ASSERT_GE(engine_.GetIndexNum(2), 2);
    for (const char* name : {"MACD", "MA"}) {
        SCOPED_TRACE(name);
        const calc::tag_INDEXINFO* info = engine_.GetIndexInfo(2, name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(int{info->lineCount}, 4);
        for (int p = 0; p < info->paramCount; ++p) {
            calc::tag_INDEXPARAM par;
            std::memcpy(&par, &info->params[p], sizeof par);
            EXPECT_GT(par.step, 0.0f);
            EXPECT_LT(par.minValue, par.maxValue);
        }
        Result r = Run(2, name, bars);
        ASSERT_EQ(r.rc, 0);
        int buys = 0, sells = 0;
        for (int i = 0; i < r.n; ++i) {
            const float l0 = r.Raw(0, i), l1 = r.Raw(1, i), l2 = r.Raw(2, i), l3 = r.Raw(3, i);
            for (float v : {l0, l1, l2, l3}) EXPECT_TRUE(v == 0.0f || v == 1.0f);
            // Lines 0 and 3 buy, 1 and 2 sell; never both at one bar.
            EXPECT_FALSE((l0 == 1 || l3 == 1) && (l1 == 1 || l2 == 1)) << i;
            buys += l0 == 1;
            sells += l1 == 1;
        }
        EXPECT_GT(buys, 0);
        EXPECT_GT(sells, 0);
    }
    // MA system with SHORT 5 / LONG 20: a buy exactly where MA5 crosses MA20.
    std::vector<float> params = {5, 20};
    Result r = Run(2, "MA", bars, 4, &params);
    Result ma5 = RunSource(0, "MA(C,5); MA(C,20);", bars);
    for (int i = 21; i < r.n; ++i) {
        const double d0 = *ma5.At(0, i - 1) - *ma5.At(1, i - 1), d1 = *ma5.At(0, i) - *ma5.At(1, i);
        EXPECT_EQ(r.Raw(0, i), (d1 > 0 && d0 <= 0) ? 1.0f : 0.0f) << i;
    }
}

TEST_F(OutputTest, ColorKFormulasCarryPaletteColours) {
    ASSERT_GE(engine_.GetIndexNum(3), 3);
    for (int no = 0; no < engine_.GetIndexNum(3); ++no) {
        const calc::tag_INDEXINFO* info = engine_.GetIndexInfo(3, no);
        EXPECT_LE(std::uint32_t{info->lines[0].style}, 16u);
        Result r = Run(3, info->acronym, MakeBars(100));
        EXPECT_EQ(r.rc, 0);
    }
    // 大阳线: bodies above 5% are marked.
    auto bars = MakeBars(3);
    bars[1].open = 10;
    bars[1].close = 10.6f;
    Result r = Run(3, "DYX", bars);
    EXPECT_EQ(r.Raw(0, 1), 1.0f);
}

TEST_F(OutputTest, CalculateWritesOnlyOwnedSlotsAndRefusesSmallLines) {
    calc_->SetData("600000", 1, 4, bars_.data(), static_cast<short>(n_), 0, 0);
    const int macd = engine_.GetIndexNo(0, "MACD");
    float* lines[4] = {calc_->AllocLine(static_cast<short>(n_)), nullptr, calc_->AllocLine(static_cast<short>(n_)),
                       calc_->AllocLine(static_cast<short>(n_))};
    lines[3][0] = 123.0f;  // MACD has three outputs: slot 3 stays as it was
    ASSERT_EQ(calc_->Calculate(0, macd, lines), 0);
    EXPECT_EQ(lines[3][0], 123.0f);
    EXPECT_FALSE(calc::IsMissingFloat(lines[0][0]));
    // The bounded form reads no more slots than given.
    float* one[1] = {lines[0]};
    EXPECT_EQ(calc_->Calculate(0, macd, one, 1, nullptr, 0), 0);
    // A line allocated for fewer bars is refused before anything is written.
    float* small = calc_->AllocLine(static_cast<short>(n_ - 1));
    float* bad[3] = {small, nullptr, nullptr};
    EXPECT_EQ(calc_->Calculate(0, macd, bad), -1);
    EXPECT_TRUE(calc::IsMissingFloat(small[0]));
    // Unknown numbers and deleted formulas fail.
    EXPECT_EQ(calc_->Calculate(0, 9999, lines), -1);
    for (float* l : {lines[0], lines[2], lines[3], small}) calc_->FreeLine(l);
    calc_->FreeLine(nullptr);
}

}  // namespace
}  // namespace calctest

namespace calctest {
namespace {

// A line handed back for another computation: a plain result leaves no trace of
// what the line held before, whatever drew into it and for how many bars.
TEST_F(OutputTest, AReusedLineHoldsOnlyTheLatestPlainResult) {
    const auto draw = RunSource(0, "STICKLINE(1,O,C,2,0);", bars_);  // registers T1
    ASSERT_EQ(draw.rc, 0);
    const auto plain = RunSource(0, "C;", bars_);                    // registers T2
    ASSERT_EQ(plain.rc, 0);
    const int stick = engine_.GetIndexNo(0, "T1"), close = engine_.GetIndexNo(0, "T2");
    float* line = calc_->AllocLine(12);
    float* lines[1] = {line};
    auto expectPlain = [&](int n, const char* what) {
        for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(line[i], bars_[static_cast<std::size_t>(12 - n + i)].close) << what;
        for (int e = n; e < 6 * n; ++e) EXPECT_TRUE(calc::IsMissingFloat(line[e])) << what << " element " << e;
        EXPECT_EQ(line[6 * n], 0.0f) << what;
    };
    calc_->SetData("600000", 1, 4, bars_.data(), 12, 0, 0);
    ASSERT_EQ(calc_->Calculate(0, stick, lines, 1, nullptr, 0), 0);
    ASSERT_EQ(calc_->Calculate(0, close, lines, 1, nullptr, 0), 0);
    expectPlain(12, "after a drawing");
    ASSERT_EQ(calc_->Calculate(0, close, lines, 1, nullptr, 0), 0);
    expectPlain(12, "twice plain");
    calc_->SetData("600000", 1, 4, bars_.data() + 5, 7, 0, 0);  // fewer bars: old values lie in series 1..5
    ASSERT_EQ(calc_->Calculate(0, close, lines, 1, nullptr, 0), 0);
    expectPlain(7, "fewer bars");
    calc_->FreeLine(line);
}

}  // namespace
}  // namespace calctest
