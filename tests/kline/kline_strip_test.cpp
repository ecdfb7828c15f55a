// The strip below the K-line chart, the data window and the settings one unit
// hands on to the next: tabs of the indicator cycle list and of the templates,
// the selected tab, the strip's place and colours, where the data window opens,
// the layout's bar count, and "user_fx.dat".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "formula/indicator_templates.h"
#include "kline/unit/bar_data_wnd.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_messages.h"
#include "kline_chart_fixture.h"
#include "modules/signal_switch.h"
#include "platform/paths.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

class KLineStripTest : public KLineChartTest {
protected:
    std::unique_ptr<RecordingChart> Shown() {
        auto u = MakeChart();
        u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 600));
        return u;
    }
    static std::vector<std::string> Texts(const QOVA_SwitchEx& bar) {
        std::vector<std::string> out;
        for (int i = 0; i < bar.ItemCount(); ++i) out.push_back(bar.GetItemText(i));
        return out;
    }
    plat::Rect InView(const plat::Window& w) const {
        const plat::Rect r = w.GetWindowRect(), o = host->GetWindowRect();
        return plat::Rect{r.left - o.left, r.top - o.top, r.right - o.left, r.bottom - o.top};
    }
};

TEST_F(KLineStripTest, IndicatorTabsFollowTheCycleList) {
    auto u = Shown();
    ASSERT_NE(u->indicatorBar, nullptr);
    const QOVA_SwitchEx& bar = *u->indicatorBar;
    ASSERT_EQ(bar.ItemCount(), 23);
    EXPECT_EQ(bar.GetItemText(0), "全部");
    EXPECT_EQ(bar.Item(0).message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(bar.Item(0).wParam, 33274u);
    const std::vector<std::string> names = {"MACD", "DMI", "DMA", "FSL", "TRIX", "BRAR", "CR", "VR",
                                            "OBV",  "ASI", "EMV", "VOL-VYN", "RSI", "WR", "SAR", "KDJ",
                                            "CCI",  "ROC", "MTM", "BOLL", "PSY", "MCST"};
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(bar.GetItemText(i + 1), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(bar.Item(i + 1).message, fxtmsg::kSelectIndicator);
        EXPECT_EQ(bar.Item(i + 1).wParam,
                  static_cast<WPARAM>(g_pFormulaCalc->GetIndexNo(0, names[static_cast<std::size_t>(i)].c_str())));
    }

    // A deleted formula and an unknown name get no tab, the tabs after them
    // close up; a special drawing sends 1134 with its row.
    ASSERT_TRUE(g_pFormulaCalc->DeleteFormula(0, g_pFormulaCalc->GetIndexNo(0, "DMI")));
    g_OftenUseZb[3] = "ox";
    g_OftenUseZb[5] = "NOSUCH";
    u->FillIndicatorTabs();
    const std::vector<std::string> texts = Texts(bar);
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ((std::vector<std::string>(texts.begin(), texts.begin() + 6)),
              (std::vector<std::string>{"全部", "MACD", "DMA", "ox", "TRIX", "CR"}));
    EXPECT_EQ(bar.Item(3).message, fxtmsg::kSelectSpecial);
    EXPECT_EQ(bar.Item(3).wParam, 3u);  // 圈叉图

    // While the signal switch is on, "KDP" stands out in colour word 18.
    std::string error;
    ASSERT_GE(g_pFormulaCalc->AddFormulaText("FORMULA KDP\nTYPE 0\nNAME kdp\nCODE\nA:C;\nEND\n", nullptr, &error), 0)
        << error;
    g_OftenUseZb[0] = "KDP";
    g_SignalSwitch = 1;
    u->FillIndicatorTabs();
    ASSERT_EQ(bar.GetItemText(1), "KDP");
    EXPECT_EQ(bar.ItemColour(1), SchemeColor(18));
    EXPECT_NE(bar.ItemColour(2), SchemeColor(18));
    g_SignalSwitch = 0;
    u->FillIndicatorTabs();
    EXPECT_NE(bar.ItemColour(1), SchemeColor(18));
}

TEST_F(KLineStripTest, TheActivePanesIndicatorIsSelected) {
    auto u = Shown();
    const QOVA_SwitchEx& bar = *u->indicatorBar;
    // The main chart is never the tab's pane: the last pane takes its place.
    u->activePane = 0;
    u->SelectCurrentTab();
    EXPECT_EQ(u->activePane, 2);
    EXPECT_EQ(bar.GetItemText(bar.GetCurSel()), "MACD");
    // VOL is not in the cycle list: "全部".
    u->activePane = 1;
    u->SelectCurrentTab();
    EXPECT_EQ(u->activePane, 1);
    EXPECT_EQ(bar.GetCurSel(), 0);
    // Hidden strip: nothing changes.
    g_FxtShowTab = 0;
    u->activePane = 0;
    u->SelectCurrentTab();
    EXPECT_EQ(u->activePane, 0);
    g_FxtShowTab = 1;
}

TEST_F(KLineStripTest, TemplateTabsAfterTheModeBar) {
    std::strcpy(g_PriPacks[0].name, plat::Utf8ToGbk("短线").c_str());
    std::strcpy(g_PriPacks[1].name, "Trend");
    g_PriPackCount = 2;
    auto u = Shown();
    ASSERT_EQ(u->tabMode, 0);
    // The mode bar's "模板" sends 1159: the strip is placed again in mode 1.
    ASSERT_NE(u->tabModeBar, nullptr);
    EXPECT_EQ(u->tabModeBar->Item(1).message, 1159u);
    u->tabModeBar->SetCurSel(1);
    u->ProcessMsg(fxtmsg::kPlaceSwitchBar, 0, 0);
    EXPECT_EQ(u->tabMode, 1);
    const QOVA_SwitchEx& bar = *u->indicatorBar;
    EXPECT_EQ(Texts(bar), (std::vector<std::string>{"管理", "另存为", "短线", "Trend"}));
    const std::vector<WPARAM> commands = {34107, 34104, 34110, 34111};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.Item(i).message, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(bar.Item(i).wParam, commands[static_cast<std::size_t>(i)]);
    }
    struct Case {
        int index, index2, tab;
    };
    for (const Case c : {Case{1, 0, 3}, Case{-1, 0, 2}, Case{2, -1, 0}, Case{-1, 5, 0}}) {
        u->templateIndex = c.index;
        u->templateIndex2 = c.index2;
        u->SelectCurrentTab();
        EXPECT_EQ(bar.GetCurSel(), c.tab) << c.index << " " << c.index2;
    }
    // The mode goes to the next unit.
    u.reset();
    EXPECT_EQ(g_FxtTabSel, 1);
    auto next = MakeChart();
    EXPECT_EQ(next->tabMode, 1);
    g_FxtTabSel = 0;
}

TEST_F(KLineStripTest, TheStripsPlaceAndColours) {
    auto u = Shown();
    struct Place {
        QOVA_SwitchEx* bar;
        plat::Rect rect;
    };
    for (const Place p : {Place{u->tabModeBar, {0, 582, 60, 600}}, Place{u->indicatorBar, {60, 582, 750, 600}},
                          Place{u->moreBarsButton, {749, 582, 766, 600}},
                          Place{u->fewerBarsButton, {765, 582, 782, 600}}, Place{u->zoomButton, {781, 582, 801, 600}}}) {
        ASSERT_NE(p.bar, nullptr);
        EXPECT_EQ(InView(*p.bar), p.rect);
        EXPECT_TRUE(p.bar->IsWindowVisible());
        EXPECT_EQ(p.bar->Colour(0), SchemeColor(0));  // background
        EXPECT_EQ(p.bar->Colour(7), SchemeColor(1));  // frame
        EXPECT_EQ(p.bar->Colour(3), SchemeColor(9));  // labels
        EXPECT_EQ(p.bar->Colour(8), RGB(128, 0, 0));  // arrows
        EXPECT_EQ(p.bar->LabelFont().GetLogFont().height, 12);
    }
    EXPECT_EQ(u->tabModeBar->Colour(4), SchemeColor(9));  // its selected label: the text colour
    // The strip follows a unit that moves without changing its size.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(10, 20), UnitRectLParam(800, 300));
    EXPECT_EQ(InView(*u->tabModeBar), (plat::Rect{10, 302, 70, 320}));
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(30, 20), UnitRectLParam(800, 300));
    EXPECT_EQ(InView(*u->tabModeBar), (plat::Rect{30, 302, 90, 320}));
    // Too low for tabs: the two bars get no room; no value axis: no buttons.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 36));
    EXPECT_EQ(InView(*u->tabModeBar).Width(), 0);
    EXPECT_EQ(InView(*u->indicatorBar).Width(), 0);
    u->SetYAxisMode(1);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 600));
    EXPECT_EQ(InView(*u->moreBarsButton).Width(), 0);
    EXPECT_EQ(InView(*u->indicatorBar), (plat::Rect{60, 582, 801, 600}));
    // Switched off, the five are hidden.
    g_FxtShowTab = 0;
    u->FillIndicatorTabs();
    for (QOVA_SwitchEx* b : {u->tabModeBar, u->indicatorBar, u->moreBarsButton, u->fewerBarsButton, u->zoomButton})
        EXPECT_FALSE(b->IsWindowVisible());
    g_FxtShowTab = 1;
}

TEST_F(KLineStripTest, TheDataWindowOpensWhereItWasWhileThatIsOnTheWorkArea) {
    ASSERT_EQ(plat::WorkArea(), (plat::Rect{0, 0, 1920, 1040}));
    auto u = Shown();
    struct Case {
        int x, y, expectedX, expectedY;
    };
    for (const Case c : {Case{1880, 500, 600, 500}, Case{1879, 500, 1879, 500}, Case{-40, 300, 600, 500},
                         Case{-39, 300, -39, 300}, Case{100, 980, 600, 500}, Case{100, 979, 100, 979},
                         Case{100, -60, 600, 500}}) {
        g_DataWndX = c.x;
        g_DataWndY = c.y;
        u->ShowDataWnd();
        ASSERT_NE(u->dataWnd, nullptr);
        const plat::Rect r = u->dataWnd->GetWindowRect();
        EXPECT_EQ(r.left, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.expectedY) << c.x << "," << c.y;
        EXPECT_TRUE(u->dataWnd->IsWindowVisible());
        EXPECT_FALSE(u->dataWnd->IsIconic());
        auto* wnd = dynamic_cast<BarDataStandIn*>(u->dataWnd);
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(wnd->Record(), &u->cursorData);
        EXPECT_EQ(wnd->OwnerView(), host.get());
        // Closed, it leaves its place for the next time.
        u->HideDataWnd();
        EXPECT_EQ(u->dataWnd, nullptr);
        EXPECT_EQ(g_DataWndX, c.expectedX);
        EXPECT_EQ(g_DataWndY, c.expectedY);
        EXPECT_EQ(g_DataWndMinimized, 0);
    }
    // Minimised when it was last closed minimised.
    g_DataWndX = 700;
    g_DataWndY = 400;
    g_DataWndMinimized = 1;
    u->ShowDataWnd();
    ASSERT_NE(u->dataWnd, nullptr);
    EXPECT_TRUE(u->dataWnd->IsIconic());
    u->HideDataWnd();
    EXPECT_NE(g_DataWndMinimized, 0);
    EXPECT_EQ(g_DataWndX, 700);
    g_DataWndMinimized = 0;
    // Selecting the unit closes it; without the option there is none.
    u->ShowDataWnd();
    const HWND h = u->dataWnd->hwnd();
    u->ProcessMsg(UNIT_SELECT, 1, 0);
    EXPECT_EQ(u->dataWnd, nullptr);
    EXPECT_EQ(plat::Window::FromHandle(h), nullptr);
    g_FxtShowInfoDlg = 0;
    u->ShowDataWnd();
    EXPECT_EQ(u->dataWnd, nullptr);
    g_FxtShowInfoDlg = 1;
    // A unit that goes closes its window.
    u->ShowDataWnd();
    const HWND last = u->dataWnd->hwnd();
    u.reset();
    EXPECT_EQ(plat::Window::FromHandle(last), nullptr);
}

TEST_F(KLineStripTest, TheLayoutsBarCountIsCutToTheBatch) {
    struct Case {
        int initShowNum, expected;
    };
    for (const Case c : {Case{300, 280}, Case{120, 120}, Case{-1, 90}, Case{0, 90}}) {
        g_LastVisibleBars = 90;
        g_LayoutInitShowNum = c.initShowNum;
        auto u = MakeChart();
        EXPECT_EQ(u->defaultVisible, c.expected) << c.initShowNum;
    }
    g_LayoutInitShowNum = -1;
}

TEST_F(KLineStripTest, AGoingUnitLeavesItsBarCountAndModeToTheNext) {
    // The visible count a unit had when it went, kept between 20 and the batch;
    // a unit of 0 or 1 bars leaves the count of the unit before it.
    struct Case {
        int visible, expected;
    };
    for (const Case c : {Case{5, 20}, Case{1, 90}, Case{0, 90}, Case{2, 20}, Case{150, 150}, Case{400, 280}}) {
        g_LastVisibleBars = 90;
        auto u = MakeChart();
        u->visibleCount = c.visible;
        u.reset();
        EXPECT_EQ(g_LastVisibleBars, c.expected) << c.visible;
        EXPECT_EQ(MakeChart()->defaultVisible, c.expected) << c.visible;
    }
    // The "不定周期" mode goes on too.
    g_LastIrregularPeriod = 0;
    auto u = MakeChart();
    EXPECT_EQ(u->irregularPeriod, 0);
    u->irregularPeriod = 1;
    u.reset();
    EXPECT_EQ(g_LastIrregularPeriod, 1);
    EXPECT_EQ(MakeChart()->irregularPeriod, 1);
}

std::string FixtureBytes() {
    const std::vector<std::uint8_t> b = qtest::ReadHexFixture("kline/user_fx.hex");
    return std::string(b.begin(), b.end());
}

TEST_F(KLineStripTest, PaneHeightFileRoundTrips) {
    const std::string bytes = FixtureBytes();
    ASSERT_EQ(bytes.size(), 576u);
    float table[kPaneHeightEntries];
    ASSERT_TRUE(DecodePaneHeightFile(bytes, table));
    EXPECT_FLOAT_EQ(table[PaneHeightRow(1)], 1.0f);
    EXPECT_FLOAT_EQ(table[PaneHeightRow(3)], 14.0f / 16);
    EXPECT_FLOAT_EQ(table[PaneHeightRow(3) + 2], 1.0f);
    EXPECT_FLOAT_EQ(table[PaneHeightRow(16)], 1.0f / 16);
    EXPECT_FLOAT_EQ(table[143], 0.0f);
    EXPECT_EQ(EncodePaneHeightFile(table), bytes);

    // Read at start-up, it reaches every new unit; written at close as it was read.
    qtest::WriteFile(plat::JoinPath(g_HomePath, "user_fx.dat"), bytes);
    LoadPaneHeightFile();
    auto u = MakeChart();
    EXPECT_FLOAT_EQ(u->paneHeightTable[PaneHeightRow(3)], 14.0f / 16);
    auto v = MakeChart(100, 0, 1);
    EXPECT_FLOAT_EQ(v->paneHeightTable[PaneHeightRow(2)], 15.0f / 16);
    std::remove(plat::JoinPath(g_HomePath, "user_fx.dat").c_str());
    ASSERT_TRUE(SavePaneHeightFile());
    EXPECT_EQ(qtest::ReadFile(plat::JoinPath(g_HomePath, "user_fx.dat")), bytes);
    // A unit's own table goes back to the file's bytes.
    u->paneHeightTable[PaneHeightRow(2)] = 0.5f;
    u->SavePaneHeights();
    float half;
    std::memcpy(&half, g_KLineChartBlock.bytes + 4 * PaneHeightRow(2), 4);
    EXPECT_FLOAT_EQ(half, 0.5f);
}

TEST_F(KLineStripTest, ATableThatCannotBeLaidOutGivesTheDefault) {
    const std::string good = FixtureBytes();
    auto with = [&](int entry, const char b[4]) {
        std::string s = good;
        std::memcpy(&s[static_cast<std::size_t>(4 * entry)], b, 4);
        return s;
    };
    const char nan[4] = {0x00, 0x00, static_cast<char>(0xC0), 0x7F};
    const char two[4] = {0x00, 0x00, 0x00, 0x40};
    const char zero[4] = {0, 0, 0, 0};
    const char quarter[4] = {0x00, 0x00, static_cast<char>(0x80), 0x3E};  // below the row's previous 12/16
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : {Case{"NaN", with(PaneHeightRow(5) + 2, nan)}, Case{"falling", with(PaneHeightRow(5) + 1, quarter)},
                          Case{"above one", with(PaneHeightRow(16) + 15, two)},
                          Case{"zero", with(PaneHeightRow(1), zero)}, Case{"short", good.substr(0, 575)},
                          Case{"long", good + std::string(4, '\0')}, Case{"empty", std::string()}}) {
        float table[kPaneHeightEntries];
        std::memset(table, 0, sizeof table);
        EXPECT_FALSE(DecodePaneHeightFile(c.bytes, table)) << c.what;
        // The default: three shares for the main chart, one for every other pane.
        EXPECT_FLOAT_EQ(table[PaneHeightRow(1)], 1.0f) << c.what;
        EXPECT_FLOAT_EQ(table[PaneHeightRow(2)], 0.75f) << c.what;
        EXPECT_FLOAT_EQ(table[PaneHeightRow(3)], 0.6f) << c.what;
        EXPECT_FLOAT_EQ(table[PaneHeightRow(3) + 1], 0.8f) << c.what;
        EXPECT_FLOAT_EQ(table[PaneHeightRow(5) + 2], 5.0f / 7) << c.what;
        EXPECT_FLOAT_EQ(table[PaneHeightRow(16)], 3.0f / 18) << c.what;
    }
    // Through the start-up reader: a NaN in the file, and the units lay out the default.
    qtest::WriteFile(plat::JoinPath(g_HomePath, "user_fx.dat"), with(PaneHeightRow(3) + 1, nan));
    LoadPaneHeightFile();
    auto u = MakeChart();
    EXPECT_FLOAT_EQ(u->paneHeightTable[PaneHeightRow(3)], 0.6f);
    EXPECT_FLOAT_EQ(u->paneHeightTable[PaneHeightRow(3) + 1], 0.8f);
    // Bytes the options loader kept without a check are replaced as well, also
    // for the close that writes them back.
    std::memcpy(g_KLineChartBlock.bytes, with(PaneHeightRow(2), two).data(), 576);
    ResetKLineContext();
    EXPECT_FLOAT_EQ(g_PaneHeightTable[PaneHeightRow(2)], 0.75f);
    float kept;
    std::memcpy(&kept, g_KLineChartBlock.bytes + 4 * PaneHeightRow(2), 4);
    EXPECT_FLOAT_EQ(kept, 0.75f);
    auto w = MakeChart(100, 0, 1);
    EXPECT_FLOAT_EQ(w->paneHeightTable[PaneHeightRow(2)], 0.75f);
    EXPECT_FLOAT_EQ(w->paneHeightTable[PaneHeightRow(2) + 1], 1.0f);
}

}  // namespace
}  // namespace klinetest
