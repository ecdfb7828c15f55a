#pragma once
// The alert engine at its least, as the main frame makes it: the thread that
// the frame starts at its creation and stops when it goes, and the two checks
// the alert-quote replies hand each row to. The checks count the rows only: the
// radar and condition tests are the formula side's.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/records.h"
#include "platform/thread.h"
#include "platform/types.h"
#include "platform/window.h"

class AlertEngine {
public:
    AlertEngine();
    ~AlertEngine();
    AlertEngine(const AlertEngine&) = delete;
    AlertEngine& operator=(const AlertEngine&) = delete;

    // Starts the alert thread for the frame window; false when it runs already
    // or cannot be started.
    bool Start(HWND frame);
    // Asks the thread to stop and waits for it.
    void Stop();
    bool IsRunning() const { return running_.load(); }
    HWND Frame() const { return frame_; }

    // One row of the alert-quote replies (UI thread).
    void CheckRadarStock(const InstrumentRecord* stock);
    void CheckConditionStock(const InstrumentRecord* stock);
    int RadarChecks() const { return radarChecks_; }
    int ConditionChecks() const { return conditionChecks_; }

private:
    plat::Thread thread_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::atomic<bool> running_{false};
    HWND frame_ = nullptr;
    int radarChecks_ = 0;
    int conditionChecks_ = 0;
};

AlertEngine& GetAlertEngine();
// The alert checks of the frame's alert-quote replies go to the engine.
void InstallAlertEngineHooks();
