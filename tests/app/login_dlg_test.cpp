// The login dialog, run offscreen through the modal script against the simulated
// host over loopback: the whole first login, what a second login skips, the
// advanced tab with the account module, the failures and their texts (timers on
// the virtual clock), the host order after a failure, offline, the risk
// disclosure, relay and proxy logins, and the hooks the login installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "../comm/proxy_server.h"
#include "app/login/l2_account_dlg.h"
#include "app/login/login_dlg.h"
#include "app/config/password_store.h"
#include "app/login/login_services.h"
#include "comm/net_areas.h"
#include "app/startup/risk_disclosure_dlg.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/request_catalogue.h"
#include "comm/supervision.h"
#include "core/instrument_store.h"
#include "hostsim/demo_host.h"
#include "hostsim/file_answers.h"
#include "hostsim/synthetic_market.h"
#include "libs/usercomm/user_comm.h"
#include "login_fixture.h"
#include "platform/bitmap.h"
#include "platform/ctl_tab.h"
#include "platform/sysmetrics.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/process.h"

namespace {

using D = LoginDlg;

// Puts the low byte first, so the bytes F4 01 read as 500, the start row of a table's second page.
// It works from single bytes and so needs no alignment.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Copies four bytes in the machine's own byte order, because offsets such as 42 and 46 in a table
// file are not multiples of four. There is no bounds check here: the caller must know that the
// string has at least `at` + 4 bytes.
std::uint32_t U32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// Several callers drop the result and let a later check show the failure, for instance the result
// expected of Run. Where the next step would mean nothing without the awaited state, the call is
// wrapped in ASSERT_TRUE.
bool PumpUntil(const std::function<bool()>& pred, int limitMs = 20000) { return commtest::PumpUntil(pred, limitMs); }

struct Host {
    std::string name;
    std::uint16_t port;
};

// Each test configures files and globals, runs one or more dialogs through Run, and then compares
// what the host received with what the dialog reported. The dialog finds its connection, request
// buffer and hooks through process-wide globals, so SetUp and TearDown must put them in place and
// take them away as pairs.
class LoginDlgTest : public logintest::LoginTest {
protected:
    // Order matters here: leftovers of an earlier test are reset first, the host has its market
    // before it can receive a request, and the connection and buffer are published in their
    // globals before the login services are installed.
    void SetUp() override {
        logintest::LoginTest::SetUp();
        plat::EventLoop::Get().UseRealTime();
        plat::modal::Reset();
        ResetLoginSession();
        ResetLoginRunState();
        g_FindFastestHost = 0;
        g_pNetAreaTable = nullptr;
        home.write("hq_cache/.keep", "");
        home.write("tmp/.keep", "");
        // With 600 rows a market a code table needs two pages, starting at rows 0 and 500, so the
        // paging itself is exercised. Tests that want a single page put in a smaller market.
        market = std::make_shared<hostsim::SyntheticMarket>(7, 600);
        host.SetMarket(market);
        ASSERT_TRUE(host.Start());
        conn = std::make_unique<QuoteConnection>(0);
        g_pMainHostConn = conn.get();
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        InstallLoginServices();
        // Every message box is recorded before it is answered. The sink looks at `answer` at the
        // time of the call, so a test can set or change it after SetUp; without one the box gets
        // the default answer for its flags.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            return answer ? answer(text) : DefaultMessageAnswer(flags);
        });
    }
    // Takes down in the reverse sense of SetUp. The message sink and the host script go first
    // because they hold references to this object or to locals of the test; the connection is
    // closed before the host stops, and the globals are cleared before the members they point to
    // are destroyed.
    void TearDown() override {
        SetMessageBoxSink({});
        host.SetScript({});
        g_pRequestBuffer = nullptr;
        // TearDown also runs when SetUp stopped at an assertion, and if the host did not start
        // there is no connection yet.
        if (conn) conn->Disconnect();
        conn.reset();
        g_pMainHostConn = nullptr;
        host.Stop();
        ReleaseLoginServices();
        ResetCatalogueHooks();
        SetExtHostServices({});
        SetFrameServices({});
        SetOpenPageHook({});
        SetLoginHooks({});
        ResetLoginSession();
        ResetLoginRunState();
        g_RiskDisclosureShown = 0;
        GetChromeSettings().chosenHostName.clear();
        plat::modal::Reset();
        // Delivers what the closed dialogs may have left in the queue now, so that it does not
        // arrive in the middle of the next test.
        plat::EventLoop::Get().PumpMessages();
        plat::EventLoop::Get().UseRealTime();
        logintest::LoginTest::TearDown();
    }

    // connect.cfg with these quote hosts and more lines.
    void Config(const std::vector<Host>& hosts, const std::string& more = "") {
        // PrimaryHost counts from 0 while the key suffixes count from 01. An entry 1 in `attempts`
        // therefore means the host written here as HostName02.
        std::string c = "[HQHOST]\r\nHostNum=" + std::to_string(hosts.size()) + "\r\nPrimaryHost=0\r\n";
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            char n[8];
            std::snprintf(n, sizeof n, "%02zu", i + 1);
            c += std::string("HostName") + n + "=" + hosts[i].name + "\r\nIPAddress" + n + "=127.0.0.1\r\nPort" + n +
                 "=" + std::to_string(hosts[i].port) + "\r\n";
        }
        // `more` lands behind the [HQHOST] keys, so it has to begin with a section line of its own
        // or its keys would belong to the host list. A test that writes the file again between two
        // logins also clears the profile cache, so that the new text is read.
        App("connect.cfg", c + more);
    }
    // The port is known once SetUp has started the host, so this belongs in the test body.
    void ConfigDemo(const std::string& more = "") { Config({{"模拟主站", host.port()}}, more); }

    // Runs a first-login dialog; `inside` gets it once shown (default: press 登录
    // and wait until the dialog has ended).
    INT_PTR Run(std::function<void(D&, plat::ModalContext&)> inside = {}) {
        // The handler has to be registered before DoModal, which runs it while the dialog is open.
        // Both the dialog and the handler live in this call, so nothing of the dialog can be
        // looked at after Run returns except what was copied out.
        D dlg(nullptr, true);
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            if (inside) {
                inside(dlg, ctx);
            } else {
                ctx.Press(IDOK);
                PumpUntil([&] { return ctx.Done(); });
            }
            // The attempts are copied in either case, but the status and the button state only
            // from a dialog still open. A test that closes the dialog itself must therefore copy
            // the status inside its own function, before the closing press.
            attempts = dlg.Attempts();
            if (!ctx.Done()) {
                status = dlg.StatusText();
                idle = dlg.IsItemEnabled(IDOK);
            }
        });
        return dlg.DoModal();
    }
    // Presses 登录 and waits until the attempt is over (idle again or ended).
    static bool PressAndSettle(D& dlg, plat::ModalContext& ctx) {
        // This relies on the press disabling the button before it returns while an attempt is
        // running. When the login is turned down on the spot, as for an empty user, the button is
        // already enabled again and the wait ends at once.
        ctx.Press(IDOK);
        return PumpUntil([&] { return ctx.Done() || dlg.IsItemEnabled(IDOK); });
    }

    // The host's own answer of a code, changed by `edit`; other codes unchanged.
    void Patch(std::map<std::uint16_t, std::function<void(std::vector<std::uint8_t>&)>> edits) {
        // The script shares ownership of the market in use now. If a test replaces `market` later,
        // an installed patch goes on answering from the old one until Patch is called again.
        auto mk = market;
        host.SetScript([mk, edits](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            const auto it = edits.find(r.code());
            // Two results are easily confused: nullopt leaves the request to the host's normal
            // answer, while an empty list of writes, used by other scripts in these tests, takes
            // the request and sends nothing, so the dialog is left waiting.
            if (it == edits.end()) return std::nullopt;
            hostsim::HostSession session;
            // The answer is made in a fresh session, so it cannot depend on earlier requests of
            // the link. If the market has no answer, the edit gets an empty body, and an edit that
            // indexes a fixed byte would then be out of range.
            std::vector<std::uint8_t> body = mk->Answer(session, r.body).value_or(std::vector<std::uint8_t>{});
            it->second(body);
            // The reply repeats the sequence number and tag of the request, so that it is matched
            // to that request as the host's own answer would be.
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body), 0}};
        });
    }
    // The list runs over all logins of the test. To look at a later login alone, note the request
    // count before it and skip that many entries.
    std::vector<std::uint16_t> Codes() const {
        std::vector<std::uint16_t> out;
        for (const auto& r : host.Requests()) out.push_back(r.code());
        return out;
    }
    // The files the system data steps asked for, in order.
    std::vector<std::string> FilesAsked() const {
        std::vector<std::string> out;
        // The name starts at byte 2 and is read up to its terminating zero. Shorter bodies are
        // passed over, which leaves at least 40 bytes for the name.
        for (const auto& r : host.Requests())
            if (r.code() == 709 && r.body.size() >= 42) out.emplace_back(reinterpret_cast<const char*>(r.body.data() + 2));
        return out;
    }
    std::string Table(int m) const { return qtest::ReadFile(home / (m == 0 ? "hq_cache/szex.tnf" : "hq_cache/shex.tnf")); }
    // The whole text must match; a box that adds a host name to a constant is not found by the
    // constant alone.
    bool WasAsked(const std::string& text) const {
        return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
    }
    // The date is a Tuesday, so the hour and minute decide whether the time is before the opening.
    // From here on the timers follow AdvanceTime and not the wall clock, and a test goes back to
    // real time after its run.
    void UseVirtualClock(int hour, int minute) {
        plat::clock_control::SetVirtualLocal(2024, 3, 5, hour, minute, 0);
        plat::EventLoop::Get().UseVirtualTime();
    }

    // The host has its own pointer to the market, so a test that assigns a new one must also call
    // SetMarket.
    std::shared_ptr<hostsim::SyntheticMarket> market;
    hostsim::DemoHost host;
    std::unique_ptr<QuoteConnection> conn;
    RequestBuffer rb;
    // Texts in the order shown, added up over all runs of a test; tests that loop over cases clear
    // it at the start of each.
    std::vector<std::string> boxes;
    std::function<int(const std::string&)> answer;
    // The zero-based host indexes the last dialog tried, in order and with repeats: {0, 0, 0} is
    // one host tried three times.
    std::vector<int> attempts;
    std::string status;
    bool idle = false;
};

// Codes with runs of repeated pages and batches written once.
std::vector<std::uint16_t> Collapsed(const std::vector<std::uint16_t>& codes) {
    std::vector<std::uint16_t> out;
    // Merging is limited to 1104, 16 and 15, whose number depends on the market size: 1102, 1104,
    // 1104, 1102 becomes 1102, 1104, 1102. The 709 requests stay separate, so that the number of
    // files asked for remains visible.
    for (std::uint16_t c : codes)
        if (out.empty() || out.back() != c || (c != 1104 && c != 16 && c != 15)) out.push_back(c);
    return out;
}

TEST_F(LoginDlgTest, TheFirstLoginFetchesEverythingAndTheSecondStopsAfterTheHostNote) {
    ConfigDemo("[Other]\r\nAutoLogo=1\r\n");
    // Tab 1 offers the hosts of connect.cfg's [HQHOST]; tab 0 is the advanced tab with the
    // [L2HOST] list and the account module.
    g_LoginTab = 1;
    ASSERT_EQ(Run([&](D&, plat::ModalContext& ctx) { PumpUntil([&] { return ctx.Done(); }); }), IDOK)
        << "AutoLogo presses the login button itself";

    // The order is the contract: the first 709 is the customer file fetched before the host note,
    // then comes a count (1102) and its pages (1104) for each market, and the remaining six 709
    // are the files that follow the tables. The names below must agree with these seven.
    const std::vector<std::uint16_t> expected = {30, 13, 4059, 709, 2, 5, 4062, 1102, 1104, 1102, 1104,
                                                 709, 709, 709, 709, 709, 709, 16, 15};
    EXPECT_EQ(Collapsed(Codes()), expected);
    EXPECT_EQ(FilesAsked(), (std::vector<std::string>{"customcfg_vyn.zip", "block_gn.dat", "block_fg.dat",
                                                      "block_zs.dat", "vynhy.cfg", "vynzsbase.cfg", "zhb.zip"}));
    // 600 rows a market in pages of 500, market 0 first.
    std::vector<std::pair<int, int>> pages;
    // Both requests carry the market at byte 2, but only 1104 has a start row, at byte 4. A count
    // request is entered with -1 so that its place before the pages is checked too.
    for (const auto& r : host.Requests())
        if (r.code() == 1104 || r.code() == 1102) pages.emplace_back(U16(r.body.data() + 2), r.code() == 1104 ? U16(r.body.data() + 4) : -1);
    EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{0, -1}, {0, 0}, {0, 500}, {1, -1}, {1, 0}, {1, 500}}));
    EXPECT_GT(host.CountCode(16), 1u) << "batches of 100";
    EXPECT_GT(host.CountCode(15), 1u) << "batches of 200";

    // Both tables carry the host's date and stamp, and load with the host's counts.
    for (int m = 0; m < 2; ++m) {
        const std::string t = Table(m);
        // The header checked here is the host address as zero-terminated text at 0 and two
        // four-byte stamps at 42 and 46, so it ends at byte 50.
        ASSERT_GE(t.size(), 50u);
        EXPECT_EQ(std::string(t.data()), "127.0.0.1");
        EXPECT_EQ(U32(t, 42), market->StampA(m));
        EXPECT_EQ(U32(t, 46), market->StampB(m));
    }
    {
        // A new store reads the files from disk, which shows that the login left complete tables
        // behind and not just a right header.
        StockDataManager store;
        ASSERT_EQ(store.LoadCodeTables(0), 1);
        EXPECT_EQ(store.GetStockCount(0), static_cast<int>(market->Exchange(0).size()));
        // The store numbers the second exchange 4, while the host's requests and the table files
        // call it 1.
        EXPECT_EQ(store.GetStockCount(4), static_cast<int>(market->Exchange(1).size()));
    }
    EXPECT_EQ(g_OfflineMode, 0);
    EXPECT_EQ(GetChromeSettings().chosenHostName, "模拟主站");

    // The second login: the tables match; nothing after the host note.
    const std::size_t before = host.RequestCount();
    // AutoLogo is still in the configuration, so this dialog logs in without a press as well.
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) { PumpUntil([&] { return ctx.Done(); }); if (!ctx.Done()) ADD_FAILURE() << dlg.StatusText() << " " << ReadApp("connect.cfg"); }), IDOK);
    const std::vector<std::uint16_t> all = Codes();
    EXPECT_EQ(std::vector<std::uint16_t>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::uint16_t>{30, 13, 4059, 709, 2, 5, 4062}));
}

// The host renames an instrument: once the table is fetched again and the store
// built again from the files, the instrument answers to its new code only, at
// the running index it had.
TEST_F(LoginDlgTest, ARenamedInstrumentAnswersToItsNewCodeAfterTheTableIsFetchedAgain) {
    ConfigDemo();
    g_LoginTab = 1;
    ASSERT_EQ(Run(), IDOK);
    StockDataManager store;
    ASSERT_EQ(store.LoadCodeTables(0), 1);
    // The length is given because the code is taken as exactly six characters and not as
    // terminated text.
    const std::string old(market->Exchange(0)[3].code, 6);
    const std::string renamed = "009999";
    const int index = store.GetIndexByCode(old.c_str(), 0);
    ASSERT_EQ(index, 3);
    ASSERT_EQ(store.GetStockByCode(renamed.c_str(), 0), nullptr);  // the lookups have been built

    Patch({{1104, [old, renamed](std::vector<std::uint8_t>& body) {
                // A page is a two-byte row count followed by rows of 29 bytes that begin with the
                // code, so row 3 starts at 2 + 29 * 3 = 89. The second condition stops at the end
                // of the body if the count promises more than is there.
                const std::size_t rows = body.size() >= 2 ? U16(body.data()) : 0;
                for (std::size_t i = 0; i < rows && 2 + 29 * (i + 1) <= body.size(); ++i)
                    if (std::memcmp(body.data() + 2 + 29 * i, old.data(), 6) == 0)
                        std::memcpy(body.data() + 2 + 29 * i, renamed.data(), 6);
            }}});
    ASSERT_EQ(ResetCodeTableHeader(0), 1);  // the next login fetches the table again
    ASSERT_EQ(Run(), IDOK);
    ASSERT_NE(Table(0).find(renamed), std::string::npos);

    // The same store object loads again on purpose. Its lookups were built from the old table, and
    // a reload that only added to them would still find the old code.
    ASSERT_EQ(store.LoadCodeTables(0), 1);
    EXPECT_EQ(store.GetIndexByCode(renamed.c_str(), 0), index);
    EXPECT_EQ(store.GetStockByCode(renamed.c_str(), 0), store.GetStockByIndex(index));
    // An unknown code gives -1 from the index lookup and a null pointer from the record lookup.
    EXPECT_EQ(store.GetIndexByCode(old.c_str(), 0), -1);
    EXPECT_EQ(store.GetStockByCode(old.c_str(), 0), nullptr);
}

// Each case turns on one switch and checks both which files are added and where they come in the
// order, since the whole list is compared.
TEST_F(LoginDlgTest, SystemDataStepsFollowTheSwitchesAndTheLoginData) {
    market = std::make_shared<hostsim::SyntheticMarket>(7, 150);  // one page a market
    host.SetMarket(market);
    struct Case {
        const char* what;
        const char* other;  // [Other] lines
        bool capability;    // the login data's first flag byte
        std::vector<std::string> files;
    };
    const std::vector<std::string> a = {"customcfg_vyn.zip"};
    const std::vector<std::string> b = {"block_gn.dat", "block_fg.dat", "block_zs.dat", "vynhy.cfg", "vynzsbase.cfg"};
    // Takes the first list by value and appends to that copy, so the shared lists `a` and `b` stay
    // unchanged from case to case.
    auto join = [](std::vector<std::string> x, const std::vector<std::string>& y) {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    // The additions go to different places: the XML and cache files come between the customer file
    // and the block files, zd.zip just before zhb.zip, and jg.zip after it.
    const Case cases[] = {
        {"plain", "", false, join(join(a, b), {"zhb.zip"})},
        {"interface switch", "InterfaceSwitch=1\r\n", false, join(join(a, b), {"zd.zip", "zhb.zip"})},
        {"capability byte", "", true, join(join(a, b), {"zhb.zip", "jg.zip"})},
        {"XML functions", "HasXMLFunc=1\r\n", false,
         join(join(join(a, {"xml/olvu_std.xml", "cw/cwview.zip", "xml/olvu_qs.xml"}), b), {"zhb.zip"})},
        {"cache file", "CacheFileName=hqcache.zip\r\n", false, join(join(join(a, {"xml/hqcache.zip"}), b), {"zhb.zip"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One table that does not match is enough to carry the login past the host note to the
        // files that follow; with both tables matching those would not be asked for.
        home.write("hq_cache/szex.tnf", "");  // fetched again each time
        ConfigDemo(std::string("[Other]\r\n") + c.other);
        plat::ClearProfileCache();
        g_HasXMLFunc = std::string(c.other).find("HasXMLFunc") != std::string::npos;  // a start-up switch
        g_LoginTab = 1;
        // Byte 58 of the login data is the flag that later answers enhancedQuoteService. The other
        // branch removes the script, because otherwise the cases after the capability case would
        // inherit its patch.
        if (c.capability) Patch({{13, [](std::vector<std::uint8_t>& b) { b[58] = 1; }}});
        else host.SetScript({});
        const std::size_t before = host.Requests().size();
        ASSERT_EQ(Run(), IDOK);
        std::vector<std::string> asked;
        std::size_t seen = 0;
        for (const auto& r : host.Requests()) {
            // The count goes up for every request, before its code is looked at, so exactly the
            // requests of the earlier cases are skipped.
            if (seen++ < before || r.code() != 709) continue;
            asked.emplace_back(reinterpret_cast<const char*>(r.body.data() + 2));
        }
        EXPECT_EQ(asked, c.files);
        EXPECT_EQ(GetUiStateHooks().enhancedQuoteService(), c.capability);
    }
}

TEST_F(LoginDlgTest, AfterTheTablesAreWrittenANewAttemptOrCancelFetchesThemAgain) {
    // Two names for the one host: after the drop the next host is tried.
    Config({{"一号", host.port()}, {"二号", host.port()}}, "[Other]\r\nHintSwitch=0\r\n");
    g_LoginTab = 1;
    // Atomic because the script that counts and the test that waits may be on different threads.
    std::atomic<int> fileInfos{0};
    auto mk = market;
    // The counter is the last condition, so it moves only for block_gn.dat. A value above 0 tells
    // the test that the login has passed the tables, and the second request for the file gets its
    // normal answer.
    host.SetScript([&, mk](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        // The first file step after the tables (block_gn.dat) goes unanswered once.
        if (r.code() == 709 && r.body.size() > 2 && std::string(reinterpret_cast<const char*>(r.body.data() + 2)) == "block_gn.dat" &&
            fileInfos++ == 0)
            return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    bool headersWritten = false, headersReset = false;
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  ctx.Press(IDOK);
                  ASSERT_TRUE(PumpUntil([&] { return fileInfos.load() > 0; }));
                  PumpUntil([&] { return dlg.CodeTablesWritten(); });
                  // Read before the link is dropped, since the next attempt resets the headers and
                  // the evidence would be gone.
                  headersWritten = U32(Table(0), 42) == market->StampA(0);
                  host.DropClients();
                  // The next attempt resets both headers before it connects.
                  PumpUntil([&] { return ctx.Done() || Table(0).substr(0, 9) != "127.0.0.1"; });
                  headersReset = Table(0).substr(0, 9) != "127.0.0.1" && Table(1).substr(0, 9) != "127.0.0.1";
                  PumpUntil([&] { return ctx.Done(); });
              }),
              IDOK);
    EXPECT_TRUE(headersWritten);
    EXPECT_TRUE(headersReset);
    EXPECT_EQ(attempts, (std::vector<int>{0, 1}));
    // Two tables for each of two attempts.
    EXPECT_EQ(host.CountCode(1102), 4u) << "both tables fetched again";
    EXPECT_TRUE(WasAsked(kTextConnectFailed));

    // Cancel after the tables were written: the next login fetches them again.
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 709 && std::string(reinterpret_cast<const char*>(r.body.data() + 2)) == "block_gn.dat")
            return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    // The login above left matching tables. Without emptying one, this login would stop after the
    // host note and never reach the point where the cancel matters.
    home.write("hq_cache/szex.tnf", "");
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  ctx.Press(IDOK);
                  PumpUntil([&] { return dlg.CodeTablesWritten(); });
                  ctx.Press(IDCANCEL);
              }),
              IDCANCEL);
    // The stamps are the host's real ones, so the tables would match if their headers were still
    // in place. The result 1 means that the table has to be fetched, and here it can only come
    // from the reset done by the cancel.
    CodeTableStamp s{"127.0.0.1", host.port(), market->StampA(0), market->StampB(0)};
    EXPECT_EQ(CheckCodeTableCache(0, s), 1);
    EXPECT_EQ(CheckCodeTableCache(1, CodeTableStamp{"127.0.0.1", host.port(), market->StampA(1), market->StampB(1)}), 1);
}

TEST_F(LoginDlgTest, TheAdvancedTabLogsInThroughTheAccountModule) {
    // Nothing listens on this port, so a login that took the ordinary list in place of the
    // advanced one could not succeed.
    Config({{"普通主站", commtest::FreePort()}});
    WriteHostFile("testcomte.dat", "[L2HOST]\r\nHostNum=1\r\nHostName01=高级主站\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                                       std::to_string(host.port()) + "\r\n");
    g_LoginTab = 0;
    g_pUserComm->RequireAccount("trader", "s3cret");
    std::vector<std::string> comboTab0, comboTab1, comboBack;
    auto combo = [](D& d) {
        std::vector<std::string> v;
        for (int i = 0; i < d.ItemCount(D::kHostCombo); ++i) v.push_back(d.ItemString(D::kHostCombo, i));
        return v;
    };
    // A wrong password: the module's text, the dialog idle.
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  comboTab0 = combo(dlg);
                  EXPECT_TRUE(dlg.IsItemEnabled(D::kUserEdit));
                  ctx.SetItemText(D::kUserEdit, "trader");
                  ctx.SetItemText(D::kPassEdit, "wrong");
                  ASSERT_TRUE(PressAndSettle(dlg, ctx));
                  status = dlg.StatusText();
                  // The tab change reloads the lists.
                  auto* tab = dlg.ItemAs<plat::TabControl>(D::kTab);
                  tab->SetCurSel(1);
                  // The test sends the notification itself, as a click on the tab would cause it,
                  // because the dialog reloads its lists in answer to TCN_SELCHANGE.
                  plat::NmHdr n{tab->GetSafeHwnd(), D::kTab, TCN_SELCHANGE};
                  dlg.SendMessage(WM_NOTIFY, D::kTab, reinterpret_cast<LPARAM>(&n));
                  comboTab1 = combo(dlg);
                  EXPECT_FALSE(dlg.IsItemEnabled(D::kUserEdit));
                  tab->SetCurSel(0);
                  dlg.SendMessage(WM_NOTIFY, D::kTab, reinterpret_cast<LPARAM>(&n));
                  comboBack = combo(dlg);
                  ctx.Press(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(status, "用户名或密码错误!");
    // The module refuses the account before any link to the quote host is made.
    EXPECT_EQ(host.AcceptedCount(), 0u);
    EXPECT_EQ(comboTab0, std::vector<std::string>{"高级主站"});
    EXPECT_EQ(comboTab1, std::vector<std::string>{"普通主站"});
    EXPECT_EQ(comboBack, std::vector<std::string>{"高级主站"});

    // The right one: the advanced host, the Level-2 state, the module's check.
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  ctx.SetItemText(D::kUserEdit, "trader");
                  ctx.SetItemText(D::kPassEdit, "s3cret");
                  ctx.Press(IDOK);
                  PumpUntil([&] { return ctx.Done(); });
              }),
              IDOK);
    EXPECT_EQ(g_Level2Mode, 1);
    EXPECT_EQ(g_Level2Mode2, 1);
    EXPECT_EQ(g_HasUserHost, 1);
    EXPECT_EQ(g_LoginMethod, 1);
    EXPECT_EQ(g_pUserComm->Product(), "ubinotwb8");
    EXPECT_EQ(g_pUserComm->CheckedUser(), "trader");
    EXPECT_EQ(g_pUserComm->CheckedVersion(), "5.81");
    EXPECT_EQ(g_pUserComm->ProxyBytes().size(), sizeof(ProxySettings));
    EXPECT_EQ(g_pUserComm->UserHostBytes().size(), sizeof(UserHostList));
    EXPECT_EQ(g_GuestSession, 0);
    EXPECT_EQ(GetChromeSettings().chosenHostName, "高级主站");
    // The code-30 login carries the account; 4059 the Level-2 fields of the module.
    for (const auto& r : host.Requests()) {
        if (r.code() == 30) {
            // Two fixed fields of zero-terminated text: the user at byte 2 and the password at
            // byte 15, which leaves 13 bytes for the user with its zero.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.body.data() + 2)), "trader");
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.body.data() + 15)), "s3cret");
        }
        if (r.code() == 13) EXPECT_EQ(r.body[2], 1) << "the module's Level-2 byte";
        if (r.code() == 4059) {
            EXPECT_EQ(r.body[18], 'T');
            EXPECT_EQ(r.body[19], 1);
            // Six characters are compared, the length of "trader"; what follows them in the field
            // is not looked at.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.body.data() + 20), 6), "trader");
        }
    }
    // What the extended host is told of the user.
    EXPECT_EQ(GetExtHostServices().userName(), "trader");
    EXPECT_EQ(GetExtHostServices().password(), "s3cret");
    EXPECT_EQ(GetExtHostServices().extLoginValue(), 1);
}

// A count that is too small ends the dialog with IDCANCEL and its own text for each market, unlike
// the refusals in the next test, which leave it open for another try.
TEST_F(LoginDlgTest, BadCountsCancelAndTheSmallestCountPasses) {
    // The market has 100 rows, so the forged count of 100 in the last case agrees with the page
    // that follows and the login can complete.
    market = std::make_shared<hostsim::SyntheticMarket>(3, 100);
    host.SetMarket(market);
    ConfigDemo();
    g_LoginTab = 1;
    struct Case {
        int market;
        std::uint16_t count;
        INT_PTR result;
        const char* box;
    };
    const Case cases[] = {{0, 99, IDCANCEL, "深圳INF数据有问题!"},
                          {1, 99, IDCANCEL, "上海初始化数据有问题!"},
                          {0, 100, IDOK, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        boxes.clear();
        home.write("hq_cache/szex.tnf", "");
        const int m = c.market;
        const std::uint16_t n = c.count;
        auto mk = market;
        // The values are captured by copy because the host keeps the script after this turn of the
        // loop has ended.
        host.SetScript([m, n](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            if (r.code() != 1102 || U16(r.body.data() + 2) != m) return std::nullopt;
            // Low byte first: 99 is sent as 99, 0.
            const std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)};
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body), 0}};
        });
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

TEST_F(LoginDlgTest, RefusalsOfTheHostLeaveTheDialogIdle) {
    ConfigDemo();
    g_LoginTab = 1;
    struct Case {
        const char* what;
        std::uint16_t code;
        std::function<void(std::vector<std::uint8_t>&)> edit;
        std::string status;
        std::vector<std::string> boxes;
    };
    // The host's text travels in GBK while the dialog reports it in UTF-8, so the case also covers
    // the conversion.
    const std::string refusedText = plat::Utf8ToGbk("帐号已停用");
    // A nonzero first byte marks a refusal in both 13 and 30, but a refused 30 brings its text in
    // the reply and shows it in the status line without a box. For the page beyond the count, 1102
    // claims 100 rows and the first page brings 500. Since 100 is an acceptable count, the failure
    // comes from the page and not from the count check.
    const Case cases[] = {
        {"login data refused", 13, [](std::vector<std::uint8_t>& b) { b[0] = 1; }, kTextLoginFailed, {kTextHostRefused}},
        {"login data unusable", 13, [](std::vector<std::uint8_t>& b) { b.resize(20); }, kTextLoginFailed, {}},
        {"user refused", 30,
         [refusedText](std::vector<std::uint8_t>& b) {
             b[0] = 1;
             std::memcpy(b.data() + 1, refusedText.data(), refusedText.size());
         },
         "帐号已停用", {}},
        // Code-table pages: more rows than are left, or none before the end.
        {"page beyond the count", 1102,
         [](std::vector<std::uint8_t>& b) { b = {100, 0}; }, kTextLoginFailed, {}},
        {"empty page", 1104, [](std::vector<std::uint8_t>& b) { b = {0, 0}; }, kTextLoginFailed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        home.write("hq_cache/szex.tnf", "");
        Patch({{c.code, c.edit}});
        // The status and the button are read before IDCANCEL, while the dialog is still open;
        // reading them is what tells an idle dialog from an ended one.
        EXPECT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                      ASSERT_TRUE(PressAndSettle(dlg, ctx));
                      status = dlg.StatusText();
                      idle = dlg.IsItemEnabled(IDOK);
                      ctx.Press(IDCANCEL);
                  }),
                  IDCANCEL);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(idle);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(conn->IsConnected(), 0);
    }
}

TEST_F(LoginDlgTest, ASilentHostIsLeftAfterTheTimeOut) {
    struct Case {
        const char* other;
        int seconds;
    };
    // A missing value and 0 both give 8 seconds; a positive value is taken as it is.
    for (const Case& c : {Case{"", 8}, Case{"LogoTimeOut=0\r\n", 8}, Case{"LogoTimeOut=3\r\n", 3}}) {
        SCOPED_TRACE(c.seconds);
        ConfigDemo(std::string("[Other]\r\n") + c.other);
        plat::ClearProfileCache();
        g_LoginTab = 1;
        host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            if (r.code() == 30) return std::vector<hostsim::Write>{};
            return std::nullopt;
        });
        UseVirtualClock(10, 30);
        // The host's counters run on over the cases, so the wait below compares with this starting
        // value.
        const std::size_t asked = host.CountCode(30);
        std::string before, after;
        Run([&](D& dlg, plat::ModalContext& ctx) {
            ctx.Press(IDOK);
            // The clock may move only once the login request has reached the host. Otherwise the
            // steps below would not measure the wait for its answer.
            ASSERT_TRUE(PumpUntil([&] { return host.CountCode(30) > asked; }));
            // Goes to one millisecond before the limit and then over it: with 8 seconds, nothing
            // at 7999 and the time-out text at 8000.
            plat::EventLoop::Get().AdvanceTime(c.seconds * 1000 - 1);
            before = dlg.StatusText();
            plat::EventLoop::Get().AdvanceTime(1);
            after = dlg.StatusText();
            idle = dlg.IsItemEnabled(IDOK);
            ctx.Press(IDCANCEL);
        });
        EXPECT_NE(before, kTextLoginTimeout);
        EXPECT_EQ(after, kTextLoginTimeout);
        EXPECT_TRUE(idle);
        plat::EventLoop::Get().UseRealTime();
    }
}

TEST_F(LoginDlgTest, AFailedConnectTriesTheOtherHostsAsConfigured) {
    // Ports without a listener, so a connect to them fails.
    const std::uint16_t dead[4] = {commtest::FreePort(), commtest::FreePort(), commtest::FreePort(),
                                   commtest::FreePort()};
    struct Case {
        const char* what;
        int hosts;
        const char* other;
        int hour, minute;
        int answerAsk;  // to "是否尝试连接另一行情主站"
        std::vector<int> attempts;
        std::vector<std::string> asked;
        std::string status;
    };
    const std::string cannot = "不能连接到主站!";
    // ReConnectNum=2 means two further tries of the same host, hence {0, 0, 0}. The question names
    // the host that would be next, so its text is the constant followed by "二号". At 8:50 the
    // second host is left alone although HintSwitch=0 would allow it, and the status gives the
    // reason.
    const Case cases[] = {
        {"one host", 1, "", 10, 30, IDOK, {0}, {}, ""},
        {"asked and declined", 2, "HintSwitch=1\r\n", 10, 30, IDCANCEL, {0}, {std::string(kTextAskOtherHost) + "二号"}, ""},
        {"asked and accepted", 2, "HintSwitch=1\r\n", 10, 30, IDOK, {0, 1}, {std::string(kTextAskOtherHost) + "二号"}, ""},
        {"not asked", 2, "HintSwitch=0\r\n", 10, 30, IDOK, {0, 1}, {}, ""},
        {"same host again", 1, "ReConnectNum=2\r\n", 10, 30, IDOK, {0, 0, 0}, {}, ""},
        {"before the opening", 2, "HintSwitch=0\r\n", 8, 50, IDOK, {0}, {}, kTextPreOpen},
    };
    const char* names[4] = {"一号", "二号", "三号", "四号"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Host> hosts;
        for (int i = 0; i < c.hosts; ++i) hosts.push_back({names[i], dead[i]});
        Config(hosts, std::string("[Other]\r\n") + c.other);
        plat::ClearProfileCache();
        g_LoginTab = 1;
        boxes.clear();
        answer = [&](const std::string&) { return c.answerAsk; };
        UseVirtualClock(c.hour, c.minute);
        Run([&](D& dlg, plat::ModalContext& ctx) {
            ASSERT_TRUE(PressAndSettle(dlg, ctx));
            status = dlg.StatusText();
            idle = dlg.IsItemEnabled(IDOK);
            ctx.Press(IDCANCEL);
        });
        plat::EventLoop::Get().UseRealTime();
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(boxes, c.asked);
        EXPECT_TRUE(idle);
        // An empty status in a case means that either of two connect failure texts will do, as
        // both can be the last one shown.
        if (!c.status.empty()) EXPECT_EQ(status, c.status);
        else EXPECT_TRUE(status == kTextCannotConnect || status == cannot) << status;
    }
}

TEST_F(LoginDlgTest, RandomOrderTriesEachHostOncePerRun) {
    std::vector<Host> hosts;
    const char* names[4] = {"一号", "二号", "三号", "四号"};
    for (const char* n : names) hosts.push_back({n, commtest::FreePort()});
    Config(hosts, "[Other]\r\nRandSwitch=1\r\nHintSwitch=0\r\n");
    g_LoginTab = 1;
    UseVirtualClock(10, 30);
    std::vector<int> first, second;
    Run([&](D& dlg, plat::ModalContext& ctx) {
        ASSERT_TRUE(PressAndSettle(dlg, ctx));
        first = dlg.Attempts();
        ASSERT_TRUE(PressAndSettle(dlg, ctx));
        second = dlg.Attempts();
        ctx.Press(IDCANCEL);
    });
    plat::EventLoop::Get().UseRealTime();
    // The chosen host comes first and the order of the rest is random, so only the set is
    // compared. Size 4 together with the full set shows that no host was tried twice.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{0, 1, 2, 3}));
    // Pressed again: the chosen host only; every other was tried in this run.
    EXPECT_EQ(second.size(), 5u);
    // Attempts go on adding up within one dialog: four from the first press and one from the
    // second. The host tried last has stayed the chosen one, so it is the one repeated.
    EXPECT_EQ(second.back(), first.back());
    // A new dialog in the same run tries nothing further either.
    Run([&](D& dlg, plat::ModalContext& ctx) {
        ASSERT_TRUE(PressAndSettle(dlg, ctx));
        ctx.Press(IDCANCEL);
    });
    // The note of which hosts were tried belongs to the run of the program and not to the dialog,
    // so a new dialog does not start the round afresh.
    EXPECT_EQ(attempts.size(), 1u);
}

TEST_F(LoginDlgTest, ALostLinkAtAnyStepTriesTheNextHost) {
    market = std::make_shared<hostsim::SyntheticMarket>(7, 150);  // one page a market
    host.SetMarket(market);
    Config({{"一号", host.port()}, {"二号", host.port()}}, "[Other]\r\nHintSwitch=0\r\n");
    g_LoginTab = 1;
    // The request codes of a full login in the order they are first sent, except the opening 30.
    // Each is silenced once, so the link is lost while exactly that answer is awaited.
    for (std::uint16_t code : {13, 4059, 709, 2, 5, 4062, 1102, 1104, 16, 15}) {
        SCOPED_TRACE(code);
        boxes.clear();
        home.write("hq_cache/szex.tnf", "");
        // Without the change maps of the last case every instrument is asked for again.
        std::filesystem::remove(home / "hq_cache/base.map");
        std::filesystem::remove(home / "hq_cache/gbbq.map");
        // Shared with the script, which the host keeps beyond this turn of the loop. A new counter
        // for each case makes the first matching request silent again.
        auto silenced = std::make_shared<std::atomic<int>>(0);
        host.SetScript([code, silenced](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            // The counter is touched only for the chosen code. The first such request is
            // swallowed, and the repeat from the second host entry is answered, so the login can
            // finish.
            if (r.code() == code && silenced->fetch_add(1) == 0) return std::vector<hostsim::Write>{};
            return std::nullopt;
        });
        EXPECT_EQ(Run([&](D&, plat::ModalContext& ctx) {
                      ctx.Press(IDOK);
                      ASSERT_TRUE(PumpUntil([&] { return silenced->load() > 0; }));
                      // The link is cut outright, so the dialog moves on because of the loss and
                      // no time-out has to pass.
                      host.DropClients();
                      PumpUntil([&] { return ctx.Done(); });
                  }),
                  IDOK);
        EXPECT_EQ(attempts, (std::vector<int>{0, 1}));
        EXPECT_EQ(boxes, std::vector<std::string>{kTextConnectFailed});
        // Back to the first host for the next case.
        Config({{"一号", host.port()}, {"二号", host.port()}}, "[Other]\r\nHintSwitch=0\r\n");
        plat::ClearProfileCache();
    }
}

TEST_F(LoginDlgTest, OfflineEndsWithOkAndTheEmbeddedTabChoice) {
    ConfigDemo();
    // Starts from 0 so that the change to 1 made by the offline button can be seen.
    g_EmbedTabSel = 0;
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  ctx.Press(D::kOffline);
                  // Offline ends the dialog inside the press, so Run will not record the status
                  // and the test takes it here.
                  status = dlg.StatusText();
              }),
              IDOK);
    EXPECT_EQ(status, "初始化系统平台...");
    EXPECT_EQ(g_OfflineMode, 1);
    EXPECT_EQ(g_EmbedTabSel, 1);
    EXPECT_EQ(ReadApp("connect.cfg").find("EmbedTabSel"), std::string::npos) << "written only by the close";
    EXPECT_EQ(host.AcceptedCount(), 0u);
}

TEST_F(LoginDlgTest, TheRiskDisclosureIsShownOncePerRun) {
    ConfigDemo();
    g_LoginTab = 1;
    // It is the text in this file that makes the login show the disclosure; the other tests have
    // none and go straight on.
    App("declare.txt", "投资有风险，入市需谨慎。详见 http://www.example.com/risk\r\n");
    std::size_t dialogs = 0;
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  // The answer has to be waiting before the press, because the press opens the
                  // disclosure as a nested modal dialog and does not return until that is closed.
                  plat::modal::Answer(IDCANCEL);  // 不同意
                  ctx.Press(IDOK);
                  for (const auto& r : plat::modal::Records())
                      if (r.kind == plat::ModalKind::Dialog && r.caption == "风险披露声明") ++dialogs;
                  EXPECT_TRUE(dlg.IsItemEnabled(IDOK));
                  EXPECT_EQ(host.AcceptedCount(), 0u);
                  ctx.Press(IDOK);
                  PumpUntil([&] { return ctx.Done(); });
              }),
              IDOK);
    EXPECT_EQ(dialogs, 1u);
    std::size_t after = 0;
    // The records add up over the whole run, so a count still at 1 means that the second press
    // opened no further disclosure, even though the first was declined.
    for (const auto& r : plat::modal::Records())
        if (r.caption == "风险披露声明") ++after;
    EXPECT_EQ(after, 1u) << "the second press goes on without it";
}

TEST_F(LoginDlgTest, TheStatusLineAndTheCaptionAtTheStart) {
    ConfigDemo();
    struct Case {
        const char* advert;
        std::string status;
    };
    const std::string title = "穹岱汐集成版证券分析交易系统";
    // Three forms of the advert text: empty gives the welcome line with title and version, a text
    // starting with @ leaves the status line blank, and other text is shown as it stands.
    for (const Case& c : {Case{"", "欢迎使用" + title + "V5.81"}, Case{"@x", ""}, Case{"请选择离您最近的主站", "请选择离您最近的主站"}}) {
        SCOPED_TRACE(c.advert);
        g_LogoAdvert = c.advert;
        std::string caption;
        Run([&](D& dlg, plat::ModalContext& ctx) {
            status = dlg.StatusText();
            caption = dlg.GetWindowText();
            ctx.Press(IDCANCEL);
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(caption, title + "V5.81");
    }
    // TearDown of this fixture does not touch this global, so it is cleared here or the next
    // dialog would show the last advert.
    g_LogoAdvert.clear();
}

TEST_F(LoginDlgTest, TheDialogAsAUserSeesIt) {
    ConfigDemo();
    g_LoginTab = 1;
    plat::Bitmap lead;
    ASSERT_TRUE(lead.Create(60, 30));
    {
        // The inner block ends the drawing context before the bitmap is saved.
        plat::Dc dc(lead);
        dc.FillSolidRect(plat::Rect{0, 0, 60, 30}, RGB(200, 30, 40));
    }
    ASSERT_TRUE(lead.SaveBmp(app.str() + "lead.bmp"));
    COLORREF inPicture = 0, besidePicture = 0;
    bool tabs = false;
    std::string host0;
    Run([&](D& dlg, plat::ModalContext& ctx) {
        plat::EventLoop::Get().PumpMessages();  // the paints
        dlg.RefreshScreen();
        dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "login_dialog.png").string());
        const plat::Rect pic = [&] {
            plat::Rect r = dlg.GetDlgItem(D::kPicture)->GetWindowRect();
            dlg.ScreenToClient(r);
            return r;
        }();
        // Turns a client point into one of the window's own image: client to screen, then minus
        // the window's corner. The frame and the caption are part of that image, so client
        // coordinates alone would hit the wrong pixel.
        auto pixel = [&](int x, int y) {
            plat::Point p{x, y};
            dlg.ClientToScreen(p);
            const plat::Rect wr = dlg.GetWindowRect();
            return dlg.ScreenPixel(p.x - wr.left, p.y - wr.top);
        };
        // The picture is 60 by 30, so (30, 15) is its middle, while x = 100 lies past its right
        // edge and must show the dialog's face colour. Together they show that the picture is
        // drawn at its own size and not stretched.
        inPicture = pixel(pic.left + 30, pic.top + 15);
        besidePicture = pixel(pic.left + 100, pic.top + 15);
        tabs = dlg.IsItemVisible(D::kTab);
        host0 = dlg.ItemString(D::kHostCombo, 0);
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(inPicture, RGB(200, 30, 40));
    EXPECT_EQ(besidePicture, plat::GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(tabs);
    EXPECT_EQ(host0, "模拟主站");
}

TEST_F(LoginDlgTest, LoginsThroughTheRelayAndAProxy) {
    g_LoginTab = 1;
    {
        SCOPED_TRACE("relay");
        hostsim::RelayEmulator relay;
        ASSERT_TRUE(relay.Start());
        // Two files work together: connect.cfg describes the relay and usercomm.ini turns its use
        // on. The description also appears in the status text checked below.
        ConfigDemo("[VYNPROXY]\r\nHasVynProxy=1\r\nIP=127.0.0.1\r\nDesc=绿色通道\r\nPort=" + std::to_string(relay.port()) +
                   "\r\n");
        Home("usercomm.ini", "[VYNPROXY]\r\nbuse=1\r\nPrimary=0\r\n");
        plat::ClearProfileCache();
        ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                      ctx.Press(IDOK);
                      // Read directly after the press and before any pumping, because the later
                      // login steps replace this text.
                      status = dlg.StatusText();
                      PumpUntil([&] { return ctx.Done(); });
                  }),
                  IDOK);
        EXPECT_EQ(status, "通过绿色通道连接到主站,请稍等...");
        EXPECT_TRUE(relay.WaitForConnects(1, 2000));
        // The link runs through the relay, which is destroyed at the end of this block, so it is
        // closed first.
        conn->Disconnect();
    }
    {
        SCOPED_TRACE("proxy");
        qtest::TempDir dir;
        commtest::ProxyServer server;
        const std::uint16_t port = commtest::FreePort();
        const std::string conf = "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n" +
                                 "LogFile \"" + (dir / "tinyproxy.log").string() + "\"\nLogLevel Info\n" +
                                 "PidFile \"" + (dir / "tinyproxy.pid").string() + "\"\nAllow 127.0.0.1\n";
        // With -d the proxy stays in the foreground and so remains the process that was started.
        // Its log and pid file go to the temporary directory.
        commtest::StartProxyOrSkip(server, "/usr/bin/tinyproxy",
                                   {"/usr/bin/tinyproxy", "-d", "-c", dir.write("tinyproxy.conf", conf).string()}, port);
        // A skip or fatal failure inside the helper leaves only the helper, so the test has to
        // look for it and return itself.
        if (HasFatalFailure() || IsSkipped()) return;
        ConfigDemo();
        Home("usercomm.ini", "[PROXY]\r\nHasProxy=1\r\nSockType=2\r\nProxyIP=127.0.0.1\r\nProxyPort=" +
                                 std::to_string(port) + "\r\n");
        plat::ClearProfileCache();
        // The relay login has already been accepted by the same host, so the proxy login is shown
        // by a rise and not by a count above 0.
        const std::size_t before = host.AcceptedCount();
        ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                      ctx.Press(IDOK);
                      status = dlg.StatusText();
                      PumpUntil([&] { return ctx.Done(); });
                  }),
                  IDOK);
        EXPECT_EQ(status, "通过代理连接到主站,请稍等...");
        EXPECT_GT(host.AcceptedCount(), before);
    }
}

TEST_F(LoginDlgTest, TheInstalledHooksAnswerFromTheLogin) {
    ConfigDemo();
    g_LoginTab = 1;
    // The login data names a page to open, with the platform's opener.
    const std::string log = home.str() + "opened.txt";
    // The script stands in for the desktop's opener and appends its first argument to a log, so
    // the test can see which page was opened without starting a browser.
    home.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + log + "\n");
    std::filesystem::permissions(home / "opener.sh", std::filesystem::perms::owner_all);
    plat::SetDesktopOpener({(home / "opener.sh").string()});
    // Byte 67 of the login data turns the page on and its address stands at byte 89. Using sizeof
    // copies the terminating zero too, so that nothing behind the address is read as part of it.
    Patch({{13, [](std::vector<std::uint8_t>& b) {
                b[67] = 1;
                const char page[] = "http://127.0.0.1/notice.htm";
                std::memcpy(b.data() + 89, page, sizeof page);
            }}});
    ASSERT_EQ(Run(), IDOK);
    // The opener runs as a process of its own and may finish after the login, so the log is polled
    // for up to five seconds.
    EXPECT_TRUE(PumpUntil([&] { return qtest::ReadFile(log) == "http://127.0.0.1/notice.htm\n"; }, 5000))
        << qtest::ReadFile(log);
    // The opener is a setting of the whole process and is not put back by TearDown.
    plat::SetDesktopOpener({"xdg-open"});
    EXPECT_TRUE(GetDataHooks().mainHostOffersDayFiles()) << "the host's capability bit 0x20";
    EXPECT_FALSE(GetUiStateHooks().enhancedQuoteService());
    EXPECT_EQ(GetExtHostServices().userName(), "GUEST");
    g_LoginAccountMode = 2;
    GetFrameServices().clearLoginAccountMode();
    EXPECT_EQ(g_LoginAccountMode, 0);
    // Outside a Level-2 login the module has nothing for the version check.
    UserCommLogin who;
    EXPECT_FALSE(GetCatalogueHooks().userCommLogin(who));
}

TEST_F(LoginDlgTest, TheNetworkAreaChoosesTheHostsOfferedAndTried) {
    // None of the three hosts can be reached. The attempt fails, and the interest lies in which
    // hosts are offered and tried.
    const std::uint16_t p[3] = {commtest::FreePort(), commtest::FreePort(), commtest::FreePort()};
    std::string c = "[HQHOST]\r\nHostNum=3\r\nPrimaryHost=0\r\n";
    const char* names[3] = {"北方一", "南方一", "北方二"};
    const char* areas[3] = {"1", "2", "1"};
    for (int i = 0; i < 3; ++i) {
        const std::string n = "0" + std::to_string(i + 1);
        c += "HostName" + n + "=" + names[i] + "\r\nIPAddress" + n + "=127.0.0.1\r\nPort" + n + "=" +
             std::to_string(p[i]) + "\r\nAreas" + n + "=" + areas[i] + "\r\n";
    }
    App("connect.cfg", c + "[Other]\r\nHintSwitch=0\r\n");
    // Each line is number, name and description; the number is what the Areas keys of the hosts
    // and g_CurArea refer to.
    App("areas.dat", "1|北方|北方的主站\r\n2|南方|南方的主站\r\n");
    NetAreaTable table;
    table.LoadFile(true, app.str() + "areas.dat");
    g_pNetAreaTable = &table;
    g_CurArea = 2;
    g_LoginTab = 1;
    UseVirtualClock(10, 30);
    std::vector<std::string> offered;
    Run([&](D& dlg, plat::ModalContext& ctx) {
        for (int i = 0; i < dlg.ItemCount(D::kHostCombo); ++i) offered.push_back(dlg.ItemString(D::kHostCombo, i));
        ASSERT_TRUE(PressAndSettle(dlg, ctx));
        ctx.Press(IDCANCEL);
    });
    // The table is a local of this test, so the global must not point to it any longer.
    g_pNetAreaTable = nullptr;
    EXPECT_EQ(offered, std::vector<std::string>{"南方一"});
    EXPECT_EQ(attempts, std::vector<int>{1}) << "the primary host moves into the area; no other host serves it";
}

TEST_F(LoginDlgTest, TheFastestHostIsFoundOnTheFirstAttempt) {
    // The primary host takes the probe and never answers it.
    hostsim::DemoHost silent;
    ASSERT_TRUE(silent.Start());
    silent.SetScript([](const hostsim::ReceivedRequest&) -> std::optional<std::vector<hostsim::Write>> {
        return std::vector<hostsim::Write>{};
    });
    // The silent host is the primary one, so without the probe it would be tried first.
    Config({{"无应答", silent.port()}, {"模拟主站", host.port()}});
    g_LoginTab = 1;
    g_FindFastestHost = 1;
    bool comboEnabled = true;
    std::vector<int> afterSecondPress;
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  // While the fastest host is to be looked for, the user cannot choose one, so the
                  // list is disabled from the start.
                  comboEnabled = dlg.IsItemEnabled(D::kHostCombo);
                  ctx.Press(IDOK);
                  ctx.Press(IDOK);  // disabled while the attempt runs: nothing
                  afterSecondPress = dlg.Attempts();
                  PumpUntil([&] { return ctx.Done(); });
              }),
              IDOK);
    EXPECT_FALSE(comboEnabled);
    // Taken right after the presses, with no pumping in between: the probe has already settled on
    // host 1, and the second press has added nothing.
    EXPECT_EQ(afterSecondPress, std::vector<int>{1});
    EXPECT_EQ(attempts, std::vector<int>{1}) << "the answering host, not the primary";
    EXPECT_GE(host.CountCode(21), 1u) << "probed";
    // The silent host was never sent a login request, so it was dropped at the probe and not after
    // a failed login.
    EXPECT_EQ(silent.CountCode(30), 0u);
}

TEST_F(LoginDlgTest, ThePasswordIsKeptProtectedAndOnlyWhenAsked) {
    ConfigDemo();
    g_LoginTab = 0;
    WriteHostFile("testcomte.dat", "[L2HOST]\r\nHostNum=1\r\nHostName01=高级主站\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                                       std::to_string(host.port()) + "\r\n");
    // The store's key contains the program title, so the test has to build the name in the same
    // way to find the entry.
    const std::string name = std::string(kLoginPasswordName) + g_AppTitle;
    ASSERT_EQ(Run([&](D&, plat::ModalContext& ctx) {
                  ctx.SetItemText(D::kUserEdit, "trader");
                  ctx.SetItemText(D::kPassEdit, "pa55word");
                  ctx.Press(D::kSavePass);
                  ctx.Press(IDOK);
                  PumpUntil([&] { return ctx.Done(); });
              }),
              IDOK);
    std::string stored;
    EXPECT_TRUE(LoadStoredPassword(name, stored));
    EXPECT_EQ(stored, "pa55word");
    // Searches each regular file below the home directory for the readable password, whichever
    // file the store may use.
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.path()))
        if (e.is_regular_file()) EXPECT_EQ(qtest::ReadFile(e.path()).find("pa55word"), std::string::npos) << e.path();
    // The next dialog shows it; unticked, the store forgets it.
    std::string shown;
    ASSERT_EQ(Run([&](D& dlg, plat::ModalContext& ctx) {
                  shown = dlg.GetItemText(D::kPassEdit);
                  // The box comes up ticked because a password is stored, so this press takes the
                  // tick away.
                  ctx.Press(D::kSavePass);
                  ctx.Press(IDOK);
                  PumpUntil([&] { return ctx.Done(); });
              }),
              IDOK);
    EXPECT_EQ(shown, "pa55word");
    // Forgetting may mean that the entry is gone or that it is empty; both are accepted.
    EXPECT_FALSE(LoadStoredPassword(name, stored) && !stored.empty());
}

TEST_F(LoginDlgTest, ThePassAccountCheckDecidesWithAConfiguredAddress) {
    ConfigDemo("[UserHost]\r\nCheckUserURL=http://127.0.0.1/check?u=$USER$\r\n");
    g_LoginTab = 0;
    WriteHostFile("testcomte.dat", "[L2HOST]\r\nHostNum=1\r\nHostName01=高级主站\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                                       std::to_string(host.port()) + "\r\n");
    // Until the web pages provide the check it fails; an empty user is asked for.
    std::string failed, empty;
    // Both presses fail before a host is contacted and leave the dialog open, so the two cases can
    // share one dialog.
    Run([&](D& dlg, plat::ModalContext& ctx) {
        ctx.SetItemText(D::kUserEdit, "trader");
        ASSERT_TRUE(PressAndSettle(dlg, ctx));
        failed = dlg.StatusText();
        ctx.SetItemText(D::kUserEdit, "");
        ASSERT_TRUE(PressAndSettle(dlg, ctx));
        empty = dlg.StatusText();
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(failed, "通行证检验不能进行!");
    EXPECT_EQ(empty, "请输入通行证用户!");
    EXPECT_EQ(boxes, (std::vector<std::string>{"通行证检验不能进行!", "请输入通行证用户!"}));
    EXPECT_EQ(host.AcceptedCount(), 0u);
    std::string checked;
    // The hook gets the address exactly as configured, with $USER$ still in it, and the user
    // separately; filling in the address is left to the hook. Its result true lets the login go on
    // to the host.
    SetLoginHooks({[&](const std::string& url, const std::string& user, std::string*) {
        checked = url + " " + user;
        return true;
    }});
    ASSERT_EQ(Run([&](D&, plat::ModalContext& ctx) {
                  ctx.SetItemText(D::kUserEdit, "trader");
                  ctx.Press(IDOK);
                  PumpUntil([&] { return ctx.Done(); });
              }),
              IDOK);
    EXPECT_EQ(checked, "http://127.0.0.1/check?u=$USER$ trader");
}

TEST_F(LoginDlgTest, TheRegistrationLinkOpensOnlyWebPages) {
    const std::string log = home.str() + "opened.txt";
    home.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + log + "\n");
    std::filesystem::permissions(home / "opener.sh", std::filesystem::perms::owner_all);
    plat::SetDesktopOpener({(home / "opener.sh").string()});
    // The file address comes first, so by the time the web address has reached the log an opened
    // file address has had its chance to appear there too.
    for (const char* url : {"file:///etc/passwd", "https://www.example.com/register"}) {
        ConfigDemo(std::string("[UserHost]\r\nWeb_RegisterURL=") + url + "\r\n");
        plat::ClearProfileCache();
        Run([&](D& dlg, plat::ModalContext& ctx) {
            // The message stands for a click on the registration link.
            dlg.SendMessage(kUmLinkNotify1, 0, 0);
            ctx.Press(IDCANCEL);
        });
    }
    EXPECT_TRUE(PumpUntil([&] { return !qtest::ReadFile(log).empty(); }, 5000));
    EXPECT_EQ(qtest::ReadFile(log), "https://www.example.com/register\n");
    plat::SetDesktopOpener({"xdg-open"});
}

TEST_F(LoginDlgTest, TheSettingsButtonDropsTheLinkAndSaysSo) {
    ConfigDemo();
    std::string shownStatus;
    Run([&](D& dlg, plat::ModalContext& ctx) {
        // Queued before the press, since the settings dialog runs inside it and would otherwise
        // find no answer.
        plat::modal::Answer(IDCANCEL);  // the settings dialog
        ctx.Press(D::kSettings);
        shownStatus = dlg.StatusText();
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(shownStatus, "通讯设置,就绪.");
    bool settingsShown = false;
    for (const auto& r : plat::modal::Records()) settingsShown |= r.caption == "通讯设置";
    EXPECT_TRUE(settingsShown);
}

// ---------------------------------------------------------------------------
// The risk disclosure on its own

class RiskDisclosureTest : public logintest::LoginTest {
protected:
    void SetUp() override {
        logintest::LoginTest::SetUp();
        plat::EventLoop::Get().UseRealTime();  // the window system, when this test runs alone
    }
    plat::modal::Scope scope;
};

TEST_F(RiskDisclosureTest, AgreeingNeedsTheTickAndKeepsIt) {
    App("declare.txt", "第一条 投资有风险。\r\n第二条 详见 http://www.example.com/risk\r\n");
    struct Case {
        int checkRisk;
        bool tick;
        INT_PTR result;
    };
    // A first agreement needs the tick, a remembered one starts with the button enabled, and
    // without a tick the only way out is to cancel.
    for (const Case& c : {Case{0, true, IDOK}, Case{1, false, IDOK}, Case{0, false, IDCANCEL}}) {
        SCOPED_TRACE(c.checkRisk * 10 + c.tick);
        // Set for each case because agreeing leaves it at 1, which would enable the button at the
        // start of the next case.
        g_CheckRisk = c.checkRisk;
        g_RiskDisclosureShown = 0;
        RiskDisclosureDlg dlg;
        bool enabledAtStart = false, enabledAfter = false;
        std::string text;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            enabledAtStart = dlg.IsItemEnabled(IDOK);
            text = dlg.ItemAs<plat::RichTextView>(RiskDisclosureDlg::kTextId)->GetText();
            if (c.tick) dlg.ClickItem(RiskDisclosureDlg::kCheckId);
            enabledAfter = dlg.IsItemEnabled(IDOK);
            // The press on the disabled button must have no effect, so the dialog is still open
            // and has to be cancelled to end DoModal.
            if (c.checkRisk == 0 && !c.tick) {
                ctx.Press(IDOK);  // refused while unticked
                EXPECT_FALSE(ctx.Done());
                ctx.Press(IDCANCEL);
                return;
            }
            plat::EventLoop::Get().PumpMessages();  // the paints
            dlg.RefreshScreen();
            dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "risk_disclosure.png").string());
            ctx.Press(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(enabledAtStart, c.checkRisk == 1);
        EXPECT_EQ(enabledAfter, c.checkRisk == 1 || c.tick);
        EXPECT_NE(text.find("第二条 详见 http://www.example.com/risk"), std::string::npos);
        // Only agreeing is remembered; a cancel leaves the value at 0, so the tick will be needed
        // again.
        EXPECT_EQ(g_CheckRisk, c.result == IDOK ? 1 : 0);
        // Set after a cancel as well: it records that the text was shown in this run and not that
        // it was accepted.
        EXPECT_EQ(g_RiskDisclosureShown, 1);
    }
}

// Goes through the three states in turn, first no file, then an empty one, then a single
// character, which is already enough for a disclosure.
TEST_F(RiskDisclosureTest, AnEmptyOrMissingFileIsNoDisclosure) {
    EXPECT_FALSE(HasRiskDisclosureText());
    App("declare.txt", "");
    EXPECT_FALSE(HasRiskDisclosureText());
    App("declare.txt", "x");
    EXPECT_TRUE(HasRiskDisclosureText());
}

}  // namespace
