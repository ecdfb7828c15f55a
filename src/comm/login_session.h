#pragma once
// The login exchange with the main host: the shared request buffer every builder
// writes into, the login-time requests and decoders, and the session state they
// leave behind (host date and time, trading sessions, capability flags, notices,
// the session XOR table). UI thread only.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "core/bar_records.h"
#include "core/records.h"
#include "core/session_clock.h"

// ---- Session state ----
extern std::uint8_t g_SessionXorTable[6];
extern std::time_t g_ServerTime;
// The seconds of day of the trading clock are g_LocalLoginSeconds and
// g_HostLoginSeconds (session_clock.h).
extern int g_LoginHostDate;      // the host's date, YYYYMMDD
extern int g_HostNewProtocol;    // capability bits 0x10 and 0x20 both set
extern int g_HostNewProtocol2;   // g_HostNewProtocol and the second-flags bit
extern int g_HostNewMinuteProtocol;  // capability bit 0x20
extern int g_HostVersionChecked;     // the host answered 4059
extern int g_HostOptionFlag;         // login reply byte 58 bit 0, for the main frame
extern std::uint8_t g_NoticeVersion;
extern std::uint8_t g_NoticeVersion2;  // second version byte (pushed notices)
extern int g_NoticeForm;               // 0: notices by code 5, else code 10
extern int g_PushNoticesEnabled;       // option: pushed notices
extern int g_UseBranchId;              // option: code 10 carries the branch id
extern int g_BranchId;
extern char g_HostServerName[21];
extern std::uint16_t g_TradeSessionCount;
extern char g_TradeSessionNames[1][10];
extern char g_PushNoticeText[31];
extern char g_PushNoticeId[33];
extern char g_HostExtraText[101];

struct RemoteMsgEntry {
    char name[18];
    char kind;  // 'u' or '|'
};
inline constexpr int kMaxRemoteMsgEntries = 12;
extern RemoteMsgEntry g_RemoteMsgEntries[kMaxRemoteMsgEntries];
extern int g_RemoteMsgCount;

// Opens a web page in the system browser; set by the application. Only http and
// https addresses reach it, at most once per day.
using OpenPageFn = std::function<void(const std::string& url)>;
void SetOpenPageHook(OpenPageFn fn);
// True for "http://..." and "https://..." (case-insensitive scheme).
bool IsWebAddress(const char* text);

// Clears the session state (start-up, tests).
void ResetLoginSession();

// ---- The request buffer ----
inline constexpr std::size_t kRequestBufferSize = 2068;

class RequestBuffer {
public:
    RequestBuffer();
    ~RequestBuffer();
    RequestBuffer(const RequestBuffer&) = delete;
    RequestBuffer& operator=(const RequestBuffer&) = delete;

    // 0 without a main connection; 1 when the buffer is ready.
    int Init();
    std::uint8_t* data() { return buf_; }

    // Login exchange (tags and ids set by the caller).
    int ReqLoginInfo(std::uint8_t level = 1);
    int ReqRemoteMsgConfig();
    int ReqKeepAlive();
    int ReqNotices();
    int ReqNoticeConfig();
    int ReqMarketCount(int market, std::uint32_t date);

    // Catalogue (request_catalogue.cpp).
    int ReqUserCheck(const char* user, const char* password);
    int ReqVersionCheck(const char* clientId, float version, int autoUpOption);
    int ReqCodeTablePage(int market, int first);
    int ReqBaseBlocks(int n, const std::uint8_t* keys7);
    int ReqGbbq(int n, const std::uint8_t* keys7);
    int SendQuoteList(const std::uint8_t* entries11, int n);
    int ReqQuote(const InstrumentRecord* r);
    int ReqQuoteList(const std::uint8_t* keys7, int n);
    int ReqSortedQuotes(int category, int sortKey, int firstRow, int rows, int order);
    int ReqQuotesByList(const std::uint8_t* keys7, int n);
    int ReqOrderQueue(const std::uint8_t* entries11, int n, bool withXor);
    int ReqMinuteData(const InstrumentRecord* r, int* count, void* outMinutes, const TradingSessions* sessions);
    int ReqHisMinuteData(const InstrumentRecord* r, std::uint32_t date);
    int ReqTicks(const InstrumentRecord* r, int first, int count, bool form);
    int ReqHisTicks(const InstrumentRecord* r, std::uint32_t date, int first, int count);
    // Bars answered locally: their number (> 0) in outBars; 0 sent, or nothing sent
    // for a delisted instrument outside day bars or without its record; -1 refused
    // or nothing to serve.
    int ReqAnalysisData(const InstrumentRecord* r, int first, int count, int period, int multiplier,
                        BarRecord* outBars = nullptr);
    int ReqFileInfo(const char* fileName);
    // 1307, 1308, 1380, 1381, 1391..1393 (10 bytes) and 1385 (a and b follow); 0 for other codes.
    int ReqIntradayStats(int code, const InstrumentRecord* r, std::uint32_t a = 0, std::uint32_t b = 0);
    int ReqTickStats(const InstrumentRecord* r);
    int ReqDetailTrades(const InstrumentRecord* r, int first, int count);
    int ReqHisDetailTrades(const InstrumentRecord* r, std::uint32_t date, int first, int count);
    int ReqTradeSeqHead(const InstrumentRecord* r, std::uint32_t value);
    int ReqTradeSeq(const InstrumentRecord* r, std::uint32_t start, int count, bool form);
    int ReqOrderSeqHead(const InstrumentRecord* r, std::uint32_t value);
    int ReqOrderSeq(const InstrumentRecord* r, std::uint32_t start, int count, bool form);
    int ReqDayQuotes(const std::uint8_t* keys7, int n);
    int ReqDownloadBars(const InstrumentRecord* r, std::uint32_t startDate, std::uint32_t endDate, int kind);
    int ReqDataPiece(std::uint32_t a, std::uint32_t b, std::uint32_t pieceSize, int kind);
    int ReqPriceTable(const InstrumentRecord* r);
    int ReqHisPriceTable(const InstrumentRecord* r, std::uint32_t date);
    int ReqCdpData(const InstrumentRecord* r);
    int ReqFilePiece(const char* fileName, std::uint32_t offset);
    int ReqNewsTitles(int a, int b);
    int ReqInfoList(int a, int b);
    int ReqInfoItem(int a, int b, std::uint32_t c);
    int ReqF10Info(const char* code, int market);
    int ReqF10Catalog(const char* code, int a, std::uint32_t b);
    int ReqF10Titles(const char* code, int market, int category);
    int ReqF10Text(const char* code, int market, int category, const char* file, std::uint32_t offset,
                   std::uint32_t length, int c);
    int ReqMarketEvents(int kind, std::uint32_t fromId, std::uint32_t max);
    int ReqPopularity();
    // 1390, 1395 (11-byte entries), 1398 (7-byte keys); 0 without the newer protocol.
    int SendStockList(const std::uint8_t* entries, int n, int code, int entrySize);
    // criteria: the 9-byte record of 1344 (null: 1343).
    int ReqRankingBoards(int selA, int selB, const std::uint8_t* criteria);
    // 1 without a request when the day statistics are current.
    int ReqDayStats(const InstrumentRecord* r, int n);
    int ReqModuleQuery(int a, std::uint32_t b, int c, int d, const char* name, const char* text1,
                       const char* text2);
    int ReqSignalTable(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // Extended host (ext_host.h, ext_host_requests.cpp); all go out on g_pExtHostConn.
    int ExtReqMarkets();
    int ExtReqStatus();
    int ExtReqCodePage(std::uint32_t first, int count);
    int ExtReqTimePage(std::uint32_t first, int count);
    int ExtReqQuote(const InstrumentRecord* r);
    // keys10: n 10-byte keys (market, char[9] code); newerForm: 9226 when the host has it.
    int ExtReqQuoteList(const std::uint8_t* keys10, int n, int newerForm);
    int ExtReqSortedQuotes(int a, int b, int c, int d, int e);
    int ExtReqTicks(const InstrumentRecord* r, std::uint32_t first, int count);
    int ExtReqHisTicks(const InstrumentRecord* r, std::uint32_t date, std::uint32_t first, int count);
    int ExtReqTickChart(const InstrumentRecord* r, std::uint32_t date, std::uint32_t first, int count);
    // 1 answered from the intraday cache; else *count = -1 and the send's 1/0.
    int ExtReqTodayMinutes(const InstrumentRecord* r, int* count, void* outMinutes, const TradingSessions* sessions,
                           int flag);
    int ExtReqMinuteData(const InstrumentRecord* r, std::uint32_t date);
    // Bars answered locally: their number (> 0) in out; 0 sent; -1 refused or none.
    int ExtReqAnalysisData(const InstrumentRecord* r, int period, int multiplier, int first, int count,
                           BarRecord* outBars);
    int ExtReqDownloadBars(const InstrumentRecord* r, std::uint32_t startDate, std::uint32_t endDate, int kind);
    int ExtReqPriceTable(const InstrumentRecord* r);
    int ExtReqSeats(const InstrumentRecord* r, int a, int b);
    int ExtReqSeatTrack(int seat);
    int ExtReqRankingBoards(int a, int b);
    int ExtReqF10Titles(const char* code, int market, int category);
    int ExtReqF10Text(const char* code, int market, int category, const char* file, std::uint32_t offset,
                      std::uint32_t length, int c);
    int ExtReqFileInfo(const char* fileName);
    int ExtReqFilePiece(const char* fileName, std::uint32_t offset, std::uint32_t c = 0);
    int ExtReqModuleQuery(int a, std::uint32_t b, int c, int d, const char* text1, const char* text2,
                          const char* text3);
    // Hands the body to the extended connection: 1 sent or queued, 0 refused.
    int SendExt(std::size_t length);

    // Hands the body to the main connection: 1 sent or queued, 0 refused.
    int Send(std::size_t length);

private:
    std::uint8_t* buf_ = nullptr;
};

extern RequestBuffer* g_pRequestBuffer;
extern int g_ZFPeriod;  // [Other] ZFPeriod, carried by the ranked-quote requests

// Code 12: account text and second text; the login-accept reply follows.
int MainHostLogin(const char* account, const char* second);

// ---- Decoders of the login exchange (read g_MainReplyBody) ----
// stamps: A first exchange, A second, B first, B second.
int DecodeLoginReply(std::uint32_t stamps[4], std::uint8_t* status);
int DecodeRemoteMsgConfig();
void DecodeKeepAlive(int* result);
int DecodeUrgentNotice();
int DecodeNoticeConfig();
std::int16_t DecodeMarketCount();

// The urgent-notice record written to tmp/urgent.dat.
inline constexpr std::size_t kUrgentNoticeSize = 2175;
std::string UrgentNoticePath();
