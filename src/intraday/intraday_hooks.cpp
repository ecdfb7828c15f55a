/*
 * Keeps the hook table and the list of recorded requests in function-local statics, built on first
 * use, so the accessors work even during static initialisation; a reset replaces both hooks and
 * empties the list.
 */
#include "intraday/intraday_hooks.h"

namespace {

std::vector<RangeStatRequest>& Recorded() {
    static std::vector<RangeStatRequest> requests;
    return requests;
}

IntradayHooks Defaults() {
    IntradayHooks h;
    h.viewSwitcherShown = [] { return false; };
    // Until the range-statistics dialog exists: keep the request, open nothing.
    h.openRangeStat = [](const RangeStatRequest& r) { Recorded().push_back(r); };
    return h;
}

IntradayHooks& Hooks() {
    static IntradayHooks hooks = Defaults();
    return hooks;
}

}  // namespace

IntradayHooks& GetIntradayHooks() { return Hooks(); }

void ResetIntradayHooks() {
    Hooks() = Defaults();
    Recorded().clear();
}

const std::vector<RangeStatRequest>& RecordedRangeStatRequests() { return Recorded(); }
