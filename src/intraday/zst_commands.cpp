// Commands of the intraday chart: the indicator commands of its two indicator
// panes, adding and deleting overlays, the range statistics, and the menus it
// opens (menu 455 and 472 of the program's resources).
#include <algorithm>
#include <cstring>
#include <string>

#include "blocks/select_stock_dlg.h"
#include "comm/comm_globals.h"
#include "core/chart_settings.h"
#include "core/chart_tool_globals.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "formula/indicator_param_dlg.h"
#include "formula/indicator_select_dlg.h"
#include "formula/indicator_usage_dlg.h"
#include "intraday/intraday_hooks.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

// Carries out the chart's commands, most of which arrive in OnCommand. That method first finds the
// pane an indicator message means, then changes the unit's names or flags, feeds the panes,
// recomputes the scales and repaints. Choices are also copied to the global options. Overlay
// commands work in two steps: they edit the stored list in g_ZstOverlays or the unit's own arrays,
// then send UNIT_REQUEST_DATA so that the data is loaded again. The lower-pane menu and its
// command share one name table, indexed by the position of a name among the accepted ones.
constexpr UINT kCmdLowerFirst = 35401;
// Most names FillLowerIndicatorMenu will list. Column breaks are set at entries 0 and 25, so a
// full list stands in two runs of 25.
constexpr int kMaxLowerMenu = 50;
// Counts GBK bytes, not characters: a Chinese character takes two, so six of them fit and the
// thirteenth byte can only hold a single-byte character.
constexpr std::size_t kNameChars = 13;
constexpr const char* kSpecialRefused = "分时图不支持特殊画线!";
constexpr const char* kOfflineText = "请先连接行情主站!";

// An acronym of the engine's record (GBK) as the chart keeps names: UTF-8 whose
// GBK form has at most 13 bytes.
std::string Cut(const char* text, std::size_t size) {
    // The cut comes after the conversion and uses the same limit as the menu names, so an acronym
    // has one form wherever the chart looks it up.
    return plat::Utf8CutToGbkBytes(plat::GbkFieldToUtf8(text, size), kNameChars);
}

// Lets callers pass ownerView unchecked; without a view the message box gets a null parent.
HWND HwndOf(const plat::Window* w) { return w ? w->hwnd() : nullptr; }

}  // namespace

// ---- Indicators -----------------------------------------------------------------------------

IntradayIndicatorPane* ZST_UNIT::CurrentIndicatorPane(std::string** name) {
    // The lower pane wins when both panes show an indicator: the main one is reached only if the
    // unit style is not kIndicator.
    if (unitStyle == zststyle::kIndicator) {
        *name = IsFutures() ? &lowerIndicatorFutures : &lowerIndicator;
        return &lowerPane;
    }
    if (overlays.mainIndicatorShown) {
        *name = &mainIndicator;
        return &mainPane;
    }
    // `*name` is left unset here, so a caller has to test the pane before it reads the name.
    return nullptr;
}

namespace {

// The lower pane's name becomes `acronym` (the futures one for a futures
// contract) and both names become the options.
void SetLowerName(ZST_UNIT& u, const std::string& acronym) {
    (u.IsFutures() ? u.lowerIndicatorFutures : u.lowerIndicator) = acronym;
    u.lowerPane.SetIndicator(u.IsFutures() ? u.lowerIndicatorFutures : u.lowerIndicator);
    // Feeding comes before the scales and painting comes last, the order kept wherever a pane is
    // given a named indicator.
    u.FeedPanes();
    u.ComputeScales();
    u.Repaint();
    g_ZstZb = u.lowerIndicator;
    g_ZstZb_QH = u.lowerIndicatorFutures;
}

// The indicator chosen in the selection dialog: its acronym, or empty after a
// cancel, a refusal or an unknown formula.
std::string ChooseIndicator(ZST_UNIT& u, const std::string& current, int mainPane) {
    // Technical indicators at parameter set 0.
    CIndicatorSelectDlg dlg(u.ownerView);
    // The last argument tells the dialog which pane asks: OnCommand passes 1 for the main chart
    // and 0 for the lower pane.
    dlg.SetOptions(0, 0, mainPane);
    dlg.SetCurrent(current);  // an acronym as the engine holds it
    if (dlg.DoModal() != IDOK)
        return {};
    // Formulas flagged special are turned down with a message, and the empty result makes the
    // caller leave its indicator as it was.
    if (dlg.special) {
        ShowMessage(nullptr, kSpecialRefused, MB_ICONEXCLAMATION);
        return {};
    }
    // The number is tested as well as the engine, so a dialog closed with OK but without a
    // selection ends as an empty name.
    const calc::tag_INDEXINFO* info =
        g_pFormulaCalc && dlg.number >= 0 ? g_pFormulaCalc->GetIndexInfo(0, dlg.number) : nullptr;
    return info ? Cut(info->acronym, sizeof info->acronym) : std::string();
}

}  // namespace

// Has the parameters of ShowChartMenu's adjust callback and works on `u` alone. It fills the menu
// and lowerMenuNames in step: entry k has command id 35401 + k and its name in slot k, and
// kLowerIndicatorItem expects that same k in wParam.
void ZST_UNIT::FillLowerIndicatorMenu(ZST_UNIT& u, plat::Menu& menu) {
    // Position of the first name in the popup: 2 as the menu is loaded, 5 once the three fixed
    // commands have been inserted at positions 1 to 3.
    int start = 2;
    if (!u.reserved) {
        menu.InsertMenu(1, MF_BYPOSITION | MF_STRING, 33064, "指标用法注释\tAlt+R");
        menu.InsertMenu(2, MF_BYPOSITION | MF_STRING, 33043, "调整指标参数\tAlt+T");
        menu.InsertMenu(3, MF_BYPOSITION | MF_STRING, 33255, "修改指标公式\tAlt+S");
        start = 5;
    }
    // Reset before filling, because OnCommand accepts an item number by comparing it with this
    // count.
    u.lowerMenuCount = 0;
    const int names = std::clamp(g_nOftenUseZb, 0, kMaxOftenUseZb);
    for (int i = 0; i < names && u.lowerMenuCount < kMaxLowerMenu; ++i) {
        const std::string name = plat::Utf8CutToGbkBytes(g_OftenUseZb[i], kNameChars);
        // A name the engine does not know is skipped without using up a number. If the second of
        // three names is unknown, the third gets k = 1 and id 35402, so ids and slots stay without
        // holes.
        if (name.empty() || !g_pFormulaCalc || !g_pFormulaCalc->GetIndexInfo(0, name.c_str()))
            continue;
        const int k = u.lowerMenuCount++;
        u.lowerMenuNames[k] = name;
        const UINT id = kCmdLowerFirst + static_cast<UINT>(k);
        // Inserting by position needs an item already standing there; at the end of the menu the
        // name is appended instead.
        if (start + k < static_cast<int>(menu.Items().size()))
            menu.InsertMenu(static_cast<UINT>(start + k), MF_BYPOSITION | MF_STRING, id, name);
        else
            menu.AppendMenu(MF_STRING, id, name);
        if (k == 0 || k == 25)
            SetMenuColumnBreak(start + k, &menu);
    }
}

// ---- Menus ----------------------------------------------------------------------------------

void ZST_UNIT::ShowChartMenu(UINT resource, int sub, int x, int y, bool viewOwns,
                             void (*adjust)(ZST_UNIT&, plat::Menu&)) {
    // The owner is the window that gets the chosen command: the view or the main frame.
    plat::Window* owner = viewOwns ? ownerView : plat::Window::FromHandle(g_pMainFrame.load());
    // The view is required even when the main frame owns the menu, since its client area is what
    // the position is converted from.
    if (!owner || !ownerView)
        return;
    const std::string text = plat::LoadTextResource(plat::GetResourceModule(), resource, plat::RT_MENU);
    plat::Menu menu;
    if (text.empty() || !menu.LoadFromText(text))
        return;
    plat::Menu* popup = menu.GetSubMenu(sub);
    if (!popup)
        return;
    // The menu is loaded afresh for each call, so items the callback inserts do not pile up from
    // one opening to the next.
    if (adjust)
        adjust(*this, *popup);
    // x and y are relative to the unit. With the unit at left 300, x = 20 becomes 320 in the view,
    // and ClientToScreen then makes it a screen position.
    plat::Point at{x + unitRect.left, y + unitRect.top};
    ownerView->ClientToScreen(at);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, owner);
}

// ---- Command messages -------------------------------------------------------------------------

int ZST_UNIT::OnCommand(UINT message, UINT wParam, int lParam) {
    // Filled by the first switch for the four messages that act on an existing indicator; the
    // second switch may use `name` and `pane` only in those cases.
    std::string* name = nullptr;
    IntradayIndicatorPane* pane = nullptr;
    switch (message) {
    case zstmsg::kIndicatorParams:
    case zstmsg::kIndicatorFormula:
    case zstmsg::kIndicatorUsage:
    case zstmsg::kIndicatorChanged:
        pane = CurrentIndicatorPane(&name);
        if (!pane)
            return UnitBase::ProcessMsg(message, wParam, lParam);
        break;
    default:
        break;
    }
    switch (message) {
    case zstmsg::kIndicatorParams: {
        const int number = g_pFormulaCalc ? g_pFormulaCalc->GetIndexNo(0, name->c_str()) : -1;
        // An unknown name, or no engine, still counts as handled: nothing opens and nothing
        // changes.
        if (number < 0)
            return 1;
        CIndicatorParamDlg dlg(ownerView);
        dlg.SetIndicator(0, number, 0, ownerView);
        if (dlg.DoModal() == IDOK) {
            // The name is the same as before; setting it again and feeding the panes is how the
            // new parameters reach the picture.
            pane->SetIndicator(*name);
            FeedPanes();
            ComputeScales();
            Repaint();
        }
        return 1;
    }
    case zstmsg::kIndicatorFormula: {
        const int number = g_pFormulaCalc ? g_pFormulaCalc->GetIndexNo(0, name->c_str()) : -1;
        if (number < 0)
            return 1;
        // Held at 1 while the formula dialog is open and its result is applied. No path leaves
        // between here and the reset below; a return added in between would have to clear it too.
        g_NoAutoRestart = 1;
        // The engine needs no second test: a number of 0 or more can only have come from it.
        if (g_pFormulaCalc->PopupDlg(ownerView, 0, number, 0) != 0) {
            pane->SetIndicator(*name);
            FeedPanes();
            ComputeScales();
            Repaint();
        }
        g_NoAutoRestart = 0;
        return 1;
    }
    case zstmsg::kIndicatorUsage: {
        CIndicatorUsageDlg dlg(ownerView);
        dlg.SetIndicator(0, *name);
        dlg.DoModal();
        return 1;
    }
    case zstmsg::kIndicatorChanged:
        pane->SetIndicator(*name);
        FeedPanes();
        ComputeScales();
        Repaint();
        return 1;
    case zstmsg::kChooseMainIndicator: {
        const std::string chosen = ChooseIndicator(*this, mainIndicator, 1);
        if (chosen.empty())
            return 0;
        mainIndicator = chosen;
        // The flag matters beyond painting: on a reload the panes are fed only if it is set or the
        // unit style is kIndicator.
        overlays.mainIndicatorShown = 1;
        mainPane.SetIndicator(mainIndicator);
        FeedPanes();
        ComputeScales();
        Repaint();
        g_ZstMainZb = mainIndicator;
        g_HasZstMainZb = 1;
        return 1;
    }
    case zstmsg::kDeleteMainIndicator:
        // Only the flags and the pane are cleared. mainIndicator keeps its name, so the next
        // selection dialog opens with the deleted indicator as the current one.
        overlays.mainIndicatorShown = 0;
        g_HasZstMainZb = 0;
        mainPane.SetIndicator("");
        ComputeScales();
        Repaint();
        return 1;
    case zstmsg::kChooseLowerIndicator: {
        // The pane itself is asked for its acronym, which spares a choice between the futures name
        // and the ordinary one.
        const std::string chosen = ChooseIndicator(*this, lowerPane.GetAcronym(), 0);
        if (chosen.empty())
            return 0;
        SetLowerName(*this, chosen);
        return 1;
    }
    case zstmsg::kLowerIndicatorItem:
        // The cast turns a huge unsigned value negative, so both ends are covered: with 8 names
        // listed, 0 to 7 pass and anything else returns 0.
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= lowerMenuCount)
            return 0;
        SetLowerName(*this, lowerMenuNames[wParam]);
        return 1;
    case zstmsg::kAddOverlay:
        return AddOverlayCommand();
    case zstmsg::kDeleteOverlays:
        if (overlays.count <= 0)
            return UnitBase::ProcessMsg(message, wParam, lParam);
        // Both clears precede the reload, because LoadData runs UpdateOverlays and has to find the
        // emptied state.
        ClearZstOverlays();
        ClearUnitOverlays();
        // A wParam of 0 asks for a full request. OnRequestData does not paint, hence the Repaint
        // that follows.
        ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        Repaint();
        return 1;
    case zstmsg::kAutoOverlays:
        UpdateOverlays();
        ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        Repaint();
        return 1;
    case zstmsg::kRangeStat:
        return RangeStatCommand(wParam, lParam);
    default:
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// ---- Overlays --------------------------------------------------------------------------------

void ZST_UNIT::ClearUnitOverlays() {
    // Only the unit's working copy goes. The stored list in g_ZstOverlays is untouched, and
    // callers that want it empty reset it themselves.
    overlays.count = 0;
    for (int k = 0; k < 3; ++k) {
        overlays.stocks[k] = nullptr;
        overlays.quotes[k] = QuoteRecord{};
        overlays.minuteCounts[k] = 0;
        std::memset(static_cast<void*>(overlays.raw[k]), 0, sizeof overlays.raw[k]);
        std::memset(static_cast<void*>(overlays.aligned[k]), 0, sizeof overlays.aligned[k]);
    }
}

namespace {

// One index covers two stores: values from kExtBase upward belong to extended instruments, smaller
// ones to the ordinary list.
InstrumentRecord* RecordOfIndex(int index) {
    if (!g_pStockDataManager || index < 0)
        return nullptr;
    return index >= StockDataManager::kExtBase ? g_pStockDataManager->GetExtStockByIndex(index)
                                               : g_pStockDataManager->GetStockByIndex(index);
}

// The record a stored entry names, null when the store has none.
InstrumentRecord* EntryRecord(int k) {
    if (!g_pStockDataManager)
        return nullptr;
    // Seven bytes for a six-byte code: a stored code that uses all six has no terminator, and the
    // extra zero supplies it.
    char code[7] = {};
    std::memcpy(code, g_ZstOverlays.codes[k], 6);
    const int market = g_ZstOverlays.markets[k];
    if (code[0] == '\0')
        return nullptr;
    // Markets up to 1 are looked up by code through an index, the others directly among the
    // extended instruments.
    if (market <= 1) {
        const int i = g_pStockDataManager->GetIndexByCode(code, market);
        return i >= 0 ? g_pStockDataManager->GetStockByIndex(i) : nullptr;
    }
    return g_pStockDataManager->FindExtStock(market, code);
}

// Writes the entry but not the list's count; the caller raises that when the entry is a new one.
void StoreEntry(int k, const InstrumentRecord* r) {
    g_ZstOverlays.markets[k] = r->market;
    // Zeroed first so that a code shorter than six bytes is followed by zeros, which EntryRecord
    // reads as its end.
    std::memset(g_ZstOverlays.codes[k], 0, sizeof g_ZstOverlays.codes[k]);
    std::memcpy(g_ZstOverlays.codes[k], r->code, std::min<std::size_t>(6, strnlen(r->code, sizeof r->code)));
}

}  // namespace

int ZST_UNIT::AddOverlayCommand() {
    const HWND parent = HwndOf(ownerView);
    // No stored entry while the automatic option is on means that what is shown was added
    // automatically. It has to go before a choice of the user's own, and any answer but Yes ends
    // the command.
    if (g_ZstOverlays.count == 0 && g_ZstAutoOverlay != 0) {
        if (ShowMessage(parent, "是否删除自动叠加的品种?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 1;
        g_ZstAutoOverlay = 0;
        ClearUnitOverlays();
        g_ZstOverlays.count = 0;
        // Painted at once, so the automatic overlays disappear even if the selection dialog below
        // is cancelled.
        Repaint();
    }
    if (TakesNoOverlay()) {
        ShowMessage(parent, "该品种不支持叠加!", MB_ICONEXCLAMATION);
        return 1;
    }
    if (overlays.count >= 3) {
        ShowMessage(parent, "超过叠加的最大品种数!", MB_ICONEXCLAMATION);
        return 1;
    }
    CSelectStockDlg dlg(stockIndex, ownerView);
    // The market is tested before the kind: an extended record of market 47 gives 4 even if its
    // kind is 2.
    int second = 1;
    if (isExtended && stockRecord && stockRecord->market == 47)
        second = 4;
    else if (isExtended && stockRecord && stockRecord->kind == 2)
        second = 5;
    dlg.SetOptions(1, second, stockRecord ? stockRecord->market : 0);
    if (dlg.DoModal() != IDOK || dlg.chosen < 0)
        return 1;
    InstrumentRecord* chosen = RecordOfIndex(dlg.chosen);
    if (!chosen)
        return 1;
    // Compares record pointers, which relies on the store handing out the same record for the same
    // instrument.
    if (chosen == stockRecord) {
        ShowMessage(parent, "当前品种已经存在该品种!", MB_ICONEXCLAMATION);
        return 1;
    }
    // In pair mode the choice replaces the second instrument of the pair and leaves the overlay
    // list alone.
    if (data.pairMode) {
        g_ZstOverlays.pairFlag = 1;
        g_ZstOverlays.pairMarket = chosen->market;
        std::memset(g_ZstOverlays.pairCode, 0, sizeof g_ZstOverlays.pairCode);
        std::memcpy(g_ZstOverlays.pairCode, chosen->code, std::min<std::size_t>(6, strnlen(chosen->code, 7)));
    } else {
        bool shown = false;
        for (int k = 0; k < overlays.count && k < 3; ++k)
            shown = shown || overlays.stocks[k] == chosen;
        if (!shown) {
            // An entry the store no longer has is not shown: its slot takes the
            // choice, else the choice follows the last entry.
            const int count = std::clamp<int>(g_ZstOverlays.count, 0, kMaxZstOverlays);
            // -1 means the list is full. With two entries stored and room left, slot is 2; if
            // entry 0 is no longer found, the loop changes it to 0.
            int slot = count < kMaxZstOverlays ? count : -1;
            for (int k = 0; k < count; ++k)
                if (!EntryRecord(k)) {
                    slot = k;
                    break;
                }
            if (slot >= 0) {
                StoreEntry(slot, chosen);
                // The count grows only for an appended entry; a reused slot already lies within
                // it.
                if (slot == count)
                    g_ZstOverlays.count = static_cast<std::int16_t>(count + 1);
            }
        }
    }
    ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    Repaint();
    return 1;
}

// ---- Range statistics --------------------------------------------------------------------------

int ZST_UNIT::RangeStatCommand(UINT wParam, int lParam) {
    if (!IsHostOnline()) {
        ShowMessage(HwndOf(ownerView), kOfflineText, MB_ICONSTOP);
        return UnitBase::ProcessMsg(zstmsg::kRangeStat, wParam, lParam);
    }
    std::uint8_t endBack = 0, startBack = 0;
    std::uint16_t endMinute = 0, startMinute = 0;
    const ZstLayout& L = layout;
    // 0 takes the range from the box dragged with the mouse; other values take the whole chart.
    if (wParam == 0) {
        // The larger x gives the end and the smaller the start, so the drag direction does not
        // matter: anchor 500 and corner 200 end at 500.
        XToDayTime(std::max(cursor.boxAnchorX, cursor.boxCornerX), &endBack, &endMinute);
        XToDayTime(std::min(cursor.boxAnchorX, cursor.boxCornerX), &startBack, &startMinute);
    } else {
        startBack = overlays.multiDayOn ? static_cast<std::uint8_t>(std::clamp(overlays.pastDays, 1, kMaxPastDays)) : 0;
        // The lower clamp keeps the index at 0 even while no session is laid out.
        const int last = std::clamp(L.sessionCount, 1, kMaxAxisSessions) - 1;
        // The whole range reaches 30 minutes past the sessions on both sides: an axis from 570
        // (9:30) to 900 (15:00) gives 540 and 930.
        startMinute = static_cast<std::uint16_t>(L.axisSessions[0][0] - 30);
        endMinute = static_cast<std::uint16_t>(L.axisSessions[last][1] + 30);
    }
    RangeStatRequest r;
    r.unit = this;
    r.stockIndex = stockIndex;
    r.date = historyDate != 0 ? historyDate : static_cast<std::uint32_t>(g_DataDate);
    r.endDaysBack = endBack;
    // Widened by one more minute at each end: a box from 600 to 660 is sent as 599 and 661.
    r.endMinute = endMinute + 1;
    r.startDaysBack = startBack;
    r.startMinute = startMinute - 1;
    r.pastDays = reserved ? g_MultiDayPastHist : g_MultiDayPast;
    // The hook is optional; without it nothing opens and the command still counts as handled.
    if (GetIntradayHooks().openRangeStat)
        GetIntradayHooks().openRangeStat(r);
    return 1;
}

// ---- Coordinates ------------------------------------------------------------------------------

double ZST_UNIT::YToPrice(int y) const {
    const ZstLayout& L = layout;
    const double span = L.priceBottom - L.priceTop;
    // A chart not laid out yet answers with the axis centre. The negated test also catches a half
    // range that is not a number.
    if (span <= 0 || !(L.priceHalfRange > 0))
        return L.axisCentre;
    // Distance from the top in price units, the full height being twice the half range. With top
    // 20, bottom 220, half range 1 and centre 10, y = 70 gives d = 0.5: price 10.5, or 9.5 on a
    // flipped axis.
    const double d = (y - L.priceTop) * 2 * L.priceHalfRange / span;
    return g_ZstAxisFlip ? d - L.priceHalfRange + L.axisCentre : L.axisCentre + L.priceHalfRange - d;
}
