// The main frame and its host links: connect notices the frame started,
// reconnects after a loss, the re-login that replaces the instrument store, the
// speed test and the host and information-host commands.
#include "app/frame/frame_events.h"
#include "app/frame/frame_commands.h"
#include "app/frame/alert_engine.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "app/config/program_switches.h"
#include "app/login/l2_account_dlg.h"
#include "app/login/login_config.h"
#include "app/login/login_dlg.h"
#include "app/login/login_state.h"
#include "app/main_frame.h"
#include "app/navigation/view_switch.h"
#include "app/open_views.h"
#include "app/startup/session_resets.h"
#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/host_list.h"
#include "comm/refresh_jobs.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm/speed_test.h"
#include "comm/supervision.h"
#include "controls/frame_hooks.h"
#include "core/chart_tool_globals.h"
#include "core/code_finder.h"
#include "core/dates.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "libs/info/info_lib.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/profile.h"
#include "platform/thread.h"

// Counted up in OnReconnectHost, where the number decides between a plain connect, a re-login and
// giving up.
int g_ReconnectAttempts = 0;
int g_InfoReconnects = 0;
int g_InfoLoginState = 0;
int g_F1F2Trading = 0;
int g_F6OpensLayout = 0;
int g_InputModeActive = 0;
TradeLinkState g_TradeLinkState;
HostConnectTime g_ExtConnectTime;
HostConnectTime g_InfoConnectTime;

// ---- Rules without a window ---------------------------------------------------------------

bool ConnectBurstGuard::Note(std::int64_t seconds) {
    // The window opens at the first connect noted, not on a clock tick, so every later time is
    // measured from that connect.
    if (!open_) {
        open_ = true;
        first_ = seconds;
    }
    const std::int64_t since = seconds - first_;
    // Nine connects fit in the window and the tenth is the burst: with connects at seconds 0 to 8,
    // count_ is 9 and one at second 9 returns true. A burst is neither counted nor closes the
    // window, so another at second 15 is a burst too.
    if (since < 20 && count_ > 8) return true;
    ++count_;
    // The connect that clears the window does not open the next one; the connect after it does. At
    // exactly 20 seconds a connect is counted and the window stays open.
    if (since >= 21) Reset();
    return false;
}

// Works on the decimal digits of the number. 6600000 gives code 600000 with hint 0; 20102345 has
// first digit 2, so 01 and 02 become B and C and the code is BC345 with hint -1.
TradeStockCode DecodeTradeStockCode(long value) {
    TradeStockCode out;
    const std::string digits = std::to_string(value);
    // A negative number starts with a minus sign and leaves here with an empty code and hint -1.
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return out;
    const int first = digits[0] - '0';
    out.marketHint = first == 6 ? 0 : first == 7 ? 1 : -1;
    const std::string rest = digits.substr(1);
    if (first >= 3) {
        out.code = rest;
        return out;
    }
    int pairs = first;
    // Keeps the pair loop inside the string: 15 announces one pair but only one digit follows, so
    // no letters are made and the code is 5.
    if (2 * static_cast<std::size_t>(pairs) > rest.size()) pairs = 0;
    for (int i = 0; i < pairs; ++i) {
        const int v = (rest[2 * i] - '0') * 10 + (rest[2 * i + 1] - '0');
        out.code += static_cast<char>('A' + v);
    }
    out.code += rest.substr(2 * static_cast<std::size_t>(pairs));
    return out;
}

bool ParseChangeCode(std::string_view data, std::string* code, bool* isChangeCode) {
    constexpr std::string_view kCommand = "Command=ChangeCode";
    constexpr std::string_view kList = "CodeList=";
    if (code) code->clear();
    if (isChangeCode) *isChangeCode = false;
    // The length test must come first, because substr throws when its start lies beyond the end of
    // the data.
    if (data.size() <= 40 || data.substr(7, kCommand.size()) != kCommand) return false;
    if (isChangeCode) *isChangeCode = true;
    // Only the first 98 bytes, and never more than the data holds.
    std::string head(data.substr(0, 98));
    // The copied bytes may hold a terminator with leftovers behind it; cutting at the first zero
    // byte keeps the search out of them.
    head = head.substr(0, std::strlen(head.c_str()));
    const std::size_t at = head.find(kList);
    // Still true, since the command was recognised; callers have to check for an empty code
    // themselves.
    if (at == std::string::npos) return true;
    std::size_t from = at + kList.size();
    // At most one separator is skipped, so "CodeList=|600000" gives 600000, while two separators
    // would leave the second one in the code.
    if (from < head.size() && (head[from] < '0' || head[from] > '9')) ++from;
    if (code && from < head.size()) *code = head.substr(from, 6);
    return true;
}

// The drive colon stays and a closing slash becomes a blank too: "C:/App/" gives "C: App
// _CLOSECLIENT". The program that sends the message must build exactly the same name to reach this
// copy.
std::string FolderCloseClientName(const std::string& programFolder) {
    std::string name = programFolder;
    for (char& c : name)
        if (c == '/' || c == '\\') c = ' ';
    return name + "_CLOSECLIENT";
}

FrameEventHooks& GetFrameEventHooks() {
    static FrameEventHooks hooks;
    return hooks;
}

// Assigning a fresh object empties every hook at once, so each caller falls back to its default.
void ResetFrameEventHooks() { GetFrameEventHooks() = FrameEventHooks{}; }

FrameEventLog& GetFrameEventLog() {
    static FrameEventLog log;
    return log;
}

void ResetFrameEvents() {
    g_ReconnectAttempts = 0;
    g_InfoReconnects = 0;
    std::memset(g_InfoMineFlags, 0, sizeof g_InfoMineFlags);
    g_InfoLoginState = 0;
    g_TradeLinkState = TradeLinkState{};
    g_ExtConnectTime = HostConnectTime{};
    g_InfoConnectTime = HostConnectTime{};
    GetFrameEventLog() = FrameEventLog{};
}

namespace {

bool InfoHostOn() {
    const ViewServices& s = GetViewServices();
    // The service is optional; while nobody has installed it the information host counts as off.
    return s.infoHostOn && s.infoHostOn();
}

HostConnectTime NowStamp() { return HostConnectTime{GetTodayDate(), GetNowHHMMSS()}; }

void Step(const char* name) { GetFrameEventLog().reloginSteps.emplace_back(name); }

void TellUserComm() {
    if (auto& fn = GetFrameEventHooks().userCommNotice) fn();
}

// The child frame that holds a view, null when it has none.
plat::Window* FrameOfView(plat::Window* view) {
    // Starts at the parent, so a view that is itself a child frame is not returned for itself.
    for (plat::Window* w = view ? view->GetParent() : nullptr; w != nullptr; w = w->GetParent())
        if (dynamic_cast<plat::MdiChildWnd*>(w) != nullptr) return w;
    return nullptr;
}

}  // namespace

// ---- Connect notices and reconnects ----------------------------------------------------------

void CMainFrame::OnHostSocketEvent(int code, int host) {
    // Ends a connect attempt: host 0 is the quote host, host 1 the extended one. State 1 marks an
    // attempt under way and 2 a failed one. Only the quote host passes the burst guard, because
    // the extended host's branch returns before it.
    if (host != 0 && host != 1) return;
    QuoteConnection* c = host == 0 ? g_pMainHostConn : g_pExtHostConn;
    if (c == nullptr) return;
    if (!CompleteHostConnect(host, code)) {
        c->Disconnect();
        (host == 0 ? g_MainHostState : g_ExtHostState) = 2;
        return;
    }
    if (host == 1) {
        // The threads start only after the connect has been completed; a failed attempt has
        // already left above.
        c->StartThreads();
        g_ExtConnectTime = NowStamp();
        g_ExtHostOnline = 1;
        c->SetQueuedCount(0);
        g_RequestSeqId = NextFrameRequestId();
        g_RequestTag = 101;
        ExtHostLogin();
        return;
    }
    // The guard takes seconds from the tick count rather than the wall clock, so setting the
    // system time does not disturb the window.
    if (burst_.Note(static_cast<std::int64_t>(plat::GetTickCount64() / 1000))) {
        if (g_NetErrorReLogin && !g_NoAutoRestart && g_ClientState != 0) {
            // Set before the message box, which runs its own message loop; the close is posted
            // only once the user has answered.
            g_RestartOnExit = 1;
            ShowMessage(hwnd(), kTextRestartUnstable, MB_OK | MB_ICONEXCLAMATION);
            g_QuietClose = 1;
            CancelPopups();
            PostMessage(WM_CLOSE);
        } else {
            SendMessage(WM_COMMAND, kCmdDropQuoteHost);
        }
        return;
    }
    c->StartThreads();
    g_MainConnectTime = NowStamp();
    g_MainHostOnline = 1;
    c->SetQueuedCount(0);
    RepaintStatusQuotes();
    CancelPopups();
    if (InfoHostOn() && g_AutoConnectInfo && !INFO_IsConnect() && IsWindowVisible()) INFO_Connect(1);
    // The views ask again for everything they show; no login goes to the host.
    if (IsCurrentViewValid()) {
        plat::Window* v = g_OpenViews.CurrentView();
        const int cls = ViewClassIndex(v);
        // Posted, so the view handles it after this notice has returned and the online flag and
        // queue count are already set.
        if (cls == 4 || cls == 5) v->PostMessage(UM_HOST_RECONNECTED);
    }
}

void CMainFrame::OnHostDisconnected() {
    g_MainHostOnline = 0;
    DropExtHostConnection();
    RepaintStatusQuotes();
}

// One attempt per call. For the quote host, attempts 1 to 3 connect directly, the 4th turns into a
// re-login unless g_HintSwitch is set, and the 5th gives up with state 0. With g_HintSwitch set
// the 4th is one more direct connect.
void CMainFrame::OnReconnectHost(int host) {
    if (host == 1) {
        // The extended host is retried only after an earlier login, while it is offline and no
        // connect dialog of its own is open.
        if (g_ExtHostLoggedIn && g_HasDS && !g_ExtHostOnline.load() && g_pExtConnectDlg.load() == nullptr &&
            g_pExtHostConn != nullptr) {
            g_ExtHostState = 1;
            if (!g_pExtHostConn->Connect()) g_ExtHostState = 2;
        }
        return;
    }
    if (host != 0 || !g_MainHostLoggedIn) return;
    const int attempt = ++g_ReconnectAttempts;
    if (attempt == 4 && !g_HintSwitch) {
        g_MainHostState = 0;
        AutoRelogin();
        return;
    }
    if (attempt == 5) {
        if (g_Level2Mode2) TellUserComm();
        g_MainHostState = 0;
        if (g_ClientState == 5) ShowMessage(hwnd(), kTextOfflineNow, MB_OK | MB_ICONQUESTION);
        return;
    }
    g_MainHostState = 1;
    if (g_pMainHostConn == nullptr || !g_pMainHostConn->Connect()) g_MainHostState = 2;
}

void CMainFrame::AutoRelogin() {
    if (g_MainHostOnline || !g_MainFrameReady) return;
    CancelPopups();
    std::srand(static_cast<unsigned>(plat::GetTickCount64()));
    // Waits 500, 1000, 1500 or 2000 ms (a remainder of 2 gives 1500), so terminals that lost the
    // host together do not all come back at once. The calling thread is blocked meanwhile.
    plat::Sleep(static_cast<DWORD>(500 * (1 + std::rand() % 4)));
    // Posted, not called: Relogin runs a modal dialog, and by the time the message loop delivers
    // the command the flag below is set.
    PostMessage(WM_COMMAND, kCmdConnectQuoteHost);
    g_AutoLoginOnce = 1;
}

void CMainFrame::DropQuoteHost(bool notice) {
    if (!g_MainHostOnline) return;
    if (g_Level2Mode2) TellUserComm();
    if (g_pMainHostConn) g_pMainHostConn->Disconnect();
    g_MainHostState = 0;
    g_ExtHostState = 0;
    // In g_Level2Mode the notice appears only while the session thread is running.
    if (notice && !(g_Level2Mode && !UserSessionThreadRunning()))
        ShowMessage(hwnd(), kTextQuoteHostDropped, MB_OK | MB_ICONINFORMATION);
}

// ---- Re-login -----------------------------------------------------------------------------

void CMainFrame::CloseSecondaryViews() {
    const HWND mainChild = g_hStartupChild;
    std::vector<HWND> frames;
    for (int i = g_OpenViews.GetCount() - 1; i >= 0; --i) {
        plat::Window* v = g_OpenViews.GetAt(i);
        if (v == nullptr || ViewClassIndex(v) == 8) continue;  // embedded browsers stay
        plat::Window* f = FrameOfView(v);
        if (f == nullptr || f->hwnd() == mainChild) continue;
        // Handles are gathered first and closed in a second loop, since closing a frame can take
        // views out of the list being walked.
        frames.push_back(f->hwnd());
    }
    for (HWND f : frames) plat::SendMessage(f, WM_CLOSE, 0, 0);
    if (g_MainFrameReady) SendMessage(UM_UPDATE_TOOLBAR, g_HasBigToolBar > 0 ? 12 : 0);
}

// Replaces the whole instrument store under a running frame. Whatever holds running indexes or
// views of the old store has to be closed, reset or reloaded here, in this order; a new holder of
// such indexes needs its own step.
void CMainFrame::Relogin(int mode) {
    if (g_MainHostOnline) return;
    const HWND self = hwnd();
    // The dialog is the top-level window while it runs; every way out gives the frame back.
    struct GiveBack {
        HWND self;
        ~GiveBack() {
            g_pMainFrame = self;
            g_pConnectDlg = nullptr;
        }
    };
    try {
        INT_PTR result = IDCANCEL;
        {
            // Declared before the dialog, so it is destroyed after it: the frame's handle comes
            // back once the dialog is gone, also when an exception leaves the block.
            GiveBack back{self};
            LoginDlg dlg(this, false, mode);
            result = dlg.DoModal();
        }
        if (result != IDOK) return;
        g_MainHostOnline = 1;
        // Cleared only after an accepted login, so a cancelled dialog leaves the previous steps
        // readable.
        GetFrameEventLog().reloginSteps.clear();
        // Must precede the deletion of the store, while the closing views can still reach their
        // instruments.
        CloseSecondaryViews();
        Step("CloseSecondaryViews");
        DropExtHostConnection();
        ResetSessionStores();
        Step("ResetSessionStores");
        if (g_pStockDataManager != nullptr) {
            g_pStockDataManager->SaveQuoteCaches();
            delete g_pStockDataManager;  // advances the store generation
            // If building the new store throws, the pointer is null rather than pointing at the
            // deleted one.
            g_pStockDataManager = nullptr;
        }
        Step("SaveQuoteCaches");
        ResetCodeTextFinder();  // its running indexes died with the store
        g_pStockDataManager = new StockDataManager();
        if (g_pStockDataManager->LoadCodeTables(0) != 1) {
            ShowMessage(self, kTextDataInitFailed, MB_OK | MB_ICONERROR);
            g_ExitOnError = 1;
            PostMessage(WM_CLOSE);
            return;
        }
        Step("LoadCodeTables");
        ResetQuoteState();
        Step("ResetQuoteState");
        // The alert list holds running indexes of the old store.
        GetAlertEngine().SetStockList({});
        Step("alertList");
        std::memset(g_InfoMineFlags, 0, sizeof g_InfoMineFlags);
        SetTimer(kFrameTimerInfoCounts, 3000);
        Step("timer13");
        INFO_SetOpenRqinfo(g_DataDate, 0, 0);
        Step("INFO_SetOpenRqinfo");
        if (auto* child = dynamic_cast<plat::MdiChildWnd*>(plat::Window::FromHandle(g_hStartupChild))) {
            if (plat::Window* view = child->GetActiveView()) {
                // The start-up child is the frame CloseSecondaryViews spares, so its view outlives
                // the old store and has to load again from the new one.
                view->SendMessage(UM_VIEW_RELOAD);
                ++GetFrameEventLog().reloadsSent;
            }
        }
        Step("UM_VIEW_RELOAD");
        RepaintStatusQuotes();
        extInUse_ = ApplyExtHostFlags(false, false, false);
        if (g_AutoConnectInfo && !INFO_IsConnect()) {
            PostMessage(WM_COMMAND, kCmdConnectInfoHost);
            Step("33305");
        }
        if (g_HasDS && extInUse_) {
            PostMessage(UM_CONNECT_EXT_HOST);
            Step("UM_CONNECT_EXT_HOST");
        }
        // The session thread may be sending 9273 to this window: the stop cancels
        // that send, so the wait cannot deadlock.
        g_MainFrameReady = 0;
        Step("ready0");
        StopUserSessionThread(5000);
        g_MainFrameReady = 1;
        Step("ready1");
        if (g_Level2Mode2 && StartUserSessionThread(self, g_UserAccount)) Step("session");
    } catch (const std::exception&) {
        g_pMainFrame = self;
        ShowMessage(self, kTextReloginUnknown, MB_OK | MB_ICONEXCLAMATION);
        // Relogin refuses to run while this is set, so clearing it lets the user try again.
        g_MainHostOnline = 0;
    }
}

void CMainFrame::OnHostSpeedTest() {
    HostSpeedTestDlg dlg(this);
    // The advanced (Level-2) hosts when the account login is offered, as the login dialog's test.
    const bool advanced = HasL2Account();
    dlg.mainKind = advanced ? 1 : 0;
    if (dlg.DoModal() != IDOK || dlg.chosenHost < 0) return;
    HostList& list = g_HostLists.Kind(advanced ? 1 : 0);
    // The index is checked against the list before it is stored, as it also goes into connect.cfg
    // and is used by later runs.
    if (dlg.chosenHost >= list.Count()) return;
    list.preferred = static_cast<std::int16_t>(dlg.chosenHost);
    const std::string cfg = g_AppPath + "connect.cfg";
    const std::string index = std::to_string(dlg.chosenHost);
    if (advanced)
        plat::WriteProfileString(cfg, "OTHERHOST", "L2PrimaryHost", index);
    else
        plat::WriteProfileString(cfg, "HQHOST", "PrimaryHost", index);
    // Relogin returns immediately while the quote host is online, so the old link has to go first;
    // it goes without a notice because the login follows directly.
    if (g_MainHostOnline) DropQuoteHost(false);
    g_AutoLoginOnce = 1;
    Relogin(1);
}

// ---- Wiring --------------------------------------------------------------------------------

void CMainFrame::InstallHostEvents() {
    INFO_SetNotifyWindow(hwnd());
    closeClientPlain_ = plat::RegisterWindowMessage("_CLOSECLIENT");
    closeClientFolder_ = plat::RegisterWindowMessage(FolderCloseClientName(g_AppPath));
    GetViewServices().isViewSwitcherShown = [] { return g_ViewSwitcherShown != 0; };

    OnCommandId(kCmdConnectQuoteHost, [this] { Relogin(0); });
    // Also disabled while an attempt is under way (state 1), so the dialog cannot be opened on top
    // of it.
    OnUpdate(kCmdConnectQuoteHost, [](plat::CmdUI& ui) { ui.Enable(!g_MainHostOnline && g_MainHostState != 1); });
    OnCommandId(kCmdDisconnectQuoteHost, [this] { DropQuoteHost(true); });
    OnUpdate(kCmdDisconnectQuoteHost, [](plat::CmdUI& ui) { ui.Enable(g_MainHostOnline != 0); });
    OnCommandId(kCmdDropQuoteHost, [this] { DropQuoteHost(false); });
    // Posts the connect command instead of running the dialog here, so the handler returns at once
    // to whoever sent the request.
    OnCommandId(kCmdRequestRelogin, [this] {
        CancelPopups();
        PostMessage(WM_COMMAND, kCmdConnectQuoteHost);
    });
    OnCommandId(kCmdHostSpeedTest, [this] { OnHostSpeedTest(); });
    OnCommandId(kCmdCommSettings, [this] {
        if (GetChromeSettings().terminalMode) {
            ShowMessage(hwnd(), kTextRestricted, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        CommSettingsDlg dlg(this);
        dlg.DoModal();
    });
    OnCommandId(kCmdConnectInfoHost, [this] {
        // The information host is reached by command only once the quote host is online; Relogin
        // sets that flag before it posts this command.
        if (!g_MainHostOnline) {
            ShowMessage(hwnd(), kTextConnectQuoteFirst, MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (InfoHostOn() && !INFO_IsConnect()) INFO_Connect(0);
    });
    OnUpdate(kCmdConnectInfoHost, [](plat::CmdUI& ui) { ui.Enable(InfoHostOn() && !INFO_IsConnect()); });
    OnCommandId(kCmdDisconnectInfoHost, [this] {
        if (!InfoHostOn()) return;
        INFO_DisConnect();
        g_InfoLoginState = 100;
        ShowMessage(hwnd(), kTextInfoHostDropped, MB_OK | MB_ICONINFORMATION);
    });
    OnUpdate(kCmdDisconnectInfoHost, [](plat::CmdUI& ui) { ui.Enable(INFO_IsConnect() != 0); });
    DecoderHooks().tradeLinkQuote = OfferTradeLinkQuote;
    InstallProgramMessages();
}
