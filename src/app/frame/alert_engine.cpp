/*
 * Keeps the list of instruments under alert and runs the thread that goes with it. BuildStockList
 * reads the alert table under the table lock, turns its codes into store indexes and passes them
 * to SetStockList. InstallAlertEngineHooks routes reply rows to the two check counters. The thread
 * itself only waits until Stop ends it.
 */
#include "app/frame/alert_engine.h"

#include <algorithm>
#include <cstring>
#include <stop_token>

#include "comm/ext_host.h"
#include "comm/main_frame_replies.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/user_options.h"

std::atomic<int> g_AlertPassCount{0};

AlertEngine& GetAlertEngine() {
    static AlertEngine engine;
    return engine;
}

AlertEngine::AlertEngine() : list_(kAlertListMax, kAlertNoStock) {}
// The thread uses waitLock_ and wake_, which are destroyed before thread_, so it has to be joined
// here first.
AlertEngine::~AlertEngine() { Stop(); }

void AlertEngine::SetStockList(const std::vector<std::uint16_t>& indexes) {
    // Wiping everything first leaves no old tail: after ten entries, a new list of three has
    // 0xFFFF from entry 3 on.
    std::fill(list_.begin(), list_.end(), kAlertNoStock);
    count_ = static_cast<int>(std::min<std::size_t>(indexes.size(), kAlertListMax));
    std::copy_n(indexes.begin(), count_, list_.begin());
}

void AlertEngine::BuildStockList() {
    std::vector<std::uint16_t> indexes;
    {
        std::lock_guard<std::mutex> lock(tableLock_);
        StockDataManager* store = g_pStockDataManager;
        // Bounded by both the table's real size and its limit: a count of 50 over 20 records reads
        // 20.
        const int n = std::clamp(g_AlertStockCount, 0,
                                 static_cast<int>(std::min<std::size_t>(g_AlertStocks.size(), kMaxAlertStocks)));
        for (int i = 0; store != nullptr && i < n; ++i) {
            const AlertStockRecord& a = g_AlertStocks[static_cast<std::size_t>(i)];
            // One byte longer than the field, so a code that fills it still ends in a zero.
            char code[sizeof a.code + 1] = {};
            std::memcpy(code, a.code, sizeof a.code);
            const int index = store->GetIndexByCode(code, a.market);
            // 0xFFFF marks an unused entry, and larger indexes would not fit 16 bits.
            if (index < 0 || index >= kAlertNoStock) continue;
            const auto x = static_cast<std::uint16_t>(index);
            // The first occurrence keeps its place: 7, 3, 7 becomes 7, 3.
            if (std::find(indexes.begin(), indexes.end(), x) == indexes.end()) indexes.push_back(x);
        }
    }
    SetStockList(indexes);
    ++builds_;
}

std::vector<int> AlertEngine::UsedStocks() const {
    return std::vector<int>(list_.begin(), list_.begin() + count_);
}

void AlertEngine::OnNotify(WPARAM, LPARAM) { ++notifications_; }

// The thread, historyMinutes and the check counters are left as they are.
void AlertEngine::Reset() {
    SetStockList({});
    builds_ = 0;
    notifications_ = 0;
    quotesAnyTime = false;
}

bool AlertEngine::Start(HWND frame) {
    if (running_.load()) return false;
    frame_ = frame;
    // Set before the thread starts and taken back below if the start fails.
    running_ = true;
    const bool started = thread_.Start(
        [this](std::stop_token stop) {
            std::unique_lock<std::mutex> hold(waitLock_);
            // Nothing to test yet: the thread waits for its stop.
            wake_.wait(hold, stop, [] { return false; });
            return 0;
        },
        "qova-alerts");
    if (!started) {
        running_ = false;
        frame_ = nullptr;
    }
    return started;
}

void AlertEngine::Stop() {
    if (!running_.load()) return;
    // The request must precede the join, since nothing else ends the thread's wait.
    thread_.RequestStop();
    thread_.Join();
    running_ = false;
    frame_ = nullptr;
}

void AlertEngine::CheckRadarStock(const InstrumentRecord* stock) {
    if (stock) ++radarChecks_;
}

void AlertEngine::CheckConditionStock(const InstrumentRecord* stock) {
    if (stock) ++conditionChecks_;
}

void InstallAlertEngineHooks() {
    MainFrameReplyHooks& h = GetMainFrameReplyHooks();
    h.checkRadarStock = [](InstrumentRecord* s) { GetAlertEngine().CheckRadarStock(s); };
    h.checkConditionStock = [](InstrumentRecord* s) { GetAlertEngine().CheckConditionStock(s); };
    // The extended host's alert rows: the same checks for the instruments the store knows.
    GetExtFrameHooks().radarRows = [](const ExtListKey* keys, int n) {
        if (!g_MainFrameReady.load() || !g_pStockDataManager || keys == nullptr) return;
        // All keys are resolved first, so the radar checks of the whole batch run before its
        // condition checks.
        std::vector<InstrumentRecord*> known;
        for (int i = 0; i < n; ++i) {
            char code[10];
            std::memcpy(code, keys[i].code, 9);
            code[9] = '\0';
            const int index = g_pStockDataManager->GetIndexByCode(code, keys[i].market);
            if (InstrumentRecord* r = index >= 0 ? g_pStockDataManager->GetStockByIndex(index) : nullptr)
                known.push_back(r);
        }
        if (g_WarnSwitch != 0 || g_AlertHitCount >= 1)
            for (InstrumentRecord* r : known) GetAlertEngine().CheckRadarStock(r);
        if (g_TjWarnSwitch != 0)
            for (InstrumentRecord* r : known) GetAlertEngine().CheckConditionStock(r);
    };
}
