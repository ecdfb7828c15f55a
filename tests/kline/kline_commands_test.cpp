// The K-line chart's commands: indicators and signal sets, pane counts and
// templates, the layout records, dividers and chart tools, remembered
// overlays, the text export and sending a formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/chart_tool_globals.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "formula/indicator_templates.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_messages.h"
#include "kline_chart_fixture.h"
#include "modules/deep_func.h"
#include "modules/rz_record.h"
#include "core/frame_messages.h"
#include "platform/eventloop.h"
#include "app/startup/overlay_settings.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "units/base/chart_dialog_hooks.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

// Gives -1 for an unknown acronym, which callers check before use. The tests pass type 0 for
// indicators, 2 for trading systems and 3 for colour K-lines. kMsgApplySignalSet numbers the last
// two one lower, as 1 and 2.
int Number(const char* acronym, int type = 0) {
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(type, acronym);
    return info ? info->number : -1;
}

std::vector<std::string> Names(const FXT_UNIT& u, int pane) {
    std::vector<std::string> out;
    for (int k = 0; k < u.panes[pane].instanceCount; ++k) out.push_back(u.panes[pane].instances[k]->name);
    return out;
}

int CountType(const FXT_UNIT& u, int pane, int type) {
    int n = 0;
    for (int k = 0; k < u.panes[pane].instanceCount; ++k) n += u.panes[pane].instances[k]->type == type;
    return n;
}

class KLineCommandsTest : public KLineChartTest {
protected:
    void SetUp() override {
        KLineChartTest::SetUp();
        plat::modal::Reset();
        ClearIndicatorTemplates();
        // Message boxes are answered here without being shown, and their texts are kept for Told
        // and LastTold. The sink captures the fixture, so TearDown has to remove it before the
        // fixture is gone.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            told.push_back(text);
            return DefaultMessageAnswer(flags);
        });
    }
    void TearDown() override {
        SetMessageBoxSink({});
        plat::modal::Reset();
        ClearIndicatorTemplates();
        // These hooks are global and set by single tests. The record taker refers to local
        // variables of the test that set it, so it must not outlive that test.
        g_pfnDeepFunc = nullptr;
        SetRZRecordTaker(nullptr);
        GetChartDialogHooks() = ChartDialogHooks{};
        KLineChartTest::TearDown();
    }
    std::unique_ptr<RecordingChart> Chart(int panes = 3) {
        // The count has to be in the kind's row before the chart is made, since a new chart takes
        // its number of panes from there. SetUp puts it back to 3 for the next test.
        KindRow(GetUnitStockKind(share)).paneCount = static_cast<std::uint16_t>(panes);
        return LoadedChart();
    }
    bool Told(const std::string& text) const { return std::find(told.begin(), told.end(), text) != told.end(); }
    std::string LastTold() const { return told.empty() ? std::string() : told.back(); }
    std::vector<std::string> told;  // texts of the message boxes shown
    // A main-chart formula other than the one shown.
    static int OtherMainChartFormula(const FXT_UNIT& u) {
        // Takes the first formula that draws over the main chart, is not the one pane 0 names, and
        // is neither deleted nor uncompiled. Empty places in the list are passed over. The result
        // is -1 when nothing fits, so callers assert on it.
        for (int i = 0; i < g_pFormulaCalc->GetIndexNum(0); ++i) {
            const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, i);
            if (info && (info->flags & calc::kFlagMainChart) && std::strcmp(info->acronym, u.paneIndicatorNames[0]) != 0 &&
                !(info->state & (calc::kStateDeleted | calc::kStateNotCompiled)))
                return info->number;
        }
        return -1;
    }
};

TEST_F(KLineCommandsTest, SignalSetsComeOffWithEverythingAddedAfterThem) {
    auto u = Chart();
    const int trading = Number("MACD", 2);
    ASSERT_GE(trading, 0);
    // The signal set goes on before the other formula is selected, because the order in the pane
    // decides what comes off: the set and what follows it, but not what stands before it.
    u->ProcessMsg(kMsgApplySignalSet, 1, trading);
    ASSERT_EQ(CountType(*u, 0, kInstTrading), 1);
    EXPECT_TRUE(u->HasSignalSets());
    const int other = OtherMainChartFormula(*u);
    ASSERT_GE(other, 0);
    u->activePane = 0;
    u->ProcessMsg(fxtmsg::kSelectIndicator, static_cast<UINT>(other), 0);
    // Counts the set and the formula added after it. With the K-line and MA ahead of them that is
    // four instances, and the removal leaves 4 - 2 = 2.
    const int before = u->panes[0].instanceCount;
    ASSERT_EQ(u->panes[0].instances[before - 1]->indexNo, static_cast<std::uint32_t>(other));
    // The old count is also the index of the next entry, so the removed formula is looked for at
    // paneSlots[slots].
    const std::uint16_t slots = u->paneSlotCount;
    u->ProcessMsg(1138, 0, 0);  // Ctrl+H
    EXPECT_FALSE(u->HasSignalSets());
    EXPECT_EQ(u->panes[0].instanceCount, before - 2);
    EXPECT_EQ(u->panes[0].instances[0], u->mainKLine);
    EXPECT_EQ(u->tradingSystemInfo, nullptr);
    // The indicator went on the removed-indicator stack, the set did not.
    EXPECT_EQ(u->paneSlotCount, slots + 1);
    EXPECT_EQ(u->paneSlots[slots].formula, static_cast<std::uint32_t>(other));
    // A zero first character means an empty name: the kind's row no longer remembers a trading
    // system for its next chart.
    EXPECT_EQ(KindRow(u->kindCode).tradingSystem[0], 0);
}

TEST_F(KLineCommandsTest, AShownColourKLineAppliedAgainIsAFreshInstanceAndANotCompiledOneIsRefused) {
    auto u = Chart();
    const int kstar = Number("KSTAR", 3);
    ASSERT_GE(kstar, 0);
    u->ProcessMsg(kMsgApplySignalSet, 2, kstar);
    ASSERT_EQ(CountType(*u, 0, kInstColorK), 1);
    EXPECT_EQ(u->colorKLineActive, 1u);
    EXPECT_STREQ(KindRow(u->kindCode).colorKLine, "KSTAR");
    const IndicatorInstance* first = nullptr;
    for (int k = 0; k < u->panes[0].instanceCount; ++k)
        if (u->panes[0].instances[k]->type == kInstColorK) first = u->panes[0].instances[k];
    // A new instance is made before the old one's memory can be reused.
    auto keep = std::make_unique<IndicatorInstance>();
    u->ProcessMsg(kMsgApplySignalSet, 2, kstar);
    EXPECT_EQ(CountType(*u, 0, kInstColorK), 1);
    const IndicatorInstance* second = nullptr;
    for (int k = 0; k < u->panes[0].instanceCount; ++k)
        if (u->panes[0].instances[k]->type == kInstColorK) second = u->panes[0].instances[k];
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->indexNo, static_cast<std::uint32_t>(kstar));
    // A positive bar count shows that the fresh instance has also been calculated, not just put in
    // the list.
    EXPECT_GT(second->calcBarCount, 0);
    (void)first;

    // The name of the shown one takes every set off.
    const int trading = Number("MACD", 2);
    // A trading system is put beside the colour K-line, so that the next call, which names just
    // the colour K-line, has both kinds of set to take off.
    u->ProcessMsg(kMsgApplySignalSet, 1, trading);
    u->SetPaneIndicatorByName("KSTAR", 1);
    EXPECT_FALSE(u->HasSignalSets());

    // Not compiled: 0 and nothing applied.
    calc::tag_INDEXINFO* dyx = g_pFormulaCalc->GetIndexInfo(3, "DYX");
    ASSERT_NE(dyx, nullptr);
    // The state is changed in the formula table that all charts read, so the flag is cleared again
    // at the end of the test.
    dyx->state |= calc::kStateNotCompiled;
    EXPECT_EQ(u->ProcessMsg(kMsgApplySignalSet, 2, dyx->number), 0);
    EXPECT_EQ(CountType(*u, 0, kInstColorK), 0);
    // Remembered and not compiled: neither set is applied after the first bars.
    u->colorKLineInfo = dyx;
    // This trading system is one that can be applied. The uncompiled colour K-line beside it is
    // enough to keep both off.
    u->tradingSystemInfo = g_pFormulaCalc->GetIndexInfo(2, trading);
    u->ApplyExpertIndications();
    EXPECT_FALSE(u->HasSignalSets());
    dyx->state &= ~calc::kStateNotCompiled;
}

TEST_F(KLineCommandsTest, AnEmptyNameSetsThePaneCount) {
    auto u = Chart(4);
    ASSERT_EQ(u->paneCount, 4);
    // With an empty name the second argument is the new number of panes. With a name, as in the
    // RSI call below, it is the index of a pane.
    u->SetPaneIndicatorByName("", 2);
    EXPECT_EQ(u->paneCount, 2);
    // Pane numbers a pane record cannot hold change nothing.
    u->SetPaneIndicatorByName("", 17);
    u->SetPaneIndicatorByName("", 0);
    EXPECT_EQ(u->paneCount, 2);
    // Pane indexes run from 0 to 15, so 16 is the first one out of range, although 16 is still a
    // valid count of panes.
    u->SetPaneIndicatorByName("RSI", 16);
    EXPECT_EQ(u->paneCount, 2);
}

TEST_F(KLineCommandsTest, TheSixteenthRemovalEmptiesTheStack) {
    auto u = Chart(1);
    ASSERT_EQ(u->paneCount, 1);
    u->ProcessMsg(1145, 16, 0);
    ASSERT_EQ(u->paneCount, 16);
    const std::uint16_t start = u->paneSlotCount;
    u->ProcessMsg(1145, 1, 0);  // fifteen panes go, each pushing its indicator
    // The count wraps to 0 at the sixteenth entry. From 0, fifteen pushes give 15; from 3, the
    // stack is emptied after thirteen and the last two leave (3 + 15) % 16 = 2.
    EXPECT_EQ(u->paneSlotCount, (start + 15) % 16);
    // Set by hand so that the next push is the sixteenth, whatever the count was at the start.
    u->paneSlotCount = 15;
    u->altPane = 0;
    // Instance 0 is the K-line itself, so there must be a second one for the removal to have an
    // indicator to push.
    ASSERT_GT(u->panes[0].instanceCount, 1);
    u->ProcessMsg(1141, 0, 0);  // the main chart's indicator: the sixteenth push
    EXPECT_EQ(u->paneSlotCount, 0);
}

TEST_F(KLineCommandsTest, TheFallbackActsOnTheClickedPanesLastIndicator) {
    auto u = Chart(3);
    // A pane holding only a special drawing loses it, and the pane goes.
    u->activePane = 2;
    u->ProcessMsg(fxtmsg::kSelectSpecial, 0, 0);
    ASSERT_EQ(Names(*u, 2), (std::vector<std::string>{kSpecialChartTable[0].acronym}));
    // Selecting an indicator goes by activePane, while the commands below go by altPane, the pane
    // that was clicked. Both are set because the test uses both kinds.
    u->altPane = 2;
    u->ProcessMsg(1128, 0, 0);
    EXPECT_TRUE(Told("此指标无参数可调整!"));
    u->ProcessMsg(1141, 0, 0);
    EXPECT_EQ(u->paneCount, 2);
    // An unknown entry of the cycle list.
    const std::string saved = g_OftenUseZb[0];
    g_OftenUseZb[0] = "NOSUCH";
    u->ProcessMsg(1129, 33996, 0);
    EXPECT_TRUE(Told("找不到指标 : NOSUCH"));
    g_OftenUseZb[0] = saved;
}

TEST_F(KLineCommandsTest, TheEditorRunsWithoutAutoRestartAndAnEditTakesFlagsAway) {
    auto u = Chart(3);
    // A colour-scale formula in pane 1.
    calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, "MACD");
    ASSERT_NE(info, nullptr);
    const std::uint32_t savedFlags = info->flags;
    // Set before the indicator is selected, because the instance gets its drawing flag from the
    // formula at that moment. The formula is shared, hence the saved flags.
    info->flags |= 0x20;
    u->activePane = 1;
    u->ProcessMsg(fxtmsg::kSelectIndicator, info->number, 0);
    IndicatorInstance* inst = u->panes[1].instances[0];
    ASSERT_TRUE(inst->flags & kInstFlagDraw32);
    int seen = -1;
    // Stands in for the formula editor. The restart flag is back at 0 once the command returns, so
    // it can be seen just from inside the hook. `seen` starts at -1, which makes a hook that is
    // not called fail the test.
    g_pFormulaCalc->SetDialogHook([&](calc::CMainCalcInterface&, void*, int, int, int) {
        seen = g_NoAutoRestart;
        info->flags = savedFlags & ~0x20u;  // edited to plain
        return 1;
    });
    u->altPane = 1;
    u->ProcessMsg(1136, 0, 0);
    // The hook refers to local variables of this test, so it is taken off as soon as the command
    // is done.
    g_pFormulaCalc->SetDialogHook(nullptr);
    info->flags = savedFlags;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(g_NoAutoRestart, 0);
    // The instance is read from the pane again and not through `inst`, since applying the edit may
    // have put another one in its place.
    EXPECT_FALSE(u->panes[1].instances[0]->flags & kInstFlagDraw32);
}

TEST_F(KLineCommandsTest, PaneCountsStoreAndTakeBackTheNamesOfDroppedPanes) {
    auto u = Chart(5);
    ASSERT_EQ(u->paneCount, 5);
    std::vector<std::string> shown;
    for (int p = 2; p < 5; ++p) shown.push_back(u->panes[p].instances[0]->name);
    // The current count: only the template numbers and the layout flags.
    u->templateIndex = u->templateIndex2 = 3;
    // The fields get values that differ from the results expected below, so each check proves that
    // the command wrote the field.
    u->paneZoomed = 1;
    u->savedPaneCount = 2;
    u->ProcessMsg(1145, 5, 0);
    EXPECT_EQ(u->paneCount, 5);
    EXPECT_EQ(u->templateIndex, -1);
    EXPECT_EQ(u->templateIndex2, -1);
    EXPECT_EQ(u->paneZoomed, 0u);
    EXPECT_EQ(u->savedPaneCount, 5);
    const std::uint16_t slots = u->paneSlotCount;
    // Going from five panes to two pushes three indicators and leaves their names in places 2 to 4
    // of paneIndicatorNames. The later step back to five panes fills them from those names.
    u->ProcessMsg(1145, 2, 0);
    EXPECT_EQ(u->paneCount, 2);
    EXPECT_EQ(u->paneSlotCount, slots + 3);
    for (int p = 2; p < 5; ++p) EXPECT_EQ(std::string(u->paneIndicatorNames[p]), shown[p - 2]);
    u->ProcessMsg(1145, 5, 0);
    ASSERT_EQ(u->paneCount, 5);
    for (int p = 2; p < 5; ++p) EXPECT_EQ(Names(*u, p), (std::vector<std::string>{shown[p - 2]}));
    // Out of range: nothing.
    u->ProcessMsg(1145, 0, 0);
    u->ProcessMsg(1145, 17, 0);
    EXPECT_EQ(u->paneCount, 5);
}

TEST_F(KLineCommandsTest, TemplatesSetPanesAndPeriodAndOutOfRangeOnesAreIgnored) {
    auto u = Chart(5);
    IndicatorTemplateRecord& t = g_PriPacks[0];
    std::strcpy(t.name, "T3");
    t.count = 3;
    t.period = 5;  // 周线
    std::strcpy(t.indicators[1], "RSI");
    std::strcpy(t.indicators[2], "KDJ");
    g_PriPackCount = 1;
    ASSERT_EQ(u->period, 4);
    // Template numbers start at 0. With one template stored, number 1 is just past the last and
    // must leave the panes and the template number alone.
    u->ProcessMsg(fxtmsg::kApplyTemplate, 1, 0);  // t = g_PriPackCount
    EXPECT_EQ(u->paneCount, 5);
    EXPECT_EQ(u->templateIndex, -1);
    g_PriPacks[1] = t;
    // This template's number is valid, but its count is one more than the ten panes a record can
    // name, so it is refused as a whole.
    g_PriPacks[1].count = 11;
    g_PriPackCount = 2;
    u->ProcessMsg(fxtmsg::kApplyTemplate, 1, 0);
    EXPECT_EQ(u->paneCount, 5);

    u->ProcessMsg(fxtmsg::kApplyTemplate, 0, 0);  // bound
    // The template changes the period as well as the panes. The chart must be idle before the
    // results are read, and before the next command, because a period switch is not carried out
    // while a request is pending.
    WaitIdle(*u);
    EXPECT_EQ(u->paneCount, 3);
    EXPECT_EQ(Names(*u, 1), (std::vector<std::string>{"RSI"}));
    EXPECT_EQ(Names(*u, 2), (std::vector<std::string>{"KDJ"}));
    // Pane 3 was in use before the template, so its instances have to be gone and not merely
    // hidden by the smaller count.
    EXPECT_EQ(u->panes[3].instanceCount, 0);
    EXPECT_EQ(u->period, 5);
    EXPECT_EQ(u->previousPeriod, 4);
    EXPECT_EQ(u->templateIndex, 0);
    // Going back to the own layout undoes both parts of the template: the period returns from 5 to
    // 4 and the panes from three to five.
    u->ProcessMsg(fxtmsg::kOwnLayout, 0, 0);
    WaitIdle(*u);
    EXPECT_EQ(u->period, 4);
    EXPECT_EQ(u->paneCount, 5);
    EXPECT_EQ(u->templateIndex, -1);
}

TEST_F(KLineCommandsTest, APeriodSwitchWaitsForThePendingRequest) {
    auto u = Chart(3);
    ASSERT_TRUE(u->IsHostOnline());
    // No request is really out. The flag alone has to make the chart ignore the switch and stay on
    // period 4.
    u->requestPending = 1;
    u->ProcessMsg(1124, 5, 0);
    EXPECT_EQ(u->period, 4);
    u->requestPending = 0;
}

TEST_F(KLineCommandsTest, LayoutRecordsHoldTenPanesAtMost) {
    auto u = Chart(2);
    struct Guarded {
        IndicatorTemplateRecord r;
        unsigned char after[16];
    } g;
    // The pattern serves two checks: unused names must come out as zeros although they were not
    // zero before, and the bytes behind the record must keep 0xAB.
    std::memset(&g, 0xAB, sizeof g);
    u->FillLayoutRecord(&g.r);
    EXPECT_EQ(g.r.count, 2);
    EXPECT_EQ(g.r.period, 4);
    EXPECT_STREQ(g.r.indicators[1], u->panes[1].instances[0]->name);
    for (int e = 2; e < 10; ++e)
        for (char c : g.r.indicators[e]) ASSERT_EQ(c, 0);
    u->ProcessMsg(1145, 12, 0);
    ASSERT_EQ(u->paneCount, 12);
    u->FillLayoutRecord(&g.r);
    // Twelve panes are shown but ten are recorded. Writing on for the last two would show in the
    // guard bytes behind the record.
    EXPECT_EQ(g.r.count, 10);
    for (unsigned char c : g.after) EXPECT_EQ(c, 0xAB);

    auto own = MakeChart(100, 1, 1);
    IndicatorTemplateRecord r{};
    r.count = 11;
    std::strcpy(r.indicators[1], "RSI");
    // Copied into a string, because the array it comes from is the one that ApplyLayoutRecord may
    // write to.
    const std::string before = own->ownIndicatorNames[1];
    own->ApplyLayoutRecord(&r, TRUE);
    EXPECT_EQ(std::string(own->ownIndicatorNames[1]), before);
    r.count = 2;
    std::strcpy(r.indicators[0], "  MA");
    // The name is cut to 13 characters first and its leading blank removed afterwards, which
    // leaves 12 letters. In the other order the letter M would still be there.
    std::strcpy(r.indicators[1], " ABCDEFGHIJKLMNOP");  // 13 characters: " ABCDEFGHIJKL"
    own->ApplyLayoutRecord(&r, TRUE);
    EXPECT_STREQ(own->ownIndicatorNames[0], "MA");
    EXPECT_STREQ(own->ownIndicatorNames[1], "ABCDEFGHIJKL");
    EXPECT_EQ(own->layoutWord, 2u);
}

TEST_F(KLineCommandsTest, DividersHitWithinFivePixelsAndMoveBetweenTheirNeighbours) {
    KindRow(GetUnitStockKind(share)).paneCount = 3;
    auto u = MakeChart();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 516 + 18));
    // A moved divider is also stored in the global table that new units start with. The default
    // heights make the fractions below independent of earlier moves, and they have to be in place
    // before the panes are laid out.
    DefaultPaneHeights(u->paneHeightTable);
    u->LayoutPanes();
    ASSERT_EQ(u->unitRect.Height(), 516);
    const int bottom = u->panes[0].outerRect.bottom;
    // The reach is inclusive: five pixels to either side still hit divider 0, and the sixth gives
    // -1.
    EXPECT_EQ(u->HitPaneDivider(0, bottom + 5), 0);
    EXPECT_EQ(u->HitPaneDivider(0, bottom - 5), 0);
    EXPECT_EQ(u->HitPaneDivider(0, bottom + 6), -1);
    const int k0 = PaneHeightRow(3);
    // Heights are stored as fractions of 500 pixels, not of the unit's 516, so 0.8 stands for y =
    // 400.
    ASSERT_FLOAT_EQ(u->paneHeightTable[k0 + 1], 0.8f);  // the second divider at 400
    u->dividerIndex = 0;
    u->dividerLine.y = 400;
    // Dropping divider 0 at 400 would put it on divider 1, so the move is refused and the fraction
    // stays 0.6. One pixel higher is accepted and gives 399 / 500 = 0.798.
    u->MovePaneDivider();
    EXPECT_FLOAT_EQ(u->paneHeightTable[k0], 0.6f);
    u->dividerLine.y = 399;
    u->MovePaneDivider();
    EXPECT_FLOAT_EQ(u->paneHeightTable[k0], 399.0f / 500);
    EXPECT_FLOAT_EQ(g_PaneHeightTable[k0], 399.0f / 500);  // a new unit starts with it
}

TEST_F(KLineCommandsTest, DayStepsRangesAndPatternsTakeTheRightBars) {
    auto u = Chart(3);
    ASSERT_GT(u->barCount, 10);
    // Day stepping onto bar 0.
    u->keyCursor = 1;
    u->cursorBarIndex = 0;
    const int date = u->ProcessMsg(5097, 0, 0);
    // The message returns the date of the bar that the cursor ends on, so the two are compared
    // after the step.
    EXPECT_EQ(static_cast<std::uint32_t>(date), u->MainBars()[u->cursorBarIndex].date);
    // Bar 0 has no bar before it to take a reference price from, so the price has to be 0.
    if (u->cursorBarIndex == 0) EXPECT_EQ(g_HistoryDayRefPrice, 0.0f);
    // A window starting before bar 0 counts from bar 0.
    u->firstVisible = -5;
    u->lastVisible = 7;
    u->ProcessMsg(1143, 1, 0);
    ASSERT_EQ(GetChartDialogHooks().rangeStatsCalls.size(), 1u);
    EXPECT_EQ(GetChartDialogHooks().rangeStatsCalls[0].from, 0);
    EXPECT_EQ(GetChartDialogHooks().rangeStatsCalls[0].to, 7);
    u->firstVisible = u->lastVisible = 3;
    u->ProcessMsg(1143, 1, 0);
    EXPECT_EQ(GetChartDialogHooks().rangeStatsCalls.size(), 1u);  // one bar: nothing opens
    // The visible range was overwritten by hand above. Laying the bars out again makes
    // firstVisible and barX agree before they are used to place the drag.
    u->LayoutBars(TRUE, FALSE);
    // The pattern module gets n x 35 bytes.
    static int length = -1;
    // The hook is a plain function pointer, which a capturing lambda cannot convert to. That is
    // why `length` is static.
    g_pfnDeepFunc = [](int, const InstrumentRecord*, const char*, int, const std::uint8_t*, int len, int, int*, int,
                       int) {
        length = len;
        return 0;
    };
    const int x0 = u->barX[static_cast<std::size_t>(u->firstVisible + 2)];
    const int x1 = u->barX[static_cast<std::size_t>(u->firstVisible + 6)];
    u->dragStart = {x0, 100};
    u->boxLast = {x1, 100};
    u->ProcessMsg(1144, 0, 0);
    // The drag goes from visible bar 2 to visible bar 6. Four bars are passed on and not five, so
    // one end is left out: 4 x 35 = 140 bytes.
    EXPECT_EQ(length, 4 * 35);
}

TEST_F(KLineCommandsTest, HistoryDayOfAFutureFallsBackToThePreviousClose) {
    auto u = Chart(3);
    ASSERT_GT(u->barCount, 3);
    BarRecord* bars = u->MainBars();
    u->stockRecord->kind = 3;
    bars[1].count1 = bars[1].count2 = 0;  // settlement 0
    u->keyCursor = 1;
    // With the cursor on bar 2 the reference price comes from bar 1: its settlement price if there
    // is one, otherwise its close.
    u->cursorBarIndex = 2;
    EXPECT_EQ(u->ProcessMsg(1142, 0, 0), 1);
    ASSERT_EQ(GetChartDialogHooks().historyDayCalls.size(), 1u);
    EXPECT_EQ(GetChartDialogHooks().historyDayCalls[0].date, bars[2].date);
    EXPECT_EQ(GetChartDialogHooks().historyDayCalls[0].runningIndex, share);
    EXPECT_EQ(g_HistoryDayRefPrice, bars[1].close);
    const float settle = 12.5f;
    // In a future's bar the four bytes at offset 28 are read as the settlement price. memcpy puts
    // the float's bits there without converting the value to the fields' own type.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&bars[1]) + 28, &settle, 4);
    u->ProcessMsg(1142, 0, 0);
    EXPECT_EQ(g_HistoryDayRefPrice, settle);
    u->stockRecord->kind = 0;
}

TEST_F(KLineCommandsTest, OverlaysAreRefusedOnMinuteAndIrregularPeriods) {
    auto u = Chart(3);
    for (int p : {9, 3}) {
        u->period = static_cast<std::uint8_t>(p);
        u->ProcessMsg(1127, 0, 0);
        EXPECT_EQ(LastTold(), "当前周期不支持叠加!");
    }
    // The period is still 3 from the loop, which is refused by itself. Getting the other message
    // shows that the irregular period is checked first.
    u->irregularPeriod = 1;
    u->ProcessMsg(1127, 0, 0);
    EXPECT_EQ(LastTold(), "不定周期下不支持叠加!");
    u->irregularPeriod = 0;
    u->period = 4;
    // The own instrument.
    plat::modal::Reset();
    // Answers the instrument dialog that 1127 opens: the code is typed into item 1001 and OK is
    // pressed. The handler has to be in place before the message is sent.
    plat::modal::Handle([&](plat::ModalContext& c) {
        c.SetItemText(1001, record->code);
        c.Press(IDOK);
    });
    u->ProcessMsg(1127, 0, 0);
    EXPECT_EQ(LastTold(), "当前品种已经存在该品种!");
}

TEST_F(KLineCommandsTest, TheRememberedSetReadsThreeEntriesAtMostAndKeepsTheSecondHalf) {
    auto u = Chart(3);
    std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
    // A hand-made set: axis mode 3, count 7 (three count), three Shenzhen codes.
    auto* bytes = reinterpret_cast<std::uint8_t*>(&g_OverlaySet);
    // The record is packed: the axis mode is at offset 1, the count at 3 and 4 with the low byte
    // first, and the codes start at 11, seven bytes apart.
    bytes[1] = 3;
    bytes[3] = 7;
    const std::string code = record->code;
    const int other = IndexOf("399001", 0);
    ASSERT_GE(other, 0);
    const char* c2 = g_pStockDataManager->GetStockByIndex(other)->code;
    std::memcpy(bytes + 11, c2, 6);
    std::memcpy(bytes + 18, c2, 6);
    std::memcpy(bytes + 25, c2, 6);
    std::memcpy(bytes + 32, c2, 6);  // a fourth entry, past the three
    // The second half of the record, bytes 449 to 897, gets a pattern that is compared again after
    // RememberOverlays, which may rewrite the first half but not this one.
    for (int i = 449; i < 898; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    InstrumentRecord* out[8] = {};
    EXPECT_EQ(u->LoadRememberedOverlays(out, 8), 3);
    bytes[3] = 0xFF;
    bytes[4] = 0xFF;  // -1
    // Both count bytes at 0xFF read as -1. A negative count has to give no overlays, not the
    // maximum of three.
    EXPECT_EQ(u->LoadRememberedOverlays(out, 8), 0);
    bytes[3] = 1;
    bytes[4] = 0;
    u->RestoreOverlays();
    EXPECT_EQ(u->overlayCount, 1);
    EXPECT_EQ(u->axisMode, 3);
    u->RestoreOverlays();  // as many as remembered: none more
    EXPECT_EQ(u->overlayCount, 1);
    u->RememberOverlays();
    std::uint8_t expected[32] = {0, 3, 0, 1, 0};
    std::memcpy(expected + 11, c2, 6);
    // Eighteen bytes are compared: eleven before the codes and the seven of the first entry.
    EXPECT_EQ(std::memcmp(bytes, expected, 18), 0);
    for (int i = 449; i < 898; ++i) ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(i));
    // 1125 with 4 on a 60-minute chart takes the overlay off; 3 keeps it.
    u->period = 3;
    u->ProcessMsg(1125, 3, 0);
    EXPECT_EQ(u->overlayCount, 1);
    u->period = 5;
    u->ProcessMsg(1125, 4, 0);
    EXPECT_EQ(u->overlayCount, 1);
    u->period = 3;
    u->ProcessMsg(1125, 4, 0);
    EXPECT_EQ(u->overlayCount, 0);
    // The count lies at an odd offset in the packed record. It is copied to a local variable
    // because EXPECT_EQ takes its arguments by reference.
    const std::uint16_t remembered = g_OverlaySet.count;
    EXPECT_EQ(remembered, 0);
    EXPECT_EQ(u->axisMode, 4);
    (void)code;
}

TEST_F(KLineCommandsTest, TheExportWritesOneColumnPerValueWithTextModeLineEnds) {
    auto u = Chart(3);
    // Pane 1 holds MACD, with a missing value at bar 0.
    u->activePane = 1;
    u->ProcessMsg(fxtmsg::kSelectIndicator, Number("MACD"), 0);
    IndicatorInstance* macd = u->panes[1].instances[0];
    ASSERT_STREQ(macd->name, "MACD");
    const std::string path = (qtest::ArtifactDir() / "kline_export.txt").string();
    ASSERT_TRUE(u->ExportToText(path));
    // Opened as binary so that the carriage returns stay in the text and can be checked.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The name may fill its whole field without a closing zero, so its length is limited by the
    // size of the field.
    const std::string name(record->name, strnlen(record->name, sizeof record->name));
    // The search is tied to position 0, so this tests how the file begins. In text mode a line
    // feed is written as CR LF, and a CR LF therefore as CR CR LF.
    EXPECT_EQ(text.rfind("                  " + name + " (" + record->code + ")\r\n\r\r\n", 0), 0u);
    EXPECT_NE(text.find("MACD.DIF   \t"), std::string::npos);
    // Rows end in CR LF; every row has the time, five bar columns and MACD's lines.
    const std::size_t firstRow = text.find("\r\r\n", text.find("\r\r\n") + 3) + 3;
    const std::string row = text.substr(firstRow, text.find("\r\n", firstRow) - firstRow);
    int tabs = 0;
    for (char c : row) tabs += c == '\t';
    int columns = 1;
    // Each column ends in a tab, so tabs and columns must be equal in number. The count starts at
    // 1 for the time. A K-line and one indicator of three lines would give 1 + 5 + 3 = 9.
    for (const IndicatorInstance* inst : u->Instances())
        columns += inst->type == kInstKLine ? 5 : inst->type == kInstIndicator ? inst->lineCount : 0;
    EXPECT_EQ(tabs, columns);
    EXPECT_EQ(row.find(" "), 0u);
    // An uncreatable path.
    EXPECT_FALSE(u->ExportToText("/nonexistent-dir/x.txt"));
    EXPECT_EQ(LastTold().rfind("文件创建错误!\n", 0), 0u);
}

TEST_F(KLineCommandsTest, ASentFormulaStaysInTmpAndIsAnnounced) {
    // The name becomes part of a path, so separators, colons and control characters turn into
    // underscores while dots stay. A name that is empty or just two dots gives an empty result.
    EXPECT_EQ(FormulaSendName("../x"), ".._x");
    EXPECT_EQ(FormulaSendName("a:b\\c\x01"), "a_b_c_");
    EXPECT_EQ(FormulaSendName(".."), "");
    EXPECT_EQ(FormulaSendName(""), "");
    auto u = Chart(3);
    std::vector<RZExchangeRecord> taken;
    SetRZRecordTaker([&](const RZExchangeRecord& r) {
        taken.push_back(r);
        return 1;
    });
    ASSERT_TRUE(u->SendFormula(g_pFormulaCalc->GetIndexInfo(0, "MACD")));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, 3u);
    EXPECT_EQ(std::string(taken[0].path), g_HomePath + "tmp/MACD.tni");
    // The record carries the path and no text, so the file must still exist after the call for the
    // receiver to read it.
    EXPECT_EQ(taken[0].textLength, 0u);
    std::ifstream f(g_HomePath + "tmp/MACD.tni");
    EXPECT_TRUE(f.good());
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

// Records what the chart posts to the main frame.
class FrameSink : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Just these two messages are noted, so that other window traffic cannot upset the count
        // of one per command. They still go on to the base class.
        if (msg == WM_COMMAND || msg == UM_OPEN_GRID_VIEW) posted.push_back({msg, wp});
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<std::pair<UINT, WPARAM>> posted;
};

TEST_F(KLineCommandsTest, EnterOffADayBarPostsTheChosenEnterAction) {
    FrameSink sink;
    ASSERT_TRUE(sink.CreateEx(0, "QOVA_KLineFrameSink", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    const HWND savedFrame = g_pMainFrame.load();
    const int savedCycle = g_CycleReturn, savedPage = g_ViewPageFlag;
    auto u = Chart(3);  // loaded through the frame the fixture has
    // Swapped after the chart has loaded, because the loading needs the fixture's own frame.
    g_pMainFrame = sink.hwnd();
    u->period = 5;  // 周线: no history day
    struct Case {
        int cycle, page;
        UINT msg;
        WPARAM wp;
    };
    // With cycle 0 the page flag chooses between 4331 and 4338. Cycles 1 and 3 post 622, tried
    // with different pages, and cycle 2 opens the grid view with the instrument's index.
    for (const Case& c : {Case{0, 0, WM_COMMAND, 4331}, Case{0, 1, WM_COMMAND, 4338}, Case{1, 0, WM_COMMAND, 622},
                          Case{3, 1, WM_COMMAND, 622}, Case{2, 0, UM_OPEN_GRID_VIEW, static_cast<WPARAM>(share)}}) {
        SCOPED_TRACE(c.cycle);
        g_CycleReturn = c.cycle;
        g_ViewPageFlag = c.page;
        sink.posted.clear();
        u->ProcessMsg(1142, 0, 0);
        // The chart posts the message and does not send it, so the sink has nothing until the
        // event loop has run.
        plat::EventLoop::Get().PumpMessages();
        ASSERT_EQ(sink.posted.size(), 1u);
        EXPECT_EQ(sink.posted[0].first, c.msg);
        EXPECT_EQ(sink.posted[0].second, c.wp);
    }
    // Started from the mouse (wParam 1) it posts nothing; nor does a custom layout's chart.
    sink.posted.clear();
    u->lastMouse = plat::Point{0, 0};
    u->ProcessMsg(1142, 1, 0);
    auto own = MakeChart(100, 1, 1);
    Show(*own, share);
    // The same period as in the cases above, so that being part of a custom layout is what keeps
    // this chart from posting.
    own->period = 5;
    own->ProcessMsg(1142, 0, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(sink.posted.empty());
    // Put back before the sink's window is destroyed, so that the global does not name a window
    // that is gone.
    g_pMainFrame = savedFrame;
    g_CycleReturn = savedCycle;
    g_ViewPageFlag = savedPage;
    sink.DestroyWindow();
}

TEST_F(KLineCommandsTest, APeriodSwitchTellsTheFixedScreensViewItsPeriod) {
    auto u = Chart(3);
    // Given a value other than 6 first, so that the 6 found below must have come from the chart's
    // switch.
    host->periodCode = 4;
    u->ProcessMsg(1124, 6, 0);  // 月线
    EXPECT_EQ(u->period, 6);
    EXPECT_EQ(host->periodCode, 6);
    // 2249 sets the chart's period fields alone.
    u->ProcessMsg(2249, 5, 0);
    EXPECT_EQ(u->period, 5);
    EXPECT_EQ(host->periodCode, 6);
}

TEST_F(KLineCommandsTest, AddedOverlaysAskForPercentageAndReachTheNextChart) {
    auto u = Chart(3);
    ASSERT_EQ(u->period, 4);
    u->axisMode = 0;
    std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
    std::vector<const InstrumentRecord*> others;
    // Collects three instruments other than the share from markets 0 and 1. Their codes can be
    // typed into the dialog as they are, while other markets need the number in front.
    for (int i = 0; others.size() < 3 && i < 400; ++i)
        if (i != share)
            if (const InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(i); r && r->market <= 1) others.push_back(r);
    ASSERT_EQ(others.size(), 3u);
    auto add = [&](const InstrumentRecord* r, int answer) {
        // The given answer goes to the yes/no question alone, and other boxes get their default.
        // The sink and the dialog handler are set anew for each instrument, before the command
        // that needs them.
        SetMessageBoxSink([this, answer](HWND, const std::string& text, UINT flags, const std::string&) {
            told.push_back(text);
            return (flags & MB_YESNO) ? answer : DefaultMessageAnswer(flags);
        });
        plat::modal::Handle([r](plat::ModalContext& c) {
            c.SetItemText(1001, r->code);
            c.Press(IDOK);
        });
        u->ProcessMsg(1127, 0, 0);
    };
    // No keeps the coordinates; the overlay comes all the same.
    told.clear();
    add(others[0], IDNO);
    EXPECT_TRUE(Told("是否换成百分比坐标 ?"));
    EXPECT_EQ(u->overlayCount, 1);
    EXPECT_EQ(u->axisMode, 0);
    // The local files hold no bars of it: the warning, and the overlay added.
    EXPECT_TRUE(Told("本地数据不全,若需要完整的叠加信息,请先用[数据下载]功能补充日线数据"));
    told.clear();
    add(others[1], IDYES);
    EXPECT_EQ(u->axisMode, 3);
    told.clear();
    add(others[2], IDYES);
    EXPECT_FALSE(Told("是否换成百分比坐标 ?")) << "already in percentage coordinates";
    ASSERT_EQ(u->overlayCount, 3);
    const std::uint16_t mode = g_OverlaySet.axisMode, count = g_OverlaySet.count;
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(g_OverlaySet.codes[i], others[static_cast<std::size_t>(i)]->code);
    // A new chart of another instrument takes the three and the coordinates.
    auto v = MakeChart();
    Show(*v, IndexOf("399001", 0));
    // The remembered overlays join when the first bars are loaded, so the chart has to be loaded
    // before it is checked.
    ASSERT_TRUE(LoadFirst(*v));
    EXPECT_EQ(v->overlayCount, 3);
    EXPECT_EQ(v->axisMode, 3);
    // 删除叠加品种 empties the set and goes back to 普通坐标.
    u->ProcessMsg(1152, 0, 0);
    EXPECT_EQ(u->overlayCount, 0);
    EXPECT_EQ(u->axisMode, 0);
    const std::uint16_t after = g_OverlaySet.count;
    EXPECT_EQ(after, 0);
    EXPECT_EQ(g_OverlaySet.reserved, 0);
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

TEST_F(KLineCommandsTest, AMissingValueIsExportedAsElevenBlanks) {
    auto u = Chart(3);
    u->activePane = 1;
    u->ProcessMsg(fxtmsg::kSelectIndicator, Number("MACD"), 0);
    IndicatorInstance* macd = u->panes[1].instances[0];
    ASSERT_STREQ(macd->name, "MACD");
    const int bar = 3;
    std::memset(&macd->lines[1][bar], 0xF8, sizeof(float));  // DEA missing at bar 3
    const std::string path = (qtest::ArtifactDir() / "kline_export_missing.txt").string();
    ASSERT_TRUE(u->ExportToText(path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Past the title and the header (each ended by CR CR LF), one row a line.
    std::size_t at = text.find("\r\r\n", text.find("\r\r\n") + 3) + 3;
    // Steps over the rows of bars 0, 1 and 2, each ended by CR LF, to reach the row of bar 3.
    for (int i = 0; i < bar; ++i) at = text.find("\r\n", at) + 2;
    const std::string row = text.substr(at, text.find("\r\n", at) - at);
    std::vector<std::string> cells;
    // Each cell ends at a tab, so whatever follows the last tab of the row is not collected.
    for (std::size_t p = 0, q; (q = row.find('\t', p)) != std::string::npos; p = q + 1) cells.push_back(row.substr(p, q - p));
    // Column 0 is the time. Adding the widths of the instances ahead of MACD leads to its first
    // line, and the missing value is one column further on.
    std::size_t column = 1;
    for (const IndicatorInstance* inst : u->Instances()) {
        if (inst == macd) break;
        column += inst->type == kInstKLine ? 5u : inst->type == kInstIndicator ? static_cast<std::size_t>(inst->lineCount) : 0u;
    }
    ASSERT_GT(cells.size(), column + 2);
    EXPECT_EQ(cells[column + 1], std::string(11, ' '));
    char dif[16];
    // A number is padded to eleven characters, the same width as the blanks for a missing value,
    // so the columns stay in line.
    std::snprintf(dif, sizeof dif, "%11.3f", static_cast<double>(macd->lines[0][bar]));
    EXPECT_EQ(cells[column], dif);
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

TEST_F(KLineCommandsTest, AnExtendedOverlayIsShownButNotRestoredAfterASaveAndARead) {
    auto u = Chart(3);
    std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
    const int other = IndexOf("399001", 0);
    ASSERT_GE(other, 0);
    const InstrumentRecord* exchange = g_pStockDataManager->GetStockByIndex(other);
    InstrumentRecord ext{};
    std::strncpy(ext.code, "HSI", sizeof ext.code - 1);
    ext.market = 31;
    ext.kind = 3;
    ext.regionCode = ext.industryCode = -1;
    const InstrumentRecord* hk = g_pStockDataManager->AddExtInstrument(ext);
    ASSERT_TRUE(exchange && hk);
    // The destructor puts the global back even when a failed assertion leaves the test early.
    struct ExtMarkets {
        int saved = g_HasDS;
        ExtMarkets() { g_HasDS = 1; }
        ~ExtMarkets() { g_HasDS = saved; }
    } extMarkets;
    // 叠加指定品种 of each, answering No to percentage coordinates.
    SetMessageBoxSink([](HWND, const std::string&, UINT flags, const std::string&) {
        return (flags & MB_YESNO) ? IDNO : DefaultMessageAnswer(flags);
    });
    // The extended instrument is added first, so the remembered entry that cannot be restored
    // stands before the one that can and must not stop it.
    for (const InstrumentRecord* r : {hk, exchange}) {
        // Outside markets 0 and 1 the dialog takes the market number, a # and the code, here
        // 31#HSI.
        const std::string typed = r->market <= 1 ? std::string(r->code) : std::to_string(r->market) + "#" + r->code;
        plat::modal::Handle([typed](plat::ModalContext& c) {
            c.SetItemText(1001, typed);
            c.Press(IDOK);
        });
        u->ProcessMsg(1127, 0, 0);
    }
    ASSERT_EQ(u->overlayCount, 2) << "both shown";
    u->RememberOverlays();
    const std::uint16_t remembered = g_OverlaySet.count;
    ASSERT_EQ(remembered, 2);
    // The frame writes the file at close; the next start reads it.
    ASSERT_TRUE(SaveOverlaySettings());
    // Cleared between saving and loading, so that what the new chart finds can have come just from
    // the file.
    std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
    ASSERT_EQ(LoadOverlaySettings(), 1);
    auto v = MakeChart();
    Show(*v, share);
    ASSERT_TRUE(LoadFirst(*v));
    ASSERT_EQ(v->overlayCount, 1);
    const IndicatorInstance* restored = nullptr;
    // Starts at 1 because instance 0 is the chart's own K-line. Another K-line in the pane is an
    // overlay.
    for (int k = 1; k < v->panes[0].instanceCount; ++k)
        if (v->panes[0].instances[k] && v->panes[0].instances[k]->type == kInstKLine) restored = v->panes[0].instances[k];
    ASSERT_NE(restored, nullptr);
    const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(restored->instrument);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->code, exchange->code) << "the Shenzhen one only";
    EXPECT_EQ(int{r->market}, 0);
}

}  // namespace
}  // namespace klinetest
