// The K-line chart as the user sees it in the composite view: separators, the
// period box, the view buttons, where the pane images land, which painter gets
// which output in which colour, formula states, trading signals, the last open
// gap, the highest and lowest price marks, and the XOR cross-hair.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "kline/drawing/mark_icons.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_entry_points.h"
#include "kline_chart_fixture.h"
#include "platform/text.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

constexpr COLORREF kMarker = RGB(10, 200, 30);

// The calls of the line and drawing-function painters for one pane, oldest first.
std::vector<KLineEntryCall> PaneCalls(const FXT_UNIT& u, int pane) {
    std::vector<KLineEntryCall> out;
    for (const KLineEntryCall& c : RecordedKLineCalls())
        if (c.unit == &u && c.pane == pane && c.line >= 0) out.push_back(c);
    return out;
}

// A text drawn alone in font 1 over the background, as a bitmap of its extent.
plat::Bitmap TextAlone(const std::string& text, COLORREF colour, UINT dtFormat = 0, int width = 0) {
    plat::Dc measure;
    g_DrawHelper.SelectFont(&measure, 1);
    const plat::Size size = measure.GetTextExtent(text);
    plat::Bitmap b(width > 0 ? width : size.cx, size.cy);
    b.Fill(SchemeColor(0));
    plat::Dc dc(b);
    g_DrawHelper.SelectFont(&dc, 1);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(colour);
    plat::Rect r{0, 0, b.Width(), b.Height()};
    dc.DrawText(text, &r, dtFormat | DT_SINGLELINE | DT_NOPREFIX);
    return b;
}

class KLinePaintTest : public KLineChartTest {
protected:
    // A formula of the user's.
    void AddFormula(const std::string& text) {
        std::string error;
        ASSERT_GE(g_pFormulaCalc->AddFormulaText(text, nullptr, &error), 0) << error;
    }
    // Bars of hand-made highs and lows (open and close between them).
    static BarRecord Bar(std::uint32_t date, float low, float high) {
        BarRecord b{};
        b.date = date;
        b.low = low;
        b.high = high;
        b.open = low + (high - low) / 4;
        b.close = high - (high - low) / 4;
        b.amount = 1000;
        b.volume = 100;
        return b;
    }
    std::unique_ptr<RecordingChart> HandMade(const std::vector<BarRecord>& bars, int slots) {
        auto u = MakeChart();
        Show(*u, share);
        u->slotCount = slots;
        FillBars(*u, bars);
        return u;
    }
};

TEST_F(KLinePaintTest, SeparatorsPeriodBoxAndViewButtons) {
    auto u = LoadedChart();
    SaveScreen("kline_chart_800x600");
    const COLORREF axis = SchemeColor(1), background = SchemeColor(0);
    // A separator under every pane, across the plot and the axis strip's edge.
    for (const int y : {339, 452})
        for (const int x : {0, 1, 200, 600, 748}) EXPECT_EQ(Screen().GetPixel(x, y), axis) << x << "," << y;
    EXPECT_EQ(Screen().GetPixel(300, 338), background);
    // The period box: "日线" centred below the axis strip, as drawn alone.
    plat::Bitmap box(51, 16);
    box.Fill(background);
    {
        plat::Dc dc(box);
        g_DrawHelper.DrawColorLine(&dc, 0, 0, 51, 0, axis, PS_SOLID, 1);
        g_DrawHelper.DrawColorLine(&dc, 0, 0, 0, 16, axis, PS_SOLID, 1);
        g_DrawHelper.SelectFont(&dc, 1);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(SchemeColor(9));
        plat::Rect r{0, 0, 51, 16};
        dc.DrawText("日线", &r, DT_CENTER);
    }
    EXPECT_TRUE(SameAt(Screen(), 749, 566, box));
    // The composite view shows its quote area: the first button is a box with a stroke.
    ASSERT_TRUE(host->quoteShown);
    for (int i = 737; i <= 746; ++i) {
        EXPECT_EQ(Screen().GetPixel(i, 3), axis) << i;
        EXPECT_EQ(Screen().GetPixel(i, 12), axis) << i;
    }
    for (int j = 3; j <= 12; ++j) {
        EXPECT_EQ(Screen().GetPixel(737, j), axis) << j;
        EXPECT_EQ(Screen().GetPixel(746, j), axis) << j;
    }
    EXPECT_EQ(Screen().GetPixel(743, 7), axis);
    EXPECT_EQ(Screen().GetPixel(740, 7), background);
    EXPECT_EQ(Screen().GetPixel(745, 7), background);
    EXPECT_EQ(u->panelRect1, (plat::Rect{733, -1, 749, 17}));
    // The second button, a diamond.
    EXPECT_EQ(u->panelRect2, (plat::Rect{723, 3, 733, 13}));
    EXPECT_EQ(Screen().GetPixel(728, 3), axis);
    EXPECT_EQ(Screen().GetPixel(728, 13), axis);
    EXPECT_EQ(Screen().GetPixel(728, 8), background);
    // The quote area hidden: two overlapping boxes, the front one hollow.
    host->quoteShown = FALSE;
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    EXPECT_EQ(Screen().GetPixel(743, 7), background);
    EXPECT_EQ(Screen().GetPixel(737, 3), background);
    EXPECT_EQ(Screen().GetPixel(745, 3), axis);
    EXPECT_EQ(Screen().GetPixel(737, 8), axis);
    EXPECT_EQ(Screen().GetPixel(744, 12), axis);
    // Another owner view has no view buttons.
    auto plain = MakeUnit(100, 0, 3);
    Show(*plain, share);
    FillBars(*plain, std::vector<BarRecord>(40, Bar(20260101, 9.5f, 10.5f)));
    plain->ProcessMsg(UNIT_PAINT, 0, 0);
    EXPECT_EQ(view.BackingImage().GetPixel(746, 7), background);
    EXPECT_EQ(view.BackingImage().GetPixel(743, 7), background);
    view.Detach(plain.get());
}

TEST_F(KLinePaintTest, PaneImagesLandOnePixelRightOfThePlotAndTheNewestSlotsStayEmpty) {
    // A K-line painter of the test's: every visible body over the plot's height.
    GetKLineEntryPoints().drawKLines = [](FXT_UNIT& u, plat::Dc& dc, int pane, int, int, int target, std::uint8_t,
                                          std::uint8_t) {
        if (pane != 0 || target != -1) return;
        const int h = static_cast<int>(u.bodyWidth * 0.5);
        for (int i = 0; i < u.visibleCount; ++i)
            dc.FillSolidRect(plat::Rect{u.visibleX[i] - h, 0, u.visibleX[i] + h + 1, u.panes[0].innerRect.Height()},
                             kMarker);
    };
    auto u = LoadedChart();
    SaveScreen("kline_chart_bodies");
    ASSERT_EQ(u->visibleCount, 130);
    ASSERT_EQ(u->slotCount, 133);
    const int h = static_cast<int>(u->bodyWidth * 0.5);
    const int y = 200;
    // The first body starts at plot x 0, which the view shows at x 1.
    ASSERT_EQ(u->visibleX[0] - h, 0);
    EXPECT_EQ(Screen().GetPixel(0, y), SchemeColor(0));
    EXPECT_EQ(Screen().GetPixel(1, y), kMarker);
    EXPECT_EQ(Screen().GetPixel(u->visibleX[129] + 1, y), kMarker);
    // Right of the newest bar three slots stay empty, up to the axis strip.
    const double slot = 749.0 / 133;
    for (int x = static_cast<int>(std::ceil(130 * slot)) + 1; x < 749; ++x)
        EXPECT_EQ(Screen().GetPixel(x, y), SchemeColor(0)) << x;
    // The title row above the plot is the unit's own background.
    EXPECT_EQ(Screen().GetPixel(u->visibleX[129] + 1, 19), SchemeColor(0));
}

TEST_F(KLinePaintTest, TheKLinesOfEveryPaintAreTheMainChartType) {
    g_MainZb = 2;
    auto u = LoadedChart();
    ClearRecordedKLineCalls();
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    const auto calls = RecordedKLineCalls("DrawKLines");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].unit, u.get());
    EXPECT_EQ(calls[0].pane, 0);
    EXPECT_EQ(calls[0].instance, 0);
    EXPECT_EQ(calls[0].arg1, 2);   // kind: MainZb
    EXPECT_EQ(calls[0].arg2, -1);  // its own pane: the overlay pen and brush move on
    EXPECT_EQ(calls[0].arg3, 26);
    EXPECT_EQ(calls[0].arg4, 18);
    // The drawn lines and the range marks are painted into the chart's image.
    EXPECT_EQ(RecordedKLineCalls("PaintUserLines").size(), 1u);
    ASSERT_EQ(RecordedKLineCalls("DrawRangeMarkers").size(), 1u);
    EXPECT_EQ(RecordedKLineCalls("DrawRangeMarkers")[0].arg1, 1);
    g_MainZb = 0;
}

TEST_F(KLinePaintTest, FormulaStatesAreWrittenInThePane) {
    AddFormula("FORMULA BADF\nTYPE 0\nNAME bad\nCODE\nA:C+;\nEND\n");
    AddFormula("FORMULA FUTR\nTYPE 0\nNAME future\nCODE\nA:REFX(C,1);\nEND\n");
    KLineKindRow& row = KindRow(kind);
    CopyIndicatorName(row.paneIndicators[0], "FUTR");
    CopyIndicatorName(row.paneIndicators[1], "BADF");
    auto u = LoadedChart();
    SaveScreen("kline_formula_states");
    ASSERT_STREQ(u->panes[2].instances[0]->name, "BADF");
    // Not compiled: only the text, at the middle of the plot, none of the outputs.
    auto stateText = [](const plat::Rect& plot, const char* text) {
        plat::Bitmap b(plot.Width(), plot.Height());
        b.Fill(SchemeColor(0));
        plat::Dc dc(b);
        g_DrawHelper.SelectFont(&dc, 1);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(SchemeColor(9));
        dc.TextOut(plot.Width() / 2 - 18, plot.Height() / 2, text);
        // The image is copied one pixel right: its last column is not shown.
        return b.Copy(plat::Rect{0, 0, plot.Width() - 1, plot.Height()});
    };
    const plat::Rect plot2 = u->panes[2].innerRect;
    EXPECT_TRUE(SameAt(Screen(), plot2.left + 1, plot2.top, stateText(plot2, "公式:BADF 编译未通过")));
    EXPECT_TRUE(PaneCalls(*u, 2).empty());
    // Future data: the note at the bottom left (its lower rows are cut at the
    // plot's edge), and the outputs are drawn.
    const plat::Rect plot1 = u->panes[1].innerRect;
    const plat::Bitmap note = TextAlone("用到未来数据", RGB(96, 96, 96));
    EXPECT_TRUE(SameAt(Screen(), plot1.left + 1, plot1.top + plot1.Height() - 12,
                       note.Copy(plat::Rect{0, 0, note.Width(), 12})));
    EXPECT_FALSE(PaneCalls(*u, 1).empty());
    // A deleted formula says so, and draws nothing else.
    ASSERT_TRUE(g_pFormulaCalc->DeleteFormula(0, static_cast<int>(u->panes[1].instances[0]->indexNo)));
    ClearRecordedKLineCalls();
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    EXPECT_TRUE(SameAt(Screen(), plot1.left + 1, plot1.top, stateText(plot1, "公式:FUTR 已经删除")));
    EXPECT_TRUE(PaneCalls(*u, 1).empty());
}

TEST_F(KLinePaintTest, EveryLineStyleAndDrawingFunctionReachesItsPainter) {
    AddFormula("FORMULA STYLES\nTYPE 0\nNAME styles\nCODE\n"
               "A0:C;\nA1:V,VOLSTICK;\nA2:C-REF(C,1),COLORSTICK;\nA3:C,STICK;\nA4:C,LINESTICK;\n"
               "A5:C,CIRCLEDOT;\nA6:C,CROSSDOT;\nA7:C,POINTDOT;\nA8:C,DOTLINE;\nA9:C,NODRAW;\n"
               "A10:C,COLORRED;\nA11:C;\nA12:C,COLOR123456,LINETHICK3;\nEND\n");
    AddFormula("FORMULA DRAWS\nTYPE 0\nNAME draws\nCODE\n"
               "DRAWKLINE(H,O,L,C);\nSTICKLINE(C>O,O,C,2,0);\nDRAWICON(C>O,L,1);\nDRAWTEXT(C>O,H,'up');\n"
               "DRAWBAND(O,COLORRED,C,COLORGREEN);\nDRAWNUMBER(C>O,H,C);\nDRAWTEXT_FIX(1,0.5,0.5,0,'fix');\n"
               "DRAWNUMBER_FIX(1,0.5,0.5,0,C);\nDRAWBMP(C>O,H,'up');\nDRAWGBK(1,COLORRED,COLORGREEN,0,0,0);\n"
               "DRAWRECTREL(0,0,500,500,COLORRED);\nA:C;\nEND\n");
    AddFormula("FORMULA SEVEN\nTYPE 0\nNAME seven\nCODE\nA:C;\nB:C;\nD:C;\nE:C;\nF:C;\nG:C;\nI:C;\nEND\n");
    KLineKindRow& row = KindRow(kind);
    row.paneCount = 4;
    CopyIndicatorName(row.paneIndicators[0], "STYLES");
    CopyIndicatorName(row.paneIndicators[1], "DRAWS");
    CopyIndicatorName(row.paneIndicators[2], "SEVEN");
    auto u = LoadedChart();
    ClearRecordedKLineCalls();
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    const COLORREF level = SchemeColor(5);
    auto word = [](int w) { return SchemeColor(w); };
    struct Expect {
        const char* painter;
        int line;
        COLORREF colour;
    };
    auto check = [&](int pane, const std::vector<Expect>& expected, const std::vector<int>& coloured) {
        const auto calls = PaneCalls(*u, pane);
        ASSERT_EQ(calls.size(), expected.size()) << "pane " << pane;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_STREQ(calls[i].name, expected[i].painter) << "pane " << pane << " call " << i;
            EXPECT_EQ(calls[i].line, expected[i].line) << "pane " << pane << " call " << i;
            if (std::find(coloured.begin(), coloured.end(), static_cast<int>(i)) != coloured.end())
                EXPECT_EQ(calls[i].colour, expected[i].colour) << "pane " << pane << " call " << i;
        }
    };
    // Styles: the default colour moves on after curves, sticks, line sticks,
    // circles, crosses, dotted curves and undrawn (255) lines only.
    check(1,
          {{"DrawOutputCurve", 0, word(12)}, {"DrawVolumeSticks", 1, 0}, {"DrawColorSticks", 2, 0},
           {"DrawSticks", 3, word(13)}, {"DrawLineSticks", 4, word(14)}, {"DrawCircleDots", 5, word(15)},
           {"DrawCrossDots", 6, word(16)}, {"DrawPointDots", 7, word(17)}, {"DrawOutputCurve", 8, word(17)},
           {"DrawOutputCurve", 10, RGB(255, 0, 0)}, {"DrawOutputCurve", 11, word(14)},
           {"DrawOutputCurve", 12, RGB(0x56, 0x34, 0x12)}},
          {0, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const auto styles = PaneCalls(*u, 1);
    EXPECT_EQ(styles[0].arg1, 0);  // solid
    EXPECT_EQ(styles[8].arg1, 1);  // DOTLINE: dotted
    // Widths: the formula's own, one pixel where it sets none.
    EXPECT_EQ(styles[0].width, 1);
    EXPECT_EQ(styles[9].width, 1);
    EXPECT_EQ(styles[11].width, 3);
    // Drawing functions by their code; the texts and numbers default to the level colour.
    check(2,
          {{"DrawOutputCandles", 0, 0}, {"DrawStickLines", 1, word(12)}, {"DrawOutputIcons", 2, 0},
           {"DrawPriceTexts", 3, level}, {"DrawBand", 4, 0}, {"DrawPriceNumbers", 5, level},
           {"DrawPlacedTexts", 6, level}, {"DrawPlacedNumbers", 7, level}, {"DrawPriceBitmaps", 8, 0},
           {"DrawPaneBackground", 9, 0}, {"DrawPlacedBox", 10, 0}, {"DrawOutputCurve", 11, word(12)}},
          {1, 3, 5, 6, 7, 11});
    // Six default colours, then the first again.
    check(3,
          {{"DrawOutputCurve", 0, word(12)}, {"DrawOutputCurve", 1, word(13)}, {"DrawOutputCurve", 2, word(14)},
           {"DrawOutputCurve", 3, word(15)}, {"DrawOutputCurve", 4, word(16)}, {"DrawOutputCurve", 5, word(17)},
           {"DrawOutputCurve", 6, word(12)}},
          {0, 1, 2, 3, 4, 5, 6});
}

TEST_F(KLinePaintTest, TwoVolumesDrawSticksOnlyAndAFlatPaneNoCurves) {
    AddFormula("FORMULA ZERO\nTYPE 0\nNAME zero\nCODE\nA:0;\nB:0,STICK;\nEND\n");
    CopyIndicatorName(KindRow(kind).paneIndicators[1], "ZERO");
    auto u = LoadedChart();
    ClearRecordedKLineCalls();
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    auto names = [&](int pane) {
        std::vector<std::string> out;
        for (const KLineEntryCall& c : PaneCalls(*u, pane)) out.push_back(c.name);
        return out;
    };
    // One VOL: its sticks and its two averages.
    EXPECT_EQ(names(1), (std::vector<std::string>{"DrawVolumeSticks", "DrawOutputCurve", "DrawOutputCurve"}));
    // All values 0: the sticks only.
    EXPECT_EQ(names(2), (std::vector<std::string>{"DrawSticks"}));
    // A second VOL in the pane: both draw their sticks, no curve.
    IndicatorInstance* second =
        u->NewIndicatorInstance(kInstIndicator, u->panes[1].instances[0]->indexNo, kNoInstrument);
    ASSERT_NE(second, nullptr);
    u->AllocIndicatorLines(second, u->barCount);
    ASSERT_TRUE(u->CalcIndicator(second));
    u->panes[1].instances[u->panes[1].instanceCount++] = second;
    ClearRecordedKLineCalls();
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    EXPECT_EQ(names(1), (std::vector<std::string>{"DrawVolumeSticks", "DrawVolumeSticks"}));
    const auto calls = PaneCalls(*u, 1);
    EXPECT_EQ(calls[1].instance, 1);
}

TEST_F(KLinePaintTest, TradingSignalsShowTheirIcons) {
    g_TokenShow[6] = 0;  // no price marks over the icons
    AddFormula("FORMULA TSIG\nTYPE 2\nNAME signals\nCODE\n"
               "ENTERLONG:BARPOS=261;\nEXITLONG:BARPOS=266;\nENTERSHORT:BARPOS=271;\nEXITSHORT:BARPOS=276;\nEND\n");
    auto u = LoadedChart();
    const int number = g_pFormulaCalc->GetIndexNo(calc::kTypeTrading, "TSIG");
    ASSERT_GE(number, 0);
    u->AddPaneIndicator(0, static_cast<std::uint32_t>(number), kInstTrading, TRUE, FALSE);
    for (const bool selected : {false, true}) {
        u->selection.selected = selected ? 1 : 0;
        u->selection.kind = selected ? kInstTrading : 0;
        u->selectionDrawn = 0;
        u->ProcessMsg(UNIT_PAINT, 0, 0);
        SaveScreen(selected ? "kline_trading_selected" : "kline_trading");
        EXPECT_EQ(u->selectionDrawn, selected ? 1u : 0u);
        // The expected plot: each icon at the bar's x less 15, above or below the bar.
        const plat::Rect plot = u->panes[0].innerRect;
        plat::Bitmap expected(plot.Width(), plot.Height());
        expected.Fill(SchemeColor(0));
        plat::Dc dc(expected);
        struct Row {
            int bar, icon;
            bool atLow;
            int dy;
        };
        const BarRecord* bars = u->MainBars();
        std::vector<plat::Rect> boxes;
        for (const Row r : {Row{260, 475, true, 2}, Row{265, 478, false, -34}, Row{270, 476, false, -42},
                            Row{275, 477, true, 10}}) {
            const int x = u->barX[static_cast<std::size_t>(r.bar)] - 15;
            const int y = u->ValueToY(0, r.atLow ? bars[r.bar].low : bars[r.bar].high, 0) - plot.top + r.dy;
            dc.DrawIcon(x, y, *MarkIcon(r.icon + (selected ? 5 : 0)));
            boxes.push_back(plat::Rect{x, y, x + 32, y + 32});
        }
        for (const plat::Rect& b : boxes) {
            const plat::Rect inPlot{std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, plot.Width() - 1),
                                    std::min(b.bottom, plot.Height())};
            ASSERT_FALSE(inPlot.IsEmpty());
            EXPECT_TRUE(SameAt(Screen(), plot.left + 1 + inPlot.left, plot.top + inPlot.top, expected.Copy(inPlot)))
                << b.left << "," << b.top << " selected " << selected;
        }
    }
}

TEST_F(KLinePaintTest, TheLastOpenGapIsShownAsABand) {
    g_ShowKGap = 1;
    g_TokenShow[6] = 0;
    // Gap A (10.00 to 10.50) before bar 10 stays open; gap B (11.00 to 11.50)
    // before bar 20 is filled by bar 25.
    std::vector<BarRecord> bars;
    for (int i = 0; i < 30; ++i) {
        const std::uint32_t d = 20250101 + static_cast<std::uint32_t>(i);
        if (i < 10)
            bars.push_back(Bar(d, 9.5f, 10.0f));
        else if (i < 20)
            bars.push_back(Bar(d, 10.5f, 11.0f));
        else if (i < 25)
            bars.push_back(Bar(d, 11.5f, 12.0f));
        else if (i == 25)
            bars.push_back(Bar(d, 10.8f, 11.6f));
        else
            bars.push_back(Bar(d, 11.2f, 11.6f));
    }
    struct Case {
        int flipped;
        const char* label;
    };
    for (const Case c : {Case{0, "10.00-10.50"}, Case{1, "10.50-10.00"}}) {
        g_ChartFlipped = c.flipped;
        auto u = HandMade(bars, 33);
        u->ProcessMsg(UNIT_PAINT, 0, 0);
        SaveScreen(c.flipped ? "kline_gap_flipped" : "kline_gap");
        const plat::Rect plot = u->panes[0].innerRect;
        const int left = u->barX[9] + static_cast<int>(u->bodyWidth * 0.5);
        const int yLow = u->ValueToY(0, 10.0, 0), yUp = u->ValueToY(0, 10.5, 0);
        const int edge = c.flipped ? std::max(yUp - 1, yLow + 1) : std::min(yUp + 1, yLow - 1);
        const int mid = (yLow + edge) / 2;
        const COLORREF grey = RGB(128, 128, 128);
        // The band from bar 9's body edge to the axis strip (view x = plot x + 1).
        EXPECT_EQ(Screen().GetPixel(plot.left + 1 + left + 1, mid), grey) << c.flipped;
        EXPECT_EQ(Screen().GetPixel(plot.left + 1 + 700, mid), grey);
        EXPECT_EQ(Screen().GetPixel(plot.left + 1 + left - 2, mid), SchemeColor(0));
        // Gap B was filled: nothing between its prices.
        const int yB = (u->ValueToY(0, 11.0, 0) + u->ValueToY(0, 11.5, 0)) / 2;
        EXPECT_EQ(Screen().GetPixel(plot.left + 1 + 700, yB), SchemeColor(0));
        // The label two pixels right of the band's left edge, below (above when flipped) the band.
        const int y = c.flipped ? yLow - 16 : yLow + 2;
        EXPECT_TRUE(SameAt(Screen(), plot.left + 1 + left + 2, y, TextAlone(c.label, SchemeColor(9)))) << c.label;
    }
    g_ChartFlipped = 0;
}

TEST_F(KLinePaintTest, PriceMarksTurnLeftNearTheAxis) {
    // 60 bars, bars 11..40 shown in 30 slots: the highest high (bar 39) is
    // less than 60 pixels from the axis, the lowest low (bar 20) far from it.
    std::vector<BarRecord> bars;
    for (int i = 0; i < 60; ++i) bars.push_back(Bar(20250101 + static_cast<std::uint32_t>(i), 9.0f, 11.0f));
    bars[39].high = 12.5f;
    bars[20].low = 8.0f;
    auto u = HandMade(bars, 30);
    u->lastVisible = 40;
    u->rangesDirty = 1;
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    SaveScreen("kline_price_marks");
    ASSERT_EQ(u->firstVisible, 11);
    const int xHigh = u->visibleX[28], xLow = u->visibleX[9];
    ASSERT_LT(800 - xHigh - 51, 60);
    ASSERT_GE(800 - xLow - 51, 60);
    // The high's label ends 22 pixels left of its bar's centre.
    const plat::Bitmap high = TextAlone("12.50", SchemeColor(9));
    const int yHigh = u->ValueToY(0, 12.5, 0);
    EXPECT_TRUE(SameAt(Screen(), xHigh - 22 - high.Width(), yHigh, high));
    // The low's label starts 12 pixels right of its bar, a title row less 8 up
    // (its first column is where a stroke starts).
    const int yLow = u->ValueToY(0, 8.0, 0);
    const plat::Bitmap low = TextAlone("8.00", SchemeColor(9));
    EXPECT_TRUE(SameAt(Screen(), xLow + 13, yLow + 8 - g_TitleLineHeight,
                       low.Copy(plat::Rect{1, 0, low.Width(), low.Height()})));
    EXPECT_EQ(Screen().GetPixel(xLow + 12, yLow), SchemeColor(9));
    // The three strokes meet at the price: one of them ends next to it.
    EXPECT_EQ(Screen().GetPixel(xHigh - 20, yHigh + 4), SchemeColor(9));
}

TEST_F(KLinePaintTest, TheCrossHairDrawnTwiceLeavesNothing) {
    auto u = LoadedChart();
    const plat::Bitmap before = Screen().Copy(plat::Rect{0, 0, 800, 600});
    u->crossCursor = 1;
    u->crossPoint = plat::Point{300, 200};
    u->homeCount = 3;
    plat::Dc* dc = host->GetDC();
    u->DrawCrossHair(dc);
    const COLORREF xorColour = SchemeColor(0) ^ SchemeColor(9);
    EXPECT_EQ(Screen().GetPixel(300, 100), before.GetPixel(300, 100) ^ xorColour);
    EXPECT_EQ(Screen().GetPixel(300, 400), before.GetPixel(300, 400) ^ xorColour);
    EXPECT_EQ(Screen().GetPixel(100, 200), before.GetPixel(100, 200) ^ xorColour);
    EXPECT_EQ(Screen().GetPixel(300, 10), before.GetPixel(300, 10));   // pane 0's title row
    EXPECT_EQ(Screen().GetPixel(760, 200), before.GetPixel(760, 200));  // the axis strip
    EXPECT_EQ(u->homeCount, 0);
    u->EraseCrossHair(dc);
    host->ReleaseDC(dc);
    EXPECT_TRUE(Screen().SamePixels(before));
    EXPECT_EQ(u->crossCursor, 0u);
    EXPECT_EQ(u->crossPoint, (plat::Point{0, 0}));
    EXPECT_EQ(u->cursorIndex, -1);
}

TEST_F(KLinePaintTest, AUnitOfSixteenPixelsPaintsNothing) {
    auto u = MakeChart();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 16 + 18));
    FillBars(*u, std::vector<BarRecord>(40, Bar(20260101, 9.5f, 10.5f)));
    Screen().Fill(RGB(1, 2, 3));
    ClearRecordedKLineCalls();
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    EXPECT_TRUE(RecordedKLineCalls("DrawKLines").empty());
    // All of it is the time axis, painted after the blit: its left edge in the
    // axis colour, the rest background.
    EXPECT_EQ(Screen().GetPixel(0, 8), SchemeColor(1));
    EXPECT_EQ(Screen().GetPixel(300, 8), SchemeColor(0));
}

}  // namespace
}  // namespace klinetest
