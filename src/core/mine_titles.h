#pragma once
// The information-mine titles of the instruments, cached program-wide by
// running index, and the calls of the information library that the charts ask
// for them through. The library fills InfoMineCalls when it starts; while it
// has not, no call is set and the charts see no connected library.
#include <cstdint>
#include <functional>

// One title as the information library hands it (156 bytes). The library owns
// the meaning of its fields; the charts read the kind word (titles of the
// instrument mines are kind 2), the date the mark goes on and the text.
#pragma pack(push, 1)
struct ext_info_title {
    std::uint16_t flags;      // 0
    std::uint16_t kind;       // 2: 2 for an instrument's mine titles
    std::uint32_t date;       // 4: YYYYMMDD
    std::uint32_t time;       // 8: hhmmss
    char title[144];          // 12: zero-terminated, GBK
};
#pragma pack(pop)
static_assert(sizeof(ext_info_title) == 156);

// One cache entry: when it was filled, how many titles, the titles (one record
// more than the count is allocated).
#pragma pack(push, 1)
struct MineTitleEntry {
    std::uint32_t updateTime;  // seconds since midnight
    std::uint16_t titleCount;
    ext_info_title* titles;
};
#pragma pack(pop)

inline constexpr int kMineTitleCacheSize = 30000;

// The entry of a running index, null outside 0..29,999. The cache is made on
// first use and freed at exit.
MineTitleEntry* MineTitleEntryOf(int runningIndex);
// Whether the entry of a running index holds titles.
bool HasCachedMineTitles(int runningIndex);
// Replaces the titles of a running index (ignored outside the cache).
void StoreMineTitles(int runningIndex, const ext_info_title* titles, int count, std::uint32_t now);
// Frees every title array and zeroes every entry (the library's notice that
// its cache is stale, and exit).
void EmptyMineTitleCache();

// The information library's mine calls.
struct InfoMineCalls {
    std::function<bool()> isConnect;
    // (market byte, code, kind 1, from date, from time, to date, to time)
    std::function<void(int market, const char* code, int kind, const std::uint32_t dates[4])> askMineTitle;
    // The number of titles of the last answer, and the titles themselves
    // (n records into the buffer; answers how many it wrote).
    std::function<int()> getMineNum;
    std::function<int(int n, ext_info_title* out)> getMineTitle;
};
InfoMineCalls& GetInfoMineCalls();
// The library is there and connected.
bool InfoLibraryConnected();
