#pragma once
// Registers the intraday chart classes in the unit framework's constructor
// table (ZST_UNIT as unit type 0, TICKZST_UNIT as type 19), and the range
// statistics dialog as the chart's range opener. The application calls it once at start-up.
void RegisterIntradayUnits();
