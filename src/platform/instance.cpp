#include "platform/instance.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace plat {
namespace {

std::string LockPath(const std::string& folder) {
    std::string p = folder.empty() ? std::string(".") : folder;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p + "/" + kInstanceLockFileName;
}

struct flock WholeFile(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // to the end of the file, however long it gets
    fl.l_pid = 0;  // must be 0 for OFD locks
    return fl;
}

std::mutex g_programLockMutex;
InstanceLock g_programLock;

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InstanceLockResult InstanceLock::Acquire(const std::string& programFolder) {
    Release();
    int fd = ::open(LockPath(programFolder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return InstanceLockResult::Failed;
    struct flock fl = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        int err = errno;
        ::close(fd);
        return (err == EAGAIN || err == EACCES) ? InstanceLockResult::AlreadyRunning : InstanceLockResult::Failed;
    }
    // Only the holder writes: the pid helps a person who looks at the folder.
    char pid[32];
    int n = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(::getpid()));
    if (::ftruncate(fd, 0) == 0 && n > 0) {
        ssize_t w = ::pwrite(fd, pid, static_cast<std::size_t>(n), 0);
        (void)w;  // the content is informative only
    }
    fd_ = fd;
    return InstanceLockResult::Acquired;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops the OFD lock.
    ::close(fd_);
    fd_ = -1;
}

InstanceLockResult AcquireProgramLock(const std::string& programFolder) {
    std::lock_guard<std::mutex> lk(g_programLockMutex);
    return g_programLock.Acquire(programFolder);
}

void ReleaseProgramLock() {
    std::lock_guard<std::mutex> lk(g_programLockMutex);
    g_programLock.Release();
}

bool IsProgramRunningIn(const std::string& folder) {
    int fd = ::open(LockPath(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // no lock file: nobody ever ran here, and we create none
    struct flock fl = WholeFile(F_WRLCK);
    bool running = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return running;
}

}  // namespace plat
