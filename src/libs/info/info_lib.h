#pragma once
// Our stand-in of the information-service library: the part the main frame's
// timers and close call (connection, mine-count questions, shutdown). No
// information host exists here, so a connect succeeds only where a host was
// made reachable (SetInfoHostReachable); every call is thread-safe.
#include <cstdint>
#include <vector>

int INFO_IsConnect();
// Tries to connect (mode 1: the automatic connect). 1 connected.
int INFO_Connect(int mode);
void INFO_DisConnect();
void INFO_Uninit();
// Asks for the information-mine counts of n instruments (7-byte keys: market
// byte and 6-character code); the library answers later with its registered
// message. n may be 0. 1 asked, 0 not connected or a bad count.
int INFO_AskHqMineCount(const std::uint8_t* keys7, int n);

// ---- State of the stand-in (the library's own, inspected by tests) ----
void SetInfoHostReachable(bool on);
struct InfoLibCalls {
    int connects = 0;
    int disconnects = 0;
    int uninits = 0;
    std::vector<std::vector<std::uint8_t>> mineQuestions;  // each question's keys
};
InfoLibCalls InfoLibHistory();
// Disconnected, unreachable, no calls recorded.
void ResetInfoLib();
