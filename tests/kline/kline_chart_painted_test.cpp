// The K-line chart of the simulated host's bars as the product paints it: the
// painters installed, message 15 through the pane painter into the composite
// view, candles and the average over them probed on the screen at the bars'
// computed places.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "controls/color_table.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "libs/calc/calc_records.h"
#include "kline/painters/install_painters.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_entry_points.h"
#include "kline_chart_fixture.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

class KLineChartPainted : public KLineChartTest {
protected:
    void SetUp() override {
        KLineChartTest::SetUp();
        if (HasFatalFailure()) return;
        InstallKLinePainters();
    }
    // The screen x of visible bar i: the pane image lands one pixel right of the plot.
    static int ScreenX(const FXT_UNIT& u, int i) { return u.panes[0].innerRect.left + 1 + u.visibleX[i]; }
};

TEST_F(KLineChartPainted, TheAverageRunsThroughItsValuesOverTheBars) {
    auto u = LoadedChart();
    SaveScreen("kline_chart_painted");
    ASSERT_EQ(u->barCount, 280);
    ASSERT_EQ(u->visibleCount, 130);
    // Nothing that the installer fills records any more.
    EXPECT_TRUE(RecordedKLineCalls("DrawKLines").empty());
    EXPECT_TRUE(RecordedKLineCalls("DrawOutputCurve").empty());
    EXPECT_TRUE(RecordedKLineCalls("DrawVolumeSticks").empty());
    // MA over the main pane: its first line is the first default colour at its
    // values at the bar centres, drawn over the candles.
    const ChartPane& p0 = u->panes[0];
    int k = -1;
    for (int i = 0; i < p0.instanceCount; ++i)
        if (p0.instances[i] && p0.instances[i]->type == kInstIndicator && std::strcmp(p0.instances[i]->name, "MA") == 0)
            k = i;
    ASSERT_GE(k, 1);
    const float* ma = p0.instances[k]->lines[0];
    int hits = 0, present = 0;
    for (int i = 0; i < u->visibleCount; ++i) {
        const float v = ma[u->firstVisible + i];
        if (calc::IsMissingFloat(v)) continue;
        ++present;
        if (Screen().GetPixel(ScreenX(*u, i), u->ValueToY(0, v, k)) == SchemeColor(12)) ++hits;
    }
    EXPECT_GT(present, 100);
    // The later averages cross it at a few bars.
    EXPECT_GT(hits, present * 8 / 10);
}

TEST_F(KLineChartPainted, RisingBarsAreHollowAndFallingBarsFilled) {
    // The bars alone: no average over them, no gap band, no price marks.
    g_KLineContext.showMainIndicator = 0;
    g_ShowKGap = 0;
    g_TokenShow[6] = 0;
    // Forty bars of a unit of price: rising at even places, falling at odd ones.
    std::vector<BarRecord> bars;
    for (int i = 0; i < 40; ++i) {
        BarRecord b{};
        b.date = 20260101 + static_cast<std::uint32_t>(i);
        const float base = 10.0f + 0.1f * static_cast<float>(i);
        b.open = i % 2 ? base + 1 : base;
        b.close = i % 2 ? base : base + 1;
        b.high = base + 1.3f;
        b.low = base - 0.3f;
        b.volume = 1000;
        b.amount = 1e6f;
        bars.push_back(b);
    }
    auto u = MakeChart();
    Show(*u, share);
    u->slotCount = 43;
    FillBars(*u, bars);
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    SaveScreen("kline_chart_candles");
    for (int i = 0; i < u->panes[0].instanceCount; ++i)
        ASSERT_NE(u->panes[0].instances[i]->type, kInstIndicator);
    ASSERT_EQ(u->visibleCount, 40);
    const int half = static_cast<int>(u->bodyWidth * 0.5);
    ASSERT_GE(half, 2);
    for (int i = 0; i < u->visibleCount; ++i) {
        SCOPED_TRACE(i);
        const BarRecord& b = bars[static_cast<std::size_t>(u->firstVisible + i)];
        const int x = ScreenX(*u, i);
        const int yo = u->ValueToY(0, b.open, 0), yc = u->ValueToY(0, b.close, 0);
        const int yh = u->ValueToY(0, b.high, 0), yl = u->ValueToY(0, b.low, 0);
        const int mid = (yo + yc) / 2, top = std::min(yo, yc), bottom = std::max(yo, yc);
        ASSERT_GT(bottom - top, 6);
        const COLORREF colour = SchemeColor(i % 2 ? 4 : 3);
        if (i % 2) {
            // Filled in the falling colour.
            EXPECT_EQ(Screen().GetPixel(x, mid), colour);
            EXPECT_EQ(Screen().GetPixel(x - half + 1, mid), colour);
        } else {
            // Hollow: the rising colour on its edges, the background inside.
            EXPECT_EQ(Screen().GetPixel(x - half, mid), colour);
            EXPECT_EQ(Screen().GetPixel(x + half, mid), colour);
            EXPECT_EQ(Screen().GetPixel(x, mid), SchemeColor(0));
        }
        // The shadows above and below the body, nothing beside them.
        EXPECT_EQ(Screen().GetPixel(x, (top + yh) / 2), colour);
        EXPECT_EQ(Screen().GetPixel(x, (bottom + yl) / 2), colour);
        EXPECT_EQ(Screen().GetPixel(x + half, (top + yh) / 2), SchemeColor(0));
    }
}

}  // namespace
}  // namespace klinetest
