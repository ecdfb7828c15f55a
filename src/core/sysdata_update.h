#pragma once
// The system data files the login brings up to date (block files, industry and
// index-base tables, configuration and data packages, trend pages, financial views,
// cache packages): the table of entries, the local staleness check, the
// post-processing of a downloaded file, and the base-data table and change maps
// written from the downloaded code tables. The transfer itself is comm's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/unzip_hook.h"

inline constexpr int kSysDataEntryCount = 14;

#pragma pack(push, 1)
struct SysDataEntry {
    char title[40];   // shown in the status line (UTF-8 here)
    char remote[40];  // the name sent to the host
    char local[40];   // relative to the home folder, Windows separators
};
#pragma pack(pop)
static_assert(sizeof(SysDataEntry) == 120);

// [Other] of the program folder's "connect.cfg".
struct SysDataNames {
    std::string otherFileName;  // entry 0; "customcfg_vyn.zip" when empty
    std::string cacheFileName;  // entry 12
    std::string cacheFileName2;  // entry 13
};
SysDataNames ReadSysDataNames(const std::string& connectCfgPath);

void InitSysDataTable(SysDataEntry table[kSysDataEntryCount], const SysDataNames& names);

// The entry's local file under the home folder; "" when its name would leave it.
std::string SysDataLocalPath(const SysDataEntry& e);

// 1 up to date (or nothing to fetch), 0 download, -1 bad index. A remote size of 0
// or less means the host has none: entries 9..11 then lose their local copy. The
// MD5 text ("" when the host sent none) decides only between equal lengths.
int CheckSysDataFile(int index, const SysDataEntry& e, std::int64_t remoteSize, const char* md5);

// What the post-processing of one entry did.
struct SysDataFinish {
    bool unpacked = false;            // a package of this entry was unpacked completely
    UnzipReport unzip;                // of the entry's package (refused and failed members)
    std::vector<std::string> moved;   // files moved into the program folder (or the home folder)
    std::vector<std::string> skipped;  // files left where they are, with the reason
    bool hostListMerged = false;
};

// Post-processing of entry `index` after its file was written. 1 done, 0 when its
// package could not be unpacked completely (nothing further was moved).
int FinishSysDataEntry(int index, const SysDataEntry table[kSysDataEntryCount], const SysDataNames& names,
                       SysDataFinish* out = nullptr);

// Merges the host lists of a downloaded "newhost.lst" into the program folder's
// "connect.cfg"; registered by the communication layer, whose lists they are. The
// default merges nothing.
using HostListMergeFn = std::function<bool(const std::string& newHostListPath, const std::string& connectCfgPath)>;
void SetHostListMergeHook(HostListMergeFn fn);

// "hq_cache\base.dbf" from the downloaded records: rows of records whose flag at
// +228 is positive are rewritten, the others appended; each written record's flag
// turns negative. 1, or 0 when the table cannot be opened.
int UpdateBaseTable(int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh);

// "hq_cache\gbbq.map" (which 0, flag at +230) or "hq_cache\base.map" (else, flag
// at +228): a "%-6s%-6d\r\n" line per record with a non-zero flag, its absolute
// value. 1, or 0 when the file cannot be written.
int WriteChangeMap(int which, int szCount, int shCount, const InstrumentRecord* sz, const InstrumentRecord* sh);
