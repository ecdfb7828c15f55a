// The analysis commands of the view base: adjustment, periods, multi-day
// minutes, main-chart settings, overlays, drawing tools, axes, marks,
// templates and the block commands, with their item states.
#include <gtest/gtest.h>

#include <cstring>

#include "blocks/mark_text_dlg.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/indicator_templates.h"
#include "formula/template_dlg.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/views/fixed_adjust_dlg.h"
#include "views_fixture.h"

using namespace viewtest;
namespace ut = unit_types;
namespace idx = unittest::idx;

namespace {

// Sends command ids to analysis views filled with placeholder units, then checks the view's
// fields, the global settings, the messages the units recorded and the item states. Command runs a
// handler, and State asks UpdateCommandUI for the tick or enabled flag of an item. Many settings
// are globals shared between views, which is why several tests open a second view to see who
// reacts. Posted messages show up after PumpMessages, and dialogs are answered through
// plat::modal, which must be primed before the command that opens them.
class UnitViewCommandsTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // Queued answers and the record of shown dialogs are process-wide; a leftover from another
        // test could answer the wrong dialog or satisfy WasShown.
        plat::modal::Reset();
    }
    void TearDown() override {
        plat::modal::Reset();
        ViewsTest::TearDown();
    }
    plat::CmdUI State(CUnitView* v, UINT id) {
        plat::CmdUI ui(id);
        v->UpdateCommandUI(ui);
        return ui;
    }
    // strnlen stops at the field size, so a field filled to its last byte without a terminator is
    // still read within bounds.
    static std::string Text(const char* field, std::size_t n) { return std::string(field, strnlen(field, n)); }
    // Appends straight to the global table and bypasses the dialog. The record is zeroed first
    // because strncpy writes no terminator when the name fills the copy length.
    void AddTemplate(const char* nameGbk) {
        IndicatorTemplateRecord& r = g_PriPacks[g_PriPackCount++];
        std::memset(&r, 0, sizeof r);
        std::strncpy(r.name, nameGbk, 31);
        r.count = 1;
        r.period = -1;
        std::strncpy(r.indicators[0], "MA", 31);
    }
    // Appends without looking for an existing binding, so tests can create duplicates of the same
    // market and code.
    void AddBinding(int market, const char* code, const char* templateName) {
        IndicatorBindingRecord& b = g_PriBands[g_PriBandCount++];
        std::memset(&b, 0, sizeof b);
        b.market = static_cast<std::int16_t>(market);
        std::strncpy(b.code, code, 12);
        std::strncpy(b.templateName, templateName, 31);
    }
};

// ---- Price adjustment --------------------------------------------------------------------------

TEST_F(UnitViewCommandsTest, BackwardAdjustmentTwiceReturnsViewAndChartsToNone) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* shown = v->Put(0, ut::kFxt);
    PlaceholderUnit* second = v->Put(1, ut::kFxt);
    PlaceholderUnit* hidden = v->Put(2, ut::kFxt);
    // A unit with no width counts as not shown, like the hidden one: neither may get the message.
    PlaceholderUnit* noArea = v->Put(3, ut::kFxt, plat::Rect{0, 0, 0, 100});
    v->hidden[2] = 1;
    // Each chart converts from the same start and stores its own result.
    std::vector<int> startSeen;
    // Stands in for a chart that switches g_AdjustType itself. If the view did not put the old
    // value back between two charts, the second would see 2, take it as already active and return
    // to 0; startSeen of 0, 0 and then 2, 2 shows that both start alike.
    for (PlaceholderUnit* u : {shown, second})
        u->answer = [&startSeen](UINT m, UINT wp, int) -> std::optional<int> {
            if (m != 1149) return std::nullopt;
            startSeen.push_back(g_AdjustType);
            g_AdjustType = g_AdjustType == static_cast<int>(wp) ? 0 : static_cast<int>(wp);
            return 1;
        };
    Command(v, 33096);
    EXPECT_EQ(v->adjustType, 2);
    EXPECT_EQ(startSeen, (std::vector<int>{0, 0}));
    Command(v, 33096);
    EXPECT_EQ(v->adjustType, 0);
    EXPECT_EQ(startSeen, (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(g_AdjustType, 0);
    for (PlaceholderUnit* u : {shown, second}) EXPECT_EQ(u->ReceivedOf(1149), (Msgs{{1149, 2, 0}, {1149, 2, 0}}));
    EXPECT_TRUE(hidden->ReceivedOf(1149).empty());
    EXPECT_TRUE(noArea->ReceivedOf(1149).empty());
    // Two commands, one box: the notice belongs to switching on, not to switching off.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "注意：当前操作将进行后复权(不推荐).\r\n\r\n后复权时,最后的分析数据不进行盘中动态维护.");
}

TEST_F(UnitViewCommandsTest, AdjustmentCommandsByTable) {
    struct Case {
        UINT id;
        int before;
        int after;
        UINT unitWParam;
    };
    // Choosing the type already active turns it off: 33097 takes 0 to 1, and 1 back to 0. The
    // units still get the chosen type, not the result, so both rows expect 1 in wParam.
    const Case cases[] = {
        {33095, 2, 0, 0}, {33097, 0, 1, 1}, {33097, 1, 0, 1}, {33096, 1, 2, 2}, {33098, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TestUnitView* v = OpenView();
        PlaceholderUnit* k = v->Put(0, ut::kFxt);
        v->adjustType = c.before;
        Command(v, c.id);
        EXPECT_EQ(v->adjustType, c.after);
        EXPECT_EQ(k->ReceivedOf(1149), (Msgs{{1149, c.unitWParam, 0}}));
    }
}

TEST_F(UnitViewCommandsTest, FixedDateAdjustmentNeedsItsDialog) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* k = v->Put(0, ut::kFxt);
    plat::modal::Answer(IDCANCEL);
    Command(v, 33098);
    EXPECT_EQ(v->adjustType, 0);
    EXPECT_TRUE(k->ReceivedOf(1149).empty());
    EXPECT_TRUE(plat::modal::WasShown("定点复权设置"));

    // OK with 后复权 chosen: stored, the notice shown, the charts told.
    plat::modal::Handle([](plat::ModalContext& c) {
        c.SetItemText(FixedAdjustDlg::kDateId, "20100104");
        auto* dlg = dynamic_cast<plat::Dialog*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->CheckRadio(FixedAdjustDlg::kForwardId, FixedAdjustDlg::kBackwardId, FixedAdjustDlg::kBackwardId);
        c.Press(IDOK);
    });
    Command(v, 33098);
    EXPECT_EQ(v->adjustType, 3);
    EXPECT_EQ(g_PartAdjust, 1);
    EXPECT_EQ(g_PartAdjustStart, 20100104);
    EXPECT_EQ(k->ReceivedOf(1149), (Msgs{{1149, 3, 0}}));
    // Counts both runs: the cancelled one showed no notice.
    EXPECT_EQ(boxes.size(), 1u);
}

// ---- Periods, multi-day minutes --------------------------------------------------------------

TEST_F(UnitViewCommandsTest, PeriodMenuSendsThePeriodCodeOrTurnsTheFixedScreens) {
    TestUnitView* v = OpenView(1);
    PlaceholderUnit* k = v->Put(0, ut::kFxt);
    // Indexed by menu position, since the menu order differs from the period codes: 4205 is
    // position 5 and sends 8, 4206 sends 4.
    const UINT kinds[12] = {7, 0, 1, 2, 3, 8, 4, 5, 6, 9, 10, 11};
    for (int n = 0; n < 12; ++n) Command(v, 4200 + static_cast<UINT>(n));
    std::vector<UINT> got;
    for (const auto& r : k->ReceivedOf(1124)) got.push_back(r.wParam);
    EXPECT_EQ(got, std::vector<UINT>(std::begin(kinds), std::end(kinds)));
    k->periodCode = 8;  // 多分钟: menu position 5
    EXPECT_EQ(State(v, 4205).Check(), 1);
    EXPECT_EQ(State(v, 4206).Check(), 0);

    // An intraday unit of the fixed screens turns the screen to the K-line chart.
    TestUnitView* com = OpenView(0);
    PlaceholderUnit* z = com->Put(0, ut::kZst);
    Command(com, 4203);
    plat::EventLoop::Get().PumpMessages();
    const auto posted = com->SeenOf(UM_CONTAINER_SHOW_STOCK);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 804u);
    EXPECT_TRUE(z->ReceivedOf(1124).empty());
    // Not in a custom-layout view.
    TestUnitView* lay = OpenView(1);
    lay->Put(0, ut::kZst);
    Command(lay, 4203);
    // Without this pump the empty result would prove nothing, as a posted message would still be
    // waiting.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(lay->SeenOf(UM_CONTAINER_SHOW_STOCK).empty());
}

TEST_F(UnitViewCommandsTest, MultiDayMinutesOnlyOfAnIntradayChartOfflineOrLoaded) {
    struct Case {
        const char* what;
        int online;
        bool loaded;
        UINT id;
        bool acts;
        int count;
        int on;
    };
    // The count is the number of days less one: 最近4日 gives 3 and 最近10日 gives 9. 当日 gives 1 rather
    // than 0, so g_MultiDayOn, not the count, tells that the mode is off.
    const Case cases[] = {
        {"offline, 最近4日", 0, false, 4873, true, 3, 1},
        {"online, data loaded, 最近10日", 1, true, 4879, true, 9, 1},
        {"online, loaded, 当日分时图", 1, true, 4870, true, 1, 0},
        {"online, no data yet", 1, false, 4875, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MainHostOnline = c.online;
        // Reset per case, because a refused command has to leave both globals untouched and 0
        // makes that visible.
        g_MultiDayCount = 0;
        g_MultiDayOn = 0;
        TestUnitView* v = OpenView();
        PlaceholderUnit* z = v->Put(0, ut::kZst);
        z->dataLoaded = c.loaded;
        v->RenewRequestId();
        const std::uint16_t id = v->RequestId();
        Command(v, c.id);
        EXPECT_EQ(z->ReceivedOf(1153).size(), c.acts ? 1u : 0u);
        // A refused command must keep the request id; one that acts must renew it.
        EXPECT_EQ(v->RequestId() != id, c.acts);
        EXPECT_EQ(g_MultiDayCount, c.count);
        EXPECT_EQ(g_MultiDayOn, c.on);
    }
    g_MainHostOnline = 0;
}

TEST_F(UnitViewCommandsTest, MultiDayFlashChartKeepsTheRequestId) {
    g_MainHostOnline = 1;
    TestUnitView* v = OpenView();
    PlaceholderUnit* f = v->Put(0, ut::kTickZst);
    v->RenewRequestId();
    const std::uint16_t id = v->RequestId();
    // 34503 + 9 = 34512 gives a count of 9, and 34503 itself gives 1 with the flag off. Unlike the
    // intraday commands, these leave the request id alone even while online.
    Command(v, 34512);
    EXPECT_EQ(g_MultiDayCount, 9);
    EXPECT_EQ(g_MultiDayOn, 1);
    EXPECT_EQ(f->ReceivedOf(1153).size(), 1u);
    EXPECT_EQ(v->RequestId(), id);
    EXPECT_EQ(State(v, 34512).Check(), 1);
    Command(v, 34503);
    EXPECT_EQ(g_MultiDayCount, 1);
    EXPECT_EQ(g_MultiDayOn, 0);
    EXPECT_EQ(State(v, 34503).Check(), 1);
    // An intraday chart does not take the flash chart's commands.
    TestUnitView* w = OpenView();
    PlaceholderUnit* z = w->Put(0, ut::kZst);
    Command(w, 34505);
    EXPECT_TRUE(z->ReceivedOf(1153).empty());
    g_MainHostOnline = 0;
}

// ---- Main chart, overlays, drawing tools, axes ---------------------------------------------------

TEST_F(UnitViewCommandsTest, MainChartTypeAndItsTick) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* k = v->Put(0, ut::kFxt);
    struct Case {
        UINT id;
        int mainZb, realUpk;
    };
    // Two globals make up the choice. 33762 and 33763 both set g_MainZb to 0 and differ in
    // g_RealUPK alone, so the tick has to look at both values; 33766 gives 3 and 1.
    const Case cases[] = {{33763, 0, 1}, {33766, 3, 1}, {33762, 0, 0}, {33767, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        k->received.clear();
        Command(v, c.id);
        EXPECT_EQ(g_MainZb, c.mainZb);
        EXPECT_EQ(g_RealUPK, c.realUpk);
        EXPECT_EQ(k->ReceivedOf(UNIT_PAINT), (Msgs{{UNIT_PAINT, 0, 0}}));
        for (UINT id = 33762; id <= 33767; ++id) EXPECT_EQ(State(v, id).Check(), id == c.id ? 1 : 0) << id;
    }
    // Without a K-line unit the items are disabled and nothing changes.
    TestUnitView* w = OpenView();
    w->Put(0, ut::kZst);
    Command(w, 33764);
    // Still 4 from the last row of the table above, which shows the refused command wrote nothing.
    EXPECT_EQ(g_MainZb, 4);
    EXPECT_FALSE(State(w, 33764).Enabled());
}

TEST_F(UnitViewCommandsTest, AutoOverlayBitsWithoutAUsableUnitOfAnotherType) {
    TestUnitView* empty = OpenView();
    // 34041 toggles bit 0x01, 34042 bit 0x04 and 34043 bit 0x02. All three set give 0x07; 34042
    // again leaves 0x03, and 34043 in the next view leaves 0x01. A view with no units may change
    // the bits, one with just a K-line chart may not.
    Command(empty, 34041);
    Command(empty, 34042);
    Command(empty, 34043);
    EXPECT_EQ(g_ZstAutoOverlay, 0x07);
    Command(empty, 34044);
    EXPECT_EQ(g_ZstAutoOverlay, 0x07);
    Command(empty, 34042);
    EXPECT_EQ(g_ZstAutoOverlay, 0x03);

    TestUnitView* zst = OpenView();
    PlaceholderUnit* z = zst->Put(0, ut::kZst);
    Command(zst, 34043);
    EXPECT_EQ(g_ZstAutoOverlay, 0x01);
    EXPECT_EQ(z->ReceivedOf(1154).size(), 1u);

    TestUnitView* kline = OpenView();
    kline->Put(0, ut::kFxt);
    Command(kline, 34041);
    EXPECT_EQ(g_ZstAutoOverlay, 0x01);
    EXPECT_FALSE(State(kline, 34041).Enabled());
    // Disables 34042 alone of the two: 34041 does not depend on this flag.
    g_HasSpecialMarket880 = 0;
    EXPECT_FALSE(State(zst, 34042).Enabled());
    EXPECT_TRUE(State(zst, 34041).Enabled());
    EXPECT_EQ(State(zst, 34041).Check(), 1);
}

TEST_F(UnitViewCommandsTest, DrawingToolsGoToTheKLineElseTheIntradayChartEvenHidden) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* z = v->Put(0, ut::kZst);
    PlaceholderUnit* k = v->Put(1, ut::kFxt);
    // Being hidden does not take a chart out of the running: the drawing command goes to the
    // active unit, first the K-line chart and, once activeUnit is 0, the intraday chart.
    v->hidden[1] = 1;
    v->activeUnit = 1;
    Command(v, 4107);
    EXPECT_EQ(k->drawingCommands, (std::vector<UINT>{4107}));
    k->drawingTool = 4107;
    EXPECT_EQ(State(v, 4107).Check(), 1);
    v->activeUnit = 0;
    Command(v, 4106);
    EXPECT_EQ(z->drawingCommands, (std::vector<UINT>{4106}));
}

TEST_F(UnitViewCommandsTest, AxisCommandsTellEveryAnalysisView) {
    TestUnitView* a = OpenView();
    TestUnitView* b = OpenView(1);
    PlaceholderUnit* ua = a->Put(0, ut::kZst);
    PlaceholderUnit* ub = b->Put(0, ut::kFxt);
    Command(a, 33234);
    Command(a, 33234);
    Command(a, 33234);
    EXPECT_EQ(g_ZstAxisType, 0);  // 0 -> 1 -> 2 -> 0
    Command(a, 33185);
    EXPECT_EQ(g_ZstAxisFlip, 1);
    EXPECT_EQ(g_ZstFlipAxis, 1);
    Command(b, 33186);
    EXPECT_EQ(g_FxtAxisFlip, 1);
    // Three axis changes and two flips make five commands, and each view is told of all five,
    // whichever view ran the command.
    EXPECT_EQ(ua->ReceivedOf(2247).size(), 5u);
    EXPECT_EQ(ub->ReceivedOf(2247).size(), 5u);
    EXPECT_EQ(State(a, 33185).Check(), 1);
}

TEST_F(UnitViewCommandsTest, AViewWithoutUnitsDoesNothingForTheUnitCommands) {
    TestUnitView* v = OpenView();
    const UINT ids[] = {33762, 22212, 4205, 4221, 4063, 33035, 33253, 34000, 33274, 33265, 33043, 33255,
                        33064, 33038, 33254, 33250, 33259, 33181, 33256, 922,  33257, 33180, 571,   4110,
                        921,  4871, 34504, 34501, 35398, 35402, 34104, 34111, 3205, 3301};
    for (UINT id : ids) Command(v, id);
    EXPECT_EQ(v->units.count, 0);
    EXPECT_EQ(g_MainZb, 0);
    EXPECT_EQ(g_MainAxis, 0);
    EXPECT_EQ(g_MultiDayCount, 1);
    EXPECT_TRUE(boxes.empty());
}

// ---- Marks ---------------------------------------------------------------------------------

TEST_F(UnitViewCommandsTest, MarkCommandsStoreTheMarkAndRepaintTheQuoteUnits) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* hq = v->Put(0, ut::kHq);
    PlaceholderUnit* other = v->Put(1, ut::kTick);
    v->currentStock = idx::kPuFa;
    const std::string markFile = plat::JoinPath(g_HomePath, "mark.dat");
    // Command 33751 + k sets mark k. 7 is left out because 33758 opens a text dialog, which is
    // handled further down.
    for (int k = 1; k <= 10; ++k) {
        if (k == 7) continue;
        SCOPED_TRACE(k);
        hq->received.clear();
        Command(v, 33751 + static_cast<UINT>(k));
        EXPECT_EQ(Record(idx::kPuFa)->mark, k);
        // The key is the two-digit market, 01, followed by the code 600000; the text under TIP
        // uses the same key.
        EXPECT_EQ(plat::GetProfileInt(markFile, "MARK", "01600000", 0), k);
        EXPECT_EQ(hq->ReceivedOf(UNIT_PAINT), (Msgs{{UNIT_PAINT, 0, 0}}));
        EXPECT_EQ(State(v, 33751 + static_cast<UINT>(k)).Check(), 1);
    }
    EXPECT_TRUE(other->ReceivedOf(UNIT_PAINT).empty());
    // 标记文字 opens its dialog; the text keeps its line breaks as "#$".
    plat::modal::Handle([](plat::ModalContext& c) {
        c.SetItemText(CMarkTextDlg::kTextId, "见顶\r\n减仓");
        c.Press(IDOK);
    });
    Command(v, 33758);
    EXPECT_TRUE(plat::modal::WasShown("标记文字 - 浦发银行"));
    EXPECT_EQ(Record(idx::kPuFa)->mark, 7);
    EXPECT_EQ(plat::GetProfileString(markFile, "TIP", "01600000", "", 100), "见顶#$减仓");
    // Cancelled: the mark stays; 取消标记 removes it.
    plat::modal::Answer(IDCANCEL);
    Command(v, 33758);
    EXPECT_EQ(Record(idx::kPuFa)->mark, 7);
    Command(v, 33751);
    EXPECT_EQ(Record(idx::kPuFa)->mark, 0);
    // The default -1 is not one of the marks, so getting it back shows the key is gone, not merely
    // set to 0.
    EXPECT_EQ(plat::GetProfileInt(markFile, "MARK", "01600000", -1), -1);
}

// ---- Templates -------------------------------------------------------------------------------

TEST_F(UnitViewCommandsTest, BindingIsRefusedWhenTwoHundredOtherBindingsExist) {
    TestUnitView* v = OpenView();
    v->Put(0, ut::kFxt);
    v->currentStock = idx::kPuFa;
    AddTemplate("均线");
    // The codes run from 001000 to 001199 in market 0, so none is the current instrument's own
    // binding and the limit of 200 is reached by others.
    for (int i = 0; i < 200; ++i) AddBinding(0, ("00" + std::to_string(1000 + i)).c_str(), "均线");
    Command(v, 34105);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "最多允许将200只品种绑定到模板!\r\n请使用模板管理功能整理!");
    EXPECT_TRUE(plat::modal::Records().empty());
    EXPECT_EQ(g_PriBandCount, 200);
}

TEST_F(UnitViewCommandsTest, BindingTheInstrumentAppliesTheChosenTemplate) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* k = v->Put(0, ut::kFxt);
    v->hidden[0] = 1;  // the template reaches a hidden chart too
    v->currentStock = idx::kPuFa;
    AddTemplate("均线");
    AddTemplate("MACD");
    AddBinding(1, "600000", "均线");  // its old binding goes first
    AddBinding(0, "000001", "MACD");
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<plat::Dialog*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->PickItem(CIndicatorTemplateDlg::kListId, 1);
        c.Press(IDOK);
    });
    Command(v, 34105);
    EXPECT_TRUE(plat::modal::WasShown("当前品种绑定到指标模板"));
    // The table starts as 600000, 000001. The old 600000 entry is removed, 000001 moves up to
    // index 0 and the new binding is appended at index 1 with MACD, so the count stays 2.
    ASSERT_EQ(g_PriBandCount, 2);
    EXPECT_EQ(Text(g_PriBands[0].code, 13), "000001");
    EXPECT_EQ(static_cast<int>(g_PriBands[1].market), 1);
    EXPECT_EQ(Text(g_PriBands[1].code, 13), "600000");
    EXPECT_EQ(Text(g_PriBands[1].templateName, 32), "MACD");
    // The wParam is the index of the chosen template, 1 for MACD, and the repaint has to follow it
    // so that the chart is drawn with the new indicators.
    EXPECT_EQ(k->ReceivedOf(1156), (Msgs{{1156, 1, 0}}));
    EXPECT_EQ(k->received.back(), (PlaceholderUnit::Received{UNIT_PAINT, 0, 0}));
    // Each binding takes 47 bytes: market 2 + code 13 + name 32.
    EXPECT_EQ(qtest::ReadFile(plat::JoinPath(g_HomePath, "PriBand.dat")).size(), 2u * 47u);

    // A dialog that ends with OK without appending a binding applies nothing.
    k->received.clear();
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<plat::Dialog*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->EndDialog(IDOK);
    });
    Command(v, 34105);
    EXPECT_TRUE(k->ReceivedOf(1156).empty());
}

TEST_F(UnitViewCommandsTest, RemovingTheBindingClosesTheGapsAndZeroFills) {
    TestUnitView* v = OpenView();
    v->currentStock = idx::kPuFa;
    AddTemplate("均线");
    AddBinding(1, "600000", "均线");
    AddBinding(0, "600000", "均线");  // another market: stays
    AddBinding(1, "600000", "均线");
    AddBinding(1, "510050", "均线");
    EXPECT_TRUE(State(v, 34106).Enabled());
    // Market and code both have to match, and all matches go. The four entries shrink to the
    // second and fourth, which move to 0 and 1 in their old order; the slots from 2 on are zeroed.
    Command(v, 34106);
    ASSERT_EQ(g_PriBandCount, 2);
    EXPECT_EQ(static_cast<int>(g_PriBands[0].market), 0);
    EXPECT_EQ(Text(g_PriBands[1].code, 13), "510050");
    const IndicatorBindingRecord zero{};
    for (int i = 2; i < kMaxIndicatorBindings; ++i) EXPECT_EQ(std::memcmp(&g_PriBands[i], &zero, sizeof zero), 0) << i;
    EXPECT_EQ(qtest::ReadFile(plat::JoinPath(g_HomePath, "PriBand.dat")).size(), 2u * 47u);
    EXPECT_FALSE(State(v, 34106).Enabled());
}

TEST_F(UnitViewCommandsTest, TemplateListAndManagement) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* k = v->Put(0, ut::kFxt);
    AddTemplate("均线");
    AddTemplate("MACD");
    Command(v, 34111);
    Command(v, 34112);  // no third template
    // 34111 picks template index 1, and 34112 would need index 2, which two templates do not have.
    // The lParam is 1 here but 0 when a binding applies the template.
    EXPECT_EQ(k->ReceivedOf(1156), (Msgs{{1156, 1, 1}}));
    plat::modal::Answer(IDOK);
    Command(v, 34107);
    EXPECT_TRUE(plat::modal::WasShown("指标模板管理"));
    EXPECT_EQ(k->ReceivedOf(1164).size(), 1u);
}

// ---- Blocks and the frame --------------------------------------------------------------------

TEST_F(UnitViewCommandsTest, BlockCommandsWithoutAGridUseTheCurrentInstrument) {
    TestUnitView* v = OpenView();
    v->Put(0, ut::kHq);
    v->currentStock = idx::kPuFa;
    Command(v, 32796);
    plat::EventLoop::Get().PumpMessages();
    // A line in the block file is the market digit followed by the code, here 1 and 600000.
    EXPECT_EQ(qtest::ReadFile(plat::JoinPath(g_HomePath, "blocknew/ZXG.blk")), "1600000\n");
    EXPECT_EQ(g_BlockChanged[0], 1);
    EXPECT_EQ(mainFrame->Of(UM_BLOCKS_CHANGED).size(), 1u);
    EXPECT_EQ(v->SeenOf(WM_PAINT).size(), 1u);
    // A second add changes nothing; the frame is posted while the flag stays set.
    Command(v, 559);
    const auto sent = mainFrame->Of(UM_SHOW_STOCK_BLOCKS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, static_cast<WPARAM>(idx::kPuFa));
    Command(v, 649);
    plat::EventLoop::Get().PumpMessages();
    // Command 649 of the view reaches the frame as command 644, and the check waits for the pump
    // above.
    ASSERT_EQ(mainFrame->Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(mainFrame->Of(WM_COMMAND)[0].wParam, 644u);
    // 信息地雷 without a chart: the side pane's tab.
    Command(v, 33176);
    EXPECT_EQ(registry.sidePaneTabs, (std::vector<int>{4}));
    // A grid unit as the active unit takes the block commands itself.
    PlaceholderUnit* g = v->Put(1, ut::kHqGrid);
    v->activeUnit = 1;
    Command(v, 32795);
    // With a grid active the view hands the command on unchanged instead of applying it to the
    // current instrument.
    EXPECT_EQ(g->ReceivedOf(WM_COMMAND), (Msgs{{WM_COMMAND, 32795, 0}}));
}

}  // namespace
