// qova-demohost: the simulated quote host on loopback (see Help() below).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ctime>
#include <signal.h>
#include <unistd.h>

#include "hostsim/demo_host.h"
#include "hostsim/ext_host.h"
#include "hostsim/file_answers.h"

namespace {

// Accepts a decimal number only if the whole text is used up: "80x" fails at the x. A number too
// large for long comes back as LONG_MAX and fails the range test. `out` is left alone on failure.
bool ParsePort(const char* text, std::uint16_t& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < 0 || v > 65535) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

constexpr char kUsage[] =
    "usage: qova-demohost [--seed N] [--size M] [--port P] [--relay-port R] [--ext-port E] [--ext-version V] "
    "[--files DIR] [--port-file PATH] [--parent PID]\n";

// Bad arguments end with 2 and the text on stderr; failures while starting end with 1, so a script
// can tell them apart.
int Usage() {
    std::fputs(kUsage, stderr);
    std::fputs("qova-demohost --help tells more.\n", stderr);
    return 2;
}

int Help() {
    std::fputs(kUsage, stdout);
    std::fputs("The simulated quote hosts on 127.0.0.1, serving a deterministic synthetic market.\n"
               "  --seed N         the market's seed (default 1): the same seed gives the same market\n"
               "  --size M         instruments per exchange, 100..20000 (default 120)\n"
               "  --port P         port of the main quote host (default 0: a free one); it also\n"
               "                   answers the speed probe\n"
               "  --relay-port R   also start the relay emulator on port R\n"
               "  --ext-port E     also start the extended-market host on port E\n"
               "  --ext-version V  protocol version the extended host reports, 2.0..3.0 (default 2.18)\n"
               "  --files DIR      serve the system data files of DIR (length, MD5 and pieces)\n"
               "  --port-file PATH once listening, write the main host's port (a decimal line) to\n"
               "                   PATH, through a temporary file renamed over it\n"
               "  --parent PID     end, as on SIGTERM, when process PID is gone (checked each second)\n"
               "  --help           this text\n"
               "Prints the ports it listens on, then serves until SIGINT or SIGTERM.\n",
               stdout);
    return 0;
}

// The port as one decimal line, written whole or not at all: a reader that polls
// for the file never sees a part of it.
bool WritePortFile(const std::string& path, std::uint16_t port) {
    // The temporary file lies beside the target, since rename replaces a file in one step only
    // within a file system. The process id keeps two hosts given the same path from writing to one
    // temporary file.
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return false;
    const bool written = std::fprintf(f, "%u\n", port) > 0;
    // fclose comes first so that the file is closed even after a failed write, and because
    // buffered output may fail only there. The rename runs only when both went well; otherwise the
    // temporary file is removed.
    if (std::fclose(f) != 0 || !written || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// The watched process has ended: it no longer exists, or we were handed to
// another parent (it was ours and has died, even if not yet reaped).
bool ParentGone(pid_t parent, bool wasOurParent) {
    if (wasOurParent && getppid() != parent) return true;
    // Signal 0 delivers nothing and just tests for the process. Another error such as EPERM means
    // it exists, so only ESRCH counts as gone.
    return kill(parent, 0) != 0 && errno == ESRCH;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 0;
    std::uint16_t relayPort = 0;
    bool relay = false;
    std::uint16_t extPort = 0;
    bool ext = false;
    float extVersion = 2.18f;
    unsigned long seed = 1;
    long size = 120;
    std::string files;
    std::string portFile;
    long parent = 0;
    // Options are read left to right and a repeated one overrides the earlier. A value option in
    // last place fails its i + 1 < argc test and ends in Usage.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") return Help();
        if ((a == "--seed" || a == "--size") && i + 1 < argc) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || v < 0 || (a == "--size" && (v < 100 || v > 20000))) return Usage();
            if (a == "--seed") seed = static_cast<unsigned long>(v);
            else size = v;
        } else if (a == "--files" && i + 1 < argc) {
            files = argv[++i];
        } else if (a == "--port-file" && i + 1 < argc) {
            portFile = argv[++i];
            if (portFile.empty()) return Usage();
        } else if (a == "--parent" && i + 1 < argc) {
            char* end = nullptr;
            parent = std::strtol(argv[++i], &end, 10);
            // Zero stands for "no process to watch" below, and kill would take zero or a negative
            // number as a process group.
            if (!end || *end != '\0' || parent <= 0) return Usage();
        } else if (a == "--ext-port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], extPort)) return Usage();
            // A flag of its own is needed because port 0 is a valid argument and cannot mean "not
            // asked for".
            ext = true;
        } else if (a == "--ext-version" && i + 1 < argc) {
            char* end = nullptr;
            const float v = std::strtof(argv[++i], &end);
            // Written as a negated range so that "nan", which strtof accepts, is refused too: its
            // comparisons are false. 2.0 passes and 3.0 does not.
            if (!end || *end != '\0' || !(v >= 2.0f && v < 3.0f)) return Usage();
            extVersion = v;
        } else if ((a == "--port" || a == "--relay-port") && i + 1 < argc) {
            std::uint16_t v = 0;
            if (!ParsePort(argv[++i], v)) return Usage();
            if (a == "--port") port = v;
            else {
                relayPort = v;
                relay = true;
            }
        } else {
            return Usage();
        }
    }

    // Block the stop signals before any thread starts, then wait for one of them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask. Without it a stop signal would end the process by its default
    // action, and the orderly Stop calls at the end would not run.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Set before the host starts, so that the first request already sees the folder.
    if (!files.empty()) hostsim::SetFileFolder(files);
    hostsim::DemoHost host;
    host.SetMarket(std::make_shared<hostsim::SyntheticMarket>(static_cast<std::uint32_t>(seed), static_cast<int>(size)));
    if (!host.Start(port)) {
        std::fprintf(stderr, "qova-demohost: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    hostsim::RelayEmulator relayEmu;
    if (relay && !relayEmu.Start(relayPort)) {
        std::fprintf(stderr, "qova-demohost: cannot listen on 127.0.0.1:%u for the relay\n", relayPort);
        return 1;
    }
    hostsim::ExtHostOptions extOptions;
    extOptions.seed = static_cast<std::uint32_t>(seed);
    extOptions.hostVersion = extVersion;
    hostsim::ExtHost extHost(extOptions);
    if (ext && !extHost.Start(extPort)) {
        std::fprintf(stderr, "qova-demohost: cannot listen on 127.0.0.1:%u for the extended host\n", extPort);
        return 1;
    }
    // Prints the port the host reports, not the argument, because 0 asked for a free one.
    std::printf("qova-demohost: host 127.0.0.1:%u\n", host.port());
    if (relay) std::printf("qova-demohost: relay 127.0.0.1:%u\n", relayEmu.port());
    if (ext) std::printf("qova-demohost: extended host 127.0.0.1:%u\n", extHost.port());
    // Output to a pipe is buffered in blocks, so without the flush a waiting reader would not see
    // the ports while the host serves.
    std::fflush(stdout);
    // Comes after all three starts: once the file appears, the relay and the extended host asked
    // for are listening as well.
    if (!portFile.empty() && !WritePortFile(portFile, host.port())) {
        std::fprintf(stderr, "qova-demohost: cannot write the port file %s\n", portFile.c_str());
        return 1;
    }

    if (parent > 0) {
        const pid_t watched = static_cast<pid_t>(parent);
        // Remembered once at the start. If the watched process was never our parent, or had
        // already gone, a later change of parent says nothing and ParentGone relies on kill alone.
        const bool ours = getppid() == watched;
        const timespec second{1, 0};
        // Tested before the first wait, so a process that has already gone ends the host at once.
        // sigtimedwait returns -1 after a second without a signal, which leads to the next test,
        // and the signal's number on SIGINT or SIGTERM.
        while (!ParentGone(watched, ours)) {
            if (sigtimedwait(&stopSignals, nullptr, &second) >= 0) break;
        }
    } else {
        int sig = 0;
        sigwait(&stopSignals, &sig);
    }
    // Stops in the reverse order of the starts.
    extHost.Stop();
    relayEmu.Stop();
    host.Stop();
    return 0;
}
