// The data callback over a real store and real local bar files: bars of day,
// week and 5-minute periods with their date rules and the merge by direction,
// quotes and finance in the engine's layouts, share capital, lists and the
// instrument lookups; and a formula of the engine that reads through it.
#include "formula/formula_data_callback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "comm/login_session.h"
#include "core/bar_files.h"
#include "core/data_fixture.h"
#include "core/globals.h"
#include "core/instrument_events.h"
#include "core/instrument_store.h"
#include "formula/formula_calc.h"
#include "formula/formula_engine.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using calc::CalcBarRecord;
using calc::tag_NTime;
using datatest::At;

// Fields not given here stay zero, so the result carries a date with no time of day. The casts
// narrow without a check; the tests pass real calendar dates only.
tag_NTime Day(int y, int m, int d) {
    tag_NTime t{};
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint8_t>(m);
    t.day = static_cast<std::uint8_t>(d);
    return t;
}
// An all-zero time is how a call says that no date is given, the same value as the defaults of
// Call and Bars.
const tag_NTime kNone{};

// std::tm counts years from 1900 and months from 0, hence the two offsets. The result is in the
// local time zone of the machine running the test.
std::time_t LocalMidnight(int y, int m, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    // With -1, mktime works out itself whether daylight saving holds on that day. A fixed 0 would
    // move midnight by an hour on summer dates.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Eight trading days of 600000 with closes that rise, rise, fall, fall, rise,
// rise, rise.
const std::vector<std::uint32_t> kDates = {20120208, 20120209, 20120210, 20120213,
                                           20120214, 20120215, 20120216, 20120217};
// Paired with kDates by index, so both lists must keep the same length. Expected closes, highs,
// lows and merge runs in the tests below are worked out from these numbers; changing one means
// recalculating them.
const std::vector<double> kCloses = {10.00, 10.50, 11.00, 10.80, 10.60, 10.90, 11.20, 11.50};

// Each test gets a fresh fixture. SetUp already finds a store behind g_pStockDataManager and adds
// two bar files for 600000; the tests then change the store's record directly and read the effect
// back through Call.
class DataCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        // The record belongs to the store and is only borrowed here. Its position field is needed
        // later to address quotes and order statistics.
        sh600000 = g_pStockDataManager->GetStockByCode("600000", 1);
        ASSERT_NE(sh600000, nullptr);
        std::vector<datatest::Bar> days;
        for (std::size_t i = 0; i < kDates.size(); ++i) {
            const double c = kCloses[i];
            // Open, high and low derive from the close, so merged bars can be checked by hand:
            // close 10.00 gives open 9.95, high 10.10, low 9.80. Volumes run from 100 to 107,
            // which makes sums tell which bars went in.
            days.push_back({kDates[i], c - 0.05, c + 0.10, c - 0.20, c, 1.0e6f, static_cast<std::uint32_t>(100 + i)});
        }
        const std::string dayPath = DayFilePath(1, "600000");
        ASSERT_FALSE(dayPath.empty());
        // The folder is made before the write so that the file has somewhere to go. Its result is
        // not tested here, but a failure would show in the write that follows.
        plat::CreateFolders(plat::FolderOf(dayPath));
        ASSERT_TRUE(plat::WriteFileReplace(dayPath, datatest::BarFile(days, 100)));
        const std::string minPath = MinuteFilePath(1, "600000");
        plat::CreateFolders(plat::FolderOf(minPath));
        // Times are given as minutes since midnight: 9 * 60 + 35 is 575, read back as hour 9,
        // minute 35.
        ASSERT_TRUE(plat::WriteFileReplace(
            minPath, datatest::BarFile({{datatest::MinuteDate(2012, 2, 17, 9 * 60 + 35), 11.3, 11.4, 11.2, 11.35, 5e4f, 50},
                                        {datatest::MinuteDate(2012, 2, 17, 9 * 60 + 40), 11.35, 11.5, 11.3, 11.45, 6e4f, 60}})));
        savedServerTime = g_ServerTime;
        // The count estimates measure days back from the server time. Pinning it to the date of
        // the last bar keeps them independent of the real clock.
        g_ServerTime = LocalMidnight(2012, 2, 17);
    }
    // Runs after every test, including those that never started the formula engine, so
    // FormulaEngineExit has to accept that case. The server time is a global and would otherwise
    // carry over into the next test.
    void TearDown() override {
        g_ServerTime = savedServerTime;
        FormulaEngineExit();
    }

    // Lets tests pass plain ints, which are narrowed to short, so count must fit in 16 bits.
    // Left-out dates mean no limit. param changes meaning with the kind: a merge mode, an event
    // type, a running index or the address of a date list.
    long Call(const char* code, int market, int kind, void* buffer, int count, tag_NTime from = {},
              tag_NTime to = {}, unsigned char flag = 0, unsigned long param = 0) {
        return FormulaDataCallback(code, static_cast<short>(market), static_cast<short>(kind), buffer,
                                   static_cast<short>(count), from, to, flag, param);
    }
    // The buffer has exactly count records, so count must not be negative here: -1 would turn into
    // a huge size. An answer of 0 and a refusal of -1 both come back as an empty vector; result
    // receives the raw answer when the difference matters.
    std::vector<CalcBarRecord> Bars(int kind, int count, tag_NTime from = {}, tag_NTime to = {},
                                    unsigned long param = 0, long* result = nullptr) {
        std::vector<CalcBarRecord> out(static_cast<std::size_t>(count));
        const long got = Call("600000", 1, kind, out.data(), count, from, to, 0, param);
        if (result) *result = got;
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return out;
    }
    // Fills a quote whose fields differ from each other, so a value read from the wrong offset
    // shows. With last 11.50 the bids run 11.49 down to 11.45 and the asks 11.51 up to 11.55, with
    // volumes 100 to 104 and 200 to 204.
    void SetQuote(float prev, float last, std::uint32_t volume) {
        QuoteRecord q{};
        q.prevClose = prev;
        q.open = prev;
        q.high = last + 0.1f;
        q.low = prev - 0.1f;
        q.last = last;
        q.volume = volume;
        q.u36 = 7;
        q.amount = 1.5e7f;
        // Subtracted from the total volume in both quote forms: 90000 - 4000 gives the 86000
        // expected there. Keep volume above it.
        q.u48 = 4000;
        q.f28 = 3.25f;
        q.stamp = 77;
        for (int i = 0; i < 5; ++i) {
            q.bid[i] = last - 0.01f * static_cast<float>(i + 1);
            q.ask[i] = last + 0.01f * static_cast<float>(i + 1);
            q.bidVol[i] = 100u + static_cast<std::uint32_t>(i);
            q.askVol[i] = 200u + static_cast<std::uint32_t>(i);
        }
        // Three bits are set while the records carry only two, so 3 must come out; a 7 would mean
        // the mask was lost.
        q.flags = 0x0007;
        g_pStockDataManager->SetCurrentQuote(1, sh600000->position, &q, nullptr);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    datatest::DataEnv env;
    InstrumentRecord* sh600000 = nullptr;
    std::time_t savedServerTime = 0;
};

// Kind 4 gives day bars, oldest first. Of the eight bars the last three are 15, 16 and 17
// February, with closes 10.90, 11.20 and 11.50.
TEST_F(DataCallbackTest, DayBarsFollowTheDatesGiven) {
    // The latest three bars.
    std::vector<CalcBarRecord> b = Bars(4, 3);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].year, 2012);
    EXPECT_EQ(b[0].month, 2);
    EXPECT_EQ(b[0].day, 15);
    EXPECT_EQ(b[0].hour, 0);
    EXPECT_FLOAT_EQ(b[0].close, 10.90f);
    EXPECT_FLOAT_EQ(b[2].close, 11.50f);
    EXPECT_EQ(b[2].day, 17);
    // To given, from not: the latest bars up to that date.
    b = Bars(4, 3, kNone, Day(2012, 2, 14));
    // The bar of the 14th is included and the count runs back over bars, not calendar days: 14,
    // 13, then 10 February, across the weekend.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].day, 10);
    EXPECT_FLOAT_EQ(b[0].close, 11.00f);
    EXPECT_FLOAT_EQ(b[2].close, 10.60f);
    // Both given: what lies between them.
    b = Bars(4, 8, Day(2012, 2, 13), Day(2012, 2, 15));
    // Both ends are included. There was room for eight bars, but only the 13th, 14th and 15th lie
    // in the range, so the answer is the number written.
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].day, 13);
    EXPECT_EQ(b[2].day, 15);
    // A from-year before 1990 reads as 1990: everything.
    EXPECT_EQ(Bars(4, 8, Day(1985, 6, 1)).size(), 8u);
}

// A count of -1 with no buffer asks how much room to provide. The answer is an estimate from the
// file size and the dates, not the exact number of bars: with no dates it is 9 for 8 bars.
TEST_F(DataCallbackTest, CountQueriesAreLimitedByTheCalendar) {
    // The file holds 8 bars: the estimate is 8 + 1 whatever the dates.
    struct Case {
        // The kind sets how many days stand for one bar: 1 for kind 4, 5 for kind 5 and 24 for
        // kind 6. The division drops the remainder, so 28 days / 5 gives 5.
        int kind;
        tag_NTime from, to;
        long expected;
    } cases[] = {
        {4, kNone, kNone, 9},
        {4, Day(2012, 2, 13), kNone, 4},                 // min(9, 4 days to the server time)
        {4, kNone, Day(2012, 2, 15), 7},                 // (9 - 2 days) / 1
        {4, Day(2012, 2, 10), Day(2012, 2, 15), 5},      // min(9, 5)
        {5, Day(2012, 1, 20), kNone, 5},                 // min(9, 28 days / 5)
        {6, Day(2011, 2, 17), kNone, 9},                 // min(9, 365 / 24 = 15)
        {6, kNone, Day(2012, 1, 18), 0},                 // max(0, (9 - 30) / 24)
        {7, kNone, kNone, 0},                            // 1-minute: no estimate
    };
    // One check serves all rows, so the message names the kind and the years. EXPECT rather than
    // ASSERT lets the remaining rows run after a mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(Call("600000", 1, c.kind, nullptr, -1, c.from, c.to), c.expected)
            << "kind " << c.kind << " from " << c.from.year << " to " << c.to.year;
}

// SetUp writes no week file, only day and 5-minute bars. The eight days fall into two calendar
// weeks, Wednesday to Friday and then Monday to Friday, hence two week bars.
TEST_F(DataCallbackTest, WeekAndMinuteBarsAndTheMergeByDirection) {
    std::vector<CalcBarRecord> w = Bars(5, 10);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_FLOAT_EQ(w[0].close, 11.00f) << "the week of 8..10 February";
    EXPECT_FLOAT_EQ(w[1].close, 11.50f);
    EXPECT_FLOAT_EQ(w[1].high, 11.60f) << "the highest high of 13..17 February";

    std::vector<CalcBarRecord> m = Bars(0, 5);
    // Five were asked for and the file holds two, so two come back.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].year, 2012);
    EXPECT_EQ(m[0].month, 2);
    EXPECT_EQ(m[0].day, 17);
    EXPECT_EQ(m[0].hour, 9);
    EXPECT_EQ(m[0].minute, 35);
    EXPECT_EQ(m[0].second, 0);
    EXPECT_EQ(m[1].minute, 40);
    EXPECT_FLOAT_EQ(m[1].close, 11.45f);

    // param 100: rise, rise | fall, fall | rise, rise, rise.
    std::vector<CalcBarRecord> g = Bars(4, 8, kNone, kNone, 100);
    // The first bar has no earlier close to compare with and joins the rise after it. Closes
    // 10.00, 10.50, 11.00 form one bar, 10.80, 10.60 the next, and 10.90, 11.20, 11.50 the last.
    ASSERT_EQ(g.size(), 3u);
    EXPECT_FLOAT_EQ(g[0].open, 9.95f) << "the first bar keeps its open";
    EXPECT_FLOAT_EQ(g[0].close, 11.00f);
    EXPECT_EQ(g[0].day, 10) << "the merged bar takes the last date";
    EXPECT_FLOAT_EQ(g[0].high, 11.10f);
    // The lowest low of the run comes from its first bar, 10.00 - 0.20, while the highest high
    // comes from its last, 11.00 + 0.10.
    EXPECT_FLOAT_EQ(g[0].low, 9.80f);
    EXPECT_FLOAT_EQ(g[0].volume, 100.0f + 101.0f + 102.0f);
    EXPECT_FLOAT_EQ(g[1].close, 10.60f);
    EXPECT_FLOAT_EQ(g[1].low, 10.40f);
    EXPECT_FLOAT_EQ(g[2].close, 11.50f);
    EXPECT_EQ(g[2].day, 17);
}

// The two refusals differ: -1 when the instrument or the store cannot be found, 0 when the kind,
// count or buffer cannot be served.
TEST_F(DataCallbackTest, RefusalsLeaveTheBufferAlone) {
    std::vector<CalcBarRecord> buf(4);
    // A byte pattern that no answer would produce makes any stray write visible. The copy must be
    // taken after this fill, since the comparison covers whole records.
    std::memset(buf.data(), 0xAB, sizeof(CalcBarRecord) * buf.size());
    const std::vector<CalcBarRecord> untouched = buf;
    auto same = [&] { return std::memcmp(buf.data(), untouched.data(), sizeof(CalcBarRecord) * buf.size()) == 0; };
    EXPECT_EQ(Call("600001", 1, 4, buf.data(), 3), -1) << "not in the store";
    EXPECT_EQ(Call("600000", 0, 4, buf.data(), 3), -1) << "wrong market";
    EXPECT_EQ(Call("600000", 1, 50, buf.data(), 3), 0) << "a kind that is not served";
    EXPECT_EQ(Call("600000", 1, 117, buf.data(), 3), 0);
    // Only -1 is the count query; another negative count is refused with 0.
    EXPECT_EQ(Call("600000", 1, 4, buf.data(), -2), 0);
    EXPECT_EQ(Call("600000", 1, 4, nullptr, 3), 0);
    EXPECT_TRUE(same());
    // Three asked of a four-record buffer: the fourth stays as it was.
    EXPECT_EQ(Call("600000", 1, 4, buf.data(), 3), 3);
    EXPECT_EQ(std::memcmp(&buf[3], &untouched[3], sizeof(CalcBarRecord)), 0);
    // Without a store only the kinds that need none answer.
    StockDataManager* store = g_pStockDataManager;
    // The store is only set aside, and the pointer must go back before the fixture ends. The
    // checks in between are EXPECT, not ASSERT, so a failure cannot leave the test before the
    // pointer is restored.
    g_pStockDataManager = nullptr;
    std::uint8_t zeros[223];
    std::memset(zeros, 0xEE, sizeof zeros);
    EXPECT_EQ(Call("600000", 1, 4, buf.data(), 3), -1);
    EXPECT_EQ(Call("600000", 1, 106, nullptr, -1), -1);
    // Kind 127 answers without a store and even without a code. It fills 223 bytes with zeros; the
    // first and last byte are checked against the 0xEE fill.
    EXPECT_EQ(Call(nullptr, 0, 127, zeros, 1), 1);
    EXPECT_EQ(zeros[0], 0);
    EXPECT_EQ(zeros[222], 0);
    g_pStockDataManager = store;
}

// Kind 104 is the short form, 103 bytes with three price levels; kind 102 is the long form, 161
// bytes with five. Many fields sit at unaligned offsets, so they are read through At rather than
// through a cast pointer.
TEST_F(DataCallbackTest, QuoteRecordsInBothForms) {
    SetQuote(11.20f, 11.50f, 90000);
    std::uint8_t s[103];
    std::memset(s, 0x5A, sizeof s);
    ASSERT_EQ(Call("600000", 1, 104, s, 1), 1);
    EXPECT_FLOAT_EQ(At<float>(std::string(reinterpret_cast<char*>(s), sizeof s), 2), 11.20f);  // previous close
    const std::string sb(reinterpret_cast<char*>(s), sizeof s);
    EXPECT_FLOAT_EQ(At<float>(sb, 18), 11.50f);         // current price
    EXPECT_EQ(At<std::uint32_t>(sb, 22), 90000u);       // total volume
    EXPECT_EQ(At<std::uint32_t>(sb, 26), 7u);
    EXPECT_FLOAT_EQ(At<float>(sb, 30), 1.5e7f);
    EXPECT_EQ(At<std::uint32_t>(sb, 34), 86000u);       // total minus Q+48
    EXPECT_EQ(At<std::uint32_t>(sb, 38), 4000u);
    EXPECT_EQ(s[46], 3) << "the low two bits of the flags";
    EXPECT_FLOAT_EQ(At<float>(sb, 47), 11.49f);         // best bid
    EXPECT_FLOAT_EQ(At<float>(sb, 51), 11.51f);         // best ask
    EXPECT_FLOAT_EQ(At<float>(sb, 63), 11.47f);         // third bid
    EXPECT_EQ(At<std::uint32_t>(sb, 75), 102u);         // third bid volume
    EXPECT_FLOAT_EQ(At<float>(sb, 87), 11.53f);         // third ask
    EXPECT_EQ(At<std::uint32_t>(sb, 99), 202u);         // third ask volume

    std::uint8_t l[161];
    // Prefilled so that the zeros expected in the tail prove the record was cleared. The fifth ask
    // volume ends at byte 140, so bytes 141 to 160 hold no level data.
    std::memset(l, 0x5A, sizeof l);
    ASSERT_EQ(Call("600000", 1, 102, l, 1), 1);
    const std::string lb(reinterpret_cast<char*>(l), sizeof l);
    EXPECT_FLOAT_EQ(At<float>(lb, 4), 11.20f);
    EXPECT_EQ(At<std::uint32_t>(lb, 24), 77u);          // Q+24 as it is
    EXPECT_EQ(At<std::uint32_t>(lb, 28), 90000u);
    EXPECT_EQ(At<std::uint32_t>(lb, 40), 86000u);
    EXPECT_EQ(l[52], 3);
    EXPECT_FLOAT_EQ(At<float>(lb, 61), 11.49f);         // five bids
    EXPECT_EQ(At<std::uint32_t>(lb, 81), 100u);         // five bid volumes
    EXPECT_FLOAT_EQ(At<float>(lb, 101), 11.51f);        // five asks
    EXPECT_EQ(At<std::uint32_t>(lb, 137), 204u);        // fifth ask volume
    EXPECT_EQ(l[141], 0) << "cleared first";
    EXPECT_EQ(l[160], 0);
}

// Amounts and share counts are stored in units of ten thousand and leave the callback multiplied
// out, while per-share figures pass through unchanged. Ratios are taken between stored values,
// where the unit cancels.
TEST_F(DataCallbackTest, FinanceAndShareCapital) {
    // 万股 and 万元 as the base data holds them.
    sh600000->fin[0] = 2000;    // ZGB
    sh600000->floatShares = 1000;
    sh600000->fin[7] = 1000;    // ZZC
    sh600000->fin[11] = 3.5f;   // CQTZ
    sh600000->fin[15] = 500;    // JZC
    sh600000->fin[26] = 50;     // JLY
    sh600000->fin[27] = 40;     // WFPLY
    sh600000->fin[14] = 100;    // ZBGJJ
    sh600000->fin[28] = 0;      // TZMGJZ
    sh600000->reportMonths = 6;
    std::uint8_t f[201];
    ASSERT_EQ(Call("600000", 1, 105, f, 1), 1);
    const std::string fb(reinterpret_cast<char*>(f), sizeof f);
    EXPECT_EQ(fb.substr(0, 8), plat::Utf8ToGbk("浦发银行"));
    EXPECT_FLOAT_EQ(At<float>(fb, 49), 1.0e7f);   // LTAG x 10^4
    EXPECT_FLOAT_EQ(At<float>(fb, 61), 2.0e7f);   // ZGB x 10^4
    EXPECT_FLOAT_EQ(At<float>(fb, 89), 1.0e7f);   // ZZC x 10^4
    EXPECT_FLOAT_EQ(At<float>(fb, 105), 3.5f);    // CQTZ as it is
    EXPECT_FLOAT_EQ(At<float>(fb, 113), 3.5f);
    EXPECT_FLOAT_EQ(At<float>(fb, 117), 1.0e6f);  // ZBGJJ x 10^4
    EXPECT_FLOAT_EQ(At<float>(fb, 121), 5.0e6f);  // JZC x 10^4
    EXPECT_FLOAT_EQ(At<float>(fb, 165), 5.0e5f);  // JLY x 10^4
    // This one is a percentage, hence the factor 100; the ratios after it are plain fractions.
    EXPECT_FLOAT_EQ(At<float>(fb, 177), 10.0f);   // 50 / 500 x 100
    EXPECT_FLOAT_EQ(At<float>(fb, 181), 0.02f);   // 40 / 2000
    EXPECT_FLOAT_EQ(At<float>(fb, 185), 0.05f);   // 50 x 12 / 6 / 2000
    EXPECT_FLOAT_EQ(At<float>(fb, 189), 0.05f);   // 100 / 2000
    EXPECT_FLOAT_EQ(At<float>(fb, 193), 0.25f);   // 500 / 2000
    EXPECT_FLOAT_EQ(At<float>(fb, 197), 0.5f);    // 500 / 1000
    // ZGB 0.5: no per-share figures.
    sh600000->fin[0] = 0.5f;
    ASSERT_EQ(Call("600000", 1, 105, f, 1), 1);
    const std::string small(reinterpret_cast<char*>(f), sizeof f);
    // ZGB is the divisor of these three fields, so a value this small gives zeros instead of
    // inflated quotients. The call itself still succeeds.
    EXPECT_EQ(At<float>(small, 181), 0.0f);
    EXPECT_EQ(At<float>(small, 185), 0.0f);
    EXPECT_EQ(At<float>(small, 189), 0.0f);
    // Put back because the share capital checks below read the same field: 2000 x 10^4 is the
    // 2.0e7 expected there.
    sh600000->fin[0] = 2000;

    // Share capital: without reference data every date reads the record's figures, in shares.
    std::uint8_t s[16];
    ASSERT_EQ(Call("600000", 1, 103, s, 1, Day(2012, 2, 1)), 1);
    const std::string sb(reinterpret_cast<char*>(s), sizeof s);
    EXPECT_FLOAT_EQ(At<float>(sb, 0), 2.0e7f);
    EXPECT_FLOAT_EQ(At<float>(sb, 4), 1.0e7f);
    // Dates as plain yyyymmdd numbers, one for each row asked for.
    const std::int32_t dates[2] = {20120201, 20120210};
    // For kind 103 with several rows, param carries the address of the date list, which must stay
    // alive during the call. Each row is two floats, total then floating shares, so two rows fill
    // the 16 bytes and offset 12 is the second row's floating figure.
    ASSERT_EQ(Call("600000", 1, 103, s, 2, kNone, kNone, 0, reinterpret_cast<unsigned long>(dates)), 1);
    EXPECT_FLOAT_EQ(At<float>(std::string(reinterpret_cast<char*>(s), sizeof s), 12), 1.0e7f);
}

TEST_F(DataCallbackTest, ListsAndLookups) {
    // 9 Shenzhen and 7 Shanghai instruments.
    EXPECT_EQ(Call(nullptr, 0, 106, nullptr, -1), 15 * 16 + 2);
    // A 2-byte count and then 16 records of 15 bytes: one byte for the market, six for the code,
    // eight for the name. That makes 242 bytes, the size the query above returned.
    std::vector<std::uint8_t> all(15 * 16 + 2);
    // The 1 stands for one whole list, not one instrument, so the buffer must already have the
    // queried size.
    ASSERT_EQ(Call(nullptr, 0, 106, all.data(), 1), 1);
    const std::string ab(all.begin(), all.end());
    EXPECT_EQ(At<std::uint16_t>(ab, 0), 16);
    // Running index 10 is 600000.
    EXPECT_EQ(all[2 + 15 * 10], 1);
    // Record 10 starts at 2 + 150 = 152, so its code is at 153 and its name at 159. Shenzhen takes
    // indices 0 to 8, which makes this the second Shanghai entry.
    EXPECT_EQ(ab.substr(2 + 15 * 10 + 1, 6), "600000");
    EXPECT_EQ(ab.substr(2 + 15 * 10 + 7, 8), plat::Utf8ToGbk("浦发银行"));

    std::vector<std::uint8_t> cats(4000);
    ASSERT_EQ(Call(nullptr, 0, 107, cats.data(), 1), 1);
    const std::string cb(cats.begin(), cats.end());
    // A count byte, then zero-terminated names in slots of 20 bytes. With 19 entries the last is
    // slot 18, at byte 361.
    EXPECT_EQ(cats[0], 19);
    EXPECT_EQ(std::string(cb.c_str() + 1), plat::Utf8ToGbk("上证Ａ股"));
    EXPECT_EQ(std::string(cb.c_str() + 1 + 20 * 15), plat::Utf8ToGbk("自选股"));
    EXPECT_EQ(std::string(cb.c_str() + 1 + 20 * 18), plat::Utf8ToGbk("板块指数"));
    // The same buffer is reused; 32 slots need 641 bytes, well within its 4000.
    ASSERT_EQ(Call(nullptr, 0, 108, cats.data(), 1), 1);
    EXPECT_EQ(cats[0], 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cats.data()) + 1 + 20 * 31), plat::Utf8ToGbk("内蒙板块"));

    // The code on both exchanges, Shenzhen first.
    std::uint8_t both[200];
    ASSERT_EQ(Call("000001", 0, 119, both, 1), 1);
    const std::string bb(reinterpret_cast<char*>(both), sizeof both);
    // The number of matches comes first, then a 16-bit market for each. The names follow at 47 and
    // 88, 41 bytes apart.
    EXPECT_EQ(both[0], 2);
    EXPECT_EQ(At<std::uint16_t>(bb, 1), 0);
    EXPECT_EQ(At<std::uint16_t>(bb, 3), 1);
    EXPECT_EQ(std::string(bb.c_str() + 47), plat::Utf8ToGbk("平安银行"));
    EXPECT_EQ(std::string(bb.c_str() + 88), plat::Utf8ToGbk("上证指数"));

    // Kind 125 turns a code into its running index. The market passed does not restrict the
    // search: 000300 is asked for with market 0 and found among the Shanghai entries. Since 0 is a
    // valid index, only -1 means not found.
    EXPECT_EQ(Call("000300", 0, 125, nullptr, 0), 11);
    EXPECT_EQ(Call("000001", 1, 125, nullptr, 0), 0) << "Shenzhen first";
    EXPECT_EQ(Call("123456", 1, 125, nullptr, 0), -1);

    std::uint8_t rec[78];
    // The reverse of kind 125: param is the running index and the code and market arguments are
    // not needed.
    ASSERT_EQ(Call(nullptr, 0, 126, rec, 1, kNone, kNone, 0, 10), 1);
    const std::string rb(reinterpret_cast<char*>(rec), sizeof rec);
    EXPECT_EQ(std::string(rb.c_str()), "600000");
    EXPECT_EQ(std::string(rb.c_str() + 20), plat::Utf8ToGbk("浦发银行"));
    EXPECT_EQ(At<std::uint16_t>(rb, 60), 1);
    EXPECT_EQ(At<std::uint16_t>(rb, 62), 2);
    EXPECT_EQ(rec[66], 0);
    ASSERT_EQ(Call(nullptr, 0, 126, rec, 1, kNone, kNone, 0, 9), 1);
    EXPECT_EQ(rec[66], 1) << "上证指数 is an index";
    // An index past the 16 instruments returns 0 yet still clears the record, unlike the refused
    // bar requests, which leave the buffer alone. The refill makes that clearing visible.
    std::memset(rec, 0x33, sizeof rec);
    EXPECT_EQ(Call(nullptr, 0, 126, rec, 1, kNone, kNone, 0, 9999), 0);
    EXPECT_EQ(rec[0], 0);
    EXPECT_EQ(rec[77], 0) << "cleared";

    // Limit prices: a reference of 0 leaves both as they were.
    float limits[3] = {0.0f, 7.0f, 8.0f};
    // The first float is input, the reference price; the other two are output, upper and lower
    // limit. The call answers 1 even when the reference is 0 and nothing is written.
    EXPECT_EQ(Call("600000", 1, 121, limits, 1), 1);
    EXPECT_EQ(limits[1], 7.0f);
    EXPECT_EQ(limits[2], 8.0f);
    // A tenth either way: 10.0 gives 11.0 and 9.0.
    limits[0] = 10.0f;
    EXPECT_EQ(Call("600000", 1, 121, limits, 1), 1);
    EXPECT_FLOAT_EQ(limits[1], 11.0f);
    EXPECT_FLOAT_EQ(limits[2], 9.0f);

    // Terminal state: the data date and the link.
    std::uint8_t st[96];
    // Set by hand, as no host is connected in the test; it comes back as byte 5 of the record.
    g_MainHostOnline = 1;
    ASSERT_EQ(Call(nullptr, 0, 122, st, 1), 1);
    const std::string sb(reinterpret_cast<char*>(st), sizeof st);
    EXPECT_EQ(st[0], 0) << "no code given";
    EXPECT_EQ(At<std::uint32_t>(sb, 1), 20120217u);
    EXPECT_EQ(st[5], 1);
    EXPECT_EQ(st[16], 0);
    g_MainHostOnline = 0;
}

TEST_F(DataCallbackTest, InstrumentInformationRecord) {
    sh600000->fin[0] = 2000;    // ZGB
    sh600000->floatShares = 1000;
    // Zero selects the fallback 50 / 2000 = 0.025. It is not scaled to a year as in kind 105; with
    // 9.7 months that would give about 0.031.
    sh600000->fin[6] = 0;       // ZGG: none, so JLY / ZGB
    sh600000->fin[26] = 50;     // JLY
    // A fraction above one half tells truncation from rounding: 9 is expected, not 10.
    sh600000->reportMonths = 9.7f;
    sh600000->industryCode = 3;
    sh600000->regionCode = 16;
    std::uint8_t info[200];
    std::memset(info, 0x66, sizeof info);
    ASSERT_EQ(Call("600000", 1, 120, info, 1), 1);
    const std::string ib(reinterpret_cast<char*>(info), sizeof info);
    EXPECT_EQ(std::string(ib.c_str() + 8), plat::Utf8ToGbk("浦发银行"));
    EXPECT_EQ(At<std::uint16_t>(ib, 29), 1);
    EXPECT_EQ(At<std::uint16_t>(ib, 31), 2);
    EXPECT_EQ(info[33], 0);
    EXPECT_EQ(At<std::uint16_t>(ib, 34), 3);
    EXPECT_EQ(std::string(ib.c_str() + 36), plat::Utf8ToGbk("钢铁行业")) << "the third built-in industry";
    EXPECT_EQ(At<std::uint16_t>(ib, 46), 16);
    EXPECT_FLOAT_EQ(At<float>(ib, 68), 2.0e7f);
    EXPECT_FLOAT_EQ(At<float>(ib, 72), 1.0e7f);
    EXPECT_FLOAT_EQ(At<float>(ib, 76), 0.025f) << "JLY / ZGB";
    EXPECT_EQ(info[80], 9) << "months truncated";
    EXPECT_EQ(info[199], 0) << "cleared first";
    sh600000->fin[6] = 0.31f;
    ASSERT_EQ(Call("600000", 1, 120, info, 1), 1);
    EXPECT_FLOAT_EQ(At<float>(std::string(reinterpret_cast<char*>(info), sizeof info), 76), 0.31f) << "ZGG first";
    // Codes past the built-in list must still give a valid record; the name field is then an empty
    // string.
    sh600000->industryCode = 53;
    ASSERT_EQ(Call("600000", 1, 120, info, 1), 1);
    EXPECT_EQ(info[36], 0) << "no built-in name past 52";
    // The buffer is reused for another instrument, so the flag at byte 33 must change from 0 to 1.
    EXPECT_EQ(Call("000001", 1, 120, info, 1), 1);
    EXPECT_EQ(info[33], 1) << "上证指数 is an index";
}

TEST_F(DataCallbackTest, EventSeriesWithinTheDates) {
    ResetStockEventTable();
    // Each row to be left out misses on a single point: the first is too early, the fourth has
    // another type and the fifth another market. A filter that forgets one condition would return
    // an extra row.
    const std::string rows = storetest::EventRecordBytes(1, 600000, 3, 20120210, 0, 1.5f) +
                             storetest::EventRecordBytes(1, 600000, 3, 20120215, 0, 2.5f) +
                             storetest::EventRecordBytes(1, 600000, 3, 20120216, 0, 3.5f) +
                             storetest::EventRecordBytes(1, 600000, 4, 20120215, 0, 9.0f) +
                             storetest::EventRecordBytes(0, 600000, 3, 20120215, 0, 8.0f);
    ASSERT_EQ(g_pStockEventTable->AddRecordBytes(rows.data(), rows.size()), 5);
    // The size answer is the same 2500 although the table holds only five rows. A null buffer gets
    // it even with a positive count, where a bar request would return 0.
    EXPECT_EQ(Call("600000", 1, 35, nullptr, -1), 2500);
    EXPECT_EQ(Call("600000", 1, 35, nullptr, 3), 2500) << "a null buffer asks the size";
    // Room for three rows while two are asked for, so the third shows any write past the count.
    std::uint8_t out[3 * 32];
    std::memset(out, 0x77, sizeof out);
    // From 12 February: the two rows of type 3 of this instrument; a buffer of two rows.
    ASSERT_EQ(Call("600000", 1, 35, out, 2, Day(2012, 2, 12), kNone, 0, 3), 2);
    const std::string ob(reinterpret_cast<char*>(out), sizeof out);
    EXPECT_EQ(At<std::uint32_t>(ob, 0), 20120215u);
    EXPECT_FLOAT_EQ(At<float>(ob, 4), 2.5f);
    EXPECT_EQ(out[8], 0) << "the rest of a row is zero";
    EXPECT_EQ(At<std::uint32_t>(ob, 32), 20120216u);
    EXPECT_EQ(out[64], 0x77) << "nothing past the rows asked for";
    // The end date is included, so the row of the 15th stays and the one of the 16th drops out.
    EXPECT_EQ(Call("600000", 1, 35, out, 3, Day(2012, 2, 12), Day(2012, 2, 15), 0, 3), 1);
    // The table is a global made for this test. Clearing the pointer after the delete keeps later
    // tests from reading freed memory.
    delete g_pStockEventTable;
    g_pStockEventTable = nullptr;
}

TEST_F(DataCallbackTest, OrderStatisticsWithAndWithoutTheDetail) {
    OrderStatRecord stats{};
    stats.head = 0x1234;
    stats.volumeBase = 5.5f;
    stats.g3[15] = 0xBEEF;
    g_pStockDataManager->SetOrderStats(1, sh600000->position, nullptr, &stats);
    std::uint8_t block[132];
    // Values 1 to 132 fit a byte without repeating, so each one names its position. Block byte 0
    // is detail byte 72 and lands at 110; block byte 131 is detail byte 203 and lands at 241.
    for (int i = 0; i < 132; ++i) block[i] = static_cast<std::uint8_t>(i + 1);
    g_pStockDataManager->SetExtraStats(sh600000, block);
    // The size adds up as 110 for the record, 132 for the detail, 2 for the market and 7 for the
    // code with its zero: 251.
    std::uint8_t rec[251];
    std::memset(rec, 0x99, sizeof rec);
    ASSERT_EQ(Call("600000", 1, 42, rec, 1), 1);
    const std::string rb(reinterpret_cast<char*>(rec), sizeof rec);
    EXPECT_EQ(At<std::uint16_t>(rb, 0), 0x1234);
    EXPECT_FLOAT_EQ(At<float>(rb, 6), 5.5f);
    EXPECT_EQ(At<std::uint16_t>(rb, 108), 0xBEEF) << "the last word of the 110-byte record";
    EXPECT_EQ(rec[110], 1) << "detail byte 72";
    EXPECT_EQ(rec[241], 132) << "detail byte 203";
    EXPECT_EQ(At<std::uint16_t>(rb, 242), 1);
    EXPECT_EQ(rb.substr(244, 6), "600000");
    EXPECT_EQ(rec[250], 0);
    std::uint8_t small[229];
    std::memset(small, 0x99, sizeof small);
    ASSERT_EQ(Call("600000", 1, 43, small, 1), 1);
    const std::string sb(reinterpret_cast<char*>(small), sizeof small);
    EXPECT_EQ(At<std::uint16_t>(sb, 108), 0xBEEF);
    // Kind 43 leaves the detail out although it is set: bytes 110 to 219 are zero, and market and
    // code follow at 220 and 222.
    EXPECT_EQ(small[110], 0);
    EXPECT_EQ(small[219], 0);
    EXPECT_EQ(At<std::uint16_t>(sb, 220), 1);
    EXPECT_EQ(std::string(sb.c_str() + 222), "600000");
}

TEST_F(DataCallbackTest, AFormulaComputesOnTheStoresFiguresThroughTheCallback) {
    sh600000->fin[0] = 2000;  // ZGB, 万股
    SetQuote(11.20f, 11.50f, 90000);
    // The formulas are read from the source tree, so the test needs that folder at run time. The
    // bars are loaded only after this call has succeeded, since it provides the engine objects
    // used below.
    ASSERT_EQ(FormulaEngineInit(plat::JoinPath(QOVA_SOURCE_DIR, "src/res/formulas/")), 1);
    ASSERT_NE(g_pFormulaCalcData, nullptr);
    std::string error;
    const int number = g_pFormulaCalc->AddFormulaText(
        "FORMULA CAPV\nTYPE 0\nCODE\nA:CLOSE*FINANCE(1)/10000;\nB:DYNAINFO(3);\nEND\n", nullptr, &error);
    // The number identifies the formula in CalculateEx below; a negative one means the text was
    // not accepted, and error then says why.
    ASSERT_GE(number, 0) << error;
    // The engine asks the callback for the count, then for the bars.
    ASSERT_EQ(g_pFormulaCalcData->LoadData("600000", 1, 4, -1, 0, 0), 8);
    // The estimate for these bars is 9 but 8 were loaded, so the length must come from the load or
    // from GetData, not from the count query.
    int n = 0;
    const CalcBarRecord* bars = g_pFormulaCalcData->GetData(&n);
    ASSERT_EQ(n, 8);
    EXPECT_FLOAT_EQ(bars[7].close, 11.50f);
    // One line for each output of the formula, A then B, each as long as the bars. They are handed
    // back with FreeLine at the end, before TearDown shuts the engine down.
    float* lines[2] = {g_pFormulaCalcData->AllocLine(8), g_pFormulaCalcData->AllocLine(8)};
    ASSERT_EQ(g_pFormulaCalcData->CalculateEx(0, number, lines, 2, nullptr, 0), 0)
        << g_pFormulaCalcData->LastError();
    // FINANCE(1) arrives in single shares, 2.0e7, so dividing by 10000 returns to the stored 2000:
    // 10.00 x 2000 = 20000.
    EXPECT_FLOAT_EQ(lines[0][0], 10.00f * 2000.0f) << "close x total shares (2000 x 10^4) / 10^4";
    EXPECT_FLOAT_EQ(lines[0][7], 11.50f * 2000.0f);
    EXPECT_FLOAT_EQ(lines[1][7], 11.20f) << "the quote's previous close";
    for (float* l : lines) g_pFormulaCalcData->FreeLine(l);
}

}  // namespace
