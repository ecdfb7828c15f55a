/*
 * Sets up two small exchanges, a host view and a fixed colour table, then drives a CB_UNIT by
 * messages. Feed and Move both go through Publish, which must fill the global g_KLineLink first,
 * because the messages themselves carry no data. Render paints the unit on the view's backing
 * image and hands back a copy for pixel checks. The display switch, the chart link and the colour
 * table are globals, so TearDown restores or clears them before the next test.
 */
#include "cost_fixture.h"

#include <cstring>
#include <set>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "platform/eventloop.h"
#include "core/user_options.h"
#include "kline/unit/kline_context.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"

namespace costtest {

// A negative close selects the low, so Bar(d, 9.1f, 9.2f, 1000) closes at 9.1.
BarRecord Bar(std::uint32_t date, float low, float high, std::uint32_t volume, float close) {
    BarRecord b{};
    b.date = date;
    b.open = low;
    b.low = low;
    b.high = high;
    b.close = close < 0 ? low : close;
    b.volume = volume;
    b.amount = static_cast<float>(volume) * low;
    return b;
}

void CostTest::SetUp() {
    plat::EventLoop::Get();
    savedSwitch_ = g_CBSwitch;
    g_CBSwitch = 1;
    g_FixedWidth = 188;
    g_LeftHQInfo = 0;
    // Shares of Shenzhen with float 1 and 3, one of Shanghai with 5, and an index of each.
    env.WriteTable(0, {{"000001", "平安银行", 10, 100, 1, 1.0f, 2.0f},
                       {"000002", "万科A", 10, 100, 1, 3.0f, 4.0f},
                       {"399001", "深证成指", 10, 100, 1, 0, 0},
                       {"000009", "零股", 10, 100, 1, 0, 0}});
    env.WriteTable(1, {{"600000", "浦发银行", 10, 100, 1, 5.0f, 6.0f}, {"000001", "上证指数", 10, 100, 1, 0, 0}});
    ASSERT_NE(env.Load(), nullptr);
    ASSERT_TRUE(view.Open());
    ResetKLineContext();
    // The dark built-in scheme, whose words the probes tell apart.
    std::memcpy(savedColours_, g_ColorTable, sizeof savedColours_);
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    words[0] = RGB(0, 0, 0);
    words[1] = RGB(160, 0, 0);
    words[3] = RGB(240, 60, 60);
    words[5] = RGB(200, 200, 200);
    words[7] = RGB(250, 250, 0);
    words[9] = RGB(192, 192, 192);
    words[12] = RGB(230, 230, 100);
    words[13] = RGB(40, 200, 230);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    // The pixel checks tell parts of the panel apart by colour alone, so two equal words would let
    // a wrong part pass.
    std::set<COLORREF> distinct;
    for (int w : {0, 1, 3, 5, 7, 9, 12, 13}) distinct.insert(SchemeColor(w));
    ASSERT_EQ(distinct.size(), 8u);
}

void CostTest::TearDown() {
    view.DestroyWindow();
    g_KLineLink = KLineChartLink{};
    // A destroyed unit writes its display mode to this option. The tests hold their units as
    // locals, gone before TearDown, so the value restored here stays.
    g_CBSwitch = savedSwitch_;
    std::memcpy(g_ColorTable, savedColours_, sizeof savedColours_);
    g_DrawHelper.OnSchemeChanged();
}

// Both exchanges share one index range. The code alone is ambiguous, as "000001" is a share in
// market 0 and an index in market 1, so the market is compared too.
int CostTest::RunningIndex(const char* code, int market) const {
    StockDataManager* s = env.store.get();
    for (int i = 0; i < s->GetCount(0) + s->GetCount(1); ++i) {
        const InstrumentRecord* r = s->GetStockByIndex(i);
        if (r && r->market == market && std::string(r->code) == code) return i;
    }
    return -1;
}

std::unique_ptr<CB_UNIT> CostTest::MakeUnit(const char* code, int market) {
    UnitCreateInfo info;
    info.ownerView = &view;
    info.unitType = 9;
    auto u = std::make_unique<CB_UNIT>(&info);
    u->ProcessMsg(UNIT_SET_RECT, 0, kW | (kH << 16));
    if (code) {
        const int index = RunningIndex(code, market);
        EXPECT_GE(index, 0) << code;
        u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(index), 0);
    }
    return u;
}

void CostTest::Publish(const std::vector<BarRecord>& bars, const Link& l, const char* code, int market) {
    KLineChartLink& link = g_KLineLink;
    // The link borrows the caller's array, so the vector must outlive every message that reads it.
    link.bars = bars.data();
    link.barCount = static_cast<int>(bars.size());
    link.bar = l.bar;
    link.y = l.yCursor;
    link.maxY = l.yHigh;
    link.minY = l.yLow;
    link.priceMax = l.axisHigh;
    link.priceMin = l.axisLow;
    link.cursorValue = l.cursorValue;
    const double close = bars.empty() ? 0 : bars[static_cast<std::size_t>(l.bar)].close;
    // Maps the close linearly onto the price area, rounded by the added 0.5. With the default link
    // a close of 9.125 gives 380 - 0.125 * 360 / 0.36 + 0.5 = 255.5, cut to 255.
    link.closeY = l.yClose >= 0 ? l.yClose
                                : static_cast<int>(l.yLow - (close - l.axisLow) * (l.yLow - l.yHigh) /
                                                                (l.axisHigh - l.axisLow) + 0.5);
    link.instrument = env.store->GetStockByIndex(RunningIndex(code, market));
}

void CostTest::Feed(CB_UNIT& u, const std::vector<BarRecord>& bars, const Link& l, const char* code, int market) {
    Publish(bars, l, code, market);
    u.ProcessMsg(UNIT_COST_NEW_DATA, 0, 0);
}

void CostTest::Move(CB_UNIT& u, const std::vector<BarRecord>& bars, const Link& l, const char* code, int market) {
    Publish(bars, l, code, market);
    u.ProcessMsg(UNIT_COST_MOVED, 0, 0);
}

plat::Bitmap CostTest::Render(CB_UNIT& u) {
    // This fill differs from the scheme's background of RGB(0, 0, 0), so a pixel the unit fails to
    // paint shows up in the comparisons.
    view.BackingImage().Fill(RGB(1, 2, 3));
    EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 1);
    return view.BackingImage().Copy(plat::Rect{0, 0, kW, kH});
}

void CostTest::Save(const plat::Bitmap& b, const std::string& name) const {
    EXPECT_TRUE(b.SavePng((qtest::ArtifactDir() / name).string()));
}

}  // namespace costtest
