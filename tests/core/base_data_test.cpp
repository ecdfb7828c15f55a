// The base-data table: tables written by shapelib's dbfcreate/dbfadd tools, and
// the empty table made when none exists.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/base_data.h"
#include "platform/paths.h"
#include "store_fixture.h"

using storetest::StoreEnv;

namespace {

int RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BaseData : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        InstallBaseData();
        path = env.home() + "hq_cache/base.dbf";
    }
    // A table of the given columns (name, width, decimals; width 0 = text of 6).
    void Create(const std::vector<std::tuple<std::string, int, int>>& cols) {
        std::vector<std::string> args = {"dbfcreate", path};
        for (const auto& [name, width, dec] : cols) {
            if (width == 0)
                args.insert(args.end(), {"-s", name, "6"});
            else
                args.insert(args.end(), {"-n", name, std::to_string(width), std::to_string(dec)});
        }
        ASSERT_EQ(RunTool(args), 0);
    }
    void Add(std::vector<std::string> values) {
        values.insert(values.begin(), {"dbfadd", path});
        ASSERT_EQ(RunTool(values), 0);
    }
    StoreEnv env;
    std::string path;
};

}  // namespace

TEST_F(BaseData, FiguresAreScaledAndGrowthIsComputed) {
    Create({{"GPDM", 0, 0}, {"SC", 1, 0}, {"LTAG", 12, 2}, {"SSDATE", 9, 0}, {"FQRFRG", 12, 2},
            {"JLY", 12, 2}, {"WFPLY", 12, 2}, {"TZMGJZ", 12, 3}, {"CQTZ", 12, 2}, {"CQFZ", 12, 2}});
    Add({"600000", "1", "1000", "19991110", "100", "15", "1234.5", "3.125", "40", "50"});
    ASSERT_NE(env.Load(), nullptr);
    EXPECT_TRUE(env.messages.empty());
    const InstrumentRecord* r = env.store->GetStockByCode("600000", 1);
    EXPECT_FLOAT_EQ(r->floatShares, 1000.0f);
    EXPECT_EQ(+r->listDate, 19991110u);
    EXPECT_NEAR(r->fin[27], 123.45f, 1e-4);   // WFPLY x 0.1
    EXPECT_FLOAT_EQ(r->fin[28], 3.125f);      // TZMGJZ as it stands
    EXPECT_NEAR(r->fin[26], 1.5f, 1e-6);      // JLY x 0.1
    EXPECT_NEAR(r->fin[2], -85.0f, 1e-4);     // (1.5 - 10) x 100 / 10
    EXPECT_NEAR(r->fin[11], 40.0f, 1e-4);     // CQTZ back to its value
    EXPECT_FLOAT_EQ(r->fin[13], 0.0f);
    EXPECT_FLOAT_EQ(r->reportMonths, 12.0f);  // no ZBNB column
}

TEST_F(BaseData, RowsMatchByCodeAndTheFirstFilledRowWins) {
    Create({{"GPDM", 0, 0}, {"LTAG", 12, 2}, {"ZBNB", 2, 0}});  // no SC: any market
    Add({"000001", "0", "6"});
    Add({"000001", "77", "3"});   // the first row was empty: this one counts
    Add({"000001", "88", "9"});   // ignored
    Add({"600000", "55", "0"});   // ZBNB 0 reads as 12
    ASSERT_NE(env.Load(), nullptr);
    const InstrumentRecord* a = env.store->GetStockByCode("000001", 0);
    EXPECT_FLOAT_EQ(a->floatShares, 77.0f);
    EXPECT_FLOAT_EQ(a->reportMonths, 3.0f);
    EXPECT_FLOAT_EQ(env.store->GetStockByCode("000001", 1)->floatShares, 0.0f);  // Shenzhen found first
    EXPECT_FLOAT_EQ(env.store->GetStockByCode("600000", 1)->floatShares, 55.0f);
    EXPECT_FLOAT_EQ(env.store->GetStockByCode("600000", 1)->reportMonths, 12.0f);
}

TEST_F(BaseData, AMissingTableIsCreatedEmptyAndKeepsTheRowsWritten) {
    ASSERT_NE(env.Load(), nullptr);
    EXPECT_TRUE(env.messages.empty());
    ASSERT_TRUE(plat::FileExists(path));

    DBFINFO t;
    ASSERT_EQ(OpenBaseTable(&t, kDbfReadWrite), 0);
    InstrumentRecord rec = *env.store->GetStockByCode("600000", 1);
    rec.floatShares = 123456.5f;
    rec.listDate = 19991110;
    rec.reportMonths = 9.0f;
    rec.fin[27] = 4321.0f;
    rec.baseChanged = 2;
    ASSERT_EQ(WriteBaseRecord(&t, &rec, 0, -1), 0);
    EXPECT_EQ(+rec.baseChanged, -2);
    CloseBase(&t);

    ASSERT_NE(env.Load(), nullptr);
    const InstrumentRecord* r = env.store->GetStockByCode("600000", 1);
    EXPECT_FLOAT_EQ(r->floatShares, 123456.5f);
    EXPECT_EQ(+r->listDate, 19991110u);
    EXPECT_FLOAT_EQ(r->reportMonths, 9.0f);
    EXPECT_NEAR(r->fin[27], 432.1f, 1e-3);
}

TEST_F(BaseData, AnUnreadableTableIsReported) {
    env.WriteRaw("hq_cache/base.dbf", "not a table");
    ASSERT_NE(env.Load(), nullptr);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "打开base.dbf文件失败!");
    EXPECT_TRUE(env.messages[0].flags & MB_ICONEXCLAMATION);
    EXPECT_FLOAT_EQ(env.store->GetStockByCode("600000", 1)->reportMonths, 12.0f);
}
