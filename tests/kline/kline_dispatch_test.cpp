// The K-line unit's dispatcher: the path without an instrument, rectangles and
// the strip, the template binding of a new instrument, data requests and their
// options, replies nothing asked for, refresh messages, the panel switch, the
// zoom button, the chart snapshot, the GGBW re-read and the small style's menu.
#include <gtest/gtest.h>

#include <cstring>

#include "comm/comm_globals.h"
#include "comm/supervision.h"
#include "controls/switch_bar.h"
#include "controls/color_table.h"
#include "controls/sidebar_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/chart_snapshot.h"
#include "formula/formula_engine.h"
#include "formula/indicator_templates.h"
#include "kline/unit/info_mine_tip.h"
#include "kline/unit/kline_menus.h"
#include "kline/unit/kline_messages.h"
#include "kline_chart_fixture.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

using Sent = RecordingChart::Sent;

// A window that keeps the commands posted to it (in place of the main frame).
class CommandSink : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The whole wParam is kept, notification half included, so a command compares equal only
        // when that half is zero. Recording comes before the base handler, so nothing the handler
        // does can lose an entry.
        if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(wp));
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<UINT> commands;
};

// Adds two helpers to the chart fixture. SetQuote changes the shared quote store and tells no
// chart, so a test can put a new price there and then see which message makes the chart read it.
// Layouts turns the recorded messages into a short list that can be compared as a whole.
class KLineDispatchTest : public KLineChartTest {
protected:
    // The layout messages a set-instrument sent the unit itself.
    static std::vector<UINT> Layouts(const RecordingChart& u) {
        std::vector<UINT> out;
        // Comparing the result with a one-element list proves two things at once: which layout was
        // chosen, and that no second layout message went out with it.
        for (const Sent& s : u.Of({fxtmsg::kApplyTemplate, fxtmsg::kOwnLayout, fxtmsg::kKindLayout})) out.push_back(s.message);
        return out;
    }
    void SetQuote(float last, float bid, float ask) {
        // Value-initialised, so fields not set below are zero. Open, high, low and last all take
        // the same price, and only the bid and ask of level 0 are filled.
        QuoteRecord q{};
        q.prevClose = 10;
        q.open = q.high = q.low = q.last = last;
        q.bid[0] = bid;
        q.ask[0] = ask;
        // The quote goes to whatever `record` points at now. A test that reassigns `record`
        // therefore also redirects this helper.
        g_pStockDataManager->SetCurrentQuote(record->market, record->position, &q, nullptr);
    }
};

TEST_F(KLineDispatchTest, WithoutAnInstrumentOnlyAnEmptyUnitIsPainted) {
    // A colour no scheme is expected to use marks the untouched screen, so a pixel painted outside
    // the unit would show.
    Screen().Fill(RGB(1, 2, 3));
    auto u = MakeChart();
    // wParam packs left and top, lParam width and height: 10 + 300 gives right 310, 20 + 200 gives
    // bottom 220.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(10, 20), UnitRectLParam(300, 200));
    // No instrument: the rectangle is the base's, the strip takes nothing.
    EXPECT_EQ(u->unitRect, (plat::Rect{10, 20, 310, 220}));
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 1, 0), 1);
    const COLORREF background = SchemeColor(0);
    // Right and bottom are exclusive, so (309, 219) is the last pixel inside. Both corners and a
    // point in the middle must have the background.
    for (const plat::Point p : {plat::Point{10, 20}, plat::Point{309, 219}, plat::Point{150, 120}})
        EXPECT_EQ(Screen().GetPixel(p.x, p.y), background) << p.x << "," << p.y;
    // One pixel left of the unit, and below it the first row past the bottom edge at 220, must
    // keep the fill colour.
    EXPECT_EQ(Screen().GetPixel(9, 20), RGB(1, 2, 3));
    EXPECT_EQ(Screen().GetPixel(10, 220), RGB(1, 2, 3));
    EXPECT_TRUE(u->Of({UNIT_REQUEST_DATA}).empty());

    // The instrument: the base's answer, then the unit's own layout (no binding).
    UnitBase bare(nullptr);
    // A plain UnitBase supplies the expected answer, so the test keeps holding if the base's
    // return value changes.
    const int expected = bare.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    // Clears what the rectangle and the paint recorded, leaving only the messages of the
    // instrument change for Layouts.
    u->sent.clear();
    EXPECT_EQ(u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0), expected);
    EXPECT_EQ(Layouts(*u), (std::vector<UINT>{fxtmsg::kOwnLayout}));
}

TEST_F(KLineDispatchTest, ANewInstrumentTakesItsBoundTemplate) {
    // Templates "甲" (0) and "Trend" (1); the share is bound to "TREND".
    std::strcpy(g_PriPacks[0].name, plat::Utf8ToGbk("甲").c_str());
    std::strcpy(g_PriPacks[1].name, "Trend");
    g_PriPackCount = 2;
    // A binding finds its instrument by market plus six code bytes. The copy takes exactly those
    // six and no terminator, while the template is found by name without regard to case.
    g_PriBands[0].market = static_cast<std::int16_t>(record->market);
    std::memcpy(g_PriBands[0].code, record->code, 6);
    std::strcpy(g_PriBands[0].templateName, "TREND");
    g_PriBandCount = 1;
    auto u = MakeChart();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    auto applied = u->Of({fxtmsg::kApplyTemplate, fxtmsg::kOwnLayout, fxtmsg::kKindLayout});
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].message, fxtmsg::kApplyTemplate);
    // wParam carries the template's index in g_PriPacks, here 1 for "Trend".
    EXPECT_EQ(applied[0].wParam, 1u);

    // With an instrument already shown: bound again; a binding whose template
    // is gone is the unit's own layout; no binding and another kind of
    // instrument the kind's layout, the same kind the unit's own.
    u->sent.clear();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    EXPECT_EQ(Layouts(*u), (std::vector<UINT>{fxtmsg::kApplyTemplate}));
    // The binding itself still matches the share, but its name fits neither template. This is a
    // different path from having no binding at all, which follows.
    std::strcpy(g_PriBands[0].templateName, "GONE");
    u->sent.clear();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    EXPECT_EQ(Layouts(*u), (std::vector<UINT>{fxtmsg::kOwnLayout}));
    g_PriBandCount = 0;
    std::memset(&g_PriBands[0], 0, sizeof g_PriBands[0]);
    const int index = IndexOf("399001", 0);
    ASSERT_GE(index, 0);
    // The kind's layout is chosen only when the kinds differ, so the two instruments must really
    // be of different kinds for the next step to mean anything.
    ASSERT_NE(GetUnitStockKind(index), u->kindCode);
    u->sent.clear();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(index), 0);
    EXPECT_EQ(Layouts(*u), (std::vector<UINT>{fxtmsg::kKindLayout}));
    EXPECT_EQ(u->settingsKind, GetUnitStockKind(share));  // the previous instrument's kind
    u->sent.clear();
    // The chart now shows 399001, an index of the same kind, so moving to 399006 changes the
    // instrument but not the kind.
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(IndexOf("399006", 0)), 0);
    EXPECT_EQ(Layouts(*u), (std::vector<UINT>{fxtmsg::kOwnLayout}));
    // A custom-layout unit keeps its own layout when the kind changes.
    auto own = MakeChart(100, 1, 1);
    own->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    own->sent.clear();
    own->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(index), 0);
    EXPECT_EQ(Layouts(*own), (std::vector<UINT>{fxtmsg::kOwnLayout}));
}

TEST_F(KLineDispatchTest, TheRectangleLeavesEighteenPixelsForTheStrip) {
    struct Case {
        int style, showTab, height, expected;
    };
    // 600 - 18 gives 582. A height of 10 would give -8 and is held at 0. With the strip switched
    // off, or for style 101 even with it switched on, the full 600 remains.
    for (const Case c : {Case{100, 1, 600, 582}, Case{100, 1, 10, 0}, Case{100, 0, 600, 600}, Case{101, 1, 600, 600}}) {
        // Set before the chart is made, so creation and layout both see the case's value.
        g_FxtShowTab = c.showTab;
        auto u = MakeChart(c.style);
        u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, c.height));
        EXPECT_EQ(u->unitRect.Height(), c.expected) << c.style << " " << c.showTab << " " << c.height;
        EXPECT_EQ(u->localRect.Height(), c.expected);
        EXPECT_EQ(u->layoutDirty, 1u);
        // A shown cursor is ended first.
        ASSERT_FALSE(u->Of({fxtmsg::kKey}).empty());
        // The record is not cleared after creation, so entry 0 is the first key message the chart
        // ever sent itself, and it has to be the Escape.
        EXPECT_EQ(u->Of({fxtmsg::kKey})[0].wParam, static_cast<UINT>(VK_ESCAPE));
    }
    // The setting is global and outlives the test, so it goes back to 1 for the tests that follow.
    g_FxtShowTab = 1;
}

TEST_F(KLineDispatchTest, RequestOptionsAndTheResetOnly) {
    auto u = MakeChart();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 600));
    // wParam 1 resets: no bars, slots for the default, nothing asked of the host.
    struct Case {
        int initKNum, visible, defaultVisible;
    };
    // A usable setting counts one more: 150 gives 151. With -1 or 19 the visible count is used
    // instead, 57 giving 58, but never less than 20, so 5 gives 20 and not 6. A setting of 500
    // ends at 280.
    for (const Case c : {Case{-1, 57, 58}, Case{19, 57, 58}, Case{500, 57, 280}, Case{-1, 5, 20}, Case{150, 5, 151}}) {
        g_InitKNum = c.initKNum;
        // The reset zeroes both counts, so they are seeded again in each pass. Starting from
        // nonzero values also makes the zeros checked below proof of a reset.
        u->visibleCount = c.visible;
        u->barCount = 12;
        EXPECT_EQ(u->ProcessMsg(UNIT_REQUEST_DATA, 1, 0), 1);
        EXPECT_EQ(u->defaultVisible, c.defaultVisible) << c.initKNum << " " << c.visible;
        EXPECT_EQ(u->barCount, 0);
        EXPECT_EQ(u->visibleCount, 0);
        // Three slots more than the default are laid out, so 58 gives 61 and 280 gives 283.
        EXPECT_EQ(u->slotCount, c.defaultVisible + 3);
        // The request counts as pending although nothing was sent; the reset only prepares the
        // state for a later request.
        EXPECT_EQ(u->requestPending, 1u);
        EXPECT_EQ(u->hasData, 0u);
    }
    // Gives a request sent by mistake time to reach the host before the list is checked for being
    // empty.
    commtest::PumpFor(50);
    EXPECT_TRUE(BarAsks().empty());
    // A custom-layout unit reads InitKNum2.
    g_InitKNum = 500;
    g_InitKNum2 = 40;
    auto own = MakeChart(100, 1, 1);
    own->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    own->ProcessMsg(UNIT_REQUEST_DATA, 1, 0);
    EXPECT_EQ(own->defaultVisible, 41);
}

TEST_F(KLineDispatchTest, TheFirstReplyLaysOutTheRememberedBarsAndPaints) {
    auto u = LoadedChart();
    EXPECT_EQ(u->defaultVisible, 131);
    EXPECT_EQ(u->barCount, 280);
    // 130 visible bars plus three slots; the default of 131 is one higher than the bars shown. The
    // newest bar, index 279, is the last visible one, so the view covers bars 150 to 279.
    EXPECT_EQ(u->slotCount, 133);
    EXPECT_EQ(u->visibleCount, 130);
    EXPECT_EQ(u->lastVisible, 279);
    EXPECT_EQ(u->hasData, 1u);
    EXPECT_FALSE(u->Of({UNIT_PAINT}).empty());
    // The paint published the chart and told the view that the ranges changed.
    EXPECT_EQ(g_KLineLink.barCount, 280);
    EXPECT_EQ(g_KLineLink.period, 4);
    EXPECT_EQ(g_KLineLink.bar, 279);
    // 582 is what a rectangle 600 pixels high leaves once the strip has taken its 18.
    EXPECT_EQ(g_KLineLink.y, 582);
    // The pointers are compared, not the contents: the link refers to the chart's own bars and
    // holds no copy, so it is good only as long as that array is.
    EXPECT_EQ(g_KLineLink.bars, u->MainBars());
    EXPECT_EQ(g_KLineLink.instrument, record);
    EXPECT_EQ(g_KLineLink.closeY, u->ValueToY(0, u->MainBars()[279].close, 0));
    EXPECT_DOUBLE_EQ(g_KLineLink.priceMax, u->panes[0].valueMax);
    bool three = false;
    // Other notices may arrive before or after, so the loop only asks whether a code 3 for unit 0
    // is among them.
    for (const ChartHostView::Notice& n : host->notices) three = three || (n.code == 3 && n.unit == 0);
    EXPECT_TRUE(three);
}

TEST_F(KLineDispatchTest, ABarReplyNothingAskedForIsAFirstReply) {
    // Two instruments: the second chart of one instrument would find its bars cached.
    for (const bool pending : {true, false}) {
        const int m = pending ? 0 : 1;
        // Reassigning the fixture's `record` makes SetQuote write to this pass's instrument. The
        // loop value also picks the market: 0 with the request pending, 1 without.
        record = g_pStockDataManager->GetStockByCode(Share(m).code, m);
        ASSERT_NE(record, nullptr);
        // Zeroed before loading, so the chart starts with a last price of 0 and any later nonzero
        // price must come from a fresh read.
        SetQuote(0, 0, 0);
        auto u = LoadedChart(100, IndexOf(Share(m).code, m));
        ASSERT_EQ(u->barCount, 280);
        // Only the store changes here. The chart still holds 0 until something makes it read the
        // quote again.
        SetQuote(pending ? 21.5f : 23.5f, 0, 0);
        // Older bars are asked for; the reply arrives with or without the
        // request still counted as pending.
        const int before = host->routed;
        ASSERT_TRUE(u->LoadBars(FALSE));
        // Clearing the flag by hand after the request has gone out turns its reply into one nobody
        // waits for.
        if (!pending) u->requestPending = 0;
        ASSERT_TRUE(commtest::PumpUntil(
            [&] {
                // The request threads may be idle, so they are woken on every turn of the wait. It
                // ends when the host has routed one more reply than before, or after ten seconds.
                WakeIdleRequestThreads();
                return host->routed > before;
            },
            10000));
        EXPECT_EQ(u->hasData, 1u);
        EXPECT_EQ(u->requestPending, 0u);
        // Only the reply nothing waited for reads the quote again.
        EXPECT_FLOAT_EQ(u->quote.last, pending ? 0.0f : 23.5f) << pending;
    }
}

TEST_F(KLineDispatchTest, QuoteRefreshesNeedBarsAndTheShownInstrument) {
    auto u = MakeChart();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 600));
    SetQuote(12.25f, 12.2f, 12.3f);
    // Without bars nothing is read.
    EXPECT_EQ(u->ProcessMsg(WM_TIMER, fxtmsg::kTimerQuote, 0), 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(share), 0), 1);
    EXPECT_EQ(u->ProcessMsg(kUnitQuoteRefreshFull, 0, 0), 1);
    EXPECT_FLOAT_EQ(u->quote.last, 0.0f);
    EXPECT_EQ(u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0), 0);  // the base's answer
    // Forty identical bars are enough, since the refresh only depends on there being bars. The
    // 12.25 stored earlier is still waiting to be read.
    FillBars(*u, std::vector<BarRecord>(40, BarRecord{20260101, 12, 12.5f, 11.5f, 12, 1000, 100, 0, 0}));
    // Another timer and another instrument are no reason.
    u->ProcessMsg(WM_TIMER, 4370, 0);
    u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(IndexOf("399001", 0)), 0);
    u->ProcessMsg(fxtmsg::kStatsDecoded, static_cast<UINT>(IndexOf("399001", 0)), 0);
    EXPECT_FLOAT_EQ(u->quote.last, 0.0f);
    u->ProcessMsg(WM_TIMER, fxtmsg::kTimerQuote, 0);
    EXPECT_FLOAT_EQ(u->quote.last, 12.25f);
    // Every step stores a price not used before, so a value left over from the previous step
    // cannot pass for a new read.
    SetQuote(12.5f, 12.4f, 12.6f);
    u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(share), 0);
    EXPECT_FLOAT_EQ(u->quote.last, 12.5f);
    SetQuote(12.75f, 12.7f, 12.8f);
    u->sent.clear();
    u->ProcessMsg(fxtmsg::kStatsDecoded, static_cast<UINT>(share), 0);
    EXPECT_FLOAT_EQ(u->quote.last, 12.75f);
    // Decoded statistics reach the quote by way of one full refresh the unit sends itself.
    EXPECT_EQ(u->Of({kUnitQuoteRefreshFull}).size(), 1u);
    // Stale code tables hold 5088 back, not 5091.
    g_CodeTablesStale = 1;
    // The same stored price is first ignored by the plain notice, leaving 12.75, and then read by
    // the full refresh.
    SetQuote(13.0f, 0, 0);
    EXPECT_EQ(u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0), 0);
    EXPECT_FLOAT_EQ(u->quote.last, 12.75f);
    EXPECT_EQ(u->ProcessMsg(kUnitQuoteRefreshFull, 0, 0), 1);
    EXPECT_FLOAT_EQ(u->quote.last, 13.0f);
    g_CodeTablesStale = 0;
}

TEST_F(KLineDispatchTest, PanelSwitchAnswersZeroOrOne) {
    auto u = MakeChart();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kGetPanelSwitch, 0, 0), 0);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kSetPanelSwitch, 7, 0), 1);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kGetPanelSwitch, 0, 0), 1);
    // The field keeps the 7 as given, while the getter answers 1 for it. Callers can rely on 0 or
    // 1, not on getting their own value back.
    EXPECT_EQ(u->panelSwitch, 7u);
    u->ProcessMsg(fxtmsg::kSetPanelSwitch, 0, 0);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kGetPanelSwitch, 0, 0), 0);
}

TEST_F(KLineDispatchTest, TheStripsButtonsStepTheBarsAndTheZoomLeavesTheView) {
    auto u = MakeChart();
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    u->sent.clear();
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kMoreBars, 0, 0), 1);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kFewerBars, 0, 0), 1);
    const auto keys = u->Of({fxtmsg::kKey});
    ASSERT_EQ(keys.size(), 2u);
    // The buttons act by sending the arrow keys, so a change to the key handling changes them too:
    // Down for more bars, Up for fewer.
    EXPECT_EQ(keys[0].wParam, static_cast<UINT>(VK_DOWN));
    EXPECT_EQ(keys[1].wParam, static_cast<UINT>(VK_UP));

    CommandSink sink;
    ASSERT_TRUE(sink.CreateEx(0, "QOVA_KLineCommandSink", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    // The real handle is kept and put back before the checks below, so a failing one cannot leave
    // the global pointing at the sink.
    const HWND mainFrame = g_pMainFrame.load();
    g_pMainFrame = sink.hwnd();
    auto own = MakeChart(100, 1, 1);
    own->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    EXPECT_EQ(own->ProcessMsg(fxtmsg::kZoomButton, 0, 0), 1);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kZoomButton, 0, 0), 1);
    // The commands are posted, not sent, so they reach the sink only when the queue is pumped, and
    // that must happen while the window still exists.
    plat::EventLoop::Get().PumpMessages();
    g_pMainFrame = mainFrame;
    // In click order: the custom-layout unit asks to zoom out, the ordinary one to go back.
    EXPECT_EQ(sink.commands, (std::vector<UINT>{fxtmsg::kCmdZoomOut, fxtmsg::kCmdBack}));
    sink.DestroyWindow();
    // The buttons name their unit for the view.
    ASSERT_NE(own->moreBarsButton, nullptr);
    // The button does not send the step itself. It sends a forwarding message whose wParam is the
    // real one and whose lParam picks the unit.
    EXPECT_EQ(own->moreBarsButton->Item(0).message, UM_UNIT_FORWARD);
    EXPECT_EQ(own->moreBarsButton->Item(0).wParam, fxtmsg::kMoreBars);
    EXPECT_EQ(own->moreBarsButton->Item(0).lParam, 1);
}

TEST_F(KLineDispatchTest, TheSnapshotHoldsTheQuoteAndTheMainIndicatorsLastValues) {
    auto u = LoadedChart();
    SetQuote(21.25f, 21.2f, 21.3f);
    // A new price in the store is not enough; the chart must take it over before the snapshot is
    // filled from it.
    u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    std::memset(&g_ChartSnapshot, 0, sizeof g_ChartSnapshot);
    // Marker values in slots 4 and 5. MA has four lines and fills slots 0 to 3, so the markers
    // must survive, which shows that the fill leaves unused slots alone.
    const float kept[2] = {77, 88};
    std::memcpy(&g_ChartSnapshot.values[4], kept, sizeof kept);
    UnitBase bare(nullptr);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kFillSnapshot, 0, 0), bare.ProcessMsg(fxtmsg::kFillSnapshot, 0, 0));
    // The record is packed: its fields are read by value.
    ChartSnapshot s;
    std::memcpy(&s, &g_ChartSnapshot, sizeof s);
    EXPECT_EQ(s.market, record->market);
    EXPECT_STREQ(s.code, record->code);
    // The EXPECT macros bind their arguments by reference, which a packed field does not allow,
    // hence the local copies.
    const float price = s.price, bid = s.bidPrice, ask = s.askPrice;
    EXPECT_FLOAT_EQ(price, 21.25f);
    EXPECT_FLOAT_EQ(bid, 21.2f);
    EXPECT_FLOAT_EQ(ask, 21.3f);
    float values[6];
    std::memcpy(values, s.values, sizeof values);
    // MA has four lines: their values at the newest bar, the engine's own.
    const auto ma = EngineLines("MA", record, 4, u->MainBars(), u->barCount);
    ASSERT_EQ(ma.size(), 4u);
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(values[j], ma[j][279]) << j;
    EXPECT_FLOAT_EQ(values[4], 77);
    EXPECT_FLOAT_EQ(values[5], 88);
}

TEST_F(KLineDispatchTest, MarksAndTradeDataHandTheBarsToTheMineObjects) {
    auto u = LoadedChart();
    InfoMineTip* thunder = u->mineTips[MineTipSlot(kInstThunder)];
    InfoMineTip* gbbq = u->mineTips[MineTipSlot(kInstGbbq)];
    ASSERT_NE(thunder, nullptr);
    ASSERT_NE(gbbq, nullptr);
    // Both forget their instrument: the notice builds every mark object but THUNDER's.
    thunder->Build(nullptr, 0, nullptr);
    gbbq->Build(nullptr, 0, nullptr);
    u->ProcessMsg(fxtmsg::kMarksChanged, 0, 0);
    EXPECT_EQ(thunder->Instrument(), nullptr);
    EXPECT_EQ(gbbq->Instrument(), u->stockRecord);
    EXPECT_EQ(gbbq->BarCount(), 280);
}

TEST_F(KLineDispatchTest, TheGgbwMarksShowInTheActiveViewsSidePane) {
    auto u = LoadedChart();
    InfoMineTip* ggbw = u->mineTips[MineTipSlot(kInstGgbw)];
    ASSERT_NE(ggbw, nullptr);
    plat::Window pane;
    ASSERT_TRUE(pane.CreateEx(0, "QOVA_KLineSidePane", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    std::vector<int> tabs;
    // These replacements only record calls. They hold references to locals of this test, so they
    // must be taken out again before it ends.
    GetViewServices().showSidePaneTab = [&](int k) { tabs.push_back(k); };
    GetViewServices().sidePaneWindow = [&](int k) -> plat::Window* { return k == 3 || k == 1 ? &pane : nullptr; };
    plat::Window* active = nullptr;
    // The hook reads `active` at each call, so assigning the variable later is enough to switch
    // the active view.
    GetSideBarHooks().activeComView = [&] { return active; };
    struct Shown {
        HWND__* pane;
        int listKind, selected;
    };
    std::vector<Shown> shows;
    GetInfoMineCalls().showFunc = [&](HWND__* p, int listKind, int, int, int, const char*, int, const void*,
                                      const void*, int selected, int) { shows.push_back({p, listKind, selected}); };
    // Another view is active: nothing.
    EXPECT_EQ(u->ProcessMsg(g_msgReReadGGBW, 1, 0), 1);
    EXPECT_TRUE(shows.empty());
    active = host.get();
    // wParam 0 and the side bar hidden: nothing.
    EXPECT_EQ(u->ProcessMsg(g_msgReReadGGBW, 0, 0), 1);
    EXPECT_TRUE(shows.empty());
    EXPECT_EQ(u->ProcessMsg(g_msgReReadGGBW, 1, 0), 1);
    // A single entry also proves that the two earlier calls opened no tab.
    EXPECT_EQ(tabs, (std::vector<int>{6}));
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].pane, pane.hwnd());
    EXPECT_EQ(shows[0].listKind, 3) << "the diary list";
    EXPECT_EQ(shows[0].selected, -1);
    GetInfoMineCalls().showFunc = {};
    ResetViewServices();
    GetSideBarHooks().activeComView = {};
    pane.DestroyWindow();
}

TEST_F(KLineDispatchTest, TheSmallStyleHasItsOwnRightButtonMenu) {
    RegisterProgramResources();
    plat::Menu menu;
    plat::Menu* popup = LoadSmallChartMenu(menu);
    ASSERT_NE(popup, nullptr);
    std::vector<std::pair<std::string, UINT>> items;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const plat::MenuItem& it = popup->Items()[static_cast<std::size_t>(i)];
        // Separators are left out, so the comparison covers the commands and their order but not
        // the grouping.
        if (!it.IsSeparator()) items.emplace_back(it.text, it.id);
    }
    // The entry with id 0 opens the submenu of marks and is no command itself; its items are
    // checked separately.
    const std::vector<std::pair<std::string, UINT>> expected = {
        {"放大", 33275},          {"分时/分析图切换\tF5", 33295}, {"基本资料\tF10", 622},
        {"报价分析", 33039},      {"所属板块\tCtrl+R", 559},      {"重仓持股基金", 34067},
        {"上市公司网站", 34103},  {"标记当前证券", 0},            {"加入到自选股\tAlt+Z", 32796},
        {"加入到板块股\tCtrl+Z", 32795}, {"从板块中删除\tAlt+D", 32797}};
    EXPECT_EQ(items, expected);
    const plat::Menu* marks = nullptr;
    for (const plat::MenuItem& it : popup->Items())
        if (it.IsPopup()) marks = it.sub.get();
    ASSERT_NE(marks, nullptr);
    std::vector<UINT> ids;
    // Separators are not filtered here, so one added to this submenu would change the list.
    for (const plat::MenuItem& it : marks->Items()) ids.push_back(it.id);
    EXPECT_EQ(ids, (std::vector<UINT>{33751, 33758, 33752, 33753, 33754, 33755, 33756, 33757, 34039}));

    // A right click on the small chart tracks it, owned by the main frame.
    auto u = MakeChart(kStyleSmallKLine);
    u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(400, 300));
    plat::modal::Scope script;
    // The menu is modal, so the answer must be in place before the click that opens it.
    plat::modal::Answer(622);
    u->sent.clear();
    u->ProcessMsg(WM_RBUTTONUP, 0, MAKELONG(100, 100));
    ASSERT_EQ(plat::modal::Records().size(), 1u);
    EXPECT_EQ(plat::modal::Records()[0].kind, plat::ModalKind::PopupMenu);
    EXPECT_NE(plat::modal::Records()[0].text.find("上市公司网站"), std::string::npos);
    EXPECT_FALSE(u->Of({UNIT_PAINT}).empty());
    // The ordinary chart hands the button to its mouse code instead.
    auto big = MakeChart(100, 0, 1);
    big->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0);
    big->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(400, 300));
    big->ProcessMsg(WM_RBUTTONUP, 0, MAKELONG(100, 100));
    // Still the one record from the small chart: the ordinary chart opened no menu for the same
    // click.
    EXPECT_EQ(plat::modal::Records().size(), 1u);
}

}  // namespace
}  // namespace klinetest
