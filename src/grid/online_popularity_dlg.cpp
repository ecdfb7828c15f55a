/*
 * Shows the main host's popularity figures in a modeless window: four ranked lists and a page of
 * explanation, chosen by tab. Initialising registers the window as receiver and sends one request;
 * the reply comes back as UM_REPLY_ARRIVED, is decoded into reply_ and fills the current tab.
 * Switching tabs redraws from reply_ without asking the host again. Saving to a block and
 * analysing work on the list of the current tab.
 */
#include "grid/online_popularity_dlg.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/frame_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/ctl_tab.h"
#include "platform/notify.h"
#include "platform/resources.h"
#include "platform/text.h"

const char* const COnlinePopularityDlg::kExplanation =
    "在线人气: \r\n\r\n行情主站统计连接情况,按照一定算法统计出品种的当前关注度和持续关注度.\r\n"
    "当前关注度表示品种当前被关注的程度;持续关注度表示品种一直以来被关注的程度."
    "当前关注与当前冷门意义相反,持续关注与持续冷门意义相反.";

namespace {

// Called with the dialog when it initialises and with null when it is destroyed, so the
// application knows where replies go.
std::function<void(plat::Window*)> g_ReceiverHook;
// When it returns true, the line with host name and user counts is left blank.
std::function<bool()> g_Level2Mode2Hook;

using D = COnlinePopularityDlg;

constexpr const char* kTabNames[D::kTabs] = {"当前关注", "持续关注", "当前冷门", "持续冷门", "功能解释"};

// Must do no more than store the pointer: the constructor passes &info_ to the base class before
// that member has been constructed.
plat::DialogTemplate PopularityTemplate(ColorStatic* info) {
    plat::DialogTemplate t;
    t.caption = "在线人气";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    t.size = plat::Size{420, 440};
    t.Add(plat::kind::Tab, D::kTabId, "", 0, plat::Rect{8, 8, 412, 32});
    t.Add(plat::kind::ListView, D::kListId, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
          plat::Rect{8, 34, 412, 366});
    // Shares the list's rectangle and starts hidden; ShowCurrentTab shows one of the two at a
    // time.
    t.AddEdit(D::kTextId, plat::Rect{8, 34, 412, 366}, ES_MULTILINE | ES_READONLY | WS_VSCROLL).hidden = true;
    t.AddStatic(D::kInfoId, "", plat::Rect{8, 372, 412, 392}).object = info;
    t.AddButton(D::kSaveId, "存为板块", plat::Rect{8, 402, 98, 428});
    t.AddButton(D::kAnalyseId, "分析", plat::Rect{226, 402, 316, 428});
    t.AddButton(D::kCloseId, "关闭", plat::Rect{322, 402, 412, 428});
    return t;
}

}  // namespace

void COnlinePopularityDlg::SetReceiverHook(std::function<void(plat::Window*)> hook) { g_ReceiverHook = std::move(hook); }
void COnlinePopularityDlg::SetLevel2Mode2Hook(std::function<bool()> hook) { g_Level2Mode2Hook = std::move(hook); }

COnlinePopularityDlg::COnlinePopularityDlg(plat::Window* parent)
    : plat::Dialog(PopularityTemplate(&info_), parent), owner_(parent ? parent->GetSafeHwnd() : nullptr) {
    OnNotifyId(kTabId, TCN_SELCHANGE, [this](plat::NmHdr&) -> LRESULT {
        if (auto* tabs = ItemAs<plat::TabControl>(kTabId)) SelectTab(tabs->GetCurSel());
        return 0;
    });
    OnNotifyId(kListId, NM_DBLCLK, [this](plat::NmHdr&) -> LRESULT {
        Analyse();
        return 0;
    });
    OnCommandId(kAnalyseId, BN_CLICKED, [this] { Analyse(); });
    white_.CreateSolidBrush(RGB(255, 255, 255));
}

BOOL COnlinePopularityDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Registered before the request goes out, so that the receiver is known when the reply
    // arrives.
    if (g_ReceiverHook) g_ReceiverHook(this);
    info_.SetTextColor(RGB(255, 0, 0));
    SetItemText(kTextId, kExplanation);
    if (auto* tabs = ItemAs<plat::TabControl>(kTabId)) {
        for (int i = 0; i < kTabs; ++i) tabs->InsertItem(i, kTabNames[i]);
        tabs->SetCurSel(0);
    }
    images_.Create(16, 16, plat::ILC_COLOR32 | plat::ILC_MASK);
    const plat::Icon icon = plat::LoadIconResource(plat::kProgramModule, plat::ResId(324));
    if (!icon.IsNull()) images_.Add(icon);
    if (auto* list = ItemAs<plat::ListView>(kListId)) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list->SetImageList(&images_, LVSIL_SMALL);
    }
    tab_ = 0;
    MakeColumns();
    // Both buttons need rows, so they stay off until FillList finds some.
    EnableItem(kSaveId, false);
    EnableItem(kAnalyseId, false);
    // The id and tag are set before the request is made; OnReply compares both with the reply's
    // header to recognise its own answer.
    requestId_ = NextRequestId(&requestId_, kSeqKind);
    g_RequestSeqId = requestId_;
    g_RequestTag = static_cast<std::uint16_t>(kReplyTag);
    // With no request buffer or the main host offline nothing is sent, and this dialog does not
    // try again later.
    if (g_pRequestBuffer && g_MainHostOnline) g_pRequestBuffer->ReqPopularity();
    return TRUE;
}

void COnlinePopularityDlg::OnReply(int connection) {
    // The request goes to the main host, and replies are taken from connection 0 alone.
    if (connection != 0) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    if (h.tag != kReplyTag || h.seqId != requestId_) return;
    // Decoding into a fresh object keeps the lists on display intact when the reply cannot be
    // decoded.
    PopularityReply fresh;
    if (!DecodePopularity(&fresh)) return;
    reply_ = std::move(fresh);
    decoded_ = true;
    if (reply_.hostName.empty()) reply_.hostName = "无";
    const bool mode2 = g_Level2Mode2Hook && g_Level2Mode2Hook();
    // Starts empty so that SetText clears the line when the hook suppresses it.
    char line[160] = "";
    if (!mode2)
        std::snprintf(line, sizeof line, "主站名:%s 当前在线人数:%d 今日总在线数:%d", reply_.hostName.c_str(),
                      static_cast<int>(reply_.head[0]), static_cast<int>(reply_.head[1]));
    info_.SetText(line);
    ShowCurrentTab();
}

void COnlinePopularityDlg::SelectTab(int tab) {
    // Choosing the current tab again does nothing. As tab_ is set before SetCurSel, a repeated
    // call for the same tab also ends here.
    if (tab < 0 || tab >= kTabs || tab == tab_) return;
    tab_ = tab;
    // After a click the control already shows the new tab; a call from elsewhere has to move it.
    if (auto* tabs = ItemAs<plat::TabControl>(kTabId); tabs && tabs->GetCurSel() != tab) tabs->SetCurSel(tab);
    ShowCurrentTab();
}

void COnlinePopularityDlg::ShowCurrentTab() {
    // Tab 4 is the explanation and has no list behind it, so saving and analysing are switched
    // off.
    if (tab_ == 4) {
        ShowItem(kListId, false);
        ShowItem(kTextId, true);
        EnableItem(kSaveId, false);
        EnableItem(kAnalyseId, false);
        return;
    }
    ShowItem(kTextId, false);
    ShowItem(kListId, true);
    MakeColumns();
    FillList();
}

// Runs at each tab change and each reply, so the old columns are removed first or they would pile
// up. Tabs 1 and 3 rank lasting attention, which changes the heading of column 3.
void COnlinePopularityDlg::MakeColumns() {
    auto* list = ItemAs<plat::ListView>(kListId);
    if (!list) return;
    while (list->GetColumnCount() > 0) list->DeleteColumn(0);
    const bool lasting = tab_ == 1 || tab_ == 3;
    list->InsertColumn(0, "名次", LVCFMT_CENTER, 45);
    list->InsertColumn(1, "品种代码", LVCFMT_CENTER, 75);
    list->InsertColumn(2, "品种名称", LVCFMT_CENTER, 80);
    list->InsertColumn(3, lasting ? "持续关注度" : "当前关注度", LVCFMT_CENTER, 90);
    list->InsertColumn(4, "关注比重%", LVCFMT_CENTER, 80);
}

void COnlinePopularityDlg::FillList() {
    auto* list = ItemAs<plat::ListView>(kListId);
    if (!list || tab_ < 0 || tab_ >= kPopularityLists) return;
    const int n = reply_.count[tab_];
    // Shares are relative to the sum of this list: values 3 and 1 give 75.00 and 25.00. The floor
    // of 1 prevents a division by zero when the list is empty or all zeros.
    double total = 0;
    for (int i = 0; i < n; ++i) total += reply_.value[tab_][i];
    if (total < 1) total = 1;
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    for (int i = 0; i < n; ++i) {
        const int index = reply_.index[tab_][i];
        // An instrument the store does not know still gets its row, with code and name blank, so
        // the ranks stay unbroken.
        const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(index) : nullptr;
        const int row = list->InsertItem(i, std::to_string(i + 1), 0);
        // Keeps the store index with the row, from which Analyse finds the record again.
        list->SetItemData(row, static_cast<LPARAM>(index));
        list->SetItemText(row, 1, r ? std::string(r->code, strnlen(r->code, sizeof r->code)) : "");
        list->SetItemText(row, 2, r ? plat::GbkToUtf8(std::string(r->name, strnlen(r->name, sizeof r->name))) : "");
        list->SetItemText(row, 3, std::to_string(reply_.value[tab_][i]));
        char share[32];
        std::snprintf(share, sizeof share, "%.2f", reply_.value[tab_][i] * 100.0 / total);
        list->SetItemText(row, 4, share);
    }
    list->SetRedraw(TRUE);
    list->Invalidate();
    EnableItem(kSaveId, n > 0);
    EnableItem(kAnalyseId, n > 0);
}

// Reached from the button and from a double click, which can also hit an empty area; without a
// selected row it does nothing.
void COnlinePopularityDlg::Analyse() {
    auto* list = ItemAs<plat::ListView>(kListId);
    if (!list || tab_ >= kPopularityLists) return;
    const int sel = list->GetNextItem(-1, LVNI_SELECTED);
    if (sel < 0 || !g_pStockDataManager) return;
    const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(static_cast<int>(list->GetItemData(sel)));
    if (r && GetFrameHooks().gotoStock) GetFrameHooks().gotoStock(r->code, r->market, 0);
}

// Saves the current list as a block. The base handler is not called, so the window stays open
// afterwards.
void COnlinePopularityDlg::OnOK() {
    if (tab_ >= kPopularityLists) return;
    const int n = reply_.count[tab_];
    if (n <= 0) return;
    ChooseBlockDlg chooser(this);
    if (chooser.DoModal() != IDOK) return;
    const int block = chooser.result + 2;  // the block-file number of the chooser's
    // Passed by address, so SaveStocksToBlock can change it before WriteStocksToBlock receives it.
    int clear = 1;
    SaveStocksToBlock(chooser.result, &clear);
    std::vector<std::uint16_t> indexes(static_cast<std::size_t>(n));
    // WriteStocksToBlock takes 16-bit store indexes, so the list is copied over in rank order.
    for (int i = 0; i < n; ++i) indexes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(reply_.index[tab_][i]);
    WriteStocksToBlock(indexes.data(), n, block, 1, clear);
}

void COnlinePopularityDlg::OnCancel() {
    // Modeless: the owner destroys the window once this handler has returned.
    ShowWindow(SW_HIDE);
    // Posted rather than sent, since the owner's answer is to destroy this object. Without an
    // owner the window is merely hidden.
    if (owner_) plat::PostMessage(owner_, UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
}

void COnlinePopularityDlg::OnDestroy() {
    // Deregisters before the window goes, so no later reply is directed to it.
    if (g_ReceiverHook) g_ReceiverHook(nullptr);
    plat::Dialog::OnDestroy();
}

plat::Brush* COnlinePopularityDlg::OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) {
    // The explanation reads on white, read-only or not.
    if (ctl && ctl->GetDlgCtrlID() == static_cast<int>(kTextId)) {
        // The background colour covers the area behind the characters and the brush the rest. The
        // brush is a member because it must outlive this call.
        dc.SetBkColor(RGB(255, 255, 255));
        return &white_;
    }
    return plat::Dialog::OnCtlColor(dc, ctl, ctlType);
}

LRESULT COnlinePopularityDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // wParam carries the number of the connection whose reply has arrived.
    if (msg == UM_REPLY_ARRIVED) {
        OnReply(static_cast<int>(wp));
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}
