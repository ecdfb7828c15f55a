#pragma once
// The shared program state that start-up prepares before anything is loaded:
// the clock check, the fixed title, the edition's defaults, the state-flag block,
// the work buffers and the registered messages between programs.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// The program-wide state-flag block; other subsystems keep flags in its words.
struct StateFlagBlock {
    static constexpr int kWords = 64;
    std::uint32_t words[kWords] = {};  // word 32: the extended host's state word
    int forcedRoll = 0;                // the scrolling status line is forced on
    std::vector<std::uint8_t> buffers[2];
};
extern StateFlagBlock* g_pStateFlags;

// The information-mine work tables (300,000 bytes each) and the 54,600-byte work
// buffer; empty before the shared-state step and after exit.
extern std::vector<std::uint8_t> g_StartupBufA;
extern std::vector<std::uint8_t> g_StartupBufB;
extern std::vector<std::uint8_t> g_StartupWorkBuf;
inline constexpr std::size_t kStartupBufBytes = 300000;
inline constexpr std::size_t kStartupWorkBytes = 54600;

// The fixed title of the login-reply decoder and the status window: the built-in
// product name, whatever the settings read later say.
extern std::string g_TitleBuffer;

// The time of day (hhmmss) read with g_TodayDate.
extern int g_TodayTime;

// ---- Messages between programs ----
// Registered by name; the folder forms carry the program folder (its separators
// as blanks) and reach only the programs of that folder, the plain ones every
// program of the user.
struct RegisteredMessage {
    std::string name;
    UINT id = 0;
    bool folderForm = false;
};
enum RegisteredMessageIndex {
    kRegQueryAccount,      // folder + "Query_Account"
    kRegReturnAccount,     // folder + "Return_Account"
    kRegExitGetmsg,        // folder + "Exit_Getmsg"
    kRegCloseClientFolder, // folder + "_CLOSECLIENT"
    kRegTradeStock,        // "Stock"
    kRegQueryTradeStock,   // "Query_Trade_Stock_Code"
    kRegRefreshAllQuotes,  // "Vyn_Refresh_AllHQ"
    kRegCloseClient,       // "_CLOSECLIENT"
    kRegisteredMessageCount
};
extern RegisteredMessage g_RegisteredMessages[kRegisteredMessageCount];
// Registers the eight messages with the current g_AppPath.
void RegisterProgramMessages();
// The registered name of a folder form: the folder, every separator a blank, and the suffix.
std::string FolderMessageName(const std::string& folder, const std::string& suffix);
// Posts a registered message to the programs it is meant for (the endpoint of
// the program folder for a folder form, every other program of the user for a
// plain one);
// the number of programs that took it.
int PostRegisteredMessage(RegisteredMessageIndex which, WPARAM wp, LPARAM lp);

// ---- The shared-state step ----
// Hooks of the step's two checks (tests set them): whether the local time can be
// read, and the width of the primary screen.
struct SharedStateChecks {
    bool (*clockReadable)() = nullptr;  // null: the platform clock is asked
    int (*screenWidth)() = nullptr;     // null: the platform's metric
};
extern SharedStateChecks g_SharedStateChecks;

// In order: the clock check ("本机时间设置有问题,请检查", FALSE), the 800-pixel
// warning, the fixed title, the edition notice and defaults, the state-flag block
// with today's date, the work buffers and the main-force event list, the
// registered messages. FALSE only when the clock cannot be read.
int InitSharedState();
// Exit: the work buffers, then (later) the state-flag block.
void ReleaseWorkBuffers();
void ReleaseStateFlags();
