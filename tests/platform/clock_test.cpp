/*
 * Checks the switchable clock, which under virtual time moves only when advanced, and the
 * conversion between local time and UTC seconds.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

using namespace plat;

TEST(Clock, VirtualTimeStandsStillUntilAdvanced) {
    clock_control::SetVirtualLocal(2024, 3, 1, 9, 30, 0);
    SystemTime t = Now();
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wHour, 9);
    EXPECT_EQ(t.wMinute, 30);
    EXPECT_EQ(t.wDayOfWeek, 5);  // a Friday
    DWORD tick = GetTickCount();
    EXPECT_EQ(GetTickCount(), tick);
    // 90250 ms takes 09:30:00 to 09:31:30.250, and the tick count moves by the same amount.
    clock_control::Advance(90 * 1000 + 250);
    t = Now();
    EXPECT_EQ(t.wMinute, 31);
    EXPECT_EQ(t.wSecond, 30);
    EXPECT_EQ(t.wMilliseconds, 250);
    EXPECT_EQ(GetTickCount() - tick, 90250u);
    // The clock is shared state, so real time is restored before leaving.
    clock_control::SetReal();
    EXPECT_FALSE(clock_control::IsVirtual());
    EXPECT_GT(Time(), 1700000000);
}

TEST(Clock, LocalRoundTripInShanghai) {
    // TZ=Asia/Shanghai is set for every test: 2024-01-02 08:00 local is 00:00 UTC.
    SystemTime st{2024, 1, 0, 2, 8, 0, 0, 0};
    // The third field, day of week, is passed as 0 and does not disturb the result; converting
    // back fills in 2, a Tuesday.
    EXPECT_EQ(FromLocal(st), 1704153600);
    SystemTime back = ToLocal(1704153600);
    EXPECT_EQ(back.wHour, 8);
    EXPECT_EQ(back.wDayOfWeek, 2);
}
