// The refresh-job table and the hidden refresh worker, end to end against the
// simulated main and extended hosts over loopback, with the worker's timers on
// the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "comm/request_ids.h"
#include "comm_fixture.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/dates.h"
#include "core/store_fixture.h"
#include "hostsim/ext_host.h"
#include "hostsim/file_answers.h"
#include "hostsim/reply_writer.h"
#include "hostsim/synthetic_market.h"
#include "libs/gear/md5.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr UINT kDoneMsg = WM_USER + 77;

std::uint32_t U32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A consumer window: records the completion messages posted to it.
class Sink : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_USER) got.push_back({msg, wp, lp});
        if (msg == WM_COMMAND || msg == UM_MARKET_REFRESH_STEP) commands.push_back({msg, wp, lp});
        return plat::Window::WindowProc(msg, wp, lp);
    }
    struct M {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<M> got, commands;
    int Count(UINT msg, WPARAM wp) const {
        int n = 0;
        for (const M& m : got) n += m.msg == msg && m.wp == wp;
        return n;
    }
};

// ---------------------------------------------------------------------------
// The table alone

class JobTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_MainHostOnline = 1;
        g_RefreshCategoryFiles = 1;
    }
    void TearDown() override {
        g_MainHostOnline = 0;
        g_RefreshCategoryFiles = 0;
    }
    int Add(int kind, int mode = 0, WPARAM tag = 0, const std::vector<std::int16_t>& list = {1, 2, 3},
            const char* code = nullptr) {
        return table.AddJob(nullptr, kDoneMsg, tag, 0, kind, list.data(), static_cast<int>(list.size()), mode, code,
                            nullptr);
    }
    RefreshJobTable table;
};

TEST_F(JobTableTest, RefusesWhatItCannotServe) {
    struct Case {
        const char* what;
        int online, categorySwitch, kind, count;
    };
    const Case cases[] = {
        {"empty list", 1, 1, 0, 0},
        {"main host offline", 0, 1, 0, 3},
        {"kind 5 with its switch off", 1, 0, 5, 3},
    };
    const std::vector<std::int16_t> list = {1, 2, 3};
    for (const Case& c : cases) {
        g_MainHostOnline = c.online;
        g_RefreshCategoryFiles = c.categorySwitch;
        EXPECT_EQ(table.AddJob(nullptr, kDoneMsg, 0, 0, c.kind, list.data(), c.count, 0, "x", nullptr), 0) << c.what;
        EXPECT_EQ(table.Count(), 0) << c.what;
    }
    g_MainHostOnline = 1;
    g_RefreshCategoryFiles = 1;
    EXPECT_EQ(Add(5, 0, 0, list, "601"), 1);
}

TEST_F(JobTableTest, TheEleventhJobIsRefused) {
    for (int i = 0; i < kRefreshMaxJobs; ++i) ASSERT_EQ(Add(0, 0, static_cast<WPARAM>(i)), 1) << i;
    EXPECT_EQ(Add(0, 0, 99), 0);
    EXPECT_EQ(table.Count(), kRefreshMaxJobs);
    // Taking one makes room again, in first-in order.
    RefreshJobSlot s;
    ASSERT_EQ(table.TakeJob(&s), 1);
    EXPECT_EQ(s.wParam, 0u);
    EXPECT_EQ(Add(0, 0, 10), 1);
}

TEST_F(JobTableTest, ModesReplaceQueuedJobs) {
    ASSERT_EQ(Add(3, 0, 1), 1);
    ASSERT_EQ(Add(2, 0, 2), 1);
    ASSERT_EQ(Add(3, 1, 3), 1);  // replaceable: goes with the next job added
    ASSERT_EQ(Add(3, 0, 4), 1);
    ASSERT_EQ(Add(0, 1, 5), 1);
    // A mode-2 job of kind 3 removes every queued kind-3 job, whatever its mode,
    // and every replaceable one.
    ASSERT_EQ(Add(3, 2, 6), 1);
    std::vector<WPARAM> order;
    for (const RefreshJobSlot& s : table.Snapshot()) order.push_back(s.wParam);
    EXPECT_EQ(order, (std::vector<WPARAM>{2, 6}));
}

TEST_F(JobTableTest, JobsKeepTheirOwnCopies) {
    std::vector<std::int16_t> list = {7, 8, 9};
    RefreshJobExtra extra{};
    extra.a = 3;
    extra.b = 0x01020304;
    std::strcpy(extra.text1, "abc");
    ASSERT_EQ(table.AddJob(nullptr, kDoneMsg, 0, 0, 7, list.data(), 3, 0, "0123456789ABCDEF", &extra), 1);
    list[0] = -1;  // the caller's list may change afterwards
    RefreshJobSlot s;
    ASSERT_EQ(table.TakeJob(&s), 1);
    EXPECT_EQ(s.indexes, (std::vector<std::int16_t>{7, 8, 9}));
    EXPECT_STREQ(s.code, "0123456789");  // ten characters kept
    const std::uint32_t b = s.extra.b;  // packed: read by value
    EXPECT_EQ(b, 0x01020304u);
    EXPECT_STREQ(s.extra.text1, "abc");
    EXPECT_EQ(table.TakeJob(&s), 0);
}

// ---------------------------------------------------------------------------
// The worker against the simulated hosts

class RefreshWorkerTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        plat::clock_control::SetVirtualLocal(2026, 12, 23, 10, 30, 0);
        loop->UseVirtualTime();
        market = std::make_shared<hostsim::SyntheticMarket>(5, 100);
        commtest::WriteMarketTables(env, *market);
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        g_SessionXorTable[1] = proto::kSessionXor1;
        g_SessionXorTable[2] = market->SessionByte2();
        g_SessionXorTable[3] = proto::kSessionXor3;
        host.SetMarket(market);
        files.emplace();
        hostsim::SetFileFolder(files->str());
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 1;
        g_HostNewProtocol = 1;
        g_RefreshCategoryFiles = 1;
        ResetMarketRefreshState();
        ResetSessionClock();
        g_pRefreshJobs = &table;
        ASSERT_TRUE(sink.CreateEx(0, "QOVA_RefreshSink", "sink", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
        worker = CreateRefreshHqDlg(&table);
        ASSERT_NE(worker, nullptr);
        // The main frame's router: kind 11 goes to the worker.
        frame.onReply = [this](const commtest::ArrivedReply& a) {
            if (GetSeqKind(a.header.seqId) == kRefreshSeqKind && g_pRefreshHqDlg)
                plat::SendMessage(g_pRefreshHqDlg->hwnd(), UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
        };
        SetRefreshServices({nullptr, [this](const std::string& name, const std::string& reason) {
                                writeFailures.push_back(name + ": " + reason);
                            }});
    }
    void TearDown() override {
        frame.onReply = {};
        DestroyRefreshHqDlg();
        g_pRefreshJobs = nullptr;
        SetRefreshServices({});
        sink.DestroyWindow();
        if (extConn) extConn->Disconnect();
        extConn.reset();
        ext.reset();
        g_pRequestBuffer = nullptr;
        g_HostNewProtocol = 0;
        g_RefreshCategoryFiles = 0;
        g_HasDS = 0;
        ResetExtHostSession();
        ResetMarketRefreshState();
        hostsim::SetFileFolder("");
        ResetLoginSession();
        CommTest::TearDown();
        files.reset();
    }

    // The extended host and its connection (id 1), with its instruments in the store.
    void ConnectExt(float version) {
        hostsim::ExtHostOptions o;
        o.hostVersion = version;
        ext = std::make_unique<hostsim::ExtHost>(o);
        ASSERT_TRUE(ext->Start());
        extConn = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = extConn.get();
        extConn->SetHost("127.0.0.1", ext->port());
        const std::size_t before = frame.socketEvents.size();
        ASSERT_EQ(extConn->Connect(), 1);
        ASSERT_EQ(WaitConnectCode(before), kConnectDone);
        ASSERT_EQ(CompleteHostConnect(1, kConnectDone), 1);
        ASSERT_TRUE(extConn->StartThreads());
        g_ExtHostOnline = 1;
        g_ExtHostVersion = version;
        g_HasDS = 1;
        for (const hostsim::ExtSynthInstrument& s : ext->Market()->Instruments()) env.AddExt(s.code, s.market, s.kind);
    }

    int Index(const char* code, int m) { return env.store->GetIndexByCode(code, m); }
    int ExtIndex(std::size_t i) {
        const hostsim::ExtSynthInstrument& s = ext->Market()->Instruments()[i];
        InstrumentRecord* r = env.store->FindExtStock(s.market, s.code);
        return r ? r->position : -1;
    }
    const hostsim::SynthInstrument& Nth(int m, int i) { return market->Exchange(m)[static_cast<std::size_t>(i)]; }
    int NthIndex(int m, int i) { return Index(Nth(m, i).code, m); }

    int Queue(int kind, const std::vector<std::int16_t>& list, WPARAM tag = 1, const char* code = nullptr,
              const RefreshJobExtra* extra = nullptr) {
        return table.AddJob(sink.hwnd(), kDoneMsg, tag, 0, kind, list.data(), static_cast<int>(list.size()), 0, code,
                            extra);
    }
    // One tick of timer 7, then the replies as they come (real time, the
    // virtual clock only moved by the worker's own 5 ms waits).
    bool RunJob(WPARAM tag = 1) {
        loop->AdvanceTime(kRefreshTickMs);
        return commtest::PumpUntil([&] { return sink.Count(kDoneMsg, tag) > 0 || !worker->Busy(); }, 10000);
    }
    std::size_t Main(std::uint16_t code) const { return host.CountCode(code); }
    std::string Home(const std::string& rel) const { return plat::JoinPath(g_HomePath, rel); }

    storetest::StoreEnv env;
    std::optional<qtest::TempDir> files;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    std::unique_ptr<hostsim::ExtHost> ext;
    std::unique_ptr<QuoteConnection> extConn;
    RequestBuffer rb;
    RefreshJobTable table;
    RefreshHqDlg* worker = nullptr;
    Sink sink;
    std::vector<std::string> writeFailures;
};

TEST_F(RefreshWorkerTest, QuoteJobAsksEachHostForItsOwnInstruments) {
    struct Case {
        const char* what;
        float version;
        int exchange, extended;
        std::size_t main1397, ext9226, ext9211;
    };
    const Case cases[] = {
        {"both hosts, newer list form", 2.12f, 3, 2, 1, 1, 0},
        {"older extended host", 2.10f, 3, 2, 1, 0, 1},
        {"only extended instruments", 2.18f, 0, 2, 0, 1, 0},
        {"a hundred exchange instruments: two batches", 2.18f, 100, 0, 2, 0, 0},
    };
    ConnectExt(2.18f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ExtHostVersion = c.version;
        std::vector<std::int16_t> list;
        for (int i = 0; i < c.exchange; ++i) list.push_back(static_cast<std::int16_t>(NthIndex(i % 2, i / 2)));
        for (int i = 0; i < c.extended; ++i) list.push_back(static_cast<std::int16_t>(ExtIndex(static_cast<std::size_t>(i))));
        const std::size_t m0 = Main(1397), e26 = ext->CountCode(9226), e11 = ext->CountCode(9211);
        sink.got.clear();
        ASSERT_EQ(Queue(0, list), 1);
        ASSERT_TRUE(RunJob());
        EXPECT_EQ(sink.Count(kDoneMsg, 1), 1);
        EXPECT_FALSE(worker->Busy());
        EXPECT_EQ(Main(1397) - m0, c.main1397);
        EXPECT_EQ(ext->CountCode(9226) - e26, c.ext9226);
        EXPECT_EQ(ext->CountCode(9211) - e11, c.ext9211);
    }
    // The replies went into the store.
    QuoteRecord q{};
    env.store->GetCurrentQuote(env.store->GetStockByIndex(NthIndex(0, 0)), &q);
    EXPECT_GT(q.last, 0.0f);
}

TEST_F(RefreshWorkerTest, CategoryFileIsFetchedInPiecesAndWrittenOnce) {
    std::string bytes(65000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    files->write("cw/cw601.xml", bytes);
    ASSERT_EQ(Queue(5, {0}, 1, "601"), 1);
    ASSERT_TRUE(RunJob());
    EXPECT_EQ(sink.Count(kDoneMsg, 1), 1);
    EXPECT_EQ(Main(709), 1u);
    std::vector<std::uint32_t> offsets;
    for (const hostsim::ReceivedRequest& r : host.Requests())
        if (r.code() == 1721) offsets.push_back(U32(r.body.data() + 2));
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 30000, 60000}));
    EXPECT_EQ(qtest::ReadFile(Home("cw_cache/cw601.xml")), bytes);
    // Nothing but the file itself was left in the folder.
    EXPECT_EQ(plat::FindFiles(Home("cw_cache/*"), plat::ListKind::Both).size(), 1u);

    // The same file again: length and MD5 agree, nothing is fetched.
    sink.got.clear();
    ASSERT_EQ(Queue(5, {0}, 2, "601"), 1);
    ASSERT_TRUE(RunJob(2));
    EXPECT_EQ(sink.Count(kDoneMsg, 2), 1);
    EXPECT_EQ(Main(709), 2u);
    EXPECT_EQ(Main(1721), 3u);

    // A local copy of the right length but other bytes is fetched again.
    std::string other = bytes;
    other[100] = 'Z';
    qtest::WriteFile(Home("cw_cache/cw601.xml"), other);
    ASSERT_EQ(Queue(5, {0}, 3, "601"), 1);
    ASSERT_TRUE(RunJob(3));
    EXPECT_EQ(Main(1721), 6u);
    EXPECT_EQ(qtest::ReadFile(Home("cw_cache/cw601.xml")), bytes);
    EXPECT_TRUE(writeFailures.empty());
}

TEST_F(RefreshWorkerTest, InstrumentFileIsNamedAfterItsFirstInstrument) {
    const hostsim::SynthInstrument& s = Nth(1, 3);
    const std::string code(s.code, 6);
    files->write("sd/sd_1_" + code + ".xml", "<sd/>");
    ASSERT_EQ(Queue(6, {static_cast<std::int16_t>(Index(s.code, 1)), 0}), 1);
    ASSERT_TRUE(RunJob());
    EXPECT_EQ(sink.Count(kDoneMsg, 1), 1);
    EXPECT_EQ(qtest::ReadFile(Home("sd_cache/sd_1_" + code + ".xml")), "<sd/>");
}

TEST_F(RefreshWorkerTest, UnsafeOrUnwritableFilesAreNeverReportedDone) {
    files->write("cw/cw602.xml", "<cw/>");
    struct Case {
        const char* what;
        const char* code;
        std::function<void()> prepare;
        std::size_t requests;  // 709 and 1721 sent
        bool reported;         // the user was told
    };
    const Case cases[] = {
        {"a code that climbs out of the folder", "../../x", [] {}, 0, false},
        {"a code with a separator", "a/b", [] {}, 0, false},
        {"the cache folder is a file", "602", [this] { qtest::WriteFile(Home("cw_cache"), "not a folder"); }, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        writeFailures.clear();
        sink.got.clear();
        const std::size_t before = Main(709) + Main(1721);
        ASSERT_EQ(Queue(5, {0}, 1, c.code), 1);
        loop->AdvanceTime(kRefreshTickMs);
        ASSERT_TRUE(commtest::PumpUntil([&] { return !worker->Busy(); }, 10000));
        commtest::PumpFor(20);
        EXPECT_EQ(sink.Count(kDoneMsg, 1), 0);
        EXPECT_EQ(Main(709) + Main(1721) - before, c.requests);
        EXPECT_EQ(!writeFailures.empty(), c.reported);
    }
    EXPECT_FALSE(plat::FileExists(Home("x")));
    EXPECT_EQ(qtest::ReadFile(Home("cw_cache")), "not a folder");
}

TEST_F(RefreshWorkerTest, HostLengthsAreChecked) {
    // 709 announces 100 MB; a second file's piece runs past its announced length.
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        const std::string name(reinterpret_cast<const char*>(r.body.data()) + (r.code() == 709 ? 2 : 10));
        if (r.code() == 709 && name == "cw/cwbig.xml") {
            hostsim::Out o;
            o.U32(100u * 1024 * 1024);
            o.U8(0);
            o.Zero(32);
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, o.b), 0}};
        }
        if (r.code() == 709 && name == "cw/cwlong.xml") {
            hostsim::Out o;
            o.U32(10);
            o.U8(0);
            o.Zero(32);
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, o.b), 0}};
        }
        if (r.code() == 1721) {
            hostsim::Out o;
            o.U32(20);
            o.Zero(20);
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, o.b), 0}};
        }
        return std::nullopt;
    });
    for (const char* code : {"big", "long"}) {
        SCOPED_TRACE(code);
        writeFailures.clear();
        sink.got.clear();
        ASSERT_EQ(Queue(5, {0}, 1, code), 1);
        loop->AdvanceTime(kRefreshTickMs);
        ASSERT_TRUE(commtest::PumpUntil([&] { return !worker->Busy(); }, 10000));
        commtest::PumpFor(20);
        EXPECT_EQ(sink.Count(kDoneMsg, 1), 0);
        EXPECT_EQ(writeFailures.size(), 1u);
        EXPECT_FALSE(plat::FileExists(Home(std::string("cw_cache/cw") + code + ".xml")));
    }
    EXPECT_EQ(Main(1721), 1u);  // only the file with a believable length was asked for
}

TEST_F(RefreshWorkerTest, WatchdogDropsASilentJobAndTheNextOneRuns) {
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 4080) return std::vector<hostsim::Write>{};  // silence
        return std::nullopt;
    });
    RefreshJobExtra extra{};
    extra.a = 1;
    ASSERT_EQ(Queue(7, {0}, 1, nullptr, &extra), 1);
    ASSERT_EQ(Queue(0, {static_cast<std::int16_t>(NthIndex(0, 0))}, 2), 1);
    loop->AdvanceTime(kRefreshTickMs);
    ASSERT_TRUE(commtest::PumpUntil([&] { return Main(4080) == 1; }));
    EXPECT_TRUE(worker->Busy());
    loop->AdvanceTime(kRefreshWatchdogMs - 200);
    EXPECT_TRUE(worker->Busy());
    EXPECT_EQ(worker->CurrentJob().kind, 7);
    loop->AdvanceTime(200);
    EXPECT_TRUE(!worker->Busy() || worker->CurrentJob().kind == 0);
    ASSERT_TRUE(RunJob(2));
    EXPECT_EQ(sink.Count(kDoneMsg, 1), 0);  // the dropped job's window hears nothing
    EXPECT_EQ(sink.Count(kDoneMsg, 2), 1);
}

TEST_F(RefreshWorkerTest, ModuleQueriesGoToTheirHostAndFillTheirKindsTable) {
    ConnectExt(2.18f);
    struct Case {
        int kind;
        bool extended;
    };
    for (const Case c : {Case{8, false}, Case{11, true}}) {
        SCOPED_TRACE(c.kind);
        RefreshJobExtra extra{};
        extra.a = 2;
        extra.b = 5;
        std::strcpy(extra.text1, "TEST");
        const std::size_t main0 = Main(4080), ext0 = ext->CountCode(9402);
        sink.got.clear();
        g_ModuleQueryResults[c.kind - kJobModuleFirst].count = -1;
        ASSERT_EQ(Queue(c.kind, {0}, 1, nullptr, &extra), 1);
        ASSERT_TRUE(RunJob());
        EXPECT_EQ(sink.Count(kDoneMsg, 1), 1);
        EXPECT_EQ(Main(4080) - main0, c.extended ? 0u : 1u);
        EXPECT_EQ(ext->CountCode(9402) - ext0, c.extended ? 1u : 0u);
        const ModuleQueryResult& res = g_ModuleQueryResults[c.kind - kJobModuleFirst];
        EXPECT_GE(res.count, 0);
        EXPECT_LE(res.count, kModuleQueryRecords);
        // The request carried the job's parameters.
        const std::vector<hostsim::ReceivedRequest> sent = c.extended ? ext->Requests() : host.Requests();
        const std::uint16_t code = c.extended ? 9402 : 4080;
        for (const hostsim::ReceivedRequest& r : sent)
            if (r.code() == code) {
                EXPECT_EQ(r.body[2], 2);
                EXPECT_EQ(U32(r.body.data() + 3), 5u);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.body.data()) + 11, 4), "TEST");
            }
    }
}

TEST_F(RefreshWorkerTest, OrderStatisticsOnlyForStaleEligibleInstruments) {
    const int fresh = NthIndex(0, 10), stale = NthIndex(0, 11), index = NthIndex(1, 0);
    // Stamped now by the statistics clock: not asked again.
    InstrumentRecord* r = env.store->GetStockByIndex(fresh);
    const std::uint16_t now6 = static_cast<std::uint16_t>(GetNowSeconds() - 21600);
    std::memcpy(reinterpret_cast<std::uint8_t*>(r) + 212, &now6, 2);
    SetRefreshServices({[&](const InstrumentRecord* x) { return x && x->market == 0; }, nullptr});
    ASSERT_EQ(Queue(2, {static_cast<std::int16_t>(fresh), static_cast<std::int16_t>(stale),
                        static_cast<std::int16_t>(index)}),
              1);
    ASSERT_TRUE(RunJob());
    EXPECT_EQ(sink.Count(kDoneMsg, 1), 1);
    std::vector<std::string> asked;
    for (const hostsim::ReceivedRequest& q : host.Requests())
        if (q.code() == 1390)
            for (int i = 0; i < wire::GetU16(q.body.data() + 2); ++i)
                asked.emplace_back(reinterpret_cast<const char*>(q.body.data()) + 4 + 11 * i + 1, 6);
    EXPECT_EQ(asked, (std::vector<std::string>{std::string(Nth(0, 11).code, 6)}));
    // The reply stamped the instrument.
    std::uint16_t stamp = 0;
    std::memcpy(&stamp, reinterpret_cast<const std::uint8_t*>(env.store->GetStockByIndex(stale)) + 212, 2);
    EXPECT_NE(stamp, 0);
}

TEST_F(RefreshWorkerTest, OfflineMainHostAbandonsTheJob) {
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 709) return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    ASSERT_EQ(Queue(5, {0}, 1, "603"), 1);
    loop->AdvanceTime(kRefreshTickMs);
    ASSERT_TRUE(commtest::PumpUntil([&] { return Main(709) == 1; }));
    EXPECT_TRUE(worker->Busy());
    g_MainHostOnline = 0;
    loop->AdvanceTime(kRefreshTickMs);
    EXPECT_FALSE(worker->Busy());
    EXPECT_EQ(sink.Count(kDoneMsg, 1), 0);
}

TEST_F(RefreshWorkerTest, WholeMarketRefreshRunsOncePerInterval) {
    g_pMainFrame = sink.hwnd();
    g_CodeTablesStale = 0;
    EXPECT_EQ(RefreshMarketQuotes(60, 0), 1);
    EXPECT_EQ(g_RefreshIndexCount, env.store->GetCount(0) + env.store->GetCount(1));
    plat::clock_control::SetVirtualLocal(2026, 12, 23, 10, 30, 40);
    EXPECT_EQ(RefreshMarketQuotes(60, 0), 0);
    plat::clock_control::SetVirtualLocal(2026, 12, 23, 10, 31, 1);
    EXPECT_EQ(RefreshMarketQuotes(60, 0), 1);
    int commands = 0;
    for (const Sink::M& m : sink.commands) commands += m.msg == WM_COMMAND && m.wp == kCmdRefreshQuotes;
    EXPECT_EQ(commands, 2);

    // Hidden program windows, or a refresh after the close: nothing unless forced.
    g_ClientState = 0;
    plat::clock_control::SetVirtualLocal(2026, 12, 23, 10, 40, 0);
    EXPECT_EQ(RefreshMarketQuotes(60, 0), 0);
    EXPECT_EQ(RefreshMarketQuotes(60, 1), 1);
    g_ClientState = 5;
    // Code tables of another day: one refresh is enough until they are replaced.
    g_CodeTablesStale = 1;
    plat::clock_control::SetVirtualLocal(2026, 12, 23, 10, 45, 0);
    EXPECT_EQ(RefreshMarketQuotes(60, 0), 0);
    g_CodeTablesStale = 0;

    // The statistics refresh asks for steps 2 and 3; not while the dialog runs.
    g_RefreshDialogBusy = 1;
    EXPECT_EQ(RefreshMarketQuotesEx(60), 0);
    g_RefreshDialogBusy = 0;
    sink.commands.clear();
    EXPECT_EQ(RefreshMarketQuotesEx(60), 1);
    ASSERT_EQ(sink.commands.size(), 2u);
    EXPECT_EQ(sink.commands[0].wp, 2u);
    EXPECT_EQ(sink.commands[1].wp, 3u);

    // The queued form puts a kind-0 job of every exchange instrument in the table.
    plat::clock_control::SetVirtualLocal(2026, 12, 23, 10, 50, 0);
    EXPECT_EQ(QueueMarketRefreshJob(60, sink.hwnd(), kDoneMsg, 9, 0), 1);
    EXPECT_EQ(QueueMarketRefreshJob(60, sink.hwnd(), kDoneMsg, 9, 0), 0);
    g_pMainFrame = frame.hwnd();
}

}  // namespace
