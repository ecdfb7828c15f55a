// Colour arithmetic, gradients, transparent blits, regions and skin values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/gdi_helper.h"
#include "controls_fixture.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

using ctltest::CountColor;

namespace {

// The lighten rows fit a step of amount/255 of the distance left to 255, rounded per channel. For
// 10, 100, 200 and amount 120 the steps are 115.3, 72.9 and 25.9, rounded to 115, 73 and 26, which
// gives 125, 173, 226.
TEST(GdiColours, Arithmetic) {
    struct Case {
        const char* what;
        COLORREF got, want;
    };
    // BlendColors takes the percentage of its first colour; the second gets the rest: 200 * 75 /
    // 100 = 150 red and 200 * 25 / 100 = 50 blue. A percentage above 100 is not cut back, so 255 *
    // 200 / 100 = 510 keeps only its low byte, 254.
    const Case cases[] = {
        {"lighten black by 18", LightenColor(18, RGB(0, 0, 0)), RGB(18, 18, 18)},
        {"lighten by 0 keeps", LightenColor(0, RGB(12, 34, 56)), RGB(12, 34, 56)},
        {"lighten by 255 is white", LightenColor(255, RGB(12, 34, 56)), RGB(255, 255, 255)},
        {"lighten rounds to nearest", LightenColor(120, RGB(10, 100, 200)), RGB(125, 173, 226)},
        {"darken white by 18", DarkenColor(18, RGB(255, 255, 255)), RGB(237, 237, 237)},
        {"darken by 255 is black", DarkenColor(255, RGB(12, 34, 56)), RGB(0, 0, 0)},
        {"blend 75% red into blue", BlendColors(RGB(200, 0, 0), 75, RGB(0, 0, 200)), RGB(150, 0, 50)},
        {"blend 0% is the second", BlendColors(RGB(1, 2, 3), 0, RGB(9, 8, 7)), RGB(9, 8, 7)},
        {"gray truncates", GrayColor(RGB(1, 1, 2)), RGB(1, 1, 1)},
        {"channels wrap, not clamp", BlendColors(RGB(255, 0, 0), 200, RGB(0, 0, 0)), RGB(254, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Halves round away from zero on both sides: 0.5 becomes 1, -0.5 becomes -1 and 21 / -2 =
    // -10.5 becomes -11. A zero divisor yields -1 instead of a fault, so -1 alone does not tell a
    // caller that the division failed.
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
    EXPECT_EQ(MulDiv(-1, 1, 2), -1);
    EXPECT_EQ(MulDiv(7, 3, -2), -11);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

TEST(GdiSystem, VersionKinds) {
    struct Case {
        bool nt;
        int major, minor, kind;
    };
    // The nt flag must be looked at before the numbers, since 4.0 is kind 2 without it and 5 with
    // it. On the NT side 5.2 and everything tried above it share kind 1, so a newer major version
    // needs no new row in the mapping.
    const Case cases[] = {{false, 3, 10, 0}, {false, 4, 0, 2},  {false, 4, 10, 3}, {false, 4, 90, 4},
                          {true, 4, 0, 5},   {true, 5, 0, 6},   {true, 5, 1, 7},   {true, 5, 2, 1},
                          {true, 6, 0, 1},   {true, 10, 0, 1}};
    for (const Case& c : cases) EXPECT_EQ(WindowsVersionKindOf(c.nt, c.major, c.minor), c.kind);
    EXPECT_EQ(GetWindowsVersionKind(), 1);
}

// The gradient entry lives in the global g_GdiHelper, so a change here would reach later tests in
// the same process. saved_ is filled while the fixture is constructed, before SetUp clears the
// entry, and TearDown puts it back even when a test has failed.
class GradientTest : public ::testing::Test {
protected:
    void SetUp() override { g_GdiHelper.SetGradientFillEntry(nullptr); }
    void TearDown() override { g_GdiHelper.SetGradientFillEntry(saved_); }
    GdiHelper::GradientFillFn saved_ = g_GdiHelper.GradientFillEntry();
};

TEST_F(GradientTest, FallbackBands) {
    const COLORREF from = RGB(0, 100, 200), to = RGB(200, 0, 100);
    // Both directions use the same 12-pixel length, with the rectangle's sides swapped, so one set
    // of expectations serves for both.
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal);
        plat::Bitmap b(20, 20);
        plat::Dc dc(b);
        // An unusual background colour is set first so that the check after the fill can tell
        // whether the helper restored the DC's state.
        dc.SetBkColor(RGB(1, 2, 3));
        const plat::Rect r = horizontal ? plat::Rect{2, 2, 14, 10} : plat::Rect{2, 2, 10, 14};
        g_GdiHelper.GradientFillRect(&dc, &r, from, to, horizontal);
        // Index i counts from the rectangle's near edge at 2, along the direction of the gradient;
        // 5 is just some line inside the other extent.
        auto at = [&](int i) { return horizontal ? b.GetPixel(2 + i, 5) : b.GetPixel(5, 2 + i); };
        // Three bands over 12 pixels: from, half way, to.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(at(i), from) << i;
        // The middle band is the mean of the two ends per channel: (0 + 200) / 2 = 100, (100 + 0)
        // / 2 = 50 and (200 + 100) / 2 = 150.
        for (int i = 4; i < 8; ++i) EXPECT_EQ(at(i), RGB(100, 50, 150)) << i;
        for (int i = 8; i < 12; ++i) EXPECT_EQ(at(i), to) << i;
        // Index 12 is pixel 14, the exclusive right or bottom edge, so it must keep the black of
        // the fresh bitmap.
        EXPECT_EQ(at(12), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    }
    // Fewer than 4 pixels: the to colour only; exactly 4: one band in the from colour.
    plat::Bitmap b(10, 10);
    plat::Dc dc(b);
    const plat::Rect thin{0, 0, 10, 3};
    // FALSE makes the gradient vertical, so the height of 3 is the length that counts, not the
    // width of 10. All 10 * 3 = 30 pixels take the end colour.
    g_GdiHelper.GradientFillRect(&dc, &thin, from, to, FALSE);
    EXPECT_EQ(CountColor(b, to), 30);
    // Rows 5 to 8 do not touch the first strip, so both can share one bitmap and still be counted
    // by colour: 10 * 4 = 40 pixels.
    const plat::Rect four{0, 5, 10, 9};
    g_GdiHelper.GradientFillRect(&dc, &four, from, to, FALSE);
    EXPECT_EQ(CountColor(b, from), 40);
}

TEST_F(GradientTest, SmoothEntryIsUsedWhenPresent) {
    // Undoes the clearing done in SetUp. The test needs saved_ to hold a real entry; with a null
    // one the fallback would paint pixels 0 to 3 alike and the last check would fail.
    g_GdiHelper.SetGradientFillEntry(saved_);
    plat::Bitmap b(12, 2);
    plat::Dc dc(b);
    const plat::Rect r{0, 0, 12, 2};
    g_GdiHelper.GradientFillRect(&dc, &r, RGB(0, 0, 0), RGB(240, 240, 240), TRUE);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_NE(b.GetPixel(1, 0), b.GetPixel(0, 0));  // no 4-pixel bands
}

// A 6 x 4 image: magenta corners around a red and green body.
plat::Bitmap Sprite() {
    plat::Bitmap b(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) b.SetPixel(x, y, x < 3 ? RGB(255, 0, 0) : RGB(0, 255, 0));
    // The corners go in after the body loop, which writes every pixel and would otherwise paint
    // over them.
    for (auto [x, y] : {std::pair{0, 0}, {5, 0}, {0, 3}, {5, 3}}) b.SetPixel(x, y, RGB(255, 0, 255));
    return b;
}

TEST(GdiBitmaps, TransparentBlitKeepsTheTargetUnderTransparentPixels) {
    const plat::Bitmap sprite = Sprite();
    plat::Bitmap target(20, 20);
    target.Fill(RGB(0, 0, 128));
    plat::Dc dc(target);
    // A caller's colours must not leak into the mask conversion.
    dc.SetTextColor(RGB(255, 255, 0));
    dc.SetBkColor(RGB(9, 9, 9));
    // Source 6 x 4 is drawn at (2, 3) as 12 x 8, so a target pixel (x, y) shows source pixel ((x -
    // 2) / 2, (y - 3) / 2). For example (12, 5) maps to (5, 1), which is green, and (13, 10) to
    // (5, 3), a transparent corner.
    g_GdiHelper.DrawTransparentBitmap(&dc, 2, 3, 12, 8, 6, 4, RGB(255, 0, 255), &sprite);
    EXPECT_EQ(target.GetPixel(2, 3), RGB(0, 0, 128));   // transparent corner (stretched 2x)
    EXPECT_EQ(target.GetPixel(3, 4), RGB(0, 0, 128));
    EXPECT_EQ(target.GetPixel(4, 3), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(12, 5), RGB(0, 255, 0));
    EXPECT_EQ(target.GetPixel(13, 10), RGB(0, 0, 128));
    EXPECT_EQ(target.GetPixel(14, 5), RGB(0, 0, 128));  // outside
    // No magenta may survive anywhere, not even as a fringe where the stretched corners meet the
    // body.
    EXPECT_EQ(CountColor(target, RGB(255, 0, 255)), 0);
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 255, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(9, 9, 9));

    // From a DC, without stretching.
    plat::Bitmap src = Sprite();
    plat::Dc srcDc(src);
    // Refilling removes the first blit; without it the corner check could read pixels left over
    // from the stretched picture.
    target.Fill(RGB(0, 0, 128));
    g_GdiHelper.DrawTransparentFromDC(&dc, 0, 0, 6, 4, &srcDc, 6, 4, RGB(255, 0, 255));
    EXPECT_EQ(target.GetPixel(0, 0), RGB(0, 0, 128));
    EXPECT_EQ(target.GetPixel(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(5, 2), RGB(0, 255, 0));
    EXPECT_EQ(target.GetPixel(6, 2), RGB(0, 0, 128));
}

TEST(GdiBitmaps, DrawBitmapSizes) {
    const plat::Bitmap sprite = Sprite();
    plat::Bitmap target(30, 50);
    plat::Dc dc(target);
    EXPECT_EQ(g_GdiHelper.DrawBitmap(&dc, &sprite, 0, 0, 0, 0), (plat::Size{6, 4}));
    // A zero width or height stands for the bitmap's own, each on its own: here the width stays 6
    // while the height is stretched to 40. Drawn from y = 5 the picture ends at row 44, where
    // column 1 is red because only column 0 belongs to the corner.
    EXPECT_EQ(g_GdiHelper.DrawBitmap(&dc, &sprite, 0, 5, 0, 40), (plat::Size{6, 40}));
    EXPECT_EQ(target.GetPixel(1, 44), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(6, 44), RGB(0, 0, 0));
    // The cast picks the bitmap overload, since a bare nullptr would not say which one is meant. A
    // null bitmap, id 0 and an unknown name all give an empty size rather than an error.
    EXPECT_EQ(g_GdiHelper.DrawBitmap(&dc, static_cast<const plat::Bitmap*>(nullptr), 0, 0, 0, 0), plat::Size{});
    EXPECT_EQ(g_GdiHelper.DrawBitmap(&dc, plat::ResId(0u), 0, 0, 0, 0), plat::Size{});
    EXPECT_EQ(g_GdiHelper.GetBitmapSize(&sprite), (plat::Size{6, 4}));
    EXPECT_EQ(g_GdiHelper.GetBitmapSize(plat::ResId("IDB_QOVA_NO_SUCH_BITMAP")), plat::Size{});
}

TEST(GdiRegions, FromBitmaps) {
    plat::Region rgn;
    plat::Bitmap clear(5, 3);
    clear.Fill(RGB(255, 0, 255));
    // The returned size is that of the bitmap, not of the region, so it is 5 x 3 even though every
    // pixel is transparent and the region is empty.
    EXPECT_EQ(g_GdiHelper.CreateRegionFromBitmap(&rgn, &clear, RGB(255, 0, 255)), (plat::Size{5, 3}));
    EXPECT_TRUE(rgn.IsEmpty());

    plat::Bitmap solid(5, 3);
    solid.Fill(RGB(1, 2, 3));
    g_GdiHelper.CreateRegionFromBitmap(&rgn, &solid, RGB(255, 0, 255));
    EXPECT_EQ(rgn.Box(), (plat::Rect{0, 0, 5, 3}));
    // A fully opaque bitmap has to end up as one rectangle, not as a pile of row strips.
    EXPECT_EQ(rgn.Kind(), SIMPLEREGION);

    const plat::Bitmap sprite = Sprite();
    g_GdiHelper.CreateRegionFromBitmap(&rgn, &sprite, RGB(255, 0, 255));
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    EXPECT_FALSE(rgn.PtInRegion(5, 3));
    EXPECT_TRUE(rgn.PtInRegion(1, 0));
    EXPECT_TRUE(rgn.PtInRegion(5, 1));
    // Losing the four corners does not shrink the bounding box, because each side still has opaque
    // pixels between them.
    EXPECT_EQ(rgn.Box(), (plat::Rect{0, 0, 6, 4}));

    // The region still holds the sprite's shape here, so this also shows that a failed call
    // empties it instead of leaving the old shape.
    EXPECT_EQ(g_GdiHelper.CreateRegionFromBitmap(&rgn, static_cast<const plat::Bitmap*>(nullptr), 0), plat::Size{});
    EXPECT_TRUE(rgn.IsEmpty());
    g_GdiHelper.CreateRegionFromBitmap(&rgn, plat::ResId(0u), 0);
    EXPECT_TRUE(rgn.IsEmpty());
}

// A skin pack of our own: the colour text and one bitmap.
class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text =
            "; colours of the skin\r\n"
            "MyCaptionBar_MenuBt_0=0x00FF00\r\n"
            "MyCaptionBar_MenuBt_1 12\r\n"
            "MyCaptionBar_MenuBt_2=  0xC0C0C0  \t\r\n"
            "CMySwitchBar2_10=5\r\n"
            "CMySwitchBar2_1=6\r\n"
            "XCONTROLBAR_BK_0=1\r\n"
            "CONTROLBAR_BK_0=-7\r\n"
            "CONTROLBAR_BK=99\r\n"
            "BadHex=0xZZ\r\n"
            "Word=abc\n"
            "Last=42";
        std::vector<plat::PackEntry> entries;
        // The lines above are laid out to trip a loose search: _10 stands before _1, and
        // XCONTROLBAR_BK_0 before the key it contains. Keep that order when adding lines.
        entries.push_back({plat::RT_HTML, plat::ResId("IDR_COLOR"), 0, {text.begin(), text.end()}});
        plat::Bitmap bmp(7, 5);
        entries.push_back({plat::RT_BITMAP, plat::ResId("IDB_TOPLEFT"), 0, bmp.EncodePng()});
        path_ = (dir_ / "skinpak_test.dll").string();
        ASSERT_TRUE(plat::WriteResourcePack(path_, entries));
        module_ = plat::LoadResourceModule(path_);
        ASSERT_NE(module_, plat::kNoModule);
    }
    // Runs even if an assertion in SetUp stops it early; module_ is then still kNoModule. The
    // module is released before dir_, which holds its file, is destroyed.
    void TearDown() override { plat::FreeResourceModule(module_); }

    qtest::TempDir dir_;
    std::string path_;
    plat::ResModule module_ = plat::kNoModule;
};

TEST_F(SkinTest, ValuesByKeyAndIndex) {
    struct Case {
        const char* key;
        int index;
        int value;
    };
    // An index of 0 or more is looked up as key, underscore, index; -1 looks up the key as it
    // stands. A missing line and text that is no number both read as 0, so a caller cannot tell
    // them from a stored 0.
    const Case cases[] = {
        {"MyCaptionBar_MenuBt", 0, 65280},   // hex
        {"MyCaptionBar_MenuBt", 1, 12},      // any one separator
        {"MyCaptionBar_MenuBt", 2, 0xC0C0C0},  // blanks trimmed
        {"MyCaptionBar_MenuBt", 3, 0},       // missing
        {"CMySwitchBar2", 1, 6},             // not the value of _10
        {"CMySwitchBar2", 10, 5},
        {"CONTROLBAR_BK", 0, -7},            // not the line of XCONTROLBAR_BK_0
        {"CONTROLBAR_BK", -1, 99},           // the key alone
        {"BadHex", -1, 0},
        {"Word", -1, 0},
        {"Last", -1, 42},                    // the last line has no line end
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_GdiHelper.GetSkinValue(module_, "IDR_COLOR", c.key, c.index), c.value) << c.key << c.index;
    EXPECT_EQ(g_GdiHelper.GetSkinValue(module_, "IDR_NO_COLOR", "MyCaptionBar_MenuBt", 0), 0);

    char out[256];
    g_GdiHelper.FindSkinLine("A_1=  hello world \r\n", "A_1", out);
    EXPECT_STREQ(out, "hello world");
    std::string longLine = "K=" + std::string(400, 'x');
    g_GdiHelper.FindSkinLine(longLine, "K", out);
    // The 400-character value is cut to 255, which leaves room for the terminator in the 256-byte
    // buffer. In the 4-byte buffer below, the passed size leaves three characters, "123".
    EXPECT_EQ(std::string(out).size(), 255u);
    char small[4];
    g_GdiHelper.FindSkinLine("K=123456", "K", small, sizeof small);
    EXPECT_STREQ(small, "123");
}

TEST_F(SkinTest, BitmapsFromTheCurrentModule) {
    // Lookups by ResId alone go to the current module, so the pack must be current first. The
    // scope ends with the test body, before TearDown frees the module.
    plat::ResourceModuleScope scope(module_);
    EXPECT_EQ(g_GdiHelper.GetBitmapSize(plat::ResId("IDB_TOPLEFT")), (plat::Size{7, 5}));
    plat::Region rgn;
    // The bitmap was never painted and is black, so with white as the transparent colour all of it
    // belongs to the region.
    EXPECT_EQ(g_GdiHelper.CreateRegionFromBitmap(&rgn, plat::ResId("IDB_TOPLEFT"), RGB(255, 255, 255)),
              (plat::Size{7, 5}));
    EXPECT_EQ(rgn.Box(), (plat::Rect{0, 0, 7, 5}));
}

}  // namespace

namespace {

TEST(GdiCaptionParts, RoundButtonReleasedAndPressed) {
    struct Case {
        BOOL pressed;
        COLORREF fill;
    };
    for (const Case c : {Case{FALSE, plat::GetSysColor(COLOR_BTNFACE)}, Case{TRUE, RGB(244, 199, 94)}}) {
        SCOPED_TRACE(c.pressed);
        plat::Bitmap bmp(80, 24);
        plat::Dc dc(bmp);
        dc.FillSolidRect(plat::Rect{0, 0, 80, 24}, RGB(255, 255, 255));
        GdiHelper::DrawRoundButton(&dc, plat::Rect{10, 2, 67, 19}, "交易", c.pressed, RGB(0, 45, 45));
        EXPECT_EQ(bmp.GetPixel(10, 10), RGB(0, 45, 45)) << "left edge";
        EXPECT_EQ(bmp.GetPixel(38, 2), RGB(0, 45, 45)) << "top edge";
        // This point is near the lower left, inside the outline and away from the label, so it
        // shows the plain fill.
        EXPECT_EQ(bmp.GetPixel(12, 16), c.fill);
        EXPECT_EQ(bmp.GetPixel(5, 10), RGB(255, 255, 255)) << "nothing outside";
        EXPECT_EQ(bmp.GetPixel(10, 2), RGB(255, 255, 255)) << "the corner is rounded";
        // The label sits at the top, centred: its ink lies in the upper rows around the middle.
        int inkLeft = 80, inkRight = -1, inkBottom = -1;
        for (int y = 3; y < 18; ++y)
            for (int x = 12; x < 65; ++x)
                if (bmp.GetPixel(x, y) == RGB(0, 45, 45) || (bmp.GetPixel(x, y) != c.fill && x > 13 && x < 63)) {
                    // Counts as ink both the pure text colour and blended edge pixels. The start
                    // values 80 and -1 are beyond the scanned range, so a button without a label
                    // fails the assertion below instead of passing as centred.
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                    inkBottom = std::max(inkBottom, y);
                }
        ASSERT_GE(inkRight, inkLeft);
        EXPECT_LE(std::abs((inkLeft + inkRight) / 2 - 38), 3) << "centred";
    }
}

TEST(GdiCaptionParts, FrameBorderFillsTheNonClientAreaOnly) {
    plat::Window w;
    ASSERT_TRUE(w.CreateEx(0, "qova_border_test", "边框", WS_OVERLAPPED | WS_THICKFRAME | WS_CAPTION,
                           plat::Rect{0, 0, 200, 120}, nullptr));
    plat::Dc* dc = w.GetDC();
    // The client area gets its own colour first, so that any border paint spilling into it would
    // show.
    dc->FillSolidRect(w.GetClientRect(), RGB(1, 2, 3));
    w.ReleaseDC(dc);
    FillFrameBorder(&w, RGB(110, 0, 0));
    // BackingPixel counts from the window's corner, so the client offset is added to reach the
    // first and last client pixels.
    const plat::Point c = w.ClientOffset();
    const plat::Rect cr = w.GetClientRect();
    EXPECT_EQ(w.BackingPixel(0, 0), RGB(110, 0, 0));
    EXPECT_EQ(w.BackingPixel(100, c.y - 1), RGB(110, 0, 0)) << "the caption row";
    EXPECT_EQ(w.BackingPixel(199, 119), RGB(110, 0, 0));
    EXPECT_EQ(w.BackingPixel(c.x, c.y), RGB(1, 2, 3)) << "the client area stays";
    EXPECT_EQ(w.BackingPixel(c.x + cr.Width() - 1, c.y + cr.Height() - 1), RGB(1, 2, 3));
    FillFrameBorder(nullptr, 0);  // nothing to fill
    w.DestroyWindow();
}

}  // namespace
