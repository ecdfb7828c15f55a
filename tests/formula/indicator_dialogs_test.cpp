// The small indicator dialogs over the shipped formula library: choosing by
// acronym (and recognising formulas with a drawing of their own), editing the
// parameter values within their ranges, and the usage text.
#include "formula/indicator_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "formula/formula_engine.h"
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
    qtest::TempDir home;
};

TEST_F(IndicatorDialogsTest, ChoosingByAcronym) {
    struct Case {
        const char* typed;
        bool known;
        int special;
    };
    for (const Case c : {Case{"MACD", true, 0}, Case{" RSI ", true, 0}, Case{"SAR", true, 1}, Case{"XYZ9", false, 0},
                         Case{"", false, 0}}) {
        SCOPED_TRACE(c.typed);
        CIndicatorSelectDlg dlg(0);
        dlg.SetOptions(0, 0, "KDJ", 0);
        std::string shown;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            shown = ctx.ItemText(CIndicatorSelectDlg::kNameId);
            ctx.SetItemText(CIndicatorSelectDlg::kNameId, c.typed);
            ctx.Press(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown, "KDJ");
        std::string name(c.typed);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_EQ(dlg.chosen, c.known ? g_pFormulaCalc->GetIndexNo(0, name.c_str()) : -1);
        if (c.known) {
            EXPECT_GE(dlg.chosen, 0);
        }
        EXPECT_EQ(dlg.specialDrawing, c.special);
    }
    // Cancel chooses nothing.
    CIndicatorSelectDlg dlg(0);
    plat::modal::Answer(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.chosen, -1);
}

TEST_F(IndicatorDialogsTest, ParameterValuesWithinTheirRangesAreKept) {
    const int number = g_pFormulaCalc->GetIndexNo(0, "MACD");
    ASSERT_GE(number, 0);
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, number);
    ASSERT_EQ(info->paramCount, 3);
    CIndicatorParamDlg dlg(0);
    dlg.SetIndicator(0, number, 0, nullptr);
    std::string first;
    bool fourthEnabled = true;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        first = ctx.ItemText(CIndicatorParamDlg::kFirstValueId);
        fourthEnabled = ctx.Item(CIndicatorParamDlg::kFirstValueId + 3)->IsWindowEnabled();
        ctx.SetItemText(CIndicatorParamDlg::kFirstValueId, "20");       // SHORT 2..200
        ctx.SetItemText(CIndicatorParamDlg::kFirstValueId + 1, "500");  // LONG beyond 200: kept
        ctx.SetItemText(CIndicatorParamDlg::kFirstValueId + 2, "9x");   // not a number: kept
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(first, "12");
    EXPECT_FALSE(fourthEnabled);
    EXPECT_FLOAT_EQ(info->params[0].value[0], 20.0f);
    EXPECT_FLOAT_EQ(info->params[1].value[0], 26.0f);
    EXPECT_FLOAT_EQ(info->params[2].value[0], 9.0f);
    // Only the set given changes, and the values are saved.
    EXPECT_FLOAT_EQ(info->params[0].value[1], 12.0f);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "formulas" / "params.txt"));
}

TEST_F(IndicatorDialogsTest, TheUsageText) {
    CIndicatorUsageDlg dlg(0);
    dlg.SetIndicator(0, "MACD");
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, "MACD");
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(g_pFormulaCalc->GetUsageText(info).empty());
    EXPECT_EQ(dlg.Text(), g_pFormulaCalc->GetUsageText(info));
    std::string shown;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        shown = ctx.ItemText(CIndicatorUsageDlg::kTextId);
        ctx.Press(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(shown, dlg.Text());
    CIndicatorUsageDlg unknown(0);
    unknown.SetIndicator(0, "XYZ9");
    EXPECT_EQ(unknown.Text(), "没有该指标");
}

}  // namespace
