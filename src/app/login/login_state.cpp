/*
 * Holds the start values of the login globals and the two functions that change them as a group.
 * ResetLoginState repeats the start values by hand, so a new global or a changed start value has
 * to be entered in both places.
 */
#include "app/login/login_state.h"

#include <algorithm>

#include "app/login/login_config.h"
#include "comm/comm_globals.h"

int g_LoginTab = 0;
int g_LoginMethod = 0;
std::string g_UserAccount = "GUEST";
int g_SavePass = 0;
std::string g_UserPass;
int g_GuestSession = 1;
int g_OfflineMode = 0;
int g_AutoLoginOnce = 0;
int g_LoginPending = 0;
int g_InitAutoConnectHQ = 0;
int g_LoginAccountMode = 0;
HostConnectTime g_MainConnectTime;
int g_Level2Mode2 = 0;
std::string g_AccountProductName;
std::uint16_t g_LoginInfoNumber = 0;
std::uint32_t g_LoginInfoValue = 0;
std::uint8_t g_LoginKind = 0;

// Switching off leaves g_LoginMethod and g_AccountProductName as they were.
void SetLevel2Mode(bool on) {
    g_Level2Mode = on ? 1 : 0;
    g_Level2Mode2 = on ? 1 : 0;
    g_HasUserHost = on ? 1 : 0;
    if (on) {
        g_LoginMethod = 1;
        g_AccountProductName = kLevel2ProductName;
    }
}

void ResetLoginState() {
    g_LoginTab = 0;
    g_LoginMethod = 0;
    g_UserAccount = "GUEST";
    g_SavePass = 0;
    // Overwrites the characters first, because clear() alone sets the length to 0 and does not
    // wipe the buffer.
    std::fill(g_UserPass.begin(), g_UserPass.end(), '\0');
    g_UserPass.clear();
    g_GuestSession = 1;
    g_OfflineMode = 0;
    g_AutoLoginOnce = 0;
    g_LoginPending = 0;
    g_InitAutoConnectHQ = 0;
    g_LoginAccountMode = 0;
    g_MainConnectTime = HostConnectTime{};
    g_Level2Mode2 = 0;
    g_Level2Mode = 0;
    g_AccountProductName.clear();
    g_LoginInfoNumber = 0;
    g_LoginInfoValue = 0;
    g_LoginKind = 0;
}
