#pragma once
// What the utility library tells of the machine, and its window-class hook.
#include <string>

namespace gear {

// The text of the machine's network card: the hardware address of the first
// interface (by name) that is not the loopback and has a non-zero address, as
// twelve upper-case hexadecimal digits; "" when there is none. `sysNetFolder`
// is where the interfaces are listed ("/sys/class/net/" by default; tests point
// it at a folder of their own).
std::string GetNetCardStr(const std::string& sysNetFolder = "/sys/class/net/");

// The skinned-window class hook of the original library. Windows here draw their
// own frames, so there is nothing to hook: it answers 1 and changes nothing.
int ClassXP(int mode, int on);

}  // namespace gear
