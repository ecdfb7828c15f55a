// The K-line unit object: construction with its default panes and indicators,
// the remembered settings, the switch bars, destruction and the registration.
#include <gtest/gtest.h>

#include <cstring>

#include "controls/switch_bar.h"
#include "controls/ui_options.h"
#include "core/ext_code_tables.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/info_mine_tip.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_services.h"
#include "kline_unit_fixture.h"
#include "modules/signal_switch.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_factory.h"

using klinetest::KLineTest;

namespace {

// A missing instance becomes readable text, so a failed comparison prints a name instead of
// reading through null.
std::string Name(const IndicatorInstance* inst) { return inst ? std::string(inst->name) : "(none)"; }

// Names come in instance order, so comparing the whole vector checks the order within the pane as
// well as its contents.
std::vector<std::string> PaneNames(const FXT_UNIT& u, int pane) {
    std::vector<std::string> out;
    for (int k = 0; k < u.panes[pane].instanceCount; ++k) out.push_back(Name(u.panes[pane].instances[k]));
    return out;
}

// Adds the settings kind of the default share. Units made here take their panes from
// KindRow(kind), so a test edits that row before it calls MakeUnit.
class KLineUnitTest : public KLineTest {
protected:
    void SetUp() override {
        KLineTest::SetUp();
        // The share is chosen in the base SetUp, so its kind can be looked up only afterwards.
        kind = GetUnitStockKind(share);
    }
    int kind = 0;
};

}  // namespace

// The sign of the font size makes no difference (15 and -15 both give 16), and the smaller size 9
// gives 16 as well.
TEST_F(KLineUnitTest, TitleLineHeightFollowsTheSecondFontSize) {
    const struct {
        int size, height;
    } cases[] = {{15, 16}, {-15, 16}, {20, 31}, {9, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        g_FontSize[1] = c.size;
        // Cleared so that the height checked below must come from this unit's construction and not
        // from the previous case.
        g_TitleLineHeight = 0;
        auto u = MakeUnit();
        EXPECT_EQ(g_TitleLineHeight, c.height);
    }
}

// A row holds the lower edges of its panes as running fractions of the height. The main chart
// counts three shares and every other pane one, so entry k of the row for n panes is (3 + k) / (n
// + 2). Three panes give 3/5, 4/5 and 5/5; sixteen start at 3/18.
TEST_F(KLineUnitTest, PaneHeightsDefaultToThreeSharesForTheMainChart) {
    auto u = MakeUnit();
    const float* t = u->paneHeightTable;
    EXPECT_FLOAT_EQ(t[PaneHeightRow(1)], 1.0f);
    EXPECT_FLOAT_EQ(t[PaneHeightRow(2)], 0.75f);
    EXPECT_FLOAT_EQ(t[PaneHeightRow(2) + 1], 1.0f);
    EXPECT_FLOAT_EQ(t[PaneHeightRow(3)], 0.6f);
    EXPECT_FLOAT_EQ(t[PaneHeightRow(3) + 1], 0.8f);
    EXPECT_FLOAT_EQ(t[PaneHeightRow(3) + 2], 1.0f);
    EXPECT_FLOAT_EQ(t[PaneHeightRow(16)], 3.0f / 18.0f);
    EXPECT_FLOAT_EQ(t[PaneHeightRow(16) + 15], 1.0f);

    // A stored table is taken as it is, and a unit's own table goes back to everyone.
    u->paneHeightTable[PaneHeightRow(3)] = 0.5f;
    u->SavePaneHeights();
    float stored;
    // The saved block begins with the table as consecutive 4-byte floats, so the byte offset is
    // four times the table index.
    std::memcpy(&stored, g_KLineChartBlock.bytes + 4 * PaneHeightRow(3), 4);
    EXPECT_FLOAT_EQ(stored, 0.5f);
    auto next = MakeUnit(100, 0, 1);
    EXPECT_FLOAT_EQ(next->paneHeightTable[PaneHeightRow(3)], 0.5f);
    // The row for two panes was not edited and keeps its default of 3/4.
    EXPECT_FLOAT_EQ(next->paneHeightTable[PaneHeightRow(2)], 0.75f);
}

TEST_F(KLineUnitTest, DefaultPanesOfTheKind) {
    KLineKindRow& row = KindRow(kind);
    row.paneCount = 4;
    // The row's paneIndicators leave out the main chart, so entry 1 names pane 2, and MACD is
    // expected there below.
    CopyIndicatorName(row.paneIndicators[1], "MACD");
    auto u = MakeUnit();
    EXPECT_EQ(u->settingsKind, kind);
    ASSERT_EQ(u->paneCount, 4);
    EXPECT_EQ(PaneNames(*u, 0),
              (std::vector<std::string>{"STANDK", "MA", "GBBQ", "GGBW", "FC", "THUNDER", "DSDIV"}));
    EXPECT_EQ(PaneNames(*u, 1), (std::vector<std::string>{"VOL"}));
    EXPECT_EQ(PaneNames(*u, 2), (std::vector<std::string>{"MACD"}));
    EXPECT_EQ(PaneNames(*u, 3), (std::vector<std::string>{"DMI"}));
    EXPECT_EQ(u->mainKLine, u->panes[0].instances[0]);
    EXPECT_EQ(u->mainKLine->type, kInstKLine);
    EXPECT_EQ(u->initialPaneCount, 4);
    // With four panes, the last one starts as both the active and the alternate pane.
    EXPECT_EQ(u->activePane, 3);
    EXPECT_EQ(u->altPane, 3);
    // The pseudo-indicators own their mine objects, in their entries.
    const int kinds[kMineTips] = {31, 33, 34, 32, 0, 37, 0};
    for (int i = 0; i < kMineTips; ++i) {
        SCOPED_TRACE(i);
        if (kinds[i] == 0) {
            EXPECT_EQ(u->mineTips[i], nullptr);
        } else {
            ASSERT_NE(u->mineTips[i], nullptr);
            EXPECT_EQ(u->mineTips[i]->Kind(), kinds[i]);
            EXPECT_EQ(u->mineTips[i]->Owner(), u.get());
        }
    }
    // With the signal switch the SIGN marks come last.
    g_SignalSwitch = 1;
    auto s = MakeUnit(100, 0, 1);
    // The switch is turned off again before the checks, which still find SIGN: the unit reads it
    // while it is being built.
    g_SignalSwitch = 0;
    EXPECT_EQ(Name(s->panes[0].instances[s->panes[0].instanceCount - 1]), "SIGN");
    ASSERT_NE(s->mineTips[6], nullptr);
    EXPECT_EQ(s->mineTips[6]->Kind(), 38);
}

// The fallback depends on the place: an unknown name gives KDJ in pane 1, VOL in pane 3 and MA on
// the main chart.
TEST_F(KLineUnitTest, NamesTheEngineDoesNotKnowFallBack) {
    KLineKindRow& row = KindRow(kind);
    row.paneCount = 4;
    CopyIndicatorName(row.paneIndicators[0], "NOSUCH1");  // pane 1
    CopyIndicatorName(row.paneIndicators[2], "NOSUCH3");  // pane 3
    CopyIndicatorName(row.mainIndicator, "NOSUCHMAIN");
    auto u = MakeUnit();
    EXPECT_EQ(PaneNames(*u, 1), (std::vector<std::string>{"KDJ"}));
    EXPECT_EQ(PaneNames(*u, 3), (std::vector<std::string>{"VOL"}));
    // An unknown main-chart name becomes MA, and the unit's table says so.
    EXPECT_EQ(Name(u->panes[0].instances[1]), "MA");
    EXPECT_STREQ(u->paneIndicatorNames[0], "MA");
    // A special drawing is found by its acronym.
    CopyIndicatorName(row.paneIndicators[1], "tow");
    auto t = MakeUnit(100, 0, 1);
    ASSERT_EQ(t->panes[2].instanceCount, 1);
    EXPECT_EQ(t->panes[2].instances[0]->type, kInstSpecial);
    EXPECT_EQ(t->panes[2].instances[0]->indexNo, 7u);
    EXPECT_EQ(Name(t->panes[2].instances[0]), "TOW");
}

// The saved default sets defaultVisible and slotCount, while the option sets visibleCount if it is
// at least 20. In each case the default stays 150 and the slots 153 (150 + 3), even where the
// option shows 60 or 280 bars.
TEST_F(KLineUnitTest, VisibleBarsFromTheOptionOrTheSavedDefault) {
    g_KLineContext.lastVisibleBars = 150;
    const struct {
        int option, layoutOption, inLayout, visible;
    } cases[] = {
        {19, -1, 0, 150},   // below 20: the saved default
        {500, -1, 0, 280},  // capped at the batch size
        {60, -1, 0, 60},
        {60, 19, 1, 150},   // a custom-layout unit reads InitKNum2
        {19, 90, 1, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        g_KLineContext.lastVisibleBars = 150;  // each unit destroyed hands on its own count
        g_InitKNum = c.option;
        g_InitKNum2 = c.layoutOption;
        auto u = MakeUnit(100, c.inLayout);
        EXPECT_EQ(u->defaultVisible, 150);
        EXPECT_EQ(u->slotCount, 153);
        EXPECT_EQ(u->visibleCount, c.visible);
    }
    // The saved default is capped at the batch size too.
    g_KLineContext.lastVisibleBars = 400;
    // The unit is a temporary and is destroyed at the end of this statement.
    EXPECT_EQ(MakeUnit()->defaultVisible, 280);
}

TEST_F(KLineUnitTest, SmallStyleHasTwoPanes) {
    // The small style must ignore this count and still build two panes.
    KindRow(kind).paneCount = 5;
    auto u = MakeUnit(kStyleSmallKLine);
    EXPECT_EQ(u->paneCount, 2);
    EXPECT_EQ(PaneNames(*u, 0), (std::vector<std::string>{"STANDK", "MA"}));
    EXPECT_EQ(PaneNames(*u, 1), (std::vector<std::string>{"VOL"}));
    EXPECT_FLOAT_EQ(u->paneHeightTable[PaneHeightRow(2)], 0.75f);
}

// The instrument is placed in an extended market with the short name HG, which makes
// activeIsOpenFundOrHG true. No instance of the ordinary indicator type may then appear on the
// main chart.
TEST_F(KLineUnitTest, AnOpenEndFundGetsNoMainChartIndicator) {
    std::memset(g_ExtMarkets, 0, sizeof g_ExtMarkets);
    g_ExtMarkets[0].id = 40;
    // The table was zeroed just before, so copying at most size - 1 characters leaves the name
    // terminated.
    std::strncpy(g_ExtMarkets[0].shortName, "HG", sizeof g_ExtMarkets[0].shortName - 1);
    g_ExtMarketCount = 1;
    InstrumentRecord* fund = data->AddExt("HG0001", 40, 1, "集合理财");
    ASSERT_NE(fund, nullptr);
    // MakeUnit takes the instrument from the active-view hook, so this has to be set before the
    // unit is made.
    activeStock = fund->position;
    auto u = MakeUnit();
    EXPECT_EQ(u->activeIsOpenFundOrHG, 1);
    for (int k = 0; k < u->panes[0].instanceCount; ++k) EXPECT_NE(u->panes[0].instances[k]->type, kInstIndicator);
    // Without the moving averages, GBBQ moves up to the place right behind the bars.
    EXPECT_EQ(Name(u->panes[0].instances[1]), "GBBQ");
    // The market table is global, so it is emptied again for the tests that follow.
    std::memset(g_ExtMarkets, 0, sizeof g_ExtMarkets);
    g_ExtMarketCount = 0;
}

TEST_F(KLineUnitTest, AdditionalIndicatorsOfTheKindJoinTheirPanes) {
    // This table is indexed by the pane itself, unlike paneIndicators, which starts at pane 1.
    // Each name is preceded by a bar, and the names join the pane's own VOL in the order written.
    std::strcpy(KindRow(kind).extraIndicators[1], "|MACD|KDJ");
    auto u = MakeUnit();
    EXPECT_EQ(PaneNames(*u, 1), (std::vector<std::string>{"VOL", "MACD", "KDJ"}));
    // A custom-layout unit keeps to its own names.
    auto own = MakeUnit(100, 1, 1);
    EXPECT_EQ(PaneNames(*own, 1), (std::vector<std::string>{"VOL"}));
}

// Three units are destroyed in turn: a custom-layout one that must change nothing shared, an
// ordinary one that hands on its names and bar count, and an ordinary one with too few bars to
// replace the saved number.
TEST_F(KLineUnitTest, DestructionHandsOnNamesAndSettingsExceptInACustomLayout) {
    // A copy of the whole row, so the byte comparison after the first block catches a change to
    // any of its fields.
    const KLineKindRow before = KindRow(kind);
    g_KLineContext.lastVisibleBars = 130;
    {
        auto own = MakeUnit(100, 1);
        Show(*own, share);
        CopyIndicatorName(own->paneIndicatorNames[1], "MACD");
        own->visibleCount = 77;
        own->irregularPeriod = 1;
        // The view holds a plain pointer, so the unit is taken out of its map before the block
        // destroys it.
        view.Detach(own.get());
    }
    EXPECT_EQ(std::memcmp(&KindRow(kind), &before, sizeof before), 0);
    EXPECT_EQ(g_KLineContext.lastVisibleBars, 130);
    EXPECT_EQ(g_KLineContext.lastIrregularPeriod, 0);
    {
        auto u = MakeUnit(100, 0);
        Show(*u, share);
        CopyIndicatorName(u->paneIndicatorNames[1], "MACD");
        u->visibleCount = 5;  // at least 20 is kept
        view.Detach(u.get());
    }
    // The unit's name table has the main chart at entry 0 and the row has not, so entry 1 of the
    // unit arrives at entry 0 of the row. The same name also goes to the favourites of the kind.
    EXPECT_STREQ(KindRow(kind).paneIndicators[0], "MACD");
    EXPECT_EQ(g_ChartKindSettings[kind].favUseZb[0], "MACD");
    // The count of 5 was raised to the minimum of 20.
    EXPECT_EQ(g_KLineContext.lastVisibleBars, 20);
    {
        auto u = MakeUnit(100, 0);
        u->visibleCount = 1;  // one bar or none: the saved number stays
    }
    EXPECT_EQ(g_KLineContext.lastVisibleBars, 20);
}

TEST_F(KLineUnitTest, SwitchBarsOfTheUnit) {
    auto u = MakeUnit(100, 0);
    ASSERT_NE(u->tabModeBar, nullptr);
    ASSERT_NE(u->indicatorBar, nullptr);
    EXPECT_EQ(u->indicatorBar->Style(), 2);
    EXPECT_EQ(u->indicatorBar->ItemCount(), 0);
    EXPECT_EQ(u->indicatorBar->GetDlgCtrlID(), 216);
    EXPECT_EQ(u->tabModeBar->Style(), 3);
    EXPECT_EQ(u->tabModeBar->GetDlgCtrlID(), 217);
    ASSERT_EQ(u->tabModeBar->ItemCount(), 2);
    EXPECT_EQ(u->tabModeBar->GetItemText(0), "指标");
    EXPECT_EQ(u->tabModeBar->GetItemText(1), "模板");
    EXPECT_EQ(u->tabModeBar->Item(1).message, 1159u);
    EXPECT_EQ(u->tabModeBar->GetCurSel(), 0);
    // The three buttons send the same message, 1174, and are told apart by the command in wParam.
    const struct {
        QOVA_SwitchEx* bar;
        int id;
        const char* text;
        const char* tip;
        WPARAM command;
    } buttons[] = {{u->moreBarsButton, 254, "+", "增加显示的分析数据", 1175},
                   {u->fewerBarsButton, 255, "-", "减少显示的分析数据", 1176},
                   {u->zoomButton, 256, "O", "后退至上一界面", 1177}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        ASSERT_NE(b.bar, nullptr);
        EXPECT_EQ(b.bar->Style(), 1);
        EXPECT_EQ(b.bar->GetDlgCtrlID(), b.id);
        ASSERT_EQ(b.bar->ItemCount(), 1);
        EXPECT_EQ(b.bar->GetItemText(0), b.text);
        EXPECT_EQ(b.bar->Item(0).tooltip, b.tip);
        EXPECT_EQ(b.bar->Item(0).message, 1174u);
        EXPECT_EQ(b.bar->Item(0).wParam, b.command);
        // These act as push buttons, so a new one has no item selected.
        EXPECT_EQ(b.bar->GetCurSel(), kSwitchNoSelection);
        EXPECT_EQ(b.bar->GetParent(), &view);
    }
    // Set before the second unit is made, because a new unit opens its tab bar on this saved
    // choice; the first unit was built earlier and opened on item 0.
    g_FxtTabSel = 1;
    auto own = MakeUnit(100, 1, 1);
    // In a custom layout the same button enlarges the chart in a view of its own instead of going
    // back, so its letter and tooltip differ.
    EXPECT_EQ(own->zoomButton->GetItemText(0), "Z");
    EXPECT_EQ(own->zoomButton->Item(0).tooltip, "在单独的界面中放大显示");
    EXPECT_EQ(own->tabModeBar->GetCurSel(), 1);
}

// Mode 1 takes away the axis column and mode 2 brings back its 51 pixels. The second half puts the
// unit by hand into the middle of placing a line and dragging, then checks what cancelling clears.
TEST_F(KLineUnitTest, YAxisModeAndTheDeactivateHook) {
    auto u = MakeUnit();
    EXPECT_EQ(u->axisWidth, 51);
    u->SetYAxisMode(1);
    EXPECT_EQ(u->axisWidth, 0);
    u->SetYAxisMode(2);
    EXPECT_EQ(u->axisWidth, 51);
    u->lineState.placing = 1;
    u->lineState.activeTool = 4106;
    u->lineState.track[3] = {5, 6};
    u->selection.dragging = 1;
    u->selection.selected = 1;
    u->lineDraft.toolId = 4106;
    // Called through the base class, the way code that knows the unit only as a UnitBase reaches
    // it.
    static_cast<UnitBase&>(*u).CancelDrawing();
    // The unary plus hands the macro a copied value instead of a reference to the field.
    EXPECT_EQ(+u->lineDraft.toolId, 0);  // the line being placed is dropped too
    EXPECT_EQ(u->lineState.placing, 0);
    EXPECT_EQ(u->lineState.activeTool, 0);
    EXPECT_EQ(u->lineState.track[3], plat::Point{});
    EXPECT_EQ(u->selection.dragging, 0);
    // Cancelling ends the drag but keeps the selection.
    EXPECT_EQ(u->selection.selected, 1);
}

TEST_F(KLineUnitTest, RegisteredAsUnitTypeOne) {
    // Emptied first, so that a registration left by earlier code cannot make the test pass.
    ResetUnitClasses();
    RegisterKLineUnit();
    UnitCreateInfo info;
    info.ownerView = &view;
    info.unitType = 1;
    info.unitStyle = 100;
    std::unique_ptr<UnitBase> unit(CreateUnitOfType(info));
    ASSERT_NE(unit, nullptr);
    // The factory returns a base pointer; the cast proves that type 1 really builds a K-line unit.
    auto* kline = dynamic_cast<FXT_UNIT*>(unit.get());
    ASSERT_NE(kline, nullptr);
    EXPECT_GE(kline->paneCount, 1);
    // The unit is destroyed while its class is still registered, and the registry is emptied after
    // that.
    unit.reset();
    ResetUnitClasses();
}

TEST_F(KLineUnitTest, TheEmptyBarIsComparedWhole) {
    auto u = MakeUnit();
    BarRecord b;
    // An empty bar has 0x7A in every byte, not zeros, so a bar of all zeros does not count as
    // empty.
    std::memset(&b, 0x7A, sizeof b);
    EXPECT_EQ(std::memcmp(&g_EmptyBar, &b, sizeof b), 0);
    EXPECT_TRUE(IsEmptyBar(b));
    // Byte 31 is the last of the record. Changing it alone must make the bar non-empty, which
    // shows that the comparison covers the full length.
    reinterpret_cast<std::uint8_t*>(&b)[31] = 0x7B;  // the last byte counts too
    EXPECT_FALSE(IsEmptyBar(b));
    // The lookup returns the position in the special-chart table, so 0 is a valid hit and a miss
    // is -1. It ignores case, as the lower-case name below shows, and an ordinary indicator such
    // as MACD is not found.
    EXPECT_EQ(FindSpecialChart("EQUVOL"), 0);
    EXPECT_EQ(FindSpecialChart("oxhl"), 4);
    EXPECT_EQ(FindSpecialChart("MACD"), -1);
    EXPECT_STREQ(kSpecialChartTable[1].fullName, "等量Ｋ线");
}
