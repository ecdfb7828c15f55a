// Drawing through Dc on a Bitmap, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

using namespace plat;

namespace {

// Draws on small in-memory bitmaps through Dc and reads the pixels back, against values worked out
// by hand or computed in the test. The helpers supply a white or varied start image, count the
// pixels of one colour and find the box around the ink, so extent and exact pixel count can be
// checked together. Pens, brushes and fonts are selected by address and stay in scope while they
// are drawn with. XOR tests draw the same thing twice and expect the start image back. The end of
// the file draws a larger picture, sends it through a PNG file and checks the fixed system tables.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

Bitmap WhiteBitmap(int w, int h) {
    Bitmap b(w, h);
    b.Fill(kWhite);
    return b;
}

int Count(const Bitmap& b, COLORREF c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
    return n;
}

// Bounding box of the pixels that are not the background (nor the second one).
Rect Ink(const Bitmap& b, COLORREF bg = kWhite, COLORREF bg2 = kWhite) {
    // Starts inside out, with left and top at the far edge and right and bottom at 0, so the first
    // ink pixel sets all four. Right and bottom are exclusive: a lone pixel at (3, 4) gives {3, 4,
    // 4, 5}. If no ink is found the box stays empty and a zero Rect is returned.
    Rect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != bg && b.GetPixel(x, y) != bg2) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.IsEmpty() ? Rect{} : r;
}

// A busy background so that XOR and blits are checked against varied pixels.
Bitmap BusyBitmap(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB(x * 7 % 256, y * 5 % 256, (x * y) % 256));
    return b;
}

// A positive height asks for the height of the whole cell, as in GDI, where a negative one would
// ask for the character height. The text tests count on the resulting grid: 12 pixels per line, 12
// per Chinese character and 6 per Latin one.
Font Song12() {
    Font f;
    LogFont lf;
    lf.height = 12;
    lf.faceName = "宋体";
    f.CreateFontIndirect(lf);
    return f;
}

}  // namespace

// ---- Lines -------------------------------------------------------------------------

TEST(DcLine, EndPointIsNotDrawnAndEveryStepSetsOnePixel) {
    struct Case {
        Point from, to;
    };
    // Covers both directions along each axis, two exact diagonals, and one shallow and one steep
    // slope, since a line steps along its longer axis.
    const Case cases[] = {
        {{2, 5}, {30, 5}},  {{30, 6}, {2, 6}},   {{4, 1}, {4, 28}},  {{5, 28}, {5, 1}},
        {{1, 1}, {25, 25}}, {{25, 2}, {1, 26}},  {{3, 3}, {31, 12}}, {{10, 30}, {14, 2}},
    };
    for (const Case& c : cases) {
        Bitmap b = WhiteBitmap(32, 32);
        Dc dc(b);
        dc.MoveTo(c.from);
        dc.LineTo(c.to);
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        EXPECT_EQ(b.GetPixel(c.from.x, c.from.y), kBlack);
        EXPECT_EQ(b.GetPixel(c.to.x, c.to.y), kWhite);
        // One pixel per step of the longer axis, without the end point: (3, 3) to (31, 12) has
        // steps of 28 and 9, so 28 pixels. A gap or a doubled step would change the count.
        EXPECT_EQ(Count(b, kBlack), std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y)));
        // The position moves to the end point although that pixel is not drawn, so a following
        // LineTo starts by setting it.
        EXPECT_EQ(dc.GetCurrentPosition(), c.to);
    }
}

TEST(DcLine, ZeroLengthLineDrawsNothingAndConsecutiveLinesJoin) {
    Bitmap b = WhiteBitmap(20, 20);
    Dc dc(b);
    dc.MoveTo(5, 5);
    dc.LineTo(5, 5);
    EXPECT_EQ(Count(b, kBlack), 0);
    // An L of two segments: the corner is set once (by the second segment).
    dc.LineTo(15, 5);
    dc.LineTo(15, 15);
    // The first segment sets x 5 to 14 on row 5, the second y 5 to 14 in column 15, ten pixels
    // each. The corner (15, 5) is the first one's undrawn end and the second one's start.
    EXPECT_EQ(Count(b, kBlack), 20);
    EXPECT_EQ(b.GetPixel(15, 5), kBlack);
    EXPECT_EQ(b.GetPixel(15, 15), kWhite);
}

TEST(DcLine, CosmeticStylesSetExactlyThePatternPixels) {
    struct Case {
        int style;
        std::vector<int> runs;  // on, off, on, off...
    };
    // Run lengths are in pixels and begin with an "on" run. PS_DASHDOT, for instance, repeats
    // every 9 + 6 + 3 + 6 = 24 pixels.
    const Case cases[] = {
        {PS_DOT, {3, 3}},
        {PS_DASH, {18, 6}},
        {PS_DASHDOT, {9, 6, 3, 6}},
        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
        {PS_ALTERNATE, {1, 1}},
        {PS_SOLID, {1}},
    };
    for (const Case& c : cases) {
        std::string expected;
        while (expected.size() < 100) {
            bool on = true;
            for (int r : c.runs) {
                expected.append(static_cast<std::size_t>(r), on || c.runs.size() == 1 ? '#' : '.');
                on = !on;
            }
        }
        // Whole periods are appended until there are at least 100 characters, so the string can
        // overshoot: a period of 24 ends at 120 and has to be cut.
        expected.resize(100);
        for (int mode : {TRANSPARENT, OPAQUE}) {
            // One column wider than the line, so that the undrawn end point at x = 100 can be
            // checked as well.
            Bitmap b = WhiteBitmap(101, 3);
            Dc dc(b);
            Pen pen(c.style, 1, RGB(0, 0, 255));
            dc.SelectObject(&pen);
            dc.SetBkMode(mode);
            dc.SetBkColor(RGB(255, 0, 0));
            dc.MoveTo(0, 1);
            dc.LineTo(100, 1);
            std::string got;
            for (int x = 0; x < 100; ++x) {
                const COLORREF p = b.GetPixel(x, 1);
                // '#' is the pen, 'o' a gap filled with the background colour and '.' a pixel left
                // alone. Only the opaque mode fills gaps, which is why the wanted string is
                // rewritten for it.
                got += p == RGB(0, 0, 255) ? '#' : p == RGB(255, 0, 0) ? 'o' : '.';
            }
            std::string want = expected;
            if (mode == OPAQUE)
                for (char& ch : want)
                    if (ch == '.') ch = 'o';
            EXPECT_EQ(got, want) << "style " << c.style << " mode " << mode;
            EXPECT_EQ(b.GetPixel(100, 1), kWhite);
        }
    }
}

TEST(DcLine, ChangingThePenMidLineKeepsThePatternInRange) {
    Bitmap b = WhiteBitmap(60, 3);
    Dc dc(b);
    dc.SetBkMode(TRANSPARENT);
    Pen dash(PS_DASH, 1, kBlack), dot(PS_DOT, 1, kBlack);
    dc.SelectObject(&dash);
    dc.MoveTo(0, 1);
    dc.LineTo(22, 1);
    // Changing the pen does not restart the pattern. The position of 22 lies beyond the dot
    // style's six-pixel period and must be reduced to it before it is used to find a run.
    dc.SelectObject(&dot);
    dc.LineTo(59, 1);  // 22 pixels into the dash period: 22 % 6 = 4 into the dots
    EXPECT_EQ(b.GetPixel(21, 1), kWhite);
    EXPECT_EQ(b.GetPixel(22, 1), kWhite);
    // Pixels 22 and 23 are steps 4 and 5 of the dot period and fall in its gap; pixel 24 is step 0
    // of the next one, so it is on.
    EXPECT_EQ(b.GetPixel(24, 1), kBlack);
}

TEST(DcLine, PatternRunsOnAcrossPolylineVertices) {
    Bitmap one = WhiteBitmap(40, 3), split = WhiteBitmap(40, 3);
    Pen pen(PS_DOT, 1, kBlack);
    {
        Dc dc(one);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(&pen);
        dc.MoveTo(0, 1);
        dc.LineTo(37, 1);
    }
    {
        Dc dc(split);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(&pen);
        // The inner vertices avoid multiples of the six-pixel period. At x = 4 the pattern is at
        // step 4 and at x = 11 at step 5, both in a gap, so a restart at a vertex would set a
        // pixel that the single line leaves white.
        const Point pts[] = {{0, 1}, {4, 1}, {11, 1}, {37, 1}};
        dc.Polyline(pts, 4);
    }
    EXPECT_TRUE(one.SamePixels(split));
}

TEST(DcLine, XorTwiceRestoresEveryPixel) {
    Bitmap b = BusyBitmap(120, 90);
    const Bitmap before = b;
    Dc dc(b);
    Pen thin(PS_SOLID, 1, RGB(255, 255, 0)), dotted(PS_DOT, 1, RGB(0, 255, 255)), wide(PS_SOLID, 3, RGB(255, 0, 255)),
        dashed(PS_DASHDOT, 1, RGB(10, 200, 30));
    const Point poly[] = {{10, 80}, {60, 10}, {110, 80}, {30, 40}, {100, 40}};
    auto draw = [&] {
        // Set at the start of each pass because the pass ends in R2_NOT; without it the second
        // pass would not repeat the first.
        dc.SetROP2(R2_XORPEN);
        dc.SelectObject(&thin);
        dc.MoveTo(0, 0);
        dc.LineTo(119, 89);
        dc.MoveTo(119, 0);
        dc.LineTo(0, 60);
        dc.SelectObject(&dotted);
        dc.MoveTo(5, 45);
        dc.LineTo(115, 47);
        dc.SelectObject(&dashed);
        dc.Polyline(poly, 5);
        dc.SelectObject(&wide);
        dc.MoveTo(20, 10);
        dc.LineTo(90, 70);
        // The hollow brush keeps the shapes to their outlines, so what is tested is that each
        // outline pixel is changed once per pass.
        dc.SelectObject(Brush::Stock(NULL_BRUSH));
        dc.SelectObject(&thin);
        dc.Rectangle(15, 15, 70, 50);
        dc.Ellipse(30, 20, 100, 85);
        dc.Arc(10, 10, 80, 80, 80, 45, 45, 10);
        dc.Pie(50, 5, 110, 65, 110, 35, 80, 65);
        // R2_NOT inverts the target whatever the pen's colour is, and is undone by a second pass
        // just like XOR.
        dc.SetROP2(R2_NOT);
        dc.MoveTo(0, 30);
        dc.LineTo(120, 30);
    };
    for (int bk : {TRANSPARENT, OPAQUE}) {
        dc.SetBkMode(bk);
        draw();
        // Shows that the first pass changed something; otherwise the restore check would pass for
        // a Dc that draws nothing.
        EXPECT_FALSE(b.SamePixels(before));
        draw();
        EXPECT_TRUE(b.SamePixels(before)) << "bk mode " << bk;
    }
}

TEST(DcLine, WidePenCoversItsWidthAndNullPenNothing) {
    Bitmap b = WhiteBitmap(40, 20);
    Dc dc(b);
    Pen wide(PS_SOLID, 5, kBlack);
    dc.SelectObject(&wide);
    dc.MoveTo(10, 10);
    dc.LineTo(30, 10);
    // Five pixels centred on row 10 are rows 8 to 12, so rows 7 and 13 must stay white.
    EXPECT_EQ(b.GetPixel(20, 8), kBlack);
    EXPECT_EQ(b.GetPixel(20, 12), kBlack);
    EXPECT_EQ(b.GetPixel(20, 7), kWhite);
    EXPECT_EQ(b.GetPixel(20, 13), kWhite);
    dc.SelectObject(Pen::Stock(NULL_PEN));
    dc.MoveTo(0, 0);
    dc.LineTo(39, 0);
    // Only row 0 is copied out and counted, because the wide black line is still in the image
    // further down.
    EXPECT_EQ(Count(b.Copy(Rect{0, 0, 40, 1}), kBlack), 0);
}

// ---- Shapes, fills and frames -------------------------------------------------------------

TEST(DcShape, RectangleOutlineIsInsideTheRectangleAndTheBrushFillsTheRest) {
    Bitmap b = WhiteBitmap(30, 30);
    Dc dc(b);
    Brush red(RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.Rectangle(5, 5, 15, 12);
    EXPECT_EQ(Ink(b), (Rect{5, 5, 15, 12}));
    EXPECT_EQ(b.GetPixel(5, 5), kBlack);
    EXPECT_EQ(b.GetPixel(14, 11), kBlack);
    EXPECT_EQ(b.GetPixel(6, 6), RGB(255, 0, 0));
    // The box is 10 by 7 pixels and the outline takes one from each side, which leaves 8 by 5 for
    // the brush.
    EXPECT_EQ(Count(b, RGB(255, 0, 0)), 8 * 5);
    // Without a pen the fill loses its right column and bottom row, as in GDI.
    b.Fill(kWhite);
    dc.SelectObject(Pen::Stock(NULL_PEN));
    dc.Rectangle(5, 5, 15, 12);
    EXPECT_EQ(Ink(b), (Rect{5, 5, 14, 11}));
}

TEST(DcShape, EllipseStaysInItsBoxAndIsSymmetric) {
    Bitmap b = WhiteBitmap(40, 40);
    Dc dc(b);
    dc.SelectObject(Brush::Stock(NULL_BRUSH));
    dc.Ellipse(4, 6, 34, 26);
    EXPECT_EQ(Ink(b), (Rect{4, 6, 34, 26}));
    EXPECT_EQ(b.GetPixel(19, 16), kWhite);  // hollow
    for (int y = 6; y < 26; ++y)
        for (int x = 4; x < 34; ++x) {
            // The box covers columns 4 to 33 and rows 6 to 25. Mirrored columns therefore add up
            // to 37 and mirrored rows to 31.
            EXPECT_EQ(b.GetPixel(x, y), b.GetPixel(37 - x, y)) << x << "," << y;
            EXPECT_EQ(b.GetPixel(x, y), b.GetPixel(x, 31 - y)) << x << "," << y;
        }
}

// Curved outlines with a dotted or dashed one-pixel pen: the pattern runs along
// the outline from its start (3 o'clock for closed figures, the start radial for
// arcs), counter-clockwise, over exactly the pixels of the solid outline.
struct CurveCase {
    const char* name;
    // A plain function pointer, so the entries can only be lambdas without captures. They call
    // nothing but the shape itself; pen, brush, modes and clip are set by the caller before.
    void (*draw)(Dc&);
    int outside[2];  // a pixel of the solid outline's box that the figure leaves alone (-1: none)
};
// All in the box (10,10)-(90,90), centre (50,50): the outline's first pixels are
// the column x = 89 from y = 49 upwards (the pixel centre at y = 50 lies just
// below 3 o'clock, so it comes last).
const CurveCase kCurves[] = {
    {"ellipse", [](Dc& dc) { dc.Ellipse(10, 10, 90, 90); }, {-1, -1}},
    {"round rect", [](Dc& dc) { dc.RoundRect(10, 10, 90, 90, 30, 30); }, {-1, -1}},
    {"arc", [](Dc& dc) { dc.Arc(10, 10, 90, 90, 90, 50, 50, 10); }, {89, 52}},
    {"chord", [](Dc& dc) { dc.Chord(10, 10, 90, 90, 90, 50, 20, 20); }, {89, 52}},
    {"pie", [](Dc& dc) { dc.Pie(10, 10, 90, 90, 90, 50, 20, 20); }, {89, 52}},
};

TEST(DcShape, DottedAndDashedPensRunAlongCurves) {
    constexpr COLORREF kPen = RGB(0, 0, 255), kGap = RGB(255, 0, 0);
    auto paint = [](const CurveCase& c, int style, int bkMode, int rop2, Bitmap& b, bool clipped = false) {
        Dc dc(b);
        // Rows 45 and below are cut off, which hides the outline's first five pixels, y 49 to 45.
        // A pattern that counted only visible pixels would therefore start late and fail the
        // comparison with the whole figure.
        if (clipped) dc.IntersectClipRect(0, 0, 100, 45);
        Pen pen(style, 1, kPen);
        dc.SelectObject(&pen);
        dc.SelectObject(Brush::Stock(NULL_BRUSH));
        dc.SetBkMode(bkMode);
        dc.SetBkColor(kGap);
        dc.SetROP2(rop2);
        c.draw(dc);
    };
    struct Style {
        int style;
        int on, period;
    };
    for (const CurveCase& c : kCurves) {
        Bitmap solid = WhiteBitmap(100, 100);
        paint(c, PS_SOLID, TRANSPARENT, R2_COPYPEN, solid);
        // The solid outline is the reference: its pixel count is what pen and gap pixels must add
        // up to, and its shape is the set of pixels a styled pen may touch.
        const int outline = Count(solid, kPen);
        ASSERT_GT(outline, 50) << c.name;
        for (const Style st : {Style{PS_DOT, 3, 6}, Style{PS_DASH, 18, 24}}) {
            Bitmap clear = WhiteBitmap(100, 100), opaque = WhiteBitmap(100, 100);
            paint(c, st.style, TRANSPARENT, R2_COPYPEN, clear);
            paint(c, st.style, OPAQUE, R2_COPYPEN, opaque);
            // The first pixels along the outline; a solid pen sets them all.
            for (int y = 49; y > 49 - 6; --y) {
                // For PS_DOT, y 49 to 47 are pen and 46 to 44 gap. For PS_DASH all six lie within
                // the first run of 18.
                const bool on = (49 - y) < st.on;
                EXPECT_EQ(solid.GetPixel(89, y), kPen) << c.name << " y " << y;
                EXPECT_EQ(clear.GetPixel(89, y), on ? kPen : kWhite) << c.name << " style " << st.style << " y " << y;
                EXPECT_EQ(opaque.GetPixel(89, y), on ? kPen : kGap) << c.name << " style " << st.style << " y " << y;
            }
            // A clip leaves the pattern where it was: the pixels it lets through are those of the whole figure.
            Bitmap cut = WhiteBitmap(100, 100);
            paint(c, st.style, OPAQUE, R2_COPYPEN, cut, true);
            EXPECT_TRUE(cut.Copy(Rect{0, 0, 100, 45}).SamePixels(opaque.Copy(Rect{0, 0, 100, 45}))) << c.name;
            // The 55 rows below the clip must be untouched, 5500 white pixels in all.
            EXPECT_EQ(Count(cut.Copy(Rect{0, 45, 100, 100}), kWhite), 100 * 55) << c.name;
            // The arc, chord and pie leave 3 o'clock upwards, so a pixel just below it is not
            // theirs, although the closed ellipse and the round rectangle pass through that part
            // of the column.
            if (c.outside[0] >= 0) {
                EXPECT_EQ(opaque.GetPixel(c.outside[0], c.outside[1]), kWhite) << c.name;
            }
            // Pen and gaps together cover just the solid outline; the transparent
            // mode sets the same pen pixels and leaves the gaps.
            int pen = 0, gaps = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    const COLORREF o = opaque.GetPixel(x, y);
                    // White can stand for "not drawn" because neither the pen nor the gap colour
                    // is white.
                    ASSERT_EQ(o != kWhite, solid.GetPixel(x, y) == kPen) << c.name << " at " << x << "," << y;
                    ASSERT_EQ(clear.GetPixel(x, y), o == kPen ? kPen : kWhite) << c.name << " at " << x << "," << y;
                    // These counts are held against the style's share of the outline. With 200
                    // pixels and PS_DASH that would be 200 * 18 / 24 = 150, and a last period that
                    // is cut short can shift it by up to 24.
                    pen += o == kPen;
                    gaps += o == kGap;
                }
            // The style's share of the outline, give or take the last period.
            EXPECT_NEAR(pen, outline * st.on / st.period, st.period) << c.name << " style " << st.style;
            EXPECT_EQ(pen + gaps, outline) << c.name;
            // In XOR mode each pen pixel is changed once, and drawing twice restores.
            for (int bk : {TRANSPARENT, OPAQUE}) {
                Bitmap busy = BusyBitmap(100, 100);
                const Bitmap before = busy;
                paint(c, st.style, bk, R2_XORPEN, busy);
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 100; ++x) {
                        // Takes from the copy-mode images what was drawn at this pixel, with white
                        // again meaning nothing.
                        const COLORREF want = bk == TRANSPARENT ? (clear.GetPixel(x, y) == kPen ? kPen : kWhite)
                                                                : opaque.GetPixel(x, y);
                        const COLORREF was = before.GetPixel(x, y);
                        // The mask keeps the 24 colour bits. A background of (10, 20, 30) under
                        // the blue pen becomes (10, 20, 225), as 30 ^ 255 is 225; a pixel visited
                        // twice would still be (10, 20, 30).
                        const COLORREF expect = want == kWhite ? was : (was ^ want) & 0xFFFFFF;
                        ASSERT_EQ(busy.GetPixel(x, y), expect) << c.name << " xor, bk " << bk << " at " << x << "," << y;
                    }
                paint(c, st.style, bk, R2_XORPEN, busy);
                EXPECT_TRUE(busy.SamePixels(before)) << c.name << " bk " << bk;
            }
        }
    }
}

TEST(DcShape, PolygonFillModes) {
    // A pentagram: the middle is filled under winding, empty under alternate.
    const Point star[] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    for (int mode : {ALTERNATE, WINDING}) {
        Bitmap b = WhiteBitmap(100, 100);
        Dc dc(b);
        Brush blue(RGB(0, 0, 255));
        dc.SelectObject(&blue);
        dc.SelectObject(Pen::Stock(NULL_PEN));
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        // The outline goes round the centre twice. ALTERNATE counts 2 as even and leaves it empty,
        // WINDING fills whatever is not 0. The point at (50, 20) lies in the upper tip, is
        // enclosed once and is filled in both modes.
        EXPECT_EQ(b.GetPixel(50, 50), mode == WINDING ? RGB(0, 0, 255) : kWhite);
        EXPECT_EQ(b.GetPixel(50, 20), RGB(0, 0, 255));
    }
}

TEST(DcFill, FillFrameAndSolidRectTouchOnlyTheirPixels) {
    Bitmap b = WhiteBitmap(40, 30);
    Dc dc(b);
    Brush green(RGB(0, 200, 0));
    dc.FillRect(Rect{2, 3, 12, 9}, &green);
    EXPECT_EQ(Ink(b), (Rect{2, 3, 12, 9}));
    EXPECT_EQ(Count(b, RGB(0, 200, 0)), 60);

    b.Fill(kWhite);
    dc.FrameRect(Rect{10, 10, 20, 16}, &green);
    EXPECT_EQ(Ink(b), (Rect{10, 10, 20, 16}));
    // The frame is one pixel thick and drawn with the brush: two rows of 10, and two columns of 6
    // from which the corners already counted are taken off, 28 pixels in all.
    EXPECT_EQ(Count(b, RGB(0, 200, 0)), 2 * 10 + 2 * 4);
    EXPECT_EQ(b.GetPixel(11, 11), kWhite);

    b.Fill(kWhite);
    dc.FillSolidRect(Rect{30, 20, 35, 25}, RGB(1, 2, 3));
    EXPECT_EQ(Count(b, RGB(1, 2, 3)), 25);
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));  // left set, as the class library's fill does
}

TEST(DcFill, Draw3dRectAndEdgesUseTheirColours) {
    Bitmap b = WhiteBitmap(20, 20);
    Dc dc(b);
    // The right edge is column 11 and the bottom edge row 9, as the rectangle's right and bottom
    // are exclusive. The first colour stops one pixel short of both, so the second one owns the
    // top-right and bottom-left corners.
    dc.Draw3dRect(Rect{2, 2, 12, 10}, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(b.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(10, 2), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(11, 2), RGB(0, 0, 255));  // the corner belongs to the bottom-right colour
    EXPECT_EQ(b.GetPixel(2, 9), RGB(0, 0, 255));
    EXPECT_EQ(b.GetPixel(3, 3), kWhite);

    b.Fill(kWhite);
    Rect r{0, 0, 20, 20};
    dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
    // BF_ADJUST shrinks the caller's rectangle by the two one-pixel rings of the edge, from 0..20
    // to 2..18. The outer ring is read at rows 0 and 19, the inner one at rows 1 and 18.
    EXPECT_EQ(r, (Rect{2, 2, 18, 18}));
    EXPECT_EQ(b.GetPixel(5, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(b.GetPixel(5, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(b.GetPixel(5, 19), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(b.GetPixel(5, 18), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(b.GetPixel(10, 10), GetSysColor(COLOR_BTNFACE));
}

TEST(DcFill, HatchBrushHonoursTheBackgroundMode) {
    for (int mode : {TRANSPARENT, OPAQUE}) {
        Bitmap b = WhiteBitmap(16, 16);
        Dc dc(b);
        Brush hatch(HS_CROSS, kBlack);
        dc.SetBkMode(mode);
        dc.SetBkColor(RGB(255, 255, 0));
        dc.FillRect(Rect{0, 0, 16, 16}, &hatch);
        // The area holds four tiles of 8 by 8. One row and one column that share a pixel make 8 +
        // 8 - 1 = 15 per tile, so 60 in all, and the opaque mode fills the other 196.
        const int lines = Count(b, kBlack);
        EXPECT_EQ(lines, 4 * 15);  // two crosses of 15 pixels per 8x8 tile
        EXPECT_EQ(Count(b, RGB(255, 255, 0)), mode == OPAQUE ? 256 - lines : 0);
    }
}

TEST(DcFill, SmoothGradientRunsFromTheFirstColourTowardsTheSecond) {
    Bitmap b = WhiteBitmap(100, 10);
    Dc dc(b);
    dc.GradientFillRect(Rect{0, 0, 100, 10}, RGB(0, 0, 200), RGB(200, 100, 0), true);
    for (int x = 0; x < 100; ++x) {
        const COLORREF c = b.GetPixel(x, 5);
        // Each channel is first + difference * x / 100: red rises by 2 per column, green by 1,
        // blue falls by 2. The last column is (198, 99, 2), so the second colour itself is never
        // reached.
        EXPECT_EQ(c, RGB(2 * x, x, 200 - 2 * x)) << x;
        EXPECT_EQ(b.GetPixel(x, 0), c);
    }
    dc.GradientFillRect(Rect{10, 0, 20, 10}, RGB(0, 0, 0), RGB(100, 100, 100), false);
    // The last argument, false, makes the gradient run downwards: ten rows towards 100 give steps
    // of 10 and end at 90.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(b.GetPixel(15, y), RGB(10 * y, 10 * y, 10 * y));
    EXPECT_EQ(b.GetPixel(20, 0), RGB(40, 20, 160));  // outside the second fill
}

// ---- Clipping and the window-part DC ---------------------------------------------------------

TEST(DcClip, RegionClipLimitsEveryKindOfDrawing) {
    Region a, c, both;
    a.CreateRectRgn(0, 0, 10, 10);
    c.CreateRectRgn(20, 5, 30, 15);
    ASSERT_EQ(both.CombineRgn(a, c, RGN_OR), COMPLEXREGION);
    Bitmap b = WhiteBitmap(40, 20);
    Dc dc(b);
    dc.SelectClipRgn(&both);
    dc.FillSolidRect(Rect{0, 0, 40, 20}, RGB(9, 9, 9));
    // Two squares of 10 by 10 are all that the fill over the whole image may reach.
    EXPECT_EQ(Count(b, RGB(9, 9, 9)), 200);
    dc.MoveTo(0, 12);
    dc.LineTo(40, 12);
    // Row 12 lies below the first square and crosses the second, so only x 20 to 29 is drawn.
    EXPECT_EQ(Count(b, kBlack), 10);
    Rect box;
    // The box is the bounds of both squares, while the returned kind still tells that the clip is
    // more than one rectangle.
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, (Rect{0, 0, 30, 15}));
    // The point lies inside the clip's bounding box but between the squares, so testing against
    // the box alone would wrongly accept it.
    EXPECT_EQ(dc.SetPixel(15, 2, kBlack), CLR_INVALID);

    // Removes the clip first, since ExcludeClipRect cuts from the current one. Afterwards the 30
    // by 10 hole is the only part left out, 300 pixels.
    dc.SelectClipRgn(nullptr);
    dc.ExcludeClipRect(5, 5, 35, 15);
    b.Fill(kWhite);
    dc.FillSolidRect(Rect{0, 0, 40, 20}, RGB(9, 9, 9));
    EXPECT_EQ(Count(b, kWhite), 300);
    EXPECT_FALSE(dc.PtVisible(5, 5));
    EXPECT_TRUE(dc.PtVisible(4, 5));
}

TEST(DcClip, CombiningWithoutAClipStartsFromTheWholeSurface) {
    Bitmap b = WhiteBitmap(50, 50);
    Dc dc(b, Point{10, 10}, Rect{10, 10, 40, 40});
    Region hole;
    hole.CreateRectRgn(5, 5, 15, 15);  // device coordinates
    EXPECT_EQ(dc.SelectClipRgn(&hole, RGN_DIFF), COMPLEXREGION);
    dc.FillSolidRect(Rect{-50, -50, 100, 100}, RGB(7, 7, 7));
    // The region counts from the Dc's origin, so 5..15 becomes 15..25 in the bitmap and the hole
    // lies wholly inside the 30 by 30 part. Taken as bitmap coordinates it would overlap that part
    // by only 5 by 5 pixels.
    EXPECT_EQ(Count(b, RGB(7, 7, 7)), 30 * 30 - 10 * 10);
    EXPECT_EQ(b.GetPixel(15, 15), kWhite);
}

TEST(DcClip, PartDcMapsItsOriginAndNeverLeavesItsClip) {
    Bitmap b = WhiteBitmap(50, 50);
    Dc dc(b, Point{10, 20}, Rect{10, 20, 30, 35});
    dc.SetPixel(0, 0, RGB(1, 1, 1));
    EXPECT_EQ(b.GetPixel(10, 20), RGB(1, 1, 1));
    dc.FillSolidRect(Rect{-100, -100, 100, 100}, RGB(2, 2, 2));
    EXPECT_EQ(Ink(b), (Rect{10, 20, 30, 35}));
    // Logical (25, 20) is bitmap (35, 40): inside the image but outside this Dc's clip, so it
    // cannot be read.
    EXPECT_EQ(dc.GetPixel(25, 20), CLR_INVALID);
    Rect box;
    dc.GetClipBox(&box);
    // The clip box comes back in logical coordinates, that is with the origin (10, 20) taken off.
    EXPECT_EQ(box, (Rect{0, 0, 20, 15}));
    // Viewport origins shift logical coordinates on top of the device origin.
    dc.SetViewportOrg(5, 5);
    dc.SetPixel(0, 0, RGB(3, 3, 3));
    // Both origins add up: 10 + 5 and 20 + 5.
    EXPECT_EQ(b.GetPixel(15, 25), RGB(3, 3, 3));
}

TEST(DcClip, SaveAndRestoreBringBackAttributesAndClip) {
    Bitmap b = WhiteBitmap(20, 20);
    Dc dc(b);
    dc.SetTextColor(RGB(1, 2, 3));
    const int saved = dc.SaveDC();
    dc.SetTextColor(RGB(4, 5, 6));
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.SetROP2(R2_XORPEN);
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    // The point is outside the 5 by 5 clip set after the save, so being visible shows that the
    // clip was restored along with the colours.
    EXPECT_TRUE(dc.PtVisible(10, 10));
    // -1 asks for the latest saved state. The one state was already used up by the restore above,
    // so there is nothing left to bring back.
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(DcRegionObject, CombineModesAndShapes) {
    Region a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    struct Case {
        int mode;
        int kind;
        int pixels;
        Point in, out;
    };
    // Two squares of 100 pixels share 25: OR gives 175, DIFF 75 and XOR 150. For OR the outside
    // point (12, 2) is within the bounding box but in neither square.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, 25, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, 175, {12, 12}, {12, 2}},
        {RGN_DIFF, COMPLEXREGION, 75, {2, 2}, {7, 7}},
        {RGN_XOR, COMPLEXREGION, 150, {12, 12}, {7, 7}},
    };
    for (const Case& c : cases) {
        Region r;
        EXPECT_EQ(r.CombineRgn(a, b, c.mode), c.kind) << c.mode;
        int n = 0;
        // Adding up the areas gives the right count only if the region's rectangles do not
        // overlap, so this also checks that rule.
        for (const Rect& q : r.Rects()) n += q.Width() * q.Height();
        EXPECT_EQ(n, c.pixels) << c.mode;
        EXPECT_TRUE(r.PtInRegion(c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(r.PtInRegion(c.out.x, c.out.y)) << c.mode;
    }
    Region empty;
    EXPECT_EQ(empty.CombineRgn(a, a, RGN_DIFF), NULLREGION);

    // A triangle: right and bottom edges excluded as with rectangles.
    Region tri;
    // The slanted side is x + y = 10. (3, 3) adds up to 6 and is inside, (6, 6) to 12 and is
    // outside.
    const Point pts[] = {{0, 0}, {10, 0}, {0, 10}};
    tri.CreatePolygonRgn(pts, 3, ALTERNATE);
    EXPECT_TRUE(tri.PtInRegion(0, 0));
    EXPECT_TRUE(tri.PtInRegion(3, 3));
    EXPECT_FALSE(tri.PtInRegion(6, 6));
    EXPECT_EQ(tri.Box().left, 0);
    EXPECT_EQ(tri.Box().top, 0);
    EXPECT_LE(tri.Box().right, 10);
}

TEST(DcRegionObject, FromBitmapOpaqueAndColourPixels) {
    Bitmap b(8, 4);
    b.Fill(RGB(255, 0, 255));
    b.SetPixel(1, 1, kBlack);
    b.SetPixel(2, 1, kBlack);
    b.SetPixel(1, 2, kBlack);
    b.SetPixel(2, 2, kBlack);
    b.SetPixel(6, 3, kBlack);
    Region r;
    // The colour passed is the one to leave out; the region is made of all other pixels.
    r.CreateFromBitmapColor(b, RGB(255, 0, 255));
    std::vector<Rect> rects = r.Rects();
    ASSERT_EQ(rects.size(), 2u);  // the two equal rows merge into one band
    EXPECT_EQ(rects[0], (Rect{1, 1, 3, 3}));
    EXPECT_EQ(rects[1], (Rect{6, 3, 7, 4}));

    Region all, none;
    // No pixel has this colour, so nothing is left out and the equal rows join into a single
    // rectangle.
    all.CreateFromBitmapColor(b, RGB(1, 1, 1));
    EXPECT_EQ(all.Box(), (Rect{0, 0, 8, 4}));
    EXPECT_EQ(all.Kind(), SIMPLEREGION);
    // The reverse case: a new bitmap is black throughout, so leaving out black gives an empty
    // region.
    Bitmap flat(5, 5);
    none.CreateFromBitmapColor(flat, kBlack);
    EXPECT_TRUE(none.IsEmpty());

    Bitmap alpha(4, 4);
    alpha.SetHasAlpha(true);
    // Only the left two columns are opaque, and the region must stop exactly there.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) alpha.SetAlpha(x, y, x < 2 ? 255 : 0);
    Region ra;
    ra.CreateFromBitmapAlpha(alpha);
    EXPECT_EQ(ra.Box(), (Rect{0, 0, 2, 4}));
}

TEST(DcRegion, FillAndFrameRegion) {
    Region a, c, rgn;
    a.CreateRectRgn(2, 2, 12, 12);
    c.CreateRectRgn(8, 8, 18, 18);
    rgn.CombineRgn(a, c, RGN_OR);
    Bitmap b = WhiteBitmap(20, 20);
    Dc dc(b);
    Brush red(RGB(255, 0, 0));
    dc.FillRgn(rgn, &red);
    // The squares overlap in (8, 8) to (12, 12), 16 pixels that belong to both and are counted
    // once.
    EXPECT_EQ(Count(b, RGB(255, 0, 0)), 100 + 100 - 16);
    b.Fill(kWhite);
    dc.FrameRgn(rgn, &red, 1, 1);
    EXPECT_EQ(b.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(11, 2), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(10, 10), kWhite);  // inside both squares
    EXPECT_EQ(b.GetPixel(17, 17), RGB(255, 0, 0));
    // This is the first square's corner pixel, but all its neighbours are within the second
    // square. The frame follows the outline of the union and not that of each square.
    EXPECT_EQ(b.GetPixel(11, 11), kWhite);
}

// ---- Blits -------------------------------------------------------------------------------

TEST(DcBlit, RasterOperationsOnKnownPixels) {
    struct Case {
        DWORD rop;
        COLORREF expected;  // source 0x0F0F0F (as RGB(0x0F..)) onto 0x3C3C3C
    };
    // Worked on one channel: 0F & 3C = 0C, 0F | 3C = 3F, 0F ^ 3C = 33. SRCERASE is the source and
    // the inverted target, 0F & C3 = 03. PATINVERT takes the brush, 3C ^ 55 = 69, and ignores the
    // source.
    const Case cases[] = {
        {SRCCOPY, RGB(0x0F, 0x0F, 0x0F)},   {SRCAND, RGB(0x0C, 0x0C, 0x0C)},
        {SRCPAINT, RGB(0x3F, 0x3F, 0x3F)},  {SRCINVERT, RGB(0x33, 0x33, 0x33)},
        {NOTSRCCOPY, RGB(0xF0, 0xF0, 0xF0)}, {DSTINVERT, RGB(0xC3, 0xC3, 0xC3)},
        {BLACKNESS, kBlack},                {WHITENESS, kWhite},
        {PATINVERT, RGB(0x3C ^ 0x55, 0x3C ^ 0x55, 0x3C ^ 0x55)},
        {SRCERASE, RGB(0x0F & 0xC3, 0x0F & 0xC3, 0x0F & 0xC3)},
    };
    Bitmap srcBmp(4, 4);
    srcBmp.Fill(RGB(0x0F, 0x0F, 0x0F));
    Dc src(srcBmp);
    for (const Case& c : cases) {
        // A new target for each case, because many operations mix in what is already there.
        Bitmap dst(4, 4);
        dst.Fill(RGB(0x3C, 0x3C, 0x3C));
        Dc dc(dst);
        Brush pat(RGB(0x55, 0x55, 0x55));
        dc.SelectObject(&pat);
        dc.BitBlt(0, 0, 4, 4, &src, 0, 0, c.rop);
        EXPECT_EQ(dst.GetPixel(2, 2), c.expected) << std::hex << c.rop;
    }
}

TEST(DcBlit, StretchUsesNearestPixelsAndMirrors) {
    Bitmap srcBmp(2, 2);
    srcBmp.SetPixel(0, 0, RGB(255, 0, 0));
    srcBmp.SetPixel(1, 0, RGB(0, 255, 0));
    srcBmp.SetPixel(0, 1, RGB(0, 0, 255));
    srcBmp.SetPixel(1, 1, RGB(9, 9, 9));
    Dc src(srcBmp);
    Bitmap dst = WhiteBitmap(6, 6);
    Dc dc(dst);
    // Offset i in the target reads source pixel i * 2 / 4, so offsets 0 and 1 take pixel 0, and 2
    // and 3 take pixel 1. Column 3 is offset 2 and shows the second source column.
    dc.StretchBlt(1, 1, 4, 4, &src, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(Ink(dst), (Rect{1, 1, 5, 5}));
    EXPECT_EQ(dst.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dst.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(dst.GetPixel(3, 1), RGB(0, 255, 0));
    EXPECT_EQ(dst.GetPixel(4, 4), RGB(9, 9, 9));
    EXPECT_EQ(dst.GetPixel(1, 4), RGB(0, 0, 255));
    // A negative width mirrors left to right.
    dc.StretchBlt(4, 1, -4, 4, &src, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.GetPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(dst.GetPixel(4, 1), RGB(255, 0, 0));
    // Shrinking keeps every other pixel.
    Bitmap small(1, 1);
    Dc sdc(small);
    sdc.StretchBlt(0, 0, 1, 1, &src, 0, 0, 2, 2, SRCCOPY);
    // The first pixel is taken as it is; averaging the four would give a mixed colour.
    EXPECT_EQ(small.GetPixel(0, 0), RGB(255, 0, 0));
}

TEST(DcBlit, MonochromeMasksConvertThroughTextAndBackgroundColours) {
    // Colour to mono: pixels equal to the source's background colour become 1 (white).
    Bitmap img(4, 2);
    img.Fill(RGB(255, 0, 255));
    img.SetPixel(1, 0, RGB(10, 20, 30));
    img.SetPixel(2, 1, RGB(40, 50, 60));
    Dc imgDc(img);
    imgDc.SetBkColor(RGB(255, 0, 255));
    Bitmap mask;
    mask.CreateMonochrome(4, 2);
    Dc maskDc(mask);
    // From here on the mask holds 1 for the key colour and 0 for the two picture pixels, which the
    // next steps depend on.
    maskDc.BitBlt(0, 0, 4, 2, &imgDc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.GetPixel(0, 0), kWhite);
    EXPECT_EQ(mask.GetPixel(1, 0), kBlack);
    EXPECT_EQ(mask.GetPixel(2, 1), kBlack);

    // Mono to colour: 0 bits take the target's text colour, 1 bits its background colour.
    Bitmap out(4, 2);
    Dc outDc(out);
    outDc.SetTextColor(RGB(1, 2, 3));
    outDc.SetBkColor(RGB(7, 8, 9));
    outDc.BitBlt(0, 0, 4, 2, &maskDc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.GetPixel(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(out.GetPixel(0, 0), RGB(7, 8, 9));

    // The transparent-bitmap recipe: mask SRCAND, blackened copy SRCPAINT.
    Bitmap target = BusyBitmap(8, 6);
    const Bitmap before = target;
    // The image is now the target of the mask, so its own colours translate the bits: key pixels
    // become black and picture pixels white. SRCAND then blackens the key colour and keeps the
    // picture.
    imgDc.SetBkColor(kBlack);
    imgDc.SetTextColor(kWhite);
    imgDc.BitBlt(0, 0, 4, 2, &maskDc, 0, 0, SRCAND);
    Dc t(target);
    // This target still has its default black text and white background colours. The mask thus
    // comes out white around the picture and black under it, which keeps the surroundings and
    // clears the picture's pixels.
    t.StretchBlt(2, 2, 4, 2, &maskDc, 0, 0, 4, 2, SRCAND);
    // The image is black outside the picture, so SRCPAINT adds only the picture's pixels to the
    // places cleared before. Doing this step first would mix them with the background.
    t.StretchBlt(2, 2, 4, 2, &imgDc, 0, 0, 4, 2, SRCPAINT);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            COLORREF want = before.GetPixel(x, y);
            // Image pixel (1, 0) is placed at (2 + 1, 2 + 0), and (2, 1) below it at (4, 3).
            if (x == 3 && y == 2) want = RGB(10, 20, 30);
            if (x == 4 && y == 3) want = RGB(40, 50, 60);
            EXPECT_EQ(target.GetPixel(x, y), want) << x << "," << y;
        }
}

TEST(DcBlit, HalftonePatInvertTwiceRestores) {
    Bitmap b = BusyBitmap(30, 20);
    const Bitmap before = b;
    Dc dc(b);
    Brush half;
    half.CreateHalftoneBrush();
    dc.SelectObject(&half);
    dc.PatBlt(3, 3, 20, 10, PATINVERT);
    // Half of the pixels changed (the checkerboard's white squares), half kept.
    int changed = 0;
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 23; ++x) changed += b.GetPixel(x, y) != before.GetPixel(x, y);
    // The area is 20 by 10 and a white brush pixel inverts what is below it, which changes any
    // colour, so exactly half of the 200 pixels count.
    EXPECT_EQ(changed, 100);
    // Restores only if the checkerboard falls on the same pixels again, that is if the brush's
    // alignment does not change between calls.
    dc.PatBlt(3, 3, 20, 10, PATINVERT);
    EXPECT_TRUE(b.SamePixels(before));
}

TEST(DcBlit, OverlappingBlitReadsTheSourceBeforeWriting) {
    Bitmap b(10, 1);
    for (int x = 0; x < 10; ++x) b.SetPixel(x, 0, RGB(x, 0, 0));
    Dc dc(b);
    // Copying in place from left to right would read pixels already written: x = 4 would take the
    // new x = 2, and the row would repeat 0, 1, 0, 1.
    dc.BitBlt(2, 0, 8, 1, &dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 10; ++x) EXPECT_EQ(b.GetPixel(x, 0), RGB(x - 2, 0, 0));
}

TEST(DcBlit, TransparentBltAndIcons) {
    Bitmap img(3, 1);
    img.Fill(RGB(255, 0, 255));
    img.SetPixel(1, 0, RGB(1, 1, 1));
    Dc src(img);
    Bitmap dst = WhiteBitmap(3, 1);
    Dc dc(dst);
    dc.TransparentBlt(0, 0, 3, 1, &src, 0, 0, 3, 1, RGB(255, 0, 255));
    EXPECT_EQ(dst.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dst.GetPixel(1, 0), RGB(1, 1, 1));

    ImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK));
    Bitmap strip(32, 16);
    strip.Fill(RGB(0, 128, 128));
    // The red line runs through columns 16 to 31 only, so it belongs to the second of the two
    // 16-pixel images in the strip.
    for (int x = 16; x < 32; ++x) strip.SetPixel(x, 5, RGB(200, 0, 0));
    // Add returns the index of the first image it cut from the strip, while the count grows by
    // two. The colour passed marks the transparent pixels.
    EXPECT_EQ(list.Add(strip, RGB(0, 128, 128)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    Bitmap canvas = WhiteBitmap(20, 20);
    Dc cdc(canvas);
    list.Draw(cdc, 1, Point{2, 2}, ILD_NORMAL);
    // The image has 16 red pixels and fits into the canvas at (2, 2), so none is clipped; the
    // masked rest leaves the canvas white.
    EXPECT_EQ(Count(canvas, RGB(200, 0, 0)), 16);
    EXPECT_EQ(Count(canvas, kWhite), 400 - 16);
}

// ---- Text ---------------------------------------------------------------------------------

TEST(DcText, SongTwelveCellsAreTwelveAndSixPixelsWide) {
    Bitmap b = WhiteBitmap(10, 10);
    Dc dc(b);
    Font f = Song12();
    dc.SelectObject(&f);
    EXPECT_EQ(dc.GetTextExtent("中"), (Size{12, 12}));
    EXPECT_EQ(dc.GetTextExtent("a"), (Size{6, 12}));
    // Four Chinese characters at 12 pixels and the four characters "180 " at 6, 72 in total. Width
    // goes by character, not by the number of bytes in the string.
    EXPECT_EQ(dc.GetTextExtent("上证180 指数"), (Size{4 * 12 + 4 * 6, 12}));
    EXPECT_EQ(dc.GetTextExtent(""), (Size{0, 12}));
    TextMetric tm = dc.GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 12);
}

TEST(DcText, DrawTextAlignmentPutsTheInkInTheExpectedCell) {
    Font f = Song12();
    struct Case {
        UINT format;
        Rect cell;  // where the 24 x 12 cell of "中文" must go in (10, 10, 110, 40)
    };
    // The rectangle is 100 by 30 and the cell 24 by 12. Centred, that is 10 + 76 / 2 = 48 across
    // and 10 + 18 / 2 = 19 down; at the far sides 110 - 24 = 86 and 40 - 12 = 28.
    const Case cases[] = {
        {DT_LEFT | DT_TOP | DT_SINGLELINE, {10, 10, 34, 22}},
        {DT_CENTER | DT_TOP | DT_SINGLELINE, {48, 10, 72, 22}},
        {DT_RIGHT | DT_TOP | DT_SINGLELINE, {86, 10, 110, 22}},
        {DT_LEFT | DT_VCENTER | DT_SINGLELINE, {10, 19, 34, 31}},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {86, 28, 110, 40}},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, {48, 19, 72, 31}},
    };
    for (const Case& c : cases) {
        Bitmap b = WhiteBitmap(120, 50);
        Dc dc(b);
        dc.SelectObject(&f);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 255, 0));
        Rect r{10, 10, 110, 40};
        dc.DrawText("中文", &r, c.format);
        // The opaque background is exactly the text cell.
        EXPECT_EQ(Ink(b), c.cell) << std::hex << c.format;
        // With the cell's yellow and the white outside both ignored, only glyph pixels are left,
        // so this finds text that spills out of its cell.
        Rect ink = Ink(b, RGB(255, 255, 0), kWhite);
        EXPECT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.left, c.cell.left) << std::hex << c.format;
        EXPECT_LE(ink.right, c.cell.right) << std::hex << c.format;
        EXPECT_GE(ink.top, c.cell.top) << std::hex << c.format;
        EXPECT_LE(ink.bottom, c.cell.bottom) << std::hex << c.format;
    }
}

TEST(DcText, CalcRectMeasuresLinesBreaksAndEllipses) {
    // A small bitmap is enough, since DT_CALCRECT measures without drawing.
    Bitmap b = WhiteBitmap(10, 10);
    Dc dc(b);
    Font f = Song12();
    dc.SelectObject(&f);
    struct Case {
        const char* text;
        int width;
        UINT format;
        Rect expected;
        int height;
    };
    // A line break starts a second line of 12 pixels and the widest line sets the width; with
    // DT_SINGLELINE the break takes no room, so five characters give 60. When wrapping at 33, "ab
    // cd" needs 30 and fits, and adding " ef" would need 48. Text without spaces wraps between
    // Chinese characters: two fit into 30, which makes three lines.
    const Case cases[] = {
        {"中文ab", 200, DT_SINGLELINE, {0, 0, 36, 12}, 12},
        {"一行\r\n二行字", 200, 0, {0, 0, 36, 24}, 24},
        {"一行\r\n二行字", 200, DT_SINGLELINE, {0, 0, 60, 12}, 12},
        {"中文中文中文", 30, DT_WORDBREAK, {0, 0, 24, 36}, 36},
        {"ab cd ef", 33, DT_WORDBREAK, {0, 0, 30, 24}, 24},
        {"abcdefghij", 40, DT_SINGLELINE | DT_END_ELLIPSIS, {0, 0, 36, 12}, 12},
        {"c:\\dir\\sub\\file.txt", 90, DT_SINGLELINE | DT_PATH_ELLIPSIS, {0, 0, 90, 12}, 12},
        {"&File", 200, DT_SINGLELINE, {0, 0, 24, 12}, 12},
        {"&File", 200, DT_SINGLELINE | DT_NOPREFIX, {0, 0, 30, 12}, 12},
        {"a&&b", 200, DT_SINGLELINE, {0, 0, 18, 12}, 12},
    };
    // With an end ellipsis in 40 pixels, three letters and three dots take 36; a fourth letter
    // would make 42. The path keeps its file name: "c:\...\file.txt" is 15 characters, exactly 90.
    // A single "&" marks the next letter and takes no width, "&&" shows one.
    for (const Case& c : cases) {
        // DrawText writes the measured size into this rectangle, so each case needs a fresh one.
        Rect r{0, 0, c.width, 100};
        EXPECT_EQ(dc.DrawText(c.text, &r, c.format | DT_CALCRECT), c.height) << c.text;
        EXPECT_EQ(r, c.expected) << c.text;
    }
}

TEST(DcText, TextOutAlignmentAndCurrentPosition) {
    Bitmap b = WhiteBitmap(100, 40);
    Dc dc(b);
    Font f = Song12();
    dc.SelectObject(&f);
    dc.SetBkColor(RGB(0, 255, 0));
    dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.TextOut(50, 30, "ab");
    // The point (50, 30) is the bottom-right corner of the 12 by 12 cell. The green background
    // makes the whole cell count as ink, so its exact edges can be compared.
    EXPECT_EQ(Ink(b), (Rect{38, 18, 50, 30}));
    b.Fill(kWhite);
    // In this mode the coordinates passed to TextOut are ignored. Text starts at the current
    // position and moves it on by its width: 5 + 12 + 6 = 23.
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(5, 5);
    dc.TextOut(0, 0, "中");
    dc.TextOut(0, 0, "a");
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{23, 5}));
    EXPECT_EQ(Ink(b), (Rect{5, 5, 23, 17}));
}

// ---- A drawing to look at -------------------------------------------------------------------

TEST(DcArtifact, ShowcaseDrawing) {
    Bitmap b(320, 200);
    Dc dc(b);
    dc.FillSolidRect(Rect{0, 0, 320, 200}, RGB(0, 0, 0));
    dc.GradientFillRect(Rect{0, 0, 320, 24}, RGB(10, 36, 106), RGB(166, 202, 240), true);
    Font song = Song12();
    Font arial;
    arial.CreateFont(-25, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&song);
    dc.SetTextColor(RGB(255, 255, 255));
    Rect cap{0, 0, 320, 24};
    dc.DrawText("上证指数 000001 行情", &cap, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(&arial);
    dc.SetTextColor(RGB(255, 80, 80));
    dc.TextOut(8, 30, "3125.47 +1.25%");
    Pen grid(PS_DOT, 1, RGB(128, 0, 0)), up(PS_SOLID, 1, RGB(255, 80, 80)), down(PS_SOLID, 1, RGB(80, 255, 255));
    dc.SelectObject(&grid);
    for (int y = 70; y < 200; y += 20) {
        dc.MoveTo(0, y);
        dc.LineTo(320, y);
    }
    Brush downBrush(RGB(80, 255, 255));
    for (int i = 0; i < 14; ++i) {
        // Both values lie between 100 and 139. For i = 1 they are 120 + 37 - 20 = 137 and 120 + 13
        // - 20 = 113.
        const int x = 10 + i * 22, o = 120 + (i * 37 % 40) - 20, c = 120 + (i * 53 % 40) - 20;
        // Rows count downwards, so a smaller c is higher up in the picture.
        const bool rise = c < o;
        dc.SelectObject(rise ? &up : &down);
        dc.SelectObject(rise ? Brush::Stock(NULL_BRUSH) : &downBrush);
        dc.MoveTo(x + 4, std::min(o, c) - 12);
        dc.LineTo(x + 4, std::max(o, c) + 12);
        // The extra row keeps the body at least one pixel high when both values are equal, as for
        // i = 0, where both are 100.
        dc.Rectangle(x, std::min(o, c), x + 9, std::max(o, c) + 1);
    }
    Brush yellow(RGB(240, 200, 60));
    dc.SelectObject(&yellow);
    dc.SelectObject(&up);
    dc.Pie(240, 30, 300, 90, 300, 60, 270, 30);
    dc.SelectObject(&song);
    dc.SetTextColor(RGB(200, 200, 200));
    Rect box{10, 176, 190, 196};
    // The path has 35 characters and needs 210 pixels in a box of 180, so the ellipsis really
    // comes into play.
    dc.DrawText("c:\\qova\\vipdoc\\sh\\lday\\sh000001.day", &box, DT_LEFT | DT_SINGLELINE | DT_PATH_ELLIPSIS);
    const auto path = qtest::ArtifactDir() / "dc_showcase.png";
    // Stops here if the file cannot be written, because loading it afterwards would tell nothing.
    ASSERT_TRUE(b.SavePng(path.string()));
    Bitmap back;
    ASSERT_TRUE(back.LoadFile(path.string()));
    // PNG stores colours without loss, so the reloaded image must match in every pixel.
    EXPECT_TRUE(back.SamePixels(b));
}

// ---- System tables --------------------------------------------------------------------------

TEST(SysMetrics, FixedScreenAndColours) {
    // Screen and work area are constants that have to hold on whatever machine runs the tests.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(WorkArea(), (Rect{0, 0, 1920, 1040}));
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    // An index that the table does not know gives 0 and no error.
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE)->GetLogBrush().color, GetSysColor(COLOR_BTNFACE));
}
