#include "app/frame/alert_engine.h"

#include <cstring>
#include <vector>
#include <stop_token>

#include "comm/ext_host.h"
#include "comm/main_frame_replies.h"
#include "core/globals.h"
#include "core/instrument_store.h"

AlertEngine::AlertEngine() = default;
AlertEngine::~AlertEngine() { Stop(); }

bool AlertEngine::Start(HWND frame) {
    if (running_.load()) return false;
    frame_ = frame;
    running_ = true;
    const bool started = thread_.Start(
        [this](std::stop_token stop) {
            std::unique_lock<std::mutex> hold(lock_);
            // Nothing to test yet: the thread waits for its stop.
            wake_.wait(hold, stop, [] { return false; });
            return 0;
        },
        "qova-alerts");
    if (!started) running_ = false;
    return started;
}

void AlertEngine::Stop() {
    if (!running_.load()) return;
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

AlertEngine& GetAlertEngine() {
    static AlertEngine engine;
    return engine;
}

void InstallAlertEngineHooks() {
    MainFrameReplyHooks& h = GetMainFrameReplyHooks();
    h.checkRadarStock = [](InstrumentRecord* s) { GetAlertEngine().CheckRadarStock(s); };
    h.checkConditionStock = [](InstrumentRecord* s) { GetAlertEngine().CheckConditionStock(s); };
    // The extended host's alert rows: the same checks for the instruments the store knows.
    GetExtFrameHooks().radarRows = [](const ExtListKey* keys, int n) {
        if (!g_MainFrameReady.load() || !g_pStockDataManager || keys == nullptr) return;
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
