/*
 * Drives a toolbar through simulated mouse input and checks its layout, the messages its owner
 * gets and the pixels it draws. The fixture creates a popup owner with the bar as its child. A
 * test fills the button table, sizes the bar with Fit, sends input and pumps the event loop before
 * it looks at the result. Buttons are addressed in two ways: geometry, images and the hot item go
 * by index, while state, checks and hiding go by command id.
 */
#include "platform/toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/notify.h"
#include "platform/sysmetrics.h"

namespace {

using plat::EventLoop;
using plat::ImageList;
using plat::Point;
using plat::Rect;
using plat::ToolBar;
using plat::ToolButton;

// One pure channel each, so a single pixel tells which image list was drawn.
constexpr COLORREF kNormal = RGB(255, 0, 0);
constexpr COLORREF kHot = RGB(0, 255, 0);
constexpr COLORREF kDisabled = RGB(0, 0, 255);

// The owner of a toolbar that is not in a frame: logs commands and drop-downs.
class Owner : public plat::Window {
public:
    // Commands and drop-downs go into one list, so tests can compare their order as well as their
    // number.
    std::vector<std::string> log;
    LRESULT dropDownAnswer = TBDDRET_DEFAULT;
    Rect lastDropRect;

protected:
    BOOL OnCommand(WPARAM wp, LPARAM) override {
        log.push_back("cmd " + std::to_string(LOWORD(wp)));
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lp, LRESULT* result) override {
        // A notification passes its header's address in lp. The code is checked first, because
        // only a drop-down may be read as the larger NmToolbar.
        auto* hdr = reinterpret_cast<plat::NmHdr*>(lp);
        if (hdr->code == TBN_DROPDOWN) {
            auto* nm = reinterpret_cast<plat::NmToolbar*>(lp);
            log.push_back("drop " + std::to_string(nm->iItem));
            lastDropRect = nm->rcButton;
            *result = dropDownAnswer;
            return TRUE;
        }
        // Other notifications are left unhandled.
        return FALSE;
    }
};

ImageList SolidList(COLORREF c, int count) {
    ImageList l;
    l.Create(16, 15, plat::ILC_COLOR32 | plat::ILC_MASK, count);
    // One strip as wide as all images together: 3 images of 16 pixels make 48. A single Add then
    // fills the list, and CLR_NONE names no transparent colour.
    plat::Bitmap strip(16 * count, 15);
    strip.Fill(c);
    l.Add(strip, CLR_NONE);
    return l;
}

class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &EventLoop::Get();
        // Runs the loop on a virtual clock, which Pump advances by zero: pending work is handled
        // without time passing.
        loop->UseVirtualTime(1700000000000);
        // Covers x 100 to 700 and y 100 to 300 on the screen, so the points at x 650 used below
        // are inside the owner but clear of the small bars.
        ASSERT_TRUE(owner.CreateEx(0, "QOVA_Test", "", WS_POPUP | WS_VISIBLE, Rect{100, 100, 700, 300}, nullptr));
        ASSERT_TRUE(bar.CreateEx(&owner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, 500));
    }
    void TearDown() override {
        // The child goes before its parent.
        bar.DestroyWindow();
        owner.DestroyWindow();
    }
    void Pump() { loop->AdvanceTime(0); }
    // Gives the bar the size its buttons need in one horizontal layout. Call it after SetButtons
    // and before clicking or reading pixels, as the size follows from the table.
    void Fit() {
        plat::Size s = bar.CalcFixedLayout(FALSE, TRUE);
        bar.MoveWindow(0, 0, s.cx, s.cy);
        Pump();
    }
    Point Centre(int index) {
        Rect r;
        // EXPECT, not ASSERT, since a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(bar.GetItemRect(index, &r));
        Point p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Item rectangles are in client coordinates, but the simulated mouse takes screen points.
        bar.ClientToScreen(p);
        return p;
    }
    // The colour in the middle of button index's image.
    COLORREF ImageColour(int index) {
        Rect r;
        EXPECT_TRUE(bar.GetItemRect(index, &r));
        return bar.ScreenPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    EventLoop* loop = nullptr;
    Owner owner;
    ToolBar bar;
};

TEST_F(ToolBarTest, ButtonTableFromIdsGivesSeparatorsAndImagesInTurn) {
    // Id 0 makes a separator, which uses up no image: 10, 11, 12 and 13 get images 0 to 3 although
    // they sit at indexes 0, 2, 3 and 5.
    const UINT ids[] = {10, 0, 11, 12, 0, 13};
    ASSERT_TRUE(bar.SetButtons(ids, 6));
    ASSERT_EQ(bar.GetCount(), 6);
    EXPECT_EQ(bar.GetButton(0).image, 0);
    EXPECT_EQ(bar.GetButton(1).style, TBSTYLE_SEP);
    EXPECT_EQ(bar.GetButton(2).image, 1);
    EXPECT_EQ(bar.GetButton(5).image, 3);
    EXPECT_EQ(bar.CommandToIndex(12), 3);
    EXPECT_EQ(bar.CommandToIndex(0), -1);  // separators are not commands
    EXPECT_EQ(bar.CommandToIndex(99), -1);
    Rect a, sep, b;
    bar.GetItemRect(0, &a);
    bar.GetItemRect(1, &sep);
    bar.GetItemRect(2, &b);
    EXPECT_LT(sep.Width(), a.Width());
    // The next button starts exactly where the separator ends.
    EXPECT_EQ(b.left, sep.right);
}

TEST_F(ToolBarTest, ColumnsPutALineBreakAfterEveryNthButton) {
    // With 7 buttons in 3 columns the breaks come after indexes 2 and 5, giving rows of 3, 3 and
    // 1.
    struct Case {
        int buttons, columns;
        std::vector<int> wrapped;  // 0-based indexes with a break after them
        int rows;
    };
    const Case cases[] = {
        {7, 3, {2, 5}, 3},
        {7, 1, {0, 1, 2, 3, 4, 5, 6}, 7},
        {5, 7, {}, 1},
        {6, 3, {2, 5}, 2},  // a break after the last button opens no row
        {4, 0, {0, 1, 2, 3}, 4},  // below 1 counts as 1
    };
    // One row of one button: what the bar adds around its rows.
    const UINT one[] = {100};
    bar.SetButtons(one, 1);
    Rect only;
    bar.GetItemRect(0, &only);
    // Whatever the total height has beyond one button. It is measured, not assumed, and added back
    // to the expected height of each case.
    const int chrome = bar.CalcFixedLayout(FALSE, TRUE).cy - only.Height();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + " buttons in " + std::to_string(c.columns));
        std::vector<UINT> ids;
        for (int i = 0; i < c.buttons; ++i) ids.push_back(100 + static_cast<UINT>(i));
        bar.SetButtons(ids.data(), c.buttons);
        bar.SetColumns(c.columns);
        std::vector<int> got;
        for (int i = 0; i < c.buttons; ++i)
            if (bar.GetButton(i).state & TBSTATE_WRAP) got.push_back(i);
        EXPECT_EQ(got, c.wrapped);
        EXPECT_EQ(bar.GetRows(), c.rows);
        Rect first, below;
        bar.GetItemRect(0, &first);
        // A single row has nothing below it, and the case with 0 columns is left out here.
        // Otherwise the button at index columns opens the second row.
        if (c.rows > 1 && c.columns >= 1) {
            bar.GetItemRect(std::max(1, c.columns), &below);
            EXPECT_EQ(below.top, first.bottom);
            EXPECT_EQ(below.left, first.left);
        }
        EXPECT_EQ(bar.CalcFixedLayout(FALSE, TRUE).cy, first.Height() * c.rows + chrome);
    }
    // New columns take away the old breaks.
    bar.SetColumns(3);
    // The last case left 4 buttons, so 3 columns put a break after index 2, and 100 columns must
    // clear it again.
    bar.SetColumns(100);
    for (int i = 0; i < bar.GetCount(); ++i) EXPECT_FALSE(bar.GetButton(i).state & TBSTATE_WRAP);
}

TEST_F(ToolBarTest, ClicksSendCommandsAndToggleCheckButtons) {
    std::vector<ToolButton> bs(5);
    bs[0].id = 1;
    bs[1].id = 2;
    bs[1].style = TBSTYLE_CHECK;
    bs[2].id = 3;
    // Clears every state bit, the enabled one included.
    bs[2].state = 0;  // disabled
    bs[3].id = 4;
    bs[3].style = TBSTYLE_CHECKGROUP;
    bs[4].id = 5;
    bs[4].style = TBSTYLE_CHECKGROUP;
    bar.SetButtons(bs);
    Fit();
    // Indexes, not ids. The click on index 2 hits the disabled button and logs nothing; index 1 is
    // clicked twice and toggles back; 3, 4, 3 moves the group's check to id 5 and back to id 4.
    // Seven clicks thus give six commands.
    for (int i : {0, 1, 2, 1, 3, 4, 3}) plat::input::Click(VK_LBUTTON, Centre(i));
    Pump();
    EXPECT_EQ(owner.log, (std::vector<std::string>{"cmd 1", "cmd 2", "cmd 2", "cmd 4", "cmd 5", "cmd 4"}));
    EXPECT_FALSE(bar.IsButtonChecked(2));  // checked, then unchecked
    EXPECT_TRUE(bar.IsButtonChecked(4));   // a group checks one at a time
    EXPECT_FALSE(bar.IsButtonChecked(5));

    // Pressed and released elsewhere: no command.
    owner.log.clear();
    plat::input::MouseDown(VK_LBUTTON, Centre(0));
    Pump();
    EXPECT_TRUE(bar.GetState(1) & TBSTATE_PRESSED);
    // Still held down, but outside the bar, so the button must stop looking pressed before the
    // release.
    plat::input::MouseMove(Point{650, 250});
    Pump();
    EXPECT_FALSE(bar.GetState(1) & TBSTATE_PRESSED);  // follows the pointer
    plat::input::MouseUp(VK_LBUTTON, Point{650, 250});
    Pump();
    EXPECT_TRUE(owner.log.empty());
    EXPECT_FALSE(bar.GetState(1) & TBSTATE_PRESSED);
}

TEST_F(ToolBarTest, DropDownButtonsNotifyTheOwner) {
    struct Case {
        const char* name;
        BYTE style;
        DWORD ex;
        // The arrow part matters only for a split button with arrows drawn. A whole drop-down
        // notifies wherever it is pressed.
        bool onArrow;  // press on the arrow part (right edge) instead of the middle
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"split arrow, face", TBSTYLE_DROPDOWN, TBSTYLE_EX_DRAWDDARROWS, false, {"cmd 7"}},
        {"split arrow, arrow", TBSTYLE_DROPDOWN, TBSTYLE_EX_DRAWDDARROWS, true, {"drop 7"}},
        {"no arrows drawn", TBSTYLE_DROPDOWN, 0, false, {"drop 7"}},
        {"whole drop-down", BTNS_WHOLEDROPDOWN, 0, false, {"drop 7"}},
        {"whole drop-down, right edge", BTNS_WHOLEDROPDOWN, TBSTYLE_EX_DRAWDDARROWS, true, {"drop 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.log.clear();
        bar.SetExtendedStyle(c.ex);
        // A plain button comes first, so the rectangle reported for the second one has a left edge
        // other than zero.
        std::vector<ToolButton> bs(2);
        bs[0].id = 6;
        bs[1].id = 7;
        bs[1].style = c.style;
        bar.SetButtons(bs);
        Fit();
        Rect r;
        ASSERT_TRUE(bar.GetItemRect(1, &r));
        // 3 pixels in from the right edge lies on the arrow, 6 from the left on the face.
        Point p{c.onArrow ? r.right - 3 : r.left + 6, (r.top + r.bottom) / 2};
        bar.ClientToScreen(p);
        plat::input::Click(VK_LBUTTON, p);
        Pump();
        EXPECT_EQ(owner.log, c.log);
        if (c.log[0].starts_with("drop")) {
            // The notification gives the button's rectangle in the same coordinates as
            // GetItemRect.
            EXPECT_EQ(owner.lastDropRect, r);
        }
    }
    // The owner may ask for the button to act as pressed after its menu.
    owner.log.clear();
    owner.dropDownAnswer = TBDDRET_TREATPRESSED;
    // The table of the last case is still in place, so any point on the button drops down. With
    // this answer the command follows the notification; with the default answer in the loop it did
    // not.
    plat::input::Click(VK_LBUTTON, Centre(1));
    Pump();
    EXPECT_EQ(owner.log, (std::vector<std::string>{"drop 7", "cmd 7"}));
}

TEST_F(ToolBarTest, NormalHotAndDisabledImages) {
    std::vector<ToolButton> bs(3);
    for (int i = 0; i < 3; ++i) {
        bs[static_cast<std::size_t>(i)].id = 20 + static_cast<UINT>(i);
        bs[static_cast<std::size_t>(i)].image = i;
    }
    bs[2].state = 0;
    bar.SetButtons(bs);
    bar.SetImageList(SolidList(kNormal, 3));
    Fit();
    EXPECT_EQ(ImageColour(0), kNormal);
    // Without a disabled list the image is washed to grey.
    COLORREF g = ImageColour(2);
    // Equal channels mean grey, and differing from the button face shows that something was drawn
    // at all.
    EXPECT_EQ(GetRValue(g), GetGValue(g));
    EXPECT_EQ(GetGValue(g), GetBValue(g));
    EXPECT_NE(g, plat::GetSysColor(COLOR_BTNFACE));

    // Set after the first checks, which need the bar to have just the normal list.
    bar.SetHotImageList(SolidList(kHot, 3));
    bar.SetDisabledImageList(SolidList(kDisabled, 3));
    plat::input::MouseMove(Centre(0));
    Pump();
    EXPECT_EQ(bar.GetHotItem(), 0);
    EXPECT_EQ(ImageColour(0), kHot);
    EXPECT_EQ(ImageColour(1), kNormal);
    EXPECT_EQ(ImageColour(2), kDisabled);
    // A disabled button never gets hot.
    plat::input::MouseMove(Centre(2));
    Pump();
    EXPECT_EQ(bar.GetHotItem(), -1);
    EXPECT_EQ(ImageColour(0), kNormal);
    // Leaving the bar ends the hot look.
    plat::input::MouseMove(Centre(1));
    // The move just before made button 1 hot, so leaving has something to undo.
    plat::input::MouseMove(Point{650, 280});
    Pump();
    EXPECT_EQ(bar.GetHotItem(), -1);
}

TEST_F(ToolBarTest, ImageListMessagesCopyTheList) {
    ImageList l = SolidList(kNormal, 30);
    EXPECT_EQ(bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&l)), 1);
    // Emptying the source shows whether the bar kept a copy or only the pointer.
    l.DeleteImageList();
    EXPECT_EQ(bar.GetImageList().GetImageCount(), 30);  // the toolbar keeps its own
    // A null list clears the hot images.
    EXPECT_EQ(bar.SendMessage(TB_SETHOTIMAGELIST, 0, 0), 0);
    EXPECT_TRUE(bar.GetHotImageList().IsNull());
}

TEST_F(ToolBarTest, ReplacingTheTableAtRunTime) {
    const UINT first[] = {1, 2, 3};
    bar.SetButtons(first, 3);
    Fit();
    // Makes index 2 hot, an index the one-button table below no longer has. A stale value would
    // point past its end.
    plat::input::MouseMove(Centre(2));
    Pump();
    EXPECT_EQ(bar.GetHotItem(), 2);
    const int wide = bar.CalcFixedLayout(FALSE, TRUE).cx;
    const UINT second[] = {9};
    bar.SetButtons(second, 1);
    EXPECT_EQ(bar.GetCount(), 1);
    EXPECT_EQ(bar.GetHotItem(), -1);
    EXPECT_EQ(bar.CommandToIndex(2), -1);
    EXPECT_LT(bar.CalcFixedLayout(FALSE, TRUE).cx, wide);
    // Hidden buttons take no room.
    bar.SetButtons(first, 3);
    // Takes the command id: id 2 is the button at index 1, so that index has no rectangle and
    // index 2 moves up against index 0.
    bar.HideButton(2, true);
    Rect r;
    EXPECT_FALSE(bar.GetItemRect(1, &r));
    bar.GetItemRect(2, &r);
    Rect r0;
    bar.GetItemRect(0, &r0);
    EXPECT_EQ(r.left, r0.right);
}

TEST_F(ToolBarTest, VerticalDockingStacksButtons) {
    const UINT ids[] = {1, 2, 0, 3};
    bar.SetButtons(ids, 4);
    // The second argument chooses horizontal or vertical. Stacked buttons make the bar narrower
    // and taller.
    const plat::Size h = bar.CalcFixedLayout(FALSE, TRUE), v = bar.CalcFixedLayout(FALSE, FALSE);
    EXPECT_GT(h.cx, v.cx);
    EXPECT_LT(h.cy, v.cy);
    // With the first argument TRUE the bar stretches along its own direction: the width when
    // horizontal, the height when vertical.
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cx, 32767);
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, FALSE).cy, 32767);
}

}  // namespace
