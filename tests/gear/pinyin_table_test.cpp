/*
 * Regenerates the pinyin table from the installed Unihan data and compares it with the committed
 * file. The test looks for python3 on PATH and for the data in its usual places, and is skipped if
 * either is absent. Otherwise it runs the script as a child process that writes into a temporary
 * folder, so the source tree is left unchanged.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/testutil.h"

// POSIX leaves it to the program to declare this; it hands the child the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty PATH entries are passed over, so the current folder is not searched through them.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string FindUnihan() {
    for (const char* p : {"/usr/share/unicode/Unihan_Readings.txt", "/usr/share/unicode/Unihan_Readings.txt.bz2",
                          "/usr/share/unicode/Unihan_Readings.txt.gz", "/usr/share/unicode/Unihan.zip"})
        if (fs::exists(p)) return p;
    return {};
}

int RunProgram(const std::vector<std::string>& args) {
    // The pointers borrow from args, which outlives the call, and the list must end in a null.
    // args[0] has to be a path, because posix_spawn does not search PATH.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal gives -1, the same as a failed start, so it cannot pass for exit
    // code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The committed table is data; it must stay what the script makes of Unihan.
TEST(PinyinTable, CommittedTableMatchesTheGenerator) {
    const std::string python = FindOnPath("python3");
    const std::string unihan = FindUnihan();
    if (python.empty() || unihan.empty()) GTEST_SKIP() << "needs python3 and unicode-data's Unihan_Readings";

    const fs::path source = QOVA_SOURCE_DIR;
    qtest::TempDir dir;
    const fs::path out = dir / "pinyin_table.inc";
    ASSERT_EQ(RunProgram({python, (source / "scripts/gen_pinyin_table.py").string(), "--unihan", unihan, "--output",
                   out.string()}),
              0);
    const std::string committed = qtest::ReadFile(source / "src/libs/gear/pinyin_table.inc");
    const std::string generated = qtest::ReadFile(out);
    ASSERT_FALSE(generated.empty());
    // Comparing inside EXPECT_TRUE keeps both tables out of the failure message.
    EXPECT_TRUE(committed == generated) << "run scripts/gen_pinyin_table.py and commit the result";
}

}  // namespace
