// The frame's outside programs, trading entries and automatic upgrade, the about
// box and the system status. Programs are scripts in a temporary folder that
// record their arguments and working folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "app/frame/frame_commands.h"
#include "app/frame/frame_programs.h"
#include "app/login/login_config.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "app/startup/about_dlg.h"
#include "app/startup/system_status_dlg.h"
#include "comm/host_list.h"
#include "comm/login_decoders.h"
#include "config_fixture.h"
#include "core/bar_files.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "info/internal_url.h"
#include "modules/trade_launch.h"
#include "modules/trade_program_dlg.h"
#include "options/program_path_dlg.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "support/testutil.h"

namespace {

// Each test gets its own temporary folder, used as both application and home path, and a real
// frame window. A test writes settings and scripts, queues answers for the dialogs, sends a
// command with Run, and then checks the scripts' logs, connect.cfg, the captured message boxes or
// the modal records.
class ProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgtest::ResetEverything();
        RegisterProgramResources();
        g_OpenViews.Reset();
        plat::modal::Reset();
        // Both paths are set before the frame is created, because creating it already loads
        // settings from these folders.
        g_AppPath = dir.str();
        g_HomePath = dir.str();
        InstallTradeLauncher();
        InstallInternalUrlDispatch();
        // Text and flags are pushed together, so equal indices belong to the same box until a test
        // clears one list alone. Returning IDOK at once means no box waits for a user.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            boxFlags.push_back(flags);
            return static_cast<int>(IDOK);
        });
        opened = dir.str() + "opened.txt";
        // This body appends, so repeated opens add up in opened.txt, whereas the default script
        // body starts its log afresh on each run.
        Script("opener.sh", "echo \"$1\" >> " + opened);
        plat::SetDesktopOpener({dir.str() + "opener.sh"});
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
        // Set after Create, which loads the two switches from the user's settings and would
        // overwrite them. A test therefore starts with both off unless it turns them on itself.
        g_QuickTradeOn = g_OutsideTradeOn = 0;
        g_CurAddedWT = -1;
    }
    void TearDown() override {
        // TearDown also runs when the ASSERT in SetUp failed, so the frame may be null or have no
        // window here.
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        // The sink captured this fixture's pointer. Left installed, it would push into a destroyed
        // object at the next message box.
        SetMessageBoxSink(nullptr);
        plat::SetDesktopOpener({"xdg-open"});
        plat::modal::Reset();
        ResetFrameChrome();
        g_QuickTradeOn = g_OutsideTradeOn = 0;
        g_CurAddedWT = -1;
        // These globals outlive the fixture, so a value left here would change the outcome of
        // later tests in the same process.
        g_NoAutoup = 0;
        g_UpgradeWebAddress.clear();
        g_ReportServiceURL.clear();
        g_AboutURL.clear();
        g_RiskPost = 0;
        g_ShareMode = 0;
        g_HiddenAboutMode = 0;
        g_HostLists = HostLists{};
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        plat::EventLoop::Get().UseRealTime();
    }
    // A program that records its working folder and arguments, one a line, in <name>.log.
    std::string Script(const std::string& rel, const std::string& body = {}) {
        // The log name keeps the subfolder and the extension: "info/reader.sh" logs to
        // "info/reader.sh.log" beside the script.
        const std::string log = dir.str() + rel + ".log";
        // The first log line is the working folder, then one line for each argument. The quoted
        // "$@" keeps an argument with spaces whole, and ">" replaces the log of an earlier run. A
        // caller's own body takes the place of all this, so Ran finds a log only if that body
        // writes one.
        dir.write(rel, "#!/bin/sh\n" + (body.empty() ? "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"" + log + "\"" : body) + "\n");
        // Without the execute permission the system would refuse to start the script. The names
        // ending in .exe work the same way, through the #! line.
        std::filesystem::permissions(dir / rel, std::filesystem::perms::owner_all);
        return dir.str() + rel;
    }
    // What a script recorded, once it ran; "" after a short wait when it did not.
    std::string Ran(const std::string& rel, bool expect = true) {
        const std::string log = dir.str() + rel + ".log";
        // A start that should happen is waited for with a long limit and left early on success. A
        // start that should not happen has no event to wait for, so a short fixed wait has to do.
        if (expect) {
            commtest::PumpUntil([&] { return std::filesystem::exists(log) && !qtest::ReadFile(log).empty(); }, 20000);
            // The program writes its log a line at a time: wait until it stops growing.
            std::string last;
            for (int i = 0; i < 100; ++i) {
                commtest::PumpFor(50);
                const std::string now = qtest::ReadFile(log);
                // Two equal reads in a row are needed, and the text must end in a newline so that
                // a half-written line is not accepted. The first round cannot match, because last
                // is still empty while now must not be.
                if (now == last && !now.empty() && now.back() == '\n') break;
                last = now;
            }
        } else {
            commtest::PumpFor(300);
        }
        // The log stays on disk. Before checking a second start of the same program a test must
        // remove it, or the old log would satisfy the wait at once.
        return std::filesystem::exists(log) ? qtest::ReadFile(log) : std::string();
    }
    std::string Cfg(const char* section, const char* key) {
        return plat::GetProfileString(dir.str() + "connect.cfg", section, key, "<none>");
    }
    void SetCfg(const char* section, const std::string& key, const std::string& value) {
        // A failed ASSERT leaves only this helper; the test is marked as failed but carries on.
        ASSERT_TRUE(plat::WriteProfileString(dir.str() + "connect.cfg", section, key, value));
    }
    // SendMessage returns after the handler is done, including any dialog it runs, so dialog
    // answers must be queued before this call. The started program runs on by itself, which is why
    // Ran has to wait.
    void Run(UINT id) { frame->SendMessage(WM_COMMAND, id); }
    // Captions of dialogs only, message boxes left out. The records pile up until
    // plat::modal::Reset, so a test either resets first or counts the total so far.
    std::vector<std::string> Captions() const {
        std::vector<std::string> c;
        for (const plat::ModalRecord& r : plat::modal::Records())
            if (r.kind != plat::ModalKind::MessageBox) c.push_back(r.caption);
        return c;
    }

    qtest::TempDir dir;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> boxes;
    std::vector<UINT> boxFlags;
    std::string opened;
};

TEST_F(ProgramsTest, AnUnsetOutsideInformationProgramIsAskedForAtOnceThenStarted) {
    const std::string prog = Script("info/reader.sh");
    // The start value "?" makes the later check for an empty text fail if the dialog never opens.
    std::string offered = "?";
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        offered = ctx.ItemText(CProgramPathDlg::kPathId);
        EXPECT_EQ(ctx.ItemText(CProgramPathDlg::kPromptId), "请输入外挂资讯程序的路径:");
        ctx.SetItemText(CProgramPathDlg::kPathId, prog);
        ctx.Press(IDOK);
    });
    Run(kCmdOutsideInfo);
    EXPECT_EQ(offered, "") << "the unset mark is not offered as a path";
    EXPECT_EQ(Cfg("EXTERN", "INFOPATH"), prog);
    EXPECT_EQ(Ran("info/reader.sh"), (dir / "info").string() + "\n") << "started in its own folder";
    // Set and startable: no dialog.
    std::filesystem::remove(dir / "info/reader.sh.log");
    plat::modal::Reset();
    Run(kCmdOutsideInfo);
    EXPECT_TRUE(Captions().empty());
    EXPECT_NE(Ran("info/reader.sh"), "");
    // A cancel changes nothing.
    SetCfg("EXTERN", "INFOPATH", "*****");
    plat::modal::Answer(IDCANCEL);
    Run(kCmdOutsideInfo);
    EXPECT_EQ(Cfg("EXTERN", "INFOPATH"), "*****");
    // Terminal mode: a failed start is told, nothing asked.
    GetChromeSettings().terminalMode = 1;
    plat::modal::Reset();
    Run(kCmdOutsideInfo);
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"执行外挂资讯程序失败!"});
    EXPECT_EQ(boxFlags[0] & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    // Enabled only with the outside-information switch.
    for (int on : {0, 1}) {
        g_EXTERNINFO = on;
        plat::CmdUI ui(kCmdOutsideInfo);
        frame->UpdateCommandUI(ui);
        EXPECT_EQ(ui.Enabled(), on == 1);
    }
    // TearDown does not touch this switch, so the test puts it back itself.
    g_EXTERNINFO = 0;
}

TEST_F(ProgramsTest, F12WithQuickTradeBecomesTheButtonOfTheEntry) {
    const std::string prog = Script("qt/one.sh");
    // The number in the key is one more than g_CurAddedWT: value 1 picks TradeProgram2 and
    // TradeTarget2, value 2 picks TradeTarget3.
    SetCfg("Interface", "TradeProgram2", "快速一");
    SetCfg("Interface", "TradeTarget2", prog);
    SetCfg("Interface", "TradeProgram3", "快速二");
    SetCfg("Interface", "TradeTarget3", "http://127.0.0.1/trade");
    g_QuickTradeOn = 1;
    g_CurAddedWT = 1;
    Run(kCmdTradeF12);
    EXPECT_NE(Ran("qt/one.sh"), "");
    g_CurAddedWT = 2;
    Run(kCmdTradeF12b);
    // the opener appends a whole line: wait for its end, not just the file
    commtest::PumpUntil([&] {
        const std::string t = std::filesystem::exists(opened) ? qtest::ReadFile(opened) : std::string();
        return !t.empty() && t.back() == '\n';
    }, 20000);
    EXPECT_EQ(qtest::ReadFile(opened), "http://127.0.0.1/trade\n") << "a web target goes to the dispatcher";
    // F9 uses the buttons too while they are configured.
    std::filesystem::remove(dir / "qt/one.sh.log");
    g_CurAddedWT = 1;
    Run(kCmdTradeF9);
    EXPECT_NE(Ran("qt/one.sh"), "");
    // CurAddedWT 0 or the option off: the trading programs.
    const std::string wt = Script("wt/main.sh");
    SetCfg("EXTERN", "WTPATH", wt);
    // Entry 0 goes to WTPATH although the option is still on; the second half below keeps entry 1
    // and turns the option off instead.
    g_CurAddedWT = 0;
    Run(kCmdTradeF12);
    EXPECT_NE(Ran("wt/main.sh"), "");
    std::filesystem::remove(dir / "wt/main.sh.log");
    g_QuickTradeOn = 0;
    g_CurAddedWT = 1;
    Run(kCmdTradeF9);
    EXPECT_NE(Ran("wt/main.sh"), "");
}

TEST_F(ProgramsTest, TheOutsideTradingProgramAndItsChangedPath) {
    g_OutsideTradeOn = 1;
    const std::string f9 = Script("f9/wt.sh");
    // The path names no file, so the start fails and the dialog opens. The new path must land in
    // the same key and be started without a second command.
    SetCfg("EXTERN", "F9WTPATH", dir.str() + "f9/missing.sh");
    std::string caption, prompt;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        caption = ctx.Caption();
        prompt = ctx.ItemText(CProgramPathDlg::kPromptId);
        ctx.SetItemText(CProgramPathDlg::kPathId, f9);
        ctx.Press(IDOK);
    });
    Run(kCmdTradeF12);
    EXPECT_EQ(caption, "外部交易委托程序");
    EXPECT_EQ(prompt, "请输入外部交易委托程序的路径:");
    EXPECT_EQ(Cfg("EXTERN", "F9WTPATH"), f9);
    EXPECT_NE(Ran("f9/wt.sh"), "");
    // F9WTPATH empty: the trading programs, which in a second-screen copy are refused.
    SetCfg("EXTERN", "F9WTPATH", "");
    GetChromeSettings().whichScreen = 2;
    plat::modal::Reset();
    Run(kCmdTradeF12);
    EXPECT_EQ(boxes, std::vector<std::string>{"请在主屏进行委托交易!"});
    EXPECT_TRUE(Captions().empty());
}

TEST_F(ProgramsTest, SeveralTradingProgramsAreChosenAndTheChoiceIsStarted) {
    const std::string first = Script("wt/first.sh"), second = Script("wt/second.sh");
    SetCfg("EXTERN", "WTPATH", first);
    SetCfg("EXTERN", "WTPATH1", second);
    int rows = 0;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<TradeProgramDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        rows = dlg->ItemCount(TradeProgramDlg::kListId);
        ctx.End(IDCANCEL);
    });
    Run(kCmdTradeF12);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Ran("wt/first.sh", false) + Ran("wt/second.sh", false), "") << "a cancel starts nothing";
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<TradeProgramDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        // Row 1 is the second program, from WTPATH1. Both scripts lie in the same folder, so the
        // log's name, not its content, tells which one ran.
        dlg->SetItemSel(TradeProgramDlg::kListId, 1);
        ctx.Press(IDOK);
    });
    Run(kCmdTradeF12);
    EXPECT_EQ(Ran("wt/second.sh"), (dir / "wt").string() + "\n");
    EXPECT_EQ(Ran("wt/first.sh", false), "");
    // One program that does not start: its path is asked for and written to WTPATH.
    SetCfg("EXTERN", "WTPATH1", "");
    SetCfg("EXTERN", "WTPATH", dir.str() + "wt/gone.sh");
    plat::modal::Reset();
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.Caption(), "外部交易委托程序");
        ctx.SetItemText(CProgramPathDlg::kPathId, first);
        ctx.Press(IDOK);
    });
    Run(kCmdTradeF12);
    EXPECT_EQ(Cfg("EXTERN", "WTPATH"), first);
    EXPECT_NE(Ran("wt/first.sh"), "");
}

TEST_F(ProgramsTest, TheInformationCentreTheNetworkToolAndConfiguredPrograms) {
    Script("infocenter/Newsgate.exe");
    Script("Hopkit.exe");
    Run(kCmdInfoCenterLogin);
    char hex[32];
    // The expected argument is the frame's window handle in upper-case hexadecimal, without a
    // prefix or leading zeros.
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frame->hwnd())));
    EXPECT_EQ(Ran("infocenter/Newsgate.exe"), (dir / "infocenter").string() + "\n" + hex + "\n");
    Run(kCmdNetworkTool);
    EXPECT_EQ(Ran("Hopkit.exe"), dir.path().string() + "\n");
    // Terminal mode: the network tool is refused.
    std::filesystem::remove(dir / "Hopkit.exe.log");
    GetChromeSettings().terminalMode = 1;
    Run(kCmdNetworkTool);
    EXPECT_EQ(boxes, std::vector<std::string>{"此功能使用被限制!"});
    EXPECT_EQ(Ran("Hopkit.exe", false), "");
    GetChromeSettings().terminalMode = 0;
    // A configured program: its arguments as one vector, never a shell.
    const std::string link = Script("link/tool.sh");
    // The quotes group words and are then dropped, giving three arguments: -a, two words and ;rm.
    // A shell would have ended the command at the semicolon.
    SetConfiguredProgram(link, "-a \"two words\" ;rm");
    Run(kCmdRunConfiguredProgram);
    EXPECT_EQ(Ran("link/tool.sh"), (dir / "link").string() + "\n-a\ntwo words\n;rm\n");
    boxes.clear();
    SetConfiguredProgram(dir.str() + "link/none.exe", "/x");
    Run(kCmdRunConfiguredProgram);
    EXPECT_EQ(boxes, std::vector<std::string>{"运行[" + dir.str() + "link/none.exe]出错,\r\n请先安装此程序模块!\r\n/x"});
    // Only boxes was cleared above, so the flags of the latest box are at the back, not at index
    // 0.
    EXPECT_EQ(boxFlags.back() & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(ProgramsTest, TheQuickTradeChoiceListsTheNamedEntriesAndEnds) {
    SetCfg("Interface", "TradeProgram1", "甲");
    SetCfg("Interface", "TradeProgram3", "丙");
    // Value 2 stands for TradeProgram3. TradeProgram2 has no name and gets no row, so the row
    // index and the stored value differ: row 1 is value 2.
    g_CurAddedWT = 2;
    int rows = 0, selected = -1;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<plat::Dialog*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        rows = dlg->ItemCount(1001);
        selected = dlg->GetItemSel(1001);
        dlg->SetItemSel(1001, 0);
        ctx.Press(IDOK);
    });
    Run(kCmdChooseQuickTrade);
    EXPECT_EQ(rows, 2) << "the empty name is skipped";
    EXPECT_EQ(selected, 1) << "entry 2 is the second row";
    EXPECT_EQ(g_CurAddedWT, 0);
    // The choice is also written to the user's file, not just kept in the global.
    EXPECT_EQ(plat::GetProfileString(dir.str() + "usercomm.ini", "Other", "CurAddedWT", ""), "0");
    // Cancel with nothing chosen ends the choice.
    g_CurAddedWT = -1;
    plat::modal::Answer(IDCANCEL);
    Run(kCmdChooseQuickTrade);
    EXPECT_EQ(g_CurAddedWT, -1);
    // One record from the first choice and one from the cancelled one. The count must still be 2
    // after the run without names.
    EXPECT_EQ(Captions().size(), 2u);
    // No names: nothing shown.
    SetCfg("Interface", "TradeProgram1", "");
    SetCfg("Interface", "TradeProgram3", "");
    Run(kCmdChooseQuickTrade);
    EXPECT_EQ(Captions().size(), 2u);
}

std::string Notice(int mode, const char* address, int webFlag) {
    // The buffer is filled with zeros, which also end the address copied to offset 5. The address
    // must stay shorter than 2167 bytes, or it would reach the flag at offset 2172.
    std::string n(kAutoUpNoticeSize, '\0');
    n[0] = static_cast<char>(mode);
    std::memcpy(&n[5], address, std::strlen(address));
    n[2172] = static_cast<char>(webFlag);
    return n;
}

TEST_F(ProgramsTest, TheAutomaticUpgrade) {
    Script("updstagex.exe");
    // This is the value the upgrade is expected to store as PrimaryHost; the rows below look for
    // "3".
    g_HostLists.Kind(0).preferred = 3;
    struct Case {
        const char* what;
        int screen;
        bool file;
        int mode;
        const char* address;
        int webFlag, hostUpgrade;
        // The expected message box text, "" when none may appear.
        const char* told;
        const char* argument;  // what the updater got, "" none
    };
    // The last field of the argument is 1 when the package comes through the host and 0 for the
    // web. The package name is the last part of the notice's address, placed under update/.
    const Case cases[] = {
        {"second screen", 2, true, 1, "http://h/p/vuro3_new.zip", 0, 1, "请在主屏进行自动升级!", ""},
        {"no notice file", 0, false, 0, "", 0, 1, "无相关升级信息.请连接行情主站!", ""},
        {"up to date", 0, true, 0, "http://h/p/vuro3_new.zip", 0, 1, "当前程序已是最新的,不需要升级!", ""},
        {"through the host", 0, true, 1, "http://h/p/vuro3_new.zip", 0, 1, "", "update/vuro3_new.zip&vynw&5.81&1"},
        {"web package", 0, true, 2, "http://h/p/vuro3_new.zip", 1, 1, "", "update/vuro3_new.zip&vynw&5.81&0"},
        {"host forbids", 0, true, 1, "http://h/p/vuro3_new.zip", 0, 0, "软件设置表示本站不支持通过行情主站来升级!", ""},
        {"name escapes", 0, true, 1, "http://h/p/..zip", 0, 1, "无相关升级信息.请连接行情主站!", ""},
        {"name with a shell", 0, true, 1, "http://h/p/a;b.zip", 0, 1, "无相关升级信息.请连接行情主站!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        std::filesystem::remove(dir / "updstagex.exe.log");
        // Without this the row that has no notice file would read the one left by the row before.
        std::filesystem::remove(dir / "tmp/needautoup.dat");
        SetCfg("HQHOST", "PrimaryHost", "0");
        SetCfg("Other", "HostUpgrade", std::to_string(c.hostUpgrade));
        GetChromeSettings().whichScreen = c.screen;
        if (c.file) dir.write("tmp/needautoup.dat", Notice(c.mode, c.address, c.webFlag));
        Run(kCmdAutoUpgrade);
        EXPECT_EQ(boxes, c.told[0] ? std::vector<std::string>{c.told} : std::vector<std::string>{});
        const std::string ran = Ran("updstagex.exe", c.argument[0] != 0);
        EXPECT_EQ(ran, c.argument[0] ? dir.path().string() + "\n" + c.argument + "\n" : std::string());
        // PrimaryHost is written once the notice asks for an upgrade and its package name is
        // accepted, before the HostUpgrade setting is looked at. So the "host forbids" row expects
        // "3" although no updater starts, while the two refused names leave "0".
        const bool written = c.screen == 0 && c.file && c.mode != 0 && std::string(c.told).find("无相关") == std::string::npos;
        EXPECT_EQ(Cfg("HQHOST", "PrimaryHost"), written ? "3" : "0");
    }
    // NoAutoup: the web form, no notice needed.
    GetChromeSettings().whichScreen = 0;
    std::filesystem::remove(dir / "updstagex.exe.log");
    std::filesystem::remove(dir / "tmp/needautoup.dat");
    g_NoAutoup = 1;
    // The configured address is put directly before the package name, so its closing slash
    // matters.
    g_UpgradeWebAddress = "https://www.qova.example/update/";
    boxes.clear();
    Run(kCmdAutoUpgrade);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Ran("updstagex.exe"), dir.path().string() + "\nhttps://www.qova.example/update/vuro3_tcpip.zip&vynw&5.81&0\n");
    // No updater at all: the start fails silently.
    std::filesystem::remove(dir / "updstagex.exe");
    boxes.clear();
    Run(kCmdAutoUpgrade);
    EXPECT_TRUE(boxes.empty());
}

TEST(UpgradePackage, TheNameOfTheAddress) {
    // Only the last extension is cut, so "vuro3.v2.zip" gives "vuro3.v2". An empty result means
    // refused: two dots in a row, no name after the last slash, or a character such as a space, %
    // or $.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/p/vuro3_new.zip", "vuro3_new"}, {"vuro3.v2.zip", "vuro3.v2"}, {"http://h/p/a-b_c", "a-b_c"},
        {"http://h/p/..zip", ""}, {"http://h/p/a..b.zip", ""}, {"http://h/p/", ""}, {"http://h/p/a b.zip", ""},
        {"http://h/p/a%2F.zip", ""}, {"http://h/p\\x$.zip", ""},
    };
    for (const auto& [address, name] : cases) EXPECT_EQ(UpgradePackageName(address), name) << address;
}

}  // namespace

namespace {

TEST_F(ProgramsTest, TheSettingsOfOurOwnAreReadWhenTheFrameInstalls) {
    dir.write("user.ini", plat::Utf8ToGbk("[Other]\nQuickTrade=1\nOutsideTrade=1\n"));
    SetCfg("Other", "ReportServiceURL", "http://127.0.0.1:9/reports/");
    SetCfg("Other", "UpgradeWebAddress", "https://www.qova.example/update/");
    // SetUp's frame loaded its settings before these files were written, so a second one is
    // needed. The old window is destroyed first because make_unique builds the new frame before
    // the assignment deletes the old object.
    frame->DestroyWindow();
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->Create("穹岱汐", false));
    EXPECT_EQ(g_QuickTradeOn, 1);
    EXPECT_EQ(g_OutsideTradeOn, 1);
    // The closing slash is cut from the report address but kept in the upgrade address, which
    // needs it for joining the package name.
    EXPECT_EQ(g_ReportServiceURL, "http://127.0.0.1:9/reports");
    EXPECT_EQ(g_UpgradeWebAddress, "https://www.qova.example/update/");
    // An emptied key must clear the global on the next load instead of leaving the earlier address
    // in place.
    SetCfg("Other", "ReportServiceURL", "");
    LoadFrameProgramSettings();
    EXPECT_EQ(g_ReportServiceURL, "");
}

}  // namespace
