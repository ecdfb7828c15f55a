#pragma once
// State of the quote communication that other subsystems read or set: window
// messages, the link-state flags, the reply areas, traffic counters and the proxy
// settings. The application fills the settings at start-up; the connection layer
// keeps the rest.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "comm/protocol_constants.h"
#include "core/globals.h"
#include "platform/messages.h"
#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;

class QuoteConnection;

// ---- Window messages sent or posted by the connection layer ----
inline constexpr UINT UM_HOST_SOCKET_EVENT = 0x91E;   // wParam connect code, lParam connection id
inline constexpr UINT UM_REPLY_ARRIVED = 0xFCD;       // wParam connection id (sent)
inline constexpr UINT UM_ALLOC_REQUEST_ID = 0xFD2;
inline constexpr UINT UM_SESSION_LOGIN_FAILED = 0xFD5;
inline constexpr UINT UM_SESSION_LOGIN_STATE = 0xFD8;
inline constexpr UINT UM_RECONNECT_HOST = 0x1810;     // lParam 0 main, 1 extended
inline constexpr UINT UM_HOST_RECONNECTED = 0x1811;
inline constexpr UINT UM_HOST_DISCONNECTED = 0x1812;  // sent by Disconnect of connection 0
inline constexpr UINT UM_EXT_CONNECT_RESET = 0x1817;  // to the extended connect dialog (0x1813 is the frame's)
inline constexpr UINT UM_SESSION_TIMER = 0x1B01;

// Connect codes of UM_HOST_SOCKET_EVENT.
inline constexpr int kConnectFailed = 0;
inline constexpr int kConnectDone = 1;
inline constexpr int kConnectProxyFailed = 10;
inline constexpr int kConnectProxySocks4 = 11;
inline constexpr int kConnectProxySocks5 = 12;
inline constexpr int kConnectProxyHttp = 13;

// ---- Windows the workers report to (handles: safe to keep after the window is gone) ----
// The top-level window: the login dialog during start-up, the main frame afterwards.
extern std::atomic<HWND> g_pMainFrame;
extern std::atomic<HWND> g_pConnectDlg;     // login or extended connect dialog while it runs
extern std::atomic<HWND> g_pExtConnectDlg;  // extended connect dialog while it runs

// ---- Link state ----
extern std::atomic<int> g_ExtHostOnline;   // 1 while logged in to the extended host
extern int g_MainHostState;                // 0 idle, 1 reconnecting, 2 failed / not to be reconnected
extern int g_ExtHostState;
extern int g_LoginRunning;                 // 1 from the connect notice until the login is done
// Set by the first accepted login of each host and never cleared: the frame
// reconnects a lost link only after one.
extern int g_MainHostLoggedIn;
extern int g_ExtHostLoggedIn;
extern std::atomic<int> g_Downloading;     // an after-hours download runs
extern int g_RestartOnExit;                // a restart of the program was requested
extern int g_Level2Mode;                   // Level-2 login: no relay
extern int g_UseSpecNet;                   // TCP_NODELAY and 128-byte send pieces

// The two connections, made at start-up.
extern QuoteConnection* g_pMainHostConn;  // id 0
extern QuoteConnection* g_pExtHostConn;   // id 1

// ---- Reply areas: the reply in hand of each connection, read by the decoders
// inside UM_REPLY_ARRIVED while the receive thread waits ----
// Entry 1 belongs to connection 0, entry 0 to connection 1.
extern std::uint8_t g_ReplyHeaders[2][proto::kReplyHeaderSize];
extern std::uint8_t g_MainReplyBody[proto::kReplyBodyArea];
extern std::uint8_t g_ExtReplyBody[proto::kReplyBodyArea];
std::uint8_t* ReplyHeaderArea(int connectionId);
std::uint8_t* ReplyBodyArea(int connectionId);

// ---- Traffic (interlocked additions only) ----
extern std::atomic<std::uint64_t> g_TrafficBytesSent;
extern std::atomic<std::uint64_t> g_TrafficBytesReceived;

// ---- Proxy and relay settings (usercomm.ini [PROXY] and [VYNPROXY]) ----
#pragma pack(push, 1)
struct ProxySettings {
    std::uint32_t hasProxy;        // [PROXY] HasProxy
    std::uint8_t sockType;         // 0 SOCKS4, 1 SOCKS5, 2 HTTP
    std::uint32_t proxyPort;
    char proxyIP[100];
    char proxyPass[100];           // from the protected store; never logged
    char proxyUser[100];
    std::uint32_t greenChannelOn;  // [VYNPROXY] buse
    std::int8_t relayCount;        // at most 10
    std::int8_t relayIndex;        // [VYNPROXY] Primary
    char relayNames[10][50];
    char relayAddresses[10][50];
    std::uint32_t relayPorts[10];
};
#pragma pack(pop)
static_assert(sizeof(ProxySettings) == 1355);
static_assert(offsetof(ProxySettings, sockType) == 4);
static_assert(offsetof(ProxySettings, proxyPort) == 5);
static_assert(offsetof(ProxySettings, proxyIP) == 9);
static_assert(offsetof(ProxySettings, proxyPass) == 109);
static_assert(offsetof(ProxySettings, proxyUser) == 209);
static_assert(offsetof(ProxySettings, greenChannelOn) == 309);
static_assert(offsetof(ProxySettings, relayCount) == 313);
static_assert(offsetof(ProxySettings, relayIndex) == 314);
static_assert(offsetof(ProxySettings, relayNames) == 315);
static_assert(offsetof(ProxySettings, relayAddresses) == 815);
static_assert(offsetof(ProxySettings, relayPorts) == 1315);

inline constexpr std::uint8_t kSockTypeSocks4 = 0;
inline constexpr std::uint8_t kSockTypeSocks5 = 1;
inline constexpr std::uint8_t kSockTypeHttp = 2;

extern ProxySettings g_ProxySettings;

// The relay is used when it is switched on and the login is not a Level-2 one.
bool RelayConditionHolds();
// Clears the proxy settings and the link-state flags (start-up and tests).
void ResetCommGlobals();
