#pragma once
// The standard initial P-array and S-boxes of Blowfish.
#include <cstdint>

namespace blowfish_init {
extern const std::uint32_t kP[18];
extern const std::uint32_t kS[4][256];
}  // namespace blowfish_init
