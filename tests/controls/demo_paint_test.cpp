// A panel painted through g_DrawHelper and g_GdiHelper, saved for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "controls/gdi_helper.h"
#include "controls/ui_helpers.h"
#include "controls_fixture.h"
#include "support/testutil.h"

namespace {

// Paints one panel with many of the shared helper's calls and saves it as a PNG for each of two
// colour sets. The test selects the colour set first, because the painter looks scheme colours up
// while it draws, then hands over a Dc on a fresh 720 by 400 bitmap. Drawing goes from the
// background fill upward, so later calls cover earlier ones. The pixel counts only show that
// something was painted; the layout itself is left to the eye.
void PaintDemo(plat::Dc& dc, int width, int height) {
    DrawHelper& h = g_DrawHelper;
    h.FillSolid(&dc, 0, 0, width, height, SchemeColor(0));
    dc.SetBkMode(TRANSPARENT);

    // Caption and labels.
    const plat::Rect caption{0, 0, width, 24};
    g_GdiHelper.DrawGradientCaption(&dc, caption, "自选股  行情报价", RGB(20, 40, 120), RGB(0, 0, 0),
                                    RGB(255, 255, 255));
    g_GdiHelper.DrawRoundLabel(&dc, 8, 30, 70, 48, "沪深", TRUE, RGB(0, 0, 0));
    g_GdiHelper.DrawRoundLabel(&dc, 76, 30, 138, 48, "港股", FALSE, RGB(0, 0, 0));

    // A small quote grid.
    plat::Font* oldFont = h.SelectFont(&dc, 0);
    const char* heads[] = {"代码", "名称", "现价", "涨跌", "涨幅", "总量"};
    const int colX[] = {8, 70, 150, 220, 290, 360};
    for (int c = 0; c < 6; ++c) h.TextOutStr(&dc, colX[c], 56, SchemeColor(24), heads[c]);
    plat::Pen* oldPen = h.SelectPen(&dc, 18);
    for (int r = 0; r < 8; ++r) {
        const int y = 76 + r * 20;
        const float ref = 10.0f + r;
        // Row 4 has a factor of exactly 1, so its price equals ref; rows 0 to 3 fall below and
        // rows 5 to 7 rise above. Row 0 gives 10 * 0.948 = 9.48, row 7 gives 17 * 1.039 = 17.66.
        const float price = ref * (1.0f + 0.013f * static_cast<float>(r - 4));
        h.TextOutFmt(&dc, colX[0], y, SchemeColor(29), "60%04d", 1000 + r * 7);
        h.TextOutStr(&dc, colX[1], y, SchemeColor(29), r % 2 ? "浦发银行" : "工商银行");
        h.TextOutPriceColored(&dc, colX[2], y, price, ref, 2, 60, 0);
        // The change and the percentage are compared with 0 instead of ref, so they fall on the
        // same side as the price beside them.
        h.TextOutPriceColored(&dc, colX[3], y, price - ref, 0.0f, 2, 60, 2);
        h.TextOutPriceColored(&dc, colX[4], y, (price - ref) / ref * 100, 0.0f, 2, 60, 1);
        // The cube spreads the sizes: 12345 in row 0, 12345 * 344 = 4246680 in row 7.
        h.TextOutVolume(&dc, colX[5], y, 2, 70, 12345u * static_cast<unsigned>(r * r * r + 1));
        h.DrawLine(&dc, 4, y + 18, 440, y + 18);
    }
    h.RestorePen(&dc, oldPen);
    h.RestoreFont(&dc, oldFont);

    // Volume bars, candles and a shaded column chart.
    const plat::Rect chart{460, 56, width - 8, 236};
    h.DrawDottedBoxRect(&dc, &chart, SchemeColor(1), 2);
    for (int i = 0; i < 24; ++i) {
        const int x = chart.left + 6 + i * 6;
        // The sine keeps the height between 5 and 75, so the tops stay between y = 151 and y =
        // 221, inside the chart.
        const int top = chart.bottom - 10 - static_cast<int>(40 + 35 * std::sin(i * 0.6));
        // Every third bar has equal left and right edges and comes out as a single line; the
        // others cover four columns, the right one included.
        h.FillBar(&dc, x, top, x + (i % 3 == 0 ? 0 : 3), chart.bottom - 6, i % 2 ? 0 : 1);
    }
    h.DrawClippedLine(&dc, chart.left - 40, chart.top + 90, chart.right + 40, chart.top + 10, chart.left,
                      chart.top, chart.right, chart.bottom, SchemeColor(13), R2_XORPEN, PS_SOLID, 2);
    for (int i = 0; i < 5; ++i)
        h.DrawShadedBar(&dc, 20 + i * 40, 260 + (4 - i) * 12, 48 + i * 40, 380, DrawHelper::PaletteColor(i * 3),
                        TRUE, FALSE);
    h.DrawShadedBar(&dc, 230, 300, 430, 330, RGB(180, 30, 30), FALSE, FALSE);
    h.DrawShadedBar(&dc, 230, 340, 430, 370, RGB(30, 30, 180), FALSE, TRUE);

    // Marks after names, label boxes, notices.
    oldFont = h.SelectFont(&dc, 1);
    InstrumentRecord rec{};
    int x = 460;
    for (int mark = 1; mark <= 8; ++mark) {
        rec.mark = static_cast<std::uint8_t>(mark);
        // DrawStockMark returns the size it used, so the next mark starts 6 pixels after this one
        // whatever its width.
        x += DrawStockMark(nullptr, &rec, &dc, x, 250).cx + 6;
    }
    h.RestoreFont(&dc, oldFont);
    h.DrawLabelBox(&dc, 460, 270, 560, 288, "涨停 100%", 5);
    const plat::Rect notice{460, 296, width - 8, 330};
    DrawHKOnlyNotice(&dc, notice);
    const plat::Rect inset{460, 330, width - 8, height - 4};
    DrawInsetText(&dc, inset, "%s", "本地日线数据不全,可能会导致结果不准确。");
    const COLORREF fill = RGB(255, 200, 0);
    h.SelectBrush(&dc, 11);
    h.DrawCircle(&dc, 600, 270, &fill, 8);
}

TEST(DemoPaint, PanelThroughTheDrawingHelper) {
    ResetUiOptions();
    for (int set : {1, 0}) {
        ctltest::UseColorSet(set);
        plat::Bitmap bmp(720, 400);
        plat::Dc dc(bmp);
        PaintDemo(dc, bmp.Width(), bmp.Height());
        // Something of the scheme and of the palette made it into the picture.
        EXPECT_GT(ctltest::CountColor(bmp, SchemeColor(3)), 50);
        EXPECT_GT(ctltest::CountColor(bmp, SchemeColor(4)), 50);
        // The set number in the name keeps the second picture from overwriting the first.
        const std::filesystem::path out =
            qtest::ArtifactDir() / ("controls_draw_helper_demo_set" + std::to_string(set) + ".png");
        EXPECT_TRUE(bmp.SavePng(out.string())) << out;
    }
}

}  // namespace
