#include "libs/info/info_lib.h"

#include <mutex>

namespace {
std::mutex g_mu;
bool g_reachable = false;
bool g_connected = false;
InfoLibCalls g_calls;
constexpr int kMaxMineQuestion = 10000;
}  // namespace

int INFO_IsConnect() {
    std::lock_guard<std::mutex> lock(g_mu);
    return g_connected ? 1 : 0;
}

int INFO_Connect(int) {
    std::lock_guard<std::mutex> lock(g_mu);
    ++g_calls.connects;
    g_connected = g_reachable;
    return g_connected ? 1 : 0;
}

void INFO_DisConnect() {
    std::lock_guard<std::mutex> lock(g_mu);
    ++g_calls.disconnects;
    g_connected = false;
}

void INFO_Uninit() {
    std::lock_guard<std::mutex> lock(g_mu);
    ++g_calls.uninits;
    g_connected = false;
}

int INFO_AskHqMineCount(const std::uint8_t* keys7, int n) {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_connected || n < 0 || n > kMaxMineQuestion || (n > 0 && keys7 == nullptr)) return 0;
    g_calls.mineQuestions.emplace_back(keys7, keys7 + static_cast<std::size_t>(n) * 7);
    return 1;
}

void SetInfoHostReachable(bool on) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_reachable = on;
}

InfoLibCalls InfoLibHistory() {
    std::lock_guard<std::mutex> lock(g_mu);
    return g_calls;
}

void ResetInfoLib() {
    std::lock_guard<std::mutex> lock(g_mu);
    g_reachable = g_connected = false;
    g_calls = {};
}
