/*
 * Builds small binary market, code and session files byte by byte, runs the extended-market
 * loaders, writers and lookups on them, and compares the results with hand-worked values. The row
 * helpers turn UTF-8 text into GBK fields, the fixture writes those files into a temporary store
 * environment, and the tests read back the store and the global tables. Groups, hooks, headers and
 * reload flags are globals, so tests that change them put them back. Lookups by market need the
 * market table loaded first, and a code file loads only with a session file beside it.
 */
#include "core/ext_code_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/blowfish.h"
#include "core/category_manager.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "platform/text.h"
#include "store_fixture.h"

namespace {

// Copies the value's bytes in host order. memcpy is used because fields such as the 16-bit one at
// offset 55 are not aligned. The string must already reach past at + sizeof(v), since nothing here
// grows it.
template <typename T>
void Put(std::string& b, std::size_t at, T v) {
    std::memcpy(&b[at], &v, sizeof(v));
}

// Cuts by GBK bytes, not characters, so an overlong text can end in half a character. The callers'
// widths stop one byte short of the next field, and since their rows start zero-filled, a
// full-width text still ends in a zero.
void PutText(std::string& b, std::size_t at, std::size_t width, const std::string& utf8) {
    const std::string gbk = plat::Utf8ToGbk(utf8);
    std::memcpy(&b[at], gbk.data(), std::min(gbk.size(), width));
}

// One 64-byte row of ds_mrk.dat. The id and the decimals are narrowed to one byte each; the offset
// is in minutes and fills bytes 55 and 56.
std::string MarketRow(int id, const std::string& name, const std::string& shortName, int decimals = 2,
                      std::int16_t offset = 0) {
    std::string b(64, '\0');
    PutText(b, 1, 31, name);
    b[33] = static_cast<char>(id);
    PutText(b, 34, 19, shortName);
    b[54] = static_cast<char>(decimals);
    Put(b, 55, offset);
    return b;
}

// Values for one row of ds_code.dat. timeRecord is a row number in ds_time.dat, not a slot.
// decimals left at 0 lets the market's own setting apply, as 00700 shows by loading with market
// 31's 3.
struct Code {
    int market;
    std::string code;
    std::string name;
    float lot = 1;
    std::int16_t timeRecord = 0;
    int decimals = 0;
    std::uint32_t contractUnit = 0;
};

// The row must stay exactly 64 bytes, because CodeFile puts rows end to end with no separator and
// the writer test appends one as a whole record.
std::string CodeRow(const Code& c) {
    std::string b(64, '\0');
    b[0] = 3;
    b[1] = static_cast<char>(c.market);
    b[2] = static_cast<char>(c.decimals);
    PutText(b, 5, 8, c.code);
    PutText(b, 14, 16, c.name);
    Put(b, 40, c.lot);
    Put(b, 44, 1.0f);
    Put(b, 54, c.timeRecord);
    Put(b, 56, c.contractUnit);
    Put(b, 60, static_cast<std::int16_t>(5));
    Put(b, 62, static_cast<std::int8_t>(10));
    return b;
}

// A 31-byte header followed by 64 bytes per code, so one code makes 95 bytes. A codeCount of 0
// means the true number of rows; another value lets the header disagree with the body.
std::string CodeFile(const std::vector<Code>& codes, std::uint32_t timeCount, std::uint32_t codeCount = 0) {
    std::string b(31, '\0');
    Put(b, 11, 7u);
    Put(b, 15, 8u);
    Put(b, 19, codeCount ? codeCount : static_cast<std::uint32_t>(codes.size()));
    Put(b, 23, timeCount);
    for (const Code& c : codes)
        b += CodeRow(c);
    return b;
}

// One 26-byte row of ds_time.dat, with times in minutes after midnight. There is room for four
// opens at 6 to 13 and four closes at 14 to 21; a fifth open would overwrite the first close.
// Entries not passed stay 0, which marks an unused session.
std::string TimeRow(int market, int id, std::vector<std::uint16_t> opens, std::vector<std::uint16_t> closes,
                    std::int16_t dayStart, std::uint16_t dayEnd) {
    std::string b(26, '\0');
    b[0] = static_cast<char>(market);
    b[1] = static_cast<char>(id);
    for (std::size_t i = 0; i < opens.size(); ++i)
        Put(b, 6 + 2 * i, opens[i]);
    for (std::size_t i = 0; i < closes.size(); ++i)
        Put(b, 14 + 2 * i, closes[i]);
    Put(b, 22, dayStart);
    Put(b, 24, dayEnd);
    return b;
}

// Gives each test a loaded store plus market and session files, but no ds_code.dat: a test that
// loads codes writes its own, and some rely on its absence.
class ExtTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        // Groups left in the globals by another test would change market names and, when
        // mandatory, which markets are kept.
        ClearExtMarketGroups();
        g_ExtTimeReload = 0;
        // Of these five rows, 9 and 30 are not kept. The rest take slots in file order: 31 gets 0,
        // 47 gets 1 and 28 gets 2, the numbers the tests below count on.
        env.WriteRaw("hq_cache/ds_mrk.dat", MarketRow(31, "香港主板", "KH", 3) + MarketRow(9, "九号", "NN") +
                                                MarketRow(30, "", "EM") + MarketRow(47, "股指期货", "ZJ", 1) +
                                                MarketRow(28, "郑州商品", "ZZ", 2, 60));
        // Closes after midnight run on past 1440: 1560 is 02:00 of the next day, so market 28
        // trades 21:00 to 02:00 and then 09:00 to 15:00. Market 31 has one session, 09:30 to
        // 16:00.
        env.WriteRaw("hq_cache/ds_time.dat",
                     TimeRow(28, 1, {1260, 540, 0, 0}, {1560, 900, 0, 0}, 1260, 1560) +
                         TimeRow(31, 2, {570, 0}, {960, 0}, 540, 970));
    }

    // The store load sets the data date; later suites expect its start value.
    void TearDown() override {
        ClearExtMarketGroups();
        g_DataDate = -1;
    }

    StockDataManager& store() { return *env.store; }

    storetest::StoreEnv env;
};

TEST_F(ExtTablesTest, LoadsMarketsAndInstruments) {
    env.WriteRaw("hq_cache/ds_code.dat",
                 CodeFile({{31, "00700", "腾讯控股", 100, 1},
                           {9, "X1", "九号品种"},
                           {30, "E1", "空名市场"},
                           {31, "00005", ""},
                           {47, "IF1202", "沪深1202", 1, 0},
                           {28, "SR201", "白糖201", 10, 0, 3}},
                          2));
    // Six rows go in and four come out, because the rows of markets 9 and 30 fall away with their
    // markets.
    ASSERT_EQ(LoadExtCodeTable(store()), 1);
    EXPECT_EQ(g_ExtMarketCount, 3);
    EXPECT_EQ(GetExtMarketSlot(9), -1);
    EXPECT_EQ(GetExtMarketSlot(30), -1);
    EXPECT_EQ(GetExtMarketSlot(47), 1);
    EXPECT_EQ(FindExtMarketId("ZZ"), 28);
    EXPECT_EQ(FindExtMarketId("NN"), -1);
    ASSERT_EQ(store().GetExtCount(), 4);
    EXPECT_EQ(store().FindExtStock(9, "X1"), nullptr);

    InstrumentRecord* hk = store().FindExtStock(31, "00700");
    ASSERT_NE(hk, nullptr);
    // The first letters of the pinyin syllables of 腾讯控股; the file holds no such field, so the
    // loader derives it.
    EXPECT_EQ(std::string(hk->pinyin), "TXKG");
    const int hkDecimals = hk->decimals, hkSlot = hk->timeTable;
    EXPECT_EQ(hkDecimals, 3);  // the market's default
    EXPECT_EQ(hkSlot, 1);
    InstrumentRecord* empty = store().FindExtStock(31, "00005");
    ASSERT_NE(empty, nullptr);
    // An instrument with an empty name is kept and shows its code instead.
    EXPECT_EQ(std::string(empty->name), "00005");
    InstrumentRecord* ifc = store().FindExtStock(47, "IF1202");
    ASSERT_NE(ifc, nullptr);
    const std::uint32_t unit = ifc->contractUnit;
    const float step = ifc->priceStep, ratio = ifc->ratio;
    // The row leaves its contract unit at 0, so the 300 is filled in during loading.
    EXPECT_EQ(unit, 300u);
    EXPECT_FLOAT_EQ(step, 0.2f);
    EXPECT_FLOAT_EQ(ratio, 0.1f);
    InstrumentRecord* sr = store().FindExtStock(28, "SR201");
    ASSERT_NE(sr, nullptr);
    const int srDecimals = sr->decimals;
    const float srStep = sr->priceStep;
    // The row's own 3 wins over the 2 that market 28 gives as its default.
    EXPECT_EQ(srDecimals, 3);
    EXPECT_FLOAT_EQ(srStep, 0.05f);
}

TEST_F(ExtTablesTest, LoadingTwiceKeepsOneRecordAndRefreshesLot) {
    env.WriteRaw("hq_cache/ds_code.dat", CodeFile({{31, "00700", "腾讯控股", 100, 1}}, 2));
    ASSERT_EQ(LoadExtCodeTable(store()), 1);
    // Same market and code as before, but with another name, lot and session record, to show which
    // fields a second load overwrites.
    env.WriteRaw("hq_cache/ds_code.dat", CodeFile({{31, "00700", "别的名字", 500, 0}}, 2));
    ASSERT_EQ(LoadExtCodeTable(store()), 1);
    ASSERT_EQ(store().GetExtCount(), 1);
    InstrumentRecord* hk = store().FindExtStock(31, "00700");
    ASSERT_NE(hk, nullptr);
    const float lot = hk->lotSize;
    const int slot = hk->timeTable;
    EXPECT_EQ(lot, 500.0f);
    EXPECT_EQ(slot, 0);
    // The name from the first load stays, while the lot went from 100 to 500 and the session slot
    // from 1 to 0.
    EXPECT_EQ(plat::GbkToUtf8(hk->name), "腾讯控股");
}

TEST_F(ExtTablesTest, HeaderCountsAreCheckedAgainstTheFiles) {
    // Header claims 50 codes and 150 times; record number 7 and -3 index nothing.
    env.WriteRaw("hq_cache/ds_code.dat",
                 CodeFile({{31, "00700", "腾讯控股", 100, 7}, {31, "00005", "汇丰控股", 400, -3}}, 150, 50));
    // Exaggerated counts are no failure: loading stops at the two rows the file really holds.
    ASSERT_EQ(LoadExtCodeTable(store()), 1);
    EXPECT_EQ(store().GetExtCount(), 2);
    for (const char* code : {"00700", "00005"}) {
        InstrumentRecord* r = store().FindExtStock(31, code);
        ASSERT_NE(r, nullptr);
        const int slot = r->timeTable;
        // Neither 7 nor -3 is a row of the two-row session file, so both end at the marker value,
        // for which the lookup below returns null instead of indexing the table.
        EXPECT_EQ(slot, kNoTimeSlot) << code;
        EXPECT_EQ(store().GetExtTradingTime(slot), nullptr);
    }
    TradingSessions s;
    BuildExtSessions(nullptr, &s);  // no sessions of its own: Shanghai's
    EXPECT_EQ(std::memcmp(&s, &g_SessionTimesSH, sizeof(s)), 0);
}

TEST_F(ExtTablesTest, MissingFilesFail) {
    // SetUp wrote no ds_code.dat, so this first call fails on the code file.
    EXPECT_EQ(LoadExtCodeTable(store()), 0);
    env.WriteRaw("hq_cache/ds_code.dat", CodeFile({}, 0));
    // Now the code file is there, though without rows, and the missing session file alone makes
    // the load fail.
    std::filesystem::remove(env.dir / "hq_cache/ds_time.dat");
    EXPECT_EQ(LoadExtCodeTable(store()), 0);
}

TEST_F(ExtTablesTest, TimeTableSlotsAndSessions) {
    TradingTimeRecord slots[kExtMaxTimeRecords] = {};
    int map[kExtMaxTimeRecords];
    // map turns a row number of ds_time.dat into a slot. Rows that do not exist, such as 2 here,
    // get -1.
    ASSERT_EQ(LoadExtTimeTable(2, slots, map), 1);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], -1);
    TradingSessions s;
    BuildExtSessions(&slots[1], &s);  // second open 0: one session padded with its close
    const std::int16_t one[8] = {570, 960, 960, 960, 960, 960, 960, 960};
    EXPECT_EQ(std::memcmp(s.t, one, sizeof(one)), 0);
    BuildExtSessions(&slots[0], &s);
    // Opens and closes alternate, and the last close, 900, fills the four unused places, so each
    // unused session has zero length.
    const std::int16_t two[8] = {1260, 1560, 540, 900, 900, 900, 900, 900};
    EXPECT_EQ(std::memcmp(s.t, two, sizeof(two)), 0);
    // Reloading replaces by key.
    ASSERT_EQ(LoadExtTimeTable(2, slots, map), 1);
    // Row 1 finds its old slot again; adding the two rows anew would have put it in slot 3.
    EXPECT_EQ(map[1], 1);
}

TEST_F(ExtTablesTest, FullSlotsLeaveTheRecordUnmapped) {
    std::vector<TradingTimeRecord> slots(kExtMaxTimeRecords);
    for (int i = 0; i < kExtMaxTimeRecords; ++i) {
        slots[i] = {};
        slots[i].market = 99;
        // Gives each slot its own key under market 99, which neither file row uses, so no slot is
        // free and none can be replaced.
        slots[i].tableId[1] = static_cast<std::uint8_t>(i);
    }
    int map[kExtMaxTimeRecords];
    // Finding no room still counts as a successful load; the caller learns of it from the -1
    // entries in map.
    ASSERT_EQ(LoadExtTimeTable(2, slots.data(), map), 1);
    EXPECT_EQ(map[0], -1);
    EXPECT_EQ(map[1], -1);
}

TEST_F(ExtTablesTest, MinuteAcrossMidnight) {
    // The clock offset is looked up by market id, so the market table has to be loaded before the
    // conversions.
    ASSERT_EQ(LoadExtMarketTable(), 1);
    TradingTimeRecord night{};
    night.market = 31;  // no clock offset
    night.dayStart = 1260;
    night.dayEnd = 1560;
    TradingTimeRecord day = night;
    day.dayEnd = 970;
    TradingTimeRecord shifted = night;
    shifted.market = 28;  // 60 minutes offset
    // The offset comes off first, then the day is adjusted. For shifted, 90 - 60 = 30 lies before
    // dayEnd - 1440 = 120 and belongs to the night session, giving 1470; 30 - 60 = -30 wraps to
    // 1410. For day, which ends at 970, minute 30 stays 30.
    struct Case { const TradingTimeRecord* rec; int local; int want; } cases[] = {
        {&night, 30, 1470}, {&night, 1300, 1300}, {&day, 30, 30}, {&shifted, 90, 1470}, {&shifted, 30, 1410},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtMarketMinute(c.rec, c.local), c.want) << c.local;
}

TEST(ExtFuturesRoot, Cases) {
    // The root is not simply the letters before the first digit: IFL0 and CUL9 lose the L as well.
    // A code without digits stays whole, and a root is cut at ten characters.
    struct Case { const char* code; const char* root; } cases[] = {
        {"IF1202", "IF"}, {"IFL0", "IF"}, {"CUL9", "CU"}, {"SR", "SR"}, {"A", "A"}, {"", ""},
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJ"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetFuturesRoot(c.code), c.root) << c.code;
    EXPECT_STREQ(GetFuturesRoot(nullptr), "");
}

TEST_F(ExtTablesTest, HooksAnswerFromTheTables) {
    ASSERT_EQ(LoadExtMarketTable(), 1);
    InstallExtMarketHooks();
    const CoreHooks& h = GetCoreHooks();
    EXPECT_EQ(h.extMarketSlot(28), 2);
    EXPECT_EQ(h.extMarketClockOffset(28), 60);
    // The hook answers in UTF-8 although the row stores GBK, whereas GetExtMarketName returns GBK
    // that callers must convert.
    EXPECT_EQ(h.extMarketName(31), "香港主板");
    EXPECT_EQ(h.extMinuteIndex(nullptr, 0), 0);
}

}  // namespace

namespace {

// Overwrites group g completely, keeping ids and names in step by index. The group count is raised
// but not lowered, so a test clears the groups first to start from none.
void SetGroup(int g, const char* name, std::vector<std::pair<int, std::string>> entries) {
    ExtMarketGroup& grp = g_ExtGroups[g];
    grp = {};
    plat::CopyToGbkField(grp.name, sizeof(grp.name), name);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        grp.ids[i] = static_cast<std::uint32_t>(entries[i].first);
        plat::CopyToGbkField(grp.names[i], sizeof(grp.names[i]), entries[i].second);
    }
    g_ExtGroupCount = std::max(g_ExtGroupCount, g + 1);
}

TEST_F(ExtTablesTest, GroupsAndTheOtherGroup) {
    ClearExtMarketGroups();
    SetGroup(0, "港股", {{31, "港股主板"}});
    ASSERT_EQ(LoadExtMarketTable(), 1);
    ASSERT_EQ(g_ExtGroupCount, 2);  // 47 and 28 had no group
    EXPECT_EQ(plat::GbkToUtf8(g_ExtGroups[1].name), "其它品种");
    EXPECT_EQ(plat::GbkToUtf8(GetGroupEntryName(47)), "股指期货");
    // The group's entry name takes precedence over the row's own name, 香港主板.
    EXPECT_EQ(plat::GbkToUtf8(GetExtMarketName(0)), "港股主板");
    EXPECT_EQ(GetExtMarketEntryValue(2), 28);
    // Slots outside the table answer 0 here and an empty text below, so callers need no range
    // check of their own.
    EXPECT_EQ(GetExtMarketEntryValue(7), 0);
    EXPECT_STREQ(GetExtMarketName(-1), "");
    EXPECT_EQ(GetNthExtMarketSlot(0), 0);
    EXPECT_EQ(GetNthExtMarketSlot(1), 1);
    EXPECT_EQ(GetNthExtMarketSlot(2), 2);
    EXPECT_EQ(GetNthExtMarketSlot(3), -1);
    ASSERT_EQ(LoadExtMarketTable(), 1);  // reloading replaces the added group
    EXPECT_EQ(g_ExtGroupCount, 2);
    // Only grouped markets when the groups are mandatory.
    ClearExtMarketGroups();
    SetGroup(0, "港股", {{31, "港股主板"}});
    // With this flag set, 47 and 28 are dropped instead of collected in an added group, so three
    // markets and two groups become one of each.
    g_ExtGroupsConfigured = 1;
    ASSERT_EQ(LoadExtMarketTable(), 1);
    g_ExtGroupsConfigured = 0;
    EXPECT_EQ(g_ExtMarketCount, 1);
    EXPECT_EQ(g_ExtGroupCount, 1);
    ClearExtMarketGroups();
}

// The kind text names the market by its group entry, as the market lists show it,
// through the hooks the installer fills.
TEST_F(ExtTablesTest, KindTextNamesTheGroupEntry) {
    ClearExtMarketGroups();
    SetGroup(0, "期货", {{47, "中金所"}});
    ASSERT_EQ(LoadExtMarketTable(), 1);
    InstallExtMarketHooks();
    const struct {
        int market, kind;
        const char* want;
    } cases[] = {
        {47, 3, "期货 - 中金所"},    // not the row's "股指期货"
        {31, 2, "香港 - 香港主板"},  // ungrouped: the other group's entry
        {9, 3, ""},                  // not in the table
    };
    for (const auto& c : cases) {
        // Everything but market and kind is zero, so the text can come from those two alone. Kind
        // 3 is not enough by itself: market 9 gives an empty text, not a bare "期货".
        InstrumentRecord r{};
        r.market = static_cast<std::uint8_t>(c.market);
        r.kind = static_cast<std::int8_t>(c.kind);
        EXPECT_STREQ(GetStockKindText(&r), c.want) << c.market;
    }
    ClearExtMarketGroups();
}

// The fund category texts are reloaded with the extended tables only while the
// fund-information table holds records.
TEST_F(ExtTablesTest, FundCategoriesOnlyWithFundInformation) {
    ResetReferenceOptions();
    g_HasFundMarket = 1;
    g_AppPath = env.home();
    env.WriteRaw("incon.dat", plat::Utf8ToGbk("#FUND_LB\r\n1|股票型基金\r\n##\r\n"));
    env.WriteRaw("hq_cache/ds_code.dat", CodeFile({{31, "00700", "腾讯控股", 100, 1}}, 2));
    InstallReferenceData();
    // SetUp loaded the store before the reference data was installed, so it is loaded again here.
    ASSERT_NE(env.Load(), nullptr);
    CategoryManager manager;
    // Points at a local object, so the pointer must be cleared before the test returns. It is set
    // ahead of LoadExtCodeTable, which fills the manager.
    g_pCategoryManager = &manager;
    std::string name;
    ASSERT_EQ(LoadExtCodeTable(store()), 1);
    EXPECT_EQ(g_FundInfo.count, 0);
    EXPECT_EQ(manager.GetFundCategoryName("FUND_LB", "1", name), 0) << "no fund information: not loaded";

    std::string info(79, '\0');
    std::memcpy(info.data(), "519001", 6);
    BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>(kDefaultFundDataKey),
                      static_cast<std::int16_t>(std::strlen(kDefaultFundDataKey)));
    // Blowfish works on 8-byte blocks: 79 / 8 * 8 = 72 bytes are encrypted and the last 7 stay
    // plain.
    bf.Encrypt(info.data(), info.size() / 8 * 8);
    env.WriteRaw("hq_cache/fundinfo.dat", info);
    ASSERT_EQ(LoadExtCodeTable(store()), 1);
    EXPECT_EQ(g_FundInfo.count, 1);
    EXPECT_EQ(manager.GetFundCategoryName("FUND_LB", "1", name), 1);
    EXPECT_EQ(name, "股票型基金");
    g_pCategoryManager = nullptr;
    g_AppPath.clear();
    ResetReferenceOptions();
}

TEST_F(ExtTablesTest, WritersAndCacheCheck) {
    // With 1, the file gets a reset header whose stamp at offset 11 is all ones, as checked below.
    ASSERT_EQ(WriteExtCodeHeader(1), 1);
    std::string rec = CodeRow({31, "00700", "腾讯控股", 100, 0});
    ASSERT_EQ(AppendExtCodeRecords(1, rec.data()), 1);
    // A negative count is refused and writes nothing; the size of 31 + 64 bytes below confirms it.
    EXPECT_EQ(AppendExtCodeRecords(-1, rec.data()), 0);
    std::string bytes = qtest::ReadFile(env.dir / "hq_cache/ds_code.dat");
    ASSERT_EQ(bytes.size(), 31u + 64u);
    std::uint32_t stamp;
    std::memcpy(&stamp, bytes.data() + 11, 4);
    EXPECT_EQ(stamp, 0xFFFFFFFFu);
    // The final header replaces the reset one and keeps the rows.
    const ExtCodeHeader saved = g_ExtCodeHeader;
    std::memcpy(&g_ExtCodeHeader, CodeFile({}, 1).data(), sizeof(g_ExtCodeHeader));
    // With 0, the header in memory is written over the first 31 bytes in place; truncating the
    // file would lose the appended row.
    ASSERT_EQ(WriteExtCodeHeader(0), 1);
    bytes = qtest::ReadFile(env.dir / "hq_cache/ds_code.dat");
    ASSERT_EQ(bytes.size(), 31u + 64u);
    EXPECT_EQ(bytes.substr(0, 31), CodeFile({}, 1).substr(0, 31));
    EXPECT_EQ(bytes.substr(31), rec);
    g_ExtCodeHeader = saved;
    const std::string row = MarketRow(31, "香港主板", "KH");
    // The buffer holds a single row, so a count of 65 has to be refused before any row is read.
    EXPECT_EQ(WriteExtMarketTable(row.data(), 65), 0);
    ASSERT_EQ(WriteExtMarketTable(row.data(), 1), 1);

    // Matching header: nothing happens; a differing count: both files go.
    env.WriteRaw("hq_cache/ds_code.dat", CodeFile({}, 2));
    std::memcpy(&g_ExtCodeHeader, CodeFile({}, 2).data(), sizeof(g_ExtCodeHeader));
    g_ExtCodeReload = g_ExtTimeReload = 0;
    CheckExtCodeCache();
    EXPECT_EQ(g_ExtCodeReload, 0);
    EXPECT_TRUE(std::filesystem::exists(env.dir / "hq_cache/ds_time.dat"));
    // Only the session count differs now, 3 in memory against 2 in the file, and that is enough to
    // drop both files and raise both flags.
    std::memcpy(&g_ExtCodeHeader, CodeFile({}, 3).data(), sizeof(g_ExtCodeHeader));
    CheckExtCodeCache();
    EXPECT_EQ(g_ExtCodeReload, 1);
    EXPECT_EQ(g_ExtTimeReload, 1);
    EXPECT_FALSE(std::filesystem::exists(env.dir / "hq_cache/ds_code.dat"));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "hq_cache/ds_time.dat"));
    // SetUp resets just the session flag, so the code flag would otherwise stay set for later
    // tests.
    g_ExtCodeReload = g_ExtTimeReload = 0;
}

TEST_F(ExtTablesTest, MarketStocksAndTests) {
    env.WriteRaw("hq_cache/ds_code.dat",
                 CodeFile({{31, "00700", "腾讯控股"}, {47, "IF1202", "沪深1202"}, {31, "00005", "汇丰控股"}}, 2));
    ASSERT_EQ(LoadExtCodeTable(store()), 1);
    std::int16_t out[8];
    ASSERT_EQ(GetExtMarketStocks(store(), 0, out, 8, 0), 2);
    // Ids are 10000 plus the position in the store. IF1202 of market 47 sits at 10001, hence the
    // gap between the two results.
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[1], 10002);
    // The capacity passed in limits both what is written and the count returned.
    EXPECT_EQ(GetExtMarketStocks(store(), 0, out, 1, 0), 1);
    EXPECT_EQ(GetExtMarketStocks(store(), 9, out, 8, 0), 0);
    EXPECT_FALSE(IsExtCodeOverlong(10000));
    struct Case { int id; bool wealth, openFund, m2326or47; } cases[] = {
        {35, true, true, false}, {36, true, true, false}, {33, false, true, false}, {58, false, true, false},
        {60, false, false, false}, {24, false, false, true}, {47, false, false, true}, {27, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWealthProductMarket(c.id), c.wealth) << c.id;
        EXPECT_EQ(IsOpenFundMarket(c.id), c.openFund) << c.id;
        EXPECT_EQ(IsMarket23To26Or47(c.id), c.m2326or47) << c.id;
    }
    EXPECT_TRUE(IsKindChar2To5('2'));
    EXPECT_FALSE(IsKindChar345('2'));
    EXPECT_TRUE(IsExtendedPeriod(11));
    EXPECT_FALSE(IsExtendedPeriod(7));
}

TEST(ExtNameTables, Cases) {
    EXPECT_STREQ(GetCurrencyCode(0), "");
    EXPECT_STREQ(GetCurrencyCode(24), "HKD");
    // 56 is the last index with a currency; 0 and 57 lie just outside and give an empty text, not
    // null.
    EXPECT_STREQ(GetCurrencyCode(56), "ZAR");
    EXPECT_STREQ(GetCurrencyCode(57), "");
    EXPECT_STREQ(GetWarrantStyleName('B'), "百慕大式");
    EXPECT_STREQ(GetWarrantKindName('P'), "认沽");
    EXPECT_STREQ(GetFundStatusName(4), "终止");
    EXPECT_STREQ(GetFundStatusName(5), "");
    EXPECT_STREQ(GetFundTypeName('A'), "FOF型");
    EXPECT_STREQ(GetFundTypeName('8'), "");
    EXPECT_STREQ(GetProductStatusName('J'), "计划周期中的开放期的结束");
}

TEST(ExtTradeFields, CopiesEachField) {
    std::uint8_t block[48];
    for (int i = 0; i < 48; ++i)
        block[i] = static_cast<std::uint8_t>(i + 1);
    ExtQuoteExtra extra{};
    CopyExtTradeFields(&extra, block);
    // The six pieces use up the whole block, 4 + 4 + 4 * 10 = 48 bytes, but land out of order: the
    // first goes to 101, the second back to 8.
    struct Case { int dst, src, len; } cases[] = {{101, 0, 4}, {8, 4, 4}, {64, 8, 10}, {74, 18, 10}, {113, 28, 10},
                                                  {123, 38, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(std::memcmp(extra.bytes + c.dst, block + c.src, c.len), 0) << c.dst;
    EXPECT_EQ(extra.bytes[0], 0);
}

}  // namespace

namespace {

TEST_F(ExtTablesTest, ResetReloadsOrDeletesTheTables) {
    std::vector<std::string> calls;
    ExtTableHooks& h = GetExtTableHooks();
    // The hooks hold a reference to the local calls vector, so they must be replaced before the
    // test ends.
    h.loadMarketGroups = [&] { calls.push_back("groups"); };
    h.loadBrokerSeats = [&] { calls.push_back("seats"); };
    h.requestViewQuotes = [&] { calls.push_back("view"); };
    h.reloadUserBlocks = [&] { calls.push_back("blocks"); };
    env.WriteRaw("ds_cache/x/y.dat", "1");
    EXPECT_EQ(ResetExtMarketCache(store()), 0);  // no ds_code.dat
    EXPECT_FALSE(std::filesystem::exists(env.dir / "hq_cache/ds_time.dat"));
    EXPECT_FALSE(std::filesystem::exists(env.dir / "ds_cache"));
    // The order matters as well as the set. The callbacks run even though the load failed for want
    // of a code file.
    EXPECT_EQ(calls, (std::vector<std::string>{"groups", "seats", "view", "blocks"}));
    env.WriteRaw("hq_cache/ds_code.dat", CodeFile({{31, "00700", "腾讯控股"}}, 0));
    // The first reset deleted this file. An empty one is enough, since the code header announces
    // no session rows, but with none at all the load would fail.
    env.WriteRaw("hq_cache/ds_time.dat", "");
    EXPECT_EQ(ResetExtMarketCache(store()), 1);
    EXPECT_TRUE(std::filesystem::exists(env.dir / "hq_cache/ds_code.dat"));
    EXPECT_EQ(store().GetExtCount(), 1);
    h = ExtTableHooks{};
}

using RelationsOnly = storetest::RelationsData;

// One 47-byte relation row: a 16-bit market, the code from byte 2 and the kind from byte 30, with
// the last byte left zero.
std::string RelationRow(int market, const std::string& code, const std::string& kind) {
    std::string b(47, '\0');
    Put(b, 0, static_cast<std::uint16_t>(market));
    PutText(b, 2, 10, code);
    PutText(b, 30, 16, kind);
    return b;
}

TEST(ExtLinkedHShare, FindsTheHShareOnMarket31Then48) {
    // Market 31 is tried first, then 48. A row with an empty code, a code found on neither market,
    // or a kind other than H股 leads to null.
    struct Case { std::vector<std::string> rows; const char* want; int market; } cases[] = {
        {{RelationRow(1, "600028", "A股"), RelationRow(2, "00386", "H股")}, "00386", 31},
        {{RelationRow(2, "02600", "H股")}, "02600", 48},
        {{RelationRow(2, "", "H股"), RelationRow(2, "09999", "H股")}, nullptr, 0},
        {{RelationRow(2, "00386", "B股")}, nullptr, 0},
    };
    for (const Case& c : cases) {
        storetest::StoreEnv env;
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        const auto rows = c.rows;
        // The hook must be in place before Load, which creates the reference data. It keeps its
        // own copy of the rows because it outlives this pass of the loop.
        GetCoreHooks().createReferenceData = [rows](StockDataManager&) {
            return std::unique_ptr<ReferenceData>(new RelationsOnly(rows));
        };
        ASSERT_NE(env.Load(), nullptr);
        // Each code exists on just one of the two markets, so the second case can succeed only
        // through the step from 31 to 48.
        env.AddExt("00386", 31);
        env.AddExt("02600", 48);
        InstrumentRecord* got = GetLinkedHShare(*env.store, env.store->GetStockByCode("600000", 1));
        if (!c.want) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr) << c.want;
            const int market = got->market;
            EXPECT_STREQ(got->code, c.want);
            EXPECT_EQ(market, c.market);
        }
        // This test has no fixture to restore the data date that the load sets.
        g_DataDate = -1;
    }
}

}  // namespace
