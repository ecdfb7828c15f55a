#pragma once
// A deterministic hostile-body sweep for reply decoders: each cut of the seed
// bodies, seeds with the fields of their first bytes patched to extreme values,
// and seeded random bodies of 0..600 bytes. Every body is decoded twice, with
// the reply area after it filled differently: the two outcomes must match.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace sweep {

using Bytes = std::vector<std::uint8_t>;

inline Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

inline bool Within(long n, long room) { return n >= 0 && n <= room; }

// What one decode gave: its outputs as bytes and whether every check held.
struct Outcome {
    Bytes bytes;
    bool ok = true;
    int detail = 0;
    void Add(const void* p, std::size_t n) {
        const auto* c = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), c, c + n);
    }
    void Check(bool holds, int d) {
        if (!holds && ok) {
            ok = false;
            detail = d;
        }
    }
};

struct Decoder {
    std::string name;
    std::vector<Bytes> seeds;
    std::function<void(Outcome&)> call;
};

inline std::vector<std::pair<std::string, Bytes>> HostileBodies(const Decoder& d) {
    std::vector<std::pair<std::string, Bytes>> out;
    for (std::size_t s = 0; s < d.seeds.size(); ++s) {
        const Bytes& seed = d.seeds[s];
        const std::string tag = "seed " + std::to_string(s);
        for (std::size_t cut = 0; cut <= seed.size(); ++cut)
            out.emplace_back(tag + " cut to " + std::to_string(cut), Bytes(seed.begin(), seed.begin() + cut));
        for (std::size_t at = 0; at < 24 && at + 2 <= seed.size(); ++at) {
            std::uint16_t orig;
            std::memcpy(&orig, seed.data() + at, 2);
            for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t(orig + 1), std::uint16_t(orig - 1),
                                    std::uint16_t{0x7FFF}, std::uint16_t{0x8000}, std::uint16_t{0xFFFF}}) {
                Bytes b = seed;
                std::memcpy(b.data() + at, &v, 2);
                out.emplace_back(tag + " u16@" + std::to_string(at) + "=" + std::to_string(v), std::move(b));
            }
        }
        for (std::size_t at = 0; at < 24 && at + 4 <= seed.size(); ++at) {
            std::uint32_t orig;
            std::memcpy(&orig, seed.data() + at, 4);
            for (std::uint32_t v : {orig + 1, orig - 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x00010000u}) {
                Bytes b = seed;
                std::memcpy(b.data() + at, &v, 4);
                out.emplace_back(tag + " u32@" + std::to_string(at) + "=" + std::to_string(v), std::move(b));
            }
        }
    }
    std::mt19937 rng(static_cast<std::uint32_t>(std::hash<std::string>{}(d.name) & 0xFFFF) + 1);
    for (int i = 0; i < 160; ++i) {
        const std::size_t n = i < 40 ? static_cast<std::size_t>(i) : rng() % 601;
        Bytes b = RandomBytes(n, rng());
        // a small first count now and then, so rows get decoded
        if (n >= 2 && i % 3 == 0) b[1] = 0;
        out.emplace_back("random " + std::to_string(i) + " len " + std::to_string(n), std::move(b));
    }
    return out;
}

// put(body, fill): the body into the reply area, the rest of the area = fill.
inline void Run(const Decoder& d, const std::function<void(const Bytes&, std::uint8_t)>& put) {
    bool reportedRange = false, reportedTail = false;
    for (const auto& [what, body] : HostileBodies(d)) {
        Outcome a, b;
        put(body, 0x00);
        d.call(a);
        put(body, 0xA5);
        d.call(b);
        if ((!a.ok || !b.ok) && !reportedRange) {
            ADD_FAILURE() << d.name << ": result out of range (" << (a.ok ? b.detail : a.detail) << ") for " << what;
            reportedRange = true;
        }
        if (a.bytes != b.bytes && !reportedTail) {
            ADD_FAILURE() << d.name << ": result depends on bytes past the body for " << what;
            reportedTail = true;
        }
    }
}

// Seeds shaped like the replies: zeros up to a small count at countAt, random rows after.
inline Bytes Counted(int countAt, int count, std::size_t rows, std::uint32_t seed) {
    Bytes b = RandomBytes(static_cast<std::size_t>(countAt) + 2 + rows, seed);
    for (int i = 0; i < countAt; ++i) b[static_cast<std::size_t>(i)] = 0;
    b[static_cast<std::size_t>(countAt)] = static_cast<std::uint8_t>(count);
    b[static_cast<std::size_t>(countAt) + 1] = 0;
    return b;
}
// Two counted seeds (counts 2 and `second`) for each count position.
inline std::vector<Bytes> CountSeeds(std::initializer_list<int> at, std::size_t rows, std::uint32_t firstSeed,
                                     int second) {
    std::vector<Bytes> seeds;
    std::uint32_t s = firstSeed;
    for (int a : at) {
        seeds.push_back(Counted(a, 2, rows, s++));
        seeds.push_back(Counted(a, second, rows, s++));
    }
    return seeds;
}

}  // namespace sweep
