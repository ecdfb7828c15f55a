// The dBASE table layer: tables written by Debian's shapelib tools and by itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "libs/dbf/dbf.h"
#include "support/testutil.h"

namespace {

// Runs a tool with an argument vector (stdout to `out` when given); its exit status.
int RunTool(const std::vector<std::string>& args, const std::string& out = "") {
    // The pointers lead into the strings of args, which outlive the call. The const_cast is needed
    // because execvp takes char* const[], and the null pointer added last ends the list.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!out.empty()) {
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // In the child, 126 stands for output that could not be redirected and 127 for a tool
            // that could not be started, so both differ from the 0 the tests expect. _exit leaves
            // without running the exit handlers or flushing the stdio buffers copied from the test
            // process.
            if (fd < 0 || dup2(fd, 1) < 0)
                _exit(126);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Drops the result code, so a test sees a field only through its text; a blank number reads as an
// empty string.
std::string Get(DBFINFO& t, const char* name) {
    std::string s;
    GetFieldStr(&t, name, s);
    return s;
}

}  // namespace

TEST(Dbf, ReadsATableOfTheShapelibTools) {
    qtest::TempDir dir;
    const std::string path = (dir / "t.dbf").string();
    ASSERT_EQ(RunTool({"dbfcreate", path, "-s", "CODE", "6", "-n", "VAL", "10", "2"}), 0);
    ASSERT_EQ(RunTool({"dbfadd", path, "600000", "12.5"}), 0);
    ASSERT_EQ(RunTool({"dbfadd", path, "000001", "-3"}), 0);

    DBFINFO t;
    ASSERT_EQ(OpenBase(&t, path.c_str(), kDbfRead), 0);
    ASSERT_EQ(ReadDbf(&t, 1), 0);
    EXPECT_EQ(Get(t, "CODE"), "600000");
    // Asks for the column in small letters although it was created as VAL: names match without
    // regard to case. Comparing as numbers keeps the padding and decimals of the stored text out
    // of the check.
    EXPECT_DOUBLE_EQ(std::stod(Get(t, "val")), 12.5);
    std::string s;
    EXPECT_LT(GetFieldStr2(&t, "NONE", s), 0);
    ASSERT_EQ(Skip(1, &t), 0);
    EXPECT_EQ(Get(t, "CODE"), "000001");
    EXPECT_DOUBLE_EQ(std::stod(Get(t, "VAL")), -3.0);
    // Row 2 is the last, so the move fails.
    EXPECT_EQ(Skip(1, &t), -1);
    EXPECT_EQ(Get(t, "CODE"), "000001");  // the position stays
    CloseBase(&t);
}

TEST(Dbf, CreatedTableTakesAppendsAndUpdatesThatShapelibReads) {
    qtest::TempDir dir;
    const std::string path = (dir / "new.dbf").string();
    ASSERT_EQ(CreateBase(path.c_str(), {{"GPDM", 'C', 6, 0, 0}, {"ZBNB", 'N', 4, 0, 0}, {"X", 'N', 8, 3, 0}}), 0);
    DBFINFO t;
    ASSERT_EQ(OpenBase(&t, path.c_str(), kDbfReadWrite), 0);
    EXPECT_EQ(ReadDbf(&t, 1), -1);  // empty
    // Starts an append: the row buffer is blanked, filled field by field, and written with row
    // number -1, which adds it at the end.
    BlankRow(&t);
    PrevFieldStr(&t, "GPDM", "600000");
    PrevFieldStr(&t, "ZBNB", "12");
    // The field holds 8 characters. Three decimals would need 9 (12345.679), so one is given up
    // and 12345.68 is stored, as the later read shows.
    EXPECT_EQ(PrevFieldStr(&t, "X", "12345.678901"), 0);  // loses decimals to fit
    ASSERT_EQ(WriteDbf(&t, -1), 0);
    BlankRow(&t);
    PrevFieldStr(&t, "GPDM", "000002");
    EXPECT_EQ(PrevFieldStr(&t, "X", "123456789012"), -2);  // cannot fit: blank
    ASSERT_EQ(WriteDbf(&t, -1), 0);
    // Loads row 1 into the buffer before the update, so that writing it back changes ZBNB alone;
    // the code and X are expected to survive. The 6 must also replace the whole of the former 12.
    ASSERT_EQ(ReadDbf(&t, 1), 0);
    PrevFieldStr(&t, "ZBNB", "6");
    ASSERT_EQ(WriteDbf(&t, 1), 0);
    CloseBase(&t);

    // Opens the file again, so the checks below see what reached the disk and not the buffer of
    // the writing handle.
    ASSERT_EQ(OpenBase(&t, path.c_str(), kDbfRead), 0);
    EXPECT_EQ(t.recordCount, 2u);
    ASSERT_EQ(ReadDbf(&t, 1), 0);
    EXPECT_EQ(Get(t, "ZBNB"), "6");
    EXPECT_EQ(Get(t, "X"), "12345.68");
    ASSERT_EQ(ReadDbf(&t, 2), 0);
    EXPECT_EQ(Get(t, "X"), "");
    EXPECT_EQ(WriteDbf(&t, 1), -1);  // read only
    CloseBase(&t);

    const std::string dump = (dir / "dump.txt").string();
    // shapelib's dump reads the file this layer wrote.
    EXPECT_EQ(RunTool({"dbfdump", path}, dump), 0);
    const std::string text = qtest::ReadFile(dump);
    EXPECT_NE(text.find("600000"), std::string::npos);
    EXPECT_NE(text.find("000002"), std::string::npos);
}

TEST(Dbf, BadFilesAreRefused) {
    qtest::TempDir dir;
    DBFINFO t;
    // A file that cannot be opened gives -1, while one whose content is no usable table gives -2.
    EXPECT_EQ(OpenBase(&t, (dir / "missing.dbf").c_str(), kDbfRead), -1);
    // The last case is a well-formed header with its terminator right behind the first 32 bytes,
    // so it describes no field. Its string needs an explicit length of 12 because it contains zero
    // bytes.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short", std::string(10, '\0')},
        {"not dbase", std::string(100, 'x')},
        {"no fields", std::string("\x03\x7a\x01\x01\0\0\0\0\x21\0\x02\0", 12) + std::string(20, '\0') + "\x0d"},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        EXPECT_EQ(OpenBase(&t, (dir / c.name).c_str(), kDbfRead), -2) << c.name;
    }
}

TEST(Dbf, ACutFileKeepsItsWholeRows) {
    qtest::TempDir dir;
    const std::string path = (dir / "t.dbf").string();
    ASSERT_EQ(RunTool({"dbfcreate", path, "-s", "CODE", "6"}), 0);
    for (const char* c : {"000001", "000002", "000003"})
        ASSERT_EQ(RunTool({"dbfadd", path, c}), 0);
    // The header is left alone and still announces three rows, so the expected count of 2 can only
    // come from the size of the file. A row here is 7 bytes, the flag and six characters.
    std::string bytes = qtest::ReadFile(path);
    bytes.resize(bytes.size() - 5);  // the end marker and part of the last row
    qtest::WriteFile(path, bytes);
    DBFINFO t;
    ASSERT_EQ(OpenBase(&t, path.c_str(), kDbfRead), 0);
    EXPECT_EQ(t.recordCount, 2u);
    CloseBase(&t);
}
