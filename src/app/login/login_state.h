#pragma once
// The login state that the login dialog keeps and the rest of the program reads
// (the ini keys behind it are those of login_config.h).
#include <string>

extern int g_LoginTab;              // 0 the advanced (account) login, 1 the free login; start-up presets it
extern int g_LoginMethod;           // 0 guest, 1 registered user (user.ini [Other] LastLoginType)
extern std::string g_UserAccount;   // user name, 49 bytes; "GUEST" for guests
extern int g_SavePass;              // remember the password
extern int g_Level2Mode2;           // the account is served by the account module (Level-2)
// The product name the account module is given for the Level-2 login.
extern std::string g_AccountProductName;
inline constexpr const char* kLevel2ProductName = "ubinotwb8";

// The Level-2 mode of the login. On: g_Level2Mode, g_Level2Mode2 and
// g_HasUserHost become 1, the login method registered user, and the account
// module's product name kLevel2ProductName. Off: the three are cleared.
void SetLevel2Mode(bool on);

// Every value above back to its start value (tests).
void ResetLoginState();
