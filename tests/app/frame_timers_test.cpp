// The main frame's timers: which requests each tick sends to the simulated
// host (code, tag, send mode and rows), the rotating lists, the day-change
// restart, the link upkeep and the toolbar's auto-hide rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/frame/frame_timers.h"
#include "app/doc_templates.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "units/views/com_view.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "comm/comm_fixture.h"
#include "controls/frame_hooks.h"
#include "core/chart_tool_globals.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/store_fixture.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "app/config/program_switches.h"
#include "app/login/login_state.h"
#include "app/frame/alert_engine.h"
#include "formula/select_signal_table.h"
#include "modules/trade_bridge.h"
#include "libs/info/info_lib.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "res/program_resources.h"

namespace {

using hostsim::ReceivedRequest;

// ---- Rules without a window ----------------------------------------------------------------

TEST(FrameTimerRules, TheStartedTimersAndTheirPeriods) {
    const std::map<UINT_PTR, UINT> want = {{1, 5000}, {2, 4000}, {3, 3000},  {4, 100},   {5, 10000}, {6, 1000},
                                           {7, 10000}, {8, 5000}, {9, 8000}, {10, 8000}, {13, 3000}, {27, 200}};
    // Both sides are maps, so the order of the entries in kStarted does not matter; an id listed
    // twice would keep only its last period. Timer 30, ticked further down as the trade strategy
    // timer, is not in the wanted set, so adding it to the started ones fails here.
    std::map<UINT_PTR, UINT> have;
    for (const auto& p : frametimer::kStarted) have[p.id] = p.ms;
    EXPECT_EQ(have, want);
}

// Both arguments are minutes since midnight, and a last value of 0 means nothing is recorded yet.
// The limit is strict: 600 - 594 = 6 counts as a change and 600 - 595 = 5 does not. Midnight gives
// 1439 - 0, far over the limit, and a clock moving forward never triggers in these cases.
TEST(FrameTimerRules, DayChangeOnlyWhenTheClockFallsMoreThanFiveMinutes) {
    struct Case {
        int minute, last;
        bool changed;
    } cases[] = {
        {600, 0, false},      // the first tick records only
        {594, 600, true},     // six minutes back
        {595, 600, false},    // five minutes back is not enough
        {0, 1439, true},      // midnight
        {601, 600, false},
    };
    for (const Case& c : cases) EXPECT_EQ(DayChanged(c.minute, c.last), c.changed) << c.minute << " after " << c.last;
}

// A row is one market byte followed by the code: 1 + 6 bytes for markets 0 and 1, and 1 + 9 bytes,
// padded with zeros, for market 31. The two kinds collect in separate buffers, so two home rows
// make 14 bytes and the single extended row 10.
TEST(FrameTimerRules, QuoteRowsAreSevenBytesAtHomeAndTenForExtendedMarkets) {
    QuoteRows rows;
    rows.Add(1, "600000");
    rows.Add(0, "000001");
    rows.Add(31, "00700");
    ASSERT_EQ(rows.home.size(), 14u);
    ASSERT_EQ(rows.ext.size(), 10u);
    // The literal is split after the escape because a hex escape would otherwise swallow the
    // digits that follow it. The explicit length matters for the extended row below, whose padding
    // zeros would end an ordinary C string early.
    EXPECT_EQ(std::string(rows.home.begin(), rows.home.begin() + 7), std::string("\x01" "600000", 7));
    EXPECT_EQ(std::string(rows.ext.begin(), rows.ext.end()), std::string("\x1f" "00700\0\0\0\0", 10));
    EXPECT_TRUE(rows.Holds(0, "000001"));
    // The same code under the other market is a different instrument: a match needs market and
    // code together.
    EXPECT_FALSE(rows.Holds(1, "000001"));
}

// Auto-hide cases: a top bar from 0 to 28 in a 800 x 600 client whose window
// reaches 40 pixels above it; side bars 30 wide.
TEST(FrameTimerRules, ToolbarAutoHideByTable) {
    // The wanted results are 1 to show the bar, -1 to hide it and 0 to leave it as it is. The
    // cases come in pairs one pixel apart on either side of a limit, so an off-by-one in a
    // comparison fails exactly one row of the table.
    const plat::Rect frameWnd{-4, -40, 804, 604};
    const plat::Rect top{0, 0, 800, 28}, left{0, 30, 30, 500}, right{770, 30, 800, 500};
    struct Case {
        const char* what;
        plat::Rect dock;
        plat::Point cursor;
        bool shown, caption;
        int want;
    } cases[] = {
        {"hidden top, cursor 16 above its bottom", top, {100, 12}, false, false, 1},
        {"hidden top, cursor 15 above its bottom", top, {100, 13}, false, false, 0},
        {"shown top, cursor on its bottom row", top, {100, 28}, true, false, 0},
        {"shown top, cursor below it", top, {100, 29}, true, false, -1},
        {"bar lower than the 10-pixel band is no top bar", {0, 12, 800, 40}, {100, 60}, true, false, 0},
        {"with the caption bar the band is 34", {0, 30, 800, 58}, {100, 60}, true, true, -1},
        {"hidden left, 6 right of it", left, {36, 100}, false, false, 1},
        {"hidden left, 7 right of it", left, {37, 100}, false, false, 0},
        {"shown left, 4 right of it", left, {34, 100}, true, false, 0},
        {"shown left, 5 right of it", left, {35, 100}, true, false, -1},
        {"hidden right, 6 left of it", right, {764, 100}, false, false, 1},
        {"hidden right, 7 left of it", right, {763, 100}, false, false, 0},
        {"shown right, 5 left of it", right, {765, 100}, true, false, -1},
    };
    for (const Case& c : cases) {
        // A fresh input for each case keeps values from one row of the table from leaking into the
        // next.
        AutoHideInput in;
        in.dock = c.dock;
        in.frameWindow = frameWnd;
        in.cursor = c.cursor;
        in.shown = c.shown;
        in.captionBar = c.caption;
        EXPECT_EQ(AutoHideDecision(in), c.want) << c.what;
    }
}

// ---- Against the simulated host ------------------------------------------------------------

std::vector<storetest::Inst> Shenzhen(int n) {
    // The six indexes come first, so within this table the stock with number i sits at position 5
    // + i. With n = 260 the table has 266 entries; the scan and refresh tests depend on that
    // total.
    std::vector<storetest::Inst> v;
    for (const char* idx : {"399001", "399002", "399003", "399005", "399006", "399300"})
        v.push_back({idx, "指数", 1000.0f, 100, 0});
    for (int i = 1; i <= n; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", i);
        v.push_back({code, "股票", 10.0f});
    }
    return v;
}

// The six-character codes of a request's rows: 1318 (11-byte entries from 4),
// 1397 (7-byte rows from 12), 1390/1395 (11 from 4), 1398 (7 from 4), 9211/9226 (10 from 4).
std::vector<std::string> Codes(const ReceivedRequest& r) {
    // The layout is picked by request code. Each row begins with a market byte and the result
    // reads "market:code", for example "1:600000" or "31:00700", so expected lists can be written
    // as plain text.
    const std::uint16_t code = r.code();
    std::size_t at = 4, size = 11, countAt = 2;
    if (code == 1397 || code == 1342) at = 12, size = 7, countAt = 10;
    else if (code == 1398) size = 7;
    else if (code == 9211 || code == 9226) size = 10;
    std::vector<std::string> out;
    // A body too short to carry a row count gives an empty list, the same result as a count of
    // zero. Tests that care about the difference check the number of requests or the request code
    // as well.
    if (r.body.size() < countAt + 2) return out;
    const int n = r.body[countAt] | (r.body[countAt + 1] << 8);
    // The count is little-endian and is not taken on trust: a row that would run past the end of
    // the body is left out, so a wrong count shows up as a short list and not as a read beyond the
    // buffer.
    for (int i = 0; i < n && at + (i + 1) * size <= r.body.size(); ++i) {
        const char* p = reinterpret_cast<const char*>(&r.body[at + i * size]);
        std::string c(p + 1, size == 10 ? 9 : 6);
        // Cuts the zero padding, so the nine-byte field of "00700" compares equal to the plain
        // code. For a field of zeros only, find_last_not_of returns npos, npos + 1 wraps to 0 and
        // the whole string is erased.
        c.erase(c.find_last_not_of('\0') + 1);
        out.push_back(std::to_string(static_cast<unsigned char>(p[0])) + ":" + c);
    }
    return out;
}

// Sets up a connected main host, a fast network and a store of 270 instruments, but leaves
// creating the frame to each test through Make(). Creation already sends requests and reads the
// clock and the switches, so a test first sets those and then calls Make(). Ticks are delivered by
// hand with Tick(), and their effect is read from the host's request log or from the frame's own
// messages.
class TimerHostTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        // 6 indexes and 260 stocks here plus the 4 entries of market 1 below make the 270
        // instruments that later tests count on. Both tables have to be written before Load()
        // reads them.
        env.WriteTable(0, Shenzhen(260));
        env.WriteTable(1, {{"999999", "上证指数", 3000.0f, 100, 0}, {"999998", "A股指数", 3000.0f, 100, 0},
                           {"999997", "B股指数", 300.0f, 100, 0}, {"600000", "浦发银行", 8.0f}});
        ASSERT_NE(env.Load(), nullptr);
        g_CodeTablesStale = 0;  // the market data is of today
        // Every request is answered with an empty body under its own sequence id and tag, so that
        // it counts as completed. Tests that need real data replace the script before they tick.
        auto answer = [](const ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, {}), 0}};
        };
        host.SetScript(answer);
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_pConnectDlg = nullptr;
        g_MainHostOnline = 1;
        g_NetCondition = 1;
        // The fourth slot is deliberately left with an empty code. The status bar's request must
        // skip it, which is why the tests expect five rows from six slots.
        std::memset(g_StatusStocks, 0, sizeof g_StatusStocks);
        const std::pair<int, const char*> rows[6] = {{1, "999999"}, {0, "399001"}, {0, "399005"},
                                                     {0, ""},       {0, "399300"}, {0, "399006"}};
        for (int i = 0; i < 6; ++i) {
            g_StatusStocks[i].market = static_cast<std::uint8_t>(rows[i].first);
            std::strcpy(g_StatusStocks[i].code, rows[i].second);
        }
        ResetUserBlocks();
        ResetInfoLib();
    }
    void TearDown() override {
        // The frame goes first, because its timers and message handlers use the connections, the
        // request buffer and the globals that are taken down after it. The extended connection is
        // closed before its host stops.
        if (main && main->IsWindow()) main->DestroyWindow();
        main.reset();
        if (view.IsWindow()) view.DestroyWindow();
        if (extConn) extConn->Disconnect();
        extConn.reset();
        extHost.Stop();
        g_pExtHostConn = nullptr;
        g_ExtHostOnline = 0;
        g_OpenViews.Reset();
        g_pRequestBuffer = nullptr;
        // These globals live as long as the test program, so whatever a test switched on would
        // carry over into the next one. A test that changes a global not restored here has to put
        // it back itself.
        g_WarnSwitch = g_TjWarnSwitch = g_AlertHitCount = 0;
        g_AlertStockCount = 0;
        g_SelectSignalSwitch = 0;
        g_HostNewProtocol = g_HostNewProtocol2 = 0;
        g_Level2Mode2 = 0;
        g_AutoConnectInfo = 0;
        g_ExtHostIdleLimit = 60;
        g_MainHostState = g_ExtHostState = 0;
        g_RestartOnExit = 0;
        g_QuietClose = 0;
        g_CustomJCB = 0;
        g_UserSessionFlag = 0;
        GetChromeSettings().rollOpen[0] = GetChromeSettings().infoType[0] = 0;
        ResetUserBlocks();
        ResetInfoLib();
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        g_MainFrameReady = 0;
        // Back to the real clock before the base class tears down, so that a virtual time set with
        // At() does not reach the next test.
        plat::clock_control::SetReal();
        CommTest::TearDown();
    }
    // Ends with Settle(), so the requests sent during creation have already reached the host. A
    // Mark() taken afterwards therefore counts only what the test itself causes.
    void Make() {
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->Create("穹岱汐", false));
        Settle();
    }
    // Waits until the host has seen every request sent so far.
    void Settle() {
        // Pumps in rounds until the total of both hosts stays the same from one round to the next.
        // The test on i forces at least four rounds, so a request still on its way is not missed;
        // twenty rounds are the upper bound. The starting value counts the main host only, which
        // is harmless because the first rounds cannot end the loop.
        std::size_t n = host.RequestCount();
        for (int i = 0; i < 20; ++i) {
            commtest::PumpFor(20);
            const std::size_t now = host.RequestCount() + (extConn ? extHost.RequestCount() : 0);
            if (now == n && i > 2) break;
            n = now;
        }
    }
    std::size_t Mark() const { return host.RequestCount(); }
    // The mark is a position in the host's log, and the log only has to be copied once to cut off
    // the older part. Clamping the mark to the size keeps the iterator valid when the log is
    // shorter than expected.
    std::vector<ReceivedRequest> Since(std::size_t mark) const {
        std::vector<ReceivedRequest> all = host.Requests();
        return std::vector<ReceivedRequest>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
    }
    // Delivers the timer message directly, so no test waits for a period and timers that were not
    // started can be ticked too. The result holds only what the main host received; requests to
    // the extended host are read with ExtSince().
    std::vector<ReceivedRequest> Tick(UINT_PTR id) {
        const std::size_t mark = Mark();
        main->SendMessage(WM_TIMER, id);
        Settle();
        return Since(mark);
    }
    // A clock at a weekday's local time.
    void At(int hour, int minute) { plat::clock_control::SetVirtualLocal(2026, 12, 28, hour, minute, 0); }
    // The order matters: the connect notice has to arrive before CompleteHostConnect() is called,
    // and the threads start only after that has succeeded. The global pointer is set in between,
    // and the host is marked online last, when requests can really be sent.
    void ConnectExt() {
        ASSERT_TRUE(extHost.Start());
        extHost.SetScript([](const ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            // The stamps stay unanswered: the frame's table check would drop the link.
            if (r.code() == 9200) return std::vector<hostsim::Write>{};
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, {}), 0}};
        });
        extConn = std::make_unique<QuoteConnection>(1);
        extConn->SetHost("127.0.0.1", extHost.port());
        // Taken before Connect(), so that WaitConnectCode() looks only at events of this connect
        // and not at one left from the main host's.
        const std::size_t before = frame.socketEvents.size();
        g_pConnectDlg = frame.hwnd();  // the connect notice goes to the dialog
        ASSERT_TRUE(extConn->Connect());
        ASSERT_EQ(WaitConnectCode(before), kConnectDone);
        g_pConnectDlg = nullptr;
        g_pExtHostConn = extConn.get();
        ASSERT_TRUE(CompleteHostConnect(1, kConnectDone));
        ASSERT_TRUE(extConn->StartThreads());
        g_ExtHostOnline = 1;
    }
    std::vector<ReceivedRequest> ExtSince(std::size_t mark) const {
        std::vector<ReceivedRequest> all = extHost.Requests();
        return std::vector<ReceivedRequest>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
    }

    // A registered view, so that the current view is valid.
    void StandInView() {
        ASSERT_TRUE(view.CreateEx(0, "qova_timer_view", "v", WS_POPUP, plat::Rect{0, 0, 40, 30}, nullptr));
        g_OpenViews.AddView("v", &view);
    }

    storetest::StoreEnv env;
    RequestBuffer rb;
    plat::Window view;
    std::unique_ptr<CMainFrame> main;
    hostsim::DemoHost extHost;
    // Declared after extHost and so destroyed before it: even without TearDown the connection
    // would go before the host it talks to.
    std::unique_ptr<QuoteConnection> extConn;
};

// The second request carries the fixed indexes minus those the first one already asked for.
// 399001, 999999, 399005, 399300 and 399006 are in the status bar, so four rows remain. Both
// requests share code and tag, and only the sequence id tells their replies apart.
TEST_F(TimerHostTest, CreationAsksTheStatusBarThenTheFixedIndexesNotAlreadyThere) {
    At(10, 0);
    const std::size_t mark = Mark();
    Make();
    const auto got = Since(mark);
    ASSERT_EQ(got.size(), 2u);
    for (const auto& r : got) {
        EXPECT_EQ(r.code(), 1318);
        EXPECT_EQ(r.header.tag, 42);
        EXPECT_EQ(GetSeqKind(r.header.seqId), 0) << "the frame's own id";
    }
    EXPECT_EQ(Codes(got[0]), (std::vector<std::string>{"1:999999", "0:399001", "0:399005", "0:399300", "0:399006"}));
    EXPECT_EQ(Codes(got[1]), (std::vector<std::string>{"0:399002", "0:399003", "1:999998", "1:999997"}));
    EXPECT_NE(got[0].header.seqId, got[1].header.seqId);
}

TEST_F(TimerHostTest, NoticeTicksCycleBySixAndTheSignalSwitch) {
    At(10, 0);
    Make();
    g_SelectSignalSwitch = 1;
    // r = 1 signals, 2 fixed indexes, 3 notice stamps, 4 5 0 the status bar.
    struct Want {
        std::uint16_t code;
        std::uint16_t tag;
        std::size_t rows;
    } want[] = {{4093, 51, 0}, {1318, 42, 4}, {4, 40, 0}, {1318, 42, 5}, {1318, 42, 5}, {1318, 42, 5}};
    // The switch is turned on after creation, so the first tick here is also the first of the
    // cycle. Six ticks run the whole cycle once, and the seventh, sent after the loop, is r = 1
    // again.
    for (int t = 0; t < 6; ++t) {
        const auto got = Tick(frametimer::kNotices);
        ASSERT_EQ(got.size(), 1u) << "tick " << t + 1;
        EXPECT_EQ(got[0].code(), want[t].code) << "tick " << t + 1;
        EXPECT_EQ(got[0].header.tag, want[t].tag) << "tick " << t + 1;
        EXPECT_EQ(got[0].header.mode, 1) << "the first send mode";
        if (want[t].code == 1318) {
            EXPECT_EQ(Codes(got[0]).size(), want[t].rows) << "tick " << t + 1;
        }
    }
    // With the switch off the first of six asks for the status bar.
    g_SelectSignalSwitch = 0;
    const auto got = Tick(frametimer::kNotices);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code(), 1318);
    EXPECT_EQ(Codes(got[0]).size(), 5u);
    // The ticks went through the frame's own message.
    int sent = 0;
    // Ticks 2, 4, 5 and 6 ask for quotes, and so does the seventh with the switch off, which makes
    // five. The messages were not cleared after Make(), so this also shows that the two requests
    // of the creation did not take this way.
    for (const auto& m : main->SelfMessages()) sent += m.msg == UM_REQUEST_VIEW_QUOTES;
    EXPECT_EQ(sent, 5);
}

// The selection signals: the frame asks with the data date, the table's version
// and 500, merges each reply and asks again at once while the host has more.
TEST_F(TimerHostTest, TheSignalTableIsAskedAgainWhileTheHostHasMore) {
    At(10, 0);
    // The table is global. A version left from earlier would be sent with the first question, and
    // the script below would then answer with its second reply.
    g_SelectSignalTable.Reset();
    struct Asked {
        std::uint32_t date, version, value;
        int kind;
        std::uint16_t tag;
    };
    // The script is kept by the host and can run while the test body is going on, so the log is
    // shared by pointer and guarded by the mutex. The copies captured by the script keep both
    // alive for as long as the host holds it.
    auto asked = std::make_shared<std::vector<Asked>>();
    auto mu = std::make_shared<std::mutex>();
    // Appends one item of a reply: market, six code characters, a three-byte time, a 14-byte set
    // name, the number of values and the values as four-byte floats. Items have no fixed size,
    // since the value count decides their length: 21 values in one set, 5 in the other.
    auto item = [](std::vector<std::uint8_t>& b, int market, const char* code, int hhmm, const char* set,
                   std::vector<float> v) {
        b.push_back(static_cast<std::uint8_t>(market));
        b.insert(b.end(), code, code + 6);
        // The time is sent as seconds since 06:00. 900 means 09:00: 540 - 360 = 180 minutes, or
        // 10800 seconds, sent as the bytes 0x30 and 0x2A. Two bytes reach past midnight, so the
        // third can stay zero; times before 06:00 would turn negative and cannot be expressed
        // here.
        const int seconds = ((hhmm / 100) * 60 + hhmm % 100 - 360) * 60;
        b.push_back(static_cast<std::uint8_t>(seconds & 0xFF));
        b.push_back(static_cast<std::uint8_t>(seconds >> 8));
        b.push_back(0);
        char name[14] = {};
        // At most 13 characters go into the zeroed 14 bytes, so the name keeps its terminator.
        std::strncpy(name, set, 13);
        b.insert(b.end(), name, name + 14);
        b.push_back(static_cast<std::uint8_t>(v.size()));
        for (float f : v) {
            std::uint8_t raw[4];
            std::memcpy(raw, &f, 4);
            b.insert(b.end(), raw, raw + 4);
        }
    };
    host.SetScript([asked, mu, item](const ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        std::vector<std::uint8_t> out;
        // The three numbers sit at 2, 6 and 10 behind the two-byte request code, so a complete
        // question needs 14 bytes. Other requests fall through and get the usual empty reply.
        if (r.code() == 4093 && r.body.size() >= 14) {
            auto u32 = [&](std::size_t at) {
                return static_cast<std::uint32_t>(r.body[at] | (r.body[at + 1] << 8) | (r.body[at + 2] << 16) |
                                                  (r.body[at + 3] << 24));
            };
            const std::uint32_t version = u32(6);
            {
                std::lock_guard<std::mutex> g(*mu);
                asked->push_back({u32(2), version, u32(10), r.header.seqId >> 10, r.header.tag});
            }
            std::vector<std::uint8_t> data;
            std::vector<float> a(21, 0.0f), b(21, 0.0f), c(21, 0.0f);
            // The version in the question selects the answer. Version 0 gets two items, the new
            // version 7 and the mark that more is waiting; anything else gets two items, version 8
            // and no more. This is what ends the chain of questions after the second.
            if (version == 0) {
                a[0] = a[8] = 1.0f;  // 短线买入 and 主力拉抬: 主力拉抬 is looked at first
                b[4] = 1.0f;        // 中线买入
                item(data, 0, "000001", 900, "VYN_ZLXG", a);
                item(data, 0, "000002", 800, "VYN_ZLXG", b);
            } else {
                item(data, 1, "999999", 955, "DPNX", {0, 0, 0, 1.0f, 0});
                c[1] = 1.0f;  // a newer 短线卖出 replaces the first record
                item(data, 0, "000001", 955, "VYN_ZLXG", c);
            }
            // The reply starts with a 20-byte header: the new version at 0, the more mark at 4 and
            // the length of the items at 12. The other fields stay zero and the items follow
            // directly.
            std::vector<std::uint8_t> body(20, 0);
            const std::uint32_t next = version == 0 ? 7 : 8, more = version == 0 ? 1 : 0;
            const std::uint32_t len = static_cast<std::uint32_t>(data.size());
            std::memcpy(&body[0], &next, 4);
            std::memcpy(&body[4], &more, 4);
            std::memcpy(&body[12], &len, 4);
            body.insert(body.end(), data.begin(), data.end());
            out = std::move(body);
        }
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, out), 0}};
    });
    Make();
    g_SelectSignalSwitch = 1;
    Tick(frametimer::kNotices);  // the first of six
    // The second question is sent from inside the handling of the first reply, so it may come
    // later than the tick's own requests. The loop waits for it, but for a limited number of
    // rounds, so a missing question fails the count below and does not hang the test.
    for (int i = 0; i < 20; ++i) {
        Settle();
        std::lock_guard<std::mutex> g(*mu);
        if (asked->size() >= 2) break;
    }
    // One more wait after the second question lets its reply be merged, and gives an unwanted
    // third question the time to show up in the log.
    Settle();
    std::vector<Asked> seen;
    {
        // The log is copied under the lock, so the checks below work on data the script can no
        // longer change.
        std::lock_guard<std::mutex> g(*mu);
        seen = *asked;
    }
    ASSERT_EQ(seen.size(), 2u) << "asked again once, then the host had no more";
    for (const Asked& a : seen) {
        EXPECT_EQ(a.date, static_cast<std::uint32_t>(g_DataDate));
        EXPECT_EQ(a.value, 500u);
        EXPECT_EQ(a.kind, 0) << "the frame's own id";
        EXPECT_EQ(a.tag, 51);
    }
    EXPECT_EQ(seen[0].version, 0u);
    EXPECT_EQ(seen[1].version, 7u) << "the first reply's version goes back";
    EXPECT_EQ(g_SelectSignalTable.Version(), 8u);
    EXPECT_EQ(g_SelectSignalTable.TakeReplyCount(), 2);
    // Four items arrived, but 000001 came twice, so three records remain: 000001, 000002 and
    // 999999. The signal of 000001 is therefore 1, from the second reply, and nothing of the first
    // reply's values 0 and 8 is left.
    ASSERT_EQ(g_SelectSignalTable.Count(), 3) << "the newer item replaced its record";
    const int i1 = env.store->GetIndexByCode("000001", 0), i2 = env.store->GetIndexByCode("000002", 0);
    int isNew = -1;
    EXPECT_EQ(g_SelectSignalTable.GetLatestSignal(i1, &isNew), 1);
    EXPECT_EQ(isNew, 1) << "09:55 is five minutes ago";
    EXPECT_EQ(g_SelectSignalTable.GetLatestSignal(i2, &isNew), 4);
    EXPECT_EQ(isNew, 0) << "08:00 is long ago";
    // The index item had its fourth value set, position 3 counted from 0, and that position is the
    // market signal.
    EXPECT_EQ(g_SelectSignalTable.GetMarketSignal(), 3);
    EXPECT_EQ(g_SelectSignalTable.GetSignalSlot(i2, 0), -1);
    EXPECT_EQ(g_SelectSignalTable.GetSignalSlot(i2, 1), 4);
    g_SelectSignalSwitch = 0;
    g_SelectSignalTable.Reset();
}

// Timer 30 (started by a trading module): the strategy checks on every tick;
// on even ticks, with the module's table and its strategy switch, the quotes of
// the warrants (types 1 and 12, names not starting with "E") in the second mode.
TEST_F(TimerHostTest, TradeStrategyTicksAskForTheWarrants) {
    // Of the seven instruments written here, two qualify: 031001 and 580001. 031002 drops out
    // through its name alone. The tables of SetUp are replaced, so positions in the store are
    // different from those in the other tests.
    At(10, 0);
    env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"031001", "深发SFC1", 1.0f}, {"031002", "E深权", 1.0f},
                       {"399001", "深证成指", 1000.0f, 100, 0}});
    env.WriteTable(1, {{"999999", "上证指数", 3000.0f, 100, 0}, {"580001", "认购权证", 1.0f}, {"600000", "浦发银行", 8.0f}});
    ASSERT_NE(env.Load(), nullptr);
    // The second argument caps the result: with 50 both are found, with 1 the search stops after
    // the first.
    EXPECT_EQ(CollectWarrants(env.store.get(), 50).size(), 2u);
    EXPECT_EQ(CollectWarrants(env.store.get(), 1).size(), 1u);
    Make();
    std::vector<HWND> checked;
    bool on = true;
    // The hooks capture locals of this test by reference, and the module pointer set below also
    // points to a local. All of them are cleared at the end, before those locals go out of scope.
    GetFrameTimerHooks().tradeStrategiesOn = [&] { return on; };
    GetFrameTimerHooks().checkTradeStrategies = [&](HWND f) { checked.push_back(f); };
    // No module table: only the checks.
    EXPECT_TRUE(Tick(frametimer::kTradeStrategies).empty());
    EXPECT_TRUE(Tick(frametimer::kTradeStrategies).empty());
    EXPECT_EQ(checked, (std::vector<HWND>{main->hwnd(), main->hwnd()}));
    TradeModuleSlots slots;
    slots.present = 1;
    g_pTradeModule = &slots;
    // The ticks before the table existed were counted as well: this is tick 3, and the next one,
    // tick 4, is the even one that asks.
    EXPECT_TRUE(Tick(frametimer::kTradeStrategies).empty()) << "odd tick";
    const auto got = Tick(frametimer::kTradeStrategies);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].header.tag, 44);
    EXPECT_EQ(got[0].header.mode, 2) << "the second send mode";
    EXPECT_EQ(got[0].header.seqId >> 10, 0);
    EXPECT_EQ(Codes(got[0]), (std::vector<std::string>{"0:031001", "1:580001"}));
    on = false;  // the module's switch
    // A tick whose result is not looked at, only to reach the even one: ticks 5 and 6 test the
    // switch, 7 and 8 the offline case. Without it the empty result would prove nothing, since an
    // odd tick asks nothing anyway.
    Tick(frametimer::kTradeStrategies);
    EXPECT_TRUE(Tick(frametimer::kTradeStrategies).empty());
    on = true;
    g_MainHostOnline = 0;
    Tick(frametimer::kTradeStrategies);
    EXPECT_TRUE(Tick(frametimer::kTradeStrategies).empty()) << "offline";
    EXPECT_EQ(checked.size(), 8u) << "every tick checks";
    g_MainHostOnline = 1;
    g_pTradeModule = nullptr;
    GetFrameTimerHooks() = {};
}

// In this state the whole six-step cycle collapses to one question, whatever the position in it,
// so the status bar and the fixed indexes cost no bandwidth. The evening hour and the slow network
// are both needed; the test of the alert list runs at the same hour on a fast network and still
// gets its quotes.
TEST_F(TimerHostTest, SlowNetworkAfterHoursOnlyPollsTheNoticeStamps) {
    At(20, 30);
    g_NetCondition = 0;
    Make();
    for (int t = 0; t < 6; ++t) {
        const auto got = Tick(frametimer::kNotices);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code(), 4);
        EXPECT_EQ(got[0].header.tag, 40);
        EXPECT_EQ(got[0].header.mode, 2) << "the second send mode";
    }
    EXPECT_EQ(g_NextReqMode, 1) << "the first mode again afterwards";
    g_MainHostOnline = 0;
    EXPECT_TRUE(Tick(frametimer::kNotices).empty()) << "offline asks nothing";
}

// A block is counted in list entries, not in rows per host. The third block holds entries 101 to
// 120: 18 go to the main host and the last 2 to the extended one. The fourth tick starts over with
// entries 1 to 50.
TEST_F(TimerHostTest, TheWatchListGoesOutInBlocksOfFiftyWithItsExtendedRows) {
    At(10, 0);
    ConnectExt();
    std::string lines;
    for (int i = 1; i <= 118; ++i) {
        char l[16];
        // A home line is the market digit directly followed by the six-digit code, so number 1
        // becomes "0000001". Extended markets need two digits and are written with a # between
        // market and code.
        std::snprintf(l, sizeof l, "0%06d\r\n", i);
        lines += l;
    }
    lines += "31#00700\r\n31#00005\r\n";  // the last two: Hong Kong
    env.dir.write("blocknew/ZXG.blk", lines);
    ReloadUserBlockLists();
    ASSERT_EQ(g_ZxgCount, 120);
    GetChromeSettings().rollOpen[0] = 1;
    GetChromeSettings().infoType[0] = 1;
    Make();
    std::vector<std::size_t> home, ext;
    // Taken after Make(), so what creation may have sent to the extended host is not counted with
    // the first tick.
    std::size_t extMark = extHost.RequestCount();
    for (int t = 0; t < 4; ++t) {
        const auto got = Tick(frametimer::kZxgQuotes);
        const auto extGot = ExtSince(extMark);
        extMark = extHost.RequestCount();
        ASSERT_EQ(got.size(), 1u) << "tick " << t + 1;
        EXPECT_EQ(got[0].header.tag, 44);
        EXPECT_EQ(got[0].header.mode, 2) << "the wide form uses the second send mode";
        home.push_back(Codes(got[0]).size());
        ext.push_back(0);
        for (const auto& e : extGot) {
            // The shared id lets both replies be matched to the same question, although each host
            // sees only its own part of the block.
            EXPECT_EQ(e.header.seqId, got[0].header.seqId) << "one id for both hosts";
            EXPECT_EQ(e.header.tag, 44);
            ext.back() += Codes(e).size();
            if (!Codes(e).empty()) {
                EXPECT_EQ(Codes(e)[0], "31:00700");
            }
        }
    }
    EXPECT_EQ(home, (std::vector<std::size_t>{50, 50, 18, 50})) << "50, 50, 20, then from the start";
    EXPECT_EQ(ext, (std::vector<std::size_t>{0, 0, 2, 0}));
    // Neither the rolling row nor the watch window shows it: nothing.
    GetChromeSettings().rollOpen[0] = 0;
    EXPECT_TRUE(Tick(frametimer::kZxgQuotes).empty());
}

TEST_F(TimerHostTest, TheAlertListTakesThreeTicksAPassAndStopsAfterTwoOutsideTheSessions) {
    At(20, 30);  // outside the sessions, a fast network
    const int n = 200;
    // The record array is set to its full capacity while the count alone says how many entries are
    // in use, so 200 of them are walked and the rest is ignored.
    g_AlertStocks.assign(kMaxAlertStocks, AlertStockRecord{});
    for (int i = 0; i < n; ++i) {
        std::snprintf(g_AlertStocks[i].code, sizeof g_AlertStocks[i].code, "%06d", i + 1);
        g_AlertStocks[i].market = 0;
    }
    g_AlertStockCount = n;
    g_TjWarnSwitch = 1;
    g_HostNewProtocol = 1;
    Make();
    std::vector<std::size_t> sizes;
    for (int t = 0; t < 8; ++t) {
        const auto got = Tick(frametimer::kAlertQuotes);
        // A silent tick is recorded as 0, so the list of sizes shows when the walk stops and not
        // just how many requests were sent. With 200 entries in blocks of 80 a pass is 80 + 80 +
        // 40; two passes take six ticks and the last two stay silent.
        if (got.empty()) {
            sizes.push_back(0);
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].code(), 1397);
        EXPECT_EQ(got[0].header.tag, 43);
        EXPECT_EQ(got[0].header.mode, 2);
        sizes.push_back(Codes(got[0]).size());
        if (t == 0) {
            EXPECT_EQ(Codes(got[0]).front(), "0:000001");
        }
        if (t == 2) {
            EXPECT_EQ(Codes(got[0]).back(), "0:000200");
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{80, 80, 40, 80, 80, 40, 0, 0}));
    // Within the sessions the walk goes on.
    At(10, 0);
    const auto got = Tick(frametimer::kAlertQuotes);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Codes(got[0]).size(), 80u);
    // Nothing without a switch, a hit or a link.
    g_TjWarnSwitch = 0;
    EXPECT_TRUE(Tick(frametimer::kAlertQuotes).empty());
}

// Only entries that give a row count towards a block. The single call therefore walks all 200
// entries, finds two usable ones and reports the end of the list. If empty entries were counted,
// it would stop after 80 and miss the one at 150.
TEST_F(TimerHostTest, EntriesWithoutAnInstrumentAreSkippedInTheAlertWalk) {
    StockDataManager* store = env.store.get();
    std::vector<std::uint16_t> list(200, kAlertNoStock);
    const int a = store->GetIndexByCode("000010", 0), b = store->GetIndexByCode("999999", 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    list[5] = static_cast<std::uint16_t>(a);
    list[150] = static_cast<std::uint16_t>(b);
    // A number beyond the 270 loaded instruments must be skipped just like the empty mark, since
    // the list can be older than the store.
    list[151] = 9999;  // no such instrument
    QuoteRows rows;
    bool end = false;
    const int pos = CollectAlertRows(list, 200, 0, store, &rows, &end);
    EXPECT_EQ(pos, 200);
    EXPECT_TRUE(end);
    ASSERT_EQ(rows.HomeCount(), 2);
    EXPECT_TRUE(rows.Holds(0, "000010"));
    EXPECT_TRUE(rows.Holds(1, "999999"));
    EXPECT_EQ(rows.ExtCount(), 0);
}

// In minutes the three ticks are 630, 625 and 619. The first only records, 630 - 625 = 5 is within
// the limit, and 625 - 619 = 6 is over it. The restart then consists of two flags, the message to
// the user and a WM_CLOSE the frame sends to itself, which must be the last thing it sends.
TEST_F(TimerHostTest, SettingTheClockBackSixMinutesRestartsTheProgram) {
    At(10, 30);
    Make();
    EXPECT_TRUE(Tick(frametimer::kDayChange).empty());
    At(10, 25);  // five back: no restart
    Tick(frametimer::kDayChange);
    EXPECT_EQ(g_RestartOnExit, 0);
    At(10, 19);  // six back from 10:25
    Tick(frametimer::kDayChange);
    EXPECT_EQ(g_RestartOnExit, 1);
    EXPECT_EQ(g_QuietClose, 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "客户端状态系统需要重置(注:这是保证系统运行的正常现象).\r\n\r\n点确定按钮后系统将会退出并重新进入!");
    ASSERT_FALSE(main->SelfMessages().empty());
    EXPECT_EQ(main->SelfMessages().back().msg, static_cast<UINT>(WM_CLOSE));
}

TEST_F(TimerHostTest, OfflineOrWithAutoRestartOffTheClockIsOnlyRecorded) {
    At(10, 30);
    Make();
    Tick(frametimer::kDayChange);
    // 10:00 is thirty minutes behind the recorded 10:30, enough for a restart, so only the switch
    // holds it back. It is put back right after the tick because TearDown does not do so.
    g_NoAutoRestart = 1;
    At(10, 0);
    Tick(frametimer::kDayChange);
    g_NoAutoRestart = 0;
    EXPECT_EQ(g_RestartOnExit, 0);
    g_MainHostOnline = 0;
    // The offline tick must still record 9:00. If it did not, the later tick at 8:58 would be
    // compared with 10:00, 62 minutes back, and would restart the program as soon as the link was
    // up again.
    At(9, 0);
    Tick(frametimer::kDayChange);
    EXPECT_EQ(g_RestartOnExit, 0);
    g_MainHostOnline = 1;
    At(8, 58);  // two minutes below the recorded 9:00
    Tick(frametimer::kDayChange);
    EXPECT_EQ(g_RestartOnExit, 0);
}

TEST_F(TimerHostTest, LinkTicksReconnectAndEnforceTheLevel2Rule) {
    At(10, 0);
    Make();
    main->ClearSelfMessages();
    // Counts the drop commands among the messages the frame has sent itself since the last clear.
    // Each part of the test clears first, so a result of 1 belongs to that part alone.
    auto drops = [&] {
        int n = 0;
        for (const auto& m : main->SelfMessages()) n += m.msg == WM_COMMAND && m.wp == kCmdDropHostLink;
        return n;
    };
    // Level-2 without a session record or a live session: 9273 on the sixth tick, not before.
    g_Level2Mode2 = 1;
    // The rule is checked on every sixth tick only, and the counter runs on through the whole
    // test. The loops below therefore keep numbering the ticks, and each covers one full round of
    // six.
    for (int t = 1; t <= 5; ++t) Tick(frametimer::kLinks);
    EXPECT_EQ(drops(), 0);
    Tick(frametimer::kLinks);
    EXPECT_EQ(drops(), 1) << "once a minute";
    // The command really drops the main link, without a notice, and leaves both states at rest.
    EXPECT_FALSE(conn->IsConnected());
    EXPECT_EQ(g_MainHostState, 0);
    EXPECT_EQ(g_ExtHostState, 0);
    EXPECT_TRUE(messages.empty()) << "9273 tells the user nothing";
    // Offline the rule has nothing to drop: the next minute posts nothing, and a
    // link at rest (state 0) is neither retried nor dropped by the timer.
    main->ClearSelfMessages();
    for (int t = 7; t <= 12; ++t) Tick(frametimer::kLinks);
    EXPECT_TRUE(main->SelfMessages().empty());
    // Online again: a live session (the loop's flag, set each tick) keeps the link for that minute.
    g_pConnectDlg = frame.hwnd();  // the connect notice goes to the dialog
    ASSERT_TRUE(ConnectDirect(*conn));
    g_pConnectDlg = nullptr;
    g_MainHostOnline = 1;
    for (int t = 13; t <= 18; ++t) {
        // The flag has to be set again each time because the check on the sixth tick clears it.
        // One setting keeps the link for a single round, not for good, and the next loop shows
        // this by leaving it out.
        g_UserSessionFlag = 1;
        Tick(frametimer::kLinks);
    }
    EXPECT_TRUE(main->SelfMessages().empty());
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(g_UserSessionFlag.load(), 0) << "the check clears it";
    // The next minute without the loop's word drops it again.
    for (int t = 19; t <= 24; ++t) Tick(frametimer::kLinks);
    EXPECT_EQ(drops(), 1);
    EXPECT_FALSE(conn->IsConnected());
    g_Level2Mode2 = 0;
    // Main host offline: a failed connect is retried, a hanging one dropped.
    g_MainHostOnline = 0;
    // State 2 is a failed connect, state 1 one still under way and 0 a link at rest. A failed one
    // leads to a reconnect message, whose lParam names the host: 0 for the main host, 1 for the
    // extended one.
    g_MainHostState = 2;
    main->ClearSelfMessages();
    Tick(frametimer::kLinks);
    ASSERT_EQ(main->SelfMessages().size(), 1u);
    EXPECT_EQ(main->SelfMessages()[0].msg, UM_RECONNECT_HOST);
    EXPECT_EQ(main->SelfMessages()[0].lp, 0);
    g_pConnectDlg = frame.hwnd();
    ASSERT_TRUE(ConnectDirect(*conn));  // stands for the connect that hangs
    g_pConnectDlg = nullptr;
    g_MainHostOnline = 0;
    g_MainHostState = 1;
    main->ClearSelfMessages();
    Tick(frametimer::kLinks);
    // The timer drops the hanging connect and turns it into a failed one without sending a message
    // in the same tick. As state 2 is what starts a retry, the new attempt is left to a later
    // tick.
    EXPECT_EQ(g_MainHostState, 2);
    EXPECT_TRUE(main->SelfMessages().empty());
    EXPECT_FALSE(conn->IsConnected()) << "the hanging connect was dropped";
    // The extended host's failed connect: lParam 1.
    g_MainHostOnline = 1;
    g_MainHostState = 0;
    g_ExtHostState = 2;
    main->ClearSelfMessages();
    Tick(frametimer::kLinks);
    ASSERT_EQ(main->SelfMessages().size(), 1u);
    EXPECT_EQ(main->SelfMessages()[0].msg, UM_RECONNECT_HOST);
    EXPECT_EQ(main->SelfMessages()[0].lp, 1);
}

// The timer tries only while the attempt count is below four. The count begins at 100, so nothing
// happens until it is set to 0; after that four of the six ticks try and the last two do not.
TEST_F(TimerHostTest, TheInformationHostIsTriedOnlyAfterTheAttemptsAreReset) {
    At(10, 0);
    g_AutoConnectInfo = 1;
    Make();
    main->ShowWindow(SW_SHOW);
    for (int t = 0; t < 3; ++t) Tick(frametimer::kLinks);
    EXPECT_EQ(InfoLibHistory().connects, 0) << "the count starts at 100";
    main->TimerState().infoConnectAttempts = 0;
    for (int t = 0; t < 6; ++t) Tick(frametimer::kLinks);
    EXPECT_EQ(InfoLibHistory().connects, 4) << "at most four attempts";
}

TEST_F(TimerHostTest, TheExtendedHostGetsItsStampsAndIsDroppedWhenIdle) {
    At(10, 0);
    ConnectExt();
    Make();
    g_ExtHostIdleLimit = 3;
    // Set together with the limit after the frame exists, so the count begins from a known value.
    // Ticks 1 to 3 bring it up to the limit of 3, and the fourth goes over it.
    g_ExtIdleCount = 0;
    std::size_t mark = extHost.RequestCount();
    std::vector<int> stamps;
    // The loop also ends once the host is offline, so four entries in the list prove that the link
    // was still up when the fourth tick began. That tick sends its stamp question and drops the
    // link.
    for (int t = 1; t <= 4 && g_ExtHostOnline.load(); ++t) {
        Tick(frametimer::kLinks);
        const auto got = ExtSince(mark);
        mark = extHost.RequestCount();
        stamps.push_back(static_cast<int>(got.size()));
        for (const auto& r : got) {
            EXPECT_EQ(r.code(), 9200);
            EXPECT_EQ(r.header.tag, 40);
        }
    }
    EXPECT_EQ(stamps, (std::vector<int>{0, 1, 0, 1})) << "every second tick";
    EXPECT_EQ(g_ExtHostOnline.load(), 0) << "idle past the limit: dropped on the fourth tick";
}

// A question covers up to 80 instruments from the current position. In the first pass the position
// moves on by the same 80, and after the end it moves by 20 only. The fifth tick thus asks for 0
// to 79 again but ends at 20, and the sixth asks for 20 to 99.
TEST_F(TimerHostTest, TheInformationMineScanWalksEightyThenTwenty) {
    At(10, 0);
    Make();
    SetInfoHostReachable(true);
    ASSERT_EQ(INFO_Connect(1), 1);
    const int total = env.store->GetStockCount(10);
    ASSERT_EQ(total, 270);
    // Position 3 lies in the first window, so ticks 1 and 5 ask for 79 and not 80. The window
    // still spans 80 positions: known entries are left out, not replaced by later ones.
    g_InfoMineFlags[3] = 2;  // already known
    std::vector<std::size_t> asked;
    std::vector<int> positions;
    for (int t = 0; t < 6; ++t) {
        Tick(frametimer::kInfoMines);
        // A question is a plain run of seven-byte rows, market byte and code, so its length
        // divided by 7 is the number of instruments.
        asked.push_back(InfoLibHistory().mineQuestions.back().size() / 7);
        positions.push_back(main->TimerState().mineScanPos);
    }
    // 0..79 (less the known one), 80..159, 160..239, 240..269 (the end), then steps of 20.
    EXPECT_EQ(asked, (std::vector<std::size_t>{79, 80, 80, 30, 79, 80}));
    EXPECT_EQ(positions, (std::vector<int>{80, 160, 240, 0, 20, 40}));
    EXPECT_EQ(main->TimerState().mineScanStep, 20);
    const std::vector<std::uint8_t> first = InfoLibHistory().mineQuestions.front();
    EXPECT_EQ(std::string(first.begin(), first.begin() + 7), std::string("\0" "399001", 7));
    // The re-login starts the scan again.
    main->ResetInfoMineScan(true);
    EXPECT_EQ(main->TimerState().mineScanPos, 0);
    EXPECT_EQ(main->TimerState().mineScanStep, 80);
    EXPECT_EQ(g_InfoMineFlags[3], 0);
}

// The limit is strict, so the minute 9:25 itself is still too early. The frame does no refresh
// work in the tick: it fills the index list with all 270 positions in store order and sends itself
// the message for the first step.
TEST_F(TimerHostTest, TheWholeMarketRefreshStartsOnceAfterNineTwentyFive) {
    g_HostNewProtocol2 = 1;
    At(9, 25);
    Make();
    // The refresh needs a valid current view; without one the ticks would stay silent for the
    // wrong reason.
    StandInView();
    main->ClearSelfMessages();
    Tick(frametimer::kMarketEvents);
    EXPECT_TRUE(main->SelfMessages().empty()) << "9:25 is not after 9:25";
    At(9, 26);
    Tick(frametimer::kMarketEvents);
    ASSERT_EQ(main->SelfMessages().size(), 1u);
    EXPECT_EQ(main->SelfMessages()[0].msg, UM_MARKET_REFRESH_STEP);
    EXPECT_EQ(main->SelfMessages()[0].wp, 4u);
    ASSERT_EQ(g_RefreshIndexCount, 270);
    for (int i = 0; i < 270; ++i) ASSERT_EQ(g_RefreshIndexList[i], i);
    Tick(frametimer::kMarketEvents);
    EXPECT_EQ(main->SelfMessages().size(), 1u) << "once per run";
    g_HostNewProtocol2 = 0;
}

// At 8:00 the time rule cannot apply, so the stale mark alone starts the refresh. The blocked tick
// during the download must not use up the one start per run, otherwise the tick after it would
// stay silent.
TEST_F(TimerHostTest, StaleCodeTablesStartTheRefreshBeforeNineTwentyFive) {
    g_HostNewProtocol2 = 1;
    At(8, 0);
    Make();
    StandInView();
    main->ClearSelfMessages();
    g_Downloading = 1;
    g_CodeTablesStale = 1;
    Tick(frametimer::kMarketEvents);
    EXPECT_TRUE(main->SelfMessages().empty()) << "nothing while a download runs";
    g_Downloading = 0;
    Tick(frametimer::kMarketEvents);
    ASSERT_EQ(main->SelfMessages().size(), 1u);
    EXPECT_EQ(main->SelfMessages()[0].msg, UM_MARKET_REFRESH_STEP);
    g_CodeTablesStale = 0;
    g_HostNewProtocol2 = 0;
}

// The list and the display settings are complete, so the slow network at this hour is the only
// thing that holds the request back. The clock stays the same for the second tick, and changing
// the network state alone lets it through.
TEST_F(TimerHostTest, TheWatchListWaitsWhileTheNetworkIsSlowAfterHours) {
    At(20, 30);
    g_NetCondition = 0;
    env.dir.write("blocknew/ZXG.blk", "0000001\r\n");
    ReloadUserBlockLists();
    GetChromeSettings().rollOpen[0] = 1;
    GetChromeSettings().infoType[0] = 1;
    Make();
    EXPECT_TRUE(Tick(frametimer::kZxgQuotes).empty());
    g_NetCondition = 1;
    EXPECT_EQ(Tick(frametimer::kZxgQuotes).size(), 1u);
}

TEST_F(TimerHostTest, MainForceEventsAlternateKindsFromTheNextNumber) {
    At(10, 0);
    Make();
    StandInView();
    EXPECT_TRUE(Tick(frametimer::kMarketEvents).empty()) << "no monitor and no big-order unit";
    HWND monitor = main->hwnd();
    // Any valid window will do as the monitor, since the tick only needs to know that one exists.
    GetMainFrameReplyHooks().mainForceMonitor = [monitor] { return monitor; };
    g_BigOrderEvents.nextId[0] = 17;
    // A next number of -1 means from the start. It goes out as an unsigned 32-bit value and so
    // appears as 0xFFFFFFFF in the request.
    g_BigOrderEvents.nextId[1] = -1;
    std::vector<std::pair<int, std::uint32_t>> got;
    for (int t = 0; t < 2; ++t) {
        for (const auto& r : Tick(frametimer::kMarketEvents)) {
            EXPECT_EQ(r.code(), 1379);
            // The kind is a 16-bit number at 2 and the starting event number a 32-bit one at 4.
            // Each kind has its own tag, 45 for kind 0 and 46 for kind 1, so the replies can be
            // told apart.
            const int kind = r.body[2] | (r.body[3] << 8);
            std::uint32_t from;
            std::memcpy(&from, &r.body[4], 4);
            EXPECT_EQ(r.header.tag, kind == 0 ? 45 : 46);
            got.push_back({kind, from});
        }
    }
    // The first count is 1 (odd): kind 1 from the start, then kind 0 from 17.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::uint32_t>>{{1, 0xFFFFFFFFu}, {0, 17u}}));
    // The next event numbers are global and TearDown does not touch them, so they are put back
    // here.
    ResetMarketEvents();
}

TEST_F(TimerHostTest, TheActiveCompositeViewsStaleInstrumentsAndWatchedQuotes) {
    At(10, 0);
    g_HostNewProtocol = 1;
    Make();
    main->ShowWindow(SW_SHOW);
    // The view services and the document templates must be in place before OpenDocument() builds
    // the view from them.
    InstallFrameViewServices();
    DocTemplateList templates;
    RegisterDocTemplates(templates);
    ASSERT_NE(main->OpenDocument(templates, "Com"), nullptr);
    Settle();
    ASSERT_TRUE(IsCurrentViewValid());
    ASSERT_EQ(ViewClassIndex(g_OpenViews.CurrentView()), 4);
    auto* com = dynamic_cast<CComView*>(g_OpenViews.CurrentView());
    ASSERT_NE(com, nullptr);
    const InstrumentRecord* shown = env.store->GetStockByIndex(com->currentStock);
    ASSERT_NE(shown, nullptr);
    // Written in the form Codes() returns. The length of 6 is given explicitly, so the key does
    // not depend on the code field having a terminator.
    const std::string key = std::to_string(shown->market) + ":" + std::string(shown->code, 6);
    // Nothing the view shows has statistics yet: both stamps are stale.
    struct Case {
        UINT_PTR timer;
        std::uint16_t code, tag;
    } cases[] = {{frametimer::kStaleSummaries, 1390, 48}, {frametimer::kStaleStats, 1395, 49}};
    // One view on display means one row in each request: only what the view shows is refreshed,
    // although no instrument in the store has been given statistics.
    for (const Case& c : cases) {
        const auto got = Tick(c.timer);
        ASSERT_EQ(got.size(), 1u) << c.code;
        EXPECT_EQ(got[0].code(), c.code);
        EXPECT_EQ(got[0].header.tag, c.tag);
        EXPECT_EQ(got[0].header.mode, 2);
        EXPECT_EQ(Codes(got[0]), (std::vector<std::string>{key})) << "the instrument the view shows";
    }
    // Timer 10 needs the newer protocol; timer 9 goes nowhere without it either.
    g_HostNewProtocol = 0;
    EXPECT_TRUE(Tick(frametimer::kStaleStats).empty());
    // A unit's request for the watched quotes reaches the view.
    const std::size_t mark = Mark();
    main->SendMessage(UM_UNIT_NEEDS_QUOTES, 0);
    Settle();
    const auto got = Since(mark);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].header.tag, 41);
    EXPECT_EQ(Codes(got[0]).front(), key);
}

}  // namespace

// The reload belongs to the minute in which a half hour is reached, not to the time since the last
// one. A half hour passed while the information host is down is lost: 10:30 goes by without a
// reload, and connecting before 10:31 does not make up for it.
TEST_F(TimerHostTest, TheWebServicePageReloadsOnTheHalfHourWhileTheInformationHostIsUp) {
    // Has to be set before Make(), because the side bar gets its pages when the frame is created.
    g_CustomJCB = 1;  // the edition with the 网站服务 page
    At(10, 29);
    Make();
    const int page = main->SideBarPage(kSideZx2);
    ASSERT_GE(page, 0);
    const HWND web = main->SideBar().GetPage(page)->hwnd();
    int refreshes = 0;
    plat::EventLoop& loop = plat::EventLoop::Get();
    // The refresh message is posted to the page, so it is counted as it passes through the event
    // loop. Returning false lets it go on to the window. The hook refers to locals of this test
    // and is therefore removed at the end.
    const int hook = loop.AddPreTranslateHook([&](plat::Msg& m) {
        if (m.hwnd == web && m.message == UM_TREE_REFRESH && m.wParam == 1) ++refreshes;
        return false;
    });
    Tick(frametimer::kDayChange);  // 10:29 recorded
    At(10, 30);
    Tick(frametimer::kDayChange);
    EXPECT_EQ(refreshes, 0) << "the information host is not connected";
    SetInfoHostReachable(true);
    INFO_Connect(0);
    ASSERT_TRUE(INFO_IsConnect());
    At(10, 31);
    Tick(frametimer::kDayChange);
    At(10, 59);
    Tick(frametimer::kDayChange);
    EXPECT_EQ(refreshes, 0);
    At(11, 0);
    Tick(frametimer::kDayChange);
    EXPECT_EQ(refreshes, 1);
    // Repeated ticks in the same minute are normal, as the timer runs more often than once a
    // minute, so each half hour has to be remembered once it has been handled.
    Tick(frametimer::kDayChange);  // still 11:00: the half hour was seen already
    EXPECT_EQ(refreshes, 1);
    At(11, 1);
    Tick(frametimer::kDayChange);
    At(11, 30);
    Tick(frametimer::kDayChange);
    EXPECT_EQ(refreshes, 2) << "11:00 then 11:30, each once";
    loop.RemovePreTranslateHook(hook);
    g_CustomJCB = 0;
}
