#pragma once
// Market-wide share figures summed over the stock instruments of the store.

// Sums over the share instruments (types 0, 7, 8, 9, 11, 18) of market 0, of
// market 1, or of both for any other value. out[1] is the float-share total (the
// share capital of an index); out[0] the total shares; out[2..6] are 0 for now.
void MarketShareTotals(int market, float out[7]);
