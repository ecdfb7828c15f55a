// The extended-market connect dialog, driven offscreen through the modal script
// against the simulated extended host over loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_connect_dlg.h"
#include "comm/ext_host.h"
#include "comm/host_list.h"
#include "comm/login_session.h"
#include "comm_fixture.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/store_fixture.h"
#include "hostsim/ext_host.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Copies the four bytes out because the callers read at offsets such as 2, 6, 11 and 19, where a
// cast pointer could be misaligned. The value is taken in the machine's own byte order, and the
// caller must make sure four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Character positions of the rich text view count code points.
std::size_t CodePoints(const std::string& utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
    // once at its lead byte. The prefix "通知: 详见 " is 15 bytes but gives 7.
    std::size_t n = 0;
    for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
    return n;
}

// Fixture that puts the dialog's globals into a known state, lends the dialog a connection and a
// request buffer through raw global pointers, and takes both back at the end. A test normally
// calls StartHost, then Run, then looks at the host's request log, the files under the home folder
// and the copies Run kept.
class ExtConnectTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        ResetExtHostSession();
        ResetLoginSession();
        g_HasDS = 1;
        g_FundMarketName = "扩展行情";
        g_DZVersion = g_HasQSFundMarket = g_HasFundMarket = g_HasHKMarket = 0;
        g_ExtConnectDone = 0;
        g_ExtCodeReload = g_ExtTimeReload = 0;
        g_AppPath = env.home();
        // The fixture owns the connection and the global only borrows it, so the global must be
        // cleared before the fixture goes away. The same holds for rb below.
        extConn = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = extConn.get();
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        // Links the dialog wants to open are recorded in `opened` instead of reaching a browser.
        // The lambda holds `this`, so TearDown has to replace it.
        SetExtConnectServices({nullptr, [this](const std::string& url) { opened.push_back(url); }, nullptr});
    }
    // Order matters: the services that capture the fixture go first, then the client side is
    // disconnected and destroyed, and only then does the simulated host stop. The globals are put
    // back so that the next test does not inherit an online flag or a host list.
    void TearDown() override {
        SetExtConnectServices({});
        SetExtHostServices({});
        if (extConn) extConn->Disconnect();
        extConn.reset();
        g_pExtHostConn = nullptr;
        if (ext) ext->Stop();
        g_pRequestBuffer = nullptr;
        g_HostLists = HostLists{};
        g_HasDS = 0;
        g_ExtHostOnline = 0;
        g_ExtConnectDone = 0;
        g_ExtCodeReload = g_ExtTimeReload = 0;
        g_DZVersion = g_HasQSFundMarket = g_HasFundMarket = g_HasHKMarket = 0;
        ResetExtHostSession();
        CommTest::TearDown();
    }

    // The host has to be running before the list is filled, because its port is read from the live
    // object. The list of kind 2 is replaced, not extended, so a test has exactly one host unless
    // it adds another. A failed ASSERT here leaves only this helper, not the calling test.
    void StartHost(hostsim::ExtHostOptions o = {}) {
        ext = std::make_unique<hostsim::ExtHost>(o);
        ASSERT_TRUE(ext->Start());
        HostList& list = g_HostLists.Kind(2);
        list.hosts = {HostEntry{"扩展一", "127.0.0.1", ext->port()}};
        list.preferred = 0;
    }

    // Runs the dialog: `inside` gets it once shown; by default it presses 连接主站
    // and waits until the dialog has ended.
    INT_PTR Run(std::function<void(ExtMarketConnectDlg&, plat::ModalContext&)> inside = {}, bool autoConnect = false) {
        // Cleared for each run, so a test that counts modal records afterwards sees only those of
        // its own dialog.
        plat::modal::Reset();
        ExtMarketConnectDlg dlg(nullptr, autoConnect);
        // The handler must be registered before DoModal, which does not return until the dialog
        // has ended. It may hold dlg and `inside` by reference because both outlive that call.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            if (inside) {
                inside(dlg, ctx);
                return;
            }
            ctx.Press(ExtMarketConnectDlg::kConnectId);
            commtest::PumpUntil([&] { return ctx.Done(); }, 30000);
        });
        const INT_PTR r = dlg.DoModal();
        // Copied out here because the dialog is destroyed when Run returns, while the tests
        // compare these lists later.
        checked = dlg.FilesChecked();
        failures = dlg.FileFailures();
        return r;
    }
    std::string Home(const std::string& rel) const { return plat::JoinPath(g_HomePath, rel); }

    storetest::StoreEnv env;
    std::unique_ptr<hostsim::ExtHost> ext;
    std::unique_ptr<QuoteConnection> extConn;
    RequestBuffer rb;
    std::vector<std::string> opened, checked, failures;
};

TEST_F(ExtConnectTest, LogsInAndBringsTheTablesUpToDate) {
    hostsim::ExtHostOptions o;
    // Two full pages of 500 and a rest of 200, so both the paging and the short last page are
    // exercised.
    o.codeCount = 1200;
    StartHost(o);
    ASSERT_EQ(Run([](ExtMarketConnectDlg& dlg, plat::ModalContext& ctx) {
                  // A handler passed to Run replaces the default one, so it has to press the
                  // button and wait for the end itself.
                  ctx.Press(ExtMarketConnectDlg::kConnectId);
                  // A picture of the download under way, when the loopback is slow enough to catch it.
                  if (commtest::PumpUntil([&] { return ctx.Done() || dlg.StatusText().find('%') != std::string::npos; },
                                          30000) &&
                      !ctx.Done()) {
                      dlg.RefreshScreen();
                      dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "ext_connect_download.png").string());
                  }
                  commtest::PumpUntil([&] { return ctx.Done(); }, 30000);
              }),
              IDOK);
    EXPECT_EQ(g_ExtConnectDone, 1);
    EXPECT_EQ(g_ExtHostOnline.load(), 1);

    // Code rows came in pages of 500, 500 and 200.
    std::vector<std::pair<std::uint32_t, int>> pages;
    // In a 9205 body the first row is a 32-bit value at offset 2 and the wanted count a 16-bit
    // value at offset 6. The client asks for 500 each time, so the last request is {1000, 500}
    // although only 200 rows are left.
    for (const hostsim::ReceivedRequest& r : ext->Requests())
        if (r.code() == 9205) pages.emplace_back(U32(r.body.data() + 2), wire::GetU16(r.body.data() + 6));
    EXPECT_EQ(pages, (std::vector<std::pair<std::uint32_t, int>>{{0, 500}, {500, 500}, {1000, 500}}));
    EXPECT_EQ(ext->CountCode(9204), 1u);
    EXPECT_GE(ext->CountCode(9203), 1u);

    // The rows and, over the reset header, the host's final one.
    const std::string code = qtest::ReadFile(Home("hq_cache/ds_code.dat"));
    // A 31-byte header followed by 64 bytes for each row: 31 + 1200 * 64 = 76831 bytes. The header
    // carries the host's stamp at offset 11 and the row count at 19.
    ASSERT_EQ(code.size(), 31u + 1200u * 64u);
    EXPECT_EQ(U32(reinterpret_cast<const std::uint8_t*>(code.data()) + 11), ext->Market()->CodeStamp());
    EXPECT_EQ(U32(reinterpret_cast<const std::uint8_t*>(code.data()) + 19), 1200u);
    // Row 0 starts directly after the header and must be byte for byte what the host holds.
    EXPECT_EQ(code.substr(31, 64), [&] {
        const std::vector<std::uint8_t> row = ext->Market()->CodeRow(0);
        return std::string(row.begin(), row.end());
    }());
    // A fresh store reads the file back, which shows that the written table can be loaded and not
    // just that its size fits.
    StockDataManager store;
    ASSERT_EQ(LoadExtCodeTable(store), 1);
    EXPECT_EQ(store.GetExtCount(), 1200);

    // Without options only the commodity file is checked, and fetched while missing.
    EXPECT_EQ(checked, (std::vector<std::string>{"vynbase/code2gp.dat"}));
    EXPECT_EQ(qtest::ReadFile(Home("hq_cache/code2gp.dat")), *ext->Market()->ReferenceFile("vynbase/code2gp.dat"));
    EXPECT_TRUE(failures.empty());

    // Connecting again with everything current: no pages, and the file with the
    // host's length and MD5 is not fetched again.
    extConn->Disconnect();
    // The link is closed and the flag cleared so that the second run has to connect from the
    // start.
    g_ExtHostOnline = 0;
    // The host's log runs on across both dialogs, so the counts are noted first and compared
    // after. The 9304 count reaches 2, one for each run, while the 9305 count stays where it was.
    const std::size_t pieces = ext->CountCode(9305), codePages = ext->CountCode(9205);
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(ext->CountCode(9205), codePages);
    EXPECT_EQ(ext->CountCode(9304), 2u);
    EXPECT_EQ(ext->CountCode(9305), pieces);
    EXPECT_EQ(checked, (std::vector<std::string>{"vynbase/code2gp.dat"}));
}

// Walks the state function directly, with no host or dialog. The expected chains also fix the
// order: state 0 comes first, and the states of several options together are not in numeric order.
TEST_F(ExtConnectTest, ReferenceChainFollowsTheOptions) {
    struct Case {
        const char* what;
        int dz, qs, fund, hk;
        std::uint32_t flag32;
        std::vector<int> chain;
    };
    const Case cases[] = {
        {"no options", 0, 0, 0, 0, 0, {0}},
        {"commodities", 1, 0, 0, 0, 0, {0, 6}},
        {"open funds", 0, 0, 1, 0, 0, {0, 8, 9, 10}},
        {"Hong Kong", 0, 0, 0, 1, 0, {0, 1}},
        {"extended account", 0, 0, 0, 0, 1, {0, 4, 5, 2}},
        {"everything", 1, 1, 1, 1, 1, {0, 6, 7, 8, 9, 10, 1, 4, 5, 2}},
    };
    for (const Case& c : cases) {
        g_DZVersion = c.dz;
        g_HasQSFundMarket = c.qs;
        g_HasFundMarket = c.fund;
        g_HasHKMarket = c.hk;
        const std::uint32_t flag = c.flag32;
        // Only the third service is supplied; it returns the flag word of the case. The flag is
        // copied into the lambda, so it does not depend on the loop variable.
        SetExtHostServices({nullptr, nullptr, [flag] { return flag; }, nullptr});
        std::vector<int> chain;
        // A negative state ends the chain. The limit of 20, twice the longest expected chain,
        // turns an endless cycle into a failed comparison instead of a hang.
        for (int s = 0; s >= 0 && chain.size() < 20; s = NextExtReferenceState(s)) chain.push_back(s);
        EXPECT_EQ(chain, c.chain) << c.what;
    }
    EXPECT_STREQ(ExtReferenceFileAt(5).hostName, "cfg/linktable.txt");
    EXPECT_STREQ(ExtReferenceFileAt(5).localName, "hq_cache/linktable.txt");
}

TEST_F(ExtConnectTest, ReferenceFilesAreFetchedCheckedAndWrittenSafely) {
    qtest::TempDir served;
    std::string big(65000, '\0');
    // The pattern repeats every 251 bytes, and 30000 is not a multiple of that (remainder 131). A
    // piece written at the wrong offset therefore shows up in the comparison of the whole file.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
    served.write("vynbase/code2gp.dat", big);
    served.write("vynbase/dzcode.ini", "[DZ]\r\nA=1\r\n");
    hostsim::ExtHostOptions o;
    o.referenceDir = served.str();
    StartHost(o);
    g_DZVersion = 1;
    g_HasQSFundMarket = 1;  // the host has no qsfund.txt: nothing is written
    // A local copy of the right length whose MD5 differs; the commodity file's
    // place is taken by a folder, so it cannot be written.
    std::string stale = big;
    // One flipped bit keeps the length at 65000, so a check of the length alone would take the
    // stale copy as current. Only the MD5 gives it away.
    stale[123] ^= 1;
    env.WriteRaw("hq_cache/code2gp.dat", stale);
    ASSERT_TRUE(plat::CreateFolders(Home("hq_cache/dzcode.ini")));
    // The dialog still ends with IDOK: neither a file the host lacks nor one that cannot be
    // written stops the chain or fails the connection.
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(checked, (std::vector<std::string>{"vynbase/code2gp.dat", "vynbase/dzcode.ini", "vynbase/qsfund.txt"}));
    std::vector<std::uint32_t> offsets;
    // A 9305 body holds the offset at 6 and the file name from 10. For 65000 bytes the offsets are
    // 0, 30000 and 60000, the last piece being 5000 bytes long.
    for (const hostsim::ReceivedRequest& r : ext->Requests())
        if (r.code() == 9305 && std::string(reinterpret_cast<const char*>(r.body.data()) + 10) == "vynbase/code2gp.dat")
            offsets.push_back(U32(r.body.data() + 6));
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 30000, 60000}));
    EXPECT_EQ(qtest::ReadFile(Home("hq_cache/code2gp.dat")), big);
    EXPECT_FALSE(plat::FileExists(Home("hq_cache/qsfund.txt")));
    // The unwritable file was reported, not passed over as done.
    EXPECT_EQ(failures, (std::vector<std::string>{"hq_cache/dzcode.ini"}));
    bool told = false;
    for (const std::string& m : messages) told = told || m == "更新大宗商品信息失败!";
    EXPECT_TRUE(told);
    // The folder in the file's place must survive the failed write.
    EXPECT_TRUE(plat::FolderExists(Home("hq_cache/dzcode.ini")));
}

TEST_F(ExtConnectTest, RefusalAndTimeoutLeaveTheDialogIdle) {
    struct Case {
        const char* what;
        // Each case starts its own host, since refusal is an option given at start and silence is
        // a script set afterwards.
        std::function<void()> prepare;
        std::string status;
    };
    const Case cases[] = {
        {"refused login",
         [this] {
             hostsim::ExtHostOptions o;
             o.refuseText = "该账号无权使用扩展行情";
             StartHost(o);
         },
         "该账号无权使用扩展行情"},
        {"silent host: the reply timer runs out twice",
         [this] {
             StartHost();
             ext->SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
                 // An empty list of writes means the host takes the request and sends nothing
                 // back. Returning nullopt leaves the other codes to its usual answers.
                 if (r.code() == 9300) return std::vector<hostsim::Write>{};
                 return std::nullopt;
             });
         },
         "连接超时!"},
    };
    // Shortens the reply timer so that two timeouts fit into the wait below. It is a global, so it
    // is set back to 20 after the loop.
    g_ExtConnectTimeout = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        std::string status;
        bool buttonEnabled = false;
        int attempts = 0;
        const INT_PTR r = Run([&](ExtMarketConnectDlg& dlg, plat::ModalContext& ctx) {
            ctx.Press(ExtMarketConnectDlg::kConnectId);
            // Both attempts of a silent host: real time for the loopback, the
            // reply timer on the dialog's own clock.
            for (int i = 0; i < 100 && !(dlg.IsItemEnabled(ExtMarketConnectDlg::kConnectId) &&
                                         dlg.StatusText() == c.status);
                 ++i)
                commtest::PumpFor(30);
            // The loop above ends once the button is enabled and the status matches, or after 100
            // rounds of 30 ms. The values are read here, while the dialog is still up, and judged
            // after Run.
            status = dlg.StatusText();
            buttonEnabled = dlg.IsItemEnabled(ExtMarketConnectDlg::kConnectId);
            attempts = dlg.Attempts();
            dlg.RefreshScreen();
            dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "ext_connect_idle.png").string());
            ctx.Press(ExtMarketConnectDlg::kCancelId);
        });
        EXPECT_EQ(r, IDCANCEL);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(buttonEnabled);
        EXPECT_EQ(g_ExtConnectDone, 0);
        EXPECT_EQ(g_ExtHostOnline.load(), 0);
        if (c.status == "连接超时!") {
            EXPECT_EQ(ext->CountCode(9300), 2u);  // one retry at once, then idle
            EXPECT_EQ(attempts, 2);
        }
        // One host: no question about measuring the hosts again.
        EXPECT_EQ(plat::modal::Records().size(), 1u);
        for (const std::string& m : messages) EXPECT_NE(m, "连接超时,重新检测新的可用主站吗?");
        ext->Stop();
    }
    g_ExtConnectTimeout = 20;
}

TEST_F(ExtConnectTest, WithTwoHostsTheSecondFailureAsksAboutMeasuring) {
    StartHost();
    ext->SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 9300) return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    // Both entries lead to the same simulated host. What matters is that the list has two, since
    // with a single host the question is not asked.
    g_HostLists.Kind(2).hosts.push_back(HostEntry{"扩展二", "127.0.0.1", ext->port()});
    std::vector<std::string> asked;
    SetMessageBoxSink([&](HWND, const std::string& text, UINT flags, const std::string&) {
        asked.push_back(text);
        // The low four bits of the flags select the buttons. Only an OK/Cancel box is answered
        // with Cancel; other boxes keep the default answer.
        return (flags & 0xF) == MB_OKCANCEL ? static_cast<int>(IDCANCEL) : DefaultMessageAnswer(flags);
    });
    g_ExtConnectTimeout = 1;
    const int findFastest = g_FindFastestHost;
    // Switched off so that measuring could only come from the question, which is what the 9301
    // count of 0 relies on. The old value is restored after the run.
    g_FindFastestHost = 0;
    std::string status;
    bool enabled = false;
    Run([&](ExtMarketConnectDlg& dlg, plat::ModalContext& ctx) {
        ctx.Press(ExtMarketConnectDlg::kConnectId);
        // The question appears only after both attempts have timed out. The short pump after it
        // lets the dialog go idle before its state is read.
        commtest::PumpUntil([&] { return !asked.empty(); }, 10000);
        commtest::PumpFor(20);
        status = dlg.StatusText();
        enabled = dlg.IsItemEnabled(ExtMarketConnectDlg::kConnectId);
        ctx.Press(ExtMarketConnectDlg::kCancelId);
    });
    g_ExtConnectTimeout = 20;
    g_FindFastestHost = findFastest;
    EXPECT_EQ(asked, (std::vector<std::string>{"连接超时,重新检测新的可用主站吗?"}));
    EXPECT_EQ(ext->CountCode(9300), 2u);
    EXPECT_EQ(ext->CountCode(9301), 0u);  // Cancel: no measuring
    EXPECT_EQ(status, "连接超时!");
    EXPECT_TRUE(enabled);
}

TEST_F(ExtConnectTest, MeasuringPicksAndSavesTheHostThatAnswers) {
    StartHost();
    HostList& list = g_HostLists.Kind(2);
    // Inserting at the front moves the answering host from index 0 to 1, and the preferred index
    // is then pointed at the dead entry. A result of 1 can thus only come from measuring. `list`
    // refers to the global list, so the dialog's choice is visible through it.
    list.hosts.insert(list.hosts.begin(), HostEntry{"无人", "127.0.0.1", 1});  // nothing listens there
    list.preferred = 0;
    const int findFastest = g_FindFastestHost;
    g_FindFastestHost = 1;
    const INT_PTR r = Run();
    g_FindFastestHost = findFastest;
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(list.preferred, 1);
    // The choice must also reach the host list file, with the same zero-based index.
    EXPECT_NE(qtest::ReadFile(HostListFile()).find("PrimaryHost=1"), std::string::npos);
}

TEST_F(ExtConnectTest, ALinkClosedByTheHostIsConnectedAgain) {
    StartHost();
    ext->SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        // Leaving 9204 unanswered holds the dialog at a known point after the login, so the link
        // can be cut while work is still pending.
        if (r.code() == 9204) return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    int attempts = 0;
    Run([&](ExtMarketConnectDlg& dlg, plat::ModalContext& ctx) {
        ctx.Press(ExtMarketConnectDlg::kConnectId);
        ASSERT_TRUE(commtest::PumpUntil([&] { return ext->CountCode(9204) == 1; }, 10000));
        ext->DropClients();
        // A second 9204 shows that the dialog connected, logged in again and went back to the same
        // step without a button press.
        commtest::PumpUntil([&] { return ext->CountCode(9204) == 2; }, 10000);
        attempts = dlg.Attempts();
        ctx.Press(ExtMarketConnectDlg::kCancelId);
    });
    // The host saw two 9300 requests, yet the attempt count still reads 1, unlike the silent host
    // above, where the retry raises it to 2.
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(ext->CountCode(9300), 2u);
    EXPECT_EQ(g_ExtConnectDone, 0);
}

TEST_F(ExtConnectTest, WelcomeTextAndItsLinks) {
    StartHost();
    // The welcome file is stored in GBK, while the view's text is compared as UTF-8, so the dialog
    // has to convert it.
    env.WriteRaw("dsys.dat", plat::Utf8ToGbk("通知: 详见 http://example.com/notice 或 file:///etc/passwd 。"));
    std::string caption, text;
    const INT_PTR r = Run([&](ExtMarketConnectDlg& dlg, plat::ModalContext& ctx) {
        caption = dlg.GetWindowText();
        auto* view = dlg.ItemAs<plat::RichTextView>(ExtMarketConnectDlg::kTextId);
        ASSERT_NE(view, nullptr);
        text = view->GetText();
        commtest::PumpFor(50);
        dlg.RefreshScreen();
        dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "ext_connect_welcome.png").string());
        for (const char* target : {"http://example.com/notice", "file:///etc/passwd"}) {
            const std::string all = view->GetText();
            // find gives a byte offset, but the link range counts characters, so the text before
            // the link is measured in code points. The targets are plain ASCII, which is why
            // strlen serves as their length.
            const std::size_t at = CodePoints(all.substr(0, all.find(target)));
            // Builds the notification a rich text control sends when the button goes down on a
            // link. SendMessage returns only after it is handled, so a local struct is enough.
            plat::EnLink link;
            link.hdr.hwndFrom = view->hwnd();
            link.hdr.idFrom = ExtMarketConnectDlg::kTextId;
            link.hdr.code = EN_LINK;
            link.msg = WM_LBUTTONDOWN;
            link.chrg = {static_cast<LONG>(at), static_cast<LONG>(at + std::strlen(target))};
            dlg.SendMessage(WM_NOTIFY, ExtMarketConnectDlg::kTextId, reinterpret_cast<LPARAM>(&link));
        }
        ctx.Press(ExtMarketConnectDlg::kCancelId);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(caption, "连接扩展行情主站");
    EXPECT_NE(text.find("http://example.com/notice"), std::string::npos);
    // Both links were clicked, but only the http one reaches the opener; the file link must be
    // ignored.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/notice"}));
    EXPECT_EQ(ext->CountCode(9300), 0u);  // nothing connects before 连接主站
}

TEST_F(ExtConnectTest, ConnectsByItselfWhenAsked) {
    StartHost();
    std::string welcome;
    const INT_PTR r = Run(
        [&](ExtMarketConnectDlg& dlg, plat::ModalContext& ctx) {
            // Read before any pumping, while the view still shows the text for a connection in
            // progress. The button is never pressed here: the `true` passed to Run starts the
            // connection.
            welcome = dlg.ItemAs<plat::RichTextView>(ExtMarketConnectDlg::kTextId)->GetText();
            commtest::PumpUntil([&] { return ctx.Done(); }, 30000);
        },
        true);
    EXPECT_EQ(r, IDOK);
    EXPECT_NE(welcome.find("软件正在连接到服务器"), std::string::npos);
    EXPECT_EQ(ext->CountCode(9300), 1u);
}

}  // namespace
