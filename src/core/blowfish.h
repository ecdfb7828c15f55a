#pragma once
// Blowfish (16 rounds, ECB, in place) for the enciphered caches, reference files
// and the extended host's login. Each 8-byte block is two little-endian words,
// left half first: the files depend on this, so the published big-endian test
// vectors match only after byte-swapping each half.
#include <cstddef>
#include <cstdint>

class BlowfishCipher {
public:
    // Standard initial tables, no key applied.
    BlowfishCipher();
    // Standard tables, then SetKey(key, keyLen).
    BlowfishCipher(const std::uint8_t* key, std::int16_t keyLen);

    // Key schedule on the tables as they stand (a second call does not start from
    // the initial tables). A length below 1 or a null key leaves the tables alone.
    void SetKey(const std::uint8_t* key, std::int16_t keyLen);

    // In place. 0 (buffer untouched) when len is not a multiple of 8, else 1.
    int Encrypt(void* buf, std::size_t len) const;
    int Decrypt(void* buf, std::size_t len) const;

    // One block as two halves.
    void EncryptBlock(std::uint32_t& left, std::uint32_t& right) const;
    void DecryptBlock(std::uint32_t& left, std::uint32_t& right) const;

private:
    std::uint32_t F(std::uint32_t x) const {
        return ((S_[0][x >> 24] + S_[1][(x >> 16) & 0xFF]) ^ S_[2][(x >> 8) & 0xFF]) + S_[3][x & 0xFF];
    }

    std::uint32_t P_[18];
    std::uint32_t S_[4][256];
};
