/*
 * Checks date arithmetic on integers of the form YYYYMMDD, mostly through tables of input and
 * expected result. Zero is the usual answer for a date that is refused. Tests that move the clock
 * use the DateTest fixture, which puts the real clock back afterwards. Several rows cross leap
 * days, century years and the summer time changes of 1986, where counting in seconds or simple
 * year rules would go wrong.
 */
#include "core/dates.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"

namespace {

class DateTest : public ::testing::Test {
protected:
    // Runs even when an assertion has ended the test early, so a virtual time cannot leak into
    // later tests.
    void TearDown() override { plat::clock_control::SetReal(); }
};

struct IntCase {
    int in;
    int want;
};

TEST(Date, DayNumbers) {
    // Day 1 is 1 January of year 1, so 10201 is 31 + 1 = 32. Dates that do not exist, such as 29
    // February 1900, give 0, and so does anything after the year 3000.
    const IntCase toDay[] = {
        {10101, 1},        {10102, 2},         {10201, 32},       {20000229, 730179}, {19000229, 0},
        {20120230, 0},     {20121301, 0},      {20120100, 0},     {10100, 0},         {30001231, 1095727},
        {30010101, 0},     {19700101, 719163}, {-20120101, 0},
    };
    for (const auto& c : toDay) EXPECT_EQ(g_DateCalc.DateToDayNumber(c.in), c.want) << c.in;

    // This direction stops earlier than the other: 1095457 is the last number accepted, although
    // DateToDayNumber goes up to 1095727. A round trip therefore holds only up to 5 April 3000.
    const IntCase toDate[] = {
        {1, 10101}, {365, 11231}, {366, 20101}, {730179, 20000229}, {1095457, 30000405}, {1095458, 0},
        {1095727, 0}, {0, 0}, {-5, 0},
    };
    for (const auto& c : toDate) EXPECT_EQ(g_DateCalc.DayNumberToDate(c.in), c.want) << c.in;

    // Every day of a leap-year span comes back unchanged.
    for (int n = g_DateCalc.DateToDayNumber(19991201); n < g_DateCalc.DateToDayNumber(20010301); ++n)
        ASSERT_EQ(g_DateCalc.DateToDayNumber(g_DateCalc.DayNumberToDate(n)), n);
}

TEST(Date, AddDays) {
    // A nonzero back steps into the past; a negative days value does the same with back at 0.
    struct Case {
        int date, days, back, want;
    };
    // Steps of up to 300000 days are accepted and 300001 is refused either way. A start before
    // 1700 is refused, yet a result may fall there, as 17000101 minus one day shows. The smallest
    // int has no positive counterpart, so its row covers a size that cannot be found by plain
    // negation.
    const Case cases[] = {
        {20120206, -1, 0, 20120205}, {20120206, 1, 1, 20120205},  {20120206, 1, 0, 20120207},
        {20120228, 1, 0, 20120229},  {20110228, 1, 0, 20110301},  {20121231, 1, 0, 20130101},
        {20120301, 1, 1, 20120229},  {20120206, 0, 0, 20120206},  {20120206, 300000, 0, 28330621},
        {20120206, 300001, 0, 0},    {20120206, -300001, 0, 0},   {16991231, 1, 0, 0},
        {17000101, 1, 1, 16991231},  {20120230, 1, 0, 0},          {30000405, 1, 0, 0},
        {20120206, -2147483647 - 1, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(g_DateCalc.AddDaysToDate(c.date, c.days, c.back), c.want) << c.date << " " << c.days;
}

// The result is the first date minus the second, with its sign. The nine days in May 1986 span
// only 9 x 24 - 1 = 215 hours, which a truncating division by 24 would turn into 8.
TEST(Date, DaysBetween) {
    EXPECT_EQ(GetDaysBetween(20120210, 20120206), 4);
    EXPECT_EQ(GetDaysBetween(20120206, 20120210), -4);
    EXPECT_EQ(GetDaysBetween(20120301, 20120201), 29);
    // China kept summer time in 1986: local midnights there are 23 hours apart once.
    EXPECT_EQ(GetDaysBetween(19860510, 19860501), 9);
    EXPECT_EQ(GetDaysBetween(19860920, 19860910), 10);
}

TEST_F(DateTest, TimeValuesAreLocalMidnight) {
    std::int64_t t = 0;
    DateIntToCTime(t, 20120206);
    const plat::SystemTime st = plat::ToLocal(t);
    EXPECT_EQ(st.wHour, 0);
    EXPECT_EQ(CTimeToDateInt(t), 20120206);
    EXPECT_EQ(CTimeToDateInt(t + 86399), 20120206);
    EXPECT_EQ(CTimeToDateInt(t + 86400), 20120207);
    // Under TZ=Asia/Shanghai local midnight is 16:00 UTC of the day before.
    EXPECT_EQ(t, 1328457600);

    // With the clock held still, the fallback for a bad date can be compared exactly with the
    // current time. 19000101 counts as bad here, although GetWeekday accepts it.
    plat::clock_control::SetVirtualLocal(2013, 5, 6, 7, 8, 9);
    for (int bad : {19000101, 20121301, 20120132, 20120100, 0}) {
        DateIntToCTime(t, bad);
        EXPECT_EQ(t, plat::Time()) << bad;
    }
}

TEST_F(DateTest, NowReadsTheSettableClock) {
    plat::clock_control::SetVirtualLocal(2012, 2, 29, 23, 59, 58);
    EXPECT_EQ(GetTodayDate(), 20120229);
    EXPECT_EQ(GetNowHHMMSS(), 235958);
    // 23 x 3600 + 59 x 60 + 58 = 86398. Advancing takes milliseconds, so 2000 moves two seconds
    // on, to midnight, and from the leap day into March.
    EXPECT_EQ(GetNowSeconds(), 86398);
    plat::clock_control::Advance(2000);
    EXPECT_EQ(GetTodayDate(), 20120301);
    EXPECT_EQ(GetNowSeconds(), 0);
}

// Sunday is 0 and a refused date is 0 as well, so callers cannot tell the two apart by the result.
TEST(Date, Weekdays) {
    const IntCase cases[] = {
        {20120206, 1}, {20120211, 6}, {20120212, 0}, {19800101, 2}, {19700101, 4}, {20000229, 2},
        {19000101, 1}, {40001231, 0}, {18991231, 0}, {40010101, 0}, {20121301, 0}, {20120100, 0},
        {20120132, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetWeekday(c.in), c.want) << c.in;
}

// Only weekends are skipped, not holidays: 31 December 2012 steps to 1 January 2013. Monday goes
// back three days to Friday, and from a Saturday or Sunday the step lands on the nearest weekday
// in that direction.
TEST(Date, WeekdayStepping) {
    const IntCase prev[] = {
        {20120206, 20120203}, {20120207, 20120206}, {20120212, 20120210}, {20120211, 20120210},
        {20120301, 20120229}, {20130101, 20121231}, {19860505, 19860502}, {19860915, 19860912},
        {20120230, 0},
    };
    for (const auto& c : prev) EXPECT_EQ(GetPrevWeekday(c.in), c.want) << c.in;
    const IntCase next[] = {
        {20120203, 20120206}, {20120206, 20120207}, {20120211, 20120213}, {20121231, 20130101},
        {20120228, 20120229}, {19860502, 19860505}, {19860912, 19860915}, {0, 0},
    };
    for (const auto& c : next) EXPECT_EQ(GetNextWeekday(c.in), c.want) << c.in;
}

TEST(Date, CalendarBoundaries) {
    const IntCase prevDay[] = {
        {20120301, 20120229}, {20110301, 20110228}, {20000301, 20000229}, {19000301, 19000228},
        {20120101, 20111231}, {20121201, 20121130}, {20120502, 20120501}, {18991231, 0}, {20121300, 0},
    };
    for (const auto& c : prevDay) EXPECT_EQ(GetPrevCalendarDay(c.in), c.want) << c.in;

    // Monday to Friday give that week's Friday, even in the next month or year. A Saturday or
    // Sunday is returned unchanged, not moved to either Friday.
    const IntCase weekEnd[] = {
        {20120206, 20120210}, {20120209, 20120210}, {20120210, 20120210}, {20120211, 20120211},
        {20120212, 20120212}, {20111229, 20111230}, {20120130, 20120203}, {20120227, 20120302},
        {20110228, 20110304}, {20121231, 20130104}, {19800101, 19800104}, {19791231, 19800104},
        {20120100, 0},        {18991231, 0},
    };
    for (const auto& c : weekEnd) EXPECT_EQ(GetWeekEndDate(c.in), c.want) << c.in;

    struct Period {
        int date, month, quarter, year;
    };
    // November belongs to the quarter that starts in October. The month is checked but day 0
    // passes: 20120200 gives 20120201, while month 0 or 13 gives 0.
    const Period periods[] = {
        {20121115, 20121101, 20121001, 20120101}, {20120101, 20120101, 20120101, 20120101},
        {20120331, 20120301, 20120101, 20120101}, {20120401, 20120401, 20120401, 20120101},
        {20120930, 20120901, 20120701, 20120101}, {20121231, 20121201, 20121001, 20120101},
        {20121315, 0, 0, 0},                      {20120015, 0, 0, 0},
        {18991215, 0, 0, 0},                      {20120200, 20120201, 20120101, 20120101},
    };
    for (const auto& p : periods) {
        EXPECT_EQ(GetMonthStartDate(p.date), p.month) << p.date;
        EXPECT_EQ(GetQuarterStartDate(p.date), p.quarter) << p.date;
        EXPECT_EQ(GetYearStartDate(p.date), p.year) << p.date;
    }
}

TEST(Date, Texts) {
    struct Case {
        // Held as a std::string so that each text is copied at once; with plain pointers, rows
        // from the same function would all show its latest result.
        std::string got;
        const char* want;
    };
    // 1500 minutes wrap past midnight: 1500 - 1440 = 60, so "01:00". Durations drop the smaller
    // unit: from one minute up the seconds vanish, so 3599 is 59 minutes.
    const Case cases[] = {
        {FormatMinuteOfDay(570), "09:30"},
        {FormatMinuteOfDay(1500), "01:00"},
        {FormatMinuteOfDay(0), "00:00"},
        {FormatSecondsOfDay(34200), "09:30:00"},
        {FormatSecondsOfDay(86399), "23:59:59"},
        {FormatTimeHHMMSS(93005), "09:30:05"},
        {FormatDuration(0), "0秒"},
        {FormatDuration(59), "59秒"},
        {FormatDuration(60), "1分"},
        {FormatDuration(3599), "59分"},
        {FormatDuration(3600), "1时0分"},
        {FormatDuration(3661), "1时1分"},
        {FormatMonthDay(20120206), "02/06"},
        {FormatDateWithSep(20120206, '-'), "2012-02-06"},
        {FormatDateWithSep(20120206, '/'), "2012/02/06"},
        {FormatDateWeekday(20120206), "2012-02-06,一"},
        {FormatDateWeekday(20120212), "2012-02-12,日"},
        {FormatDateWeekday(20120211), "2012-02-11,六"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    // Each text has its own buffer; the next call of the same one overwrites it.
    const char* a = FormatMinuteOfDay(60);
    const char* b = FormatSecondsOfDay(60);
    EXPECT_STREQ(a, "01:00");
    EXPECT_STREQ(b, "00:01:00");
    FormatMinuteOfDay(120);
    EXPECT_STREQ(a, "02:00");
    // Extreme inputs stay inside the buffers (ASan checks the writes).
    EXPECT_FALSE(std::string(FormatDateWithSep(-2147483647 - 1, '-')).empty());
    EXPECT_FALSE(std::string(FormatDuration(2147483647)).empty());
}

}  // namespace
