#pragma once
// "overlap.dat" of the user folder: the overlay choices of the two chart kinds,
// one 898-byte record read whole at start-up and written whole when the main
// frame closes. Bytes 0..448 are the K-line chart's (held in g_OverlaySet),
// 449..897 the intraday chart's (taken into and out of g_ZstOverlays).
#include <cstddef>

inline constexpr std::size_t kOverlayFileSize = 898;

// Reads the file into the K-line record and the intraday list. The on flags of
// both halves are cleared; in the K-line half an entry of a market other than
// Shenzhen or Shanghai loses its code (its count stays). A missing file, or one
// of another length (logged), leaves both as they are. 1 when the file was read.
int LoadOverlaySettings();
// Writes the record with the intraday list put back into its half; false (and
// logged) when it cannot be written, the old file staying as it was.
bool SaveOverlaySettings();
