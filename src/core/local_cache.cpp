/*
 * Keeps bars and minute data already fetched from the host in files under the home folder, and
 * judges whether local data suffice for a calculation or an export. Bar caches grow block by block
 * behind a 4-byte progress count that the reader checks before trusting a block. Intraday days go
 * to one of three layouts, chosen by date and market, and the reader makes the same choice as the
 * writer, so the two must change together. The checks compare last file dates with global dates
 * and call optional data hooks for downloads and prompts. The change maps work on instrument
 * tables passed in by the caller.
 */
#include "core/local_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "platform/paths.h"

namespace {

// Only codes that are plain file names may name a cache file.
std::string Code(const char* code) {
    // At most 64 bytes are looked at, and null becomes "", which callers treat as no file.
    std::string c = code ? std::string(code, strnlen(code, 64)) : std::string();
    return plat::IsPlainChildName(c) ? c : std::string();
}

// The composed name is checked again, since extension and market were added after Code() ran.
// g_HomePath must end with a separator because the folder is appended directly.
std::string HomeFile(const std::string& folder, const std::string& name) {
    if (!plat::IsPlainChildName(name))
        return {};
    return g_HomePath + folder + name;
}

// The market number keeps equal codes of different markets apart: market 31 with code 00001 and
// "day" gives "31#00001.day".
std::string ExtName(int market, const std::string& code, const char* ext) {
    return std::to_string(market) + "#" + code + "." + ext;
}

// Returns -1 on failure, which every length test here treats as too short. It leaves the position
// at the end, so callers must seek before reading.
long FileLength(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(f);
}

// Succeeds only when all n bytes arrive. The seek in this and in WriteAt is also what C requires
// between reading and writing on one update stream.
bool ReadAt(std::FILE* f, long pos, void* buf, std::size_t n) {
    return std::fseek(f, pos, SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
}
// Success means the bytes reached the stream buffer, not the disk, so callers that depend on write
// order flush in between.
bool WriteAt(std::FILE* f, long pos, const void* buf, std::size_t n) {
    return std::fseek(f, pos, SEEK_SET) == 0 && std::fwrite(buf, 1, n, f) == n;
}

// Mirrors fetched bars into the permanent day file when g_DayWriteDisk is set. Shanghai 000001 is
// left out; its file is the one CheckLocalDataComplete measures the length of history by.
void WriteDayFileCopy(const std::string& code, int market, const BarRecord* bars, int count) {
    if (!g_DayWriteDisk || count < 1 || (market != 0 && market != 1) || (market == 1 && code == "000001"))
        return;
    const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetStockByCode(code.c_str(), market) : nullptr;
    // The scale the day-file reader divides by, so that the copy reads back equal
    // (repos and other bonds in thousandths).
    const int m = r ? GetPriceScale(r) : (IsBondType(GetStockType(market, code.c_str())) ? 1000 : 100);
    // The prices are rewritten below, so the work is done on a copy and the caller's bars stay as
    // they were.
    std::vector<BarRecord> copy(bars, bars + count);
    // Each price becomes a scaled integer whose bits are stored in the float field; memcpy avoids
    // converting it back to a float. With scale 100, 12.34 gives 1234.51 and truncates to 1234.
    for (BarRecord& b : copy) {
        const float p[4] = {b.open, b.high, b.low, b.close};
        std::uint32_t raw[4];
        for (int i = 0; i < 4; ++i)
            raw[i] = static_cast<std::uint32_t>(static_cast<int>(p[i] * m + 0.51));
        std::memcpy(&b.open, &raw[0], 4);
        std::memcpy(&b.high, &raw[1], 4);
        std::memcpy(&b.low, &raw[2], 4);
        std::memcpy(&b.close, &raw[3], 4);
    }
    // Only the last bar is tested, so bars must come in ascending date order. A bar dated today or
    // later is not written to the day file.
    if (static_cast<int>(copy.back().date) >= g_TodayDate)
        copy.pop_back();
    if (!copy.empty())
        SaveDayBarsToFile(DayFilePath(market, code.c_str()), copy.data(), static_cast<int>(copy.size()));
}

}  // namespace

// Any period other than 5 and 6 maps to "day". ReadBarCache and WriteBarCache accept period 4
// alone, so through them only "day" is used.
const char* GetCacheExtension(int period) {
    if (period == 5)
        return "wek";
    if (period == 6)
        return "mon";
    return "day";
}

// Exchange files carry the market prefix before the code, while other markets use the number form
// of ExtName in a folder of their own. A negative market gives "".
std::string BarCachePath(const char* code, int market, int period) {
    const std::string c = Code(code);
    if (c.empty() || market < 0)
        return {};
    if (market == 0 || market == 1)
        return HomeFile("cache/", std::string(GetMarketPrefix(market)) + c + "." + GetCacheExtension(period));
    return HomeFile("ds_cache/", ExtName(market, c, GetCacheExtension(period)));
}

// Unlike bar files, exchange files also use the number form here, for example "0#000001.zst".
std::string IntradayCachePath(const char* code, int market) {
    const std::string c = Code(code);
    if (c.empty() || market < 0)
        return {};
    return HomeFile(market <= 1 ? "zst_cache/" : "ds_cache/", ExtName(market, c, "zst"));
}

// Returns the number of bars read, 0 on any failure. Bars are read as raw 32-byte records straight
// into out, so BarRecord must keep that size.
int ReadBarCache(const char* code, int market, BarRecord* out, int max, int period, int block) {
    if (period != 4 || block == 0 || !out || max < 1)
        return 0;
    const std::string path = BarCachePath(code, market, period);
    if (path.empty())
        return 0;
    std::FILE* f = plat::OpenFile(path, "rb");
    if (!f)
        return 0;
    int n = 0;
    std::uint32_t b = 0;
    const long len = FileLength(f);
    if (len >= 4 && ReadAt(f, 0, &b, 4)) {
        // The header counts the full blocks stored, or holds 1000 once the history is complete.
        // Asking for block 1000 returns everything from byte 4, but only from a complete file.
        // Otherwise block n starts after n-1 full batches: with a batch of 100 bars, block 3
        // starts at 4 + 2 * 100 * 32 = 6404.
        long from = -1;
        if (b == kBarCacheComplete && block == static_cast<int>(kBarCacheComplete))
            from = 4;
        else if (block > 0 && static_cast<std::uint32_t>(block) <= b)
            from = 4 + static_cast<long>(block - 1) * g_NetBatchSize * 32;
        if (from >= 4 && from < len) {
            // Division drops a partly written last bar.
            const long avail = (len - from) / 32;
            const long take = std::min<long>(avail, max);
            if (take > 0 && std::fseek(f, from, SEEK_SET) == 0)
                n = static_cast<int>(std::fread(out, 32, static_cast<std::size_t>(take), f));
        }
    }
    std::fclose(f);
    return n;
}

// Blocks must arrive in order from 1: one that is not the successor of the stored count is not
// cached. Block 1000 carries the whole history and replaces the file.
void WriteBarCache(const char* code, int market, const BarRecord* bars, int count, int period, int block) {
    if (period != 4 || !bars || count < 0)
        return;
    const std::string c = Code(code);
    const std::string path = BarCachePath(code, market, period);
    if (!path.empty() && block != 0) {
        plat::CreateFolders(plat::FolderOf(path));
        std::string old;
        plat::ReadWholeFile(path, old);
        std::uint32_t b = 0;
        if (old.size() >= 4)
            std::memcpy(&b, old.data(), 4);
        // A complete file is not written again; it stays until it is deleted, as ClearLocalCaches
        // does for the exchanges' bar files.
        if (b != kBarCacheComplete) {
            if (block == static_cast<int>(kBarCacheComplete)) {
                std::string whole(4 + static_cast<std::size_t>(count) * 32, '\0');
                std::memcpy(whole.data(), &kBarCacheComplete, 4);
                if (count)
                    std::memcpy(whole.data() + 4, bars, static_cast<std::size_t>(count) * 32);
                plat::WriteFileReplace(path, whole);
            } else if (static_cast<std::uint32_t>(block) == b + 1) {
                // A block shorter than a batch, even an empty one, is the last the host has, so it
                // marks the file complete.
                const std::uint32_t nb = count < g_NetBatchSize ? kBarCacheComplete : b + 1;
                // Mode "r+b" cannot create a file, so one with a zero count is put in place first.
                if (old.size() < 4) {
                    std::string fresh(4, '\0');
                    plat::WriteFileReplace(path, fresh);
                }
                // Bars first, then the count, so a broken write never claims bars it lacks.
                if (std::FILE* f = plat::OpenFile(path, "r+b")) {
                    // Bars go after the last whole bar, overwriting a torn tail: a length of 74
                    // gives 4 + 70 / 32 * 32 = 68.
                    const long len = FileLength(f);
                    const long whole = len >= 4 ? 4 + (len - 4) / 32 * 32 : 4;
                    bool ok = WriteAt(f, whole, bars, static_cast<std::size_t>(count) * 32);
                    ok = ok && std::fflush(f) == 0;
                    if (ok)
                        WriteAt(f, 0, &nb, 4);
                    std::fclose(f);
                }
            }
        }
    }
    // Runs whether or not the cache took the block, so the day file is refreshed even when the
    // cache is complete.
    WriteDayFileCopy(c, market, bars, count);
}

namespace {

// A stored day block of `size` bytes: the caller's bytes, zeros after them.
std::string DayBlock(const void* data, std::size_t dataBytes, std::size_t size) {
    std::string block(size, '\0');
    std::memcpy(block.data(), data, std::min(dataBytes, size));
    return block;
}

}  // namespace

// A positive date with count and dayValue appends to the multi-day file. Date 0 stores the one-day
// copy, in a file of its own for markets from 2 up and in the shared .tfz for the exchanges. Other
// combinations write nothing. The result is 1 even when a write fails, so it tells the caller
// nothing.
int WriteIntradayCache(const InstrumentRecord* r, const void* data, std::size_t dataBytes, int count, int date,
                       const std::uint32_t* dayValue, std::uint32_t value) {
    if (!r || !data)
        return 1;
    // The code field may fill its array without a terminator, so its length is bounded by the
    // array size.
    const std::string code = Code(std::string(r->code, strnlen(r->code, sizeof(r->code))).c_str());
    const int market = r->market;
    if (code.empty())
        return 1;
    if (date >= 1 && count >= 1 && dayValue) {
        const std::string path = IntradayCachePath(code.c_str(), market);
        if (path.empty())
            return 1;
        plat::CreateFolders(plat::FolderOf(path));
        std::string old;
        plat::ReadWholeFile(path, old);
        // The first copy of a day is kept: if a record with this date exists, the new data are
        // dropped. This is what lets the reader stop at its first match.
        for (std::size_t at = 0; at + kIntradayRecordBytes <= old.size(); at += kIntradayRecordBytes) {
            std::int32_t d;
            std::memcpy(&d, old.data() + at, 4);
            if (d == date)
                return 1;
        }
        if (std::FILE* f = plat::OpenFile(path, "ab")) {
            const std::uint32_t v = *dayValue;
            // Record layout: 4 bytes date, 4 bytes day value, then the 39,000-byte day block,
            // 39,008 in all.
            std::string rec(8, '\0');
            std::memcpy(rec.data(), &date, 4);
            std::memcpy(rec.data() + 4, &v, 4);
            rec += DayBlock(data, dataBytes, kIntradayDayBytes);
            std::fwrite(rec.data(), 1, rec.size(), f);
            std::fclose(f);
        }
        return 1;
    }
    if (date != 0)
        return 1;
    if (market >= 2) {
        const std::string path = HomeFile("ds_cache/", ExtName(market, code, "dfz"));
        if (path.empty())
            return 1;
        plat::CreateFolders(plat::FolderOf(path));
        // The caller's value goes in front of the block as a tag; ReadIntradayCache accepts the
        // file only when its expected argument equals it.
        std::string bytes(4, '\0');
        std::memcpy(bytes.data(), &value, 4);
        bytes += DayBlock(data, dataBytes, kIntradayDayBytes);
        plat::WriteFileReplace(path, bytes);
        return 1;
    }
    if (market != 0 && market != 1)
        return 1;
    // "r+b" needs an existing file; without one, nothing is cached.
    std::FILE* f = plat::OpenFile(g_HomePath + "hq_cache/" + GetMarketPrefix(market) + ".tfz", "r+b");
    if (!f)
        return 1;
    // The file starts with a table of 5-byte slots, one per position: a used flag, then a 4-byte
    // block offset. Position 10 has its slot at byte 50.
    const long slotAt = static_cast<long>(r->position) * 5;
    const long len = FileLength(f);
    std::uint8_t slot[5] = {};
    std::uint32_t off = 0;
    const bool haveSlot = len >= slotAt + 5 && ReadAt(f, slotAt, slot, 5);
    std::memcpy(&off, slot + 1, 4);
    // Blocks never overlap the slot table of the loaded exchange.
    const long tableEnd = std::max<long>(slotAt + 5, g_pStockDataManager ? g_pStockDataManager->GetCount(market) * 5L : 0);
    const std::string block = DayBlock(data, dataBytes, kTfzBlockBytes);
    // An instrument's existing block is overwritten in place, provided it lies wholly between the
    // slot table and the end of the file. Otherwise a new block is allocated.
    if (haveSlot && slot[0] == 1 && off >= static_cast<std::uint32_t>(tableEnd) &&
        static_cast<long>(off) + kTfzBlockBytes <= len) {
        WriteAt(f, static_cast<long>(off), block.data(), kTfzBlockBytes);
    } else {
        // A new block goes to the end of the file, but never inside the table: with 3000
        // instruments and a file of 12,000 bytes it starts at 15,000. The slot is written only
        // after the block is flushed, so an interrupted write leaves no slot pointing at missing
        // data.
        const long at = std::max(len, tableEnd);
        if (WriteAt(f, at, block.data(), kTfzBlockBytes) && std::fflush(f) == 0) {
            slot[0] = 1;
            const std::uint32_t o = static_cast<std::uint32_t>(at);
            std::memcpy(slot + 1, &o, 4);
            WriteAt(f, slotAt, slot, 5);
        }
    }
    std::fclose(f);
    return 1;
}

// Follows the same date and market choice as WriteIntradayCache. Returns 1 when a stored day was
// found and accepted. After a 0, out must not be used, since some paths fill it before failing.
int ReadIntradayCache(const InstrumentRecord* r, void* out, std::size_t capacity, int date, std::uint32_t* dayValue,
                      std::uint32_t expected) {
    if (!r || !out)
        return 0;
    const std::size_t dayBytes = std::min<std::size_t>(capacity, kIntradayDayBytes);
    const std::string code = Code(std::string(r->code, strnlen(r->code, sizeof(r->code))).c_str());
    const int market = r->market;
    if (code.empty())
        return 0;
    if (date > 0 && dayValue) {
        std::string bytes;
        const std::string path = IntradayCachePath(code.c_str(), market);
        if (path.empty() || !plat::ReadWholeFile(path, bytes))
            return 0;
        for (std::size_t at = 0; at + kIntradayRecordBytes <= bytes.size(); at += kIntradayRecordBytes) {
            std::int32_t d;
            std::memcpy(&d, bytes.data() + at, 4);
            if (d == date) {
                std::uint32_t v;
                std::memcpy(&v, bytes.data() + at + 4, 4);
                *dayValue = v;
                std::memcpy(out, bytes.data() + at + 8, dayBytes);
                return 1;
            }
        }
        return 0;
    }
    if (date != 0)
        return 0;
    if (market >= 2) {
        std::string bytes;
        const std::string path = HomeFile("ds_cache/", ExtName(market, code, "dfz"));
        if (path.empty() || !plat::ReadWholeFile(path, bytes) || bytes.size() < 4 + kIntradayDayBytes)
            return 0;
        std::uint32_t v;
        std::memcpy(&v, bytes.data(), 4);
        std::memcpy(out, bytes.data() + 4, dayBytes);
        // The block has already been copied to out here, so with a differing tag only the return
        // value tells that it is stale.
        return v == expected ? 1 : 0;
    }
    if (market != 0 && market != 1)
        return 0;
    std::FILE* f = plat::OpenFile(g_HomePath + "hq_cache/" + GetMarketPrefix(market) + ".tfz", "rb");
    if (!f)
        return 0;
    const long slotAt = static_cast<long>(r->position) * 5;
    const long len = FileLength(f);
    std::uint8_t slot[5] = {};
    int ok = 0;
    // An unused slot, a file too short for the slot, or a block reaching past the end of the file
    // all count as not cached.
    if (len >= slotAt + 5 && ReadAt(f, slotAt, slot, 5) && slot[0] == 1) {
        std::uint32_t off;
        std::memcpy(&off, slot + 1, 4);
        if (static_cast<long>(off) + kTfzBlockBytes <= len &&
            ReadAt(f, static_cast<long>(off), out, std::min<std::size_t>(capacity, kTfzBlockBytes)))
            ok = 1;
    }
    std::fclose(f);
    return ok;
}

void ClearLocalCaches() {
    for (const char* folder : {"zst_cache", "cache"}) {
        const std::string p = g_HomePath + folder;
        for (const plat::FoundEntry& e : plat::FindFiles(p + "/*", plat::ListKind::Both)) {
            const std::string child = p + "/" + e.name;
            if (e.isFolder)
                plat::DeleteTree(child);
            else
                plat::DeleteFile(child);
        }
    }
    plat::DeleteMatching(DataFolder() + "sz/eday/*.cah");
    plat::DeleteMatching(DataFolder() + "sh/eday/*.cah");
    if (GetDataHooks().localCachesCleared)
        GetDataHooks().localCachesCleared();
}

namespace {

// Anything but Cancel counts as consent, including a message box that could not be shown.
bool Ask(HWND parent, const char* text) {
    return ShowMessage(parent, text, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL;
}
void Tell(HWND parent, const char* text) { ShowMessage(parent, text, MB_OK | MB_ICONEXCLAMATION); }

// An unset hook counts as no download running.
bool DownloadRunning() {
    return GetDataHooks().afterHoursDownloadRunning && GetDataHooks().afterHoursDownloadRunning();
}

// Allows local data to lag by one step of GetNextWeekday, so files that miss only the newest day
// still pass.
bool Reaches(int last, int date) { return last >= date || GetNextWeekday(last) >= date; }

}  // namespace

// Returns 0 when the user cancels or the download prompt returns nonzero, otherwise 1. So 1 means
// go on, not that the data are complete. A running download suppresses the five-minute and the
// ordinary daily warnings.
int CheckLocalDataComplete(HWND parent, int extended, int fiveMinute, int noticeOnly) {
    if (fiveMinute) {
        int incomplete = 0;
        const int last = GetLastMinuteFileDate(&incomplete);
        const bool complete = (!incomplete && Reaches(last, g_DataDate)) || DownloadRunning();
        if (!complete) {
            if (!noticeOnly) {
                if (!Ask(parent, "本地5分钟线数据不全,请先用[盘后数据下载]功能补充5分钟线数据,包括开盘到现在的5分钟数据,\n"
                                 "否则可能会导致结果不准确,\n仍旧继续吗?"))
                    return 0;
            } else {
                Tell(parent, "本地5分钟线数据不全,建议先用[盘后数据下载]功能补充5分钟线数据,包括开盘到现在的5分钟数据,\n"
                             "否则可能会导致结果不准确,点击确定将继续运行.");
            }
        }
    }
    if (extended) {
        // This check has no one-step allowance and no exemption for a running download, and it
        // asks even when noticeOnly is set.
        if (GetLastDayFileDate(nullptr, 1) < g_TodayDate) {
            const std::string& n = g_FundMarketName;
            const std::string text = "本地" + n + "日线数据不全,可能会导致结果不准确,\n仍旧继续吗?\r\n\r\n建议先用[盘后数据下载]功能补充[" +
                                     n + "日线数据]";
            if (!Ask(parent, text.c_str()))
                return 0;
        }
    } else if (!Reaches(GetLastDayFileDate(nullptr, 0), g_DataDate) && !DownloadRunning()) {
        if (noticeOnly) {
            Tell(parent, "本地日线等数据可能不全,建议先用[盘后数据下载]功能补充日线等数据,\n否则可能会导致结果不准确,点击确定将继续运行.");
        } else if (g_MainHostOnline && g_CanDown) {
            // A nonzero answer from the hook ends the caller's work with 0. Without the hook, the
            // check goes on silently.
            const auto& confirm = GetDataHooks().confirmAfterHoursDownload;
            if (confirm && confirm(parent, "本地日线数据可能不全,本功能需要使用完整的日线数据,\n\n是否下载?(若不下载补全,可能会导致结果不准确)"))
                return 0;
        } else if (!Ask(parent, "本地日线数据不全,可能会导致结果不准确,\n仍旧继续吗?")) {
            return 0;
        }
    }
    // One reference instrument stands for the length of the whole local history. This message only
    // informs and does not change the result.
    int first = 0, last = 0;
    if (extended)
        last = GetDayFileDateRange(g_QHVersion ? 47 : 31, g_QHVersion ? "IFL0" : "00001", &first);
    else
        last = GetDayFileDateRange(1, "000001", &first);
    if (GetDaysBetween(last, first) < 100)
        ShowMessage(parent, "本地日线数据太少,可能会导致结果不准确!", MB_OK | MB_ICONINFORMATION);
    return 1;
}

// Returns 1 when the local file reaches the date or the request was passed on, so 1 does not prove
// that the file is up to date. Reaching uses the one-step allowance of Reaches.
int CheckExportDayFile(int market, const char* code, int date) {
    const std::string c = Code(code);
    if (c.empty())
        return 0;
    DataHooks& h = GetDataHooks();
    if (market >= 2) {
        const std::string name = ExtName(market, c, "day");
        if (!plat::IsPlainChildName(name))
            return 0;
        const std::string rel = "vipdoc/ds/lday/" + name;
        if (Reaches(GetLastDayFileDate(rel.c_str(), 0), date))
            return 1;
        // The hooks run left to right: the download starts only after the connection succeeded.
        // The result is 1 in either case.
        if (h.connectExtHostOnDemand && h.connectExtHostOnDemand() && h.startFileDownload)
            h.startFileDownload("data/day/" + name, g_AppPath + rel, 5);
        return 1;
    }
    if (market != 0 && market != 1)
        return 0;
    // Decided before the local file is looked at, so the exchanges get 0 while offline, whatever
    // is on disk.
    if (!(h.mainHostOffersDayFiles && h.mainHostOffersDayFiles()) || !g_MainHostOnline)
        return 0;
    const std::string path = DayFilePath(market, c.c_str());
    if (path.empty())
        return 0;
    int first = 0;
    if (Reaches(GetDayFileDateRange(market, c.c_str(), &first), date))
        return 1;
    const std::string p = GetMarketPrefix(market);
    if (h.startFileDownload)
        h.startFileDownload("vipdoc/" + p + "/lday/" + p + c + ".day", path, 3);
    return 1;
}

namespace {

// Reads lines of a code in six columns, spaces and a number, and negates the matching instrument's
// change field. A missing file changes nothing.
void ApplyMap(const char* name, bool base, std::int16_t szCount, std::int16_t shCount, InstrumentRecord* sz,
              InstrumentRecord* sh) {
    std::string text;
    if (!plat::ReadWholeFile(g_HomePath + "hq_cache/" + name, text))
        return;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() < 7)
            continue;
        std::string code = line.substr(0, 6);
        // Four-character codes are padded with spaces and must be cut to match: "1234  57" gives
        // code "1234" and number 57.
        if (code[4] == ' ')
            code.resize(4);
        std::size_t i = 6;
        while (i < line.size() && line[i] == ' ')
            ++i;
        long number = 0;
        // Stopping once the number reaches 100000 keeps a long run of digits from overflowing.
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && number < 100000)
            number = number * 10 + (line[i++] - '0');
        InstrumentRecord* hit = nullptr;
        // Shenzhen is searched first, and Shanghai only when it had no match. A null table is
        // skipped.
        for (int k = 0; !hit && sz && k < szCount; ++k)
            if (code == std::string(sz[k].code, strnlen(sz[k].code, sizeof(sz[k].code))))
                hit = &sz[k];
        for (int k = 0; !hit && sh && k < shCount; ++k)
            if (code == std::string(sh[k].code, strnlen(sh[k].code, sizeof(sh[k].code))))
                hit = &sh[k];
        if (!hit)
            continue;
        // Only an equal, nonzero number flips the sign: a field of 12 with "000001 12" becomes
        // -12. Applying the map again changes nothing, since the parsed number is never negative.
        // Equality with a 16-bit field also guarantees that the negated value fits.
        const int flag = base ? hit->baseChanged : hit->gbbqChanged;
        if (flag == number && number != 0) {
            if (base)
                hit->baseChanged = static_cast<std::int16_t>(-number);
            else
                hit->gbbqChanged = static_cast<std::int16_t>(-number);
        }
    }
}

}  // namespace

// The two maps act on separate fields, so their order does not matter. The records are changed in
// place.
void ApplyChangeMaps(std::int16_t szCount, std::int16_t shCount, InstrumentRecord* sz, InstrumentRecord* sh) {
    ApplyMap("gbbq.map", false, szCount, shCount, sz, sh);
    ApplyMap("base.map", true, szCount, shCount, sz, sh);
}
