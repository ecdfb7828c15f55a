/*
 * Runs a modal window for one past day of an instrument, with the intraday chart on the left and a
 * side unit above a tab bar on the right. Commands, keys and mouse input pass through the dialog,
 * which handles some itself and forwards others to the two units. Both units share one request id,
 * and a reply is delivered when its id is current and its tag names a slot. Changing the day or
 * the tab renews the id first, so that late replies are dropped. The chosen tab, chart style and
 * side width live in globals and carry over to the next opening.
 */
#include "intraday/history_day_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/tooltips.h"
#include "core/chart_settings.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "libs/vynimg/vyn_image.h"
#include "options/data_export_dlg.h"
#include "platform/command.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "units/base/chart_dialog_hooks.h"
#include "units/base/placeholder_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/base/view_unit_ops.h"

namespace {

namespace ut = unit_types;

// The order is a contract: the position of a text is the tab number in TabUnit and the offset from
// kCmdTrades in the commands.
constexpr const char* kTabTexts[histday::kTabs] = {"分笔", "分钟", "数值"};
// Index 0 is Sunday, and TitleText uses the result of GetWeekday as the index.
constexpr const char* kWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
constexpr const char* kExported = "导出成功,是否打开此文件?";
constexpr const char* kTickNote =
    "请等待分笔请求数据停止后再打开导出文件。\r\n\r\n如果分笔请求停止了，请点击[确定]查看导出文件。";
constexpr const char* kTextOnly = "仅分时成交明细能导出文本数据!";
constexpr UINT kRelayEvent = 1031;  // the tooltip relay
constexpr int kDefaultWidth = 820, kDefaultHeight = 520;

// Points to the dialog while it is open but does not own it. OnInitDialog sets it, and OnCancel or
// the destructor clears it.
HistoryDayDlg* g_OpenHistoryDay = nullptr;

HistoryDayHooks& Hooks() {
    // A static inside the function is built at first use, so it exists even when code in another
    // file asks for it during program start.
    static HistoryDayHooks hooks;
    return hooks;
}

void SetDefaultHooks(HistoryDayHooks& h) {
    // The panel is created with new, and the dialog that receives it deletes it. A replacement
    // hook has to hand over ownership in the same way.
    h.createPanel = [](const UnitCreateInfo& info) -> UnitBase* { return new PlaceholderUnit(&info, info.unitType); };
    h.shown = [](plat::Window*) {};
}

struct HooksInit {
    // Fills in the defaults at program start. A hook set earlier during static initialisation
    // would be overwritten here.
    HooksInit() { SetDefaultHooks(Hooks()); }
} g_HooksInit;

// Type and style of the side unit of a tab.
void TabUnit(int tab, int* type, int* style) {
    // Tab 0 and numbers outside the known ones end in the trade list.
    switch (tab) {
    case 1: *type = ut::kFsb; *style = histday::kMinuteStyle; break;
    case 2: *type = histday::kPanelType; *style = histday::kPanelStyle; break;
    default: *type = ut::kTick; *style = histday::kTradeStyle; break;
    }
}

plat::DialogTemplate MakeTemplate() {
    plat::DialogTemplate t;
    t.caption = "历史分时";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
    t.size = plat::Size{kDefaultWidth, kDefaultHeight};
    return t;
}

// The cast to short keeps the sign. During a captured drag the mouse can be left of the window,
// and 0xFFFB must read as -5 and not as 65531.
int PointX(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<DWORD>(lp))); }
int PointY(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<DWORD>(lp))); }

}  // namespace

// Tab to open with, written when a dialog closes. The constructor clamps it, so a number out of
// range does no harm.
int g_HistoryDayTab = 0;
// Style of the chart unit, updated by the command that steps the pane kind and read at the next
// opening.
int g_HistoryDayStyle = 0;

HistoryDayHooks& GetHistoryDayHooks() { return Hooks(); }

void ResetHistoryDayHooks() {
    SetDefaultHooks(Hooks());
    g_HistoryDayTab = 0;
    g_HistoryDayStyle = 0;
}

HistoryDayDlg::HistoryDayDlg(plat::Window* parent) : plat::Dialog(MakeTemplate(), parent) {
    currentTab = static_cast<std::int16_t>(std::clamp(g_HistoryDayTab, 0, histday::kTabs - 1));
    // The chart's multi-day entries and the tabs show their state in the chart's menus.
    plat::CommandTarget::OnUpdateRange(zstmsg::kCmdIntradayToday, zstmsg::kCmdIntradayDays10, [](plat::CmdUI& ui) {
        // Reverses the mapping in OnCommand: with the multi-day view on and 4 past days, the entry
        // at kCmdIntradayToday + 4 gets the check mark.
        const UINT on = g_MultiDayOnHist ? zstmsg::kCmdIntradayToday + std::clamp(g_MultiDayPastHist, 1, 9)
                                         : zstmsg::kCmdIntradayToday;
        ui.SetCheck(ui.Id() == on ? 1 : 0);
    });
    plat::CommandTarget::OnUpdateRange(histday::kCmdTrades, histday::kCmdValues, [this](plat::CmdUI& ui) {
        // currentTab is read whenever the menu asks, so the mark follows later changes of the tab.
        ui.SetCheck(static_cast<int>(ui.Id() - histday::kCmdTrades) == currentTab ? 1 : 0);
    });
    plat::CommandTarget::OnUpdate(histday::kCmdSyncIndex, [](plat::CmdUI& ui) { ui.SetCheck(g_ZstOverlays.historyOverlay ? 1 : 0); });
    plat::CommandTarget::OnUpdate(histday::kCmdFlipAxis, [](plat::CmdUI& ui) { ui.SetCheck(g_ZstFlipAxis ? 1 : 0); });
}

HistoryDayDlg::~HistoryDayDlg() {
    // Repeats the clean-up of OnCancel for a dialog that ends in another way. Running both is
    // harmless: the units are null after the first pass, and the comparison with g_OpenHistoryDay
    // prevents a second call of the hook.
    g_HistoryDayTab = currentTab;
    DestroyUnits();
    if (tabBar && tabBar->IsWindow()) tabBar->DestroyWindow();
    tabBar.reset();
    if (g_OpenHistoryDay == this) {
        g_OpenHistoryDay = nullptr;
        if (Hooks().shown) Hooks().shown(nullptr);
    }
}

HistoryDayDlg* HistoryDayDlg::OpenWindow() { return g_OpenHistoryDay; }

int HistoryDayDlg::SideWidth() {
    // The global is clamped at each reading, so a width out of range cannot upset the layout.
    return std::clamp(g_HisFixedWidth, histday::kMinSide, histday::kMaxSide);
}

int HistoryDayDlg::BorderX() const { return GetClientRect().Width() - SideWidth(); }

// ---- Opening and the units -------------------------------------------------------------------

BOOL HistoryDayDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Set before the units are created, so OpenWindow already answers while they start up.
    g_OpenHistoryDay = this;
    if (Hooks().shown) Hooks().shown(this);
    const plat::Icon icon = plat::LoadIconResource(plat::kProgramModule, plat::ResId(histday::kIconId));
    if (!icon.IsNull()) SendMessage(WM_SETICON, 1, reinterpret_cast<LPARAM>(&icon));
    tabBar = std::make_unique<QOVA_SwitchEx>(GetSafeHwnd(), this);
    tabBar->SetSwitchBarStyle(1);
    if (tabBar->CreateBar(this, histday::kTabBarId)) {
        // The chart's bar colours: the background four times, the frame, text,
        // falling-bar and level colours, dark red arrows, 宋体 12.
        ApplyZstSwitchColors(*tabBar);
        for (int i = 0; i < histday::kTabs; ++i)
            tabBar->InsertItem(i, kTabTexts[i], WM_COMMAND, histday::kCmdTrades + static_cast<UINT>(i), 0, FALSE,
                               FALSE, FALSE);
    }
    if (g_pStockDataManager)
        if (const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(stockIndex)) {
            // The record is copied, so the dialog needs no pointer into the store afterwards.
            // Without a record the title has no name or code, and export and the index overlay do
            // nothing.
            record = *r;
            hasRecord = true;
        }
    client = GetClientRect();
    // Slot 0 is the chart and slot 1 the side unit. The layout comes last, because it gives both
    // their rectangles before it asks them to request data.
    CreateSlot(0, ut::kZst, g_HistoryDayStyle);
    int type = 0, style = 0;
    TabUnit(currentTab, &type, &style);
    CreateSlot(1, type, style);
    units.count = 2;
    LayoutUnits(2);
    return TRUE;
}

void HistoryDayDlg::CreateSlot(int slot, int type, int style) {
    if (slot < 0 || slot > 1) return;
    // The slot owns its unit. The pointer is cleared right after the delete, so a message that
    // arrives during creation does not reach the freed unit.
    delete units.units[slot];
    units.units[slot] = nullptr;
    unitTypes[slot] = static_cast<std::uint16_t>(type);
    unitStyles[slot] = static_cast<std::uint16_t>(style);
    UnitCreateInfo info;
    info.ownerView = this;
    info.viewMode = histday::kViewValue;
    info.unitTable = &units;
    info.unitNo = slot;
    info.unitType = type;
    info.unitStyle = style;
    info.inLayoutView = 0;
    info.reserved = 1;  // a history-day unit
    info.viewFlag = 0;
    UnitBase* u = nullptr;
    // A type that is not listed, or a panel without a hook, leaves the slot empty. The loops over
    // the units test for null for that reason.
    if (type == ut::kZst || type == ut::kTick || type == ut::kFsb)
        u = CreateUnitOfType(info);
    else if (type == histday::kPanelType && Hooks().createPanel)
        u = Hooks().createPanel(info);
    units.units[slot] = u;
    if (!u) return;
    // The instrument goes out before the date. The cast through 16 bits keeps a negative index
    // from spreading over the upper half: -1 is sent as 65535.
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(static_cast<std::uint16_t>(stockIndex)), 0);
    u->ProcessMsg(UNIT_SET_HISDATE, static_cast<UINT>(date), 0);
    SetWindowText(TitleText());
}

std::string HistoryDayDlg::TitleText() const {
    std::string name, code;
    if (hasRecord) {
        // The fields may fill their arrays without a closing zero, so the length is limited to the
        // field size.
        name = plat::GbkToUtf8(std::string(record.name, ::strnlen(record.name, sizeof(record.name))));
        code = std::string(record.code, ::strnlen(record.code, sizeof(record.code)));
    }
    const int weekday = GetWeekday(date);
    char day[64];
    // date packs year, month and day in decimal digits: the division by 10000 gives the year, and
    // the remainders give month and day.
    std::snprintf(day, sizeof day, "%04d年%02d月%02d日", date / 10000, date / 100 % 100, date % 100);
    // A weekday outside 0 to 6 falls back to the first name, which keeps the index inside the
    // table.
    return name + "(" + code + ") " + day + " " + kWeekdays[weekday >= 0 && weekday < 7 ? weekday : 0] +
           " PageUp/Down:前后日 " + g_AppTitle;
}

void HistoryDayDlg::LayoutUnits(int mode) {
    // Modes 0 and 1 paint after placing and are passed on as the paint argument, while mode 2
    // requests data instead. Other values, such as the 3 from WM_SIZE, set the rectangles without
    // painting.
    client = GetClientRect();
    const int side = SideWidth();
    // In a client area 820 wide with a side width of 260, the chart gets columns 0 to 559. The max
    // calls stop a small window from producing negative sizes.
    const int W = std::max(0, client.Width() - side), H = client.Height();
    unitRects[0] = plat::Rect{0, 0, W, H};
    unitRects[1] = plat::Rect{W, 0, W + side, std::max(0, H - histday::kStripHeight)};
    for (int i = 0; i < 2; ++i)
        if (UnitBase* u = units.units[i]) {
            const plat::Rect& r = unitRects[i];
            u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(r.left, r.top), UnitRectLParam(r.Width(), r.Height()));
        }
    if (mode == 0 || mode == 1)
        ToAllUnits(UNIT_PAINT, static_cast<UINT>(mode), 0);
    else if (mode == 2)
        ToAllUnits(UNIT_REQUEST_DATA, 0, 0);
    PlaceTabBar();
    // The bar is told the tab at each layout, so it also follows a change made by key or menu.
    if (tabBar) tabBar->SetCurSel(currentTab);
}

void HistoryDayDlg::PlaceTabBar() {
    if (!tabBar || !tabBar->IsWindow()) return;
    const plat::Rect& r = unitRects[1];
    tabBar->SetWindowPos(nullptr, r.left, r.bottom, r.Width(), histday::kStripHeight, SWP_NOZORDER);
}

void HistoryDayDlg::SwitchTab(int tab) {
    tab = std::clamp(tab, 0, histday::kTabs - 1);
    if (tab == currentTab) return;
    currentTab = static_cast<std::int16_t>(tab);
    // The new id must come before the new unit. A reply still on its way for the old one carries
    // the same slot number and would otherwise go to its successor. The chart's open requests lose
    // their replies as well.
    RenewRequestId();
    int type = 0, style = 0;
    TabUnit(tab, &type, &style);
    CreateSlot(1, type, style);
    if (UnitBase* u = units.units[1]) u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    LayoutUnits(0);
    plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
}

void HistoryDayDlg::RenewRequestId() {
    // The queue counts of both connections are reset along with the id, since units may have asked
    // through either of them.
    if (g_pMainHostConn) g_pMainHostConn->SetQueuedCount(0);
    if (g_pExtHostConn) g_pExtHostConn->SetQueuedCount(0);
    requestId = NextRequestId(&requestCounter, histday::kRequestKind);
}

void HistoryDayDlg::ToAllUnits(UINT message, UINT wParam, int lParam) {
    for (int i = 0; i < 2; ++i)
        if (UnitBase* u = units.units[i]) u->ProcessMsg(message, wParam, lParam);
}

bool HistoryDayDlg::ChartInSlot0() const { return units.units[0] && unitTypes[0] == ut::kZst; }

bool HistoryDayDlg::ChartReady() const {
    if (!ChartInSlot0()) return false;
    const auto* z = dynamic_cast<const ZST_UNIT*>(units.units[0]);
    // The chart counts as ready when the host is offline, since no data will come, or once its
    // data has arrived.
    if (!z) return true;  // another class registered for the type: nothing to wait for
    return !z->IsHostOnline() || z->data.dataReady != 0;
}

void HistoryDayDlg::DestroyUnits() {
    for (int i = 0; i < 2; ++i) {
        delete units.units[i];
        // Clearing the pointers allows repeated calls, and the count of 0 makes OnReply ignore
        // replies that still come in.
        units.units[i] = nullptr;
    }
    units.count = 0;
}

// ---- Days ------------------------------------------------------------------------------------

void HistoryDayDlg::StepDay(bool next) {
    if (!klineView || !klineView->IsWindow()) return;
    // The K-line view knows which days exist, so it picks the neighbour and answers with its date.
    // Zero, a negative value or the same date means that there is nowhere to go.
    const LRESULT got = klineView->SendMessage(histday::kViewStepDay, next ? 1 : 0, 0);
    const int newDate = static_cast<int>(got);
    if (newDate <= 0 || newDate == date) return;
    // Renewed before the units hear of the new day, so that replies for the day just left no
    // longer match.
    RenewRequestId();
    date = newDate;
    for (int i = 0; i < 2; ++i)
        if (UnitBase* u = units.units[i]) {
            u->ProcessMsg(UNIT_SET_HISDATE, static_cast<UINT>(date), 0);
            SetWindowText(TitleText());
            u->ProcessMsg(UNIT_PAINT, 1, 0);
        }
}

// ---- Replies ---------------------------------------------------------------------------------

void HistoryDayDlg::OnReply(WPARAM connection) {
    // Only the header of the connection that delivered the reply: a reply left in
    // the other connection's area under the same id is not handed on again.
    const int extended = connection == 1 ? 1 : 0;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(extended));
    // An id of 0 means that nothing has been requested yet, so a header of zeros is not taken for
    // a match.
    if (requestId == 0 || h.seqId != requestId) return;
    int unitNo = -1, kind = 0;
    // The tag holds the slot that asked and the kind of data. Both limits are tested before the
    // slot number is used as an index.
    SplitReplyTag(h.tag, &unitNo, &kind);
    if (unitNo < 0 || unitNo >= units.count || unitNo > 1) return;
    if (UnitBase* u = units.units[unitNo]) u->ProcessMsg(UNIT_REPLY, static_cast<UINT>(kind), extended);
}

// ---- Messages --------------------------------------------------------------------------------

LRESULT HistoryDayDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        // The dialog paints first and the units afterwards, or its background would cover them.
        const LRESULT r = plat::Dialog::WindowProc(msg, wp, lp);
        ToAllUnits(UNIT_PAINT, 0, 0);
        return r;
    }
    case WM_SIZE: {
        const LRESULT r = plat::Dialog::WindowProc(msg, wp, lp);
        LayoutUnits(3);
        return r;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        OnMouse(msg, wp, lp);
        return 0;
    case UM_ALLOC_REQUEST_ID:
        // Units call this before they send a request and pick up the id from g_RequestSeqId. It is
        // drawn once and then shared until RenewRequestId changes it.
        if (requestId == 0) RenewRequestId();
        g_RequestSeqId = requestId;
        return 0;
    case UM_REPLY_ARRIVED:
        OnReply(wp);
        return 0;
    case UM_UNIT_NOTIFY:
        // The chart reports the chosen minute, and the side unit follows it.
        if (wp == zstmsg::kNotifyEnter)
            if (UnitBase* u = units.units[1]) u->ProcessMsg(histday::kUnitFollowMinute, 1, static_cast<int>(lp));
        return 0;
    default: break;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

void HistoryDayDlg::OnMouse(UINT msg, WPARAM wp, LPARAM lp) {
    const int x = PointX(lp), y = PointY(lp);
    const int border = BorderX();
    // The splitter reacts within kSplitZone pixels on both sides of the border.
    const bool inZone = std::abs(x - border) <= histday::kSplitZone && y >= 0 && y < GetClientRect().Height();
    if (dragging) {
        if (msg == WM_MOUSEMOVE) {
            // The line is drawn with XOR, so the old position is drawn again to erase it before
            // the new one appears.
            if (dragX >= 0) DrawSplitLine(dragX);
            dragX = std::clamp(x, 0, GetClientRect().Width());
            DrawSplitLine(dragX);
            return;
        }
        if (msg == WM_LBUTTONUP) {
            if (dragX >= 0) DrawSplitLine(dragX);
            dragX = -1;
            dragging = false;
            plat::ReleaseCapture();
            // The side width is what remains to the right of the mouse: released at x = 600 in a
            // client area 820 wide, it becomes 220, subject to the limits.
            g_HisFixedWidth = std::clamp(GetClientRect().right - x, histday::kMinSide, histday::kMaxSide);
            LayoutUnits(0);
            plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
        }
        // During a drag the units receive no mouse messages, whatever the button.
        return;
    }
    if (inZone && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN)) {
        plat::SetCursor(plat::LoadStandardCursor(IDC_SIZEWE));
        if (msg == WM_LBUTTONDOWN) {
            dragging = true;
            // Capture keeps the moves and the release coming when the mouse leaves the window.
            // Without it the drag could stay active.
            SetCapture();
            dragX = border;
            DrawSplitLine(dragX);
        }
        return;
    }
    if (msg == WM_LBUTTONUP) return;
    const plat::Point p{x, y};
    // The unit under the mouse gets the message with coordinates of the dialog, not of its own
    // corner.
    for (int i = 0; i < 2; ++i)
        if (UnitBase* u = units.units[i]; u && unitRects[i].Contains(p)) {
            u->ProcessMsg(msg, static_cast<UINT>(wp), static_cast<int>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
            return;
        }
}

void HistoryDayDlg::DrawSplitLine(int x) {
    plat::Dc* dc = GetDC();
    if (!dc) return;
    // RestoreDC takes the pen out of the dc before the pen object goes out of scope, and brings
    // the drawing mode back too.
    const int saved = dc->SaveDC();
    plat::Pen pen(PS_SOLID, 1, SchemeColor(0) ^ SchemeColor(5));
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    dc->MoveTo(x, 0);
    dc->LineTo(x, GetClientRect().Height());
    dc->RestoreDC(saved);
    ReleaseDC(dc);
}

BOOL HistoryDayDlg::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = LOWORD(wp);
    // Null when slot 0 holds no chart, and the commands below test for that.
    UnitBase* chart = ChartInSlot0() ? units.units[0] : nullptr;
    if (id >= histday::kCmdTrades && id <= histday::kCmdValues) {
        SwitchTab(static_cast<int>(id - histday::kCmdTrades));
        return TRUE;
    }
    if (id >= zstmsg::kCmdIntradayToday && id <= zstmsg::kCmdIntradayDays10) {
        // Ignored while the chart is still waiting for its data, though the command counts as
        // handled.
        if (chart && ChartReady()) {
            RenewRequestId();
            // The offset of the entry is the number of past days: kCmdIntradayToday + 4 sets 4 and
            // turns the multi-day view on. The entry for the single day stores 1 and turns it off.
            g_MultiDayPastHist = id == zstmsg::kCmdIntradayToday ? 1 : static_cast<int>(id - zstmsg::kCmdIntradayToday);
            g_MultiDayOnHist = id != zstmsg::kCmdIntradayToday ? 1 : 0;
            chart->ProcessMsg(zstmsg::kMultiDayChanged, 0, 0);
        }
        return TRUE;
    }
    if (id >= histday::kCmdLowerItemFirst && id <= histday::kCmdLowerItemLast) {
        if (chart) chart->ProcessMsg(zstmsg::kLowerIndicatorItem, id - histday::kCmdLowerItemFirst, 0);
        return TRUE;
    }
    switch (id) {
    case histday::kCmdChooseLower:
        if (chart) chart->ProcessMsg(zstmsg::kChooseLowerIndicator, 0, 0);
        return TRUE;
    case histday::kCmdChooseMain:
        if (chart) chart->ProcessMsg(zstmsg::kChooseMainIndicator, 0, 0);
        return TRUE;
    case histday::kCmdDeleteMain:
        if (chart) chart->ProcessMsg(zstmsg::kDeleteMainIndicator, 0, 0);
        return TRUE;
    case histday::kCmdStepPaneKind:
        if (chart) {
            chart->ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
            // The chart picks the next style itself, so it is read back afterwards for the slot
            // and for the next opening.
            g_HistoryDayStyle = chart->unitStyle;
            unitStyles[0] = static_cast<std::uint16_t>(chart->unitStyle);
        }
        return TRUE;
    case histday::kCmdFlipAxis:
        g_ZstFlipAxis = g_ZstFlipAxis ? 0 : 1;
        if (chart) chart->ProcessMsg(zstmsg::kOptionsChanged, 0, 0);
        return TRUE;
    case histday::kCmdRangeStat:
    case histday::kCmdRangeStatAll:
        if (chart) chart->ProcessMsg(zstmsg::kRangeStat, id == histday::kCmdRangeStat ? 0 : 1, 0);
        return TRUE;
    case histday::kCmdSyncIndex:
        if (chart && hasRecord) {
            g_ZstOverlays.historyOverlay = g_ZstOverlays.historyOverlay ? 0 : 1;
            // The flag is flipped first, and its new value decides whether overlays are added or
            // removed.
            chart->ProcessMsg(g_ZstOverlays.historyOverlay ? zstmsg::kAutoOverlays : zstmsg::kDeleteOverlays, 0, 0);
        }
        return TRUE;
    case histday::kCmdExport:
        Export();
        return TRUE;
    default: break;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

// Left empty so that the Enter key does not close the window.
void HistoryDayDlg::OnOK() {}

void HistoryDayDlg::OnCancel() {
    if (dragging) {
        dragging = false;
        plat::ReleaseCapture();
    }
    g_HistoryDayTab = currentTab;
    // The units go while the dialog's window still exists, before EndDialog, because they use it
    // as their owner.
    DestroyUnits();
    if (g_OpenHistoryDay == this) {
        g_OpenHistoryDay = nullptr;
        if (Hooks().shown) Hooks().shown(nullptr);
    }
    EndDialog(IDCANCEL);
}

// ---- Keys ------------------------------------------------------------------------------------

bool HistoryDayDlg::PreTranslateMessage(plat::Msg& msg) {
    const UINT vk = static_cast<UINT>(msg.wParam);
    switch (msg.message) {
    case WM_SYSKEYDOWN:
        if (ChartInSlot0() && vk >= '0' && vk <= '9') {
            // Alt with 1 to 9 selects the first nine entries, so Alt+3 gives kCmdIntradayToday +
            // 2, and Alt+0 stands for the ten-day entry.
            const UINT command = vk == '0' ? zstmsg::kCmdIntradayDays10 : zstmsg::kCmdIntradayToday + (vk - '1');
            PostMessage(WM_COMMAND, command, 0);
            return true;
        }
        break;
    case WM_KEYDOWN:
        if (vk == VK_ESCAPE) {
            // The chart gets Escape first and answers 1 if it had a use for it. Otherwise the key
            // closes the dialog.
            if (ChartInSlot0() && units.units[0]->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 1) == 1) return true;
            OnCancel();
            return true;
        }
        // Both units see the key, and the message ends here, so the base dialog does not use it
        // for moving between controls.
        ToAllUnits(WM_KEYDOWN, vk, 1);
        if (vk == VK_DELETE) PostMessage(WM_COMMAND, IDCANCEL, 0);
        if (vk == 'W' || vk == VK_F8) PostMessage(WM_COMMAND, histday::kCmdRangeStatAll, 0);
        return true;
    case WM_KEYUP:
        // Acting on the release means one day per press, since a held key repeats the key-down
        // message and not the key-up.
        if (vk == VK_PRIOR || vk == VK_NEXT) {
            StepDay(vk == VK_NEXT);
            return true;
        }
        if (vk == VK_ADD) {
            const bool back = (plat::GetKeyState(VK_SHIFT) & 0x8000) != 0;
            // Adding kTabs - 1 steps back without a negative remainder: with three tabs, going
            // back from 0 gives 2 % 3 = 2.
            SwitchTab((currentTab + (back ? histday::kTabs - 1 : 1)) % histday::kTabs);
            return true;
        }
        break;
    case WM_CHAR:
        ToAllUnits(WM_CHAR, vk, static_cast<int>(msg.lParam));
        return true;
    default: break;
    }
    RelayToTips(msg);
    return plat::Dialog::PreTranslateMessage(msg);
}

void HistoryDayDlg::RelayToTips(plat::Msg& msg) {
    if (g_pToolTipManager) g_pToolTipManager->RelayEvent(&msg);
    if (!ChartInSlot0()) return;
    if (auto* z = dynamic_cast<ZST_UNIT*>(units.units[0])) {
        // The message is passed by address, so it has to be sent and not posted: msg is valid
        // during this call.
        if (z->tip.IsWindow()) z->tip.SendMessage(kRelayEvent, 0, reinterpret_cast<LPARAM>(&msg));
        if (z->tradeTip.IsWindow()) z->tradeTip.SendMessage(kRelayEvent, 0, reinterpret_cast<LPARAM>(&msg));
    }
}

// ---- Export ----------------------------------------------------------------------------------

plat::Bitmap HistoryDayDlg::ClientPicture() {
    const plat::Rect c = GetClientRect();
    plat::Bitmap picture;
    // If the bitmap cannot be created, the caller receives a null picture and gives up the export.
    if (!picture.Create(c.Width(), c.Height())) return picture;
    plat::Dc dc(picture);
    {
        plat::Bitmap screen = BackingImage();
        // The dialog's image includes its frame and caption, and the offset skips them.
        const plat::Point at = ClientOffset();
        plat::Dc src(screen);
        dc.BitBlt(0, 0, c.Width(), c.Height(), &src, at.x, at.y, SRCCOPY);
    }
    // The tab strip is part of what the dialog shows.
    if (tabBar && tabBar->IsWindow() && tabBar->IsWindowVisible()) {
        // The bar has an image of its own, and its place is known in screen coordinates.
        // Subtracting the client origin turns it into a place in the picture.
        plat::Point origin{0, 0};
        ClientToScreen(origin);
        const plat::Rect r = tabBar->GetWindowRect();
        plat::Bitmap image = tabBar->BackingImage();
        plat::Dc src(image);
        dc.BitBlt(r.left - origin.x, r.top - origin.y, r.Width(), r.Height(), &src, 0, 0, SRCCOPY);
    }
    plat::Pen* old = g_DrawHelper.SelectPen(&dc, 0);
    g_DrawHelper.DrawBox(&dc, 1, 1, c.Width() - 2, c.Height() - 2);
    g_DrawHelper.RestorePen(&dc, old);
    return picture;
}

bool HistoryDayDlg::ExportPicture(const std::string& path) {
    // Sent and not posted, so the image is up to date before it is copied.
    SendMessage(WM_PAINT, 0, 0);
    const std::string folder = plat::JoinPath(g_HomePath, "tmp");
    const std::string bmp = plat::JoinPath(folder, "tmp.bmp");
    // The PNG is written beside its target and renamed once complete. A failed export therefore
    // leaves no half-written file under the chosen name, and the partial file is removed.
    const std::string part = path + ".~tmp";
    plat::CreateFolders(folder);
    bool ok = false;
    const plat::Bitmap picture = ClientPicture();
    if (!picture.IsNull() && picture.SaveBmp(bmp)) {
        vynimg::VynImage* image = vynimg::NewVYNImg();
        if (image && image->Load(bmp, vynimg::kLoadFile) && image->Save(part, vynimg::kFormatPng))
            ok = plat::RenameFile(part, path, true);
        vynimg::DeleteVYNImg(image);
    }
    if (!ok) plat::DeleteFile(part);
    plat::DeleteFile(bmp);
    return ok;
}

void HistoryDayDlg::Export() {
    if (!hasRecord) return;
    CDataExportDlg dlg(this);
    char name[64];
    std::snprintf(name, sizeof name, "%d-%s", date,
                  std::string(record.code, ::strnlen(record.code, sizeof(record.code))).c_str());
    dlg.fileName = name;
    if (dlg.DoModal() != IDOK || dlg.path.empty()) return;
    std::string question;
    // Kinds other than text and sheet are saved as pictures of the window.
    if (dlg.kind != CDataExportDlg::kText && dlg.kind != CDataExportDlg::kSheet) {
        if (!ExportPicture(dlg.path)) return;
        question = kExported;
    } else {
        // Text export works with the trade list in slot 1. With another tab open, the user gets a
        // message and nothing is written.
        ViewUnitOps* ops = unitTypes[1] == ut::kTick ? ViewOpsOf(units.units[1]) : nullptr;
        if (!ops) {
            ShowMessage(GetSafeHwnd(), kTextOnly, MB_ICONEXCLAMATION);
            return;
        }
        // The list goes on writing while its tick requests run: it writes the file itself.
        if (!ops->ExportData(dlg.path, dlg.kind)) return;
        question = kTickNote;
    }
    if (ShowMessage(GetSafeHwnd(), question.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        plat::OpenWithDesktop(dlg.path);  // the path is one argument, never a shell line
}

// ---- Installer -------------------------------------------------------------------------------

void InstallHistoryDayDialog() {
    GetChartDialogHooks().openHistoryDay = [](int runningIndex, std::uint32_t day, plat::Window* view) {
        HistoryDayDlg dlg(view);
        // The fields are set before DoModal, because OnInitDialog reads the index and the date to
        // create the units. The view serves both as the parent and as the source of neighbouring
        // days for StepDay.
        dlg.stockIndex = static_cast<std::int16_t>(runningIndex);
        dlg.date = static_cast<std::int32_t>(day);
        dlg.klineView = view;
        dlg.DoModal();
    };
}
