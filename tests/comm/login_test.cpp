// A headless login sequencer, in the order of the login dialog's tags, against
// the simulated host over loopback.
#include <cstring>
#include <vector>

#include "comm_fixture.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/request_catalogue.h"
#include "comm/request_ids.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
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
                for (int k = 0; k < 2; ++k) {
                    std::vector<InstrumentRecord> recs(rows[k].size());
                    for (std::size_t i = 0; i < recs.size(); ++i) {
                        ConvertCodeTableRow(rows[k][i], &recs[i]);
                        recs[i].market = static_cast<std::uint8_t>(k);
                        recs[i].kind = 1;
                    }
                    tablesSaved += SaveCodeTable(k, Stamp(k), recs.data(), static_cast<int>(recs.size()));
                }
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
    EXPECT_NE(g_SessionXorTable[2], 0);
    EXPECT_NE(g_SessionXorTable[5], 0);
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
