#pragma once
// Connecting and sending for the host probes and the proxy test: a connect
// directly or through a SOCKS4, SOCKS5 or HTTP CONNECT proxy (and the relay), and
// a whole-buffer send.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/socket.h"
#include "platform/types.h"

namespace gear {

// The caller's proxy record, handed by value. Its layout is the one of the
// communication layer's settings record (1355 bytes), which asserts the match.
#pragma pack(push, 1)
struct ProxyRecord {
    std::uint32_t hasProxy;
    std::uint8_t sockType;  // 0 SOCKS4, 1 SOCKS5, 2 HTTP
    std::uint32_t proxyPort;
    char proxyIP[100];
    char proxyPass[100];
    char proxyUser[100];
    std::uint32_t greenChannelOn;
    std::int8_t relayCount;
    std::int8_t relayIndex;
    char relayNames[10][50];
    char relayAddresses[10][50];
    std::uint32_t relayPorts[10];
};
#pragma pack(pop)
static_assert(sizeof(ProxyRecord) == 1355);
static_assert(offsetof(ProxyRecord, proxyPort) == 5);
static_assert(offsetof(ProxyRecord, proxyIP) == 9);
static_assert(offsetof(ProxyRecord, proxyPass) == 109);
static_assert(offsetof(ProxyRecord, proxyUser) == 209);
static_assert(offsetof(ProxyRecord, greenChannelOn) == 309);
static_assert(offsetof(ProxyRecord, relayCount) == 313);
static_assert(offsetof(ProxyRecord, relayIndex) == 314);
static_assert(offsetof(ProxyRecord, relayNames) == 315);
static_assert(offsetof(ProxyRecord, relayAddresses) == 815);
static_assert(offsetof(ProxyRecord, relayPorts) == 1315);

// Time allowed for the TCP connect and for each handshake answer.
inline constexpr DWORD kDirectConnectTimeoutMs = 5000;

// Opens `slot` to address:port (through the proxy and relay the record names; the
// relay only when `useRelay`). On success *tick is set to the tick count at the end
// of the connect. `status` (may be null) gets a short text of the outcome; it never
// holds a password. Non-zero when connected; the slot is closed on failure. Ends
// early when the calling plat::Thread is asked to stop.
int DirectConnect(plat::Socket* slot, ProxyRecord proxy, const char* address, int port, DWORD* tick,
                  std::string* status, bool useRelay = true);

// Writes the whole buffer; the number of bytes, or -1 on failure (also a stop of
// the calling thread).
int SendToSocket(plat::Socket& socket, const void* buffer, int length);

}  // namespace gear
