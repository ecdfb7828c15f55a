// Small Chinese text drawn crisp, laid-out texts kept per font, and the scaled
// map modes with the device capabilities a page answers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dc.h"
#include "support/testutil.h"

using namespace plat;

namespace {

constexpr COLORREF kBg = RGB(0, 0, 0);
constexpr COLORREF kInk = RGB(255, 255, 0);

Font Song(int px, BYTE quality = DEFAULT_QUALITY) {
    Font f;
    LogFont lf;
    lf.height = -px;
    lf.faceName = "宋体";
    lf.quality = quality;
    f.CreateFontIndirect(lf);
    return f;
}

// Draws text at (2, 2) on kBg in kInk; the picture is 2 pixels larger all round.
Bitmap Render(const Font& f, const std::string& text) {
    Bitmap probe(1, 1);
    Dc m(probe);
    m.SelectObject(const_cast<Font*>(&f));
    const Size s = m.GetTextExtent(text);
    Bitmap b(s.cx + 4, s.cy + 4);
    b.Fill(kBg);
    Dc dc(b);
    dc.SelectObject(const_cast<Font*>(&f));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kInk);
    dc.TextOut(2, 2, text);
    return b;
}

std::set<COLORREF> Colours(const Bitmap& b) {
    std::set<COLORREF> c;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) c.insert(b.GetPixel(x, y));
    return c;
}

int InkIn(const Bitmap& b, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = x0; x < x1; ++x) n += b.GetPixel(x, y) == kInk;
    return n;
}

// Each pixel as a 4 x 4 block, for people to look at.
Bitmap Magnified(const Bitmap& b, int k) {
    Bitmap big(b.Width() * k, b.Height() * k);
    for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < big.Width(); ++x) big.SetPixel(x, y, b.GetPixel(x / k, y / k));
    return big;
}

}  // namespace

TEST(DcCrispText, SmallSongTextHasOnlyBackgroundAndTextColours) {
    const std::string text = "浦发银行 600000 10.25";
    const Font f = Song(12);
    const Bitmap b = Render(f, text);
    // Four Chinese characters of 12 and thirteen Latin ones of 6 pixels.
    EXPECT_EQ(b.Width() - 4, 4 * 12 + 13 * 6);
    EXPECT_EQ(Colours(b), (std::set<COLORREF>{kBg, kInk}));
    // Every character cell has ink, the spaces none.
    for (int i = 0; i < 4; ++i) EXPECT_GT(InkIn(b, 2 + 12 * i, 2 + 12 * (i + 1)), 10) << "character " << i;
    const int latin = 2 + 48;
    const std::string rest = " 600000 10.25";
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const int n = InkIn(b, latin + 6 * static_cast<int>(i), latin + 6 * static_cast<int>(i + 1));
        if (rest[i] == ' ') EXPECT_EQ(n, 0) << i;
        else EXPECT_GT(n, 1) << "'" << rest[i] << "'";
    }
    ASSERT_TRUE(b.SavePng((qtest::ArtifactDir() / "song12_crisp.png").string()));
    ASSERT_TRUE(Magnified(b, 4).SavePng((qtest::ArtifactDir() / "song12_crisp_x4.png").string()));
}

TEST(DcCrispText, UpToFourteenPixelsCrispAboveAsBefore) {
    struct Case {
        int px;
        BYTE quality;
        bool crisp;
    };
    const Case cases[] = {
        {9, DEFAULT_QUALITY, true},  {13, DEFAULT_QUALITY, true},     {14, DEFAULT_QUALITY, true},
        {16, DEFAULT_QUALITY, false}, {24, DEFAULT_QUALITY, false},   {12, ANTIALIASED_QUALITY, false},
    };
    for (const Case& c : cases) {
        const Bitmap b = Render(Song(c.px, c.quality), "浦发银行");
        EXPECT_EQ(b.Width() - 4, 4 * c.px) << c.px;
        const bool twoColours = Colours(b).size() == 2;
        EXPECT_EQ(twoColours, c.crisp) << c.px << " quality " << int(c.quality);
    }
    // Odd sizes keep the measured widths: Latin half a Chinese character, rounded once.
    Bitmap probe(1, 1);
    Dc dc(probe);
    Font f13 = Song(13);
    dc.SelectObject(&f13);
    EXPECT_EQ(dc.GetTextExtent("中文").cx, 26);
    EXPECT_EQ(dc.GetTextExtent("ab").cx, 13);
}

TEST(DcCrispText, ATextDrawsTheSameAfterManyOthers) {
    const Font f = Song(12);
    const Bitmap first = Render(f, "上证指数 3125.47");
    Bitmap scratch(200, 20);
    Dc dc(scratch);
    Font g = Song(12);
    dc.SelectObject(&g);
    for (int i = 0; i < 12000; ++i) dc.TextOut(0, 0, std::to_string(i * 7919));
    EXPECT_TRUE(Render(f, "上证指数 3125.47").SamePixels(first));
}

// ---- Map modes and device capabilities ---------------------------------------------------

TEST(DcMapMode, ExtentsScaleLogicalUnitsOnEachAxis) {
    Bitmap b(200, 100);
    Dc dc(b);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.SetWindowExt(10, 10), (Size{1, 1}));  // ignored in MM_TEXT
    EXPECT_EQ(dc.GetWindowExt(), (Size{1, 1}));
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), 0);
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetWindowExt(1000, 500);
    dc.SetViewportExt(200, 100);
    dc.SetWindowOrg(100, 50);
    dc.SetViewportOrg(10, 5);
    struct Case {
        Point logical, device;
    };
    for (const Case c : {Case{{100, 50}, {10, 5}}, Case{{600, 300}, {110, 55}}, Case{{0, 0}, {-10, -5}},
                         Case{{1100, 550}, {210, 105}}}) {
        EXPECT_EQ(dc.LPtoDP(c.logical), c.device) << c.logical.x << "," << c.logical.y;
        EXPECT_EQ(dc.DPtoLP(c.device), c.logical) << c.device.x << "," << c.device.y;
    }
    // Drawing follows: a logical 500 x 250 fill covers 100 x 50 pixels from (10, 5).
    b.Fill(RGB(255, 255, 255));
    dc.FillSolidRect(Rect{100, 50, 600, 300}, RGB(9, 9, 9));
    EXPECT_EQ(b.GetPixel(10, 5), RGB(9, 9, 9));
    EXPECT_EQ(b.GetPixel(109, 54), RGB(9, 9, 9));
    EXPECT_EQ(b.GetPixel(110, 54), RGB(255, 255, 255));
    EXPECT_EQ(b.GetPixel(9, 5), RGB(255, 255, 255));
    // Isotropic: the viewport extent gives way so that both axes scale alike.
    EXPECT_EQ(dc.SetMapMode(MM_ISOTROPIC), MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(300, -150);
    EXPECT_EQ(dc.GetViewportExt(), (Size{150, -150}));
    // Back to MM_TEXT: one unit, one pixel.
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.GetViewportExt(), (Size{1, 1}));
    EXPECT_EQ(dc.LPtoDP(Point{3, 4}), (Point{3 - 100 + 10, 4 - 50 + 5}));
}

TEST(DcMapMode, ScreenDcAnswersTheScreensCapabilities) {
    Bitmap b(10, 10);
    Dc dc(b);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1920);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 1080);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 508);  // 1920 pixels at 96 per inch
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 0);
    EXPECT_EQ(dc.GetDeviceCaps(9999), 0);
}
