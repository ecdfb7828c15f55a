// The simulated host's answers to the remaining main-host requests, read by the
// terminal's decoders over loopback: one or two requests of each family, sent
// through the catalogue's builders where they exist, else as hand-built bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/protocol_constants.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm_fixture.h"
#include "core/bar_files.h"
#include "core/globals.h"
#include "core/store_fixture.h"
#include "hostsim/reply_writer.h"
#include "hostsim/synthetic_market.h"
#include "hostsim/third_answers.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixture that joins one connection to the simulated host with a store loaded from the same
// generated market. Expected values can therefore be computed from the market and compared with
// what the decoders wrote. The tests share globals such as the session table, so both SetUp and
// TearDown reset them.
class ThirdHostTest : public commtest::CommTest {
protected:
    void SetUp() override {
        // The base goes first because the rest works on the inherited loop, host, connection and
        // frame.
        CommTest::SetUp();
        // A Wednesday at 14:00: 181 minutes of the day have traded.
        plat::clock_control::SetVirtualLocal(2026, 12, 23, 14, 0, 0);
        loop->UseVirtualTime();
        market = std::make_shared<hostsim::SyntheticMarket>(7, 150);
        // The tables must be written before Load, which has to find the generated instruments for
        // the lookups by code to work.
        commtest::WriteMarketTables(env, *market);
        ASSERT_NE(env.Load(), nullptr);
        // Byte 9 of each loaded record is overwritten with the generator's decimals, so that host
        // and store agree on them. The lookup result is used directly, so each generated code has
        // to be in the store by now.
        for (int m = 0; m < 2; ++m)
            for (const hostsim::SynthInstrument& s : market->Exchange(m))
                reinterpret_cast<std::uint8_t*>(Inst(s.code, m))[9] = s.decimals;
        ResetLoginSession();
        ResetMarketEvents();
        // Filled by hand after the reset, so the reset cannot undo it. The masked lists decode
        // properly only if these bytes match the host's; byte 2 belongs to the generated market
        // and is read from it.
        g_SessionXorTable[1] = proto::kSessionXor1;
        g_SessionXorTable[2] = market->SessionByte2();
        g_SessionXorTable[3] = proto::kSessionXor3;
        host.SetMarket(market);
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
    }
    void TearDown() override {
        // Removed first, so that no late reply runs a decoder while the globals below are being
        // reset.
        frame.onReply = {};
        ResetMarketEvents();
        ResetLoginSession();
        CommTest::TearDown();
    }

    // The record belongs to env.store, so the pointer must not be kept beyond it.
    InstrumentRecord* Inst(const char* code, int market) { return env.store->GetStockByCode(code, market); }
    // Dereferences the lookup at once, so the code must exist in that exchange.
    const hostsim::SynthInstrument& Synth(const char* code, int m) { return *market->Find(m, code); }
    // Price of today's minute in the instrument's units.
    double Price(const char* code, int m, int minute) {
        const auto& s = Synth(code, m);
        // The cast comes before the division, so the decimals are not lost to integer arithmetic.
        return static_cast<double>(market->PriceUnits(s, minute)) / hostsim::SyntheticMarket::Divisor(s);
    }

    // Sends with a fresh id and the tag, decodes the reply inside UM_REPLY_ARRIVED.
    bool Exchange(const std::function<int()>& send, const std::function<void()>& decode, std::uint16_t tag = 60) {
        bool got = false;
        // The decoders take no reply as an argument, so they have to run inside this callback,
        // while the reply is the current one. Replies with another tag, and a second one with the
        // same tag, are ignored.
        frame.onReply = [&](const commtest::ArrivedReply& a) {
            if (a.header.tag != tag || got) return;
            decode();
            got = true;
        };
        // Id and tag travel through globals, as the calls to the builders do not pass them; both
        // must be set before send() runs.
        g_RequestSeqId = NextRequestId(&counter, 6);
        g_RequestTag = tag;
        // A send that does not return 1 skips the wait. The result only says that a reply came and
        // was decoded; a failed EXPECT inside decode is recorded by gtest but does not turn it
        // false.
        const bool ok = send() == 1 && commtest::PumpUntil([&] { return got; }, 10000);
        // The callback refers to locals of this call, so it must not stay installed after the
        // return.
        frame.onReply = {};
        return ok;
    }
    // A hand-built request body.
    int SendBody(const Bytes& body) {
        // No length check is made here: the body must fit the request buffer, and rb.Init() must
        // have succeeded.
        std::memcpy(rb.data(), body.data(), body.size());
        return rb.Send(body.size());
    }

    storetest::StoreEnv env;
    // Shared with the host, which answers from this same object.
    std::shared_ptr<hostsim::SyntheticMarket> market;
    RequestBuffer rb;
    // Kept across calls, so that successive exchanges in one test go on from the last id.
    std::uint16_t counter = 0;
};

// Minute indices start at 0 for 09:30. The morning takes 0 to 119, 13:00 is 120, and the newest is
// kNow - 1 = 180, which is 14:00.
constexpr int kNow = 181;  // minutes traded at 14:00

TEST_F(ThirdHostTest, QuoteFamilyFillsTheStore) {
    // 1318 of the frame (tag 42) fills the quote slots.
    const std::uint8_t keys[14] = {0, '0', '0', '0', '0', '0', '1', 1, '6', '0', '0', '0', '0', '1'};
    // The 14 bytes are two keys of seven, each a market byte and six digits without a terminator:
    // 0 with 000001 and 1 with 600001.
    ASSERT_TRUE(Exchange([&] { return rb.ReqQuoteList(keys, 2); }, [] { HandleMainFrameReply(kTagStatusQuotes); },
                         kTagStatusQuotes));
    QuoteRecord q{};
    env.store->GetCurrentQuote(Inst("600001", 1), &q);
    const float last = q.last, prev = q.prevClose;
    // The newest price is that of minute 180. The tolerance covers the float in the record against
    // the double computed here.
    EXPECT_NEAR(last, Price("600001", 1, kNow - 1), 1e-4);
    EXPECT_NEAR(prev, Synth("600001", 1).prevClose, 1e-4);

    // 4029 replaces the day's figures.
    std::int16_t list[4] = {};
    ASSERT_TRUE(Exchange([&] { return rb.ReqDayQuotes(keys, 2); }, [&] { EXPECT_EQ(DecodeDayQuotes(), 2); }));
    env.store->GetCurrentQuote(Inst("000001", 0), &q);
    const float close = q.last, open = q.open, high = q.high, low = q.low;
    EXPECT_NEAR(close, Price("000001", 0, kNow - 1), 1e-4);
    EXPECT_NEAR(open, Price("000001", 0, 0), 1e-4);
    // The day's extremes are only bounded here by open and close, not recomputed from the minutes.
    EXPECT_GE(high, std::max(open, close));
    EXPECT_LE(low, std::min(open, close));

    // 1395 order statistics (masked list), two known keys and one unknown.
    hostsim::Out o;
    o.U16(1395);
    o.U16(3);
    // The literals are split because a hex escape swallows all hex digits after it: "\x00000002"
    // would be a single character. The length 7 is given explicitly, since the leading zero byte
    // would end a C string.
    for (const char* k : {"\x00" "000002", "\x00" "999990", "\x01" "600002"}) {
        o.Raw(k, 7);
        o.U32(0);
    }
    ASSERT_TRUE(Exchange([&] { return SendBody(o.b); }, [&] { EXPECT_EQ(DecodeStockListData(1395, list, 4), 2); }));
    // The unknown 999990 leaves no gap: the third key sent lands in the second place of the list.
    EXPECT_EQ(list[0], env.store->GetIndexByCode("000002", 0));
    EXPECT_EQ(list[1], env.store->GetIndexByCode("600002", 1));
    OrderStatSummary summary{};
    OrderStatRecord stats{};
    env.store->GetOrderStats(Inst("600002", 1), &summary, &stats);
    const float base = stats.volumeBase;
    // 1000 + 181 * 10 = 2810, so the value also shows that the host counted the minutes up to
    // 14:00.
    EXPECT_FLOAT_EQ(base, 1000.0f + kNow * 10);
}

TEST_F(ThirdHostTest, DetailsAndTickByTickLists) {
    InstrumentRecord* r = Inst("000003", 0);
    std::vector<DetailRecord> details(10);
    // Ten records from minute 5 cover minutes 5 to 14, which is why details[9] is compared with
    // minute 14 below.
    ASSERT_TRUE(Exchange([&] { return rb.ReqDetailTrades(r, 5, 10); },
                         [&] { EXPECT_EQ(DecodeDetailTrades(r, details.data(), 10), 10); }));
    // Fields are copied to locals first, because EXPECT_EQ binds its arguments by reference and a
    // field of a packed record cannot be bound that way.
    const int t0 = details[0].time;
    const float p0 = details[0].price, bid0 = details[0].bid[0], ask4 = details[9].ask[4];
    // Times are minutes since midnight: 570 is 09:30, so minute 5 is 575, or 09:35.
    EXPECT_EQ(t0, 570 + 5);
    EXPECT_NEAR(p0, Price("000003", 0, 5), 1e-4);
    // Depth level i lies i + 1 cents from the price: bid[0] one cent below it, ask[4] five cents
    // above.
    EXPECT_NEAR(bid0, Price("000003", 0, 5) - 0.01, 1e-4);
    EXPECT_NEAR(ask4, Price("000003", 0, 14) + 0.05, 1e-4);

    // Head of the trade list, then its last records (masked with table byte 1).
    std::uint32_t total = 0;
    ASSERT_TRUE(Exchange([&] { return rb.ReqTradeSeqHead(r, 0); },
                         [&] { EXPECT_EQ(DecodeTickSeqReply(r, &total), 1); }));
    // Five trades a minute give 181 * 5 = 905. The next request starts from this total, so the
    // head has to be read first.
    EXPECT_EQ(total, static_cast<std::uint32_t>(kNow * 5));
    std::vector<TradeSeqRecord> trades(50);
    std::uint32_t value = 0;
    // Starting at 905 - 4 = 901 leaves records 901 to 904, so 4 come back although 50 were asked
    // for.
    ASSERT_TRUE(Exchange([&] { return rb.ReqTradeSeq(r, total - 4, 50, false); },
                         [&] { EXPECT_EQ(DecodeTradeSeq(r, trades.data(), 50, &value), 4); }));
    EXPECT_EQ(value, total);
    const int lastTime = trades[3].time;
    // The afternoon starts at 780 (13:00) with index 120, so index 180 gives 780 + 60 = 840, or
    // 14:00.
    EXPECT_EQ(lastTime, 780 + (kNow - 1 - 120));

    // The order list uses table byte 2, which the host took from its 4062 answer.
    std::vector<OrderSeqRecord> orders(20);
    ASSERT_TRUE(Exchange([&] { return rb.ReqOrderSeq(r, 0, 20, true); },
                         [&] { EXPECT_EQ(DecodeOrderSeq(r, orders.data(), 20, &value), 20); }));
    const std::int32_t firstPrice = orders[0].price;
    const std::uint32_t firstVolume = orders[0].volume;
    // This price is compared as an integer in the instrument's own units, without the divisor that
    // Price() applies.
    EXPECT_EQ(firstPrice, market->PriceUnits(Synth("000003", 0), 0) - 1);
    EXPECT_EQ(firstVolume, 100u);
}

TEST_F(ThirdHostTest, PastDayDetailsAndPriceTable) {
    InstrumentRecord* r = Inst("000005", 0);
    std::vector<DetailRecord> details(8);
    std::uint16_t minutes = 0;
    // A past day ends at index 239, so a request for 8 from 236 yields only 236 to 239.
    ASSERT_TRUE(Exchange([&] { return rb.ReqHisDetailTrades(r, 20261222, 236, 8); },
                         [&] { EXPECT_EQ(DecodeHisDetailTrades(r, details.data(), 8, &minutes), 4); }));
    EXPECT_EQ(minutes, 240);  // a whole past day
    const int t = details[3].time;
    const float price = details[3].price, bid = details[3].bid[0];
    // Index 239 is 780 + 119 = 899, or 14:59.
    EXPECT_EQ(t, 899);
    EXPECT_NEAR(price - bid, 0.01, 1e-4);

    std::vector<PriceTableRecord> rows(2000);
    std::uint32_t value = 0;
    int n = 0;
    ASSERT_TRUE(Exchange([&] { return rb.ReqHisPriceTable(r, 20261222); },
                         [&] { n = DecodeHisPriceTable(r, rows.data(), 2000, &value); }));
    // With fewer than two rows the loop below would compare nothing and pass.
    ASSERT_GT(n, 1);
    EXPECT_EQ(value, 20261222u);
    for (int i = 1; i < n; ++i) {
        // Prices are in thousandths, so a step of 10 is one cent and no price level may be missing
        // between rows.
        const std::int32_t step = rows[i].price - rows[i - 1].price;
        ASSERT_EQ(step, 10) << i;
    }
    // A day that has not come yet has nothing.
    ASSERT_TRUE(Exchange([&] { return rb.ReqHisPriceTable(r, 20261224); },
                         [&] { EXPECT_EQ(DecodeHisPriceTable(r, rows.data(), 2000, &value), 0); }));
}

TEST_F(ThirdHostTest, DownloadsAndDayStatisticsReachTheirFiles) {
    InstrumentRecord* r = Inst("600003", 1);
    ASSERT_TRUE(Exchange([&] { return rb.ReqDownloadBars(r, 20261201, 20261231, 4); },
                         [&] { EXPECT_EQ(DecodeDownloadBars(r), 1); }));
    // December 2026 up to the day before: the sixteen weekdays of the 1st to the 22nd.
    std::vector<BarRecord> bars(40);
    // Four days from Tuesday the 1st, two full weeks of five, then the 21st and 22nd make 16. The
    // current day, the 23rd, is left out although the range includes it. The assertion also guards
    // bars[15] below.
    ASSERT_EQ(ReadBarsInRange(*env.store, r, bars.data(), 40, 20261201, 20261231, 4, 1), 16);
    const std::uint32_t first = bars[0].date, last = bars[15].date;
    EXPECT_EQ(first, 20261201u);
    EXPECT_EQ(last, 20261222u);

    // 4044 as the catalogue lays it out: market, code and its zero, count at +10.
    hostsim::Out o;
    o.U16(4044);
    o.U8(1);
    o.Raw("600003", 7);
    o.U16(30);
    o.Zero(10);
    // 2 + 1 + 7 puts the count at offset 10; with its 2 bytes and 10 zeros the body is 22 bytes
    // long.
    ASSERT_EQ(o.b.size(), 22u);
    ASSERT_TRUE(Exchange([&] { return SendBody(o.b); }, [] { EXPECT_EQ(DecodeDayStats(), 1); }));
    std::string file;
    ASSERT_TRUE(plat::ReadWholeFile(DayStatCachePath(1, "600003"), file));
    // Thirty records of 88 bytes, 2640 in all, oldest first: the newest is record 29, and its date
    // is its first four bytes.
    ASSERT_EQ(file.size(), 30u * 88);
    std::uint32_t newest = 0;
    std::memcpy(&newest, file.data() + 29 * 88, 4);
    EXPECT_EQ(newest, 20261222u);
    const auto* detail = reinterpret_cast<const std::uint8_t*>(env.store->GetStockDetail(1, r->position));
    EXPECT_EQ(detail[204], 1);

    // Data pieces of kind 10: the second piece starts where the first ended.
    std::vector<std::uint8_t> piece(30000);
    // Starts at -1, so the 0 expected below can only come from the decoder.
    int form = -1;
    std::uint32_t total = 0, length = 0;
    ASSERT_TRUE(Exchange([&] { return rb.ReqDataPiece(90000, 0, 30000, 10); },
                         [&] { EXPECT_EQ(DecodeDataPiece(&form, &total, &length, piece.data(), 30000), 1); }));
    EXPECT_EQ(form, 0);
    EXPECT_EQ(total, hostsim::kDataPieceTotal);
    // The piece stops at the end of the data, so its length is what remains after offset 90000.
    EXPECT_EQ(length, hostsim::kDataPieceTotal - 90000);
}

TEST_F(ThirdHostTest, UnitDataPriceTableCdpAndRankingBoards) {
    InstrumentRecord* r = Inst("000004", 0);
    std::vector<PriceTableRecord> rows(2000);
    int n = 0;
    ASSERT_TRUE(Exchange([&] { return rb.ReqPriceTable(r); },
                         [&] { n = DecodePriceTable(r, rows.data(), 2000); }));
    ASSERT_GT(n, 1);
    // The start values lie outside the prices, so the first minute replaces both.
    double low = 1e9, high = 0;
    for (int i = 0; i < kNow; ++i) {
        low = std::min(low, Price("000004", 0, i));
        high = std::max(high, Price("000004", 0, i));
    }
    // One row per cent with both ends included: a low of 10.00 and a high of 10.50 would give 50 +
    // 1 = 51 rows. Rounding is needed because the difference of two doubles may fall just under a
    // whole cent.
    EXPECT_EQ(n, static_cast<int>(std::lround((high - low) * 100)) + 1);
    const std::int32_t p0 = rows[0].price, p1 = rows[1].price;
    EXPECT_EQ(p0, static_cast<std::int32_t>(std::lround(low * 1000)));  // thousandths
    EXPECT_EQ(p1 - p0, 10);

    CdpRecord cdp{};
    ASSERT_TRUE(Exchange([&] { return rb.ReqCdpData(r); }, [&] { EXPECT_EQ(DecodeCdpData(r, &cdp), 1); }));
    const float c = cdp.first[0], ah = cdp.first[1], al = cdp.first[4], h = cdp.second[0], l = cdp.second[1];
    // The second and fifth values lie one day's range above and below the first. With a range of
    // 0.40 and a centre of 10.40 they are 10.80 and 10.00; the tolerance leaves a cent for
    // rounding.
    EXPECT_NEAR(ah - c, h - l, 0.011);
    EXPECT_NEAR(c - al, h - l, 0.011);
    EXPECT_EQ(cdp.flag, 1);

    // 1343 as the catalogue lays it out: selection A (Shanghai), ZFPeriod, selection B.
    hostsim::Out o;
    o.U16(1343);
    o.U8(1);
    o.U16(0);
    o.Zero(6);
    o.U8(0);
    RankingBoard boards[kRankingBoards];
    ASSERT_TRUE(Exchange([&] { return SendBody(o.b); }, [&] { EXPECT_EQ(DecodeRankingBoards(boards), 1); }));
    for (int b = 0; b < kRankingBoards; ++b) {
        const std::uint32_t kept = boards[b].count;
        // Ten entries have to be there before the loops below may read up to a[9].
        ASSERT_EQ(kept, 10u) << b;
        EXPECT_EQ(boards[b].market[0], 1);
    }
    // The gainers board: changes descending, the first one the market's largest.
    for (int i = 1; i < 10; ++i) {
        // Read as signed, because a fall is negative and would compare as a huge number if left
        // unsigned.
        const std::int32_t before = static_cast<std::int32_t>(boards[0].a[i - 1]), after = static_cast<std::int32_t>(boards[0].a[i]);
        EXPECT_GE(before, after);
    }
    // The second board runs the other way, with the largest fall first; only its two ends are
    // compared.
    const std::int32_t lastLoser = static_cast<std::int32_t>(boards[1].a[9]), firstLoser = static_cast<std::int32_t>(boards[1].a[0]);
    EXPECT_LE(firstLoser, lastLoser);
}

TEST_F(ThirdHostTest, BasicDataTitlesAndAWholeTextPiece) {
    // This fills g_F10TitleTable, from which the text request below takes its file name and
    // offset, so it has to come first.
    ASSERT_TRUE(Exchange([&] { return rb.ReqF10Titles("600005", 1, 2); }, [] { EXPECT_EQ(DecodeF10Titles(), 6); }));
    EXPECT_EQ(plat::GbkToUtf8(reinterpret_cast<const char*>(g_F10TitleTable[1])), "公司概况");
    std::uint32_t offset = 0, length = 0;
    // In a title entry the name starts at 0, the file name at 64, the offset at 144 and the length
    // at 148. memcpy avoids relying on the alignment of the byte table.
    std::memcpy(&offset, g_F10TitleTable[1] + 144, 4);
    std::memcpy(&length, g_F10TitleTable[1] + 148, 4);
    EXPECT_EQ(length, 6000u);

    // The longest text a reply may carry is taken whole.
    std::vector<char> text(kF10TextMax + 1);
    const char* file = reinterpret_cast<const char*>(g_F10TitleTable[1] + 64);
    ASSERT_TRUE(Exchange([&] { return rb.ReqF10Text("600005", 1, 2, file, offset, kF10TextMax, 0); },
                         [&] { EXPECT_EQ(DecodeF10Text(text.data(), text.size()), kF10TextMax); }));
    const std::vector<std::uint8_t> expected =
        hostsim::F10DocumentBytes(Synth("600005", 1), 2, offset, static_cast<std::uint32_t>(kF10TextMax));
    // Must hold before the memcmp, which would otherwise read past the shorter buffer.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kF10TextMax));
    EXPECT_EQ(std::memcmp(text.data(), expected.data(), expected.size()), 0);

    char catalog[256] = {};
    ASSERT_TRUE(Exchange([&] { return rb.ReqF10Catalog("600005", 0, 0); },
                         [&] { EXPECT_EQ(DecodeF10Catalog(catalog, sizeof catalog), 6); }));
    // Four Chinese characters take three bytes each in UTF-8, hence 12.
    EXPECT_EQ(plat::GbkToUtf8(catalog).substr(0, 12), "最新提示");
}

TEST_F(ThirdHostTest, FrameListsEventsPopularityModulesAndSignals) {
    // The frame asks 1379 of kind 0 from its next id, a hundred at a time.
    for (int k = 0; k < 11; ++k) {
        // Read again in each round, as handling a reply moves it on: 0, 100, 200 and so on, until
        // eleven rounds make 1100.
        const std::uint32_t from = static_cast<std::uint32_t>(g_BigOrderEvents.nextId[0]);
        ASSERT_TRUE(Exchange([&] { return rb.ReqMarketEvents(0, from, 100); },
                             [] { HandleMainFrameReply(kTagEventsKind0); }, kTagEventsKind0));
    }
    ASSERT_EQ(g_BigOrderEvents.count, 1100);
    EXPECT_EQ(g_BigOrderEvents.nextId[0], 1100);
    // Both ends and the two records around 1000 show that ids stay in step with positions
    // throughout.
    for (int i : {0, 999, 1000, 1099}) {
        std::uint32_t id = 0;
        std::memcpy(&id, g_BigOrderEvents.Record(i) + kMarketEventIdAt, 4);
        EXPECT_EQ(id, static_cast<std::uint32_t>(i));
    }

    PopularityReply pop;
    ASSERT_TRUE(Exchange([&] { return rb.ReqPopularity(); }, [&] { EXPECT_EQ(DecodePopularity(&pop), 1); }));
    EXPECT_EQ(std::vector<int>(pop.count, pop.count + 4), (std::vector<int>{20, 20, 20, 20}));
    EXPECT_EQ(pop.hostName, "qova-demohost");
    EXPECT_EQ(pop.text, "人气排行: 模拟行情");
    EXPECT_EQ(pop.index[2][0], env.store->GetIndexByCode(market->Exchange(1)[2].code, 1));

    // 4080 as the catalogue lays it out; the records come back sorted.
    hostsim::Out q;
    q.U16(4080);
    q.U8(0);
    q.U32(0);
    q.U16(0);
    q.U16(30);
    // 11 bytes are written so far, so 49 zeros fill the body up to 60.
    q.Zero(60 - q.b.size());
    std::vector<std::uint8_t> records(80 * 372);
    int total = 0, n = 0;
    ASSERT_TRUE(Exchange([&] { return SendBody(q.b); }, [&] { n = DecodeModuleQuery(records.data(), 80, &total); }));
    ASSERT_EQ(n, 30);
    EXPECT_EQ(total, 150);
    // Asks whether the later record sorts before the earlier one; a false answer also allows equal
    // neighbours.
    for (int i = 1; i < n; ++i)
        EXPECT_FALSE(CompareModuleRecords(records.data() + i * 372, records.data() + (i - 1) * 372)) << i;

    hostsim::Out s;
    s.U16(4093);
    s.U32(11);
    s.U32(22);
    s.U32(33);
    // The number and three values take 14 bytes; 32 zeros bring the body to 46.
    s.Zero(46 - s.b.size());
    std::vector<std::uint8_t> table(1000);
    std::uint32_t a = 0, b = 0;
    // A later request (version 22): the market signal (25 + 5 values) and one newer
    // VYN_ZLXG item (25 + 21 values); the next version is 23, nothing more waits.
    ASSERT_TRUE(Exchange([&] { return SendBody(s.b); },
                         [&] { EXPECT_EQ(DecodeSignalTable(table.data(), 1000, &a, &b), (25 + 20) + (25 + 84)); }));
    EXPECT_EQ(a, 23u);
    EXPECT_EQ(b, 0u);
    // An item has a 25-byte head, with the code at 1, the name at 10 and the number of values at
    // 24, followed by 4 bytes per value. The first item thus takes 25 + 5 * 4 = 45 bytes, and the
    // second starts at 45.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.data() + 1), 6), "999999");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.data() + 10)), "DPNX");
    EXPECT_EQ(table[24], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.data() + 45 + 10)), "VYN_ZLXG");
    EXPECT_EQ(table[45 + 24], 21);
}

}  // namespace
