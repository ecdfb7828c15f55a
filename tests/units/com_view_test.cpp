// The composite view: its first mode, the level-2 rules, the pixel layout of
// every screen, the switch bars, repaint modes, mode switching, the units it
// creates, and what it tells the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "controls/view_colors.h"
#include "controls/switch_bar.h"
#include "core/builtin_indicators.h"
#include "core/frame_messages.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "com_view_fixture.h"
#include "formula/formula_engine.h"
#include "modules/te_modules.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "units/base/module_host_unit.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

using namespace comtest;
namespace ut = unit_types;
namespace cm = com_mode;

using R = plat::Rect;

// Joins the item texts with "|" so that one comparison checks the wording, the order and the
// number of items of a bar. The separator goes before an item when i is not 0, so nothing leads or
// trails, and a bar without items gives an empty string.
std::string Items(QOVA_SwitchEx* bar) {
    std::string s;
    for (int i = 0; i < bar->ItemCount(); ++i) s += (i ? "|" : "") + bar->Item(i).text;
    return s;
}

// ---- The first mode ------------------------------------------------------------------------------

TEST_F(ComViewTest, ANewViewOpensTheKLineScreenWithTheLowerPanelOfItsInstrument) {
    // The expected mode is one packed word: the screen in the high half, the lower panel in the
    // second byte, the level-2 code in the low byte. 0x20301 is screen 2, panel 3 (细), level-2
    // code 1. The stock is held as a pointer and read inside the loop.
    struct Case {
        const char* what;
        int* stock;
        int pinAssist, tick2Priority;
        std::uint32_t mode;
    } cases[] = {
        {"Shenzhen stock: 笔 becomes 细", &szStock, 1, 1, 0x20301},
        {"Shenzhen stock, PinAssistPad 0", &szStock, 0, 1, 0x20501},
        {"Shenzhen stock, Tick2Priority 0", &szStock, 1, 0, 0x20101},
        {"Shanghai stock", &shStock, 1, 1, 0x20301},
        {"index", &szIndex, 1, 1, 0x20101},
        {"Hong Kong stock", &hkStock, 0, 1, 0x20101},
        {"futures", &future, 1, 1, 0x20101},
    };
    // Both options are set before Open because the opening view derives its panel from them.
    // PinAssistPad 0 gives the Shenzhen stock panel 5, which Tick2Priority leaves alone, since it
    // turns panel 1 into 3 and touches no other value here. The Hong Kong row also has
    // PinAssistPad 0 but still ends at 0x20101. prevMode equals mode as long as no switch has
    // happened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_PinAssistPad = c.pinAssist;
        g_Tick2Priority = c.tick2Priority;
        CComView* v = Open(*c.stock);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->mode, c.mode);
        EXPECT_EQ(v->prevMode, c.mode);
        EXPECT_EQ(v->currentStock, *c.stock);
        EXPECT_EQ(v->level2, 1u);
        Close(v);
    }
}

TEST_F(ComViewTest, APendingScreenCodeIsConsumedAndAnUnknownInstrumentFallsBackTo14) {
    // The pending code is read once, while the view opens, and put back to -1, so a later Open
    // without a new code takes the normal first screen. 505 leads to screen 6 with panel byte 0, a
    // single unit over the whole view.
    g_PendingScreenCode = 505;
    CComView* v = Open();
    EXPECT_EQ(v->mode, 0x60001u);  // 详细买卖盘, the level-2 code kept
    EXPECT_EQ(g_PendingScreenCode, -1);
    EXPECT_EQ(v->units.count, 1);
    EXPECT_EQ(v->unitTypes[0], ut::kMmp);
    EXPECT_EQ(v->unitStyles[0], 700);

    g_PendingScreenCode = 119;  // 沪深300 of Shenzhen in 分时走势
    CComView* w = Open();
    EXPECT_EQ(w->mode, 0x10101u);  // an index keeps 笔
    EXPECT_EQ(w->currentStock, Idx("399300", 0));
    EXPECT_EQ(g_ComStockCode, "399300");
    EXPECT_EQ(g_PendingScreenCode, -1);

    // The instrument is passed as -1 and the globals hold a code the view is expected not to find.
    // It then settles on index 14 instead of keeping a negative index.
    g_ComStockCode = "123456";
    g_ComStockMarket = 0;
    CComView* x = Open(-1);
    EXPECT_EQ(x->currentStock, 14);
}

// ApplyLevel2Rules is static and works on the mode word and the instrument alone, so no view is
// opened. For Hong Kong, 0x20503 loses both its panel 5 and its code 3 and becomes 0x20101. For
// the Shanghai stock 0x10103 becomes 0x10303: the panel byte changes and code 3 stays.
// Tick2Priority works one way: at 1 it lifts a stock's panel 1 to 3, at 0 it does not bring a 3
// back to 1.
TEST_F(ComViewTest, LevelTwoRulesReadLiterally) {
    struct Case {
        std::uint32_t mode;
        int* stock;
        int tick2Priority;
        std::uint32_t want;
    } cases[] = {
        {0x20503, &hkStock, 1, 0x20101},   // Hong Kong: 笔 and level-2 code 1
        {0x10101, &szStock, 1, 0x10301},   // a stock: 笔 -> 细 with Tick2Priority
        {0x10101, &szStock, 0, 0x10101},
        {0x10301, &szStock, 0, 0x10301},   // turning Tick2Priority off keeps a stock's 细
        {0x10103, &shStock, 1, 0x10303},
        {0x20301, &szIndex, 1, 0x20101},   // not a level-2 instrument: 细 -> 笔
        {0x20301, &future, 1, 0x20101},
        {0x20501, &szIndex, 1, 0x20501},
        {0x30001, &hkStock, 1, 0x30001},   // other screens are left alone
        {0x50002, &szIndex, 1, 0x50002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode << " stock " << *c.stock);
        g_Tick2Priority = c.tick2Priority;
        EXPECT_EQ(CComView::ApplyLevel2Rules(c.mode, *c.stock), c.want);
    }
}

// Two things must agree: the instrument has to allow the face, and the option of the current
// screen has to be on. g_ZSTLevel2Face counts in the intraday screen, g_FXTLevel2Face in the
// K-line screen, so the rows with one of them at 0 show that the other screen's option has no
// effect. The index fails even with both at 1.
TEST_F(ComViewTest, TheLevelTwoFaceFollowsTheInstrumentAndTheScreensOption) {
    struct Case {
        int* stock;
        std::uint32_t screen;
        int zstFace, fxtFace;
        bool face;
    } cases[] = {
        {&szStock, cm::kKLine, 1, 1, true},  {&szStock, cm::kKLine, 1, 0, false},
        {&szStock, cm::kIntraday, 0, 1, false}, {&szStock, cm::kIntraday, 1, 0, true},
        {&hkStock, cm::kKLine, 1, 1, true},  {&szIndex, cm::kKLine, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << *c.stock << " " << std::hex << c.screen);
        g_ZSTLevel2Face = c.zstFace;
        g_FXTLevel2Face = c.fxtFace;
        // 501 opens the intraday screen; -1 means nothing is pending, and the view opens the
        // K-line screen.
        g_PendingScreenCode = c.screen == cm::kIntraday ? 501 : -1;
        CComView* v = Open(*c.stock);
        EXPECT_EQ(v->level2Face != 0, c.face);
        // The face decides two slots together: slot 1 is built as kLowHq instead of kHq, and slot
        // 3 gets a rectangle. A change to one without the other would leave a hole or a panel
        // without its counterpart.
        EXPECT_EQ(v->unitTypes[1], c.face ? ut::kLowHq : ut::kHq);
        EXPECT_EQ(RectOf(v, 3).IsEmpty(), !c.face);
        Close(v);
    }
}

TEST_F(ComViewTest, AChangeFromAStockShowingTickByTickToAnIndexFallsBackToTicks) {
    CComView* v = Open();
    ASSERT_EQ(v->mode, 0x20301u);
    ASSERT_TRUE(v->level2Face);
    // The instrument is stored first and UpdateKindState called after it, without a full rebuild
    // by the caller. The call alone has to bring the mode word, the face, extKind, the types of
    // slots 1 and 2 and the layout in line: 0x20301 drops to 0x20101, and the rectangles of slots
    // 3 and 4 become empty.
    v->currentStock = static_cast<std::int16_t>(szIndex);
    v->UpdateKindState(szIndex, TRUE);
    EXPECT_EQ(v->mode, 0x20101u);
    EXPECT_FALSE(v->level2Face);
    EXPECT_EQ(v->extKind, 1);
    EXPECT_EQ(v->unitTypes[2], ut::kTick);
    EXPECT_EQ(v->unitTypes[1], ut::kHq);
    EXPECT_TRUE(RectOf(v, 3).IsEmpty());
    EXPECT_TRUE(RectOf(v, 4).IsEmpty());
}

// ---- Layout ---------------------------------------------------------------------------------------

TEST_F(ComViewTest, LayoutOfAShenzhenStockInTheKLineScreen) {
    // The numbers follow from a client area of 1024 x 768. Two columns of 188 stand at the right:
    // 1024 - 188 = 836 and 836 - 188 = 648. The vertical bar takes 17 at the left, and a bottom
    // bar of 18 leaves 768 - 18 = 750 for the units. Slots 5, 6 and 7 are built but have empty
    // rectangles, because no module page, open extension area or second instrument asks for them.
    CComView* v = Open();
    const R want[8] = {{17, 0, 648, 750}, {836, 0, 1024, 240}, {836, 240, 1024, 750}, {648, 0, 836, 399},
                       {648, 399, 836, 750}, {}, {}, {}};
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(RectOf(v, s), want[s]);
        ASSERT_NE(v->units.units[s], nullptr);  // every slot built, TV_UNIT in slot 5
        EXPECT_EQ(v->units.units[s]->unitRect, want[s]);
    }
    EXPECT_EQ(BarRect(v, v->PanelBar()), (R{836, 750, 1024, 768}));
    EXPECT_EQ(BarRect(v, v->Level2Bar()), (R{648, 750, 836, 768}));
    // With the extension area closed this bar is 19 high and starts at 749, one row above the
    // bottom of the main chart. It also ends at 598 while the information bar starts at 597, so
    // the two share one column.
    EXPECT_EQ(BarRect(v, v->ExtBar()), (R{0, 749, 598, 768}));
    EXPECT_EQ(BarRect(v, v->InfoBar()), (R{597, 749, 648, 768}));
    EXPECT_EQ(BarRect(v, v->ScreenBar()), (R{0, 0, 17, 750}));
    EXPECT_EQ(v->GetMainWidth(), 648);
    EXPECT_EQ(v->GetMainHeight(), 750);
    // Current items: 技术分析, 细, 队列; the closed extension area has none.
    EXPECT_EQ(v->ScreenBar()->GetCurSel(), 1);
    EXPECT_EQ(v->PanelBar()->GetCurSel(), 2);
    EXPECT_EQ(v->Level2Bar()->GetCurSel(), 0);
    EXPECT_EQ(v->ExtBar()->GetCurSel(), kSwitchNoSelection);
    EXPECT_EQ(v->InfoBar()->GetCurSel(), kSwitchNoSelection);
}

TEST_F(ComViewTest, TheOpenExtensionAreaTakesTheBottomOfTheMainArea) {
    CComView* v = Open();
    // Opening the area lowers the chart's bottom from 750 to 488 and gives the 262 rows below it
    // to slot 6. The vertical bar shrinks with the chart, which is why the extension page can
    // start at x 0 and not at 17. The extension bar moves down one row to 750 and is then 18 high.
    v->ToggleExtArea();
    EXPECT_EQ(RectOf(v, 0), (R{17, 0, 648, 488}));
    EXPECT_EQ(RectOf(v, 6), (R{0, 488, 648, 750}));  // the unshifted edge
    EXPECT_EQ(BarRect(v, v->ExtBar()), (R{0, 750, 598, 768}));
    EXPECT_EQ(BarRect(v, v->InfoBar()), (R{597, 750, 648, 768}));
    EXPECT_EQ(BarRect(v, v->ScreenBar()), (R{0, 0, 17, 488}));
    // Item 0 of this bar is the switch that opens and closes the area, so tab n sits at item n +
    // 1.
    EXPECT_EQ(v->ExtBar()->GetCurSel(), 1);  // selected tab 0 + 1
    // The right column does not move.
    EXPECT_EQ(RectOf(v, 2), (R{836, 240, 1024, 750}));
}

TEST_F(ComViewTest, ASecondInstrumentSplitsTheMainAreaAndHidesTheExtensionPage) {
    CComView* v = Open();
    v->ToggleExtArea();
    // The second instrument wins over the open extension area: the full height of 750 is shared as
    // 375 and 375 between slots 0 and 7, and slot 6 gets nothing. Each of the two charts keeps its
    // own stock index.
    v->secondStock = static_cast<std::int16_t>(szStock2);
    v->RebuildUnits();
    EXPECT_EQ(RectOf(v, 0), (R{17, 0, 648, 375}));
    EXPECT_EQ(RectOf(v, 7), (R{17, 375, 648, 750}));
    EXPECT_TRUE(RectOf(v, 6).IsEmpty());
    EXPECT_EQ(v->secondSlot, 7);
    EXPECT_EQ(v->units.units[7]->stockIndex, szStock2);
    EXPECT_EQ(v->units.units[0]->stockIndex, szStock);

    // Without one the second chart gets its empty rectangle and nothing more.
    v->secondStock = -1;
    // Clear drops what the units recorded during the rebuild, so the counts below belong to this
    // single LayoutUnits call. A unit with an empty rectangle is still told its rectangle, so that
    // it doesn't keep the old one, but it is not asked to paint.
    Clear(v);
    v->LayoutUnits(1);
    EXPECT_TRUE(RectOf(v, 7).IsEmpty());
    EXPECT_EQ(Got(v, 7, UNIT_SET_RECT).size(), 1u);
    EXPECT_TRUE(Got(v, 7, UNIT_PAINT).empty());
    EXPECT_EQ(Got(v, 0, UNIT_PAINT), (Msgs{{UNIT_PAINT, 1, 0}}));
}

TEST_F(ComViewTest, AHiddenQuotePanelGivesTheMainChartTheWholeWidth) {
    // With the option at 0 the units of slots 1 to 4 get no room and their two bars disappear, so
    // the chart runs from 17 to 1024. The information bar keeps its width of 51 and moves to the
    // new right edge: 1024 - 51 = 973.
    g_RightShow = 0;
    CComView* v = Open();
    EXPECT_FALSE(v->quoteShown);
    EXPECT_EQ(v->hidden[1], 1);
    EXPECT_EQ(RectOf(v, 0), (R{17, 0, 1024, 750}));
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(RectOf(v, s).IsEmpty()) << s;
    EXPECT_TRUE(BarRect(v, v->PanelBar()).IsEmpty());
    EXPECT_TRUE(BarRect(v, v->Level2Bar()).IsEmpty());
    EXPECT_EQ(BarRect(v, v->ExtBar()), (R{0, 749, 974, 768}));
    EXPECT_EQ(BarRect(v, v->InfoBar()), (R{973, 749, 1024, 768}));
}

TEST_F(ComViewTest, WithLeftHqInfoTheColumnsStandLeftOfTheChart) {
    // The columns are mirrored: quote column 0 to 188, level-2 column 188 to 376, vertical bar 376
    // to 393, then the chart. The bottom bars follow their columns. Here the extension bar ends at
    // 973, exactly where the information bar starts, without the shared column of the right-hand
    // layout.
    g_LeftHQInfo = 1;
    CComView* v = Open();
    EXPECT_EQ(RectOf(v, 1), (R{0, 0, 188, 240}));
    EXPECT_EQ(RectOf(v, 2), (R{0, 240, 188, 750}));
    EXPECT_EQ(RectOf(v, 3), (R{188, 0, 376, 399}));
    EXPECT_EQ(RectOf(v, 4), (R{188, 399, 376, 750}));
    EXPECT_EQ(RectOf(v, 0), (R{393, 0, 1024, 750}));
    EXPECT_EQ(BarRect(v, v->ScreenBar()), (R{376, 0, 393, 750}));
    EXPECT_EQ(BarRect(v, v->PanelBar()), (R{0, 750, 188, 768}));
    EXPECT_EQ(BarRect(v, v->Level2Bar()), (R{188, 750, 376, 768}));
    EXPECT_EQ(BarRect(v, v->ExtBar()), (R{376, 749, 973, 768}));
    EXPECT_EQ(BarRect(v, v->InfoBar()), (R{973, 749, 1024, 768}));
}

TEST_F(ComViewTest, AHongKongStocksSeatListReachesTheBottomWithoutALevelTwoBar) {
    // No level-2 bar stands below slot 4 for this instrument, so its bottom is 768 instead of 750.
    // The panel bar in the next column still takes its 18 rows.
    CComView* v = Open(hkStock);
    EXPECT_EQ(v->unitTypes[4], ut::kSeat);
    EXPECT_EQ(RectOf(v, 4), (R{648, 399, 836, 768}));
    EXPECT_TRUE(BarRect(v, v->Level2Bar()).IsEmpty());
    EXPECT_EQ(BarRect(v, v->PanelBar()), (R{836, 750, 1024, 768}));
}

TEST_F(ComViewTest, LowViewsLoseTheSmallBarsAndTheLevelTwoPanel) {
    // 390 is less than the 399 that slot 3 normally takes, so that slot is cut at 390 and nothing
    // remains for slot 4. The quote column still has room: 240 for the quote panel, then the lower
    // panel down to 390 - 18 = 372.
    CComView* v = Open(-2, 1024, 390);
    EXPECT_EQ(RectOf(v, 4), (R{648, 390, 836, 390}));  // no room: top and bottom at H
    EXPECT_EQ(RectOf(v, 3), (R{648, 0, 836, 390}));
    EXPECT_EQ(RectOf(v, 2), (R{836, 240, 1024, 372}));
    EXPECT_FALSE(BarRect(v, v->PanelBar()).IsEmpty());

    // 230 is less than the quote panel's normal 240. The panel is cut to the view's height, and
    // the lower panel and both small bars are dropped.
    CComView* w = Open(-2, 1024, 230);
    EXPECT_TRUE(BarRect(w, w->PanelBar()).IsEmpty());
    EXPECT_TRUE(BarRect(w, w->Level2Bar()).IsEmpty());
    EXPECT_TRUE(RectOf(w, 2).IsEmpty());  // the quote panel takes the whole height
    EXPECT_EQ(RectOf(w, 1), (R{836, 0, 1024, 230}));
}

TEST_F(ComViewTest, MultiStockCellsByMulNum) {
    struct Case {
        int mulNum, cols, rows;
    } cases[] = {{6, 3, 2}, {8, 2, 4}, {9, 3, 3}, {12, 4, 3}, {16, 4, 4}, {18, 3, 6}, {20, 5, 4}, {25, 5, 5}, {7, 2, 2}};
    CComView* v = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mulNum);
        g_MulNumWork = c.mulNum;
        v->SetModeAndRebuild(0x70001, 0xFFFF);
        ASSERT_EQ(v->units.count, c.mulNum);
        // Cell sizes are whole-number quotients, and the last column and row absorb what is left
        // over. For 25 cells, 1024 / 5 = 204 and 768 / 5 = 153, so the last cell runs from 816 to
        // 1024 and from 612 to 768: 208 x 156 instead of 204 x 153.
        const int cw = 1024 / c.cols, ch = 768 / c.rows;
        EXPECT_EQ(RectOf(v, 0), (R{0, 0, cw, ch}));
        EXPECT_EQ(RectOf(v, 1), (R{cw, 0, c.cols == 2 ? 1024 : 2 * cw, ch}));
        // The last cell of the grid takes the remainders.
        const int last = c.cols * c.rows - 1;
        EXPECT_EQ(RectOf(v, last), (R{(c.cols - 1) * cw, (c.rows - 1) * ch, 1024, 768}));
        for (int i = c.cols * c.rows; i < c.mulNum; ++i) EXPECT_TRUE(RectOf(v, i).IsEmpty()) << i;
        for (int i = 0; i < c.mulNum; ++i) EXPECT_EQ(v->unitTypes[i], ut::kZst);
    }
    g_MulNumWork = 9;
    v->SetModeAndRebuild(0x70001, 0xFFFF);
    EXPECT_EQ(RectOf(v, 0).Width(), 341);
    EXPECT_EQ(RectOf(v, 1).Width(), 341);
    EXPECT_EQ(RectOf(v, 2).Width(), 342);
    EXPECT_EQ(RectOf(v, 8).Height(), 256);
    // No bar in the multi screens.
    EXPECT_TRUE(BarRect(v, v->ExtBar()).IsEmpty());
    EXPECT_TRUE(BarRect(v, v->ScreenBar()).IsEmpty());
    EXPECT_TRUE(BarRect(v, v->PanelBar()).IsEmpty());
}

TEST_F(ComViewTest, MultiPeriodCellsAreThreeBySix) {
    CComView* v = Open();
    // The flag is set before the rebuild, since the rebuild reads it to choose the cells. Six
    // cells stand in three columns and two rows: 1024 / 3 = 341 with the last column 342 wide, and
    // 768 / 2 = 384 high.
    v->multiPeriod = TRUE;
    v->SetModeAndRebuild(0x80001, 0xFFFF);
    ASSERT_EQ(v->units.count, 6);
    EXPECT_EQ(RectOf(v, 0), (R{0, 0, 341, 384}));
    EXPECT_EQ(RectOf(v, 2), (R{682, 0, 1024, 384}));
    EXPECT_EQ(RectOf(v, 3), (R{0, 384, 341, 768}));
    EXPECT_EQ(RectOf(v, 5), (R{682, 384, 1024, 768}));
}

TEST_F(ComViewTest, EnlargedScreensFillTheView) {
    CComView* v = Open();
    const struct {
        std::uint32_t mode;
        int type, style;
    } cases[] = {{0x30001, ut::kTick, 300}, {0x40001, ut::kFjb, 400}, {0x50001, ut::kTick2, 300}, {0x60001, ut::kMmp, 700}};
    // One view runs through all four screens, so each step also shows that the units of the screen
    // before are replaced. The unit gets the full 1024 x 768, with no strip kept for bars.
    for (const auto& c : cases) {
        v->SetModeAndRebuild(c.mode, 0xFFFF);
        EXPECT_EQ(v->units.count, 1);
        EXPECT_EQ(v->unitTypes[0], c.type);
        EXPECT_EQ(v->unitStyles[0], c.style);
        EXPECT_EQ(RectOf(v, 0), (R{0, 0, 1024, 768}));
    }
}

TEST_F(ComViewTest, TheVerticalBarNamesTheScreenOrTheModulePage) {
    CComView* v = Open();
    EXPECT_EQ(v->ScreenBar()->GetCurSel(), 1);
    v->SetMode(0x10301);
    EXPECT_EQ(v->ScreenBar()->GetCurSel(), 0);
    // A module page takes precedence over the screen on the vertical bar. Items 0 and 1 are the
    // two screens, so page 2 is item 3. The page in slot 5 takes over the chart's rectangle and
    // slot 0 becomes empty.
    g_ModulePageSel = 2;
    v->RebuildUnits();
    EXPECT_EQ(v->ScreenBar()->GetCurSel(), 3);
    EXPECT_TRUE(RectOf(v, 0).IsEmpty());
    EXPECT_EQ(RectOf(v, 5), (R{17, 0, 648, 750}));  // the module page in place of the chart
}

// ---- Repaint modes and mode switching -------------------------------------------------------------

TEST_F(ComViewTest, RepaintModesOfSetUnitRect) {
    CComView* v = Open();
    const struct {
        int mode;
        Msgs after;
    } cases[] = {
        {2, {{UNIT_REQUEST_DATA, 0, 0}}},
        {0, {{UNIT_PAINT, 0, 0}}},
        {1, {{UNIT_PAINT, 1, 0}, {UNIT_REQUEST_DATA, 0, 0}}},  // the placeholder asks first, then paints
        {3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Clear(v);
        // The last argument chooses what follows the new rectangle: 0 a plain paint, 1 a paint
        // with wParam 1, 2 a data request without a paint, 3 nothing. The rectangle comes first in
        // every mode, packed as left and top, then width and height: 1024 - 836 = 188 and 750 -
        // 240 = 510.
        v->SetUnitRect(2, R{836, 240, 1024, 750}, c.mode);
        Msgs got = At(v, 2)->received;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), (PlaceholderUnit::Received{UNIT_SET_RECT, UnitRectWParam(836, 240), UnitRectLParam(188, 510)}));
        got.erase(got.begin());
        EXPECT_EQ(got, c.after);
    }
}

TEST_F(ComViewTest, SwappingIntradayAndKLineRebuildsOnlyTheChart) {
    CComView* v = Open();
    v->ToggleExtArea();
    UnitBase* before[8];
    // The unit pointers are kept so that identity shows who was rebuilt: a slot with the same
    // pointer kept its unit and the state in it.
    for (int s = 0; s < 8; ++s) before[s] = v->units.units[s];
    Clear(v);
    v->SetMode(0x10301);
    EXPECT_EQ(v->mode, 0x10301u);
    EXPECT_EQ(v->prevMode, 0x20301u);
    EXPECT_NE(v->units.units[0], before[0]);
    EXPECT_EQ(v->unitTypes[0], ut::kZst);
    for (int s : {1, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(v->units.units[s], before[s]) << s;
    // The right column must stay untouched, not even told its rectangle again, because nothing
    // there depends on the choice between intraday and K-line. Slots 0, 6 and 7 lie in the main
    // area and get one full paint each.
    for (int s : {1, 2, 3, 4}) EXPECT_TRUE(At(v, s)->received.empty()) << s;
    for (int s : {0, 6, 7}) EXPECT_EQ(Got(v, s, UNIT_PAINT), (Msgs{{UNIT_PAINT, 1, 0}})) << s;
    EXPECT_EQ(RectOf(v, 0), (R{17, 0, 648, 750}));  // 分时走势 has its own closed area
    EXPECT_TRUE(RectOf(v, 6).IsEmpty());
    EXPECT_EQ(mainFrame->Of(UM_UPDATE_TOOLBAR).back().wParam, 1u);

    // A second instrument: its chart is rebuilt too.
    v->secondStock = static_cast<std::int16_t>(szStock2);
    v->RebuildUnits();
    UnitBase* second = v->units.units[7];
    v->SetMode(0x20301);
    EXPECT_NE(v->units.units[7], second);
    EXPECT_EQ(v->unitTypes[7], ut::kFxt);
    EXPECT_EQ(v->units.units[7]->stockIndex, szStock2);

    // With a module page only the mode word changes.
    g_ModulePageSel = 1;
    v->RebuildUnits();
    for (int s = 0; s < 8; ++s) before[s] = v->units.units[s];
    Clear(v);
    v->SetMode(0x10301);
    EXPECT_EQ(v->mode, 0x10301u);
    for (int s = 0; s < 8; ++s) {
        // While a module page covers the main area, a swap stores the new mode and leaves units
        // and messages alone. At can give null for a slot whose unit is not a placeholder, such as
        // the module page, so it is checked before use.
        EXPECT_EQ(v->units.units[s], before[s]) << s;
        if (At(v, s)) { EXPECT_TRUE(At(v, s)->received.empty()) << s; }
    }
}

TEST_F(ComViewTest, ALowerPanelChangeRenewsTheRequestIdAndRebuildsTheLowerPanel) {
    QuoteConnection main(0), ext(1);
    g_pMainHostConn = &main;
    g_pExtHostConn = &ext;
    CComView* v = Open();
    UnitBase* quote = v->units.units[1];
    const std::uint16_t id = v->RequestId();
    // Both queues are filled so that emptying them shows: a panel change drops what waits on the
    // main and on the extended connection and takes a new request id.
    main.SetQueuedCount(5);
    ext.SetQueuedCount(2);
    Clear(v);
    // Tabs count from 0 and panel codes from 1, so tab 1 is code 2 and 0x20301 becomes 0x20201.
    // Screen and level-2 code stay as they were.
    v->SendMessage(WM_COMMAND, com_cmd::kPanelTab0 + 1, 0);  // 价
    EXPECT_EQ(v->mode, 0x20201u);
    EXPECT_NE(v->RequestId(), id);
    EXPECT_EQ(main.GetQueuedCount(), 0);
    EXPECT_EQ(ext.GetQueuedCount(), 0);
    EXPECT_EQ(v->unitTypes[2], ut::kFjb);
    EXPECT_EQ(v->unitStyles[2], 401);
    EXPECT_EQ(v->units.units[1], quote);
    const Msgs lower = At(v, 2)->received;
    // The new panel's messages have a fixed order: its stock, a data request, its rectangle, then
    // the paint. The size is asserted first because the next lines index up to 3.
    ASSERT_GE(lower.size(), 4u);
    EXPECT_EQ(lower[0].message, UNIT_SET_STOCK);
    EXPECT_EQ(lower[1], (PlaceholderUnit::Received{UNIT_REQUEST_DATA, 0, 0}));
    EXPECT_EQ(lower[2].message, UNIT_SET_RECT);
    EXPECT_EQ(lower[3], (PlaceholderUnit::Received{UNIT_PAINT, 0, 0}));
    EXPECT_EQ(Got(v, 1, UNIT_PAINT), (Msgs{{UNIT_PAINT, 0, 0}}));  // laid out with mode 0
    EXPECT_EQ(v->PanelBar()->GetCurSel(), 1);
    // The connections are locals of this test. The global pointers are cleared before they go out
    // of scope, or later code would follow pointers to destroyed objects.
    g_pMainHostConn = nullptr;
    g_pExtHostConn = nullptr;
}

TEST_F(ComViewTest, LevelTwoCodesRebuildTheLevelTwoPanel) {
    CComView* v = Open();
    const struct {
        int tab;
        std::uint32_t code;
        int type;
    } cases[] = {{1, 3, ut::kWtfb}, {2, 2, ut::kTickStat}, {3, 8, ut::kZlfxb}, {0, 1, ut::kQueue}};
    // The tab order differs from the code order: tab 1 is code 3 and tab 3 is code 8. Tab 0 comes
    // last because the view opens with code 1; asked first, it would be no change, and the
    // expected new request id would not be tied to a switch.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const std::uint16_t id = v->RequestId();
        UnitBase* hq10 = v->units.units[3];
        v->SendMessage(WM_COMMAND, com_cmd::kLevel2Tab0 + static_cast<UINT>(c.tab), 0);
        EXPECT_EQ(v->level2, c.code);
        EXPECT_EQ(v->unitTypes[4], c.type);
        EXPECT_NE(v->RequestId(), id);
        EXPECT_EQ(v->units.units[3], hq10);
        EXPECT_EQ(At(v, 4)->received.back(), (PlaceholderUnit::Received{UNIT_REQUEST_DATA, 0, 0}));
        EXPECT_EQ(v->Level2Bar()->GetCurSel(), c.tab);
    }
    // 风向 is the level-2 column's ZLGJT form.
    v->SendMessage(WM_COMMAND, com_cmd::kLevel2Tab0 + 3, 0);
    EXPECT_EQ(At(v, 4)->setupCalls, (std::vector<UnitSetupCall>{{UnitSetupOp::DisplayMode, 2, 0, 0, nullptr, {}}}));
}

TEST_F(ComViewTest, TheSidePageTabTakesTheWholeRightColumn) {
    // The code 501 is used up by the first view, so the second Open in this test starts in the
    // K-line screen. That lets the same tab 7 be tried in both: it leads to kPanelBigVol in the
    // intraday screen and to kPanelCb in the K-line screen. Either page takes the quote panel's
    // space too, from 0 down to 750.
    g_PendingScreenCode = 501;
    CComView* v = Open();
    ASSERT_EQ(v->screen, cm::kIntraday);
    EXPECT_EQ(v->PanelBar()->GetItemText(7), "主");
    v->SendMessage(WM_COMMAND, com_cmd::kPanelTab0 + 7, 0);
    EXPECT_EQ(v->panel, cm::kPanelBigVol);
    EXPECT_EQ(v->unitTypes[2], ut::kBigVol);
    EXPECT_EQ(RectOf(v, 2), (R{836, 0, 1024, 750}));
    EXPECT_TRUE(RectOf(v, 1).IsEmpty());

    CComView* w = Open();
    ASSERT_EQ(w->screen, cm::kKLine);
    EXPECT_EQ(w->PanelBar()->GetItemText(7), "筹");
    w->SendMessage(WM_COMMAND, com_cmd::kPanelTab0 + 7, 0);
    EXPECT_EQ(w->panel, cm::kPanelCb);
    EXPECT_EQ(w->unitTypes[2], ut::kCb);
    EXPECT_EQ(RectOf(w, 2), (R{836, 0, 1024, 750}));
}

TEST_F(ComViewTest, ResizingLaysOutWithoutPainting) {
    CComView* v = Open();
    Clear(v);
    // The new size moves the columns with the right edge: 800 - 2 * 188 = 424 for the chart and
    // 800 - 188 = 612 for the panel bar, with 600 - 18 = 582 as the bottom. Units hear about their
    // rectangle and nothing else, so a resize neither paints nor requests data by itself.
    frames.back()->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(RectOf(v, 0), (R{17, 0, 424, 582}));
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        if (!At(v, s)) continue;
        for (const auto& m : At(v, s)->received) EXPECT_EQ(m.message, UNIT_SET_RECT);
    }
    EXPECT_EQ(BarRect(v, v->PanelBar()), (R{612, 582, 800, 600}));
}

TEST_F(ComViewTest, AnotherScreenRebuildsEverything) {
    CComView* v = Open();
    UnitBase* quote = v->units.units[1];
    v->SetMode(0x60001);
    EXPECT_EQ(v->units.count, 1);
    EXPECT_NE(v->units.units[0], quote);
    EXPECT_EQ(v->unitTypes[0], ut::kMmp);
    EXPECT_EQ(mainFrame->Of(UM_UPDATE_TOOLBAR).back().wParam, 4u);
    v->SetMode(0x20301);
    EXPECT_EQ(v->units.count, 8);
    EXPECT_EQ(mainFrame->Of(UM_UPDATE_TOOLBAR).back().wParam, 2u);
}

// ---- Creating units ------------------------------------------------------------------------------

TEST_F(ComViewTest, TheQuotePanelsSlotIsHiddenUnlessTheQuotePanelIsWanted) {
    g_RightShow = 0;
    CComView* v = Open();
    const struct {
        int kind;
        int hidden;
    } cases[] = {{ut::kHq, 1}, {ut::kLowHq, 1}, {ut::kCb, 1}, {ut::kBigVol, 1}, {ut::kWeb, 1}, {ut::kZst, 0}};
    for (const auto& c : cases) {
        // Hiding depends on slot and kind together. The same kinds are created in slot 2 and stay
        // visible, and a kZst in slot 1 stays visible as well. quoteWanted overrides the hidden
        // option.
        v->CreateUnit(1, szStock, c.kind, 0);
        EXPECT_EQ(v->hidden[1], c.hidden) << c.kind;
        v->CreateUnit(2, szStock, c.kind, 0);
        EXPECT_EQ(v->hidden[2], 0) << c.kind;
    }
    v->quoteWanted = TRUE;
    v->CreateUnit(1, szStock, ut::kHq, 0);
    EXPECT_EQ(v->hidden[1], 0);
}

TEST_F(ComViewTest, TheModulePageSlotFollowsTheModulePageSelection) {
    CComView* v = Open();
    EXPECT_EQ(v->unitTypes[5], ut::kTv);
    EXPECT_NE(v->units.units[5], nullptr);
    g_ModulePageSel = 1;
    v->RebuildUnits();
    EXPECT_EQ(v->unitTypes[5], ut::kF10);
    ASSERT_NE(dynamic_cast<ModuleHostUnit*>(v->units.units[5]), nullptr);
    EXPECT_EQ(dynamic_cast<ModuleHostUnit*>(v->units.units[5])->ModuleName(), "");

    // 财务透视 without the plug-in: nothing in slot 5; the slots after it are still built.
    g_ModulePageSel = 2;
    v->RebuildUnits();
    // A page that can't be created leaves null in its slot, so code that walks the units has to
    // check for it. The build goes on with slots 6 and 7, and secondSlot keeps its value, because
    // slots are fixed positions and don't close up.
    EXPECT_EQ(v->units.units[5], nullptr);
    EXPECT_NE(v->units.units[6], nullptr);
    EXPECT_NE(v->units.units[7], nullptr);
    EXPECT_EQ(v->secondSlot, 7);

    TEModuleEntry cwct;
    cwct.name = "CWCT";
    cwct.id = 4;
    cwct.followsStock = 1;
    ASSERT_NE(g_TEModuleRegistry.Register(cwct), nullptr);
    v->RebuildUnits();
    auto* page = dynamic_cast<ModuleHostUnit*>(v->units.units[5]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ModuleName(), "CWCT");
    // A plug-in page's type is 50 plus the id it registered with: id 4 gives 54 here, and id 9
    // gives 59 for ZJStat below. The followsStock flag of the entry is handed on to the page.
    EXPECT_EQ(v->unitTypes[5], 54);
    EXPECT_EQ(page->PluginFollowsStock(), 1);
}

TEST_F(ComViewTest, TheZjStatPageIsThePlugInsOrNothing) {
    CComView* v = Open();
    v->SetMode(0x20C01);
    EXPECT_EQ(v->units.units[2], nullptr);
    EXPECT_NE(v->units.units[3], nullptr);
    TEModuleEntry zj;
    zj.name = "ZJStat";
    zj.id = 9;
    ASSERT_NE(g_TEModuleRegistry.Register(zj), nullptr);
    // The view leaves the page and comes back, so that the second switch is a real panel change
    // and slot 2 is built again, now with the plug-in registered.
    v->SetMode(0x20101);
    v->SetMode(0x20C01);
    auto* page = dynamic_cast<ModuleHostUnit*>(v->units.units[2]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ModuleName(), "ZJStat");
    EXPECT_EQ(v->unitTypes[2], 59);
    EXPECT_EQ(RectOf(v, 2), (R{836, 0, 1024, 750}));
}

TEST_F(ComViewTest, TheOneShotListSwitchMakesTheEnlargedTickListTheKLineList) {
    CComView* v = Open();
    // The switch is consumed by the next enlarged tick list: the requested kTick is built as
    // kKList and the global returns to 0. Going back to the K-line screen and enlarging again then
    // gives the ordinary kTick.
    g_ListSwitchOnce = 1;
    v->SetMode(0x30001);
    EXPECT_EQ(v->unitTypes[0], ut::kKList);
    ASSERT_NE(At(v, 0), nullptr);
    EXPECT_EQ(At(v, 0)->UnitType(), ut::kKList);
    EXPECT_EQ(g_ListSwitchOnce, 0);
    v->SetMode(0x20301);
    v->SetMode(0x30001);
    EXPECT_EQ(v->unitTypes[0], ut::kTick);
}

TEST_F(ComViewTest, APendingIndicatorReachesTheKLineChartThroughTheEngine) {
    // The engine has to be running before the view opens, because the view turns the indicator
    // name into an index through it. The index is checked to be 0 or more before it is cast to
    // UINT for the comparison; a missing indicator's negative result would become a huge number.
    ASSERT_EQ(FormulaEngineInit(plat::JoinPath(QOVA_SOURCE_DIR, "src/res/formulas/")), 1);
    const int kdj = g_pFormulaCalc->GetIndexNo(0, "KDJ");
    ASSERT_GE(kdj, 0);
    g_PendingScreenCode = 316;
    CComView* v = Open();
    EXPECT_EQ(v->screen, cm::kKLine);
    EXPECT_EQ(Got(v, 0, UNIT_SET_PERIOD), (Msgs{{UNIT_SET_PERIOD, 4, 0}}));
    EXPECT_EQ(Got(v, 0, UNIT_SET_MAIN_INDICATOR), (Msgs{{UNIT_SET_MAIN_INDICATOR, static_cast<UINT>(kdj), 0}}));
    EXPECT_EQ(v->periodCode2, -1);
    // Once: the next chart gets no indicator.
    v->RebuildUnits();
    EXPECT_TRUE(Got(v, 0, UNIT_SET_MAIN_INDICATOR).empty());
    FormulaEngineExit();
}

TEST_F(ComViewTest, MultiScreenCellsAreToldTheirSelectionAndPeriods) {
    CComView* v = Open();
    g_MulNumWork = 6;
    // Four instruments are given for six cells, so cells 4 and 5 are created with stock index -1.
    // The current stock in this screen is that of the selected cell, 2, and so szStock + 2.
    for (int i = 0; i < 4; ++i) v->multiStocks[i] = static_cast<std::int16_t>(szStock + i);
    v->multiCount = 4;
    v->selectedCell = 2;
    v->SetModeAndRebuild(0x70001, 0xFFFF);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Got(v, i, UNIT_SET_SELECTED), (Msgs{{UNIT_SET_SELECTED, i == 2 ? 1u : 0u, 0}}));
        EXPECT_EQ(v->units.units[i]->stockIndex, i < 4 ? szStock + i : -1);
        EXPECT_EQ(v->unitStyles[i], 50);
    }
    EXPECT_TRUE(v->openedFromMulti);
    EXPECT_TRUE(v->paging);
    EXPECT_EQ(v->GetCurrentStock(), szStock + 2);

    v->multiPeriod = TRUE;
    // The first cell shows ring entry 6 and the next ones follow, wrapping from 7 to 0. The period
    // sent is the entry plus 7, modulo 8: entry 6 gives 5, entry 0 gives 7, entry 3 gives 2. All
    // cells share one instrument, and GetCurrentStock returns it whichever cell is selected.
    v->firstPeriod = 6;
    v->selectedPeriodCell = 4;
    v->SetModeAndRebuild(0x80001, 0xFFFF);
    const UINT ring[6] = {5, 6, 7, 0, 1, 2};  // ring entries 6, 7, 0, 1, 2, 3: 周线, 月线, 1分钟, 5分钟 ...
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // A cell may be told its period more than once while it is set up; the last message is the
        // one that holds.
        EXPECT_EQ(Got(v, i, UNIT_SET_PERIOD).back(), (PlaceholderUnit::Received{UNIT_SET_PERIOD, ring[i], 0}));
        EXPECT_EQ(Got(v, i, UNIT_SET_SELECTED), (Msgs{{UNIT_SET_SELECTED, i == 4 ? 1u : 0u, 0}}));
        EXPECT_EQ(v->units.units[i]->stockIndex, szStock);
        EXPECT_EQ(v->unitStyles[i], 101);
    }
    EXPECT_EQ(v->GetCurrentStock(), szStock);
}

// ---- Switch bars ---------------------------------------------------------------------------------

TEST_F(ComViewTest, TheSwitchBarsCarryTheirItemsTooltipsAndCommands) {
    CComView* v = Open();
    EXPECT_EQ(v->PanelBar()->Style(), 1);
    EXPECT_EQ(v->Level2Bar()->Style(), 1);
    EXPECT_EQ(v->ExtBar()->Style(), 2);
    EXPECT_EQ(v->InfoBar()->Style(), 1);
    EXPECT_EQ(v->ScreenBar()->Style(), 5);
    EXPECT_EQ(Items(v->PanelBar()), "笔|价|细|盘|势|指|值|筹");
    EXPECT_EQ(v->PanelBar()->Item(0).tooltip, "分时成交明细\n双击内容区放大,再次双击返回");
    EXPECT_EQ(v->PanelBar()->Item(5).tooltip, "大盘走势");
    EXPECT_EQ(v->PanelBar()->Item(7).tooltip, "移动筹码分布");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(v->PanelBar()->Item(i).message, static_cast<UINT>(WM_COMMAND));
        // The command numbers are written out here, while other tests use the com_cmd names. A
        // renumbered constant therefore fails here even if the rest still agrees. Each bar's items
        // take consecutive numbers: 23277 for the first panel tab, 23284 for the eighth.
        EXPECT_EQ(v->PanelBar()->Item(i).wParam, 23277u + static_cast<WPARAM>(i));
    }
    EXPECT_EQ(Items(v->Level2Bar()), "队列|分布|龙虎|风向");
    EXPECT_EQ(v->Level2Bar()->Item(3).tooltip, "主力风向标,Level2行情深度分析");
    EXPECT_EQ(v->Level2Bar()->Item(3).wParam, 23294u);
    EXPECT_EQ(Items(v->InfoBar()), "资讯工场");
    EXPECT_EQ(v->InfoBar()->Item(0).tooltip, "点击打开资讯工场功能界面");
    EXPECT_EQ(v->InfoBar()->Item(0).wParam, 649u);
    EXPECT_EQ(v->InfoBar()->ItemColour(0), SchemeColor(10));
    EXPECT_EQ(Items(v->ScreenBar()), "分时走势|技术分析|基本资料|财务透视");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v->ScreenBar()->Item(i).tooltip, v->ScreenBar()->Item(i).text);
        EXPECT_EQ(v->ScreenBar()->Item(i).wParam, 23321u + static_cast<WPARAM>(i));
    }
    EXPECT_EQ(v->ExtBar()->Item(0).text, "扩展区");
    EXPECT_EQ(v->ExtBar()->Item(0).tooltip, "关闭或打开扩展分析区,`键(ESC下面的那个键)可以开关扩展区");
    EXPECT_EQ(v->ExtBar()->Item(0).wParam, 23300u);
    for (int i = 0; i < v->ExtBar()->ItemCount(); ++i) EXPECT_TRUE(v->ExtBar()->Item(i).alwaysFire) << i;

    v->SetMode(0x10301);
    EXPECT_EQ(v->PanelBar()->GetItemText(7), "主");
    EXPECT_EQ(v->PanelBar()->Item(7).tooltip, "主力监控精灵");

    // The variant changes the text and tooltip of the information button but keeps command 649, so
    // one handler serves both. It is set before Open, where the bars get their items.
    g_HKVersion = 1;
    CComView* hk = Open();
    EXPECT_EQ(Items(hk->InfoBar()), "港股资讯");
    EXPECT_EQ(hk->InfoBar()->Item(0).tooltip, "点击打开港股资讯界面");
    EXPECT_EQ(hk->InfoBar()->Item(0).wParam, 649u);
}

// Stands in for a view whose bar number failing_ can't be created, and notes which bars are asked
// for. The real bars are numbered 0 to 4, so -1 lets them all through.
class FailingComView : public CComView {
public:
    explicit FailingComView(int failing) : failing_(failing) {}
    std::vector<int> asked;

protected:
    bool CreateSwitchBar(int which, QOVA_SwitchEx& bar) override {
        asked.push_back(which);
        // The refused bar is not handed to the base class, so it has no window when creation is
        // given up.
        return which != failing_ && CComView::CreateSwitchBar(which, bar);
    }

private:
    int failing_;
};

TEST_F(ComViewTest, AFailingSwitchBarFailsTheViewsCreation) {
    for (int failing = 0; failing < 5; ++failing) {
        SCOPED_TRACE(failing);
        plat::FrameWnd frame;
        ASSERT_TRUE(frame.CreateFrame("组合图", WS_POPUP | WS_VISIBLE, R{0, 0, 400, 300}));
        FailingComView view(failing);
        EXPECT_FALSE(view.CreateView(&frame));
        // Creation is all or nothing: after a failed bar the view's own window is gone too, also
        // when some bars had already been created.
        EXPECT_FALSE(view.IsWindow());
        std::vector<int> order;
        for (int i = 0; i <= failing; ++i) order.push_back(i);
        EXPECT_EQ(view.asked, order);  // in order, and no bar after the failing one
    }
    FailingComView fine(-1);
    plat::FrameWnd frame;
    ASSERT_TRUE(frame.CreateFrame("组合图", WS_POPUP | WS_VISIBLE, R{0, 0, 400, 300}));
    EXPECT_TRUE(fine.CreateView(&frame));
    EXPECT_EQ(fine.asked, (std::vector<int>{0, 1, 2, 3, 4}));
    // This view is declared before its frame and so would be destroyed after it. Its window is
    // taken down by hand while the parent still exists.
    fine.DestroyWindow();
}

TEST_F(ComViewTest, ANewSchemeReachesTheUnitsAndRecoloursTheBars) {
    CComView* v = Open();
    ASSERT_EQ(v->PanelBar()->Colour(0), SchemeColor(0));
    const COLORREF dark = SchemeColor(0);
    ctltest::UseColorSet(0);  // white background
    // The two schemes must differ in this colour, or the bars would pass without being recoloured.
    ASSERT_NE(SchemeColor(0), dark);
    Clear(v);
    RefreshViewColors(v);  // what the scheme switch does for every open view
    // Bars hold copies of the scheme's colours, so each has to be given the new ones, including
    // the highlight of the information button, which is set on the item. The units are told once
    // to refresh and then get one plain paint.
    for (QOVA_SwitchEx* bar : {v->PanelBar(), v->Level2Bar(), v->ExtBar(), v->InfoBar(), v->ScreenBar()})
        EXPECT_EQ(bar->Colour(0), SchemeColor(0));
    EXPECT_EQ(v->InfoBar()->ItemColour(0), SchemeColor(10));
    for (int s : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(At(v, s)->schemeRefreshes, 1) << s;
        EXPECT_EQ(Got(v, s, UNIT_PAINT), (Msgs{{UNIT_PAINT, 0, 0}})) << s;
    }
}

// ---- The frame, activation, reconnection and destruction -----------------------------------------

TEST_F(ComViewTest, TheViewRegistersAsComAndTellsTheToolbarItsScreen) {
    CComView* v = Open();
    ASSERT_EQ(registry.IndexOf(v), 0);
    EXPECT_EQ(registry.titles[0], "深A股01");  // the instrument's name after the build
    EXPECT_EQ(frames.back()->GetWindowText(), "组合图-深A股01");
    EXPECT_EQ(v->history, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(szStock)}));
    EXPECT_EQ(v->historyPos, 0);
    const struct {
        std::uint32_t mode;
        BOOL multiPeriod;
        WPARAM kind;
    } cases[] = {{0x10301, FALSE, 1}, {0x20301, FALSE, 2}, {0x70001, FALSE, 3}, {0x80001, FALSE, 3},
                 {0x80001, TRUE, 4},  {0x30001, FALSE, 4}, {0x60001, FALSE, 4}};
    // The last wParam sent is what counts, as a rebuild may notify more than once. Screen 0x8
    // appears twice because multiPeriod decides it: without the flag it counts as a multi-stock
    // screen, kind 3, with it as kind 4.
    for (const auto& c : cases) {
        v->multiPeriod = c.multiPeriod;
        v->SetModeAndRebuild(c.mode, 0xFFFF);
        EXPECT_EQ(mainFrame->Of(UM_UPDATE_TOOLBAR).back().wParam, c.kind) << std::hex << c.mode;
    }
    v->multiPeriod = FALSE;
    v->SetModeAndRebuild(0x70001, 0xFFFF);
    EXPECT_EQ(registry.titles[0], "多股同列");
    EXPECT_EQ(frames.back()->GetWindowText(), "组合图-多股同列");
}

// Notes the UM_SELECT_UNIT messages and passes everything on unchanged, so the view under test
// behaves as usual.
class RecordingComView : public CComView {
public:
    std::vector<viewtest::Received> selects;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_SELECT_UNIT) selects.push_back({msg, wp, lp});
        return CComView::WindowProc(msg, wp, lp);
    }
};

TEST_F(ComViewTest, DeactivationEndsWhatTheUnitsDidAndActivationTellsTheFrame) {
    auto* v = static_cast<RecordingComView*>(Open(-2, 1024, 768, std::make_unique<RecordingComView>()));
    plat::FrameWnd* frame = frames.back().get();
    plat::View other;
    ASSERT_TRUE(other.CreateView(frame, IDW_PANE_FIRST + 1));
    frame->SetActiveView(v);
    plat::EventLoop::Get().PumpMessages();
    // Paging, the multi-screen flag and the mouse capture are set by hand so that deactivation has
    // something to undo. The registry's list is cleared after the first activation has been pumped
    // through, which makes entry 0 below the deactivation.
    v->paging = TRUE;
    v->openedFromMulti = TRUE;
    v->SetCapture();
    registry.activations.clear();

    frame->SetActiveView(&other);
    plat::EventLoop::Get().PumpMessages();
    for (int s = 0; s < 8; ++s)
        if (At(v, s)) { EXPECT_EQ(At(v, s)->cancelDrawingCalls, 1) << s; }
    EXPECT_EQ(plat::GetCapture(), nullptr);
    ASSERT_EQ(v->selects.size(), 1u);
    EXPECT_EQ(v->selects[0].wParam, 1u);
    EXPECT_EQ(v->selects[0].lParam, 0);
    EXPECT_FALSE(v->paging);
    EXPECT_FALSE(v->openedFromMulti);
    ASSERT_FALSE(registry.activations.empty());
    EXPECT_EQ(registry.activations[0], (std::pair<int, plat::Window*>{0, v}));

    registry.viewInfos.clear();
    mainFrame->received.clear();
    frame->SetActiveView(v);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(registry.viewInfos, (std::vector<std::vector<std::string>>{{"Com", "组合分析", ""}}));
    const auto toolbar = mainFrame->Of(UM_UPDATE_TOOLBAR);
    ASSERT_EQ(toolbar.size(), 1u);
    EXPECT_EQ(toolbar[0].wParam, 2u);
    EXPECT_EQ(registry.activations.back(), (std::pair<int, plat::Window*>{1, v}));
    // The count stays at 1: coming back sends no selection message, so the one recorded stems from
    // the deactivation.
    EXPECT_EQ(v->selects.size(), 1u);
    other.DestroyWindow();
}

TEST_F(ComViewTest, AReconnectionResetsBothConnectionsAndAsksEveryUnitAgain) {
    QuoteConnection main(0), ext(1);
    g_pMainHostConn = &main;
    g_pExtHostConn = &ext;
    // Both connections start as busy and without a reply, the opposite of what the reset leaves,
    // and the main one has four requests queued. After the message both are idle again, the queue
    // is empty and the view has a new request id.
    main.SetQueueIdle(0);
    main.SetReplySinceSend(0);
    ext.SetQueueIdle(0);
    ext.SetReplySinceSend(0);
    main.SetQueuedCount(4);
    CComView* v = Open();
    const std::uint16_t id = v->RequestId();
    Clear(v);
    v->SendMessage(UM_HOST_RECONNECTED, 0, 0);
    EXPECT_EQ(main.QueueIdle(), 1);
    EXPECT_EQ(main.ReplySinceSend(), 1);
    EXPECT_EQ(ext.QueueIdle(), 1);
    EXPECT_EQ(ext.ReplySinceSend(), 1);
    EXPECT_EQ(main.GetQueuedCount(), 0);
    EXPECT_NE(v->RequestId(), id);
    for (int s = 0; s < 8; ++s)
        if (At(v, s)) { EXPECT_EQ(Got(v, s, UNIT_PAINT), (Msgs{{UNIT_PAINT, 1, 0}})) << s; }
    g_pMainHostConn = nullptr;
    g_pExtHostConn = nullptr;
}

TEST_F(ComViewTest, DestructionWritesTheViewsOptionsBack) {
    g_ZstStyleSel[0] = 3;
    CComView* v = Open();
    // These two values choose the option entries: extKind 3 is the index into g_MoreSel,
    // g_ZstMoreShow and g_FxtMoreShow, and stockClass 0 the one into g_ZstStyleSel. If they were
    // different, the checks after Close would look at the wrong entries.
    ASSERT_EQ(v->extKind, 3);
    ASSERT_EQ(v->stockClass, 0);
    EXPECT_EQ(v->intradayVariant, 3);
    v->extTab = 2;
    v->extOpenZst = TRUE;
    v->extOpenFxt = FALSE;
    v->intradayVariant = 5;
    v->firstPeriod = 3;
    v->quoteShown = FALSE;
    Close(v);
    EXPECT_EQ(g_RightShow, 0);
    EXPECT_EQ(g_MoreSel[3], 2);
    EXPECT_EQ(g_ZstMoreShow[3], 1);
    EXPECT_EQ(g_FxtMoreShow[3], 0);
    EXPECT_EQ(g_ZstStyleSel[0], 5);
    EXPECT_EQ(g_MultiPeriod_First, 3);
    EXPECT_EQ(registry.IndexOf(v), -1);

    // In the other screens only the first period of the ring is written.
    g_RightShow = 1;
    CComView* w = Open();
    w->SetModeAndRebuild(0x70001, 0xFFFF);
    w->firstPeriod = 6;
    // These fields are changed so that a write would show: g_RightShow would fall to 0 and
    // g_MoreSel[3] from 2 to 1. Both keep their values, as the view closes in the multi-stock
    // screen.
    w->quoteShown = FALSE;
    w->extTab = 1;
    Close(w);
    EXPECT_EQ(g_RightShow, 1);
    EXPECT_EQ(g_MoreSel[3], 2);
    EXPECT_EQ(g_MultiPeriod_First, 6);
}

TEST_F(ComViewTest, SavedOptionsAreBoundedWhenAViewOpens) {
    const struct {
        int* stock;
        int saved, cls, want;
    } cases[] = {{&szStock, 8, 0, 8}, {&szStock, 9, 0, 0}, {&szStock, -4, 0, 0}, {&shStock, 11, 0, 11},
                 {&hkStock, 2, 6, 0}, {&hkStock, 1, 6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << *c.stock << " " << c.saved);
        // A saved value out of range becomes 0 and is not cut to the limit. The limit depends on
        // the instrument: 9 is refused for the Shenzhen stock while the Shanghai stock of the same
        // class takes 11, and Hong Kong takes 1 but not 2.
        g_ZstStyleSel[c.cls] = c.saved;
        CComView* v = Open(*c.stock);
        EXPECT_EQ(v->stockClass, c.cls);
        EXPECT_EQ(v->intradayVariant, c.want);
        comViews.pop_back();
        // The entry is zeroed after the view is dropped, since a view writes its variant back when
        // it is destroyed and would overwrite an earlier reset.
        g_ZstStyleSel[c.cls] = 0;
    }
    g_MultiPeriod_First = 11;
    CComView* v = Open();
    EXPECT_EQ(v->firstPeriod, 0);
}

}  // namespace
