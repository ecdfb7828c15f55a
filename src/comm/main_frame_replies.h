#pragma once
// Replies of the main connection that the main frame decodes itself (its own
// tags 42..50): status-bar and watched quotes, the alert list's quotes, the
// main-force events and the order statistics of stale instruments. The frame
// calls HandleMainFrameReply inside UM_REPLY_ARRIVED; what lies above the
// communication layer (alert engine, views, the monitor window) is reached
// through the hooks. UI thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;
struct InstrumentRecord;

// Messages the frame's reply handling posts.
inline constexpr UINT UM_ALERT_FIRED = 0x880;
inline constexpr UINT UM_STOCK_STATS_UPDATED = 0x8B8;  // wParam running index, to composite views
inline constexpr UINT UM_LIST_DATA_ARRIVED = 0xFE3;    // to the frame itself

// Frame tags of the main host decoded here.
inline constexpr int kTagStatusQuotes = 42;
inline constexpr int kTagAlertQuotes = 43;
inline constexpr int kTagWatchedQuotes = 44;
inline constexpr int kTagEventsKind0 = 45;
inline constexpr int kTagEventsKind1 = 46;
inline constexpr int kTagOrderSummaries = 48;  // 1390
inline constexpr int kTagOrderStats = 49;      // 1395
inline constexpr int kTagWatchedQuotes2 = 50;

inline constexpr int kStatusQuoteRows = 10;
inline constexpr int kAlertQuoteRows = 80;
inline constexpr int kWatchedQuoteRows = 50;
inline constexpr int kStockListIndexes = 80;

// The main-force events of both kinds (32-byte records), read by the monitor
// window and the big-order units.
inline constexpr int kMarketEventSize = 32;
inline constexpr int kMarketEventsPerReply = 100;
inline constexpr int kMarketEventGrowth = 1000;
inline constexpr int kMarketEventIdAt = 11;
struct MarketEventList {
    std::vector<std::uint8_t> records;  // capacity x 32 bytes, zero beyond count
    int count = 0;
    int capacity = 0;
    std::int64_t nextId[2] = {-1, -1};  // from id of the next 1379 request, per kind
    const std::uint8_t* Record(int i) const { return records.data() + static_cast<std::size_t>(i) * kMarketEventSize; }
};
extern MarketEventList g_BigOrderEvents;
// Emptied at each login: no records, both next ids -1.
void ResetMarketEvents();

// Alert switches (user options) and the number of open radar lists.
extern int g_WarnSwitch;
// The condition alert is on; the alert thread and the status window read it.
extern std::atomic<int> g_TjWarnSwitch;
extern int g_AlertHitCount;
// Open units that list the main-force events, per kind (kept by those units).
extern int g_BigOrderUnitsOpen[2];

struct MainFrameReplyHooks {
    // AlertEngine::CheckRadarStock and CheckConditionStock. Default: none.
    std::function<void(InstrumentRecord*)> checkRadarStock;
    std::function<void(InstrumentRecord*)> checkConditionStock;
    // The main-force monitor window (主力监控精灵) while it is open. Default: none.
    std::function<HWND()> mainForceMonitor;
    // Posts to every open composite view (both kinds). Default: none.
    std::function<void(UINT msg, WPARAM wp, LPARAM lp)> postToComViews;
};
MainFrameReplyHooks& GetMainFrameReplyHooks();

// Decodes the reply in the main reply area by its frame tag; false for tags the
// frame does not decode here. Status-bar repaints go through the decoders' hook
// (DecoderHooks().repaintStatusQuotes).
bool HandleMainFrameReply(int tag);
