#include "grid/grid_services.h"

#include "grid/quote_grid_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_types.h"

void InstallGridServices() {
    UnitClass cls;
    cls.create = [](const UnitCreateInfo& info) -> UnitBase* { return new QuoteGridUnit(&info); };
    cls.setup = [](UnitBase& unit, const UnitSetupCall& call) {
        auto* grid = dynamic_cast<QuoteGridUnit*>(&unit);
        if (!grid || call.op != UnitSetupOp::GridSetup) return;
        // Mode a, the view, an empty rectangle and the unit number; the list of category b.
        grid->Create(call.a, call.view, plat::Rect{}, call.c);
        if (call.b >= 0) grid->SetList(-1, call.b);
    };
    RegisterUnitClass(unit_types::kHqGrid, std::move(cls));
}
