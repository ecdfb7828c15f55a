/*
 * Keeps the recently viewed instruments, newest first, with their watched time and visit count.
 * Init sets the two intervals, AddVisit moves an entry to the front and adds one of them, and Load
 * and Save carry the list between runs as plain text. An entry is identified by market and code
 * together.
 */
#include "blocks/recent_stocks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>

#include "core/data_hooks.h"
#include "core/records.h"
#include "platform/paths.h"

RecentStockList g_RecentStocks;

void RecentStockList::Init(int mainIntervalMs, int extIntervalMs) {
    // Negative intervals become 0, so a visit cannot reduce the watched time.
    mainMs_ = std::max(0, mainIntervalMs);
    extMs_ = std::max(0, extIntervalMs);
}

void RecentStockList::AddVisit(const InstrumentRecord* record, int market) {
    if (!record) return;
    const std::string code(record->code, strnlen(record->code, sizeof(record->code)));
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.market == market && e.code == code; });
    Entry e;
    // The entry is copied out before it is erased, because erasing invalidates the iterator.
    if (it != entries_.end()) {
        e = *it;
        entries_.erase(it);
    } else {
        e.market = market;
        e.code = code;
    }
    // With intervals of 3000 and 6000, two visits in market 1 add 6000 ms in total, and a single
    // visit in market 2 adds the same.
    e.viewedMs += market <= 1 ? mainMs_ : extMs_;
    ++e.visits;
    entries_.insert(entries_.begin(), e);
    // The oldest entry stands last, so cutting the tail drops that one.
    if (static_cast<int>(entries_.size()) > kMaxEntries) entries_.resize(kMaxEntries);
}

namespace {

constexpr const char* kRecentHeader = "qova-recent 1";

// Codes of every market are letters, digits and a few marks, at most 8 characters.
bool IsCode(const std::string& code) {
    if (code.empty() || code.size() > 8) return false;
    // The cast matters: isalnum is undefined for negative char values, which bytes above 127 can
    // be.
    return std::all_of(code.begin(), code.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    // The whole text must be a number that fits the type: "12x", an empty text and an overflowing
    // value all fail.
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

int RecentStockList::Load(const std::string& path) {
    entries_.clear();
    std::string data;
    if (!plat::ReadWholeFile(path, data)) return 0;
    std::istringstream in(data);
    std::string line;
    std::getline(in, line);
    // A file with CR LF line ends leaves the CR on the line, which would make the header
    // comparison fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kRecentHeader) {
        DataLog("recentgp.dat: not a list of recent instruments; it starts empty");
        return 0;
    }
    int lineNo = 1;
    while (std::getline(in, line) && static_cast<int>(entries_.size()) < kMaxEntries) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string market, code, ms, visits, extra;
        Entry e;
        // Fields are read as text first and then checked one by one; a fifth field makes the line
        // invalid too.
        if (!(fields >> market >> code >> ms >> visits) || (fields >> extra) || !ParseNumber(market, e.market) ||
            e.market < 0 || e.market > 255 || !IsCode(code) || !ParseNumber(ms, e.viewedMs) || e.viewedMs < 0 ||
            !ParseNumber(visits, e.visits) || e.visits < 0) {
            DataLog("recentgp.dat: line " + std::to_string(lineNo) + " is no entry; skipped");
            continue;
        }
        e.code = code;
        // The first of two equal entries wins, which is the newer one in a newest-first file.
        const bool seen = std::any_of(entries_.begin(), entries_.end(),
                                      [&](const Entry& o) { return o.market == e.market && o.code == e.code; });
        if (!seen) entries_.push_back(std::move(e));
    }
    return 1;
}

bool RecentStockList::Save(const std::string& path) const {
    // An empty list still writes the header, so Load accepts the file and returns 1 with no
    // entries.
    std::string text = std::string(kRecentHeader) + "\n";
    for (const Entry& e : entries_)
        text += std::to_string(e.market) + " " + e.code + " " + std::to_string(e.viewedMs) + " " +
                std::to_string(e.visits) + "\n";
    std::string error;
    if (!plat::WriteFileReplace(path, text, &error)) {
        DataLog("recentgp.dat: not saved (" + error + ")");
        return false;
    }
    return true;
}
