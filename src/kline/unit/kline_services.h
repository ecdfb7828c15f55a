#pragma once
// What the application registers of the K-line unit at start-up.

// FXT_UNIT as the class of unit type 1 (units/base/unit_factory.h).
void RegisterKLineUnit();
// StoreBarVolume as the request builders' hook (GetCatalogueHooks().storeBarVolume):
// bars served from local files get their volume, amount and counts from it.
void InstallKLineServices();
