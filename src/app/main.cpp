// qova: the terminal. --version reports what this build contains; --demo starts
// the simulated host beside it and logs in to it.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_app.h"
#include "app/startup/log_writer.h"
#include "platform/build_info.h"
#include "qova_version.h"

namespace {

void PrintVersion() {
    std::printf("qova %s\n", QOVA_VERSION);
    std::printf("%s\n", plat::BuildInfo().c_str());
    std::printf("contains: platform layer (system services, windows, painting, dialogs, menus, frames and bars),\n"
                "          utility library, formula engine, market-data core (store, code tables, quotes, dates,\n"
                "          sessions, bar files, caches), host connection, login and system data update, drawing\n"
                "          helper, skinned controls, start-up and exit, the quote grid view;\n"
                "          qova-demohost (simulated host and relay)\n");
}

int Usage(const std::string& error) {
    std::fprintf(stderr, "qova: %s\n", error.c_str());
    std::fputs("usage: qova [--appdir DIR] [--home DIR] [--demo] [--snapshot FILE] [connect | nodetect]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            PrintVersion();
            return 0;
        }
    }
    StartOptions options;
    std::string error;
    if (!ParseStartOptions(argc, argv, options, &error)) return Usage(error);
    int code = 0;
    {
        CMainApp app(std::move(options));
        code = app.Run();
    }
    g_Log.Close();  // the closing line, while everything it needs still exists
    return code;
}
