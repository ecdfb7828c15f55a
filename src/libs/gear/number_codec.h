#pragma once
// The hosts' variable-length numbers: a signed integer in zig-zag form, written
// as little-endian groups of 7 bits (LEB128), high bit set on every byte but the
// last. Exact to 2^53, so a double holds every value. Callers scale the integer
// (n / D, n x 0.01, ...) themselves.
//
// A reply row holds dozens of these one after another, so decoding is inline and
// branch-light: a number is read from one 8-byte load, and a run of numbers finds
// where each ends from one bit mask of the bytes ahead, so that the position of
// the next number does not wait on the value of the one before.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gear {

inline constexpr std::size_t kMaxVarnumBytes = 8;            // 56 bits of payload
inline constexpr std::int64_t kMaxVarnumMagnitude = (std::int64_t{1} << 53);

// Encodes n (clamped to +-2^53) at out, which has room for kMaxVarnumBytes;
// returns the bytes written.
std::size_t EncodeVarnum(std::int64_t n, std::uint8_t* out);
void AppendVarnum(std::vector<std::uint8_t>& out, std::int64_t n);

namespace varnum {

inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
// Largest zig-zag word of a number within +-2^53 (2^53 itself).
inline constexpr std::uint64_t kMaxZigZag = std::uint64_t{1} << 54;

inline std::uint64_t Load8(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;  // little-endian hosts only, as every record of the system
}

// The 7-bit groups of the eight bytes of a word closed up into 56 bits: pairs of
// bytes, then pairs of pairs, then halves. W is one word or a vector of words.
template <class W>
inline W Groups(W w) {
    w = (w & 0x007F007F007F007Full) | ((w >> 1) & 0x3F803F803F803F80ull);
    w = (w & 0x00003FFF00003FFFull) | ((w >> 2) & 0x0FFFC0000FFFC000ull);
    return (w & 0x000000000FFFFFFFull) | ((w >> 4) & 0x00FFFFFFF0000000ull);
}
// Two words side by side (SSE2 on x86-64).
using U64x2 = std::uint64_t __attribute__((vector_size(16)));

// The payload bits of a number of 1..7 bytes, after Groups.
inline constexpr std::uint64_t kKeep[8] = {0, (1ull << 7) - 1, (1ull << 14) - 1, (1ull << 21) - 1,
                                           (1ull << 28) - 1, (1ull << 35) - 1, (1ull << 42) - 1, (1ull << 49) - 1};

inline std::int64_t FromZigZag(std::uint64_t z) {
    return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
}

// The number held in the low len bytes of w (1 <= len <= 8); false beyond +-2^53.
inline bool Value(std::uint64_t w, unsigned len, std::int64_t* out) {
    const std::uint64_t z = Groups(w) & (~std::uint64_t{0} >> (64 - 7 * len));
    if (z > kMaxZigZag) return false;
    *out = FromZigZag(z);
    return true;
}

// One bit per byte of the 64 at p: set where the byte ends a number.
inline std::uint64_t EndMask64(const std::uint8_t* p) {
#if defined(__SSE2__)
    std::uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(v))) << (16 * k);
    }
    return ~m;
#else
    std::uint64_t m = 0;
    for (int k = 0; k < 8; ++k) {
        const std::uint64_t ends = ~Load8(p + 8 * k) & kHighBits;
        // Gathers the eight high bits of a word into one byte.
        m |= ((ends * 0x0002040810204081ull) >> 56) << (8 * k);
    }
    return m;
#endif
}

}  // namespace varnum

// Decodes one number from [p, end) into *out; returns the bytes consumed, or 0
// (and *out = 0) when the number runs past end or is longer than the codec allows.
inline int DecodeVarnum(const std::uint8_t* p, const std::uint8_t* end, std::int64_t* out) {
    *out = 0;
    if (!p || !end || p >= end) return 0;
    std::uint64_t w;
    const std::size_t avail = static_cast<std::size_t>(end - p);
    if (avail >= 8) {
        w = varnum::Load8(p);
    } else {
        // Bytes past the end count as continuation bytes, so a number cut by the
        // end has no last byte.
        std::uint8_t b[8];
        std::memset(b, 0x80, sizeof b);
        std::memcpy(b, p, avail);
        w = varnum::Load8(b);
    }
    const std::uint64_t ends = ~w & varnum::kHighBits;
    if (ends == 0) return 0;
    const unsigned len = (static_cast<unsigned>(std::countr_zero(ends)) >> 3) + 1;
    return varnum::Value(w, len, out) ? static_cast<int>(len) : 0;
}

// Decodes up to count numbers one after another from [p, end) into out[0..count)
// and adds the bytes consumed to *used. Stops at the first number that
// DecodeVarnum would refuse, setting it and the rest to 0; returns how many were
// decoded.
// Inlined into every row decoder, whose runs have a known length.
[[gnu::always_inline]] inline int DecodeVarnums(const std::uint8_t* p, const std::uint8_t* end, std::int64_t* out,
                                                int count, std::size_t* used) {
    using varnum::Groups;
    using varnum::Load8;
    // Room for the 64 bytes of the mask and an 8-byte load at the last of them.
    constexpr std::ptrdiff_t kWindow = 64 + 8;
    // Up to 7 bytes (49 bits) a number is always in range; the rare longer ones,
    // and any that do not end within 8 bytes, are read one by one below.
    constexpr unsigned kFastBytes = 7;
    const std::uint8_t* const start = p;
    int done = 0;
    while (done < count && p && end - p >= kWindow) {
        std::uint64_t m = varnum::EndMask64(p);
        unsigned s = 0;  // start of the next number in the window
        bool fast = true;
        while (done < count && m != 0) {
            const unsigned e0 = static_cast<unsigned>(std::countr_zero(m));
            const std::uint64_t m1 = m & (m - 1);
            const unsigned len0 = e0 + 1 - s;
            if (done + 1 < count && m1 != 0) {
                // Two numbers side by side.
                const unsigned e1 = static_cast<unsigned>(std::countr_zero(m1));
                const unsigned len1 = e1 - e0;
                if (len0 > kFastBytes || len1 > kFastBytes) {
                    fast = false;
                    break;
                }
                const varnum::U64x2 w = {Load8(p + s), Load8(p + e0 + 1)};
                const varnum::U64x2 keep = {varnum::kKeep[len0], varnum::kKeep[len1]};
                const varnum::U64x2 z = varnum::Groups(w) & keep;
                const varnum::U64x2 n = (z >> 1) ^ -(z & 1);
                std::memcpy(out + done, &n, sizeof n);
                done += 2;
                s = e1 + 1;
                m = m1 & (m1 - 1);
            } else {
                if (len0 > kFastBytes) {
                    fast = false;
                    break;
                }
                out[done++] = varnum::FromZigZag(Groups(Load8(p + s)) & varnum::kKeep[len0]);
                s = e0 + 1;
                m = m1;
            }
        }
        p += s;
        if (!fast || s == 0) break;
    }
    for (; done < count; ++done) {
        const int n = DecodeVarnum(p, end, out + done);
        if (n == 0) break;
        p += n;
    }
    for (int i = done; i < count; ++i) out[i] = 0;
    *used += static_cast<std::size_t>(p - start);
    return done;
}

}  // namespace gear

// Decodes one number from [p, end) into *out; returns the bytes consumed, or 0
// (and *out = 0) when the number runs past end or is longer than the codec allows.
inline int BufToDouble(const std::uint8_t* p, const std::uint8_t* end, double* out) {
    std::int64_t n;
    const int k = gear::DecodeVarnum(p, end, &n);
    *out = static_cast<double>(n);
    return k;
}
