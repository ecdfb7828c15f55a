// The drawing helper's objects and primitives, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "controls/ui_options.h"
#include "controls_fixture.h"
#include "platform/text.h"
#include "platform/window.h"

using ctltest::CountColor;
using ctltest::Ink;
using ctltest::PaintTest;

namespace {

// ---- Objects ----------------------------------------------------------------

struct PenCase {
    int index;
    // Index given to SchemeColor for the expected colour; when it is negative, the fixed colour is
    // compared instead.
    int word;  // -1: fixed colour
    COLORREF fixed;
    int style;
    // 0 expects width 2 while g_BoldFXTLine is set and 1 otherwise; -1 does the same with
    // g_BoldZSTLine. Positive values are compared as they stand.
    int width;  // 0: bold K, -1: bold I
};

TEST(DrawHelperObjects, SchemePensFollowTheTable) {
    ResetUiOptions();
    ctltest::UseColorSet(5);
    const PenCase cases[] = {
        {0, 1, 0, PS_SOLID, 1},   {1, 1, 0, PS_DOT, 1},     {2, 9, 0, PS_SOLID, 1},   {3, 3, 0, PS_SOLID, 0},
        {4, 4, 0, PS_SOLID, 0},   {5, 3, 0, PS_SOLID, 0},   {6, 6, 0, PS_SOLID, 0},   {7, 5, 0, PS_SOLID, 0},
        {8, 18, 0, PS_SOLID, -1}, {9, 9, 0, PS_SOLID, -1},  {10, 12, 0, PS_SOLID, -1}, {11, 13, 0, PS_SOLID, 1},
        {12, 14, 0, PS_SOLID, 1}, {13, 15, 0, PS_SOLID, 1}, {14, 16, 0, PS_SOLID, 1}, {15, 3, 0, PS_SOLID, 1},
        {16, 6, 0, PS_SOLID, 1},  {17, 5, 0, PS_SOLID, 1},  {18, 22, 0, PS_SOLID, 1}, {19, 23, 0, PS_SOLID, 1},
        {20, -1, RGB(135, 47, 46), PS_SOLID, 1}};
    // The two bold settings are kept opposite in both passes, so a pen that follows the wrong one
    // gets the wrong width.
    for (int bold = 0; bold < 2; ++bold) {
        g_BoldFXTLine = bold;
        g_BoldZSTLine = 1 - bold;
        // Has to come after the settings change, since the pens read below are expected to reflect
        // the new values.
        g_DrawHelper.OnSchemeChanged();
        for (const PenCase& c : cases) {
            SCOPED_TRACE(c.index);
            const plat::LogPen& lp = g_DrawHelper.Pen(c.index)->GetLogPen();
            EXPECT_EQ(lp.color, c.word < 0 ? c.fixed : SchemeColor(c.word));
            EXPECT_EQ(lp.style & PS_STYLE_MASK, c.style);
            // With bold = 0, g_BoldZSTLine is 1, so pen 8 (width -1) is expected 2 wide and pen 3
            // (width 0) 1 wide; with bold = 1 the two swap.
            const int width = c.width == 0 ? (bold ? 2 : 1) : c.width == -1 ? (bold ? 1 : 2) : c.width;
            EXPECT_EQ(lp.width, width);
        }
    }
    ResetUiOptions();
}

TEST(DrawHelperObjects, PaletteAndSchemeBrushes) {
    ctltest::UseColorSet(0);
    // Palette pens 21-37 and brushes 13-29 share the 17 fixed colours.
    for (int k = 0; k < DrawHelper::kPaletteSize; ++k) {
        EXPECT_EQ(g_DrawHelper.Pen(21 + k)->GetLogPen().color, DrawHelper::PaletteColor(k));
        EXPECT_EQ(g_DrawHelper.Brush(13 + k)->GetLogBrush().color, DrawHelper::PaletteColor(k));
    }
    EXPECT_EQ(DrawHelper::PaletteColor(0), RGB(168, 0, 0));
    EXPECT_EQ(DrawHelper::PaletteColor(16), RGB(0, 255, 255));
    // Expected colours of brushes 0 to 12 in index order. Entry 10 is the background darkened,
    // which holds for the white set chosen above; a dark set would need LightenColor.
    const COLORREF brushes[13] = {SchemeColor(3), SchemeColor(4), SchemeColor(3), SchemeColor(5), SchemeColor(6),
                                  SchemeColor(10), SchemeColor(0), RGB(128, 128, 128), RGB(255, 0, 0),
                                  RGB(0, 128, 0), DarkenColor(18, SchemeColor(0)), RGB(192, 192, 192),
                                  SchemeColor(1)};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(g_DrawHelper.Brush(i)->GetLogBrush().color, brushes[i]) << i;
    // Index 10 has two colours: this plain grey, which narrow bars show, and the shifted
    // background held by the brush itself.
    EXPECT_EQ(g_DrawHelper.SchemeColorAt(10), RGB(128, 128, 128));
    // Deleting the scheme objects leaves the palette.
    g_DrawHelper.DeleteSchemeObjects();
    // Pen(0) still returns an object after the deletion; only its created state is gone, so
    // callers can't take a non-null pointer as proof of a usable pen.
    EXPECT_FALSE(g_DrawHelper.Pen(0)->IsCreated());
    EXPECT_FALSE(g_DrawHelper.Font(0)->IsCreated());
    EXPECT_TRUE(g_DrawHelper.Pen(21)->IsCreated());
    EXPECT_TRUE(g_DrawHelper.Brush(29)->IsCreated());
    // g_DrawHelper is shared by the whole test program, so the scheme objects are made again
    // before another test needs them.
    g_DrawHelper.RebuildSchemeObjects();
}

TEST(DrawHelperObjects, BrushTenShiftsAwayFromTheBackground) {
    ctltest::UseColorSet(1);  // dark
    EXPECT_EQ(g_DrawHelper.Brush(10)->GetLogBrush().color, LightenColor(18, SchemeColor(0)));
    // The first check would also pass if LightenColor did nothing, so the red channel is compared
    // to prove that the brush really is brighter than the background.
    EXPECT_GT(GetRValue(g_DrawHelper.Brush(10)->GetLogBrush().color), GetRValue(SchemeColor(0)));
    ctltest::UseColorSet(0);  // white
    EXPECT_LT(GetRValue(g_DrawHelper.Brush(10)->GetLogBrush().color), GetRValue(SchemeColor(0)));
}

TEST(DrawHelperObjects, FontsFromSettings) {
    ResetUiOptions();
    ctltest::UseColorSet(1);
    struct FontCase {
        int index;
        const char* face;
        // The sign matters: in GDI a positive height is the cell height and a negative one the
        // character height, so -25 and 25 would be different fonts.
        int height;
        int weight;
        BYTE charset;
    };
    // Fonts 0 to 13 as the default settings give them. Faces named System carry ANSI_CHARSET and
    // the others DEFAULT_CHARSET.
    const FontCase cases[] = {
        {0, "System", 16, 400, ANSI_CHARSET}, {1, "Arial", 15, 400, DEFAULT_CHARSET},
        {2, "Arial", 15, 600, DEFAULT_CHARSET}, {3, "System", 16, 400, ANSI_CHARSET},
        {4, "宋体", 14, 400, DEFAULT_CHARSET}, {5, "宋体", 14, 600, DEFAULT_CHARSET},
        {6, "宋体", 12, 400, DEFAULT_CHARSET}, {7, "System", 16, 400, ANSI_CHARSET},
        {8, "楷体_GB2312", 21, 700, DEFAULT_CHARSET}, {9, "Arial", 21, 700, DEFAULT_CHARSET},
        {10, "Arial", 20, 700, DEFAULT_CHARSET}, {11, "Arial", -25, 700, DEFAULT_CHARSET},
        {12, "Arial", 15, 400, DEFAULT_CHARSET}, {13, "Arial", 14, 400, DEFAULT_CHARSET}};
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.index);
        const plat::LogFont& lf = g_DrawHelper.Font(c.index)->GetLogFont();
        EXPECT_EQ(lf.faceName, c.face);
        EXPECT_EQ(lf.height, c.height);
        EXPECT_EQ(lf.weight, c.weight);
        EXPECT_EQ(lf.charSet, c.charset);
        EXPECT_EQ(lf.quality, ANTIALIASED_QUALITY);
    }
    // The grid font takes setting 7 with BigFontGrid; "system" in any case is still ANSI.
    g_BigFontGrid = 1;
    g_FontName[1] = "sYsTeM";
    // Both changed settings reach the fonts through this call. Font 1 was Arial with
    // DEFAULT_CHARSET before it and must have ANSI_CHARSET after it, which shows that the face
    // name is compared without regard to case.
    g_DrawHelper.OnSchemeChanged();
    const plat::LogFont& grid = g_DrawHelper.Font(0)->GetLogFont();
    EXPECT_EQ(grid.faceName, "Tahoma");
    EXPECT_EQ(grid.height, -16);
    EXPECT_EQ(grid.weight, 700);
    EXPECT_EQ(g_DrawHelper.Font(1)->GetLogFont().charSet, ANSI_CHARSET);
    ResetUiOptions();
    // Resetting the options alone would leave the fonts built from the changed settings, so the
    // rebuild follows the reset.
    g_DrawHelper.OnSchemeChanged();
}

TEST(DrawHelperObjects, IndexesOutsideTheRangeSelectNothing) {
    plat::Bitmap b(4, 4);
    plat::Dc dc(b);
    // Each index is just outside its range: pens run from 0 to 37, brushes from 0 to 29 and fonts
    // from 0 to 13. The null result means that no previous object was replaced.
    EXPECT_EQ(g_DrawHelper.SelectPen(&dc, 38), nullptr);
    EXPECT_EQ(g_DrawHelper.SelectBrush(&dc, -1), nullptr);
    EXPECT_EQ(g_DrawHelper.SelectFont(&dc, 14), nullptr);
    EXPECT_EQ(g_DrawHelper.Pen(38), nullptr);
    g_DrawHelper.FillBar(&dc, 0, 0, 3, 3, 30);  // no crash, nothing drawn
    // All 16 pixels of the new 4 by 4 bitmap are still black, so the bar with brush 30 left no
    // mark.
    EXPECT_EQ(CountColor(b, RGB(0, 0, 0)), 16);
    // Dark means that the channels stay below 100; in the next line green alone reaches 100 and
    // the colour no longer counts as dark.
    EXPECT_TRUE(IsDarkColor(RGB(99, 99, 99)));
    EXPECT_FALSE(IsDarkColor(RGB(99, 100, 99)));
}

// ---- Bars and lines -----------------------------------------------------------------

TEST_F(PaintTest, NarrowBarIsALineInTheSchemeColour) {
    g_DrawHelper.FillBar(dc_.get(), 10, 5, 10, 20, 0);
    for (int y = 5; y < 20; ++y) EXPECT_EQ(bmp_.GetPixel(10, y), SchemeColor(3)) << y;
    // Ink gives the box around the changed pixels with right and bottom exclusive, so this is one
    // column, x = 10, and rows 5 to 19. The bar leaves out its bottom row, 20.
    EXPECT_EQ(Ink(bmp_, kBg), (plat::Rect{10, 5, 11, 20}));

    // Brush 10: grey when narrow, the shifted background when wide.
    Clear();
    g_DrawHelper.FillBar(dc_.get(), 30, 5, 30, 20, 10);
    EXPECT_EQ(bmp_.GetPixel(30, 10), RGB(128, 128, 128));
    g_DrawHelper.FillBar(dc_.get(), 40, 5, 50, 20, 10);
    const COLORREF shifted = LightenColor(18, SchemeColor(0));
    EXPECT_EQ(bmp_.GetPixel(40, 5), shifted);
    EXPECT_EQ(bmp_.GetPixel(50, 19), shifted);  // the right column is covered
    EXPECT_EQ(bmp_.GetPixel(51, 10), kBg);
    EXPECT_EQ(bmp_.GetPixel(45, 20), kBg);

    // Palette indexes use the palette colour; a zero-height wide bar fills one row.
    Clear();
    g_DrawHelper.FillBar(dc_.get(), 60, 5, 61, 20, 13);
    EXPECT_EQ(bmp_.GetPixel(61, 10), DrawHelper::PaletteColor(0));
    g_DrawHelper.FillBar(dc_.get(), 70, 30, 80, 30, 0);
    // Columns 70 to 80 with the right one included make 11 pixels, all in row 30.
    EXPECT_EQ(CountColor(bmp_, SchemeColor(3)), 11);
    EXPECT_EQ(bmp_.GetPixel(80, 30), SchemeColor(3));
    EXPECT_EQ(bmp_.GetPixel(75, 31), kBg);
}

TEST_F(PaintTest, BarsFillTheSameRowsWhicheverEdgeComesFirst) {
    // A falling candle's body comes as (close, open) with the close lower down.
    g_DrawHelper.FillBar(dc_.get(), 10, 20, 16, 8, 1);
    // The y values 20 and 8 are put in order first, so rows 8 to 19 are filled and row 20 is left
    // out, just as for the call with 8 and 20.
    EXPECT_EQ(Ink(bmp_, kBg), (plat::Rect{10, 8, 17, 20}));
    EXPECT_EQ(bmp_.GetPixel(13, 8), SchemeColor(4));
    Clear();
    g_DrawHelper.FillBar(dc_.get(), 10, 8, 16, 20, 1);
    EXPECT_EQ(Ink(bmp_, kBg), (plat::Rect{10, 8, 17, 20}));
    Clear();
    // Narrow bars too.
    g_DrawHelper.FillBar(dc_.get(), 30, 20, 30, 8, 0);
    EXPECT_EQ(Ink(bmp_, kBg), (plat::Rect{30, 8, 31, 20}));
}

TEST_F(PaintTest, DottedLines) {
    g_DrawHelper.DrawDottedLine(dc_.get(), 20, 5, 10, 5, RGB(255, 255, 0), 3);
    std::vector<int> xs;
    for (int x = 0; x < bmp_.Width(); ++x)
        if (bmp_.GetPixel(x, 5) != kBg) xs.push_back(x);
    // The ends were given right to left, yet the dots start at the smaller x: 10, 13, 16, 19. The
    // larger end, 20, is never dotted, so a line whose ends coincide has no dots at all.
    EXPECT_EQ(xs, (std::vector<int>{10, 13, 16, 19}));
    EXPECT_EQ(CountColor(bmp_, RGB(255, 255, 0)), 4);

    Clear();
    g_DrawHelper.DrawDottedLine(dc_.get(), 10, 5, 10, 5, RGB(255, 255, 0), 3);
    EXPECT_EQ(Ink(bmp_, kBg), plat::Rect{});
    g_DrawHelper.DrawDottedLine(dc_.get(), 7, 30, 7, 20, RGB(255, 255, 0), 5);
    EXPECT_EQ(CountColor(bmp_, RGB(255, 255, 0)), 2);  // y = 20, 25
    // A step of 0 dots every pixel instead of never ending.
    Clear();
    g_DrawHelper.DrawDottedLine(dc_.get(), 0, 40, 6, 40, RGB(255, 255, 0), 0);
    // A step of 0 behaves as 1 and gives x = 0 to 5, again without the end at 6.
    EXPECT_EQ(CountColor(bmp_, RGB(255, 255, 0)), 6);
    // A slanted line uses pen 1 (dotted, word 1) whatever colour is asked.
    Clear();
    g_DrawHelper.DrawDottedLine(dc_.get(), 0, 0, 30, 30, RGB(255, 255, 0), 2);
    EXPECT_EQ(CountColor(bmp_, RGB(255, 255, 0)), 0);
    EXPECT_GT(CountColor(bmp_, SchemeColor(1)), 5);
}

TEST_F(PaintTest, ClippedLineStaysInItsRectangle) {
    const COLORREF c = RGB(0, 255, 0);
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        bool drawn;
    };
    // Each line is clipped to columns 20 to 60 and rows 5 to 40. The third one runs through rows
    // 55 to 58, below the rectangle, and the fourth stays in column 5, left of it, so neither may
    // leave a pixel.
    const Case cases[] = {
        {"crossing horizontally", 0, 10, 119, 10, true},
        {"crossing slanted", 0, 0, 119, 59, true},
        {"wholly outside", 0, 55, 119, 58, false},
        {"vertical, left of the rectangle", 5, 0, 5, 59, false},
        {"inside", 30, 20, 50, 30, true},
    };
    const plat::Rect clip{20, 5, 60, 40};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Clear();
        g_DrawHelper.DrawClippedLine(dc_.get(), k.x1, k.y1, k.x2, k.y2, clip.left, clip.top, clip.right,
                                     clip.bottom, c, R2_COPYPEN, PS_SOLID, 1);
        const plat::Rect ink = Ink(bmp_, kBg);
        EXPECT_EQ(!ink.IsEmpty(), k.drawn);
        if (k.drawn) {
            EXPECT_GE(ink.left, clip.left);
            EXPECT_GE(ink.top, clip.top);
            // Ink's right edge is exclusive, so the extra 1 allows a pixel on column 60, the clip
            // edge itself, but nothing beyond it.
            EXPECT_LE(ink.right, clip.right + 1);
            EXPECT_LE(ink.bottom, clip.bottom + 1);
        }
    }
    // The horizontal crossing covers the rectangle's width (the end pixel, as always, left out).
    Clear();
    g_DrawHelper.DrawClippedLine(dc_.get(), 0, 10, 119, 10, 20, 5, 60, 40, c, R2_COPYPEN, PS_SOLID, 1);
    EXPECT_EQ(Ink(bmp_, kBg), (plat::Rect{20, 10, 60, 11}));
    // XOR against the background shows the colour itself, and drawing again erases it.
    Clear();
    for (int pass = 0; pass < 2; ++pass) {
        g_DrawHelper.DrawClippedLine(dc_.get(), 0, 10, 119, 10, 20, 5, 60, 40, c, R2_XORPEN, PS_SOLID, 1);
        if (pass == 0) {
            EXPECT_EQ(bmp_.GetPixel(30, 10), c);
        }
    }
    EXPECT_EQ(Ink(bmp_, kBg), plat::Rect{});
    // The drawing mode has to be back at R2_COPYPEN after an XOR line, or whatever is drawn next
    // on this Dc would be XORed as well.
    EXPECT_EQ(dc_->GetROP2(), R2_COPYPEN);
}

TEST_F(PaintTest, BoxesAndShadedBars) {
    // DrawBox takes no colour and outlines with the pen selected in the Dc, so pen 15, which has
    // scheme word 3, is chosen first.
    plat::Pen* old = g_DrawHelper.SelectPen(dc_.get(), 15);
    g_DrawHelper.DrawBox(dc_.get(), 5, 5, 15, 12);
    g_DrawHelper.RestorePen(dc_.get(), old);
    // Unlike FillBar's bottom row, the box's far corner (15, 12) is painted, which puts the
    // exclusive edges at 16 and 13.
    EXPECT_EQ(Ink(bmp_, kBg), (plat::Rect{5, 5, 16, 13}));
    EXPECT_EQ(bmp_.GetPixel(15, 12), SchemeColor(3));
    EXPECT_EQ(bmp_.GetPixel(10, 8), kBg);

    // Shading: the given colour at both ends, at least 224 in every channel a third of the way.
    Clear();
    const COLORREF c = RGB(200, 0, 60);
    g_DrawHelper.DrawShadedBar(dc_.get(), 10, 10, 40, 20, c, TRUE, FALSE);
    EXPECT_EQ(bmp_.GetPixel(10, 15), c);
    // The bar is 30 wide, so a third of the way is x = 20. All of 200, 0 and 60 lie below 224 and
    // are raised to it, which gives a neutral light grey.
    EXPECT_EQ(bmp_.GetPixel(20, 15), RGB(224, 224, 224));
    const COLORREF last = bmp_.GetPixel(39, 15);
    // Column 39 is one short of the right edge at 40, so the shade has almost but not quite
    // returned to the given colour; the tolerances allow for that.
    EXPECT_NEAR(GetRValue(last), 200, 3);
    EXPECT_LE(GetGValue(last), 10);
    EXPECT_EQ(bmp_.GetPixel(10, 20), c);  // both end points painted
    EXPECT_EQ(bmp_.GetPixel(40, 15), kBg);
    Clear();
    g_DrawHelper.DrawShadedBar(dc_.get(), 10, 10, 10, 20, c, TRUE, FALSE);
    // Equal left and right edges paint nothing here, whereas FillBar draws a one-pixel line for
    // them.
    EXPECT_EQ(Ink(bmp_, kBg), plat::Rect{});
}

// ---- Text -------------------------------------------------------------------------------

// Pixels of a text drawn plainly at x, in the same font and colour.
plat::Bitmap Reference(const std::string& text, int x, int y, COLORREF colour, int font) {
    // The size and background have to match the fixture's bitmap, because SamePixels compares
    // whole pictures and not just the text.
    plat::Bitmap b(120, 60);
    b.Fill(PaintTest::kBg);
    plat::Dc dc(b);
    dc.SetBkMode(TRANSPARENT);
    plat::Font* old = g_DrawHelper.SelectFont(&dc, font);
    dc.SetTextColor(colour);
    dc.TextOut(x, y, text);
    g_DrawHelper.RestoreFont(&dc, old);
    return b;
}

TEST_F(PaintTest, TextOutFloatTexts) {
    struct Case {
        float value;
        int decimals;
        int mode;
        const char* text;
    };
    // Mode 1 adds a percent sign and shortens large values: 99 keeps two decimals, 123.456 gets
    // one. Mode 2 puts a plus before positive values, but not before 0.00005, which rounds to
    // zero. Asking for 9 decimals falls back to two, so 7 becomes 7.00.
    const Case cases[] = {
        {123.456f, 2, 1, "123.5%"}, {123.456f, 2, 0, "123.46"}, {0.00005f, 2, 2, "0.00"},
        {5.5f, 2, 2, "+5.50"},      {99.0f, 2, 1, "99.00%"},    {-3.0f, 1, 0, "-3.0"},
        {1.23456f, 4, 0, "1.2346"}, {7.0f, 9, 0, "7.00"}};
    const COLORREF colour = RGB(255, 255, 255);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Clear();
        plat::Font* old = g_DrawHelper.SelectFont(dc_.get(), 12);
        const plat::Size ext = g_DrawHelper.TextOutFloat(dc_.get(), 5, 5, colour, k.value, k.decimals, 0, k.mode);
        // GetTextExtent measures with the selected font, so this comparison must come before
        // RestoreFont.
        EXPECT_EQ(ext, dc_->GetTextExtent(k.text));
        g_DrawHelper.RestoreFont(dc_.get(), old);
        EXPECT_FALSE(Ink(bmp_, kBg).IsEmpty());
        EXPECT_TRUE(bmp_.SamePixels(Reference(k.text, 5, 5, colour, 12)));
    }
}

TEST_F(PaintTest, RightAlignedTextIsTrimmedUnlessNegative) {
    plat::Font* old = g_DrawHelper.SelectFont(dc_.get(), 1);
    const COLORREF colour = RGB(255, 255, 255);
    const plat::Size ext = g_DrawHelper.TextOutRightFmt(dc_.get(), 10, 5, colour, 80, "  %d  ", 12);
    const int w = dc_->GetTextExtent("12").cx;
    EXPECT_EQ(ext.cx, w);
    // The blanks on both sides are dropped before aligning, so the text ends at x = 10 + 80 = 90
    // and starts its own width to the left of that.
    EXPECT_TRUE(bmp_.SamePixels(Reference("12", 10 + 80 - w, 5, colour, 1)));

    Clear();
    g_DrawHelper.TextOutRightFmt(dc_.get(), 10, 5, colour, 0, "%s", "-1  ");
    // A text that starts with a minus sign keeps its trailing blanks, so the extent covers all
    // four characters.
    EXPECT_EQ(g_DrawHelper.TextOutRightStr(dc_.get(), 10, 30, colour, 0, "-1  ").cx,
              dc_->GetTextExtent("-1  ").cx);
    g_DrawHelper.RestoreFont(dc_.get(), old);
}

TEST_F(PaintTest, CallersTextIsNeverAFormat) {
    // A label text from outside with conversions in it is drawn as it stands.
    const char* hostile = "100% %s%n%x";
    g_DrawHelper.DrawLabelBox(dc_.get(), 0, 0, 119, 59, hostile, 6);
    plat::Bitmap expect(120, 60);
    expect.Fill(kBg);
    {
        plat::Dc dc(expect);
        dc.SetBkMode(TRANSPARENT);
        // The expected picture repeats the label box by hand in its drawing order: fill, outline,
        // then text. A different order would let the fill or the outline cover the letters.
        g_DrawHelper.FillBar(&dc, 0, 0, 119, 59, 6);
        g_DrawHelper.DrawBox(&dc, 0, 0, 119, 59);
        dc.SetTextColor(SchemeColor(9));
        dc.TextOut(1, 0, hostile);
    }
    EXPECT_TRUE(bmp_.SamePixels(expect));

    // Every text is cut to 799 bytes of its GBK form, on a character boundary.
    std::string longText;
    for (int i = 0; i < 1000; ++i) longText += "中";
    const std::string cut = FormatDrawText("%s", longText.c_str());
    // Each character takes two bytes in GBK, so 399 of them make 798; a 400th would need byte 800.
    // Single-byte text, as in the next line, uses all 799.
    EXPECT_EQ(plat::GbkLength(cut), 798u);
    EXPECT_EQ(FormatDrawText("%s", std::string(2000, 'a').c_str()).size(), 799u);
    EXPECT_EQ(FormatDrawText("%d%%", 5), "5%");
}

TEST_F(PaintTest, PriceColourTolerance) {
    struct Case {
        float value;
        int word;
    };
    const float ref = 10.0f;
    // A difference of 0.0002 from ref still counts as unchanged (word 5), while 0.0004 counts as a
    // rise (word 3) or a fall (word 6), so the limit lies between the two.
    const Case cases[] = {{10.0002f, 5}, {10.0004f, 3}, {9.9998f, 5}, {9.9996f, 6}, {10.0f, 5}};
    for (const Case& k : cases) {
        g_DrawHelper.TextOutPriceColored(dc_.get(), 0, 0, k.value, ref, 2, 50, 0);
        // The colour is read back from the Dc, which means that the helper leaves its text colour
        // set after drawing.
        EXPECT_EQ(dc_->GetTextColor(), SchemeColor(k.word)) << k.value;
    }
    const COLORREF words[3] = {SchemeColor(3), SchemeColor(6), SchemeColor(18)};
    for (int kind = 0; kind < 3; ++kind) {
        // The kinds passed are 0, 1 and 7; the last one has neither of the first two colours and
        // takes word 18.
        g_DrawHelper.TextOutVolume(dc_.get(), 0, 0, kind + (kind == 2 ? 5 : 0), 60, 123456789);
        EXPECT_EQ(dc_->GetTextColor(), words[kind]);
    }
}

TEST_F(PaintTest, FixedPitchCellsFollowTheGbkLength) {
    plat::Font* old = g_DrawHelper.SelectFont(dc_.get(), 6);
    const plat::Size cell = dc_->GetTextExtent("笔");
    struct Case {
        const char* text;
        std::vector<int> pieceBytes;  // cut after every blank
    };
    // Pieces are counted in GBK bytes and keep their closing blank: two Chinese characters and a
    // blank make 5, and the blank at the end leaves an empty piece of 0. Even empty text returns
    // the full cell height.
    const Case cases[] = {{"", {0}}, {"ab", {2}}, {"ab cd", {3, 2}}, {"中 a", {3, 1}}, {"中文 ", {5, 0}}};
    for (const Case& k : cases) {
        const plat::Size s = g_DrawHelper.TextOutFixedPitchFmt(dc_.get(), 0, 0, RGB(255, 255, 255), "%s", k.text);
        int expect = 0;
        // A byte is half a cell wide and the halving rounds down for each piece. With a cell 13
        // wide, pieces of 3 and 1 bytes give 19 + 6 = 25, while 4 bytes at once would give 26.
        for (int b : k.pieceBytes) expect += cell.cx * b / 2;
        EXPECT_EQ(s.cx, expect) << k.text;
        EXPECT_EQ(s.cy, cell.cy);
    }
    // The second piece starts at its cell, whatever the proportional width of the first.
    Clear();
    g_DrawHelper.TextOutFixedPitchStr(dc_.get(), 0, 0, RGB(255, 255, 255), "i| x");
    plat::Bitmap expect(120, 60);
    expect.Fill(kBg);
    {
        plat::Dc dc(expect);
        dc.SetBkMode(TRANSPARENT);
        plat::Font* o = g_DrawHelper.SelectFont(&dc, 6);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(0, 0, "i| ");
        // The first piece is 3 bytes long with its blank, so the next one starts at one and a half
        // cells.
        dc.TextOut(cell.cx * 3 / 2, 0, "x");
        g_DrawHelper.RestoreFont(&dc, o);
    }
    EXPECT_TRUE(bmp_.SamePixels(expect));
    g_DrawHelper.RestoreFont(dc_.get(), old);
}

TEST(DrawHelperFrame, PaintWindowFrameLeavesTheClientAlone) {
    plat::Window w;
    ASSERT_TRUE(w.CreateEx(0, "qova_frame_test", "", WS_POPUP | WS_CAPTION, plat::Rect{0, 0, 80, 60}, nullptr));
    const plat::Point off = w.ClientOffset();
    // Without a caption there would be no frame area above the client, and the checks below would
    // prove nothing.
    ASSERT_GT(off.y, 0);
    plat::Dc* dc = w.GetDC();
    // The client is filled with a colour of its own beforehand, so any frame paint that strays
    // into it shows up at the two opposite corners read below.
    dc->FillSolidRect(w.GetClientRect(), RGB(1, 2, 3));
    w.ReleaseDC(dc);
    PaintWindowFrame(&w, RGB(200, 0, 0));
    EXPECT_EQ(w.BackingPixel(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(w.BackingPixel(off.x, off.y), RGB(1, 2, 3));
    EXPECT_EQ(w.BackingPixel(off.x + w.GetClientRect().Width() - 1, off.y + w.GetClientRect().Height() - 1),
              RGB(1, 2, 3));
    w.DestroyWindow();
}

}  // namespace
