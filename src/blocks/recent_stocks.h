#pragma once
// The recently viewed instruments: for each instrument shown, the time it was
// watched, grown by the watched-quote refresh interval at every refresh the
// active view asks for it. The newest visit stands first. Start-up reads
// "recentgp.dat" of the user folder and the frame's closing writes it.
//
// The file is text of our own: a first line "qova-recent 1", then one line per
// entry, newest first: market, code, watched milliseconds and visits, separated
// by blanks.
#include <cstdint>
#include <string>
#include <vector>

struct InstrumentRecord;

class RecentStockList {
public:
    static constexpr int kMaxEntries = 100;

    struct Entry {
        int market = 0;
        std::string code;
        std::int64_t viewedMs = 0;
        int visits = 0;
    };

    // The intervals of the main-host and the extended-host refreshes (ms).
    void Init(int mainIntervalMs, int extIntervalMs);
    // One refresh of the instrument on screen: its entry moves first and gains
    // the interval of its host.
    void AddVisit(const InstrumentRecord* record, int market);
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

    // Replaces the list by the file's entries (at most kMaxEntries; lines that are
    // not an entry are skipped and logged). A missing file gives an empty list;
    // a file of another form leaves the list empty (logged). 1 when read.
    int Load(const std::string& path);
    // Writes the list through a temporary file; false (logged) when it cannot.
    bool Save(const std::string& path) const;

private:
    int mainMs_ = 3000;
    int extMs_ = 6000;
    std::vector<Entry> entries_;
};

extern RecentStockList g_RecentStocks;
