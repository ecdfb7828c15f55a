#include "core/mine_titles.h"

#include <cstring>
#include <memory>

namespace {

struct Cache {
    std::unique_ptr<MineTitleEntry[]> entries;
    ~Cache() { EmptyMineTitleCache(); }
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
MineTitleEntry* Entries() {
    Cache& c = TheCache();
    if (!c.entries) c.entries = std::make_unique<MineTitleEntry[]>(kMineTitleCacheSize);
    return c.entries.get();
}

}  // namespace

MineTitleEntry* MineTitleEntryOf(int runningIndex) {
    if (runningIndex < 0 || runningIndex >= kMineTitleCacheSize) return nullptr;
    return &Entries()[runningIndex];
}

bool HasCachedMineTitles(int runningIndex) {
    const MineTitleEntry* e = MineTitleEntryOf(runningIndex);
    return e && e->titles && e->titleCount > 0;
}

void StoreMineTitles(int runningIndex, const ext_info_title* titles, int count, std::uint32_t now) {
    MineTitleEntry* e = MineTitleEntryOf(runningIndex);
    if (!e || count < 0 || count > 0xFFFF || (count > 0 && !titles)) return;
    delete[] e->titles;
    e->titles = new ext_info_title[static_cast<std::size_t>(count) + 1]();
    if (count > 0) std::memcpy(e->titles, titles, sizeof(ext_info_title) * static_cast<std::size_t>(count));
    e->titleCount = static_cast<std::uint16_t>(count);
    e->updateTime = now;
}

void EmptyMineTitleCache() {
    Cache& c = TheCache();
    if (!c.entries) return;
    for (int i = 0; i < kMineTitleCacheSize; ++i) {
        delete[] c.entries[i].titles;
        c.entries[i] = MineTitleEntry{};
    }
}

InfoMineCalls& GetInfoMineCalls() {
    static InfoMineCalls calls;
    return calls;
}

bool InfoLibraryConnected() {
    const InfoMineCalls& calls = GetInfoMineCalls();
    return calls.isConnect && calls.isConnect();
}
