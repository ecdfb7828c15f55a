#include "core/stock_minute_index.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/core_hooks.h"
#include "core/session_clock.h"
#include "platform/clock.h"
#include "store_fixture.h"

namespace {

TEST(StockMinuteIndex, ExchangesAndExtendedMarkets) {
    storetest::StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    ASSERT_NE(env.Load(), nullptr);
    ResetSessionClock();
    g_CodeTablesStale = 1;  // the whole day is past
    EXPECT_EQ(GetStockMinuteIndex(env.store->GetStockByIndex(0), nullptr, 1), 240);
    EXPECT_EQ(GetStockMinuteIndex(nullptr, nullptr, 1), 0);

    g_HasDS = 1;
    InstrumentRecord* hk = env.AddExt("00700", 31, 2);
    hk->timeTable = 7;
    int seenFlag = -1;
    const TradingTimeRecord* seenRec = nullptr;
    GetCoreHooks().extMinuteIndex = [&](const TradingTimeRecord* r, int flag) {
        seenFlag = flag;
        seenRec = r;
        return 330;
    };
    EXPECT_EQ(GetStockMinuteIndex(hk, nullptr, 0), 330);
    EXPECT_EQ(seenFlag, 0);
    EXPECT_EQ(seenRec, env.store->GetExtTradingTime(7));
    ExtQuoteExtra extra{};
    const std::uint32_t old = 20000101;  // before today: the day is over
    std::memcpy(extra.bytes + kExtQuoteDateOffset, &old, 4);
    GetStockMinuteIndex(hk, &extra, 0);
    EXPECT_EQ(seenFlag, 1);
    g_CodeTablesStale = 0;
}

// An extended instrument without a trading-time record counts in the Shanghai hours.
TEST(StockMinuteIndex, WithoutATradingTimeRecordTheShanghaiHours) {
    storetest::StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    ASSERT_NE(env.Load(), nullptr);
    ResetSessionClock();
    g_HasDS = 1;
    InstrumentRecord* x = env.AddExt("X1", 31, 2);
    x->timeTable = 200;  // no such slot
    plat::clock_control::SetVirtualLocal(2012, 2, 17, 10, 0, 0);
    const struct {
        int stale, flag, want;
    } cases[] = {
        {1, 1, 240},  // the day is over: the whole Shanghai day
        {0, 0, 31},   // 10:00 is minute 31 after the 9:30 open
        {0, 1, 31},
    };
    for (const auto& c : cases) {
        g_CodeTablesStale = c.stale;
        EXPECT_EQ(GetStockMinuteIndex(x, nullptr, c.flag), c.want) << c.stale << "/" << c.flag;
    }
    plat::clock_control::SetReal();
    g_CodeTablesStale = 0;
    g_HasDS = 0;
}

TEST(StockMinuteIndex, ExtMarketMinuteRunsPastMidnight) {
    storetest::StoreEnv env;
    TradingTimeRecord rec{};
    rec.dayStart = 1441;  // every minute of the day is before it
    rec.dayEnd = 1560;
    const int m = GetExtMarketMinuteOfDay(&rec, 47);
    EXPECT_GE(m, 1440);
    GetCoreHooks().extMarketClockOffset = [](int) { return 60; };
    EXPECT_EQ(GetExtMarketMinuteOfDay(&rec, 47), m - 60);
    rec.dayEnd = 1000;
    EXPECT_LT(GetExtMarketMinuteOfDay(&rec, 47), 1440);
}

}  // namespace
