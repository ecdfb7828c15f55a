/*
 * Runs the speed probe, the choice of the best host and the speed test dialog against probe hosts
 * on the loopback address. Answer times come from a virtual clock, so the score, where lower is
 * better, can be checked to the unit. SpeedTestHosts and StartTest hold up the test thread while
 * they wait, so a driver thread waits for the probes to arrive, moves the clock and releases the
 * held answers. Results are read from g_ProbeResults and the status text of each slot after that
 * thread is joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "comm/comm_globals.h"
#include "comm/host_list.h"
#include "comm/net_areas.h"
#include "comm/speed_probe.h"
#include "comm/speed_test.h"
#include "core/globals.h"
#include "hostsim/demo_host.h"
#include "hostsim/probe_host.h"
#include "libs/gear/list_export.h"
#include "platform/clock.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using hostsim::ProbeHost;
using hostsim::ProbeHostOptions;

HostEntry Host(const std::string& name, std::uint16_t port, const std::string& areas = "", std::uint32_t weight = 0) {
    HostEntry h;
    h.name = name;
    h.address = "127.0.0.1";
    h.port = port;
    h.areas = areas;
    h.weight = weight;
    return h;
}

class SpeedProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        // With virtual time the measured answer time is what the driver adds with Advance, which
        // is why tests can expect exactly 40 or 60 ms.
        loop->UseVirtualTime(1700000000000);
        ResetCommGlobals();
        g_HostLists = HostLists{};
        g_pNetAreaTable = nullptr;
        g_CurArea = -1;
        g_UserBranchId = 0;
    }
    // The lists, area and branch are globals, and one test points g_pNetAreaTable at a table on
    // its own stack, so they must not outlive the test.
    void TearDown() override {
        g_HostLists = HostLists{};
        g_pNetAreaTable = nullptr;
        g_CurArea = -1;
        g_UserBranchId = 0;
        loop->UseRealTime();
    }
    ProbeHost& NewHost(const ProbeHostOptions& o) {
        // Hosts are held by pointer so that the references handed out stay valid when the vector
        // grows; clearing the vector ends them.
        hosts.push_back(std::make_unique<ProbeHost>());
        EXPECT_TRUE(hosts.back()->Start(o));
        return *hosts.back();
    }
    // Once every host of waitFor has its probe, moves the tick count by ms and lets
    // the held answers go; the hosts of hangUp then stop, closing their connections.
    void DriveHeld(std::vector<ProbeHost*> waitFor, std::vector<ProbeHost*> release, int ms,
                   std::vector<ProbeHost*> hangUp = {}) {
        // Captured by value, because the parameters are gone once DriveHeld returns while the
        // thread still runs. The hosts behind the pointers must live until JoinDriver.
        driver = std::thread([waitFor, release, ms, hangUp] {
            WaitProbed(waitFor);
            plat::clock_control::Advance(ms);
            for (ProbeHost* h : release) h->Release();
            for (ProbeHost* h : hangUp) h->Stop();
        });
    }
    static void WaitProbed(const std::vector<ProbeHost*>& hosts) {
        // Gives up after about 10 s of real time (5000 rounds of 2 ms) and simply returns, so a
        // missing probe shows up in the checks of the test itself.
        for (int i = 0; i < 5000; ++i) {
            bool all = true;
            for (ProbeHost* h : hosts) all = all && h->ProbeCount() >= 1;
            if (all) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Waits up to ms (real time) for the outcome text of a slot to become (or, with
    // equal false, to stop being) text.
    static bool WaitStatus(int slot, const std::string& text, int ms, bool equal = true) {
        for (int i = 0; i < ms / 2; ++i) {
            if ((ProbeStatusText(slot) == text) == equal) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Gives slots 0..n-1 a known outcome text, that of a refused connection.
    static void MarkRefused(int n) {
        // Listening on port 0 gets a free port from the system; once the listener is closed, a
        // connection to that port is refused.
        plat::Listener l;
        ASSERT_TRUE(l.Listen(0).ok());
        const auto port = l.port();
        l.Close();
        ProbeResult r;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(SpeedProbeHost("127.0.0.1", port, &r, i, false), 0);
            ASSERT_EQ(ProbeStatusText(i), "连接失败!");
        }
    }
    void JoinDriver() {
        // Needed before a test reads what the driver wrote or lets go of what it uses; destroying
        // a std::thread that is still joinable ends the process.
        if (driver.joinable()) driver.join();
    }

    plat::EventLoop* loop = nullptr;
    plat::modal::Scope scope;
    std::vector<std::unique_ptr<ProbeHost>> hosts;
    std::thread driver;
};

// The score is the time times a factor plus the load per cent times 1, 2 or 3. Busier hosts get a
// smaller time factor but a much larger load part, and the weight then takes off its per cent: 86
// x 80 / 100 = 68.8, cut to 68. Without a positive capacity, or with a negative load, the result
// is -1, which means no score and not a very good one.
TEST(ProbeScoreTest, CompositeCases) {
    struct Case {
        int load, capacity, time, weight, score;
    } cases[] = {
        {50, 100, 40, 0, 86},    // 40 x 0.9 + 50
        {95, 100, 40, 0, 313},   // 40 x 0.7 + 285
        {85, 100, 40, 0, 202},   // 40 x 0.8 + 170
        {90, 100, 40, 0, 212},   // 90 is not above 90: 40 x 0.8 + 180
        {50, 100, 40, 20, 68},   // 80 % of 86
        {50, 100, 40, 100, 0},
        {1, 3, 10, 0, 42},       // load per cent by integer division: 33
        {50, 0, 40, 0, -1},      // no capacity: disqualified
        {50, -5, 40, 0, -1},
        {-1, 100, 40, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeScore(c.load, c.capacity, c.time, c.weight), c.score)
            << c.load << "/" << c.capacity << " " << c.time << "ms w" << c.weight;
}

// Each pair of values sits on both sides of a limit: 50, 100, 300 and 500 already belong to the
// slower word.
TEST(ProbeScoreTest, RatingWords) {
    struct Case {
        int c;
        const char* word;
    } cases[] = {{0, "(非常好)"}, {49, "(非常好)"}, {50, "(较好)"},  {99, "(较好)"},    {100, "(一般)"},
                 {299, "(一般)"}, {300, "(较慢)"},  {499, "(较慢)"}, {500, "(非常慢)"}};
    for (const auto& c : cases) EXPECT_STREQ(SpeedRatingWord(c.c), c.word) << c.c;
}

TEST(ProbeScoreTest, RankingKeepsListOrderOnTiesAndPutsSilentHostsLast) {
    HostList list;
    for (int i = 0; i < 4; ++i) list.hosts.push_back(Host("h" + std::to_string(i), 1));
    std::vector<SpeedTestRecord> r(4);
    r[0].started = true;  // no answer
    // The fields are started, load, capacity and time. Hosts 1 and 2 both score 40 x 0.9 + 50 = 86
    // and host 3 scores 10 x 0.9 + 10 = 19, so the order is 3, 1, 2 and then the silent host 0.
    r[1] = {true, 50, 100, 40};
    r[2] = {true, 50, 100, 40};
    r[3] = {true, 10, 100, 10};
    const auto rank = RankSpeedRecords(list, r);
    ASSERT_EQ(rank.size(), 4u);
    EXPECT_EQ(rank[0].host, 3);
    EXPECT_EQ(rank[1].host, 1);
    EXPECT_EQ(rank[2].host, 2);
    EXPECT_EQ(rank[3].host, 0);
    EXPECT_EQ(rank[3].composite, kNoAnswer);
}

TEST_F(SpeedProbeTest, ProbePacketsAreExact) {
    ProbeHostOptions o;
    // One host for each kind of probe, so that the first packet each received can only be the one
    // meant for it.
    ProbeHost& main = NewHost(o);
    ProbeHost& ext = NewHost(o);
    ProbeHost& trade = NewHost(o);
    ProbeResult r;
    EXPECT_EQ(SpeedProbeHost("127.0.0.1", main.Port(), &r, 0, false), 1);
    EXPECT_EQ(ProbeStatusText(0), "处理成功!");
    EXPECT_EQ(SpeedProbeHost("127.0.0.1", ext.Port(), &r, 1, true), 1);
    EXPECT_EQ(SpeedProbeTradeCentre("127.0.0.1", trade.Port(), &r, 2), 1);
    EXPECT_EQ(r.load, 50);
    EXPECT_EQ(r.capacity, 100);
    ASSERT_EQ(main.Received().size(), 1u);
    // The main and extended probes are both 12 bytes and differ in the first byte and the last
    // two; the trade centre probe is 14 bytes long.
    EXPECT_EQ(main.Received()[0], qtest::HexToBytes("0C 0000 0000 00 0200 0200  1500"));
    EXPECT_EQ(ext.Received()[0], qtest::HexToBytes("01 0000 0000 00 0200 0200  5524"));
    EXPECT_EQ(trade.Received()[0], qtest::HexToBytes("0E 0000 0000 00 0200 0200  B80B 0000"));
}

TEST_F(SpeedProbeTest, ProbeReplyCases) {
    struct Case {
        const char* what;
        int bodyLength;
        bool compress;
        bool extended;
        int result;
        const char* status;
    } cases[] = {
        {"main 362", -1, false, false, 1, "处理成功!"},
        {"compressed", -1, true, false, 1, "处理成功!"},
        {"extended 427", -1, false, true, 1, "处理成功!"},
        {"wrong length", 100, false, false, 0, "接收数据失败!"},
        {"427 to the main probe", 427, false, false, 0, "接收数据失败!"},
        {"empty body", 0, false, false, 0, "接收数据失败!"},
        {"unpacked beyond the buffer", 40000, true, false, 0, "接收数据失败!"},
    };
    for (const auto& c : cases) {
        ProbeHostOptions o;
        o.bodyLength = c.bodyLength;
        o.compress = c.compress;
        // Unlike the 50 of 100 that a host reports by default, so the check below proves that the
        // values were read from this reply.
        o.load = 7;
        o.capacity = 9;
        ProbeHost& h = NewHost(o);
        ProbeResult r;
        // A failed probe pauses a second; on a stopped thread it does not, so the
        // probe runs on one that is stopped once the outcome is written.
        const int slot = 10 + static_cast<int>(&c - cases);
        // Starts at -1, outside the results 0 and 1, so the wait can tell a probe still running
        // from one that has returned. Each case has its own slot, whose text is empty until an
        // outcome is written.
        std::atomic<int> got{-1};
        plat::Thread t([&](std::stop_token) { got = SpeedProbeHost("127.0.0.1", h.Port(), &r, slot, c.extended); });
        while (got < 0 && ProbeStatusText(slot).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        t.RequestStop();
        t.Join();
        // Read only after Join, when the probe thread can no longer write got or r.
        EXPECT_EQ(got, c.result) << c.what;
        EXPECT_EQ(ProbeStatusText(slot), c.status) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(r.load, 7) << c.what;
            EXPECT_EQ(r.capacity, 9) << c.what;
        }
    }
}

TEST_F(SpeedProbeTest, ClosedPortAndBadIndexFail) {
    ProbeResult r;
    EXPECT_EQ(SpeedProbeHost("127.0.0.1", 1, &r, 150, false), 0);
    EXPECT_EQ(SpeedProbeHost("127.0.0.1", 1, &r, -1, false), 0);
    plat::Listener l;
    ASSERT_TRUE(l.Listen(0).ok());
    const auto port = l.port();
    l.Close();
    EXPECT_EQ(SpeedProbeHost("127.0.0.1", port, &r, 3, false), 0);
    // A load of -1 marks a host without a usable answer, here and in g_ProbeResults.
    EXPECT_EQ(r.load, -1);
}

TEST_F(SpeedProbeTest, SpeedTestHostsPicksTheLightlyLoadedHostAndTheDialogRanksThem) {
    ProbeHostOptions a;
    a.load = 50;
    a.hold = true;
    ProbeHostOptions b = a;
    b.load = 95;
    ProbeHostOptions c;
    c.silent = true;
    ProbeHost& ha = NewHost(a);
    ProbeHost& hb = NewHost(b);
    ProbeHost& hc = NewHost(c);
    HostList& list = g_HostLists.Kind(0);
    // The best host stands last in the list, so the expected choice, 2, cannot come from merely
    // taking the first entry or the first answer.
    list.hosts = {Host("慢站", hc.Port()), Host("忙站", hb.Port()), Host("好站", ha.Port())};

    DriveHeld({&ha, &hb, &hc}, {&ha, &hb}, 40, {&hc});  // the silent host hangs up at last
    // Scores 86 for 好站 against 313 for 忙站. The choice waits for all probes, so the third host has
    // to hang up before this call can return.
    EXPECT_EQ(SpeedTestHosts(0), 2);
    JoinDriver();
    EXPECT_EQ(g_ProbeResults[2].answerTime, 40);
    EXPECT_EQ(g_ProbeResults[1].answerTime, 40);
    EXPECT_EQ(g_ProbeResults[0].load, -1);

    // The same hosts in the speed test dialog.
    for (auto& h : hosts) h->Stop();
    // New hosts are needed because the old ones have already counted a probe, and WaitProbed would
    // let the driver move the clock at once. The references ha, hb and hc are dead from here on.
    hosts.clear();
    ProbeHost& ha2 = NewHost(a);
    ProbeHost& hb2 = NewHost(b);
    ProbeHost& hc2 = NewHost(c);
    list.hosts = {Host("慢站", hc2.Port()), Host("忙站", hb2.Port()), Host("好站", ha2.Port())};
    HostSpeedTestDlg dlg;
    dlg.passWaitMs = 200;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    auto* lv = dlg.ItemAs<plat::ListView>(HostSpeedTestDlg::kListId);
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->GetItemText(0, 2), "....");
    // No host hangs up this time: the dialog ends its wait for the silent one by itself, and that
    // row then reads 连接超时.
    DriveHeld({&ha2, &hb2, &hc2}, {&ha2, &hb2}, 40);
    dlg.StartTest();
    JoinDriver();
    // Three hosts fit into one pass, so the test is already over when StartTest returns.
    EXPECT_FALSE(dlg.Testing());
    ASSERT_EQ(lv->GetItemCount(), 3);
    // Rows are now in order of score, so the third list entry has moved to the top and the silent
    // host to the bottom.
    EXPECT_EQ(lv->GetItemText(0, 0), "好站");
    EXPECT_EQ(lv->GetItemText(0, 2), "40");
    EXPECT_EQ(lv->GetItemText(0, 3), "50");
    EXPECT_EQ(lv->GetItemText(0, 4), "86(较好)");
    EXPECT_EQ(lv->GetItemText(1, 0), "忙站");
    EXPECT_EQ(lv->GetItemText(1, 4), "313(较慢)");
    EXPECT_EQ(lv->GetItemText(2, 0), "慢站");
    EXPECT_EQ(lv->GetItemText(2, 2), "--");
    EXPECT_EQ(lv->GetItemText(2, 4), "连接超时");
    EXPECT_EQ(dlg.GetItemText(HostSpeedTestDlg::kStartId), "开始测试");

    // The report: the list as GBK text.
    qtest::TempDir dir;
    const std::string path = (dir / "report.txt").string();
    ASSERT_EQ(gear::ListCtrl2Txt(*lv, path), 1);
    // The file is turned back into UTF-8 because the literals it is compared with are UTF-8.
    const std::string text = plat::GbkToUtf8(qtest::ReadFile(path));
    EXPECT_EQ(text.rfind("主站名称", 0), 0u);
    EXPECT_NE(text.find("86(较好)"), std::string::npos);
    EXPECT_NE(text.find("连接超时\r\n"), std::string::npos);

    // Log in with the selection.
    dlg.SetItemSel(HostSpeedTestDlg::kListId, 1);
    dlg.UseSelection();
    EXPECT_EQ(dlg.chosenHost, 1);
    dlg.DestroyWindow();
}

// Two busy hosts answer after 40 ms; the lightly loaded one answers 20 ms after
// them and is still the best: the choice waits for every probe it started.
TEST_F(SpeedProbeTest, TheHostThatAnswersLastIsStillChosen) {
    MarkRefused(3);
    ProbeHostOptions busy;
    busy.load = 95;
    busy.hold = true;
    ProbeHostOptions fairly = busy;
    fairly.load = 85;
    ProbeHostOptions light = busy;
    light.load = 10;
    ProbeHost& h0 = NewHost(busy);
    ProbeHost& h1 = NewHost(fairly);
    ProbeHost& h2 = NewHost(light);
    g_HostLists.Kind(0).hosts = {Host("忙站", h0.Port()), Host("较忙", h1.Port()), Host("后到", h2.Port())};
    bool firstTwoAnswered = false;
    // Captures by reference, so the hosts and the flag must stay alive until JoinDriver; the flag
    // is read only after that.
    driver = std::thread([&] {
        WaitProbed({&h0, &h1, &h2});
        plat::clock_control::Advance(40);
        h0.Release();
        h1.Release();
        // Both answers must be taken before the clock moves again, or their times would read 60
        // instead of 40.
        firstTwoAnswered = WaitStatus(0, "处理成功!", 5000) && WaitStatus(1, "处理成功!", 5000);
        // The last answer comes well after the others (unless its probe gave up first).
        WaitStatus(2, "连接失败!", 150, false);
        // Brings the last host to 40 + 20 = 60 ms. Until its probe ends, slot 2 keeps the text set
        // by MarkRefused, so the wait above normally runs its full 150 ms.
        plat::clock_control::Advance(20);
        h2.Release();
    });
    // Scores: 0.7 x 40 + 285 = 313, 0.8 x 40 + 170 = 202, 0.9 x 60 + 10 = 64.
    EXPECT_EQ(SpeedTestHosts(0), 2);
    JoinDriver();
    EXPECT_TRUE(firstTwoAnswered);
    EXPECT_EQ(g_ProbeResults[0].answerTime, 40);
    EXPECT_EQ(g_ProbeResults[1].answerTime, 40);
    EXPECT_EQ(g_ProbeResults[2].answerTime, 60);
    EXPECT_EQ(g_ProbeResults[2].load, 10);
    EXPECT_EQ(ProbeStatusText(2), "处理成功!");
}

// Past 30 s in all the waiting ends: a probe still running then is closed and
// never counts, however well its host would have scored.
TEST_F(SpeedProbeTest, ProbesStillRunningAfterThirtySecondsAreClosed) {
    MarkRefused(3);
    ProbeHostOptions o;
    o.hold = true;
    ProbeHostOptions light = o;
    light.load = 10;
    ProbeHost& h0 = NewHost(o);
    ProbeHost& h1 = NewHost(o);
    ProbeHost& h2 = NewHost(light);
    g_HostLists.Kind(0).hosts = {Host("a", h0.Port()), Host("b", h1.Port()), Host("c", h2.Port())};
    bool closed = false;
    driver = std::thread([&] {
        WaitProbed({&h0, &h1, &h2});
        plat::clock_control::Advance(40);
        h0.Release();
        // The first answer has to be taken at 40 ms; after the next step it would be timed at
        // 31040.
        WaitStatus(0, "处理成功!", 5000);
        plat::clock_control::Advance(31000);
        // This answer arrives past the limit and is still recorded, but 0.9 x 31040 + 50 = 27986
        // loses to 86. Taking it is also what makes the waiting end and the third probe close.
        h1.Release();
        // The third probe ends as soon as the second is taken; only then may its host answer.
        closed = WaitStatus(2, "连接失败!", 3000, false);
        h2.Release();
    });
    EXPECT_EQ(SpeedTestHosts(0), 0);  // 0.9 x 40 + 50 = 86
    JoinDriver();
    EXPECT_TRUE(closed);
    EXPECT_EQ(ProbeStatusText(2), "接收数据失败!");
    // The answer released after the close never reaches the result, although a load of 10 at 40 ms
    // would have scored 46.
    EXPECT_EQ(g_ProbeResults[2].load, -1);
    EXPECT_EQ(g_ProbeResults[1].answerTime, 31040);
}

TEST_F(SpeedProbeTest, HostsOutsideTheAreaAreNeverProbed) {
    qtest::TempDir dir;
    dir.write("areas.dat", "1|a|a\n2|b|b\n");
    NetAreaTable table;
    table.LoadFile(true, (dir / "areas.dat").string());
    g_pNetAreaTable = &table;
    // Matched against the area numbers in a host's list, not a position in the table: area 1
    // admits "1,2" and rejects "2".
    g_CurArea = 1;
    ProbeHostOptions o;
    ProbeHost& in = NewHost(o);
    ProbeHost& out = NewHost(o);
    ProbeHost& otherBranch = NewHost(o);
    g_UserBranchId = 12;
    HostEntry branch = Host("c", otherBranch.Port());
    // This host names no area but is kept for branch 13, so a user of branch 12 does not get it.
    branch.branches = "0013";
    g_HostLists.Kind(0).hosts = {Host("b", out.Port(), "2"), Host("a", in.Port(), "1,2"), branch};
    // The result is the position in the full list; hosts that are passed over still count, and
    // their load stays -1.
    EXPECT_EQ(SpeedTestHosts(0), 1);
    EXPECT_EQ(out.ProbeCount(), 0);
    EXPECT_EQ(otherBranch.ProbeCount(), 0);
    EXPECT_EQ(in.ProbeCount(), 1);
    EXPECT_EQ(g_ProbeResults[0].load, -1);

    g_HostLists.Kind(0).hosts = {Host("b", out.Port(), "2")};
    // With no host left to probe the result is -1.
    EXPECT_EQ(SpeedTestHosts(0), -1);
    EXPECT_EQ(out.ProbeCount(), 0);
}

TEST_F(SpeedProbeTest, NoCapacityOrWrongLengthIsNeverChosen) {
    ProbeHostOptions zero;
    zero.load = 0;
    zero.capacity = 0;
    ProbeHostOptions wrong;
    wrong.load = 0;
    wrong.bodyLength = 300;
    ProbeHostOptions busy;
    busy.load = 95;
    busy.hold = true;  // answers once the other two have their probes
    ProbeHost& hz = NewHost(zero);
    ProbeHost& hw = NewHost(wrong);
    ProbeHost& hb = NewHost(busy);
    g_HostLists.Kind(0).hosts = {Host("zero", hz.Port()), Host("wrong", hw.Port()), Host("busy", hb.Port())};
    // The clock does not move, so the busy host scores 0 x 0.7 + 285 = 285. That is poor, but the
    // other two have no score at all, even with a load of 0.
    DriveHeld({&hz, &hw}, {&hb}, 0);
    EXPECT_EQ(SpeedTestHosts(0), 2);
    JoinDriver();
    EXPECT_EQ(hz.ProbeCount(), 1);
    EXPECT_EQ(hw.ProbeCount(), 1);
}

TEST_F(SpeedProbeTest, EqualScoresKeepTheEarlierHostAndTheExtendedKindUsesItsProbe) {
    ProbeHostOptions o;
    o.hold = true;  // both answer together
    ProbeHost& h1 = NewHost(o);
    ProbeHost& h2 = NewHost(o);
    g_HostLists.Kind(2).hosts = {Host("x", h1.Port()), Host("y", h2.Port())};
    // Released together with no time added, both hosts score 0 x 0.9 + 50 = 50, which makes the
    // tie.
    DriveHeld({&h1, &h2}, {&h1, &h2}, 0);
    const int best = SpeedTestHosts(2);
    JoinDriver();
    // Both answers are taken, whichever came first; the tie keeps the earlier host.
    EXPECT_EQ(g_ProbeResults[0].load, 50);
    EXPECT_EQ(g_ProbeResults[1].load, 50);
    EXPECT_EQ(best, 0);
    // Must stop the test on failure, since the next lines index the first received packet.
    ASSERT_EQ(h2.ProbeCount(), 1);
    EXPECT_EQ(h2.Received()[0][0], 0x01);  // the extended probe
    EXPECT_EQ(h2.Received()[0].size(), kProbeMainBytes);
}

TEST_F(SpeedProbeTest, SevenHostsRunInThreePasses) {
    ProbeHostOptions o;
    for (int i = 0; i < 7; ++i) {
        ProbeHost& h = NewHost(o);
        g_HostLists.Kind(0).hosts.push_back(Host("h" + std::to_string(i), h.Port()));
    }
    HostSpeedTestDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    int passes = 1;
    dlg.StartTest();  // the first pass
    // Each 500 ms step starts the next pass, and seven hosts go as 3 + 3 + 1. The limit of 10
    // keeps a test that never finishes from looping forever.
    while (dlg.Testing() && passes < 10) {
        loop->AdvanceTime(500);
        ++passes;
    }
    EXPECT_EQ(passes, 3);
    for (auto& h : hosts) EXPECT_EQ(h->ProbeCount(), 1);
    dlg.DestroyWindow();
}

}  // namespace

namespace {

// The simulated quote host answers the main-host speed probe on its own port, as
// a probe host does: a whole answer with a load within its capacity.
TEST_F(SpeedProbeTest, TheQuoteHostAnswersTheProbe) {
    hostsim::DemoHost host;
    host.SetMarket(std::make_shared<hostsim::SyntheticMarket>(3, 100));
    ASSERT_TRUE(host.Start());
    ProbeResult r;
    EXPECT_EQ(SpeedProbeHost("127.0.0.1", host.port(), &r, 4, false), 1);
    EXPECT_EQ(ProbeStatusText(4), "处理成功!");
    // The load of this host is not set here, so only its range is checked; a capacity of 0 would
    // leave the host without a score.
    EXPECT_GT(r.capacity, 0);
    EXPECT_GE(r.load, 0);
    EXPECT_LE(r.load, r.capacity);
    host.Stop();
}

}  // namespace
