// The skinned chrome button: states, clicks, keys, latching, shaping and painting.
#include "controls/bitmap_button.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/resources.h"
#include "support/testutil.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);  // transparent colour of the test skin

// Parent window that counts the button's notifications and then passes them on to the base class.
class Host : public plat::Window {
public:
    int clicks = 0, downs = 0;
    LPARAM lastId = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The comma keeps both actions under the if, so lastId changes only with a click.
        if (msg == UM_BITMAPBUTTON_CLICK) ++clicks, lastId = lp;
        if (msg == UM_BITMAPBUTTON_DOWN) ++downs;
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// A cap of one colour with its outer top corner 3x3 in the key colour.
plat::Bitmap Cap(COLORREF c, bool left) {
    plat::Bitmap b(6, 24);
    b.Fill(c);
    // The right cap mirrors the column: x = 0, 1, 2 becomes 5, 4, 3, so the cut is at its outer
    // side too.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) b.SetPixel(left ? x : 5 - x, y, kKey);
    return b;
}
plat::Bitmap Solid(COLORREF c) {
    plat::Bitmap b(4, 24);
    b.Fill(c);
    return b;
}

// SetUp and the painting test index this by position, so the order must stay as it is.
const COLORREF kFace[3] = {RGB(200, 200, 200), RGB(60, 90, 160), RGB(240, 200, 80)};  // normal, pressed, hover

// Fixture with a real host window and a button skinned by plain colours, so a single pixel tells
// which state was painted.
class BitmapButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        // With virtual time the timers advance only through Run(ms), which makes the counts of
        // timed messages exact.
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H29BmpHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{100, 100, 400, 200},
                                  nullptr));
        // Each state takes three slots: left cap, right cap, middle. Slot 2 is thus the middle of
        // the normal state.
        for (int s = 0; s < 3; ++s) {
            caps[s * 3] = Cap(kFace[s], true);
            caps[s * 3 + 1] = Cap(kFace[s], false);
            caps[s * 3 + 2] = Solid(kFace[s]);
        }
        loop->PumpMessages();
    }
    void TearDown() override {
        // The child goes before its parent; the pump then clears the messages still queued before
        // the next test.
        button.DestroyWindow();
        host.DestroyWindow();
        loop->PumpMessages();
    }
    // Builds an 80 x 24 button with id 31, as high as the bitmaps. It is also called repeatedly
    // within one test, after the previous button has been destroyed.
    void Make(int kind, BOOL shaped = FALSE) {
        button.Init(31, "确定", kind, DT_LEFT, shaped, kKey);
        std::array<const plat::Bitmap*, BitmapButton::kSlots> p{};
        // Only the first nine slots are filled; any others stay null from the initialisation.
        for (int i = 0; i < 9; ++i) p[i] = &caps[i];
        button.SetBitmaps(p);
        button.SetTextColors(RGB(0, 0, 0), RGB(255, 255, 255), RGB(120, 0, 0));
        ASSERT_TRUE(button.CreateButton(&host, plat::Rect{20, 20, 100, 44}));
        loop->PumpMessages();
    }
    // Screen point of a client point of the button.
    plat::Point At(int x, int y) {
        plat::Point p{x, y};
        button.ClientToScreen(p);
        return p;
    }
    // Beyond the button's 80 x 24 in both directions, yet still over the host window.
    plat::Point Outside() { return At(200, 60); }
    // Without an argument only the waiting messages are handled; otherwise the virtual clock moves
    // on by ms.
    void Run(int ms = 0) { ms ? loop->AdvanceTime(ms) : (void)loop->PumpMessages(); }
    plat::Bitmap Snapshot() {
        // Forces a repaint at once; without it the backing image could still show an earlier
        // state.
        button.Invalidate(FALSE);
        button.UpdateWindow();
        return button.BackingImage().Copy(button.GetClientRect());
    }

    plat::EventLoop* loop = nullptr;
    Host host;
    BitmapButton button;
    plat::Bitmap caps[9];
};

TEST_F(BitmapButtonTest, MessageNumbers) {
    EXPECT_EQ(UM_BITMAPBUTTON_ENTER, 0x7E8u);
    EXPECT_EQ(UM_BITMAPBUTTON_CLICK, 0x7E9u);
    EXPECT_EQ(UM_BITMAPBUTTON_DOWN, 0x7EAu);
}

struct MouseCase {
    const char* name;
    int kind;
    bool latchedBefore;
    bool releaseInside;
    int clicks;
    int state;  // after release
    bool latchedAfter;
};

TEST_F(BitmapButtonTest, PressAndRelease) {
    // Only a release inside clicks. A check button then latches and stays pressed, while a tab
    // latches but reports hover. Dragging out gives back the state from before, which for a
    // latched button is pressed.
    const MouseCase cases[] = {
        {"text inside", BitmapButton::kText, false, true, 1, BitmapButton::kHover, false},
        {"text dragged out", BitmapButton::kText, false, false, 0, BitmapButton::kNormal, false},
        {"latched text dragged out", BitmapButton::kText, true, false, 0, BitmapButton::kPressed, true},
        {"check inside latches", BitmapButton::kCheck, false, true, 1, BitmapButton::kPressed, true},
        {"check dragged out", BitmapButton::kCheck, false, false, 0, BitmapButton::kNormal, false},
        {"tab inside latches", BitmapButton::kTab, false, true, 1, BitmapButton::kHover, true},
        {"image inside", BitmapButton::kImage, false, true, 1, BitmapButton::kHover, false},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.clicks = 0;
        Make(c.kind);
        // Done after Make, so the latch is set on the newly created button.
        if (c.latchedBefore) button.SetCheck(TRUE);
        plat::input::MouseMove(At(30, 12));
        Run();
        plat::input::MouseDown(VK_LBUTTON, At(30, 12));
        Run();
        // A tab is left out because its State() does not show pressed; a latched tab is only drawn
        // that way.
        if (c.kind != BitmapButton::kTab) {
            EXPECT_EQ(button.State(), BitmapButton::kPressed);
        }
        const plat::Point up = c.releaseInside ? At(30, 12) : Outside();
        // The pointer moves before the button is released, so a drag out is seen as one while the
        // mouse is still held.
        plat::input::MouseMove(up);
        plat::input::MouseUp(VK_LBUTTON, up);
        Run();
        EXPECT_EQ(host.clicks, c.clicks);
        if (c.clicks) {
            EXPECT_EQ(host.lastId, 31);
        }
        EXPECT_EQ(button.State(), c.state);
        EXPECT_EQ(button.IsLatched() != FALSE, c.latchedAfter);
        // Whatever the outcome, the capture must be given back, or later mouse input would go on
        // to this button.
        EXPECT_EQ(plat::GetCapture(), nullptr);
        button.DestroyWindow();
        // Moves the pointer away and lets time pass, so that the next case does not begin in
        // hover.
        plat::input::MouseMove(Outside());
        Run(100);
    }
}

struct KeyCase {
    const char* name;
    UINT modifier;  // 0 none
    int clicks;
};

TEST_F(BitmapButtonTest, SpaceClicksUnlessCtrlOrAlt) {
    const KeyCase cases[] = {{"space", 0, 1}, {"ctrl+space", VK_CONTROL, 0}, {"alt+space", VK_MENU, 0}};
    Make(BitmapButton::kText);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.clicks = 0;
        button.SetFocus();
        Run();
        // The modifier goes down before space and up after it, so it is held for both halves of
        // the key stroke.
        if (c.modifier) plat::input::KeyDown(c.modifier);
        plat::input::KeyDown(VK_SPACE);
        Run();
        plat::input::KeyUp(VK_SPACE);
        if (c.modifier) plat::input::KeyUp(c.modifier);
        Run();
        EXPECT_EQ(host.clicks, c.clicks);
        EXPECT_EQ(button.State(), BitmapButton::kNormal);
    }
}

TEST_F(BitmapButtonTest, SpaceUpWithoutItsDownDoesNotClick) {
    Make(BitmapButton::kText);
    button.SetFocus();
    Run();
    // Such a lone release happens when the focus arrives while space is already held down.
    plat::input::KeyUp(VK_SPACE);
    Run();
    EXPECT_EQ(host.clicks, 0);
}

TEST_F(BitmapButtonTest, LatchedButtonPostsDownEvery50ms) {
    Make(BitmapButton::kCheck);
    Run(500);
    EXPECT_EQ(host.downs, 0);
    button.SetCheck(TRUE);
    EXPECT_EQ(button.State(), BitmapButton::kPressed);
    Run(500);
    // 500 ms / 50 ms = 10 messages. The count stays at 10 after unlatching, which shows that the
    // repetition has stopped.
    EXPECT_EQ(host.downs, 10);
    button.SetCheck(FALSE);
    Run(500);
    EXPECT_EQ(host.downs, 10);
    EXPECT_EQ(button.State(), BitmapButton::kNormal);
}

TEST_F(BitmapButtonTest, HoverAndLeave) {
    Make(BitmapButton::kText);
    button.SetTooltipText("提示");
    plat::input::MouseMove(At(30, 12));
    Run();
    EXPECT_EQ(button.State(), BitmapButton::kHover);
    EXPECT_EQ(button.Tooltip().GetText(&button), "提示");
    plat::input::MouseMove(Outside());
    // The wait gives the button time to notice that the pointer has gone.
    Run(100);
    EXPECT_EQ(button.State(), BitmapButton::kNormal);
}

TEST_F(BitmapButtonTest, LeavingShapedButtonThroughTransparentCorner) {
    Make(BitmapButton::kText, TRUE);
    ASSERT_NE(button.GetWindowRgn(), nullptr);
    // (1, 1) lies in the 3 x 3 corner of the key colour and is cut from the region; (4, 4) is just
    // past it.
    EXPECT_FALSE(button.GetWindowRgn()->PtInRegion(1, 1));
    EXPECT_TRUE(button.GetWindowRgn()->PtInRegion(4, 4));
    plat::input::MouseMove(At(5, 5));
    Run();
    EXPECT_EQ(button.State(), BitmapButton::kHover);
    plat::input::MouseMove(At(1, 1));  // inside the rectangle, outside the shape
    Run(100);
    EXPECT_EQ(button.State(), BitmapButton::kNormal);
}

TEST_F(BitmapButtonTest, FontHeightsMinusOneTakeNormal) {
    // The arguments run normal, pressed, hover, but want runs normal, hover, pressed. So 12, 16,
    // -1 gives 12, 12, 16: hover falls back to the normal height.
    struct C {
        int n, p, h;
        int want[3];  // normal, hover, pressed
    } cases[] = {{14, -1, -1, {14, 14, 14}}, {12, 16, -1, {12, 12, 16}}, {13, -1, 9, {13, 9, 13}}};
    for (const C& c : cases) {
        button.SetFontHeights(c.n, c.p, c.h);
        EXPECT_EQ(button.FontHeight(BitmapButton::kNormal), c.want[0]);
        EXPECT_EQ(button.FontHeight(BitmapButton::kHover), c.want[1]);
        EXPECT_EQ(button.FontHeight(BitmapButton::kPressed), c.want[2]);
    }
}

TEST_F(BitmapButtonTest, MissingBitmapsLeaveSlotsEmpty) {
    // Covers both ways of having no bitmap: a name that is not registered and a null name.
    button.SetBitmaps(std::array<const char*, 9>{"NO_SUCH_BITMAP_H29", nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr});
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(button.SlotBitmap(i).IsNull());
    button.SetImage(nullptr);  // no change, no crash
    // A failed load must not block a later one: slot 2 is filled once real bitmaps are set.
    Make(BitmapButton::kText);
    EXPECT_FALSE(button.SlotBitmap(2).IsNull());
}

TEST_F(BitmapButtonTest, PaintsEachStateAndSavesArtefact) {
    Make(BitmapButton::kText);
    // Three pictures of 80 with gaps of 10 make 260; they are drawn at 0, 90 and 180.
    plat::Bitmap sheet(80 * 3 + 20, 24);
    sheet.Fill(RGB(255, 255, 255));
    plat::Dc sheetDc(sheet);
    const int states[3] = {BitmapButton::kNormal, BitmapButton::kPressed, BitmapButton::kHover};
    for (int i = 0; i < 3; ++i) {
        if (states[i] == BitmapButton::kPressed) button.SetCheck(TRUE);
        else if (states[i] == BitmapButton::kHover) {
            // The latch has to be released first, since a latched button would stay pressed under
            // the pointer.
            button.SetCheck(FALSE);
            plat::input::MouseMove(At(30, 12));
            Run();
        }
        const plat::Bitmap img = Snapshot();
        // One point is in the middle part near the bottom edge, the other in the left cap below
        // its cut corner, so both pieces are checked.
        EXPECT_EQ(img.GetPixel(40, 22), kFace[i]) << "state " << states[i];
        EXPECT_EQ(img.GetPixel(2, 12), kFace[i]);
        sheetDc.DrawBitmap(i * 90, 0, img);
    }
    EXPECT_TRUE(sheet.SavePng((qtest::ArtifactDir() / "bitmap_button_states.png").string()));
}

// The hook is a plain function and cannot capture anything, so it reports through globals.
int g_hookCalls = 0;
int g_hookState = -1;
void Hook(BitmapButton*, plat::Dc* dc, plat::Rect rc, int state, BOOL) {
    ++g_hookCalls;
    g_hookState = state;
    // Marks the top right 4 x 4 pixels, x from 76 to 79 on this button, which the test finds again
    // at (78, 1).
    dc->FillSolidRect(plat::Rect{rc.right - 4, 0, rc.right, 4}, RGB(0, 0, 0));
}

TEST_F(BitmapButtonTest, LatchedTabDrawsPressedThroughHook) {
    Make(BitmapButton::kTab);
    button.SetPaintHook(&Hook);
    g_hookCalls = 0;
    button.SetCheck(TRUE);
    EXPECT_EQ(button.State(), BitmapButton::kNormal);  // a tab keeps its state
    const plat::Bitmap img = Snapshot();
    EXPECT_GT(g_hookCalls, 0);
    // The hook is told what is drawn, not what State() returns: pressed here, though the state is
    // normal.
    EXPECT_EQ(g_hookState, BitmapButton::kPressed);
    EXPECT_EQ(img.GetPixel(40, 22), kFace[1]);
    EXPECT_EQ(img.GetPixel(78, 1), RGB(0, 0, 0));
}

TEST_F(BitmapButtonTest, ImageButtonLeavesGreenOut) {
    plat::Bitmap pic(8, 8);
    pic.Fill(RGB(0, 255, 0));
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) pic.SetPixel(x, y, RGB(200, 0, 0));
    // Registered before SetImage, which looks the picture up by name.
    plat::RegisterBitmap(plat::ResId("H29_TEST_PIC"), pic);
    Make(BitmapButton::kImage);
    button.SetImage("H29_TEST_PIC");
    const plat::Bitmap img = Snapshot();
    // DT_LEFT text: the image sits 5 pixels from the right, centred vertically.
    const int x0 = 80 - 8 - 5, y0 = (24 - 8 + 1) / 2;
    EXPECT_EQ(img.GetPixel(x0 + 3, y0 + 3), RGB(200, 0, 0));
    EXPECT_EQ(img.GetPixel(x0, y0), kFace[0]);
    // The registry outlives the test, so the name is taken out again.
    plat::UnregisterResource(plat::RT_BITMAP, plat::ResId("H29_TEST_PIC"));
}

TEST_F(BitmapButtonTest, UnskinnedDrawsOnlyTheStoredBitmap) {
    Make(BitmapButton::kText);
    button.SetSkinned(FALSE);
    // Given the button's own size, so the stored bitmap covers the whole client area and none of
    // the skin's colours should be left at the centre.
    button.OffscreenBitmap().Create(80, 24);
    button.OffscreenBitmap().Fill(RGB(1, 2, 3));
    const plat::Bitmap img = Snapshot();
    EXPECT_EQ(img.GetPixel(40, 12), RGB(1, 2, 3));
}

}  // namespace
