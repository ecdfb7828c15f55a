/*
 * Packs two numbers into each request id and reply tag and takes them apart again, and sorts tags
 * by how they are sent.
 */
#include "comm/request_ids.h"

#include "comm/protocol_constants.h"

std::uint16_t g_RequestSeqId = 0;
std::uint16_t g_RequestTag = 0;
std::uint8_t g_NextReqMode = proto::kModeNormal;

std::uint16_t NextRequestId(std::uint16_t* counter, int kind) {
    if (!counter) return 0;
    std::uint16_t id = *counter;
    if (id == 0) id = static_cast<std::uint16_t>((kind & 0x3F) * 1024);
    const unsigned high = id & 0xFC00u;
    unsigned low = (id & 0x3FFu) + 1;
    // Kind 3 starts at 3072, so its first id is 3073; after 4095 the low bits return to 1, not 0,
    // giving 3073 again.
    if (low > 1023) low = 1;
    id = static_cast<std::uint16_t>(high | low);
    *counter = id;
    return id;
}

int GetSeqKind(std::uint16_t id) { return id / 1024; }

std::uint16_t MakeReplyTag(int unitNumber, int requestKind) {
    return static_cast<std::uint16_t>((unitNumber + 1) * 256 + requestKind);
}

void SplitReplyTag(int tag, int* unitNumber, int* requestKind) {
    // Tag 773 gives unit 2 and kind 5; a tag below 256 gives unit -1.
    if (unitNumber) *unitNumber = tag / 256 - 1;
    if (requestKind) *requestKind = tag % 256;
}

int GetTagKind(int tag) {
    if (tag == 10 || tag == 11) return kReqResend;
    if (tag >= 40 && tag <= 99) return kReqFrame;
    if (tag >= 100 && tag <= 255) return kReqDialog;
    return kReqQueued;
}
