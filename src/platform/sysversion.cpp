/*
 * Both answers are constants; nothing is asked of the running system.
 */
#include "platform/sysversion.h"

namespace plat {

SystemVersion GetSystemVersion() { return SystemVersion{6, 1}; }
bool MenusAreThemed() { return true; }

}  // namespace plat
