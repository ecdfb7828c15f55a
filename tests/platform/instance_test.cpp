/*
 * Checks the lock that lets one copy of the program use a folder at a time, within one process and
 * between processes. For the latter, Child starts this same test program again with a filter that
 * picks InstanceChild.Helper and passes the folder in an environment variable. The helper reports
 * one line for its probe and one for its lock attempt on descriptor 3, then waits until its input
 * is closed. The parent reads both lines before it looks at the child's lock, and closes the input
 * to let the child end, so the order of events does not rest on timing.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "support/testutil.h"

extern char** environ;

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Carries the folder to the child; its presence is also what makes the helper act, as in a normal
// run it returns at once and passes.
constexpr const char* kChildEnv = "QOVA_TEST_INSTANCE_CHILD";

// A copy of this test binary running only InstanceChild.Helper. It reports on its
// fd 3 and ends when its stdin is closed.
class Child {
public:
    explicit Child(const std::string& folder) {
        int in[2], out[2];
        // Close-on-exec on all four ends; dup2 clears the flag on its copies, so of these pipes
        // the child has only 0 and 3. If it inherited the write end of its own input, it would
        // never see that input end. When a pipe cannot be made, pid_ stays -1 and Started() is
        // false.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 3);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        std::string exe = qtest::SelfExe();
        std::string filter = "--gtest_filter=InstanceChild.Helper";
        std::vector<char*> argv = {exe.data(), filter.data(), nullptr};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kChildEnv) + "=" + folder);
        std::vector<char*> envp;
        // Pointers are taken only after env is complete, because a growing vector moves its
        // strings and would leave them dangling.
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        // With the parent's copies of the child's ends closed, ReadLine sees the end of the report
        // when the child exits.
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Child() { Finish(); }

    // The next line of the child's report ("" at its end).
    std::string ReadLine() {
        // Reads byte by byte, so nothing of the following line is swallowed. It blocks until the
        // child has written, which makes it the meeting point of the two processes.
        std::string line;
        char c;
        while (::read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Lets the child end and returns its exit status.
    int Finish() {
        // The input is closed before the wait: the helper reads until then, and waitpid would not
        // return. Every field goes back to -1, so the destructor can call this again after a test
        // has done so.
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
        int status = -1;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (fromChild_ >= 0) ::close(fromChild_);
        fromChild_ = -1;
        return status;
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

void Report(const std::string& line) {
    std::string l = line + "\n";
    ssize_t w = ::write(3, l.data(), l.size());
    (void)w;
}

const char* Name(InstanceLockResult r) {
    switch (r) {
        case InstanceLockResult::Acquired: return "acquired";
        case InstanceLockResult::AlreadyRunning: return "running";
        case InstanceLockResult::Failed: return "failed";
    }
    return "?";
}

}  // namespace

// Helper of the cross-process tests: does nothing unless started by Child.
TEST(InstanceChild, Helper) {
    const char* folder = std::getenv(kChildEnv);
    if (!folder) return;
    // Probe before taking the lock; afterwards the helper would find its own.
    Report(std::string("probe ") + (IsProgramRunningIn(folder) ? "1" : "0"));
    Report(Name(AcquireProgramLock(folder)));
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

TEST(Instance, LockInOneProcess) {
    qtest::TempDir a, b;
    InstanceLock first;
    EXPECT_EQ(first.Acquire(a.str()), InstanceLockResult::Acquired);
    EXPECT_TRUE(first.Held());
    // A second open of the same lock file conflicts even inside one process.
    InstanceLock second;
    EXPECT_EQ(second.Acquire(a.str()), InstanceLockResult::AlreadyRunning);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Acquire(b.str()), InstanceLockResult::Acquired);
    first.Release();
    InstanceLock third;
    EXPECT_EQ(third.Acquire(a.path().string()), InstanceLockResult::Acquired);
    // Moving keeps the lock held.
    InstanceLock moved = std::move(third);
    EXPECT_TRUE(moved.Held());
    EXPECT_TRUE(IsProgramRunningIn(a.str()));
}

TEST(Instance, ProbeLeavesNoTrace) {
    qtest::TempDir a;
    EXPECT_FALSE(IsProgramRunningIn(a.str()));
    EXPECT_TRUE(fs::is_empty(a.path()));  // no lock file created
    EXPECT_FALSE(IsProgramRunningIn((a / "missing").string()));

    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(a.str()), InstanceLockResult::Acquired);
    // Probing twice and then taking it elsewhere shows the probe took no lock itself.
    EXPECT_TRUE(IsProgramRunningIn(a.str()));
    EXPECT_TRUE(IsProgramRunningIn(a.str()));
    lock.Release();
    EXPECT_FALSE(IsProgramRunningIn(a.str()));
    InstanceLock again;
    EXPECT_EQ(again.Acquire(a.str()), InstanceLockResult::Acquired);
}

TEST(Instance, OtherSpellingsOfTheFolderFindTheSameLock) {
    qtest::TempDir a, links;
    fs::create_directory_symlink(a.path(), links / "alias");
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(a.str()), InstanceLockResult::Acquired);
    // Five strings for one folder, one of them through a symbolic link; the lock has to depend on
    // the file reached, not on the text of the path.
    for (const std::string& spelling :
         {a.path().string(), a.str(), a.str() + "//", a.str() + "./", (links / "alias").string()}) {
        EXPECT_TRUE(IsProgramRunningIn(spelling)) << spelling;
        InstanceLock other;
        EXPECT_EQ(other.Acquire(spelling), InstanceLockResult::AlreadyRunning) << spelling;
    }
}

TEST(Instance, ClosingAnotherDescriptorOfTheFileKeepsTheLock) {
    // The pitfall of classic fcntl locks: any close of the file by the process drops them.
    qtest::TempDir a;
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(a.str()), InstanceLockResult::Acquired);
    int fd = ::open((a / kInstanceLockFileName).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(IsProgramRunningIn(a.str()));
    InstanceLock other;
    EXPECT_EQ(other.Acquire(a.str()), InstanceLockResult::AlreadyRunning);
}

TEST(Instance, RefusedCopyLeavesTheLockFileAlone) {
    qtest::TempDir a;
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(a.str()), InstanceLockResult::Acquired);
    std::string before = qtest::ReadFile(a / kInstanceLockFileName);
    // The holder writes its process id and a newline; a refused copy must not cut that short.
    EXPECT_EQ(before, std::to_string(::getpid()) + "\n");
    InstanceLock other;
    EXPECT_EQ(other.Acquire(a.str()), InstanceLockResult::AlreadyRunning);
    EXPECT_EQ(qtest::ReadFile(a / kInstanceLockFileName), before);
}

TEST(Instance, FolderThatCannotHoldALock) {
    qtest::TempDir a;
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire((a / "missing").string()), InstanceLockResult::Failed);
    // A symbolic link in place of the lock file is not followed.
    fs::create_symlink(a / "target", a / kInstanceLockFileName);
    EXPECT_EQ(lock.Acquire(a.str()), InstanceLockResult::Failed);
    // The link points nowhere, so creating the lock file through it would have made target.
    EXPECT_FALSE(fs::exists(a / "target"));
    EXPECT_FALSE(IsProgramRunningIn(a.str()));
}

TEST(Instance, AcrossProcesses) {
    qtest::TempDir mine, theirs;
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire(mine.str()), InstanceLockResult::Acquired);

    {
        SCOPED_TRACE("second copy on the same folder");
        Child child(mine.str());
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.ReadLine(), "probe 1");
        EXPECT_EQ(child.ReadLine(), "running");
        EXPECT_EQ(child.Finish(), 0);
    }
    {
        SCOPED_TRACE("a copy on another folder holds it for its life");
        Child child(theirs.str());
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.ReadLine(), "probe 0");
        EXPECT_EQ(child.ReadLine(), "acquired");
        // The child has said acquired, so it holds the lock by now and stays alive until Finish
        // closes its input.
        EXPECT_TRUE(IsProgramRunningIn(theirs.str()));
        InstanceLock other;
        EXPECT_EQ(other.Acquire(theirs.str()), InstanceLockResult::AlreadyRunning);
        EXPECT_EQ(child.Finish(), 0);
        // The lock went with the process.
        EXPECT_FALSE(IsProgramRunningIn(theirs.str()));
        EXPECT_EQ(other.Acquire(theirs.str()), InstanceLockResult::Acquired);
    }
    {
        SCOPED_TRACE("a started program does not inherit the lock");
        qtest::TempDir third, fourth;
        InstanceLock held;
        ASSERT_EQ(held.Acquire(third.str()), InstanceLockResult::Acquired);
        Child child(fourth.str());
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.ReadLine(), "probe 0");
        EXPECT_EQ(child.ReadLine(), "acquired");
        // The second process is still running here. Had it inherited the descriptor, the lock
        // would outlive this release and the probe would find it.
        held.Release();
        EXPECT_FALSE(IsProgramRunningIn(third.str()));
        EXPECT_EQ(child.Finish(), 0);
    }
}
