// The drawn lines of a 1920 x 1080 intraday chart: painting 30 lines of its
// instrument in a store of 600,000 lines over 2000 instruments, against the same
// with a store of only those 30 (goal: 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/session_clock.h"
#include "intraday/zst_unit.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"

#include "../pair.h"

namespace {

// The instrument under test counts as one of the 2000; the others supply the bulk of the store.
constexpr int kW = 1920, kH = 1080, kOwnLines = 30, kInstruments = 2000;

// Makes one segment that rises from 9.8 to 10.3 between two minute indexes. The record starts
// zeroed and exactly six characters are copied, so code must have at least six.
DrawLineRecord Segment(int market, const char* code, int i1, int i2) {
    DrawLineRecord r{};
    r.market = static_cast<std::uint8_t>(market);
    std::memcpy(r.code, code, 6);
    std::memcpy(r.indicator, "ZST_PX", 6);
    r.period = kIntradayLinePeriod;
    r.toolId = kToolSegment;
    r.time1 = i1;
    r.value1 = 9.8f;
    r.time2 = i2;
    r.value2 = 10.3f;
    return r;
}

// Returns the seconds one call takes. ClobberMemory makes the compiler finish pending writes
// before the second clock reading.
template <class F>
double Time(F& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ZstPaintUserLinesFullStoreVsOwnLines(benchmark::State& state) {
    plat::EventLoop::Get();
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    InstrumentRecord own{};
    std::memcpy(own.code, "600000", 6);
    own.market = 1;
    UnitCreateInfo info;
    auto u = std::make_unique<ZST_UNIT>(info);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kW, kH));
    u->stockRecord = &own;
    u->sessions = kDefaultSessions;
    u->sessionMinutes = 240;
    ZstLayout& L = u->layout;
    // The layout is set by hand and the chart gets no minutes, because PaintUserLines is the one
    // painter called here. The price range of 9.5 to 10.5 holds both ends of each segment.
    L.priceTop = 20;
    L.priceBottom = 700;
    L.chartBottom = 1040;
    L.chartLeft = 55;
    L.chartRight = kW - 51;
    L.axisCentre = 10.0;
    L.priceHalfRange = 0.5;
    std::vector<DrawLineRecord> mine, full;
    // The lines start five minutes apart and span 40, the last from 145 to 185, so all fit in the
    // day's 240 minutes.
    for (int k = 0; k < kOwnLines; ++k) mine.push_back(Segment(1, "600000", 5 * k, 5 * k + 40));
    full.reserve(DrawLineStore::kMaxLines);
    // Stops where adding the 30 own lines fills the store to its limit exactly.
    for (int i = 0; full.size() + mine.size() < DrawLineStore::kMaxLines; ++i) {
        char code[8];
        // The codes run from 000001 to 001999 and so never meet 600000; the own lines stay the
        // only ones of that instrument.
        std::snprintf(code, sizeof code, "%06d", 1 + i % (kInstruments - 1));
        full.push_back(Segment(i % 2, code, i % 200, i % 200 + 30));
    }
    // Placed in the middle, so a search from either end of the rows would have to pass about half
    // the store to reach them.
    full.insert(full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2), mine.begin(), mine.end());
    // Numbered after the insertion, so ids are unique and follow the row order; the small store
    // gets its own ids from 0 to 29.
    for (std::size_t i = 0; i < full.size(); ++i) full[i].rowId = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < mine.size(); ++i) mine[i].rowId = static_cast<std::int32_t>(i);
    // Swaps the whole store and asks once for the own rows, so that building the index falls
    // outside the timing.
    auto use = [](const std::vector<DrawLineRecord>& rows) {
        g_DrawLineStore.ReplaceAll(rows.data(), static_cast<int>(rows.size()));
        g_DrawLineStore.RowsOf(1, "600000");  // the index, as the first paint of a run builds it
    };
    plat::Bitmap bmp(kW, kH);
    plat::Dc dc(bmp);
    auto op = [&] {
        dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
        u->PaintUserLines(&dc);
        benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
    };
    std::vector<double> ops, bases, ratios;
    // Each round times both stores one after the other, so that a slow spell of the machine tends
    // to hit both. The swaps lie between the timings, and the slower of the two is reported as the
    // iteration time.
    for (auto _ : state) {
        use(full);
        const double o = Time(op);
        use(mine);
        const double b = Time(op);
        ops.push_back(o);
        bases.push_back(b);
        ratios.push_back(b > 0 ? o / b : 0);
        state.SetIterationTime(std::max(o, b));
    }
    // The fastest run is the one least disturbed by other work. The main ratio divides the two
    // minimums, while the median is taken over the rounds' own ratios. Both need at least one
    // round.
    const double mo = *std::min_element(ops.begin(), ops.end());
    const double mb = *std::min_element(bases.begin(), bases.end());
    state.counters["op_ns"] = mo * 1e9;
    state.counters["baseline_ns"] = mb * 1e9;
    state.counters["ratio"] = mb > 0 ? mo / mb : 0;
    state.counters["ratio_median"] = benchpair::Median(ratios);
    state.counters["goal"] = 2;
    // The lines were drawn at all: the tool colour on the image.
    use(mine);
    op();
    int ink = 0;
    // Looks at all rows but just one column in seven, which is enough to meet slanting lines and
    // keeps the scan short.
    for (int y = L.priceTop; y < L.priceBottom; y += 1)
        for (int x = L.chartLeft; x < L.chartRight; x += 7) ink += bmp.GetPixel(x, y) == SchemeColor(11);
    // A paint that drew nothing would give a fine ratio, so it is reported as an error.
    if (ink == 0) state.SkipWithError("no drawn line on the image");
    state.counters["ink"] = ink;
    // The store is global; emptying it keeps these lines out of benchmarks that run later in the
    // process.
    g_DrawLineStore.ReplaceAll(nullptr, 0);
}

}  // namespace

// The count is fixed because every round refills the store twice, work the timing leaves out, and
// a count chosen by the library could run very long.
QOVA_PAIR(BM_ZstPaintUserLinesFullStoreVsOwnLines)->Iterations(12);
