/*
 * Holds the shared chart settings and copies the manual overlay list between g_ZstOverlays and a
 * byte block the caller owns. Several names are references to one variable, so a write through
 * either name shows in both. ResetChartSettings therefore assigns each variable once and leaves
 * the overlays to ClearZstOverlays.
 */
#include "core/chart_settings.h"

#include <algorithm>
#include <cstring>

#include "core/hq_cache_store.h"
#include "core/user_options.h"

int& g_AdjustType = g_TQType;
int& g_PartAdjust = g_PartTQ;
int& g_PartAdjustStart = g_AdjustStartDate;
int g_MultiDayOn = 0;
int g_MultiDayCount = 1;
int& g_MultiDayPast = g_MultiDayCount;
int g_MultiDayOnHist = 0;
int g_MultiDayPastHist = 1;
int g_ReplaySpeed = 120;
int g_ZstAxisType = 0;
int g_ZstAxisFlip = 0;
int& g_ZstFlipAxis = g_ZstAxisFlip;
int g_FxtAxisFlip = 0;
int g_ZstAutoOverlay = 0;
ZstOverlaySettings g_ZstOverlays;
int g_ZstAxisCentreMode = 0;
int g_AuctionPaneKept = 0;
std::uint16_t g_ChartOrderMode = 0;
std::uint16_t g_ChartOrderCount = 0;
int g_InfoNoticeState = 0;

namespace {
// Three two-byte markets from 5 end at 11, and three seven-byte codes from 11 end at 32.
constexpr int kCountAt = 3, kMarketsAt = 5, kCodesAt = 11, kCodeSize = 7;
}  // namespace

void ClearZstOverlays() {
    g_ZstAutoOverlay = 0;
    g_ZstOverlays = ZstOverlaySettings{};
}

void LoadZstOverlays(const std::uint8_t* half) {
    if (!half)
        return;
    std::int16_t count;
    // The count sits at an odd offset, so it is copied bytewise instead of being read through a
    // cast pointer.
    std::memcpy(&count, half + kCountAt, sizeof(count));
    // A stored 7 becomes 3 and -1 becomes 0, which keeps later loops inside the arrays.
    g_ZstOverlays.count = static_cast<std::int16_t>(std::clamp<int>(count, 0, kMaxZstOverlays));
    for (int i = 0; i < kMaxZstOverlays; ++i) {
        std::memcpy(&g_ZstOverlays.markets[i], half + kMarketsAt + 2 * i, 2);
        std::memcpy(g_ZstOverlays.codes[i], half + kCodesAt + kCodeSize * i, kCodeSize);
        g_ZstOverlays.codes[i][kCodeSize - 1] = '\0';
    }
}

void SaveZstOverlays(std::uint8_t* half) {
    if (!half)
        return;
    half[0] = 0;
    half[1] = half[2] = 0;
    std::memcpy(half + kCountAt, &g_ZstOverlays.count, 2);
    for (int i = 0; i < kMaxZstOverlays; ++i) {
        std::memcpy(half + kMarketsAt + 2 * i, &g_ZstOverlays.markets[i], 2);
        std::memcpy(half + kCodesAt + kCodeSize * i, g_ZstOverlays.codes[i], kCodeSize);
    }
}

void ResetChartSettings() {
    g_AdjustType = 0;
    g_PartAdjust = 0;
    // A YYYYMMDD number, 1 January 2006.
    g_PartAdjustStart = 20060101;
    g_MultiDayOn = 0;
    g_MultiDayCount = 1;
    g_MultiDayOnHist = 0;
    g_MultiDayPastHist = 1;
    g_ZstAxisType = 0;
    g_ZstAxisFlip = 0;
    g_FxtAxisFlip = 0;
    ClearZstOverlays();
    g_ZstAxisCentreMode = 0;
    g_AuctionPaneKept = 0;
    g_ChartOrderMode = 0;
    g_ChartOrderCount = 0;
    g_InfoNoticeState = 0;
    g_ReplaySpeed = 120;
}
