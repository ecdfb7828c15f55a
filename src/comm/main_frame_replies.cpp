#include "comm/main_frame_replies.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "comm/comm_globals.h"
#include "comm/reply_decoders.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/eventloop.h"

MarketEventList g_BigOrderEvents;
int g_WarnSwitch = 0;
std::atomic<int> g_TjWarnSwitch{0};
int g_AlertHitCount = 0;
int g_BigOrderUnitsOpen[2] = {0, 0};

MainFrameReplyHooks& GetMainFrameReplyHooks() {
    static MainFrameReplyHooks hooks;
    return hooks;
}

void ResetMarketEvents() { g_BigOrderEvents = MarketEventList{}; }

namespace {

void RepaintStatusQuotes() {
    const auto& repaint = DecoderHooks().repaintStatusQuotes;
    if (g_MainFrameReady.load() && repaint) repaint();
}

// The instrument of each alert-list row that the store knows.
std::vector<InstrumentRecord*> KnownRows(const ListQuoteRow* rows, int n) {
    std::vector<InstrumentRecord*> out;
    for (int i = 0; i < n; ++i) {
        char code[7];
        std::memcpy(code, rows[i].code, 6);
        code[6] = '\0';
        const int index = g_pStockDataManager->GetIndexByCode(code, rows[i].market);
        if (InstrumentRecord* r = index >= 0 ? g_pStockDataManager->GetStockByIndex(index) : nullptr) out.push_back(r);
    }
    return out;
}

// The radar checks, then the condition checks, of the alert list's rows.
void CheckAlertRows(const ListQuoteRow* rows, int n) {
    if (!g_MainFrameReady.load() || !g_pStockDataManager) return;
    const auto& hooks = GetMainFrameReplyHooks();
    const std::vector<InstrumentRecord*> known = KnownRows(rows, n);
    if ((g_WarnSwitch != 0 || g_AlertHitCount >= 1) && hooks.checkRadarStock)
        for (InstrumentRecord* r : known) hooks.checkRadarStock(r);
    if (g_TjWarnSwitch != 0 && hooks.checkConditionStock)
        for (InstrumentRecord* r : known) hooks.checkConditionStock(r);
}

void AppendMarketEvents(int kind) {
    MarketEventList& ev = g_BigOrderEvents;
    const int announced = DecodeMarketEvents(nullptr, 0);
    if (announced < 1) return;
    const int incoming = std::min(announced, kMarketEventsPerReply);
    if (ev.count + incoming > ev.capacity) {
        const int capacity = ev.count + incoming + kMarketEventGrowth;
        try {
            ev.records.resize(static_cast<std::size_t>(capacity) * kMarketEventSize, 0);
        } catch (const std::bad_alloc&) {
            return;  // the reply is dropped; the list stays as it was
        }
        ev.capacity = capacity;
    }
    std::uint8_t* end = ev.records.data() + static_cast<std::size_t>(ev.count) * kMarketEventSize;
    const int copied = DecodeMarketEvents(end, ev.capacity - ev.count);
    if (copied <= 0) return;
    ev.count += copied;
    std::uint32_t lastId = 0;
    std::memcpy(&lastId, ev.Record(ev.count - 1) + kMarketEventIdAt, 4);
    ev.nextId[kind] = static_cast<std::int64_t>(lastId) + 1;

    const auto& hooks = GetMainFrameReplyHooks();
    if (hooks.mainForceMonitor)
        if (HWND monitor = hooks.mainForceMonitor()) plat::PostMessage(monitor, UM_ALERT_FIRED, 0, 0);
    if ((g_BigOrderUnitsOpen[0] > 0 || g_BigOrderUnitsOpen[1] > 0) && hooks.postToComViews)
        hooks.postToComViews(UM_ALERT_FIRED, 0, 0);
}

void PostStockListIndexes(int code) {
    std::int16_t list[kStockListIndexes];
    const int n = DecodeStockListData(code, list, kStockListIndexes);
    const auto& hooks = GetMainFrameReplyHooks();
    const HWND frame = g_pMainFrame.load();
    for (int i = 0; i < n; ++i) {
        const WPARAM index = static_cast<WPARAM>(list[i]);
        if (hooks.postToComViews) hooks.postToComViews(UM_STOCK_STATS_UPDATED, index, 0);
        if (frame) plat::PostMessage(frame, UM_LIST_DATA_ARRIVED, index, 0);
    }
}

}  // namespace

bool HandleMainFrameReply(int tag) {
    switch (tag) {
    case kTagStatusQuotes: {
        static FullQuoteRow rows[kStatusQuoteRows];
        DecodeQuoteList(rows, kStatusQuoteRows);
        RepaintStatusQuotes();
        return true;
    }
    case kTagAlertQuotes: {
        static ListQuoteRow rows[kAlertQuoteRows];
        const int n = std::clamp(DecodeQuoteRows(rows, kAlertQuoteRows), 0, kAlertQuoteRows);
        CheckAlertRows(rows, n);
        return true;
    }
    case kTagWatchedQuotes:
    case kTagWatchedQuotes2: {
        // Only the store's quote slots keep the result.
        static FullQuoteRow rows[kWatchedQuoteRows];
        DecodeQuoteList(rows, kWatchedQuoteRows);
        return true;
    }
    case kTagEventsKind0: AppendMarketEvents(0); return true;
    case kTagEventsKind1: AppendMarketEvents(1); return true;
    case kTagOrderSummaries: PostStockListIndexes(1390); return true;
    case kTagOrderStats: PostStockListIndexes(1395); return true;
    default: return false;
    }
}
