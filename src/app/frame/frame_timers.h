#pragma once
// The main frame's timers: what keeps the host links alive and the program-wide
// quotes, alert lists and information counts fresh. The ticks run in
// CMainFrame::OnTimer (frame_timers.cpp) on the UI thread; the pieces that need
// no window (the row lists, the alert walk, the toolbar's auto-hide rule) are
// free functions here so that tests and benchmarks reach them.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

class AlertEngine;
class StockDataManager;

// Timer ids and periods (ms) of the frame.
namespace frametimer {
inline constexpr UINT_PTR kNotices = 1, kMarketEvents = 2, kDayChange = 3, kQueuePump = 4, kLinks = 5,
                          kLinkWatch = 6, kZxgQuotes = 7, kAlertQuotes = 8, kStaleSummaries = 9,
                          kStaleStats = 10, kLayoutPlay = 12, kInfoMines = 13, kRelogin = 26, kAutoHide = 27,
                          kTradeStrategies = 30, kKeyboardSpirit = 100;
struct Period {
    UINT_PTR id;
    UINT ms;
};
// What the creation starts, in this order.
inline constexpr Period kStarted[] = {{1, 5000}, {2, 4000}, {3, 3000},  {4, 100},   {5, 10000}, {6, 1000},
                                      {7, 10000}, {8, 5000}, {9, 8000}, {10, 8000}, {13, 3000}, {27, 200}};
inline constexpr UINT kInfoMinesSlowMs = 20000;
}  // namespace frametimer

// Reply tags of the frame's own requests.
inline constexpr int kTagNoticeStamps = 40;
inline constexpr int kTagSelectSignals = 51;

// Block sizes of the rotating lists.
inline constexpr int kZxgQuoteBlock = 50;
inline constexpr int kAlertBlockRows = 80;
inline constexpr int kStaleStocksMax = 80;
inline constexpr int kInfoMineFirstStep = 80;
inline constexpr int kInfoMineStep = 20;
inline constexpr int kInfoMineMaxAsk = 80;

// Information-mine counts by running index; 0 or less: not known yet. Sized for
// every running index below 10000 (the exchanges); the library's answers fill it.
inline constexpr int kInfoMineSlots = 10000;
extern std::int16_t g_InfoMineFlags[kInfoMineSlots];
// The selection-signal switch: the signal table is asked every sixth notice tick.
extern int g_SelectSignalSwitch;

// The 盯盘精灵 window shows 自选股 quotes while it is shown (CMainFrame::IsGNShown).
// Its window is the auxiliary commands'; until they register one, none is shown.
struct FrameTimerHooks {
    std::function<bool()> gnShown;
    // Timer 30 (the trading strategies; a trading module starts it): the module's
    // strategy switch, and its checks run on every tick. Empty: off, nothing checked.
    std::function<bool()> tradeStrategiesOn;
    std::function<void(HWND frame)> checkTradeStrategies;
};
// The warrants of timer 30: running indexes of up to `max` instruments of types 1
// and 12 whose name does not start with "E", in store order.
std::vector<int> CollectWarrants(const StockDataManager* store, int max);
inline constexpr int kTradeWarrantsMax = 50;
FrameTimerHooks& GetFrameTimerHooks();

// The timers' own counters and positions.
struct FrameTimerState {
    int tick1 = 0;  // each counts modulo 30000
    int tick2 = 0;
    int tick5 = 0;
    int tick30 = 0;
    int lastMinute = 0;  // local minute of day timer 3 saw last (0 at start)
    std::uint16_t mineScanPos = 0;
    std::uint16_t mineScanStep = kInfoMineFirstStep;
    int alertPos = 0;
    std::int16_t zxgPos = 0;
    bool marketRefreshStarted = false;
    int infoConnectAttempts = 100;  // no automatic information connect until reset
    int layoutPlayback = 0;
    bool autoHideSeen = false;      // the toolbar's floating state was taken once
    bool autoHideFloating = false;
    // The Ctrl pop-up menu of the frame is open (its owner sets it): the next tick
    // after Ctrl is released chooses its item and closes it.
    bool ctrlPopupOpen = false;
    // The hover timer of the menu bar's hot tracking (0: none); its owner sets it.
    UINT_PTR menuHoverTimer = 0;
};

// Quote rows of one request pair: home rows (market byte, 6-character code) for
// the main host, extended rows (market byte, 9-character code) for the extended one.
struct QuoteRows {
    std::vector<std::uint8_t> home;  // 7 bytes a row
    std::vector<std::uint8_t> ext;   // 10 bytes a row
    int HomeCount() const { return static_cast<int>(home.size() / 7); }
    int ExtCount() const { return static_cast<int>(ext.size() / 10); }
    bool Holds(int market, const char* code) const;
    void Add(int market, const char* code);
    void Clear() {
        home.clear();
        ext.clear();
    }
};

// One tick's share of the alert list: from pos, instruments in order until 80
// home or 80 extended rows are taken or the list ends; entries without an
// instrument (0xFFFF) and instruments the store lacks are passed over. Returns
// the position after the walk; *reachedEnd when the list ended.
int CollectAlertRows(const std::vector<std::uint16_t>& list, int count, int pos, StockDataManager* store,
                     QuoteRows* rows, bool* reachedEnd);

// The toolbar's auto-hide rule for a docked toolbar. Rectangles in the frame's
// client coordinates; frameWindow is the frame's window rectangle there.
// Returns 1 show, -1 hide, 0 leave as it is.
struct AutoHideInput {
    plat::Rect dock;         // the toolbar's dock bar
    plat::Rect frameWindow;  // the frame window
    plat::Point cursor;
    bool captionBar = false;  // the top band is 34 pixels with the caption bar, else 10
    bool shown = false;
};
int AutoHideDecision(const AutoHideInput& in);

// The day-change rule of timer 3: true when minute m (local) lies more than five
// minutes below the last recorded one.
inline bool DayChanged(int minute, int lastMinute) { return minute < lastMinute - 5; }
