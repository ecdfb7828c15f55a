// "recentgp.dat": the recently viewed instruments written at the close and read
// at the next start, newest first, and what a damaged file gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "blocks/recent_stocks.h"
#include "core/data_hooks.h"
#include "core/records.h"
#include "support/testutil.h"

namespace {

InstrumentRecord Record(const char* code) {
    InstrumentRecord r{};
    std::strncpy(r.code, code, sizeof r.code - 1);
    return r;
}

TEST(RecentStocksFile, SavedVisitsComeBackInTheirOrder) {
    qtest::TempDir dir;
    RecentStockList list;
    list.Init(3000, 6000);
    const InstrumentRecord a = Record("600000"), b = Record("000001"), hk = Record("00700");
    list.AddVisit(&a, 1);
    list.AddVisit(&b, 0);
    list.AddVisit(&hk, 31);
    list.AddVisit(&a, 1);  // a moves first with 2 visits, 6000 ms
    const std::string path = dir.str() + "recentgp.dat";
    ASSERT_TRUE(list.Save(path));
    EXPECT_EQ(qtest::ReadFile(path), "qova-recent 1\n1 600000 6000 2\n31 00700 6000 1\n0 000001 3000 1\n");

    RecentStockList back;
    ASSERT_EQ(back.Load(path), 1);
    ASSERT_EQ(back.Entries().size(), 3u);
    EXPECT_EQ(back.Entries()[0].code, "600000");
    EXPECT_EQ(back.Entries()[0].market, 1);
    EXPECT_EQ(back.Entries()[0].viewedMs, 6000);
    EXPECT_EQ(back.Entries()[0].visits, 2);
    EXPECT_EQ(back.Entries()[1].market, 31);
    EXPECT_EQ(back.Entries()[2].code, "000001");
}

TEST(RecentStocksFile, BadLinesAreSkippedAndOtherFilesGiveAnEmptyList) {
    qtest::TempDir dir;
    std::vector<std::string> logs;
    GetDataHooks().log = [&](const std::string& l) { logs.push_back(l); };
    const std::string path = dir.str() + "recentgp.dat";
    qtest::WriteFile(path,
                     "qova-recent 1\r\n"
                     "1 600000 100 1\r\n"
                     "1 ../x 100 1\r\n"      // not a code
                     "300 600001 100 1\r\n"  // no such market
                     "0 000001 -5 1\r\n"     // negative time
                     "0 000002 100\r\n"      // a field short
                     "1 600000 9 9\r\n"      // the same instrument again
                     "\r\n"
                     "0 000003 7 2\r\n");
    RecentStockList list;
    ASSERT_EQ(list.Load(path), 1);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0].code, "600000");
    EXPECT_EQ(list.Entries()[0].viewedMs, 100);
    EXPECT_EQ(list.Entries()[1].code, "000003");
    EXPECT_EQ(logs.size(), 4u);

    // A file of another form (the original binary list, say) starts an empty list.
    qtest::WriteFile(path, std::string("\x01\x00\x00\x00" "600000", 10));
    EXPECT_EQ(list.Load(path), 0);
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.Load(dir.str() + "missing.dat"), 0);
    EXPECT_TRUE(list.Entries().empty());
    ResetDataHooks();
}

TEST(RecentStocksFile, AtMostAHundredEntriesAreRead) {
    qtest::TempDir dir;
    std::string text = "qova-recent 1\n";
    for (int i = 0; i < 130; ++i) text += "0 " + std::to_string(100000 + i) + " 1 1\n";
    qtest::WriteFile(dir.str() + "r.dat", text);
    RecentStockList list;
    list.Load(dir.str() + "r.dat");
    ASSERT_EQ(list.Entries().size(), 100u);
    EXPECT_EQ(list.Entries().back().code, "100099");
}

}  // namespace
