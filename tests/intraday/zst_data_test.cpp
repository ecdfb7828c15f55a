// How the intraday chart gets its data from the simulated hosts: the minute
// request of today by host capability, the decoded records and their gaps,
// the lower-pane requests by style, index volumes, the newest minute after a
// quote change, the offline cache, a past date and a fund's value line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

#include "comm/comm_globals.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "hostsim/intraday_answers.h"
#include "intraday/zst_messages.h"
#include "platform/clock.h"
#include "zst_host_fixture.h"

namespace zsttest {
namespace {

// Drives a chart unit through its messages and checks both ends of the exchange: the requests the
// simulated hosts recorded and the records the chart decoded from their replies. A test places a
// unit, notes the host's request count, sends the full request and pumps until the replies are in;
// the count then separates the new requests from those sent before. Scripted replies and option
// globals must be set before the load they are meant for. Host, market, quotes and globals are
// shared by the steps of a test, and a loaded day stays in the intraday cache, so the instrument
// chosen decides whether a request goes out at all.
class ZstDataTest : public ZstHostTest {
protected:
    // Sends 5086 (a full request) and waits for `replies` replies in all.
    void Load(TracedZst* u, std::size_t replies = 1) {
        u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        // The count covers what the unit has received in total, so a second Load on the same unit
        // would need a higher number. A failed ASSERT returns from this helper alone; the calling
        // test goes on to its own checks.
        ASSERT_TRUE(WaitReplies(u, replies)) << "replies " << u->Received(UNIT_REPLY).size();
    }
    // Builds the rows the simulated market would give for the first `count` minutes, for tests
    // that then spoil one of them. The volume is 100 + i, so a decoded volume tells which row it
    // came from: 111 can only be row 11.
    std::vector<MinuteRow> HostRows(int stock, int count) {
        const hostsim::SynthInstrument& s = Synth(stock);
        std::vector<MinuteRow> rows;
        for (int i = 0; i < count; ++i) {
            const std::int64_t p = market->PriceUnits(s, i);
            rows.push_back({p, p, 100 + i});
        }
        return rows;
    }
};

// ---- Today's minute request ----------------------------------------------------------------------

TEST_F(ZstDataTest, TodaysMinuteRequestFollowsTheHostsCapability) {
    struct Case {
        const char* what;
        std::uint8_t caps;
        int stock;
        std::uint16_t code;
    };
    // The instrument matters as well as the capability byte: with the same 0x30 the share is asked
    // for with 1335 and the fund with 1326. The cases use different instruments because a day
    // already loaded would be answered from the cache and send nothing.
    const Case cases[] = {
        {"newer minute replies", 0x30, share, 1335},
        {"an older host", 0x00, share2, 1309},
        {"a three-decimal fund", 0x30, etf, 1326},
    };
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The byte has to be in place before Login, so that the case's session starts with a host
        // that already has it.
        market->SetCapabilityByte(c.caps);
        Login();
        TracedZst* u = hostView->Put(slot++, zststyle::kVolume, c.stock);
        const std::size_t before = host.RequestCount();
        const int allocations = hostView->allocations;
        Load(u);
        const auto sent = MainSince(before);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code(), c.code);
        // Kind 0 in the tag marks the chart's own minutes; the lower panes, past days and overlays
        // use other kinds, which is how replies are told apart.
        EXPECT_EQ(sent[0].header.tag, MakeReplyTag(u->unitNo, 0));
        EXPECT_EQ(hostView->allocations - allocations, 1);
        // 10:30: 61 minutes, the first stamped 9:31.
        EXPECT_EQ(u->data.recordCount, 61);
        // 571 is 9 * 60 + 31, minutes since midnight. The unary plus passes gtest a promoted copy
        // instead of a reference to the record's field.
        EXPECT_EQ(+u->data.minutes[0].minute, 571);
        EXPECT_EQ(+u->data.minutes[60].minute, 631);  // 10:31: the minute the 61st bar reaches
        EXPECT_EQ(u->data.dataReady, 1);
        EXPECT_NEAR(u->data.minutes[10].price, HostPrice(c.stock, 10), 1e-4);
        // Index 59 is the last completed minute. Index 60 is still running and is the one a quote
        // change rewrites, so its price is not compared with the host's.
        EXPECT_NEAR(u->data.minutes[59].price, HostPrice(c.stock, 59), 1e-4);
    }
}

TEST_F(ZstDataTest, AMinuteWithoutATradeRepeatsTheMinuteBefore) {
    std::vector<MinuteRow> rows = HostRows(share, 61);
    // An all-zero row stands for a minute without a trade. The price and average of row 9 are
    // expected in its place, while the time stamp still advances and the volume stays 0.
    rows[10] = MinuteRow{0, 0, 0};
    ScriptOnce(1335, AnchoredMinuteBody(rows));
    TracedZst* u = hostView->Put(0, zststyle::kVolume, share);
    Load(u);
    const MinuteRecord& nine = u->data.minutes[9];
    const MinuteRecord& ten = u->data.minutes[10];
    EXPECT_FLOAT_EQ(+ten.price, +nine.price);
    EXPECT_FLOAT_EQ(+ten.average, +nine.average);
    EXPECT_EQ(+ten.minute, 581);  // 9:41
    EXPECT_EQ(+ten.volume, 0u);
    // The row after the gap must decode to its own values, neither shifted nor repeated: its price
    // units divided by 100, and volume 100 + 11 = 111.
    EXPECT_NEAR(u->data.minutes[11].price, rows[11].price / 100.0, 1e-4);
    EXPECT_EQ(+u->data.minutes[11].volume, 111u);
}


// ---- The lower panes ---------------------------------------------------------------------------

TEST_F(ZstDataTest, EachStyleAsksForItsLowerPaneAfterTheMinutes) {
    struct Case {
        const char* what;
        int style;
        const char* code;  // Shenzhen share unless said
        int market;
        std::vector<std::uint16_t> codes;  // after the minute request
    };
    // An empty list means that the minute request is the whole exchange, as for the volume ratio
    // of a share; the same style on an index adds 1308. Several styles share a code (5 and 6, 8
    // and 9, 11 and 12), so the code alone does not identify the pane. Each row has an instrument
    // of its own, which keeps the minutes from coming out of the cache.
    const Case cases[] = {
        {"volume", 0, "000003", 0, {}},
        {"volume ratio of a share", 2, "000004", 0, {}},
        {"多空 of an index", 2, "999999", 1, {1308}},
        {"force", 3, "000005", 0, {1307}},
        {"call auction", 4, "000006", 0, {1385}},
        {"资金驱动力", 5, "000007", 0, {1391}},
        {"资金搏弈", 6, "000008", 0, {1391}},
        {"大单动向", 7, "000009", 0, {1393}},
        {"涨跌动因", 8, "000010", 0, {1392}},
        {"大单差分", 9, "000011", 0, {1392}},
        {"总买总卖", 10, "000012", 0, {1380}},
        {"净挂净撤", 11, "000013", 0, {1381}},
        {"撤单累计", 12, "000014", 0, {1381}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int stock = Index(c.code, c.market);
        TracedZst* u = hostView->Put(0, c.style, stock);
        const std::size_t before = host.RequestCount();
        const int allocations = hostView->allocations;
        // One reply for the minutes plus one for each further code: the force pane waits for 2,
        // the plain volume pane for 1.
        Load(u, 1 + c.codes.size());
        const auto sent = MainSince(before);
        ASSERT_EQ(sent.size(), 1 + c.codes.size());
        EXPECT_EQ(sent[0].code(), 1335);
        for (std::size_t k = 0; k < c.codes.size(); ++k) {
            EXPECT_EQ(sent[k + 1].code(), c.codes[k]);
            // The style travels in the tag, which separates the replies of panes that use the same
            // request code.
            EXPECT_EQ(sent[k + 1].header.tag, MakeReplyTag(0, c.style));
        }
        EXPECT_EQ(hostView->allocations - allocations, static_cast<int>(sent.size()));  // one id before each
        const hostsim::SynthInstrument& s = Synth(stock);
        switch (c.style) {
        case 2:
            if (c.market == 1) {
                EXPECT_EQ(u->data.seriesReceived, 1u);
                EXPECT_EQ(+u->data.seriesCount, 61);
            }
            break;
        case 3:
            // The first, a middle and the newest minute: the sums must land on the minute they
            // belong to, including the one still running.
            for (int i : {0, 30, 60}) {
                EXPECT_EQ(BuyForce(u->data.minutes[i]), hostsim::SynthBidSum(*market, s, i)) << i;
                EXPECT_EQ(SellForce(u->data.minutes[i]), hostsim::SynthAskSum(*market, s, i)) << i;
            }
            break;
        case 4: {
            // sent[0] is the minute request, so the auction request is sent[1]. Its start record
            // and record count are little-endian 32-bit values at offsets 10 and 14, which fill
            // the 18 bytes to the end.
            const auto& body = sent[1].body;
            ASSERT_EQ(body.size(), 18u);
            EXPECT_EQ(hostsim::LE32(body.data() + 10), 0u);    // from the first record
            EXPECT_EQ(hostsim::LE32(body.data() + 14), 500u);  // up to 500
            // 9:15 .. 9:25 every 20 seconds.
            EXPECT_EQ(+u->data.auctionCount, 31);
            // Ten minutes at three records a minute, plus the closing one, make 31. Record 0 is at
            // 555 (9:15), record 1 is 20 seconds later and record 30 is at 565 (9:25).
            EXPECT_EQ(+u->data.auction[0].minute, 555);
            EXPECT_EQ(+u->data.auction[1].second, 20);
            EXPECT_EQ(+u->data.auction[30].minute, 565);
            break;
        }
        // Three different request codes feed these five styles, yet the decoded result is the same
        // array with one record per minute.
        case 5: case 6: case 7: case 8: case 9:
            EXPECT_EQ(+u->data.orderStatCount, 61);
            break;
        case 10: case 11: case 12:
            EXPECT_EQ(+u->data.orderBookCount, 61);
            break;
        default:
            break;
        }
    }
}

TEST_F(ZstDataTest, AMinuteWithoutStatisticsRepeatsTheOneBefore) {
    struct Case {
        int style;
        std::uint16_t code;
        std::size_t scaleAt;  // where the reply's scale lands in the record
        const char* stock;    // each its own: a second load of the minutes comes from the cache
    };
    const Case cases[] = {{5, 1391, 10, "000003"}, {6, 1391, 10, "000004"}, {7, 1393, 2, "000005"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The reply starts with the row count 61 in two little-endian bytes. Each row then takes
        // 36 bytes: a 4-byte float scale and 16 two-byte values.
        std::vector<std::uint8_t> body = {61, 0};
        for (int i = 0; i < 61; ++i) {
            // A zero scale marks a row without statistics. Two in a row are sent, so row 11 has to
            // repeat a row that was itself filled in. The other scales are 1 + i, which gives 10
            // for row 9 and 13 for row 12.
            const float scale = i == 10 || i == 11 ? 0.0f : 1.0f + i;
            std::uint8_t bits[4];
            std::memcpy(bits, &scale, 4);
            body.insert(body.end(), bits, bits + 4);
            for (int k = 0; k < 16; ++k) {
                // The low byte of each value is the row number, also in the rows with zero scale.
                // Copying just the scale from row 9 would therefore leave rows 10 and 11 different
                // and fail the byte comparison below.
                body.push_back(static_cast<std::uint8_t>(i));
                body.push_back(static_cast<std::uint8_t>(k));
            }
        }
        ScriptOnce(c.code, body);
        TracedZst* u = hostView->Put(0, c.style, Index(c.stock, 0));
        Load(u, 2);
        ASSERT_EQ(+u->data.orderStatCount, 61);
        // The records are read as raw bytes because the scale sits at a different offset by style,
        // 10 for code 1391 and 2 for 1393. Copying with memcpy needs no alignment at those
        // offsets.
        const auto* rows = reinterpret_cast<const std::uint8_t*>(u->data.orderStats);
        auto scale = [&](int i) {
            float f;
            std::memcpy(&f, rows + i * sizeof(OrderStatRecord) + c.scaleAt, 4);
            return f;
        };
        EXPECT_FLOAT_EQ(scale(9), 10.0f);
        for (int i : {10, 11})
            EXPECT_EQ(std::memcmp(rows + i * sizeof(OrderStatRecord), rows + 9 * sizeof(OrderStatRecord),
                                  sizeof(OrderStatRecord)), 0) << i;
        EXPECT_FLOAT_EQ(scale(12), 13.0f);
        // Clears the script before the next case installs its own.
        host.SetScript({});
    }
}

TEST_F(ZstDataTest, AnExtendedInstrumentAsksOnlyForItsMinutes) {
    for (int style : {2, 3, 4, 5, 10, 12}) {
        SCOPED_TRACE(style);
        TracedZst* u = hostView->Put(0, style, hkStock);
        const std::size_t main = host.RequestCount(), ext = extHost->RequestCount();
        u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        // Both conditions are needed: the request has to show up at the extended host and the unit
        // has to have its reply. Idle request threads are woken on each pass so that the wait does
        // not depend on their own timing.
        commtest::PumpUntil([&] {
            WakeIdleRequestThreads();
            return extHost->RequestCount() > ext && !u->Received(UNIT_REPLY).empty();
        });
        EXPECT_TRUE(MainSince(main).empty());
        const auto sent = ExtSince(ext);
        ASSERT_EQ(sent.size(), 1u);
        // The tag has kind 0 although the unit's style is not 0: it is the minute request, and no
        // pane request follows it.
        EXPECT_EQ(sent[0].header.tag, MakeReplyTag(0, 0));
    }
}

// ---- Indexes ----------------------------------------------------------------------------------------

TEST_F(ZstDataTest, IndexVolumesArriveInLotsAndADamagedOneRepeatsTheMinuteBefore) {
    std::vector<MinuteRow> rows = HostRows(shIndex, 61);
    // The row counts lots, 100 shares each, and 2,200,000,000 shares is more than a signed 32-bit
    // integer holds (2,147,483,647). The chart is expected to drop this volume and show that of
    // minute 4, which is 104, where an undamaged row would have given 105.
    rows[5].volume = 22'000'000;  // 2,200,000,000 shares
    ScriptOnce(1335, AnchoredMinuteBody(rows));
    TracedZst* u = hostView->Put(0, zststyle::kVolume, shIndex);
    Load(u);
    // The decoded volumes equal the row values with no factor of 100 left in them. Minute 6 shows
    // that the damaged row does not spread to the one after it.
    for (int i : {0, 4, 6, 59}) EXPECT_EQ(+u->data.minutes[i].volume, 100u + i) << i;
    EXPECT_EQ(+u->data.minutes[5].volume, 104u);
}

TEST_F(ZstDataTest, ABlockIndexComputesItsOwnAverageWithTheOption) {
    // The option has to be on before the load, since it changes which requests go out: 1308
    // follows the minutes even though the chart shows the volume pane.
    g_ZsShowAverage = 1;
    TracedZst* u = hostView->Put(0, zststyle::kVolume, blockIndex);
    const std::size_t before = host.RequestCount();
    Load(u, 2);
    EXPECT_EQ(u->data.localAverage, 1);
    const auto sent = MainSince(before);
    ASSERT_EQ(Codes(sent), (std::vector<std::uint16_t>{1335, 1308}));
    // Kind 2 is the tag an index chart of style 2 uses for the same code; here it is sent for the
    // average.
    EXPECT_EQ(sent[1].header.tag, MakeReplyTag(0, 2));
    // The average is the day's volume-weighted price so far, not the host's.
    double s = 0, v = 0;
    bool differs = false;
    for (int i = 0; i < u->data.recordCount; ++i) {
        const MinuteRecord& m = u->data.minutes[i];
        // Running sums from the first minute on. With 100 lots at 10.0 and then 300 at 11.0, the
        // second average would be 4300 / 400 = 10.75.
        s += static_cast<double>(m.price) * m.volume;
        v += m.volume;
        EXPECT_NEAR(+m.average, s / v, 2e-3) << i;
        // Guards the loop itself: if the weighted average stayed close to the price throughout,
        // the checks above would also pass with the host's averages.
        differs = differs || std::fabs(s / v - m.price) > 0.5;
    }
    EXPECT_TRUE(differs);  // the host sends each minute's own price as its average
}

// ---- The newest minute -----------------------------------------------------------------------------

TEST_F(ZstDataTest, AQuoteChangeRewritesTheNewestMinute) {
    TracedZst* u = hostView->Put(0, zststyle::kVolume, share);
    Load(u);
    const int n = u->data.recordCount;
    ASSERT_EQ(n, 61);
    std::uint32_t completed = 0;
    for (int i = 0; i < n - 1; ++i) completed += u->data.minutes[i].volume;
    EXPECT_EQ(completed, 7770u);  // 100 .. 159
    QuoteRecord q{};
    q.prevClose = 10.0f;
    q.last = 12.34f;
    // The quote carries the volume of the whole day, and the newest minute gets what the completed
    // minutes leave over: 8547 - 7770 = 777.
    q.volume = completed + 777;
    for (int k = 0; k < 5; ++k) {
        q.bidVol[k] = static_cast<std::uint32_t>(k + 1);
        q.askVol[k] = static_cast<std::uint32_t>(10 * (k + 1));
    }
    // The message below names just the instrument, so the quote must be stored before it is sent.
    SetQuote(share, q);
    u->selfSent.clear();
    // One update leads to one UNIT_QUOTE_CHANGED that the unit sends to itself. The new values are
    // checked without pumping, so the minute has to be rewritten before ProcessMsg returns.
    EXPECT_EQ(u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(share), 0), 1);
    EXPECT_EQ(u->ToSelf(UNIT_QUOTE_CHANGED).size(), 1u);
    const MinuteRecord& last = u->data.minutes[n - 1];
    EXPECT_FLOAT_EQ(+last.price, 12.34f);
    EXPECT_EQ(+last.minute, 631);
    EXPECT_EQ(+last.volume, 777u);
    // The forces are the sums over the five quote levels: 1 + 2 + 3 + 4 + 5 = 15 bid and ten times
    // that, 150, asked.
    EXPECT_EQ(BuyForce(last), 15u);
    EXPECT_EQ(SellForce(last), 150u);
    EXPECT_NEAR(u->data.minutes[n - 2].price, HostPrice(share, n - 2), 1e-4);  // the minute before stays
    // A day volume below the completed minutes: never negative.
    q.volume = 5000;
    // 5000 - 7770 is -2770, which would wrap to 4,294,964,526 in the unsigned volume field; 0 is
    // expected instead.
    SetQuote(share, q);
    u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(share), 0);
    EXPECT_EQ(+u->data.minutes[n - 1].volume, 0u);
    // Another instrument's quote does not reach a chart without overlays.
    u->selfSent.clear();
    u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(share2), 0);
    EXPECT_TRUE(u->ToSelf(UNIT_QUOTE_CHANGED).empty());
}

TEST_F(ZstDataTest, AnIndexsNewestMinuteTakesTheAdvanceAndDeclineCounts) {
    TracedZst* u = hostView->Put(0, zststyle::kVolume, shIndex);
    Load(u);
    QuoteRecord q{};
    q.prevClose = 3200.0f;
    q.last = 3210.5f;
    // For an index the first bid and ask levels hold these counts instead of order volumes, and
    // they end up in the same force fields that a share fills from its order book.
    q.bidVol[0] = 321;  // advancing
    q.askVol[0] = 123;  // declining
    SetQuote(shIndex, q);
    u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(shIndex), 0);
    const MinuteRecord& last = u->data.minutes[u->data.recordCount - 1];
    EXPECT_FLOAT_EQ(+last.price, 3210.5f);
    EXPECT_EQ(BuyForce(last), 321u);
    EXPECT_EQ(SellForce(last), 123u);
}

// ---- Offline ------------------------------------------------------------------------------------------

TEST_F(ZstDataTest, OfflineTheDayComesFromTheIntradayCache) {
    TracedZst* u = hostView->Put(0, zststyle::kVolume, shShare);
    Load(u);
    std::vector<float> online;
    for (int i = 0; i < 60; ++i) online.push_back(+u->data.minutes[i].price);
    // The host goes offline after the first load, because that load is what puts the day into the
    // cache.
    g_MainHostOnline = 0;
    const std::size_t before = host.RequestCount();
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    // That no request is sent cannot be waited for, so messages are pumped for a while to let a
    // stray one appear.
    commtest::PumpFor(50);
    EXPECT_EQ(host.RequestCount(), before);
    EXPECT_EQ(u->data.recordCount, 61);
    // The records are there but the day is not marked ready, unlike a load answered by the cache
    // while the host is online.
    EXPECT_EQ(u->data.dataReady, 0);
    for (int i = 0; i < 60; ++i) EXPECT_FLOAT_EQ(+u->data.minutes[i].price, online[static_cast<std::size_t>(i)]) << i;
    // The cached day stays as it is: 5088 changes nothing.
    QuoteRecord q{};
    q.prevClose = 10.0f;
    q.last = 99.0f;
    q.volume = 999999;
    SetQuote(shShare, q);
    const float newest = u->data.minutes[60].price;
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    EXPECT_FLOAT_EQ(+u->data.minutes[60].price, newest);
    for (int i = 0; i < 60; ++i) EXPECT_FLOAT_EQ(+u->data.minutes[i].price, online[static_cast<std::size_t>(i)]) << i;
    EXPECT_NE(+u->data.minutes[60].price, 99.0f);
    // An instrument without a cached day shows nothing.
    TracedZst* other = hostView->Put(1, zststyle::kVolume, Index("600002", 1));
    other->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    EXPECT_EQ(other->data.recordCount, 0);
    EXPECT_EQ(other->data.dataReady, 0);
}

// ---- A past date ----------------------------------------------------------------------------------------

std::vector<std::uint8_t> PastDayBody(float prevClose, const std::vector<MinuteRow>& rows) {
    std::vector<std::uint8_t> today = AnchoredMinuteBody(rows);
    std::vector<std::uint8_t> b(today.begin(), today.begin() + 2);
    std::uint32_t bits;
    std::memcpy(&bits, &prevClose, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    b.insert(b.end(), today.begin() + 4, today.end());
    return b;
}

TEST_F(ZstDataTest, APastDateAsksForItsDayOnceAndStaysAsItCame) {
    std::vector<MinuteRow> rows;
    for (int i = 0; i < 240; ++i) rows.push_back({1000 + i % 7, 1000 + i % 7, 50});
    ScriptOnce(4075, PastDayBody(9.87f, rows));
    TracedZst* u = hostView->Put(0, zststyle::kVolume, share);
    // The date is set before the load and turns the same full request into a 4075 for that day; no
    // 1335 goes with it.
    u->ProcessMsg(UNIT_SET_HISDATE, 20240304, 0);
    ASSERT_EQ(u->historyDate, 20240304u);
    const std::size_t before = host.RequestCount();
    Load(u);
    const auto sent = MainSince(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code(), 4075);
    EXPECT_EQ(hostsim::LE32(sent[0].body.data() + 2), 20240304u);
    EXPECT_EQ(u->data.recordCount, 240);
    // The previous close comes from the reply, since no quote has been set by this test yet. The
    // expected value is widened from float because 9.87 as a double literal is a different number.
    EXPECT_DOUBLE_EQ(u->layout.axisCentre, static_cast<double>(9.87f));
    EXPECT_FLOAT_EQ(u->data.quote.prevClose, 9.87f);
    // Nothing moves it afterwards: neither 5088 nor the refresh timer of a new minute.
    std::vector<MinuteRecord> kept(u->data.minutes, u->data.minutes + 240);
    QuoteRecord q{};
    q.prevClose = 10.0f;
    q.last = 55.0f;
    q.volume = 123456;
    SetQuote(share, q);
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    // The clock has to move before the timer message, so that the refresh finds a later minute
    // than the load did.
    plat::clock_control::Advance(120'000);
    const std::size_t afterLoad = host.RequestCount();
    u->ProcessMsg(WM_TIMER, zstmsg::kTimerRefresh, 0);
    commtest::PumpFor(30);
    // The upper part of the tag is the unit number plus one. Requests of other origin may go out
    // meanwhile; none may belong to this unit.
    for (const auto& r : MainSince(afterLoad)) EXPECT_NE(r.header.tag >> 8, u->unitNo + 1) << r.code();
    EXPECT_EQ(std::memcmp(kept.data(), u->data.minutes, sizeof(MinuteRecord) * 240), 0);
}

// ---- A fund's value line -----------------------------------------------------------------------------

TEST_F(ZstDataTest, AShanghaiEtfsFirstValueIsItsIopvInstrumentsPrice) {
    QuoteRecord q{};
    q.prevClose = 2.5f;  // no IOPV in the ETF's quote
    SetQuote(etf, q);
    QuoteRecord iq{};
    iq.prevClose = 2.3f;
    iq.last = 2.345f;
    SetQuote(iopv, iq);
    TracedZst* u = hostView->Put(0, zststyle::kVolume, etf);
    ASSERT_TRUE(u->ShowsFundValue());
    Load(u);
    EXPECT_FLOAT_EQ(Iopv(u->data.minutes[0]), 2.345f);
    EXPECT_FLOAT_EQ(Iopv(u->data.minutes[30]), 2.345f);  // minutes without a value keep the one before
    // Without the IOPV instrument's quote: the previous close. The second load of
    // the same minute is answered by the intraday cache: nothing is sent.
    SetQuote(iopv, QuoteRecord{});
    // The count shows that the new first value below does not come from a new reply: it is worked
    // out again on a load from the cache.
    const std::size_t before = host.RequestCount();
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    EXPECT_EQ(host.RequestCount(), before);
    EXPECT_EQ(u->data.dataReady, 1);
    EXPECT_EQ(u->data.recordCount, 61);
    EXPECT_FLOAT_EQ(Iopv(u->data.minutes[0]), 2.5f);
    // The ETF's own quote carries a value (in hundredths): it comes first.
    SetQuote(iopv, iq);
    // With the IOPV instrument's quote back in place, both sources are present and the order
    // shows: 260 / 100 = 2.6 wins over 2.345, and the previous close 2.5 is the last resort.
    const float hundredths = 260.0f;
    std::memcpy(&q.extra146, &hundredths, 4);
    SetQuote(etf, q);
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    EXPECT_FLOAT_EQ(Iopv(u->data.minutes[0]), 2.6f);
}

}  // namespace
}  // namespace zsttest
