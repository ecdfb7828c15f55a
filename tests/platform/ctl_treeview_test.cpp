/*
 * Exercises a TreeView with clicks, keys, direct calls and messages, and checks expansion,
 * selection, deletion, scrolling and drawing. The fixture has two roots: one with two children,
 * and one that only claims to have children and is filled by the host during TVN_ITEMEXPANDING.
 * The host's inspect callback logs actions and items next to the notice codes, and set-up notices
 * are dropped before a test starts. Row numbers in the tests count visible rows, so they shift
 * when a branch opens.
 */
#include "platform/ctl_treeview.h"

#include <gtest/gtest.h>

#include "ctl_test_util.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

using ctltest::Host;
using plat::NmHdr;
using plat::NmTreeView;
using plat::Point;
using plat::Rect;
using plat::TreeView;

// A tree that takes the non-client area away, as owners with their own scroll bars do.
class BareTree : public TreeView {
protected:
    // Leaving the proposed rectangle untouched makes the client area as large as the window, even
    // with WS_BORDER set.
    void OnNcCalcSize(BOOL, plat::NcCalcSizeParams&) override {}
    void OnNcPaint() override {}
};

// Builds three 16 x 16 images whose index follows the colour array: 0 amber, 1 green, 2 red. Each
// is a block 12 wide and 10 high on magenta, which Add takes as the transparent colour.
plat::ImageList MakeImages() {
    plat::ImageList il;
    il.Create(16, 16, plat::ILC_COLOR32 | plat::ILC_MASK);
    const COLORREF colours[] = {RGB(220, 160, 0), RGB(0, 140, 0), RGB(200, 0, 0)};
    for (COLORREF c : colours) {
        plat::Bitmap b(16, 16);
        b.Fill(RGB(255, 0, 255));
        for (int y = 3; y < 13; ++y)
            for (int x = 2; x < 14; ++x) b.SetPixel(x, y, c);
        il.Add(b, RGB(255, 0, 255));
    }
    return il;
}

class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.Make());
        ASSERT_TRUE(tv.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                              Rect{10, 10, 230, 200}, &host, 3001));
        images = MakeImages();
        tv.SetImageList(&images, TVSIL_NORMAL);
        root = tv.InsertItem("沪深市场", 0, 0);
        a = tv.InsertItem("上证A股", 1, 1, root);
        b = tv.InsertItem("深证A股", 1, 1, root);
        other = tv.InsertItem("扩展市场", 0, 0);
        tv.SetItemData(a, 11);
        tv.SetChildrenFlag(other, 1);  // a button before its children exist
        host.inspect = [this](const NmHdr& h) {
            if (h.code == TVN_ITEMEXPANDING || h.code == TVN_ITEMEXPANDED || h.code == TVN_SELCHANGED) {
                const auto& nm = reinterpret_cast<const NmTreeView&>(h);
                // The meaning of the action depends on the notice: TVE_ values for expanding and
                // expanded, TVC_ values for a selection change.
                actions.push_back(nm.action);
                items.push_back(h.code == TVN_SELCHANGED ? nm.itemNew.hItem : nm.itemNew.hItem);
                // TVN_ITEMEXPANDING is also sent before a collapse, so the check for an existing
                // child keeps the item from being added twice.
                if (h.code == TVN_ITEMEXPANDING && nm.itemNew.hItem == other && !tv.GetChildItem(other))
                    tv.InsertItem("港股", 2, 2, other);  // filled on demand
            }
        };
        ctltest::Pump();
        host.Take();
    }
    // The vertical middle of a visible row, counted from the top of the client area; it holds only
    // while the tree is not scrolled.
    Point RowPoint(int row, int x) const { return Point{x, row * tv.GetItemHeight() + tv.GetItemHeight() / 2}; }
    // Centre of the button of a root item.
    Point ButtonOf(int row) const { return RowPoint(row, 3 + tv.GetIndent() / 2); }

    Host host;
    TreeView tv;
    plat::ImageList images;
    HTREEITEM root{}, a{}, b{}, other{};
    std::vector<UINT> actions;
    std::vector<HTREEITEM> items;
};

TEST_F(TreeViewTest, ClickOnTheButtonExpandsWithNoticesInOrder) {
    ctltest::ClickAt(tv, ButtonOf(0));
    // The button click opens the branch but does not select the item, so no selection notices are
    // in the list.
    EXPECT_EQ(host.Take(), (std::vector<UINT>{NM_SETFOCUS, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, NM_CLICK}));
    EXPECT_EQ(actions, (std::vector<UINT>{TVE_EXPAND, TVE_EXPAND}));
    EXPECT_TRUE(tv.GetItemState(root, TVIS_EXPANDED));
    EXPECT_EQ(tv.GetNextVisibleItem(root), a);
    // The children of the expanded root push the other root down to row 3.
    EXPECT_EQ(tv.HitTest(RowPoint(3, 60)), other);
}

TEST_F(TreeViewTest, OwnerFillsChildrenWhileExpandingAndCanRefuse) {
    // The first root is closed, so the second one is in row 1.
    ctltest::ClickAt(tv, ButtonOf(1));
    HTREEITEM hk = tv.GetChildItem(other);
    ASSERT_NE(hk, nullptr);
    EXPECT_EQ(tv.GetItemText(hk), "港股");
    EXPECT_EQ(tv.GetNextVisibleItem(other), hk);
    // From here on the owner refuses every expansion change. The first click opened the item; the
    // second would close it, and the same notice asks about that too.
    host.answer = [](const NmHdr& h) -> LRESULT { return h.code == TVN_ITEMEXPANDING ? TRUE : 0; };
    host.Take();
    ctltest::ClickAt(tv, ButtonOf(1));
    EXPECT_TRUE(tv.GetItemState(other, TVIS_EXPANDED));  // collapse refused
}

TEST_F(TreeViewTest, ProgrammaticExpandNotifiesOnlyTheFirstTime) {
    EXPECT_TRUE(tv.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tv.Expand(root, TVE_COLLAPSE));
    EXPECT_TRUE(tv.Expand(root, TVE_EXPAND));
    // Three calls leave one pair of notices: neither the collapse nor the second opening is
    // reported when made from code. A click on the button does ask the owner each time.
    EXPECT_EQ(host.Take(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_FALSE(tv.Expand(a, TVE_EXPAND));  // no children: nothing to open
}

TEST_F(TreeViewTest, SelectionByMouseAndKeyboard) {
    ctltest::ClickAt(tv, RowPoint(1, 60));
    EXPECT_EQ(tv.GetSelectedItem(), other);
    EXPECT_EQ(host.Take(), (std::vector<UINT>{NM_SETFOCUS, TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}));
    EXPECT_EQ(actions.back(), TVC_BYMOUSE);
    // The first root is still closed, so the row above the second root is the first root itself
    // and not one of its children.
    ctltest::Key(VK_UP);
    EXPECT_EQ(tv.GetSelectedItem(), root);
    EXPECT_EQ(actions.back(), TVC_BYKEYBOARD);
    ctltest::Key(VK_RIGHT);  // opens
    EXPECT_TRUE(tv.GetItemState(root, TVIS_EXPANDED));
    ctltest::Key(VK_RIGHT);  // goes to the first child
    EXPECT_EQ(tv.GetSelectedItem(), a);
    ctltest::Key(VK_LEFT);  // back to the parent
    EXPECT_EQ(tv.GetSelectedItem(), root);
    // Collapsing a branch with the selection inside moves the selection up.
    tv.SelectItem(b);
    tv.Expand(root, TVE_COLLAPSE);
    EXPECT_EQ(tv.GetSelectedItem(), root);
}

TEST_F(TreeViewTest, DeletingTheSelectedItemHandsTheSelectionOn) {
    tv.SelectItem(a);
    EXPECT_TRUE(tv.DeleteItem(a));
    EXPECT_FALSE(tv.ItemExists(a));
    // The selection goes to the next sibling.
    EXPECT_EQ(tv.GetSelectedItem(), b);
    // The data was 11, so 0 shows that the old handle is looked up and not followed. Calls with
    // such a handle fail quietly.
    EXPECT_EQ(tv.GetItemData(a), 0);  // a stale handle finds nothing
    EXPECT_FALSE(tv.SetItemText(a, "x"));
    tv.DeleteAllItems();
    EXPECT_EQ(tv.GetCount(), 0);
    EXPECT_EQ(tv.GetSelectedItem(), nullptr);
}

TEST_F(TreeViewTest, BareTreeHasNoBarsButKeepsItsScrollStateAndPaintsIntoAGivenDc) {
    BareTree bare;
    ASSERT_TRUE(bare.Create(WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS, Rect{240, 10, 390, 70}, &host, 3002));
    for (int i = 0; i < 20; ++i) bare.InsertItem("项" + std::to_string(i));
    ctltest::Pump();
    // The window spans 240 to 390 by 10 to 70, and all of its 150 x 60 pixels are client area.
    EXPECT_EQ(bare.GetClientRect(), (Rect{0, 0, 150, 60}));  // no frame, no bar
    plat::TreeScrollInfo si = bare.GetScrollInfo(SB_VERT);
    // Scroll positions count items and not pixels, so 20 items give 0 to 19, and the page is the
    // number of whole rows that fit.
    EXPECT_EQ(si.max, 19);
    EXPECT_EQ(si.page, 60 / bare.GetItemHeight());
    // The new position travels in the high word of wParam. Position 5 makes the sixth item the
    // first visible one, which the last check confirms by its text.
    bare.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
    EXPECT_EQ(bare.GetScrollInfo(SB_VERT).pos, 5);
    bare.SetBkColor(RGB(0, 0, 64));
    bare.SetTextColor(RGB(255, 255, 0));
    plat::Bitmap buf(150, 60);
    plat::Dc dc(buf);
    // With a Dc pointer in wParam the tree paints into that Dc, here backed by the bitmap, so its
    // pixels can be read directly.
    bare.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    EXPECT_EQ(buf.GetPixel(140, 55), RGB(0, 0, 64));
    // Looks for at least one nearly yellow pixel near the top, with loose limits because glyph
    // shapes and smoothed edges vary.
    bool yellow = false;
    for (int y = 0; y < 20 && !yellow; ++y)
        for (int x = 0; x < 100 && !yellow; ++x) {
            COLORREF c = buf.GetPixel(x, y);
            yellow = GetRValue(c) > 150 && GetGValue(c) > 150 && GetBValue(c) < 100;
        }
    EXPECT_TRUE(yellow);
    EXPECT_EQ(bare.GetFirstVisibleItem(), bare.GetNextItem(nullptr, TVGN_FIRSTVISIBLE));
    EXPECT_EQ(bare.GetItemText(bare.GetFirstVisibleItem()), "项5");
}

TEST_F(TreeViewTest, RendersATreeWithImages) {
    tv.Expand(root, TVE_EXPAND);
    tv.SelectItem(a);
    tv.SetFocus();
    ctltest::Pump();
    host.RefreshScreen();
    ASSERT_TRUE(host.ScreenImage().SavePng((qtest::ArtifactDir() / "treeview_images.png").string()));
    // The image of the second row sits after the indent of level 1.
    Rect r;
    // The last argument asks for the text rectangle alone, so r.left is where the label begins,
    // right of the image.
    ASSERT_TRUE(tv.GetItemRect(a, &r, true));
    // The image is 16 wide with a gap of 2 before the text, so it starts at r.left - 18. Column 8
    // is in the middle of the coloured block, and green is image 1, the one given to this item.
    EXPECT_EQ(tv.BackingPixel(r.left - 18 + 8, r.top + tv.GetItemHeight() / 2), RGB(0, 140, 0));
}

}  // namespace

namespace {

TEST_F(TreeViewTest, ExpandBoxesTakeTheTreesColoursOnADarkScheme) {
    const COLORREF bk = RGB(0, 0, 0), text = RGB(220, 220, 220), lines = RGB(160, 0, 0);
    tv.SetBkColor(bk);
    tv.SetTextColor(text);
    tv.SetLineColor(lines);
    ctltest::Pump();
    const Point off = tv.ClientOffset();
    auto px = [&](int x, int y) { return tv.BackingPixel(x + off.x, y + off.y); };
    // The box is centred half an indent left of where a root item's text starts.
    auto box = [&](int row) { return RowPoint(row, 3 + tv.GetIndent() - tv.GetIndent() / 2); };
    // Both roots are checked since they get their button differently: row 0 has real children, row
    // 1 only the children flag.
    for (int row : {0, 1}) {
        const Point c = box(row);
        SCOPED_TRACE(row);
        // A 9 x 9 box: frame in the line colour, inside the background, the plus in the text colour.
        EXPECT_EQ(px(c.x - 4, c.y), lines);
        EXPECT_EQ(px(c.x + 4, c.y + 3), lines);
        EXPECT_EQ(px(c.x, c.y - 4), lines);
        // The plus reaches 2 pixels from the centre along each axis, so the points 3 off on the
        // diagonal lie between it and the frame and must show the background.
        EXPECT_EQ(px(c.x - 3, c.y - 3), bk);
        EXPECT_EQ(px(c.x + 3, c.y + 3), bk);
        EXPECT_EQ(px(c.x - 2, c.y), text);
        EXPECT_EQ(px(c.x + 2, c.y), text);
        EXPECT_EQ(px(c.x, c.y - 2), text);
        EXPECT_EQ(px(c.x, c.y + 2), text);
    }
    // Open, the box shows a minus: the upright bar is gone.
    tv.Expand(root, TVE_EXPAND);
    ctltest::Pump();
    const Point c = box(0);
    // This same point had the text colour while the branch was closed; the horizontal bar checked
    // next has to remain.
    EXPECT_EQ(px(c.x, c.y - 2), bk);
    EXPECT_EQ(px(c.x - 2, c.y), text);
}

}  // namespace
