#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/config/program_switches.h"
#include "app/login/l2_account_dlg.h"
#include "login_fixture.h"
#include "platform/secret.h"

namespace {

using logintest::LoginTest;

// ---- The host file ----

class HostFile : public LoginTest {};

TEST_F(HostFile, AccountHostsAreThreeOnTheirDefaultPort) {
    WriteHostFile("testcomte.dat",
             "[USERHOST]\r\nNewUserHostType=2\r\nIPAddress=10.6.0.1\r\nBakIPAddress=10.6.0.2\r\n"
             "BakIPAddress2=10.6.0.3\r\nBakPort2=8715\r\n");
    ASSERT_EQ(ReadHostFile(3, false, kDefaultHostFileKey), 1);
    EXPECT_EQ(g_UserHostList.count, 3);
    EXPECT_STREQ(g_UserHostList.address[0], "10.6.0.1");
    EXPECT_STREQ(g_UserHostList.address[1], "10.6.0.2");
    EXPECT_STREQ(g_UserHostList.address[2], "10.6.0.3");
    EXPECT_EQ(static_cast<unsigned>(g_UserHostList.port[0]), 7715u);
    EXPECT_EQ(static_cast<unsigned>(g_UserHostList.port[1]), 7715u);
    EXPECT_EQ(static_cast<unsigned>(g_UserHostList.port[2]), 8715u);
    EXPECT_EQ(g_NewUserHostType, 2);

    // An empty group still gives three (empty) hosts.
    WriteHostFile("testcomte.dat", "[L2HOST]\r\nHostNum=0\r\n");
    ASSERT_EQ(ReadHostFile(3, false, kDefaultHostFileKey), 1);
    EXPECT_EQ(g_UserHostList.count, 3);
    EXPECT_STREQ(g_UserHostList.address[0], "");
    EXPECT_EQ(static_cast<unsigned>(g_UserHostList.port[2]), 7715u);
}

TEST_F(HostFile, ListsOfTheFileAndTheirDefaultPorts) {
    WriteHostFile("testcomte.dat",
             "[L2HOST]\r\nHostNum=151\r\nHostName01=高级一\r\nIPAddress01=10.5.0.1\r\n"
             "[DSHOST]\r\nHostNum=1\r\nHostName01=扩展帐户\r\nIPAddress01=10.7.0.1\r\n"
             "[VIPHOST]\r\nHostNum=1\r\nHostName01=not this one\r\nIPAddress01=10.0.0.1\r\n"
             "[FHOST]\r\nIPAddress=10.8.0.1\r\n");
    WriteHostFile("qscomte.dat",
             "[VIPHOST]\r\nHostNum=2\r\nHostName01=vip\r\nIPAddress01=10.9.0.1\r\nYybids01=0088\r\n"
             "HostName02=vip2\r\nIPAddress02=10.9.0.2\r\n[VIPHOST2]\r\nHostNum=1\r\nHostName01=second\r\n"
             "IPAddress01=10.9.1.1\r\nPort01=7000\r\n");
    ASSERT_EQ(ReadHostFile(2, false, kDefaultHostFileKey), 1);
    ASSERT_EQ(g_HostLists.Kind(1).Count(), 150);
    EXPECT_EQ(g_HostLists.Kind(1).hosts[0].name, "高级一");
    EXPECT_EQ(g_HostLists.Kind(1).hosts[0].port, 7709);
    ASSERT_EQ(ReadHostFile(6, false, kDefaultHostFileKey), 1);
    ASSERT_EQ(g_HostLists.Kind(5).Count(), 1);
    EXPECT_EQ(g_HostLists.Kind(5).hosts[0].port, 7721);
    ASSERT_EQ(ReadHostFile(1, true, kDefaultHostFileKey), 1);  // the broker's file
    ASSERT_EQ(g_HostLists.vip.Count(), 2);
    EXPECT_EQ(g_HostLists.vip.hosts[0].branches, "0088");
    ASSERT_EQ(g_HostLists.vip2.Count(), 1);
    EXPECT_EQ(g_HostLists.vip2.hosts[0].port, 7000);
    ASSERT_EQ(ReadHostFile(1, false, kDefaultHostFileKey), 1);  // the edition's file
    ASSERT_EQ(g_HostLists.vip.Count(), 1);
    EXPECT_EQ(g_HostLists.vip.hosts[0].name, "not this one");
    EXPECT_EQ(g_HostLists.vip2.Count(), 0);
    ASSERT_EQ(ReadHostFile(4, false, kDefaultHostFileKey), 1);
    EXPECT_EQ(g_FeedHostAddress, "10.8.0.1");
    EXPECT_EQ(g_FeedHostPort, 7715u);
}

TEST_F(HostFile, AFileThatCannotBeOpenedAnswersZeroAndKeepsTheLists) {
    g_HostLists.Kind(1).hosts.resize(2);
    g_HostLists.Kind(1).hosts[0].name = "kept";
    EXPECT_EQ(ReadHostFile(2, false, kDefaultHostFileKey), 0);  // no file
    WriteHostFile("testcomte.dat", "[L2HOST]\r\nHostNum=1\r\nHostName01=x\r\n", "another key");
    EXPECT_EQ(ReadHostFile(2, false, kDefaultHostFileKey), 0);  // another key
    app.write("testcomte.dat", "[L2HOST]\r\nHostNum=1\r\nHostName01=plain\r\n");
    EXPECT_EQ(ReadHostFile(2, false, kDefaultHostFileKey), 0);  // not enciphered
    ASSERT_EQ(g_HostLists.Kind(1).Count(), 2);
    EXPECT_EQ(g_HostLists.Kind(1).hosts[0].name, "kept");
    // The file of the HK edition.
    g_HostFileName = "sscomte.dat";
    WriteHostFile("sscomte.dat", "[L2HOST]\r\nHostNum=1\r\nHostName01=港股\r\n");
    EXPECT_EQ(ReadHostFile(2, false, kDefaultHostFileKey), 1);
    EXPECT_EQ(g_HostLists.Kind(1).hosts[0].name, "港股");
}

TEST_F(HostFile, BrokerAndProductDescriptions) {
    WriteHostFile("testcomte.dat",
             "[QSDesc]\r\nQSDescNum=2\r\nQSDesc01=一二三四五六\r\nQSDesc02=abc\r\n"
             "[ProductDesc]\r\nProductDescNum=3\r\nProductChar01=AB\r\nProductDesc01=一二三四五六七八九十一\r\n"
             "ProductChar02=甲乙\r\nProductDesc02=短\r\n");
    ASSERT_EQ(ReadHostFile(7, false, kDefaultHostFileKey), 1);
    ASSERT_EQ(g_QSDescs.size(), 2u);
    EXPECT_EQ(g_QSDescs[0], "一二三四五");  // 10 bytes
    EXPECT_EQ(g_QSDescs[1], "abc");
    ASSERT_EQ(g_ProductDescs.size(), 3u);
    EXPECT_EQ(g_ProductDescs[0].productChar, "A");   // one character
    EXPECT_EQ(g_ProductDescs[0].desc, "一二三四五六七八九十");  // 20 bytes
    EXPECT_EQ(g_ProductDescs[1].productChar, "甲");
    EXPECT_EQ(g_ProductDescs[2].productChar, "");
}

// ---- The login configuration ----

class LoginConfig : public LoginTest {
protected:
    void AdvancedHosts() {
        WriteHostFile("testcomte.dat",
                 "[L2HOST]\r\nHostNum=3\r\nHostName01=高级一\r\nIPAddress01=10.5.0.1\r\nHostName02=高级二\r\n"
                 "IPAddress02=10.5.0.2\r\nHostName03=高级三\r\nIPAddress03=10.5.0.3\r\n"
                 "[DSHOST]\r\nHostNum=2\r\nHostName01=帐户扩展一\r\nIPAddress01=10.7.0.1\r\nHostName02=帐户扩展二\r\n"
                 "IPAddress02=10.7.0.2\r\n[USERHOST]\r\nIPAddress=10.6.0.1\r\n");
    }
};

TEST_F(LoginConfig, TheAdvancedTabMakesTheAdvancedListTheMainOne) {
    AdvancedHosts();
    App("connect.cfg",
        "[OTHERHOST]\r\nL2PrimaryHost=7\r\nSSDSPrimaryHost=-2\r\n"
        "[HQHOST]\r\nHostNum=2\r\nPrimaryHost=1\r\nHostName01=普通一\r\nIPAddress01=10.0.0.1\r\n"
        "HostName02=普通二\r\nIPAddress02=10.0.0.2\r\n[DSHOST]\r\nHostNum=1\r\nHostName01=扩展\r\nIPAddress01=10.2.0.1\r\n");
    g_LoginTab = 0;
    LoadLoginConfig();
    EXPECT_STREQ(g_UserHostList.address[0], "10.6.0.1");
    ASSERT_EQ(g_HostLists.Kind(1).Count(), 3);
    EXPECT_EQ(g_HostLists.Kind(1).preferred, 2);  // 7 of three hosts
    EXPECT_EQ(g_HostLists.Kind(5).preferred, 0);  // -2
    ASSERT_EQ(g_HostLists.Kind(0).Count(), 3);
    EXPECT_EQ(g_HostLists.Kind(0).hosts[1].name, "高级二");
    EXPECT_EQ(g_HostLists.Kind(0).preferred, 2);
    EXPECT_TRUE(g_HostLists.mainIsAdvanced);
    EXPECT_EQ(g_HostLists.Kind(2).Count(), 1);

    // The choice on this tab is the advanced list's; [HQHOST] keeps its own.
    g_HostLists.Kind(0).preferred = 1;
    ASSERT_TRUE(SaveLoginConfig());
    EXPECT_EQ(plat::GetProfileString(Cfg(), "OTHERHOST", "L2PrimaryHost", ""), "1");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "PrimaryHost", ""), "1");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "OTHERHOST", "SSDSPrimaryHost", ""), "0");

    g_LoginTab = 1;
    LoadLoginConfig();
    EXPECT_FALSE(g_HostLists.mainIsAdvanced);
    ASSERT_EQ(g_HostLists.Kind(0).Count(), 2);
    EXPECT_EQ(g_HostLists.Kind(0).hosts[0].name, "普通一");
    EXPECT_EQ(g_HostLists.Kind(0).preferred, 1);
    EXPECT_EQ(g_HostLists.Kind(1).preferred, 1);  // as saved
    g_HostLists.Kind(0).preferred = 0;
    g_FindFastestHost = 1;
    ASSERT_TRUE(SaveLoginConfig());
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "PrimaryHost", ""), "0");
    EXPECT_EQ(plat::GetProfileString(home.str() + "syscomm.ini", "Other", "NLB", ""), "1");
    EXPECT_FALSE(std::filesystem::exists(home / "user.ini"));  // NLB is syscomm.ini's
    g_FindFastestHost = 0;
    ASSERT_TRUE(SaveLoginConfig());
    EXPECT_EQ(plat::GetProfileString(home.str() + "syscomm.ini", "Other", "NLB", ""), "0");
}

TEST_F(LoginConfig, AnEmptyExtendedListSwitchesTheExtendedMarketsOffOutsideTheHkEdition) {
    const struct {
        const char* what;
        const char* cfg;
        int hasDS;
    } cases[] = {
        {"no extended hosts", "[Other]\r\nHasDS=1\r\n", 0},
        {"no extended hosts, HK edition", "[Other]\r\nHasDS=1\r\n[Version]\r\nHKVersion=1\r\n", 1},
        {"no extended hosts, HK only", "[Other]\r\nHasDS=1\r\n[Version]\r\nOnlyHK=1\r\n", 1},
        {"one extended host", "[Other]\r\nHasDS=1\r\n[DSHOST]\r\nHostNum=1\r\nHostName01=扩展\r\nIPAddress01=10.2.0.1\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cfgtest::ResetEverything();
        logintest::ResetLogin();
        App("connect.cfg", c.cfg);
        LoadProgramSwitches(Cfg());
        ASSERT_EQ(g_HasDS, 1);
        LoadLoginConfig();
        EXPECT_EQ(g_HasDS, c.hasDS);
        EXPECT_EQ(g_CommSettingsConfig.extMarketsInUse, c.hasDS == 1);
    }
}

TEST_F(LoginConfig, TheUserNameFallsBackOnTheProgramsOwn) {
    const struct {
        const char* what;
        const char* usercomm;
        const char* cfg;
        const char* name;
        int savePass;
    } cases[] = {
        {"the user's", "[USER]\r\nUserName=张三\r\nSavePass=1\r\n", "[USER]\r\nUserName=李四\r\nSavePass=0\r\n", "张三", 1},
        {"empty: the program's", "[USER]\r\nUserName=\r\nSavePass=0\r\n", "[USER]\r\nUserName=李四\r\nSavePass=1\r\n",
         "李四", 1},
        {"both empty", "[USER]\r\nSavePass=1\r\n", "[USER]\r\nUserName=\r\n", "GUEST", 0},
        {"no files", "", "", "GUEST", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Home("usercomm.ini", c.usercomm);
        App("connect.cfg", c.cfg);
        plat::ClearProfileCache();
        LoadUserName();
        EXPECT_EQ(g_UserAccount, c.name);
        EXPECT_EQ(g_SavePass, c.savePass);
    }
    g_UserAccount = "王五";
    g_SavePass = 1;
    ASSERT_TRUE(SaveUserName());
    g_UserAccount.clear();
    g_SavePass = 0;
    LoadUserName();
    EXPECT_EQ(g_UserAccount, "王五");
    EXPECT_EQ(g_SavePass, 1);
    EXPECT_EQ(plat::GetProfileString(home.str() + "usercomm.ini", "USER", "SavePass", ""), "1");
}

TEST_F(LoginConfig, WebPagesOfUserIniReplaceTheWholeList) {
    App("connect.cfg",
        "[EXTERN]\r\nWebPageURL0=http://cfg.example/0\r\nWebPageName0=站点零\r\nWebPageURL1=http://cfg.example/1\r\n"
        "WebPageName1=站点一\r\nWebPageURL2=http://cfg.example/2\r\nF11WebPageURL=http://f11.example/\r\n"
        "F11WebPageName=资讯\r\n");
    LoadLoginConfig();
    ASSERT_EQ(g_ExternWebPages.size(), 2u);  // entry 2 has no name
    EXPECT_EQ(g_ExternWebPages[1].name, "站点一");
    EXPECT_EQ(g_ExternWebPages[1].url, "http://cfg.example/1");
    EXPECT_EQ(g_F11WebPageURL, "http://f11.example/");
    EXPECT_EQ(g_F11WebPageName, "资讯");

    Home("user.ini", "[EXTERN]\r\nWebPageURL0=http://user.example/0\r\nWebPageName0=我的\r\n"
                     "F11WebPageURL=http://not-this/\r\n");
    plat::ClearProfileCache();
    LoadLoginConfig();
    ASSERT_EQ(g_ExternWebPages.size(), 1u);
    EXPECT_EQ(g_ExternWebPages[0].url, "http://user.example/0");
    EXPECT_EQ(g_F11WebPageURL, "http://f11.example/");  // always connect.cfg's

    std::string many = "[EXTERN]\r\n";
    for (int i = 0; i < 25; ++i)
        many += "WebPageURL" + std::to_string(i) + "=http://u/" + std::to_string(i) + "\r\nWebPageName" +
                std::to_string(i) + "=n\r\n";
    Home("user.ini", many);
    plat::ClearProfileCache();
    LoadLoginConfig();
    EXPECT_EQ(g_ExternWebPages.size(), 20u);
}

TEST_F(LoginConfig, OnlyChatAreasOfTheirFourTypesSurvive) {
    const struct {
        const char* what;
        const char* integrity;
        std::vector<std::string> names;
    } cases[] = {
        {"mixed types",
         "ChatAreaNum=7\r\nChatAreaStr01=a1\r\nAreaType01=1\r\nChatAreaStr02=a2\r\nAreaType02=2\r\n"
         "ChatAreaStr03=a3\r\nAreaType03=3\r\nChatAreaStr04=a4\r\nAreaType04=4\r\nChatAreaStr05=a9\r\nAreaType05=9\r\n"
         "ChatAreaStr06=a6\r\nAreaType06=6\r\nChatAreaStr07=a7\r\n",
         {"a2", "a4", "a9", "a6"}},
        {"count 20 is out of range", "ChatAreaNum=20\r\nChatAreaStr01=x\r\nAreaType01=2\r\n", {}},
        {"count -1 is out of range", "ChatAreaNum=-1\r\nChatAreaStr01=x\r\nAreaType01=2\r\n", {}},
        {"one by default", "ChatAreaStr01=x\r\nAreaType01=2\r\nChatAreaStr02=y\r\nAreaType02=2\r\n", {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App("connect.cfg", std::string("[Integrity]\r\n") + c.integrity);
        plat::ClearProfileCache();
        LoadLoginConfig();
        std::vector<std::string> names;
        for (const ChatArea& a : g_ChatAreas) names.push_back(a.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(LoginConfig, FrameButtonsTakeTheCommandsOfTheirTypes) {
    std::string text = "[VitalBtn]\r\nBtnNum=13\r\n";
    for (int i = 1; i <= 13; ++i) {
        char line[200];
        std::snprintf(line, sizeof line, "BtnStr%02d=按钮%d\r\nBtnType%02d=%d\r\n", i, i, i, i - 1);
        text += line;
    }
    text += "BtnExecFile01=..\\tools\\run.exe\r\n";
    App("connect.cfg", text);
    LoadLoginConfig();
    ASSERT_EQ(g_FrameButtonCount, 13);
    const std::uint32_t want[13] = {0, 605, 33029, 622, 372, 33176, 33251, 611, 0, 33302, 645, 605, 0};
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_FrameButtons[i].kind, i);
        EXPECT_EQ(g_FrameButtons[i].command, want[i]);
        EXPECT_EQ(g_FrameButtons[i].label, "按钮" + std::to_string(i + 1));
    }
    EXPECT_EQ(g_FrameButtons[0].execFile, "..\\tools\\run.exe");  // as read

    // Type 8 keeps the command its slot held before.
    App("connect.cfg", "[VitalBtn]\r\nBtnNum=3\r\nBtnType01=8\r\nBtnType02=8\r\nBtnType03=8\r\n");
    plat::ClearProfileCache();
    LoadLoginConfig();
    ASSERT_EQ(g_FrameButtonCount, 3);
    EXPECT_EQ(g_FrameButtons[0].command, 0u);
    EXPECT_EQ(g_FrameButtons[1].command, 605u);
    EXPECT_EQ(g_FrameButtons[2].command, 33029u);

    App("connect.cfg", "[VitalBtn]\r\nBtnNum=21\r\nBtnType01=2\r\n");
    plat::ClearProfileCache();
    LoadLoginConfig();
    EXPECT_EQ(g_FrameButtonCount, 0);
}

TEST_F(LoginConfig, TheLevel2ModeForcesTheAccountSwitches) {
    App("connect.cfg", "[Other]\r\nHasUserHost=0\r\n[UserHost]\r\nGuestLogin=1\r\nRegisterLogin=0\r\n"
                       "EnableUserName=0\r\nGuestLogin_Str=游客\r\n");
    LoadLoginConfig();
    EXPECT_EQ(g_Level2Mode, 1);
    EXPECT_EQ(g_Level2Mode2, 1);
    EXPECT_EQ(g_LoginMethod, 1);
    EXPECT_EQ(g_AccountProductName, "ubinotwb8");
    EXPECT_EQ(g_HasUserHost, 1);
    EXPECT_EQ(g_GuestLogin, 0);
    EXPECT_EQ(g_RegisterLogin, 1);
    EXPECT_EQ(g_EnableUserName, 1);
    EXPECT_EQ(g_GuestLogin_Str, "游客");
    EXPECT_EQ(g_RegisterLogin_Str, "注册用户");
    SetLevel2Mode(false);
    EXPECT_EQ(g_Level2Mode, 0);
    EXPECT_EQ(g_Level2Mode2, 0);
    EXPECT_EQ(g_HasUserHost, 0);
}

TEST_F(LoginConfig, SwitchesAndAddressesOfConnectCfg) {
    App("connect.cfg",
        "[Other]\r\nLogoTimeOut=0\r\nTitleName=\r\nForumURL=\r\nCorp=\r\nEmailStr=写信给我们\r\n"
        "HintSwitch=0\r\nReConnectNum=3\r\nNoUrgent=0\r\nCanDown=0\r\nShortRefreshHQ=1\r\nCorpWeb=corp.example\r\n"
        "Version_Title=\r\nCacheFileName=a.zip\r\nOtherFileName=\r\nAutoLogo=1\r\nAutoConnectIn=1\r\n"
        "[UserHost]\r\nWeb_RegisterURL=\r\nWeb_UserInfoURL=http://member.example/info\r\n"
        "[EXTERN]\r\nHKey_MenuName=\r\nAlongJy=1\r\n[INFOHOST]\r\nInfo=1\r\n");
    g_NoUrgent = 1;  // set otherwise: the file does not clear it
    g_DayWriteDisk = 1;
    LoadLoginConfig();
    EXPECT_EQ(g_LogoTimeOut, 8);
    EXPECT_EQ(g_TitleName, g_AppTitle + "证券分析交易系统");
    EXPECT_EQ(g_ProductTitle, g_TitleName);
    EXPECT_EQ(g_ForumURL, kDefaultForumURL);
    EXPECT_EQ(g_Corp, "");  // present but empty: only missing keys take the default
    EXPECT_EQ(g_EmailStr, "写信给我们");
    EXPECT_EQ(g_HintSwitch, 0);
    EXPECT_EQ(g_ReConnectNum, 3);
    EXPECT_EQ(g_NoUrgent, 1);
    EXPECT_EQ(g_CanDown, 0);
    EXPECT_EQ(g_DayWriteDisk, 0);
    EXPECT_EQ(g_RestrictedTerminal, 1);
    EXPECT_EQ(g_ShortRefreshHQ, 1);
    EXPECT_EQ(g_CorpWeb, "corp.example");
    EXPECT_EQ(g_MessageTitle, "提示");
    EXPECT_EQ(g_OtherFileName, "customcfg_vyn.zip");
    EXPECT_EQ(g_CacheFileName, "a.zip");
    EXPECT_EQ(g_AutoLogin, 1);
    EXPECT_EQ(g_AutoConnectInfo, 1);
    EXPECT_EQ(g_Web_RegisterURL, kDefaultMemberURL);
    EXPECT_EQ(g_Web_UserInfoURL, "http://member.example/info");
    EXPECT_EQ(g_HKey_MenuName, "");
    EXPECT_EQ(g_AlongJy, 1);
    EXPECT_EQ(g_UseInfoHost, 1);
    EXPECT_EQ(g_NoAutoup, 0);

    // Defaults of a file without the keys; the shared-folder mode forbids upgrades.
    App("connect.cfg", "[Other]\r\nNoAutoup=0\r\nOtherFileName=mine.zip\r\n");
    plat::ClearProfileCache();
    cfgtest::ResetEverything();
    logintest::ResetLogin();
    g_ShareMode = 1;
    LoadLoginConfig();
    EXPECT_EQ(g_NoAutoup, 1);
    EXPECT_EQ(g_OtherFileName, "customcfg_vyn.zip");  // not read in the shared-folder mode
    EXPECT_EQ(g_LogoTimeOut, 8);
    EXPECT_EQ(g_HintSwitch, 1);
    EXPECT_EQ(g_NetErrorReLogin, 1);
    EXPECT_EQ(g_WhichAutoUpInfo, 2);
    EXPECT_EQ(g_Corp, "访问网站");
    EXPECT_EQ(g_HKey_MenuName, "F11资讯程序");
    EXPECT_EQ(g_CanDown, 1);
    EXPECT_EQ(g_RestrictedTerminal, 0);
    g_ShareMode = 0;
    plat::ClearProfileCache();
    LoadLoginConfig();
    EXPECT_EQ(g_OtherFileName, "mine.zip");
}

TEST_F(LoginConfig, ProxyAndRelaySettingsOfTheUser) {
    App("connect.cfg", "[VYNPROXY]\r\nHasVynProxy=1\r\nIP=10.1.0.1\r\nIP2=10.1.0.2\r\nIP4=10.1.0.4\r\n");
    const std::string protectedPass = plat::ProtectSecret(g_HomePath, "代理密码1");
    ASSERT_FALSE(protectedPass.empty());
    Home("usercomm.ini", "[PROXY]\r\nHasProxy=1\r\nProxyIP=10.3.3.3\r\nProxyUser=me\r\nProxyPass=" + protectedPass +
                             "\r\n[VYNPROXY]\r\nbuse=1\r\nPrimary=1\r\n[Other]\r\nUseSpecNet=1\r\nCXMode=2\r\n");
    Home("syscomm.ini", "[Other]\r\nUseDS=1\r\nUseRZ=1\r\n");
    LoadLoginConfig();
    const ProxySettings& p = g_ProxySettings;
    EXPECT_EQ(static_cast<int>(p.relayCount), 2);
    EXPECT_EQ(static_cast<int>(p.relayIndex), 1);
    EXPECT_EQ(static_cast<int>(p.greenChannelOn), 1);
    EXPECT_EQ(static_cast<int>(p.hasProxy), 1);
    EXPECT_EQ(static_cast<int>(p.sockType), 2);
    EXPECT_EQ(static_cast<int>(p.proxyPort), 80);
    EXPECT_STREQ(p.proxyIP, "10.3.3.3");
    EXPECT_EQ(plat::GbkToUtf8(p.proxyPass), "代理密码1");
    EXPECT_EQ(g_UseSpecNet, 1);
    EXPECT_EQ(g_CXMode, 2);
    EXPECT_EQ(g_AutoConnectExt, 1);
    EXPECT_EQ(g_AutoStartRZ, 1);
    EXPECT_TRUE(g_CommSettingsConfig.relayOffered);

    // Without HasVynProxy the relay is not used, whatever the user chose; a
    // primary relay beyond the list is the first.
    App("connect.cfg", "[VYNPROXY]\r\nIP=10.1.0.1\r\nIP2=10.1.0.2\r\n");
    Home("usercomm.ini", "[VYNPROXY]\r\nbuse=1\r\nPrimary=2\r\n");
    plat::ClearProfileCache();
    LoadLoginConfig();
    EXPECT_EQ(static_cast<int>(g_ProxySettings.greenChannelOn), 0);
    EXPECT_EQ(static_cast<int>(g_ProxySettings.relayIndex), 0);
    EXPECT_FALSE(g_CommSettingsConfig.relayOffered);
    EXPECT_FALSE(RelayConditionHolds());
}

TEST_F(LoginConfig, WhatTheSettingsDialogIsTold) {
    App("connect.cfg", "[Other]\r\nForbidOtherHost=1\r\n[Version]\r\nHKVersion=1\r\n");
    App("dsmarket.dat", "[OEM]\r\nDSOEMName=港股行情\r\n");
    LoadProgramSwitches(Cfg());
    LoadLoginConfig();
    EXPECT_TRUE(g_CommSettingsConfig.level2Account);
    EXPECT_TRUE(HasL2Account());
    EXPECT_FALSE(g_CommSettingsConfig.allowHostEditing);
    EXPECT_EQ(g_CommSettingsConfig.extMarketName, "港股行情");
    // "dsmarket.dat" is read once per run.
    App("dsmarket.dat", "[OEM]\r\nDSOEMName=别的名字\r\n");
    plat::ClearProfileCache();
    LoadLoginConfig();
    EXPECT_EQ(g_CommSettingsConfig.extMarketName, "港股行情");
}

TEST_F(LoginConfig, TheHostFileKeyIsASetting) {
    WriteHostFile("testcomte.dat", "[L2HOST]\r\nHostNum=1\r\nHostName01=钥匙\r\nIPAddress01=10.5.0.9\r\n", "our own key");
    App("connect.cfg", "[Other]\r\nAutoLogo=0\r\n");
    LoadLoginConfig();
    EXPECT_EQ(g_HostLists.Kind(1).Count(), 0);
    App("connect.cfg", "[Interface]\r\nHostFileKey=our own key\r\n");
    plat::ClearProfileCache();
    LoadLoginConfig();
    ASSERT_EQ(g_HostLists.Kind(1).Count(), 1);
    EXPECT_EQ(g_HostLists.Kind(1).hosts[0].name, "钥匙");
}

}  // namespace
