#include "comm/request_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "comm/reply_decoders.h"
#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/bar_files.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "comm/comm_globals.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// u16 market (sign-extended market byte), char[6] code.
void PutInstrument(std::uint8_t* p, const InstrumentRecord* r) {
    const std::int16_t m = static_cast<std::int8_t>(r->market);
    std::memcpy(p, &m, 2);
    std::memcpy(p + 2, r->code, 6);
}

void CopyLimited(std::uint8_t* dst, const char* src, std::size_t limit) {
    if (src) std::memcpy(dst, src, strnlen(src, limit));
}

}  // namespace

int RequestBuffer::ReqUserCheck(const char* user, const char* password) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 32);
    wire::PutU16(buf_, reqcode::kUserCheck);
    CopyLimited(buf_ + 2, user, 12);
    CopyLimited(buf_ + 15, password, 12);
    const int r = Send(32);
    std::memset(buf_, 0, 32);  // the password does not stay in the buffer
    return r;
}

int RequestBuffer::ReqVersionCheck(const char* clientId, float version, int autoUpOption) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 32);
    wire::PutU16(buf_, reqcode::kVersionCheck);
    CopyLimited(buf_ + 2, clientId, 10);
    std::memcpy(buf_ + 13, &version, 4);
    buf_[17] = static_cast<std::uint8_t>(autoUpOption - 1);
    if (g_Level2Mode) {
        buf_[18] = 'T';
        UserCommLogin who;
        const auto& hook = GetCatalogueHooks().userCommLogin;
        if (hook && hook(who)) {
            buf_[19] = who.level[1];
            const std::string account = plat::Utf8ToGbk(who.account);
            CopyLimited(buf_ + 20, account.c_str(), 11);
        }
    } else if (g_BrokerEdition || g_BrokerEdition2) {
        const std::string name = plat::Utf8ToGbk(kBrokerProductName);
        CopyLimited(buf_ + 20, name.c_str(), 11);
    }
    buf_[31] = 2;
    return Send(32);
}

int RequestBuffer::ReqCodeTablePage(int market, int first) {
    if (!buf_) return 0;
    wire::PutU16(buf_, reqcode::kCodeTablePage);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(market));
    wire::PutU16(buf_ + 4, static_cast<std::uint16_t>(first));
    return Send(6);
}

namespace {
int SendKeyList(RequestBuffer& rb, std::uint16_t code, int n, const std::uint8_t* keys) {
    std::uint8_t* b = rb.data();
    if (!b || !keys || n < 0 || 4 + 7 * static_cast<std::size_t>(n) > proto::kMaxRequestBody) return 0;
    wire::PutU16(b, code);
    wire::PutU16(b + 2, static_cast<std::uint16_t>(n));
    std::memcpy(b + 4, keys, 7 * static_cast<std::size_t>(n));
    return rb.Send(4 + 7 * static_cast<std::size_t>(n));
}
}  // namespace

int RequestBuffer::ReqBaseBlocks(int n, const std::uint8_t* keys7) { return SendKeyList(*this, reqcode::kBaseBlocks, n, keys7); }
int RequestBuffer::ReqGbbq(int n, const std::uint8_t* keys7) { return SendKeyList(*this, reqcode::kGbbq, n, keys7); }

int RequestBuffer::SendQuoteList(const std::uint8_t* entries11, int n) {
    if (!buf_ || !entries11 || n < 0 || 4 + 11 * static_cast<std::size_t>(n) > proto::kMaxRequestBody) return 0;
    wire::PutU16(buf_, reqcode::kQuoteList);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(n));
    std::memcpy(buf_ + 4, entries11, 11 * static_cast<std::size_t>(n));
    return Send(4 + 11 * static_cast<std::size_t>(n));
}

namespace {
// One 11-byte entry: key and the stored quote's time stamp (0 when unknown).
void StampedEntry(std::uint8_t* out, const std::uint8_t* key7) {
    std::memcpy(out, key7, 7);
    std::uint32_t stamp = 0;
    if (g_pStockDataManager) {
        char code[7];
        std::memcpy(code, key7 + 1, 6);
        code[6] = '\0';
        if (InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, key7[0])) {
            QuoteRecord q{};
            g_pStockDataManager->GetCurrentQuote(r, &q);
            stamp = q.stamp;
        }
    }
    std::memcpy(out + 7, &stamp, 4);
}
}  // namespace

int RequestBuffer::ReqQuote(const InstrumentRecord* r) {
    if (!r) return 0;
    std::uint8_t key[7];
    key[0] = r->market;
    std::memcpy(key + 1, r->code, 6);
    return ReqQuoteList(key, 1);
}

int RequestBuffer::ReqQuoteList(const std::uint8_t* keys7, int n) {
    if (!buf_ || !keys7 || n < 0 || 4 + 11 * static_cast<std::size_t>(n) > proto::kMaxRequestBody) return 0;
    std::uint8_t entries[11 * 186];
    for (int i = 0; i < n; ++i) StampedEntry(entries + 11 * i, keys7 + 7 * i);
    return SendQuoteList(entries, n);
}

int RequestBuffer::ReqSortedQuotes(int category, int sortKey, int firstRow, int rows, int order) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 20);
    wire::PutU16(buf_, g_HostNewProtocol ? reqcode::kSortedNew : reqcode::kSortedOld);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(category));
    wire::PutU16(buf_ + 4, static_cast<std::uint16_t>(sortKey));
    wire::PutU16(buf_ + 6, static_cast<std::uint16_t>(firstRow));
    wire::PutU16(buf_ + 8, static_cast<std::uint16_t>(rows));
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(order));
    wire::PutU16(buf_ + 12, static_cast<std::uint16_t>(g_ZFPeriod));
    return Send(20);
}

int RequestBuffer::ReqQuotesByList(const std::uint8_t* keys7, int n) {
    if (!buf_ || !keys7 || n < 0 || 12 + 7 * static_cast<std::size_t>(n) > proto::kMaxRequestBody) return 0;
    std::memset(buf_, 0, 12);
    wire::PutU16(buf_, g_HostNewProtocol ? reqcode::kListNew : reqcode::kListOld);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(g_ZFPeriod));
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(n));
    std::memcpy(buf_ + 12, keys7, 7 * static_cast<std::size_t>(n));
    return Send(12 + 7 * static_cast<std::size_t>(n));
}

int RequestBuffer::ReqOrderQueue(const std::uint8_t* entries11, int n, bool withXor) {
    const std::size_t len = 4 + 11 * static_cast<std::size_t>(std::max(n, 0)) + (withXor ? 1 : 0);
    if (!buf_ || !entries11 || n < 0 || len > proto::kMaxRequestBody) return 0;
    wire::PutU16(buf_, reqcode::kOrderQueue);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(n));
    std::memcpy(buf_ + 4, entries11, 11 * static_cast<std::size_t>(n));
    if (withXor) buf_[len - 1] = g_SessionXorTable[5];
    return Send(len);
}

int RequestBuffer::ReqMinuteData(const InstrumentRecord* r, int* count, void* outMinutes,
                                 const TradingSessions* sessions) {
    if (!r || !buf_) return 0;
    if (outMinutes && count && *count > 0 && *count <= kDayMinuteRecords && sessions) {
        // A complete cache of today answers without a request. One record more
        // than a day: the exchanges' cache holds 240 and leaves it empty (nothing
        // follows 15:00), an extended instrument's may go on.
        MinuteRecord cached[kDayMinuteRecords + 1];
        std::memset(cached, 0, sizeof cached);
        if (ReadIntradayCache(r, cached, sizeof cached, 0, nullptr, 0)) {
            const int t0 = MinuteIndexToTime(0, 1, sessions);
            const int m0 = cached[0].minute;
            const int k = *count - (t0 - m0) - 1;
            const int last = *count - 1;
            if (k >= 0 && cached[last].minute == MinuteIndexToTime(k, 1, sessions) && cached[last].price > 0.0001f &&
                cached[last + 1].price < 0.0001f) {
                std::memcpy(outMinutes, cached, static_cast<std::size_t>(*count) * sizeof(MinuteRecord));
                return 1;
            }
        }
    }
    if (count) *count = -1;
    std::uint16_t code = reqcode::kMinutesOld;
    if (IsThreeDecimalFund(r)) code = reqcode::kMinutesFund;
    else if (g_HostNewMinuteProtocol) code = reqcode::kMinutesNew;
    std::memset(buf_, 0, 14);
    wire::PutU16(buf_, code);
    PutInstrument(buf_ + 2, r);
    return Send(14);
}

int RequestBuffer::ReqHisMinuteData(const InstrumentRecord* r, std::uint32_t date) {
    if (!r || !buf_) return 0;
    std::uint16_t code = reqcode::kHisMinOld;
    if (IsThreeDecimalFund(r)) code = reqcode::kHisMinFund;
    else if (g_HostNewMinuteProtocol) code = reqcode::kHisMinNew;
    wire::PutU16(buf_, code);
    PutU32(buf_ + 2, date);
    buf_[6] = r->market;
    std::memcpy(buf_ + 7, r->code, 6);
    return Send(13);
}

int RequestBuffer::ReqTicks(const InstrumentRecord* r, int first, int count, bool form) {
    if (!r || !buf_) return 0;
    wire::PutU16(buf_, form ? reqcode::kTicksForm : reqcode::kTicks);
    PutInstrument(buf_ + 2, r);
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(first));
    wire::PutU16(buf_ + 12, static_cast<std::uint16_t>(count));
    return Send(14);
}

int RequestBuffer::ReqHisTicks(const InstrumentRecord* r, std::uint32_t date, int first, int count) {
    if (!r || !buf_) return 0;
    wire::PutU16(buf_, IsThreeDecimalFund(r) ? reqcode::kHisTicksFund : reqcode::kHisTicks);
    PutU32(buf_ + 2, date);
    PutInstrument(buf_ + 6, r);
    wire::PutU16(buf_ + 14, static_cast<std::uint16_t>(first));
    wire::PutU16(buf_ + 16, static_cast<std::uint16_t>(count));
    return Send(18);
}

namespace {

// The K-line chart's StoreBarVolume when it is not there: volume and amount as
// the bar files keep them, index counts from the quote.
void DefaultStoreBarVolume(const InstrumentRecord* r, BarRecord* bar, const QuoteRecord& q, double volume) {
    bar->volume = static_cast<std::uint32_t>(std::max(volume, 0.0));
    const float factor = r->amountFactor > 0 ? r->amountFactor : 1.0f;
    bar->amount = q.amount * factor;
    if (IsIndexStock(r)) {
        std::uint16_t up, down;
        std::memcpy(&up, reinterpret_cast<const std::uint8_t*>(&q) + 80, 2);
        std::memcpy(&down, reinterpret_cast<const std::uint8_t*>(&q) + 120, 2);
        bar->count1 = up;
        bar->count2 = down;
    }
}

// Today's bar of a cache read brought up to the stored quote.
void RefreshTodayBar(InstrumentRecord* r, BarRecord* bar) {
    if (!g_pStockDataManager || static_cast<int>(bar->date) != g_DataDate) return;
    QuoteRecord q{};
    if (!g_pStockDataManager->GetCurrentQuote(r, &q)) return;
    const float last = q.last;
    if (!(last > 0.0001f)) return;
    auto orLast = [last](float v) { return v < 0.0003f ? last : v; };
    bar->open = orLast(q.open);
    bar->high = orLast(q.high);
    bar->low = orLast(q.low);
    bar->close = last;
    const auto& hook = GetCatalogueHooks().storeBarVolume;
    if (hook) hook(r, bar, q, static_cast<double>(q.volume), 0);
    else DefaultStoreBarVolume(r, bar, q, static_cast<double>(q.volume));
}

}  // namespace

int RequestBuffer::ReqAnalysisData(const InstrumentRecord* r, int first, int count, int period, int multiplier,
                                   BarRecord* outBars) {
    if (!r) return 0;
    const bool delisted = IsDelistedStockCode(r);
    if (delisted && period != 4) return 0;
    InstrumentRecord* stored = nullptr;
    if (g_pStockDataManager) {
        char key[7] = {};
        std::memcpy(key, r->code, 6);
        stored = g_pStockDataManager->GetStockByCode(key, r->market);
    }
    if (outBars && count > 0 && stored) {
        if (!g_MainHostOnline) {
            // Off line no request goes out: no bars must not read as "sent".
            const int n = ReadRecentBars(*g_pStockDataManager, stored, outBars, count, period, std::max(first, 0),
                                         GetPeriodUnit(period));
            return n > 0 ? n : -1;
        }
        if (period == 4 && g_NetBatchSize > 0) {
            const int block = std::max((first + count) / g_NetBatchSize, 1);
            char key[7] = {};
            std::memcpy(key, r->code, 6);
            const int n = ReadBarCache(key, r->market, outBars, count, 4, block);
            if (n > 0) {
                RefreshTodayBar(stored, &outBars[n - 1]);
                return n;
            }
        }
    }
    if (!buf_) return -1;
    if (delisted) {
        // The host knows the instrument under its former market and code.
        const auto& find = GetCoreHooks().findDelisted;
        char key[7] = {};
        std::memcpy(key, r->code, 6);
        const std::uint8_t* rec = find ? find(key) : nullptr;
        if (!rec) return 0;
        std::memset(buf_, 0, 14);
        wire::PutU16(buf_, reqcode::kBarsDelisted);
        std::memcpy(buf_ + 2, rec + 16, 2);
        std::memcpy(buf_ + 4, rec + 18, 6);
        wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(first));
        wire::PutU16(buf_ + 12, static_cast<std::uint16_t>(count));
        return Send(14) ? 0 : -1;
    }
    wire::PutU16(buf_, reqcode::kBars);
    PutInstrument(buf_ + 2, r);
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(period));
    wire::PutU16(buf_ + 12, static_cast<std::uint16_t>(multiplier));
    wire::PutU16(buf_ + 14, static_cast<std::uint16_t>(first));
    wire::PutU16(buf_ + 16, static_cast<std::uint16_t>(count));
    return Send(18) ? 0 : -1;
}

int RequestBuffer::ReqFileInfo(const char* fileName) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 42);
    wire::PutU16(buf_, reqcode::kFileInfo);
    CopyLimited(buf_ + 2, fileName, 39);
    return Send(42);
}

namespace {

// Code, instrument and the fields after it; size is the whole body.
std::uint8_t* InstrumentBody(std::uint8_t* b, std::uint16_t code, const InstrumentRecord* r, std::size_t size) {
    std::memset(b, 0, size);
    wire::PutU16(b, code);
    PutInstrument(b + 2, r);
    return b;
}

void PutCodeOnly(std::uint8_t* p, const char* code) {
    if (code) std::memcpy(p, code, strnlen(code, 6));
}

}  // namespace

int RequestBuffer::ReqIntradayStats(int code, const InstrumentRecord* r, std::uint32_t a, std::uint32_t b) {
    if (!r || !buf_) return 0;
    switch (code) {
    case reqcode::kMinuteCounts: case reqcode::kMinuteSeries: case reqcode::kFlowA: case reqcode::kFlowB:
    case reqcode::kStats1: case reqcode::kStats2: case reqcode::kStats3:
        InstrumentBody(buf_, static_cast<std::uint16_t>(code), r, 10);
        return Send(10);
    case reqcode::kIntradayWide:
        InstrumentBody(buf_, reqcode::kIntradayWide, r, 18);
        PutU32(buf_ + 10, a);
        PutU32(buf_ + 14, b);
        return Send(18);
    default: return 0;
    }
}

int RequestBuffer::ReqTickStats(const InstrumentRecord* r) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, reqcode::kTickStats, r, 10);
    return Send(10);
}

int RequestBuffer::ReqDetailTrades(const InstrumentRecord* r, int first, int count) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, reqcode::kDetails, r, 14);
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(first));
    wire::PutU16(buf_ + 12, static_cast<std::uint16_t>(count));
    return Send(14);
}

int RequestBuffer::ReqHisDetailTrades(const InstrumentRecord* r, std::uint32_t date, int first, int count) {
    if (!r || !buf_) return 0;
    wire::PutU16(buf_, reqcode::kHisDetails);
    PutU32(buf_ + 2, date);
    PutInstrument(buf_ + 6, r);
    wire::PutU16(buf_ + 14, static_cast<std::uint16_t>(first));
    wire::PutU16(buf_ + 16, static_cast<std::uint16_t>(count));
    return Send(18);
}

int RequestBuffer::ReqTradeSeqHead(const InstrumentRecord* r, std::uint32_t value) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, reqcode::kTradeSeqHead, r, 16);
    PutU32(buf_ + 10, value);
    buf_[14] = r->market == 0 ? 1 : 0;
    return Send(16);
}

int RequestBuffer::ReqTradeSeq(const InstrumentRecord* r, std::uint32_t start, int count, bool form) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, form ? reqcode::kTradeSeqForm : reqcode::kTradeSeq, r, 16);
    PutU32(buf_ + 10, start);
    wire::PutU16(buf_ + 14, static_cast<std::uint16_t>(count));
    return Send(16);
}

int RequestBuffer::ReqOrderSeqHead(const InstrumentRecord* r, std::uint32_t value) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, reqcode::kOrderSeqHead, r, 16);
    PutU32(buf_ + 10, value);
    buf_[14] = g_SessionXorTable[5];
    return Send(16);
}

int RequestBuffer::ReqOrderSeq(const InstrumentRecord* r, std::uint32_t start, int count, bool form) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, form ? reqcode::kOrderSeqForm : reqcode::kOrderSeq, r, 16);
    PutU32(buf_ + 10, start);
    wire::PutU16(buf_ + 14, static_cast<std::uint16_t>(count));
    return Send(16);
}

int RequestBuffer::ReqDayQuotes(const std::uint8_t* keys7, int n) { return SendKeyList(*this, reqcode::kDayQuotes, n, keys7); }

int RequestBuffer::ReqDownloadBars(const InstrumentRecord* r, std::uint32_t startDate, std::uint32_t endDate,
                                   int kind) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, reqcode::kDownloadBars, r, 20);
    PutU32(buf_ + 10, startDate);
    PutU32(buf_ + 14, endDate);
    wire::PutU16(buf_ + 18, static_cast<std::uint16_t>(kind));
    return Send(20);
}

int RequestBuffer::ReqDataPiece(std::uint32_t a, std::uint32_t b, std::uint32_t pieceSize, int kind) {
    if (!buf_) return 0;
    wire::PutU16(buf_, reqcode::kDataPiece);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(kind));
    PutU32(buf_ + 4, a);
    PutU32(buf_ + 8, b);
    PutU32(buf_ + 12, pieceSize);
    return Send(16);
}

int RequestBuffer::ReqPriceTable(const InstrumentRecord* r) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, reqcode::kPriceTable, r, 10);
    return Send(10);
}

int RequestBuffer::ReqHisPriceTable(const InstrumentRecord* r, std::uint32_t date) {
    if (!r || !buf_) return 0;
    wire::PutU16(buf_, reqcode::kHisPriceTable);
    PutU32(buf_ + 2, date);
    PutInstrument(buf_ + 6, r);
    return Send(14);
}

int RequestBuffer::ReqCdpData(const InstrumentRecord* r) {
    if (!r || !buf_) return 0;
    InstrumentBody(buf_, reqcode::kCdp, r, 10);
    return Send(10);
}

int RequestBuffer::ReqFilePiece(const char* fileName, std::uint32_t offset) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 110);
    wire::PutU16(buf_, reqcode::kFilePiece);
    PutU32(buf_ + 2, offset);
    PutU32(buf_ + 6, 30000);
    CopyLimited(buf_ + 10, fileName, 99);
    return Send(110);
}

namespace {
int SendTwoU16(RequestBuffer& rb, std::uint16_t code, int a, int b) {
    std::uint8_t* p = rb.data();
    if (!p) return 0;
    wire::PutU16(p, code);
    wire::PutU16(p + 2, static_cast<std::uint16_t>(a));
    wire::PutU16(p + 4, static_cast<std::uint16_t>(b));
    return rb.Send(6);
}
}  // namespace

int RequestBuffer::ReqNewsTitles(int a, int b) { return SendTwoU16(*this, reqcode::kNewsTitles, a, b); }
int RequestBuffer::ReqInfoList(int a, int b) { return SendTwoU16(*this, reqcode::kInfoList, a, b); }

int RequestBuffer::ReqInfoItem(int a, int b, std::uint32_t c) {
    if (!buf_) return 0;
    wire::PutU16(buf_, reqcode::kInfoItem);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(a));
    wire::PutU16(buf_ + 4, static_cast<std::uint16_t>(b));
    PutU32(buf_ + 6, c);
    return Send(10);
}

int RequestBuffer::ReqF10Info(const char* code, int market) {
    if (!code || !buf_) return 0;
    std::memset(buf_, 0, 10);
    wire::PutU16(buf_, reqcode::kF10Info);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(market));
    PutCodeOnly(buf_ + 4, code);
    return Send(10);
}

int RequestBuffer::ReqF10Catalog(const char* code, int a, std::uint32_t b) {
    if (!code || !buf_) return 0;
    std::memset(buf_, 0, 14);
    wire::PutU16(buf_, reqcode::kF10Catalog);
    PutU32(buf_ + 2, b);
    wire::PutU16(buf_ + 6, static_cast<std::uint16_t>(a));
    PutCodeOnly(buf_ + 8, code);
    return Send(14);
}

int RequestBuffer::ReqF10Titles(const char* code, int market, int category) {
    if (!code || !buf_) return 0;
    std::memset(buf_, 0, 14);
    wire::PutU16(buf_, reqcode::kF10Titles);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(market));
    PutCodeOnly(buf_ + 4, code);
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(category));
    return Send(14);
}

int RequestBuffer::ReqF10Text(const char* code, int market, int category, const char* file, std::uint32_t offset,
                              std::uint32_t length, int c) {
    if (!code || !buf_) return 0;
    std::memset(buf_, 0, 104);
    wire::PutU16(buf_, reqcode::kF10Text);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(market));
    PutCodeOnly(buf_ + 4, code);
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(category));
    CopyLimited(buf_ + 12, file, 78);
    PutU32(buf_ + 92, offset);
    PutU32(buf_ + 96, length);
    wire::PutU16(buf_ + 100, static_cast<std::uint16_t>(c));
    return Send(104);
}

int RequestBuffer::ReqMarketEvents(int kind, std::uint32_t fromId, std::uint32_t max) {
    if (!buf_) return 0;
    wire::PutU16(buf_, reqcode::kMarketEvents);
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(kind));
    PutU32(buf_ + 4, fromId);
    PutU32(buf_ + 8, max);
    return Send(12);
}

int RequestBuffer::ReqPopularity() {
    if (!buf_) return 0;
    wire::PutU16(buf_, reqcode::kPopularity);
    wire::PutU16(buf_ + 2, 0);
    return Send(4);
}

// ---------------------------------------------------------------------------

int g_BrokerEdition = 0;
int g_BrokerEdition2 = 0;

CatalogueHooks& GetCatalogueHooks() {
    static CatalogueHooks hooks;
    return hooks;
}

void ResetCatalogueHooks() { GetCatalogueHooks() = CatalogueHooks{}; }

int RequestBuffer::SendStockList(const std::uint8_t* entries, int n, int code, int entrySize) {
    if (!g_HostNewProtocol || !buf_ || !entries || n < 0 || entrySize < 1) return 0;
    if (code != reqcode::kStockListOrders && code != reqcode::kStockListStats && code != reqcode::kStockListExtra)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(entrySize);
    if (4 + bytes > proto::kMaxRequestBody) return 0;
    wire::PutU16(buf_, static_cast<std::uint16_t>(code));
    wire::PutU16(buf_ + 2, static_cast<std::uint16_t>(n));
    std::memcpy(buf_ + 4, entries, bytes);
    return Send(4 + bytes);
}

int RequestBuffer::ReqRankingBoards(int selA, int selB, const std::uint8_t* criteria) {
    if (!buf_) return 0;
    const bool newer = g_HostNewProtocol && criteria;
    const std::size_t size = newer ? 28 : 12;
    std::memset(buf_, 0, size);
    wire::PutU16(buf_, newer ? reqcode::kRankingNew : reqcode::kRankingOld);
    buf_[2] = static_cast<std::uint8_t>(selA);
    wire::PutU16(buf_ + 3, static_cast<std::uint16_t>(g_ZFPeriod));
    if (newer) {
        wire::PutU16(buf_ + 5, 2);
        std::memcpy(buf_ + 7, criteria, kRankingCriteriaSize);
    }
    buf_[size - 1] = static_cast<std::uint8_t>(selB);
    return Send(size);
}

namespace {

// The ".cah" file reaches the data date: its last record's next weekday is not before it.
bool DayStatFileCurrent(const InstrumentRecord* r) {
    constexpr std::size_t kRecord = kDayStatCacheRecord;
    const std::string path = DayStatCachePath(r->market, r->code);
    if (path.empty() || g_DataDate <= 0) return false;  // no data date: nothing proves it current
    std::string bytes;
    if (!plat::ReadWholeFile(path, bytes) || bytes.size() < kRecord) return false;
    std::uint32_t last = 0;
    std::memcpy(&last, bytes.data() + (bytes.size() / kRecord - 1) * kRecord, 4);
    return GetNextWeekday(static_cast<int>(last)) >= g_DataDate;
}

}  // namespace

int RequestBuffer::ReqDayStats(const InstrumentRecord* r, int n) {
    if (!r) return 0;
    StockDetailRecord* detail = g_pStockDataManager ? g_pStockDataManager->GetStockDetail(r->market, r->position)
                                                    : nullptr;
    if (detail && detail->pad204) return 1;
    if (DayStatFileCurrent(r)) {
        if (detail) detail->pad204 = 1;
        return 1;
    }
    if (!buf_) return 0;
    std::memset(buf_, 0, 22);
    wire::PutU16(buf_, reqcode::kDayStats);
    buf_[2] = r->market;
    std::memcpy(buf_ + 3, r->code, strnlen(r->code, 6));
    wire::PutU16(buf_ + 10, static_cast<std::uint16_t>(n));
    return Send(22);
}

namespace {
std::uint32_t DecimalOf(const char* text) {
    if (!text) return 0;
    return static_cast<std::uint32_t>(std::strtoll(text, nullptr, 10));
}
}  // namespace

int RequestBuffer::ReqModuleQuery(int a, std::uint32_t b, int c, int d, const char* name, const char* text1,
                                  const char* text2) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 60);
    wire::PutU16(buf_, reqcode::kModuleQuery);
    buf_[2] = static_cast<std::uint8_t>(a);
    PutU32(buf_ + 3, b);
    wire::PutU16(buf_ + 7, static_cast<std::uint16_t>(c));
    wire::PutU16(buf_ + 9, static_cast<std::uint16_t>(d));
    CopyLimited(buf_ + 11, name, 10);
    PutU32(buf_ + 22, DecimalOf(text1));
    PutU32(buf_ + 26, DecimalOf(text2));
    if (g_Level2Mode) {
        UserCommLogin who;
        const auto& hook = GetCatalogueHooks().userCommLogin;
        if (hook && hook(who)) {
            wire::PutU16(buf_ + 30, who.moduleWord);
            const std::string account = plat::Utf8ToGbk(who.account);
            CopyLimited(buf_ + 32, account.c_str(), 19);
        }
    }
    return Send(60);
}

int RequestBuffer::ReqSignalTable(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (!buf_) return 0;
    std::memset(buf_, 0, 46);
    wire::PutU16(buf_, reqcode::kSignalTable);
    PutU32(buf_ + 2, a);
    PutU32(buf_ + 6, b);
    PutU32(buf_ + 10, c);
    return Send(46);
}
