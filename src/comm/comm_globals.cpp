#include "comm/comm_globals.h"

#include <cstring>

std::atomic<HWND> g_pMainFrame{nullptr};
std::atomic<HWND> g_pConnectDlg{nullptr};
std::atomic<HWND> g_pExtConnectDlg{nullptr};

std::atomic<int> g_ExtHostOnline{0};
int g_MainHostState = 0;
int g_ExtHostState = 0;
int g_LoginRunning = 0;
int g_MainHostLoggedIn = 0;
int g_ExtHostLoggedIn = 0;
std::atomic<int> g_Downloading{0};
int g_RestartOnExit = 0;
int g_Level2Mode = 0;
int g_UseSpecNet = 0;

QuoteConnection* g_pMainHostConn = nullptr;
QuoteConnection* g_pExtHostConn = nullptr;

std::uint8_t g_ReplyHeaders[2][proto::kReplyHeaderSize];
std::uint8_t g_MainReplyBody[proto::kReplyBodyArea];
std::uint8_t g_ExtReplyBody[proto::kReplyBodyArea];

std::atomic<std::uint64_t> g_TrafficBytesSent{0};
std::atomic<std::uint64_t> g_TrafficBytesReceived{0};

ProxySettings g_ProxySettings{};

std::uint8_t* ReplyHeaderArea(int connectionId) { return g_ReplyHeaders[connectionId == 0 ? 1 : 0]; }
std::uint8_t* ReplyBodyArea(int connectionId) { return connectionId == 0 ? g_MainReplyBody : g_ExtReplyBody; }

bool RelayConditionHolds() { return g_ProxySettings.greenChannelOn != 0 && g_Level2Mode == 0; }

void ResetCommGlobals() {
    std::memset(&g_ProxySettings, 0, sizeof g_ProxySettings);
    g_pMainFrame = nullptr;
    g_pConnectDlg = nullptr;
    g_pExtConnectDlg = nullptr;
    g_MainFrameReady = 0;
    g_ExtHostOnline = 0;
    g_MainHostState = 0;
    g_ExtHostState = 0;
    g_LoginRunning = 0;
    g_MainHostLoggedIn = 0;
    g_ExtHostLoggedIn = 0;
    g_Downloading = 0;
    g_RestartOnExit = 0;
    g_Level2Mode = 0;
    g_UseSpecNet = 0;
    g_TrafficBytesSent = 0;
    g_TrafficBytesReceived = 0;
}
