#pragma once
// Noticing a broken link and what happens then, and the main frame's timer
// operations that keep the links going (link watch, request-thread wake).
#include <atomic>
#include <functional>
#include <string>

#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;

// Services of the application and main frame that the supervision calls. Until
// the main frame registers its own, the defaults do the least the callers need
// (stated at each member).
struct FrameServices {
    // The main frame is visible. Default: g_pMainFrame is a visible window.
    std::function<bool()> frameVisible;
    // The frame's last active pop-up. Default: the frame itself.
    std::function<HWND()> lastActivePopup;
    // A download dialog of the frame itself reports the failed download. Default: none.
    std::function<bool()> downloadDialogReports;
    // The history-day dialog, when open. Default: none.
    std::function<HWND()> historyDayDialog;
    // Clears the login dialog's account-mode flag. Default: nothing to clear.
    std::function<void()> clearLoginAccountMode;
    // Resets the frame's count of failed reconnect attempts. Default: nothing.
    std::function<void()> resetReconnectFailures;
    // Shows a message that closes itself after `seconds`. Default: TimedMessageDlg over the frame.
    std::function<void(HWND parent, const std::string& text, int seconds)> showTimedMessage;
    // ReloadGridTabsInViews: re-reads the grid tabs and has every open grid view and
    // custom-layout view rebuild its tabs. Default: nothing (no such view is open).
    std::function<void()> reloadGridTabs;
};
void SetFrameServices(FrameServices services);  // empty members take the defaults
const FrameServices& GetFrameServices();

// Connects the extended-market host on demand. Only while extended markets are
// in use (g_HasDS), the main host is online, the extended host is not and no
// extended connect dialog is open, the connect dialog runs modally over the main
// frame (autoConnect: it starts connecting at once). When it ends with OK the
// extended caches are reset, the grid tabs reloaded, the frame's last quote
// refresh forgotten and, on the program's first such connect with the
// extended-data version option set, the frame gets command 9351; answers 1.
// Otherwise answers 0; *ok (may be null) is 0 only when the dialog ran and did
// not connect.
int EnsureExtMarketConnected(int autoConnect, int* ok);
inline constexpr UINT kCmdExtDataVersion = 9351;
// Forgets that the extended host was ever connected on demand (tests, re-start).
void ResetExtConnectOnDemand();

// A link was lost (close notice or link watch): reconnect, re-login later or tell the user.
void ConnectionLost(int hostId);
// Resets the resend state of both connections (a layout change).
void ResetResendStates();

// The main frame's one-second tick (timer 6): counts each online link's silent
// seconds; the main link goes on the 52nd silent tick, the extended one on the 51st.
void LinkWatchTick();
// The main frame's 100 ms tick (timer 4): wakes each online link's request thread
// while its queue is idle.
void WakeIdleRequestThreads();

inline constexpr int kLinkWatchLimit = 50;
inline constexpr int kPreOpenRetrySeconds = 300;  // the timed message's countdown

// The messages of a lost link.
extern const char* const kTextHostInitialising;
extern const char* const kTextDownloadFailed;
extern const char* const kTextConnectFailed;

// Drops the extended-market link: disconnects it when it exists, then the
// extended host is offline and idle (g_ExtHostOnline 0, g_ExtHostState 0).
void DropExtHostConnection();

// ---- The user-account session of Level-2 logins ----
// Once a second on its own thread while the frame is ready: the account's
// session is checked every 20th second (logged in elsewhere: the host link is
// dropped and the user told), a lost session logged in again. Offline, or
// without a Level-2 account, the session is logged out. Windows are reached by
// SendMessage and PostMessage only.
inline constexpr UINT kCmdDropHostLink = 9273;
// The notice waiting to be published by the session loop (null: none). The
// frame's close frees it once the loop has stopped.
struct UserSessionRecord {
    std::string notice;
};
extern std::atomic<UserSessionRecord*> g_pUserSession;
// Frees the waiting notice, if any.
void FreeUserSessionRecord();
// Set by the session loop on each tick while the account is logged in; the
// frame's once-a-minute check reads and clears it.
extern std::atomic<int> g_UserSessionFlag;
inline constexpr UINT kCmdConnectHost = 33301;
class UserSession {
public:
    // show: the shared message box (text, flags) -> the button pressed.
    using ShowFn = std::function<int(const std::string& text, UINT flags)>;
    UserSession(HWND frame, std::string user, ShowFn show = nullptr);
    // Second `tick` of the loop (0 the first). stop: a Cancel loop ends when it turns true.
    void Tick(int tick, const std::function<bool()>& stop = nullptr);
    bool LoggedIn() const { return loggedIn_; }

private:
    HWND frame_;
    std::string user_;
    ShowFn show_;
    bool loggedIn_ = false;
};

// UserSessionThread: the session loop for the frame on a thread of its own;
// false when the user name is empty, the frame is not ready or a loop runs.
bool StartUserSessionThread(HWND frame, const std::string& user);
// Asks the loop to stop and waits at most waitMs; true when it ended.
bool StopUserSessionThread(int waitMs = 5000);
bool UserSessionThreadRunning();
