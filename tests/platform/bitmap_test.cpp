// Bitmaps: creation, pixels, files, copies, image lists.
#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "support/testutil.h"

using namespace plat;

TEST(Bitmap, CreateGivesBlackPixelsOfTheAskedSize) {
    Bitmap b;
    EXPECT_TRUE(b.IsNull());
    // A zero width is refused and the bitmap stays null.
    EXPECT_FALSE(b.Create(0, 5));
    EXPECT_TRUE(b.IsNull());
    ASSERT_TRUE(b.Create(7, 3));
    EXPECT_EQ(b.GetSize(), (Size{7, 3}));
    EXPECT_FALSE(b.IsMonochrome());
    EXPECT_FALSE(b.HasAlpha());
    // With a size of 7 by 3, (6, 2) is the last valid pixel, so this also checks the far corner.
    EXPECT_EQ(b.GetPixel(6, 2), RGB(0, 0, 0));
    b.SetPixel(6, 2, RGB(12, 34, 56));
    EXPECT_EQ(b.GetPixel(6, 2), RGB(12, 34, 56));
    // Outside reads are invalid and outside writes ignored.
    for (Point p : {Point{-1, 0}, Point{7, 0}, Point{0, 3}, Point{0, -1}}) {
        EXPECT_EQ(b.GetPixel(p.x, p.y), CLR_INVALID);
        b.SetPixel(p.x, p.y, RGB(1, 1, 1));
    }
}

TEST(Bitmap, MonochromeHoldsOnlyBlackAndWhite) {
    Bitmap m;
    ASSERT_TRUE(m.CreateMonochrome(4, 4));
    EXPECT_TRUE(m.IsMonochrome());
    m.SetPixel(0, 0, RGB(255, 255, 255));
    // SetPixel sets a bit only for pure white here, whereas the fills below go by lightness: light
    // grey 200 becomes 0, but a fill with (250, 240, 230) becomes 1.
    m.SetPixel(1, 0, RGB(200, 200, 200));  // not white: a 0 bit
    EXPECT_EQ(m.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(m.GetPixel(1, 0), RGB(0, 0, 0));
    // Drawing into a mask maps light colours to 1 and dark ones to 0.
    Dc dc(m);
    // The right and bottom edges are exclusive, so this covers row 1 alone and the next fill row 2
    // alone.
    dc.FillSolidRect(Rect{0, 1, 4, 2}, RGB(250, 240, 230));
    dc.FillSolidRect(Rect{0, 2, 4, 3}, RGB(90, 10, 10));
    EXPECT_EQ(m.GetPixel(2, 1), RGB(255, 255, 255));
    EXPECT_EQ(m.GetPixel(2, 2), RGB(0, 0, 0));
}

// Drawing on a copy must leave the source alone, whatever the two share before the first write.
TEST(Bitmap, CopiesDoNotShareWrites) {
    Bitmap a(3, 3);
    Bitmap b = a;
    {
        Dc dc(b);
        dc.FillSolidRect(Rect{0, 0, 3, 3}, RGB(5, 5, 5));
    }
    EXPECT_EQ(a.GetPixel(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(b.GetPixel(1, 1), RGB(5, 5, 5));
    // The rectangle is clipped to the bitmap: from 1 to 10 in a width of 3 leaves columns 1 and 2,
    // hence 2 by 2. One that lies wholly outside gives a null bitmap.
    Bitmap part = b.Copy(Rect{1, 1, 10, 10});
    EXPECT_EQ(part.GetSize(), (Size{2, 2}));
    EXPECT_TRUE(b.Copy(Rect{5, 5, 9, 9}).IsNull());
}

TEST(Bitmap, SaveAndLoadRoundTrips) {
    qtest::TempDir dir;
    // The largest values, 4 * 50 and 3 * 60, fit in a byte and each pixel differs, so flipped or
    // swapped rows and columns would show.
    Bitmap colour(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) colour.SetPixel(x, y, RGB(x * 50, y * 60, 77));
    Bitmap mask;
    // At one bit per pixel a width of 9 spills into a second byte, and the white pixel at x = 8
    // sits in it.
    mask.CreateMonochrome(9, 3);
    mask.SetPixel(8, 2, RGB(255, 255, 255));
    Bitmap alpha(2, 1);
    // One fully transparent pixel gives the bitmap an alpha channel that the PNG must keep.
    alpha.SetAlpha(0, 0, 0);
    alpha.SetPixel(1, 0, RGB(9, 8, 7));

    struct Case {
        const char* name;
        const Bitmap* bmp;
        bool png;
    };
    const Case cases[] = {
        {"c.bmp", &colour, false}, {"c.png", &colour, true}, {"m.bmp", &mask, false},
        {"m.png", &mask, true},    {"a.png", &alpha, true},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        ASSERT_TRUE(c.png ? c.bmp->SavePng(path) : c.bmp->SaveBmp(path)) << c.name;
        Bitmap back;
        ASSERT_TRUE(back.LoadFile(path)) << c.name;
        EXPECT_TRUE(back.SamePixels(*c.bmp)) << c.name;
        EXPECT_EQ(back.HasAlpha(), c.bmp->HasAlpha()) << c.name;
        // Only BMP has to bring a mask back as monochrome; for PNG, equal pixels and the same
        // alpha state are enough.
        if (!c.png) {
            EXPECT_EQ(back.IsMonochrome(), c.bmp->IsMonochrome()) << c.name;
        }
    }
    // From memory, by content rather than by name.
    const std::vector<std::uint8_t> png = colour.EncodePng();
    Bitmap mem;
    ASSERT_TRUE(mem.LoadFromMemory(png.data(), png.size()));
    EXPECT_TRUE(mem.SamePixels(colour));
}

TEST(Bitmap, BadInputFailsWithoutTouchingTheBitmap) {
    qtest::TempDir dir;
    Bitmap b(2, 2);
    // The text begins with the BMP signature, so looking at the first two bytes is not enough to
    // reject it.
    const std::string junk = "BM this is not a bitmap";
    EXPECT_FALSE(b.LoadFromMemory(junk.data(), junk.size()));
    EXPECT_FALSE(b.LoadFromMemory(nullptr, 0));
    EXPECT_FALSE(b.LoadFile((dir / "missing.png").string()));
    // Three failed loads later the 2 by 2 bitmap is still intact.
    EXPECT_EQ(b.GetSize(), (Size{2, 2}));
    EXPECT_FALSE(Bitmap().SavePng((dir / "empty.png").string()));
    // Saving does not create the missing folder; it fails.
    EXPECT_FALSE(b.SaveBmp((dir / "no-such-folder" / "x.bmp").string()));
}

TEST(BitmapImageList, StripsAreCutIntoCellsWithMaskedPixelsTransparent) {
    ImageList list;
    EXPECT_FALSE(list.Create(0, 16, ILC_MASK));
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK));
    Bitmap strip(48, 16);
    strip.Fill(RGB(255, 0, 255));
    // Cells are 16 wide, so x = 40 falls in the third one at 40 - 32 = 8, the place read back
    // below.
    strip.SetPixel(40, 3, RGB(1, 2, 3));
    // Add returns the index of the first new image, not how many it cut: 0 here, with three images
    // added.
    EXPECT_EQ(list.Add(strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 3);
    const Bitmap* third = list.Image(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetAlpha(8, 3), 255);
    EXPECT_EQ(third->GetPixel(8, 3), RGB(1, 2, 3));
    // Pixels in the mask colour become fully transparent.
    EXPECT_EQ(third->GetAlpha(0, 0), 0);
    EXPECT_EQ(list.Image(3), nullptr);

    // A background colour fills behind the image unless drawn transparent.
    list.SetBkColor(RGB(0, 0, 200));
    // Image 2 is transparent at (0, 0), so that pixel shows either the list's background or the
    // white canvas, depending on the style.
    for (UINT style : {ILD_NORMAL, ILD_TRANSPARENT}) {
        Bitmap canvas(16, 16);
        canvas.Fill(RGB(255, 255, 255));
        Dc dc(canvas);
        list.Draw(dc, 2, Point{0, 0}, style);
        EXPECT_EQ(canvas.GetPixel(0, 0), style == ILD_NORMAL ? RGB(0, 0, 200) : RGB(255, 255, 255));
        EXPECT_EQ(canvas.GetPixel(8, 3), RGB(1, 2, 3));
    }
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 2);
    // An index of -1 removes all images at once.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
}
