// The function tree: its groups and generated items, what choosing an item sends
// the main window, the scroll bar link, sizing, refills and its colours.
#include <gtest/gtest.h>

#include "app/navigation/gn_tree.h"
#include "chrome_fixture.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "formula/formula_engine.h"
#include "platform/paths.h"

using namespace chrometest;

namespace {

// The main window of these tests: records UM_OPEN_FUNCTION.
class MainStandIn : public plat::Window {
public:
    // UM_OPEN_FUNCTION is answered here and never reaches the base class. The function word is cut
    // to 32 bits so that it compares directly with Fn values, while wp is kept whole. Any other
    // message gets the normal window handling.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_OPEN_FUNCTION) {
            opened.emplace_back(wp, static_cast<std::uint32_t>(lp));
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
    // One entry per message in order of arrival, as the pair of wp and function word. Tests clear
    // it between steps so that each check sees only its own messages.
    std::vector<std::pair<WPARAM, std::uint32_t>> opened;
};

class GnTreeTest : public ChromeTest {
protected:
    // The tree sends nothing while g_MainFrameReady is 0, so the flag is raised here, after the
    // window that receives the messages exists and is published in g_pMainFrame.
    void SetUp() override {
        ChromeTest::SetUp();
        ASSERT_TRUE(main.CreateEx(0, "qova_gn_main", "main", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 300, 500}, nullptr));
        g_pMainFrame = main.hwnd();
        g_MainFrameReady = 1;
    }
    // The tree goes before main because it is main's child and frees its own object when
    // destroyed. A test that destroys the tree itself must set the pointer to null, or this check
    // would read freed memory. The bar factory is static, so it is reset to keep a replacement
    // from reaching the next test.
    void TearDown() override {
        if (tree && tree->IsWindow()) tree->DestroyWindow();  // deletes itself
        tree = nullptr;
        CGnTree::SetBarFactory(nullptr);
        main.DestroyWindow();
        FormulaEngineExit();
        ChromeTest::TearDown();
    }
    // Pages, initial page name, colours and formulas must be set before this call, since the tree
    // is filled and coloured from them as it is created. Later changes need a refill or
    // SetTreeColors.
    void Make() {
        tree = new CGnTree;
        ASSERT_TRUE(tree->CreateEx(0, "qova_gn_tree", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 220, 480}, &main, 7));
        plat::EventLoop::Get().PumpMessages();
    }
    plat::TreeView& T() { return *tree->Tree(); }
    std::vector<std::string> Roots() {
        std::vector<std::string> v;
        for (HTREEITEM h = T().GetRootItem(); h; h = T().GetNextSiblingItem(h)) v.push_back(T().GetItemText(h));
        return v;
    }
    // Searches the top level only and returns null when no label matches exactly. Handles do not
    // outlive a refill, so tests look a group up again by name.
    HTREEITEM Root(const std::string& name) {
        for (HTREEITEM h = T().GetRootItem(); h; h = T().GetNextSiblingItem(h))
            if (T().GetItemText(h) == name) return h;
        return nullptr;
    }
    std::vector<std::string> Children(HTREEITEM g) {
        std::vector<std::string> v;
        for (HTREEITEM h = T().GetChildItem(g); h; h = T().GetNextSiblingItem(h)) v.push_back(T().GetItemText(h));
        return v;
    }
    MainStandIn main;
    CGnTree* tree = nullptr;
};

// Packs the kind into the high word and the code into the low word: Fn(2, 501) is 2 * 65536 + 501
// = 131573. The code must stay below 65536 or it would spill into the kind.
constexpr std::uint32_t Fn(unsigned kind, unsigned code) { return (kind << 16) | code; }

TEST_F(GnTreeTest, GroupsWithAndWithoutUserPages) {
    pages = Pages(3, {});
    Make();
    const std::vector<std::string> groups = {"大盘分析", "报价分析", "技术分析", "报表分析", "即时分析",
                                             "基本资料", "资讯系统", "交易委托", "专家系统", "选股器",
                                             "预警系统", "其它功能", "系统工具"};
    EXPECT_EQ(Roots(), groups) << "system pages alone give no 定制版面";
    struct Count {
        const char* group;
        std::size_t children;
        const char* first;
        std::uint32_t firstData;
    };
    for (const Count& c : {Count{"大盘分析", 19, ".101 上证１８０走势", Fn(2, 101)},
                           Count{"报价分析", 26, ".201 分类行情(不排名)", Fn(1, 201)},
                           Count{"报表分析", 7, ".400 热门板块分析", Fn(5, 400)},
                           Count{"即时分析", 8, ".501 分时走势图", Fn(2, 501)},
                           Count{"专家系统", 4, ".901 公式管理器", Fn(0, 901)},
                           Count{"预警系统", 4, ".910 市场雷达设置", Fn(0, 910)},
                           Count{"系统工具", 5, ".930 系统设置", Fn(0, 930)}}) {
        SCOPED_TRACE(c.group);
        HTREEITEM g = Root(c.group);
        ASSERT_NE(g, nullptr);
        // Groups with children carry 0, which is how choosing one can be told from choosing an
        // item that opens a function.
        EXPECT_EQ(T().GetItemData(g), 0);
        const auto kids = Children(g);
        // This has to stop the test on a mismatch, because kids[0] below would be out of range for
        // an empty group.
        ASSERT_EQ(kids.size(), c.children);
        EXPECT_EQ(kids[0], c.first);
        EXPECT_EQ(static_cast<std::uint32_t>(T().GetItemData(T().GetChildItem(g))), c.firstData);
    }
    // The last item of the alerts: .919, the other functions begin with .912.
    EXPECT_EQ(Children(Root("预警系统")).back(), ".919 条件预警列表");
    EXPECT_EQ(Children(Root("其它功能")).front(), ".912 金融计算器");
    EXPECT_EQ(Children(Root("技术分析")).size(), 22u) << "22 of its 50 slots";
    for (const char* g : {"基本资料", "资讯系统", "交易委托"}) EXPECT_FALSE(T().ItemHasChildren(Root(g))) << g;
}

TEST_F(GnTreeTest, UserPagesComeFirstInListOrder) {
    pages = Pages(3, {"Alpha", "alpha", "行情"});
    // "Alpha" and "alpha" differ only in case, so a comparison that ignored case would mark the
    // first page as well.
    g_UserDef_CudPad = "alpha";
    Make();
    ASSERT_EQ(Roots().front(), "定制版面");
    HTREEITEM g = T().GetRootItem();
    EXPECT_EQ(Children(g), (std::vector<std::string>{".001 Alpha", ".002 alpha(初始)", ".003 行情"}))
        << "the initial page by its exact name";
    std::vector<std::uint32_t> data;
    for (HTREEITEM h = T().GetChildItem(g); h; h = T().GetNextSiblingItem(h))
        data.push_back(static_cast<std::uint32_t>(T().GetItemData(h)));
    // Labels count from .001 but data counts from 2000, so the page labelled .002 carries 2001.
    // Three system pages are present and do not shift these numbers.
    EXPECT_EQ(data, (std::vector<std::uint32_t>{2000, 2001, 2002})) << "whatever the number of system pages";
    EXPECT_EQ(Roots()[1], "大盘分析");
}

TEST_F(GnTreeTest, ChoosingAnItemOpensItsFunction) {
    Make();
    HTREEITEM intraday = Root("即时分析");
    // The group must be open for the Down key below to move to the next item, .502. The count of
    // one after the selection also shows that expanding sends nothing.
    T().Expand(intraday, TVE_EXPAND);
    HTREEITEM first = T().GetChildItem(intraday);
    T().SelectItem(first);
    // No messages are pumped before this check, so the function must be sent during SelectItem
    // itself.
    ASSERT_EQ(main.opened.size(), 1u);
    EXPECT_EQ(main.opened[0], (std::pair<WPARAM, std::uint32_t>{0, Fn(2, 501)}));
    // Arrow keys: every change of selection.
    T().SetFocus();
    plat::input::KeyPress(VK_DOWN);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(main.opened.size(), 2u);
    EXPECT_EQ(main.opened[1].second, Fn(2, 502));
    // The groups without children are items; groups open nothing.
    main.opened.clear();
    for (const char* g : {"基本资料", "资讯系统", "交易委托", "大盘分析"}) T().SelectItem(Root(g));
    // Four selections give three messages: the childless groups carry their own codes with kind 0,
    // and 大盘分析, which has children, adds none.
    EXPECT_EQ(main.opened, (std::vector<std::pair<WPARAM, std::uint32_t>>{{0, 1100}, {0, 1101}, {0, 1000}}));
    // Nothing while the frame is not ready.
    main.opened.clear();
    g_MainFrameReady = 0;
    T().SelectItem(first);
    EXPECT_TRUE(main.opened.empty());
}

TEST_F(GnTreeTest, ClickingAnItemTwiceOpensItTwice) {
    Make();
    main.ShowWindow(SW_SHOW);
    HTREEITEM g = Root("即时分析");
    T().Expand(g, TVE_EXPAND);
    HTREEITEM item = T().GetChildItem(g);
    plat::Rect r;
    ASSERT_TRUE(T().GetItemRect(item, &r, true));
    // Item rectangles are in client coordinates, while simulated clicks take screen coordinates.
    T().ClientToScreen(r);
    const int y = (r.top + r.bottom) / 2;
    plat::input::Click(VK_LBUTTON, plat::Point{r.left + 3, y});
    plat::EventLoop::Get().PumpMessages();
    // Opening hangs on a change of selection. If the item stayed selected, the second click on it
    // would change nothing and open nothing.
    EXPECT_EQ(T().GetSelectedItem(), nullptr) << "the selection is cleared after the click";
    // Far enough from the first press not to be a double click.
    plat::input::Click(VK_LBUTTON, plat::Point{r.left + 20, y});
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(main.opened.size(), 2u);
    EXPECT_EQ(main.opened[0].second, Fn(2, 501));
    EXPECT_EQ(main.opened[1].second, Fn(2, 501));
    // A click on a group opens nothing.
    main.opened.clear();
    ASSERT_TRUE(T().GetItemRect(Root("大盘分析"), &r, true));
    T().ClientToScreen(r);
    plat::input::Click(VK_LBUTTON, plat::Point{r.left + 3, (r.top + r.bottom) / 2});
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(main.opened.empty());
}

TEST_F(GnTreeTest, TechnicalItemsFromTheEngine) {
    // MACD with a description, DMI without one; the other twenty are unknown.
    qtest::TempDir formulas;
    formulas.write("mini.qfm", plat::Utf8ToGbk("FORMULA MACD\nTYPE 0\nNAME 平滑异同平均线\nCODE\nDIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nEND\n\n"
                                               "FORMULA DMI\nTYPE 0\nCODE\nPDI:HIGH;\nEND\n"));
    // The engine must be loaded before Make, because the labels are read when the tree is filled.
    // The result 1 means success, not a number of formulas: the file holds two.
    ASSERT_EQ(FormulaEngineInit(formulas.str()), 1);
    Make();
    const auto kids = Children(Root("技术分析"));
    ASSERT_EQ(kids.size(), 22u);
    EXPECT_EQ(kids[0], ".301 平滑异同平均线");
    EXPECT_EQ(kids[1], ".302 DMI") << "the name when the description is empty";
    EXPECT_EQ(kids[2], "未知指标");
    EXPECT_EQ(kids[21], "未知指标");
    HTREEITEM last = T().GetChildItem(Root("技术分析"));
    // 21 steps from the first child reach the 22nd, whose code is 301 + 21 = 322.
    for (int i = 0; i < 21; ++i) last = T().GetNextSiblingItem(last);
    EXPECT_EQ(static_cast<std::uint32_t>(T().GetItemData(last)), Fn(2, 322)) << "an unknown indicator keeps its data";
}

TEST_F(GnTreeTest, TheScrollBarFollowsTheTreeAndMovesIt) {
    Make();
    for (HTREEITEM h = T().GetRootItem(); h; h = T().GetNextSiblingItem(h)) T().Expand(h, TVE_EXPAND);
    T().Invalidate();
    plat::EventLoop::Get().PumpMessages();
    plat::EventLoop::Get().PumpMessages();
    const plat::TreeScrollInfo si = T().GetScrollInfo(SB_VERT);
    // With everything fitting, the bar would have no range and the move to row 25 would prove
    // nothing. For example, a max of 99 and a page of 20 give a range of 0 to 80, a count of 81.
    ASSERT_GT(si.max, si.page) << "more rows than fit";
    // The bar's range is (0, max - page + 1): its count is one more.
    EXPECT_EQ(tree->Bar()->GetCount(), si.max - si.page + 2);
    EXPECT_EQ(tree->Bar()->GetPos(), si.pos);
    // Position 25 is a zero-based row among the visible rows, so it depends on all groups having
    // been expanded above.
    tree->SendMessage(UM_SCROLLBAR_VPOS, 25, 0);
    EXPECT_EQ(T().GetFirstVisibleItem(), GetTreeItemByVisibleIndex(&T(), 25));
    EXPECT_EQ(T().GetItemText(T().GetFirstVisibleItem()), ".205 成交量排名") << "row 25: 大盘 and its 19, 报价, then its fifth";
    // Sizing: the tree and the 15-pixel strip.
    tree->MoveWindow(plat::Rect{0, 0, 180, 300});
    // The strip keeps its width and the tree takes the rest: 180 - 15 = 165.
    EXPECT_EQ(T().GetRectInParent(), (plat::Rect{0, 0, 165, 300}));
    EXPECT_EQ(tree->Bar()->GetRectInParent(), (plat::Rect{165, 0, 180, 300}));
}

TEST_F(GnTreeTest, RefillsRebuildEveryTreeWhole) {
    InstallFunctionTreeServices();
    Make();
    T().Expand(Root("大盘分析"), TVE_EXPAND);
    // The count covers collapsed items too, so it can be compared after the refill even though the
    // expansion is lost.
    const int before = T().GetCount();
    pages = Pages(0, {"甲"});
    ASSERT_TRUE(GetViewServices().refreshLayoutPages);
    // The service is given no tree; it has to find the open ones itself.
    GetViewServices().refreshLayoutPages();
    EXPECT_EQ(T().GetCount(), before + 2) << "the page group and its page, nothing twice";
    EXPECT_EQ(Roots().front(), "定制版面");
    EXPECT_FALSE(T().GetItemState(Root("大盘分析"), TVIS_EXPANDED) & TVIS_EXPANDED) << "groups come back collapsed";
    EXPECT_EQ(T().GetSelectedItem(), nullptr);
}

TEST_F(GnTreeTest, SchemeColoursAndTheFailingBar) {
    // Words 35 and 34 of the scheme: active slots 1 and 0; slots 35 and 34 hold grid words.
    g_ColorTable[1] = RGB(12, 34, 56);
    g_ColorTable[0] = RGB(250, 230, 10);
    // These two values are decoys: using the word number directly as a slot would paint RGB(1, 2,
    // 3) and fail the background check.
    g_ColorTable[35] = RGB(1, 2, 3);
    g_ColorTable[34] = RGB(4, 5, 6);
    Make();
    main.ShowWindow(SW_SHOW);
    plat::EventLoop::Get().PumpMessages();
    T().UpdateWindow();
    const plat::Rect tr = T().GetClientRect();
    // Five pixels in from the bottom right corner lies clear of the labels, as the collapsed
    // groups fill only the upper left.
    EXPECT_EQ(T().BackingPixel(tr.right - 5, tr.bottom - 5), RGB(12, 34, 56)) << "background, word 35";
    plat::Rect r;
    ASSERT_TRUE(T().GetItemRect(T().GetRootItem(), &r, true));
    int text = 0;
    // Only exact matches count, so pixels blended at the edges of the glyphs are left out.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) text += T().BackingPixel(x, y) == RGB(250, 230, 10);
    EXPECT_GT(text, 10) << "the labels in word 34";
    // The picture is only saved for viewing; no check reads it.
    main.RefreshScreen();
    main.ScreenImage().SavePng((qtest::ArtifactDir() / "function_tree.png").string());
    // The option sheet's recolouring reaches the tree.
    tree->SetTreeColors(RGB(200, 200, 190), RGB(0, 0, 128));
    T().Invalidate();
    T().UpdateWindow();
    EXPECT_EQ(T().BackingPixel(tr.right - 5, tr.bottom - 5), RGB(200, 200, 190));
    tree->DestroyWindow();
    // The object has just deleted itself, so the pointer is cleared for TearDown.
    tree = nullptr;
    // A scroll bar that cannot be made fails the creation.
    CGnTree::SetBarFactory([]() -> SkinScrollBar* { return nullptr; });
    auto* failing = new CGnTree;
    EXPECT_FALSE(failing->CreateEx(0, "qova_gn_tree", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 100, 100}, &main, 8));
}

}  // namespace
