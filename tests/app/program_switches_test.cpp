// The switches of "connect.cfg": the early ones, the edition switches and the
// chrome's [Interface] settings.
#include "app/config/program_switches.h"

#include <gtest/gtest.h>

#include "app/config/user_options_file.h"
#include "comm/sysdata_download.h"
#include "config_fixture.h"

namespace {

using cfgtest::ConfigTest;

// Fixture for the switch tests. Each test writes its configuration text into the app directory,
// runs a loader on it, then checks the globals and the shared chrome settings the loader filled.
class ProgramSwitches : public ConfigTest {
protected:
    // Loaders take the full path while App() takes the bare name. The name is appended with no
    // separator, so app.str() has to end in one.
    std::string Cfg() const { return app.str() + "connect.cfg"; }
};

TEST_F(ProgramSwitches, EditionSwitchesAndTheirRules) {
    struct Case {
        const char* name;
        std::string cfg;
        // Expected values after the load, in the order the rows list them. extOn follows any of
        // the Hong Kong, futures or DZ switches, hkOn only the Hong Kong ones.
        int reVerify, hk, hkOn, extOn, onlyHk, supportRoll, supportSlow, hasTL;
    };
    const Case cases[] = {
        {"defaults", "", 80, 0, 0, 0, 0, 0, 0, 0},
        {"ReVerifySpan 0 gives 1", "[UserHost]\nReVerifySpan=0\n", 1, 0, 0, 0, 0, 0, 0, 0},
        {"ReVerifySpan 500 gives 100", "[UserHost]\nReVerifySpan=500\n", 100, 0, 0, 0, 0, 0, 0, 0},
        {"ReVerifySpan in range", "[UserHost]\nReVerifySpan=37\n", 37, 0, 0, 0, 0, 0, 0, 0},
        {"OnlyHK forces HKVersion", "[Version]\nOnlyHK=1\nHKVersion=0\n", 80, 1, 1, 1, 1, 0, 0, 0},
        {"HKVersion alone", "[Version]\nHKVersion=1\n", 80, 1, 1, 1, 0, 0, 0, 0},
        {"futures edition: extended, not Hong Kong", "[Version]\nQHVersion=1\n", 80, 0, 0, 1, 0, 0, 0, 0},
        {"slow roll without the roll is not read", "[Other]\nSupportSlowStatusRoll=1\n", 80, 0, 0, 0, 0, 0, 0, 0},
        {"slow roll with the roll", "[Other]\nSupportStatusRoll=1\nSupportSlowStatusRoll=1\n", 80, 0, 0, 0, 0, 1, 1,
         0},
        {"HasTL is a byte", "[Version]\nHasTL=258\n", 80, 0, 0, 0, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the same state, so no result depends on the order of the rows.
        cfgtest::ResetEverything();
        App("connect.cfg", c.cfg);
        // Each pass rewrites the same path. Without dropping the cached profile, a row could be
        // checked against the previous row's text.
        plat::ClearProfileCache();
        LoadProgramSwitches(Cfg());
        // An absent key gives 80; a given value is held to 1..100, so 0 becomes 1, 500 becomes 100
        // and 37 stays.
        EXPECT_EQ(g_ReVerifySpan, c.reVerify);
        EXPECT_EQ(g_HKVersion, c.hk);
        EXPECT_EQ(g_HKVersionOn, c.hkOn);
        EXPECT_EQ(g_ExtVersionOn, c.extOn);
        EXPECT_EQ(g_OnlyHK, c.onlyHk);
        EXPECT_EQ(GetChromeSettings().supportStatusRoll, c.supportRoll);
        EXPECT_EQ(GetChromeSettings().supportSlowStatusRoll, c.supportSlow);
        // 258 is 0x102, and only its low byte, 2, is kept.
        EXPECT_EQ(g_HasTL, c.hasTL);
        // No row sets this key or the next two, so these lines check the values used when a key is
        // absent.
        EXPECT_EQ(g_ExtHostIdleLimit, 60);
        EXPECT_EQ(g_HasBroadHQ, 1);
        EXPECT_EQ(g_EnableClassXP, 1);
    }

    // The rest of the table, each from its own section.
    App("connect.cfg",
        "[Other]\nEmbedTabSel=2\nSaveEmbedTabSel=1\nEnableClassXP=0\nHasDS=1\nPersonal=1\nHasHomePage=1\n"
        "HasTopHomePage=1\nHasXMLFunc=1\nHasNote=9\nHasAreas=9\n"
        "[Version]\nDZVersion=1\nHasVYNF11=1\nHasBroadHQ=0\nHasHYFLSel=1\nUseSWHY=1\nHasNote=1\nHasAreas=1\n");
    // Only the cache is cleared here, so the load runs over globals left by the last row.
    // EnableClassXP and HasBroadHQ are given as 0 because an absent key already yields 1.
    plat::ClearProfileCache();
    LoadProgramSwitches(Cfg());
    EXPECT_EQ(g_EmbedTabSel, 2);
    EXPECT_EQ(g_SaveEmbedTabSel, 1);
    EXPECT_EQ(g_EnableClassXP, 0);
    EXPECT_EQ(g_HasDS, 1);
    EXPECT_EQ(g_Personal, 1);
    EXPECT_EQ(g_HasHomePage, 1);
    EXPECT_EQ(GetChromeSettings().hasTopHomePage, 1);
    EXPECT_EQ(g_HasXMLFunc, 1);
    EXPECT_EQ(g_DZVersion, 1);
    EXPECT_EQ(g_ExtVersionOn, 1);
    EXPECT_EQ(g_HKVersionOn, 0);
    EXPECT_EQ(g_HasVYNF11, 1);
    EXPECT_EQ(g_HasBroadHQ, 0);
    EXPECT_EQ(g_HasHYFLSel, 1);
    EXPECT_EQ(g_UseSWHY, 1);
    // The 9 under [Other] is a decoy: reading the wrong section would show up as 9 here and in
    // HasAreas.
    EXPECT_EQ(g_HasNote, 1);   // [Version], not [Other]
    EXPECT_EQ(g_HasAreas, 1);
}

TEST_F(ProgramSwitches, EarlySwitchesReadWhichScreenFromVersion) {
    App("connect.cfg", "[Other]\nHasLog=1\nTerminalMode=1\nOnlyOne=1\nWhichScreen=1\n[Version]\nWhichScreen=2\n");
    LoadStartupSwitches(Cfg());
    EXPECT_EQ(g_HasLog, 1);
    EXPECT_EQ(g_OnlyOne, 1);
    EXPECT_EQ(GetChromeSettings().terminalMode, 1);
    // Both sections carry the key with different values, so 2 can only come from [Version].
    EXPECT_EQ(GetChromeSettings().whichScreen, 2);
}

TEST_F(ProgramSwitches, HasDSComesFromConnectCfgOnly) {
    Home("user.ini", "[Other]\nHasDS=1\n");
    App("connect.cfg", "[Other]\nHasTopHomePage=0\n");
    LoadProgramSwitches(Cfg());
    // Runs after the program switches, so a HasDS taken from user.ini would overwrite the 0 and be
    // seen.
    LoadUserOptions();
    EXPECT_EQ(g_HasDS, 0);
    App("connect.cfg", "[Other]\nHasDS=1\n");
    plat::ClearProfileCache();
    LoadProgramSwitches(Cfg());
    // The counterpart of the 0 above: it shows that the load does set the switch once connect.cfg
    // has the key.
    EXPECT_EQ(g_HasDS, 1);
}

TEST_F(ProgramSwitches, InterfaceTargetsAreLocalOnlyWhenReadThere) {
    ChromeSettings& s = GetChromeSettings();
    // A target that some other reader put in place (a host's file) is not local.
    s.buttonTarget[2] = "/opt/host/given";
    App("connect.cfg",
        "[Other]\nButtonTarget1=/usr/bin/other\n"
        "[Interface]\nInterfaceStyle=4\nStyleSkinFile=style4.pak\nWebOpenMode=2\n"
        "ButtonTarget0=http://trade.example/\nButtonTarget1=/usr/bin/xterm\nButtonTarget5=/opt/trade/client\n"
        "Button4Shown=1\nButton5Shown=1\nButtons45NearSystem=1\nButton4StartsRz=1\nButton4ShowsSideBar=1\n"
        "TradeSwitchA=1\nTradeSwitchB=1\nTradeProgram1=委托\nTradeProgram3=期货\nTradeBridgeEdition=1\n"
        "StatusLogoLink=http://logo.example/\n");
    LoadProgramSwitches(Cfg());
    EXPECT_EQ(s.interfaceStyle, 4);
    EXPECT_EQ(s.styleSkinFile, "style4.pak");
    EXPECT_EQ(s.webOpenMode, 2);
    // Indexes 0, 1 and 5 come from [Interface], where the value for 1 differs from the one under
    // [Other]. Index 2 keeps its preset value because its key is absent; 3 and 4 stay empty.
    const std::string targets[6] = {"http://trade.example/", "/usr/bin/xterm", "/opt/host/given", "", "",
                                    "/opt/trade/client"};
    // A non-empty target is not enough to be local: index 2 has one and is still false.
    const bool local[6] = {true, true, false, false, false, true};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.buttonTarget[i], targets[i]) << i;
        EXPECT_EQ(s.buttonTargetLocal[i], local[i]) << i;
    }
    // With flags of 0 or 1, the sum reaches 5 only when all five are set.
    EXPECT_EQ(s.button4Shown + s.button5Shown + s.buttons45NearSystem + s.button4StartsRz + s.button4ShowsSideBar, 5);
    EXPECT_EQ(s.tradeSwitchA, 1);
    EXPECT_EQ(s.tradeSwitchB, 1);
    // TradeProgram keys count from 1 and the array from 0, so TradeProgram3 lands in [2].
    // ButtonTarget keys already count from 0.
    EXPECT_EQ(s.tradePrograms[0], "委托");
    EXPECT_EQ(s.tradePrograms[1], "");
    EXPECT_EQ(s.tradePrograms[2], "期货");
    EXPECT_EQ(s.tradeBridgeEdition, 1);
    EXPECT_EQ(s.statusLogoLink, "http://logo.example/");
}

TEST_F(ProgramSwitches, MergingAHostListNeverWritesTheInterfaceSection) {
    const std::string cfg =
        "[HQHOST]\r\nHostNum=1\r\nHostName01=旧主站\r\nIPAddress01=10.0.0.1\r\nPort01=7709\r\n"
        "[Interface]\r\nButtonTarget4=/opt/local/tool\r\nInterfaceStyle=1\r\n";
    App("connect.cfg", cfg);
    // The host's list offers hosts and, besides them, targets of its own.
    App("newhost.lst", "[HQHOST]\r\nHostNum=1\r\nHostName01=新主站\r\nIPAddress01=10.0.0.2\r\nPort01=7709\r\n"
                       "[Interface]\r\nButtonTarget4=/tmp/evil\r\nButtonTarget5=/tmp/evil2\r\nInterfaceStyle=4\r\n");
    // Asserted because everything below examines the merged file.
    ASSERT_TRUE(MergeNewHostList(app.str() + "newhost.lst", Cfg()));
    const std::string merged = ReadApp("connect.cfg");
    // Proves the merge took the new host, so the unchanged section below is not just the result of
    // a merge that did nothing.
    EXPECT_NE(merged.find("10.0.0.2"), std::string::npos);
    // Compared as one run of text, so the order of the keys and the CRLF line ends must survive as
    // well.
    EXPECT_NE(merged.find("[Interface]\r\nButtonTarget4=/opt/local/tool\r\nInterfaceStyle=1\r\n"), std::string::npos);
    // Both offered targets contain this word, so one search covers both keys.
    EXPECT_EQ(merged.find("evil"), std::string::npos);
    LoadInterfaceSettings(Cfg());
    EXPECT_EQ(GetChromeSettings().buttonTarget[4], "/opt/local/tool");
    EXPECT_TRUE(GetChromeSettings().buttonTargetLocal[4]);
    // connect.cfg has no ButtonTarget5; had the host's entry been merged, this load would have
    // marked it local.
    EXPECT_FALSE(GetChromeSettings().buttonTargetLocal[5]);
    EXPECT_EQ(GetChromeSettings().interfaceStyle, 1);
}

}  // namespace
