#pragma once
// Archives made by Debian's zip program (package "zip"), for reading what real
// packagers write rather than only our own byte layouts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace ziptest {

// Runs `zip` with the arguments in `workDir`, its standard input read from `stdinPath`
// and its output, through a pipe (so that zip cannot seek back and writes data
// descriptors), copied to `stdoutPath` when given; false when it cannot be started or
// fails.
inline bool RunZip(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                   const std::string& stdinPath = "", const std::string& stdoutPath = "") {
    std::vector<std::string> argv = {"zip"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY, 0);
    int pipeFd[2] = {-1, -1};
    if (!stdoutPath.empty()) {
        if (pipe(pipeFd) != 0) return false;
        posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
        posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
        posix_spawn_file_actions_addclose(&fa, pipeFd[1]);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "zip", &fa, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    bool copied = true;
    if (pipeFd[1] >= 0) {
        close(pipeFd[1]);
        std::FILE* out = rc == 0 ? std::fopen(stdoutPath.c_str(), "wb") : nullptr;
        char buf[8192];
        for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;)
            if (!out || std::fwrite(buf, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) copied = false;
        close(pipeFd[0]);
        if (!out || std::fclose(out) != 0) copied = false;
    }
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return copied && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Looks along PATH without starting the program.
inline bool HaveDebianZip() {
    const char* path = std::getenv("PATH");
    const std::string rest = path ? path : "/usr/bin";
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find(':', start);
        if (end == std::string::npos) end = rest.size();
        std::error_code ec;
        if (end > start &&
            std::filesystem::is_regular_file(std::filesystem::path(rest.substr(start, end - start)) / "zip", ec))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace ziptest
