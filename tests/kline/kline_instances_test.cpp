// Indicator instances of the K-line unit: making them by name, sharing them
// between panes, adding and removing them, their lines and their computation.
#include <gtest/gtest.h>

#include <cstring>

#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/kline_context.h"
#include "kline_unit_fixture.h"
#include "platform/text.h"
#include "units/base/stock_kind.h"

using klinetest::EngineLines;
using klinetest::KLineTest;

namespace {

// Acronyms are turned into engine numbers through the formula engine's own table, so the tests
// don't depend on registration order. An acronym the engine lacks gives -1, not a failure.
int Number(const char* acronym, int type = 0) {
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(type, acronym);
    return info ? info->number : -1;
}

// Collects the names in slot order, so comparing the whole vector checks which indicators a pane
// holds, how many there are and in what order they stand.
std::vector<std::string> PaneNames(const FXT_UNIT& u, int pane) {
    std::vector<std::string> out;
    for (int k = 0; k < u.panes[pane].instanceCount; ++k) out.push_back(u.panes[pane].instances[k]->name);
    return out;
}

// Each comparison yields a bool that is added as 0 or 1. With STANDK, MA, MA in the pane, "MA"
// counts 2, which lets the tests tell a duplicate from a single entry.
int CountIn(const FXT_UNIT& u, int pane, const char* name) {
    int n = 0;
    for (const std::string& s : PaneNames(u, pane)) n += s == name;
    return n;
}

// Uses the engine's own test for a missing value instead of comparing floats. An n of 0 returns
// true, so callers must pass a length that is not zero for the answer to mean anything.
bool AllMissing(const float* line, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!calc::IsMissingFloat(line[i])) return false;
    return true;
}

// Works on the settings row of the kind that the fixture's share belongs to. The units, the kind
// row and the global options are checked against each other through this one index.
class KLineInstancesTest : public KLineTest {
protected:
    void SetUp() override {
        KLineTest::SetUp();
        kind = GetUnitStockKind(share);
    }
    // The pane count goes into the kind row before the unit is made and shown, because the unit
    // takes its panes from there. The row is shared: a second call in the same test changes it for
    // the whole kind, while inLayout reaches the new unit alone.
    std::unique_ptr<FXT_UNIT> Shown(int panes = 3, int inLayout = 0) {
        KindRow(kind).paneCount = static_cast<std::uint16_t>(panes);
        auto u = MakeUnit(100, inLayout);
        Show(*u, share);
        return u;
    }
    int kind = 0;
};

}  // namespace

TEST_F(KLineInstancesTest, AnIndicatorAddedTwiceIsThereOnce) {
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    const int macd = Number("MACD");
    u->AddPaneIndicator(1, macd, 0, TRUE, FALSE);
    u->AddPaneIndicator(1, macd, 0, TRUE, FALSE);
    // VOL is the pane's default and keeps slot 0, and the second addition leaves no trace. MACD
    // therefore sits in slot 1, which the removal below relies on.
    EXPECT_EQ(PaneNames(*u, 1), (std::vector<std::string>{"VOL", "MACD"}));
    // Not replacing in an ordinary unit: the kind remembers the addition.
    EXPECT_STREQ(KindRow(kind).extraIndicators[1], "|MACD");
    // Removing it cuts it out of that text and leaves the switch alone.
    u->RemovePaneIndicator(1, u->panes[1].instances[1], TRUE);
    EXPECT_STREQ(KindRow(kind).extraIndicators[1], "");
    EXPECT_EQ(PaneNames(*u, 1), (std::vector<std::string>{"VOL"}));
    EXPECT_EQ(u->showMainIndicator, 1u);
}

TEST_F(KLineInstancesTest, ANewMainChartFormulaReplacesTheEarlierOnesAndIsRemembered) {
    auto u = Shown();
    // The value 4 is a marker that differs from -1, the value that shows a template has been given
    // up. A refused change must leave it at 4; the first accepted change to the main chart must
    // reset it.
    u->templateIndex = u->templateIndex2 = 4;
    // Replacing pane 0 with a formula not drawn over the main chart does nothing.
    u->AddPaneIndicator(0, Number("MACD"), 0, TRUE, TRUE);
    EXPECT_EQ(CountIn(*u, 0, "MACD"), 0);
    EXPECT_EQ(u->templateIndex, 4);
    // Adding (not replacing) a second main-chart formula keeps both.
    u->AddPaneIndicator(0, Number("MCST"), 0, FALSE, FALSE);
    // MA comes from the default layout, so the count of 1 shows that adding MCST did not push it
    // out.
    EXPECT_EQ(CountIn(*u, 0, "MA"), 1);
    EXPECT_EQ(CountIn(*u, 0, "MCST"), 1);
    EXPECT_EQ(u->templateIndex, -1);
    // Replacing removes every earlier one.
    u->AddPaneIndicator(0, Number("MA"), 0, FALSE, TRUE);
    // MA was already there and is also the new formula. A count of 1 at the end of the pane means
    // the earlier one was taken out and the new one appended, not that both were kept.
    EXPECT_EQ(CountIn(*u, 0, "MA"), 1);
    EXPECT_EQ(CountIn(*u, 0, "MCST"), 0);
    EXPECT_EQ(PaneNames(*u, 0).back(), "MA");
    u->AddPaneIndicator(0, Number("MCST"), 0, FALSE, TRUE);
    EXPECT_EQ(CountIn(*u, 0, "MA"), 0);
    EXPECT_EQ(CountIn(*u, 0, "MCST"), 1);
    // Replacing spares the main K-line: STANDK is still in slot 0 after every other main-chart
    // formula has gone.
    EXPECT_EQ(PaneNames(*u, 0).front(), "STANDK");
    // One replacement is recorded in several places that must agree: the unit's own name for pane
    // 0, the kind row, the chart options of that kind and the two switches that show main-chart
    // indicators.
    EXPECT_STREQ(u->paneIndicatorNames[0], "MCST");
    EXPECT_STREQ(KindRow(kind).mainIndicator, "MCST");
    EXPECT_EQ(g_ChartKindSettings[kind].firstChartZb, "MCST");
    EXPECT_EQ(g_KLineContext.showMainIndicator, 1);
    EXPECT_EQ(g_DrawMainZb, 1);

    // A custom-layout unit remembers for itself only.
    auto own = Shown(3, 1);
    own->AddPaneIndicator(0, Number("MA"), 0, FALSE, TRUE);
    // The name goes to ownIndicatorNames here, and the kind row still says MCST, so other units of
    // the same kind are not affected by a change in a custom layout.
    EXPECT_STREQ(own->ownIndicatorNames[0], "MA");
    EXPECT_STREQ(KindRow(kind).mainIndicator, "MCST");
    // With temporary indicators nothing is written.
    u->temporaryIndicators = 1;
    u->AddPaneIndicator(0, Number("MA"), 0, FALSE, TRUE);
    // The unit's working name does follow the change to MA. It is the shared kind row that stays
    // at MCST while the indicators are temporary.
    EXPECT_STREQ(u->paneIndicatorNames[0], "MA");
    EXPECT_STREQ(KindRow(kind).mainIndicator, "MCST");
}

TEST_F(KLineInstancesTest, EmptyingAPaneMovesTheLaterPanesUp) {
    auto u = Shown(5);
    ASSERT_EQ(u->paneCount, 5);
    // The instance pointers are kept before the removal. Finding the same pointers one pane lower
    // afterwards proves that the panes were moved and not built anew.
    IndicatorInstance* p3 = u->panes[3].instances[0];
    IndicatorInstance* p4 = u->panes[4].instances[0];
    EXPECT_EQ(u->activePane, 4);
    // Cleared first, so that the 1 seen below can come from nothing but the removal.
    u->layoutDirty = 0;
    // This is pane 2's single instance, so taking it out empties the pane. Five panes become four:
    // pane 3 moves to index 2 and pane 4 to index 3.
    u->RemovePaneIndicator(2, u->panes[2].instances[0], TRUE);
    EXPECT_EQ(u->paneCount, 4);
    EXPECT_EQ(u->panes[2].instances[0], p3);
    EXPECT_EQ(u->panes[3].instances[0], p4);
    EXPECT_EQ(u->panes[4].instanceCount, 0);
    // The vacated last pane must not keep its old pointer, or the instance now in pane 3 would be
    // reachable from two panes with a reference count of one.
    EXPECT_EQ(u->panes[4].instances[0], nullptr);
    // The active pane was the last one, index 4. It has to follow the shift to 3, since index 4 is
    // now past the end.
    EXPECT_EQ(u->activePane, 3);
    EXPECT_EQ(u->layoutDirty, 1u);
    // The removed MACD must leave the unit's instance list as well as the pane; otherwise it would
    // stay on with no pane showing it.
    for (const IndicatorInstance* inst : u->Instances()) EXPECT_STRNE(inst->name, "MACD");
}

TEST_F(KLineInstancesTest, TheMainKLineIsNeverRemoved) {
    auto u = Shown();
    IndicatorInstance* main = u->mainKLine;
    const int before = u->panes[0].instanceCount;
    u->RemovePaneIndicator(0, main, TRUE);
    EXPECT_EQ(u->panes[0].instanceCount, before);
    EXPECT_EQ(u->panes[0].instances[0], main);
    EXPECT_EQ(u->mainKLine, main);
    // The result tells whether the instance is gone: false for the main K-line, which is refused,
    // and true for a null pointer, where there is nothing to release.
    EXPECT_FALSE(u->ReleaseIndicatorInstance(main));
    EXPECT_TRUE(u->ReleaseIndicatorInstance(nullptr));
}

TEST_F(KLineInstancesTest, AnInstanceInTwoPanesSurvivesItsRemovalFromOne) {
    auto u = Shown();
    IndicatorInstance* vol = u->panes[1].instances[0];
    ChartPane& p2 = u->panes[2];
    // Sharing is set up by hand, so three things have to change together: the slot, the pane's
    // instance count and the reference count. Without the last, removing the indicator from one
    // pane would release it while the other still points to it.
    p2.instances[p2.instanceCount++] = vol;
    ++vol->refCount;
    u->RemovePaneIndicator(2, vol, TRUE);
    // Two references less one leaves one, so the instance stays in the list and pane 1 can go on
    // using it.
    EXPECT_EQ(vol->refCount, 1);
    EXPECT_EQ(PaneNames(*u, 2), (std::vector<std::string>{"MACD"}));
    const std::vector<IndicatorInstance*> all = u->Instances();
    EXPECT_NE(std::find(all.begin(), all.end(), vol), all.end());
    EXPECT_EQ(u->panes[1].instances[0], vol);
    // The last reference takes it out of the list (and the pane with it).
    u->RemovePaneIndicator(1, vol, TRUE);
    const std::vector<IndicatorInstance*> left = u->Instances();
    // Compares pointer values and never reads through vol, which must not be used once its last
    // reference is gone.
    EXPECT_EQ(std::find(left.begin(), left.end(), vol), left.end());
    EXPECT_EQ(u->paneCount, 2);
}

TEST_F(KLineInstancesTest, NewLinesReadMissingUntilComputed) {
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    ASSERT_EQ(u->barCount, 280);
    u->AddPaneIndicator(1, Number("RSI"), 0, FALSE, FALSE);
    IndicatorInstance* rsi = u->panes[1].instances[1];
    ASSERT_STREQ(rsi->name, "RSI");
    // Allocating directly gives a state in which the lines exist but hold no results, so their
    // initial content can be read before CalcIndicator runs.
    u->AllocIndicatorLines(rsi, u->barCount);
    EXPECT_EQ(rsi->calcBarCount, 280);
    // The check covers the whole length that LineFloats gives for the bar count, so any floats
    // beyond the last bar have to be filled too.
    const std::size_t floats = fcalc::LineFloats(u->barCount);
    // At least six lines are allocated even if the formula has fewer outputs: a formula of 3 gets
    // 6, one of 8 gets 8. Pointers past that stay null up to kInstanceLines.
    for (int k = 0; k < std::max<int>(rsi->lineCount, 6); ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(rsi->lines[k], nullptr);
        EXPECT_TRUE(AllMissing(rsi->lines[k], floats));
    }
    for (int k = std::max<int>(rsi->lineCount, 6); k < kInstanceLines; ++k) EXPECT_EQ(rsi->lines[k], nullptr);
    ASSERT_TRUE(u->CalcIndicator(rsi));
    const auto expected = EngineLines("RSI", u->stockRecord, u->period, u->MainBars(), u->barCount);
    ASSERT_FALSE(expected.empty());
    // A byte comparison also covers the leading missing values and allows no tolerance, because
    // both sides run the same engine over the same bars.
    EXPECT_EQ(std::memcmp(rsi->lines[0], expected[0].data(), expected[0].size() * sizeof(float)), 0);
    // Bar 279 is the last of 280. A real value there rules out that the two lines matched merely
    // because both were missing throughout.
    EXPECT_FALSE(calc::IsMissingFloat(rsi->lines[0][279]));
}

TEST_F(KLineInstancesTest, TheUnitsMacdIsTheEnginesOverTheSameBars) {
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    IndicatorInstance* macd = u->panes[2].instances[0];
    ASSERT_STREQ(macd->name, "MACD");
    // No calculation is requested in this test: loading the data must already have sized and
    // computed the lines of the default panes.
    EXPECT_EQ(macd->calcBarCount, u->barCount);
    const auto expected = EngineLines("MACD", u->stockRecord, u->period, u->MainBars(), u->barCount);
    // Stops the test before the loop reads expected[0] to expected[2] if the engine returns a
    // different number of lines.
    ASSERT_EQ(expected.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(std::memcmp(macd->lines[k], expected[k].data(), expected[k].size() * sizeof(float)), 0);
    }
}

TEST_F(KLineInstancesTest, SixteenPanesKeepTheirNamesInTheUnitOnly) {
    auto u = Shown(16);
    ASSERT_EQ(u->paneCount, 16);
    for (int p = 12; p < 16; ++p) EXPECT_EQ(PaneNames(*u, p), (std::vector<std::string>{"VOL"}));
    // All rows are copied, not just the one for this kind. A name for pane 15 written past the end
    // of a row's array could land in a neighbouring row, and the byte comparison below would show
    // it.
    const std::vector<KLineKindRow> rows(std::begin(g_KLineContext.kinds), std::end(g_KLineContext.kinds));
    const ChartKindSettings options = g_ChartKindSettings[kind];
    u->AddPaneIndicator(15, Number("MACD"), 0, TRUE, TRUE);
    EXPECT_EQ(PaneNames(*u, 15), (std::vector<std::string>{"MACD"}));
    EXPECT_STREQ(u->paneIndicatorNames[15], "MACD");
    for (int k = 0; k < kKLineKinds; ++k) EXPECT_EQ(std::memcmp(&rows[k], &g_KLineContext.kinds[k], sizeof rows[k]), 0);
    for (int f = 0; f < kFavouriteIndicators; ++f) EXPECT_EQ(g_ChartKindSettings[kind].favUseZb[f], options.favUseZb[f]);
    // Pane 11 still has its kind row.
    u->AddPaneIndicator(11, Number("KDJ"), 0, TRUE, TRUE);
    // The main chart has a field of its own, so the names of the other panes start at 0: pane 11
    // is entry 10 here and in favUseZb. The extraIndicators texts, by contrast, are indexed by the
    // pane number itself.
    EXPECT_STREQ(KindRow(kind).paneIndicators[10], "KDJ");
    EXPECT_EQ(g_ChartKindSettings[kind].favUseZb[10], "KDJ");
}

TEST_F(KLineInstancesTest, FlagsOfAFormulaRecord) {
    calc::tag_INDEXINFO info;
    // Everything starts at zero, so flags and the first two display bytes are the only inputs that
    // differ between the cases.
    std::memset(&info, 0, sizeof info);
    // The formula's flags pass through unchanged. display[0] adds 0x100 and display[1] adds 0x200,
    // independently of each other. Bits 32, 64 and 128 add 0x400, 0x800 and 0x1000, but just the
    // first one set counts: 32, 64 and 128 together add 0x400 alone.
    const struct {
        std::uint32_t flags;
        std::uint8_t d0, d1;
        std::uint32_t expected;
    } cases[] = {
        {0x1, 0, 0, 0x1},
        {0x1, 1, 0, 0x101},
        {0x0, 0, 1, 0x200},
        {32 | 64 | 128, 0, 0, 32 | 64 | 128 | 0x400},
        {64 | 128, 1, 1, 64 | 128 | 0x800 | 0x100 | 0x200},
        {128 | 4, 0, 0, 128 | 4 | 0x1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        info.flags = c.flags;
        info.display[0] = c.d0;
        info.display[1] = c.d1;
        EXPECT_EQ(InstanceFlagsOf(info), c.expected);
    }
    auto u = Shown();
    EXPECT_EQ(u->mainKLine->flags, 0x2u);
    EXPECT_EQ(u->mainKLine->lineCount, 1);
}

TEST_F(KLineInstancesTest, SignalLabelsAreCutOnACharacterBoundary) {
    const int number = g_pFormulaCalc->AddFormulaText(
        "FORMULA SIGLONG\nTYPE 2\nNAME 一二三四五六七八九十壹贰叁肆伍陆柒捌玖拾甲乙丙丁\nCODE\n"
        "ENTERLONG:CROSS(C,MA(C,5));\nEXITLONG:CROSS(MA(C,5),C);\nENTERSHORT:0;\nEXITSHORT:0;\nEND\n");
    ASSERT_GE(number, 0);
    auto u = Shown();
    IndicatorInstance* inst = u->NewIndicatorInstance(kInstTrading, static_cast<std::uint32_t>(number), kNoInstrument);
    ASSERT_NE(inst, nullptr);
    // Creating a trading instance has effects on the unit itself: signals are switched on and the
    // label is tied to the new instance.
    EXPECT_EQ(u->signalsShown, 1u);
    EXPECT_EQ(u->tradingSystemLabel.instance, inst);
    // 18 bytes of head, then ten whole characters: the eleventh would end at byte 40.
    const std::string expected = plat::Utf8ToGbk("交易系统:SIGLONG\r\n一二三四五六七八九十");
    // In GBK each Chinese character takes two bytes. The head is 8 for the four characters, 1 for
    // the colon, 7 for SIGLONG and 2 for the line break, 18 in all; ten characters bring it to 38.
    EXPECT_EQ(std::string(u->tradingSystemLabel.text), expected);
    EXPECT_EQ(expected.size(), 38u);
    EXPECT_EQ(u->tradingSystemLabel.text[39], '\0');
    // Releasing the instance clears the label's pointer.
    EXPECT_TRUE(u->ReleaseIndicatorInstance(inst));
    // The label keeps a bare pointer, so releasing the instance has to clear it or the label would
    // point to an object that no longer exists.
    EXPECT_EQ(u->tradingSystemLabel.instance, nullptr);
}

TEST_F(KLineInstancesTest, AFormulaOfFiftyTwoOutputsKeepsFiftyLines) {
    std::string text = "FORMULA OUT52\nTYPE 0\nCODE\n";
    // Writes L0:C+0; to L51:C+51;. Each output differs from the close by its own index, so a value
    // read back tells which output it came from.
    for (int k = 0; k < 52; ++k) text += "L" + std::to_string(k) + ":C+" + std::to_string(k) + ";\n";
    text += "END\n";
    const int number = g_pFormulaCalc->AddFormulaText(text);
    ASSERT_GE(number, 0);
    // The engine itself knows all 52 outputs, so the limit of 50 seen below is applied by the
    // unit's instance.
    ASSERT_EQ(g_pFormulaCalc->GetIndexInfo(0, number)->lineCount, 52);
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    u->AddPaneIndicator(1, number, 0, TRUE, TRUE);
    IndicatorInstance* inst = u->panes[1].instances[0];
    ASSERT_STREQ(inst->name, "OUT52");
    EXPECT_EQ(inst->lineCount, 50);
    ASSERT_NE(inst->lines[49], nullptr);
    // Index 49 is the last line kept. Close plus 49 shows that the first fifty outputs are kept in
    // order and the surplus is dropped from the end.
    EXPECT_FLOAT_EQ(inst->lines[49][u->barCount - 1], u->MainBars()[u->barCount - 1].close + 49);
}

TEST_F(KLineInstancesTest, InstancesOfAnotherInstrument) {
    auto u = Shown();
    const hostsim::SynthInstrument& other = market->Exchange(1)[3];
    const int otherIndex = IndexOf(other.code, 1);
    // An unknown code and an unknown formula name are refused separately, each with a null result.
    EXPECT_EQ(u->CreateIndicatorForCode(0, "MACD", "ZZZZZZ", 0), nullptr);
    EXPECT_EQ(u->CreateIndicatorForCode(0, "NOSUCH", other.code, 1), nullptr);
    IndicatorInstance* macd = u->CreateIndicatorForCode(0, "MACD", other.code, 1);
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(macd->instrument, otherIndex);
    ASSERT_TRUE(LoadFirst(*u));
    u->AllocIndicatorLines(macd, u->barCount);
    // Without that instrument's K-line the formula is not run on the main bars.
    EXPECT_FALSE(u->CalcIndicator(macd));
    // A refused calculation must leave the lines missing. Values from the main bars would look
    // plausible but belong to another instrument.
    EXPECT_TRUE(AllMissing(macd->lines[0], u->barCount));
    // With it, on its bars.
    IndicatorInstance* kline = u->NewIndicatorInstance(kInstKLine, 0xFFFFFFFFu, static_cast<std::int16_t>(otherIndex));
    ASSERT_NE(kline, nullptr);
    u->AllocIndicatorLines(kline, u->barCount);
    std::vector<BarRecord> bars(u->MainBars(), u->MainBars() + u->barCount);
    // Doubling the closes makes these bars differ from the main ones, so a result computed from
    // the wrong bars could not match the expected lines.
    for (BarRecord& b : bars) b.close *= 2;
    // std::copy does not enlarge its target, so the allocation above has to come first to make
    // room for barCount bars.
    std::copy(bars.begin(), bars.end(), kline->bars.begin());
    ASSERT_TRUE(u->CalcIndicator(macd));
    const auto expected = EngineLines("MACD", g_pStockDataManager->GetStockByIndex(otherIndex), u->period,
                                      bars.data(), u->barCount);
    EXPECT_EQ(std::memcmp(macd->lines[0], expected[0].data(), expected[0].size() * sizeof(float)), 0);
}

TEST_F(KLineInstancesTest, RemovingAllOverlays) {
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    u->overlapMode = 1;
    ChartPane& p0 = u->panes[0];
    for (int i = 0; i < 2; ++i) {
        IndicatorInstance* k = u->NewIndicatorInstance(kInstKLine, 0xFFFFFFFFu,
                                                       static_cast<std::int16_t>(IndexOf(market->Exchange(1)[i].code, 1)));
        // An added K-line gets a different name from the main one, STANDK, which is how the two
        // are told apart in the counts below.
        ASSERT_STREQ(k->name, "OVERLAPK");
        p0.instances[p0.instanceCount++] = k;
        // The overlays are put in by hand, so the counter has to be kept in step with the slots
        // filled.
        ++u->overlayCount;
    }
    u->overlayPen = 28;
    u->overlayBrush = 20;
    u->RemoveAllOverlays();
    EXPECT_EQ(u->overlayCount, 0);
    EXPECT_EQ(u->hasOverlay, 0u);
    // Each removed overlay gives back one pen and one brush: with two overlays 28 falls to 26 and
    // 20 to 18.
    EXPECT_EQ(u->overlayPen, 26);
    EXPECT_EQ(u->overlayBrush, 18);
    EXPECT_EQ(CountIn(*u, 0, "OVERLAPK"), 0);
    EXPECT_EQ(PaneNames(*u, 0).front(), "STANDK");
}
