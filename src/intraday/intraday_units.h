#pragma once
// Registers the intraday chart classes in the unit framework's constructor
// table (ZST_UNIT as unit type 0, TICKZST_UNIT as type 19). The application calls it once at start-up.
void RegisterIntradayUnits();
