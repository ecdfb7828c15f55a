#pragma once
// Decoders of the login-time replies that the login dialog reads itself: the
// code-12 accept, the code-30 user check, the version check (4059) and the
// code-table pages (1104). They read g_MainReplyBody; UI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "comm/reply_fields.h"

inline constexpr std::size_t kUserEntrySize = 26;
inline constexpr std::size_t kAutoUpNoticeSize = 2173;

// The user-entry list of the last user check (entries of 26 bytes).
extern std::vector<std::uint8_t> g_UserEntries;
// The upgrade notice of the last version check (tmp/needautoup.dat content).
extern std::uint8_t g_AutoUpNotice[kAutoUpNoticeSize];

// 1 when the host accepted the code-12 login.
int DecodeLoginAccept();
// message: 49 bytes (48 characters and the terminator).
void DecodeUserCheck(std::uint8_t* status, char* message, std::uint8_t* flag);
// message: capacity bytes; 1 when the host answered with a nonzero result. An
// accepted check hands the notice record to the WriteAutoUpNotice hook.
int DecodeVersionCheck(char* message, std::size_t capacity, bool skipNotice);

// Where the version check's upgrade notice (kAutoUpNoticeSize bytes) goes: the
// application registers the writer of "tmp\needautoup.dat". Default: nothing.
using AutoUpNoticeWriter = std::function<void(const std::uint8_t* notice, std::size_t size)>;
void SetWriteAutoUpNotice(AutoUpNoticeWriter writer);
void WriteAutoUpNotice(const std::uint8_t* notice, std::size_t size);
// Copies the page's rows to out (room for capacity rows); returns the count copied.
int DecodeCodeTablePage(CodeTableRow* out, int capacity);
