// Builders of the extended host's requests (members of RequestBuffer).
#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/wire.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"

namespace {

// memcpy is needed because several fields sit at odd offsets, such as +3 in the module query.
void PutU32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// No zero is added, and a null src writes nothing. The callers clear the buffer first, so a
// shorter text ends in zeros and one that fills the limit relies on the cleared byte or the field
// after it.
void CopyLimited(std::uint8_t* dst, const char* src, std::size_t limit) {
    if (src) std::memcpy(dst, src, strnlen(src, limit));
}

// u8 market, the code as a zero-terminated text of up to 8 characters (9 bytes).
void PutExtKey(std::uint8_t* p, const InstrumentRecord* r) {
    // All ten bytes are written, zeros included, so a builder that uses this key need not clear
    // that part of the buffer. r must not be null.
    p[0] = r->market;
    std::memset(p + 1, 0, 9);
    std::memcpy(p + 1, r->code, strnlen(r->code, 8));
}

}  // namespace

// A null instrument gives an all-zero key, not leftover bytes.
void MakeExtListKey(const InstrumentRecord* r, std::uint8_t out[10]) {
    std::memset(out, 0, 10);
    if (r) PutExtKey(out, r);
}

// Turns SendRequest's 0 for success into 1. A 1 means that the connection took the request, not
// that it is on the wire: a queued or parked request gives 1 as well.
int RequestBuffer::SendExt(std::size_t length) {
    if (!buf_ || !g_pExtHostConn || length > proto::kMaxRequestBody) return 0;
    return g_pExtHostConn->SendRequest(buf_, length) == 0 ? 1 : 0;
}

int RequestBuffer::ExtReqMarkets() {
    if (!buf_) return 0;
    wire::PutU16(buf_, extcode::kMarkets);
    return SendExt(2);
}

int RequestBuffer::ExtReqStatus() {
    if (!buf_) return 0;
    wire::PutU16(buf_, extcode::kStatus);
    return SendExt(2);
}

namespace {
int SendPage(RequestBuffer& rb, std::uint16_t code, std::uint32_t first, int count) {
    std::uint8_t* b = rb.data();
    // A negative count is refused because the cast to 16 bits would turn -1 into 65535.
    if (!b || count < 0) return 0;
    wire::PutU16(b, code);
    PutU32(b + 2, first);
    wire::PutU16(b + 6, static_cast<std::uint16_t>(count));
    return rb.SendExt(8);
}
}  // namespace

int RequestBuffer::ExtReqCodePage(std::uint32_t first, int count) {
    return SendPage(*this, extcode::kCodePage, first, count);
}
int RequestBuffer::ExtReqTimePage(std::uint32_t first, int count) {
    return SendPage(*this, extcode::kTimePage, first, count);
}

namespace {
// Code and the instrument key: the 12-byte bodies.
int SendKeyed(RequestBuffer& rb, std::uint16_t code, const InstrumentRecord* r) {
    std::uint8_t* b = rb.data();
    if (!b || !r) return 0;
    wire::PutU16(b, code);
    PutExtKey(b + 2, r);
    return rb.SendExt(12);
}
}  // namespace

int RequestBuffer::ExtReqQuote(const InstrumentRecord* r) { return SendKeyed(*this, extcode::kQuote, r); }
int RequestBuffer::ExtReqPriceTable(const InstrumentRecord* r) { return SendKeyed(*this, extcode::kPriceTable, r); }

int RequestBuffer::ExtReqQuoteList(const std::uint8_t* keys10, int n, int newerForm) {
    // An empty list is allowed and needs no key pointer; a longer list than kExtMaxListKeys is
    // refused, not cut.
    if (!buf_ || n < 0 || (n > 0 && !keys10) || n > kExtMaxListKeys) return 0;
    // The body has room for at least one key: 0 or 1 keys take 14 bytes, 3 keys take 4 + 30 = 34.
    // With no keys the key area goes out as zeros.
    const std::size_t len = n < 2 ? 14 : 4 + 10 * static_cast<std::size_t>(n);
    std::memset(buf_, 0, len);
    wire::PutU16(buf_, ExtQuoteListCode(newerForm != 0));
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(n));
    if (n > 0) std::memcpy(buf_ + 4, keys10, 10 * static_cast<std::size_t>(n));
    // Asking for quotes restarts the idle count, here and in ExtReqSortedQuotes.
    g_ExtIdleCount.exchange(0);
    return SendExt(len);
}

int RequestBuffer::ExtReqSortedQuotes(int a, int b, int c, int d, int e) {
    if (!buf_) return 0;
    wire::PutU16(buf_, extcode::kSorted);
    // The one-byte field puts the four words after it at odd offsets; the 11 bytes are all written
    // here, so the buffer is not cleared first.
    buf_[2] = static_cast<std::uint8_t>(a);
    wire::PutU16(buf_ + 3, static_cast<std::uint16_t>(b));
    wire::PutU16(buf_ + 5, static_cast<std::uint16_t>(c));
    wire::PutU16(buf_ + 7, static_cast<std::uint16_t>(d));
    wire::PutU16(buf_ + 9, static_cast<std::uint16_t>(e));
    g_ExtIdleCount.exchange(0);
    return SendExt(11);
}

int RequestBuffer::ExtReqTicks(const InstrumentRecord* r, std::uint32_t first, int count) {
    if (!buf_ || !r) return 0;
    wire::PutU16(buf_, extcode::kTicks);
    PutExtKey(buf_ + 2, r);
    PutU32(buf_ + 12, first);
    // first and count are passed on unchecked; a count outside 0 to 65535 would be cut to its low
    // 16 bits.
    wire::PutU16(buf_ + 16, static_cast<std::uint16_t>(count));
    return SendExt(18);
}

namespace {
// Date, key from +6, first at +16, count at +20: 22 bytes.
int SendDated(RequestBuffer& rb, std::uint16_t code, const InstrumentRecord* r, std::uint32_t date,
              std::uint32_t first, int count) {
    std::uint8_t* b = rb.data();
    if (!b || !r) return 0;
    wire::PutU16(b, code);
    // Here the date comes before the key, so the key starts at +6 and not at +2 as in ExtReqTicks.
    PutU32(b + 2, date);
    PutExtKey(b + 6, r);
    PutU32(b + 16, first);
    wire::PutU16(b + 20, static_cast<std::uint16_t>(count));
    return rb.SendExt(22);
}
}  // namespace

int RequestBuffer::ExtReqHisTicks(const InstrumentRecord* r, std::uint32_t date, std::uint32_t first, int count) {
    return SendDated(*this, extcode::kHisTicks, r, date, first, count);
}
int RequestBuffer::ExtReqTickChart(const InstrumentRecord* r, std::uint32_t date, std::uint32_t first, int count) {
    return SendDated(*this, extcode::kTickChart, r, date, first, count);
}

int RequestBuffer::ExtReqTodayMinutes(const InstrumentRecord* r, int* count, void* outMinutes,
                                      const TradingSessions* sessions, int flag) {
    if (!r || !buf_) return 0;
    // The upper limit is strict because the test below looks at the row after the last one,
    // cached[*count].
    if (outMinutes && count && *count > 0 && *count < kExtMaxMinutes && sessions) {
        // A complete cache of today answers without a request.
        static MinuteRecord cached[kExtMaxMinutes];
        std::memset(cached, 0, sizeof cached);
        if (ReadIntradayCache(r, cached, sizeof cached, 0, nullptr, static_cast<std::uint32_t>(flag))) {
            const int t0 = MinuteIndexToTime(0, 1, sessions);
            const int m0 = cached[0].minute;
            // A cached day may start before the first session minute, and the difference shifts
            // the index. With *count 120 and a first row one minute early, k is 120 - 1 - 1 = 118,
            // so row 119 must carry the time of index 118.
            const int k = *count - (t0 - m0) - 1;
            const int last = *count - 1;
            // The cache is taken if it ends exactly at *count rows: the last one has the expected
            // time and a price, and the next has no price. A shorter or longer day goes to the
            // host.
            if (k >= 0 && cached[last].minute == MinuteIndexToTime(k, 1, sessions) &&
                cached[last].price > 0.0001f && cached[last + 1].price < 0.0001f) {
                std::memcpy(outMinutes, cached, static_cast<std::size_t>(*count) * sizeof(MinuteRecord));
                return 1;
            }
        }
    }
    // The caller tells the two outcomes apart by this value: *count stays as it was when the cache
    // answered, and is -1 when a request had to be tried.
    if (count) *count = -1;
    return SendKeyed(*this, ExtTodayMinutesCode(), r);
}

int RequestBuffer::ExtReqMinuteData(const InstrumentRecord* r, std::uint32_t date) {
    if (!r || !buf_) return 0;
    wire::PutU16(buf_, ExtMinuteDataCode());
    PutU32(buf_ + 2, date);
    PutExtKey(buf_ + 6, r);
    return SendExt(16);
}

int RequestBuffer::ExtReqAnalysisData(const InstrumentRecord* r, int period, int multiplier, int first, int count,
                                      BarRecord* outBars) {
    if (!r || !buf_) return -1;
    constexpr int kDayPeriod = 4;
    // The result has three meanings: above 0 is the number of bars already in outBars, 0 means a
    // request was sent and the reply brings them, and -1 means neither.
    if (!g_ExtHostOnline.load()) {
        // Offline: the local day file is all there is.
        if (!outBars || count <= 0 || !g_pStockDataManager) return -1;
        const int n = ReadBarFile(*g_pStockDataManager, r, outBars, count, period, std::max(1, multiplier));
        return n > 0 ? n : -1;
    }
    const int kind = r->kind;
    // The cache holds day bars alone, and kinds 8 to 11 skip it and go to the host.
    if (period == kDayPeriod && outBars && count > 0 && (kind < 8 || kind > 11) && first >= 0) {
        const int batch = std::max(1, g_NetBatchSize);
        // Matches the block number DecodeExtAnalysisData writes when whole batches are read: with
        // a batch of 400, first 800 and count 400 give 1200 / 400 = 3.
        const int block = std::max(1, (first + count) / batch);
        const int n = ReadBarCache(r->code, r->market, outBars, count, kDayPeriod, block);
        if (n > 0) {
            // The cache ends with today: refresh its last bar from the current quote.
            QuoteRecord q{};
            if (g_pStockDataManager && g_pStockDataManager->GetExtQuote(r, &q, nullptr, nullptr)) {
                const float last = q.last;
                if (last > 0.0003f) {
                    // A quote field without a price falls back to the last price, so the bar does
                    // not drop to zero. The volume and date of the cached bar are kept.
                    auto price = [last](float v) { return v < 0.0003f ? last : v; };
                    BarRecord b = outBars[n - 1];
                    b.open = price(q.open);
                    b.high = price(q.high);
                    b.low = price(q.low);
                    b.close = last;
                    outBars[n - 1] = b;
                }
            }
            return n;
        }
    }
    wire::PutU16(buf_, extcode::kBars);
    PutExtKey(buf_ + 2, r);
    wire::PutU16(buf_ + 12, static_cast<std::uint16_t>(period));
    wire::PutU16(buf_ + 14, static_cast<std::uint16_t>(multiplier));
    PutU32(buf_ + 16, static_cast<std::uint32_t>(first));
    wire::PutU16(buf_ + 20, static_cast<std::uint16_t>(count));
    // 0 stands for a sent request here, since a positive value would be read as a number of bars.
    return SendExt(22) ? 0 : -1;
}

int RequestBuffer::ExtReqDownloadBars(const InstrumentRecord* r, std::uint32_t startDate, std::uint32_t endDate,
                                      int kind) {
    if (!r || !buf_) return 0;
    // The code is copied without its zero, so the cleared buffer supplies the rest of the 9-byte
    // field from +3 to +11.
    std::memset(buf_, 0, 22);
    wire::PutU16(buf_, extcode::kDownloadBars);
    buf_[2] = r->market;
    std::memcpy(buf_ + 3, r->code, strnlen(r->code, 8));
    wire::PutU16(buf_ + 12, static_cast<std::uint16_t>(kind));
    PutU32(buf_ + 14, startDate);
    PutU32(buf_ + 18, endDate);
    return SendExt(22);
}

int RequestBuffer::ExtReqSeats(const InstrumentRecord* r, int a, int b) {
    if (!r || !buf_) return 0;
    std::memset(buf_, 0, 14);
    wire::PutU16(buf_, extcode::kSeats);
    buf_[2] = static_cast<std::uint8_t>(a);
    buf_[3] = static_cast<std::uint8_t>(b);
    buf_[4] = r->market;
    // At most 8 characters fill +5 to +12, and the cleared byte at +13 ends the text.
    std::memcpy(buf_ + 5, r->code, strnlen(r->code, 8));
    return SendExt(14);
}

int RequestBuffer::ExtReqSeatTrack(int seat) {
    if (!buf_) return 0;
    wire::PutU16(buf_, extcode::kSeatTrack);
    wire::PutU16(buf_ + 2, 1);
    wire::PutU16(buf_ + 4, 0);
    wire::PutU16(buf_ + 6, static_cast<std::uint16_t>(seat));
    return SendExt(8);
}

int RequestBuffer::ExtReqRankingBoards(int a, int b) {
    if (!buf_) return 0;
    // Two arguments sit at the ends, +2 and +11; the bytes between them go out as zeros.
    std::memset(buf_, 0, 12);
    wire::PutU16(buf_, extcode::kRanking);
    buf_[2] = static_cast<std::uint8_t>(a);
    buf_[11] = static_cast<std::uint8_t>(b);
    return SendExt(12);
}

int RequestBuffer::ExtReqF10Titles(const char* code, int market, int category) {
    if (!code || !buf_) return 0;
    std::memset(buf_, 0, 14);
    wire::PutU16(buf_, extcode::kF10Titles);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(market));
    // The field is exactly 6 bytes wide, so a 6-character code has no closing zero and is followed
    // at once by the category.
    CopyLimited(buf_ + 4, code, 6);
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(category));
    return SendExt(14);
}

int RequestBuffer::ExtReqF10Text(const char* code, int market, int category, const char* file,
                                 std::uint32_t offset, std::uint32_t length, int c) {
    if (!code || !buf_) return 0;
    std::memset(buf_, 0, 104);
    wire::PutU16(buf_, extcode::kF10Text);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(market));
    CopyLimited(buf_ + 4, code, 6);
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(category));
    // The name takes at most +12 to +89, which leaves two zero bytes before the offset at +92. A
    // null file leaves the whole field zero.
    CopyLimited(buf_ + 12, file, 78);
    PutU32(buf_ + 92, offset);
    PutU32(buf_ + 96, length);
    wire::PutU16(buf_ + 100, static_cast<std::uint16_t>(c));
    return SendExt(104);
}

int RequestBuffer::ExtReqFileInfo(const char* fileName) {
    if (!buf_ || !fileName) return 0;
    std::memset(buf_, 0, 42);
    wire::PutU16(buf_, extcode::kFileInfo);
    // 39 characters from +2 end at +40, so the last byte of the 42 stays zero and closes the name.
    CopyLimited(buf_ + 2, fileName, 39);
    return SendExt(42);
}

int RequestBuffer::ExtReqFilePiece(const char* fileName, std::uint32_t offset, std::uint32_t c) {
    if (!buf_ || !fileName) return 0;
    std::memset(buf_, 0, 50);
    wire::PutU16(buf_, extcode::kFilePiece);
    // The wire order differs from the parameter order: c goes first, then the offset.
    PutU32(buf_ + 2, c);
    PutU32(buf_ + 6, offset);
    CopyLimited(buf_ + 10, fileName, 39);
    return SendExt(50);
}

int RequestBuffer::ExtReqModuleQuery(int a, std::uint32_t b, int c, int d, const char* text1, const char* text2,
                                     const char* text3) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 74);
    wire::PutU16(buf_, extcode::kModuleQuery);
    buf_[2] = static_cast<std::uint8_t>(a);
    PutU32(buf_ + 3, b);
    wire::PutU16(buf_ + 7, static_cast<std::uint16_t>(c));
    wire::PutU16(buf_ + 9, static_cast<std::uint16_t>(d));
    // Each text has 11 bytes, 10 characters and a zero, hence the steps from 11 to 22 to 33. The
    // bytes from 44 to 73 stay zero.
    CopyLimited(buf_ + 11, text1, 10);
    CopyLimited(buf_ + 22, text2, 10);
    CopyLimited(buf_ + 33, text3, 10);
    return SendExt(74);
}
