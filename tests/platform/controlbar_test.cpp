/*
 * Checks how a frame shares its client area between docked bars, a status bar, a dialog bar and
 * the document pane. Bars are created as children of the frame and then docked into one of its
 * four dock bars, which exist only after EnableDocking; a layout pass gives each its strip and
 * leaves the rest to the document. The fixture builds a fresh 600 by 400 host for each test, so
 * the expected rectangles follow directly from the bar sizes.
 */
#include "platform/controlbar.h"

#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/statusbar.h"
#include "platform/sysmetrics.h"

namespace {

using plat::ControlBar;
using plat::EventLoop;
using plat::FrameWnd;
using plat::Rect;
using plat::Size;
using plat::StatusBar;

class Bar : public ControlBar {
public:
    // The size is used as both docked width and docked height, so the bar is equally thick on any
    // side. Style, size and allowed sides are all set before the window is created.
    bool Make(FrameWnd* frame, UINT id, DWORD style, int size, DWORD dockable = CBRS_ALIGN_ANY) {
        barStyle_ = style;
        SetDockedWidth(size);
        SetDockedHeight(size);
        EnableDocking(dockable);
        return CreateEx(0, "QOVA_Bar", "", WS_CHILD | WS_VISIBLE, Rect{}, frame, id);
    }
};

// A frame whose document area is a plain window.
class Host : public FrameWnd {
public:
    plat::Window pane;
    bool Make() {
        if (!CreateFrame("停靠", WS_POPUP | WS_VISIBLE, Rect{0, 0, 600, 400})) return false;
        // The id matters: IDW_PANE_FIRST marks the child that the frame's layout fits into the
        // document area.
        return pane.CreateEx(0, "QOVA_Pane", "", WS_CHILD | WS_VISIBLE, Rect{}, this, IDW_PANE_FIRST);
    }
};

class ControlBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.Make());
        // Makes the dock bars; without this call docking fails, as the bare frame below shows.
        host.EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override { host.DestroyWindow(); }
    Host host;
};

TEST_F(ControlBarTest, EachSideTakesItsRoomFromTheDocumentArea) {
    struct Case {
        UINT side;
        Rect doc;
    };
    // A 50-thick bar moves just one edge: at the bottom 400 becomes 350, at the right 600 becomes
    // 550.
    const Case cases[] = {
        {IDW_DOCKBAR_TOP, Rect{0, 50, 600, 400}},
        {IDW_DOCKBAR_BOTTOM, Rect{0, 0, 600, 350}},
        {IDW_DOCKBAR_LEFT, Rect{50, 0, 600, 400}},
        {IDW_DOCKBAR_RIGHT, Rect{0, 0, 550, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Bar bar;
        ASSERT_TRUE(bar.Make(&host, 300, 0, 50));
        ASSERT_TRUE(host.DockControlBar(&bar, c.side));
        EXPECT_EQ(bar.GetDockBarId(), c.side);
        EXPECT_EQ(host.GetDocumentRect(), c.doc);
        // The real pane window must follow the computed rectangle.
        EXPECT_EQ(host.pane.GetRectInParent(), c.doc);
        EXPECT_EQ(bar.IsHorzDocked(), c.side == IDW_DOCKBAR_TOP || c.side == IDW_DOCKBAR_BOTTOM);
        EXPECT_EQ(bar.IsVertDocked(), c.side == IDW_DOCKBAR_LEFT || c.side == IDW_DOCKBAR_RIGHT);
        // The bar has to be gone before the next side is tried, or its strip would still be taken.
        bar.DestroyWindow();
        host.RecalcLayout();
        EXPECT_EQ(host.GetDocumentRect(), host.GetClientRect());  // a destroyed bar leaves its dock bar
    }
}

TEST_F(ControlBarTest, BarsInOneDockBarStackAndHidingOneClosesTheGap) {
    Bar a, b;
    ASSERT_TRUE(a.Make(&host, 301, 0, 30));
    ASSERT_TRUE(b.Make(&host, 302, 0, 20));
    host.DockControlBar(&a, IDW_DOCKBAR_TOP);
    host.DockControlBar(&b, IDW_DOCKBAR_TOP);
    EXPECT_EQ(host.GetDocumentRect().top, 50);
    EXPECT_EQ(a.GetRectInParent(), (Rect{0, 0, 600, 30}));
    // The second bar starts where the first ends, at 30, and its 20 rows reach 50.
    EXPECT_EQ(b.GetRectInParent(), (Rect{0, 30, 600, 50}));
    host.ShowControlBar(&a, false, false);
    // The hidden bar gives up its 30 rows at once, so the other moves to the top without an
    // explicit layout call.
    EXPECT_EQ(host.GetDocumentRect().top, 20);
    EXPECT_EQ(b.GetRectInParent().top, 0);
}

TEST_F(ControlBarTest, DockingRespectsTheAllowedSides) {
    Bar bottomOnly;
    ASSERT_TRUE(bottomOnly.Make(&host, 303, 0, 40, CBRS_ALIGN_BOTTOM));
    // A side outside the bar's allowed set is refused rather than replaced by another.
    EXPECT_FALSE(host.DockControlBar(&bottomOnly, IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(host.DockControlBar(&bottomOnly));  // 0: the first allowed side
    EXPECT_EQ(bottomOnly.GetDockBarId(), static_cast<UINT>(IDW_DOCKBAR_BOTTOM));

    FrameWnd bare;
    ASSERT_TRUE(bare.CreateFrame("无停靠", WS_POPUP, Rect{0, 0, 200, 200}));
    Bar b;
    // CBRS_TOP in the style names the edge the bar takes while it is not docked.
    ASSERT_TRUE(b.Make(&bare, 304, CBRS_TOP, 40));
    EXPECT_FALSE(bare.DockControlBar(&b, IDW_DOCKBAR_TOP));  // no dock bars made
    // Not docked, the bar still takes its edge of the frame directly.
    bare.RecalcLayout();
    EXPECT_EQ(bare.GetDocumentRect(), (Rect{0, 40, 200, 200}));
}

TEST_F(ControlBarTest, OverlayBarKeepsTheLayoutAndTheOthersStillPush) {
    Bar overlay, normal;
    ASSERT_TRUE(overlay.Make(&host, 305, 0, 30));
    ASSERT_TRUE(normal.Make(&host, 306, 0, 25));
    overlay.SetOverlay(true);
    host.DockControlBar(&overlay, IDW_DOCKBAR_TOP);
    host.DockControlBar(&normal, IDW_DOCKBAR_LEFT);
    // The overlay takes nothing from the top; only the 25 of the normal left bar is subtracted.
    EXPECT_EQ(host.GetDocumentRect(), (Rect{25, 0, 600, 400}));
    EXPECT_EQ(overlay.GetRectInParent().Height(), 30);
    plat::DockBar* top = host.GetDockBar(IDW_DOCKBAR_TOP);
    ASSERT_NE(top, nullptr);
    // The overlay's dock bar spans the full width from 0, so it also lies over the left bar's
    // strip.
    EXPECT_EQ(top->GetRectInParent(), (Rect{0, 0, 600, 30}));
    // The first child is the topmost, so the overlay is not hidden behind the document pane.
    EXPECT_EQ(host.Children().front(), top);  // above the document area
}

TEST_F(ControlBarTest, StatusBarPanesShareTheRestBetweenStretchingPanes) {
    StatusBar sb;
    ASSERT_TRUE(sb.Create(&host));
    const UINT ids[] = {ID_SEPARATOR, 7, 8, 9};
    ASSERT_TRUE(sb.SetIndicators(ids, 4));
    // Without borders the whole width of 600 goes to panes and gaps, which keeps the sums below
    // simple.
    sb.SetBorders(0, 0, 0, 0);
    sb.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
    sb.SetPaneInfo(1, 7, SBPS_NORMAL, 100);
    sb.SetPaneInfo(2, 8, SBPS_STRETCH, 0);
    sb.SetPaneInfo(3, 9, SBPS_NOBORDERS, 51);
    host.RecalcLayout();
    ASSERT_EQ(sb.GetRectInParent().Width(), 600);
    // 600 less 100 and 51 and three gaps of 2: 443 for two stretching panes.
    Rect r[4];
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(sb.GetItemRect(i, &r[i]));
    // 443 is odd, so the first stretching pane gets the spare pixel: 222 and 221. Together with
    // the fixed panes and gaps this ends exactly at 600.
    EXPECT_EQ(r[0].Width(), 222);
    EXPECT_EQ(r[1].Width(), 100);
    EXPECT_EQ(r[2].Width(), 221);
    EXPECT_EQ(r[3].Width(), 51);
    EXPECT_EQ(r[3].right, 600);
    EXPECT_EQ(sb.CommandToIndex(8), 2);
    // An id that no pane carries gives -1.
    EXPECT_EQ(sb.CommandToIndex(99), -1);
    // Four panes have indexes 0 to 3, so 4 is refused.
    EXPECT_FALSE(sb.SetPaneText(4, "越界"));
    EXPECT_TRUE(sb.SetPaneText(1, "深证"));
    EXPECT_EQ(sb.GetPaneText(1), "深证");
    host.SetMessageText("就绪");
    // The frame's message goes to the pane with ID_SEPARATOR, here the first.
    EXPECT_EQ(sb.GetPaneText(0), "就绪");
}

TEST_F(ControlBarTest, StatusBarHeightChangesRelayTheFrame) {
    StatusBar sb;
    ASSERT_TRUE(sb.Create(&host));
    const UINT ids[] = {ID_SEPARATOR};
    sb.SetIndicators(ids, 1);
    host.RecalcLayout();
    // The natural height depends on the font, so the checks use it as a base instead of a fixed
    // number.
    const int base = sb.GetHeight();
    EXPECT_GE(base, 19);
    EXPECT_EQ(host.GetDocumentRect().bottom, 400 - base);
    sb.SetMinHeight(61);  // a status bar with news rows
    EXPECT_EQ(sb.GetHeight(), 61);
    // No layout call stands between, so changing the minimum height must lay out the frame by
    // itself.
    EXPECT_EQ(host.GetDocumentRect().bottom, 400 - 61);
    sb.SetMinHeight(0);  // never below what the font needs
    EXPECT_GE(sb.GetHeight(), plat::Font::Stock(DEFAULT_GUI_FONT)->GetTextMetrics().tmHeight);
    host.ShowControlBar(&sb, false, false);
    EXPECT_EQ(host.GetDocumentRect().bottom, 400);
}

TEST_F(ControlBarTest, DialogBarKeepsItsDescribedSizeAndReportsToTheFrame) {
    plat::DialogTemplate tpl;
    tpl.caption = "标题栏";
    tpl.size = Size{600, 32};
    tpl.AddButton(4200, "系统", Rect{2, 4, 62, 28});
    tpl.AddButton(4201, "工具", Rect{66, 4, 126, 28});
    tpl.AddEdit(4202, Rect{130, 4, 230, 28});
    plat::DialogBar bar;
    // Created with the top style but docked at the bottom below: the dock bar chosen later decides
    // the place.
    ASSERT_TRUE(bar.Create(&host, tpl, WS_CHILD | WS_VISIBLE | CBRS_TOP, 59397));
    bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    ASSERT_TRUE(host.DockControlBar(&bar, IDW_DOCKBAR_BOTTOM));
    // The bar may be taller than its described 32, so the outer height is read from the bar, while
    // the inner controls must keep exactly 32.
    EXPECT_EQ(host.GetDocumentRect(), (Rect{0, 0, 600, 400 - bar.GetRectInParent().Height()}));
    EXPECT_EQ(bar.Controls().GetClientRect().Height(), 32);
    ASSERT_NE(bar.GetItem(4201), nullptr);

    std::vector<std::string> got;
    host.OnCommandId(4200, [&] { got.push_back("系统"); });
    // A click inside the bar reaches the frame's command handler, although the button's parent is
    // the inner dialog.
    EXPECT_TRUE(bar.Controls().ClickItem(4200));
    EXPECT_EQ(got, std::vector<std::string>{"系统"});
    // Enter in the bar ends nothing.
    bar.Controls().SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(IDOK), 0), 0);
    EXPECT_TRUE(bar.Controls().IsWindowVisible());

    // The update pass greys a button whose command nobody handles; an edit is left alone.
    host.UpdateBars();
    // 4200 has a handler on the frame and stays enabled; 4201 has none.
    EXPECT_TRUE(bar.GetItem(4200)->IsWindowEnabled());
    EXPECT_FALSE(bar.GetItem(4201)->IsWindowEnabled());
    EXPECT_TRUE(bar.GetItem(4202)->IsWindowEnabled());
    // An update handler alone is enough to enable the button; no command handler is added for
    // 4201.
    host.OnUpdate(4201, [](plat::CmdUI& ui) { ui.Enable(true); });
    host.UpdateBars();
    EXPECT_TRUE(bar.GetItem(4201)->IsWindowEnabled());
}

}  // namespace
