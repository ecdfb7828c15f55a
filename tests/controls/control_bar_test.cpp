// The dockable control bar: the size commands, dragging the edge, the floating
// sizes and the floating state kept in user.ini, the layout answers, the caption
// buttons and the hide command.
#include "controls/control_bar.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "sidebar_fixture.h"

namespace {

using plat::Point;
using plat::Rect;
using plat::Size;
using sbtest::SideBarTest;

// Drives a dockable bar inside a real host frame through commands, mouse drags and direct layout
// calls, then compares the bar's own numbers with the rectangles that the frame gives it and the
// document. The base fixture supplies the host, the bar and the event loop. Commands and drags
// take effect in two steps, since the bar notes its new size and the frame lays out later, so
// messages are pumped before rectangles are read. Settings, hooks, user.ini and the first-paint
// flag live outside the bar, so tests set or reset the ones they depend on.
class ControlBarTest : public SideBarTest {};

// The third command on a top or bottom bar uses the stored rest height, held between 50 and the
// client height less 250: with 600 that is at most 350, so 500 becomes 350 and 30 becomes 50. Full
// size leaves 15 pixels, giving 585 of 600 or 785 of 800. Widths divide as integers: 830 / 3 is
// 276 and (1600 - 104) / 3 is 498.
TEST_F(ControlBarTest, SizeCommandsSetTheDockedSizeFromTheFrame) {
    struct Case {
        const char* what;
        UINT side;
        int restHeight;
        UINT command;
        int size;  // docked height (top, bottom) or width (left, right)
        BOOL full;
    };
    const Case cases[] = {
        {"rest height below 50", IDW_DOCKBAR_BOTTOM, 30, ID_BAR_THIRD, 50, FALSE},
        {"rest height above client - 250", IDW_DOCKBAR_BOTTOM, 500, ID_BAR_THIRD, 350, FALSE},
        {"rest height kept", IDW_DOCKBAR_TOP, 250, ID_BAR_THIRD, 250, FALSE},
        {"two thirds on a wide work area", IDW_DOCKBAR_BOTTOM, 250, ID_BAR_TWO_THIRDS, 420, FALSE},
        {"full height", IDW_DOCKBAR_BOTTOM, 250, ID_BAR_FULL, 585, TRUE},
        {"third of the width", IDW_DOCKBAR_LEFT, 250, ID_BAR_THIRD, (800 + 30) / 3, FALSE},
        {"two thirds of the width", IDW_DOCKBAR_RIGHT, 250, ID_BAR_TWO_THIRDS, (2 * 800 - 104) / 3, FALSE},
        {"full width", IDW_DOCKBAR_LEFT, 250, ID_BAR_FULL, 785, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeHost(800, 600));
        GetSideBarSettings().defaultRestHeight = c.restHeight;
        // A new bar for each case, so that no docked size or full-size flag carries over from the
        // case before.
        CMyControlBar bar;
        ASSERT_TRUE(MakeBar(bar, c.side));
        bar.SendMessage(WM_COMMAND, c.command, 0);
        loop->PumpMessages();  // the frame lays out later
        const bool horz = c.side == IDW_DOCKBAR_TOP || c.side == IDW_DOCKBAR_BOTTOM;
        EXPECT_EQ(horz ? bar.GetDockedHeight() : bar.GetDockedWidth(), c.size);
        EXPECT_EQ(bar.IsFullSize(), c.full);
        // The docked size above is the bar's own number; this rectangle shows that the frame
        // really applied it.
        const Rect r = bar.GetRectInParent();
        EXPECT_EQ(horz ? r.Height() : r.Width(), c.size);
        const Rect doc = host->GetDocumentRect();
        // The document must get exactly what the bar leaves: a 350-pixel bottom bar in a 600-pixel
        // client leaves 250.
        EXPECT_EQ(horz ? doc.Height() : doc.Width(), (horz ? 600 : 800) - c.size);
        if (c.command == ID_BAR_THIRD && horz) {
            EXPECT_EQ(GetSideBarSettings().defaultRestHeight, c.size);  // the option takes the clamped value
        }
        host->DestroyWindow();
    }
}

// The same command floats the bar and docks it again. The large option selects 1000 x 446 in place
// of 900 x 386.
TEST_F(ControlBarTest, FloatingCentresTheBarAtItsFloatingSizeAndDocksBack) {
    struct Case {
        int large;
        Size size;
    };
    for (const Case& c : {Case{0, Size{900, 386}}, Case{1, Size{1000, 446}}}) {
        SCOPED_TRACE(c.large);
        GetSideBarSettings().largeFloatSize = c.large;
        CMyControlBar bar;
        ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
        bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
        loop->PumpMessages();
        ASSERT_TRUE(bar.IsFloating());
        const Rect wr = bar.GetWindowRect();
        EXPECT_EQ(wr.Width(), c.size.cx);
        EXPECT_EQ(wr.Height(), c.size.cy);
        const Rect work = plat::WorkArea();
        // A floating bar's parent is its small frame. The frame's corner is centred by the size of
        // the bar, not by its own slightly larger one: on a work area 1600 wide, a 900-pixel bar
        // puts the frame 350 from the left.
        const Rect frame = bar.GetParent()->GetWindowRect();
        EXPECT_EQ(frame.left, work.left + (work.Width() - c.size.cx) / 2);
        EXPECT_EQ(frame.top, work.top + (work.Height() - c.size.cy) / 2);
        bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
        loop->PumpMessages();
        EXPECT_FALSE(bar.IsFloating());
        // The bar goes back to the side it came from, and its docked width of 200 outlives the
        // floating.
        EXPECT_EQ(bar.GetDockBarId(), IDW_DOCKBAR_LEFT);
        EXPECT_EQ(bar.GetRectInParent().Width(), 200);
    }
}

// A full-size bar must leave full size before it can float. The second half sends the same command
// after SetFullSize(FALSE), which shows that full size was the reason for the refusal.
TEST_F(ControlBarTest, FloatIsIgnoredWhileFullSize) {
    CMyControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_BOTTOM));
    bar.SetFullSize(TRUE);
    bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
    loop->PumpMessages();
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.GetDockBarId(), IDW_DOCKBAR_BOTTOM);
    // The frame grew: the bar follows when asked again.
    host->SetWindowPos(nullptr, 0, 0, 800, 700, SWP_NOZORDER | SWP_NOMOVE);
    bar.ReapplyFullSize();
    // The same 15 pixels stay free as at other heights: 700 - 15 = 685.
    EXPECT_EQ(bar.GetDockedHeight(), 685);
    bar.SetFullSize(FALSE);
    EXPECT_FALSE(bar.IsFullSize());
    bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
    loop->PumpMessages();
    EXPECT_TRUE(bar.IsFloating());
}

// Presses the edge, moves by (dx, dy) and lets go (or loses the capture).
void DragEdge(CMyControlBar& bar, plat::EventLoop* loop, int dx, int dy, bool release = true) {
    // EdgeRect counts from the window's corner while mouse input takes screen coordinates, so the
    // window position is added to the middle of the edge.
    const Rect wr = bar.GetWindowRect();
    Rect e = bar.EdgeRect();
    const Point at{wr.left + (e.left + e.right) / 2, wr.top + (e.top + e.bottom) / 2};
    plat::input::MouseDown(VK_LBUTTON, at);
    // The press has to be handled before the move is sent, because tracking, and with it the mouse
    // capture, starts there.
    loop->PumpMessages();
    ASSERT_TRUE(bar.IsTracking());
    plat::input::MouseMove(Point{at.x + dx, at.y + dy});
    loop->PumpMessages();
    if (release) {
        plat::input::MouseUp(VK_LBUTTON, Point{at.x + dx, at.y + dy});
    } else {
        // Another window takes the capture while the button is still down, which ends the drag
        // from outside. It lies at 900, 900, and the later release must not apply the distance
        // already moved.
        plat::Window other;
        other.CreateEx(0, "QOVA_H19Other", "", WS_POPUP | WS_VISIBLE, Rect{900, 900, 950, 950}, nullptr);
        other.SetCapture();
        plat::ReleaseCapture();
        loop->PumpMessages();
        plat::input::MouseUp(VK_LBUTTON, Point{at.x + dx, at.y + dy});  // the button comes up elsewhere
    }
    loop->PumpMessages();
    EXPECT_FALSE(bar.IsTracking());
}

// The offset of the drag point costs 4 pixels at the bottom and right and adds 1 at the top and
// left: 60 up on a 200-pixel bottom bar gives 256, 40 down on a top bar gives 241, and 100 right
// on a right bar gives 96. Dragging 400 down would give a negative height, so the bar stops at 32.
TEST_F(ControlBarTest, DraggingTheEdgeResizesWithinTheBounds) {
    struct Case {
        const char* what;
        UINT side;
        int dx, dy;
        bool release;
        int size;
    };
    // The drag point is taken 1 pixel right and down of the pointer, and by the
    // edge width further towards the frame's inside at the bottom and the right.
    const Case cases[] = {
        {"bottom bar dragged up grows", IDW_DOCKBAR_BOTTOM, 0, -60, true, 200 + 60 - 4},
        {"bottom bar dragged far down stops at the minimum", IDW_DOCKBAR_BOTTOM, 0, 400, true, 32},
        {"top bar dragged down grows", IDW_DOCKBAR_TOP, 0, 40, true, 200 + 40 + 1},
        {"left bar dragged right grows", IDW_DOCKBAR_LEFT, 50, 0, true, 200 + 50 + 1},
        {"right bar dragged right shrinks", IDW_DOCKBAR_RIGHT, 100, 0, true, 200 - 100 - 4},
        {"lost capture keeps the size", IDW_DOCKBAR_BOTTOM, 0, -60, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeHost(800, 600));
        CMyControlBar bar;
        ASSERT_TRUE(MakeBar(bar, c.side));
        DragEdge(bar, loop, c.dx, c.dy, c.release);
        const bool horz = c.side == IDW_DOCKBAR_TOP || c.side == IDW_DOCKBAR_BOTTOM;
        // With the capture lost, both this number and the rectangle below must still be 200, so
        // nothing of the abandoned drag remains.
        EXPECT_EQ(horz ? bar.GetDockedHeight() : bar.GetDockedWidth(), c.size);
        const Rect r = bar.GetRectInParent();
        EXPECT_EQ(horz ? r.Height() : r.Width(), c.size);
        host->DestroyWindow();
    }
}

TEST_F(ControlBarTest, TheEdgeFacesTheFrameAndAnswersAsSizingArea) {
    struct Case {
        UINT side;
        int cursor;
    };
    for (const Case& c : {Case{IDW_DOCKBAR_TOP, IDC_SIZENS}, Case{IDW_DOCKBAR_BOTTOM, IDC_SIZENS},
                          Case{IDW_DOCKBAR_LEFT, IDC_SIZEWE}, Case{IDW_DOCKBAR_RIGHT, IDC_SIZEWE}}) {
        SCOPED_TRACE(c.side);
        ASSERT_TRUE(MakeHost(800, 600));
        CMyControlBar bar;
        ASSERT_TRUE(MakeBar(bar, c.side));
        const Rect wr = bar.GetWindowRect();
        // The edge lies outside the client area, on the side that faces the document. A top bar
        // has it at the bottom, where the client ends 5 pixels early.
        const Rect e = bar.EdgeRect();
        const Point off = bar.ClientOffset();
        // The client rectangle is moved into window coordinates so that it can be compared with
        // the edge.
        const Rect client{off.x, off.y, off.x + bar.GetClientRect().Width(), off.y + bar.GetClientRect().Height()};
        // Client: 1 pixel in on every side, edge width + 1 more on the inner side.
        switch (c.side) {
            case IDW_DOCKBAR_TOP: EXPECT_EQ(client, (Rect{1, 1, wr.Width() - 1, wr.Height() - 5})); break;
            case IDW_DOCKBAR_BOTTOM: EXPECT_EQ(client, (Rect{1, 5, wr.Width() - 1, wr.Height() - 1})); break;
            case IDW_DOCKBAR_LEFT: EXPECT_EQ(client, (Rect{1, 1, wr.Width() - 5, wr.Height() - 1})); break;
            default: EXPECT_EQ(client, (Rect{5, 1, wr.Width() - 1, wr.Height() - 1})); break;
        }
        EXPECT_FALSE(e.IsEmpty());
        // Both dimensions must be positive for a real overlap; rectangles that merely share a
        // border line pass.
        EXPECT_FALSE(client.Intersect(e).Width() > 0 && client.Intersect(e).Height() > 0);
        const Point inEdge{wr.left + (e.left + e.right) / 2, wr.top + (e.top + e.bottom) / 2};
        // WM_NCHITTEST carries screen coordinates. HTSIZE marks the edge as non-client, so a press
        // there reaches the bar as a non-client message and can start the drag.
        EXPECT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inEdge.x, inEdge.y)), HTSIZE);
        const Point inClient{wr.left + wr.Width() / 2, wr.top + wr.Height() / 2};
        EXPECT_EQ(bar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inClient.x, inClient.y)), HTCLIENT);
        plat::input::MouseMove(inEdge);
        loop->PumpMessages();
        // Top and bottom bars change height and need the north-south cursor; left and right bars
        // change width and need the east-west one.
        EXPECT_EQ(plat::StandardCursorId(plat::GetCursor()), c.cursor);
        host->DestroyWindow();
    }
    // Floating: no edge.
    ASSERT_TRUE(MakeHost(800, 600));
    CMyControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
    bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
    loop->PumpMessages();
    EXPECT_TRUE(bar.EdgeRect().IsEmpty());
}

TEST_F(ControlBarTest, LayoutAnswers) {
    CMyControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT, 180, 120));
    // Lengths come from the live dock bars, so the expected answers follow the frame's size and
    // are not fixed numbers.
    const int topWidth = host->GetDockBar(IDW_DOCKBAR_TOP)->GetWindowRect().Width();
    const int leftHeight = host->GetDockBar(IDW_DOCKBAR_LEFT)->GetWindowRect().Height();
    // The first argument asks for stretching, the second for a horizontal bar. Stretched, the long
    // side is 32767; otherwise it is the dock bar's length plus 4. The short side is the docked
    // height of 120 or the docked width of 180.
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE), (Size{32767, 120}));
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE), (Size{topWidth + 4, 120}));
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, FALSE), (Size{180, 32767}));
    EXPECT_EQ(bar.CalcFixedLayout(FALSE, FALSE), (Size{180, leftHeight + 4}));
    struct Case {
        int length;
        DWORD mode;
        Size answer;
    };
    // In order: each answer depends on the floating size the cases before left.
    const Case cases[] = {
        {-1, LM_MRUWIDTH, Size{900, 386}},
        {700, LM_COMMIT, Size{700, 386}},
        {10, LM_LENGTHY, Size{700, 32}},
        {300, LM_LENGTHY, Size{700, 300}},
        {5, LM_HORZ, Size{32, 300}},
        {640, 0, Size{640, 300}},
        {-1, LM_MRUWIDTH, Size{700, 300}},
        {-1, LM_VERTDOCK | LM_STRETCH, Size{180, 32767}},
        {-1, LM_HORZ | LM_HORZDOCK, Size{topWidth + 4, 120}},
    };
    // LM_COMMIT stores the width 700, and the LM_LENGTHY calls store a height, 10 being raised to
    // 32 before 300 replaces it. The next two calls answer with widths 32 and 640 but store
    // neither, so LM_MRUWIDTH gives 700 x 300 again. The last two ask for docked sizes and ignore
    // the floating one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(bar.CalcDynamicLayout(c.length, c.mode), c.answer);
    }
}

TEST_F(ControlBarTest, FloatingStateIsRememberedAcrossStarts) {
    struct Case {
        bool floatBeforeExit;
        const char* stored;
    };
    for (const Case& c : {Case{true, "1"}, Case{false, "0"}}) {
        SCOPED_TRACE(c.stored);
        // Without this the second case could find the value that the first one stored.
        std::filesystem::remove(UserIni());
        // The flag belongs to the class and not to a bar, so a simulated new start in the same
        // process has to reset it by hand.
        CMyControlBar::ResetFirstPaint();
        ASSERT_TRUE(MakeHost());
        {
            CMyControlBar bar;
            ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT, 200, 200, TRUE, TRUE));
            if (c.floatBeforeExit) {
                bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
                loop->PumpMessages();
                ASSERT_TRUE(bar.IsFloating());
                // Closed with the small frame's close box: hidden, still floating.
                bar.GetParent()->SendMessage(WM_CLOSE);
                loop->PumpMessages();
            }
            host->DestroyWindow();  // the program ends
            loop->PumpMessages();
        }
        // The file is read after the host is gone, so the state must have been written by the end
        // of the shutdown. A bar that is hidden but still floating counts as floating.
        EXPECT_EQ(plat::GetProfileString(UserIni(), "Other", "RestFloat", ""), c.stored);

        // The next start: the bar is docked by the frame and restores itself at its first paint.
        CMyControlBar::ResetFirstPaint();
        ASSERT_TRUE(MakeHost());
        CMyControlBar bar;
        ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT, 200, 200, TRUE, TRUE));
        // Forces the first paint, which is where the bar restores itself; the pump afterwards lets
        // the move into a floating frame finish.
        bar.UpdateWindow();
        loop->PumpMessages();
        EXPECT_EQ(bar.IsFloating() != FALSE, c.floatBeforeExit);
        host->DestroyWindow();
        loop->PumpMessages();
    }
}

// Checks place, visibility, icon, frame and tooltip of eight buttons per docking side. A negative
// left in the table counts from the client's right edge: -12 in a client 190 wide means 178.
TEST_F(ControlBarTest, CaptionButtonsFollowTheDocking) {
    struct Case {
        UINT side;
        BOOL captionAtRight;
        Rect close;      // client coordinates of button 1000
        Point step;      // from one button to the next
        bool floatShown; // button 1001 shown
        int floatIcon;
    };
    const Case cases[] = {
        {IDW_DOCKBAR_BOTTOM, TRUE, Rect{-12, 0, 0, 12}, Point{0, 14}, true, 2},
        {IDW_DOCKBAR_TOP, FALSE, Rect{0, 0, 12, 12}, Point{0, 14}, true, 2},
        {IDW_DOCKBAR_LEFT, TRUE, Rect{-26, 1, -14, 13}, Point{14, 0}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        ASSERT_TRUE(MakeHost());
        CMyControlBar bar;
        bar.SetCaptionAtRight(c.captionAtRight);
        ASSERT_TRUE(MakeBar(bar, c.side));
        const int right = bar.GetClientRect().right;
        Rect close = c.close;
        if (close.left < 0) close.Offset(right, 0);
        const UINT ids[] = {ID_BAR_HIDE,   ID_BAR_FLOAT, ID_BAR_THIRD,   ID_BAR_TWO_THIRDS,
                            ID_BAR_FULL,   ID_BAR_BACK,  ID_BAR_FORWARD, ID_BAR_HOME};
        for (int i = 0; i < 8; ++i) {
            CMyButton* b = bar.CaptionButton(ids[i]);
            ASSERT_NE(b, nullptr);
            Rect want = close;
            // The slot depends on the index alone, so a hidden float button still keeps its place.
            // At the bottom, button 2 starts at 2 * 14 = 28 pixels down.
            want.Offset(c.step.x * i, c.step.y * i);
            EXPECT_EQ(b->GetRectInParent(), want) << ids[i];
            EXPECT_EQ((b->GetStyle() & WS_VISIBLE) != 0, i != 1 || c.floatShown) << ids[i];
        }
        const plat::Icon& icon = bar.CaptionButton(ID_BAR_FLOAT)->GetIcon();
        ASSERT_FALSE(icon.IsNull());
        EXPECT_EQ(icon.image.GetPixel(6, 6), sbtest::IconColour(c.floatIcon));
        // Without the flat option the hide and float buttons keep a frame.
        EXPECT_FALSE(bar.CaptionButton(ID_BAR_HIDE)->IsFlat());
        EXPECT_FALSE(bar.CaptionButton(ID_BAR_FLOAT)->IsFlat());
        EXPECT_TRUE(bar.CaptionButton(ID_BAR_THIRD)->IsFlat());
        EXPECT_EQ(bar.Tooltip().GetText(bar.CaptionButton(ID_BAR_HIDE)), "隐藏");
        EXPECT_EQ(bar.Tooltip().GetText(bar.CaptionButton(ID_BAR_HOME)), "回到主页");
        bar.SendMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
        loop->PumpMessages();
        // While the bar floats, its small frame offers a close box of its own, and the whole row
        // of buttons is hidden.
        for (UINT id : ids) EXPECT_FALSE(bar.CaptionButton(id)->GetStyle() & WS_VISIBLE) << id;
        host->DestroyWindow();
    }
    // Without an image list there are no caption buttons.
    ASSERT_TRUE(MakeHost());
    CMyControlBar bare;
    bare.SetOptions(TRUE, TRUE, FALSE);
    ASSERT_TRUE(bare.Create(host.get(), 0xE941, "", 100, 100, WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    EXPECT_EQ(bare.CaptionButton(ID_BAR_HIDE), nullptr);
}

TEST_F(ControlBarTest, HideButtonHidesTheBarAndFocusesTheView) {
    plat::Window view;
    ASSERT_TRUE(view.CreateEx(0, "QOVA_H19View", "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 10, 10}, &host->pane, 5));
    // The hook hands out the local view by reference and gives the bar a window to pass the focus
    // to.
    GetSideBarHooks().activeComView = [&] { return &view; };
    CMyControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
    EXPECT_EQ(host->GetDocumentRect().left, 200);
    CMyButton* hide = bar.CaptionButton(ID_BAR_HIDE);
    ASSERT_NE(hide, nullptr);
    // Clicking the button covers the way from button to bar as well as the command itself. The
    // document then starts at 0 and not at 200, so the frame has taken the space back.
    hide->Click();
    loop->PumpMessages();
    EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(host->GetDocumentRect().left, 0);
    EXPECT_EQ(plat::GetFocus(), &view);
}

TEST_F(ControlBarTest, CaptionCommandsStayEnabledOnIdle) {
    CMyControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
    // The second argument tells the update pass to disable commands that nobody handles. Buttons
    // that stay enabled therefore show that the bar itself answers for them.
    bar.OnUpdateCmdUI(host.get(), true);
    for (UINT id : {ID_BAR_HIDE, ID_BAR_FLOAT, ID_BAR_THIRD, ID_BAR_TWO_THIRDS, ID_BAR_FULL})
        EXPECT_TRUE(bar.CaptionButton(id)->IsWindowEnabled()) << id;
    // Navigation belongs to the pages of a tabbed bar; a plain bar has none.
    for (UINT id : {ID_BAR_BACK, ID_BAR_FORWARD, ID_BAR_HOME})
        EXPECT_FALSE(bar.CaptionButton(id)->IsWindowEnabled()) << id;
}

TEST_F(ControlBarTest, ContextMenuOnlyWithAMenuId) {
    plat::modal::Scope scope;
    // Records the ids that the hook is asked for, so the test can tell a menu that was never
    // loaded from one that was loaded and dismissed.
    std::vector<UINT> loaded;
    GetSideBarHooks().loadMenu = [&](UINT id, plat::Menu& menu) {
        loaded.push_back(id);
        return menu.LoadFromText("popup \"侧栏\" {\n item \"停靠在左边\" 501\n item \"停靠在右边\" 502\n}\n");
    };
    CMyControlBar bar;
    ASSERT_TRUE(MakeBar(bar, IDW_DOCKBAR_LEFT));
    const Point at = ScreenOf(bar, Point{60, 80});
    bar.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar.hwnd()), MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(plat::modal::Records().empty());

    bar.SetContextMenuId(3001);
    // The popup is modal and runs inside the SendMessage below, so its answer has to be waiting
    // beforehand. Zero means that no item was chosen.
    plat::modal::Answer(0);  // dismissed
    bar.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar.hwnd()), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(loaded, std::vector<UINT>{3001});
    const auto records = plat::modal::Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, plat::ModalKind::PopupMenu);
    EXPECT_NE(records[0].text.find("停靠在右边"), std::string::npos);
    EXPECT_TRUE(records[0].style & TPM_RIGHTBUTTON);
}

}  // namespace
