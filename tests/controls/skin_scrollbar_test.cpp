// The skinned scroll bar: thumb geometry in paint and in the mouse code, arrow
// steps, drags and their notifications, range edge cases and the painted face.
#include "controls/skin_scrollbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "support/testutil.h"

namespace {

// Records the position and the extra value of both scroll messages in order of arrival, then
// passes them on to the base class.
class Owner : public plat::Window {
public:
    struct Note {
        WPARAM pos;
        LPARAM extra;
    };
    std::vector<Note> notes;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_SCROLLBAR_VPOS || msg == UM_SCROLLBAR_HPOS) notes.push_back({wp, lp});
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

constexpr COLORREF kLightBack = 0xFFFFFF;

class SkinScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(owner.CreateEx(0, "QOVA_H18SbOwner", "", WS_POPUP | WS_VISIBLE, plat::Rect{100, 100, 400, 400},
                                   nullptr));
    }
    void TearDown() override {
        bar.DestroyWindow();
        owner.DestroyWindow();
        loop->PumpMessages();
    }
    // The range is 0 to count - 1. It is set before the position because SetPos clamps to the
    // range in force. A nonzero orientation selects the horizontal message. The bar must not exist
    // yet, so tests that call Make again destroy it first.
    void Make(int count, int orientation = SkinScrollBar::kVertical, plat::Rect r = plat::Rect{10, 10, 26, 210}) {
        ASSERT_TRUE(bar.CreateBar(&owner, r, 5));
        bar.SetNotify(orientation, owner.hwnd(), orientation ? UM_SCROLLBAR_HPOS : UM_SCROLLBAR_VPOS, 77);
        bar.SetSchemeColor(0, FALSE, kLightBack, 0);
        bar.SetRange(0, count - 1, FALSE);
        bar.SetPos(0, TRUE);
        loop->PumpMessages();
    }
    // The input functions take screen coordinates, while the tests give points within the bar.
    plat::Point At(int x, int y) {
        plat::Point p{x, y};
        bar.ClientToScreen(p);
        return p;
    }
    // x = 8 is the middle of the 16-pixel bar. The move comes first, so the mouse is already there
    // when the button goes down.
    void Press(int y) {
        plat::input::MouseMove(At(8, y));
        plat::input::MouseDown(VK_LBUTTON, At(8, y));
        loop->PumpMessages();
    }
    void MoveTo(int y) {
        plat::input::MouseMove(At(8, y));
        loop->PumpMessages();
    }
    void Release(int y) {
        plat::input::MouseUp(VK_LBUTTON, At(8, y));
        loop->PumpMessages();
    }

    plat::EventLoop* loop = nullptr;
    Owner owner;
    SkinScrollBar bar;
};

// The thumb is track / count, rounded, but held at 40 when that is too short: 166 / 100 gives 40,
// 166 / 3 = 55.3 gives 55. The step is the rest of the track divided by count - 1 and uses the
// unrounded length. Painting measures the track from 17 to 183, the mouse code from 15 to 185, so
// the two results differ.
TEST_F(SkinScrollBarTest, ThumbGeometryInPaintAndOnPress) {
    struct Case {
        int count;
        int paintThumb;
        float paintStep;
        int pressThumb;
        float pressStep;
    };
    // 16 x 200: painted track 166, the mouse code's track 170.
    const Case cases[] = {
        {100, 40, (166.0f - 40.0f) / 99.0f, 40, (170.0f - 40.0f) / 99.0f},
        {3, 55, (166.0f - 166.0f / 3.0f) / 2.0f, 57, (170.0f - 170.0f / 3.0f) / 2.0f},
        {2, 83, (166.0f - 83.0f) / 1.0f, 85, (170.0f - 85.0f) / 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Make(c.count);
        EXPECT_EQ(bar.ThumbLength(), c.paintThumb);
        EXPECT_NEAR(bar.PixelsPerStep(), c.paintStep, 1e-4);
        // At position 0 the thumb starts at y 17, right below the up arrow.
        EXPECT_EQ(bar.ThumbRect(), (plat::Rect{1, 17, 15, 17 + c.paintThumb}));
        // A press on the thumb at position 0 keeps the position: no repaint, so the
        // values stored are the mouse code's own.
        Press(20);
        EXPECT_TRUE(bar.IsDragging());
        EXPECT_EQ(bar.GetPos(), 0);
        EXPECT_EQ(bar.ThumbLength(), c.pressThumb);
        EXPECT_NEAR(bar.PixelsPerStep(), c.pressStep, 1e-4);
        Release(20);
        EXPECT_FALSE(bar.IsDragging());
        EXPECT_EQ(plat::GetCapture(), nullptr);
        EXPECT_TRUE(owner.notes.empty());
        // The next round calls Make on the same bar object, so its window has to go first.
        bar.DestroyWindow();
    }
}

TEST_F(SkinScrollBarTest, ArrowStepsAndTheirEnds) {
    struct Case {
        const char* name;
        int start;
        int y;           // press point along the bar
        int expectPos;
        bool notified;
    };
    // Arrow zone of the mouse code: a = 14, so y <= 15 steps back and y > 185 forward.
    const Case cases[] = {
        {"up at 0", 0, 5, 0, false},
        {"up edge of zone", 3, 15, 2, true},
        {"down at last", 99, 195, 99, false},
        {"down from 0", 0, 186, 1, true},
        {"up from 50", 50, 1, 49, true},
    };
    Make(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner outlives the rounds, so notes of the previous case are dropped. SetPos itself
        // adds none, which leaves just those caused by the press.
        owner.notes.clear();
        bar.SetPos(c.start, TRUE);
        Press(c.y);
        Release(c.y);
        EXPECT_EQ(bar.GetPos(), c.expectPos);
        // At either end the press leaves the position as it was, and an unchanged position sends
        // no note.
        ASSERT_EQ(owner.notes.size(), c.notified ? 1u : 0u);
        if (c.notified) {
            EXPECT_EQ(owner.notes[0].pos, static_cast<WPARAM>(c.expectPos));
            EXPECT_EQ(owner.notes[0].extra, 77);
        }
        EXPECT_FALSE(bar.IsDragging());
    }
}

TEST_F(SkinScrollBarTest, DragSendsOneNoteForAJumpAndClampsAtTheEnds) {
    Make(100);
    Press(20);  // on the thumb at position 0: nothing changes
    EXPECT_TRUE(owner.notes.empty());
    // One move across many positions: start = 120 - 20 = 100, (100 - 15) / (130 / 99) = 64.7.
    MoveTo(120);
    // The jump from 0 to 65 gives a single note with the final position, not one per position
    // passed; 64.7 is rounded to the nearest.
    ASSERT_EQ(owner.notes.size(), 1u);
    EXPECT_EQ(owner.notes[0].pos, 65u);
    EXPECT_EQ(owner.notes[0].extra, 77);
    EXPECT_EQ(bar.GetPos(), 65);
    // Far past the end, outside the window while captured.
    MoveTo(400);
    ASSERT_EQ(owner.notes.size(), 2u);
    EXPECT_EQ(owner.notes[1].pos, 99u);
    MoveTo(420);  // still pinned: no second note
    EXPECT_EQ(owner.notes.size(), 2u);
    // Above the bar the computed position is negative and is held at 0. Capture keeps these
    // outside moves coming to the bar.
    MoveTo(-60);
    ASSERT_EQ(owner.notes.size(), 3u);
    EXPECT_EQ(owner.notes[2].pos, 0u);
    Release(-60);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    MoveTo(150);  // not dragging any more
    EXPECT_EQ(owner.notes.size(), 3u);
}

TEST_F(SkinScrollBarTest, ProgrammaticChangesNeverNotify) {
    Make(10);
    // Ten positions end at 9, so 50 is cut to 9.
    bar.SetPos(50, TRUE);
    EXPECT_EQ(bar.GetPos(), 9);
    bar.SetPos(-4, TRUE);
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetRange(0, 3, TRUE);
    EXPECT_EQ(bar.GetCount(), 4);
    // Pumping before the check means that a posted note would be caught as well as a sent one.
    loop->PumpMessages();
    EXPECT_TRUE(owner.notes.empty());
}

TEST_F(SkinScrollBarTest, EmptyRangeHoldsOnePositionAndNoThumb) {
    Make(100);
    // 0 to -1 would make zero positions, but the count is held at 1, so position 0 stays valid.
    bar.SetRange(0, -1, FALSE);
    EXPECT_EQ(bar.GetCount(), 1);
    bar.SetPos(5, FALSE);
    EXPECT_EQ(bar.GetPos(), 0);
    // Both calls above passed FALSE for the repaint, so the new state has to be painted before its
    // pixels are read.
    bar.Redraw();
    // No thumb: the middle of the track shows only the background gradient.
    const COLORREF light = bar.GetColour(SkinScrollBar::kLightEdge);
    const COLORREF dark = bar.GetColour(SkinScrollBar::kDarkEdge);
    // These rows lie inside the painted track (17 to 183). Column 5 would cross the light top and
    // dark bottom edge of a thumb.
    for (int y = 18; y < 182; ++y) {
        const COLORREF c = bar.BackingPixel(5, y);
        ASSERT_NE(c, light) << y;
        ASSERT_NE(c, dark) << y;
    }
    // Two presses on the track, one on the down arrow and one on the up arrow; with a single
    // position none of them can move the bar.
    for (int y : {20, 100, 186, 5}) {
        Press(y);
        Release(y);
    }
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_TRUE(owner.notes.empty());
}

TEST_F(SkinScrollBarTest, SchemeColoursFromTheBackground) {
    Make(10);
    bar.SetSchemeColor(0, FALSE, 0xFFFFFF, 0);
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kFrame), 0xDCDCDCu);
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kFaceEnd), 0xCDBFBEu);
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kGrip), 0xFFFFFFu);
    // The lightened frame is rounded to the nearest value: for the 30, 225 * 60 / 255 = 52.9 adds
    // 53.
    const COLORREF b = RGB(20, 30, 40);
    bar.SetSchemeColor(0xFFFFFF, TRUE, b, 0xFFFFFF);
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kBackStart), b);
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kFaceEnd), b);
    // LightenColor(60, b): each channel + (255 - channel) * 60 / 255.
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kFrame), RGB(20 + 55, 30 + 53, 40 + 51));
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kGlyph), 0xA2958Eu);
    EXPECT_EQ(bar.GetColour(SkinScrollBar::kGrip), 0xB0A69Fu);
}

TEST_F(SkinScrollBarTest, PaintedFaceAndArtefact) {
    Make(100);
    bar.SetPos(0, TRUE);
    const COLORREF light = bar.GetColour(SkinScrollBar::kLightEdge);
    const COLORREF dark = bar.GetColour(SkinScrollBar::kDarkEdge);
    EXPECT_EQ(bar.BackingPixel(0, 100), bar.GetColour(SkinScrollBar::kFrame));
    // Up arrow (1,1)-(15,17): dark bottom edge at y 16; thumb 17..57: light top, dark bottom.
    EXPECT_EQ(bar.BackingPixel(5, 16), dark);
    // The arrow's dark edge at 16 and the thumb's light edge at 17 touch: there is no gap at
    // position 0.
    EXPECT_EQ(bar.BackingPixel(5, 17), light);
    // The thumb is 40 long from y 17, so its last row is 56; row 58 below is already track.
    EXPECT_EQ(bar.BackingPixel(5, 56), dark);
    EXPECT_EQ(bar.BackingPixel(3, 18), bar.GetColour(SkinScrollBar::kInnerFill));
    EXPECT_NE(bar.BackingPixel(5, 58), dark);
    // Down arrow (1,183)-(15,199).
    EXPECT_EQ(bar.BackingPixel(5, 183), light);
    EXPECT_EQ(bar.BackingPixel(5, 198), dark);

    // A sheet: vertical bars at positions 0, 50, 99 on light and dark schemes, and a horizontal one.
    plat::Bitmap sheet(160, 240);
    // Six bars 16 wide at steps of 22 from x 4 end at 130. They reach down to y 204, which leaves
    // room for the 150 x 16 horizontal bar at y 214.
    sheet.Fill(RGB(128, 128, 128));
    plat::Dc out(sheet);
    int x = 4;
    for (COLORREF back : {kLightBack, COLORREF{RGB(16, 16, 24)}}) {
        bar.SetSchemeColor(0, FALSE, back, 0);
        for (int pos : {0, 50, 99}) {
            bar.SetPos(pos, TRUE);
            // The copy is taken for each position, before the next SetPos repaints the backing
            // image.
            const plat::Bitmap img = bar.BackingImage().Copy(bar.GetClientRect());
            out.DrawBitmap(x, 4, img);
            x += 22;
        }
    }
    bar.DestroyWindow();
    Make(100, SkinScrollBar::kHorizontal, plat::Rect{10, 10, 160, 26});
    bar.SetPos(30, TRUE);
    out.DrawBitmap(4, 214, bar.BackingImage().Copy(bar.GetClientRect()));
    // Only the saving is checked; the look of the sheet is left to the eye.
    EXPECT_TRUE(sheet.SavePng((qtest::ArtifactDir() / "skin_scrollbar.png").string()));
}

}  // namespace
