#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/paths.h"

extern char** environ;

namespace plat {

namespace {

std::mutex g_mutex;
std::vector<pid_t> g_detached;  // started programs nobody waits for
std::vector<std::string> g_opener{"xdg-open"};

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void AddDetached(pid_t pid) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_detached.push_back(pid);
}

bool HasControlChar(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// ---- Process ----------------------------------------------------------------------

Process::~Process() { Detach(); }

Process::Process(Process&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Detach();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

void Process::Detach() {
    if (pid_ > 0) AddDetached(pid_);
    pid_ = -1;
}

bool Process::Terminate() {
    if (pid_ <= 0) return false;
    return ::kill(pid_, SIGTERM) == 0;
}

bool Process::Wait(int timeoutMs, int* exitCode) {
    if (pid_ <= 0) return false;
    // Process ends are real time, not the program's settable clock.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    int pauseMs = 1;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (r == pid_) {
            if (exitCode) *exitCode = ExitCodeOf(status);
            pid_ = -1;
            return true;
        }
        if (r < 0 && errno != EINTR) {
            // Reaped elsewhere or not our child: nothing left to wait for.
            if (exitCode) *exitCode = -1;
            pid_ = -1;
            return true;
        }
        if (r == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            pauseMs = std::min(pauseMs * 2, 20);
        }
    }
}

void ReapFinishedPrograms() {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto done = [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    };
    g_detached.erase(std::remove_if(g_detached.begin(), g_detached.end(), done), g_detached.end());
}

// ---- Starting ----------------------------------------------------------------------

bool StartProgram(const std::vector<std::string>& argv, std::string_view workDir, Process* out,
                  std::string* error) {
    ReapFinishedPrograms();
    if (argv.empty() || argv[0].empty()) {
        SetError(error, "no program given");
        return false;
    }
    for (const std::string& a : argv) {
        if (a.find('\0') != std::string::npos) {
            SetError(error, "an argument holds a NUL byte");
            return false;
        }
    }
    std::string program = argv[0];
    bool byPath = program.find('/') != std::string::npos;
    if (byPath) {
        std::string resolved = ResolveExisting(program);
        if (resolved.empty()) {
            SetError(error, "program not found: \"" + program + "\"");
            return false;
        }
        program = resolved;
    }
    std::string dir;
    if (!workDir.empty()) {
        dir = ResolveExisting(workDir);
        if (dir.empty() || !FolderExists(dir)) {
            SetError(error, "working folder not found: \"" + std::string(workDir) + "\"");
            return false;
        }
    }

    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The terminal's ignored signals (SIGPIPE for sockets) and its mask must not carry over.
    sigset_t all, none;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // Descriptors opened without close-on-exec (by any library) stay with us.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    pid_t pid = -1;
    int rc = byPath ? posix_spawn(&pid, program.c_str(), &actions, &attr, cargv.data(), environ)
                    : posix_spawnp(&pid, program.c_str(), &actions, &attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        SetError(error, "cannot start \"" + program + "\": " + std::strerror(rc));
        return false;
    }
    if (out) {
        *out = Process();
        out->pid_ = pid;
    } else {
        AddDetached(pid);
    }
    return true;
}

// ---- Windows command lines ---------------------------------------------------------

std::vector<std::string> SplitWindowsCommandLine(std::string_view cmd) {
    std::vector<std::string> out;
    std::size_t i = 0;
    const std::size_t n = cmd.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && isBlank(cmd[i])) ++i;
    if (i >= n) return out;

    // The program name: quotes toggle and are dropped, backslashes are path separators.
    std::string prog;
    bool inQuotes = false;
    while (i < n && (inQuotes || !isBlank(cmd[i]))) {
        if (cmd[i] == '"')
            inQuotes = !inQuotes;
        else
            prog += cmd[i];
        ++i;
    }
    out.push_back(std::move(prog));

    for (;;) {
        while (i < n && isBlank(cmd[i])) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            char c = cmd[i];
            if (c == '\\') {
                std::size_t slashes = 0;
                while (i < n && cmd[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && cmd[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even run leaves the quote to the next round as a delimiter.
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && cmd[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && isBlank(c)) break;
            arg += c;
            ++i;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

std::string QuoteWindowsArgument(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);
    std::string out = "\"";
    std::size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            out.append(slashes * 2 + 1, '\\');
        } else {
            out.append(slashes, '\\');
        }
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    out += '"';
    return out;
}

bool StartCommandLine(std::string_view commandLine, std::string_view workDir, Process* out, std::string* error) {
    std::vector<std::string> argv = SplitWindowsCommandLine(commandLine);
    if (argv.empty() || argv[0].empty()) {
        SetError(error, "empty command line");
        return false;
    }
    std::replace(argv[0].begin(), argv[0].end(), '\\', '/');
    return StartProgram(argv, workDir, out, error);
}

bool StartProgramInItsFolder(std::string_view programPath, std::string_view arguments, Process* out,
                             std::string* error) {
    std::string path(programPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string cmd = "\"" + path + "\"";
    if (!arguments.empty()) cmd += " " + std::string(arguments);
    std::string folder = FolderOf(path);
    return StartCommandLine(cmd, folder, out, error);
}

// ---- The desktop opener ---------------------------------------------------------------

bool DesktopOpenTarget(std::string_view target, std::string& argument, std::string* error) {
    std::string_view t = target;
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    if (t.empty()) {
        SetError(error, "nothing to open");
        return false;
    }
    if (HasControlChar(t)) {
        SetError(error, "refused: the text holds control characters");
        return false;
    }
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://"),
                                    std::string_view("mailto:")}) {
        if (StartsWithNoCase(t, scheme)) {
            if (t.size() == scheme.size()) {
                SetError(error, "refused: an address without anything after the scheme");
                return false;
            }
            argument = std::string(t);
            return true;
        }
    }
    // Anything else with a scheme ("file:", "javascript:", "smb://", "C:") is refused;
    // what is left must be a local regular file.
    std::string resolved = ResolveExisting(t);
    struct stat st;
    if (resolved.empty() || t.find(':') != std::string_view::npos || ::stat(resolved.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
        SetError(error, "refused: neither an http, https or mailto address nor an existing file: \"" +
                            std::string(t) + "\"");
        return false;
    }
    if (resolved.front() != '/') {
        std::string cur = CurrentFolder();
        if (cur.empty()) {
            SetError(error, "the current folder cannot be read");
            return false;
        }
        resolved = cur + resolved;
    }
    argument = std::move(resolved);
    return true;
}

bool OpenWithDesktop(std::string_view target, std::string* error, Process* started) {
    std::string arg;
    if (!DesktopOpenTarget(target, arg, error)) return false;
    std::vector<std::string> argv = DesktopOpener();
    if (argv.empty()) {
        SetError(error, "no desktop opener configured");
        return false;
    }
    argv.push_back(std::move(arg));
    return StartProgram(argv, {}, started, error);
}

void SetDesktopOpener(std::vector<std::string> command) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_opener = std::move(command);
}

std::vector<std::string> DesktopOpener() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_opener;
}

}  // namespace plat
