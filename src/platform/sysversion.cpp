#include "platform/sysversion.h"

namespace plat {

SystemVersion GetSystemVersion() { return SystemVersion{6, 1}; }

}  // namespace plat
