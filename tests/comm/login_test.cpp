// A headless login sequencer, in the order of the login dialog's tags, against
// the simulated host over loopback.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "comm_fixture.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/request_catalogue.h"
#include "comm/request_ids.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"
#include "support/testutil.h"

namespace {

struct Sequencer {
    Sequencer(RequestBuffer* b, std::uint16_t p) : rb(b), port(p) {}
    RequestBuffer* rb;
    std::uint16_t port;
    std::uint16_t counter = 0;
    bool done = false, failed = false;
    std::uint32_t stamps[4] = {};
    std::vector<CodeTableRow> rows[2];
    int received[2] = {};
    int tablesSaved = 0;

    void Tag(std::uint16_t tag) {
        g_RequestSeqId = NextRequestId(&counter, 6);
        g_RequestTag = tag;
    }
    CodeTableStamp Stamp(int m) const {
        return CodeTableStamp{"127.0.0.1", port, m == 0 ? stamps[0] : stamps[1], m == 0 ? stamps[2] : stamps[3]};
    }
    void Start() { Tag(123); rb->ReqUserCheck("GUEST", ""); }
    void OnReply(const commtest::ArrivedReply& a) {
        switch (a.header.tag) {
        case 123: {
            std::uint8_t status, flag;
            char msg[49];
            DecodeUserCheck(&status, msg, &flag);
            if (status) { failed = true; return; }
            Tag(147); rb->ReqLoginInfo(1);
            return;
        }
        case 147: {
            std::uint8_t status = 1;
            if (!DecodeLoginReply(stamps, &status) || status) { failed = true; return; }
            Tag(153); rb->ReqVersionCheck("qova", 5.81f, 1);
            return;
        }
        case 153: {
            char msg[256];
            if (!DecodeVersionCheck(msg, sizeof msg, false)) { failed = true; return; }
            Tag(149); rb->ReqRemoteMsgConfig();
            return;
        }
        case 149: DecodeRemoteMsgConfig(); Tag(145); rb->ReqNotices(); return;
        case 145: DecodeUrgentNotice(); Tag(111); rb->ReqNoticeConfig(); return;
        case 111:
            DecodeNoticeConfig();
            if (CheckCodeTableCache(0, Stamp(0)) || CheckCodeTableCache(1, Stamp(1))) {
                Tag(107); rb->ReqMarketCount(0, static_cast<std::uint32_t>(g_TodayDate));
            } else {
                done = true;
            }
            return;
        case 107: case 108: {
            const int m = a.header.tag - 107;
            const int n = DecodeMarketCount();
            if (n < 100) { failed = true; return; }
            rows[m].assign(static_cast<std::size_t>(n), CodeTableRow{});
            received[m] = 0;
            Tag(static_cast<std::uint16_t>(109 + m)); rb->ReqCodeTablePage(m, 0);
            return;
        }
        case 109: case 110: {
            const int m = a.header.tag - 109;
            const int got = DecodeCodeTablePage(rows[m].data() + received[m], static_cast<int>(rows[m].size()) - received[m]);
            if (got <= 0) { failed = true; return; }
            received[m] += got;
            if (received[m] < static_cast<int>(rows[m].size())) {
                Tag(a.header.tag); rb->ReqCodeTablePage(m, received[m]);
            } else if (m == 0) {
                Tag(108); rb->ReqMarketCount(1, static_cast<std::uint32_t>(g_TodayDate));
            } else {
                for (int k = 0; k < 2; ++k)
                    tablesSaved += SaveCodeTableRows(k, Stamp(k), rows[k].data(), static_cast<int>(rows[k].size()));
                done = true;
            }
            return;
        }
        default: return;
        }
    }
};

void Tag(RequestBuffer&, std::uint16_t tag) {
    static std::uint16_t counter = 0;
    g_RequestSeqId = NextRequestId(&counter, 6);
    g_RequestTag = tag;
}

class LoginTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        g_HomePath = dir.str();
        dir.write("hq_cache/.keep", "");
        dir.write("tmp/.keep", "");
        ResetLoginSession();
        host.SetMarket(std::make_shared<hostsim::SyntheticMarket>(7, 150));
    }
    void TearDown() override {
        g_pRequestBuffer = nullptr;
        CommTest::TearDown();
        ResetLoginSession();
        g_HomePath.clear();
    }
    bool RunLogin(RequestBuffer& rb) {
        Sequencer seq(&rb, host.port());
        frame.onReply = [&](const commtest::ArrivedReply& a) { seq.OnReply(a); };
        seq.Start();
        const bool ok = commtest::PumpUntil([&] { return seq.done || seq.failed; }, 10000) && seq.done;
        frame.onReply = {};
        lastTablesSaved = seq.tablesSaved;
        return ok;
    }
    qtest::TempDir dir;
    int lastTablesSaved = 0;
};

TEST_F(LoginTest, LogsInSavesTablesAndSkipsThemTheSecondTime) {
    // The host's own answers to 13 and 4062, kept to compare with what the login
    // decoded; the trading hours are moved off the terminal's defaults first.
    std::vector<std::uint8_t> loginReply, noticeConfigReply;
    std::mutex seen;
    host.SetScript([&](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() != 13 && r.code() != 4062) return std::nullopt;
        hostsim::SyntheticMarket market(7, 150);
        hostsim::HostSession session;
        std::vector<std::uint8_t> body = market.Answer(session, r.body).value();
        if (r.code() == 13) {
            const std::uint16_t hours[16] = {571, 691, 781, 897, 897, 897, 897, 897,
                                             572, 692, 782, 899, 899, 899, 899, 899};
            std::memcpy(body.data() + 9, hours, sizeof hours);
        }
        {
            std::lock_guard<std::mutex> g(seen);
            (r.code() == 13 ? loginReply : noticeConfigReply) = body;
        }
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body), 0}};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_pRequestBuffer = &rb;

    Tag(rb, 200);
    rb.ReqSortedQuotes(0, 1, 0, 80, 0);  // before the login: the older code
    ASSERT_TRUE(RunLogin(rb));
    EXPECT_EQ(lastTablesSaved, 2);
    EXPECT_GT(g_TodayDate, 20000101);
    EXPECT_EQ(g_HostNewProtocol, 1);
    EXPECT_EQ(g_HostVersionChecked, 1);
    EXPECT_EQ(g_SessionXorTable[0], proto::kSessionXor0);
    {
        std::lock_guard<std::mutex> g(seen);
        ASSERT_GE(loginReply.size(), 68u);
        ASSERT_GE(noticeConfigReply.size(), 173u);
        EXPECT_EQ(std::memcmp(&g_SessionTimesSZ, loginReply.data() + 9, 16), 0) << "first exchange's hours";
        EXPECT_EQ(std::memcmp(&g_SessionTimesSH, loginReply.data() + 25, 16), 0) << "second exchange's hours";
        const int year = loginReply[1] | (loginReply[2] << 8);
        EXPECT_EQ(g_TodayDate, year * 10000 + loginReply[4] * 100 + loginReply[3]);
        EXPECT_EQ(g_SessionXorTable[2], noticeConfigReply[171]);
        EXPECT_EQ(g_SessionXorTable[5], noticeConfigReply[172]);
    }
    Tag(rb, 200);
    rb.ReqSortedQuotes(0, 1, 0, 80, 0);
    ASSERT_TRUE(host.WaitForRequests(host.RequestCount(), 2000));
    commtest::PumpFor(50);
    EXPECT_EQ(host.CountCode(1341), 1u);
    EXPECT_EQ(host.CountCode(1396), 1u);
    const std::size_t pages = host.CountCode(1104);
    EXPECT_GE(pages, 2u);

    // Second login to the same address and port: the stamps are unchanged.
    conn.reset();
    conn = std::make_unique<QuoteConnection>(0);
    g_pMainHostConn = conn.get();
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_TRUE(RunLogin(rb));
    EXPECT_EQ(host.CountCode(1104), pages);
    EXPECT_EQ(host.CountCode(1102), 2u);
}

}  // namespace

namespace {

// An accepted version check hands its upgrade notice on: 2046 characters of the
// long text, the flag byte, the version and the host's byte at +1.
TEST(VersionCheck, HandsTheNoticeToTheWriter) {
    std::vector<std::vector<std::uint8_t>> written;
    SetWriteAutoUpNotice([&](const std::uint8_t* n, std::size_t size) { written.emplace_back(n, n + size); });
    std::vector<std::uint8_t> b(178 + 2100, 0);
    b[0] = 1;
    b[1] = 0x5A;
    b[53] = 7;
    const float version = 5.9f;
    std::memcpy(&b[54], &version, 4);
    std::memcpy(&b[58], "short", 5);
    std::fill(b.begin() + 178, b.end(), 'x');
    commtest::SetMainReply(b);
    char message[64];
    ASSERT_EQ(DecodeVersionCheck(message, sizeof message, false), 1);
    ASSERT_EQ(written.size(), 1u);
    const std::vector<std::uint8_t>& n = written[0];
    ASSERT_EQ(n.size(), kAutoUpNoticeSize);
    EXPECT_EQ(n[0], 7);
    float v = 0;
    std::memcpy(&v, &n[1], 4);
    EXPECT_FLOAT_EQ(v, 5.9f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&n[5])), "short");
    EXPECT_EQ(std::count(n.begin() + 125, n.begin() + 2171, 'x'), 2046);
    EXPECT_EQ(n[2171], 0);
    EXPECT_EQ(n[2172], 0x5A);
    // Skipped: an empty notice goes on; refused: nothing does.
    ASSERT_EQ(DecodeVersionCheck(message, sizeof message, true), 1);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(std::count(written[1].begin(), written[1].end(), 0), static_cast<long>(kAutoUpNoticeSize));
    b[0] = 0;
    b[1] = 0;
    commtest::SetMainReply(b);
    EXPECT_EQ(DecodeVersionCheck(message, sizeof message, false), 0);
    EXPECT_EQ(written.size(), 2u);
    SetWriteAutoUpNotice(nullptr);
}

}  // namespace

namespace {

constexpr char kSecret[] = "Qv8#secret-7f3a";  // 15 characters: fits the 20-byte field

// Whether the bytes lie in the stack below the caller's frame, where the frames
// of a send it made a moment ago were: what any later call could read there.
__attribute__((noinline)) bool StackBelowHolds(const char* bytes, std::size_t n) {
    unsigned char probe[32 * 1024];
    asm volatile("" : : "r"(probe) : "memory");  // the compiler may assume nothing about it
    for (std::size_t i = 0; i + n <= sizeof probe; ++i)
        if (std::memcmp(probe + i, bytes, n) == 0) return true;
    return false;
}

// The account login: the host gets the second text, and afterwards neither the
// request buffer nor the stack frame the direct send framed it in keeps it.
TEST_F(LoginTest, TheSecondTextDoesNotStayBehind) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_pRequestBuffer = &rb;
    const std::size_t before = host.RequestCount();
    Tag(rb, 116);
    ASSERT_EQ(MainHostLogin("guest", kSecret), 1);
    // Looked at first: the checks below make copies of the text in frames of their own.
    const std::size_t n = std::strlen(kSecret);
    const bool stackHolds = StackBelowHolds(kSecret, n);
    ASSERT_TRUE(host.WaitForRequests(before + 1, 5000));
    const auto body = host.Requests().back().body;
    ASSERT_EQ(body.size(), 38u);
    EXPECT_EQ(std::memcmp(body.data() + 17, kSecret, n + 1), 0);
    EXPECT_EQ(std::search(rb.data(), rb.data() + 38, kSecret, kSecret + n), rb.data() + 38) << "request buffer";
    EXPECT_FALSE(stackHolds) << "stack slot of the direct send";
}

}  // namespace
