/*
 * Operates the communication settings dialog and checks what OK or Cancel leaves in the globals
 * and in real INI files. The fixture points both program paths at one temporary folder and seeds
 * the host lists and proxy settings; queued modal handlers then play the user. Further tests send
 * the dialog's proxy check through a running tinyproxy and load host-list files directly, to pin
 * their limits and the round trip through the dialog.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "comm/comm_dialogs.h"
#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/host_list.h"
#include "comm/net_areas.h"
#include "core/globals.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/secret.h"
#include "platform/socket.h"
#include "platform/text.h"
#include "proxy_server.h"
#include "comm_fixture.h"
#include "support/testutil.h"


namespace {

using commtest::MakeHost;

// Both paths name the same folder, so connect.cfg, usercomm.ini and syscomm.ini lie side by side,
// and the real settings are left alone. The old paths come back in TearDown.
class CommSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        savedApp = g_AppPath;
        savedHome = g_HomePath;
        g_AppPath = dir.path().string();
        g_HomePath = dir.path().string();
        // Defaults first, seeds after: replacing g_HostLists later would wipe the hosts set below.
        ResetCommGlobals();
        g_HostLists = HostLists{};
        g_CommSettingsConfig = CommSettingsConfig{};
        g_FindFastestHost = 0;
        // With no area table and area -1, nothing is filtered, and both quote hosts are listed.
        g_pNetAreaTable = nullptr;
        g_CurArea = -1;
        g_HostLists.Kind(0).hosts = {MakeHost("上海主站", "127.0.0.1", 7709), MakeHost("深圳主站", "127.0.0.2", 7709)};
        // Zero-based: the second host, so a test can see the preference move to 0.
        g_HostLists.Kind(0).preferred = 1;
        g_HostLists.info.hosts = {MakeHost("资讯", "127.0.0.3", 7711)};
        g_HostLists.trade.hosts = {MakeHost("交易", "127.0.0.4", 7708)};
        g_ProxySettings.sockType = kSockTypeHttp;
        g_ProxySettings.proxyPort = 80;
    }
    void TearDown() override {
        g_HostLists = HostLists{};
        ResetCommGlobals();
        g_AppPath = savedApp;
        g_HomePath = savedHome;
        // The cache outlives the fixture, so contents of this test's files must not linger in it.
        plat::ClearProfileCache();
    }
    // The cast result is dereferenced unchecked: call this only from a handler that serves the
    // settings dialog, not one for a nested dialog.
    static CommSettingsDlg& Dlg(plat::ModalContext& ctx) { return *dynamic_cast<CommSettingsDlg*>(ctx.GetWindow()); }
    std::string UserComm() const { return g_HomePath + "/usercomm.ini"; }

    plat::EventLoop* loop = nullptr;
    plat::modal::Scope scope;
    qtest::TempDir dir;
    std::string savedApp, savedHome;
};

TEST_F(CommSettingsTest, OkWritesTheKeysAndThePasswordProtected) {
    CommSettingsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        CommSettingsDlg& d = Dlg(ctx);
        // A list row is a blank, the host's name and its address in parentheses.
        EXPECT_EQ(d.ItemString(CommSettingsDlg::kQuoteCombo, 0), " 上海主站(127.0.0.1)");
        EXPECT_EQ(d.GetItemSel(CommSettingsDlg::kQuoteCombo), 1);  // the preferred host
        d.PickItem(CommSettingsDlg::kQuoteCombo, 0);
        d.ClickItem(CommSettingsDlg::kUseProxy);
        // Must come before the port is typed: choosing a proxy kind puts that kind's default, here
        // 1080, into the port field and would overwrite 1081.
        d.ClickItem(CommSettingsDlg::kSocks5);
        d.SetItemText(CommSettingsDlg::kProxyIP, "127.0.0.9");
        d.SetItemText(CommSettingsDlg::kProxyPort, "1081");
        d.SetItemText(CommSettingsDlg::kProxyUser, "qova");
        d.SetItemText(CommSettingsDlg::kProxyPass, "s3cret!");
        // These clicks toggle check boxes that start unchecked, so one click turns each on.
        d.ClickItem(CommSettingsDlg::kSpecNet);
        d.ClickItem(CommSettingsDlg::kAutoInfo);
        d.ClickItem(CommSettingsDlg::kAutoLogin);
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::string uc = UserComm();
    EXPECT_EQ(plat::GetProfileString(uc, "PROXY", "HasProxy", ""), "1");
    EXPECT_EQ(plat::GetProfileString(uc, "PROXY", "SockType", ""), "1");
    EXPECT_EQ(plat::GetProfileString(uc, "PROXY", "ProxyIP", ""), "127.0.0.9");
    EXPECT_EQ(plat::GetProfileString(uc, "PROXY", "ProxyPort", ""), "1081");
    EXPECT_EQ(plat::GetProfileString(uc, "PROXY", "ProxyUser", ""), "qova");
    const std::string stored = plat::GetProfileString(uc, "PROXY", "ProxyPass", "");
    // Three checks on one secret: the stored value has the protected form, it opens again with the
    // home folder, and the raw file doesn't contain even the first part of the plain text.
    EXPECT_TRUE(plat::IsProtectedForm(stored));
    EXPECT_EQ(plat::UnprotectSecret(g_HomePath, stored).value_or(""), "s3cret!");
    EXPECT_EQ(qtest::ReadFile(uc).find("s3cret"), std::string::npos);
    // A missing key would return the default passed here, so reading "0" proves that it was
    // written.
    EXPECT_EQ(plat::GetProfileString(uc, "VYNPROXY", "buse", ""), "0");
    EXPECT_EQ(plat::GetProfileString(uc, "VYNPROXY", "Primary", ""), "0");
    EXPECT_EQ(plat::GetProfileString(uc, "Other", "UseSpecNet", ""), "1");
    const std::string cfg = g_AppPath + "/connect.cfg";
    EXPECT_EQ(plat::GetProfileString(cfg, "Other", "AutoConnectIn", ""), "1");
    EXPECT_EQ(plat::GetProfileString(cfg, "Other", "AutoLogo", ""), "1");
    // PrimaryHost counts from 0 but the numbered keys from 1: the host at index 1 is stored under
    // HostName02.
    EXPECT_EQ(plat::GetProfileString(cfg, "HQHOST", "PrimaryHost", ""), "0");
    EXPECT_EQ(plat::GetProfileString(cfg, "HQHOST", "HostName02", ""), "深圳主站");
    const std::string sc = g_HomePath + "/syscomm.ini";
    EXPECT_EQ(plat::GetProfileString(sc, "Other", "NLB", ""), "0");
    EXPECT_EQ(plat::GetProfileString(sc, "Other", "UseDS", ""), "0");
    EXPECT_EQ(plat::GetProfileString(sc, "Other", "UseRZ", ""), "0");
    EXPECT_EQ(static_cast<unsigned>(g_ProxySettings.hasProxy), 1u);
    EXPECT_EQ(static_cast<unsigned>(g_ProxySettings.sockType), unsigned{kSockTypeSocks5});
    // In memory the password stays plain; only the file holds the protected form.
    EXPECT_STREQ(g_ProxySettings.proxyPass, "s3cret!");
    EXPECT_EQ(g_UseSpecNet, 1);
    EXPECT_EQ(g_HostLists.Kind(0).preferred, 0);

    // What was written reads back the same.
    HostLists back;
    // Loaded into fresh objects, so the values can't be left over from the globals the dialog
    // changed.
    LoadHostLists(back, cfg);
    ASSERT_EQ(back.Kind(0).Count(), 2);
    EXPECT_EQ(back.Kind(0).hosts[1].address, "127.0.0.2");
    EXPECT_EQ(back.info.hosts[0].port, 7711);
    ProxySettings p{};
    LoadProxySettings(p, uc);
    EXPECT_STREQ(p.proxyPass, "s3cret!");
    EXPECT_EQ(static_cast<unsigned>(p.proxyPort), 1081u);
}

// A password in the file without the protected form is taken as it stands. Pressing OK with no
// edit is enough to replace it, and the new form loads back to the same text.
TEST_F(CommSettingsTest, PlainPasswordOfOlderFilesIsReadAndRewrittenProtected) {
    dir.write("usercomm.ini", "[PROXY]\r\nHasProxy=1\r\nSockType=2\r\nProxyPort=3128\r\nProxyIP=127.0.0.1\r\n"
                              "ProxyUser=old\r\nProxyPass=plain-pass\r\n");
    LoadProxySettings(g_ProxySettings, UserComm());
    EXPECT_STREQ(g_ProxySettings.proxyPass, "plain-pass");
    EXPECT_EQ(static_cast<unsigned>(g_ProxySettings.proxyPort), 3128u);
    CommSettingsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.ItemText(CommSettingsDlg::kProxyPass), "plain-pass");
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(qtest::ReadFile(UserComm()).find("plain-pass"), std::string::npos);
    ProxySettings p{};
    LoadProxySettings(p, UserComm());
    EXPECT_STREQ(p.proxyPass, "plain-pass");
}

// Changes a check box, a text and a selection, so all three kinds of edit are shown to stay inside
// the dialog until OK.
TEST_F(CommSettingsTest, CancelWritesNothing) {
    const HostLists before = g_HostLists;
    CommSettingsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        CommSettingsDlg& d = Dlg(ctx);
        d.ClickItem(CommSettingsDlg::kUseProxy);
        d.SetItemText(CommSettingsDlg::kProxyPass, "x");
        d.PickItem(CommSettingsDlg::kQuoteCombo, 0);
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // SetUp creates none of these files, so their mere existence would show a write.
    EXPECT_FALSE(std::filesystem::exists(UserComm()));
    EXPECT_FALSE(std::filesystem::exists(g_AppPath + "/connect.cfg"));
    EXPECT_FALSE(std::filesystem::exists(g_HomePath + "/syscomm.ini"));
    EXPECT_EQ(static_cast<unsigned>(g_ProxySettings.hasProxy), 0u);
    EXPECT_EQ(g_HostLists.Kind(0).preferred, before.Kind(0).preferred);
}

TEST_F(CommSettingsTest, AddingHostsUpToTheLimit) {
    CommSettingsDlg dlg;
    // Handlers are used in the order queued. The click on the add button opens the editor inside
    // this handler, the second handler serves it, and only then does this one go on to press OK.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        Dlg(ctx).ClickItem(CommSettingsDlg::kQuoteAdd);
        ctx.Press(IDOK);
    });
    plat::modal::Handle([&](plat::ModalContext& ctx) {  // the host editor
        EXPECT_EQ(ctx.GetWindow()->GetWindowText(), "添加主站");
        EXPECT_EQ(ctx.ItemText(HostEditDlg::kPortId), "7709");
        ctx.SetItemText(HostEditDlg::kNameId, " 新主站 ");
        // The editor hands back the address with its blanks; the settings dialog trims it before
        // storing, so the list holds 127.0.0.7.
        ctx.SetItemText(HostEditDlg::kAddressId, "  127.0.0.7 ");
        ctx.SetItemText(HostEditDlg::kPortId, "7710");
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(g_HostLists.Kind(0).Count(), 3);
    EXPECT_EQ(g_HostLists.Kind(0).hosts[2].name, "新主站");
    EXPECT_EQ(g_HostLists.Kind(0).hosts[2].address, "127.0.0.7");
    EXPECT_EQ(g_HostLists.Kind(0).hosts[2].port, 7710);
    EXPECT_EQ(g_HostLists.Kind(0).preferred, 2);  // the new host was selected

    while (!g_HostLists.Kind(0).Full()) g_HostLists.Kind(0).hosts.push_back(MakeHost("h", "127.0.0.1"));
    // Clears the earlier dialogs' records and handlers before the second scenario.
    plat::modal::Reset();
    CommSettingsDlg full;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // With a full list the click raises a message in place of the editor, so what is queued
        // next is a plain answer and not a handler.
        Dlg(ctx).ClickItem(CommSettingsDlg::kQuoteAdd);
        ctx.Press(IDCANCEL);
    });
    plat::modal::Answer(IDOK);
    full.DoModal();
    EXPECT_TRUE(plat::modal::WasShown("主站太多，不能再增加!"));
    EXPECT_EQ(g_HostLists.Kind(0).Count(), kMaxHostCount);
}

TEST_F(CommSettingsTest, DeletingKeepsTheLastHostAndThePreferredOneFollows) {
    CommSettingsDlg one;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // The information list has a single host, so the deletion is refused and the count stays
        // 1.
        Dlg(ctx).ClickItem(CommSettingsDlg::kInfoDelete);
        ctx.Press(IDOK);
    });
    plat::modal::Answer(IDOK);
    one.DoModal();
    EXPECT_TRUE(plat::modal::WasShown("最后一个主站，不能删除!"));
    EXPECT_EQ(g_HostLists.info.Count(), 1);

    // The quote list is now Shanghai, Shenzhen, third, with index 2 preferred.
    g_HostLists.Kind(0).hosts.push_back(MakeHost("third", "127.0.0.8"));
    g_HostLists.Kind(0).preferred = 2;
    CommSettingsDlg three;
    int selAfter = -1;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        CommSettingsDlg& d = Dlg(ctx);
        // Deleting row 0 moves the others up: Shenzhen becomes row 0 and is selected, third
        // becomes row 1. Picking row 1 then makes index 1 the preferred host on OK.
        d.PickItem(CommSettingsDlg::kQuoteCombo, 0);
        d.ClickItem(CommSettingsDlg::kQuoteDelete);
        selAfter = d.GetItemSel(CommSettingsDlg::kQuoteCombo);
        d.PickItem(CommSettingsDlg::kQuoteCombo, 1);
        ctx.Press(IDOK);
    });
    plat::modal::Answer(IDOK);  // 您确定删除该主站吗？
    EXPECT_EQ(three.DoModal(), IDOK);
    EXPECT_TRUE(plat::modal::WasShown("您确定删除该主站吗？"));
    ASSERT_EQ(g_HostLists.Kind(0).Count(), 2);
    EXPECT_EQ(g_HostLists.Kind(0).hosts[0].name, "深圳主站");
    EXPECT_EQ(selAfter, 0);
    EXPECT_EQ(g_HostLists.Kind(0).preferred, 1);
    // Two hosts remain, so there must be no third numbered key; the word comes back only if the
    // key is absent.
    EXPECT_EQ(plat::GetProfileString(g_AppPath + "/connect.cfg", "HQHOST", "HostName03", "gone"), "gone");
}

TEST_F(CommSettingsTest, ProxyKindSetsThePortAndTheCredentialFields) {
    // Opens the dialog with the proxy already on, so its fields are enabled from the start.
    g_ProxySettings.hasProxy = 1;
    CommSettingsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        CommSettingsDlg& d = Dlg(ctx);
        EXPECT_EQ(d.GetItemText(CommSettingsDlg::kProxyPort), "80");
        EXPECT_TRUE(d.IsItemEnabled(CommSettingsDlg::kProxyUser));
        d.ClickItem(CommSettingsDlg::kSocks5);
        EXPECT_EQ(d.GetItemText(CommSettingsDlg::kProxyPort), "1080");
        EXPECT_TRUE(d.IsItemEnabled(CommSettingsDlg::kProxyUser));
        EXPECT_TRUE(d.IsItemEnabled(CommSettingsDlg::kProxyPass));
        // SOCKS4 keeps port 1080 but switches off user and password, which HTTP and SOCKS5 both
        // accept.
        d.ClickItem(CommSettingsDlg::kSocks4);
        EXPECT_EQ(d.GetItemText(CommSettingsDlg::kProxyPort), "1080");
        EXPECT_FALSE(d.IsItemEnabled(CommSettingsDlg::kProxyUser));
        EXPECT_FALSE(d.IsItemEnabled(CommSettingsDlg::kProxyPass));
        d.ClickItem(CommSettingsDlg::kHttp);
        EXPECT_EQ(d.GetItemText(CommSettingsDlg::kProxyPort), "80");
        // HTTP is selected here and allows credentials, so the disabled user field can only come
        // from the proxy switch itself.
        d.ClickItem(CommSettingsDlg::kUseProxy);  // off
        EXPECT_FALSE(d.IsItemEnabled(CommSettingsDlg::kProxyIP));
        EXPECT_FALSE(d.IsItemEnabled(CommSettingsDlg::kProxyUser));
        ctx.Press(IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(CommSettingsTest, LockedListsShowNamesOnlyAndFindFastestDisablesThem) {
    // Takes the addresses out of the rows and disables adding, but a host can still be chosen.
    g_CommSettingsConfig.allowHostEditing = false;
    CommSettingsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        CommSettingsDlg& d = Dlg(ctx);
        EXPECT_EQ(d.ItemString(CommSettingsDlg::kQuoteCombo, 0), " 上海主站");
        EXPECT_FALSE(d.IsItemEnabled(CommSettingsDlg::kQuoteAdd));
        EXPECT_TRUE(d.IsItemEnabled(CommSettingsDlg::kQuoteCombo));
        // SetUp cleared g_FindFastestHost, so the first click checks the box and the second tries
        // to clear it.
        d.ClickItem(CommSettingsDlg::kFindFastest);  // on
        EXPECT_FALSE(d.IsItemEnabled(CommSettingsDlg::kQuoteCombo));
        d.ClickItem(CommSettingsDlg::kFindFastest);  // off: asks, Cancel keeps it on
        EXPECT_EQ(d.IsChecked(CommSettingsDlg::kFindFastest), BST_CHECKED);
        ctx.Press(IDCANCEL);
    });
    // Answers the question raised by the second click; Cancel leaves the box checked.
    plat::modal::Answer(IDCANCEL);
    dlg.DoModal();
    EXPECT_TRUE(plat::modal::WasShown("为保障连接顺畅,建议保留[登录时查找最快的主站]的设置,\r\n"
                                      "如果取消此选项,在交易高峰期可能会出现连接异常.\r\n\r\n"
                                      "您确定取消此选项,采用人工选择主站的方式吗?"));
}

TEST_F(CommSettingsTest, OnlyHostsOfTheCurrentAreaAreListed) {
    NetAreaTable table;
    // The file is GBK, one area per line: number, short name, long name. The dialog shows the
    // short one.
    dir.write("areas.dat", plat::Utf8ToGbk("1|东|东部\n2|西|西部\n"));
    table.LoadFile(true, (dir / "areas.dat").string());
    g_pNetAreaTable = &table;
    g_CurArea = 2;
    // The first host belongs to area 1 only and drops out in area 2. The second has no areas,
    // which means it is listed everywhere.
    g_HostLists.Kind(0).hosts[0].areas = "1";
    CommSettingsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        CommSettingsDlg& d = Dlg(ctx);
        EXPECT_EQ(d.ItemCount(CommSettingsDlg::kQuoteCombo), 1);
        // Item data carries the index in the full host list: row 0 stands for host 1. With a
        // filter active, the row number alone would point at the wrong host.
        EXPECT_EQ(d.ItemData(CommSettingsDlg::kQuoteCombo, 0), 1);
        EXPECT_EQ(ctx.ItemText(CommSettingsDlg::kAreaText), "西");
        EXPECT_TRUE(d.IsItemVisible(CommSettingsDlg::kChangeArea));
        ctx.Press(IDCANCEL);
    });
    dlg.DoModal();
    // The table is a local object, so the global must let go of it before the test returns.
    g_pNetAreaTable = nullptr;
}

// ---- 测试代理 through a real proxy ----

using commtest::FreePort;

// tinyproxy on a loopback port, configured in the test's folder.
class Tinyproxy {
public:
    // Writes a configuration limited to loopback, with log and pid file in the test's folder. The
    // -d option keeps tinyproxy in the foreground, so the started process is the proxy itself. The
    // result is that of server_.Start, and the caller skips the test on false.
    bool Start(const qtest::TempDir& dir, std::uint16_t port) {
        const std::string conf = dir.write("tinyproxy.conf", "Port " + std::to_string(port) +
                                                                  "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n"
                                                                  "LogFile \"" + (dir / "tp.log").string() +
                                                                  "\"\nPidFile \"" + (dir / "tp.pid").string() +
                                                                  "\"\nAllow 127.0.0.1\n")
                                     .string();
        return server_.Start({"/usr/bin/tinyproxy", "-d", "-c", conf}, port);
    }

private:
    commtest::ProxyServer server_;
};

TEST_F(CommSettingsTest, TestProxyThroughTinyproxy) {
    // An absent or unstartable proxy skips the test instead of failing it, since that says nothing
    // about the dialog.
    if (access("/usr/bin/tinyproxy", X_OK) != 0) GTEST_SKIP() << "tinyproxy is not installed (scripts/setup installs it)";
    const std::uint16_t proxyPort = FreePort();
    Tinyproxy proxy;
    if (!proxy.Start(dir, proxyPort)) GTEST_SKIP() << "tinyproxy could not be started";
    plat::Listener quoteHost;
    // Port 0 lets the system choose a free port. The test never accepts: a listening socket is
    // enough for a TCP connect to succeed.
    ASSERT_TRUE(quoteHost.Listen(0).ok());
    g_HostLists.Kind(0).hosts = {MakeHost("本机", "127.0.0.1", quoteHost.port())};
    g_HostLists.Kind(0).preferred = 0;
    // Taken while the proxy and the quote host hold their ports, so it differs from both, and
    // nothing listens on it.
    const std::uint16_t deadPort = FreePort();

    // Makes one proxy check in a new dialog. It ends with Cancel, so nothing is saved and the next
    // run again starts with the proxy off; otherwise the click on the proxy switch would turn it
    // off.
    auto run = [&](std::uint16_t port) {
        plat::modal::Reset();
        CommSettingsDlg dlg;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            CommSettingsDlg& d = Dlg(ctx);
            d.ClickItem(CommSettingsDlg::kUseProxy);
            EXPECT_TRUE(d.IsItemVisible(CommSettingsDlg::kTestProxy));
            d.SetItemText(CommSettingsDlg::kProxyIP, "127.0.0.1");
            d.SetItemText(CommSettingsDlg::kProxyPort, std::to_string(port));
            d.ClickItem(CommSettingsDlg::kTestProxy);
            ctx.Press(IDCANCEL);
        });
        // Closes the message box that reports the result.
        plat::modal::Answer(IDOK);
        dlg.DoModal();
        // Returned by value, so the records stay usable after the dialog is gone.
        return plat::modal::Records();
    };
    EXPECT_TRUE([&] {
        // The returned temporary lives until the loop ends. Searching all records keeps the check
        // independent of how many messages were shown.
        for (const auto& r : run(proxyPort))
            if (r.text == "测试结果:通过代理连接成功.") return true;
        return false;
    }());
    EXPECT_TRUE([&] {
        for (const auto& r : run(deadPort))
            if (r.text == "测试结果:通过代理不能连接到当前行情主站.") return true;
        return false;
    }());
}

TEST_F(CommSettingsTest, HostListFileLimitsAndMissingLists) {
    std::string text = "[HQHOST]\r\nHostNum=200\r\nPrimaryHost=180\r\n";
    // Numbers start at 1 and are padded to two digits; from 100 on they take three.
    for (int i = 1; i <= 200; ++i) {
        // The first entry is the longest, with 153 bytes and a terminator: its 30 characters take
        // 90 bytes in UTF-8. snprintf would cut off anything longer than the buffer without an
        // error.
        char line[160];
        std::snprintf(line, sizeof line, "HostName%02d=%s\r\nIPAddress%02d=127.0.0.1\r\nPort%02d=%d\r\nWeight%02d=%d\r\n", i,
                      i == 1 ? "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十" : "h", i, i, i == 2 ? 70000 : 7000 + i,
                      i, i == 1 ? 300 : 5);
        text += line;
    }
    dir.write("connect.cfg", plat::Utf8ToGbk(text));
    HostLists lists;
    LoadHostLists(lists, g_AppPath + "/connect.cfg");
    EXPECT_EQ(lists.Kind(0).Count(), kMaxHostCount);
    EXPECT_EQ(lists.Kind(0).preferred, kMaxHostCount - 1);  // beyond the list: the last host
    // The 30 characters take 60 bytes in GBK. Of the 47 allowed, 23 whole two-byte characters fill
    // 46, and the odd byte is dropped.
    EXPECT_EQ(plat::GbkLength(lists.Kind(0).hosts[0].name), 46u);  // 47 bytes, not half a character
    // A weight of 300 is lowered to 100.
    EXPECT_EQ(lists.Kind(0).hosts[0].weight, 100u);
    // Port 70000 is replaced by 7709 and not cut to 16 bits, which would give 4464.
    EXPECT_EQ(lists.Kind(0).hosts[1].port, 7709);    // out of range
    EXPECT_EQ(lists.Kind(0).hosts[2].port, 7003);
    // The file has no section for these two lists, so they load empty instead of failing.
    EXPECT_EQ(lists.Kind(2).Count(), 0);
    EXPECT_EQ(lists.info.Count(), 0);
    EXPECT_EQ(lists.Kind(9).Count(), kMaxHostCount);  // outside 1..6: kind 0
}

TEST_F(CommSettingsTest, OkRoundTripsTheListsOfTheFile) {
    const std::string cfg = g_AppPath + "/connect.cfg";
    // Several keys are missing on purpose, such as Port01, Weight02 and HostType01, to show that
    // defaults filled in on loading survive a save. The folder is g_AppPath, so the dialog writes
    // to this same file.
    dir.write("connect.cfg", plat::Utf8ToGbk(
        "[HQHOST]\r\nHostNum=2\r\nPrimaryHost=1\r\nHostName01=上海\r\nIPAddress01=10.0.0.1\r\nWeight01=60\r\n"
        "Areas01=1,2\r\nYybids01=0101\r\nHostName02=深圳\r\nIPAddress02=10.0.0.2\r\nPort02=7719\r\n"
        "[INFOHOST]\r\nHostNum=1\r\nHostName01=资讯\r\nIPAddress01=10.0.0.3\r\n"
        "[WTHOST]\r\nHostNum=2\r\nHostName01=证券\r\nIPAddress01=10.0.1.1\r\nHostName02=信用\r\n"
        "IPAddress02=10.0.1.2\r\nHostType02=1\r\nPrimaryHost1=1\r\n"
        "[DSHOST]\r\nHostNum=1\r\nHostName01=扩展\r\nIPAddress01=10.0.2.1\r\n"));
    // Removes the fixture's hosts, so that all entries compared below come from the file.
    g_HostLists = HostLists{};
    LoadHostLists(g_HostLists, cfg);
    const HostLists before = g_HostLists;
    CommSettingsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // The trading centre of type 1 shows in its own box.
        EXPECT_EQ(Dlg(ctx).ItemString(CommSettingsDlg::kTradeCombo1, 0), " 信用(10.0.1.2)");
        ctx.Press(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Forces the second load to read the disk and not the cached text of the first.
    plat::ClearProfileCache();
    HostLists back;
    LoadHostLists(back, cfg);
    // The ASSERT leaves only this lambda, and it keeps the loop below from indexing past the end
    // of the shorter list. A mismatch in one list therefore doesn't stop the comparison of the
    // others.
    auto same = [](const HostList& a, const HostList& b) {
        ASSERT_EQ(a.Count(), b.Count());
        EXPECT_EQ(a.preferred, b.preferred);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(a.preferredByType[t], b.preferredByType[t]) << t;
        for (int i = 0; i < a.Count(); ++i) {
            // Adds the host's index to any failure message in the loop.
            SCOPED_TRACE(i);
            const HostEntry &x = a.hosts[static_cast<std::size_t>(i)], &y = b.hosts[static_cast<std::size_t>(i)];
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.address, y.address);
            EXPECT_EQ(x.port, y.port);
            EXPECT_EQ(x.weight, y.weight);
            EXPECT_EQ(x.areas, y.areas);
            EXPECT_EQ(x.branches, y.branches);
            EXPECT_EQ(x.hostType, y.hostType);
        }
    };
    same(back.Kind(0), before.Kind(0));
    same(back.info, before.info);
    same(back.trade, before.trade);
    same(back.Kind(2), before.Kind(2));
    // Reads the raw text, because a key that is missing and one that holds its default look the
    // same once loaded.
    const std::string text = qtest::ReadFile(dir.path() / "connect.cfg");
    EXPECT_EQ(text.find("HostType01"), std::string::npos);  // never written
    EXPECT_NE(text.find("HostType02=1"), std::string::npos);  // kept as it was
    // The second hosts had no weight, and saving adds no key for it.
    EXPECT_EQ(text.find("Weight02"), std::string::npos);
    // The branches field is stored under Yybids, so its own name must not appear as a key.
    EXPECT_EQ(text.find("Branches"), std::string::npos);
}

}  // namespace
