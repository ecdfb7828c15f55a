/*
 * Exercises the messaging layer of platform/ipc.h, from the bytes of a frame up to separate
 * processes that talk through socket files. The plain tests encode, decode and damage frames by
 * hand, while the IpcTest ones point the layer at a fresh directory and open endpoints there,
 * often with an Inbox as handler that queues messages for the test thread. For the cross-process
 * tests, Child starts this same binary again with two extra environment variables, which turn the
 * Helper test into a small program. Closing its stdin tells it to end, and its fd 3 carries one
 * text line per event, so a test reads the "ready" line before it sends.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ipc.h"
#include "support/testutil.h"

extern char** environ;

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Both variables must be set for IpcChild.Helper to act; in an ordinary run they are absent and
// that test passes at once.
constexpr const char* kChildFolderEnv = "QOVA_TEST_IPC_CHILD";
constexpr const char* kChildDirEnv = "QOVA_TEST_IPC_DIR";

// Each test gets its own endpoint directory, so parallel tests never meet.
class IpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is only named here, not created. Open makes it, and the test that puts a
        // link in its place relies on the name still being free.
        dir_ = (tmp_ / "ipc").string();
        SetIpcDirectory(dir_);
    }
    // The setting is global to the process, and the empty string selects the per-user default
    // again, so later tests do not keep a path into a deleted folder.
    void TearDown() override { SetIpcDirectory(""); }

    // The folder must exist, because a missing one has an empty id and the result would name no
    // endpoint.
    std::string SocketFile(const std::string& folder) const { return dir_ + "/" + IpcEndpointIdFor(folder) + ".sock"; }

    qtest::TempDir tmp_;
    std::string dir_;
};

// Collects what a handler receives, for the thread of the test to wait on.
class Inbox {
public:
    // The result is computed from the message so that a sender can prove it came from this
    // handler: copydata with dwData 7 gives 1007, a registered message with wParam 4 gives -4.
    LRESULT Take(const IpcMessage& m) {
        std::lock_guard<std::mutex> lk(mu_);
        q_.push_back(m);
        cv_.notify_all();
        return m.kind == IpcKind::CopyData ? static_cast<LRESULT>(m.dwData) + 1000 : -static_cast<LRESULT>(m.wParam);
    }
    // The handler holds a bare pointer to this object, so the Inbox has to outlive the endpoint.
    // The tests declare it before the endpoint, which makes it the later one to be destroyed.
    IpcHandler Handler() {
        return [this](const IpcMessage& m) { return Take(m); };
    }
    // Waits for the next message; the bound only keeps a broken build from hanging.
    std::optional<IpcMessage> Next() {
        std::unique_lock<std::mutex> lk(mu_);
        // The predicate is checked before sleeping, so a message queued before the call is not
        // missed and a spurious wake-up does not end the wait.
        if (!cv_.wait_for(lk, std::chrono::seconds(60), [&] { return !q_.empty(); })) return std::nullopt;
        IpcMessage m = q_.front();
        q_.pop_front();
        return m;
    }
    // Does not wait, so a zero only says something about messages that an earlier step has already
    // forced through.
    std::size_t Pending() {
        std::lock_guard<std::mutex> lk(mu_);
        return q_.size();
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<IpcMessage> q_;
};

// Connects by hand, to play a misbehaving peer.
int RawConnect(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so sun_path stays terminated whatever the
    // length of the path.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Leaves a socket file behind as a program that died would.
void MakeDeadEndpoint(const std::string& path) {
    // bind creates the file and close does not unlink it. As nothing listens on it, a later
    // connect is refused, just as with a process that was killed. The directory must exist
    // already, so callers open a real endpoint first.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

std::string Hex(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    // The unsigned type matters: a byte such as 0xff would be negative as a plain char and index
    // outside the table. The letter "a" becomes "61".
    for (unsigned char c : bytes) {
        s += kHex[c >> 4];
        s += kHex[c & 15];
    }
    return s;
}

// A copy of this test binary running IpcChild.Helper: a program with an endpoint for
// `folder` that reports every message on its fd 3 and ends when its stdin closes.
class Child {
public:
    Child(const std::string& folder, const std::string& dir) {
        int in[2], out[2];
        // Close-on-exec keeps these ends out of other children. Without it a second child would
        // inherit the write end of the first one's stdin, and closing it here would no longer give
        // the first an end of file.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // This copy has to come before the one to fd 3: in[0] may itself be number 3, and the next
        // action would then overwrite it. The copies made by dup2 do not carry the close-on-exec
        // flag.
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 3);
        // The child is a full test run and prints its own progress, which would otherwise mix with
        // the output of the parent.
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        std::string exe = qtest::SelfExe();
        std::string filter = "--gtest_filter=IpcChild.Helper";
        std::vector<char*> argv = {exe.data(), filter.data(), nullptr};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kChildFolderEnv) + "=" + folder);
        env.push_back(std::string(kChildDirEnv) + "=" + dir);
        std::vector<char*> envp;
        // Pointers are taken only once env is complete, since a push_back that reallocates would
        // move the strings and leave earlier pointers dangling.
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        // The parent then drops its copies of the child's ends. If it kept out[1], reading the
        // report would never reach end of file after the child exits.
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    // Finish resets each member to -1, so running it again after an explicit Finish or Kill does
    // nothing.
    ~Child() { Finish(); }

    // Reads byte by byte, so nothing beyond the newline is taken from the pipe. Blocks until a
    // line is there; an empty result stands for end of file or an error.
    std::string ReadLine() {
        std::string line;
        char c;
        while (::read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Lets the child end; returns the rest of its report and its exit status.
    std::vector<std::string> Finish(int* status = nullptr) {
        std::vector<std::string> rest;
        // The order matters. Closing stdin ends the child's read loop, the report is then drained
        // to its end, and only afterwards is the child waited for; a child stuck on a full pipe
        // would never exit.
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
        if (fromChild_ >= 0) {
            for (std::string l = ReadLine(); !l.empty(); l = ReadLine()) rest.push_back(l);
            ::close(fromChild_);
            fromChild_ = -1;
        }
        // This is the raw waitpid status, where 0 means a normal exit with code 0. It stays -1 if
        // there was no child to wait for.
        int st = -1;
        if (pid_ > 0) ::waitpid(pid_, &st, 0);
        pid_ = -1;
        if (status) *status = st;
        return rest;
    }
    // Ends the child as a crash would: no clean-up of its endpoint.
    void Kill() {
        // SIGKILL cannot be caught, so the child's Close never runs and its socket file remains.
        // Finish then reaps the process, so it is really gone when this returns.
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        Finish();
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

void Report(const std::string& line) {
    static std::mutex mu;
    // Lines can come from the endpoint's handler as well as from the main body, and the lock keeps
    // them whole.
    std::lock_guard<std::mutex> lk(mu);
    std::string l = line + "\n";
    ssize_t w = ::write(3, l.data(), l.size());
    (void)w;
}

// Gives the exact text the parent compares, for example "copydata 3 616263 to 7" for dwData 3,
// data "abc" and target window 7. Hex keeps zero bytes and newlines in the data from upsetting the
// line format.
std::string Describe(const IpcMessage& m) {
    if (m.kind == IpcKind::CopyData)
        return "copydata " + std::to_string(m.dwData) + " " + Hex(m.data) + " to " + std::to_string(m.targetWindow);
    return "registered " + m.name + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam) + " to " +
           std::to_string(m.targetWindow);
}

}  // namespace

// Helper of the cross-process tests: does nothing unless started by Child. On "Ping"
// it answers the sender's window with "Pong" (wParam + 1) from its own window 7.
TEST(IpcChild, Helper) {
    const char* folder = std::getenv(kChildFolderEnv);
    const char* dir = std::getenv(kChildDirEnv);
    if (!folder || !dir) return;
    SetIpcDirectory(dir);
    IpcEndpoint ep;
    // The handler uses the endpoint it is installed on, which works because ep lives until after
    // Close. It answers with a post, so it does not wait for the other program while that one may
    // be waiting for it.
    bool ok = ep.Open(folder, [&ep](const IpcMessage& m) -> LRESULT {
        Report(Describe(m));
        if (m.kind == IpcKind::Registered && m.name == "Ping" && m.sender.IsValid())
            IpcPostTo(m.sender, MakeRegistered("Pong", m.wParam + 1, 0, ep.Window(7)));
        return m.kind == IpcKind::CopyData ? static_cast<LRESULT>(m.data.size()) : 1;
    });
    // Written only after Open has returned, so a parent that has read it can send at once.
    Report(ok ? "ready " + ep.Id() : "failed");
    char c;
    // The parent never writes to this pipe, so the read blocks until Finish closes it.
    while (::read(0, &c, 1) > 0) {
    }
    // Closing comes before the last report: whoever reads "bye" knows that the endpoint has been
    // closed.
    ep.Close();
    Report("bye");
}

TEST(Ipc, WireFormRoundTrips) {
    // These are the edges of the format: empty data, data and name at their exact limits, all bits
    // set, and an lParam too wide for 32 bits. The explicit length 20 is 1 + 18 + 1 bytes; without
    // it the string would stop at its leading zero.
    std::vector<IpcMessage> msgs = {
        MakeCopyData(0, ""),
        MakeCopyData(7, std::string("\0Command=ChangeCode\xff", 20), RemoteWindow{std::string(24, 'a'), 99}),
        MakeCopyData(~0ull, std::string(kIpcMaxDataBytes, 'x')),
        MakeRegistered("_CLOSECLIENT", 0, 0),
        MakeRegistered("Stock", 600000, -1, RemoteWindow{"0123456789abcdef01234567", 0x1122334455667788ull}),
        MakeRegistered(std::string(kIpcMaxNameBytes, 'N'), ~WPARAM{0}, LPARAM{-9000000000LL}),
    };
    msgs[3].targetWindow = 42;
    for (const IpcMessage& m : msgs) {
        for (bool reply : {false, true}) {
            std::string frame = IpcEncode(m, reply);
            ASSERT_FALSE(frame.empty());
            // Starts as the opposite of the expected value, so a decoder that never writes the
            // flag fails.
            bool gotReply = !reply;
            auto back = IpcDecode(frame, &gotReply);
            ASSERT_TRUE(back.has_value()) << Describe(m);
            EXPECT_EQ(gotReply, reply);
            EXPECT_EQ(back->kind, m.kind);
            EXPECT_EQ(back->targetWindow, m.targetWindow);
            EXPECT_EQ(back->sender, m.sender);
            EXPECT_EQ(back->dwData, m.dwData);
            // Compared as a bool so that a mismatch does not print the largest allowed data block.
            EXPECT_TRUE(back->data == m.data);
            EXPECT_EQ(back->name, m.name);
            EXPECT_EQ(back->wParam, m.wParam);
            EXPECT_EQ(back->lParam, m.lParam);
        }
    }
}

TEST(Ipc, DecoderChecksEveryLength) {
    const std::string copy = IpcEncode(MakeCopyData(5, "abcdef", RemoteWindow{std::string(24, 'b'), 3}), false);
    const std::string reg = IpcEncode(MakeRegistered("Stock", 1, 2), false);
    // Every cut of a valid frame is refused.
    for (const std::string& f : {copy, reg})
        for (std::size_t n = 0; n < f.size(); ++n) EXPECT_FALSE(IpcDecode(f.substr(0, n))) << "cut at " << n;

    // Overwrites as many bytes as it is given, so the frame keeps its size and just one field goes
    // wrong. A bare literal ends at its first zero byte: the "\xff" length case changes one byte,
    // and the body length goes from 59 to 255. Cases that need their zeros pass a counted string.
    auto patched = [](std::string f, std::size_t at, std::string_view bytes) {
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    // Offsets: header 12; body: target 8, sender length at 20, sender id 21..44, sender window 45..52,
    // then copydata dwData 53..60 and data length at 61; registered name length at 29 (no sender).
    struct Case {
        const char* what;
        std::string frame;
    } cases[] = {
        {"magic", patched(copy, 0, "XMSG")},
        {"version", patched(copy, 4, "\x02")},
        {"kind", patched(copy, 5, "\x03")},
        {"body length longer than the frame", patched(copy, 8, "\xff\x00\x00\x00")},
        {"body length shorter than the frame", patched(copy, 8, std::string("\x08\x00\x00\x00", 4))},
        {"body length beyond the limit", patched(copy, 8, "\xff\xff\xff\x7f")},
        {"trailing byte", copy + "z"},
        {"data length past the end", patched(copy, 61, std::string("\x07\x00\x00\x00", 4))},
        {"data length huge", patched(copy, 61, "\xff\xff\xff\xff")},
        {"sender id length not an id", patched(copy, 20, "\x05")},
        {"sender id escapes the directory", patched(copy, 21, "../../../../etc/passwd..")},
        {"sender id upper case", patched(copy, 21, "B")},
        {"name length zero", patched(reg, 29, std::string("\x00\x00", 2))},
        {"name length past the end", patched(reg, 29, std::string("\x40\x00", 2))},
    };
    // The path text is exactly 24 characters, the length of an id, so a length check lets it pass
    // and the characters have to be tested. That matters because the id becomes part of a file
    // name.
    for (const Case& c : cases) EXPECT_FALSE(IpcDecode(c.frame)) << c.what;
}

TEST(Ipc, EncoderRefusesWhatTheDecoderWould) {
    struct Case {
        const char* what;
        IpcMessage msg;
    } cases[] = {
        {"empty name", MakeRegistered("", 0, 0)},
        {"long name", MakeRegistered(std::string(kIpcMaxNameBytes + 1, 'n'), 0, 0)},
        {"big data", MakeCopyData(0, std::string(kIpcMaxDataBytes + 1, 'd'))},
        {"bad sender", MakeCopyData(0, "", RemoteWindow{"not-an-id", 1})},
    };
    // Refusal is an empty string. The two size cases are one byte over the limits that the
    // round-trip test accepts.
    for (const Case& c : cases) EXPECT_EQ(IpcEncode(c.msg, false), "") << c.what;
}

TEST(Ipc, EndpointIdFollowsTheFolderNotItsSpelling) {
    qtest::TempDir a, b, links;
    fs::create_directory_symlink(a.path(), links / "alias");
    std::string id = IpcEndpointIdFor(a.str());
    ASSERT_EQ(id.size(), 24u);
    EXPECT_TRUE((RemoteWindow{id, 0}.IsValid()));
    for (const std::string& spelling : {a.path().string(), a.str() + "./", (links / "alias").string()})
        EXPECT_EQ(IpcEndpointIdFor(spelling), id) << spelling;
    // The id must separate folders as well as unify spellings. A folder that does not exist has no
    // id at all, which the next check pins down.
    EXPECT_NE(IpcEndpointIdFor(b.str()), id);
    EXPECT_EQ(IpcEndpointIdFor((a / "missing").string()), "");
}

TEST(Ipc, DefaultDirectoryIsPerUser) {
    SetIpcDirectory("");
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // The variable counts only when it holds an absolute path. Otherwise the name is built from
    // the effective user id, so user 1000 gets /tmp/qova-1000.
    std::string expected = (xdg && xdg[0] == '/') ? std::string(xdg) + "/qova" : "/tmp/qova-" + std::to_string(::geteuid());
    EXPECT_EQ(IpcDirectory(), expected);
}

TEST_F(IpcTest, DirectoryIsPrivate) {
    qtest::TempDir program;
    {
        // The inner scope makes the destructor do the closing; the directory itself stays behind
        // for the second half.
        IpcEndpoint ep;
        ASSERT_TRUE(ep.Open(program.str(), nullptr));
        struct stat st {};
        // lstat looks at the entry itself, so a link would not be mistaken for the directory it
        // points to.
        ASSERT_EQ(::lstat(dir_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(fs::exists(SocketFile(program.str())));
    }
    // Closing removes the endpoint.
    EXPECT_FALSE(fs::exists(SocketFile(program.str())));
    // A directory that others may enter is narrowed before use.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    IpcEndpoint ep;
    ASSERT_TRUE(ep.Open(program.str(), nullptr));
    struct stat st {};
    ASSERT_EQ(::lstat(dir_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(IpcTest, LinkInPlaceOfTheDirectoryIsRefused) {
    qtest::TempDir program, elsewhere;
    fs::create_directory_symlink(elsewhere.path(), dir_);
    IpcEndpoint ep;
    EXPECT_FALSE(ep.Open(program.str(), nullptr));
    // Refusing is not enough: nothing may have been created through the link before Open gave up.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST_F(IpcTest, SendPostAndReplyInOneProcess) {
    qtest::TempDir program;
    Inbox inbox;
    IpcEndpoint ep;
    ASSERT_TRUE(ep.Open(program.str(), inbox.Handler()));
    EXPECT_EQ(ep.Id(), IpcEndpointIdFor(program.str()));

    // A send waits for the handler's result.
    EXPECT_EQ(IpcSend(program.str(), MakeCopyData(7, std::string("a\0b", 3))), LRESULT{1007});
    auto m = inbox.Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, IpcKind::CopyData);
    EXPECT_EQ(m->data, std::string("a\0b", 3));

    // A post delivers without waiting.
    EXPECT_TRUE(IpcPost(program.str(), MakeRegistered("Vyn_Refresh_AllHQ", 10, -3)));
    // A post may return before the handler has run, so the test has to wait here rather than look
    // at the queue.
    m = inbox.Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "Vyn_Refresh_AllHQ");
    EXPECT_EQ(m->wParam, 10u);
    EXPECT_EQ(m->lParam, -3);

    // To a window: the target arrives with the message.
    EXPECT_EQ(IpcSendTo(ep.Window(55), MakeRegistered("Stock", 4, 0, ep.Window(1))), LRESULT{-4});
    m = inbox.Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->targetWindow, 55u);
    EXPECT_EQ(m->sender, ep.Window(1));

    // A second endpoint for the same folder is refused while the first lives.
    IpcEndpoint twin;
    EXPECT_FALSE(twin.Open(program.str(), nullptr));
    EXPECT_EQ(IpcListEndpoints(), std::vector<std::string>{ep.Id()});
    ep.Close();
    // An absent result differs from any number a handler could return, including 0.
    EXPECT_FALSE(IpcSend(program.str(), MakeCopyData(1, "")).has_value());
    EXPECT_TRUE(twin.Open(program.str(), nullptr));
}

TEST_F(IpcTest, NothingToReach) {
    qtest::TempDir program;
    EXPECT_FALSE(IpcSend(program.str(), MakeCopyData(1, "x")).has_value());
    EXPECT_FALSE(IpcPost((program / "missing").string(), MakeCopyData(1, "x")));
    // The id is not well formed, so the post is refused rather than used as a path.
    EXPECT_FALSE(IpcPostTo(RemoteWindow{"../../../tmp/x", 1}, MakeCopyData(1, "x")));
    EXPECT_FALSE(IpcPostTo(RemoteWindow{}, MakeCopyData(1, "x")));
    EXPECT_EQ(IpcBroadcast(MakeRegistered("Stock", 1, 1)), 0);
}

TEST_F(IpcTest, MisbehavingPeersDoNotStopTheListener) {
    qtest::TempDir program;
    Inbox inbox;
    IpcEndpoint ep;
    ASSERT_TRUE(ep.Open(program.str(), inbox.Handler()));
    std::string good = IpcEncode(MakeCopyData(1, "ok"), false);
    // Keeps the first 8 header bytes and claims a body of 0x7fffffff bytes that never arrives.
    std::string huge = good.substr(0, 8) + "\xff\xff\xff\x7f";
    std::string lying = good;
    lying[37] = '\x7f';  // data length beyond the body (no sender: length at 37)
    // Covers a wrong start, two false lengths, a frame cut inside its header, and a peer that
    // connects and leaves without a byte.
    for (const std::string& bytes : {std::string("garbage!garbage!"), huge, lying, good.substr(0, 5), std::string()}) {
        int fd = RawConnect(SocketFile(program.str()));
        ASSERT_GE(fd, 0);
        // The listener may already have hung up; without MSG_NOSIGNAL that could raise SIGPIPE and
        // end the whole test run.
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    EXPECT_EQ(IpcSend(program.str(), MakeCopyData(2, "fine")), LRESULT{1002});
    auto m = inbox.Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->data, "fine");  // none of the bad frames reached the handler
    EXPECT_EQ(inbox.Pending(), 0u);
}

TEST_F(IpcTest, StaleEndpointsAreRemoved) {
    qtest::TempDir dead1, dead2, live;
    IpcEndpoint ep;
    // Opened first because this creates the directory in which the dead sockets are then bound.
    ASSERT_TRUE(ep.Open(live.str(), nullptr));
    MakeDeadEndpoint(SocketFile(dead1.str()));
    MakeDeadEndpoint(SocketFile(dead2.str()));
    // Sending finds it dead and removes it.
    EXPECT_FALSE(IpcPost(dead1.str(), MakeCopyData(1, "")));
    EXPECT_FALSE(fs::exists(SocketFile(dead1.str())));
    // Listing keeps only the living.
    EXPECT_EQ(IpcListEndpoints(), std::vector<std::string>{ep.Id()});
    EXPECT_FALSE(fs::exists(SocketFile(dead2.str())));
    // A new program takes over the name of a dead one.
    MakeDeadEndpoint(SocketFile(dead1.str()));
    IpcEndpoint again;
    EXPECT_TRUE(again.Open(dead1.str(), nullptr));
}

TEST_F(IpcTest, OneMessageToOneProgram) {
    qtest::TempDir a, b;
    Child childA(a.str(), dir_), childB(b.str(), dir_);
    ASSERT_TRUE(childA.Started() && childB.Started());
    EXPECT_EQ(childA.ReadLine(), "ready " + IpcEndpointIdFor(a.str()));
    EXPECT_EQ(childB.ReadLine(), "ready " + IpcEndpointIdFor(b.str()));

    const std::string data = "12345Command=ChangeCode&CodeList=600000";
    // The helper returns the size of the data, here 39, so the result shows that the whole text
    // arrived in the other process.
    EXPECT_EQ(IpcSend(a.str(), MakeCopyData(7, data)), static_cast<LRESULT>(data.size()));
    EXPECT_EQ(childA.ReadLine(), "copydata 7 " + Hex(data) + " to 0");

    int status = -1;
    EXPECT_EQ(childB.Finish(&status), std::vector<std::string>{"bye"});  // B saw nothing
    EXPECT_EQ(status, 0);
    EXPECT_EQ(childA.Finish(&status), std::vector<std::string>{"bye"});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(IpcListEndpoints().empty());  // both removed their endpoints
}

TEST_F(IpcTest, BroadcastReachesEveryOtherProgram) {
    qtest::TempDir self, a, b;
    Inbox inbox;
    IpcEndpoint ep;
    ASSERT_TRUE(ep.Open(self.str(), inbox.Handler()));
    Child childA(a.str(), dir_), childB(b.str(), dir_);
    ASSERT_TRUE(childA.Started() && childB.Started());
    ASSERT_EQ(childA.ReadLine().rfind("ready ", 0), 0u);
    ASSERT_EQ(childB.ReadLine().rfind("ready ", 0), 0u);

    // Passing our own id leaves this endpoint out, so the count is 2 although three are open.
    EXPECT_EQ(IpcBroadcast(MakeRegistered("_CLOSECLIENT", 0, 0), ep.Id()), 2);
    EXPECT_EQ(childA.ReadLine(), "registered _CLOSECLIENT 0 0 to 0");
    EXPECT_EQ(childB.ReadLine(), "registered _CLOSECLIENT 0 0 to 0");
    EXPECT_EQ(childA.Finish(), std::vector<std::string>{"bye"});
    EXPECT_EQ(childB.Finish(), std::vector<std::string>{"bye"});
    EXPECT_EQ(inbox.Pending(), 0u);  // not to ourselves
}

TEST_F(IpcTest, ReplyToAWindowOfTheSendingProgram) {
    qtest::TempDir self, a;
    Inbox inbox;
    IpcEndpoint ep;
    ASSERT_TRUE(ep.Open(self.str(), inbox.Handler()));
    Child child(a.str(), dir_);
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.ReadLine(), "ready " + IpcEndpointIdFor(a.str()));

    // The two 42s have different sources: the helper adds 1 to wParam 41, and it addresses window
    // 42 because that was the sender.
    ASSERT_TRUE(IpcPost(a.str(), MakeRegistered("Ping", 41, 0, ep.Window(42))));
    EXPECT_EQ(child.ReadLine(), "registered Ping 41 0 to 0");
    auto reply = inbox.Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->name, "Pong");
    EXPECT_EQ(reply->wParam, 42u);
    EXPECT_EQ(reply->targetWindow, 42u);
    EXPECT_EQ(reply->sender, (RemoteWindow{IpcEndpointIdFor(a.str()), 7}));
    // The reply handle works the other way too.
    EXPECT_EQ(IpcSendTo(reply->sender, MakeCopyData(3, "abc")), LRESULT{3});
    EXPECT_EQ(child.ReadLine(), "copydata 3 616263 to 7");
}

TEST_F(IpcTest, ProgramThatDiedIsDetected) {
    qtest::TempDir a, b;
    Child crashed(a.str(), dir_), alive(b.str(), dir_);
    ASSERT_TRUE(crashed.Started() && alive.Started());
    ASSERT_EQ(crashed.ReadLine().rfind("ready ", 0), 0u);
    ASSERT_EQ(alive.ReadLine().rfind("ready ", 0), 0u);
    crashed.Kill();
    ASSERT_TRUE(fs::exists(SocketFile(a.str())));  // nobody cleaned up

    // Counts deliveries, not files: two sockets are present, but just one has a living program
    // behind it. The failed attempt also removes the dead file.
    EXPECT_EQ(IpcBroadcast(MakeRegistered("Stock", 1, 0)), 1);
    EXPECT_FALSE(fs::exists(SocketFile(a.str())));
    EXPECT_EQ(alive.ReadLine(), "registered Stock 1 0 to 0");
    EXPECT_EQ(IpcListEndpoints(), std::vector<std::string>{IpcEndpointIdFor(b.str())});
}
