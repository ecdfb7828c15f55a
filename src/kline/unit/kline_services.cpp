#include "kline/unit/kline_services.h"

#include "comm/request_catalogue.h"
#include "core/stock_kinds.h"
#include "kline/unit/fxt_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_types.h"

void RegisterKLineUnit() {
    RegisterUnitClass(unit_types::kFxt, UnitClass{[](const UnitCreateInfo& info) -> UnitBase* { return new FXT_UNIT(&info); },
                                                       nullptr});
}

void InstallKLineServices() {
    GetCatalogueHooks().storeBarVolume = [](const InstrumentRecord* r, BarRecord* bar, const QuoteRecord& q,
                                            double volume, int) {
        // The builders know no unit: the instrument's own kind decides, as the
        // unit base decides it (extended instruments count as equities).
        const bool extended = r && r->market >= 2;
        const BOOL equity = extended || (r && IsEquityCode(r->market, r->code)) ? TRUE : FALSE;
        const BOOL index = !extended && r && IsIndexStock(r) ? TRUE : FALSE;
        StoreBarVolume(r, bar, q, volume, equity, index);
    };
}
