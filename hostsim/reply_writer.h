#pragma once
// Building blocks shared by the simulated host's answerers: a little-endian
// body writer and the simulated trading clock.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "libs/gear/number_codec.h"

namespace hostsim {

struct Out {
    std::vector<std::uint8_t> b;
    void U8(std::uint8_t v) { b.push_back(v); }
    void U16(std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); }
    void U32(std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); }
    void F32(float f) { std::uint32_t v; std::memcpy(&v, &f, 4); U32(v); }
    void Raw(const void* p, std::size_t n) { auto* c = static_cast<const std::uint8_t*>(p); b.insert(b.end(), c, c + n); }
    void Zero(std::size_t n) { b.insert(b.end(), n, 0); }
    void N(std::int64_t v) { gear::AppendVarnum(b, v); }
};

// Minute index of the day now (0 before the open, 240 after the close).
int MinutesSoFar();

}  // namespace hostsim
