// The indicator chooser, parameter and usage dialogs over the shipped formula
// library, as the intraday chart opens them (technical indicators, parameter
// set 0): the tree's groups, choosing a formula or a special drawing, the
// parameter values kept within their ranges, and the usage text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "formula/desc_form_dlg.h"
#include "formula/formula_engine.h"
#include "formula/indicator_param_dlg.h"
#include "formula/indicator_select_dlg.h"
#include "formula/indicator_usage_dlg.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/text.h"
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
        CDescFormDlg* panel = dlg.Panel();
        ASSERT_NE(panel, nullptr);
        first = panel->EditOf(0)->GetWindowText();
        panel->EditOf(0)->SetWindowText("20");
        panel->EditOf(1)->SetWindowText("5000");  // above its range: the maximum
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

// ---- The parameter panel ----------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    std::string text;  // UTF-8, laid out as GBK
    int L, C;
    std::vector<std::string> rows;  // UTF-8
    std::vector<std::pair<int, int>> markers;
};

TEST(DescLayout, RowsAndMarkersOfTheDescriptionText) {
    std::string ten;
    for (int i = 1; i <= 9; ++i) ten += "Param#" + std::to_string(i) + "a";
    ten += "Param#10b";
    const LayoutCase cases[] = {
        // Each marker (7 bytes) gives way to C blanks where its box goes.
        {"two markers", "短期Param#1长期Param#2", 20, 5, {"短期     长期     "}, {{0, 4}, {0, 13}}},
        // Within C cells of the row end: the box starts the next row.
        {"near the end", "ABCDEFGHParam#1X", 10, 4, {"ABCDEFGH  ", "    X"}, {{1, 0}}},
        // From the tenth marker on, 8 bytes go: nothing of "10" is left.
        {"tenth marker", ten, 200, 1, {" a a a a a a a a a b"}, {{0, 0}, {0, 2}, {0, 4}, {0, 6}, {0, 8}, {0, 10}, {0, 12}, {0, 14}, {0, 16}, {0, 18}}},
        // A row end inside a double-byte character: a blank before it.
        {"whole characters", "AB中文", 5, 1, {"AB中 ", "文"}, {}},
        // Empty lines vanish; the rows of earlier lines count.
        {"lines", "第一行\r\n\r\nParam#1", 20, 3, {"第一行", "   "}, {{1, 0}}},
        // A panel with no width yet still ends: rows of one character.
        {"no width", "中文", 0, 1, {"中", "文"}, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DescLayout got = LayoutDescText(plat::Utf8ToGbk(c.text), c.L, c.C);
        std::vector<std::string> rows;
        for (const std::string& r : got.rows) rows.push_back(plat::GbkToUtf8(r));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(got.markers, c.markers);
    }
}

// A window that counts the panel's notices.
class Owner : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_INDICATOR_PARAMS_CHANGED) ++changes;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int changes = 0;
};

TEST_F(IndicatorDialogsTest, ThePanelWritesIntoItsSetAndTellsItsOwner) {
    const int number = g_pFormulaCalc->GetIndexNo(0, "MACD");
    calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, number);
    ASSERT_TRUE(info && info->paramCount == 3);
    const calc::tag_INDEXPARAM p0 = info->params[0];
    plat::Window parent;
    ASSERT_TRUE(parent.CreateEx(0, "QOVA_PanelHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 400, 300}, nullptr));
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, "QOVA_PanelOwner", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    CDescFormDlg panel;
    ASSERT_TRUE(panel.Create(&parent, plat::Rect{10, 10, 390, 200}));
    panel.SetPlacement(10, 10, 390, 200, &owner);
    panel.HideParamControls();
    info->params[0].value[2] = 12.0f;
    panel.ShowIndicator(0, number, 2, false, false, nullptr);
    EXPECT_EQ(panel.EditOf(0)->GetWindowText(), "12");
    EXPECT_TRUE(panel.EditOf(0)->IsWindowVisible());
    EXPECT_FALSE(panel.EditOf(3)->IsWindowVisible()) << "MACD has three";
    EXPECT_EQ(owner.changes, 0) << "the shown values equal the set's";
    // Typing within 0.0001 of the stored value tells nobody; a new one is stored at once.
    panel.EditOf(0)->SetWindowText("12.00001");
    EXPECT_EQ(owner.changes, 0);
    panel.EditOf(0)->SetWindowText("15");
    EXPECT_EQ(owner.changes, 1);
    EXPECT_FLOAT_EQ(info->params[0].value[2], 15.0f);
    EXPECT_FLOAT_EQ(info->params[0].value[1], p0.value[1]) << "only the set shown";
    // Typing clamps; the spin wraps.
    panel.EditOf(0)->SetWindowText("100000");
    EXPECT_FLOAT_EQ(info->params[0].value[2], p0.maxValue);
    panel.SpinOf(0)->Step(+1);  // one up past the top: the bottom
    EXPECT_FLOAT_EQ(info->params[0].value[2], p0.minValue);
    panel.SpinOf(0)->Step(-1);  // one down past the bottom: the top
    EXPECT_FLOAT_EQ(info->params[0].value[2], p0.maxValue);
    // Given values: one out of its range starts at the default, not the nearer end.
    float given[16] = {};
    given[0] = p0.maxValue + 50;
    given[1] = info->params[1].minValue;
    panel.HideParamControls();
    panel.ShowIndicator(0, number, 2, false, true, given);
    EXPECT_FLOAT_EQ(panel.values[0], p0.defValue);
    EXPECT_FLOAT_EQ(panel.values[1], info->params[1].minValue);
    EXPECT_FLOAT_EQ(info->params[1].value[2], info->params[1].minValue) << "shown values are stored as typed ones";
    // A blank panel shows nothing and applies nothing.
    panel.HideParamControls();
    panel.ShowIndicator(0, number, 2, true, false, nullptr);
    EXPECT_FALSE(panel.Shown());
    float out[16] = {-1};
    panel.ApplyValues(out);
    EXPECT_EQ(out[0], -1.0f);
    for (int i = 0; i < 3; ++i) info->params[i] = i == 0 ? p0 : info->params[i];
    parent.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
