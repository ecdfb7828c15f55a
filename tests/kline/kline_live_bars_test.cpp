// Live bars of the K-line unit: the newest bar follows the quote on the virtual
// clock, StoreBarVolume through its installer, and the price adjustment.
#include <gtest/gtest.h>

#include <cstring>

#include "comm/request_catalogue.h"
#include "core/blowfish.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "hostsim/market_data_answers.h"
#include "kline/unit/kline_services.h"
#include "kline_unit_fixture.h"
#include "platform/clock.h"
#include "units/base/unit_messages.h"

using klinetest::EngineLines;
using klinetest::KLineTest;

namespace {

// Feeds quotes into a chart whose bars were put in by hand and checks what becomes of the newest
// bar. Unit creates the chart for a period, Quote stores a quote in the shared stock data manager,
// and UNIT_QUOTE_CHANGED then makes the unit read it; storing alone is not treated as an update.
// For minute charts the virtual clock decides which bar is running, so it is set before the
// message. todayBarCount is assigned by hand where earlier bars of the day matter. KLineAdjustTest
// instead loads bars from the simulated host, with a split written to a reference file beforehand.
constexpr std::uint16_t kToday = (2026 - 2004) * 2048 + 318;

// The day fills the low 16 bits and the minute of the day the high 16. 18 March 2026 is 22 * 2048
// + 318 = 45374, and minute 575 is 09:35. Day and longer bars use plain YYYYMMDD numbers instead.
std::uint32_t MinuteDate(std::uint16_t day, int minute) { return day | (static_cast<std::uint32_t>(minute) << 16); }

BarRecord Bar(std::uint32_t date, float close, std::uint32_t volume = 0, float amount = 0) {
    BarRecord b{};
    b.date = date;
    b.open = b.high = b.low = b.close = close;
    // Open and close stay at the given price while high and low move 0.1 away, so 10.1 gives a bar
    // from 10.0 to 10.2. Tests rely on this to tell a kept extreme from a new one.
    b.high += 0.1f;
    b.low -= 0.1f;
    b.volume = volume;
    b.amount = amount;
    return b;
}

class KLineLiveTest : public KLineTest {
protected:
    // The period reaches the unit through g_DefPeriod, so it is set before MakeUnit. A negative
    // index stands for the fixture's share.
    std::unique_ptr<FXT_UNIT> Unit(int period, const std::vector<BarRecord>& bars, int index = -1) {
        g_DefPeriod = period;
        // Each unit of a test gets a number of its own, also when the one before has been
        // detached.
        auto u = MakeUnit(100, 0, next++);
        Show(*u, index < 0 ? share : index);
        u->slotCount = 40;
        FillBars(*u, bars);
        return u;
    }
    // Replaces the instrument's current quote; fields not passed are zero. The chart is not told,
    // so a test sends UNIT_QUOTE_CHANGED afterwards.
    void Quote(const InstrumentRecord* r, float prevClose, float open, float high, float low, float last,
               std::uint32_t volume, float amount) {
        QuoteRecord q{};
        q.prevClose = prevClose;
        q.open = open;
        q.high = high;
        q.low = low;
        q.last = last;
        q.volume = volume;
        q.amount = amount;
        g_pStockDataManager->SetCurrentQuote(r->market, r->position, &q, nullptr);
    }
    int next = 0;
};

}  // namespace

// At 09:36 the 09:35 bar is over and the next one starts, stamped with its end, 09:40. It opens at
// the last price, or at the previous close of 10.0 while the last price is still 0.
TEST_F(KLineLiveTest, ANewFiveMinuteBarOpensAtTheLastPrice) {
    const struct {
        float last, price;
    } cases[] = {{10.5f, 10.5f}, {0.0f, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        plat::clock_control::SetVirtualLocal(2026, 3, 18, 9, 36);
        const std::uint16_t yesterday = (2026 - 2004) * 2048 + 317;
        auto u = Unit(0, {Bar(MinuteDate(yesterday, 885), 9.8f, 500), Bar(MinuteDate(yesterday, 890), 9.9f, 500),
                          Bar(MinuteDate(yesterday, 895), 9.9f, 500), Bar(MinuteDate(yesterday, 900), 10.0f, 500),
                          Bar(MinuteDate(kToday, 575), 10.2f, 300)});
        // FillBars was given four bars of yesterday and one of today, and the count of today's
        // bars is stated here. It must be 2 once the new bar is added.
        u->todayBarCount = 1;
        Quote(record, 10.0f, 10.1f, 10.6f, 10.0f, c.last, 300, 1e6f);
        EXPECT_EQ(u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0), 1);
        ASSERT_EQ(u->barCount, 6);
        EXPECT_EQ(u->todayBarCount, 2);
        const BarRecord& b = u->MainBars()[5];
        EXPECT_EQ(b.date, MinuteDate(kToday, 580));  // 09:40
        EXPECT_FLOAT_EQ(b.open, c.price);
        // The high is the opening price too: the quote's day high of 10.6 belongs to the whole day
        // and must not enter a bar that has just begun.
        EXPECT_FLOAT_EQ(b.high, c.price);
        EXPECT_FLOAT_EQ(b.low, c.price);
        EXPECT_FLOAT_EQ(b.close, c.price);
        EXPECT_EQ(b.volume, 0u);
        EXPECT_FLOAT_EQ(b.amount, 0.0f);
        // The unadjusted copy in rawBars grows together with the shown bars. They are equal here
        // to the byte because no price adjustment is on.
        EXPECT_EQ(std::memcmp(&u->rawBars[5], &b, sizeof b), 0);
        EXPECT_EQ(u->mainKLine->calcBarCount, 6);
        EXPECT_EQ(u->lastVisible, 5);  // the chart follows the new bar
        view.Detach(u.get());
    }
}

TEST_F(KLineLiveTest, TheRunningBarTakesTheDayLessTodaysEarlierBars) {
    // 09:43 lies before the end of the bar stamped 585, 09:45, which already exists, so the quote
    // updates it and adds none.
    plat::clock_control::SetVirtualLocal(2026, 3, 18, 9, 43);  // the third 5-minute bar runs
    const std::uint16_t yesterday = (2026 - 2004) * 2048 + 317;
    auto u = Unit(0, {Bar(MinuteDate(yesterday, 895), 9.9f, 700, 7000), Bar(MinuteDate(yesterday, 900), 9.9f, 800, 8000),
                      Bar(MinuteDate(kToday, 575), 10.0f, 1000, 10000), Bar(MinuteDate(kToday, 580), 10.1f, 2000, 20000),
                      Bar(MinuteDate(kToday, 585), 10.1f, 0, 0)});
    u->todayBarCount = 3;
    // The quote counts lots while the bars hold units, so its volume is multiplied by the lot
    // size. A size that is not positive counts as 1, and the amount factor is treated alike.
    const double lot = record->lotSize > 0 ? record->lotSize : 1;
    const double factor = record->amountFactor > 0 ? record->amountFactor : 1;
    ASSERT_TRUE(u->isEquity);
    Quote(record, 10.0f, 10.0f, 10.3f, 9.9f, 10.3f, 50, 60000.0f);
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    ASSERT_EQ(u->barCount, 5);
    const BarRecord& b = u->MainBars()[4];
    // A quote carries totals for the day, so today's earlier bars, 1000 + 2000, are taken off and
    // yesterday's 700 and 800 are not. With a lot of 100 this would be 5000 - 3000 = 2000.
    EXPECT_EQ(b.volume, static_cast<std::uint32_t>(50 * lot - 3000));
    EXPECT_FLOAT_EQ(b.amount, static_cast<float>(60000 * factor - 30000));
    EXPECT_FLOAT_EQ(b.close, 10.3f);
    EXPECT_FLOAT_EQ(b.high, 10.3f);
    // The bar was built with a low of 10.0 and keeps it. The day's low of 9.9 may come from an
    // earlier bar, so the last price alone can widen the range.
    EXPECT_FLOAT_EQ(b.low, 10.0f);
    // A day volume below the earlier bars never gives a negative volume.
    Quote(record, 10.0f, 10.0f, 10.3f, 9.9f, 9.95f, 20, 100.0f);
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    EXPECT_EQ(u->MainBars()[4].volume, 0u);
    EXPECT_FLOAT_EQ(u->MainBars()[4].amount, 0.0f);
    EXPECT_FLOAT_EQ(u->MainBars()[4].low, 9.95f);
    EXPECT_EQ(u->barCount, 5);
}

TEST_F(KLineLiveTest, BackwardAdjustmentFreezesTheNewestBar) {
    // This is the time at which a chart without adjustment opens a new five-minute bar, so a count
    // that stays at 2 shows that nothing was appended either.
    plat::clock_control::SetVirtualLocal(2026, 3, 18, 9, 36);
    const struct {
        int type, part, period;
    } cases[] = {{2, 0, 0}, {2, 0, 4}, {3, 1, 0}, {3, 1, 4}};
    for (const auto& c : cases) {
        // The trace number joins both values: 42 means period 4 with type 2.
        SCOPED_TRACE(c.period * 10 + c.type);
        const std::vector<BarRecord> bars =
            c.period == 0 ? std::vector<BarRecord>{Bar(MinuteDate(kToday - 1, 900), 9.9f), Bar(MinuteDate(kToday, 575), 10.0f, 100)}
                          : std::vector<BarRecord>{Bar(20260316, 9.9f, 10), Bar(20260317, 10.0f, 10)};
        auto u = Unit(c.period, bars);
        u->todayBarCount = 1;
        // The adjustment is switched on after the bars are in, so the comparison below shows the
        // effect of the quote alone.
        g_TQType = c.type;
        g_PartTQ = c.part;
        Quote(record, 10.0f, 10.1f, 10.9f, 9.5f, 10.8f, 9000, 1e7f);
        u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
        EXPECT_EQ(u->barCount, 2);
        EXPECT_EQ(std::memcmp(u->MainBars(), bars.data(), 2 * sizeof(BarRecord)), 0);
        // Both globals go back to 0 before the next pass creates its unit, and for the tests that
        // follow.
        g_TQType = 0;
        g_PartTQ = 0;
        view.Detach(u.get());
    }
}

TEST_F(KLineLiveTest, ADayBarBeforeTheOpenTakesThePreviousClose) {
    auto u = Unit(4, {Bar(20260316, 9.9f, 10), Bar(20260317, 10.0f, 10)});
    // Before the open a quote has nothing but the previous close. The missing day bar is appended
    // all the same, flat at 10.0 and without volume.
    Quote(record, 10.0f, 0, 0, 0, 0, 0, 0);
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    ASSERT_EQ(u->barCount, 3);
    // b is a copy of the bar, so it is read again after each message.
    BarRecord b = u->MainBars()[2];
    EXPECT_EQ(b.date, static_cast<std::uint32_t>(kTradingDate));
    EXPECT_FLOAT_EQ(b.open, 10.0f);
    EXPECT_FLOAT_EQ(b.high, 10.0f);
    EXPECT_FLOAT_EQ(b.low, 10.0f);
    EXPECT_FLOAT_EQ(b.close, 10.0f);
    EXPECT_EQ(b.volume, 0u);
    // The open arrives alone: the other prices take it.
    Quote(record, 10.0f, 10.2f, 0, 0, 0, 0, 0);
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    b = u->MainBars()[2];
    // The message updates the bar of the trading day that the first one appended, so the count
    // stays at 3.
    EXPECT_EQ(u->barCount, 3);
    EXPECT_FLOAT_EQ(b.open, 10.2f);
    EXPECT_FLOAT_EQ(b.close, 10.2f);
    EXPECT_FLOAT_EQ(b.high, 10.2f);
    EXPECT_FLOAT_EQ(b.low, 10.2f);
    // Then the whole quote.
    Quote(record, 10.0f, 10.2f, 10.6f, 10.1f, 10.4f, 77, 8e5f);
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    b = u->MainBars()[2];
    EXPECT_FLOAT_EQ(b.high, 10.6f);
    EXPECT_FLOAT_EQ(b.low, 10.1f);
    EXPECT_FLOAT_EQ(b.close, 10.4f);
    // A day bar covers the whole day, so the quote's volume is taken in full, without subtracting
    // anything.
    EXPECT_EQ(b.volume, static_cast<std::uint32_t>(77 * record->lotSize));
}

TEST_F(KLineLiveTest, AWeekBarAddsOnlyTheNewVolumeInHundreds) {
    const hostsim::SynthInstrument* indexInstrument = nullptr;
    for (const hostsim::SynthInstrument& s : market->Exchange(1))
        if (s.index) indexInstrument = &s;
    ASSERT_NE(indexInstrument, nullptr);
    const int indexRunning = IndexOf(indexInstrument->code, 1);
    const struct {
        // Week bars hold volume in hundreds. The share's quote counts lots, so a unit adds lotSize
        // / 100; the index has no lots and adds 1 / 100.
        int index;
        double perLot;  // what one unit of quote volume adds
    } cases[] = {{share, 0.01 * record->lotSize}, {indexRunning, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto u = Unit(5, {Bar(20260306, 9.9f, 50000, 1e6f), Bar(20260313, 10.0f, 60000, 2e6f)}, c.index);
        InstrumentRecord* r = u->stockRecord;
        ASSERT_EQ(u->isEquity, c.index == share ? 1 : 0);
        // Volume already traded may be in the loaded bar, so the first quote can't be added. It is
        // kept as the base for later differences, while its prices widen the bar at once.
        Quote(r, 10.0f, 10.1f, 10.5f, 9.8f, 10.3f, 100000, 4e6f);
        u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
        EXPECT_EQ(u->MainBars()[1].volume, 60000u);  // the first quote only sets the base
        EXPECT_FLOAT_EQ(u->MainBars()[1].high, 10.5f);
        EXPECT_FLOAT_EQ(u->MainBars()[1].low, 9.8f);
        EXPECT_FLOAT_EQ(u->MainBars()[1].close, 10.3f);
        Quote(r, 10.0f, 10.1f, 10.5f, 9.8f, 10.35f, 150000, 5e6f);
        u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
        // 150000 - 100000 = 50000 is new. For the index that adds 500 and gives 60500; for a share
        // with lots of 100 it adds 50000 and gives 110000. The 0.5 rounds to the nearest whole
        // number.
        EXPECT_EQ(u->MainBars()[1].volume, static_cast<std::uint32_t>(60000 + 50000 * c.perLot + 0.5));
        const double factor = r->amountFactor > 0 ? r->amountFactor : 1;
        // The amount grows by the same kind of difference, 5e6 - 4e6, but is not divided by a
        // hundred.
        EXPECT_FLOAT_EQ(u->MainBars()[1].amount, static_cast<float>(2e6 + 1e6 * factor));
        EXPECT_EQ(u->barCount, 2);
        // The same quote again adds nothing.
        u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
        EXPECT_EQ(u->MainBars()[1].volume, static_cast<std::uint32_t>(60000 + 50000 * c.perLot + 0.5));
        view.Detach(u.get());
    }
}

TEST_F(KLineLiveTest, StoreBarVolumeThroughItsInstaller) {
    // The hooks are cleared first, so the one tested below must come from InstallKLineServices.
    ResetCatalogueHooks();
    InstallKLineServices();
    const auto& hook = GetCatalogueHooks().storeBarVolume;
    ASSERT_TRUE(hook);
    // A copy is used so that lot size and factor can be fixed without changing the record in the
    // instrument store.
    InstrumentRecord equity = *record;
    equity.lotSize = 100;
    equity.amountFactor = 1;
    ASSERT_TRUE(IsEquityCode(equity.market, equity.code));
    QuoteRecord q{};
    q.amount = 123.0f;
    BarRecord bar{};
    hook(&equity, &bar, q, 50000000.0, 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&bar);
    // 50,000,000 lots of 100 make 5,000,000,000, more than the 4,294,967,295 a 32-bit field can
    // hold. The field therefore keeps the lots, the last four bytes mark the case, and
    // GetBarVolume gives the full number.
    EXPECT_EQ(bar.volume, 50000000u);
    EXPECT_EQ(bytes[28], 0);
    EXPECT_EQ(bytes[29], 0);
    EXPECT_EQ(bytes[30], 100);
    EXPECT_EQ(bytes[31], 0xC3);
    EXPECT_EQ(GetBarVolume(&bar), 5000000000ull);
    EXPECT_FLOAT_EQ(bar.amount, 123.0f);
    bar = BarRecord{};
    hook(&equity, &bar, q, 40000000.0, 0);
    // 40,000,000 lots make 4,000,000,000, which still fits, so the product is stored directly and
    // the last four bytes stay zero.
    EXPECT_EQ(bar.volume, 4000000000u);
    EXPECT_EQ(bar.count1, 0);
    EXPECT_EQ(bar.count2, 0);
    // An index keeps the quote's two counts in its last four bytes.
    const hostsim::SynthInstrument* idx = nullptr;
    for (const hostsim::SynthInstrument& s : market->Exchange(0))
        if (s.index) idx = &s;
    ASSERT_NE(idx, nullptr);
    InstrumentRecord index = *g_pStockDataManager->GetStockByCode(idx->code, 0);
    std::uint16_t up = 321, down = 123;
    // The two counts are 16-bit values at byte offsets 80 and 120 of the quote; copying bytes sets
    // them without regard to the types of the fields there.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&q) + 80, &up, 2);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&q) + 120, &down, 2);
    bar = BarRecord{};
    hook(&index, &bar, q, 50000000.0, 0);
    EXPECT_EQ(bar.volume, 50000000u);  // not an equity: as given
    EXPECT_EQ(bar.count1, 321);
    EXPECT_EQ(bar.count2, 123);
    ResetCatalogueHooks();
}

namespace {

// A split of 1:2 of the share at a date of the host's history.
class KLineAdjustTest : public KLineLiveTest {
protected:
    // Writes a file with one record: a 4-byte count in plain form, then 29 bytes with the market,
    // the code at 1, the date at 8 and the ratio at 21. The file has to be in place before
    // InstallReferenceData runs.
    void PrepareFiles() override {
        const std::vector<hostsim::SynthBar> all = hostsim::PeriodBars(*market, Share(0), 4, 1);
        splitDate = all[300].date;
        const BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>(kDefaultGbbqKey), 12);
        std::uint32_t n = 1;
        std::string file(reinterpret_cast<const char*>(&n), 4);
        std::string r(29, '\0');
        r[0] = 0;
        std::memcpy(&r[1], Share(0).code, 6);
        std::memcpy(&r[8], &splitDate, 4);
        r[12] = 11;
        const float ratio = 2.0f;
        std::memcpy(&r[21], &ratio, 4);
        // The first 24 bytes, three Blowfish blocks, are encrypted and the last 5 stay plain. The
        // ratio at 21 to 24 crosses that border, so the fields must be filled in before this call.
        bf.Encrypt(r.data(), 24);
        data->WriteRaw("hq_cache/gbbq", file + r);
        InstallReferenceData();
    }
    std::uint32_t splitDate = 0;
};

}  // namespace

TEST_F(KLineAdjustTest, ForwardAdjustmentTwiceGivesBackTheLoadedBars) {
    g_DefPeriod = 4;
    auto u = MakeUnit();
    Show(*u, share);
    ASSERT_TRUE(LoadFirst(*u));
    ASSERT_EQ(u->barCount, 280);
    const std::vector<BarRecord> loaded(u->MainBars(), u->MainBars() + 280);
    int split = -1;
    for (int i = 0; i < 280; ++i)
        if (loaded[static_cast<std::size_t>(i)].date == splitDate) split = i;
    // The split date is bar 300 of the host's 400, and the newest 280 are loaded, so it should be
    // found at 300 - 120 = 180. The checks below need a bar before it.
    ASSERT_GT(split, 0);
    IndicatorInstance* macd = u->panes[2].instances[0];
    ASSERT_STREQ(macd->name, "MACD");

    u->SetAdjustMode(1);
    EXPECT_EQ(g_TQType, 1);
    const BarRecord* shown = u->MainBars();
    // Bars before a 1:2 split are halved to join the newer prices. The tolerance of 0.011 leaves
    // room for rounding to hundredths.
    EXPECT_NEAR(shown[split - 1].close, loaded[static_cast<std::size_t>(split - 1)].close / 2, 0.011);
    EXPECT_NEAR(shown[0].open, loaded[0].open / 2, 0.011);
    for (int i = split; i < 280; ++i) ASSERT_EQ(std::memcmp(&shown[i], &loaded[static_cast<std::size_t>(i)], sizeof(BarRecord)), 0);
    // The loaded bars stay unadjusted in rawBars, which is what allows the adjustment to be undone
    // without a new request.
    EXPECT_EQ(std::memcmp(u->rawBars.data(), loaded.data(), 280 * sizeof(BarRecord)), 0);
    // The indicator must have been recalculated from the adjusted prices, so it is compared with a
    // separate run of the formula over the bars now shown.
    auto expected = EngineLines("MACD", u->stockRecord, 4, shown, 280);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(std::memcmp(macd->lines[k], expected[k].data(), 280 * sizeof(float)), 0);
    const auto unadjusted = EngineLines("MACD", u->stockRecord, 4, loaded.data(), 280);
    // If both price series gave the same line, the comparison above would prove nothing about
    // recalculation.
    EXPECT_NE(std::memcmp(macd->lines[0], unadjusted[0].data(), 280 * sizeof(float)), 0);

    // 前复权 again: the adjustment is switched off.
    u->SetAdjustMode(1);
    EXPECT_EQ(g_TQType, 0);
    EXPECT_EQ(std::memcmp(u->MainBars(), loaded.data(), 280 * sizeof(BarRecord)), 0);
    expected = EngineLines("MACD", u->stockRecord, 4, loaded.data(), 280);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(std::memcmp(macd->lines[k], expected[k].data(), 280 * sizeof(float)), 0);

    // Another chart's load applies an adjustment in force; -1 asks for none.
    g_TQType = 1;
    // With hasData cleared the unit counts as not loaded, so LoadFirst brings in the bars again
    // while the mode is on.
    u->hasData = 0;
    ASSERT_TRUE(LoadFirst(*u));
    EXPECT_NEAR(u->MainBars()[split - 1].close, loaded[static_cast<std::size_t>(split - 1)].close / 2, 0.011);
    g_TQType = -1;
    // With -1 in force the requested mode 2 is not applied: the global ends at 0 and the loaded
    // bars are shown.
    u->SetAdjustMode(2);
    EXPECT_EQ(g_TQType, 0);
    EXPECT_EQ(std::memcmp(u->MainBars(), loaded.data(), 280 * sizeof(BarRecord)), 0);
}
