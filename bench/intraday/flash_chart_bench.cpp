// The flash chart at full-screen size with today and nine past days of 5,000
// trades each: building the series, painting it, and one synthesized trade
// (append, rebuild, repaint). Each is paired with a plain fill of the same
// 1920 x 1080 image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../core/bench_store.h"
#include "../pair.h"
#include "bench_ticks.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "intraday/flash_chart.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "units/base/unit_messages.h"

namespace {

// Sets up a flash chart unit with ten days of trades and times its series build, its painting and
// the handling of one new trade. Chart does the preparation: it activates a colour scheme, loads a
// small store, creates the unit, sends it the instrument and the rectangle, and then writes the
// trades straight into its fields. Each benchmark makes its own Chart outside the timed closures,
// and Fill() on the same image is the baseline throughout.
constexpr int kTrades = 5000;
constexpr int kWidth = 1920, kHeight = 1080;

std::string Table(int market, const char* code) { return benchticks::OneInstrumentTable(market, code); }

// A day of trades over its 240 minutes, about 21 a minute.
std::vector<TickRecord> Day(int salt) { return benchticks::Day(kTrades, salt, 570, 400); }

struct Chart {
    Chart() {
        COLORREF words[kSchemeWords] = {};
        GetDefaultColorSet(1, words);
        CopySchemeToActiveTable(words);
        g_DrawHelper.OnSchemeChanged();
        dir = benchstore::MakeStoreHome(Table(0, "000001"), Table(1, "600001"));
        store = std::make_unique<StockDataManager>();
        // The unit gets no store through its constructor, so the global, the date and the
        // multi-day settings are all put in place before it is created.
        g_pStockDataManager = store.get();
        if (!store->LoadCodeTables(1)) std::abort();
        InstrumentRecord* r = store->GetStockByCode("000001", 0);
        if (!r) std::abort();
        QuoteRecord q{};
        q.prevClose = 10.0f;
        q.last = q.high = 10.05f;
        q.low = 9.95f;
        q.volume = 100000;
        store->SetCurrentQuote(r->market, r->position, &q, nullptr);
        g_DataDate = 20240305;
        g_MultiDayOn = 1;
        g_MultiDayPast = 9;
        UnitCreateInfo info;
        unit = std::make_unique<TICKZST_UNIT>(info);
        unit->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(store->GetIndexByCode("000001", 0)), 0);
        unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(kWidth, kHeight));
        TICKZST_UNIT& u = *unit;
        store->GetCurrentQuote(r, &u.quote);
        u.today = Day(0);
        u.todayComplete = 1;
        u.multiDay = 1;
        // Fills the slots from 2 up to and including flash::kPastDays. The salt k shifts each
        // day's prices and volumes, so the days differ; the check on includedDays below confirms
        // that nine of them count.
        for (int k = 2; k <= flash::kPastDays; ++k) {
            u.days[k].date = 20240220 + k;
            u.days[k].ticks = Day(k);
            u.days[k].prevClose = 10.0f;
            u.days[k].complete = 1;
        }
        u.centre = 10.0;
        // The first build yields pointCount. That count becomes the visible setting, and the
        // second build applies it, so the chart is measured with all its points in view.
        u.BuildSeries();
        u.visibleSetting = u.pointCount;
        u.BuildSeries();
        if (u.includedDays != 9) std::abort();
        image.Create(kWidth, kHeight);
    }
    // The unit goes first, while the store and the global still exist; the global is cleared
    // before the store is destroyed, and the directory is removed last.
    ~Chart() {
        unit.reset();
        ResetChartSettings();
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    // Starts with the same background fill as Fill(), so the time beyond the baseline is the
    // chart's own drawing plus the selection of font and pen. The previous font and pen are put
    // back before the Dc ends.
    void PaintOnce() {
        plat::Dc dc(image);
        dc.FillSolidRect(plat::Rect{0, 0, kWidth, kHeight}, SchemeColor(0));
        dc.SetBkMode(TRANSPARENT);
        plat::Font* f = g_DrawHelper.SelectFont(&dc, 1);
        plat::Pen* p = g_DrawHelper.SelectPen(&dc, 0);
        unit->Paint(&dc);
        g_DrawHelper.RestorePen(&dc, p);
        g_DrawHelper.RestoreFont(&dc, f);
    }
    void Fill() {
        plat::Dc dc(image);
        dc.FillSolidRect(plat::Rect{0, 0, kWidth, kHeight}, SchemeColor(0));
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
    std::unique_ptr<TICKZST_UNIT> unit;
    plat::Bitmap image;
};

void BM_FlashBuildSeries(benchmark::State& state) {
    Chart c;
    benchpair::Run(
        state,
        [&] {
            c.unit->BuildSeries();
            benchmark::DoNotOptimize(c.unit->pointCount);
        },
        [&] { c.Fill(); });
}
QOVA_PAIR(BM_FlashBuildSeries);

void BM_FlashPaint(benchmark::State& state) {
    Chart c;
    benchpair::Run(state, [&] { c.PaintOnce(); }, [&] { c.Fill(); });
}
QOVA_PAIR(BM_FlashPaint);

// One synthesized trade: the quote's volume rises, the chart appends a trade,
// rebuilds its series and repaints.
void BM_FlashSynthesizedTrade(benchmark::State& state) {
    Chart c;
    InstrumentRecord* r = c.store->GetStockByCode("000001", 0);
    QuoteRecord q{};
    c.store->GetCurrentQuote(r, &q);
    TICKZST_UNIT& u = *c.unit;
    // Takes the current quote as the starting point, so the first update shows a rise of exactly
    // 100, from 100000 to 100100.
    u.baseVolume = q.volume;
    u.basePrice = q.last;
    const UINT index = static_cast<UINT>(u.stockIndex);
    benchpair::Run(
        state,
        [&] {
            // q lives outside the closure, so the volume keeps climbing from run to run; a
            // repeated volume would bring no new trade. The trades appended to today also stay, so
            // the series grows slowly during the measurement.
            q.volume += 100;
            c.store->SetCurrentQuote(r->market, r->position, &q, nullptr);
            // The message carries only the instrument's index, so the new quote has to be in the
            // store before it is sent.
            u.ProcessMsg(UNIT_STOCK_UPDATED, index, 0);  // append and rebuild
            c.PaintOnce();
        },
        [&] { c.Fill(); });
}
QOVA_PAIR(BM_FlashSynthesizedTrade);

}  // namespace
