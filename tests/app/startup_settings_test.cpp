// "VurO.Ini" session times, the F10 sources, the host notice texts and the web
// page lists of "connect.cfg".
#include "app/config/startup_settings.h"

#include <gtest/gtest.h>

#include "config_fixture.h"

namespace {

using cfgtest::ConfigTest;

class StartupSettings : public ConfigTest {};

// A vector can be compared and printed whole by EXPECT_EQ, which a plain array cannot.
std::vector<int> Table(const TradingSessions& t) { return std::vector<int>(std::begin(t.t), std::end(t.t)); }

TEST_F(StartupSettings, SessionTimesOfVurOIni) {
    // The times are minutes of the day in start and end pairs: 570 is 9:30, 690 is 11:30, 780 is
    // 13:00 and 900 is 15:00. Sessions not in use start and end at the last close.
    const std::vector<int> builtIn = {570, 690, 780, 900, 900, 900, 900, 900};
    struct Case {
        const char* name;
        std::string file;
        std::vector<int> sz, sh;
        std::size_t logs;
    };
    // A third session ending at 1380 also moves the unused fourth one to 1380, whereas the 910 of
    // the Shanghai case leaves the later slots at 900. In the last case 2000 and -5 are refused
    // with one log line each, and the valid 800 beside them is still taken.
    const Case cases[] = {
        {"no file", "", builtIn, builtIn, 0},
        {"a third session in Shenzhen", "[TIME]\nSZYSK=1260\nSZYSS=1380\n",
         {570, 690, 780, 900, 1260, 1380, 1380, 1380}, builtIn, 0},
        {"Shanghai keys", "[TIME]\nSHQSK=555\nSHHSS=910\n", builtIn, {555, 690, 780, 910, 900, 900, 900, 900}, 0},
        {"not a minute of the day", "[TIME]\nSZQSK=2000\nSZQSS=-5\nSZHSK=800\n",
         {570, 690, 800, 900, 900, 900, 900, 900}, builtIn, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfgtest::ResetEverything();
        logs.clear();
        // The hook is set anew for each case, after the reset, so that the log count belongs to
        // this case alone.
        GetDataHooks().log = [this](const std::string& line) { logs.push_back(line); };
        // An empty text stands for no file, so the file of the case before has to be removed.
        if (*c.file.c_str()) App("VurO.Ini", c.file);
        else std::filesystem::remove(app / "VurO.Ini");
        // Without this the profile reader could answer from the previous case's file.
        plat::ClearProfileCache();
        EXPECT_EQ(LoadStartupSettings(), 1);
        EXPECT_EQ(Table(g_SessionTimesSZ), c.sz);
        EXPECT_EQ(Table(g_SessionTimesSH), c.sh);
        EXPECT_EQ(logs.size(), c.logs);
    }
}

TEST_F(StartupSettings, BasicDataSourcesAndTheUserFiles) {
    g_VipDocPath = app.str() + "vipdoc/";
    Home("user.ini", "[Other]\r\nAutoPageTime=30\r\n");
    Home("shortcut.dat", "sh,1,600000\r\n");
    LoadStartupSettings();
    // The count is 1, yet the name and folders of all three slots are filled in.
    EXPECT_EQ(g_F10Sources.count, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_F10Sources.names[i], "基本资料" + std::to_string(i + 1));
        EXPECT_EQ(g_F10Sources.szFolders[i], app.str() + "vipdoc/szf10/");
        EXPECT_EQ(g_F10Sources.shFolders[i], app.str() + "vipdoc/shf10/");
    }
    // A long data folder is kept whole, not cut to a 100-byte slot.
    g_VipDocPath = app.str() + std::string(120, 'd') + "/";
    LoadStartupSettings();
    EXPECT_EQ(g_F10Sources.szFolders[0], g_VipDocPath + "szf10/");
    // The user's options and shortcuts came with it.
    EXPECT_EQ(g_AutoPageTime, 30);
    ASSERT_EQ(g_Shortcuts.count("sh"), 1u);
}

TEST_F(StartupSettings, NoticeTextsOfTheHost) {
    const std::string url = std::string(300, 'u');
    // ADSTR1 and FreePopURL appear a second time under the other section, so reading a key from
    // the wrong section would show up as "wrong section".
    Home("hq_cache/neednote.dat",
         "[F10]\nADSTR1=第一行\nADSTR2=%s second\nFreePopURL=wrong section\n"
         "[URL]\nFreePopURL=http://pop.example/?a=%d\nHKJyTimeURL=http://hk.example/time\n"
         "HKCenterURL=javascript:alert(1)\nCompanyWebURL=" + url + "\nADSTR1=wrong section\n");
    LoadNeedNoteTexts();
    EXPECT_EQ(g_ADSTR1, "第一行");
    EXPECT_EQ(g_ADSTR2, "%s second");  // stored as the host gave it
    EXPECT_EQ(g_FreePopURL, "http://pop.example/?a=%d");
    EXPECT_EQ(g_HKJyTimeURL, "http://hk.example/time");
    EXPECT_EQ(g_HKCenterURL, "javascript:alert(1)");
    // The address of 300 characters is cut to 254.
    EXPECT_EQ(g_CompanyWebURL, std::string(254, 'u'));
    ClearNeedNoteTexts();
    for (const std::string* s : {&g_ADSTR1, &g_ADSTR2, &g_FreePopURL, &g_HKJyTimeURL, &g_HKCenterURL, &g_CompanyWebURL})
        EXPECT_EQ(*s, "");
    // Without the file every text stays empty.
    std::filesystem::remove(home / "hq_cache/neednote.dat");
    plat::ClearProfileCache();
    LoadNeedNoteTexts();
    EXPECT_EQ(g_ADSTR1, "");
}

TEST_F(StartupSettings, WebPageLists) {
    std::string many = "[Other]\nMainWebTitle=网站\nWebPageNum=55\n";
    for (int i = 1; i <= 55; ++i) {
        char b[96];
        // The number is padded to two digits, so page 1 is read from WebPageStr01. Keys of the
        // second list put a 2 before it: WebPageStr201 is its first page.
        std::snprintf(b, sizeof b, "WebPageStr%02d=站%d\nWebPageURL%02d=http://x/%d\n", i, i, i, i);
        many += b;
    }
    many += "MainWebTitle2=二\nWebPageNum2=1\nWebPageStr201=二站\nWebPageURL201=http://y/\n";
    struct Case {
        const char* name;
        std::string cfg;
        std::string title1, title2;
        std::size_t count1, count2;
    };
    // A page without an address still counts, as the second one of the first case shows. A missing
    // title key gives the default title, but a key that is present and empty gives no menu. The
    // second list is read only when the first has a title and at least one page.
    const Case cases[] = {
        {"two lists", "[Other]\nMainWebTitle=网站\nWebPageNum=2\nWebPageStr01=首页\nWebPageURL01=http://a/\n"
                      "WebPageStr02=空\nMainWebTitle2=资讯\nWebPageNum2=1\nWebPageStr201=财经\n"
                      "WebPageURL201=http://c/\n",
         "网站", "资讯", 2, 1},
        {"55 pages read 40", many, "网站", "二", 40, 1},
        {"a negative count reads none", "[Other]\nMainWebTitle=网站\nWebPageNum=-3\nMainWebTitle2=二\n"
                                        "WebPageNum2=1\nWebPageStr201=二站\n",
         "网站", "", 0, 0},
        {"an empty title gives no menu, even with a second list",
         "[Other]\nMainWebTitle=\nWebPageNum=2\nWebPageStr01=首页\nMainWebTitle2=资讯\nWebPageNum2=1\n"
         "WebPageStr201=财经\n",
         "", "", 0, 0},
        {"a title with no pages leaves the second list unread",
         "[Other]\nMainWebTitle=网站\nWebPageNum=0\nMainWebTitle2=资讯\nWebPageNum2=1\nWebPageStr201=财经\n", "网站", "",
         0, 0},
        {"the default title", "[Other]\nWebPageNum=1\nWebPageStr01=首页\nWebPageNum2=1\nWebPageStr201=第二\n", "券商网",
         "券商网", 1, 1},
        {"an empty second title", "[Other]\nWebPageNum=1\nMainWebTitle2=\nWebPageNum2=3\n", "券商网", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App("Connect.cfg", c.cfg);
        plat::ClearProfileCache();
        LoadWebPageLists();
        const ChromeSettings& s = GetChromeSettings();
        EXPECT_EQ(s.webTitle[0], c.title1);
        EXPECT_EQ(s.webTitle[1], c.title2);
        EXPECT_EQ(s.webPages[0].size(), c.count1);
        EXPECT_EQ(s.webPages[1].size(), c.count2);
    }
    // Entries: names and addresses cut to 47 and 297 bytes on a character boundary.
    App("Connect.cfg", "[Other]\nMainWebTitle=" + std::string(120, 't') + "\nWebPageNum=1\nWebPageStr01=" +
                           std::string(30, 'a') + "中文中文中文中文中文\nWebPageURL01=http://" + std::string(400, 'z') + "\n");
    plat::ClearProfileCache();
    LoadWebPageLists();
    const ChromeSettings& s = GetChromeSettings();
    EXPECT_EQ(s.webTitle[0].size(), 97u);
    ASSERT_EQ(s.webPages[0].size(), 1u);
    // The limit counts two bytes for a Chinese character: 30 + 8 x 2 = 46, and a ninth would make
    // 48. In the UTF-8 string compared here the same name takes 30 + 8 x 3 = 54 bytes.
    EXPECT_EQ(s.webPages[0][0].name, std::string(30, 'a') + "中文中文中文中文");  // 46 bytes: 47 would split one
    EXPECT_EQ(s.webPages[0][0].url.size(), 297u);
}

}  // namespace
