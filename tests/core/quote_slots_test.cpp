#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/bar_files.h"
#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "data_fixture.h"
#include "store_fixture.h"

namespace {

using storetest::StoreEnv;

class SlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        s = env.store.get();
    }
    StoreEnv env;
    StockDataManager* s = nullptr;
};

QuoteRecord Quote(float prev, float last, std::uint32_t volume = 0, float amount = 0) {
    QuoteRecord q{};
    q.prevClose = prev;
    q.last = last;
    q.volume = volume;
    q.amount = amount;
    return q;
}

TEST_F(SlotTest, SetCurrentQuoteBounds) {
    const QuoteRecord q = Quote(1.5f, 2.5f);
    s->SetCurrentQuote(0, s->GetCount(0), &q, nullptr);  // one past the table: nothing
    s->SetCurrentQuote(2, 0, &q, nullptr);
    s->SetCurrentQuote(0, -1, &q, nullptr);
    s->SetCurrentQuote(0, 0, nullptr, nullptr);
    QuoteRecord out;
    for (int i = 0; i < s->GetStockCount(10); ++i) {
        ASSERT_EQ(s->GetCurrentQuote(s->GetStockByIndex(i), &out), 1);
        EXPECT_NE(+out.last, 2.5f) << i;
    }
    // 10003 with the extended markets on: the extended slot of that index.
    g_HasDS = 1;
    for (const char* c : {"A", "B", "C", "D"})
        env.AddExt(c, 31, 2);
    s->SetCurrentQuote(0, 10003, &q, nullptr);
    InstrumentRecord* d = s->GetStockByIndex(10003);
    EXPECT_FLOAT_EQ(+d->prevClose, 1.5f);
    ASSERT_EQ(s->GetCurrentQuote(d, &out), 1);
    EXPECT_FLOAT_EQ(+out.last, 2.5f);
    EXPECT_FLOAT_EQ(s->GetPrevClose(d), 1.5f);
    ASSERT_EQ(s->GetCurrentQuote(s->GetStockByIndex(10002), &out), 1);
    EXPECT_EQ(+out.last, 0.0f);
}

TEST_F(SlotTest, Offset146KeepsTheHostValueOnExchangesAndAMarkerOnExtendedSlots) {
    QuoteRecord q = Quote(1.0f, 1.1f);
    q.extra146 = 0x3F8CCCCD;  // IOPV 1.1 as the host sent it
    s->SetCurrentQuote(1, 5, &q, nullptr);
    QuoteRecord out;
    s->GetCurrentQuote(s->GetStockRecord(1, 5), &out);
    EXPECT_EQ(+out.extra146, 0x3F8CCCCDu);

    g_HasDS = 1;
    InstrumentRecord* e = env.AddExt("IF1202", 47, 3);
    ExtQuoteExtra extra{};
    extra.bytes[0] = 0x42;
    q.extra146 = 0;
    ASSERT_EQ(s->SetExtQuote(e, &q, nullptr, &extra), 1);
    ExtQuoteExtra backExtra;
    ASSERT_EQ(s->GetCurrentQuote(e, &out, nullptr, &backExtra), 1);
    EXPECT_NE(+out.extra146, 0u);
    EXPECT_EQ(backExtra.bytes[0], 0x42);
    // An exchange record never hands out a third record.
    backExtra.bytes[0] = 9;
    s->GetCurrentQuote(s->GetStockRecord(1, 5), &out, nullptr, &backExtra);
    EXPECT_EQ(backExtra.bytes[0], 0);
    EXPECT_EQ(s->SetExtQuote(s->GetStockRecord(1, 5), &q, nullptr, nullptr), 0);
    EXPECT_EQ(s->SetExtQuote(nullptr, &q, nullptr, nullptr), 0);
}

TEST_F(SlotTest, KindFourRecordsLearnThePreviousClose) {
    g_HasDS = 1;
    InstrumentRecord* fx = env.AddExt("USDCNY", 10, 4);
    InstrumentRecord* hk = env.AddExt("00700", 31, 2);
    const QuoteRecord q = Quote(6.3f, 6.31f);
    s->SetExtQuote(fx, &q, nullptr, nullptr);
    s->SetExtQuote(hk, &q, nullptr, nullptr);
    fx->prevClose = 0;
    hk->prevClose = 0;
    QuoteRecord out;
    ASSERT_EQ(s->GetCurrentQuote(fx, &out), 1);
    ASSERT_EQ(s->GetCurrentQuote(hk, &out), 1);
    EXPECT_FLOAT_EQ(+fx->prevClose, 6.3f);
    EXPECT_EQ(+hk->prevClose, 0.0f);
    EXPECT_EQ(s->GetCurrentQuote(fx, nullptr), 0);
    EXPECT_EQ(s->GetCurrentQuote(nullptr, &out), 0);
    EXPECT_EQ(s->GetCurrentQuoteByCode(&out, "USDCNY", 10), 1);
    EXPECT_EQ(s->GetCurrentQuoteByCode(&out, "NONE", 10), 0);
}

TEST_F(SlotTest, StatsAndDetailSlots) {
    OrderStatSummary sum{};
    sum.bytes[4] = 7;
    OrderStatRecord st{};
    st.volumeBase = 123.0f;
    s->SetOrderStats(0, 1, &sum, &st);
    s->SetOrderStats(0, 99, &sum, &st);
    OrderStatSummary outSum;
    OrderStatRecord outSt;
    ASSERT_EQ(s->GetOrderStats(s->GetStockByIndex(1), &outSum, &outSt), 1);
    EXPECT_EQ(outSum.bytes[4], 7);
    EXPECT_EQ(+outSt.volumeBase, 123.0f);
    std::uint8_t block[132];
    std::memset(block, 0xEE, sizeof(block));
    s->SetExtraStats(s->GetStockByIndex(1), block);
    const StockDetailRecord* d = s->GetStockDetail(0, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->extraStats[0], 0xEE);
    EXPECT_EQ(d->extraStats[131], 0xEE);
    EXPECT_EQ(d->pad204, 0);
    EXPECT_EQ(s->GetStockDetail(0, s->GetCount(0)), nullptr);
    EXPECT_EQ(s->GetDerivedStats(2, 0), nullptr);
}

TEST_F(SlotTest, SumDerivedStats) {
    DerivedStatRecord* a = s->GetDerivedStats(0, 1);
    DerivedStatRecord* b = s->GetDerivedStats(1, 1);
    a->w13 = 1, a->w17 = 2, a->w18 = 3, a->w23 = 4;
    b->w13 = 10, b->w17 = 20, b->w18 = 30, b->w23 = 40;
    float out[4] = {9, 9, 9, 9};
    s->SumDerivedStats(0, nullptr, out);
    EXPECT_EQ(out[0] + out[1] + out[2] + out[3], 0.0f);
    const std::int16_t list[] = {1, 10, -1, 16, 10000};
    s->SumDerivedStats(5, list, out);
    EXPECT_EQ(out[0], 11.0f);
    EXPECT_EQ(out[1], 22.0f);
    EXPECT_EQ(out[2], 33.0f);
    EXPECT_EQ(out[3], 44.0f);
}

TEST_F(SlotTest, HasNewTrade) {
    g_HasDS = 1;
    InstrumentRecord* ext = env.AddExt("00700", 31, 2);
    const InstrumentRecord* sz = s->GetStockByIndex(0);
    const QuoteRecord q = Quote(10, 10.5f, 500, 50000);
    const struct {
        const InstrumentRecord* r;
        int amountFlag;
        float lastPrice;
        double lastValue;
        int expect;
    } cases[] = {
        {sz, 0, 10.5f, 499, 1},   // more volume
        {sz, 0, 10.5f, 500, 0},
        {sz, 0, 10.4f, 500, 1},   // price moved on an exchange
        {ext, 0, 10.4f, 500, 0},  // not on an extended market
        {ext, 1, 10.5f, 4.9, 1},  // amount in 万
        {ext, 1, 10.5f, 5.0, 0},
        {nullptr, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasNewTrade(c.r, &q, c.amountFlag, c.lastPrice, c.lastValue), c.expect)
            << c.amountFlag << " " << c.lastPrice << " " << c.lastValue;
    const QuoteRecord none = Quote(10, 0, 500, 1);
    EXPECT_EQ(HasNewTrade(sz, &none, 0, 1, 0), 0);
}

// Day statistics: d0 date, d1, d2..d7 and d34..d37 carry the values used.
std::vector<unsigned char> Day(std::uint32_t date, float buy, float sell) {
    std::vector<unsigned char> d(184, 0);
    std::memcpy(d.data(), &date, 4);
    const float one = 1.0f;
    std::memcpy(d.data() + 4, &one, 4);
    std::memcpy(d.data() + 8, &buy, 4);
    std::memcpy(d.data() + 12, &sell, 4);
    return d;
}

class FundFlowTest : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        target = s->GetStockByIndex(1);
        target->floatShares = 100.0f;
        auto& h = GetCoreHooks();
        h.isOrderFlowEligible = [this](const InstrumentRecord* r, int) { return r == target ? 1 : 0; };
        h.orderFlowStats = [](const OrderStatRecord*, int item) { return item == 32 ? 50.0 : 0.0; };
        h.readDayStats = [this](const InstrumentRecord*, DayStatRecord* out, int max) {
            const int n = std::min<int>(max, static_cast<int>(days.size()));
            const std::size_t first = days.size() - n;  // the newest n, ascending
            for (int i = 0; i < n; ++i)
                std::memcpy(reinterpret_cast<unsigned char*>(out) + 184 * i, days[first + i].data(), 184);
            return n;
        };
        g_DataDate = 20120217;
        // Oldest first; the day on the data date never counts.
        days = {Day(20120210, 10, 0), Day(20120213, 0, 10), Day(20120214, 20, 0), Day(20120215, 30, 0),
                Day(20120216, 40, 0), Day(20120217, 1000, 0)};
    }
    DerivedStatRecord Run(int a, int b) {
        g_NeedRecalc = 1;
        s->CalcFundFlowStats(a, b);
        return *s->GetDerivedStats(0, 1);
    }
    InstrumentRecord* target = nullptr;
    std::vector<std::vector<unsigned char>> days;
};

TEST_F(FundFlowTest, HistorySumsSkipTheDataDate) {
    const DerivedStatRecord d = Run(3, 5);
    // Past days newest first: R = 0.4, 0.3, 0.2, -0.1 (a-1 = 2 and b-1 = 4 of them).
    EXPECT_NEAR(+d.w3, 0.7, 1e-5);
    EXPECT_NEAR(+d.w4, 0.8, 1e-5);
    EXPECT_NEAR(+d.w0, 0.5, 1e-5);
    EXPECT_NEAR(+d.w5, 1.2, 1e-5);
    EXPECT_NEAR(+d.w6, 1.3, 1e-5);
    EXPECT_EQ(+d.streak, 3);
    EXPECT_EQ(+d.positive9, 3);
    EXPECT_EQ(+d.streakToday, 4);
    EXPECT_EQ(+d.positive9Today, 4);
    EXPECT_EQ(g_NeedRecalc, 0);
}

// Day statistics with the P words (d34..d37) set.
std::vector<unsigned char> DayP(std::uint32_t date, float buy, float sell, float d34, float d35, float d36, float d37) {
    std::vector<unsigned char> d = Day(date, buy, sell);
    const float w[4] = {d34, d35, d36, d37};
    std::memcpy(d.data() + 4 * 34, w, sizeof w);
    return d;
}

// The P, A and T sums over both spans; A needs the day bar of the same date, and
// once a date has no bar, the older days get no balance even where a bar exists.
TEST_F(FundFlowTest, PercentBalanceAndTurnoverSums) {
    InstallBarReaders();
    // 002001 day bars (amount 1000, volume 4000); 15 Feb is missing.
    datatest::Bar bar{20120213, 10, 10, 10, 10, 1000.0f, 4000};
    std::vector<datatest::Bar> bars;
    for (std::uint32_t d : {20120213u, 20120214u, 20120216u}) {
        bar.date = d;
        bars.push_back(bar);
    }
    env.WriteRaw("vipdoc/sz/lday/sz002001.day", datatest::BarFile(bars, 100));
    days = {DayP(20120213, 0, 10, 0, 0, 0, 1), DayP(20120214, 20, 0, 0, 0, 0, 0), DayP(20120215, 30, 0, 0, 0, 1, 0),
            DayP(20120216, 40, 0, 0, 1, 0, 2), Day(20120217, 1000, 0)};
    const DerivedStatRecord d = Run(3, 5);
    // Newest first: P = 300, -100, 0, 100; A = 40 x 1000 x 100 / 4000, then 0 (no bar
    // for the 15th, and none after it); T = (buy + sell) / (2 x 100).
    EXPECT_NEAR(+d.w7, 200, 1e-3);
    EXPECT_NEAR(+d.w8, 300, 1e-3);
    EXPECT_NEAR(+d.w9, 200, 1e-3);  // + today's w1 (0: no volume base)
    EXPECT_NEAR(+d.w15, 1000, 1e-3);
    EXPECT_NEAR(+d.w16, 1000, 1e-3);  // not 1500: the 14th's bar is not used
    EXPECT_NEAR(+d.w17, 1000, 1e-3);  // + today's w13 (0)
    EXPECT_NEAR(+d.w19, 0.35, 1e-5);
    EXPECT_NEAR(+d.w20, 0.5, 1e-5);
    EXPECT_NEAR(+d.w14, 0.25, 1e-5);  // S(32) = 50 over 2 x F
    EXPECT_NEAR(+d.w21, 0.6, 1e-5);
    EXPECT_NEAR(+d.w22, 0.75, 1e-5);
}

TEST_F(FundFlowTest, SpansAreOrderedAndRaised) {
    auto same = [](const DerivedStatRecord& x, const DerivedStatRecord& y) {
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    };
    EXPECT_TRUE(same(Run(5, 3), Run(3, 5)));
    EXPECT_TRUE(same(Run(0, 1), Run(2, 2)));
    EXPECT_FALSE(same(Run(2, 2), Run(3, 5)));
}

TEST_F(FundFlowTest, ACancelTellsTheUser) {
    struct Cancel : ProgressSink {
        void Begin(const std::string& text, const std::string&, int) override { texts.push_back(text); }
        void Step(const std::string&, int) override {}
        bool PumpAndCheckCancel() override { return true; }
        void End() override { ++ends; }
        std::vector<std::string> texts;
        int ends = 0;
    } cancel;
    GetCoreHooks().progress = &cancel;
    const DerivedStatRecord d = Run(3, 5);
    EXPECT_EQ(+d.w4, 0.0f);
    EXPECT_EQ(cancel.ends, 2);
    ASSERT_EQ(cancel.texts.size(), 2u);
    EXPECT_EQ(cancel.texts[0], "正在计算，请稍等...");
    ASSERT_EQ(env.messages.size(), 2u);
    EXPECT_EQ(env.messages[0].text, "计算被取消,报表数据不完整！");
    EXPECT_EQ(g_NeedRecalc, 0);
    GetCoreHooks().progress = nullptr;
}

}  // namespace
