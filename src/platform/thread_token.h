#pragma once
// For a thread not started by plat::Thread (a listener of its own): the token
// that CurrentStopToken answers on the calling thread from now on.
#include <stop_token>

namespace plat {
void SetCurrentStopToken(std::stop_token token);
}  // namespace plat
