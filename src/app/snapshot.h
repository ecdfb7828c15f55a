#pragma once
// The unattended picture of a start (--snapshot FILE): once the first view shows
// rows, the frame's screen is saved as FILE (PNG) with a report beside it (the
// same name with ".txt": the frame title and size, the view, every message box
// shown, the demo host's process id and the rows listed with their last prices),
// and the frame closes as the program itself asks for it. No rows within the
// time: exit code 3.
#include <cstdint>
#include <memory>
#include <string>

class CMainFrame;

class SnapshotWatch {
public:
    SnapshotWatch(CMainFrame& frame, std::string path, int timeoutMs, int hostPid);
    ~SnapshotWatch();
    SnapshotWatch(const SnapshotWatch&) = delete;
    SnapshotWatch& operator=(const SnapshotWatch&) = delete;

    // 0 while watching or after a snapshot was saved; the exit code of a failure.
    int Result() const { return result_; }
    // One look at the first view (the watch's timer calls it).
    void Check();

private:
    class TimerWnd;
    bool Save();
    void Close();

    CMainFrame& frame_;
    std::string path_;
    int hostPid_ = 0;
    std::int64_t deadlineMs_ = 0;
    std::int64_t rowsSinceMs_ = 0;  // when rows were first seen, 0 before
    int result_ = 0;
    bool done_ = false;
    std::unique_ptr<TimerWnd> timer_;
};

// The report's file: the picture's path with ".txt" in place of its extension.
std::string SnapshotReportPath(const std::string& picturePath);
