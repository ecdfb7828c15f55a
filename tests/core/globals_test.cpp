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

TEST(Global, TextsHaveTheirLoadValues) {
    EXPECT_EQ(g_AppTitle, "穹岱汐集成版");
    EXPECT_EQ(g_ProductTitle, "穹岱汐证券分析交易系统");
    EXPECT_EQ(g_CurStockName, "601398");
    EXPECT_EQ(g_ColumnSetStem, "olvu_std");
    EXPECT_EQ(g_ColumnSetFile, "olvu_std.cfg");
    EXPECT_EQ(g_InfoIniName, "vyninfo.ini");
    EXPECT_TRUE(g_AppPath.empty());
    EXPECT_TRUE(g_HomePath.empty());
    EXPECT_TRUE(g_SysModulePath.empty());
    EXPECT_TRUE(g_UserModulePath.empty());
    EXPECT_TRUE(g_CurUserBlockName.empty());
    EXPECT_EQ(g_pStockDataManager, nullptr);
    EXPECT_EQ(g_DataDate, -1);
    for (const auto& n : g_ColorSchemeNames) EXPECT_TRUE(n.empty());
}

}  // namespace
