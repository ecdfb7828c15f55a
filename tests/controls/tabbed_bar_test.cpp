// The tabbed side bar: pages and titles, page changes from the code and from the
// strip, forwarded frame messages, the navigation buttons, the strip and page
// layout of each docking, and a frame with side bars docked left and at the bottom.
#include "controls/tabbed_bar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/side_tree.h"
#include "platform/dc.h"
#include "controls_fixture.h"
#include "sidebar_fixture.h"

namespace {

using plat::Rect;
using sbtest::SideBarTest;

// One message as a page received it; the window handle tells which page that was.
struct Got {
    HWND page;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};
// Filled by all pages of the running test. It is global because AddPage gets only a class and
// creates the page itself, so a test has no chance to hand a page its own recorder.
std::vector<Got> g_got;
// What a RecordingPage answers to UM_PAGE_ACTIVATED. SetActivePage returns this answer, so a test
// can tell a real activation from a call that sent nothing.
LRESULT g_activatedAnswer = 0;

// A page that records what it is sent and paints itself in a colour of its own.
class RecordingPage : public plat::Window {
    // Together with PLAT_IMPLEMENT_DYNCREATE below, this provides the StaticClass that AddPage
    // needs to create a page.
    PLAT_DECLARE_DYNCREATE(RecordingPage)
public:
    COLORREF colour = RGB(250, 250, 240);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The limit keeps ordinary window messages such as painting and sizing out of the record,
        // so tests can check exact counts.
        if (msg >= WM_USER + 1000) g_got.push_back(Got{hwnd(), msg, wp, lp});
        // Answered here, after recording, so the base class does not replace the chosen result.
        if (msg == UM_PAGE_ACTIVATED) return g_activatedAnswer;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    void OnPaint() override {
        plat::PaintInfo ps;
        plat::Dc* dc = BeginPaint(ps);
        dc->FillSolidRect(GetClientRect(), colour);
        EndPaint(ps);
    }
    // The page frees itself once its window is gone. Tests must therefore not delete pages, nor
    // use a page pointer after the window is destroyed.
    void PostNcDestroy() override { delete this; }
};
PLAT_IMPLEMENT_DYNCREATE(RecordingPage, plat::Window)

// A side tree page: a buffered tree in the scheme's colours.
class TreePage : public CSideTreeWnd {
    PLAT_DECLARE_DYNCREATE(TreePage)
public:
    TreePage() : tree_(TRUE) {}

protected:
    // Returning -1 makes the creation of the window fail, so AddPage's caller sees it if the base
    // class or the tree control cannot be set up. The base class goes first because the tree
    // becomes a child of this window.
    int OnCreate(plat::CreateParams& cp) override {
        if (CSideTreeWnd::OnCreate(cp) == -1) return -1;
        if (!tree_.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, Rect{}, this, 1))
            return -1;
        // The colours are taken once, at creation, so a test must choose its colour set before it
        // adds the page.
        SetTreeColors(&tree_, nullptr, SchemeColor(0), SchemeColor(1));
        const char* groups[] = {"行情报价", "技术分析", "资讯"};
        const char* leaves[] = {"沪深A股", "中小板", "创业板"};
        for (const char* g : groups) {
            HTREEITEM h = tree_.InsertItem(g);
            for (const char* l : leaves) tree_.InsertItem(l, h);
        }
        // Only the first group is opened, which leaves six rows showing: three groups and three
        // leaves.
        tree_.Expand(tree_.GetRootItem(), TVE_EXPAND);
        return 0;
    }
    // The tree covers the whole client area, so the page itself has nothing to paint.
    void OnSize(UINT, int cx, int cy) override { tree_.MoveWindow(0, 0, cx, cy); }
    void PostNcDestroy() override { delete this; }

private:
    CBufferedTreeCtrl tree_;
};
PLAT_IMPLEMENT_DYNCREATE(TreePage, CSideTreeWnd)

class TabbedBarTest : public SideBarTest {
protected:
    // The record and the answer outlive a test, so both are put back before the next one starts.
    void SetUp() override {
        SideBarTest::SetUp();
        g_got.clear();
        g_activatedAnswer = 0;
    }
    // Adds one page for each entry of navigation, where the entry says whether that page uses the
    // navigation buttons. It stops at the first page that fails, and pumps at the end so that
    // messages from the setup do not arrive during the test proper.
    bool AddPages(TabControlBar& bar, std::vector<BOOL> navigation) {
        const char* titles[] = {"功能", "资讯", "交易", "网页"};
        for (std::size_t i = 0; i < navigation.size(); ++i)
            if (!bar.AddPage(titles[i % 4], RecordingPage::StaticClass(), navigation[i])) return false;
        loop->PumpMessages();
        return true;
    }
    // Counts a message over all pages together; tests that care about the receiver look at
    // Got::page as well.
    int Count(UINT msg) const {
        int n = 0;
        for (const Got& g : g_got) n += g.msg == msg;
        return n;
    }
};

TEST_F(TabbedBarTest, PagesTitlesAndLookup) {
    TabControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
    const std::string forty(40, 'x');
    ASSERT_TRUE(bar.AddPage(forty.c_str(), RecordingPage::StaticClass(), FALSE));
    ASSERT_TRUE(bar.AddPage("资讯", RecordingPage::StaticClass(), TRUE));
    ASSERT_TRUE(bar.AddPage("交易", RecordingPage::StaticClass(), FALSE));
    // A missing class and a class that is not a window are both refused, and neither leaves a page
    // or a tab behind, as the counts of 3 below show.
    EXPECT_FALSE(bar.AddPage("无类", nullptr, FALSE));
    EXPECT_FALSE(bar.AddPage("非窗口", plat::Object::StaticClass(), FALSE));
    EXPECT_EQ(bar.GetPageCount(), 3);
    // Titles are cut to 31 characters: the 40 letters given lose their last nine.
    EXPECT_EQ(bar.GetPageTitle(0), std::string(31, 'x'));
    EXPECT_EQ(bar.GetPageTitle(1), "资讯");
    EXPECT_EQ(bar.Strip().GetCount(), 3);
    EXPECT_EQ(bar.Strip().GetItemText(1), "资讯");
    EXPECT_EQ(bar.GetPage(5), nullptr);
    EXPECT_EQ(bar.GetPage(-1), nullptr);
    EXPECT_EQ(bar.GetPage(3), nullptr);
    ASSERT_NE(bar.GetPage(2), nullptr);
    // The first page is the only one shown and enabled.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((bar.GetPage(i)->GetStyle() & WS_VISIBLE) != 0, i == 0) << i;
        EXPECT_EQ(bar.GetPage(i)->IsWindowEnabled(), i == 0) << i;
    }
    EXPECT_EQ(bar.GetCurSel(), 0);
    EXPECT_FALSE(bar.HasNavigation(0));
    EXPECT_TRUE(bar.HasNavigation(1));
    // Removing a page leaves its window alone.
    plat::Window* third = bar.GetPage(2);
    bar.RemovePage(2);
    // An index without a page is ignored; the count drops by one for the two calls.
    bar.RemovePage(7);
    EXPECT_EQ(bar.GetPageCount(), 2);
    EXPECT_EQ(bar.Strip().GetCount(), 2);
    EXPECT_TRUE(third->IsWindow());
}

TEST_F(TabbedBarTest, ChangingThePage) {
    TabControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(AddPages(bar, {FALSE, FALSE, FALSE}));
    g_got.clear();
    // Any value other than 0 will do: it separates the page's own answer from the 0 that
    // SetActivePage returns when it sends nothing.
    g_activatedAnswer = 77;
    struct Case {
        int index;
        int current;  // afterwards
        int activated;
        int result;
    };
    // The rows run in order on the same bar, each starting from the page the one before left
    // visible. So the first {2, ...} row changes the page and its repetition does not. Indices -1
    // and 3 lie just outside the three pages and leave everything as it was.
    const Case cases[] = {
        {0, 0, 0, 0},    // the visible page: nothing sent
        {-1, 0, 0, 0},
        {3, 0, 0, 0},
        {2, 2, 1, 77},
        {2, 2, 0, 0},
        {1, 1, 1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        g_got.clear();
        EXPECT_EQ(bar.SetActivePage(c.index), c.result);
        EXPECT_EQ(Count(UM_PAGE_ACTIVATED), c.activated);
        EXPECT_EQ(bar.GetCurrentPage(), c.current);
        EXPECT_EQ(bar.GetCurSel(), c.current);
        // Showing and enabling go together: the current page is both, and the others are neither,
        // so a hidden page cannot take input.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ((bar.GetPage(i)->GetStyle() & WS_VISIBLE) != 0, i == c.current) << i;
            EXPECT_EQ(bar.GetPage(i)->IsWindowEnabled(), i == c.current) << i;
        }
        if (c.activated) {
            // The new page alone is told of the change, and it also gets the focus.
            EXPECT_EQ(g_got.back().page, bar.GetPage(c.current)->hwnd());
            EXPECT_EQ(plat::GetFocus(), bar.GetPage(c.current));
        }
    }
    // A click on the strip's third tab changes the page through the strip's message.
    g_got.clear();
    // The point 2 * w + w / 2 is the middle of the third tab. The table leaves page 1 current, so
    // the click is a real change and must activate page 2 exactly once.
    const int w = bar.Strip().TabWidth();
    plat::input::Click(VK_LBUTTON, ScreenOf(bar.Strip(), plat::Point{2 * w + w / 2, 8}));
    loop->PumpMessages();
    EXPECT_EQ(bar.GetCurrentPage(), 2);
    EXPECT_EQ(Count(UM_PAGE_ACTIVATED), 1);
}

TEST_F(TabbedBarTest, ResetWidthReturnsToTheSideBarWidth) {
    // Differs from the 300 the bar is made with, so the two widths cannot be confused.
    GetSideBarSettings().sideBarWidth = 214;
    TabControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT, 300, 300));
    ASSERT_TRUE(AddPages(bar, {FALSE, FALSE}));
    bar.SetActivePage(1);
    loop->PumpMessages();
    // Without the reset flag a change of page leaves the docked width alone.
    EXPECT_EQ(bar.GetDockedWidth(), 300);
    bar.SetResetWidth(TRUE);
    bar.SetActivePage(1);  // even without a change of page
    loop->PumpMessages();
    // Both the stored docked width and the window itself are checked, since the flag must lead to
    // a new layout and not just a new number.
    EXPECT_EQ(bar.GetDockedWidth(), 214);
    EXPECT_EQ(bar.GetRectInParent().Width(), 214);
}

TEST_F(TabbedBarTest, FrameMessagesGoToEveryPage) {
    TabControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
    ASSERT_TRUE(AddPages(bar, {FALSE, TRUE, FALSE}));
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    const Case cases[] = {
        {UM_SHOW_INFO_FUNC, 0, 0}, {UM_TRADE_CMD_1, 11, 12}, {UM_TRADE_CMD_2, 21, 22}, {UM_TRADE_CMD_3, 31, 32},
        {UM_TRADE_CMD_4, 41, 42},  {UM_TRADE_CMD_5, 51, 52}, {UM_TRADE_CMD_6, 61, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        g_got.clear();
        // One message to the bar must reach the three pages in page order, including the two that
        // are hidden and disabled.
        bar.SendMessage(c.msg, 5, 6);
        // An ASSERT, because the loop below reads three entries and would run past the end of a
        // shorter list.
        ASSERT_EQ(g_got.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g_got[i].page, bar.GetPage(i)->hwnd());
            EXPECT_EQ(g_got[i].msg, c.msg);
            // The information function goes out without parameters; the others as received.
            EXPECT_EQ(g_got[i].wp, c.msg == UM_SHOW_INFO_FUNC ? 0u : 5u);
            EXPECT_EQ(g_got[i].lp, c.msg == UM_SHOW_INFO_FUNC ? 0 : 6);
        }
    }
}

TEST_F(TabbedBarTest, NavigationButtonsServeTheVisiblePage) {
    TabControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_BOTTOM));
    ASSERT_TRUE(AddPages(bar, {FALSE, TRUE}));
    // The two arrays go in pairs: the button at an index sends the message at the same index.
    const UINT buttons[] = {ID_BAR_BACK, ID_BAR_FORWARD, ID_BAR_HOME};
    const UINT sent[] = {UM_ASSIST_CMD_A, UM_ASSIST_CMD_B, UM_ASSIST_OPEN_PAGE};
    // The buttons take their state in this update step. Page 0 was added without navigation, so
    // all three are off; after the change to page 1 the update has to run again to turn them on.
    bar.OnUpdateCmdUI(host.get(), true);
    for (UINT id : buttons) EXPECT_FALSE(bar.CaptionButton(id)->IsWindowEnabled()) << id;
    bar.SetActivePage(1);
    bar.OnUpdateCmdUI(host.get(), true);
    for (UINT id : buttons) EXPECT_TRUE(bar.CaptionButton(id)->IsWindowEnabled()) << id;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i]);
        g_got.clear();
        bar.CaptionButton(buttons[i])->Click();
        loop->PumpMessages();
        ASSERT_EQ(Count(sent[i]), 1);
        // The command must go to the visible page only. Other messages may be in the record, so
        // the receiver is checked just for the one that belongs to this button.
        for (const Got& g : g_got) {
            if (g.msg == sent[i]) {
                EXPECT_EQ(g.page, bar.GetPage(1)->hwnd());
            }
        }
    }
}

TEST_F(TabbedBarTest, StripAndPagesFollowTheDockingTable) {
    // A position and size relative to the parent window. The defaulted comparison is what lets
    // EXPECT_EQ compare whole places.
    struct Place {
        int x, y, w, h;
        bool operator==(const Place&) const = default;
    };
    using Fn = std::function<Place(int cx, int cy)>;
    // One way of docking with its three options. The function s gives the expected place of the
    // strip and p that of the pages, both from the outer size of the bar.
    struct Case {
        const char* what;
        UINT side;  // 0: floating
        BOOL atRight, caption, strip;
        Fn s, p;
    };
    // In most rows the pages end where the strip begins. A left bar of 240 by 260, for example,
    // has its pages at y 14 with height 218, so they end at 232, and its strip starts at 260 - 28
    // = 232. Without a strip the expected strip place is all zeros and the pages take over most or
    // all of its height.
    const Case cases[] = {
        {"floating", 0, TRUE, TRUE, TRUE, [](int cx, int cy) { return Place{1, cy - 21, cx - 1, 23}; },
         [](int cx, int cy) { return Place{1, 1, cx - 1, cy - 22}; }},
        {"floating without strip", 0, TRUE, FALSE, FALSE, [](int, int) { return Place{0, 0, 0, 0}; },
         [](int cx, int cy) { return Place{1, 1, cx - 1, cy - 1}; }},
        {"bottom, caption left", IDW_DOCKBAR_BOTTOM, FALSE, TRUE, TRUE,
         [](int cx, int cy) { return Place{11, cy - 25, cx - 10, 23}; },
         [](int cx, int cy) { return Place{12, -1, cx - 14, cy - 24}; }},
        {"bottom, caption left, no strip", IDW_DOCKBAR_BOTTOM, FALSE, TRUE, FALSE,
         [](int, int) { return Place{0, 0, 0, 0}; }, [](int cx, int cy) { return Place{12, -1, cx - 14, cy}; }},
        {"top, no caption", IDW_DOCKBAR_TOP, FALSE, FALSE, TRUE,
         [](int cx, int cy) { return Place{1, cy - 25, cx - 1, 23}; },
         [](int cx, int cy) { return Place{0, 0, cx, cy - 24}; }},
        {"top, no caption, no strip", IDW_DOCKBAR_TOP, FALSE, FALSE, FALSE,
         [](int, int) { return Place{0, 0, 0, 0}; }, [](int cx, int cy) { return Place{0, 0, cx, cy - 6}; }},
        {"bottom, caption right", IDW_DOCKBAR_BOTTOM, TRUE, TRUE, TRUE,
         [](int cx, int cy) { return Place{1, cy - 25, cx - 15, 23}; },
         [](int cx, int cy) { return Place{1, -1, cx - 16, cy - 24}; }},
        {"bottom, caption right, no caption", IDW_DOCKBAR_BOTTOM, TRUE, FALSE, TRUE,
         [](int cx, int cy) { return Place{1, cy - 25, cx - 15, 23}; },
         [](int cx, int cy) { return Place{2, -1, cx - 4, cy - 24}; }},
        {"left", IDW_DOCKBAR_LEFT, TRUE, TRUE, TRUE, [](int cx, int cy) { return Place{2, cy - 28, cx - 7, 24}; },
         [](int cx, int cy) { return Place{2, 14, cx - 7, cy - 42}; }},
        {"right, no strip", IDW_DOCKBAR_RIGHT, TRUE, TRUE, FALSE, [](int, int) { return Place{0, 0, 0, 0}; },
         [](int cx, int cy) { return Place{2, 14, cx - 7, cy - 14}; }},
        {"left, no caption", IDW_DOCKBAR_LEFT, TRUE, FALSE, TRUE,
         [](int cx, int cy) { return Place{2, cy - 28, cx - 7, 24}; },
         [](int cx, int cy) { return Place{2, 0, cx - 7, cy - 28}; }},
    };
    auto placeOf = [](plat::Window& w) {
        const Rect r = w.GetRectInParent();
        return Place{r.left, r.top, r.Width(), r.Height()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a host of its own, destroyed at the end of the loop body, so no earlier
        // bar takes space from the one under test.
        ASSERT_TRUE(MakeHost(900, 700));
        TabControlBar bar;
        // The options are set before the bar's window exists, so its first layout already follows
        // them.
        bar.SetCaptionAtRight(c.atRight);
        bar.SetCaptionStrip(c.caption);
        bar.SetStripShown(c.strip);
        // A floating bar is docked at the left first, because floating is reached through the
        // bar's own command.
        ASSERT_TRUE(MakeBar(bar, c.side ? c.side : IDW_DOCKBAR_LEFT, 240, 260));
        ASSERT_TRUE(AddPages(bar, {FALSE, FALSE}));
        if (!c.side) {
            bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
            loop->PumpMessages();
            ASSERT_TRUE(bar.IsFloating());
            // Without caption strip the small frame has no close box.
            EXPECT_EQ((bar.GetParent()->GetStyle() & WS_SYSMENU) != 0, c.caption != FALSE);
        }
        // The real size is measured after docking or floating, so the table need not know what
        // size the host or the floating frame gave the bar.
        const Rect wr = bar.GetWindowRect();
        EXPECT_EQ(placeOf(bar.Strip()), c.s(wr.Width(), wr.Height()));
        // The hidden page must have the same place as the visible one, so that a change of page
        // needs no new layout.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(placeOf(*bar.GetPage(i)), c.p(wr.Width(), wr.Height())) << i;
        host->DestroyWindow();
    }
}

TEST_F(TabbedBarTest, FrameWithSideBarsDockedLeftAndBottom) {
    // Comes before any window is made, since the tree pages read the scheme's colours while they
    // are created.
    ctltest::UseColorSet(1);
    ASSERT_TRUE(MakeHost(1000, 700));
    TabControlBar left, bottom;
    ASSERT_TRUE(MakeBar(left, IDW_DOCKBAR_LEFT, 214, 200));
    ASSERT_TRUE(left.AddPage("功能树", TreePage::StaticClass(), FALSE));
    ASSERT_TRUE(left.AddPage("资讯树", TreePage::StaticClass(), TRUE));
    ASSERT_TRUE(left.AddPage("网页", RecordingPage::StaticClass(), TRUE));
    bottom.SetCaptionAtRight(TRUE);
    ASSERT_TRUE(MakeBar(bottom, IDW_DOCKBAR_BOTTOM, 200, 180));
    ASSERT_TRUE(bottom.AddPage("辅助区", RecordingPage::StaticClass(), TRUE));
    ASSERT_TRUE(bottom.AddPage("交易", RecordingPage::StaticClass(), FALSE));
    bottom.SetActivePage(0);
    host->pane.SetWindowText("view");
    loop->PumpMessages();
    // The order matters: the layout gives the bars their places, the redraw paints the host and
    // all its children, and the refresh brings the screen image up to date before it is read.
    host->RecalcLayout();
    host->RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    loop->PumpMessages();
    host->RefreshScreen();
    const plat::Bitmap& shot = host->ScreenImage();
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(shot.SavePng((qtest::ArtifactDir() / "tabbed_side_bars.png").string()));

    // The left bar takes its width and leaves the bottom bar the rest of the width.
    const Rect doc = host->GetDocumentRect();
    EXPECT_EQ(doc.left, 214);
    // The bottom bar takes its 180 pixels from the host's 700, so the document ends at 520.
    EXPECT_EQ(doc.bottom, 700 - 180);
    // The strips are drawn in their plain look: grey ground, the current tab's label in red.
    auto stripPixel = [&](CMySwitchBar2& s, int x, int y) {
        // Goes from strip coordinates to screen coordinates, then takes off the host's corner,
        // because the image starts at the host window.
        plat::Point p{x, y};
        s.ClientToScreen(p);
        const Rect hr = host->GetWindowRect();
        return shot.GetPixel(p.x - hr.left, p.y - hr.top);
    };
    const int lw = left.Strip().TabWidth();
    // Five pixels into the second tab, which is not current, as the left bar still shows its first
    // page.
    EXPECT_EQ(stripPixel(left.Strip(), lw + 5, 2), 0xD2D2D2u);
    // The tree page paints in the scheme's colours.
    plat::Point inTree{150, 300};
    left.GetPage(0)->ClientToScreen(inTree);
    // The same colour that TreePage::OnCreate gave the tree, seen here after the whole frame was
    // painted.
    EXPECT_EQ(shot.GetPixel(inTree.x, inTree.y), SchemeColor(0));
    // Only pixels of exactly 0x0000DC count, which is red 220 without green or blue. Blended
    // pixels at the edges of letters do not match, so the test asks for more than none instead of
    // a fixed number. The scan covers the first tab, whose page is current.
    int red = 0;
    for (int y = 0; y < left.Strip().GetClientRect().Height(); ++y)
        for (int x = 0; x < lw; ++x) red += stripPixel(left.Strip(), x, y) == 0x0000DCu;
    EXPECT_GT(red, 0);
    // The left bar's caption strip: the gradient's first row above the pages.
    plat::Point cap{40, 0};
    left.ClientToScreen(cap);
    // Pages of a left bar with caption start 14 pixels down, so row 0 belongs to the caption
    // strip.
    EXPECT_EQ(shot.GetPixel(cap.x, cap.y), 0xDCDCDCu);
}

}  // namespace
