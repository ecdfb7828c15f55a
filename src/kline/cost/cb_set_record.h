#pragma once
// "cbset.dat" in the home folder: one 62-byte record of the cost-distribution
// settings, little-endian, no header.
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct CbSetRecord {
    float decay;                 // 历史换手衰减系数, 0.1 .. 10
    std::int32_t spread;         // 0 平均分布, 1 三角形分布
    std::int32_t word8;          // 1 (written by the dialog, not read)
    float lowBand;               // 0.1 (written by the dialog, not read)
    float highBand;              // 0.9 (written by the dialog, not read)
    std::uint8_t reserved20[2];
    std::int16_t farCount;       // 0 .. 6
    std::int16_t nearCount;      // 0 .. 6
    std::int16_t farDays[6];     // 远期 "%d天前成本", empty entries 0
    std::int16_t nearDays[6];    // 近期 "%d天内成本", empty entries 0
    std::uint8_t reserved50[12];
};
#pragma pack(pop)
static_assert(sizeof(CbSetRecord) == 62);
static_assert(offsetof(CbSetRecord, decay) == 0 && offsetof(CbSetRecord, spread) == 4 &&
              offsetof(CbSetRecord, word8) == 8 && offsetof(CbSetRecord, lowBand) == 12 &&
              offsetof(CbSetRecord, highBand) == 16 && offsetof(CbSetRecord, reserved20) == 20 &&
              offsetof(CbSetRecord, farCount) == 22 && offsetof(CbSetRecord, nearCount) == 24 &&
              offsetof(CbSetRecord, farDays) == 26 && offsetof(CbSetRecord, nearDays) == 38 &&
              offsetof(CbSetRecord, reserved50) == 50);

inline constexpr int kCostPeriods = 6;

// The full path of "cbset.dat" in g_HomePath.
std::string CbSetPath();
// What the unit uses without a file: decay 1.0, triangular, word 8 = 1, six
// periods {10, 5, 20, 30, 60, 100} in both lists (the unit sorts them).
CbSetRecord UnitDefaultCbSet();
// What the dialog starts from without a file: {5, 10, 20, 30, 60, 100} in both.
CbSetRecord DialogDefaultCbSet();
// Reads the file into *out; false (out untouched) when it is missing or shorter
// than a record. Counts read are kept within 0..6.
bool ReadCbSet(CbSetRecord* out);
// Writes the record (replacing the file as a whole); false when that failed.
bool WriteCbSet(const CbSetRecord& rec);
bool CbSetFileExists();
// A period count as the lists can take it: above 6 is 6, below 0 is 0.
int CbSetCount(std::int16_t count);
