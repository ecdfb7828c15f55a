/*
 * Keeps the state of the main host session, sends requests and decodes the replies to them.
 * RequestBuffer::Init must succeed before the requests work: they all build their body from the
 * start of the same buffer, so one has to be sent before the next is filled in. The decoders read
 * MainReply and store their results in globals, which ResetLoginSession clears. g_SessionXorTable
 * is completed in steps: DecodeRemoteMsgConfig sets byte 0, ReqNoticeConfig byte 1 and
 * DecodeNoticeConfig bytes 2 to 5.
 */
#include "comm/login_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "platform/clock.h"

std::uint8_t g_SessionXorTable[6] = {};
std::time_t g_ServerTime = 0;
int g_LoginHostDate = 0;
int g_HostNewProtocol = 0;
int g_HostNewProtocol2 = 0;
int g_HostNewMinuteProtocol = 0;
int g_HostVersionChecked = 0;
int g_HostOptionFlag = 0;
// Set by the login reply and moved up by DecodeKeepAlive, which reports a notice when the host
// sends a higher number.
std::uint8_t g_NoticeVersion = 0;
std::uint8_t g_NoticeVersion2 = 0;
// Selects the request in ReqNotices: 0 sends code 5, other values code 10 with the branch text.
int g_NoticeForm = 0;
int g_PushNoticesEnabled = 0;
int g_UseBranchId = 0;
int g_BranchId = 0;
char g_HostServerName[21] = {};
std::uint16_t g_TradeSessionCount = 0;
char g_TradeSessionNames[1][10] = {};
char g_PushNoticeText[31] = {};
char g_PushNoticeId[33] = {};
char g_HostExtraText[101] = {};
RemoteMsgEntry g_RemoteMsgEntries[kMaxRemoteMsgEntries] = {};
int g_RemoteMsgCount = 0;
RequestBuffer* g_pRequestBuffer = nullptr;
int g_ZFPeriod = 0;

namespace {

OpenPageFn g_openPage;
int g_pageOpenedDate = 0;  // the host may ask at every login: at most once a day

// Copies at most n bytes of a text at `at`, stopping at a zero or the body end.
void CopyText(const ReplySource& s, int at, char* out, std::size_t n) {
    // out needs n + 1 bytes. A position outside the body gives an empty text.
    std::size_t i = 0;
    for (; i < n && at >= 0 && at + static_cast<int>(i) < s.length; ++i) {
        const char c = static_cast<char>(s.body[at + static_cast<int>(i)]);
        if (c == '\0') break;
        out[i] = c;
    }
    out[i] = '\0';
}

}  // namespace

void SetOpenPageHook(OpenPageFn fn) { g_openPage = std::move(fn); }

bool IsWebAddress(const char* text) {
    if (!text) return false;
    auto starts = [text](const char* p) {
        const std::size_t n = std::strlen(p);
        for (std::size_t i = 0; i < n; ++i) {
            const char c = text[i];
            if (c == '\0') return false;
            const char lc = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            if (lc != p[i]) return false;
        }
        return text[n] != '\0';
    };
    return starts("http://") || starts("https://");
}

// Leaves g_PushNoticesEnabled, g_UseBranchId and g_BranchId as they are, and does not touch the
// request buffer.
void ResetLoginSession() {
    std::memset(g_SessionXorTable, 0, sizeof g_SessionXorTable);
    g_ServerTime = 0;
    g_LoginHostDate = 0;
    g_HostNewProtocol = g_HostNewProtocol2 = g_HostNewMinuteProtocol = 0;
    g_HostVersionChecked = 0;
    g_HostOptionFlag = 0;
    g_NoticeVersion = g_NoticeVersion2 = 0;
    g_NoticeForm = 0;
    g_HostServerName[0] = '\0';
    g_TradeSessionCount = 0;
    std::memset(g_TradeSessionNames, 0, sizeof g_TradeSessionNames);
    g_PushNoticeText[0] = g_PushNoticeId[0] = g_HostExtraText[0] = '\0';
    std::memset(g_RemoteMsgEntries, 0, sizeof g_RemoteMsgEntries);
    g_RemoteMsgCount = 0;
    // After a reset the page may open again on the same day.
    g_pageOpenedDate = 0;
}

// ---------------------------------------------------------------------------

RequestBuffer::RequestBuffer() = default;
RequestBuffer::~RequestBuffer() { delete[] buf_; }

int RequestBuffer::Init() {
    // Tested before the buffer, so the result is 0 without a main connection even when the buffer
    // already exists. A repeated call with a connection keeps the buffer and its content.
    if (!g_pMainHostConn) return 0;
    if (buf_) return 1;
    buf_ = new (std::nothrow) std::uint8_t[kRequestBufferSize];
    if (!buf_) {
        ShowMessage(nullptr, "致命错误,内存不足!", MB_OK | MB_ICONERROR);
        return 0;
    }
    std::memset(buf_, 0, kRequestBufferSize);
    return 1;
}

int RequestBuffer::Send(std::size_t length) {
    if (!buf_ || !g_pMainHostConn || length > proto::kMaxRequestBody) return 0;
    // SendRequest returns 0 on success, while the methods here return 1 for it.
    return g_pMainHostConn->SendRequest(buf_, length) == 0 ? 1 : 0;
}

int RequestBuffer::ReqLoginInfo(std::uint8_t level) {
    if (!buf_) return 0;
    wire::PutU16(buf_, 13);
    buf_[2] = level;
    return Send(3);
}

int RequestBuffer::ReqRemoteMsgConfig() {
    if (!buf_) return 0;
    wire::PutU16(buf_, 2);
    return Send(2);
}

int RequestBuffer::ReqKeepAlive() {
    if (!buf_) return 0;
    wire::PutU16(buf_, proto::kCodeKeepAlive);
    return Send(2);
}

int RequestBuffer::ReqNotices() {
    if (!buf_) return 0;
    if (g_NoticeForm == 0) {
        wire::PutU16(buf_, 5);
        return Send(2);
    }
    // Two bytes of code and a 54-byte text field; clearing them first keeps bytes of an earlier
    // request out of the message when no branch is sent.
    std::memset(buf_, 0, 56);
    wire::PutU16(buf_, 10);
    // The remainder keeps the id to four digits: 7 is sent as 0007 and 12345 as 2345.
    if (g_UseBranchId) std::snprintf(reinterpret_cast<char*>(buf_ + 2), 54, "%04d", g_BranchId % 10000);
    return Send(56);
}

int RequestBuffer::ReqNoticeConfig() {
    if (!buf_) return 0;
    // Set before the send and kept whether or not it succeeds.
    g_SessionXorTable[1] = proto::kSessionXor1;
    wire::PutU16(buf_, 4062);
    return Send(2);
}

int RequestBuffer::ReqMarketCount(int market, std::uint32_t date) {
    if (!buf_) return 0;
    wire::PutU16(buf_, 1102);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(market));
    // The body is the code in bytes 0 and 1, the market in 2 and 3 and the date in 4 to 7, copied
    // in the machine's own byte order.
    std::memcpy(buf_ + 4, &date, 4);
    return Send(8);
}

int MainHostLogin(const char* account, const char* second) {
    if (!g_pRequestBuffer || !g_pRequestBuffer->data()) return 0;
    std::uint8_t* b = g_pRequestBuffer->data();
    // The zero fill ends both texts: the account takes at most bytes 4 to 15 and the second text
    // 17 to 36, so bytes 16 and 37 stay zero. Longer texts are cut.
    std::memset(b, 0, 38);
    wire::PutU16(b, 12);
    b[2] = 2;
    b[3] = 2;
    if (account) std::memcpy(b + 4, account, std::min<std::size_t>(std::strlen(account), 12));
    if (second) std::memcpy(b + 17, second, std::min<std::size_t>(std::strlen(second), 20));
    // The result is held back so that the text is cleared after a failed send as well.
    const int sent = g_pRequestBuffer->Send(38);
    explicit_bzero(b + 17, 20);  // the second text does not stay in the buffer
    return sent;
}

// ---------------------------------------------------------------------------

int DecodeLoginReply(std::uint32_t stamps[4], std::uint8_t* status) {
    const ReplySource s = MainReply();
    if (s.length < 68) return 0;  // shorter than the fixed fields: not a login reply
    const int year = BodyU16(s, 1);
    // The fields are not in calendar order: day comes before month and minute before hour, and
    // byte 7 is skipped.
    const int day = BodyU8(s, 3), month = BodyU8(s, 4), minute = BodyU8(s, 5), hour = BodyU8(s, 6), second = BodyU8(s, 8);
    // Checked before any global changes, so a rejected reply leaves the session state as it was.
    // Second 60 is accepted.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return 0;

    const plat::SystemTime now = plat::Now();
    // Both clocks are taken at the same moment as seconds since midnight, so they can be compared;
    // 09:30:15 gives 34215.
    g_LocalLoginSeconds = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    g_HostLoginSeconds = hour * 3600 + minute * 60 + second;
    g_LoginHostDate = year * 10000 + month * 100 + day;

    plat::SystemTime t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    g_ServerTime = static_cast<std::time_t>(plat::FromLocal(t));
    const plat::SystemTime local = plat::ToLocal(g_ServerTime);
    // Rebuilt from the converted time, whereas g_LoginHostDate keeps the fields as the host sent
    // them. The page check below needs this date already set.
    g_TodayDate = local.wYear * 10000 + local.wMonth * 100 + local.wDay;

    std::memcpy(&g_SessionTimesSZ, s.body + 9, sizeof(TradingSessions));
    std::memcpy(&g_SessionTimesSH, s.body + 25, sizeof(TradingSessions));
    g_CodeTablesStale = static_cast<std::int8_t>(BodyU8(s, 41));
    stamps[0] = BodyU32(s, 42);
    // The reply carries the second and third stamps in swapped order: byte 46 belongs to index 2
    // and byte 50 to index 1.
    stamps[2] = BodyU32(s, 46);
    stamps[1] = BodyU32(s, 50);
    stamps[3] = BodyU32(s, 54);
    g_HostOptionFlag = BodyU8(s, 58) & 1;
    const int caps = BodyU8(s, 60);
    // Needs both bits, while the minute protocol needs just 0x20. A value of 0x20 turns on the
    // minute protocol alone; 0x30 turns on both, and bit 0 of byte 59 then adds
    // g_HostNewProtocol2.
    g_HostNewProtocol = ((caps & 0x10) && (caps & 0x20)) ? 1 : 0;
    g_HostNewProtocol2 = (g_HostNewProtocol && (BodyU8(s, 59) & 1)) ? 1 : 0;
    g_HostNewMinuteProtocol = (caps & 0x20) ? 1 : 0;
    g_NoticeVersion = BodyU8(s, 61);
    g_NoticeForm = static_cast<std::int8_t>(BodyU8(s, 65));
    *status = BodyU8(s, 0);
    CopyText(s, 68, g_HostServerName, 20);
    // The ten bytes 159 to 168 are taken over with their leading '#'. Without that mark the
    // previous name and count remain.
    if (s.length >= 169 && s.body[159] == '#') {
        g_TradeSessionCount = 1;
        std::memcpy(g_TradeSessionNames[0], s.body + 159, 10);
    }
    char page[70];
    CopyText(s, 89, page, 69);
    if (BodyU8(s, 67) && IsWebAddress(page) && g_pageOpenedDate != g_TodayDate) {
        // The day is noted even when no hook is set.
        g_pageOpenedDate = g_TodayDate;
        if (g_openPage) g_openPage(page);
    }
    return 1;
}

int DecodeRemoteMsgConfig() {
    const ReplySource s = MainReply();
    const int n = BodyU16(s, 0);
    int kept = 0;
    for (int i = 0; i < n && kept < kMaxRemoteMsgEntries; ++i) {
        const int nameAt = 2 + 22 * i;
        // The kinds follow behind all n names, so their position depends on the announced count,
        // not on the number kept. With n = 3 the names start at 2, 24 and 46 and the kinds at 68,
        // 70 and 72.
        const int kindAt = 2 + 22 * n + 2 * i;
        if (kindAt + 2 > s.length || nameAt + 22 > s.length) break;
        RemoteMsgEntry e{};
        CopyText(s, nameAt, e.name, 17);
        // Strips the trailing spaces that pad the name.
        for (int k = static_cast<int>(std::strlen(e.name)) - 1; k >= 0 && e.name[k] == ' '; --k) e.name[k] = '\0';
        e.kind = BodyU16(s, kindAt) == 'u' ? 'u' : '|';
        g_RemoteMsgEntries[kept++] = e;
    }
    // Entries behind the new count keep their old content, so readers must go by g_RemoteMsgCount.
    g_RemoteMsgCount = kept;
    g_SessionXorTable[0] = proto::kSessionXor0;
    return 1;
}

void DecodeKeepAlive(int* result) {
    const ReplySource s = MainReply();
    *result = 0;
    if (s.length < 4) return;
    // The push number is tested first and both stored numbers move on together, so one reply
    // reports one result. With 5 and 3 stored and 6 and 4 received, the result is 2, and the same
    // reply again gives 0. With push notices off it would be 1 first.
    if (g_PushNoticesEnabled && BodyU16(s, 2) > g_NoticeVersion2) {
        g_NoticeVersion2 = BodyU8(s, 2);
        g_NoticeVersion = BodyU8(s, 0);
        *result = 2;
    } else if (BodyU16(s, 0) > g_NoticeVersion) {
        g_NoticeVersion = BodyU8(s, 0);
        *result = 1;
    }
}

// No separator is added, so g_HomePath has to end with one.
std::string UrgentNoticePath() { return g_HomePath + "tmp/urgent.dat"; }

int DecodeUrgentNotice() {
    const ReplySource s = MainReply();
    // Opening for writing empties the file, so a reply without a notice leaves an empty file
    // rather than the previous notice.
    std::FILE* f = std::fopen(UrgentNoticePath().c_str(), "wb");
    if (!f) return 1;
    if (BodyU8(s, 0) == 1 && s.length >= 11) {
        // The record holds the title at 95 to 120, four bytes of the reply at 122 and the text
        // from 126. Zero filling ends a title of the full 26 bytes at byte 121.
        std::uint8_t rec[kUrgentNoticeSize] = {};
        std::memcpy(rec + 122, s.body + 1, 4);
        // The three lengths are signed 16-bit values; negative ones count as 0 below.
        const int titleSkip = static_cast<std::int16_t>(BodyU16(s, 5));
        const int titleLen = static_cast<std::int16_t>(BodyU16(s, 7));
        const int textLen = static_cast<std::int16_t>(BodyU16(s, 9));
        const int titleAt = 11 + std::max(0, titleSkip);
        const int titleFull = std::max(0, titleLen);
        // Limits the copy to what the body still holds; the inner max gives 0 when the title would
        // start behind its end.
        const int titleCopy = std::clamp(std::min(titleFull, 26), 0, std::max(0, s.length - titleAt));
        if (titleCopy > 0) std::memcpy(rec + 95, s.body + titleAt, static_cast<std::size_t>(titleCopy));
        // Skips the full title, not the part copied. With no skip and a title of 40 bytes, 26 are
        // copied and the text starts at byte 51.
        const int textAt = titleAt + titleFull;
        const int textCopy = std::clamp(std::min(std::max(0, textLen), 2048), 0, std::max(0, s.length - textAt));
        if (textCopy > 0) std::memcpy(rec + 126, s.body + textAt, static_cast<std::size_t>(textCopy));
        std::fwrite(rec, 1, sizeof rec, f);
    }
    std::fclose(f);
    return 1;
}

int DecodeNoticeConfig() {
    const ReplySource s = MainReply();
    // 170 bytes is the end of the last text read here, 100 bytes from byte 70.
    if (g_PushNoticesEnabled && s.length >= 170 && BodyU32(s, 0) == 0 && BodyU8(s, 4) == 1) {
        g_NoticeVersion2 = BodyU8(s, 5);
        CopyText(s, 39, g_PushNoticeText, 30);
        CopyText(s, 6, g_PushNoticeId, 32);
        CopyText(s, 70, g_HostExtraText, 100);
    }
    // Outside the condition above, so the table is completed even when push notices are off or the
    // reply carries none.
    g_SessionXorTable[2] = BodyU8(s, static_cast<int>(proto::kNoticeConfigXorAt2));
    g_SessionXorTable[5] = BodyU8(s, static_cast<int>(proto::kNoticeConfigXorAt5));
    g_SessionXorTable[3] = proto::kSessionXor3;
    g_SessionXorTable[4] = proto::kSessionXor4;
    return 1;
}

std::int16_t DecodeMarketCount() { return static_cast<std::int16_t>(BodyU16(MainReply(), 0)); }
