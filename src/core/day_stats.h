#pragma once
// Day statistics: the packed day package of each exchange
// ("<data>\sz\eday\szexday.pkg", "<data>\sh\eday\shexday.pkg") and the reader that
// turns stored records into DayStatRecords with today's record appended.
//
// Package: blocks of 3072 bytes. Block 0 header (used entries, capacity 6000, blocks
// in the file); blocks 1..6000 one directory entry per instrument; data blocks from
// 6001 on, 26 DayRawRecords each.
#include <cstdint>
#include <cstdio>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/bar_records.h"
#include "core/records.h"

class StockDataManager;

#pragma pack(push, 1)
struct DayPackageHeader {
    std::uint32_t used;
    std::uint32_t capacity;
    std::uint32_t blocks;
    std::uint8_t rest[3060];
};
struct DayPackageEntry {
    char code[16];
    std::uint32_t count;
    std::uint32_t blockCount;
    std::uint32_t blockList[761];
    std::uint32_t number;
};
#pragma pack(pop)
static_assert(sizeof(DayPackageHeader) == 3072);
static_assert(sizeof(DayPackageEntry) == 3072);
static_assert(offsetof(DayPackageEntry, count) == 16);
static_assert(offsetof(DayPackageEntry, blockCount) == 20);
static_assert(offsetof(DayPackageEntry, blockList) == 24);
static_assert(offsetof(DayPackageEntry, number) == 3068);

class ExtDayPackage {
public:
    static constexpr int kBlockSize = 3072;
    static constexpr int kEntries = 6000;
    static constexpr int kFirstDataBlock = kEntries + 1;
    static constexpr std::int64_t kNewLength = static_cast<std::int64_t>(kFirstDataBlock) * kBlockSize;
    static constexpr int kRecordsPerBlock = 26;
    static constexpr int kMaxBlocks = 761;

    ExtDayPackage();
    virtual ~ExtDayPackage();
    ExtDayPackage(const ExtDayPackage&) = delete;
    ExtDayPackage& operator=(const ExtDayPackage&) = delete;

    static std::string PackagePath(int market);

    int Open();
    // Records of the instrument numbered `code` from `start` on: their number with
    // a null buffer, else at most max of them copied.
    int ReadDays(DayRawRecord* buffer, int market, const char* code, int max, int start);
    int AppendDays(int market, const DayRawRecord* records, int count, int entry, int replaceLast);
    int RewriteDays(int market, const DayRawRecord* records, int count, int entry);
    // Merges bulk records (118 bytes each, instrument number at 112); marks them taken.
    int WriteDays(int market, DayRawRecord* const* buffers, const int* sizes, int nbuf);
    void Close();

    int UsedEntries(int market) const;

private:
    struct Exchange {
        std::FILE* file = nullptr;
        std::string path;
        DayPackageHeader header{};
        std::vector<DayPackageEntry> dir;
        std::mutex lock;
    };
    bool OpenOne(int market);
    bool CheckDirectory(const Exchange& e, std::int64_t length) const;
    bool WriteEntry(Exchange& e, int entry);
    bool WriteHeader(Exchange& e);
    bool WriteRecords(Exchange& e, DayPackageEntry& en, int from, const DayRawRecord* recs, int count);
    int DoAppend(Exchange& e, const DayRawRecord* records, int count, int entry, int replaceLast);
    int DoRewrite(Exchange& e, const DayRawRecord* records, int count, int entry);
    int ReadAll(Exchange& e, const DayPackageEntry& en, std::vector<DayRawRecord>& out);
    bool ReadRecord(Exchange& e, const DayPackageEntry& en, std::uint32_t index, DayRawRecord& out);
    int FindEntry(const Exchange& e, std::uint32_t number) const;

    Exchange ex_[2];
    std::atomic<bool> opened_{false};
};

extern ExtDayPackage* g_pExtDayPackage;

// At a re-login: closes both packages of g_pExtDayPackage (the next read or write
// opens them again, in the folders of the new session). Nothing without one.
void CloseDayPackageAtRelogin();

// Ascending records of the instrument, at most max, today's record appended.
int ReadDayStatCache(StockDataManager& sdm, InstrumentRecord* r, DayStatRecord* out, int max);
// The stored record as the readers see it.
DayStatRecord ConvertDayRecord(const DayRawRecord& raw);
// Registers ReadDayStatCache as the store's readDayStats hook.
void InstallDayStatReader();
