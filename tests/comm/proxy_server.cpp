/*
 * Runs a proxy server program as a child process for a test and takes it down with its helpers.
 * Start spawns it and probes its port until a connect succeeds, Stop signals the whole process
 * group, and both share pid_, which is -1 while no child is held. StartProxyOrSkip turns a failed
 * start into a test result.
 */
#include "proxy_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/socket.h"
#include "platform/thread.h"

extern char** environ;

namespace commtest {

std::uint16_t FreePort() {
    plat::Listener l;
    if (!l.Listen(0).ok()) return 0;
    return l.port();
}

bool ProxyServer::Start(const std::vector<std::string>& argv, std::uint16_t port) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Its own process group, so that the helpers it forks go with it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id, which is why Stop can signal -pid_.
    posix_spawnattr_setpgroup(&attr, 0);
    const int rc = posix_spawn(&pid_, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        pid_ = -1;
        return false;
    }
    for (int i = 0; i < 100; ++i) {  // up to about 3 s for it to listen
        int status = 0;
        // An early exit is reaped here, so pid_ is cleared and Stop has nothing left to signal.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        plat::Socket probe;
        if (probe.Connect("127.0.0.1", port, 30).ok()) return true;
        plat::SleepUnlessStopped(30);
    }
    // The child still runs after this timeout; pid_ is kept so that Stop ends it.
    return false;
}

void ProxyServer::Stop() {
    if (pid_ <= 0) return;
    const pid_t group = pid_;
    kill(-group, SIGTERM);
    bool reaped = false;
    for (int i = 0; i < 300; ++i) {
        // An unreaped leader still counts as a group member, so the emptiness check means
        // something only after this.
        if (!reaped && waitpid(pid_, nullptr, WNOHANG) == pid_) reaped = true;
        if (reaped && kill(-group, 0) != 0) break;  // the group is empty
        plat::SleepUnlessStopped(10);
    }
    kill(-group, SIGKILL);
    if (!reaped) waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

namespace {

void NotStarted(const std::string& why) {
    const char* ci = std::getenv("CI");
    // An empty CI counts as not set.
    if (ci && *ci)
        FAIL() << why << " (CI is set: scripts/setup installs the proxy servers)";
    GTEST_SKIP() << why << " (scripts/setup installs it)";
}

}  // namespace

void StartProxyOrSkip(ProxyServer& server, const std::string& program, const std::vector<std::string>& argv,
                      std::uint16_t port) {
    if (access(program.c_str(), X_OK) != 0)
        return NotStarted(program + " is not installed");
    if (!server.Start(argv, port))
        return NotStarted(program + " could not be started on 127.0.0.1:" + std::to_string(port));
}

}  // namespace commtest
