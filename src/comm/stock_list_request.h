#pragma once
// One list request of order statistics for a set of instruments: the frame's
// stale-instrument timers and the quote units call it after setting the
// request id and tag. UI thread only.
#include <cstdint>

// Entries a request holds: 185 of 11 bytes (kinds 0 and 1; with the code and
// count in front, 186 would pass the 2048-byte body) or 292 of 7 bytes.
inline constexpr int kStockListStampedMax = 185;
inline constexpr int kStockListKeyMax = 292;

// kind 0: code 1390 with each instrument's summary stamp; kind 1: code 1395 with
// its statistics stamp; any other kind: code 1398 with bare keys. Unknown
// instruments are skipped. 1 sent, 0 nothing sent (no instrument found, no
// store, no newer protocol, the send refused) and -1 refused because more
// instruments were given than one request holds (nothing is sent then).
int RequestStockListData(const std::int16_t* indexes, int count, int kind);
