#pragma once
// Record decoders of main-host replies: turn a packed stretch of a reply body
// (variable-length numbers, prices as differences from a base) into the fixed
// records of the system. Every read is bounded by the body length; a decoder
// that meets the end stops there, sets the position to the end and returns false.
// UI thread only.
#include <cstddef>
#include <cstdint>

#include "core/bar_records.h"
#include "core/records.h"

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
#pragma pack(pop)
static_assert(sizeof(FullQuoteRow) == 254);
static_assert(offsetof(FullQuoteRow, quote) == 8 && offsetof(FullQuoteRow, ext) == 158);
static_assert(sizeof(ListQuoteRow) == 204);
static_assert(offsetof(ListQuoteRow, l158) == 158 && offsetof(ListQuoteRow, l178) == 178);
static_assert(offsetof(ListQuoteRow, l194) == 194 && offsetof(ListQuoteRow, l202) == 202);
static_assert(sizeof(OrderQueueRow) == 224);
static_assert(sizeof(MinuteRecord) == 26);
static_assert(offsetof(MinuteRecord, m22) == 22);
static_assert(sizeof(TickRecord) == 16);
static_assert(sizeof(CodeTableRow) == 29);
static_assert(offsetof(CodeTableRow, r16) == 16 && offsetof(CodeTableRow, decimals) == 20);
static_assert(offsetof(CodeTableRow, r21) == 21 && offsetof(CodeTableRow, r25) == 25 && offsetof(CodeTableRow, r27) == 27);

// The body being read: bytes [0, length) of the reply.
struct ReplySource {
    const std::uint8_t* body = nullptr;
    int length = 0;
};
// The main host's reply in hand: g_MainReplyBody and its unpacked length.
ReplySource MainReply();

// 100 for 0..2 decimals or an unknown instrument, x10 per decimal above 2.
double PriceDivisor(const InstrumentRecord* r);
// Decimals byte of an instrument (code-table offset 9).
int PriceDecimals(const InstrumentRecord* r);

// Positions are byte offsets into the body, advanced by what was consumed.
bool DecodeQuoteBlock(const ReplySource& src, QuoteRecord* out, int* pos, int levels, bool extra);
bool DecodeFullQuoteRow(const ReplySource& src, FullQuoteRow* out, int* pos);
bool DecodeListRowOld(const ReplySource& src, ListQuoteRow* out, int* pos);
bool DecodeListRowNew(const ReplySource& src, ListQuoteRow* out, int* pos);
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
void ConvertCodeTableRow(const CodeTableRow& row, InstrumentRecord* out);
