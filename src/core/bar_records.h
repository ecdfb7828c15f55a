#pragma once
// The 32-byte bar of every history reader and the day-statistics records.
// Packed file formats: copy members by value or memcpy, never take their address.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Day and longer periods: date is YYYYMMDD. Minute periods: the low u16 is the day
// part ((year - 2004) * 2048 + month * 100 + day), the high u16 the minute of day of
// the bar's end.
struct BarRecord {
    std::uint32_t date;
    float open;     // exchange day files: u32 hundredths (or thousandths) on disk
    float high;
    float low;
    float close;
    float amount;
    std::uint32_t volume;
    std::uint16_t count1;  // index instruments: counts from the quote, else 0
    std::uint16_t count2;  // byte 31 == 0xC3: volume x byte 30 (GetBarVolume)
};

// Stored form of one day of order statistics (package and ".cah" files).
struct DayRawRecord {
    std::uint32_t date;
    float scaleA;
    float scaleB;
    std::uint16_t g1[16];
    std::uint16_t g2[16];
    float scaleC;
    std::uint16_t g3[4];
    float amounts[6];
    std::uint32_t number;  // code as a decimal number (package input only)
    std::uint8_t taken;    // package input only
    std::uint8_t pad117;
};

// 46 words d0..d45 of the readers.
struct DayStatRecord {
    std::uint32_t date;   // d0
    float c;              // d1
    float g1[16];         // d2..d17
    float g2[16];         // d18..d33
    float g3[4];          // d34..d37
    float amounts[6];     // d38..d43
    float net[2];         // d44, d45
};

#pragma pack(pop)

static_assert(sizeof(BarRecord) == 32);
static_assert(offsetof(BarRecord, open) == 4);
static_assert(offsetof(BarRecord, high) == 8);
static_assert(offsetof(BarRecord, low) == 12);
static_assert(offsetof(BarRecord, close) == 16);
static_assert(offsetof(BarRecord, amount) == 20);
static_assert(offsetof(BarRecord, volume) == 24);
static_assert(offsetof(BarRecord, count1) == 28);
static_assert(offsetof(BarRecord, count2) == 30);

static_assert(sizeof(DayRawRecord) == 118);
static_assert(offsetof(DayRawRecord, scaleA) == 4);
static_assert(offsetof(DayRawRecord, scaleB) == 8);
static_assert(offsetof(DayRawRecord, g1) == 12);
static_assert(offsetof(DayRawRecord, g2) == 44);
static_assert(offsetof(DayRawRecord, scaleC) == 76);
static_assert(offsetof(DayRawRecord, g3) == 80);
static_assert(offsetof(DayRawRecord, amounts) == 88);
static_assert(offsetof(DayRawRecord, number) == 112);
static_assert(offsetof(DayRawRecord, taken) == 116);

static_assert(sizeof(DayStatRecord) == 184);
static_assert(offsetof(DayStatRecord, c) == 4);
static_assert(offsetof(DayStatRecord, g1) == 8);
static_assert(offsetof(DayStatRecord, g2) == 72);
static_assert(offsetof(DayStatRecord, g3) == 136);
static_assert(offsetof(DayStatRecord, amounts) == 152);
static_assert(offsetof(DayStatRecord, net) == 176);
