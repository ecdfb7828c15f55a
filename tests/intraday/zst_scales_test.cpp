// The value scales of the intraday chart, from arrays laid out by hand: the
// price half-range by axis type and instrument, what widens it (grid orders,
// overlays, averages, the limit price), the volume and open-interest ranges,
// the integer range of the force and order-flow panes, the layer ranges by
// pane kind, the call-auction strip and the alert lines.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/user_options.h"
#include "intraday/grid_order_marks.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"

namespace zsttest {
namespace {

class ZstScalesTest : public IntradayTest {
protected:
    void TearDown() override {
        g_GridOrderMarks.clear();
        GetCoreHooks().orderFlowStats = nullptr;
        IntradayTest::TearDown();
    }
    // Today's records at these prices (averages equal), centred on the previous close.
    static void Day(ZST_UNIT& u, float prevClose, const std::vector<float>& prices) {
        u.data.quote = QuoteRecord{};
        u.data.quote.prevClose = prevClose;
        u.layout.axisCentre = prevClose;
        std::memset(static_cast<void*>(u.data.minutes), 0, sizeof u.data.minutes);
        for (std::size_t i = 0; i < prices.size(); ++i) {
            MinuteRecord& m = u.data.minutes[i];
            m.minute = static_cast<std::uint16_t>(571 + i);
            m.price = m.average = prices[i];
            m.volume = 100;
        }
        u.data.recordCount = u.data.shownCount = static_cast<int>(prices.size());
    }
    static std::vector<float> Flat(float price, int n = 30) { return std::vector<float>(static_cast<std::size_t>(n), price); }
};

// ---- The price half-range -----------------------------------------------------------------

TEST_F(ZstScalesTest, HalfRangeByAxisTypeAndInstrument) {
    struct Case {
        const char* what;
        const char* code;
        int market;
        int axisType;
        float prevClose;
        std::vector<float> prices;
        double half;
    };
    const Case cases[] = {
        // 0.004 x 10 = 0.04 is below the two-decimal minimum.
        {"flat share, normal axis", "000001", 0, 0, 10.0f, Flat(10.0f), 0.07},
        // 0.01 x 3000, not 0.004 x 3000.
        {"flat index above 1000", "999999", 1, 0, 3000.0f, Flat(3000.0f), 30.0},
        {"moving share, normal axis", "000001", 0, 0, 10.0f, {10.0f, 10.12f, 9.95f, 10.03f}, 0.12},
        // Neither minimum: exactly the largest distance, here below both minimums.
        {"moving share, full-range axis", "000001", 0, 2, 10.0f, {10.0f, 10.02f, 9.97f, 10.01f}, 0.03},
        // The limit 11.00 of a 10 % share.
        {"limit axis on a share", "000001", 0, 1, 10.0f, {10.0f, 10.02f, 9.99f}, 1.0},
        // A bond has no limit: the data alone, not an axis from 0 to twice the price.
        {"limit axis on a bond", "111001", 0, 1, 100.0f, {100.0f, 100.05f, 99.98f}, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ZstAxisType = c.axisType;
        auto u = Make(0, Index(c.code, c.market));
        Day(*u, c.prevClose, c.prices);
        u->ComputeScales();
        EXPECT_NEAR(u->layout.priceHalfRange, c.half, 1e-4);
    }
}

TEST_F(ZstScalesTest, APastDateKeepsTheMinimumsOnAnyAxis) {
    g_ZstAxisType = 2;
    auto u = Make(0, share);
    u->ProcessMsg(UNIT_SET_HISDATE, 20240301, 0);
    Day(*u, 10.0f, {10.0f, 10.02f});
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.07, 1e-6);
    // The limit of axis type 1 belongs to today's chart only.
    g_ZstAxisType = 1;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.07, 1e-6);
}

TEST_F(ZstScalesTest, WithoutRecordsTheQuotesHighAndLowAndTheMinimumVolume) {
    auto u = Make(0, share);
    Day(*u, 10.0f, {});
    u->data.quote.high = 10.5f;
    u->data.quote.low = 9.8f;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.5, 1e-5);
    EXPECT_NEAR(u->layout.volumeMax, 33.0, 1e-9);
    // No high or low yet: the previous close, then the minimum.
    u->data.quote.high = u->data.quote.low = 0.0f;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.07, 1e-6);
}

TEST_F(ZstScalesTest, AGridOrderOfTheInstrumentStaysInsideThePane) {
    auto u = Make(0, share);
    Day(*u, 10.0f, Flat(10.0f));
    auto mark = [](int market, const char* code, float price) {
        GridOrderMark g{};
        g.market = static_cast<std::uint8_t>(market);
        std::memcpy(g.code, code, std::strlen(code));
        g.price = price;
        g_GridOrderMarks.push_back(g);
    };
    mark(0, "000002", 20.0f);  // another instrument
    mark(1, "000001", 30.0f);  // the same code on the other exchange
    mark(0, "000001", 0.0f);   // no price
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.07, 1e-6);
    mark(0, "000001", 12.0f);
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 2.072, 1e-5);  // 12 x 1.006
    // Below the prices: lowered to price - 0.6 %.
    g_GridOrderMarks.clear();
    mark(0, "000001", 9.0f);
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 1.054, 1e-5);  // 10 - (9 - 0.054)
}

TEST_F(ZstScalesTest, AnOutlyingAverageIsReplacedBeforeTheAveragesWiden) {
    auto u = Make(0, share);
    std::vector<float> prices;
    for (int i = 0; i <= 10; ++i) prices.push_back(10.0f + 0.01f * i);
    Day(*u, 10.0f, prices);  // half-range 0.10 from the prices
    u->data.minutes[0].average = 19.0f;  // 90 half-ranges off
    u->data.minutes[5].average = 10.9f;  // 9 half-ranges off
    u->data.minutes[6].average = 10.9f;
    u->data.minutes[7].average = 10.7f;  // 7: kept
    u->ComputeScales();
    EXPECT_FLOAT_EQ(+u->data.minutes[0].average, 10.0f);  // the previous close
    EXPECT_FLOAT_EQ(+u->data.minutes[5].average, +u->data.minutes[4].average);
    EXPECT_FLOAT_EQ(+u->data.minutes[6].average, +u->data.minutes[4].average);
    EXPECT_FLOAT_EQ(+u->data.minutes[7].average, 10.7f);
    EXPECT_NEAR(u->layout.priceHalfRange, 0.70, 1e-5);  // the kept average widens it
    // A second pass changes nothing more.
    std::vector<MinuteRecord> once(u->data.minutes, u->data.minutes + 11);
    u->ComputeScales();
    EXPECT_EQ(std::memcmp(once.data(), u->data.minutes, sizeof(MinuteRecord) * 11), 0);
    EXPECT_NEAR(u->layout.priceHalfRange, 0.70, 1e-5);
    // A flat day on the full-range axis has no half-range to measure by: its
    // averages stay and give the range.
    g_ZstAxisType = 2;
    Day(*u, 10.0f, Flat(10.0f, 5));
    u->data.minutes[3].average = 10.01f;
    u->ComputeScales();
    EXPECT_FLOAT_EQ(+u->data.minutes[3].average, 10.01f);
    EXPECT_NEAR(u->layout.priceHalfRange, 0.01, 1e-5);
}

TEST_F(ZstScalesTest, AveragesWidenTheRangeOnlyWhereTheAverageLineIsDrawn) {
    struct Case {
        const char* what;
        const char* code;
        int market;
        int averageLine;
        double half;  // the averages' 50, or the minimum of the instrument
    };
    const Case cases[] = {
        {"share", "000001", 0, 1, 50.0},
        {"index with the host's average", "999999", 1, 0, 30.0},
        {"block index: its own average", "880001", 1, 1, 50.0},
        {"bond", "111001", 0, 0, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto u = Make(0, Index(c.code, c.market));
        u->data.localAverage = u->isIndex && std::strncmp(c.code, "880", 3) == 0;
        Day(*u, 3000.0f, Flat(3000.0f, 5));
        u->data.minutes[2].average = 3050.0f;
        u->ComputeScales();
        EXPECT_EQ(u->layout.averageLine, c.averageLine);
        EXPECT_EQ(u->layout.volumeSticks, 1);
        EXPECT_NEAR(u->layout.priceHalfRange, c.half, 1e-3);
    }
}

// ---- Past days, overlays -------------------------------------------------------------------

TEST_F(ZstScalesTest, PastDaysWithAPreviousCloseWidenTheRange) {
    auto u = Make(0, share);
    Day(*u, 10.0f, Flat(10.0f));
    MultiDay(*u, 2);  // day d at 10 + d + i x 0.001
    u->overlays.dayBuffers[0][100].volume = 5000;
    u->overlays.dayBuffers[1][100].volume = 7000;
    u->overlays.dayPrevClose[0] = 9.5f;
    u->overlays.dayPrevClose[1] = 0.0f;  // no previous close: left out
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.239, 1e-4);  // day 0's 10.239
    EXPECT_NEAR(u->layout.volumeMax, 5500.0, 1e-6);
    u->overlays.dayPrevClose[1] = 10.5f;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 1.239, 1e-4);
    EXPECT_NEAR(u->layout.volumeMax, 7700.0, 1e-6);
}

TEST_F(ZstScalesTest, AnOverlayMapsByItsPreviousCloseOrInAbsoluteModeByItsPrice) {
    // A share at 10 with an overlay at twice its price: mapped onto the chart's centre.
    auto u = Make(0, share);
    Day(*u, 10.0f, Flat(10.0f));
    SetQuote(shShare, 20.0f, 20.4f);
    u->overlays.count = 1;
    u->overlays.stocks[0] = Record(shShare);
    for (int j = 0; j < 30; ++j) u->overlays.aligned[0][j].price = 20.0f + 0.01f * j;  // up to 20.29
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.145, 1e-4);  // 20.29 x 10 / 20
    EXPECT_EQ(u->overlays.absolute, 0);
    // An overlay without a first price does not count.
    u->overlays.aligned[0][0].price = 0.0f;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.priceHalfRange, 0.07, 1e-6);

    // Pair mode on a future with an overlay within its band: its own prices.
    g_HasDS = 1;
    auto f = Make(0, future);
    f->data.pairMode = 1;
    Day(*f, 10.0f, Flat(10.0f));
    SetQuote(share, 10.5f, 10.5f);
    f->overlays.count = 1;
    f->overlays.stocks[0] = Record(share);
    for (int j = 0; j < 30; ++j) f->overlays.aligned[0][j].price = 10.5f + 0.01f * (j % 11);  // up to 10.60
    f->ComputeScales();
    EXPECT_EQ(f->overlays.absolute, 1);
    EXPECT_EQ(f->layout.arbitrage, 0);
    EXPECT_NEAR(f->layout.priceHalfRange, 0.60, 1e-4);
    // With the arbitrage line the first overlay spans its two margins.
    g_HasTLLine = 1;
    g_UPTLSpan = 1;
    g_DownTLSpan = 2;
    f->ComputeScales();
    EXPECT_EQ(f->layout.arbitrage, 1);
    EXPECT_NEAR(f->layout.priceHalfRange, 1.60, 1e-4);  // 10.60 + 1
    // Not in a custom layout.
    auto embedded = Make(0, future, 0, 1);
    embedded->data.pairMode = 1;
    Day(*embedded, 10.0f, Flat(10.0f));
    embedded->overlays.count = 1;
    embedded->overlays.stocks[0] = Record(share);
    embedded->overlays.aligned[0][0].price = 10.5f;
    embedded->ComputeScales();
    EXPECT_EQ(embedded->overlays.absolute, 1);
    EXPECT_FALSE(embedded->IsAbsoluteOverlay());
    EXPECT_EQ(embedded->layout.arbitrage, 0);
    g_HasDS = 0;
}

// ---- Volume, open interest, series, force ------------------------------------------------------

TEST_F(ZstScalesTest, ADamagedVolumeIsClearedInTheRecord) {
    auto u = Make(0, share);
    Day(*u, 10.0f, Flat(10.0f, 4));
    u->data.minutes[1].volume = 4'290'000'001u;
    u->data.minutes[2].volume = 4'290'000'000u;  // not above: kept
    u->data.minutes[3].volume = 2000;
    u->ComputeScales();
    EXPECT_EQ(+u->data.minutes[1].volume, 0u);
    EXPECT_EQ(+u->data.minutes[2].volume, 4'290'000'000u);
    EXPECT_NEAR(u->layout.volumeMax, 4'290'000'000.0 * 1.1, 1.0);
    u->data.minutes[2].volume = 100;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.volumeMax, 2200.0, 1e-6);
}

TEST_F(ZstScalesTest, OpenInterestOfAFutureIsPaddedByAtLeastThirty) {
    g_HasDS = 1;
    auto u = Make(0, future);
    ASSERT_TRUE(u->IsFutures());
    Day(*u, 3000.0f, Flat(3000.0f, 3));
    SetOpenInterest(u->data.minutes[0], 5000);
    SetOpenInterest(u->data.minutes[1], 5050);
    SetOpenInterest(u->data.minutes[2], 5020);
    u->ComputeScales();
    EXPECT_NEAR(u->layout.oiMin, 4970.0, 1e-6);  // spread 50, taken as 100
    EXPECT_NEAR(u->layout.oiMax, 5080.0, 1e-6);
    SetOpenInterest(u->data.minutes[2], 6000);
    u->ComputeScales();
    EXPECT_NEAR(u->layout.oiMin, 4700.0, 1e-6);  // spread 1000
    EXPECT_NEAR(u->layout.oiMax, 6300.0, 1e-6);
    g_HasDS = 0;
}

TEST_F(ZstScalesTest, TheIntegerRange) {
    const std::pair<double, int> cases[] = {{0, 4}, {3.9, 4}, {5, 8}, {7, 8}, {8, 8}, {100, 108}, {7000, 7352}};
    for (auto [v, r] : cases) EXPECT_EQ(ZstIntRange(v), r) << v;
}

TEST_F(ZstScalesTest, ForceRangeLeavesOutTheNewestMinute) {
    auto u = Make(zststyle::kForce, share);
    Day(*u, 10.0f, Flat(10.0f, 4));
    SetBuyForce(u->data.minutes[0], 30);
    SetSellForce(u->data.minutes[1], 100);
    SetBuyForce(u->data.minutes[2], 60);
    SetBuyForce(u->data.minutes[3], 100000);  // the minute in progress
    u->ComputeScales();
    EXPECT_EQ(u->layout.forceMax, 108);
}

TEST_F(ZstScalesTest, SeriesRangeIsPaddedBeyondItsValues) {
    auto u = Make(zststyle::kSeries, blockIndex);
    u->data.localAverage = 1;
    Day(*u, 1000.0f, Flat(1000.0f, 3));
    u->ComputeScales();
    EXPECT_EQ(u->layout.seriesPresent, 0);
    EXPECT_NEAR(u->layout.seriesMagnitude, 3.0, 1e-9);  // 1 while the series stays 0
    EXPECT_NEAR(u->layout.seriesMax, 0.01 + 0.03 * 0.0625, 1e-9);
    EXPECT_NEAR(u->layout.seriesMin, -0.01 - 0.03 * 0.0625, 1e-9);
    u->data.series[0] = 0.5f;
    u->data.series[1] = -0.25f;
    u->ComputeScales();
    EXPECT_EQ(u->layout.seriesPresent, 1);
    EXPECT_NEAR(u->layout.seriesMagnitude, 1.5, 1e-6);
    const double pad = (0.75 + 0.01) * 0.0625;
    EXPECT_NEAR(u->layout.seriesMax, 0.5 + pad, 1e-6);
    EXPECT_NEAR(u->layout.seriesMin, -0.25 - pad, 1e-6);
}

// ---- Layer ranges by pane kind ------------------------------------------------------------------

TEST_F(ZstScalesTest, OrderBookKindsTotalsNetAndCancellations) {
    auto u = Make(11, share);
    Day(*u, 10.0f, Flat(10.0f, 3));
    auto book = [&](int i, std::uint32_t bid, std::uint32_t ask, float netBid, float bidCancels, float netAsk,
                    float askCancels) {
        OrderBookMinute& b = u->data.orderBook[i];
        b.f6 = bid;
        b.f14 = ask;
        std::memcpy(&b.f22, &netBid, 4);
        std::memcpy(&b.f26, &bidCancels, 4);
        std::memcpy(&b.f30, &netAsk, 4);
        std::memcpy(&b.f34, &askCancels, 4);
    };
    // Before any data: kind 11 at least 4 either side, kind 12 at least 4.2.
    u->ComputeScales();
    EXPECT_DOUBLE_EQ(u->layout.layerMax[11], 4.0);
    EXPECT_DOUBLE_EQ(u->layout.layerMin[11], -4.0);
    EXPECT_NEAR(u->layout.layerMax[12], 4.2, 1e-9);
    EXPECT_DOUBLE_EQ(u->layout.layerMin[12], 0.0);
    book(0, 1000, 300, 900.0f, 10.7f, -5.0f, 3.0f);  // the first minute's net values do not count
    book(1, 5000, 7000, 40.9f, 20.0f, -60.0f, 30.0f);
    book(2, 300, 200, 12.0f, -3.0f, 15.0f, 5.0f);
    u->data.orderBookCount = 3;
    u->ComputeScales();
    EXPECT_DOUBLE_EQ(u->layout.layerMax[10], 7352.0);  // R(7000)
    EXPECT_DOUBLE_EQ(u->layout.layerMin[10], 0.0);
    EXPECT_DOUBLE_EQ(u->layout.layerMax[11], 44.0);  // R(40)
    EXPECT_DOUBLE_EQ(u->layout.layerMin[11], -44.0);
    EXPECT_NEAR(u->layout.layerMax[12], 38.0 * 1.05, 1e-6);  // ask cancels 3 + 30 + 5; bids 10.7 + 20
}

TEST_F(ZstScalesTest, OrderStatisticKindsByTheirItems) {
    // items[record][item]; the record's head word names its minute.
    std::map<std::pair<int, int>, double> items = {
        // 资金驱动力: 40 - 41 = 8, 42 + 44 - 43 - 45 = 8, 46 + 48 - 47 - 49 = 4.
        {{0, 40}, 10}, {{0, 41}, 2}, {{0, 42}, 5}, {{0, 43}, 1}, {{0, 44}, 5}, {{0, 45}, 1},
        {{0, 46}, 3}, {{0, 47}, 1}, {{0, 48}, 3}, {{0, 49}, 1},
        // 涨跌动因 items 0, 1; 大单差分 14 + 12 against 15 + 13; 大单动向 32 + 30, 33 + 31.
        {{0, 0}, 20}, {{1, 1}, 30}, {{1, 12}, 5}, {{1, 14}, 6}, {{0, 13}, 50}, {{0, 15}, 1},
        {{0, 30}, 1}, {{0, 32}, 1}, {{1, 31}, 1}, {{1, 33}, 2},
    };
    GetCoreHooks().orderFlowStats = [&items](const OrderStatRecord* r, int item) {
        auto it = items.find({r->head, item});
        return it == items.end() ? 0.0 : it->second;
    };
    auto u = Make(5, share);
    Day(*u, 10.0f, Flat(10.0f, 2));
    for (int i = 0; i < 2; ++i) u->data.orderStats[i].head = static_cast<std::uint16_t>(i);
    u->data.orderStatCount = 2;
    u->ComputeScales();
    const ZstLayout& L = u->layout;
    // Every value positive: the range still reaches down to 0.
    EXPECT_NEAR(L.layerMax[5], 8.0 * 1.05, 1e-9);
    EXPECT_DOUBLE_EQ(L.layerMin[5], 0.0);
    EXPECT_NEAR(L.layerMax[6], 4.0 * 1.05, 1e-9);  // 42 - 43 and 44 - 45
    EXPECT_DOUBLE_EQ(L.layerMin[6], 0.0);
    EXPECT_NEAR(L.layerMax[7], 4.0 * 1.05, 1e-9);  // 3 is below the least range
    EXPECT_DOUBLE_EQ(L.layerMax[8], 32.0);          // R(30)
    EXPECT_DOUBLE_EQ(L.layerMax[9], 56.0);          // R(51): 15 + 13 of the first minute
    // A falling drive reaches below 0.
    items[{1, 41}] = 7;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.layerMin[5], -7.0 * 1.05, 1e-9);
    EXPECT_NEAR(u->layout.layerMax[5], 8.0 * 1.05, 1e-9);
}

// ---- Call auction, alerts -----------------------------------------------------------------------

TEST_F(ZstScalesTest, CallAuctionStrip) {
    auto u = Make(zststyle::kAuction, share);
    Day(*u, 10.0f, {});
    const std::pair<float, std::uint32_t> steps[] = {{10.1f, 1000}, {9.7f, 3000}, {10.2f, 1999}};
    for (int k = 0; k < 3; ++k) {
        u->data.auction[k].price = steps[k].first;
        u->data.auction[k].volume = steps[k].second;
    }
    u->data.auctionCount = 3;
    u->ComputeScales();
    EXPECT_NEAR(u->layout.auctionHalfRange, 0.3, 1e-5);
    EXPECT_EQ(u->layout.auctionVolumeMax, 3300);
}

TEST_F(ZstScalesTest, AlertLinesFromTheFirstRowOfTheInstrument) {
    auto row = [](int at, const char* code, int market, float upper, float lower) {
        AlertStockRecord& a = g_AlertStocks[static_cast<std::size_t>(at)];
        a = AlertStockRecord{};
        std::memcpy(a.code, code, 6);
        a.market = static_cast<std::int8_t>(market);
        a.upperPrice = upper;
        a.lowerPrice = lower;
    };
    row(0, "000001", 1, 50.0f, 40.0f);  // the Shanghai code of the same digits
    row(1, "000002", 0, 60.0f, 30.0f);
    row(2, "000001", 0, 11.0f, 9.0f);
    row(3, "000001", 0, 12.0f, 8.0f);  // a later row: not read
    g_AlertStockCount = 4;
    auto u = Make(0, share);
    Day(*u, 10.0f, Flat(10.0f));
    u->ComputeScales();
    EXPECT_FLOAT_EQ(u->layout.alertUpper, 11.0f);
    EXPECT_FLOAT_EQ(u->layout.alertLower, 9.0f);
    row(2, "000001", 0, 11.0f, 0.0f);
    u->ComputeScales();
    EXPECT_FLOAT_EQ(u->layout.alertUpper, 11.0f);
    EXPECT_FLOAT_EQ(u->layout.alertLower, -0.0001f);
    // Rows past the count are not read.
    g_AlertStockCount = 2;
    u->ComputeScales();
    EXPECT_FLOAT_EQ(u->layout.alertUpper, -0.0001f);
    EXPECT_FLOAT_EQ(u->layout.alertLower, -0.0001f);
}

}  // namespace
}  // namespace zsttest
