#include "comm/reply_framing.h"

#include <zlib.h>

#include <cstring>

ReplyAssembler::ReplyAssembler() = default;

void ReplyAssembler::Commit(std::size_t n) {
    if (n > Free()) n = Free();
    held_ += n;
}

bool ReplyAssembler::Append(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > Free()) return false;
    if (!bytes.empty()) std::memcpy(WritePtr(), bytes.data(), bytes.size());
    held_ += bytes.size();
    return true;
}

bool ReplyAssembler::HeaderFits(const ReplyHeader& h) {
    return h.bodyLength <= proto::kReplyBodyArea && h.unpackedLength <= proto::kReplyBodyArea;
}

ReplyAssembler::Result ReplyAssembler::Next(std::uint8_t* headerArea, std::uint8_t* bodyArea) {
    Result r;
    if (broken_) {
        r.step = Step::kOversize;
        return r;
    }
    if (held_ < proto::kReplyHeaderSize) return r;
    r.header = wire::ReadReplyHeader(buffer_.data());
    if (!HeaderFits(r.header)) {
        // Also guarantees that a whole reply always fits the buffer, so reading never stalls.
        broken_ = true;
        r.step = Step::kOversize;
        return r;
    }
    const std::size_t bodyLen = r.header.bodyLength;
    const std::size_t whole = proto::kReplyHeaderSize + bodyLen;
    if (held_ < whole) return r;

    const std::uint8_t* body = buffer_.data() + proto::kReplyHeaderSize;
    std::memcpy(headerArea, buffer_.data(), proto::kReplyHeaderSize);
    std::memset(bodyArea, 0, proto::kReplyBodyArea);
    r.step = Step::kReply;
    if (r.header.flags & proto::kReplyFlagCompressed) {
        uLongf outLen = r.header.unpackedLength;  // bounded by the area (HeaderFits)
        const int rc = ::uncompress(inflate_.data(), &outLen, body, static_cast<uLong>(bodyLen));
        if (rc == Z_OK) std::memcpy(bodyArea, inflate_.data(), outLen);
        else r.step = Step::kBadBody;  // never hand the packed bytes on as a body
    } else {
        std::memcpy(bodyArea, body, bodyLen);
    }
    std::memmove(buffer_.data(), buffer_.data() + whole, held_ - whole);
    held_ -= whole;
    return r;
}
