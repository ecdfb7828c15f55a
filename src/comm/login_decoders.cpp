/*
 * Decodes replies that MainReply returns as a body and its length. Each decoder checks the length
 * before it uses a field, and short replies give fixed fallback results. DecodeUserCheck leaves
 * its entry list in g_UserEntries; DecodeVersionCheck fills g_AutoUpNotice and passes it to the
 * writer registered through SetWriteAutoUpNotice, which has to be set beforehand to receive it.
 */
#include "comm/login_decoders.h"

#include <algorithm>
#include <cstring>

#include "comm/login_session.h"
#include "comm/wire.h"

std::vector<std::uint8_t> g_UserEntries;
std::uint8_t g_AutoUpNotice[kAutoUpNoticeSize] = {};

namespace {

// Copies up to n bytes of a zero-ended text from the body into out (n + 1 bytes).
void CopyText(const ReplySource& s, int at, char* out, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && at + static_cast<int>(i) < s.length; ++i) {
        const char c = static_cast<char>(s.body[at + static_cast<int>(i)]);
        if (c == '\0') break;
        out[i] = c;
    }
    out[i] = '\0';
}

AutoUpNoticeWriter& NoticeWriter() {
    // A local static is built on first use, so registering a writer does not depend on the
    // initialization order of other globals.
    static AutoUpNoticeWriter writer;
    return writer;
}

}  // namespace

void SetWriteAutoUpNotice(AutoUpNoticeWriter writer) { NoticeWriter() = std::move(writer); }

void WriteAutoUpNotice(const std::uint8_t* notice, std::size_t size) {
    if (NoticeWriter()) NoticeWriter()(notice, size);
}

int DecodeLoginAccept() {
    const ReplySource s = MainReply();
    return (s.length >= 1 && s.body[0] == 0) ? 1 : 0;
}

void DecodeUserCheck(std::uint8_t* status, char* message, std::uint8_t* flag) {
    const ReplySource s = MainReply();
    *status = s.length >= 1 ? s.body[0] : 1;
    CopyText(s, 1, message, 48);
    *flag = s.length >= 52 ? s.body[51] : 0;
    g_UserEntries.clear();
    if (*flag == 1 && s.length >= 54) {
        const std::size_t n = wire::GetU16(s.body + 52);
        // The count in the reply is limited to the whole entries present. A body of 114 bytes that
        // announces 10 entries has 60 bytes behind byte 54, so two are kept.
        const std::size_t room = static_cast<std::size_t>(s.length - 54) / kUserEntrySize;
        const std::size_t keep = std::min(n, room);
        g_UserEntries.assign(s.body + 54, s.body + 54 + keep * kUserEntrySize);
    }
}

int DecodeVersionCheck(char* message, std::size_t capacity, bool skipNotice) {
    const ReplySource s = MainReply();
    // Cleared before the early returns, so no notice of an earlier check survives a refused or
    // short reply.
    std::memset(g_AutoUpNotice, 0, sizeof g_AutoUpNotice);
    if (capacity > 0) message[0] = '\0';
    if (s.length < 2) return 0;
    if (s.body[0] == 0) {
        if (capacity > 0) CopyText(s, 3, message, capacity - 1);
        return 0;
    }
    if (!skipNotice && s.length >= 58) {
        g_AutoUpNotice[0] = s.body[53];
        float v;
        std::memcpy(&v, s.body + 54, 4);
        std::memcpy(g_AutoUpNotice + 1, &v, 4);
        // A value below 0.001 switches off the flag in byte 0, while the value itself stays in the
        // record.
        if (v < 0.001f) g_AutoUpNotice[0] = 0;
        CopyText(s, 58, reinterpret_cast<char*>(g_AutoUpNotice + 5), 119);
        // CopyText adds a terminator after the text, so the first text can use bytes 5 to 124 of
        // the record and this one 125 to 2171.
        CopyText(s, 178, reinterpret_cast<char*>(g_AutoUpNotice + 125), 2046);  // up to byte 2170
        g_AutoUpNotice[2171] = 0;
        g_AutoUpNotice[2172] = s.body[1];
    }
    // Also runs when the notice was skipped or the reply is too short for it; the writer then gets
    // a record of zeros.
    WriteAutoUpNotice(g_AutoUpNotice, sizeof g_AutoUpNotice);
    g_HostVersionChecked = 1;
    return wire::GetU16(s.body) != 0 ? 1 : 0;
}

int DecodeCodeTablePage(CodeTableRow* out, int capacity) {
    const ReplySource s = MainReply();
    if (s.length < 2 || capacity <= 0) return 0;
    const int announced = wire::GetU16(s.body);
    const int inBody = (s.length - 2) / static_cast<int>(sizeof(CodeTableRow));
    // With 100 rows announced, 40 in the body and room for 50, 40 are copied.
    const int n = std::min({announced, inBody, capacity});
    std::memcpy(out, s.body + 2, static_cast<std::size_t>(n) * sizeof(CodeTableRow));
    return n;
}
