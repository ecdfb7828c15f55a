// The texts around the K-line bars: the value-axis scale and its labels, the
// vertical grid and the time axis, the pane titles and the small chart's header,
// and the cursor bar texts with the data window's labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/market_categories.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/bar_data_wnd.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_texts.h"
#include "kline_paint_fixture.h"
#include "platform/text.h"

namespace {

using kpaint::KLinePaintTest;

std::string Field(const char (&f)[20]) { return plat::GbkFieldToUtf8(f, 20); }

std::string F(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

int TextWidth(const std::string& s) {
    plat::Dc dc;
    g_DrawHelper.SelectFont(&dc, 1);
    return dc.GetTextExtent(s).cx;
}

// An exchange share of the tests: 100 shares a lot, 5000 万 float shares.
InstrumentRecord ShareRecord() {
    InstrumentRecord r{};
    std::strcpy(r.code, "000001");
    plat::CopyToGbkField(r.name, sizeof r.name, "平安银行");
    r.lotSize = 100;
    r.amountFactor = 1;
    r.floatShares = 5000;
    r.fin[0] = 8000;
    r.prevClose = 9.5f;
    r.market = 0;
    r.kind = 0;
    return r;
}

BarRecord DayBar(std::uint32_t date, float o, float h, float l, float c) {
    BarRecord b = kpaint::Bar(o, h, l, c);
    b.date = date;
    return b;
}

BarRecord MinuteBar(int month, int day, int minute) {
    BarRecord b = kpaint::Bar(10, 10.5f, 9.5f, 10.2f);
    b.date = static_cast<std::uint32_t>(month * 100 + day) | (static_cast<std::uint32_t>(minute) << 16);
    return b;
}

class KLineTexts : public KLinePaintTest {
protected:
    void UseShare(const InstrumentRecord& r, bool index = false, bool extended = false) {
        record = r;
        unit->stockRecord = &record;
        unit->isIndex = index ? 1 : 0;
        unit->isExtended = extended ? 1 : 0;
        unit->isEquity = index || extended ? 0 : 1;
        unit->priceDecimals = 2;
    }
    InstrumentRecord record{};
};

// ---- The value axis -------------------------------------------------------------------

// The step of a pane: the first of 2s, 5s, 10s, 15s ... that keeps ticks at least
// 30 pixels apart over the outer height, s the power of ten below a tenth of the span.
double ExpectedStep(double span, int height) {
    double s = span > 10 ? std::pow(10.0, std::ceil(std::log10(span / 10)) - 1)
               : span < 10 ? std::pow(10.0, std::floor(std::log10(span / 10) + 1e-12))
                           : 1.0;
    if (height * 2 * s / span >= 30) return 2 * s;
    for (int k = 1;; ++k)
        if (height * 5 * s * k / span >= 30) return 5 * s * k;
}

TEST_F(KLineTexts, TickStepsAndTheLowestLabel) {
    Chart(kpaint::TwentyBars(), {"MACD"});
    ChartPane& p = unit->panes[1];
    // Heights and spans off the exact boundaries (where rounding would decide).
    for (int height : {61, 137, 301, 599}) {
        for (double span : {0.053, 0.7, 3.0, 10.0, 47.0, 100.0, 850.0, 12345.0, 1.3e6, 2.7e9}) {
            p.outerRect = plat::Rect{0, 0, 400, height};
            p.innerRect = plat::Rect{0, 16, 400, height};
            p.valueMin = 0;
            p.valueMax = span;
            p.valueScale = (height - 16) / span;
            unit->CalcPaneTicks(1);
            SCOPED_TRACE(testing::Message() << "height " << height << " span " << span);
            ASSERT_EQ(p.ticksValid, 1);
            // The span the scale measured (the plot's edge values, to rounding).
            ASSERT_NEAR(p.lastTick, span, span * 1e-6);
            const double expected = ExpectedStep(p.lastTick, height);
            EXPECT_NEAR(p.tickStep, expected, expected * 1e-9);
            EXPECT_GE(height * p.tickStep / p.lastTick, 30);
            // From 0 up the lowest tick is one step above 0, never 0 itself.
            EXPECT_NEAR(p.firstTick, p.tickStep, p.tickStep * 1e-9);
        }
    }
    // An empty range leaves the scale invalid.
    p.valueMax = kEmptyRangeMax;
    unit->CalcPaneTicks(1);
    EXPECT_EQ(p.ticksValid, 0);
}

TEST_F(KLineTexts, DivisorsAndTheirBoxes) {
    Chart(kpaint::TwentyBars(), {"MACD"});
    ChartPane& p = unit->panes[1];
    struct Case {
        double max;
        int divisor;
        const char* box;
    };
    for (const Case& c : {Case{90000, 0, ""}, Case{300000, 10, "X10"}, Case{1200000, 100, "X100"},
                          Case{2e7, 1000, "X1000"}, Case{2e8, 10000, "X1万"}, Case{2e9, 100000, "X10万"},
                          Case{2e10, 1000000, "X100万"}}) {
        p.valueMin = c.max / 2;
        p.valueMax = c.max;
        p.valueScale = 184 / (c.max / 2);
        unit->CalcPaneTicks(1);
        EXPECT_EQ(p.unitDivisor, c.divisor) << c.max;
        if (c.divisor) EXPECT_EQ(UnitLabelText(c.divisor), c.box);
    }
    EXPECT_EQ(LinearTickLabel(1200000, 100, 2), "12000");
    EXPECT_EQ(LinearTickLabel(1234550, 100, 2), "12346");  // half away from zero
    EXPECT_EQ(UnitLabelText(10000000), "X1000万");
}

TEST_F(KLineTexts, TickLabelFormats) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    for (const Case& c : {Case{1234.5, 2, " 1234"}, Case{1000, 3, " 1000"}, Case{123.45, 2, "123.5"},
                          Case{12.345, 2, "12.35"}, Case{12.3456, 4, "12.346"}, Case{9.8765, 3, "9.877"},
                          Case{12.345, 3, "12.35"}, Case{-1500, 2, "-1500"}})
        EXPECT_EQ(LinearTickLabel(c.v, 0, c.decimals), c.text) << c.v << " with " << c.decimals;
}

TEST_F(KLineTexts, ActivePaneIsBoxedInTheStripNeverPaneZero) {
    Chart(kpaint::TwentyBars(), {"MACD", "VOL"});
    unit->LayoutPanes();
    unit->LayoutBars(TRUE, FALSE);
    unit->CalcAllTicks();
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->activePane = 0;
    unit->PaintAxisStrip(dc.get(), TRUE, -1, -1);
    Save("kline_axis_strip.png");
    const COLORREF axis = SchemeColor(1);
    const int sx = kpaint::kUnitW - unit->axisWidth;
    // Pane 0 is never boxed: the last pane is.
    EXPECT_EQ(unit->activePane, 2);
    // The box's left edge runs down x = 1 of the strip over the last pane only.
    auto edge = [&](int pane) {
        const plat::Rect r = unit->panes[pane].outerRect;
        int n = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y) n += At(sx + 1, y) == axis;
        return n * 1.0 / (r.Height() - 4);
    };
    EXPECT_EQ(edge(2), 1.0);
    EXPECT_LT(edge(0), 0.5);
    EXPECT_LT(edge(1), 0.5);
}

// Whether `text` stands with its top-left at (x, y) of img in a colour (the axis
// text colour unless given): every pixel a fresh drawing of it inks at or below
// row minY is the same.
// `lead` pixels before x count too; texts that stand 3 pixels apart probe from
// their own first column (the one before may carry its neighbour's smoothing).
// `rows` rows from y are compared (a title row cuts its texts' descenders).
bool TextAt(const plat::Bitmap& img, int x, int y, const std::string& text, int minY, COLORREF colour = SchemeColor(2),
            int lead = 2, int rows = 16) {
    plat::Bitmap ref(img.Width(), img.Height());
    plat::Dc r(ref);
    r.FillSolidRect(plat::Rect{0, 0, img.Width(), img.Height()}, SchemeColor(0));
    r.SetBkMode(TRANSPARENT);
    g_DrawHelper.SelectFont(&r, 1);
    g_DrawHelper.TextOutStr(&r, x, y, colour, text);
    int ink = 0, same = 0;
    for (int px = std::max(0, x - lead); px < std::min(img.Width(), x + 80); ++px)
        for (int py = std::max(minY, y); py < std::min(img.Height(), y + rows); ++py)
            if (ref.GetPixel(px, py) != SchemeColor(0)) {
                ++ink;
                same += img.GetPixel(px, py) == ref.GetPixel(px, py);
            }
    return ink > 10 && same == ink;
}

// A pane's part of the strip painted alone into an image of the strip's width,
// and probes for a label there: the text, right-aligned at the strip's label
// edge with its middle at y (to a pixel), in the axis text colour: every pixel
// that a fresh drawing of it inks is the same here.
class KLineAxisLabels : public KLineTexts {
protected:
    void TearDown() override {
        g_TitleLineHeight = savedTitleHeight;
        g_PerScale = 10;
        g_PerSect = 4;
        KLineTexts::TearDown();
    }
    int savedTitleHeight = g_TitleLineHeight;
    void PaintPane(int pane, int height, const std::string& suffix = "") {
        strip.Create(unit->axisWidth, height);
        stripDc = std::make_unique<plat::Dc>(strip);
        stripDc->FillSolidRect(plat::Rect{0, 0, unit->axisWidth, height}, SchemeColor(0));
        stripDc->SetBkMode(TRANSPARENT);
        g_DrawHelper.SelectFont(stripDc.get(), 1);
        unit->halfTextHeight = static_cast<int>(std::lround(stripDc->GetTextExtent("Test").cy / 2.0));
        unit->PaintPaneAxis(nullptr, stripDc.get(), pane, -1, -1);
        strip.SavePng((qtest::ArtifactDir() / ("kline_axis_pane" + std::to_string(pane) + suffix + ".png")).string());
    }
    bool LabelAt(int y, const std::string& text) const {
        for (int dy = -1; dy <= 1; ++dy) {
            plat::Bitmap ref(strip.Width(), strip.Height());
            plat::Dc r(ref);
            r.FillSolidRect(plat::Rect{0, 0, strip.Width(), strip.Height()}, SchemeColor(0));
            r.SetBkMode(TRANSPARENT);
            g_DrawHelper.SelectFont(&r, 1);
            g_DrawHelper.TextOutRightStr(&r, 0, y + dy - unit->halfTextHeight, SchemeColor(2), unit->axisWidth - 2, text);
            int ink = 0, same = 0;
            for (int x = 0; x < ref.Width(); ++x)
                for (int yy = std::max(0, y - 12); yy < std::min(ref.Height(), y + 12); ++yy)
                    if (ref.GetPixel(x, yy) != SchemeColor(0)) {
                        ++ink;
                        same += strip.GetPixel(x, yy) == ref.GetPixel(x, yy);
                    }
            if (ink > 20 && same == ink) return true;
        }
        return false;
    }
    plat::Bitmap strip;
    std::unique_ptr<plat::Dc> stripDc;
};

// With title lines of 16 pixels, ticks more than 48 pixels apart get a label
// halfway between them (the value half a step below); 48 apart get none.
TEST_F(KLineAxisLabels, HalfwayLabelsAboveThreeTitleLines) {
    g_TitleLineHeight = 16;
    Chart(kpaint::TwentyBars(), {"MACD"});
    UseShare(ShareRecord());
    ChartPane& p = unit->panes[1];
    for (const double pixels : {48.0, 49.0}) {
        SCOPED_TRACE(pixels);
        // Ten units a step (the first of 2, 5, 10 that leaves 30 pixels over the
        // 400-pixel outer height), `pixels` pixels apart.
        const double scale = pixels / 10;
        p.outerRect = plat::Rect{0, 0, 400, 400};
        p.innerRect = plat::Rect{0, 16, 400, 400};
        p.axisMin = p.valueMin = 0;
        p.axisScale = p.valueScale = scale;
        p.valueMax = 384 / scale;
        unit->CalcPaneTicks(1);
        ASSERT_EQ(p.tickStep, 10);
        ASSERT_EQ(p.firstTick, 10);
        PaintPane(1, 400, pixels > 48 ? "_halfway" : "");
        for (int v = 10; v <= 70; v += 10) EXPECT_TRUE(LabelAt(Y(1, v), F("%5.2f", v))) << v;
        EXPECT_FALSE(LabelAt(Y(1, 10), "10.01"));  // the probe tells one text from another
        const int mid = (Y(1, 10) + Y(1, 20)) / 2;
        EXPECT_EQ(LabelAt(mid, "15.00"), pixels > 48);
        EXPECT_EQ(LabelAt((Y(1, 30) + Y(1, 40)) / 2, "35.00"), pixels > 48);
    }
}

// A formula's seven fixed axis values stand in place of the ticks: around 2e7
// each reads "%5.2f" of the value over 10,000,000, with the box "X1000万".
TEST_F(KLineAxisLabels, FixedAxisValuesReadInTheirFactor) {
    g_TitleLineHeight = 16;
    std::string error;
    ASSERT_GE(g_pFormulaCalc->AddFormulaText("FORMULA FIXAXIS\nTYPE 0\nNAME fixed\nDISPLAY 0 1\n"
                                             "AXIS 12000000 14000000 16000000 18000000 20000000 22000000 24000000\n"
                                             "CODE\nV:VOL;\nEND\n",
                                             nullptr, &error),
              0)
        << error;
    Chart(kpaint::TwentyBars(), {"FIXAXIS"});
    UseShare(ShareRecord());
    ChartPane& p = unit->panes[1];
    ASSERT_NE(p.instances[0]->flags & kInstFlagAxisValues, 0u);
    p.outerRect = plat::Rect{0, 0, 400, 400};
    p.innerRect = plat::Rect{0, 16, 400, 400};
    p.axisMin = p.valueMin = 1e7;
    p.valueMax = 2.6e7;
    p.axisScale = p.valueScale = 384 / 1.6e7;
    unit->CalcPaneTicks(1);
    PaintPane(1, 400, "_fixed");
    for (int k = 0; k < 7; ++k) {
        const double v = 1.2e7 + 2e6 * k;
        EXPECT_TRUE(LabelAt(Y(1, v), F("%5.2f", v / 1e7))) << v;
    }
    // No tick of its own scale is labelled (a step of 2,000,000 would read "1400").
    EXPECT_FALSE(LabelAt(Y(1, 1.4e7), " 1400"));
    // The factor's box at the plot's bottom left.
    EXPECT_TRUE(TextAt(strip, 3, 400 - g_TitleLineHeight - 1, "X1000万", 0));
}

// The main chart's coordinate systems on a plot of prices 10 to 20 (the bars'
// closes 12): 等比 steps of 10 % from the last close, up and down; 等分 four equal
// parts from the low; 百分比 steps from the first open of 1 % doubled until at
// most 20 fit, written as percentages only; 对数 steps of 10 % from the close
// with the step count's percentage under each price but the close's; 黄金分割
// the seven levels, with the share of the range under the prices of 19.1, 38.2,
// 61.8 and 80.9 only.
TEST_F(KLineAxisLabels, MainChartModesLabelTheirLevels) {
    g_TitleLineHeight = 16;
    g_PerScale = 10;
    g_PerSect = 4;
    Chart(kpaint::BarsOfCloses(std::vector<float>(20, 12.0f)));
    UseShare(ShareRecord());
    const double open = unit->MainBars()[unit->firstVisible].open;
    struct Level {
        double v;
        std::string at;     // the label at the level's y
        std::string below;  // the one under it, "" none
    };
    auto price = [](double v) { return F("%5.2f", v); };
    std::vector<Level> geometric, equal, percent, logarithmic, golden;
    for (double v = 12; 20 - v > 0.0001; v *= 1.1) geometric.push_back({v, price(v), ""});
    for (double v = 12 - 1.2; v - 10 > 0.0001; v -= 0.1 * v) geometric.push_back({v, price(v), ""});
    for (double v = 10; 20 - v > 0.0001; v += 2.5) equal.push_back({v, price(v), ""});
    double r = 0.01;
    while (10 / (open * r) > 20) r *= 2;
    for (int k = -20; k <= 20; ++k) {
        const double v = open + k * open * r;
        if (v - 10 > 0.0001 && 20 - v > 0.0001 && (k >= 0 || v - open * 0.01 > 0.0001))
            percent.push_back({v, F("%5.0f%%", std::round(k * r * 100)), ""});
    }
    {
        int n = 0;
        for (double v = 12; 20 - v > 0.0001; v *= 1.1, ++n)
            logarithmic.push_back({v, price(v), n == 0 ? "" : F("%5.0f%%", n * 10.0)});
        n = -1;
        for (double v = 12 - 1.2; v - 10 > 0.0001; v -= 0.1 * v, --n) logarithmic.push_back({v, price(v), F("%5.0f%%", n * 10.0)});
    }
    const double levels[7] = {0, 19.1, 38.2, 50, 61.8, 80.9, 100};
    for (int k = 0; k < 7; ++k) {
        const double v = 10 + 10 * levels[k] / 100 - 0.0002;
        golden.push_back({v, price(v), k == 0 || k == 3 || k == 6 ? "" : F("%4.1f%%", levels[k])});
    }
    struct Mode {
        int mode;
        const std::vector<Level>* levels;
        int margin;  // the log scale keeps its labels 8 pixels further from the edges
    };
    for (const Mode& m : {Mode{1, &geometric, 0}, Mode{2, &equal, 0}, Mode{3, &percent, 0}, Mode{4, &logarithmic, 8},
                          Mode{5, &golden, 0}}) {
        SCOPED_TRACE(m.mode);
        unit->axisMode = m.mode;
        unit->narrowPercent = 0;
        ChartPane& p = unit->panes[0];
        p.outerRect = plat::Rect{0, 0, 400, 400};
        p.innerRect = plat::Rect{0, 16, 400, 400};
        p.valueMin = 10;
        p.valueMax = 20;
        p.valueScale = 384 / 10.0;
        p.axisMin = std::log10(10.0);
        p.axisScale = 384 / std::log10(2.0);
        unit->percentMin = (10 - open) / open;
        unit->percentScale = 384 / (10 / open);
        unit->CalcPaneTicks(0);
        PaintPane(0, 400, "_mode" + std::to_string(m.mode));
        int labelled = 0;
        for (const Level& l : *m.levels) {
            const int y = Y(0, l.v);
            // Levels too near the pane's edges for a label keep none.
            if (!(y + 8 + m.margin < 400 && y - 26 - m.margin > 0)) continue;
            ++labelled;
            EXPECT_TRUE(LabelAt(y, l.at)) << l.v << " " << l.at;
            if (!l.below.empty()) EXPECT_TRUE(LabelAt(y + 2 * unit->halfTextHeight - 3, l.below)) << l.v << " " << l.below;
        }
        EXPECT_GE(labelled, 3);
        if (m.mode == 5) EXPECT_FALSE(LabelAt(Y(0, 15) + 2 * unit->halfTextHeight - 3, "50.0%"));
        if (m.mode == 4) EXPECT_FALSE(LabelAt(Y(0, 12) + 2 * unit->halfTextHeight - 3, "    0%"));
    }
    unit->axisMode = 0;
}

// 百分比 coordinates: with the main chart's range within 10 % of the first
// visible open both ways the labels carry one decimal ("%4.1f%%"); a wider
// range gives whole per cents ("%5d%%"). The steps are 1 % of the open,
// doubled while more than 20 fit the range.
TEST_F(KLineAxisLabels, PercentLabelsHaveADecimalOnlyInANarrowRange) {
    g_TitleLineHeight = 16;
    const struct {
        float high, low;
        bool narrow;
        double step;  // of the open, worked out from the range: 1.2 / 0.12 = 10 steps; 3.0 / 0.12 = 25, doubled 12.5
    } cases[] = {{12.6f, 11.4f, true, 0.01}, {13.8f, 10.8f, false, 0.02}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.narrow);
        std::vector<BarRecord> bars;
        for (int i = 0; i < 20; ++i) bars.push_back(kpaint::Bar(12.0f, c.high, c.low, 12.0f));
        Chart(bars);
        UseShare(ShareRecord());
        unit->axisMode = 3;
        ChartPane& p = unit->panes[0];
        p.outerRect = plat::Rect{0, 0, 400, 400};
        p.innerRect = plat::Rect{0, 16, 400, 400};
        unit->CalcPaneRange(0);
        EXPECT_EQ(unit->narrowPercent != 0, c.narrow);
        unit->CalcPaneTicks(0);
        PaintPane(0, 400, c.narrow ? "_percent_narrow" : "_percent_wide");
        int labelled = 0;
        for (int k = -6; k <= 6; ++k) {
            const double v = 12.0 + k * 12.0 * c.step;
            const int y = Y(0, v);
            if (!(y + 8 < 400 && y - 26 > 0) || v > c.high + 0.5 || v < c.low - 0.5) continue;
            const double pct = k * c.step * 100;
            char whole[32];
            std::snprintf(whole, sizeof whole, "%5d%%", static_cast<int>(std::lround(pct)));
            const std::string want = c.narrow ? F("%4.1f%%", pct) : std::string(whole);
            const std::string other = c.narrow ? std::string(whole) : F("%4.1f%%", pct);
            if (std::abs(y - Y(0, c.high)) < 2 || std::abs(y - Y(0, c.low)) < 2) continue;
            ++labelled;
            EXPECT_TRUE(LabelAt(y, want)) << k << " " << want;
            EXPECT_FALSE(LabelAt(y, other)) << k << " " << other;
        }
        EXPECT_GE(labelled, 4);
    }
    unit->axisMode = 0;
}

// ---- Grid and time axis ----------------------------------------------------------------

TEST_F(KLineTexts, VerticalGridByPeriod) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 60; ++i) bars.push_back(DayBar(20260000 + (1 + i / 5) * 100 + 1 + i % 5, 10, 11, 9, 10));
    Chart(bars);
    g_XHidden = 1;
    unit->period = 11;
    unit->BuildTimeGrid();
    EXPECT_EQ(unit->gridCount, 0);
    unit->period = 4;
    unit->BuildTimeGrid();
    std::vector<int> expected;
    for (int i = 0; i < unit->visibleCount; i += 5)
        if (unit->visibleX[i] > 5) expected.push_back(unit->visibleX[i]);
    ASSERT_EQ(unit->gridCount, static_cast<int>(expected.size()));
    for (int g = 0; g < unit->gridCount; ++g) EXPECT_EQ(unit->gridX[g], expected[g]);
    g_FixedXAxisNum = 2;
    g_BeFixedXAxis = 1;
    unit->BuildTimeGrid();
    EXPECT_EQ(g_FixedXAxisNum, 5);  // raised and kept
    EXPECT_EQ(unit->gridCount, (unit->visibleCount - 1) / 5);
}

// A 5-minute chart: a time label more than 40 pixels after the last (counted
// from the first bar), none within 60 pixels of the left, where the first day
// stands as "%02d月%02d日"; each label is the bar's time beside a full-height line.
TEST_F(KLineTexts, FiveMinuteLabelsStandMoreThanFortyPixelsApart) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 40; ++i) bars.push_back(MinuteBar(12, 28, 575 + 5 * i));
    Chart(bars);
    unit->period = 0;
    SetSpacing(9.0);
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->PaintTimeAxis(dc.get(), TRUE, -1, -1);
    Save("kline_time_axis_5min.png");
    const int top = kpaint::kUnitH - 16;
    std::vector<int> expected;
    int last = X(0);
    for (int i = 1; i < unit->visibleCount; ++i) {
        if (X(i) - last <= 40) continue;
        if (X(i) > 60) expected.push_back(i);
        last = X(i);
    }
    ASSERT_GE(expected.size(), 5u);
    const int w = kpaint::kUnitW - unit->axisWidth;
    std::vector<int> lines;
    for (int x = 1; x < w; ++x) {
        bool full = true;
        for (int y = top + 5; y < top + 14 && full; ++y) full = At(x, y) == SchemeColor(1);
        if (full) lines.push_back(x);
    }
    std::vector<int> want;
    for (int i : expected) want.push_back(X(i));
    EXPECT_EQ(lines, want);
    for (int i : expected) {
        const int minute = 575 + 5 * i;
        EXPECT_TRUE(TextAt(bmp, X(i) + 1, top + 1, F("%02.0f:", minute / 60) + F("%02.0f", minute % 60), top + 5)) << i;
    }
    EXPECT_TRUE(TextAt(bmp, X(0) + 1, top + 1, "12月28日", top + 5));
    EXPECT_FALSE(TextAt(bmp, X(0) + 1, top + 1, "12月27日", top + 5));
}

// A daily chart of one bar a month, 9 pixels apart: a month number at a month's
// first bar more than 15 pixels after the last labelled one (so every second
// month here), none within 40 pixels of the left, where the first bar's year
// stands as "%04d年".
TEST_F(KLineTexts, DailyMonthLabelsStandMoreThanFifteenPixelsApart) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 40; ++i)
        bars.push_back(DayBar(static_cast<std::uint32_t>((2023 + i / 12) * 10000 + (i % 12 + 1) * 100 + 15), 10, 11, 9, 10));
    Chart(bars);
    unit->period = 4;
    SetSpacing(9.0);
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->PaintTimeAxis(dc.get(), TRUE, -1, -1);
    Save("kline_time_axis_daily.png");
    const int top = kpaint::kUnitH - 16;
    std::vector<int> expected;
    int last = X(0);
    for (int i = 1; i < unit->visibleCount; ++i) {
        if (X(i) - last <= 15) continue;
        if (X(i) > 40) expected.push_back(i);
        last = X(i);
    }
    ASSERT_GE(expected.size(), 5u);
    ASSERT_EQ(X(expected[1]) - X(expected[0]), 18) << "every second month";
    const int w = kpaint::kUnitW - unit->axisWidth;
    std::vector<int> lines;
    for (int x = 1; x < w; ++x) {
        bool full = true;
        for (int y = top + 5; y < top + 14 && full; ++y) full = At(x, y) == SchemeColor(1);
        if (full) lines.push_back(x);
    }
    std::vector<int> want;
    for (int i : expected) want.push_back(X(i));
    EXPECT_EQ(lines, want);
    for (int i : expected) EXPECT_TRUE(TextAt(bmp, X(i) + 1, top + 1, F("%.0f", i % 12 + 1), top + 5)) << i;
    EXPECT_TRUE(TextAt(bmp, X(0) + 1, top + 1, "2023年", top + 5));
    EXPECT_FALSE(TextAt(bmp, X(0) + 1, top + 1, "2024年", top + 5));
}

TEST_F(KLineTexts, CursorDateBoxOpensLeftAtTheRightEnd) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 40; ++i) bars.push_back(DayBar(20241227, 10, 11, 9, 10));
    Chart(bars);
    const int w = kpaint::kUnitW - unit->axisWidth;
    const COLORREF box = SchemeColor(10);
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    const int tw = TextWidth("2024/12/27/五");
    const int x = X(unit->visibleCount - 1);
    ASSERT_GT(x + tw + 1, w);
    unit->PaintTimeAxis(dc.get(), TRUE, x, 100);
    Save("kline_time_axis_box.png");
    const int y = kpaint::kUnitH - 16 + 14;
    EXPECT_EQ(At(x - tw / 2, y), box);
    EXPECT_EQ(At(x - tw + 2, y), box);
    EXPECT_NE(At(x - tw - 6, y), box);
    EXPECT_NE(At(x + 3, y), box);
    // Right of the last bar's slot there is no bar: "--  ".
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->PaintTimeAxis(dc.get(), TRUE, w - 2, 100);
    const int dashes = TextWidth("--  ");
    EXPECT_EQ(At(w - 2 - dashes / 2, y), box);
    EXPECT_NE(At(w - 2 - dashes - 6, y), box);
    // In the middle it opens to the right.
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->PaintTimeAxis(dc.get(), TRUE, 100, 100);
    EXPECT_EQ(At(100 + tw / 2, y), box);
    EXPECT_NE(At(100 - 6, y), box);
}

// ---- Titles -----------------------------------------------------------------------------

class KLineTitles : public KLineTexts {
protected:
    void MacdChart() {
        g_FxtShowInfoDlg = 0;
        Chart(kpaint::TwentyBars(), {"MACD"});
        std::vector<float> dif(20), dea(20), macd(20);
        for (int i = 0; i < 20; ++i) {
            dif[i] = i == 3 ? 123.45f : 0.1f * i;
            dea[i] = 0.05f * i;
            macd[i] = 2 * (dif[i] - dea[i]);
        }
        SetLine(1, 0, 0, dif);
        SetLine(1, 0, 1, dea);
        SetLine(1, 0, 2, macd);
        unit->period = 4;
        unit->periodOrder = 5;
        NewImage(kpaint::kUnitW, kpaint::kUnitH);
    }
    static std::string Value(const char* name, float v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s: %-8.2f", name, static_cast<double>(v));
        return buf;
    }
};

TEST_F(KLineTitles, MacdParametersAndItems) {
    MacdChart();
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    Save("kline_title_macd.png");
    const ChartPane& p = unit->panes[1];
    ASSERT_EQ(p.titleItemCount, 3);
    const int last = unit->firstVisible + unit->visibleCount - 1;
    const float dif = 0.1f * last, dea = 0.05f * last;
    int x = 1 + TextWidth("  MACD(12,26,9) ");
    const std::string texts[3] = {Value("DIF", dif), Value("DEA", dea), Value("MACD", 2 * (dif - dea))};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(p.titleItems[j].instanceIndex, 0);
        EXPECT_EQ(p.titleItems[j].lineIndex, j);
        EXPECT_EQ(p.titleItems[j].textRect.left, x + 5);
        EXPECT_EQ(p.titleItems[j].textRect.Width(), TextWidth(texts[j]));
        x = p.titleItems[j].textRect.right;
    }
    // The first output's text is drawn in the first output colour inside its item.
    const plat::Rect r = p.titleItems[0].textRect;
    bool inked = false;
    for (int px = r.left; px < r.right && !inked; ++px)
        for (int py = 0; py < 14 && !inked; ++py) inked = At(px + p.outerRect.left, p.outerRect.top + 1 + py) == SchemeColor(12);
    EXPECT_TRUE(inked);

    // The cursor bar's values, also when the bar is scrolled out of view.
    unit->cursorIndex = 3;
    unit->firstVisible = 10;
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    EXPECT_EQ(p.titleItems[0].textRect.Width(), TextWidth(Value("DIF", 123.45f)));
}

// With "HasZBFlag" an output that rose since the bar before gets "↑" in the up
// colour and one that fell "↓" in the falling-bar colour, in font 3 just after
// its text; the next item starts past the arrow. A level output gets none.
TEST_F(KLineTitles, TrendArrowsFollowRisingAndFallingOutputs) {
    MacdChart();
    std::vector<float> dif(20), dea(20), macd(20);
    for (int i = 0; i < 20; ++i) {
        dif[i] = 0.1f * i;   // rising
        dea[i] = -0.1f * i;  // falling
        macd[i] = 1.5f;      // level
    }
    SetLine(1, 0, 0, dif);
    SetLine(1, 0, 1, dea);
    SetLine(1, 0, 2, macd);
    auto arrowWidth = [](const char* a) {
        plat::Dc m;
        g_DrawHelper.SelectFont(&m, 3);
        return m.GetTextExtent(a).cx;
    };
    g_HasZBFlag = 1;
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    g_HasZBFlag = 0;
    Save("kline_title_arrows.png");
    const ChartPane& p = unit->panes[1];
    ASSERT_EQ(p.titleItemCount, 3);
    const plat::Rect a = p.titleItems[0].textRect, b = p.titleItems[1].textRect, c = p.titleItems[2].textRect;
    EXPECT_EQ(b.left, a.right + arrowWidth("↑"));
    EXPECT_EQ(c.left, b.right + arrowWidth("↓"));
    // Ink of a colour (the smoothed strokes of the arrow come near it, not on it).
    auto inkOf = [&](int from, int to, COLORREF colour) {
        auto channel = [](COLORREF c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); };
        for (int px = from; px < to; ++px)
            for (int py = p.outerRect.top; py < p.outerRect.top + 16; ++py) {
                const COLORREF got = At(px + p.outerRect.left, py);
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(channel(got, k) - channel(colour, k));
                if (d < 60) return true;
            }
        return false;
    };
    EXPECT_TRUE(inkOf(a.right - 3, a.right - 3 + arrowWidth("↑"), SchemeColor(3)));
    EXPECT_TRUE(inkOf(b.right - 3, b.right - 3 + arrowWidth("↓"), SchemeColor(4)));
    // The level output: nothing after its text but the 5-pixel gap.
    EXPECT_FALSE(inkOf(c.right, c.right + 20, SchemeColor(3)));
    EXPECT_FALSE(inkOf(c.right, c.right + 20, SchemeColor(4)));
    // Off, the items stand 5 pixels apart.
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    EXPECT_EQ(p.titleItems[1].textRect.left, p.titleItems[0].textRect.right + 5);
}

// Pane 0's second row: the bar's date at x 1, then 开 高 低 收 量 额 幅 振 换 流通
// and the industry, each 3 pixels after the one before (the first 4 after the
// date). 开..收 are coloured against the reference price (up, down, level), the
// change by its sign, the volume and the industry in the volume colour, the
// rest in the chart text.
TEST_F(KLineTitles, TheSecondRowListsTheBarsFiguresInOrder) {
    // The reference is the previous close 10.20: open 10.30 above, high above,
    // low 10.10 below, close 10.20 level (no change).
    std::vector<BarRecord> bars = {DayBar(20241226, 10, 10.5f, 9.8f, 10.2f), DayBar(20241227, 10.3f, 10.8f, 10.1f, 10.2f)};
    bars[1].volume = 123400;
    bars[1].amount = 123456789.0f;
    g_FxtShowInfoDlg = 0;  // no data window: pane 0 has the second row
    Chart(bars);
    UseShare(ShareRecord());
    g_DataDate = 20241227;
    unit->FillCursorData(1);
    const BarTextRecord& t = unit->cursorData;
    auto f = [](const char (&field)[20]) { return plat::GbkFieldToUtf8(field, 20); };
    ASSERT_EQ(f(t.referenceText), "   10.200");
    ASSERT_FALSE(f(t.turnoverText).empty());
    ASSERT_FALSE(f(t.floatSharesText).empty());
    // Wide enough for the whole row.
    unit->localRect = plat::Rect{0, 0, 900, kpaint::kUnitH};
    NewImage(900, kpaint::kUnitH);
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    Save("kline_title_second_row.png");
    const COLORREF text = SchemeColor(kWordText), up = SchemeColor(kGridUpWord), down = SchemeColor(kGridDownWord),
                   level = SchemeColor(kGridLevelWord), volume = SchemeColor(kWordVolume);
    ASSERT_NE(up, level);
    ASSERT_NE(down, level);
    const struct {
        std::string text;
        COLORREF colour;
    } items[] = {
        {f(t.dateText), text},
        {"开" + f(t.openText), up},
        {"高" + f(t.highText), up},
        {"低" + f(t.lowText), down},
        {"收" + f(t.closeText), level},
        {"量" + f(t.volumeText), volume},
        {"额" + f(t.amountText), text},
        {"幅" + f(t.changeText) + "(" + f(t.changePercentText) + ")", level},
        {"振" + f(t.amplitudeText) + "(" + f(t.amplitudePercentText) + ")", text},
        {"换" + f(t.turnoverText), text},
        {"流通" + f(t.floatSharesText), text},
        {GetStockIndustryName(unit->stockRecord, 0), volume},
    };
    EXPECT_EQ(items[0].text, "2024/12/27/五");
    EXPECT_EQ(items[7].text, "幅0.00(0.00%)");
    const plat::Rect outer = unit->panes[0].outerRect;
    const int rowWidth = unit->localRect.Width() - unit->axisWidth - 30;
    const int y = outer.top + 1 + g_TitleLineHeight - 2, rowBottom = outer.top + 1 + 2 * g_TitleLineHeight - 4;
    int x = 1;
    int checked = 0;
    for (const auto& item : items) {
        SCOPED_TRACE(item.text);
        if (item.text.empty()) continue;
        if (x + TextWidth(item.text) >= rowWidth) break;  // past the row's image
        EXPECT_TRUE(TextAt(bmp, outer.left + x, y, item.text, y, item.colour, 0, rowBottom - y));
        x += TextWidth(item.text) + 3;
        ++checked;
    }
    EXPECT_EQ(checked, items[11].text.empty() ? 11 : 12);
    g_FxtShowInfoDlg = 1;
}

TEST_F(KLineTitles, NotextOutputIsAZeroWidthItem) {
    MacdChart();
    calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, "MACD");
    ASSERT_NE(info, nullptr);
    char saved[sizeof info->lines[1].name];
    std::memcpy(saved, info->lines[1].name, sizeof saved);
    std::strcpy(info->lines[1].name, "notextDEA");
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    std::memcpy(info->lines[1].name, saved, sizeof saved);
    const ChartPane& p = unit->panes[1];
    ASSERT_EQ(p.titleItemCount, 3);
    EXPECT_EQ(p.titleItems[1].textRect.Width(), 0);
    EXPECT_EQ(p.titleItems[1].textRect.left, p.titleItems[0].textRect.right + 5);
    EXPECT_EQ(p.titleItems[2].textRect.left, p.titleItems[1].textRect.right + 5);
}

TEST_F(KLineTitles, VolWritesNoNameAndNamesItsAverages) {
    Chart(kpaint::TwentyBars(), {"VOL"});
    std::vector<float> v(20, 1000), m5(20, 900), m10(20, 800);
    SetLine(1, 0, 0, v);
    SetLine(1, 0, 1, m5);
    SetLine(1, 0, 2, m10);
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    const ChartPane& p = unit->panes[1];
    ASSERT_EQ(p.titleItemCount, 3);
    EXPECT_EQ(p.titleItems[0].textRect.left, 1);  // no name: back 5, then 5 on
    EXPECT_EQ(p.titleItems[1].textRect.Width(), TextWidth(Value("MA5", 900)));
    EXPECT_EQ(p.titleItems[2].textRect.Width(), TextWidth(Value("MA10", 800)));
}

TEST_F(KLineTitles, FlippedOnlyInPaneZeroAndTheInfoDialogRow) {
    MacdChart();
    UseShare(ShareRecord());
    unit->FillCursorData(19);
    g_ChartFlipped = 1;
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    Save("kline_title_flipped.png");
    g_ChartFlipped = 0;
    const int nameW = TextWidth("平安银行 ") - 2;
    const int periodW = TextWidth("(日线) ");
    const int fx = unit->panes[0].outerRect.left + nameW + periodW;
    const int fy = unit->panes[0].outerRect.top + 1;
    const COLORREF axisText = SchemeColor(2);
    bool flipInk = false;
    for (int px = fx; px < fx + TextWidth("翻转") && !flipInk; ++px)
        for (int py = fy; py < fy + 14 && !flipInk; ++py) flipInk = At(px, py) == axisText;
    EXPECT_TRUE(flipInk);
    // Pane 0's second row (the date in chart text) is there with the info dialog off ...
    const int rowY = fy + g_TitleLineHeight - 2;
    auto rowInk = [&] {
        for (int px = 1; px < 60; ++px)
            for (int py = rowY; py < rowY + 12; ++py)
                if (At(px, py) == SchemeColor(9)) return true;
        return false;
    };
    EXPECT_TRUE(rowInk());
    // ... and pane 0 is one row with it on.
    g_FxtShowInfoDlg = 1;
    NewImage(kpaint::kUnitW, kpaint::kUnitH);
    unit->PaintTitles(dc.get(), -1, -1, TRUE);
    g_FxtShowInfoDlg = 0;
    EXPECT_FALSE(rowInk());
}

TEST_F(KLineTitles, CompactHeaderByWidth) {
    Chart(kpaint::TwentyBars());
    UseShare(ShareRecord());
    unit->unitStyle = kStyleSmallKLine;
    unit->quote.prevClose = 9.5f;
    unit->quote.last = 10.0f;
    unit->quote.volume = 5000;
    unit->quote.u36 = 120;
    auto volumeInk = [&](int width) {
        unit->localRect = plat::Rect{0, 0, width, 200};
        NewImage(width, 20);
        unit->PaintCompactHeader(dc.get());
        Save("kline_compact_header_" + std::to_string(width) + ".png");
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 16; ++y)
                if (At(x, y) == SchemeColor(18)) return true;
        return false;
    };
    EXPECT_FALSE(volumeInk(250));  // no "现量"
    EXPECT_TRUE(volumeInk(310));
}

// 310 pixels wide: a share's header ends with "现量" and the last trade's volume in
// the volume colour right after it (then "换手"); an index's with "成交额" and its
// amount in 万 units instead, and no "现量".
TEST_F(KLineTitles, CompactHeaderEndsWithVolumeOrAnIndexsAmount) {
    Chart(kpaint::TwentyBars());
    unit->unitStyle = kStyleSmallKLine;
    unit->quote.prevClose = 9.5f;
    unit->quote.last = 10.0f;
    unit->quote.volume = 5000;
    unit->quote.u36 = 120;
    unit->quote.amount = 123456789.0f;
    unit->localRect = plat::Rect{0, 0, 310, 200};
    auto find = [&](const std::string& text, COLORREF colour) {
        for (int x = 0; x < 310; ++x)
            if (TextAt(bmp, x, 1, text, 0, colour)) return x;
        return -1;
    };
    auto width = [](const std::string& text) { return TextWidth(text); };
    for (const bool index : {false, true}) {
        SCOPED_TRACE(index);
        UseShare(ShareRecord(), index);
        NewImage(310, 20);
        unit->PaintCompactHeader(dc.get());
        Save(index ? "kline_compact_header_index.png" : "kline_compact_header_share.png");
        const int volumeAt = find("现量", SchemeColor(9));
        const int amountAt = find("成交额", SchemeColor(9));
        if (!index) {
            ASSERT_GT(volumeAt, 0);
            EXPECT_TRUE(TextAt(bmp, volumeAt + width("现量") + 2, 1, "120", 0, SchemeColor(18)));
            EXPECT_GT(find("换手", SchemeColor(9)), volumeAt);
            EXPECT_LT(amountAt, 0);
        } else {
            ASSERT_GT(amountAt, 0);
            EXPECT_TRUE(TextAt(bmp, amountAt + width("成交额") + 2, 1, FormatWanTrimmed(123456789.0), 0, SchemeColor(18)));
            EXPECT_LT(volumeAt, 0);
        }
    }
}

// The header's texts stand in a row: the name at 1, the period right after
// it, the price 3 pixels after the period's ")". The name and the period have a
// background of their own only while the panel switch is on (the highlight);
// otherwise whatever the painter's context had stays.
TEST_F(KLineTitles, CompactHeaderTextsFollowEachOtherWithoutOverlap) {
    Chart(kpaint::TwentyBars());
    UseShare(ShareRecord());
    unit->unitStyle = kStyleSmallKLine;
    unit->quote.prevClose = 9.5f;
    unit->quote.last = 10.0f;
    unit->quote.volume = 5000;
    unit->quote.u36 = 120;
    unit->localRect = plat::Rect{0, 0, 310, 200};
    const std::string name = "平安银行 ", period = "(日线)";
    const int periodAt = 1 + TextWidth(name), priceAt = periodAt + TextWidth(period) + 3;
    auto topRow = [&](COLORREF want) {
        for (int x = 1; x < priceAt - 3; ++x)
            if (At(x, 1) != want) return false;
        return true;
    };
    for (const std::uint32_t panel : {0u, 1u}) {
        SCOPED_TRACE(panel);
        unit->panelSwitch = panel;
        NewImage(310, 20);
        dc->SetBkMode(OPAQUE);  // a context that would box every text
        dc->SetBkColor(RGB(255, 255, 255));
        unit->PaintCompactHeader(dc.get());
        Save(panel ? "kline_compact_header_panel.png" : "kline_compact_header_row.png");
        EXPECT_TRUE(topRow(panel ? SchemeColor(kWordHighlight) : bg));
        if (!panel) {
            EXPECT_TRUE(TextAt(bmp, 1, 1, name, 0, SchemeColor(kWordText)));
            EXPECT_TRUE(TextAt(bmp, periodAt, 1, period, 0, SchemeColor(kWordText))) << "the period is drawn whole";
        }
        // The price rises against the previous close.
        EXPECT_TRUE(TextAt(bmp, priceAt, 1, "10.00", 0, SchemeColor(kWordUp)));
        // The gap before the price is left as it was.
        for (int x = priceAt - 3; x < priceAt; ++x) EXPECT_EQ(At(x, 8), bg) << x;
    }
    unit->panelSwitch = 0;
    // By width: the change in per cent above 200, the arrow and the change above 240,
    // 现量 above 280 (10.00 against 9.50: 5.26 %, ▲, 0.50).
    const int pctAt = priceAt + TextWidth("10.00") + 3, arrowAt = pctAt + TextWidth("5.26%") + 3,
              changeAt = arrowAt + TextWidth("▲");
    const COLORREF up = SchemeColor(kWordUp);
    const struct {
        int width;
        bool percent, arrow, volume;
    } widths[] = {{200, false, false, false}, {240, true, false, false}, {250, true, true, false}, {310, true, true, true}};
    for (const auto& c : widths) {
        SCOPED_TRACE(c.width);
        unit->localRect = plat::Rect{0, 0, c.width, 200};
        NewImage(c.width, 20);
        unit->PaintCompactHeader(dc.get());
        EXPECT_TRUE(TextAt(bmp, priceAt, 1, "10.00", 0, up));
        EXPECT_EQ(TextAt(bmp, pctAt, 1, "5.26%", 0, up), c.percent);
        if (c.width >= 250) {
            EXPECT_EQ(TextAt(bmp, arrowAt, 1, "▲", 0, up), c.arrow);
            EXPECT_EQ(TextAt(bmp, changeAt, 1, "0.50", 0, up), c.arrow);
        }
        bool volumeInk = false;
        for (int x = 0; x < c.width && !volumeInk; ++x)
            for (int y = 0; y < 16 && !volumeInk; ++y) volumeInk = At(x, y) == SchemeColor(kWordVolume);
        EXPECT_EQ(volumeInk, c.volume);
    }
}

// ---- Cursor texts ----------------------------------------------------------------------

TEST_F(KLineTexts, DayBarTexts) {
    std::vector<BarRecord> bars = {DayBar(20241226, 10, 10.5f, 9.8f, 10.2f), DayBar(20241227, 10.3f, 10.8f, 10.1f, 10.6f)};
    bars[1].volume = 123400;
    bars[1].amount = 123456789.0f;
    Chart(bars);
    UseShare(ShareRecord());
    g_DataDate = 20241227;
    unit->FillCursorData(1);
    const BarTextRecord& t = unit->cursorData;
    EXPECT_EQ(Field(t.dateText), "2024/12/27/五");
    EXPECT_EQ(Field(t.name), "平安银行");
    EXPECT_EQ(Field(t.openText), "10.30");
    EXPECT_EQ(Field(t.volumeText), "1234.0");
    EXPECT_EQ(Field(t.referenceText), "   10.200");
    EXPECT_EQ(Field(t.changeText), "0.40");
    EXPECT_EQ(Field(t.changePercentText), "3.92%");
    EXPECT_EQ(Field(t.openChangeText), "0.98%");
    EXPECT_EQ(Field(t.amplitudeText), "0.70");
    EXPECT_FALSE(Field(t.turnoverText).empty());
    EXPECT_EQ(Field(t.floatSharesText), "5000万");

    // The first bar on the data date takes the record's previous close ...
    unit->FillCursorData(0);
    EXPECT_EQ(Field(unit->cursorData.referenceText), "    0.000");  // 20241226 is not the data date
    EXPECT_EQ(Field(unit->cursorData.changeText), "");
    g_DataDate = 20241226;
    unit->FillCursorData(0);
    EXPECT_EQ(Field(unit->cursorData.referenceText), "    9.500");
    EXPECT_EQ(Field(unit->cursorData.changePercentText), "7.37%");

    // A missing previous close: the bar's own open.
    unit->MainBars()[0].close = 0;
    unit->FillCursorData(1);
    EXPECT_EQ(Field(unit->cursorData.openChangeText), "0.00%");
}

TEST_F(KLineTexts, CursorValueTextsStayInTheirField) {
    Chart(kpaint::TwentyBars());
    UseShare(ShareRecord());
    unit->cursorValue = 123456789.0f;
    unit->FillCursorData(5);
    EXPECT_EQ(Field(unit->cursorData.cursorValueText), "    1.235亿");
    unit->cursorValue = 1e30f;
    unit->MainBars()[5].close = 3e38f;
    unit->FillCursorData(5);
    EXPECT_EQ(unit->cursorData.cursorValueText[19], '\0');
    EXPECT_LE(std::strlen(unit->cursorData.cursorValueText), 19u);
    EXPECT_LE(std::strlen(unit->cursorData.closeText), 19u);
    EXPECT_EQ(unit->cursorData.openChangeText[19], '\0');
    // A cut never splits a GBK character.
    const std::string s = unit->cursorData.cursorValueText;
    EXPECT_EQ(plat::GbkPrefixLength(s, s.size()), s.size());
}

TEST_F(KLineTexts, MinuteBarYearsAndIndexVolume) {
    std::vector<BarRecord> bars = {MinuteBar(12, 28, 600), MinuteBar(12, 31, 900), MinuteBar(1, 2, 600),
                                   MinuteBar(1, 5, 575)};
    Chart(bars);
    UseShare(ShareRecord(), true);
    unit->period = 0;
    g_DataDate = 20250105;
    EXPECT_EQ(MinuteBarYear(unit->MainBars(), 4, 0, g_DataDate), 2024);
    EXPECT_EQ(MinuteBarYear(unit->MainBars(), 4, 2, g_DataDate), 2025);
    unit->FillCursorData(0);
    EXPECT_EQ(Field(unit->cursorData.dateText), "12/28/10:00");
    EXPECT_EQ(Field(unit->cursorData.volumeText), "--");  // trimmed "--  "
    unit->period = 4;
    unit->MainBars()[0].date = 20241228;
    unit->MainBars()[0].volume = 1234500;
    unit->FillCursorData(0);
    EXPECT_EQ(Field(unit->cursorData.volumeText), "123.5万");
}

TEST_F(KLineTexts, FuturesBars) {
    std::vector<BarRecord> bars = {DayBar(20250102, 3500, 3550, 3490, 3520), DayBar(20250103, 3530, 3560, 3500, 3540)};
    const float settle = 3510;
    std::uint16_t parts[2];
    std::memcpy(parts, &settle, 4);
    bars[0].count1 = parts[0];
    bars[0].count2 = parts[1];
    bars[1].amount = 45678;  // open interest
    Chart(bars);
    InstrumentRecord r = ShareRecord();
    r.kind = 3;
    r.lotSize = 1;
    UseShare(r, false, true);
    unit->FillCursorData(1);
    EXPECT_EQ(Field(unit->cursorData.amountText), "");
    EXPECT_EQ(Field(unit->cursorData.openInterestText), "45678");
    EXPECT_EQ(Field(unit->cursorData.referenceText), " 3510.000");  // the previous settlement
    EXPECT_EQ(Field(unit->cursorData.changeText), "30.00");
}

TEST_F(KLineTexts, DataWindowLabelsByInstrument) {
    Chart(kpaint::TwentyBars());
    g_FxtShowInfoDlg = 1;
    unit->dataWnd = CreateStandInDataWnd(nullptr, 0, &unit->cursorData);
    ASSERT_NE(unit->dataWnd, nullptr);
    auto* wnd = static_cast<BarDataStandIn*>(unit->dataWnd);
    struct Case {
        int kind;
        bool index, extended;
        const char* label;
        bool turnoverShown, sharesShown;
    };
    for (const Case& c : {Case{0, false, false, "换手率", true, true}, Case{3, false, true, "结算价", true, false},
                          Case{2, false, true, "换手率", true, false}, Case{5, false, true, nullptr, false, false}}) {
        InstrumentRecord r = ShareRecord();
        r.kind = static_cast<std::int8_t>(c.kind);
        UseShare(r, c.index, c.extended);
        wnd->GetDlgItem(kBarDataTurnoverLabel)->SetWindowText("?");
        const int before = wnd->updates;
        unit->UpdateDataWindow();
        SCOPED_TRACE(c.kind);
        if (c.label) EXPECT_EQ(wnd->GetDlgItem(kBarDataTurnoverLabel)->GetWindowText(), c.label);
        EXPECT_EQ((wnd->GetDlgItem(kBarDataTurnoverLabel)->GetStyle() & WS_VISIBLE) != 0, c.turnoverShown);
        EXPECT_EQ((wnd->GetDlgItem(kBarDataSharesLabel)->GetStyle() & WS_VISIBLE) != 0, c.sharesShown);
        EXPECT_EQ(wnd->updates, before + 1);
    }
    unit->HideDataWnd();
    g_FxtShowInfoDlg = 0;
}

}  // namespace
