#pragma once
// The RZ module's exchange record: what a chart hands the module when it sends
// a formula (kind 3: the path of the written formula file).
#include <cstddef>
#include <cstdint>
#include <functional>

#pragma pack(push, 1)
struct RZExchangeRecord {
    std::uint32_t kind;
    char path[256];          // zero-terminated
    std::uint32_t textLength;
    char text[2058];
};
#pragma pack(pop)
static_assert(sizeof(RZExchangeRecord) == 2322);
static_assert(offsetof(RZExchangeRecord, path) == 4 && offsetof(RZExchangeRecord, textLength) == 260 &&
              offsetof(RZExchangeRecord, text) == 264);

inline constexpr std::uint32_t kRzRecordFormula = 3;

// Hands a record to the module: 1 when the module took it, 0 while it is off.
// The module's loader (and the tests) install the taker.
int SendRZRecord(const RZExchangeRecord& record);
void SetRZRecordTaker(std::function<int(const RZExchangeRecord&)> taker);
