// Buttons in a dialog's title row: layout, hover, press, click and fading.
#include "controls/caption_dialog.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

// Opens a dialog with two title-row buttons, moves and clicks a simulated mouse over them, and
// reads back button states, pixels of the backing image, the mouse capture and two click counters.
// The image strip must be registered before a dialog is shown, because the dialog's own button
// setup asks for it by name. Input is queued, so a test pumps the event loop before it looks at a
// result. The clock is virtual: the fade back to the normal look and the double-click time pass
// only when a test advances it.
constexpr COLORREF kMask = RGB(255, 0, 255);
// One colour per image: normal, hover, pressed, disabled.
constexpr COLORREF kImage[4] = {RGB(40, 90, 200), RGB(250, 200, 40), RGB(200, 40, 40), RGB(128, 128, 128)};

// Paints a solid 12 x 12 face inside a 2-pixel mask border in each 16 x 16 cell; image 1 fills x
// 18 to 29. A probe 8 pixels in from an image's corner therefore lands on the face colour and
// identifies the image.
void RegisterStrip() {
    plat::Bitmap strip(4 * 16, 16);
    strip.Fill(kMask);
    for (int i = 0; i < 4; ++i)
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x) strip.SetPixel(16 * i + x, y, kImage[i]);
    plat::RegisterBitmap("IDB_H19_CAPBTN", strip);
}

class BoardDlg : public CCaptionButtonDlg {
public:
    explicit BoardDlg(DWORD style) : CCaptionButtonDlg(Template(style)) {}
    int clicks1 = 0, clicks2 = 0;

protected:
    // Static because the base class constructor takes its result, at a time when the BoardDlg
    // members do not exist yet.
    static plat::DialogTemplate Template(DWORD style) {
        plat::DialogTemplate t;
        t.caption = "综合排名";
        t.style = style;
        t.size = plat::Size{320, 160};
        t.pos = plat::Point{100, 100};
        return t;
    }
    void CreateCaptionButtons() override {
        // Both captions are four GBK bytes long, so both buttons come out 4 * 7 + 18 = 46 pixels
        // wide.
        Button1().Create("IDB_H19_CAPBTN", 4, kMask, FALSE, this, FALSE, "ABCD");
        Button2().Create("IDB_H19_CAPBTN", 4, kMask, FALSE, this, FALSE, "设置");
    }
    void OnCaptionButton1() override { ++clicks1; }
    void OnCaptionButton2() override { ++clicks2; }
};

class CaptionButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        RegisterStrip();
    }
    void Show(BoardDlg& d) {
        ASSERT_TRUE(d.CreateModeless(nullptr));
        Pump();
    }
    void Pump() { loop->AdvanceTime(0); }
    // Button rectangles count from the window's top left corner, frame included, so the window
    // rectangle and not the client origin is added to reach screen coordinates.
    static plat::Point ScreenAt(BoardDlg& d, const plat::Rect& r) {
        const plat::Rect wr = d.GetWindowRect();
        return plat::Point{wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2};
    }
    // Still over the dialog, but 80 pixels down, while the buttons end at 22.
    static plat::Point Outside(BoardDlg& d) {
        const plat::Rect wr = d.GetWindowRect();
        return plat::Point{wr.left + 60, wr.top + 80};
    }
    plat::EventLoop* loop = nullptr;
};

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;

// An ASCII character is one GBK byte and a Chinese one is two: four Chinese characters give 8 * 7
// + 18 = 74, and an empty caption leaves just the 18.
TEST(CaptionButtonWidth, SevenPixelsPerGbkBytePlusTheCaptionButtonSize) {
    ASSERT_EQ(plat::GetSystemMetrics(SM_CXSIZE), 18);
    EXPECT_EQ(CaptionButton::WidthFor("ABCD"), 46);
    EXPECT_EQ(CaptionButton::WidthFor("排行"), 46);
    EXPECT_EQ(CaptionButton::WidthFor("排行榜单"), 74);
    EXPECT_EQ(CaptionButton::WidthFor(""), 18);
}

TEST_F(CaptionButtonTest, ButtonsSitLeftOfTheSystemButtonsAndAreDrawnInTheTitleRow) {
    BoardDlg d(kStyle);
    Show(d);
    const int w = d.GetRectInParent().Width();
    // Button 1 spans w - 69 to w - 23. Button 2 ends 2 pixels before it, so it spans w - 117 to w
    // - 71.
    const plat::Rect r1 = d.Button1().GetRect(), r2 = d.Button2().GetRect();
    // Close box place (3-pixel dialog frame, 2 pixels in), moved left by one button for the system menu.
    EXPECT_EQ(r1, (plat::Rect{w - 3 - 2 - 18 - 46, 4, w - 3 - 2 - 18, 22}));
    EXPECT_EQ(r2.right, r1.left - 2);
    EXPECT_EQ(r2.Width(), 46);
    EXPECT_TRUE(d.CaptionRect().Contains(plat::Point{r1.left + 4, r1.top + 4}));
    EXPECT_EQ(d.BackingPixel(r1.left + 8, r1.top + 8), kImage[0]);
    EXPECT_EQ(d.BackingPixel(r2.left + 8, r2.top + 8), kImage[0]);
    d.DestroyWindow();
}

TEST_F(CaptionButtonTest, HoverPressAndReleaseCallTheButtonOnceAndTheLookFades) {
    BoardDlg d(kStyle);
    Show(d);
    const plat::Point on = ScreenAt(d, d.Button1().GetRect());
    plat::input::MouseMove(on);
    Pump();
    EXPECT_EQ(d.Button1().GetState(), 1);
    EXPECT_EQ(d.BackingPixel(d.Button1().GetRect().left + 8, d.Button1().GetRect().top + 8), kImage[1]);
    plat::input::MouseDown(VK_LBUTTON, on);
    Pump();
    EXPECT_EQ(d.Button1().GetState(), 2);
    EXPECT_EQ(plat::GetCapture(), &d);
    plat::input::MouseUp(VK_LBUTTON, on);
    Pump();
    EXPECT_EQ(d.clicks1, 1);
    EXPECT_EQ(d.clicks2, 0);
    EXPECT_EQ(d.Button1().GetState(), 2);  // the pressed look stays while the cursor is on it
    // Leaving the button starts the way back to state 0, and 60 ms of virtual time is enough to
    // finish it.
    plat::input::MouseMove(Outside(d));
    loop->AdvanceTime(60);
    EXPECT_EQ(d.Button1().GetState(), 0);
    d.DestroyWindow();
}

TEST_F(CaptionButtonTest, PressMoveOffAndReleaseElsewhereCallsNothingAndTheNextClickWorks) {
    BoardDlg d(kStyle);
    Show(d);
    const plat::Point on = ScreenAt(d, d.Button2().GetRect());
    plat::input::MouseMove(on);
    plat::input::MouseDown(VK_LBUTTON, on);
    Pump();
    plat::input::MouseMove(Outside(d));
    plat::input::MouseUp(VK_LBUTTON, Outside(d));
    Pump();
    EXPECT_EQ(d.clicks2, 0);
    loop->AdvanceTime(60);
    EXPECT_EQ(d.Button2().GetState(), 0);
    // The abandoned press is over: a new one on the button is taken and clicks.
    loop->AdvanceTime(plat::kDoubleClickTimeMs + 100);
    // The clock has moved past the double-click time, so this press at the same point arrives as a
    // plain button-down and not as the second half of a double click.
    plat::input::MouseMove(on);
    plat::input::MouseDown(VK_LBUTTON, on);
    Pump();  // the capture is taken before the release comes
    plat::input::MouseUp(VK_LBUTTON, on);
    Pump();
    EXPECT_EQ(d.clicks2, 1);
    d.DestroyWindow();
}

TEST_F(CaptionButtonTest, DisabledAndHiddenButtonsReactToNothing) {
    BoardDlg d(kStyle);
    Show(d);
    // State 3 is the disabled look. It has to survive hovering, pressing and the fade time, as the
    // last check of the state confirms.
    d.Button1().SetState(3);
    d.Button2().SetVisible(FALSE);
    for (const plat::Rect& r : {d.Button1().GetRect(), d.Button2().GetRect()}) {
        loop->AdvanceTime(plat::kDoubleClickTimeMs + 100);
        const plat::Point on = ScreenAt(d, r);
        plat::input::MouseMove(on);
        plat::input::MouseDown(VK_LBUTTON, on);
        Pump();
        // No capture means that the press was not taken, which shows the refusal before the
        // release could count a click.
        EXPECT_EQ(plat::GetCapture(), nullptr);
        plat::input::MouseUp(VK_LBUTTON, on);
        Pump();
        plat::input::MouseMove(Outside(d));
        loop->AdvanceTime(60);
    }
    EXPECT_EQ(d.clicks1 + d.clicks2, 0);
    EXPECT_EQ(d.Button1().GetState(), 3);
    d.DestroyWindow();
}

// The logical state stays the same while checking shifts the image by four: state 1 gives image 5
// when checked and image 1 when not. Only indexes are read here, so no parent is needed.
TEST_F(CaptionButtonTest, ToggleKeepsItsLogicalStateAcrossChecking) {
    CaptionButton b;
    b.Create("IDB_H19_CAPBTN", 4, kMask, TRUE, nullptr, TRUE, "锁定");
    EXPECT_EQ(b.ImageIndex(), 4);
    b.SetState(1);
    EXPECT_EQ(b.GetState(), 1);
    EXPECT_EQ(b.ImageIndex(), 5);
    b.SetChecked(FALSE);
    EXPECT_EQ(b.ImageIndex(), 1);
    CaptionButton plain;
    plain.Create("IDB_H19_CAPBTN", 4, kMask, FALSE, nullptr, TRUE, "x");
    plain.SetState(5);  // out of range for a plain button
    EXPECT_EQ(plain.GetState(), 0);
}

TEST_F(CaptionButtonTest, WithoutATitleBarItIsAPlainDialog) {
    // WS_BORDER is one of the two bits that make up WS_CAPTION, so this style has part of the
    // caption mask but no title bar.
    BoardDlg d(WS_POPUP | WS_VISIBLE | WS_BORDER);
    Show(d);
    EXPECT_TRUE(d.Button1().GetRect().IsEmpty());
    const plat::Rect wr = d.GetWindowRect();
    // With a title bar this point would hit button 1, which would span wr.right - 69 to wr.right -
    // 23 and rows 4 to 22.
    plat::input::MouseMove(plat::Point{wr.right - 40, wr.top + 10});
    plat::input::Click(VK_LBUTTON, plat::Point{wr.right - 40, wr.top + 10});
    Pump();
    EXPECT_EQ(d.clicks1, 0);
    EXPECT_EQ(d.Button1().GetState(), 0);
    d.DestroyWindow();
}

}  // namespace
