#include "core/instrument_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "store_fixture.h"

namespace {

std::string Ev(int market, std::uint32_t number, std::int16_t type, std::uint32_t date, int kind, float value) {
    return storetest::EventRecordBytes(market, number, type, date, kind, value);
}

class EventTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        pfyh = env.store->GetStockByCode("600000", 1);
        payh = env.store->GetStockByCode("000001", 0);
        ASSERT_NE(pfyh, nullptr);
        ASSERT_NE(payh, nullptr);
        std::string bytes;
        bytes += Ev(1, 600000, 1, 20120105, 1, 0);      // 0 buy, strategy 1
        bytes += Ev(0, 1, 2, 20120105, 1, 0);           // 1 buy, strategy 2 (hidden)
        bytes += Ev(0, 1, 1, 20120105, 2, 0);           // 2 sell, strategy 1
        bytes += Ev(0, 1, 3, 20120105, 2, 0);           // 3 second signal of one instrument
        bytes += Ev(1, 600000, 1, 20120106, 2, 0);      // 4 other date
        bytes += Ev(0, 0, 10, 20120105, 0, 12.0f);      // 5 market state, earlier
        bytes += Ev(0, 0, 10, 20120105, 0, -15.0f);     // 6 market state, later
        bytes += Ev(0, 0, 7, 20120103, 0, 1.5f);        // 7 value for every instrument
        bytes += Ev(1, 600000, 7, 20120104, 0, 2.5f);   // 8 value of 600000
        bytes += Ev(0, 1, 7, 20120104, 0, 3.5f);        // 9 value of 000001
        bytes += Ev(1, 600000, 7, 20120201, 0, 4.5f);   // 10 outside the dates
        bytes += "abc";                                   // partial record: ignored
        ASSERT_EQ(table.AddRecordBytes(bytes.data(), bytes.size()), 11);
    }

    void TearDown() override { g_DataDate = -1; }  // set by the store load

    storetest::StoreEnv env;
    StockEventTable table;
    InstrumentRecord* pfyh = nullptr;
    InstrumentRecord* payh = nullptr;
};

TEST(EventTableEmpty, StartsEmptyWithDefaultSwitches) {
    StockEventTable t;
    EXPECT_EQ(t.GetCount(), 0);
    const bool expected[] = {true, true, true, false, false};
    for (int i = 0; i < StockEventTable::kSwitchCount; ++i)
        EXPECT_EQ(t.GetSwitch(i), expected[i]) << i;
    EXPECT_EQ(t.GetMarketState(), -1);
    std::int16_t out[4];
    EXPECT_EQ(t.CollectSignalStocks(out, 20120105, 4), 0);
    EXPECT_STREQ(t.GetSignalLabel(nullptr, 20120105, 1, nullptr), "");
    ResetStockEventTable();
    ASSERT_NE(g_pStockEventTable, nullptr);
    EXPECT_EQ(g_pStockEventTable->GetCount(), 0);
    DestroyStockEventTable();
    EXPECT_EQ(g_pStockEventTable, nullptr);
}

TEST_F(EventTableTest, SignalsOfStockInTableOrder) {
    StockEventRecord out[8];
    ASSERT_EQ(table.GetSignalsOfStock(payh, out, 8), 3);
    const std::int16_t t0 = out[0].type, t1 = out[1].type, t2 = out[2].type;
    EXPECT_EQ(t0, 2);
    EXPECT_EQ(t1, 1);
    EXPECT_EQ(t2, 3);
    EXPECT_EQ(table.GetSignalsOfStock(payh, out, 2), 2);
    EXPECT_EQ(table.GetSignalsOfStock(nullptr, out, 8), 0);
}

TEST_F(EventTableTest, CollectsShownSignalsOnceAndSorted) {
    std::int16_t out[8];
    const int n = table.CollectSignalStocks(out, 20120105, 8);
    ASSERT_EQ(n, 2);
    const int a = env.store->GetIndexByCode("000001", 0);
    const int b = env.store->GetIndexByCode("600000", 1);
    EXPECT_EQ(out[0], std::min(a, b));
    EXPECT_EQ(out[1], std::max(a, b));
    // The earlier type-10 record is met last and decides: 12.0 -> 5.
    EXPECT_EQ(table.GetMarketState(), 5);
    EXPECT_EQ(table.CollectSignalStocks(out, 20120106, 8), 1);
    EXPECT_EQ(table.GetMarketState(), -1);
    EXPECT_EQ(table.CollectSignalStocks(out, 20120105, 1), 1);
}

TEST_F(EventTableTest, HiddenStrategyIsNotCollected) {
    // Only strategy 2 on this date: hidden by default, shown once switched on.
    StockEventTable t;
    const std::string b = Ev(0, 1, 2, 20120110, 1, 0);
    t.AddRecordBytes(b.data(), b.size());
    std::int16_t out[4];
    EXPECT_EQ(t.CollectSignalStocks(out, 20120110, 4), 0);
    t.SetSwitch(StockEventTable::kShowStrategy2, true);
    EXPECT_EQ(t.CollectSignalStocks(out, 20120110, 4), 1);
    t.SetSwitch(StockEventTable::kShowBuy, false);
    EXPECT_EQ(t.CollectSignalStocks(out, 20120110, 4), 0);
}

TEST_F(EventTableTest, MarketStateThresholds) {
    struct Case { float v; int state; } cases[] = {{10.5f, 5}, {10.0f, 3}, {-10.0f, 3}, {0.0f, 3}, {-10.5f, 6}};
    for (const Case& c : cases) {
        StockEventTable t;
        const std::string b = Ev(0, 0, 10, 20120110, 0, c.v);
        t.AddRecordBytes(b.data(), b.size());
        std::int16_t out[2];
        t.CollectSignalStocks(out, 20120110, 2);
        EXPECT_EQ(t.GetMarketState(), c.state) << c.v;
    }
}

TEST_F(EventTableTest, SignalLabels) {
    int kind = 0;
    EXPECT_STREQ(table.GetSignalLabel(payh, 20120105, 1, &kind), "卖");  // strategy-2 buy is hidden
    EXPECT_EQ(kind, 2);
    EXPECT_STREQ(table.GetSignalLabel(pfyh, 20120105, 1, &kind), "买");
    EXPECT_EQ(kind, 1);
    EXPECT_STREQ(table.GetSignalLabel(payh, 20120105, 0, nullptr), "1号策略");
    EXPECT_STREQ(table.GetSignalLabel(pfyh, 20120107, 1, &kind), "");
}

TEST_F(EventTableTest, ValueSeriesIncludesCodeZeroRecords) {
    std::uint8_t rows[4][32];
    std::memset(rows, 0xAB, sizeof(rows));
    ASSERT_EQ(table.GetValueSeries(pfyh, 7, 20120101, 20120131, rows, 4), 2);
    struct Row { std::uint32_t date; float value; } want[] = {{20120103, 1.5f}, {20120104, 2.5f}};
    for (int i = 0; i < 2; ++i) {
        std::uint32_t d;
        float v;
        std::memcpy(&d, rows[i], 4);
        std::memcpy(&v, rows[i] + 4, 4);
        EXPECT_EQ(d, want[i].date);
        EXPECT_EQ(v, want[i].value);
        EXPECT_EQ(rows[i][8], 0xAB);  // the other bytes are untouched
    }
    EXPECT_EQ(table.GetValueSeries(pfyh, 7, 20120101, 20120131, rows, 1), 1);
    EXPECT_EQ(table.GetValueSeries(pfyh, 8, 20120101, 20120131, rows, 4), 0);
}

}  // namespace
