#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/host_list.h"
#include "comm/sysdata_download.h"
#include "core/globals.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/secret.h"
#include "platform/text.h"
#include "comm_fixture.h"
#include "support/testutil.h"

namespace {

using commtest::MakeHost;

class HostListTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedApp = g_AppPath;
        savedHome = g_HomePath;
        g_AppPath = dir.str();
        g_HomePath = dir.str();
        g_HostLists = HostLists{};
        ResetCommGlobals();
        plat::ClearProfileCache();
    }
    void TearDown() override {
        g_HostLists = HostLists{};
        ResetCommGlobals();
        g_AppPath = savedApp;
        g_HomePath = savedHome;
        plat::ClearProfileCache();
    }
    std::string Cfg() const { return dir.str() + "connect.cfg"; }
    void WriteCfg(const std::string& utf8) { dir.write("connect.cfg", plat::Utf8ToGbk(utf8)); }
    std::string ReadCfg() const { return plat::GbkToUtf8(qtest::ReadFile(dir / "connect.cfg")); }
    bool Has(const std::string& section, const std::string& key) const {
        return plat::FindProfileString(Cfg(), section, key).has_value();
    }
    static std::string Hosts(const char* section, int n, const std::string& extra = "") {
        std::string s = "[" + std::string(section) + "]\r\n" + extra;
        for (int i = 1; i <= n; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "HostName%02d=h%d\r\nIPAddress%02d=10.0.0.%d\r\n", i, i, i, i);
            s += line;
        }
        return s;
    }

    qtest::TempDir dir;
    std::string savedApp, savedHome;
};

TEST_F(HostListTest, HostCountsAndPrimaryHostsAreClamped) {
    const struct {
        const char* hostNum;
        const char* primary;
        int hosts, preferred;
    } cases[] = {
        {"151", "0", 150, 0}, {"150", "149", 150, 149}, {"-3", "0", 0, 0}, {"0", "5", 0, 0},
        {"3", "9", 3, 2},     {"3", "-1", 3, 0},       {"3", "1", 3, 1},   {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("HostNum=") + c.hostNum + " PrimaryHost=" + c.primary);
        std::string head;
        if (*c.hostNum) head += std::string("HostNum=") + c.hostNum + "\r\n";
        if (*c.primary) head += std::string("PrimaryHost=") + c.primary + "\r\n";
        WriteCfg(Hosts("HQHOST", 160, head));
        HostList main;
        LoadHostLists(&main, nullptr, nullptr, nullptr, nullptr, nullptr, true, Cfg());
        EXPECT_EQ(main.Count(), c.hosts);
        EXPECT_EQ(main.preferred, c.preferred);
        // Without readPrimary the primary host stays at the first.
        HostList noPrimary;
        LoadHostLists(&noPrimary, nullptr, nullptr, nullptr, nullptr, nullptr, false, Cfg());
        EXPECT_EQ(noPrimary.preferred, 0);
    }
}

TEST_F(HostListTest, EachSectionHasItsDefaultPortAndItsKeys) {
    std::string text;
    for (const char* s : {"HQHOST", "INFOHOST", "WTHOST", "VipWtHost", "DSHOST"})
        text += std::string("[") + s + "]\r\nHostNum=2\r\nHostName01=a\r\nIPAddress01=10.0.0.1\r\nHostName02=b\r\n"
                "IPAddress02=10.0.0.2\r\nPort02=9001\r\nYybids01=0011,0012\r\nHostType01=2\r\nWeight01=30\r\n"
                "Areas01=1,3\r\n";
    // [WTHOST] writes its ids in capitals; the keys are the same without regard to case.
    text += "[WTHOST]\r\nYYBIDS02=0099\r\n";
    WriteCfg(text);
    HostList main, info, trade, vip, ext;
    LoadHostLists(&main, &info, &trade, &vip, &ext, nullptr, true, Cfg());
    const struct {
        const char* section;
        const HostList& list;
        std::uint16_t port;
    } cases[] = {{"HQHOST", main, 7709}, {"INFOHOST", info, 7711}, {"WTHOST", trade, 7708},
                 {"VipWtHost", vip, 7708}, {"DSHOST", ext, 7721}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        ASSERT_EQ(c.list.Count(), 2);
        EXPECT_EQ(c.list.hosts[0].port, c.port);
        EXPECT_EQ(c.list.hosts[1].port, 9001);
        EXPECT_EQ(c.list.hosts[0].branches, "0011,0012");
        EXPECT_EQ(c.list.hosts[0].weight, 30u);
        EXPECT_EQ(c.list.hosts[0].areas, "1,3");
        // Host types belong to the trading centres only.
        EXPECT_EQ(c.list.hosts[0].hostType, std::string(c.section) == "WTHOST" ? 2u : 0u);
    }
    EXPECT_EQ(trade.hosts[1].branches, "0099");
    EXPECT_EQ(main.hosts[1].branches, "");
}

TEST_F(HostListTest, TheRelayListEndsAtTheFirstEmptyAddress) {
    WriteCfg("[VYNPROXY]\r\nHasVynProxy=1\r\nIP=10.1.0.1\r\nDesc=绿色通道一\r\nIP2=10.1.0.2\r\nDesc2=二\r\nPort2=8443\r\n"
             "IP3=\r\nIP4=10.1.0.4\r\nDesc4=四\r\n");
    ProxySettings p{};
    p.hasProxy = 1;
    std::strcpy(p.proxyIP, "10.7.7.7");
    std::strcpy(p.relayAddresses[5], "old");
    LoadHostLists(nullptr, nullptr, nullptr, nullptr, nullptr, &p, false, Cfg());
    EXPECT_EQ(static_cast<int>(p.relayCount), 2);
    EXPECT_STREQ(p.relayAddresses[0], "10.1.0.1");
    EXPECT_EQ(plat::GbkToUtf8(p.relayNames[0]), "绿色通道一");
    EXPECT_EQ(static_cast<int>(p.relayPorts[0]), 443);  // the relay's default port
    EXPECT_STREQ(p.relayAddresses[1], "10.1.0.2");
    EXPECT_EQ(static_cast<int>(p.relayPorts[1]), 8443);
    EXPECT_STREQ(p.relayAddresses[2], "");
    EXPECT_STREQ(p.relayAddresses[3], "");  // IP4 lies beyond the end
    EXPECT_STREQ(p.relayAddresses[5], "");  // the entries were cleared
    // The proxy part of the record is not the relay list's.
    EXPECT_EQ(static_cast<int>(p.hasProxy), 1);
    EXPECT_STREQ(p.proxyIP, "10.7.7.7");

    // No relay list: one empty entry.
    WriteCfg("[HQHOST]\r\nHostNum=0\r\n");
    plat::ClearProfileCache();
    LoadHostLists(nullptr, nullptr, nullptr, nullptr, nullptr, &p, false, Cfg());
    EXPECT_EQ(static_cast<int>(p.relayCount), 1);
    EXPECT_STREQ(p.relayAddresses[0], "");
}

TEST_F(HostListTest, SavingWritesWeightsAboveZeroNoHostTypesAndNothingForAnEmptyList) {
    WriteCfg("[HQHOST]\r\nHostNum=3\r\nWeight02=77\r\nHostName03=stale\r\nIPAddress03=10.9.9.9\r\n"
             "[INFOHOST]\r\nHostNum=1\r\nHostName01=资讯\r\nIPAddress01=10.0.0.9\r\n");
    HostList main;
    main.hosts = {MakeHost("一", "10.0.0.1", 7709, 40), MakeHost("二", "10.0.0.2", 7719, 0)};
    main.hosts[0].branches = "0101";
    main.preferred = 1;
    HostList trade;
    trade.hosts = {MakeHost("交易", "10.0.1.1", 7708, 0)};
    trade.hosts[0].hostType = 3;
    trade.preferredByType[0] = 0;
    HostList emptyInfo;
    ASSERT_TRUE(SaveHostLists(&main, &emptyInfo, &trade, nullptr, nullptr, nullptr, true, Cfg()));
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "HostNum", ""), "2");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "PrimaryHost", ""), "1");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "Weight01", ""), "40");
    EXPECT_FALSE(Has("HQHOST", "Weight02"));      // 0: not written, and the old 77 is gone
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "Yybids01", ""), "0101");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "Port02", ""), "7719");
    EXPECT_FALSE(Has("HQHOST", "HostName03"));    // beyond the new count
    EXPECT_FALSE(Has("WTHOST", "HostType01"));
    EXPECT_TRUE(Has("WTHOST", "Yybids01"));
    EXPECT_EQ(ReadCfg().find("Branches"), std::string::npos);
    // The empty list left its section as it was.
    EXPECT_EQ(plat::GetProfileString(Cfg(), "INFOHOST", "HostName01", ""), "资讯");
    // Without writePrimary no PrimaryHost.
    dir.write("other.cfg", "");
    ASSERT_TRUE(SaveHostLists(&main, nullptr, nullptr, nullptr, nullptr, nullptr, false, dir.str() + "other.cfg"));
    EXPECT_FALSE(plat::FindProfileString(dir.str() + "other.cfg", "HQHOST", "PrimaryHost"));
}

TEST_F(HostListTest, TradingCentresKeepTheirTypesOnlyWhileTheKeysStay) {
    WriteCfg("[WTHOST]\r\nHostNum=2\r\nHostName01=a\r\nIPAddress01=10.0.0.1\r\nHostType01=1\r\n"
             "HostName02=b\r\nIPAddress02=10.0.0.2\r\nHostType02=2\r\nPrimaryHost2=1\r\n");
    HostList trade;
    LoadHostLists(nullptr, nullptr, &trade, nullptr, nullptr, nullptr, true, Cfg());
    ASSERT_EQ(trade.Count(), 2);
    EXPECT_EQ(trade.preferredByType[2], 1);
    ASSERT_TRUE(SaveHostLists(nullptr, nullptr, &trade, nullptr, nullptr, nullptr, true, Cfg()));
    HostList back;
    LoadHostLists(nullptr, nullptr, &back, nullptr, nullptr, nullptr, true, Cfg());
    EXPECT_EQ(back.hosts[0].hostType, 1u);
    EXPECT_EQ(back.hosts[1].hostType, 2u);
    EXPECT_EQ(back.preferredByType[2], 1);
    // A file without the keys gives type 0 to every centre.
    ASSERT_TRUE(SaveHostLists(nullptr, nullptr, &trade, nullptr, nullptr, nullptr, true, dir.str() + "fresh.cfg"));
    LoadHostLists(nullptr, nullptr, &back, nullptr, nullptr, nullptr, true, dir.str() + "fresh.cfg");
    EXPECT_EQ(back.hosts[0].hostType, 0u);
    EXPECT_EQ(back.hosts[1].hostType, 0u);
}

TEST_F(HostListTest, TheRelayRecordIsWrittenWholeOnlyWithAFirstAddress) {
    ProxySettings p{};
    std::strcpy(p.relayAddresses[1], "10.2.0.2");  // no first address
    p.relayPorts[1] = 8000;
    ASSERT_TRUE(SaveHostLists(nullptr, nullptr, nullptr, nullptr, nullptr, &p, false, Cfg()));
    EXPECT_FALSE(Has("VYNPROXY", "IP2"));

    std::strcpy(p.relayAddresses[0], "10.2.0.1");
    std::strcpy(p.relayNames[0], plat::Utf8ToGbk("主通道").c_str());
    p.relayPorts[0] = 443;
    ASSERT_TRUE(SaveHostLists(nullptr, nullptr, nullptr, nullptr, nullptr, &p, false, Cfg()));
    EXPECT_EQ(plat::GetProfileString(Cfg(), "VYNPROXY", "IP", ""), "10.2.0.1");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "VYNPROXY", "Desc", ""), "主通道");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "VYNPROXY", "Port", ""), "443");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "VYNPROXY", "IP2", ""), "10.2.0.2");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "VYNPROXY", "Port2", ""), "8000");
    for (int k = 3; k <= 10; ++k) {  // the empty entries too
        SCOPED_TRACE(k);
        EXPECT_EQ(plat::FindProfileString(Cfg(), "VYNPROXY", "IP" + std::to_string(k)).value_or("missing"), "");
        EXPECT_TRUE(Has("VYNPROXY", "Desc" + std::to_string(k)));
        EXPECT_TRUE(Has("VYNPROXY", "Port" + std::to_string(k)));
    }
    EXPECT_FALSE(Has("VYNPROXY", "IP11"));
    // What was written reads back as it was.
    ProxySettings back{};
    LoadHostLists(nullptr, nullptr, nullptr, nullptr, nullptr, &back, false, Cfg());
    EXPECT_EQ(static_cast<int>(back.relayCount), 2);
    EXPECT_STREQ(back.relayAddresses[1], "10.2.0.2");
}

TEST_F(HostListTest, TheAdvancedListCanStandForTheMainList) {
    WriteCfg("[HQHOST]\r\nHostNum=1\r\nHostName01=普通\r\nIPAddress01=10.0.0.1\r\n");
    g_HostLists.Kind(1).hosts = {MakeHost("高级一", "10.5.0.1"), MakeHost("高级二", "10.5.0.2")};
    g_HostLists.Kind(1).preferred = 1;
    LoadHostLists(&g_HostLists.Kind(0), nullptr, nullptr, nullptr, nullptr, nullptr, true, Cfg(), true);
    ASSERT_EQ(g_HostLists.Kind(0).Count(), 2);
    EXPECT_EQ(g_HostLists.Kind(0).hosts[0].name, "高级一");
    EXPECT_EQ(g_HostLists.Kind(0).preferred, 1);

    // The store's save leaves [HQHOST] alone while its main list is the advanced one.
    g_HostLists.mainIsAdvanced = true;
    g_HostLists.info.hosts = {MakeHost("资讯", "10.0.0.3", 7711)};
    ASSERT_TRUE(SaveHostLists(g_HostLists, Cfg()));
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "HostName01", ""), "普通");
    EXPECT_FALSE(Has("HQHOST", "HostName02"));
    EXPECT_EQ(plat::GetProfileString(Cfg(), "INFOHOST", "HostName01", ""), "资讯");
    EXPECT_EQ(ReadCfg().find("高级"), std::string::npos);
}

TEST_F(HostListTest, RzAndFinanceHostsRoundTrip) {
    WriteCfg("[RZHost]\r\nHostNum=151\r\nHostName01=rz\r\nIPAddress01=10.3.0.1\r\n"
             "[CWSys]\r\nCWHostNum=1\r\nCWHostName01=财务\r\nCWHost01=10.4.0.1\r\nWeight01=5\r\n");
    HostList rz, finance;
    LoadRzAndFinanceHosts(&rz, &finance, Cfg());
    EXPECT_EQ(rz.Count(), 150);
    EXPECT_EQ(rz.hosts[0].port, 7709);
    ASSERT_EQ(finance.Count(), 1);
    EXPECT_EQ(finance.hosts[0].name, "财务");
    EXPECT_EQ(finance.hosts[0].address, "10.4.0.1");
    EXPECT_EQ(finance.hosts[0].port, 7711);
    EXPECT_EQ(finance.hosts[0].weight, 5u);
    LoadRzAndFinanceHosts(nullptr, &finance, Cfg());  // a null list is skipped

    finance.hosts.push_back(MakeHost("财务二", "10.4.0.2", 7712));
    HostList noRz;
    ASSERT_TRUE(SaveRzAndFinanceHosts(&noRz, &finance, dir.str() + "out.cfg"));
    const std::string out = dir.str() + "out.cfg";
    EXPECT_TRUE(plat::GetProfileSection(out, "RZHost").empty());
    EXPECT_EQ(plat::GetProfileString(out, "CWSys", "CWHostNum", ""), "2");
    EXPECT_EQ(plat::GetProfileString(out, "CWSys", "CWHost02", ""), "10.4.0.2");
    EXPECT_EQ(plat::GetProfileString(out, "CWSys", "CWPort02", ""), "7712");
    EXPECT_EQ(plat::GetProfileString(out, "CWSys", "Weight01", ""), "5");
    EXPECT_FALSE(plat::FindProfileString(out, "CWSys", "Weight02"));
    EXPECT_FALSE(plat::FindProfileString(out, "CWSys", "HostNum"));
}

TEST_F(HostListTest, ANewHostListMergesHostSectionsOnly) {
    WriteCfg("[HQHOST]\r\nHostNum=1\r\nHostName01=旧\r\nIPAddress01=10.0.0.1\r\n"
             "[VYNPROXY]\r\nIP=10.8.0.1\r\n[CWSys]\r\nCWHostNum=1\r\nCWHostName01=旧财务\r\nCWHost01=10.4.0.1\r\n");
    dir.write("newhost.lst",
              plat::Utf8ToGbk("[HQHOST]\r\nHostNum=1\r\nHostName01=新\r\nIPAddress01=10.0.0.2\r\nYybids01=0007\r\n"
                              "[RZHost]\r\nHostNum=1\r\nHostName01=rz\r\nIPAddress01=10.3.0.1\r\n"
                              "[CWSys]\r\nCWHostNum=1\r\nCWHostName01=新财务\r\nCWHost01=10.4.0.2\r\nCWPort01=0\r\n"
                              "[VYNPROXY]\r\nIP=10.66.0.1\r\n[VIPHOST]\r\nHostNum=1\r\nHostName01=v\r\nIPAddress01=10.9.0.1\r\n"));
    ASSERT_TRUE(MergeNewHostList(dir.str() + "newhost.lst", Cfg()));
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "IPAddress01", ""), "10.0.0.2");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "HQHOST", "Yybids01", ""), "0007");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "RZHost", "IPAddress01", ""), "10.3.0.1");
    // The package's finance host has port 0: nothing usable, the list stays.
    EXPECT_EQ(plat::GetProfileString(Cfg(), "CWSys", "CWHost01", ""), "10.4.0.1");
    EXPECT_EQ(plat::GetProfileString(Cfg(), "VYNPROXY", "IP", ""), "10.8.0.1");
    EXPECT_FALSE(Has("VIPHOST", "HostNum"));
}

TEST_F(HostListTest, ProxySettingsReadWithTheirDefaultsAndKeepTheRelayList) {
    const std::string uc = dir.str() + "usercomm.ini";
    ProxySettings p{};
    p.relayCount = 3;
    std::strcpy(p.relayAddresses[2], "10.1.0.3");
    const struct {
        const char* text;
        int sockType, port;
        int relayIndex;
    } cases[] = {
        {"", 2, 80, 0},                                          // HTTP on 80 by default
        {"[PROXY]\r\nSockType=1\r\nProxyPort=1080\r\n[VYNPROXY]\r\nPrimary=2\r\n", 1, 1080, 2},
        {"[PROXY]\r\nSockType=5\r\n[VYNPROXY]\r\nPrimary=3\r\n", 0, 80, 0},   // not 0..2: 0; not below the count
        {"[PROXY]\r\nSockType=-1\r\n[VYNPROXY]\r\nPrimary=-1\r\n", 0, 80, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("usercomm.ini", c.text);
        plat::ClearProfileCache();
        LoadProxySettings(p, uc);
        EXPECT_EQ(static_cast<int>(p.sockType), c.sockType);
        EXPECT_EQ(static_cast<int>(p.proxyPort), c.port);
        EXPECT_EQ(static_cast<int>(p.relayIndex), c.relayIndex);
        EXPECT_EQ(static_cast<int>(p.relayCount), 3);
        EXPECT_STREQ(p.relayAddresses[2], "10.1.0.3");
    }
}

}  // namespace
