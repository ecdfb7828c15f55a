/*
 * Encrypts and decrypts buffers with Blowfish, using tables that each cipher object owns and
 * changes by key. A constructor copies the initial tables, and SetKey then mixes the key into P_
 * and regenerates P_ and S_ by running EncryptBlock on its own output. Encrypt and Decrypt walk a
 * buffer in 8-byte steps and pass each pair of halves to the block methods, which only read the
 * tables.
 */
#include "core/blowfish.h"

#include <cstring>

#include "core/blowfish_tables.h"

namespace {

std::uint32_t LoadLE(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreLE(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

BlowfishCipher::BlowfishCipher() {
    std::memcpy(P_, blowfish_init::kP, sizeof(P_));
    std::memcpy(S_, blowfish_init::kS, sizeof(S_));
}

BlowfishCipher::BlowfishCipher(const std::uint8_t* key, std::int16_t keyLen) : BlowfishCipher() {
    SetKey(key, keyLen);
}

void BlowfishCipher::SetKey(const std::uint8_t* key, std::int16_t keyLen) {
    if (key == nullptr || keyLen < 1) return;  // the length is a divisor below
    const int n = keyLen;
    int j = 0;
    for (int i = 0; i < 18; ++i) {
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k) {
            // Key bytes fill each word high byte first, unlike the data blocks, and j wraps at the
            // key's end: the 3-byte key 1, 2, 3 gives 0x01020301, then 0x02030102. The 18 words
            // take 72 bytes, so later key bytes have no effect.
            w = (w << 8) | key[j];
            j = (j + 1) % n;
        }
        P_[i] ^= w;
    }
    std::uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        // l and r carry over from step to step, and each call already uses the entries replaced so
        // far, so this order fixes the resulting tables.
        EncryptBlock(l, r);
        P_[i] = l;
        P_[i + 1] = r;
    }
    for (auto& box : S_) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

void BlowfishCipher::EncryptBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left, r = right;
    // One pass does two rounds with the halves in exchanged roles, which saves a swap per round;
    // the crossed store at the end completes it.
    for (int i = 0; i < 16; i += 2) {
        l ^= P_[i];
        r ^= F(l);
        r ^= P_[i + 1];
        l ^= F(r);
    }
    l ^= P_[16];
    r ^= P_[17];
    left = r;
    right = l;
}

void BlowfishCipher::DecryptBlock(std::uint32_t& left, std::uint32_t& right) const {
    std::uint32_t l = left, r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= P_[i];
        r ^= F(l);
        r ^= P_[i - 1];
        l ^= F(r);
    }
    l ^= P_[1];
    r ^= P_[0];
    left = r;
    right = l;
}

int BlowfishCipher::Encrypt(void* buf, std::size_t len) const {
    // A length of 0 passes this test and returns 1.
    if (len % 8 != 0) return 0;
    auto* p = static_cast<std::uint8_t*>(buf);
    for (std::size_t off = 0; off < len; off += 8) {
        std::uint32_t l = LoadLE(p + off), r = LoadLE(p + off + 4);
        EncryptBlock(l, r);
        StoreLE(p + off, l);
        StoreLE(p + off + 4, r);
    }
    return 1;
}

int BlowfishCipher::Decrypt(void* buf, std::size_t len) const {
    if (len % 8 != 0) return 0;
    auto* p = static_cast<std::uint8_t*>(buf);
    for (std::size_t off = 0; off < len; off += 8) {
        std::uint32_t l = LoadLE(p + off), r = LoadLE(p + off + 4);
        DecryptBlock(l, r);
        StoreLE(p + off, l);
        StoreLE(p + off + 4, r);
    }
    return 1;
}
