#include "core/category_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/category_hooks.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "platform/text.h"
#include "store_fixture.h"
#include "support/testutil.h"

namespace {

class CategoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCategoryHooks();
        g_AppPath = env.home();
        env.WriteRaw("incon.dat", qtest::ReadFixture("core/incon.dat"));
    }
    void TearDown() override {
        g_pCategoryManager = nullptr;
        g_AppPath.clear();
        ResetCategoryHooks();
    }
    std::string Gbk(const char* utf8) { return plat::Utf8ToGbk(utf8); }

    storetest::StoreEnv env;
    CategoryManager m;
};

TEST_F(CategoryManagerTest, ZjhhyLevelsFlagsAndNumericCodes) {
    ASSERT_EQ(m.Load(), 1);
    struct Case {
        int index;
        const char* code;
        int level, flag, numeric;
    };
    // "1X" gives a numeric code below 1 and is skipped.
    const Case cases[] = {{0, "A", 1, 0, 10},    {1, "A01", 2, 1, 1001},       {2, "C", 0, 0, 12},
                          {3, "C13", 2, 1, 1213}, {4, "C1310", 3, 0, 121310}, {5, "M", 1, 1, 22}};
    ASSERT_EQ(m.GetCategoryCount(0), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CategoryRecord* r = m.GetCategoryRecord(0, c.index);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->code, c.code);
        EXPECT_EQ(m.GetCategoryLevel(0, c.index), c.level);
        EXPECT_EQ(m.GetCategoryFlag(0, c.index), c.flag);
        EXPECT_EQ(std::int32_t{r->numericCode}, c.numeric);
        EXPECT_EQ(std::int32_t{r->index}, c.index);
    }
    EXPECT_EQ(m.GetCategoryName(0, 3), "食品加工业");  // trimmed
    EXPECT_EQ(m.GetCategoryCode(0, 3), "");           // list 0 gives no code
}

TEST_F(CategoryManagerTest, ListsByTable) {
    ASSERT_EQ(m.Load(), 1);
    struct Case {
        int list;
        std::vector<std::string> codes;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {1, {"T0101", "T0102"}, {2, 2}},
        {2, {"T01", "T0101", "T010101", "T0102"}, {1, 2, 3, 2}},  // "T011" dropped
        {3, {"110100", "110200"}, {2, 2}},
        {4, {"110000", "110100", "110101", "110102", "110200", "210000"}, {1, 2, 3, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_EQ(m.GetCategoryCount(c.list), static_cast<int>(c.codes.size()));
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(m.GetCategoryCode(c.list, static_cast<int>(i)), c.codes[i]);
            EXPECT_EQ(m.GetCategoryLevel(c.list, static_cast<int>(i)), c.levels[i]);
            EXPECT_EQ(m.GetCategoryFlag(c.list, static_cast<int>(i)), c.levels[i] == 2 ? 1 : 0);
            EXPECT_EQ(std::int32_t{m.GetCategoryRecord(c.list, static_cast<int>(i))->index}, static_cast<int>(i));
        }
        const int n = m.GetCategoryCount(c.list);
        EXPECT_EQ(m.GetCategoryName(c.list, n), "空");
        EXPECT_EQ(m.GetCategoryRecord(c.list, -1), nullptr);
    }
    EXPECT_EQ(m.GetCategoryCount(5), 0);
    EXPECT_EQ(m.GetCategoryName(7, 0), "空");
}

TEST_F(CategoryManagerTest, YhhyOptionSelectsItsSection) {
    GetCategoryHooks().useYhhy = [] { return true; };
    ASSERT_EQ(m.Load(), 1);
    ASSERT_EQ(m.GetCategoryCount(4), 2);
    EXPECT_EQ(m.GetCategoryName(4, 1), "银河种植");
    EXPECT_EQ(m.GetCategoryCount(3), 1);
}

TEST_F(CategoryManagerTest, Queries) {
    ASSERT_EQ(m.Load(), 1);
    struct InCase {
        int list;
        const char* text;
        int index;
        int expect;
    };
    const InCase in[] = {
        {4, "119999", 0, 1},  // 110000: first 2 characters
        {4, "110199", 1, 1},  // 110100: first 4
        {4, "110199", 2, 0},  // 110101: all 6
        {3, "110177", 0, 1},  {2, "T010199", 1, 1}, {2, "T0201", 1, 0},
        {0, "C1399", 3, 1},   {4, nullptr, 0, 0},   {4, "110000", 99, 0},
    };
    for (const InCase& c : in)
        EXPECT_EQ(m.IsCodeInCategory(c.list, c.text, c.index), c.expect) << c.list << " " << c.index;

    EXPECT_EQ(m.FindCsrcIndustryIndex(1213.2f), 3);
    EXPECT_EQ(m.FindCsrcIndustryIndex(121310.0f), 3);  // first four digits
    EXPECT_EQ(m.FindCsrcIndustryIndex(9999.0f), -1);
    EXPECT_EQ(m.FindCsrcIndustryIndex(-5.0f), -1);
    EXPECT_EQ(m.FindCsrcIndustryIndex(1e30f), -1);
    EXPECT_EQ(m.IsInCsrcIndustry(121310.0f, 3), 1);
    EXPECT_EQ(m.IsInCsrcIndustry(1001.0f, 3), 0);
    EXPECT_EQ(m.IsInCsrcIndustry(1213.0f, 99), 0);  // out of range, not a crash

    EXPECT_EQ(m.GetVynnhyName("t0101"), "煤炭");
    EXPECT_EQ(m.GetSwhyName("110101"), "种子生产");
    EXPECT_EQ(m.GetSwhyName("999999"), "");
    EXPECT_EQ(m.FindVynnhyIndex("T0102"), 3);
    EXPECT_EQ(m.FindSwhyIndex("nope"), -1);
    EXPECT_EQ(m.CountSwhyLevel2("11xxxx"), 2);
    EXPECT_EQ(m.CountSwhyLevel3("110199"), 2);
}

TEST_F(CategoryManagerTest, MissingInconKeepsEverything) {
    ASSERT_EQ(m.Load(), 1);
    std::filesystem::remove(env.dir / "incon.dat");
    EXPECT_EQ(m.Load(), 0);
    EXPECT_EQ(m.GetCategoryCount(0), 6);
}

TEST_F(CategoryManagerTest, FundCategories) {
    m.LoadFundCategories();
    std::string name;
    EXPECT_EQ(m.GetFundCategoryName("FUND_LB", "1", name), 1);
    EXPECT_EQ(name, "股票型基金");  // a later line replaces
    EXPECT_EQ(m.GetFundCategoryName("fund_tzstyle", "G", name), 1);
    EXPECT_EQ(name, "成长型");
    EXPECT_EQ(m.GetFundCategoryName("FUND_TZLB", "1", name), 0);
    EXPECT_EQ(m.GetFundCategoryName("FUND_LB", "A", name), 0);  // a ZJHHY code
}

TEST_F(CategoryManagerTest, StoreFilesAndIndexDefinitions) {
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    StockDataManager* store = env.Load();
    ASSERT_NE(store, nullptr);
    env.WriteRaw("hq_cache/vynhy.cfg", "0|000001|T0101|110101\r\n1|600000|T0102|110200\r\n5|000001|X|Y\r\n0|999998|T01|1\r\n");
    env.WriteRaw("hq_cache/vynzsbase.cfg", "1|000300|100|50|1|2|3\r\n");
    env.WriteRaw("hq_cache/vynzs.cfg",
                 Gbk("煤炭|000001|2|0|0|T0101\r\n地区|000300|3|0|0|7\r\n种业|999999|8|0|0|1101\r\n短|x|1\r\n"));
    env.WriteRaw("hq_cache/importzs.cfg", "MYIDX|7|2|1.5|2|3|4|5\r\n");
    ASSERT_EQ(m.Load(), 1);

    const InstrumentRecord* pa = store->GetStockByCode("000001", 0);
    const StockDetailRecord* d = store->GetStockDetail(0, pa->position);
    EXPECT_STREQ(d->industry, "T0101");
    EXPECT_STREQ(d->industry2, "110101");
    const InstrumentRecord* hs = store->GetStockByCode("000300", 1);
    EXPECT_FLOAT_EQ(float{hs->fin[0]}, 100.0f);
    EXPECT_FLOAT_EQ(float{hs->floatShares}, 50.0f);
    EXPECT_FLOAT_EQ(float{store->GetStockDetail(1, hs->position)->indexBase[2]}, 3.0f);

    ASSERT_EQ(m.GetIndexDefCount(), 3);  // the short line is skipped
    EXPECT_EQ(m.GetIndexDef(3), nullptr);
    const IndexDefRecord* coal = m.FindIndexDefByName("000001");
    ASSERT_NE(coal, nullptr);
    EXPECT_EQ(m.IsInIndexDef(pa, *coal), 1);
    EXPECT_EQ(m.IsInIndexDef(store->GetStockByCode("600000", 1), *coal), 0);
    EXPECT_EQ(m.IsInIndexDef(pa, *m.GetIndexDef(2)), 1);  // kind 8, "1101" of 110101
    EXPECT_EQ(std::int32_t{m.GetIndexDef(1)->value}, 7);
    const ImportIndexRecord* imp = m.FindImportIndex("MYIDX");
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(std::int32_t{imp->v21}, 7);
    EXPECT_FLOAT_EQ(float{imp->f[4]}, 5.0f);

    g_pCategoryManager = &m;
    InstallCategoryManager();
    EXPECT_EQ(GetCoreHooks().indexDefRefIndex(pa), store->GetIndexByCode("000001", 1));
    EXPECT_EQ(GetCoreHooks().indexDefRefIndex(store->GetStockByCode("600000", 1)), -1);
}

TEST_F(CategoryManagerTest, QuoteRulesAndHooks) {
    g_pCategoryManager = nullptr;
    InstallCategoryManager();
    EXPECT_DOUBLE_EQ(GetCoreHooks().growthBoardLimitRatio(), 0.1);
    EXPECT_FALSE(GetCoreHooks().classificationHasData());

    m.LoadQuoteRules();  // no file: defaults
    EXPECT_FLOAT_EQ(m.GrowthBoardRatio(), 0.1f);
    env.WriteRaw("hq_cache/hqrule.dat", "[RULE]\r\nCYBZDRatio=0.20\r\nSHGZ_XS3=1\r\n");
    m.LoadQuoteRules();
    g_pCategoryManager = &m;
    EXPECT_NEAR(GetCoreHooks().growthBoardLimitRatio(), 0.2, 1e-6);
    EXPECT_TRUE(GetCoreHooks().classificationHasData());
}

TEST_F(CategoryManagerTest, ExternSignals) {
    env.WriteRaw("signals/extern_sys.txt", Gbk("0|000001|20120217|放量突破|1.5\r\n"));
    env.WriteRaw("signals/extern_user.txt", "1|600000|20120217|mine|2\r\n");
    InstrumentRecord r{};
    std::memcpy(r.code, "000001", 6);
    ExternSignalValue out{};
    ASSERT_EQ(m.GetExternSignal(&r, 1, 20120217, &out), 1);
    EXPECT_FLOAT_EQ(float{out.value}, 1.5f);
    EXPECT_EQ(plat::GbkFieldToUtf8(out.text), "放量突破");
    EXPECT_EQ(m.GetExternSignal(&r, 0, 20120217, &out), 0);
    EXPECT_EQ(m.GetExternSignal(&r, 1, 20120218, &out), 0);

    // Loaded once until reset.
    env.WriteRaw("signals/extern_sys.txt", "0|000001|20120218|later|3\r\n");
    EXPECT_EQ(m.GetExternSignal(&r, 1, 20120218, &out), 0);
    m.ResetSignals();
    EXPECT_EQ(m.GetExternSignal(&r, 1, 20120218, &out), 1);
}

std::string Pairs(std::vector<std::pair<std::uint32_t, float>> list) {
    std::string s;
    for (const auto& [date, value] : list) {
        s.append(reinterpret_cast<const char*>(&date), 4);
        s.append(reinterpret_cast<const char*>(&value), 4);
    }
    return s;
}

TEST_F(CategoryManagerTest, UserSignalData) {
    env.WriteRaw("signals/signals_user_3/0_000001.dat",
                 Pairs({{20120101, 1.0f}, {20120102, 2.0f}, {20120103, 3.0f}, {20120104, 4.0f}}));
    InstrumentRecord r{};
    std::memcpy(r.code, "000001", 6);
    UserSignalRow rows[3] = {};
    ASSERT_EQ(m.GetUserSignalData(&r, 3, 20120102, 20120104, rows, 3), 3);
    EXPECT_EQ(std::uint32_t{rows[0].date}, 20120102u);
    EXPECT_FLOAT_EQ(float{rows[2].value}, 4.0f);
    EXPECT_EQ(m.GetUserSignalData(&r, 3, 0, 99999999, rows, 2), 2);  // the caller's maximum holds

    // A code that is no plain file name opens nothing.
    std::memcpy(r.code, "..\0\0\0\0", 6);
    EXPECT_EQ(m.LoadUserSignal(3, 0, ".."), -1);
    EXPECT_EQ(m.LoadUserSignal(3, 0, "a/b"), -1);
    EXPECT_EQ(m.GetUserSignalData(&r, 3, 0, 99999999, rows, 3), 0);
}

TEST_F(CategoryManagerTest, UserSignalFileOfBadLengthIsReadAgain) {
    env.WriteRaw("signals/signals_user_1/1_600000.dat", std::string(12, '\0'));
    const int slot = m.LoadUserSignal(1, 1, "600000");
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(m.GetUserSignalSlot(slot).hasData);
    env.WriteRaw("signals/signals_user_1/1_600000.dat", Pairs({{20120101, 1.0f}}));
    EXPECT_EQ(m.LoadUserSignal(1, 1, "600000"), slot);
    EXPECT_TRUE(m.GetUserSignalSlot(slot).hasData);
}

TEST_F(CategoryManagerTest, UserSignalCacheReplacesLeastRecentlyUsed) {
    int now = 100;
    GetCategoryHooks().nowSeconds = [&now] { return now; };
    for (int i = 0; i < CategoryManager::kUserSignalSlots; ++i) {
        now = 100 + i;
        EXPECT_EQ(m.LoadUserSignal(i, 0, "000001"), i);
    }
    now = 500;
    EXPECT_EQ(m.LoadUserSignal(0, 0, "000001"), 0);  // reused, now the most recent
    now = 501;
    EXPECT_EQ(m.LoadUserSignal(100, 0, "000001"), 1);  // slot 1 was used least recently
    EXPECT_EQ(m.GetUserSignalSlot(1).number, 100);
}

}  // namespace
