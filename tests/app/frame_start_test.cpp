// The end of the main frame's start, the start home page, the upgrade check
// after login with its dialogs (scripted, on the virtual clock), the upgrade
// notice file, and the product catalogue with its version comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "app/config/product_list.h"
#include "app/frame/frame_start.h"
#include "app/login/login_config.h"
#include "app/login/login_dlg.h"
#include "app/login/login_services.h"
#include "app/login/login_state.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "config_fixture.h"
#include "controls/frame_hooks.h"
#include "controls/wrap_toolbar.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "login_fixture.h"
#include "modules/run_modules.h"
#include "platform/clock.h"
#include "options/options_services.h"
#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "support/testutil.h"

namespace {

// ---- Rules -----------------------------------------------------------------------------------

TEST(DrawToolPlace, InsideTheWorkAreaItStaysElseItGoesNearTheTopRight) {
    // The replacement place follows from this area: x is 1920 - 100 = 1820 and y is a tenth of the
    // height, 1040 / 10 = 104.
    const plat::Rect wa{0, 0, 1920, 1040};
    struct Case {
        int x, y;
        int wantX, wantY;
        bool moved;
    };
    // The accepted range is 1 to 1910 for x and 1 to 1030 for y, both ends included. One
    // coordinate outside it replaces both: {0, 300} has a good y and still ends at 104.
    const Case cases[] = {
        {0, 300, 1820, 104, true},     // x must be above 0
        {1911, 300, 1820, 104, true},  // within 10 pixels of the right edge
        {1910, 1030, 1910, 1030, false},
        {500, 0, 1820, 104, true},     // y at least 1
        {500, 1031, 1820, 104, true},  // within 10 pixels of the bottom
        {1, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        const DrawToolPlace p = PlaceDrawToolBar(c.x, c.y, wa);
        EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(p.moved, c.moved) << c.x << "," << c.y;
    }
    // A work area that does not start at the top: the tenth of its height below its top.
    const DrawToolPlace p = PlaceDrawToolBar(0, 0, plat::Rect{100, 50, 1100, 1049});
    // The offset counts from the area's own edges: 1100 - 100 = 1000. The height is 1049 - 50 =
    // 999, whose tenth is cut to 99.
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.y, 50 + 99);
}

TEST(LocalDataCheck, OneTradingDayBehindIsCompleteUntilQuarterToFour) {
    struct Case {
        const char* what;
        int last, dataDate, minutes;
        bool stale, complete;
    };
    // The minutes count from midnight, so 945 is 15:45, the last minute at which data one trading
    // day old still passes. The weekend is skipped: on Monday, Friday's data is one day behind and
    // Thursday's two. Stale code tables fail by themselves, but an invalid data date is answered
    // first, so that case passes although it is stale too.
    const Case cases[] = {
        {"Tuesday, Monday's data, 15:45", 20240311, 20240312, 945, false, true},
        {"Tuesday, Monday's data, 15:46", 20240311, 20240312, 946, false, false},
        {"Monday, Friday's data", 20240308, 20240311, 900, false, true},
        {"Monday, Thursday's data", 20240307, 20240311, 900, false, false},
        {"stale code tables", 20240311, 20240312, 600, true, false},
        {"two days behind", 20240308, 20240312, 600, false, false},
        {"an invalid data date asks nothing", 20080105, 20241345, 1000, true, true},
        {"the first of the month after a weekend", 20240329, 20240401, 900, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalDataComplete(c.last, c.dataDate, c.minutes, c.stale), c.complete) << c.what;
}

// ---- The frame ---------------------------------------------------------------------------

class FrameStartTest : public logintest::LoginTest {
protected:
    // Starts from a fixed moment, Tuesday 12 March 2024 at 10:30, on virtual time. The data check
    // and the upgrade check depend on date and time of day, so tests move this clock instead of
    // reading the real one.
    void SetUp() override {
        logintest::LoginTest::SetUp();
        RegisterProgramResources();
        loop = &plat::EventLoop::Get();
        plat::clock_control::SetVirtualLocal(2024, 3, 12, 10, 30, 0);
        loop->UseVirtualTime();
        plat::modal::Reset();
        runmodules::Reset();
        ResetFrameStartHooks();
        ResetSessionClock();
        g_OpenViews.Reset();
        g_CustomMenu = 0;
        g_MainHostOnline = 0;
        g_MainFrameReady = 0;
        g_Closing = 0;
        g_QuietClose = 0;
        std::memset(g_AutoUpNotice, 0, sizeof g_AutoUpNotice);
        std::memset(g_PushNoticeText, 0, sizeof g_PushNoticeText);
        // Message boxes are answered at once with the default for their flags, so no test waits
        // for a user. The lambda holds this fixture's pointer, which is why TearDown removes the
        // sink before the fixture dies.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            return DefaultMessageAnswer(flags);
        });
        // Puts a file into tmp so that the directory exists before something writes the notice
        // file there.
        home.write("tmp/.keep", "");
    }
    void TearDown() override {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        // Runs what is still queued while the hooks, the message sink and the virtual clock are in
        // place, so that no message of this test is handled during the next one.
        loop->PumpMessages();
        SetMessageBoxSink({});
        ResetFrameStartHooks();
        runmodules::Reset();
        g_ExtraHomePages.clear();
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        g_MainHostOnline = 0;
        g_QuietClose = 0;
        std::memset(g_AutoUpNotice, 0, sizeof g_AutoUpNotice);
        GetChromeSettings().whichScreen = 0;
        plat::modal::Reset();
        loop->UseRealTime();
        plat::clock_control::SetReal();
        logintest::LoginTest::TearDown();
    }
    // A frame whose end of the start has run (it is posted by the creation).
    void Make() {
        // Hooks, settings and the clock have to be set before this call, since the pump below
        // already runs the end of the start. A test that has to act between creation and that work
        // creates its frame directly.
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐证券分析交易系统", false));
        loop->PumpMessages();
    }
    // Fills the raw record by offsets: the mode at 0, the version in bytes 1 to 4 and the GBK text
    // from 125. The version is copied with memcpy because offset 1 is not aligned for a float. At
    // most 2046 bytes of text are taken, which end at 2170, so byte 2171 stays as the terminating
    // zero.
    void SetNotice(std::uint8_t mode, float version, const std::string& utf8Text) {
        std::memset(g_AutoUpNotice, 0, sizeof g_AutoUpNotice);
        g_AutoUpNotice[0] = mode;
        std::memcpy(g_AutoUpNotice + 1, &version, 4);
        const std::string gbk = plat::Utf8ToGbk(utf8Text);
        std::memcpy(g_AutoUpNotice + 125, gbk.data(), std::min<std::size_t>(gbk.size(), 2046));
    }

    plat::EventLoop* loop = nullptr;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> boxes;
};

TEST_F(FrameStartTest, TheEndOfTheStartRunsItsStepsInOrder) {
    struct Case {
        const char* what;
        int offline, noUrgent, hasNote;
        const char* note;
        bool broker;
        int runType, tips;
        std::vector<std::string> steps;
        std::vector<std::string> modules;
    };
    // The first case is the baseline. An empty host note changes the urgent request from 3 to 0,
    // and a loaded broker module gets its call before the VYN one. NoUrgent drops the urgent
    // request but keeps the level check; offline drops both. Run type 1 adds ShowGN and the tips
    // setting adds TipsDlg.
    const Case cases[] = {
        {"online, a host note", 0, 0, 1, "公告", false, 0, 0,
         {"HideSplash", "urgent(3,1)", "checkLevelUp", "VYN_MainFrameCreated", "drawToolBar"},
         {"VYN_MainFrameCreated(0)"}},
        {"online, notes but none from the host", 0, 0, 1, "", true, 0, 0,
         {"HideSplash", "urgent(0,1)", "checkLevelUp", "QS_MainFrameCreated", "VYN_MainFrameCreated", "drawToolBar"},
         {"QS_MainFrameCreated(0)", "VYN_MainFrameCreated(0)"}},
        {"NoUrgent", 0, 1, 1, "公告", false, 1, 1,
         {"HideSplash", "TipsDlg", "checkLevelUp", "VYN_MainFrameCreated", "ShowGN", "drawToolBar"},
         {"VYN_MainFrameCreated(0)"}},
        {"offline", 1, 0, 1, "公告", false, 0, 0, {"HideSplash", "VYN_MainFrameCreated", "drawToolBar"},
         {"VYN_MainFrameCreated(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_OfflineMode = c.offline;
        g_NoUrgent = c.noUrgent;
        g_HasNote = c.hasNote;
        // strncpy fills the rest of the buffer with zeros, so a shorter or empty note also wipes
        // the one of the case before.
        std::strncpy(g_PushNoticeText, c.note, sizeof g_PushNoticeText - 1);
        runmodules::Reset();
        runmodules::LoadFakeBrokerModule(c.broker);
        g_RunType = c.runType;
        g_StartTips = c.tips;
        int gn = 0, urgent = 0, levelUp = 0;
        // 99 is neither of the values expected below, so a message that was not sent cannot pass
        // for one sent with 0.
        WPARAM urgentWp = 99;
        GetFrameStartHooks().showGN = [&](bool show) { gn += show ? 1 : 0; };
        // Prepared for each case but used only where the tips dialog opens; the modal Reset() at
        // the end of the loop drops an answer nobody took.
        plat::modal::Answer(IDCANCEL);  // the tips, when shown
        // Make() is not used here because it pumps at once. The hook below has to be in place
        // between the creation and the handling of the posted messages.
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐证券分析交易系统", false));
        frame->OnCommandId(0, [] {});
        struct Probe {
            int* urgent;
            WPARAM* wp;
        };
        int hook = loop->AddPreTranslateHook([&](plat::Msg& m) {
            if (m.message == UM_SHOW_URGENT_NOTICES) {
                ++urgent;
                urgentWp = m.wParam;
                EXPECT_EQ(m.lParam, 1);
            }
            // Returning false lets the message go on to its normal handler, so the hook only
            // watches.
            return false;
        });
        loop->PumpMessages();
        // The hook refers to variables of this loop pass and must be gone before they are.
        loop->RemovePreTranslateHook(hook);
        (void)levelUp;
        EXPECT_EQ(FrameStartSteps(), c.steps);
        EXPECT_EQ(runmodules::Calls(), c.modules);
        EXPECT_EQ(gn, c.runType == 1 ? 1 : 0);
        const bool posts = !c.offline && !c.noUrgent;
        EXPECT_EQ(urgent, posts ? 1 : 0);
        if (posts) EXPECT_EQ(urgentWp, c.note[0] ? 3u : 0u);
        frame->DestroyWindow();
        frame.reset();
        plat::modal::Reset();
    }
    // These three are not reset by this class's TearDown, so the test puts them back.
    g_OfflineMode = 0;
    g_RunType = 0;
    g_StartTips = 0;
}

TEST_F(FrameStartTest, TheDrawingToolbarFloatsAtItsCorrectedPlaceAndStoresIt) {
    struct Case {
        int x, y, show;
        int atX, atY;
    };
    // The first two places break the limits for x and move to 1820, 104; the last lies exactly on
    // both limits and stays. The second case also has the bar hidden, to show that it is placed
    // all the same.
    const Case cases[] = {{0, 300, 1, 1820, 104}, {1911, 300, 0, 1820, 104}, {1910, 1030, 1, 1910, 1030}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        g_DrawToolPos_x = c.x;
        g_DrawToolPos_y = c.y;
        g_bDrawToolBarShow = c.show;
        std::unique_ptr<CWrapToolBar> bar;
        // The hook runs inside Make(), when frame is already assigned, so frame.get() is the new
        // frame. It returns a bare pointer while bar keeps the ownership, and so bar has to
        // outlive the frame's window.
        GetFrameStartHooks().drawToolBar = [&]() -> plat::ControlBar* {
            bar = std::make_unique<CWrapToolBar>();
            if (!bar->CreateEx(frame.get(), TBSTYLE_FLAT, WS_CHILD | CBRS_TOP, 0xE820)) return nullptr;
            bar->EnableDocking(CBRS_ALIGN_ANY);
            return bar.get();
        };
        Make();
        // The corrected place is written back to the settings, so it is the one that gets stored
        // and not the bad input.
        EXPECT_EQ(g_DrawToolPos_x, c.atX);
        EXPECT_EQ(g_DrawToolPos_y, c.atY);
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->IsFloating());
        // A floating bar sits in a top-level window of its own, and it is that window's corner,
        // not the bar's, which lands on the wanted place.
        const plat::Rect r = bar->GetTopLevel()->GetWindowRect();
        EXPECT_EQ(r.left, c.atX);
        EXPECT_EQ(r.top, c.atY);
        EXPECT_EQ(bar->IsVisible(), c.show != 0);
        frame->DestroyWindow();
        frame.reset();
        // Released only after the frame that the bar was created under has been destroyed.
        bar.reset();
    }
    g_bDrawToolBarShow = 0;
}

TEST_F(FrameStartTest, LocalDataModeAsksAfterQuarterToFour) {
    // The reference day file ends one trading day before the data date.
    const std::string dayFile = DayFilePath(1, "000001");
    // Two records of 32 bytes with the date in the first four bytes of each. The other fields stay
    // zero, as only the last date matters here; the check of GetLastDayFileDate() below confirms
    // that 20240311 is read from the second one.
    std::string bytes(64, '\0');
    const std::uint32_t d1 = 20240308, d2 = 20240311;
    std::memcpy(bytes.data(), &d1, 4);
    std::memcpy(bytes.data() + 32, &d2, 4);
    std::filesystem::create_directories(std::filesystem::path(dayFile).parent_path());
    qtest::WriteFile(dayFile, bytes);
    ASSERT_EQ(GetLastDayFileDate(nullptr, 0), 20240311);
    std::vector<std::string> asked;
    // Answers no and keeps the text, so each case can tell whether it was asked without a download
    // starting.
    GetDataHooks().confirmAfterHoursDownload = [&](HWND, const char* text) {
        asked.emplace_back(text);
        return false;
    };
    struct Case {
        int hour, minute, online, localData, dataDate;
        bool asks;
    };
    // The second case is the only one that asks: online, local data mode on, the file one day
    // behind and the time past 15:45. Each later case changes a single one of these conditions and
    // must stay silent.
    const Case cases[] = {
        {15, 45, 1, 1, 20240312, false}, {15, 46, 1, 1, 20240312, true}, {15, 46, 0, 1, 20240312, false},
        {15, 46, 1, 0, 20240312, false}, {15, 46, 1, 1, 20240311, false},  // not behind the data date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        asked.clear();
        // The clock has to stand at the case's time before Make(), because the check runs during
        // its pump.
        plat::clock_control::SetVirtualLocal(2024, 3, 12, c.hour, c.minute, 0);
        g_MainHostOnline = c.online;
        g_LocalData = c.localData;
        g_DataDate = c.dataDate;
        g_CodeTablesStale = 0;
        Make();
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
        if (c.asks) EXPECT_EQ(asked[0], kTextLocalDataIncomplete);
        frame->DestroyWindow();
    }
    g_LocalData = 0;
}

TEST_F(FrameStartTest, LocalDataModeAsksThroughTheInstalledDownloadConfirmation) {
    // Installs the program's own confirmation in place of a test hook, so the question now comes
    // as a message box and passes through the sink below.
    InstallOptionsServices();
    std::vector<std::pair<std::string, UINT>> asked;
    SetMessageBoxSink([&](HWND, const std::string& text, UINT flags, const std::string&) {
        asked.emplace_back(text, flags);
        return IDNO;
    });
    // No local day file: the reference date is 20080105, far behind.
    plat::clock_control::SetVirtualLocal(2024, 3, 12, 10, 0, 0);
    g_MainHostOnline = 1;
    g_CanDown = 1;
    g_LocalData = 1;
    g_DataDate = 20240312;
    g_CodeTablesStale = 0;
    Make();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, kTextLocalDataIncomplete);
    // The low byte holds the button type and the icon: yes/no is 4 and the question mark 0x20,
    // together 0x24. Higher flags are masked out and left open.
    EXPECT_EQ(asked[0].second & 0xFFu, 0x24u) << "yes/no with the question icon";
    EXPECT_TRUE(plat::modal::Records().empty()) << "no download after no";
    frame->DestroyWindow();
    // Downloads off: the confirmation asks nothing.
    asked.clear();
    g_CanDown = 0;
    Make();
    EXPECT_TRUE(asked.empty());
    frame->DestroyWindow();
    g_LocalData = 0;
    g_MainHostOnline = 0;
    // The installed hooks would otherwise remain for later tests, since this class's TearDown does
    // not reset them.
    ResetDataHooks();
}

TEST_F(FrameStartTest, TheStartHomePageOpensAConfiguredExtraPage) {
    std::vector<std::string> opened;
    GetFrameHooks().dispatchInternalUrl = [&](plat::Window*, const std::string& url, int) { opened.push_back(url); };
    g_ExtraHomePages = {{"首页", "http://home.example/one"}};
    g_HasHomePage = 1;
    // All four frames write into the same list, so the single entry expected below means that
    // exactly one of these settings opens the extra page and the other three leave it alone.
    for (int n : {2, 3, 1, 0}) {
        g_ShowHomePage = n;
        Make();
        frame->DestroyWindow();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"http://home.example/one"}));
    g_HasHomePage = 0;
    // The hook refers to the local list and must not outlive it.
    GetFrameHooks().dispatchInternalUrl = nullptr;
}

// ---- The upgrade check -------------------------------------------------------------------

TEST_F(FrameStartTest, NewVersionDialogWhenTheNoticeAsksAndTheWeekIsOver) {
    Make();
    struct Case {
        const char* what;
        std::uint8_t mode;
        const char* text;
        int noHint, noHintDate;
        int day;  // February 2012
        bool shows;
    };
    // The tick silences mode 1 for a week from the stored date: from 1 February, the 7th is six
    // days on and quiet, the 8th is seven and shows again. A tick with date 0 keeps quiet as well.
    // Text of blanks and line breaks counts as no notice, and mode 2 shows even one day before the
    // week is out.
    const Case cases[] = {
        {"mode 0", 0, "新版本", 0, 0, 7, false},
        {"blank text", 1, "   \r\n ", 0, 0, 7, false},
        {"mode 1", 1, "新版本", 0, 0, 7, true},
        {"ticked, six days", 1, "新版本", 1, 20120201, 7, false},
        {"ticked, seven days", 1, "新版本", 1, 20120201, 8, true},
        {"ticked without a date", 1, "新版本", 1, 0, 20, false},
        {"mode 2 ignores the tick", 2, "新版本", 1, 20120207, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::modal::Reset();
        plat::clock_control::SetVirtualLocal(2012, 2, c.day, 0, 0, 0);
        g_AWeekNoHint = c.noHint;
        g_NoHintStartDate = c.noHintDate;
        SetNotice(c.mode, 5.9f, c.text);
        // A forced dialog does not end on Cancel, so it is ended directly; otherwise the modal
        // loop would have no way out in the mode 2 case.
        plat::modal::Handle([](plat::ModalContext& ctx) {
            auto* d = dynamic_cast<NewVersionDlg*>(ctx.GetWindow());
            if (d && d->Forced()) d->EndDialog(IDOK);  // 关闭 would not end it
            else ctx.End(IDCANCEL);
        });
        // CheckAutoUpgrade() gets today as a number in the form yyyymmdd, here 20120200 plus the
        // day, and returns 1 when it showed the dialog.
        const int shown = CheckAutoUpgrade(frame.get(), CurrentAutoUpNotice(), 20120200 + c.day);
        EXPECT_EQ(shown, c.shows ? 1 : 0);
        EXPECT_EQ(plat::modal::Records().size(), c.shows ? 1u : 0u);
        if (c.mode == 2) EXPECT_EQ(g_AWeekNoHint, 0) << "mode 2 clears the tick";
    }
}

TEST_F(FrameStartTest, AForcedUpgradeCannotBePutOffAndClosesTheProgram) {
    Make();
    SetNotice(2, 6.0f, "必须升级 http://example.com/new");
    g_AppTitle = "穹岱汐";
    int upgrades = 0;
    frame->OnCommandId(kCmdAutoUpgrade, [&] { ++upgrades; });
    std::string title;
    bool stayedOpen = false, cancelEnabled = true;
    int titleRed = 0, bodyRed = -1;
    // Runs while the dialog is open. What it learns goes into the variables above and is checked
    // after SendMessage returns, because an ASSERT in here would leave only this lambda and not
    // the test.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<NewVersionDlg*>(ctx.GetWindow());
        ASSERT_NE(d, nullptr);
        title = ctx.ItemText(NewVersionDlg::kTitleId);
        cancelEnabled = d->IsItemEnabled(IDCANCEL);
        ctx.Pump();
        d->RefreshScreen();
        const plat::Bitmap shot = d->ScreenImage();
        shot.SavePng((qtest::ArtifactDir() / "new_version_forced.png").string());
        // The title is drawn in red: some pixel of its static is pure red, none of the notice's.
        plat::Window* t = d->GetDlgItem(NewVersionDlg::kTitleId);
        plat::Window* body = d->GetDlgItem(NewVersionDlg::kTextId);
        ASSERT_TRUE(t && body);
        // Counts pure red pixels inside one control. The image starts at the dialog's corner, so
        // the control's screen rectangle is shifted by dr.
        auto redIn = [&](plat::Window* w) {
            plat::Rect r = w->GetWindowRect();
            const plat::Rect dr = d->GetWindowRect();
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (shot.GetPixel(x - dr.left, y - dr.top) == RGB(255, 0, 0)) ++n;
            return n;
        };
        titleRed = redIn(t);
        bodyRed = redIn(body);
        // Both ways of putting the upgrade off are tried before Done() is read, so stayedOpen
        // covers the two together. The upgrade button afterwards is what ends the dialog.
        ctx.Key(VK_ESCAPE);
        ctx.Press(IDCANCEL);
        stayedOpen = !ctx.Done();
        ctx.Press(NewVersionDlg::kUpgradeId);
    });
    g_NoAutoup = 0;
    g_LevelUpLastTime = 20120101;
    plat::clock_control::SetVirtualLocal(2012, 2, 7, 9, 0, 0);
    // SendMessage returns only after the dialog has closed, so everything checked below is already
    // settled, apart from the frame's own closing, which needs the queue to run.
    frame->SendMessage(UM_CHECK_LEVEL_UP);
    // The version is printed with four decimals, so 6.0 becomes 6.0000.
    EXPECT_EQ(title, "[穹岱汐]新版本V6.0000, 您的版本太低,必须升级!");
    EXPECT_FALSE(cancelEnabled);
    EXPECT_GT(titleRed, 0) << "the title text is red";
    EXPECT_EQ(bodyRed, 0) << "the notice keeps its own colours";
    EXPECT_TRUE(stayedOpen) << "Esc and 关闭 leave a forced dialog open";
    EXPECT_EQ(upgrades, 1) << "the upgrade command ran before the close";
    EXPECT_EQ(g_QuietClose, 1);
    EXPECT_EQ(plat::GetProfileInt(home.str() + "user.ini", "LevelUp", "LastTime", 0), 20120207)
        << "a shown dialog writes the date at once";
    loop->PumpMessages();
    EXPECT_FALSE(frame->IsWindow()) << "closed without the exit question";
}

TEST_F(FrameStartTest, WithAutomaticUpgradesOffAReminderAboutOnceAMonth) {
    Make();
    g_NoAutoup = 1;
    int upgrades = 0;
    frame->OnCommandId(kCmdAutoUpgrade, [&] { ++upgrades; });
    struct Case {
        const char* what;
        int day;  // February 2012
        INT_PTR answer;
        bool tick;
        bool shows;
        int lastAfter;
        int upgradesAfter;
    };
    // The dates are subtracted as plain yyyymmdd numbers: 20120214 - 20120115 is 99 and stays
    // quiet, 20120215 - 20120115 is 100 and reminds. OK runs the upgrade and moves the date to
    // today. Cancel moves it only when the box is ticked, and otherwise the old date remains and
    // the next check asks again.
    const Case cases[] = {
        {"99 apart", 14, IDOK, false, false, 20120115, 0},
        {"100 apart, OK", 15, IDOK, false, true, 20120215, 1},
        {"Cancel unticked", 15, IDCANCEL, false, true, 20120115, 0},
        {"Cancel ticked", 15, IDCANCEL, true, true, 20120215, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::modal::Reset();
        upgrades = 0;
        g_LevelUpLastTime = 20120115;
        // The 1 marks the file as untouched. Without it, a rewrite of the old date 20120115 could
        // not be told from no write at all.
        plat::WriteProfileString(home.str() + "user.ini", "LevelUp", "LastTime", "1");
        plat::clock_control::SetVirtualLocal(2012, 2, c.day, 9, 0, 0);
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            if (c.tick) ctx.Press(UpgradeReminderDlg::kCheckId);
            ctx.Press(static_cast<UINT>(c.answer));
        });
        frame->SendMessage(UM_CHECK_LEVEL_UP);
        EXPECT_EQ(plat::modal::Records().size(), c.shows ? 1u : 0u);
        EXPECT_EQ(g_LevelUpLastTime, c.lastAfter);
        EXPECT_EQ(upgrades, c.upgradesAfter);
        EXPECT_EQ(plat::GetProfileInt(home.str() + "user.ini", "LevelUp", "LastTime", 0), c.shows ? c.lastAfter : 1)
            << "written either way once the reminder was shown";
    }
    // A second screen is never reminded.
    GetChromeSettings().whichScreen = 1;
    plat::modal::Reset();
    plat::clock_control::SetVirtualLocal(2012, 3, 1, 9, 0, 0);
    frame->SendMessage(UM_CHECK_LEVEL_UP);
    EXPECT_TRUE(plat::modal::Records().empty());
    g_NoAutoup = 0;
}

// ---- The notice file -----------------------------------------------------------------------

TEST_F(FrameStartTest, AHandMadeNoticeReadsBackWithItsForcedZeros) {
    // The record is 2173 bytes: the mode at 0, the version at 1 to 4, the address from 5, the text
    // from 125 and the web flag at 2172. Both texts are filled to their last byte on purpose,
    // leaving no terminator in the file.
    std::string bytes(2173, '\0');
    bytes[0] = 1;
    const float v = 5.9f;
    std::memcpy(bytes.data() + 1, &v, 4);
    std::fill(bytes.begin() + 5, bytes.begin() + 124, 'A');   // address through 123
    std::fill(bytes.begin() + 125, bytes.begin() + 2172, 'T'); // text through 2171
    bytes[2172] = 1;
    home.write("tmp/needautoup.dat", bytes);
    AutoUpNotice n;
    ASSERT_EQ(ReadAutoUpNotice(&n), 1);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&n);
    // Reading forces the last byte of each text to zero, and the bytes just before keep their
    // letters. The address therefore runs from 5 to 122, which is the 118 characters expected
    // below.
    EXPECT_EQ(+raw[123], 0);
    EXPECT_EQ(+raw[2171], 0);
    EXPECT_EQ(raw[122], std::uint8_t{'A'});
    EXPECT_EQ(raw[2170], std::uint8_t{'T'});
    EXPECT_EQ(+n.mode, 1);
    // The plus sign passes a copy. The check macros take references, and a float at offset 1 of a
    // packed record cannot be bound to one.
    EXPECT_FLOAT_EQ(+n.version, 5.9f);
    EXPECT_EQ(std::strlen(n.address), 118u);
    EXPECT_EQ(+n.webAddress, 1);
    // A short file leaves the rest zero; no file is 0.
    home.write("tmp/needautoup.dat", std::string("\x02", 1));
    ASSERT_EQ(ReadAutoUpNotice(&n), 1);
    EXPECT_EQ(+n.mode, 2);
    EXPECT_EQ(+n.text[0], 0);
    std::filesystem::remove(home / "tmp/needautoup.dat");
    EXPECT_EQ(ReadAutoUpNotice(&n), 0);
    // The failed read also clears the record, so the mode 2 of the short file does not remain in
    // it.
    EXPECT_EQ(+n.mode, 0);
}

TEST_F(FrameStartTest, ALoginToTheDemoHostWritesTheNoticeOfItsVersionReply) {
    // The host is reached over a real connection, whose replies come in real time, so the virtual
    // time set up by the fixture is switched off for this test.
    loop->UseRealTime();
    plat::clock_control::SetReal();
    auto market = std::make_shared<hostsim::SyntheticMarket>(7, 150);
    hostsim::UpgradeNotice offer;
    offer.mode = 1;
    offer.version = 5.95f;
    offer.address = "http://update.example/appstore.zip";
    offer.text = plat::Utf8ToGbk("发现新版本,请升级。");
    offer.webAddress = true;
    market->SetUpgradeNotice(offer);
    hostsim::DemoHost host;
    host.SetMarket(market);
    // Started before the configuration is written, because the port that goes into it is known
    // only from then on.
    ASSERT_TRUE(host.Start());
    App("connect.cfg", "[HQHOST]\r\nHostNum=1\r\nPrimaryHost=0\r\nHostName01=模拟主站\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                           std::to_string(host.port()) + "\r\n");
    home.write("hq_cache/.keep", "");
    auto conn = std::make_unique<QuoteConnection>(0);
    // The globals only borrow these objects: conn owns the connection and rb lives in this test.
    // Both pointers are set back to null at the end, before their objects go.
    g_pMainHostConn = conn.get();
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_pRequestBuffer = &rb;
    InstallLoginServices();
    // Without this writer the reply would only be decoded into g_AutoUpNotice; the file checked
    // below is its work.
    InstallAutoUpNoticeWriter();
    g_FindFastestHost = 0;
    g_LoginTab = 1;
    INT_PTR result = 0;
    {
        LoginDlg dlg(nullptr, true);
        // Presses OK and then keeps the messages running until the login has closed the dialog.
        // The limit keeps a login that never finishes from hanging the test.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            ctx.Press(IDOK);
            commtest::PumpUntil([&] { return ctx.Done(); }, 30000);
        });
        result = dlg.DoModal();
    }
    EXPECT_EQ(result, IDOK);
    const std::string file = qtest::ReadFile(home / "tmp/needautoup.dat");
    ASSERT_EQ(file.size(), 2173u);
    EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(g_AutoUpNotice), sizeof g_AutoUpNotice))
        << "the decoder's record, byte for byte";
    AutoUpNotice n;
    ASSERT_EQ(ReadAutoUpNotice(&n), 1);
    EXPECT_EQ(+n.mode, 1);
    EXPECT_FLOAT_EQ(+n.version, 5.95f);
    EXPECT_STREQ(n.address, "http://update.example/appstore.zip");
    EXPECT_EQ(plat::GbkToUtf8(n.text), "发现新版本,请升级。");
    EXPECT_EQ(+n.webAddress, 1);
    SetWriteAutoUpNotice({});
    ReleaseLoginServices();
    g_pRequestBuffer = nullptr;
    conn->Disconnect();
    g_pMainHostConn = nullptr;
    host.Stop();
}

// ---- The product catalogue -----------------------------------------------------------------

TEST_F(FrameStartTest, TheCatalogueKeepsTheFirstOfOneIdAndCutsItsTexts) {
    const std::string longName(30, 'x');
    std::string chinese;
    for (int i = 0; i < 30; ++i) chinese += "股";
    // Covers the odd entries: a second product with ID 7, which must not replace the first, an
    // element of another name, which is skipped, an ID with blanks around it, and texts longer
    // than their fields.
    home.write("Products.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Products>\n"
                               "<Product ID=\"7\" Name=\"" + chinese + "\" Url=\"http://a/" + std::string(400, 'u') +
                               "\" NewVer=\"2.50\" LeastVer=\"1.0\" FrameVer=\"5.0\" TradeVer=\"0\" Z7JJVer=\"0\"/>\n"
                               "<Product ID=\"7\" Name=\"second\" NewVer=\"9\"/>\n"
                               "<Other ID=\"8\"/>\n"
                               "<Product ID=\" 8 \" Name=\"" + longName + "\" NewVer=\"1,5\"/>\n"
                               "</Products>\n");
    home.write("Packages.xml", "<Packages><Package ID=\"3\" Name=\"包\"/><Package ID=\"3\" Name=\"again\"/></Packages>");
    App("VynLocals.dat", "[LOCALS]\r\nNum=2\r\n[LOCAL01]\r\nID=7\r\nVERSION=1.25\r\n[LOCAL02]\r\nID=8\r\nVERSION=x\r\n");
    ProductCatalogue c;
    LoadProductInfo(c, home.str(), app.str());
    ASSERT_EQ(c.products.size(), 2u);
    EXPECT_EQ(+c.products[0].id, 7);
    // A character takes two bytes in GBK, so 47 bytes have room for 23 of them, 46 bytes in all.
    // The expected text is cut in UTF-8, where each takes three, hence 23 * 3.
    EXPECT_EQ(plat::GbkToUtf8(c.products[0].name), chinese.substr(0, 23 * 3)) << "47 bytes, no half character";
    // The address is 9 + 400 = 409 characters long in the file and is cut to 297.
    EXPECT_EQ(std::strlen(c.products[0].url), 297u);
    EXPECT_FLOAT_EQ(+c.products[0].newVer, 2.5f);
    EXPECT_EQ(+c.products[1].id, 8);
    // Reading 1,5 stops at the comma and leaves 1.
    EXPECT_FLOAT_EQ(+c.products[1].newVer, 1.0f) << "a decimal point, never the locale's comma";
    ASSERT_EQ(c.packages.size(), 1u);
    EXPECT_EQ(plat::GbkToUtf8(c.packages[0].name), "包");
    ASSERT_EQ(c.installed.size(), 2u);
    EXPECT_FLOAT_EQ(+c.installed[0].version, 1.25f);
    // VERSION=x holds no number and reads as 0, and the entry stays in the list.
    EXPECT_FLOAT_EQ(+c.installed[1].version, 0.0f);
    // Missing files: empty lists.
    ProductCatalogue none;
    qtest::TempDir empty;
    LoadProductInfo(none, empty.str(), empty.str());
    EXPECT_TRUE(none.products.empty() && none.packages.empty() && none.installed.empty());
}

// The requirements left out are 0, which the running versions of 0 used below already meet, so a
// case names only the requirement it is about.
ProductRecord Product(int id, float newVer, float least, float frame = 0, float trade = 0, float z7 = 0) {
    ProductRecord p{};
    p.id = id;
    p.newVer = newVer;
    p.leastVer = least;
    p.frameVer = frame;
    p.tradeVer = trade;
    p.z7jjVer = z7;
    return p;
}

TEST(ProductComparison, TheComparisonsAllowOneTenThousandth) {
    struct Case {
        const char* what;
        ProductRecord product;
        bool installed;
        float version;
        RunningVersions running;
        bool upgrade;
        int must;
        int aboveLeast;
    };
    const RunningVersions base{5.81f, 0, 0};
    // An offered version must lead by more than 0.0001: 1.99995 is 0.00005 short of 2.0 and counts
    // as equal, 1.9998 is 0.0002 short and does not. The frame, trading and kernel requirements
    // use the running versions, and one that is missed keeps the product off the list. The least
    // version is strict: a copy at exactly 1.0 must upgrade, one at 1.0002 need not. A product
    // that is not installed is offered but not forced.
    const Case cases[] = {
        {"older copy", Product(1, 2.0f, 0.5f), true, 1.0f, base, true, 0, 1},
        {"up to date", Product(1, 2.0f, 0.5f), true, 2.0f, base, false, 0, 1},
        {"within the tolerance is up to date", Product(1, 2.0f, 0.5f), true, 1.99995f, base, false, 0, 1},
        {"just outside the tolerance", Product(1, 2.0f, 0.5f), true, 1.9998f, base, true, 0, 1},
        {"frame 5.81 on 5.81 qualifies", Product(1, 2.0f, 0.5f, 5.81f), true, 1.0f, base, true, 0, 1},
        {"frame 5.8102 does not", Product(1, 2.0f, 0.5f, 5.8102f), true, 1.0f, base, false, 0, 1},
        {"trading version too old", Product(1, 2.0f, 0.5f, 0, 1.0f), true, 1.0f, base, false, 0, 1},
        {"trading version enough", Product(1, 2.0f, 0.5f, 0, 1.0f), true, 1.0f, RunningVersions{5.81f, 1.0f, 0}, true, 0, 1},
        {"kernel too old", Product(1, 2.0f, 0.5f, 0, 0, 3.0f), true, 1.0f, RunningVersions{5.81f, 0, 2.9f}, false, 0, 1},
        {"below the least version: must", Product(1, 2.0f, 1.5f), true, 1.0f, base, true, 1, 0},
        {"at the least version: the strict form says must", Product(1, 2.0f, 1.0f), true, 1.0f, base, true, 1, 0},
        {"just above the least version", Product(1, 2.0f, 1.0f), true, 1.0002f, base, true, 0, 1},
        {"not installed", Product(1, 2.0f, 1.5f), false, 0, base, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductCatalogue cat;
        cat.products.push_back(c.product);
        if (c.installed) cat.installed.push_back(InstalledProduct{1, c.version});
        // The repeated 1 must give one upgrade and not two, and 5, which the catalogue does not
        // have, must add nothing.
        CompareProducts(cat, {1, 1, 5}, c.running);  // twice the same, one unknown
        EXPECT_EQ(cat.upgrades.size(), c.upgrade ? 1u : 0u);
        EXPECT_EQ(cat.mustUpgrade, c.must);
        EXPECT_EQ(+cat.products[0].aboveLeast, c.aboveLeast);
        // -1 is not a value any case expects, so a call that left it alone would fail.
        int forced = -1;
        EXPECT_EQ(GetProductUpgradeInfo(cat, &forced), "");
        EXPECT_EQ(forced, c.must);
    }
    ProductCatalogue cat;
    cat.products.push_back(Product(1, 2.0f, 0.5f));
    // The product is not installed and would be offered to a user who has it listed, as the last
    // case above shows, so the empty list is what keeps it out.
    CompareProducts(cat, UserProductList(), RunningVersions{});
    EXPECT_TRUE(cat.upgrades.empty()) << "the user's list is empty";
}

}  // namespace
