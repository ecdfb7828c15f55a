#pragma once
// "WMHBCLIENT" notices to the companion programs of the screen layout: the
// frame posts one on size (0), minimise (1), restore (2, 3) and move (4). Only
// the screen-layout option 2 sends them; every call is kept for the frame's
// checks.
#include <vector>

#include "platform/types.h"

void PostWmhbClientMessage(WPARAM wp);
// The wParams of the calls so far, oldest first.
const std::vector<WPARAM>& WmhbClientCalls();
void ClearWmhbClientCalls();
