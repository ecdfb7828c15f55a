#include "modules/run_modules.h"

namespace {
bool g_brokerLoaded = false;
std::vector<std::string> g_calls;
}  // namespace

bool BrokerModuleLoaded() { return g_brokerLoaded; }

void QS_MainFrameCreated(HWND, int flags) {
    if (!g_brokerLoaded) return;
    g_calls.push_back("QS_MainFrameCreated(" + std::to_string(flags) + ")");
}

void VYN_MainFrameCreated(HWND, int flags) { g_calls.push_back("VYN_MainFrameCreated(" + std::to_string(flags) + ")"); }

void VYN_MakeWebPage(int table, int count, int lightBackground) {
    g_calls.push_back("VYN_MakeWebPage(" + std::to_string(table) + "," + std::to_string(count) + "," +
                      std::to_string(lightBackground) + ")");
}

namespace runmodules {
void LoadFakeBrokerModule(bool loaded) { g_brokerLoaded = loaded; }
std::vector<std::string> Calls() { return g_calls; }
void Reset() {
    g_brokerLoaded = false;
    g_calls.clear();
}
}  // namespace runmodules
