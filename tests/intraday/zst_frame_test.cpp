// The painted intraday chart, rendered offscreen into the view: the layout of
// the panes, the frame and grids, the time axis, the title row's buttons and
// texts, and the data lines, probed at the coordinates the layout gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "comm/comm_globals.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/status_window.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "platform/messages.h"
#include "support/testutil.h"

using namespace zsttest;

namespace {

constexpr int kUx = 20, kUy = 30;  // the unit's corner on the view

class ZstFrameTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        bg = SchemeColor(0);
        axis = SchemeColor(1);
        ASSERT_NE(bg, axis);
    }
    // A chart of unit 1 (no tab bar) of w x h at (20, 30) with `count` minutes
    // from 10.00 up by 0.01, previous close 10, volumes 100 + 10 i.
    std::unique_ptr<TracedZst> Chart(int style, int stock, int w = 300, int h = 200, int count = 60) {
        auto u = Make(style, stock, 1);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(w, h));
        FillToday(*u, count);
        for (int i = 0; i < count; ++i) {
            u->data.minutes[i].volume = 100 + 10 * i;
            u->data.minutes[i].average = u->data.minutes[i].price - 0.05f;
        }
        u->data.quote.prevClose = 10.0f;
        u->data.quote.last = u->data.minutes[std::max(count - 1, 0)].price;
        u->UpdateAxisCentre();
        u->ComputeScales();
        return u;
    }
    void Paint(ZST_UNIT& u) {
        view.BackingImage().Fill(kMarker);
        ASSERT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 1);
    }
    COLORREF At(int x, int y) { return view.BackingPixel(kUx + x, kUy + y); }
    int Count(int l, int t, int r, int b, COLORREF c) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += At(x, y) == c;
        return n;
    }
    // Pixels of text in colour c: smoothed glyphs blend c with the background,
    // so a pixel counts when it lies at least halfway from the background to c.
    bool InkOf(COLORREF p, COLORREF c) const {
        if (p == bg) return false;
        const int pc[3] = {GetRValue(p), GetGValue(p), GetBValue(p)};
        const int cc[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
        const int bc[3] = {GetRValue(bg), GetGValue(bg), GetBValue(bg)};
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (std::abs(cc[i] - bc[i]) > std::abs(cc[k] - bc[k])) k = i;
        if (cc[k] == bc[k]) return false;
        const double a = static_cast<double>(pc[k] - bc[k]) / (cc[k] - bc[k]);
        if (a < 0.5 || a > 1.05) return false;
        for (int i = 0; i < 3; ++i)
            if (std::abs(bc[i] + a * (cc[i] - bc[i]) - pc[i]) > 12) return false;
        return true;
    }
    int Ink(int l, int t, int r, int b, COLORREF c) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += InkOf(At(x, y), c);
        return n;
    }
    void Save(const ZST_UNIT& u, const char* name) {
        view.BackingImage().Copy(u.unitRect).SavePng((qtest::ArtifactDir() / name).string());
    }
    static constexpr COLORREF kMarker = RGB(1, 2, 3);
    COLORREF bg = 0, axis = 0;
};

TEST_F(ZstFrameTest, AShareOfStyleZeroLaysOutGridsTimeAxisAndData) {
    auto u = Chart(0, share);
    Paint(*u);
    Save(*u, "zst_style0_share.png");
    const ZstLayout& L = u->layout;
    EXPECT_EQ(L.leftAxisX, 55);
    EXPECT_EQ(L.chartLeft, 55);
    EXPECT_EQ(L.chartRight, 249);
    EXPECT_EQ(L.priceTop, 20);
    EXPECT_EQ(L.priceBottom, 128);
    EXPECT_EQ(L.priceMid, 74);
    EXPECT_EQ(L.volumeBottom, 182);
    EXPECT_EQ(L.lowerTop, 182);
    EXPECT_EQ(L.chartBottom, 182);
    EXPECT_EQ(L.priceGrid, 3);
    EXPECT_EQ(L.volumeGrid, 3);
    EXPECT_EQ(L.totalMinutes, 240);
    EXPECT_DOUBLE_EQ(L.pixelsPerMinute, 194.0 / 240);
    // Horizontal grid and the two solid lines below the mid line and the price pane.
    for (int y : {38, 56, 74, 92, 110, 128, 146, 164, 182, 75, 129}) EXPECT_EQ(At(240, y), axis) << y;
    for (int y : {37, 57, 100, 150}) EXPECT_EQ(At(240, y), bg) << y;
    // Dotted time lines every 30 minutes (one pixel in two from the title), the
    // solid separator at the session change.
    for (int x : {79, 103, 127, 176, 200, 224}) {
        EXPECT_EQ(At(x, 40), axis) << x;
        EXPECT_EQ(At(x, 41), bg) << x;
        EXPECT_EQ(At(x, 100), axis) << x;
    }
    for (int y : {21, 41, 101, 181}) EXPECT_EQ(At(152, y), axis) << y;
    EXPECT_EQ(At(153, 41), bg);
    // Frame: the right border over the whole height, the bottom line across.
    for (int y : {0, 10, 199}) EXPECT_EQ(At(249, y), axis) << y;
    EXPECT_EQ(At(5, 182), axis);
    EXPECT_EQ(At(295, 182), axis);
    // The price line passes through each record's point but the last.
    const COLORREF price = SchemeColor(12);
    ASSERT_NE(price, axis);
    const int n = u->data.recordCount;
    for (int i = 0; i + 1 < n; ++i) {
        const int x = u->MinuteToX(u->data.minutes[i].minute, -1);
        const int y = u->PriceToY(u->data.minutes[i].price);
        EXPECT_EQ(At(x, y), price) << i;
    }
    // Volume sticks from the pane bottom up to their value (the end excluded).
    const COLORREF volume = SchemeColor(18);
    for (int i : {0, 30, n - 1}) {
        const int x = i + 1 < n ? u->paintX[i] : u->paintNextX[i - 1];
        const int top = u->VolumeToY(u->data.minutes[i].volume, true);
        ASSERT_LT(top, 175);
        EXPECT_EQ(At(x, 181), volume) << i;
        EXPECT_EQ(At(x, top + 1), volume) << i;
        EXPECT_NE(At(x, top - 1), volume) << i;
    }
    // "分时" in the price line's colour in the title row.
    EXPECT_GT(Ink(57, 0, 249, 20, price), 10);
    EXPECT_EQ(Count(0, 21, 55, 182, price), 0);
}

TEST_F(ZstFrameTest, PaneShapesOfTheOrderFlowAndAuctionStyles) {
    auto five = Chart(5, share);
    Paint(*five);
    Save(*five, "zst_style5_share.png");
    const ZstLayout& L = five->layout;
    EXPECT_EQ(L.priceBottom, 101);
    EXPECT_EQ(L.volumeBottom, 141);
    EXPECT_EQ(L.lowerTop, 161);
    EXPECT_EQ(L.chartBottom, 182);
    EXPECT_EQ(L.lowerGrid, 1);
    EXPECT_EQ(L.priceGrid, 2);  // 81 / 32
    // The layers got the third pane.
    EXPECT_EQ(five->layerC.ClipRect(), (plat::Rect{55, 161, 249, 182}));
    // The third pane's grid: dotted one below its top, the middle line of style 5.
    EXPECT_EQ(At(61, 162), axis);
    EXPECT_EQ(At(62, 162), bg);
    EXPECT_EQ(At(61, 171), axis);

    auto four = Chart(4, share);
    Paint(*four);
    Save(*four, "zst_style4_share.png");
    EXPECT_EQ(four->layout.chartLeft, 145);
    EXPECT_EQ(four->layout.hot.closeButton, (plat::Rect{128, 22, 144, 37}));
    const COLORREF strip = g_DrawHelper.Brush(10)->GetLogBrush().color;
    ASSERT_NE(strip, bg);
    for (plat::Point p : {plat::Point{60, 100}, plat::Point{101, 60}, plat::Point{140, 170}})
        EXPECT_EQ(At(p.x, p.y), strip) << p.x << "," << p.y;
    // The close image: its tile is drawn from (128, 22) on.
    ASSERT_GT(g_hToolImages.GetImageCount(), 13);
    const plat::Bitmap* close = g_hToolImages.Image(13);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(At(128 + 2, 22 + 3), close->GetPixel(2, 3));
    EXPECT_EQ(At(128 + 7, 22 + 8), close->GetPixel(7, 8));
    EXPECT_NE(close->GetPixel(2, 3), close->GetPixel(7, 8));
}

TEST_F(ZstFrameTest, GuardsStopThePaintEarly) {
    // Too low: the left edge only.
    auto low = Chart(0, share, 300, 57);
    Paint(*low);
    for (int y : {0, 28, 56}) EXPECT_EQ(At(0, y), axis) << y;
    EXPECT_EQ(Count(1, 0, 300, 57, bg), 299 * 57);

    // Before the first quote: frame and title row, no data.
    auto early = Chart(0, share);
    early->layout.axisCentre = 0;
    Paint(*early);
    EXPECT_EQ(At(60, 38), axis);
    EXPECT_EQ(At(152, 41), axis);
    EXPECT_EQ(Count(56, 21, 249, 182, SchemeColor(18)), 0);
    EXPECT_EQ(Count(56, 21, 249, 182, SchemeColor(12)), 0);

    // While a grid order is placed: no horizontal grid, but the two solid lines and the borders.
    g_ChartOrderMode = 1;
    auto order = Chart(0, share);
    order->data.recordCount = order->data.shownCount = 0;
    Paint(*order);
    for (int y : {38, 56, 92, 146}) EXPECT_EQ(At(60, y), bg) << y;
    for (int y : {20, 75, 129, 182}) EXPECT_EQ(At(60, y), axis) << y;
    g_ChartOrderMode = 0;
}

TEST_F(ZstFrameTest, MultiDayAxisStepsEverySixtyMinutesAndSeparatesEachSession) {
    auto u = Chart(0, share, 300, 200, 0);
    MultiDay(*u, 2);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(300, 200));
    Paint(*u);
    Save(*u, "zst_multiday_axis.png");
    EXPECT_EQ(u->layout.totalMinutes, 720);
    EXPECT_EQ(u->layout.sessionCount, 6);
    for (int x : {87, 119, 152, 184, 216}) EXPECT_EQ(At(x, 41), axis) << x;  // solid
    // Dotted lines at t = 60, 180, 300, ... (the others lie under the separators).
    for (int t : {60, 180, 300, 420, 540, 660}) {
        const int x = 55 + 194 * t / 720;
        EXPECT_EQ(At(x, 40), axis) << t;
        EXPECT_EQ(At(x, 41), bg) << t;
    }
    // No line at the old 30-minute step.
    EXPECT_EQ(At(55 + 194 * 30 / 720, 40), bg);
}

TEST_F(ZstFrameTest, ZeroSizedPanesAndSessionlessRecordsPaint) {
    // 118 high: the third pane has no height; the indicator range spans 0.
    auto u = Chart(1, share, 300, 118);
    ASSERT_GT(u->layout.indicatorMax, 0);
    ASSERT_LT(u->layout.indicatorMin, 0);
    Paint(*u);
    EXPECT_EQ(u->layout.lowerTop, 100);
    EXPECT_EQ(u->layout.chartBottom, 100);
    EXPECT_EQ(At(60, 99), bg);  // no grid line above the bottom

    // A multi-day future whose trading-time record holds no session.
    TradingTimeRecord none{};
    auto f = Make(0, future, 1);
    f->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(300, 200));
    f->extTimeRecord = &none;
    MultiDay(*f, 2);
    f->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(300, 200));
    f->layout.axisCentre = 10;
    f->layout.priceHalfRange = 1;
    Paint(*f);
    EXPECT_EQ(f->layout.totalMinutes, 0);
    EXPECT_DOUBLE_EQ(f->layout.pixelsPerMinute, 194.0);
    f->extTimeRecord = nullptr;
}

TEST_F(ZstFrameTest, LinesOfTheData) {
    const COLORREF price = SchemeColor(12);
    // Two records whose x decrease: a vertical segment at the later x.
    {
        auto u = Chart(0, share, 300, 200, 2);
        u->data.minutes[0].minute = 800;
        u->data.minutes[0].price = 10.00f;
        u->data.minutes[1].minute = 700;  // before the first, across the session change
        u->data.minutes[1].price = 10.05f;
        u->ComputeScales();
        Paint(*u);
        const int x = u->MinuteToX(700, -1);
        ASSERT_LT(x, u->MinuteToX(800, -1));
        EXPECT_EQ(u->paintX[0], x);
        for (int y = u->PriceToY(10.05) + 1; y <= u->PriceToY(10.00); ++y) EXPECT_EQ(At(x, y), price) << y;
    }
    // Volume sticks by direction: the first against the previous close.
    {
        g_DiffVolColor = 1;
        auto u = Chart(0, share, 300, 200, 3);
        u->data.minutes[0].price = 10.10f;  // above 10.00: up
        u->data.minutes[1].price = 10.05f;  // down
        u->data.minutes[2].price = 10.05f;  // level
        u->ComputeScales();
        Paint(*u);
        EXPECT_EQ(At(u->paintX[0], 181), SchemeColor(3));
        EXPECT_EQ(At(u->paintX[1], 181), SchemeColor(6));
        EXPECT_EQ(At(u->paintNextX[1], 181), SchemeColor(5));
        // With room for it the title spells "成" up and "交" down (not in 300 pixels).
        EXPECT_EQ(Ink(57, 0, 249, 20, SchemeColor(3)), 0);
        auto wide = Chart(0, share, 600, 200);
        Paint(*wide);
        Save(*wide, "zst_wide_title.png");
        EXPECT_GT(Ink(57, 0, 549, 20, SchemeColor(3)), 5);
        EXPECT_GT(Ink(57, 0, 549, 20, SchemeColor(6)), 5);
        g_DiffVolColor = 0;
    }
    // An upper alert inside the range: a dotted magenta line at its y.
    {
        auto u = Chart(0, share);
        u->layout.alertUpper = 10.2f;
        Paint(*u);
        const int y = u->PriceToY(10.2);
        EXPECT_EQ(At(56, y), RGB(192, 0, 192));
        EXPECT_EQ(At(58, y), RGB(192, 0, 192));
        EXPECT_NE(At(57, y), RGB(192, 0, 192));
        EXPECT_EQ(At(248, y), RGB(192, 0, 192));
        // The alert icon follows in the title row.
        EXPECT_GT(u->layout.hot.alertRange.Width(), 0);
    }
}

TEST_F(ZstFrameTest, OverlaysOnTheMainScaleAbsoluteAndWithTheArbitrageBand) {
    SetQuote(shShare, 20.0f, 20.5f);
    auto setUp = [&](ZST_UNIT& u) {
        u.overlays.count = 1;
        u.overlays.stocks[0] = Record(shShare);
        u.overlays.quotes[0].prevClose = 20.0f;
        for (int i = 0; i < u.data.recordCount; ++i) {
            u.overlays.aligned[0][i] = u.data.minutes[i];
            u.overlays.aligned[0][i].price = 2 * u.data.minutes[i].price;
        }
    };
    const COLORREF overlay = DrawHelper::PaletteColor(9);
    {
        auto u = Chart(0, share);
        setUp(*u);
        u->ComputeScales();
        Paint(*u);
        Save(*u, "zst_overlay.png");
        // Twice the price over twice the previous close: on the price line, drawn after it.
        for (int i : {5, 20, 40}) EXPECT_EQ(At(u->paintX[i], u->PriceToY(u->data.minutes[i].price)), overlay) << i;
        EXPECT_EQ(Ink(57, 0, 249, 20, overlay), 0);  // no room for its title item
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(600, 200));
        Paint(*u);
        Save(*u, "zst_overlay_wide.png");
        EXPECT_GT(Ink(57, 0, 549, 20, overlay), 10);  // "[name price arrow]"
    }
    {
        auto u = Chart(0, share);
        setUp(*u);
        u->ComputeScales();
        u->overlays.absolute = 1;
        u->layout.priceHalfRange = 12;
        Paint(*u);
        for (int i : {5, 20, 40}) {
            EXPECT_EQ(At(u->paintX[i], u->PriceToY(2 * u->data.minutes[i].price)), overlay) << i;
            EXPECT_NE(At(u->paintX[i], u->PriceToY(u->data.minutes[i].price)), overlay) << i;
        }
    }
    {
        g_UPTLSpan = 1;
        g_DownTLSpan = 2;
        auto u = Chart(0, share);
        setUp(*u);
        for (int i = 0; i < u->data.recordCount; ++i) u->overlays.aligned[0][i].price = u->data.minutes[i].price;
        u->ComputeScales();
        u->layout.arbitrage = 1;
        u->layout.priceHalfRange = 3;
        Paint(*u);
        const COLORREF down = SchemeColor(6);
        for (int i : {5, 30}) {
            const double p = u->overlays.aligned[0][i].price;
            EXPECT_EQ(At(u->paintX[i], u->PriceToY(p + 1)), down) << i;
            EXPECT_EQ(At(u->paintX[i], u->PriceToY(p - 2)), down) << i;
            EXPECT_NE(At(u->paintX[i], u->PriceToY(p - 1)), down) << i;
        }
        g_UPTLSpan = g_DownTLSpan = 25;
    }
}

TEST_F(ZstFrameTest, ThirdPaneByStyleAndMarket) {
    // Style 7 of a Hong Kong share: the layers draw nothing there, no grid either.
    {
        auto u = Chart(7, hkStock);
        u->data.orderStatCount = 60;
        Paint(*u);
        const ZstLayout& L = u->layout;
        EXPECT_EQ(Count(L.chartLeft + 1, L.lowerTop, L.chartRight, L.chartBottom, bg),
                  (L.chartRight - L.chartLeft - 1) * (L.chartBottom - L.lowerTop));
    }
    // Style 3: force bars from the pane's middle, up while buyers lead.
    {
        auto u = Chart(3, share);
        for (int i = 0; i < u->data.recordCount; ++i) {
            SetBuyForce(u->data.minutes[i], i < 30 ? 100 : 20);
            SetSellForce(u->data.minutes[i], i < 30 ? 20 : 100);
        }
        u->ComputeScales();
        ASSERT_GT(u->layout.forceMax, 5);
        Paint(*u);
        Save(*u, "zst_style3_force.png");
        const ZstLayout& L = u->layout;
        const int middle = (L.lowerTop + L.chartBottom) / 2;
        EXPECT_EQ(At(u->paintX[10], middle - 1), SchemeColor(3));
        EXPECT_EQ(At(u->paintX[45], middle + 1), SchemeColor(6));
        EXPECT_NE(At(u->paintX[45], middle - 2), SchemeColor(6));
        EXPECT_EQ(u->LowerBarToY(80), middle - 40 * (L.chartBottom - L.lowerTop) / L.forceMax);
    }
}

TEST_F(ZstFrameTest, TitleButtonsAndTexts) {
    {
        auto u = Chart(0, share);
        Paint(*u);
        EXPECT_EQ(u->layout.hot.quotePanelSwitch, (plat::Rect{233, 0, 249, 18}));
        EXPECT_EQ(u->layout.hot.statistics, (plat::Rect{198, 2, 234, 18}));
        EXPECT_EQ(u->layout.hot.deleteOverlays.Width(), 0);
        EXPECT_GT(Ink(199, 3, 233, 17, SchemeColor(9)), 10);  // "统计"
        // Not maximised: two windows; the outline of the front one at (r - 12, 5)..(r - 5, 12).
        EXPECT_EQ(At(249 - 12, 8), axis);
        EXPECT_EQ(At(249 - 3, 3), axis);
    }
    {
        g_HasTL = 2;
        auto u = Chart(0, share);
        u->data.pairMode = 1;
        u->overlays.count = 1;
        u->overlays.stocks[0] = Record(shShare);
        Paint(*u);
        Save(*u, "zst_pair_buttons.png");
        EXPECT_EQ(u->layout.hot.deleteOverlays, (plat::Rect{143, 2, 199, 18}));
        EXPECT_EQ(u->layout.hot.arbitrageSettings, (plat::Rect{88, 2, 144, 18}));
        EXPECT_EQ(u->layout.hot.arbitrageStart, (plat::Rect{33, 2, 89, 18}));
        EXPECT_GT(Ink(34, 3, 88, 17, SchemeColor(18)), 10);  // "开始套利"
        g_HasTL = 0;
    }
    {
        auto f = Chart(0, future);
        Paint(*f);
        Save(*f, "zst_future.png");
        EXPECT_GT(Ink(57, 130, 95, 145, SchemeColor(9)), 10);  // "持仓量"
        EXPECT_EQ(f->layout.hot.statistics.Width(), 0);  // no statistics for extended instruments
    }
}

TEST_F(ZstFrameTest, NoticeLabelBlinksWithTheUnitsTimer) {
    const COLORREF red = RGB(255, 0, 0);
    g_InfoNoticeState = 1;
    auto u = Chart(0, share);
    std::vector<int> reds;
    for (int second = 0; second < 4; ++second) {
        view.BackingImage().Fill(kMarker);
        u->ProcessMsg(WM_TIMER, zstmsg::kTimerBlink, 0);  // toggles and repaints
        reds.push_back(Ink(0, 0, 249, 20, red));
    }
    EXPECT_GT(reds[0], 10);
    EXPECT_EQ(reds[1], 0);
    EXPECT_EQ(reds[2], reds[0]);
    EXPECT_EQ(reds[3], 0);
    g_InfoNoticeState = 2;
    for (int second = 0; second < 2; ++second) {
        u->ProcessMsg(WM_TIMER, zstmsg::kTimerBlink, 0);
        Paint(*u);
        EXPECT_GT(Ink(0, 0, 249, 20, red), 10);
    }
    Save(*u, "zst_notice_label.png");
    EXPECT_GT(u->layout.hot.news.Width(), 40);
    g_InfoNoticeState = 0;
}

TEST_F(ZstFrameTest, CompactChartWithTheFocusHighlightsItsTitle) {
    auto u = Chart(50, share, 300, 120);
    const COLORREF highlight = SchemeColor(10);
    ASSERT_NE(highlight, bg);
    Paint(*u);
    EXPECT_EQ(Count(0, 0, 120, 18, highlight), 0);
    u->ProcessMsg(zstmsg::kSetActive, 1, 0);
    Paint(*u);
    Save(*u, "zst_compact_active.png");
    EXPECT_GT(Count(0, 0, 120, 18, highlight), 100);
    EXPECT_EQ(u->layout.chartBottom, 120);
}

TEST_F(ZstFrameTest, PaintResetsAStyleBeyondTheSwitchBar) {
    auto u = Make(0, share, 0);
    ASSERT_TRUE(u->tabBar);
    ASSERT_GT(u->tabCount, 0);
    FillToday(*u, 10);
    u->data.quote.prevClose = 10;
    u->UpdateAxisCentre();
    u->unitStyle = u->tabCount + 1;
    Paint(*u);
    EXPECT_EQ(u->unitStyle, 0);
}

}  // namespace
