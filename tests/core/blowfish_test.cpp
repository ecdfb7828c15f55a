#include "core/blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/testutil.h"

namespace {

std::uint32_t BE(const std::vector<uint8_t>& b, size_t off) {
    return (std::uint32_t{b[off]} << 24) | (std::uint32_t{b[off + 1]} << 16) | (std::uint32_t{b[off + 2]} << 8) | b[off + 3];
}

// The file layout: each big-endian half of a published vector, byte-swapped.
std::vector<uint8_t> SwapHalves(std::vector<uint8_t> b) {
    for (size_t i = 0; i + 4 <= b.size(); i += 4) {
        std::swap(b[i], b[i + 3]);
        std::swap(b[i + 1], b[i + 2]);
    }
    return b;
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published Blowfish ECB test vectors (big-endian halves).
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    // Variable key length: the first bytes of F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677.
    {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
    {"F0E1D2", "FEDCBA9876543210", "E9C2B70A1BC65CF3"},
    {"F0E1D2C3B4A59687", "FEDCBA9876543210", "E87A244E2CC85E82"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
};

TEST(Blowfish, PublishedVectorsOnHalves) {
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.key);
        const auto key = qtest::HexToBytes(v.key), plain = qtest::HexToBytes(v.plain), cipher = qtest::HexToBytes(v.cipher);
        BlowfishCipher bf(key.data(), static_cast<std::int16_t>(key.size()));
        std::uint32_t l = BE(plain, 0), r = BE(plain, 4);
        bf.EncryptBlock(l, r);
        EXPECT_EQ(l, BE(cipher, 0));
        EXPECT_EQ(r, BE(cipher, 4));
        bf.DecryptBlock(l, r);
        EXPECT_EQ(l, BE(plain, 0));
        EXPECT_EQ(r, BE(plain, 4));
    }
}

TEST(Blowfish, BufferHalvesAreLittleEndian) {
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.key);
        const auto key = qtest::HexToBytes(v.key);
        BlowfishCipher bf(key.data(), static_cast<std::int16_t>(key.size()));
        auto buf = SwapHalves(qtest::HexToBytes(v.plain));
        ASSERT_EQ(bf.Encrypt(buf.data(), buf.size()), 1);
        EXPECT_EQ(buf, SwapHalves(qtest::HexToBytes(v.cipher)));
        ASSERT_EQ(bf.Decrypt(buf.data(), buf.size()), 1);
        EXPECT_EQ(buf, SwapHalves(qtest::HexToBytes(v.plain)));
    }
}

TEST(Blowfish, BlockBytesReadAsLeftOneRightTwo) {
    const uint8_t key[] = {'k', 'e', 'y'};
    BlowfishCipher bf(key, 3);
    uint8_t buf[8] = {1, 0, 0, 0, 2, 0, 0, 0};
    std::uint32_t l = 1, r = 2;
    bf.EncryptBlock(l, r);
    ASSERT_EQ(bf.Encrypt(buf, 8), 1);
    std::uint32_t gotL, gotR;
    std::memcpy(&gotL, buf, 4);  // the host is little-endian like the files
    std::memcpy(&gotR, buf + 4, 4);
    EXPECT_EQ(gotL, l);
    EXPECT_EQ(gotR, r);
}

TEST(Blowfish, ThreeByteKeyCycles) {
    // A key of k0 k1 k2 must give the same tables as its cycle written out to the
    // 72 bytes the schedule consumes.
    const uint8_t key3[] = {0x11, 0x22, 0x33};
    uint8_t key72[72];
    for (int i = 0; i < 72; ++i) key72[i] = key3[i % 3];
    BlowfishCipher a(key3, 3), b(key72, 72);
    uint8_t x[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, y[16];
    std::memcpy(y, x, 16);
    a.Encrypt(x, 16);
    b.Encrypt(y, 16);
    EXPECT_EQ(0, std::memcmp(x, y, 16));
    // And differs from the key that does not cycle this way.
    const uint8_t key4[] = {0x11, 0x22, 0x33, 0x11};
    BlowfishCipher c(key4, 4);
    uint8_t z[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    c.Encrypt(z, 16);
    EXPECT_NE(0, std::memcmp(x, z, 16));
}

TEST(Blowfish, LengthsNotMultipleOfEightAreRefusedUntouched) {
    const uint8_t key[] = {1, 2, 3, 4, 5};
    BlowfishCipher bf(key, 5);
    uint8_t buf[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> before(buf, buf + 12);
    EXPECT_EQ(bf.Encrypt(buf, 12), 0);
    EXPECT_EQ(bf.Decrypt(buf, 12), 0);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 12), before);
    EXPECT_EQ(bf.Encrypt(buf, 0), 1);
    EXPECT_EQ(bf.Decrypt(buf, 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 12), before);
}

TEST(Blowfish, RoundTripOfMultiplesOfEight) {
    const uint8_t key[] = "a cache key of sixteen";
    BlowfishCipher bf(key, 16);
    for (size_t len : {8u, 16u, 64u, 1000u}) {
        std::vector<uint8_t> data(len);
        for (size_t i = 0; i < len; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
        auto buf = data;
        ASSERT_EQ(bf.Encrypt(buf.data(), len), 1);
        EXPECT_NE(buf, data);
        ASSERT_EQ(bf.Decrypt(buf.data(), len), 1);
        EXPECT_EQ(buf, data) << len;
    }
}

TEST(Blowfish, EcbBlocksAreIndependent) {
    const uint8_t key[] = {9, 8, 7};
    BlowfishCipher bf(key, 3);
    uint8_t buf[24] = {};
    bf.Encrypt(buf, 24);
    EXPECT_EQ(0, std::memcmp(buf, buf + 8, 8));
    EXPECT_EQ(0, std::memcmp(buf, buf + 16, 8));
}

TEST(Blowfish, SecondSetKeyWorksOnCurrentTables) {
    const uint8_t k1[] = {1, 2, 3, 4}, k2[] = {5, 6, 7, 8};
    BlowfishCipher twice(k1, 4);
    twice.SetKey(k2, 4);
    BlowfishCipher fresh(k2, 4);
    uint8_t a[8] = {}, b[8] = {};
    twice.Encrypt(a, 8);
    fresh.Encrypt(b, 8);
    EXPECT_NE(0, std::memcmp(a, b, 8));
    // Still a cipher: the twice-keyed tables decrypt what they encrypt.
    twice.Decrypt(a, 8);
    EXPECT_EQ(0, std::memcmp(a, "\0\0\0\0\0\0\0\0", 8));
}

TEST(Blowfish, UnkeyedAndBadKeysKeepInitialTables) {
    BlowfishCipher plain, nullKey(nullptr, 4);
    const uint8_t k[] = {1};
    BlowfishCipher zeroLen(k, 0);
    uint8_t a[8] = {1}, b[8] = {1}, c[8] = {1};
    plain.Encrypt(a, 8);
    nullKey.Encrypt(b, 8);
    zeroLen.Encrypt(c, 8);
    EXPECT_EQ(0, std::memcmp(a, b, 8));
    EXPECT_EQ(0, std::memcmp(a, c, 8));
}

}  // namespace

namespace {

// A cached file is enciphered in place on its 8-byte blocks and read back by a
// fresh object with the same key; the published vector pins the on-disk bytes.
TEST(Blowfish, CachedFileRoundTrip) {
    qtest::TempDir dir;
    const auto key = qtest::HexToBytes("FEDCBA9876543210");
    auto record = SwapHalves(qtest::HexToBytes("0123456789ABCDEF0123456789ABCDEF"));
    {
        BlowfishCipher bf(key.data(), 8);
        ASSERT_EQ(bf.Encrypt(record.data(), record.size()), 1);
    }
    const auto path = dir.write("hq_cache/test.dat", record);
    const std::string disk = qtest::ReadFile(path);
    ASSERT_EQ(disk.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(disk.begin(), disk.begin() + 8), SwapHalves(qtest::HexToBytes("0ACEAB0FC6A0A28D")));
    std::vector<uint8_t> back(disk.begin(), disk.end());
    BlowfishCipher reader(key.data(), 8);
    ASSERT_EQ(reader.Decrypt(back.data(), back.size()), 1);
    EXPECT_EQ(back, SwapHalves(qtest::HexToBytes("0123456789ABCDEF0123456789ABCDEF")));
}

}  // namespace
