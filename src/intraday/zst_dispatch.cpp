// The intraday chart's message handler: which message goes where, the paint
// wrapper, the keys, characters and timers, replay and the small messages.
#include <algorithm>
#include <cmath>

#include "comm/comm_globals.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/ui_helpers.h"
#include "core/chart_settings.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "intraday/intraday_hooks.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kBackgroundBrush = 6;
constexpr int kChartFont = 1;
constexpr int kAxisPen = 0;
constexpr int kSwitchBarHeight = 18;
constexpr int kMultiScreen = 7;  // the screen byte of a view's mode word: the multi-instrument screen
constexpr const char* kOfflineText = "请先连接行情主站!";

// GetKeyState puts the held state in the sign bit, so a negative result means the key is down.
bool KeyDown(int vk) { return plat::GetKeyState(vk) < 0; }

}  // namespace

// Sent synchronously, so the view has dealt with the message by the time this returns. Without a
// live view window the message is dropped.
void ZST_UNIT::SendToView(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (ownerView && ownerView->IsWindow())
        ownerView->SendMessage(message, wParam, lParam);
}

// Queued, so the view handles it only after the current handler has returned.
void ZST_UNIT::PostToView(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (ownerView && ownerView->IsWindow())
        ownerView->PostMessage(message, wParam, lParam);
}

int ZST_UNIT::ProcessMsg(UINT message, UINT wParam, int lParam) {
    // With no instrument set, the chart's own handlers are bypassed: the unit paints at most its
    // frame and leaves everything else to the base.
    if (stockIndex == -1) {
        if (message == UNIT_PAINT) {
            UnitCanvas canvas(*this);
            if (plat::Dc* dc = canvas.Dc()) {
                plat::Pen* old = g_DrawHelper.SelectPen(dc, kAxisPen);
                // The screen byte sits in bits 16 to 23 of the mode word: 0x00071234 shifted and
                // masked gives 7, which draws the frame.
                if (((viewMode >> 16) & 0xFF) == kMultiScreen)
                    g_DrawHelper.DrawBoxRect(dc, &localRect);
                g_DrawHelper.RestorePen(dc, old);
            }
            return 1;
        }
        // The first instrument arrives on this path, because stockIndex is still -1; a later
        // change goes to SetStockMessage. The base call has to come first, since the lines below
        // test the stockRecord and stockIndex it leaves behind.
        const int result = UnitBase::ProcessMsg(message, wParam, lParam);
        if (message == UNIT_SET_STOCK && stockRecord) {
            data.pairMode = IsTLStock(stockIndex) ? 1 : 0;
            SelectIndicatorNames();
            ProcessMsg(zstmsg::kAutoAuctionPane, 0, 0);
        }
        return result;
    }
    // These two ids are variables set at run time, so they cannot be case labels in the switch.
    // Zero means the id is not available, and the first test keeps a message numbered 0 from
    // matching it.
    if (g_msgSendMine && message == g_msgSendMine) {
        OnMineTitles(wParam, lParam);
        return 1;
    }
    if (g_msgReReadGGBW && message == g_msgReReadGGBW) {
        OnDiaryTitles(wParam, lParam);
        return 1;
    }
    switch (message) {
    case zstmsg::kMines:
        ShowMinePane(true, false, static_cast<int>(wParam));
        Repaint();
        return 1;
    case zstmsg::kGridOrderPrice:
        LoadTradeMarks();
        // The price comes as an integer in ten-thousandths: an lParam of 123400 becomes 12.34. Any
        // other wParam only reloads the trade marks and repaints.
        if (wParam == 6)
            trading.gridOrderPrice = static_cast<float>(lParam * 0.0001);
        Repaint();
        return 1;
    case UNIT_SET_RECT:
        return SetRectMessage(wParam, lParam);
    case UNIT_PAINT:
        return PaintMessage(wParam, lParam);
    case WM_KEYDOWN:
        return KeyMessage(wParam, lParam);
    case WM_CHAR:
        return CharMessage(wParam, lParam);
    case WM_TIMER:
        return TimerMessage(wParam);
    case WM_COMMAND:
        // Commands outside the two ranges tested here leave the switch and go to the base.
        if (LOWORD(wParam) >= 34056 && LOWORD(wParam) <= 34061)
            return OnTradeCommand(LOWORD(wParam));
        if (LOWORD(wParam) >= 4105 && LOWORD(wParam) <= 4151) {  // the drawing tools and line commands
            OnLineCommand(LOWORD(wParam));
            return 1;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouse(message, wParam, lParam);
    case zstmsg::kAddOverlay:
    case zstmsg::kIndicatorParams:
    case zstmsg::kIndicatorFormula:
    case zstmsg::kIndicatorUsage:
    case zstmsg::kIndicatorChanged:
    case zstmsg::kDeleteOverlays:
    case zstmsg::kAutoOverlays:
    case zstmsg::kChooseMainIndicator:
    case zstmsg::kDeleteMainIndicator:
    case zstmsg::kChooseLowerIndicator:
    case zstmsg::kLowerIndicatorItem:
    case zstmsg::kRangeStat:
        return OnCommand(message, wParam, lParam);
    case zstmsg::kMultiDayChanged:
    case zstmsg::kDayMore:
    case zstmsg::kDayLess:
    case zstmsg::kBack:
        return MultiDayMessage(message);
    case UNIT_STOCK_UPDATED:
        return OnQuoteChanged(wParam);
    case UNIT_REPLY:
        return OnReply(wParam);
    case UNIT_REQUEST_DATA:
        return OnRequestData(wParam, lParam);
    case UNIT_QUOTE_CHANGED:
        return OnDataArrived();
    case zstmsg::kReplayStart:
    case zstmsg::kReplayQuery:
    case zstmsg::kReplayStep:
    case zstmsg::kOptionsChanged:
        return ReplayMessage(message, wParam);
    case UNIT_SET_STOCK:
        return SetStockMessage(wParam, lParam);
    case zstmsg::kSetActive:
        data.active = static_cast<int>(wParam);
        return 1;
    case zstmsg::kGetActive:
        return data.active != 0 ? 1 : 0;
    case zstmsg::kAutoAuctionPane:
        if (g_AutoShowAution)
            AutoAuctionPane();
        return 1;
    case zstmsg::kSetStyle:
        return SetStyleMessage(wParam, lParam);
    case zstmsg::kStepPaneKind:
        return StepPaneKindMessage(wParam);
    case UNIT_POINTER_LEFT:
        // The drag flag is cleared before the repaint because PaintMessage hands the paint to the
        // base while a wide enough box is being dragged.
        if (cursor.dragOn) {
            cursor.dragOn = 0;
            Repaint();
        }
        HideCursor(nullptr);
        return 1;
    default:
        break;
    }
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

void ZST_UNIT::SelectIndicatorNames() {
    // The lower pane keeps separate choices for futures and for everything else; the main pane has
    // one choice for both.
    lowerPane.SetIndicator(IsFutures() ? lowerIndicatorFutures : lowerIndicator);
    mainPane.SetIndicator(mainIndicator);
}

// ---- Rectangle and paint ---------------------------------------------------------------

int ZST_UNIT::SetRectMessage(UINT wParam, int lParam) {
    // Compact and higher styles pass the rectangle on unchanged; the switch bar concerns only the
    // styles below them.
    if (unitStyle >= zststyle::kCompact)
        return UnitBase::ProcessMsg(UNIT_SET_RECT, wParam, lParam);
    BuildSwitchBar();
    int width = LOWORD(static_cast<std::uint32_t>(lParam));
    int height = HIWORD(static_cast<std::uint32_t>(lParam));
    // The bar's 18 pixels come off the height the base gets: 300 becomes 282, and 10 becomes 0
    // rather than a negative number that would not fit the packed 16-bit half. If either half is
    // 0xFFFF, both are passed on as they came.
    if (tabBarShown && width != 0xFFFF && height != 0xFFFF)
        height = std::max(0, height - kSwitchBarHeight);
    UnitBase::ProcessMsg(UNIT_SET_RECT, wParam, UnitRectLParam(width, height));
    if (tabBarShown)
        PlaceSwitchBar();
    else
        HideSwitchBar();
    return 1;
}

int ZST_UNIT::PaintMessage(UINT wParam, int lParam) {
    // A wParam of 1 asks for data before drawing and skips the drag test, so it draws the full
    // picture even during a drag.
    if (wParam == 1) {
        ProcessMsg(UNIT_REQUEST_DATA, 0, lParam);
    } else {
        // A rubber band or a dragged line is drawn in XOR over the picture: a
        // repaint would lose it.
        const bool dragBox = cursor.dragOn && std::abs(cursor.boxCornerX - cursor.boxAnchorX) > 10;
        // A box counts as a rubber band only when it is more than 10 pixels wide: from an anchor
        // at 100, a corner at 110 still gets the full repaint, one at 111 does not.
        if (drawing.toolArmed || (drawing.hover.selected && drawing.hover.moving) || dragBox)
            return UnitBase::ProcessMsg(UNIT_PAINT, wParam, lParam);
    }
    // The order mode is global and is also read by KeyMessage and EnterKey, so clearing it here
    // also stops the arrow keys from moving a grid price and Enter from placing an order.
    if (isExtended) {
        g_ChartOrderMode = 0;  // no grid orders on extended markets
        g_ChartOrderCount = 0;
    }
    UnitCanvas canvas(*this);
    plat::Dc* dc = canvas.Dc();
    if (!dc)
        return 1;
    plat::Font* oldFont = g_DrawHelper.SelectFont(dc, kChartFont);
    plat::Pen* oldPen = g_DrawHelper.SelectPen(dc, kAxisPen);
    if (((viewMode >> 16) & 0xFF) == kMultiScreen)
        g_DrawHelper.DrawBoxRect(dc, &localRect);
    if (g_LeftHQInfo && !inLayoutView && (unitStyle == zststyle::kSmall || unitStyle == zststyle::kSmall2))
        g_DrawHelper.DrawLine(dc, localRect.Width() - 1, 0, localRect.Width() - 1, localRect.Height());
    Paint(dc);
    // Drawn after Paint so that the user's lines lie on top of the chart, and left out until the
    // data is ready.
    if (data.dataReady)
        PaintUserLines(dc);
    if (g_OnlyHK && !inLayoutView && !isExtended && unitStyle < zststyle::kCompact)
        DrawHKOnlyNotice(dc, localRect);
    DrawRangeMarks(dc, true);
    if (unitStyle < zststyle::kCompact) {
        int y = 0;
        // The order price line replaces the crosshair: clearing tip also makes the block at the
        // end skip ShowCursor.
        if (DrawGridPriceLine(dc, &y)) {
            cursor.shown = 0;
            cursor.tip = 0;
            DrawGridPriceLabel(dc, trading.gridOrderPrice);
        }
    }
    // The old pen and font go back before the canvas leaves scope, while the device context is
    // still in use.
    g_DrawHelper.RestorePen(dc, oldPen);
    g_DrawHelper.RestoreFont(dc, oldFont);
    // The position is copied first because the fields are zeroed next; ShowCursor then gets the
    // copies as its arguments. A pair left at zero counts as no position in EnterKey.
    const int x = cursor.x, y = cursor.y;
    cursor.x = cursor.y = 0;
    if (cursor.tip) {
        const plat::Rect chart{layout.chartLeft, layout.priceTop, layout.chartRight, layout.chartBottom};
        // Drawn into the new picture, which then covers the view; the old
        // crosshair on the view is covered as well.
        if (chart.Contains(plat::Point{x, y}))
            ShowCursor(dc, x, y, FALSE);
        else
            HideCursor(nullptr);
    }
    return 1;
}

// ---- Keys and characters ------------------------------------------------------------------

int ZST_UNIT::KeyMessage(UINT wParam, int lParam) {
    if (unitStyle >= zststyle::kCompact)
        return UnitBase::ProcessMsg(WM_KEYDOWN, wParam, lParam);
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    // A case that breaks also passes the key to the base; a case that returns keeps it from the
    // base.
    switch (wParam) {
    case VK_DOWN:
    case VK_UP:
        if (g_ChartOrderMode == 1) {
            // One step is the smallest unit of the instrument's quoted price: two decimals give
            // 0.01, three give 0.001. In order mode the arrow keys do nothing else, even with Ctrl
            // held.
            const float step = static_cast<float>(1.0 / std::pow(10.0, GetPriceDecimals(stockRecord)));
            trading.gridOrderPrice += wParam == VK_UP ? step : -step;
            Repaint();
            return 1;
        }
        if (ctrl)
            ProcessMsg(wParam == VK_DOWN ? zstmsg::kDayMore : zstmsg::kDayLess, 0, 0);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (shift && marks.markCount > 0 && data.wholeDay) {
            // Left walks up the list and Right walks down, both wrapping. With three marks last is
            // 2: from no selection Left gives 0, 1, 2, then 0 again, and Right gives 2, 1, 0, then
            // 2. The range tests also catch a selection left beyond the end of a list that has
            // become shorter.
            const int last = std::min(marks.markCount, kMaxMinuteRecords) - 1;
            int& sel = marks.selected;
            if (wParam == VK_LEFT)
                sel = (sel < 0 || sel >= last) ? 0 : sel + 1;
            else
                sel = (sel <= 0 || sel > last) ? last : sel - 1;
            BrowseMine();
        } else {
            // The first argument picks the move: 0 left, 1 right, and below 2 for Home and 3 for
            // End. Ctrl makes an arrow key move five steps instead of one.
            MoveCursorByKey(wParam == VK_LEFT ? 0 : 1, ctrl ? 5 : 1);
        }
        break;
    case VK_HOME:
        MoveCursorByKey(2, 1);
        break;
    case VK_END:
        MoveCursorByKey(3, 1);
        break;
    case VK_SPACE:
        SpaceKey();
        break;
    case VK_RETURN:
        return EnterKey();
    case VK_ESCAPE:
        if (tip.IsWindow() && ownerView)
            tip.RemoveTool(ownerView);
        if (tradeTip.IsWindow() && ownerView)
            tradeTip.RemoveTool(ownerView);
        cursor.rangeStart = cursor.rangeEnd = -1;
        // A crosshair uses up the Esc key, so leaving the view takes another press.
        if (cursor.tip) {
            cursor.tip = 0;
            cursor.shown = 0;
            Repaint();
            return 1;
        }
        return 0;  // nothing to cancel: the view's Esc
    case VK_TAB:
        // The hook may be unset, so it is tested before it is called. While the view switcher is
        // showing, Tab belongs to the base.
        if (GetIntradayHooks().viewSwitcherShown && GetIntradayHooks().viewSwitcherShown())
            break;
        // Half-day and whole-day display can be swapped only on a single live day of a market that
        // is not extended; elsewhere Tab is swallowed without effect.
        if (overlays.multiDayOn || isExtended || historyDate != 0)
            return 1;
        data.wholeDay = data.wholeDay ? 0 : 1;  // AB股半场走势切换
        Repaint();
        return 1;
    case VK_DELETE:
        if (drawing.hover.selected) {
            // The line stays selected while the delete command runs; the flag is dropped only
            // afterwards.
            OnLineCommand(zstmsg::kCmdDeleteLine);
            drawing.hover.selected = 0;
        }
        break;
    default:
        break;
    }
    return UnitBase::ProcessMsg(WM_KEYDOWN, wParam, lParam);
}

// The cases are tried in order and the first that applies wins: Shift opens the mine pane, order
// mode places the grid order, a chart without a crosshair opens the analysis screen, and a
// crosshair reports its minute to the view.
int ZST_UNIT::EnterKey() {
    if (KeyDown(VK_SHIFT)) {
        marks.keyboardFlag = 1;
        ProcessMsg(zstmsg::kMines, 0, 0);
        return 1;
    }
    // A price of 0.0001 or less counts as not set, and Enter then falls through to the cases
    // below.
    if (g_ChartOrderMode == 1 && trading.gridOrderPrice > 0.0001f) {
        PlaceGridOrder();
        return 1;
    }
    // An embedded unit without a crosshair does not switch screens; it falls through and merely
    // consumes the key.
    if (!cursor.tip && !IsEmbedded()) {
        plat::PostMessage(g_pMainFrame.load(), WM_COMMAND, zstmsg::kCmdEnterAnalysis, 0);
        return 1;
    }
    // With several days shown, a crosshair left of today's column lies on a past day, and no
    // minute is reported for it.
    if (overlays.multiDayOn && cursor.x < TodayColumnLeft())
        return 1;
    if (cursor.tip && (cursor.x != 0 || cursor.y != 0))
        SendToView(UM_UNIT_NOTIFY, zstmsg::kNotifyEnter, XToMinute(cursor.x));
    return 1;
}

// Marks a range with two presses: the first sets the start, the second the end, and then the
// statistics request is built and the marks are cleared. -1 means that an end is not set.
void ZST_UNIT::SpaceKey() {
    // Without a visible crosshair the last corner of the drag box stands in for the position.
    const int at = cursor.shown ? cursor.x : cursor.boxCornerX;
    if (cursor.rangeStart == -1) {
        cursor.rangeStart = at;
        cursor.rangeEnd = -1;
    } else if (cursor.rangeEnd == -1) {
        cursor.rangeEnd = at;
    } else {
        // Reached when both ends are set but the range was not used up, for example a start at 0
        // and an end at 150, which the test below turns away. This press then begins a new range.
        cursor.rangeStart = at;
        cursor.rangeEnd = -1;
    }
    DrawRangeMarks(nullptr, false);
    // Covers both an end that is still -1 and one at position 0.
    if (cursor.rangeStart <= 0 || cursor.rangeEnd <= 0)
        return;
    if (!IsHostOnline()) {
        ShowMessage(ownerView ? ownerView->hwnd() : nullptr, kOfflineText, MB_ICONSTOP);
    } else {
        std::uint8_t laterBack = 0, earlierBack = 0;
        std::uint16_t laterMinute = 0, earlierMinute = 0;
        // Sorting the ends lets the range be marked in either direction: presses at 400 and then
        // 150 give a start at 150 and an end at 400.
        XToDayTime(std::max(cursor.rangeStart, cursor.rangeEnd), &laterBack, &laterMinute);
        XToDayTime(std::min(cursor.rangeStart, cursor.rangeEnd), &earlierBack, &earlierMinute);
        // The crosshair is switched off before the repaint, since PaintMessage would otherwise
        // draw it again.
        cursor.shown = 0;
        cursor.tip = 0;
        Repaint();
        RangeStatRequest r;
        r.unit = this;
        r.stockIndex = stockIndex;
        // A historyDate of 0 means the live day, so the current data date is used instead.
        r.date = historyDate != 0 ? historyDate : static_cast<std::uint32_t>(g_DataDate);
        r.endDaysBack = laterBack;
        r.endMinute = laterMinute - 1;
        r.startDaysBack = earlierBack;
        r.startMinute = earlierMinute - 1;
        r.pastDays = reserved ? g_MultiDayPastHist : g_MultiDayPast;
        if (GetIntradayHooks().openRangeStat)
            GetIntradayHooks().openRangeStat(r);
    }
    // Also reached when offline, so a refused range does not linger and the next press starts
    // afresh.
    cursor.rangeStart = cursor.rangeEnd = -1;
    Repaint();
}

int ZST_UNIT::CharMessage(UINT wParam, int lParam) {
    // Compact styles swallow characters here, whereas their key presses go to the base.
    if (unitStyle >= zststyle::kCompact)
        return 1;
    switch (wParam) {
    case '*':
        // In kStepPaneKind a wParam of 1 steps to the previous pane kind and any other value to
        // the next.
        ProcessMsg(zstmsg::kStepPaneKind, 1, 0);
        return 1;
    case '/':
        ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
        return 1;
    case ';':
        PostToView(WM_COMMAND, zstmsg::kCmdAxisType, 0);
        return 1;
    default:
        return UnitBase::ProcessMsg(WM_CHAR, wParam, lParam);
    }
}

// ---- Timers ------------------------------------------------------------------------------

int ZST_UNIT::TimerMessage(UINT wParam) {
    switch (wParam) {
    case zstmsg::kTimerMines:
        // Mines are requested only for the live day, once the chart has its data and the
        // information library is connected.
        if (historyDate == 0 && unitStyle < zststyle::kCompact && data.dataReady && IsInfoLibraryConnected())
            RequestMines();
        break;
    case zstmsg::kTimerBlink:
        // The blink state flips, with a repaint, only while a notice is in state 1; otherwise the
        // tick does nothing.
        if (g_InfoNoticeState == 1) {
            blinkState = blinkState ? 0 : 1;
            Repaint();
        }
        break;
    case zstmsg::kTimerRefresh:
        RefreshTimer();
        break;
    default:
        break;
    }
    return 1;
}

void ZST_UNIT::RefreshTimer() {
    const int m = GetMinuteCount();
    if (data.lastMinuteIndex == -1)
        return;  // no data yet
    // A new minute always refreshes. Within the same minute only the auction style goes on, and
    // only when enough time has passed since its last refresh.
    if (m > data.lastMinuteIndex) {
        data.lastMinuteIndex = m;
        // An index's volume pane shows the amount in units of 10,000.
        data.completedVolume = isIndex ? data.quote.amount * 0.0001
                                       : static_cast<double>(GetQuoteVolume(isExtended, &data.quote));
    } else {
        // The call-auction strip changes within a minute.
        const int now = GetNowHHMMSS();
        if (unitStyle != zststyle::kAuction || now - data.lastRefreshTime <= 15)
            return;
        data.lastRefreshTime = now;
    }
    ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    // Sent rather than posted, so the view has handled it before SendStyleRequest runs.
    // SetStyleMessage keeps the same order.
    SendToView(UM_ALLOC_REQUEST_ID, 0, 0);
    if (g_MainHostOnline && !isExtended)
        SendStyleRequest(unitStyle);
}

// ---- Replay --------------------------------------------------------------------------------

void ZST_UNIT::ReplayPosition(int count, int* day, int* position) const {
    if (!overlays.multiDayOn) {
        *day = -1;
        *position = count;
        return;
    }
    // A count of 1 is today's first minute, and 0 and below reach back into the past days. With
    // 240 minutes a day and two past days, -479 gives offset 0, which is day 0, position 1; 0
    // gives day 1, position 240; and 1 gives offset 480, today, position 1. The lower bound of 1
    // prevents a division by zero.
    const int perDay = std::max(sessionMinutes, 1);
    const int past = std::clamp(overlays.pastDays, 1, kMaxPastDays);
    const int offset = std::max(count + past * perDay - 1, 0);
    *day = std::min(offset / perDay, past);
    *position = offset - *day * perDay + 1;
    if (*day == past)
        *day = -1;  // today's column
}

int ZST_UNIT::ReplayDate(int day) const { return GetDayDate(day); }

int ZST_UNIT::ReplayMinute(int day, int position) const {
    // Positions count from 1 and array indices from 0; the clamp keeps a position of 0 or one past
    // the buffer inside it.
    const int i = std::clamp(position - 1, 0, kMaxMinuteRecords - 1);
    if (day < 0)
        return data.minutes[i].minute;
    // A past day whose buffer is not loaded yields minute 0.
    const MinuteRecord* buffer = day < kMaxChartDays ? overlays.dayBuffers[day].get() : nullptr;
    return buffer ? buffer[i].minute : 0;
}

int ZST_UNIT::ReplayMessage(UINT message, UINT wParam) {
    const bool multi = overlays.multiDayOn != 0;
    // Turns shownCount, which counts from today's first minute, into the count of minutes from the
    // oldest day that FeedPanes is given. With two past days of 240 minutes, a replay starts at
    // -479 and the panes get 480 - 479 = 1 minute.
    const int pastMinutes = multi ? std::clamp(overlays.pastDays, 1, kMaxPastDays) * sessionMinutes : 0;
    switch (message) {
    case zstmsg::kReplayStart:
        if (wParam == 1) {
            // A replay cannot start without a record for today; the 0 returned here also ends a
            // kReplayStep that tried to start one.
            if (data.recordCount < 1)
                return 0;
            cursor.shown = 0;
            cursor.tip = 0;
            data.shownCount = 1 - pastMinutes;  // the first minute of the oldest day
        } else {
            // Stopping the replay brings back every record received.
            data.shownCount = data.recordCount;
        }
        FeedPanes(pastMinutes + data.shownCount);
        data.replayOn = wParam == 1 ? 1 : 0;
        ComputeScales();
        Repaint();
        return 1;
    case zstmsg::kReplayQuery:
        return data.replayOn ? 1 : 0;
    case zstmsg::kReplayStep: {
        // A step with no replay running starts one first and is then applied as well, so a single
        // step forward ends on the second minute.
        if (!data.replayOn && !ProcessMsg(zstmsg::kReplayStart, 1, 0))
            return 0;
        const int base = -pastMinutes;
        int dayBefore = -1, positionBefore = 0;
        ReplayPosition(data.shownCount, &dayBefore, &positionBefore);
        // Standing on a day's first minute announces its date. This covers the start of a replay,
        // where the date check after the step sees no change of day.
        if (multi && positionBefore == 1)
            SendToView(zstmsg::kViewDateShown, static_cast<WPARAM>(ReplayDate(dayBefore)), 0);
        // A reference, so each case below writes straight to data.shownCount.
        int& shown = data.shownCount;
        // 0 goes to the first minute, 1 back ten, 2 on ten, 3 to the latest record and 4 on one.
        // Moves back stop at the oldest day's first minute and moves on at the last record; other
        // values only redraw.
        switch (wParam) {
        case 0: shown = base + 1; break;
        case 1: shown = std::max(shown - 10, base + 1); break;
        case 2: shown = std::min(shown + 10, data.recordCount); break;
        case 3: shown = data.recordCount; break;
        case 4: shown = std::min(shown + 1, data.recordCount); break;
        default: break;
        }
        FeedPanes(pastMinutes + shown);
        ComputeScales();
        Repaint();
        int day = -1, position = 0;
        ReplayPosition(shown, &day, &position);
        // Tells the view the new date when the step has crossed into another day's column.
        if (multi && day != dayBefore)
            SendToView(zstmsg::kViewDateShown, static_cast<WPARAM>(ReplayDate(day)), 0);
        if (position > 0)
            SendToView(UM_UNIT_NOTIFY, zstmsg::kNotifyReplayStep, ReplayMinute(day, position));
        return 1;
    }
    case zstmsg::kOptionsChanged:
        UpdateAxisCentre();
        FeedPanes();
        ComputeScales();
        Repaint();
        return 1;
    default:
        return 0;
    }
}

// ---- Instrument, style, pane kind, multi-day -----------------------------------------------------

int ZST_UNIT::SetStockMessage(UINT wParam, int lParam) {
    // The base goes first because the resets below load the panes with the new stockRecord and
    // choose the indicator by the new instrument's kind.
    UnitBase::ProcessMsg(UNIT_SET_STOCK, wParam, lParam);
    // These are indices into lists of the previous instrument, so they must not outlive it.
    trading.hoveredOrder = trading.selectedPreset = trading.copiedOrder = -1;
    if (ownerView) {
        if (tip.IsWindow())
            tip.RemoveTool(ownerView);
        if (tradeTip.IsWindow())
            tradeTip.RemoveTool(ownerView);
    }
    // Only the counts are reset; the buffers stay allocated. The layers and panes are handed a
    // count of 0 as well, so they do not go on showing the previous instrument's values until new
    // data comes.
    data.seriesCount = 0;
    data.orderBookCount = 0;
    data.orderStatCount = 0;
    data.auctionCount = 0;
    data.replayOn = 0;
    data.pairMode = stockRecord && IsTLStock(stockIndex) ? 1 : 0;
    layerA.SetData(data.orderBook, 0);
    layerB.SetData(data.orderStats, 0);
    layerC.SetData(data.orderStats, 0);
    layerD.SetData(data.orderBook, 0);
    lowerPane.LoadData(indicatorInput.get(), 0, stockRecord);
    mainPane.LoadData(indicatorInput.get(), 0, stockRecord);
    lowerPane.SetIndicator(IsFutures() ? lowerIndicatorFutures : lowerIndicator);
    layout.indicatorMax = layout.indicatorMin = 0;
    layout.indicatorRangeSet = 0;
    ProcessMsg(zstmsg::kAutoAuctionPane, 0, 0);
    return 1;
}

int ZST_UNIT::SetStyleMessage(UINT wParam, int lParam) {
    unitStyle = static_cast<int>(wParam);
    // The globals are changed before kMultiDayChanged is sent, because its handler requests the
    // data anew at once.
    if (unitStyle == zststyle::kAuction && overlays.multiDayOn) {
        // No call-auction strip beside past days.
        g_MultiDayOn = 0;
        g_MultiDayPast = 1;
        ProcessMsg(zstmsg::kMultiDayChanged, 0, 0);
    }
    SyncSwitchBarSelection();
    // An lParam of 0 just records the style and moves the bar's selection, with no request and no
    // repaint.
    if (lParam == 0)
        return 1;
    if (IsHostOnline()) {
        SendToView(UM_ALLOC_REQUEST_ID, 0, 0);
        if (!isExtended)
            SendStyleRequest(unitStyle);
        if (unitStyle == zststyle::kIndicator) {
            // The indicator's input is built and loaded before ComputeScales, so that the scales
            // are worked out with the new pane contents in place.
            BuildIndicatorInput();
            if (indicatorInput)
                lowerPane.LoadData(indicatorInput.get(), indicatorInputCount, stockRecord);
            ComputeScales();
        }
    }
    Repaint();
    return 1;
}

int ZST_UNIT::StepPaneKindMessage(UINT wParam) {
    // Stepping is refused while online data is still awaited, while a drawing tool is armed and in
    // compact styles. Offline, missing data does not block it.
    if ((!data.dataReady && IsHostOnline()) || drawing.toolArmed || unitStyle >= zststyle::kCompact)
        return 1;
    const bool previous = wParam == 1;
    auto cycle = [&](int count) {
        // A count below 1 would make the remainder below divide by zero. With four kinds, stepping
        // back from 0 gives 3 and stepping on from 3 gives 0.
        count = std::max(count, 1);
        if (previous)
            return unitStyle - 1 < 0 ? count - 1 : unitStyle - 1;
        return (unitStyle + 1) % count;
    };
    int next;
    if (tabBarShown && tabBar) {
        const int selected = tabBar->GetCurSel();
        // When the bar's selection differs from the current style, the step goes to the selected
        // tab instead of cycling: tab 2 selected with style 0 gives 2.
        next = (selected == unitStyle || selected < 0) ? cycle(tabCount) : selected;
    } else {
        // Without a bar, a unit with reserved set, or an extended market in a layout view, cycles
        // through two kinds; others cycle through four.
        next = cycle(reserved || (isExtended && inLayoutView) ? 2 : 4);
    }
    next = std::max(next, 0);
    if (next == zststyle::kAuction)
        g_AuctionPaneKept = 1;  // picked by hand: stays after the auction
    // The final 1 makes SetStyleMessage request the data and repaint, not just record the style.
    ProcessMsg(zstmsg::kSetStyle, static_cast<UINT>(next), 1);
    return 1;
}

int ZST_UNIT::MultiDayMessage(UINT message) {
    const int past = overlays.pastDays;
    switch (message) {
    case zstmsg::kMultiDayChanged:
        ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        Repaint();
        return 1;
    case zstmsg::kDayMore: {
        // The command for n past days is 4870 + n, so one more than two days is 4873. With the
        // multi-day view off, a pastDays of 1 is not yet on show, so the command is 4871, for one
        // day. pastDays itself is not changed here; the view gets the command.
        const int command = !overlays.multiDayOn && past == 1 ? 4871 : past + 4871;
        SendToView(WM_COMMAND, std::clamp<UINT>(command, zstmsg::kCmdIntradayToday, zstmsg::kCmdIntradayDays10), 0);
        return 1;
    }
    case zstmsg::kDayLess:
        // One day fewer by the same numbering: three past days give 4872. The clamp keeps the
        // result within the range of day commands.
        SendToView(WM_COMMAND, std::clamp<UINT>(past + 4869, zstmsg::kCmdIntradayToday, zstmsg::kCmdIntradayDays10),
                   0);
        return 1;
    case zstmsg::kBack:
        plat::PostMessage(g_pMainFrame.load(), WM_COMMAND, zstmsg::kCmdBack, 0);
        return 1;
    default:
        return 0;
    }
}
