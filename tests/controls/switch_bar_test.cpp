// The switch bar: measured tabs of the nine styles, vertical labels, the clipping
// style and its menu, selection, clicks and repeat clicks, overflow arrows and hover.
#include "controls/switch_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/ui_options.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Sits as the bar's owner and records what reaches it, so a test can count posts exactly.
// Recording happens before the base class handles the message, which means nothing is swallowed.
class Owner : public plat::Window {
public:
    struct Posted {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<Posted> got;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Paint, mouse and other system messages lie below WM_USER and are left out; otherwise the
        // exact size checks on got would fail.
        if (msg == WM_COMMAND || msg >= WM_USER) got.push_back({msg, wp, lp});
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// Must stay at or above WM_USER, or Owner would not record it.
constexpr UINT kItemMsg = WM_USER + 700;
int g_dropCalls = 0;
plat::Rect g_dropRect;
// A plain function pointer carries no test state, so the call count and rectangle go into globals.
// SetUp clears the count, and the click test clears it again for each case.
void DropHandler(QOVA_SwitchEx*, plat::Window*, int l, int t, int r, int b, UINT, WPARAM, LPARAM) {
    ++g_dropCalls;
    g_dropRect = plat::Rect{l, t, r, b};
}

class SwitchBarTest : public ::testing::Test {
protected:
    // Virtual time lets a test step past double-click and timer delays without waiting. The owner
    // spans 50,50 to 650,450 on screen, so a bar placed at 10,10 in it starts at screen point
    // 60,60.
    void SetUp() override {
        ResetUiOptions();
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(owner.CreateEx(0, "QOVA_H18SwOwner", "", WS_POPUP | WS_VISIBLE, plat::Rect{50, 50, 650, 450},
                                   nullptr));
        g_dropCalls = 0;
    }
    // The bar goes first because it was built on the owner's window handle and pointer. The last
    // pump drains messages still queued, so they do not run into the next test.
    void TearDown() override {
        bar.reset();
        owner.DestroyWindow();
        loop->PumpMessages();
    }
    // Builds a bar in the fixture's single slot, so a second call destroys the earlier bar and
    // leaves older references dangling. The style is set before the window exists. The colours,
    // which also set the font, and then the size come before the pump, so tabs are measured with
    // the final values.
    QOVA_SwitchEx& Make(int style, int cx, int cy, const std::vector<std::string>& labels, bool light = false) {
        bar = std::make_unique<QOVA_SwitchEx>(owner.hwnd(), &owner);
        bar->SetSwitchBarStyle(style);
        EXPECT_TRUE(bar->CreateBar(&owner, 9));
        // Item i gets command 100 + i; the menu test relies on this to name its choice.
        int id = 100;
        for (const std::string& s : labels) bar->AddItemWithTip(-1, s.c_str(), "", WM_COMMAND, id++, 0);
        if (light)
            bar->SetColors(0xFFFFFF, 0xC08040, 0xE0E0E0, 0xD0A060, 0x808080, 0x202020, 0xFFFFFF, 0x0000C0, 0x804000,
                           14, "Arial");
        else
            bar->SetColors(0x101010, 0x804000, 0x303030, 0xA06000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x00FFFF, 0x00C0FF,
                           14, "Arial");
        bar->SetWindowPos(nullptr, 10, 10, cx, cy, SWP_NOZORDER);
        loop->PumpMessages();
        return *bar;
    }
    // Simulated input takes screen points, while the tests think in the bar's client coordinates.
    plat::Point At(int x, int y) {
        plat::Point p{x, y};
        bar->ClientToScreen(p);
        return p;
    }
    void Click(int x, int y) {
        plat::input::MouseMove(At(x, y));
        plat::input::Click(VK_LBUTTON, At(x, y));
        loop->PumpMessages();
        loop->AdvanceTime(600);  // the next click is not a double click
    }
    // Redraws first so the image shows the current state. The pictures are for viewing: the check
    // covers writing the file, not its pixels.
    void Save(const char* name) {
        bar->Redraw();
        const plat::Bitmap img = bar->BackingImage().Copy(bar->GetClientRect());
        EXPECT_TRUE(img.SavePng((qtest::ArtifactDir() / name).string()));
    }

    plat::EventLoop* loop = nullptr;
    Owner owner;
    std::unique_ptr<QOVA_SwitchEx> bar;
};

// Expected tab and label rectangles, from the measuring rules of each style.
struct Expect {
    plat::Rect tab, label;
};
// Recomputes the layout independently of the bar, but with the bar's own font, so the results must
// match to the pixel. Styles 5 and up are vertical: thickness t is then the width, and tabs run
// down y instead of along x. x is the start of the current tab and c its end.
std::vector<Expect> Expected(int style, int cx, int cy, const std::vector<std::string>& labels, const plat::Font& f) {
    plat::Dc dc;
    dc.SelectObject(const_cast<plat::Font*>(&f));
    const bool v = style >= 5;
    const int t = v ? cx : cy, h = t / 2, n = static_cast<int>(labels.size());
    std::vector<Expect> out;
    // Styles 0, 4, 5 and 8 overlap neighbouring tabs by half the thickness, so they start at 0
    // with the end already h ahead. The others start one pixel in and lie side by side.
    int x = (style == 0 || style == 4 || style == 5 || style == 8) ? 0 : 1;
    int c = (style == 0 || style == 4 || style == 5 || style == 8) ? h : 0;
    for (int i = 0; i < n; ++i) {
        const plat::Size e = dc.GetTextExtent(labels[static_cast<size_t>(i)]);
        // Two bytes make one line of a vertical label, so 上证 with four bytes gives 2. The halving
        // drops an odd last byte, which is fine here because the labels passed in are all
        // double-byte.
        const int chars = static_cast<int>(plat::GbkLength(labels[static_cast<size_t>(i)])) / 2;
        Expect r;
        switch (style) {
            // With cy 24, h is 12. A first text 30 wide gives c = 12 + 30 + 24 - 4 = 62: tab 0 to
            // 62, label 12 to 50, next tab from 50. A second text 40 wide then ends at 122.
            case 0: c += e.cx + 2 * h - 4; r = {{x, cy - t, c, cy}, {x + h, cy - t, c - h, cy}}; x = c - h; break;
            case 1: case 3:
                // The last tab takes the division remainder: 301 over three tabs ends at 100, 200
                // and 301.
                c = i == n - 1 ? cx : c + cx / n;
                r = {{x, cy - t, c, cy}, {x, cy - t + 1, c - 1, cy - 1}};
                x = c;
                break;
            // Here the label is exactly as wide as the text: 30 wide with h 12 gives c = 66, label
            // 12 to 42 and the next tab from 54.
            case 4: c += e.cx + 2 * h; r = {{x, cy - t, c, cy}, {x + h, cy - t, c - 2 * h, cy}}; x = c - h; break;
            case 5: c += chars * e.cy + 2 * h - 4; r = {{cx - t, x, cx, c}, {cx - t, x + h, cx, c - h}}; x = c - h; break;
            case 6: case 7:
                // Style 6 sizes each tab by its lines of text plus 8 and stops at the bar's end;
                // style 7 shares the height equally and gives the last tab the remainder.
                c = style == 6 ? std::min(c + chars * e.cy + 8, cy) : (i == n - 1 ? cy : c + cy / n);
                r = {{cx - t, x, cx, c}, {cx - t + 1, x, cx - 1, c - 1}};
                x = c;
                break;
            case 8: c += chars * e.cy + 2 * h; r = {{cx - t, x, cx, c}, {cx - t, x + h, cx, c - 2 * h}}; x = c - h; break;
            default: break;
        }
        out.push_back(r);
    }
    return out;
}

TEST_F(SwitchBarTest, EveryStyleMeasuresItsTabs) {
    const std::vector<std::string> labels = {"上证", "深证成指", "创业板"};
    struct Case {
        int style, cx, cy;
    };
    // The length 301 does not divide by three, so styles 3 and 7 also test where the remainder
    // goes. Style 2 is checked separately below, since Expected has no rule for it.
    const Case cases[] = {{0, 400, 24}, {1, 300, 24}, {3, 301, 22}, {4, 400, 24}, {5, 24, 400},
                          {6, 24, 400}, {7, 22, 301}, {8, 24, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        QOVA_SwitchEx& b = Make(c.style, c.cx, c.cy, labels);
        const std::vector<Expect> want = Expected(c.style, c.cx, c.cy, labels, b.LabelFont());
        ASSERT_EQ(b.ItemCount(), 3);
        EXPECT_FALSE(b.IsOverflowing());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(b.Item(i).tab, want[static_cast<size_t>(i)].tab);
            EXPECT_EQ(b.Item(i).label, want[static_cast<size_t>(i)].label);
        }
        char name[64];
        std::snprintf(name, sizeof(name), "switch_bar_style%d.png", c.style);
        b.SetCurSel(1);
        Save(name);
    }
    // Style 2 with room to spare: text width + 8 per tab, nothing clipped.
    QOVA_SwitchEx& b = Make(2, 400, 24, labels);
    plat::Dc dc;
    dc.SelectObject(const_cast<plat::Font*>(&b.LabelFont()));
    int c = 0;
    for (int i = 0; i < 3; ++i) {
        const int left = i == 0 ? 1 : c;
        c += dc.GetTextExtent(labels[static_cast<size_t>(i)]).cx + 8;
        EXPECT_EQ(b.Item(i).tab, (plat::Rect{left, 0, c, 24}));
        EXPECT_FALSE(b.Item(i).clipped);
    }
    b.SetCurSel(0);
    Save("switch_bar_style2.png");
}

TEST_F(SwitchBarTest, VerticalLabelsTakeTwoBytesALine) {
    struct Case {
        const char* text;
        const char* lines;
    };
    const Case cases[] = {
        {"上证", "上\r\n证\r\n"},
        {"上证A", "上\r\n证\r\nA\r\n"},  // odd byte count: the last byte alone
        {"AB", "AB\r\n"},
        {"B股", "B\r\n股\r\n"},  // never half a character on a line
        {"", ""},
    };
    // Each line ends in CR LF, the last one included, while an empty label yields no line at all.
    for (const Case& c : cases) EXPECT_EQ(QOVA_SwitchEx::VerticalLabel(c.text), c.lines) << c.text;

    // A two-character label in style 5 is two text lines (plus the slant) high.
    QOVA_SwitchEx& b = Make(5, 24, 300, {"上证", "深证A"});
    plat::Dc dc;
    dc.SelectObject(const_cast<plat::Font*>(&b.LabelFont()));
    const int th = dc.GetTextExtent("上证").cy;
    // Traced with th = 16: the tab runs from 0 to 12 + 32 + 24 - 4 = 64, and the label from 12 to
    // 52, which is 40 high.
    EXPECT_EQ(b.Item(0).tab.Height(), 2 * th + 2 * 12 - 4 + 12);  // the first tab also spans the first half gap
    EXPECT_EQ(b.Item(0).label.Height(), 2 * th + 8);
    // Both characters are painted: ink in the first tab's label at two text lines.
    b.SetCurSel(1);
    b.Redraw();
    const plat::Rect l = b.Item(0).label;
    int rowsWithInk = 0;
    for (int y = l.top; y < l.bottom; ++y) {
        bool ink = false;
        // Three pixels at either side are skipped so that edge lines do not count as text.
        for (int x = l.left + 3; x < l.right - 3; ++x) ink |= b.BackingPixel(x, y) != b.Colour(2);
        rowsWithInk += ink;
    }
    // One line of text can cover at most th rows, so a larger count needs ink from the second line
    // too.
    EXPECT_GT(rowsWithInk, th);  // more than one line of text
    Save("switch_bar_style5_labels.png");
}

TEST_F(SwitchBarTest, ClippingStyleOpensTheMenuOfTheRest) {
    // Must outlive both clicks, because the prepared answers and the recorded menus are read
    // inside it.
    plat::modal::Scope scope;
    const std::vector<std::string> labels = {"沪深A股", "上证A股", "深证A股", "中小板", "创业板", "基金", "债券"};
    QOVA_SwitchEx& b = Make(2, 180, 22, labels, true);
    int clipped = -1;
    for (int i = 0; i < b.ItemCount(); ++i)
        if (b.Item(i).clipped) {
            EXPECT_EQ(clipped, -1) << "only one clipped item";
            clipped = i;
        }
    // Above zero means at least one tab fits whole before the clipped one.
    ASSERT_GT(clipped, 0);
    EXPECT_EQ(b.Item(clipped).tab.right, 180);
    for (int i = clipped + 1; i < b.ItemCount(); ++i) EXPECT_TRUE(b.Item(i).tab.IsEmpty()) << i;
    Save("switch_bar_style2_clipped.png");

    // The clipped tab runs up to the right edge.
    const plat::Rect ct = b.Item(clipped).label;
    EXPECT_GE(ct.right, 180 - 3);

    // The click opens a menu of the clipped item and every later one; the choice
    // reaches the menu owner, and no item message is posted.
    plat::modal::Answer(static_cast<INT_PTR>(100 + clipped + 1));
    owner.got.clear();
    const plat::Rect tab = b.Item(clipped).tab;
    Click(tab.left + 3, 10);
    const auto recs = plat::modal::Records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].kind, plat::ModalKind::PopupMenu);
    std::string want;
    for (int i = clipped; i < b.ItemCount(); ++i) want += labels[static_cast<size_t>(i)] + "\n";
    // Adds a final newline when the recorded text lacks one, so the comparison does not depend on
    // how the entries are joined.
    EXPECT_EQ(recs[0].text + (recs[0].text.empty() || recs[0].text.back() == '\n' ? "" : "\n"), want);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].msg, WM_COMMAND);
    EXPECT_EQ(LOWORD(owner.got[0].wp), 100 + clipped + 1);
    // A clipped item opens its menu again even though it is now current.
    plat::modal::Answer(0);
    Click(tab.left + 3, 10);
    EXPECT_EQ(plat::modal::Records().size(), 2u);
}

TEST_F(SwitchBarTest, SetCurSelClampsAndClears) {
    struct Case {
        int before, arg, after;
    };
    // An index past the end becomes the last item, 5 giving 2. Other negative values keep the
    // current item, or fall back to 0 when nothing is selected. The special constant clears the
    // selection.
    const Case cases[] = {{0, 5, 2}, {1, kSwitchNoSelection, kSwitchNoSelection}, {1, -1, 1}, {2, 0, 0},
                          {kSwitchNoSelection, -3, 0}};
    QOVA_SwitchEx& b = Make(0, 300, 24, {"一", "二", "三"});
    for (const Case& c : cases) {
        b.SetCurSel(c.before);
        b.SetCurSel(c.arg);
        EXPECT_EQ(b.GetCurSel(), c.after) << c.before << " " << c.arg;
    }
    // With no items there is no last index to clamp to, so the result is 0 and reading that item's
    // text yields an empty string.
    b.RemoveAllItems();
    b.SetCurSel(4);
    EXPECT_EQ(b.GetCurSel(), 0);
    EXPECT_EQ(b.GetItemText(0), "");
}

TEST_F(SwitchBarTest, ClicksPostTheItemMessageExceptARepeatOfThePlainCurrent) {
    struct Case {
        const char* name;
        BOOL dropDown, alwaysFire;
        bool only;
        int posts, drops;  // on a second click of the same item
    };
    const Case cases[] = {
        {"plain", FALSE, FALSE, false, 0, 0},
        {"always fire", FALSE, TRUE, false, 1, 0},
        {"drop-down", TRUE, FALSE, false, 0, 1},
        {"only item", FALSE, FALSE, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar = std::make_unique<QOVA_SwitchEx>(owner.hwnd(), &owner);
        // Style 1 splits the width equally: two items in 200 pixels put x = 20 and 22 inside item
        // 0, and a single item fills the bar.
        bar->SetSwitchBarStyle(1);
        ASSERT_TRUE(bar->CreateBar(&owner, 9));
        bar->SetDropDownHandler(&DropHandler);
        bar->AddItemWithTip(-1, "行情", "", WM_COMMAND, 201, 5, c.dropDown, c.alwaysFire, FALSE);
        if (!c.only) bar->AddItemWithTip(-1, "资讯", "", kItemMsg, 7, 9);
        bar->SetWindowPos(nullptr, 10, 10, 200, 24, SWP_NOZORDER);
        // Starting on the other item makes the first click a real change. With a single item no
        // such start exists, so both clicks are repeats and each must post.
        bar->SetCurSel(c.only ? 0 : 1);
        loop->PumpMessages();
        // Drops whatever arrived during set-up, so the counts cover clicks alone.
        owner.got.clear();
        g_dropCalls = 0;
        Click(20, 12);  // first click: item 0 becomes current and fires (unless only, then it repeats)
        const size_t firstPosts = owner.got.size();
        const int firstDrops = g_dropCalls;
        // A drop-down item calls the handler with its tab rectangle instead of posting its
        // message.
        if (c.dropDown) {
            EXPECT_EQ(firstDrops, 1);
            EXPECT_EQ(firstPosts, 0u);
            EXPECT_EQ(g_dropRect, bar->Item(0).tab);
        } else {
            ASSERT_EQ(firstPosts, 1u);
            EXPECT_EQ(owner.got[0].msg, WM_COMMAND);
            EXPECT_EQ(owner.got[0].wp, 201u);
            EXPECT_EQ(owner.got[0].lp, 5);
        }
        EXPECT_EQ(bar->GetCurSel(), 0);
        Click(22, 12);
        // Subtracting the first click's totals isolates the repeat click.
        EXPECT_EQ(owner.got.size() - firstPosts, static_cast<size_t>(c.posts));
        EXPECT_EQ(g_dropCalls - firstDrops, c.drops);
    }
    // The second item posts its own message and parameters; message 0 posts nothing.
    bar = std::make_unique<QOVA_SwitchEx>(owner.hwnd(), &owner);
    bar->SetSwitchBarStyle(1);
    ASSERT_TRUE(bar->CreateBar(&owner, 9));
    bar->AddItemWithTip(-1, "行情", "", WM_COMMAND, 201, 5);
    bar->AddItemWithTip(-1, "资讯", "", kItemMsg, 7, 9);
    bar->AddItemWithTip(-1, "空", "", 0, 0, 0);
    bar->SetWindowPos(nullptr, 10, 10, 300, 24, SWP_NOZORDER);
    loop->PumpMessages();
    owner.got.clear();
    Click(bar->Item(1).tab.left + 5, 12);
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].msg, kItemMsg);
    EXPECT_EQ(owner.got[0].wp, 7u);
    EXPECT_EQ(owner.got[0].lp, 9);
    // The count stays at 1 while the selection still moves to item 2, so a zero message suppresses
    // the post and not the change of item.
    Click(bar->Item(2).tab.left + 5, 12);
    EXPECT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(bar->GetCurSel(), 2);
}

TEST_F(SwitchBarTest, OverflowArrowsScrollWithinLimits) {
    std::vector<std::string> labels;
    for (const char* s : {"上证指数", "深证成指", "沪深三百", "创业板指", "中小板指", "上证五十"}) labels.push_back(s);
    QOVA_SwitchEx& b = Make(0, 200, 24, labels);
    ASSERT_TRUE(b.IsOverflowing());
    EXPECT_EQ(b.BackArrowBox(), (plat::Rect{0, 0, 13, 24}));
    EXPECT_EQ(b.ForwardArrowBox(), (plat::Rect{13, 0, 26, 24}));
    EXPECT_EQ(b.Item(0).tab.left, 26);
    const plat::Rect first = b.Item(0).tab;
    // x = 6 falls in the back arrow, 0 to 13, and x = 19 in the forward arrow, 13 to 26. Tabs
    // begin after both.
    Click(6, 12);  // back at the start: nothing
    EXPECT_EQ(b.FirstVisible(), 0);
    EXPECT_EQ(b.Item(0).tab, first);
    int steps = 0;
    // Each forward click must move on by exactly one item. The limit of 20 ends the loop if the
    // bar stops scrolling too early, and the assertion after it then fails.
    while (steps < 20 && b.Item(b.ItemCount() - 1).tab.right >= 200) {
        Click(19, 12);
        ++steps;
        EXPECT_EQ(b.FirstVisible(), steps);
    }
    ASSERT_LT(steps, 20);
    EXPECT_GT(steps, 0);
    // Once the last tab ends inside the bar the forward arrow stops.
    Click(19, 12);
    EXPECT_EQ(b.FirstVisible(), steps);
    // Scrolled by the label lengths plus the gap of the items before the first shown.
    int offset = 0;
    // Label widths do not change with scrolling, so they can be summed afterwards. Two labels of
    // 60 with a gap of 10 would shift the first tab by 140, from 26 to -114.
    for (int i = 0; i < steps; ++i) offset += b.Item(i).label.Width() + b.Gap();
    EXPECT_EQ(first.left - b.Item(0).tab.left, offset);
    // Arrow clicks never select.
    EXPECT_TRUE(owner.got.empty());
    Save("switch_bar_style0_overflow.png");
    Click(6, 12);
    EXPECT_EQ(b.FirstVisible(), steps - 1);
}

TEST_F(SwitchBarTest, HoverNeedsATooltip) {
    bar = std::make_unique<QOVA_SwitchEx>(owner.hwnd(), &owner);
    bar->SetSwitchBarStyle(1);
    ASSERT_TRUE(bar->CreateBar(&owner, 9));
    bar->AddItemWithTip(-1, "甲", "", WM_COMMAND, 1, 0);
    bar->AddItemWithTip(-1, "乙", "乙的提示", WM_COMMAND, 2, 0);
    bar->SetWindowPos(nullptr, 10, 10, 200, 24, SWP_NOZORDER);
    loop->PumpMessages();
    // Two equal tabs of 100 pixels: x = 30 is the item without a tip, x = 150 the one with it.
    plat::input::MouseMove(At(30, 12));
    loop->PumpMessages();
    EXPECT_EQ(bar->HoverIndex(), -1);
    plat::input::MouseMove(At(150, 12));
    loop->PumpMessages();
    EXPECT_EQ(bar->HoverIndex(), 1);
    EXPECT_EQ(bar->Tooltip().GetText(bar.get(), 0), "乙的提示");
    plat::input::MouseMove(At(30, 12));  // an item without a tip keeps the hover where it was
    loop->PumpMessages();
    EXPECT_EQ(bar->HoverIndex(), 1);
    // Leaving the window: the 100 ms timer notices and the hover ends.
    plat::input::MouseMove(plat::Point{600, 400});
    loop->AdvanceTime(250);
    loop->PumpMessages();
    EXPECT_EQ(bar->HoverIndex(), -1);
}

// The fill in Colour(9) depends on the style and on whether the background is dark or light.
// Styles 1, 2, 6 and 7 replace the given selected label colour with 0xE0E000 on dark or 0x0000FA
// on light, and the others keep it. Bold appears just for style 0 on the dark background.
TEST_F(SwitchBarTest, SetColorsDerivesTheFlatFillAndSelectedLabel) {
    struct Case {
        int style;
        COLORREF background;
        COLORREF colour9, colour4;
        int weight;
    };
    const COLORREF given4 = 0x123456;
    const Case cases[] = {
        {0, 0x101010, 0x1C1C1C, given4, FW_BOLD},   {0, 0xF0F0F0, 0xE6E6E6, given4, FW_NORMAL},
        {1, 0x101010, 0x1C1C1C, 0xE0E000, FW_NORMAL}, {2, 0xFFFFFF, 0xE6E6E6, 0x0000FA, FW_NORMAL},
        {3, 0x101010, 0x505050, given4, FW_NORMAL},   {3, 0xFFFFFF, 0xB4B4B4, given4, FW_NORMAL},
        {6, 0xFFFFFF, 0xE6E6E6, 0x0000FA, FW_NORMAL}, {7, 0x000000, 0x1C1C1C, 0xE0E000, FW_NORMAL},
        {8, 0x000000, 0x1C1C1C, given4, FW_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // No window is created here, so the colours and font must be settled without one.
        QOVA_SwitchEx b(owner.hwnd(), &owner);
        b.SetSwitchBarStyle(c.style);
        b.AddItemWithTip(-1, "一", "", WM_COMMAND, 1, 0);
        b.AddItemWithTip(-1, "二", "", WM_COMMAND, 2, 0);
        // Set before SetColors, to show that an item's own colour survives a change of the
        // defaults.
        b.SetItemTextColor(1, 0x00AA00);
        // Each small number equals the colour index it must land in, because the argument order
        // differs from the index order: the fourth argument goes to Colour(5) and the sixth to
        // Colour(3).
        EXPECT_EQ(b.SetColors(c.background, 1, 2, 5, 7, 3, given4, 6, 8, 13, "Arial"), 2);
        EXPECT_EQ(b.Colour(0), c.background);
        EXPECT_EQ(b.Colour(1), 1u);
        EXPECT_EQ(b.Colour(2), 2u);
        EXPECT_EQ(b.Colour(3), 3u);
        EXPECT_EQ(b.Colour(5), 5u);
        EXPECT_EQ(b.Colour(6), 6u);
        EXPECT_EQ(b.Colour(7), 7u);
        EXPECT_EQ(b.Colour(8), 8u);
        EXPECT_EQ(b.Colour(9), c.colour9);
        EXPECT_EQ(b.Colour(4), c.colour4);
        EXPECT_EQ(b.LabelFont().GetLogFont().weight, c.weight);
        EXPECT_EQ(b.LabelFont().GetLogFont().height, 13);
        // Items without a colour of their own follow the new default label colour.
        EXPECT_EQ(b.ItemColour(0), 3u);
        EXPECT_EQ(b.ItemColour(1), 0x00AA00u);
    }
}

}  // namespace
