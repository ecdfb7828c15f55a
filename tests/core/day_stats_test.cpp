// The packed day package and the day-statistics reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "core/day_stats.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "data_fixture.h"
#include "platform/paths.h"

using datatest::DataEnv;

namespace {

// The number is the instrument code as an integer, so 1 is read back as "000001". The tag lands in
// amounts[0] and tells apart two records of the same date.
DayRawRecord Raw(std::uint32_t number, std::uint32_t date, float tag = 0) {
    DayRawRecord r{};
    r.date = date;
    r.number = number;
    r.amounts[0] = tag;
    return r;
}

// The bytes at a package offset, read from disk.
std::uint32_t PkgU32(const std::string& path, std::int64_t off) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // Stays 0 if opening, seeking or reading fails, so an expected value of 0 would not prove that
    // the word was read.
    std::uint32_t v = 0;
    if (f && fseeko(f, off, SEEK_SET) == 0 && std::fread(&v, 4, 1, f) == 1) {
    }
    if (f)
        std::fclose(f);
    return v;
}
void PatchU32(const std::string& path, std::int64_t off, std::uint32_t v) {
    // Opened for update, which keeps the rest of the file; a write mode would truncate it. A
    // failed ASSERT leaves only this helper, not the calling test.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, off, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(&v, 4, 1, f), 1u);
    std::fclose(f);
}

// Takes the records by reference because WriteDays marks them as taken, which callers can check
// afterwards. Sizes are passed in bytes, not in records.
int WriteOne(ExtDayPackage& pkg, int market, std::vector<DayRawRecord>& recs) {
    DayRawRecord* bufs[1] = {recs.data()};
    const int sizes[1] = {static_cast<int>(recs.size() * sizeof(DayRawRecord))};
    return pkg.WriteDays(market, bufs, sizes, 1);
}

// Lets a test pass a braced list. The named parameter is an lvalue, so the call goes to the
// overload above and does not recurse.
int WriteOne(ExtDayPackage& pkg, int market, std::vector<DayRawRecord>&& recs) { return WriteOne(pkg, market, recs); }

// Returns at most 400 dates, from the oldest on; a longer history is cut without notice.
std::vector<std::uint32_t> StoredDates(ExtDayPackage& pkg, int market, const char* code) {
    std::vector<DayRawRecord> buf(400);
    const int n = pkg.ReadDays(buf.data(), market, code, 400, 0);
    std::vector<std::uint32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(+buf[i].date);
    return v;
}

}  // namespace

// A new package is 6001 blocks of 3072 bytes, 18435072 in all: one header block and one block for
// each of 6000 entries. Data blocks are added behind them, starting at block 6001.
TEST(DayPackage, NewPackageSizeBlocksAndReopen) {
    DataEnv env(false);
    const std::string sh = ExtDayPackage::PackagePath(1);
    {
        ExtDayPackage pkg;
        ASSERT_EQ(pkg.Open(), 1);
        EXPECT_EQ(std::filesystem::file_size(sh), 18435072u);
        EXPECT_EQ(std::filesystem::file_size(ExtDayPackage::PackagePath(0)), 18435072u);
        EXPECT_EQ(PkgU32(sh, 4), 6000u);
        EXPECT_EQ(PkgU32(sh, 8), 6001u);
        std::vector<DayRawRecord> recs;
        for (int i = 0; i < 27; ++i)
            recs.push_back(Raw(600000, 20110101 + static_cast<std::uint32_t>(i), static_cast<float>(i)));
        ASSERT_EQ(WriteOne(pkg, 1, recs), 1);
        EXPECT_TRUE(+recs[5].taken);
        EXPECT_EQ(PkgU32(sh, 0), 1u);        // used entries
        EXPECT_EQ(PkgU32(sh, 8), 6003u);     // two data blocks taken
        // The first entry's block starts at 3072. It holds the record count at 16, the number of
        // data blocks at 20, the block numbers from 24 on, and the instrument number in its last
        // four bytes.
        EXPECT_EQ(PkgU32(sh, 3072 + 16), 27u);
        EXPECT_EQ(PkgU32(sh, 3072 + 20), 2u);
        EXPECT_EQ(PkgU32(sh, 3072 + 24), 6001u);
        EXPECT_EQ(PkgU32(sh, 3072 + 28), 6002u);
        EXPECT_EQ(PkgU32(sh, 3072 + 3068), 600000u);
        EXPECT_EQ(PkgU32(sh, 6002LL * 3072), 20110127u);  // record 26 opens the second block
        EXPECT_EQ(std::filesystem::file_size(sh), 6003u * 3072);
    }
    ExtDayPackage again;
    ASSERT_EQ(again.Open(), 1);
    std::vector<DayRawRecord> buf(30);
    ASSERT_EQ(again.ReadDays(buf.data(), 1, "600000", 30, 0), 27);
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(+buf[i].date, 20110101u + i);
        EXPECT_FLOAT_EQ(+buf[i].amounts[0], static_cast<float>(i));
    }
    // The last argument skips that many of the oldest records. With no buffer and a size of 0 the
    // call just counts: 27 - 20 = 7. Asking for 3 after skipping 25 gives the 2 that remain.
    EXPECT_EQ(again.ReadDays(nullptr, 1, "600000", 0, 20), 7);
    EXPECT_EQ(again.ReadDays(buf.data(), 1, "600000", 3, 25), 2);
    EXPECT_EQ(again.ReadDays(buf.data(), 1, "600001", 30, 0), 0);
    EXPECT_EQ(again.ReadDays(buf.data(), 2, "600000", 30, 0), 0);
    EXPECT_EQ(again.ReadDays(buf.data(), 1, nullptr, 30, 0), 0);
    EXPECT_TRUE(env.logs.empty());
}

// Writes to one instrument in turn, each batch testing another relation to what is stored:
// replacing, appending and inserting. Stored dates must stay ascending and unique whatever order a
// batch arrives in.
TEST(DayPackage, MergeAppendReplaceInsert) {
    DataEnv env(false);
    ExtDayPackage pkg;
    ASSERT_EQ(WriteOne(pkg, 0, {Raw(1, 20120210), Raw(1, 20120213), Raw(2, 20120213)}), 1);
    // Same date as the newest replaces it, later ones append.
    ASSERT_EQ(WriteOne(pkg, 0, {Raw(1, 20120214), Raw(1, 20120213, 9)}), 1);
    EXPECT_EQ(StoredDates(pkg, 0, "000001"), (std::vector<std::uint32_t>{20120210, 20120213, 20120214}));
    std::vector<DayRawRecord> buf(5);
    // Skipping one record puts 20120213 first, and its tag of 9 shows that the later version
    // replaced the stored one.
    ASSERT_EQ(pkg.ReadDays(buf.data(), 0, "000001", 5, 1), 2);
    EXPECT_FLOAT_EQ(+buf[0].amounts[0], 9.0f);
    // An older record is put in date order.
    ASSERT_EQ(WriteOne(pkg, 0, {Raw(1, 20120201), Raw(1, 20120211)}), 1);
    EXPECT_EQ(StoredDates(pkg, 0, "000001"),
              (std::vector<std::uint32_t>{20120201, 20120210, 20120211, 20120213, 20120214}));
    EXPECT_EQ(StoredDates(pkg, 0, "000002"), (std::vector<std::uint32_t>{20120213}));
    EXPECT_EQ(pkg.UsedEntries(0), 2);
    // Records already taken are not written again.
    std::vector<DayRawRecord> taken = {Raw(3, 20120213)};
    taken[0].taken = 1;
    ASSERT_EQ(WriteOne(pkg, 0, taken), 1);
    EXPECT_EQ(pkg.UsedEntries(0), 2);
}

TEST(DayPackage, FullPackageSurvivesReopen) {
    DataEnv env(false);
    const std::string sz = ExtDayPackage::PackagePath(0);
    {
        ExtDayPackage pkg;
        ASSERT_EQ(WriteOne(pkg, 0, {Raw(1, 20120210)}), 1);
    }
    // Patched only after the inner scope has closed the package. The used count equals the
    // capacity, which is still valid; one more would be refused, as the next test shows.
    PatchU32(sz, 0, 6000);  // every entry used (the others empty)
    ExtDayPackage again;
    ASSERT_EQ(again.Open(), 1);
    EXPECT_EQ(again.UsedEntries(0), 6000);
    EXPECT_EQ(StoredDates(again, 0, "000001"), (std::vector<std::uint32_t>{20120210}));
    EXPECT_TRUE(env.logs.empty());
    // The call still reports success when the record finds no free entry, so the return value does
    // not prove that it was stored.
    ASSERT_EQ(WriteOne(again, 0, {Raw(7, 20120210)}), 1);  // no room: dropped
    EXPECT_TRUE(StoredDates(again, 0, "000007").empty());
}

TEST(DayPackage, InconsistentPackageIsMovedAside) {
    struct Case {
        const char* name;
        std::int64_t off;
        std::uint32_t value;
    };
    // Each row damages one word of a package with one instrument and one record. An entry has room
    // for (3068 - 24) / 4 = 761 block numbers, so 762 is too many. One data block holds 26
    // records, so 27 contradicts a block count of 1. Block 7000 lies past the end of the file, and
    // block 0 is the header.
    const Case cases[] = {
        {"used above capacity", 0, 6001},
        {"capacity", 4, 5000},
        {"block count", 8, 6100},
        {"block outside the file", 3072 + 24, 7000},
        {"header block as data", 3072 + 24, 0},
        {"too many data blocks", 3072 + 20, 762},
        {"records above blocks", 3072 + 16, 27},
    };
    for (const Case& c : cases) {
        // A fresh environment per row, so that the single log entry expected below comes from this
        // row alone.
        DataEnv env(false);
        const std::string sz = ExtDayPackage::PackagePath(0);
        {
            ExtDayPackage pkg;
            ASSERT_EQ(WriteOne(pkg, 0, {Raw(1, 20120210)}), 1);
        }
        PatchU32(sz, c.off, c.value);
        ExtDayPackage again;
        ASSERT_EQ(again.Open(), 1) << c.name;
        // Opening succeeds in spite of the damage: the old file is kept under the added suffix and
        // an empty package of standard size takes its place.
        EXPECT_EQ(again.UsedEntries(0), 0) << c.name;
        EXPECT_TRUE(std::filesystem::exists(sz + ".bad")) << c.name;
        EXPECT_EQ(std::filesystem::file_size(sz), 18435072u) << c.name;
        EXPECT_EQ(env.logs.size(), 1u) << c.name;
    }
    DataEnv env(false);  // a length that is not whole blocks
    const std::string sz = ExtDayPackage::PackagePath(0);
    { ExtDayPackage pkg; ASSERT_EQ(pkg.Open(), 1); }
    std::filesystem::resize_file(sz, 18435072u + 100);
    ExtDayPackage again;
    ASSERT_EQ(again.Open(), 1);
    EXPECT_TRUE(std::filesystem::exists(sz + ".bad"));
}

TEST(DayStats, ConvertsAndAppendsToday) {
    DataEnv env;
    InstrumentRecord* r = env.store->GetStockByCode("600000", 1);
    ExtDayPackage pkg;
    // The reader finds the package through this global. It points to a local object, so it has to
    // be cleared before the test ends.
    g_pExtDayPackage = &pkg;
    DayRawRecord a = Raw(600000, 20120215);
    // Each group has its own scale: g1 uses scaleA, g2 scaleB and g3 scaleC. g1[0] becomes 10 x
    // 1000 x 0.00002 = 0.2 and g3[3] becomes 4 x 500 x 0.00002 = 0.04.
    a.scaleA = 1000;
    a.scaleB = 2000;
    a.scaleC = 500;
    a.g1[0] = 10;
    a.g2[15] = 5;
    a.g3[3] = 4;
    a.amounts[0] = 5000;
    a.amounts[1] = 1000;
    a.amounts[2] = 100;
    a.amounts[3] = 200;
    ASSERT_EQ(WriteOne(pkg, 1, {a, Raw(600000, 20120216)}), 1);
    DayStatRecord out[3];
    // Two stored days and today's record make three. Today's needs no package, which is why one
    // record is still returned after the global is cleared.
    ASSERT_EQ(ReadDayStatCache(*env.store, r, out, 3), 3);
    EXPECT_EQ(+out[0].date, 20120215u);
    EXPECT_FLOAT_EQ(+out[0].c, 500.0f);
    EXPECT_FLOAT_EQ(+out[0].g1[0], 10 * 1000 * 0.00002f);
    EXPECT_FLOAT_EQ(+out[0].g2[15], 5 * 2000 * 0.00002f);
    EXPECT_FLOAT_EQ(+out[0].g3[3], 4 * 500 * 0.00002f);
    EXPECT_FLOAT_EQ(+out[0].net[0], 3000.0f);  // 5000 - 1000 - A
    EXPECT_FLOAT_EQ(+out[0].net[1], 0.0f);
    EXPECT_EQ(+out[2].date, 20120217u);  // today's, from the quote slot
    // Full: the oldest is dropped for today's record.
    ASSERT_EQ(ReadDayStatCache(*env.store, r, out, 2), 2);
    EXPECT_EQ(+out[0].date, 20120216u);
    EXPECT_EQ(+out[1].date, 20120217u);
    g_pExtDayPackage = nullptr;
    ASSERT_EQ(ReadDayStatCache(*env.store, r, out, 2), 1);
    EXPECT_EQ(ReadDayStatCache(*env.store, nullptr, out, 2), 0);
}

// Appending to an instrument with a long history reads only its last record to
// learn the newest date, not the whole history, while the exchange is locked.
TEST(DayPackage, AppendReadsOnlyTheLastStoredRecord) {
    DataEnv env(false);
    ExtDayPackage pkg;
    std::vector<DayRawRecord> history;
    // The dates run on past the end of a month, up to 20100800. The package only needs ascending
    // numbers here, and all of them are below the 20200101 appended next.
    for (int i = 0; i < 700; ++i)
        history.push_back(Raw(600000, 20100101 + static_cast<std::uint32_t>(i)));
    ASSERT_EQ(WriteOne(pkg, 1, history), 1);
    std::vector<DayRawRecord> next = {Raw(600000, 20200101, 5)};
    // A negative result means that allocations cannot be measured in this build. The test is then
    // skipped, including the content checks that follow.
    const long long largest = qtest::LargestAllocationDuring([&] { ASSERT_EQ(WriteOne(pkg, 1, next), 1); });
    if (largest < 0)
        GTEST_SKIP() << "needs the address-sanitizer build";
    // The bound lies well above one record and well below the 700 stored, so small buffers pass
    // and a copy of the history does not.
    EXPECT_LT(largest, static_cast<long long>(100 * sizeof(DayRawRecord))) << "the history was read whole";
    const auto dates = StoredDates(pkg, 1, "600000");
    ASSERT_EQ(dates.size(), 400u);  // StoredDates reads 400
    // Large enough for all 701 records, since StoredDates stops before it reaches the appended
    // one.
    std::vector<DayRawRecord> all(800);
    ASSERT_EQ(pkg.ReadDays(all.data(), 1, "600000", 800, 0), 701);
    EXPECT_EQ(+all[700].date, 20200101u);
    EXPECT_FLOAT_EQ(+all[700].amounts[0], 5.0f);
}

namespace {
// Copies bytes because the offsets are not aligned for the type; a float at offset 2 could not be
// written through a float pointer.
template <typename T>
void PutAt(void* base, std::size_t off, T v) {
    std::memcpy(static_cast<std::uint8_t*>(base) + off, &v, sizeof v);
}
}  // namespace

// Today's record is built from the quote's second record and the day's order
// statistics, word by word at their byte offsets.
TEST(DayStats, TodaysRecordFromTheOrderStatistics) {
    DataEnv env;
    InstrumentRecord* r = env.store->GetStockByCode("600000", 1);
    QuoteRecord q{};
    q.last = 8;
    QuoteExtRecord ext{};
    // These four words end up in two places: the floats at 80 and 84 become amounts[4] and
    // amounts[5], and the unsigned integers at 88 and 92 become net[0] and net[1].
    PutAt(ext.bytes, 80, 11.5f);
    PutAt(ext.bytes, 84, 12.5f);
    PutAt(ext.bytes, 88, std::uint32_t{700});
    PutAt(ext.bytes, 92, std::uint32_t{900});
    env.store->SetCurrentQuote(1, r->position, &q, &ext);
    // The four floats from offset 4 on fill amounts[0] to amounts[3] unchanged.
    OrderStatSummary m{};
    for (int i = 0; i < 4; ++i)
        PutAt(m.bytes, 4 + 4 * static_cast<std::size_t>(i), 100.0f + static_cast<float>(i));
    std::uint8_t s[sizeof(OrderStatRecord)] = {};
    // The scales do not lie in group order: offset 2 serves g1, 10 serves g2, and 6 serves g3 and
    // is also returned as c.
    PutAt(s, 2, 1000.0f);  // scale of the first block
    PutAt(s, 6, 500.0f);   // volume base: scale of the third group
    PutAt(s, 10, 2000.0f); // scale of the second block
    // Sixteen 16-bit words from 14 fill g1 and sixteen from 78 fill g2. The values differ in each
    // slot, so a shifted index shows: g1[4] is 5 x 1000 x 0.00002 = 0.1.
    for (int i = 0; i < 16; ++i) {
        PutAt(s, 14 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(i + 1));
        PutAt(s, 78 + 2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>(10 * (i + 1)));
    }
    // The block at 46 as four groups of four: 46/54, 48/56, 62/70, 64/72.
    for (std::size_t at = 46; at < 78; at += 2)
        PutAt(s, at, std::uint16_t{0});
    // Each pair adds up into one g3 slot. The sums 3, 7, 11 and 15 are all different, so exchanged
    // groups would be noticed; the first becomes 3 x 500 x 0.00002 = 0.03.
    PutAt(s, 46, std::uint16_t{1}), PutAt(s, 54, std::uint16_t{2});
    PutAt(s, 48, std::uint16_t{3}), PutAt(s, 56, std::uint16_t{4});
    PutAt(s, 62, std::uint16_t{5}), PutAt(s, 70, std::uint16_t{6});
    PutAt(s, 64, std::uint16_t{7}), PutAt(s, 72, std::uint16_t{8});
    OrderStatRecord stats;
    std::memcpy(&stats, s, sizeof stats);
    env.store->SetOrderStats(1, r->position, &m, &stats);
    // With no package there is no history, so the single record returned must be today's.
    g_pExtDayPackage = nullptr;
    DayStatRecord out[2];
    ASSERT_EQ(ReadDayStatCache(*env.store, r, out, 2), 1);
    const DayStatRecord& t = out[0];
    EXPECT_EQ(+t.date, 20120217u);
    EXPECT_FLOAT_EQ(+t.c, 500.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(+t.g1[i], (i + 1) * 1000 * 0.00002f) << i;
        EXPECT_FLOAT_EQ(+t.g2[i], 10 * (i + 1) * 2000 * 0.00002f) << i;
    }
    const float g3[4] = {1 + 2, 3 + 4, 5 + 6, 7 + 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(+t.g3[i], g3[i] * 500 * 0.00002f) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(+t.amounts[i], 100.0f + static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(+t.amounts[4], 11.5f);
    EXPECT_FLOAT_EQ(+t.amounts[5], 12.5f);
    EXPECT_FLOAT_EQ(+t.net[0], 700.0f);
    EXPECT_FLOAT_EQ(+t.net[1], 900.0f);
}
