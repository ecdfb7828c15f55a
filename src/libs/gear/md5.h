#pragma once
// MD5 digests over libcrypto: the maker's MD5_Buffer / MD5_String calls and the
// 16-byte digest form that file checks keep.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gear {

inline constexpr std::size_t kMd5DigestSize = 16;
// 32 hex digits and the terminating NUL.
inline constexpr std::size_t kMd5TextSize = 33;

using Md5Digest = std::array<std::uint8_t, kMd5DigestSize>;

// MD5 of a memory block as 32 lower-case hex digits, NUL-terminated into `out`.
// `out` is left empty when the digest cannot be taken, which no host text equals.
void MD5_Buffer(const void* data, std::size_t len, char out[kMd5TextSize]);
std::string MD5_Buffer(const void* data, std::size_t len);
// MD5 of the bytes of a text.
std::string MD5_String(std::string_view text);

// The raw digest; false when libcrypto refuses.
bool MD5_Digest(const void* data, std::size_t len, Md5Digest& out);
std::string Md5Hex(const Md5Digest& digest);

// Incremental digest, for files and downloads that arrive in pieces.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(Md5&& other) noexcept;
    Md5& operator=(Md5&& other) noexcept;
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    bool Update(const void* data, std::size_t len);
    // Ends the digest; further updates fail until Reset.
    bool Final(Md5Digest& out);
    bool Reset();

private:
    struct Ctx;
    Ctx* ctx_ = nullptr;
    bool ok_ = false;
};

// Digest of a whole file at an exact path (callers resolve the spelling first);
// false when it cannot be opened or read.
bool MD5_File(const std::string& path, Md5Digest& out);

}  // namespace gear
