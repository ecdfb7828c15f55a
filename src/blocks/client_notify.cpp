#include "blocks/client_notify.h"

namespace {
std::vector<WPARAM>& Calls() {
    static std::vector<WPARAM> calls;
    return calls;
}
}  // namespace

void PostWmhbClientMessage(WPARAM wp) {
    // The companion programs are not built: the call is recorded only.
    if (Calls().size() < 4096) Calls().push_back(wp);
}

const std::vector<WPARAM>& WmhbClientCalls() { return Calls(); }
void ClearWmhbClientCalls() { Calls().clear(); }
