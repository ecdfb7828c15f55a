#pragma once
// The information library's mine-title and diary calls (of our stand-in, beside
// info_lib.h): they answer only while the library is connected. The test mode
// holds titles and diary entries per instrument, answers an ask the way the
// library does (a registered message posted to the main frame) and records
// every call. Every call is thread-safe.
#include <cstdint>
#include <string>
#include <vector>

#include "core/mine_titles.h"
#include "libs/info/info_lib.h"

inline constexpr int kMaxGgbwTitles = 1000;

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
void INFO_ShowFunc(HWND pane, int listKind, int flag1, int flag2, int market, const char* code, int count,
                   const void* titles, const void* diary, int selected, int extra);

// Fills the charts' mine calls (core/mine_titles.h) from this library.
void InstallInfoLibCalls();

// ---- Test mode of the mine calls ----
// One recorded call: its name and its arguments as text, in order.
struct InfoCall {
    std::string name;
    std::vector<std::string> args;
};
std::vector<InfoCall> InfoMineCallHistory();
// Test mode on: asks are answered from the titles given below and calls recorded.
void SetInfoTestMode(bool on);
// Connects (a reachable host) or disconnects the library at once.
void SetInfoTestConnected(bool on);
void SetInfoTestTitles(int market, const std::string& code, std::vector<ext_info_title> titles);
void SetInfoTestDiary(int market, const std::string& code, std::vector<ext_ggbw_title> diary);
// Posts the library's registered messages to the main frame.
void InfoTestPostReReadDiary(std::uintptr_t wParam = 0);
void InfoTestPostCleanCache();
// The registered message "CleanCacheMineTitle".
unsigned InfoCleanCacheMessage();
// Test mode off, no titles, diary or calls; the library disconnected as ResetInfoLib does.
void ResetInfoMines();
