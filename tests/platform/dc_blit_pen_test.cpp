// Bit-blits between colour images run row by row; they must give the pixels of
// the per-pixel loop that defines the raster operations. Wide pens follow GDI's
// figure of a geometric pen; XOR with them sets each pixel once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/dc_internal.h"

using namespace plat;

namespace {

// Runs the same drawing through Dc by different routes and compares the pixels. The blit tests
// paint a scene with the row-wise paths off and then on, through a guard that flips a setting
// shared by the whole process, and expect equal images. Further blit tests compare the result with
// colours worked out from a copy taken before the blit. The wide-pen tests stroke lines and
// compare every pixel with geometry computed here, with a copy-mode stroke or with an unclipped
// one.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each channel wraps at 256, and the seed shifts them by different amounts, so two images with
// different seeds differ nearly everywhere. With seed 1, pixel (2, 3) is red 14 + 1 = 15, green 15
// + 3 = 18 and blue 6 + 1 = 7.
Bitmap Busy(int w, int h, int seed, bool alpha = false) {
    Bitmap b(w, h);
    if (alpha) b.SetHasAlpha(true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b.SetPixel(x, y, RGB((x * 7 + seed) % 256, (y * 5 + seed * 3) % 256, (x * y + seed) % 256));
            if (alpha) b.SetAlpha(x, y, static_cast<BYTE>((x * 31 + y * 17 + seed) % 256));
        }
    return b;
}

// Every pixel and, where the image carries it, its alpha.
std::vector<std::uint64_t> Pixels(const Bitmap& b) {
    std::vector<std::uint64_t> v;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            v.push_back((static_cast<std::uint64_t>(b.HasAlpha() ? b.GetAlpha(x, y) : 0) << 32) | b.GetPixel(x, y));
    return v;
}

// Holds the fast-path setting for one scope. The destructor turns the paths on and does not bring
// back the earlier value, so these guards must not be nested: the end of an inner one would switch
// the paths on for the rest of the outer scope.
struct RefSwitch {
    explicit RefSwitch(bool fast) { internal::SetPaintFastPaths(fast); }
    ~RefSwitch() { internal::SetPaintFastPaths(true); }
};

}  // namespace

// ---- Blits ------------------------------------------------------------------------

TEST(DcBlitPaths, RowWiseBlitsGiveThePixelsOfThePerPixelLoop) {
    // The operations differ in what they read: PATCOPY needs only the brush, DSTINVERT only the
    // target, MERGECOPY source and brush, PATPAINT all three. That is why each is tried with every
    // source and brush below.
    const DWORD rops[] = {SRCCOPY,  SRCPAINT, SRCAND,   SRCINVERT, SRCERASE,  NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                          MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS,   0x00B8074A};
    enum Source { kColour, kAlpha, kMono, kSame };
    enum Brushes { kSolid, kHatch, kPattern };
    struct Geometry {
        const char* name;
        int x, y, w, h, xs, ys, ws, hs;
        bool clip;  // a clip of two rectangles
    };
    // The numbers are chosen against a 44 by 32 source and a 48 by 36 target. In the third case
    // the source columns run to 25 + 30 = 55 and the rows to 20 + 25 = 45, past both images'
    // edges. The stretched case enlarges 30 by 22 to 45 by 33, a factor of 1.5, so source pixels
    // repeat unevenly.
    const Geometry geometries[] = {
        {"one to one", 3, 4, 30, 20, 5, 2, 30, 20, false},
        {"two clip rectangles", 0, 0, 40, 30, 0, 0, 40, 30, true},
        {"partly outside the source", 10, 10, 30, 25, 25, 20, 30, 25, false},
        {"stretched", 2, 2, 45, 33, 4, 3, 30, 22, false},
        {"shrunk and clipped", 0, 0, 20, 14, 0, 0, 44, 30, true},
        {"mirrored", 40, 2, -30, 25, 3, 3, 30, 25, false},
        {"overlapping the source", 6, 5, 30, 20, 0, 0, 30, 20, false},
    };
    // Seven geometries, four sources, three brushes and sixteen operations make 1344 combinations,
    // each painted twice.
    for (const Geometry& g : geometries)
        for (Source s : {kColour, kAlpha, kMono, kSame})
            for (Brushes br : {kSolid, kHatch, kPattern})
                for (DWORD rop : rops) {
                    std::vector<std::uint64_t> result[2];
                    for (int fast = 0; fast < 2; ++fast) {
                        // Index 0 holds the per-pixel result, index 1 the row-wise one. Target,
                        // source and brush are built anew in each pass, so the first pass cannot
                        // leak into the second.
                        RefSwitch sw(fast != 0);
                        Bitmap dst = Busy(48, 36, 1, s == kAlpha);
                        Bitmap src = s == kAlpha ? Busy(44, 32, 9, true) : Busy(44, 32, 9);
                        // The colour image is replaced by a one-bit one with blocks of 3 by 2
                        // pixels: (3, 0) gives 1 + 0, odd, so white, and (3, 2) gives 1 + 1, even,
                        // so black.
                        if (s == kMono) {
                            src.CreateMonochrome(44, 32);
                            for (int y = 0; y < 32; ++y)
                                for (int x = 0; x < 44; ++x) src.SetPixel(x, y, (x / 3 + y / 2) % 2 ? kWhite : kBlack);
                        }
                        Dc d(dst);
                        Dc sdc(src);
                        // With kSame the blit reads the very bitmap it writes, so the overlapping
                        // geometry tests that source pixels are not read after they were
                        // overwritten.
                        Dc& from = s == kSame ? d : sdc;
                        // A monochrome source takes its 0 and 1 bits from these two colours of the
                        // target, so they are set to values that cannot pass for plain black and
                        // white.
                        d.SetTextColor(RGB(10, 200, 30));
                        d.SetBkColor(RGB(250, 240, 5));
                        Brush brush;
                        if (br == kSolid) brush.CreateSolidBrush(RGB(0x5A, 0xC3, 0x3C));
                        else if (br == kHatch) brush.CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 100));
                        else brush.CreatePatternBrush(Busy(5, 3, 4));
                        d.SelectObject(&brush);
                        // The origin shifts hatch and pattern tiles. A path that ignored it, or
                        // applied it per clip rectangle, would give other pixels; a solid brush is
                        // not affected.
                        d.SetBrushOrg(1, 2);
                        if (g.clip) {
                            Region a, b, both;
                            // Row 10 crosses both rectangles and has a gap from x = 17 to 21,
                            // while row 25 meets only the first, so rows with two spans and with
                            // one both occur.
                            a.CreateRectRgn(2, 1, 17, 30);
                            b.CreateRectRgn(22, 6, 44, 20);
                            both.CombineRgn(a, b, RGN_OR);
                            d.SelectClipRgn(&both);
                        }
                        // The mirrored case has a width of -30 against 30 and therefore goes to
                        // StretchBlt, although nothing is scaled.
                        if (g.w == g.ws && g.h == g.hs) d.BitBlt(g.x, g.y, g.w, g.h, &from, g.xs, g.ys, rop);
                        else d.StretchBlt(g.x, g.y, g.w, g.h, &from, g.xs, g.ys, g.ws, g.hs, rop);
                        result[fast] = Pixels(dst);
                    }
                    // Source and brush print as their enum values: source 2 is kMono, brush 1 is
                    // kHatch.
                    EXPECT_EQ(result[0], result[1]) << g.name << " source " << s << " brush " << br << " rop "
                                                    << std::hex << rop;
                }
}

TEST(DcBlitPaths, TransparentAndMonochromeBlitsKeepTheirColourRules) {
    // A transparent blit leaves the key colour's pixels alone, stretched or not.
    Bitmap img(4, 2);
    img.Fill(RGB(255, 0, 255));
    img.SetPixel(1, 0, RGB(1, 2, 3));
    img.SetPixel(3, 1, RGB(4, 5, 6));
    Dc src(img);
    Bitmap dst = Busy(8, 4, 2);
    const Bitmap before = dst;
    Dc d(dst);
    // Four by two pixels become eight by four, so each source pixel covers a 2 by 2 block. Source
    // (1, 0) lands on x 2 to 3 and y 0 to 1, which is what the halved coordinates in the loop
    // test.
    d.TransparentBlt(0, 0, 8, 4, &src, 0, 0, 4, 2, RGB(255, 0, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            COLORREF want = before.GetPixel(x, y);
            if (x / 2 == 1 && y / 2 == 0) want = RGB(1, 2, 3);
            if (x / 2 == 3 && y / 2 == 1) want = RGB(4, 5, 6);
            EXPECT_EQ(dst.GetPixel(x, y), want) << x << "," << y;
        }
    // It keeps the per-pixel loop: the same pixels with the row-wise paths off.
    Bitmap again = before;
    {
        RefSwitch sw(false);
        Dc a(again);
        a.TransparentBlt(0, 0, 8, 4, &src, 0, 0, 4, 2, RGB(255, 0, 255));
    }
    EXPECT_EQ(Pixels(again), Pixels(dst));
    // A colour image into a monochrome one: 1 where the source's background colour is.
    Bitmap mask;
    mask.CreateMonochrome(4, 2);
    Dc m(mask);
    // The colour that becomes 1 is read from the source Dc, not from the monochrome target, and
    // has to be set before the blit.
    src.SetBkColor(RGB(255, 0, 255));
    m.BitBlt(0, 0, 4, 2, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.GetPixel(0, 0), kWhite);
    EXPECT_EQ(mask.GetPixel(1, 0), kBlack);
    EXPECT_EQ(mask.GetPixel(3, 1), kBlack);
}

TEST(DcBlitPaths, CopyOntoItselfScrollsLikeAWindowScroll) {
    // Up, down, left and right by part of the image: every moved pixel comes from
    // where it was before the copy, whichever way the rows overlap.
    struct Case {
        int dx, dy;
    };
    // A shift of (0, 3) would break under a plain top-down copy: row 3 is overwritten from row 0
    // before row 6 reads it. A shift of (0, -3) would break bottom-up, so no single order serves
    // all cases.
    for (const Case c : {Case{0, 3}, Case{0, -3}, Case{5, 0}, Case{-5, 0}, Case{2, -1}}) {
        Bitmap b = Busy(30, 20, 3);
        const Bitmap before = b;
        Dc dc(b);
        dc.BitBlt(c.dx, c.dy, 30, 20, &dc, 0, 0, SRCCOPY);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const int sx = x - c.dx, sy = y - c.dy;
                // With the shift (2, -1), pixel (5, 4) must hold what was at (3, 5). Where that
                // place lies outside the image, nothing is written and the old pixel stays.
                const COLORREF want =
                    sx >= 0 && sy >= 0 && sx < 30 && sy < 20 ? before.GetPixel(sx, sy) : before.GetPixel(x, y);
                ASSERT_EQ(b.GetPixel(x, y), want) << c.dx << "," << c.dy << " at " << x << "," << y;
            }
    }
}

// ---- Wide pens ------------------------------------------------------------------------

namespace {

// Projects the point onto the line and clamps the position to the segment, which is what makes the
// ends round. For (0,0) to (4,0) and the point (7,4), t is 28 / 16 = 1.75, clamped to 1, and the
// distance is hypot(3, 4) = 5. A segment of length zero uses t = 0 and avoids a division by zero.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The default geometric pen (round caps and joins) covers the pixels whose centres
// lie closer than half the width to the line through the points' pixel centres.
void ExpectRoundPenFigure(const Bitmap& b, const std::vector<Point>& pts, int width, COLORREF ink) {
    const double r = width / 2.0;
    int checked = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            // The smallest distance over all segments gives the union of their round-ended bands,
            // so joins need no separate rule.
            double d = 1e9;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                d = std::min(d, SegmentDistance(x + 0.5, y + 0.5, pts[i].x + 0.5, pts[i].y + 0.5, pts[i + 1].x + 0.5,
                                                pts[i + 1].y + 0.5));
            if (std::abs(d - r) < 1e-6) continue;  // on the edge: decided by the fill convention
            ++checked;
            // A fatal failure leaves only this helper, which must return void for that; the
            // calling test carries on.
            ASSERT_EQ(b.GetPixel(x, y) == ink, d < r) << "width " << width << " at " << x << "," << y << " distance " << d;
        }
    // Guards against a figure where so many pixels were skipped as edge cases that the comparison
    // proves little.
    EXPECT_GT(checked, b.Width() * b.Height() / 2);
}

}  // namespace

TEST(DcWidePen, RoundCapsAndJoinsCoverHalfTheWidthAroundTheLine) {
    const std::vector<Point> line = {{6, 40}, {20, 8}, {34, 36}, {52, 30}, {58, 30}, {44, 12}, {10, 20}};
    for (int width : {2, 5}) {
        Bitmap b(64, 48);
        b.Fill(kWhite);
        Dc dc(b);
        Pen pen(PS_SOLID, width, kBlack);
        dc.SelectObject(&pen);
        dc.Polyline(line.data(), static_cast<int>(line.size()));
        ExpectRoundPenFigure(b, line, width, kBlack);
        // A straight two-pixel line is exactly two rows thick.
        Bitmap h(20, 10);
        h.Fill(kWhite);
        Dc hd(h);
        Pen two(PS_SOLID, 2, kBlack);
        hd.SelectObject(&two);
        hd.MoveTo(5, 5);
        hd.LineTo(15, 5);
        // The line's centre is y = 5.5, so the band reaches from 4.5 to 6.5. Row 4 has its centre
        // on the top edge and counts, row 6 on the bottom edge and does not. Column 10 is clear of
        // both caps.
        for (int y = 0; y < 10; ++y) EXPECT_EQ(h.GetPixel(10, y) == kBlack, y == 4 || y == 5) << y;
    }
}

TEST(DcWidePen, FlatCapsMiterJoinsAndSquareCaps) {
    // An L from (10,10) right to (30,10) and down to (30,30), four pixels wide: the
    // band around each leg, the corner filled square by the miter.
    auto draw = [](int style) {
        Bitmap b(44, 44);
        b.Fill(kWhite);
        Dc dc(b);
        Pen pen(PS_GEOMETRIC | PS_SOLID | style, 4, kBlack);
        dc.SelectObject(&pen);
        const Point pts[] = {{10, 10}, {30, 10}, {30, 30}};
        dc.Polyline(pts, 3);
        return b;
    };
    // Half-open, so a pixel centre on the left or top edge is inked and one on the right or bottom
    // edge is not.
    auto in = [](double lo, double hi, double v) { return v >= lo && v < hi; };
    struct Case {
        int style;
        double capStart, capEnd;  // how far the ends reach beyond the end points
    };
    for (const Case c : {Case{PS_ENDCAP_FLAT | PS_JOIN_MITER, 0, 0}, Case{PS_ENDCAP_SQUARE | PS_JOIN_MITER, 2, 2}}) {
        const Bitmap b = draw(c.style);
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 44; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // The leg's centre line is y = 10.5 and half the width is 2, hence 8.5 to 12.5.
                // The miter carries it on to 30.5 + 2 = 32.5; only the open end depends on the
                // cap.
                const bool across = in(10.5 - c.capStart, 32.5, px) && in(8.5, 12.5, py);
                const bool down = in(28.5, 32.5, px) && in(8.5, 30.5 + c.capEnd, py);
                ASSERT_EQ(b.GetPixel(x, y) == kBlack, across || down) << std::hex << c.style << std::dec << " " << x << "," << y;
            }
    }
    // A bevel cuts the outer corner off: the corner pixel stays white.
    const Bitmap bevel = draw(PS_ENDCAP_FLAT | PS_JOIN_BEVEL);
    EXPECT_EQ(bevel.GetPixel(32, 8), kWhite);
    EXPECT_EQ(bevel.GetPixel(29, 9), kBlack);
}

TEST(DcWidePen, XorSetsEachPixelOnceAndTwiceRestores) {
    // A line that crosses itself and doubles back: its XOR changes exactly the
    // pixels the copy-mode line covers, overlaps included.
    const std::vector<Point> line = {{5, 5}, {60, 40}, {60, 5}, {5, 40}, {30, 22}, {30, 2}, {31, 45}};
    for (int width : {2, 5}) {
        Pen pen(PS_SOLID, width, kWhite);
        // New bitmaps start black and the pen is white, so XOR and copy agree where a pixel is set
        // once. A pixel set twice would turn black again and show up as a difference.
        Bitmap copy(66, 48);
        {
            Dc dc(copy);
            dc.SelectObject(&pen);
            dc.Polyline(line.data(), static_cast<int>(line.size()));
        }
        Bitmap x(66, 48);
        Dc dc(x);
        dc.SelectObject(&pen);
        dc.SetROP2(R2_XORPEN);
        dc.Polyline(line.data(), static_cast<int>(line.size()));
        EXPECT_TRUE(x.SamePixels(copy)) << "width " << width;
        Bitmap busy = Busy(66, 48, 5);
        const Bitmap before = busy;
        Dc bd(busy);
        bd.SelectObject(&pen);
        bd.SetROP2(R2_XORPEN);
        bd.Polyline(line.data(), static_cast<int>(line.size()));
        // Without this check, a pen that draws nothing would pass the restore test below.
        EXPECT_FALSE(busy.SamePixels(before));
        bd.Polyline(line.data(), static_cast<int>(line.size()));
        EXPECT_TRUE(busy.SamePixels(before)) << "width " << width;
    }
}

TEST(DcWidePen, ClipLimitsTheFigure) {
    const std::vector<Point> line = {{2, 30}, {30, 2}, {58, 30}};
    Pen pen(PS_SOLID, 5, RGB(0, 0, 200));
    Bitmap whole(60, 34), clipped(60, 34);
    whole.Fill(kWhite);
    clipped.Fill(kWhite);
    {
        Dc dc(whole);
        dc.SelectObject(&pen);
        dc.Polyline(line.data(), 3);
    }
    Region a, b, both;
    a.CreateRectRgn(0, 0, 20, 34);
    // This rectangle spans only rows 10 to 19, so the clip has two spans there and one in the
    // other rows.
    b.CreateRectRgn(40, 10, 60, 20);
    both.CombineRgn(a, b, RGN_OR);
    for (int rop : {R2_COPYPEN, R2_XORPEN}) {
        clipped.Fill(kWhite);
        Dc dc(clipped);
        dc.SelectObject(&pen);
        dc.SetROP2(rop);
        dc.SelectClipRgn(&both);
        dc.Polyline(line.data(), 3);
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool inClip = both.PtInRegion(x, y);
                const bool inked = whole.GetPixel(x, y) != kWhite;
                // XOR on white gives 255 ^ 200 = 55 in blue and leaves red and green at 255, since
                // the pen has 0 there.
                const COLORREF want = !inClip || !inked ? kWhite : rop == R2_COPYPEN ? RGB(0, 0, 200) : RGB(255, 255, 55);
                ASSERT_EQ(clipped.GetPixel(x, y), want) << rop << " " << x << "," << y;
            }
    }
}
