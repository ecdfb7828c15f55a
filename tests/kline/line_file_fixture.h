#pragma once
// Records of "line.dat" laid out byte by byte at their offsets, never through the
// store's own struct, so the tests check the file layout itself.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kline/drawing/draw_line_record.h"

namespace linefile {

// One record of the file, written field by field at its offset.
struct RawLine {
    std::uint8_t b[298] = {};

    RawLine& u8(int off, std::uint8_t v) {
        b[off] = v;
        return *this;
    }
    RawLine& i16(int off, std::int16_t v) {
        std::memcpy(b + off, &v, 2);
        return *this;
    }
    RawLine& i32(int off, std::int32_t v) {
        std::memcpy(b + off, &v, 4);
        return *this;
    }
    RawLine& f32(int off, float v) {
        std::memcpy(b + off, &v, 4);
        return *this;
    }
    RawLine& bytes(int off, const std::string& s) {
        std::memcpy(b + off, s.data(), s.size());
        return *this;
    }
    std::int32_t geti32(int off) const {
        std::int32_t v;
        std::memcpy(&v, b + off, 4);
        return v;
    }
    std::string str() const { return std::string(reinterpret_cast<const char*>(b), 298); }
};

inline std::string Concat(const std::vector<RawLine>& lines) {
    std::string s;
    for (const RawLine& l : lines) s += l.str();
    return s;
}

inline DrawLineRecord FromRaw(const RawLine& r) {
    DrawLineRecord rec;
    std::memcpy(&rec, r.b, sizeof rec);
    return rec;
}

}  // namespace linefile
