#pragma once
// The extended-market host: its login, the login-time table downloads and the
// catalogue of quote, tick, minute, bar, price-table, seat, ranking, file, F10
// and module requests. Builders are members of RequestBuffer (declared in
// login_session.h, written in ext_host_requests.cpp) and go out on the extended
// connection; decoders read g_ExtReplyBody (ext_host_decoders.cpp). UI thread only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/reply_fields.h"
#include "core/bar_records.h"
#include "core/ext_code_tables.h"
#include "core/records.h"
#include "core/session_clock.h"

// ---- Request codes ----
namespace extcode {
inline constexpr std::uint16_t kStatus = 9200, kTimePage = 9203, kMarkets = 9204, kCodePage = 9205;
inline constexpr std::uint16_t kQuote = 9210, kQuoteList = 9211, kTicks = 9212, kMinutesOld = 9213,
                               kBars = 9215, kSorted = 9216, kPriceTable = 9217, kSeats = 9218,
                               kHisTicks = 9222, kHisMinOld = 9223, kTickChart = 9224, kRanking = 9225,
                               kQuoteListNew = 9226, kMinutesMid = 9227, kHisMinNew = 9228,
                               kDownloadBars = 9229;
inline constexpr std::uint16_t kLogin = 9300, kProbe = 9301, kFileInfo = 9304, kFilePiece = 9305;
inline constexpr std::uint16_t kF10Titles = 9400, kF10Text = 9401, kModuleQuery = 9402, kSeatTrack = 9420,
                               kMinutesNew = 9421;
}  // namespace extcode

// Body sizes of the fixed requests.
inline constexpr std::size_t kExtLoginSize = 82;
inline constexpr std::size_t kExtLoginReplyMin = 89;  // through the u16 at +87
inline constexpr int kExtPageRows = 500;              // rows of a code or time page the dialog asks
inline constexpr int kExtMaxListKeys = 200;           // keys of one 9211/9226 request
inline constexpr int kExtMaxMinutes = 1500;           // minute records the intraday cache holds
inline constexpr int kExtSeatSize = 38;
inline constexpr int kExtSeatTrackSize = 18;
inline constexpr int kExtModuleRecordSize = 372;
inline constexpr int kExtShortExtraSize = 48;

// Client protocol version sent at login.
inline constexpr float kExtClientVersion = 2.50f;
// Host versions from which the newer forms apply (compared as f32: a host that
// reports 2.12 as f32 is at least 2.12f).
inline constexpr float kExtVersionListForm = 2.12f;
inline constexpr float kExtVersionMinuteForm = 2.155f;
inline constexpr float kExtVersionTodayMinutes = 2.179f;

#pragma pack(push, 1)
// Key of a list entry: market and code, 10 bytes.
struct ExtListKey {
    std::uint8_t market;
    char code[9];
};
#pragma pack(pop)
static_assert(sizeof(ExtListKey) == 10);

// ---- State of the extended session ----
extern float g_ExtHostVersion;             // from the login reply
extern std::uint16_t g_ExtLoginWord;       // u16 at +87 of the login reply, for the reference files
extern std::atomic<int> g_ExtIdleCount;    // reset by the quote-list builders, raised by the frame timer
// The last status reply (9200); the same 31 bytes as the ds_code header, so it
// is the header CheckExtCodeCache compares with the local file.
extern ExtCodeHeader& g_ExtStatusRecord;
// The 20-character login key (a setting; both sides share its value).
extern std::string g_ExtLoginKey;

// Clears version, time offset, login word and idle count (start-up, tests).
void ResetExtHostSession();

// Request codes chosen by the host version.
std::uint16_t ExtQuoteListCode(bool newerFormAllowed);
std::uint16_t ExtTodayMinutesCode();
std::uint16_t ExtMinuteDataCode();

// The market and code of an instrument as a 10-byte list key.
void MakeExtListKey(const InstrumentRecord* r, std::uint8_t out[10]);

// ---- Services of the application that the login needs (the trading link and
// the status-bar repaint of stored quotes are the DecoderHooks of reply_decoders.h) ----
struct ExtHostServices {
    // The logged-in user's name and password (UTF-8). Default: empty texts.
    std::function<std::string()> userName;
    std::function<std::string()> password;
    // The u32 at offset 32 of the state-flag block. Default: 0.
    std::function<std::uint32_t()> stateFlag32;
    // First value of the user-data module's extended-login query. Default: 0.
    std::function<std::uint16_t()> extLoginValue;
};
void SetExtHostServices(ExtHostServices services);  // empty members take the defaults
const ExtHostServices& GetExtHostServices();

// ---- Login ----
// Code 9300: 82 bytes, bytes 2..81 enciphered with g_ExtLoginKey. 1 when sent.
int ExtHostLogin();
// 0 refused (the host's text, UTF-8, to *message), 1 accepted: g_ExtHostVersion,
// g_ExtLoginWord and g_ExtHostTimeOffset set. A body too short is refused.
int ExtHostLoginReply(std::string* message);
// Host minus local time of day in seconds, folded into -43200..43200.
int ExtTimeOffset(int hostHour, int hostMinute, int hostSecond, int localHour, int localMinute, int localSecond);

// ---- Decoders of the login-time tables ----
// 9204: up to 64 market rows to ds_mrk.dat; 1, 0 for none or a cut body.
int DecodeExtMarkets();
// 9200: the 31 bytes to out (may be null); 1, 0 for a cut body.
int DecodeExtStatus(ExtCodeHeader* out);
// 9205 / 9203: rows (room for max) and their count; 0 for a cut body.
int DecodeExtCodePage(ExtCodeRecord* out, int max);
int DecodeExtTimePage(TradingTimeRecord* out, int max);

// ---- Quotes ----
// 9211/9226/9216: stores every known row; keys of the rows (room for maxKeys,
// out may be null) and their number.
int DecodeExtQuoteRows(ExtListKey* outKeys, int maxKeys);
// 9210: the stored quote (and third record when it has one); 1, 0 unknown or cut.
int DecodeExtQuote(QuoteRecord* out, ExtQuoteExtra* outExtra);

// ---- Ticks ----
int DecodeExtTicks(TickRecord* out, int max);
int DecodeExtTickChart(TickRecord* out, int max, std::uint32_t* a, std::uint32_t* b);

// ---- Minutes (out holds max records, at most kExtMaxMinutes are used) ----
int DecodeExtTodayMinutes(const InstrumentRecord* r, MinuteRecord* out, const TradingSessions* sessions,
                          int wanted, int flag, int max = kExtMaxMinutes);
int DecodeExtMinuteData(const InstrumentRecord* r, MinuteRecord* out, std::uint32_t* dayValue, int date,
                        const TradingSessions* sessions, int wanted, int max = kExtMaxMinutes);

// ---- Bars ----
// Bars to out (room for max) with the zero-price and high/low repair; day bars
// with first >= 0 go to the day-bar cache. Returns the bars decoded.
int DecodeExtAnalysisData(const InstrumentRecord* r, BarRecord* out, int period, int first, int max);
// 9229: day bars of the instrument to its day file; 0 for another instrument or a cut body.
int DecodeExtDownloadBars(const InstrumentRecord* r);

// ---- Unit data, files and texts ----
int DecodeExtPriceTable(PriceTableRecord* out, int max);
// Seat lists of 38-byte records; both counts to the outs. 1, 0 for a cut body.
int DecodeExtSeats(std::uint8_t* bidSeats, std::uint8_t* askSeats, int max, int* bidCount, int* askCount);
int DecodeExtSeatTrack(std::uint8_t* out18, int max);
// Every entry of a known instrument kept (at most 20 a board). 1, 0 for a cut body.
int DecodeExtRankingBoards(RankingBoard out[kRankingBoards]);
// Titles to g_F10TitleTable; the count kept.
int DecodeExtF10Titles();
// Text of 1..30720 bytes to out (zero-ended); its length, else 0.
int DecodeExtF10Text(char* out, std::size_t capacity);
// Length (u32 at +0); flag = byte at +4; md5 (33 bytes) the text at +5 when the flag is 1.
std::uint32_t DecodeExtFileInfo(std::uint8_t* flag, char* md5);
// The piece's bytes to out (capacity bytes incl. the ending zero); *total = u32 at +0.
// Returns the piece length; 0 (nothing copied) when it does not fit.
int DecodeExtFilePiece(std::uint8_t* out, std::size_t capacity, std::uint32_t* total);
// 372-byte records (room for max), unsorted; *total = u32 at +0. Returns n.
int DecodeExtModuleQuery(std::uint8_t* out, int max, int* total);

// ---- Replies of the extended connection that the main frame decodes itself ----
struct ExtFrameHooks {
    // Tag 40, after the status was stored: the frame's periodic table check;
    // true when a table must be reloaded (the frame then reconnects). Default: none.
    std::function<void()> statusChecked;
    // Tag 42: CMainFrame::RepaintStatusQuotes. Default: none.
    std::function<void()> repaintStatusQuotes;
    // Tag 43: the keys of the rows for the radar and condition alerts. Default: none.
    std::function<void(const ExtListKey* keys, int n)> radarRows;
    // Tag 101 accepted: UM_HOST_RECONNECTED to the active composite view. Default: none.
    std::function<void()> reloadActiveView;
    // Tag 101 refused: the host's text. Default: none (the connection is closed here).
    std::function<void(const std::string& text)> loginRefused;
};
ExtFrameHooks& GetExtFrameHooks();
// Decodes a reply of the extended connection by its tag (40, 42, 43, 44, 101);
// false for tags the frame does not decode itself.
bool HandleExtFrameReply(int tag);
