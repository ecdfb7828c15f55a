#pragma once
// The host's selection signals: buy and sell signals that the main host computes
// for instruments (the main set VYN_ZLXG, "BHH_X", "BHH_L", their block forms and
// the market signal "DPNX"), asked for by the frame and merged reply by reply
// into a table of 240-byte records. The quote grid reads an instrument's latest
// signal and the market signal; the category resolver reads the signal lists.
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

class RequestBuffer;

inline constexpr int kSignalRecordSize = 240;
inline constexpr int kSignalRecordsMax = 30000;
inline constexpr int kSignalReplyMaxData = 35000;
inline constexpr int kSignalItemHeader = 25;  // record bytes 0..24 as they arrive
inline constexpr int kSignalMaxValues = 49;
inline constexpr int kSignalKinds = 21;
inline constexpr int kSignalRequestValue = 500;

class SelectSignalTable {
public:
    SelectSignalTable();
    virtual ~SelectSignalTable();
    SelectSignalTable(const SelectSignalTable&) = delete;
    SelectSignalTable& operator=(const SelectSignalTable&) = delete;

    // Sends the request with the table's version on `rb` (the caller has set the
    // request id and the reply tag); 0 without a buffer.
    int RequestSignals(RequestBuffer* rb);
    // The arrived main-host reply: when it carries data the version is kept and
    // its items merged. Returns the reply's "more" value (non-zero: ask again).
    int OnReply();
    // Merges `length` bytes of items (25 header bytes, then k f32 values).
    void ParseReply(const std::uint8_t* data, int length);
    int TakeReplyCount();

    // The first set value 0..3 (flag 0) or 4..7 (flag non-zero) of the
    // instrument's VYN_ZLXG record; -1 none.
    int GetSignalSlot(int index, int sellFlag) const;
    // The latest enabled VYN_ZLXG kind (13..8 first, then 20..0), -1 none;
    // *isNew 1 when it came less than 10 minutes ago (today's code tables only).
    int GetLatestSignal(int index, int* isNew) const;
    static std::string GetSignalName(int kind);  // UTF-8; empty outside 0..20
    // The "DPNX" record of 999999: the highest of values 4..0 that is set, -1 none.
    int GetMarketSignal() const;
    // Running indexes of the records passing kind's test, newest record first.
    int CollectByCategory(std::uint16_t* out, int kind, int max) const;

    // Switches 1..5 of the main set's conditions (5 on at start).
    int conditions[10] = {};
    std::uint32_t Version() const { return version_; }
    int Count() const { return static_cast<int>(records_.size() / kSignalRecordSize); }
    const std::uint8_t* Record(int i) const { return records_.data() + static_cast<std::size_t>(i) * kSignalRecordSize; }
    // Back to the start: no records, version 0, switch 5 on.
    void Reset();

private:
    const std::uint8_t* Find(int index, const char* set) const;
    bool PassesConditions(const std::uint8_t* rec, int market) const;
    std::vector<std::uint8_t> records_;  // Count() records
    std::uint32_t version_ = 0;
    int replies_ = 0;
};

extern SelectSignalTable g_SelectSignalTable;
