// The main frame's close: when it asks, what it saves and in which order, how
// the views go, and that the session record outlives the session loop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/frame_closing.h"
#include "app/frame/frame_create.h"
#include "app/frame/frame_start.h"
#include "app/frame/frame_timers.h"
#include "app/login/login_config.h"
#include "app/login/login_state.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "app/startup/exit_confirm_dlg.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/reply_decoders.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/supervision.h"
#include "config_fixture.h"
#include "core/frame_messages.h"
#include "core/view_services.h"
#include "libs/info/info_lib.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "modules/trade_launch.h"
#include "platform/paths.h"
#include "platform/sysmetrics.h"
#include "platform/thread.h"
#include "platform/tray.h"
#include "res/program_resources.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "options/options_services.h"
#include <cstring>

namespace {

// A registered view that notes when it goes.
class GoingView : public plat::Window {
public:
    // The view only borrows the vector, so the list must outlive the window; the tests declare
    // `gone` ahead of the views, which are then destructed first.
    GoingView(std::string name, std::vector<std::string>* gone) : name_(std::move(name)), gone_(gone) {}
    bool Open() { return CreateEx(0, "qova_closing_view", name_, WS_POPUP, plat::Rect{0, 0, 40, 30}, nullptr); }
    // The name is noted before the view leaves the registry, so the list keeps the order of
    // destruction. The "(frozen)" mark records whether the registry was frozen at that moment,
    // which can't be checked once the close has returned.
    void OnDestroy() override {
        gone_->push_back(name_ + (g_OpenViews.Frozen() ? " (frozen)" : ""));
        g_OpenViews.RemoveView(this);
        plat::Window::OnDestroy();
    }

private:
    std::string name_;
    std::vector<std::string>* gone_;
};

// Both time limits are exclusive. In the evening, minute 945 offers nothing and 946 does, provided
// the last local file is older than the data date. In the morning, 586 offers only with stale
// tables, and 585 not even then.
TEST(FrameClosingRules, TheDayDataOfferByTimeAndFiles) {
    struct Case {
        const char* what;
        // Minutes since midnight: 15:46 is 15 * 60 + 46 = 946, and 9:46 is 586.
        int minute;
        bool stale;
        // Dates are plain yyyymmdd numbers. 20261225 is a Friday and 20261228 the following
        // Monday, so the pair stands for files that lack the newest trading day.
        int lastFile, dataDate;
        bool offered;
    } cases[] = {
        {"15:44 with today's tables", 944, false, 20261225, 20261228, false},
        {"15:45 is not after 15:45", 945, false, 20261225, 20261228, false},
        {"15:46 without the last trading day", 946, false, 20261225, 20261228, true},
        {"15:46 with the files complete", 946, false, 20261228, 20261228, false},
        {"9:46 with stale tables", 586, true, 20261225, 20261228, true},
        {"9:46 with today's tables", 586, false, 20261225, 20261228, false},
        {"9:45 with stale tables", 585, true, 20261225, 20261228, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloseOffersDownload(c.minute, c.stale, c.lastFile, c.dataDate), c.offered) << c.what;
}

// The close works through process-wide globals, so this fixture sets them before the frame is made
// and clears them again afterwards. A flag left over from one test, such as g_Closing at 1 after a
// finished close, would otherwise reach the next one.
class ClosingTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        g_MainHostOnline = 0;
        g_MainFrameReady = 0;
        g_Closing = 0;
        g_QuietClose = g_ExitOnError = g_CalcCancelled = 0;
        g_RestartOnExit = 0;
        g_NotifyDownLoad = 0;
        plat::modal::Reset();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
    }
    void TearDown() override {
        // Most tests here have already closed the window, while a refused or cancelled close
        // leaves it standing; only a window that still exists is destroyed.
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        plat::EventLoop::Get().PumpMessages();  // what the frames posted goes with them
        // The session thread is stopped before its record is freed, the same order that the close
        // itself has to keep.
        StopUserSessionThread(2000);
        FreeUserSessionRecord();
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        g_Closing = 0;
        g_QuietClose = g_ExitOnError = g_CalcCancelled = 0;
        g_RestartOnExit = 0;
        ResetViewServices();
        // Assigning an empty value drops the callbacks in these hook tables, so none of them is
        // called after the frame is gone.
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        plat::modal::Reset();
        // Several tests pin a virtual local time; the real clock has to be back before the next
        // test runs.
        plat::clock_control::SetReal();
        cfgtest::ConfigTest::TearDown();
    }
    // Looks only for the file's existence under the test's home folder, not at its content.
    bool Saved(const char* name) const { return std::filesystem::exists(home / name); }
    // SendMessage returns after the message is handled, so the whole close, any question included,
    // is over when the next line of a test runs.
    void Close() { frame->SendMessage(WM_CLOSE); }

    // The C++ object outlives its window. That lets the tests read CloseSteps() and IsWindow()
    // after the close has destroyed the window; reset() in TearDown ends the object itself.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(ClosingTest, WithoutTheQuestionItClosesInItsOrderAndSavesEverything) {
    g_HasPopTip = 0;
    std::vector<std::string> gone;
    GoingView a("a", &gone), b("b", &gone), c("c", &gone);
    // The order of registration matters here: a, b, c go in, and the close must take them out as
    // c, b, a.
    for (GoingView* v : {&a, &b, &c}) {
        ASSERT_TRUE(v->Open());
        g_OpenViews.AddView("v", v);
    }
    Close();
    EXPECT_TRUE(plat::modal::Records().empty()) << "nothing asked";
    EXPECT_FALSE(frame->IsWindow());
    EXPECT_EQ(g_Closing, 1);
    EXPECT_EQ(g_pMainFrame.load(), nullptr);
    EXPECT_EQ(g_MainFrameReady.load(), 0);
    // The list is compared whole, so an extra, missing or swapped step fails. Settings are saved
    // after the views have closed, and the session is freed last.
    EXPECT_EQ(frame->CloseSteps(),
              (std::vector<std::string>{"closing", "broadcasts", "views closed", "saved", "session freed"}))
        << "the frame was never shown: no bar states";
    EXPECT_EQ(gone, (std::vector<std::string>{"c (frozen)", "b (frozen)", "a (frozen)"})) << "last first, frozen";
    EXPECT_EQ(g_OpenViews.GetCount(), 0);
    // The freeze covers just the closing of the views: each view saw the registry frozen, yet it
    // is open for changes again afterwards.
    EXPECT_FALSE(g_OpenViews.Frozen());
    for (const char* f : {"user.ini", "colwidth.dat", "diycol.dat", "col_warn3.dat", "col_tjwarn.dat", "col_warn2.dat",
                          "col_warn_self.dat", "user_fx.dat", "recentgp.dat", "overlap.dat"})
        EXPECT_TRUE(Saved(f)) << f;
    EXPECT_EQ(g_pRefreshHqDlg, nullptr) << "the refresh worker goes with the frame";
}

TEST_F(ClosingTest, CancelInTheQuestionLeavesEverythingAsItWas) {
    g_HasPopTip = 1;
    // The handler runs while the question is open and presses its button; without an answer the
    // close could not go on.
    plat::modal::Handle([](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.Caption(), "退出确认");
        ctx.Press(IDCANCEL);
    });
    Close();
    EXPECT_TRUE(frame->IsWindow());
    EXPECT_EQ(g_Closing, 0);
    // The global holds the window handle, not the object, hence the comparison with hwnd().
    EXPECT_EQ(g_pMainFrame.load(), frame->hwnd());
    // No step at all is recorded, so the question comes before the first step and Cancel has
    // nothing to undo.
    EXPECT_TRUE(frame->CloseSteps().empty());
    for (const char* f : {"user.ini", "colwidth.dat", "recentgp.dat", "overlap.dat"}) EXPECT_FALSE(Saved(f)) << f;
}

TEST_F(ClosingTest, ReloginRestartsAndOffersNoDownload) {
    g_HasPopTip = 1;
    g_NotifyDownLoad = 1;
    g_CanDown = 1;
    g_DataDate = 20261228;
    // At 16:00, minute 960, with the notice on, downloads allowed and no local day file, the offer
    // would be due. With "closing" as the first step, it must be the re-login choice that
    // suppresses it.
    plat::clock_control::SetVirtualLocal(2026, 12, 28, 16, 0, 0);
    plat::modal::Handle([](plat::ModalContext& ctx) { ctx.Press(ExitConfirmDlg::kReloginId); });
    Close();
    EXPECT_EQ(g_RestartOnExit, 1);
    EXPECT_FALSE(frame->IsWindow());
    ASSERT_FALSE(frame->CloseSteps().empty());
    EXPECT_EQ(frame->CloseSteps().front(), "closing");
}

TEST_F(ClosingTest, AfterFifteenFortyFiveTheDayDataIsOffered) {
    g_HasPopTip = 0;
    g_NotifyDownLoad = 1;
    g_CanDown = 1;
    g_DataDate = 20261228;  // no local day file holds it
    // 15:46 is minute 946, the first one after the limit of 945.
    plat::clock_control::SetVirtualLocal(2026, 12, 28, 15, 46, 0);
    Close();
    ASSERT_FALSE(frame->CloseSteps().empty());
    // The offer is the first step recorded, ahead of "closing".
    EXPECT_EQ(frame->CloseSteps().front(), "download offer");
}

TEST_F(ClosingTest, TheCloseAsksThroughTheInstalledDownloadConfirmation) {
    // Installs the services whose confirmation the close calls; the cases below look at the
    // message box it opens.
    InstallOptionsServices();
    g_HasPopTip = 0;
    // The reference day file ends on Friday the 25th.
    std::string bar(32, '\0');
    const std::uint32_t friday = 20261225;
    // The date fills the first four bytes of a 32-byte buffer in the machine's byte order, and the
    // rest stays zero. The assertion below makes sure the reader finds 20261225 there before any
    // case relies on it.
    std::memcpy(bar.data(), &friday, 4);
    home.write("vipdoc/sh/lday/sh000001.day", bar);
    ASSERT_EQ(GetLastDayFileDate(nullptr, 0), 20261225);
    struct Case {
        const char* what;
        int hour, minute, canDown, notify, online, quiet;
        bool stale;
        int dataDate;
        bool asked;
    };
    // The first case is the one that asks in the evening. Later ones change one condition at a
    // time, such as the time, the switches, the quiet flag or the data date, so a failure points
    // to the condition that was ignored.
    const Case cases[] = {
        {"16:00, the files behind", 16, 0, 1, 1, 1, 0, false, 20261228, true},
        {"15:45 sharp", 15, 45, 1, 1, 1, 0, false, 20261228, false},
        {"10:00 with stale tables", 10, 0, 1, 1, 1, 0, true, 20261228, true},
        {"10:00 with today's tables", 10, 0, 1, 1, 1, 0, false, 20261228, false},
        {"9:45 with stale tables", 9, 45, 1, 1, 1, 0, true, 20261228, false},
        {"the files reach the data date", 16, 0, 1, 1, 1, 0, false, 20261225, false},
        {"downloads off", 16, 0, 0, 1, 1, 0, false, 20261228, false},
        {"no download notice", 16, 0, 1, 0, 1, 0, false, 20261228, false},
        {"a quiet close", 16, 0, 1, 1, 1, 1, false, 20261228, false},
        {"offline: the confirmation asks nothing", 16, 0, 1, 1, 0, 0, false, 20261228, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends with the frame closed, so every case after the first needs a new one; the
        // first uses the frame from SetUp.
        if (!frame->IsWindow()) {
            frame = std::make_unique<CMainFrame>();
            ASSERT_TRUE(frame->Create("穹岱汐", false));
        }
        plat::modal::Reset();
        plat::clock_control::SetVirtualLocal(2026, 12, 28, c.hour, c.minute, 0);
        g_CanDown = c.canDown;
        g_NotifyDownLoad = c.notify;
        g_MainHostOnline = c.online;
        g_QuietClose = c.quiet;
        g_CodeTablesStale = c.stale ? 1 : 0;
        g_DataDate = c.dataDate;
        // The previous case's close left this at 1.
        g_Closing = 0;
        // An answer is prepared only where a question is expected. IDNO declines the download, not
        // the close, which is why the window must be gone in every case.
        if (c.asked) plat::modal::Answer(IDNO);
        Close();
        EXPECT_FALSE(frame->IsWindow()) << "the close goes on";
        const auto records = plat::modal::Records();
        // The assertion ends the test on a wrong count, so records[0] below is read only when
        // there is a record.
        ASSERT_EQ(records.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(records[0].kind, plat::ModalKind::MessageBox);
            EXPECT_EQ(records[0].text, kCloseDownloadText);
            // The low byte holds the buttons and the icon: MB_YESNO 0x04 plus MB_ICONQUESTION 0x20
            // gives 0x24. The mask leaves out higher bits such as the default button.
            EXPECT_EQ(records[0].style & 0xFFu, 0x24u) << "yes/no with the question icon";
            EXPECT_EQ(records[0].answer, IDNO);
        }
    }
    g_MainHostOnline = 0;
    // This fixture's own SetUp and TearDown don't touch g_CanDown or g_CodeTablesStale, so they
    // are put back here.
    g_CanDown = 0;
    g_CodeTablesStale = 0;
    g_QuietClose = 0;
    ResetDataHooks();
}

// Whatever its name suggests, a nonzero g_CalcCancelled acts here as a computation still under
// way: the window stays and g_Closing is never raised. The error flag is dropped with the refusal,
// so it doesn't stay set for a later close.
TEST_F(ClosingTest, ARunningComputationRefusesTheCloseAndClearsTheErrorFlag) {
    g_CalcCancelled = 1;
    g_ExitOnError = 1;
    Close();
    EXPECT_TRUE(frame->IsWindow());
    EXPECT_EQ(g_ExitOnError, 0);
    EXPECT_EQ(g_Closing, 0);
}

TEST_F(ClosingTest, AMaximisedFrameStoresAnEmptyRectangle) {
    g_HasPopTip = 0;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    Close();
    // Zeros are stored in place of the maximised bounds, so the full-screen size is not kept as
    // the normal window size.
    EXPECT_EQ(g_SaveMainRect_Left, 0);
    EXPECT_EQ(g_SaveMainRect_Right, 0);
    EXPECT_EQ(g_SaveMainRect_Bottom, 0);
    const auto& steps = frame->CloseSteps();
    // Unlike the first test, where the frame was never shown, the list now holds "bar states".
    EXPECT_NE(std::find(steps.begin(), steps.end(), "bar states"), steps.end()) << "a shown frame saves its bars";
}

TEST_F(ClosingTest, TheSessionLoopHasEndedBeforeItsRecordIsFreed) {
    g_HasPopTip = 0;
    ASSERT_TRUE(StartUserSessionThread(frame->hwnd(), "user"));
    // The record is allocated here, but the close takes it over: it has to free it and set the
    // pointer to null.
    g_pUserSession = new UserSessionRecord{"今日通告"};
    // The loop stops when it sees the frame no longer ready; the close waits for that.
    Close();
    EXPECT_FALSE(UserSessionThreadRunning());
    EXPECT_EQ(g_pUserSession.load(), nullptr);
}

TEST_F(ClosingTest, TheInformationLibraryIsDisconnectedAndReleased) {
    g_HasPopTip = 0;
    ResetInfoLib();
    SetInfoHostReachable(true);
    INFO_Connect(1);
    Close();
    EXPECT_EQ(INFO_IsConnect(), 0);
    // Exactly one disconnect and one uninit: a close that released the library twice would fail as
    // well.
    EXPECT_EQ(InfoLibHistory().disconnects, 1);
    EXPECT_EQ(InfoLibHistory().uninits, 1);
    // Clears the history and the connection state, which are shared by the whole process.
    ResetInfoLib();
}


// The drawing tools float where they were stored; where they stand at the close
// is stored again, with their visibility.
TEST_F(ClosingTest, TheDrawingToolsKeepTheirPlace) {
    g_HasPopTip = 0;
    frame->ShowWindow(SW_SHOW);
    // Positions are taken relative to the work area, so the test doesn't depend on where the
    // usable screen begins.
    const plat::Rect wa = plat::WorkArea();
    g_DrawToolPos_x = wa.left + 120;
    g_DrawToolPos_y = wa.top + 90;
    g_bDrawToolBarShow = 1;
    // The stored position and visibility are applied when this message is handled, so the globals
    // above must be set before it is sent.
    frame->SendMessage(UM_FRAME_STARTED);  // the end of the start
    CWrapToolBar& tools = frame->DrawTools();
    ASSERT_TRUE(tools.IsFloating());
    EXPECT_TRUE(tools.IsWindowVisible());
    // A floating bar sits in a small top-level window of its own. Its position is what gets
    // stored, so this window is moved and not the bar.
    plat::Window* small = tools.GetTopLevel();
    EXPECT_EQ(small->GetWindowRect().left, wa.left + 120);
    EXPECT_EQ(small->GetWindowRect().top, wa.top + 90);
    const plat::Rect r = small->GetWindowRect();
    // Shifts the window by 50 and 30 without resizing it. The stored offsets 120 and 90 must
    // therefore become 170 and 120.
    small->MoveWindow(plat::Rect{r.left + 50, r.top + 30, r.right + 50, r.bottom + 30});
    plat::modal::Reset();
    Close();
    EXPECT_EQ(g_DrawToolPos_x, wa.left + 170);
    EXPECT_EQ(g_DrawToolPos_y, wa.top + 120);
    EXPECT_EQ(g_bDrawToolBarShow, 1);
    // The globals alone would not survive the program, so the saved file is checked for the same
    // numbers.
    const std::string ini = ReadHome("user.ini");
    EXPECT_NE(ini.find("DrawToolPos_x=" + std::to_string(wa.left + 170)), std::string::npos);
    EXPECT_NE(ini.find("DrawToolPos_y=" + std::to_string(wa.top + 120)), std::string::npos);
}

// The companion program is told to end (TYPE:11) when its switch is on; the
// clipboard chain is left and the tray icon removed before the session goes.
TEST_F(ClosingTest, CompanionClipboardAndTrayAreReleased) {
    g_HasPopTip = 0;
    InstallTradeLauncher();
    ASSERT_TRUE(plat::CreateFolders(g_AppPath + "MRZB/"));
    const std::string marker = g_AppPath + "MRZB/args.txt";
    const std::string program = g_AppPath + kCompanionProgram;
    // The companion is a real shell script that writes its arguments to the marker file, so the
    // test sees what the launched program actually received.
    ASSERT_TRUE(plat::WriteFileReplace(program, "#!/bin/sh\necho \"$@\" > \"" + marker + "\"\n"));
    // The script must be executable, or it could not be started as a program.
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    GetFrameStartSwitches().companionProgram = 1;
    frame->SetClipboardWatch(true);
    ASSERT_TRUE(frame->ClipboardWatching());
    // States that a tray area exists, so minimising can put the icon there whatever desktop the
    // test runs on.
    plat::tray::SetAreaPresent(true);
    g_Min2Tray = 1;
    frame->ShowWindow(SW_SHOW);
    frame->Modes().OnMinimize();
    ASSERT_TRUE(plat::tray::Find(frame->hwnd(), kTrayIconId).has_value());
    // The handle is kept because the icon is looked up by it after the window has been destroyed.
    const HWND self = frame->hwnd();
    Close();
    GetFrameStartSwitches().companionProgram = 0;
    g_Min2Tray = 0;
    EXPECT_FALSE(plat::tray::Find(self, kTrayIconId).has_value());
    plat::tray::Reset();
    plat::tray::SetAreaPresent(std::nullopt);
    EXPECT_FALSE(frame->ClipboardWatching());
    // The companion is told before "closing", while the clipboard chain and the tray icon are
    // released between "saved" and "session freed".
    const std::vector<std::string> want = {"companion told", "closing", "broadcasts", "views closed", "saved",
                                           "clipboard chain left", "tray icon removed", "session freed"};
    EXPECT_EQ(frame->CloseSteps(), want) << "hidden in the tray: no bar states";
    std::string args;
    // The script runs in its own process and may finish after the close has returned. The marker
    // is polled up to 200 times with 10 ms between tries, about two seconds.
    for (int i = 0; i < 200 && !plat::ReadWholeFile(marker, args); ++i) plat::Sleep(10);
    // The line break comes from echo.
    EXPECT_EQ(args, "TYPE:11\n");
}

// The edition's optional module starts as the frame stands and stops at its
// close before the views go; the module runner stops after it; the RZ module
// logs in only online with its side tree and switch.
TEST_F(ClosingTest, TheOptionalModulesStartAndStopWithTheFrame) {
    // The modules start while a frame is being created, so the fixture's frame goes first and the
    // recording entries are installed before any new frame exists.
    frame->DestroyWindow();
    frame.reset();
    std::vector<std::string> calls;
    OptionalModuleEntries& e = GetOptionalModuleEntries();
    e.start = [&](int v) { calls.push_back("start " + std::to_string(v)); };
    // The number of registered views is noted along with the stop: "views 1" shows that the module
    // stopped while the test's view was still there.
    e.stop = [&](int v) { calls.push_back("stop " + std::to_string(v) + " views " + std::to_string(g_OpenViews.GetCount())); };
    e.runnerStop = [&](int v) { calls.push_back("runner " + std::to_string(v)); };
    e.rzLogin = [&](int mode, const std::string& user, const std::string& pass) {
        calls.push_back("rz " + std::to_string(mode) + "[" + user + "][" + pass + "]");
        return 1;
    };
    struct Case {
        const char* what;
        int moduleSwitch, rzSwitch, offline, sideTree;
        // Calls expected during Create and during the close. "runner 0" is expected at every
        // close, even with both switches off. The login needs all three conditions: switch on, not
        // offline, side tree open.
        std::vector<std::string> atStart, atClose;
    } cases[] = {
        {"switches off", 0, 0, 0, 1, {}, {"runner 0"}},
        {"the module", 1, 0, 0, 0, {"start 0"}, {"stop 0 views 1", "runner 0"}},
        {"RZ online with its tree", 0, 1, 0, 1, {"rz 0[][]"}, {"runner 0"}},
        {"RZ offline", 0, 1, 1, 1, {}, {"runner 0"}},
        {"RZ without its tree", 0, 1, 0, 0, {}, {"runner 0"}},
    };
    g_HasPopTip = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switches and the two globals are set before Create, since they decide what starts
        // there.
        GetFrameStartSwitches().optionalModule = c.moduleSwitch;
        GetFrameStartSwitches().rzLogin = c.rzSwitch;
        g_OfflineMode = c.offline;
        g_SideTreeOpen = c.sideTree;
        calls.clear();
        g_Closing = 0;
        CMainFrame f;
        ASSERT_TRUE(f.Create("穹岱汐", false));
        EXPECT_EQ(calls, c.atStart);
        std::vector<std::string> gone;
        // Declared after the frame and the list, so the view is destructed before both.
        GoingView v("v", &gone);
        ASSERT_TRUE(v.Open());
        g_OpenViews.AddView("v", &v);
        // Drops the calls from the start, so the next comparison holds only those made by the
        // close.
        calls.clear();
        f.SendMessage(WM_CLOSE);
        EXPECT_EQ(calls, c.atClose);
        EXPECT_EQ(gone.size(), 1u);
    }
    GetFrameStartSwitches().optionalModule = GetFrameStartSwitches().rzLogin = 0;
    g_OfflineMode = 0;
    g_SideTreeOpen = 0;
    // The entries capture the local `calls` by reference and would dangle once this test returns.
    e = {};
}

}  // namespace

namespace {

// A frame that counts its timer ticks.
class CountingFrame : public CMainFrame {
public:
    // Keyed by timer id. An entry appears only on a first tick, so a timer that never fired is
    // absent, not listed with zero.
    std::map<UINT_PTR, int> ticks;
    int hitTests = 0;
    // Message and key in the order of arrival, so the tests can check the sequence as well as the
    // number.
    std::vector<std::pair<UINT, WPARAM>> keys;
    int reloginCommands = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The low word of wParam carries the command id. The command is counted and ends here;
        // everything else still reaches CMainFrame, so the frame behaves as usual.
        if (msg == WM_COMMAND && (wp & 0xFFFF) == kCmdConnectQuoteHost) {
            ++reloginCommands;  // the login dialog itself is not wanted here
            return 0;
        }
        if (msg == WM_NCHITTEST) ++hitTests;
        if (msg == WM_KEYDOWN || msg == WM_KEYUP) keys.push_back({msg, wp});
        return CMainFrame::WindowProc(msg, wp, lp);
    }
    void OnTimer(UINT_PTR id) override {
        ++ticks[id];
        CMainFrame::OnTimer(id);
    }
};

// Runs the frame on virtual time: the timers advance only through AdvanceTime, so minutes pass at
// once and the tick counts are exact.
class FrameTimerClockTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        g_MainHostOnline = 0;
        g_Closing = 0;
        loop = &plat::EventLoop::Get();
        // The third field is the day of the week, as in SYSTEMTIME: 1 is Monday, and the day is
        // the 28th, at 20:00. The factor 1000 turns seconds into milliseconds. It is set before
        // Create so the frame's timers start on the virtual clock.
        loop->UseVirtualTime(plat::FromLocal(plat::SystemTime{2026, 12, 1, 28, 20, 0, 0, 0}) * 1000);
        frame = std::make_unique<CountingFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
    }
    void TearDown() override {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        ResetViewServices();
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        // The real time comes back only after the frame and its timers are gone.
        loop->UseRealTime();
        plat::clock_control::SetReal();
        cfgtest::ConfigTest::TearDown();
    }
    plat::EventLoop* loop = nullptr;
    std::unique_ptr<CountingFrame> frame;
};

TEST_F(FrameTimerClockTest, EachTimerTicksAtItsPeriod) {
    loop->AdvanceTime(40000);
    // Ticks in 40000 ms: 400 for timer 4 mean a period of 100 ms, and 200 for timer 27 mean 200
    // ms. Unfinished periods don't count, so 13 fits a period of 3000 ms, whose 14th tick would
    // come at 42000. The whole map is compared, so an unexpected timer fails too.
    const std::map<UINT_PTR, int> want = {{1, 8},  {2, 10}, {3, 13}, {4, 400}, {5, 4},  {6, 40},
                                          {7, 4},  {8, 8},  {9, 5},  {10, 5},  {13, 13}, {27, 200}};
    EXPECT_EQ(frame->ticks, want);
}

TEST_F(FrameTimerClockTest, TheCtrlPopupIsChosenOnceCtrlIsReleased) {
    // The state is set directly; no pop-up has to be opened for the tick to act on it.
    frame->TimerState().ctrlPopupOpen = true;
    frame->PostMessage(WM_KEYDOWN, VK_CONTROL, 0);  // Ctrl held
    loop->AdvanceTime(300);
    EXPECT_TRUE(frame->TimerState().ctrlPopupOpen) << "open while Ctrl is down";
    // Forgets the Ctrl press, so the list begins with the release.
    frame->keys.clear();
    frame->PostMessage(WM_KEYUP, VK_CONTROL, 0);
    // 100 ms is enough because timer 4 ticks that often.
    loop->AdvanceTime(100);  // the next tick of any timer
    EXPECT_FALSE(frame->TimerState().ctrlPopupOpen);
    const std::vector<std::pair<UINT, WPARAM>> enter = {{WM_KEYUP, VK_CONTROL}, {WM_KEYDOWN, VK_RETURN},
                                                        {WM_KEYUP, VK_RETURN}};
    EXPECT_EQ(frame->keys, enter) << "Enter pressed and released once";
}

// The navigation's own timers (the layout play) end the pop-up as well.
TEST_F(FrameTimerClockTest, ALayoutPlayTickAlsoEndsTheCtrlPopup) {
    frame->TimerState().ctrlPopupOpen = true;
    frame->keys.clear();
    // The tick is sent directly, so no time has to pass. The Enter keys are recorded only after
    // the loop has been pumped, hence PumpMessages before the comparison.
    frame->SendMessage(WM_TIMER, frametimer::kLayoutPlay);
    EXPECT_FALSE(frame->TimerState().ctrlPopupOpen);
    loop->PumpMessages();
    const std::vector<std::pair<UINT, WPARAM>> enter = {{WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}};
    EXPECT_EQ(frame->keys, enter);
}

TEST_F(FrameTimerClockTest, TheMenuHoverTickEndsWithAHitTest) {
    // Holds the id of the timer that serves the menu hover; zero means none, so the last 200 ms
    // add no hit test.
    frame->TimerState().menuHoverTimer = frametimer::kAutoHide;
    // Earlier messages may already have caused hit tests, so only the increase is checked.
    const int before = frame->hitTests;
    loop->AdvanceTime(200);  // one tick of timer 27 (and timer 4, which is no hover timer)
    EXPECT_EQ(frame->hitTests - before, 1);
    frame->TimerState().menuHoverTimer = 0;
    loop->AdvanceTime(200);
    EXPECT_EQ(frame->hitTests - before, 1);
}

}  // namespace

namespace {

TEST_F(FrameTimerClockTest, ADockedToolbarHidesBelowItsBarAFloatingOneNever) {
    g_AutoHideToolBar = 2;
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(plat::Rect{0, 0, 800, 560});
    MainToolBar& bar = frame->ToolBar();
    // A toolbar that hides itself sits at the top whatever ToolBarPos says.
    ASSERT_TRUE(frame->DockControlBar(&bar, IDW_DOCKBAR_TOP));
    ASSERT_TRUE(bar.IsVisible());
    ASSERT_NE(bar.GetDockBar(), nullptr);
    plat::Point below{200, 300};
    // The point is chosen in the client area, but the cursor is set in screen coordinates.
    frame->ClientToScreen(below);
    plat::SetCursorPos(below.x, below.y);
    // The cursor is only looked at on a tick of the 200 ms timer, so each move needs one such step
    // before the bar can change.
    loop->AdvanceTime(200);
    EXPECT_FALSE(bar.IsVisible()) << "the cursor is below the top bar";
    frame->RefreshScreen();
    // The pictures are kept for viewing; nothing is asserted about them.
    frame->ScreenImage().SavePng((qtest::ArtifactDir() / "frame_toolbar_hidden.png").string());
    // Back up into the menu row: 16 pixels above the hidden bar's bottom.
    plat::Point up{200, 2};
    frame->ClientToScreen(up);
    plat::SetCursorPos(up.x, up.y);
    loop->AdvanceTime(200);
    EXPECT_TRUE(bar.IsVisible()) << "the cursor came up to the menu";
    frame->RefreshScreen();
    frame->ScreenImage().SavePng((qtest::ArtifactDir() / "frame_toolbar_shown.png").string());
    plat::SetCursorPos(below.x, below.y);
    loop->AdvanceTime(200);
    ASSERT_FALSE(bar.IsVisible());
    // Floating: shown at once and never hidden, wherever the cursor is.
    ASSERT_TRUE(frame->FloatControlBar(&bar, plat::Point{300, 300}));
    loop->AdvanceTime(200);
    EXPECT_TRUE(bar.IsVisible());
    // Ten more ticks with the cursor still below: a floating bar must not hide later either.
    loop->AdvanceTime(2000);
    EXPECT_TRUE(bar.IsVisible());
    g_AutoHideToolBar = 0;
}

// Under the caption bar the toolbar's dock bar starts lower than 10 pixels: the
// top band is 34 pixels then, so the bar still counts as a top bar and hides.
TEST_F(FrameTimerClockTest, UnderTheCaptionBarTheTopBandIsThirtyFourPixels) {
    frame->DestroyWindow();
    // The new frame is constructed before the assignment deletes the old object, so the old window
    // is destroyed explicitly beforehand.
    frame = std::make_unique<CountingFrame>();
    ASSERT_TRUE(frame->Create("穹岱汐", true));
    ASSERT_NE(frame->Caption().Bar(), nullptr);
    g_AutoHideToolBar = 1;
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(plat::Rect{0, 0, 800, 560});
    MainToolBar& bar = frame->ToolBar();
    ASSERT_TRUE(frame->DockControlBar(&bar, IDW_DOCKBAR_TOP));
    ASSERT_NE(bar.GetDockBar(), nullptr);
    plat::Rect dock = bar.GetDockBar()->GetWindowRect();
    // The band is measured from the top of the client area, so the screen rectangle is converted
    // first.
    frame->ScreenToClient(dock);
    // These two limits keep the test meaningful: at 10 or less the narrow band would be enough,
    // and beyond 34 the bar would not count as a top bar.
    ASSERT_GT(dock.top, 10) << "the caption bar lies above the dock bar";
    ASSERT_LE(dock.top, 34);
    plat::Point below{200, dock.bottom + 40};
    frame->ClientToScreen(below);
    plat::SetCursorPos(below.x, below.y);
    loop->AdvanceTime(200);
    EXPECT_FALSE(bar.IsVisible()) << "below a top bar the toolbar hides";
    g_AutoHideToolBar = 0;
}

// The session's pause (timer 26, 302 s) ends once, in a re-login while offline.
TEST_F(FrameTimerClockTest, TheSessionPauseEndsOnceInAReLogin) {
    g_MainHostOnline = 0;
    g_AutoLoginOnce = 0;
    // Starts timer 26, which is not among the timers running from the start.
    frame->SendMessage(UM_SESSION_TIMER);
    loop->AdvanceTime(301000);
    // count() is used because operator[] would insert an entry for a timer that has not fired.
    EXPECT_EQ(frame->ticks.count(frametimer::kRelogin), 0u);
    // Now 303 s have passed, just over the pause of 302 s.
    loop->AdvanceTime(2000);
    loop->PumpMessages();
    EXPECT_EQ(frame->ticks[frametimer::kRelogin], 1);
    EXPECT_EQ(frame->reloginCommands, 1);
    EXPECT_EQ(g_AutoLoginOnce, 1);
    // Room for two more full pauses, 604 s, so a timer that kept running would be noticed.
    loop->AdvanceTime(700000);
    EXPECT_EQ(frame->ticks[frametimer::kRelogin], 1) << "it killed itself";
    EXPECT_EQ(frame->reloginCommands, 1);
    // Online, the pause ends without a re-login.
    g_AutoLoginOnce = 0;
    g_MainHostOnline = 1;
    frame->SendMessage(UM_SESSION_TIMER);
    loop->AdvanceTime(303000);
    loop->PumpMessages();
    // The counter goes on from the first half: the second pause adds one tick but no command, and
    // the flag stays 0.
    EXPECT_EQ(frame->ticks[frametimer::kRelogin], 2);
    EXPECT_EQ(frame->reloginCommands, 1);
    EXPECT_EQ(g_AutoLoginOnce, 0);
    g_MainHostOnline = 0;
}

}  // namespace
