// The quote-family reply decoders against a small store: hand-made bodies in the
// host's layout (varnums in our zig-zag LEB128 form, 0 is one 0x00 byte), put
// into the main reply area as the receive thread would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/reply_decoders.h"
#include "comm/wire.h"
#include "comm_fixture.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/local_cache.h"
#include "core/store_fixture.h"
#include "core/ui_utils.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void AppendZeros(Bytes& b, int n) { b.insert(b.end(), static_cast<std::size_t>(n), 0); }
// Builds the seven-byte key that opens most rows: one market byte, then six code characters. The
// copy stops at six and sends no terminator, so code must hold at least six characters.
Bytes Key(std::uint8_t market, const char* code) {
    Bytes b{market};
    b.insert(b.end(), code, code + 6);
    return b;
}
// Low byte first. The masks take the low 16 bits of any int, so a negative count goes out in two's
// complement: -1 becomes FF FF and 0xFFFE becomes FE FF, which an i16 reader sees as -2.
Bytes U16(int v) { return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF)}; }
// Copies the object's bytes as they lie in memory, so integers and floats go into the body in the
// machine's own byte order. That agrees with U16 on a little-endian machine.
Bytes Raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    return Bytes(c, c + n);
}

using commtest::SetMainReply;

Bytes FullRow(std::uint8_t market, const char* code, float amount) {
    return commtest::FullQuoteRowBytes(market, code, amount);
}

// A quote block of `levels` levels, no extra: last 10.00, raw amount, zeros.
Bytes Block(std::uint8_t market, const char* code, int levels, float amount) {
    // The length is 29 + 4 * levels bytes: 33 for one level, 41 for three, 49 for five. D0 0F is
    // the varnum 2000, which zig-zag turns into 1000 cents. A zero varnum takes one byte, so the
    // runs of zeros stand for whole fields, and a changed run shifts all that follows.
    Bytes b = Key(market, code);
    Append(b, {0x00, 0x00, 0xD0, 0x0F});
    AppendZeros(b, 8);
    Append(b, Raw(&amount, 4));
    AppendZeros(b, 4);
    AppendZeros(b, 4 * levels);
    AppendZeros(b, 2);
    return b;
}

// Gives each test its own small store, with two instruments in market 0 and one in market 1. The
// order of the rows matters: 000001 comes first in its table, and tests address it as market 0,
// position 0.
class ReplyDecoderTest : public ::testing::Test {
protected:
    // The login session, status rows and decoder hooks are globals that outlive a test, so they
    // are put into a known state here. A failed load is fatal: gtest then skips the test body
    // instead of running it against no store.
    void SetUp() override {
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"000002", "万科A", 20.0f}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}});
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        for (auto& row : g_StatusStocks) std::memset(&row, 0, sizeof row);
        DecoderHooks() = {};
    }
    // Hooks must not survive the test that set them, because their lambdas capture that test's
    // locals by reference and would point at dead variables in the next one.
    void TearDown() override {
        ResetLoginSession();
        for (auto& row : g_StatusStocks) std::memset(&row, 0, sizeof row);
        DecoderHooks() = {};
        g_MainFrameReady = 0;
    }
    InstrumentRecord* Inst(const char* code, int market) { return env.store->GetStockByCode(code, market); }
    // Reads the quote back through the store and not from the decoder's output rows, so a check on
    // it shows that the decoder really stored the row. The record starts zeroed, so a field that
    // was never set compares as 0.
    QuoteRecord Stored(const char* code, int market) {
        QuoteRecord q{};
        env.store->GetCurrentQuote(Inst(code, market), &q);
        return q;
    }
    // A fixture object is built for each test, so stored quotes do not carry over from one test to
    // the next. Tests that loop over cases call env.Load() themselves to get the same effect.
    storetest::StoreEnv env;
};

TEST_F(ReplyDecoderTest, QuoteListUnmasksStoresAndReturnsTheReplyCount) {
    // Slot 3 has to hold the byte the body is masked with below. The decoder unmasks with the
    // table entry, and with another value there even the row count would come out wrong.
    g_SessionXorTable[3] = proto::kSessionXor3;
    Bytes b = U16(3);
    Append(b, FullRow(0, "000001", 111.0f));
    Append(b, FullRow(0, "999999", 222.0f));  // unknown: decoded and dropped
    Append(b, FullRow(1, "600000", 333.0f));
    SetMainReply(b, proto::kSessionXor3);
    // Makes 600000 a status instrument, so that the reply holds a quote shown in the status rows
    // and a repaint is due. SetUp has zeroed the row.
    std::strcpy(g_StatusStocks[0].code, "600000");
    g_StatusStocks[0].market = 1;
    g_MainFrameReady = 1;
    int repaints = 0;
    std::vector<std::string> offered;
    // Both hooks write to locals of this test by reference, so the decode has to run while they
    // are in scope. The second one records the codes in the order they are offered.
    DecoderHooks().repaintStatusQuotes = [&] { ++repaints; };
    DecoderHooks().tradeLinkQuote = [&](int, const char* code, const QuoteRecord&) { offered.emplace_back(code); };
    FullQuoteRow rows[3];
    // The result is 3 although only two rows can be stored: the unknown 999999 still counts and
    // still fills rows[1], as its amount of 222 shows. It is missing only from the store and from
    // the codes offered to the trade link.
    ASSERT_EQ(DecodeQuoteList(rows, 3), 3);
    const float a0 = Stored("000001", 0).amount, a1 = Stored("600000", 1).amount;
    const float last = Stored("600000", 1).last, rowAmount = rows[1].quote.amount;
    EXPECT_FLOAT_EQ(a0, 111.0f);
    EXPECT_FLOAT_EQ(a1, 333.0f);
    EXPECT_FLOAT_EQ(last, 10.0f);
    EXPECT_FLOAT_EQ(rowAmount, 222.0f);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"000001", "600000"}));
}

TEST_F(ReplyDecoderTest, QuoteListClampsToMaxAndStopsAtACutBody) {
    // The return value is the announced count in each case, even where 5 are announced and 2 sent.
    // What changes is how many rows reach the store. In the last case 3 bytes are missing from the
    // end of the second row, so its amount stays 0.
    const struct { int announced, rows, max, cut; float second; } cases[] = {
        {2, 2, 1, 0, 0.0f},    // more rows than room: only max stored, the count as sent
        {5, 2, 5, 0, 2.0f},    // count beyond the body: the rows there are stored
        {2, 2, 2, 3, 0.0f},    // the second row cut off: not stored
    };
    for (const auto& c : cases) {
        // Reloading empties the stored quotes. Without it the 2.0 that the second case stores for
        // 000002 would still be there in the third, which expects 0.
        env.Load();
        Bytes b = U16(c.announced);
        Append(b, FullRow(0, "000001", 1.0f));
        if (c.rows > 1) Append(b, FullRow(0, "000002", 2.0f));
        b.resize(b.size() - static_cast<std::size_t>(c.cut));
        SetMainReply(b);
        FullQuoteRow rows[5];
        EXPECT_EQ(DecodeQuoteList(rows, c.max), c.announced);
        const float first = Stored("000001", 0).amount, second = Stored("000002", 0).amount;
        EXPECT_FLOAT_EQ(first, 1.0f);
        EXPECT_FLOAT_EQ(second, c.second) << c.announced << " " << c.cut;
    }
    // One byte is too short for the u16 count, so the decoder reports 0 rows.
    SetMainReply({0x01});  // no count at all
    FullQuoteRow row;
    EXPECT_EQ(DecodeQuoteList(&row, 1), 0);
}

TEST_F(ReplyDecoderTest, QuoteOneFillsBothRecordsFromTheStore) {
    Bytes b = U16(1);
    Append(b, FullRow(0, "000002", 5.0f));
    SetMainReply(b);
    QuoteRecord q{};
    QuoteExtRecord e{};
    EXPECT_EQ(DecodeQuoteOne(Inst("000002", 0), &q, &e), 1);
    const float amount = q.amount, last = q.last;
    EXPECT_FLOAT_EQ(amount, 5.0f);
    EXPECT_FLOAT_EQ(last, 10.0f);
    // The same valid body is put back, so the 0 below is due to the null instrument and not to a
    // missing reply.
    SetMainReply(b);
    EXPECT_EQ(DecodeQuoteOne(nullptr, &q, &e), 0);
}

TEST_F(ReplyDecoderTest, QuoteRowsBothFormsFillRecordAndDetail) {
    // The host flag selects the row layout. The older row is a five-level block, four bytes and
    // two u16 values, 57 bytes in all. The newer one is a one-level block, nine u32 words and
    // three u16 values, 75 bytes. Reading one as the other would misplace each later field.
    for (const int newer : {0, 1}) {
        env.Load();
        g_HostNewProtocol = newer;
        Bytes b = U16(0xFFFF);  // not read
        Append(b, U16(2));
        const int levels = newer ? 1 : 5;
        Append(b, Block(0, "000001", levels, 7.0f));
        if (newer) {
            const std::uint32_t words[9] = {158, 1, 2, 3, 4, 5, 6, 7, 8};
            Append(b, Raw(words, sizeof words));
            Append(b, U16(150));  // L198 1.50
            Append(b, U16(250));  // L194 2.50
        } else {
            Append(b, {0x00, 0x00, 0x00, 0x00});
            Append(b, U16(150));
        }
        Append(b, U16(42));  // L202
        // Marks where the first row ends, so that the second can be cut five bytes in, inside its
        // seven-byte key. Unlike the quote list, this decoder returns the rows it completed: 1,
        // although 2 are announced.
        const std::size_t oneRow = b.size();
        Append(b, Block(0, "000002", levels, 9.0f));
        SetMainReply(Bytes(b.begin(), b.begin() + static_cast<long>(oneRow) + 5));  // second row cut off
        ListQuoteRow rows[2];
        EXPECT_EQ(DecodeQuoteRows(rows, 2), 1) << newer;
        const float amount = Stored("000001", 0).amount;
        EXPECT_FLOAT_EQ(amount, 7.0f);
        // The stored values are read by byte offset. The u16 150 arrives at offset 224 as the
        // float 1.50, so it is divided by 100, while the 42 at offset 220 stays an integer. memcpy
        // avoids a misaligned or wrongly typed read.
        const auto* rec = reinterpret_cast<const std::uint8_t*>(Inst("000001", 0));
        float l198;
        std::uint32_t l202;
        std::memcpy(&l198, rec + 224, 4);
        std::memcpy(&l202, rec + 220, 4);
        EXPECT_FLOAT_EQ(l198, 1.5f);
        EXPECT_EQ(l202, 42u);
        // Market 0, position 0 is 000001. The nine words of the newer form lie from offset 32 on,
        // the ninth at 32 + 8 * 4 = 64, and the 2.50 follows at 68. The older form sends none of
        // these, so the freshly loaded detail keeps its zeros.
        const auto* d = reinterpret_cast<const std::uint8_t*>(env.store->GetStockDetail(0, 0));
        ASSERT_NE(d, nullptr);
        std::uint32_t l158, l178last;
        float l194;
        std::memcpy(&l158, d + 32, 4);
        std::memcpy(&l178last, d + 64, 4);
        std::memcpy(&l194, d + 68, 4);
        EXPECT_EQ(l158, newer ? 158u : 0u);
        EXPECT_EQ(l178last, newer ? 8u : 0u);
        EXPECT_FLOAT_EQ(l194, newer ? 2.5f : 0.0f);
    }
}

TEST_F(ReplyDecoderTest, OrderQueueUnmasksAndStoresEachKnownRow) {
    // The order queue uses table slot 0, and each body in this test is masked with the same byte.
    g_SessionXorTable[0] = proto::kSessionXor0;
    Bytes b = U16(3);
    Append(b, Key(0, "000001"));  // before the version reply a row is its key
    Append(b, Key(0, "123456"));
    Append(b, Key(1, "600000"));
    SetMainReply(b, proto::kSessionXor0);
    OrderQueueRow rows[3];
    // The unknown 123456 counts here and keeps its place in the output, so 600000 is found in
    // rows[2].
    EXPECT_EQ(DecodeOrderQueue(rows, 3), 3);
    // The unary plus promotes the byte to int, so gtest compares and prints a number instead of a
    // character, and no reference to the field itself is taken.
    EXPECT_EQ(+rows[2].market, 1);
    EXPECT_EQ(std::memcmp(rows[1].code, "123456", 6), 0);
    // One byte less leaves 2 + 7 + 7 + 6 bytes: two whole keys and a partial one. The result is
    // the number of whole rows, not the announced 3.
    SetMainReply(Bytes(b.begin(), b.end() - 1), proto::kSessionXor0);
    EXPECT_EQ(DecodeOrderQueue(rows, 3), 2);  // the last key cut off
    SetMainReply(b, proto::kSessionXor0);
    EXPECT_EQ(DecodeOrderQueue(rows, 1), 1);
}

// The size excludes the seven-byte key. Each row gets its own fill byte, so a value found in the
// store tells which row it came from.
Bytes StockListRow(std::uint8_t market, const char* code, int size, std::uint8_t fill) {
    Bytes b = Key(market, code);
    b.insert(b.end(), static_cast<std::size_t>(size), fill);
    return b;
}

TEST_F(ReplyDecoderTest, StockListDataByCode) {
    // The request code decides both the row length and where the data goes: 20 bytes to the
    // summary, 110 to the order statistics, 132 to the detail record. The length matters for
    // unknown codes too, since the decoder must step over exactly that many bytes to find the next
    // key.
    const struct { int code, size; } cases[] = {{1390, 20}, {1395, 110}, {1398, 132}};
    for (const auto& c : cases) {
        env.Load();
        Bytes b = U16(3);
        Append(b, StockListRow(0, "000002", c.size, 0x11));
        Append(b, StockListRow(0, "777777", c.size, 0x22));  // unknown: skipped whole
        Append(b, StockListRow(1, "600000", c.size, 0x33));
        // This body is masked with a fixed constant, so no session table byte has to be set first.
        SetMainReply(b, proto::kStockListMask);
        // The value -7 marks entries that were not written. Two known rows fill list[0] and
        // list[1], without a gap for the unknown one, and list[2] has to keep its -7.
        std::int16_t list[4] = {-7, -7, -7, -7};
        ASSERT_EQ(DecodeStockListData(c.code, list, 4), 2) << c.code;
        EXPECT_EQ(list[0], env.store->GetIndexByCode("000002", 0));
        EXPECT_EQ(list[1], env.store->GetIndexByCode("600000", 1));
        EXPECT_EQ(list[2], -7);
        const InstrumentRecord* r = Inst("600000", 1);
        OrderStatSummary summary{};
        OrderStatRecord stats{};
        env.store->GetOrderStats(r, &summary, &stats);
        const auto* st = reinterpret_cast<const std::uint8_t*>(&stats);
        const StockDetailRecord* d = env.store->GetStockDetail(1, r->position);
        ASSERT_NE(d, nullptr);
        std::uint8_t extra0;
        std::memcpy(&extra0, reinterpret_cast<const std::uint8_t*>(d) + offsetof(StockDetailRecord, extraStats), 1);
        // Each code may write only its own target, so the other two have to read 0. For 1390 and
        // 1395 the byte checked is the last of the row, at 19 of 20 and 109 of 110, which shows
        // the whole row was copied.
        EXPECT_EQ(summary.bytes[19], c.code == 1390 ? 0x33 : 0) << c.code;
        EXPECT_EQ(st[109], c.code == 1395 ? 0x33 : 0) << c.code;
        EXPECT_EQ(extra0, c.code == 1398 ? 0x33 : 0) << c.code;
        // Without a list: the reply's count; a cut row is not stored.
        env.Load();
        // Removing one byte damages only the last row, 600000. With no list to fill, the result is
        // the announced 3, which includes both the unknown and the cut row.
        SetMainReply(Bytes(b.begin(), b.end() - 1), proto::kStockListMask);
        EXPECT_EQ(DecodeStockListData(c.code, nullptr, 0), 3);
        OrderStatSummary s2{};
        OrderStatRecord r2{};
        env.store->GetOrderStats(Inst("600000", 1), &s2, &r2);
        EXPECT_EQ(s2.bytes[19], 0);
    }
    SetMainReply(U16(0), proto::kStockListMask);
    EXPECT_EQ(DecodeStockListData(1391, nullptr, 0), 0);
}

TEST_F(ReplyDecoderTest, StockListListStopsAtMax) {
    Bytes b = U16(2);
    Append(b, StockListRow(0, "000001", 20, 1));
    Append(b, StockListRow(0, "000002", 20, 2));
    SetMainReply(b, proto::kStockListMask);
    std::int16_t list[1] = {};
    EXPECT_EQ(DecodeStockListData(1390, list, 1), 1);
    // The bound is 86400 - 21600 + 1 = 64801, so the largest accepted value is 64800, the seconds
    // from 06:00 to midnight, which still fits a u16. A difference of -1 would be read back as
    // 65535 and fail.
    std::uint16_t since;
    std::memcpy(&since, reinterpret_cast<const std::uint8_t*>(Inst("000002", 0)) + 212, 2);
    EXPECT_LT(since, 86400 - 21600 + 1);  // seconds since 06:00, never negative
}

TEST_F(ReplyDecoderTest, DayQuotesReplaceSixFieldsOfTheStoredQuote) {
    // Seeds two fields that this reply does not carry. If the decoder replaced the whole quote
    // instead of updating it, the 9.5 and 9.98 would be lost.
    QuoteRecord before{};
    before.prevClose = 9.5f;
    before.bid[0] = 9.98f;
    env.store->SetCurrentQuote(0, 0, &before, nullptr);
    Bytes b = U16(2);
    // Open, high and low are differences from the close, not from each other. D0 0F is 1000, 09 is
    // -5, 14 is +10 and 13 is -10, which gives 10.00, 9.95, 10.10 and 9.90. C8 01 is 200 before
    // zig-zag, so the volume is 100. The amount is a raw float.
    Append(b, Key(0, "000001"));
    // close 10.00, open -0.05, high +0.10, low -0.10, volume 100, amount 1.5f
    Append(b, {0xD0, 0x0F, 0x09, 0x14, 0x13, 0xC8, 0x01, 0x00, 0x00, 0xC0, 0x3F});
    // The second row ends after its open. Its close has arrived, yet last must stay 0 and the row
    // is not counted: a row is stored only when it is complete.
    Append(b, Key(0, "000002"));
    Append(b, {0xD0, 0x0F, 0x09});  // cut off
    SetMainReply(b);
    EXPECT_EQ(DecodeDayQuotes(), 1);
    const QuoteRecord q = Stored("000001", 0);
    const float open = q.open, high = q.high, low = q.low, last = q.last, amount = q.amount;
    const float prev = q.prevClose, bid = q.bid[0];
    const std::uint32_t volume = q.volume;
    EXPECT_FLOAT_EQ(open, 9.95f);
    EXPECT_FLOAT_EQ(high, 10.10f);
    EXPECT_FLOAT_EQ(low, 9.90f);
    EXPECT_FLOAT_EQ(last, 10.0f);
    EXPECT_EQ(volume, 100u);
    EXPECT_FLOAT_EQ(amount, 1.5f);
    EXPECT_FLOAT_EQ(prev, 9.5f);
    EXPECT_FLOAT_EQ(bid, 9.98f);
    const float untouched = Stored("000002", 0).last;
    EXPECT_FLOAT_EQ(untouched, 0.0f);
}

}  // namespace

namespace {

// n chained minutes: 10.00 then +0.01 a minute, average step 0, volume 5.
Bytes ChainedMinutes(int n) {
    // The first record takes four bytes and each later one three, so 100 minutes take 301 bytes.
    // 0x02 is +1 cent on the minute before, so minute i costs 10.00 + i * 0.01, and minute 99
    // costs 10.99.
    Bytes b = {0xD0, 0x0F, 0x00, 0x0A};
    for (int i = 1; i < n; ++i) Append(b, {0x02, 0x00, 0x0A});
    return b;
}

TEST_F(ReplyDecoderTest, MinuteDataNumbersAllDayRecordsWhateverTheCount) {
    // A count above 240 is cut to the day's 240 minutes, which keeps the decoder inside the
    // caller's array. A body that is one byte short gives 0 rather than the 99 minutes that are
    // whole.
    const struct { int announced, sent, cut, result; } cases[] = {
        {100, 100, 0, 100},
        {300, 240, 0, 240},  // clamped to the day
        {100, 100, 1, 0},    // cut off: nothing counted
    };
    for (const auto& c : cases) {
        Bytes b = U16(c.announced);
        Append(b, U16(0xBEEF));  // not read
        Append(b, ChainedMinutes(c.sent));
        b.resize(b.size() - static_cast<std::size_t>(c.cut));
        SetMainReply(b);
        // The array must hold all 240 records whatever the reply announces, because the decoder
        // numbers the full day.
        MinuteRecord day[240] = {};
        EXPECT_EQ(DecodeMinuteData(Inst("000001", 0), day), c.result) << c.announced;
        // The numbers are minutes since midnight: 570 is 09:30, 689 is 11:29, 780 is 13:00 and 899
        // is 14:59. Between records 119 and 120 they jump over the midday break. They are checked
        // for the cut reply as well, so the numbering does not depend on a successful decode.
        const int m0 = day[0].minute, m119 = day[119].minute, m120 = day[120].minute, m239 = day[239].minute;
        EXPECT_EQ(m0, 570);
        EXPECT_EQ(m119, 689);
        EXPECT_EQ(m120, 780);
        EXPECT_EQ(m239, 899);
        if (c.result > 0) {
            const float p0 = day[0].price, p99 = day[99].price;
            const std::uint32_t v = day[99].volume;
            EXPECT_FLOAT_EQ(p0, 10.0f);
            EXPECT_FLOAT_EQ(p99, 10.99f);
            EXPECT_EQ(v, 5u);
        }
    }
    // The count is there, but the second u16 of the head is missing.
    SetMainReply({0x01, 0x00});
    MinuteRecord day[240] = {};
    EXPECT_EQ(DecodeMinuteData(Inst("000001", 0), day), 0);
    EXPECT_EQ(DecodeMinuteData(nullptr, day), 0);
}

TEST_F(ReplyDecoderTest, MinuteDataAnchoredFormWhenTheHostSaysSo) {
    // This flag makes the decoder read price steps as differences from the first record instead of
    // from the minute before, so it has to be set ahead of the decode.
    g_HostNewMinuteProtocol = 1;
    Bytes b = U16(2);
    Append(b, U16(0));
    Append(b, {0xD0, 0x0F, 0x00, 0x0A, 0x04, 0x00, 0x0A});  // 10.00, then 10.00 + 0.02
    SetMainReply(b);
    MinuteRecord day[240] = {};
    ASSERT_EQ(DecodeMinuteData(Inst("000001", 0), day), 2);
    const float p1 = day[1].price;
    EXPECT_FLOAT_EQ(p1, 10.02f);
}

TEST_F(ReplyDecoderTest, HisMinuteDataKeepsTheDayValueAndCachesTheDay) {
    // The historical reply carries a u32 day value after the count, where the current-day reply
    // has a u16 that is ignored.
    Bytes b = U16(3);
    const std::uint32_t value = 123456;
    Append(b, Raw(&value, 4));
    Append(b, ChainedMinutes(3));
    SetMainReply(b);
    MinuteRecord day[240] = {};
    std::uint32_t got = 0;
    const InstrumentRecord* r = Inst("000001", 0);
    ASSERT_EQ(DecodeHisMinuteData(r, day, &got, 20260105), 3);
    EXPECT_EQ(got, value);
    // The read asks for a whole day block, so the buffer is sized from the cache's own constant
    // and not from the three minutes sent. Static storage keeps the block off the stack.
    static MinuteRecord cached[kIntradayDayBytes / sizeof(MinuteRecord)];  // a whole cached day block
    std::memset(cached, 0, sizeof cached);
    std::uint32_t cachedValue = 0;
    ASSERT_EQ(ReadIntradayCache(r, cached, sizeof cached, 20260105, &cachedValue, 0), 1);
    const float p2 = cached[2].price;
    // Record 239 has its minute number although only three minutes arrived, so the cache holds the
    // full numbered day and not just the records received.
    const int m239 = cached[239].minute;
    EXPECT_EQ(cachedValue, value);
    EXPECT_FLOAT_EQ(p2, 10.02f);
    EXPECT_EQ(m239, 899);
    // The cut reply is decoded under another date. With 20260105 the file written above would
    // satisfy the read and hide whether a failed decode had written anything.
    SetMainReply(Bytes(b.begin(), b.end() - 1));
    EXPECT_EQ(DecodeHisMinuteData(r, day, &got, 20260106), 0);
    EXPECT_EQ(ReadIntradayCache(r, cached, sizeof cached, 20260106, &cachedValue, 0), 0);
}

}  // namespace

namespace {

Bytes F32(float f) { return Raw(&f, 4); }

TEST_F(ReplyDecoderTest, IntradayStatsCountsClampedAndCutBodiesGiveNothing) {
    // 1307: three minutes of two integers, capacity 2.
    Bytes b = U16(3);
    // The six varnums are 1 to 6, two for each minute. Capacity 2 keeps (1, 2) and (3, 4), so m[1]
    // holds 3 and 4 while m[2] stays zero.
    Append(b, {0x02, 0x04, 0x06, 0x08, 0x0A, 0x0C});
    SetMainReply(b);
    MinuteRecord m[3] = {};
    EXPECT_EQ(DecodeIntradayStats(1307, nullptr, m, 2), 2);
    const std::uint32_t m14 = m[1].m14, m18 = m[1].m18, rest = m[2].m14;
    EXPECT_EQ(m14, 3u);
    EXPECT_EQ(m18, 4u);
    EXPECT_EQ(rest, 0u);
    // There is room for all three minutes this time, so the 0 is due to the missing byte alone.
    // The two minutes that are whole do not count.
    SetMainReply(Bytes(b.begin(), b.end() - 1));
    EXPECT_EQ(DecodeIntradayStats(1307, nullptr, m, 3), 0);

    // 1308: a null instrument yields 0.
    SetMainReply({0x02, 0x00, 0x02, 0x04});
    float series[2] = {};
    EXPECT_EQ(DecodeIntradayStats(1308, nullptr, series, 2), 0);
    EXPECT_EQ(DecodeIntradayStats(1308, Inst("000001", 0), series, 2), 2);
    EXPECT_FLOAT_EQ(series[1], 2.0f);

    // 1385: 150 records announced, limited to 100 and to the body.
    Bytes e = U16(150);
    // Record i consists of sixteen bytes of value i, so the first byte of an output record gives
    // its position in the reply.
    for (int i = 0; i < 150; ++i) e.insert(e.end(), 16, static_cast<std::uint8_t>(i));
    SetMainReply(e);
    std::vector<std::uint8_t> events(150 * 16, 0xEE);
    // The fixed limit of 100 applies although the caller has room for 150. Record 100 still holds
    // the 0xEE fill, so nothing is written past the limit.
    EXPECT_EQ(DecodeIntradayStats(1385, nullptr, events.data(), 150), 100);
    EXPECT_EQ(events[99 * 16], 99);
    EXPECT_EQ(events[100 * 16], 0xEE);
    // This leaves the count, three whole records and five bytes of a fourth. For these fixed-size
    // records the whole ones are kept, so the result is 3, whereas a cut 1307 reply gives 0.
    SetMainReply(Bytes(e.begin(), e.begin() + 2 + 16 * 3 + 5));
    EXPECT_EQ(DecodeIntradayStats(1385, nullptr, events.data(), 150), 3);
    SetMainReply(U16(0));
    EXPECT_EQ(DecodeIntradayStats(1385, nullptr, events.data(), 150), 0);
    // A code the decoder does not know gives 0.
    EXPECT_EQ(DecodeIntradayStats(1999, nullptr, events.data(), 150), 0);
}

TEST_F(ReplyDecoderTest, FlowRecordsFillTheirHalf) {
    // The record mixes two encodings in turn: raw u32, varnum, raw u32, varnum. Reading a varnum
    // as a fixed-size field would shift the second pair, so f14 and f18 check the alignment as
    // well as the values.
    const std::uint32_t a = 7, c = 9;
    Bytes b = U16(1);
    Append(b, Raw(&a, 4));
    Append(b, {0x06});  // 3
    Append(b, Raw(&c, 4));
    Append(b, {0x08});  // 4
    SetMainReply(b);
    FlowRecord f[1];
    std::memset(f, 0, sizeof f);
    ASSERT_EQ(DecodeIntradayStats(1380, nullptr, f, 1), 1);
    const std::uint32_t f6 = f[0].f6, f14 = f[0].f14;
    const std::int32_t f10 = f[0].f10, f18 = f[0].f18;
    EXPECT_EQ(f6, 7u);
    EXPECT_EQ(f10, 3);
    EXPECT_EQ(f14, 9u);
    EXPECT_EQ(f18, 4);
    SetMainReply(Bytes(b.begin(), b.end() - 1));
    EXPECT_EQ(DecodeIntradayStats(1380, nullptr, f, 1), 0);
}

// One 1391..1393 row: a 4-byte head value and 16 u16 counts.
Bytes StatBytes(float head, std::uint16_t fill) {
    // A row is 4 + 16 * 2 = 36 bytes. All its counts have the same value, so one count is enough
    // to tell which row was used.
    Bytes b = F32(head);
    for (int k = 0; k < 16; ++k) Append(b, U16(fill));
    return b;
}

TEST_F(ReplyDecoderTest, StatRowsOf1392RepeatARowWithoutValue) {
    Bytes b = U16(5);
    Append(b, StatBytes(1.0f, 1));
    Append(b, StatBytes(2.0f, 2));
    Append(b, StatBytes(3.0f, 3));
    Append(b, StatBytes(0.0f, 4));  // the fourth minute has no value
    Append(b, StatBytes(5.0f, 5));
    SetMainReply(b);
    StatRow rows[5] = {};
    // Row 3 has a zero head, so 1392 repeats row 2 in full: the head is 3.0 and the counts are 3,
    // not the 4 that was sent. Row 4 has a value of its own and keeps it.
    ASSERT_EQ(DecodeIntradayStats(1392, nullptr, rows, 5), 5);
    const float s6 = rows[3].s6, s6next = rows[4].s6;
    const std::uint16_t s46 = rows[3].s46[0];
    EXPECT_FLOAT_EQ(s6, 3.0f);
    EXPECT_EQ(s46, 3);
    EXPECT_FLOAT_EQ(s6next, 5.0f);
    // 1391 keeps a zero value as sent.
    SetMainReply(b);
    // For 1391 the counts go to s78 instead of s46, and the fourth row keeps its own 4.
    StatRow other[5] = {};
    ASSERT_EQ(DecodeIntradayStats(1391, nullptr, other, 5), 5);
    const std::uint16_t s78 = other[3].s78[0];
    EXPECT_EQ(s78, 4);
    SetMainReply(Bytes(b.begin(), b.end() - 1));
    EXPECT_EQ(DecodeIntradayStats(1393, nullptr, other, 5), 0);
}

TEST_F(ReplyDecoderTest, TickStatsOneRecordWithoutCount) {
    Bytes b = {0x01, 0x00, 0x00, 0x00};
    Append(b, F32(2.5f));
    // The two series are interleaved as pairs (k, 100 + k), and the decoder separates them into
    // s14 and s46. Pair 15 therefore gives 15 and 115; reading the series one after the other
    // would give different numbers.
    for (int k = 0; k < 16; ++k) {
        Append(b, U16(k));
        Append(b, U16(100 + k));
    }
    SetMainReply(b);
    StatRow row{};
    ASSERT_EQ(DecodeTickStats(&row), 1);
    const std::uint32_t s2 = row.s2;
    const float s6 = row.s6;
    const std::uint16_t s14 = row.s14[15], s46 = row.s46[15];
    EXPECT_EQ(s2, 1u);
    EXPECT_FLOAT_EQ(s6, 2.5f);
    EXPECT_EQ(s14, 15);
    EXPECT_EQ(s46, 115);
    // The body has no count, so its 4 + 4 + 16 * 4 = 72 bytes are needed in full, and 71 give 0.
    SetMainReply(Bytes(b.begin(), b.end() - 1));
    EXPECT_EQ(DecodeTickStats(&row), 0);
}

}  // namespace

namespace {

// 09:30, 10.00 (varnum 1000), volume 5, [trades 2], flags 1.
Bytes TickBytes(bool withCount) {
    // 3A 02 is the raw u16 0x023A = 570, minutes since midnight, and not a varnum. The trade count
    // is optional. It sits before the two flag bytes, so a reader that expects the wrong form
    // misreads the flags.
    Bytes b = {0x3A, 0x02, 0xD0, 0x0F, 0x0A};
    if (withCount) b.push_back(0x04);
    Append(b, {0x01, 0x00});
    return b;
}

TEST_F(ReplyDecoderTest, TicksClearClampAndCut) {
    const struct { int announced, max, sent, cut, result; } cases[] = {
        {2, 3, 2, 0, 2},
        {3, 2, 2, 0, 2},  // more than room
        {2, 3, 2, 1, 0},  // cut off
    };
    for (const auto& c : cases) {
        Bytes b = U16(c.announced);
        for (int i = 0; i < c.sent; ++i) Append(b, TickBytes(true));
        b.resize(b.size() - static_cast<std::size_t>(c.cut));
        SetMainReply(b);
        TickRecord t[3];
        // Fills the output with a visible pattern, so that a zero in an unused slot can only come
        // from the decoder clearing the array.
        std::memset(t, 0x77, sizeof t);
        EXPECT_EQ(DecodeTicks(Inst("000001", 0), t, c.max), c.result);
        const std::int32_t price = t[0].price;
        const std::uint32_t trades = t[0].trades;
        const std::uint16_t last = t[c.max - 1].flags;
        // The 1000 cents on the wire are stored as 10000, so this record keeps prices in
        // thousandths. The check also covers the cut reply, where the result is 0 but the first
        // record has already been written.
        EXPECT_EQ(price, 10000);
        EXPECT_EQ(trades, 2u);
        // Looks at the last slot the caller offers. With 2 ticks and room for 3 it is unused and
        // must be 0. With room for 2 it holds the second tick, whose flags are 1. In the cut case
        // it is again slot 2, which stays cleared.
        EXPECT_EQ(last, c.announced >= c.max && c.cut == 0 ? 1 : 0);  // cleared first
    }
    SetMainReply({});
    TickRecord t[1];
    EXPECT_EQ(DecodeTicks(Inst("000001", 0), t, 1), 0);
}

TEST_F(ReplyDecoderTest, HisTicksValueAndNoTradeCountForShares) {
    Bytes b = U16(1);
    const std::uint32_t value = 99;
    Append(b, Raw(&value, 4));
    // This form has no trade count for the share used here. If the decoder expected one, it would
    // take the first flag byte for it and run out of data.
    Append(b, TickBytes(false));
    SetMainReply(b);
    TickRecord t[2];
    std::uint32_t got = 0;
    ASSERT_EQ(DecodeHisTicks(Inst("000001", 0), t, 2, &got), 1);
    const std::uint16_t flags = t[0].flags;
    EXPECT_EQ(got, 99u);
    EXPECT_EQ(flags, 1);
}

Bytes DetailBytes() {
    Bytes b = {0x3A, 0x02, 0xD0, 0x0F, 0x0A};
    // Each of the five levels is 999, 1, 1001, 2 after zig-zag, so its prices are 9.99 and 10.01.
    // They are sent as full values and not as differences from the trade price. A record takes 5 +
    // 5 * 6 + 2 = 37 bytes.
    for (int k = 0; k < 5; ++k) b.insert(b.end(), {0xCE, 0x0F, 0x02, 0xD2, 0x0F, 0x04});
    Append(b, {0x07, 0x00});
    return b;
}

TEST_F(ReplyDecoderTest, DetailTradesBothForms) {
    Bytes b = U16(1);
    Append(b, DetailBytes());
    SetMainReply(b);
    DetailRecord d[2];
    // The second slot gets no record, so its flags read 0 only if the decoder clears the whole
    // array before filling it.
    std::memset(d, 0x5A, sizeof d);
    ASSERT_EQ(DecodeDetailTrades(Inst("000001", 0), d, 2), 1);
    const float price = d[0].price, ask = d[0].ask[0];
    const std::uint16_t flags = d[0].flags, cleared = d[1].flags;
    EXPECT_FLOAT_EQ(price, 10.0f);
    EXPECT_FLOAT_EQ(ask, 10.01f);
    EXPECT_EQ(flags, 7);
    EXPECT_EQ(cleared, 0);
    Bytes h = U16(1);
    // The historical head has the u16 value and two more bytes between the count and the records.
    // Only the u16 reaches the caller.
    Append(h, U16(321));
    Append(h, {0x00, 0x00});
    Append(h, DetailBytes());
    SetMainReply(h);
    std::uint16_t value = 0;
    ASSERT_EQ(DecodeHisDetailTrades(Inst("000001", 0), d, 2, &value), 1);
    EXPECT_EQ(value, 321);
    SetMainReply(Bytes(h.begin(), h.end() - 1));
    EXPECT_EQ(DecodeHisDetailTrades(Inst("000001", 0), d, 2, &value), 0);
}

TEST_F(ReplyDecoderTest, TradeAndOrderSeqUnmaskWithTheirTableBytes) {
    g_SessionXorTable[1] = proto::kSessionXor1;
    // The order reply is masked with this same arbitrary byte below, which shows that the decoder
    // takes its mask from slot 2 of the table and not from a constant.
    g_SessionXorTable[2] = 0x42;
    const std::uint32_t value = 5000;
    Bytes t = U16(2);
    Append(t, Raw(&value, 4));
    // The first trade is time 570, price 1000, volume 5 and kind 1 in six bytes. The second is
    // time 571, a step of +1, volume 2 and kind 0 in five. Prices add up to 1000 and 1001 and stay
    // in cents, without the factor of ten used for ticks.
    Append(t, {0x3A, 0x02, 0xD0, 0x0F, 0x0A, 0x02, 0x3B, 0x02, 0x02, 0x04, 0x00});  // +1, kind 0
    SetMainReply(t, proto::kSessionXor1);
    TradeSeqRecord tr[3];
    std::uint32_t got = 0;
    ASSERT_EQ(DecodeTradeSeq(Inst("000001", 0), tr, 3, &got), 2);
    const std::int32_t p1 = tr[1].price;
    const std::uint16_t kind0 = tr[0].kind, time1 = tr[1].time;
    EXPECT_EQ(got, 5000u);
    EXPECT_EQ(p1, 1001);
    EXPECT_EQ(kind0, 1);
    EXPECT_EQ(time1, 571);
    SetMainReply(Bytes(t.begin(), t.end() - 1), proto::kSessionXor1);
    EXPECT_EQ(DecodeTradeSeq(Inst("000001", 0), tr, 3, &got), 0);

    Bytes o = U16(1);
    Append(o, Raw(&value, 4));
    // After the volume come three raw bytes. The last is stored as 3, while the same byte read as
    // a varnum would be -2.
    Append(o, {0x3A, 0x02, 0xD0, 0x0F, 0x0A, 0x01, 0x02, 0x03});
    SetMainReply(o, 0x42);
    OrderSeqRecord od[1];
    ASSERT_EQ(DecodeOrderSeq(Inst("000001", 0), od, 1, &got), 1);
    const std::uint8_t b12 = od[0].b12;
    const std::uint32_t vol = od[0].volume;
    EXPECT_EQ(b12, 3);
    EXPECT_EQ(vol, 5u);
}

TEST_F(ReplyDecoderTest, TickSeqReplyChecksMarketAndCode) {
    const struct { std::uint16_t market; const char* code; int result; } cases[] = {
        {1, "600000", 1}, {0, "600000", 0}, {1, "600001", 0},
    };
    for (const auto& c : cases) {
        // The market is a u16 here and not the single byte of a quote key, so the body is 2 + 6 +
        // 4 = 12 bytes. Both market and code have to match the instrument asked for; otherwise the
        // result is 0 and the caller's value stays untouched.
        Bytes b = U16(c.market);
        b.insert(b.end(), c.code, c.code + 6);
        const std::uint32_t value = 77;
        Append(b, Raw(&value, 4));
        SetMainReply(b);
        std::uint32_t got = 0;
        EXPECT_EQ(DecodeTickSeqReply(Inst("600000", 1), &got), c.result) << c.market << c.code;
        EXPECT_EQ(got, c.result ? 77u : 0u);
        SetMainReply(Bytes(b.begin(), b.end() - 1));
        EXPECT_EQ(DecodeTickSeqReply(Inst("600000", 1), &got), 0);
    }
}

}  // namespace

namespace {

// A bar of 2026-01-05: open 10.000, close +0.1, high +0.2, low -0.1, volume 5.
Bytes BarBytes(std::uint32_t date) {
    // Prices are in thousandths. A0 9C 01 is 20000 before zig-zag, so the open is 10000. C8 01 is
    // +100, 90 03 is +200 and C7 01 is -100, all counted from the open, which gives 10.1, 10.2 and
    // 9.9. The volume is a varnum, the amount a raw float.
    Bytes b = Raw(&date, 4);
    Append(b, {0xA0, 0x9C, 0x01, 0xC8, 0x01, 0x90, 0x03, 0xC7, 0x01, 0x0A});
    Append(b, F32(1000.0f));
    return b;
}

TEST_F(ReplyDecoderTest, AnalysisDataClampsAndCachesDayBlocks) {
    const int savedBatch = g_NetBatchSize;
    // Fixes the batch size, because a block counts as short only in relation to it: two bars
    // against 140 are short. The value is a global, so the old one is put back at the end.
    g_NetBatchSize = 140;
    Bytes b = U16(3);
    Append(b, BarBytes(20260105));
    Append(b, BarBytes(20260106));
    Append(b, BarBytes(20260107));
    SetMainReply(b);
    BarRecord bars[2] = {};
    const InstrumentRecord* r = Inst("000001", 0);
    // Three bars are announced and sent, but the caller has room for two. The cache also gets two,
    // as the read below shows.
    ASSERT_EQ(DecodeAnalysisData(r, bars, 2, 4, 0), 2);
    EXPECT_FLOAT_EQ(bars[0].open, 10.0f);
    EXPECT_FLOAT_EQ(bars[0].close, 10.1f);
    EXPECT_FLOAT_EQ(bars[0].low, 9.9f);
    EXPECT_EQ(bars[1].date, 20260106u);
    BarRecord cached[4] = {};
    // A short first block marks the cache complete.
    EXPECT_EQ(ReadBarCache("000001", 0, cached, 4, 4, static_cast<int>(kBarCacheComplete)), 2);
    SetMainReply(Bytes(b.begin(), b.end() - 1));
    BarRecord all[3] = {};
    EXPECT_EQ(DecodeAnalysisData(r, all, 3, 4, -1), 0);
    SetMainReply(U16(0));
    EXPECT_EQ(DecodeAnalysisData(r, all, 3, 4, 0), 0);
    g_NetBatchSize = savedBatch;
}

TEST_F(ReplyDecoderTest, DownloadBarsLengthCheckedAgainstTheBody) {
    BarRecord bar{20260105, 10.0f, 10.2f, 9.9f, 10.1f, 1000.0f, 5, 0, 0};
    // The length is in bytes, with 32 for one bar. The result is a success flag and not a number
    // of bars, so an empty download of length 0 gives 1. Announcing 64 bytes and sending 32 gives
    // 0.
    const struct { int kind, bars; std::uint32_t length; int result; } cases[] = {
        {4, 1, 32, 1},
        {4, 1, 64, 0},   // more announced than sent
        {7, 1, 32, 1},   // no writer for the kind
        {4, 0, 0, 1},
    };
    for (const auto& c : cases) {
        Bytes b = U16(c.kind);
        Append(b, Raw(&c.length, 4));
        for (int i = 0; i < c.bars; ++i) Append(b, Raw(&bar, sizeof bar));
        SetMainReply(b);
        EXPECT_EQ(DecodeDownloadBars(Inst("000001", 0)), c.result) << c.kind << " " << c.length;
    }
}

TEST_F(ReplyDecoderTest, DataPieceKindsAndLimits) {
    // Kind 10 reports form 0 and kind 11 form 1, while kind 12 is refused and leaves form at -1. A
    // length equal to the capacity is accepted, as in the second case. The last two cases each
    // break one limit: 9 bytes for a room of 8, and 6 announced with 4 sent.
    const struct { int kind; std::uint32_t length, sent, capacity; int result, form; } cases[] = {
        {10, 4, 4, 8, 1, 0},
        {11, 4, 4, 4, 1, 1},
        {12, 4, 4, 8, 0, -1},
        {10, 9, 9, 8, 0, -1},  // beyond the caller's room
        {10, 6, 4, 8, 0, -1},  // beyond the body
    };
    for (const auto& c : cases) {
        Bytes b = U16(c.kind);
        const std::uint32_t total = 1000;
        Append(b, Raw(&total, 4));
        Append(b, Raw(&c.length, 4));
        for (std::uint32_t i = 0; i < c.sent; ++i) b.push_back(static_cast<std::uint8_t>('a' + i));
        SetMainReply(b);
        int form = -1;
        std::uint32_t gotTotal = 0, gotLength = 0;
        std::uint8_t buf[9] = {};
        EXPECT_EQ(DecodeDataPiece(&form, &gotTotal, &gotLength, buf, c.capacity), c.result) << c.kind;
        EXPECT_EQ(form, c.form);
        // The total is handed out even when the piece is refused, since it comes earlier in the
        // body than the length that fails the check.
        EXPECT_EQ(gotTotal, 1000u);
        if (c.result) {
            EXPECT_EQ(buf[3], 'd');
        }
    }
}

}  // namespace

namespace {

// Two rows of four varnums: 1000, 3, 4, 5 and then +1, 0, 0, 0. The second price is a step from
// the first, 1001 cents, and is stored as 10010.
const Bytes kPriceRows = {0xD0, 0x0F, 0x06, 0x08, 0x0A, 0x02, 0x00, 0x00, 0x00};

TEST_F(ReplyDecoderTest, PriceTableStepsOverTheQuoteBlock) {
    Bytes b = U16(2);
    // The three-level block puts 41 bytes between the count and the rows. The decoder must parse
    // it only to find where the rows start; being off by one byte would spoil the first price.
    Append(b, Block(0, "000001", 3, 0.0f));
    Append(b, kPriceRows);
    SetMainReply(b);
    PriceTableRecord t[2] = {};
    ASSERT_EQ(DecodePriceTable(nullptr, t, 2), 2);
    const std::int32_t p0 = t[0].price, p1 = t[1].price, q0 = t[0].p12;
    EXPECT_EQ(p0, 10000);
    EXPECT_EQ(p1, 10010);
    EXPECT_EQ(q0, 5);
    SetMainReply(b);
    EXPECT_EQ(DecodePriceTable(nullptr, t, 1), 1);
    SetMainReply(Bytes(b.begin(), b.end() - 1));
    EXPECT_EQ(DecodePriceTable(nullptr, t, 2), 0);
    SetMainReply(U16(0));
    EXPECT_EQ(DecodePriceTable(nullptr, t, 2), 0);

    // The historical form has a u32 value after the count and no quote block, so the rows follow
    // at once.
    Bytes h = U16(2);
    const std::uint32_t value = 8;
    Append(h, Raw(&value, 4));
    Append(h, kPriceRows);
    SetMainReply(h);
    std::uint32_t got = 0;
    EXPECT_EQ(DecodeHisPriceTable(nullptr, t, 2, &got), 2);
    EXPECT_EQ(got, 8u);
}

TEST_F(ReplyDecoderTest, CdpDataInTravelOrder) {
    // Five varnums, one raw byte and three more varnums, in the order they are sent. The flag is
    // stored as 0x7F; read as a varnum it would be -64. The last byte, 0x10, is 8, which gives
    // 0.08 in the final slot.
    SetMainReply({0x02, 0x04, 0x06, 0x08, 0x0A, 0x7F, 0x0C, 0x0E, 0x10});
    CdpRecord v{};
    ASSERT_EQ(DecodeCdpData(nullptr, &v), 1);
    const std::uint8_t flag = v.flag;
    const float last = v.second[2];
    EXPECT_EQ(flag, 0x7F);
    EXPECT_FLOAT_EQ(last, 0.08f);
    EXPECT_EQ(DecodeCdpData(nullptr, nullptr), 0);
    // Two values out of the nine are not enough, so the decode gives 0.
    SetMainReply({0x02, 0x04});
    EXPECT_EQ(DecodeCdpData(nullptr, &v), 0);
}

// Nine boards of n rows; every row names one of the given codes in turn.
Bytes RankingBytes(int n, const std::vector<std::pair<std::uint8_t, const char*>>& codes) {
    Bytes b{static_cast<std::uint8_t>(n)};
    // The index runs on across all nine boards, so the value pair (i, 1000 + i) names the exact
    // entry. An entry takes 7 + 4 + 4 = 15 bytes.
    for (int i = 0; i < 9 * n; ++i) {
        const auto& [market, code] = codes[static_cast<std::size_t>(i) % codes.size()];
        Append(b, Key(market, code));
        const std::uint32_t a = static_cast<std::uint32_t>(i), v = static_cast<std::uint32_t>(1000 + i);
        Append(b, Raw(&a, 4));
        Append(b, Raw(&v, 4));
    }
    return b;
}

TEST_F(ReplyDecoderTest, RankingBoardsKeepTwentyKnownRowsWithAClose) {
    RankingBoard boards[kRankingBoards];
    // Each board is sent 25 rows and keeps 20. The decoder has to read past the other five, or
    // board 1 would start at entry 20 instead of 25. The last row kept on board 1 is entry 25 + 19
    // = 44, with the value 1044.
    SetMainReply(RankingBytes(25, {{0, "000001"}}));
    ASSERT_EQ(DecodeRankingBoards(boards), 1);
    for (const auto& board : boards) {
        const std::uint32_t count = board.count;
        EXPECT_EQ(count, 20u);
    }
    const std::uint32_t a = boards[1].a[0], v = boards[1].b[19];
    EXPECT_EQ(a, 25u);  // board 1 starts at entry n
    EXPECT_EQ(v, 1000u + 25 + 19);
    EXPECT_STREQ(boards[8].code[19], "000001");

    // Unknown codes and instruments without a previous close are dropped.
    env.store->GetStockByCode("000002", 0)->prevClose = 0.0f;
    SetMainReply(RankingBytes(3, {{0, "000001"}, {0, "000002"}, {0, "123456"}}));
    ASSERT_EQ(DecodeRankingBoards(boards), 1);
    const std::uint32_t kept = boards[0].count;
    EXPECT_EQ(kept, 1u);

    // A body shorter than the rows it announces: boards hold what arrived.
    const Bytes cut = RankingBytes(2, {{1, "600000"}});
    // Eighteen entries and the count byte make 271 bytes, and 240 are left: fifteen whole entries
    // and 14 bytes of the next one. That partial entry is board 7's second row, so board 7 keeps
    // one row and board 8 gets none.
    SetMainReply(Bytes(cut.begin(), cut.end() - 16 - 15));  // the last entry and a half
    EXPECT_EQ(DecodeRankingBoards(boards), 0);
    const std::uint32_t b7 = boards[7].count, b8 = boards[8].count;
    EXPECT_EQ(b7, 1u);
    EXPECT_EQ(b8, 0u);
    // The count is a signed byte, so 0xFF means -1. The call succeeds with no rows, and the counts
    // from the call before have to be cleared.
    SetMainReply({0xFF});  // a negative row count
    EXPECT_EQ(DecodeRankingBoards(boards), 1);
    const std::uint32_t none = boards[0].count;
    EXPECT_EQ(none, 0u);
}

}  // namespace

namespace {

TEST_F(ReplyDecoderTest, FileInfoAndPieces) {
    Bytes b;
    // The body is a u32 length, a flag byte and 32 characters of text. The decoder adds the
    // terminator, which is why the caller's buffer is 33 bytes.
    const std::uint32_t length = 65000;
    Append(b, Raw(&length, 4));
    b.push_back(1);
    const char md5[] = "0123456789abcdef0123456789abcdef";
    b.insert(b.end(), md5, md5 + 32);
    SetMainReply(b);
    std::uint8_t flag = 9;
    char text[33] = "x";
    EXPECT_EQ(DecodeFileInfo(&flag, text), 65000u);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(text, md5);
    // With flag 0 the text comes back empty although the 32 characters are still in the body. The
    // length is returned as before.
    b[4] = 0;
    SetMainReply(b);
    EXPECT_EQ(DecodeFileInfo(&flag, text), 65000u);
    EXPECT_STREQ(text, "");
    // Without the flag byte the whole reply is refused, so the length that did arrive is not
    // returned either.
    SetMainReply(Bytes(b.begin(), b.begin() + 4));
    EXPECT_EQ(DecodeFileInfo(&flag, text), 0u);

    Bytes p;
    // The first four bytes are the piece's offset, which is also the return value. The rest is
    // data and gets a zero behind it, so three bytes need a room of four. With a room of three the
    // result is 0 and the buffer becomes an empty string.
    const std::uint32_t offset = 30000;
    Append(p, Raw(&offset, 4));
    Append(p, {'a', 'b', 'c'});
    SetMainReply(p);
    std::uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(DecodeFilePiece(out, 4), 30000u);
    EXPECT_EQ(out[2], 'c');
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(DecodeFilePiece(out, 3), 0u);  // no room for the piece and its zero
    EXPECT_EQ(out[0], 0);
}

TEST_F(ReplyDecoderTest, F10CatalogAndTitles) {
    Bytes c = U16(0xFFFE);  // -2
    Append(c, {'x', 'y', 'z'});
    SetMainReply(c);
    char cat[3] = {};
    // The leading i16 is returned as sent, even when negative. The text is cut to the room
    // available: a buffer of three keeps two characters and the terminator.
    EXPECT_EQ(DecodeF10Catalog(cat, sizeof cat), -2);
    EXPECT_STREQ(cat, "xy");

    // The number kept is the smallest of the announced count, the whole titles received and 40. A
    // count of -1 goes out as FF 00 and must be read as a signed byte; as a u16 it would be 255
    // and the one title sent would be kept.
    const struct { int announced, sent, kept; } cases[] = {{3, 3, 3}, {45, 45, 40}, {5, 2, 2}, {-1, 1, 0}};
    for (const auto& k : cases) {
        Bytes t{static_cast<std::uint8_t>(k.announced), 0};
        for (int i = 0; i < k.sent; ++i) t.insert(t.end(), kF10TitleSize, static_cast<std::uint8_t>(i + 1));
        SetMainReply(t);
        EXPECT_EQ(DecodeF10Titles(), k.kept) << k.announced;
        EXPECT_EQ(g_F10TitleCount, k.kept);
        if (k.kept > 0) {
            // Title i is filled with i + 1, so the last byte of the last title kept equals the
            // count. This shows that the title was copied to its full width.
            EXPECT_EQ(g_F10TitleTable[k.kept - 1][kF10TitleSize - 1], k.kept);
        }
    }
}

TEST_F(ReplyDecoderTest, F10TextLengthLimits) {
    // The longest text accepted is 30720 bytes. One byte more is refused even with room for it, so
    // the limit does not depend on the capacity. 40000 as an i16 is -25536. The capacity must be
    // at least the length plus one for the closing zero, so 10 bytes do not fit into 10.
    const struct { int length, sent; std::size_t capacity; int result; } cases[] = {
        {30720, 30720, 30721, 30720},
        {30721, 30721, 30722, 0},
        {40000, 100, 30721, 0},  // read as a negative i16
        {0, 0, 30721, 0},
        {10, 9, 30721, 0},       // beyond the body
        {10, 10, 10, 0},         // no room for the zero
    };
    std::vector<char> out(30722);
    // The text follows ten bytes and its length. The output starts with an 'x', so the check for
    // an empty string in the refused cases shows that the decoder cleared it.
    for (const auto& c : cases) {
        Bytes b(10, 0);
        Append(b, U16(c.length));
        b.insert(b.end(), static_cast<std::size_t>(c.sent), 'T');
        SetMainReply(b);
        out[0] = 'x';
        EXPECT_EQ(DecodeF10Text(out.data(), c.capacity), c.result) << c.length;
        if (c.result > 0) {
            EXPECT_EQ(out[static_cast<std::size_t>(c.result) - 1], 'T');
            EXPECT_EQ(out[static_cast<std::size_t>(c.result)], '\0');
        } else {
            EXPECT_EQ(out[0], '\0');
        }
    }
}

}  // namespace

namespace {

TEST_F(ReplyDecoderTest, MarketEventsAtMostAHundred) {
    Bytes b = U16(150);
    for (int i = 0; i < 150; ++i) b.insert(b.end(), 32, static_cast<std::uint8_t>(i));
    SetMainReply(b);
    std::vector<std::uint8_t> out(150 * 32, 0xEE);
    // Without an output buffer the call returns the announced 150. With one it returns the records
    // copied, at most 100 and at most the caller's room. These calls share one body, so decoding
    // leaves the reply as it was.
    EXPECT_EQ(DecodeMarketEvents(nullptr, 0), 150);
    EXPECT_EQ(DecodeMarketEvents(out.data(), 150), 100);
    EXPECT_EQ(out[99 * 32], 99);
    EXPECT_EQ(out[100 * 32], 0xEE);
    EXPECT_EQ(DecodeMarketEvents(out.data(), 7), 7);
    // Four whole 32-byte events and 31 bytes of a fifth are left, so the result is 4.
    SetMainReply(Bytes(b.begin(), b.begin() + 2 + 32 * 4 + 31));
    EXPECT_EQ(DecodeMarketEvents(out.data(), 150), 4);
}

Bytes ModuleRecord(std::uint32_t first, std::uint32_t second, std::uint8_t tag) {
    // The two sort keys lie at offsets 4 and 8 of the 372-byte record. Byte 0 keeps the tag, by
    // which the test recognises a record after sorting.
    Bytes r(372, tag);
    std::memcpy(r.data() + 4, &first, 4);
    std::memcpy(r.data() + 8, &second, 4);
    return r;
}

TEST_F(ReplyDecoderTest, ModuleQuerySortedDescending) {
    // The first u16 is the total, handed out separately, and the second is the number of records
    // in this reply.
    Bytes b = U16(9);
    Append(b, U16(4));
    Append(b, ModuleRecord(1, 5, 'a'));
    Append(b, ModuleRecord(3, 1, 'b'));
    Append(b, ModuleRecord(1, 7, 'c'));
    Append(b, ModuleRecord(2, 0, 'd'));
    SetMainReply(Bytes(b.begin(), b.end() - 1));  // the fourth cut off
    std::vector<std::uint8_t> out(4 * 372, 0);
    int total = 0;
    // Records are ordered by the first key and then by the second, both descending. The three
    // whole ones are a (1, 5), b (3, 1) and c (1, 7), so the order is b, c, a.
    ASSERT_EQ(DecodeModuleQuery(out.data(), 4, &total), 3);
    EXPECT_EQ(total, 9);
    EXPECT_EQ(out[0], 'b');
    EXPECT_EQ(out[372], 'c');
    EXPECT_EQ(out[2 * 372], 'a');
    SetMainReply(b);
    // With room for two, a and b are copied and then sorted to b, a. Record c would rank above a,
    // but it comes third in the body and is not considered.
    EXPECT_EQ(DecodeModuleQuery(out.data(), 2, &total), 2);
    EXPECT_EQ(out[372], 'a');  // only the records copied are sorted
}

TEST_F(ReplyDecoderTest, SignalTableBoundedByCapacityAndBody) {
    // The result is the smallest of the announced count, the capacity and the bytes that follow
    // the 20-byte head, one byte for each entry. A negative count gives 0, while the two head
    // values are still handed out.
    const struct { std::int32_t announced; int sent, capacity, result; } cases[] = {
        {5, 5, 10, 5}, {5, 5, 3, 3}, {8, 5, 10, 5}, {-4, 5, 10, 0},
    };
    for (const auto& c : cases) {
        Bytes b(20, 0);
        const std::uint32_t a = 11, v = 22;
        std::memcpy(b.data(), &a, 4);
        std::memcpy(b.data() + 4, &v, 4);
        std::memcpy(b.data() + 12, &c.announced, 4);
        b.insert(b.end(), static_cast<std::size_t>(c.sent), 'S');
        SetMainReply(b);
        std::uint8_t out[10] = {};
        std::uint32_t ga = 0, gb = 0;
        EXPECT_EQ(DecodeSignalTable(out, c.capacity, &ga, &gb), c.result) << c.announced;
        EXPECT_EQ(ga, 11u);
        EXPECT_EQ(gb, 22u);
    }
}

}  // namespace

namespace {

TEST_F(ReplyDecoderTest, QuoteListLeavesNoStaleRowsWithinTheCount) {
    Bytes b = U16(3);
    Append(b, FullRow(0, "000001", 1.0f));
    Append(b, {0x00, '0', '0'});  // the second row cut inside its key
    SetMainReply(b);
    FullQuoteRow rows[3];
    // Fills the rows with a non-zero pattern first. The decoder returns 3 after storing a single
    // row, so a caller looping over that count would otherwise read old data in rows 1 and 2.
    std::memset(static_cast<void*>(rows), 0xEE, sizeof rows);
    ASSERT_EQ(DecodeQuoteList(rows, 3), 3);
    const float amount = rows[0].quote.amount;
    EXPECT_FLOAT_EQ(amount, 1.0f);
    const auto* rest = reinterpret_cast<const std::uint8_t*>(&rows[1]);
    EXPECT_TRUE(std::all_of(rest, rest + 2 * sizeof(FullQuoteRow), [](std::uint8_t c) { return c == 0; }));
}

// A 4044 reply: key with a stray byte at +7, ten bytes, i16 count, u32 length, records.
Bytes DayStatsBytes(std::uint8_t market, const char* code, int count, std::uint32_t length, int records) {
    // The head takes 7 + 1 + 10 + 2 + 4 = 24 bytes. Each record starts with its own date and is
    // filled with 0x40 plus its index, so the order and the last byte of the file can be checked.
    Bytes b = Key(market, code);
    b.push_back('X');
    AppendZeros(b, 10);
    Append(b, U16(count));
    Append(b, Raw(&length, 4));
    for (int i = 0; i < records; ++i) {
        Bytes r(88, static_cast<std::uint8_t>(0x40 + i));
        const std::uint32_t date = 20261201 + static_cast<std::uint32_t>(i);
        std::memcpy(r.data(), &date, 4);
        Append(b, r);
    }
    return b;
}

TEST_F(ReplyDecoderTest, DayStatsReplaceTheCahFileOnlyWhenTheLengthMatches) {
    const std::string path = env.home() + "vipdoc/sz/eday/sz000001.cah";
    EXPECT_EQ(DayStatCachePath(0, "000001"), path);
    EXPECT_EQ(DayStatCachePath(1, "600000"), env.home() + "vipdoc/sh/eday/sh600000.cah");
    // No path exists for a market other than 0 and 1. The next code has the right length of six
    // characters but is not made of digits, and also gives an empty path.
    EXPECT_EQ(DayStatCachePath(2, "600000"), "");
    EXPECT_EQ(DayStatCachePath(0, "../../"), "");

    // The length has to equal count * 88, and 2 * 88 = 176. For a count of -1 the length
    // 0xFFFFFFA8 is -88 as a u32, so the product would match and the sign must be checked on its
    // own. The 341 records match and are all sent, 30008 bytes, and are refused for their number
    // alone.
    const struct { const char* name; int count; std::uint32_t length; int records; const char* code; int result; } cases[] = {
        {"two records", 2, 176, 2, "000001", 1},
        {"no records", 0, 0, 0, "000001", 1},
        {"length not count x 88", 2, 175, 2, "000001", 0},
        {"records beyond the body", 3, 264, 2, "000001", 0},
        {"negative count", -1, 0xFFFFFFA8u, 0, "000001", 0},
        {"more than a file holds", 341, 341 * 88, 341, "000001", 0},
        {"unknown instrument", 1, 88, 1, "123456", 0},
    };
    for (const auto& c : cases) {
        // Loads a fresh store, so that the byte at offset 204 starts at 0. A 1 left by the
        // successful cases would otherwise show in the refused ones.
        env.Load();
        // The old file has 500 bytes and the new one at most 176, so any remainder of the old
        // contents would show in the size. A refused reply has to leave these 500 bytes as they
        // are.
        env.WriteRaw("vipdoc/sz/eday/sz000001.cah", std::string(500, 'o'));  // an older, longer file
        SetMainReply(DayStatsBytes(0, c.code, c.count, c.length, c.records));
        EXPECT_EQ(DecodeDayStats(), c.result) << c.name;
        std::string file;
        ASSERT_TRUE(plat::ReadWholeFile(path, file)) << c.name;
        const auto* detail = reinterpret_cast<const std::uint8_t*>(env.store->GetStockDetail(0, 0));
        EXPECT_EQ(detail[204], c.result) << c.name;
        if (c.result) {
            ASSERT_EQ(file.size(), static_cast<std::size_t>(c.count) * 88) << c.name;
            if (c.count > 0) {
                std::uint32_t date = 0;
                std::memcpy(&date, file.data(), 4);
                EXPECT_EQ(date, 20261201u);
                // Byte 175 is the last one of the second record, filled with 0x41.
                EXPECT_EQ(static_cast<std::uint8_t>(file[88 + 87]), 0x41);
            }
        } else {
            EXPECT_EQ(file, std::string(500, 'o')) << c.name;
        }
    }
    // A new file in a folder that does not exist yet.
    env.Load();
    SetMainReply(DayStatsBytes(1, "600000", 1, 88, 1));
    EXPECT_EQ(DecodeDayStats(), 1);
    EXPECT_TRUE(plat::FileExists(env.home() + "vipdoc/sh/eday/sh600000.cah"));
    // One byte less than the 24-byte head, so there is nothing to decode.
    SetMainReply(Bytes(23, 0));
    EXPECT_EQ(DecodeDayStats(), 0);
}

// A 4051 reply laid out by offsets: counts at 33 (first), 35 (third), 37
// (second), 39 (fourth); entries at 41, 921, 1801 and 2681.
struct PopEntry { std::uint8_t market; const char* code; std::uint32_t value; };
// Builds the reply by absolute offsets. An announced0 of 0 or more replaces the first list's
// count, so a test can announce more entries than it sends; -1 uses the real size. A list may have
// at most 80 entries, as 80 * 11 = 880 bytes is the distance to the next one.
Bytes PopularityBytes(const std::vector<PopEntry> lists[4], int announced0, const std::string& textGbk,
                      std::uint32_t textLength) {
    Bytes b(3565, 0);
    const std::uint32_t head[3] = {20261223, 181, 7};
    std::memcpy(b.data(), head, 12);
    std::memcpy(b.data() + 12, "host-a", 6);
    // Counts and entries are not in list order: the second list has its count at 37 and its
    // entries at 1801, the third at 35 and 921. Both arrays must be swapped alike, or a count
    // would be paired with another list's entries.
    const int countAt[4] = {33, 37, 35, 39}, entriesAt[4] = {41, 1801, 921, 2681};
    for (int l = 0; l < 4; ++l) {
        const std::int16_t n = static_cast<std::int16_t>(l == 0 && announced0 >= 0 ? announced0 : static_cast<int>(lists[l].size()));
        std::memcpy(b.data() + countAt[l], &n, 2);
        for (std::size_t i = 0; i < lists[l].size(); ++i) {
            std::uint8_t* e = b.data() + entriesAt[l] + 11 * i;
            e[0] = lists[l][i].market;
            std::memcpy(e + 1, lists[l][i].code, 6);
            std::memcpy(e + 7, &lists[l][i].value, 4);
        }
    }
    // The last entry area ends at 2681 + 880 = 3561, where the u32 text length follows. The text
    // itself starts at 3565.
    std::memcpy(b.data() + 3561, &textLength, 4);
    b.insert(b.end(), textGbk.begin(), textGbk.end());
    return b;
}

TEST_F(ReplyDecoderTest, PopularityListsByTheirOffsets) {
    // The text travels in GBK and is returned in UTF-8, so the length in the reply counts GBK
    // bytes and not those of the literal.
    const std::string text = plat::Utf8ToGbk("人气榜");
    const int i1 = env.store->GetIndexByCode("000001", 0), i2 = env.store->GetIndexByCode("000002", 0);
    const int i3 = env.store->GetIndexByCode("600000", 1);
    std::vector<PopEntry> lists[4] = {{{0, "000001", 5}, {0, "000002", 6}}, {{1, "600000", 7}}, {}, {{0, "000002", 8}}};
    SetMainReply(PopularityBytes(lists, -1, text, static_cast<std::uint32_t>(text.size())));
    PopularityReply p;
    ASSERT_EQ(DecodePopularity(&p), 1);
    EXPECT_EQ(p.head[0], 20261223u);
    EXPECT_EQ(p.head[2], 7u);
    EXPECT_EQ(p.hostName, "host-a");
    EXPECT_EQ(std::vector<int>(p.count, p.count + 4), (std::vector<int>{2, 1, 0, 1}));
    EXPECT_EQ(p.index[0][0], i1);
    EXPECT_EQ(p.index[0][1], i2);
    EXPECT_EQ(p.value[0][1], 6u);
    EXPECT_EQ(p.index[1][0], i3);
    EXPECT_EQ(p.value[1][0], 7u);
    EXPECT_EQ(p.index[3][0], i2);
    EXPECT_EQ(p.value[3][0], 8u);
    EXPECT_EQ(p.text, "人气榜");

    // A text longer than the body keeps what arrived.
    SetMainReply(PopularityBytes(lists, -1, text, 5000));
    ASSERT_EQ(DecodePopularity(&p), 1);
    EXPECT_EQ(p.text, "人气榜");

    // More than 80 announced: 80 kept.
    std::vector<PopEntry> many[4];
    // All 80 places are filled, so the announced 300 is limited by the size of the list and not by
    // missing entries.
    many[0].assign(80, PopEntry{0, "000001", 1});
    SetMainReply(PopularityBytes(many, 300, "", 0));
    ASSERT_EQ(DecodePopularity(&p), 1);
    EXPECT_EQ(p.count[0], 80);

    // An unknown instrument in the second list: that list empty, decoding ends.
    lists[1] = {{1, "600000", 7}, {1, "699999", 9}};
    SetMainReply(PopularityBytes(lists, -1, text, static_cast<std::uint32_t>(text.size())));
    // The first list was complete before the error and stays. The second loses its known entry
    // too, and the later lists and the text are not decoded. The same reply object is used again,
    // so the decoder has to clear what the calls before left in it.
    ASSERT_EQ(DecodePopularity(&p), 0);
    EXPECT_EQ(std::vector<int>(p.count, p.count + 4), (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ(p.text, "");

    // One byte short of the fixed 3565 bytes, which are needed even when all lists and the text
    // are empty.
    SetMainReply(Bytes(3564, 0));
    EXPECT_EQ(DecodePopularity(&p), 0);
}

}  // namespace
