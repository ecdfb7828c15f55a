// The region tab bar: groups and scroll buttons, change records of clicks,
// reselectable tabs, overlapping tab shapes and the skin.
#include "controls/region_tab_bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "controls_fixture.h"
#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/resources.h"
#include "support/testutil.h"

namespace {

class Parent : public plat::Window {
public:
    std::vector<RegionTabChange> changes;
    std::vector<std::uint8_t> lastBytes;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_REGIONTAB_CHANGED) {
            // The record lives only during the call: copy it now.
            const auto* p = reinterpret_cast<const std::uint8_t*>(lp);
            lastBytes.assign(p, p + sizeof(RegionTabChange));
            RegionTabChange c;
            std::memcpy(&c, p, sizeof(c));
            changes.push_back(c);
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

class RegionTabBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetUiOptions();
        ctltest::UseColorSet(0);
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(parent.CreateEx(0, "QOVA_H18RtParent", "", WS_POPUP | WS_VISIBLE, plat::Rect{40, 40, 840, 140},
                                    nullptr));
    }
    void TearDown() override {
        bar.reset();
        parent.DestroyWindow();
        loop->PumpMessages();
    }
    // A bar of `width` with n tabs "页面01".."页面nn", ids 11.., filled as the view does.
    CRegionTabBar& Make(int width, int n) {
        bar = std::make_unique<CRegionTabBar>();
        EXPECT_TRUE(InitRegionTabBar(&parent, bar.get(), 77));
        bar->MoveWindow(plat::Rect{0, 10, width, 30});
        bar->EnableUpdate(FALSE);
        ApplyRegionTabBarSkin(bar.get(), 0);
        bar->RemoveAllTabs();
        for (int i = 0; i < n; ++i) {
            char text[16];
            std::snprintf(text, sizeof(text), "页面%02d", i + 1);
            EXPECT_TRUE(bar->AddTab(-1, 11 + i, text, "", 0));
        }
        bar->EnableUpdate(TRUE);
        bar->SelectTab(0, 0);
        loop->PumpMessages();
        return *bar;
    }
    // Width of one tab of that text (all test labels are equally wide).
    int TabWidth() {
        auto probe = std::make_unique<CRegionTabBar>();
        EXPECT_TRUE(InitRegionTabBar(&parent, probe.get(), 1));
        probe->MoveWindow(plat::Rect{0, 50, 800, 70});
        probe->AddTab(-1, 1, "页面01", "", 0);
        return probe->Tab(0).rect.Width();
    }
    void ClickWindow(plat::Window& w, int x, int y) {
        plat::Point p{x, y};
        w.ClientToScreen(p);
        plat::input::MouseMove(p);
        loop->PumpMessages();
        plat::input::Click(VK_LBUTTON, p);
        loop->PumpMessages();
        loop->AdvanceTime(600);
    }
    void ClickTab(int index) {
        const RegionTab& t = bar->Tab(index);
        ClickWindow(*t.button, t.rect.Width() / 2, 10);
    }
    bool Shown(int index) { return bar->Tab(index).button->IsWindowVisible(); }

    plat::EventLoop* loop = nullptr;
    Parent parent;
    std::unique_ptr<CRegionTabBar> bar;
};

TEST_F(RegionTabBarTest, TabsAreSizedFromTextAndSkin) {
    CRegionTabBar& b = Make(800, 2);
    plat::LogFont lf;
    lf.height = 12;
    lf.faceName = "宋体";
    const plat::Font f(lf);
    // Text + left piece (23) + right piece (3) + 4, the bar's height less the top margin.
    EXPECT_EQ(b.Tab(0).rect, (plat::Rect{0, 0, f.MeasureText("页面01").cx + 30, 20}));
    // The next tab overlaps its neighbour by the overlap of 10.
    EXPECT_EQ(b.Tab(1).rect.left, b.Tab(0).rect.right - 10);
    EXPECT_EQ(b.IndexOfId(12), 1);
    EXPECT_EQ(b.IdAt(1), 12);
    EXPECT_EQ(b.IndexOfId(99), -1);
    EXPECT_EQ(b.IdAt(2), -1);
    EXPECT_FALSE(b.AddTab(-1, 12, "重复", "", 0));  // ids are unique
    EXPECT_EQ(b.TabCount(), 2);
    int index = -5, id = -5;
    b.GetCurSel(&index, &id);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(id, 11);
    // Inserting before the first moves the others along and keeps the current tab.
    ASSERT_TRUE(b.AddTab(0, 30, "页面00", "", 0));
    EXPECT_EQ(b.Tab(0).rect.left, 0);
    EXPECT_EQ(b.Tab(1).rect.left, b.Tab(0).rect.right - 10);
    b.GetCurSel(&index, &id);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(id, 11);
}

TEST_F(RegionTabBarTest, GroupsAndScrollButtons) {
    const int w = TabWidth();
    // Tab area ends at width - 21 (two 9-pixel buttons and their gaps): three tabs fit beside them.
    const int threeWide = 21 + w + 2 * (w - 10) + 5;
    struct Case {
        const char* name;
        int width, tabs;
        std::vector<RegionTabGroup> groups;
    };
    const std::vector<Case> cases = {
        {"three groups", threeWide, 8, {{0, 2, 3 * w - 20}, {3, 5, 3 * w - 20}, {6, 7, -1}}},
        {"all fit beside the buttons", threeWide, 3, {{0, 2, -1}}},
        // Four tabs fit the full width though not beside the buttons: one group.
        {"all fit the full width", w + 3 * (w - 10) + 2, 4, {{0, 3, -1}}},
        {"one over-long tab per group", w + 10, 3, {{0, 0, w}, {1, 1, w}, {2, 2, w}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegionTabBar& b = Make(c.width, c.tabs);
        ASSERT_EQ(b.Groups().size(), c.groups.size());
        for (size_t g = 0; g < c.groups.size(); ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(b.Groups()[g].first, c.groups[g].first);
            EXPECT_EQ(b.Groups()[g].last, c.groups[g].last);
            EXPECT_EQ(b.Groups()[g].length, c.groups[g].length);
        }
        EXPECT_EQ(b.CurrentGroup(), 0);
        const bool many = c.groups.size() > 1;
        EXPECT_FALSE(b.BackButton().IsWindowVisible());
        EXPECT_EQ(b.ForwardButton().IsWindowVisible(), many);
        for (int i = 0; i < c.tabs; ++i) EXPECT_EQ(Shown(i), i <= c.groups[0].last) << i;
    }

    // Stepping through three groups with the scroll buttons themselves.
    CRegionTabBar& b = Make(threeWide, 8);
    ClickWindow(b.ForwardButton(), 4, 10);
    EXPECT_EQ(b.CurrentGroup(), 1);
    EXPECT_TRUE(b.BackButton().IsWindowVisible());
    EXPECT_TRUE(b.ForwardButton().IsWindowVisible());
    EXPECT_EQ(b.Tab(3).rect.left, 0);  // the group's first tab sits at the margin
    EXPECT_TRUE(Shown(3) && Shown(5) && !Shown(2) && !Shown(6));
    ClickWindow(b.ForwardButton(), 4, 10);
    EXPECT_EQ(b.CurrentGroup(), 2);
    EXPECT_TRUE(b.BackButton().IsWindowVisible());
    EXPECT_FALSE(b.ForwardButton().IsWindowVisible());
    EXPECT_FALSE(b.ShowGroup(3));
    EXPECT_EQ(b.CurrentGroup(), 2);
    ClickWindow(b.BackButton(), 4, 10);
    EXPECT_EQ(b.CurrentGroup(), 1);
    EXPECT_TRUE(parent.changes.empty());  // paging reports nothing
    // Selecting a tab of another group leaves the shown group alone.
    EXPECT_TRUE(b.SelectTab(7, 0));
    EXPECT_EQ(b.CurrentGroup(), 1);
    EXPECT_TRUE(b.SelectTab(-1, 12));
    EXPECT_EQ(b.CurrentTab(), 1);
    EXPECT_FALSE(b.SelectTab(-1, 99));
    EXPECT_FALSE(b.SelectTab(8, 0));
    EXPECT_EQ(b.CurrentTab(), 1);
}

TEST_F(RegionTabBarTest, ClicksSendTheChangeRecord) {
    CRegionTabBar& b = Make(800, 4);
    ClickTab(2);
    ASSERT_EQ(parent.changes.size(), 1u);
    // Five little-endian i32: bar id, previous index, previous id, new index, new id.
    const std::vector<std::uint8_t> want = qtest::HexToBytes(
        "4d000000 00000000 0b000000 02000000 0d000000");
    EXPECT_EQ(parent.lastBytes, want);
    EXPECT_EQ(b.CurrentTab(), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Tab(i).button->IsLatched() != FALSE, i == 2) << i;

    // The current tab again: nothing, unless its index is reselectable.
    ClickTab(2);
    EXPECT_EQ(parent.changes.size(), 1u);
    b.AddReselectIndex(2);
    b.AddReselectIndex(2);
    ClickTab(2);
    ASSERT_EQ(parent.changes.size(), 2u);
    const RegionTabChange& again = parent.changes[1];
    EXPECT_EQ(again.prevIndex, 2);
    EXPECT_EQ(again.newIndex, 2);
    EXPECT_EQ(again.newId, 13);
    ClickTab(0);
    ASSERT_EQ(parent.changes.size(), 3u);
    EXPECT_EQ(parent.changes[2].prevId, 13);
    EXPECT_EQ(parent.changes[2].newId, 11);

    // After RemoveAllTabs nothing is current until a tab is added.
    b.RemoveAllTabs();
    int index = 0, id = 5;
    b.GetCurSel(&index, &id);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(b.SelectTab(0, 0));
    EXPECT_EQ(b.CurrentGroup(), -1);
}

TEST_F(RegionTabBarTest, CurrentTabShowsInFrontOfItsNeighbours) {
    CRegionTabBar& b = Make(800, 3);
    ASSERT_TRUE(b.SelectTab(1, 0));
    const RegionTab& t0 = b.Tab(0);
    const RegionTab& t1 = b.Tab(1);
    const RegionTab& t2 = b.Tab(2);
    ASSERT_TRUE(t0.beforeCurrent);
    ASSERT_FALSE(t1.beforeCurrent);
    const plat::Region* r0 = t0.button->GetWindowRgn();
    const plat::Region* r1 = t1.button->GetWindowRgn();
    const plat::Region* r2 = t2.button->GetWindowRgn();
    ASSERT_TRUE(r0 && r1 && r2);
    const int w0 = t0.rect.Width();
    // Tab 0's right end lies under the current tab; the current tab is whole.
    EXPECT_FALSE(r0->PtInRegion(w0 - 5, 15));
    EXPECT_TRUE(r0->PtInRegion(w0 / 2, 10));
    EXPECT_TRUE(r1->PtInRegion(5, 18));
    EXPECT_TRUE(r1->PtInRegion(t1.rect.Width() - 2, 10));
    // Tab 2 lies under the current tab where they overlap.
    EXPECT_FALSE(r2->PtInRegion(5, 10));
    EXPECT_TRUE(r2->PtInRegion(15, 10));
    // The slanted left piece of the first tab is cut by its own shape.
    EXPECT_FALSE(r0->PtInRegion(2, 2));

    // With the first tab current, every other tab lies under its left neighbour.
    ASSERT_TRUE(b.SelectTab(0, 0));
    EXPECT_TRUE(b.Tab(0).button->GetWindowRgn()->PtInRegion(w0 - 5, 15));
    EXPECT_FALSE(b.Tab(1).button->GetWindowRgn()->PtInRegion(5, 10));

    ASSERT_TRUE(b.SelectTab(1, 0));
    loop->PumpMessages();
    parent.RefreshScreen();
    const plat::Bitmap shot = parent.ScreenImage().Copy(plat::Rect{0, 10, 400, 30});
    EXPECT_TRUE(shot.SavePng((qtest::ArtifactDir() / "region_tab_bar_light.png").string()));
}

TEST_F(RegionTabBarTest, SkinFollowsTheScheme) {
    CRegionTabBar& light = Make(400, 3);
    // Light scheme: set A, whose normal state is piece 756 and selected 754.
    EXPECT_EQ(light.Tab(1).button->SlotBitmap(0).GetPixel(22, 10),
              plat::LoadBitmapResource(plat::ResId(756u)).GetPixel(22, 10));
    EXPECT_EQ(light.Tab(1).button->SlotBitmap(3).GetPixel(22, 10),
              plat::LoadBitmapResource(plat::ResId(754u)).GetPixel(22, 10));
    ctltest::UseColorSet(1);
    CRegionTabBar& dark = Make(400, 3);
    EXPECT_EQ(dark.Tab(1).button->SlotBitmap(0).GetPixel(22, 10),
              plat::LoadBitmapResource(plat::ResId(754u)).GetPixel(22, 10));
    dark.SelectTab(2, 0);
    loop->PumpMessages();
    parent.RefreshScreen();
    const plat::Bitmap shot = parent.ScreenImage().Copy(plat::Rect{0, 10, 400, 30});
    EXPECT_TRUE(shot.SavePng((qtest::ArtifactDir() / "region_tab_bar_dark.png").string()));
    // Mode 1 with a display switch uses the light set whatever the background.
    g_RegionTabLightSwitchA = 1;
    ApplyRegionTabBarSkin(&dark, 1);
    g_RegionTabLightSwitchA = 0;
    EXPECT_EQ(dark.Tab(1).button->SlotBitmap(0).GetPixel(22, 10),
              plat::LoadBitmapResource(plat::ResId(756u)).GetPixel(22, 10));
}

TEST_F(RegionTabBarTest, VerticalBarsStackTabsDownwards) {
    bar = std::make_unique<CRegionTabBar>();
    bar->Init(5, 2, 4, 6);
    bar->SetOverlap(3);
    ApplyRegionTabBarSkin(bar.get(), 0);
    ASSERT_TRUE(bar->Create("", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 80, 90}, &parent, 5));
    bar->MoveWindow(plat::Rect{0, 0, 80, 90});
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(bar->AddTab(-1, 40 + i, "竖排", "", 0));
    CRegionTabBar& b = *bar;
    // Tabs as high as the middle piece (20), from the top margin down, overlapping by 3.
    EXPECT_EQ(b.Tab(0).rect, (plat::Rect{4, 6, 80, 26}));
    EXPECT_EQ(b.Tab(1).rect.top, 23);
    // Scroll buttons sit at the bottom: gap = (80 - 4 - 18) / 3 = 19.
    EXPECT_EQ(b.TabArea(), (plat::Rect{5, 90 - 1 - 20 - 1, 79, 90}));
    // Room above the buttons (down to y 68) for three tabs: 6 + 20 + 17 + 17 = 60.
    ASSERT_EQ(b.Groups().size(), 2u);
    EXPECT_EQ(b.Groups()[0].last, 2);
    EXPECT_EQ(b.Groups()[0].length, 20 + 17 + 17);
    EXPECT_TRUE(b.ForwardButton().IsWindowVisible());
    EXPECT_EQ(b.ForwardButton().GetRectInParent(), (plat::Rect{4 + 19 + 9 + 19, 69, 4 + 19 + 9 + 19 + 9, 89}));
    ASSERT_TRUE(b.ShowGroup(1));
    EXPECT_EQ(b.Tab(3).rect.top, 6);
    EXPECT_TRUE(Shown(3) && !Shown(2));
    // Vertical tabs do not cut each other's shapes.
    EXPECT_TRUE(b.Tab(4).button->GetWindowRgn()->PtInRegion(30, 1));
}

}  // namespace
