#include "comm/supervision.h"

#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_connect_dlg.h"
#include "comm/host_connection.h"
#include "comm/refresh_jobs.h"
#include "comm/timed_message.h"
#include "core/core_hooks.h"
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
    g_ExtHostOnline = 1;
    if (g_pStockDataManager) ResetExtMarketCache(*g_pStockDataManager);
    Services().reloadGridTabs();
    g_MarketRefreshTime = 0;
    if (!g_ExtConnectedOnDemand) {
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
        if (HWND dlg = g_pExtConnectDlg.load()) {
            Post(dlg, UM_EXT_CONNECT_RESET, 0, 0);
            g_ExtHostState = 0;
            return;
        }
        if (g_ExtHostState != 2) Post(frame, UM_RECONNECT_HOST, 0, 1);
        g_ExtHostState = 0;
        return;
    }
    g_MainHostState = 0;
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
        if (g_Downloading.load() && fs.frameVisible() && !fs.downloadDialogReports())
            ShowMessage(popup, kTextDownloadFailed);
        g_Downloading = 0;
        if (popup && popup != frame) Post(popup, WM_COMMAND, 2, 0);
        if (HWND hist = fs.historyDayDialog()) Post(hist, WM_COMMAND, 2, 0);
        fs.resetReconnectFailures();
        Post(frame, UM_RECONNECT_HOST, 0, 0);
        return;
    }
    HWND dlg = g_pConnectDlg.load();
    if (dlg) plat::SendMessage(dlg, UM_SESSION_LOGIN_FAILED, 0, 0);
    ShowMessage(frame, kTextConnectFailed);
    dlg = g_pConnectDlg.load();
    if (dlg) Post(dlg, UM_SESSION_LOGIN_STATE, 0, 0);
}

void ResetResendStates() {
    if (g_pMainHostConn) g_pMainHostConn->SetResendState(0);
    if (g_pExtHostConn) g_pExtHostConn->SetResendState(0);
}

void LinkWatchTick() {
    if (g_Downloading.load()) return;
    if (QuoteConnection* c = g_pMainHostConn; c && g_MainHostOnline) {
        const int n = c->GetRecvState();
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

void DropExtHostConnection() {
    if (g_pExtHostConn) g_pExtHostConn->Disconnect();
    g_ExtHostOnline = 0;
    g_ExtHostState = 0;
}
