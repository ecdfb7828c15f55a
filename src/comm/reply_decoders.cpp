#include "comm/reply_decoders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/wire.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/local_cache.h"
#include "core/stock_kinds.h"
#include "core/instrument_store.h"
#include "core/ui_utils.h"
#include "platform/paths.h"
#include "platform/text.h"

std::uint8_t g_F10TitleTable[kF10Titles][kF10TitleSize] = {};
int g_F10TitleCount = 0;

ReplyDecoderHooks& DecoderHooks() {
    static ReplyDecoderHooks hooks;
    return hooks;
}

namespace {

// The masked replies are unmasked in place; nothing reads a body twice.
ReplySource UnmaskedReply(std::uint8_t mask) {
    const ReplySource s = MainReply();
    for (int i = 0; i < s.length; ++i) g_MainReplyBody[i] ^= mask;
    return s;
}

int HeadCount(const ReplySource& s, int at) {
    return s.length >= at + 2 ? static_cast<int>(wire::GetU16(s.body + at)) : -1;
}

std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void PutBytes(void* record, std::size_t at, const void* from, std::size_t n) {
    std::memcpy(static_cast<std::uint8_t*>(record) + at, from, n);
}

constexpr int kDayMinutes = kDayMinuteRecords;
static_assert(kIntradayDayBytes % sizeof(MinuteRecord) == 0 && kIntradayDayBytes / sizeof(MinuteRecord) >= kDayMinutes);

void NumberDayMinutes(MinuteRecord* out) {
    for (int i = 0; i < kDayMinutes; ++i)
        out[i].minute = static_cast<std::uint16_t>(i < 120 ? 570 + i : 780 + (i - 120));
}

// Minutes from pos in the form the instrument and host call for; 0 when cut.
int DecodeDayMinutes(const ReplySource& s, const InstrumentRecord* r, MinuteRecord* out, int count, int pos) {
    count = std::clamp(count, 0, kDayMinutes);
    const double D = PriceDivisor(r);
    char code[7] = {};
    std::memcpy(code, r->code, 6);
    const int market = r->market;
    bool ok;
    if (IsThreeDecimalFund(r))
        ok = DecodeMinutesChained(s, out, D, code, market, count, &pos, true);
    else if (g_HostNewMinuteProtocol)
        ok = DecodeMinutesAnchored(s, out, D, code, market, count, &pos);
    else
        ok = DecodeMinutesChained(s, out, D, code, market, count, &pos, false);
    NumberDayMinutes(out);
    return ok ? count : 0;
}

}  // namespace

int DecodeQuoteList(FullQuoteRow* out, int max) {
    const ReplySource s = UnmaskedReply(g_SessionXorTable[3]);
    const int announced = HeadCount(s, 0);
    if (announced < 0 || !g_pStockDataManager) return 0;
    const int n = std::min(announced, std::max(max, 0));
    const auto& hooks = DecoderHooks();
    bool statusHit = false;
    int pos = 2;
    for (int i = 0; i < n; ++i) {
        if (!DecodeFullQuoteRow(s, &out[i], &pos)) {
            // Callers index up to min(result, max): leave no stale rows there.
            std::memset(static_cast<void*>(&out[i]), 0, static_cast<std::size_t>(n - i) * sizeof(FullQuoteRow));
            break;
        }
        char code[7];
        std::memcpy(code, out[i].code, 6);
        code[6] = '\0';
        const int market = out[i].market;
        InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
        if (!r) continue;
        const QuoteRecord quote = out[i].quote;
        const QuoteExtRecord ext = out[i].ext;
        g_pStockDataManager->SetCurrentQuote(market, r->position, &quote, &ext);
        if (hooks.tradeLinkQuote) hooks.tradeLinkQuote(market, code, quote);
        if (!statusHit) statusHit = IsStatusBarStock(r) != 0;
    }
    if (statusHit && g_MainFrameReady.load() && hooks.repaintStatusQuotes) hooks.repaintStatusQuotes();
    return announced;
}

int DecodeQuoteOne(InstrumentRecord* r, QuoteRecord* quote, QuoteExtRecord* ext) {
    FullQuoteRow scratch;
    DecodeQuoteList(&scratch, 1);
    if (!r || !g_pStockDataManager) return 0;
    g_pStockDataManager->GetCurrentQuote(r, quote, ext);
    return 1;
}

int DecodeQuoteRows(ListQuoteRow* out, int max) {
    const ReplySource s = MainReply();
    const int announced = HeadCount(s, 2);
    if (announced < 0 || !g_pStockDataManager) return 0;
    const int n = std::min(announced, std::max(max, 0));
    const bool newer = g_HostNewProtocol != 0;
    int pos = 4;
    int done = 0;
    for (; done < n; ++done) {
        ListQuoteRow& row = out[done];
        if (!(newer ? DecodeListRowNew(s, &row, &pos) : DecodeListRowOld(s, &row, &pos))) break;
        char code[7];
        std::memcpy(code, row.code, 6);
        code[6] = '\0';
        const int market = row.market;
        InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
        if (!r) continue;
        const int position = r->position;
        const QuoteRecord quote = row.quote;
        g_pStockDataManager->SetCurrentQuote(market, position, &quote, nullptr);
        const float l198 = row.l198;
        const std::uint32_t l202 = row.l202;
        PutBytes(r, 224, &l198, 4);
        PutBytes(r, 220, &l202, 4);
        if (!newer) continue;
        if (StockDetailRecord* d = g_pStockDataManager->GetStockDetail(market, position)) {
            const std::uint32_t l158 = row.l158;
            std::uint32_t l162[4], l178[4];
            std::memcpy(l162, reinterpret_cast<const std::uint8_t*>(&row) + offsetof(ListQuoteRow, l162), sizeof l162);
            std::memcpy(l178, reinterpret_cast<const std::uint8_t*>(&row) + offsetof(ListQuoteRow, l178), sizeof l178);
            const float l194 = row.l194;
            PutBytes(d, 32, &l158, 4);
            PutBytes(d, 36, l162, sizeof l162);
            PutBytes(d, 52, l178, sizeof l178);
            PutBytes(d, 68, &l194, 4);
        }
    }
    return done;
}

int DecodeOrderQueue(OrderQueueRow* out, int max) {
    const ReplySource s = UnmaskedReply(g_SessionXorTable[0]);
    const int announced = HeadCount(s, 0);
    if (announced < 0 || !g_pStockDataManager) return 0;
    const int n = std::min(announced, std::max(max, 0));
    int pos = 2;
    int done = 0;
    for (; done < n; ++done) {
        if (!DecodeOrderQueueRow(s, &out[done], &pos)) break;
        char code[7];
        std::memcpy(code, out[done].code, 6);
        code[6] = '\0';
        const int market = out[done].market;
        const InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
        if (!r) continue;
        const OrderQueueRecord queue = out[done].queue;
        g_pStockDataManager->SetOrderQueue(market, r->position, &queue);
    }
    return done;
}

int DecodeStockListData(int code, std::int16_t* list, int max) {
    int size = 0;
    switch (code) {
        case 1390: size = static_cast<int>(sizeof(OrderStatSummary)); break;
        case 1395: size = static_cast<int>(sizeof(OrderStatRecord)); break;
        case 1398: size = static_cast<int>(sizeof(StockDetailRecord::extraStats)); break;
        default: return 0;
    }
    const ReplySource s = UnmaskedReply(proto::kStockListMask);
    const int announced = HeadCount(s, 0);
    if (announced < 0 || !g_pStockDataManager) return 0;
    const std::uint16_t since6 = static_cast<std::uint16_t>(std::max(0, GetNowSeconds() - 21600));
    const int rowSize = 7 + size;
    int listed = 0;
    for (int i = 0, pos = 2; i < announced && pos + rowSize <= s.length; ++i, pos += rowSize) {
        const std::uint8_t* row = s.body + pos;
        const int market = row[0];
        char key[7];
        std::memcpy(key, row + 1, 6);
        key[6] = '\0';
        InstrumentRecord* r = g_pStockDataManager->GetStockByCode(key, market);
        if (!r) continue;
        const int position = r->position;
        if (code == 1390) {
            OrderStatSummary summary;
            std::memcpy(&summary, row + 7, sizeof summary);
            PutBytes(r, 212, &since6, 2);
            g_pStockDataManager->SetOrderStats(market, position, &summary, nullptr);
        } else if (code == 1395) {
            OrderStatRecord stats;
            std::memcpy(&stats, row + 7, sizeof stats);
            PutBytes(r, 214, &since6, 2);
            g_pStockDataManager->SetOrderStats(market, position, nullptr, &stats);
        } else {
            g_pStockDataManager->SetExtraStats(r, row + 7);
        }
        if (list && listed < max) {
            const int index = g_pStockDataManager->GetIndexByCode(key, market);
            if (index >= 0) list[listed++] = static_cast<std::int16_t>(index);
        }
    }
    return list ? listed : announced;
}

int DecodeDayQuotes() {
    const ReplySource s = MainReply();
    const int announced = HeadCount(s, 0);
    if (announced < 0 || !g_pStockDataManager) return 0;
    int pos = 2;
    int done = 0;
    for (; done < announced; ++done) {
        std::uint8_t market = 0;
        char code[7];
        DayQuoteRecord d;
        if (!DecodeDayQuoteRow(s, &market, code, &d, &pos)) break;
        InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
        if (!r) continue;
        QuoteRecord q{};
        g_pStockDataManager->GetCurrentQuote(r, &q);
        q.open = d.open;
        q.high = d.high;
        q.low = d.low;
        q.last = d.close;
        q.volume = d.volume;
        q.amount = d.amount;
        g_pStockDataManager->SetCurrentQuote(market, r->position, &q, nullptr);
    }
    return done;
}

int DecodeMinuteData(const InstrumentRecord* r, MinuteRecord* out) {
    const ReplySource s = MainReply();
    if (!r || s.length < 4) return 0;
    const int n = DecodeDayMinutes(s, r, out, wire::GetU16(s.body), 4);
    if (n > 0) WriteIntradayCache(r, out, kDayMinutes * sizeof(MinuteRecord), n, 0, nullptr, 0);
    return n;
}

int DecodeHisMinuteData(const InstrumentRecord* r, MinuteRecord* out, std::uint32_t* dayValue, int date) {
    const ReplySource s = MainReply();
    if (!r || s.length < 6) return 0;
    const std::uint32_t value = GetU32(s.body + 2);
    if (dayValue) *dayValue = value;
    const int n = DecodeDayMinutes(s, r, out, wire::GetU16(s.body), 6);
    if (n > 0) {
        // A past day's cache record holds a whole 39,000-byte day block.
        static MinuteRecord block[kIntradayDayBytes / sizeof(MinuteRecord)];
        std::memset(block, 0, sizeof block);
        std::memcpy(block, out, kDayMinutes * sizeof(MinuteRecord));
        WriteIntradayCache(r, block, sizeof block, n, date, &value, value);
    }
    return n;
}

int DecodeIntradayStats(int code, const InstrumentRecord* r, void* out, int capacity) {
    const ReplySource s = MainReply();
    const int announced = HeadCount(s, 0);
    if (announced < 0 || !out) return 0;
    int n = std::min(announced, std::max(capacity, 0));
    int pos = 2;
    bool ok = false;
    switch (code) {
        case 1307: ok = DecodeMinuteCounts(s, static_cast<MinuteRecord*>(out), n, &pos); break;
        case 1308: {
            if (!r) return 0;
            char key[7] = {};
            std::memcpy(key, r->code, 6);
            ok = DecodeMinuteSeries(s, static_cast<float*>(out), key, r->market, n, &pos);
            break;
        }
        case 1385: {
            constexpr int kEventSize = 16;
            n = std::min({n, 100, (s.length - 2) / kEventSize});
            if (n < 1) return 0;
            std::memcpy(out, s.body + 2, static_cast<std::size_t>(n) * kEventSize);
            return n;
        }
        case 1380: ok = DecodeFlowRecordsA(s, static_cast<FlowRecord*>(out), n, &pos); break;
        case 1381: ok = DecodeFlowRecordsB(s, static_cast<FlowRecord*>(out), n, &pos); break;
        case 1391:
        case 1392:
        case 1393: {
            auto* rows = static_cast<StatRow*>(out);
            ok = DecodeStatRows(s, rows, n, &pos, code);
            if (ok && code == 1392) {
                // A minute without a value repeats the one before it.
                for (int i = 1; i < n; ++i) {
                    const float s6 = rows[i].s6;
                    if (s6 < 0.0001f) std::memcpy(&rows[i], &rows[i - 1], sizeof(StatRow));
                }
            }
            break;
        }
        default: return 0;
    }
    return ok ? n : 0;
}

int DecodeTickStats(StatRow* out) {
    if (!out) return 0;
    int pos = 0;
    return DecodeTickStatRecord(MainReply(), out, &pos) ? 1 : 0;
}

namespace {

bool IndexOf(const InstrumentRecord* r) {
    if (!r) return false;
    char key[7] = {};
    std::memcpy(key, r->code, 6);
    return IsIndexCode(key, r->market);
}

template <typename Record, typename Decode>
int DecodeClearedList(const ReplySource& s, Record* out, int max, int at, Decode decode) {
    if (!out || max <= 0) return 0;
    std::memset(out, 0, static_cast<std::size_t>(max) * sizeof(Record));
    const int announced = HeadCount(s, 0);
    if (announced < 0 || s.length < at) return 0;
    const int n = std::min(announced, max);
    int pos = at;
    return decode(n, &pos) ? n : 0;
}

int DecodeTickList(const InstrumentRecord* r, TickRecord* out, int max, int at, bool withCount) {
    const ReplySource s = MainReply();
    return DecodeClearedList(s, out, max, at, [&](int n, int* pos) {
        return DecodeTickRecords(s, out, PriceDecimals(r), n, pos, withCount, IndexOf(r));
    });
}

}  // namespace

int DecodeTicks(const InstrumentRecord* r, TickRecord* out, int max) { return DecodeTickList(r, out, max, 2, true); }

int DecodeHisTicks(const InstrumentRecord* r, TickRecord* out, int max, std::uint32_t* value) {
    const ReplySource s = MainReply();
    if (value) *value = s.length >= 6 ? GetU32(s.body + 2) : 0;
    return DecodeTickList(r, out, max, 6, r && IsThreeDecimalFund(r));
}

int DecodeDetailTrades(const InstrumentRecord* r, DetailRecord* out, int max) {
    const ReplySource s = MainReply();
    return DecodeClearedList(s, out, max, 2,
                             [&](int n, int* pos) { return DecodeDetailRecords(s, out, r, n, pos); });
}

int DecodeHisDetailTrades(const InstrumentRecord* r, DetailRecord* out, int max, std::uint16_t* value) {
    const ReplySource s = MainReply();
    if (value) *value = s.length >= 4 ? wire::GetU16(s.body + 2) : 0;
    return DecodeClearedList(s, out, max, 6,
                             [&](int n, int* pos) { return DecodeDetailRecords(s, out, r, n, pos); });
}

int DecodeTradeSeq(const InstrumentRecord*, TradeSeqRecord* out, int max, std::uint32_t* value) {
    const ReplySource s = UnmaskedReply(g_SessionXorTable[1]);
    if (value) *value = s.length >= 6 ? GetU32(s.body + 2) : 0;
    return DecodeClearedList(s, out, max, 6,
                             [&](int n, int* pos) { return DecodeTradeSeqRecords(s, out, n, pos); });
}

int DecodeOrderSeq(const InstrumentRecord*, OrderSeqRecord* out, int max, std::uint32_t* value) {
    const ReplySource s = UnmaskedReply(g_SessionXorTable[2]);
    if (value) *value = s.length >= 6 ? GetU32(s.body + 2) : 0;
    return DecodeClearedList(s, out, max, 6,
                             [&](int n, int* pos) { return DecodeOrderSeqRecords(s, out, n, pos); });
}

int DecodeTickSeqReply(const InstrumentRecord* r, std::uint32_t* value) {
    const ReplySource s = MainReply();
    if (!r || s.length < 12) return 0;
    if (wire::GetU16(s.body) != r->market || std::memcmp(s.body + 2, r->code, 6) != 0) return 0;
    if (value) *value = GetU32(s.body + 8);
    return 1;
}

int DecodeAnalysisData(const InstrumentRecord* r, BarRecord* out, int max, int period, int first) {
    const ReplySource s = MainReply();
    const int announced = HeadCount(s, 0);
    if (announced < 1 || !out || max <= 0) return 0;
    const int n = std::min(announced, max);
    int pos = 2;
    if (!DecodeBarRecords(r, s, out, n, &pos, g_Level2Mode != 0)) return 0;
    if (r && period == 4 && first >= 0 && g_NetBatchSize > 0) {
        char key[7] = {};
        std::memcpy(key, r->code, 6);
        WriteBarCache(key, r->market, out, n, 4, first / g_NetBatchSize + 1);
    }
    return n;
}

int DecodeDownloadBars(const InstrumentRecord* r) {
    static_assert(sizeof(BarRecord) == 32);
    const ReplySource s = MainReply();
    if (!r || s.length < 6) return 1;
    const int kind = wire::GetU16(s.body);
    const std::uint32_t length = GetU32(s.body + 2);
    if (length > static_cast<std::uint32_t>(s.length - 6)) return 0;
    const int count = static_cast<int>(length / sizeof(BarRecord));
    if ((kind != 4 && kind != 0) || count < 1) return 1;
    std::vector<BarRecord> bars(static_cast<std::size_t>(count));
    std::memcpy(bars.data(), s.body + 6, bars.size() * sizeof(BarRecord));
    return kind == 4 ? SaveDayBars(r, bars.data(), count, kind) : SaveMinuteBars(r, bars.data(), count, kind);
}

int DecodeDataPiece(int* form, std::uint32_t* total, std::uint32_t* length, std::uint8_t* buffer,
                    std::uint32_t capacity) {
    const ReplySource s = MainReply();
    if (s.length < 10) return 0;
    if (total) *total = GetU32(s.body + 2);
    const std::uint32_t n = GetU32(s.body + 6);
    if (length) *length = n;
    const int kind = wire::GetU16(s.body);
    if ((kind != 10 && kind != 11) || !buffer || n > capacity) return 0;
    if (n > static_cast<std::uint32_t>(s.length - 10)) return 0;
    std::memcpy(buffer, s.body + 10, n);
    if (form) *form = kind == 10 ? 0 : 1;
    return 1;
}

int DecodePriceTable(const InstrumentRecord* r, PriceTableRecord* out, int max) {
    const ReplySource s = MainReply();
    const int announced = HeadCount(s, 0);
    const int n = std::min(announced, max);
    if (n <= 0 || !out) return 0;
    int pos = 2;
    QuoteRecord scratch{};
    if (!DecodeQuoteBlock(s, &scratch, &pos, 3, false)) return 0;
    return DecodePriceTableRows(r, s, out, n, &pos) ? n : 0;
}

int DecodeHisPriceTable(const InstrumentRecord* r, PriceTableRecord* out, int max, std::uint32_t* value) {
    const ReplySource s = MainReply();
    if (value) *value = s.length >= 6 ? GetU32(s.body + 2) : 0;
    const int n = std::min(HeadCount(s, 0), max);
    if (n <= 0 || !out || s.length < 6) return 0;
    int pos = 6;
    return DecodePriceTableRows(r, s, out, n, &pos) ? n : 0;
}

int DecodeCdpData(const InstrumentRecord* r, CdpRecord* out) {
    if (!out) return 0;
    return DecodeCdpValues(MainReply(), r, out) ? 1 : 0;
}

int DecodeRankingBody(const ReplySource& s, RankingBoard out[kRankingBoards],
                      const std::function<bool(std::uint8_t market, const char* code)>& keep) {
    std::memset(out, 0, sizeof(RankingBoard) * kRankingBoards);
    if (s.length < 1) return 0;
    const int n = std::max(0, static_cast<int>(static_cast<std::int8_t>(s.body[0])));
    constexpr int kEntry = 15;
    const int inBody = (s.length - 1) / kEntry;
    for (int b = 0; b < kRankingBoards; ++b) {
        RankingBoard& board = out[b];
        int kept = 0;
        for (int row = 0; row < n && kept < kRankingRowsKept; ++row) {
            const int index = b * n + row;
            if (index >= inBody) break;
            const std::uint8_t* e = s.body + 1 + index * kEntry;
            char code[7] = {};
            std::memcpy(code, e + 1, 6);
            if (!keep(e[0], code)) continue;
            board.market[kept] = e[0];
            std::memcpy(board.code[kept], code, 7);
            const std::uint32_t a = GetU32(e + 7), v = GetU32(e + 11);
            std::memcpy(reinterpret_cast<std::uint8_t*>(&board) + offsetof(RankingBoard, a) + 4 * kept, &a, 4);
            std::memcpy(reinterpret_cast<std::uint8_t*>(&board) + offsetof(RankingBoard, b) + 4 * kept, &v, 4);
            ++kept;
        }
        board.count = static_cast<std::uint32_t>(kept);
    }
    return inBody >= kRankingBoards * n ? 1 : 0;
}

int DecodeRankingBoards(RankingBoard out[kRankingBoards]) {
    if (!g_pStockDataManager) {
        std::memset(out, 0, sizeof(RankingBoard) * kRankingBoards);
        return 0;
    }
    return DecodeRankingBody(MainReply(), out, [](std::uint8_t market, const char* code) {
        const InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
        return r && !(r->prevClose < 0.0001f);
    });
}

std::string DayStatCachePath(int market, const char* code) {
    if ((market != 0 && market != 1) || !code) return {};
    const std::string c(code, strnlen(code, 6));
    if (c.size() != 6 || !plat::IsPlainChildName(c)) return {};
    const std::string p = market == 0 ? "sz" : "sh";
    return DataFolder() + p + "/eday/" + p + c + ".cah";
}

int DecodeDayStats() {
    constexpr int kHead = 24;
    const ReplySource s = MainReply();
    if (s.length < kHead || !g_pStockDataManager) return 0;
    g_MainReplyBody[7] = 0;  // ends the code of the key
    const int market = s.body[0];
    const char* code = reinterpret_cast<const char*>(s.body + 1);
    const int n = static_cast<std::int16_t>(wire::GetU16(s.body + 18));
    const std::uint32_t length = GetU32(s.body + 20);
    if (n < 0 || n > kDayStatCacheMax) return 0;
    if (length != static_cast<std::uint32_t>(n) * kDayStatCacheRecord) return 0;
    if (length > static_cast<std::uint32_t>(s.length - kHead)) return 0;
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
    if (!r) return 0;
    StockDetailRecord* d = g_pStockDataManager->GetStockDetail(market, r->position);
    if (!d) return 0;
    const std::string path = DayStatCachePath(market, r->code);
    if (path.empty()) return 0;
    const std::size_t slash = path.rfind('/');
    plat::CreateFolders(path.substr(0, slash));
    const std::string bytes(reinterpret_cast<const char*>(s.body + kHead), length);
    if (!plat::WriteFileReplace(path, bytes)) return 0;
    // Marked current only once the file holds the records.
    reinterpret_cast<std::uint8_t*>(d)[204] = 1;
    return 1;
}

std::uint32_t DecodeFileInfoBody(const ReplySource& s, std::uint8_t* flag, char* md5) {
    if (md5) md5[0] = '\0';
    if (flag) *flag = 0;
    if (s.length < 5) return 0;
    if (flag) *flag = s.body[4];
    if (md5 && s.body[4] == 1 && s.length >= 37) {
        std::memcpy(md5, s.body + 5, 32);
        md5[32] = '\0';
    }
    return BodyU32(s, 0);
}

std::uint32_t DecodeFileInfo(std::uint8_t* flag, char* md5) { return DecodeFileInfoBody(MainReply(), flag, md5); }

std::uint32_t DecodeFilePiece(std::uint8_t* out, std::size_t capacity) {
    const ReplySource s = MainReply();
    if (!out || capacity == 0) return 0;
    out[0] = 0;
    if (s.length < 4) return 0;
    const std::size_t n = static_cast<std::size_t>(s.length - 4);
    if (n + 1 > capacity) return 0;
    std::memcpy(out, s.body + 4, n);
    out[n] = 0;
    return GetU32(s.body);
}

int DecodeF10Catalog(char* out, std::size_t capacity) {
    const ReplySource s = MainReply();
    if (!out || capacity == 0) return 0;
    out[0] = '\0';
    if (s.length < 2) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(s.length - 2), capacity - 1);
    std::memcpy(out, s.body + 2, n);
    out[n] = '\0';
    return static_cast<std::int16_t>(wire::GetU16(s.body));
}

int DecodeF10TitleBody(const ReplySource& s) {
    int n = s.length >= 1 ? static_cast<std::int8_t>(s.body[0]) : 0;
    n = std::clamp(n, 0, kF10Titles);
    n = std::min(n, std::max(0, (s.length - 2) / kF10TitleSize));
    if (n > 0) std::memcpy(g_F10TitleTable, s.body + 2, static_cast<std::size_t>(n) * kF10TitleSize);
    g_F10TitleCount = n;
    return n;
}

int DecodeF10Titles() { return DecodeF10TitleBody(MainReply()); }

int DecodeF10TextBody(const ReplySource& s, int lengthAt, char* out, std::size_t capacity) {
    if (!out || capacity == 0) return 0;
    out[0] = '\0';
    if (s.length < 12) return 0;
    // Read as u16: a length with the top bit set is over the limit either way.
    const int length = BodyU16(s, lengthAt);
    if (length < 1 || length > kF10TextMax || length > s.length - 12) return 0;
    if (static_cast<std::size_t>(length) + 1 > capacity) return 0;
    std::memcpy(out, s.body + 12, static_cast<std::size_t>(length));
    out[length] = '\0';
    return length;
}

int DecodeF10Text(char* out, std::size_t capacity) { return DecodeF10TextBody(MainReply(), 10, out, capacity); }

int DecodeMarketEvents(std::uint8_t* out, int max) {
    constexpr int kEventSize = 32;
    const ReplySource s = MainReply();
    const int announced = std::max(0, HeadCount(s, 0));
    if (!out) return announced;
    const int n = std::min({announced, max, 100, std::max(0, (s.length - 2) / kEventSize)});
    if (n <= 0) return 0;
    std::memcpy(out, s.body + 2, static_cast<std::size_t>(n) * kEventSize);
    return n;
}

int DecodePopularity(PopularityReply* out) {
    if (!out) return 0;
    *out = PopularityReply{};
    constexpr int kEntry = 11;
    constexpr int kTextLengthAt = 3561;
    constexpr int kTextAt = 3565;
    // List order first .. fourth: where its count and its entries sit.
    constexpr int kCountAt[kPopularityLists] = {33, 37, 35, 39};
    constexpr int kEntriesAt[kPopularityLists] = {41, 1801, 921, 2681};
    const ReplySource s = MainReply();
    if (s.length < kTextAt || !g_pStockDataManager) return 0;
    for (int k = 0; k < 3; ++k) out->head[k] = GetU32(s.body + 4 * k);
    out->hostName = plat::GbkToUtf8(std::string(reinterpret_cast<const char*>(s.body + 12), strnlen(reinterpret_cast<const char*>(s.body + 12), 21)));
    for (int l = 0; l < kPopularityLists; ++l) {
        const int n = std::clamp(static_cast<int>(static_cast<std::int16_t>(wire::GetU16(s.body + kCountAt[l]))), 0,
                                 kPopularityRows);
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* e = s.body + kEntriesAt[l] + i * kEntry;
            char code[7] = {};
            std::memcpy(code, e + 1, 6);
            const int index = g_pStockDataManager->GetIndexByCode(code, e[0]);
            if (index < 0) {
                out->count[l] = 0;
                return 0;
            }
            out->index[l][i] = static_cast<std::int16_t>(index);
            out->value[l][i] = GetU32(e + 7);
        }
        out->count[l] = n;
    }
    const std::uint32_t length = GetU32(s.body + kTextLengthAt);
    const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(s.length - kTextAt));
    out->text = plat::GbkToUtf8(std::string(reinterpret_cast<const char*>(s.body + kTextAt), n));
    return 1;
}

bool CompareModuleRecords(const std::uint8_t* a, const std::uint8_t* b) {
    const std::uint32_t a4 = GetU32(a + 4), b4 = GetU32(b + 4);
    if (a4 != b4) return a4 > b4;
    return GetU32(a + 8) > GetU32(b + 8);
}

int DecodeModuleQuery(std::uint8_t* out, int max, int* total) {
    constexpr int kRecord = 372;
    const ReplySource s = MainReply();
    if (total) *total = s.length >= 2 ? static_cast<std::int16_t>(wire::GetU16(s.body)) : 0;
    if (!out || s.length < 4) return 0;
    const int announced = static_cast<std::int16_t>(wire::GetU16(s.body + 2));
    const int n = std::max(0, std::min({announced, max, (s.length - 4) / kRecord}));
    if (n == 0) return 0;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    const std::uint8_t* from = s.body + 4;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return CompareModuleRecords(from + x * kRecord, from + y * kRecord);
    });
    for (int i = 0; i < n; ++i)
        std::memcpy(out + i * kRecord, from + order[static_cast<std::size_t>(i)] * kRecord, kRecord);
    return n;
}

int DecodeSignalTable(std::uint8_t* out, int capacity, std::uint32_t* a, std::uint32_t* b) {
    const ReplySource s = MainReply();
    if (s.length < 20) return 0;
    if (a) *a = GetU32(s.body);
    if (b) *b = GetU32(s.body + 4);
    if (!out) return 0;
    const std::int64_t announced = static_cast<std::int32_t>(GetU32(s.body + 12));
    const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>({announced, capacity, s.length - 20}));
    std::memcpy(out, s.body + 20, static_cast<std::size_t>(n));
    return static_cast<int>(n);
}
