// The cost distribution over 5000 daily bars: a cursor move of one bar (5116,
// resumed from the latest snapshot) beside the full computation of new data
// (5114) as its baseline. The goal: the move costs at most a tenth.
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/globals.h"
#include "kline/cost/cb_unit.h"
#include "kline/unit/kline_context.h"
#include "../pair.h"

namespace {

void BM_CostCursorMoveVsNewData(benchmark::State& state) {
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "qova_cost_bench";
    std::filesystem::create_directories(home);
    g_HomePath = home.string() + "/";
    InstrumentRecord rec{};
    std::strcpy(rec.code, "000001");
    rec.floatShares = 50.0f;
    std::vector<BarRecord> bars(5000);
    for (int i = 0; i < 5000; ++i) {
        BarRecord& b = bars[static_cast<std::size_t>(i)];
        b.date = 20000101 + static_cast<std::uint32_t>(i);
        b.low = 8.0f + 0.002f * static_cast<float>(i % 997);
        b.high = b.low + 0.05f + 0.01f * static_cast<float>(i % 7);
        b.close = b.open = b.low + 0.02f;
        b.volume = 20000u + 131u * static_cast<unsigned>(i % 89);
    }
    UnitCreateInfo info;
    CB_UNIT unit(&info);
    unit.stockIndex = 0;
    unit.stockRecord = &rec;
    KLineChartLink& link = g_KLineLink;
    link.bars = bars.data();
    link.barCount = 5000;
    link.instrument = &rec;
    link.maxY = 20;
    link.minY = 420;
    link.priceMin = 7.9;
    link.priceMax = 10.2;
    link.closeY = 300;
    auto newData = [&] {
        link.bar = 4990;
        unit.ProcessMsg(UNIT_COST_NEW_DATA, 0, 0);
    };
    auto move = [&] {
        // One bar on from wherever the unit stands: always a recomputation.
        link.bar = unit.cursorBar == 4991 ? 4989 : 4991;
        unit.ProcessMsg(UNIT_COST_MOVED, 0, 0);
    };
    newData();
    benchpair::Run(state, move, newData, 0.1);
}
QOVA_PAIR(BM_CostCursorMoveVsNewData);

}  // namespace
