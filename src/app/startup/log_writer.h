#pragma once
// The program log: plain GBK text, one time-stamped line per entry, flushed at
// once so that it is complete up to the last line when the program dies. Off
// unless connect.cfg [Other] HasLog is set; start-up opens it as a daily file
// "vuro_YYYYMMDD.log" of the program folder. Nothing reads it back.
//
// The file is opened for appending (O_APPEND), so a copy that gives way to a
// running one appends its lines to the same file without tearing lines apart.
// Any thread may write; the open test and the write are one step under the lock,
// and Close takes the lock too, so a closing log never frees the file under a
// writer.
#include <cstdint>
#include <mutex>
#include <string>

class LogWriter {
public:
    // Larger files are refused ("日志文件已经超过300M了,请进行清除!").
    static constexpr std::int64_t kMaxBytes = 314572800;
    // A line, time prefix included, holds at most this many bytes (GBK); a
    // longer entry goes on as further lines, cut between characters.
    static constexpr std::size_t kLineBytes = 255;

    LogWriter() = default;
    virtual ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // 1 when the file is open (daily: "<folder><prefix>_YYYYMMDD.log" of today,
    // else "<folder><prefix>.log"), else 0. The folder is made when missing.
    int Open(int daily, const std::string& folder, const std::string& prefix);
    // Writes the closing line and closes; nothing when closed.
    void Close();
    // Appends the text (UTF-8) and CR LF as it stands; nothing when closed.
    void WriteLine(const std::string& text);
    // "hh:mm:ss " and the formatted entry, as lines of at most kLineBytes.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same for a ready text: the text is never read as a format.
    void Entry(const std::string& text);

    bool IsOpen() const;
    // The file of the last successful Open ("" before).
    std::string Path() const;

private:
    void WriteLocked(const std::string& gbkLine);

    mutable std::mutex lock_;
    std::string folder_;
    std::string prefix_;
    std::string path_;
    int daily_ = 0;
    int fd_ = -1;
};

extern LogWriter g_Log;

// Lets the lower layers' log (DataLog) write into g_Log while it is open; lines
// go to stderr as before while it is closed.
void InstallLogWriter();
