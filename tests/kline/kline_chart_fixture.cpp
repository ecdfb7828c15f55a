/*
 * Builds and tears down the offscreen window and host view that the chart tests draw into. SetUp
 * fixes the colours, pane indicators and grid options before it creates the frame and the view,
 * and a test then makes its charts, which are entered by unit number in the view's map. A reply
 * that reaches the fixture's frame is passed to the view, which splits its tag into unit and kind
 * and hands it to that unit's chart. LoadedChart depends on this path for its bars.
 */
#include "kline_chart_fixture.h"

#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "comm/request_ids.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "formula/indicator_templates.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_entry_points.h"
#include "kline/unit/kline_messages.h"
#include "support/testutil.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"

namespace klinetest {

LRESULT ChartHostView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // The new id goes back through g_RequestSeqId, not through the return value. The counter
        // belongs to the view, so it starts from 0 with each host.
        case UM_ALLOC_REQUEST_ID: g_RequestSeqId = NextRequestId(&counter, 2); return 0;
        case UM_UNIT_NOTIFY: notices.push_back({wp, lp}); return 0;
        case fxtmsg::kSelectIndicator: selectIndicator.push_back({wp, lp}); return 0;
        default: return plat::View::WindowProc(msg, wp, lp);
    }
}

void ChartHostView::Route(int tag, int connection) {
    int unit = 0, kind = 0;
    SplitReplyTag(tag, &unit, &kind);
    auto it = charts.find(unit);
    // A reply for a unit without a chart is dropped before the count, so `routed` tells how many
    // replies reached a chart.
    if (it == charts.end()) return;
    ++routed;
    it->second->ProcessMsg(UNIT_REPLY, static_cast<UINT>(kind), connection);
}

std::vector<RecordingChart::Sent> RecordingChart::Of(std::initializer_list<UINT> numbers) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
        if (std::find(numbers.begin(), numbers.end(), s.message) != numbers.end()) out.push_back(s);
    return out;
}

void KLineChartTest::SetUp() {
    KLineTest::SetUp();
    // A fatal assertion in the base SetUp leaves that function alone, so the failure has to be
    // checked here.
    if (HasFatalFailure()) return;
    ResetKLineEntryPoints();
    ClearRecordedKLineCalls();
    ClearIndicatorTemplates();
    std::memcpy(savedColours, g_ColorTable, sizeof savedColours);
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    kind = GetUnitStockKind(share);
    KLineKindRow& row = KindRow(kind);
    row.paneCount = 3;
    CopyIndicatorName(row.mainIndicator, "MA");
    CopyIndicatorName(row.paneIndicators[0], "VOL");
    CopyIndicatorName(row.paneIndicators[1], "MACD");
    std::memset(row.extraIndicators, 0, sizeof row.extraIndicators);
    g_KLineContext.showMainIndicator = 1;
    // The pixel comparisons of the painters' output expect plots without the
    // dotted grids that the axes lay out.
    g_YHidden = 0;
    g_XHidden = 0;
    hostFrame = std::make_unique<plat::FrameWnd>();
    ASSERT_TRUE(hostFrame->CreateFrame("K线", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 800, 600}));
    host = std::make_unique<ChartHostView>();
    ASSERT_TRUE(host->CreateView(hostFrame.get()));
    ASSERT_EQ(host->GetClientRect(), (plat::Rect{0, 0, 800, 600}));
    frame.onReply = [this](const commtest::ArrivedReply& a) {
        if (a.header.tag >= 256) host->Route(a.header.tag, a.connection);
    };
}

void KLineChartTest::TearDown() {
    // The handler uses `host`, so it goes first: a reply arriving after the reset would be routed
    // through a null pointer.
    frame.onReply = {};
    if (host && host->IsWindow()) host->DestroyWindow();
    host.reset();
    if (hostFrame && hostFrame->IsWindow()) hostFrame->DestroyWindow();
    hostFrame.reset();
    ResetKLineEntryPoints();
    ClearRecordedKLineCalls();
    ClearIndicatorTemplates();
    std::memcpy(g_ColorTable, savedColours, sizeof savedColours);
    g_DrawHelper.OnSchemeChanged();
    KLineTest::TearDown();
}

std::unique_ptr<RecordingChart> KLineChartTest::MakeChart(int style, int inLayoutView, int unitNo) {
    UnitCreateInfo info;
    info.ownerView = host.get();
    info.unitNo = unitNo;
    info.unitType = 1;
    info.unitStyle = style;
    info.inLayoutView = inLayoutView;
    auto unit = std::make_unique<RecordingChart>(&info);
    // The map holds a bare pointer while the test owns the chart. A second chart with the same
    // number takes over the first one's replies.
    host->charts[unitNo] = unit.get();
    return unit;
}

std::unique_ptr<RecordingChart> KLineChartTest::LoadedChart(int style, int index) {
    auto u = MakeChart(style);
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(index < 0 ? share : index), 0);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 600));
    // Counted just before the request, so the check below proves that a reply came through the
    // view, and not merely that the chart was idle.
    const int before = host->routed;
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    EXPECT_TRUE(WaitIdle(*u));
    EXPECT_GT(host->routed, before);
    return u;
}

void KLineChartTest::SaveScreen(const std::string& name) {
    EXPECT_TRUE(Screen().SavePng((qtest::ArtifactDir() / (name + ".png")).string()));
}

bool KLineChartTest::SameAt(const plat::Bitmap& screen, int x, int y, const plat::Bitmap& expected) {
    for (int j = 0; j < expected.Height(); ++j)
        for (int i = 0; i < expected.Width(); ++i)
            if (screen.GetPixel(x + i, y + j) != expected.GetPixel(i, j)) return false;
    return true;
}

}  // namespace klinetest
