// Hand-made fixtures of the record lists that need no instrument store: the
// bytes follow the host's tables (varnums in our zig-zag LEB128 form: n >= 0
// is 2n, n < 0 is -2n-1, seven bits a byte, low group first).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/reply_fields.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
ReplySource Src(const Bytes& b, int cut = 0) { return {b.data(), static_cast<int>(b.size()) - cut}; }

TEST(DetailRecords, PlainPricesAndFlagsLast) {
    Bytes b = {0x3A, 0x02, 0xD0, 0x0F, 0x0A};  // 570, 10.00, volume 5
    for (int k = 0; k < 5; ++k) b.insert(b.end(), {0xCE, 0x0F, 0x02, 0xD2, 0x0F, 0x04});  // 9.99 x1, 10.01 x2
    b.insert(b.end(), {0x07, 0x00});
    DetailRecord d[1];
    std::memset(d, 0x5A, sizeof d);
    int pos = 0;
    ASSERT_TRUE(DecodeDetailRecords(Src(b), d, nullptr, 1, &pos));
    EXPECT_EQ(pos, static_cast<int>(b.size()));
    EXPECT_EQ(+d[0].time, 570);
    EXPECT_FLOAT_EQ(+d[0].price, 10.00f);
    EXPECT_EQ(+d[0].volume, 5u);
    EXPECT_FLOAT_EQ(+d[0].bid[4], 9.99f);
    EXPECT_EQ(+d[0].bidVol[4], 1u);
    EXPECT_FLOAT_EQ(+d[0].ask[0], 10.01f);
    EXPECT_EQ(+d[0].askVol[0], 2u);
    EXPECT_EQ(+d[0].reserved[0], 0x5A);  // the unit's bytes stay
    EXPECT_EQ(+d[0].flags, 7);
}

TEST(PriceTableRows, RunningPriceInThousandths) {
    const Bytes b = {0xD0, 0x0F, 0x06, 0x08, 0x0A, 0x02, 0x00, 0x00, 0x00};
    PriceTableRecord t[2] = {};
    int pos = 0;
    ASSERT_TRUE(DecodePriceTableRows(nullptr, Src(b), t, 2, &pos));
    EXPECT_EQ(+t[0].price, 10000);
    EXPECT_EQ(+t[0].p4, 3);
    EXPECT_EQ(+t[0].p8, 4);
    EXPECT_EQ(+t[0].p12, 5);
    EXPECT_EQ(+t[1].price, 10010);
}

TEST(CdpValues, NinePricesAroundAByte) {
    const Bytes b = {0x02, 0x04, 0x06, 0x08, 0x0A, 0x7F, 0x0C, 0x0E, 0x10};
    CdpRecord v{};
    ASSERT_TRUE(DecodeCdpValues(Src(b), nullptr, &v));
    EXPECT_FLOAT_EQ(+v.first[0], 0.01f);
    EXPECT_FLOAT_EQ(+v.first[4], 0.05f);
    EXPECT_EQ(+v.flag, 0x7F);
    EXPECT_FLOAT_EQ(+v.second[2], 0.08f);
    CdpRecord cut{};
    EXPECT_FALSE(DecodeCdpValues(Src(b, 1), nullptr, &cut));
    EXPECT_EQ(+cut.flag, 0);  // a short body leaves the record alone
}

TEST(TickByTick, RunningPricesInHostUnits) {
    // trades: (570, +1000, 3, kind 1), (571, -2, 1, kind 2)
    const Bytes t = {0x3A, 0x02, 0xD0, 0x0F, 0x06, 0x02, 0x3B, 0x02, 0x03, 0x02, 0x04};
    TradeSeqRecord tr[2] = {};
    int pos = 0;
    ASSERT_TRUE(DecodeTradeSeqRecords(Src(t), tr, 2, &pos));
    EXPECT_EQ(pos, static_cast<int>(t.size()));
    EXPECT_EQ(+tr[0].price, 1000);
    EXPECT_EQ(+tr[1].price, 998);
    EXPECT_EQ(+tr[1].volume, 1u);
    EXPECT_EQ(+tr[1].kind, 2);
    // orders: (570, +1000, 2, bytes 1 2 3)
    const Bytes o = {0x3A, 0x02, 0xD0, 0x0F, 0x04, 0x01, 0x02, 0x03};
    OrderSeqRecord os[1] = {};
    pos = 0;
    ASSERT_TRUE(DecodeOrderSeqRecords(Src(o), os, 1, &pos));
    EXPECT_EQ(+os[0].price, 1000);
    EXPECT_EQ(+os[0].volume, 2u);
    EXPECT_EQ(+os[0].b10, 1);
    EXPECT_EQ(+os[0].b12, 3);
    // Ten announced, one in the body.
    OrderSeqRecord many[10] = {};
    pos = 0;
    EXPECT_FALSE(DecodeOrderSeqRecords(Src(o), many, 10, &pos));
    EXPECT_EQ(pos, static_cast<int>(o.size()));
    EXPECT_EQ(+many[1].price, 0);
}

TEST(FlowRecords, TwoFormsFillTheirOwnFields) {
    // 1380: raw 7, varnum 5 (0x0A), raw 9, varnum -3 (0x05): an outflow keeps its value
    // (adding 0.5 and truncating would make it -2).
    const Bytes a = {7, 0, 0, 0, 0x0A, 9, 0, 0, 0, 0x05};
    FlowRecord f[1];
    std::memset(f, 0x11, sizeof f);
    int pos = 0;
    ASSERT_TRUE(DecodeFlowRecordsA(Src(a), f, 1, &pos));
    EXPECT_EQ(+f[0].f6, 7u);
    EXPECT_EQ(+f[0].f10, 5);
    EXPECT_EQ(+f[0].f14, 9u);
    EXPECT_EQ(+f[0].f18, -3);
    EXPECT_EQ(+f[0].unit[0], 0x11);
    EXPECT_EQ(+f[0].f22, 0x11111111u);
    const Bytes b = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    pos = 0;
    ASSERT_TRUE(DecodeFlowRecordsB(Src(b), f, 1, &pos));
    EXPECT_EQ(+f[0].f22, 1u);
    EXPECT_EQ(+f[0].f34, 4u);
    EXPECT_EQ(+f[0].f6, 7u);
}

TEST(StatRows, EachCodeFillsItsOwnSlots) {
    Bytes b = {0x44, 0x33, 0x22, 0x11};
    for (int k = 0; k < 16; ++k) b.insert(b.end(), {static_cast<std::uint8_t>(k + 1), 0});
    const struct { int code; std::size_t head, block; } cases[] = {
        {1393, offsetof(StatRow, s2), offsetof(StatRow, s14)},
        {1392, offsetof(StatRow, s6), offsetof(StatRow, s46)},
        {1391, offsetof(StatRow, s10), offsetof(StatRow, s78)},
    };
    for (const auto& c : cases) {
        StatRow row{};
        int pos = 0;
        ASSERT_TRUE(DecodeStatRows(Src(b), &row, 1, &pos, c.code)) << c.code;
        EXPECT_EQ(pos, 36);
        std::uint8_t bytes[sizeof row];
        std::memcpy(bytes, &row, sizeof row);
        std::uint8_t want[sizeof row] = {};
        std::memcpy(want + c.head, b.data(), 4);
        std::memcpy(want + c.block, b.data() + 4, 32);
        EXPECT_EQ(std::memcmp(bytes, want, sizeof row), 0) << c.code;
    }
    StatRow row{};
    int pos = 0;
    EXPECT_FALSE(DecodeStatRows(Src(b), &row, 1, &pos, 1390));
}

TEST(TickStatRecord, PairsSplitIntoTwoArrays) {
    Bytes b = {1, 0, 0, 0, 2, 0, 0, 0};
    for (int k = 0; k < 16; ++k) b.insert(b.end(), {static_cast<std::uint8_t>(k), 0, static_cast<std::uint8_t>(100 + k), 0});
    StatRow row{};
    int pos = 0;
    ASSERT_TRUE(DecodeTickStatRecord(Src(b), &row, &pos));
    EXPECT_EQ(pos, 72);
    EXPECT_EQ(+row.s2, 1u);
    EXPECT_EQ(+row.s14[15], 15);
    EXPECT_EQ(+row.s46[15], 115);
    EXPECT_EQ(+row.s78[0], 0);
}

TEST(MinuteStats, CountsAndSeries) {
    const Bytes counts = {0x02, 0x04, 0x06, 0x08};
    MinuteRecord m[2] = {};
    m[1].minute = 571;
    int pos = 0;
    ASSERT_TRUE(DecodeMinuteCounts(Src(counts), m, 2, &pos));
    EXPECT_EQ(+m[1].m14, 3u);
    EXPECT_EQ(+m[1].m18, 4u);
    EXPECT_EQ(+m[1].minute, 571);
    // 10000 (0xA0 0x9C 0x01), 5000 (0x90 0x4E)
    const Bytes series = {0xA0, 0x9C, 0x01, 0x90, 0x4E};
    float v[2] = {};
    pos = 0;
    ASSERT_TRUE(DecodeMinuteSeries(Src(series), v, "399001", 0, 2, &pos));
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.5f);
    pos = 0;
    ASSERT_TRUE(DecodeMinuteSeries(Src(series), v, "000001", 0, 2, &pos));
    EXPECT_FLOAT_EQ(v[1], 5000.0f);
}

}  // namespace
