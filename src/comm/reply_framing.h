#pragma once
// Cutting the reply byte stream of a host into replies: the receive thread's
// accumulation buffer, header checks and bounded inflation into the reply areas.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "comm/protocol_constants.h"
#include "comm/wire.h"

class ReplyAssembler {
public:
    enum class Step {
        kNeedMore,  // no whole reply held
        kReply,     // a reply is in the areas
        kBadBody,   // a whole reply was taken, but its body could not be inflated: not handed on
        kOversize,  // the header announces more than the areas hold: the link must go
    };
    struct Result {
        Step step = Step::kNeedMore;
        ReplyHeader header{};
    };

    ReplyAssembler();

    // Room for the next read, and taking in what was read there.
    std::uint8_t* WritePtr() { return buffer_.data() + held_; }
    std::size_t Free() const { return buffer_.size() - held_; }
    void Commit(std::size_t n);
    // Copies bytes in (tests and benchmarks); false when they do not fit.
    bool Append(std::span<const std::uint8_t> bytes);

    // Takes the next whole reply out of the buffer: the 16 header bytes into
    // headerArea, the body (inflated when flagged) into the zeroed bodyArea of
    // kReplyBodyArea bytes. After kOversize nothing more is taken.
    Result Next(std::uint8_t* headerArea, std::uint8_t* bodyArea);

    std::size_t Held() const { return held_; }
    void Clear() { held_ = 0; broken_ = false; }

    // A reply is acceptable when both lengths fit the body area.
    static bool HeaderFits(const ReplyHeader& h);

private:
    std::array<std::uint8_t, proto::kReceiveBuffer> buffer_;
    std::array<std::uint8_t, proto::kReplyBodyArea> inflate_;
    std::size_t held_ = 0;
    bool broken_ = false;
};
