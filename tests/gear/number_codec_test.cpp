/*
 * Tests the variable-length number codec, which stores seven bits per byte, lowest first, with
 * 0x80 meaning that more follow and the sign folded into the lowest bit. Hand-written bytes fix
 * the format in both directions. ReadByBytes then serves as a plain reference decoder, and
 * MixedStream feeds it and the codec the same random streams, cut at many places. Both must agree
 * on values, bytes consumed and where they stop.
 */
#include "libs/gear/number_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Case {
    std::vector<std::uint8_t> bytes;  // written by hand from the zig-zag LEB128 rule
    double value;
};

TEST(NumberCodec, DecodesHandWrittenBytes) {
    // For D0 0F the payloads are 0x50 and 0x0F, so 80 + (15 << 7) = 2000, and halving the even
    // number gives 1000. 0x7F is 127, which is odd and so negative: 63 with its bits inverted is
    // -64.
    const Case cases[] = {
        {{0x00}, 0}, {{0x01}, -1}, {{0x02}, 1}, {{0x7F}, -64}, {{0x80, 0x01}, 64},
        {{0xD0, 0x0F}, 1000}, {{0x03}, -2}, {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20}, 9007199254740992.0},
    };
    for (const Case& c : cases) {
        double v = -7;
        EXPECT_EQ(BufToDouble(c.bytes.data(), c.bytes.data() + c.bytes.size(), &v), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(v, c.value);
        std::uint8_t out[gear::kMaxVarnumBytes];
        const std::size_t n = gear::EncodeVarnum(static_cast<std::int64_t>(c.value), out);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + n), c.bytes);
    }
}

TEST(NumberCodec, RefusesTruncatedAndOverlongNumbers) {
    // In turn: no bytes, two numbers whose last byte is absent, one that ends only in its ninth
    // byte, and one that is well formed but out of range.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {}, {0x80}, {0xFF, 0xFF}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
        {0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20},  // 2^53 + 1
    };
    for (const auto& b : bad) {
        // The 5 must be overwritten: a refused number reads as 0.
        double v = 5;
        EXPECT_EQ(BufToDouble(b.data(), b.data() + b.size(), &v), 0);
        EXPECT_EQ(v, 0);
    }
}

TEST(NumberCodec, ReadStopsAtTheGivenEnd) {
    const std::uint8_t b[] = {0x80, 0x01};
    double v = 0;
    // The 0x01 that ends the number lies in the array but past the given end, so it must not be
    // used.
    EXPECT_EQ(BufToDouble(b, b + 1, &v), 0);
    EXPECT_EQ(BufToDouble(b, b + 2, &v), 2);
}

// A number read byte by byte, as the format defines it: bytes consumed, or 0.
int ReadByBytes(const std::uint8_t* p, const std::uint8_t* end, std::int64_t* out) {
    *out = 0;
    std::uint64_t z = 0;
    // A number has at most eight bytes, which is 56 bits of payload.
    for (int i = 0; i < 8 && p + i < end; ++i) {
        z |= static_cast<std::uint64_t>(p[i] & 0x7F) << (7 * i);
        if (p[i] & 0x80) continue;
        // Undoes the zig-zag: z = 3 gives 1 ^ -1 = -2, and z = 2 gives 1 ^ 0 = 1.
        const std::int64_t n = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
        // Eight bytes can spell values beyond the limit, so the range needs its own check; *out is
        // still 0 here.
        if (n > gear::kMaxVarnumMagnitude || n < -gear::kMaxVarnumMagnitude) return 0;
        *out = n;
        return i + 1;
    }
    return 0;
}

// A stream of numbers of every length, with now and then one the codec refuses:
// nine bytes without a last one, or eight bytes just past +-2^53.
std::vector<std::uint8_t> MixedStream(std::mt19937_64& rng, int numbers, bool damaged) {
    std::vector<std::uint8_t> b;
    for (int i = 0; i < numbers; ++i) {
        const int k = static_cast<int>(rng() % 100);
        if (damaged && k < 3) {
            if (k == 0) {
                // All nine bytes carry the continuation bit, so a read from the first finds no end
                // within eight.
                b.insert(b.end(), 9, 0x81);
            } else {
                const std::uint64_t z = (std::uint64_t{1} << 54) + static_cast<std::uint64_t>(k);  // -(2^53+1), 2^53+1
                for (int j = 0; j < 7; ++j) b.push_back(static_cast<std::uint8_t>(((z >> (7 * j)) & 0x7F) | 0x80));
                // z is just above 2^54, so z >> 49 is 0x20: the eighth byte has no continuation
                // bit and ends the number.
                b.push_back(static_cast<std::uint8_t>(z >> 49));
            }
            continue;
        }
        // Drawing the width first yields short and long encodings alike; drawing the value evenly
        // would make nearly all of them long.
        const int bits = 1 + static_cast<int>(rng() % 53);
        std::int64_t v = static_cast<std::int64_t>(rng() & ((std::uint64_t{1} << bits) - 1));
        // The mask reaches 2^53 - 1 at most, so the limit itself has to be put in by hand.
        if (k == 99) v = gear::kMaxVarnumMagnitude;
        gear::AppendVarnum(b, rng() & 1 ? v : -v);
    }
    return b;
}

TEST(NumberCodec, OneNumberReadsAsTheBytesSay) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 50; ++round) {
        const std::vector<std::uint8_t> all = MixedStream(rng, 40, true);
        // Starts at every byte, so many reads begin in the middle of a number.
        for (std::size_t at = 0; at < all.size(); ++at) {
            // Every end, in a buffer of exactly that size, so that a read past it is caught.
            for (std::size_t len = 0; len <= 10 && at + len <= all.size(); ++len) {
                const std::vector<std::uint8_t> b(all.begin() + static_cast<std::ptrdiff_t>(at),
                                                  all.begin() + static_cast<std::ptrdiff_t>(at + len));
                std::int64_t want, got = 99;
                const int n = ReadByBytes(b.data(), b.data() + b.size(), &want);
                ASSERT_EQ(gear::DecodeVarnum(b.data(), b.data() + b.size(), &got), n) << at << "+" << len;
                ASSERT_EQ(got, want) << at << "+" << len;
            }
        }
    }
}

TEST(NumberCodec, RunsOfNumbersReadAsOneAtATime) {
    std::mt19937_64 rng(11);
    for (int round = 0; round < 300; ++round) {
        // Two rounds in three hold no refused number, so long runs are decoded too and not just
        // the stretch before a bad one.
        const bool damaged = round % 3 == 0;
        const std::vector<std::uint8_t> all = MixedStream(rng, 60, damaged);
        const std::size_t start = rng() % 9;
        const int count = 1 + static_cast<int>(rng() % 60);
        // Cut the stream anywhere after the start: short tails go one by one,
        // long ones through the mask of the bytes ahead.
        for (std::size_t len = start; len <= all.size(); len += 1 + rng() % 5) {
            const std::vector<std::uint8_t> b(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(len));
            const std::uint8_t* end = b.data() + b.size();
            // The whole vectors are compared below, so entries after the stopping point must be
            // turned from 77 into 0.
            std::vector<std::int64_t> want(static_cast<std::size_t>(count), 0), got(static_cast<std::size_t>(count), 77);
            int wantDone = 0;
            std::size_t wantUsed = 0;
            for (; wantDone < count; ++wantDone) {
                const int n = ReadByBytes(b.data() + start + wantUsed, end, &want[static_cast<std::size_t>(wantDone)]);
                if (n == 0) break;
                wantUsed += static_cast<std::size_t>(n);
            }
            // Starting at 5 shows that DecodeVarnums adds to the count it is given and does not
            // replace it.
            std::size_t used = 5;
            ASSERT_EQ(gear::DecodeVarnums(b.data() + start, end, got.data(), count, &used), wantDone)
                << "round " << round << " cut " << len;
            ASSERT_EQ(used, 5 + wantUsed) << "round " << round << " cut " << len;
            ASSERT_EQ(got, want) << "round " << round << " cut " << len;
        }
    }
}

}  // namespace
