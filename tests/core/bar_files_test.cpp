// Local bar files: readers, period aggregation and the merging writers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/bar_files.h"
#include "core/dates.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/clock.h"
#include "data_fixture.h"

using datatest::Bar;
using datatest::BarFile;
using datatest::DataEnv;

namespace {

// The other prices hang on the close: a close of 8 gives an open of 7, a high of 9 and a low of 6.
// Tests below rely on these offsets.
Bar DayBar(std::uint32_t date, double close, std::uint32_t vol = 100) {
    return Bar{date, close - 1, close + 1, close - 2, close, 1000.0f, vol};
}

// The array must hold at least n bars; n = 0 gives an empty list.
std::vector<std::uint32_t> Dates(const BarRecord* b, int n) {
    std::vector<std::uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(b[i].date);
    return v;
}

InstrumentRecord* Sh(DataEnv& env, const char* code) { return env.store->GetStockByCode(code, 1); }

}  // namespace

// Ten days with volume 1 are on file and the 3rd to the 5th are saved again with volume 777. The
// size stays at 10 x 32 = 320 bytes, so the days are replaced and not added twice. The volume sits
// at byte 24 of a record.
TEST(BarFiles, SaveDayBarsReplacesTheCoveredDays) {
    DataEnv env;
    std::vector<Bar> old;
    for (int d = 1; d <= 10; ++d)
        old.push_back(DayBar(20120100 + d, 10, 1));
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile(old, 100));
    std::vector<BarRecord> add(3);
    for (int i = 0; i < 3; ++i) {
        std::memset(&add[i], 0, 32);
        add[i].date = 20120103 + i;
        add[i].volume = 777;
    }
    ASSERT_EQ(SaveDayBars(Sh(env, "600000"), add.data(), 3, 4), 1);
    const std::string f = env.Read("vipdoc/sh/lday/sh600000.day");
    ASSERT_EQ(f.size(), 320u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(datatest::At<std::uint32_t>(f, i * 32), 20120101u + i);
        EXPECT_EQ(datatest::At<std::uint32_t>(f, i * 32 + 24), (i >= 2 && i <= 4) ? 777u : 1u) << i;
    }
}

// Saving drops each filed day from the first to the last added date, even one the added bars skip.
// With 1, 2, 4, 6 on file and 3, 5 added, day 4 lies between 3 and 5 and goes, while 6 stays. The
// dates are small numbers because only their order matters here.
TEST(BarFiles, SaveDayBarsMergeCases) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> file, add, want;
    };
    const Case cases[] = {
        {"empty file", {}, {5, 6}, {5, 6}},
        {"in front", {7, 8}, {1, 2}, {1, 2, 7, 8}},
        {"behind", {1, 2}, {7, 8}, {1, 2, 7, 8}},
        {"gaps replaced", {1, 2, 4, 6}, {3, 5}, {1, 2, 3, 5, 6}},
        {"all replaced", {3, 4}, {1, 9}, {1, 9}},
    };
    for (const Case& c : cases) {
        DataEnv env;
        std::vector<Bar> old;
        for (auto d : c.file)
            old.push_back(DayBar(d, 1));
        // The first case writes no file at all, so saving has to create it.
        if (!c.file.empty())
            env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile(old, 100) + "xyz");  // torn tail ignored
        std::vector<BarRecord> add(c.add.size());
        for (std::size_t i = 0; i < add.size(); ++i) {
            std::memset(&add[i], 0, 32);
            add[i].date = c.add[i];
        }
        ASSERT_EQ(SaveDayBars(Sh(env, "600000"), add.data(), static_cast<int>(add.size()), 4), 1) << c.name;
        const std::string f = env.Read("vipdoc/sh/lday/sh600000.day");
        std::vector<std::uint32_t> got;
        // Only whole records are read back; the size check below then shows that the three torn
        // bytes did not survive the rewrite.
        for (std::size_t at = 0; at + 32 <= f.size(); at += 32)
            got.push_back(datatest::At<std::uint32_t>(f, at));
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(f.size() % 32, 0u) << c.name;
    }
}

// Minute bars are replaced by whole days. Three days of two bars are on file, and one bar for the
// 2nd removes both old bars of that day: 6 - 2 + 1 = 5 records, with the new one at index 2,
// between the 1st and the 3rd.
TEST(BarFiles, SaveMinuteBarsReplacesWholeDays) {
    DataEnv env;
    std::vector<Bar> old;
    for (int day = 1; day <= 3; ++day)
        for (int m : {575, 580})
            old.push_back(Bar{datatest::MinuteDate(2012, 2, day, m), 1, 1, 1, 1, 0, 1});
    env.WriteRaw("vipdoc/sh/fzline/sh600000.lc5", BarFile(old));
    BarRecord b{};
    b.date = datatest::MinuteDate(2012, 2, 2, 600);
    b.volume = 9;
    ASSERT_EQ(SaveMinuteBars(Sh(env, "600000"), &b, 1, 0), 1);
    const std::string f = env.Read("vipdoc/sh/fzline/sh600000.lc5");
    ASSERT_EQ(f.size(), 5u * 32);
    EXPECT_EQ(datatest::At<std::uint32_t>(f, 2 * 32), b.date);
    EXPECT_EQ(datatest::At<std::uint32_t>(f, 2 * 32 + 24), 9u);
    EXPECT_EQ(SaveMinuteBars(Sh(env, "600000"), &b, 1, 4), 1);  // other periods: nothing to do
    // A minute date keeps the packed day in its low 16 bits and the minute of the day in its high
    // 16 bits.
    EXPECT_EQ(MinuteDayToDate(static_cast<std::uint16_t>(b.date & 0xFFFF)), 20120202);
}

// Ten 15-minute bars need 30 five-minute records, and the file holds more than that, so reading
// starts at total - 30: record 70 of 100, or record 1 of 31. Neither start follows from counting
// groups of three from the beginning of the file with 31 records, which shows that the newest
// records set the grouping here.
TEST(BarFiles, FifteenMinuteReadTakesTheNewestRecords) {
    for (int total : {100, 31}) {
        DataEnv env;
        std::vector<Bar> recs;
        for (int i = 0; i < total; ++i) {
            // Each day gets 48 records at 5-minute steps from minute 575, without a lunch break.
            // Prices rise with i, and the volume is i itself, so a value in the result shows which
            // record it came from.
            const int day = 1 + i / 48, minute = 575 + (i % 48) * 5;
            recs.push_back(Bar{datatest::MinuteDate(2012, 2, day, minute), 10.0 + i, 20.0 + i, 5.0 + i, 11.0 + i,
                               1.0f, static_cast<std::uint32_t>(i)});
        }
        env.WriteRaw("vipdoc/sh/fzline/sh600000.lc5", BarFile(recs));
        BarRecord out[10];
        ASSERT_EQ(ReadBarFile(*env.store, Sh(env, "600000"), out, 10, 1, 1), 10) << total;
        const int first = total - 30;
        for (int k = 0; k < 10; ++k) {
            // For total 100 the first group is records 70 to 72. Because prices rise, its open and
            // low come from 70 and its close and high from 72. The volume is 70 + 71 + 72 = 213,
            // which is 3 x 70 + 3, and the time is that of record 72.
            const int a = first + 3 * k, c = a + 2;
            EXPECT_FLOAT_EQ(+out[k].open, 10.0f + a);
            EXPECT_FLOAT_EQ(+out[k].close, 11.0f + c);
            EXPECT_FLOAT_EQ(+out[k].high, 20.0f + c);
            EXPECT_FLOAT_EQ(+out[k].low, 5.0f + a);
            EXPECT_EQ(+out[k].volume, static_cast<std::uint32_t>(3 * a + 3));
            EXPECT_FLOAT_EQ(+out[k].amount, 3.0f);
            EXPECT_EQ(out[k].date >> 16, static_cast<std::uint32_t>(575 + (c % 48) * 5));
        }
    }
}

// The price scale depends on the instrument: the files of 600000 and 000001 are written with 100
// and that of 510050 with 1000. Reading the latter with 100 would turn 1.801 into 18.01.
TEST(BarFiles, ExchangeDayPricesAndCounts) {
    DataEnv env;
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile({Bar{20120216, 8.01, 8.5, 7.9, 8.25, 5, 10, 3, 4}}, 100));
    env.WriteRaw("vipdoc/sh/lday/sh510050.day", BarFile({Bar{20120216, 1.801, 1.9, 1.7, 1.805, 5, 10, 3, 4}}, 1000));
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", BarFile({Bar{20120216, 2300, 2310, 2290, 2305, 5, 10, 3, 4}}, 100));
    BarRecord b{};
    ASSERT_EQ(ReadBarFile(*env.store, Sh(env, "600000"), &b, 5, 4, 1), 1);
    EXPECT_FLOAT_EQ(+b.open, 8.01f);
    EXPECT_FLOAT_EQ(+b.close, 8.25f);
    EXPECT_EQ(+b.count1, 0);  // cleared for other instruments
    ASSERT_EQ(ReadBarFile(*env.store, Sh(env, "510050"), &b, 5, 4, 1), 1);
    EXPECT_FLOAT_EQ(+b.open, 1.801f);
    ASSERT_EQ(ReadBarFile(*env.store, Sh(env, "000001"), &b, 5, 4, 1), 1);
    EXPECT_EQ(+b.count1, 3);  // index counts kept
    EXPECT_EQ(+b.count2, 4);
    EXPECT_EQ(ReadBarFile(*env.store, Sh(env, "000300"), &b, 5, 4, 1), 0);  // no file
    EXPECT_EQ(ReadBarFile(*env.store, nullptr, &b, 5, 4, 1), 0);
    // This instrument does have a day file, so the 0 comes from the period and not from a missing
    // file.
    EXPECT_EQ(ReadBarFile(*env.store, Sh(env, "600000"), &b, 5, 7, 1), 0);  // 1-minute never from files
}

TEST(BarFiles, WeekWithAHoliday) {
    DataEnv env;
    // Mon 2012-02-13 .. Fri 17 without Wednesday, then Saturday 18 and Monday 20.
    std::vector<BarRecord> days;
    for (std::uint32_t d : {20120213u, 20120214u, 20120216u, 20120217u, 20120218u, 20120220u}) {
        BarRecord b{};
        b.date = d;
        // The open is the day of the month, so the expected prices can be read off the dates: the
        // week opens at 13 and closes at 17.5, with a high of 17 + 1 and a low of 13 - 1.
        b.open = static_cast<float>(d % 100);
        b.high = b.open + 1;
        b.low = b.open - 1;
        b.close = b.open + 0.5f;
        b.volume = 1000;
        days.push_back(b);
    }
    BarRecord out[5];
    const int n = AggregateDayBars(*env.store, days.data(), out, 5, 6, 5, "600000", 1, 1);
    ASSERT_EQ(n, 3);
    // A period bar carries the date of its last trading day. The missing Wednesday does not split
    // the week.
    EXPECT_EQ(+out[0].date, 20120217u);
    EXPECT_FLOAT_EQ(+out[0].open, 13.0f);
    EXPECT_FLOAT_EQ(+out[0].close, 17.5f);
    EXPECT_FLOAT_EQ(+out[0].high, 18.0f);
    EXPECT_FLOAT_EQ(+out[0].low, 12.0f);
    // Four days of 1000 shares make 4000, which is 40 hundreds.
    EXPECT_EQ(+out[0].volume, 40u);  // hundreds
    EXPECT_EQ(+out[1].date, 20120218u);  // a Saturday is a week of its own
    EXPECT_EQ(+out[2].date, 20120220u);
}

// Each day is cut to whole hundreds before adding: 150 gives 1, and three days give 3. Adding
// first would give 450 / 100 = 4.
TEST(BarFiles, HundredsVolumeRule) {
    DataEnv env;
    std::vector<BarRecord> days(3);
    for (int i = 0; i < 3; ++i) {
        days[i] = BarRecord{};
        days[i].date = 20120213 + i;
        days[i].volume = 150;
    }
    BarRecord out[2];
    ASSERT_EQ(AggregateDayBars(*env.store, days.data(), out, 2, 3, 5, "600000", 1, 1), 1);
    EXPECT_EQ(+out[0].volume, 3u);
    ASSERT_EQ(AggregateDayBars(*env.store, days.data(), out, 2, 3, 5, "123456", 1, 1), 1);
    EXPECT_EQ(+out[0].volume, 450u);  // unknown code: plain shares
}

TEST(BarFiles, MonthQuarterYearAndMultiDay) {
    DataEnv env;
    const std::vector<std::uint32_t> dates = {20111230, 20120103, 20120131, 20120201, 20120330, 20120402, 20121231, 20130104};
    std::vector<BarRecord> days;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        BarRecord b{};
        b.date = dates[i];
        b.open = b.high = b.low = b.close = static_cast<float>(i + 1);
        b.count1 = 1;
        days.push_back(b);
    }
    struct Case {
        int period, n;
        std::vector<std::uint32_t> want;
    };
    // Periods 6, 10 and 11 group by month, quarter and year, and 9 by a fixed number of days. The
    // eight dates in groups of three end at the third, the sixth and the eighth, so the incomplete
    // last group is kept. In the quarter case the four dates from January 3 to March 30 form one
    // bar.
    const Case cases[] = {
        {6, 1, {20111230, 20120131, 20120201, 20120330, 20120402, 20121231, 20130104}},
        {10, 1, {20111230, 20120330, 20120402, 20121231, 20130104}},
        {11, 1, {20111230, 20121231, 20130104}},
        {9, 3, {20120131, 20120402, 20130104}},
    };
    for (const Case& c : cases) {
        BarRecord out[10];
        const int k = AggregateDayBars(*env.store, days.data(), out, 10, static_cast<int>(days.size()), c.period,
                                       "000001", 1, c.n);
        EXPECT_EQ(Dates(out, k), c.want) << c.period;
        // Each day has a count of 1, so the first bar shows how many days it holds: three for the
        // multi-day case, and one for the others, where 20111230 stands alone.
        EXPECT_EQ(+out[0].count1, k == 0 ? 0 : (c.period == 9 ? 3 : 1)) << "index counts add up";
    }
    BarRecord two[2];
    // The data covers seven months, but the result must stop at the two bars the buffer holds.
    // Period 4 is the day itself, which is not aggregated and gives 0.
    EXPECT_EQ(AggregateDayBars(*env.store, days.data(), two, 2, 8, 6, "000001", 1, 1), 2);  // never above max
    EXPECT_EQ(AggregateDayBars(*env.store, days.data(), two, 2, 8, 4, "000001", 1, 1), 0);
}

TEST(BarFiles, LongPeriodReadKeepsTheNewestPeriods) {
    DataEnv env;
    std::vector<Bar> recs;
    // 30 weeks of four trading days: more weeks than 5 x max day bars can hold in max.
    int date = 20110103;  // a Monday
    for (int w = 0; w < 30; ++w) {
        for (int d = 0; d < 4; ++d)
            recs.push_back(DayBar(static_cast<std::uint32_t>(g_DateCalc.AddDaysToDate(date, d, 0)), 10));
        date = g_DateCalc.AddDaysToDate(date, 7, 0);
    }
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile(recs, 100));
    BarRecord out[10];
    // Five times ten is 50 day bars, which at four days a week touch 13 weeks. The reader
    // therefore has to drop the oldest weeks; filling the buffer from the front would lose the
    // newest. The last bar must end on the Thursday of week 30, which is 29 x 7 + 3 days after the
    // first Monday.
    ASSERT_EQ(ReadBarFile(*env.store, Sh(env, "600000"), out, 10, 5, 1), 10);
    EXPECT_EQ(static_cast<int>(out[9].date), g_DateCalc.AddDaysToDate(20110103, 29 * 7 + 3, 0));
}

// The quote has to become a bar of today, 2012-02-17. Three cases follow: the file ends before
// today and a bar is appended, it ends today and is left alone, or the week bar that contains
// today is updated.
TEST(BarFiles, ReadBarsMergesTodaysQuote) {
    DataEnv env;
    InstrumentRecord* r = Sh(env, "600000");
    QuoteRecord q{};
    q.prevClose = 8;
    q.open = 8.1f;
    q.high = 8.6f;
    q.low = 7.9f;
    q.last = 8.4f;
    q.volume = 50;
    q.amount = 1000;
    env.store->SetCurrentQuote(1, r->position, &q, nullptr);
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile({DayBar(20120216, 8)}, 100));
    BarRecord out[5];
    QuoteRecord got{};
    // The start value 7 is there to show that the call writes the flag.
    int flag = 7;
    ASSERT_EQ(ReadBars(*env.store, r, out, 5, 4, &got, &flag, 1), 2);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(+out[1].date, 20120217u);
    EXPECT_FLOAT_EQ(+out[1].close, 8.4f);
    // The quote counts in lots and the day bar in shares, hence the factor lotSize.
    EXPECT_EQ(+out[1].volume, static_cast<std::uint32_t>(50 * r->lotSize));
    // The file already ends today: unchanged.
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile({DayBar(20120217, 8)}, 100));
    ASSERT_EQ(ReadBars(*env.store, r, out, 5, 4, &got, &flag, 1), 1);
    EXPECT_FLOAT_EQ(+out[0].close, 8.0f);
    // Week of today: the newest week bar is updated, not appended.
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile({DayBar(20120213, 8), DayBar(20120216, 8)}, 100));
    ASSERT_EQ(ReadBars(*env.store, r, out, 5, 5, &got, &flag, 1), 1);
    EXPECT_EQ(+out[0].date, 20120217u);
    // The high of 9 comes from the filed days, as the quote reaches only 8.6. The two filed days
    // add 100 / 100 each, which is the 2 in the volume, and today's shares are divided by 100 as
    // well because week bars count in hundreds.
    EXPECT_FLOAT_EQ(+out[0].high, 9.0f);
    EXPECT_EQ(+out[0].volume, 2u + static_cast<std::uint32_t>(50 * r->lotSize / 100));
}

TEST(BarFiles, RangeAndEstimates) {
    DataEnv env;
    g_CodeTablesStale = 1;  // no quote merge
    InstrumentRecord* r = Sh(env, "600000");
    env.WriteRaw("vipdoc/sh/lday/sh600000.day",
                 BarFile({DayBar(20120213, 1), DayBar(20120214, 2), DayBar(20120216, 3), DayBar(20120217, 4)}, 100));
    BarRecord out[4];
    EXPECT_EQ(ReadBarsInRange(*env.store, r, out, 4, 20120218, 20120218, 4, 1), 0);  // a Saturday
    ASSERT_EQ(ReadBarsInRange(*env.store, r, out, 4, 20120214, 20120216, 4, 1), 2);
    EXPECT_EQ(+out[0].date, 20120214u);
    // The range takes in all four days, but the buffer has room for one. The end date is not a
    // calendar day and serves merely as an upper bound.
    ASSERT_EQ(ReadBarsInRange(*env.store, r, out, 1, 20120201, 20120230, 4, 1), 1);
    EXPECT_EQ(+out[0].date, 20120217u);  // the newest when more
    EXPECT_EQ(ReadBarsInRange(*env.store, r, out, 4, 20120201, 20120230, 1, 1), 0);
    // The estimate is one more than the file holds: 4 + 1 = 5 for days, 4 / 2 + 1 = 3 for two-day
    // bars, and 0 + 1 = 1 without a file. One-minute bars give 0.
    EXPECT_EQ(EstimateBarCount(*env.store, r, 4, 1), 5);
    EXPECT_EQ(EstimateBarCount(*env.store, r, 9, 2), 3);
    EXPECT_EQ(EstimateBarCount(*env.store, r, 7, 1), 0);
    EXPECT_EQ(EstimateBarCount(*env.store, Sh(env, "000300"), 4, 1), 1);
    // The argument after the period is the number of newest bars to leave out. Skipping one leaves
    // the 14th and the 16th as the newest two, and skipping four out of four leaves nothing.
    ASSERT_EQ(ReadRecentBars(*env.store, r, out, 2, 4, 1, 1), 2);
    EXPECT_EQ(Dates(out, 2), (std::vector<std::uint32_t>{20120214, 20120216}));
    EXPECT_EQ(ReadRecentBars(*env.store, r, out, 2, 4, 4, 1), 0);
}

// A missing file, an empty one and one that ends before 20080105 all give that date, so it acts as
// a lower limit and callers get a usable date in each of these cases.
TEST(BarFiles, ReferenceDates) {
    DataEnv env(false);
    EXPECT_EQ(GetLastDayFileDate(nullptr, 0), 20080105);  // missing
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", "");
    EXPECT_EQ(GetLastDayFileDate(nullptr, 0), 20080105);  // empty
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", BarFile({DayBar(20070101, 1)}, 100));
    EXPECT_EQ(GetLastDayFileDate(nullptr, 0), 20080105);  // older
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", BarFile({DayBar(20120101, 1), DayBar(20120210, 1)}, 100));
    EXPECT_EQ(GetLastDayFileDate(nullptr, 0), 20120210);
    // A path given with backslashes must find the same file.
    EXPECT_EQ(GetLastDayFileDate("vipdoc\\sh\\lday\\sh000001.day", 0), 20120210);
    int first = 0;
    EXPECT_EQ(GetDayFileDateRange(1, "000001", &first), 20120210);
    EXPECT_EQ(first, 20120101);
    // Without a file both results are 0; first still held 20120101 from the call before, so it has
    // to be cleared.
    EXPECT_EQ(GetDayFileDateRange(1, "000300", &first), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(GetDaysToLastDayFileDate(20120217, 0), 7);
    env.WriteRaw("vipdoc/ds/lday/31#00001.day", BarFile({DayBar(20120215, 1)}));
    EXPECT_EQ(GetLastDayFileDate(nullptr, 1), 20120215);
    // With g_QHVersion set, the file of 31#00001 no longer supplies the date and the lower limit
    // comes back.
    g_QHVersion = 1;
    EXPECT_EQ(GetLastDayFileDate(nullptr, 1), 20080105);
}

TEST(BarFiles, LastMinuteFileDate) {
    DataEnv env(false);
    int inc = -1;
    // February 17 minus 25 days is January 23.
    EXPECT_EQ(GetLastMinuteFileDate(&inc), 20120123);  // no file: today - 25 days
    env.WriteRaw("vipdoc/sh/fzline/sh000001.lc5", BarFile({Bar{datatest::MinuteDate(2012, 2, 16, 900)}}));
    EXPECT_EQ(GetLastMinuteFileDate(&inc), 20120216);
    // The file ends on the 16th, before the data date, so it is not reported as incomplete. The
    // start value -1 shows that the flag was written.
    EXPECT_EQ(inc, 0);
}

// On the data date the file is incomplete while it lacks a 5-minute bar the clock
// counts so far (the forming one included); the same file gives the same answer
// all through one bar.
TEST(BarFiles, LastMinuteFileDateIncompleteFlag) {
    DataEnv env(false);
    const struct {
        int hour, minute, lastBarEnd;
        int want;
    } cases[] = {
        {10, 2, 600, 1},  // 10:02, the file ends with the 10:00 bar: the 10:05 bar is missing
        {10, 4, 600, 1},
        {10, 2, 605, 0},  // the forming bar is in the file
        {10, 6, 605, 1},
        {12, 0, 690, 0},  // lunch: every morning bar is in
        {12, 0, 685, 1},
        {15, 30, 900, 0},  // after the close
        {15, 30, 895, 1},
    };
    for (const auto& c : cases) {
        plat::clock_control::SetVirtualLocal(2012, 2, 17, c.hour, c.minute, 30);
        env.WriteRaw("vipdoc/sh/fzline/sh000001.lc5", BarFile({Bar{datatest::MinuteDate(2012, 2, 17, c.lastBarEnd)}}));
        int inc = -1;
        EXPECT_EQ(GetLastMinuteFileDate(&inc), 20120217);
        EXPECT_EQ(inc, c.want) << c.hour << ":" << c.minute << " last bar " << c.lastBarEnd;
    }
    // The virtual time is dropped once the table is done, so that the last case's 15:30 does not
    // stay in force.
    plat::clock_control::SetReal();
}

// The code becomes part of a file name, so one that is empty or contains dots or slashes gives an
// empty path instead of one that leads elsewhere. Market 31 uses the ds folder and puts its number
// and # in front of the code, where market 1 uses the prefix sh.
TEST(BarFiles, PathsOnlyFromPlainCodes) {
    DataEnv env(false);
    EXPECT_EQ(DayFilePath(0, "../../x"), "");
    EXPECT_EQ(DayFilePath(31, "a/b"), "");
    EXPECT_EQ(MinuteFilePath(1, ".."), "");
    EXPECT_EQ(DayFilePath(0, ""), "");
    EXPECT_EQ(DayFilePath(1, "600000"), env.home() + "vipdoc/sh/lday/sh600000.day");
    EXPECT_EQ(DayFilePath(31, "00700"), env.home() + "vipdoc/ds/lday/31#00700.day");
}

namespace {

// An extended instrument with a quote from the extended host.
InstrumentRecord* ExtWithQuote(DataEnv& env, const char* code, int market, int kind, const QuoteRecord& q) {
    // g_HasDS stays set after this helper returns; the tests that use it set it back to 0 at their
    // end. The lot size of 1 lets the quote's volume be compared directly with a bar's.
    g_HasDS = 1;
    InstrumentRecord* r = env.AddExt(code, market, kind);
    r->lotSize = 1;
    env.store->SetExtQuote(r, &q, nullptr, nullptr);
    return r;
}

// The quote describes a rising day: it opens at the previous close, which is also the low, and
// ends at its high. The prices fit together only if last is not below prevClose.
QuoteRecord TodaysQuote(float prevClose, float last, std::uint32_t volume) {
    QuoteRecord q{};
    q.prevClose = prevClose;
    q.open = q.low = prevClose;
    q.high = q.last = last;
    q.volume = volume;
    q.amount = 1000;
    return q;
}

}  // namespace

// Open funds carry no day of today: their file is read as it stands, through the
// hook the extended-market installer fills.
TEST(BarFiles, OpenFundsGetNoBarOfToday) {
    DataEnv env;
    // The rule for open funds reaches ReadBars through a hook, so the hooks must be installed
    // before the first read. Both instruments then have a quote and a file that ends on the 16th,
    // and only the fund stays at one bar.
    InstallExtMarketHooks();
    InstrumentRecord* fund = ExtWithQuote(env, "519001", 33, 8, TodaysQuote(1.2f, 1.25f, 10));
    InstrumentRecord* hk = ExtWithQuote(env, "00700", 31, 2, TodaysQuote(100, 101, 10));
    env.WriteRaw("vipdoc/ds/lday/33#519001.day", BarFile({DayBar(20120216, 1.2)}));
    env.WriteRaw("vipdoc/ds/lday/31#00700.day", BarFile({DayBar(20120216, 100)}));
    BarRecord out[5];
    QuoteRecord q{};
    int flag = 0;
    EXPECT_EQ(ReadBars(*env.store, fund, out, 5, 4, &q, &flag, 1), 1);
    EXPECT_EQ(+out[0].date, 20120216u);
    EXPECT_EQ(ReadBars(*env.store, hk, out, 5, 4, &q, &flag, 1), 2);  // other markets: today appended
    EXPECT_EQ(+out[1].date, 20120217u);
    g_HasDS = 0;
}

// The bar of today is in the unit of the file's bars: the quote's own volume field,
// also when the extended host sends it in hundreds (flag bits 13..14 = 01).
TEST(BarFiles, TodaysBarKeepsTheUnitOfTheFile) {
    DataEnv env;
    QuoteRecord q = TodaysQuote(10, 10.5f, 37);
    // 0x2000 sets bit 13 and leaves bit 14 clear, and the remainder 55 starts at bit 6. Expanding
    // the quote would give 37 x 100 + 55 = 3755 next to a filed volume of 40.
    q.flags = 0x2000 | (55 << 6);  // hundreds mode, remainder 55
    InstrumentRecord* hk = ExtWithQuote(env, "00700", 31, 2, q);
    env.WriteRaw("vipdoc/ds/lday/31#00700.day", BarFile({DayBar(20120216, 10, 40)}));
    BarRecord out[5];
    QuoteRecord got{};
    int flag = 0;
    ASSERT_EQ(ReadBars(*env.store, hk, out, 5, 4, &got, &flag, 1), 2);
    EXPECT_EQ(+out[0].volume, 40u);
    EXPECT_EQ(+out[1].volume, 37u);  // not 37 x 100 + 55
    g_HasDS = 0;
}

// On a file shorter than max x g the groups start at the oldest record read and a
// trailing incomplete group is dropped (not aligned to the newest record).
TEST(BarFiles, MinuteGroupsStartAtTheOldestRecordRead) {
    // With 31 records the groups of 3, 6 and 12 give 10, 5 and 2 bars, leaving 1, 1 and 7 records
    // over. The buffer of 20 bars asks for at least 60 records, so the whole file is read and
    // grouping starts at record 0.
    DataEnv env;
    std::vector<Bar> recs;
    for (int i = 0; i < 31; ++i)
        recs.push_back(Bar{datatest::MinuteDate(2012, 2, 16, 575 + 5 * i), 10.0 + i, 20.0 + i, 5.0 + i, 11.0 + i,
                           1.0f, 1});
    env.WriteRaw("vipdoc/sh/fzline/sh600000.lc5", BarFile(recs));
    const struct {
        int period, g, bars;
    } cases[] = {{1, 3, 10}, {2, 6, 5}, {3, 12, 2}};
    for (const auto& c : cases) {
        BarRecord out[20];
        ASSERT_EQ(ReadBarFile(*env.store, Sh(env, "600000"), out, 20, c.period, 1), c.bars) << c.period;
        EXPECT_FLOAT_EQ(+out[0].open, 10.0f) << "first group opens with record 0";
        // For groups of 3 the last bar ends with record 10 x 3 - 1 = 29 and not with 30, the
        // newest one, so its time is 575 + 5 x 29 = 720.
        const int lastRecord = c.bars * c.g - 1;
        EXPECT_FLOAT_EQ(+out[c.bars - 1].close, 11.0f + lastRecord) << c.period;
        EXPECT_EQ(out[c.bars - 1].date >> 16, static_cast<std::uint32_t>(575 + 5 * lastRecord)) << c.period;
    }
}

// A corrupt day file of 64 MB: the whole-file readers read only the newest bars a
// chart can show, and their buffers stay that small.
TEST(BarFiles, HugeDayFilesAreReadOnlyToTheChartLimit) {
    DataEnv env;
    // This keeps today's quote from being merged, so the counts below come from the file alone.
    g_CodeTablesStale = 1;
    InstrumentRecord* r = Sh(env, "600000");
    const auto path = env.dir / "vipdoc/sh/lday/sh600000.day";
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", BarFile({DayBar(20120216, 8)}, 100));
    std::filesystem::resize_file(path, 64u << 20);  // sparse: zero records in front of nothing
    {
        // The newest record is a real one.
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        // The real record goes into the last 32 bytes, where the newest bar is expected. The
        // records between it and the first one are zero.
        std::fseek(f, (64L << 20) - 32, SEEK_SET);
        const std::string last = datatest::BarBytes(DayBar(20120216, 8), 100);
        std::fwrite(last.data(), 1, 32, f);
        std::fclose(f);
    }
    const long long bound = 2LL << 20;  // a chart's worth of bars is 1 MB
    BarRecord out[4];
    int got = 0;
    long long largest = qtest::LargestAllocationDuring([&] { got = ReadRecentBars(*env.store, r, out, 4, 4, 0, 1); });
    if (largest < 0)
        GTEST_SKIP() << "needs the address-sanitizer build";
    // Zero records count as bars here, so the four newest are three empty ones and the real one at
    // the end.
    EXPECT_EQ(got, 4);
    EXPECT_EQ(+out[3].date, 20120216u);
    EXPECT_LT(largest, bound) << "ReadRecentBars";
    largest = qtest::LargestAllocationDuring(
        [&] { got = ReadBarsInRange(*env.store, r, out, 4, 20120201, 20120230, 4, 1); });
    // The zero records have date 0, which lies below the start of the range, so only the real
    // record is left.
    EXPECT_EQ(got, 1);
    EXPECT_LT(largest, bound) << "ReadBarsInRange";
}
