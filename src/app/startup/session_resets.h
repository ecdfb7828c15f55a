#pragma once
// The per-login resets: what start-up does before the instrument store is
// (re)loaded and after, and what the main frame's re-login does again.

// The local caches are cleared, the day package is closed (it opens again on
// its next use), the classification manager and the instrument-event table are
// made anew, and both information-mine caches are emptied.
void ResetSessionStores();
// The product lists when the edition asks for them, then the recently viewed
// instruments ("recentgp.dat" of the user folder).
void LoadSessionLists();
// The classification manager loads its files and quote rules; the current
// instrument is cleared (code "", market 0xFFFF) and the last viewed becomes
// "601398" of Shanghai; the fund-flow history is due again; the whole-market
// refresh times are cleared; the main-force event list is emptied; with the
// extended markets in use, a store not yet holding them reloads their cache.
void ResetQuoteState();

// The file of the recently viewed instruments.
inline constexpr const char* kRecentStocksFile = "recentgp.dat";
