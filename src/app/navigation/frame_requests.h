#pragma once
// Requests the formula engine and plug-ins make of the frame
// (UM_FORMULA_HOST_CALL), the special analyses of the special-function menu and
// the frame's data-maintenance toggles. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

namespace plat {
class CommandTarget;
}

inline constexpr UINT UM_FORMULA_HOST_CALL = 0x1922;

// What one request carries: a copy of the host's state at the time of the call,
// so that a later call cannot change it before the frame runs. Posted as lParam;
// the frame frees it after handling.
struct FormulaHostCall {
    int kind = 0;
    std::string code;                 // the shared current code and market
    int market = 0;
    std::vector<std::uint16_t> list;  // kind 14: running indexes, at most 8000
    LPARAM param = 0;                 // the request's own value (a key, a window ...)
};
inline constexpr int kHostCallListMax = 8000;

// Posts a request to the frame: the list is cut to kHostCallListMax and to
// `count`; false (nothing posted, nothing kept) without a frame.
bool PostFormulaHostCall(int kind, const char* code, int market, const std::uint16_t* list, int count,
                         LPARAM param);
// The frame's handler: runs the request and frees it. lParam null does nothing.
void OnFormulaHostCall(WPARAM wp, LPARAM lp);
// Runs one request (kinds 10..62; others do nothing).
void RunFormulaHostCall(const FormulaHostCall& call);

// The trading client's window that takes the quote of kind 22 (held by handle).
extern HWND g_TradeLinkWindow;
// Kind 22's lookup: the instrument of the shared code and market with the
// market rules (any market outside the exchanges and open funds; 33 and 35
// retried as 34 and 36); -1 when none.
int FindTradeLinkStock(const char* code, int market);

// The special analyses (33701 .. 33714) and 541 on a command target.
void InstallFrameRequestCommands(plat::CommandTarget& frame);
// 541: toggles writing the day data; switching it on clears the local caches
// of the home folder. Only with downloads allowed.
void ToggleDayWriteDisk();
