#pragma once
// The simulated host's own statement of the quote hosts' framing and of the
// byte order of their bodies: the 10-byte request header, the 16-byte reply
// header and little-endian fields read by offset. It is written from the
// protocol, not taken from the terminal's headers, so that a wrong offset or
// size on either side shows up as a difference between the two peers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hostsim {

// ---- Little-endian fields ----
inline std::uint16_t LE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline float LEF32(const std::uint8_t* p) {
    const std::uint32_t v = LE32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Fields of a request body by offset; 0, "" or null where the body is too short.
struct BodyFields {
    const std::vector<std::uint8_t>& b;
    bool Has(std::size_t at, std::size_t n) const { return at + n <= b.size(); }
    std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? b[at] : 0; }
    std::uint16_t U16(std::size_t at) const { return Has(at, 2) ? LE16(b.data() + at) : 0; }
    std::uint32_t U32(std::size_t at) const { return Has(at, 4) ? LE32(b.data() + at) : 0; }
    // A zero-terminated text from `at`, at most n bytes.
    std::string Text(std::size_t at, std::size_t n) const {
        std::string s;
        for (std::size_t i = at; i < b.size() && i < at + n && b[i] != 0; ++i) s.push_back(static_cast<char>(b[i]));
        return s;
    }
    // The n code bytes at `at`, not terminated; null when the body ends before them.
    const char* Code(std::size_t at, std::size_t n = 6) const {
        return Has(at, n) ? reinterpret_cast<const char*>(b.data() + at) : nullptr;
    }
};

// ---- Request header: u8 flags, u16 sequence id, u16 tag, u8 mode, then the body
// length twice (u16 each) ----
inline constexpr std::size_t kRequestHeadSize = 10;
struct RequestHead {
    std::uint8_t flags = 0;
    std::uint16_t seqId = 0;
    std::uint16_t tag = 0;
    std::uint8_t mode = 0;
    std::uint16_t bodyLength = 0;
    std::uint16_t bodyLength2 = 0;
};
inline RequestHead ReadRequestHead(const std::uint8_t* p) {
    RequestHead h;
    h.flags = p[0];
    h.seqId = LE16(p + 1);
    h.tag = LE16(p + 3);
    h.mode = p[5];
    h.bodyLength = LE16(p + 6);
    h.bodyLength2 = LE16(p + 8);
    return h;
}

// ---- Reply header: u32 0, u8 flags (bit 0x10: the body is zlib-packed), u16
// sequence id and u16 tag echoed, u8 part (2: more parts follow), u16 0, u16 body
// length on the wire, u16 length after unpacking ----
inline constexpr std::size_t kReplyHeadSize = 16;
struct ReplyHead {
    std::uint8_t flags = 0;
    std::uint16_t seqId = 0;
    std::uint16_t tag = 0;
    std::uint8_t part = 0;
    std::uint16_t bodyLength = 0;
    std::uint16_t unpackedLength = 0;
};
inline std::vector<std::uint8_t> ReplyHeadBytes(const ReplyHead& h) {
    std::vector<std::uint8_t> b(kReplyHeadSize, 0);
    b[4] = h.flags;
    b[5] = static_cast<std::uint8_t>(h.seqId), b[6] = static_cast<std::uint8_t>(h.seqId >> 8);
    b[7] = static_cast<std::uint8_t>(h.tag), b[8] = static_cast<std::uint8_t>(h.tag >> 8);
    b[9] = h.part;
    b[12] = static_cast<std::uint8_t>(h.bodyLength), b[13] = static_cast<std::uint8_t>(h.bodyLength >> 8);
    b[14] = static_cast<std::uint8_t>(h.unpackedLength), b[15] = static_cast<std::uint8_t>(h.unpackedLength >> 8);
    return b;
}

}  // namespace hostsim
