// Mark and rise/fall colours, the instrument mark, notices, the zoom frame and
// the colour refresh of views.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/ui_helpers.h"
#include "controls/view_colors.h"
#include "controls_fixture.h"
#include "platform/window.h"

using ctltest::Ink;
using ctltest::PaintTest;

namespace {

// Every slot its own colour, so that a lookup shows which slot it read.
void NumberTheSlots() {
    // Red carries the slot number, so slot 18 becomes RGB(18, 118, 7) and a failed comparison can
    // be traced back to its slot.
    for (int i = 0; i < kColorTableSize; ++i) g_ColorTable[i] = RGB(i, 100 + i, 7);
}

// The slots are numbered before the case table is built, because the table copies its colours out
// of g_ColorTable. Marks 1 and 4 have a fixed colour with a blue byte of 0xFF; numbered slots have
// 7 there, so the two cannot be confused. Marks 0 and 200 share slot 36 with mark 7.
TEST(UiColours, MarkColours) {
    NumberTheSlots();
    const std::pair<int, COLORREF> cases[] = {
        {1, 0xFFFF00}, {4, 0xFFFF00}, {2, g_ColorTable[7]}, {5, g_ColorTable[7]}, {3, g_ColorTable[18]},
        {6, g_ColorTable[18]}, {7, g_ColorTable[36]}, {0, g_ColorTable[36]}, {200, g_ColorTable[36]}};
    for (auto [mark, colour] : cases) EXPECT_EQ(GetMarkColor(mark), colour) << mark;
}

// Slot 31 means a rise, 32 a fall and 33 no change. A gap of 0.00005 still counts as no change and
// 0.0002 as a move, so the tolerance lies between the two.
TEST(UiColours, UpDownTolerance) {
    NumberTheSlots();
    struct Case {
        float value, reference;
        int slot;
    };
    const Case cases[] = {{10.0f, 10.00005f, 33}, {10.01f, 10.0f, 31}, {10.0f, 10.01f, 32},
                          {10.0f, 10.0f, 33},     {0.0002f, 0.0f, 31}, {-0.0002f, 0.0f, 32}};
    for (const Case& c : cases) EXPECT_EQ(GetUpDownColor(c.value, c.reference), g_ColorTable[c.slot]) << c.value;
}

class MarkTest : public PaintTest {
protected:
    void TearDown() override {
        // The hook set by a test captures a local vector by reference, and that vector is gone by
        // the time TearDown runs.
        SetMarkTipHook(nullptr);
        PaintTest::TearDown();
    }
    InstrumentRecord rec_{};
};

TEST_F(MarkTest, NoMarkDrawsNothing) {
    // Starting at 5 x 5 shows that the size is reset to zero, not just left alone. rec_ is
    // value-initialised, so its mark is 0.
    plat::Size size{5, 5};
    EXPECT_EQ(DrawStockMark(&size, &rec_, dc_.get(), 10, 10), plat::Size{});
    EXPECT_EQ(size, plat::Size{});
    EXPECT_EQ(DrawStockMark(&size, nullptr, dc_.get(), 10, 10), plat::Size{});
    EXPECT_EQ(Ink(bmp_, kBg), plat::Rect{});
}

TEST_F(MarkTest, GlyphsInTheMarkColour) {
    for (int mark = 1; mark <= 8; ++mark) {
        SCOPED_TRACE(mark);
        Clear();
        rec_.mark = static_cast<std::uint8_t>(mark);
        plat::Size size;
        DrawStockMark(&size, &rec_, dc_.get(), 20, 20);
        EXPECT_GT(size.cx, 0);
        const plat::Rect ink = Ink(bmp_, kBg);
        ASSERT_FALSE(ink.IsEmpty());
        // The ink must stay inside the box that starts at the drawing position and has the
        // reported size.
        EXPECT_GE(ink.left, 20);
        EXPECT_GE(ink.top, 20);
        EXPECT_LE(ink.right, 20 + size.cx);
        EXPECT_LE(ink.bottom, 20 + size.cy);
        if (mark != 7) {  // the letter is smoothed
            EXPECT_GT(ctltest::CountColor(bmp_, GetMarkColor(mark)), 0);
        }
    }
}

TEST_F(MarkTest, TextMarkRegistersItsHotSpot) {
    std::vector<std::pair<plat::Rect, std::string>> spots;
    SetMarkTipHook([&](const plat::Rect& r, const std::string& t) { spots.emplace_back(r, t); });
    // Font 1 is selected before measuring, so that "T" has the extent DrawStockMark should report
    // for mark 7.
    plat::Font* old = g_DrawHelper.SelectFont(dc_.get(), 1);
    const plat::Size t = dc_->GetTextExtent("T");
    rec_.mark = 7;
    const plat::Size size = DrawStockMark(nullptr, &rec_, dc_.get(), 30, 12, plat::Point{100, 50}, "已标记");
    EXPECT_EQ(size, t);
    ASSERT_EQ(spots.size(), 1u);
    // The point (100, 50) is added to the drawing position (30, 12), giving (130, 62). The hot
    // spot then reaches 10 beyond the letter on the left and right and 2 above and below, hence
    // 120 and 60 for its top left corner.
    EXPECT_EQ(spots[0].first, (plat::Rect{120, 60, 130 + t.cx + 10, 62 + t.cy + 2}));
    EXPECT_EQ(spots[0].second, "已标记");
    rec_.mark = 2;  // other marks have no tip
    DrawStockMark(nullptr, &rec_, dc_.get(), 30, 12);
    EXPECT_EQ(spots.size(), 1u);
    g_DrawHelper.RestoreFont(dc_.get(), old);
}

TEST_F(PaintTest, NoticesAreCentredInTheTextColour) {
    const plat::Rect r{0, 0, 120, 60};
    DrawCenteredText(dc_.get(), r, "%d%%", 50);
    plat::Rect ink = Ink(bmp_, kBg);
    ASSERT_FALSE(ink.IsEmpty());
    // The middle of the 120 x 60 rectangle is (60, 30). The tolerances allow for glyphs that do
    // not fill their text cell evenly.
    EXPECT_NEAR((ink.left + ink.right) / 2, 60, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4);
    EXPECT_EQ(dc_->GetTextColor(), SchemeColor(9));
    EXPECT_EQ(dc_->GetCurrentFont(), plat::Font::Stock(SYSTEM_FONT)) << "the font is put back";

    Clear();
    DrawInsetText(dc_.get(), r, "%s", "一段需要换行的很长的说明文字一段需要换行的很长的说明文字");
    ink = Ink(bmp_, kBg);
    ASSERT_FALSE(ink.IsEmpty());
    // The inset is 6 on each side, so the right limit is 120 - 6 = 114.
    EXPECT_GE(ink.left, 6);
    EXPECT_LE(ink.right, 114);
    EXPECT_GE(ink.top, 6);
    EXPECT_GT(ink.Height(), 20) << "wrapped onto more lines";

    Clear();
    DrawHKOnlyNotice(dc_.get(), plat::Rect{0, 0, 120, 60});
    EXPECT_FALSE(Ink(bmp_, kBg).IsEmpty());
}

TEST(UiZoom, FramesAreErasedAgain) {
    ctltest::UseColorSet(1);
    plat::Window w;
    ASSERT_TRUE(w.CreateEx(0, "qova_zoom_test", "", WS_POPUP, plat::Rect{0, 0, 200, 150}, nullptr));
    plat::Dc* dc = w.GetDC();
    dc->FillSolidRect(w.GetClientRect(), RGB(30, 60, 90));
    w.ReleaseDC(dc);
    // Both animations are compared with this one snapshot, so a single frame pixel left behind by
    // either run makes the test fail.
    const plat::Bitmap before = w.BackingImage();
    AnimateZoomRect(&w, plat::Rect{90, 70, 110, 80}, plat::Rect{10, 10, 190, 140});  // grows
    EXPECT_TRUE(w.BackingImage().SamePixels(before));
    AnimateZoomRect(&w, plat::Rect{10, 10, 190, 140}, plat::Rect{90, 70, 110, 80});  // shrinks
    EXPECT_TRUE(w.BackingImage().SamePixels(before));
    w.DestroyWindow();
}

// ---- Colour refresh of views ---------------------------------------------------

// A view that answers to a run-time class name of our choice.
class StandInView : public plat::Window {
public:
    // The class record belongs to the object, not to the C++ type, so four views of this one type
    // can report four different names.
    explicit StandInView(const char* className)
        : cls_{className, plat::Window::StaticClass(), nullptr} {}
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_SCHEME_CHANGED) ++schemeMessages;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int schemeMessages = 0;

private:
    plat::RuntimeClass cls_;
};

TEST(ViewColors, ReceiversByRunTimeClass) {
    ResetViewColorReceivers();
    StandInView com("CComView"), com2("CComView2"), grid("CGridView"), other("CTextView");
    for (StandInView* v : {&com, &com2, &grid, &other})
        ASSERT_TRUE(v->CreateEx(0, "qova_view_test", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    std::vector<int> recolours;
    // The receiver notes 1 for the grid view and 0 for another, so a result of exactly {1} proves
    // one call with the right view.
    SetViewColorReceiver("CGridView", [&](plat::Window& v) { recolours.push_back(&v == &grid ? 1 : 0); });
    const std::vector<plat::Window*> views = {&com, &com2, &grid, &other, nullptr};
    // The two CComView classes get the scheme message without being registered, the grid goes to
    // its receiver instead, and CTextView gets neither. The null entry must be passed over.
    for (plat::Window* v : views) RefreshViewColors(v);
    EXPECT_EQ(com.schemeMessages, 1);
    EXPECT_EQ(com2.schemeMessages, 1);
    EXPECT_EQ(grid.schemeMessages, 0);
    EXPECT_EQ(other.schemeMessages, 0);
    EXPECT_EQ(recolours, std::vector<int>{1});
    // Besides testing that a removed receiver is no longer called, this drops the lambda before
    // the locals it refers to go out of scope.
    ResetViewColorReceivers();
    RefreshViewColors(&grid);
    EXPECT_EQ(recolours.size(), 1u);
    for (StandInView* v : {&com, &com2, &grid, &other}) v->DestroyWindow();
}

}  // namespace
