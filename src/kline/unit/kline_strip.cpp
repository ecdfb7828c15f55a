// The strip below the K-line chart (the mode bar, the indicator or template
// tabs and the three buttons), the floating data window of the cursor bar, and
// the settings one K-line unit hands on to the next.
#include <algorithm>
#include <cstring>
#include <string>

#include "comm/comm_globals.h"
#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "formula/indicator_templates.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_entry_points.h"
#include "kline/unit/kline_messages.h"
#include "modules/signal_switch.h"
#include "platform/frame.h"
#include "platform/messages.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// PlaceSwitchBar puts the bars directly under unitRect.bottom with this height. A unit whose
// bottom is below 19 gets the two tab bars with zero width.
constexpr int kStripHeight = 18;
constexpr int kModeBarWidth = 60;
constexpr int kButtonWidth = 17;
constexpr int kStripFontSize = 12;
constexpr const char* kStripFont = "宋体";
constexpr COLORREF kArrowColour = RGB(128, 0, 0);
constexpr int kSignalTabWord = 18;

// Where the data window opens when the remembered place is off the work area.
constexpr int kDataWndDefaultX = 600, kDataWndDefaultY = 500;

bool IsSignalTab(const std::string& name) { return name == "ZJLX" || name == "KDP"; }

}  // namespace

std::uint32_t FXT_UNIT::IsSwitchBarShown() const { return g_FxtShowTab ? 1 : 0; }

// Works out the strip from the current unitRect, axisWidth and colour scheme, so it has to run
// again after any of them changes. It ends by refilling the tabs, because their layout depends on
// the width the indicator bar has just been given.
void FXT_UNIT::PlaceSwitchBar() {
    // 1. Colours.
    const COLORREF background = SchemeColor(0), frame = SchemeColor(1), text = SchemeColor(9),
                   down = SchemeColor(4), level = SchemeColor(5);
    for (QOVA_SwitchEx* bar : {tabModeBar, indicatorBar, moreBarsButton, fewerBarsButton, zoomButton})
        if (bar)
            bar->SetColors(background, background, background, background, frame, text,
                           bar == tabModeBar ? text : down, level, kArrowColour, kStripFontSize, kStripFont);
    // 2.
    if (tabModeBar) tabMode = std::clamp(tabModeBar->GetCurSel(), 0, 1);
    // 3. Below the chart: the dispatcher has shortened the unit by the strip's height.
    const plat::Rect& u = unitRect;
    // Skips a bar that does not exist and raises a negative width to 0, which a narrow unit can
    // produce. SWP_SHOWWINDOW makes the bar visible even when g_FxtShowTab is off; the fill that
    // follows goes through ShowStrip, which hides it again.
    auto place = [&](QOVA_SwitchEx* bar, int x, int width) {
        if (bar) bar->SetWindowPos(nullptr, x, u.bottom, std::max(width, 0), kStripHeight, SWP_SHOWWINDOW | SWP_NOZORDER);
    };
    if (u.bottom < kStripHeight + 1) {
        place(tabModeBar, u.left, 0);
        place(indicatorBar, u.left, 0);
    } else {
        // Neighbours overlap by one pixel and so share a border. With left 0, right 800 and
        // axisWidth 50 the mode bar covers 0 to 60 and the indicator bar starts at 60 with width
        // 691, ending at 751, while the first button starts at 750.
        place(tabModeBar, u.left, kModeBarWidth);
        place(indicatorBar, u.left + kModeBarWidth, u.right - axisWidth - u.left - (kModeBarWidth - 1));
    }
    const int buttons = u.right - axisWidth;
    if (axisWidth < 1) {
        for (QOVA_SwitchEx* b : {moreBarsButton, fewerBarsButton, zoomButton}) place(b, buttons, 0);
    } else {
        // The buttons advance by 16 at a width of 17, again sharing a border pixel, and the last
        // takes what is left of the axis column. From 750 with axisWidth 50 they start at 750, 766
        // and 782, the last being 19 wide. An axis narrower than 31 gives a negative width, which
        // place turns into 0.
        place(moreBarsButton, buttons, kButtonWidth);
        place(fewerBarsButton, buttons + 16, kButtonWidth);
        place(zoomButton, buttons + 32, axisWidth - 31);
    }
    // The tabs of the mode, laid out in the bar's new place.
    if (tabMode == 1)
        FillTemplateTabs();
    else
        FillIndicatorTabs();
}

namespace {

void ShowStrip(std::initializer_list<QOVA_SwitchEx*> bars) {
    for (QOVA_SwitchEx* bar : bars)
        if (bar && bar->IsWindow()) bar->ShowWindow(g_FxtShowTab ? SW_SHOW : SW_HIDE);
}

}  // namespace

// Rebuilds the bar from nothing on each call. Tab 0 opens the chooser, so the indicators start at
// tab 1, and SelectCurrentTab later finds them by their text and not by their place in the list.
void FXT_UNIT::FillIndicatorTabs() {
    if (!indicatorBar) return;
    // 1.
    indicatorBar->RemoveAllItems();
    indicatorBar->AddItemWithTip(0, "全部", "", WM_COMMAND, fxtmsg::kCmdChooseIndicator, 0);
    // 2. The indicator cycle list: known indicators, then special drawings.
    const int names = std::clamp(g_nOftenUseZb, 0, kMaxOftenUseZb);
    for (int i = 0; i < names; ++i) {
        const std::string& name = g_OftenUseZb[i];
        if (name.empty()) continue;
        // The position comes from the bar and not from i, because empty and unknown names are
        // skipped. A list of a known name, an empty one and another known name fills tabs 1 and 2
        // without a gap.
        const int at = indicatorBar->ItemCount();
        // Without a formula engine info is null and the name is still tried as a special drawing.
        // The two kinds of tab send different messages: one carries the formula's number, the
        // other the index from FindSpecialChart.
        if (const calc::tag_INDEXINFO* info =
                g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, name.c_str()) : nullptr) {
            indicatorBar->AddItemWithTip(at, name.c_str(), "", fxtmsg::kSelectIndicator, info->number, 0);
            if (g_SignalSwitch && IsSignalTab(name)) indicatorBar->SetItemTextColor(at, SchemeColor(kSignalTabWord));
        } else if (const int k = FindSpecialChart(name.c_str()); k >= 0) {
            indicatorBar->AddItemWithTip(at, name.c_str(), "", fxtmsg::kSelectSpecial, static_cast<WPARAM>(k), 0);
        }
    }
    indicatorBar->RecalcLayout();
    // 3.
    SelectCurrentTab();
    ShowStrip({tabModeBar, indicatorBar, moreBarsButton, fewerBarsButton, zoomButton});
}

// Two command tabs come first, so template i sits at tab 2 + i. SelectCurrentTab adds the same 2,
// and both must change together.
void FXT_UNIT::FillTemplateTabs() {
    if (!indicatorBar) return;
    indicatorBar->RemoveAllItems();
    indicatorBar->AddItemWithTip(0, "管理", "", WM_COMMAND, fxtmsg::kCmdManageTemplates, 0);
    indicatorBar->AddItemWithTip(1, "另存为", "", WM_COMMAND, fxtmsg::kCmdSaveTemplate, 0);
    const int count = std::clamp(g_PriPackCount, 0, kMaxIndicatorTemplates);
    for (int i = 0; i < count; ++i) {
        const std::string name = plat::GbkFieldToUtf8(g_PriPacks[i].name);
        indicatorBar->AddItemWithTip(2 + i, name.c_str(), "", WM_COMMAND, fxtmsg::kCmdTemplate0 + static_cast<UINT>(i), 0);
    }
    indicatorBar->RecalcLayout();
    SelectCurrentTab();
    ShowStrip({tabModeBar, indicatorBar, moreBarsButton, fewerBarsButton, zoomButton});
}

// Besides choosing the tab this can change activePane: a value of 0 or one past the end becomes
// the last pane, and it stays so after the call. With paneCount 3 and activePane 0 it becomes 2.
void FXT_UNIT::SelectCurrentTab() {
    if (!g_FxtShowTab || !indicatorBar) return;
    int tab = 0;
    if (tabMode == 0) {
        // 1. The active pane's first technical indicator (never the main chart's).
        if (activePane < 1 || activePane > paneCount - 1) activePane = static_cast<std::int16_t>(std::max(paneCount - 1, 0));
        const ChartPane& p = panes[std::clamp<int>(activePane, 0, kMaxChartPanes - 1)];
        const IndicatorInstance* inst = nullptr;
        for (int k = 0; k < p.instanceCount && !inst; ++k)
            if (p.instances[k] && p.instances[k]->type == kInstIndicator) inst = p.instances[k];
        if (inst) {
            // The instance keeps its name in GBK while the tabs hold UTF-8, so the name is
            // converted before comparing.
            const std::string name = plat::GbkFieldToUtf8(inst->name);
            for (int i = 0; i < indicatorBar->ItemCount(); ++i)
                if (indicatorBar->GetItemText(i) == name) {
                    tab = i;
                    break;
                }
        }
    } else {
        // 2. The current template.
        if (templateIndex >= 0 && templateIndex < g_PriPackCount)
            tab = templateIndex + 2;
        else if (templateIndex2 >= 0 && templateIndex2 < g_PriPackCount)
            tab = templateIndex2 + 2;
    }
    // Tab 0 remains when nothing matches. In template mode the applied template comes first and
    // templateIndex2, the one last chosen from the menu, second; index 3 selects tab 5.
    indicatorBar->SetCurSel(tab);
}

// ---- The data window ---------------------------------------------------------------------

void FXT_UNIT::ShowDataWnd() {
    if (!g_FxtShowInfoDlg || dataWnd) return;
    // 1.
    dataWndCreating = 1;
    // dataWndCreating is set around the creation so that HideDataWnd does nothing if it is reached
    // meanwhile. Each way out from here must reset it, or the window could no longer be closed.
    const auto& create = GetKLineEntryPoints().createDataWnd;
    dataWnd = create ? create(ownerView, unitNo, &cursorData) : nullptr;
    if (!dataWnd) {
        dataWndCreating = 0;
        return;
    }
    // 2. The remembered place while it lies on the work area.
    const plat::Rect work = plat::WorkArea();
    // The margins keep part of the window within reach. On a work area of 0 to 1920 by 0 to 1040,
    // x is accepted from -39 to 1879 and y from -59 to 979; otherwise both coordinates are
    // replaced.
    if (!(g_DataWndX > work.left - 40 && g_DataWndX < work.right - 40 && g_DataWndY > work.top - 60 &&
          g_DataWndY < work.bottom - 60)) {
        g_DataWndX = work.left + kDataWndDefaultX;
        g_DataWndY = work.top + kDataWndDefaultY;
    }
    dataWnd->SetWindowPos(nullptr, g_DataWndX, g_DataWndY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // 3, 4.
    if (g_DataWndMinimized) dataWnd->ShowWindow(SW_MINIMIZE);
    dataWnd->ShowWindow(SW_SHOWNOACTIVATE);
    if (plat::Window* frame = plat::Window::FromHandle(g_pMainFrame.load())) frame->SetActiveWindow();
    dataWndCreating = 0;
}

void FXT_UNIT::HideDataWnd() {
    if (!dataWnd || dataWndCreating) return;
    plat::WindowPlacement placement;
    if (plat::GetWindowPlacement(*dataWnd, &placement)) {
        // Read before the window is destroyed. The normal rectangle is the restored place, so a
        // minimised window still leaves a usable position for the next ShowDataWnd.
        g_DataWndX = placement.normal.left;
        g_DataWndY = placement.normal.top;
        g_DataWndMinimized = placement.showCmd & SW_SHOWMINIMIZED;
    }
    if (dataWnd->IsWindow()) dataWnd->DestroyWindow();
    // The unit owns the object it got from createDataWnd. The pointer is cleared as well, since
    // ShowDataWnd takes a non-null dataWnd to mean that the window is open.
    delete dataWnd;
    dataWnd = nullptr;
}

// ---- Remembered settings -------------------------------------------------------------------

void FXT_UNIT::LoadRememberedSettings() {
    // A positive g_LayoutInitShowNum wins over the number remembered from the last unit. Either
    // one is capped at BatchSize().
    defaultVisible = g_LayoutInitShowNum > 0 ? g_LayoutInitShowNum : g_LastVisibleBars;
    defaultVisible = std::min(defaultVisible, BatchSize());
    irregularPeriod = g_LastIrregularPeriod;
    tabMode = g_FxtTabSel;
}

void FXT_UNIT::SaveRememberedSettings() {
    // A count of 0 or 1 is not remembered. The inner max keeps the upper bound at 20 or more,
    // because std::clamp needs its bounds in order; 12 visible bars are stored as 20.
    if (visibleCount > 1) g_LastVisibleBars = std::clamp(visibleCount, 20, std::max(20, BatchSize()));
    g_LastIrregularPeriod = irregularPeriod;
    g_FxtTabSel = tabMode;
}

BOOL FXT_UNIT::LoadPaneHeights() {
    std::memcpy(paneHeightTable, g_PaneHeightTable, sizeof paneHeightTable);
    // The table is copied in either case; the result only tells whether its first height is set.
    return paneHeightTable[0] >= 0.0001f ? TRUE : FALSE;
}

void FXT_UNIT::SavePaneHeights() { StorePaneHeights(paneHeightTable); }
