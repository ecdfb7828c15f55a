/*
 * Runs a small main window under virtual time and checks command routing, bar layout, drawing and
 * window states. MainFrame::Build puts together menu, toolbar, status bar, two panels and two
 * child frames; red is created first and blue last, so blue starts active. The views and the frame
 * handler write to one shared Log, and the order of its entries is what the routing tests compare.
 * Queued work, such as input, posted messages and delayed layout, shows only after the loop has
 * run, so a test acts, pumps and then looks. Later tests use a bare frame of their own for full
 * screen, caption and scrolling behaviour.
 */
#include "platform/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/statusbar.h"
#include "platform/sysmetrics.h"
#include "platform/toolbar.h"
#include "support/testutil.h"

namespace {

using plat::ControlBar;
using plat::Dc;
using plat::EventLoop;
using plat::FrameWnd;
using plat::MdiChildWnd;
using plat::MdiFrameWnd;
using plat::Point;
using plat::Rect;
using plat::View;

constexpr UINT kCmdShared = 40001;   // every view handles it
constexpr UINT kCmdOnlyA = 40002;    // only the red view handles it
constexpr UINT kCmdFrame = 40003;    // only the main frame handles it
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

// One log for the views and the frame handler, made on first use. SetUp empties it, but Build
// writes activations into it, so tests that compare later entries clear it again after Build.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A view that paints itself in one colour and logs what reaches it.
class ColourView : public View {
public:
    COLORREF colour = 0;
    std::string name;
    int initialUpdates = 0;

protected:
    int OnCreate(plat::CreateParams& cp) override {
        // The handler reads name when the command arrives, not here. It captures the view itself,
        // so it must not be called after the view is gone.
        OnCommandId(kCmdShared, [this] { Log().push_back(name + ":shared"); });
        return View::OnCreate(cp);
    }
    void OnDraw(Dc& dc) override { dc.FillSolidRect(Rect{0, 0, 4000, 4000}, colour); }
    void OnInitialUpdate() override {
        ++initialUpdates;
        View::OnInitialUpdate();
    }
    void OnActivateView(bool activate, View*, View*) override {
        Log().push_back(name + (activate ? ":on" : ":off"));
    }
};

class RedView : public ColourView {
    // Lets CreateChild build the view from StaticClass(), which is why the constructor takes no
    // arguments and sets colour and name itself.
    PLAT_DECLARE_DYNCREATE(RedView)
public:
    RedView() {
        colour = kRed;
        name = "red";
        OnCommandId(kCmdOnlyA, [] { Log().push_back("red:only"); });
        // Red checks the shared command and blue unchecks it, so the state of the toolbar button
        // tells whose update handler ran last.
        OnUpdate(kCmdShared, [](plat::CmdUI& ui) { ui.SetCheck(1); });
    }
};
PLAT_IMPLEMENT_DYNCREATE(RedView, ColourView)

class BlueView : public ColourView {
    PLAT_DECLARE_DYNCREATE(BlueView)
public:
    BlueView() {
        colour = kBlue;
        name = "blue";
        OnUpdate(kCmdShared, [](plat::CmdUI& ui) { ui.SetCheck(0); });
    }
};
PLAT_IMPLEMENT_DYNCREATE(BlueView, ColourView)

// A plain docking bar of a fixed size.
class PanelBar : public ControlBar {
public:
    bool Make(FrameWnd* frame, UINT id, DWORD align, int size, std::string_view title) {
        // The one size serves as docked width, docked height and floating size: 150 gives a side
        // bar 150 wide at the left or right, 100 a bar 100 high at the bottom. These are set
        // before the window exists, so the first layout already finds them.
        barStyle_ = align;
        SetDockedWidth(size);
        SetDockedHeight(size);
        SetFloatingSize(plat::Size{size, size});
        EnableDocking(CBRS_ALIGN_ANY);
        return CreateEx(0, "QOVA_Panel", title, WS_CHILD | WS_VISIBLE, Rect{}, frame, id);
    }

protected:
    void OnPaint() override {
        plat::PaintInfo ps;
        Dc* dc = BeginPaint(ps);
        Rect r = GetClientRect();
        dc->FillSolidRect(r, plat::GetSysColor(COLOR_BTNFACE));
        // Title strip, 18 pixels high, in a grey of its own that the pixel test can tell from the
        // bar's face colour.
        dc->FillSolidRect(Rect{r.left, r.top, r.right, r.top + 18}, RGB(160, 160, 160));
        dc->SetBkMode(TRANSPARENT);
        Rect t{r.left + 4, r.top, r.right, r.top + 18};
        dc->DrawText(GetWindowText(), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        EndPaint(ps);
    }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        Log().clear();
    }
    // Lets the loop handle what is due without moving the clock, so timers set for later stay
    // pending.
    void Pump() { loop->AdvanceTime(0); }
    EventLoop* loop = nullptr;
    plat::modal::Scope modalScope;
};

// The main frame of the terminal in small: menu, toolbar, status bar, a side bar
// at the left, an assistant bar at the bottom and two child frames.
struct MainFrame {
    // Members are destroyed from the last up: the bars go before the frame, and the menu the frame
    // points to goes after it. The two child pointers are only borrowed from CreateChild and are
    // not freed here.
    plat::Menu menu;
    MdiFrameWnd frame;
    plat::ToolBar toolbar;
    plat::StatusBar status;
    PanelBar side;
    PanelBar assistant;
    MdiChildWnd* red = nullptr;
    MdiChildWnd* blue = nullptr;

    bool Build() {
        if (!frame.CreateFrame("主框架", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 800, 600})) return false;
        // The ids in the text must equal kCmdShared and kCmdOnlyA, since a choice in the menu is
        // sent as that number.
        if (!menu.LoadFromText("popup \"文件\" {\n item \"共用\" 40001\n item \"只红\" 40002\n}\n")) return false;
        frame.SetMenu(&menu);
        frame.OnCommandId(kCmdFrame, [] { Log().push_back("frame"); });
        if (!toolbar.CreateEx(&frame)) return false;
        const UINT buttons[] = {kCmdShared, 0, kCmdOnlyA, kCmdFrame};
        toolbar.SetButtons(buttons, 4);
        plat::ImageList images;
        // Three images for four toolbar entries, because the 0 entry carries no command. The strip
        // is 48 wide, which is three cells of 16.
        images.Create(16, 15, plat::ILC_COLOR32 | plat::ILC_MASK, 3);
        plat::Bitmap strip(48, 15);
        strip.Fill(RGB(0, 128, 0));
        images.Add(strip, CLR_NONE);
        toolbar.SetImageList(images);
        toolbar.EnableDocking(CBRS_ALIGN_ANY);
        if (!status.Create(&frame)) return false;
        const UINT panes[] = {ID_SEPARATOR, 1};
        status.SetIndicators(panes, 2);
        status.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
        status.SetPaneText(0, "就绪");
        status.SetPaneText(1, "上证 3000.00");
        if (!side.Make(&frame, 246, CBRS_LEFT, 150, "功能树")) return false;
        if (!assistant.Make(&frame, 245, CBRS_BOTTOM, 100, "辅助区")) return false;
        // Docking is allowed on the frame and on the bars before DockControlBar is called; the
        // panels did it in Make.
        frame.EnableDocking(CBRS_ALIGN_ANY);
        frame.DockControlBar(&toolbar, IDW_DOCKBAR_TOP);
        frame.DockControlBar(&side, IDW_DOCKBAR_LEFT);
        frame.DockControlBar(&assistant, IDW_DOCKBAR_BOTTOM);
        // The order counts: the first child is the pinned one that cannot be closed, and the last
        // one created becomes active.
        red = frame.CreateChild(RedView::StaticClass(), "红");
        blue = frame.CreateChild(BlueView::StaticClass(), "蓝");
        return red && blue;
    }
    View* ViewOf(MdiChildWnd* c) { return c->GetView(); }
};

Point ScreenCentre(const Rect& clientRect, plat::Window& w) {
    // Input takes screen points while item rectangles are in client units, so the centre has to be
    // converted before a click.
    Point p{(clientRect.left + clientRect.right) / 2, (clientRect.top + clientRect.bottom) / 2};
    w.ClientToScreen(p);
    return p;
}

TEST_F(FrameTest, SwitchingTheActiveChildRoutesCommandsToItsView) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    Pump();
    ASSERT_EQ(m.frame.MDIGetActive(), m.blue);
    EXPECT_EQ(m.frame.GetActiveView(), m.ViewOf(m.blue));

    Log().clear();
    m.frame.SendMessage(WM_COMMAND, kCmdShared, 0);  // from the menu
    m.frame.MDIActivate(m.red);
    m.frame.SendMessage(WM_COMMAND, kCmdShared, 0);
    m.frame.SendMessage(WM_COMMAND, kCmdOnlyA, 0);
    m.frame.SendMessage(WM_COMMAND, kCmdFrame, 0);  // falls through both views
    // Two commands with the same id land in different views. In between, the old view is switched
    // off before the new one is switched on.
    const std::vector<std::string> want{"blue:shared", "blue:off", "red:on", "red:shared", "red:only", "frame"};
    EXPECT_EQ(Log(), want);

    // The toolbar button goes the same way, to the view now active.
    Log().clear();
    Rect br;
    ASSERT_TRUE(m.toolbar.GetItemRect(0, &br));
    plat::input::Click(VK_LBUTTON, ScreenCentre(br, m.toolbar));
    Pump();
    EXPECT_EQ(Log(), std::vector<std::string>{"red:shared"});
}

TEST_F(FrameTest, UpdateHandlersFollowTheActiveChild) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    m.frame.UpdateBars();
    // Blue active: 40002 has no handler on the route and greys; 40001 is not checked.
    EXPECT_FALSE(m.toolbar.IsButtonEnabled(kCmdOnlyA));
    EXPECT_FALSE(m.toolbar.IsButtonChecked(kCmdShared));
    // No update handler exists for this id; a command handler on the route, here the frame's own,
    // is enough to keep the button enabled. The same holds for 40002 once red is active.
    EXPECT_TRUE(m.toolbar.IsButtonEnabled(kCmdFrame));
    m.frame.MDIActivate(m.red);
    m.frame.UpdateBars();
    EXPECT_TRUE(m.toolbar.IsButtonEnabled(kCmdOnlyA));
    EXPECT_TRUE(m.toolbar.IsButtonChecked(kCmdShared));
}

TEST_F(FrameTest, HidingABarGivesItsRoomToTheDocumentAreaAndShowingTakesItBack) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    const Rect before = m.frame.GetDocumentRect();
    const Rect client = m.frame.GetClientRect();
    // Menu row and toolbar above, side bar left, assistant and status bar below.
    EXPECT_EQ(before.left, 150);
    EXPECT_EQ(before.right, client.right);
    EXPECT_GT(before.top, m.frame.GetMenuBar()->BarHeight());
    EXPECT_EQ(before.bottom, client.bottom - 100 - m.status.GetHeight());
    EXPECT_EQ(m.frame.GetMdiClient()->GetRectInParent(), before);

    // The last argument false lays out at once, so the rectangle can be read with no Pump. The 150
    // of the side bar move to the document area: left goes from 150 to 0.
    m.frame.ShowControlBar(&m.side, false, false);
    const Rect hidden = m.frame.GetDocumentRect();
    EXPECT_EQ(hidden.left, 0);
    EXPECT_EQ(hidden.Width(), before.Width() + 150);
    // Child frames and their views follow the document area.
    EXPECT_EQ(m.red->GetRectInParent().Width(), hidden.Width());
    EXPECT_EQ(m.ViewOf(m.blue)->GetClientRect().Width(), hidden.Width());

    m.frame.ShowControlBar(&m.side, true, false);
    EXPECT_EQ(m.frame.GetDocumentRect(), before);
    EXPECT_EQ(m.side.GetDockedWidth(), 150);  // kept its size

    // Delayed: nothing moves until the loop runs.
    m.frame.ShowControlBar(&m.assistant, false, true);
    EXPECT_EQ(m.frame.GetDocumentRect(), before);
    Pump();
    EXPECT_EQ(m.frame.GetDocumentRect().bottom, before.bottom + 100);
}

TEST_F(FrameTest, RenderedFrameShowsBarsAndTheActiveView) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    m.frame.MDIActivate(m.red);
    Pump();
    m.frame.RefreshScreen();
    const plat::Bitmap& shot = m.frame.ScreenImage();
    ASSERT_TRUE(shot.SavePng((qtest::ArtifactDir() / "frame_two_children.png").string()));

    const Point o = m.frame.ClientOffset();
    const Rect doc = m.frame.GetDocumentRect();
    // The picture covers the whole window, so client points are shifted by ClientOffset, which
    // skips the border and caption.
    auto at = [&](int x, int y) { return shot.GetPixel(o.x + x, o.y + y); };
    EXPECT_EQ(at(doc.left + 10, doc.top + 10), kRed);        // the active view on top
    EXPECT_EQ(at(doc.right - 10, doc.bottom - 10), kRed);
    // With a bar 150 wide starting at 0, these two checks read x = 130 and x = 148. A depth of 50
    // lies below the 18-pixel strip, a depth of 2 lies inside it, and the title text starts at the
    // other end.
    EXPECT_EQ(at(doc.left - 20, doc.top + 50), plat::GetSysColor(COLOR_BTNFACE));  // side bar
    EXPECT_EQ(at(doc.left - 2, doc.top + 2), RGB(160, 160, 160));                  // its title strip
    Rect sb = m.status.GetRectInParent();
    EXPECT_EQ(sb.bottom, m.frame.GetClientRect().bottom);
    // The status text is drawn in the first pane.
    int ink = 0;
    for (int x = sb.left; x < sb.left + 60; ++x)
        for (int y = sb.top; y < sb.bottom; ++y) {
            const COLORREF p = at(x, y);
            // A pixel counts as ink when its three channels add up to less than 200 of 765. Asking
            // for more than 10 of them shows that text is there without fixing the shape of the
            // glyphs.
            if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 200) ++ink;
        }
    EXPECT_GT(ink, 10);
    // The toolbar's first image (green) sits in its first button.
    Rect b0;
    ASSERT_TRUE(m.toolbar.GetItemRect(0, &b0));
    Point c{(b0.left + b0.right) / 2, (b0.top + b0.bottom) / 2};
    m.toolbar.ClientToScreen(c);
    m.frame.ScreenToClient(c);
    EXPECT_EQ(at(c.x, c.y), RGB(0, 128, 0));

    m.frame.MDIActivate(m.blue);
    Pump();
    EXPECT_EQ(m.frame.ScreenPixel(o.x + doc.left + 10, o.y + doc.top + 10), kBlue);
}

TEST_F(FrameTest, ChildFramesStayMaximisedAndTheFirstCannotClose) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    const Rect area = m.frame.GetMdiClient()->GetClientRect();
    ASSERT_EQ(m.frame.GetFirstChild(), m.red);
    EXPECT_TRUE(m.red->IsPinned());
    EXPECT_FALSE(m.blue->IsPinned());

    plat::Menu* sysRed = m.red->GetChildSystemMenu();
    ASSERT_NE(sysRed, nullptr);
    EXPECT_TRUE(sysRed->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    plat::Menu* sysBlue = m.blue->GetChildSystemMenu();
    ASSERT_NE(sysBlue, nullptr);
    EXPECT_FALSE(sysBlue->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);

    for (UINT cmd : {SC_MINIMIZE, SC_RESTORE}) {
        // Neither command has an effect on a child frame: it stays zoomed and fills the client
        // area of the MDI window.
        m.blue->SendMessage(WM_SYSCOMMAND, cmd, 0);
        EXPECT_TRUE(m.blue->IsZoomed());
        EXPECT_FALSE(m.blue->IsIconic());
        EXPECT_EQ(m.blue->GetRectInParent(), area);
    }

    // The handles are kept because a closed child is checked by handle alone; m.blue is not used
    // after its close.
    const HWND redH = m.red->hwnd(), blueH = m.blue->hwnd();
    // Sent straight to the child frame, past the greyed menu entry, so the refusal has to come
    // from the pinned child itself.
    m.red->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_TRUE(plat::IsWindow(redH));
    m.blue->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(plat::IsWindow(blueH));
    // The remaining child takes over and gets the commands.
    EXPECT_EQ(m.frame.MDIGetActive(), m.red);
    Log().clear();
    m.frame.SendMessage(WM_COMMAND, kCmdShared, 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"red:shared"});
}

TEST_F(FrameTest, ChildMenusAndTheFixedChildArea) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    plat::Menu redMenu;
    ASSERT_TRUE(redMenu.LoadFromText("popup \"红色\" {\n item \"只红\" 40002\n}\n"));
    m.frame.SetDefaultMenu(&m.menu);
    m.red->SetChildMenu(&redMenu);
    m.frame.MDIActivate(m.red);
    EXPECT_EQ(m.frame.GetMenu(), &redMenu);
    // Blue has no menu of its own, so the frame falls back to the default menu.
    m.frame.MDIActivate(m.blue);
    EXPECT_EQ(m.frame.GetMenu(), &m.menu);

    // A fixed child area: the children take that size, wherever the bars are.
    m.frame.GetMdiClient()->SetChildAreaSize(plat::Size{500, 300});
    EXPECT_EQ(m.blue->GetRectInParent(), (Rect{0, 0, 500, 300}));
    m.frame.ShowControlBar(&m.side, false, false);
    EXPECT_EQ(m.red->GetRectInParent(), (Rect{0, 0, 500, 300}));
    plat::MinMaxInfo mmi;
    m.red->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.maxTrackSize, (Point{500, 300}));
    // Without a fixed size the children follow the MDI client again, which is by now wider because
    // the side bar is hidden.
    m.frame.GetMdiClient()->SetChildAreaSize(std::nullopt);
    EXPECT_EQ(m.red->GetRectInParent(), m.frame.GetMdiClient()->GetClientRect());
}

TEST_F(FrameTest, ViewsGetOneInitialUpdateAndActivationInOrder) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    auto* red = dynamic_cast<ColourView*>(m.ViewOf(m.red));
    auto* blue = dynamic_cast<ColourView*>(m.ViewOf(m.blue));
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->initialUpdates, 1);
    EXPECT_EQ(blue->initialUpdates, 1);
    EXPECT_TRUE(blue->IsActive());
    EXPECT_FALSE(red->IsActive());
    // Entries from Build alone: red becomes active when created, then gives way to blue.
    EXPECT_EQ(Log(), (std::vector<std::string>{"red:on", "red:off", "blue:on"}));
    // A click into the hidden child's view is impossible; MDINext cycles instead.
    Log().clear();
    m.frame.MDINext();
    EXPECT_EQ(m.frame.MDIGetActive(), m.red);
    m.frame.MDINext();
    EXPECT_EQ(m.frame.MDIGetActive(), m.blue);
    EXPECT_EQ(Log(), (std::vector<std::string>{"blue:off", "red:on", "red:off", "blue:on"}));
}

TEST_F(FrameTest, AcceleratorReachesTheActiveView) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    plat::AccelTable accel;
    accel.Add(FVIRTKEY | FCONTROL, 'Q', kCmdShared);
    m.frame.SetAccelerators(&accel);
    Pump();
    // The key goes to the focused view, two levels below the frame, and the frame's table still
    // turns it into a command.
    m.ViewOf(m.blue)->SetFocus();
    Log().clear();
    plat::input::KeyDown(VK_CONTROL);
    plat::input::KeyPress('Q');
    plat::input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(Log(), std::vector<std::string>{"blue:shared"});
}

TEST_F(FrameTest, MenuBarOpensItsPopupAndTheChoiceIsRouted) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    Pump();
    plat::MenuBar* bar = m.frame.GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRectInParent().top, 0);
    Log().clear();
    // The popup is modal, so its answer is queued before OpenItem; the answer is the id of the
    // chosen item.
    plat::modal::Answer(static_cast<INT_PTR>(kCmdShared));
    bar->OpenItem(0);
    Pump();
    EXPECT_EQ(Log(), std::vector<std::string>{"blue:shared"});
}

TEST_F(FrameTest, AutoHideBarLiesOverTheDocumentArea) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    const Rect before = m.frame.GetDocumentRect();
    m.frame.ShowControlBar(&m.toolbar, false, false);
    const Rect without = m.frame.GetDocumentRect();
    ASSERT_LT(without.top, before.top);

    m.toolbar.SetOverlay(true);
    m.frame.ShowControlBar(&m.toolbar, true, false);
    EXPECT_EQ(m.frame.GetDocumentRect(), without);  // the layout does not change
    plat::DockBar* top = m.frame.GetDockBar(IDW_DOCKBAR_TOP);
    ASSERT_NE(top, nullptr);
    EXPECT_GT(top->GetRectInParent().Height(), 0);
    // Drawn above the document area.
    const auto& kids = m.frame.Children();
    // Index in the child list; a smaller one lies nearer the top, so the dock bar has to come
    // before the MDI client.
    auto pos = [&](plat::Window* w) { return std::find(kids.begin(), kids.end(), w) - kids.begin(); };
    EXPECT_LT(pos(top), pos(m.frame.GetMdiClient()));
    Pump();
    Rect b0;
    ASSERT_TRUE(m.toolbar.GetItemRect(0, &b0));
    Point c{(b0.left + b0.right) / 2, (b0.top + b0.bottom) / 2};
    m.toolbar.ClientToScreen(c);
    m.frame.ScreenToClient(c);
    const Point o = m.frame.ClientOffset();
    EXPECT_EQ(m.frame.ScreenPixel(o.x + c.x, o.y + c.y), RGB(0, 128, 0));
}

TEST_F(FrameTest, FloatingABarAndDockingItBackKeepsItsSize) {
    MainFrame m;
    ASSERT_TRUE(m.Build());
    const Rect before = m.frame.GetDocumentRect();
    ASSERT_TRUE(m.frame.FloatControlBar(&m.side, Point{300, 300}));
    EXPECT_TRUE(m.side.IsFloating());
    EXPECT_EQ(m.side.GetDockBarId(), 0u);
    // Floating takes the bar out of the layout, so the 150 at the left go to the document area,
    // while the frame still finds the bar by its id 246.
    EXPECT_EQ(m.frame.GetDocumentRect().left, 0);
    EXPECT_EQ(m.frame.GetControlBar(246), &m.side);
    auto* mini = dynamic_cast<plat::MiniDockFrame*>(m.side.GetParent());
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->GetClientRect().Width(), 150);

    // Its close box hides it; showing brings the small frame back.
    mini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(m.side.IsVisible());
    m.frame.ShowControlBar(&m.side, true, false);
    EXPECT_TRUE(m.side.IsVisible());

    ASSERT_TRUE(m.frame.DockControlBar(&m.side, IDW_DOCKBAR_LEFT));
    Pump();
    EXPECT_TRUE(m.side.IsVertDocked());
    EXPECT_EQ(m.frame.GetDocumentRect(), before);

    // Docked on the other side, the same width.
    ASSERT_TRUE(m.frame.DockControlBar(&m.side, IDW_DOCKBAR_RIGHT));
    EXPECT_EQ(m.frame.GetDocumentRect().left, 0);
    EXPECT_EQ(m.frame.GetDocumentRect().right, m.frame.GetClientRect().right - 150);
}

TEST_F(FrameTest, AlwaysOnTopAndFullScreen) {
    MdiFrameWnd f;
    ASSERT_TRUE(f.CreateFrame("模式", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{50, 60, 850, 660}));
    f.SetAlwaysOnTop(true);
    EXPECT_TRUE(f.IsAlwaysOnTop());
    f.SetAlwaysOnTop(false);
    EXPECT_FALSE(f.IsAlwaysOnTop());

    f.SetFullScreen(true);
    EXPECT_TRUE(f.IsFullScreen());
    Point corner{0, 0};
    f.ClientToScreen(corner);
    EXPECT_EQ(corner, (Point{0, 0}));
    EXPECT_EQ(f.GetClientRect(), plat::ScreenRect());
    f.SetFullScreen(false);
    EXPECT_FALSE(f.IsFullScreen());
    EXPECT_EQ(f.GetWindowRect(), (Rect{50, 60, 850, 660}));
}

TEST_F(FrameTest, FramelessFrameWithADrawnCaptionHasTheSystemCommands) {
    FrameWnd f;
    const Rect place{100, 100, 700, 500};
    ASSERT_TRUE(f.CreateFrame("无边框", WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, place));
    // A popup frame has no system caption, so a strip of the client area stands in for it: 600
    // wide like the frame, 24 high. Client y = 10 hits the caption, y = 100 the client area.
    f.SetCaptionArea(Rect{0, 0, 600, 24});
    Point inCaption{300, 10}, below{300, 100};
    f.ClientToScreen(inCaption);
    f.ClientToScreen(below);
    EXPECT_EQ(f.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inCaption.x, inCaption.y)), HTCAPTION);
    EXPECT_EQ(f.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(below.x, below.y)), HTCLIENT);

    // A double click on the drawn caption maximises, another restores.
    Pump();
    // No time passes between the two clicks on the virtual clock and the point is the same, so
    // they make a double click.
    plat::input::Click(VK_LBUTTON, inCaption);
    plat::input::Click(VK_LBUTTON, inCaption);
    Pump();
    EXPECT_TRUE(f.IsZoomed());
    EXPECT_EQ(f.GetWindowRect(), plat::WorkArea());
    f.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(f.IsZoomed());
    EXPECT_EQ(f.GetWindowRect(), place);

    f.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(f.IsIconic());
    f.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(f.IsIconic());
    EXPECT_EQ(f.GetWindowRect(), place);

    // Minimised from maximised comes back maximised.
    f.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    f.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    f.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(f.IsZoomed());

    const HWND h = f.hwnd();
    f.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(plat::IsWindow(h));
}

TEST_F(FrameTest, CaptionButtonsOfADrawnFrame) {
    struct Case {
        const char* name;
        int hit;
        bool zoomed, iconic, gone;
    };
    const Case cases[] = {
        {"maximise", HTMAXBUTTON, true, false, false},
        {"minimise", HTMINBUTTON, false, true, false},
        {"close", HTCLOSE, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameWnd f;
        ASSERT_TRUE(f.CreateFrame("按钮", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{100, 100, 700, 500}));
        Pump();
        // Find the button by hit-testing along the caption row.
        const Rect wr = f.GetWindowRect();
        const int y = wr.top + plat::GetSystemMetrics(SM_CYFRAME) + plat::GetSystemMetrics(SM_CYCAPTION) / 2;
        Point at{-1, -1};
        // Scans from the right edge to the left and stops at the first pixel with the wanted code,
        // which is the button's right edge. The click goes 3 pixels further in, clear of that
        // edge. If nothing matches, x stays -1 and the test stops below.
        for (int x = wr.right - 1; x > wr.left; --x)
            if (f.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == c.hit) {
                at = Point{x - 3, y};
                break;
            }
        ASSERT_NE(at.x, -1);
        const HWND h = f.hwnd();
        plat::input::Click(VK_LBUTTON, at);
        Pump();
        EXPECT_EQ(!plat::IsWindow(h), c.gone);
        if (c.gone) continue;
        EXPECT_EQ(f.IsZoomed(), c.zoomed);
        EXPECT_EQ(f.IsIconic(), c.iconic);
    }
}

TEST_F(FrameTest, ScrollingViewClampsAndMovesTheDrawing) {
    FrameWnd f;
    ASSERT_TRUE(f.CreateFrame("滚动", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300}));
    struct Grid : View {
        void OnDraw(Dc& dc) override {
            dc.FillSolidRect(Rect{0, 0, 1000, 1000}, RGB(255, 255, 255));
            dc.FillSolidRect(Rect{0, 500, 1000, 510}, kRed);
        }
    } v;
    ASSERT_TRUE(v.CreateView(&f));
    // Content 1000 high, a page of 100 and a line of 10; these are the steps in the table below.
    v.SetScrollSizes(plat::Size{1000, 1000}, plat::Size{0, 100}, plat::Size{0, 10});
    EXPECT_TRUE(v.GetStyle() & WS_VSCROLL);
    const int h = v.GetClientRect().Height();
    struct Step {
        UINT code;
        int thumb;
        int expect;
    };
    // The steps build on each other: 0, 10, 110, 100, then the thumb sets 495. Bottom is 1000 - h,
    // where a further page down stays put, and a line up at 0 stays at 0.
    const Step steps[] = {{SB_LINEDOWN, 0, 10},        {SB_PAGEDOWN, 0, 110}, {SB_LINEUP, 0, 100},
                          {SB_THUMBTRACK, 495, 495},   {SB_BOTTOM, 0, 1000 - h}, {SB_PAGEDOWN, 0, 1000 - h},
                          {SB_TOP, 0, 0},              {SB_LINEUP, 0, 0}};
    for (const Step& s : steps) {
        v.SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<int>(s.code), s.thumb), 0);
        EXPECT_EQ(v.GetScrollPosition().y, s.expect) << s.code;
    }
    // At position 495 client row 5 shows content row 500, the first row of the red band, and
    // client row 30 shows row 525, which is below the band that ends at 510.
    v.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 495), 0);
    Pump();
    EXPECT_EQ(v.BackingPixel(v.ClientOffset().x + 20, v.ClientOffset().y + 5), kRed);
    EXPECT_EQ(v.BackingPixel(v.ClientOffset().x + 20, v.ClientOffset().y + 30), RGB(255, 255, 255));
    v.DestroyWindow();
}

TEST_F(FrameTest, ClosingTheQuittingFrameEndsTheLoop) {
    FrameWnd f;
    f.SetQuitOnDestroy(true);
    ASSERT_TRUE(f.CreateFrame("退出", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 300, 200}));
    const HWND h = f.hwnd();
    // Posted, not sent, so the close is handled inside Run. Destroying the frame then ends the
    // loop, and Run returns 0.
    f.PostMessage(WM_CLOSE);
    EXPECT_EQ(loop->Run(), 0);
    EXPECT_FALSE(plat::IsWindow(h));
}

}  // namespace
