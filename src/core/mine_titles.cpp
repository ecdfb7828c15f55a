/*
 * Keeps two separate tables of titles by running index, one for each kind of chart, both served by
 * the same Cache type. A table is allocated when an entry is first asked for, and each entry owns
 * its title array. The calls into the information library sit in a table of their own, which
 * starts with no function set.
 */
#include "core/mine_titles.h"

#include <cstring>
#include <memory>

namespace {

struct Cache {
    std::unique_ptr<MineTitleEntry[]> entries;
    ~Cache() { Empty(); }
    MineTitleEntry* Entries() {
        // make_unique zeroes the array, so an unfilled entry has a null title pointer that
        // delete[] accepts.
        if (!entries) entries = std::make_unique<MineTitleEntry[]>(kMineTitleCacheSize);
        return entries.get();
    }
    MineTitleEntry* Of(int runningIndex) {
        if (runningIndex < 0 || runningIndex >= kMineTitleCacheSize) return nullptr;
        return &Entries()[runningIndex];
    }
    void Store(int runningIndex, const ext_info_title* titles, int count, std::uint32_t now) {
        MineTitleEntry* e = Of(runningIndex);
        // Bad input returns before the delete, so the old titles survive it.
        if (!e || count < 0 || (count > 0 && !titles)) return;
        // titleCount has 16 bits: uncut, 65536 would be stored as 0.
        if (count > 0xFFFF) count = 0xFFFF;
        // The old array is freed before the copy, so `titles` must not point into it.
        delete[] e->titles;
        e->titles = new ext_info_title[static_cast<std::size_t>(count) + 1]();
        if (count > 0) std::memcpy(e->titles, titles, sizeof(ext_info_title) * static_cast<std::size_t>(count));
        e->titleCount = static_cast<std::uint16_t>(count);
        e->updateTime = now;
    }
    void Empty() {
        if (!entries) return;
        for (int i = 0; i < kMineTitleCacheSize; ++i) {
            delete[] entries[i].titles;
            entries[i] = MineTitleEntry{};
        }
    }
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
Cache& IntradayCache() {
    static Cache cache;
    return cache;
}

}  // namespace

MineTitleEntry* MineTitleEntryOf(int runningIndex) { return TheCache().Of(runningIndex); }

bool HasCachedMineTitles(int runningIndex) {
    const MineTitleEntry* e = MineTitleEntryOf(runningIndex);
    return e && e->titles && e->titleCount > 0;
}

void StoreMineTitles(int runningIndex, const ext_info_title* titles, int count, std::uint32_t now) {
    // The K-line table keeps its old rule: a count beyond the entry's word is refused.
    if (count > 0xFFFF) return;
    TheCache().Store(runningIndex, titles, count, now);
}

void EmptyMineTitleCache() { TheCache().Empty(); }

MineTitleEntry* IntradayMineEntryOf(int runningIndex) { return IntradayCache().Of(runningIndex); }

// Unlike the K-line table, this one cuts a count beyond 65535 instead of refusing it.
void StoreIntradayMineTitles(int runningIndex, const ext_info_title* titles, int count, std::uint32_t now) {
    IntradayCache().Store(runningIndex, titles, count, now);
}

void FreeInfoMineCaches() {
    TheCache().Empty();
    IntradayCache().Empty();
}

InfoMineCalls& GetInfoMineCalls() {
    static InfoMineCalls calls;
    return calls;
}

bool InfoLibraryConnected() {
    const InfoMineCalls& calls = GetInfoMineCalls();
    // Calling an empty std::function throws, hence the test first.
    return calls.isConnect && calls.isConnect();
}
