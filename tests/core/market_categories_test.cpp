/*
 * Checks how category numbers, sub-codes and range items turn into lists of instrument positions.
 * Most tests use one fixture, which writes small market tables to disk, loads a store from them,
 * asks the resolver for a list and compares it as readable keys, so both membership and order are
 * tested. Neighbouring subsystems are replaced through hook objects holding lambdas. Hooks,
 * tables, flags and the data date are process-wide, so setup and teardown put many of them back.
 * Hooks and files that a load reads must be in place before that load, and instruments added by
 * hand must come after it.
 */
#include "core/market_categories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/category_hooks.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_events.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/stock_kinds.h"
#include "platform/text.h"
#include "store_fixture.h"
#include "support/testutil.h"

namespace {

using Keys = std::vector<std::string>;

// The data files and block names are compared or written as GBK bytes, while literals here are
// UTF-8, so text passes through this on its way in.
std::string Gbk(const char* utf8) { return plat::Utf8ToGbk(utf8); }

// "sz000001", "sh600000", "12#A11": what a list holds, readable in failures.
std::string KeyOf(StockDataManager& s, int index) {
    // A position the store does not know becomes "?" plus the number, so a wrong result shows up
    // as a failed comparison instead of a null dereference.
    const InstrumentRecord* r = s.GetStockByIndex(index);
    if (!r)
        return "?" + std::to_string(index);
    const int market = r->market;
    if (market == 0)
        return std::string("sz") + r->code;
    if (market == 1)
        return std::string("sh") + r->code;
    return std::to_string(market) + "#" + r->code;
}

// Reads exactly n slots of the caller's buffer; n must therefore be the count the resolver
// returned, and 0 gives an empty list.
Keys KeysOf(StockDataManager& s, const std::int16_t* out, int n) {
    Keys k;
    for (int i = 0; i < n; ++i)
        k.push_back(KeyOf(s, out[i]));
    return k;
}

// One row of "ds_mrk.dat" laid out by its offsets: name at 1, id at 33, short name at 34.
std::string MarketRow(int id, const char* name, const char* shortName) {
    // The row starts as 64 zero bytes, so fields not written below read as empty and strings
    // shorter than their field are already terminated.
    std::string b(64, '\0');
    const std::string n = Gbk(name);
    // At most 31 bytes go to offsets 1 to 31, which leaves byte 32 zero as the terminator in front
    // of the id at 33.
    std::memcpy(&b[1], n.data(), std::min<std::size_t>(n.size(), 31));
    b[33] = static_cast<char>(id);
    // No length check here: the short name has to fit the 30 bytes from offset 34 to the end of
    // the row.
    std::memcpy(&b[34], shortName, std::strlen(shortName));
    return b;
}

// The extra rows go at the end so that the shared list keeps its positions. The trailing numbers
// are the positions of the new rows; the related-index test depends on 399300 being at 9.
std::vector<storetest::Inst> ShenzhenPlus() {
    auto list = storetest::ShenzhenList();
    list.push_back({"399300", "沪深300", 2500.0f});  // 9
    list.push_back({"400001", "三板一号", 1.0f});    // 10
    list.push_back({"393001", "本地指数", 1000.0f}); // 11
    list.push_back({"397001", "外部品种", 1.0f});    // 12
    return list;
}

// Gives each test a freshly loaded two-exchange store plus an extended market table, with helpers
// that return keys instead of raw positions.
class MarketCategoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMarketCategoryHooks();
        ResetCategoryHooks();
        g_pCategoryManager = nullptr;
        // Both exchange tables must be on disk before the load below, which builds the store that
        // the other helpers dereference.
        env.WriteTable(0, ShenzhenPlus());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        g_HasDS = 1;
        ClearExtMarketGroups();
        std::string rows;
        // Markets without a row here count as unknown. Market 9 is absent, and the range item test
        // relies on that for its empty case.
        for (int id : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 27, 28, 29, 30, 31, 32, 39, 47, 48, 50})
            rows += MarketRow(id, "市场", "M");
        rows += MarketRow(44, "富时", "FH");
        env.WriteRaw("hq_cache/ds_mrk.dat", rows);
        // A fatal assertion, because tests on extended instruments would otherwise fail later with
        // misleading empty lists.
        ASSERT_EQ(LoadExtMarketTable(), 1);
    }
    // Runs before the fixture's members are destroyed, so the global manager pointer is cleared
    // while the object it points to still exists. Hooks are reset here too, since many of them
    // capture locals of the test that has just ended.
    void TearDown() override {
        ResetMarketCategoryHooks();
        ResetCategoryHooks();
        ClearExtMarketGroups();
        std::memset(g_ExtMarkets, 0, sizeof(g_ExtMarkets));
        g_ExtMarketCount = 0;
        g_pCategoryManager = nullptr;
        DestroyStockEventTable();
        g_AppPath.clear();
        g_DataDate = -1;
    }

    // Fetches the store on every call rather than caching a reference, so helpers follow the
    // current store after a test loads again.
    StockDataManager& store() { return *env.store; }
    int Sz(const char* code) { return store().GetIndexByCode(code, 0); }
    int Sh(const char* code) { return store().GetIndexByCode(code, 1); }
    // Adds an instrument to the loaded store and returns its position, or -1 when the store
    // refuses it. The position belongs to the current store, so call this after any reload in the
    // test.
    int Ext(const char* code, int market, int kind = 3, const char* name = "") {
        InstrumentRecord* r = env.AddExt(code, market, kind, name);
        return r ? static_cast<int>(r->position) : -1;
    }
    // A category of -1 leaves the choice to the sub-code. The buffer has at least one element even
    // when max is 0, while the resolver still gets the real max, so its own limit is what is
    // tested.
    Keys Resolve(int sub, int cat, int max = 64, int extra = 0, int keep = 0) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(std::max(max, 1)));
        const int n = ResolveCategory(sub, cat, out.data(), max, extra, keep);
        return KeysOf(store(), out.data(), n);
    }
    // Arguments are evaluated before KeysOf runs, so the buffer is already filled when it is read.
    Keys Group(int group, int part, int max = 64) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(std::max(max, 1)));
        return KeysOf(store(), out.data(), GetMarketGroupMembers(group, out.data(), max, part));
    }
    // The extended instruments of the composite groups; some members are missing.
    void AddGroupInstruments() {
        // Insertion order differs on purpose from group order in places: C11 is added before C12,
        // yet group 2 expects C12 first. An implementation that simply walked store positions
        // would fail.
        for (const char* c : {"A11", "A12", "A14", "A15", "B11", "B12", "B13", "B14", "C11", "C12", "C13", "C14",
                              "C15", "C16", "D11", "D12"})
            Ext(c, 12);
        for (const char* c : {"HSI", "GEM", "HZ5015"})
            Ext(c, 27);
        Ext("GC", 13), Ext("SI", 13);
        Ext("118020", 16), Ext("119600", 16), Ext("119300", 16);
        Ext("AUL4", 30), Ext("ALL3", 30), Ext("CUL3", 30);
        Ext("LME11", 14), Ext("LME13", 14);
        Ext("USD", 10), Ext("JPY", 10);
        Ext("EURUSD", 11);
        Ext("CL", 50), Ext("NG", 50);
        Ext("301100", 15), Ext("303100", 15), Ext("119400", 17), Ext("119920", 17), Ext("115500", 19);
        Ext("TAL3", 28), Ext("SRL3", 28), Ext("JL0", 29), Ext("AL3", 29);
        Ext("113100", 18), Ext("11MTLX", 20), Ext("300200", 39);
    }
    // A manager loaded from the shared incon.dat, with industry codes for four instruments.
    void LoadClassification() {
        // The path is set before the manager loads, and the three files are written under the same
        // home directory.
        g_AppPath = env.home();
        env.WriteRaw("incon.dat", qtest::ReadFixture("core/incon.dat"));
        // Each row holds market, code, the first scheme's industry and the second scheme's. For
        // example 600000 is T010101 in the first and 110102 in the second, which lets the tests
        // see which scheme was used.
        env.WriteRaw("hq_cache/vynhy.cfg",
                     "0|000001|T0101|110101\r\n0|002001|T0102|110200\r\n0|300001|T0101|210000\r\n"
                     "1|600000|T010101|110102\r\n");
        // The third field is the definition's kind and the last its text: kind 2 with an industry
        // code, kind 3 with region 7, kind 8 with a second-scheme code.
        env.WriteRaw("hq_cache/vynzs.cfg", Gbk("煤炭|000001|2|0|0|T0101\r\n地区|000300|3|0|0|7\r\n"
                                               "种业|999999|8|0|0|1101\r\n"));
        manager = std::make_unique<CategoryManager>();
        ASSERT_EQ(manager->Load(), 1);
        // The global only borrows the object; the fixture's unique_ptr owns it.
        g_pCategoryManager = manager.get();
    }

    storetest::StoreEnv env;
    // Stays null until LoadClassification runs, so tests that skip it exercise the path without a
    // manager.
    std::unique_ptr<CategoryManager> manager;
};

TEST_F(MarketCategoriesTest, StandardCategoriesSelectByKind) {
    // Expected lists put Shenzhen before Shanghai. Category 6, for instance, is category 2's three
    // instruments followed by category 0's single one.
    struct Case {
        int category;
        Keys want;
    } cases[] = {
        {0, {"sh600000"}},
        {1, {"sh900901"}},
        {2, {"sz000001", "sz002001", "sz300001"}},
        {3, {"sz200011"}},
        {6, {"sz000001", "sz002001", "sz300001", "sh600000"}},
        {7, {"sz200011", "sh900901"}},
        {9, {"sh510050"}},
        // Without a local holder "393" and "397" codes are plain index codes.
        {11, {"sz399001", "sz399005", "sz399006", "sz399300", "sz393001", "sz397001", "sh000001", "sh000300",
              "sh999999"}},
        {12, {"sz002001"}},
        {13, {"sz031001", "sh580001"}},
        {14, {"sz300001"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(-1, c.category), c.want) << "category " << c.category;
    // 10: every non-index instrument, indexes never.
    const Keys all = Resolve(-1, 10);
    // 400001 appears in category 10 although category 2 leaves it out, so being a non-index
    // instrument is enough here.
    EXPECT_NE(std::find(all.begin(), all.end(), "sz400001"), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), "sz399001"), all.end());
    // With room for two, the first two entries of the full index list come back, in the same
    // order.
    EXPECT_EQ(Resolve(-1, 11, 2), (Keys{"sz399001", "sz399005"}));
}

TEST_F(MarketCategoriesTest, ExtendedSlotsAndCodesWithoutList) {
    Ext("USD", 10);
    // This one sits in market 12 and not 10, so finding it under category 50 shows that slot 0
    // adds it from another market.
    Ext("D12", 12);
    Ext("EURUSD", 11);
    Ext("EURJPY", 11);
    // Slot 0 is market 10: its instruments and, with the flag, "D12".
    EXPECT_EQ(Resolve(-1, 50), (Keys{"10#USD", "12#D12"}));
    EXPECT_EQ(Resolve(-1, 51), (Keys{"11#EURUSD", "11#EURJPY"}));
    EXPECT_EQ(Resolve(-1, 51, 1), (Keys{"11#EURUSD"}));
    // The sub-code 5 is valid by itself as a user block, so these cases also say that an unknown
    // category must not fall back to the sub-code.
    for (int c : {49, 300, 27, 28, 33, -2, 50 + 60})
        EXPECT_TRUE(Resolve(5, c).empty()) << c;
    std::int16_t out[4];
    // A null buffer and a zero maximum both have to return 0 without writing.
    EXPECT_EQ(ResolveCategory(-1, 50, nullptr, 4, 0, 0), 0);
    EXPECT_EQ(ResolveCategory(-1, 50, out, 0, 0, 0), 0);
}

TEST_F(MarketCategoriesTest, CompositeGroupsListTheirMembersInOrder) {
    AddGroupInstruments();
    std::string name;
    // Stands in for the block subsystem: it records the requested name and answers with one index,
    // which group 10 is expected to place first.
    GetMarketCategoryHooks().indexBlockStocksByName = [&](const char* block, std::int16_t* out, int max) {
        name = block;
        out[0] = static_cast<std::int16_t>(Sh("000300"));
        return max >= 1 ? 1 : 0;
    };
    const Keys group4Second = {"15#301100", "15#303100", "17#119400", "17#119920", "19#115500"};
    // Part 0 is the whole group, 1 and 2 its two halves. Group 6 has five members: part 2 keeps
    // LME11, LME13 and 119300, and the other two, ALL3 and CUL3, open group 12. Group 13 starts
    // with that same part 2. Group 11 lacks C12, which groups 2 and 10 hold.
    struct Case {
        int group, part;
        Keys want;
    } cases[] = {
        {0, 0, {"12#A11", "12#A12", "12#A14", "12#A15"}},
        {0, 1, {}},
        {2, 0, {"27#HSI", "27#GEM", "12#C12", "12#C11", "12#C13", "12#C14", "12#C15", "12#C16"}},
        {2, 1, {"27#HSI", "27#GEM", "12#C12"}},
        {3, 0, {"12#D11", "12#D12"}},
        {4, 2, group4Second},
        {4, 1, {"50#CL", "50#NG", "29#JL0", "28#TAL3"}},
        {5, 0, {"13#GC", "13#SI", "16#118020", "16#119600", "30#AUL4"}},
        {5, 1, {"30#AUL4"}},
        {6, 0, {"14#LME11", "14#LME13", "30#ALL3", "30#CUL3", "16#119300"}},
        {6, 2, {"14#LME11", "14#LME13", "16#119300"}},
        {7, 0, {"28#SRL3", "29#AL3", "18#113100", "20#11MTLX", "39#300200"}},
        // Market 10 without the flag: "D12" comes once, from market 12.
        {8, 0, {"12#D12", "10#USD", "10#JPY"}},
        {9, 0, {"11#EURUSD"}},
        {10, 0, {"sh000300", "27#HSI", "27#GEM", "12#C12"}},
        {11, 0, {"12#A11", "12#A12", "12#A14", "12#A15", "12#B11", "12#B12", "12#B13", "12#B14", "12#C11", "12#C13",
                 "12#C14", "12#C15", "12#C16"}},
        {12, 0, {"30#ALL3", "30#CUL3", "28#SRL3", "29#AL3", "50#CL", "50#NG", "29#JL0", "28#TAL3", "30#AUL4"}},
        {13, 0, {"14#LME11", "14#LME13", "16#119300", "18#113100", "20#11MTLX", "39#300200", "15#301100",
                 "15#303100", "17#119400", "17#119920", "19#115500", "13#GC", "13#SI", "16#118020", "16#119600"}},
        {16, 0, {}},
        {-1, 0, {}},
        {0, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Group(c.group, c.part), c.want) << "group " << c.group << " part " << c.part;
    // The hook must be asked with the GBK form of the name.
    EXPECT_EQ(name, Gbk("精选指数"));
    // Sub-codes 3300.. are the groups with both parts; the maximum holds across parts.
    EXPECT_EQ(Resolve(3311, -1), Group(11, 0));
    // The limit of 6 is spent across code series: four A codes use up four places, leaving two for
    // B11 and B12.
    EXPECT_EQ(Resolve(3311, -1, 6), (Keys{"12#A11", "12#A12", "12#A14", "12#A15", "12#B11", "12#B12"}));
    EXPECT_EQ(Group(13, 0, 4), (Keys{"14#LME11", "14#LME13", "16#119300", "18#113100"}));
    // 3316 means group 16, one of the numbers that has no members.
    EXPECT_TRUE(Resolve(3316, -1).empty());
}

TEST_F(MarketCategoriesTest, GroupNames) {
    struct Case {
        int group;
        const char* name;
    } cases[] = {{0, "美洲股指"},     {3, "其它指数"},     {7, "农产品"},       {9, "交叉汇率"},
                 {10, "国内主要指数"}, {13, "国际大宗商品"}, {15, "暂停上市公司"}, {16, ""},
                 {-1, ""}};
    // Numbers outside the table must give an empty string and not a null pointer; EXPECT_STREQ
    // would tell the two apart.
    for (const Case& c : cases)
        EXPECT_STREQ(GetExtCategoryName(c.group), c.name) << c.group;
}

// Groups 14 and 15 compare listing dates with the data date and need a maximum
// like every other list.
TEST(MarketCategoryListing, UpcomingAndSuspendedCompanies) {
    // This test does not use the fixture, so it resets the hooks itself and builds its own tables.
    ResetMarketCategoryHooks();
    storetest::StoreEnv env;
    std::vector<storetest::Inst> sz = {
        {"000010", "未上市", 0.0f},  {"000011", "明日上市", 0.0f}, {"000012", "今日上市", 1.0f},
        {"000013", "暂停上市", 0.0f}, {"000014", "正常", 5.0f},    {"150001", "基金", 0.0f},
        {"300010", "创业暂停", 0.0f}, {"000015", "停牌无价", 0.0f},
    };
    // Against a data date of 20120217, group 14 takes shares with no listing date or a later one
    // (000011, 20120301). Group 15 takes earlier dates without a price (000013, 20120216). A date
    // equal to the data date falls in neither, priced (000012) or not (000015). The fund 150001 is
    // in neither, though it has no date and no price.
    sz[1].listDate = 20120301;
    sz[2].listDate = 20120217;
    sz[3].listDate = 20120216;
    sz[4].listDate = 20100101;
    sz[6].listDate = 20110505;
    sz[7].listDate = 20120217;
    std::vector<storetest::Inst> sh = {{"600010", "沪未上市", 0.0f}, {"600011", "沪暂停", 0.0f}};
    // The first Shanghai row keeps no date and so lands in group 14; this one is dated before the
    // data date and has no price, which puts it in group 15.
    sh[1].listDate = 20110101;
    env.WriteTable(0, sz);
    env.WriteTable(1, sh);
    ASSERT_NE(env.Load(), nullptr);
    g_DataDate = 20120217;
    std::int16_t out[16];
    int n = GetMarketGroupMembers(14, out, 16, 0);
    EXPECT_EQ(KeysOf(*env.store, out, n), (Keys{"sz000010", "sz000011", "sh600010"}));
    n = GetMarketGroupMembers(15, out, 16, 0);
    EXPECT_EQ(KeysOf(*env.store, out, n), (Keys{"sz000013", "sz300010", "sh600011"}));
    // The full list has three entries, so a maximum of 2 must drop the last, which comes from
    // Shanghai.
    n = GetMarketGroupMembers(15, out, 2, 0);
    EXPECT_EQ(KeysOf(*env.store, out, n), (Keys{"sz000013", "sz300010"}));
    EXPECT_EQ(GetMarketGroupMembers(14, out, 1, 0), 1);
    // Puts back the value that the fixture's teardown also uses, since no teardown runs for this
    // test.
    g_DataDate = -1;
}

TEST_F(MarketCategoriesTest, CategoryAndSubCodeDispatch) {
    // Each neighbour answers one marker: 1000 x source + its argument.
    MarketCategoryHooks& h = GetMarketCategoryHooks();
    // Builds a hook whose answer encodes who was called and with what: source 9 asked with 3
    // writes 9003. The values are not real positions, so the raw numbers are compared instead of
    // keys. They stay below 16000 and fit in 16 bits.
    const auto marker = [](int source) {
        return [source](int arg, std::int16_t* out, int max) {
            out[0] = static_cast<std::int16_t>(source * 1000 + arg);
            return max >= 1 ? 1 : 0;
        };
    };
    // The same for hooks that take no argument, so only the source shows: 11 writes 11000.
    const auto plain = [](int source) {
        return [source](std::int16_t* out, int max) {
            out[0] = static_cast<std::int16_t>(source * 1000);
            return max >= 1 ? 1 : 0;
        };
    };
    h.userBlockStocks = marker(1);
    h.stocksByDy = marker(2);
    h.conceptBlockStocks = marker(3);
    h.styleBlockStocks = marker(4);
    h.indexBlockStocks = marker(5);
    h.localIndexStocks = marker(6);
    h.csrcIndustryStocks = marker(7);
    h.hkBlockStocks = marker(8);
    h.signalList = marker(9);
    h.orderFlowSelection = marker(10);
    h.szCode4Stocks = plain(11);
    h.specialCategoryStocks = plain(12);
    h.tradeCacheStocks = plain(13);
    // Also encodes the flag that separates one industry level from the whole range: sub-code 500
    // gives 14000, while 2700 sets the flag and gives 14500.
    h.vynnhyStocks = [](int i, std::int16_t* out, int all, int) {
        out[0] = static_cast<std::int16_t>(14000 + all * 500 + i);
        return 1;
    };
    // Same encoding with base 15000, so 2900 with the flag set and index 0 gives 15500.
    h.swhyStocks = [](int i, std::int16_t* out, int all, int) {
        out[0] = static_cast<std::int16_t>(15000 + all * 500 + i);
        return 1;
    };
    // The cases pin both ends of each sub-code range, because an off-by-one there would send a
    // request to a neighbour. 400 to 431 map to 0 to 31, and 432 is already empty. User blocks are
    // shifted by two: -2 asks for block 0, 0 for block 2 and 399 for block 401.
    struct Case {
        int sub, category, want;  // -1: nothing
    } cases[] = {
        {0, 15, 1000},   {0, 16, 1001},   {0, 17, 11000},  {0, 21, 13000},  {0, 23, 9000},   {0, 25, 9001},
        {0, 29, 9003},   {0, 30, 9004},   {0, 31, 9005},   {0, 24, 10001},  {0, 26, 10002},  {0, 27, -1},
        {0, 28, -1},     {0, -1, 1002},   {399, -1, 1401}, {-2, -1, 1000},  {-3, -1, -1},    {400, -1, 2000},
        {431, -1, 2031}, {432, -1, -1},   {499, -1, -1},   {500, -1, 14000}, {599, -1, 14099}, {600, -1, 3000},
        {999, -1, 3399}, {1000, -1, 4000}, {1399, -1, 4399}, {1400, -1, 5000}, {1799, -1, 5399}, {1800, -1, 6000},
        {2199, -1, 6399}, {2200, -1, 7000}, {2699, -1, 7499}, {2700, -1, 14500}, {2899, -1, 14699},
        {2900, -1, 15500}, {3299, -1, 15899}, {3500, -1, 8000}, {3507, -1, 8007},
    };
    for (const Case& c : cases) {
        // The filler -7 matches no expected value, so a count of 1 without a write would be
        // noticed.
        std::int16_t out[4] = {-7, -7, -7, -7};
        const int n = ResolveCategory(c.sub, c.category, out, 4, 0, 0);
        if (c.want < 0) {
            EXPECT_EQ(n, 0) << c.sub << "/" << c.category;
        } else {
            ASSERT_EQ(n, 1) << c.sub << "/" << c.category;
            EXPECT_EQ(out[0], c.want) << c.sub << "/" << c.category;
        }
    }
    // The second scheme takes the second-level industries when UseSWHY is on.
    g_UseSWHY = 1;
    std::int16_t out[4];
    ASSERT_EQ(ResolveCategory(502, -1, out, 4, 0, 0), 1);
    EXPECT_EQ(out[0], 15002);
    // A neighbour that claims more than it was given room for is held to the maximum.
    h.signalList = [](int, std::int16_t* o, int max) {
        for (int i = 0; i < max; ++i)
            o[i] = 0;
        return max + 50;
    };
    EXPECT_EQ(ResolveCategory(0, 23, out, 3, 0, 0), 3);
}

TEST_F(MarketCategoriesTest, SpecialCategoryClearsTheCurrentIndexForTheCall) {
    g_CurSpecialIndex = 7;
    int seen = -1;
    // Samples the global while the call is in progress, which a check after the call could not do.
    GetMarketCategoryHooks().specialCategoryStocks = [&](std::int16_t*, int) {
        seen = g_CurSpecialIndex;
        return 0;
    };
    std::int16_t out[4];
    ResolveCategory(0, 18, out, 4, 0, 0);
    // With keep at 0 the hook sees 0xFF, and the earlier value 7 is back once the call returns.
    // With keep at 1, further down, the hook sees the 7 itself.
    EXPECT_EQ(seen, 0xFF);
    EXPECT_EQ(g_CurSpecialIndex, 7);
    ResolveCategory(0, 18, out, 4, 0, 1);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(g_CurSpecialIndex, 7);
}

TEST_F(MarketCategoriesTest, EventCategoryListsTheSignalsOfTheExtraDate) {
    // Removes the table first so that the next line tests the lookup with no table at all.
    DestroyStockEventTable();
    EXPECT_TRUE(Resolve(0, 32, 8, 20120217).empty());  // no table yet
    ResetStockEventTable();
    const auto record = [](int market, std::uint32_t number, std::int16_t type, std::uint32_t date, int kind) {
        return storetest::EventRecordBytes(market, number, type, date, kind);
    };
    // Codes are numbers here, so 2001 stands for 002001. The Shanghai record comes first, yet the
    // expected list starts with Shenzhen, so order does not follow the records. The type 2 record
    // for 300001 has the requested date and still must not be listed.
    const std::string bytes = record(1, 600000, 1, 20120217, 1) + record(0, 2001, 1, 20120217, 2) +
                              record(0, 1, 1, 20120216, 1) + record(0, 300001, 2, 20120217, 1);
    ASSERT_EQ(g_pStockEventTable->AddRecordBytes(bytes.data(), bytes.size()), 4);
    EXPECT_EQ(Resolve(0, 32, 8, 20120217), (Keys{"sz002001", "sh600000"}));
    EXPECT_EQ(Resolve(0, 32, 8, 20120216), (Keys{"sz000001"}));
    EXPECT_TRUE(Resolve(0, 32, 8, 20120101).empty());
}

TEST_F(MarketCategoriesTest, StoreDerivedBlockLists) {
    // Region lists start at sub-code 400 for region 1, so region 3 is 402 and the last one, 32, is
    // 431.
    store().GetStockByCode("000001", 0)->regionCode = 3;
    store().GetStockByCode("600000", 1)->regionCode = 3;
    store().GetStockByCode("002001", 0)->regionCode = 32;
    EXPECT_EQ(Resolve(402, -1), (Keys{"sz000001", "sh600000"}));
    EXPECT_EQ(Resolve(431, -1), (Keys{"sz002001"}));
    EXPECT_EQ(Resolve(0, 17), (Keys{"sz400001"}));
    // Without a classification manager the industry lists are empty.
    for (int sub : {500, 2200, 2700, 2900})
        EXPECT_TRUE(Resolve(sub, -1).empty()) << sub;
}

TEST_F(MarketCategoriesTest, IndustryListsFollowTheClassification) {
    LoadClassification();
    // The industry is stored as a number in a float field: the first two digits give the letter,
    // 10 for A and 12 for C, and the rest the finer levels.
    store().GetStockByCode("000001", 0)->fin[1] = 121310.0f;  // C1310
    store().GetStockByCode("300001", 0)->fin[1] = 1213.0f;    // C13
    store().GetStockByCode("600000", 1)->fin[1] = 1001.0f;    // A01
    // The flag affects the 500 range but is left at 0 for 2700 and 2900, which name their scheme
    // themselves. A match is by prefix: 110100 covers both 110101 and 110102, whereas 110101
    // compares all six digits and leaves out 600000.
    struct Case {
        int useSwhy, sub;
        Keys want;
    } cases[] = {
        {0, 500, {"sz000001", "sz300001", "sh600000"}},  // T0101 takes its third level too
        {0, 501, {"sz002001"}},
        {0, 502, {}},
        {0, 2700, {"sz000001", "sz002001", "sz300001", "sh600000"}},  // T01
        {0, 2702, {"sh600000"}},                                      // T010101
        {1, 500, {"sz000001", "sh600000"}},                           // 110100: "1101"
        {1, 501, {"sz002001"}},                                       // 110200
        {0, 2900, {"sz000001", "sz002001", "sh600000"}},              // 110000: "11"
        {0, 2902, {"sz000001"}},                                      // 110101: all six
        {0, 2905, {"sz300001"}},
        {0, 2906, {}},
        {0, 2200, {"sh600000"}},               // A: 10
        {0, 2202, {"sz000001", "sz300001"}},   // C: 12
        {0, 2204, {"sz000001"}},               // C1310
        {0, 2206, {}},
    };
    for (const Case& c : cases) {
        g_UseSWHY = c.useSwhy;
        EXPECT_EQ(Resolve(c.sub, -1), c.want) << "sub " << c.sub << " swhy " << c.useSwhy;
    }
    g_UseSWHY = 0;
    std::int16_t out[8];
    // Trailing zeros act as a wildcard, so "110000" matches everything starting with "11" and
    // leaves out 300001, whose code is 210000.
    int n = GetSwhyMembers("110000", out, 8);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"sz000001", "sz002001", "sh600000"}));
    EXPECT_EQ(GetSwhyMembers("110000", out, 2), 2);
    // An empty or null code selects nothing; treated as an empty prefix it would match every
    // classified instrument.
    EXPECT_EQ(GetSwhyMembers("", out, 8), 0);
    EXPECT_EQ(GetSwhyMembers(nullptr, out, 8), 0);

    // The second argument picks the code (1) or the readable name (0). The scheme is read from the
    // flag on each call, so the same record answers differently once the flag changes below.
    const InstrumentRecord* pa = store().GetStockByCode("000001", 0);
    EXPECT_EQ(GetStockIndustryName(pa, 1), "T0101");
    EXPECT_EQ(GetStockIndustryName(pa, 0), "煤炭");
    g_UseSWHY = 1;
    EXPECT_EQ(GetStockIndustryName(pa, 1), "110101");
    EXPECT_EQ(GetStockIndustryName(pa, 0), "种子生产");
    EXPECT_EQ(GetStockIndustryName(nullptr, 0), "");
    // Extended instruments have no industry, so the answer is an empty string, as it is for a null
    // record.
    const int fx = Ext("USD", 10);
    EXPECT_EQ(GetStockIndustryName(store().GetStockByIndex(fx), 1), "");
}

TEST_F(MarketCategoriesTest, IndexDefinitionTests) {
    // One expected result for each display mode 0 to 2, then one for each value of the scheme
    // flag. In mode 0 the five-character kind 2 texts count; in mode 1 it is those with a nonzero
    // field5. T0102 has both properties and passes twice. The kind 8 text passes in mode 2.
    struct Case {
        int kind;
        const char* text;
        int field5;
        int mode0, mode1, mode2, scheme, schemeSwhy;
    } cases[] = {
        {2, "T0101", 0, 1, 0, 0, 1, 0}, {2, "T01", 1, 0, 1, 0, 0, 0}, {8, "1101", 0, 0, 0, 1, 0, 1},
        {3, "7", 0, 0, 0, 0, 0, 0},      {2, "T0102", 5, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Zero-initialised, so fields the case does not set cannot influence the result.
        IndexDefRecord def{};
        def.kind = static_cast<std::uint16_t>(c.kind);
        def.field5 = static_cast<std::uint8_t>(c.field5);
        std::strcpy(def.text, c.text);
        const int want[3] = {c.mode0, c.mode1, c.mode2};
        // Mode 3 is included as an unknown mode, and nothing may count as an industry index there.
        for (int mode = 0; mode < 4; ++mode) {
            g_IndexDefDisplayMode = static_cast<std::uint8_t>(mode);
            EXPECT_EQ(IsIndustryIndexDef(def), mode < 3 ? want[mode] : 0) << c.text << " mode " << mode;
        }
        g_UseSWHY = 0;
        EXPECT_EQ(IsIndustryIndexDefForScheme(def), c.scheme) << c.text;
        g_UseSWHY = 1;
        EXPECT_EQ(IsIndustryIndexDefForScheme(def), c.schemeSwhy) << c.text;
    }
    g_UseSWHY = 0;
    // The loop leaves the mode at 3; the name checks below expect mode 0.
    g_IndexDefDisplayMode = 0;
    EXPECT_EQ(IsIndustryIndexName("000300"), 0);  // no manager
    LoadClassification();
    EXPECT_EQ(IsIndustryIndexName("000001"), 1);  // kind 2, five characters
    EXPECT_EQ(IsIndustryIndexName("000300"), 1);  // kind 3
    EXPECT_EQ(IsIndustryIndexName("999999"), 0);  // kind 8 outside mode 2
    // A code one character short of a real one must not match by prefix.
    EXPECT_EQ(IsIndustryIndexName("00000"), 0);
    g_IndexDefDisplayMode = 2;
    EXPECT_EQ(IsIndustryIndexName("999999"), 1);
}

TEST_F(MarketCategoriesTest, LinkTableLinksHongKongAndMarket32) {
    const int tencent = Ext("00700", 31, 2);
    const int w1 = Ext("01234", 32, 3, "腾讯认购");
    const int w2 = Ext("05678", 32, 3, "腾讯认沽");
    const int hsbc48 = Ext("00005", 48, 2);
    const int w3 = Ext("00022", 32);
    const int lonely = Ext("09999", 32);
    const int hsiWarrant = Ext("60001", 32, 3, "恒指牛证");
    Ext("HSI", 27);
    // No table yet: the index warrant still links to HSI.
    EXPECT_EQ(Resolve(0, 22), Keys{});
    // Category 22 works on the instrument of the active view, supplied by this hook; the call
    // above, made without it, returns nothing.
    GetMarketCategoryHooks().activeViewStock = [&] { return hsiWarrant; };
    EXPECT_EQ(Resolve(0, 22), (Keys{"27#HSI"}));

    // Each row puts a Hong Kong number before its linked codes, with ":" or "|" between them and
    // "," within the list. Numbers have no leading zeros: 5 stands for 00005 and 22 for 00022. The
    // blank row, the row without links and the non-numeric one must be skipped without disturbing
    // the others.
    env.WriteRaw("hq_cache/linktable.txt", "700:1234,5678\r\n5|22\r\nabc:9999\r\n\r\n42\r\n");
    std::int16_t out[8];
    // Covers both directions, from Hong Kong to market 32 and back, plus a local share and an
    // invalid position, which link to nothing.
    struct Case {
        int index, max;
        Keys want;
    } cases[] = {
        {tencent, 8, {"32#01234", "32#05678"}},  // "700" is looked up as "00700"
        {tencent, 1, {"32#01234"}},
        {w2, 8, {"31#00700"}},
        {w3, 8, {"48#00005"}},
        {lonely, 8, {}},  // a field that is not a number links nothing
        {hsbc48, 8, {"32#00022"}},  // Hong Kong in market 48 too
        {Sz("000001"), 8, {}},
        {-5, 8, {}},
    };
    (void)w1;
    for (const Case& c : cases) {
        const int n = GetLinkedStocks(c.index, out, c.max);
        EXPECT_EQ(KeysOf(store(), out, n), c.want) << c.index;
    }
    // The Hong Kong side found for a market-32 instrument is kept in its record.
    EXPECT_FLOAT_EQ(float{store().GetStockByIndex(w2)->fin[26]}, static_cast<float>(tencent));
    env.WriteRaw("hq_cache/linktable.txt", "");
    // The file is empty by now, so this answer can come only from what the loop above stored in
    // the record. These two checks therefore have to stay after the loop.
    int n = GetLinkedStocks(w2, out, 8);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"31#00700"}));
    n = GetLinkedStocks(w3, out, 8);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"48#00005"}));
}

// What the related list reads of the reference data: relation rows and the
// futures list.
class RelationsAndFutures : public storetest::RelationsData {
public:
    // Relation rows go to the base class; the futures positions are kept here and handed out
    // unchanged.
    RelationsAndFutures(std::vector<std::string> rows, std::vector<std::int16_t> futures)
        : RelationsData(std::move(rows)), futures_(std::move(futures)) {}
    // Ignores the code when choosing the answer but remembers it, so a test can check what was
    // asked. Writes at most max entries and returns how many it wrote.
    int GetFuturesInfo(const char* code, std::int16_t* out, int max) override {
        lastFutures = code;
        int n = 0;
        for (std::int16_t v : futures_)
            if (n < max)
                out[n++] = v;
        return n;
    }

    std::string lastFutures;

private:
    std::vector<std::int16_t> futures_;
};

// A 47-byte relation row: u16 market at 0, code at 2.
std::string RelationRow(int market, const char* code) {
    // Zero filling terminates the code and supplies the market's high byte, so only markets that
    // fit in one byte can be written this way.
    std::string b(47, '\0');
    b[0] = static_cast<char>(market);
    std::memcpy(&b[2], code, std::strlen(code));
    return b;
}

TEST_F(MarketCategoriesTest, RelatedIndexesAndInstruments) {
    RelationsAndFutures* ref = nullptr;
    // The hook gives ownership of the holder to its caller and keeps a raw pointer in ref for the
    // later check on lastFutures.
    GetCoreHooks().createReferenceData = [&ref](StockDataManager&) {
        auto holder = std::make_unique<RelationsAndFutures>(
            std::vector<std::string>{RelationRow(2, "00386"), RelationRow(1, "600000"), RelationRow(0, "000001"),
                                     RelationRow(0, "123456")},
            std::vector<std::int16_t>{3, 9});
        ref = holder.get();
        return std::unique_ptr<ReferenceData>(std::move(holder));
    };
    // This second load is what calls the hook, as the check on ref confirms. Classification,
    // region codes and extended instruments follow it so that they apply to the current store.
    ASSERT_NE(env.Load(), nullptr);
    ASSERT_NE(ref, nullptr);
    LoadClassification();
    // Region 7 matches the text of the kind 3 definition, which is why 000300 shows up in this
    // share's list.
    store().GetStockByCode("600000", 1)->regionCode = 7;
    const int hk = Ext("00386", 31, 2);
    const int fh = Ext("FTSE", 44);
    const int m23 = Ext("X23", 23);
    const int future = Ext("IF1202", 47);
    Ext("HSI", 27), Ext("GEM", 27), Ext("HZ5015", 27);
    const int w = Ext("01234", 32);
    // Ties 00386 to 01234, so the market 32 instrument can reach the relation group through its
    // Hong Kong side.
    env.WriteRaw("hq_cache/linktable.txt", "386:1234\r\n");
    GetMarketCategoryHooks().isHs300Stock = [this](int index) { return index == Sh("600000"); };

    const Keys indexes = {"sh999999", "sz399001", "sz399005", "sz399006", "sz399300"};
    Keys indexWithDefs = indexes;
    indexWithDefs.push_back("sh000001");  // 煤炭, kind 2 with five characters
    indexWithDefs.push_back("sh000300");  // 地区, kind 3
    // The row for 123456 matches no instrument and is left out of each expected group. Relation
    // market 2 appears as market 31. With onlyHk set, the Shanghai share gets nothing, while the
    // Hong Kong one keeps its market 32 link and loses the group behind it.
    struct Case {
        int index, onlyHk;
        Keys want;
    } cases[] = {
        {Sh("000300"), 0, indexWithDefs},
        {fh, 0, {"27#HSI", "27#GEM", "27#HZ5015"}},
        {m23, 0, {"27#HSI", "27#GEM", "27#HZ5015"}},
        {future, 0, {"sz399001", "sz399300"}},  // the holder's futures list as it is
        // HS300 member: 399300, the relation groups (HK codes in 31), then the index
        // definitions it belongs to.
        {Sh("600000"), 0, {"sz399300", "31#00386", "sh600000", "sz000001", "sh000001", "sh000300"}},
        {Sh("600000"), 1, {}},
        {hk, 1, {"32#01234"}},
        {hk, 0, {"32#01234", "31#00386", "sh600000", "sz000001"}},
        {w, 0, {"31#00386", "sh600000", "sz000001"}},
        {-1, 0, {}},
    };
    for (const Case& c : cases) {
        g_OnlyHK = c.onlyHk;
        std::int16_t out[16];
        const int n = GetRelatedIndexStocks(c.index, out, 16);
        EXPECT_EQ(KeysOf(store(), out, n), c.want) << KeyOf(store(), c.index) << " onlyHK " << c.onlyHk;
    }
    g_OnlyHK = 0;
    // The holder is asked with the full contract code, not with a shortened root.
    EXPECT_EQ(ref->lastFutures, "IF1202");
    std::int16_t out[3];
    EXPECT_EQ(GetRelatedIndexStocks(Sh("000300"), out, 3), 3);

    // External and delisted local instruments have no related list while the
    // local holder holds instruments.
    static const LocalStockEntry entry{};
    // The entry is static because the hook hands out its address, which must stay valid after the
    // hook returns.
    GetCoreHooks().getLocalStockList = [](const LocalStockEntry** e) {
        *e = &entry;
        return 1;
    };
    // The same code counts as a plain index in the category tests, where the local holder is
    // empty; one entry in the holder is enough to change that.
    EXPECT_EQ(GetRelatedIndexStocks(Sz("397001"), out, 3), 0);
}

TEST_F(MarketCategoriesTest, ConceptAndLocalCompositeLists) {
    std::string block;
    // Answers for two instruments and keeps the block name it was asked about, so both the filter
    // and the GBK name can be checked.
    GetCategoryHooks().isInConceptBlock = [&](const char* name, int index) {
        block = name;
        return index == Sh("600000") || index == Sz("000001");
    };
    EXPECT_EQ(Resolve(0, 19), (Keys{"sz000001", "sh600000"}));
    EXPECT_EQ(block, Gbk("含H股"));
    EXPECT_EQ(Resolve(0, 19, 1), (Keys{"sz000001"}));

    int computed = 0;
    GetDataHooks().computeLocalIndexes = [&] { ++computed; };
    EXPECT_EQ(Resolve(0, 20), (Keys{"sz393001", "sz397001"}));
    // Listing category 20 must trigger the computation of the local indexes exactly once.
    EXPECT_EQ(computed, 1);
    // The fixture's teardown does not reset the data hooks, and this one refers to a local
    // variable of the test.
    ResetDataHooks();
}

// The trading module's list as it hands it over: 144-byte entries with the
// market (i16) at 99 and the code at 101.
std::vector<std::uint8_t> ModuleEntries(const std::vector<std::pair<int, const char*>>& rows) {
    // The 0xCC filler makes a read at a wrong offset return rubbish instead of a harmless zero.
    std::vector<std::uint8_t> b(rows.size() * 144, 0xCC);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::uint8_t* e = b.data() + i * 144;
        // The market is written low byte first, because offset 99 is odd and cannot be stored
        // through an aligned 16-bit pointer; -1 becomes two 0xFF bytes.
        e[99] = static_cast<std::uint8_t>(rows[i].first & 0xFF);
        e[100] = static_cast<std::uint8_t>((rows[i].first >> 8) & 0xFF);
        // Clears 11 bytes for the code, so a code of up to 10 characters stays terminated in spite
        // of the filler.
        std::memset(e + 101, 0, 11);
        std::memcpy(e + 101, rows[i].second, std::strlen(rows[i].second));
    }
    return b;
}

TEST_F(MarketCategoriesTest, TradingModuleLists) {
    MarketCategoryHooks& h = GetMarketCategoryHooks();
    std::int16_t out[16];
    // With no hooks installed, each of the three calls reports zero.
    EXPECT_EQ(GetTradeAccountCount(), 0);
    EXPECT_EQ(GetTradeRecordStocks(out, 16), 0);
    EXPECT_EQ(GetTradeModuleStocks(out, 16), 0);

    struct AccountCase {
        // A count is believed only when the result is positive. 45 accounts are cut to 30, and a
        // negative count becomes 0.
        int result, count, want;
    } accounts[] = {{1, 3, 3}, {0, 3, 0}, {-1, 3, 0}, {1, 45, 30}, {1, -2, 0}};
    for (const AccountCase& c : accounts) {
        h.queryTradeAccounts = [c](int* count) {
            *count = c.count;
            return c.result;
        };
        EXPECT_EQ(GetTradeAccountCount(), c.want) << c.result << "/" << c.count;
    }

    const auto ref = [](int market, const char* code) {
        TradeInstrumentRef r;
        r.market = market;
        std::strncpy(r.code, code, sizeof(r.code) - 1);
        return r;
    };
    // Holds an unknown code and a repeated one: 999998 is dropped and 600000 is listed once.
    h.tradePositions = [&](std::vector<TradeInstrumentRef>& list) {
        list = {ref(1, "600000"), ref(0, "000001"), ref(0, "999998"), ref(1, "600000")};
        return 1;
    };
    h.tradeRecords = [&](std::vector<TradeInstrumentRef>& list) {
        // Market -1 means the market is not known, and the code alone finds 002001 in Shenzhen.
        // 000001 already came from the positions and is not repeated.
        list = {ref(0, "000001"), ref(-1, "002001"), ref(1, "510050")};
        return 1;
    };
    int n = GetTradeRecordStocks(out, 16);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"sh600000", "sz000001", "sz002001", "sh510050"}));
    // The maximum covers both sources together: two places go to positions and one to records.
    n = GetTradeRecordStocks(out, 3);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"sh600000", "sz000001", "sz002001"}));
    h.tradeRecords = [&](std::vector<TradeInstrumentRef>& list) {
        list = {ref(0, "300001")};
        return 0;  // failed: its list is not used
    };
    n = GetTradeRecordStocks(out, 16);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"sh600000", "sz000001"}));

    Ext("00700", 31, 2);
    // Five entries yield three instruments: 123456 and the entry with market -1 add nothing.
    const auto entries = ModuleEntries({{0, "000001"}, {1, "600000"}, {31, "00700"}, {1, "123456"}, {-1, "000002"}});
    h.tradeModuleList = [&entries](const std::uint8_t** e) {
        *e = entries.data();
        return 5;
    };
    n = GetTradeModuleStocks(out, 16);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"sz000001", "sh600000", "31#00700"}));
    EXPECT_EQ(GetTradeModuleStocks(out, 2), 2);
    // A positive count with a null pointer must return 0 before any entry is read.
    h.tradeModuleList = [](const std::uint8_t** e) {
        *e = nullptr;
        return 5;
    };
    EXPECT_EQ(GetTradeModuleStocks(out, 16), 0);
}

TEST_F(MarketCategoriesTest, InstalledResolverServesRangeItems) {
    InstallMarketCategories();
    // Zero-initialised, so item fields the test does not set hold defined values.
    RangeItem items[2] = {};
    items[0].kind = 0;
    items[0].number = 6;  // A shares of both exchanges
    items[1].kind = 0;
    items[1].number = 12;  // SME board, already in the first
    std::int16_t out[16];
    // Starts at -1 so that the later comparison with 0 proves the flag was written.
    int hasExt = -1;
    // The second item names 002001 again, and the result must still list it once, at its first
    // place.
    const int n = CollectRangeStocks(items, 2, out, 16, 0, &hasExt);
    EXPECT_EQ(KeysOf(store(), out, n), (Keys{"sz000001", "sz002001", "sz300001", "sh600000"}));
    EXPECT_EQ(hasExt, 0);
    // The scheme test of the classification manager follows UseSWHY from now on.
    IndexDefRecord def{};
    def.kind = 8;
    g_UseSWHY = 1;
    EXPECT_TRUE(GetCategoryHooks().isIndustryIndexDefForScheme(def));
    g_UseSWHY = 0;
    EXPECT_FALSE(GetCategoryHooks().isIndustryIndexDefForScheme(def));
    // The installed resolver sits in hooks that the fixture's own teardown does not reset.
    ResetCoreHooks();
}

TEST(ExtMarketGroupFile, ReadsTheGuiSetGroups) {
    qtest::TempDir dir;
    // The space before 48 is accepted; "x", 999 and 0 must all read as 0. Bad ids keep their slot
    // instead of being removed, since names are matched to ids by position: 48 is in slot 1 and so
    // gets the second name.
    std::string ids = "31, 48,x,999,0";
    std::string names = "主板,创业板,坏,大,空";
    std::string manyIds, manyNames;
    // Seventy entries exceed the 64 slots checked below, so the surplus must be dropped. Slot 63
    // holds 10 + 63 % 50, which is 23.
    for (int i = 0; i < 70; ++i) {
        manyIds += (i ? "," : "") + std::to_string(10 + i % 50);
        manyNames += std::string(i ? "," : "") + "名" + std::to_string(i);
    }
    // Group 2 has no id list, and number 04 is missing. Reading stops at that gap, so 05 is
    // ignored and three groups remain.
    const std::string text = "[OEM]\r\nMustInGUI=1\r\n[GUISet]\r\n"
                             "GUIMarket01=港股市场\r\nGUIMarketSet01=" + ids + "\r\nGUIMarketName01=" + names +
                             "\r\nGUIMarket02=一二三四五六七八九十一二三四五六七八\r\n"
                             "GUIMarketName02=期货交易所的一个非常长的市场名称\r\n"
                             "GUIMarket03=多\r\nGUIMarketSet03=" + manyIds + "\r\nGUIMarketName03=" + manyNames +
                             "\r\nGUIMarket05=跳过\r\nGUIMarketSet05=47\r\n";
    const auto path = dir.write("dsmarket.dat", Gbk(text.c_str()));
    ASSERT_EQ(LoadExtMarketGroups(path.string()), 3);
    EXPECT_EQ(g_ExtGroupCount, 3);
    const ExtMarketGroup& hk = g_ExtGroups[0];
    EXPECT_EQ(plat::GbkFieldToUtf8(hk.name), "港股市场");
    const std::uint32_t wantIds[5] = {31, 48, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(hk.ids[i], wantIds[i]) << i;
    EXPECT_EQ(plat::GbkFieldToUtf8(hk.names[1]), "创业板");
    EXPECT_STREQ(GetGroupEntryName(48), Gbk("创业板").c_str());
    // Names are cut to their field on a character boundary: 31 bytes of group name,
    // entry names that keep their terminating NUL.
    EXPECT_EQ(plat::GbkFieldToUtf8(g_ExtGroups[1].name), "一二三四五六七八九十一二三四五");
    // Without an id list the ids stay zero, yet the entry names are still read.
    EXPECT_EQ(g_ExtGroups[1].ids[0], 0u);
    EXPECT_EQ(plat::GbkFieldToUtf8(g_ExtGroups[1].names[0]), "期货交易所的一个非常长");
    EXPECT_EQ(g_ExtGroups[2].ids[63], 10u + 63 % 50);
    EXPECT_EQ(plat::GbkFieldToUtf8(g_ExtGroups[2].names[63]), "名63");
    // A missing file leaves no groups.
    ASSERT_EQ(LoadExtMarketGroups((dir / "none.dat").string()), 0);
    EXPECT_EQ(g_ExtGroupCount, 0);
    ClearExtMarketGroups();
}

}  // namespace

namespace {

// Continuous and dated futures contracts find their related instruments by their
// futures root in "code2gp.dat", through the real reference holder.
TEST_F(MarketCategoriesTest, FuturesRelatedByTheirRoot) {
    // Must come before the load below, which creates the reference holder for the new store.
    InstallReferenceData();
    // The third field is the futures root, followed by the market and code of a related
    // instrument. IF has two rows, and both are expected in file order.
    env.WriteRaw("hq_cache/code2gp.dat",
                 "1|x|IF|1|600000|\r\n1|x|IF|0|000001|\r\n2|y|CU|1|510050|\r\n3|z|SR|0|002001|\r\n");
    ASSERT_NE(env.Load(), nullptr);
    // The root is what remains without the contract suffix: IFL0 and IF1203 both give IF, CUL3
    // gives CU and SR905 gives SR.
    const struct {
        const char* code;
        int market;
        Keys want;
    } cases[] = {
        {"IFL0", 47, {"sh600000", "sz000001"}},
        {"CUL3", 28, {"sh510050"}},
        {"IF1203", 47, {"sh600000", "sz000001"}},
        {"SR905", 29, {"sz002001"}},
        {"8888", 30, {}},  // no letters: no root, nothing related
    };
    for (const auto& c : cases) {
        const int index = Ext(c.code, c.market);
        ASSERT_GE(index, 0) << c.code;
        ASSERT_NE(GetHqCacheDataStore(store()), nullptr);
        // Runs again on each pass; the expected lists have no repeats, so loading again must
        // replace the rows and not append to them.
        GetHqCacheDataStore(store())->LoadCode2gp();
        std::int16_t out[8];
        const int n = GetRelatedIndexStocks(index, out, 8);
        EXPECT_EQ(KeysOf(store(), out, n), c.want) << c.code;
    }
}

}  // namespace

namespace {

// A range item reaches the list its kind names, through the installed resolver:
// kinds 1..7 as sub-codes n + 400, 500, 600, 1000, 1400, 1800 and n (a user block
// n + 2), kind 8 as the extended market whose id is n's low byte minus 50.
TEST_F(MarketCategoriesTest, RangeItemKindsReachTheirLists) {
    InstallMarketCategories();
    InstallExtMarketHooks();
    LoadClassification();
    store().GetStockByCode("000001", 0)->regionCode = 3;
    Ext("00700", 31, 2);
    Ext("00005", 31, 2);
    Ext("IF1202", 47);
    // The block subsystem's lists: each names what it was asked for.
    std::vector<std::string> asked;
    auto list = [&](const char* what, const char* code, int market) {
        return [&asked, what, code, market, this](int i, std::int16_t* out, int max) {
            // Logged before the check on max, so the request is recorded even when there is no
            // room for an answer.
            asked.push_back(std::string(what) + std::to_string(i));
            if (max < 1)
                return 0;
            // The position is looked up when the hook is called, not when it is built.
            out[0] = static_cast<std::int16_t>(store().GetIndexByCode(code, market));
            return 1;
        };
    };
    MarketCategoryHooks& h = GetMarketCategoryHooks();
    h.userBlockStocks = list("user", "000300", 1);
    h.conceptBlockStocks = list("concept", "002001", 0);
    h.styleBlockStocks = list("style", "300001", 0);
    h.indexBlockStocks = list("index", "399001", 0);
    h.localIndexStocks = list("local", "600000", 1);
    // Kind 7 with 3 asks for user block 5. For kind 8, 0x100 + 47 + 50 is 353, whose low byte 97
    // less 50 gives market 47. Kind 9 has no list.
    struct Case {
        int kind, number;
        Keys want;
        const char* asked;
    } cases[] = {
        {1, 2, {"sz000001"}, ""},        // region 3
        {2, 1, {"sz002001"}, ""},        // second-level industry 1 of the terminal's scheme
        {3, 4, {"sz002001"}, "concept4"},
        {4, 5, {"sz300001"}, "style5"},
        {5, 6, {"sz399001"}, "index6"},
        {6, 7, {"sh600000"}, "local7"},
        {7, 3, {"sh000300"}, "user5"},
        {8, 31 + 50, {"31#00700", "31#00005"}, ""},
        {8, 0x100 + 47 + 50, {"47#IF1202"}, ""},  // only the low byte names the market
        {8, 9 + 50, {}, ""},                      // not in the market table
        {9, 1, {}, ""},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so an empty expected string means that no block hook
        // was called.
        asked.clear();
        RangeItem item{};
        item.kind = c.kind;
        item.number = c.number;
        std::int16_t out[16];
        const int n = ResolveRangeItem(&item, out, 16);
        EXPECT_EQ(KeysOf(store(), out, n), c.want) << "kind " << c.kind << " number " << c.number;
        EXPECT_EQ(asked.empty() ? std::string() : asked.front(), c.asked) << "kind " << c.kind;
    }
}

}  // namespace
