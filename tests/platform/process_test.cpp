/*
 * Starts real child processes and checks what reached them, how their end is reported and which
 * requests are refused. Most tests run a small recorder script that leaves its arguments and
 * working folder in files; the test waits for the child to end and only then reads them back. The
 * Windows command line tests are pure string checks and start nothing. The desktop opener is a
 * setting shared by the whole test program, so the fixture sets it again after each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/process.h"
#include "support/testutil.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// A program that records its working folder and its arguments (NUL-separated) in
// files of the test folder, so that what arrived can be compared byte for byte.
class ProcessTest : public ::testing::Test {
protected:
    qtest::TempDir dir;
    // Full path of the script, used as the program to start or as the desktop opener.
    std::string recorder;

    void SetUp() override {
        fs::create_directories(dir / "out");
        // Each run truncates both files, so they describe the latest run only. The redirection
        // behind the loop creates the argument file even when there are no arguments, so an empty
        // record differs from no record.
        recorder = dir.write("bin/record", "#!/bin/sh\n"
                                           "pwd -P > '" + (dir / "out/cwd").string() + "'\n"
                                           "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                                               (dir / "out/args").string() + "'\n")
                       .string();
        // The script is started directly as a program, which needs the execute bit.
        fs::permissions(recorder, fs::perms::owner_all);
    }
    // A test may have pointed the opener at its own recorder; without this, later tests would
    // inherit a path into this test's folder.
    void TearDown() override { SetDesktopOpener({"xdg-open"}); }

    bool Recorded() const { return fs::exists(dir / "out/args"); }
    // Every argument ends with a NUL, so the bytes `a b`, NUL, NUL give {"a b", ""}: empty
    // arguments survive. Bytes after the last NUL would be dropped.
    Args RecordedArgs() const {
        std::string raw = qtest::ReadFile(dir / "out/args");
        Args out;
        std::size_t start = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\0') {
                out.push_back(raw.substr(start, i - start));
                start = i + 1;
            }
        }
        return out;
    }
    std::string RecordedCwd() const {
        std::string s = qtest::ReadFile(dir / "out/cwd");
        // Drops the one line end that pwd adds, leaving a path that can be compared directly.
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Must come before the recorded files are read, as the child may still be writing them. The
    // code starts at -1, so a 0 can only come from Wait.
    void RunToEnd(Process& p) {
        int code = -1;
        ASSERT_TRUE(p.Wait(-1, &code));
        EXPECT_EQ(code, 0);
    }
};

}  // namespace

TEST_F(ProcessTest, ArgumentsArriveIntactAndNoShellSeesThem) {
    fs::create_directories(dir / "work");
    // Each entry is something a shell or a careless split would change: blanks, quotes, command
    // substitution, a wildcard, a redirection, an empty string, backslashes.
    const Args args = {"a b", "\"quoted\"", "it's", "; touch pwned1", "$(touch pwned2)", "`touch pwned3`",
                       "", "*", "x > pwned4", "自选股", "\\\\server\\share"};
    Args argv = {recorder};
    argv.insert(argv.end(), args.begin(), args.end());
    Process p;
    std::string err;
    ASSERT_TRUE(StartProgram(argv, (dir / "WORK").string(), &p, &err)) << err;  // folder in any spelling
    RunToEnd(p);
    EXPECT_EQ(RecordedArgs(), args);
    // The script prints its folder with links resolved, hence the canonical path on this side.
    EXPECT_EQ(RecordedCwd(), fs::canonical(dir / "work").string());
    for (const char* f : {"pwned1", "pwned2", "pwned3", "pwned4"}) {
        // A shell would have created these files in its own current folder, which could be the
        // child's folder or that of the test program, so both are searched.
        EXPECT_FALSE(fs::exists(dir / "work" / f)) << f;
        EXPECT_FALSE(fs::exists(fs::current_path() / f)) << f;
    }
}

// A normal exit gives the exit code itself; death by a signal gives 128 plus the signal number, so
// SIGTERM (15) reads as 143 and SIGKILL (9) as 137. A Wait that sees the end also gives up the
// process, after which Valid() is false.
TEST_F(ProcessTest, ExitCodesAndWaiting) {
    struct Case {
        Args argv;
        int code;
    } cases[] = {
        {{"true"}, 0},  // looked up in PATH
        {{"/bin/sh", "-c", "exit 7"}, 7},
        {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        Process p;
        ASSERT_TRUE(StartProgram(c.argv, {}, &p)) << c.argv.back();
        int code = -1;
        ASSERT_TRUE(p.Wait(-1, &code));
        EXPECT_EQ(code, c.code) << c.argv.back();
        EXPECT_FALSE(p.Valid());
    }

    Process slow;
    // The program itself, not a shell around it: an orphaned sleep would hold the
    // test runner's output pipe open until it ends.
    ASSERT_TRUE(StartProgram({"sleep", "30"}, {}, &slow));
    // A zero timeout only asks. The process is still running, so the object stays valid and its
    // pid can be used for the kill below.
    EXPECT_FALSE(slow.Wait(0));
    EXPECT_TRUE(slow.Valid());
    ::kill(slow.Pid(), SIGKILL);
    int code = -1;
    ASSERT_TRUE(slow.Wait(-1, &code));
    EXPECT_EQ(code, 128 + SIGKILL);
}

// Covers an empty argument list, an empty program name, programs not found by path or by PATH, a
// missing working folder and an argument with a NUL inside. The last two name the recorder, so a
// start despite the error would leave a record.
TEST_F(ProcessTest, StartFailuresAreReported) {
    struct Case {
        Args argv;
        std::string workDir;
    } cases[] = {
        {{}, ""},
        {{""}, ""},
        {{(dir / "bin/missing").string()}, ""},
        {{"qova-no-such-program-anywhere"}, ""},
        {{recorder}, (dir / "no-such-folder").string()},
        {{recorder, std::string("a\0b", 3)}, ""},
    };
    for (const Case& c : cases) {
        Process p;
        std::string err;
        EXPECT_FALSE(StartProgram(c.argv, c.workDir, &p, &err));
        EXPECT_FALSE(err.empty());
        EXPECT_FALSE(p.Valid());
    }
    EXPECT_FALSE(Recorded());
}

// Backslashes count only in front of a quote: each pair gives one backslash, and an odd one left
// over makes the quote literal. Thus a\\\"b becomes a\"b, while in "a\\" b the quote closes the
// argument a\.
TEST(WindowsCommandLine, SplitsLikeTheCRuntime) {
    struct Case {
        const char* line;
        Args argv;
    } cases[] = {
        {R"("C:\Program Files\vyn\x.exe" -a b)", {R"(C:\Program Files\vyn\x.exe)", "-a", "b"}},
        {R"("C:\dir\"x a)", {R"(C:\dir\x)", "a"}},  // no escapes in the program name
        {R"(prog "a b" c)", {"prog", "a b", "c"}},
        {R"(prog a\\b)", {"prog", R"(a\\b)"}},
        {R"(prog a\"b)", {"prog", R"(a"b)"}},
        {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
        {R"(prog "a\\" b)", {"prog", R"(a\)", "b"}},
        {R"(prog "a""b")", {"prog", R"(a"b)"}},
        {R"(prog "" x)", {"prog", "", "x"}},
        {"  prog\t x  ", {"prog", "x"}},
        {R"(prog "unterminated arg)", {"prog", "unterminated arg"}},
        {"VynUpex update/appstore.zip&vynw&5.81&6&t", {"VynUpex", "update/appstore.zip&vynw&5.81&6&t"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitWindowsCommandLine(c.line), c.argv) << c.line;

    // Quoting and splitting must cancel out. In "two  blanks\\" the closing quote would take the
    // two trailing backslashes for one, so quoting has to double them; an empty argument needs
    // quotes to show up at all.
    const Args tricky = {"plain", "", "a b", "q\"q", "trail\\", "mid\\dle", "\\\"", "two  blanks\\\\"};
    std::string line = "prog";
    for (const std::string& a : tricky) line += " " + QuoteWindowsArgument(a);
    // The program name is split by different rules, so the tricky strings stand only behind it.
    Args expect = {"prog"};
    expect.insert(expect.end(), tricky.begin(), tricky.end());
    EXPECT_EQ(SplitWindowsCommandLine(line), expect) << line;
}

TEST_F(ProcessTest, CommandLinesAndProgramsInTheirOwnFolder) {
    Process p;
    std::string err;
    ASSERT_TRUE(StartCommandLine("\"" + recorder + "\" \"a b\" c;d $(x)", {}, &p, &err)) << err;
    RunToEnd(p);
    EXPECT_EQ(RecordedArgs(), (Args{"a b", "c;d", "$(x)"}));

    // The system writes "dp2\\vuro.exe"-style names: backslashes in the program path.
    std::string winPath = (dir / "BIN").string() + "\\record";
    ASSERT_TRUE(StartProgramInItsFolder(winPath, "connect", &p, &err)) << err;
    RunToEnd(p);
    EXPECT_EQ(RecordedArgs(), Args{"connect"});
    EXPECT_EQ(RecordedCwd(), fs::canonical(dir / "bin").string());

    ASSERT_TRUE(StartProgramInItsFolder(recorder, "", &p, &err)) << err;
    RunToEnd(p);
    // An empty parameter string means no arguments, not one empty argument.
    EXPECT_TRUE(RecordedArgs().empty());
    EXPECT_FALSE(StartCommandLine("  ", {}, &p, &err));
}

TEST_F(ProcessTest, DesktopOpenerGetsOnlyAddressesAndFiles) {
    dir.write("export/my report.txt", "x");
    fs::create_directories(dir / "export/folder");
    const std::string file = (dir / "export/my report.txt").string();
    struct Case {
        std::string target;
        std::string argument;  // "" = refused
    } cases[] = {
        {"http://example.com/a?b=1&c=2;rm -rf", "http://example.com/a?b=1&c=2;rm -rf"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"\"http://example.com\"", "http://example.com"},
        {(dir / "EXPORT/My Report.TXT").string(), file},
        {"\"" + file + "\"", file},
        {"http://", ""},
        {"http://a\nb", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com", ""},
        {"smb://server/share", ""},
        {"C:\\x.txt", ""},
        {"--help", ""},
        {"", ""},
        {"\"\"", ""},
        {(dir / "export/folder").string(), ""},
        {(dir / "export/missing.txt").string(), ""},
        {"example.com", ""},
    };
    for (const Case& c : cases) {
        // The preset text shows whether a refused target left the output argument alone.
        std::string arg = "untouched", err;
        bool ok = DesktopOpenTarget(c.target, arg, &err);
        EXPECT_EQ(ok, !c.argument.empty()) << c.target;
        EXPECT_EQ(arg, ok ? c.argument : "untouched") << c.target;
        if (!ok) {
            EXPECT_FALSE(err.empty()) << c.target;
        }
    }

    // The recorder stands in for the opener; the flag shows that the target is appended after the
    // opener's own arguments.
    SetDesktopOpener({recorder, "--opener-flag"});
    Process p;
    std::string err;
    EXPECT_FALSE(OpenWithDesktop("javascript:alert(1)", &err, &p));
    EXPECT_FALSE(p.Valid());
    // The refused call has to come first, because the record of a successful run stays in the
    // folder.
    EXPECT_FALSE(Recorded());
    ASSERT_TRUE(OpenWithDesktop("\"" + file + "\"", &err, &p)) << err;
    RunToEnd(p);
    EXPECT_EQ(RecordedArgs(), (Args{"--opener-flag", file}));
}
