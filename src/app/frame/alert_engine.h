#pragma once
// The alert engine as the main frame holds it: the instrument list its thread
// checks, built from the condition-alert table, and the lock under which that
// table changes (the frame edits it, the thread reads it).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/frame_messages.h"
#include "platform/types.h"

class AlertEngine {
public:
    // The lock of g_AlertStocks and g_AlertStockCount.
    std::mutex& TableLock() { return tableLock_; }
    // Rebuilds the list of instruments to check from the condition-alert table
    // (running indexes of the entries whose instrument the store knows).
    void BuildStockList();
    std::vector<int> StockList() const;
    int Builds() const { return builds_.load(); }
    // A notification of the engine's thread, back on the UI thread.
    void OnNotify(WPARAM wp, LPARAM lp);
    int Notifications() const { return notifications_; }
    void Reset();

private:
    mutable std::mutex tableLock_;
    mutable std::mutex listLock_;
    std::vector<int> list_;
    std::atomic<int> builds_{0};
    int notifications_ = 0;
};

AlertEngine& GetAlertEngine();
// The frame's alert-pass count: 0 makes the next alert pass request the whole list.
extern std::atomic<int> g_AlertPassCount;
