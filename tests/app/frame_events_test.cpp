// The main frame and its host links against the simulated host over loopback
// (reconnect attempts, connect notices, drops, the burst guard, the re-login),
// and what reaches the frame from other programs and before the views: the
// registered messages, WM_COPYDATA, the clipboard, the hot keys and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "../core/store_fixture.h"
#include "app/frame/frame_events.h"
#include "app/frame/alert_engine.h"
#include "core/records.h"
#include "modules/te_modules.h"
#include "modules/run_modules.h"
#include "info/internal_url.h"
#include "core/mine_titles.h"
#include "comm/reply_decoders.h"
#include "app/navigation/view_finder.h"
#include "app/frame/side_bar.h"
#include "app/frame/frame_programs.h"
#include "app/frame/frame_commands.h"
#include "app/login/login_config.h"
#include "app/login/login_dlg.h"
#include "app/login/login_services.h"
#include "app/login/login_state.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "blocks/batch_block_dlg.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/host_list.h"
#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "comm/request_ids.h"
#include "comm/speed_test.h"
#include "comm/supervision.h"
#include "config_fixture.h"
#include "controls/frame_hooks.h"
#include "core/chart_tool_globals.h"
#include "core/code_finder.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "libs/info/info_lib.h"
#include "login_fixture.h"
#include "modules/trade_client_quote.h"
#include "platform/clipboard.h"
#include "platform/ctl_basic.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/ipc.h"
#include "platform/modal.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "support/testutil.h"

namespace {

// ---- Rules without a window ------------------------------------------------------------------

TEST(ConnectBurst, TheTenthWithinTwentySecondsIsABurst) {
    // The two vectors run in parallel, one expected answer per notice, so they must have equal
    // length. countAfter is read once, after the last notice of the row.
    struct Case {
        const char* what;
        std::vector<int> seconds;  // of the notices
        std::vector<bool> burst;   // expected per notice
        int countAfter;
    };
    // In every row of ten or more notices the first nine are no burst, so with() prepends nine
    // falses and the row states just the answers from the tenth notice on.
    const std::vector<bool> nine(9, false);
    auto with = [&](std::vector<bool> tail) {
        std::vector<bool> v = nine;
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    // Nine notices bring the count to 9. A tenth 19 seconds after the first is a burst and is not
    // counted, so the count stays 9; at 20 seconds it is no burst and the count becomes 10. The
    // notice at 21 seconds clears the window without counting itself, so the following ones at 22
    // and 23 leave 2.
    const Case cases[] = {
        {"tenth at 9 s", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, with({true}), 9},
        {"tenth at 19 s", {0, 1, 2, 3, 4, 5, 6, 7, 8, 19}, with({true}), 9},
        {"tenth at 20 s is counted", {0, 1, 2, 3, 4, 5, 6, 7, 8, 20}, with({false}), 10},
        {"at 21 s the window clears", {0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 21}, with({false, false}), 0},
        {"a new window after the clear", {0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23}, with({false, false, false}), 2},
        {"eight are never a burst", {0, 0, 0, 0, 0, 0, 0, 0}, std::vector<bool>(8, false), 8},
        {"a window starts at its first notice", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, with({true}), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The guard carries its count and window start from notice to notice, so each row needs a
        // new one. The row that begins at 100 shows that the span runs from the first notice and
        // not from zero.
        ConnectBurstGuard g;
        for (std::size_t i = 0; i < c.seconds.size(); ++i) EXPECT_EQ(g.Note(c.seconds[i]), c.burst[i]) << "notice " << i;
        EXPECT_EQ(g.Count(), c.countAfter);
    }
}

TEST(TradeStockCodes, TheFirstDigitGivesTheHintAndTheLetters) {
    struct Case {
        long value;
        const char* code;
        int hint;
    };
    // The value is read as decimal digits. A first digit of 1 or 2 says how many two-digit pairs
    // turn into letters, counted from 00 for A: 10700 is 1, then 07 for H, then the rest 00. With
    // 2123 just three digits follow the 2, too few for two pairs, so 123 stays as it is.
    const Case cases[] = {
        {6600000, "600000", 0},   // 6: Shenzhen hint, the digit dropped
        {7000001, "000001", 1},   // 7: Shanghai hint
        {3123456, "123456", -1},  // 3 or more: dropped, no hint
        {10700, "H00", -1},       // one pair 07 -> 'H', then "00"
        {2010203, "BC03", -1},    // two pairs 01 02 -> "BC", then "03"
        {2123, "123", -1},        // two pairs need four digits: none taken
        {1250, "Z0", -1},         // 25 -> 'Z'
        {123, "X", -1},           // one pair 23 -> 'X', nothing after
        {5, "", -1},
    };
    for (const Case& c : cases) {
        const TradeStockCode t = DecodeTradeStockCode(c.value);
        EXPECT_EQ(t.code, c.code) << c.value;
        EXPECT_EQ(t.marketHint, c.hint) << c.value;
    }
}

// The prefix is 26 bytes: seven filler bytes, then the 19 of the command with its ampersand.
// Padding with blanks goes up to padTo; a text that is longer already keeps its length, so the
// default 0 adds nothing.
std::string ChangeCode(const std::string& tail, std::size_t padTo = 0) {
    std::string s = "XXXXXXXCommand=ChangeCode&" + tail;
    if (s.size() < padTo) s.append(padTo - s.size(), ' ');
    return s;
}

TEST(CopyDataCommands, OnlyALongChangeCodeIsParsedWithinItsFirst98Bytes) {
    struct Case {
        const char* what;
        std::string data;
        bool isCommand;
        const char* code;
    };
    // The prefix of 26 bytes and a list of 15 make 41, so the resize cuts the last zero here
    // instead of adding a blank. The text sits exactly on the refused side of the limit; the next
    // row, one byte longer, is accepted.
    std::string forty = ChangeCode("CodeList=600000");
    forty.resize(40, ' ');
    // Here the list begins at byte 26 + 80 = 106, beyond the 98 bytes the parser looks at. The
    // text is still a command, but one with an empty code.
    std::string late = ChangeCode(std::string(80, 'x') + "CodeList=600000");
    // The explicit length 3 is what carries the zero byte into the string; built from the bare
    // literal it would end after the a and the row would test nothing special.
    std::string nulBefore = ChangeCode(std::string("a\0b", 3) + "CodeList=600000", 60);
    const Case cases[] = {
        {"exactly 40 bytes", forty, false, ""},
        {"41 bytes", ChangeCode("CodeList=600000", 41), true, "600000"},
        {"a non-digit after the = moves one on", ChangeCode("CodeList=#600000", 60), true, "600000"},
        {"cut after six", ChangeCode("CodeList=60000012", 60), true, "600000"},
        {"no list", ChangeCode("Other=1", 60), true, ""},
        {"the list past byte 98", late, true, ""},
        {"a zero byte ends the text", nulBefore, true, ""},
        {"another command", std::string(60, 'y'), false, ""},
        {"the code at the very end", ChangeCode("&&&&CodeList=00"), true, "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both outputs start with values that the refused rows contradict. A parser that returned
        // early without writing them would leave junk and true behind and fail on the 40-byte row.
        std::string code = "junk";
        bool isCommand = true;
        EXPECT_EQ(ParseChangeCode(c.data, &code, &isCommand), c.isCommand);
        EXPECT_EQ(isCommand, c.isCommand);
        EXPECT_EQ(code, c.code);
    }
}

TEST(CloseClientName, TheFolderWithBlanksThenTheName) {
    // Each slash becomes one blank, the leading and the trailing one too, so the last blank
    // separates the folder from the suffix. The program that asks for the close must build the
    // name from the same spelling of the folder, since the registered message is found by this
    // text.
    EXPECT_EQ(FolderCloseClientName("/opt/qova/"), " opt qova _CLOSECLIENT");
    EXPECT_EQ(FolderCloseClientName(""), "_CLOSECLIENT");
}

// ---- Windows that stand for the views ---------------------------------------------------------

struct ViewLog {
    // The two vectors grow together, one entry each per message, so an index in one is the same
    // message in the other. Clear both or neither.
    std::vector<UINT> messages;
    std::vector<WPARAM> wparams;
    int Count(UINT m) const { return static_cast<int>(std::count(messages.begin(), messages.end(), m)); }
    // The wParams of every message m, in order.
    std::vector<WPARAM> Params(UINT m) const {
        std::vector<WPARAM> out;
        for (std::size_t i = 0; i < messages.size(); ++i)
            if (messages[i] == m) out.push_back(wparams[i]);
        return out;
    }
};
// The child frames create their views from the runtime class, without an argument through which a
// log could be handed over, so the views find it here. It points into the running fixture, which
// owns the log, and is null outside a test; the views check for that.
ViewLog* g_viewLog = nullptr;

// Messages from WM_USER up are noted before the base class handles them, which leaves out ordinary
// window traffic such as painting and sizing. The comma joins both pushes into one statement, so
// the one if governs both and the vectors stay in step.
#define QOVA_TEST_VIEW(cls)                                              \
    class cls : public plat::View {                                      \
        PLAT_DECLARE_DYNCREATE(cls)                                      \
    public:                                                              \
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {    \
            if (g_viewLog && msg >= WM_USER) g_viewLog->messages.push_back(msg), g_viewLog->wparams.push_back(wp); \
            return plat::View::WindowProc(msg, wp, lp);                  \
        }                                                                \
    };                                                                   \
    PLAT_IMPLEMENT_DYNCREATE(cls, plat::View)

// The four classes have the same body and differ in their class alone. Where the frame treats a
// grid, a composite, a custom-layout and a browser view differently in these tests, it can go by
// no more than the class or the title given in OpenView.
QOVA_TEST_VIEW(CComView)
QOVA_TEST_VIEW(CComView2)
QOVA_TEST_VIEW(CGridView)
QOVA_TEST_VIEW(CIEBrowserView)

// ---- The frame against the simulated host ---------------------------------------------------

class FrameEventsTest : public logintest::LoginTest {
protected:
    // The order matters: the base fixture prepares the folders, the host must run before its port
    // can be given to the connection, and the connection and request buffer must be in their
    // globals before the frame is created and starts to use them. The globals set in between are
    // program-wide and would otherwise carry values over from an earlier test.
    void SetUp() override {
        logintest::LoginTest::SetUp();
        RegisterProgramResources();
        loop = &plat::EventLoop::Get();
        // A fixed clock makes dates checkable: the tree refresh test expects exactly 20240312 and
        // 103000 as the connect time.
        plat::clock_control::SetVirtualLocal(2024, 3, 12, 10, 30, 0);
        // On virtual time the frame's pauses move the tick count without real waiting, so the
        // tests can measure them as exact differences. Tests that work with another process or a
        // whole login switch back to real time.
        loop->UseVirtualTime();
        plat::modal::Reset();
        // Each test gets its own channel folder, so programs of another test running at the same
        // time cannot be reached by mistake.
        plat::SetIpcDirectory(ipcDir.str());
        g_OpenViews.Reset();
        ResetFrameEvents();
        ResetFrameEventHooks();
        infolib::Reset();
        g_CustomMenu = 0;
        g_HasDS = 0;
        g_MainHostOnline = 0;
        g_MainFrameReady = 0;
        g_Closing = 0;
        // 5 is the state of a shown program and 0 that of a hidden one, as the boss key test
        // checks; offline notices and the restart after a burst depend on it.
        g_ClientState = 5;
        g_HintSwitch = 0;
        g_NetErrorReLogin = 1;
        g_NoAutoRestart = 0;
        g_QuietClose = 0;
        g_RestartOnExit = 0;
        g_ExitOnError = 0;
        g_viewLog = &views;
        // Message boxes do not open; their text and flags are kept and the reply comes from
        // answer, or from the default for the flags while answer is empty. The function holds the
        // fixture's address, so TearDown has to remove it before the fixture goes.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            boxFlags.push_back(flags);
            return answer ? answer(text) : DefaultMessageAnswer(flags);
        });
        market = std::make_shared<hostsim::SyntheticMarket>(7, 150);
        host.SetMarket(market);
        ASSERT_TRUE(host.Start());
        conn = std::make_unique<QuoteConnection>(0);
        conn->SetHost("127.0.0.1", host.port());
        // The global is a plain pointer; the fixture owns the connection and clears the global in
        // TearDown after deleting it.
        g_pMainHostConn = conn.get();
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐证券分析交易系统", false));
        frame->ShowWindow(SW_SHOW);
        // The creation's own calls of the information library are the creation tests' concern.
        infolib::ClearCalls();
        // Messages posted during creation are handled now, so that they do not fall into the
        // counts and logs of the test itself.
        loop->PumpMessages();
    }
    void TearDown() override {
        // Several tests end with the window already closed by the frame itself, hence the check.
        // The frame goes first, while its connection, store and host still exist, and the pump
        // then handles what its destruction left in the queue.
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        loop->PumpMessages();
        // The link is taken down before the connection is deleted and before the host stops, so
        // neither side is left with a live socket when its owner goes.
        if (conn) conn->Disconnect();
        conn.reset();
        g_pMainHostConn = nullptr;
        g_pExtHostConn = nullptr;
        g_pRequestBuffer = nullptr;
        host.Stop();
        SetMessageBoxSink({});
        SetFrameServices({});
        ResetViewServices();
        ResetFrameEventHooks();
        ResetFrameEvents();
        infolib::Reset();
        g_OpenViews.Reset();
        g_viewLog = nullptr;
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        g_MainHostOnline = 0;
        g_ClientState = 0;
        g_QuietClose = 0;
        g_RestartOnExit = 0;
        g_ExitOnError = 0;
        GetChromeSettings().terminalMode = 0;
        GetChromeSettings().whichScreen = 0;
        delete g_pStockDataManager;
        g_pStockDataManager = nullptr;
        // The code finder is reset whenever the store is deleted, here as in LoadStore, so that it
        // cannot answer from the tables of a store that is gone.
        ResetCodeTextFinder();
        SetClipboardHooksOff();
        plat::modal::Reset();
        plat::SetIpcDirectory("");
        loop->UseRealTime();
        logintest::LoginTest::TearDown();
    }

    bool Pump(const std::function<bool()>& pred, int limitMs = 10000) { return commtest::PumpUntil(pred, limitMs); }
    bool Shown(const std::string& text) const { return std::find(boxes.begin(), boxes.end(), text) != boxes.end(); }
    // A view of a class in its own child frame, registered.
    template <class V>
    V* OpenView(const char* title) {
        // The first child opened while g_hStartupChild is null becomes the main child frame, whose
        // view a re-login keeps. The order of the OpenView calls is therefore part of a test's
        // setup: what must survive is opened first.
        plat::MdiChildWnd* child = frame->CreateChild(V::StaticClass(), title);
        if (child == nullptr) return nullptr;
        // The cast gives null when the child holds a view of another class; such a view is not
        // registered, and the caller sees the null and must assert on it.
        auto* v = dynamic_cast<V*>(child->GetActiveView());
        if (v) g_OpenViews.AddView(title, v);
        if (g_hStartupChild == nullptr) g_hStartupChild = child->hwnd();
        return v;
    }
    // Both exchanges' tables in the user folder, loaded into a new program-wide store.
    void WriteTables(const std::vector<storetest::Inst>& sz, const std::vector<storetest::Inst>& sh) {
        // The file name and the number passed along must agree: 0 goes with szex and 1 with shex,
        // the same market numbers that the lookups by code use later.
        home.write("hq_cache/szex.tnf", storetest::TnfBytes(sz, 0));
        home.write("hq_cache/shex.tnf", storetest::TnfBytes(sh, 1));
    }
    void LoadStore(const std::vector<storetest::Inst>& sz, const std::vector<storetest::Inst>& sh) {
        WriteTables(sz, sh);
        // The old store goes before the new one is built, and the files must be on disk before
        // LoadCodeTables reads them. Any index taken from the old store is worthless from here on
        // and has to be looked up again.
        delete g_pStockDataManager;
        ResetCodeTextFinder();
        g_pStockDataManager = new StockDataManager();
        // A failed assertion leaves this function but not the calling test, which then goes on
        // with a store that has no usable tables.
        ASSERT_EQ(g_pStockDataManager->LoadCodeTables(0), 1);
    }
    static std::vector<storetest::Inst> Insts(std::initializer_list<const char*> codes) {
        std::vector<storetest::Inst> v;
        for (const char* c : codes) v.push_back(storetest::Inst{c, std::string("证券") + c, 10.0f});
        return v;
    }
    void SetClipboardHooksOff() {
        if (frame && frame->IsWindow()) frame->SetClipboardWatch(false);
    }
    // Reconnect attempt of the main host, then the connect under way (if any)
    // reaches the host; the link is taken down again before its notice is handled.
    void Reconnect() { frame->SendMessage(UM_RECONNECT_HOST, 0, 0); }

    plat::EventLoop* loop = nullptr;
    qtest::TempDir ipcDir;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    hostsim::DemoHost host;
    std::unique_ptr<QuoteConnection> conn;
    RequestBuffer rb;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> boxes;
    std::vector<UINT> boxFlags;
    // Set by a test to choose the button by the text of the box. Empty means the default answer
    // for the box's flags.
    std::function<int(const std::string&)> answer;
    ViewLog views;
};

TEST_F(FrameEventsTest, ReconnectAttemptsAfterAFirstLogin) {
    // Before any login nothing happens.
    Reconnect();
    EXPECT_EQ(g_ReconnectAttempts, 0);
    EXPECT_EQ(g_MainHostState, 0);
    EXPECT_EQ(host.AcceptedCount(), 0u);

    // From here the attempts count. The call above, made without an earlier login, left both the
    // counter and the state at zero.
    g_MainHostLoggedIn = 1;
    int popupCancels = 0;
    {
        // The services are copied, changed in one entry and put back, so the others keep working.
        // The null reply tells the frame that no pop-up is open, while the counter shows that it
        // did ask.
        FrameServices fs = GetFrameServices();
        fs.lastActivePopup = [&popupCancels]() -> HWND {
            ++popupCancels;
            return nullptr;
        };
        SetFrameServices(fs);
    }
    int reloginPosted = 0;
    // Counting replaces the command's usual handling, so the re-login shows up as a number and no
    // login dialog opens in this test.
    frame->OnCommandId(kCmdConnectQuoteHost, [&] { ++reloginPosted; });

    struct Step {
        int hint, clientState;
        int state;         // g_MainHostState after the attempt
        bool connects;     // a connect reaches the host
        bool relogin;      // the automatic re-login
        bool offlineBox;
    };
    // The rows are one continuous series, because the loop does not reset g_ReconnectAttempts; row
    // i is attempt i + 1 and rows cannot be reordered or removed alone. State 1 means a connect is
    // under way, 0 that the attempt started none.
    const Step steps[] = {
        {0, 5, 1, true, false, false},   // 1
        {0, 5, 1, true, false, false},   // 2
        {0, 5, 1, true, false, false},   // 3
        {0, 5, 0, false, true, false},   // 4, HintSwitch off: re-login
        {0, 5, 0, false, false, true},   // 5: offline notice
        {0, 5, 1, true, false, false},   // 6: connects again
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("attempt " + std::to_string(i + 1));
        g_HintSwitch = s.hint;
        g_ClientState = s.clientState;
        g_MainHostState = 0;
        boxes.clear();
        popupCancels = 0;
        // Both values are taken just before the attempt, so each row is compared with its own
        // starting point and not with the sum of all earlier connects and pauses.
        const std::size_t accepted = host.AcceptedCount();
        const std::uint64_t before = plat::GetTickCount64();
        Reconnect();
        const std::uint64_t paused = plat::GetTickCount64() - before;
        EXPECT_EQ(g_ReconnectAttempts, static_cast<int>(i + 1));
        EXPECT_EQ(g_MainHostState, s.state);
        if (s.connects) {
            EXPECT_TRUE(host.WaitForClients(accepted + 1, 5000));
        } else {
            EXPECT_EQ(host.AcceptedCount(), accepted);
        }
        if (s.relogin) {
            EXPECT_GE(popupCancels, 1) << "the pop-ups go first";
            // The pause before the re-login has one of four lengths, in half-second steps up to
            // two seconds. The other attempts must not move the clock at all.
            EXPECT_TRUE(paused == 500 || paused == 1000 || paused == 1500 || paused == 2000) << paused;
            EXPECT_EQ(g_AutoLoginOnce, 1);
            loop->PumpMessages();
            EXPECT_EQ(reloginPosted, 1) << "posted, after the pause";
        } else {
            EXPECT_EQ(paused, 0u);
        }
        EXPECT_EQ(Shown(kTextOfflineNow), s.offlineBox);
        // The connect under way goes no further: its notice would end the attempts.
        conn->Disconnect();
        g_MainHostOnline = 0;
    }
}

TEST_F(FrameEventsTest, HintSwitchAndTheHiddenProgramChangeAttemptsFourAndFive) {
    g_MainHostLoggedIn = 1;
    g_HintSwitch = 1;
    // Starting at 3 makes the next attempt the fourth, where the hint switch decides between a
    // connect and the re-login. The attempt after it is the fifth, which would show the offline
    // notice in a visible program.
    g_ReconnectAttempts = 3;
    Reconnect();
    EXPECT_EQ(g_MainHostState, 1) << "attempt 4 connects";
    EXPECT_EQ(g_AutoLoginOnce, 0);
    EXPECT_TRUE(host.WaitForClients(1, 5000));
    conn->Disconnect();
    g_ClientState = 0;  // the program is hidden
    Reconnect();
    EXPECT_EQ(g_MainHostState, 0);
    EXPECT_TRUE(boxes.empty()) << "no notice while hidden";
    // The automatic re-login only while still offline and ready.
    g_HintSwitch = 0;
    // The same fourth attempt with the switch off would log in again, as the series above shows;
    // here the online flag alone prevents it.
    g_ReconnectAttempts = 3;
    g_MainHostOnline = 1;
    const std::uint64_t before = plat::GetTickCount64();
    Reconnect();
    EXPECT_EQ(plat::GetTickCount64(), before) << "online: no pause, no re-login";
    EXPECT_EQ(g_AutoLoginOnce, 0);
    g_MainHostOnline = 0;
}

TEST_F(FrameEventsTest, TheExtendedHostReconnectsOnlyWhenEverythingAllows) {
    // This connection belongs to the test and not to the fixture, so the global must be cleared
    // before the function ends and deletes it. It talks to the same simulated host as the main
    // one.
    auto ext = std::make_unique<QuoteConnection>(1);
    ext->SetHost("127.0.0.1", host.port());
    g_pExtHostConn = ext.get();
    // Its handle is put into g_pExtConnectDlg, where its mere presence blocks the attempt; the
    // frame needs no particular kind of window for that here.
    plat::Window dlg;
    ASSERT_TRUE(dlg.CreateEx(0, "qova_test_dlg", "ext", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    struct Case {
        int loggedIn, hasDS, online;
        bool dialog;
        int state;
    };
    // The first row meets every condition and connects. Each later row differs from it in exactly
    // one field, so a failure points at the one condition that was not honoured.
    const Case cases[] = {
        {1, 1, 0, false, 1}, {0, 1, 0, false, 0}, {1, 0, 0, false, 0}, {1, 1, 1, false, 0}, {1, 1, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loggedIn) + std::to_string(c.hasDS) + std::to_string(c.online) +
                     std::to_string(c.dialog));
        g_ExtHostLoggedIn = c.loggedIn;
        g_HasDS = c.hasDS;
        g_ExtHostOnline = c.online;
        g_pExtConnectDlg = c.dialog ? dlg.hwnd() : nullptr;
        g_ExtHostState = 0;
        frame->SendMessage(UM_RECONNECT_HOST, 0, 1);
        EXPECT_EQ(g_ExtHostState, c.state);
        // The row that connects leaves a link under way; dropping it keeps its notice from setting
        // the online flag during a later row.
        ext->Disconnect();
    }
    g_pExtConnectDlg = nullptr;
    g_ExtHostOnline = 0;
    frame->SendMessage(UM_RECONNECT_HOST, 0, 7);  // neither host
    EXPECT_EQ(g_ReconnectAttempts, 0);

    // The extended notice: online, the queue dropped, the login with tag 101 and a new kind-0 id.
    g_HasDS = 1;
    g_ExtHostState = 1;
    // This time the connect is left to finish, so that its notice is handled by the frame and the
    // login it sends can be read at the host.
    ASSERT_TRUE(ext->Connect());
    ASSERT_TRUE(Pump([&] { return g_ExtHostOnline.load() != 0; }));
    ASSERT_TRUE(host.WaitForRequests(1, 5000));
    const std::vector<hostsim::ReceivedRequest> got = host.Requests();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().code(), 9300);
    EXPECT_EQ(got.back().header.tag, 101);
    EXPECT_EQ(GetSeqKind(got.back().header.seqId), 0);
    EXPECT_EQ(ext->GetQueuedCount(), 0);
    ext->Disconnect();
    g_pExtHostConn = nullptr;
    g_HasDS = 0;
    dlg.DestroyWindow();
}

TEST_F(FrameEventsTest, ConnectNoticesCompleteOrFailTheLink) {
    // A failed connect and a failed proxy connect: the link closes, state 2.
    for (int code : {kConnectFailed, kConnectProxyFailed}) {
        // State 1 is a connect under way. The loop needs it set anew each time, because the
        // failure notice before it left 2.
        g_MainHostState = 1;
        frame->SendMessage(UM_HOST_SOCKET_EVENT, static_cast<WPARAM>(code), 0);
        EXPECT_EQ(g_MainHostState, 2) << code;
        EXPECT_EQ(g_MainHostOnline, 0);
    }
    // A real connect: online, the queue emptied, no login, the active composite view told.
    auto* com = OpenView<CComView>("分析图");
    ASSERT_NE(com, nullptr);
    g_MainFrameReady = 1;
    g_MainHostState = 1;
    // Other events may repaint the status bar as well, so the check compares with the count before
    // the connect and asks for more, not for an exact number.
    const int repaints = frame->StatusRepaints();
    ASSERT_TRUE(conn->Connect());
    ASSERT_TRUE(Pump([&] { return g_MainHostOnline != 0; }));
    loop->PumpMessages();
    EXPECT_EQ(conn->GetQueuedCount(), 0);
    EXPECT_GT(frame->StatusRepaints(), repaints);
    EXPECT_EQ(views.Count(UM_HOST_RECONNECTED), 1);
    EXPECT_GT(g_MainConnectTime.date, 0);
    // That something does not arrive can be checked only after a while: the pump gives a login,
    // request code 13, the time to reach the host if one had been sent.
    commtest::PumpFor(100);
    EXPECT_EQ(host.CountCode(13), 0u) << "no login after a reconnect";
}

TEST_F(FrameEventsTest, ALinkTheHostDropsIsReconnectedFromAttemptOne) {
    g_MainHostLoggedIn = 1;
    g_MainFrameReady = 1;
    g_MainHostState = 1;
    ASSERT_TRUE(conn->Connect());
    ASSERT_TRUE(Pump([&] { return g_MainHostOnline != 0; }));
    // The value 3 makes the restart of the count visible. If the count went on, the next attempt
    // would be the fourth and, with the hint switch off, would ask for a re-login instead of
    // connecting.
    g_ReconnectAttempts = 3;
    // The client may see its link as up before the host has taken it into its list, and
    // DropClients can cut just the links that the host knows.
    ASSERT_TRUE(host.WaitForClients(1, 5000));
    host.DropClients();
    // The close notice reaches the connection-lost handler, which restarts the count.
    ASSERT_TRUE(Pump([&] { return host.AcceptedCount() >= 2; }));
    EXPECT_EQ(g_ReconnectAttempts, 1);
    ASSERT_TRUE(Pump([&] { return g_MainHostOnline != 0; }));
    // The new link sends no login and is served in the last session.
    commtest::PumpFor(100);
    EXPECT_EQ(host.CountCode(13), 0u);
}

TEST_F(FrameEventsTest, DisconnectsAndTheirNotices) {
    // The connection's disconnect notice.
    g_MainHostOnline = 1;
    g_ExtHostOnline = 1;
    g_ExtHostState = 1;
    g_MainFrameReady = 1;
    const int repaints = frame->StatusRepaints();
    frame->SendMessage(UM_HOST_DISCONNECTED);
    EXPECT_EQ(g_MainHostOnline, 0);
    EXPECT_EQ(g_ExtHostOnline.load(), 0);
    EXPECT_EQ(g_ExtHostState, 0);
    EXPECT_EQ(frame->StatusRepaints(), repaints + 1);

    struct Case {
        UINT command;
        int online, level2;
        bool box;
        int stateAfter;
    };
    // Both states are set to 2 before each command, so an expected 2 means that the command left
    // them untouched. The last two rows are the drop command, which does the same work as the
    // first without a message box.
    const Case cases[] = {
        {kCmdDisconnectQuoteHost, 1, 0, true, 0},
        {kCmdDisconnectQuoteHost, 1, 1, false, 0},  // Level-2 without the session thread
        {kCmdDisconnectQuoteHost, 0, 0, false, 2},  // offline: nothing
        {kCmdDropQuoteHost, 1, 0, false, 0},
        {kCmdDropQuoteHost, 0, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " online " + std::to_string(c.online));
        boxes.clear();
        g_MainHostOnline = c.online;
        g_Level2Mode = c.level2;
        g_MainHostState = 2;
        g_ExtHostState = 2;
        frame->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(g_MainHostState, c.stateAfter);
        EXPECT_EQ(g_ExtHostState, c.stateAfter);
        EXPECT_EQ(Shown(kTextQuoteHostDropped), c.box);
        EXPECT_EQ(g_MainHostOnline, 0) << "the disconnect's notice takes the host offline";
    }
    g_Level2Mode = 0;
}

TEST_F(FrameEventsTest, InformationHostCommandsAndTheRestrictedSettings) {
    SetInfoHostReachable(true);
    bool infoOn = true;
    // The lambda reads infoOn by reference, so changing the variable further down switches the
    // information host off without installing the service again. TearDown resets the services, so
    // the reference does not outlive the test.
    GetViewServices().infoHostOn = [&] { return infoOn; };
    g_MainHostOnline = 0;
    frame->SendMessage(WM_COMMAND, kCmdConnectInfoHost);
    EXPECT_TRUE(Shown(kTextConnectQuoteFirst));
    EXPECT_TRUE(infolib::Calls().empty());
    g_MainHostOnline = 1;
    frame->SendMessage(WM_COMMAND, kCmdConnectInfoHost);
    // A connect asked for by the user calls the library with 0; the automatic one after a drop, in
    // a later test, uses 1.
    EXPECT_EQ(infolib::Calls(), (std::vector<std::string>{"INFO_Connect(0)"}));
    frame->SendMessage(WM_COMMAND, kCmdConnectInfoHost);
    EXPECT_EQ(infolib::Calls().size(), 1u) << "connected already";
    boxes.clear();
    frame->SendMessage(WM_COMMAND, kCmdDisconnectInfoHost);
    EXPECT_EQ(infolib::Calls().back(), "INFO_DisConnect()");
    EXPECT_EQ(g_InfoLoginState, 100);
    EXPECT_TRUE(Shown(kTextInfoHostDropped));
    infoOn = false;
    boxes.clear();
    frame->SendMessage(WM_COMMAND, kCmdDisconnectInfoHost);
    EXPECT_TRUE(boxes.empty()) << "no information host configured";

    GetChromeSettings().terminalMode = 1;
    frame->SendMessage(WM_COMMAND, kCmdCommSettings);
    EXPECT_TRUE(Shown(kTextRestricted));
    EXPECT_TRUE(plat::modal::Records().empty()) << "no dialog in terminal mode";
    GetChromeSettings().terminalMode = 0;

    // The account session asks for a re-login: the pop-ups go, then 33297 is posted.
    int relogin = 0;
    frame->OnCommandId(kCmdConnectQuoteHost, [&] { ++relogin; });
    frame->SendMessage(WM_COMMAND, kCmdRequestRelogin);
    // Still zero directly after the send: the re-login is posted, so the command that asks for it
    // returns first and the login runs from the message loop.
    EXPECT_EQ(relogin, 0);
    loop->PumpMessages();
    EXPECT_EQ(relogin, 1);
    g_MainHostOnline = 0;
}

TEST_F(FrameEventsTest, ABurstOfConnectsRestartsTheProgramOrDropsTheLink) {
    struct Case {
        int netErrorReLogin, noAutoRestart, clientState;
        bool restart;
    };
    // As with the extended host, the first row allows the restart and each other row changes one
    // field of it: the option, the ban on automatic restarts, or the hidden program.
    const Case cases[] = {{1, 0, 5, true}, {0, 0, 5, false}, {1, 1, 5, false}, {1, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.netErrorReLogin) + std::to_string(c.noAutoRestart) + std::to_string(c.clientState));
        g_NetErrorReLogin = c.netErrorReLogin;
        g_NoAutoRestart = c.noAutoRestart;
        g_ClientState = c.clientState;
        g_RestartOnExit = 0;
        g_QuietClose = 0;
        boxes.clear();
        frame->BurstGuard().Reset();
        // Nine connects within the window are counted already.
        const auto now = static_cast<std::int64_t>(plat::GetTickCount64() / 1000);
        for (int i = 0; i < 9; ++i) frame->BurstGuard().Note(now);
        g_MainHostState = 1;
        const std::size_t accepted = host.AcceptedCount();
        ASSERT_TRUE(conn->Connect());
        ASSERT_TRUE(host.WaitForClients(accepted + 1, 5000));
        // The link is expected not to come online, so there is no condition to wait for; a fixed
        // time lets the notice arrive and be handled.
        commtest::PumpFor(300);  // the connect notice
        commtest::PumpFor(50);
        EXPECT_EQ(g_MainHostOnline, 0) << "a burst never goes online";
        EXPECT_EQ(g_RestartOnExit, c.restart ? 1 : 0);
        EXPECT_EQ(Shown(kTextRestartUnstable), c.restart);
        EXPECT_EQ(g_QuietClose, c.restart ? 1 : 0);
        if (c.restart) {
            loop->PumpMessages();
            EXPECT_FALSE(frame->IsWindow()) << "WM_CLOSE posted: the quiet close went through";
            // A new frame for the next case.
            frame = std::make_unique<CMainFrame>();
            ASSERT_TRUE(frame->Create("穹岱汐证券分析交易系统", false));
        }
        conn->Disconnect();
        g_MainHostOnline = 0;
    }
}

// ---- Re-login ----------------------------------------------------------------------------

class ReloginTest : public FrameEventsTest {
protected:
    // The frame must exist before views can be opened in it, and the store is loaded before the
    // views. The grid comes first on purpose, because the first child opened is the main child
    // frame that the re-login leaves standing.
    void SetUp() override {
        FrameEventsTest::SetUp();
        LoadStore(Insts({"000001", "000002"}), Insts({"600000", "600001"}));
        g_MainFrameReady = 1;
        first = OpenView<CGridView>("行情报价");  // the main child frame's view
        second = OpenView<CComView>("分析图");
        third = OpenView<CComView2>("定制版面");
        browser = OpenView<CIEBrowserView>("网页");
        ASSERT_TRUE(first && second && third && browser);
    }
    // The login dialog ends as a finished login ends it (the host part is the login's own test).
    static void EndLoginWithOk() {
        // The handler acts in place of the user when the next modal dialog opens. It must be
        // installed before the command is sent, since SendMessage returns only after the dialog
        // has ended. Ending with IDOK skips the host, so the test sees what the frame does after a
        // login.
        plat::modal::Handle([](plat::ModalContext& ctx) {
            if (auto* d = dynamic_cast<plat::Dialog*>(ctx.GetWindow())) d->EndDialog(IDOK);
        });
    }
    plat::View* first = nullptr;
    plat::View* second = nullptr;
    plat::View* third = nullptr;
    plat::View* browser = nullptr;
};

TEST_F(ReloginTest, WhileOnlineNothingAndCancelLeavesEverything) {
    StockDataManager* store = g_pStockDataManager;
    g_MainHostOnline = 1;
    frame->SendMessage(WM_COMMAND, kCmdConnectQuoteHost);
    EXPECT_TRUE(plat::modal::Records().empty()) << "no dialog while online";
    g_MainHostOnline = 0;
    HWND seenFrame = nullptr, seenConnect = nullptr;
    // The two globals point at the dialog just while it runs, so they are read inside the handler;
    // after the command returns they hold the frame and null again.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        seenFrame = g_pMainFrame.load();
        seenConnect = g_pConnectDlg.load();
        ctx.End(IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, kCmdConnectQuoteHost);
    ASSERT_EQ(plat::modal::Records().size(), 1u);
    EXPECT_NE(seenFrame, frame->hwnd()) << "the dialog takes the notices and prompts while it runs";
    EXPECT_EQ(seenConnect, seenFrame);
    EXPECT_EQ(g_pMainFrame.load(), frame->hwnd());
    EXPECT_EQ(g_pConnectDlg.load(), nullptr);
    EXPECT_EQ(g_pStockDataManager, store);
    EXPECT_EQ(g_OpenViews.GetCount(), 4);
    EXPECT_EQ(g_MainHostOnline, 0);
}

TEST_F(ReloginTest, OkClosesTheSecondaryViewsReplacesTheStoreAndResetsInOrder) {
    StockDataManager* old = g_pStockDataManager;
    // These indexes are positions in the old store. After the exchange they could name other
    // instruments, so the list must be empty at the end and not carried over.
    GetAlertEngine().SetStockList({3, 5});  // running indexes of the old store
    // The generation number tells the stores apart where the address cannot: the new object may be
    // allocated at the place of the deleted one.
    const std::uint32_t generation = StoreGeneration();
    // A host of another size wrote the tables the new store reads.
    WriteTables(Insts({"000001", "000002", "000003", "000004"}), Insts({"600000"}));
    App("connect.cfg", "[Other]\r\nAutoConnectIn=1\r\n");  // the dialog reads the switches again
    g_HasDS = 1;
    g_ExtVersionOn = 1;
    int extConnects = 0, infoConnects = 0, toolbar = -1;
    frame->OnCommandId(kCmdConnectInfoHost, [&] { ++infoConnects; });
    EndLoginWithOk();
    g_OpenViews.AddView("分析图", second);  // second is active again
    frame->SendMessage(WM_COMMAND, kCmdConnectQuoteHost);
    EXPECT_EQ(g_MainHostOnline, 1);
    EXPECT_EQ(g_pMainFrame.load(), frame->hwnd());
    EXPECT_NE(g_pStockDataManager, nullptr);
    EXPECT_NE(StoreGeneration(), generation) << "the old store is gone";
    (void)old;
    EXPECT_EQ(g_pStockDataManager->GetStockCount(0), 4);
    // Newest first, never the main child frame's view or the browser.
    loop->PumpMessages();
    EXPECT_FALSE(g_OpenViews.IsLive(second));
    EXPECT_FALSE(g_OpenViews.IsLive(third));
    EXPECT_TRUE(g_OpenViews.IsLive(first));
    EXPECT_TRUE(g_OpenViews.IsLive(browser));
    EXPECT_EQ(views.Count(UM_VIEW_RELOAD), 1) << "the main child frame's view reloads";
    EXPECT_EQ(GetFrameEventLog().reloadsSent, 1);
    // The whole list is compared, so a step that is added, lost or moved fails here. The secondary
    // views close before the session stores are reset, the quote caches are saved before the code
    // tables load, and the ready flag drops to 0 and returns to 1 before the account session
    // starts.
    EXPECT_EQ(GetFrameEventLog().reloginSteps,
              (std::vector<std::string>{"CloseSecondaryViews", "ResetSessionStores", "SaveQuoteCaches", "LoadCodeTables",
                                        "ResetQuoteState", "alertList", "timer13", "INFO_SetOpenRqinfo", "UM_VIEW_RELOAD",
                                        "33305", "UM_CONNECT_EXT_HOST", "ready0", "ready1", "session"}))
        << "the dialog ended in its account tab: the account session starts again last";
    EXPECT_TRUE(UserSessionThreadRunning());
    EXPECT_EQ(GetAlertEngine().Count(), 0) << "the alert list is cleared";
    EXPECT_EQ(infolib::Calls(), (std::vector<std::string>{"INFO_SetOpenRqinfo(" + std::to_string(g_DataDate) + ",0,0)"}));
    EXPECT_EQ(g_MainFrameReady.load(), 1);
    EXPECT_EQ(infoConnects, 1);
    (void)extConnects;
    (void)toolbar;
    g_AutoConnectInfo = 0;
    g_HasDS = 0;
    g_ExtVersionOn = 0;
    g_MainHostOnline = 0;
}

TEST_F(ReloginTest, TablesThatDoNotLoadCloseTheProgram) {
    // The files go after SetUp has loaded its store from them, so the program runs normally until
    // the re-login tries to read the tables again.
    std::filesystem::remove(home / "hq_cache/szex.tnf");
    std::filesystem::remove(home / "hq_cache/shex.tnf");
    EndLoginWithOk();
    frame->SendMessage(WM_COMMAND, kCmdConnectQuoteHost);
    EXPECT_TRUE(Shown(kTextDataInitFailed));
    // This flag is what lets the close pass without a question. The close itself is posted, so the
    // window goes with the pump below and not yet here.
    EXPECT_EQ(g_ExitOnError, 1);
    EXPECT_EQ(g_pMainFrame.load(), frame->hwnd());
    loop->PumpMessages();
    EXPECT_FALSE(frame->IsWindow()) << "closed without the exit question";
    g_MainHostOnline = 0;
}

// ---- The window procedure: registered messages ---------------------------------------------

TEST_F(FrameEventsTest, TitlesOfTheInformationLibraryBySlot) {
    infolib::SetRollTitles(0, {"标题一", "标题二"});
    infolib::SetRollTitles(4, {"四"});
    infolib::SetTopTitles(8, {"a", "b", "c"});
    int rollBars = 0;
    GetFrameEventHooks().openRollInfoBar = [&] { ++rollBars; };
    g_NoStatusRoll = 0;
    // Slot 5 was given no titles, so three messages open the bar just twice. The message carries
    // nothing but the slot number; the frame fetches the titles from the library itself.
    for (WPARAM slot : {0, 4, 5}) frame->SendMessage(g_msgRollInfoTitleOK, slot);
    EXPECT_EQ(g_RollTitleCounts[0], 2);
    EXPECT_STREQ(g_RollTitles[0], "标题一");
    EXPECT_EQ(g_RollTitleCounts[4], 1);
    EXPECT_EQ(rollBars, 2) << "new titles open the bar";
    frame->SendMessage(g_msgRollInfoTitleOK, 0);
    EXPECT_EQ(rollBars, 2) << "nothing new";
    for (WPARAM slot : {8, 9}) frame->SendMessage(g_msgTopInfoTitleOK, slot);
    EXPECT_EQ(g_TopTitleCounts[8], 3);
    // Switched off, new titles leave the bar closed.
    g_NoStatusRoll = 1;
    infolib::SetRollTitles(1, {"一"});
    frame->SendMessage(g_msgRollInfoTitleOK, 1);
    EXPECT_EQ(g_RollTitleCounts[1], 1);
    EXPECT_EQ(rollBars, 2);
}

TEST_F(FrameEventsTest, TheEleventhInformationDropDoesNotReconnect) {
    g_MainHostOnline = 1;
    // The count of reconnects runs on through the loop, so the rounds depend on each other: ten
    // reconnect, the eleventh does nothing. The library's calls are cleared each round, so each
    // sees its own.
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        const std::uint64_t before = plat::GetTickCount64();
        infolib::ClearCalls();
        // A value other than 0, so that the zero expected after the message proves that the
        // handler wrote it.
        g_InfoLoginState = 7;
        frame->SendMessage(g_msgInfoDisconnect);
        const std::uint64_t paused = plat::GetTickCount64() - before;
        if (i <= 10) {
            EXPECT_EQ(infolib::Calls(), (std::vector<std::string>{"INFO_Connect(1)"}));
            // The pause is a whole number of half seconds, from one to six of them; any of these
            // six lengths is accepted.
            EXPECT_TRUE(paused >= 500 && paused <= 3000 && paused % 500 == 0) << paused;
            EXPECT_EQ(g_InfoLoginState, 0);
        } else {
            EXPECT_TRUE(infolib::Calls().empty());
            EXPECT_EQ(paused, 0u);
        }
    }
    // The count goes back to zero so that being offline is the one remaining reason for not
    // reconnecting.
    g_InfoReconnects = 0;
    g_MainHostOnline = 0;
    frame->SendMessage(g_msgInfoDisconnect);
    EXPECT_TRUE(infolib::Calls().empty()) << "offline: no reconnect";
    frame->SendMessage(g_msgFirstStepFail);
    EXPECT_EQ(g_InfoLoginState, 0);
}

TEST_F(FrameEventsTest, MineMarksOnlyBelowTheEightThousandthIndex) {
    LoadStore(Insts({"000001", "000002"}), Insts({"600000"}));
    const int a = g_pStockDataManager->GetIndexByCode("000002", 0);
    const int b = g_pStockDataManager->GetIndexByCode("600000", 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // One record is eight bytes: the market, six characters of code in bytes 1 to 6 without a
    // closing zero, and the mark in byte 7. A longer code would run into the mark.
    auto rec = [](int market, const char* code, int mark) {
        std::vector<std::uint8_t> r(8, 0);
        r[0] = static_cast<std::uint8_t>(market);
        std::memcpy(r.data() + 1, code, std::strlen(code));
        r[7] = static_cast<std::uint8_t>(mark);
        return r;
    };
    std::vector<std::uint8_t> all;
    // Two of the four records match the store. The third names a code that neither exchange has;
    // the fourth names 000002 under market 1, though it exists in market 0 alone, so the lookup
    // has to go by market and code together.
    for (const auto& r : {rec(0, "000002", 3), rec(1, "600000", 9), rec(0, "999999", 4), rec(1, "000002", 6)})
        all.insert(all.end(), r.begin(), r.end());
    infolib::SetMineRecords(all);
    frame->SendMessage(g_msgHqMineInfo);
    EXPECT_EQ(g_InfoMineFlags[a], 3);
    EXPECT_EQ(g_InfoMineFlags[b], 9);
    int marked = 0;
    // Counting over the whole table also catches a mark set at a wrong index, which the two checks
    // above would not see.
    for (std::uint16_t f : g_InfoMineFlags) marked += f != 0;
    EXPECT_EQ(marked, 2) << "unknown instruments and wrong markets leave no mark";
}

TEST_F(FrameEventsTest, MineMessagesGoOnlyToAnActiveCompositeView) {
    g_MainFrameReady = 1;
    OpenView<CGridView>("行情报价");
    frame->SendMessage(g_msgSendMine, 1, 2);
    EXPECT_EQ(views.Count(g_msgSendMine), 0);
    // Opening the composite view makes it the active one. The count of 1 below then comes from the
    // second send alone, as the first, with the grid active, left it at 0.
    OpenView<CComView>("分析图");
    for (UINT m : {g_msgSendMine, g_msgReReadGGBW, g_msgGGCjzxTitleOK}) frame->SendMessage(m, 1, 2);
    EXPECT_EQ(views.Count(g_msgSendMine), 1);
    EXPECT_EQ(views.Count(g_msgReReadGGBW), 1);
    EXPECT_EQ(views.Count(g_msgGGCjzxTitleOK), 1);
}

TEST_F(FrameEventsTest, TheFolderCloseClientClosesQuietly) {
    g_MainFrameReady = 1;
    // The same message with another ending must leave the window alone, which shows that the frame
    // compares the full name with that of its own folder.
    frame->SendMessage(plat::RegisterWindowMessage("_CLOSECLIENT_other"));
    loop->PumpMessages();
    ASSERT_TRUE(frame->IsWindow());
    frame->SendMessage(plat::RegisterWindowMessage(FolderCloseClientName(g_AppPath)));
    EXPECT_EQ(g_QuietClose, 1);
    loop->PumpMessages();
    EXPECT_FALSE(frame->IsWindow());
}

// ---- Instruments from other programs ------------------------------------------------------

TEST_F(FrameEventsTest, CopyDataChangeCodeJumpsAndAnswersOne) {
    LoadStore(Insts({"000001"}), Insts({"600000"}));
    std::vector<std::string> jumps;
    GetFrameEventHooks().gotoStock = [&](const InstrumentRecord* r, int market) {
        jumps.push_back(std::to_string(market) + ":" + r->code);
    };
    // The structure and its text live just for the duration of the call. That is enough, because
    // SendMessage returns after the frame has handled them, and its result is the frame's answer
    // to the sender.
    auto send = [&](const std::string& data, std::uintptr_t tag = 0) {
        COPYDATASTRUCT cds{tag, static_cast<DWORD>(data.size()), data.data()};
        return frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    };
    std::string forty = ChangeCode("CodeList=600000");
    forty.resize(40, ' ');
    EXPECT_EQ(send(forty), 0);
    EXPECT_TRUE(jumps.empty());
    EXPECT_EQ(send(ChangeCode("CodeList=600000", 60)), 1);
    EXPECT_EQ(send(ChangeCode("CodeList=x000001", 60)), 1);
    // The answer 1 tells the sender that the command was understood, not that a jump took place;
    // the list of jumps below has no entry for this code.
    EXPECT_EQ(send(ChangeCode("CodeList=123456", 60)), 1) << "no such code: still 1";
    EXPECT_EQ(jumps, (std::vector<std::string>{"1:600000", "0:000001"}));
    // dwData 7 without a companion window goes to the default handling.
    g_EXTERNINFO = 1;
    EXPECT_EQ(send(std::string(10, 'z'), 7), 0);
    g_EXTERNINFO = 0;
}

TEST_F(FrameEventsTest, TheTradingClientNamesAnInstrument) {
    // The code 600000 is in both exchanges on purpose, so that the hint in the value decides:
    // 6600000 must lead to market 0. H00 comes without a hint and is found in market 1, the one
    // exchange that has it.
    std::vector<storetest::Inst> sz = Insts({"000001", "600000"});
    LoadStore(sz, Insts({"600000", "H00"}));
    std::vector<std::string> jumps;
    GetFrameEventHooks().gotoStock = [&](const InstrumentRecord* r, int market) {
        jumps.push_back(std::to_string(market) + ":" + r->code);
    };
    frame->SendMessage(g_msgStock, 6600000, 77);
    frame->SendMessage(g_msgQueryTradeStock, 10700, 78);
    frame->SendMessage(g_msgStock, 6999999, 79);  // not in the store: nothing
    EXPECT_EQ(jumps, (std::vector<std::string>{"0:600000", "1:H00"}));
    // The last message named an unknown code and caused no jump, yet its window is the one kept
    // for replies.
    EXPECT_EQ(g_TradeLinkState.replyWindow, 79);
    EXPECT_EQ(g_TradeLinkState.pending, 1) << "offline the quote goes at once";
    // Online the link record takes the instrument; the quote goes when it arrives.
    g_MainHostOnline = 1;
    // Pending goes from 1 to 0 here, since online the frame waits for a quote to arrive instead of
    // sending what it has. The market and code are kept so that the arriving quote can be matched.
    frame->SendMessage(g_msgStock, 6600000, 80);
    EXPECT_EQ(g_TradeLinkState.pending, 0);
    EXPECT_EQ(g_TradeLinkState.market, 0);
    EXPECT_STREQ(g_TradeLinkState.code, "600000");
    // A copy on the second screen ignores the trading client.
    GetChromeSettings().whichScreen = 2;
    jumps.clear();
    frame->SendMessage(g_msgStock, 6600000, 81);
    EXPECT_TRUE(jumps.empty());
    g_MainHostOnline = 0;
}

TEST_F(FrameEventsTest, TheClipboardWatchOffersTheCodesFound) {
    LoadStore(Insts({"000001", "000002"}), Insts({"600000"}));
    std::vector<int> offered;
    int dialogs = 0;
    // The handler stands ready before the watch is on, so a dialog opened too early would be
    // counted as well. The instruments are read inside it, because the dialog exists only until it
    // ends.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        ++dialogs;
        if (auto* d = dynamic_cast<CBatchBlockDlg*>(ctx.GetWindow())) offered = d->Instruments();
        ctx.End(IDCANCEL);
    });
    plat::SetClipboardText("600000 000001");
    loop->PumpMessages();
    EXPECT_EQ(dialogs, 0) << "not watching";
    frame->SetClipboardWatch(true);
    // The codes stand between other characters and without a common separator, so they have to be
    // found in running text and not by splitting at blanks.
    plat::SetClipboardText("买入600000 和 000001");
    loop->PumpMessages();
    ASSERT_EQ(dialogs, 1);
    std::vector<int> expected = {g_pStockDataManager->GetIndexByCode("600000", 1),
                                 g_pStockDataManager->GetIndexByCode("000001", 0)};
    // Both lists are sorted, as the test is about which instruments are offered and not about
    // their order.
    std::sort(offered.begin(), offered.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(offered, expected);
    plat::SetClipboardText("没有代码");
    loop->PumpMessages();
    EXPECT_EQ(dialogs, 1) << "no code, no dialog";
    frame->SetClipboardWatch(false);
}

TEST_F(FrameEventsTest, TheBossKeyHidesAndShowsThePrograms) {
    // One owned window is visible and one is not. Hiding and showing again must bring back just
    // the first, so the frame has to remember what was visible before it hid them.
    plat::Window shown, hidden;
    ASSERT_TRUE(shown.CreateEx(0, "qova_owned", "a", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 20, 20}, nullptr));
    ASSERT_TRUE(hidden.CreateEx(0, "qova_owned", "b", WS_POPUP, plat::Rect{0, 0, 20, 20}, nullptr));
    shown.SetOwner(frame.get());
    hidden.SetOwner(frame.get());
    auto hotKey = [&] { frame->SendMessage(WM_HOTKEY, 1001, 0); };
    // The first press is refused in the question and must change nothing: frame, owned window and
    // state stay as they are. The second is confirmed, and the third brings everything back.
    answer = [](const std::string&) { return static_cast<int>(IDCANCEL); };
    hotKey();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("确认隐藏吗?"), std::string::npos);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_EQ(g_ClientState, 5);
    answer = [](const std::string&) { return static_cast<int>(IDOK); };
    hotKey();
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_FALSE(shown.IsWindowVisible());
    EXPECT_EQ(g_ClientState, 0);
    hotKey();
    EXPECT_EQ(boxes.size(), 2u) << "showing asks nothing";
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_FALSE(hidden.IsWindowVisible()) << "hidden before, hidden after";
    EXPECT_EQ(g_ClientState, 5);
    shown.DestroyWindow();
    hidden.DestroyWindow();
}

TEST_F(FrameEventsTest, CtrlTabListsTheViewsActiveFirstAndSelectsTheSecond) {
    InstallFrameViewServices();
    g_MainFrameReady = 1;
    auto* grid = OpenView<CGridView>("行情报价");
    OpenView<CComView>("分析图");
    OpenView<CComView2>("定制版面");
    frame->SetFocus();
    std::string items;
    int menus = 0;
    bool shownMeanwhile = false;
    // The menu is modal, so this runs while it is open. Its text and the shown flag have to be
    // taken here; after the pump below the switcher is closed again.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        ++menus;
        items = ctx.Text();
        shownMeanwhile = IsViewSwitcherShown();
        // Ctrl+Tab again moves the selection; no second menu.
        frame->SendMessage(WM_HOTKEY, 1002, 0);
        // The result is given as a command id, counted from the first entry, so adding 1 picks the
        // second. It ends the menu with that choice, wherever the repeated Ctrl+Tab has moved the
        // selection.
        ctx.End(static_cast<INT_PTR>(kCmdSwitcherFirst + 1));
    });
    plat::input::KeyDown(VK_CONTROL);
    plat::input::KeyPress(VK_TAB);
    plat::input::KeyUp(VK_CONTROL);
    loop->PumpMessages();
    ASSERT_EQ(menus, 1);
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_FALSE(IsViewSwitcherShown());
    // The active view, then the others in registry order (not the one active before).
    EXPECT_EQ(items, "定制版面\n行情报价\n分析图");
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(frame->MDIGetActive()->GetActiveView(), grid) << "the second entry: the first registered";
}

TEST_F(FrameEventsTest, FunctionKeysShowTheCompositePages) {
    g_MainFrameReady = 1;
    OpenView<CComView>("分析图");
    frame->SetFocus();
    for (UINT vk : {VK_F1, VK_F2, VK_F3, VK_F4}) plat::input::KeyPress(vk);
    loop->PumpMessages();
    // One page per key in the order F1 to F4. The log shows what the frame chose, and the count of
    // messages shows that each choice reached the composite view.
    EXPECT_EQ(GetFrameEventLog().pagesShown, (std::vector<int>{502, 503, 102, 108}));
    EXPECT_EQ(views.Count(UM_SHOW_PAGE_OF_STOCK), 4);
    plat::input::KeyDown(VK_CONTROL);
    plat::input::KeyPress(VK_F3);
    plat::input::KeyUp(VK_CONTROL);
    loop->PumpMessages();
    EXPECT_EQ(GetFrameEventLog().pagesShown.size(), 4u) << "Ctrl+F3 is not a page";
}

TEST_F(FrameEventsTest, EscapeRunsTheChainDownToTheMainChildFrame) {
    g_MainFrameReady = 1;
    OpenView<CGridView>("行情报价");  // the main child frame's
    auto* com = OpenView<CComView>("分析图");
    bool viewUses = false;
    // The hook answers for the view whether it uses Esc itself, and reads viewUses by reference,
    // so the test can change the answer between two presses.
    GetFrameEventHooks().viewHandlesEscape = [&](plat::Window*) { return viewUses; };
    // The log is cleared before each press and returned as a copy, so every check sees the steps
    // of one key press only.
    auto esc = [&] {
        GetFrameEventLog().escapeSteps.clear();
        plat::input::KeyPress(VK_ESCAPE);
        loop->PumpMessages();
        return GetFrameEventLog().escapeSteps;
    };
    com->SetFocus();
    viewUses = true;
    EXPECT_EQ(esc(), (std::vector<std::string>{"HandleEscape"}));
    viewUses = false;
    // When the view does not want the key, the chain goes on to GoBack and the registry leaves
    // this view. In the call before, it ended with the view.
    EXPECT_EQ(esc(), (std::vector<std::string>{"HandleEscape", "GoBack"}));
    EXPECT_NE(g_OpenViews.CurrentView(), com) << "the registry went back";

    // A custom-layout view with an earlier page goes back to it.
    auto* pad = OpenView<CComView2>("定制版面");
    GetFrameEventHooks().layoutViewHasPrevious = [](plat::Window*) { return true; };
    pad->SetFocus();
    // The view is sent message 6657 and the chain stops there: neither HandleEscape nor GoBack
    // appears, so an earlier page in the layout comes before both.
    EXPECT_EQ(esc(), (std::vector<std::string>{"6657"}));
    EXPECT_EQ(views.Count(6657), 1);
}

// ---- The speed test logs in at once with the chosen host ------------------------------------

TEST_F(FrameEventsTest, TheSpeedTestWritesThePrimaryHostAndLogsInWithIt) {
    // A whole login against the host runs in this test, so the clock has to move by itself.
    loop->UseRealTime();
    home.write("tmp/.keep", "");
    LoadStore(Insts({"000001"}), Insts({"600000"}));
    // The entries are numbered from 01 but PrimaryHost counts from 0, so choosing 1 means
    // HostName02, the simulated host. The first entry points at another port and would not lead to
    // it, which is why the order of the attempts matters.
    App("connect.cfg", "[HQHOST]\r\nHostNum=2\r\nPrimaryHost=0\r\nHostName01=甲\r\nIPAddress01=127.0.0.1\r\nPort01=1\r\n"
                       "HostName02=乙\r\nIPAddress02=127.0.0.1\r\nPort02=" + std::to_string(host.port()) + "\r\n");
    LoadLoginConfig();
    LoadHostLists(g_HostLists, g_AppPath + "connect.cfg");
    g_LoginTab = 1;
    ASSERT_EQ(g_HostLists.Kind(0).Count(), 2);
    g_FindFastestHost = 0;
    InstallLoginServices();
    g_MainFrameReady = 1;
    std::vector<int> attempts;
    // Two dialogs follow each other, and the handlers are used in the order they were installed:
    // the speed test first, then the login it starts. Swapping them would make the cast below
    // fail.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<HostSpeedTestDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        dlg->chosenHost = 1;
        ctx.End(IDOK);
    });
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // Nobody presses 登录: the dialog does, once shown.
        commtest::PumpUntil([&] { return ctx.Done(); }, 30000);
        // The attempts are read while the dialog still exists. If it has not finished within the
        // 30 seconds, it is cancelled so that the test fails instead of hanging in the modal loop.
        if (auto* dlg = dynamic_cast<LoginDlg*>(ctx.GetWindow())) attempts = dlg->Attempts();
        if (!ctx.Done()) ctx.End(IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, kCmdHostSpeedTest);
    // Read back from the file and not from a global, so the check covers the writing. The default
    // -1 would show a missing entry.
    EXPECT_EQ(plat::GetProfileInt(g_AppPath + "connect.cfg", "HQHOST", "PrimaryHost", -1), 1);
    EXPECT_EQ(plat::modal::Records().size(), 2u);
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(attempts.front(), 1) << "the chosen host first";
    EXPECT_EQ(g_MainHostOnline, 1);
    EXPECT_GE(host.CountCode(13), 1u);
    EXPECT_EQ(g_pStockDataManager->GetStockCount(0), static_cast<int>(market->Exchange(0).size()))
        << "the new store holds the host's tables";
    ReleaseLoginServices();
    conn->Disconnect();
    g_MainHostOnline = 0;
}

// ---- Two programs: the trading client is this test program run again ----------------------

// The client's side, run only as the second program.
TEST(TradeClientProgram, NamesTwoInstrumentsAndTakesTheirQuotes) {
    const char* terminal = std::getenv("QOVA_TRADE_TERMINAL");
    const char* ipc = std::getenv("QOVA_TRADE_IPC");
    const char* out = std::getenv("QOVA_TRADE_OUT");
    // All three variables are needed. In an ordinary run of the tests they are not set and this
    // one is skipped; the terminal's test below sets them for the program it starts.
    if (!terminal || !ipc || !out) GTEST_SKIP() << "run by the terminal's test";
    // The folder must be the terminal's, and it must be set before the endpoint opens, or the two
    // programs would not find each other.
    plat::SetIpcDirectory(ipc);
    qtest::TempDir mine;
    // The endpoint's callback may run on another thread than the test, so each access to quotes
    // takes the lock.
    std::mutex lock;
    std::vector<std::string> quotes;
    plat::IpcEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open(mine.str(), [&](const plat::IpcMessage& m) -> LRESULT {
        // A message that is not a trade quote of exactly the expected size is answered with 0 and
        // not recorded. In a quote, byte 0 is the market and the code follows from byte 1 up to
        // its closing zero.
        if (m.kind != plat::IpcKind::CopyData || m.dwData != kTradeQuoteData || m.data.size() != kTradeQuoteBytes) return 0;
        std::lock_guard<std::mutex> g(lock);
        quotes.push_back(std::to_string(static_cast<int>(m.data[0])) + ":" + std::string(m.data.c_str() + 1));
        return 1;
    }));
    // These are the two values of the decoding test, 600000 with its hint and H00 with none. The
    // client's own window goes along as the sender, so that the terminal can answer to it.
    for (WPARAM code : {WPARAM{6600000}, WPARAM{10700}})
        ASSERT_TRUE(plat::IpcSend(terminal, plat::MakeRegistered("Stock", code, 55, endpoint.Window(0)), 20000));
    std::string got;
    // Waits at most 500 times 10 ms, five seconds in all. The lock is released before each sleep,
    // or the callback could not add the quotes that the loop waits for.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> g(lock);
            if (quotes.size() >= 2) break;
        }
        plat::Sleep(10);
    }
    {
        std::lock_guard<std::mutex> g(lock);
        for (const std::string& q : quotes) got += q + "\n";
    }
    // Written even when fewer than two quotes came, so the terminal's test can show what did
    // arrive.
    qtest::WriteFile(out, got);
    endpoint.Close();
}

TEST_F(FrameEventsTest, ASecondProgramNamesInstrumentsAndGetsTheQuotesAtOnceOffline) {
    loop->UseRealTime();
    LoadStore(Insts({"000001", "600000"}), Insts({"600000", "H00"}));
    std::vector<std::string> jumps;
    GetFrameEventHooks().gotoStock = [&](const InstrumentRecord* r, int market) {
        jumps.push_back(std::to_string(market) + ":" + r->code);
    };
    const std::string out = (home / "client.txt").string();
    ::setenv("QOVA_TRADE_TERMINAL", g_AppPath.c_str(), 1);
    ::setenv("QOVA_TRADE_IPC", ipcDir.str().c_str(), 1);
    ::setenv("QOVA_TRADE_OUT", out.c_str(), 1);
    plat::Process client;
    std::string error;
    // The new program inherits the environment, so the variables are set just before the start and
    // removed right after it. The filter limits it to the client's test; without that it would run
    // the whole set again.
    ASSERT_TRUE(plat::StartProgram({qtest::SelfExe(), "--gtest_filter=TradeClientProgram.*"}, "", &client, &error)) << error;
    ::unsetenv("QOVA_TRADE_TERMINAL");
    ::unsetenv("QOVA_TRADE_IPC");
    ::unsetenv("QOVA_TRADE_OUT");
    int exitCode = -1;
    bool ended = false;
    // The client waits for the terminal's answers to its messages, so this program has to keep
    // handling its queue while it waits for the other to end. 3000 rounds of 10 ms allow at least
    // 30 seconds.
    for (int i = 0; i < 3000 && !ended; ++i) {
        loop->PumpMessages();
        ended = client.Wait(10, &exitCode);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(jumps, (std::vector<std::string>{"0:600000", "1:H00"}));
    EXPECT_EQ(qtest::ReadFile(out), "0:600000\n1:H00\n") << "each quote went to the asking window";
}

// ---- More of the keys, the plug-ins, the trees and the toolbar ------------------------------

TEST_F(FrameEventsTest, FunctionKeysFiveSixAndNine) {
    InstallFrameViewServices();
    g_MainFrameReady = 1;
    auto* grid = OpenView<CGridView>("行情报价");
    OpenView<CComView2>("定制版面");
    int tradeEntries = 0;
    frame->OnCommandId(kCmdTradeF9, [&] { ++tradeEntries; });
    std::vector<std::string> links;
    SetInternalLinkHandler([&](plat::Window*, const std::string& path, int) {
        links.push_back(path);
        return 1;
    });
    frame->SetFocus();
    // A modifier is held down around the key press and released before the pump. The messages are
    // handled before the helper returns, so the next press starts from an empty queue.
    auto press = [&](UINT vk, UINT modifier = 0) {
        if (modifier) plat::input::KeyDown(modifier);
        plat::input::KeyPress(vk);
        if (modifier) plat::input::KeyUp(modifier);
        loop->PumpMessages();
    };
    // F5 in a custom-layout view switches its chart page.
    press(VK_F5);
    EXPECT_EQ(views.Params(UM_VIEW_QUERY), (std::vector<WPARAM>{view_query::kSwitchChartPage}));
    // F6: the 自选股 category in the grid view; not with Ctrl or Shift.
    press(VK_F6);
    press(VK_F6, VK_CONTROL);
    press(VK_F6, VK_SHIFT);
    // One entry from three presses: the plain F6 sent 16, while those with Ctrl and Shift added
    // nothing.
    EXPECT_EQ(views.Params(UM_CONTAINER_SHOW_STOCK), (std::vector<WPARAM>{16}));
    EXPECT_TRUE(links.empty());
    // With its option, F6 opens the system layout page of 自选股 instead.
    g_F6OpensLayout = 1;
    press(VK_F6);
    EXPECT_EQ(links, (std::vector<std::string>{"syspadcode_MYZXG"}));
    EXPECT_EQ(views.Params(UM_CONTAINER_SHOW_STOCK).size(), 1u);
    // F9: the trading entry.
    press(VK_F9);
    EXPECT_EQ(tradeEntries, 1);
    (void)grid;
    // The handler refers to a list local to this test, so it has to be removed before the test
    // ends.
    SetInternalLinkHandler({});
}

TEST_F(FrameEventsTest, CtrlDigitsPostTheBarCommandsUnlessAnInputHasTheKeys) {
    std::vector<UINT> commands;
    // Each id is captured by value, because the loop variable is gone when the command arrives.
    // The list then shows which commands came and in which order.
    for (UINT id : {245u, 246u, 59392u, 59393u, 33335u}) frame->OnCommandId(id, [&commands, id] { commands.push_back(id); });
    auto ctrlDigits = [&] {
        commands.clear();
        plat::input::KeyDown(VK_CONTROL);
        // The virtual key codes of the digit keys equal their characters, so counting from '1' to
        // '5' gives the five keys.
        for (UINT vk = '1'; vk <= '5'; ++vk) plat::input::KeyPress(vk);
        plat::input::KeyUp(VK_CONTROL);
        loop->PumpMessages();
        return commands;
    };
    frame->SetFocus();
    EXPECT_EQ(ctrlDigits(), (std::vector<UINT>{245, 246, 59392, 59393, 33335}));
    plat::Edit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 80, 20}, frame.get(), 4321));
    edit.SetFocus();
    EXPECT_TRUE(ctrlDigits().empty()) << "an edit has the keys";
    frame->SetFocus();
    // The focus is back on the frame, so this flag alone keeps the commands away. It is cleared
    // right after the check, as it is program-wide.
    g_InputModeActive = 1;
    EXPECT_TRUE(ctrlDigits().empty());
    g_InputModeActive = 0;
    edit.DestroyWindow();
}

TEST_F(FrameEventsTest, PluginNotificationsReachTheirModules) {
    struct Call {
        std::string module;
        UINT msg;
        UINT wp;
        int lp, instance;
        // The generated comparison covers all five fields, which lets the tests compare whole
        // lists of calls, with their order and number.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    auto add = [&](const char* name, int kind, int id) {
        TEModuleEntry e;
        e.name = name;
        e.kind = kind;
        e.id = id;
        // The name is copied into the callback, which stays in the registry after add has
        // returned. The calls are kept by reference, so the registry must be cleared before this
        // test ends.
        const std::string n = name;
        e.TE_ProcMsg = [&calls, n](UINT m, UINT w, int l, int inst) {
            calls.push_back(Call{n, m, w, l, inst});
            return 0;
        };
        ASSERT_NE(g_TEModuleRegistry.Register(std::move(e)), nullptr) << name;
    };
    g_TEModuleRegistry.Clear();
    add("UnitModule", 0, 3);
    add("MenuOne", 1, 0);
    add("Arbitrage", 2, 1);
    add("VynTA_ZJLX", 0, 4);
    add("VynTA_FZZQ", 0, 5);
    runmodules::Reset();
    // These messages go through the queue, so the pump must run before the result is read. The
    // list is cleared first and returned as a copy, one message's calls at a time.
    auto post = [&](UINT m, WPARAM w, LPARAM l) {
        calls.clear();
        frame->PostMessage(m, w, l);
        loop->PumpMessages();
        return calls;
    };
    // 0xFF0 with 3, 4, 5: every menu plug-in (kinds 1 and 2), in registry order.
    for (WPARAM w : {3, 4, 5})
        EXPECT_EQ(post(0xFF0, w, 77), (std::vector<Call>{{"MenuOne", 3033, static_cast<UINT>(w), 77, 0},
                                                        {"Arbitrage", 3033, static_cast<UINT>(w), 77, 0}}))
            << w;
    EXPECT_TRUE(post(0xFF0, 6, 77).empty());
    // This message goes to the plug-in of kind 2 alone, and the next one to the two VynTA_ modules
    // of kind 0; UnitModule, of kind 0 as well, gets neither.
    EXPECT_EQ(post(0xFE2, 9, 8), (std::vector<Call>{{"Arbitrage", 3033, 9, 8, 0}}));
    EXPECT_EQ(post(0xFE3, 1, 2),
              (std::vector<Call>{{"VynTA_ZJLX", 3033, 1, 2, 0}, {"VynTA_FZZQ", 3033, 1, 2, 0}}));
    // 0xFF2: table 3 or 5 to the web module's page maker, with the background's lightness.
    const COLORREF saved = g_ColorTable[4];
    // Black gives 0 as the last argument and the near-white colour 1. The first argument follows
    // wParam: 1 chooses table 3, 2 chooses table 5, and 3 makes no page, so two calls are expected
    // from three messages.
    g_ColorTable[4] = RGB(0, 0, 0);
    post(0xFF2, 1, 0);
    g_ColorTable[4] = RGB(250, 250, 240);
    post(0xFF2, 2, 0);
    post(0xFF2, 3, 0);
    g_ColorTable[4] = saved;
    std::vector<std::string> pages;
    for (const std::string& c : runmodules::Calls())
        if (c.rfind("VYN_MakeWebPage", 0) == 0) pages.push_back(c);
    EXPECT_EQ(pages, (std::vector<std::string>{"VYN_MakeWebPage(3,0,0)", "VYN_MakeWebPage(5,0,1)"}));
    g_TEModuleRegistry.Clear();
    runmodules::Reset();
}

TEST_F(FrameEventsTest, TreeRefreshesAndReloadsReachTheInformationPages) {
    const int zx = frame->SideBarPage(kSideZx);
    ASSERT_GE(zx, 0) << "the side bar has its 资讯 page";
    plat::Window* zxPage = frame->SideBar().GetPage(zx);
    ASSERT_NE(zxPage, nullptr);
    std::vector<HWND> infoPages;
    // Only the pages that this side bar has are collected, in the order of the kinds. The later
    // comparisons are with this list, so they check the order of the refreshes as well.
    for (int kind : {kSideZx, kSideWeb, kSideZx2})
        if (int p = frame->SideBarPage(kind); p >= 0) infoPages.push_back(frame->SideBar().GetPage(p)->hwnd());
    struct Posted {
        HWND to;
        UINT msg;
        WPARAM wp;
    };
    std::vector<Posted> posted;
    // The hook sees posted messages with their target window before they are dispatched, and its
    // false lets them go on as usual. It refers to a list of this test and is removed at the end.
    const int hook = loop->AddPreTranslateHook([&](plat::Msg& m) {
        if (m.message == UM_TREE_REFRESH || m.message == UM_TREE_RELOAD) posted.push_back({m.hwnd, m.message, m.wParam});
        return false;
    });
    auto refreshedPages = [&] {
        // Refreshes addressed to the frame itself are left out, so that the result can be compared
        // with the pages directly.
        std::vector<HWND> out;
        for (const Posted& p : posted)
            if (p.msg == UM_TREE_REFRESH && p.to != frame->hwnd()) out.push_back(p.to);
        return out;
    };
    // 1: every information page; 0: also the connect time and the login state.
    frame->SendMessage(UM_TREE_REFRESH, 1);
    loop->PumpMessages();
    EXPECT_EQ(refreshedPages(), infoPages);
    posted.clear();
    SetInfoHostReachable(true);
    INFO_Connect(0);
    ASSERT_TRUE(INFO_IsConnect());
    // Neither of the values expected below, 1 and 2, so that each check proves that the message
    // set the state.
    g_InfoLoginState = 7;
    frame->SendMessage(UM_TREE_REFRESH, 0);
    loop->PumpMessages();
    EXPECT_EQ(refreshedPages(), infoPages);
    EXPECT_EQ(g_InfoLoginState, 1);
    EXPECT_EQ(g_InfoConnectTime.date, 20240312);
    EXPECT_EQ(g_InfoConnectTime.time, 103000);
    // 2..4 set the state only.
    posted.clear();
    frame->SendMessage(UM_TREE_REFRESH, 4);
    loop->PumpMessages();
    EXPECT_TRUE(refreshedPages().empty());
    EXPECT_EQ(g_InfoLoginState, 2);
    // "SendCjzxMessage": the 资讯 tree reloads.
    posted.clear();
    EXPECT_EQ(frame->SendMessage(g_msgSendCjzx), 0);
    loop->PumpMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].to, zxPage->hwnd());
    EXPECT_EQ(posted[0].msg, UM_TREE_RELOAD);
    loop->RemovePreTranslateHook(hook);
}

TEST_F(FrameEventsTest, TheToolbarMessageRebuildsOrGoesToTheCompositeViews) {
    g_MainFrameReady = 1;
    auto* com = OpenView<CComView>("分析图");
    OpenView<CGridView>("行情报价");
    ASSERT_NE(com, nullptr);
    // Opening the views may have left messages in the log; the checks below are to see just what
    // follows.
    views.messages.clear(), views.wparams.clear();
    // Another wParam: to every composite view.
    frame->SendMessage(0x1A60, 3, 0);
    // The grid was opened last and is the current view, so the message reaches composite views
    // whether or not they are active.
    EXPECT_EQ(views.Params(0x1A60), (std::vector<WPARAM>{3}));
    // 5: the frame's toolbar for the current view (the grid: the plain kind 0).
    frame->Modes().OnUpdateToolbar(2, true);
    ASSERT_EQ(frame->Modes().ToolbarKind(), 2);
    frame->SendMessage(0x1A60, 5, 0);
    EXPECT_EQ(views.Params(0x1A60).size(), 1u) << "5 is the frame's own";
    EXPECT_EQ(frame->Modes().ToolbarKind(), 0);
}

TEST_F(FrameEventsTest, CleanCacheMineTitleEmptiesBothMineCaches) {
    ext_info_title t{};
    std::strcpy(t.title, "公告");
    StoreMineTitles(12, &t, 1, 100);
    StoreIntradayMineTitles(12, &t, 1, 100);
    // Both caches must hold the title first; otherwise the empty result after the message would
    // prove nothing.
    ASSERT_TRUE(HasCachedMineTitles(12));
    ASSERT_EQ(IntradayMineEntryOf(12)->titleCount, 1);
    frame->SendMessage(g_msgCleanCacheMineTitle);
    EXPECT_FALSE(HasCachedMineTitles(12));
    EXPECT_EQ(IntradayMineEntryOf(12)->titleCount, 0);
}

TEST_F(FrameEventsTest, OnlineTheLinkedQuoteGoesToTheTradingClientWhenItArrives) {
    loop->UseRealTime();
    LoadStore(Insts({"000001", "600000"}), Insts({"600000"}));
    GetFrameEventHooks().gotoStock = [](const InstrumentRecord*, int) {};
    std::mutex lock;
    std::vector<std::string> quotes;
    qtest::TempDir mine;
    plat::IpcEndpoint client;
    ASSERT_TRUE(client.Open(mine.str(), [&](const plat::IpcMessage& m) -> LRESULT {
        if (m.kind != plat::IpcKind::CopyData || m.dwData != kTradeQuoteData || m.data.size() != kTradeQuoteBytes) return 0;
        float last = 0;
        // The quote record begins at byte 8 of the message, after the market and the code. It is
        // copied out because a float at that place in a text buffer need not be aligned.
        std::memcpy(&last, m.data.data() + 8 + offsetof(QuoteRecord, last), 4);
        std::lock_guard<std::mutex> g(lock);
        quotes.push_back(std::to_string(static_cast<int>(m.data[0])) + ":" + std::string(m.data.c_str() + 1) + ":" +
                         std::to_string(static_cast<int>(last * 100 + 0.5f)));
        return 1;
    }));
    ResetTradeClientQuote();
    ResetLoginSession();  // rows in the form before the version reply
    g_MainHostOnline = 1;
    frame->SendMessage(g_msgStock, 6600000, 55);
    EXPECT_EQ(g_TradeLinkState.pending, 0) << "online the quote waits for its arrival";
    g_TradeLinkState.replyTo = client.Window(0);  // the asking program's window, as the channel gives it
    auto arrive = [&](std::initializer_list<std::pair<int, const char*>> rows, float amount) {
        // The reply starts with the number of rows in two bytes, low byte first, followed by the
        // rows one after another. Decoding it is what hands an arriving quote on to the trading
        // client, so the test needs no request to the host.
        std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(rows.size()), 0};
        for (const auto& r : rows) {
            const auto row = commtest::FullQuoteRowBytes(static_cast<std::uint8_t>(r.first), r.second, amount);
            b.insert(b.end(), row.begin(), row.end());
        }
        g_SessionXorTable[3] = 0;
        commtest::SetMainReply(b, 0);
        FullQuoteRow out[4];
        DecodeQuoteList(out, 4);
    };
    // Waits up to three seconds for n quotes and returns whatever has come. Where the test expects
    // that nothing more arrives, the full time passes, which gives an unwanted quote the chance to
    // show up.
    auto received = [&](std::size_t n) {
        for (int i = 0; i < 300; ++i) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (quotes.size() >= n) break;
            }
            plat::Sleep(10);
        }
        std::lock_guard<std::mutex> g(lock);
        return quotes;
    };
    arrive({{0, "000001"}}, 1.0f);
    EXPECT_TRUE(received(1).empty()) << "another instrument's quote is not the client's";
    // Both instruments arrive in one reply, but only the linked one may be passed on.
    arrive({{0, "000001"}, {0, "600000"}}, 2.0f);
    EXPECT_EQ(received(1), (std::vector<std::string>{"0:600000:1000"}));
    arrive({{0, "600000"}}, 2.0f);  // the same quote again
    arrive({{1, "600000"}}, 3.0f);  // the same code of the other market
    EXPECT_EQ(received(2).size(), 1u);
    // The row differs from the last one sent in the amount passed here, and that is enough for the
    // quote to count as changed.
    arrive({{0, "600000"}}, 4.0f);
    EXPECT_EQ(received(2).size(), 2u) << "a changed quote goes again";
    client.Close();
    ResetLoginSession();
    g_MainHostOnline = 0;
}

}  // namespace
