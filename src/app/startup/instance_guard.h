#pragma once
// One copy of the terminal per program folder. The running copy holds the
// folder's lock (platform/instance.h) for its whole run; a second start in the
// same folder is refused, asked about or let through by the switches of
// connect.cfg. The lock lives in the folder itself, so two folders whose names
// differ only in case stay two folders.
//
// The copies of a two-screen set-up find each other by the titles of their main
// frames, which every copy reports over the message channel between programs
// (no program walks another's windows here); the hot key's switch raises the
// frame of the other copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ipc.h"

namespace plat {
class Window;
}  // namespace plat

struct GuardSwitches {
    int terminalMode = 0;  // [Other] TerminalMode
    int whichScreen = 0;   // [Version] WhichScreen
    int onlyOne = 0;       // [Other] OnlyOne
    bool noDetect = false; // the command line is "nodetect"
};

struct GuardResult {
    bool goOn = false;     // start-up goes on
    bool lockHeld = false; // this copy holds the folder's lock (release it at exit)
};

// The guard step of start-up: takes the folder's lock and decides.
//  - "nodetect", or no copy running: go on;
//  - TerminalMode, or the first screen of two: go on;
//  - OnlyOne: "一个目录下只能运行一个本系统!" (error icon), refused;
//  - else the question (OK / Cancel, warning icon): Cancel refuses.
GuardResult RunInstanceGuard(const std::string& programFolder, const GuardSwitches& sw);

// 1 when a copy runs in the folder, else 0. Leaves no trace.
int IsProgramRunningIn(const std::string& folder);

// ---- The other copy of a two-screen set-up ----------------------------------

// Title prefixes of the two kinds of copy (GBK byte counts 11 and 18).
inline constexpr const char* kMainCopyTitlePrefix = "澄屿策研家V";
inline constexpr const char* kSecondCopyTitlePrefix = "澄屿策研家(第二屏)";

// The title (UTF-8) belongs to a copy of the kind: its first 11 (main) or 18
// (second screen) GBK bytes are the prefix, and it does not contain "属性"
// (property dialogs of the terminal share the prefix).
bool IsScreenCopyTitle(const std::string& title, bool secondScreen);

// A top-level window of a copy as the copy reports it.
struct CopyWindow {
    std::uint64_t window = 0;  // that copy's own id of the window
    std::string title;         // UTF-8
};

// What this copy tells the others: its top-level windows, and how it raises one
// (restore when minimised, bring to the front). Both run on the channel's thread:
// `raise` must hand the work to the UI thread (a posted message).
struct CopyChannelHandlers {
    std::function<std::vector<CopyWindow>()> windows;
    std::function<void(std::uint64_t window)> raise;
    // Every other message (the trading client's, WM_COPYDATA of other programs):
    // its result goes back to the sender. Runs on the channel's thread.
    std::function<LRESULT(const plat::IpcMessage& message)> other;
};

// This copy's end of the channel; one per program.
class ScreenCopyChannel {
public:
    ScreenCopyChannel();
    ~ScreenCopyChannel();
    bool Open(const std::string& programFolder, CopyChannelHandlers handlers);
    void Close();
    bool IsOpen() const;
    // Asks every other copy for its windows, and raises the first whose title
    // is of the wanted kind. True when one was raised; it also answers the
    // screen the pointer moves to (0 main, 1 second).
    bool RaiseOther(bool secondScreen);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The channel of this program (opened by the main frame's start).
ScreenCopyChannel& TheScreenCopyChannel();

// Brings the other copy to the front: from the active frame the second-screen
// copy, else the main-screen copy; the pointer goes to the middle of that
// copy's screen (the second screen lies right of the primary one). Nothing
// when no copy matches.
void SwitchScreenCopy(plat::Window* frame);
