#pragma once
// The main frame's side of the host links and of other programs: connect
// notices, reconnects after a loss, the automatic and the asked-for re-login,
// the host and information-host commands, the registered messages of the
// information library and the trading client, WM_COPYDATA, the hot keys and
// the keys the frame takes before any view.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame/frame_timers.h"
#include "platform/ipc.h"
#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;
struct InstrumentRecord;
namespace plat {
class Window;
class Menu;
}  // namespace plat

// ---- Program-wide state of the host events ----
extern int g_ReconnectAttempts;  // main-host reconnect attempts since the link was last lost
extern int g_InfoReconnects;     // automatic information-host reconnects of this run (at most 10)
inline constexpr int kMaxInfoReconnects = 10;
// The information library's mine marks are taken for running indexes below 8000
// (g_InfoMineFlags of frame_timers.h).
inline constexpr int kInfoMineMarked = 8000;
// The information-login state the frame shows (100 after the user disconnected).
extern int g_InfoLoginState;
// Date and time the information trees were last told of a connect (UM_TREE_REFRESH 0).
struct HostConnectTime;
extern HostConnectTime g_InfoConnectTime;
// Titles the information library handed over, by slot, and their counts.
inline constexpr int kRollSlots = 5, kRollSlotBytes = 4680;
inline constexpr int kTopSlots = 9, kTopSlotBytes = 7800;
extern char g_RollTitles[kRollSlots][kRollSlotBytes];
extern int g_RollTitleCounts[kRollSlots];
extern char g_TopTitles[kTopSlots][kTopSlotBytes];
extern int g_TopTitleCounts[kTopSlots];

// F1..F4 run the trading functions instead of showing pages.
extern int g_F1F2Trading;
// F6 opens the system layout page of 自选股 (1) instead of its grid category.
extern int g_F6OpensLayout;
// An input takes the keys: Ctrl+1..5 are not the frame's. An edit with the
// focus and the keyboard spirit count without it.
extern int g_InputModeActive;

// Command numbers of the host events.
inline constexpr UINT kCmdConnectQuoteHost = 33297;     // 连接行情主站
inline constexpr UINT kCmdDisconnectQuoteHost = 33298;  // 断开行情主站
inline constexpr UINT kCmdRequestRelogin = 33301;       // posted by the account session
inline constexpr UINT kCmdHostSpeedTest = 33302;        // 主站测速
inline constexpr UINT kCmdDisconnectInfoHost = 33306;   // 断开资讯主站
inline constexpr UINT kCmdCommSettings = 9272;          // 通讯设置
inline constexpr UINT kCmdDropQuoteHost = 9273;         // dropped silently
inline constexpr UINT kFrameTimerSession = 26;          // started by UM_SESSION_TIMER
inline constexpr UINT kSessionTimerMs = 302000;
inline constexpr UINT kFrameTimerInfoCounts = 13;
inline constexpr UINT kCmdSwitcherFirst = 6101;         // the Ctrl+Tab menu's first view

// Texts of the host events.
inline constexpr const char* kTextOfflineNow = "行情连接被断开,进入脱机运行状态!";
inline constexpr const char* kTextQuoteHostDropped = "行情连接被断开!";
inline constexpr const char* kTextInfoHostDropped = "资讯连接被断开!";
inline constexpr const char* kTextConnectQuoteFirst = "请先连接到行情主站!";
inline constexpr const char* kTextRestartUnstable =
    "检测到网络连接不稳定,系统环境可能发生了变化.\r\n\r\n点确定按钮后系统将会退出并重新进入!";
inline constexpr const char* kTextDataInitFailed = "数据初始化错误，程序退出!";
inline constexpr const char* kTextReloginUnknown = "未知错误，请重新连接!";
inline constexpr const char* kTextBossKeyAsk = "此操作将隐藏 [%s]  \n再按同样的键恢复\n\n确认隐藏吗?";

// Connects within 20 seconds: a window starts at its first connect; a connect
// less than 20 s after it, with more than 8 counted, is a burst; every other
// connect is counted, and one 21 s or more after the first clears the window.
class ConnectBurstGuard {
public:
    // A connect at `seconds`; true when it is a burst.
    bool Note(std::int64_t seconds);
    void Reset() { open_ = false, first_ = 0, count_ = 0; }
    int Count() const { return count_; }

private:
    bool open_ = false;
    std::int64_t first_ = 0;
    int count_ = 0;
};

// The instrument the trading client names by a number: the code, and a market
// hint (6 -> 0, 7 -> 1, else -1). A first digit of 3 or more is dropped; a first
// digit n of 0..2 is followed by n pairs of digits, each a letter ('A' + pair),
// then the rest of the digits (n counts as 0 when 2n exceeds what follows).
struct TradeStockCode {
    std::string code;
    int marketHint = -1;
};
TradeStockCode DecodeTradeStockCode(long value);

// A WM_COPYDATA "Command=ChangeCode" (bytes 7..24) of more than 40 bytes: true
// and the code after "CodeList=" (up to 6 characters; the character after the
// '=' is skipped when it is not a digit). Only the first 98 bytes of the data
// are searched, never past its end. `*isChangeCode` tells the command apart from
// other data (the code may still be empty).
bool ParseChangeCode(std::string_view data, std::string* code, bool* isChangeCode);

// The registered name a copy of the terminal in `programFolder` closes on: the
// folder with a blank for each '/', then "_CLOSECLIENT".
std::string FolderCloseClientName(const std::string& programFolder);

// The trade-link record filled when the trading client names an instrument.
struct TradeLinkState {
    std::uint8_t market = 0;
    char code[7] = {};
    int pending = 0;        // the quote still has to go to the reply window
    LPARAM replyWindow = 0; // lParam of the request
    plat::RemoteWindow replyTo;  // the asking program's window
    std::uint8_t cleared[116] = {};
};
extern TradeLinkState g_TradeLinkState;
// The quote decoders' offer of a stored quote: when it is the linked instrument's,
// it goes to the trading client's window (when one asked) and the link is served.
struct QuoteRecord;
void OfferTradeLinkQuote(int market, const char* code, const QuoteRecord& quote);

// Services the events use of subsystems built elsewhere. Defaults do the least
// their callers need; each says what it leaves out.
struct FrameEventHooks {
    // Shows the instrument in the composite view. Default: the views' gotoStockEx
    // service when installed, else the program-wide current instrument only.
    std::function<void(const InstrumentRecord* record, int market)> gotoStock;
    // The user-data module's third operation (Level-2 disconnects). Default: nothing
    // (the module's meaning is its own; nothing is passed or read back).
    std::function<void()> userCommNotice;
    // Shows a page of the composite view (F1..F4). Default: UM_SHOW_PAGE_OF_STOCK
    // to the active composite view, else nothing.
    std::function<void(int page)> showComPage;
    // Runs a function number (F-keys with the trading option). Default: nothing.
    std::function<void(int function)> runFunction;
    // The composite view's own Esc handling: true when it used the key.
    // Default: CComView::HandleEscape, CComView2::SendEscapeToActiveUnit.
    std::function<bool(plat::Window* view)> viewHandlesEscape;
    // The custom-layout view has an earlier layout page to go back to (6657 follows).
    // Default: none.
    std::function<bool(plat::Window* view)> layoutViewHasPrevious;
    // The frame's dialog bar redraws after a menu (0x4C8). Default: none.
    std::function<void()> menuLoopEnded;
    // The companion information program's window, when one introduced itself
    // (WM_COPYDATA with dwData 7 goes there). Default: none.
    std::function<plat::RemoteWindow()> companionWindow;
    // Opens the rolling-information bar (new titles came). Default: command 33335
    // posted to the frame while the bar is not shown.
    std::function<void()> openRollInfoBar;
};
FrameEventHooks& GetFrameEventHooks();
void ResetFrameEventHooks();

// What a test can see of the frame's events.
struct FrameEventLog {
    std::vector<std::string> reloginSteps;  // step names of the last successful re-login
    std::vector<std::string> escapeSteps;   // the Esc chain's steps
    std::vector<int> pagesShown;            // F-key pages
    int reloadsSent = 0;
};
FrameEventLog& GetFrameEventLog();

// Restores the events' program-wide state (tests, a new frame).
void ResetFrameEvents();
