#pragma once
// The hosts' variable-length numbers: a signed integer in zig-zag form, written
// as little-endian groups of 7 bits (LEB128), high bit set on every byte but the
// last. Exact to 2^53, so a double holds every value. Callers scale the integer
// (n / D, n x 0.01, ...) themselves.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gear {

inline constexpr std::size_t kMaxVarnumBytes = 8;            // 56 bits of payload
inline constexpr std::int64_t kMaxVarnumMagnitude = (std::int64_t{1} << 53);

// Encodes n (clamped to +-2^53) at out, which has room for kMaxVarnumBytes;
// returns the bytes written.
std::size_t EncodeVarnum(std::int64_t n, std::uint8_t* out);
void AppendVarnum(std::vector<std::uint8_t>& out, std::int64_t n);

}  // namespace gear

// Decodes one number from [p, end) into *out; returns the bytes consumed, or 0
// (and *out = 0) when the number runs past end or is longer than the codec allows.
int BufToDouble(const std::uint8_t* p, const std::uint8_t* end, double* out);
