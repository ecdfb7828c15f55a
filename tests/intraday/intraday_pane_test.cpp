// The intraday indicator pane over the formula engine: the title, the cursor,
// the value range, the refusals, the line styles and the drawing functions,
// drawn into a 300 x 120 image. A counting calculation object stands in for the
// engine's where a test needs values the engine never writes or counts the lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "intraday/intraday_layers.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/resources.h"
#include "res/chart_icons.h"
#include "support/testutil.h"

namespace {

constexpr int kW = 300, kH = 120;

COLORREF Word(int w) { return SchemeColor(w); }

// A calculation object that counts its lines and writes what the test tells it.
class CountingCalc : public calc::CCalcBase {
public:
    ~CountingCalc() override {
        for (float* p : live) delete[] p;
    }
    int SetData(const char* c, short m, short p, const calc::CalcBarRecord*, short n, int a, unsigned long q) override {
        code.assign(c, strnlen(c, 7));
        market = m;
        period = p;
        count = n;
        adjust = a;
        param = q;
        return n;
    }
    int LoadDataByTime(const char*, short, short, calc::tag_NTime, calc::tag_NTime, int, unsigned long) override {
        return 0;
    }
    int LoadData(const char*, short, short, short, int, unsigned long) override { return 0; }
    short Calculate(int type, int number, float** lines) override {
        return CalculateEx(type, number, lines, fcalc::kCalcLineSlots, nullptr, 0);
    }
    const calc::CalcBarRecord* GetData(int* n) const override {
        if (n) *n = 0;
        return nullptr;
    }
    float* AllocLine(short capacity) override {
        float* p = new float[fcalc::LineFloats(capacity)];
        for (std::size_t i = 0; i < fcalc::LineFloats(capacity); ++i) p[i] = calc::MissingFloat();
        live.insert(p);
        allocs.push_back(capacity);
        return p;
    }
    void FreeLine(float* line) override {
        freed.push_back(line);
        if (line && live.erase(line)) delete[] line;
    }
    short CalculateEx(int type, int number, float** lines, int slots, const float* params, int paramCount) override {
        ++calcs;
        calcType = type;
        calcNumber = number;
        calcSlots = slots;
        calcParams = params;
        calcParamCount = paramCount;
        if (write) write(lines, count);
        return result;
    }
    std::string LastError() const override { return {}; }

    std::function<void(float** lines, int n)> write;
    short result = 0;
    std::set<float*> live;
    std::vector<int> allocs;
    std::vector<float*> freed;
    std::string code;
    int market = -1, period = -1, count = 0, adjust = -1, calcs = 0, calcType = -1, calcNumber = -1, calcSlots = 0,
        calcParamCount = -1;
    unsigned long param = 1;
    const float* calcParams = reinterpret_cast<const float*>(1);
};

// A drawing-function line over n bars: series k of bar i at k * n + i, its kind at 6n.
void WriteDrawing(float* line, int n, int kind, const std::vector<std::vector<float>>& series) {
    for (int k = 0; k < static_cast<int>(series.size()); ++k)
        for (int i = 0; i < n; ++i) line[k * n + i] = series[k][series[k].size() == 1 ? 0 : i];
    line[6 * n] = static_cast<float>(kind);
}

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlip_ = g_ZstAxisFlip;
        savedUpk_ = g_RealUPK;
        g_ZstAxisFlip = 0;
        g_AppPath = g_HomePath = home.str();
        ASSERT_EQ(FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/"), 1);
        ctltest::UseColorSet(1);
        image.Create(kW, kH);
        Clear();
        dc = std::make_unique<plat::Dc>(image);
        std::memcpy(instrument.code, "600000", 6);
        instrument.market = 1;
    }
    void TearDown() override {
        dc.reset();
        if (saved_) g_pFormulaCalcData = saved_;
        FormulaEngineExit();
        g_ZstAxisFlip = savedFlip_;
        g_RealUPK = savedUpk_;
        g_AppPath.clear();
        g_HomePath.clear();
    }

    void Clear() { image.Fill(Word(0)); }
    // The test's calculation object in place of the engine's while the test runs.
    void UseCounting() {
        saved_ = g_pFormulaCalcData;
        g_pFormulaCalcData = &counting;
    }
    int Add(const std::string& acronym, const std::string& code, const std::string& extra = "") {
        std::string error;
        const int no = g_pFormulaCalc->AddFormulaText(
            "FORMULA " + acronym + "\nTYPE 0\n" + extra + "CODE\n" + code + "\nEND\n", nullptr, &error);
        EXPECT_GE(no, 0) << error;
        return no;
    }
    // A synthetic day: one bar a minute from 9:31, open = close, a slow wave and
    // a drift, so that MACD moves both ways.
    static std::vector<calc::CalcBarRecord> Day(int n) {
        std::vector<calc::CalcBarRecord> bars(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            calc::CalcBarRecord& b = bars[static_cast<std::size_t>(i)];
            b.year = 2024;
            b.month = 3;
            b.day = 5;
            const int minute = i < 120 ? 9 * 60 + 31 + i : 13 * 60 + 1 + (i - 120);
            b.hour = static_cast<std::uint8_t>(minute / 60);
            b.minute = static_cast<std::uint8_t>(minute % 60);
            const float price = 10.0f + 0.4f * std::sin(i / 18.0f) + 0.002f * i;
            b.open = b.high = b.low = b.close = price;
            b.volume = static_cast<float>(1000 + (i * 37) % 500);
            b.amount = b.volume * price * 100;
        }
        return bars;
    }
    int Load(IntradayIndicatorPane& p, const std::vector<calc::CalcBarRecord>& bars) {
        return p.LoadData(reinterpret_cast<const std::uint8_t*>(bars.data()), static_cast<int>(bars.size()),
                          &instrument);
    }
    // The pane over the whole image, `slots` bars across.
    static void Place(IntradayIndicatorPane& p, int slots, int first = 0) {
        p.SetArea(0, kW, 0, kH);
        p.SetWindow(slots, 0, first);
    }
    // A pane of formula `acronym` over `bars`, `slots` bars across the image,
    // drawn once into the cleared image; `drawn` holds what Draw answered.
    std::unique_ptr<IntradayIndicatorPane> Show(const std::string& acronym, int slots,
                                                const std::vector<calc::CalcBarRecord>& bars) {
        auto pane = std::make_unique<IntradayIndicatorPane>();
        pane->SetIndicator(acronym);
        Place(*pane, slots);
        Load(*pane, bars);
        Clear();
        drawn = pane->Draw(dc.get(), 0);
        return pane;
    }
    // The image a text alone would give, written as the pane writes texts.
    plat::Bitmap TextImage(int x, int y, COLORREF colour, const std::string& text) const {
        plat::Bitmap b(kW, kH);
        b.Fill(Word(0));
        plat::Dc d(b);
        g_DrawHelper.SelectFont(&d, 1);
        d.SetBkMode(TRANSPARENT);
        g_DrawHelper.TextOutStr(&d, x, y, colour, text);
        return b;
    }
    // x of bar i with `slots` bars across the image, drawn from bar 0.
    static int X(int i, int slots) { return (i + 1) * kW / slots; }
    COLORREF At(int x, int y) const { return image.GetPixel(x, y); }
    bool Blank() const { return ctltest::CountColor(image, Word(0)) == kW * kH; }
    void Save(const char* name) const { image.SavePng((qtest::ArtifactDir() / name).string()); }
    // Appends a record to the text table and answers its number.
    int AppendText(const std::string& gbk) const {
        const auto path = home / "PriText.dat";
        std::string bytes = std::filesystem::exists(path) ? qtest::ReadFile(path) : std::string();
        bytes.resize(bytes.size() / 251 * 251);
        const int k = static_cast<int>(bytes.size() / 251);
        std::string rec(251, '\0');
        std::memcpy(rec.data(), gbk.data(), std::min<std::size_t>(gbk.size(), 250));
        qtest::WriteFile(path, bytes + rec);
        return k;
    }
    // A picture of one colour in the signals folder (or elsewhere in the home folder).
    void WritePicture(const std::string& rel, int w, int h, COLORREF colour) const {
        plat::Bitmap b(w, h);
        b.Fill(colour);
        std::filesystem::create_directories((home / rel).parent_path());
        ASSERT_TRUE(b.SaveBmp((home / rel).string()));
    }

    qtest::TempDir home;
    InstrumentRecord instrument{};
    plat::Bitmap image;
    std::unique_ptr<plat::Dc> dc;
    CountingCalc counting;  // outlives the panes of a test
    int drawn = -1;

private:
    calc::CCalcBase* saved_ = nullptr;
    int savedFlip_ = 0, savedUpk_ = 0;
};

// ---- Title and cursor ---------------------------------------------------------------

TEST_F(PaneTest, MacdTitleListsTheEngineValuesAtTheCursor) {
    const auto bars = Day(240);
    IntradayIndicatorPane pane;
    Place(pane, 240);
    ASSERT_EQ(Load(pane, bars), 1);
    ASSERT_TRUE(pane.Computed());
    EXPECT_EQ(pane.GetAcronym(), "MACD");
    // The engine's own values over the same bars.
    calc::CCalcBase* own = g_pFormulaCalc->NewCalc();
    own->SetData("600000", 1, 7, bars.data(), 240, 0, 0);
    float* lines[fcalc::kCalcLineSlots] = {};
    for (int k = 0; k < 3; ++k) lines[k] = own->AllocLine(240);
    const int macd = g_pFormulaCalc->GetIndexNo(0, "MACD");
    ASSERT_FALSE(fcalc::CalcFailed(own->CalculateEx(0, macd, lines, fcalc::kCalcLineSlots, nullptr, 0)));
    auto expect = [&](int i) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "MACD(12,26,9)  DIF:%.2f  DEA:%.2f  MACD:%.2f  ", lines[0][i], lines[1][i],
                      lines[2][i]);
        return std::string(buf);
    };
    // No cursor: the last record.
    EXPECT_EQ(pane.GetTitle(), expect(239));
    // Record 100 lies under x = 126 (slots of 1.25 pixels).
    EXPECT_EQ(pane.LocateCursor(126), 1);
    EXPECT_EQ(pane.CursorIndex(), 100);
    EXPECT_EQ(pane.GetTitle(), expect(100));
    EXPECT_NE(expect(100), expect(239));
    // Left of the pane: the last record.
    EXPECT_EQ(pane.LocateCursor(-20), 1);
    EXPECT_LT(pane.CursorIndex(), 0);
    EXPECT_EQ(pane.GetTitle(), expect(239));
    // Past the last record of a morning: its last record.
    const auto morning = Day(120);
    ASSERT_EQ(Load(pane, morning), 1);
    pane.LocateCursor(250);
    EXPECT_EQ(pane.CursorIndex(), 200);
    own->SetData("600000", 1, 7, morning.data(), 120, 0, 0);
    own->CalculateEx(0, macd, lines, fcalc::kCalcLineSlots, nullptr, 0);
    EXPECT_EQ(pane.GetTitle(), expect(119));
    // The afternoon of a one-session chart counts its slots from record 120.
    ASSERT_EQ(Load(pane, bars), 1);
    pane.SetWindow(120, 0, 120);
    pane.LocateCursor(5);  // slot 2
    EXPECT_EQ(pane.CursorIndex(), 122);
    // No slots or no width: no record and 0.
    pane.SetWindow(0, 0, 0);
    EXPECT_EQ(pane.LocateCursor(100), 0);
    EXPECT_EQ(pane.CursorIndex(), -1);
    pane.SetWindow(240, 0, 0);
    pane.SetArea(0, 0, 0, kH);
    EXPECT_EQ(pane.LocateCursor(100), 0);
    EXPECT_EQ(pane.CursorIndex(), -1);
    for (float*& l : lines) own->FreeLine(l);
    g_pFormulaCalc->DelCalc(own);

    // The MACD pane as it stands in the chart, with its colour sticks.
    Place(pane, 240);
    Clear();
    EXPECT_EQ(pane.Draw(dc.get(), 0), 1);
    Save("intraday_pane_macd.png");
    EXPECT_GT(ctltest::CountColor(image, Word(12)), 100);  // DIF
    EXPECT_GT(ctltest::CountColor(image, Word(13)), 100);  // DEA
}

TEST_F(PaneTest, AMissingValueIsShownAsADash) {
    Add("TREF", "A:REF(C,5);");
    IntradayIndicatorPane pane;
    ASSERT_EQ(pane.SetIndicator("TREF"), 1);
    Place(pane, 240);
    const auto bars = Day(240);
    Load(pane, bars);
    pane.LocateCursor(X(2, 240));
    ASSERT_EQ(pane.CursorIndex(), 2);
    EXPECT_EQ(pane.GetTitle(), "TREF  A:-  ");
    pane.LocateCursor(X(10, 240));
    char want[64];
    std::snprintf(want, sizeof want, "TREF  A:%.2f  ", bars[5].close);
    EXPECT_EQ(pane.GetTitle(), want);
}

TEST_F(PaneTest, WithoutRecordsOrIndicatorNothingIsDrawnOrListed) {
    IntradayIndicatorPane pane;
    Place(pane, 240);
    const auto bars = Day(240);
    // Records refused: nothing to draw, the title without values.
    EXPECT_EQ(pane.LoadData(nullptr, 240, &instrument), 0);
    EXPECT_EQ(pane.LoadData(reinterpret_cast<const std::uint8_t*>(bars.data()), 240, nullptr), 0);
    EXPECT_EQ(pane.LoadData(reinterpret_cast<const std::uint8_t*>(bars.data()), 0, &instrument), 0);
    EXPECT_EQ(pane.Draw(dc.get(), 0), 0);
    EXPECT_EQ(pane.GetTitle(), "MACD(12,26,9)  ");
    // An acronym the engine does not know: no indicator, nothing drawn, nothing shown.
    ASSERT_EQ(Load(pane, bars), 1);
    EXPECT_EQ(pane.SetIndicator("NOSUCH"), 0);
    EXPECT_EQ(pane.IndicatorNo(), -1);
    EXPECT_EQ(pane.Draw(dc.get(), 0), 0);
    EXPECT_TRUE(Blank());
    EXPECT_EQ(pane.GetTitle(), "");
    double max = 7, min = 3;
    EXPECT_EQ(pane.GetValueRange(&max, &min, 0), 0);
    EXPECT_EQ(max, 7);
    EXPECT_EQ(min, 3);
}

// A computation that fails leaves nothing of the one before it on show.
TEST_F(PaneTest, AFailedComputationShowsNoValues) {
    Add("TONE", "A:C;");
    UseCounting();
    counting.write = [](float** lines, int n) {
        for (int i = 0; i < n; ++i) lines[0][i] = 5;
    };
    IntradayIndicatorPane pane;
    pane.SetIndicator("TONE");
    Place(pane, 240);
    Load(pane, Day(240));
    EXPECT_EQ(pane.GetTitle(), "TONE  A:5.00  ");
    counting.write = nullptr;
    counting.result = -1;
    Load(pane, Day(240));
    EXPECT_EQ(pane.GetTitle(), "TONE  A:-  ");
    Clear();
    pane.Draw(dc.get(), 0);
    EXPECT_TRUE(Blank());
}

// ---- Range --------------------------------------------------------------------------

TEST_F(PaneTest, EqualValuesAreWidenedAndDrawnAcrossTheMiddle) {
    Add("TEQ", "A:5;");
    IntradayIndicatorPane pane;
    pane.SetIndicator("TEQ");
    Place(pane, 240);
    Load(pane, Day(240));
    EXPECT_EQ(pane.ValueMax(), 5.0f + 0.00099999993f);
    EXPECT_EQ(pane.ValueMin(), 5.0f - 0.00099999993f);
    double max = 1, min = -1;
    EXPECT_EQ(pane.GetValueRange(&max, &min, 0), 1);
    EXPECT_EQ(max, 5.0f + 0.00099999993f);
    EXPECT_EQ(pane.Draw(dc.get(), 0), 1);
    // The colour of output 0 when the formula sets none: word 12.
    for (int x : {10, 150, 290}) {
        EXPECT_EQ(At(x, 60), Word(12)) << x;
        EXPECT_EQ(At(x, 59), Word(0)) << x;
        EXPECT_EQ(At(x, 61), Word(0)) << x;
    }
}

TEST_F(PaneTest, NoValuesKeepTheRangeOfOneAndMinusOne) {
    Add("TNUL", "A:DRAWNULL;");
    IntradayIndicatorPane pane;
    pane.SetIndicator("TNUL");
    Place(pane, 240);
    Load(pane, Day(240));
    EXPECT_EQ(pane.ValueMax(), 1.0f);
    EXPECT_EQ(pane.ValueMin(), -1.0f);
    double max = 4, min = 2;
    EXPECT_EQ(pane.GetValueRange(&max, &min, 0), 0);
    EXPECT_EQ(max, 4);
    // (|1| + |-1|) / 2 = 1: drawn, empty.
    EXPECT_EQ(pane.Draw(dc.get(), 0), 1);
    EXPECT_TRUE(Blank());
}

TEST_F(PaneTest, StickStylesKeepZeroInTheRange) {
    struct Case {
        const char* style;
        float min;
    };
    // Values 101..340 (BARPOS + 100).
    const Case cases[] = {{"", 101}, {",VOLSTICK", 0}, {",COLORSTICK", 0}, {",STICK", 0}, {",LINESTICK", 0},
                          {",CIRCLEDOT", 101}, {",DOTLINE", 101}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        const std::string name = "TST" + std::to_string(n++);
        Add(name, std::string("A:BARPOS+100") + k.style + ";");
        IntradayIndicatorPane pane;
        pane.SetIndicator(name);
        Place(pane, 240);
        Load(pane, Day(240));
        EXPECT_EQ(pane.ValueMax(), 340);
        EXPECT_EQ(pane.ValueMin(), k.min);
    }
}

TEST_F(PaneTest, OnlyTheFirstFiftyOutputsAreListedAndDrawn) {
    // L1..L50 hold 1..50; L51 and L52 lie inside that range (a red line at 25.5)
    // and far outside it.
    std::string code;
    for (int k = 1; k <= 50; ++k) code += "L" + std::to_string(k) + ":" + std::to_string(k) + ";\n";
    code += "L51:25.5,COLORRED;\nL52:1000;";
    Add("T52", code);
    IntradayIndicatorPane pane;
    pane.SetIndicator("T52");
    Place(pane, 240);
    Load(pane, Day(240));
    EXPECT_EQ(pane.Info().lineCount, 52);
    EXPECT_EQ(pane.LineCount(), 50);
    EXPECT_EQ(pane.ValueMax(), 50);
    EXPECT_EQ(pane.ValueMin(), 1);
    const std::string title = pane.GetTitle();
    EXPECT_NE(title.find("L1:1.00  "), std::string::npos);
    EXPECT_EQ(title.substr(title.size() - 11), "L50:50.00  ");
    EXPECT_EQ(title.find("L51"), std::string::npos);
    EXPECT_EQ(pane.Draw(dc.get(), 0), 1);
    // L50 along the top in colour word 12 + 49 mod 6; no red anywhere.
    EXPECT_EQ(At(150, 0), Word(13));
    EXPECT_EQ(ctltest::CountColor(image, RGB(255, 0, 0)), 0);
}

TEST_F(PaneTest, NotextLinesAreDrawnNotListedNodrawLinesListedNotDrawn) {
    Add("TNT", "A:0;\nnoTextB:2,COLORRED;\nC1:100,NODRAW,COLORBLUE;\nD:4;");
    IntradayIndicatorPane pane;
    pane.SetIndicator("TNT");
    Place(pane, 240);
    Load(pane, Day(240));
    // The NODRAW line does not widen 0..4.
    EXPECT_EQ(pane.ValueMax(), 4);
    EXPECT_EQ(pane.ValueMin(), 0);
    EXPECT_EQ(pane.GetTitle(), "TNT  A:0.00  C1:100.00  D:4.00  ");
    pane.Draw(dc.get(), 0);
    EXPECT_EQ(At(150, 60), RGB(255, 0, 0));  // noTextB at 2
    EXPECT_EQ(ctltest::CountColor(image, RGB(0, 0, 255)), 0);
}

TEST_F(PaneTest, TheFlipSwitchPutsLargerValuesLower) {
    Add("TUP", "A:BARPOS;");
    IntradayIndicatorPane pane;
    pane.SetIndicator("TUP");
    pane.SetArea(0, kW, 0, kH);
    pane.SetWindow(240, 0, 0);
    Load(pane, Day(240));
    // Range 1..240; record 119 (value 120) at 120 - 119 * 120 / 239 = 60.25.
    EXPECT_EQ(pane.ValueToY(240), 0);
    EXPECT_EQ(pane.ValueToY(1), 120);
    pane.Draw(dc.get(), 0);
    EXPECT_EQ(At(X(119, 240), 60), Word(12));
    g_ZstAxisFlip = 1;
    EXPECT_EQ(pane.ValueToY(240), 120);
    EXPECT_EQ(pane.ValueToY(1), 0);
    Clear();
    pane.Draw(dc.get(), 0);
    EXPECT_EQ(At(X(119, 240), 59), Word(12));  // 0 + 119 * 120 / 239 = 59.75
    EXPECT_EQ(At(X(200, 240), 100), Word(12));  // 200 * 120 / 239 = 100.4
    EXPECT_EQ(At(X(200, 240), 19), Word(0));
    Save("intraday_pane_flipped.png");
}

// ---- Refusals -------------------------------------------------------------------------

TEST_F(PaneTest, IndicatorsTheChartCannotShowAreRefusedWithAMessage) {
    struct Case {
        const char* acronym;
        const char* extra;
        const char* code;
        int kindByte;  // set in the engine's record when not 0
        bool deleted;
        const char* message;
    };
    const Case cases[] = {
        {"TBAD", "", "A:C+;", 0, false, "本指标编译未通过"},
        {"TDEL", "", "A:C;", 0, true, "本指标已被删除"},
        {"TFUT", "", "A:REFX(C,2);", 0, false, "用到未来数据"},
        {"TPUCU", "FLAGS PUCU\n", "A:C;", 0, false, "分时图不支持PUCU"},
        {"TSAR", "FLAGS SAR\n", "A:C;", 0, false, "分时图不支持SAR"},
        {"TSPEC", "", "A:C;", 6, false, "分时图不支持特殊画线"},
        // One message at a time, the first that applies.
        {"TBOTH", "FLAGS PUCU SAR\n", "A:REFX(C,1);", 0, false, "用到未来数据"},
        {"TPS", "FLAGS PUCU SAR\n", "A:C;", 6, false, "分时图不支持特殊画线"},
    };
    const auto bars = Day(240);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        const int no = Add(k.acronym, k.code, k.extra);
        IntradayIndicatorPane pane;
        ASSERT_EQ(pane.SetIndicator(k.acronym), 1);
        if (k.kindByte) g_pFormulaCalc->GetIndexInfo(0, no)->type = static_cast<std::uint8_t>(k.kindByte);
        if (k.deleted) {
            ASSERT_TRUE(g_pFormulaCalc->DeleteFormula(0, no));
        }
        pane.SetArea(10, 280, 5, 110);
        pane.SetWindow(240, 0, 0);
        Load(pane, bars);
        // Future data still has its range (over the price pane it widens the
        // axis); the other refusals keep 1 and -1.
        const bool future = std::string(k.acronym) == "TFUT";
        EXPECT_EQ(pane.ValueMax() > 9 && pane.ValueMin() > 9, future);
        if (!future) {
            EXPECT_EQ(pane.ValueMax(), 1.0f);
            EXPECT_EQ(pane.ValueMin(), -1.0f);
        }
        Clear();
        EXPECT_EQ(pane.Draw(dc.get(), 0), 0);
        // The message alone at (left + 4, top + 4), in the text colour.
        const plat::Bitmap want = TextImage(14, 9, Word(9), k.message);
        EXPECT_TRUE(image.SamePixels(want));
        EXPECT_GT(kW * kH - ctltest::CountColor(image, Word(0)), 20);
        double max = 1, min = -1;
        EXPECT_EQ(pane.GetValueRange(&max, &min, 0), future ? 1 : 0);
        // Future data is still listed in the title; the others list no values.
        EXPECT_EQ(pane.GetTitle().find("A:") != std::string::npos, future);
        if (future) Save("intraday_pane_refused.png");
    }
}

// ---- Styles -----------------------------------------------------------------------------

TEST_F(PaneTest, MissingValuesBreakTheCurve) {
    Add("TGAP", "A:IF(BARPOS>100 AND BARPOS<=110,DRAWNULL,C);");
    auto pane = Show("TGAP", 240, Day(240));
    Save("intraday_pane_gap.png");
    auto inked = [&](int x) {
        for (int y = 0; y < kH; ++y)
            if (At(x, y) == Word(12)) return true;
        return false;
    };
    // Records 100..109 are missing: nothing between x(99) = 125 and x(110) = 138.
    for (int x = 126; x < 138; ++x) EXPECT_FALSE(inked(x)) << x;
    for (int x : {100, 124, 139, 160}) EXPECT_TRUE(inked(x)) << x;
}

TEST_F(PaneTest, VolumeSticksFollowTheBarsThenThePreviousClose) {
    Add("TVOL", "A:VOL,VOLSTICK;");
    struct Case {
        const char* name;
        float firstOpen;
        COLORREF first;
    };
    // Minute bars have open = close: the first stick is unchanged; one that
    // opened lower is rising, higher falling.
    const Case cases[] = {{"open = close", 10, Word(5)}, {"close above open", 9.9f, Word(3)},
                          {"close below open", 10.1f, Word(4)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto bars = Day(4);
        const float closes[4] = {10, 11, 10.5f, 10.5f};
        for (int i = 0; i < 4; ++i) {
            bars[i].open = bars[i].high = bars[i].low = bars[i].close = closes[i];
            bars[i].volume = 100;
        }
        bars[0].open = k.firstOpen;
        auto pane = Show("TVOL", 5, bars);
        // Volumes 0..100 fill the height; sticks at x 60, 120, 180, 240.
        EXPECT_EQ(At(60, 60), k.first);
        EXPECT_EQ(At(120, 60), Word(3));   // above the previous close
        EXPECT_EQ(At(180, 60), Word(4));   // below it
        EXPECT_EQ(At(240, 60), Word(5));   // equal
        EXPECT_EQ(At(90, 60), Word(0));
    }
}

TEST_F(PaneTest, ColourSticksSplitAtZero) {
    Add("TCS", "A:IF(BARPOS=2,-5,5),COLORSTICK;");
    auto pane = Show("TCS", 5, Day(4));
    // Range -5..5: 0 at 60; positive up in the rising colour, negative down in the falling-bar colour.
    EXPECT_EQ(At(60, 30), Word(3));
    EXPECT_EQ(At(120, 90), Word(4));
    EXPECT_EQ(At(120, 30), Word(0));
    EXPECT_EQ(At(180, 30), Word(3));
}

// ---- Drawing functions ----------------------------------------------------------------

TEST_F(PaneTest, StickLinesAreFilledDottedOrFramed) {
    struct Case {
        const char* empty;
        std::vector<std::pair<plat::Point, bool>> probes;  // a pixel and whether it is in the line's colour
    };
    // The bar of record 1 at x 120 (5 slots), 3 wide (119..121) between 10 and 20:
    // range 10..20 maps 20 to 0 and 10 to 120.
    const Case cases[] = {
        {"0", {{{119, 60}, true}, {{120, 60}, true}, {{121, 60}, true}, {{118, 60}, false}, {{122, 60}, false}}},
        {"-1", {{{119, 0}, true}, {{119, 1}, false}, {{119, 2}, true}, {{120, 60}, false}, {{121, 2}, true}}},
        {"1", {{{119, 59}, true}, {{119, 60}, true}, {{121, 60}, true}, {{120, 60}, false}, {{118, 60}, false}}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.empty);
        const std::string name = "TSL" + std::to_string(n++);
        Add(name, std::string("STICKLINE(BARPOS=2,10,20,3,") + k.empty + "),COLORRED;");
        auto pane = Show(name, 5, Day(4));
        ASSERT_EQ(drawn, 1);
        for (const auto& [p, coloured] : k.probes)
            EXPECT_EQ(At(p.x, p.y) == RGB(255, 0, 0), coloured) << p.x << "," << p.y;
        if (n == 2) Save("intraday_pane_stickline_dotted.png");
    }
}

TEST_F(PaneTest, IconsStayInsideThePane) {
    // Icon 1 at record 119 (x 150, value 120: y 60) and at the last record (x 300,
    // y 0), which is pushed back inside: (284, 0).
    Add("TICO", "DRAWICON(BARPOS=120 OR BARPOS=240,BARPOS,1);");
    auto pane = Show("TICO", 240, Day(240));
    ASSERT_EQ(drawn, 1);
    Save("intraday_pane_icons.png");
    plat::Bitmap want(kW, kH);
    want.Fill(Word(0));
    {
        plat::Dc d(want);
        const plat::Icon* icon = ChartIcon(821);
        ASSERT_NE(icon, nullptr);
        d.DrawIcon(150 - 7, 60 - 9, *icon);
        d.DrawIcon(kW - 16, 0, *icon);
    }
    EXPECT_TRUE(image.SamePixels(want));
    // The red up arrow's shaft, at both places.
    EXPECT_EQ(At(143 + 8, 51 + 12), RGB(235, 35, 35));
    EXPECT_EQ(At(284 + 8, 12), RGB(235, 35, 35));
}

// The formula icons: 41 program resources 821..861 of 16 x 16, each its own picture.
TEST(ChartIcons, FortyOneIconsOfTheirOwn) {
    EXPECT_EQ(ChartIcon(820), nullptr);
    EXPECT_EQ(ChartIcon(862), nullptr);
    plat::Bitmap sheet(41 * 18, 18);
    sheet.Fill(RGB(10, 10, 10));
    plat::Dc d(sheet);
    for (int id = 821; id <= 861; ++id) {
        SCOPED_TRACE(id);
        const plat::Icon* icon = ChartIcon(id);
        ASSERT_NE(icon, nullptr);
        ASSERT_FALSE(icon->IsNull());
        EXPECT_EQ(icon->GetSize(), (plat::Size{16, 16}));
        EXPECT_TRUE(plat::HasResource(plat::kProgramModule, plat::ResId(id), plat::RT_ICON));
        for (int other = 821; other < id; ++other)
            EXPECT_FALSE(icon->image.SamePixels(ChartIcon(other)->image)) << other;
        d.DrawIcon((id - 821) * 18 + 1, 1, *icon);
    }
    sheet.SavePng((qtest::ArtifactDir() / "chart_icons.png").string());
}

// Numbers the engine never writes: icon and text numbers that name nothing or do not fit.
TEST_F(PaneTest, IconAndTextNumbersThatNameNothingDrawNothing) {
    Add("TICO", "DRAWICON(BARPOS=120,15,1);");
    Add("TTXT", "DRAWTEXT(BARPOS=120,15,'AB');");
    Add("TBMP", "DRAWBMP(BARPOS=120,15,'sig');");
    WritePicture("signals/sig.bmp", 4, 3, RGB(1, 200, 3));
    UseCounting();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* acronym;
        int kind;
        float number;
    };
    const Case cases[] = {{"TICO", 3, 0},      {"TICO", 3, 42},   {"TICO", 3, 1e30f}, {"TICO", 3, nan},
                          {"TICO", 3, -1e30f}, {"TTXT", 4, 1000}, {"TTXT", 4, 1e30f}, {"TTXT", 4, nan},
                          {"TBMP", 9, 1e30f},  {"TBMP", 9, nan},  {"TTXT", 4, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.acronym) + " " + std::to_string(k.number));
        counting.write = [&](float** lines, int n) {
            WriteDrawing(lines[0], n, k.kind, {std::vector<float>(n, 0), {15}, {k.number}});
            lines[0][119] = 1;  // the condition at one bar
        };
        IntradayIndicatorPane pane;
        ASSERT_EQ(pane.SetIndicator(k.acronym), 1);
        Place(pane, 240);
        Load(pane, Day(240));
        Clear();
        EXPECT_EQ(pane.Draw(dc.get(), 0), 1);
        EXPECT_TRUE(Blank());
    }
    // The same lines with a number that names something do draw.
    counting.write = [&](float** lines, int n) {
        WriteDrawing(lines[0], n, 3, {std::vector<float>(n, 0), {15}, {1}});
        lines[0][119] = 1;
    };
    auto pane = Show("TICO", 240, Day(240));
    EXPECT_FALSE(Blank());
}

TEST_F(PaneTest, TextsStandAboveTheirPoint) {
    // The price 15 is the whole range: y 60; record 99 at x 125. The text at (126, 52).
    Add("TTXT", "DRAWTEXT(BARPOS=100,15,'AB');");
    auto pane = Show("TTXT", 240, Day(240));
    ASSERT_EQ(drawn, 1);
    EXPECT_TRUE(image.SamePixels(TextImage(126, 52, Word(12), "AB")));
    EXPECT_GT(kW * kH - ctltest::CountColor(image, Word(0)), 10);
    Save("intraday_pane_text.png");
    // Without the text table nothing is written.
    std::filesystem::remove(home / "PriText.dat");
    Clear();
    pane->Draw(dc.get(), 0);
    EXPECT_TRUE(Blank());
}

TEST_F(PaneTest, NumbersStandAboveTheirPoint) {
    Add("TNUM", "DRAWNUMBER(BARPOS=100,15,12.5);");
    auto pane = Show("TNUM", 240, Day(240));
    EXPECT_TRUE(image.SamePixels(TextImage(126, 52, Word(12), "12.500")));
}

TEST_F(PaneTest, FixedTextsNearTheBottomAreLifted) {
    struct Case {
        const char* y;
        const char* align;
        int textY;
        bool right;
    };
    // x = trunc(300 * 0.5 + 1) = 151; y = trunc(120 * fraction), at most 120 - 15.
    const Case cases[] = {{"0.95", "0", 105, false}, {"0.5", "0", 60, false}, {"0.5", "1", 60, true}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.y) + " " + k.align);
        const std::string name = "TFIX" + std::to_string(n++);
        Add(name, std::string("DRAWTEXT_FIX(BARPOS=1,0.5,") + k.y + "," + k.align + ",'XY');");
        auto pane = Show(name, 240, Day(240));
        ASSERT_EQ(drawn, 1);
        int x = 151;
        if (k.right) {
            plat::Dc probe(image);
            g_DrawHelper.SelectFont(&probe, 1);
            x -= probe.GetTextExtent("XY").cx;
        }
        EXPECT_TRUE(image.SamePixels(TextImage(x, k.textY, Word(12), "XY")));
        EXPECT_GT(kW * kH - ctltest::CountColor(image, Word(0)), 10);
    }
}

TEST_F(PaneTest, FixedNumbersArePlacedAsFixedTexts) {
    Add("TNFX", "DRAWNUMBER_FIX(BARPOS=1,0.5,0.95,0,3.25);");
    auto pane = Show("TNFX", 240, Day(240));
    EXPECT_TRUE(image.SamePixels(TextImage(151, 105, Word(12), "3.250")));
}

TEST_F(PaneTest, DotStylesMarkEachPoint) {
    struct Case {
        const char* style;
        std::vector<plat::Point> on, off;  // about the point (x 125 of record 99, y 60)
    };
    const Case cases[] = {
        {"CIRCLEDOT", {{-1, 0}, {0, -1}, {0, 1}, {1, 0}}, {{0, 0}, {-1, -1}, {1, 1}}},
        {"CROSSDOT", {{-1, -1}, {0, 0}, {1, 1}, {1, -1}, {-1, 1}}, {{0, -1}, {-1, 0}, {1, 0}, {0, 1}}},
        {"POINTDOT", {{0, 0}}, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        const std::string name = "TDOT" + std::to_string(n++);
        Add(name, std::string("A:IF(BARPOS=100,5,DRAWNULL),") + k.style + ",COLORRED;");
        auto pane = Show(name, 240, Day(240));
        for (const plat::Point p : k.on) EXPECT_EQ(At(125 + p.x, 60 + p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
        for (const plat::Point p : k.off) EXPECT_EQ(At(125 + p.x, 60 + p.y), Word(0)) << p.x << "," << p.y;
        EXPECT_EQ(ctltest::CountColor(image, RGB(255, 0, 0)), static_cast<int>(k.on.size()));
    }
}

TEST_F(PaneTest, BandsFillBetweenTheSeriesInTheirColours) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        std::vector<std::pair<plat::Point, COLORREF>> probes;
    };
    // Two records at x 100 and 200 (3 slots); range 0..10 maps 10 to 0, 0 to 120.
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), bg = Word(0);
    const Case cases[] = {
        // A from 10 to 0, B from 0 to 10: they cross at (150, 60); A above B first: colour 1, then colour 2.
        {"crossing", "IF(BARPOS=1,10,0)", "IF(BARPOS=1,0,10)",
         {{{110, 60}, red}, {{140, 60}, red}, {{160, 60}, blue}, {{190, 60}, blue}, {{150, 20}, bg}}},
        {"A above", "10", "0", {{{150, 10}, red}, {{150, 110}, red}}},
        {"B above", "0", "10", {{{150, 10}, blue}, {{150, 110}, blue}}},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string name = "TBND" + std::to_string(n++);
        Add(name, std::string("DRAWBAND(") + k.a + ",COLORRED," + k.b + ",COLORBLUE);");
        auto pane = Show(name, 3, Day(2));
        ASSERT_EQ(drawn, 1);
        for (const auto& [p, c] : k.probes) EXPECT_EQ(At(p.x, p.y), c) << p.x << "," << p.y;
        if (n == 1) Save("intraday_pane_band.png");
    }
}

TEST_F(PaneTest, PicturesComeFromTheSignalsFolderOnly) {
    WritePicture("signals/sig.bmp", 4, 3, RGB(1, 200, 3));
    Add("TBMP", "DRAWBMP(BARPOS=100,15,'sig');");
    {
        auto pane = Show("TBMP", 240, Day(240));
        ASSERT_EQ(drawn, 1);
        // Its top-left at (126, 52), its own size.
        const plat::Rect inside{126, 52, 130, 55};
        EXPECT_EQ(ctltest::CountColor(image, RGB(1, 200, 3)), 12);
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) EXPECT_EQ(At(x, y), RGB(1, 200, 3)) << x << "," << y;
    }

    // A name that climbs out of the folder opens nothing, though the file exists.
    WritePicture("x.bmp", 4, 3, RGB(1, 200, 3));
    WritePicture("signals/x.bmp", 4, 3, RGB(1, 200, 3));
    const int up = AppendText("..\\x");
    const int up2 = AppendText("../x");
    const int fine = AppendText("x");
    UseCounting();
    for (int k : {up, up2, fine}) {
        SCOPED_TRACE(k);
        counting.write = [&](float** lines, int n) {
            WriteDrawing(lines[0], n, 9, {std::vector<float>(n, 0), {15}, {static_cast<float>(k)}});
            lines[0][99] = 1;
        };
        IntradayIndicatorPane p;
        p.SetIndicator("TBMP");
        Place(p, 240);
        Load(p, Day(240));
        Clear();
        p.Draw(dc.get(), 0);
        EXPECT_EQ(ctltest::CountColor(image, RGB(1, 200, 3)), k == fine ? 12 : 0);
    }
}

TEST_F(PaneTest, BackgroundsFillSolidOrAsAGradient) {
    Add("TGS", "DRAWGBK(BARPOS=1,COLORRED,COLORRED,0,0,0);");
    Add("TGG", "DRAWGBK(BARPOS=1,COLORRED,COLORBLUE,0,0,0);");
    auto pane = Show("TGS", 240, Day(240));
    ASSERT_EQ(drawn, 1);
    // Over (1, 1) .. (300, 120) of the pane.
    EXPECT_EQ(At(0, 0), Word(0));
    EXPECT_EQ(At(0, 60), Word(0));
    EXPECT_EQ(At(150, 0), Word(0));
    EXPECT_EQ(ctltest::CountColor(image, RGB(255, 0, 0)), (kW - 1) * (kH - 1));
    pane = Show("TGG", 240, Day(240));
    Save("intraday_pane_gradient.png");
    // From red to blue: neither end fills the pane, the two ends lean to their colours.
    EXPECT_LT(ctltest::CountColor(image, RGB(255, 0, 0)), (kW - 1) * (kH - 1) / 4);
    const COLORREF a = At(150, 2), b = At(150, 117), c = At(2, 60), d = At(297, 60);
    const COLORREF p = a != b ? a : c, q = a != b ? b : d;
    EXPECT_NE(p, q);
    EXPECT_GT(GetRValue(p), GetBValue(p));
    EXPECT_GT(GetBValue(q), GetRValue(q));
}

TEST_F(PaneTest, PictureBackgroundsAreCopiedOrStretched) {
    WritePicture("signals/bg.bmp", 10, 8, RGB(1, 200, 3));
    WritePicture("signals/bh.bmp", 10, 8, RGB(3, 3, 200));
    // 'bg' is text 0 of the table (copied unscaled at (1, 1)); 'bh' text 1 (stretched).
    Add("TPB0", "DRAWGBK(BARPOS=1,0,0,0,'bg',0);");
    Add("TPB1", "DRAWGBK(BARPOS=1,0,0,0,'bh',0);");
    auto pane = Show("TPB0", 240, Day(240));
    EXPECT_EQ(ctltest::CountColor(image, RGB(1, 200, 3)), 80);
    EXPECT_EQ(At(1, 1), RGB(1, 200, 3));
    EXPECT_EQ(At(10, 8), RGB(1, 200, 3));
    EXPECT_EQ(At(11, 9), Word(0));
    pane = Show("TPB1", 240, Day(240));
    EXPECT_EQ(ctltest::CountColor(image, RGB(3, 3, 200)), (kW - 1) * (kH - 1));
}

TEST_F(PaneTest, RelativeBoxesFrameThousandthsOfThePane) {
    Add("TREL", "DRAWRECTREL(100,100,900,900,COLORRED);");
    auto pane = Show("TREL", 240, Day(240));
    ASSERT_EQ(drawn, 1);
    Save("intraday_pane_rectrel.png");
    // trunc(299 * 0.1 + 1) = 30, trunc(119 * 0.1 + 1) = 12, trunc(299 * 0.9 + 1) = 270,
    // trunc(119 * 0.9 + 1) = 108: the frame in the text colour, red inside from (31, 13).
    for (const plat::Point p : {plat::Point{30, 12}, {150, 12}, {30, 60}, {270, 60}, {150, 108}, {270, 108}})
        EXPECT_EQ(At(p.x, p.y), Word(9)) << p.x << "," << p.y;
    for (const plat::Point p : {plat::Point{31, 13}, {150, 60}, {269, 107}})
        EXPECT_EQ(At(p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
    for (const plat::Point p : {plat::Point{29, 60}, {271, 60}, {150, 11}, {150, 109}})
        EXPECT_EQ(At(p.x, p.y), Word(0)) << p.x << "," << p.y;
}

TEST_F(PaneTest, CandlesRiseHollowOrFilled) {
    // One rising candle at record 1 (x 120 of 5 slots, half-width 1): open 12, close 16,
    // low 10, high 20 over the range 10..20 (y 120 - 12 * (v - 10)).
    Add("TKL", "DRAWKLINE(IF(BARPOS=2,20,DRAWNULL),12,10,16);");
    for (int upk : {0, 1}) {
        SCOPED_TRACE(upk);
        g_RealUPK = upk;
        auto pane = Show("TKL", 5, Day(4));
        EXPECT_EQ(At(119, 60), Word(3));                     // the body's edge (y 48..96)
        EXPECT_EQ(At(120, 60), upk ? Word(3) : Word(0));     // filled or hollow
        EXPECT_EQ(At(120, 20), Word(3));                     // the upper shadow
        EXPECT_EQ(At(120, 110), Word(3));                    // the lower one
    }
}

// ---- The lines and the record buffer ---------------------------------------------------

TEST_F(PaneTest, LinesAreKeptWhileTheBufferHoldsTheRecords) {
    UseCounting();
    {
        auto pane = std::make_unique<IntradayIndicatorPane>();
        Place(*pane, 240);
        const int macd = g_pFormulaCalc->GetIndexNo(0, "MACD");
        ASSERT_EQ(pane->IndicatorNo(), macd);
        ASSERT_EQ(Load(*pane, Day(240)), 1);
        EXPECT_EQ(pane->Capacity(), 600);
        EXPECT_EQ(counting.allocs, std::vector<int>(50, 600));
        // The first growth handed back the 50 slots, empty then.
        EXPECT_EQ(counting.freed, std::vector<float*>(50, nullptr));
        counting.freed.clear();
        // What the engine was handed.
        EXPECT_EQ(counting.code, "600000");
        EXPECT_EQ(counting.market, 1);
        EXPECT_EQ(counting.period, 7);
        EXPECT_EQ(counting.count, 240);
        EXPECT_EQ(counting.adjust, 0);
        EXPECT_EQ(counting.param, 0u);
        EXPECT_EQ(counting.calcType, 0);
        EXPECT_EQ(counting.calcNumber, macd);
        EXPECT_EQ(counting.calcSlots, 50);
        EXPECT_EQ(counting.calcParams, nullptr);
        EXPECT_EQ(counting.calcParamCount, 0);
        std::vector<const float*> before;
        for (int i = 0; i < 50; ++i) before.push_back(pane->Line(i));
        // Up to 600 records: the same buffer and lines.
        ASSERT_EQ(Load(*pane, Day(600)), 1);
        EXPECT_EQ(pane->Capacity(), 600);
        EXPECT_EQ(counting.allocs.size(), 50u);
        EXPECT_TRUE(counting.freed.empty());
        EXPECT_EQ(counting.count, 600);
        for (int i = 0; i < 50; ++i) EXPECT_EQ(pane->Line(i), before[i]);
        // 601: all 50 handed back and taken again for 961.
        ASSERT_EQ(Load(*pane, Day(601)), 1);
        EXPECT_EQ(pane->Capacity(), 961);
        ASSERT_EQ(counting.freed.size(), 50u);
        for (int i = 0; i < 50; ++i) EXPECT_EQ(counting.freed[i], before[i]);
        ASSERT_EQ(counting.allocs.size(), 100u);
        EXPECT_EQ(std::vector<int>(counting.allocs.begin() + 50, counting.allocs.end()), std::vector<int>(50, 961));
        counting.freed.clear();
        pane.reset();
        // The destructor returns every line.
        EXPECT_EQ(counting.freed.size(), 50u);
        EXPECT_TRUE(counting.live.empty());
    }
    // A pane that never computed hands back 50 empty slots.
    counting.freed.clear();
    { IntradayIndicatorPane pane; }
    EXPECT_EQ(counting.freed, std::vector<float*>(50, nullptr));
}

}  // namespace
