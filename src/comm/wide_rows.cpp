// Quote rows on the wide path. A row is read in two passes. The first finds the
// numbers: one 64-byte mask of the bytes that end a number gives every end, so
// that the start of a number does not wait on the value of the one before; each
// number is kept as the 8 bytes from its start, put straight where the second
// pass wants it. The second pass turns four numbers at a time into values and
// fields: the bytes past each number's end cleared, the 7-bit groups closed up,
// zig-zag undone, the conversion to double exact (every number of up to 7 bytes
// is below 2^49), the divisions by the instrument's divisor IEEE divisions like
// the plain path's, so that every float is the same. Nothing is written until
// both passes have found the whole row in the body and every number short enough;
// the instrument is looked up (which changes nothing) before the first pass.
#include "comm/wide_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "comm/login_session.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "libs/gear/number_codec.h"

namespace widerows {
namespace {

bool ProcessorHasIt() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}
const bool kProcessorHasIt = ProcessorHasIt();

bool ProcessorHas512() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return kProcessorHasIt && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}
const bool kProcessorHas512 = ProcessorHas512();

}  // namespace

bool g_active = kProcessorHasIt;
bool g_use512 = kProcessorHas512;
bool Has512() { return kProcessorHas512; }
void Allow512(bool on) { g_use512 = on && kProcessorHas512; }

}  // namespace widerows

bool WideRowDecodingAvailable() { return widerows::kProcessorHasIt; }
void SetWideRowDecoding(bool on) { widerows::g_active = on && widerows::kProcessorHasIt; }

#if !defined(__x86_64__)
namespace widerows {
bool FullRow256(const ReplySource&, FullQuoteRow*, int*) { return false; }
bool FullRow512(const ReplySource&, FullQuoteRow*, int*) { return false; }
bool ListRowNew(const ReplySource&, ListQuoteRow*, int*) { return false; }
bool ListRowOld(const ReplySource&, ListQuoteRow*, int*) { return false; }
}  // namespace widerows
#else

#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
// Vectors pass between the functions of this part only, all compiled alike.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace widerows {
namespace {

constexpr unsigned kWindow = 64;
// A window is read as two 32-byte loads, and a number at its last byte as 8.
constexpr std::ptrdiff_t kReach = kWindow + 8;
// Where a failed first pass reads on, so that it never reads past the body.
alignas(64) const std::uint8_t kNowhere[2 * kWindow] = {};

inline std::uint64_t EndBits(const std::uint8_t* p) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const std::uint64_t lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(a));
    const std::uint64_t hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(b));
    return ~(lo | hi << 32);
}

// The first pass. Once anything fails, ok is false and the rest reads zeros.
struct Finder {
    const std::uint8_t* base;
    const std::uint8_t* end;
    std::uint64_t ends = 0;  // bit k: byte base[k] ends a number (bits below s cleared)
    unsigned s = 0;          // the next field starts at base + s
    bool ok = true;

    void Fail() {
        ok = false;
        base = end = kNowhere;
        ends = 0;
        s = 0;
    }
    bool Window(const std::uint8_t* p) {
        if (end - p < kReach) {
            Fail();
            return false;
        }
        base = p;
        s = 0;
        ends = EndBits(p);
        return true;
    }
    // The window holds the ends of the next n numbers (n <= 9: nine numbers of
    // up to 7 bytes fit in one; a longer one goes the plain way).
    [[gnu::always_inline]] void Expect(int n) {
        if (__builtin_expect(static_cast<int>(_mm_popcnt_u64(ends)) < n, 0)) Refill(n);
    }
    [[gnu::noinline]] void Refill(int n) {
        if (Window(base + s) && static_cast<int>(_mm_popcnt_u64(ends)) < n) Fail();
    }
    // The eight bytes from the start of the next number; the second pass finds
    // where in them it ends. Expected beforehand.
    [[gnu::always_inline]] std::uint64_t Number() {
        const unsigned e = static_cast<unsigned>(_tzcnt_u64(ends));
        std::uint64_t w;
        std::memcpy(&w, base + s, 8);
        ends = _blsr_u64(ends);
        s = e + 1;
        return w;
    }
    // Where k raw bytes start; the ends among them are not ends.
    [[gnu::always_inline]] const std::uint8_t* Raw(unsigned k) {
        if (s + k > kWindow && !Window(base + s)) return base;
        const std::uint8_t* at = base + s;
        s += k;
        ends &= ~_bzhi_u64(~std::uint64_t{0}, s);
        return at;
    }
    // Where the last k bytes of a row start: no number follows them, so they need
    // no window, only room in the body.
    [[gnu::always_inline]] const std::uint8_t* Last(unsigned k) {
        const std::uint8_t* at = base + s;
        if (!ok || end - at < static_cast<std::ptrdiff_t>(k)) {
            Fail();
            return base;
        }
        s += k;
        return at;
    }
    const std::uint8_t* Here() const { return base + s; }
};

// ---- The second pass: four numbers at a time ---------------------------------

inline __m256i Broadcast(std::uint64_t v) { return _mm256_set1_epi64x(static_cast<long long>(v)); }

constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kHigh7 = 0x0080808080808080ull;  // a number of up to 7 bytes ends in these

// The values of the numbers whose bytes start w[0..3]. A number that does not end
// within 7 bytes marks bad.
struct Values4 {
    __m256i bad;  // start with zeros

    [[gnu::always_inline]] __m256i operator()(const std::uint64_t* w) {
        __m256i z = _mm256_load_si256(reinterpret_cast<const __m256i*>(w));
        const __m256i ends = _mm256_andnot_si256(z, Broadcast(kHigh));
        bad = _mm256_or_si256(bad, _mm256_cmpeq_epi64(_mm256_and_si256(ends, Broadcast(kHigh7)),
                                                      _mm256_setzero_si256()));
        // The bytes up to the first end, its high bit clear: w & (m ^ (m - 1)).
        z = _mm256_and_si256(z, _mm256_xor_si256(ends, _mm256_sub_epi64(ends, Broadcast(1))));
        // 7-bit groups: bytes into 14-bit pairs, pairs into 28-bit halves, halves into one.
        z = _mm256_and_si256(z, _mm256_set1_epi8(0x7F));
        z = _mm256_maddubs_epi16(_mm256_set1_epi16(static_cast<short>(0x8001)), z);
        z = _mm256_madd_epi16(z, _mm256_set1_epi32(0x40000001));
        z = _mm256_or_si256(_mm256_and_si256(z, Broadcast(0x0FFFFFFFull)),
                            _mm256_srli_epi64(_mm256_and_si256(z, Broadcast(0xFFFFFFFF00000000ull)), 4));
        const __m256i sign = _mm256_sub_epi64(_mm256_setzero_si256(), _mm256_and_si256(z, Broadcast(1)));
        return _mm256_xor_si256(_mm256_srli_epi64(z, 1), sign);
    }
    bool Good() const { return _mm256_testz_si256(bad, bad) != 0; }
};
// One number on its own, as Values4 reads it; false if it does not end within 7 bytes.
inline bool Value1(std::uint64_t w, std::int64_t* v) {
    const std::uint64_t ends = ~w & kHigh;
    if ((ends & kHigh7) == 0) return false;
    *v = gear::varnum::FromZigZag(gear::varnum::Groups(w & (ends ^ (ends - 1))));
    return true;
}
// Exact for |v| < 2^51: v added to the mantissa of 1.5 x 2^52, then 1.5 x 2^52 taken off.
inline __m256d Doubles(__m256i v) {
    const __m256i magic = Broadcast(0x4338000000000000ull);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(v, magic)), _mm256_castsi256_pd(magic));
}
// float(n / D + P) in each lane, as the plain path rounds it.
inline __m128 Prices(__m256d n, __m256d D, __m256d P) { return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_div_pd(n, D), P)); }
inline __m128 Prices(__m256i v, __m256d D, __m256d P) { return Prices(Doubles(v), D, P); }
// The low 32 bits of each lane (the plain path's uint32 of the number).
inline __m128i Low32(__m256i v) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}
// Lanes 0-1 prices, 2-3 counts.
inline __m128 PricesAndCounts(__m256i v, __m256d D, __m256d P) {
    return _mm_blend_ps(Prices(v, D, P), _mm_castsi128_ps(Low32(v)), 0b1100);
}
inline void Store16(std::uint8_t* at, __m128 v) { _mm_storeu_ps(reinterpret_cast<float*>(at), v); }
inline void Store16(std::uint8_t* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); }
inline void Lane(std::uint8_t* at, __m128 v, int k) {
    const int bits = k == 0 ? _mm_cvtsi128_si32(_mm_castps_si128(v))
                     : k == 1 ? _mm_extract_epi32(_mm_castps_si128(v), 1)
                     : k == 2 ? _mm_extract_epi32(_mm_castps_si128(v), 2)
                              : _mm_extract_epi32(_mm_castps_si128(v), 3);
    std::memcpy(at, &bits, 4);
}
inline void PutFloat(std::uint8_t* at, double v) {
    const float f = static_cast<float>(v);
    std::memcpy(at, &f, 4);
}
inline void PutU32(std::uint8_t* at, std::int64_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    std::memcpy(at, &u, 4);
}

// Five levels of four numbers each (price A, price B, volume A, volume B) as the
// rows hold them: A of every level, then the A volumes, the B prices, the B
// volumes. The first pass puts the first four levels by kind (A, B, vA, vB) in
// four groups, the fifth level in a fifth.
struct Levels5 {
    __m256i a, b, va, vb, fifth;
    [[gnu::always_inline]] void Read(Values4& values, const std::uint64_t* w) {
        a = values(w);
        b = values(w + 4);
        va = values(w + 8);
        vb = values(w + 12);
        fifth = values(w + 16);
    }
    [[gnu::always_inline]] void Write(std::uint8_t* at, __m256d D, __m256d P) const {
        Store16(at + 0, Prices(a, D, P));
        Store16(at + 40, Prices(b, D, P));
        Store16(at + 20, Low32(va));
        Store16(at + 60, Low32(vb));
        const __m128 mix = PricesAndCounts(fifth, D, P);
        Lane(at + 16, mix, 0);
        Lane(at + 56, mix, 1);
        Lane(at + 36, mix, 2);
        Lane(at + 76, mix, 3);
    }
};
// Where the first pass puts number k (0..19) of five levels, for Levels5.
constexpr int LevelSlot(int k) { return k / 4 < 4 ? (k % 4) * 4 + k / 4 : 16 + k % 4; }
[[gnu::always_inline]] inline void FindLevels(Finder& f, std::uint64_t* w) {
#pragma GCC unroll 5
    for (int g = 0; g < 5; ++g) {
        f.Expect(4);
#pragma GCC unroll 4
        for (int k = 4 * g; k < 4 * g + 4; ++k) w[LevelSlot(k)] = f.Number();
    }
}
[[gnu::always_inline]] inline void FindNumbers(Finder& f, std::uint64_t* w, int n) {
    f.Expect(n);
    for (int i = 0; i < n; ++i) w[i] = f.Number();
}

// u32, u32, float(n / D), float(n x scale): bytes 44..59 of a quote.
inline void VolumesAndAverage(std::uint8_t* at, __m256i v, __m256d D, double scale) {
    const __m256d d = Doubles(v);
    const __m256d f = _mm256_blend_pd(_mm256_div_pd(d, D), _mm256_mul_pd(d, _mm256_set1_pd(scale)), 0b1000);
    Store16(at, _mm_blend_ps(_mm_castsi128_ps(Low32(v)), _mm256_cvtpd_ps(f), 0b1100));
}

}  // namespace

namespace {

// 100, most instruments' divisor, as a value the compiler cannot tie to the
// record's: on the branch that finds the record's divisor 100 (predicted), the
// row's divisions need not wait for the record's decimals to arrive.
inline double Usual100() {
    double d = 100;
    asm("" : "+x"(d));
    return d;
}

// The full row's fields from its values: the steps from the last price, the last
// price with the three that follow it, the volumes and average, the two sets of
// five levels and the last four; raw* are where the row's raw bytes start.
struct FullValues {
    __m256i steps, v4, head, tail;
    Levels5 levels, second;
};
[[gnu::always_inline]] inline void WriteFullRow(StockDataManager* sdm, InstrumentRecord* r, std::uint8_t market,
                                                const char* code, const std::uint8_t* raw0, const std::uint8_t* raw24,
                                                const std::uint8_t* raw40, const std::uint8_t* raw140,
                                                const FullValues& v, double divisor, FullQuoteRow* out) {
    std::uint8_t head2[2] = {0, 0};
    if (r) {
        QuoteRecord stored;
        sdm->GetCurrentQuote(r, &stored);
        std::memcpy(head2, stored.head2, 2);
    }
    std::uint8_t* row = reinterpret_cast<std::uint8_t*>(out);
    row[0] = market;
    std::memcpy(row + 1, code, 6);
    row[7] = 0;
    std::uint8_t* q = row + offsetof(FullQuoteRow, quote);
    std::memcpy(q, raw0, 2);
    std::memcpy(q + 2, head2, 2);
    const __m256d D = _mm256_set1_pd(divisor);

    const __m128d d4 = _mm256_castpd256_pd128(Doubles(v.v4));  // the last price, the 0.001 figure
    const double last = _mm_cvtsd_f64(d4) / divisor;
    const __m256d P = _mm256_set1_pd(last);
    Store16(q + 4, Prices(v.steps, D, P));
    PutFloat(q + 20, last);
    std::memcpy(q + 24, raw24, 4);
    PutFloat(q + 28, _mm_cvtsd_f64(_mm_unpackhi_pd(d4, d4)) * 0.001);
    const std::uint64_t counts = static_cast<std::uint64_t>(_mm_extract_epi64(Low32(v.v4), 1));
    std::memcpy(q + 32, &counts, 8);
    std::memcpy(q + 40, raw40, 4);
    VolumesAndAverage(q + 44, v.head, D, 0.001);
    v.levels.Write(q + 60, D, P);
    std::memcpy(q + 140, raw140, 10);

    std::uint8_t* e = row + offsetof(FullQuoteRow, ext);
    v.second.Write(e, D, P);
    Store16(e + 80, PricesAndCounts(v.tail, D, P));
}

}  // namespace

bool FullRow256(const ReplySource& src, FullQuoteRow* out, int* pos) {
    StockDataManager* sdm = g_pStockDataManager;
    if (!sdm || !g_HostVersionChecked || *pos < 0 || *pos > src.length) return false;
    Finder f{src.body + *pos, src.body + src.length};
    if (!f.Window(f.base)) return false;
    // w[0..3] the steps from the last price, w[4] the last price, w[5..7] the
    // next three, w[8..11] the volumes and average, then the five levels of the
    // quote and the five of the second record, w[52..55] its last four.
    alignas(32) std::uint64_t w[56];
    const std::uint8_t* key = f.Raw(7 + 2);
    const std::uint8_t* raw0 = key + 7;
    char code[7];
    std::memcpy(code, key + 1, 6);
    code[6] = '\0';
    const std::uint8_t market = key[0];
    if (IsIndexCode(code, market)) return false;
    // Looked up first, so that the record and quote slot arrive while the numbers are read.
    InstrumentRecord* r = sdm->GetStockByCodeForQuote(reinterpret_cast<const char*>(key + 1), market);
    f.Expect(5);
    w[4] = f.Number();
    for (int i = 0; i < 4; ++i) w[i] = f.Number();
    const std::uint8_t* raw24 = f.Raw(4);
    FindNumbers(f, w + 5, 3);
    const std::uint8_t* raw40 = f.Raw(4);
    FindNumbers(f, w + 8, 4);
    FindLevels(f, w + 12);
    const std::uint8_t* raw140 = f.Raw(10);
    FindLevels(f, w + 32);
    FindNumbers(f, w + 52, 4);
    if (!f.ok) return false;

    Values4 values{_mm256_setzero_si256()};
    FullValues v;
    v.steps = values(w);
    v.v4 = values(w + 4);
    v.head = values(w + 8);
    v.tail = values(w + 52);
    v.levels.Read(values, w + 12);
    v.second.Read(values, w + 32);
    if (!values.Good()) return false;
    if (const double divisor = PriceDivisor(r); divisor == 100)
        WriteFullRow(sdm, r, market, code, raw0, raw24, raw40, raw140, v, Usual100(), out);
    else
        WriteFullRow(sdm, r, market, code, raw0, raw24, raw40, raw140, v, divisor, out);
    *pos = static_cast<int>(f.Here() - src.body);
    return true;
}

namespace {

// The list row's fields up to byte 142 from its values; returns the row.
template <int Levels>
[[gnu::always_inline]] inline std::uint8_t* WriteListRow(StockDataManager* sdm, InstrumentRecord* r,
                                                        std::uint8_t market, const char* code,
                                                        const std::uint8_t* raw0, const std::uint8_t* raw40,
                                                        const std::uint8_t* raw140, __m256i steps, __m256i v4,
                                                        __m256i head, std::int64_t n8, const Levels5& levels,
                                                        __m256i level0, double divisor, ListQuoteRow* out) {

    std::uint8_t* row = reinterpret_cast<std::uint8_t*>(out);
    row[0] = market;
    std::memcpy(row + 1, code, 6);
    row[7] = 0;
    std::uint8_t* q = row + offsetof(ListQuoteRow, quote);
    // The record is packed: the stored quote is copied straight into the row.
    if (r) sdm->GetCurrentQuote(r, reinterpret_cast<QuoteRecord*>(q));
    std::memcpy(q, raw0, 2);
    const __m256d D = _mm256_set1_pd(divisor);
    const __m256d d4 = Doubles(v4);
    const double last = _mm_cvtsd_f64(_mm256_castpd256_pd128(d4)) / divisor;
    const __m256d P = _mm256_set1_pd(last);
    Store16(q + 4, Prices(steps, D, P));
    PutFloat(q + 20, last);
    Lane(q + 28, Prices(d4, D, P), 2);
    Lane(q + 32, _mm_castsi128_ps(Low32(v4)), 3);
    PutU32(q + 36, n8);
    std::memcpy(q + 40, raw40, 4);
    VolumesAndAverage(q + 44, head, D, 0.01);
    if constexpr (Levels == 5) {
        levels.Write(q + 60, D, P);
    } else {
        const __m128 mix = PricesAndCounts(level0, D, P);
        Lane(q + 60, mix, 0);
        Lane(q + 100, mix, 1);
        Lane(q + 80, mix, 2);
        Lane(q + 120, mix, 3);
    }
    std::memcpy(q + 140, raw140, 2);
    return row;
}

// The quote block of a list row (levels 1 or 5, without the extra fields) and
// what follows it; Tail reads the rest of the row in the first pass (false: it
// holds a number the wide path leaves to the plain one) and writes it after.
template <int Levels, class TailRead, class TailWrite>
[[gnu::always_inline]] inline bool ListRow(const ReplySource& src, ListQuoteRow* out, int* pos, TailRead tailRead,
                                           TailWrite tailWrite) {
    static_assert(Levels == 1 || Levels == 5);
    StockDataManager* sdm = g_pStockDataManager;
    if (!sdm || *pos < 0 || *pos > src.length) return false;
    Finder f{src.body + *pos, src.body + src.length};
    if (!f.Window(f.base)) return false;
    // w[0..3] the steps, w[4..7] the last price, one not kept, the step of byte
    // 28, a count; w[8] a count; w[12..15] the volumes and average; the levels.
    alignas(32) std::uint64_t w[36];
    const std::uint8_t* key = f.Raw(7 + 2);
    const std::uint8_t* raw0 = key + 7;
    char code[7];
    std::memcpy(code, key + 1, 6);
    code[6] = '\0';
    const std::uint8_t market = key[0];
    // Looked up first, so that the record and quote slot arrive while the numbers are read.
    InstrumentRecord* r = sdm->GetStockByCodeForQuote(reinterpret_cast<const char*>(key + 1), market);
    f.Expect(9);
    w[4] = f.Number();
    for (int i = 0; i < 4; ++i) w[i] = f.Number();
    for (int i = 5; i < 9; ++i) w[i] = f.Number();
    const std::uint8_t* raw40 = f.Raw(4);
    FindNumbers(f, w + 12, 4);
    if constexpr (Levels == 5) {
        FindLevels(f, w + 16);
    } else {
        FindNumbers(f, w + 16, 4);
    }
    const std::uint8_t* raw140 = f.Raw(2);
    auto tail = tailRead(f);
    if (!f.ok) return false;

    Values4 values{_mm256_setzero_si256()};
    const __m256i steps = values(w), v4 = values(w + 4), head = values(w + 12);
    Levels5 levels;
    __m256i level0 = _mm256_setzero_si256();
    if constexpr (Levels == 5) {
        levels.Read(values, w + 16);
    } else {
        level0 = values(w + 16);
    }
    std::int64_t n8;
    if (!values.Good() || !Value1(w[8], &n8) || !tail.ok) return false;

    if (r && IsIndexStock(r)) return false;
    const double divisor = PriceDivisor(r);
    std::uint8_t* row = divisor == 100 ? WriteListRow<Levels>(sdm, r, market, code, raw0, raw40, raw140, steps, v4, head,
                                                              n8, levels, level0, Usual100(), out)
                                       : WriteListRow<Levels>(sdm, r, market, code, raw0, raw40, raw140, steps, v4, head,
                                                              n8, levels, level0, divisor, out);
    tailWrite(row, tail);
    *pos = static_cast<int>(f.Here() - src.body);
    return true;
}

inline void PutHundredths(std::uint8_t* at, const std::uint8_t* raw) {
    std::int16_t n;
    std::memcpy(&n, raw, 2);
    PutFloat(at, n * 0.01);
}

struct NewTail {
    bool ok = true;
    const std::uint8_t* raw158;  // to the end of the row
};
struct OldTail {
    bool ok = true;
    const std::uint8_t* i198;
    const std::uint8_t* raw202;
};

// The newer row's last 46 bytes, from where they start.
inline void WriteNewTail(std::uint8_t* row, const std::uint8_t* raw158) {
    std::memcpy(row + 158, raw158, 36);
    PutHundredths(row + 198, raw158 + 36);
    PutHundredths(row + 194, raw158 + 38);
    std::memcpy(row + 202, raw158 + 40, 2);
}

}  // namespace

// The list rows hold two runs of numbers only: the 64-byte path gained nothing on them.
bool ListRowNew(const ReplySource& src, ListQuoteRow* out, int* pos) {
    return ListRow<1>(
        src, out, pos,
        [](Finder& f) {
            NewTail t;
            t.raw158 = f.Last(36 + 2 + 2 + 2);
            return t;
        },
        [](std::uint8_t* row, const NewTail& t) { WriteNewTail(row, t.raw158); });
}

bool ListRowOld(const ReplySource& src, ListQuoteRow* out, int* pos) {
    return ListRow<5>(
        src, out, pos,
        [](Finder& f) {
            OldTail t;
            f.Raw(1);
            f.Expect(3);
            for (int i = 0; i < 3; ++i) {
                std::int64_t skipped;
                t.ok = Value1(f.Number(), &skipped) && t.ok;
            }
            t.i198 = f.Last(2 + 2);
            t.raw202 = t.i198 + 2;
            return t;
        },
        [](std::uint8_t* row, const OldTail& t) {
            PutHundredths(row + 198, t.i198);
            std::memcpy(row + 202, t.raw202, 2);
        });
}


// ---- The 64-byte path (AVX-512 with byte permutes) ---------------------------
//
// A run of numbers from one load: the mask of the 64 bytes that end a number,
// compressed over the byte positions, gives the end of every number in the window
// at once, and so the start of each; one byte permute then puts the 8 bytes from
// the start of each of 8 numbers in a lane of its own, where they are read as
// Values4 reads them. Only the end of a run waits on the run before it.

#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt,avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,avx512vbmi2")
// The compiler's own AVX-512 headers start results from an undefined vector.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace {

struct ByteTables {
    alignas(64) std::uint8_t iota[64];    // k
    alignas(64) std::uint8_t before[64];  // k - 1 (byte 0 is cleared)
    alignas(64) std::uint8_t spread[64];  // lane i: start i, 8 times
    alignas(64) std::uint8_t offset[64];  // lane i: 0..7
    constexpr ByteTables() : iota(), before(), spread(), offset() {
        for (int k = 0; k < 64; ++k) {
            iota[k] = static_cast<std::uint8_t>(k);
            before[k] = static_cast<std::uint8_t>(k == 0 ? 0 : k - 1);
            spread[k] = static_cast<std::uint8_t>(k / 8);
            offset[k] = static_cast<std::uint8_t>(k % 8);
        }
    }
};
constexpr ByteTables kBytes{};

inline __m512i Load64(const std::uint8_t* t) { return _mm512_load_si512(reinterpret_cast<const void*>(t)); }

// The values of 8 numbers whose 8 bytes from their start are the lanes of w;
// a live lane whose number does not end within 7 bytes marks bad.
[[gnu::always_inline]] inline __m512i Values8(__m512i w, __mmask8 live, __mmask8* bad) {
    const __m512i ends = _mm512_andnot_si512(w, _mm512_set1_epi64(static_cast<long long>(kHigh)));
    *bad |= _mm512_mask_testn_epi64_mask(live, ends, _mm512_set1_epi64(static_cast<long long>(kHigh7)));
    __m512i z = _mm512_and_si512(w, _mm512_xor_si512(ends, _mm512_sub_epi64(ends, _mm512_set1_epi64(1))));
    z = _mm512_and_si512(z, _mm512_set1_epi8(0x7F));
    z = _mm512_maddubs_epi16(_mm512_set1_epi16(static_cast<short>(0x8001)), z);
    z = _mm512_madd_epi16(z, _mm512_set1_epi32(0x40000001));
    z = _mm512_or_si512(_mm512_and_si512(z, _mm512_set1_epi64(0x0FFFFFFFll)),
                        _mm512_srli_epi64(_mm512_and_si512(z, _mm512_set1_epi64(static_cast<long long>(0xFFFFFFFF00000000ull))), 4));
    const __m512i sign = _mm512_sub_epi64(_mm512_setzero_si512(), _mm512_and_si512(z, _mm512_set1_epi64(1)));
    return _mm512_xor_si512(_mm512_srli_epi64(z, 1), sign);
}

struct Runs {
    const std::uint8_t* end;  // of the body
    bool ok = true;
    __mmask8 bad = 0;

    // n numbers from p into v[0..n); v has room for 8 more. Returns where they
    // end. A window must lie within the body and hold 8 ends (or the rest of the
    // run): nine numbers of up to 7 bytes fit in one; a longer one goes the plain way.
    [[gnu::always_inline]] const std::uint8_t* Run(const std::uint8_t* p, int n, std::int64_t* v) {
        while (n > 0 && ok) {
            if (end - p < 64) {
                ok = false;
                break;
            }
            const __m512i data = _mm512_loadu_si512(reinterpret_cast<const void*>(p));
            const std::uint64_t endBits = ~static_cast<std::uint64_t>(_mm512_movepi8_mask(data));
            const int have = static_cast<int>(_mm_popcnt_u64(endBits));
            const int take = n < have ? n : have;
            if (take < (n < 8 ? n : 8)) {
                ok = false;
                break;
            }
            const __m512i ends = _mm512_maskz_compress_epi8(endBits, Load64(kBytes.iota));
            const __m512i starts = _mm512_maskz_permutexvar_epi8(~std::uint64_t{1}, Load64(kBytes.before),
                                                                 _mm512_add_epi8(ends, _mm512_set1_epi8(1)));
            for (int b = 0; b < take; b += 8) {
                const __m512i which = _mm512_add_epi8(Load64(kBytes.spread), _mm512_set1_epi8(static_cast<char>(b)));
                const __m512i at = _mm512_add_epi8(_mm512_permutexvar_epi8(which, starts), Load64(kBytes.offset));
                const __m512i w = _mm512_permutexvar_epi8(at, data);
                const __mmask8 live = static_cast<__mmask8>(_bzhi_u32(0xFF, static_cast<unsigned>(take - b)));
                _mm512_storeu_si512(reinterpret_cast<void*>(v + b), Values8(w, live, &bad));
            }
            p += _tzcnt_u64(_pdep_u64(std::uint64_t{1} << (take - 1), endBits)) + 1;
            v += take;
            n -= take;
        }
        return p;
    }
    // Up to 8 numbers from the window's bytes: bits the ends from the first on,
    // first where the first starts.
    [[gnu::always_inline]] void Batch(__m512i data, std::uint64_t bits, unsigned first, int n, std::int64_t* v) {
        const __m512i ends = _mm512_maskz_compress_epi8(bits, Load64(kBytes.iota));
        const __m512i starts = _mm512_mask_permutexvar_epi8(_mm512_set1_epi8(static_cast<char>(first)), ~std::uint64_t{1},
                                                            Load64(kBytes.before), _mm512_add_epi8(ends, _mm512_set1_epi8(1)));
        const __m512i at = _mm512_add_epi8(_mm512_permutexvar_epi8(Load64(kBytes.spread), starts), Load64(kBytes.offset));
        const __m512i w = _mm512_permutexvar_epi8(at, data);
        _mm512_storeu_si512(reinterpret_cast<void*>(v), Values8(w, static_cast<__mmask8>(_bzhi_u32(0xFF, static_cast<unsigned>(n))), &bad));
    }
    // Two short runs (up to 8 numbers each) with gap raw bytes between, from one
    // window where it holds both, so that the second does not wait for a load of
    // its own; between: where the raw bytes start.
    [[gnu::always_inline]] const std::uint8_t* Run2(const std::uint8_t* p, int n1, std::int64_t* v1, unsigned gap, int n2,
                                                    std::int64_t* v2, const std::uint8_t** between) {
        if (ok && end - p >= 64) {
            const __m512i data = _mm512_loadu_si512(reinterpret_cast<const void*>(p));
            const std::uint64_t bits = ~static_cast<std::uint64_t>(_mm512_movepi8_mask(data));
            if (static_cast<int>(_mm_popcnt_u64(bits)) >= n1) {
                const unsigned end1 = static_cast<unsigned>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << (n1 - 1), bits)));
                const unsigned start2 = end1 + 1 + gap;
                const std::uint64_t bits2 = start2 < 64 ? bits & (~std::uint64_t{0} << start2) : 0;
                if (static_cast<int>(_mm_popcnt_u64(bits2)) >= n2) {
                    Batch(data, bits, 0, n1, v1);
                    Batch(data, bits2, start2, n2, v2);
                    *between = p + end1 + 1;
                    return p + _tzcnt_u64(_pdep_u64(std::uint64_t{1} << (n2 - 1), bits2)) + 1;
                }
            }
        }
        *between = Run(p, n1, v1);
        return Run(*between + gap, n2, v2);
    }
    bool Good() const { return ok && bad == 0; }
};

inline __m256i Load4(const std::int64_t* v) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v)); }
// (v[0], w[0], w[1], w[2])
inline __m256i FirstAndThree(const std::int64_t* v, const std::int64_t* w) {
    return _mm256_permutex2var_epi64(Load4(v), _mm256_setr_epi64x(0, 4, 5, 6), Load4(w));
}
// Five levels in wire order (A, B, volume A, volume B per level) into Levels5's groups.
inline void ReadLevels(Levels5* l, const std::int64_t* v) {
    const __m512i lo = _mm512_loadu_si512(reinterpret_cast<const void*>(v));
    const __m512i hi = _mm512_loadu_si512(reinterpret_cast<const void*>(v + 8));
    const __m512i ab = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(0, 4, 8, 12, 1, 5, 9, 13), hi);
    const __m512i vv = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(2, 6, 10, 14, 3, 7, 11, 15), hi);
    l->a = _mm512_castsi512_si256(ab);
    l->b = _mm512_extracti64x4_epi64(ab, 1);
    l->va = _mm512_castsi512_si256(vv);
    l->vb = _mm512_extracti64x4_epi64(vv, 1);
    l->fifth = Load4(v + 16);
}

// The same from where a run of 24 (four numbers, then the levels) put them: its
// three stores are read back whole, as each was written, so that every load takes
// its bytes straight from the store.
inline void ReadLevelsAfterFour(Levels5* l, const std::int64_t* v) {
    const __m512i z0 = _mm512_loadu_si512(reinterpret_cast<const void*>(v));
    const __m512i z1 = _mm512_loadu_si512(reinterpret_cast<const void*>(v + 8));
    const __m512i z2 = _mm512_loadu_si512(reinterpret_cast<const void*>(v + 16));
    __m512i ab = _mm512_permutex2var_epi64(z0, _mm512_setr_epi64(4, 8, 12, 0, 5, 9, 13, 0), z1);
    __m512i vv = _mm512_permutex2var_epi64(z0, _mm512_setr_epi64(6, 10, 14, 0, 7, 11, 15, 0), z1);
    ab = _mm512_mask_permutexvar_epi64(ab, 0x88, _mm512_setr_epi64(0, 0, 0, 0, 0, 0, 0, 1), z2);
    vv = _mm512_mask_permutexvar_epi64(vv, 0x88, _mm512_setr_epi64(0, 0, 0, 2, 0, 0, 0, 3), z2);
    l->a = _mm512_castsi512_si256(ab);
    l->b = _mm512_extracti64x4_epi64(ab, 1);
    l->va = _mm512_castsi512_si256(vv);
    l->vb = _mm512_extracti64x4_epi64(vv, 1);
    l->fifth = _mm512_extracti64x4_epi64(z2, 1);
}

}  // namespace

bool FullRow512(const ReplySource& src, FullQuoteRow* out, int* pos) {
    StockDataManager* sdm = g_pStockDataManager;
    if (!sdm || !g_HostVersionChecked || *pos < 0 || *pos > src.length) return false;
    const std::uint8_t* key = src.body + *pos;
    Runs runs{src.body + src.length};
    if (runs.end - key < 9 + 64) return false;
    const std::uint8_t* raw0 = key + 7;
    char code[7];
    std::memcpy(code, key + 1, 6);
    code[6] = '\0';
    const std::uint8_t market = key[0];
    if (IsIndexCode(code, market)) return false;
    // Looked up first, so that the record and quote slot arrive while the numbers are read.
    InstrumentRecord* r = sdm->GetStockByCodeForQuote(reinterpret_cast<const char*>(key + 1), market);
    // v[0..4] the last price and its steps, v[8..10] the next three, v[16..19] the
    // volumes and average, v[20..39] the quote's levels, v[40..59] the second
    // record's, v[60..63] its last four.
    alignas(64) std::int64_t v[72];
    const std::uint8_t* raw24 = nullptr;
    const std::uint8_t* raw40 = runs.Run2(key + 9, 5, v, 4, 3, v + 8, &raw24);
    const std::uint8_t* raw140 = runs.Run(raw40 + 4, 24, v + 16);
    const std::uint8_t* after = runs.Run(raw140 + 10, 24, v + 40);
    if (!runs.Good()) return false;
    FullValues fv;
    fv.steps = Load4(v + 1);
    fv.v4 = FirstAndThree(v, v + 8);
    fv.head = Load4(v + 16);
    ReadLevelsAfterFour(&fv.levels, v + 16);
    ReadLevels(&fv.second, v + 40);
    fv.tail = Load4(v + 60);
    if (const double divisor = PriceDivisor(r); divisor == 100)
        WriteFullRow(sdm, r, market, code, raw0, raw24, raw40, raw140, fv, Usual100(), out);
    else
        WriteFullRow(sdm, r, market, code, raw0, raw24, raw40, raw140, fv, divisor, out);
    *pos = static_cast<int>(after - src.body);
    return true;
}

#pragma GCC pop_options

}  // namespace widerows

#pragma GCC pop_options

#endif  // __x86_64__
