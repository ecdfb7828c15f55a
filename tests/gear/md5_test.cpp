/*
 * Checks the MD5 digests in libs/gear/md5.h against the published vectors and against each other.
 * Each vector goes through the one-shot calls, then through an incremental Md5 object that takes
 * Update calls and one Final. Later tests cover the object's life cycle: it refuses work after
 * Final until Reset, and a move carries its half-fed state along. The file digest is compared with
 * the buffer digest of the same bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>

#include "libs/gear/md5.h"
#include "support/testutil.h"

namespace {

struct Vector {
    const char* input;
    const char* hex;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Must stay in the same namespace as Vector, since gtest finds it by argument-dependent lookup.
void PrintTo(const Vector& v, std::ostream* os) { *os << (*v.input ? v.input : "(empty)"); }

class Md5Rfc1321 : public testing::TestWithParam<Vector> {};

TEST_P(Md5Rfc1321, EveryFormGivesTheKnownDigest) {
    const std::string in = GetParam().input;
    const std::string want = GetParam().hex;

    char text[gear::kMd5TextSize];
    // The filler makes the check of text[32] mean something: the terminator there can only come
    // from MD5_Buffer.
    std::memset(text, 'x', sizeof text);
    gear::MD5_Buffer(in.data(), in.size(), text);
    EXPECT_EQ(std::string(text), want);
    EXPECT_EQ(text[32], '\0');

    EXPECT_EQ(gear::MD5_Buffer(in.data(), in.size()), want);
    EXPECT_EQ(gear::MD5_String(in), want);

    gear::Md5Digest d{};
    ASSERT_TRUE(gear::MD5_Digest(in.data(), in.size(), d));
    EXPECT_EQ(gear::Md5Hex(d), want);

    // Fed in uneven pieces, across the 64-byte block edges.
    for (std::size_t piece : {1u, 3u, 63u, 65u}) {
        gear::Md5 md5;
        // With the 80-byte vector, pieces of 63 give updates of 63 and 17 bytes, the second
        // crossing the block edge at 64. The empty vector skips the loop, so Final runs without an
        // Update.
        for (std::size_t i = 0; i < in.size(); i += piece)
            ASSERT_TRUE(md5.Update(in.data() + i, std::min(piece, in.size() - i)));
        gear::Md5Digest inc{};
        ASSERT_TRUE(md5.Final(inc));
        EXPECT_EQ(gear::Md5Hex(inc), want) << "piece " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, Md5Rfc1321, testing::ValuesIn(kRfc1321));

TEST(Md5, BinaryBytesIncludingNul) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(gear::MD5_Buffer(all.data(), all.size()), "e2c865db4162bed963bfaa9ef6ac18f0");
}

TEST(Md5, NullPointerWithZeroLengthIsTheEmptyDigest) {
    EXPECT_EQ(gear::MD5_Buffer(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, FinalEndsTheDigestUntilReset) {
    gear::Md5 md5;
    gear::Md5Digest d{};
    ASSERT_TRUE(md5.Update("abc", 3));
    ASSERT_TRUE(md5.Final(d));
    EXPECT_FALSE(md5.Update("abc", 3));
    EXPECT_FALSE(md5.Final(d));
    ASSERT_TRUE(md5.Reset());
    // The digest expected below is that of "a" alone, so nothing of the earlier "abc" may survive
    // Reset.
    ASSERT_TRUE(md5.Update("a", 1));
    ASSERT_TRUE(md5.Final(d));
    EXPECT_EQ(gear::Md5Hex(d), "0cc175b9c0f1b6a831c399e269772661");
}

TEST(Md5, MovedDigestKeepsItsState) {
    gear::Md5 a;
    ASSERT_TRUE(a.Update("ab", 2));
    gear::Md5 b(std::move(a));
    ASSERT_TRUE(b.Update("c", 1));
    gear::Md5 c;
    c = std::move(b);
    gear::Md5Digest d{};
    ASSERT_TRUE(c.Final(d));
    EXPECT_EQ(gear::Md5Hex(d), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, FileDigestMatchesTheBufferDigest) {
    qtest::TempDir dir;
    // Larger than one read so the file is digested in several pieces.
    std::string data(200 * 1024 + 7, '\0');
    // i * 131 repeats every 256 bytes; the xor with i >> 9 makes neighbouring 512-byte stretches
    // differ, so a piece lost between reads changes the digest.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 9));
    auto path = dir.write("big.bin", data);
    auto empty = dir.write("empty.bin", std::string_view());

    gear::Md5Digest d{};
    ASSERT_TRUE(gear::MD5_File(path.string(), d));
    EXPECT_EQ(gear::Md5Hex(d), gear::MD5_Buffer(data.data(), data.size()));

    // d still holds the big file's digest here, so a match proves that an empty file writes its
    // own.
    ASSERT_TRUE(gear::MD5_File(empty.string(), d));
    EXPECT_EQ(gear::Md5Hex(d), "d41d8cd98f00b204e9800998ecf8427e");

    EXPECT_FALSE(gear::MD5_File((dir / "missing.bin").string(), d));
    // On Linux a folder can be opened for reading and fails only at the read, so a read error must
    // not pass for the end of an empty file.
    EXPECT_FALSE(gear::MD5_File(dir.path().string(), d)) << "a folder is not a file";
}

}  // namespace
