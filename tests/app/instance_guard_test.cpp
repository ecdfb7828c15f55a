// The single-instance guard against a running copy in another process (this
// test binary started again to hold a program folder's lock), through the
// start-up of the application object; the test that leaves no trace; and the
// copies of a two-screen set-up finding each other over the message channel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/main_app.h"
#include "app/startup/instance_guard.h"
#include "app/startup/log_writer.h"
#include "app/startup/risk_disclosure_dlg.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "config_fixture.h"
#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace {

// The running copy: this binary with "--qova-guard-holder FOLDER" takes the
// folder's lock, says so in FOLDER/holder.ready, and holds it until it is ended.
const int g_guardHolder = [] {
    // This runs while globals are initialised, before main, where no argument list is at hand; the
    // kernel's copy holds the arguments separated by zero bytes.
    std::ifstream cmd("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(cmd, a, '\0');) args.push_back(a);
    // Index 0 is the program, 1 the switch and 2 the folder. An ordinary test run returns here and
    // goes on to main.
    if (args.size() < 3 || args[1] != "--qova-guard-holder") return 0;
    plat::InstanceLock lock;
    const bool got = lock.Acquire(args[2]) == plat::InstanceLockResult::Acquired;
    // Either outcome is written, so the parent can tell a refused lock from a holder that never
    // started. The temporary stream closes at the end of the statement, before the long wait.
    std::ofstream(args[2] + "/holder.ready") << (got ? "held" : "refused");
    // 600 rounds of 100 ms: a holder whose parent died ends by itself after about a minute.
    for (int i = 0; i < 600; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Ends the process here, so the holder never reaches main and runs no tests of its own.
    std::_Exit(0);
    return 1;
}();

std::string SelfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Holds a folder's lock in a second process for as long as the object lives. The constructor
// returns once the holder has reported, or after 20 seconds with a failed expectation; the
// destructor ends the process and waits for it. Declare it after the folder it uses, so that the
// holder is gone before the folder is removed.
class RunningCopy {
public:
    explicit RunningCopy(const std::string& folder) {
        std::string error;
        EXPECT_TRUE(plat::StartProgram({SelfPath(), "--qova-guard-holder", folder}, {}, &proc_, &error)) << error;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text;
        // The file may be seen between its creation and its write: wait for its text.
        while (std::chrono::steady_clock::now() < until &&
               !(plat::ReadWholeFile(folder + "/holder.ready", text) && !text.empty()))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Fails for "refused" as well as for an empty text after the time limit.
        EXPECT_EQ(text, "held");
    }
    ~RunningCopy() {
        proc_.Terminate();
        proc_.Wait(5000);
    }

private:
    plat::Process proc_;
};

// Replaces message boxes with a sink that records text and flags, and runs the application
// object's start-up against folders prepared by ConfigTest. TearDown gives back what a start may
// leave in the process: the program lock, the sink and the open log.
class GuardTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            boxFlags.push_back(flags);
            // An answer of 0 means the test has no preference, and the box's default answer is
            // used.
            return answer ? answer : DefaultMessageAnswer(flags);
        });
    }
    void TearDown() override {
        plat::ReleaseProgramLock();
        SetMessageBoxSink({});
        g_Log.Close();
        cfgtest::ConfigTest::TearDown();
    }
    // A start that, past the guard, stops at the version file (the HK edition
    // without its host file), so that nothing beyond the guard matters here.
    std::string Start(const std::string& other, const std::string& version = "", std::vector<std::string> args = {}) {
        // The first argument adds lines to [Other], the second to [Version] after HKVersion, so a
        // case can set keys in both sections.
        App("connect.cfg", "[Other]\r\n" + other + "[Version]\r\nHKVersion=1\r\n" + version);
        StartOptions o;
        o.appDir = app.str();
        o.homeDir = home.str();
        o.args = std::move(args);
        CMainApp a(std::move(o));
        a.InitInstance();
        // The outcome and the step are copied out because the application object ends with this
        // function.
        refused = a.refused;
        std::string step = a.FailedStep();
        a.ExitInstance(0);
        return step;
    }

    std::vector<std::string> boxes;
    std::vector<UINT> boxFlags;
    int answer = 0;
    int refused = 0;
};

const char* const kOnlyOne = "一个目录下只能运行一个本系统!";
const char* const kAsk = "您已经在同一目录下运行了相同类型的本系统,继续运行可能会造成冲突.\n是否继续?";

TEST_F(GuardTest, ASecondCopyInTheFolderIsRefusedAskedAboutOrLetThrough) {
    // One holder serves the whole table, so the cases differ only in settings, arguments and
    // answer.
    RunningCopy running(app.str());
    struct Case {
        const char* name;
        std::string other, version;
        std::vector<std::string> args;
        int answer;
        std::vector<std::string> boxes;
        bool goesOn;
    };
    // The last two rows differ only in WhichScreen: with 1 the OnlyOne setting is passed over,
    // with 2 it refuses as usual.
    const Case cases[] = {
        {"OnlyOne refuses", "OnlyOne=1\r\n", "", {}, 0, {kOnlyOne}, false},
        {"asked, Cancel", "", "", {}, IDCANCEL, {kAsk}, false},
        {"asked, OK", "", "", {}, IDOK, {kAsk}, true},
        {"nodetect asks nothing", "OnlyOne=1\r\n", "", {"nodetect"}, 0, {}, true},
        {"terminal mode wins over OnlyOne", "OnlyOne=1\r\nTerminalMode=1\r\n", "", {}, 0, {}, true},
        {"the first screen of two goes on", "OnlyOne=1\r\n", "WhichScreen=1\r\n", {}, 0, {}, true},
        {"the second screen is guarded", "OnlyOne=1\r\n", "WhichScreen=2\r\n", {}, 0, {kOnlyOne}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        boxFlags.clear();
        answer = c.answer;
        // A case that goes on creates this folder, so it is removed before each case to make the
        // check at the end of the loop meaningful.
        std::filesystem::remove_all(home.path() / "hq_cache");
        const std::string step = Start(c.other, c.version, c.args);
        // The edition's test notice comes after the guard; only the guard's boxes count here.
        std::vector<std::string> guardBoxes;
        for (const std::string& b : boxes)
            if (b == kOnlyOne || b == kAsk) guardBoxes.push_back(b);
        EXPECT_EQ(guardBoxes, c.boxes);
        EXPECT_EQ(step, c.goesOn ? "version file" : "guard");
        EXPECT_EQ(refused, c.goesOn ? 0 : 1);
        if (!boxes.empty() && boxes[0] == kOnlyOne) {
            // The mask keeps the icon bits of the flags, so the buttons do not matter here; the
            // question below is compared with its full flags.
            EXPECT_EQ(boxFlags[0] & 0xF0, static_cast<UINT>(MB_ICONERROR));
        }
        if (!boxes.empty() && boxes[0] == kAsk) {
            EXPECT_EQ(boxFlags[0], static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
        }
        EXPECT_EQ(plat::FolderExists(home.str() + "hq_cache"), c.goesOn) << "a refused copy makes nothing";
    }
}

TEST_F(GuardTest, AnotherFolderStartsWithoutAQuestion) {
    qtest::TempDir elsewhere;
    RunningCopy running(elsewhere.str());
    EXPECT_EQ(Start("OnlyOne=1\r\n"), "version file");
    // Other boxes may appear past the guard, so only the absence of the refusal is checked.
    for (const std::string& b : boxes) EXPECT_NE(b, kOnlyOne);
    // Shows that the holder was really running, so the start did not pass merely because nothing
    // held a lock.
    EXPECT_EQ(IsProgramRunningIn(elsewhere.str()), 1);
}

TEST_F(GuardTest, TheRunningTestLeavesNoTrace) {
    qtest::TempDir folder;
    EXPECT_EQ(IsProgramRunningIn(folder.str()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / plat::kInstanceLockFileName)) << "no file made";
    {
        // The inner scope ends the holder before its folder is removed.
        RunningCopy running(folder.str());
        EXPECT_EQ(IsProgramRunningIn(folder.str()), 1);
        EXPECT_EQ(IsProgramRunningIn(folder.str()), 1) << "asking twice changes nothing";
    }
    // Asked while nothing ran, the folder can still be taken.
    qtest::TempDir fresh;
    EXPECT_EQ(IsProgramRunningIn(fresh.str()), 0);
    plat::InstanceLock lock;
    // Would fail if asking had kept the lock or left one behind.
    EXPECT_EQ(lock.Acquire(fresh.str()), plat::InstanceLockResult::Acquired);
}

TEST_F(GuardTest, ARefusedCopyAppendsItsLogLinesToTheRunningCopysLog) {
    RunningCopy running(app.str());
    // The fixed date and time decide both the file name, vuro_20120206.log, and the stamps
    // compared below.
    plat::clock_control::SetVirtualLocal(2012, 2, 6, 9, 30, 0);
    const std::string log = app.str() + "vuro_20120206.log";
    // Text already in the file must stay at the front, which shows that the log is opened for
    // appending.
    qtest::WriteFile(log, "earlier\r\n");
    EXPECT_EQ(Start("HasLog=1\r\nOnlyOne=1\r\n"), "guard");
    // The per cent sign has to reach the file unchanged and not be taken as the start of a format.
    DataLog("refused copy: 50% done");
    g_Log.Close();
    plat::clock_control::SetReal();
    const std::string text = plat::GbkToUtf8(qtest::ReadFile(log));
    // rfind with position 0 tests for a beginning: it gives 0 only if the text starts with the
    // expected lines.
    EXPECT_EQ(text.rfind("earlier\r\n日志开启时间:2012-02-06 09:30:00\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("09:30:00 refused copy: 50% done\r\n"), std::string::npos) << text;
}

TEST_F(GuardTest, StartUpOpensTheDailyLogOnlyWithHasLog) {
    plat::clock_control::SetVirtualLocal(2012, 2, 6, 9, 30, 0);
    EXPECT_EQ(Start("HasLog=0\r\n"), "version file");
    EXPECT_FALSE(g_Log.IsOpen());
    EXPECT_TRUE(plat::FindFiles(app.str() + "*.log", plat::ListKind::Files).empty()) << "HasLog=0 makes no file";
    EXPECT_EQ(Start("HasLog=1\r\n"), "version file");
    // The log outlives ExitInstance in Start, so the test closes it itself.
    EXPECT_TRUE(g_Log.IsOpen());
    EXPECT_EQ(g_Log.Path(), app.str() + "vuro_20120206.log");
    // Closed while the virtual clock still runs, because the closing line carries the time and is
    // compared below.
    g_Log.Close();
    plat::clock_control::SetReal();
    const std::string text = plat::GbkToUtf8(qtest::ReadFile(app.str() + "vuro_20120206.log"));
    EXPECT_EQ(text.rfind("日志开启时间:2012-02-06 09:30:00\r\n", 0), 0u) << text;
    const std::string tail = "日志关闭时间:09:30:00\r\n\r\n";
    // Without this a shorter text would make the start position wrap around and substr throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(GuardTest, RefusingTheRiskDisclosureAtTheFirstUseEndsTheStart) {
    App("connect.cfg", "[Other]\r\n");
    App("declare.txt", "投资有风险，入市需谨慎。\r\n");
    // A global that later tests would see, so it is set back to 0 at the end.
    g_RiskDisclosureMode = 1;  // an edition that shows it at start-up
    struct Case {
        INT_PTR press;
        std::string step;
    };
    for (const Case& c : {Case{IDCANCEL, "risk disclosure"}, Case{IDOK, "network areas"}}) {
        SCOPED_TRACE(c.step);
        std::filesystem::remove(home.path() / "user.ini");  // the first use: VynUseCount becomes 1
        bool agreeEnabled = false;
        // Drops the script of the previous pass, which refers to variables of that pass.
        plat::modal::Reset();
        // Installed before InitInstance, since the dialog opens and is answered inside that call.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<RiskDisclosureDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            // Read before the tick, because ticking the box is what enables the button.
            agreeEnabled = dlg->IsItemEnabled(IDOK);
            if (c.press == IDOK) dlg->ClickItem(RiskDisclosureDlg::kCheckId);
            ctx.Press(c.press);
        });
        // Past the disclosure the network-area table is made; stop it there with a cancelled area choice.
        StartOptions o;
        o.appDir = app.str();
        o.homeDir = home.str();
        CMainApp a(std::move(o));
        const int ok = a.InitInstance();
        // Both passes end the start early; what differs is the step at which it stops.
        EXPECT_EQ(ok, 0);
        if (c.press == IDCANCEL) {
            EXPECT_EQ(a.FailedStep(), "risk disclosure");
        } else {
            EXPECT_NE(a.FailedStep(), "risk disclosure");
            EXPECT_EQ(g_CheckRisk, 1);
        }
        EXPECT_FALSE(agreeEnabled) << "CheckRisk 0: 同意 waits for the tick";
        a.ExitInstance(0);
        // The quit message is posted first so that Run returns; the loop handles what is still
        // queued, and nothing is carried into the next pass.
        plat::PostQuitMessage(0);
        plat::EventLoop::Get().Run();
    }
    g_RiskDisclosureMode = 0;
    plat::modal::Reset();
}

TEST(ScreenCopyTitle, PrefixesOfBothCopiesAndPropertyDialogs) {
    struct Case {
        const char* title;
        bool second;
        bool match;
    };
    // Lengths are GBK bytes: five characters and the V make 11 for the first copy. The second
    // copy's prefix is 18 bytes, and without its closing bracket it no longer matches. The V keeps
    // the first prefix from matching a second-screen title.
    const Case cases[] = {
        {"澄屿策研家V6.20 行情", false, true},
        {"澄屿策研家V", false, true},
        {"澄屿策研家", false, false},             // 10 bytes: short of the prefix
        {"澄屿策研家V6.20 属性", false, false},   // a property dialog
        {"澄屿策研家(第二屏)V6.20", false, false},
        {"澄屿策研家(第二屏)V6.20", true, true},
        {"澄屿策研家(第二屏)", true, true},
        {"澄屿策研家(第二屏", true, false},
        {"澄屿策研家V6.20", true, false},
        {"穹岱汐集成版证券分析交易系统V5.81", false, false},  // the default title never matches
    };
    for (const Case& c : cases) EXPECT_EQ(IsScreenCopyTitle(c.title, c.second), c.match) << c.title;
}

TEST(ScreenCopyChannel, TheSwitchRaisesTheFirstMatchingWindowOfTheOtherCopy) {
    qtest::TempDir ipc, mine, other;
    // A private channel folder keeps this test apart from copies running on the same machine.
    plat::SetIpcDirectory(ipc.str());
    // Atomic, so that the handler may set it from another thread than the one reading it.
    std::atomic<std::uint64_t> raised{0};
    ScreenCopyChannel there;
    ASSERT_TRUE(there.Open(other.str(), CopyChannelHandlers{
                                            [] {
                                                // The order matters. For the first copy, 7 has the
                                                // right prefix but is a property dialog and 8
                                                // belongs to the second screen, so 9 is the answer;
                                                // for the second copy it is 8.
                                                return std::vector<CopyWindow>{
                                                    {7, "澄屿策研家V6.20 属性"},
                                                    {8, "澄屿策研家(第二屏)V6.20"},
                                                    {9, "澄屿策研家V6.20"},
                                                };
                                            },
                                            [&](std::uint64_t w) { raised = w; }}));
    ScreenCopyChannel here;
    // This side offers no windows and has no raise handler, so whatever gets raised must come from
    // the other channel.
    ASSERT_TRUE(here.Open(mine.str(), CopyChannelHandlers{[] { return std::vector<CopyWindow>{}; }, {}}));
    EXPECT_TRUE(here.RaiseOther(false));
    EXPECT_EQ(raised.load(), 9u) << "the property dialog is skipped";
    // Set back so that the next check cannot pass on the old value.
    raised = 0;
    EXPECT_TRUE(here.RaiseOther(true));
    EXPECT_EQ(raised.load(), 8u);
    there.Close();
    raised = 0;
    EXPECT_FALSE(here.RaiseOther(false)) << "no other copy: nothing happens";
    EXPECT_EQ(raised.load(), 0u);
    here.Close();
    plat::SetIpcDirectory("");
}

}  // namespace
