#pragma once
// What formulas, the information library and the modules ask the terminal to
// do (FormulaHostCallback, by function number), the calls that pass through the
// information library and the keyboard spirit (FormulaRemoteCallback), and the
// name-and-price callbacks of the outside modules.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;

// Every call keeps code and market; functions by number (see the .cpp). 1 when
// the function ran or was handed on, 0 when it did not run.
long FormulaHostCallback(const char* code, short market, const char* text, long value, short function, short option,
                         unsigned long param);
// Remote functions 11..22; others 0.
long FormulaRemoteCallback(int function, void* input, int inputLength, void* output, int& outputLength, long param);
// The name (into `name`, 17 bytes), current price and previous close of an
// instrument; each out pointer may be null. Always 1.
long InvestStockInfoCallback(const char* code, short market, char* name, float* price, float* prevClose);
// 22 bytes: u16 decimals, f32 price, previous close, volume, turnover per cent,
// volume ratio. Always 1.
long MarqueeQuoteCallback(const char* code, short market, std::uint8_t* out22);

// The host state the frame's handler reads: the code and market of the last call.
std::string FormulaHostCode();
int FormulaHostMarket();
// Running indexes of functions 14 (at most 8000), 39 (Shenzhen and Shanghai) and
// 59 (extended markets), at most 50 each.
const std::vector<std::int16_t>& FormulaHostList14();
const std::vector<std::int16_t>& FormulaHostList39();
const std::vector<std::int16_t>& FormulaHostList59();
inline constexpr int kHostListMax = 8000;
inline constexpr int kHostQuoteListMax = 50;
// Clears the kept state (tests).
void ResetFormulaHostState();

// The window a refresh job of function 40 reports to: kind 1 the first open grid
// view, 2..5 the main window, otherwise none.
HWND FindHostTargetWindow(int kind);

// Services of the layers above, registered by the application at start-up.
// Until then each does the least: nothing is posted, opened or logged, no grid
// view exists, the trading bar is never full-size, the spirit finds nothing.
struct FormulaHostHooks {
    // Posts UM_FORMULA_HOST_CALL to the frame with its own copy of the request.
    std::function<bool(int kind, const char* code, int market, const std::uint16_t* list, int count,
                       LPARAM param)>
        postHostCall;
    std::function<void(const std::string& link, int mode)> dispatchUrl;  // DispatchInternalUrl
    std::function<bool()> tradeBarFullSize;
    std::function<void()> notifyHomePageViews;
    std::function<void(const std::string& line)> log;  // only while logging is on
    std::function<void(const std::string& key, const std::string& second)> featureHelp;
    std::function<HWND()> firstGridView;
    // VYN_ShowGN of the optional module; empty when the module is not bound.
    std::function<int(int option, unsigned long param)> showGn;
    // Keyboard spirit: pick an instrument (function 11: seven values in, the
    // chosen record's first 20 bytes and the picked kind out); match a text
    // (20); candidates (21); open a hit (22).
    std::function<bool(const std::uint32_t (&values)[4], const std::uint8_t (&bytes)[3], std::uint8_t (&code)[20],
                       std::uint8_t* kind)>
        pickStock;
    std::function<int(const std::string& text, int a, int b, int max, std::uint8_t* out)> spiritMatch;
    std::function<void(std::uint8_t* out, std::uint8_t* out255, std::uint32_t a, std::uint32_t b)> spiritCandidates;
    std::function<void(int kind, const std::string& text)> spiritHit;
};
FormulaHostHooks& GetFormulaHostHooks();

inline constexpr const char* kTextTradeFullScreen = "独立交易方式和交易全屏状态下,不能使用此功能";
inline constexpr UINT kCmdHostHomeRefresh = 5404;
inline constexpr UINT kHostJobMessage40 = 0xFF0;
inline constexpr UINT kHostJobMessage41 = 0xFF2;
inline constexpr UINT kHostJobMessage43 = 0xFF3;
