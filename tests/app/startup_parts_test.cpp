// Pieces of the start and the exit on their own: the overlay settings file,
// the second screen's switches, the internal link dispatcher, the registered
// messages between programs, the demo's host process and the host's own end
// when its parent is gone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/login/login_config.h"
#include "app/main_app.h"
#include "app/snapshot.h"
#include "app/startup/demo.h"
#include "app/startup/overlay_settings.h"
#include "app/startup/shared_state.h"
#include "config_fixture.h"
#include "controls/frame_hooks.h"
#include "core/chart_settings.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "info/internal_url.h"
#include "kline/unit/kline_context.h"
#include "modules/trade_launch.h"
#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/socket.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using cfgtest::ConfigTest;

// ---- "overlap.dat" ----

// One half: on flag, mode, count, markets and codes as the file has them, the
// rest of the half filled with `fill`.
void PutHalf(std::uint8_t* half, std::uint16_t mode, std::int16_t count, std::vector<std::uint16_t> markets,
             std::vector<std::string> codes, std::uint8_t fill) {
    // The whole half is filled first, so that bytes the loader or the writer should leave alone
    // can be recognised later by their value.
    std::memset(half, fill, 449);
    half[0] = 1;
    // The numbers sit at the odd offsets 1 and 3, so they are copied byte by byte rather than
    // stored through a pointer that would need alignment.
    std::memcpy(half + 1, &mode, 2);
    std::memcpy(half + 3, &count, 2);
    // The 27 bytes are three 2-byte markets at 5 to 10 and three 7-byte code slots at 11 to 31.
    // Zeroing them gives a code of up to six characters its terminator. More than three entries
    // would run past this area.
    std::memset(half + 5, 0, 27);
    for (std::size_t i = 0; i < markets.size(); ++i) std::memcpy(half + 5 + 2 * i, &markets[i], 2);
    for (std::size_t i = 0; i < codes.size(); ++i) std::memcpy(half + 11 + 7 * i, codes[i].c_str(), codes[i].size());
}

// The K-line overlays and the intraday ones are globals, so both are cleared before and after each
// test; otherwise one test's list would pass for another's loaded file.
class OverlayFileTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
        ClearZstOverlays();
    }
    void TearDown() override {
        std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
        ClearZstOverlays();
        ConfigTest::TearDown();
    }
    std::vector<std::uint8_t> File() const {
        const std::string s = qtest::ReadFile(home / "overlap.dat");
        return std::vector<std::uint8_t>(s.begin(), s.end());
    }
    void Write(const std::vector<std::uint8_t>& bytes) { home.write("overlap.dat", bytes); }
};

TEST_F(OverlayFileTest, OnlyExchangeInstrumentsOfTheKLineHalfKeepTheirCodes) {
    // The file is two halves of 449 bytes, the K-line half first and the intraday half from offset
    // 449.
    std::vector<std::uint8_t> file(898);
    PutHalf(file.data(), 2, 3, {0, 5, 1}, {"000001", "00700", "600000"}, 0xAB);
    PutHalf(file.data() + 449, 1, 2, {47, 1}, {"IF1203", "600001"}, 0xCD);
    Write(file);
    ASSERT_EQ(LoadOverlaySettings(), 1);

    // The record is read as raw bytes because the checks concern file offsets: 0 and 449 are the
    // on flags of the two halves, both written as 1 by PutHalf.
    const auto* rec = reinterpret_cast<const std::uint8_t*>(&g_OverlaySet);
    EXPECT_EQ(rec[0], 0) << "on flags cleared";
    EXPECT_EQ(rec[449], 0);
    EXPECT_EQ(int{g_OverlaySet.count}, 3) << "the count stays";
    EXPECT_STREQ(g_OverlaySet.codes[0], "000001");
    EXPECT_EQ(g_OverlaySet.codes[1][0], 0) << "market 5 loses its code";
    // Only the first byte of the code is zeroed. "00700" becomes an empty string with "0700" still
    // behind it, and those bytes go back to the file on saving.
    EXPECT_EQ(std::string(g_OverlaySet.codes[1] + 1), "0700");
    EXPECT_STREQ(g_OverlaySet.codes[2], "600000");
    EXPECT_EQ(int{g_OverlaySet.axisMode}, 2);
    // The intraday half keeps every code, whatever its market.
    EXPECT_EQ(int{g_ZstOverlays.count}, 2);
    EXPECT_EQ(int{g_ZstOverlays.markets[0]}, 47);
    EXPECT_STREQ(g_ZstOverlays.codes[0], "IF1203");
    EXPECT_STREQ(g_ZstOverlays.codes[1], "600001");

    // Written back whole: the K-line half as loaded, the intraday half's list put back
    // (mode 0) and the rest of both halves as they were.
    g_ZstOverlays.count = 1;
    // The intraday count was lowered from 2 to 1 after loading, so the saved file shows whether
    // the list in use is written and not the one that was read.
    ASSERT_TRUE(SaveOverlaySettings());
    const std::vector<std::uint8_t> saved = File();
    ASSERT_EQ(saved.size(), 898u);
    // The expected file is the original with single bytes changed, so any other difference fails
    // the comparison.
    std::vector<std::uint8_t> want = file;
    want[0] = 0;
    // The second code slot starts at 11 + 7 = 18; this is the code of market 5 that loading
    // emptied.
    want[11 + 7] = 0;
    want[449] = 0;
    // The intraday mode was 1 in the file and comes back as 0. The two lines after it are the
    // count 1, low byte first.
    want[449 + 1] = want[449 + 2] = 0;
    want[449 + 3] = 1;
    want[449 + 4] = 0;
    EXPECT_EQ(saved, want);
}

TEST_F(OverlayFileTest, CountsBeyondTheSlotsAndLengthsOtherThanTheRecord) {
    std::vector<std::uint8_t> file(898);
    // The count claims seven entries but there are only three slots. A loop that trusted it would
    // clear bytes behind the codes.
    PutHalf(file.data(), 0, 7, {5, 9, 2}, {"AAAAAA", "BBBBBB", "CCCCCC"}, 0x11);
    PutHalf(file.data() + 449, 0, 0, {}, {}, 0);
    Write(file);
    ASSERT_EQ(LoadOverlaySettings(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_OverlaySet.codes[i][0], 0) << i;
    EXPECT_EQ(int{g_OverlaySet.count}, 7);
    // Offset 32 is the first byte after the slots, 11 + 3 x 7, and still holds the fill value.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&g_OverlaySet)[32], 0x11) << "past the slots nothing is cleared";

    // Market 5 would lose its code if the entry were visited. With a count of -1 it keeps it,
    // which shows that the count is treated as signed.
    PutHalf(file.data(), 0, -1, {5}, {"DDDDDD"}, 0);
    Write(file);
    ASSERT_EQ(LoadOverlaySettings(), 1);
    EXPECT_STREQ(g_OverlaySet.codes[0], "DDDDDD") << "a negative count has no entries";

    // A short file leaves the settings as they are.
    std::vector<std::uint8_t> shortFile(file.begin(), file.begin() + 897);
    // The first code is changed as well, so a file one byte too short that was loaded in part
    // would show as "EDDDDD".
    shortFile[11] = 'E';
    Write(shortFile);
    EXPECT_EQ(LoadOverlaySettings(), 0);
    EXPECT_STREQ(g_OverlaySet.codes[0], "DDDDDD");
    EXPECT_FALSE(logs.empty());
    plat::DeleteFile((home / "overlap.dat").string());
    EXPECT_EQ(LoadOverlaySettings(), 0);
}

// ---- The second screen ----

TEST_F(ConfigTest, ASecondScreenCopyDownloadsNothingAndLinksItsButtons) {
    // The first half of the test is the control: on screen 1 the call must change neither the
    // download switch nor the button targets.
    GetChromeSettings().whichScreen = 1;
    g_CanDown = 1;
    g_DayWriteDisk = 1;
    g_NoAutoup = 0;
    ApplySecondScreenSwitches();
    EXPECT_EQ(g_CanDown, 1) << "the first screen keeps its switches";
    EXPECT_TRUE(GetChromeSettings().buttonTarget[0].empty());

    GetChromeSettings().whichScreen = 2;
    // One flag is set beforehand, so the loop below can tell that the call clears it and does not
    // merely find it false.
    GetChromeSettings().buttonTargetLocal[2] = true;
    ApplySecondScreenSwitches();
    EXPECT_EQ(g_CanDown, 0);
    EXPECT_EQ(g_DayWriteDisk, 0);
    EXPECT_EQ(g_NoAutoup, 1);
    const std::string want[4] = {"treeid://HOTBLOCK", "treeid://SORT67", "treeid://F3", "treeid://MYPAD"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GetChromeSettings().buttonTarget[i], want[i]);
        EXPECT_FALSE(GetChromeSettings().buttonTargetLocal[i]) << "never started as a program";
    }
    g_NoAutoup = 0;
    g_CanDown = 1;
}

// ---- The internal link dispatcher ----

TEST_F(ConfigTest, InternalLinksRunCommandsAndWebPagesOpenInTheBrowser) {
    qtest::TempDir bin;
    const std::string opener = bin.str() + "opener.sh";
    const std::string record = bin.str() + "opened.txt";
    // The script writes only its first argument. An address split at its space would therefore be
    // recorded cut short.
    qtest::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + record + "\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    plat::SetDesktopOpener({opener});
    std::vector<std::string> ran;
    // The handler records each command path and accepts only F3, so the list of paths shows which
    // links got past the dispatcher's own checks.
    SetInternalLinkHandler([&](plat::Window*, const std::string& path, int) {
        ran.push_back(path);
        return path == "F3" ? 1 : 0;
    });
    InstallInternalUrlDispatch();
    const FrameHooks& h = GetFrameHooks();

    h.dispatchInternalUrl(nullptr, "treeid://F3", 0);
    // This question also has an effect: the uppercase link runs its command, which is where
    // HOTBLOCK in the list below comes from. It answers 1 although the handler returned 0 for it.
    EXPECT_EQ(h.isTreeIdUrl("TREEID://HOTBLOCK"), 1);
    EXPECT_EQ(h.isTreeIdUrl("https://example.com/"), 0) << "a web page is left to the browser strip";
    EXPECT_EQ(DispatchInternalUrl(nullptr, "treeid://../../etc", 0), 0) << "not a command path";
    EXPECT_EQ(DispatchInternalUrl(nullptr, "file:///etc/passwd", 0), 0);
    EXPECT_EQ(DispatchInternalUrl(nullptr, "C:\\vuro\\x.exe", 0), 0);
    // The two entries come from the treeid links above; the refused path, the file address and the
    // program path never reached the handler.
    EXPECT_EQ(ran, (std::vector<std::string>{"F3", "HOTBLOCK"}));
    EXPECT_EQ(DispatchInternalUrl(nullptr, "https://example.com/a b", 0), 1);
    std::string opened;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until && !(plat::ReadWholeFile(record, opened) && !opened.empty()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(opened, "https://example.com/a b\n") << "one argument, as given";
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    SetInternalLinkHandler({});
    plat::SetDesktopOpener({"xdg-open"});
    ResetFrameChrome();
}

TEST_F(ConfigTest, TheTradeLauncherStartsAProgramInItsFolder) {
    qtest::TempDir bin;
    const std::string prog = bin.str() + "trade.sh";
    // The first line of the output is the working folder and each argument follows on its own
    // line, which makes the splitting of the command line visible.
    qtest::WriteFile(prog, "#!/bin/sh\npwd > where.txt\nprintf '%s\\n' \"$@\" >> where.txt\n");
    ASSERT_EQ(::chmod(prog.c_str(), 0755), 0);
    InstallTradeLauncher();
    EXPECT_EQ(GetFrameHooks().launchTradeClient(prog, "TYPE:11 \"a b\""), 1);
    std::string out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The file exists as soon as pwd has run, so its presence is not enough; the wait ends when
    // the last argument has been written.
    while (std::chrono::steady_clock::now() < until &&
           !(plat::ReadWholeFile(bin.str() + "where.txt", out) && out.find("a b") != std::string::npos))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The quoted part arrives as one argument without its quotes: two arguments in all, started in
    // the program's own folder.
    EXPECT_EQ(out, bin.path().string() + "\nTYPE:11\na b\n");
    EXPECT_EQ(GetFrameHooks().launchTradeClient(bin.str() + "missing.exe", ""), 0);
    ResetFrameChrome();
}

// ---- Registered messages ----

TEST_F(ConfigTest, FolderMessagesReachTheFoldersProgramAndPlainOnesEveryProgram) {
    qtest::TempDir ipcDir;
    // The endpoints live in a temporary directory, so programs running outside the test are not
    // counted among the receivers.
    plat::SetIpcDirectory(ipcDir.str());
    g_AppPath = app.str();
    RegisterProgramMessages();
    std::string folderName = app.str();
    // The folder becomes part of the message name with its slashes turned into spaces: "/tmp/x/"
    // gives " tmp x Query_Account".
    for (char& c : folderName)
        if (c == '/') c = ' ';
    EXPECT_EQ(g_RegisteredMessages[kRegQueryAccount].name, folderName + "Query_Account");
    EXPECT_EQ(g_RegisteredMessages[kRegCloseClientFolder].name, folderName + "_CLOSECLIENT");
    EXPECT_EQ(g_RegisteredMessages[kRegCloseClient].name, "_CLOSECLIENT");
    EXPECT_EQ(g_RegisteredMessages[kRegTradeStock].name, "Stock");
    EXPECT_NE(g_RegisteredMessages[kRegCloseClient].id, g_RegisteredMessages[kRegCloseClientFolder].id);

    // Two other programs: one of our folder (its endpoint), one elsewhere.
    std::mutex m;
    // The waiting loop only sleeps and pumps nothing, so the handlers have to run on other threads
    // and the lists need the lock. They are declared before the endpoints and so outlive them.
    std::vector<std::string> ours, theirs;
    plat::IpcEndpoint own, other;
    qtest::TempDir elsewhere;
    ASSERT_TRUE(own.Open(app.str(), [&](const plat::IpcMessage& msg) {
        std::lock_guard lk(m);
        ours.push_back(msg.name);
        return LRESULT{0};
    }));
    ASSERT_TRUE(other.Open(elsewhere.str(), [&](const plat::IpcMessage& msg) {
        std::lock_guard lk(m);
        theirs.push_back(msg.name);
        return LRESULT{0};
    }));
    // The result is the number of programs reached: one here by folder, and one below by the plain
    // name.
    EXPECT_EQ(PostRegisteredMessage(kRegExitGetmsg, 1, 0), 1);
    EXPECT_EQ(PostRegisteredMessage(kRegCloseClient, 0, 0), 1) << "every other program; not our folder's endpoint";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard lk(m);
            // The lock is held only for this look at the lists; sleeping with it held would keep
            // the handlers from storing anything.
            if ((ours.size() >= 1 && theirs.size() >= 1) || std::chrono::steady_clock::now() > until) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Both endpoints are closed before the lists are read without the lock.
    own.Close();
    other.Close();
    EXPECT_EQ(ours, (std::vector<std::string>{folderName + "Exit_Getmsg"}));
    EXPECT_EQ(theirs, (std::vector<std::string>{"_CLOSECLIENT"}));
    plat::SetIpcDirectory("");
}

// ---- The demo's host ----

std::string DemoHostProgram() { return std::string(QOVA_BINARY_DIR) + "/bin/qova-demohost"; }

// Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH counts as gone:
// a process that may not be signalled still exists, and so does a finished child that has not been
// waited for.
bool Gone(int pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

bool WaitGone(int pid, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!Gone(pid)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(ConfigTest, TheDemoFolderIsSeededWithoutReplacingAndPointsAtItsHost) {
    qtest::TempDir share;
    // Each entry checks one rule after the start: HostNum 2 must become 1, HostName02 must vanish,
    // AutoLogo must turn to 1 and TitleName must survive.
    share.write("connect.cfg", "[Other]\r\nAutoLogo=0\r\nTitleName=Demo\r\n[HQHOST]\r\nHostNum=2\r\nHostName02=old\r\n");
    share.write("formulas/a.qfm", "x");
    share.write("user.ini", "shipped");
    // This is the one file that both folders hold, so it shows that seeding copies only what is
    // absent.
    app.write("user.ini", "mine");
    std::string folder;
    ASSERT_TRUE(PrepareDemoFolder(app.str(), share.str(), folder));
    EXPECT_EQ(folder, app.str());
    EXPECT_EQ(qtest::ReadFile(app / "user.ini"), "mine") << "what is there is kept";
    EXPECT_EQ(qtest::ReadFile(app / "formulas/a.qfm"), "x");

    DemoHostProcess host;
    std::string error;
    ASSERT_TRUE(host.Start(folder, DemoHostProgram(), 10000, &error)) << error;
    ASSERT_GT(host.Port(), 0);
    const std::string cfg = folder + "connect.cfg";
    EXPECT_EQ(plat::GetProfileInt(cfg, "HQHOST", "HostNum", 0), 1);
    EXPECT_EQ(plat::GetProfileString(cfg, "HQHOST", "IPAddress01", ""), "127.0.0.1");
    EXPECT_EQ(plat::GetProfileInt(cfg, "HQHOST", "Port01", 0), host.Port());
    EXPECT_EQ(plat::GetProfileString(cfg, "HQHOST", "HostName02", "none"), "none") << "the old list is gone";
    EXPECT_EQ(plat::GetProfileInt(cfg, "Other", "AutoLogo", 0), 1);
    EXPECT_EQ(plat::GetProfileString(cfg, "Other", "TitleName", ""), "Demo");
    EXPECT_EQ(qtest::ReadFile(app / "tmp/demohost.port"), std::to_string(host.Port()) + "\n");
    plat::Socket probe;
    EXPECT_TRUE(probe.Connect("127.0.0.1", host.Port(), 2000).ok()) << "the host listens";
    probe.Close();
    // The process number is taken before Stop. Gone is then asked at once, without polling, so
    // Stop must already have waited for the process to end.
    const int pid = host.Pid();
    host.Stop();
    EXPECT_TRUE(Gone(pid));

    // A program that is no host never writes its port: the start fails in time.
    qtest::TempDir bin;
    qtest::WriteFile(bin.str() + "silent.sh", "#!/bin/sh\nsleep 5\n");
    ASSERT_EQ(::chmod((bin.str() + "silent.sh").c_str(), 0755), 0);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(host.Start(folder, bin.str() + "silent.sh", 300, &error));
    // The script sleeps for 5 seconds, so returning in under 3 shows that Start gives up at its
    // 300 ms limit and does not wait for the program to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_NE(error.find("did not say its port"), std::string::npos) << error;
    EXPECT_FALSE(host.Running());
}

TEST(DemoHost, EndsWhenItsParentIsGone) {
    qtest::TempDir dir;
    // The parent: a shell that starts the host in the background and ends.
    const std::string portFile = dir.str() + "port";
    plat::Process parent;
    // In the script $0 is the host program, $1 the port file and $2 the file for the host's
    // process number. $$ is the shell itself, the parent the host is told to watch. The sleep
    // keeps the shell alive long enough for the host to be seen serving.
    ASSERT_TRUE(plat::StartProgram({"/bin/sh", "-c",
                                    "\"$0\" --port 0 --port-file \"$1\" --parent $$ & echo $! > \"$2\"; sleep 1",
                                    DemoHostProgram(), portFile, dir.str() + "pid"},
                                   {}, &parent));
    std::string pidText, port;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until &&
           !(plat::ReadWholeFile(portFile, port) && !port.empty() && plat::ReadWholeFile(dir.str() + "pid", pidText)))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(port.empty()) << "the port file";
    // The closing newline shows that the port was written to its end.
    EXPECT_EQ(port.back(), '\n');
    const int host = std::atoi(pidText.c_str());
    // atoi gives 0 for unreadable text, and kill with 0 would signal this test's own process
    // group, so the test stops here first.
    ASSERT_GT(host, 0);
    EXPECT_FALSE(Gone(host)) << "serves while its parent lives";
    ASSERT_TRUE(parent.Wait(5000));
    // The host is the shell's child and not this process's, so it cannot be waited for and its end
    // is found by polling.
    EXPECT_TRUE(WaitGone(host, 4000)) << "ends within about a second of its parent";
    if (!Gone(host)) kill(host, SIGKILL);
}

// ---- The snapshot's report ----

TEST(Snapshot, TheReportSitsBesideThePicture) {
    EXPECT_EQ(SnapshotReportPath("/a/b/demo_offscreen.png"), "/a/b/demo_offscreen.txt");
    // Only a dot in the last path component starts an extension; the one in "/a.b" belongs to a
    // folder, so ".txt" is appended.
    EXPECT_EQ(SnapshotReportPath("/a.b/picture"), "/a.b/picture.txt");
}

}  // namespace
