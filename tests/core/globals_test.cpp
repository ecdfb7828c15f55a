#include "core/globals.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/window.h"

namespace {

TEST(Global, RegisteredMessagesCarryTheirNames) {
    const struct {
        UINT msg;
        const char* name;
    } cases[] = {
        {g_msgSendMine, "SendMineMessage"},
        {g_msgReReadGGBW, "ReReadGGBWMessage"},
        {g_msgHqMineInfo, "HqMineInfoMesssage"},
        {g_msgSendCjzx, "SendCjzxMessage"},
        {g_msgGGCjzxTitleOK, "GGCjzxTitleOK"},
    };
    std::set<UINT> seen;
    for (const auto& c : cases) {
        EXPECT_GE(c.msg, 0xC000u) << c.name;
        EXPECT_LE(c.msg, 0xFFFFu) << c.name;
        // Registering the same name again gives the number taken at load.
        EXPECT_EQ(plat::RegisterWindowMessage(c.name), c.msg) << c.name;
        seen.insert(c.msg);
    }
    EXPECT_EQ(seen.size(), 5u);
    // The name is exact: the spelling with two s is another message.
    EXPECT_NE(plat::RegisterWindowMessage("HqMineInfoMessage"), g_msgHqMineInfo);
}

// The values as the program starts, taken before any test can change them, so that
// the check holds in any test order.
struct LoadValues {
    std::string appTitle, productTitle, curStockName, columnSetStem, columnSetFile, infoIniName;
    bool pathsEmpty = false, userBlockEmpty = false, schemesEmpty = false;
    bool noStore = false;
    int dataDate = 0;
};
LoadValues g_atLoad;

class LoadValuesSnapshot : public ::testing::Environment {
public:
    void SetUp() override {
        g_atLoad = LoadValues{g_AppTitle, g_ProductTitle, g_CurStockName, g_ColumnSetStem, g_ColumnSetFile,
                              g_InfoIniName,
                              g_AppPath.empty() && g_HomePath.empty() && g_SysModulePath.empty() &&
                                  g_UserModulePath.empty(),
                              g_CurUserBlockName.empty(), true, g_pStockDataManager == nullptr, g_DataDate};
        for (const auto& n : g_ColorSchemeNames) g_atLoad.schemesEmpty = g_atLoad.schemesEmpty && n.empty();
    }
};
[[maybe_unused]] ::testing::Environment* const kSnapshot = ::testing::AddGlobalTestEnvironment(new LoadValuesSnapshot);

TEST(Global, TextsHaveTheirLoadValues) {
    EXPECT_EQ(g_atLoad.appTitle, "穹岱汐集成版");
    EXPECT_EQ(g_atLoad.productTitle, "穹岱汐证券分析交易系统");
    EXPECT_EQ(g_atLoad.curStockName, "601398");
    EXPECT_EQ(g_atLoad.columnSetStem, "olvu_std");
    EXPECT_EQ(g_atLoad.columnSetFile, "olvu_std.cfg");
    EXPECT_EQ(g_atLoad.infoIniName, "vyninfo.ini");
    EXPECT_TRUE(g_atLoad.pathsEmpty);
    EXPECT_TRUE(g_atLoad.userBlockEmpty);
    EXPECT_TRUE(g_atLoad.noStore);
    EXPECT_EQ(g_atLoad.dataDate, -1);
    EXPECT_TRUE(g_atLoad.schemesEmpty);
}

}  // namespace
