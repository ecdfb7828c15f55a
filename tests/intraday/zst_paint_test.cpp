// The paint wrapper of the intraday chart, rendered offscreen into the view:
// the background without an instrument and the frame of a multi-instrument
// screen, the separator of a small chart, the Hong Kong notice; and the timers.
#include <gtest/gtest.h>

#include "comm/comm_globals.h"
#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "controls/draw_helper.h"
#include "controls/ui_helpers.h"
#include "core/chart_settings.h"
#include "core/market_categories.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "support/testutil.h"

using namespace zsttest;

namespace {

constexpr COLORREF kMarker = RGB(1, 2, 3);

class ZstPaintTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        view.BackingImage().Fill(kMarker);
        ASSERT_NE(SchemeColor(0), SchemeColor(1));
    }
    // A unit's picture as it stands on the view (at 20, 30).
    plat::Bitmap Picture(const ZST_UNIT& u) { return view.BackingImage().Copy(u.unitRect); }
    COLORREF At(int x, int y) { return view.BackingPixel(20 + x, 30 + y); }
};

TEST_F(ZstPaintTest, WithoutAnInstrumentOnlyTheBackground) {
    const COLORREF bg = SchemeColor(0), pen = SchemeColor(1);
    for (std::uint32_t mode : {0x10100u, 0x70100u}) {
        SCOPED_TRACE(mode);
        view.BackingImage().Fill(kMarker);
        UnitCreateInfo info = Info(0);
        info.viewMode = mode;
        TracedZst u(info);
        u.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(200, 100));
        EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 1, 0), 1);
        EXPECT_TRUE(u.ToSelf(UNIT_REQUEST_DATA).empty());  // nothing to ask for
        // The multi-instrument screen (byte 7) frames each unit with pen 0.
        const bool frame = mode == 0x70100u;
        for (int y : {0, 50, 99}) EXPECT_EQ(At(0, y), frame ? pen : bg) << y;
        for (int x : {1, 100, 199}) EXPECT_EQ(At(x, 0), frame ? pen : bg) << x;
        for (int p : {1, 50, 98}) {
            EXPECT_EQ(At(p, 50), bg);
            EXPECT_EQ(At(199, p), bg);
            EXPECT_EQ(At(p, 99), bg);
        }
        EXPECT_EQ(At(-1, 50), kMarker);
        EXPECT_EQ(At(200, 50), kMarker);
        EXPECT_EQ(At(100, 100), kMarker);
        // Every other message is the base's: no rectangle of its own, no keys.
        EXPECT_EQ(u.ProcessMsg(WM_KEYDOWN, VK_RETURN, 0), 0);
        EXPECT_EQ(u.ProcessMsg(WM_TIMER, zstmsg::kTimerRefresh, 0), 0);
        EXPECT_EQ(u.ProcessMsg(UNIT_GET_STOCK, 0, 0), -1);
        if (frame)
            view.BackingImage().Copy(plat::Rect{0, 0, 260, 160}).SavePng(
                (qtest::ArtifactDir() / "zst_no_instrument_frame.png").string());
    }
}

TEST_F(ZstPaintTest, AnInstrumentArrivingSetsThePanesAndTheAuctionPane) {
    UnitCreateInfo info = Info(0);
    TracedZst u(info);
    EXPECT_EQ(u.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0), 1);
    EXPECT_EQ(u.ToSelf(zstmsg::kAutoAuctionPane).size(), 1u);
    u.selfSent.clear();
    // Later instruments take the chart's own path, which clears its arrays.
    u.data.auctionCount = 7;
    u.data.orderStatCount = 9;
    u.trading.hoveredOrder = 3;
    u.data.replayOn = 1;
    EXPECT_EQ(u.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(shShare), 0), 1);
    EXPECT_EQ(u.stockIndex, shShare);
    EXPECT_EQ(u.data.auctionCount, 0);
    EXPECT_EQ(u.data.orderStatCount, 0);
    EXPECT_EQ(u.trading.hoveredOrder, -1);
    EXPECT_EQ(u.data.replayOn, 0);
    EXPECT_EQ(u.ToSelf(zstmsg::kAutoAuctionPane).size(), 1u);
}

TEST_F(ZstPaintTest, SmallChartsSeparateThemselvesFromTheQuoteColumn) {
    const COLORREF bg = SchemeColor(0), pen = SchemeColor(1);
    struct Case {
        int leftHQInfo, style, inLayoutView;
        bool line;
    };
    for (const Case& c : {Case{1, 51, 0, true}, Case{1, 52, 0, true}, Case{0, 51, 0, false}, Case{1, 51, 1, false},
                          Case{1, 0, 0, false}, Case{1, 50, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.leftHQInfo << " " << c.style << " " << c.inLayoutView);
        g_LeftHQInfo = c.leftHQInfo;
        view.BackingImage().Fill(kMarker);
        auto u = Make(c.style, share, 1, c.inLayoutView);
        ASSERT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
        const int w = u->localRect.Width(), h = u->localRect.Height();
        for (int y : {0, h / 2, h - 1}) EXPECT_EQ(At(w - 1, y), c.line ? pen : bg) << y;
        EXPECT_EQ(At(w - 2, h / 2), bg);
        // Compact and small charts have their own left edge line.
        EXPECT_EQ(At(0, h / 2), c.style >= 50 ? pen : bg);
        EXPECT_EQ(At(w, h / 2), kMarker);
    }
}

TEST_F(ZstPaintTest, HongKongOnlyEditionShowsItsNotice) {
    g_OnlyHK = 1;
    auto u = Make(0, share, 1);
    ASSERT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    // The notice as the shared helper draws it, over the chart.
    plat::Bitmap expected;
    ASSERT_TRUE(expected.Create(u->localRect.Width(), u->localRect.Height()));
    expected.Fill(SchemeColor(0));
    {
        plat::Dc dc(expected);
        dc.SetBkMode(TRANSPARENT);
        DrawHKOnlyNotice(&dc, u->localRect);
    }
    const plat::Bitmap shot = Picture(*u);
    ASSERT_GT(ctltest::CountColor(expected, SchemeColor(0)), 0);
    ASSERT_LT(ctltest::CountColor(expected, SchemeColor(0)), expected.Width() * expected.Height());
    // The solid pixels of the notice's text (its smoothed edges blend with what lies below).
    const COLORREF noticeColour = SchemeColor(9);  // the main text colour
    std::vector<plat::Point> ink;
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x)
            if (expected.GetPixel(x, y) == noticeColour) ink.push_back(plat::Point{x, y});
    ASSERT_GT(ink.size(), 100u);
    auto matching = [&](const plat::Bitmap& b) {
        std::size_t n = 0;
        for (const plat::Point& p : ink) n += b.GetPixel(p.x, p.y) == expected.GetPixel(p.x, p.y);
        return n;
    };
    EXPECT_EQ(matching(shot), ink.size());
    shot.SavePng((qtest::ArtifactDir() / "zst_hk_only_notice.png").string());
    // Not for extended instruments, layout units or compact charts.
    std::vector<std::unique_ptr<TracedZst>> others;
    others.push_back(Make(0, hkStock, 1));
    others.push_back(Make(0, share, 1, 1));
    others.push_back(Make(50, share, 1));
    for (auto& other : others) {
        view.BackingImage().Fill(kMarker);
        other->ProcessMsg(UNIT_PAINT, 0, 0);
        const plat::Bitmap plain = Picture(*other);
        std::size_t text = 0;
        for (const plat::Point& p : ink) text += plain.GetPixel(p.x, p.y) == noticeColour;
        EXPECT_LT(text, ink.size() / 10);
    }
}

TEST_F(ZstPaintTest, PaintWithRequestAsksForDataFirst) {
    auto u = Make(0, share);
    u->data.dataReady = 1;
    u->received.clear();
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 1, 77), 1);
    EXPECT_EQ(u->ToSelf(UNIT_REQUEST_DATA), (std::vector<Got>{{5086, 0, 77}}));
    EXPECT_EQ(u->data.dataReady, 0);  // waiting for the reply
    EXPECT_EQ(At(100, 100), SchemeColor(0));
    // A right-drag box wider than 10 pixels is not painted over...
    view.BackingImage().Fill(kMarker);
    u->cursor.dragOn = 1;
    u->cursor.boxAnchorX = 40;
    u->cursor.boxCornerX = 60;
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 0);
    EXPECT_EQ(At(100, 100), kMarker);
    // ...and 6162 (the pointer left) closes it and repaints.
    EXPECT_EQ(u->ProcessMsg(UNIT_POINTER_LEFT, 0, 0), 1);
    EXPECT_EQ(u->cursor.dragOn, 0);
    EXPECT_EQ(At(100, 100), SchemeColor(0));
}

TEST_F(ZstPaintTest, ExtendedChartsPlaceNoGridOrders) {
    g_ChartOrderMode = 1;
    g_ChartOrderCount = 3;
    auto u = Make(0, share);
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    EXPECT_EQ(g_ChartOrderMode, 1);
    auto hk = Make(0, hkStock);
    hk->ProcessMsg(UNIT_PAINT, 0, 0);
    EXPECT_EQ(g_ChartOrderMode, 0);
    EXPECT_EQ(g_ChartOrderCount, 0);
}

TEST_F(ZstPaintTest, RefreshTimerWaitsForTheFirstData) {
    for (int style : {0, 4}) {
        SCOPED_TRACE(style);
        view.got.clear();
        auto u = Make(style, share);
        u->received.clear();
        EXPECT_EQ(u->ProcessMsg(WM_TIMER, zstmsg::kTimerRefresh, 0), 1);
        EXPECT_TRUE(u->ToSelf(UNIT_QUOTE_CHANGED).empty());
        EXPECT_EQ(view.requestIds, 0);
    }
    view.requestIds = 0;
    // With data and the same minute, only the call-auction strip refreshes, and
    // not again within 15 seconds.
    auto volumeChart = Make(0, share);
    volumeChart->data.lastMinuteIndex = volumeChart->GetMinuteCount();
    volumeChart->ProcessMsg(WM_TIMER, zstmsg::kTimerRefresh, 0);
    EXPECT_EQ(view.requestIds, 0);
    auto auction = Make(4, share);
    auction->data.lastMinuteIndex = auction->GetMinuteCount();
    auction->ProcessMsg(WM_TIMER, zstmsg::kTimerRefresh, 0);
    EXPECT_EQ(auction->ToSelf(UNIT_QUOTE_CHANGED).size(), 1u);
    EXPECT_EQ(view.requestIds, 1);
    EXPECT_EQ(auction->data.lastRefreshTime, 100000);
    loop->AdvanceTime(10000);
    auction->ProcessMsg(WM_TIMER, zstmsg::kTimerRefresh, 0);
    EXPECT_EQ(view.requestIds, 1);
    loop->AdvanceTime(6000);
    auction->ProcessMsg(WM_TIMER, zstmsg::kTimerRefresh, 0);
    EXPECT_EQ(view.requestIds, 2);
    EXPECT_EQ(auction->data.lastRefreshTime, 100016);
}

TEST_F(ZstPaintTest, BlinkTimerWhileANoticeWaits) {
    auto u = Make(0, share);
    EXPECT_EQ(u->ProcessMsg(WM_TIMER, zstmsg::kTimerBlink, 0), 1);
    EXPECT_EQ(u->blinkState, 0);
    g_InfoNoticeState = 1;
    u->ProcessMsg(WM_TIMER, zstmsg::kTimerBlink, 0);
    EXPECT_EQ(u->blinkState, 1);
    u->ProcessMsg(WM_TIMER, zstmsg::kTimerBlink, 0);
    EXPECT_EQ(u->blinkState, 0);
    g_InfoNoticeState = 2;  // shown without blinking
    u->ProcessMsg(WM_TIMER, zstmsg::kTimerBlink, 0);
    EXPECT_EQ(u->blinkState, 0);
    EXPECT_EQ(u->ProcessMsg(WM_TIMER, 12345, 0), 1);  // any timer is handled
}

}  // namespace
