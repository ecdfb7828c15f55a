/*
 * Reads and writes bar files of 32-byte records, oldest first, and adds the current day from the
 * live quote. ReadBarFile delivers what the files hold, grouping 5-minute bars into longer minute
 * bars and day bars into long periods. ReadBars puts the quote on top, and ReadRecentBars and
 * ReadBarsInRange cut their windows out of its result, sizing their buffers with EstimateBarCount.
 * The save functions share SaveMerged, which replaces a span of days in a file. The path functions
 * answer an empty string for a bad market or code, which readers and writers treat as a failure.
 */
#include "core/bar_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "platform/paths.h"

namespace {

// Upper limit of day records read to build long periods, whatever the caller asks for.
constexpr int kLongPeriodCap = 30000;

// By value: packed members must not bind to references.
float MaxF(float a, float b) { return a > b ? a : b; }
float MinF(float a, float b) { return a < b ? a : b; }

// strnlen bounds the scan, because a code that fills its array has no terminating zero.
std::string CodeOf(const InstrumentRecord* r) { return std::string(r->code, strnlen(r->code, sizeof(r->code))); }

// Newest `maxRecords` whole records of a file; false when it cannot be opened.
bool ReadTail(const std::string& path, long maxRecords, std::vector<BarRecord>& out) {
    out.clear();
    if (path.empty())
        return false;
    std::FILE* f = plat::OpenFile(path, "rb");
    if (!f)
        return false;
    bool ok = true;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        // Whole records only: a file of 100 bytes counts 3, and the odd 4 bytes at the end are
        // ignored. Taking 2 of them then starts at byte 32.
        const long total = size > 0 ? size / 32 : 0;
        const long take = std::min(std::max(maxRecords, 0L), total);
        if (take > 0 && std::fseek(f, (total - take) * 32, SEEK_SET) == 0) {
            out.resize(static_cast<std::size_t>(take));
            const std::size_t got = std::fread(out.data(), 32, out.size(), f);
            // A short read shrinks the result to the records that arrived.
            out.resize(got);
        }
    } else {
        ok = false;
    }
    std::fclose(f);
    return ok;
}

// The day files of the two main markets store prices as integers in the fields declared float. The
// bits are copied out unchanged and then scaled: a stored 1234 with div 100 becomes 12.34.
float RawPrice(float stored, double div) {
    std::uint32_t raw;
    std::memcpy(&raw, &stored, 4);
    return static_cast<float>(raw / div);
}

std::string ExtDayPath(int market, const std::string& code) {
    const std::string name = std::to_string(market) + "#" + code + ".day";
    // The code becomes part of a file name, so one that is not a plain name yields an empty path
    // and cannot lead out of the folder.
    if (!plat::IsPlainChildName(code) || !plat::IsPlainChildName(name))
        return {};
    return DataFolder() + "ds/lday/" + name;
}

// The newest and oldest record dates of a day file; false when it has none.
bool DayFileDates(const std::string& path, int* first, int* last) {
    if (path.empty())
        return false;
    std::FILE* f = plat::OpenFile(path, "rb");
    if (!f)
        return false;
    bool ok = false;
    std::uint32_t a = 0, b = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        // The date is the first 4 bytes of a record, so two short reads are enough. The last whole
        // record starts at (size / 32 - 1) * 32, byte 64 in a file of 100 bytes.
        if (size >= 32 && std::fseek(f, 0, SEEK_SET) == 0 && std::fread(&a, 4, 1, f) == 1 &&
            std::fseek(f, (size / 32 - 1) * 32, SEEK_SET) == 0 && std::fread(&b, 4, 1, f) == 1)
            ok = true;
    }
    std::fclose(f);
    if (ok) {
        if (first)
            *first = static_cast<int>(a);
        if (last)
            *last = static_cast<int>(b);
    }
    return ok;
}

// A file of one index or leading instrument whose last date stands in for the state of all day
// files.
std::string ReferenceDayPath(int extended) {
    if (!extended)
        return DayFilePath(1, "000001");
    return g_QHVersion ? ExtDayPath(47, "IFL0") : ExtDayPath(31, "00001");
}

}  // namespace

// Markets from 2 up share one folder and carry the market number in the file name; 0 and 1 have a
// folder and a name prefix each.
std::string DayFilePath(int market, const char* code) {
    if (!code)
        return {};
    const std::string c(code, strnlen(code, 64));
    if (market >= 2)
        return ExtDayPath(market, c);
    if (market != 0 && market != 1)
        return {};
    const std::string p = GetMarketPrefix(market);
    const std::string name = p + c + ".day";
    if (!plat::IsPlainChildName(c) || !plat::IsPlainChildName(name))
        return {};
    return DataFolder() + p + "/lday/" + name;
}

std::string MinuteFilePath(int market, const char* code) {
    if (!code || (market != 0 && market != 1))
        return {};
    const std::string p = GetMarketPrefix(market);
    const std::string c(code, strnlen(code, 64));
    const std::string name = p + c + ".lc5";
    if (!plat::IsPlainChildName(c) || !plat::IsPlainChildName(name))
        return {};
    return DataFolder() + p + "/fzline/" + name;
}

// The top 5 bits count years from 2004 and the low 11 hold month * 100 + day: 41065 is 20 * 2048 +
// 105, which gives 20240105.
int MinuteDayToDate(std::uint16_t part) { return ((part >> 11) + 2004) * 10000 + (part & 0x7FF); }

// Answers the number of bars written to out, at most max, oldest first. Periods 0 to 3 come from
// the 5-minute file, 4 from the day file, and 5, 6, 9, 10 and 11 are built from days by calling
// this function again with period 4.
int ReadBarFile(StockDataManager& sdm, const InstrumentRecord* r, BarRecord* out, int max, int period, int n) {
    if (!r || !out || max < 1)
        return 0;
    // The day file of a local index is produced by the application itself, so the hook runs before
    // the file is opened.
    if (period == 4 && IsLocalIndexCode(r) && GetDataHooks().computeLocalIndexes)
        GetDataHooks().computeLocalIndexes();
    const std::string code = CodeOf(r);
    std::vector<BarRecord> raw;
    // Extended day files hold real float prices, so their records go out without the scaling
    // applied below.
    if (period == 4 && sdm.IsExtStock(r)) {
        ReadTail(ExtDayPath(r->market, code), max, raw);
        std::copy(raw.begin(), raw.end(), out);
        return static_cast<int>(raw.size());
    }
    if (period >= 0 && period <= 4) {
        if (period == 4 && r->market > 1)
            return 0;
        // The number of 5-minute records in one bar: 3 for a 15-minute period. Reading max * g
        // records gives enough for max full bars.
        const int g = period == 4 ? 1 : GetMinutesPerBar(period, 1) / 5;
        const std::string path = period == 4 ? DayFilePath(r->market, code.c_str()) : MinuteFilePath(r->market, code.c_str());
        if (!ReadTail(path, static_cast<long>(max) * g, raw))
            return 0;
        int count = 0;
        if (g <= 1) {
            std::copy(raw.begin(), raw.end(), out);
            count = static_cast<int>(raw.size());
        } else {
            // Groups start at the oldest record read; a trailing incomplete group is dropped.
            const std::size_t groups = raw.size() / static_cast<std::size_t>(g);
            for (std::size_t k = 0; k < groups; ++k) {
                BarRecord b = raw[k * g];
                for (int j = 1; j < g; ++j) {
                    const BarRecord& x = raw[k * g + j];
                    b.high = MaxF(b.high, x.high);
                    b.low = MinF(b.low, x.low);
                    b.volume += x.volume;
                    b.amount += x.amount;
                    b.close = x.close;
                }
                const BarRecord& last = raw[k * g + g - 1];
                const std::uint32_t day = (b.date & 0xF800u) | (last.date & 0x07FFu);
                b.date = day | (last.date & 0xFFFF0000u);
                out[count++] = b;
            }
        }
        if (period == 4) {
            // The stored integers become prices here. The two counts are kept for an index and
            // cleared for other instruments.
            const double div = GetPriceScale(r);
            const bool index = IsIndexStock(r);
            for (int i = 0; i < count; ++i) {
                out[i].open = RawPrice(out[i].open, div);
                out[i].high = RawPrice(out[i].high, div);
                out[i].low = RawPrice(out[i].low, div);
                out[i].close = RawPrice(out[i].close, div);
                if (!index)
                    out[i].count1 = out[i].count2 = 0;
            }
        }
        return count;
    }
    if (period == 5 || period == 6 || period == 9 || period == 10 || period == 11) {
        // Day records to read per requested bar, chosen so that a period is covered: 100 weekly
        // bars ask for 500 days. Quarters share the 300 of the year and read more than they need.
        const long d = period == 5 ? 5 : period == 6 ? 24 : period == 9 ? std::max(n, 1) : 300;
        const int want = static_cast<int>(std::min<long>(static_cast<long>(max) * d, kLongPeriodCap));
        std::vector<BarRecord> days(static_cast<std::size_t>(want));
        const int got = ReadBarFile(sdm, r, days.data(), want, 4, n);
        if (got <= 0)
            return 0;
        // Aggregate everything read, then keep the newest max periods.
        std::vector<BarRecord> periods(static_cast<std::size_t>(got));
        const int k = AggregateDayBars(sdm, days.data(), periods.data(), got, got, period, code.c_str(), r->market, n);
        const int keep = std::min(k, max);
        std::copy(periods.begin() + (k - keep), periods.begin() + k, out);
        return keep;
    }
    return 0;
}

// Gives a buffer size from the file size alone, without reading records. Week, month, quarter and
// year count one bar per day record, which is far more than needed.
int EstimateBarCount(StockDataManager& sdm, const InstrumentRecord* r, int period, int n) {
    if (!r)
        return 1;
    if (period == 7 || period == 8)
        return 0;
    const std::string code = CodeOf(r);
    std::string path;
    if (period >= 0 && period <= 3)
        path = MinuteFilePath(r->market, code.c_str());
    else if (period == 4 || period == 5 || period == 6 || period == 9 || period == 10 || period == 11)
        path = sdm.IsExtStock(r) ? ExtDayPath(r->market, code) : DayFilePath(r->market, code.c_str());
    else
        return 1;
    const std::int64_t size = path.empty() ? -1 : plat::FileSize(path);
    if (size < 0)
        return 1;
    // The extra 1 leaves room for the bar ReadBars may add for today. A day file of 3200 bytes
    // gives 101, and with period 9 and n = 5 it gives 21.
    std::int64_t est;
    if (period <= 3)
        est = size / 32 / (GetMinutesPerBar(period, 1) / 5) + 1;
    else if (period == 9)
        est = size / (32LL * std::max(n, 1)) + 1;
    else
        est = size / 32 + 1;
    return static_cast<int>(std::min<std::int64_t>(est, 1 << 24));
}

// Reads the file bars and then works today's quote into them: as a new bar, or into the last bar
// when today belongs to its period. The caller's quote is cleared and refilled even for minute
// periods, whose bars are returned as the file has them.
int ReadBars(StockDataManager& sdm, InstrumentRecord* r, BarRecord* out, int max, int period, QuoteRecord* quote,
             int* flag, int n) {
    if (!r || !out || max < 1 || period < 0 || period >= 12)
        return 0;
    QuoteRecord local{};
    QuoteRecord& q = quote ? *quote : local;
    std::memset(&q, 0, sizeof(q));
    const int haveQuote = sdm.GetCurrentQuote(r, &q);
    if (period <= 3)
        return ReadBarFile(sdm, r, out, max, period, n);
    if (period == 7 || period == 8)
        return 0;
    if (flag)
        *flag = 0;
    int cnt = ReadBarFile(sdm, r, out, max, period, n);
    const bool openFund = GetDataHooks().isOpenFundOrHG && GetDataHooks().isOpenFundOrHG(r);
    // Without a usable quote, or for instruments whose quote does not describe a trading day like
    // this, the file's bars stand alone.
    if (!haveQuote || g_CodeTablesStale != 0 || IsLocalStock(r) || openFund || r->kind == 11)
        return cnt;
    // The file already includes today; adding the quote would count the day's volume twice.
    if (cnt > 0 && static_cast<int>(out[cnt - 1].date) >= g_TodayDate)
        return cnt;
    const bool ext = sdm.IsExtStock(r);
    if (ext && q.prevClose < 0.0003f)
        return cnt;
    const std::string code = CodeOf(r);
    const bool equity = IsEquityCode(r->market, code.c_str());
    const bool index = IsIndexStock(r);
    const bool hundreds = period != 4;
    const float lot = r->lotSize;
    const float factor = r->amountFactor;
    // The quote's own volume field: the unit of the bars in the file (an extended
    // quote in hundreds mode stays in hundreds, as its day file is).
    double vol = static_cast<double>(q.volume);
    // For equities the quote counts lots. A volume of 50 with lotSize 100 makes 5000 in a day bar
    // and 50 in a long bar, which is kept in hundreds.
    if (equity)
        vol *= lot;
    if (hundreds)
        vol /= 100.0;
    const float amount = factor * q.amount;

    auto newBar = [&]() {
        BarRecord b{};
        b.date = static_cast<std::uint32_t>(g_TodayDate);
        // Values below 0.0003 count as no price. If one of the four is absent, the bar is flat at
        // the previous close.
        if (q.open >= 0.0003f && q.high >= 0.0003f && q.low >= 0.0003f && q.last >= 0.0003f) {
            b.open = q.open;
            b.high = q.high;
            b.low = q.low;
            b.close = q.last;
        } else {
            b.open = b.high = b.low = b.close = q.prevClose;
        }
        // Widens the range where needed so that the close lies within high and low.
        b.high = MaxF(b.high, b.close);
        b.low = MinF(b.low, b.close);
        b.volume = static_cast<std::uint32_t>(vol);
        b.amount = amount;
        if (index) {
            // Reads by byte offset, so a change to the layout of QuoteRecord has to be carried
            // over here.
            std::memcpy(&b.count1, reinterpret_cast<const std::uint8_t*>(&q) + 80, 2);
            std::memcpy(&b.count2, reinterpret_cast<const std::uint8_t*>(&q) + 120, 2);
        }
        // In a full array the oldest bar gives way: the others move down one place and today's
        // takes the last.
        if (cnt + 1 > max) {
            std::memmove(out, out + 1, sizeof(BarRecord) * static_cast<std::size_t>(cnt - 1));
            --cnt;
        }
        out[cnt++] = b;
        return cnt;
    };
    auto update = [&](BarRecord& b) {
        b.high = MaxF(b.high, q.high);
        // A missing low reads as 0 and would pull the bar's low down to 0; a missing high cannot
        // win the maximum and needs no test.
        if (q.low >= 0.0003f)
            b.low = MinF(b.low, q.low);
        if (q.last >= 0.0003f)
            b.close = q.last;
        b.volume += static_cast<std::uint32_t>(vol);
        b.amount += amount;
        b.date = static_cast<std::uint32_t>(g_TodayDate);
    };
    if (period == 4)
        return newBar();
    if (period == 9) {
        if (cnt >= 1)
            update(out[cnt - 1]);
        return cnt;
    }
    // Equal period keys mean today continues the last bar. In weekly bars a Thursday joins a bar
    // that ends on Wednesday, while a Monday after a Friday opens a new one.
    if (cnt > 0 && PeriodKeyOfDate(period, static_cast<int>(out[cnt - 1].date)) == PeriodKeyOfDate(period, g_TodayDate)) {
        update(out[cnt - 1]);
        return cnt;
    }
    return newBar();
}

int ReadRecentBars(StockDataManager& sdm, InstrumentRecord* r, BarRecord* out, int count, int period, int skip,
                   int n) {
    if (!r || !out || count < 1 || skip < 0)
        return 0;
    const int est = std::min(EstimateBarCount(sdm, r, period, n), kMaxChartBars);
    if (est < 1)
        return 0;
    std::vector<BarRecord> scratch(static_cast<std::size_t>(est) + 1);
    QuoteRecord q{};
    int flag = 0;
    const int m = ReadBars(sdm, r, scratch.data(), est, period, &q, &flag, n);
    if (m <= skip)
        return 0;
    // Leaves out the newest skip bars and takes up to count before them. Of 100 bars with count 30
    // and skip 10, bars 60 to 89 are copied; with count 200 it is bars 0 to 89.
    const int k = std::min(count, m - skip);
    const int from = std::max(0, m - count - skip);
    std::copy(scratch.begin() + from, scratch.begin() + from + k, out);
    return k;
}

int ReadBarsInRange(StockDataManager& sdm, InstrumentRecord* r, BarRecord* out, int max, int from, int to,
                    int period, int n) {
    if (period != 4 && period != 5 && period != 6 && period != 9 && period != 10 && period != 11)
        return 0;
    if (!r || !out || max < 1)
        return 0;
    const int est = std::min(EstimateBarCount(sdm, r, period, n), kMaxChartBars);
    std::vector<BarRecord> all(static_cast<std::size_t>(std::max(est, 1)) + 1);
    QuoteRecord q{};
    int flag = 0;
    const int m = ReadBars(sdm, r, all.data(), std::max(est, 1), period, &q, &flag, n);
    if (m <= 0)
        return 0;
    // Relies on ascending dates: if the first bar is after the range or the last before it,
    // nothing can match.
    if (static_cast<int>(all[0].date) > to || static_cast<int>(all[m - 1].date) < from)
        return 0;
    int a = 0;
    while (a < m && static_cast<int>(all[a].date) < from)
        ++a;
    int b = a;
    while (b < m && static_cast<int>(all[b].date) <= to)
        ++b;
    if (b <= a)
        return 0;
    // When the range holds more than max bars, the newest max are kept.
    const int k = std::min(b - a, max);
    std::copy(all.begin() + (b - k), all.begin() + b, out);
    return k;
}

// A missing, empty or older file answers the floor date, so callers get a usable date in each
// case.
int GetLastDayFileDate(const char* path, int extended) {
    constexpr int kFloor = 20080105;
    const std::string p = path ? plat::JoinPath(g_AppPath, path) : ReferenceDayPath(extended);
    int last = 0;
    if (!DayFileDates(p, nullptr, &last))
        return kFloor;
    return std::max(last, kFloor);
}

int GetLastMinuteFileDate(int* incomplete) {
    if (incomplete)
        *incomplete = 0;
    const int floor = g_DateCalc.AddDaysToDate(g_TodayDate, 25, 1);
    std::vector<BarRecord> last;
    ReadTail(MinuteFilePath(1, "000001"), 1, last);
    if (last.empty())
        return floor;
    const std::uint16_t part = static_cast<std::uint16_t>(last[0].date & 0xFFFF);
    const int minute = static_cast<int>(last[0].date >> 16);
    // A record without year bits takes the year of g_DataDate: 105 with data date 20240110 becomes
    // 20240105.
    int day = (part >> 11) ? MinuteDayToDate(part) : (g_DataDate / 10000) * 10000 + (part & 0x7FF);
    if (day < floor)
        day = floor;
    // The bar count is compared only if the file ends on the data date; for an earlier day
    // *incomplete stays 0.
    if (incomplete && day == g_DataDate) {
        TradingSessions s{};
        GetMarketSessions(1, &s);
        // Both sides in 5-minute bars: the bars through the last record (its last
        // minute is the one before its end) against the bars the clock counts so far.
        const int barsInFile = GetBarIndexOfMinute(minute - 1, 0, &s, 5);
        if (barsInFile < GetIntradayBarCount(0, &s, 5))
            *incomplete = 1;
    }
    return day;
}

int GetDayFileDateRange(int market, const char* code, int* firstDate) {
    int first = 0, last = 0;
    if (!DayFileDates(DayFilePath(market, code), &first, &last))
        first = last = 0;
    if (firstDate)
        *firstDate = first;
    return last;
}

// Also answers 0 if the reference file has no record, so 0 does not prove that the file is up to
// date.
int GetDaysToLastDayFileDate(int date, int extended) {
    int last = 0;
    if (!DayFileDates(ReferenceDayPath(extended), nullptr, &last))
        return 0;
    return GetDaysBetween(date, last);
}

// ---- Writers --------------------------------------------------------------------

namespace {

using DayOf = int (*)(const BarRecord&);
int PlainDay(const BarRecord& b) { return static_cast<int>(b.date); }
// Compares minute bars by day and drops the minute, so a merge replaces whole days.
int MinuteDay(const BarRecord& b) { return MinuteDayToDate(static_cast<std::uint16_t>(b.date & 0xFFFF)); }

// Replaces the file's records from the first to the last day of bars by bars itself. A file with
// days 1 to 10 and bars for 8 to 12 gives i = 7 and j = 10, so 7 old and 5 new records are
// written. Old days inside the span that bars lacks disappear. Both sides must be in ascending
// order and count at least 1.
int SaveMerged(const std::string& path, const BarRecord* bars, int count, DayOf dayOf) {
    if (path.empty())
        return 0;
    std::string old;
    const bool exists = !plat::ResolveExisting(path).empty();
    plat::CreateFolders(plat::FolderOf(path));
    // An existing file that cannot be read is left as it is rather than overwritten by the new
    // bars alone.
    if ((exists && !plat::ReadWholeFile(path, old)) || (!exists && !plat::FolderExists(plat::FolderOf(path)))) {
        const int a = ShowMessage(nullptr, "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!\n是否继续?",
                                  MB_OKCANCEL);
        // 1 here means that the user wants to go on, not that anything was saved.
        return a == IDOK ? 1 : 0;
    }
    // Bytes after the last whole record are not carried into the new file.
    const std::size_t nf = old.size() / 32;
    std::vector<BarRecord> f(nf);
    if (nf)
        std::memcpy(f.data(), old.data(), nf * 32);
    const int first = dayOf(bars[0]);
    const int last = dayOf(bars[count - 1]);
    std::size_t i = 0;
    while (i < nf && dayOf(f[i]) < first)
        ++i;
    std::size_t j = i;
    while (j < nf && dayOf(f[j]) <= last)
        ++j;
    std::string result;
    result.reserve((nf - (j - i) + static_cast<std::size_t>(count)) * 32);
    result.append(old.data(), i * 32);
    result.append(reinterpret_cast<const char*>(bars), static_cast<std::size_t>(count) * 32);
    result.append(old.data() + j * 32, (nf - j) * 32);
    if (!plat::WriteFileReplace(path, result)) {
        ShowMessage(nullptr, "写文件失败,请确定目录是否可写,硬盘空间是否足够!", MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

}  // namespace

int SaveDayBarsToFile(const std::string& path, const BarRecord* bars, int count) {
    // Nothing to save counts as success, so a caller's loop goes on.
    if (!bars || count < 1)
        return 1;
    return SaveMerged(path, bars, count, PlainDay);
}

int SaveDayBars(const InstrumentRecord* r, const BarRecord* bars, int count, int period) {
    if (period != 4 || !r || !bars || count < 1)
        return 1;
    // The records are written as they stand. Day prices that ReadBarFile has already scaled are no
    // longer in the form of the main markets' files.
    return SaveMerged(DayFilePath(r->market, CodeOf(r).c_str()), bars, count, PlainDay);
}

// Takes 5-minute bars (period 0), the one minute period that has a file; other periods answer 1
// without writing.
int SaveMinuteBars(const InstrumentRecord* r, const BarRecord* bars, int count, int period) {
    if (period != 0 || !r || !bars || count < 1)
        return 1;
    return SaveMerged(MinuteFilePath(r->market, CodeOf(r).c_str()), bars, count, MinuteDay);
}

void InstallBarReaders() {
    // The store and g_DayNNum are looked up at each call, so the hook can be installed before the
    // store exists and answers 0 bars until then.
    GetCoreHooks().readBars = [](const InstrumentRecord* r, int period, BarRecord* out, int max) {
        return g_pStockDataManager ? ReadBarFile(*g_pStockDataManager, r, out, max, period, g_DayNNum) : 0;
    };
}
