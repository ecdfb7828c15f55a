// The simulated host's market answers read back by the terminal's decoders over
// loopback: ticks, bars, past minutes, order queues and listed quotes, on a
// simulated Wednesday at 14:00.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/request_catalogue.h"
#include "comm/request_ids.h"
#include "comm_fixture.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "hostsim/market_data_answers.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "support/testutil.h"

namespace {

constexpr int kDate = 20261223;      // a Wednesday
constexpr int kPastDate = 20261218;  // the Friday before

class HostMarketTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        plat::clock_control::SetVirtualLocal(2026, 12, 23, 14, 0, 0);
        ResetLoginSession();
        g_HomePath = dir.str();
        dir.write("hq_cache/.keep", "");
        market = std::make_shared<hostsim::SyntheticMarket>(5, 120);
        // The store holds the host's instruments, as after a login.
        for (int m = 0; m < 2; ++m) commtest::SaveHostCodeTable(*market, m);
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        ASSERT_TRUE(store->LoadCodeTables(1));
        host.SetMarket(market);
        g_SessionXorTable[0] = proto::kSessionXor0;
        g_SessionXorTable[3] = proto::kSessionXor3;
        savedBatch = g_NetBatchSize;
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
    }
    void TearDown() override {
        frame.onReply = {};
        CommTest::TearDown();
        g_pStockDataManager = nullptr;
        store.reset();
        ResetLoginSession();
        ResetCoreHooks();
        g_NetBatchSize = savedBatch;
        g_HomePath.clear();
        plat::clock_control::SetReal();
    }
    // Sends one request and runs decode on its reply while the reply is in hand.
    bool Ask(const std::function<int()>& send, int sent, const std::function<void()>& decode) {
        bool got = false;
        frame.onReply = [&](const commtest::ArrivedReply&) {
            decode();
            got = true;
        };
        g_RequestSeqId = NextRequestId(&counter, 6);
        g_RequestTag = 60;
        EXPECT_EQ(send(), sent);
        const bool ok = commtest::PumpUntil([&] { return got; }, 5000);
        frame.onReply = {};
        return ok;
    }
    InstrumentRecord* Stored(int m, const char* code) { return store->GetStockByCode(code, m); }
    const hostsim::SynthInstrument& Synth(int m, const char* code) { return *market->Find(m, code); }
    bool VersionChecked() {
        return Ask([&] { return rb.ReqVersionCheck("qova", 5.81f, 1); }, 1, [] {
            char msg[256];
            DecodeVersionCheck(msg, sizeof msg, true);
        }) && g_HostVersionChecked;
    }

    qtest::TempDir dir;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    std::unique_ptr<StockDataManager> store;
    RequestBuffer rb;
    std::uint16_t counter = 0;
    int savedBatch = 0;
};

void ExpectTicks(const std::vector<hostsim::SynthTick>& want, std::size_t from, const TickRecord* got, int n,
                 int decimals, bool withTrades, const char* name) {
    for (int i = 0; i < n; ++i) {
        const hostsim::SynthTick& w = want[from + static_cast<std::size_t>(i)];
        const TickRecord& g = got[i];
        EXPECT_EQ(+g.time, w.minute) << name << " tick " << i;
        EXPECT_EQ(+g.price, decimals < 3 ? w.price * 10 : w.price) << name << " tick " << i;
        EXPECT_EQ(+g.volume, w.volume) << name << " tick " << i;
        EXPECT_EQ(+g.trades, withTrades ? w.trades : 0u) << name << " tick " << i;
        EXPECT_EQ(+g.flags, w.flags) << name << " tick " << i;
    }
}

TEST_F(HostMarketTest, TicksOfTodayAndOfAPastDay) {
    const struct {
        const char* name;
        int market;
        const char* code;
        bool form;
        int first, count;
    } cases[] = {
        {"stock, newest page", 0, "000003", true, 0, 1000},
        {"stock, older page", 0, "000003", false, 30, 40},
        {"three-decimal fund", 0, "159001", true, 0, 1000},
        {"index volumes in hundreds", 1, "999999", true, 5, 100},
        {"beyond the day", 1, "600002", true, 5000, 10},
    };
    static TickRecord out[2000];
    for (const auto& c : cases) {
        InstrumentRecord* r = Stored(c.market, c.code);
        ASSERT_NE(r, nullptr) << c.name;
        const auto want = hostsim::DayTicks(*market, Synth(c.market, c.code), 0);
        ASSERT_EQ(want.size(), 181u * 3) << c.name;  // 09:30 .. 14:00
        const std::size_t to = want.size() > static_cast<std::size_t>(c.first) ? want.size() - c.first : 0;
        const std::size_t from = to > static_cast<std::size_t>(c.count) ? to - c.count : 0;
        int n = -1;
        ASSERT_TRUE(Ask([&] { return rb.ReqTicks(r, c.first, c.count, c.form); }, 1,
                        [&] { n = DecodeTicks(r, out, 2000); }))
            << c.name;
        EXPECT_EQ(host.Requests().back().code(), c.form ? 4037 : 1327) << c.name;
        ASSERT_EQ(n, static_cast<int>(to - from)) << c.name;
        ExpectTicks(want, from, out, n, Synth(c.market, c.code).decimals, true, c.name);
    }

    // A past day: its previous close comes with the ticks; no trade counts.
    InstrumentRecord* r = Stored(0, "000003");
    const auto want = hostsim::DayTicks(*market, Synth(0, "000003"), kPastDate);
    ASSERT_EQ(want.size(), 240u * 3);
    std::uint32_t value = 0;
    int n = -1;
    ASSERT_TRUE(Ask([&] { return rb.ReqHisTicks(r, kPastDate, 0, 100); }, 1,
                    [&] { n = DecodeHisTicks(r, out, 2000, &value); }));
    EXPECT_EQ(host.Requests().back().code(), 4021);
    ASSERT_EQ(n, 100);
    ExpectTicks(want, want.size() - 100, out, n, 2, false, "past day");
    float prevClose;
    std::memcpy(&prevClose, &value, 4);
    EXPECT_GT(prevClose, 1.0f);
}

TEST_F(HostMarketTest, BarsOfEveryPeriodForm) {
    g_NetBatchSize = 140;
    const struct {
        const char* name;
        int market;
        const char* code;
        int period, multiplier, first, count;
    } cases[] = {
        {"day bars, newest", 0, "000003", 4, 1, 0, 140},
        {"day bars, an older block", 0, "000003", 4, 1, 140, 140},
        {"index day bars carry counts", 0, "399001", 4, 1, 0, 50},
        {"weeks", 1, "600002", 5, 1, 0, 60},
        {"months", 1, "600002", 6, 1, 0, 15},
        {"five minutes", 0, "000003", 0, 1, 0, 200},
        {"one minute, paged", 0, "000003", 7, 1, 100, 300},
        {"three minutes", 0, "000003", 8, 3, 0, 50},
        {"three-decimal fund", 0, "159001", 4, 1, 0, 20},
    };
    static BarRecord out[800];
    for (const auto& c : cases) {
        InstrumentRecord* r = Stored(c.market, c.code);
        ASSERT_NE(r, nullptr) << c.name;
        const auto all = hostsim::PeriodBars(*market, Synth(c.market, c.code), c.period, c.multiplier);
        ASSERT_GE(static_cast<int>(all.size()), c.first + c.count) << c.name;
        const std::size_t to = all.size() - static_cast<std::size_t>(c.first);
        const std::size_t from = to - static_cast<std::size_t>(c.count);
        int n = -1;
        ASSERT_TRUE(Ask([&] { return rb.ReqAnalysisData(r, c.first, c.count, c.period, c.multiplier); }, 0,
                        [&] { n = DecodeAnalysisData(r, out, 800, c.period, c.first); }))
            << c.name;
        ASSERT_EQ(n, c.count) << c.name;
        for (int i = 0; i < n; ++i) {
            const hostsim::SynthBar& w = all[from + static_cast<std::size_t>(i)];
            const BarRecord& g = out[i];
            const double tol = 1e-3 + std::abs(w.close) * 1e-9;
            EXPECT_EQ(+g.date, w.date) << c.name << " bar " << i;
            EXPECT_NEAR(+g.open, w.open / 1000.0, tol) << c.name << " bar " << i;
            EXPECT_NEAR(+g.close, w.close / 1000.0, tol) << c.name << " bar " << i;
            EXPECT_NEAR(+g.high, w.high / 1000.0, tol) << c.name << " bar " << i;
            EXPECT_NEAR(+g.low, w.low / 1000.0, tol) << c.name << " bar " << i;
            EXPECT_EQ(+g.volume, w.volume) << c.name << " bar " << i;
            EXPECT_FLOAT_EQ(+g.amount, w.amount) << c.name << " bar " << i;
            EXPECT_EQ(+g.count1, w.up) << c.name << " bar " << i;
            EXPECT_EQ(+g.count2, w.down) << c.name << " bar " << i;
        }
    }
    // Day bars have today's date last; minute bars end at 14:00.
    EXPECT_EQ(hostsim::PeriodBars(*market, Synth(0, "000003"), 4, 1).back().date, static_cast<std::uint32_t>(kDate));
    EXPECT_EQ(hostsim::PeriodBars(*market, Synth(0, "000003"), 7, 1).back().date >> 16, 14u * 60 + 1);
}

TEST_F(HostMarketTest, DelistedBarsUnderTheFormerCode) {
    static const LocalStockEntry list[1] = {{2, {'3', '9', '4', '0', '0', '1'}, 0, {}, 0, 1, 0}};
    static std::uint8_t record[320];
    std::memset(record, 0, sizeof record);
    std::memcpy(record, "394001", 6);
    record[16] = 0;
    std::memcpy(record + 18, "000005", 6);
    GetCoreHooks().getLocalStockList = [](const LocalStockEntry** out) {
        *out = list;
        return 1;
    };
    GetCoreHooks().findDelisted = [](const char* code) -> const std::uint8_t* {
        return std::memcmp(code, "394001", 6) == 0 ? record : nullptr;
    };
    InstrumentRecord delisted{};
    std::memcpy(delisted.code, "394001", 6);
    g_NetBatchSize = 140;
    static BarRecord out[100];
    int n = -1;
    ASSERT_TRUE(Ask([&] { return rb.ReqAnalysisData(&delisted, 0, 60, 4, 1); }, 0,
                    [&] { n = DecodeAnalysisData(&delisted, out, 100, 4, 0); }));
    EXPECT_EQ(host.Requests().back().code(), 1323);
    const auto all = hostsim::PeriodBars(*market, Synth(0, "000005"), 4, 1);
    ASSERT_EQ(n, 60);
    EXPECT_EQ(+out[59].date, all.back().date);
    EXPECT_NEAR(+out[59].close, all.back().close / 1000.0, 1e-3);
    EXPECT_NEAR(+out[0].open, all[all.size() - 60].open / 1000.0, 1e-3);
}

TEST_F(HostMarketTest, PastMinutesInBothForms) {
    InstrumentRecord* r = Stored(1, "600004");
    ASSERT_NE(r, nullptr);
    // The middle tick of each minute is that minute's price.
    const auto ticks = hostsim::DayTicks(*market, Synth(1, "600004"), kPastDate);
    const struct {
        const char* name;
        int newMinutes;
        std::uint16_t code;
    } cases[] = {{"anchored", 1, 4075}, {"chained", 0, 4020}};
    for (const auto& c : cases) {
        g_HostNewMinuteProtocol = c.newMinutes;
        static MinuteRecord out[240];
        std::uint32_t value = 0;
        int n = -1;
        ASSERT_TRUE(Ask([&] { return rb.ReqHisMinuteData(r, kPastDate); }, 1,
                        [&] { n = DecodeHisMinuteData(r, out, &value, kPastDate); }))
            << c.name;
        EXPECT_EQ(host.Requests().back().code(), c.code) << c.name;
        ASSERT_EQ(n, 240) << c.name;
        for (int i = 0; i < 240; ++i)
            EXPECT_NEAR(+out[i].price, ticks[3 * static_cast<std::size_t>(i) + 1].price / 100.0, 1e-3)
                << c.name << " minute " << i;
        EXPECT_EQ(+out[239].minute, 899) << c.name;
    }
}

TEST_F(HostMarketTest, LevelVolumesAndQueuesOnlyAfterTheVersionReply) {
    // 000009 queues 64 bid orders, more than the 50 the row keeps.
    const char* codes[2] = {"000009", "000002"};
    std::uint8_t entries[22] = {};
    for (int i = 0; i < 2; ++i) {
        entries[11 * i] = 0;
        std::memcpy(entries + 11 * i + 1, codes[i], 6);
    }
    auto askQueues = [&](OrderQueueRow* rows) {
        int n = -1;
        EXPECT_TRUE(Ask([&] { return rb.ReqOrderQueue(entries, 2, true); }, 1,
                        [&] { n = DecodeOrderQueue(rows, 2); }));
        return n;
    };
    auto askQuote = [&](InstrumentRecord* r, QuoteRecord* q) {
        QuoteExtRecord ext{};
        EXPECT_TRUE(Ask([&] { return rb.ReqQuote(r); }, 1, [&] { DecodeQuoteOne(r, q, &ext); }));
    };
    InstrumentRecord* r = Stored(0, "000009");
    ASSERT_NE(r, nullptr);

    OrderQueueRow rows[2];
    ASSERT_EQ(askQueues(rows), 2);
    EXPECT_EQ(std::memcmp(rows[0].code, "000009", 6), 0);
    for (const auto& row : rows)
        EXPECT_TRUE(std::all_of(row.queue.bytes, row.queue.bytes + sizeof row.queue.bytes, [](auto b) { return b == 0; }));
    QuoteRecord q{};
    askQuote(r, &q);
    EXPECT_GT(+q.last, 1.0f);
    EXPECT_EQ(+q.bidVol[0], 0u);
    EXPECT_EQ(host.Requests().back().body.size(), 15u);

    ASSERT_TRUE(VersionChecked());
    ASSERT_EQ(askQueues(rows), 2);
    std::uint16_t bids, asks, first, fiftieth, askFirst;
    std::memcpy(&bids, rows[0].queue.bytes + 12, 2);
    std::memcpy(&asks, rows[0].queue.bytes + 14, 2);
    std::memcpy(&first, rows[0].queue.bytes + 16, 2);
    std::memcpy(&fiftieth, rows[0].queue.bytes + 16 + 2 * 49, 2);
    std::memcpy(&askFirst, rows[0].queue.bytes + 116, 2);
    EXPECT_EQ(bids, 64);
    EXPECT_EQ(asks, 5 + 2 * 0);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(fiftieth, 149);
    EXPECT_EQ(askFirst, 200);
    std::uint16_t secondBids;
    std::memcpy(&secondBids, rows[1].queue.bytes + 12, 2);
    EXPECT_EQ(secondBids, 10 + 2 * 6);  // the row after a long queue starts right
    OrderQueueRecord stored{};
    ASSERT_TRUE(store->GetOrderQueue(r, &stored));
    EXPECT_EQ(std::memcmp(stored.bytes, rows[0].queue.bytes, sizeof stored.bytes), 0);
    askQuote(r, &q);
    EXPECT_EQ(+q.bidVol[0], 100u);
    EXPECT_EQ(+q.askVol[4], 1000u);
}

TEST_F(HostMarketTest, ListedQuotesInBothForms) {
    const std::uint8_t keys[14] = {0, '0', '0', '0', '0', '0', '4', 1, '6', '0', '0', '0', '0', '3'};
    const struct {
        const char* name;
        int newer;
        std::uint16_t code;
    } cases[] = {{"older host", 0, 1342}, {"newer host", 1, 1397}};
    for (const auto& c : cases) {
        g_HostNewProtocol = c.newer;
        ListQuoteRow rows[2] = {};
        int n = -1;
        ASSERT_TRUE(Ask([&] { return rb.ReqQuotesByList(keys, 2); }, 1, [&] { n = DecodeQuoteRows(rows, 2); }))
            << c.name;
        EXPECT_EQ(host.Requests().back().code(), c.code) << c.name;
        ASSERT_EQ(n, 2) << c.name;
        EXPECT_EQ(std::memcmp(rows[1].code, "600003", 6), 0) << c.name;
        const auto& s = Synth(1, "600003");
        EXPECT_NEAR(+rows[1].quote.last, market->PriceUnits(s, 180) / 100.0, 1e-4) << c.name;
        EXPECT_NEAR(+rows[1].quote.prevClose, s.prevClose, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(+rows[1].l198, 2.5f) << c.name;
        EXPECT_EQ(+rows[1].l202, 9) << c.name;
        if (c.newer) {
            EXPECT_FLOAT_EQ(+rows[1].l194, 1.25f) << c.name;
            EXPECT_EQ(+rows[1].l158, 181u) << c.name;
        }
        QuoteRecord stored{};
        store->GetCurrentQuote(Stored(1, "600003"), &stored);
        EXPECT_FLOAT_EQ(+stored.last, rows[1].quote.last) << c.name;
    }
}

TEST_F(HostMarketTest, ACountLargerThanItsBodyStopsAtTheBodyEnd) {
    ASSERT_TRUE(VersionChecked());
    g_HostNewProtocol = 1;
    // The host's own rows, announced as more than it sends.
    host.SetScript([this](const hostsim::ReceivedRequest& rq) -> std::optional<std::vector<hostsim::Write>> {
        hostsim::HostSession session;
        session.versionChecked = true;
        auto body = market->Answer(session, rq.body);
        if (!body) return std::nullopt;
        if (rq.code() == 1396) wire::PutU16(body->data() + 2, 80);
        if (rq.code() == 1319) {
            for (auto& b : *body) b ^= proto::kSessionXor0;
            wire::PutU16(body->data(), 40);
            for (auto& b : *body) b ^= proto::kSessionXor0;
        }
        return std::vector<hostsim::Write>{{hostsim::BuildReply(rq.header.seqId, rq.header.tag, *body), 0}};
    });
    ListQuoteRow rows[80];
    int n = -1;
    ASSERT_TRUE(Ask([&] { return rb.ReqSortedQuotes(0, 1, 10, 3, 0); }, 1, [&] { n = DecodeQuoteRows(rows, 80); }));
    ASSERT_EQ(n, 3);
    EXPECT_EQ(std::memcmp(rows[2].code, market->Exchange(0)[12].code, 6), 0);

    std::uint8_t entries[11] = {0, '0', '0', '0', '0', '0', '9'};
    OrderQueueRow queues[40];
    ASSERT_TRUE(Ask([&] { return rb.ReqOrderQueue(entries, 1, false); }, 1, [&] { n = DecodeOrderQueue(queues, 40); }));
    ASSERT_EQ(n, 1);
    std::uint16_t bids;
    std::memcpy(&bids, queues[0].queue.bytes + 12, 2);
    EXPECT_EQ(bids, 64);
}

}  // namespace

TEST_F(HostMarketTest, ALinkThatComesBackWithoutALoginGoesOnInTheLastSession) {
    InstrumentRecord* r = Stored(0, "000009");
    ASSERT_NE(r, nullptr);
    auto bidVolume = [&] {
        QuoteRecord q{};
        QuoteExtRecord ext{};
        EXPECT_TRUE(Ask([&] { return rb.ReqQuote(r); }, 1, [&] { DecodeQuoteOne(r, &q, &ext); }));
        return +q.bidVol[0];
    };
    EXPECT_EQ(bidVolume(), 0u) << "before the version reply";
    ASSERT_TRUE(VersionChecked());
    const auto checked = bidVolume();
    EXPECT_GT(checked, 0u);
    // The link goes and comes back; the terminal sends no login after a reconnect.
    conn->Disconnect();
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_TRUE(host.WaitForClients(2, 5000));
    EXPECT_EQ(bidVolume(), checked) << "the version reply of the last login still holds";
}
