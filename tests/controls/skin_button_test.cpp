// The skinned push button: owner-drawn style, hover, clicks, icons, caption and snapshot.
#include "controls/skin_button.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"

namespace {

class ClickHost : public plat::Window {
public:
    int clicks = 0;

protected:
    BOOL OnCommand(WPARAM wp, LPARAM) override {
        // The notification code is in the high word and the control id in the low word; 77 is the
        // id that Make gives the button.
        if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == 77) ++clicks;
        return TRUE;
    }
};

// Every pixel is made opaque, so an icon drawn unscaled leaves exactly size * size pixels of its
// colour for Count to find.
plat::Icon SolidIcon(COLORREF c, int size = 12) {
    plat::Icon icon;
    icon.image.Create(size, size);
    icon.image.Fill(c);
    icon.image.SetHasAlpha(true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) icon.image.SetAlpha(x, y, 255);
    return icon;
}

// Matches whole colours exactly, so blended edge pixels are not counted.
int Count(const plat::Bitmap& b, COLORREF c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
    return n;
}

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H19SkinHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{200, 200, 500, 400},
                                  nullptr));
        // Has to come before Make: a transparent button picks up these parent pixels at its first
        // paint.
        Paint(RGB(150, 20, 20));
    }
    void TearDown() override {
        button.DestroyWindow();
        host.DestroyWindow();
    }
    // Draws straight on the host's DC without invalidating anything, so the button gets no notice
    // that its background changed.
    void Paint(COLORREF c) {
        plat::Dc* dc = host.GetDC();
        dc->FillSolidRect(host.GetClientRect(), c);
        host.ReleaseDC(dc);
    }
    void Make(const char* text, DWORD type = BS_PUSHBUTTON, plat::Rect r = {20, 20, 120, 44}) {
        ASSERT_TRUE(button.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, r, &host, 77));
        Pump();
    }
    // Advancing by zero leaves the virtual clock where it is, so clicks on both sides of a Pump
    // have the same time.
    void Pump() { loop->AdvanceTime(0); }
    plat::Point Screen(plat::Point client) {
        button.ClientToScreen(client);
        return client;
    }
    // Forces a paint first, so the image shows the current state and not that of an earlier paint.
    const plat::Bitmap& Image() {
        button.Invalidate();
        button.UpdateWindow();
        return button.BackingImage();
    }
    plat::EventLoop* loop = nullptr;
    ClickHost host;
    SkinButton button;
};

TEST_F(SkinButtonTest, BecomesOwnerDrawnAndKeepsTheDefaultFlag) {
    Make("登录模式设置", BS_DEFPUSHBUTTON);
    // BS_OWNERDRAW and BS_DEFPUSHBUTTON are values of the same type field and cannot both be in
    // the style, so the default state has to be kept apart from it.
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(button.IsDefault());
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    // Asks for a plain push button; the default state goes, but the type stays owner-drawn.
    button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(button.IsDefault());
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
}

TEST_F(SkinButtonTest, HoverFollowsTheMouseButNotADragBegunElsewhere) {
    Make("确定");
    plat::input::MouseMove(Screen({50, 12}));
    Pump();
    EXPECT_TRUE(button.IsMouseOver());
    // The button is 100 x 24, so (200, 100) in its client coordinates lies outside it but still on
    // the host.
    plat::input::MouseMove(Screen({200, 100}));
    Pump();
    EXPECT_FALSE(button.IsMouseOver());
    // A drag begun on the parent does not light the button.
    plat::input::MouseDown(VK_LBUTTON, Screen({200, 100}));
    Pump();
    plat::input::MouseMove(Screen({50, 12}));
    Pump();
    EXPECT_FALSE(button.IsMouseOver());
    plat::input::MouseUp(VK_LBUTTON, Screen({50, 12}));
    Pump();
    // Disabling clears it.
    plat::input::MouseMove(Screen({52, 12}));
    Pump();
    EXPECT_TRUE(button.IsMouseOver());
    // The mouse does not move here, so the disabling itself has to end the hover.
    button.EnableWindow(false);
    EXPECT_FALSE(button.IsMouseOver());
}

TEST_F(SkinButtonTest, ClickReachesTheParentAndADoubleClickIsTwoClicks) {
    Make("确定");
    // Moves past the double-click time, so the first click cannot pair with one from an earlier
    // test.
    loop->AdvanceTime(plat::kDoubleClickTimeMs + 100);
    plat::input::Click(VK_LBUTTON, Screen({50, 12}));
    Pump();
    EXPECT_EQ(host.clicks, 1);
    // Same place and same virtual time as the click before, so this one counts as a double-click
    // and must still send BN_CLICKED.
    plat::input::Click(VK_LBUTTON, Screen({50, 12}));
    Pump();
    EXPECT_EQ(host.clicks, 2);
}

TEST_F(SkinButtonTest, ACaptionTooWideBesideTheIconIsNotDrawnAtAll) {
    Make("很长很长的标题文字", BS_PUSHBUTTON, plat::Rect{20, 20, 70, 44});
    button.SetDrawTransparent(FALSE);
    button.SetColors(RGB(0, 0, 90), RGB(255, 255, 0), RGB(0, 0, 90), RGB(255, 255, 0), RGB(0, 0, 90),
                     RGB(255, 255, 0));
    button.SetIcons(SolidIcon(RGB(0, 200, 0)));
    const plat::Bitmap& b = Image();
    EXPECT_GT(Count(b, RGB(0, 200, 0)), 0);
    // Background and icon pixels together make up the whole button, which proves that not even a
    // clipped or blended piece of the caption was drawn.
    EXPECT_EQ(Count(b, RGB(0, 0, 90)) + Count(b, RGB(0, 200, 0)), b.Width() * b.Height());
}

TEST_F(SkinButtonTest, WithoutAnOutIconTheInIconShowsInEveryState) {
    Make("");
    button.SetIcons(SolidIcon(RGB(0, 200, 0)));
    EXPECT_EQ(Count(Image(), RGB(0, 200, 0)), 144);  // normal
    plat::input::MouseMove(Screen({50, 12}));
    Pump();
    EXPECT_EQ(Count(Image(), RGB(0, 200, 0)), 144);  // hot
    button.SetIcons(SolidIcon(RGB(0, 200, 0)), SolidIcon(RGB(0, 0, 200)));
    plat::input::MouseMove(Screen({200, 100}));
    Pump();
    EXPECT_EQ(Count(Image(), RGB(0, 0, 200)), 144);  // with one, "out" shows when not hot
}

TEST_F(SkinButtonTest, TransparentButtonKeepsTheParentPixelsOfItsFirstPaint) {
    Make("");
    EXPECT_EQ(Image().GetPixel(5, 5), RGB(150, 20, 20));
    Paint(RGB(20, 20, 150));
    EXPECT_EQ(Image().GetPixel(5, 5), RGB(150, 20, 20));
    // This message makes the button drop the parent pixels it kept; the next paint takes them
    // afresh and shows the blue.
    button.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(Image().GetPixel(5, 5), RGB(20, 20, 150));
}

}  // namespace
