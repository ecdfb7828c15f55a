// The configured file names of the system data update, as connect.cfg (GBK) holds them.
#include <gtest/gtest.h>

#include <string>

#include "core/sysdata_update.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Each name keeps at most 37 GBK bytes, cut before a character that would not fit.
TEST(SysDataNames, NamesKeepThirtySevenGbkBytesAndWholeCharacters) {
    const std::string a36(36, 'a');
    const std::string nineteen = "上证深证行情数据缓存文件包每日更新版本";  // 19 characters, 38 bytes
    struct Case {
        const char* what;
        std::string value, expected;
    } cases[] = {
        {"byte 37 is a lead byte", a36 + "数据.zip", a36},
        {"two-byte characters only", nineteen, "上证深证行情数据缓存文件包每日更新版"},
        {"exactly 37 bytes with characters", "b" + nineteen.substr(0, 18 * 3), "b" + nineteen.substr(0, 18 * 3)},
        {"37 ASCII bytes", std::string(37, 'c'), std::string(37, 'c')},
        {"38 ASCII bytes", std::string(38, 'd'), std::string(37, 'd')},
        {"short", "行情.zip", "行情.zip"},
    };
    for (const auto& c : cases) {
        qtest::TempDir dir;
        const std::string gbk = plat::Utf8ToGbk(c.value);
        const auto cfg = dir.write("connect.cfg", "[Other]\r\nOtherFileName=" + gbk + "\r\nCacheFileName=" + gbk +
                                                      "\r\nCacheFileName2=" + gbk + "\r\n");
        const SysDataNames n = ReadSysDataNames(cfg.string());
        EXPECT_EQ(n.otherFileName, c.expected) << c.what;
        EXPECT_EQ(n.cacheFileName, c.expected) << c.what;
        EXPECT_EQ(n.cacheFileName2, c.expected) << c.what;
        EXPECT_LE(plat::Utf8ToGbk(n.otherFileName).size(), 37u) << c.what;
    }
}

TEST(SysDataNames, EmptyBrokerFileNameFallsBackAndCacheNamesStayEmpty) {
    qtest::TempDir dir;
    const auto cfg = dir.write("connect.cfg", "[Other]\r\nOtherFileName=\r\n");
    const SysDataNames n = ReadSysDataNames(cfg.string());
    EXPECT_EQ(n.otherFileName, "customcfg_vyn.zip");
    EXPECT_EQ(n.cacheFileName, "");
    EXPECT_EQ(n.cacheFileName2, "");
}

}  // namespace
