#pragma once
// The information library: the connection to the information host and what it
// hands the frame (rolling and top titles, information-mine records), reported
// by registered window messages posted to the window it was given.
//
// Our stand-in: no information host is spoken to. A connect succeeds only where
// a host was made reachable (SetInfoHostReachable, test mode); titles and mine
// records are what the test mode was given; the messages are posted when the
// test mode asks. Every call is recorded and thread-safe.
#include <cstdint>
#include <string>
#include <vector>

#include "libs/calc/calc_interface.h"
#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;

// Title slots and their sizes.
inline constexpr int kRollTitleSlots = 5;
inline constexpr int kRollTitleSlotBytes = 4680;
inline constexpr int kRollTitlesPerSlot = 30;
inline constexpr int kTopTitleSlots = 9;
inline constexpr int kTopTitleSlotBytes = 7800;
inline constexpr int kTopTitlesPerSlot = 50;
// One mine record: market byte, code from byte 1 (NUL-padded), mark at byte 7.
inline constexpr int kMineRecordSize = 8;

// The window the library reports to.
void INFO_SetNotifyWindow(HWND window);
// Connects the information host (mode 1: an automatic reconnect). 1 connected.
int INFO_Connect(int mode);
void INFO_DisConnect();
int INFO_IsConnect();
void INFO_Uninit();
// The data date and two values the library keeps for its requests.
void INFO_SetOpenRqinfo(int date, int a, int b);
// Titles of a slot into out (bytes); *count gets their number. 1 when the slot
// holds titles not fetched before, 0 otherwise (also for a slot out of range).
int INFO_GetRollTitle(int slot, char* out, int bytes, int* count);
int INFO_GetTopTitle(int slot, char* out, int bytes, int* count);
// The mine records (kMineRecordSize bytes each) into out, at most maxRecords; their count.
int INFO_GetHqMineCount(std::uint8_t* out, int maxRecords);
// Asks for the information-mine counts of n instruments (7-byte keys: market
// byte and 6-character code); the library answers later with its registered
// message. n may be 0. 1 asked, 0 not connected or a bad count.
int INFO_AskHqMineCount(const std::uint8_t* keys7, int n);
// A data set of a plug-in is ready.
void INFO_AfterDataOK(LPARAM data);

// The three callbacks of the terminal (data, host, remote); the library calls
// them for its own pages. Null leaves a callback unset.
void INFO_RegisterCallBack(calc::FormulaDataCallbackFn data, calc::FormulaHostCallbackFn host,
                           calc::FormulaRemoteCallbackFn remote);
// Initialises the library: owner window, data date, program and home folders,
// configuration file, interface data file, a number and whether the information
// host is in use. The result is not used by the frame; 1.
int INFO_Init(HWND owner, int dataDate, const char* appPath, const char* homePath, const char* configPath,
              const char* uiFile, int number, int hostInUse);
// Tells the library the user: "account|nnnn", a 32-bit value of the login, the
// login kind and the broker id. Never a password.
void INFO_SetLoginName(const char* account, std::uint32_t value, std::uint8_t loginKind, const char* brokerId);

// The colour, font and menu blocks of the current scheme, handed by value.
inline constexpr int kInfoSchemeColours = 40;
struct InfoSchemeColourBlock {
    COLORREF colours[kInfoSchemeColours];
};
#pragma pack(push, 1)
struct InfoSchemeFont {
    char face[40];  // GBK
    std::uint16_t size;
};
struct InfoSchemeFontBlock {
    InfoSchemeFont fonts[3];
};
#pragma pack(pop)
struct InfoSchemeMenuBlock {
    std::uint16_t words[3];
};
static_assert(sizeof(InfoSchemeColourBlock) == 160);
static_assert(sizeof(InfoSchemeFontBlock) == 126);
static_assert(sizeof(InfoSchemeMenuBlock) == 6);
void INFO_Scheme(InfoSchemeColourBlock colours, InfoSchemeFontBlock fonts, InfoSchemeMenuBlock menu);

// Remote calls that pass through the library (the formula remote callback).
// The stand-in has no information host: each is recorded, writes no output
// (the output length becomes 0) and answers 0.
int INFO_CarryoutFunc(int function, const void* input, int inputLength, void* output, int& outputLength, long param);
int INFO_PY_RemoteCall(std::uint32_t window, std::uint32_t message, const char* text, int length, long param);
int INFO_PY_GetRemoteCallResult(void* output, int& outputLength, int flag);
int INFO_PY_GetCJZXTitle(std::uint32_t window, std::uint32_t message, char a, char b, const char* text,
                         std::int32_t value, std::int16_t s1, std::int16_t s2, std::int16_t s3);
int INFO_PY_GetCJZXTitleResult(void* output, int& outputLength, int flag);
int INFO_PY_GetCJZXContent(std::uint32_t window, std::uint32_t message, std::int16_t s1, std::int16_t s2,
                           std::int32_t l1, std::int32_t l2, std::int16_t s3);
int INFO_PY_GetCJZXContentResult(void* output);

// ---- Test mode and the stand-in's own state ----
void SetInfoHostReachable(bool on);
struct InfoLibCalls {
    int connects = 0;
    int disconnects = 0;
    int uninits = 0;
    std::vector<std::vector<std::uint8_t>> mineQuestions;  // each question's keys
    // What the frame handed over at its creation.
    calc::FormulaDataCallbackFn dataCallback = nullptr;
    calc::FormulaHostCallbackFn hostCallback = nullptr;
    calc::FormulaRemoteCallbackFn remoteCallback = nullptr;
    HWND owner = nullptr;
    std::string loginName;
    std::uint32_t loginValue = 0;
    std::uint8_t loginKind = 0;
    std::string brokerId;
    bool schemeGiven = false;
    InfoSchemeColourBlock schemeColours{};
    InfoSchemeFontBlock schemeFonts{};
    InfoSchemeMenuBlock schemeMenu{};
};
InfoLibCalls InfoLibHistory();
// Disconnected, unreachable, nothing to hand out, no calls recorded.
void ResetInfoLib();

namespace infolib {

// The calls made, as "INFO_Connect(1)", "INFO_SetOpenRqinfo(20120217,0,0)" ...
std::vector<std::string> Calls();
void ClearCalls();
// What the library hands out.
void SetRollTitles(int slot, const std::vector<std::string>& titles);  // GBK texts
void SetTopTitles(int slot, const std::vector<std::string>& titles);
void SetMineRecords(const std::vector<std::uint8_t>& records);  // whole 8-byte records
// Posts a registered message of the library ("RollInfoTitleOK" ...) to the notify window.
bool Post(const char* name, WPARAM wp = 0, LPARAM lp = 0);
// As ResetInfoLib.
void Reset();

}  // namespace infolib
