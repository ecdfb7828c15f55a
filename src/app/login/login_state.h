#pragma once
// The login state that the login dialog keeps and the rest of the program reads
// (the ini keys behind it are those of login_config.h).
#include <cstdint>
#include <string>

extern int g_LoginTab;              // 0 the advanced (account) login, 1 the free login; start-up presets it
extern int g_LoginMethod;           // 0 guest, 1 registered user (user.ini [Other] LastLoginType)
extern std::string g_UserAccount;   // user name, 49 bytes; "GUEST" for guests
extern int g_SavePass;              // remember the password
extern std::string g_UserPass;      // password of the current login (49 bytes); never logged or shown
extern int g_GuestSession;          // 1 until a registered user other than "GUEST" finished a login
extern int g_OfflineMode;           // 1 when the login dialog ended with "脱机运行"
extern int g_AutoLoginOnce;         // the main frame asks the next login dialog to press its login button
extern int g_LoginPending;          // 1 from the connect until the host accepted the user
extern int g_InitAutoConnectHQ;     // winyyb.cfg [YYB] InitAutoConnectHQ (start-up reads it)
// The mode a re-login dialog is created with (the main frame's choice); a lost
// link before the opening clears it.
extern int g_LoginAccountMode;
// Date (YYYYMMDD) and time (hhmmss) of the main host's last connect.
struct HostConnectTime {
    int date = 0;
    int time = 0;
};
extern HostConnectTime g_MainConnectTime;
extern int g_Level2Mode2;           // the account is served by the account module (Level-2)
// The product name the account module is given for the Level-2 login.
extern std::string g_AccountProductName;
inline constexpr const char* kLevel2ProductName = "ubinotwb8";

// What the user-data module reports of the login (its login-state fields): a
// 16-bit number and a 32-bit value of the login information and the login kind.
// No module of this build fills them: they stay 0.
extern std::uint16_t g_LoginInfoNumber;
extern std::uint32_t g_LoginInfoValue;
extern std::uint8_t g_LoginKind;

// The Level-2 mode of the login. On: g_Level2Mode, g_Level2Mode2 and
// g_HasUserHost become 1, the login method registered user, and the account
// module's product name kLevel2ProductName. Off: the three are cleared.
void SetLevel2Mode(bool on);

// Every value above back to its start value (tests).
void ResetLoginState();
