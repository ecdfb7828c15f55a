#pragma once
// Fixed records of the instrument store. Each is also a file or wire format
// (code tables, quote caches, host replies), so every byte stays where it is:
// packed, little-endian, sizes and documented offsets asserted below.
//
// Never take a pointer or reference to a member of these structs; copy the
// value or memcpy the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

// One instrument; the same 250 bytes are the records of the code-table files.
struct InstrumentRecord {
    char code[10];               // NUL-terminated; 6 digits on the exchanges
    std::uint16_t position;      // table index (exchanges) or 10000 + vector index (extended)
    float lotSize;               // shares per lot
    float amountFactor;          // quote amount x this = bar amount
    float floatShares;           // "LTAG"
    char name[17];               // GBK, NUL-terminated
    std::uint8_t mark;           // user mark, 0 = none
    std::uint8_t host42[26];     // host bytes, copied unchanged
    std::uint32_t contractUnit;  // extended instruments
    float priceStep;             // extended instruments
    float ratio;                 // extended instruments, hundredths
    std::int16_t regionCode;     // "DY"
    std::int16_t industryCode;   // "HY"
    std::uint32_t updateDate;    // "GXRQ"
    std::uint32_t listDate;      // "SSDATE"
    float fin[29];               // "ZGB" .. "TZMGJZ"; warrants: fin[10] ratio, fin[28] strike
    float reportMonths;          // "ZBNB"
    std::uint8_t host212[16];
    std::int16_t baseChanged;
    std::int16_t gbbqChanged;
    float prevClose;             // previous close as the code table knows it
    std::uint8_t market;
    std::int8_t kind;
    std::uint8_t decimals;       // extended instruments
    std::uint16_t timeTable;     // index of the TradingTimeRecord (extended)
    char pinyin[9];              // extended instruments
};

// The current quote. Layout of the quote decoders.
struct QuoteRecord {
    std::uint16_t head0;
    std::uint8_t head2[2];
    float prevClose;
    float open;
    float high;
    float low;
    float last;             // 0 before the first trade
    std::uint32_t stamp;    // quote time stamp echoed by the quote request
    float f28;
    std::uint32_t volume;   // lots for equities
    std::uint32_t u36;
    float amount;
    std::uint32_t u44;
    std::uint32_t u48;
    float f52;
    float f56;              // indexes: average price when >= 0.01
    float bid[5];           // 60
    std::uint32_t bidVol[5];  // 80; indexes keep a u16 count at 80
    float ask[5];           // 100; indexes: 108 is a fallback average
    std::uint32_t askVol[5];  // 120; indexes keep a u16 count at 120
    std::uint16_t flags;    // 140; extended: (flags & 0x6000) == 0x2000 = volume in hundreds
    std::uint8_t extra142[4];
    // Exchange slots: what the host sent (the IOPV of an ETF). Extended slots:
    // non-zero when the instrument has a third record (never an address).
    std::uint32_t extra146;
};

struct QuoteExtRecord {  // second quote record: levels 6-10 and four more values
    std::uint8_t bytes[96];
};

struct ExtQuoteExtra {  // third record of extended instruments
    std::uint8_t bytes[140];
};

struct OrderQueueRecord {
    std::uint8_t bytes[216];
};

struct StockDetailRecord {
    char industry[10];
    char industry2[7];
    std::uint8_t pad17[3];
    float indexBase[3];         // 20
    std::uint8_t pad32[40];
    std::uint8_t extraStats[132];  // 72..203, reply kind 1398
    std::uint8_t pad204;
};

struct OrderStatSummary {
    std::uint8_t bytes[20];
};

struct OrderStatRecord {
    std::uint16_t head;
    float scale2;
    float volumeBase;   // 6: the day's volume base
    float scale10;
    std::uint16_t g1[16];  // 14
    std::uint16_t g2[16];  // 46
    std::uint16_t g3[16];  // 78
};

// 24 words; see CalcFundFlowStats.
struct DerivedStatRecord {
    float w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10;
    std::uint16_t streak;      // 44
    std::uint16_t positive9;   // 46
    std::uint16_t streakToday;  // 48
    std::uint16_t positive9Today;  // 50
    float w13, w14, w15, w16, w17, w18, w19, w20, w21, w22, w23;
};

// Sessions of one extended market (the trading-time table).
struct TradingTimeRecord {
    std::uint8_t market;
    std::uint8_t tableId[4];
    std::uint8_t pad5;
    std::uint16_t open[4];   // 6
    std::uint16_t close[4];  // 14
    std::int16_t dayStart;   // 22
    std::uint16_t dayEnd;    // 24; above 1440 when the day runs past midnight
};

// One entry of the local-instrument holder.
struct LocalStockEntry {
    std::uint32_t kind;
    char code[6];
    char nul10;
    char name[8];
    char nul19;
    std::uint32_t number;
    std::uint32_t listPos;
};

#pragma pack(pop)

static_assert(sizeof(InstrumentRecord) == 250);
static_assert(offsetof(InstrumentRecord, code) == 0);
static_assert(offsetof(InstrumentRecord, position) == 10);
static_assert(offsetof(InstrumentRecord, lotSize) == 12);
static_assert(offsetof(InstrumentRecord, amountFactor) == 16);
static_assert(offsetof(InstrumentRecord, floatShares) == 20);
static_assert(offsetof(InstrumentRecord, name) == 24);
static_assert(offsetof(InstrumentRecord, mark) == 41);
static_assert(offsetof(InstrumentRecord, host42) == 42);
static_assert(offsetof(InstrumentRecord, contractUnit) == 68);
static_assert(offsetof(InstrumentRecord, priceStep) == 72);
static_assert(offsetof(InstrumentRecord, ratio) == 76);
static_assert(offsetof(InstrumentRecord, regionCode) == 80);
static_assert(offsetof(InstrumentRecord, industryCode) == 82);
static_assert(offsetof(InstrumentRecord, updateDate) == 84);
static_assert(offsetof(InstrumentRecord, listDate) == 88);
static_assert(offsetof(InstrumentRecord, fin) == 92);
static_assert(offsetof(InstrumentRecord, fin) + 10 * 4 == 132);  // warrant conversion ratio
static_assert(offsetof(InstrumentRecord, fin) + 28 * 4 == 204);  // warrant strike
static_assert(offsetof(InstrumentRecord, reportMonths) == 208);
static_assert(offsetof(InstrumentRecord, host212) == 212);
static_assert(offsetof(InstrumentRecord, baseChanged) == 228);
static_assert(offsetof(InstrumentRecord, gbbqChanged) == 230);
static_assert(offsetof(InstrumentRecord, prevClose) == 232);
static_assert(offsetof(InstrumentRecord, market) == 236);
static_assert(offsetof(InstrumentRecord, kind) == 237);
static_assert(offsetof(InstrumentRecord, decimals) == 238);
static_assert(offsetof(InstrumentRecord, timeTable) == 239);
static_assert(offsetof(InstrumentRecord, pinyin) == 241);

static_assert(sizeof(QuoteRecord) == 150);
static_assert(offsetof(QuoteRecord, prevClose) == 4);
static_assert(offsetof(QuoteRecord, open) == 8);
static_assert(offsetof(QuoteRecord, high) == 12);
static_assert(offsetof(QuoteRecord, low) == 16);
static_assert(offsetof(QuoteRecord, last) == 20);
static_assert(offsetof(QuoteRecord, stamp) == 24);
static_assert(offsetof(QuoteRecord, volume) == 32);
static_assert(offsetof(QuoteRecord, amount) == 40);
static_assert(offsetof(QuoteRecord, f56) == 56);
static_assert(offsetof(QuoteRecord, bid) == 60);
static_assert(offsetof(QuoteRecord, bidVol) == 80);
static_assert(offsetof(QuoteRecord, ask) == 100);
static_assert(offsetof(QuoteRecord, askVol) == 120);
static_assert(offsetof(QuoteRecord, flags) == 140);  // the decoders write a u16 here
static_assert(offsetof(QuoteRecord, extra142) == 142);  // and four bytes here
static_assert(offsetof(QuoteRecord, extra146) == 146);

static_assert(sizeof(QuoteExtRecord) == 96);
static_assert(sizeof(ExtQuoteExtra) == 140);
static_assert(sizeof(OrderQueueRecord) == 216);
static_assert(sizeof(StockDetailRecord) == 205);
static_assert(offsetof(StockDetailRecord, industry2) == 10);
static_assert(offsetof(StockDetailRecord, indexBase) == 20);
static_assert(offsetof(StockDetailRecord, extraStats) == 72);
static_assert(sizeof(OrderStatSummary) == 20);
static_assert(sizeof(OrderStatRecord) == 110);
static_assert(offsetof(OrderStatRecord, scale2) == 2);
static_assert(offsetof(OrderStatRecord, volumeBase) == 6);
static_assert(offsetof(OrderStatRecord, scale10) == 10);
static_assert(offsetof(OrderStatRecord, g1) == 14);
static_assert(offsetof(OrderStatRecord, g2) == 46);
static_assert(offsetof(OrderStatRecord, g3) == 78);
static_assert(sizeof(DerivedStatRecord) == 96);
static_assert(offsetof(DerivedStatRecord, w10) == 40);
static_assert(offsetof(DerivedStatRecord, streak) == 44);
static_assert(offsetof(DerivedStatRecord, positive9) == 46);
static_assert(offsetof(DerivedStatRecord, streakToday) == 48);
static_assert(offsetof(DerivedStatRecord, positive9Today) == 50);
static_assert(offsetof(DerivedStatRecord, w13) == 52);
static_assert(offsetof(DerivedStatRecord, w23) == 92);
static_assert(sizeof(TradingTimeRecord) == 26);
static_assert(offsetof(TradingTimeRecord, tableId) == 1);
static_assert(offsetof(TradingTimeRecord, open) == 6);
static_assert(offsetof(TradingTimeRecord, close) == 14);
static_assert(offsetof(TradingTimeRecord, dayStart) == 22);
static_assert(offsetof(TradingTimeRecord, dayEnd) == 24);
static_assert(sizeof(LocalStockEntry) == 28);
static_assert(offsetof(LocalStockEntry, code) == 4);
static_assert(offsetof(LocalStockEntry, name) == 11);
static_assert(offsetof(LocalStockEntry, number) == 20);
static_assert(offsetof(LocalStockEntry, listPos) == 24);

// Code text of a record (at most 9 bytes, stops at the first NUL).
inline std::size_t RecordCodeLength(const InstrumentRecord& r) {
    return ::strnlen(r.code, sizeof(r.code));
}
