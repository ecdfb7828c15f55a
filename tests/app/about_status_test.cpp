// The about box with its credits panel, and the system status list.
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
#include "comm/comm_globals.h"
#include "config_fixture.h"
#include "controls/frame_hooks.h"
#include "core/bar_files.h"
#include "core/message_box.h"
#include "libs/gear/build_no.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "support/testutil.h"

namespace {

// Fixture for the about box. Each test fills settings, and WithBox shows the box and checks it
// from inside the modal loop. Both path globals point at a temporary folder, message boxes land in
// boxes, and addresses sent to the desktop land in the opened file.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgtest::ResetEverything();
        RegisterProgramResources();
        plat::modal::Reset();
        g_AppPath = dir.str();
        g_HomePath = dir.str();
        // Answers IDOK without showing anything, so a message cannot block a test; the text is
        // kept for the test to compare.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT, const std::string&) {
            boxes.push_back(text);
            return static_cast<int>(IDOK);
        });
        opened = dir.str() + "opened.txt";
        dir.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + opened + "\n");
        std::filesystem::permissions(dir / "opener.sh", std::filesystem::perms::owner_all);
        plat::SetDesktopOpener({dir.str() + "opener.sh"});
        settings.title = "穹岱汐证券分析系统";
    }
    // What SetUp and the tests change is global to the process: the sink captures this fixture,
    // the clock may be virtual and string 149 may be replaced. Each is put back so that the next
    // test does not inherit it.
    void TearDown() override {
        SetMessageBoxSink(nullptr);
        plat::SetDesktopOpener({"xdg-open"});
        plat::modal::Reset();
        plat::EventLoop::Get().UseRealTime();
        plat::UnregisterResource(plat::RT_STRING, plat::ResId(149));
        ResetFrameChrome();
    }
    // Runs the box; fn sees it while it is open.
    void WithBox(const std::function<void(AboutDlg&)>& fn) {
        // The handler has to be in place before RunAbout, because it is what inspects the box and
        // then ends it with IDOK.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<AboutDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            fn(*dlg);
            ctx.End(IDOK);
        });
        RunAbout(nullptr, settings);
    }
    qtest::TempDir dir;
    AboutSettings settings;
    std::vector<std::string> boxes;
    std::string opened;
};

// Runs the box twice with an address set: a web address must reach the opener unchanged, while a
// local path must start nothing.
TEST_F(AboutTest, AnAboutAddressOpensInsteadOfTheBoxAndOnlyAsAWebAddress) {
    settings.aboutUrl = "http://127.0.0.1/about.htm";
    RunAbout(nullptr, settings);
    // the opener appends a whole line: wait for its end, not just the file
    commtest::PumpUntil([&] {
        const std::string t = std::filesystem::exists(opened) ? qtest::ReadFile(opened) : std::string();
        return !t.empty() && t.back() == '\n';
    }, 20000);
    EXPECT_EQ(qtest::ReadFile(opened), "http://127.0.0.1/about.htm\n");
    // With the file gone, its return would show that the second run opened something.
    std::filesystem::remove(opened);
    settings.aboutUrl = "/bin/sh";
    RunAbout(nullptr, settings);
    // A wrongly started opener is a separate process, so it gets 300 ms to write before the file
    // is looked for.
    commtest::PumpFor(300);
    EXPECT_FALSE(std::filesystem::exists(opened)) << "a path is refused";
    EXPECT_TRUE(plat::modal::Records().empty()) << "and no box either way";
}

// Checks the text functions first with fixed values, where the whole string can be compared, and
// then the same lines inside the box, where the figures depend on the machine.
TEST_F(AboutTest, HeadingVersionAndTheMachineLines) {
    struct Case {
        int share, terminal, showVersion;
        const char* heading;
    };
    // In terminal mode the share mode picks the suffix: 1 and 2 give the two diskless forms, 0 the
    // special terminal. The version is added only when showVersion is set, and a blank follows it.
    const Case cases[] = {
        {0, 0, 0, "穹岱汐证券分析系统"},
        {1, 1, 0, "穹岱汐证券分析系统(无盘版-网卡个人目录)"},
        {2, 1, 0, "穹岱汐证券分析系统(无盘版-单独个人目录)"},
        {0, 1, 0, "穹岱汐证券分析系统(特制终端版)"},
        {0, 0, 1, "穹岱汐证券分析系统V5.81 "},
    };
    for (const Case& c : cases) {
        settings.shareMode = c.share;
        settings.terminalMode = c.terminal;
        settings.showVersion = c.showVersion;
        settings.versionText = "5.81";
        EXPECT_EQ(AboutHeading(settings), c.heading);
    }
    // The compile date has two blanks before a one-digit day. The first check goes through the
    // formatter and the second against a literal, which shows the day padded to 06 and the seconds
    // dropped.
    EXPECT_EQ(AboutVersionText(), "行情资讯内核:5.81 Build:" + gear::MakeBuildNo("Feb  6 2012", "11:26:12"));
    EXPECT_EQ(AboutVersionText(), "行情资讯内核:5.81 Build:20120206.1126");
    // One byte short of 3073 MB still reads 3072, since a started megabyte is not counted.
    EXPECT_EQ(AboutMemoryLine(3ull * 1024 * 1048576 + 1048575), "最大可用内存:      3072 MB");
    EXPECT_EQ(AboutDiskLine(true, '/', 10ull * 1048576 + 5), "/盘上可用硬盘空间: 10 MB");
    // When the free space could not be read, the drive letter and the number give way to a fixed
    // text.
    EXPECT_EQ(AboutDiskLine(false, '/', 0), "硬盘空间不够");
    // The lines are the program's strings.
    plat::RegisterResource(plat::RT_STRING, plat::ResId(149), std::string_view("内存 %lu MB"));
    // The replaced string 149 stays registered, so the memory line in the box below begins with
    // its wording as well.
    EXPECT_EQ(AboutMemoryLine(2ull * 1048576), "内存 2 MB");
    // In the box: the program folder's drive and the machine's figures.
    settings.shareMode = 2;
    settings.terminalMode = 1;
    settings.showVersion = 0;
    // The texts are copied out because the dialog can be asked only while the handler runs.
    std::string heading, version, memory, disk;
    WithBox([&](AboutDlg& d) {
        heading = d.GetItemText(AboutDlg::kHeadingId);
        version = d.GetItemText(AboutDlg::kVersionId);
        memory = d.GetItemText(AboutDlg::kMemoryId);
        disk = d.GetItemText(AboutDlg::kDiskId);
        EXPECT_FALSE(d.IsItemVisible(AboutDlg::kRiskId)) << "no RiskPost";
    });
    EXPECT_EQ(heading, "穹岱汐证券分析系统(无盘版-单独个人目录)");
    EXPECT_EQ(version, "行情资讯内核:5.81 Build:20120206.1126");
    // Only the beginnings are compared; the numbers behind them are those of the machine running
    // the test.
    EXPECT_EQ(memory.rfind("内存 ", 0), 0u);
    EXPECT_EQ(disk.rfind("/盘上可用硬盘空间: ", 0), 0u) << disk;
}

// Builds a text of at least 100 KB whose sentences carry their own offset, so a cut, a repeat or a
// lost piece changes the result.
TEST_F(AboutTest, ALongRiskTextShowsWhole) {
    std::string text;
    while (text.size() < 100 * 1024) text += "投资有风险,入市需谨慎。第" + std::to_string(text.size()) + "字\r\n";
    // The file is GBK while the control's text is compared as UTF-8, so the conversion has to keep
    // the full length too.
    dir.write("risk.txt", plat::Utf8ToGbk(text));
    settings.riskPost = 1;
    std::string shown;
    bool visible = false;
    WithBox([&](AboutDlg& d) {
        shown = d.GetItemText(AboutDlg::kRiskId);
        visible = d.IsItemVisible(AboutDlg::kRiskId);
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(shown.size(), text.size());
    EXPECT_EQ(shown, text);
}

// The credits panel takes the place of the box's own items, and the same button opens and closes
// it. The second round would show anything the first one failed to put back.
TEST_F(AboutTest, TheCreditsOpenAndCloseTwiceAndTheBoxIsAsItWas) {
    // With RiskPost on, the risk text counts among the items that must come back.
    settings.riskPost = 1;
    dir.write("risk.txt", plat::Utf8ToGbk("风险"));
    const UINT ids[] = {AboutDlg::kIconId, AboutDlg::kCopyrightId, AboutDlg::kLinkId,
                        AboutDlg::kVersionId, AboutDlg::kRiskId, AboutDlg::kHeadingId};
    WithBox([&](AboutDlg& d) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(AboutDlg::kCreditsId, BN_CLICKED));
            ASSERT_NE(d.Credits(), nullptr);
            EXPECT_EQ(d.GetItemText(AboutDlg::kCreditsId), "版权信息");
            for (UINT id : ids) EXPECT_FALSE(d.IsItemVisible(id)) << id;
            // Window rectangles are in screen coordinates, so the client origin is subtracted to
            // get the panel's place inside the box.
            plat::Point origin{0, 0};
            d.ClientToScreen(origin);
            EXPECT_EQ(d.Credits()->GetWindowRect().left - origin.x, 8);
            EXPECT_EQ(d.Credits()->GetWindowRect().top - origin.y, 8);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(AboutDlg::kCreditsId, BN_CLICKED));
            EXPECT_EQ(d.Credits(), nullptr);
            EXPECT_EQ(d.GetItemText(AboutDlg::kCreditsId), "协作团队");
            for (UINT id : ids) EXPECT_TRUE(d.IsItemVisible(id)) << id;
        }
    });
    // Without RiskPost the risk text stays hidden after the credits.
    settings.riskPost = 0;
    // Closing the credits must not simply show each item it hid: the risk text was hidden before
    // and has to stay so.
    WithBox([&](AboutDlg& d) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(AboutDlg::kCreditsId, BN_CLICKED));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(AboutDlg::kCreditsId, BN_CLICKED));
        EXPECT_FALSE(d.IsItemVisible(AboutDlg::kRiskId));
        EXPECT_TRUE(d.IsItemVisible(AboutDlg::kHeadingId));
    });
}

// Steps the credits by hand. A tick comes every 40 ms and moves the area by one pixel; the count
// starts at 1, and on reaching 12 it takes the next line and goes back to 1, so a line lasts 11
// ticks.
TEST_F(AboutTest, TheCreditsScrollByTheVirtualClock) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    loop.UseVirtualTime();
    // The logo has to exist here, because the run passes the picture line and a missing bitmap
    // would stop it.
    plat::RegisterBitmap(plat::ResId("BITMAP_LOGO10"), plat::Bitmap(60, 20));
    WithBox([&](AboutDlg& d) {
        d.ShowWindow(SW_SHOW);
        d.ToggleCredits();
        CreditsDlg* c = d.Credits();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Offset(), 0);
        loop.AdvanceTime(40);
        EXPECT_EQ(c->Ticks(), 2);
        EXPECT_EQ(c->Offset(), 1) << "one pixel a tick";
        EXPECT_EQ(c->NextLine(), 0);
        // One tick and nine more bring the count from 1 to 11, one short of taking a line.
        loop.AdvanceTime(40 * 9);
        EXPECT_EQ(c->Ticks(), 11);
        EXPECT_EQ(c->NextLine(), 0) << "no line before the twelfth count";
        loop.AdvanceTime(40);
        EXPECT_EQ(c->NextLine(), 1) << "line 0 taken";
        EXPECT_EQ(c->CurrentLine(), CreditsDlg::kLines[0]);
        EXPECT_EQ(c->Ticks(), 1);
        EXPECT_EQ(c->Offset(), 1);
        // Eleven ticks later: the next line, and the first one has moved up eleven pixels.
        loop.AdvanceTime(40 * 11);
        EXPECT_EQ(c->NextLine(), 2);
        EXPECT_EQ(c->Offset(), 1);
        // The product line is red: taken 12 ticks ago, its strip's top has moved 12 pixels up.
        const plat::Bitmap& area = c->Area();
        const int h = area.Height();
        // Pure red pixels are counted apart for the lowest 12 rows and for the rest, which proves
        // both that the line was drawn and how far it has moved.
        int red = 0, other = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < area.Width(); ++x) {
                const COLORREF p = area.GetPixel(x, y);
                if (p == RGB(255, 0, 0)) (y >= h - 12 ? red : other) += 1;
            }
        EXPECT_GT(red, 20) << "the red product line where it has scrolled to";
        EXPECT_EQ(other, 0) << "no red anywhere else";
        // Eight more lines at 11 ticks each take the next index from 2 to 10, which wraps to 0.
        loop.AdvanceTime(40 * 11 * 8);
        EXPECT_EQ(c->NextLine(), 0) << "after line 9 comes line 0";
        EXPECT_FALSE(c->Stopped());
        plat::EventLoop::Get().PumpMessages();
        d.RefreshScreen();
        plat::Bitmap shot = d.ScreenImage();
        shot.SavePng((qtest::ArtifactDir() / "about_credits.png").string());
    });
    // The registration would outlast this test, so it is taken back.
    plat::UnregisterResource(plat::RT_BITMAP, plat::ResId("BITMAP_LOGO10"));
}

// The credits run until they need the bitmap, report it and stop their ticks.
TEST_F(AboutTest, AMissingPictureStopsTheCredits) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    loop.UseVirtualTime();
    plat::UnregisterResource(plat::RT_BITMAP, plat::ResId("BITMAP_LOGO10"));
    WithBox([&](AboutDlg& d) {
        d.ToggleCredits();
        CreditsDlg* c = d.Credits();
        ASSERT_NE(c, nullptr);
        loop.AdvanceTime(40 * (11 + 11 * 5));  // the sixth line is the picture
        EXPECT_EQ(c->CurrentLine(), CreditsDlg::kLines[5]);
        EXPECT_TRUE(c->Stopped());
        const int offset = c->Offset();
        loop.AdvanceTime(40 * 20);
        EXPECT_EQ(c->Offset(), offset) << "no more ticks";
    });
    // Exactly one message is expected although 20 more periods went by, so the failure is not
    // reported again on later ticks.
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "Could not find bitmap resource \"BITMAP_LOGO10\". Be sure to assign the bitmap a QUOTED resource name"});
}

// Brackets the delay of 300000 ms: one millisecond before it the credits are still closed, and
// with the mode off they stay closed after the same time.
TEST_F(AboutTest, TheHiddenModeOpensTheCreditsAfterFiveMinutes) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    loop.UseVirtualTime();
    settings.hiddenAbout = 1;
    WithBox([&](AboutDlg& d) {
        loop.AdvanceTime(299999);
        EXPECT_EQ(d.Credits(), nullptr);
        loop.AdvanceTime(1);
        EXPECT_NE(d.Credits(), nullptr);
    });
    settings.hiddenAbout = 0;
    WithBox([&](AboutDlg& d) {
        loop.AdvanceTime(300000);
        EXPECT_EQ(d.Credits(), nullptr);
    });
}

// Leaves a screenshot among the test artifacts for the eye; the only check on the picture is that
// it has a plausible width.
TEST_F(AboutTest, TheBoxOnScreen) {
    settings.riskPost = 1;
    dir.write("risk.txt", plat::Utf8ToGbk("股市有风险,投资需谨慎。"));
    WithBox([&](AboutDlg& d) {
        d.ShowWindow(SW_SHOW);
        plat::EventLoop::Get().PumpMessages();
        d.RefreshScreen();
        const plat::Bitmap shot = d.ScreenImage();
        shot.SavePng((qtest::ArtifactDir() / "about_box.png").string());
        EXPECT_GT(shot.Width(), 300);
    });
}

// ---- System status ------------------------------------------------------------------------------

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgtest::ResetEverything();
        plat::modal::Reset();
        g_AppPath = dir.str();
        g_HomePath = dir.str();
        g_QSID = "ubinotwb8";
        g_MainHostOnline = 0;
        g_HasDS = 0;
    }
    // The status rows are built from globals, so values a test sets must not leak into the next
    // one.
    void TearDown() override {
        plat::modal::Reset();
        SetSystemStatusFactsSource(nullptr);
        ResetFrameChrome();
        g_MainHostOnline = 0;
        g_HasDS = 0;
        g_FundMarketName.clear();
    }
    // Returns the value of the first row with the caption. A missing row gives a marker of its
    // own, so it cannot be mistaken for an empty value.
    static std::string Value(const std::vector<StatusRow>& rows, const std::string& caption) {
        for (const StatusRow& r : rows)
            if (r.caption == caption) return r.value;
        return "<none>";
    }
    // Writes a day file with one 32-byte record for each date. Only the date at the start of a
    // record is filled and the rest stays zero, which is enough for a test of the date range.
    void WriteDays(int market, const char* code, std::vector<std::uint32_t> dates) {
        std::string bytes;
        for (std::uint32_t d : dates) {
            char rec[32] = {};
            std::memcpy(rec, &d, 4);
            bytes.append(rec, 32);
        }
        const std::string path = DayFilePath(market, code);
        ASSERT_FALSE(path.empty());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        qtest::WriteFile(path, bytes);
    }
    qtest::TempDir dir;
};

// Builds the rows twice: with default facts for the basic set and its order, then with the globals
// that add rows and the flag that removes one.
TEST_F(StatusTest, TheRowsInTheirOrderAndTheDayFileRange) {
    SystemStatusFacts f;
    f.title = "穹岱汐";
    f.startDate = 20120206;
    f.startTime = "09:15:00";
    std::vector<StatusRow> rows = BuildSystemStatusRows(f);
    std::vector<std::string> captions;
    for (const StatusRow& r : rows) captions.push_back(r.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"程序名", "程序启动时间", "程序启动路径", "程序标识串", "行情地址",
                                                  "深沪市场本地日线"}));
    EXPECT_EQ(Value(rows, "程序启动时间"), "20120206 09:15:00");
    EXPECT_EQ(Value(rows, "程序启动路径"), g_AppPath);
    EXPECT_EQ(Value(rows, "程序标识串"), "ubinotwb8");
    EXPECT_EQ(Value(rows, "行情地址"), "没有连接主站");
    EXPECT_EQ(Value(rows, "深沪市场本地日线"), "无");
    // Of the three dates only the first and the last appear in the row.
    WriteDays(1, "000001", {20110104, 20110105, 20120206});
    // Condition 0 brings the row about the slow network, and g_HasDS the extended market's rows,
    // whose captions begin with g_FundMarketName.
    g_NetCondition = 0;
    g_HasDS = 1;
    g_FundMarketName = "全球市场";
    f.hideHostAddress = true;
    rows = BuildSystemStatusRows(f);
    EXPECT_EQ(Value(rows, "深沪市场本地日线"), "20110104-20120206");
    EXPECT_EQ(Value(rows, "行情地址"), "<none>") << "hidden";
    EXPECT_EQ(Value(rows, "上网环境设置"), "低速上网流量网络,有些数据可能维护不全面");
    EXPECT_EQ(Value(rows, "全球市场主站"), "没有连接主站");
    EXPECT_EQ(Value(rows, "全球市场本地日线"), "无");
    EXPECT_EQ(rows.back().caption, "全球市场本地日线");
    // TearDown does not reset this global, so the test does it here.
    g_NetCondition = 1;
}

// The dialog can be reached by two commands and by the frame hook; each way must open the same
// one.
TEST_F(StatusTest, TheDialogThroughTheFramesCommandsAndTheHook) {
    RegisterProgramResources();
    CMainFrame frame;
    ASSERT_TRUE(frame.Create("穹岱汐", false));
    ASSERT_TRUE(GetFrameHooks().showSystemState) << "registered with the frame";
    std::vector<std::string> captions;
    std::vector<int> widths;
    int rows = 0;
    // Queues the checks for the next dialog. It is called before each opening, so captions gains
    // one entry per way in, while rows and widths keep the last dialog's values.
    auto script = [&] {
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            captions.push_back(ctx.Caption());
            auto* list = dynamic_cast<plat::ListView*>(ctx.Item(SystemStatusDlg::kListId));
            ASSERT_NE(list, nullptr);
            rows = list->GetItemCount();
            widths = {list->GetColumnWidth(0), list->GetColumnWidth(1)};
            ctx.End(IDCANCEL);
        });
    };
    script();
    frame.SendMessage(WM_COMMAND, kCmdSystemState);
    script();
    frame.SendMessage(WM_COMMAND, kCmdSystemStatus);
    script();
    GetFrameHooks().showSystemState(&frame);  // the status window's menu
    EXPECT_EQ(captions, (std::vector<std::string>{"系统状态", "系统状态", "系统状态"}));
    EXPECT_EQ(widths, (std::vector<int>{150, 270}));
    EXPECT_EQ(rows, 6);
    frame.DestroyWindow();
    // The frame is a local of this test, so the global pointer to it is cleared before it goes
    // away.
    g_pMainFrame = nullptr;
    g_MainFrameReady = 0;
}

// The address row needs a live connection, which the loopback fixture provides.
class StatusLoopbackTest : public commtest::CommTest {};

TEST_F(StatusLoopbackTest, LoggedInToTheDemoHostTheAddressRowNamesItsPort) {
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    SystemStatusFacts f;
    f.mainHostName = "演示主站";
    f.mainConnectDate = 20120206;
    f.mainConnectTime = "09:30:01";
    const std::vector<StatusRow> rows = BuildSystemStatusRows(f);
    // A row that is not found leaves its string empty, and the comparison below then fails.
    std::string address, name, time;
    for (const StatusRow& r : rows) {
        if (r.caption == "行情地址") address = r.value;
        if (r.caption == "行情主站") name = r.value;
        if (r.caption == "行情连接时间") time = r.value;
    }
    // The expected text takes the port from the running host instead of a fixed number.
    EXPECT_EQ(address, "连接127.0.0.1[" + std::to_string(host.port()) + "]");
    EXPECT_EQ(name, "演示主站");
    EXPECT_EQ(time, "20120206 09:30:01");
    conn->Disconnect();
    g_MainHostOnline = 0;
}

}  // namespace
