// Decoders that depend on the instrument in the store (divisor, index and block
// rules), the order-queue rows, and the minute request answered from the cache.
// The byte fixtures are written by hand from the host's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm/reply_fields.h"
#include "comm_fixture.h"
#include "core/globals.h"
#include "core/local_cache.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/store_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<storetest::Inst> SzList() { return {{"000001", "平安银行", 10.0f}, {"399001", "深证成指", 9000.0f}}; }
std::vector<storetest::Inst> ShList() { return {{"600000", "浦发银行", 8.0f}, {"880001", "模拟板块", 1000.0f}}; }

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, SzList());
        env.WriteTable(1, ShList());
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
    }
    void TearDown() override { ResetLoginSession(); }
    storetest::StoreEnv env;
};

Bytes Key(std::uint8_t market, const char* code) {
    Bytes b{market};
    b.insert(b.end(), code, code + 6);
    return b;
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A one-level quote block: price 10.00 (varnum 1000), other fields 0, bid step
// -1 (0x01), ask step +1 (0x02), volumes 0, flags 0.
Bytes OneLevelBlock(std::uint8_t market, const char* code) {
    Bytes b = Key(market, code);
    Append(b, {0x01, 0x00, 0xD0, 0x0F});
    Append(b, {0, 0, 0, 0, 0, 0, 0, 0});  // four prices from P, dropped value, three more
    Append(b, {0, 0, 0, 0});              // raw amount
    Append(b, {0, 0, 0, 0});
    Append(b, {0x01, 0x02, 0x00, 0x00, 0x00, 0x00});
    return b;
}

TEST_F(StoreTest, QuoteBlockFirstAskSlotByInstrumentClass) {
    const struct { std::uint8_t market; const char* code; float bid1, ask1; } cases[] = {
        {0, "000001", 9.99f, 10.01f},   // plain share: prices from P
        {1, "880001", 9.99f, 8.01f},    // block index: prices from P, first ask 2.0 lower
        {0, "399001", -10000.f, 10000.f},  // other index: slots x 10000
    };
    for (const auto& c : cases) {
        const Bytes b = OneLevelBlock(c.market, c.code);
        QuoteRecord q{};
        int pos = 0;
        ASSERT_TRUE(DecodeQuoteBlock({b.data(), static_cast<int>(b.size())}, &q, &pos, 1, false)) << c.code;
        EXPECT_EQ(pos, static_cast<int>(b.size())) << c.code;
        EXPECT_FLOAT_EQ(+q.last, 10.0f) << c.code;
        EXPECT_FLOAT_EQ(+q.bid[0], c.bid1) << c.code;
        EXPECT_FLOAT_EQ(+q.ask[0], c.ask1) << c.code;
    }
}

// One 1319 row after the version reply: head, bid-1 10.00, ask-1 10.01,
// 60 bid sizes 1..60, 2 ask sizes 7, 8.
Bytes QueueRow(const char* code) {
    Bytes b = Key(0, code);
    Append(b, {0xAA, 0xBB, 0xCC, 0xDD, 0xD0, 0x0F, 0xD2, 0x0F, 120, 4});
    for (int i = 1; i <= 60; ++i) b.push_back(static_cast<std::uint8_t>(2 * i));
    Append(b, {14, 16});
    return b;
}

TEST_F(StoreTest, OrderQueueRowReadsEverySizeAndKeepsFifty) {
    g_HostVersionChecked = 1;
    Bytes b = QueueRow("000001");
    const int firstLen = static_cast<int>(b.size());
    Append(b, QueueRow("000001"));
    const ReplySource src{b.data(), static_cast<int>(b.size())};
    OrderQueueRow row;
    int pos = 0;
    ASSERT_TRUE(DecodeOrderQueueRow(src, &row, &pos));
    EXPECT_EQ(pos, firstLen);
    const std::uint8_t* q = row.queue.bytes;
    EXPECT_EQ(q[0], 0xAA);
    float bid1, ask1;
    std::memcpy(&bid1, q + 4, 4);
    std::memcpy(&ask1, q + 8, 4);
    EXPECT_FLOAT_EQ(bid1, 10.00f);
    EXPECT_FLOAT_EQ(ask1, 10.01f);
    std::uint16_t v[4];
    std::memcpy(&v[0], q + 12, 2);       // bid count as sent
    std::memcpy(&v[1], q + 16 + 98, 2);  // the 50th bid size
    std::memcpy(&v[2], q + 116, 2);      // first ask size: not overwritten by bids 51..60
    std::memcpy(&v[3], q + 118, 2);
    EXPECT_EQ(v[0], 60);
    EXPECT_EQ(v[1], 50);
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(v[3], 8);
    ASSERT_TRUE(DecodeOrderQueueRow(src, &row, &pos));  // the second row starts right
    EXPECT_EQ(pos, 2 * firstLen);
    EXPECT_EQ(std::memcmp(row.code, "000001", 6), 0);
}

TEST_F(StoreTest, OrderQueueRowBeforeTheVersionReplyIsTheKeyAlone) {
    Bytes b = Key(0, "000001");
    Append(b, Key(1, "600000"));
    const ReplySource src{b.data(), static_cast<int>(b.size())};
    OrderQueueRow row;
    int pos = 0;
    ASSERT_TRUE(DecodeOrderQueueRow(src, &row, &pos));
    EXPECT_EQ(pos, 7);
    ASSERT_TRUE(DecodeOrderQueueRow(src, &row, &pos));
    EXPECT_EQ(pos, 14);
    EXPECT_EQ(+row.market, 1);
    EXPECT_EQ(std::memcmp(row.code, "600000", 6), 0);
    EXPECT_EQ(+row.queue.bytes[4], 0);
}

TEST_F(StoreTest, OrderQueueCountLargerThanTheBodyStopsAtItsEnd) {
    g_HostVersionChecked = 1;
    Bytes b = QueueRow("000001");
    b.resize(b.size() - 30);  // the host announced 60 bid sizes; 32 arrived
    OrderQueueRow row;
    int pos = 0;
    EXPECT_FALSE(DecodeOrderQueueRow({b.data(), static_cast<int>(b.size())}, &row, &pos));
    EXPECT_EQ(pos, static_cast<int>(b.size()));
}

TEST_F(StoreTest, DayQuoteRowPricesFromTheClose) {
    Bytes b = Key(0, "000001");
    // close 10.00, open -0.05, high +0.10, low -0.10, volume 100, amount 1.5f
    Append(b, {0xD0, 0x0F, 0x09, 0x14, 0x13, 0xC8, 0x01, 0x00, 0x00, 0xC0, 0x3F});
    std::uint8_t market = 9;
    char code[7] = {};
    DayQuoteRecord d{};
    int pos = 0;
    ASSERT_TRUE(DecodeDayQuoteRow({b.data(), static_cast<int>(b.size())}, &market, code, &d, &pos));
    EXPECT_EQ(pos, static_cast<int>(b.size()));
    EXPECT_EQ(market, 0);
    EXPECT_STREQ(code, "000001");
    EXPECT_FLOAT_EQ(+d.close, 10.0f);
    EXPECT_FLOAT_EQ(+d.open, 9.95f);
    EXPECT_FLOAT_EQ(+d.high, 10.10f);
    EXPECT_FLOAT_EQ(+d.low, 9.90f);
    EXPECT_EQ(+d.volume, 100u);
    EXPECT_FLOAT_EQ(+d.amount, 1.5f);
}

// ReqMinuteData against the day's block of the exchange's .tfz cache.
class MinuteCacheTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        env.WriteTable(0, SzList());
        env.WriteTable(1, ShList());
        ASSERT_NE(env.Load(), nullptr);
        env.WriteRaw(std::string("hq_cache/") + GetMarketPrefix(0) + ".tfz", "");
        ResetLoginSession();
        inst = env.store->GetStockByCode("000001", 0);
        ASSERT_NE(inst, nullptr);
    }
    void TearDown() override {
        g_pRequestBuffer = nullptr;
        CommTest::TearDown();
        ResetLoginSession();
    }
    // Minutes 0..filled-1 numbered as the sessions number them, with a price.
    void WriteCache(int filled) {
        MinuteRecord day[240] = {};
        for (int i = 0; i < filled; ++i) {
            day[i].minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &kDefaultSessions));
            day[i].price = 10.0f + 0.01f * static_cast<float>(i);
        }
        WriteIntradayCache(inst, day, sizeof day, filled, 0, nullptr, 0);
    }
    storetest::StoreEnv env;
    InstrumentRecord* inst = nullptr;
};

TEST_F(MinuteCacheTest, CompleteCacheAnswersWithoutSending) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    const std::size_t before = host.RequestCount();

    WriteCache(5);
    MinuteRecord out[240] = {};
    int count = 5;
    EXPECT_EQ(rb.ReqMinuteData(inst, &count, out, &kDefaultSessions), 1);
    EXPECT_EQ(count, 5);
    EXPECT_FLOAT_EQ(+out[4].price, 10.04f);

    // One more minute in the cache: the wanted record is not the last, so ask.
    WriteCache(6);
    count = 5;
    g_RequestTag = 60;
    EXPECT_EQ(rb.ReqMinuteData(inst, &count, out, &kDefaultSessions), 1);
    EXPECT_EQ(count, -1);
    ASSERT_TRUE(host.WaitForRequests(before + 1, 5000));
    commtest::PumpFor(50);
    const auto reqs = host.Requests();
    ASSERT_EQ(reqs.size(), before + 1);
    EXPECT_EQ(reqs.back().code(), 1309);
}

// After the close a whole day (240 minutes) answers from the cache: opening a
// chart then costs no request.
TEST_F(MinuteCacheTest, AWholeDayAnswersWithoutSending) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    const std::size_t before = host.RequestCount();
    WriteCache(240);
    MinuteRecord out[240] = {};
    int count = 240;
    EXPECT_EQ(rb.ReqMinuteData(inst, &count, out, &kDefaultSessions), 1);
    EXPECT_EQ(count, 240);
    EXPECT_EQ(+out[239].minute, 900);
    commtest::PumpFor(50);
    EXPECT_EQ(host.RequestCount(), before);
}

// An extended instrument asked of the main host: its one-day cache (".dfz", 1500
// minute records) is read into the request's 240 records and nothing beyond, and
// the same completeness test decides.
TEST_F(MinuteCacheTest, ExtendedInstrumentCacheFitsTheRequest) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_HasDS = 1;
    InstrumentRecord* hk = env.AddExt("00700", 31, 2);
    ASSERT_NE(hk, nullptr);
    static MinuteRecord day[1500];
    auto writeDfz = [&](int filled) {
        std::memset(day, 0, sizeof day);
        for (int i = 0; i < filled; ++i) {
            day[i].minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &kDefaultSessions));
            day[i].price = 300.0f + static_cast<float>(i);
        }
        WriteIntradayCache(hk, day, sizeof day, filled, 0, nullptr, 0);
    };
    const std::size_t before = host.RequestCount();
    writeDfz(5);
    MinuteRecord out[240] = {};
    int count = 5;
    EXPECT_EQ(rb.ReqMinuteData(hk, &count, out, &kDefaultSessions), 1);
    EXPECT_EQ(count, 5);
    EXPECT_FLOAT_EQ(+out[4].price, 304.0f);
    commtest::PumpFor(50);
    EXPECT_EQ(host.RequestCount(), before);

    writeDfz(1500);  // more than the request holds: not complete at 240, so ask
    count = 240;
    g_RequestTag = 60;
    EXPECT_EQ(rb.ReqMinuteData(hk, &count, out, &kDefaultSessions), 1);
    EXPECT_EQ(count, -1);
    ASSERT_TRUE(host.WaitForRequests(before + 1, 5000));
    g_HasDS = 0;
}

}  // namespace
