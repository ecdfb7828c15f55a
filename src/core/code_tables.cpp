// The code-table files of the two exchanges and their quote caches.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "platform/paths.h"

namespace {

// Indexed by market: 0 is sz, and the path functions map any other value to sh.
constexpr const char* kPrefix[2] = {"sz", "sh"};
constexpr const char* kBadDataText = "存盘数据出错,请用数据维护工具清除出错数据!";

// Running indexes are 16-bit and the extended ones start at 10000: both
// exchanges with their spare room must stay below that.
constexpr int kMaxExchangeIndexes = StockDataManager::kExtBase;

// The vector must already hold n entries. Entries the file does not reach keep their values: with
// 100-byte records, n = 5 and 250 bytes left, two records are copied and three stay as they were.
template <typename T>
void ReadSlots(std::vector<T>& slots, const std::string& bytes, std::size_t offset, int n) {
    if (offset >= bytes.size())
        return;
    const std::size_t want = sizeof(T) * static_cast<std::size_t>(n);
    // Whole records only: a cut cache must not leave a half-filled slot.
    const std::size_t have = std::min(want, (bytes.size() - offset) / sizeof(T) * sizeof(T));
    std::memcpy(slots.data(), bytes.data() + offset, have);
}

template <typename T>
void AppendSlots(std::string& out, const std::vector<T>& slots, int n) {
    out.append(reinterpret_cast<const char*>(slots.data()), sizeof(T) * static_cast<std::size_t>(n));
}

}  // namespace

std::string CodeTablePath(int market) {
    return plat::JoinPath(g_HomePath, std::string("hq_cache\\") + kPrefix[market ? 1 : 0] + "ex.tnf");
}

std::string QuoteCachePath(int market, const char* ext) {
    return plat::JoinPath(g_HomePath, std::string("hq_cache\\") + kPrefix[market ? 1 : 0] + "." + ext);
}

// Exchange 0 has to be loaded first, because the size check for exchange 1 adds its fileCount. A
// failure can leave the exchange partly filled; LoadCodeTables then frees everything.
int StockDataManager::LoadExchange(int m, int offline) {
    std::string file;
    if (!plat::ReadWholeFile(CodeTablePath(m), file)) {
        const char* text;
        if (!offline)
            text = "初始化数据没有取得!";
        else if (g_EmbedTabSel == 2)
            text = "初始化文件不存在,必须先连接一次行情后才能使用独立交易方式!\r\n\r\n首次登录的客户请采用[行情+交易]方式登录.";
        else
            text = "初始化文件不存在,不能脱机运行,必须先连接一次行情后才能脱机运行!";
        ShowMessage(nullptr, text, MB_ICONEXCLAMATION);
        return 0;
    }
    const long long size = static_cast<long long>(file.size());
    // Each record takes 250 bytes in the file and a partial one at the end is ignored: 510 bytes
    // after the header give n = 2. A file shorter than the header gives 0 and is refused below.
    const long long n = size < kCodeTableHeaderSize ? 0 : (size - kCodeTableHeaderSize) / 250;
    // Refused rather than cut: a cut table would put the caches out of step.
    const long long others = m == 1 ? ex_[0].fileCount : 0;
    if (n < 1 || n > std::numeric_limits<std::int16_t>::max() ||
        others + kSpareSlots + n > kMaxExchangeIndexes) {
        ShowMessage(nullptr, kBadDataText, MB_ICONEXCLAMATION);
        return 0;
    }
    const int cnt = static_cast<int>(n);
    // The spare slots behind the file's records are allocated in every per-instrument vector, so
    // one index is valid in all of them.
    const std::size_t slots = static_cast<std::size_t>(cnt) + kSpareSlots;
    Exchange& e = ex_[m];
    e.records.assign(slots, InstrumentRecord{});
    e.details.assign(slots, StockDetailRecord{});
    e.count = cnt;

    std::uint32_t date = 0;
    // SaveCodeTable writes the date at this same offset. Both exchanges set g_DataDate, so after a
    // full load it holds the date of exchange 1.
    std::memcpy(&date, file.data() + 42, 4);
    g_DataDate = static_cast<int>(date);
    g_DayDataDownloaded = 0;
    std::memcpy(e.records.data(), file.data() + kCodeTableHeaderSize, sizeof(InstrumentRecord) * cnt);
    e.byCodeCount = -1;

    // The first record serves as a format probe for exchange 0: a code that is not six characters
    // long means the records do not have the expected layout.
    if (m == 0 && RecordCodeLength(e.records[0]) != 6) {
        ShowMessage(nullptr, "错误：数据结构格式不正确!", MB_ICONSTOP);
        return 0;
    }
    e.indexCount = 0;
    for (int i = 0; i < cnt; ++i) {
        const InstrumentRecord& r = e.records[i];
        if (std::strncmp(r.code, "880", 3) == 0)
            g_HasSpecialMarket880 = 1;
        if (std::strncmp(r.code, "887", 3) == 0)
            g_HasSpecialMarket887 = 1;
        if (IsIndexStock(&r))
            ++e.indexCount;
    }

    e.quotes.assign(slots, QuoteRecord{});
    std::string cache;
    const std::string tcu = QuoteCachePath(m, "tcu");
    // A missing cache is created zero-filled at full size. This has to happen here, because
    // SaveQuoteCaches only rewrites files that exist.
    if (plat::ReadWholeFile(tcu, cache)) {
        ReadSlots(e.quotes, cache, 0, cnt);
    } else if (!plat::WriteFileReplace(tcu, std::string(sizeof(QuoteRecord) * cnt, '\0'))) {
        ShowMessage(nullptr, "文件创建错误!", MB_ICONEXCLAMATION);
        return 0;
    }
    e.quoteExt.assign(slots, QuoteExtRecord{});
    e.orderQueue.assign(slots, OrderQueueRecord{});
    const std::string th2 = QuoteCachePath(m, "th2");
    if (plat::ReadWholeFile(th2, cache)) {
        // The file holds cnt extension records followed by cnt queue records. When its size
        // differs from exactly that, the extensions are still taken and the queues stay zero.
        ReadSlots(e.quoteExt, cache, 0, cnt);
        // The queues follow cnt extension records: elsewhere they would be out of step.
        if (cache.size() == (sizeof(QuoteExtRecord) + sizeof(OrderQueueRecord)) * static_cast<std::size_t>(cnt))
            ReadSlots(e.orderQueue, cache, sizeof(QuoteExtRecord) * cnt, cnt);
    } else if (!plat::WriteFileReplace(th2, std::string((sizeof(QuoteExtRecord) + sizeof(OrderQueueRecord)) * cnt, '\0'))) {
        ShowMessage(nullptr, "文件创建错误!", MB_ICONEXCLAMATION);
        return 0;
    }
    e.orderStatSummary.assign(slots, OrderStatSummary{});
    e.orderStats.assign(slots, OrderStatRecord{});
    e.derivedStats.assign(slots, DerivedStatRecord{});

    // Fixed before the local stocks are added, because the cache files cover only the records of
    // the table file, and SaveQuoteCaches writes this many.
    e.fileCount = cnt;
    AppendLocalStocks(m, 0);
    // Runs to e.count rather than cnt, so appended entries are included. The table's previous
    // close replaces whatever the quote cache held.
    for (int i = 0; i < e.count; ++i) {
        e.records[i].position = static_cast<std::uint16_t>(i);
        e.quotes[i].prevClose = e.records[i].prevClose;
    }
    return 1;
}

// Either both exchanges are loaded or none is. The hooks run only after both succeed, so they see
// complete tables, and each is optional.
int StockDataManager::LoadCodeTables(int offline) {
    FreeTables();
    for (int m = 0; m < 2; ++m) {
        if (!LoadExchange(m, offline)) {
            FreeTables();
            return 0;
        }
    }
    g_CodeTablesStale = GetTodayDate() != g_DataDate ? 1 : 0;
    CoreHooks& h = GetCoreHooks();
    if (h.loadBaseData)
        h.loadBaseData(*this);
    if (h.reloadBlockTables)
        h.reloadBlockTables();
    if (h.loadLocalIndexMembers)
        h.loadLocalIndexMembers();
    if (h.createReferenceData)
        cacheStore_ = h.createReferenceData(*this);
    LoadMarks();
    return 1;
}

// Ends by freeing the tables, so records and quotes obtained from the store are invalid
// afterwards.
void StockDataManager::SaveQuoteCaches() {
    for (int m = 0; m < 2; ++m) {
        const Exchange& e = ex_[m];
        const int n = e.fileCount;
        // Skips an exchange that was never loaded, which would otherwise overwrite a good cache
        // with an empty file.
        if (n <= 0 || e.quotes.size() < static_cast<std::size_t>(n))
            continue;
        // Only caches that exist: a new table deleted the old ones.
        const std::string tcu = QuoteCachePath(m, "tcu");
        if (plat::FileExists(tcu)) {
            std::string out;
            AppendSlots(out, e.quotes, n);
            plat::WriteFileReplace(tcu, out);  // a failure at exit is silent
        }
        const std::string th2 = QuoteCachePath(m, "th2");
        if (plat::FileExists(th2)) {
            std::string out;
            // Extensions first, then queues, with the same count: LoadExchange finds the queues by
            // that offset.
            AppendSlots(out, e.quoteExt, n);
            AppendSlots(out, e.orderQueue, n);
            plat::WriteFileReplace(th2, out);
        }
    }
    FreeTables();
}

void StockDataManager::FreeTables() {
    for (Exchange& e : ex_)
        e = Exchange{};
    cacheStore_.reset();
    ClearExtInstruments();
}

// Returns 0 only when the stored table matches the host's stamp. A missing file or a short header
// counts as different.
int CheckCodeTableCache(int market, const CodeTableStamp& host) {
    std::FILE* f = plat::OpenFile(CodeTablePath(market), "rb");
    if (!f)
        return 1;
    unsigned char head[kCodeTableHeaderSize];
    const std::size_t got = std::fread(head, 1, sizeof(head), f);
    std::fclose(f);
    if (got < sizeof(head))
        return 1;
    // An address of 40 bytes fills its field without a NUL, so the length is bounded.
    const std::string address(reinterpret_cast<const char*>(head), ::strnlen(reinterpret_cast<const char*>(head), 40));
    std::uint16_t port;
    std::uint32_t date, stamp;
    std::memcpy(&port, head + 40, 2);
    std::memcpy(&date, head + 42, 4);
    std::memcpy(&stamp, head + 46, 4);
    // The last two decimal digits of the stamp are ignored: 93015 and 93059 both give 930 and
    // count as equal.
    const bool same = address == host.hostAddress && port == host.hostPort && date == host.date &&
                      stamp / 100 == host.stamp / 100;
    return same ? 0 : 1;
}

// A count of 0 writes a bare header, which LoadExchange later refuses.
int SaveCodeTable(int market, const CodeTableStamp& host, const InstrumentRecord* records, int count,
                  HWND owner, bool tellUser) {
    if (count < 0 || count > std::numeric_limits<std::int16_t>::max() || (count > 0 && !records))
        return 0;
    std::string out(kCodeTableHeaderSize, '\0');
    std::memcpy(out.data(), host.hostAddress.data(), std::min<std::size_t>(host.hostAddress.size(), 40));
    std::memcpy(out.data() + 40, &host.hostPort, 2);
    std::memcpy(out.data() + 42, &host.date, 4);
    std::memcpy(out.data() + 46, &host.stamp, 4);
    out.append(reinterpret_cast<const char*>(records), sizeof(InstrumentRecord) * static_cast<std::size_t>(count));
    // The table is replaced before any cache is deleted, so after a failed write the old table and
    // its caches still belong together.
    if (!plat::WriteFileReplace(CodeTablePath(market), out)) {
        if (tellUser) ShowMessage(owner, "不能将TNF数据存盘", MB_ICONSTOP);
        return 0;
    }
    // The caches are matched to instruments by position alone. Kept beside a new table, they could
    // give one instrument another's quotes.
    plat::DeleteFile(QuoteCachePath(market, "tcu"));
    plat::DeleteFile(QuoteCachePath(market, "th2"));
    // The shared clean-up runs with market 0 only and also removes the tfz file of market 1, as
    // Windows file names ignore case. Market 0 therefore has to be saved first, or the file just
    // written for market 1 is lost.
    if (market == 0) {
        if (GetDataHooks().codeTableWritten)
            GetDataHooks().codeTableWritten(market);
        plat::DeleteTree(plat::JoinPath(g_HomePath, "ext_cache"));
        plat::DeleteTree(plat::JoinPath(g_HomePath, "xml_cache"));
        plat::DeleteFile(plat::JoinPath(g_HomePath, "tmp\\clecache.tmp"));
        plat::DeleteFile(plat::JoinPath(g_HomePath, "hq_cache\\sz.TFZ"));
        plat::DeleteFile(plat::JoinPath(g_HomePath, "hq_cache\\sh.TFZ"));
    }
    // Five zero bytes per record. A failure here returns 0 although the new table is already in
    // place.
    return plat::WriteFileReplace(QuoteCachePath(market, "tfz"), std::string(5 * static_cast<std::size_t>(count), '\0'))
               ? 1
               : 0;
}

// Clears the 40-byte address, so CheckCodeTableCache reports a difference for any host with a
// non-empty address. The records stay loadable, since LoadExchange does not read that field.
int ResetCodeTableHeader(int market) {
    // Patched in place by design: only the host text changes.
    std::FILE* f = plat::OpenFile(CodeTablePath(market), "r+b");
    if (!f)
        return 0;
    const char zeros[40] = {};
    std::fwrite(zeros, 1, sizeof(zeros), f);
    std::fclose(f);
    return 1;
}
