// Cache files of the home folder, the change maps and the local-data checks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/bar_files.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "data_fixture.h"
#include "platform/clock.h"

using datatest::At;
using datatest::DataEnv;

namespace {

// Builds n bars at one price, with the bar's place as its volume so that a test can tell which bar
// came back. Dates count up as plain integers, so tests that need real days must stay inside one
// month.
std::vector<BarRecord> Bars(int n, std::uint32_t firstDate, float price = 1.5f) {
    std::vector<BarRecord> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        v[i] = BarRecord{};
        v[i].date = firstDate + static_cast<std::uint32_t>(i);
        v[i].open = v[i].high = v[i].low = v[i].close = price;
        v[i].volume = static_cast<std::uint32_t>(i);
    }
    return v;
}

// Lays out a cache file by hand: a 4-byte header, then 32-byte bars that are zero but for their
// number at offset 24, read back as the volume. CacheBytes(2, 280) is 4 + 8960 = 8964 bytes.
std::string CacheBytes(std::uint32_t b, int bars) {
    std::string s(4 + 32 * static_cast<std::size_t>(bars), '\0');
    std::memcpy(s.data(), &b, 4);
    for (int i = 0; i < bars; ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(i);
        std::memcpy(s.data() + 4 + 32 * i + 24, &v, 4);
    }
    return s;
}

}  // namespace

// The header holds the number of the last full block, or 1000 once the history is complete. Each
// case starts from two full blocks and shows whether a write extends the file, replaces it or
// leaves it alone.
TEST(BarCache, BlockRules) {
    struct Case {
        const char* name;
        int block, count;
        std::uint32_t wantB;
        std::size_t wantSize;
    };
    // This is 8964 bytes. Block 3 with 140 bars adds 4480 and sets the header to 3; with 50 bars
    // it adds 1600 and sets 1000, because a short block ends the history.
    const std::size_t base = 4 + 32 * 280;
    const Case cases[] = {
        {"next full block", 3, 140, 3, base + 32 * 140},
        {"short block completes", 3, 50, 1000, base + 32 * 50},
        {"gap ignored", 5, 140, 2, base},
        {"old block ignored", 2, 140, 2, base},
        {"block 0 writes no cache", 0, 140, 2, base},
        {"complete history replaces", 1000, 10, 1000, 4 + 32 * 10},
    };
    for (const Case& c : cases) {
        DataEnv env;
        g_NetBatchSize = 140;
        env.WriteRaw("cache/sh600000.day", CacheBytes(2, 280));
        const auto bars = Bars(c.count, 20120101);
        WriteBarCache("600000", 1, bars.data(), c.count, 4, c.block);
        const std::string f = env.Read("cache/sh600000.day");
        EXPECT_EQ(At<std::uint32_t>(f, 0), c.wantB) << c.name;
        EXPECT_EQ(f.size(), c.wantSize) << c.name;
    }
}

TEST(BarCache, ReadsBlockByBlock) {
    DataEnv env;
    g_NetBatchSize = 140;
    env.WriteRaw("cache/sh600000.day", CacheBytes(2, 280));
    std::vector<BarRecord> out(200);
    // Block n begins at bar (n - 1) x 140, so block 2 covers bars 140 to 279. One block comes
    // back, although the buffer has room for 200 bars.
    ASSERT_EQ(ReadBarCache("600000", 1, out.data(), 200, 4, 2), 140);
    EXPECT_EQ(+out[0].volume, 140u);  // block 2 skips 140 bars
    // Four ways to get nothing: a block beyond the header's 2, the complete history while the
    // header is not 1000, a period that has no file, and block 0.
    EXPECT_EQ(ReadBarCache("600000", 1, out.data(), 200, 4, 3), 0);
    EXPECT_EQ(ReadBarCache("600000", 1, out.data(), 200, 4, 1000), 0);
    EXPECT_EQ(ReadBarCache("600000", 1, out.data(), 200, 5, 1), 0);
    EXPECT_EQ(ReadBarCache("600000", 1, out.data(), 200, 4, 0), 0);
    env.WriteRaw("cache/sh600000.day", CacheBytes(1000, 20));
    ASSERT_EQ(ReadBarCache("600000", 1, out.data(), 200, 4, 1000), 20);
    // A complete history still answers block reads (the day-bar merge asks for block 1).
    EXPECT_EQ(ReadBarCache("600000", 1, out.data(), 200, 4, 1), 20);
    // Block 2 would start at bar 140, past the 20 bars stored.
    EXPECT_EQ(ReadBarCache("600000", 1, out.data(), 200, 4, 2), 0);
    EXPECT_EQ(ReadBarCache("../x", 1, out.data(), 200, 4, 1), 0);
}

TEST(BarCache, FoldersAndNames) {
    DataEnv env;
    g_NetBatchSize = 140;
    const auto bars = Bars(5, 20120101);
    // The exchanges share the cache folder under the prefixes sz and sh, while market 31 goes to
    // ds_cache with its number and #. Each file is 4 + 5 x 32 = 164 bytes.
    WriteBarCache("600000", 1, bars.data(), 5, 4, 1);
    WriteBarCache("000001", 0, bars.data(), 5, 4, 1);
    WriteBarCache("00700", 31, bars.data(), 5, 4, 1000);
    EXPECT_EQ(env.Read("cache/sh600000.day").size(), 4u + 160);
    EXPECT_EQ(At<std::uint32_t>(env.Read("cache/sh600000.day"), 0), 1000u);  // fewer than a block: complete
    EXPECT_EQ(env.Read("cache/sz000001.day").size(), 4u + 160);
    EXPECT_EQ(env.Read("ds_cache/31#00700.day").size(), 4u + 160);
    std::vector<BarRecord> out(10);
    EXPECT_EQ(ReadBarCache("00700", 31, out.data(), 10, 4, 1000), 5);
    EXPECT_STREQ(GetCacheExtension(5), "wek");
    EXPECT_STREQ(GetCacheExtension(6), "mon");
    EXPECT_STREQ(GetCacheExtension(4), "day");
    EXPECT_EQ(BarCachePath("../../etc", 1, 4), "");
    EXPECT_EQ(IntradayCachePath("600000", 1), env.home() + "zst_cache/1#600000.zst");
    EXPECT_EQ(IntradayCachePath("00700", 31), env.home() + "ds_cache/31#00700.zst");
}

// With g_DayWriteDisk on, caching day bars also writes a day file under vipdoc, with prices as
// whole numbers and without today's bar. The scale depends on the instrument. Extended instruments
// and the Shanghai index 000001 get no copy.
TEST(BarCache, DayWriteDiskCopiesToTheDayFile) {
    struct Case {
        const char* name;
        const char* code;
        int market, block, writeDisk;
        int wantRecords;   // -1: no day file
        std::uint32_t wantOpen;
    };
    // The price 1.5 gives 150.51, cut to 150, in hundredths and 1500.51, cut to 1500, in
    // thousandths. The copy does not follow the block rules of the cache: block 0 leaves the cache
    // alone but still yields a day file.
    const Case cases[] = {
        {"hundredths", "600000", 1, 3, 1, 2, 150},
        {"thousandths", "510050", 1, 3, 1, 2, 1500},
        {"repos in thousandths", "204001", 1, 3, 1, 2, 1500},
        {"block 0 still writes", "600000", 1, 0, 1, 2, 150},
        {"option off", "600000", 1, 3, 0, -1, 0},
        {"Shanghai index skipped", "000001", 1, 3, 1, -1, 0},
        {"Shenzhen 000001 written", "000001", 0, 3, 1, 2, 150},
        {"extended skipped", "00700", 31, 3, 1, -1, 0},
    };
    for (const Case& c : cases) {
        DataEnv env(false);
        auto sh = storetest::ShanghaiList();
        // The repo has to be in the table before Load, so that the store knows 204001 when its
        // bars are written.
        sh.push_back({"204001", "GC001", 1.0f});
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, sh);
        ASSERT_NE(env.Load(), nullptr);
        g_TodayDate = 20120217;
        g_NetBatchSize = 140;
        g_DayWriteDisk = c.writeDisk;
        // Three bars, the last dated today: dropped from the day file.
        const auto bars = Bars(3, 20120215);
        WriteBarCache(c.code, c.market, bars.data(), 3, 4, c.block);
        const std::string p = c.market >= 2 ? std::string("vipdoc/ds/lday/31#00700.day")
                                            : std::string("vipdoc/") + (c.market ? "sh/lday/sh" : "sz/lday/sz") +
                                                  c.code + ".day";
        const bool exists = std::filesystem::exists(env.dir / p);
        if (c.wantRecords < 0) {
            EXPECT_FALSE(exists) << c.name;
            continue;
        }
        ASSERT_TRUE(exists) << c.name;
        const std::string f = env.Read(p);
        EXPECT_EQ(f.size(), 32u * c.wantRecords) << c.name;
        EXPECT_EQ(At<std::uint32_t>(f, 4), c.wantOpen) << c.name;   // (int)(1.5 x m + 0.51)
        EXPECT_EQ(At<std::uint32_t>(f, 32), 20120216u) << c.name;
    }
}

// The day-file copy reads back as the bars that were cached: the same prices for
// repos (Shenzhen type 5, Shanghai type 16) as for shares.
TEST(BarCache, DayFileCopyReadsBackEqual) {
    DataEnv env(false);
    auto sz = storetest::ShenzhenList();
    sz.push_back({"131810", "R-001", 1.0f});
    auto sh = storetest::ShanghaiList();
    sh.push_back({"204001", "GC001", 1.0f});
    env.WriteTable(0, sz);
    env.WriteTable(1, sh);
    ASSERT_NE(env.Load(), nullptr);
    g_TodayDate = 20120217;
    g_NetBatchSize = 140;
    g_DayWriteDisk = 1;
    // Writer and reader must agree on the scale. 2.345 and 3.125 need thousandths (2345 and 3125)
    // and would lose a digit in hundredths, while 8.25 fits as 825.
    const struct {
        const char* code;
        int market;
        float price;
    } cases[] = {{"131810", 0, 2.345f}, {"204001", 1, 3.125f}, {"600000", 1, 8.25f}};
    for (const auto& c : cases) {
        const auto bars = Bars(2, 20120215, c.price);
        WriteBarCache(c.code, c.market, bars.data(), 2, 4, 1);
        BarRecord back[4];
        ASSERT_EQ(ReadBarFile(*env.store, env.store->GetStockByCode(c.code, c.market), back, 4, 4, 1), 2) << c.code;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(+back[i].date, +bars[i].date) << c.code;
            EXPECT_FLOAT_EQ(+back[i].open, c.price) << c.code;
            EXPECT_FLOAT_EQ(+back[i].close, c.price) << c.code;
        }
    }
}

// The same two calls serve different files. A date picks a record in the dated .zst file; date 0
// goes to a one-day file, for extended instruments a .dfz whose block is stamped with the last
// argument.
TEST(IntradayCache, DayRecordsAndOneDayFiles) {
    DataEnv env;
    InstrumentRecord* r = env.store->GetStockByCode("600000", 1);
    std::vector<std::uint8_t> day(kIntradayDayBytes, 7), back(kIntradayDayBytes, 0);
    std::uint32_t v = 42, got = 0;
    EXPECT_EQ(WriteIntradayCache(r, day.data(), day.size(), 240, 20120216, &v, 0), 1);
    // The changed first byte tells the two writes apart. The second one reports 1 but stores
    // nothing, as the 7 read back below shows.
    day[0] = 9;
    EXPECT_EQ(WriteIntradayCache(r, day.data(), day.size(), 240, 20120216, &v, 0), 1);  // same date: kept once
    EXPECT_EQ(std::filesystem::file_size(env.dir / "zst_cache/1#600000.zst"), 39008u);
    ASSERT_EQ(ReadIntradayCache(r, back.data(), back.size(), 20120216, &got, 0), 1);
    EXPECT_EQ(got, 42u);
    EXPECT_EQ(back[0], 7);
    EXPECT_EQ(ReadIntradayCache(r, back.data(), back.size(), 20120215, &got, 0), 0);

    InstrumentRecord* ext = env.AddExt("00700", 31);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(WriteIntradayCache(ext, day.data(), day.size(), 1, 0, nullptr, 5), 1);
    EXPECT_EQ(std::filesystem::file_size(env.dir / "ds_cache/31#00700.dfz"), 39004u);
    std::fill(back.begin(), back.end(), 0);
    // The block is stamped 5 and 6 is asked for, so the answer is 0 although the buffer is filled.
    // Callers must go by the return value, not by what the buffer holds.
    EXPECT_EQ(ReadIntradayCache(ext, back.data(), back.size(), 0, nullptr, 6), 0);  // other value
    EXPECT_EQ(back[0], 9);                                               // copied all the same
    EXPECT_EQ(ReadIntradayCache(ext, back.data(), back.size(), 0, nullptr, 5), 1);
    // A caller's smaller buffer is filled up to its capacity and never past it.
    std::vector<std::uint8_t> small(3 * 26, 0);
    // The buffer holds 3 x 26 = 78 bytes. Its last byte turning 7 shows that it was filled to the
    // end, and a short buffer still counts as success.
    EXPECT_EQ(ReadIntradayCache(ext, small.data(), small.size(), 0, nullptr, 5), 1);
    EXPECT_EQ(small[0], 9);
    EXPECT_EQ(small.back(), 7);
    ASSERT_EQ(ReadIntradayCache(r, small.data(), small.size(), 20120216, &got, 0), 1);
    EXPECT_EQ(small[0], 7);
    // Fewer bytes given than the block: the rest of the block is stored as zeros.
    EXPECT_EQ(WriteIntradayCache(ext, day.data(), 26, 1, 0, nullptr, 5), 1);
    EXPECT_EQ(ReadIntradayCache(ext, back.data(), back.size(), 0, nullptr, 5), 1);
    EXPECT_EQ(back[25], 7);
    EXPECT_EQ(back[26], 0);
    EXPECT_EQ(back.back(), 0);
}

// The file begins with 5-byte slots, one per table position: a byte that is 1 when the slot is
// used, then the 4-byte offset of the instrument's block. For position 1 these are byte 5 and
// bytes 6 to 9. A write does not create the file.
TEST(IntradayCache, ExchangeSlotFile) {
    DataEnv env;
    InstrumentRecord* r = env.store->GetStockByCode("600000", 1);
    std::vector<std::uint8_t> block(kTfzBlockBytes, 3), back(kTfzBlockBytes, 0);
    EXPECT_EQ(WriteIntradayCache(r, block.data(), block.size(), 1, 0, nullptr, 0), 1);  // no file: nothing
    EXPECT_FALSE(std::filesystem::exists(env.dir / "hq_cache/sh.tfz"));
    env.WriteRaw("hq_cache/sh.tfz", std::string(100, '\0'));
    EXPECT_EQ(ReadIntradayCache(r, back.data(), back.size(), 0, nullptr, 0), 0);
    EXPECT_EQ(WriteIntradayCache(r, block.data(), block.size(), 1, 0, nullptr, 0), 1);
    const std::string f = env.Read("hq_cache/sh.tfz");
    const std::size_t slot = r->position * 5u;
    ASSERT_EQ(f[slot], 1);
    const std::uint32_t off = At<std::uint32_t>(f, slot + 1);
    // The first write puts the block at the end of the file and notes its offset in the slot. The
    // next write goes to that offset, so the size stays the same.
    EXPECT_EQ(f.size(), off + kTfzBlockBytes);
    block[0] = 4;
    EXPECT_EQ(WriteIntradayCache(r, block.data(), block.size(), 1, 0, nullptr, 0), 1);  // same slot rewritten
    EXPECT_EQ(env.Read("hq_cache/sh.tfz").size(), f.size());
    ASSERT_EQ(ReadIntradayCache(r, back.data(), back.size(), 0, nullptr, 0), 1);
    EXPECT_EQ(back[0], 4);
    // A slot pointing past the end is not read.
    std::string bad = f;
    // The slot is still marked as used, but 1 << 30 lies far beyond the end of the file, so the
    // read answers 0 and does not follow the offset.
    const std::uint32_t far = 1u << 30;
    std::memcpy(bad.data() + slot + 1, &far, 4);
    env.WriteRaw("hq_cache/sh.tfz", bad);
    EXPECT_EQ(ReadIntradayCache(r, back.data(), back.size(), 0, nullptr, 0), 0);
}

// A map line names a code and a change number already applied. If the number equals the record's
// flag, the flag turns negative; a different number leaves it alone. base.map acts on baseChanged
// and gbbq.map on gbbqChanged.
TEST(ChangeMaps, MarkAppliedChanges) {
    DataEnv env(false);
    std::vector<InstrumentRecord> sz(2), sh(2);
    for (auto* v : {&sz, &sh})
        for (auto& r : *v)
            r = InstrumentRecord{};
    std::strcpy(sz[0].code, "000001");
    std::strcpy(sz[1].code, "1234");
    std::strcpy(sh[0].code, "600000");
    std::strcpy(sh[1].code, "600001");
    sh[0].baseChanged = 12;
    sh[0].gbbqChanged = 12;
    sh[1].baseChanged = 13;
    sz[1].gbbqChanged = 5;
    sz[0].baseChanged = 7;
    char line[64];
    std::string base;
    // 600000 is flagged 12 and listed with 12, so it becomes -12. 600001 is flagged 13 but listed
    // with 12 and stays. 999999 has no record here and is passed over.
    for (auto [code, n] : std::vector<std::pair<const char*, int>>{{"600000", 12}, {"600001", 12}, {"999999", 7}}) {
        std::snprintf(line, sizeof(line), "%-6s%-6d\r\n", code, n);
        base += line;
    }
    base += "000001\r\n";  // shorter than 7 once the line end is gone
    EXPECT_EQ(base.substr(0, 14), "60000012    \r\n");
    env.WriteRaw("hq_cache/base.map", base);
    env.WriteRaw("hq_cache/gbbq.map", "1234  5     \r\n");
    ApplyChangeMaps(2, 2, sz.data(), sh.data());
    EXPECT_EQ(+sh[0].baseChanged, -12);
    EXPECT_EQ(+sh[0].gbbqChanged, 12);  // base.map leaves the split flag alone
    EXPECT_EQ(+sh[1].baseChanged, 13);  // a new change stays
    EXPECT_EQ(+sz[0].baseChanged, 7);
    EXPECT_EQ(+sz[1].gbbqChanged, -5);  // four-character code
    // Without the files nothing changes.
    DataEnv empty(false);
    // The value 12 would match the line for 600001 in the first environment's map, so finding it
    // unchanged shows that no map was applied.
    sh[1].baseChanged = 12;
    ApplyChangeMaps(2, 2, sz.data(), sh.data());
    EXPECT_EQ(+sh[1].baseChanged, 12);
}

// A result of 1 means go on and 0 means stop. Two things are judged in the Shanghai index file:
// how recent its last day is, which leads to a question, and how long a span it covers, which
// leads to a notice.
TEST(LocalData, CheckLocalDataComplete) {
    DataEnv env(false);
    auto day = [](std::uint32_t d) { return datatest::Bar{d, 1, 1, 1, 1, 0, 1}; };
    // Monday 2012-02-20 with the last local day on Friday 17: no message.
    g_DataDate = 20120220;
    g_TodayDate = 20120220;
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", datatest::BarFile({day(20110101), day(20120217)}, 100));
    EXPECT_EQ(CheckLocalDataComplete(nullptr, 0, 0, 0), 1);
    EXPECT_TRUE(env.messages.empty());
    // Older data: asked; Cancel gives 0.
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", datatest::BarFile({day(20110101), day(20120210)}, 100));
    env.answer = IDCANCEL;
    EXPECT_EQ(CheckLocalDataComplete(nullptr, 0, 0, 0), 0);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "本地日线数据不全,可能会导致结果不准确,\n仍旧继续吗?");
    // Online with CanDown: the download is offered; started gives 0.
    g_MainHostOnline = 1;
    std::string offered;
    // This hook takes the place of the download question. Returning true means that the download
    // was started, so the check answers 0 and the caller has to wait for the data.
    GetDataHooks().confirmAfterHoursDownload = [&](HWND, const char* t) { offered = t; return true; };
    EXPECT_EQ(CheckLocalDataComplete(nullptr, 0, 0, 0), 0);
    EXPECT_NE(offered.find("是否下载?"), std::string::npos);
    // A running after-hours download counts as complete; too little data is told.
    env.messages.clear();
    // The file spans just 20120201 to 20120210. The running download silences the question about
    // missing days, but the notice about too little data still appears, and the result stays 1.
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", datatest::BarFile({day(20120201), day(20120210)}, 100));
    GetDataHooks().afterHoursDownloadRunning = [] { return true; };
    EXPECT_EQ(CheckLocalDataComplete(nullptr, 0, 0, 0), 1);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "本地日线数据太少,可能会导致结果不准确!");
    EXPECT_EQ(env.messages[0].flags, MB_ICONINFORMATION);
}

// The five-minute branch (asked, or told with notice-only) and the extended-market
// branch (asked with the markets' caption), on a Friday whose day data are complete.
TEST(LocalData, CheckLocalDataCompleteFiveMinuteAndExtended) {
    DataEnv env(false);
    // The clock stands at 15:30 on Friday, after the close, so today's last five-minute bar at
    // 15:00 is already due.
    plat::clock_control::SetVirtualLocal(2012, 2, 17, 15, 30, 0);
    auto day = [](std::uint32_t d) { return datatest::Bar{d, 1, 1, 1, 1, 0, 1}; };
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", datatest::BarFile({day(20110101), day(20120217)}, 100));
    // Writes a file with a single bar at the given minute of the day: 900 is 15:00 and 895 is
    // 14:55.
    auto fiveMinute = [&](int month, int d, int minute) {
        env.WriteRaw("vipdoc/sh/fzline/sh000001.lc5",
                     datatest::BarFile({datatest::Bar{datatest::MinuteDate(2012, month, d, minute)}}));
    };
    const std::string ask5 =
        "本地5分钟线数据不全,请先用[盘后数据下载]功能补充5分钟线数据,包括开盘到现在的5分钟数据,\n"
        "否则可能会导致结果不准确,\n仍旧继续吗?";
    const std::string tell5 =
        "本地5分钟线数据不全,建议先用[盘后数据下载]功能补充5分钟线数据,包括开盘到现在的5分钟数据,\n"
        "否则可能会导致结果不准确,点击确定将继续运行.";
    struct Case {
        const char* name;
        int lastDay, lastMinute, noticeOnly, answer;
        bool downloading;
        int want;
        std::string text;
        UINT flags;
    } cases[] = {
        {"two days behind, cancelled", 15, 900, 0, IDCANCEL, false, 0, ask5, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {"two days behind, go on", 15, 900, 0, IDOK, false, 1, ask5, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {"notice only", 15, 900, 1, IDOK, false, 1, tell5, MB_OK | MB_ICONEXCLAMATION},
        {"today without its last bar", 17, 895, 0, IDCANCEL, false, 0, ask5, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {"the day before reaches it", 16, 900, 0, IDCANCEL, false, 1, "", 0},
        {"today complete", 17, 900, 0, IDCANCEL, false, 1, "", 0},
        {"downloading", 15, 900, 0, IDCANCEL, true, 1, "", 0},
    };
    // A last bar on the 15th is too old, while the 16th at 15:00 is enough. Once the file has bars
    // of the 17th they must reach 15:00: a last bar at 14:55 leads to the question again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.messages.clear();
        env.answer = c.answer;
        const bool downloading = c.downloading;
        GetDataHooks().afterHoursDownloadRunning = [downloading] { return downloading; };
        fiveMinute(2, c.lastDay, c.lastMinute);
        // The third argument turns on the five-minute check. With the fourth set the user is told
        // and not asked, so the result is 1.
        EXPECT_EQ(CheckLocalDataComplete(nullptr, 0, 1, c.noticeOnly), c.want);
        if (c.text.empty()) {
            EXPECT_TRUE(env.messages.empty());
            continue;
        }
        ASSERT_EQ(env.messages.size(), 1u);
        EXPECT_EQ(env.messages[0].text, c.text);
        EXPECT_EQ(env.messages[0].flags, c.flags);
    }
    // The last case left this hook reporting a running download, which would silence the
    // extended-market question below.
    GetDataHooks().afterHoursDownloadRunning = nullptr;

    // Extended markets: the reference file of market 31 behind today is asked about.
    g_FundMarketName = "扩展行情";
    env.messages.clear();
    env.answer = IDCANCEL;
    env.WriteRaw("vipdoc/ds/lday/31#00001.day", datatest::BarFile({day(20110101), day(20120216)}));
    // The second argument selects the extended markets. Their file ends on the 16th, a day behind
    // the clock, so the question appears, with g_FundMarketName worked into its text twice.
    EXPECT_EQ(CheckLocalDataComplete(nullptr, 1, 0, 0), 0);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "本地扩展行情日线数据不全,可能会导致结果不准确,\n仍旧继续吗?\r\n\r\n"
                                    "建议先用[盘后数据下载]功能补充[扩展行情日线数据]");
    EXPECT_EQ(env.messages[0].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONEXCLAMATION));
    // Up to today and long enough: nothing to say, whatever the exchanges' files hold.
    env.messages.clear();
    env.WriteRaw("vipdoc/ds/lday/31#00001.day", datatest::BarFile({day(20110101), day(20120217)}));
    // A single day in January would be both too old and too short for the exchange check, so the
    // silence shows that this branch does not judge that file.
    env.WriteRaw("vipdoc/sh/lday/sh000001.day", datatest::BarFile({day(20120101)}, 100));
    EXPECT_EQ(CheckLocalDataComplete(nullptr, 1, 0, 0), 1);
    EXPECT_TRUE(env.messages.empty());
    // Too short a span of the extended file is told.
    env.WriteRaw("vipdoc/ds/lday/31#00001.day", datatest::BarFile({day(20120201), day(20120217)}));
    EXPECT_EQ(CheckLocalDataComplete(nullptr, 1, 0, 0), 1);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "本地日线数据太少,可能会导致结果不准确!");
    // The virtual clock is shared by the whole test program and must be put back, or later tests
    // would run in 2012.
    plat::clock_control::SetReal();
}

// The result does not tell whether a download began: 1 comes back when the local file is recent
// enough and also when a fetch is started. The test therefore watches the list of started
// downloads as well.
TEST(LocalData, CheckExportDayFile) {
    DataEnv env(false);
    std::vector<std::tuple<std::string, std::string, int>> started;
    GetDataHooks().startFileDownload = [&](const std::string& r, const std::string& l, int k) {
        started.emplace_back(r, l, k);
    };
    env.WriteRaw("vipdoc/sh/lday/sh600000.day", datatest::BarFile({datatest::Bar{20120217}}, 100));
    g_MainHostOnline = 1;
    EXPECT_EQ(CheckExportDayFile(1, "600000", 20120217), 0);  // no day-file capability
    GetDataHooks().mainHostOffersDayFiles = [] { return true; };
    // The file ends on Friday the 17th and a weekend has no trading, so Monday the 20th counts as
    // reached. Wednesday the 22nd does not, and the next call starts a download.
    EXPECT_EQ(CheckExportDayFile(1, "600000", 20120220), 1);  // the Monday after: reached
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(CheckExportDayFile(1, "600000", 20120222), 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(std::get<0>(started[0]), "vipdoc/sh/lday/sh600000.day");
    EXPECT_EQ(std::get<2>(started[0]), 3);
    EXPECT_EQ(CheckExportDayFile(1, "../../x", 20120222), 0);
    // Extended: connected on demand.
    EXPECT_EQ(CheckExportDayFile(31, "00700", 20120222), 1);
    EXPECT_EQ(started.size(), 1u);  // not online: nothing started
    // The same call as before now starts a download, because the connection can be made. The
    // remote path differs from the local one, and the kind is 5 instead of 3.
    GetDataHooks().connectExtHostOnDemand = [] { return true; };
    EXPECT_EQ(CheckExportDayFile(31, "00700", 20120222), 1);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(std::get<0>(started[1]), "data/day/31#00700.day");
    EXPECT_EQ(std::get<1>(started[1]), env.home() + "vipdoc/ds/lday/31#00700.day");
    EXPECT_EQ(std::get<2>(started[1]), 5);
}

// Clearing removes the contents of zst_cache, subfolders included, but keeps the folder itself. In
// eday the file type decides: the .cah file goes and the .pkg file stays.
TEST(LocalData, ClearLocalCaches) {
    DataEnv env(false);
    env.WriteRaw("cache/sh600000.day", "x");
    env.WriteRaw("zst_cache/1#600000.zst", "x");
    env.WriteRaw("zst_cache/sub/a", "x");
    env.WriteRaw("vipdoc/sh/eday/sh600000.cah", "x");
    env.WriteRaw("vipdoc/sh/eday/shexday.pkg", "x");
    ClearLocalCaches();
    EXPECT_FALSE(std::filesystem::exists(env.dir / "cache/sh600000.day"));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "zst_cache/sub"));
    EXPECT_TRUE(std::filesystem::exists(env.dir / "zst_cache"));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "vipdoc/sh/eday/sh600000.cah"));
    EXPECT_TRUE(std::filesystem::exists(env.dir / "vipdoc/sh/eday/shexday.pkg"));
}
