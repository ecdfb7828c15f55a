// The extended session: its state, the version table, the login and the
// replies of the extended connection that the main frame decodes itself.
#include "comm/ext_host.h"

#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/wire.h"
#include "core/blowfish.h"
#include "platform/clock.h"
#include "platform/text.h"

float g_ExtHostVersion = 0;
std::uint16_t g_ExtLoginWord = 0;
std::atomic<int> g_ExtIdleCount{0};
ExtCodeHeader& g_ExtStatusRecord = g_ExtCodeHeader;
std::string g_ExtLoginKey = proto::kExtLoginKey;

namespace {

ExtHostServices g_services;
ExtFrameHooks g_frameHooks;

ReplySource ExtReplySource() {
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(1));
    return ReplySource{g_ExtReplyBody, std::min<int>(h.unpackedLength, static_cast<int>(proto::kReplyBodyArea))};
}

}  // namespace

void ResetExtHostSession() {
    g_ExtHostVersion = 0;
    g_ExtLoginWord = 0;
    g_ExtHostTimeOffset = 0;
    g_ExtIdleCount.store(0);
}

std::uint16_t ExtQuoteListCode(bool newerFormAllowed) {
    return newerFormAllowed && g_ExtHostVersion >= kExtVersionListForm ? extcode::kQuoteListNew : extcode::kQuoteList;
}

std::uint16_t ExtTodayMinutesCode() {
    if (g_ExtHostVersion < kExtVersionMinuteForm) return extcode::kMinutesOld;
    if (g_ExtHostVersion < kExtVersionTodayMinutes) return extcode::kMinutesMid;
    return extcode::kMinutesNew;
}

std::uint16_t ExtMinuteDataCode() {
    return g_ExtHostVersion < kExtVersionMinuteForm ? extcode::kHisMinOld : extcode::kHisMinNew;
}

void SetExtHostServices(ExtHostServices services) {
    if (!services.userName) services.userName = [] { return std::string(); };
    if (!services.password) services.password = [] { return std::string(); };
    if (!services.stateFlag32) services.stateFlag32 = [] { return std::uint32_t{0}; };
    if (!services.extLoginValue) services.extLoginValue = [] { return std::uint16_t{0}; };
    g_services = std::move(services);
}

const ExtHostServices& GetExtHostServices() {
    if (!g_services.userName) SetExtHostServices({});
    return g_services;
}

int ExtHostLogin() {
    if (!g_pRequestBuffer || !g_pRequestBuffer->data()) return 0;
    const ExtHostServices& sv = GetExtHostServices();
    std::uint8_t* b = g_pRequestBuffer->data();
    std::memset(b, 0, kExtLoginSize);
    wire::PutU16(b, extcode::kLogin);
    const std::string user = plat::Utf8ToGbkCut(sv.userName(), 49);
    std::memcpy(b + 2, user.data(), user.size());
    {
        std::string password = plat::Utf8ToGbkCut(sv.password(), 19);
        std::memcpy(b + 52, password.data(), password.size());
        std::fill(password.begin(), password.end(), '\0');
    }
    b[72] = 2;
    std::memcpy(b + 73, &kExtClientVersion, 4);
    b[77] = 1;
    const std::uint32_t flag32 = sv.stateFlag32();
    b[78] = static_cast<std::uint8_t>(flag32 & 0xFF);
    b[79] = 1;
    if (flag32 != 0) wire::PutU16(b + 80, sv.extLoginValue());

    const std::string& key = g_ExtLoginKey;
    BlowfishCipher cipher(reinterpret_cast<const std::uint8_t*>(key.data()),
                          static_cast<std::int16_t>(std::min<std::size_t>(key.size(), 56)));
    cipher.Encrypt(b + 2, kExtLoginSize - 2);
    const int sent = g_pRequestBuffer->SendExt(kExtLoginSize);
    std::memset(b, 0, kExtLoginSize);  // no trace of the password stays in the buffer
    return sent;
}

int ExtTimeOffset(int hostHour, int hostMinute, int hostSecond, int localHour, int localMinute, int localSecond) {
    int d = (hostHour - localHour) * 3600 + (hostMinute - localMinute) * 60 + (hostSecond - localSecond);
    // The two clocks may lie on either side of midnight.
    while (d > 43200) d -= 86400;
    while (d < -43200) d += 86400;
    return d;
}

int ExtHostLoginReply(std::string* message) {
    const ReplySource s = ExtReplySource();
    if (message) message->clear();
    if (s.length >= 1 && s.body[0] == 0) {
        if (message && s.length > 3) {
            const char* text = reinterpret_cast<const char*>(s.body + 3);
            *message = plat::GbkToUtf8(std::string_view(text, strnlen(text, static_cast<std::size_t>(s.length - 3))));
        }
        return 0;
    }
    if (s.length < static_cast<int>(kExtLoginReplyMin)) {
        if (message) *message = "扩展行情主站的登录应答不完整!";
        return 0;
    }
    float version = 0;
    std::memcpy(&version, s.body + 82, 4);
    g_ExtHostVersion = version;
    g_ExtLoginWord = wire::GetU16(s.body + 87);
    const int hostHour = static_cast<std::int8_t>(s.body[58]);
    const int hostMinute = static_cast<std::int8_t>(s.body[57]);
    const int hostSecond = static_cast<std::int8_t>(s.body[60]);
    const plat::SystemTime now = plat::Now();
    g_ExtHostTimeOffset = ExtTimeOffset(hostHour, hostMinute, hostSecond, now.wHour, now.wMinute, now.wSecond);
    g_ExtHostLoggedIn = 1;
    return 1;
}

// ---------------------------------------------------------------------------

ExtFrameHooks& GetExtFrameHooks() { return g_frameHooks; }

bool HandleExtFrameReply(int tag) {
    ExtListKey keys[80];
    switch (tag) {
    case 40:
        DecodeExtStatus(&g_ExtStatusRecord);
        if (g_frameHooks.statusChecked) g_frameHooks.statusChecked();
        return true;
    case 42:
        DecodeExtQuoteRows(keys, 3);
        if (g_frameHooks.repaintStatusQuotes) g_frameHooks.repaintStatusQuotes();
        return true;
    case 43: {
        const int n = DecodeExtQuoteRows(keys, 80);
        if (g_frameHooks.radarRows) g_frameHooks.radarRows(keys, n);
        return true;
    }
    case 44:
        DecodeExtQuoteRows(keys, 50);
        return true;
    case 101: {
        std::string text;
        if (ExtHostLoginReply(&text)) {
            if (g_frameHooks.reloadActiveView) g_frameHooks.reloadActiveView();
        } else {
            if (g_pExtHostConn) g_pExtHostConn->Disconnect();
            g_ExtHostOnline.store(0);
            if (g_frameHooks.loginRefused) g_frameHooks.loginRefused(text);
        }
        return true;
    }
    default: return false;
    }
}
