#pragma once
// Decoders of the main host's quote-family replies: they read g_MainReplyBody
// (unpacked length from the reply header) and fill the instrument store or the
// caller's rows. Every count from the host is checked against the body and the
// caller's capacity. UI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "comm/reply_fields.h"

#pragma pack(push, 1)
struct RankingBoard {  // one of the nine boards of a ranking reply
    std::uint32_t count;
    std::uint8_t market[20];
    char code[20][7];  // zero-terminated
    std::uint32_t a[20];
    std::uint32_t b[20];
};
#pragma pack(pop)
static_assert(sizeof(RankingBoard) == 324);
static_assert(offsetof(RankingBoard, code) == 24 && offsetof(RankingBoard, a) == 164 &&
              offsetof(RankingBoard, b) == 244);
inline constexpr int kRankingBoards = 9;
inline constexpr int kRankingRowsKept = 20;

inline constexpr int kF10Titles = 40;
inline constexpr int kF10TitleSize = 152;
inline constexpr int kF10TextMax = 30720;
// The F10 title table of the last title reply.
extern std::uint8_t g_F10TitleTable[kF10Titles][kF10TitleSize];
extern int g_F10TitleCount;

// Neighbours reached from the decoders; any may be empty (tests, headless runs).
struct ReplyDecoderHooks {
    // A stored 1318 quote, offered to the trading bridge; it tests its own link
    // (market byte and code), passes the quote on and sets its quote-sent flag.
    std::function<void(int market, const char* code, const QuoteRecord& quote)> tradeLinkQuote;
    // CMainFrame::RepaintStatusQuotes.
    std::function<void()> repaintStatusQuotes;
};
ReplyDecoderHooks& DecoderHooks();

// 1318: rows to out (room for max); returns the reply's row count, which may be
// above max: callers index only up to min(result, max). Rows of that range that
// a cut body did not deliver are left zeroed.
int DecodeQuoteList(FullQuoteRow* out, int max);
// 1318 for one instrument: the stored quote and second record after the reply;
// 0 for a null instrument.
int DecodeQuoteOne(InstrumentRecord* r, QuoteRecord* quote, QuoteExtRecord* ext);
// 1341, 1342, 1396, 1397: returns the rows decoded (at most max).
int DecodeQuoteRows(ListQuoteRow* out, int max);
// 1319: returns the rows decoded (at most max).
int DecodeOrderQueue(OrderQueueRow* out, int max);
// 1390, 1395, 1398: with a list, the running indexes of the known rows (at most
// max) and their number; without, the reply's row count. Other codes give 0.
int DecodeStockListData(int code, std::int16_t* list, int max);
// 4029: returns the rows decoded.
int DecodeDayQuotes();

// 1302/1335 style minute replies: out holds 240 records, all numbered 09:30-11:29
// and 13:00-14:59 whatever the count; the day goes to the intraday cache.
// Returns the minute count (at most 240), 0 for a cut body (nothing cached).
int DecodeMinuteData(const InstrumentRecord* r, MinuteRecord* out);
// A past day: its u32 value to *dayValue, cached under date.
int DecodeHisMinuteData(const InstrumentRecord* r, MinuteRecord* out, std::uint32_t* dayValue, int date);

// Intraday statistics by request code into out, room for capacity records:
// 1307 MinuteRecord (M14, M18), 1308 float (null instrument: 0), 1385 16-byte
// records (at most 100), 1380/1381 FlowRecord, 1391/1392/1393 StatRow.
// Returns the records decoded; 0 for a cut body or another code.
int DecodeIntradayStats(int code, const InstrumentRecord* r, void* out, int capacity);
// 1394: one record at +0; 1 when it was whole.
int DecodeTickStats(StatRow* out);

// Ticks, details and tick-by-tick lists: out (room for max) is cleared first;
// the result is the records decoded, 0 for a cut body.
int DecodeTicks(const InstrumentRecord* r, TickRecord* out, int max);
// A past day: its u32 value to *value; trade counts only for three-decimal funds.
int DecodeHisTicks(const InstrumentRecord* r, TickRecord* out, int max, std::uint32_t* value);
int DecodeDetailTrades(const InstrumentRecord* r, DetailRecord* out, int max);
int DecodeHisDetailTrades(const InstrumentRecord* r, DetailRecord* out, int max, std::uint16_t* value);
// 1361/1362 and 1366/1367 (masked): the u32 at +2 to *value.
int DecodeTradeSeq(const InstrumentRecord* r, TradeSeqRecord* out, int max, std::uint32_t* value);
int DecodeOrderSeq(const InstrumentRecord* r, OrderSeqRecord* out, int max, std::uint32_t* value);
// 1 and the u32 at +8 to *value when the reply names the instrument, else 0.
int DecodeTickSeqReply(const InstrumentRecord* r, std::uint32_t* value);

// Bars of an analysis request (room for max); day bars with first >= 0 go to the
// day-bar cache in download blocks. Returns the bars decoded, 0 for a cut body.
int DecodeAnalysisData(const InstrumentRecord* r, BarRecord* out, int max, int period, int first);
// Plain 32-byte bars of a download: day (kind 4) or 5-minute (kind 0) files get
// them; the writer's result, 1 when nothing was to be written, 0 for a length
// beyond the body.
int DecodeDownloadBars(const InstrumentRecord* r);
// One piece of kind 10 (form 0) or 11 (form 1) into buffer: 1 when copied.
int DecodeDataPiece(int* form, std::uint32_t* total, std::uint32_t* length, std::uint8_t* buffer,
                    std::uint32_t capacity);

// Price table rows after a 3-level quote block (room for max); the count decoded.
int DecodePriceTable(const InstrumentRecord* r, PriceTableRecord* out, int max);
// A past day: the u32 at +2 to *value, rows from +6.
int DecodeHisPriceTable(const InstrumentRecord* r, PriceTableRecord* out, int max, std::uint32_t* value);
// 1322 into the CDP unit's record; 0 for a null record or a cut body.
int DecodeCdpData(const InstrumentRecord* r, CdpRecord* out);
// 4044: the instrument's day-statistics records (88 bytes each) replace its
// ".cah" file and mark its detail record current. 1 when written; 0 when the
// reply is dropped (length not count x 88, more than a file holds, unknown
// instrument or detail record, file not writable).
int DecodeDayStats();
// The ".cah" file of an exchange instrument (market 0 or 1, six-character
// code) under the data folder; empty for other markets or codes.
std::string DayStatCachePath(int market, const char* code);
inline constexpr int kDayStatCacheRecord = 88;
inline constexpr int kDayStatCacheMax = 340;

// Nine boards; per board only known instruments with a previous close, at most
// 20. Returns 1, 0 when the body is shorter than the rows it announces (the
// boards then hold what arrived whole).
int DecodeRankingBoards(RankingBoard out[kRankingBoards]);
// The board rows of a ranking body s; `keep` says which instruments stay (the
// hosts differ in what they know). Returns 1 when the body holds every board.
int DecodeRankingBody(const ReplySource& s, RankingBoard out[kRankingBoards],
                      const std::function<bool(std::uint8_t market, const char* code)>& keep);

// File length (u32 at +0); flag = byte at +4, md5 (33 bytes) the 32 characters
// at +5 when the flag is 1, else empty. 0 for a body too short.
std::uint32_t DecodeFileInfo(std::uint8_t* flag, char* md5);
std::uint32_t DecodeFileInfoBody(const ReplySource& s, std::uint8_t* flag, char* md5);
// The piece's bytes after +4 to out (capacity bytes, a zero after them); returns
// the u32 at +0, 0 with an empty out when the piece does not fit.
std::uint32_t DecodeFilePiece(std::uint8_t* out, std::size_t capacity);
// The catalogue text from +2 (cut to capacity - 1, zero-ended); the i16 at +0.
int DecodeF10Catalog(char* out, std::size_t capacity);
// Titles to the shared table; the count kept (at most 40 and what the body holds).
int DecodeF10Titles();
// Text of 1..30720 bytes to out (capacity bytes, zero-ended); its length, else 0.
int DecodeF10Text(char* out, std::size_t capacity);
// The same from a given body: title count byte at 0, rows from +2; text from +12,
// its length the u16 at lengthAt.
int DecodeF10TitleBody(const ReplySource& s);
int DecodeF10TextBody(const ReplySource& s, int lengthAt, char* out, std::size_t capacity);

// 1379: without out the announced count; else up to min(max, 100) 32-byte
// event records copied, and their number.
int DecodeMarketEvents(std::uint8_t* out, int max);
// 4051: four lists of up to 80 instruments with a value each, a host name and
// a text. Counts are given in list order (first .. fourth).
inline constexpr int kPopularityLists = 4;
inline constexpr int kPopularityRows = 80;
struct PopularityReply {
    std::uint32_t head[3] = {};
    std::string hostName;  // UTF-8
    int count[kPopularityLists] = {};
    std::int16_t index[kPopularityLists][kPopularityRows] = {};
    std::uint32_t value[kPopularityLists][kPopularityRows] = {};
    std::string text;  // UTF-8
};
// 1 when every entry is known; an unknown instrument empties its list, leaves the
// later lists and the text empty and gives 0, as does a body shorter than the
// fixed layout. A text longer than the body is cut to what arrived.
int DecodePopularity(PopularityReply* out);

// 4080: 372-byte records (room for max), sorted by CompareModuleRecords; the
// i16 at +0 to *total. Returns the records copied.
int DecodeModuleQuery(std::uint8_t* out, int max, int* total);
// true when record a goes before b: u32 at +4 descending, then u32 at +8 descending.
bool CompareModuleRecords(const std::uint8_t* a, const std::uint8_t* b);
// The signal table bytes from +20 (at most capacity); a, b = the u32s at +0, +4.
int DecodeSignalTable(std::uint8_t* out, int capacity, std::uint32_t* a, std::uint32_t* b);
