#pragma once
// Single instance per program folder.
//
// A running copy holds an exclusive open-file-description lock (F_OFD_SETLK) on a lock
// file in its program folder for its whole life. OFD locks belong to the open file,
// not to the process, so closing some other descriptor of the same file does not drop
// them (classic fcntl locks would), a second open in the same process conflicts like
// another process does, and the kernel drops the lock when the process ends, however
// it ends. The descriptor is close-on-exec, so programs we start never inherit it.
// The identity of a folder is the folder itself: another spelling of the same folder
// (trailing separator, "./", a symbolic link) finds the same lock file.
#include <string>

namespace plat {

// Name of the lock file inside the program folder.
inline constexpr const char* kInstanceLockFileName = "qova.lock";

enum class InstanceLockResult {
    Acquired,        // this copy is the one running in the folder
    AlreadyRunning,  // another copy holds the folder
    Failed,          // the lock file cannot be opened (callers treat this as running)
};

// One held lock; released by Release() or the destructor. Move-only.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of `programFolder` (with or without trailing separator). A lock
    // this object already holds is released first. The lock file is created when
    // missing; a copy that fails to take the lock leaves the file as it was.
    InstanceLockResult Acquire(const std::string& programFolder);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The process-wide lock that start-up takes and exit releases.
InstanceLockResult AcquireProgramLock(const std::string& programFolder);
void ReleaseProgramLock();

// True when a copy runs in the given program folder. Leaves no trace: creates no file,
// takes no lock (it only asks the kernel whether a lock could be placed), so it never
// makes a copy that starts at the same moment think the folder is taken.
bool IsProgramRunningIn(const std::string& folder);

}  // namespace plat
