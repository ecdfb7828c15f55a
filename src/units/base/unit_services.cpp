/*
 * Plugs a forwarding lambda for the extension-area kind into the core's hooks.
 */
#include "units/base/unit_services.h"

#include "core/core_hooks.h"
#include "units/base/stock_kind.h"

void InstallUnitServices() { GetCoreHooks().extAreaKind = [](int runningIndex) { return GetExtAreaStockKind(runningIndex); }; }
