// Broker and information settings, and the extended-market settings of
// "dsmarket.dat".
#include "app/config/broker_settings.h"

#include <gtest/gtest.h>

#include "app/app_services.h"
#include "config_fixture.h"

namespace {

using cfgtest::ConfigTest;

class BrokerSettings : public ConfigTest {};

// The company count of 31 is cut to 30 entries, and numbers in key names are one-based:
// companyid_01=101 lands in element 0.
TEST_F(BrokerSettings, CompaniesAndBranches) {
    std::string info = "[company]\ncompany_num=31\n";
    for (int n = 1; n <= 31; ++n) {
        char b[96];
        // Number 5 gets no keys at all, so element 4 must keep its place with the name "***" and
        // id 0 instead of the later companies moving up.
        if (n != 5) {
            std::snprintf(b, sizeof b, "companyid_%02d=%d\ncompanystr_%02d=公司%d\n", n, 100 + n, n, n);
            info += b;
        }
    }
    // Still inside [company]: ismeta_03 marks element 2, and the second companystr_02 must lose to
    // the one written by the loop.
    info += "ismeta_03=1\ncompanystr_02=" + std::string(40, 'c') + "\n";
    // A branch count of -2 yields an empty list, unlike a missing count, which yields one "***"
    // branch. Values are expected from both spellings of the section, [Gn] and [gn].
    info += "[branch]\nbranch_num=-2\n[Gn]\nExpandAllTree=0\nrollinfo_slow=1\nrollinfo_slow5=2\nMeta2_StartMeta=7\n"
            "[gn]\nstatusbar_show=" + std::string(250, 's') + "\n";
    Home("vyninfo.ini", info);
    LoadCompanyBranchList();
    ASSERT_EQ(g_BrokerCompanies.size(), 30u);
    EXPECT_EQ(g_BrokerCompanies[0].id, 101);
    EXPECT_EQ(g_BrokerCompanies[0].name, "公司1");
    EXPECT_EQ(g_BrokerCompanies[1].name, "公司2");  // the first of two keys of a name counts
    EXPECT_EQ(g_BrokerCompanies[2].isMeta, 1);
    EXPECT_EQ(g_BrokerCompanies[4].name, "***");
    EXPECT_EQ(g_BrokerCompanies[4].id, 0);
    EXPECT_EQ(g_BrokerCompanies[29].name, "公司30");
    EXPECT_TRUE(g_BrokerBranches.empty());
    EXPECT_EQ(g_InfoSwitches.expandAllTree, 0);
    // The key without a number fills element 0, and rollinfo_slow5 fills element 4.
    EXPECT_EQ(g_InfoSwitches.rollInfoSlow[0], 1);
    EXPECT_EQ(g_InfoSwitches.rollInfoSlow[4], 2);
    EXPECT_EQ(g_InfoSwitches.meta2StartMeta, 7u);
    // The 250 characters written are cut to 198.
    EXPECT_EQ(g_InfoSwitches.statusBarShow, std::string(198, 's'));

    // A missing file: one company and one branch, both "***".
    std::filesystem::remove(home / "vyninfo.ini");
    // Drops cached profile contents so that the reload sees the file gone.
    plat::ClearProfileCache();
    LoadCompanyBranchList();
    ASSERT_EQ(g_BrokerCompanies.size(), 1u);
    EXPECT_EQ(g_BrokerCompanies[0].name, "***");
    ASSERT_EQ(g_BrokerBranches.size(), 1u);
    EXPECT_EQ(g_BrokerBranches[0].name, "***");
    EXPECT_EQ(g_InfoSwitches.expandAllTree, 1);
}

// The configured name selects a file in the user folder; a name with a parent step, an absolute
// path or an empty name falls back to vyninfo.ini.
TEST_F(BrokerSettings, TheInformationFileStaysInTheUserFolder) {
    Home("vyninfo.ini", "[company]\ncompany_num=1\ncompanystr_01=默认\n");
    Home("mine.ini", "[company]\ncompany_num=1\ncompanystr_01=自己的\n");
    // Holds a valid company of its own, so following the path to it would show 外面的 instead of 默认.
    app.write("evil.ini", plat::Utf8ToGbk("[company]\ncompany_num=1\ncompanystr_01=外面的\n"));
    struct Case {
        const char* name;
        const char* want;
    };
    for (const Case& c : {Case{"mine.ini", "自己的"}, Case{"../evil.ini", "默认"}, Case{"/etc/passwd", "默认"},
                          Case{"", "默认"}}) {
        SCOPED_TRACE(c.name);
        g_InfoIniName = c.name;
        LoadCompanyBranchList();
        ASSERT_EQ(g_BrokerCompanies.size(), 1u);
        EXPECT_EQ(g_BrokerCompanies[0].name, c.want);
    }
}

TEST_F(BrokerSettings, ExtendedMarketSwitches) {
    LoadExtMarketOem();
    EXPECT_EQ(g_FundMarketName, "扩展行情");
    EXPECT_EQ(g_CommSettingsConfig.extMarketName, "扩展行情");
    // Seven switches are added up: with values of 0 or 1, a sum of 0 means all off and the later 7
    // means all on.
    EXPECT_EQ(g_DSTabFirst + g_HasHKMarket + g_HasGZQHMarket + g_HasFundMarket + g_HasQSFundMarket +
                  g_HasGlobalZSMarket + g_ExtGroupsConfigured,
              0);
    EXPECT_EQ(g_ExternDSURL, "");

    App("dsmarket.dat", "[OEM]\nDSOEMName=港股期货" + std::string(60, 'x') +
                            "\nDSTabFirst=1\nHasHKMarket=1\nHasGZQHMarket=1\nHasFundMarket=1\nHasQSFundMarket=1\n"
                            "HasGlobalZSMarket=1\nMustInGUI=1\nExternDSURL=http://ds.example/\n");
    plat::ClearProfileCache();
    LoadExtMarketOem();
    // The limit counts GBK bytes: four Chinese characters take 8, which leaves room for 40 of the
    // 60 x.
    EXPECT_EQ(g_FundMarketName, "港股期货" + std::string(40, 'x'));  // 48 bytes
    EXPECT_EQ(g_CommSettingsConfig.extMarketName, g_FundMarketName);
    EXPECT_EQ(g_DSTabFirst + g_HasHKMarket + g_HasGZQHMarket + g_HasFundMarket + g_HasQSFundMarket +
                  g_HasGlobalZSMarket + g_ExtGroupsConfigured,
              7);
    EXPECT_EQ(g_ExternDSURL, "http://ds.example/");
}

// Of the 70 groups written only 64 are kept. Group g is named Gg and holds the single id g, so
// element 63 shows G64 and id 64.
TEST_F(BrokerSettings, MarketGroupsThroughTheInstalledReader) {
    std::string file = "[GUISet]\n";
    for (int g = 1; g <= 70; ++g) {
        char b[64];
        std::snprintf(b, sizeof b, "GUIMarket%02d=G%d\nGUIMarketSet%02d=%d\n", g, g, g, g);
        file += b;
    }
    // Group 1: a 31-character name and a 30-character entry name.
    file.replace(file.find("GUIMarket01=G1"), 14, "GUIMarket01=" + std::string(31, 'N'));
    file += "GUIMarketName01=" + std::string(30, 'e') + ",二\n";
    App("dsmarket.dat", file);
    InstallCoreServices();
    // The loader is reached through the hook that InstallCoreServices sets, so the installation
    // must come first; the loaded groups stay readable after the release.
    GetExtTableHooks().loadMarketGroups();
    ReleaseCoreServices();
    EXPECT_EQ(g_ExtGroupCount, 64);
    EXPECT_EQ(plat::GbkFieldToUtf8(g_ExtGroups[0].name), std::string(31, 'N'));
    // Entry names are split at the comma, and the 30-character one is cut to 23 without disturbing
    // its neighbour 二.
    EXPECT_EQ(plat::GbkFieldToUtf8(g_ExtGroups[0].names[0]), std::string(23, 'e'));
    EXPECT_EQ(plat::GbkFieldToUtf8(g_ExtGroups[0].names[1]), "二");
    EXPECT_EQ(g_ExtGroups[63].ids[0], 64u);
    EXPECT_EQ(plat::GbkFieldToUtf8(g_ExtGroups[63].name), "G64");
}

}  // namespace
