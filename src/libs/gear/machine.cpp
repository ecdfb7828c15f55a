#include "libs/gear/machine.h"

#include <cctype>

#include "platform/paths.h"

namespace gear {

std::string GetNetCardStr(const std::string& sysNetFolder) {
    const std::string folder = plat::WithTrailingSlash(sysNetFolder);
    for (const plat::FoundEntry& e : plat::FindFiles(folder + "*", plat::ListKind::Both)) {
        if (e.name == "lo") continue;
        std::string text;
        if (!plat::ReadWholeFile(folder + e.name + "/address", text)) continue;
        std::string hex;
        for (char c : text) {
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else if (c != ':' && c != '\n')
                break;
        }
        if (hex.size() != 12 || hex.find_first_not_of('0') == std::string::npos) continue;
        return hex;
    }
    return {};
}

int ClassXP(int, int) { return 1; }

}  // namespace gear
