// The side-tree pieces: the visible-index lookup, buffered painting over a derived
// background in the scheme's colours, one repaint per expansion, the paint notice
// to the parent, and the keyboard search opened from a side tree.
#include "controls/side_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/sidebar_hooks.h"
#include "controls/skin_scrollbar.h"
#include "controls_fixture.h"
#include "platform/eventloop.h"
#include "support/testutil.h"

namespace {

using plat::Point;
using plat::Rect;

class Parent : public plat::Window {
public:
    int painted = 0;
    std::vector<char32_t> chars;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_TREE_PAINTED) ++painted;
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// A tree that paints a background of its own and counts its screen paints.
class BackgroundTree : public CBufferedTreeCtrl {
public:
    explicit BackgroundTree(BOOL buffered) : CBufferedTreeCtrl(buffered) {}
    int paints = 0;
    std::vector<char32_t> chars;
    std::vector<bool> redrawAfter;  // drawing state after each expansion notice
    static constexpr COLORREF kBack = RGB(200, 40, 40);

protected:
    void DrawBackground(plat::Dc* dc, int left, int top, int right, int bottom) override {
        dc->FillSolidRect(Rect{left, top, right, bottom}, kBack);
    }
    void OnPaint() override {
        ++paints;
        CBufferedTreeCtrl::OnPaint();
    }
    bool OnReflectNotify(plat::NmHdr& hdr, LRESULT* result) override {
        const bool r = CBufferedTreeCtrl::OnReflectNotify(hdr, result);
        if (hdr.code == TVN_ITEMEXPANDING || hdr.code == TVN_ITEMEXPANDED) redrawAfter.push_back(IsRedrawOn());
        return r;
    }
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override {
        chars.push_back(ch);
        CBufferedTreeCtrl::OnChar(ch, utf8, repeat, flags);
    }
};

class SideTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSideBarSettings();
        ResetUiOptions();
        ctltest::UseColorSet(1);
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(parent.CreateEx(0, "QOVA_H19TreeParent", "", WS_POPUP | WS_VISIBLE, Rect{60, 60, 360, 360},
                                    nullptr));
    }
    void TearDown() override {
        parent.DestroyWindow();
        loop->PumpMessages();
        ResetSideBarSettings();
    }
    // Three roots of two children; the second child of each root has two children of its own.
    void Fill(plat::TreeView& t) {
        for (int r = 0; r < 3; ++r) {
            HTREEITEM root = t.InsertItem("根" + std::to_string(r));
            roots.push_back(root);
            for (int c = 0; c < 2; ++c) {
                HTREEITEM child = t.InsertItem("子" + std::to_string(r) + std::to_string(c), root);
                if (c == 1)
                    for (int g = 0; g < 2; ++g) {
                        HTREEITEM leaf = t.InsertItem("孙" + std::to_string(g), child);
                        t.InsertItem("曾孙", leaf);
                        t.Expand(leaf, TVE_EXPAND);
                    }
            }
        }
    }
    plat::EventLoop* loop = nullptr;
    Parent parent;
    std::vector<HTREEITEM> roots;
};

TEST_F(SideTreeTest, VisibleIndexCountsThreeLevels) {
    plat::TreeView tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, Rect{0, 0, 200, 280}, &parent, 1));
    Fill(tree);
    EXPECT_EQ(GetTreeItemByVisibleIndex(&tree, 0), roots[0]);
    EXPECT_EQ(GetTreeItemByVisibleIndex(&tree, 2), roots[2]);  // the first root collapsed
    EXPECT_EQ(GetTreeItemByVisibleIndex(&tree, 3), nullptr);
    EXPECT_EQ(GetTreeItemByVisibleIndex(&tree, -1), nullptr);
    EXPECT_EQ(GetTreeItemByVisibleIndex(nullptr, 0), nullptr);

    // Second root and its second child expanded: root, child, child, 2 grandchildren;
    // the expanded grandchildren's own children are not counted.
    tree.Expand(roots[1], TVE_EXPAND);
    HTREEITEM second = tree.GetNextSiblingItem(tree.GetChildItem(roots[1]));
    tree.Expand(second, TVE_EXPAND);
    struct Case {
        int n;
        HTREEITEM want;
    };
    HTREEITEM grand = tree.GetChildItem(second);
    const Case cases[] = {
        {0, roots[0]},
        {1, roots[1]},
        {2, tree.GetChildItem(roots[1])},
        {3, second},
        {4, grand},
        {5, tree.GetNextSiblingItem(grand)},
        {6, roots[2]},
        {7, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(GetTreeItemByVisibleIndex(&tree, c.n), c.want) << c.n;
    // The tree's own visible order agrees up to the first fourth-level item.
    HTREEITEM h = tree.GetFirstVisibleItem();
    for (int n = 0; n < 5; ++n, h = tree.GetNextVisibleItem(h)) EXPECT_EQ(GetTreeItemByVisibleIndex(&tree, n), h);
    EXPECT_EQ(tree.GetParentItem(h), grand);
}

TEST_F(SideTreeTest, BufferedTreePaintsThroughItsBackBuffer) {
    const COLORREF bg = SchemeColor(0), text = SchemeColor(1);
    struct Case {
        const char* what;
        BOOL buffered;
        COLORREF treeBack;
        COLORREF empty;  // an empty part of the tree on the screen
    };
    const Case cases[] = {
        {"scheme colours, buffered", TRUE, bg, bg},
        {"white shows the derived background", TRUE, 0xFFFFFF, BackgroundTree::kBack},
        {"not buffered", FALSE, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackgroundTree tree(c.buffered);
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, Rect{0, 0, 200, 280},
                                &parent, 1));
        Fill(tree);
        SetTreeColors(&tree, nullptr, c.treeBack, text);
        EXPECT_EQ(tree.GetBkColor(), c.treeBack);
        EXPECT_EQ(tree.GetTextColor(), text);
        // No frame and no bars of its own.
        EXPECT_EQ(tree.GetClientRect().Width(), 200);
        EXPECT_EQ(tree.GetClientRect().Height(), 280);
        tree.Invalidate();
        parent.painted = 0;
        tree.UpdateWindow();
        loop->PumpMessages();
        EXPECT_EQ(parent.painted, 1);
        EXPECT_EQ(tree.BackingPixel(150, 250), c.empty);
        if (c.buffered && c.treeBack == bg) {
            int inked = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 120; ++x) inked += tree.BackingPixel(x, y) != bg;
            EXPECT_GT(inked, 0);  // the labels
            const Rect wr = tree.GetWindowRect();
            ASSERT_TRUE(tree.BackingImage().Copy(Rect{0, 0, wr.Width(), wr.Height()})
                            .SavePng((qtest::ArtifactDir() / "buffered_tree_scheme.png").string()));
        }
        tree.DestroyWindow();
    }
    // The skinned bar takes its colours from the tree background.
    SkinScrollBar bar;
    ASSERT_TRUE(bar.CreateBar(&parent, Rect{280, 0, 296, 200}, 2));
    SetTreeColors(nullptr, &bar, RGB(10, 10, 10), 0);
    SkinScrollBar other;
    ASSERT_TRUE(other.CreateBar(&parent, Rect{260, 0, 276, 200}, 3));
    other.SetSchemeColor(0x808080, TRUE, RGB(10, 10, 10), 0x808080);
    for (int i = 0; i < SkinScrollBar::kColours; ++i) EXPECT_EQ(bar.GetColour(i), other.GetColour(i)) << i;
}

TEST_F(SideTreeTest, ExpandingRepaintsOnceAfterwards) {
    BackgroundTree tree(TRUE);
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, Rect{0, 0, 200, 280}, &parent, 1));
    Fill(tree);
    tree.UpdateWindow();
    loop->PumpMessages();
    tree.paints = 0;
    tree.redrawAfter.clear();
    ASSERT_TRUE(tree.Expand(roots[0], TVE_EXPAND));
    EXPECT_EQ(tree.redrawAfter, (std::vector<bool>{false, true}));  // off while expanding, on afterwards
    loop->PumpMessages();
    EXPECT_EQ(tree.paints, 1);
    // A scroll turns drawing back on even when something turned it off.
    tree.SendMessage(WM_SETREDRAW, FALSE, 0);
    tree.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(tree.IsRedrawOn());
}

TEST_F(SideTreeTest, TypingOpensTheKeyboardSearchOnce) {
    CSideTreeWnd side;
    ASSERT_TRUE(side.CreateEx(0, "QOVA_H19Side", "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 200, 280}, &parent, 1));
    BackgroundTree tree(TRUE);
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, Rect{0, 0, 200, 280}, &side, 2));
    tree.SetFocus();
    int opened = 0;
    std::vector<BOOL> openWhileTyping;
    GetSideBarHooks().showKeyboardSpirit = [&](plat::Msg* msg, plat::Window* w, BOOL* open, int) -> BOOL {
        if (msg->message != WM_CHAR || msg->wParam < '0' || msg->wParam > '9') return FALSE;
        EXPECT_EQ(w, &side);
        ++opened;
        *open = TRUE;
        // The dialog shows: what is typed now reaches the tree.
        plat::input::TypeText("7");
        loop->PumpMessages();
        openWhileTyping.push_back(side.IsSearchOpen());
        *open = FALSE;
        return TRUE;
    };
    plat::input::TypeText("3");
    loop->PumpMessages();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tree.chars, std::vector<char32_t>{U'7'});
    EXPECT_EQ(openWhileTyping, std::vector<BOOL>{TRUE});
    EXPECT_FALSE(side.IsSearchOpen());
    // A character the search does not take goes to the tree.
    plat::input::TypeText("-");
    loop->PumpMessages();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tree.chars.back(), U'-');
    // With the keyboard-search switch the tree gets every character.
    GetSideBarSettings().keyboardSearchOff = 1;
    plat::input::TypeText("5");
    loop->PumpMessages();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(tree.chars.back(), U'5');
}

}  // namespace
