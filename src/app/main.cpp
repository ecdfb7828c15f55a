// qova: start-up entry. Until the main frame exists, --version and --demo report
// what this build contains.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/build_info.h"
#include "qova_version.h"

namespace {

void PrintVersion() {
    std::printf("qova %s\n", QOVA_VERSION);
    std::printf("%s\n", plat::BuildInfo().c_str());
    std::printf("contains: platform system layer (text, profiles, paths, clock, threads, sockets, processes,\n"
                "          single instance, messages between programs, protected secrets), utility library\n");
    std::printf("not yet: main window, simulated host, quote communication\n");
}

}  // namespace

int main(int argc, char** argv) {
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            PrintVersion();
            return 0;
        }
        if (std::strcmp(argv[i], "--demo") == 0) demo = true;
    }
    PrintVersion();
    if (demo) std::printf("demo: the main window and the simulated host are not built yet\n");
    return 0;
}
