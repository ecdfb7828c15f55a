/*
 * Checks a TabControl with two tabs: the order of its notices on clicks and arrow keys, the
 * owner's veto, silent changes from code, and the display area. The fixture empties the host's log
 * after set-up, so each Take returns only what the test caused. Tab positions are asked of the
 * control through Centre, which keeps the tests independent of text widths.
 */
#include "platform/ctl_tab.h"

#include <gtest/gtest.h>

#include "ctl_test_util.h"

namespace {

using ctltest::Host;
using plat::Point;
using plat::Rect;
using plat::TabControl;

class TabTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.Make());
        ASSERT_TRUE(tab.Create(WS_VISIBLE, Rect{10, 10, 390, 200}, &host, 32954));
        tab.InsertItem(0, "收费高级行情登录 ", static_cast<LPARAM>(0));
        tab.InsertItem(1, "免费精选行情登录 ", static_cast<LPARAM>(1));
        ctltest::Pump();
        host.Take();
    }
    Point Centre(int i) const {
        Rect r;
        tab.GetItemRect(i, &r);
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    Host host;
    TabControl tab;
};

TEST_F(TabTest, ClickSwitchesTabsWithNoticesInOrder) {
    EXPECT_EQ(tab.GetCurSel(), 0);  // the first tab is selected on its own
    int seenDuringChanging = -2;
    host.inspect = [&](const plat::NmHdr& h) {
        // Reads the selection during the notice: it must still be the old tab, since the owner may
        // yet refuse. The initial -2 shows if the notice never came.
        if (h.code == TCN_SELCHANGING) seenDuringChanging = tab.GetCurSel();
    };
    ctltest::ClickAt(tab, Centre(1));
    EXPECT_EQ(host.Take(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(seenDuringChanging, 0);
    EXPECT_EQ(tab.GetCurSel(), 1);
    ctltest::ClickAt(tab, Centre(1));  // the selected tab again: only the click
    EXPECT_EQ(host.Take(), (std::vector<UINT>{NM_CLICK}));
}

TEST_F(TabTest, OwnerRefusesAndProgrammaticChangesAreSilent) {
    // A nonzero answer to TCN_SELCHANGING refuses the switch. TCN_SELCHANGE is then left out, but
    // the click itself is still reported.
    host.answer = [](const plat::NmHdr& h) -> LRESULT { return h.code == TCN_SELCHANGING; };
    ctltest::ClickAt(tab, Centre(1));
    EXPECT_EQ(tab.GetCurSel(), 0);
    EXPECT_EQ(host.Take(), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
    host.answer = nullptr;
    // SetCurSel returns the tab selected before, here 0; index 5 does not exist and gives -1.
    EXPECT_EQ(tab.SetCurSel(1), 0);
    EXPECT_EQ(tab.SetCurSel(5), -1);
    EXPECT_TRUE(host.Take().empty());
}

TEST_F(TabTest, ArrowKeysMoveTheSelection) {
    tab.SetFocus();
    ctltest::Pump();
    host.Take();
    ctltest::Key(VK_RIGHT);
    EXPECT_EQ(host.Take(), (std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(tab.GetCurSel(), 1);
    ctltest::Key(VK_RIGHT);  // at the end nothing changes
    EXPECT_EQ(host.Take(), (std::vector<UINT>{TCN_KEYDOWN}));
}

TEST_F(TabTest, DisplayAreaAndDeletion) {
    Rect r = tab.GetClientRect();
    tab.AdjustRect(false, &r);
    Rect first;
    tab.GetItemRect(0, &first);
    EXPECT_GT(r.top, first.bottom);
    // AdjustRect with false shrinks a window rectangle to the display area and with true grows it
    // back, so the round trip must end at the client rectangle.
    Rect back = r;
    tab.AdjustRect(true, &back);
    EXPECT_EQ(back, tab.GetClientRect());
    EXPECT_EQ(tab.HitTest(Point{300, 100}), -1);
    tab.DeleteItem(0);
    // Deleting the selected tab leaves nothing selected. The second tab moves to index 0 and keeps
    // its text and data.
    EXPECT_EQ(tab.GetCurSel(), -1);
    EXPECT_EQ(tab.GetItemText(0), "免费精选行情登录 ");
    EXPECT_EQ(tab.GetItemData(0), 1);
}

}  // namespace
