#pragma once
// Record decoders of main-host replies: turn a packed stretch of a reply body
// (variable-length numbers, prices as differences from a base) into the fixed
// records of the system. Every read is bounded by the body length; a decoder
// that meets the end stops there, sets the position to the end and returns false.
// UI thread only.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/bar_records.h"
#include "core/records.h"

struct CodeTableStamp;

#pragma pack(push, 1)
struct FullQuoteRow {  // one row of the 1318 reply
    std::uint8_t market;
    char code[6];
    std::uint8_t zero;
    QuoteRecord quote;
    QuoteExtRecord ext;
};
struct ListQuoteRow {  // one row of 1341/1342 and 1396/1397
    std::uint8_t market;
    char code[6];
    std::uint8_t zero;
    QuoteRecord quote;
    std::uint32_t l158;
    std::uint32_t l162[4];
    std::uint32_t l178[4];
    float l194;
    float l198;
    std::uint16_t l202;
};
struct OrderQueueRow {  // one row of 1319
    std::uint8_t market;
    char code[6];
    std::uint8_t zero;
    OrderQueueRecord queue;
};
struct MinuteRecord {
    std::uint16_t minute;
    float price;
    float average;
    std::uint32_t volume;
    std::uint32_t m14;
    std::uint32_t m18;
    float m22;
};
struct TickRecord {
    std::uint16_t time;
    std::int32_t price;  // thousandths
    std::uint32_t volume;
    std::uint32_t trades;
    std::uint16_t flags;
};
struct CodeTableRow {
    char code[6];
    std::int16_t lotSize;
    char name[8];
    std::uint32_t r16;
    std::uint8_t decimals;
    std::uint32_t r21;
    std::uint16_t r25;
    std::uint16_t r27;
};
struct DetailRecord {  // one trade with the five levels around it
    std::uint16_t time;
    float price;
    std::uint32_t volume;
    float bid[5];
    std::uint32_t bidVol[5];
    float ask[5];
    std::uint32_t askVol[5];
    std::uint8_t reserved[8];  // kept by the unit
    std::uint16_t flags;
};
struct PriceTableRecord {
    std::int32_t price;  // thousandths
    std::int32_t p4;
    std::int32_t p8;
    std::int32_t p12;
};
struct DayQuoteRecord {
    float open;
    float high;
    float low;
    float close;
    std::uint32_t volume;
    float amount;
};
struct CdpRecord {  // the 1322 values in the order they travel
    float first[5];
    std::uint8_t flag;
    float second[3];
};
struct TradeSeqRecord {
    std::uint16_t time;
    std::int32_t price;  // host units
    std::uint32_t volume;
    std::uint16_t kind;
};
struct OrderSeqRecord {
    std::uint16_t time;
    std::int32_t price;  // host units
    std::uint32_t volume;
    std::uint8_t b10;
    std::uint8_t b11;
    std::uint8_t b12;
};
struct FlowRecord {
    std::uint8_t unit[6];  // kept by the unit
    std::uint32_t f6;
    std::int32_t f10;
    std::uint32_t f14;
    std::int32_t f18;
    std::uint32_t f22;
    std::uint32_t f26;
    std::uint32_t f30;
    std::uint32_t f34;
};
struct StatRow {
    std::uint8_t unit[2];  // kept by the unit
    std::uint32_t s2;
    float s6;
    std::uint32_t s10;
    std::uint16_t s14[16];
    std::uint16_t s46[16];
    std::uint16_t s78[16];
};
#pragma pack(pop)
static_assert(sizeof(DetailRecord) == 100);
static_assert(offsetof(DetailRecord, bid) == 10 && offsetof(DetailRecord, askVol) == 70);
static_assert(offsetof(DetailRecord, flags) == 98);
static_assert(sizeof(PriceTableRecord) == 16);
static_assert(sizeof(DayQuoteRecord) == 24);
static_assert(sizeof(CdpRecord) == 33 && offsetof(CdpRecord, second) == 21);
static_assert(sizeof(TradeSeqRecord) == 12);
static_assert(sizeof(OrderSeqRecord) == 13);
static_assert(sizeof(FlowRecord) == 38);
static_assert(offsetof(FlowRecord, f6) == 6 && offsetof(FlowRecord, f22) == 22 && offsetof(FlowRecord, f34) == 34);
static_assert(sizeof(StatRow) == 110);
static_assert(offsetof(StatRow, s14) == 14 && offsetof(StatRow, s46) == 46 && offsetof(StatRow, s78) == 78);
static_assert(sizeof(FullQuoteRow) == 254);
static_assert(offsetof(FullQuoteRow, quote) == 8 && offsetof(FullQuoteRow, ext) == 158);
static_assert(sizeof(ListQuoteRow) == 204);
static_assert(offsetof(ListQuoteRow, l158) == 158 && offsetof(ListQuoteRow, l178) == 178);
static_assert(offsetof(ListQuoteRow, l194) == 194 && offsetof(ListQuoteRow, l202) == 202);
static_assert(sizeof(OrderQueueRow) == 224);
static_assert(sizeof(MinuteRecord) == 26);
static_assert(offsetof(MinuteRecord, m22) == 22);
// Minute records of an exchange's trading day (9:30-11:30, 13:00-15:00).
inline constexpr int kDayMinuteRecords = 240;
static_assert(sizeof(TickRecord) == 16);
static_assert(sizeof(CodeTableRow) == 29);
static_assert(offsetof(CodeTableRow, r16) == 16 && offsetof(CodeTableRow, decimals) == 20);
static_assert(offsetof(CodeTableRow, r21) == 21 && offsetof(CodeTableRow, r25) == 25 && offsetof(CodeTableRow, r27) == 27);

// The body being read: bytes [0, length) of the reply.
struct ReplySource {
    const std::uint8_t* body = nullptr;
    int length = 0;
};
// Bounded reads: a field that runs past the body reads as 0.
inline std::uint8_t BodyU8(const ReplySource& s, int at) { return (at >= 0 && at < s.length) ? s.body[at] : 0; }
inline std::uint16_t BodyU16(const ReplySource& s, int at) {
    std::uint16_t v = 0;
    if (at >= 0 && at + 2 <= s.length) std::memcpy(&v, s.body + at, 2);
    return v;
}
inline std::uint32_t BodyU32(const ReplySource& s, int at) {
    std::uint32_t v = 0;
    if (at >= 0 && at + 4 <= s.length) std::memcpy(&v, s.body + at, 4);
    return v;
}
// The main host's reply in hand: g_MainReplyBody and its unpacked length.
ReplySource MainReply();

// Decimals byte of an instrument (code-table offset 9). Inline: every quote row asks.
inline int PriceDecimals(const InstrumentRecord* r) {
    if (!r) return 2;
    std::uint8_t d = 0;
    std::memcpy(&d, reinterpret_cast<const std::uint8_t*>(r) + 9, 1);
    return d;
}
// 100 for 0..2 decimals or an unknown instrument, x10 per decimal above 2.
inline double PriceDivisor(const InstrumentRecord* r) {
    double d = 100;
    for (int k = PriceDecimals(r); k > 2; --k) d *= 10;
    return d;
}

// Positions are byte offsets into the body, advanced by what was consumed.
bool DecodeQuoteBlock(const ReplySource& src, QuoteRecord* out, int* pos, int levels, bool extra);
bool DecodeFullQuoteRow(const ReplySource& src, FullQuoteRow* out, int* pos);
bool DecodeListRowOld(const ReplySource& src, ListQuoteRow* out, int* pos);
bool DecodeListRowNew(const ReplySource& src, ListQuoteRow* out, int* pos);
// The full and list rows take a wide (AVX2) path where the processor has one,
// with the same bytes, results and positions as the plain path; switched off,
// every row takes the plain path (tests run the two side by side).
bool WideRowDecodingAvailable();
void SetWideRowDecoding(bool on);
bool DecodeOrderQueueRow(const ReplySource& src, OrderQueueRow* out, int* pos);
// code/market: the instrument (index codes carry volumes in hundreds).
bool DecodeMinutesChained(const ReplySource& src, MinuteRecord* out, double divisor, const char* code, int market,
                          int count, int* pos, bool fund);
bool DecodeMinutesAnchored(const ReplySource& src, MinuteRecord* out, double divisor, const char* code, int market,
                           int count, int* pos);
bool DecodeTickRecords(const ReplySource& src, TickRecord* out, int decimals, int count, int* pos, bool withCount,
                       bool index);
// absoluteOpens: Level-2 sessions of the main host send every open from 0.
bool DecodeBarRecords(const InstrumentRecord* r, const ReplySource& src, BarRecord* out, int count, int* pos,
                      bool absoluteOpens);
// 1307: two integers a minute to M14 and M18.
bool DecodeMinuteCounts(const ReplySource& src, MinuteRecord* out, int count, int* pos);
// 1308: one value a minute; index codes sum n x 0.0001 from 0.
bool DecodeMinuteSeries(const ReplySource& src, float* out, const char* code, int market, int count, int* pos);
bool DecodeDetailRecords(const ReplySource& src, DetailRecord* out, const InstrumentRecord* r, int count, int* pos);
bool DecodePriceTableRows(const InstrumentRecord* r, const ReplySource& src, PriceTableRecord* out, int count,
                          int* pos);
// One 4029 row: key to market and code (7 bytes, terminated), the day's values to out.
bool DecodeDayQuoteRow(const ReplySource& src, std::uint8_t* market, char code[7], DayQuoteRecord* out, int* pos);
// The 1322 body from its start.
bool DecodeCdpValues(const ReplySource& src, const InstrumentRecord* r, CdpRecord* out);
bool DecodeTradeSeqRecords(const ReplySource& src, TradeSeqRecord* out, int count, int* pos);
bool DecodeOrderSeqRecords(const ReplySource& src, OrderSeqRecord* out, int count, int* pos);
// 1380 writes F6..F18, 1381 F22..F34; the rest of each row is left as it was.
bool DecodeFlowRecordsA(const ReplySource& src, FlowRecord* out, int count, int* pos);
bool DecodeFlowRecordsB(const ReplySource& src, FlowRecord* out, int count, int* pos);
// 1391 (S10, S78), 1392 (S6, S46) or 1393 (S2, S14); false for other codes.
bool DecodeStatRows(const ReplySource& src, StatRow* out, int count, int* pos, int code);
// 1394: one row, S2, S6 and the sixteen pairs to S14 and S46.
bool DecodeTickStatRecord(const ReplySource& src, StatRow* out, int* pos);
void ConvertCodeTableRow(const CodeTableRow& row, InstrumentRecord* out);
// Every row converted into out (count records), with its exchange's market byte
// (0 Shenzhen, 1 Shanghai) and kind 1, the mark of a downloaded record.
void ConvertCodeTableRows(int market, const CodeTableRow* rows, int count, InstrumentRecord* out);
// The login's last step for one exchange: the rows converted (ConvertCodeTableRows)
// and the table saved with the host's stamp (SaveCodeTable). 1 saved.
int SaveCodeTableRows(int market, const CodeTableStamp& host, const CodeTableRow* rows, int count);
