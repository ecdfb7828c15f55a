// The intraday chart's crosshair, data box and keyboard cursor: the view's
// backing image compared pixel by pixel where the crosshair must and must not
// lie, the data box's rows checked against values worked out by hand, and the
// keys walked through the key table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "intraday_fixture.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "support/testutil.h"

using namespace zsttest;

namespace {

constexpr int kUx = 20, kUy = 30;

class ZstCursorTest : public IntradayTest {
protected:
    void TearDown() override {
        g_MainHostOnline = 0;
        IntradayTest::TearDown();
    }
    // A painted chart of w x h at (20, 30) with `count` minutes from 10.00 up by 0.01.
    std::unique_ptr<TracedZst> Chart(int style, int stock, int w = 300, int h = 200, int count = 60) {
        auto u = Make(style, stock, 1);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(w, h));
        FillToday(*u, count);
        for (int i = 0; i < count; ++i) u->data.minutes[i].volume = 100 + 10 * i;
        u->data.quote.prevClose = 10.0f;
        u->data.quote.last = u->data.minutes[std::max(count - 1, 0)].price;
        u->UpdateAxisCentre();
        u->ComputeScales();
        u->data.dataReady = 1;
        view.BackingImage().Fill(RGB(1, 2, 3));
        EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
        return u;
    }
    plat::Bitmap Image() { return view.BackingImage().Copy(view.GetClientRect()); }
    COLORREF At(int x, int y) { return view.BackingPixel(kUx + x, kUy + y); }
    static COLORREF Xor() { return (SchemeColor(0) ^ SchemeColor(9)) & 0xFFFFFF; }
    void Save(const ZST_UNIT& u, const char* name) {
        view.BackingImage().Copy(u.unitRect).SavePng((qtest::ArtifactDir() / name).string());
    }
    // Pixels of the unit's rectangle (x0..x1, y0..y1 inclusive, unit coordinates)
    // that differ between two view images.
    static std::vector<plat::Point> Changed(const plat::Bitmap& a, const plat::Bitmap& b, int x0, int y0, int x1,
                                            int y1) {
        std::vector<plat::Point> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (a.GetPixel(kUx + x, kUy + y) != b.GetPixel(kUx + x, kUy + y)) out.push_back({x, y});
        return out;
    }
    static int WholeDiff(const plat::Bitmap& a, const plat::Bitmap& b) {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
        return n;
    }
    // The pixels a crosshair at (x, y) must turn: the upper vertical, the lower
    // one when given, the horizontal when drawn; the crossing is turned twice.
    static std::vector<plat::Point> CrossPixels(int x, int y, int top, int upperEnd, int lowerTop, int lowerEnd,
                                                bool horizontal, int left, int right) {
        std::vector<plat::Point> v;
        auto inV = [&](int yy) {
            return (yy >= top && yy <= upperEnd) || (lowerTop > 0 && yy >= lowerTop && yy <= lowerEnd);
        };
        for (int yy = top; yy <= std::max(upperEnd, lowerEnd); ++yy)
            if (inV(yy) && !(horizontal && yy == y)) v.push_back({x, yy});
        if (horizontal)
            for (int xx = left; xx <= right; ++xx)
                if (!(xx == x && inV(y))) v.push_back({xx, y});
        std::sort(v.begin(), v.end(), [](plat::Point a, plat::Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return v;
    }
    static std::vector<plat::Point> Sorted(std::vector<plat::Point> v) {
        std::sort(v.begin(), v.end(), [](plat::Point a, plat::Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return v;
    }
};

// ---- Crosshair ------------------------------------------------------------------------------

TEST_F(ZstCursorTest, TheCrosshairIsXorOverBothPanesAndErasesItself) {
    auto u = Chart(1, share);
    const ZstLayout& L = u->layout;
    // The style-1 chart of 300 x 200: price and volume 20..141, band to 161, lower pane to 182.
    ASSERT_EQ(L.priceTop, 20);
    ASSERT_EQ(L.volumeBottom, 141);
    ASSERT_EQ(L.lowerTop, 161);
    ASSERT_EQ(L.chartBottom, 182);
    ASSERT_EQ(L.chartLeft, 55);
    ASSERT_EQ(L.chartRight, 249);
    const plat::Bitmap before = Image();
    u->cursor.shown = 1;
    u->ShowCursor(nullptr, 100, 80, 1);
    Save(*u, "zst_cursor_crosshair.png");
    EXPECT_EQ(u->cursor.x, 100);
    EXPECT_EQ(u->cursor.y, 80);
    EXPECT_EQ(u->cursor.tip, 1);
    EXPECT_EQ(u->cursor.axisMarkers, 1);
    const plat::Bitmap first = Image();
    // Inside the chart (the band's text aside) exactly the crosshair changed, each pixel by XOR.
    auto changed = Changed(before, first, L.chartLeft, L.priceTop, L.chartRight, L.volumeBottom);
    auto lower = Changed(before, first, L.chartLeft, L.lowerTop, L.chartRight, L.chartBottom);
    changed.insert(changed.end(), lower.begin(), lower.end());
    const auto want = CrossPixels(100, 80, 20, 141, 161, 182, true, 55, 249);
    EXPECT_EQ(Sorted(changed), want);
    for (const plat::Point& p : want)
        ASSERT_EQ(first.GetPixel(kUx + p.x, kUy + p.y), before.GetPixel(kUx + p.x, kUy + p.y) ^ Xor())
            << p.x << "," << p.y;
    // On the plain background the crosshair reads in the text colour.
    EXPECT_EQ(before.GetPixel(kUx + 100, kUy + 30), SchemeColor(0));
    EXPECT_EQ(first.GetPixel(kUx + 100, kUy + 30), SchemeColor(9));
    // Nothing above the price pane.
    EXPECT_EQ(first.GetPixel(kUx + 100, kUy + 19), before.GetPixel(kUx + 100, kUy + 19));

    // A second position erases the first: only the new crosshair differs from before.
    u->ShowCursor(nullptr, 140, 60, 1);
    const plat::Bitmap second = Image();
    auto moved = Changed(before, second, L.chartLeft, L.priceTop, L.chartRight, L.volumeBottom);
    auto movedLower = Changed(before, second, L.chartLeft, L.lowerTop, L.chartRight, L.chartBottom);
    moved.insert(moved.end(), movedLower.begin(), movedLower.end());
    EXPECT_EQ(Sorted(moved), CrossPixels(140, 60, 20, 141, 161, 182, true, 55, 249));

    // Hidden, the whole view is as it was before the first call.
    u->HideCursor(nullptr);
    EXPECT_EQ(u->cursor.x, 0);
    EXPECT_EQ(u->cursor.y, 0);
    EXPECT_EQ(u->cursor.tip, 0);
    EXPECT_EQ(u->cursor.axisMarkers, 0);
    EXPECT_EQ(WholeDiff(before, Image()), 0);
}

TEST_F(ZstCursorTest, TheHorizontalLineStaysOutOfTheLowerPanesTitleBand) {
    struct Case {
        int y;
        bool horizontal;
    };
    for (const Case c : {Case{140, true}, Case{141, false}, Case{150, false}, Case{161, false}, Case{162, true},
                         Case{175, true}}) {
        SCOPED_TRACE(c.y);
        auto u = Chart(1, share);
        const plat::Bitmap before = Image();
        u->cursor.shown = 1;
        u->ShowCursor(nullptr, 100, c.y, 1);
        const plat::Bitmap shot = Image();
        auto changed = Changed(before, shot, 55, 20, 249, 141);
        auto lower = Changed(before, shot, 55, 161, 249, 182);
        changed.insert(changed.end(), lower.begin(), lower.end());
        EXPECT_EQ(Sorted(changed), CrossPixels(100, c.y, 20, 141, 161, 182, c.horizontal, 55, 249));
        u->HideCursor(nullptr);
        EXPECT_EQ(WholeDiff(before, Image()), 0);
    }
}

TEST_F(ZstCursorTest, AChartWithoutALowerPaneDrawsNoLowerVertical) {
    auto u = Chart(0, share);
    const ZstLayout& L = u->layout;
    ASSERT_EQ(L.chartBottom, L.volumeBottom);
    const plat::Bitmap before = Image();
    u->cursor.shown = 1;
    u->ShowCursor(nullptr, 100, 80, 1);
    Save(*u, "zst_cursor_style0.png");
    const auto changed = Changed(before, Image(), L.chartLeft, L.priceTop, L.chartRight, L.chartBottom);
    EXPECT_EQ(Sorted(changed), CrossPixels(100, 80, L.priceTop, L.volumeBottom, 0, 0, true, L.chartLeft, L.chartRight));
    u->HideCursor(nullptr);
    EXPECT_EQ(WholeDiff(before, Image()), 0);
}

TEST_F(ZstCursorTest, WithoutCursorModeOnlyTheTwoStripsCarryMarkers) {
    auto u = Chart(1, share);
    const ZstLayout& L = u->layout;
    const plat::Bitmap before = Image();
    u->ShowCursor(nullptr, 100, 80, 1);
    Save(*u, "zst_cursor_markers.png");
    EXPECT_EQ(u->cursor.tip, 0);
    EXPECT_EQ(u->cursor.axisMarkers, 1);
    const plat::Bitmap shot = Image();
    // No crosshair, no data box.
    EXPECT_TRUE(Changed(before, shot, 0, 0, L.chartRight, L.chartBottom).empty());
    // The time marker box ends at x 100 under the chart; the value marker ends at y 80 on the right.
    const COLORREF box = g_DrawHelper.Brush(5)->GetLogBrush().color;
    EXPECT_EQ(At(99, L.chartBottom + 10), box);
    EXPECT_EQ(At(L.chartRight + 40, 78), box);
    EXPECT_NE(At(L.chartRight + 40, 82), box);
    u->HideCursor(nullptr);
    EXPECT_EQ(u->cursor.axisMarkers, 0);
    EXPECT_EQ(WholeDiff(before, Image()), 0);
}

TEST_F(ZstCursorTest, ARepaintKeepsTheCrosshairWhereItIs) {
    auto u = Chart(1, share);
    const plat::Bitmap before = Image();
    u->cursor.shown = 1;
    u->ShowCursor(nullptr, 100, 80, 1);
    const plat::Bitmap shown = Image();
    // The paint draws the crosshair into its picture: the view looks the same.
    ASSERT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    EXPECT_EQ(WholeDiff(shown, Image()), 0);
    EXPECT_EQ(u->cursor.x, 100);
    u->HideCursor(nullptr);
    EXPECT_EQ(WholeDiff(before, Image()), 0);
}

// ---- Data box -------------------------------------------------------------------------------

struct Row {
    std::string label;
    std::string value;
    int colourWord;
};

void ExpectRows(const std::vector<ZstDataBoxRow>& got, const std::vector<Row>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].label);
        EXPECT_EQ(got[i].label, want[i].label);
        EXPECT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].valueColour, SchemeColor(want[i].colourWord));
    }
}

TEST_F(ZstCursorTest, DataBoxRowsOfAShareAtHalfPastTen) {
    auto u = Make(0, share, 1);
    SingleDay(*u);
    FillToday(*u, 240);
    u->data.quote.prevClose = 10.0f;
    // 10:30 is the 61st minute: record 60, at x 55 + 61.
    MinuteRecord& r = u->data.minutes[60];
    r.price = 10.5f;
    r.average = 10.4f;
    r.volume = 2345;
    u->data.minutes[70].price = 9.8f;
    u->data.minutes[70].average = 9.9f;
    u->data.minutes[70].volume = 120000;
    // 2345 lots of 100 at 10.50: 2,462,250.
    ExpectRows(u->DataBoxRows(116), {{"时间", "10:30", 5},
                                     {"价位", "10.50", 3},
                                     {"均价", "10.40", 3},
                                     {"涨跌", "0.50", 3},
                                     {"涨幅", "5.00", 3},
                                     {"成交量", "2345", 18},
                                     {"成交额", "246万", 18}});
    const auto rows = u->DataBoxRows(116);
    EXPECT_EQ(rows[0].labelColour, SchemeColor(9));
    EXPECT_EQ(rows.back().fullWidth, 1);
    EXPECT_EQ(rows[5].fullWidth, 0);
    // Falling at 10:40: 120000 lots read 12.0万, the amount 1.18亿.
    ExpectRows(u->DataBoxRows(126), {{"时间", "10:40", 5},
                                     {"价位", "9.80", 6},
                                     {"均价", "9.90", 6},
                                     {"涨跌", "-0.20", 6},
                                     {"涨幅", "-2.00", 6},
                                     {"成交量", "12.0万", 18},
                                     {"成交额", "1.18亿", 18}});
    // No price: no change in percent, and the change reads 0.
    u->data.minutes[80] = MinuteRecord{};
    const auto empty = u->DataBoxRows(136);
    EXPECT_EQ(empty[3].value, "0.00");
    EXPECT_EQ(empty[4].value, "");
}

TEST_F(ZstCursorTest, DataBoxRowsByKindOfInstrument) {
    // A futures contract: open interest in place of the amount.
    {
        auto u = Make(0, future, 1);
        SingleDay(*u);
        FillToday(*u, 240);
        u->data.quote.prevClose = 10.0f;
        for (int i = 0; i < 240; ++i) SetOpenInterest(u->data.minutes[i], 56789);
        const auto rows = u->DataBoxRows(116);
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[5].label, "成交量");
        EXPECT_TRUE(rows[6].label == "持仓量" || rows[6].label == "订货量") << rows[6].label;
        EXPECT_EQ(rows[6].value, "56789");
        EXPECT_EQ(rows[6].labelColour, SchemeColor(5));
        EXPECT_EQ(rows[6].valueColour, SchemeColor(18));
    }
    // An index: the volume row is the amount, and there is no amount row.
    {
        auto u = Make(0, shIndex, 1);
        SingleDay(*u);
        FillToday(*u, 240);
        u->data.quote.prevClose = 10.0f;
        const auto rows = u->DataBoxRows(116);
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[5].label, "成交额");
        EXPECT_EQ(rows[5].value, "100");
    }
    // An ETF with its value line: IOPV, premium and its rate.
    {
        auto u = Make(0, fund, 1);
        u->isETF = 1;
        ASSERT_TRUE(u->ShowsFundValue());
        SingleDay(*u);
        FillToday(*u, 240);
        u->priceDecimals = 3;
        u->data.quote.prevClose = 1.0f;
        MinuteRecord& r = u->data.minutes[60];
        r.price = 1.05f;
        r.average = 1.04f;
        SetIopv(r, 1.0f);
        const auto rows = u->DataBoxRows(116);
        ASSERT_EQ(rows.size(), 10u);
        ExpectRows(std::vector<ZstDataBoxRow>(rows.begin() + 7, rows.end()),
                   {{"IOPV", "1.000", 5}, {"溢折价", "0.050", 3}, {"溢折率", "5.00", 3}});
        // Without a value the three rows stay empty.
        SetIopv(r, 0);
        const auto none = u->DataBoxRows(116);
        EXPECT_EQ(none[7].value, "");
        EXPECT_EQ(none[8].value, "");
        EXPECT_EQ(none[9].value, "");
        // A fund with a real-time net value: four decimals.
        u->isETF = 0;
        SetIopv(r, 1.01234f);
        const auto net = u->DataBoxRows(116);
        ASSERT_EQ(net.size(), 8u);
        EXPECT_EQ(net[7].label, "时净值");
        EXPECT_EQ(net[7].value, "1.0123");
        EXPECT_EQ(net[7].valueColour, SchemeColor(3));
    }
}

TEST_F(ZstCursorTest, DecimalsFollowTheFirstMinutesSize) {
    struct Case {
        float price, average;
        const char* text;
    };
    // The larger of the first minute's price and average decides.
    for (const Case c : {Case{123456.78f, 123456.0f, "123457"}, Case{12345.67f, 12345.0f, "12345.7"},
                         Case{9999.0f, 12345.67f, "9999.0"}, Case{1234.56f, 1234.0f, "1234.56"}}) {
        SCOPED_TRACE(c.text);
        auto u = Make(0, share, 1);
        SingleDay(*u);
        FillToday(*u, 240);
        u->data.quote.prevClose = c.price;
        u->data.minutes[0].price = c.price;
        u->data.minutes[0].average = c.average;
        EXPECT_EQ(u->DataBoxRows(56)[1].value, c.text);
    }
}

TEST_F(ZstCursorTest, TheDataBoxCoversTheLeftAxisWithItsFramedRows) {
    // Tall enough for the seven rows of a share (a shorter unit cuts the box at its time axis).
    auto u = Chart(0, share, 300, 300);
    const plat::Bitmap before = Image();
    g_MainHostOnline = 1;
    u->data.dataReady = 1;
    u->cursor.shown = 1;
    u->ShowCursor(nullptr, 100, 80, 1);
    Save(*u, "zst_cursor_databox.png");
    // Seven rows of two lines, each the font's height + 2, from y 2.
    plat::Bitmap measure(10, 10);
    plat::Dc mdc(measure);
    plat::Font* old = g_DrawHelper.SelectFont(&mdc, 3);
    const int line = mdc.GetTextExtent("0").cy + 2;
    g_DrawHelper.RestoreFont(&mdc, old);
    const int bottom = 2 + 14 * line;  // the y after the rows
    const COLORREF frame = g_DrawHelper.Pen(0)->GetLogPen().color;
    for (int y : {0, 10, bottom / 2, bottom - 1}) {
        EXPECT_EQ(At(0, y), frame) << y;
        EXPECT_EQ(At(54, y), frame) << y;
    }
    for (int x : {0, 20, 54}) {
        EXPECT_EQ(At(x, 0), frame) << x;
        EXPECT_EQ(At(x, bottom - 1), frame) << x;
    }
    // Below the box the axis strip is untouched.
    for (int x = 0; x < 55; ++x) ASSERT_EQ(At(x, bottom), before.GetPixel(kUx + x, kUy + bottom)) << x;
    // The label 时间 at x 2 on row 0; the price's value right-aligned to end by x 53 on
    // the fourth line (rising: the minute under x 100 is above the close).
    const COLORREF up = SchemeColor(3), textColour = SchemeColor(9);
    auto ink = [&](int x0, int x1, int y0, int y1, COLORREF c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x <= x1; ++x) n += At(x, y) == c;
        return n;
    };
    EXPECT_GT(ink(2, 40, 2, 2 + line, textColour), 5);
    EXPECT_EQ(ink(1, 1, 2, 2 + line, textColour), 0);
    EXPECT_GT(ink(20, 52, 2 + 3 * line, 2 + 4 * line, up), 5);
    EXPECT_EQ(ink(53, 53, 2 + 3 * line, 2 + 4 * line, up), 0);
}

TEST_F(ZstCursorTest, NoDataBoxOnlineBeforeTheDataArrived) {
    struct Case {
        int online, ready;
        bool box;
    };
    for (const Case c : {Case{1, 0, false}, Case{1, 1, true}, Case{0, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << c.online << c.ready);
        auto u = Chart(0, share);
        const plat::Bitmap before = Image();
        g_MainHostOnline = c.online;
        u->data.dataReady = c.ready;
        u->DrawDataBox(nullptr, 100, 1);
        EXPECT_EQ(WholeDiff(before, Image()) > 0, c.box);
    }
    // Nor without an axis centre.
    auto u = Chart(0, share);
    const plat::Bitmap before = Image();
    u->layout.axisCentre = 0;
    u->DrawDataBox(nullptr, 100, 1);
    EXPECT_EQ(WholeDiff(before, Image()), 0);
}

TEST_F(ZstCursorTest, MultiDayShowsTheEarlierDaysDateMinuteAndOwnChange) {
    auto u = Make(0, share, 1);
    MultiDay(*u, 3);
    FillToday(*u, 240);
    ASSERT_EQ(u->sessionMinutes, 240);
    u->data.quote.prevClose = 10.0f;
    u->overlays.dayPrevClose[0] = 10.0f;
    u->overlays.dayPrevClose[1] = 11.0f;
    u->overlays.dayPrevClose[2] = 12.0f;
    // x 130 lies on the second earlier day (60 pixels a day from 55), minute 10:29:
    // that day's record 59 at 11.059 against its own close of 11.
    const auto rows = u->DataBoxRows(130);
    ExpectRows(rows, {{"日期", "03/01", 5},
                      {"时间", "10:29", 5},
                      {"价位", "11.06", 3},
                      {"均价", "0.00", 6},
                      {"涨跌", "0.06", 3},
                      {"涨幅", "0.54", 3},
                      {"成交量", "0", 18},
                      {"成交额", "0.0", 18}});
    // Today's column carries today's date and close.
    // Today's column (x 235..295, four minutes a pixel) carries today's date and close.
    const auto today = u->DataBoxRows(250);
    EXPECT_EQ(today[0].value, "03/05");
    EXPECT_EQ(today[1].value, "10:29");
    EXPECT_EQ(today[2].value, "10.59");
    EXPECT_EQ(today[4].value, "0.59");
}

// ---- Keyboard cursor -------------------------------------------------------------------------

TEST_F(ZstCursorTest, KeysWalkTheMinutesAndWrap) {
    auto u = Make(0, share, 1);
    SingleDay(*u);
    FillToday(*u, 240);
    u->data.quote.prevClose = 10.0f;
    u->UpdateAxisCentre();
    u->ComputeScales();
    u->data.dataReady = 1;
    struct Step {
        UINT key;
        bool ctrl;
        int index, x;
    };
    // The first Left goes to the last minute; then the walk wraps at both ends.
    const std::vector<Step> walk = {
        {VK_LEFT, false, 240, 295}, {VK_RIGHT, false, 1, 56},   {VK_LEFT, false, 240, 295},
        {VK_LEFT, false, 239, 294}, {VK_LEFT, true, 234, 289},  {VK_HOME, false, 1, 56},
        {VK_END, false, 240, 295},  {VK_RIGHT, false, 1, 56},   {VK_RIGHT, true, 6, 61},
    };
    for (std::size_t i = 0; i < walk.size(); ++i) {
        SCOPED_TRACE(i);
        Key(*u, walk[i].key, walk[i].ctrl);
        EXPECT_EQ(u->cursor.keyIndex, walk[i].index);
        EXPECT_EQ(u->cursor.x, walk[i].x);
        EXPECT_EQ(u->cursor.tip, 1);
        EXPECT_EQ(u->cursor.y, u->XToPriceY(walk[i].x));
    }
    // Ctrl+Right from 238 wraps to 1, not to 3.
    u->cursor.keyIndex = 238;
    Key(*u, VK_RIGHT, true);
    EXPECT_EQ(u->cursor.keyIndex, 1);
    EXPECT_EQ(u->cursor.x, 56);
    // The crosshair is on the view at the cursor's x.
    EXPECT_EQ(At(56, 30), SchemeColor(9));
}

TEST_F(ZstCursorTest, TheFirstRightGoesToTheFirstMinute) {
    auto u = Make(0, share, 1);
    SingleDay(*u);
    FillToday(*u, 240);
    u->data.quote.prevClose = 10.0f;
    u->UpdateAxisCentre();
    u->ComputeScales();
    Key(*u, VK_RIGHT);
    EXPECT_EQ(u->cursor.shown, 1);
    EXPECT_EQ(u->cursor.keyIndex, 1);
    EXPECT_EQ(u->cursor.x, 56);
}

TEST_F(ZstCursorTest, TheLastPositionOfOneSessionAndOfMultiDay) {
    // One session in the afternoon: 240 records, the session from minute 121.
    {
        loop->UseVirtualTime(ShanghaiTime(14, 0));
        auto u = Make(0, share, 1);
        SingleDay(*u);
        FillToday(*u, 240);
        u->data.quote.prevClose = 10.0f;
        u->data.wholeDay = 0;
        u->UpdateAxisCentre();
        u->ComputeScales();
        Key(*u, VK_END);
        ASSERT_EQ(u->layout.axisSessions[0][0], 780);
        EXPECT_EQ(u->KeyCursorLast(), 120);
        EXPECT_EQ(u->cursor.keyIndex, 120);
        EXPECT_EQ(u->cursor.x, 295);
    }
    // A replay stops the cursor at the replayed minute.
    {
        auto u = Make(0, share, 1);
        SingleDay(*u);
        FillToday(*u, 240);
        u->data.quote.prevClose = 10.0f;
        u->UpdateAxisCentre();
        u->ComputeScales();
        u->data.replayOn = 1;
        u->data.shownCount = 100;
        u->cursor.shown = 1;
        u->MoveCursorByKey(3, 1);
        EXPECT_EQ(u->cursor.keyIndex, 100);
        EXPECT_EQ(u->cursor.x, 155);
        u->MoveCursorByKey(1, 1);
        EXPECT_EQ(u->cursor.keyIndex, 1);
    }
    // Two days of multi-day: the past day's minutes count as well.
    {
        auto u = Make(0, share, 1);
        MultiDay(*u, 1);
        FillToday(*u, 240);
        u->data.quote.prevClose = 10.0f;
        u->UpdateAxisCentre();
        u->ComputeScales();
        EXPECT_EQ(u->KeyCursorLast(), 480);
        u->cursor.shown = 1;
        u->MoveCursorByKey(3, 1);
        EXPECT_EQ(u->cursor.keyIndex, 480);
        EXPECT_EQ(u->cursor.x, 295);
        u->MoveCursorByKey(1, 1);
        EXPECT_EQ(u->cursor.keyIndex, 1);
    }
}

}  // namespace
