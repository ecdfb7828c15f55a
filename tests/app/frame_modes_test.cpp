// The frame's window modes: toolbar switching, size limits, full screen, the
// tray and minimising, always on top, and the frame's class and first size.
#include <gtest/gtest.h>

#include <cstring>

#include "app/frame/frame_events.h"
#include "app/frame/frame_modes.h"
#include "app/frame/roll_info_window.h"
#include "app/navigation/gn_tree.h"
#include "blocks/client_notify.h"
#include "chrome_fixture.h"
#include "core/frame_messages.h"
#include "core/user_options.h"
#include "core/globals.h"
#include "libs/info/info_lib.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "platform/tray.h"
#include "res/toolbar_art.h"
#include "support/testutil.h"

using namespace chrometest;

namespace {

// Brings the window modes to a known state around each test and offers helpers to open a frame,
// record posted messages and read back buttons and size limits.
class ModesTest : public ChromeTest {
protected:
    void SetUp() override {
        ChromeTest::SetUp();
        ResetFrameModes();
        ClearWmhbClientCalls();
        plat::tray::Reset();
        g_AppTitle = "穹岱汐";
        g_Min2Tray = 0;
        g_RunType = 0;
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
        // The value -1 means that none was added.
        if (hook_ >= 0) plat::EventLoop::Get().RemovePreTranslateHook(hook_);
        ResetFrameModes();
        plat::tray::Reset();
        g_Min2Tray = 0;
        g_RunType = 0;
        g_TopMost = 0;
        g_bTreeShow = 0;
        g_bRestShow = 0;
        g_AutoHideToolBar = 0;
        g_QuietClose = 0;
        infolib::Reset();
        std::memset(g_RollTitles, 0, sizeof g_RollTitles);
        std::memset(g_RollTitleCounts, 0, sizeof g_RollTitleCounts);
        // The title callback is replaced by one that returns nothing, so that no titles of this
        // test are delivered later.
        GetFrameHooks().rollTitles = [](int) { return std::vector<RollText>(); };
        GetChromeSettings().terminalMode = 0;
        ChromeTest::TearDown();
    }
    // Gives the frame a fixed normal place, 800 by 560, and lets the messages of the start run
    // out, so that a later WatchPosts records the test's own actions.
    void Open() {
        MakeFrame();
        frame->ShowWindow(SW_SHOW);
        frame->MoveWindow(plat::Rect{10, 20, 810, 580});
        plat::EventLoop::Get().PumpMessages();
    }
    // The messages posted to the frame from now on.
    void WatchPosts() {
        // Returns false so that the message is still delivered: the hook listens and takes nothing
        // away. It sees messages that pass through the event loop; those handed over directly with
        // SendMessage do not appear in posted.
        hook_ = plat::EventLoop::Get().AddPreTranslateHook([this](plat::Msg& m) {
            // The frame's own timers tick on the wall clock; they are not the modes' posts.
            if (frame && m.hwnd == frame->hwnd() && m.message != WM_TIMER) posted.push_back({m.message, m.wParam});
            return false;
        });
    }
    // Separators are included and show up as 0, so the lists compared also fix where the gaps
    // stand.
    std::vector<UINT> ButtonIds() {
        std::vector<UINT> ids;
        for (int i = 0; i < frame->ToolBar().GetCount(); ++i) ids.push_back(frame->ToolBar().GetItemID(i));
        return ids;
    }
    // Position and size start at -1, which no real limit here uses for both coordinates. A value
    // still at -1 afterwards tells that the frame left that field alone.
    plat::MinMaxInfo Limits() {
        plat::MinMaxInfo m;
        m.maxPosition = plat::Point{-1, -1};
        m.maxSize = plat::Point{-1, -1};
        frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&m));
        return m;
    }
    struct Post {
        UINT msg;
        WPARAM wp;
        bool operator==(const Post&) const = default;
    };
    std::vector<Post> posted;
    int hook_ = -1;
};

// Eleven buttons and a closing separator. The buttons of a particular kind are added behind this
// list, so it is the common beginning of the expected lists below.
const std::vector<UINT> kCommon = {645, 33039, 33040, 33041, 33068, 622, 605, 570, 33029, 33031, 33188, 0};

TEST_F(ModesTest, ToolbarKindsSwitchTheButtons) {
    Open();
    EXPECT_EQ(frame->Modes().ToolbarKind(), 13) << "the frame starts with the common set";
    EXPECT_EQ(ButtonIds(), kCommon);
    WatchPosts();
    // The counter is read here and compared by difference, because opening the frame may have
    // caused relayouts already.
    const int relayouts = frame->Modes().Relayouts();
    frame->SendMessage(UM_UPDATE_TOOLBAR, 2, 0);
    std::vector<UINT> want = kCommon;
    // Kind 2 adds twenty entries: six buttons, a separator, 33295, and the twelve consecutive IDs
    // from 4200 to 4211.
    for (UINT id : {33235u, 33274u, 33293u, 33263u, 4021u, 4104u, 0u, 33295u}) want.push_back(id);
    for (UINT id = 4200; id <= 4211; ++id) want.push_back(id);
    EXPECT_EQ(ButtonIds(), want);
    EXPECT_EQ(frame->Modes().Relayouts(), relayouts + 1);
    const plat::ToolBar& tb = frame->ToolBar();
    std::vector<int> images;
    for (int i = 0; i < tb.GetCount(); ++i) {
        const plat::ToolButton& b = tb.GetButton(i);
        SCOPED_TRACE(b.id);
        if (b.id == 0) {
            EXPECT_TRUE(b.style & TBSTYLE_SEP);
            continue;
        }
        // Of the buttons present in kind 2 these two alone carry a drop-down arrow.
        const bool drop = b.id == 33188 || b.id == 33293;
        EXPECT_EQ((b.style & TBSTYLE_DROPDOWN) != 0, drop);
        ASSERT_GE(b.image, 0);
        EXPECT_LT(b.image, 56);
        images.push_back(b.image);
    }
    // The common buttons keep the images the toolbar resource gave them.
    EXPECT_EQ(std::vector<int>(images.begin(), images.begin() + 11), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Sorting brings equal image numbers side by side, which is what adjacent_find needs to detect
    // a repeated one.
    std::sort(images.begin(), images.end());
    EXPECT_EQ(std::adjacent_find(images.begin(), images.end()), images.end()) << "every command its own image";
    EXPECT_TRUE(tb.GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS);
    // The same kind again changes nothing; lParam 1 skips the relayout.
    frame->SendMessage(UM_UPDATE_TOOLBAR, 2, 0);
    EXPECT_EQ(frame->Modes().Relayouts(), relayouts + 1);
    // Kind 4 changes the buttons, two more than the common set, yet the relayout counter must stay
    // where it was because lParam is 1.
    frame->SendMessage(UM_UPDATE_TOOLBAR, 4, 1);
    EXPECT_EQ(ButtonIds().size(), kCommon.size() + 2);
    EXPECT_EQ(frame->Modes().Relayouts(), relayouts + 1);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(posted.empty()) << "kinds 1..4 post nothing";
    // Other kinds post UM_SHOW_CONTROLBAR (3) first; -1 then changes nothing.
    frame->SendMessage(UM_UPDATE_TOOLBAR, 5, 0);
    // The post is made even for -1, hence two equal entries in the list, while the kind stays 5
    // and the buttons stay those of kind 5.
    frame->SendMessage(UM_UPDATE_TOOLBAR, static_cast<WPARAM>(-1), 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(posted, (std::vector<Post>{{UM_SHOW_CONTROLBAR, 3}, {UM_SHOW_CONTROLBAR, 3}}));
    EXPECT_EQ(frame->Modes().ToolbarKind(), 5);
    std::vector<UINT> five = kCommon;
    for (UINT id : {33082u, 33083u, 33084u, 33199u}) five.push_back(id);
    EXPECT_EQ(ButtonIds(), five);
}

// Reads the tables without a frame. The kinds with an empty list, 9, 10, 11 and 13, add no buttons
// to the common set.
TEST_F(ModesTest, KindTables) {
    struct Case {
        int kind;
        std::vector<UINT> ids;
    };
    const Case cases[] = {
        {0, {31701, 31702, 31703, 33668, 32795}},
        {3, {33235, 33295}},
        {6, {33082, 33083, 33084, 33199, 0, 31701, 33069, 33071, 33070, 33078}},
        {7, {33082, 33083, 33084, 33199, 0, 31701, 33077}},
        {8, {33082, 33083, 33084, 33199, 0, 31701, 33072}},
        {12, {34393, 33654, 0, 4104}},
        {9, {}}, {10, {}}, {11, {}}, {13, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolbarKindButtons(c.kind), c.ids) << c.kind;
    const std::vector<UINT> kind1 = ToolbarKindButtons(1);
    // The size is asserted before the first eight entries are copied out. They differ from those
    // of kind 2 in the second to fourth place.
    ASSERT_EQ(kind1.size(), 20u);
    EXPECT_EQ(std::vector<UINT>(kind1.begin(), kind1.begin() + 8),
              (std::vector<UINT>{33235, 33187, 4869, 33234, 4021, 4104, 0, 33295}));
    // Every button of every kind, and of the big toolbar, has an image in bitmap 128.
    for (int k = 0; k <= 13; ++k)
        for (UINT id : ToolbarKindButtons(k))
            if (id) EXPECT_GE(ToolbarImageOf(id), 0) << id;
    // The zero entry is a separator and has no image, so it is left out of the check.
    for (UINT id : kCommon)
        if (id) EXPECT_GE(ToolbarImageOf(id), 0) << id;
    EXPECT_EQ(ToolbarImageCommands().size(), 56u);
    for (UINT id : {33188u, 33199u, 31701u, 31702u, 31703u, 33292u, 33293u, 4869u, 582u})
        EXPECT_TRUE(IsDropDownToolbarButton(id)) << id;
    EXPECT_FALSE(IsDropDownToolbarButton(33235));
}

// Once the large set is in place, a request for another kind must no longer change the buttons.
// The call with false comes first to show that it has no effect.
TEST_F(ModesTest, TheBigToolbarFreezesSwitching) {
    Open();
    frame->Modes().FillBigToolBar(false);
    EXPECT_EQ(ButtonIds(), kCommon) << "nothing without the big-toolbar flag";
    frame->Modes().FillBigToolBar(true);
    ASSERT_EQ(frame->ToolBar().GetCount(), 24);
    EXPECT_EQ(ButtonIds(), BigToolbarEntries());
    // Images are numbered without the separators. The button at position 7 has two separators
    // before it and so uses image 5; the last one, at position 23, has five before it and uses
    // image 18.
    struct Case {
        int position;
        UINT id;
        int image;
        bool drop;
    };
    // image = position - separators before it
    for (const Case c : {Case{0, 645, 0, false}, Case{2, 6002, 2, false}, Case{4, 33039, 3, false},
                         Case{7, 582, 5, true}, Case{8, 33292, 6, true}, Case{10, 31702, 8, true},
                         Case{15, 4869, 12, true}, Case{19, 5102, 15, false}, Case{23, 622, 18, false}}) {
        const plat::ToolButton& b = frame->ToolBar().GetButton(c.position);
        EXPECT_EQ(b.id, c.id);
        EXPECT_EQ(b.image, c.image) << c.id;
        EXPECT_EQ((b.style & TBSTYLE_DROPDOWN) != 0, c.drop) << c.id;
    }
    EXPECT_TRUE(frame->Modes().ToolbarFrozen());
    frame->SendMessage(UM_UPDATE_TOOLBAR, 2, 0);
    EXPECT_EQ(ButtonIds(), BigToolbarEntries()) << "the big toolbar keeps its list";
}

// Opens the menu by a real mouse press instead of calling the handler, so the button's place on
// screen, the arrow area and the toolbar's notification are all covered.
TEST_F(ModesTest, ADropDownButtonOpensItsMenu) {
    Open();
    frame->SendMessage(UM_UPDATE_TOOLBAR, 2, 0);
    plat::ToolBar& tb = frame->ToolBar();
    const int index = tb.CommandToIndex(33293);
    ASSERT_GE(index, 0);
    plat::Rect r;
    ASSERT_TRUE(tb.GetItemRect(index, &r));
    tb.ClientToScreen(r);
    ShownMenu shown;
    RecordNextMenu(&shown);
    // The press on the arrow at the button's right edge.
    plat::input::Click(VK_LBUTTON, plat::Point{r.right - 3, (r.top + r.bottom) / 2});
    plat::EventLoop::Get().PumpMessages();
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.items[0], (Item{33095, "前复权"}));
}

// The limits come from a 1920 by 1040 work area. In the plain case the frame starts at -3 and is
// 1920 + 6 wide and 1040 + 4 high. With custom menus nothing is added on the sides or below.
TEST_F(ModesTest, SizeLimits) {
    Open();
    EXPECT_EQ(frame->GetStyle() & WS_CAPTION, 0u) << "the first size query removed the caption";
    struct Case {
        const char* what;
        int layout, editionA, custom, edge;
        plat::Point minTrack, maxPos, maxSize;
    };
    // A hidden task bar keeps three pixels free at its edge so that the mouse can reach it. At the
    // bottom the height drops from 1044 to 1041; at the top the frame starts at 3 and the height
    // drops from 1040 to 1037.
    const Case cases[] = {
        {"plain", 0, 0, 0, -1, {640, 426}, {-3, 0}, {1926, 1044}},
        {"screen layout 2", 2, 0, 0, -1, {795, 400}, {-3, 0}, {1926, 1044}},
        {"edition layout", 0, 1, 0, -1, {850, 526}, {-3, 0}, {1926, 1044}},
        {"custom menus: no overhang", 0, 0, 1, -1, {640, 426}, {0, 0}, {1920, 1040}},
        {"task bar hidden at the bottom", 0, 0, 0, ABE_BOTTOM, {640, 426}, {-3, 0}, {1926, 1041}},
        {"task bar hidden at the top", 0, 0, 1, ABE_TOP, {640, 426}, {0, 3}, {1920, 1037}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetFrameModeSettings().screenLayout = c.layout;
        GetFrameModeSettings().editionLayoutA = c.editionA;
        g_CustomMenu = c.custom;
        // The callback refers to the current case, so it is replaced by a fixed one after the
        // loop.
        GetFrameModeHooks().autoHideTaskbarEdge = [&] { return c.edge; };
        const plat::MinMaxInfo m = Limits();
        EXPECT_EQ(m.minTrackSize, c.minTrack);
        EXPECT_EQ(m.maxPosition, c.maxPos);
        EXPECT_EQ(m.maxSize, c.maxSize);
    }
    g_CustomMenu = 0;
    // Back to the defaults, so that the checks that follow use the plain limits.
    GetFrameModeSettings() = FrameModeSettings{};
    GetFrameModeHooks().autoHideTaskbarEdge = [] { return -1; };
    // Far outside the screen the maximised place is left alone.
    frame->MoveWindow(plat::Rect{4000, 10, 4800, 570});
    // The preset -1 values are still there, which shows that the handler did not write the maximum
    // size for a frame outside the screen.
    EXPECT_EQ(Limits().maxSize, (plat::Point{-1, -1}));
    frame->MoveWindow(plat::Rect{10, 20, 810, 580});
    // Maximised, the frame overhangs the work area by 3 left and right and 4 below.
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // This agrees with the plain limits: from -3 to 1923 is 1926 wide, and from 0 to 1044 is 1044
    // high.
    EXPECT_EQ(frame->GetWindowRect(), (plat::Rect{-3, 0, 1923, 1044}));
    EXPECT_EQ(frame->Modes().MainRect(), (plat::Rect{-3, 0, 1923, 1044})) << "stored as the main rectangle";
}

// Goes into full screen three times and leaves it in three ways: by the command, by Ctrl+P and by
// closing the frame.
TEST_F(ModesTest, FullScreenAndBack) {
    // The side bar shown, the assistant area hidden: each gets its own state back.
    g_bTreeShow = 1;
    g_bRestShow = 0;
    Open();
    ASSERT_TRUE(frame->SideBar().IsWindow());
    ASSERT_TRUE(frame->AssistArea().IsWindow());
    EXPECT_TRUE(frame->SideBar().GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(frame->AssistArea().GetStyle() & WS_VISIBLE);
    int closed = 0;
    // Counts the calls, since entering full screen has to close the secondary views exactly once.
    GetFrameModeHooks().closeSecondaryViews = [&] { ++closed; };
    DocTemplateList templates;
    RegisterDocTemplates(templates);
    ASSERT_NE(frame->OpenDocument(templates, "Grid"), nullptr);
    // Nothing with custom menus.
    g_CustomMenu = 1;
    frame->SendMessage(WM_COMMAND, kCmdFullScreen, 0);
    EXPECT_FALSE(frame->Modes().IsFullScreen());
    EXPECT_TRUE(plat::modal::Records().empty());
    g_CustomMenu = 0;
    // The normal rectangle, kept for comparison each time full screen ends.
    const plat::Rect before = frame->GetWindowRect();
    // The answers are queued beforehand because the hint is modal and would otherwise wait for a
    // reply in the middle of SendMessage.
    for (int i = 0; i < 3; ++i) plat::modal::Answer(IDOK);  // the hint, each time full screen begins
    frame->SendMessage(WM_COMMAND, kCmdFullScreen, 0);
    ASSERT_TRUE(frame->Modes().IsFullScreen());
    EXPECT_TRUE(plat::modal::WasShown("切换成全屏模式后,按Ctrl+P键恢复到正常模式"));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(frame->ToolBar().GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(frame->Status().GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(frame->SideBar().GetStyle() & WS_VISIBLE) << "the side bar goes with the other bars";
    EXPECT_FALSE(frame->AssistArea().GetStyle() & WS_VISIBLE);
    // The work area grown by the borders, the menu row and a caption: (0, 0, 1920, 1040)
    // less 4 each side, 19 + 19 for the caption and menu rows, and 19 more above.
    const plat::Rect full{-4, -61, 1924, 1044};
    EXPECT_EQ(frame->Modes().FullScreenRect(), full);
    EXPECT_EQ(frame->GetWindowRect(), full);
    const plat::MinMaxInfo m = Limits();
    // The rectangle is 1928 by 1105, larger than the screen. If the tracking limit stayed lower,
    // the window would be cut down to it when it is resized.
    EXPECT_EQ(m.maxTrackSize, (plat::Point{full.Width(), full.Height()})) << "it tracks the full-screen rectangle";
    // The update handler checks 4000.
    plat::CmdUI ui(kCmdFullScreen);
    frame->UpdateCommandUI(ui);
    EXPECT_EQ(ui.Check(), 1);
    EXPECT_TRUE(ui.Enabled());
    frame->SendMessage(WM_COMMAND, kCmdFullScreen, 0);
    EXPECT_FALSE(frame->Modes().IsFullScreen());
    EXPECT_EQ(frame->GetWindowRect(), before);
    EXPECT_TRUE(frame->ToolBar().GetStyle() & WS_VISIBLE) << "the bars come back";
    EXPECT_TRUE(frame->Status().GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(frame->SideBar().GetStyle() & WS_VISIBLE);
    // The assistant area was hidden at the start, so leaving full screen must restore the earlier
    // state of each bar and not simply show them.
    EXPECT_FALSE(frame->AssistArea().GetStyle() & WS_VISIBLE) << "a bar hidden before stays hidden";
    // Ctrl+P leaves it as well.
    frame->SendMessage(WM_COMMAND, kCmdFullScreen, 0);
    ASSERT_TRUE(frame->Modes().IsFullScreen());
    // The key goes through the input queue and the event loop, so the accelerator is tested as
    // well as the command behind it.
    plat::input::KeyDown(VK_CONTROL);
    plat::input::KeyPress('P');
    plat::input::KeyUp(VK_CONTROL);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_FALSE(frame->Modes().IsFullScreen());
    EXPECT_EQ(frame->GetWindowRect(), before);
    // Closing leaves full screen first: the rectangle saved is the normal one.
    frame->SendMessage(WM_COMMAND, kCmdFullScreen, 0);
    g_QuietClose = 1;
    frame->SendMessage(WM_CLOSE);
    // The saved edges must be those of the normal rectangle. Had the frame been saved while still
    // in full screen, the next start would take up the oversized one.
    EXPECT_EQ(g_SaveMainRect_Left, before.left);
    EXPECT_EQ(g_SaveMainRect_Bottom, before.bottom);
}

// Follows one icon through its life: added when the frame hides, not doubled by a second minimise,
// and removed when the frame comes back.
TEST_F(ModesTest, MinimiseToTheTrayAndBack) {
    g_Min2Tray = 1;
    // The presence of the tray is simulated; with it the minimise command hides the frame, without
    // it the frame becomes iconic, as the next test shows.
    plat::tray::SetAreaPresent(true);
    Open();
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(frame->IsWindowVisible());
    auto icons = plat::tray::Icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].hwnd, frame->hwnd());
    EXPECT_EQ(icons[0].callbackMessage, 0x1C03u);
    // The tip contains the program title set in SetUp.
    EXPECT_EQ(icons[0].tip, "鼠标左键点击激活穹岱汐\r\n右键点击弹出托盘菜单");
    frame->SendMessage(WM_COMMAND, kCmdFrameMinimize, 0);
    EXPECT_EQ(plat::tray::Icons().size(), 1u) << "a second minimise adds no second icon";
    // The right button opens the tray menu, the left one brings the frame back maximised.
    ShownMenu shown;
    RecordNextMenu(&shown);
    ASSERT_TRUE(plat::tray::Click(frame->hwnd(), kTrayIconId, WM_RBUTTONDOWN));
    // The click is delivered as a message to the frame, so the menu appears only after the loop
    // has run.
    plat::EventLoop::Get().PumpMessages();
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.items[0], (Item{kCmdRestoreFromTray, "显示主窗口"}));
    ASSERT_TRUE(plat::tray::Click(frame->hwnd(), kTrayIconId, WM_LBUTTONDOWN));
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_TRUE(plat::tray::Icons().empty()) << "the icon goes";
    // Coming back from the tray maximises the frame, and the stored main rectangle has to follow
    // it.
    EXPECT_EQ(frame->Modes().MainRect(), frame->GetWindowRect());
    // 33166 on a maximised frame restores it.
    frame->SendMessage(WM_COMMAND, kCmdRestoreFromTray, 0);
    EXPECT_FALSE(frame->IsZoomed());
    const auto& calls = WmhbClientCalls();
    std::vector<WPARAM> notes;
    // The record can hold other values too, so 1, 2 and 3 are picked out. Their order and the
    // repeated 1 are part of the check.
    for (WPARAM w : calls)
        if (w == 1 || w == 2 || w == 3) notes.push_back(w);
    EXPECT_EQ(notes, (std::vector<WPARAM>{1, 1, 2, 3}));
}

// Hiding the frame without an icon would leave the user no way to bring it back, so the setting is
// overridden and the frame is minimised normally.
TEST_F(ModesTest, MinimiseWithoutATrayAreaKeepsTheFrameReachable) {
    g_Min2Tray = 1;
    plat::tray::SetAreaPresent(false);
    Open();
    frame->SendMessage(WM_COMMAND, kCmdFrameMinimize, 0);
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_TRUE(frame->IsWindowVisible()) << "not hidden for good";
    EXPECT_TRUE(plat::tray::Icons().empty());
}

TEST_F(ModesTest, TheWatchWindowTerminalModeAndTopMost) {
    // With this run type, minimising calls the watch window with 1 and restoring calls it with 0,
    // as the recorded list shows.
    g_RunType = 2;
    Open();
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(frame->IsIconic());
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_EQ(ShowGnCalls(), (std::vector<int>{1, 0}));
    g_RunType = 0;
    GetChromeSettings().terminalMode = 1;
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(frame->IsIconic()) << "ignored in terminal mode";
    GetChromeSettings().terminalMode = 0;
    // Terminal mode is off for this one call, so that there is a minimised frame on which the
    // ignored restore can be tested.
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    GetChromeSettings().terminalMode = 1;
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(frame->IsIconic()) << "restore ignored too";
    GetChromeSettings().terminalMode = 0;
    // Restored with terminal mode off again, so that the topmost check starts from a normal
    // window.
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // 4001 toggles the topmost place and the check.
    frame->SendMessage(WM_COMMAND, kCmdTopMost, 0);
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOPMOST);
    plat::CmdUI ui(kCmdTopMost);
    frame->UpdateCommandUI(ui);
    EXPECT_EQ(ui.Check(), 1);
    frame->SendMessage(WM_COMMAND, kCmdTopMost, 0);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_TOPMOST);
}

// Uses MakeFrame and not Open, because Open moves the window and the size given at creation would
// be lost.
TEST_F(ModesTest, ClassAndFirstSize) {
    MakeFrame();
    EXPECT_EQ(frame->ClassName(), "VurO_MainFrame_Class");
    EXPECT_EQ(frame->GetWindowRect().Width(), 795);
    EXPECT_EQ(frame->GetWindowRect().Height(), 526);
}

// Compares the class icon with the program's icon resource 128 by size and by three sample pixels,
// at the corner, the centre and the right side. A plain window serves as the counter-example, so
// the icon is known to belong to the frame's class.
TEST_F(ModesTest, TheFramesClassCarriesIconOneTwentyEight) {
    MakeFrame();
    const plat::Icon* icon = frame->GetClassIcon();
    ASSERT_NE(icon, nullptr);
    const plat::Icon want = plat::LoadIconResource(plat::kProgramModule, plat::ResId(128));
    ASSERT_FALSE(want.IsNull());
    ASSERT_EQ(icon->GetSize(), want.GetSize());
    const plat::Size sz = want.GetSize();
    for (const plat::Point p : {plat::Point{0, 0}, plat::Point{sz.cx / 2, sz.cy / 2}, plat::Point{sz.cx - 1, sz.cy / 3}})
        EXPECT_EQ(icon->image.GetPixel(p.x, p.y), want.image.GetPixel(p.x, p.y)) << p.x << "," << p.y;
    // A window of another class shows no class icon.
    plat::Window other;
    ASSERT_TRUE(other.CreateEx(0, "QOVA_ModesTestPlain", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    EXPECT_EQ(other.GetClassIcon(), nullptr);
    other.DestroyWindow();
}

// The top-level windows from the top of the z-order down.
int ZPlace(const plat::Window& w) {
    int i = 0;
    for (plat::Window* t = w.GetWindow(GW_HWNDFIRST); t; t = t->GetWindow(GW_HWNDNEXT), ++i)
        if (t == &w) return i;
    return -1;
}

TEST_F(ModesTest, TheRollingWindowStaysAboveTheFrameWithTopMost) {
    // Set before the frame opens, and read again when the rolling window is made, which is why
    // that window carries the topmost style.
    g_TopMost = 1;
    Open();
    RollInfoDlg* roll = OpenFrameRollInfoWindow(frame.get());
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(g_pRollInfoDlg, roll);
    EXPECT_EQ(OpenFrameRollInfoWindow(frame.get()), roll) << "one window at most";
    EXPECT_TRUE(roll->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(roll->IsWindowVisible());
    // No [movinginfo] yet: at (0, 0), 465 wide.
    EXPECT_EQ(roll->GetWindowRect(), (plat::Rect{0, 0, 465, rollinfo::kHeight}));
    // Activation: the frame comes forward, the rolling window is shown above it.
    roll->ShowWindow(SW_HIDE);
    frame->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A precondition: the frame has to be in front first, or the order checked after the
    // activation could have been there all along.
    ASSERT_LT(ZPlace(*frame), ZPlace(*roll));
    frame->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(roll->IsWindowVisible());
    EXPECT_LT(ZPlace(*roll), ZPlace(*frame));
    // Directly below means a difference of exactly one, so no other window may have come between
    // the two.
    EXPECT_EQ(ZPlace(*frame), ZPlace(*roll) + 1) << "the frame right below it";
    // Deactivation puts the frame back below the rolling window.
    frame->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    frame->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_LT(ZPlace(*roll), ZPlace(*frame));
    // Minimising leaves it in sight.
    roll->ShowWindow(SW_HIDE);
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_TRUE(roll->IsWindowVisible());
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // Without TopMost activation and minimising leave it alone.
    g_TopMost = 0;
    // Starts from the same hidden and lowered state as before; with the switch off, neither the
    // order nor the visibility may change.
    roll->ShowWindow(SW_HIDE);
    frame->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    frame->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_FALSE(roll->IsWindowVisible());
    EXPECT_LT(ZPlace(*frame), ZPlace(*roll));
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(roll->IsWindowVisible());
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // Cancel closes it; a new one opens in its place.
    roll->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // The loop has to run before the pointer is checked, because the window is not gone until its
    // pending messages are handled.
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(g_pRollInfoDlg, nullptr);
    roll = OpenFrameRollInfoWindow(frame.get());
    ASSERT_NE(roll, nullptr);
    // Closing the frame takes the window with it.
    g_QuietClose = 1;
    frame->SendMessage(WM_CLOSE);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(g_pRollInfoDlg, nullptr);
}

// Follows the titles from the library through the frame to the window, then a click back to the
// frame, and last the window's place to the ini file and back.
TEST_F(ModesTest, TheRollingWindowShowsTheTitlesAndReportsClicks) {
    // The frame's title slots start empty.
    std::memset(g_RollTitles, 0, sizeof g_RollTitles);
    std::memset(g_RollTitleCounts, 0, sizeof g_RollTitleCounts);
    InstallRollInfoServices();
    Open();
    const std::string ini = g_HomePath + "user.ini";
    // Written before the window opens, since the place is read at that time. Left 300 and width
    // 500 give a right edge of 800; the height is fixed and not stored.
    ASSERT_TRUE(plat::WriteProfileString(ini, "movinginfo", "left", "300"));
    ASSERT_TRUE(plat::WriteProfileString(ini, "movinginfo", "top", "200"));
    ASSERT_TRUE(plat::WriteProfileString(ini, "movinginfo", "width", "500"));
    RollInfoDlg* roll = OpenFrameRollInfoWindow(frame.get());
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetWindowRect(), (plat::Rect{300, 200, 800, 200 + rollinfo::kHeight}));
    EXPECT_FALSE(roll->GetExStyle() & WS_EX_TOPMOST) << "TopMost is off";
    ASSERT_NE(roll->Row(), nullptr);
    // Titles the information library hands the frame reach the window.
    infolib::SetRollTitles(0, {plat::Utf8ToGbk("沪指收涨百分之一"), plat::Utf8ToGbk("两市成交放量")});
    frame->SendMessage(g_msgRollInfoTitleOK, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(roll->Row()->ShownTexts(), (std::vector<std::string>{"沪指收涨百分之一", "两市成交放量"}));
    // Scrolled in until the first title starts at the row's left edge, a click on
    // it goes to the frame as the first title.
    WatchPosts();
    // The offset starts below zero and grows with each step. The upper bound of 2000 ends the loop
    // if the row does not move, and the ASSERT after it then reports the failure.
    for (int i = 0; i < 2000 && roll->Row()->Offset() < 0; ++i) roll->Row()->Step();
    ASSERT_EQ(roll->Row()->Offset(), 0);
    // The close box at the right end: its light ground and the cross through its middle.
    roll->Invalidate(TRUE);
    plat::EventLoop::Get().PumpMessages();
    roll->RefreshScreen();
    const plat::Bitmap& shot = roll->ScreenImage();
    ASSERT_TRUE(shot.SavePng((qtest::ArtifactDir() / "rolling_window.png").string()));
    const plat::Point co = roll->ClientOffset();
    const plat::Rect cr = roll->GetClientRect();
    // The image covers the whole window including its border, so client coordinates are shifted by
    // the client offset. The box takes up the last kCloseWidth pixels of the client area.
    const int bx = co.x + cr.right - rollinfo::kCloseWidth, by = co.y + cr.top;
    EXPECT_EQ(shot.GetPixel(bx + 1, by + 1), RGB(250, 250, 250));
    EXPECT_EQ(shot.GetPixel(bx + rollinfo::kCloseWidth / 2, by + cr.Height() / 2), RGB(90, 90, 90));
    // The first title now starts at x 0, so a point five pixels in is certain to lie on it.
    plat::Point at{5, 10};
    roll->Row()->RowWindow()->ClientToScreen(at);
    plat::input::Click(VK_LBUTTON, at);
    plat::EventLoop::Get().PumpMessages();
    // A search instead of a comparison of the whole list, because other messages may be posted to
    // the frame meanwhile. The value 2 stands for the first title.
    EXPECT_NE(std::find(posted.begin(), posted.end(), (Post{UM_ROLLINFO_CLICK, 2})), posted.end());
    // Enter keeps it, the close box closes it and keeps its place.
    roll->SendMessage(WM_COMMAND, IDOK, 0);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(g_pRollInfoDlg, roll);
    // A new place and width that differ from the values in the file, so the numbers read after
    // closing can have come only from the save.
    roll->SetWindowPos(nullptr, 320, 210, 480, rollinfo::kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // The middle of the close box from the right edge: a border of 2 and half the box width are
    // taken off 480.
    plat::Point box{480 - 2 - rollinfo::kCloseWidth / 2, 8};
    roll->ClientToScreen(box);
    plat::input::Click(VK_LBUTTON, box);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(g_pRollInfoDlg, nullptr);
    EXPECT_EQ(plat::GetProfileInt(ini, "movinginfo", "left", -1), 320);
    EXPECT_EQ(plat::GetProfileInt(ini, "movinginfo", "top", -1), 210);
    EXPECT_EQ(plat::GetProfileInt(ini, "movinginfo", "width", -1), 480);
}

TEST_F(ModesTest, TheBigToolbarShowsItsThirtyTwoPixelArt) {
    // Set before the frame is made, because the large set is chosen while the toolbar is built;
    // the 24 entries show that it was.
    g_AutoHideToolBar = 2;
    Open();
    plat::ToolBar& tb = frame->ToolBar();
    ASSERT_EQ(tb.GetCount(), 24);
    // Bitmaps 980-982 hold one image per button that is not a separator.
    for (const plat::ImageList* list : {&tb.GetImageList(), &tb.GetHotImageList(), &tb.GetDisabledImageList()}) {
        EXPECT_EQ(list->GetImageCount(), 19);
        EXPECT_EQ(list->GetImageSize(), (plat::Size{32, 32}));
    }
    // Each button's image is drawn for its own command.
    int images = 0;
    for (int i = 0; i < tb.GetCount(); ++i) {
        const plat::ToolButton& b = tb.GetButton(i);
        if (b.id == 0) continue;
        // The image number leads back to the command it was drawn for, so a shifted image list is
        // noticed even when its count is right.
        EXPECT_EQ(BigToolbarImageCommands()[static_cast<std::size_t>(b.image)], b.id);
        ++images;
    }
    EXPECT_EQ(images, 19);
    // 排行 (33068, the sixth button) is an orange tile; its left column at x 3 is
    // the tile's colour in all three looks: as drawn, a third of the way to white,
    // and its brightness (30/59/11) as a light grey, 128 + 142 / 2.
    const int rank = tb.GetButton(5).image;
    ASSERT_EQ(tb.GetButton(5).id, 33068u);
    EXPECT_EQ(tb.GetImageList().Image(rank)->GetPixel(3, 15) & 0xFFFFFF, RGB(230, 120, 20));
    // A third of the way to 255 with fractions dropped: 230 + 25 / 3 = 238, 120 + 135 / 3 = 165,
    // 20 + 235 / 3 = 98.
    EXPECT_EQ(tb.GetHotImageList().Image(rank)->GetPixel(3, 15) & 0xFFFFFF, RGB(238, 165, 98));
    // The brightness is (230 * 30 + 120 * 59 + 20 * 11) / 100 = 142, and 128 + 142 / 2 = 199 in
    // all three channels. The mask removes the top byte, which is not part of the colour.
    EXPECT_EQ(tb.GetDisabledImageList().Image(rank)->GetPixel(3, 15) & 0xFFFFFF, RGB(199, 199, 199));
    // Shown, the button draws the tile centred in it; the corner stays the bar's ground.
    frame->ShowControlBar(&tb, true, false);
    frame->RecalcLayout();
    plat::EventLoop::Get().PumpMessages();
    plat::Rect r;
    ASSERT_TRUE(tb.GetItemRect(5, &r));
    // The image is 32 pixels square and centred in the button, so half of the space left over
    // gives its corner. The two pixels below are then taken at the same image coordinates as
    // above.
    const int ix = r.left + (r.Width() - 32) / 2, iy = r.top + (r.Height() - 32) / 2;
    const plat::Point off = tb.ClientOffset();
    EXPECT_EQ(tb.BackingPixel(off.x + ix + 3, off.y + iy + 15), RGB(230, 120, 20));
    // The corner of the image is transparent. If it were painted, the tile's colour would show
    // here and the rounded shape would be lost.
    EXPECT_NE(tb.BackingPixel(off.x + ix, off.y + iy), RGB(230, 120, 20));
    frame->RefreshScreen();
    ASSERT_TRUE(frame->ScreenImage().SavePng((qtest::ArtifactDir() / "big_toolbar_frame.png").string()));
}

}  // namespace
