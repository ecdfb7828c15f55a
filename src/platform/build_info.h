#pragma once
// What this build of the platform layer was built against, for `qova --version`.
#include <string>

namespace plat {
std::string BuildInfo();
}
