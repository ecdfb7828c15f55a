#include "libs/gear/number_codec.h"

#include <algorithm>

namespace gear {

std::size_t EncodeVarnum(std::int64_t n, std::uint8_t* out) {
    n = std::clamp(n, -kMaxVarnumMagnitude, kMaxVarnumMagnitude);
    // Zig-zag: 0, -1, 1, -2 ... become 0, 1, 2, 3 ...
    std::uint64_t z = (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
    std::size_t i = 0;
    while (z >= 0x80) {
        out[i++] = static_cast<std::uint8_t>(z | 0x80);
        z >>= 7;
    }
    out[i++] = static_cast<std::uint8_t>(z);
    return i;
}

void AppendVarnum(std::vector<std::uint8_t>& out, std::int64_t n) {
    std::uint8_t b[kMaxVarnumBytes];
    const std::size_t k = EncodeVarnum(n, b);
    out.insert(out.end(), b, b + k);
}

}  // namespace gear
