#pragma once
// The information-mine titles of the instruments, cached program-wide by
// running index, and the calls of the information library that the charts ask
// for them through. The library fills InfoMineCalls when it starts; while it
// has not, no call is set and the charts see no connected library.
#include <cstdint>
#include <functional>

struct HWND__;

// One title as the information library hands it (156 bytes). The library owns
// the meaning of its fields; the charts read the two words at the front (the
// second is 1 on intraday answers, 2 on K-line answers), the date and time the
// mark goes on, the text and, when the first word is 0, the mine kind.
#pragma pack(push, 1)
struct ext_info_title {
    std::uint16_t flags;      // 0: 0 = mineKind below names the title's kind
    std::uint16_t kind;       // 2: 1 intraday answer, 2 K-line answer
    std::uint8_t reserved[6]; // 4
    std::uint32_t date;       // 10: YYYYMMDD
    std::uint32_t time;       // 14: hhmmss
    char title[90];           // 18: zero-terminated, GBK
    std::uint16_t mineKind;   // 108: 0..5
    std::uint8_t tail[46];    // 110
};
#pragma pack(pop)
static_assert(sizeof(ext_info_title) == 156);

// One diary entry (104 bytes), the information library's: the charts read the
// date and the text.
#pragma pack(push, 1)
struct ext_ggbw_title {
    std::uint8_t head[12];  // 0
    std::uint32_t date;     // 12: YYYYMMDD
    std::uint8_t mid[8];    // 16
    char text[80];          // 24: zero-terminated, GBK
};
#pragma pack(pop)
static_assert(sizeof(ext_ggbw_title) == 104);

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

// Today's mines of the intraday charts: a second table of the same entries,
// valid 45 seconds after each fill.
MineTitleEntry* IntradayMineEntryOf(int runningIndex);
void StoreIntradayMineTitles(int runningIndex, const ext_info_title* titles, int count, std::uint32_t now);
// Empties both tables (exit, a new login, "CleanCacheMineTitle").
void FreeInfoMineCaches();

// The information library's mine calls.
struct InfoMineCalls {
    std::function<bool()> isConnect;
    // (market byte, code, kind 1, from date, from time, to date, to time)
    std::function<void(int market, const char* code, int kind, const std::uint32_t dates[4])> askMineTitle;
    // The number of titles of the last answer, and the titles themselves
    // (n records into the buffer; answers how many it wrote).
    std::function<int()> getMineNum;
    std::function<int(int n, ext_info_title* out)> getMineTitle;
    // Shows a list in a pane window: (pane, list kind, two flags, market, code,
    // title count, titles, diary count... as the library takes them).
    std::function<void(HWND__* pane, int listKind, int flag1, int flag2, int market, const char* code, int count,
                       const void* titles, const void* diary, int selected, int extra)>
        showFunc;
    // The diary entries of an instrument (104-byte records, at most max).
    std::function<int(int market, const char* code, void* out, int max)> getDiaryTitles;
};
InfoMineCalls& GetInfoMineCalls();
// The library is there and connected.
bool InfoLibraryConnected();
