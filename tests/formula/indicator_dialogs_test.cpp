// The indicator chooser, parameter and usage dialogs over the shipped formula
// library, as the intraday chart opens them (technical indicators, parameter
// set 0): the tree's groups, choosing a formula or a special drawing, the
// parameter values kept within their ranges, and the usage text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "formula/formula_engine.h"
#include "formula/indicator_param_dlg.h"
#include "formula/indicator_select_dlg.h"
#include "formula/indicator_usage_dlg.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "support/testutil.h"

namespace {

class IndicatorDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        plat::modal::Reset();
        g_AppPath = g_HomePath = home.str();
        ASSERT_EQ(FormulaEngineInit(plat::JoinPath(QOVA_SOURCE_DIR, "src/res/formulas/")), 1);
    }
    void TearDown() override {
        FormulaEngineExit();
        plat::modal::Reset();
        g_AppPath.clear();
        g_HomePath.clear();
    }
    static unsigned Code(int kind, int number) { return static_cast<unsigned>(kind << 16 | number); }
    qtest::TempDir home;
};

TEST_F(IndicatorDialogsTest, ChoosingAFormulaOrASpecialDrawingFromTheTree) {
    const int rsi = g_pFormulaCalc->GetIndexNo(0, "RSI");
    ASSERT_GE(rsi, 0);
    struct Case {
        unsigned code;
        int number, special;
    };
    for (const Case c : {Case{Code(CIndicatorSelectDlg::kKindIndicator, rsi), rsi, 0},
                         Case{Code(CIndicatorSelectDlg::kKindSpecial, 7), 7, 1}}) {
        SCOPED_TRACE(c.code);
        CIndicatorSelectDlg dlg;
        dlg.SetOptions(0, 0, 0);
        std::vector<std::string> groups;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            for (const auto& g : dlg.Tree()) groups.push_back(g.text);
            ASSERT_TRUE(dlg.SelectCode(c.code));
            ctx.Press(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups.front(), "常用指标");
        EXPECT_EQ(groups.back(), "特殊画线指标");
        EXPECT_EQ(dlg.number, c.number);
        EXPECT_EQ(dlg.special, c.special);
    }
    // Cancel chooses nothing.
    CIndicatorSelectDlg dlg;
    plat::modal::Answer(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.number, -1);
}

TEST_F(IndicatorDialogsTest, ParameterValuesGoIntoTheirSetWithinTheirRanges) {
    const int number = g_pFormulaCalc->GetIndexNo(0, "MACD");
    ASSERT_GE(number, 0);
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, number);
    ASSERT_EQ(info->paramCount, 3);
    const float longMax = info->params[1].maxValue;
    CIndicatorParamDlg dlg;
    dlg.SetIndicator(0, number, 0, nullptr);
    std::string first, caption;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        caption = ctx.GetWindow()->GetWindowText();
        first = ctx.ItemText(CIndicatorParamDlg::kFirstValueId);
        ctx.SetItemText(CIndicatorParamDlg::kFirstValueId, "20");
        ctx.SetItemText(CIndicatorParamDlg::kFirstValueId + 1, "5000");  // above its range: the maximum
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, "[MACD]指标参数调整");
    EXPECT_EQ(first, "12");
    EXPECT_FLOAT_EQ(info->params[0].value[0], 20.0f);
    EXPECT_FLOAT_EQ(info->params[1].value[0], longMax);
    EXPECT_FLOAT_EQ(info->params[2].value[0], 9.0f);
    // Only the set given changes.
    EXPECT_FLOAT_EQ(info->params[0].value[1], 12.0f);
}

TEST_F(IndicatorDialogsTest, TheUsageText) {
    CIndicatorUsageDlg dlg;
    dlg.SetIndicator(0, "MACD");
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, "MACD");
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(g_pFormulaCalc->GetUsageText(info).empty());
    EXPECT_EQ(dlg.caption, "[MACD]指标用法");
    EXPECT_EQ(dlg.text, g_pFormulaCalc->GetUsageText(info));
    // A name nothing knows leaves both texts.
    CIndicatorUsageDlg unknown;
    unknown.SetIndicator(0, "XYZ9");
    EXPECT_EQ(unknown.caption, "");
    EXPECT_EQ(unknown.text, "");
}

}  // namespace
