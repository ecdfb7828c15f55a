// The readings of the intraday chart's records over hand-laid bytes: the last
// fields of a minute record, the order-book minute's totals and four values, and
// the call-auction record.
#include "intraday/intraday_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void PutF32(std::vector<std::uint8_t>& b, std::size_t at, float v) { std::memcpy(b.data() + at, &v, 4); }

TEST(IntradayRecords, MinuteRecordLastFields) {
    std::vector<std::uint8_t> b(26, 0);
    PutU32(b, 14, 700);          // buy force
    PutU32(b, 18, 300);          // sell force
    PutU32(b, 22, 123456789u);   // a future's open interest
    MinuteRecord r;
    std::memcpy(&r, b.data(), sizeof r);
    EXPECT_EQ(BuyForce(r), 700u);
    EXPECT_EQ(SellForce(r), 300u);
    EXPECT_EQ(OpenInterest(r), 123456789u);
    // A fund's value in the same four bytes.
    SetIopv(r, 1.234f);
    std::memcpy(b.data(), &r, sizeof r);
    float iopv;
    std::memcpy(&iopv, b.data() + 22, 4);
    EXPECT_FLOAT_EQ(iopv, 1.234f);
    EXPECT_FLOAT_EQ(Iopv(r), 1.234f);
    SetOpenInterest(r, 42);
    std::memcpy(b.data(), &r, sizeof r);
    std::uint32_t oi;
    std::memcpy(&oi, b.data() + 22, 4);
    EXPECT_EQ(oi, 42u);
    SetBuyForce(r, 9);
    SetSellForce(r, 8);
    EXPECT_EQ(BuyForce(r), 9u);
    EXPECT_EQ(SellForce(r), 8u);
}

TEST(IntradayRecords, OrderBookMinuteReadsTotalsAndFourValues) {
    std::vector<std::uint8_t> b(38, 0xEE);
    PutU32(b, 6, 50000);   // total bid
    PutU32(b, 14, 42000);  // total ask
    PutF32(b, 22, 1500.5f);
    PutF32(b, 26, -20.25f);
    PutF32(b, 30, 700.0f);
    PutF32(b, 34, 33.0f);
    OrderBookMinute m;
    std::memcpy(&m, b.data(), sizeof m);
    EXPECT_EQ(TotalBid(m), 50000u);
    EXPECT_EQ(TotalAsk(m), 42000u);
    EXPECT_FLOAT_EQ(NetBid(m), 1500.5f);
    EXPECT_FLOAT_EQ(BidCancels(m), -20.25f);
    EXPECT_FLOAT_EQ(NetAsk(m), 700.0f);
    EXPECT_FLOAT_EQ(AskCancels(m), 33.0f);
}

TEST(IntradayRecords, AuctionRecordLayout) {
    std::vector<std::uint8_t> b(16, 0);
    const std::int16_t minute = 560;
    std::memcpy(b.data(), &minute, 2);
    PutF32(b, 2, 10.05f);
    PutU32(b, 6, 12000);
    const std::int32_t down = -1;
    std::memcpy(b.data() + 10, &down, 4);
    b[14] = 37;
    AuctionRecord r;
    std::memcpy(&r, b.data(), sizeof r);
    // Packed fields: copied out before comparing.
    const int m = r.minute, direction = r.direction, second = r.second;
    const float price = r.price;
    const std::uint32_t volume = r.volume;
    EXPECT_EQ(m, 560);
    EXPECT_FLOAT_EQ(price, 10.05f);
    EXPECT_EQ(volume, 12000u);
    EXPECT_EQ(direction, -1);
    EXPECT_EQ(second, 37);
}

}  // namespace
