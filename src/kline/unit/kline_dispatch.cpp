// The K-line unit's message dispatcher: the order of its tests, the lifecycle,
// data and host messages, the paint message, the instrument and its template
// binding, data requests and replies, and the small style's right-button menu.
#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/reply_decoders.h"
#include "controls/draw_helper.h"
#include "controls/sidebar_hooks.h"
#include "controls/ui_helpers.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "core/view_services.h"
#include "formula/chart_snapshot.h"
#include "formula/indicator_templates.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/info_mine_tip.h"
#include "kline/unit/kline_entry_points.h"
#include "kline/unit/kline_menus.h"
#include "kline/unit/kline_messages.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kBackgroundBrush = 6;
constexpr int kChartFont = 1;
constexpr int kAxisPen = 0;
constexpr int kTimeAxisHeight = 16;
constexpr int kSwitchBarHeight = 18;
constexpr std::uint32_t kFramedScreen = 8;  // third byte of the frame style: draw a frame

bool IsOneOf(UINT message, const UINT* list, std::size_t n) { return std::find(list, list + n, message) != list + n; }
// The array overload takes the length from the type, so the command lists can be passed by name
// and may grow without a count to maintain.
template <std::size_t N>
bool IsOneOf(UINT message, const UINT (&list)[N]) {
    return IsOneOf(message, list, N);
}

// The running index a message carries in its 16 low bits, as the unit keeps it.
int RunningIndexOf(UINT wParam) { return static_cast<std::int16_t>(wParam & 0xFFFF); }

void PostToFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is loaded once, so the test and the post use the same value. Posting lets the
    // current message finish before the frame acts.
    if (HWND frame = g_pMainFrame.load()) plat::PostMessage(frame, message, wParam, lParam);
}

}  // namespace

// Message numbers held in variables are compared before the switch, since case labels must be
// constants. Many cases translate their message and call ProcessMsg again, so a change to one case
// can reach several callers. What no case or command list takes goes to UnitBase.
int FXT_UNIT::ProcessMsg(UINT message, UINT wParam, int lParam) {
    // 1. Without an instrument only an empty unit is painted.
    if (IsNoInstrument(stockIndex) || !stockRecord) {
        // The canvas may yield no device context; the paint still counts as handled.
        if (message == UNIT_PAINT) {
            UnitCanvas canvas(*this);
            if (plat::Dc* dc = canvas.Dc()) {
                plat::Pen* old = g_DrawHelper.SelectPen(dc, kAxisPen);
                if (((viewMode >> 16) & 0xFF) == kFramedScreen)
                    g_DrawHelper.DrawBox(dc, 0, 0, localRect.Width() - 1, localRect.Height() - 1);
                g_DrawHelper.RestorePen(dc, old);
            }
            return 1;
        }
        const int result = UnitBase::ProcessMsg(message, wParam, lParam);
        // The base handler may just have set stockRecord. Both flags are FALSE, so the first
        // instrument gets its bound template or the unit's own layout, but not the layout for its
        // kind.
        if (message == UNIT_SET_STOCK && stockRecord) ApplyTemplateBinding(FALSE, FALSE);
        return result;
    }
    // 2. The information library's mine titles (the main frame forwards them).
    if (g_msgSendMine && message == g_msgSendMine) {
        // The identifier is tested for zero first, because an unset one would otherwise match
        // message 0.
        OnMineTitles(wParam, lParam);
        return 1;
    }
    // 3. The GGBW marks are read again: shown in the side pane of the active view.
    if (g_msgReReadGGBW && message == g_msgReReadGGBW) {
        const ViewServices& services = GetViewServices();
        const auto& active = GetSideBarHooks().activeComView;
        plat::Window* sideBar = services.sidePaneWindow ? services.sidePaneWindow(1) : nullptr;
        const bool sideShown = sideBar && sideBar->IsWindow() && sideBar->IsWindowVisible();
        // The request may reach several units; comparing the active view with ownerView lets just
        // a unit of that view open its tip. With wParam 0 the side pane must already be visible,
        // while another value brings the tab up first.
        if ((wParam != 0 || sideShown) && active && ownerView && active() == ownerView) {
            if (wParam != 0 && services.showSidePaneTab) services.showSidePaneTab(6);
            plat::Window* pane = services.sidePaneWindow ? services.sidePaneWindow(3) : nullptr;
            if (InfoMineTip* tip = mineTips[MineTipSlot(kInstGgbw)]; pane && tip) tip->Open(pane->hwnd(), -1);
        }
        return 1;
    }
    // 4. 信息地雷.
    if (message == fxtmsg::kMines) {
        ShowMinesInPanes(1, 0, wParam);
        Repaint();
        return 1;
    }
    // 5. The table.
    switch (message) {
        case UNIT_SET_RECT: {
            layoutDirty = rangesDirty = 1;
            // The cursor is ended before the size changes, while its position still fits the old
            // rectangle.
            EndCursor();
            if (unitStyle == kStyleSmallKLine || !IsSwitchBarShown()) return UnitBase::ProcessMsg(message, wParam, lParam);
            const int width = LOWORD(static_cast<std::uint32_t>(lParam));
            int height = HIWORD(static_cast<std::uint32_t>(lParam));
            // The switch bar takes 18 pixels: a height of 300 becomes 282, and one of 10 stops at
            // 0. If either half is 0xFFFF, both pass to the base handler unreduced.
            if (width != 0xFFFF && height != 0xFFFF) height = std::max(0, height - kSwitchBarHeight);
            UnitBase::ProcessMsg(message, wParam, UnitRectLParam(width, height));
            // The strip follows the unit's place, not only its size.
            if (unitRect != switchBarRect) {
                PlaceSwitchBar();
                // Remembering the place keeps a repeated message with the same rectangle from
                // moving the bar again. RequestData makes the same comparison.
                switchBarRect = unitRect;
            }
            return 1;
        }
        case UNIT_PAINT: return PaintMessage(wParam, lParam);
        case fxtmsg::kTimer:
            // The timer goes the way of a quote message, so the checks of a partial RefreshQuote
            // apply to it as well.
            if (hasData && wParam == fxtmsg::kTimerQuote) ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
            return 1;
        case fxtmsg::kPlaceSwitchBar:
            PlaceSwitchBar();
            Repaint();
            return UnitBase::ProcessMsg(message, wParam, lParam);
        case fxtmsg::kTemplatesManaged:
            if (unitStyle != kStyleSmallKLine && IsSwitchBarShown()) PlaceSwitchBar();
            Repaint();
            return UnitBase::ProcessMsg(message, wParam, lParam);
        // The zoom messages reuse the arrow keys, so menu, button and keyboard share one path.
        case fxtmsg::kMoreBars: ProcessMsg(fxtmsg::kKey, VK_DOWN, 0); return 1;
        case fxtmsg::kFewerBars: ProcessMsg(fxtmsg::kKey, VK_UP, 0); return 1;
        case fxtmsg::kZoomButton:
            PostToFrame(WM_COMMAND, inLayoutView ? fxtmsg::kCmdZoomOut : fxtmsg::kCmdBack, 0);
            return 1;
        case fxtmsg::kFormulasChanged:
            RefreshFromEngine();
            rangesDirty = 1;
            return UnitBase::ProcessMsg(message, wParam, lParam);
        case fxtmsg::kStatsDecoded:
            // The sender's running index is compared after sign extension from 16 bits. A match
            // asks for a full refresh, whereas UNIT_STOCK_UPDATED below asks for a partial one.
            if (hasData && RunningIndexOf(wParam) == stockIndex) ProcessMsg(kUnitQuoteRefreshFull, 0, 0);
            return 1;
        case UNIT_STOCK_UPDATED:
            if (hasData && RunningIndexOf(wParam) == stockIndex) ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
            return 1;
        case fxtmsg::kDisplayOptions:
            rangesDirty = 1;
            Repaint();
            return 1;
        case UNIT_REPLY: return OnReply(static_cast<int>(wParam));
        // The order matters: the base handler installs the new instrument, so the old kind must be
        // read before it runs. Clearing fromLocalFiles afterwards makes RequestData load local
        // bars again, as it skips the load while the flag is set.
        case UNIT_SET_STOCK: {
            // 1. The previous instrument's kind, then the new instrument.
            const int previousKind = kindCode;
            settingsKind = previousKind;
            const int result = UnitBase::ProcessMsg(message, wParam, lParam);
            // 2.
            const BOOL kindChanged = kindCode != previousKind ? TRUE : FALSE;
            // Overlays survive a change of instrument within the same kind.
            if (kindChanged) RemoveAllOverlays();
            // 3.
            fromLocalFiles = 0;
            // 4, 5.
            ApplyTemplateBinding(kindChanged, !inLayoutView && unitStyle != kStyleSmallKLine ? TRUE : FALSE);
            return result;
        }
        case UNIT_REQUEST_DATA: return RequestData(wParam);
        case UNIT_QUOTE_CHANGED: {
            const int r = RefreshQuote(FALSE);
            // A negative result means the refresh was declined, and the base handler then gets the
            // message.
            return r >= 0 ? r : UnitBase::ProcessMsg(message, wParam, lParam);
        }
        case fxtmsg::kSetPanelSwitch: panelSwitch = wParam; return 1;
        case fxtmsg::kGetPanelSwitch: return panelSwitch != 0 ? 1 : 0;
        case kUnitQuoteRefreshFull: RefreshQuote(TRUE); return 1;
        case fxtmsg::kFillSnapshot:
            FillChartSnapshot();
            return UnitBase::ProcessMsg(message, wParam, lParam);
        case UNIT_SELECT:
            // Selecting the unit ends a drag and hides the data window but leaves the cursor
            // alone; any other wParam ends the cursor.
            if (wParam == 1) {
                selection.dragging = 0;
                HideDataWnd();
            } else {
                EndCursor();
            }
            return 1;
        case UNIT_POINTER_LEFT:
            if (ownerView && ownerView->IsWindow())
                if (plat::Dc* dc = ownerView->GetDC()) {
                    // The far corner of the unit is passed in place of a pointer position, before
                    // the cursor itself is ended.
                    PaintTimeAxis(dc, FALSE, localRect.right, localRect.bottom);
                    PaintAxisStrip(dc, FALSE, localRect.right, localRect.bottom);
                    ownerView->ReleaseDC(dc);
                }
            EndCursor();
            return 1;
        case fxtmsg::kMarksChanged:
            // Empty slots are skipped, and so is the kInstThunder tip, which this message does not
            // rebuild.
            for (InfoMineTip* tip : mineTips)
                if (tip && tip->Kind() != kInstThunder) tip->Build(stockRecord, barCount, MainBars());
            Repaint();
            return UnitBase::ProcessMsg(message, wParam, lParam);
        case fxtmsg::kTradeDataChanged:
            // Just these two values of wParam rebuild the tip, but the base handler sees the
            // message for every value.
            if (wParam == 4 || wParam == 7) {
                if (InfoMineTip* tip = mineTips[MineTipSlot(kInstCjmx)]) tip->Build(stockRecord, barCount, MainBars());
                Repaint();
            }
            return UnitBase::ProcessMsg(message, wParam, lParam);
        case fxtmsg::kKey: return OnKeyDown(wParam, lParam);
        case fxtmsg::kChar: return OnChar(wParam, lParam);
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: {
            // The halves are widened as signed 16-bit numbers, so a drag past the left or top edge
            // stays negative: 0xFFF6 becomes -10, not 65526.
            const plat::Point p{static_cast<std::int16_t>(LOWORD(static_cast<std::uint32_t>(lParam))),
                                static_cast<std::int16_t>(HIWORD(static_cast<std::uint32_t>(lParam)))};
            const bool needsData = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
            // Without data, moves and left clicks stop here. Double-clicks and the right button go
            // on, so their handlers must cope with an empty chart.
            if (needsData && !hasData) return 1;
            if (unitStyle == kStyleSmallKLine) {
                // The small style has no mouse tools of its own: a released right button opens the
                // menu, and the base handler receives the message in both cases.
                if (message != WM_RBUTTONUP) return UnitBase::ProcessMsg(message, wParam, lParam);
                ShowSmallStyleMenu(p);
                return UnitBase::ProcessMsg(message, wParam, lParam);
            }
            if (message == WM_MOUSEMOVE && (localRect.Width() < 5 || localRect.Height() < 5))
                return UnitBase::ProcessMsg(message, wParam, lParam);
            // Both the point and unitRect are in view coordinates. A point outside ends here,
            // without reaching the base handler.
            if (!unitRect.Contains(p)) return 1;
            // The context stays null when the view has no window, and the handlers are called all
            // the same, so they have to accept a null dc.
            plat::Dc* dc = ownerView && ownerView->IsWindow() ? ownerView->GetDC() : nullptr;
            switch (message) {
                case WM_MOUSEMOVE: OnMouseMove(dc, p); break;
                case WM_LBUTTONDOWN: OnLButtonDown(dc, p); break;
                case WM_LBUTTONUP: OnLButtonUp(dc, p); break;
                case WM_LBUTTONDBLCLK: OnLButtonDblClk(dc, p); break;
                case WM_RBUTTONDOWN: OnRButtonDown(dc, p); break;
                default: OnRButtonUp(dc, p); break;
            }
            if (dc) ownerView->ReleaseDC(dc);
            return UnitBase::ProcessMsg(message, wParam, lParam);
        }
        default: break;
    }
    // The lists are tried in this order; an identifier found in two of them would go to the first.
    if (IsOneOf(message, fxtmsg::kIndicatorCommands)) return OnIndicatorCommand(message, wParam, lParam);
    if (IsOneOf(message, fxtmsg::kTemplateCommands)) return OnTemplateCommand(message, wParam, lParam);
    if (IsOneOf(message, fxtmsg::kChartToolCommands)) return OnChartToolCommand(message, wParam, lParam);
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

// Going through ProcessMsg keeps the empty-unit path for a missing instrument. The zero wParam
// means that the paint does not itself ask for fresh bars.
void FXT_UNIT::Repaint() { ProcessMsg(UNIT_PAINT, 0, 0); }

// Sends Escape through the key handler, so the cursor ends in the same way as when the user
// presses the key.
void FXT_UNIT::EndCursor() { ProcessMsg(fxtmsg::kKey, VK_ESCAPE, 0); }

// A template that is found wins. Next comes the kind's layout, if the kind changed, the caller
// allows it and no binding exists; in all other cases the unit's own layout is used.
void FXT_UNIT::ApplyTemplateBinding(BOOL kindChanged, BOOL allowKindLayout) {
    bool bound = false;
    int templateNo = -1;
    if (stockRecord) {
        const int row = FindIndicatorBinding(*stockRecord);
        if (row >= 0) {
            // The binding is noted apart from the template number: if the bound name finds no
            // template, bound is true and templateNo negative, which leads to the unit's own
            // layout even after a change of kind.
            bound = true;
            templateNo = FindIndicatorTemplate(g_PriBands[row].templateName);
        }
    }
    if (templateNo >= 0)
        ProcessMsg(fxtmsg::kApplyTemplate, static_cast<UINT>(templateNo), 0);
    else if (!bound && kindChanged && allowKindLayout)
        ProcessMsg(fxtmsg::kKindLayout, 0, 0);
    else
        ProcessMsg(fxtmsg::kOwnLayout, 0, 0);
}

// ---- Paint ---------------------------------------------------------------------------------

int FXT_UNIT::PaintMessage(UINT wParam, int lParam) {
    // 1.
    if (paintSuspended) return UnitBase::ProcessMsg(UNIT_PAINT, wParam, lParam);
    // 2. A formula that needs the day statistics asks for the bars again.
    const std::uint32_t needs = NeedsDayStats() ? 1 : 0;
    const bool changed = needs != dayStatsState;
    // The state is stored before the request, so a paint started from within it sees no change and
    // does not ask again. When the need ends, the state is merely recorded.
    if (changed) dayStatsState = needs;
    if (changed && needs) {
        fromLocalFiles = 0;
        ProcessMsg(UNIT_REQUEST_DATA, static_cast<UINT>(lParam), 0);
    } else if (wParam == 1) {
        // The paint's lParam becomes the request's wParam, which chooses between loading now and
        // emptying the chart to wait for a reply.
        ProcessMsg(UNIT_REQUEST_DATA, static_cast<UINT>(lParam), 0);
    } else if (lineState.placing || (selection.kind == kSelectDrawnLine && selection.dragging)) {
        // A line being placed or dragged is drawn in XOR over the picture.
        return UnitBase::ProcessMsg(UNIT_PAINT, wParam, lParam);
    }
    const int w = localRect.Width(), h = localRect.Height();
    // The size test comes after the requests above, so a unit with no visible area still gets its
    // data.
    if (w < 1 || h < 1 || !ownerView || !ownerView->IsWindow()) return 1;
    // 3. The unit's own image.
    plat::Bitmap& image = chartImage_;
    // The image is kept between paints and made anew when the size differs.
    if (image.Width() != w || image.Height() != h) image.Create(w, h);
    {
        // The block ends this context, with its pen and font restored, before another one is
        // opened on the same image for copying.
        plat::Dc dc(image);
        dc.FillRect(localRect, g_DrawHelper.Brush(kBackgroundBrush));
        dc.SetBkMode(TRANSPARENT);
        plat::Font* oldFont = g_DrawHelper.SelectFont(&dc, kChartFont);
        plat::Pen* oldPen = g_DrawHelper.SelectPen(&dc, kAxisPen);
        if (((viewMode >> 16) & 0xFF) == kFramedScreen) g_DrawHelper.DrawBox(&dc, 0, 0, w - 1, h - 1);
        PaintChart(&dc);
        KLineEntryPoints& entries = GetKLineEntryPoints();
        // Entries of the table may be null, so they are tested before the call. User lines and
        // range markers come after PaintChart and so lie over the chart.
        if (hasData && entries.paintUserLines) entries.paintUserLines(*this, dc);
        if (g_OnlyHK && !inLayoutView && !isExtended) DrawHKOnlyNotice(&dc, localRect);
        if (entries.drawRangeMarkers) entries.drawRangeMarkers(*this, dc, TRUE);
        g_DrawHelper.RestorePen(&dc, oldPen);
        g_DrawHelper.RestoreFont(&dc, oldFont);
    }
    plat::Dc* view = ownerView->GetDC();
    if (!view) return 1;
    // 4. The axis strip and the time axis are painted straight into the view below.
    plat::Dc source(image);
    const int plotWidth = std::max(w - axisWidth, 0);
    const int x = unitRect.left, y = unitRect.top;
    if (unitStyle == kStyleSmallKLine) {
        view->BitBlt(x, y, plotWidth, h, &source, 0, 0, SRCCOPY);
    } else {
        // With w = 600, h = 400 and an axis width of 60, this copies 540 by 384 pixels, and the
        // next call copies the 60 by 16 corner at 540, 384. The two strips left out are painted
        // below.
        view->BitBlt(x, y, plotWidth, std::max(h - kTimeAxisHeight, 0), &source, 0, 0, SRCCOPY);
        view->BitBlt(x + plotWidth, y + h - kTimeAxisHeight, axisWidth, kTimeAxisHeight, &source, plotWidth,
                     h - kTimeAxisHeight, SRCCOPY);
    }
    // 5. The cursor and what follows it.
    DrawCrossHair(view);
    // -1, -1 stands for no cursor. The cross cursor comes first and is converted from view to unit
    // coordinates; keyPoint is used as it is.
    plat::Point at{-1, -1};
    if (crossCursor)
        at = plat::Point{crossPoint.x - unitRect.left, crossPoint.y - unitRect.top};
    else if (keyCursor)
        at = keyPoint;
    PaintTitles(view, at.x, at.y, FALSE);
    PaintTimeAxis(view, FALSE, at.x, at.y);
    PaintAxisStrip(view, FALSE, at.x, at.y);
    ownerView->ReleaseDC(view);
    return 1;
}

// ---- Data ---------------------------------------------------------------------------------

int FXT_UNIT::RequestData(UINT wParam) {
    // 1.
    if (unitStyle != kStyleSmallKLine && IsSwitchBarShown() && unitRect != switchBarRect) {
        PlaceSwitchBar();
        switchBarRect = unitRect;
    }
    // 2. Local files: at once.
    if (UseLocalData(isExtended)) {
        // Once local bars are loaded, further requests return at once until some other step clears
        // the flag.
        if (!fromLocalFiles) {
            hasData = 1;
            LoadBars(TRUE);
            if (IsHostOnline()) RequestMineTitles();
        }
        return 1;
    }
    // 3.
    requestPending = 1;
    // hasData is cleared while the request runs, so quote refreshes and most mouse input are
    // ignored until OnReply sets it again.
    historyComplete = 0;
    hasData = 0;
    const int option = inLayoutView ? g_InitKNum2 : g_InitKNum;
    // An option below 20 leaves the visible count alone, and a large one is limited to a batch.
    if (option >= 20) visibleCount = std::min(option, BatchSize());
    // The upper limit is at least 20 because std::clamp needs its bounds in order. A visible count
    // of 100 with a batch of 500 gives 101.
    if (visibleCount > 0) defaultVisible = std::clamp(visibleCount + 1, 20, std::max(20, BatchSize()));
    // 4.
    if (wParam == 0) {
        slotCount = 0;
        LoadBars(FALSE);
    } else {
        // No bars are loaded on this path: the old ones are given up and three spare slots are
        // reserved. The nonzero slotCount also steers the slot formula in OnReply.
        barCount = 0;
        slotCount = defaultVisible + 3;
        visibleCount = 0;
    }
    return 1;
}

int FXT_UNIT::OnReply(int kind) {
    // Kinds of 100 and above that are not named in the switch below are treated as bar replies.
    if (kind < 100) return 1;
    switch (kind) {
        case kReplyQuote: {
            QuoteRecord q{};
            QuoteExtRecord ext{};
            // The decoded records are locals and end with this case; the unit fills its own quote
            // through GetCurrentQuote.
            DecodeQuoteOne(stockRecord, &q, &ext);
            return 1;
        }
        case kReplyExtQuote: {
            QuoteRecord q{};
            ExtQuoteExtra extra{};
            DecodeExtQuote(&q, &extra);
            return 1;
        }
        case kReplyDayStats:
            DecodeDayStats();
            // The bars are laid out before the recalculation, and the ranges are marked stale in
            // between.
            LayoutBars(TRUE, FALSE);
            rangesDirty = 1;
            RecalcAfterData(TRUE, TRUE);
            return 1;
        default: break;
    }
    // 1.
    bool first = !hasData;
    if (!requestPending && hasData) {
        // A bar reply nothing asked for: taken as a first reply.
        requestPending = 1;
        // The same state as after a request is set up, so the steps below need no second path;
        // slotCount 0 selects the default width.
        historyComplete = 0;
        hasData = 0;
        slotCount = 0;
        first = true;
    }
    // 2..5.
    LoadBars(TRUE);
    // Set after LoadBars, so a quote refresh that arrives during the load is still declined.
    hasData = 1;
    requestPending = 0;
    // A slotCount above zero gives three slots more than there are bars: 250 bars make 253.
    // Otherwise the default width plus 2 is used. The layout follows, and the key cursor's point
    // is computed after it, as it depends on firstVisible.
    slotCount = slotCount > 0 ? barCount + 3 : defaultVisible + 2;
    LayoutBars(TRUE, FALSE);
    // 6. (The paint of step 8 shows the first reply as well.)
    if (first && g_pStockDataManager) {
        // The current quote is merged into the last bar before the repaint, so the first picture
        // already shows it.
        g_pStockDataManager->GetCurrentQuote(stockRecord, &quote, nullptr, isExtended ? &extQuote : nullptr);
        UpdateLastBar();
    }
    // 7.
    if (keyCursor) GetBarClosePoint(&keyPoint, cursorBarIndex - firstVisible);
    // 8.
    Repaint();
    return 1;
}

// Returns -1 when the refresh is declined and 1 when the last bar was updated. A full refresh
// passes over the stale-table and trading-day tests but still needs loaded data.
int FXT_UNIT::RefreshQuote(BOOL full) {
    if (!hasData) return -1;
    if (!full && !isExtended && g_CodeTablesStale) return -1;
    if (g_pStockDataManager)
        g_pStockDataManager->GetCurrentQuote(stockRecord, &quote, nullptr, isExtended ? &extQuote : nullptr);
    // This test needs the extended quote just fetched, so it cannot move up. When it declines, the
    // quote has been refreshed but the last bar has not.
    if (!full && isExtended && IsBeforeTradingDay(&extQuote)) return -1;
    UpdateLastBar();
    // While boxActive is set the data still changes; just the repaint is left out.
    if (!boxActive) Repaint();
    return 1;
}

void FXT_UNIT::FillChartSnapshot() {
    ChartSnapshot& s = g_ChartSnapshot;
    if (stockRecord) {
        s.market = static_cast<std::uint8_t>(stockRecord->market);
        std::memset(s.code, 0, sizeof s.code);
        // The length is bounded by both fields, so a code without a terminator is not read past
        // its end, and the zeroed last byte closes the copy.
        std::memcpy(s.code, stockRecord->code, strnlen(stockRecord->code, std::min(sizeof stockRecord->code, sizeof s.code - 1)));
    }
    s.price = quote.last;
    s.bidPrice = quote.bid[0];
    s.askPrice = quote.ask[0];
    // The main pane's first instance that is no K-line: normally the main-chart indicator.
    const ChartPane& p = panes[0];
    const IndicatorInstance* inst = nullptr;
    for (int k = 0; k < p.instanceCount && !inst; ++k)
        if (p.instances[k] && p.instances[k]->type != kInstKLine) inst = p.instances[k];
    // Leaving here, or skipping a line below, keeps the earlier contents of s.values; they are not
    // cleared.
    if (!inst || barCount <= 0) return;
    const int n = std::min<int>(inst->lineCount, 6);
    // The calculated count must cover the bars, or the last index would lie outside the results:
    // with 250 bars, line[249] is read.
    for (int j = 0; j < n; ++j)
        if (const float* line = inst->lines[j]; line && inst->calcBarCount >= barCount) s.values[j] = line[barCount - 1];
}

void FXT_UNIT::ShowSmallStyleMenu(plat::Point at) {
    if (!ownerView || !ownerView->IsWindow()) return;
    // The menu is placed in screen coordinates; at is a copy, so the caller's point does not
    // change.
    ownerView->ClientToScreen(at);
    // The menu object has to live until TrackPopupMenu returns, as popup comes from it. Commands
    // chosen there go to the main frame, not to this view.
    plat::Menu menu;
    plat::Menu* popup = LoadSmallChartMenu(menu);
    Repaint();
    plat::Window* frame = plat::Window::FromHandle(g_pMainFrame.load());
    if (popup && frame) popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, frame);
}
