/*
 * Moves one fixed-size record between overlap.dat and memory. The first half is used in place in
 * g_OverlaySet, and the second is handed to or fetched from the intraday list. Fields are reached
 * by byte offset, so the record's layout must not change.
 */
#include "app/startup/overlay_settings.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/chart_settings.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "kline/unit/kline_context.h"
#include "platform/paths.h"

static_assert(sizeof(OverlaySetRecord) == kOverlayFileSize);
static_assert(2 * kOverlayHalfSize == kOverlayFileSize);

namespace {

constexpr int kHalfSlots = 3;

std::string OverlayFile() { return g_HomePath + "overlap.dat"; }

std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(&g_OverlaySet); }

}  // namespace

int LoadOverlaySettings() {
    std::string data;
    if (!plat::ReadWholeFile(OverlayFile(), data)) return 0;
    // Checked before anything is copied, so a file of the wrong length changes nothing.
    if (data.size() != kOverlayFileSize) {
        DataLog("overlap.dat: " + std::to_string(data.size()) + " bytes, not " + std::to_string(kOverlayFileSize) +
                "; the overlays start empty");
        return 0;
    }
    std::uint8_t* rec = Bytes();
    std::memcpy(rec, data.data(), kOverlayFileSize);
    rec[0] = 0;
    rec[kOverlayHalfSize] = 0;
    // Only Shenzhen and Shanghai instruments survive a restart of the K-line chart.
    std::int16_t count = 0;
    // Copied bytewise because the field lies at an odd offset.
    std::memcpy(&count, rec + 3, 2);
    // The count comes from the file and is held to 0..3 to keep the loop inside the slots: 7 gives
    // 3, -1 gives 0.
    const int slots = count < 0 ? 0 : (count > kHalfSlots ? kHalfSlots : count);
    for (int i = 0; i < slots; ++i) {
        std::uint16_t market = 0;
        std::memcpy(&market, rec + 5 + 2 * i, 2);
        // Markets lie at 5, 7 and 9, and the codes they belong to start at 11, 18 and 25.
        if (market != 0 && market != 1) rec[11 + 7 * i] = 0;
    }
    LoadZstOverlays(rec + kOverlayHalfSize);
    return 1;
}

bool SaveOverlaySettings() {
    std::uint8_t* rec = Bytes();
    // Must come before the write, which takes both halves from the record.
    SaveZstOverlays(rec + kOverlayHalfSize);
    std::string error;
    if (!plat::WriteFileReplace(OverlayFile(), std::string_view(reinterpret_cast<const char*>(rec), kOverlayFileSize),
                                &error)) {
        DataLog("overlap.dat: not saved (" + error + ")");
        return false;
    }
    return true;
}
