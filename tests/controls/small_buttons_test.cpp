// The small owner-drawn buttons and the colour list box: hover and press of the
// caption button, blank when disabled, the flat hover button's border and states,
// the icon button, the colour swatch and the list rows.
#include "controls/small_buttons.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls_fixture.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"
#include "platform/sysversion.h"
#include "support/testutil.h"

namespace {

using plat::Point;
using plat::Rect;

// Drives small owner-drawn controls through synthetic mouse input and a virtual clock, then checks
// the pixels they painted. The fixture opens one popup at screen (100, 100), and each test creates
// its controls as children of it. Input takes screen points, which Centre supplies, while Image
// returns a picture whose coordinates start at the control's own top left corner. A step is input,
// then PumpMessages, then AdvanceTime where a timer is involved, and only then the check. The hot
// flag of CMyButton belongs to the class and not to one button, so it is reset before and after
// each test.
constexpr COLORREF kIcon = RGB(0, 160, 0);

// A square of colour c with a transparent margin, as the caption icons have.
plat::Icon SolidIcon(int size, COLORREF c, int margin = 0) {
    // The colour fills the whole square, margin included, and only the alpha tells the margin
    // apart. A button that ignored alpha would therefore paint kIcon in the margin and fail the
    // face checks.
    plat::Icon icon;
    icon.image.Create(size, size);
    icon.image.Fill(c);
    icon.image.SetHasAlpha(true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // With size 12 and margin 2 the opaque part is 2 to 9 in both directions; with margin
            // 0 it is the full square.
            const bool in = x >= margin && y >= margin && x < size - margin && y < size - margin;
            icon.image.SetAlpha(x, y, in ? 255 : 0);
        }
    return icon;
}

class SmallButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared by all caption buttons, so a value left by an earlier test would make the first
        // IsHot check meaningless.
        CMyButton::ResetHot();
        loop = &plat::EventLoop::Get();
        // With the virtual clock the hover timer runs when a test calls AdvanceTime, so no test
        // waits in real time.
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(owner.CreateEx(0, "QOVA_H19BtnOwner", "", WS_POPUP | WS_VISIBLE, Rect{100, 100, 400, 300},
                                   nullptr));
        // The pointer must start off the owner, and the pump consumes the move before any control
        // exists; otherwise a new button could begin its life hovered.
        plat::input::MouseMove(Point{10, 10});  // away from everything
        loop->PumpMessages();
    }
    // The buttons are locals of the test body and are already destructed here. The owner goes
    // next, and the pump drains what its destruction left in the queue.
    void TearDown() override {
        owner.DestroyWindow();
        loop->PumpMessages();
        CMyButton::ResetHot();
    }
    // UpdateWindow forces a pending paint first, so the copy shows the current state and not the
    // last one painted.
    plat::Bitmap Image(plat::Window& w) {
        w.UpdateWindow();
        const Rect r = w.GetWindowRect();
        return w.BackingImage().Copy(Rect{0, 0, r.Width(), r.Height()});
    }
    // The result is in screen coordinates. A 12-pixel button at 10 in the owner at 100 spans 110
    // to 122 and gives 116.
    Point Centre(plat::Window& w) {
        const Rect r = w.GetWindowRect();
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    plat::EventLoop* loop = nullptr;
    plat::Window owner;
};

// Walks one 12 x 12 button through idle, hover, press, release and leave. The two opposite corners
// tell the looks apart: face when idle, highlight over shadow when raised, shadow over highlight
// when sunken.
TEST_F(SmallButtonsTest, CaptionButtonRaisesOnHoverAndSinksWhenPressed) {
    const COLORREF hi = plat::GetSysColor(COLOR_BTNHIGHLIGHT), sh = plat::GetSysColor(COLOR_BTNSHADOW),
                   face = plat::GetSysColor(COLOR_BTNFACE);
    CMyButton b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect{10, 10, 22, 22}, &owner, 1000));
    b.SetIcon(SolidIcon(12, kIcon, 2), 13, 13);
    plat::Bitmap idle = Image(b);
    EXPECT_EQ(idle.GetPixel(0, 0), face);  // flat: no frame
    EXPECT_EQ(idle.GetPixel(6, 6), kIcon);

    // The first pump delivers the move, the clock then lets the hover period run out, and the
    // second pump paints the result. IsHot is expected only after all of this.
    plat::input::MouseMove(Centre(b));
    loop->PumpMessages();
    loop->AdvanceTime(CMyButton::kHoverMs);
    loop->PumpMessages();
    EXPECT_TRUE(CMyButton::IsHot());
    // Reads the backing image without UpdateWindow, unlike Image, so the raised frame must already
    // have been painted by the pump above.
    plat::Bitmap hot = b.BackingImage().Copy(Rect{0, 0, 12, 12});
    EXPECT_EQ(hot.GetPixel(0, 0), hi);
    EXPECT_EQ(hot.GetPixel(11, 11), sh);

    plat::input::MouseDown(VK_LBUTTON, Centre(b));
    loop->PumpMessages();
    EXPECT_TRUE(b.IsPressed());
    // A full hover period passes with the pointer still over the button; a timer left running
    // would set the hot flag again here.
    loop->AdvanceTime(CMyButton::kHoverMs);
    loop->PumpMessages();
    EXPECT_FALSE(CMyButton::IsHot());  // the timer stopped at the press
    plat::Bitmap pressed = Image(b);
    EXPECT_EQ(pressed.GetPixel(0, 0), sh);  // sunken
    EXPECT_EQ(pressed.GetPixel(11, 11), hi);
    // The opaque part moves from 2..9 to 3..10, so (2, 2) falls back to the face colour and (10,
    // 10) becomes icon.
    EXPECT_EQ(pressed.GetPixel(2, 2), face);  // the icon moved by (1, 1)
    EXPECT_EQ(pressed.GetPixel(3, 3), kIcon);
    EXPECT_EQ(pressed.GetPixel(10, 10), kIcon);
    loop->AdvanceTime(100);
    loop->PumpMessages();
    EXPECT_FALSE(CMyButton::IsHot());
    plat::input::MouseUp(VK_LBUTTON, Centre(b));
    loop->PumpMessages();
    EXPECT_FALSE(b.IsPressed());

    // Leaving the button ends the raised look.
    plat::input::MouseMove(Centre(b));
    loop->AdvanceTime(CMyButton::kHoverMs);
    loop->PumpMessages();
    EXPECT_TRUE(CMyButton::IsHot());
    // This point is still inside the owner, which ends at (400, 300). Leaving the button has to be
    // noticed even though the pointer stays over its parent.
    plat::input::MouseMove(Point{380, 280});
    loop->AdvanceTime(CMyButton::kHoverMs);
    loop->PumpMessages();
    EXPECT_FALSE(CMyButton::IsHot());
}

// With SetFlat(0) the idle button has a frame two pixels deep: highlight and dark shadow outside,
// face and shadow inside. In a 20 x 20 button the lower right corners of the two rings are 19 and
// 18.
TEST_F(SmallButtonsTest, CaptionButtonFramesAndDisabledBlank) {
    const COLORREF hi = plat::GetSysColor(COLOR_BTNHIGHLIGHT), dk = plat::GetSysColor(COLOR_3DDKSHADOW),
                   sh = plat::GetSysColor(COLOR_BTNSHADOW), face = plat::GetSysColor(COLOR_BTNFACE);
    CMyButton framed;
    ASSERT_TRUE(framed.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect{10, 10, 30, 30}, &owner, 1000));
    framed.SetFlat(0);
    framed.SetIcon(SolidIcon(13, kIcon, 2), 0, 0);
    plat::Bitmap img = Image(framed);
    EXPECT_EQ(img.GetPixel(0, 0), hi);
    EXPECT_EQ(img.GetPixel(19, 19), dk);
    EXPECT_EQ(img.GetPixel(1, 1), face);
    EXPECT_EQ(img.GetPixel(18, 18), sh);

    CMyButton off;
    ASSERT_TRUE(off.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect{40, 10, 60, 30}, &owner, 1001));
    // The icon is set before the button is disabled, so a blank picture proves that the icon was
    // left out and not that there was none.
    off.SetIcon(SolidIcon(13, kIcon, 2), 0, 0);
    off.EnableWindow(false);
    // Every one of the 400 pixels must be face colour, which rules out a frame as well as an icon.
    EXPECT_EQ(ctltest::CountColor(Image(off), face), 20 * 20);
}

TEST_F(SmallButtonsTest, FlatHoverButtonBorderStatesAndHover) {
    CFlatHoverButton b;
    // The platform reports Windows 6.1: the wide border.
    EXPECT_EQ(plat::GetSystemVersion().major, 6);
    // Asked before Create, so the border width is already chosen when the object is built.
    EXPECT_TRUE(b.HasWideBorder());
    ASSERT_TRUE(b.Create("财务", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect{10, 10, 90, 34}, &owner, 7));
    const COLORREF face = RGB(230, 230, 230), ink = RGB(0, 0, 128), hover = RGB(200, 220, 255);
    b.SetFaceColor(face);
    b.SetTextColor(ink);
    b.SetHoverColor(hover);
    struct Case {
        BOOL wide;
        int gap;  // pixels left free at the right and bottom
    };
    // In the 80 x 24 button the wide case puts the right border at x = 78 and the bottom one at y
    // = 22, leaving column 79 and row 23 free. The narrow case puts them at 79 and 23.
    for (const Case& c : {Case{TRUE, 2}, Case{FALSE, 1}}) {
        SCOPED_TRACE(c.wide);
        b.SetWideBorder(c.wide);
        // UpdateWindow paints only what is invalid, so without this the second case could compare
        // the picture of the first.
        b.Invalidate();
        plat::Bitmap img = Image(b);
        const int w = 80, h = 24;
        EXPECT_EQ(img.GetPixel(0, 5), ink);           // left
        EXPECT_EQ(img.GetPixel(10, 0), ink);          // top
        EXPECT_EQ(img.GetPixel(w - c.gap, 5), ink);   // right
        EXPECT_EQ(img.GetPixel(10, h - c.gap), ink);  // bottom
        // Runs once for the wide border, with g = 1, and not at all for the narrow one, which has
        // no free pixels.
        for (int g = 1; g < c.gap; ++g) {
            EXPECT_EQ(img.GetPixel(w - g, 5), face);
            EXPECT_EQ(img.GetPixel(10, h - g), face);
        }
        EXPECT_EQ(img.GetPixel(5, 5), face);
    }
    // Hover paints the hover colour until the pointer leaves.
    plat::input::MouseMove(Centre(b));
    // No AdvanceTime here: this button takes its hover state from the move message, while the
    // caption button waits for a timer.
    loop->PumpMessages();
    EXPECT_TRUE(b.IsHover());
    EXPECT_EQ(Image(b).GetPixel(5, 5), hover);
    plat::input::MouseMove(Point{380, 280});
    loop->PumpMessages();
    EXPECT_FALSE(b.IsHover());
    EXPECT_EQ(Image(b).GetPixel(5, 5), face);
    // Selected: the border (and text) in the selected text colour.
    b.SetSelectedTextColor(RGB(255, 0, 0));
    b.SetSelected(1);
    EXPECT_TRUE(b.IsSelected());
    EXPECT_EQ(Image(b).GetPixel(0, 5), RGB(255, 0, 0));
    // Disabled: the caption again in grey over the same face.
    b.SetSelected(0);
    b.EnableWindow(false);
    plat::Bitmap dis = Image(b);
    int grey = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 1; x < 78; ++x) {
            const COLORREF p = dis.GetPixel(x, y);
            // COLORREF keeps red in the low byte and blue in the third, so equal bytes mean a
            // grey. The face is grey too and has to be excluded; the ink, with red 0 and blue 128,
            // does not count.
            grey += p != face && (p & 0xFF) == ((p >> 16) & 0xFF);
        }
    EXPECT_GT(grey, 0);
}

TEST_F(SmallButtonsTest, IconButtonAndColourSwatch) {
    IconButton b;
    ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect{10, 10, 40, 34}, &owner, 8));
    b.SetIcon(SolidIcon(16, kIcon));
    plat::Bitmap img = Image(b);
    // 30 x 24: the icon at (7, 4), 16 x 16; the frame in the DC's pen (black).
    EXPECT_EQ(img.GetPixel(7, 4), kIcon);
    // The icon covers x 7 to 22 and y 4 to 19, from (30 - 16) / 2 = 7 and (24 - 16) / 2 = 4. The
    // next two checks lie just outside that area.
    EXPECT_EQ(img.GetPixel(22, 19), kIcon);
    EXPECT_NE(img.GetPixel(6, 4), kIcon);
    EXPECT_NE(img.GetPixel(23, 20), kIcon);
    EXPECT_EQ(img.GetPixel(0, 0), 0x000000u);
    EXPECT_EQ(img.GetPixel(29, 23), 0x000000u);
    EXPECT_EQ(img.GetPixel(3, 3), plat::GetSysColor(COLOR_BTNFACE));
    // The frame seen above was there without any SetSelected call; passing 0 takes it off, and
    // hovering brings it back below.
    b.SetSelected(0);
    EXPECT_EQ(Image(b).GetPixel(0, 0), plat::GetSysColor(COLOR_BTNFACE));  // no frame
    plat::input::MouseMove(Centre(b));
    loop->PumpMessages();
    EXPECT_TRUE(b.IsHover());
    plat::Bitmap hot = Image(b);
    // The literal is in COLORREF order, blue first: red 0xB5, green 0xBD, blue 0xD6.
    EXPECT_EQ(hot.GetPixel(3, 3), 0xD6BDB5u);
    EXPECT_EQ(hot.GetPixel(0, 0), 0x000000u);  // framed while hovered
    // Losing the focus ends the hover state although the pointer has not moved from the button.
    b.SendMessage(WM_KILLFOCUS);
    EXPECT_FALSE(b.IsHover());
    b.EnableWindow(false);
    EXPECT_EQ(Image(b).GetPixel(3, 3), 0x848484u);

    ColorSwatchButton sw;
    ASSERT_TRUE(sw.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Rect{50, 10, 70, 30}, &owner, 9));
    // SetColor returns the colour it replaces: white for a new swatch, then the red stored by this
    // call.
    EXPECT_EQ(sw.SetColor(RGB(255, 0, 0)), 0xFFFFFFu);
    EXPECT_EQ(sw.SetColor(RGB(0, 0, 255)), RGB(255, 0, 0));
    sw.Redraw();
    plat::Bitmap s = Image(sw);
    EXPECT_EQ(s.GetPixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(s.GetPixel(0, 0), 0x000000u);  // outlined with the current pen
}

TEST_F(SmallButtonsTest, ColourListRows) {
    ColorListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, Rect{10, 10, 210, 190},
                            &owner, 10));
    // Asked while the list is still empty; a fixed-height owner-drawn list has one height that
    // does not depend on its items.
    EXPECT_EQ(list.GetItemHeight(0), ColorListBox::kItemHeight);
    struct Case {
        LPARAM data;
        COLORREF text;
    };
    // The text colour follows the item data, not the row. Values without a colour of their own,
    // here 9 and -1, fall back to black. In these literals 0x0000FF is red and 0xFF0000 blue.
    const Case cases[] = {{0, 0x000000}, {1, 0x800040}, {2, 0x0000FF}, {3, 0xFF0000},
                          {4, 0x800000}, {5, 0x000080}, {9, 0x000000}, {-1, 0x000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(ColorListBox::TextColorOf(c.data), c.text) << c.data;
        list.AddItem("ＷＷＷＷ", c.data);
    }
    // Row 2 has red text when unselected; selection replaces both its ground and its text colour.
    list.SetCurSel(2);
    plat::Bitmap img = Image(list);
    ASSERT_TRUE(img.SavePng((qtest::ArtifactDir() / "colour_list_rows.png").string()));
    // The picture covers the whole window, while rows are laid out in the client area, so the
    // border offset has to be added to each pixel position.
    const Point off = list.ClientOffset();
    // Looks for one pixel of exactly colour c in the first 120 columns of a row. Blended glyph
    // edges do not match, so text is found by its solid strokes.
    auto rowHas = [&](int row, COLORREF c) {
        for (int y = 0; y < ColorListBox::kItemHeight; ++y)
            for (int x = 0; x < 120; ++x)
                if (img.GetPixel(off.x + x, off.y + row * ColorListBox::kItemHeight + y) == c) return true;
        return false;
    };
    EXPECT_TRUE(rowHas(2, 0x800000));  // selected: navy ground...
    EXPECT_TRUE(rowHas(2, 0x00FFFF));  // ...yellow text
    // Row 1 has data 1 and so text 0x800040, which differs from the selection ground; row 4 would
    // contain 0x800000 in its text.
    EXPECT_FALSE(rowHas(1, 0x800000));
    EXPECT_TRUE(rowHas(1, plat::GetSysColor(COLOR_WINDOW)));
}

}  // namespace
