/*
 * Checks the INI file functions against real files in a temporary folder: lookup, exact bytes
 * after a write, refusals, failures, cached reads, and batched writes through ProfileWriteSession.
 * Tests speak UTF-8 while the files hold GBK, so the fixture converts on the way in and out. Many
 * tests run a table of cases and compare whole file contents, because a write has to leave all
 * unrelated bytes as they were. Order matters in the cache and session tests, where each read or
 * commit sets the state that the next step builds on.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

class Profile : public ::testing::Test {
protected:
    // Writes UTF-8 text as a GBK file under a fresh name and returns its path.
    std::string Ini(std::string_view utf8) {
        // The running number keeps files of one test apart, so each case starts from an untouched
        // file.
        std::string p = (dir / ("f" + std::to_string(++n_) + ".ini")).string();
        qtest::WriteFile(p, Utf8ToGbk(utf8));
        return p;
    }
    // Decodes the whole file, so results can be compared with the UTF-8 literals in the tests.
    std::string Read(const std::string& p) { return GbkToUtf8(qtest::ReadFile(p)); }

    qtest::TempDir dir;

private:
    int n_ = 0;
};

void SetMtime(const std::string& path, const struct timespec& t) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value. This is how the cache tests control what a file's time reveals.
    struct timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct timespec MtimeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

// Holds two sections whose names differ only in case, repeated keys, quotes, a key before any
// section, and lines that are not entries. Section [ 其他 ] has blanks inside its brackets and is
// still found as 其他.
const char kSample[] =
    "; leading comment\r\n"
    "key0=before any section\r\n"
    "[Main]\r\n"
    "Name = 上证指数  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "Empty=\r\n"
    "  Indented  =  v  \r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "NoEquals line\r\n"
    ";commented=1\r\n"
    "Trail=a ; not a comment\r\n"
    "[main]\r\n"
    "Late=from the second main\r\n"
    "dup=third\r\n"
    "[ 其他 ]\r\n"
    "键=值\r\n"
    "Long=ABCDEFGHIJ\r\n"
    "Cn=上证指数\r\n";

}  // namespace

// The buffer size counts bytes of GBK text including the closing NUL. 上证指数 takes 8 bytes, so 9
// holds it all; 8 leaves 7 bytes, and as half a character is never returned the result is 上证指. The
// default is trimmed at its end and cut in the same way.
TEST_F(Profile, ReadSemantics) {
    const std::string f = Ini(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::size_t buf;
        const char* want;
    };
    // The default "-" tells a key that is not found from one whose value is empty: Empty gives ""
    // while ;commented gives "-". Quotes are stripped only as a matching pair, and of repeated
    // keys the first one wins.
    const std::vector<Case> cases = {
        {"Main", "Name", "-", 4096, "上证指数"},
        {"MAIN", "nAME", "-", 4096, "上证指数"},
        {" main ", " name ", "-", 4096, "上证指数"},
        {"Main", "Quoted", "-", 4096, "  spaced  "},
        {"Main", "Single", "-", 4096, "x"},
        {"Main", "Mismatch", "-", 4096, "\"abc'"},
        {"Main", "Empty", "-", 4096, ""},
        {"Main", "Indented", "-", 4096, "v"},
        {"Main", "dup", "-", 4096, "first"},
        {"Main", "Dup", "-", 4096, "first"},
        {"Main", "Late", "-", 4096, "from the second main"},
        {"Main", "Trail", "-", 4096, "a ; not a comment"},
        {"Main", ";commented", "-", 4096, "-"},
        {"Main", "NoEquals line", "-", 4096, "-"},
        {"Main", "key0", "-", 4096, "-"},
        {"Main", "", "-", 4096, "-"},
        {"其他", "键", "-", 4096, "值"},
        {"其他", "Long", "-", 5, "ABCD"},
        {"其他", "Cn", "-", 9, "上证指数"},
        {"其他", "Cn", "-", 8, "上证指"},
        {"其他", "Cn", "-", 2, ""},
        {"其他", "Cn", "-", 0, ""},
        {"Main", "Missing", "dflt", 4096, "dflt"},
        {"Main", "Missing", "d  ", 4096, "d"},
        {"Main", "Missing", "上证指数", 4, "上"},
        {"Nowhere", "Name", "dflt", 4096, "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetProfileString(f, c.section, c.key, c.def, c.buf), c.want)
            << "[" << c.section << "] " << c.key << " buf " << c.buf;

    // Unlike the call with a default, this one reports presence itself: an empty value is a value,
    // a missing key is nullopt.
    EXPECT_EQ(FindProfileString(f, "main", "empty"), std::optional<std::string>(""));
    EXPECT_EQ(FindProfileString(f, "main", "missing"), std::nullopt);
}

// Reading stops at the first character that is no digit, so 12abc is 12, and 0x10 and abc are 0.
// Numbers too large are held at the int limits. Only a missing key or an empty value gives the
// default, here 42.
TEST_F(Profile, ReadInt) {
    const std::string f = Ini(
        "[N]\r\na=12\r\nb= -7\r\nc=+3\r\nd=12abc\r\ne=abc\r\nf=\r\ng=99999999999\r\nh=-99999999999\r\n"
        "i=0x10\r\nj=\"5\"\r\n");
    struct Case {
        const char* key;
        int want;
    };
    const std::vector<Case> cases = {{"a", 12}, {"b", -7},      {"c", 3},       {"d", 12},
                                     {"e", 0},  {"f", 42},      {"g", INT_MAX}, {"h", INT_MIN},
                                     {"i", 0},  {"j", 5},       {"missing", 42}};
    for (const auto& c : cases) EXPECT_EQ(GetProfileInt(f, "n", c.key, 42), c.want) << c.key;
}

// The reads and deletions run before the first real write, since the check that the file still
// does not exist means something only until then.
TEST_F(Profile, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    const std::string f = (dir / "user.ini").string();
    EXPECT_EQ(GetProfileString(f, "S", "k", "def"), "def");
    EXPECT_EQ(GetProfileInt(f, "S", "k", 7), 7);
    EXPECT_TRUE(GetProfileSectionNames(f).empty());
    EXPECT_TRUE(GetProfileSection(f, "S").empty());
    // Deleting from nothing succeeds and leaves nothing behind.
    EXPECT_TRUE(WriteProfileString(f, "S", "k", nullptr));
    EXPECT_TRUE(DeleteProfileSection(f, "S"));
    EXPECT_FALSE(fs::exists(f));

    EXPECT_TRUE(WriteProfileString(f, "S", "k", "v"));
    // A file created from nothing gets CR LF line ends.
    EXPECT_EQ(qtest::ReadFile(f), "[S]\r\nk=v\r\n");
    EXPECT_EQ(GetProfileString(f, "s", "K", "def"), "v");
}

TEST_F(Profile, WritesKeepEveryOtherByte) {
    // LF line ends, odd spacing, comments, unknown lines, no final line end.
    const std::string original =
        "; 用户设置\n"
        "stray line\n"
        "[One]\n"
        "  A = 1   ; spaced\n"
        "\tB=2\n"
        "; trailing comment of One\n"
        "\n"
        "[Two]\n"
        "x=1\n"
        "[one]\n"
        "a=shadowed\n"
        "c=3";
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> edit;
        std::string want;
    };
    // Inserted lines take the LF ends this file already uses. Replacing changes only the first
    // matching key, but deleting removes the copies in later sections of that name too; otherwise
    // a=shadowed would come to light as the value of the key just deleted.
    const std::vector<Case> cases = {
        {"replace keeps indent and key spelling",
         [](const std::string& f) { return WriteProfileString(f, "ONE", "a", "上证"); },
         "; 用户设置\nstray line\n[One]\n  A=上证\n\tB=2\n; trailing comment of One\n\n[Two]\nx=1\n[one]\n"
         "a=shadowed\nc=3"},
        {"new key goes after the section's last key",
         [](const std::string& f) { return WriteProfileString(f, "One", "New", "n"); },
         "; 用户设置\nstray line\n[One]\n  A = 1   ; spaced\n\tB=2\nNew=n\n; trailing comment of One\n\n[Two]\n"
         "x=1\n[one]\na=shadowed\nc=3"},
        {"new section at the end gets a line end first",
         [](const std::string& f) { return WriteProfileString(f, "三", "k", "v"); },
         original + "\n[三]\nk=v\n"},
        {"a new key goes to the first section of its name",
         [](const std::string& f) { return WriteProfileString(f, "one", "y", "2"); },
         "; 用户设置\nstray line\n[One]\n  A = 1   ; spaced\n\tB=2\ny=2\n; trailing comment of One\n\n[Two]\n"
         "x=1\n[one]\na=shadowed\nc=3"},
        {"a key on the last line without line end keeps it so",
         [](const std::string& f) { return WriteProfileString(f, "one", "c", "4"); },
         original.substr(0, original.size() - 1) + "4"},
        {"delete key removes it from every section of the name",
         [](const std::string& f) { return WriteProfileString(f, "one", "A", nullptr); },
         "; 用户设置\nstray line\n[One]\n\tB=2\n; trailing comment of One\n\n[Two]\nx=1\n[one]\nc=3"},
        {"delete section removes every copy with its lines",
         [](const std::string& f) { return DeleteProfileSection(f, "ONE"); },
         "; 用户设置\nstray line\n[Two]\nx=1\n"},
        {"unchanged value writes nothing",
         [](const std::string& f) { return WriteProfileString(f, "Two", "x", "1"); }, original},
    };
    for (const auto& c : cases) {
        const std::string f = Ini(original);
        ASSERT_TRUE(c.edit(f)) << c.name;
        EXPECT_EQ(Read(f), c.want) << c.name;
    }
}

// Each refused text would read back as something else: key a=b as key a, ;x as a comment, [x as a
// section head, and the value a, line feed, b=c would add a second entry.
TEST_F(Profile, RefusedWritesChangeNothing) {
    const std::string original = "[S]\r\nk=v\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"S", "a=b", "1"}, {"S", "[x", "1"},     {"S", ";x", "1"},  {"S]", "k", "1"},   {"S", "k", "a\nb=c"},
        {"S", "k", "a\r"}, {"S\n[T", "k", "1"},  {"", "k", "1"},    {"S", "", "1"},     {"S", "  ", "1"},
    };
    const std::string f = Ini(original);
    for (const auto& c : cases) {
        EXPECT_FALSE(WriteProfileString(f, c.section, c.key, c.value)) << c.section << "/" << c.key;
        // Compared after every attempt, so a refusal that still touches the file is pinned to its
        // case.
        EXPECT_EQ(qtest::ReadFile(f), original);
    }
}

TEST_F(Profile, FailedWriteIsReported) {
    qtest::WriteFile(dir / "plain.txt", "x");
    fs::create_directories(dir / "folder.ini");
    const std::vector<std::string> paths = {
        (dir / "no-such-folder" / "user.ini").string(),  // folder missing
        (dir / "plain.txt" / "user.ini").string(),       // parent is a file
        (dir / "folder.ini").string(),                   // the name is a folder
    };
    for (const auto& p : paths) {
        EXPECT_FALSE(WriteProfileString(p, "S", "k", "v")) << p;
        EXPECT_FALSE(WriteProfileStruct(p, "S", "k", "ab", 2)) << p;
        // Reading from an unusable path is not an error; it gives the default, as for a missing
        // file.
        EXPECT_EQ(GetProfileString(p, "S", "k", "def"), "def") << p;
    }
    // Nothing is left behind by a failed write.
    std::vector<std::string> names;
    // Lists the folder itself, since a temporary file left by a failed write would have a name the
    // test cannot know.
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.ini", "plain.txt"}));
}

TEST_F(Profile, ReplaceKeepsModeAndLeavesNoTemporaryFile) {
    const std::string f = Ini("[S]\r\nk=1\r\n");
    // Changes are made by replacing the file, so the new one has to be given the old mode
    // explicitly. 0640 differs from the usual 0644, which makes a forgotten mode visible.
    ASSERT_EQ(::chmod(f.c_str(), 0640), 0);
    // The file starts with k=1 and the loop writes 0 to 4, so each of the five writes changes the
    // value and really replaces the file.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(WriteProfileString(f, "S", "k", std::to_string(i)));
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
}

// Renaming a new file over the link's own name would turn the link into a plain file and leave the
// target at its old value. Both ends are checked for that reason.
TEST_F(Profile, WritesThroughALinkReplaceItsTarget) {
    const std::string target = Ini("[S]\r\nk=1\r\n");
    const std::string link = (dir / "link.ini").string();
    fs::create_symlink(target, link);
    ASSERT_TRUE(WriteProfileString(link, "S", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(qtest::ReadFile(target), "[S]\r\nk=2\r\n");
}

TEST_F(Profile, SectionsAndNames) {
    const std::string f = Ini(kSample);
    // Sections that differ only in case are listed once, in the spelling met first.
    EXPECT_EQ(GetProfileSectionNames(f), (std::vector<std::string>{"Main", "其他"}));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(GetProfileSection(f, "其他"),
              (Pairs{{"键", "值"}, {"Long", "ABCDEFGHIJ"}, {"Cn", "上证指数"}}));
    Pairs main = GetProfileSection(f, "MAIN");
    // Nine entries come from [Main] and two from [main]; the comment and the line without an
    // equals sign are not counted.
    ASSERT_EQ(main.size(), 11u);  // both [Main] and [main], duplicates included
    EXPECT_EQ(main[0], (std::pair<std::string, std::string>{"Name", "上证指数"}));
    EXPECT_EQ(main.back(), (std::pair<std::string, std::string>{"dup", "third"}));
}

TEST_F(Profile, GbkValuesAreStoredAsGbk) {
    const std::string f = (dir / "g.ini").string();
    ASSERT_TRUE(WriteProfileString(f, "板块", "名称", "上证指数"));
    // Compares raw bytes: a round trip through the functions alone would also succeed if the file
    // were stored as UTF-8.
    EXPECT_EQ(qtest::ReadFile(f), Utf8ToGbk("[板块]\r\n名称=上证指数\r\n"));
    ASSERT_TRUE(WriteProfileString(f, "板块", "emoji", "a😀"));  // no GBK code: '?'
    EXPECT_EQ(GetProfileString(f, "板块", "emoji", ""), "a?");
}

// A record is stored as two hex digits per byte plus two for the low byte of the sum, so three
// bytes take eight digits. Reading succeeds only if the length fits the size asked for, every
// digit is hex and the checksum agrees; lower case digits count too.
TEST_F(Profile, StructWithChecksum) {
    const std::string f = (dir / "s.ini").string();
    const unsigned char data[3] = {0x01, 0xFF, 0x10};
    ASSERT_TRUE(WriteProfileStruct(f, "S", "rec", data, sizeof data));
    EXPECT_EQ(GetProfileString(f, "S", "rec", ""), "01FF1010");  // 0x01+0xFF+0x10 = 0x110
    unsigned char back[3] = {};
    ASSERT_TRUE(GetProfileStruct(f, "S", "rec", back, sizeof back));
    EXPECT_EQ(std::memcmp(back, data, 3), 0);

    // Size 0 with a pointer stores just the checksum of nothing, 00; a null pointer, as at the end
    // of this test, deletes the key.
    ASSERT_TRUE(WriteProfileStruct(f, "S", "empty", data, 0));
    EXPECT_EQ(GetProfileString(f, "S", "empty", ""), "00");
    EXPECT_TRUE(GetProfileStruct(f, "S", "empty", back, 0));

    struct Case {
        const char* value;
        std::size_t size;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"01FF1010", 3, true},  {"01ff1010", 3, true},  {"01FF1011", 3, false},  // checksum
        {"01FF1010", 2, false}, {"01FF1010", 4, false},                          // length
        {"01FG1010", 3, false}, {"01FF10", 3, false},   {"", 3, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteProfileString(f, "T", "v", c.value));
        // The fill pattern shows whether a failed read has already written into the caller's
        // buffer.
        unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_EQ(GetProfileStruct(f, "T", "v", out, c.size), c.ok) << c.value << " " << c.size;
        if (!c.ok) {
            EXPECT_EQ(out[0], 0xAA) << "left alone on failure";
        }
    }
    EXPECT_FALSE(GetProfileStruct(f, "T", "missing", back, 3));
    ASSERT_TRUE(WriteProfileStruct(f, "S", "rec", nullptr, 0));
    EXPECT_EQ(FindProfileString(f, "S", "rec"), std::nullopt);
}

// Each read here also loads the state that the next change has to outdate. One clue at a time
// gives the change away: first the file time, then the identity of the file, then its size, and at
// last its absence.
TEST_F(Profile, CacheSeesChangesByAnotherWriter) {
    const std::string f = Ini("[S]\r\nk=1\r\n");
    EXPECT_EQ(GetProfileString(f, "S", "k", ""), "1");
    // Our own write.
    ASSERT_TRUE(WriteProfileString(f, "S", "k", "2"));
    EXPECT_EQ(GetProfileString(f, "S", "k", ""), "2");

    // Another program rewrites it in place: same size, later time.
    qtest::WriteFile(f, "[S]\r\nk=3\r\n");
    SetMtime(f, {1700000000, 0});
    // The size is unchanged, so only the file time set above can tell the cache to read again.
    EXPECT_EQ(GetProfileString(f, "S", "k", ""), "3");
    // Same size and the very same (old) time, but a new file renamed over it.
    const std::string other = (dir / "other.tmp").string();
    qtest::WriteFile(other, "[S]\r\nk=4\r\n");
    // Set before the rename, which keeps the time, so the new file matches the old one in both
    // size and time.
    SetMtime(other, {1700000000, 0});
    fs::rename(other, f);
    EXPECT_EQ(GetProfileString(f, "S", "k", ""), "4");
    // Size changes.
    std::ofstream(f, std::ios::app) << "j=5\r\n";
    // The temporary stream is closed at the end of its statement, so the appended bytes are in the
    // file before the time is put back. A later flush would change the time again.
    SetMtime(f, {1700000000, 0});
    EXPECT_EQ(GetProfileInt(f, "S", "j", 0), 5);
    // Deleted.
    fs::remove(f);
    EXPECT_EQ(GetProfileString(f, "S", "k", "gone"), "gone");
}

TEST_F(Profile, CacheSeesAChangeWithinOneFileTimeStep) {
    // A rewrite of the same size within the file system's time step keeps the
    // time; a fresh file time makes the cache confirm the bytes.
    const std::string f = Ini("[S]\r\nk=1\r\n");
    EXPECT_EQ(GetProfileString(f, "S", "k", ""), "1");
    // Taken before the rewrite and put back after it, so neither size nor time betrays the new
    // contents.
    struct timespec t = MtimeOf(f);
    qtest::WriteFile(f, "[S]\r\nk=2\r\n");
    SetMtime(f, t);
    EXPECT_EQ(GetProfileString(f, "S", "k", ""), "2");
}

// Each write has to take in the whole file, change one key and replace the file. If two threads
// did so from the same starting contents, one key would be lost; the total of 4 x 25 = 100
// distinct keys would then fall short. The file does not exist at first, so its creation is
// contested as well.
TEST_F(Profile, ConcurrentWritersLoseNoKey) {
    const std::string f = (dir / "c.ini").string();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&f, t] {
            for (int i = 0; i < 25; ++i)
                WriteProfileString(f, "S", "k" + std::to_string(t) + "_" + std::to_string(i), std::to_string(i));
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(GetProfileSection(f, "S").size(), 100u);
    EXPECT_EQ(GetProfileInt(f, "S", "k3_24", -1), 24);
}

// On a case-sensitive file system the other spelling names no file, so a plain write would create
// a second one. The write has to land in the existing file and leave the other name unused.
TEST_F(Profile, FileNamesResolveCaseInsensitively) {
    qtest::WriteFile(dir / "Connect.cfg", "[HQHOST]\r\nHostNum=3\r\n");
    const std::string other = (dir / "connect.CFG").string();
    EXPECT_EQ(GetProfileInt(other, "HQHOST", "HostNum", 0), 3);
    ASSERT_TRUE(WriteProfileString(other, "HQHOST", "HostNum", "4"));
    EXPECT_EQ(qtest::ReadFile(dir / "Connect.cfg"), "[HQHOST]\r\nHostNum=4\r\n");
    EXPECT_FALSE(fs::exists(other));
}

namespace {

TEST_F(Profile, WriteSessionReplacesTheFileOnceAndKeepsEveryOtherByte) {
    const std::string original =
        "; 用户设置\r\n"
        "stray line\r\n"
        "[Other]\r\n"
        "  Mine = 1   ; spaced\r\n"
        "Foreign=keep\r\n"
        "; comment of Other\r\n"
        "[Roll]\r\n"
        "Color=255\r\n";
    const std::string f = Ini(original);
    // The counter is not tied to this file and may already have moved, so the test works with
    // differences.
    const std::uint64_t before = ProfileReplaceCount();
    ProfileWriteSession s(f);
    EXPECT_TRUE(s.WriteString("other", "Mine", "上证"));
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(s.WriteInt("Other", "N" + std::to_string(i), i));
    EXPECT_TRUE(s.WriteStruct("新", "S", "ab", 2));
    EXPECT_TRUE(s.WriteString("Roll", "Color", nullptr));
    // One string, fifty numbers, one struct and one deletion make 53; deletions queue like any
    // other write.
    EXPECT_EQ(s.Pending(), 53u);
    // Nothing reaches the file before the commit.
    EXPECT_EQ(qtest::ReadFile(f), Utf8ToGbk(original));
    EXPECT_EQ(GetProfileString(f, "Other", "Mine", ""), "1   ; spaced");

    // Another writer changes a key the batch does not touch meanwhile: it survives.
    ASSERT_TRUE(WriteProfileString(f, "Other", "Foreign", "changed"));
    const std::uint64_t afterForeign = ProfileReplaceCount();
    ASSERT_TRUE(s.Commit());
    // All 53 queued writes cost a single replacement; the one before it belongs to the foreign
    // write.
    EXPECT_EQ(ProfileReplaceCount() - afterForeign, 1u);
    EXPECT_EQ(afterForeign - before, 1u);
    EXPECT_EQ(s.Pending(), 0u);

    // The new keys follow Foreign, the last key of the section, and stay ahead of its comment.
    // Mine keeps its indent, and [Roll] keeps its head although its only key is gone.
    std::string want = "; 用户设置\r\nstray line\r\n[Other]\r\n  Mine=上证\r\nForeign=changed\r\n";
    for (int i = 0; i < 50; ++i) want += "N" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    want += "; comment of Other\r\n[Roll]\r\n[新]\r\nS=6162C3\r\n";  // checksum 0x61 + 0x62
    EXPECT_EQ(Read(f), want);
    char got[2] = {};
    EXPECT_TRUE(GetProfileStruct(f, "新", "S", got, 2));
    EXPECT_EQ(std::string(got, 2), "ab");

    // A second commit with nothing queued, or one that changes nothing, replaces nothing.
    const std::uint64_t settled = ProfileReplaceCount();
    EXPECT_TRUE(s.Commit());
    EXPECT_TRUE(s.WriteString("Other", "Mine", "上证"));
    EXPECT_TRUE(s.Commit());
    // The second commit did have a write queued, but the value was already in the file, so the
    // counter stands still.
    EXPECT_EQ(ProfileReplaceCount(), settled);
}

TEST_F(Profile, WriteSessionRulesMatchSingleWrites) {
    const std::string original = "[S]\r\nk=v\r\n[T]\r\nx=1\r\n";
    const std::string f = Ini(original);
    {
        ProfileWriteSession s(f);
        // The same refusals as WriteProfileString; refused writes are not queued.
        EXPECT_FALSE(s.WriteString("S", "a=b", "1"));
        EXPECT_FALSE(s.WriteString("S]", "k", "1"));
        EXPECT_FALSE(s.WriteString("S", "k", "a\r\nb=c"));
        EXPECT_FALSE(s.DeleteSection(""));
        // A refused write leaves no trace in the queue, so a later commit cannot bring it back.
        EXPECT_EQ(s.Pending(), 0u);
        EXPECT_TRUE(s.WriteString("S", "k", "lost"));
        // Destroyed without a commit: nothing is written.
    }
    // Read only after the block has closed, because the point is what the session's destructor
    // does with the write still queued.
    EXPECT_EQ(qtest::ReadFile(f), original);

    ProfileWriteSession d(f);
    EXPECT_TRUE(d.DeleteSection("t"));
    EXPECT_TRUE(d.WriteString("S", "k", nullptr));
    EXPECT_TRUE(d.WriteString("S", "n", "1"));
    ASSERT_TRUE(d.Commit());
    // The queue empties [S] first and then adds n, so the section head survives and takes the new
    // key; section t matches [T] whatever its case.
    EXPECT_EQ(qtest::ReadFile(f), "[S]\r\nn=1\r\n");

    // Deletions alone never create a missing file; a folder that is gone fails with a reason.
    const std::string missing = (dir / "missing.ini").string();
    ProfileWriteSession m(missing);
    EXPECT_TRUE(m.WriteString("S", "k", nullptr));
    EXPECT_TRUE(m.Commit());
    EXPECT_FALSE(fs::exists(missing));
    // Queueing succeeds even here, since the path is put to the test only by the commit, which
    // then names the file in its reason.
    ProfileWriteSession gone((dir / "gone" / "x.ini").string());
    EXPECT_TRUE(gone.WriteInt("S", "k", 1));
    std::string why;
    EXPECT_FALSE(gone.Commit(&why));
    EXPECT_NE(why.find("x.ini"), std::string::npos);
}

// Single writes serve as the reference: the same list goes one by one into one file and as a batch
// into its twin, and the bytes must agree. So the order of new keys and sections, the line ends
// and the comments cannot depend on how the writes were grouped.
TEST_F(Profile, WriteSessionGivesTheBytesOfTheSameWritesOneByOne) {
    struct Write {
        const char* section;
        const char* key;
        const char* value;  // null deletes
    };
    // Order counts. new1 is written twice, so its second value 5 has to win, and A, B and 新 come
    // up again later, A and B also in lower case. Deleting gone must succeed even where no such
    // key exists.
    const std::vector<Write> writes = {
        {"A", "new1", "1"},  {"B", "x", "2"},     {"新", "k", "v"},    {"a", "new2", "3"}, {"C", "only", "4"},
        {"A", "new1", "5"},  {"B", "gone", nullptr}, {"A", "new3", "6"}, {"新", "k2", "w"}, {"b", "y", "7"},
    };
    // The starting files include an empty one, one without a final line end, one with LF ends and
    // a section that holds only a comment, and one with a stray line before the first section.
    const std::vector<std::string> files = {
        "",
        "[A]\r\n[B]\r\nx=1\r\ngone=1",
        "; head\n[A]\n; no keys yet\n\n[B]\ngone=0\nx=0\n[a]\nlater=1\n",
        "[B]\r\nx=1\r\n[A]\r\nk=1\r\n; tail comment",
        "stray\r\n[C]\r\nonly=0\r\n[新]\r\nk=old\r\n",
    };
    for (const std::string& content : files) {
        // Adds the starting contents to any failure message, as the loop gives no other hint of
        // which file was in use.
        SCOPED_TRACE(content);
        const std::string one = Ini(content), batch = Ini(content);
        ProfileWriteSession s(batch);
        for (const Write& w : writes) {
            ASSERT_TRUE(WriteProfileString(one, w.section, w.key, w.value));
            ASSERT_TRUE(s.WriteString(w.section, w.key, w.value));
        }
        // The batch file stays untouched until here, while its twin has already been through all
        // the single writes.
        ASSERT_TRUE(s.Commit());
        EXPECT_EQ(qtest::ReadFile(batch), qtest::ReadFile(one));
    }
}

}  // namespace
