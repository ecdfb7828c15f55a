/*
 * Keeps one append-only GBK log file behind a mutex; fd_ is -1 while it is closed. Printf formats
 * and hands over to Entry, which cuts the text into time-stamped lines, while WriteLine adds only
 * the line end. They all finish in WriteLocked, which needs lock_ held by its caller. The mutex is
 * not recursive, so IsOpen may be called only before lock_ is taken.
 */
#include "app/startup/log_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/text.h"

LogWriter g_Log;

namespace {

// A write may take fewer bytes than asked, so the rest is sent again from where it stopped. An
// interrupted call is repeated; another error drops what is left.
void WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // write errors are not reported
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// "日志开启时间:" and "日志关闭时间:" in GBK: the close may run while the process ends,
// after the text converter is gone.
constexpr const char kOpenedGbk[] = "\xC8\xD5\xD6\xBE\xBF\xAA\xC6\xF4\xCA\xB1\xBC\xE4:";
constexpr const char kClosedGbk[] = "\xC8\xD5\xD6\xBE\xB9\xD8\xB1\xD5\xCA\xB1\xBC\xE4:";

std::string TimePrefix() {
    const plat::SystemTime t = plat::Now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d ", t.wHour, t.wMinute, t.wSecond);
    return buf;
}

}  // namespace

LogWriter::~LogWriter() { Close(); }

int LogWriter::Open(int daily, const std::string& folder, const std::string& prefix) {
    std::string dir = folder;
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) dir += '/';
    const plat::SystemTime t = plat::Now();
    char name[64];
    // With the prefix "vuro" on 5 March 2024 the daily name is "vuro_20240305.log". The date is
    // fixed at opening, so a run past midnight stays in the same file.
    if (daily)
        std::snprintf(name, sizeof name, "_%04d%02d%02d.log", t.wYear, t.wMonth, t.wDay);
    else
        std::snprintf(name, sizeof name, ".log");
    const std::string path = dir + prefix + name;
    {
        // This hold ends before the file work, so log calls of other threads do not wait while the
        // size message is on screen.
        std::lock_guard<std::mutex> g(lock_);
        if (fd_ >= 0) return 1;  // already open: one log per run
        folder_ = dir;
        prefix_ = prefix;
        daily_ = daily;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct stat st {};
    // A file that does not exist yet fails stat and goes on to be created. One of exactly
    // kMaxBytes is still accepted.
    if (::stat(path.c_str(), &st) == 0 && st.st_size > kMaxBytes) {
        ShowMessage(nullptr, "日志文件已经超过300M了,请进行清除!", MB_OK | MB_ICONWARNING, 1, g_AppTitle.c_str());
        return 0;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    char head[96];
    std::snprintf(head, sizeof head, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    // The descriptor is stored and the opening line written under one hold, so no other thread's
    // line can come before it.
    std::lock_guard<std::mutex> g(lock_);
    fd_ = fd;
    path_ = path;
    WriteLocked(std::string(kOpenedGbk) + head + "\r\n");
    return 1;
}

void LogWriter::Close() {
    std::lock_guard<std::mutex> g(lock_);
    // Makes a second call harmless, such as the destructor's after an explicit Close.
    if (fd_ < 0) return;
    const plat::SystemTime t = plat::Now();
    char tail[32];
    std::snprintf(tail, sizeof tail, "%02d:%02d:%02d\r\n\r\n", t.wHour, t.wMinute, t.wSecond);
    WriteLocked(std::string(kClosedGbk) + tail);
    ::close(fd_);
    fd_ = -1;
}

// Expects GBK bytes with their line ends. The test is repeated here because the log may be closed
// between a caller's IsOpen and its taking the lock.
void LogWriter::WriteLocked(const std::string& gbkLine) {
    if (fd_ < 0) return;
    WriteAll(fd_, gbkLine);  // one write per line: O_APPEND keeps lines of two copies whole
}

void LogWriter::WriteLine(const std::string& text) {
    std::lock_guard<std::mutex> g(lock_);
    WriteLocked(plat::Utf8ToGbk(text) + "\r\n");
}

void LogWriter::Printf(const char* format, ...) {
    if (!IsOpen()) return;
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    // The first pass only measures, and it uses up its argument list, hence the copy; the second
    // pass reads ap itself. The buffer has one byte more than n for the terminating zero.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, ap);
        text.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(ap);
    Entry(text);
}

void LogWriter::Entry(const std::string& text) {
    if (!IsOpen()) return;
    const std::string prefix = TimePrefix();
    const std::string gbk = plat::Utf8ToGbk(text);
    // The prefix takes 9 bytes, which leaves 246 for text; CR LF is not counted. An ASCII text of
    // 500 bytes becomes pieces of 246, 246 and 8.
    const std::size_t room = kLineBytes - prefix.size();
    // Every piece is a line of its own with the time in front; all of them under
    // one hold of the lock, so that another thread's line does not come between.
    std::string out;
    std::size_t pos = 0;
    // The body runs at least once, so an empty text still gives a line with the time.
    do {
        std::size_t take = plat::GbkPrefixLength(std::string_view(gbk).substr(pos), room);
        if (take == 0 && pos < gbk.size()) take = std::min(room, gbk.size() - pos);  // a broken byte: never stall
        out += prefix;
        out.append(gbk, pos, take);
        out += "\r\n";
        pos += take;
    } while (pos < gbk.size());
    std::lock_guard<std::mutex> g(lock_);
    WriteLocked(out);
}

bool LogWriter::IsOpen() const {
    std::lock_guard<std::mutex> g(lock_);
    return fd_ >= 0;
}

std::string LogWriter::Path() const {
    std::lock_guard<std::mutex> g(lock_);
    return path_;
}

void InstallLogWriter() {
    // The state of g_Log is asked for every line, so the hook can be installed before the log
    // opens and stays right after it closes.
    GetDataHooks().log = [](const std::string& line) {
        if (g_Log.IsOpen())
            g_Log.Entry(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    };
}
