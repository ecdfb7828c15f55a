/*
 * Decides what follows when a quote link breaks, and runs the loop that keeps the user-account
 * session alive. LinkWatchTick counts ticks per link and passes a silent one to ConnectionLost,
 * which reconnects, waits for the opening or informs the user through the registered frame
 * services. The session loop runs on its own thread, calls UserSession::Tick about once a second
 * and reaches the frame through window messages. Online flags, dialog handles and connection
 * pointers are shared globals.
 */
#include "comm/supervision.h"

#include <atomic>

#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_connect_dlg.h"
#include "comm/host_connection.h"
#include "comm/refresh_jobs.h"
#include "comm/timed_message.h"
#include "core/core_hooks.h"
#include "core/message_box.h"
#include "libs/usercomm/user_comm.h"
#include "platform/thread.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "platform/eventloop.h"
#include "platform/thread.h"
#include "platform/window.h"

const char* const kTextHostInitialising =
    "行情连接被主站断开，\r\n原因：当前主站可能正在初始化今天的行情数据。\r\n\r\n系统会过几分钟后自动重新进入，请稍等！";
const char* const kTextDownloadFailed = "行情连接被断开,下载失败,请重新连接行情主站后进行下载!";
const char* const kTextConnectFailed =
    "连接失败!可能原因:\n1.网络故障,不能连接!\n2.主站端连接数已满,请选择另一主站.\n3.主站端太忙,请稍后再试.\n"
    "请检查通讯设置或更换至其它的主站.";

namespace {

// Fills only the empty members, so callers can invoke each service without testing it first.
FrameServices WithDefaults(FrameServices s) {
    if (!s.frameVisible)
        s.frameVisible = [] {
            plat::Window* w = plat::Window::FromHandle(g_pMainFrame.load());
            return w && w->IsWindowVisible();
        };
    if (!s.lastActivePopup) s.lastActivePopup = [] { return g_pMainFrame.load(); };
    if (!s.downloadDialogReports) s.downloadDialogReports = [] { return false; };
    if (!s.historyDayDialog) s.historyDayDialog = [] { return static_cast<HWND>(nullptr); };
    if (!s.clearLoginAccountMode) s.clearLoginAccountMode = [] {};
    if (!s.resetReconnectFailures) s.resetReconnectFailures = [] {};
    if (!s.showTimedMessage)
        s.showTimedMessage = [](HWND parent, const std::string& text, int seconds) {
            ShowTimedMessage(parent, text, seconds);
        };
    if (!s.reloadGridTabs) s.reloadGridTabs = [] {};
    return s;
}

FrameServices& Services() {
    // Built with the defaults on first use, so the services work even before SetFrameServices has
    // been called.
    static FrameServices s = WithDefaults({});
    return s;
}

void Post(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (h) plat::PostMessage(h, msg, wp, lp);
}

bool g_ExtConnectedOnDemand = false;  // the first on-demand connect of the run is behind us

}  // namespace

void SetFrameServices(FrameServices services) { Services() = WithDefaults(std::move(services)); }
const FrameServices& GetFrameServices() { return Services(); }

int EnsureExtMarketConnected(int autoConnect, int* ok) {
    // Set first, so the early return below reports success: no dialog ran and nothing failed.
    if (ok) *ok = 1;
    if (!g_HasDS || !g_MainHostOnline || g_ExtHostOnline.load() || g_pExtConnectDlg.load()) return 0;
    INT_PTR result = IDCANCEL;
    {
        // The dialog registers itself in g_pConnectDlg and g_pExtConnectDlg while it runs.
        ExtMarketConnectDlg dlg(plat::Window::FromHandle(g_pMainFrame.load()), autoConnect != 0);
        result = dlg.DoModal();
    }
    if (result != IDOK) {
        if (ok) *ok = 0;
        return 0;
    }
    // The host counts as online before the caches are reset and the tabs reloaded, so code called
    // from there already sees the link.
    g_ExtHostOnline = 1;
    if (g_pStockDataManager) ResetExtMarketCache(*g_pStockDataManager);
    Services().reloadGridTabs();
    g_MarketRefreshTime = 0;
    if (!g_ExtConnectedOnDemand) {
        // Set whether or not the option is on. Switching the option on later therefore posts
        // nothing until ResetExtConnectOnDemand is called.
        g_ExtConnectedOnDemand = true;
        if (g_CommSettingsConfig.extDataVersion) Post(g_pMainFrame.load(), WM_COMMAND, kCmdExtDataVersion, 0);
    }
    return 1;
}

void ResetExtConnectOnDemand() { g_ExtConnectedOnDemand = false; }

void ConnectionLost(int hostId) {
    if (g_RestartOnExit) return;
    plat::Sleep(100);
    const FrameServices& fs = Services();
    HWND frame = g_pMainFrame.load();
    if (hostId == 1) {
        g_ExtHostOnline = 0;
        // While the extended connect dialog is open it handles the loss itself, so no reconnect is
        // posted to the frame.
        if (HWND dlg = g_pExtConnectDlg.load()) {
            Post(dlg, UM_EXT_CONNECT_RESET, 0, 0);
            g_ExtHostState = 0;
            return;
        }
        // The state is tested before it is cleared below; state 2 suppresses the reconnect. The
        // last argument of 1 marks the extended host, where the main link posts 0.
        if (g_ExtHostState != 2) Post(frame, UM_RECONNECT_HOST, 0, 1);
        g_ExtHostState = 0;
        return;
    }
    g_MainHostState = 0;
    // Only an established session is reconnected automatically. During a login, or before the
    // frame is ready, the code at the end reports a failed connection instead.
    if (!g_LoginRunning && g_MainFrameReady.load()) {
        if (IsPreOpenTime()) {
            // The host rebuilds the day's data before the opening: log in again later.
            fs.clearLoginAccountMode();
            Post(frame, UM_SESSION_TIMER, 0, 0);
            if (fs.frameVisible()) fs.showTimedMessage(frame, kTextHostInitialising, kPreOpenRetrySeconds);
            return;
        }
        HWND popup = fs.lastActivePopup();
        if (!popup) popup = frame;
        // Must come before g_Downloading is cleared, as the message depends on it. It is skipped
        // when the frame is hidden or a download dialog reports the failure itself.
        if (g_Downloading.load() && fs.frameVisible() && !fs.downloadDialogReports())
            ShowMessage(popup, kTextDownloadFailed);
        g_Downloading = 0;
        // Command 2 is IDCANCEL, so an open pop-up is cancelled before the reconnect. The frame
        // itself is excluded.
        if (popup && popup != frame) Post(popup, WM_COMMAND, 2, 0);
        if (HWND hist = fs.historyDayDialog()) Post(hist, WM_COMMAND, 2, 0);
        fs.resetReconnectFailures();
        Post(frame, UM_RECONNECT_HOST, 0, 0);
        return;
    }
    HWND dlg = g_pConnectDlg.load();
    if (dlg) plat::SendMessage(dlg, UM_SESSION_LOGIN_FAILED, 0, 0);
    ShowMessage(frame, kTextConnectFailed);
    // Read again because the message box runs a message loop, during which the connect dialog may
    // have closed.
    dlg = g_pConnectDlg.load();
    if (dlg) Post(dlg, UM_SESSION_LOGIN_STATE, 0, 0);
}

void ResetResendStates() {
    if (g_pMainHostConn) g_pMainHostConn->SetResendState(0);
    if (g_pExtHostConn) g_pExtHostConn->SetResendState(0);
}

void LinkWatchTick() {
    // Counting pauses during a download, so neither link is dropped by the watch meanwhile.
    if (g_Downloading.load()) return;
    if (QuoteConnection* c = g_pMainHostConn; c && g_MainHostOnline) {
        const int n = c->GetRecvState();
        // Tests the count left by the previous tick, while the extended link below tests the count
        // already raised. That is why the main link goes one tick later: at tick 51 it reads 50,
        // at tick 52 it reads 51.
        if (n > kLinkWatchLimit) {
            c->Disconnect();
            ConnectionLost(0);
        }
        c->SetRecvState(n + 1);
    }
    if (QuoteConnection* c = g_pExtHostConn; c && g_ExtHostOnline.load()) {
        const int n = c->GetRecvState() + 1;
        c->SetRecvState(n);
        if (n > kLinkWatchLimit) {
            c->Disconnect();
            ConnectionLost(1);
        }
    }
}

void WakeIdleRequestThreads() {
    if (g_pMainHostConn && g_MainHostOnline) g_pMainHostConn->WakeRequestThread();
    if (g_pExtHostConn && g_ExtHostOnline.load()) g_pExtHostConn->WakeRequestThread();
}

// Unlike ConnectionLost(1), this posts no reconnect, so the link stays down until something else
// connects it.
void DropExtHostConnection() {
    if (g_pExtHostConn) g_pExtHostConn->Disconnect();
    g_ExtHostOnline = 0;
    g_ExtHostState = 0;
}

// ---- The user-account session ----

std::atomic<UserSessionRecord*> g_pUserSession{nullptr};
std::atomic<int> g_UserSessionFlag{0};

// The exchange hands the pointer to one caller only, so two calls cannot delete the same record;
// deleting null does nothing.
void FreeUserSessionRecord() { delete g_pUserSession.exchange(nullptr); }

UserSession::UserSession(HWND frame, std::string user, ShowFn show)
    : frame_(frame), user_(std::move(user)), show_(std::move(show)) {
    // The default captures this, so a session that uses it must stay where it was constructed, as
    // the one in the thread function does.
    if (!show_) show_ = [this](const std::string& text, UINT flags) { return ShowMessage(frame_, text.c_str(), flags); };
}

void UserSession::Tick(int tick, const std::function<bool()>& stop) {
    UserCommModule* m = g_pUserComm;
    if (m == nullptr) return;
    // The UI thread writes both flags; a tick reads each once.
    if (!std::atomic_ref<int>(g_MainHostOnline).load() || !std::atomic_ref<int>(g_Level2Mode).load()) {
        if (loggedIn_) {
            m->SessionLogout();
            loggedIn_ = false;
        }
        return;
    }
    // Repeated on each tick because the reader clears the flag. It comes before the 20-tick test,
    // or the flag would be raised only every 20th second.
    if (loggedIn_) g_UserSessionFlag = 1;
    // Notices waiting to be published would go on the other ticks; none is kept.
    if (tick % 20 != 0) return;
    if (loggedIn_) {
        int state = 0;
        if (!m->SessionState(&state)) {
            // A failed query only marks the session as lost; the login below is tried at the next
            // multiple of 20.
            loggedIn_ = false;
            return;
        }
        if (state == 1) {
            // State 1 means the account is in use elsewhere. The session is closed and the link
            // dropped before the message, which blocks this thread until it is answered.
            loggedIn_ = false;
            m->SessionLogout();
            plat::SendMessage(frame_, WM_COMMAND, kCmdDropHostLink, 0);
            show_("提示：您已经在其它地方登录行情了!\r\n请检查并重新连接行情主站!", MB_OK | MB_ICONWARNING);
        }
        return;
    }
    int result = 0;
    // True means the server replied, and result 1 is acceptance. Any other result is a refusal and
    // drops the link, while false leads to the connection-failure path below.
    if (m->SessionLogin(user_, "5.81", &result)) {
        if (result == 1) {
            loggedIn_ = true;
            g_UserSessionFlag = 1;
            return;
        }
        m->SessionLogout();
        plat::SendMessage(frame_, WM_COMMAND, kCmdDropHostLink, 0);
        show_("用户验证失败![" + m->ErrorText() + "]\r\n请退出本程序,重新进入系统!", MB_OK | MB_ICONWARNING);
        return;
    }
    if (tick == 0) return;  // the first attempt fails quietly
    plat::SendMessage(frame_, WM_COMMAND, kCmdDropHostLink, 0);
    const std::string text =
        "网络连接被断开,请点击确定按钮重新连接.\n\n断开可能原因:\n1.网络链路通讯故障.\n2.后台服务器已关闭.";
    // Cancel brings the question back after 100 ms. Any other answer asks the frame to reconnect,
    // and a stop request leaves without doing so.
    while (show_(text, MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL) {
        if (stop && stop()) return;
        plat::Sleep(100);
    }
    plat::PostMessage(frame_, WM_COMMAND, kCmdConnectHost, 0);
}

namespace {
plat::Thread& SessionThread() {
    static plat::Thread t;
    return t;
}
std::atomic<bool> g_sessionRunning{false};
}  // namespace

bool StartUserSessionThread(HWND frame, const std::string& user) {
    if (user.empty() || !g_MainFrameReady.load() || g_sessionRunning.load()) return false;
    SessionThread().Join(1000);  // a loop that ended by itself is joined before the next
    // Set before the start, because the loop clears the flag when it ends; set afterwards, it
    // could overwrite the clearing of a loop that ended at once.
    g_sessionRunning = true;
    const bool started = SessionThread().Start(
        [frame, user](std::stop_token st) {
            UserSession session(frame, user);
            const auto stopped = [&st] { return st.stop_requested() || !g_MainFrameReady.load() || !g_pMainFrame.load(); };
            // The wrap at 60000 is a multiple of 20, so the rhythm holds: 59980 is followed 20
            // ticks later by 0.
            for (int tick = 0; !stopped(); tick = (tick + 1) % 60000) {
                session.Tick(tick, stopped);
                // Ten short sleeps make up the second, so a stop is noticed after about 100 ms.
                for (int i = 0; i < 10 && !stopped(); ++i) plat::Sleep(100);
            }
            g_sessionRunning = false;
        },
        "usersession");
    if (!started) g_sessionRunning = false;
    return started;
}

bool StopUserSessionThread(int waitMs) {
    plat::Thread& t = SessionThread();
    t.RequestStop();
    // False means the loop is still running after waitMs, for example because one of its message
    // boxes is open.
    return t.Join(waitMs);
}

bool UserSessionThreadRunning() { return g_sessionRunning.load(); }
