// What the time tools, the regression channels, the marks and the text boxes
// paint, read back from offscreen panes at columns and boxes worked out from
// their rules; a gallery of these tools is left as an artefact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "kline/drawing/annotation_tools.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/mark_icons.h"
#include "kline/drawing/time_tools.h"
#include "kline/line_paint_fixture.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

using linetest::kPane;
using linetest::kRed;
using linetest::LinePaintTest;
using linetest::Rec;

// A pane of any width, with the chart's label font (scheme font 1) selected as
// the chart selects it before painting lines.
class TimePaintTest : public LinePaintTest {
protected:
    void Use(int width) {
        dc_.reset();
        bmp_.Create(width, 150);
        bmp_.Fill(bg_);
        dc_ = std::make_unique<plat::Dc>(bmp_);
        dc_->SetBkMode(TRANSPARENT);
        g_DrawHelper.SelectFont(dc_.get(), 1);
        width_ = width;
    }
    void DrawTime(DrawLineRecord& rec, const std::vector<int>& pts, const std::vector<int>& barX, int barCount,
                  bool xorMode = false, bool selected = false) {
        Draw(rec, pts, 2, xorMode, selected, LineExtras{nullptr, barX.data(), static_cast<int>(barX.size())},
             plat::Rect{0, 0, width_, 150}, 0, barCount);
    }
    static std::vector<int> Bars(int n, int step) {
        std::vector<int> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = step * i;
        return x;
    }
    plat::Size FontExtent(const char* text) const {
        plat::Dc m;
        g_DrawHelper.SelectFont(&m, 1);
        return m.GetTextExtent(text);
    }
    // The label alone at (x + 1, 0) in font 1, compared up to column `upTo`.
    void ExpectLabelAt(int x, const char* text, int upTo) {
        SCOPED_TRACE(testing::Message() << "label " << text << " at " << x);
        plat::Bitmap want(width_, 150);
        want.Fill(bg_);
        plat::Dc d(want);
        d.SetBkMode(TRANSPARENT);
        g_DrawHelper.SelectFont(&d, 1);
        d.SetTextColor(kRed);
        d.TextOut(x + 1, 0, text);
        const plat::Size ext = FontExtent(text);
        int differ = 0, ink = 0;
        for (int y = 0; y < ext.cy; ++y)
            for (int px = x + 1; px < std::min(x + 1 + ext.cx, upTo); ++px) {
                differ += bmp_.GetPixel(px, y) != want.GetPixel(px, y);
                ink += want.GetPixel(px, y) != bg_;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(ink, 0);
    }
    // Columns right of a line up to the next one hold no label.
    void ExpectNoLabelAt(int x, int upTo) {
        for (int y = 0; y < 20; ++y)
            for (int px = x + 1; px < upTo; ++px) ASSERT_EQ(bmp_.GetPixel(px, y), bg_) << px << "," << y;
    }
    // Every column of `xs` inked from below the labels to the bottom, and no
    // other column inked below row 20.
    void ExpectLines(const std::vector<int>& xs) {
        const std::set<int> want(xs.begin(), xs.end());
        for (int x : xs)
            for (int y = 20; y < 150; ++y) ASSERT_EQ(bmp_.GetPixel(x, y), kRed) << x << "," << y;
        for (int y = 20; y < 150; ++y)
            for (int x = 0; x < width_; ++x)
                if (!want.count(x)) {
                    ASSERT_EQ(bmp_.GetPixel(x, y), bg_) << x << "," << y;
                }
    }
    int width_ = 200;
};

// ---- 周期线 ---------------------------------------------------------------------------------------

TEST_F(TimePaintTest, CycleLinesEveryFiveBarsWithOneLabel) {
    Use(200);
    DrawLineRecord rec = Rec(4114);
    // 40 bars 10 pixels apart, anchors at bars 2 and 7.
    DrawTime(rec, {20, 60, 70, 60, 2, 0, 7, 0}, Bars(40, 10), 40);
    SaveArtifact("line_cycle.png");
    ExpectLines({20, 70, 120, 170});
    ExpectLabelAt(20, "间距:5", 70);
    for (int x : {70, 120, 170}) ExpectNoLabelAt(x, std::min(x + 40, 200));

    // In XOR mode no label at all.
    Use(200);
    DrawTime(rec, {20, 60, 70, 60, 2, 0, 7, 0}, Bars(40, 10), 40, true);
    ExpectNoLabelAt(20, 70);

    // The first line too near the left edge: the label moves to the next one.
    Use(200);
    DrawTime(rec, {10, 60, 60, 60, 1, 0, 6, 0}, Bars(40, 10), 40);
    ExpectLines({10, 60, 110, 160});
    ExpectNoLabelAt(10, 60);
    ExpectLabelAt(60, "间距:5", 110);

    // The table ends before the pane does: bars 2, 7, 12 only.
    Use(200);
    DrawTime(rec, {20, 60, 70, 60, 2, 0, 7, 0}, Bars(15, 10), 15);
    ExpectLines({20, 70, 120});
}

TEST_F(TimePaintTest, CycleLinesOnTheIntradayChart) {
    // 240 minutes over 200 pixels: x = trunc(200 i / 240 + 0.5); from minute 12
    // every 60: 10, 60, 110, 160, 210 (off the pane) while i <= 240.
    Use(200);
    DrawLineRecord rec = Rec(4114);
    rec.period = 100;
    DrawTime(rec, {10, 60, 60, 60, 12, 0, 72, 0}, {}, 240);
    ExpectLines({10, 60, 110, 160});
    ExpectLabelAt(60, "间距:60", 110);
    // The last minute (i = barCount) still counts: from minute 0 every 120 the
    // lines are 0, 100 and 200, the last one on the pane's right edge.
    Use(200);
    DrawTime(rec, {0, 60, 100, 60, 0, 0, 120, 0}, {}, 240);
    ExpectLines({0, 100});
    // Anchors on the same minute: nothing.
    Use(200);
    DrawTime(rec, {10, 60, 10, 60, 12, 0, 12, 0}, {}, 240);
    EXPECT_EQ(InkCount(), 0);
}

// ---- 费波拉契线 -----------------------------------------------------------------------------------

TEST_F(TimePaintTest, FibonacciLinesOnABarChart) {
    Use(500);
    DrawLineRecord rec = Rec(4115);
    DrawTime(rec, {100, 60, 20, 60, 2, 0}, Bars(50, 10), 50);
    SaveArtifact("line_fibonacci.png");
    // Offsets 0, 1, 2, 4, 7, 12, 20, 33 from bar 2; the next (54) is beyond the bars.
    const std::vector<int> xs = {20, 30, 40, 60, 90, 140, 220, 350};
    const char* labels[] = {"1", "2", "3", "5", "8", "13", "21", "34"};
    ExpectLines(xs);
    for (std::size_t k = 0; k < xs.size(); ++k)
        ExpectLabelAt(xs[k], labels[k], k + 1 < xs.size() ? xs[k + 1] : 500);

    // Lines at x 0 and 10 (not beyond left + 10) carry no label; from x 20 on they do.
    Use(500);
    DrawTime(rec, {100, 60, 0, 60, 0, 0}, Bars(50, 10), 50);
    ExpectLines({0, 10, 20, 40, 70, 120, 200, 330});
    ExpectNoLabelAt(0, 10);
    ExpectNoLabelAt(10, 20);
    ExpectLabelAt(20, "3", 40);
    // Nor does a line at right - 40 = 460 (bar 46 = 13 + 33).
    Use(500);
    DrawTime(rec, {100, 60, 130, 60, 13, 0}, Bars(50, 10), 50);
    ExpectLines({130, 140, 150, 170, 200, 250, 330, 460});
    ExpectLabelAt(330, "21", 460);
    ExpectNoLabelAt(460, 500);
}

TEST_F(TimePaintTest, FibonacciLinesOnTheIntradayChartCountTheSteps) {
    // 240 minutes over 500 pixels from minute 10: minutes 10, 11, 12, 14, 17, 22,
    // 30, 43, 64, 98, 153 at x = trunc(500 i / 240 + 0.5), labelled with the step
    // 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89 (a bar chart would say 21 at minute 30).
    Use(500);
    DrawLineRecord rec = Rec(4115);
    rec.period = 100;
    DrawTime(rec, {100, 60, 21, 60, 10, 0}, {}, 240);
    const int minutes[] = {10, 11, 12, 14, 17, 22, 30, 43, 64, 98, 153};
    std::vector<int> xs;
    for (int m : minutes) xs.push_back(static_cast<int>(500.0 * m / 240 + 0.5));
    ASSERT_EQ(xs[6], 63);
    ExpectLines(xs);
    // Where the labels stand apart.
    ExpectLabelAt(xs[6], "13", xs[7]);
    ExpectLabelAt(xs[7], "21", xs[8]);
    ExpectLabelAt(xs[8], "34", xs[9]);
    ExpectLabelAt(xs[9], "55", xs[10]);
    ExpectLabelAt(xs[10], "89", 500);
    SaveArtifact("line_fibonacci_intraday.png");
}

// ---- 江恩时间序列 ----------------------------------------------------------------------------------

TEST_F(TimePaintTest, GannTimeLinesReachEightyBarsAndNoFurther) {
    Use(500);
    DrawLineRecord rec = Rec(4121);
    // 200 bars 2 pixels apart, anchor at bar 10: x = 20 + 2d.
    DrawTime(rec, {100, 60, 20, 60, 10, 0}, Bars(200, 2), 200);
    std::vector<int> xs;
    for (int d : kGannTimeOffsets) xs.push_back(20 + 2 * d);
    ASSERT_EQ(xs.size(), 23u);
    ExpectLines(xs);
    for (int y = 0; y < 20; ++y)  // no labels
        for (int x = 0; x < 500; ++x)
            if (std::find(xs.begin(), xs.end(), x) == xs.end()) {
                ASSERT_EQ(bmp_.GetPixel(x, y), bg_) << x;
            }
    SaveArtifact("line_gann_time.png");

    // An anchor on the pane's left edge loses offset 0.
    Use(500);
    DrawTime(rec, {100, 60, 0, 60, 0, 0}, Bars(200, 2), 200);
    xs.clear();
    for (int d : kGannTimeOffsets)
        if (d > 0) xs.push_back(2 * d);
    ExpectLines(xs);
}

TEST_F(TimePaintTest, TimeToolHandlesAndMissingBars) {
    Use(200);
    const COLORREF handle = SchemeColor(5);
    DrawLineRecord rec = Rec(4114);
    DrawTime(rec, {20, 60, 70, 60, 2, 0, 7, 0}, Bars(40, 10), 40, false, true);
    // At the x of both bars, at the pane's middle row 75.
    EXPECT_EQ(bmp_.GetPixel(17, 72), handle);
    EXPECT_EQ(bmp_.GetPixel(73, 77), handle);
    EXPECT_NE(bmp_.GetPixel(120, 75), handle);
    // 江恩时间序列: one handle, at its bar.
    Use(200);
    rec = Rec(4121);
    DrawTime(rec, {100, 60, 20, 60, 2, 0}, Bars(40, 10), 40, false, true);
    EXPECT_EQ(bmp_.GetPixel(17, 72), handle);
    EXPECT_NE(bmp_.GetPixel(97, 72), handle);
    // No bar table: nothing.
    for (int tool : {4114, 4115, 4121}) {
        Use(200);
        rec = Rec(tool);
        DrawTime(rec, {20, 60, 70, 60, 2, 0, 7, 0}, {}, 40, false, true);
        EXPECT_EQ(InkCount(), 0) << tool;
    }
}

// ---- Regression channels ------------------------------------------------------------------------

class RegressionPaintTest : public LinePaintTest {
protected:
    // Anchors at bars x 40 and 120; the regression from (40,100) to (120,60), the
    // upper line 20 above it, the lower one 20 below.
    const std::vector<int> pts_ = {40, 90, 120, 70, 40, 100, 120, 60, 40, 80, 120, 40, 40, 120, 120, 80};
    // Ink on the line y = y0 - (x - 40) / 2 at column x.
    bool OnLine(int x, int y0) const {
        const int y = y0 - (x - 40) / 2;
        return Ink(x, y) || Ink(x, y - 1) || Ink(x, y + 1);
    }
    bool Near(int x, int y, int y0) const { return std::abs(y - (y0 - (x - 40) / 2.0)) <= 1.5; }
};

TEST_F(RegressionPaintTest, BandDrawsThreeSegmentsAndXorVerticals) {
    DrawLineRecord rec = Rec(4111);
    Draw(rec, pts_, 2);
    for (int x = 41; x < 120; ++x) {
        EXPECT_TRUE(OnLine(x, 100)) << x;
        EXPECT_TRUE(OnLine(x, 80)) << x;
        EXPECT_TRUE(OnLine(x, 120)) << x;
    }
    AllInk([&](int x, int y) { return x >= 40 && x <= 120 && (Near(x, y, 100) || Near(x, y, 80) || Near(x, y, 120)); });
    SaveArtifact("line_regression_band.png");

    // As a rubber band: verticals at the anchors' x from top to bottom as well.
    bmp_.Fill(bg_);
    Draw(rec, pts_, 2, true);
    for (int y : {0, 20, 130, 149}) {
        EXPECT_TRUE(Ink(40, y)) << y;
        EXPECT_TRUE(Ink(120, y)) << y;
    }

    // 线形回归线: the regression segment only; its verticals stand at p3 and p4.
    bmp_.Fill(bg_);
    DrawLineRecord line = Rec(4113);
    std::vector<int> pts = pts_;
    pts[4] = 50;  // p3 moved off the first anchor's x
    pts[5] = 95;
    Draw(line, pts, 2);
    AllInk([&](int x, int y) { return x >= 50 && x <= 120 && Near(x, y, 100); });
    bmp_.Fill(bg_);
    Draw(line, pts, 2, true);
    EXPECT_TRUE(Ink(50, 5));
    EXPECT_TRUE(Ink(120, 5));
    EXPECT_FALSE(Ink(40, 5));
}

TEST_F(RegressionPaintTest, ProlongedBandContinuesDottedToTheEdge) {
    DrawLineRecord rec = Rec(4112);
    Draw(rec, pts_, 2);
    SaveArtifact("line_regression_prolonged.png");
    // The ray from p3 through p4 meets the right edge at (200, 20): shift -40, so
    // the channel lines end at (200, 0) and (200, 40).
    for (int y0 : {100, 80, 120}) {
        SCOPED_TRACE(y0);
        int on = 0, off = 0;
        for (int x = 122; x < 198; ++x) OnLine(x, y0) ? ++on : ++off;
        EXPECT_GT(on, 20);   // dotted: ink and gaps
        EXPECT_GT(off, 20);
        for (int x = 41; x < 120; ++x) ASSERT_TRUE(OnLine(x, y0)) << x;  // solid inside
    }
    AllInk([&](int x, int y) { return x >= 40 && (Near(x, y, 100) || Near(x, y, 80) || Near(x, y, 120)); });
    // 4111 stops at p4.
    bmp_.Fill(bg_);
    DrawLineRecord band = Rec(4111);
    Draw(band, pts_, 2);
    for (int y = 0; y < 150; ++y)
        for (int x = 122; x < 200; ++x) ASSERT_FALSE(Ink(x, y)) << x << "," << y;
}

// ---- Marks --------------------------------------------------------------------------------------

TEST_F(LinePaintTest, MarksShowTheirIconsBelowOrAboveTheAnchor) {
    const auto iconAlone = [&](int id, int x, int y) {
        plat::Bitmap b(200, 150);
        b.Fill(bg_);
        plat::Dc d(b);
        const plat::Icon* icon = MarkIcon(id);
        EXPECT_TRUE(icon != nullptr && !icon->IsNull()) << id;
        if (icon) d.DrawIconEx(x, y, *icon, 32, 32);
        return b;
    };
    DrawLineRecord up = Rec(4122);
    Draw(up, {100, 80, 0, 0}, 2);
    ExpectSameBox(iconAlone(475, 84, 80), 0, 0, 200, 150);
    // Selected: the selected art, which differs from the plain one.
    bmp_.Fill(bg_);
    Draw(up, {100, 80, 0, 0}, 2, false, true);
    ExpectSameBox(iconAlone(480, 84, 80), 0, 0, 200, 150);
    EXPECT_FALSE(iconAlone(480, 84, 80).SamePixels(iconAlone(475, 84, 80)));

    bmp_.Fill(bg_);
    DrawLineRecord down = Rec(4123);
    Draw(down, {100, 80, 0, 0}, 2, false, true);
    ExpectSameBox(iconAlone(481, 84, 48), 0, 0, 200, 150);
    bmp_.Fill(bg_);
    Draw(down, {100, 80, 0, 0}, 2);
    ExpectSameBox(iconAlone(476, 84, 48), 0, 0, 200, 150);
    SaveArtifact("line_down_mark.png");
}

TEST(MarkIcons, TenIconsOfThirtyTwoPixelsWithTransparentCorners) {
    plat::EventLoop::Get();
    RegisterMarkIcons();
    std::vector<plat::Bitmap> seen;
    for (int id = 475; id <= 484; ++id) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(plat::HasResource(plat::kProgramModule, plat::ResId(id), plat::RT_ICON));
        const plat::Icon icon = plat::LoadIconResource(plat::kProgramModule, plat::ResId(id));
        ASSERT_FALSE(icon.IsNull());
        EXPECT_EQ(icon.GetSize().cx, 32);
        EXPECT_EQ(icon.GetSize().cy, 32);
        EXPECT_EQ(icon.image.GetAlpha(0, 0), 0);
        EXPECT_EQ(icon.image.GetAlpha(31, 31), 0);
        for (const plat::Bitmap& other : seen) EXPECT_FALSE(other.SamePixels(icon.image));
        seen.push_back(icon.image);
    }
    // The up arrows point at the top middle, the down arrows at the bottom middle.
    EXPECT_GT(MarkIcon(475)->image.GetAlpha(16, 2), 0);
    EXPECT_EQ(MarkIcon(475)->image.GetAlpha(16, 30), 0);
    EXPECT_GT(MarkIcon(476)->image.GetAlpha(16, 29), 0);
    EXPECT_EQ(MarkIcon(476)->image.GetAlpha(16, 1), 0);
    EXPECT_EQ(MarkIcon(474), nullptr);
    EXPECT_EQ(MarkIcon(485), nullptr);

    // Art registered before (a skin of the program's own) is kept.
    plat::Bitmap own(32, 32);
    own.Fill(RGB(1, 2, 3));
    plat::UnregisterResource(plat::RT_ICON, plat::ResId(477));
    plat::RegisterResource(plat::RT_ICON, plat::ResId(477), own.EncodePng());
    RegisterMarkIcons();
    EXPECT_EQ(plat::LoadIconResource(plat::kProgramModule, plat::ResId(477)).image.GetPixel(5, 5), RGB(1, 2, 3));
    plat::UnregisterResource(plat::RT_ICON, plat::ResId(477));
    RegisterMarkIcons();
}

// ---- Text boxes ---------------------------------------------------------------------------------

class TextBoxTest : public LinePaintTest {
protected:
    DrawLineRecord Text(const char* text, int fontSize = 8, int tool = 4118) {
        DrawLineRecord r = Rec(tool);
        r.customStyle = 0;
        SetLineText(r, text);
        r.fontSize = fontSize;
        r.textCustomColour = 1;
        r.textColour = RGB(250, 200, 60);
        return r;
    }
    static plat::Font MakeFont(int height) {
        plat::Font f;
        f.CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
        return f;
    }
    // The lines written alone at (x1, y1 + k h1) in the text font.
    plat::Bitmap Alone(const std::vector<std::string>& lines, int x1, int y1, int height, COLORREF colour) {
        plat::Bitmap b(200, 150);
        b.Fill(bg_);
        plat::Dc d(b);
        plat::Font f = MakeFont(height);
        d.SelectObject(&f);
        d.SetBkMode(TRANSPARENT);
        d.SetTextColor(colour);
        const int h1 = d.GetTextExtent("Ag").cy;
        for (std::size_t k = 0; k < lines.size(); ++k) d.TextOut(x1, y1 + static_cast<int>(k) * h1, lines[k]);
        return b;
    }
    plat::Size Measure(const std::string& s, int height) {
        plat::Dc m;
        plat::Font f = MakeFont(height);
        m.SelectObject(&f);
        return m.GetTextExtent(s);
    }
};

TEST_F(TextBoxTest, LinesStackAndATrailingBreakAddsNone) {
    const int h1 = Measure("Ag", -14).cy;
    const int w = std::max({Measure("一行", -14).cx, Measure("second line", -14).cx, Measure("3", -14).cx});
    for (const char* text : {"一行\nsecond line\n3", "一行\nsecond line\n3\n", "一行\r\nsecond line\r\n3"}) {
        SCOPED_TRACE(text);
        bmp_.Fill(bg_);
        DrawLineRecord rec = Text(text);
        Draw(rec, {30, 40}, 1);
        EXPECT_EQ(+rec.textBoxHeight, 3 * h1);
        EXPECT_EQ(+rec.textBoxWidth, w);
        EXPECT_TRUE(bmp_.SamePixels(Alone({"一行", "second line", "3"}, 30, 40, -14, RGB(250, 200, 60))));
    }
    SaveArtifact("line_text.png");
    // A blank line in the middle counts.
    DrawLineRecord rec = Text("a\n\nb");
    Draw(rec, {30, 40}, 1);
    EXPECT_EQ(+rec.textBoxHeight, 3 * h1);
}

TEST_F(TextBoxTest, FontHeightFollowsTheSizeWithinItsRange) {
    const struct {
        int size, height;
    } cases[] = {{1, -7}, {8, -14}, {20, -26}, {50, -56}, {0, -14}, {51, -14}, {-3, -14}, {-2000000000, -14}};
    for (const auto& c : cases) EXPECT_EQ(TextBoxFontHeight(c.size), c.height) << c.size;
    // What a size of 50 paints: the 56-pixel font.
    DrawLineRecord rec = Text("Ag", 50);
    Draw(rec, {10, 10}, 1);
    EXPECT_EQ(+rec.textBoxHeight, Measure("Ag", -56).cy);
    EXPECT_TRUE(bmp_.SamePixels(Alone({"Ag"}, 10, 10, -56, RGB(250, 200, 60))));
}

TEST_F(TextBoxTest, NearTheRightEdgeTheTextIsCutAndTheHitBoxKeepsItsWidth) {
    // A pane (20, 20, 180, 130) inside the image: the copy back is narrowed to
    // reach column right (180) at most.
    const plat::Rect pane{20, 20, 180, 130};
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) bmp_.SetPixel(x, y, RGB(x, y, 90));
    const plat::Bitmap before = bmp_.Copy(plat::Rect{0, 0, 200, 150});
    DrawLineRecord rec = Text("cut at the edge");
    const int w = Measure("cut at the edge", -14).cx;
    ASSERT_GT(150 + w, 185);
    Draw(rec, {150, 60}, 1, false, false, {}, pane);
    EXPECT_EQ(+rec.textBoxWidth, w);  // the whole text's width, not the cut one
    int inked = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool changed = bmp_.GetPixel(x, y) != before.GetPixel(x, y);
            if (changed && (x > 180 || x < 149)) ADD_FAILURE() << "changed at " << x << "," << y;
            inked += changed && x >= 170;
        }
    EXPECT_GT(inked, 0) << "the text runs up to the edge";

    // The hit box: the stored width, past the pane's edge.
    const int pts[] = {150, 60};
    EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 10, pts, 1, 150 + w + 4, 62, pane, 0, 0), 10);
    EXPECT_EQ(g_DrawLineStore.HitTest(&rec, 10, pts, 1, 150 + w + 5, 62, pane, 0, 0), 20);

    // Near the bottom: cut there too.
    dc_.reset();
    bmp_ = before.Copy(plat::Rect{0, 0, 200, 150});
    dc_ = std::make_unique<plat::Dc>(bmp_);
    DrawLineRecord low = Text("low\nlower");
    Draw(low, {40, 120}, 1, false, false, {}, pane);
    EXPECT_EQ(+low.textBoxHeight, 2 * Measure("Ag", -14).cy);
    for (int y = 131; y < 150; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(bmp_.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
}

TEST_F(TextBoxTest, DefaultColourIsTheSchemeTextColourAndIsStored) {
    DrawLineRecord rec = Text("scheme", 8, 4133);
    rec.textCustomColour = 0;
    rec.textColour = RGB(1, 2, 3);
    Draw(rec, {30, 40}, 1);
    EXPECT_EQ(+rec.textColour, SchemeColor(9));
    EXPECT_TRUE(bmp_.SamePixels(Alone({"scheme"}, 30, 40, -14, SchemeColor(9))));

    // Its own colour when it has one, left as it is.
    bmp_.Fill(bg_);
    rec.textCustomColour = 1;
    rec.textColour = RGB(0, 200, 250);
    Draw(rec, {30, 40}, 1);
    EXPECT_EQ(+rec.textColour, RGB(0, 200, 250));
    EXPECT_TRUE(bmp_.SamePixels(Alone({"scheme"}, 30, 40, -14, RGB(0, 200, 250))));

    // Selected: framed in colour word 10 from (x1 - 1, y1 - 1) to (x1 - 1 + w, y1 - 1 + h).
    bmp_.Fill(bg_);
    Draw(rec, {30, 40}, 1, false, true);
    const COLORREF frame = SchemeColor(10);
    const int w = rec.textBoxWidth, h = rec.textBoxHeight;
    EXPECT_EQ(bmp_.GetPixel(29, 39), frame);
    EXPECT_EQ(bmp_.GetPixel(29 + w, 39), frame);
    EXPECT_EQ(bmp_.GetPixel(29, 39 + h), frame);
    EXPECT_EQ(bmp_.GetPixel(29 + w / 2, 39 + h), frame);
}

// ---- A gallery for people to look at ------------------------------------------------------------

TEST_F(LinePaintTest, GalleryOfCurvesLevelsTimesAndAnnotations) {
    std::vector<int> barX(40);
    for (int i = 0; i < 40; ++i) barX[static_cast<std::size_t>(i)] = 5 * i;
    struct Tile {
        int tool;
        std::vector<int> pts;
        int count;
        int period;
    } tiles[] = {
        {4120, {150, 110, 100, 40}, 2, 4},
        {4131, {100, 75, 140, 100}, 2, 4},
        {4132, {50, 100, 150, 110, 110, 30}, 3, 4},
        {4108, {40, 130, 160, 30}, 2, 4},
        {4109, {40, 130, 160, 30}, 2, 4},
        {4110, {40, 130, 160, 30}, 2, 4},
        {4127, {40, 100, 140, 90, 140, 90, 140, 145}, 2, 4},
        {4128, {120, 140, 150, 60, 180, 120}, 3, 4},
        {4114, {20, 60, 45, 60, 4, 0, 9, 0}, 2, 4},
        {4115, {20, 60, 20, 60, 4, 0}, 2, 4},
        {4121, {20, 60, 20, 60, 2, 0}, 2, 4},
        {4111, {30, 90, 170, 50, 30, 110, 170, 50, 30, 90, 170, 30, 30, 130, 170, 70}, 2, 4},
        {4112, {30, 90, 120, 50, 30, 110, 120, 70, 30, 90, 120, 50, 30, 130, 120, 90}, 2, 4},
        {4113, {30, 90, 170, 50, 30, 110, 170, 50}, 2, 4},
        {4122, {70, 80, 0, 0}, 2, 4},
        {4123, {130, 80, 0, 0}, 2, 4},
        {4118, {20, 40}, 1, 4},
    };
    const float values[3] = {10.0f, 12.5f, 11.0f};
    SaveGallery("line_tools_gallery_2.png", static_cast<int>(std::size(tiles)), [&](int i) {
        g_DrawHelper.SelectFont(dc_.get(), 1);
        DrawLineRecord rec = Rec(tiles[i].tool, RGB(255, 220, 0), 1);
        rec.period = static_cast<std::int16_t>(tiles[i].period);
        if (tiles[i].tool == 4118) {
            SetLineText(rec, "文字注释\nthree lines\nof text");
            rec.fontSize = 8;
            rec.textCustomColour = 0;
        }
        Draw(rec, tiles[i].pts, tiles[i].count, false, true, LineExtras{values, barX.data(), 40});
    });
}

}  // namespace
