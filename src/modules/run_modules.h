#pragma once
// The entries of the maker's run-time modules that the main frame calls once it
// stands: the broker module's (VynQSRun) and the web module's (VYNRun).
//
// Least form: neither module's inner work is built; each call is recorded. The
// broker module counts as loaded only when a test loads the fake one.
#include <string>
#include <vector>

struct HWND__;
using HWND = HWND__*;

bool BrokerModuleLoaded();
void QS_MainFrameCreated(HWND frame, int flags);
void VYN_MainFrameCreated(HWND frame, int flags);
// The web module's page maker: a data table of the plug-ins (3 or 5) with its
// count, and whether the charts' background is light. Recorded only.
void VYN_MakeWebPage(int table, int count, int lightBackground);

namespace runmodules {
void LoadFakeBrokerModule(bool loaded);
// "QS_MainFrameCreated(0)", "VYN_MainFrameCreated(0)", "VYN_MakeWebPage(3,0,1)" in call order.
std::vector<std::string> Calls();
void Reset();
}  // namespace runmodules
