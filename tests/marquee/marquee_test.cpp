// The scrolling-information row: creation, items, stepping in virtual time, clicks, drawing.
#include "libs/marquee/marquee.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "support/testutil.h"

namespace {
using namespace marquee;

// The fixture places one row in a host window and runs it on virtual time, so a given AdvanceTime
// always yields the same offset. Items are added first and handed to the row by ApplyItems. The
// offset starts at minus the row's width, with the strip just outside the right edge, and grows by
// one pixel per step until the strip has passed and it starts over. Clicks come back to the host
// as posted messages, which is why the tests pump the loop before looking at them.
class Host : public plat::Window {
public:
    int clicks = 0;
    // These start values differ from what the click test expects, so a message that never came
    // cannot pass.
    WPARAM kind = 99;
    LPARAM value = -1;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The commas keep all three assignments under the one condition. The numbers are those the
        // tests give to CreateRowWindow, and the message still goes on to the base class.
        if (msg == 7429 || msg == 7430) ++clicks, kind = wp, value = lp;
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// Kind and number are what a click hands back, as the message's first and second parameter.
MarqueeTextItem Text(const char* s, unsigned number, COLORREF c = RGB(0, 0, 255)) {
    MarqueeTextItem t;
    t.kind = 2;
    t.number = number;
    std::strncpy(t.text, s, sizeof t.text - 1);
    t.colour = c;
    return t;
}

// The index is what Quote decides by; code and name serve only for the shown text.
MarqueeStockItem Stock(const char* code, const char* name, int index) {
    MarqueeStockItem s;
    s.market = 1;
    std::strncpy(s.code, code, sizeof s.code - 1);
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.index = index;
    return s;
}

// Index 1 rises, 2 falls, 3 has no trade yet, others are unknown.
bool Quote(const MarqueeStockItem& item, MarqueeQuote* q) {
    switch (item.index) {
    // The first figure is the current price and the second the previous close: 10.5 against 10.0
    // gives +0.50 and +5.00%.
    case 1: *q = {10.5, 10.0, 2}; return true;
    case 2: *q = {9.5, 10.0, 2}; return true;
    case 3: *q = {0, 3000.0, 2}; return true;
    default: return false;
    }
}

class MarqueeTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        // Virtual time is switched on before the row exists, so the row's steps follow AdvanceTime
        // and not the real clock.
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H29MarqueeHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{50, 50, 450, 120},
                                  nullptr));
        m = NewMarquee(&host, kMarqueeFast);
        ASSERT_NE(m, nullptr);
        m->SetStyleSwitch(TRUE);
        ASSERT_TRUE(m->CreateRowWindow(host.hwnd(), 7429, 0));
        m->SetQuoteCallback(&Quote);
        m->SetBackColor(RGB(250, 250, 250));
        m->SetSecondColor(RGB(0, 80, 200));
        m->SetQuoteColors(0, 0, RGB(255, 0, 0), RGB(0, 128, 0), RGB(220, 120, 60), RGB(0, 128, 128));
        // The width of 300 is where the starting offset of -300 in the tests below comes from.
        m->SetBounds(0, 0, 300, 22);
        const int space = 20;
        // With 20 ms a step, AdvanceTime(n * 20) moves the strip n pixels. The tests write their
        // times in this form.
        m->SetSpaceTime(&space);
        loop->PumpMessages();
    }
    void TearDown() override {
        // The row goes before the window it sits in, and the pump then delivers what is left in
        // the queue. ParentGoneBeforeDelete covers the opposite order.
        DelMarquee(m);
        host.DestroyWindow();
        loop->PumpMessages();
    }
    void Fill() {
        // Clearing first leaves exactly these two text items, numbered 1 and 2, however often this
        // is called.
        m->ClearTextItems();
        const MarqueeTextItem a = Text("央行公开市场操作", 1), b = Text("沪指收涨", 2);
        m->AddTextItem(&a);
        m->AddTextItem(&b);
        m->ApplyItems();
    }

    plat::EventLoop* loop = nullptr;
    Host host;
    Marquee* m = nullptr;
};

TEST(MarqueeRecords, SizesAsExchanged) {
    // These records are passed across a library boundary, so any change to a field that alters the
    // size also has to be made on the other side.
    EXPECT_EQ(sizeof(MarqueeTextItem), 528u);
    EXPECT_EQ(sizeof(MarqueeStockItem), 46u);
}

TEST(MarqueeRecords, NewMarqueeByKind) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window parent;
    ASSERT_TRUE(parent.CreateEx(0, "QOVA_H29MarqueeKind", "", WS_POPUP, plat::Rect{0, 0, 100, 30}, nullptr));
    struct C {
        plat::Window* parent;
        int kind;
        bool made;
    } cases[] = {{&parent, kMarqueeFast, true}, {&parent, kMarqueeSlow, true}, {&parent, 0, false},
                 {&parent, 199, false}, {nullptr, kMarqueeFast, false}};
    for (const C& c : cases) {
        Marquee* mq = NewMarquee(c.parent, c.kind);
        EXPECT_EQ(mq != nullptr, c.made) << c.kind;
        // In the refused cases this is given null, which it has to accept.
        DelMarquee(mq);
    }
    DelMarquee(nullptr);
    parent.DestroyWindow();
}

TEST(MarqueeRecords, ParentGoneBeforeDelete) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window parent;
    ASSERT_TRUE(parent.CreateEx(0, "QOVA_H29MarqueeGone", "", WS_POPUP, plat::Rect{0, 0, 100, 30}, nullptr));
    Marquee* mq = NewMarquee(&parent, kMarqueeSlow);
    ASSERT_TRUE(mq->CreateRowWindow(parent.hwnd(), 7430, 0));
    EXPECT_FALSE(mq->CreateRowWindow(parent.hwnd(), 7430, 0));  // one row window only
    // Destroying the parent takes the row window with it, but the marquee object lives on. It has
    // to forget the window, skip calls that need one, and still be deleted by its owner.
    parent.DestroyWindow();
    EXPECT_EQ(mq->RowWindow(), nullptr);
    mq->SetBounds(0, 0, 50, 20);  // skipped without a window
    DelMarquee(mq);
}

TEST_F(MarqueeTest, StepsOnePixelPerSpaceTime) {
    Fill();
    EXPECT_EQ(m->Offset(), -300);
    struct C {
        int ms;
        int offset;
    } cases[] = {{200, -290}, {400, -270}, {20, -269}};
    // The cases build on each other: 200 ms is 10 steps from -300 to -290, 400 ms is 20 more to
    // -270, and 20 ms is a single step to -269.
    for (const C& c : cases) {
        loop->AdvanceTime(c.ms);
        EXPECT_EQ(m->Offset(), c.offset);
    }
}

TEST_F(MarqueeTest, PropertyOfOwnRowSetsStepTime) {
    struct C {
        // The fixture's row is the fast kind, so the slow setting of 80 leaves it at 50. A value
        // of 0 is raised to the least step time and not taken as it stands.
        int id, value, want;
    } cases[] = {{kPropFastSpace, 50, 50}, {kPropSlowSpace, 80, 50}, {kPropFastSpace, 0, kMinStepMs}};
    for (const C& c : cases) {
        m->SetProperty(c.id, c.value);
        EXPECT_EQ(m->StepMs(), c.want);
    }
    m->SetSpaceTime(nullptr);  // ignored
    EXPECT_EQ(m->StepMs(), kMinStepMs);
}

TEST_F(MarqueeTest, EmptyBoundsHideAndStopTheRow) {
    Fill();
    // An empty rectangle both hides the row and halts its stepping, so the offset stays where it
    // was while time goes on.
    m->SetBounds(0, 0, 0, 0);
    EXPECT_FALSE(m->RowWindow()->IsWindowVisible());
    const int before = m->Offset();
    loop->AdvanceTime(200);
    EXPECT_EQ(m->Offset(), before);
    m->SetBounds(0, 0, 300, 22);
    EXPECT_TRUE(m->RowWindow()->IsWindowVisible());
}

TEST_F(MarqueeTest, ByItemScrollingStopsAtEachHead) {
    Fill();
    m->SetScrollType(kScrollByItem);
    // The stop time counts steps, not milliseconds: the row rests for 5 * 20 ms at an item's head,
    // and the step after that moves it to 1.
    m->SetStopTime(5);
    loop->AdvanceTime(300 * 20);  // head of the first item at the left edge
    EXPECT_EQ(m->Offset(), 0);
    loop->AdvanceTime(5 * 20);  // waiting
    EXPECT_EQ(m->Offset(), 0);
    loop->AdvanceTime(20);
    EXPECT_EQ(m->Offset(), 1);
}

TEST_F(MarqueeTest, WrapsAroundAfterTheStrip) {
    Fill();
    // One round is the row's width plus the strip's: the offset climbs from -300 to the strip's
    // end, where it goes back to -300.
    loop->AdvanceTime(static_cast<std::int64_t>(300 + m->StripWidth()) * 20);
    EXPECT_EQ(m->Offset(), -300);
}

TEST_F(MarqueeTest, InstrumentItemsWithFigures) {
    m->SetInfoType(kInfoTextAndStocks);
    const MarqueeStockItem s[] = {Stock("600000", "浦发银行", 1), Stock("000001", "平安银行", 2),
                                  Stock("999999", "上证指数", 3), Stock("123456", "未知", 7)};
    // Index 7 is unknown to Quote, so that item shows its code and name without figures.
    for (const auto& it : s) m->AddStockItem(&it);
    m->ApplyItems();
    const auto t = m->ShownTexts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "600000 浦发银行 10.50 +0.50 +5.00%");
    EXPECT_EQ(t[1], "000001 平安银行 9.50 -0.50 -5.00%");
    EXPECT_EQ(t[2], "999999 上证指数 3000.00");  // no trade: the previous close, no change
    EXPECT_EQ(t[3], "123456 未知");
    // The change of type works at once, without ApplyItems. No text items were added, so nothing
    // remains to be shown.
    m->SetInfoType(kInfoText);
    EXPECT_TRUE(m->ShownTexts().empty());
}

TEST_F(MarqueeTest, UnterminatedFieldsAreCut) {
    MarqueeTextItem t;
    // The fields are filled to the last byte, with no closing zero, so reading them as plain
    // strings would run past their end. The lengths expected below are where the row has to stop.
    std::memset(t.text, 'a', sizeof t.text);
    t.kind = 4;
    MarqueeStockItem s;
    std::memset(s.code, '1', sizeof s.code);
    std::memset(s.name, 'n', sizeof s.name);
    m->SetInfoType(kInfoTextAndStocks);
    m->AddTextItem(&t);
    m->AddStockItem(&s);
    m->AddTextItem(nullptr);
    m->ApplyItems();
    const auto shown = m->ShownTexts();
    // Two items and not three: the null one is skipped.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].size(), 255u);
    EXPECT_EQ(shown[1], std::string(19, '1') + " " + std::string(20, 'n'));
}

TEST_F(MarqueeTest, ClickPostsIdWithItemNumber) {
    Fill();
    // After 310 steps the offset is 10, so a click at x = 5 falls on pixel 15 of the strip, inside
    // the first item.
    loop->AdvanceTime(310 * 20);  // first item's head 10 pixels left of the edge
    plat::Point p{5, 10};
    // Simulated input works in screen coordinates, so the point is converted from the row's own.
    m->RowWindow()->ClientToScreen(p);
    plat::input::Click(VK_LBUTTON, p);
    loop->PumpMessages();
    EXPECT_EQ(host.clicks, 1);
    EXPECT_EQ(host.kind, 2u);
    EXPECT_EQ(host.value, 1);
}

TEST_F(MarqueeTest, CompanionPausesAndNotifies) {
    ASSERT_TRUE(m->CreateCompanionWindow(host.hwnd(), 7431, 1));
    Fill();
    ASSERT_NE(m->CompanionWindow(), nullptr);
    // The companion window takes 14 pixels of the row's 300, and the click at x = 7 hits its
    // middle.
    EXPECT_EQ(m->RowWindow()->GetClientRect().Width(), 300 - 14);
    plat::Point p{7, 10};
    m->CompanionWindow()->ClientToScreen(p);
    plat::input::Click(VK_LBUTTON, p);
    loop->PumpMessages();
    EXPECT_TRUE(m->Paused());
    const int before = m->Offset();
    loop->AdvanceTime(200);
    EXPECT_EQ(m->Offset(), before);
}

TEST_F(MarqueeTest, DrawsMidScrollAndSavesArtefact) {
    m->SetInfoType(kInfoTextAndStocks);
    const MarqueeStockItem s = Stock("600000", "浦发银行", 1);
    m->AddStockItem(&s);
    Fill();
    // 360 steps from -300 bring the offset to 60: the row is filled from its left edge and the
    // first 60 pixels have scrolled out.
    loop->AdvanceTime(360 * 20);
    plat::Bitmap b(300, 22);
    plat::Dc dc(b);
    // Drawing into a bitmap of the row's size gives pixels that can be read back without going
    // through the screen.
    m->Draw(dc, 300, 22);
    int blue = 0, bg = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 300; ++x) {
            const COLORREF c = b.GetPixel(x, y);  // text is smoothed: count clearly blue pixels
            blue += GetBValue(c) > 200 && GetRValue(c) < 120 && GetGValue(c) < 120;
            bg += b.GetPixel(x, y) == RGB(250, 250, 250);
        }
    EXPECT_GT(blue, 0);
    // More than half of the 6600 pixels must keep the background colour, which would catch a row
    // painted over.
    EXPECT_GT(bg, 300 * 22 / 2);
    EXPECT_EQ(b.GetPixel(299, 0), RGB(250, 250, 250));
    EXPECT_TRUE(b.SavePng((qtest::ArtifactDir() / "marquee_mid_scroll.png").string()));
}

}  // namespace
