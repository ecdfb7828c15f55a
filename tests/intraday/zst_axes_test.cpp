// The intraday chart's axis labels, markers, axis strips and web-page buttons,
// and the band over the lower pane: the label lists checked exactly at the
// places the layout gives, and pixels probed where colours and places are fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "controls/status_window.h"
#include "controls/ui_helpers.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "options/intraday_help.h"
#include "platform/messages.h"
#include "support/testutil.h"

using namespace zsttest;

namespace {

constexpr int kUx = 20, kUy = 30;

struct Want {
    int y;
    std::string text;
    int colourWord;
};

class ZstAxesTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        bg = SchemeColor(0);
        measure.emplace(400, 40);
        mdc = std::make_unique<plat::Dc>(*measure);
        oldFont = g_DrawHelper.SelectFont(mdc.get(), 1);
    }
    void TearDown() override {
        g_DrawHelper.RestoreFont(mdc.get(), oldFont);
        mdc.reset();
        GetChromeSettings().webPages[0].clear();
        g_ZstFlipAxis = 0;
        g_TLGraphType = 0;
        g_CusWebPagShowColor = 0;
        GetCoreHooks().orderFlowStats = nullptr;
        IntradayTest::TearDown();
    }
    std::unique_ptr<TracedZst> Chart(int style, int stock, int w = 300, int h = 200, int count = 60, int inLayout = 0) {
        auto u = Make(style, stock, 1, inLayout);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(w, h));
        FillToday(*u, count);
        for (int i = 0; i < count; ++i) u->data.minutes[i].volume = 100 + 10 * i;
        u->data.quote.prevClose = 10.0f;
        u->data.quote.last = u->data.minutes[std::max(count - 1, 0)].price;
        u->UpdateAxisCentre();
        u->ComputeScales();
        u->data.dataReady = 1;
        return u;
    }
    void Paint(ZST_UNIT& u) {
        view.BackingImage().Fill(RGB(1, 2, 3));
        ASSERT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 1);
    }
    COLORREF At(int x, int y) { return view.BackingPixel(kUx + x, kUy + y); }
    // A text pixel of colour c: smoothed glyphs blend c into the background, so
    // a pixel counts when it is nearer to c than to the background.
    bool Ink(COLORREF p, COLORREF c) const {
        auto d = [](COLORREF a, COLORREF b) {
            const int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), bl = GetBValue(a) - GetBValue(b);
            return r * r + g * g + bl * bl;
        };
        return p != bg && d(p, c) < d(p, bg) && d(p, c) < 3 * 60 * 60;
    }
    void Save(const ZST_UNIT& u, const char* name) {
        view.BackingImage().Copy(u.unitRect).SavePng((qtest::ArtifactDir() / name).string());
    }
    std::vector<ZstLabel> Labels(ZST_UNIT& u, int side) {
        const ZstLayout& L = u.layout;
        switch (side) {
            case 0: return u.AxisLabels(mdc.get(), 0, L.chartBottom, 0);
            case 2: return u.AxisLabels(mdc.get(), L.chartRight, 0, 2);
            default: return u.AxisLabels(mdc.get(), 0, 0, side);
        }
    }
    static std::vector<std::string> Texts(const std::vector<ZstLabel>& v) {
        std::vector<std::string> out;
        for (const auto& l : v) out.push_back(l.text);
        return out;
    }
    static const ZstLabel* AtY(const std::vector<ZstLabel>& v, int y) {
        for (const auto& l : v)
            if (l.y == y) return &l;
        return nullptr;
    }
    void SetPages(int n) {
        auto& pages = GetChromeSettings().webPages[0];
        pages.clear();
        for (int i = 0; i < n; ++i) pages.push_back(ChromeWebPage{"page" + std::to_string(i), "http://x/" + std::to_string(i)});
    }
    int Width(const std::string& s) { return mdc->GetTextExtent(s).cx; }
    COLORREF bg = 0;
    std::optional<plat::Bitmap> measure;
    std::unique_ptr<plat::Dc> mdc;
    plat::Font* oldFont = nullptr;
};

// ---- Value axes ---------------------------------------------------------------------------

TEST_F(ZstAxesTest, PricesLeftAndPercentagesRightAroundThePreviousClose) {
    auto u = Chart(0, share);
    u->layout.axisCentre = 10.0;
    u->layout.priceHalfRange = 0.30;
    Paint(*u);
    Save(*u, "zst_axes_style0_share.png");
    // Grid 3 per half: rows 13, 31, 49 above, 67 the centre, 85, 103 below.
    const std::vector<Want> left = {{13, "10.30", 3}, {31, "10.20", 3}, {49, "10.10", 3},
                                    {67, "10.00", 5}, {85, "9.90", 6},  {103, "9.80", 6}};
    const auto labels = Labels(*u, 1);
    for (const Want& w : left) {
        const ZstLabel* l = AtY(labels, w.y);
        ASSERT_NE(l, nullptr) << w.y;
        EXPECT_EQ(l->text, w.text) << w.y;
        EXPECT_EQ(l->end, 52) << w.y;
        EXPECT_EQ(l->colour, SchemeColor(w.colourWord)) << w.y;
    }
    const std::vector<Want> right = {{13, "  3.00%", 3}, {31, "  2.00%", 3}, {49, "  1.00%", 3},
                                     {67, "  0.00%", 5}, {85, "  1.00%", 6}, {103, "  2.00%", 6}};
    const auto pct = Labels(*u, 2);
    for (const Want& w : right) {
        const ZstLabel* l = AtY(pct, w.y);
        ASSERT_NE(l, nullptr) << w.y;
        EXPECT_EQ(l->text, w.text) << w.y;
        EXPECT_EQ(l->x, 252) << w.y;
        EXPECT_EQ(l->colour, SchemeColor(w.colourWord)) << w.y;
    }
    // Drawn where listed: the top label's ink lies left of x 52 on its row.
    const COLORREF up = SchemeColor(3);
    int ink = 0, beyond = 0;
    for (int y = 13; y < 26; ++y)
        for (int x = 1; x < 55; ++x) {
            if (Ink(At(x, y), up)) (x <= 52 ? ink : beyond)++;
        }
    EXPECT_GT(ink, 5);
    EXPECT_EQ(beyond, 0);

    // Flipped: the largest price moves to the bottom row, the percentages follow.
    g_ZstFlipAxis = 1;
    const auto flipped = Labels(*u, 1);
    EXPECT_EQ(AtY(flipped, 13)->text, "9.70");
    EXPECT_EQ(AtY(flipped, 13)->colour, SchemeColor(6));
    EXPECT_EQ(AtY(flipped, 103)->text, "10.20");
    EXPECT_EQ(AtY(flipped, 103)->colour, SchemeColor(3));
    const auto flippedPct = Labels(*u, 2);
    EXPECT_EQ(AtY(flippedPct, 13)->text, "  3.00%");
    EXPECT_EQ(AtY(flippedPct, 13)->colour, SchemeColor(6));
    EXPECT_EQ(AtY(flippedPct, 103)->colour, SchemeColor(3));
}

TEST_F(ZstAxesTest, ACentreBelowThePreviousCloseReadsWithoutMinusInTheFallingColour) {
    auto u = Chart(0, share);
    u->layout.axisCentre = 9.75;
    u->layout.priceHalfRange = 0.30;
    Paint(*u);
    const auto below = Labels(*u, 2);
    const ZstLabel* centre = AtY(below, 67);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->text, "  2.50%");
    EXPECT_EQ(centre->colour, SchemeColor(6));
    // Centred on today's open the centre reads 0.
    u->data.axisCentreMode = 1;
    const auto open = Labels(*u, 2);
    EXPECT_EQ(AtY(open, 67)->text, "  0.00%");
    EXPECT_EQ(AtY(open, 67)->colour, SchemeColor(5));
}

TEST_F(ZstAxesTest, AnIndexAboveAThousandHasNoDecimals) {
    auto u = Chart(0, shIndex);
    u->data.quote.prevClose = 3000.0f;
    u->layout.axisCentre = 3000.0;
    u->layout.priceHalfRange = 30.0;
    Paint(*u);
    EXPECT_EQ(u->AxisDecimals(), 0);
    const auto t = Texts(Labels(*u, 1));
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(t[0], "3000");
    EXPECT_EQ(t[1], "3030");
    for (const auto& s : t) EXPECT_EQ(s.find('.'), std::string::npos) << s;
    // A share keeps its two decimals at the same level.
    auto s = Chart(0, share);
    s->data.quote.prevClose = 3000.0f;
    EXPECT_EQ(s->AxisDecimals(), 2);
}

TEST_F(ZstAxesTest, VolumeLabelsAndWebButtonsSuppressTheLeftOnes) {
    auto u = Chart(0, share);
    Paint(*u);
    const double step = u->layout.paintVolumeMax / 3;
    ASSERT_GT(step, 1);
    for (int side : {1, 2}) {
        const auto labels = Labels(*u, side);
        for (int i = 1; i <= 3; ++i) {
            const int y = 182 - 54 * i / 3 - 7;
            const ZstLabel* l = AtY(labels, y);
            ASSERT_NE(l, nullptr) << side << " " << y;
            std::string want = FormatAmount(i * step);
            if (side == 1) want.erase(0, want.find_first_not_of(' '));
            EXPECT_EQ(l->text, want);
            EXPECT_EQ(l->colour, SchemeColor(18));
        }
    }
    SetPages(3);
    Paint(*u);
    const auto withButtons = Labels(*u, 1);
    EXPECT_EQ(AtY(withButtons, 157), nullptr);
    EXPECT_EQ(AtY(withButtons, 121), nullptr);
    EXPECT_NE(AtY(withButtons, 67), nullptr);
    const auto rightSide = Labels(*u, 2);
    EXPECT_NE(AtY(rightSide, 157), nullptr);
}

TEST_F(ZstAxesTest, LowerPaneScalesByStyle) {
    // Style 1 in a 300 x 400 unit: pane 311..382, three grid steps.
    auto u = Chart(1, share, 300, 400);
    Paint(*u);
    const ZstLayout& L = u->layout;
    ASSERT_EQ(L.lowerTop, 311);
    ASSERT_EQ(L.chartBottom, 382);
    ASSERT_EQ(L.lowerGrid, 3);
    u->layout.indicatorMax = 30, u->layout.indicatorMin = 5;
    auto right = Texts(Labels(*u, 2));
    EXPECT_EQ(std::count(right.begin(), right.end(), "0.00"), 0);
    // 30 - 25 i / 3 at the grid lines 359 and 335 (less 7).
    const auto far = Labels(*u, 2);
    ASSERT_NE(AtY(far, 359 - 7), nullptr);
    ASSERT_NE(AtY(far, 335 - 7), nullptr);
    EXPECT_EQ(AtY(far, 359 - 7)->text, "21.67");
    EXPECT_EQ(AtY(far, 335 - 7)->text, "13.33");
    // -2..3: zero at 382 - 2 * 71 / 5 = 353.6, drawn from row 353.
    u->layout.indicatorMax = 3, u->layout.indicatorMin = -2;
    auto labels = Labels(*u, 2);
    ASSERT_NE(AtY(labels, 353 - 7), nullptr);
    EXPECT_EQ(AtY(labels, 353 - 7)->text, "0.00");
    EXPECT_EQ(AtY(labels, 353 - 23 - 7)->text, "1.67");
    // -3..3: zero at 346, and +-2 the same 23 pixels either side.
    u->layout.indicatorMax = 3, u->layout.indicatorMin = -3;
    labels = Labels(*u, 2);
    EXPECT_EQ(AtY(labels, 346 - 7)->text, "0.00");
    EXPECT_EQ(AtY(labels, 323 - 7)->text, "2.00");
    EXPECT_EQ(AtY(labels, 369 - 7)->text, "-2.00");
    // Never on the left axis.
    for (const auto& l : Labels(*u, 1)) EXPECT_LT(l.y, L.volumeBottom) << l.text;

    // Style 11: symmetric about the middle of a pane of four steps.
    auto e = Chart(11, share, 300, 500);
    Paint(*e);
    ASSERT_EQ(e->layout.lowerGrid, 4);
    e->layout.layerMax[11] = 1000;
    const int cb = e->layout.chartBottom, h = cb - e->layout.lowerTop;
    const auto el = Labels(*e, 2);
    const char* want[5] = {"", "500", "0", "500", "1000"};
    for (int i = 1; i <= 4; ++i) {
        const ZstLabel* l = AtY(el, cb - h * i / 4 - 7);
        ASSERT_NE(l, nullptr) << i;
        EXPECT_EQ(Texts({*l})[0], std::string(FormatVolume(std::atoi(want[i])))) << i;
    }
    // Extended-market instruments have no scale for the order panes.
    auto hk = Chart(11, hkStock, 300, 500);
    Paint(*hk);
    hk->layout.layerMax[11] = 1000;
    for (const auto& l : Labels(*hk, 2)) EXPECT_LT(l.y, hk->layout.volumeBottom) << l.text;
}

TEST_F(ZstAxesTest, ASqueezedLowerPaneHasNoScaleAndNoMarker) {
    // 118 pixels high: the lower pane has no height.
    auto u = Chart(2, share, 300, 118);
    Paint(*u);
    ASSERT_LE(u->layout.chartBottom - u->layout.lowerTop, 0);
    u->layout.seriesMax = 3, u->layout.seriesMin = 1;
    const auto labels = Labels(*u, 2);  // returns: no endless walk
    for (const auto& l : labels) EXPECT_LT(l.y, u->layout.volumeBottom) << l.text;
    EXPECT_EQ(u->AxisMarkerText(2, u->layout.chartBottom - 1), "");
}

// ---- Time axis ----------------------------------------------------------------------------

TEST_F(ZstAxesTest, TimeAxisOfOneDay) {
    auto u = Chart(0, share);
    Paint(*u);
    const auto labels = Labels(*u, 0);
    ASSERT_EQ(Texts(labels), (std::vector<std::string>{"09:30", "10:30", "13:00", "14:00"}));
    const int ends[4] = {55, 103, 152, 201};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(labels[k].end, ends[k]) << k;
        EXPECT_EQ(labels[k].x, ends[k] - Width("00:00")) << k;
        EXPECT_EQ(labels[k].y, 183);
        EXPECT_EQ(labels[k].colour, SchemeColor(2));
    }
    ZstLayout& L = u->layout;
    // With the 15-minute auction strip in front the walk starts at 9:30, i = 15.
    L.axisSessions[0][0] = 555;
    L.firstOffset = 15;
    L.totalMinutes = 255;
    const auto auction = Labels(*u, 0);
    ASSERT_GE(auction.size(), 2u);
    EXPECT_EQ(auction[0].text, "09:30");
    EXPECT_EQ(auction[0].end, 55 + 194 * 15 / 255);
    EXPECT_EQ(auction[1].text, "10:30");
    EXPECT_EQ(auction[1].end, 55 + 194 * 75 / 255);
    L.firstOffset = 0;
    // A day of 960 minutes: labels every 120 minutes.
    L.totalMinutes = 960;
    L.daySessionCount = 1;
    L.axisSessions[0][0] = 480, L.axisSessions[0][1] = 1440;
    const auto wide = Labels(*u, 0);
    ASSERT_EQ(Texts(wide),
              (std::vector<std::string>{"08:00", "10:00", "12:00", "14:00", "16:00", "18:00", "20:00", "22:00"}));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(wide[k].end, 55 + 194 * (120 * k) / 960) << k;
}

TEST_F(ZstAxesTest, TimeAxisOfMultiDayWritesEachDayAndTodaysFirstMinute) {
    auto u = Chart(0, share);
    u->overlays.multiDayOn = 1;
    u->overlays.pastDays = 2;
    u->EnsureDayBuffers();
    u->overlays.dayDates[0] = 20240301;
    u->overlays.dayDates[1] = 20240304;
    Paint(*u);
    Save(*u, "zst_axes_multiday.png");
    ASSERT_EQ(u->layout.totalMinutes, 720);
    const auto labels = Labels(*u, 0);
    ASSERT_EQ(Texts(labels), (std::vector<std::string>{"03/01", "03/04", "09:31"}));
    EXPECT_EQ(labels[0].end, 55);
    EXPECT_EQ(labels[1].end, 119);
    EXPECT_EQ(labels[2].end, 184);
}

// ---- Web-page buttons -----------------------------------------------------------------------

TEST_F(ZstAxesTest, WebPageButtonsOfTheLeftAxis) {
    SetPages(3);
    auto u = Chart(0, share);
    Paint(*u);
    Save(*u, "zst_axes_web_buttons.png");
    const ZstHotSpots& hot = u->layout.hot;
    EXPECT_EQ(hot.webButtonsDrawn, 2);
    EXPECT_EQ(hot.titleButtons[0], (plat::Rect{2, 157, 53, 178}));
    EXPECT_EQ(hot.titleButtons[1], (plat::Rect{2, 135, 53, 156}));
    EXPECT_EQ(hot.titleButtons[2], plat::Rect{});
    // Colour style 1 (the option unset): the background lightened by 15, then 10.
    EXPECT_EQ(At(4, 158), LightenColor(15, bg));
    EXPECT_EQ(At(4, 136), LightenColor(10, bg));
    EXPECT_EQ(At(4, 113), bg);

    // A tall style-1 unit with 40 pages: 23 drawn, 20 kept.
    SetPages(40);
    auto tall = Chart(1, share, 600, 1080);
    Paint(*tall);
    Save(*tall, "zst_axes_web_buttons_tall.png");
    EXPECT_EQ(tall->layout.hot.webButtonsDrawn, 23);
    EXPECT_EQ(tall->layout.hot.webButtonsStored, 20);
    const int b = tall->layout.chartBottom - 3;
    EXPECT_EQ(tall->layout.hot.titleButtons[19], (plat::Rect{2, b - 22 * 20, 53, b - 22 * 20 + 21}));

    // A block index, or a past date: none.
    auto block = Chart(0, blockIndex);
    Paint(*block);
    EXPECT_EQ(block->layout.hot.webButtonsDrawn, 0);
    EXPECT_EQ(block->WebButtonCount(), 0);
    auto past = Chart(0, share);
    past->historyDate = 20240304;
    Paint(*past);
    EXPECT_EQ(past->layout.hot.webButtonsDrawn, 0);
}

TEST_F(ZstAxesTest, ListRowColoursByStyle) {
    struct Row {
        int style, row, rows;
        COLORREF bg, bg2, text;
    };
    const Row rows[] = {
        {2, 0, 6, 0xFAF0DC, 0xFAF0DC, 0x521800}, {2, 1, 6, 0xFFFFB4, 0xFFFFB4, 0x521800},
        {3, 0, 6, 0x0064C8, 0x0064C8, 0xFFFFFF}, {3, 3, 6, 0x006496, 0x006496, 0xFFFFFF},
        {4, 0, 6, 0x97C7F4, 0xCFE3F4, 0x0D3A60}, {4, 2, 6, 0x97C7F4, 0xCFE3F4, 0x0D3A60},
        {4, 3, 6, 0xC0C0C0, 0xCFE3F4, 0x0E0F96}, {4, 5, 6, 0xC0C0C0, 0xCFE3F4, 0x0E0F96},
        {5, 3, 9, 0xE2D2BB, 0xFFF1E4, 0},        {5, 4, 9, 0xF2FAFF, 0xDEF0FF, 0},
    };
    for (const Row& r : rows) {
        COLORREF a = 1, b = 1, t = 1;
        ZST_UNIT::GetListRowColors(r.row, r.rows, r.style, &a, &b, &t);
        EXPECT_EQ(a, r.bg) << r.style << "/" << r.row;
        EXPECT_EQ(b, r.bg2) << r.style << "/" << r.row;
        EXPECT_EQ(t, r.text) << r.style << "/" << r.row;
    }
    for (int style : {0, 1, 6}) {
        COLORREF a, b, t;
        ZST_UNIT::GetListRowColors(0, 4, style, &a, &b, &t);
        EXPECT_EQ(a, LightenColor(15, bg));
        EXPECT_EQ(b, a);
        ZST_UNIT::GetListRowColors(1, 4, style, &a, &b, &t);
        EXPECT_EQ(a, LightenColor(10, bg));
        EXPECT_EQ(t, SchemeColor(9));
    }
}

// ---- Markers and strips -----------------------------------------------------------------------

TEST_F(ZstAxesTest, MarkerTextsByRegion) {
    auto u = Chart(0, share);
    Paint(*u);
    u->layout.paintVolumeMax = 5400;
    u->layout.axisCentre = 10.0;
    u->layout.paintHalfRange = 0.54;
    EXPECT_EQ(u->AxisMarkerText(1, 150), "3200");   // (182 - 150) * 5400 / 54
    EXPECT_EQ(u->AxisMarkerText(2, 47), "10.27");   // 10 + 27 * 0.54 / 54
    g_ZstFlipAxis = 1;
    EXPECT_EQ(u->AxisMarkerText(1, 47), "9.73");
    g_ZstFlipAxis = 0;
    // The time under x: the minute the layout maps it to.
    EXPECT_EQ(u->AxisMarkerText(0, 103), FormatMinuteOfDay(u->XToMinute(103)));
}

TEST_F(ZstAxesTest, AStripRedrawnWithoutItsMarkerRestoresEveryPixel) {
    auto u = Chart(0, share);
    Paint(*u);
    u->DrawAxisStrip(nullptr, 1, 0, 0);
    const plat::Rect strip{kUx, kUy, kUx + 55, kUy + 182};
    const plat::Bitmap before = view.BackingImage().Copy(strip);
    u->DrawAxisStrip(nullptr, 1, 1, 150);
    view.BackingImage().Copy(u->unitRect).SavePng((qtest::ArtifactDir() / "zst_axes_marker.png").string());
    const COLORREF box = g_DrawHelper.Brush(5)->GetLogBrush().color;
    EXPECT_EQ(At(50, 137), box);
    EXPECT_EQ(At(50, 152), before.GetPixel(50, 152));
    u->DrawAxisStrip(nullptr, 1, 0, 0);
    const plat::Bitmap after = view.BackingImage().Copy(strip);
    int differ = 0;
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x) differ += after.GetPixel(x, y) != before.GetPixel(x, y);
    EXPECT_EQ(differ, 0);
    // The plain strip is what the paint drew.
    int fromPaint = 0;
    for (int y = 0; y < 182; ++y)
        for (int x = 1; x < 54; ++x) fromPaint += before.GetPixel(x, y) != At(x, y);
    EXPECT_EQ(fromPaint, 0);

    // The time strip's marker box ends at x.
    u->DrawAxisStrip(nullptr, 0, 1, 152);
    EXPECT_EQ(At(151, 197), box);
    EXPECT_EQ(At(152 - Width("00:00") - 1, 197), box);
    EXPECT_NE(At(154, 197), box);
}

// ---- The band over the lower pane -----------------------------------------------------------

TEST_F(ZstAxesTest, BandOfTheSeriesPane) {
    auto u = Chart(2, share);
    Paint(*u);
    const int last = u->data.recordCount - 1;
    u->data.series[last] = 1.23f;
    auto t = u->LowerPaneTexts(mdc.get(), 0, 1);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "量比:1.23");
    EXPECT_EQ(t[0].x, 1);
    EXPECT_EQ(t[0].colour, SchemeColor(9));
    u->data.pairMode = 1;
    EXPECT_EQ(u->LowerPaneTexts(mdc.get(), 0, 1)[0].text, "请叠加相应的套利比对品种");
    u->overlays.count = 1;
    g_TLGraphType = 1;
    t = u->LowerPaneTexts(mdc.get(), 0, 1);
    EXPECT_EQ(t[0].text, "套利价比:1.2300");
    EXPECT_EQ(t[0].colour, SchemeColor(3));
    g_TLGraphType = 0;
    EXPECT_EQ(u->LowerPaneTexts(mdc.get(), 0, 1)[0].text, "套利价差:1.23");

    auto ix = Chart(2, szIndex);
    Paint(*ix);
    ix->data.series[ix->data.recordCount - 1] = -0.0002f;
    t = ix->LowerPaneTexts(mdc.get(), 0, 1);
    EXPECT_EQ(t[0].text, "多空:-0.00");
    EXPECT_EQ(t[0].colour, SchemeColor(5));
    ix->data.series[ix->data.recordCount - 1] = -0.5f;
    EXPECT_EQ(ix->LowerPaneTexts(mdc.get(), 0, 1)[0].colour, SchemeColor(6));

    // The close button at (chart width - 17, 2) moved by (chart left, volume bottom).
    EXPECT_EQ(u->layout.hot.closeButton, (plat::Rect{232, 143, 248, 158}));
    ASSERT_GT(g_hToolImages.GetImageCount(), 13);
    const plat::Bitmap* close = g_hToolImages.Image(13);
    EXPECT_EQ(At(232 + 2, 143 + 3), close->GetPixel(2, 3));
    EXPECT_EQ(At(232 + 7, 143 + 8), close->GetPixel(7, 8));
    // The band's background and the ink of its text in the text colour.
    u->data.pairMode = 0;
    u->DrawLowerPaneValues(nullptr, 0, 1);
    Save(*u, "zst_axes_band_style2.png");
    EXPECT_EQ(At(200, 150), g_DrawHelper.Brush(6)->GetLogBrush().color);
    int ink = 0;
    for (int y = 142; y < 160; ++y)
        for (int x = 56; x < 56 + Width("量比:1.23"); ++x) ink += Ink(At(x, y), SchemeColor(9));
    EXPECT_GT(ink, 5);
}

TEST_F(ZstAxesTest, BandOfTheForcePaneAndItsSpacing) {
    auto u = Chart(3, share);
    Paint(*u);
    const int last = u->data.recordCount - 1;
    SetBuyForce(u->data.minutes[last], 5);
    SetSellForce(u->data.minutes[last], 7);
    auto t = u->LowerPaneTexts(mdc.get(), 0, 1);
    ASSERT_EQ(Texts(t), (std::vector<std::string>{"委买:5", "委卖:7"}));
    EXPECT_EQ(t[1].x, 1 + Width("委买:5") + 12);
    EXPECT_EQ(t[0].colour, SchemeColor(12));
    EXPECT_EQ(t[1].colour, SchemeColor(13));
    auto ix = Chart(3, szIndex);
    Paint(*ix);
    SetBuyForce(ix->data.minutes[ix->data.recordCount - 1], 300);
    EXPECT_EQ(Texts(ix->LowerPaneTexts(mdc.get(), 0, 1)),
              (std::vector<std::string>{"涨家:300", "跌家:0"}));
    // Under the cursor: the minute under x, not the latest.
    const int x = u->MinuteToX(u->data.minutes[10].minute, -1);
    SetBuyForce(u->data.minutes[GetSessionMinuteIndex(u->XToMinute(x), &u->sessions) - 1], 42);
    EXPECT_EQ(u->LowerPaneTexts(mdc.get(), x, 0)[0].text, "委买:42");
}

TEST_F(ZstAxesTest, BandOfTheFundDrivePane) {
    // Items 40 and 41 give the net inflow; the record's first byte tells the minutes apart.
    GetCoreHooks().orderFlowStats = [](const OrderStatRecord* r, int item) {
        const int m = reinterpret_cast<const std::uint8_t*>(r)[0];
        if (item == 40) return m == 0 ? 50000.0 : 55000.0;
        if (item == 41) return 0.0;
        return 0.0;
    };
    auto u = Chart(5, share);
    Paint(*u);
    Save(*u, "zst_axes_band_style5.png");
    std::memset(u->data.orderStats, 0, sizeof(OrderStatRecord) * 2);
    reinterpret_cast<std::uint8_t*>(&u->data.orderStats[1])[0] = 1;
    u->data.orderStatCount = 1;
    auto t = u->LowerPaneTexts(mdc.get(), 0, 1);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "累计净流入:5.0万");
    EXPECT_EQ(t[1].x, 1 + Width(t[0].text) + 8);
    u->data.orderStatCount = 2;
    t = u->LowerPaneTexts(mdc.get(), 0, 1);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3].text, "分钟内净流入:0.00");  // 5000 is below 10000
    EXPECT_EQ(t[3].colour, SchemeColor(9));
    // Styles 5 to 9 carry the help button beside the close button.
    EXPECT_TRUE(HasIntradayFeatureHelp(5));
    EXPECT_FALSE(HasIntradayFeatureHelp(10));
    EXPECT_EQ(u->layout.hot.closeButton, (plat::Rect{232, 143, 248, 158}));
    EXPECT_EQ(u->layout.hot.featureHelp, (plat::Rect{200, 143, 230, 158}));
}

TEST_F(ZstAxesTest, BandOfTheIndicatorPaneAndOfEarlierDays) {
    auto u = Chart(1, share, 300, 300);
    Paint(*u);
    const int cw = u->layout.chartRight - u->layout.chartLeft;
    auto t = u->LowerPaneTexts(mdc.get(), 100, 0);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, u->lowerPane.GetTitle());
    EXPECT_EQ(t[0].colour, SchemeColor(12));
    EXPECT_EQ(t[1].text, "点右键设置指标");
    EXPECT_EQ(t[1].end, cw - 22);
    auto embedded = Chart(1, share, 300, 300, 60, 1);
    Paint(*embedded);
    EXPECT_EQ(embedded->LowerPaneTexts(mdc.get(), 100, 0).size(), 1u);

    // Over an earlier day of multi-day only the indicator pane writes.
    for (int style : {1, 2}) {
        auto m = Chart(style, share);
        m->overlays.multiDayOn = 1;
        m->overlays.pastDays = 2;
        m->EnsureDayBuffers();
        Paint(*m);
        EXPECT_EQ(m->LowerPaneTexts(mdc.get(), m->layout.chartLeft + 10, 0).empty(), style != 1) << style;
        EXPECT_FALSE(m->LowerPaneTexts(mdc.get(), m->layout.chartRight - 5, 0).empty()) << style;
    }
    // The auction pane has no band and no close button of the band.
    auto a = Chart(4, share);
    Paint(*a);
    bool drawn = true;
    EXPECT_TRUE(a->LowerPaneTexts(mdc.get(), 0, 1, &drawn).empty());
    EXPECT_FALSE(drawn);
    EXPECT_EQ(a->layout.hot.closeButton, (plat::Rect{128, 22, 144, 37}));
}

}  // namespace
