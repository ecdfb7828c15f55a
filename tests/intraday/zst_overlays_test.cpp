// Which overlays a chart shows (automatic, manual, pair, past date), what a
// change of rule clears, the trading day before a date, and when overlays
// count as lying in the band of the instrument.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"

namespace zsttest {
namespace {

// Replaces the list; the order given is the order of the slots. Seven bytes are copied for each
// code, six digits and the terminating zero, so a shorter code would be read past its end. Entries
// beyond the new count keep their old contents, and readers must go by the count.
void SetManual(const std::vector<std::pair<int, const char*>>& list) {
    g_ZstOverlays.count = static_cast<std::int16_t>(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
        g_ZstOverlays.markets[k] = static_cast<std::uint16_t>(list[k].first);
        std::memcpy(g_ZstOverlays.codes[k], list[k].second, 7);
    }
}

// Overlay slot k holds minutes of its own.
void FillSlot(ZST_UNIT& u, int k, float price) {
    // Marks both the raw and the aligned minutes, since a changed slot has to lose both; the tests
    // look at minute 5 of these ten.
    for (int j = 0; j < 10; ++j) {
        u.overlays.raw[k][j].price = price;
        u.overlays.aligned[k][j].price = price;
    }
}

class ZstOverlaysTest : public IntradayTest {};

TEST_F(ZstOverlaysTest, TheMarketIndexOfEachExchange) {
    g_ZstAutoOverlay = kOverlayMarketIndex;
    SetManual({{1, "600002"}, {0, "000002"}});
    // The same rule gives each share the index of its own exchange, so the choice follows the
    // instrument's market.
    for (auto [stock, index] : {std::pair{share, szIndex}, std::pair{shShare, shIndex}}) {
        auto u = Make(0, stock);
        u->UpdateOverlays();
        ASSERT_EQ(u->overlays.count, 1);
        EXPECT_EQ(u->overlays.stocks[0], Record(index));
        EXPECT_EQ(u->overlays.stocks[1], nullptr);
        EXPECT_EQ(g_ZstOverlays.count, 0);  // the automatic overlays replace the list
    }
}

TEST_F(ZstOverlaysTest, SwitchingToTheManualListClearsEachChangedSlot) {
    g_ZstAutoOverlay = kOverlayMarketIndex;
    auto u = Make(0, share);
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.stocks[0], Record(szIndex));
    // A price to recognise: if it is still there after an update the slot was kept, if it is 0 the
    // slot was cleared.
    FillSlot(*u, 0, 3000.0f);
    // The list's first entry is the same instrument: its minutes stay.
    g_ZstAutoOverlay = 0;
    // The entry 399001 is what slot 0 already shows. Slots are compared by instrument, so a change
    // of rule alone does not throw minutes away.
    SetManual({{0, "399001"}, {1, "999999"}});
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.count, 2);
    EXPECT_EQ(u->overlays.stocks[1], Record(shIndex));
    // The unary plus passes the price as a plain float value instead of the record's own field.
    EXPECT_FLOAT_EQ(+u->overlays.aligned[0][5].price, 3000.0f);
    EXPECT_FLOAT_EQ(+u->overlays.raw[0][5].price, 3000.0f);
    FillSlot(*u, 1, 3200.0f);
    // Both slots change: both start empty.
    SetManual({{1, "999999"}});
    // The index 999999 moves from slot 1 to slot 0. The comparison goes slot by slot, so the
    // minutes do not move with it: slot 0 held another instrument and slot 1 is now unused, and
    // both are emptied.
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.count, 1);
    EXPECT_EQ(u->overlays.stocks[0], Record(shIndex));
    EXPECT_EQ(u->overlays.stocks[1], nullptr);
    for (int k : {0, 1}) {
        EXPECT_FLOAT_EQ(+u->overlays.aligned[k][5].price, 0.0f) << k;
        EXPECT_FLOAT_EQ(+u->overlays.raw[k][5].price, 0.0f) << k;
    }
    // Unknown codes of the list are left out; the instrument itself too.
    SetManual({{1, "699999"}, {0, "000001"}, {0, "399001"}});
    u->UpdateOverlays();
    // The entry left over is the third of the list, yet it lands in slot 0: skipped entries leave
    // no gaps.
    ASSERT_EQ(u->overlays.count, 1);
    EXPECT_EQ(u->overlays.stocks[0], Record(szIndex));
}

TEST_F(ZstOverlaysTest, PairModeOverlaysItsPartnerAndAPastDateTheComposite) {
    auto u = Make(0, shShare);
    // The automatic rule stays on through the whole test, to show that pair mode and a past date
    // both take precedence over it.
    g_ZstAutoOverlay = kOverlayMarketIndex;
    u->data.pairMode = 1;
    g_ZstOverlays.pairFlag = 1;
    g_ZstOverlays.pairMarket = 0;
    std::memcpy(g_ZstOverlays.pairCode, "000001", 7);
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.count, 1);
    EXPECT_EQ(u->overlays.stocks[0], Record(share));
    g_ZstOverlays.pairFlag = 0;
    // Pair mode without a partner shows nothing; it does not fall back to the market index.
    u->UpdateOverlays();
    EXPECT_EQ(u->overlays.count, 0);
    // A past date: the market's composite when the history-day dialog asks for it.
    u->data.pairMode = 0;
    // On a past date the market-index rule does not apply either: the count stays 0 until
    // historyOverlay is set.
    u->ProcessMsg(UNIT_SET_HISDATE, 20240301, 0);
    u->UpdateOverlays();
    EXPECT_EQ(u->overlays.count, 0);
    g_ZstOverlays.historyOverlay = 1;
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.count, 1);
    EXPECT_EQ(u->overlays.stocks[0], Record(shIndex));
}

TEST_F(ZstOverlaysTest, TheTradingDayBeforeADate) {
    // 7 March is left out on purpose, so the step back from the 8th must follow the bars to the
    // 6th and not the calendar.
    const int dates[] = {20240304, 20240305, 20240306, 20240308};
    std::vector<BarRecord> bars(4);
    for (int i = 0; i < 4; ++i) {
        std::memset(&bars[static_cast<std::size_t>(i)], 0, sizeof(BarRecord));
        bars[static_cast<std::size_t>(i)].date = static_cast<std::uint32_t>(dates[i]);
    }
    struct Case {
        int date;
        int want;
        const char* why;
    };
    // Where the bars give no earlier day the calendar decides: 4 March 2024 is a Monday, so the
    // day before it is Friday the 1st.
    const Case cases[] = {
        {20240308, 20240306, "the bar before, over a missing day"},
        {20240305, 20240304, "the bar before"},
        {20240311, 20240308, "a date the bars do not hold: the weekday before"},
        {20240304, 20240301, "the oldest bar: the weekday before"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrevTradingDay(bars.data(), 4, c.date), c.want) << c.why;
    // No bars at all is allowed: a null pointer with a count of 0 leaves the weekday rule, from
    // Monday the 11th to Friday the 8th.
    EXPECT_EQ(PrevTradingDay(nullptr, 0, 20240311), 20240308);
}

TEST_F(ZstOverlaysTest, OverlaysLieInTheBandOnlyWithAFutureAndWithinTenPercent) {
    g_HasDS = 1;  // quotes of extended instruments are kept
    auto u = Make(0, future);
    u->layout.axisCentre = 10.0;
    // Sets up slot k with its quote and its first minute; a price of 0 there stands for an overlay
    // without minutes.
    auto overlay = [&](int k, int stock, float last, bool withMinutes = true) {
        u->overlays.stocks[k] = Record(stock);
        SetQuote(stock, last, last);
        u->overlays.aligned[k][0].price = withMinutes ? last : 0.0f;
    };
    EXPECT_FALSE(u->IsOverlayInBand());  // no overlays
    u->overlays.count = 1;
    overlay(0, share, 10.5f);
    EXPECT_TRUE(u->IsOverlayInBand());
    overlay(0, share, 11.2f);  // 12 %
    EXPECT_FALSE(u->IsOverlayInBand());
    overlay(0, share, 10.0f);  // exactly the centre: no deviation at all
    EXPECT_FALSE(u->IsOverlayInBand());
    // With the centre at 10, 9.2 is 8 % below it and the 10.9 of the second slot 9 % above, so
    // both lie within the ten percent on either side.
    overlay(0, share, 9.2f);
    u->overlays.count = 2;
    overlay(1, shShare, 10.9f);
    EXPECT_TRUE(u->IsOverlayInBand());
    // A price of 30 is far outside the band and would turn the answer to false if this slot were
    // counted.
    overlay(1, shShare, 30.0f, false);  // without minutes it does not count
    EXPECT_TRUE(u->IsOverlayInBand());
    // Neither the instrument nor an overlay a future.
    auto plain = Make(0, shShare);
    plain->layout.axisCentre = 10.0;
    plain->overlays.count = 1;
    plain->overlays.stocks[0] = Record(share);
    SetQuote(share, 10.5f, 10.5f);
    plain->overlays.aligned[0][0].price = 10.5f;
    // The price is only 5 % from the centre, so the missing future alone makes this false; with a
    // future as the overlay the same distance passes.
    EXPECT_FALSE(plain->IsOverlayInBand());
    plain->overlays.stocks[0] = Record(future);
    SetQuote(future, 10.5f, 10.5f);
    EXPECT_TRUE(plain->IsOverlayInBand());
    g_HasDS = 0;
}

TEST_F(ZstOverlaysTest, PairModeSeriesIsTheRatioOrTheSpread) {
    auto u = Make(zststyle::kSeries, share);
    FillToday(*u, 3);  // 10.00, 10.01, 10.02
    u->data.pairMode = 1;
    u->overlays.count = 1;
    u->overlays.stocks[0] = Record(shShare);
    SetQuote(shShare, 5.0f, 0.0f);
    u->overlays.quotes[0].prevClose = 5.0f;
    for (int j = 0; j < 3; ++j) u->overlays.aligned[0][j].price = 5.0f;
    // Minute 1 has no overlay price, and the two graph types treat it differently: the ratio skips
    // it, the spread takes the price as 0.
    u->overlays.aligned[0][1].price = 0.0f;  // no overlay price: the ratio is left alone
    g_TLGraphType = 1;
    // A value no ratio of these prices could give, so an untouched entry can be told from a
    // computed one.
    u->data.series[1] = -7.0f;
    u->UpdateOverlaysLive();
    // 10.00 divided by 5.0.
    EXPECT_FLOAT_EQ(u->data.series[0], 2.0f);
    EXPECT_FLOAT_EQ(u->data.series[1], -7.0f);
    g_TLGraphType = 0;
    u->UpdateOverlaysLive();
    // The spread is 10.00 - 5.0 at minute 0 and 10.01 - 0 at minute 1, where the -7 is now
    // overwritten.
    EXPECT_NEAR(u->data.series[0], 5.0, 1e-5);
    EXPECT_NEAR(u->data.series[1], 10.01, 1e-5);
}

// ---- Warrants ------------------------------------------------------------------------------------

class ZstWarrantOverlaysTest : public IntradayTest {
protected:
    void SetUp() override {
        // The hook is set before the base SetUp runs, so that it is already in place when the base
        // prepares the store.
        GetCoreHooks().createReferenceData = [](StockDataManager&) {
            auto row = [](int market, const char* code) {
                // A relation row is 47 bytes, zero except for the market in byte 0 and the code
                // from byte 2 on.
                std::string b(47, '\0');
                b[0] = static_cast<char>(market);
                std::memcpy(&b[2], code, std::strlen(code));
                return b;
            };
            // More rows than a warrant may show, with the index 999999 among the shares, so both
            // the filter and the limit of three come into play.
            return std::unique_ptr<ReferenceData>(new storetest::RelationsData(
                {row(1, "580001"), row(1, "999999"), row(1, "600001"), row(1, "600002"), row(0, "000001"),
                 row(1, "600003")}));
        };
        IntradayTest::SetUp();
    }
    void TearDown() override {
        IntradayTest::TearDown();
        // Cleared once the base is torn down, so that later tests do not get these relations.
        GetCoreHooks().createReferenceData = nullptr;
    }
};

TEST_F(ZstWarrantOverlaysTest, AWarrantOverlaysAtMostThreeOfItsShares) {
    g_ZstAutoOverlay = kOverlayWarrantUnderlying;
    auto u = Make(0, warrant);
    u->UpdateOverlays();
    // The index 999999 is passed over, the next three shares fill the slots in the order of the
    // rows, and 600003 finds no slot left.
    ASSERT_EQ(u->overlays.count, 3);
    EXPECT_EQ(u->overlays.stocks[0], Record(shShare));
    EXPECT_EQ(u->overlays.stocks[1], Record(Index("600002", 1)));
    EXPECT_EQ(u->overlays.stocks[2], Record(share));
    // Not a warrant: no underlying.
    auto s = Make(0, shShare);
    s->UpdateOverlays();
    // The share 600001 has a row in the relations too, but the rule looks at the chart's own
    // instrument, which must be a warrant.
    EXPECT_EQ(s->overlays.count, 0);
}

}  // namespace
}  // namespace zsttest
