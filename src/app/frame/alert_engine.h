#pragma once
// The alert engine as the main frame holds it: the instrument list its thread
// checks and the frame's alert-quote timer walks, built from the condition-alert
// table, and the lock under which that table changes (the frame edits it, the
// thread reads it); the thread the frame starts at its creation and stops when
// it goes, and the two checks the alert-quote replies hand each row to. The
// checks count the rows only: the radar and condition tests are not built here.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/frame_messages.h"
#include "core/records.h"
#include "platform/thread.h"
#include "platform/types.h"
#include "platform/window.h"

inline constexpr int kAlertListMax = 8000;
inline constexpr std::uint16_t kAlertNoStock = 0xFFFF;

class AlertEngine {
public:
    AlertEngine();
    ~AlertEngine();
    AlertEngine(const AlertEngine&) = delete;
    AlertEngine& operator=(const AlertEngine&) = delete;
    // The lock of g_AlertStocks and g_AlertStockCount.
    std::mutex& TableLock() { return tableLock_; }
    // Rebuilds the list from the alert table's instruments that the store knows,
    // in their order, without repeats; unused entries 0xFFFF.
    void BuildStockList();
    // The list: kAlertListMax entries; the first Count() are in use. UI thread.
    const std::vector<std::uint16_t>& StockList() const { return list_; }
    int Count() const { return count_; }
    // The entries in use as running indexes.
    std::vector<int> UsedStocks() const;
    // Replaces the list (the radar range and alert lines add to it); at most
    // kAlertListMax entries are kept.
    void SetStockList(const std::vector<std::uint16_t>& indexes);
    int Builds() const { return builds_.load(); }
    // A notification of the engine's thread, back on the UI thread.
    void OnNotify(WPARAM wp, LPARAM lp);
    int Notifications() const { return notifications_; }
    void Reset();
    // Minutes of big trades the consecutive-volume history keeps: raised to the
    // largest window the radar options ever saved, never lowered.
    int historyMinutes = 5;
    // Quotes are asked even outside the trading sessions.
    bool quotesAnyTime = false;

    // ---- The thread and the checks ----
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
    mutable std::mutex tableLock_;
    std::vector<std::uint16_t> list_;
    int count_ = 0;
    std::atomic<int> builds_{0};
    int notifications_ = 0;
    plat::Thread thread_;
    std::mutex waitLock_;
    std::condition_variable_any wake_;
    std::atomic<bool> running_{false};
    HWND frame_ = nullptr;
    int radarChecks_ = 0;
    int conditionChecks_ = 0;
};

AlertEngine& GetAlertEngine();
// The frame's alert-pass count: 0 makes the next alert pass request the whole list.
extern std::atomic<int> g_AlertPassCount;
// The alert checks of the frame's alert-quote replies go to the engine.
void InstallAlertEngineHooks();
