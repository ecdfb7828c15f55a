// Decoders of the extended host's replies: raw binary records read from
// g_ExtReplyBody, every count checked against the body and the caller's room.
#include <algorithm>
#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/wire.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/ui_utils.h"
#include "platform/paths.h"

namespace {

// The length is the smaller of the header's unpacked length and the body area, so a header that
// announces more than the buffer holds cannot lead a decoder past its end. Decoders take a new
// view on each call, because the shared area holds whichever reply was unpacked last.
ReplySource ExtReply() {
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(1));
    return ReplySource{g_ExtReplyBody, std::min<int>(h.unpackedLength, static_cast<int>(proto::kReplyBodyArea))};
}


// Whole records of `size` bytes from `at` that the body holds.
int RecordsInBody(const ReplySource& s, int at, int size) {
    // Integer division drops a cut-off last record: 100 bytes with 30-byte records from offset 6
    // give 94 / 30 = 3. An offset at or past the end gives 0, not a negative count.
    return s.length > at ? (s.length - at) / size : 0;
}

// Copies n records of `size` from `at`, n limited by max and the body; returns n.
int CopyRecords(const ReplySource& s, int at, int size, int announced, void* out, int max) {
    // The outer max turns a negative count or max into 0 before the cast to size_t, where it would
    // become a huge copy length.
    const int n = std::max(0, std::min({announced, max, RecordsInBody(s, at, size)}));
    if (n > 0 && out) std::memcpy(out, s.body + at, static_cast<std::size_t>(n) * static_cast<std::size_t>(size));
    return out ? n : 0;
}

// The position is a byte offset into the record, and memcpy is used because offsets such as 42 are
// not multiples of 4.
void PutRecordU32(InstrumentRecord* r, std::size_t at, std::uint32_t v) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(r) + at, &v, 4);
}

// What every stored extended quote does besides the store: the instrument's
// host words, the trading-client link, and whether the status bar shows it.
void AfterExtQuote(InstrumentRecord* r, const QuoteRecord& q, const ExtQuoteExtra* extra, bool* statusHit) {
    // A quote without the extra block leaves both host words of the record as they were.
    if (extra) {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, extra->bytes + 105, 4);
        std::memcpy(&b, extra->bytes + 109, 4);
        PutRecordU32(r, 224, a);
        PutRecordU32(r, 42, b);
    }
    std::uint32_t head = 0;
    std::memcpy(&head, &q, 4);
    PutRecordU32(r, 220, head);
    const auto& hooks = DecoderHooks();
    if (hooks.tradeLinkQuote) hooks.tradeLinkQuote(r->market, r->code, q);
    // The flag stays set once one row has hit, so the later rows of a page skip the test and the
    // caller repaints once per reply, not once per row.
    if (statusHit && !*statusHit) *statusHit = IsStatusBarStock(r) != 0;
}

void RepaintStatusIf(bool hit) {
    const auto& hooks = DecoderHooks();
    if (hit && g_MainFrameReady.load() && hooks.repaintStatusQuotes) hooks.repaintStatusQuotes();
}

// The 18-byte rows of hosts below 2.155.
#pragma pack(push, 1)
struct OldMinuteRow {
    std::uint16_t minute;
    float price;
    float average;
    std::uint32_t volume;
    float fourth;
};
#pragma pack(pop)
// ReadMinuteRows steps through the body by this size, so any padding would shift each row after
// the first.
static_assert(sizeof(OldMinuteRow) == 18);

// Minute rows from `at` into out; returns the rows read (limited by max and the body).
int ReadMinuteRows(const ReplySource& s, int at, int announced, MinuteRecord* out, int max) {
    // From this host version on, the rows already have the layout of MinuteRecord and are copied
    // as they are; below it each row is converted field by field.
    if (g_ExtHostVersion >= kExtVersionMinuteForm)
        return CopyRecords(s, at, sizeof(MinuteRecord), announced, out, max);
    const int n = std::max(0, std::min({announced, max, RecordsInBody(s, at, sizeof(OldMinuteRow))}));
    for (int i = 0; i < n; ++i) {
        OldMinuteRow row;
        std::memcpy(&row, s.body + at + i * static_cast<int>(sizeof row), sizeof row);
        // Starting from a zeroed record leaves the fields that the 18-byte row does not carry at
        // zero.
        MinuteRecord m{};
        m.minute = row.minute;
        m.price = row.price;
        m.average = row.average;
        m.volume = row.volume;
        m.m22 = row.fourth;
        out[i] = m;
    }
    return n;
}

// A whole intraday-cache day block (the cache always takes 39,000 bytes).
void CacheDay(const InstrumentRecord* r, const MinuteRecord* minutes, int n, int date, const std::uint32_t* dayValue,
              std::uint32_t value) {
    // The static block keeps a whole day off the stack but is shared by all calls, so two calls
    // must not overlap. It is cleared each time, or rows of a longer day cached earlier would
    // follow the new ones.
    static MinuteRecord block[kExtMaxMinutes];
    std::memset(block, 0, sizeof block);
    std::memcpy(block, minutes, static_cast<std::size_t>(std::clamp(n, 0, kExtMaxMinutes)) * sizeof(MinuteRecord));
    WriteIntradayCache(r, block, sizeof block, n, date, dayValue, value);
}

}  // namespace

// ---- Login-time tables ----

int DecodeExtMarkets() {
    const ReplySource s = ExtReply();
    // The count is read as signed, so 0xFFFF becomes -1 and is refused, not taken for 65535 rows.
    int n = static_cast<std::int16_t>(BodyU16(s, 0));
    if (n <= 0) return 0;
    n = std::min({n, kExtMarketRows, RecordsInBody(s, 2, sizeof(ExtMarketRecord))});
    if (n <= 0) return 0;
    // The limited count goes back into the shared body, so that its count agrees with the rows
    // handed to the table: if 200 rows are announced but the body holds 150, and the table has
    // room for them, 150 is written.
    wire::PutU16(g_ExtReplyBody, static_cast<std::uint16_t>(n));
    return WriteExtMarketTable(s.body + 2, n) ? 1 : 0;
}

// With a null out this just tells whether the reply is long enough to hold the header.
int DecodeExtStatus(ExtCodeHeader* out) {
    const ReplySource s = ExtReply();
    if (s.length < static_cast<int>(sizeof(ExtCodeHeader))) return 0;
    if (out) std::memcpy(out, s.body, sizeof(ExtCodeHeader));
    return 1;
}

// The count sits at offset 4 and the records start at 6; the first four bytes are not looked at. A
// page cut short gives the whole records that did arrive.
int DecodeExtCodePage(ExtCodeRecord* out, int max) {
    const ReplySource s = ExtReply();
    return CopyRecords(s, 6, sizeof(ExtCodeRecord), BodyU16(s, 4), out, max);
}

int DecodeExtTimePage(TradingTimeRecord* out, int max) {
    const ReplySource s = ExtReply();
    return CopyRecords(s, 6, sizeof(TradingTimeRecord), BodyU16(s, 4), out, max);
}

// ---- Quotes ----

int DecodeExtQuoteRows(ExtListKey* outKeys, int maxKeys) {
    const ReplySource s = ExtReply();
    if (s.length < 2) return 0;
    // One word carries both the form and the row count: 2035 means form 2 with 35 rows.
    const int head = BodyU16(s, 0);
    const int form = head / 1000;
    const int count = head % 1000;
    if (form > 3) return 0;  // not a form we know: nothing is stored
    // The forms combine two choices: 0 is plain, 1 has the short third block, 2 adds the ext
    // record, and 3 has both the ext record and the short third block.
    const bool withExt = form == 2 || form == 3;
    const bool shortExtra = form == 1 || form == 3;
    bool statusHit = false;
    int listed = 0;
    int pos = 2;
    for (int i = 0; i < count; ++i) {
        constexpr int kKey = sizeof(ExtListKey);
        const int fixed = kKey + static_cast<int>(sizeof(QuoteRecord)) + (withExt ? static_cast<int>(sizeof(QuoteExtRecord)) : 0);
        // The fixed part is checked first because the quote inside it decides whether a third
        // block follows; the full row is checked again once that is known. A cut-off row ends the
        // loop, and the rows before it stay stored.
        if (pos + fixed > s.length) break;
        ExtListKey key;
        std::memcpy(&key, s.body + pos, kKey);
        // The code is used as a C string below, so its last byte is forced to zero whatever the
        // host sent.
        key.code[8] = '\0';
        QuoteRecord quote;
        std::memcpy(&quote, s.body + pos + kKey, sizeof quote);
        QuoteExtRecord ext{};
        if (withExt) std::memcpy(&ext, s.body + pos + kKey + sizeof(QuoteRecord), sizeof ext);
        const bool hasThird = quote.extra146 != 0;
        const int thirdSize = hasThird ? (shortExtra ? kExtShortExtraSize : static_cast<int>(sizeof(ExtQuoteExtra))) : 0;
        if (pos + fixed + thirdSize > s.length) break;
        const std::uint8_t* third = s.body + pos + fixed;
        // The position moves on before the instrument is looked up, so a row for an unknown
        // instrument is skipped without losing the start of the next one.
        pos += fixed + thirdSize;

        // A key is listed even if the store does not know the instrument. The return value
        // therefore counts listed keys, not stored quotes, and is 0 when outKeys is null.
        if (outKeys && listed < maxKeys) outKeys[listed++] = key;
        InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->FindExtStock(key.market, key.code) : nullptr;
        if (!r) continue;
        ExtQuoteExtra extra{};
        if (hasThird) {
            if (shortExtra) {
                // The short block carries just part of the extra data. The stored block is loaded
                // first and the short one laid over it, so that the other fields keep their last
                // values when the whole block is written back.
                g_pStockDataManager->GetExtQuote(r, nullptr, nullptr, &extra);
                CopyExtTradeFields(&extra, third);
            } else {
                std::memcpy(&extra, third, sizeof extra);
            }
        }
        g_pStockDataManager->SetExtQuote(r, &quote, withExt ? &ext : nullptr, hasThird ? &extra : nullptr);
        AfterExtQuote(r, quote, hasThird ? &extra : nullptr, &statusHit);
    }
    RepaintStatusIf(statusHit);
    return listed;
}

int DecodeExtQuote(QuoteRecord* out, ExtQuoteExtra* outExtra) {
    const ReplySource s = ExtReply();
    constexpr int kQuoteAt = 10;
    constexpr int kExtraAt = 160;
    if (s.length < kQuoteAt + static_cast<int>(sizeof(QuoteRecord)) || !g_pStockDataManager) return 0;
    ExtListKey key;
    std::memcpy(&key, s.body, sizeof key);
    key.code[8] = '\0';
    InstrumentRecord* r = g_pStockDataManager->FindExtStock(key.market, key.code);
    if (!r) return 0;
    QuoteRecord quote;
    std::memcpy(&quote, s.body + kQuoteAt, sizeof quote);
    bool statusHit = false;
    if (quote.extra146 != 0) {
        // A missing extra block is refused before anything is stored, so the quote and its extra
        // block do not get out of step.
        if (s.length < kExtraAt + static_cast<int>(sizeof(ExtQuoteExtra))) return 0;
        ExtQuoteExtra extra;
        std::memcpy(&extra, s.body + kExtraAt, sizeof extra);
        g_pStockDataManager->SetExtQuote(r, &quote, nullptr, &extra);
        if (outExtra) *outExtra = extra;
        AfterExtQuote(r, quote, &extra, &statusHit);
    } else {
        g_pStockDataManager->SetExtQuote(r, &quote, nullptr, nullptr);
        AfterExtQuote(r, quote, nullptr, &statusHit);
    }
    // Both outputs are written on success alone; after a return of 0 the caller's old contents are
    // still there. outExtra is also left alone when the quote has no extra block.
    if (out) *out = quote;
    RepaintStatusIf(statusHit);
    return 1;
}

// ---- Ticks ----

int DecodeExtTicks(TickRecord* out, int max) {
    // The count is at offset 14, directly before the first record at 16.
    const ReplySource s = ExtReply();
    return CopyRecords(s, 16, sizeof(TickRecord), BodyU16(s, 14), out, max);
}

int DecodeExtTickChart(TickRecord* out, int max, std::uint32_t* a, std::uint32_t* b) {
    const ReplySource s = ExtReply();
    // Both values are handed out even when no tick record follows.
    if (a) *a = BodyU32(s, 14);
    if (b) *b = BodyU32(s, 18);
    return CopyRecords(s, 28, sizeof(TickRecord), BodyU16(s, 26), out, max);
}

// ---- Minutes ----

int DecodeExtTodayMinutes(const InstrumentRecord* r, MinuteRecord* out, const TradingSessions* sessions, int wanted,
                          int flag, int max) {
    const ReplySource s = ExtReply();
    if (!out || s.length < 12) return 0;
    // CacheDay's block holds kExtMaxMinutes rows, so no caller may ask for more.
    max = std::clamp(max, 0, kExtMaxMinutes);
    // Without sessions no row can be given a time, so nothing is padded and the host's own minutes
    // stay.
    const int numbered = sessions ? std::clamp(wanted, 0, max) : 0;
    const int n = ReadMinuteRows(s, 12, BodyU16(s, 10), out, max);
    // The rows after the host's last one are cleared but still get a time below. With 100 rows
    // received and 240 wanted, rows 100 to 239 have a time and no price, 240 rows are cached, and
    // 100 is returned.
    for (int i = n; i < numbered; ++i) out[i] = MinuteRecord{};
    for (int i = 0; i < numbered; ++i) out[i].minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, sessions));
    // Date 0 with the caller's flag is the same pair that ExtReqTodayMinutes reads the cache with,
    // so the two must change together.
    if (r) CacheDay(r, out, std::max(n, numbered), 0, nullptr, static_cast<std::uint32_t>(flag));
    return n;
}

int DecodeExtMinuteData(const InstrumentRecord* r, MinuteRecord* out, std::uint32_t* dayValue, int date,
                        const TradingSessions* sessions, int wanted, int max) {
    const ReplySource s = ExtReply();
    if (!out || s.length < 20) return 0;
    max = std::clamp(max, 0, kExtMaxMinutes);
    const std::uint32_t value = BodyU32(s, 14);
    if (dayValue) *dayValue = value;
    const int n = ReadMinuteRows(s, 20, BodyU16(s, 18), out, max);
    if (!sessions) {
        // With no sessions the rows are cached as received: no times are set and no gaps are
        // filled.
        if (r) CacheDay(r, out, n, date, &value, value);
        return n;
    }
    // The day value is the day's reference price as the host stores it (f32 bits).
    float dayPrice = 0;
    std::memcpy(&dayPrice, &value, 4);
    const int numbered = std::clamp(wanted, 0, max);
    for (int i = n; i < numbered; ++i) out[i] = MinuteRecord{};
    // Just for this kind is an empty m22 carried over from the row before.
    const bool kind3 = r && r->kind == 3;
    for (int i = 0; i < numbered; ++i) {
        MinuteRecord m = out[i];
        m.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, sessions));
        // The first row has no row before it, so the day's price stands in. With a day price of
        // 5.0, prices 0, 5.2, 0 become 5.0, 5.2, 5.2.
        if (i == 0) {
            if (m.price < 0.0001f) {
                m = MinuteRecord{};
                m.minute = static_cast<std::uint16_t>(MinuteIndexToTime(0, 1, sessions));
                m.price = dayPrice;
                m.average = dayPrice;
            }
            if (m.average < 0.0001f) m.average = dayPrice;
        } else {
            // The row before has already been repaired and stored, so one price is carried through
            // a gap of any length, up to the last wanted row.
            const MinuteRecord prev = out[i - 1];
            if (m.price < 0.0001f) {
                const std::uint16_t minute = m.minute;
                // A filled row starts from zero, so it repeats price and average but shows no
                // volume.
                m = MinuteRecord{};
                m.minute = minute;
                m.price = prev.price;
                m.average = prev.average;
            }
            if (m.average < 0.0001f) m.average = prev.average;
            if (kind3 && m.m22 == 0.0f) m.m22 = prev.m22;
        }
        out[i] = m;
    }
    if (r) CacheDay(r, out, std::max(n, numbered), date, &value, value);
    // The return value counts the host's rows, not the filled ones.
    return n;
}

// ---- Bars ----

int DecodeExtAnalysisData(const InstrumentRecord* r, BarRecord* out, int period, int first, int max) {
    const ReplySource s = ExtReply();
    if (!out || max <= 0) return 0;
    const int announced = BodyU16(s, 18);
    if (announced < 1) return 0;
    const int n = CopyRecords(s, 20, sizeof(BarRecord), announced, out, max);
    // Each bar is repaired in place and in order, because a bar without prices takes the close of
    // the bar before it, which may itself have been repaired.
    for (int i = 0; i < n; ++i) {
        BarRecord b = out[i];
        if (i >= 2 && (b.open < 0.0001f || b.high < 0.0001f || b.low < 0.0001f || b.close < 0.0001f)) {
            // A bar the host could not price: flat at the previous close. Its date
            // and volume stay, so the day cache never gets a dateless bar.
            const float prevClose = out[i - 1].close;
            BarRecord flat{};
            flat.date = b.date;
            flat.volume = b.volume;
            flat.count1 = b.count1;
            flat.count2 = b.count2;  // qualifies the volume
            flat.open = flat.high = flat.low = flat.close = prevClose;
            b = flat;
        }
        // High and low are widened to take in the close, with 0.0001 of slack for float rounding:
        // a high of 10.00 with a close of 10.05 becomes 10.05.
        if (b.close > b.high + 0.0001f) b.high = b.close;
        if (b.close < b.low - 0.0001f) b.low = b.close;
        out[i] = b;
    }
    if (r && n > 0 && period == 4 && first >= 0) {
        // Cache blocks are numbered from 1: with a batch of 400, first 0 is block 1 and first 800
        // is block 3. The max guards the division against a batch size of 0.
        const int batch = std::max(1, g_NetBatchSize);
        WriteBarCache(r->code, r->market, out, n, 4, first / batch + 1);
    }
    return n;
}

int DecodeExtDownloadBars(const InstrumentRecord* r) {
    const ReplySource s = ExtReply();
    if (!r || s.length < 14) return 0;
    char code[10] = {};
    std::memcpy(code, s.body + 1, 9);
    // The reply must be for the instrument the caller asked about; a late answer for another one
    // would otherwise be saved under this one's name.
    if (s.body[0] != r->market || std::strncmp(code, r->code, 9) != 0) return 0;
    const int kind = BodyU16(s, 10);
    const int count = BodyU16(s, 12);
    // A short body is refused as a whole, unlike in the page decoders, so a partial download is
    // not written to the day file.
    if (count > RecordsInBody(s, 14, sizeof(BarRecord))) return 0;
    // Another kind or an empty download counts as handled: 1 is returned and no file is touched.
    if (kind != 4 || count < 1) return 1;
    if (!plat::IsPlainChildName(r->code)) return 0;  // names a file: never outside its folder
    std::vector<BarRecord> bars(static_cast<std::size_t>(count));
    std::memcpy(bars.data(), s.body + 14, bars.size() * sizeof(BarRecord));
    return SaveDayBars(r, bars.data(), count, 4);
}

// ---- Unit data, files and texts ----

int DecodeExtPriceTable(PriceTableRecord* out, int max) {
    const ReplySource s = ExtReply();
    // A negative signed count passes through here and becomes 0 in CopyRecords.
    return CopyRecords(s, 12, sizeof(PriceTableRecord), static_cast<std::int16_t>(BodyU16(s, 10)), out, max);
}

int DecodeExtSeats(std::uint8_t* bidSeats, std::uint8_t* askSeats, int max, int* bidCount, int* askCount) {
    const ReplySource s = ExtReply();
    // The counts are cleared before the first check, so they are valid on each failure path too.
    if (bidCount) *bidCount = 0;
    if (askCount) *askCount = 0;
    if (s.length < 13) return 0;
    const int nb = s.body[11], na = s.body[12];
    // Both seat lists must be complete before either is copied.
    if (13 + (nb + na) * kExtSeatSize > s.length) return 0;
    const int kb = std::clamp(nb, 0, std::max(max, 0));
    const int ka = std::clamp(na, 0, std::max(max, 0));
    if (bidSeats) std::memcpy(bidSeats, s.body + 13, static_cast<std::size_t>(kb) * kExtSeatSize);
    // The ask list starts after all bid seats the host sent, not after those copied: with 5 sent
    // and max 3, it is still 5 seats in.
    if (askSeats) std::memcpy(askSeats, s.body + 13 + nb * kExtSeatSize, static_cast<std::size_t>(ka) * kExtSeatSize);
    if (bidCount) *bidCount = bidSeats ? kb : 0;
    if (askCount) *askCount = askSeats ? ka : 0;
    return 1;
}

int DecodeExtSeatTrack(std::uint8_t* out18, int max) {
    const ReplySource s = ExtReply();
    // This count is 32 bits wide; a negative one is taken as 0.
    const std::int32_t announced = static_cast<std::int32_t>(BodyU32(s, 0));
    return CopyRecords(s, 4, kExtSeatTrackSize, std::max(0, announced), out18, max);
}

int DecodeExtRankingBoards(RankingBoard out[kRankingBoards]) {
    if (!g_pStockDataManager) {
        // Without a store no code can be looked up, so the caller gets cleared boards, not stale
        // ones.
        std::memset(out, 0, sizeof(RankingBoard) * kRankingBoards);
        return 0;
    }
    return DecodeRankingBody(ExtReply(), out, [](std::uint8_t market, const char* code) {
        return g_pStockDataManager->FindExtStock(market, code) != nullptr;
    });
}

int DecodeExtF10Titles() { return DecodeF10TitleBody(ExtReply()); }

int DecodeExtF10Text(char* out, std::size_t capacity) { return DecodeF10TextBody(ExtReply(), 0, out, capacity); }

std::uint32_t DecodeExtFileInfo(std::uint8_t* flag, char* md5) { return DecodeFileInfoBody(ExtReply(), flag, md5); }

int DecodeExtFilePiece(std::uint8_t* out, std::size_t capacity, std::uint32_t* total) {
    const ReplySource s = ExtReply();
    // The total is reported even if the piece itself is refused below.
    if (total) *total = BodyU32(s, 0);
    if (!out || capacity == 0) return 0;
    out[0] = 0;
    if (s.length < 6) return 0;
    const int length = static_cast<std::int16_t>(BodyU16(s, 4));
    // One byte beyond the piece is kept for the closing zero, so a 1000-byte piece needs a
    // capacity of 1001. A piece that does not fit is refused, not cut, and out stays an empty
    // text.
    if (length < 0 || length > s.length - 6 || static_cast<std::size_t>(length) + 1 > capacity) return 0;
    std::memcpy(out, s.body + 6, static_cast<std::size_t>(length));
    out[length] = 0;
    return length;
}

int DecodeExtModuleQuery(std::uint8_t* out, int max, int* total) {
    const ReplySource s = ExtReply();
    // The total comes from the head of the reply and is separate from the count of records in this
    // body, which is at offset 8.
    if (total) *total = static_cast<int>(BodyU32(s, 0));
    return CopyRecords(s, 10, kExtModuleRecordSize, static_cast<std::int16_t>(BodyU16(s, 8)), out, max);
}
