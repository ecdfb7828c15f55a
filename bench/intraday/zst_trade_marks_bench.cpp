// One whole paint of a 1920 x 1080 intraday chart of today with 2,999 of the
// user's orders crowded into six minutes and six prices, so that most icons
// walk the stacking rule (and many run out of the pane); against the same paint
// with no order. (At 3,000 orders the chart switches its marks off.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "intraday/zst_unit.h"
#include "modules/trade_bridge.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

// Both charts are built for this one size and painted in turn onto the same bitmap.
constexpr int kW = 1920, kH = 1080;
constexpr int kPerDay = 240;
constexpr int kOrders = 2999;

// Builds a chart of one day with prices between 9.7 and 10.3 and no orders yet. It keeps the
// pointer to own, so the caller's record must outlive the chart. No history date is set, unlike a
// chart of a past day. The scales are ready on return, and the caller loads the marks itself.
std::unique_ptr<ZST_UNIT> MakeChart(InstrumentRecord* own) {
    UnitCreateInfo info;
    auto u = std::make_unique<ZST_UNIT>(info);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW, kH));
    u->stockRecord = own;
    u->stockIndex = 0;
    u->market = 1;
    u->sessions = kDefaultSessions;
    u->sessionMinutes = kPerDay;
    u->data.quote.prevClose = 10.0f;
    u->data.quote.last = 10.2f;
    for (int i = 0; i < kPerDay; ++i) {
        MinuteRecord& m = u->data.minutes[i];
        m.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &kDefaultSessions));
        m.price = 10.0f + 0.3f * std::sin(static_cast<float>(i) / 17.0f);
        m.average = 10.0f;
        m.volume = 1000u + static_cast<std::uint32_t>((i * 37) % 900);
    }
    u->data.recordCount = u->data.shownCount = kPerDay;
    u->data.dataReady = 1;
    u->layout.axisCentre = 10.0;
    u->ComputeScales();
    return u;
}

void BM_ZstPaintWithCrowdedOrders(benchmark::State& state) {
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    g_ShowBSToken = 1;
    g_DataDate = 20240305;
    InstrumentRecord own{};
    std::memcpy(own.code, "600000", 6);
    own.market = 1;
    TradeModuleSlots module;
    module.present = 1;
    module.loggedInState = [](int, int, int) { return 1; };
    module.queryOrders = [](int, const InstrumentRecord*, int* count, TradeQueryRecord* out, int max) {
        // Never writes more than the caller has room for. If that room were under 2999, the count
        // check below would end the run.
        const int n = std::min(kOrders, max);
        for (int i = 0; i < n; ++i) {
            TradeQueryRecord o{};
            // The side alternates, and since 6 is even, all orders of one minute share a side.
            o.side = static_cast<std::uint16_t>(i % 2);
            // Minutes 600 to 605, turned into seconds.
            o.time = (600 + i % 6) * 60;
            // The price moves up a step after every six orders, from 10.00 to 10.05, so the
            // pattern repeats after 36. Orders 0, 36 and 72 share one minute and price, and each
            // of the 36 spots gets 83 or 84 orders.
            o.orderPrice = 10.0f + 0.01f * static_cast<float>((i / 6) % 6);
            o.ordered = 100;
            out[i] = o;
        }
        *count = n;
        return 1;
    };
    g_pTradeModule = &module;
    auto marked = MakeChart(&own);
    // Loads while the module is attached. It is detached before the second chart loads, which
    // leaves that one without orders; the check below confirms both counts.
    marked->LoadTradeMarks();
    g_pTradeModule = nullptr;
    auto plain = MakeChart(&own);
    plain->LoadTradeMarks();
    if (marked->trading.orderCount != kOrders || plain->trading.orderCount != 0) std::abort();

    plat::Bitmap bmp(kW, kH);
    plat::Dc dc(bmp);
    dc.SetBkMode(TRANSPARENT);
    plat::Font* font = g_DrawHelper.SelectFont(&dc, 1);
    plat::Pen* pen = g_DrawHelper.SelectPen(&dc, 0);
    benchpair::Run(
        state,
        [&] {
            // The module is attached just for the marked paint and detached again, so the plain
            // paint sees none. The two assignments fall within the timing but cost next to
            // nothing.
            g_pTradeModule = &module;
            g_DrawHelper.FillSolid(&dc, 0, 0, kW, kH, SchemeColor(0));
            marked->Paint(&dc);
            g_pTradeModule = nullptr;
            benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH / 2));
        },
        [&] {
            g_DrawHelper.FillSolid(&dc, 0, 0, kW, kH, SchemeColor(0));
            plain->Paint(&dc);
            benchmark::DoNotOptimize(bmp.GetPixel(kW / 2, kH / 2));
        });
    // An order whose icon rectangle is empty has no icon on the chart, so this tells how many of
    // the 2999 found a place.
    int shown = 0;
    for (int i = 0; i < kOrders; ++i) shown += marked->trading.orderIcons[i].IsEmpty() ? 0 : 1;
    state.counters["orders"] = kOrders;
    state.counters["icons_shown"] = shown;
    g_DrawHelper.RestorePen(&dc, pen);
    g_DrawHelper.RestoreFont(&dc, font);
    g_pTradeModule = nullptr;
}
QOVA_PAIR(BM_ZstPaintWithCrowdedOrders);

}  // namespace
