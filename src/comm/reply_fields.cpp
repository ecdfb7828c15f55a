/*
 * Turns the packed bodies of host replies into the fixed-layout quote, minute, tick, bar and
 * statistics records used by the rest of the program. A decoder typically opens a Cursor at the
 * caller's position, reads fields strictly in the order sent, and hands back through Finish where
 * the next row starts. Numbers vary in length, so a field can be reached only by reading those
 * before it. Many prices travel as steps from an earlier price and are scaled by the instrument's
 * divisor, which is why several decoders need the global instrument store to be there first. The
 * last functions do a separate job: they convert code table rows to instrument records and pass
 * them on to be saved.
 */
#include "comm/reply_fields.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/wire.h"
#include "comm/wide_rows.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "libs/gear/number_codec.h"
#include "libs/gear/pinyin.h"

// The length claimed by the header is capped at the size of the body area, since the decoders
// trust src.length as their bound. The result points into the shared buffer, so it describes this
// reply only until the buffer is filled again.
ReplySource MainReply() {
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(0));
    return ReplySource{g_MainReplyBody, std::min<int>(h.unpackedLength, static_cast<int>(proto::kReplyBodyArea))};
}


namespace {

// Bounded reader over the body; once a read fails every later read yields 0.
struct Cursor {
    const std::uint8_t* b;
    int len;
    int pos;
    // Cleared by a failed read and not set again, so a decoder can read a whole row and test once
    // at the end.
    bool ok = true;

    // A decode length of 0 means that no number could be read; pos then stays where it was. Going
    // through double keeps whole numbers exact up to 2^53.
    double Num() {
        if (!ok) return 0;
        std::int64_t v = 0;
        const int n = (pos >= 0 && pos < len) ? gear::DecodeVarnum(b + pos, b + len, &v) : 0;
        if (n == 0) {
            ok = false;
            return 0;
        }
        pos += n;
        return static_cast<double>(v);
    }
    // count numbers into v, as count calls of Num would read them.
    [[gnu::always_inline]] void Nums(std::int64_t* v, int count) {
        // A count of 0 or less reads nothing and leaves both v and ok as they are.
        if (count <= 0) return;
        if (!ok || pos < 0 || pos >= len) {
            // Callers compute with v before they look at ok, so the numbers must be defined even
            // when nothing could be read.
            std::fill_n(v, count, std::int64_t{0});
            ok = false;
            return;
        }
        std::size_t used = 0;
        if (gear::DecodeVarnums(b + pos, b + len, v, count, &used) < count) ok = false;
        pos += static_cast<int>(used);
    }
    bool Raw(void* dst, int k) {
        // Comparing k with the bytes left, rather than pos + k with len, cannot overflow when pos
        // is large.
        if (!ok || pos < 0 || k > len - pos) {
            ok = false;
            // The target is cleared on failure, so a caller that goes on without testing the
            // result works with zeros and not with leftovers.
            std::memset(dst, 0, static_cast<std::size_t>(k));
            return false;
        }
        std::memcpy(dst, b + pos, static_cast<std::size_t>(k));
        pos += k;
        return true;
    }
    // Goes through a signed 64-bit value because converting a negative double straight to unsigned
    // is undefined. The low 32 bits are kept, so -1 becomes 4294967295.
    std::uint32_t Int() { return static_cast<std::uint32_t>(static_cast<std::int64_t>(Num())); }
};

// Narrows to float as the last step and copies bytes, because rec + off need not be aligned for a
// float.
void PutF(void* rec, int off, double v) {
    const float f = static_cast<float>(v);
    std::memcpy(static_cast<std::uint8_t*>(rec) + off, &f, 4);
}
float GetF(const void* rec, int off) {
    float f;
    std::memcpy(&f, static_cast<const std::uint8_t*>(rec) + off, 4);
    return f;
}
void PutU(void* rec, int off, std::uint32_t v) { std::memcpy(static_cast<std::uint8_t*>(rec) + off, &v, 4); }
// A number as Num and Int give it.
double Dbl(std::int64_t n) { return static_cast<double>(n); }
std::uint32_t U32(std::int64_t n) { return static_cast<std::uint32_t>(n); }

// float(a / D + P) to offA and float(b / D + P) to offB: the same roundings as two
// PutF, with both divisions (the costliest step of a row) in one instruction.
void PutPricePair(std::uint8_t* rec, int offA, int offB, std::int64_t a, std::int64_t b, double D, double P) {
    using D2 = double __attribute__((vector_size(16)));
    using F2 = float __attribute__((vector_size(8)));
    // D and P apply to both lanes. With a = 5, b = -4, D = 100 and P = 12.34 the lanes hold 12.39
    // and 12.30, still as doubles until the next line.
    const D2 v = D2{Dbl(a), Dbl(b)} / D + P;
    const F2 f = __builtin_convertvector(v, F2);
    const float fa = f[0], fb = f[1];
    std::memcpy(rec + offA, &fa, 4);
    std::memcpy(rec + offB, &fb, 4);
}

// The quote's last price (n[0]) and the four prices sent as steps from it;
// returns the last price.
double PutLastAndSteps(std::uint8_t* q, const std::int64_t* n, double D) {
    const double P = Dbl(n[0]) / D;
    PutF(q, 20, P);
    PutPricePair(q, 4, 8, n[1], n[2], D, P);
    PutPricePair(q, 12, 16, n[3], n[4], D, P);
    return P;
}

// Reads the 7-byte key at the cursor into market and a terminated code.
bool ReadKey(Cursor& c, std::uint8_t* market, char code[7]) {
    // The key is taken whole or not at all: when fewer than 7 bytes are left, market and code keep
    // what they held.
    if (!c.ok || c.pos < 0 || 7 > c.len - c.pos) {
        c.ok = false;
        return false;
    }
    *market = c.b[c.pos];
    std::memcpy(code, c.b + c.pos + 1, 6);
    code[6] = '\0';
    c.pos += 7;
    return true;
}

// After a failed read the position goes to the end of the body, so decoding a further row fails at
// its first read instead of starting in the middle of a broken one.
bool Finish(const Cursor& c, const ReplySource& src, int* pos) {
    *pos = c.ok ? c.pos : src.length;
    return c.ok;
}

// Clears a keyed row and reads its key into it. False when there is no store
// (pos untouched) or the key is cut short (pos settled at the end).
template <class Row>
bool StartKeyedRow(Cursor& c, const ReplySource& src, Row* out, int* pos, std::uint8_t* market, char code[7]) {
    // Clearing comes before both early returns, so the caller gets a zeroed row whenever this
    // fails.
    std::memset(out, 0, sizeof *out);
    if (!g_pStockDataManager) return false;
    // ReadKey has just cleared c.ok, so Finish returns false here and moves the position to the
    // end.
    if (!ReadKey(c, market, code)) return Finish(c, src, pos);
    out->market = *market;
    std::memcpy(out->code, code, 6);
    return true;
}

bool StartsWith880(const char* code) { return code[0] == '8' && code[1] == '8' && code[2] == '0'; }

}  // namespace

namespace {

// The quote block decoded into the bytes of a quote record at q (which may sit
// unaligned in a packed row): decoding in place spares the copy in and out, whose
// wide loads would wait on the narrow stores of the fields just written.
bool DecodeQuoteBytes(const ReplySource& src, std::uint8_t* q, int* pos, int levels, bool extra) {
    Cursor c{src.body, src.length, *pos};
    std::uint8_t market = 0;
    char code[7];
    if (!ReadKey(c, &market, code)) return Finish(c, src, pos);
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
    const double D = PriceDivisor(r);
    const bool isIndex = r && IsIndexStock(r);
    const bool isBlock = isIndex && StartsWith880(code);
    // Starts from the stored quote so that bytes this block does not carry, such as 2-3, 24-27 and
    // the levels beyond the count asked for, keep their known values. For an unlisted code they
    // stay as the caller left them.
    if (r) {
        QuoteRecord stored;
        g_pStockDataManager->GetCurrentQuote(r, &stored);
        std::memcpy(q, &stored, sizeof stored);
    }
    // Both n and the record have room for five levels. A sixth price would land at 60 + 20 = 80,
    // on the first level's volume.
    levels = std::clamp(levels, 0, 5);
    c.Raw(q, 2);
    std::int64_t n[4 + 4 * 5];
    c.Nums(n, 9);
    const double P = PutLastAndSteps(q, n, D);
    // For an index this is a plain value in hundredths, for other instruments a step from the last
    // price. With D = 100 and P = 12.34, n[6] = 5 stores 12.39; for an index n[6] = 500 stores 5.
    PutF(q, 28, isIndex ? Dbl(n[6]) * 0.01 : Dbl(n[6]) / D + P);  // n[5] is not kept
    PutU(q, 32, U32(n[7]));
    PutU(q, 36, U32(n[8]));
    c.Raw(q + 40, 4);
    // Reuses n, so everything needed from the first nine numbers must have been stored by now; P
    // is carried over for the steps below.
    c.Nums(n, 4 + 4 * levels);
    PutU(q, 44, U32(n[0]));
    PutU(q, 48, U32(n[1]));
    PutF(q, 52, Dbl(n[2]) / D);
    // The roles are the reverse of offset 28: here the index has the price step and the others
    // have the hundredths.
    PutF(q, 56, isIndex ? Dbl(n[3]) / D + P : Dbl(n[3]) * 0.01);
    for (int i = 0; i < levels; ++i) {
        const double A = Dbl(n[4 + 4 * i]), B = Dbl(n[5 + 4 * i]);
        // Index levels are not prices: the values are sent in units of 10000, apart from the third
        // one at offset 100, which is scaled by the divisor. Indexes whose code starts with 880 do
        // have price steps here and take the other branch.
        if (isIndex && !isBlock) {
            PutF(q, 60 + 4 * i, A * 10000);
            PutF(q, 100 + 4 * i, i == 2 ? B / D : B * 10000);
        } else {
            PutF(q, 60 + 4 * i, A / D + P);
            PutF(q, 100 + 4 * i, B / D + P);
        }
        PutU(q, 80 + 4 * i, U32(n[6 + 4 * i]));
        PutU(q, 120 + 4 * i, U32(n[7 + 4 * i]));
    }
    // Must follow the loop, because it adjusts the value the loop stored for the first level. With
    // P = 1000, D = 100 and a step of 300 the loop stores 1003 and this leaves 1001.
    if (isBlock) PutF(q, 100, GetF(q, 100) - 2.0);
    c.Raw(q + 140, 2);
    // The flag must match what the host sent: it decides whether these 8 bytes are consumed, and
    // so where the next row begins.
    if (extra) {
        c.Raw(q + 142, 4);
        c.Raw(q + 146, 4);
    }
    return Finish(c, src, pos);
}

}  // namespace

// DecodeQuoteBytes uses the store without testing it, so the test belongs here. Without a store
// the position does not move.
bool DecodeQuoteBlock(const ReplySource& src, QuoteRecord* out, int* pos, int levels, bool extra) {
    if (!g_pStockDataManager) return false;
    return DecodeQuoteBytes(src, reinterpret_cast<std::uint8_t*>(out), pos, levels, extra);
}

bool DecodeFullQuoteRow(const ReplySource& src, FullQuoteRow* out, int* pos) {
    // The code below starts again from *pos, so FullRow has to leave it at the start of the row
    // when it returns false.
    if (widerows::Active() && widerows::FullRow(src, out, pos)) return true;
    Cursor c{src.body, src.length, *pos};
    std::uint8_t market = 0;
    char code[7];
    // Every byte of the row is written below, so it is cleared only on the way out.
    if (!g_pStockDataManager || !ReadKey(c, &market, code)) {
        std::memset(out, 0, sizeof *out);
        return g_pStockDataManager ? Finish(c, src, pos) : false;
    }
    out->market = market;
    std::memcpy(out->code, code, 6);
    out->zero = 0;
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
    const double D = PriceDivisor(r);
    // Decided from the code and market alone, so it also works for a code that has no record in
    // the store.
    const bool isIndex = IsIndexCode(code, market);
    // The decode writes all of the quote but its bytes 2-3, which stay as stored.
    std::uint8_t* qb = reinterpret_cast<std::uint8_t*>(out) + offsetof(FullQuoteRow, quote);
    if (r) {
        QuoteRecord stored;
        g_pStockDataManager->GetCurrentQuote(r, &stored);
        std::memcpy(qb + 2, stored.head2, 2);
    } else {
        qb[2] = qb[3] = 0;
    }
    std::int64_t n[4 + 4 * 5 + 4];
    c.Raw(qb, 2);
    c.Nums(n, 5);
    const double P = PutLastAndSteps(qb, n, D);
    // Comes between two runs of numbers on the wire, so the batch has to be split around these
    // four raw bytes.
    c.Raw(qb + 24, 4);
    c.Nums(n, 3);
    PutF(qb, 28, Dbl(n[0]) * 0.001);
    PutU(qb, 32, U32(n[1]));
    PutU(qb, 36, U32(n[2]));
    c.Raw(qb + 40, 4);
    // Level volumes travel only once the host has answered the version request.
    const int perLevel = g_HostVersionChecked ? 4 : 2;
    // Reads 24 numbers with volumes and 14 without, so a wrong perLevel would misplace everything
    // after it.
    c.Nums(n, 4 + 5 * perLevel);
    PutU(qb, 44, U32(n[0]));
    PutU(qb, 48, U32(n[1]));
    PutF(qb, 52, Dbl(n[2]) / D);
    PutF(qb, 56, Dbl(n[3]) * 0.001);
    for (int i = 0; i < 5; ++i) {
        const std::int64_t* l = n + 4 + perLevel * i;
        const double A = Dbl(l[0]), B = Dbl(l[1]);
        if (isIndex) {
            PutF(qb, 60 + 4 * i, A * 10000);
            PutF(qb, 100 + 4 * i, i == 2 ? B / D : B * 10000);
        } else {
            PutPricePair(qb, 60 + 4 * i, 100 + 4 * i, l[0], l[1], D, P);
        }
        // With two numbers per level l[2] is already the next level's price, and for the last
        // level it lies past what was read, so the volumes are set to 0.
        PutU(qb, 80 + 4 * i, perLevel == 4 ? U32(l[2]) : 0);
        PutU(qb, 120 + 4 * i, perLevel == 4 ? U32(l[3]) : 0);
    }
    c.Raw(qb + 140, 2);
    c.Raw(qb + 142, 4);
    c.Raw(qb + 146, 4);
    std::uint8_t* e = out->ext.bytes;
    c.Nums(n, 4 * 5 + 4);
    for (int k = 0; k < 5; ++k) {
        // The wire goes level by level while the record groups like fields together. For k = 2,
        // n[8] and n[9] become the prices at 8 and 48, and n[10] and n[11] the volumes at 28 and
        // 68.
        PutPricePair(e, 4 * k, 40 + 4 * k, n[4 * k], n[4 * k + 1], D, P);
        PutU(e, 20 + 4 * k, U32(n[4 * k + 2]));
        PutU(e, 60 + 4 * k, U32(n[4 * k + 3]));
    }
    PutPricePair(e, 80, 84, n[20], n[21], D, P);
    PutU(e, 88, U32(n[22]));
    PutU(e, 92, U32(n[23]));
    // A row cut short has been partly written by now, so the caller must go by the result and not
    // by the row's content.
    return Finish(c, src, pos);
}

namespace {

bool ListRowHead(const ReplySource& src, ListQuoteRow* out, int* pos, int levels) {
    // Only looks at the key without moving *pos, because DecodeQuoteBytes reads the same 7 bytes
    // again for its lookup.
    if (*pos < 0 || *pos + 7 > src.length) {
        *pos = src.length;
        return false;
    }
    out->market = src.body[*pos];
    std::memcpy(out->code, src.body + *pos + 1, 6);
    out->zero = 0;
    return DecodeQuoteBytes(src, reinterpret_cast<std::uint8_t*>(out) + offsetof(ListQuoteRow, quote), pos, levels,
                            false);
}

// Signed hundredths: -150 is stored as -1.5. After a failed read n is 0, and so is the stored
// value.
void PutScaledI16(Cursor& c, void* dst) {
    std::int16_t n = 0;
    c.Raw(&n, 2);
    const float f = static_cast<float>(n * 0.01);
    std::memcpy(dst, &f, 4);
}

}  // namespace

bool DecodeListRowOld(const ReplySource& src, ListQuoteRow* out, int* pos) {
    if (widerows::Active() && widerows::ListRowOld(src, out, pos)) return true;
    if (!g_pStockDataManager) return false;
    if (!ListRowHead(src, out, pos, 5)) return false;
    // ListRowHead has moved *pos past the quote block, so this second cursor picks up at the
    // fields that follow it.
    Cursor c{src.body, src.length, *pos};
    std::uint8_t skip = 0;
    c.Raw(&skip, 1);
    // Three numbers that are not kept; they must still be read, since their length is known only
    // by decoding them.
    c.Num();
    c.Num();
    c.Num();
    std::uint8_t* row = reinterpret_cast<std::uint8_t*>(out);
    PutScaledI16(c, row + 198);
    c.Raw(row + 202, 2);
    return Finish(c, src, pos);
}

bool DecodeListRowNew(const ReplySource& src, ListQuoteRow* out, int* pos) {
    if (widerows::Active() && widerows::ListRowNew(src, out, pos)) return true;
    if (!g_pStockDataManager) return false;
    // This row carries a single level; for a listed instrument the other four keep the values of
    // the stored quote.
    if (!ListRowHead(src, out, pos, 1)) return false;
    Cursor c{src.body, src.length, *pos};
    std::uint8_t* row = reinterpret_cast<std::uint8_t*>(out);
    c.Raw(row + 158, 4 + 16 + 16);
    // The value for offset 198 is sent before the one for 194, so these two calls must not be put
    // into row order.
    PutScaledI16(c, row + 198);
    PutScaledI16(c, row + 194);
    c.Raw(row + 202, 2);
    return Finish(c, src, pos);
}

bool DecodeOrderQueueRow(const ReplySource& src, OrderQueueRow* out, int* pos) {
    Cursor c{src.body, src.length, *pos};
    std::uint8_t market = 0;
    char code[7];
    if (!StartKeyedRow(c, src, out, pos, &market, code)) return false;
    // Before the version reply the host sends the key alone.
    if (!g_HostVersionChecked) return Finish(c, src, pos);
    const InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
    const double D = PriceDivisor(r);
    std::uint8_t* q = out->queue.bytes;
    c.Raw(q, 4);
    // Both prices are sent in full; neither is a step from the other.
    PutF(q, 4, c.Num() / D);
    PutF(q, 8, c.Num() / D);
    // The initializers run from left to right, so the first count read belongs to the sizes at 16
    // and the second to those at 116.
    const std::uint32_t nb = c.Int(), na = c.Int();
    // Counts are cut to 16 bits, which also bounds the loops below: 65537 would be taken as 1.
    const std::uint16_t bidCount = static_cast<std::uint16_t>(nb), askCount = static_cast<std::uint16_t>(na);
    std::memcpy(q + 12, &bidCount, 2);
    std::memcpy(q + 14, &askCount, 2);
    // Every size the host sent is read so that the next row starts right; 50 are kept.
    for (std::uint32_t i = 0; i < bidCount && c.ok; ++i) {
        const std::uint16_t v = static_cast<std::uint16_t>(c.Int());
        // 50 sizes of 2 bytes fill offsets 16 to 115, so a further one would overwrite the second
        // list.
        if (i < 50) std::memcpy(q + 16 + 2 * i, &v, 2);
    }
    for (std::uint32_t i = 0; i < askCount && c.ok; ++i) {
        const std::uint16_t v = static_cast<std::uint16_t>(c.Int());
        if (i < 50) std::memcpy(q + 116 + 2 * i, &v, 2);
    }
    return Finish(c, src, pos);
}

bool DecodeMinutesChained(const ReplySource& src, MinuteRecord* out, double D, const char* code, int market,
                          int count, int* pos, bool fund) {
    Cursor c{src.body, src.length, *pos};
    const bool index = code && IsIndexCode(code, market);
    double price = 0, avg = 0, m22 = 0;
    for (int i = 0; i < count && c.ok; ++i) {
        const double p = c.Num(), a = c.Num(), v = c.Num();
        price = p / D + price;
        avg = (a / D) * 0.01 + (i == 0 ? price : avg);
        MinuteRecord m;
        // Starts from the record already there, so fields that other replies fill, such as m14 and
        // m18, are kept.
        std::memcpy(&m, out + i, sizeof m);
        m.price = static_cast<float>(price);
        m.average = static_cast<float>(avg);
        m.volume = static_cast<std::uint32_t>(static_cast<std::int64_t>(index ? v * 100 : v));
        if (fund) {
            m22 = (c.Num() / D) * 0.01 + m22;
            m.m22 = static_cast<float>(m22);
        }
        // A record cut short is dropped whole, and it and those after it keep their earlier
        // content.
        if (c.ok) std::memcpy(out + i, &m, sizeof m);
    }
    return Finish(c, src, pos);
}

// Unlike the chained form, later minutes are steps from the first one, and the first average is a
// full value. With D = 100, prices 1000, 5 and 7 give 10.00, 10.05 and 10.07, where chaining would
// give 10.12.
bool DecodeMinutesAnchored(const ReplySource& src, MinuteRecord* out, double D, const char* code, int market,
                           int count, int* pos) {
    Cursor c{src.body, src.length, *pos};
    const bool index = code && IsIndexCode(code, market);
    double price0 = 0, avg0 = 0;
    for (int i = 0; i < count && c.ok; ++i) {
        const double p = c.Num() / D, a = (c.Num() / D) * 0.01, v = c.Num();
        MinuteRecord m;
        std::memcpy(&m, out + i, sizeof m);
        if (i == 0) {
            price0 = p;
            avg0 = a;
            m.price = static_cast<float>(p);
            m.average = static_cast<float>(a);
        } else {
            m.price = static_cast<float>(p + price0);
            m.average = static_cast<float>(a + avg0);
        }
        m.volume = static_cast<std::uint32_t>(static_cast<std::int64_t>(index ? v * 100 : v));
        if (c.ok) std::memcpy(out + i, &m, sizeof m);
    }
    return Finish(c, src, pos);
}

bool DecodeTickRecords(const ReplySource& src, TickRecord* out, int decimals, int count, int* pos, bool withCount,
                       bool index) {
    Cursor c{src.body, src.length, *pos};
    std::int64_t price = 0;
    for (int i = 0; i < count && c.ok; ++i) {
        TickRecord t{};
        std::uint16_t time = 0;
        c.Raw(&time, 2);
        t.time = time;
        // Summed as whole numbers, so a long run of ticks gathers no rounding error.
        price += static_cast<std::int64_t>(c.Num());
        // Brings prices with two decimals to thousandths, the unit of those with three: 1234 for
        // 12.34 becomes 12340.
        t.price = static_cast<std::int32_t>(decimals < 3 ? price * 10 : price);
        const double v = c.Num();
        // Index volume is cut down to whole hundreds, so 250 gives 2. Values below 1, negative
        // ones included, give 0 and do not reach the unsigned conversion.
        t.volume = index ? (v >= 1 ? static_cast<std::uint32_t>(v * 0.01) : 0)
                         : static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
        // The number is there only when withCount says so; a wrong flag would make the flags bytes
        // and all later ticks be read from the wrong place.
        t.trades = withCount ? c.Int() : 0;
        std::uint16_t flags = 0;
        c.Raw(&flags, 2);
        t.flags = flags;
        if (c.ok) std::memcpy(out + i, &t, sizeof t);
    }
    return Finish(c, src, pos);
}

bool DecodeBarRecords(const InstrumentRecord* r, const ReplySource& src, BarRecord* out, int count, int* pos,
                      bool absoluteOpens) {
    Cursor c{src.body, src.length, *pos};
    const bool index = r && IsIndexStock(r);
    double base = 0;
    for (int i = 0; i < count && c.ok; ++i) {
        BarRecord b{};
        std::uint32_t date = 0;
        c.Raw(&date, 4);
        b.date = date;
        // Opens count from the previous close, while close, high and low count from this bar's
        // open, all in thousandths. Numbers 10000, 50, 80 and -20 give open 10.00, close 10.05,
        // high 10.08 and low 9.98; a next open of 10 then gives 10.06.
        const double open = c.Num() * 0.001 + base;
        b.open = static_cast<float>(open);
        const double close = c.Num() * 0.001 + open;
        b.close = static_cast<float>(close);
        b.high = static_cast<float>(c.Num() * 0.001 + open);
        b.low = static_cast<float>(c.Num() * 0.001 + open);
        b.volume = c.Int();
        float amount = 0;
        c.Raw(&amount, 4);
        b.amount = amount;
        // These 4 bytes are in the stream only for an index, so r must be the instrument the reply
        // is about. A null r is read as not an index.
        if (index) {
            std::uint16_t a = 0, d = 0;
            c.Raw(&a, 2);
            c.Raw(&d, 2);
            b.count1 = a;
            b.count2 = d;
        }
        // With absoluteOpens the base stays 0, so each open is taken as a full price.
        if (!absoluteOpens) base = close;
        if (c.ok) std::memcpy(out + i, &b, sizeof b);
    }
    return Finish(c, src, pos);
}

// Adds two fields to minute records that may already hold prices; the rest of each record is
// copied back unchanged.
bool DecodeMinuteCounts(const ReplySource& src, MinuteRecord* out, int count, int* pos) {
    Cursor c{src.body, src.length, *pos};
    for (int i = 0; i < count && c.ok; ++i) {
        const std::uint32_t a = c.Int(), b = c.Int();
        if (!c.ok) break;
        MinuteRecord m;
        std::memcpy(&m, out + i, sizeof m);
        m.m14 = a;
        m.m18 = b;
        std::memcpy(out + i, &m, sizeof m);
    }
    return Finish(c, src, pos);
}

// For an index the numbers are steps in ten-thousandths and the running sum is stored: 10000 and
// 5000 give 1.0 and 1.5. Otherwise each number is stored as sent.
bool DecodeMinuteSeries(const ReplySource& src, float* out, const char* code, int market, int count, int* pos) {
    Cursor c{src.body, src.length, *pos};
    const bool index = code && IsIndexCode(code, market);
    double sum = 0;
    for (int i = 0; i < count && c.ok; ++i) {
        const double n = c.Num();
        if (!c.ok) break;
        sum += n * 0.0001;
        out[i] = static_cast<float>(index ? sum : n);
    }
    return Finish(c, src, pos);
}

bool DecodeDetailRecords(const ReplySource& src, DetailRecord* out, const InstrumentRecord* r, int count, int* pos) {
    Cursor c{src.body, src.length, *pos};
    const double D = PriceDivisor(r);
    for (int i = 0; i < count && c.ok; ++i) {
        DetailRecord d;
        std::memcpy(&d, out + i, sizeof d);
        std::uint16_t time = 0;
        c.Raw(&time, 2);
        d.time = time;
        d.price = static_cast<float>(c.Num() / D);
        d.volume = c.Int();
        // The wire alternates bid and ask within a level, while the record keeps four separate
        // arrays, so the order of these reads matters. Prices are full values and not steps.
        for (int k = 0; k < 5; ++k) {
            d.bid[k] = static_cast<float>(c.Num() / D);
            d.bidVol[k] = c.Int();
            d.ask[k] = static_cast<float>(c.Num() / D);
            d.askVol[k] = c.Int();
        }
        std::uint16_t flags = 0;
        c.Raw(&flags, 2);
        d.flags = flags;
        if (c.ok) std::memcpy(out + i, &d, sizeof d);
    }
    return Finish(c, src, pos);
}

bool DecodePriceTableRows(const InstrumentRecord* r, const ReplySource& src, PriceTableRecord* out, int count,
                          int* pos) {
    Cursor c{src.body, src.length, *pos};
    // As with ticks, prices with fewer than three decimals are raised to thousandths, after the
    // summing, so that the steps are added in the host's own unit.
    const bool scale = PriceDecimals(r) < 3;
    std::int64_t price = 0;
    for (int i = 0; i < count && c.ok; ++i) {
        price += static_cast<std::int64_t>(c.Num());
        PriceTableRecord t;
        t.price = static_cast<std::int32_t>(scale ? price * 10 : price);
        t.p4 = static_cast<std::int32_t>(c.Int());
        t.p8 = static_cast<std::int32_t>(c.Int());
        t.p12 = static_cast<std::int32_t>(c.Int());
        if (c.ok) std::memcpy(out + i, &t, sizeof t);
    }
    return Finish(c, src, pos);
}

bool DecodeDayQuoteRow(const ReplySource& src, std::uint8_t* market, char code[7], DayQuoteRecord* out, int* pos) {
    if (!g_pStockDataManager) return false;
    Cursor c{src.body, src.length, *pos};
    if (!ReadKey(c, market, code)) return Finish(c, src, pos);
    const double D = PriceDivisor(g_pStockDataManager->GetStockByCode(code, *market));
    DayQuoteRecord d{};
    const double close = c.Num() / D;
    d.close = static_cast<float>(close);
    // Open, high and low are steps from the close, which is sent first. With D = 100, numbers
    // 1234, -10, 20 and -30 give close 12.34, open 12.24, high 12.54 and low 12.04.
    d.open = static_cast<float>(c.Num() / D + close);
    d.high = static_cast<float>(c.Num() / D + close);
    d.low = static_cast<float>(c.Num() / D + close);
    d.volume = c.Int();
    float amount = 0;
    c.Raw(&amount, 4);
    d.amount = amount;
    // The quote is replaced only when it was read whole, though market and code are set as soon as
    // the key is read.
    if (c.ok) std::memcpy(out, &d, sizeof d);
    return Finish(c, src, pos);
}

bool DecodeCdpValues(const ReplySource& src, const InstrumentRecord* r, CdpRecord* out) {
    // Starts at the beginning of the body and reports no position, since this reply is decoded by
    // itself and not as one of several rows.
    Cursor c{src.body, src.length, 0};
    const double D = PriceDivisor(r);
    float first[5], second[3];
    std::uint8_t flag = 0;
    for (float& f : first) f = static_cast<float>(c.Num() / D);
    c.Raw(&flag, 1);
    for (float& f : second) f = static_cast<float>(c.Num() / D);
    // Values are gathered in locals first, so a short reply leaves the caller's record as it was.
    if (!c.ok) return false;
    std::uint8_t* o = reinterpret_cast<std::uint8_t*>(out);
    std::memcpy(o + offsetof(CdpRecord, first), first, sizeof first);
    o[offsetof(CdpRecord, flag)] = flag;
    std::memcpy(o + offsetof(CdpRecord, second), second, sizeof second);
    return true;
}

namespace {
// Each record holds a time, the price as a step from the one before and a volume;
// tail reads what follows, which differs by record kind.
template <class Rec, class Tail>
bool DecodeSeqRecords(const ReplySource& src, Rec* out, int count, int* pos, Tail tail) {
    Cursor c{src.body, src.length, *pos};
    std::int64_t price = 0;
    for (int i = 0; i < count && c.ok; ++i) {
        Rec t{};
        std::uint16_t time = 0;
        c.Raw(&time, 2);
        t.time = time;
        price += static_cast<std::int64_t>(c.Num());
        // Kept in the host's own unit: unlike in DecodeTickRecords there is no scaling by
        // decimals.
        t.price = static_cast<std::int32_t>(price);
        t.volume = c.Int();
        // The tail runs before the test of c.ok, so a record whose last fields are missing is
        // dropped too.
        tail(c, t);
        if (c.ok) std::memcpy(out + i, &t, sizeof t);
    }
    return Finish(c, src, pos);
}
}  // namespace

bool DecodeTradeSeqRecords(const ReplySource& src, TradeSeqRecord* out, int count, int* pos) {
    return DecodeSeqRecords(src, out, count, pos,
                            [](Cursor& c, TradeSeqRecord& t) { t.kind = static_cast<std::uint16_t>(c.Int()); });
}

bool DecodeOrderSeqRecords(const ReplySource& src, OrderSeqRecord* out, int count, int* pos) {
    return DecodeSeqRecords(src, out, count, pos, [](Cursor& c, OrderSeqRecord& t) {
        std::uint8_t b[3] = {};
        c.Raw(b, 3);
        t.b10 = b[0];
        t.b11 = b[1];
        t.b12 = b[2];
    });
}

namespace {
// Nearest whole number, halves away from zero (outflows are negative); values the
// field cannot hold are clamped rather than converted out of range.
std::int32_t Rounded(double n) {
    // Only NaN differs from itself; it would pass both range tests below and then be converted,
    // which is undefined.
    if (!(n == n)) return 0;
    // Negative values are mirrored before rounding, so -2.5 gives -3 just as 2.5 gives 3; a plain
    // floor(n + 0.5) would give -2.
    const double r = n < 0 ? -std::floor(-n + 0.5) : std::floor(n + 0.5);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(r);
}
}  // namespace

// Fills f6 to f18 and keeps the rest of the record, while DecodeFlowRecordsB fills the 16 bytes
// from f22. Each leaves the other's part alone, so they can run in either order over the same
// records.
bool DecodeFlowRecordsA(const ReplySource& src, FlowRecord* out, int count, int* pos) {
    Cursor c{src.body, src.length, *pos};
    for (int i = 0; i < count && c.ok; ++i) {
        FlowRecord f;
        std::memcpy(&f, out + i, sizeof f);
        std::uint32_t a = 0, b = 0;
        c.Raw(&a, 4);
        f.f6 = a;
        f.f10 = Rounded(c.Num());
        c.Raw(&b, 4);
        f.f14 = b;
        f.f18 = Rounded(c.Num());
        if (c.ok) std::memcpy(out + i, &f, sizeof f);
    }
    return Finish(c, src, pos);
}

bool DecodeFlowRecordsB(const ReplySource& src, FlowRecord* out, int count, int* pos) {
    Cursor c{src.body, src.length, *pos};
    for (int i = 0; i < count && c.ok; ++i) {
        std::uint8_t v[16];
        if (!c.Raw(v, 16)) break;
        std::memcpy(reinterpret_cast<std::uint8_t*>(out + i) + offsetof(FlowRecord, f22), v, 16);
    }
    return Finish(c, src, pos);
}

// The three reply codes share one wire form, 4 bytes and then 32, and differ only in where these
// go in the row. Bytes outside the two targets are kept, so replies of different codes can fill
// the same rows.
bool DecodeStatRows(const ReplySource& src, StatRow* out, int count, int* pos, int code) {
    std::size_t head = 0, block = 0;
    switch (code) {
    case 1391: head = offsetof(StatRow, s10); block = offsetof(StatRow, s78); break;
    case 1392: head = offsetof(StatRow, s6); block = offsetof(StatRow, s46); break;
    case 1393: head = offsetof(StatRow, s2); block = offsetof(StatRow, s14); break;
    // An unknown code has no target fields, so it fails before anything is read and the position
    // does not move.
    default: return false;
    }
    Cursor c{src.body, src.length, *pos};
    for (int i = 0; i < count && c.ok; ++i) {
        std::uint8_t v[4 + 32];
        if (!c.Raw(v, sizeof v)) break;
        std::uint8_t* row = reinterpret_cast<std::uint8_t*>(out + i);
        std::memcpy(row + head, v, 4);
        std::memcpy(row + block, v + 4, 32);
    }
    return Finish(c, src, pos);
}

bool DecodeTickStatRecord(const ReplySource& src, StatRow* out, int* pos) {
    Cursor c{src.body, src.length, *pos};
    std::uint8_t v[8 + 64];
    if (c.Raw(v, sizeof v)) {
        std::uint8_t* row = reinterpret_cast<std::uint8_t*>(out);
        std::memcpy(row + offsetof(StatRow, s2), v, 8);  // S2 and S6
        for (int k = 0; k < 16; ++k) {
            // The 64 bytes hold 16 pairs of 16-bit values, which are split into two arrays. For k
            // = 1, bytes 12-13 go to the second entry at s14 and bytes 14-15 to the second entry
            // at s46.
            std::memcpy(row + offsetof(StatRow, s14) + 2 * k, v + 8 + 4 * k, 2);
            std::memcpy(row + offsetof(StatRow, s46) + 2 * k, v + 10 + 4 * k, 2);
        }
    }
    return Finish(c, src, pos);
}

// Builds the record as a zeroed byte image and then replaces *out whole, so fields without a
// source in the row become 0, market and kind among them.
void ConvertCodeTableRow(const CodeTableRow& row, InstrumentRecord* out) {
    std::uint8_t rec[sizeof(InstrumentRecord)] = {};
    std::memcpy(rec + 0, row.code, 6);
    std::memcpy(rec + 24, row.name, 8);
    // The record holds the lot size as a float, so the number has to be converted and not copied
    // byte for byte.
    const float lot = static_cast<float>(row.lotSize);
    std::memcpy(rec + 12, &lot, 4);
    rec[9] = row.decimals;
    const std::uint32_t r16 = row.r16, r21 = row.r21;
    const std::uint16_t r25 = row.r25, r27 = row.r27;
    std::memcpy(rec + 42, &r16, 4);
    std::memcpy(rec + 232, &r21, 4);
    std::memcpy(rec + 228, &r25, 2);
    std::memcpy(rec + 230, &r27, 2);
    // One byte more than the field at 241, leaving room for a terminator that is not copied on.
    char py[9] = {};
    gear::GetPYStr(row.name, sizeof row.name, py, sizeof py);
    std::memcpy(rec + 241, py, 8);
    std::memcpy(out, rec, sizeof rec);
}

void ConvertCodeTableRows(int market, const CodeTableRow* rows, int count, InstrumentRecord* out) {
    for (int i = 0; i < count; ++i) {
        ConvertCodeTableRow(rows[i], &out[i]);
        // Must come after the conversion, which overwrites the whole record and would reset both
        // fields.
        out[i].market = static_cast<std::uint8_t>(market);
        out[i].kind = 1;
    }
}

int SaveCodeTableRows(int market, const CodeTableStamp& host, const CodeTableRow* rows, int count) {
    // A count of 0 is accepted even with null rows and goes on to save an empty table; a negative
    // count, or rows missing where some are claimed, returns 0 without saving.
    if (count < 0 || (count > 0 && !rows)) return 0;
    std::vector<InstrumentRecord> recs(static_cast<std::size_t>(count));
    ConvertCodeTableRows(market, rows, count, recs.data());
    return SaveCodeTable(market, host, recs.data(), count);
}
