#pragma once
// The alert engine as far as the main frame's alert-quote timer reads it: the
// instrument list of the alerts, the walk position kept by the frame, and the
// flag that asks for quotes at any time. The radar and condition tests and the
// alert thread are not built here. UI thread only.
#include <cstdint>
#include <vector>

inline constexpr int kAlertListMax = 8000;
inline constexpr std::uint16_t kAlertNoStock = 0xFFFF;

class AlertEngine {
public:
    AlertEngine();
    // Rebuilds the list from the alert page's instruments (g_AlertStocks) that the
    // store knows, in their order, without repeats; unused entries 0xFFFF.
    void BuildStockList();
    // The list: kAlertListMax entries; the first Count() are in use.
    const std::vector<std::uint16_t>& StockList() const { return list_; }
    int Count() const { return count_; }
    // Replaces the list (the radar range and alert lines add to it); at most
    // kAlertListMax entries are kept.
    void SetStockList(const std::vector<std::uint16_t>& indexes);
    // Quotes are asked even outside the trading sessions.
    bool quotesAnyTime = false;

private:
    std::vector<std::uint16_t> list_;
    int count_ = 0;
};
