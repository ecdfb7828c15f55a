#include "libs/gear/number_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    std::vector<std::uint8_t> bytes;  // written by hand from the zig-zag LEB128 rule
    double value;
};

TEST(NumberCodec, DecodesHandWrittenBytes) {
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
    const std::vector<std::vector<std::uint8_t>> bad = {
        {}, {0x80}, {0xFF, 0xFF}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
        {0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20},  // 2^53 + 1
    };
    for (const auto& b : bad) {
        double v = 5;
        EXPECT_EQ(BufToDouble(b.data(), b.data() + b.size(), &v), 0);
        EXPECT_EQ(v, 0);
    }
}

TEST(NumberCodec, ReadStopsAtTheGivenEnd) {
    const std::uint8_t b[] = {0x80, 0x01};
    double v = 0;
    EXPECT_EQ(BufToDouble(b, b + 1, &v), 0);
    EXPECT_EQ(BufToDouble(b, b + 2, &v), 2);
}

}  // namespace
