// The bars the main frame makes around its views: the side bar with its pages
// by kind (the function tree on 功能), the assistant area with the configured
// pages, the floating drawing tools, the status bar with its quote window, the
// toolbar's dock side and the dock bars, and the alert engine's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/frame/alert_engine.h"
#include "app/frame/frame_create.h"
#include "app/frame/side_bar.h"
#include "app/login/login_config.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/navigation/gn_tree.h"
#include "app/open_views.h"
#include "blocks/client_notify.h"
#include "comm/ext_host.h"
#include "comm/main_frame_replies.h"
#include "comm/reply_decoders.h"
#include "config_fixture.h"
#include "controls/color_table.h"
#include "controls/dock_bar.h"
#include "core/view_services.h"
#include "modules/trade_launch.h"
#include "platform/paths.h"
#include "platform/thread.h"
#include "platform/eventloop.h"
#include "res/program_resources.h"
#include "support/testutil.h"

namespace {

// Builds a real CMainFrame for each test. Creation reads its choices from program-wide variables
// and settings, so a test sets these first and calls Make() afterwards; a value changed later does
// not reach bars that already exist.
class SideBarFrameTest : public cfgtest::ConfigTest {
protected:
    // The base fixture goes first, then the shared lists and flags go back to a known state.
    // AssistPageList() is cleared because creating a frame can append to it, and a page left over
    // from one test would shift the page counts of the next.
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        AssistPageList().clear();
        GetSideBarCreateSettings() = {};
        g_CustomMenu = 0;
        g_CustomJCB = 0;
        g_HasWebInfo = 0;
        g_ExtVersionOn = 0;
        g_MainHostOnline = 0;
        g_MainFrameReady = 0;
        g_Closing = 0;
    }
    // The window is destroyed while the hooks and services are still installed, and only then are
    // these cleared, so whatever the frame does on its way out still finds them. The base class
    // comes last, the reverse of SetUp.
    void TearDown() override {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        AssistPageList().clear();
        GetSideBarCreateSettings() = {};
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        ResetViewServices();
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        cfgtest::ConfigTest::TearDown();
    }
    // ASSERT_TRUE in a helper leaves only the helper, so a test goes on after a failed creation.
    // When an earlier frame is still held, the new CMainFrame is constructed before the assignment
    // deletes the old one; callers therefore destroy the old window first.
    void Make() {
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
    }
    // The dock bar a bar sits in (its parent), 0 when none.
    static UINT DockOf(plat::Window& bar) {
        // The cast gives null both for a missing parent and for a parent of another class, such as
        // the window around a floating bar, so both come out as 0.
        plat::Window* p = bar.GetParent();
        auto* d = dynamic_cast<plat::DockBar*>(p);
        return d ? d->GetDlgCtrlID() : 0;
    }
    std::unique_ptr<CMainFrame> frame;
};

TEST(ToolBarSide, AutoHideKeepsTheTopElseThePositionOption) {
    struct Case {
        int autoHide, pos;
        UINT side;
    };
    // Positions 0 to 3 stand for left, right, top and bottom. Numbers outside that range, here 9
    // and -1, fall back to left. A nonzero autoHide, 1 or 2, gives the top whatever the position
    // says: {2, 3} asks for the bottom and still gets the top.
    const Case cases[] = {
        {0, 0, IDW_DOCKBAR_LEFT},  {0, 1, IDW_DOCKBAR_RIGHT}, {0, 2, IDW_DOCKBAR_TOP}, {0, 3, IDW_DOCKBAR_BOTTOM},
        {0, 9, IDW_DOCKBAR_LEFT},  {0, -1, IDW_DOCKBAR_LEFT}, {1, 1, IDW_DOCKBAR_TOP}, {2, 3, IDW_DOCKBAR_TOP},
        {2, 0, IDW_DOCKBAR_TOP},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolBarDockSide(c.autoHide, c.pos), c.side) << c.autoHide << "/" << c.pos;
}

TEST(DrawTools, ThirtyEightToolsFromSelectToEdit) {
    const std::vector<UINT>& ids = DrawToolBarCommands();
    ASSERT_EQ(ids.size(), 38u);
    EXPECT_EQ(ids.front(), 4105u) << "请选定 first";
    EXPECT_EQ(ids.back(), 4151u);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 4139u), ids.end()) << "the alert line";
    // 4105 to 4151 spans 47 numbers and this gap takes out 9, which leaves the 38 counted above.
    // With no id twice, the bar thus holds every number of the span outside the gap.
    for (UINT id = 4140; id <= 4148; ++id) EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST_F(SideBarFrameTest, TheSideBarHasAPagePerKindAndTheFunctionTree) {
    struct Case {
        const char* what;
        int customJCB, webInfo, ext;
        std::vector<std::string> titles;
        int gnPage;  // page of kind 0, -1 none
    };
    // Web info puts 服务 in front, which moves the function tree from page 0 to page 1. The extended
    // edition drops 股票. CustomJCB replaces the titles with its own three even though web info is
    // on in that case, and has no function tree, hence -1.
    const Case cases[] = {
        {"web tree", 0, 1, 0, {"服务", "功能", "资讯", "股票", "指标"}, 1},
        {"plain", 0, 0, 0, {"功能", "资讯", "股票", "指标"}, 0},
        {"extended edition", 0, 0, 1, {"功能", "资讯", "指标"}, 0},
        {"CustomJCB", 1, 1, 0, {"网站服务", "市场信息", "技术指标"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_CustomJCB = c.customJCB;
        g_HasWebInfo = c.webInfo;
        g_ExtVersionOn = c.ext;
        g_bTreeShow = 1;
        Make();
        TabControlBar& side = frame->SideBar();
        ASSERT_TRUE(side.IsWindow());
        EXPECT_EQ(side.GetDlgCtrlID(), 246);
        EXPECT_EQ(side.GetWindowText(), "功能树");
        EXPECT_EQ(DockOf(side), static_cast<UINT>(IDW_DOCKBAR_LEFT));
        ASSERT_EQ(side.GetPageCount(), static_cast<int>(c.titles.size()));
        for (int i = 0; i < side.GetPageCount(); ++i) {
            EXPECT_EQ(side.GetPageTitle(i), c.titles[static_cast<std::size_t>(i)]);
            const bool isGn = dynamic_cast<CGnTree*>(side.GetPage(i)) != nullptr;
            // Checked on each page, not just on the expected one, so a second function tree would
            // fail too. The pages that are not the tree must be CEmptySideTree, which also rules
            // out a null page.
            EXPECT_EQ(isGn, i == c.gnPage) << "page " << i;
            if (!isGn) {
                EXPECT_NE(dynamic_cast<CEmptySideTree*>(side.GetPage(i)), nullptr) << "page " << i;
            }
        }
        EXPECT_EQ(frame->SideBarPage(0), c.gnPage);
        EXPECT_EQ(frame->SideBarTitles(), c.titles);
        // SetUp does not run between the cases of a loop, so the frame is taken down here before
        // the flags of the next case are set.
        frame->DestroyWindow();
        frame.reset();
    }
}

TEST_F(SideBarFrameTest, ShownStatesAndTheChosenPagesComeFromTheOptions) {
    struct Case {
        int tree, rest, lastTree, lastRest;
    };
    // Three pages, so that selections 0, 1 and 2 are all valid for the assistant area. The last
    // has an empty address and still counts as a page that can be chosen.
    AssistPageList() = {{"资讯", 4, "http://127.0.0.1/a"}, {"公告", 2, "http://127.0.0.1/b"}, {"研报", 7, ""}};
    // The side bar has four pages here, as web info, CustomJCB and the extended edition are all
    // off. The stored page 2 is therefore kept, while 9 lies beyond the end and gives page 0. In
    // the second case the side bar is hidden and its selection is still checked.
    for (const Case c : {Case{1, 0, 2, 0}, Case{0, 1, 0, 1}, Case{1, 1, 9, 2}}) {
        SCOPED_TRACE(std::to_string(c.tree) + std::to_string(c.rest) + std::to_string(c.lastTree));
        g_bTreeShow = c.tree;
        g_bRestShow = c.rest;
        g_LastTreeSel = c.lastTree;
        g_LastRestSel = c.lastRest;
        Make();
        frame->ShowWindow(SW_SHOW);
        EXPECT_EQ(frame->SideBar().IsWindowVisible(), c.tree != 0);
        EXPECT_EQ(frame->AssistArea().IsWindowVisible(), c.rest != 0);
        // A page beyond the list leaves the first.
        EXPECT_EQ(frame->SideBar().GetCurSel(), c.lastTree < frame->SideBar().GetPageCount() ? c.lastTree : 0);
        EXPECT_EQ(frame->AssistArea().GetCurSel(), c.lastRest);
        frame->DestroyWindow();
        frame.reset();
    }
}

TEST_F(SideBarFrameTest, TheAssistantAreaTakesTheConfiguredPagesAndTheObserverPage) {
    // Two pages are configured and observerInfo asks for one more, which makes the three expected
    // below. The extra page is appended to AssistPageList() itself, not just to the bar, as the
    // check of back().address shows.
    AssistPageList() = {{"资讯", 4, "http://127.0.0.1/a"}, {"公告", 2, "http://127.0.0.1/b"}};
    GetSideBarCreateSettings().observerInfo = 1;
    g_bRestShow = 1;
    Make();
    TabControlBar& a = frame->AssistArea();
    EXPECT_EQ(a.GetDlgCtrlID(), 245);
    EXPECT_EQ(a.GetWindowText(), "辅助区");
    EXPECT_EQ(DockOf(a), static_cast<UINT>(IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(a.GetEnabledAlignment(), static_cast<DWORD>(CBRS_ALIGN_BOTTOM)) << "bottom only";
    ASSERT_EQ(a.GetPageCount(), 3);
    EXPECT_EQ(a.GetPageTitle(2), "观察员资讯");
    EXPECT_EQ(AssistPageList().back().address, g_AppPath + "webs\\obpage.htm");
    // Each kind records its page; kind 4 pages take the navigation buttons.
    EXPECT_EQ(frame->AssistPage(4), 0);
    // 公告 has kind 2 and sits at index 1, yet the answer is 2, the index of the observer page: the
    // later page takes over the record of that kind. No page has kind 0, so asking for it gives
    // -1.
    EXPECT_EQ(frame->AssistPage(2), 2);
    EXPECT_EQ(frame->AssistPage(0), -1);
    EXPECT_TRUE(a.HasNavigation(0));
    EXPECT_FALSE(a.HasNavigation(1));
    // A second frame does not append the observer page twice.
    frame->DestroyWindow();
    // The list still holds the observer page from the first frame and observerInfo is still 1.
    // Appending blindly would give four pages.
    Make();
    EXPECT_EQ(frame->AssistArea().GetPageCount(), 3);
}

TEST_F(SideBarFrameTest, DrawingToolsStatusBarAndToolbar) {
    g_ToolBarPos = 0;
    Make();
    frame->ShowWindow(SW_SHOW);
    EXPECT_TRUE(frame->ToolBar().IsWindowVisible());
    EXPECT_TRUE(frame->Status().IsWindowVisible());
    CWrapToolBar& draw = frame->DrawTools();
    ASSERT_TRUE(draw.IsWindow());
    EXPECT_EQ(draw.GetDlgCtrlID(), 4104);
    EXPECT_EQ(draw.GetWindowText(), "画线工具");
    EXPECT_EQ(draw.GetCount(), 38);
    EXPECT_EQ(draw.GetColumns(), 3);
    EXPECT_FALSE(draw.IsWindowVisible()) << "hidden at first";
    // An alignment mask of 0 names no side to dock at, unlike the assistant area, whose mask holds
    // the bottom.
    EXPECT_EQ(draw.GetEnabledAlignment(), 0u) << "it only floats";
    // The status bar carries the quote window.
    ASSERT_NE(frame->StatusEx().StatusWindow(), nullptr);
    EXPECT_TRUE(frame->StatusEx().StatusWindow()->IsWindow());
    EXPECT_EQ(frame->Status().GetDlgCtrlID(), static_cast<int>(IDW_STATUS_BAR));
    // ToolBarPos 0: the left side; the program's toolbar pointer is the frame's.
    EXPECT_EQ(frame->ToolBarSide(), static_cast<UINT>(IDW_DOCKBAR_LEFT));
    EXPECT_EQ(DockOf(frame->ToolBar()), static_cast<UINT>(IDW_DOCKBAR_LEFT));
    // The global points into the frame object, so it has to be null again once the window is gone;
    // the last line of the test checks that.
    EXPECT_EQ(g_pMainToolBar, &frame->ToolBar());
    for (UINT side : {IDW_DOCKBAR_TOP, IDW_DOCKBAR_BOTTOM, IDW_DOCKBAR_LEFT, IDW_DOCKBAR_RIGHT}) {
        ASSERT_NE(frame->GetDockBar(side), nullptr) << side;
        // The cast must fail here: CLayoutDockBar is used when the toolbar hides itself, as the
        // next test shows, and the ordinary toolbar gets the plain class on all four sides.
        EXPECT_EQ(dynamic_cast<CLayoutDockBar*>(frame->GetDockBar(side)), nullptr) << "plain dock bars";
    }
    frame->DestroyWindow();
    EXPECT_EQ(g_pMainToolBar, nullptr);
}

TEST_F(SideBarFrameTest, AToolbarThatHidesItselfSitsAtTheTopOverLayoutDockBars) {
    // Position 3 alone would mean the bottom. Together with the auto-hide flag it shows that the
    // flag wins in the real frame as well as in ToolBarDockSide().
    g_ToolBarPos = 3;
    g_AutoHideToolBar = 1;
    g_bStatusBarShow = 0;
    Make();
    frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(frame->ToolBarSide(), static_cast<UINT>(IDW_DOCKBAR_TOP));
    EXPECT_EQ(DockOf(frame->ToolBar()), static_cast<UINT>(IDW_DOCKBAR_TOP));
    EXPECT_FALSE(frame->ToolBar().IsWindowVisible()) << "it shows itself when the pointer comes";
    EXPECT_EQ(GetSideBarSettings().autoHideBar, &frame->ToolBar());
    for (UINT side : {IDW_DOCKBAR_TOP, IDW_DOCKBAR_BOTTOM, IDW_DOCKBAR_LEFT, IDW_DOCKBAR_RIGHT})
        EXPECT_NE(dynamic_cast<CLayoutDockBar*>(frame->GetDockBar(side)), nullptr) << side;
    EXPECT_FALSE(frame->Status().IsWindowVisible()) << "bStatusBarShow 0";
    frame->DestroyWindow();
    // The setting holds a bare pointer to the frame's toolbar, so destroying the window must clear
    // it before the frame object goes.
    EXPECT_EQ(GetSideBarSettings().autoHideBar, nullptr);
    // Neither SetUp nor TearDown of this class resets this flag, so the test does it itself.
    g_AutoHideToolBar = 0;
}

TEST_F(SideBarFrameTest, TheAlertThreadRunsWhileTheFrameLives) {
    Make();
    EXPECT_TRUE(GetAlertEngine().IsRunning());
    EXPECT_EQ(GetAlertEngine().Frame(), frame->hwnd());
    const std::vector<int>& steps = frame->CreationSteps();
    // The whole list is compared, so an added, missing or reordered step fails. Step 29 is absent
    // because no trading program is named; the last test of this file covers it.
    EXPECT_EQ(steps, (std::vector<int>{18, 21, 22, 23, 25, 27}));
    // The hooks are only tested for being set, not called. Creating the frame is what installs
    // them, as TearDown of the previous test emptied them.
    ASSERT_TRUE(GetMainFrameReplyHooks().checkRadarStock);
    ASSERT_TRUE(GetMainFrameReplyHooks().checkConditionStock);
    ASSERT_TRUE(GetExtFrameHooks().radarRows);
    frame->DestroyWindow();
    EXPECT_FALSE(GetAlertEngine().IsRunning());
    // A second frame starts it again.
    Make();
    EXPECT_TRUE(GetAlertEngine().IsRunning());
}

TEST_F(SideBarFrameTest, TheFrameWithItsSideBarOnScreen) {
    g_HasWebInfo = 1;
    g_bTreeShow = 1;
    // With web info on, 服务 is page 0 and the function tree page 1, so this index depends on the
    // flag set above.
    g_LastTreeSel = 1;  // 功能
    // The function tree's scheme words 35 and 34: active slots 1 and 0.
    g_ColorTable[1] = RGB(12, 34, 56);
    g_ColorTable[0] = RGB(250, 230, 10);
    Make();
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(plat::Rect{0, 0, 1000, 700});
    DocTemplateList templates;
    RegisterDocTemplates(templates);
    ASSERT_NE(frame->OpenDocument(templates, "Grid"), nullptr);
    // The messages left by opening the document run first, then the layout is computed, and only
    // then is everything repainted at once. An image taken earlier could show old positions, and
    // the pixel checks below would read the wrong places.
    plat::EventLoop::Get().PumpMessages();
    frame->RecalcLayout();
    frame->RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    plat::EventLoop::Get().PumpMessages();
    frame->RefreshScreen();
    const plat::Bitmap shot = frame->ScreenImage();
    ASSERT_TRUE(shot.SavePng((qtest::ArtifactDir() / "main_frame_side_bar.png").string()));

    TabControlBar& side = frame->SideBar();
    ASSERT_TRUE(side.IsWindowVisible());
    EXPECT_EQ(side.GetCurSel(), 1);
    // The navigation's page request and side-pane window reach this bar.
    ASSERT_TRUE(GetFrameHooks().showSideBarPage);
    // Page 1 is already the current one, so the request goes to 3 first; the way back to 1 is then
    // a visible change too.
    GetFrameHooks().showSideBarPage(3);
    EXPECT_EQ(side.GetCurSel(), 3);
    GetFrameHooks().showSideBarPage(1);
    EXPECT_EQ(side.GetCurSel(), 1);
    ASSERT_TRUE(GetViewServices().sidePaneWindow);
    EXPECT_EQ(GetViewServices().sidePaneWindow(1), &side);
    EXPECT_EQ(GetViewServices().sidePaneWindow(3), nullptr);
    auto* gn = dynamic_cast<CGnTree*>(side.GetPage(1));
    ASSERT_NE(gn, nullptr);
    ASSERT_TRUE(gn->IsWindowVisible());
    // The document area starts right of the side bar, whose width is the setting's.
    const plat::Rect doc = frame->GetDocumentRect();
    const plat::Rect sr = side.GetWindowRect();
    EXPECT_EQ(sr.Width(), GetSideBarSettings().sideBarWidth);
    // GetDocumentRect() is relative to the frame's client area while the side bar's rectangle is
    // in screen coordinates, so the corner is converted before the two are compared.
    plat::Point docLeft{doc.left, doc.top};
    frame->ClientToScreen(docLeft);
    EXPECT_GE(docLeft.x, sr.right);
    // Below the tree's last group row the tree's ground shows in scheme word 35.
    const plat::Rect tr = gn->GetWindowRect();
    const plat::Rect fw = frame->GetWindowRect();
    // The image starts at the frame window's top left corner, so fw.left and fw.top turn screen
    // positions into image positions. The point lies 40 pixels in and 8 above the tree's lower
    // edge, clear of the rows.
    EXPECT_EQ(shot.GetPixel(tr.left + 40 - fw.left, tr.bottom - 8 - fw.top), RGB(12, 34, 56));
    // The first group label "大盘分析" is drawn in word 34 near the tree's top.
    int text = 0;
    // Only pixels of exactly the text colour count, so smoothed glyph edges add nothing. More than
    // 10 in this 120 by 22 strip is enough to tell drawn text from none, without depending on the
    // font's shapes.
    for (int y = tr.top; y < tr.top + 22; ++y)
        for (int x = tr.left; x < tr.left + 120; ++x) text += shot.GetPixel(x - fw.left, y - fw.top) == RGB(250, 230, 10);
    EXPECT_GT(text, 10);
}

TEST_F(SideBarFrameTest, TheTradingClientAndItsWindowsAtTheStart) {
    InstallTradeLauncher();
    qtest::TempDir bin;
    const std::string marker = bin.str() + "started.txt";
    const std::string program = bin.str() + "trade.sh";
    // The script writes the number of its arguments into the marker file, so one file shows both
    // that the program ran and how it was called.
    ASSERT_TRUE(plat::WriteFileReplace(program, "#!/bin/sh\necho \"$#\" > \"" + marker + "\"\n"));
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::string path;
        int tradeModule, openOrders, brokerInfo;
        bool started;
        std::vector<UINT> commands;
    };
    const Case cases[] = {
        {"nothing named", "", 0, 0, 0, false, {}},
        {"the program starts", program, 0, 1, 0, true, {kCmdTradeOrders}},
        {"the trading module takes it", program, 1, 0, 1, false, {kCmdTradeModuleEntry, kCmdBrokerInfoWindow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a marker written by the second case would make the third look as if it had
        // started the program.
        plat::DeleteFile(marker);
        g_AlongPathFile = c.path;
        g_AlongOpenWT = c.openOrders;
        GetFrameStartSwitches().tradeModule = c.tradeModule;
        GetFrameStartSwitches().openBrokerInfo = c.brokerInfo;
        Make();
        std::vector<UINT> got;
        // The handlers are added after Make() and before the queue is pumped, so the test relies
        // on the commands being posted during creation and handled only now. The order in got is
        // the order of arrival: the trading module's entry comes before the broker window.
        for (UINT id : {kCmdTradeModuleEntry, kCmdBrokerInfoWindow, kCmdTradeOrders})
            frame->OnCommandId(id, [&got, id] { got.push_back(id); });
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(got, c.commands);
        const std::vector<int>& steps = frame->CreationSteps();
        // Step 29 is recorded whenever a path is named, also when the trading module takes over
        // and the program itself is not started.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), 29), c.path.empty() ? 0 : 1);
        if (c.started) {
            std::string text;
            // The program runs as a process of its own, so the file appears at some later moment.
            // The loop waits up to 200 times 10 ms, about two seconds, and ends as soon as the
            // file can be read.
            for (int i = 0; i < 200 && !plat::ReadWholeFile(marker, text); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(text, "0\n") << "started without arguments";
        } else {
            // Absence can only be checked after giving a wrongly started program time to write its
            // marker.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(plat::FileExists(marker));
        }
        frame->DestroyWindow();
        frame.reset();
    }
    g_AlongPathFile.clear();
    g_AlongOpenWT = 0;
    GetFrameStartSwitches() = {};
}

}  // namespace
