// The order-statistics list request: entry layout by kind, the stamps the host
// compares, unknown instruments and the count a request holds, over loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm/stock_list_request.h"
#include "comm_fixture.h"
#include "core/globals.h"
#include "core/records.h"
#include "core/store_fixture.h"

namespace {

using B = commtest::BodyBuilder;

// The store behind these tests holds three instruments, and only index 0 of market 1 is given
// stamps. The others have none, so their stamp field goes out as 0.
class StockListRequestTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"000002", "万科A", 9.0f}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}});
        ASSERT_NE(env.Load(), nullptr);
        host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, {}), 0}};
        });
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 1;
        g_HostNewProtocol = 1;
        // Stamps of what the terminal holds: the summary's first word, the record's second field.
        OrderStatSummary s{};
        const std::uint32_t summaryStamp = 0x01020304;
        std::memcpy(s.bytes, &summaryStamp, 4);
        OrderStatRecord st{};
        const std::uint32_t statStamp = 0x0A0B0C0D;
        // The stamp starts at byte 2 of the record, so it is written with memcpy through a byte
        // pointer, which needs no alignment.
        std::memcpy(reinterpret_cast<std::uint8_t*>(&st) + 2, &statStamp, 4);
        env.store->SetOrderStats(1, 0, &s, &st);
    }
    void TearDown() override {
        g_pRequestBuffer = nullptr;
        g_HostNewProtocol = 0;
        CommTest::TearDown();
    }
    // The body the host received for one call, empty when nothing arrived.
    std::vector<std::uint8_t> Sent(int expected, const std::vector<std::int16_t>& idx, int kind, int count = -1) {
        // The host's request list grows over a whole test, so a new request shows as a count above
        // this value, not as a non-empty list.
        const std::size_t before = host.RequestCount();
        g_RequestSeqId = 0x0401;
        g_RequestTag = 48;
        EXPECT_EQ(RequestStockListData(idx.data(), count < 0 ? static_cast<int>(idx.size()) : count, kind), expected);
        // Results other than 1 must send nothing. Pumping for 50 ms gives a request sent by
        // mistake time to arrive before the counts are compared.
        if (expected != 1) {
            commtest::PumpFor(50);
            EXPECT_EQ(host.RequestCount(), before) << "nothing sent";
            return {};
        }
        EXPECT_TRUE(host.WaitForRequests(before + 1, 3000));
        return host.Requests().back().body;
    }
    storetest::StoreEnv env;
    RequestBuffer rb;
};

TEST_F(StockListRequestTest, EntriesByKind) {
    const int sh = env.store->GetIndexByCode("600000", 1);
    const int sz = env.store->GetIndexByCode("000002", 0);
    ASSERT_GE(sh, 0);
    ASSERT_GE(sz, 0);
    // The unknown index sits between two valid ones, so the body must close the gap: the count is
    // 2, and the entries keep the order passed, market 1 before market 0. With stamps that makes 4
    // + 2 * 11 = 26 bytes.
    const std::vector<std::int16_t> idx = {static_cast<std::int16_t>(sh), 3000, static_cast<std::int16_t>(sz)};
    struct Case {
        const char* what;
        int kind;
        std::vector<std::uint8_t> body;
    } cases[] = {
        {"summaries", 0,
         B().u16(1390).u16(2).u8(1).txt("600000").u32(0x01020304).u8(0).txt("000002").u32(0).v},
        {"statistics", 1,
         B().u16(1395).u16(2).u8(1).txt("600000").u32(0x0A0B0C0D).u8(0).txt("000002").u32(0).v},
        {"bare keys", 5, B().u16(1398).u16(2).u8(1).txt("600000").u8(0).txt("000002").v},
    };
    for (const Case& c : cases) EXPECT_EQ(Sent(1, idx, c.kind), c.body) << c.what << ": index 3000 is skipped";
}

TEST_F(StockListRequestTest, NothingIsSentForUnknownsAnOlderHostOrTooManyInstruments) {
    EXPECT_TRUE(Sent(0, {3000, -1}, 0).empty());
    g_HostNewProtocol = 0;
    EXPECT_TRUE(Sent(0, {0}, 0).empty());
    g_HostNewProtocol = 1;
    std::vector<std::int16_t> many(kStockListStampedMax + 1, 0);
    // One instrument over the limit gives -1, while unknown indices, an older host and an empty
    // list give 0. The limit depends on the form, so the stamped kind and the bare-key kind are
    // each tried with their own maximum plus one.
    EXPECT_TRUE(Sent(-1, many, 1).empty());
    std::vector<std::int16_t> keys(kStockListKeyMax + 1, 0);
    EXPECT_TRUE(Sent(-1, keys, 7).empty());
    EXPECT_TRUE(Sent(0, {}, 0, 0).empty());
}

TEST_F(StockListRequestTest, AFullRequestOfEachFormGoesOut) {
    std::vector<std::int16_t> stamped(kStockListStampedMax, 0);
    const auto a = Sent(1, stamped, 0);
    // Four bytes hold the request code and the count. A stamped entry takes 1 byte of market, 6 of
    // code and 4 of stamp. The same index is repeated throughout, so this also shows that
    // duplicates are not merged.
    ASSERT_EQ(a.size(), 4u + 11u * kStockListStampedMax);
    EXPECT_EQ(a[2] | (a[3] << 8), kStockListStampedMax);
    std::vector<std::int16_t> keys(kStockListKeyMax, 1);
    const auto b = Sent(1, keys, 9);
    // Without the stamp an entry shrinks to 7 bytes, and 4 + 7 * 292 = 2048.
    ASSERT_EQ(b.size(), 4u + 7u * kStockListKeyMax);
    EXPECT_EQ(b.size(), 2048u) << "the 7-byte form fills the body";
}

}  // namespace
