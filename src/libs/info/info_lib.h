#pragma once
// Our stand-in of the information-service library. No information host exists
// here, so the library never connects on its own: a connect succeeds only
// where a host was made reachable (SetInfoHostReachable), and every other call
// answers 0 and does nothing while it is not connected. Its test mode holds
// titles and diary entries per instrument, answers asks the way the library
// does (a registered message posted to the main frame) and records every call.
// Every call is thread-safe.
#include <cstdint>
#include <string>
#include <vector>

#include "core/mine_titles.h"

struct HWND__;

// One diary entry (104 bytes): the library's; the charts read the date and the text.
#pragma pack(push, 1)
struct ext_ggbw_title {
    std::uint8_t head[12];  // 0
    std::uint32_t date;     // 12: YYYYMMDD
    std::uint8_t mid[8];    // 16
    char text[80];          // 24: zero-terminated, GBK
};
#pragma pack(pop)
static_assert(sizeof(ext_ggbw_title) == 104);

inline constexpr int kMaxGgbwTitles = 1000;

int INFO_IsConnect();
// Tries to connect (mode 1: the automatic connect). 1 connected.
int INFO_Connect(int mode);
void INFO_DisConnect();
void INFO_Uninit();
// Asks for the information-mine counts of n instruments (7-byte keys: market
// byte and 6-character code); the library answers later with its registered
// message. n may be 0. 1 asked, 0 not connected or a bad count.
int INFO_AskHqMineCount(const std::uint8_t* keys7, int n);
// Asks for the mine titles of one instrument (kind 0 today's, 1 history) over
// the dates {from, to} and times {from, to}; answered later by
// "SendMineMessage". 1 asked, 0 not connected or bad arguments.
int INFO_AskMineTitle(int market, const char* code, int kind, const std::uint32_t dates[2],
                      const std::uint32_t times[2]);
// The titles of the last answer: their number, and up to n of them into out
// (answers how many it wrote).
int INFO_GetMineNum();
int INFO_GetMineTitle(int n, ext_info_title* out);
// The diary entries of an instrument (market byte, code) into buf, at most
// max (cut at 1000). Answers the number written.
int INFO_GetGGBWTitle(int market, const char* code, ext_ggbw_title* buf, int max);
// Shows a list in a pane window (the library's own window; here it is recorded).
void INFO_ShowFunc(HWND__* pane, int listKind, int flag1, int flag2, int market, const char* code, int count,
                   const void* titles, const void* diary, int selected, int extra);

// Fills the charts' mine calls (core/mine_titles.h) from this library.
void InstallInfoLibCalls();

// ---- State of the stand-in (the library's own, inspected by tests) ----
void SetInfoHostReachable(bool on);

// One recorded call: its name and its arguments as text, in order.
struct InfoCall {
    std::string name;
    std::vector<std::string> args;
};
struct InfoLibCalls {
    int connects = 0;
    int disconnects = 0;
    int uninits = 0;
    std::vector<std::vector<std::uint8_t>> mineQuestions;  // each question's keys
    std::vector<InfoCall> calls;                            // every call of the test mode
};
InfoLibCalls InfoLibHistory();
// Disconnected, unreachable, no calls recorded, test mode off and empty.
void ResetInfoLib();

// Test mode: connected or not at once, with titles and diary entries per
// instrument. An ask posts "SendMineMessage" to the main frame with wParam =
// the code read as a number from its third character and lParam = the ask
// kind; the answer's titles carry kind + 1 in their second word.
void SetInfoTestMode(bool on);
void SetInfoTestConnected(bool on);
void SetInfoTestTitles(int market, const std::string& code, std::vector<ext_info_title> titles);
void SetInfoTestDiary(int market, const std::string& code, std::vector<ext_ggbw_title> diary);
// Posts the library's registered messages to the main frame.
void InfoTestPostReReadDiary(std::uintptr_t wParam = 0);
void InfoTestPostCleanCache();
// The registered message "CleanCacheMineTitle".
unsigned InfoCleanCacheMessage();
