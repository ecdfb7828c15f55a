// Lines drawn on the intraday chart: the minute and price mappings, placing a
// line with the mouse through the installed operations, painting (pixels at the
// points the maps give), the regression band, hit tests and dragging, and the
// line commands. Message boxes answer by a recording sink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/chart_cursors.h"
#include "controls/color_table.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "intraday/intraday_units.h"
#include "intraday/zst_line_tools.h"
#include "intraday/zst_user_lines.h"
#include "intraday_fixture.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/text_tool_dlg.h"
#include "kline/line_text_cases.h"
#include "platform/ctl_basic.h"
#include "platform/dc.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "platform/window.h"
#include "support/testutil.h"
#include "units/base/unit_factory.h"

using namespace zsttest;

namespace {

// The chart sits at this offset inside the view. Layout values and the maps count from the chart's
// own corner; Pixel and At add the offset, so tests pass chart coordinates throughout.
constexpr int kUx = 20, kUy = 30;

// Fixture for a chart that is fed window messages and then judged by the line store, the recorded
// boxes and the view's pixels. Chart() builds a painted unit, Mouse and Command drive it, and
// Rows() reads back what was stored. The store, the paths, the message sink and the axis flip are
// globals, so SetUp and TearDown have to put them in order around each test.
class ZstUserLinesTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        // Must come before Load, so that line.dat is looked for in the temporary directory. The
        // text test appends "line.dat" to this string directly, so it has to end in a separator.
        g_AppPath = g_HomePath = home.str();
        // The store is global; this drops lines another test may have left in it.
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        g_DrawLineStore.Load();
        g_DrawLineStore.SetShown(1);
        g_DefaultLine = 1;
        // The reply is read when a box opens, so a test can change answer between two commands.
        // The lambda holds this, so TearDown must remove it before the fixture goes.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            return (flags & MB_YESNO) ? answer : IDOK;
        });
        LoadChartCursors();
        RegisterIntradayUnits();  // installs the drawn-line operations
    }
    void TearDown() override {
        SetZstLineTools(nullptr);
        SetMessageBoxSink({});
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        g_ZstAxisFlip = 0;
        g_AppPath.clear();
        g_HomePath.clear();
        plat::ClipCursor(nullptr);
        IntradayTest::TearDown();
    }
    // Returns a chart whose layout and price scale are ready for the maps. The quote and minutes
    // go in before UpdateAxisCentre and ComputeScales, which work out the scale, and dataReady is
    // set before the first paint. A reserved value of 1 gives the history dialog's chart.
    std::unique_ptr<TracedZst> Chart(int stock, int reserved = 0) {
        auto u = Make(0, stock, 1, 0, reserved);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(300, 200));
        FillToday(*u, 61);  // 9:30 .. 10:30
        u->data.quote.prevClose = 10.0f;
        u->data.quote.open = 10.2f;
        u->data.quote.last = 10.5f;
        u->UpdateAxisCentre();
        u->ComputeScales();
        u->data.dataReady = 1;
        Paint(*u);
        return u;
    }
    void Paint(ZST_UNIT& u) {
        // Wipes earlier ink, so a coloured pixel found afterwards comes from this paint.
        view.BackingImage().Fill(RGB(1, 2, 3));
        u.ProcessMsg(UNIT_PAINT, 0, 0);
    }
    COLORREF Pixel(int x, int y) { return view.BackingPixel(kUx + x, kUy + y); }
    // Packs x into the low 16 bits and y into the high ones: At(120, 60) is 140 | 90 << 16. Both
    // sums must stay non-negative, since a negative x would overwrite y's bits.
    static LPARAM At(int x, int y) { return static_cast<LPARAM>((kUx + x) | ((kUy + y) << 16)); }
    static void Mouse(ZST_UNIT& u, UINT message, int x, int y) { u.ProcessMsg(message, 0, static_cast<int>(At(x, y))); }
    static void Command(ZST_UNIT& u, int id) { u.ProcessMsg(WM_COMMAND, static_cast<UINT>(id), 0); }
    // A move somewhere first: a unit's very first point is only stored.
    static void Arm(ZST_UNIT& u) { Mouse(u, WM_MOUSEMOVE, 120, 60); }
    // Returns a copy, so rows taken before a drag can still be compared with those read after it.
    std::vector<DrawLineRecord> Rows() {
        DrawLineRecord* rows = nullptr;
        const int n = g_DrawLineStore.GetLines(&rows);
        return std::vector<DrawLineRecord>(rows, rows + n);
    }
    // A stored line of the unit's instrument.
    static DrawLineRecord Line(const ZST_UNIT& u, int tool, int i1, float p1, int i2 = 0, float p2 = 0) {
        // The zero fill matters: the two copies below take six characters without a terminator,
        // and the strings end only because the following bytes are already zero.
        DrawLineRecord r{};
        r.market = static_cast<std::uint8_t>(u.stockRecord->market);
        std::memcpy(r.code, u.stockRecord->code, 6);
        std::memcpy(r.indicator, "ZST_PX", 6);
        // Period 100 together with "ZST_PX" marks an intraday line, the same pair a line placed
        // with the mouse receives.
        r.period = 100;
        r.toolId = tool;
        // The time fields hold minute indices counted from the open, not clock times: 60 is 10:30.
        r.time1 = i1;
        r.value1 = p1;
        r.time2 = i2;
        r.value2 = p2;
        return r;
    }
    // The price at y by the chart's own rule (top price c + h at the pane's top).
    static double PriceAt(const ZST_UNIT& u, int y) {
        const ZstLayout& L = u.layout;
        // Linear from c + h at priceTop to c - h at priceBottom, giving c halfway. It ignores
        // g_ZstAxisFlip, so it holds for the unflipped axis only.
        return L.axisCentre + L.priceHalfRange - 2 * L.priceHalfRange * (y - L.priceTop) / (L.priceBottom - L.priceTop);
    }
    qtest::TempDir home;
    std::vector<std::string> boxes;
    int answer = IDYES;
};

// ---- Mappings ------------------------------------------------------------------------------

struct MapCase {
    const char* name;
    int pastDays;   // 0 a single day
    int wholeDay;   // 0 the current half only
    int records;
    int left;       // expected L of today's slots
    // Indices run from offset to offset + n, so the afternoon half covers 120 to 240.
    int n, offset;  // expected slots and offset
};

TEST_F(ZstUserLinesTest, MinuteIndicesSurviveTheRoundTripInEveryView) {
    // Left edge of the three-day case: 1140 * 2 / 3 = 760, plus 55 is 815, which leaves 380 pixels
    // for today.
    const MapCase cases[] = {
        {"single day", 0, 1, 61, 55, 240, 0},
        {"最近3日", 2, 1, 61, 55 + 1140 * 2 / 3, 240, 0},
        {"morning half", 0, 0, 61, 55, 120, 0},
        {"afternoon half", 0, 0, 181, 55, 120, 120},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto u = Make(0, share);
        if (c.pastDays) MultiDay(*u, c.pastDays);
        else SingleDay(*u);
        // The round trip is exact only while a slot is at least one pixel wide. Today's third
        // gives 380 / 240, about 1.6 pixels a slot; a much narrower chart would put two indices on
        // one x.
        u->layout.chartRight = 1195;  // 1140 wide: today's third still 380 pixels
        u->data.wholeDay = c.wholeDay;
        // With wholeDay 0 the record count picks the half: 61 records show the morning, 181 the
        // afternoon.
        u->data.recordCount = c.records;
        ASSERT_EQ(u->sessionMinutes, 240);
        EXPECT_EQ(u->MinuteIndexToX(c.offset), c.left);
        EXPECT_EQ(u->MinuteIndexToX(c.offset + c.n), 1195);
        // The upper bound is included because index offset + n is the right edge itself and must
        // map back too.
        for (int i = c.offset; i <= c.offset + c.n; ++i)
            ASSERT_EQ(u->XToMinuteIndex(u->MinuteIndexToX(i)), i) << i;
        // Halfway through the slots, by the rule's own arithmetic.
        const int mid = c.offset + c.n / 2;
        // Adding 0.5 before the cast rounds to the nearest pixel. Three days: 120 * 380 / 240 +
        // 815 + 0.5 = 1005.5, so 1005.
        EXPECT_EQ(u->MinuteIndexToX(mid), static_cast<int>((mid - c.offset) * (1195.0 - c.left) / c.n + c.left + 0.5));
    }
}

TEST_F(ZstUserLinesTest, WithoutTradingHoursEveryIndexStandsAtTheLeftEdge) {
    auto u = Make(0, share);
    SingleDay(*u);
    // There is no minute count to divide the width by, so the map falls back to chartLeft for
    // index 0 and 120 alike.
    u->sessionMinutes = 0;
    EXPECT_EQ(u->MinuteIndexToX(0), 55);
    EXPECT_EQ(u->MinuteIndexToX(120), 55);
    u->layout.chartRight = u->layout.chartLeft;
    EXPECT_EQ(u->XToMinuteIndex(100), 55);
}

TEST_F(ZstUserLinesTest, PriceMapsAreInverseAndMirroredWhenFlipped) {
    auto u = Chart(share);
    const ZstLayout& L = u->layout;
    // Below a tiny range the map gives the pane's middle for a price, as the end of this test
    // shows, and the round trip would be meaningless.
    ASSERT_GT(L.priceHalfRange, 0.0001);
    for (int y = L.priceTop; y <= L.priceBottom; ++y) {
        g_ZstAxisFlip = 0;
        const double p = u->YToPrice(y);
        // One pixel of slack covers the rounding back to whole pixels.
        EXPECT_NEAR(u->LinePriceToY(p), y, 1) << y;
        const int plain = u->LinePriceToY(p);
        g_ZstAxisFlip = 1;
        EXPECT_NEAR(u->LinePriceToY(u->YToPrice(y)), y, 1) << y;
        // The same price under the flipped axis lies mirrored about the pane's middle. With a pane
        // from 10 to 110, a price at y 30 moves to 10 + 110 - 30 = 90.
        EXPECT_NEAR(u->LinePriceToY(p), L.priceTop + L.priceBottom - plain, 1) << y;
    }
    g_ZstAxisFlip = 0;
    // No range: the pane's middle.
    u->layout.priceHalfRange = 0.00005;
    EXPECT_EQ(u->LinePriceToY(12.0), (L.priceTop + L.priceBottom) / 2);
}

// ---- Placing ---------------------------------------------------------------------------------

TEST_F(ZstUserLinesTest, ASegmentIsPlacedByPressDragAndRelease) {
    auto u = Chart(share);
    Arm(*u);
    // The command arms the tool; the press then fixes the first anchor, the moves carry the
    // second, and the release stores the line.
    Command(*u, 4106);
    EXPECT_EQ(u->GetActiveLineTool(), 4106);
    const ZstLayout& L = u->layout;
    const int x1 = L.chartLeft + 45, y1 = L.priceTop + 30, x2 = L.chartLeft + 100, y2 = L.priceTop + 70;
    Mouse(*u, WM_LBUTTONDOWN, x1, y1);
    // An intermediate position, which must leave no trace in the stored second anchor.
    Mouse(*u, WM_MOUSEMOVE, x1 + 20, y1 + 10);
    Mouse(*u, WM_MOUSEMOVE, x2, y2);
    Mouse(*u, WM_LBUTTONUP, x2, y2);
    // The tool is spent after one line, so a further press would not start another.
    EXPECT_EQ(u->GetActiveLineTool(), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    const DrawLineRecord& r = rows[0];
    // The unary plus hands the check a promoted copy, so no reference to the record's member is
    // taken and byte-sized fields print as numbers.
    EXPECT_EQ(+r.period, 100);
    EXPECT_STREQ(r.indicator, "ZST_PX");
    EXPECT_STREQ(r.code, "000001");
    EXPECT_EQ(+r.market, 0);
    EXPECT_EQ(+r.priceDecimals, 0);
    EXPECT_EQ(+r.toolId, 4106);
    // Kept as a double so that the divisions below are not truncated before rounding. At a width
    // of 200, for example, 45 pixels would be minute 54.
    const double w = L.chartRight - L.chartLeft;
    EXPECT_EQ(+r.time1, static_cast<int>(45 * 240 / w + 0.5));
    EXPECT_EQ(+r.time2, static_cast<int>(100 * 240 / w + 0.5));
    // The record stores a float while the rule computes in double, hence the tolerance.
    EXPECT_NEAR(r.value1, PriceAt(*u, y1), 1e-4);
    EXPECT_NEAR(r.value2, PriceAt(*u, y2), 1e-4);
    g_DrawLineStore.Save();
    EXPECT_EQ(std::filesystem::file_size(home.path() / "line.dat"), 298u);
    // Painted: the segment's middle in the tool colour.
    Paint(*u);
    const int mx = (u->MinuteIndexToX(r.time1) + u->MinuteIndexToX(r.time2)) / 2;
    const int my = (u->LinePriceToY(r.value1) + u->LinePriceToY(r.value2)) / 2;
    bool ink = false;
    // The halved coordinates and the drawn line can round differently, so one row above and below
    // counts as well.
    for (int dy = -1; dy <= 1; ++dy) ink = ink || Pixel(mx, my + dy) == SchemeColor(11);
    EXPECT_TRUE(ink) << mx << "," << my;
    view.BackingImage().Copy(u->unitRect).SavePng((qtest::ArtifactDir() / "zst_user_segment.png").string());
}

TEST_F(ZstUserLinesTest, OutsideThePricePaneNothingIsPlaced) {
    auto u = Chart(share);
    Arm(*u);
    Command(*u, 4106);
    const ZstLayout& L = u->layout;
    // Midway between the price pane's bottom and the volume pane's bottom, so inside the volume
    // pane.
    Mouse(*u, WM_LBUTTONDOWN, L.chartLeft + 50, (L.priceBottom + L.volumeBottom) / 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "目前只允许在价格区画线!");
    EXPECT_EQ(u->GetActiveLineTool(), 0);
    // The refused press has already disarmed the tool, so this release must not complete a line.
    Mouse(*u, WM_LBUTTONUP, L.chartLeft + 60, (L.priceBottom + L.volumeBottom) / 2);
    EXPECT_EQ(g_DrawLineStore.GetCount(), 0);
}

TEST_F(ZstUserLinesTest, AFixedTextAtTheCornerIsKeptOnePercentInside) {
    auto u = Chart(share);
    const ZstLayout& L = u->layout;
    u->drawing.record.toolId = 4133;
    // Row -10 addresses the line being placed, held in drawing.record, instead of a stored row.
    zstlines::SetLineAnchor(*u, -10, 0, plat::Point{L.chartLeft, L.priceTop});
    // A fixed text keeps its place as a share of the pane, not as minute and price. The corner
    // itself would be 0; it is raised to 100, which maps back to a hundredth of the width and
    // height, 2 pixels for a width of 240.
    EXPECT_EQ(+u->drawing.record.time1, 100);
    EXPECT_EQ(+u->drawing.record.value1, 100.0f);
    const plat::Point p = zstlines::AnchorToPixel(*u, -10, 0, true);
    const int w = L.chartRight - L.chartLeft, h = L.priceBottom - L.priceTop;
    EXPECT_EQ(p.x, L.chartLeft + w / 100);
    EXPECT_EQ(p.y, L.priceTop + h / 100);
    // In view coordinates the unit's origin is added.
    const plat::Point v = zstlines::AnchorToPixel(*u, -10, 0, false);
    EXPECT_EQ(v.x, p.x + kUx);
    EXPECT_EQ(v.y, p.y + kUy);
}

TEST_F(ZstUserLinesTest, AFullStoreRefusesANewLine) {
    auto u = Chart(share);
    // Zeroed records are enough here, because the refusal depends on the count alone.
    std::vector<DrawLineRecord> many(DrawLineStore::kMaxLines);
    ASSERT_TRUE(g_DrawLineStore.ReplaceAll(many.data(), static_cast<int>(many.size())));
    Arm(*u);
    Command(*u, 4106);
    Mouse(*u, WM_LBUTTONDOWN, u->layout.chartLeft + 30, u->layout.priceTop + 30);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "画线空间已满,不能再画新的自画线!\n请删除其它画线后再画新线.");
    EXPECT_EQ(u->GetActiveLineTool(), 0);
    EXPECT_EQ(g_DrawLineStore.GetCount(), DrawLineStore::kMaxLines);
}

// ---- Painting ----------------------------------------------------------------------------

TEST_F(ZstUserLinesTest, ASingleDayLineReappearsOverTodaysThirdOfThreeDays) {
    auto u = Chart(share);
    DrawLineRecord vertical = Line(*u, 4135, 60, 10.3f);
    ASSERT_TRUE(g_DrawLineStore.Add(&vertical));
    Paint(*u);
    const ZstLayout& L = u->layout;
    // Minute 60 is a quarter of the day, so a quarter of the way across the chart.
    const int single = static_cast<int>(60.0 * (L.chartRight - L.chartLeft) / 240 + L.chartLeft + 0.5);
    EXPECT_EQ(u->MinuteIndexToX(60), single);
    const int y = (L.priceTop + L.priceBottom) / 2;
    EXPECT_EQ(Pixel(single, y), SchemeColor(11));
    view.BackingImage().Copy(u->unitRect).SavePng((qtest::ArtifactDir() / "zst_user_vertical_1day.png").string());
    // 最近3日: today's slots start at L + 2 (R - L) / 3.
    u->overlays.multiDayOn = 1;
    u->overlays.pastDays = 2;
    const int left = L.chartLeft + 2 * (L.chartRight - L.chartLeft) / 3;
    EXPECT_EQ(u->MinuteIndexToX(0), left);
    // The same quarter inside today's third lies at 2/3 + 1/12, three quarters across, well clear
    // of the single-day position.
    const int three = static_cast<int>(60.0 * (L.chartRight - left) / 240 + left + 0.5);
    EXPECT_EQ(u->MinuteIndexToX(60), three);
    // Clears the single-day line first; otherwise the check that its old column is empty would
    // find the earlier painting.
    view.BackingImage().Fill(RGB(1, 2, 3));
    plat::Dc* dc = view.GetDC();
    ASSERT_NE(dc, nullptr);
    // Drawn on the view at the unit's origin, as the rubber band and drags are.
    for (int k = 0; k < 3; ++k) u->drawing.points[k] = zstlines::AnchorToPixel(*u, 0, k, true);
    zstlines::DrawUserLine(*u, dc, 0, false, true, false);
    view.ReleaseDC(dc);
    EXPECT_EQ(Pixel(three, y), SchemeColor(11));
    EXPECT_NE(Pixel(single, y), SchemeColor(11));
}

TEST_F(ZstUserLinesTest, NoLinesOnAHistoryDateAndNoneGrabbedInTheHistoryDialog) {
    auto u = Chart(share);
    DrawLineRecord vertical = Line(*u, 4135, 60, 10.3f);
    ASSERT_TRUE(g_DrawLineStore.Add(&vertical));
    const int x = u->MinuteIndexToX(60), y = (u->layout.priceTop + u->layout.priceBottom) / 2;
    Paint(*u);
    ASSERT_EQ(Pixel(x, y), SchemeColor(11));
    // Shows that the line can be painted and grabbed at this point, which gives the refusals below
    // their meaning.
    EXPECT_TRUE(zstlines::HitTestUserLines(*u, plat::Point{x, y}));
    u->historyDate = 20240301;
    plat::Bitmap image;
    image.Create(300, 200);
    {
        // A bitmap of its own receives the user lines without the rest of the chart, in chart
        // coordinates with no view offset. The DC ends with this scope, before the bitmap is read.
        plat::Dc dc(image);
        dc.FillSolidRect(plat::Rect{0, 0, 300, 200}, RGB(1, 2, 3));
        u->PaintUserLines(&dc);
    }
    EXPECT_EQ(image.GetPixel(x, y), RGB(1, 2, 3));
    u->historyDate = 0;
    // Same instrument, size and stored line as before; only the reserved argument differs, so that
    // alone makes the hit test fail.
    auto dialogs = Chart(share, 1);
    EXPECT_FALSE(zstlines::HitTestUserLines(*dialogs, plat::Point{x, y}));
}

// ---- Regression ---------------------------------------------------------------------------

TEST_F(ZstUserLinesTest, TheRegressionBandLiesAtTheLargestDistancesFromTheFit) {
    auto u = Chart(share);
    // Prices with a wobble so that the band has width on both sides.
    for (int i = 0; i < 61; ++i) u->data.minutes[i].price = static_cast<float>(10.0 + 0.005 * i + 0.03 * std::sin(i * 0.7));
    // Minute 30 is 10:00 and minute 60 is 10:30, counted from 9:30.
    const int x10 = u->MinuteIndexToX(30), x1030 = u->MinuteIndexToX(60);
    // Both ends on one minute leave no slope to fit, so the function reports failure.
    EXPECT_FALSE(zstlines::ComputeRegressionBand(*u, x10, x10, 0, 0));
    // The ends are passed right to left on purpose of the check below: points 2 and 3 must still
    // come out as left and right.
    ASSERT_TRUE(zstlines::ComputeRegressionBand(*u, x1030, x10, 0, 0));
    // Least squares over minutes 30..60, straight from the prices.
    double si = 0, sp = 0, sip = 0, sii = 0;
    const int n = 31;
    for (int i = 30; i <= 60; ++i) {
        const double p = u->data.minutes[i].price;
        si += i, sp += p, sip += i * p, sii += i * i;
    }
    // Slope from the centred sums. The mean index is 45, and the divisor is 31 * (31 * 31 - 1) /
    // 12 = 2480, so it cannot be zero.
    const double mi = si / n, mp = sp / n, b = (sip - n * mi * mp) / (sii - n * mi * mi);
    double up = 0, down = 0;
    for (int i = 30; i <= 60; ++i) {
        // Distance above the fit; the largest positive and negative ones are kept apart, so the
        // band need not be symmetric.
        const double d = u->data.minutes[i].price - (mp + b * (i - mi));
        up = std::max(up, d);
        down = std::max(down, -d);
    }
    // Without real width on both sides the three lines would coincide and the checks could not
    // tell them apart.
    ASSERT_GT(up, 0.01);
    ASSERT_GT(down, 0.01);
    // Points 2 and 3 are the fit, 4 and 5 the upper line, 6 and 7 the lower one, with the left end
    // first in each pair.
    const plat::Point* p = u->drawing.points;
    const double f30 = mp + b * (30 - mi), f60 = mp + b * (60 - mi);
    EXPECT_EQ(p[2].x, x10);
    EXPECT_EQ(p[3].x, x1030);
    EXPECT_EQ(p[2].y, u->LinePriceToY(f30));
    EXPECT_EQ(p[3].y, u->LinePriceToY(f60));
    EXPECT_EQ(p[4].y, u->LinePriceToY(f30 + up));
    EXPECT_EQ(p[5].y, u->LinePriceToY(f60 + up));
    EXPECT_EQ(p[6].y, u->LinePriceToY(f30 - down));
    EXPECT_EQ(p[7].y, u->LinePriceToY(f60 - down));
    // Painted: the upper line's middle in the tool colour; 10:00 to 10:00 nothing.
    const int x0920 = u->MinuteIndexToX(10);
    auto inkAt = [&](int x) {
        int ink = 0;
        for (int y = u->layout.priceTop + 1; y < u->layout.priceBottom; ++y) ink += Pixel(x, y) == SchemeColor(11);
        return ink;
    };
    Paint(*u);
    // Baseline for a column left of the band, taken before a line is stored, because the chart
    // itself may use this colour.
    const int bare = inkAt(x0920);
    DrawLineRecord band = Line(*u, 4111, 30, 10.1f, 60, 10.2f);
    ASSERT_TRUE(g_DrawLineStore.Add(&band));
    // Starts and ends on minute 10, so it has no fit; the column there must keep its baseline
    // count.
    DrawLineRecord none = Line(*u, 4111, 10, 10.1f, 10, 10.2f);
    ASSERT_TRUE(g_DrawLineStore.Add(&none));
    Paint(*u);
    const int mx = (x10 + x1030) / 2;
    const int upperY = (u->LinePriceToY(f30 + up) + u->LinePriceToY(f60 + up)) / 2;
    bool ink = false;
    for (int dy = -1; dy <= 1; ++dy) ink = ink || Pixel(mx, upperY + dy) == SchemeColor(11);
    EXPECT_TRUE(ink);
    EXPECT_EQ(inkAt(x0920), bare);
    view.BackingImage().Copy(u->unitRect).SavePng((qtest::ArtifactDir() / "zst_user_regression.png").string());
}

// ---- Selecting and dragging ---------------------------------------------------------------

TEST_F(ZstUserLinesTest, DraggingTheBodyMovesBothAnchorsAndAnAnchorOnlyItself) {
    auto u = Chart(share);
    DrawLineRecord seg = Line(*u, 4106, 20, 10.1f, 50, 10.3f);
    ASSERT_TRUE(g_DrawLineStore.Add(&seg));
    Paint(*u);
    Arm(*u);
    const int x1 = u->MinuteIndexToX(20), y1 = u->LinePriceToY(10.1f);
    const int x2 = u->MinuteIndexToX(50), y2 = u->LinePriceToY(10.3f);
    // The segment's height at mx by interpolation, so the press lands on the body and away from
    // both anchors.
    const int mx = (x1 + x2) / 2, my = y1 + (y2 - y1) * (mx - x1) / (x2 - x1);
    // The body: both anchors by 10 pixels, each then on its minute slot.
    const int t1 = u->XToMinuteIndex(x1 + 10), t2 = u->XToMinuteIndex(x2 + 10);
    // The 10 pixels must span at least one slot, or an unmoved line would pass.
    ASSERT_NE(t1, 20);
    Mouse(*u, WM_LBUTTONDOWN, mx, my);
    ASSERT_EQ(u->drawing.hover.selected, 1);
    EXPECT_EQ(u->drawing.hover.row, 0);
    // The move is purely horizontal, so the times shift while the prices stay.
    Mouse(*u, WM_MOUSEMOVE, mx + 10, my);
    Mouse(*u, WM_LBUTTONUP, mx + 10, my);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(+rows[0].time1, t1);
    EXPECT_EQ(+rows[0].time2, t2);
    EXPECT_NEAR(rows[0].value1, PriceAt(*u, y1), 1e-4);
    // Anchor 2 alone.
    const int ax = u->MinuteIndexToX(t2), ay = u->LinePriceToY(rows[0].value2);
    Mouse(*u, WM_LBUTTONDOWN, ax, ay);
    ASSERT_EQ(u->drawing.hover.selected, 1);
    EXPECT_EQ(u->drawing.hover.hitKind, 2);
    Mouse(*u, WM_MOUSEMOVE, ax + 8, ay + 7);
    Mouse(*u, WM_LBUTTONUP, ax + 8, ay + 7);
    const auto after = Rows();
    EXPECT_EQ(+after[0].time1, t1);
    // Compared exactly: even a trip through whole pixels would alter the price of an anchor that
    // was not dragged.
    EXPECT_EQ(+after[0].value1, +rows[0].value1);
    EXPECT_EQ(+after[0].time2, u->XToMinuteIndex(ax + 8));
    EXPECT_NEAR(after[0].value2, PriceAt(*u, ay + 7), 1e-4);
    // A press without a move changes nothing.
    Mouse(*u, WM_LBUTTONDOWN, u->MinuteIndexToX(t1), u->LinePriceToY(after[0].value1));
    EXPECT_EQ(u->drawing.hover.selected, 1);
    Mouse(*u, WM_LBUTTONUP, u->MinuteIndexToX(t1), u->LinePriceToY(after[0].value1));
    // Exact again, so a plain click must not rewrite the price with the one under the mouse.
    EXPECT_EQ(+Rows()[0].value1, +after[0].value1);
}

// ---- Commands ----------------------------------------------------------------------------

TEST_F(ZstUserLinesTest, DeletingTheInstrumentsLinesAsksOnlyWhenItHasSome) {
    auto u = Chart(share);
    DrawLineRecord other = Line(*u, 4106, 1, 10, 2, 10);
    // Code and market both differ from the chart's instrument, so this line must survive the
    // deletions.
    std::memcpy(other.code, "600001", 6);
    other.market = 1;
    ASSERT_TRUE(g_DrawLineStore.Add(&other));
    Command(*u, 4126);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_DrawLineStore.GetCount(), 1);
    // Its intraday line and a K-line line of 日线 go; the other instrument's stays.
    DrawLineRecord mine = Line(*u, 4106, 1, 10, 2, 10);
    DrawLineRecord kline = mine;
    // The literal with its own terminator is 10 bytes, so the copy replaces the old name and the
    // zeros behind it.
    std::memcpy(kline.indicator, "STANDK\0\0\0", 10);
    kline.period = 4;
    ASSERT_TRUE(g_DrawLineStore.Add(&mine));
    ASSERT_TRUE(g_DrawLineStore.Add(&kline));
    // Refusing must leave the three lines in place.
    answer = IDNO;
    Command(*u, 4126);
    // One box after two commands confirms that the first, with nothing to delete, did not ask.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "您要删除该品种关联的所有画线吗 ?");
    EXPECT_EQ(g_DrawLineStore.GetCount(), 3);
    answer = IDYES;
    Command(*u, 4126);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].code, "600001");
}

TEST_F(ZstUserLinesTest, HideAllTogglesAndAToolCommandArmsTheTool) {
    auto u = Chart(share);
    DrawLineRecord vertical = Line(*u, 4135, 60, 10.3f);
    ASSERT_TRUE(g_DrawLineStore.Add(&vertical));
    const int x = u->MinuteIndexToX(60), y = (u->layout.priceTop + u->layout.priceBottom) / 2;
    Command(*u, 4150);
    // The command flips a flag in the store; the line itself stays and returns with the second
    // command.
    EXPECT_EQ(g_DrawLineStore.IsShown(), 0);
    Paint(*u);
    EXPECT_NE(Pixel(x, y), SchemeColor(11));
    Command(*u, 4150);
    Paint(*u);
    EXPECT_EQ(Pixel(x, y), SchemeColor(11));
    // Armed, the chart paints no stored line; 请选定 disarms.
    Command(*u, 4119);
    EXPECT_EQ(u->GetActiveLineTool(), 4119);
    plat::Bitmap image;
    image.Create(300, 200);
    plat::Dc dc(image);
    dc.FillSolidRect(plat::Rect{0, 0, 300, 200}, RGB(1, 2, 3));
    // The store is shown again at this point, so the armed tool is what keeps the line from being
    // painted.
    u->PaintUserLines(&dc);
    EXPECT_EQ(image.GetPixel(x, y), RGB(1, 2, 3));
    Command(*u, 4105);
    EXPECT_EQ(u->GetActiveLineTool(), 0);
}

// The fixed text tool through its dialog: a text pasted into the edit is cut at the
// edit's limit between characters, and what the edit took is stored whole, saved
// and read back from line.dat unchanged.
TEST_F(ZstUserLinesTest, TheTextToolsLimitAndTheStoredTextAgree) {
    auto u = Chart(share);
    const ZstLayout& L = u->layout;
    const std::string path = g_HomePath + "line.dat";
    for (const linetext::PasteCase& c : linetext::PasteCases()) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of 1 and the size of a one-line file hold again.
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        std::string shown;
        // Installed before the click that opens the dialog, since the handler runs while the
        // dialog is open. It writes to shown, which must outlive that click.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* edit = dynamic_cast<plat::Edit*>(ctx.Item(CTextToolDlg::kTextId));
            if (edit == nullptr) {
                ADD_FAILURE() << "no text edit";
                // Closes the dialog, so a missing edit ends as a failure and does not leave the
                // test waiting.
                ctx.End(IDCANCEL);
                return;
            }
            // Goes through the edit as a paste does, so its limit applies; setting the record
            // directly would bypass it.
            edit->ReplaceSel(c.pasted);
            // Read before OK is pressed, while the control still exists.
            shown = ctx.ItemText(CTextToolDlg::kTextId);
            ctx.Press(IDOK);
        });
        Arm(*u);
        Command(*u, 4133);
        Mouse(*u, WM_LBUTTONDOWN, L.chartLeft + 60, L.priceTop + 40);
        Mouse(*u, WM_LBUTTONUP, L.chartLeft + 60, L.priceTop + 40);
        EXPECT_EQ(shown, c.kept);
        ASSERT_EQ(g_DrawLineStore.GetCount(), 1);
        g_DrawLineStore.Save();

        const std::string file = linetext::FileBytes(path);
        // The same size as for a segment: the text sits in a fixed field, so its length does not
        // change the record.
        ASSERT_EQ(file.size(), 298u);
        // The file holds GBK, where a Chinese character usually takes two bytes against three in
        // UTF-8, so offsets must be counted on the converted text.
        const std::string gbk = plat::Utf8ToGbk(c.kept);
        EXPECT_EQ(file.substr(37, gbk.size()), gbk);
        EXPECT_EQ(file[37 + gbk.size()], '\0');
        // Byte 237 is 200 past the text's start, so a text that fills 200 bytes still ends in a
        // zero.
        EXPECT_EQ(file[237], '\0');

        // Reloading makes the checks below judge what came from the file, not what was still in
        // memory.
        g_DrawLineStore.Load();
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(+rows[0].toolId, 4133);
        EXPECT_EQ(GetLineText(rows[0]), c.kept);
    }
}

}  // namespace
