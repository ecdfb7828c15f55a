// A quote change on a full intraday chart: today's day so far with nine past
// days and three overlays. The chart re-reads the quote, rewrites the newest
// minute and each overlay's, rebuilds the indicator input over all ten days and
// recomputes every value scale. Paired with one memcpy of the same minute
// arrays (today, the past days, the overlays' raw and aligned minutes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../core/bench_store.h"
#include "../pair.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "intraday/zst_unit.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kPastDays = 9;
constexpr int kPerDay = 240;

// Builds the bytes of one market's code table: a zeroed header, then one raw InstrumentRecord per
// code, in the order given. The result goes to MakeStoreHome and is read back by LoadCodeTables,
// so the record layout must match what the store reads.
std::string Table(int market, const std::vector<const char*>& codes) {
    std::string b(kCodeTableHeaderSize, '\0');
    for (const char* code : codes) {
        InstrumentRecord r{};
        std::snprintf(r.code, sizeof(r.code), "%s", code);
        std::snprintf(r.name, sizeof(r.name), "B%s", code);
        r.lotSize = 100;
        r.prevClose = 10.0f;
        r.market = static_cast<std::uint8_t>(market);
        const std::int32_t volumeBase = 500;  // the volume ratio's base
        // Copied byte by byte because the target is a raw field within the record; writing through
        // an int pointer would break the aliasing rules and might be misaligned.
        std::memcpy(r.host42, &volumeBase, sizeof volumeBase);
        b.append(reinterpret_cast<const char*>(&r), sizeof(r));
    }
    return b;
}

// Holds a store on a temporary home directory and one chart that uses it. The constructor goes
// from directory to store to quotes to chart, since each step needs the one before; the destructor
// takes them down in reverse.
struct Chart {
    Chart() {
        dir = benchstore::MakeStoreHome(Table(0, {"000001", "399001"}), Table(1, {"600001", "999999"}));
        store = std::make_unique<StockDataManager>();
        // The global is set before any chart exists, because chart code reaches the store through
        // it.
        g_pStockDataManager = store.get();
        if (!store->LoadCodeTables(1)) std::abort();
        g_CodeTablesStale = 1;  // the whole day counts, whatever the clock says
        // The overlay choice is a global setting, so it has to be in place before UpdateOverlays
        // turns it into the chart's own list. The check on the count below stops the run if one of
        // the three was not found.
        g_ZstOverlays.count = 3;
        const char* codes[3] = {"399001", "999999", "600001"};
        for (int k = 0; k < 3; ++k) {
            g_ZstOverlays.markets[k] = k == 0 ? 0 : 1;
            // Seven bytes take the six digits and the terminating zero.
            std::memcpy(g_ZstOverlays.codes[k], codes[k], 7);
        }
        SetQuote("399001", 0, 10000.0f, 10050.0f);
        SetQuote("999999", 1, 3000.0f, 3010.0f);
        SetQuote("600001", 1, 20.0f, 20.1f);
        SetQuote("000001", 0, 10.0f, 10.05f);

        UnitCreateInfo info;
        info.unitStyle = 0;
        unit = std::make_unique<ZST_UNIT>(info);
        const int index = store->GetIndexByCode("000001", 0);
        unit->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(index), 0);
        unit->UpdateOverlays();
        if (unit->overlays.count != 3) std::abort();
        ZST_UNIT& u = *unit;
        u.layout.axisCentre = 10.0;
        // The minutes are written straight into the chart's arrays, with no server or file behind
        // them. Prices climb in runs of 50 minutes from 10.000 to 10.098, then start again.
        for (int i = 0; i < kPerDay; ++i) {
            MinuteRecord& m = u.data.minutes[i];
            m.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &u.sessions));
            m.price = 10.0f + 0.002f * (i % 50);
            m.average = 10.0f + 0.001f * (i % 50);
            m.volume = 1000 + 10 * static_cast<std::uint32_t>(i);
            for (int k = 0; k < 3; ++k) {
                // The base matches the order of the overlay codes and the previous closes set
                // above. The first overlay runs from 10000 up to 10000 * 1.0039 = 10039.
                const float base = k == 0 ? 10000.0f : k == 1 ? 3000.0f : 20.0f;
                u.overlays.raw[k][i] = m;
                u.overlays.raw[k][i].price = base * (1.0f + 0.0001f * (i % 40));
                // The raw minutes already cover every minute of the day, so the aligned ones are
                // the same records.
                u.overlays.aligned[k][i] = u.overlays.raw[k][i];
            }
        }
        u.data.recordCount = u.data.shownCount = kPerDay;
        u.data.dataReady = 1;
        u.overlays.multiDayOn = 1;
        u.overlays.pastDays = kPastDays;
        // Has to come after the number of past days is set and before the copies below, which
        // write through the buffers.
        u.EnsureDayBuffers();
        for (int d = 0; d < kPastDays; ++d) {
            // Each past day repeats today's minutes; what differs is the previous close, from 10.0
            // down to 9.2 for the ninth day, and the date.
            std::memcpy(static_cast<void*>(u.overlays.dayBuffers[d].get()), u.data.minutes,
                        sizeof(MinuteRecord) * kPerDay);
            u.overlays.dayPrevClose[d] = 10.0f - 0.1f * d;
            u.overlays.dayDates[d] = 20240220 + d;
        }
    }
    // The chart goes first, while the store and the global pointer to it are still valid. The
    // pointer is cleared before the store is freed, so it never dangles, and the directory is
    // removed last.
    ~Chart() {
        unit.reset();
        ResetChartSettings();
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
    }
    // Gives an instrument one consistent quote; a code missing from the tables ends the run. It
    // expects last to be no lower than prevClose, because last also serves as the high and
    // prevClose as the low and the open.
    void SetQuote(const char* code, int market, float prevClose, float last) {
        InstrumentRecord* r = store->GetStockByCode(code, market);
        if (!r) std::abort();
        QuoteRecord q{};
        q.prevClose = q.open = prevClose;
        q.last = q.high = last;
        q.low = prevClose;
        q.volume = 300000;
        // Volume is in lots of 100 shares: 300000 lots at 10.05 come to about 301.5 million.
        q.amount = q.volume * 100.0f * last;
        for (int k = 0; k < 5; ++k) q.bidVol[k] = q.askVol[k] = 100u * (k + 1);
        store->SetCurrentQuote(r->market, r->position, &q, nullptr);
    }
    std::string dir;
    std::unique_ptr<StockDataManager> store;
    std::unique_ptr<ZST_UNIT> unit;
};

void BM_QuoteChangeOnAFullChart(benchmark::State& state) {
    Chart c;
    ZST_UNIT& u = *c.unit;
    const UINT index = static_cast<UINT>(u.stockIndex);
    // The baseline copies what the chart holds of minutes.
    std::vector<const MinuteRecord*> arrays = {u.data.minutes};
    // With today's array, the nine past days and two arrays for each of three overlays, the
    // baseline copies 1 + 9 + 6 = 16 arrays.
    for (int d = 0; d < kPastDays; ++d) arrays.push_back(u.overlays.dayBuffers[d].get());
    for (int k = 0; k < 3; ++k) {
        arrays.push_back(u.overlays.raw[k]);
        arrays.push_back(u.overlays.aligned[k]);
    }
    // Whole arrays are copied at their full capacity and not just the 240 filled minutes, so each
    // buffer must hold kMaxMinuteRecords.
    constexpr std::size_t kArray = sizeof(MinuteRecord) * kMaxMinuteRecords;
    // Allocated before the timing, so the baseline measures copying alone.
    std::vector<std::uint8_t> copy(arrays.size() * kArray);
    benchpair::Run(
        state,
        [&] {
            // The stored quote stays the same between runs, so each message does the same work and
            // the chart does not grow.
            u.ProcessMsg(UNIT_STOCK_UPDATED, index, 0);
            benchmark::DoNotOptimize(u.layout.priceHalfRange);
        },
        [&] {
            for (std::size_t a = 0; a < arrays.size(); ++a)
                std::memcpy(copy.data() + a * kArray, arrays[a], kArray);
            benchmark::DoNotOptimize(copy.data());
        });
    // Checks that the timed path did what it claims: the newest minute was rewritten and not
    // appended, leaving 240, and the indicator input covers 240 * 10 = 2400 minutes. A message
    // that was ignored could otherwise pass as a very fast one.
    if (u.data.recordCount != kPerDay || u.indicatorInputCount != kPerDay * (kPastDays + 1)) std::abort();
    state.counters["minutes"] = kPerDay * (kPastDays + 1);
}
QOVA_PAIR(BM_QuoteChangeOnAFullChart);

}  // namespace
