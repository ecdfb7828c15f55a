// The second switch strip: tab widths, selection by click, the tab texts, and the
// plain, skinned and caption looks.
#include "controls/switch_strip2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/sidebar_hooks.h"
#include "controls_fixture.h"
#include "platform/eventloop.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using plat::Point;
using plat::Rect;

// Private message id the strip is told to use in SetNotify. It reaches the owner with the index of
// the newly selected tab in wParam.
constexpr UINT kChanged = WM_USER + 777;

// Parent window of the strip that keeps the wParam of each kChanged message in order of arrival,
// then lets the base class handle it. An empty list therefore means that no selection change was
// reported.
class Owner : public plat::Window {
public:
    std::vector<WPARAM> changes;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kChanged) changes.push_back(wp);
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// Holds the owner window and one strip that Make can replace during a test. The side bar settings
// are shared by the whole process, so they are reset both before and after each test; otherwise a
// look chosen by one test would reach the next.
class SwitchStrip2Test : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSideBarSettings();
        loop = &plat::EventLoop::Get();
        // Virtual time moves only when a test advances it, so the tests decide whether two clicks
        // are close enough to form a double click.
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(owner.CreateEx(0, "QOVA_H19StripOwner", "", WS_POPUP | WS_VISIBLE, Rect{40, 40, 440, 140},
                                   nullptr));
    }
    void TearDown() override {
        // The strip goes before its parent window, and the pump then handles whatever messages the
        // destruction left queued.
        owned.reset();
        owner.DestroyWindow();
        loop->PumpMessages();
        ResetSideBarSettings();
    }
    // Replaces the strip with a new one of the given width and number of tabs. A failed ASSERT in
    // here only leaves Make, not the calling test.
    void Make(int width, int tabs, int minWidth = 10) {
        owned = std::make_unique<CMySwitchBar2>();
        ASSERT_TRUE(S().CreateEx(0, "QOVA_ControlBar", "", WS_CHILD | WS_VISIBLE, Rect{0, 0, width, 24}, &owner,
                                   616));
        S().SetNotify(owner.hwnd(), kChanged);
        S().SetMinTabWidth(minWidth);
        const char* names[] = {"功能", "资讯", "交易", "网页", "辅助"};
        // The five names repeat, so that cases with more tabs, such as 20, still get a label for
        // each.
        for (int i = 0; i < tabs; ++i) S().AddItem(names[i % 5]);
        // Drops anything sent while the strip was being filled, so tests see only what their own
        // actions cause.
        owner.changes.clear();
    }
    // Takes x in the strip's client coordinates and converts it, since the simulated input works
    // on screen points. The fixed y of 10 lies inside the 24-pixel height. Pumping afterwards
    // delivers the click before the caller checks its effect.
    void ClickAt(int x, UINT button = VK_LBUTTON) {
        Point p{x, 10};
        S().ClientToScreen(p);
        plat::input::Click(button, p);
        loop->PumpMessages();
    }
    // Repaints first so that current settings take effect, then returns a copy. ThreeLooks needs
    // that copy, because it still draws the earlier looks after later ones have been painted.
    plat::Bitmap Paint() {
        S().Redraw();
        return S().BackingImage().Copy(Rect{0, 0, S().GetWindowRect().Width(), S().GetWindowRect().Height()});
    }

    plat::EventLoop* loop = nullptr;
    Owner owner;
    std::unique_ptr<CMySwitchBar2> owned = std::make_unique<CMySwitchBar2>();
    CMySwitchBar2& S() { return *owned; }
};

TEST_F(SwitchStrip2Test, TabWidthStaysWithinTheBounds) {
    struct Case {
        int width, tabs, minWidth, tab;
    };
    // The width is shared equally and then held between the minimum and 100. 300/4 gives 75 and
    // stays; 300/1 is cut to 100; 100/20 gives 5 and is raised to 10; 100/10 gives 10 and is
    // raised to the minimum of 18. No tabs give 0.
    const Case cases[] = {
        {300, 1, 10, 100},  // the maximum
        {300, 3, 10, 100},
        {300, 4, 10, 75},
        {100, 20, 10, 10},  // the minimum
        {100, 10, 18, 18},
        {300, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "/" << c.tabs);
        Make(c.width, c.tabs, c.minWidth);
        EXPECT_EQ(S().TabWidth(), c.tab);
    }
    // The skinned look leaves 2 pixels between tabs.
    GetSideBarSettings().skinLook = 1;
    Make(300, 4);
    // Integer division: 294 / 4 is 73, against 75 for the same strip in the plain look.
    EXPECT_EQ(S().TabWidth(), (300 - 8 + 2) / 4);
}

TEST_F(SwitchStrip2Test, ClicksSelectOtherTabsOnly) {
    Make(300, 1);
    ClickAt(150);  // beyond the one 100-pixel tab
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_EQ(S().GetCurSel(), 0);
    ClickAt(50);  // the current tab
    EXPECT_TRUE(owner.changes.empty());

    Make(300, 3);
    struct Case {
        int x;
        UINT button;
        int current;
        std::vector<WPARAM> sent;
    };
    // The rows depend on each other: each starts from the selection the row before left, beginning
    // at tab 0. With 100-pixel tabs, x 250 is tab 2, so the second row clicks the tab already
    // current and sends nothing. The right button selects just as the left one does, and 299 is
    // the last pixel of the last tab.
    const Case cases[] = {
        {250, VK_LBUTTON, 2, {2}},
        {250, VK_RBUTTON, 2, {}},
        {120, VK_RBUTTON, 1, {1}},
        {5, VK_LBUTTON, 0, {0}},
        {299, VK_LBUTTON, 2, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        owner.changes.clear();
        ClickAt(c.x, c.button);
        loop->AdvanceTime(1000);  // no double click with the next case
        EXPECT_EQ(owner.changes, c.sent);
        EXPECT_EQ(S().GetCurSel(), c.current);
    }
    // The caption look selects nothing.
    GetSideBarSettings().sideTreePageClosed = 1;
    GetSideBarSettings().keyboardSearchOff = 1;
    GetSideBarSettings().captionLookSwitch = 1;
    owner.changes.clear();
    // In the other looks this click would move the selection from tab 2 to tab 0.
    ClickAt(10);
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_EQ(S().GetCurSel(), 2);
}

TEST_F(SwitchStrip2Test, TextsAreCutAndMoveUpOnRemoval) {
    Make(300, 0);
    EXPECT_TRUE(S().AddItem(std::string(60, 'a').c_str()));
    EXPECT_EQ(S().GetItemText(0), std::string(48, 'a'));
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "行";  // 60 GBK bytes
    EXPECT_TRUE(S().AddItem(wide.c_str()));
    // Each character takes two GBK bytes, so the 48-byte limit leaves 24 whole characters.
    EXPECT_EQ(plat::GbkLength(S().GetItemText(1)), 48u);
    // From index 2 on, each text is its own index, which lets the removal below show which text
    // moved where.
    for (int i = 2; i < CMySwitchBar2::kMaxTabs; ++i) EXPECT_TRUE(S().AddItem(std::to_string(i).c_str()));
    EXPECT_FALSE(S().AddItem("twenty-one"));
    EXPECT_EQ(S().GetCount(), CMySwitchBar2::kMaxTabs);

    S().SetCurSel(5);
    EXPECT_TRUE(S().RemoveItem(5));
    EXPECT_EQ(S().GetCurSel(), 5);
    EXPECT_EQ(S().GetItemText(5), "6");  // the current index now names the next text
    EXPECT_EQ(S().GetCount(), CMySwitchBar2::kMaxTabs - 1);
    // Both ends just outside the valid range are refused: -1 and the index one past the last tab.
    EXPECT_FALSE(S().RemoveItem(-1));
    EXPECT_FALSE(S().RemoveItem(S().GetCount()));
    // An index beyond the last tab clears the selection to -1 instead of choosing the nearest tab.
    S().SetCurSel(99);
    EXPECT_EQ(S().GetCurSel(), -1);
    EXPECT_TRUE(owner.changes.empty());  // setting the selection sends nothing
}

TEST_F(SwitchStrip2Test, ThreeLooks) {
    Make(300, 3);
    // The middle tab is made current so that it has a neighbour on either side. At 100 pixels
    // each, the tabs cover x 0 to 99, 100 to 199 and 200 to 299.
    S().SetCurSel(1);
    const plat::Bitmap plain = Paint();
    const int w = 100, h = 24;
    EXPECT_EQ(plain.GetPixel(50, 1), 0xD2D2D2u);  // ground of a tab that is not current
    EXPECT_EQ(plain.GetPixel(3 * w - 1, 5), 0x808080u);  // separator after the last tab
    EXPECT_EQ(plain.GetPixel(w - 1, 5), 0xD2D2D2u);      // none just left of the current tab
    EXPECT_EQ(plain.GetPixel(2 * w - 1, 5), 0x808080u);
    EXPECT_EQ(plain.GetPixel(w + 1, 3), 0x808080u);      // the current tab's left line
    EXPECT_EQ(plain.GetPixel(w + 10, h - 4), 0x808080u); // and its bottom line
    // A COLORREF keeps red in its low byte, so masking with 0xFF compares the red parts of the two
    // rows.
    const COLORREF top = plain.GetPixel(w + 10, 1), bottom = plain.GetPixel(w + 10, h - 5);
    EXPECT_GT(top & 0xFF, bottom & 0xFF);  // the face darkens downwards
    // Labels are smoothed: count the pixels near the label colours.
    auto reddish = [&](const plat::Bitmap& b, int from, int to) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = from; x < to; ++x) {
                const COLORREF c = b.GetPixel(x, y);
                // Adds one for each pixel whose red is at least 160 while green and blue stay
                // below 96. The grey ground and black text both fail this test.
                n += (c & 0xFF) >= 0xA0 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
            }
        return n;
    };
    auto dark = [&](const plat::Bitmap& b, int from, int to) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = from; x < to; ++x) {
                const COLORREF c = b.GetPixel(x, y);
                n += (c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40;
            }
        return n;
    };
    EXPECT_GT(reddish(plain, w, 2 * w), 0);  // the current label in red
    EXPECT_EQ(reddish(plain, 0, w), 0);
    EXPECT_GT(dark(plain, 0, w), 0);  // the others in black

    // The look is read when painting, so the same strip with the same selection can be painted
    // again without calling Make.
    GetSideBarSettings().skinLook = 1;
    const plat::Bitmap skinned = Paint();
    EXPECT_NE(skinned.GetPixel(50, 1), 0xD2D2D2u);
    EXPECT_EQ(reddish(skinned, 0, 300), 0);

    SideBarSettings& s = GetSideBarSettings();
    s.rzModuleShown = 1;
    s.keyboardSearchOff = 1;
    s.captionLookSwitch = 0;
    EXPECT_FALSE(IsSwitchBar2Caption());  // both display switches are needed
    s.captionLookSwitch = 1;
    EXPECT_TRUE(IsSwitchBar2Caption());
    s.captionText = "融资融券";
    const plat::Bitmap caption = Paint();
    // Rows 0 and 2 are drawn and row 1 is not, which shows the line is dotted and not solid.
    EXPECT_EQ(caption.GetPixel(2, 0), 0x404040u);  // the dotted line
    EXPECT_NE(caption.GetPixel(2, 1), 0x404040u);
    EXPECT_EQ(caption.GetPixel(2, 2), 0x404040u);
    EXPECT_EQ(reddish(caption, 0, 300), 0);  // no tabs
    // Counting starts right of the dotted line. Its 0x404040 dots would not count anyway, as dark
    // wants each channel below 0x40.
    EXPECT_GT(dark(caption, 6, 300), 0);     // the caption text
    EXPECT_EQ(caption.GetPixel(290, 0), 0xDADADAu);

    // Room for three 24-pixel strips with 2-pixel gaps: they start at y 0, 26 and 52, and the
    // image is 76 high.
    plat::Bitmap all(300, 3 * h + 4);
    all.Fill(0xFFFFFF);
    plat::Dc dc(all);
    dc.DrawBitmap(0, 0, plain);
    dc.DrawBitmap(0, h + 2, skinned);
    dc.DrawBitmap(0, 2 * h + 4, caption);
    ASSERT_TRUE(all.SavePng((qtest::ArtifactDir() / "switch_strip2_looks.png").string()));
}

}  // namespace
