#include "core/session_clock.h"

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "platform/clock.h"

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSessionClock();
        g_MainHostOnline = 0;
        g_CodeTablesStale = 0;
        g_NetCondition = 1;
        g_DataDate = 20120206;  // a Monday
    }
    void TearDown() override {
        ResetSessionClock();
        g_MainHostOnline = 0;
        g_CodeTablesStale = 0;
        g_DataDate = -1;
        plat::clock_control::SetReal();
    }
    static void At(int h, int mi, int s = 0) { plat::clock_control::SetVirtualLocal(2012, 2, 6, h, mi, s); }
};

int Hm(int h, int m) { return h * 60 + m; }

TEST(Session, MinuteIndexOfDefaultDay) {
    const struct {
        int minute, index;
    } cases[] = {
        {0, 1},           {Hm(9, 29), 1},   {Hm(9, 30), 1},   {Hm(9, 31), 2},   {Hm(11, 29), 120},
        {Hm(11, 30), 120}, {Hm(12, 59), 120}, {Hm(13, 0), 121}, {Hm(13, 1), 122}, {Hm(14, 59), 240},
        {Hm(15, 0), 240},  {Hm(23, 59), 240}, {1500, 240},
    };
    for (const auto& c : cases) EXPECT_EQ(GetSessionMinuteIndex(c.minute, &kDefaultSessions), c.index) << c.minute;
}

TEST(Session, MinuteIndexOfFourSessions) {
    const TradingSessions s{{540, 600, 660, 720, 780, 840, 900, 960}};
    const struct {
        int minute, index;
    } cases[] = {
        {540, 1},   {599, 60},  {600, 60},  {659, 60},  {660, 61},  {719, 120}, {720, 120},
        {780, 121}, {839, 180}, {840, 180}, {899, 180}, {900, 181}, {959, 240}, {960, 240},
    };
    for (const auto& c : cases) EXPECT_EQ(GetSessionMinuteIndex(c.minute, &s), c.index) << c.minute;
    EXPECT_EQ(GetSessionCount(&s), 4);
    EXPECT_EQ(GetSessionMinutes(&s), 240);
    EXPECT_EQ(FindSessionOfMinute(845, &s), 4);
    EXPECT_EQ(FindSessionOfMinute(900, &s), 3);
}

TEST(Session, PairsAndCounts) {
    const TradingSessions& s = kDefaultSessions;
    EXPECT_EQ(GetSessionCount(&s), 2);
    EXPECT_EQ(GetSessionMinutes(&s), 240);
    const struct {
        int minute, pair;
    } find[] = {{570, 0}, {690, 0}, {700, 2}, {780, 1}, {900, 1}, {100, 2}};
    for (const auto& c : find) EXPECT_EQ(FindSessionOfMinute(c.minute, &s), c.pair) << c.minute;
    const TradingSessions one{{570, 900, 900, 900, 900, 900, 900, 900}};
    EXPECT_EQ(GetSessionCount(&one), 1);
    const TradingSessions none{{0, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(GetSessionCount(&none), 0);
}

TEST(Session, BarEndTimes) {
    const struct {
        int bar, minutes, time;
    } cases[] = {
        {0, 1, 571},   {118, 1, 689}, {119, 1, 780}, {120, 1, 781}, {239, 1, 900}, {1000, 1, 900},
        {0, 5, 575},   {23, 5, 780},  {24, 5, 785},  {47, 5, 900},  {48, 5, 900},  {1, 60, 780},
        {3, 60, 900},  {0, 30, 600},
    };
    for (const auto& c : cases) EXPECT_EQ(MinuteIndexToTime(c.bar, c.minutes, &kDefaultSessions), c.time) << c.bar << "/" << c.minutes;
}

TEST(Session, BarsPerDayAndMinutesPerBar) {
    const struct {
        int kind, user, bars;
    } cases[] = {{0, 0, 48}, {1, 0, 16}, {2, 0, 8}, {3, 0, 4}, {7, 0, 240}, {8, 7, 35}, {8, 0, 240}, {8, -3, 240}, {9, 0, 24}};
    for (const auto& c : cases) EXPECT_EQ(GetBarsPerDay(c.kind, &kDefaultSessions, c.user), c.bars) << c.kind;
    EXPECT_EQ(GetBarIndexOfMinute(Hm(9, 35), 0, &kDefaultSessions, 0), 2);
    EXPECT_EQ(GetBarIndexOfMinute(Hm(9, 34), 0, &kDefaultSessions, 0), 1);
    EXPECT_EQ(GetBarIndexOfMinute(Hm(13, 0), 3, &kDefaultSessions, 0), 3);
    EXPECT_EQ(GetMinutesPerBar(12, 0), 1);
    EXPECT_EQ(GetMinutesPerBar(-1, 0), 1);
}

TEST_F(SessionTest, CurrentIndexAndIntradayBars) {
    const struct {
        int h, m, index, bars5;
    } cases[] = {{9, 31, 2, 1}, {9, 36, 7, 2}, {11, 45, 120, 24}, {13, 0, 121, 25}, {15, 0, 240, 48}, {8, 0, 1, 1}};
    for (const auto& c : cases) {
        At(c.h, c.m);
        EXPECT_EQ(GetCurrentMinuteIndex(&kDefaultSessions), c.index) << c.h << ":" << c.m;
        EXPECT_EQ(GetIntradayBarCount(0, &kDefaultSessions, 0), c.bars5) << c.h << ":" << c.m;
    }
    At(10, 0);
    g_CodeTablesStale = 1;
    EXPECT_EQ(GetCurrentMinuteIndex(&kDefaultSessions), 240);
    EXPECT_EQ(GetIntradayBarCount(0, &kDefaultSessions, 0), 48);
}

TEST_F(SessionTest, SessionOfCurrentIndex) {
    const struct {
        int h, m, pair;
    } cases[] = {{9, 0, 0}, {11, 29, 0}, {12, 0, 0}, {13, 0, 1}, {14, 59, 1}, {15, 30, 1}};
    for (const auto& c : cases) {
        At(c.h, c.m);
        EXPECT_EQ(GetSessionOfMinuteIndex(&kDefaultSessions), c.pair) << c.h << ":" << c.m;
    }
    const TradingSessions full{{540, 600, 660, 720, 780, 840, 900, 960}};
    At(17, 0);
    EXPECT_EQ(GetSessionOfMinuteIndex(&full), 3);
}

TEST_F(SessionTest, MarketTables) {
    g_SessionTimesSH.t[0] = 555;
    TradingSessions s{};
    GetMarketSessions(0, &s);
    EXPECT_EQ(s.Open(0), 570);
    GetMarketSessions(1, &s);
    EXPECT_EQ(s.Open(0), 555);
    GetMarketSessions(7, &s);
    EXPECT_EQ(s.Open(0), 555);
}

TEST_F(SessionTest, AdjustedClock) {
    plat::SystemTime st;
    // Offline, or online without a host time: the local clock.
    plat::clock_control::SetVirtualLocal(2012, 2, 6, 23, 58, 10);
    g_HostLoginSeconds = 300;
    g_LocalLoginSeconds = 0;
    EXPECT_EQ(GetAdjustedLocalTime(st), Hm(23, 58));
    EXPECT_EQ(st.wHour, 23);
    g_MainHostOnline = 1;
    // Host 300 s ahead: 23:58 reads 24:03, the date fields unchanged.
    EXPECT_EQ(GetAdjustedLocalTime(st), Hm(24, 3));
    EXPECT_EQ(st.wHour, 24);
    EXPECT_EQ(st.wMinute, 3);
    EXPECT_EQ(st.wSecond, 10);
    EXPECT_EQ(st.wDay, 6);
    EXPECT_EQ(GetAdjustedDate(), 20120206);
    EXPECT_EQ(GetMinuteOfDay(0), Hm(24, 3));
    g_HostLoginSeconds = 0;
    EXPECT_EQ(GetMinuteOfDay(0), Hm(23, 58));

    // A host behind local time shortly after midnight stops at 00:00:00.
    plat::clock_control::SetVirtualLocal(2012, 2, 6, 0, 2, 0);
    g_HostLoginSeconds = 1000;
    g_LocalLoginSeconds = 1600;
    EXPECT_EQ(GetAdjustedLocalTime(st), 0);
    EXPECT_EQ(st.wHour, 0);
    EXPECT_EQ(st.wMinute, 0);
    EXPECT_EQ(st.wSecond, 0);
    g_LocalLoginSeconds = 1000 + 60;
    EXPECT_EQ(GetAdjustedLocalTime(st), 1);

    // The extended clock adds its offset, also only while the main host is online.
    g_ExtHostTimeOffset = -3600;
    plat::clock_control::SetVirtualLocal(2012, 2, 6, 10, 0, 0);
    EXPECT_EQ(GetMinuteOfDay(1), Hm(9, 0));
    g_ExtHostTimeOffset = -86400 * 2;
    EXPECT_EQ(GetAdjustedLocalTimeExt(st), 0);
    g_ExtHostTimeOffset = 2147483647;  // a host value the hour field cannot hold
    GetAdjustedLocalTimeExt(st);
    EXPECT_EQ(st.wHour, 65535);
    g_MainHostOnline = 0;
    EXPECT_EQ(GetMinuteOfDay(1), Hm(10, 0));
}

TEST_F(SessionTest, TimeWindows) {
    const struct {
        int h, m, preOpen, auction;
    } cases[] = {{8, 40, 0, 0}, {8, 41, 1, 0}, {9, 10, 1, 0}, {9, 11, 1, 1},
                 {9, 19, 1, 1}, {9, 20, 0, 1}, {9, 34, 0, 1}, {9, 35, 0, 0}};
    for (const auto& c : cases) {
        At(c.h, c.m);
        EXPECT_EQ(IsPreOpenTime(), c.preOpen) << c.h << ":" << c.m;
        EXPECT_EQ(IsInMorningAuctionWindow(), c.auction) << c.h << ":" << c.m;
    }
    At(9, 15);
    g_CodeTablesStale = 1;
    EXPECT_EQ(IsInMorningAuctionWindow(), 0);
    EXPECT_EQ(IsPreOpenTime(), 1);
}

TEST_F(SessionTest, NearTradingTimeOverTheDay) {
    for (int m = 0; m < 1440; ++m) {
        At(m / 60, m % 60);
        const bool want = (m >= Hm(9, 12) && m <= Hm(11, 48)) || (m >= Hm(12, 42) && m <= Hm(15, 18));
        ASSERT_EQ(IsNearTradingTime(18), want ? 1 : 0) << m;
    }
    // The wider of the two markets' sessions counts.
    g_SessionTimesSH.t[1] = 700;
    At(11, 58);
    EXPECT_EQ(IsNearTradingTime(18), 1);
    g_CodeTablesStale = 1;
    EXPECT_EQ(IsNearTradingTime(18), 0);
}

TEST_F(SessionTest, SlowNetAfterHours) {
    const struct {
        int h, netCondition, want;
    } cases[] = {{10, 0, 0}, {20, 0, 1}, {20, 1, 0}, {10, 1, 0}};
    for (const auto& c : cases) {
        At(c.h, 0);
        g_NetCondition = c.netCondition;
        EXPECT_EQ(IsSlowNetAfterHours(), c.want) << c.h << " " << c.netCondition;
    }
}

TEST_F(SessionTest, LastTradingDate) {
    At(10, 0);
    EXPECT_EQ(GetLastTradingDate(), 20120203);
    At(15, 45);
    EXPECT_EQ(GetLastTradingDate(), 20120203);
    At(15, 46);
    EXPECT_EQ(GetLastTradingDate(), 20120206);
    At(10, 0);
    g_CodeTablesStale = 1;
    EXPECT_EQ(GetLastTradingDate(), 20120206);
}

TEST(Session, PeriodKinds) {
    const struct {
        int kind, order, menu;
        const char* name;
    } kinds[] = {
        {0, 1, 1, "5分钟"},  {1, 2, 2, "15分钟"},  {2, 3, 3, "30分钟"}, {3, 4, 4, "60分钟"},
        {4, 5, 6, "日线"},   {5, 6, 7, "周线"},    {6, 7, 8, "月线"},   {7, 0, 0, "1分钟"},
        {8, 8, 5, "多分钟"}, {9, 9, 9, "多日线"},  {10, 10, 10, "季线"}, {11, 11, 11, "年线"},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(PeriodKindToOrder(k.kind), k.order) << k.kind;
        EXPECT_EQ(PeriodOrderToKind(k.order), k.kind) << k.kind;
        EXPECT_EQ(PeriodKindToMenuOrder(k.kind), k.menu) << k.kind;
        EXPECT_EQ(PeriodMenuOrderToKind(k.menu), k.kind) << k.kind;
        EXPECT_STREQ(GetPeriodName(k.kind, "?"), k.name);
        EXPECT_TRUE(IsValidPeriodKind(k.kind));
    }
    for (int bad : {12, 99, -1}) {
        EXPECT_EQ(PeriodKindToOrder(bad), 5);
        EXPECT_EQ(PeriodOrderToKind(bad), 4);
        EXPECT_EQ(PeriodKindToMenuOrder(bad), 6);
        EXPECT_EQ(PeriodMenuOrderToKind(bad), 4);
        EXPECT_STREQ(GetPeriodName(bad, "其他"), "其他");
        EXPECT_FALSE(IsValidPeriodKind(bad));
    }
    for (int k = 0; k < 12; ++k) EXPECT_EQ(IsLongPeriod(0, k), k == 5 || k == 6 || k >= 9) << k;
}

TEST_F(SessionTest, PeriodUnitsFollowTheUserOptions) {
    g_MinNNum = 7;
    g_DayNNum = 3;
    EXPECT_EQ(GetPeriodUnit(8), 7);
    EXPECT_EQ(GetPeriodUnit(9), 3);
    EXPECT_EQ(GetPeriodUnit(4), 1);
    g_MinNNum = 10;
    g_DayNNum = 45;
}

}  // namespace
