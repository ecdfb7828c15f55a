// The chart tools of the K-line unit: coordinate modes, the history-day recall
// and its day stepping, range statistics, pattern matching, adjustment, removing
// the overlays, the pan mode, the pane dividers the user drags, and breaking off
// what the mouse was doing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "core/chart_tool_globals.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/local_cache.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_messages.h"
#include "modules/deep_func.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "units/base/chart_dialog_hooks.h"
#include "units/base/unit_messages.h"

namespace {

// Values shared by the divider hit test, the divider arithmetic and the commands posted to the
// frame.
constexpr UINT kExclamation = 0x30;
constexpr int kDividerReach = 5;
constexpr int kTimeAxisHeight = 16;
constexpr UINT kCmdBasicInfo = 622, kCmdIntraday = 4331, kCmdFlashChart = 4338;
constexpr std::uint8_t kFuturesKind = 3;

// The periods on which SetAxisMode lets overlays stay whatever the mode; of these, only 4 has
// history days.
bool IsDayLikePeriod(int period) { return period == 4 || period == 5 || period == 6 || period == 10 || period == 11; }

// Copies the float out of the bar's bytes 28 to 31 with memcpy, which needs no alignment and
// breaks no aliasing rule. HistoryDayRecall asks for it on futures only.
float Settlement(const BarRecord& bar) {
    float v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&bar) + 28, sizeof v);
    return v;
}

// The handle is loaded once, so the window tested is the window posted to. Without a frame the
// message is dropped.
void PostToFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND frame = g_pMainFrame.load()) plat::PostMessage(frame, message, wParam, lParam);
}

}  // namespace

void FXT_UNIT::SetAxisMode(int mode) {
    // Message 1152 ends by setting mode 0 through 1125, so it has to run before axisMode is
    // assigned; afterwards it would overwrite the mode just chosen.
    if (mode != 3 && overlayCount > 0 && !IsDayLikePeriod(period)) ProcessMsg(1152, 0, 0);
    axisMode = mode;
    rangesDirty = 1;
    Repaint();
}

void FXT_UNIT::RemoveOverlaysCommand() {
    // The overlays go before 1125 is sent: that message comes back to SetAxisMode(0), which sends
    // 1152 again if it still counts overlays on a period that is not day-like.
    RemoveAllOverlays();
    ProcessMsg(1125, 0, 0);
    g_OverlaySet.reserved = 0;
    g_OverlaySet.count = 0;
}

// The bar of a day of the history-day dialog: the cursor's, or the keyboard
// cursor started at the mouse; -1 none.
int FXT_UNIT::RecallBar(BOOL startAtMouse) {
    // The cross cursor wins over the keyboard cursor. Its bar is not checked against barCount
    // here, so the caller must do that.
    if (crossCursor) return firstVisible + XToVisibleBar(crossPoint.x - unitRect.left);
    if (keyCursor) return cursorBarIndex;
    if (!startAtMouse || barCount <= 0) return -1;
    const int bar = firstVisible + XToVisibleBar(lastMouse.x - unitRect.left);
    // Checked before keyCursor is set, so a mouse beside the bars starts no cursor.
    if (bar < 0 || bar >= barCount) return -1;
    keyCursor = 1;
    cursorBarIndex = bar;
    GetBarClosePoint(&keyPoint, bar - firstVisible);
    return bar;
}

// Returns 1 once a day is opened. Otherwise wParam 0 may post the Enter action, and the message
// goes on to the base class.
int FXT_UNIT::HistoryDayRecall(UINT wParam, int lParam) {
    const int bar = RecallBar(wParam == 1);
    BarRecord* bars = MainBars();
    if (bar >= 0 && bar < barCount && bars && period == 4) {
        const BarRecord& day = bars[bar];
        // Dates are yyyymmdd numbers. One out of range leaves before the globals are written and
        // also skips the Enter action.
        if (day.date < 19900101 || day.date > 20500101) return UnitBase::ProcessMsg(1142, wParam, lParam);
        g_HistoryDayBar = day;
        // Stays 0 for the first bar, and when the previous bar has no price above 0.0001. For
        // futures the previous settlement comes first: settlement 3520 and close 3515 give 3520,
        // settlement 0 gives 3515.
        g_HistoryDayRefPrice = 0;
        if (bar > 0) {
            const BarRecord& prev = bars[bar - 1];
            const bool futures = stockRecord && static_cast<std::uint8_t>(stockRecord->kind) == kFuturesKind;
            if (futures && Settlement(prev) > 0.0001f)
                g_HistoryDayRefPrice = Settlement(prev);
            else if (prev.close > 0.0001f)
                g_HistoryDayRefPrice = prev.close;
        }
        OpenHistoryDay(stockIndex, day.date, ownerView);
        return 1;
    }
    // Enter without a day: the action the user chose for it.
    if (wParam == 0 && !inLayoutView) {
        switch (g_CycleReturn) {
            case 1:
            case 3: PostToFrame(WM_COMMAND, kCmdBasicInfo, 0); break;
            case 2: PostToFrame(UM_OPEN_GRID_VIEW, static_cast<WPARAM>(stockIndex), 0); break;
            default: PostToFrame(WM_COMMAND, g_ViewPageFlag ? kCmdFlashChart : kCmdIntraday, 0); break;
        }
    }
    // Also reached after an Enter action was posted, since the posts do not end the handling.
    return UnitBase::ProcessMsg(1142, wParam, lParam);
}

// Steps by sending the arrow key and then reading cursorBarIndex, so the day follows the chart's
// own cursor. Returns the new date, or 0 without a bar, in which case the globals keep the earlier
// day.
int FXT_UNIT::StepHistoryDay(UINT wParam) {
    ProcessMsg(fxtmsg::kKey, wParam == 1 ? VK_RIGHT : VK_LEFT, 8);
    BarRecord* bars = MainBars();
    if (!bars || cursorBarIndex < 0 || cursorBarIndex >= barCount) return 0;
    g_HistoryDayBar = bars[cursorBarIndex];
    g_HistoryDayRefPrice = cursorBarIndex > 0 ? bars[cursorBarIndex - 1].close : 0;
    return static_cast<int>(g_HistoryDayBar.date);
}

// Orders the two ends, so the box may be dragged either way: columns 40 and 12 with firstVisible
// 200 give 212 to 240. Nothing is clamped to the bars here.
void FXT_UNIT::BoxRange(int* from, int* to) const {
    const int a = XToVisibleBar(boxLast.x - unitRect.left), b = XToVisibleBar(dragStart.x - unitRect.left);
    *from = std::min(a, b) + firstVisible;
    *to = std::max(a, b) + firstVisible;
}

void FXT_UNIT::RangeStatistics(UINT wParam) {
    int from = 0, to = 0;
    if (wParam == 0) {
        BoxRange(&from, &to);
    } else {
        from = std::max(firstVisible, 0);
        to = std::min<int>(lastVisible, barCount - 1);
    }
    // At least two bars are needed; a box within one column opens nothing.
    if (to - from >= 1 && MainBars()) {
        OpenRangeStats(stockRecord, MainBars(), barCount, from, to, period, ownerView);
        Repaint();
    }
}

void FXT_UNIT::PatternMatching() {
    if (!stockRecord || !MainBars()) return;
    int from = 0, to = 0;
    BoxRange(&from, &to);
    from = std::max(from, 0);
    to = std::min<int>(to, barCount - 1);
    // The right-hand bar counts only when it is the last visible one: 10 to 20 gives 10 bars, or
    // 11 when lastVisible is 20. A one-bar box elsewhere gives 0 and stops below.
    const int n = to - from + (to == lastVisible ? 1 : 0);
    if (n < 1 || from + n > barCount) return;
    CheckLocalDataComplete(ownerView ? ownerView->hwnd() : nullptr, 0, 0, 1);
    std::vector<calc::CalcBarRecord> buffer(static_cast<std::size_t>(n));
    ConvertToCalcData(stockRecord, stockRecord->market, period, MainBars() + from, buffer.data(), n, nullptr);
    // Without the module the converted bars are simply dropped. The length handed over is in
    // bytes, not bars.
    if (g_pfnDeepFunc) {
        int out = 0;
        g_pfnDeepFunc(stockRecord->market, stockRecord, stockRecord->name, 1,
                      reinterpret_cast<const std::uint8_t*>(buffer.data()), n * static_cast<int>(sizeof(calc::CalcBarRecord)),
                      0, &out, period, 0);
    }
}

// Divider p is the bottom edge of pane p, so the last pane has none. With a bottom at 300, y from
// 295 to 305 hits. A miss leaves dividerIndex as it was.
int FXT_UNIT::HitPaneDivider(int, int y) {
    for (int p = 0; p + 1 < paneCount; ++p) {
        if (std::abs(y - panes[p].outerRect.bottom) <= kDividerReach) {
            dividerIndex = p;
            return p;
        }
    }
    return -1;
}

void FXT_UNIT::MovePaneDivider() {
    const int n = paneCount, k0 = PaneHeightRow(std::max(n, 1)), p = dividerIndex;
    // Heights are kept as fractions of the unit without its time axis: a unit 616 high has an area
    // of 600, and a divider 360 below the top is stored as 0.6.
    const int area = unitRect.Height() - kTimeAxisHeight;
    // Compared as the table holds it: a divider dropped on its neighbour is not stored.
    const float r = area > 0 ? static_cast<float>(static_cast<double>(dividerLine.y - unitRect.top) / area) : 0;
    bool store = false;
    if (r >= 0.0001f && p >= 0 && p + 1 < n && k0 + p + 1 < kPaneHeightEntries) {
        // The top divider has no neighbour above; entry k0 - 1 would lie outside this pane count's
        // row. Other dividers must stay strictly between both neighbours, which keeps the row
        // ascending.
        if (p == 0) store = r < paneHeightTable[k0 + 1];
        if (p > 0 && r < paneHeightTable[k0 + p + 1] && r > paneHeightTable[k0 + p - 1]) store = true;
    }
    if (store) {
        paneHeightTable[k0 + p] = r;
        layoutDirty = 1;
        SavePaneHeights();
    }
    Repaint();
}

void FXT_UNIT::SetPanMode(BOOL on) {
    if (on) {
        panMode = 1;
        return;
    }
    // Only leaving the mode marks the ranges dirty and repaints; entering it just sets the flag.
    panMode = 0;
    rangesDirty = 1;
    Repaint();
}

// Cases that return have consumed the message. Those that break, and 5097 on a period other than
// 4, still pass it to the base class.
int FXT_UNIT::OnChartToolCommand(UINT message, UINT wParam, int lParam) {
    switch (message) {
        case 1125:
            if (wParam <= 5) SetAxisMode(static_cast<int>(wParam));
            break;
        case 1127:
            if (overlayCount >= 3)
                Warn("超过叠加的最大品种数!");
            else
                AddOverlay();
            break;
        case 1142: return HistoryDayRecall(wParam, lParam);
        case 1143: RangeStatistics(wParam); return 1;
        case 1144: PatternMatching(); return 1;
        case 1149:
            if (crossCursor || keyCursor) EndCursor();
            SetAdjustMode(static_cast<int>(wParam));
            Repaint();
            break;
        case 1152: RemoveOverlaysCommand(); break;
        case 5097:
            if (period == 4) return StepHistoryDay(wParam);
            break;
        default: break;
    }
    return UnitBase::ProcessMsg(message, wParam, lParam);
}
