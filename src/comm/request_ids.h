#pragma once
// Request ids and reply tags: how a reply finds the window and the decoder that
// asked for it, and how the connection sends a request of a given tag.
#include <cstdint>

// Set right before each request on the UI thread; read by SendRequest.
extern std::uint16_t g_RequestSeqId;  // window kind * 1024 + counter 1..1023
extern std::uint16_t g_RequestTag;    // (unit number + 1) * 256 + request kind, or a constant below 256
extern std::uint8_t g_NextReqMode;    // proto::kModeNormal, or kModeAfterReply for watched-quote lists

// How the connection sends a request of a tag.
enum RequestKind : int {
    kReqQueued = 0,   // queued, one at a time
    kReqResend = 1,   // tags 10, 11: the resend slot
    kReqFrame = 2,    // tags 40..99: at once
    kReqDialog = 3,   // tags 100..255: at once
};

// Advances the window's counter for `kind` and returns the new id (also kept in
// the counter). A zero counter starts at kind * 1024; the low 10 bits run 1..1023.
std::uint16_t NextRequestId(std::uint16_t* counter, int kind);
int GetSeqKind(std::uint16_t id);
std::uint16_t MakeReplyTag(int unitNumber, int requestKind);
void SplitReplyTag(int tag, int* unitNumber, int* requestKind);
int GetTagKind(int tag);
