// Bodies of the catalogue builders as the host receives them, laid out by hand
// from the request tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using B = commtest::BodyBuilder;

InstrumentRecord Inst(const char* code, int market) { return commtest::KeyRecord(code, market); }

class CatalogueTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        ResetLoginSession();
        // Every request is answered at once so that none stays outstanding.
        host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, {}), 0}};
        });
    }
    void TearDown() override {
        CommTest::TearDown();
        ResetLoginSession();
    }
};

TEST_F(CatalogueTest, BodiesAsTheTablesLayThemOut) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_SessionXorTable[5] = 0x99;
    const InstrumentRecord sz = Inst("000001", 0), sh = Inst("600000", 1);
    const std::uint8_t keys[14] = {0, '0', '0', '0', '0', '0', '1', 1, '6', '0', '0', '0', '0', '0'};
    const struct {
        const char* name;
        std::function<int()> send;
        Bytes body;
    } cases[] = {
        {"1385", [&] { return rb.ReqIntradayStats(1385, &sz, 0, 500); },
         B().u16(1385).u16(0).txt("000001").u32(0).u32(500).v},
        {"1392", [&] { return rb.ReqIntradayStats(1392, &sh); }, B().u16(1392).u16(1).txt("600000").v},
        {"1394", [&] { return rb.ReqTickStats(&sz); }, B().u16(1394).u16(0).txt("000001").v},
        {"4013", [&] { return rb.ReqDetailTrades(&sz, 5, 20); }, B().u16(4013).u16(0).txt("000001").u16(5).u16(20).v},
        {"4023", [&] { return rb.ReqHisDetailTrades(&sh, 20261225, 0, 30); },
         B().u16(4023).u32(20261225).u16(1).txt("600000").u16(0).u16(30).v},
        {"1360 Shenzhen", [&] { return rb.ReqTradeSeqHead(&sz, 7); },
         B().u16(1360).u16(0).txt("000001").u32(7).u8(1).u8(0).v},
        {"1360 Shanghai", [&] { return rb.ReqTradeSeqHead(&sh, 7); },
         B().u16(1360).u16(1).txt("600000").u32(7).u8(0).u8(0).v},
        {"1361", [&] { return rb.ReqTradeSeq(&sz, 100, 50, true); },
         B().u16(1361).u16(0).txt("000001").u32(100).u16(50).v},
        {"1362", [&] { return rb.ReqTradeSeq(&sz, 100, 50, false); },
         B().u16(1362).u16(0).txt("000001").u32(100).u16(50).v},
        {"1365", [&] { return rb.ReqOrderSeqHead(&sz, 3); },
         B().u16(1365).u16(0).txt("000001").u32(3).u8(0x99).u8(0).v},
        {"1367", [&] { return rb.ReqOrderSeq(&sz, 9, 10, false); },
         B().u16(1367).u16(0).txt("000001").u32(9).u16(10).v},
        {"4029", [&] { return rb.ReqDayQuotes(keys, 2); },
         B().u16(4029).u16(2).u8(0).txt("000001").u8(1).txt("600000").v},
        {"4045", [&] { return rb.ReqDownloadBars(&sh, 20260101, 20261231, 4); },
         B().u16(4045).u16(1).txt("600000").u32(20260101).u32(20261231).u16(4).v},
        {"4043", [&] { return rb.ReqDataPiece(1, 2, 30000, 10); }, B().u16(4043).u16(10).u32(1).u32(2).u32(30000).v},
        {"1306", [&] { return rb.ReqPriceTable(&sz); }, B().u16(1306).u16(0).txt("000001").v},
        {"4024", [&] { return rb.ReqHisPriceTable(&sz, 20261225); },
         B().u16(4024).u32(20261225).u16(0).txt("000001").v},
        {"1322", [&] { return rb.ReqCdpData(&sh); }, B().u16(1322).u16(1).txt("600000").v},
        {"1721", [&] { return rb.ReqFilePiece("a.txt", 60000); },
         B().u16(1721).u32(60000).u32(30000).txt("a.txt").zero(95).v},
        {"702", [&] { return rb.ReqNewsTitles(1, 2); }, B().u16(702).u16(1).u16(2).v},
        {"706", [&] { return rb.ReqInfoItem(1, 2, 3); }, B().u16(706).u16(1).u16(2).u32(3).v},
        {"711", [&] { return rb.ReqF10Info("600000", 1); }, B().u16(711).u16(1).txt("600000").v},
        {"715", [&] { return rb.ReqF10Catalog("600000", 4, 5); }, B().u16(715).u32(5).u16(4).txt("600000").v},
        {"719", [&] { return rb.ReqF10Titles("000001", 0, 3); }, B().u16(719).u16(0).txt("000001").u16(3).u16(0).v},
        {"720", [&] { return rb.ReqF10Text("000001", 0, 3, "f10.txt", 100, 2000, 1); },
         B().u16(720).u16(0).txt("000001").u16(3).txt("f10.txt").zero(73).u32(100).u32(2000).u16(1).u16(0).v},
        {"1379", [&] { return rb.ReqMarketEvents(1, 77, 100); }, B().u16(1379).u16(1).u32(77).u32(100).v},
        {"4051", [&] { return rb.ReqPopularity(); }, B().u16(4051).u16(0).v},
    };
    std::uint16_t counter = 0;
    for (const auto& c : cases) {
        const std::size_t before = host.RequestCount();
        g_RequestSeqId = NextRequestId(&counter, 6);
        g_RequestTag = 60;
        ASSERT_EQ(c.send(), 1) << c.name;
        ASSERT_TRUE(host.WaitForRequests(before + 1, 5000)) << c.name;
        EXPECT_EQ(host.Requests().back().body, c.body) << c.name;
        commtest::PumpUntil([&] { return frame.replies.size() >= before + 1; });
    }
}

TEST_F(CatalogueTest, RefusedWithoutTheirArgument) {
    RequestBuffer rb;
    EXPECT_EQ(rb.ReqIntradayStats(1385, nullptr), 0);
    EXPECT_EQ(rb.ReqF10Text(nullptr, 0, 0, "x", 0, 0, 0), 0);
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_EQ(rb.Init(), 1);
    const InstrumentRecord sz = Inst("000001", 0);
    EXPECT_EQ(rb.ReqIntradayStats(1300, &sz), 0);  // not an intraday statistic
    EXPECT_EQ(rb.ReqTradeSeqHead(nullptr, 0), 0);
    EXPECT_EQ(rb.ReqDetailTrades(nullptr, 0, 1), 0);
}

}  // namespace
