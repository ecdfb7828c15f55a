#pragma once
// The two frame headers of the quote hosts: packed, little-endian records.
// Read and write them with memcpy; never take the address of a member.
#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>

#include "comm/protocol_constants.h"

#pragma pack(push, 1)
// In front of every request body.
struct RequestHeader {
    std::uint8_t flags;        // 0x0C main host, 0x01 extended host
    std::uint16_t seqId;       // g_RequestSeqId when sent
    std::uint16_t tag;         // g_RequestTag when sent
    std::uint8_t mode;         // g_NextReqMode
    std::uint16_t bodyLength;
    std::uint16_t bodyLength2; // the same number again
};

// In front of every reply body.
struct ReplyHeader {
    std::uint32_t reserved0;
    std::uint8_t flags;          // kReplyFlagCompressed
    std::uint16_t seqId;         // echoed
    std::uint16_t tag;           // echoed
    std::uint8_t part;           // kPartMoreFollows when more parts of the answer follow
    std::uint16_t reserved10;
    std::uint16_t bodyLength;    // bytes on the wire
    std::uint16_t unpackedLength;  // bytes after inflation
};
#pragma pack(pop)

static_assert(sizeof(RequestHeader) == proto::kRequestHeaderSize);
static_assert(offsetof(RequestHeader, flags) == 0);
static_assert(offsetof(RequestHeader, seqId) == 1);
static_assert(offsetof(RequestHeader, tag) == 3);
static_assert(offsetof(RequestHeader, mode) == 5);
static_assert(offsetof(RequestHeader, bodyLength) == 6);
static_assert(offsetof(RequestHeader, bodyLength2) == 8);

static_assert(sizeof(ReplyHeader) == proto::kReplyHeaderSize);
static_assert(offsetof(ReplyHeader, flags) == 4);
static_assert(offsetof(ReplyHeader, seqId) == 5);
static_assert(offsetof(ReplyHeader, tag) == 7);
static_assert(offsetof(ReplyHeader, part) == 9);
static_assert(offsetof(ReplyHeader, reserved10) == 10);
static_assert(offsetof(ReplyHeader, bodyLength) == 12);
static_assert(offsetof(ReplyHeader, unpackedLength) == 14);

// The hosts are little-endian, as is every machine we build for.
static_assert(std::endian::native == std::endian::little, "wire records assume a little-endian host");

namespace wire {

inline std::uint16_t GetU16(const void* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void PutU16(void* p, std::uint16_t v) { std::memcpy(p, &v, sizeof v); }

inline RequestHeader ReadRequestHeader(const void* p) {
    RequestHeader h;
    std::memcpy(&h, p, sizeof h);
    return h;
}
inline ReplyHeader ReadReplyHeader(const void* p) {
    ReplyHeader h;
    std::memcpy(&h, p, sizeof h);
    return h;
}

}  // namespace wire
