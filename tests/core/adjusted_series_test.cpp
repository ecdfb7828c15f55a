// Adjusted bar series: the dispatcher's paths for index, long and offline periods.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/adjusted_series.h"
#include "core/blowfish.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "data_fixture.h"

using datatest::Bar;
using datatest::BarFile;
using datatest::DataEnv;

namespace {

// A gbbq file of split events (category 11) of Shanghai instruments.
std::string SplitFile(const std::vector<std::pair<const char*, std::uint32_t>>& events, float ratio) {
    // The file is a 4-byte record count followed by 29-byte records. Only the first 24 bytes of a
    // record are encrypted, so the ratio at bytes 21 to 24 has three bytes inside the encrypted
    // part and its last byte in the clear.
    const BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>(kDefaultGbbqKey), 12);
    std::uint32_t n = static_cast<std::uint32_t>(events.size());
    std::string out(reinterpret_cast<const char*>(&n), 4);
    for (const auto& [code, date] : events) {
        std::string r(29, '\0');
        r[0] = 1;
        std::memcpy(&r[1], code, 6);
        std::memcpy(&r[8], &date, 4);
        r[12] = 11;
        std::memcpy(&r[21], &ratio, 4);
        bf.Encrypt(r.data(), 24);
        out += r;
    }
    return out;
}

// The close comes before the open in the arguments: Day(20110111, 22, 20) opens at 20, closes at
// 22, and has a high of 23 and a low of 19.
Bar Day(std::uint32_t date, double close, double open) { return Bar{date, open, close + 1, open - 1, close, 100.0f, 1000}; }

// A flat bar with zero volume, so a different high or a volume after the call must have come from
// the day files.
BarRecord Long(std::uint32_t date, float close) {
    BarRecord b{};
    b.date = date;
    b.open = b.high = b.low = b.close = close;
    return b;
}

// The split file holds a 2-for-1 event on 2012-02-13 for the stock and for the index 000001 as
// well. It is written before the hooks are installed and the data is loaded. g_MainHostOnline is a
// global that the tests change, so TearDown sets it back.
class Series : public ::testing::Test {
protected:
    void SetUp() override {
        ResetReferenceOptions();
        env.WriteRaw("hq_cache/gbbq", SplitFile({{"600000", 20120213}, {"000001", 20120213}}, 2.0f));
        InstallReferenceData();
        ASSERT_NE(env.Load(), nullptr);
        r = env.store->GetStockByCode("600000", 1);
    }
    void TearDown() override {
        ResetReferenceOptions();
        g_MainHostOnline = 0;
    }
    void WriteDays(const char* code, const std::vector<Bar>& days) {
        env.WriteRaw(std::string("vipdoc/sh/lday/sh") + code + ".day", BarFile(days, 100));
    }
    DataEnv env;
    InstrumentRecord* r = nullptr;
};

}  // namespace

// The index has a split event between the two bars, so an adjustment applied by mistake would show
// up as a changed close. The last call checks that a null instrument with no bars gives 0.
TEST_F(Series, IndexBarsComeBackUnchanged) {
    InstrumentRecord* index = env.store->GetStockByCode("000001", 1);
    for (int mode : {1, 2, 3, 4}) {
        for (int period : {0, 4, 5}) {
            BarRecord bars[2] = {Long(20120210, 20), Long(20120217, 10)};
            EXPECT_EQ(AdjustBars(*env.store, index, bars, 0, 1, 2, mode, period), 2);
            EXPECT_FLOAT_EQ(bars[0].close, 20.0f);
            EXPECT_FLOAT_EQ(bars[1].close, 10.0f);
        }
    }
    EXPECT_EQ(AdjustBars(*env.store, nullptr, nullptr, 0, 0, 0, 1, 4), 0);
}

TEST_F(Series, OfflineQuartersOfDifferentYearsStayApart) {
    g_MainHostOnline = 0;
    // Q1 2011, then straight to Q1 2012.
    WriteDays("600000", {Day(20110110, 20, 20), Day(20110111, 22, 20), Day(20120213, 10, 10)});
    // The buffer goes in zeroed, so both quarters that come back were built from the day file.
    // They share the quarter number 1, and comparing it without the year would merge them into one
    // bar.
    std::vector<BarRecord> bars(5);
    const int n = AdjustBars(*env.store, r, bars.data(), 0, 4, 5, 1, 10);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(+bars[0].date, 20110111u);
    EXPECT_FLOAT_EQ(bars[0].open, 10.0f);   // 20 / 2
    EXPECT_FLOAT_EQ(bars[0].close, 11.0f);  // 22 / 2
    EXPECT_EQ(+bars[0].volume, 20u);        // two days of 1000 / 100
    EXPECT_EQ(+bars[1].date, 20120213u);
    EXPECT_FLOAT_EQ(bars[1].close, 10.0f);
}

// The last day in the file of index 000001 tells whether the day files reach g_DataDate. In the
// first case it ends on the 14th, so the running week keeps the result of the direct adjustment;
// in the second it ends on the 17th and the week is rebuilt from days.
TEST_F(Series, RunningWeekKeepsItsOwnAdjustmentWhileTheDayFilesLag) {
    g_MainHostOnline = 1;
    g_DataDate = 20120217;
    g_DayDataDownloaded = 0;
    WriteDays("600000", {Day(20120206, 20, 19), Day(20120207, 20, 20), Day(20120208, 20, 20), Day(20120209, 20, 20),
                         Day(20120210, 22, 20), Day(20120213, 11, 10), Day(20120214, 11, 11), Day(20120215, 11, 11),
                         Day(20120216, 11, 11), Day(20120217, 12, 11)});
    const struct {
        std::uint32_t referenceLast;
        bool complete;
    } cases[] = {{20120214, false}, {20120217, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.referenceLast);
        WriteDays("000001", {Day(20120213, 2300, 2300), Day(c.referenceLast, 2300, 2300)});
        std::vector<BarRecord> bars = {Long(20120210, 22), Long(20120217, 12)};
        bars[1].open = 10.0f;
        std::vector<BarRecord> step1 = bars;
        // This runs the adjustment of the week bars alone, without the rebuild from days, as the
        // yardstick for the lagging case.
        GetHqCacheDataStore(*env.store)->AdjustDayBars(r, step1.data(), 0, 1, 2, 1, 5);
        EXPECT_EQ(AdjustBars(*env.store, r, bars.data(), 0, 1, 2, 1, 5), 2);
        // The older week is rebuilt from its adjusted days.
        EXPECT_FLOAT_EQ(bars[0].open, 9.5f);
        // The week of the 6th to the 10th opens at 19 / 2 = 9.5 and closes at 22 / 2 = 11, and its
        // volume is 5 x 1000 / 100 = 50.
        EXPECT_FLOAT_EQ(bars[0].close, 11.0f);
        EXPECT_EQ(+bars[0].volume, 50u);
        if (c.complete) {
            EXPECT_FLOAT_EQ(bars[1].open, 10.0f);
            // Friday's high is 12 + 1 = 13, while the week bar passed in has 12, so 13 proves the
            // rebuild.
            EXPECT_FLOAT_EQ(bars[1].high, 13.0f);
        } else {
            EXPECT_FLOAT_EQ(bars[1].open, step1[1].open);
            EXPECT_FLOAT_EQ(bars[1].high, step1[1].high);
        }
    }
}

// The stock's days begin on the 13th, after the week that ends on the 10th, so in mode 2 nothing
// is rebuilt and the plain adjustment stands. A rebuilt second week would take its open from
// Monday's 10 instead of the bar's 12.
TEST_F(Series, BackwardStopsWhenTheDaysStartAfterTheFirstWeek) {
    g_MainHostOnline = 1;
    g_DataDate = 20120217;
    WriteDays("000001", {Day(20120217, 2300, 2300)});
    WriteDays("600000", {Day(20120213, 11, 10), Day(20120217, 12, 11)});
    std::vector<BarRecord> bars = {Long(20120210, 22), Long(20120217, 12)};
    std::vector<BarRecord> step1 = bars;
    GetHqCacheDataStore(*env.store)->AdjustDayBars(r, step1.data(), 0, 1, 2, 2, 5);
    EXPECT_EQ(AdjustBars(*env.store, r, bars.data(), 0, 1, 2, 2, 5), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(bars[static_cast<std::size_t>(i)].open, step1[static_cast<std::size_t>(i)].open) << i;
        EXPECT_FLOAT_EQ(bars[static_cast<std::size_t>(i)].close, step1[static_cast<std::size_t>(i)].close) << i;
    }
}

// A corrupt 64 MB day file behind a week chart: the day bars read for the
// rebuild are the newest a chart can show, online and offline.
TEST_F(Series, HugeDayFilesAreReadOnlyToTheChartLimit) {
    const auto path = env.dir / "vipdoc/sh/lday/sh600000.day";
    WriteDays("600000", {Day(20120213, 11, 10)});
    // Growing the file adds zero bytes behind the single real record, which makes 2,097,152
    // records of 32 bytes.
    std::filesystem::resize_file(path, 64u << 20);
    WriteDays("000001", {Day(20120217, 2300, 2300)});
    g_DataDate = 20120217;
    for (int online : {0, 1}) {
        g_MainHostOnline = online;
        std::vector<BarRecord> bars = {Long(20120210, 22), Long(20120217, 12)};
        const long long largest =
            qtest::LargestAllocationDuring([&] { AdjustBars(*env.store, r, bars.data(), 0, 1, 2, 1, 5); });
        // A negative result means that this build cannot measure allocations, so there is nothing
        // to compare with the 2 MB limit.
        if (largest < 0)
            GTEST_SKIP() << "needs the address-sanitizer build";
        EXPECT_LT(largest, 2LL << 20) << "online " << online;
    }
}
