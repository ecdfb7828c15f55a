#pragma once
// Building blocks shared by the simulated host's answerers: a little-endian
// body writer and the simulated trading clock.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "libs/gear/number_codec.h"

namespace hostsim {

struct Out {
    std::vector<std::uint8_t> b;
    void U8(std::uint8_t v) { b.push_back(v); }
    void U16(std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); }
    void U32(std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); }
    void F32(float f) { std::uint32_t v; std::memcpy(&v, &f, 4); U32(v); }
    void Raw(const void* p, std::size_t n) { auto* c = static_cast<const std::uint8_t*>(p); b.insert(b.end(), c, c + n); }
    void Zero(std::size_t n) { b.insert(b.end(), n, 0); }
    void N(std::int64_t v) { gear::AppendVarnum(b, v); }
};

// A record of fixed size written field by field at its offsets, little-endian;
// bytes not written stay zero.
struct Record {
    explicit Record(std::size_t size) : b(size, 0) {}
    std::vector<std::uint8_t> b;
    Record& U8(std::size_t at, std::uint8_t v) {
        b.at(at) = v;
        return *this;
    }
    Record& U16(std::size_t at, std::uint16_t v) { return U8(at, static_cast<std::uint8_t>(v)).U8(at + 1, static_cast<std::uint8_t>(v >> 8)); }
    Record& U32(std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) U8(at + i, static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Record& F32(std::size_t at, float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(at, v);
    }
    // n bytes from p at `at`, never past the record's end.
    Record& Bytes(std::size_t at, const void* p, std::size_t n) {
        const auto* c = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n && at + i < b.size(); ++i) b[at + i] = c[i];
        return *this;
    }
};

// The 32-byte bar both hosts send: u32 date (or day part and minute of day), f32
// open, high, low, close, f32 amount, u32 volume, two u16 counts of index bars.
struct BarFields {
    std::uint32_t date = 0;
    float open = 0, high = 0, low = 0, close = 0, amount = 0;
    std::uint32_t volume = 0;
    std::uint16_t up = 0, down = 0;
};
inline constexpr std::size_t kBarSize = 32;
inline std::vector<std::uint8_t> BarBytes(const BarFields& f) {
    Record r(kBarSize);
    r.U32(0, f.date).F32(4, f.open).F32(8, f.high).F32(12, f.low).F32(16, f.close).F32(20, f.amount);
    r.U32(24, f.volume).U16(28, f.up).U16(30, f.down);
    return r.b;
}

// A speed probe's answer body: `length` bytes that start with the host's load and
// capacity (two u32).
inline std::vector<std::uint8_t> ProbeAnswerBody(std::size_t length, std::int32_t load, std::int32_t capacity) {
    std::vector<std::uint8_t> b(length, 0);
    if (length >= 8) {
        Record r(8);
        r.U32(0, static_cast<std::uint32_t>(load)).U32(4, static_cast<std::uint32_t>(capacity));
        std::memcpy(b.data(), r.b.data(), 8);
    }
    return b;
}
// Body lengths of the three probes' answers: main host (21), extended host
// (9301), trading centre (3000).
inline constexpr std::size_t kMainProbeAnswerSize = 362;
inline constexpr std::size_t kExtProbeAnswerSize = 427;
inline constexpr std::size_t kTradeCentreProbeAnswerSize = 12;

// The packed quote block up to its level slots, prices in price units.
struct QuoteFigures {
    std::int64_t last = 0, prevClose = 0, open = 0, high = 0, low = 0;
    std::int64_t volume = 0;
    float amount = 0;
    bool rawStamp = false;  // full rows carry a raw u32 stamp where others carry a number
    std::uint32_t stamp = 0;
};
inline void WriteQuoteHead(Out& o, const QuoteFigures& q) {
    o.N(q.last);
    o.N(q.prevClose - q.last);
    o.N(q.open - q.last);
    o.N(q.high - q.last);
    o.N(q.low - q.last);
    if (q.rawStamp) o.U32(q.stamp); else o.N(0);
    o.N(0);
    o.N(q.volume);
    o.N(0);
    o.F32(q.amount);
    for (int i = 0; i < 4; ++i) o.N(0);
}
// Level slots: bid and ask one unit further from the last per level (none for
// an index), then volumes in steps of bidStep and askStep unless withVolumes is false.
inline void WriteQuoteLevels(Out& o, bool index, int levels, bool withVolumes, int bidStep, int askStep) {
    for (int i = 0; i < levels; ++i) {
        o.N(index ? 0 : -(i + 1));
        o.N(index ? 0 : (i + 1));
        if (withVolumes) {
            o.N(bidStep * (i + 1));
            o.N(askStep * (i + 1));
        }
    }
}

// Minute rows of a day, priceAt(i) in price units: the price and its x100
// figure, chained from the minute before or (anchored) from the first; the
// volume; a zero fund value where asked.
template <class PriceAt>
void WriteMinuteRows(Out& o, int minutes, bool anchored, bool fundValue, PriceAt priceAt) {
    const std::int64_t p0 = priceAt(0);
    std::int64_t prev = 0;
    for (int i = 0; i < minutes; ++i) {
        const std::int64_t p = priceAt(i);
        if (anchored) {
            o.N(i == 0 ? p : p - p0);
            o.N(i == 0 ? p * 100 : (p - p0) * 100);
        } else {
            o.N(p - prev);
            o.N(i == 0 ? 0 : (p - prev) * 100);
        }
        o.N(100 + i);
        if (fundValue) o.N(0);
        prev = p;
    }
}

// Integer hash for the synthetic prices and stamps: the same input gives the
// same value in every answerer.
inline std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Minute index of the day now (0 before the open, 240 after the close).
int MinutesSoFar();

}  // namespace hostsim
