// Hand-made reply fixtures: the bytes follow the host's tables, not our encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "core/data_hooks.h"

namespace {

// Puts a body into the main reply area as the receive thread would.
void SetMainReply(const std::vector<std::uint8_t>& body) {
    ReplyHeader h{};
    h.unpackedLength = static_cast<std::uint16_t>(body.size());
    std::memcpy(ReplyHeaderArea(0), &h, sizeof h);
    std::memcpy(g_MainReplyBody, body.data(), body.size());
}

std::vector<std::uint8_t> LoginReply(std::uint8_t caps) {
    std::vector<std::uint8_t> b(169, 0);
    b[1] = 0xEA; b[2] = 0x07;  // 2026
    b[3] = 27;                  // day
    b[4] = 12;                  // month
    b[5] = 45;                  // minute
    b[6] = 9;                   // hour
    b[8] = 30;                  // second
    const std::uint16_t sz[8] = {570, 690, 780, 900, 900, 900, 900, 900};
    std::memcpy(b.data() + 9, sz, 16);
    std::memcpy(b.data() + 25, sz, 16);
    const std::uint32_t st[4] = {11, 22, 33, 44};  // A SZ, B SZ, A SH, B SH at 42, 46, 50, 54
    std::memcpy(b.data() + 42, st, 16);
    b[59] = 1;
    b[60] = caps;
    std::memcpy(b.data() + 68, "HOST", 4);
    std::memcpy(b.data() + 159, "#ABCDEFGHI", 10);
    return b;
}

TEST(LoginReply, DayBeforeMonthAndMinuteBeforeHour) {
    ResetLoginSession();
    SetMainReply(LoginReply(0x30));
    std::uint32_t stamps[4] = {};
    std::uint8_t status = 9;
    ASSERT_EQ(DecodeLoginReply(stamps, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_TodayDate, 20261227);
    EXPECT_EQ(g_HostLoginSeconds, 9 * 3600 + 45 * 60 + 30);
    EXPECT_EQ(stamps[0], 11u);
    EXPECT_EQ(stamps[2], 22u);
    EXPECT_EQ(stamps[1], 33u);
    EXPECT_EQ(stamps[3], 44u);
    EXPECT_EQ(g_HostNewProtocol, 1);
    EXPECT_EQ(g_HostNewProtocol2, 1);
    EXPECT_STREQ(g_HostServerName, "HOST");
    EXPECT_EQ(g_TradeSessionCount, 1);
}

TEST(LoginReply, CapabilityBitsBothNeeded) {
    const struct { std::uint8_t caps; int newProto, newMinute; } cases[] = {
        {0x10, 0, 0}, {0x20, 0, 1}, {0x30, 1, 1}, {0x00, 0, 0}};
    for (const auto& c : cases) {
        ResetLoginSession();
        SetMainReply(LoginReply(c.caps));
        std::uint32_t stamps[4];
        std::uint8_t status;
        ASSERT_EQ(DecodeLoginReply(stamps, &status), 1);
        EXPECT_EQ(g_HostNewProtocol, c.newProto) << int(c.caps);
        EXPECT_EQ(g_HostNewMinuteProtocol, c.newMinute) << int(c.caps);
    }
}

TEST(LoginReply, OpensOnlyWebPagesAndOncePerDay) {
    std::vector<std::string> opened;
    SetOpenPageHook([&](const std::string& u) { opened.push_back(u); });
    const struct { const char* url; bool opens; } cases[] = {
        {"http://127.0.0.1/a", true}, {"file:///etc/passwd", false}, {"javascript:x", false}, {"HTTPS://x", true}};
    for (const auto& c : cases) {
        ResetLoginSession();
        auto b = LoginReply(0x30);
        b[67] = 1;
        std::memcpy(b.data() + 89, c.url, std::strlen(c.url));
        SetMainReply(b);
        std::uint32_t stamps[4];
        std::uint8_t status;
        const std::size_t before = opened.size();
        DecodeLoginReply(stamps, &status);
        DecodeLoginReply(stamps, &status);  // the second login of the day opens nothing
        EXPECT_EQ(opened.size() - before, c.opens ? 1u : 0u) << c.url;
    }
    SetOpenPageHook({});
}

TEST(NoticeConfig, SetsTheSessionXorBytes) {
    ResetLoginSession();
    std::vector<std::uint8_t> b(173, 0);
    b[171] = 0x42;
    b[172] = 0x99;
    SetMainReply(b);
    DecodeNoticeConfig();
    EXPECT_EQ(g_SessionXorTable[2], 0x42);
    EXPECT_EQ(g_SessionXorTable[5], 0x99);
    EXPECT_EQ(g_SessionXorTable[3], proto::kSessionXor3);
    EXPECT_EQ(g_SessionXorTable[4], proto::kSessionXor4);
}

TEST(RemoteMsgConfig, KeepsTwelveOfFifteen) {
    std::vector<std::uint8_t> b(2 + 15 * 24, 0);
    b[0] = 15;
    for (int i = 0; i < 15; ++i) std::memcpy(b.data() + 2 + 22 * i, "name  ", 6);
    SetMainReply(b);
    DecodeRemoteMsgConfig();
    EXPECT_EQ(g_RemoteMsgCount, 12);
    EXPECT_STREQ(g_RemoteMsgEntries[0].name, "name");
    EXPECT_EQ(g_RemoteMsgEntries[0].kind, '|');
}

// Minutes 10.00, +0.05, -0.02 (D = 100): varnums 1000, 5, -2; averages 0; volumes 1.
const std::vector<std::uint8_t> kMinutes = {0xD0, 0x0F, 0x00, 0x02, 0x0A, 0x00, 0x02, 0x03, 0x00, 0x02};

TEST(Minutes, ChainedAndAnchoredForms) {
    const ReplySource src{kMinutes.data(), static_cast<int>(kMinutes.size())};
    MinuteRecord m[3] = {};
    int pos = 0;
    ASSERT_TRUE(DecodeMinutesChained(src, m, 100, nullptr, 0, 3, &pos, false));
    EXPECT_EQ(pos, 10);
    EXPECT_FLOAT_EQ(+m[0].price, 10.00f);
    EXPECT_FLOAT_EQ(+m[1].price, 10.05f);
    EXPECT_FLOAT_EQ(+m[2].price, 10.03f);
    EXPECT_EQ(+m[2].volume, 1u);
    pos = 0;
    ASSERT_TRUE(DecodeMinutesAnchored(src, m, 100, nullptr, 0, 3, &pos));
    EXPECT_FLOAT_EQ(+m[0].price, 10.00f);
    EXPECT_FLOAT_EQ(+m[1].price, 10.05f);
    EXPECT_FLOAT_EQ(+m[2].price, 9.98f);
}

TEST(Minutes, CountLargerThanTheBodyStopsAtItsEnd) {
    // The stretch is cut inside the third minute; the host announced 200.
    const ReplySource src{kMinutes.data(), 8};
    MinuteRecord m[200] = {};
    int pos = 0;
    EXPECT_FALSE(DecodeMinutesChained(src, m, 100, nullptr, 0, 200, &pos, false));
    EXPECT_EQ(pos, 8);
    EXPECT_FLOAT_EQ(+m[1].price, 10.05f);
    EXPECT_FLOAT_EQ(+m[2].price, 0.0f);  // the cut record is not written
}

TEST(Ticks, TwoDecimalsComeOutInThousandths) {
    // time 570, price 1005 (0xDA 0x0F), volume 3 (0x06), count 1 (0x02), flags 0.
    const std::vector<std::uint8_t> b = {0x3A, 0x02, 0xDA, 0x0F, 0x06, 0x02, 0x00, 0x00};
    TickRecord t[2] = {};
    int pos = 0;
    ASSERT_TRUE(DecodeTickRecords({b.data(), static_cast<int>(b.size())}, t, 2, 1, &pos, true, false));
    EXPECT_EQ(+t[0].time, 570);
    EXPECT_EQ(+t[0].price, 10050);
    EXPECT_EQ(+t[0].volume, 3u);
    EXPECT_EQ(+t[0].trades, 1u);
    pos = 0;
    ASSERT_TRUE(DecodeTickRecords({b.data(), static_cast<int>(b.size())}, t, 3, 1, &pos, true, false));
    EXPECT_EQ(+t[0].price, 1005);
}

TEST(CodeTablePage, CountLargerThanTheBodyStopsAtItsEnd) {
    std::vector<std::uint8_t> b(2 + 29 * 2, 0x41);
    b[0] = 0xFF;  // 65535 announced, two in the body
    b[1] = 0xFF;
    SetMainReply(b);
    CodeTableRow rows[10];
    EXPECT_EQ(DecodeCodeTablePage(rows, 10), 2);
    EXPECT_EQ(DecodeCodeTablePage(rows, 1), 1);
}

TEST(UserCheck, EntryCountBoundedByTheBody) {
    std::vector<std::uint8_t> b(54 + 26, 0);
    b[51] = 1;
    b[52] = 50;  // 50 announced, one present
    SetMainReply(b);
    std::uint8_t status, flag;
    char msg[49];
    DecodeUserCheck(&status, msg, &flag);
    EXPECT_EQ(g_UserEntries.size(), 26u);
}

}  // namespace

// A login reply whose date or time fields cannot be a time is refused (the login
// then fails), and the session's date is left as it was.
TEST(LoginReply, ImpossibleDateOrTimeIsRefused) {
    const struct {
        std::size_t at;
        std::uint8_t value;
    } cases[] = {{4, 13}, {4, 0}, {3, 0}, {3, 32}, {6, 24}, {5, 60}, {8, 61}};
    for (const auto& c : cases) {
        ResetLoginSession();
        g_TodayDate = 20200101;
        auto b = LoginReply(0x30);
        b[c.at] = c.value;
        SetMainReply(b);
        std::uint32_t stamps[4] = {};
        std::uint8_t status = 9;
        EXPECT_EQ(DecodeLoginReply(stamps, &status), 0) << c.at << "=" << int(c.value);
        EXPECT_EQ(g_TodayDate, 20200101);
        EXPECT_EQ(status, 9);
    }
    ResetLoginSession();
    SetMainReply(LoginReply(0x30));
    std::uint32_t stamps[4] = {};
    std::uint8_t status = 9;
    EXPECT_EQ(DecodeLoginReply(stamps, &status), 1);  // the same reply with sound fields
}
