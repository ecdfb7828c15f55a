// The formula dialogs of the chart's commands, installed as start-up installs
// them: the indicator chooser of the main chart, the signal sets and the panes,
// the usage text, and saving the panes as a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "formula/indicator_templates.h"
#include "formula/desc_form_dlg.h"
#include "formula/indicator_param_dlg.h"
#include "formula/indicator_select_dlg.h"
#include "formula/indicator_usage_dlg.h"
#include "kline/dialogs/install_dialogs.h"
#include "kline/dialogs/template_save_dlg.h"
#include "kline/unit/kline_formula_dialogs.h"
#include "kline_chart_fixture.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "units/base/chart_dialog_hooks.h"
#include "units/base/stock_kind.h"

namespace klinetest {
namespace {

using Choose = CIndicatorSelectDlg;

// Answers -1 for an unknown name. Tests check for that before building a code from the number,
// because a negative one would overwrite the kind in the upper half.
int Number(const char* acronym, int type = 0) {
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(type, acronym);
    return info ? info->number : -1;
}
// Slots may be null and are skipped. The count is by type, so an indicator and a special drawing
// in the same pane are told apart.
int CountType(const FXT_UNIT& u, int pane, int type) {
    int n = 0;
    for (int k = 0; k < u.panes[pane].instanceCount; ++k)
        if (u.panes[pane].instances[k] && u.panes[pane].instances[k]->type == type) ++n;
    return n;
}
// The name field is limited by its size, so a name filling it without a terminator is still read
// correctly. A null instance gives an empty string.
std::string Name(const IndicatorInstance* inst) { return inst ? std::string(inst->name, strnlen(inst->name, sizeof inst->name)) : ""; }

// Each test runs with the real dialogs installed, but no person answers them: scripted handlers
// drive the dialogs, and a sink answers the message boxes and keeps their texts in `told`. All of
// this is global state, so TearDown undoes it before the base fixture goes.
class KLineFormulaDialogsTest : public KLineChartTest {
protected:
    void SetUp() override {
        KLineChartTest::SetUp();
        plat::modal::Reset();
        ClearIndicatorTemplates();
        InstallKLineDialogs();
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            told.push_back(text);
            // With answerYes false only boxes offering Yes and No are answered No. A box with
            // nothing but OK still gets its default answer.
            return answerYes || !(flags & MB_YESNO) ? DefaultMessageAnswer(flags) : IDNO;
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the object is.
        SetMessageBoxSink({});
        plat::modal::Reset();
        ClearIndicatorTemplates();
        // Empty hook tables replace the installed ones, so later tests do not open these dialogs.
        GetKLineFormulaDialogs() = KLineFormulaDialogs{};
        GetChartDialogHooks() = ChartDialogHooks{};
        KLineChartTest::TearDown();
    }
    std::unique_ptr<RecordingChart> Chart(int panes = 3) {
        // The pane count is written to the row of the share's kind before the chart is loaded,
        // since that is where the chart takes it from.
        KindRow(GetUnitStockKind(share)).paneCount = static_cast<std::uint16_t>(panes);
        return LoadedChart();
    }
    // Runs `script` on the chooser the command opens; false when none opened.
    bool OnChooser(const std::function<void(Choose&, plat::ModalContext&)>& script) {
        opened = false;
        plat::modal::Handle([this, script](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<Choose*>(ctx.GetWindow());
            opened = dlg != nullptr;
            if (dlg) script(*dlg, ctx);
            // Ends the dialog as cancelled when the script did not close it, so the command always
            // returns to the test.
            if (!ctx.Done()) ctx.End(IDCANCEL);
        });
        return true;
    }
    // Kind in the upper 16 bits, number in the lower: kind 1 with number 5 gives 0x10005. The
    // tests take it apart again with a shift by 16 and a mask of 0xFFFF.
    static unsigned Code(int kind, int number) { return static_cast<unsigned>((kind << 16) | number); }
    static void Picture(plat::ModalContext& ctx, const char* name) {
        // Pending messages are handled and the window redrawn first, so the picture shows the
        // values the script has just set.
        ctx.Pump();
        ctx.GetWindow()->RefreshScreen();
        EXPECT_TRUE(ctx.GetWindow()->ScreenImage().SavePng((qtest::ArtifactDir() / name).string()));
    }
    bool Told(const std::string& t) const { return std::find(told.begin(), told.end(), t) != told.end(); }

    std::vector<std::string> told;
    bool answerYes = true;
    bool opened = false;
};

TEST_F(KLineFormulaDialogsTest, TheTradingSystemChooserListsEveryTradingSystemAndAppliesTheChosenOne) {
    auto u = Chart();
    const int macd = Number("MACD", 2);
    ASSERT_GE(macd, 0);
    std::vector<Choose::Group> tree;
    std::string caption;
    OnChooser([&](Choose& dlg, plat::ModalContext& ctx) {
        // Copied out, because the dialog is gone by the time the test looks at them.
        tree = dlg.Tree();
        caption = dlg.GetWindowText();
        ASSERT_TRUE(dlg.SelectCode(Code(Choose::kKindTrading, macd)));
        ctx.Press(IDOK);
    });
    u->ProcessMsg(1126, 33035, 0);  // Ctrl+E
    ASSERT_TRUE(opened);
    EXPECT_EQ(caption, "交易系统指示");
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].text, "交易系统指示");
    int engineCount = 0;
    // An index below the count may still have no formula, so only those that yield a record are
    // counted.
    for (int i = 0; i < g_pFormulaCalc->GetIndexNum(2); ++i) engineCount += g_pFormulaCalc->GetIndexInfo(2, i) ? 1 : 0;
    EXPECT_EQ(static_cast<int>(tree[0].leaves.size()), engineCount);
    for (const auto& leaf : tree[0].leaves) EXPECT_EQ(leaf.code >> 16, 1u) << leaf.text;
    EXPECT_EQ(CountType(*u, 0, kInstTrading), 1);
    ASSERT_NE(u->tradingSystemInfo, nullptr);
    EXPECT_EQ(u->tradingSystemInfo->number, macd);
    // Opened again, the chooser starts on the one shown.
    unsigned highlighted = 0;
    OnChooser([&](Choose& dlg, plat::ModalContext&) { highlighted = dlg.SelectedCode(); });
    u->ProcessMsg(1126, 33035, 0);
    EXPECT_EQ(highlighted, Code(Choose::kKindTrading, macd));
}

TEST_F(KLineFormulaDialogsTest, TheMainChartChooserOffersMainChartFormulasOnlyAndCancelChangesNothing) {
    auto u = Chart();
    std::vector<Choose::Group> tree;
    // The script presses nothing, so the helper cancels the dialog after the tree has been copied.
    OnChooser([&](Choose& dlg, plat::ModalContext&) { tree = dlg.Tree(); });
    const int before = u->panes[0].instanceCount;
    u->ProcessMsg(1126, 33252, 0);  // 选择主图指标, then Cancel
    ASSERT_TRUE(opened);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0].text, "主图指标");
    ASSERT_FALSE(tree[0].leaves.empty());
    for (const auto& leaf : tree[0].leaves) {
        // The lower half of a leaf's code is the formula's number, which leads back to the
        // engine's record and its main-chart flag.
        const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, static_cast<int>(leaf.code & 0xFFFF));
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->flags & calc::kFlagMainChart) << leaf.text;
    }
    EXPECT_EQ(u->panes[0].instanceCount, before);
    // 五彩K线指示 in 圈叉图 opens nothing.
    u->irregularPeriod = 2;
    // Queuing the handler sets `opened` to false, so it is still false below only if the command
    // brought up no chooser.
    OnChooser([&](Choose&, plat::ModalContext&) {});
    u->ProcessMsg(1126, 33036, 0);
    EXPECT_FALSE(opened);
}

TEST_F(KLineFormulaDialogsTest, APaneChooserSetsTheChosenValuesForEveryPeriod) {
    auto u = Chart(4);
    const int kdj = Number("KDJ");
    ASSERT_GE(kdj, 0);
    calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, kdj);
    ASSERT_GT(info->paramCount, 0);
    const int set = u->period;
    // Each parameter set gets a value of its own, 20, 21, 22 and so on, so the check after OK can
    // see that all of them were overwritten and not just the chart's.
    for (int s = 0; s < calc::kParamSets; ++s) info->params[0].value[s] = static_cast<float>(20 + s);
    info->params[0].value[set] = 7.0f;  // what the chooser shows for the chart's period
    std::vector<Choose::Group> tree;
    OnChooser([&](Choose& dlg, plat::ModalContext& ctx) {
        tree = dlg.Tree();
        ASSERT_TRUE(dlg.SelectCode(Code(Choose::kKindIndicator, kdj)));
        // The panel shows KDJ's values at the chart's parameter set.
        ASSERT_NE(dlg.Panel(), nullptr);
        EXPECT_TRUE(dlg.Panel()->Shown());
        // The edit shows the value of the chart's period, 7, and not one of the values from 20 up,
        // and without decimals.
        EXPECT_EQ(dlg.Panel()->EditOf(0)->GetWindowText(), "7");
        Picture(ctx, "kline_indicator_chooser.png");
        ctx.Press(IDOK);
    });
    // The command works on the pane named here, as if it had been clicked.
    u->altPane = 2;
    u->ProcessMsg(1129, 34019, 0);  // 选择副图指标: replaces pane 2's indicator
    ASSERT_TRUE(opened);
    ASSERT_GE(tree.size(), 2u);
    // The frequently used list comes first, in its own order; the special drawings last.
    EXPECT_EQ(tree.front().text, "常用指标");
    ASSERT_FALSE(tree.front().leaves.empty());
    // The list of frequently used names is UTF-8 and the engine looks names up in GBK, hence the
    // conversion.
    EXPECT_EQ(tree.front().leaves[0].code, Code(Choose::kKindIndicator, Number(plat::Utf8ToGbk(g_OftenUseZb[0]).c_str())));
    EXPECT_EQ(tree.back().text, "特殊画线指标");
    ASSERT_EQ(tree.back().leaves.size(), 8u);
    EXPECT_EQ(tree.back().leaves[3].text, "OX 圈叉图");
    EXPECT_EQ(tree.back().leaves[3].code, Code(Choose::kKindSpecial, 3));
    // Although only 7 was shown and nothing typed, OK writes it to every set, so set 0 no longer
    // holds its 20 either.
    for (int s = 0; s < calc::kParamSets; ++s) {
        const float v = info->params[0].value[s];  // packed record: read by value
        EXPECT_EQ(v, 7.0f) << "set " << s;
    }
    EXPECT_EQ(Name(u->panes[2].instances[0]), "KDJ");
    EXPECT_EQ(CountType(*u, 2, kInstIndicator), 1);
    // 叠加其它指标 with a special drawing adds it beside what the pane holds.
    OnChooser([&](Choose& dlg, plat::ModalContext& ctx) {
        ASSERT_TRUE(dlg.SelectCode(Code(Choose::kKindSpecial, 3)));
        ctx.Press(IDOK);
    });
    u->ProcessMsg(1129, 34018, 0);
    // KDJ is still there next to the drawing; the previous command replaced the pane's content,
    // this one adds to it.
    EXPECT_EQ(CountType(*u, 2, kInstIndicator), 1);
    ASSERT_EQ(CountType(*u, 2, kInstSpecial), 1);
    // A group is no choice: OK leaves the chooser open.
    OnChooser([&](Choose& dlg, plat::ModalContext& ctx) {
        // Nothing has been selected yet, so the chooser stands on a group. OK must not close it,
        // and the helper cancels it afterwards.
        ctx.Press(IDOK);
        EXPECT_FALSE(ctx.Done());
        (void)dlg;
    });
    u->ProcessMsg(1130, 0, 0);
    EXPECT_TRUE(opened);
}

TEST_F(KLineFormulaDialogsTest, TheUsageTextNamesTheFormulaOrTheSpecialDrawing) {
    auto u = Chart(3);
    struct Seen {
        std::string caption, text;
    } seen;
    // Queued again before each command, so every usage dialog is read and closed by its own
    // handler.
    auto watch = [&] {
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            seen = {ctx.GetWindow()->GetWindowText(), ctx.ItemText(CIndicatorUsageDlg::kTextId)};
            if (seen.caption.find("OX") != std::string::npos) Picture(ctx, "kline_usage_text.png");
            ctx.End(IDOK);
        });
    };
    // The clicked pane's last indicator.
    u->altPane = 2;
    const IndicatorInstance* last = nullptr;
    // Runs to the end on purpose: with several indicators in the pane the last one is described.
    for (int k = 0; k < u->panes[2].instanceCount; ++k)
        if (u->panes[2].instances[k]->type == kInstIndicator) last = u->panes[2].instances[k];
    ASSERT_NE(last, nullptr);
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, Name(last).c_str());
    ASSERT_NE(info, nullptr);
    std::string usage = g_pFormulaCalc->GetIndexText(info->usageText);
    // A formula without a usage text gets this fixed sentence instead of an empty box.
    if (usage.empty()) usage = "无用法注释";
    watch();
    u->ProcessMsg(1137, 0, 0);
    EXPECT_EQ(seen.caption, "[" + plat::GbkToUtf8(Name(last)) + "]指标用法");
    EXPECT_EQ(seen.text, "\r\n" + usage);
    // A pane holding only a special drawing: its own text, shared by OX and OXHL.
    u->AddPaneIndicator(2, 4, kInstSpecial, TRUE, FALSE);
    // Counts down, because removing an entry shortens the list and would make an upward loop skip
    // the next one.
    for (int k = u->panes[2].instanceCount - 1; k >= 0; --k)
        if (u->panes[2].instances[k]->type != kInstSpecial) u->RemovePaneIndicator(2, u->panes[2].instances[k], TRUE);
    ASSERT_EQ(u->panes[2].instanceCount, 1);
    watch();
    u->ProcessMsg(1137, 0, 0);
    EXPECT_EQ(seen.caption, "[OXHL]指标用法");
    // Drawing 4 was added, yet the text expected is that of entry 3, as the two share it.
    EXPECT_EQ(seen.text, std::string("\r\n") + SpecialDrawingIndicators()[3].usage);
}

TEST_F(KLineFormulaDialogsTest, SavingThePanesAddsATemplateOrReplacesOneOfTheSameNameKeepingItsName) {
    auto u = Chart(3);
    auto save = [&](const std::string& name, bool bindPeriod) {
        plat::modal::Handle([=](plat::ModalContext& ctx) {
            ctx.SetItemText(CTemplateSaveDlg::kNameId, name);
            if (g_PriPackCount == 1 && name == "TREND") Picture(ctx, "kline_template_save.png");
            // The box starts out checked, so pressing it is what takes the period binding away.
            if (!bindPeriod) ctx.Press(CTemplateSaveDlg::kBindPeriodId);
            ctx.Press(CTemplateSaveDlg::kSaveId);
            // A refused name leaves the dialog open; it is then cancelled so the command can
            // return.
            if (!ctx.Done()) ctx.End(IDCANCEL);
        });
        u->ProcessMsg(1155, 0, 0);
    };
    // The blanks around the name are trimmed before it is stored.
    save("  Trend  ", true);
    ASSERT_EQ(g_PriPackCount, 1);
    const IndicatorTemplateRecord& t = g_PriPacks[0];
    EXPECT_STREQ(t.name, "Trend");
    // The record's numbers are copied into locals first, since EXPECT_EQ takes references.
    const int count = t.count, period = t.period;
    EXPECT_EQ(count, u->paneCount);
    EXPECT_EQ(period, u->period);
    // Begins at pane 1, so nothing is claimed here about the main chart's entry.
    for (int p = 1; p < u->paneCount; ++p) EXPECT_EQ(std::string(t.indicators[p]), Name(u->panes[p].instances[0])) << p;
    EXPECT_TRUE(std::filesystem::exists(g_HomePath + "PriPack.dat"));
    // The same name in other letters: asked, then the template takes the panes and keeps "Trend".
    u->ProcessMsg(1145, 2, 0);
    save("TREND", false);
    EXPECT_TRUE(Told("确定要替换吗?"));
    ASSERT_EQ(g_PriPackCount, 1);
    EXPECT_STREQ(g_PriPacks[0].name, "Trend");
    const int count2 = g_PriPacks[0].count, period2 = g_PriPacks[0].period;
    EXPECT_EQ(count2, 2);
    // -1 marks a template that is bound to no period.
    EXPECT_EQ(period2, -1);
    // No answers No: nothing changes.
    answerYes = false;
    // Four panes on the chart, but the count stays at 2, which shows that answering No left the
    // stored template alone.
    u->ProcessMsg(1145, 4, 0);
    save("trend", true);
    const int count3 = g_PriPacks[0].count;
    EXPECT_EQ(count3, 2);
    // An empty name, and the fifty-first template.
    answerYes = true;
    told.clear();
    save("   ", true);
    EXPECT_TRUE(Told("请输入新增的模板名称!"));
    EXPECT_EQ(g_PriPackCount, 1);
    // Fills the remaining slots with copies under names of their own, T01, T02 and so on. "one
    // more" then matches none of them, so the limit is met and not the question about replacing.
    for (int i = 1; i < kMaxIndicatorTemplates; ++i) {
        g_PriPacks[i] = g_PriPacks[0];
        std::snprintf(g_PriPacks[i].name, sizeof g_PriPacks[i].name, "T%02d", i);
    }
    g_PriPackCount = kMaxIndicatorTemplates;
    save("one more", true);
    EXPECT_TRUE(Told("最多允许建立50个模板!\r\n请使用模板管理功能整理!"));
    EXPECT_EQ(g_PriPackCount, kMaxIndicatorTemplates);
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

TEST_F(KLineFormulaDialogsTest, TheParameterDialogKeepsTypedValuesInRangeAndTheChartRecomputes) {
    auto u = Chart(3);
    u->altPane = 2;
    IndicatorInstance* macd = nullptr;
    for (int k = 0; k < u->panes[2].instanceCount; ++k)
        if (Name(u->panes[2].instances[k]) == "MACD") macd = u->panes[2].instances[k];
    ASSERT_NE(macd, nullptr);
    // This is the engine's own record. The dialog writes to it, so the same pointer shows the new
    // values after OK.
    calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, static_cast<int>(macd->indexNo));
    ASSERT_GE(info->paramCount, 3);
    const int set = u->periodOrder;
    const float hi0 = info->params[0].maxValue, old2 = info->params[2].value[set];
    std::string caption;
    // Starts as true, so the false expected later must have been read from the dialog.
    bool deleteShown = true;
    std::size_t markers = 0;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        caption = ctx.GetWindow()->GetWindowText();
        deleteShown = ctx.Item(CIndicatorParamDlg::kDeleteId)->IsWindowVisible();
        auto* dlg = dynamic_cast<CIndicatorParamDlg*>(ctx.GetWindow());
        ASSERT_TRUE(dlg && dlg->Panel());
        markers = dlg->Panel()->Layout().markers.size();
        dlg->Panel()->EditOf(0)->SetWindowText("100000");  // past the top: the top
        dlg->Panel()->EditOf(1)->SetWindowText("8");
        dlg->Panel()->EditOf(2)->SetWindowText("x");       // not a number: 0, then the bottom
        Picture(ctx, "kline_indicator_params.png");
        ctx.Press(IDOK);
    });
    u->ProcessMsg(1128, 0, 0);  // Alt+T on the clicked pane's last indicator
    EXPECT_EQ(caption, "[MACD]指标参数调整");
    EXPECT_FALSE(deleteShown);
    EXPECT_EQ(markers, static_cast<std::size_t>(info->paramCount)) << "one box per parameter";
    const float v0 = info->params[0].value[set], v1 = info->params[1].value[set], v2 = info->params[2].value[set];
    EXPECT_EQ(v0, hi0);
    EXPECT_EQ(v1, 8.0f);
    const float lo2 = info->params[2].minValue;
    EXPECT_EQ(v2, lo2);
    (void)old2;
    // The chart's MACD is the engine's MACD over the same bars with the new values.
    const auto lines = EngineLines("MACD", u->stockRecord, u->period, u->MainBars(), u->barCount);
    // The engine is run over the same bars after the dialog has closed, so it uses the new
    // parameters. A chart that had kept its old lines would differ from this result.
    ASSERT_FALSE(lines.empty());
    // Only the five newest bars are compared.
    for (int i = u->barCount - 5; i < u->barCount; ++i) EXPECT_FLOAT_EQ(macd->lines[0][i], lines[0][static_cast<std::size_t>(i)]) << i;
}

}  // namespace
}  // namespace klinetest
