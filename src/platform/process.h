#pragma once
// Starting outside programs.
//
// Programs are started with posix_spawn and an argument vector: no shell ever sees
// the arguments, so ';', '$(...)', quotes and blanks reach the program as written.
// The system hands over Windows command lines ("\"C:\\x\\prog.exe\" -a b"); they are
// split by the Windows C runtime rules first. The child gets default signal handling,
// an empty signal mask, no descriptors beyond 0-2 and its own process group.
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A started program. Waiting is optional: a handle that is dropped without a finished
// wait leaves the program running, and it is reaped later (ReapFinishedPrograms).
class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Valid() const { return pid_ > 0; }
    int Pid() const { return pid_; }

    // Waits up to `timeoutMs` (negative: no limit) for the end of the program. True when
    // it has ended; the exit code is its exit status, or 128 + signal number when a
    // signal ended it. After a true result the handle is empty.
    bool Wait(int timeoutMs, int* exitCode = nullptr);
    // Lets the program run on without this handle.
    void Detach();
    // Asks the program to end (SIGTERM); false when there is none or it is gone.
    bool Terminate();

private:
    friend bool StartProgram(const std::vector<std::string>&, std::string_view, Process*, std::string*);
    int pid_ = -1;
};

// Starts argv[0] with `argv` in `workDir` (empty: the current folder). A program name
// with a '/' is used as a path (resolved case-insensitively), one without is looked up
// in PATH. `out` may be null to let the program run on its own. False (with error)
// when the program cannot be started; nothing has run then.
bool StartProgram(const std::vector<std::string>& argv, std::string_view workDir, Process* out = nullptr,
                  std::string* error = nullptr);

// Splits a Windows command line like CommandLineToArgv: the program name runs to the
// next blank outside quotes, its quotes dropped and no escapes in it; in the
// arguments blanks and tabs separate outside quotes, 2n backslashes before '"' give n
// backslashes and a quote that toggles quoting, 2n+1 give n backslashes and a literal
// '"', other backslashes are literal, and "" inside quotes is a literal '"'.
std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);

// Quotes one argument so that SplitWindowsCommandLine gives it back unchanged.
std::string QuoteWindowsArgument(std::string_view arg);

// Starts a Windows command line: split, '\\' in the program name read as '/', then
// StartProgram. False for an empty command line.
bool StartCommandLine(std::string_view commandLine, std::string_view workDir, Process* out = nullptr,
                      std::string* error = nullptr);

// Starts `programPath` in its own folder with a Windows argument string (may be empty):
// the command line is the quoted path followed by the arguments.
bool StartProgramInItsFolder(std::string_view programPath, std::string_view arguments,
                             Process* out = nullptr, std::string* error = nullptr);

// Reaps programs whose handles were dropped and that have ended. Also done at every
// start; call it from idle time when many programs are started.
void ReapFinishedPrograms();

// ---- The desktop opener ---------------------------------------------------------

// What OpenWithDesktop would hand to the opener: an http://, https:// or mailto: address
// (scheme in any case, something after it, no control characters), or the absolute path of an existing regular local
// file. One pair of surrounding double quotes is removed first, as the system writes
// "\"%s\"". False (with error) for any other scheme or text.
bool DesktopOpenTarget(std::string_view target, std::string& argument, std::string* error = nullptr);

// Opens the target with the desktop opener, the target being one argument. `started`
// receives the opener's handle when given.
bool OpenWithDesktop(std::string_view target, std::string* error = nullptr, Process* started = nullptr);

// The opener command (argument vector before the target); default {"xdg-open"}.
// Tests point it at a script that records its arguments.
void SetDesktopOpener(std::vector<std::string> command);
std::vector<std::string> DesktopOpener();

}  // namespace plat
