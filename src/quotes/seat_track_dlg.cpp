/*
 * Finds seats in the cached broker files, asks the extended host where one seat is quoting, and
 * shows the answer in an ask list and a bid list. Search fills the seat list; a double click
 * there, StartTracking and the refresh timer all lead to Track, which takes a new request id and
 * sends. The reply returns through WindowProc to OnReply, which checks that id, orders the records
 * by level and instrument and has FillSide write the rows. Rows carry a seat number or a store
 * index as item data, and OpenSelected reads it back.
 */
#include "quotes/seat_track_dlg.h"

#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/frame_hooks.h"
#include "core/frame_messages.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/notify.h"
#include "platform/text.h"
#include "quotes/broker_seats.h"

std::int32_t g_CurrentSeat = 0;

namespace {

// One hook for the whole program, not one per window: OnInitDialog passes it the window and
// OnDestroy passes null.
std::function<void(plat::Window*)> g_ReceiverHook;

using D = CSeatTrackDlg;

plat::DialogTemplate SeatTemplate(ColorStatic* ask, ColorStatic* bid) {
    plat::DialogTemplate t;
    t.caption = "经纪席位追踪";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    t.size = plat::Size{560, 420};
    t.AddRadio(D::kBySeatId, "席位编号", plat::Rect{10, 10, 88, 30}, true);
    t.AddRadio(D::kByNameId, "席位名称", plat::Rect{10, 40, 88, 60}, false);
    t.AddEdit(D::kSeatEditId, plat::Rect{92, 8, 200, 30}, ES_AUTOHSCROLL | WS_TABSTOP);
    t.AddCombo(D::kCompanyComboId, plat::Rect{92, 38, 200, 200}, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
    t.AddButton(D::kSearchId, "搜索席位", plat::Rect{206, 8, 276, 60});
    t.Add(plat::kind::ListView, D::kSeatListId, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
          plat::Rect{10, 68, 276, 384});
    t.AddStatic(D::kHintId, "双击查看", plat::Rect{10, 390, 276, 410});
    t.AddStatic(D::kAskLabelId, "经纪卖盘", plat::Rect{286, 8, 550, 26}).object = ask;
    t.Add(plat::kind::ListView, D::kAskListId, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
          plat::Rect{286, 28, 550, 200});
    t.AddStatic(D::kBidLabelId, "经纪买盘", plat::Rect{286, 206, 550, 224}).object = bid;
    t.Add(plat::kind::ListView, D::kBidListId, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
          plat::Rect{286, 226, 550, 384});
    t.AddCheck(D::kAutoRefreshId, "自动刷新追踪结果", plat::Rect{286, 390, 550, 410});
    return t;
}

// strnlen stops at n, so a fixed-width field filled to its last byte, with no terminator, is still
// read within bounds.
std::string Utf8(const char* gbk, std::size_t n) { return plat::GbkToUtf8(std::string(gbk, strnlen(gbk, n))); }

// Pads to at least four digits: 17 gives "0017", while 12345 stays "12345".
std::string Seat4(std::int32_t seat) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", seat);
    return b;
}

}  // namespace

void CSeatTrackDlg::SetReceiverHook(std::function<void(plat::Window*)> hook) { g_ReceiverHook = std::move(hook); }

// The base class is built before the members, so the two labels are not yet constructed when
// SeatTemplate gets their addresses; it may store the pointers but must not use the labels.
CSeatTrackDlg::CSeatTrackDlg(plat::Window* parent)
    : plat::Dialog(SeatTemplate(&askLabel_, &bidLabel_), parent), owner_(parent ? parent->GetSafeHwnd() : nullptr) {
    // Each handler captures its own list id by value, because the loop variable is gone by the
    // time a double click arrives.
    for (UINT list : {kSeatListId, kAskListId, kBidListId})
        OnNotifyId(list, NM_DBLCLK, [this, list](plat::NmHdr&) -> LRESULT {
            OpenSelected(list);
            return 0;
        });
}

BOOL CSeatTrackDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Runs before StartTracking can send the first request below, so the receiver is already set
    // when its reply comes.
    if (g_ReceiverHook) g_ReceiverHook(this);
    askLabel_.SetTextColor(RGB(0, 128, 0));
    bidLabel_.SetTextColor(RGB(255, 0, 0));
    if (auto* combo = ItemAs<plat::ComboBox>(kCompanyComboId)) {
        // Index 0 sets the height of the drop-down rows, and -1 that of the selection field.
        combo->SetItemHeight(0, 16);
        combo->SetItemHeight(-1, 16);
    }
    SetMode(0);
    CheckRadio(kBySeatId, kByNameId, kBySeatId);
    CheckItem(kAutoRefreshId, autoRefresh_ ? BST_CHECKED : BST_UNCHECKED);
    if (auto* l = ItemAs<plat::ListView>(kSeatListId)) {
        l->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        l->InsertColumn(0, "代码", LVCFMT_LEFT, 40);
        l->InsertColumn(1, "席位简称", LVCFMT_LEFT, 100);
    }
    for (UINT id : {kAskListId, kBidListId})
        if (auto* l = ItemAs<plat::ListView>(id)) {
            l->SetExtendedStyle(LVS_EX_FULLROWSELECT);
            l->InsertColumn(0, "代码", LVCFMT_LEFT, 40);
            l->InsertColumn(1, "证券名称", LVCFMT_LEFT, 110);
            l->InsertColumn(2, "挂盘价格", LVCFMT_LEFT, 60);
        }
    // Both -1 (none) and 0 skip the first request; the timer starts either way, for a seat picked
    // later.
    if (seatToTrack_ >= 1) StartTracking(seatToTrack_);
    SetTimer(kRefreshTimer, kRefreshMs);
    return TRUE;
}

// Enables the input that belongs to the mode and disables the other. Each switch to name mode
// reads the company file again, so the combo follows changes in it.
void CSeatTrackDlg::SetMode(int mode) {
    searchMode_ = mode;
    EnableItem(kSeatEditId, mode == 0);
    EnableItem(kCompanyComboId, mode == 1);
    if (mode == 1) FillCompanies();
}

void CSeatTrackDlg::FillCompanies() {
    auto* combo = ItemAs<plat::ComboBox>(kCompanyComboId);
    if (!combo) return;
    combo->ResetContent();
    std::vector<BrokerLine> lines;
    std::string error;
    // On failure the combo stays empty, and a message appears only if the reader gave an error
    // text.
    if (!ReadBrokerLines(BrokerCompanyFilePath(), &lines, &error)) {
        if (!error.empty()) ShowMessage(GetSafeHwnd(), error.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    for (const BrokerLine& l : lines) {
        const std::string shortName = plat::GbkToUtf8(l.field[1]);
        if (shortName.empty()) continue;
        // Several companies can share a short name; the exact search keeps one entry for each.
        if (combo->FindStringExact(-1, shortName) < 0) combo->AddString(shortName);
    }
}

void CSeatTrackDlg::AddSeatRow(std::int32_t seat) {
    auto* l = ItemAs<plat::ListView>(kSeatListId);
    if (!l) return;
    // Zero-filled, so the name column stays blank if no name is written for the seat.
    char shortName[21] = {};
    GetBrokerSeatName(seat, shortName, nullptr);
    // The seat number goes in as item data, so tracking never has to parse the padded text back.
    const int row = l->InsertItem(l->GetItemCount(), Seat4(seat), static_cast<LPARAM>(seat));
    l->SetItemText(row, 1, Utf8(shortName, sizeof shortName));
}

// Mode 0 matches the typed text anywhere in the seat number, so "12" finds "0123" and an empty box
// lists every usable seat. Mode 1 matches company names first and then lists the seats of each
// matching company.
void CSeatTrackDlg::Search() {
    auto* l = ItemAs<plat::ListView>(kSeatListId);
    std::vector<BrokerLine> seats;
    std::string error;
    if (searchMode_ == 0) {
        const std::string typed = GetItemText(kSeatEditId);
        if (l) l->DeleteAllItems();
        if (!ReadBrokerLines(BrokerSeatFilePath(), &seats, &error)) {
            if (!error.empty()) ShowMessage(GetSafeHwnd(), error.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
            return;
        }
        for (const BrokerLine& s : seats) {
            std::int32_t seat = 0;
            // Lines without a usable seat number are not seats.
            if (!ParseBrokerNumber(s.field[2], &seat) || seat < 0) continue;
            if (s.field[2].find(typed) != std::string::npos) AddSeatRow(seat);
        }
        return;
    }
    const std::string typed = GetItemText(kCompanyComboId);
    // Unlike number mode, an empty name is no search at all: the rows of the last search stay.
    if (typed.empty()) return;
    std::vector<BrokerLine> companies;
    if (!ReadBrokerLines(BrokerCompanyFilePath(), &companies, &error)) {
        if (l) l->DeleteAllItems();
        if (!error.empty()) ShowMessage(GetSafeHwnd(), error.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    if (l) l->DeleteAllItems();
    const bool haveSeats = ReadBrokerLines(BrokerSeatFilePath(), &seats, &error);
    if (!haveSeats && !error.empty()) ShowMessage(GetSafeHwnd(), error.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
    for (const BrokerLine& c : companies) {
        std::int32_t id = 0;
        if (!ParseBrokerNumber(c.field[0], &id) || id < 0) continue;
        // The files hold GBK text, so both names are converted before they are compared with the
        // control's text. A hit in either the short or the full name is enough.
        const std::string shortName = plat::GbkToUtf8(c.field[1]), fullName = plat::GbkToUtf8(c.field[2]);
        if (shortName.find(typed) == std::string::npos && fullName.find(typed) == std::string::npos) continue;
        for (const BrokerLine& s : seats) {
            std::int32_t company = 0, seat = 0;
            ParseBrokerNumber(s.field[0], &company);
            // Field 0 of a seat line names its company and is joined to field 0 of the company
            // line. Rows thus come out in company order, then in seat file order.
            if (company != id || !ParseBrokerNumber(s.field[2], &seat) || seat < 0) continue;
            AddSeatRow(seat);
        }
    }
}

// Forces number mode for one Search call and then restores the mode, so the radio buttons and
// enabled inputs do not change. Seat 17 is searched as "0017"; if no row is found, nothing is sent
// and g_CurrentSeat keeps its value.
void CSeatTrackDlg::StartTracking(int seat) {
    if (seat < 1) return;
    SetItemText(kSeatEditId, Seat4(seat));
    const int mode = searchMode_;
    searchMode_ = 0;
    Search();
    searchMode_ = mode;
    if (auto* l = ItemAs<plat::ListView>(kSeatListId); l && l->GetItemCount() > 0)
        Track(static_cast<int>(l->GetItemData(0)));
}

// The seat is remembered even when the host is offline, so a later timer tick can send the request
// again. Storing the new id makes OnReply drop a late answer that carries an earlier one.
void CSeatTrackDlg::Track(int seat) {
    g_CurrentSeat = seat;
    requestId_ = NextRequestId(&requestId_, kSeqKind);
    g_RequestSeqId = requestId_;
    g_RequestTag = static_cast<std::uint16_t>(kReplyTag);
    if (g_pRequestBuffer && g_ExtHostOnline.load()) g_pRequestBuffer->ExtReqSeatTrack(seat);
}

void CSeatTrackDlg::OnReply(int connection) {
    if (connection != 1) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    // Id 0 means that this window has not asked for anything yet, so a header with a zero id must
    // not match it.
    if (h.seqId != requestId_ || requestId_ == 0) return;
    SeatTrackRecord records[kMaxRecords];
    const int n = DecodeExtSeatTrack(reinterpret_cast<std::uint8_t*>(records), kMaxRecords);
    std::map<int, SeatTrackRecord> asks;
    std::map<int, SeatTrackRecord, std::greater<int>> bids;
    std::map<int, int> indexOf;
    StockDataManager* store = g_pStockDataManager;
    // Without a store no record can be resolved; both maps stay empty and the two lists are
    // cleared below.
    for (int i = 0; i < n && store; ++i) {
        SeatTrackRecord r = records[i];
        // The code comes from the wire and may fill all 11 bytes; the forced terminator keeps the
        // lookups inside the field.
        r.code[sizeof r.code - 1] = '\0';
        if (r.level == 0) continue;
        // Markets 0 and 1 are looked up by code in the store, higher ones among the extended
        // instruments. Both ways yield an index that GetRecordByIndex accepts in FillSide.
        const InstrumentRecord* inst = r.market <= 1 ? store->GetStockByCode(r.code, r.market)
                                                     : store->FindExtStock(r.market, r.code);
        if (!inst) continue;
        const int index = r.market <= 1 ? store->GetIndexByCode(r.code, r.market) : inst->position;
        if (index < 0) continue;
        if (r.level > 0) {
            // Sorts by level, then by index: level 2 with index 345 gives 200345. The index must
            // stay below 100000, or it would run into the next level. A repeated level and
            // instrument keeps its first record.
            const int key = r.level * 100000 + index;
            if (asks.emplace(key, r).second) indexOf[key] = index;
        } else {
            // Bid levels are negative and the map runs downwards, so level -1 comes before -2.
            // Subtracting the index keeps it ascending within a level: -200001 comes before
            // -200345.
            const int key = r.level * 100000 - index;
            if (bids.emplace(key, r).second) indexOf[key] = index;
        }
    }
    std::vector<std::pair<int, SeatTrackRecord>> a, b;
    // Both sides can share indexOf because ask keys are positive and bid keys negative.
    for (const auto& [k, r] : asks) a.emplace_back(indexOf[k], r);
    for (const auto& [k, r] : bids) b.emplace_back(indexOf[k], r);
    FillSide(kAskListId, a, true);
    FillSide(kBidListId, b, false);
}

// Needs rows grouped by level, since a separator goes in whenever the level changes. Ask level 1
// gives mark 0 and no separator; ask level 2 gives "1S" and bid level -2 gives "-1S". A
// separator's item data is -1, which OpenSelected ignores.
void CSeatTrackDlg::FillSide(UINT id, const std::vector<std::pair<int, SeatTrackRecord>>& rows, bool ask) {
    auto* l = ItemAs<plat::ListView>(id);
    if (!l) return;
    l->DeleteAllItems();
    // OnReply drops level 0, so the first row always counts as the start of a level.
    int level = 0;
    for (const auto& [index, r] : rows) {
        const bool first = r.level != level;
        if (first) {
            level = r.level;
            const int mark = ask ? level - 1 : level + 1;
            if (mark != 0) l->InsertItem(l->GetItemCount(), std::to_string(mark) + "S", static_cast<LPARAM>(-1));
        }
        const InstrumentRecord* inst = g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(index) : nullptr;
        const int row = l->InsertItem(l->GetItemCount(), inst ? std::string(inst->code, strnlen(inst->code, sizeof inst->code)) : "",
                                      static_cast<LPARAM>(index));
        l->SetItemText(row, 1, inst ? Utf8(inst->name, sizeof inst->name) : "");
        char price[32] = "--";
        if (first ? r.price != 0.0f : r.price > 0.0f) std::snprintf(price, sizeof price, "%.3f", r.price);
        l->SetItemText(row, 2, price);
    }
}

// The item data means a seat number in the seat list and a store index in the other two, so the
// list id decides how it is read.
void CSeatTrackDlg::OpenSelected(UINT id) {
    auto* l = ItemAs<plat::ListView>(id);
    if (!l) return;
    const int sel = l->GetNextItem(-1, LVNI_SELECTED);
    if (sel < 0) return;
    const LPARAM data = l->GetItemData(sel);
    if (id == kSeatListId) {
        Track(static_cast<int>(data));
        return;
    }
    if (data < 0 || !g_pStockDataManager) return;
    const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(static_cast<int>(data));
    if (r && GetFrameHooks().gotoStock) GetFrameHooks().gotoStock(r->code, r->market, 0);
}

BOOL CSeatTrackDlg::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = static_cast<UINT>(wp & 0xFFFF);
    const UINT code = static_cast<UINT>((wp >> 16) & 0xFFFF);
    // Other notifications, such as edits in the text box, carry a different code and go to the
    // base class.
    if (code == BN_CLICKED) {
        switch (id) {
        case kSearchId: Search(); return TRUE;
        case kBySeatId: SetMode(0); return TRUE;
        case kByNameId: SetMode(1); return TRUE;
        case kAutoRefreshId: autoRefresh_ = IsChecked(kAutoRefreshId) == BST_CHECKED ? 1 : 0; return TRUE;
        default: break;
        }
    }
    return plat::Dialog::OnCommand(wp, lp);
}

void CSeatTrackDlg::OnTimer(UINT_PTR id) {
    // Clearing the box leaves the timer running and only skips the request, so ticking it again
    // takes effect at the next tick.
    if (id == kRefreshTimer && autoRefresh_ && g_CurrentSeat > 0) Track(g_CurrentSeat);
}

void CSeatTrackDlg::OnCancel() {
    // Modeless: the owner destroys the window once this handler has returned.
    ShowWindow(SW_HIDE);
    // With no owner the window is just hidden, and its timer keeps running.
    if (owner_) plat::PostMessage(owner_, UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
}

void CSeatTrackDlg::OnDestroy() {
    // The timer and the receiver are released before the base class tears the window down, so
    // neither is left pointing at it.
    KillTimer(kRefreshTimer);
    if (g_ReceiverHook) g_ReceiverHook(nullptr);
    plat::Dialog::OnDestroy();
}

LRESULT CSeatTrackDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_REPLY_ARRIVED) {
        OnReply(static_cast<int>(wp));
        return 0;
    }
    if (msg == UM_SHOW_SEAT_TRACK) {
        // The signed cast turns a seat of -1 sent in the unsigned wParam back into -1, which
        // StartTracking then ignores.
        const int seat = static_cast<int>(static_cast<std::intptr_t>(wp));
        seatToTrack_ = seat;
        StartTracking(seat);
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}
