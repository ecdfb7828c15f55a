#pragma once
// Values of the quote-host protocols, shared by the terminal and the simulated host.
// The framing values are the hosts'; the ones marked "ours" are left open by the
// protocol and fixed by this project (the README names them).
#include <cstddef>
#include <cstdint>

#include "libs/gear/number_codec.h"  // the varnum codec of replies (ours)

namespace proto {

// ---- Framing ----
inline constexpr std::size_t kRequestHeaderSize = 10;
inline constexpr std::size_t kReplyHeaderSize = 16;
inline constexpr std::uint8_t kRequestFlagsMain = 0x0C;
inline constexpr std::uint8_t kRequestFlagsExt = 0x01;
inline constexpr std::uint8_t kReplyFlagCompressed = 0x10;
inline constexpr std::uint8_t kPartMoreFollows = 2;  // reply part byte: further parts follow

// Longest request body and one whole framed request (queue slots, resend slot).
inline constexpr std::size_t kMaxRequestBody = 2048;
inline constexpr std::size_t kRequestSlotSize = kRequestHeaderSize + kMaxRequestBody;  // 2058
// Reply body areas (after inflation) and the receive thread's accumulation buffer.
inline constexpr std::size_t kReplyBodyArea = 32784;
inline constexpr std::size_t kReceiveBuffer = 32804;

inline constexpr int kQueueSlots = 128;
inline constexpr int kMaxOutstandingDirect = 5;  // tags 40..255
inline constexpr int kMaxOutstandingResend = 8;  // tags 10, 11

// Request modes of the header.
inline constexpr std::uint8_t kModeNormal = 1;
inline constexpr std::uint8_t kModeAfterReply = 2;  // only when the previous direct request is answered

// ---- Requests and tags of the connection layer ----
inline constexpr std::uint16_t kCodeKeepAlive = 4;
inline constexpr std::uint16_t kTagKeepAlive = 40;
inline constexpr std::size_t kKeepAliveReplyBody = 4;  // u16 notice version, u16 configuration version

// ---- Handshakes ----
inline constexpr std::size_t kHttpProxyAnswerMin = 36;  // bytes tested for "connection established"
inline constexpr std::size_t kRelayAnswerMin = 39;
// The relay emulator's answer: exactly the 39 bytes the terminal reads.
inline constexpr char kRelayAnswer[] = "HTTP/1.0 200 Connection established\r\n\r\n";
static_assert(sizeof(kRelayAnswer) - 1 == kRelayAnswerMin);
// Longest proxy or relay answer header we read before giving up (ours).
inline constexpr std::size_t kMaxProxyAnswer = 4096;
// Time-out of one handshake step and of a stalled send, in ms of the platform clock.
inline constexpr std::int64_t kHandshakeStepMs = 15000;

// ---- Session masks (ours) ----
// Fixed bytes of the six-byte session XOR table; bytes 2 and 5 come from the
// code-4062 reply (body bytes 171 and 172).
inline constexpr std::uint8_t kSessionXor0 = 0x5B;  // set on decoding the code-2 reply
inline constexpr std::uint8_t kSessionXor1 = 0xA7;  // set on sending 4062
inline constexpr std::uint8_t kSessionXor3 = 0x3C;  // set on decoding the 4062 reply
inline constexpr std::uint8_t kSessionXor4 = 0xC9;
inline constexpr std::size_t kNoticeConfigXorAt2 = 171;
inline constexpr std::size_t kNoticeConfigXorAt5 = 172;
// Mask of the stock-list replies 1390, 1395, 1398.
inline constexpr std::uint8_t kStockListMask = 0x6E;

// ---- Extended host (ours) ----
// Blowfish key of the 9300 login body (bytes 2..81); the terminal keeps it as a
// setting whose default is this value, and the simulated host checks with it.
inline constexpr char kExtLoginKey[] = "QOVAEXT62719485_LMZD";
static_assert(sizeof(kExtLoginKey) - 1 == 20);

}  // namespace proto
