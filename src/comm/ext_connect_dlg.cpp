/*
 * Connects to an extended-market host from a modal dialog, logs in and brings the local caches up
 * to date before the dialog ends with IDOK. Control runs through window messages: Send stamps a
 * request with a sequence number and a tag and starts a timer, and OnReply takes only the matching
 * reply, whose tag picks the step that sends the next request. One request is outstanding at a
 * time, so the row counters, the file state and the buffer describe just the download in progress.
 * A broken link or a timeout goes through CloseLink and then Idle, while a failed reference file
 * is reported and passed over.
 */
#include "comm/ext_connect_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm/speed_probe.h"
#include "comm/wire.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/message_box.h"
#include "libs/gear/md5.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"

// Nonzero adds state 1 to the chain of reference files.
int g_HasHKMarket = 0;
// Set to 1 by Done, once the whole sequence has finished.
int g_ExtConnectDone = 0;
// Seconds allowed for the connection attempt and, separately, for each request; values below 1
// count as 1.
int g_ExtConnectTimeout = 20;

// ---------------------------------------------------------------------------
// Reference files

namespace {

// Indexed by the state numbers that NextExtReferenceState hands out, so an entry cannot be moved
// without changing the chain there. Slot 3 is in no chain; it serves as the fallback of
// ExtReferenceFileAt.
const ExtReferenceFile kFiles[kExtReferenceFiles] = {
    {"商品信息", "vynbase/code2gp.dat", "hq_cache/code2gp.dat"},
    {"港股财务数据", "vynbase/hkcwdata.dat", "hq_cache/hkcwdata.dat"},
    {"港股权息数据", "vynbase/hkqxinfo.dat", "hq_cache/hkqxinfo.dat"},
    {"", "", ""},
    {"港股权证数据", "vynbase/hkqzinfo.dat", "hq_cache/hkqzinfo.dat"},
    {"权证关联数据", "cfg/linktable.txt", "hq_cache/linktable.txt"},
    {"大宗商品信息", "vynbase/dzcode.ini", "hq_cache/dzcode.ini"},
    {"券商基金信息", "vynbase/qsfund.txt", "hq_cache/qsfund.txt"},
    {"开放式基金信息", "vynbase/fundinfo.dat", "hq_cache/fundinfo.dat"},
    {"开放式基金分红", "vynbase/funddiv.dat", "hq_cache/funddiv.dat"},
    {"开放式基金持股", "vynbase/fundhold.dat", "hq_cache/fundhold.dat"},
};

// Nonzero selects the other host list (kind 5 instead of 2) and adds files 4, 5 and 2 to the
// chain.
std::uint32_t StateFlag32() { return GetExtHostServices().stateFlag32(); }

}  // namespace

// An index outside the table yields slot 3, so the returned reference is always valid. The table
// is static, so callers may keep the reference.
const ExtReferenceFile& ExtReferenceFileAt(int state) {
    return kFiles[state >= 0 && state < kExtReferenceFiles ? state : 3];
}

// Rebuilds the chain from the current flags on each call and returns the state after the given
// one. With only g_DZVersion and g_HasHKMarket set the chain is 0, 6, 1: state 0 gives 6, 6 gives
// 1 and 1 gives -1.
int NextExtReferenceState(int state) {
    // The chain: 0, [6], [7], [8 9 10], [1], [4 5 2].
    std::vector<int> chain{0};
    if (g_DZVersion) chain.push_back(6);
    if (g_HasQSFundMarket) chain.push_back(7);
    if (g_HasFundMarket) chain.insert(chain.end(), {8, 9, 10});
    if (g_HasHKMarket) chain.push_back(1);
    if (StateFlag32()) chain.insert(chain.end(), {4, 5, 2});
    const auto it = std::find(chain.begin(), chain.end(), state);
    // The last state and a state that is not in the chain both give -1, which FileFinished takes
    // as the end of the downloads.
    if (it == chain.end() || it + 1 == chain.end()) return -1;
    return *(it + 1);
}

// ---------------------------------------------------------------------------
// Services

namespace {

// Fills the empty callbacks, so the dialog can call them without testing them first.
ExtConnectServices WithDefaults(ExtConnectServices s) {
    if (!s.openUrl) s.openUrl = [](const std::string& url) { plat::OpenWithDesktop(url); };
    if (!s.commSettings) s.commSettings = [](plat::Window* parent) {
        CommSettingsDlg dlg(parent);
        dlg.DoModal();
    };
    if (!s.handleLink) {
        // Until the information pages register theirs: web addresses only.
        s.handleLink = [](plat::RichTextView* view, const plat::EnLink& link) {
            if (!view) return false;
            if (link.msg == WM_MOUSEMOVE || link.msg == WM_SETCURSOR) {
                plat::SetCursor(plat::LoadStandardCursor(IDC_HAND));
            } else if (link.msg == WM_LBUTTONDOWN) {
                const std::string text = view->GetTextRange(link.chrg.cpMin, link.chrg.cpMax);
                // The callback is looked up at click time, so an openUrl installed later is the
                // one used. Link text that is not a web address is logged and not opened.
                if (IsWebAddress(text.c_str())) GetExtConnectServices().openUrl(text);
                else DataLog("链接不是网页地址, 未打开: " + text);
            }
            return true;
        };
    }
    return s;
}

// The defaults are installed on first use, so the services work even if SetExtConnectServices has
// not been called.
ExtConnectServices& Services() {
    static ExtConnectServices s = WithDefaults({});
    return s;
}

plat::DialogTemplate ConnectTemplate() {
    plat::DialogTemplate t;
    t.caption = "连接扩展行情主站";
    t.size = plat::Size{430, 266};
    t.Add(plat::kind::RichEdit, ExtMarketConnectDlg::kTextId, "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
          plat::Rect{10, 10, 420, 160});
    t.AddStatic(ExtMarketConnectDlg::kStatusId, "", plat::Rect{10, 168, 420, 188});
    t.AddProgress(ExtMarketConnectDlg::kProgressId, plat::Rect{10, 194, 420, 210});
    t.AddButton(ExtMarketConnectDlg::kSettingsId, "通讯设置", plat::Rect{10, 228, 100, 254});
    t.AddDefButton(ExtMarketConnectDlg::kConnectId, "连接主站", plat::Rect{230, 228, 320, 254});
    t.AddButton(ExtMarketConnectDlg::kCancelId, "取消", plat::Rect{330, 228, 420, 254});
    return t;
}

// The format must hold exactly one %s. The result is cut to 511 bytes.
std::string Printf(const char* fmt, const std::string& a) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, a.c_str());
    return buf;
}

// The format takes the title and then an int. 30000 of 120000 gives 25; a whole of 0 gives 0 and
// the result stops at 100. The long long arithmetic keeps part * 100 from overflowing for large
// files.
std::string Percent(const char* fmt, const std::string& title, long long part, long long whole) {
    char buf[256];
    const int pct = whole > 0 ? static_cast<int>(std::min<long long>(part * 100 / whole, 100)) : 0;
    std::snprintf(buf, sizeof buf, fmt, title.c_str(), pct);
    return buf;
}

}  // namespace

// Replaces the whole set: a callback left empty goes back to its default, not to the one installed
// before.
void SetExtConnectServices(ExtConnectServices services) { Services() = WithDefaults(std::move(services)); }
const ExtConnectServices& GetExtConnectServices() { return Services(); }

// ---------------------------------------------------------------------------
// The dialog

ExtMarketConnectDlg::ExtMarketConnectDlg(plat::Window* parent, bool autoConnect)
    : plat::Dialog(ConnectTemplate(), parent), autoConnect_(autoConnect) {}

ExtMarketConnectDlg::~ExtMarketConnectDlg() = default;

// Connect derives the list kind and the profile section from the same flag; the three must stay in
// step.
HostList& ExtMarketConnectDlg::List() { return g_HostLists.Kind(StateFlag32() ? 5 : 2); }

BOOL ExtMarketConnectDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(Printf("连接%s主站", g_FundMarketName));
    if (auto* view = ItemAs<plat::RichTextView>(kTextId)) {
        // A rich edit sends EN_LINK only when ENM_LINK is in its event mask; without it OnNotify
        // would see no clicks on links.
        view->SetEventMask(ENM_LINK);
        view->SetAutoUrlDetect(true);
        view->SetBackgroundColor(false, 0xFAFAF0);
        std::string notice;
        // A readable dsys.dat replaces the built-in welcome text. It is converted from GBK, since
        // the view is given UTF-8.
        const std::string dsys = plat::ResolveExisting(plat::JoinPath(g_AppPath, "dsys.dat"));
        if (!dsys.empty() && plat::ReadWholeFile(dsys, notice)) {
            view->SetText(plat::GbkToUtf8(notice));
        } else {
            view->SetText(Printf(autoConnect_ ? "\r\n  欢迎使用%s系统！软件正在连接到服务器，您可以点击[通讯设置]设置网络或选择主站。"
                                              : "\r\n  欢迎使用%s系统！请点击[连接主站]连接服务器，在通讯设置中可以设置网络或选择主站。",
                                 g_FundMarketName));
        }
    }
    SetStatus(Printf("欢迎使用%s系统.", g_FundMarketName));
    // The extended connection's notices and replies come here while the dialog runs.
    savedConnectDlg_ = g_pConnectDlg.exchange(hwnd());
    // The previous windows are kept so that WM_DESTROY can put them back.
    savedExtConnectDlg_ = g_pExtConnectDlg.exchange(hwnd());
    return TRUE;
}

// Starts the automatic connection on the first activation only; coming back from another window
// must not start it again. The command is posted, so activation finishes before Connect runs, and
// it takes the same way as a click on the button.
void ExtMarketConnectDlg::OnActivate(UINT state, plat::Window* other, BOOL minimized) {
    plat::Dialog::OnActivate(state, other, minimized);
    if (state != WA_INACTIVE && !activated_) {
        activated_ = true;
        if (autoConnect_) plat::PostMessage(hwnd(), WM_COMMAND, kConnectId, 0);
    }
}

LRESULT ExtMarketConnectDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_HOST_SOCKET_EVENT:
        // Events of other connections are ignored; 1 is the number of the extended one, as in
        // OnReply.
        if (lp == 1) OnSocketEvent(static_cast<int>(wp));
        return 0;
    case UM_REPLY_ARRIVED:
        OnReply(static_cast<int>(wp));
        return 0;
    case UM_EXT_CONNECT_RESET:
        CloseLink();
        Idle("连接被断开!");
        Retry();
        return 0;
    case WM_DESTROY:
        plat::KillTimer(hwnd(), kConnectTimer);
        plat::KillTimer(hwnd(), kReplyTimer);
        buffer_ = {};
        // Restored only while this window is still the registered one, so a window registered
        // later is not pushed out.
        if (g_pConnectDlg.load() == hwnd()) g_pConnectDlg = savedConnectDlg_;
        if (g_pExtConnectDlg.load() == hwnd()) g_pExtConnectDlg = savedExtConnectDlg_;
        break;
    default: break;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

BOOL ExtMarketConnectDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kSettingsId && HIWORD(wp) == BN_CLICKED) {
        // The link is dropped before the settings open, since they may change the host or the
        // proxy. The button is enabled by hand because CloseLink leaves it as it was.
        CloseLink();
        EnableItem(kConnectId, true);
        SetStatus("通讯设置,就绪.");
        Services().commSettings(this);
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

BOOL ExtMarketConnectDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<plat::NmHdr*>(lp);
    if (hdr && hdr->idFrom == kTextId && hdr->code == EN_LINK) {
        const auto* link = reinterpret_cast<const plat::EnLink*>(lp);
        const bool handled = Services().handleLink(ItemAs<plat::RichTextView>(kTextId), *link);
        if (result) *result = handled ? 1 : 0;
        return TRUE;
    }
    return plat::Dialog::OnNotify(wp, lp, result);
}

// The default button connects instead of closing the dialog; IDOK is returned only by Done.
void ExtMarketConnectDlg::OnOK() { Connect(); }

void ExtMarketConnectDlg::OnCancel() {
    CloseLink();
    EndDialog(IDCANCEL);
}

void ExtMarketConnectDlg::SetStatus(const std::string& text) { SetItemText(kStatusId, text); }

// Ends the waiting and lets the user connect again. It leaves the link alone, so callers with an
// open link call CloseLink first.
void ExtMarketConnectDlg::Idle(const std::string& status) {
    plat::KillTimer(hwnd(), kConnectTimer);
    plat::KillTimer(hwnd(), kReplyTimer);
    SetStatus(status);
    EnableItem(kConnectId, true);
}

// Drops the link together with the unfinished download. With fileState_ at -1, a file reply that
// arrives late is ignored by OnFileInfo and OnFilePiece.
void ExtMarketConnectDlg::CloseLink() {
    plat::KillTimer(hwnd(), kConnectTimer);
    plat::KillTimer(hwnd(), kReplyTimer);
    buffer_ = {};
    fileState_ = -1;
    g_ExtHostOnline = 0;
    if (g_pExtHostConn) g_pExtHostConn->Disconnect();
}

// Chooses a host, optionally by speed test, and starts the attempt; the outcome arrives later in
// OnSocketEvent or OnTimer. An attempt that fails at once is repeated a single time with a speed
// test, by calling itself with attempts_ raised.
void ExtMarketConnectDlg::Connect() {
    if (!g_HasDS || g_ExtHostOnline.load() || !g_pExtHostConn) return;
    HostList& list = List();
    const bool accountList = StateFlag32() != 0;
    // The test needs at least two hosts to compare. The winner is stored in the list and in the
    // profile, so it is also the preferred host next time; an index outside the list leaves the
    // preference unchanged.
    if (list.Count() > 1 && (g_FindFastestHost || retest_)) {
        SetStatus("正在检测服务器...");
        const int best = SpeedTestHosts(accountList ? 5 : 2);
        if (best >= 0 && best < list.Count()) {
            list.preferred = static_cast<std::int16_t>(best);
            plat::WriteProfileString(HostListFile(), accountList ? "OTHERHOST" : "DSHOST",
                                     accountList ? "SSDSPrimaryHost" : "PrimaryHost", std::to_string(best));
        }
        retest_ = false;
    }
    const HostEntry* h = list.At(list.preferred);
    // A preferred index that yields no entry falls back to the first host; an empty list ends the
    // attempt.
    if (!h) h = list.At(0);
    if (!h) {
        Idle("不能连接到主站!");
        return;
    }
    g_pExtHostConn->SetHost(h->address.c_str(), h->port);
    SetStatus("正在连接服务器,请稍等...");
    EnableItem(kConnectId, false);
    // Started before Connect, so the attempt is covered from its beginning. A timeout of 20 gives
    // 20000 ms, 0 or less gives 1000 ms.
    plat::SetTimer(hwnd(), kConnectTimer, static_cast<UINT>(std::max(1, g_ExtConnectTimeout)) * 1000u);
    if (g_pExtHostConn->Connect()) return;
    plat::KillTimer(hwnd(), kConnectTimer);
    // This test ends the recursion: the second pass finds attempts_ at 1 and goes idle.
    if (attempts_ > 0) {
        Idle("不能连接到主站!");
        return;
    }
    ++attempts_;
    retest_ = true;
    Connect();
}

// The first failure reconnects silently. From the second on the user is asked, and only if the
// list has another host to offer; agreeing forces a speed test in Connect. Done sets the count
// back to 0.
void ExtMarketConnectDlg::Retry() {
    ++attempts_;
    if (attempts_ == 1) {
        Connect();
        return;
    }
    if (List().Count() < 2) return;
    if (ShowMessage(hwnd(), "连接超时,重新检测新的可用主站吗?", MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
        retest_ = true;
        Connect();
    }
}

// Both timers mean the same: no answer in time, whether to the connection attempt or to a request.
void ExtMarketConnectDlg::OnTimer(UINT_PTR id) {
    if (id != kConnectTimer && id != kReplyTimer) {
        plat::Dialog::OnTimer(id);
        return;
    }
    CloseLink();
    Idle("连接超时!");
    Retry();
}

// Sends one request and watches it. The callback must return 1 for success; anything else closes
// the link. There is no Retry here, so after a failed send the user has to press the button.
bool ExtMarketConnectDlg::Send(int tag, const std::function<int()>& send) {
    g_RequestSeqId = NextRequestId(&seqCounter_, kSeqKind);
    // Kept before sending, because OnReply compares it with the number in the reply.
    seqId_ = g_RequestSeqId;
    g_RequestTag = static_cast<std::uint16_t>(tag);
    // The null test comes before the callback runs; the callbacks use the buffer pointer without
    // testing it.
    if (!g_pRequestBuffer || send() != 1) {
        CloseLink();
        Idle("连接被断开!");
        return false;
    }
    // Every request of the chain is watched, so a lost reply cannot leave the dialog waiting.
    plat::SetTimer(hwnd(), kReplyTimer, static_cast<UINT>(std::max(1, g_ExtConnectTimeout)) * 1000u);
    return true;
}

void ExtMarketConnectDlg::OnSocketEvent(int code) {
    plat::KillTimer(hwnd(), kConnectTimer);
    if (code == kConnectFailed || code == kConnectProxyFailed) {
        // The attempt failed: back to idle with the link's own reason.
        const std::string why = g_pExtHostConn ? g_pExtHostConn->GetStatusText() : std::string();
        // The reason was read before this call, while the link still belongs to the failed
        // attempt.
        CloseLink();
        Idle(why.empty() ? "不能连接到主站!" : why);
        Retry();
        return;
    }
    if (!CompleteHostConnect(1, code)) {
        const std::string why = g_pExtHostConn ? g_pExtHostConn->GetStatusText() : std::string();
        CloseLink();
        Idle(why.empty() ? "不能连接到主站!" : why);
        Retry();
        return;
    }
    g_pExtHostConn->StartThreads();
    SetStatus("请求扩展行情服务...");
    Send(kTagLogin, [] { return ExtHostLogin(); });
}

void ExtMarketConnectDlg::OnReply(int connection) {
    if (connection != 1) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(1));
    // Drops replies to earlier requests, for example one that comes in after its timeout and a new
    // attempt. The timer of the current request keeps running.
    if (h.seqId != seqId_) return;
    plat::KillTimer(hwnd(), kReplyTimer);
    RequestBuffer* rb = g_pRequestBuffer;
    switch (h.tag) {
    case kTagLogin: {
        std::string message;
        // A refused login shows the host's message and stops. Unlike a failed connection it is not
        // retried, so the user can read the reason.
        if (!ExtHostLoginReply(&message)) {
            CloseLink();
            Idle(message.empty() ? "不能连接到主站!" : message);
            return;
        }
        SetStatus("请求扩展行情服务...");
        Send(kTagMarkets, [rb] { return rb->ExtReqMarkets(); });
        return;
    }
    case kTagMarkets:
        if (!DecodeExtMarkets()) {
            CloseLink();
            Idle("连接被断开!");
            return;
        }
        Send(kTagStatus, [rb] { return rb->ExtReqStatus(); });
        return;
    case kTagStatus:
        DecodeExtStatus(&g_ExtStatusRecord);
        CheckExtCodeCache();
        SetStatus("请求商品信息...");
        // Stale code rows are fetched first, then stale time rows; with both current the files
        // start at once.
        if (g_ExtCodeReload) {
            rows_ = 0;
            std::uint16_t total = 0;
            // The 16-bit row count lies at byte 19 of the status record; memcpy avoids a
            // misaligned read. It only scales the progress display, as the end of the table is
            // found by a short page.
            std::memcpy(&total, reinterpret_cast<const std::uint8_t*>(&g_ExtStatusRecord) + 19, 2);
            total_ = total;
            if (auto* p = ItemAs<plat::Progress>(kProgressId)) {
                p->SetRange(0, total_);
                p->SetPos(0);
            }
            Send(kTagCodePage, [rb] { return rb->ExtReqCodePage(0, kExtPageRows); });
        } else if (g_ExtTimeReload) {
            StartTimeRows();
        } else {
            StartFile(0);
        }
        return;
    case kTagCodePage: OnCodePage(); return;
    case kTagTimePage: OnTimePage(); return;
    case kTagFileInfo: OnFileInfo(); return;
    case kTagFilePiece: OnFilePiece(); return;
    default: return;
    }
}

// Appends one page and asks for the next while pages come full. If the row count is an exact
// multiple of the page size, the last request brings an empty page, and that ends the table.
void ExtMarketConnectDlg::OnCodePage() {
    std::vector<ExtCodeRecord> page(kExtPageRows);
    const int n = DecodeExtCodePage(page.data(), kExtPageRows);
    if (rows_ == 0) WriteExtCodeHeader(1);  // a cut download leaves a file that reads as stale
    if (n > 0 && !AppendExtCodeRecords(n, page.data())) {
        CloseLink();
        Idle("商品信息文件写入失败!");
        DataLog("扩展行情: ds_code.dat 写入失败");
        return;
    }
    RequestBuffer* rb = g_pRequestBuffer;
    if (n == kExtPageRows) {
        rows_ += kExtPageRows;
        if (auto* p = ItemAs<plat::Progress>(kProgressId)) p->SetPos(rows_);
        char buf[64];
        std::snprintf(buf, sizeof buf, "请求商品信息%3d%%", total_ > 0 ? std::min(rows_ * 100 / total_, 100) : 0);
        SetStatus(buf);
        // Copied after rows_ was raised: following the first full page it equals kExtPageRows, the
        // index of the first row not yet fetched.
        const int first = rows_;
        Send(kTagCodePage, [rb, first] { return rb->ExtReqCodePage(static_cast<std::uint32_t>(first), kExtPageRows); });
        return;
    }
    if (!WriteExtCodeHeader(0)) {  // the status record, over the reset header
        CloseLink();
        Idle("商品信息文件写入失败!");
        DataLog("扩展行情: ds_code.dat 的文件头写入失败");
        return;
    }
    // Cleared only after rows and header are written; a failure above leaves the reload pending.
    g_ExtCodeReload = 0;
    if (!g_ExtTimeReload) {
        Done();
        return;
    }
    StartTimeRows();
}

// Reuses the row counters of the code table, so it may start only when that download is over. The
// count of time rows is at byte 23 of the status record.
void ExtMarketConnectDlg::StartTimeRows() {
    rows_ = 0;
    std::uint16_t total = 0;
    std::memcpy(&total, reinterpret_cast<const std::uint8_t*>(&g_ExtStatusRecord) + 23, 2);
    total_ = total;
    if (auto* p = ItemAs<plat::Progress>(kProgressId)) {
        p->SetRange(0, total_);
        p->SetPos(0);
    }
    RequestBuffer* rb = g_pRequestBuffer;
    Send(kTagTimePage, [rb] { return rb->ExtReqTimePage(0, kExtPageRows); });
}

// Works page by page like OnCodePage, with a short or empty page as the end.
void ExtMarketConnectDlg::OnTimePage() {
    std::vector<TradingTimeRecord> page(kExtPageRows);
    const int n = DecodeExtTimePage(page.data(), kExtPageRows);
    if (n > 0 && !AppendExtTimeRecords(n, page.data())) {
        CloseLink();
        Idle("配置信息文件写入失败!");
        DataLog("扩展行情: ds_time.dat 写入失败");
        return;
    }
    if (n == kExtPageRows) {
        rows_ += kExtPageRows;
        if (auto* p = ItemAs<plat::Progress>(kProgressId)) p->SetPos(rows_);
        char buf[64];
        std::snprintf(buf, sizeof buf, "请求配置信息%3d%%", total_ > 0 ? std::min(rows_ * 100 / total_, 100) : 0);
        SetStatus(buf);
        RequestBuffer* rb = g_pRequestBuffer;
        const int first = rows_;
        Send(kTagTimePage, [rb, first] { return rb->ExtReqTimePage(static_cast<std::uint32_t>(first), kExtPageRows); });
        return;
    }
    // The flag survives a failed write or a lost link, so the time rows are requested again.
    g_ExtTimeReload = 0;
    StartFile(0);
}

// Resets the download state before asking for the length and the digest; the data itself is
// requested by OnFileInfo, if needed.
void ExtMarketConnectDlg::StartFile(int state) {
    const ExtReferenceFile& f = ExtReferenceFileAt(state);
    fileState_ = state;
    expected_ = received_ = 0;
    buffer_ = {};
    SetStatus(Printf("更新%s...", f.title));
    filesChecked_.push_back(f.hostName);
    RequestBuffer* rb = g_pRequestBuffer;
    Send(kTagFileInfo, [rb, &f] { return rb->ExtReqFileInfo(f.hostName); });
}

// Decides whether the file has to be fetched. A length of 0 or above 0x7fffffff means nothing to
// fetch, and the chain moves on.
void ExtMarketConnectDlg::OnFileInfo() {
    if (fileState_ < 0) return;
    const ExtReferenceFile& f = ExtReferenceFileAt(fileState_);
    std::uint8_t flag = 0;
    char md5[gear::kMd5TextSize + 1] = {};
    const std::uint32_t length = DecodeExtFileInfo(&flag, md5);
    if (length < 1 || length > 0x7fffffffu) {
        FileFinished();
        return;
    }
    // Checked before the buffer is allocated, since the length comes from the host.
    if (length > kExtMaxReferenceFile) {
        FileFailed("文件过大");
        return;
    }
    const std::string existing = plat::ResolveExisting(plat::JoinPath(g_HomePath, f.localName));
    if (!existing.empty() && plat::FileSize(existing) == static_cast<std::int64_t>(length)) {
        // With equal sizes the digest decides, but only if the host sent one with flag 1. A local
        // file of 5000 bytes against a length of 5000 and flag 0 counts as current without being
        // read; with flag 1 its MD5 must match.
        bool current = !(flag == 1 && md5[0]);
        if (!current) {
            std::string bytes;
            current = plat::ReadWholeFile(existing, bytes) && gear::MD5_Buffer(bytes.data(), bytes.size()) == md5;
        }
        if (current) {
            FileFinished();
            return;
        }
    }
    expected_ = length;
    received_ = 0;
    // Sized in full now, so OnFilePiece only copies into it and can use the size as its bound.
    buffer_.assign(length, 0);
    if (auto* p = ItemAs<plat::Progress>(kProgressId)) {
        p->SetRange(0, static_cast<int>(length));
        p->SetPos(0);
    }
    RequestBuffer* rb = g_pRequestBuffer;
    Send(kTagFilePiece, [rb, &f] { return rb->ExtReqFilePiece(f.hostName, 0); });
}

// Collects the file in memory and writes it only when complete, so a cut download never touches
// the old file.
void ExtMarketConnectDlg::OnFilePiece() {
    // Accepts a piece only while a download is set up; after CloseLink the state is -1.
    if (fileState_ < 0 || buffer_.size() != expected_ || expected_ == 0) return;
    const ExtReferenceFile& f = ExtReferenceFileAt(fileState_);
    std::vector<std::uint8_t> piece(kExtFilePieceSize + 1);
    std::uint32_t total = 0;
    const int got = DecodeExtFilePiece(piece.data(), piece.size(), &total);
    const std::uint32_t n = got > 0 ? static_cast<std::uint32_t>(got) : 0;
    // received_ never exceeds expected_, so the unsigned difference cannot wrap. The test must
    // stay ahead of the memcpy, as it keeps the copy inside the buffer.
    if (n > expected_ - received_) {
        FileFailed("数据长度不符");
        return;
    }
    std::memcpy(buffer_.data() + received_, piece.data(), n);
    received_ += n;
    // A full piece asks for another, even when the file is already complete. A length that is an
    // exact multiple of the piece size thus needs one more, empty piece to get to the write below.
    if (n == kExtFilePieceSize) {
        SetStatus(Percent("更新%s%3d%%", f.title, received_, expected_));
        if (auto* p = ItemAs<plat::Progress>(kProgressId)) p->SetPos(static_cast<int>(received_));
        RequestBuffer* rb = g_pRequestBuffer;
        const std::uint32_t offset = received_;
        Send(kTagFilePiece, [rb, &f, offset] { return rb->ExtReqFilePiece(f.hostName, offset); });
        return;
    }
    // A short piece ends the file, so anything still missing now will not come.
    if (received_ != expected_) {
        FileFailed("数据不完整");
        return;
    }
    const std::string path = plat::JoinPath(g_HomePath, f.localName);
    // The cache folder may not exist yet on a first run.
    plat::CreateFolders(plat::FolderOf(path));
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(buffer_.data()), buffer_.size());
    if (!plat::WriteFileReplace(plat::ResolveForCreate(path), bytes, &error)) {
        FileFailed(error.empty() ? "写入失败" : error);
        return;
    }
    FileFinished();
}

// Records, logs and shows the failure. It reads fileState_ and so must run before FileFinished
// resets it.
void ExtMarketConnectDlg::FileFailed(const std::string& reason) {
    const ExtReferenceFile& f = ExtReferenceFileAt(fileState_);
    fileFailures_.push_back(f.localName);
    DataLog(std::string("扩展行情: 更新") + f.localName + "失败: " + reason);
    const std::string text = Printf("更新%s失败!", f.title);
    ShowMessage(hwnd(), text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    FileFinished();  // the old file stays; the chain goes on
}

void ExtMarketConnectDlg::FileFinished() {
    buffer_ = {};
    expected_ = received_ = 0;
    // Worked out before fileState_ is reset, because the next state depends on it.
    const int next = NextExtReferenceState(fileState_);
    fileState_ = -1;
    if (next < 0) {
        Done();
        return;
    }
    StartFile(next);
}

// The only place that marks the host online; Connect refuses to start while that mark is set. The
// link stays open when the dialog closes.
void ExtMarketConnectDlg::Done() {
    plat::KillTimer(hwnd(), kConnectTimer);
    plat::KillTimer(hwnd(), kReplyTimer);
    buffer_ = {};
    attempts_ = 0;
    g_ExtHostOnline = 1;
    g_ExtConnectDone = 1;
    EndDialog(IDOK);
}
