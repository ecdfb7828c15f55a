/*
 * Gives the unit framework a creator for each of the two intraday chart classes, then lets the
 * range statistics and the chart's user lines install themselves through their own functions.
 */
#include "intraday/intraday_units.h"

#include "intraday/flash_chart.h"
#include "intraday/range_stat_dlg.h"
#include "intraday/zst_unit.h"
#include "intraday/zst_user_lines.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_types.h"

void RegisterIntradayUnits() {
    UnitClass zst;
    zst.create = [](const UnitCreateInfo& info) -> UnitBase* { return new ZST_UNIT(info); };
    RegisterUnitClass(unit_types::kZst, std::move(zst));
    UnitClass flashChart;
    flashChart.create = [](const UnitCreateInfo& info) -> UnitBase* { return new TICKZST_UNIT(info); };
    RegisterUnitClass(unit_types::kTickZst, std::move(flashChart));
    InstallRangeStatistics();
    InstallZstUserLines();
}
