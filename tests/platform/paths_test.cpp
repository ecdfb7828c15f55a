/*
 * Checks the path layer that lets names written with backslashes and in any letter case reach
 * files on a case-sensitive disk. Most tests work in a temporary folder of their own: they create
 * files under an exact spelling, call the functions with a different one, and then list the folder
 * to see which spelling survived. Other tests cover pure text rules, such as joining, wildcards
 * and names that must not leave their folder. The last group settles the program and home folders
 * at startup, which builds on the same lookup and on copying a folder tree.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/clock.h"
#include "platform/paths.h"
#include "support/testutil.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Names in a folder, sorted: shows which spellings exist and that no temporary file is left.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // The iterator gives no fixed order. Sorting is by byte, so upper case comes before lower case
    // in the expected lists.
    std::sort(out.begin(), out.end());
    return out;
}

// Paths built with dir / name are used to set up and inspect the exact spelling on disk, while
// root() + name is the text handed to the functions under test. root() must end in a slash,
// because names are appended to it directly.
class PathsTest : public ::testing::Test {
protected:
    qtest::TempDir dir;
    std::string root() const { return dir.str(); }
};

}  // namespace

TEST(PathText, JoinAndSplit) {
    // JoinPath turns backslashes into slashes and puts exactly one slash between the parts,
    // whether or not the folder brings its own.
    EXPECT_EQ(JoinPath("/x/", "hq_cache\\szex.tnf"), "/x/hq_cache/szex.tnf");
    EXPECT_EQ(JoinPath("/x", "a\\b"), "/x/a/b");
    EXPECT_EQ(WithTrailingSlash("/x"), "/x/");
    EXPECT_EQ(WithTrailingSlash("/x//"), "/x/");
    // Only the end is normalized; the backslash inside stays.
    EXPECT_EQ(WithTrailingSlash("C:\\x\\"), "C:\\x/");
    // An empty path stays empty, since adding a slash would turn it into the root folder.
    EXPECT_EQ(WithTrailingSlash(""), "");
    // Both separators are recognized when splitting, but the folder part is returned as it was
    // written.
    EXPECT_EQ(FolderOf("a\\b/c.txt"), "a\\b/");
    EXPECT_EQ(NameOf("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(FolderOf("c.txt"), "");
    EXPECT_EQ(CurrentFolder().back(), '/');
}

TEST_F(PathsTest, ResolvesEveryComponentIgnoringCase) {
    dir.write("hq_cache/szex.tnf", "sz");
    // Two files that differ only in case, for the rows that decide which one is taken.
    dir.write("Both.txt", "upper");
    dir.write("both.txt", "lower");
    dir.write("板块/自选.blk", "b");
    struct Case {
        const char* given;
        const char* onDisk;  // "" = not found
    } cases[] = {
        {"hq_cache\\SZex.TNF", "hq_cache/szex.tnf"},
        {"HQ_CACHE/szex.tnf", "hq_cache/szex.tnf"},
        {"hq_cache/./SZEX.tnf", "hq_cache/./szex.tnf"},
        {"both.txt", "both.txt"},  // an exact spelling wins
        {"BOTH.TXT", "Both.txt"},  // else the first variant in byte order
        {"板块\\自选.BLK", "板块/自选.blk"},
        {"hq_cache/missing.dat", ""},
        {"nofolder/szex.tnf", ""},
    };
    for (const Case& c : cases) {
        // The expected path has the spelling on disk, while a "./" in the given path is kept.
        std::string expect = *c.onDisk ? root() + c.onDisk : "";
        EXPECT_EQ(ResolveExisting(root() + c.given), expect) << c.given;
    }
    std::string data;
    ASSERT_TRUE(ReadWholeFile(root() + "hq_cache\\SZex.TNF", data));
    EXPECT_EQ(data, "sz");
    // The open functions do the same lookup themselves, so callers can pass the raw name.
    std::FILE* f = OpenFile(root() + "HQ_Cache\\SZEX.tnf", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 's');
    std::fclose(f);
    int fd = OpenFd(root() + "hq_cache/SZEX.TNF", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The descriptor must close on exec, so that a started program does not inherit it.
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    close(fd);
    EXPECT_EQ(OpenFile(root() + "hq_cache/missing.dat", "r"), nullptr);
    EXPECT_EQ(OpenFd(root() + "hq_cache/missing.dat", O_RDONLY), -1);
}

TEST_F(PathsTest, NewFileKeepsGivenSpellingInsideExistingVariantFolders) {
    fs::create_directories(dir / "hq_cache");
    // The folder exists and takes its spelling from disk; the file does not and keeps the given
    // one.
    EXPECT_EQ(ResolveForCreate(root() + "HQ_Cache\\New.Dat"), root() + "hq_cache/New.Dat");
    // No part of this path exists, so only the separators change.
    EXPECT_EQ(ResolveForCreate(root() + "Fresh\\Sub\\x.dat"), root() + "Fresh/Sub/x.dat");
    std::FILE* f = OpenFile(root() + "HQ_Cache\\New.Dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(Names(dir / "hq_cache"), std::vector<std::string>{"New.Dat"});
}

TEST_F(PathsTest, WritingAnotherSpellingReplacesTheExistingFile) {
    dir.write("scheme.dat", "old");
    // A mode that a newly made file would not normally have, to show that replacing keeps the
    // permissions of the old file.
    chmod((dir / "scheme.dat").c_str(), 0600);
    std::string err;
    ASSERT_TRUE(WriteFileReplace(root() + "Scheme.dat", "new", &err)) << err;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scheme.dat"});
    EXPECT_EQ(qtest::ReadFile(dir / "scheme.dat"), "new");
    struct stat st;
    ASSERT_EQ(stat((dir / "scheme.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    dir.write("connect.cfg", "[Other]\n");
    // Opening for writing also lands on the existing spelling, so no second file appears beside
    // it.
    std::FILE* f = OpenFile(root() + "Connect.cfg", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"connect.cfg", "scheme.dat"}));
    EXPECT_EQ(qtest::ReadFile(dir / "connect.cfg"), "x");
}

TEST_F(PathsTest, FailedReplaceLeavesTheOldFile) {
    dir.write("keep.dat", "old");
    // Writing does not create a missing folder.
    EXPECT_FALSE(WriteFileReplace(root() + "nofolder/keep.dat", "x"));
    // The target name is taken by a folder in another spelling, which a file must not replace.
    fs::create_directories(dir / "Folder.dat");
    std::string err;
    EXPECT_FALSE(WriteFileReplace(root() + "folder.DAT", "x", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(qtest::ReadFile(dir / "keep.dat"), "old");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Folder.dat", "keep.dat"}));
}

TEST_F(PathsTest, RenameAndDeleteResolveCase) {
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    std::string err;
    // A target that exists in another spelling is not replaced unless asked.
    EXPECT_FALSE(RenameFile(root() + "A.TXT", root() + "B.TXT", false, &err));
    EXPECT_EQ(qtest::ReadFile(dir / "a.txt"), "A");
    EXPECT_EQ(qtest::ReadFile(dir / "b.txt"), "B");
    // A.TXT finds a.txt and B.TXT finds b.txt, so the content moves while the target's own
    // spelling stays.
    ASSERT_TRUE(RenameFile(root() + "A.TXT", root() + "B.TXT", true, &err)) << err;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(qtest::ReadFile(dir / "b.txt"), "A");
    // Renaming to another spelling of itself changes the spelling.
    ASSERT_TRUE(RenameFile(root() + "b.txt", root() + "B.Txt", false, &err)) << err;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"B.Txt"});
    EXPECT_FALSE(RenameFile(root() + "missing", root() + "x", true));

    EXPECT_TRUE(DeleteFile(root() + "b.TXT"));
    EXPECT_TRUE(Names(dir.path()).empty());
    // The only file went with the call above, so deleting it again reports failure.
    EXPECT_FALSE(DeleteFile(root() + "b.txt"));
    fs::create_directories(dir / "sub");
    // A folder is refused even when it is empty.
    EXPECT_FALSE(DeleteFile(root() + "SUB"));
    EXPECT_TRUE(FolderExists(root() + "sub"));
}

TEST_F(PathsTest, CopyNeverCopiesAFileOntoItself) {
    dir.write("user.ini", "settings");
    std::string err;
    // Same file by another spelling, or both folders the same: refused, content intact.
    EXPECT_FALSE(CopyFile(root() + "user.ini", root() + "USER.INI", false, &err));
    // The two path texts differ but name one file, so comparing the strings would not be enough;
    // opening the target for writing would already have emptied the source.
    EXPECT_FALSE(CopyFile(root() + "user.ini", root() + "./user.ini", false, &err));
    EXPECT_EQ(qtest::ReadFile(dir / "user.ini"), "settings");

    fs::create_directories(dir / "T0002");
    // A time far from now, so that a copy stamped with the current time would be noticed.
    ASSERT_TRUE(SetFileMTimeMs(root() + "user.ini", 1'600'000'000'000));
    // The third argument refuses an existing target. Here the folder is found as T0002 and holds
    // no such file yet, so the copy goes through.
    ASSERT_TRUE(CopyFile(root() + "User.ini", root() + "t0002\\user.ini", true, &err)) << err;
    EXPECT_EQ(qtest::ReadFile(dir / "T0002/user.ini"), "settings");
    EXPECT_EQ(FileMTimeMs(root() + "T0002/user.ini"), 1'600'000'000'000);
    dir.write("user.ini", "changed");
    // Now the target exists under another spelling, which counts as existing. The same call with
    // false overwrites it and keeps its spelling.
    EXPECT_FALSE(CopyFile(root() + "user.ini", root() + "T0002/USER.ini", true));
    EXPECT_EQ(qtest::ReadFile(dir / "T0002/user.ini"), "settings");
    EXPECT_TRUE(CopyFile(root() + "user.ini", root() + "T0002/USER.ini", false));
    EXPECT_EQ(Names(dir / "T0002"), std::vector<std::string>{"user.ini"});
    EXPECT_EQ(qtest::ReadFile(dir / "T0002/user.ini"), "changed");
    EXPECT_FALSE(CopyFile(root() + "missing.ini", root() + "T0002/x.ini", false));
}

TEST(PathNames, OutsideNamesStayInTheirFolder) {
    struct Case {
        // A std::string rather than a char pointer, so that a row can carry a zero byte inside the
        // name.
        std::string name;
        // True for a single name without separators that can stand directly in a folder.
        bool plainChild;
        // True for a relative path that stays below its folder. A ".." part is refused wherever it
        // stands, so "a/.." fails although it leads back to the start. A part may have 255 bytes
        // but not 256, which also holds after "d/".
        bool contained;
    } cases[] = {
        {"szex.tnf", true, true},
        {"自选股.blk", true, true},
        {"...", true, true},  // a valid name, not a way up
        {"hq_cache\\szex.tnf", false, true},
        {"hq_cache/szex.tnf", false, true},
        {"a/./b", false, true},
        {"a//b", false, true},
        {"", false, false},
        {".", false, true},
        {"..", false, false},
        {"a/..", false, false},
        {"a/../../b", false, false},
        {"a\\..\\b", false, false},
        {"/etc/passwd", false, false},
        {"\\etc\\passwd", false, false},
        {"\\\\server\\share\\x", false, false},
        {"C:x", false, false},
        {"C:\\x", false, false},
        {"a:stream", false, false},
        {"a\nb", false, false},
        {"a\tb", false, false},
        {std::string("a\0b", 3), false, false},
        {"a\x7f", false, false},
        {std::string(255, 'n'), true, true},
        {std::string(256, 'n'), false, false},
        {"d/" + std::string(256, 'n'), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlainChildName(c.name), c.plainChild) << '"' << c.name << '"';
        EXPECT_EQ(IsContainedRelativePath(c.name), c.contained) << '"' << c.name << '"';
    }
    std::string out = "untouched", err;
    // On failure the output keeps its old value, so a caller must check the result before using
    // it.
    EXPECT_FALSE(JoinContained("/data/", "a/../../b", out, &err));
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(err.empty());
    ASSERT_TRUE(JoinContained("/data/", "hq_cache\\szex.tnf", out));
    EXPECT_EQ(out, "/data/hq_cache/szex.tnf");
}

TEST(PathNames, WildcardsMatchLikeWindows) {
    // Matching ignores case, * also matches nothing, ? takes exactly one character, and *.*
    // accepts a name without a dot. The row "abcbc" needs a second try: a*b*c first fits "abc"
    // with "bc" left over, so a star has to take more before the final c meets the end.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.blk", "ZXG.BLK", true},   {"*.blk", "a.blkx", false}, {"*.blk", "blk", false},
        {"*.*", "noext", true},       {"*", "", true},            {"?.dat", "a.dat", true},
        {"?.dat", "ab.dat", false},   {"*zzc.html", "1zzc.html", true}, {"*zzc.html", "zzc.htm", false},
        {"a*b*c", "aXbYc", true},     {"a*b*c", "aXbY", false},   {"a*b*c", "abcbc", true},
        {"**x", "yx", true},          {"abc", "ABC", true},
    };
    for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(PathsTest, FindAndDeleteByPattern) {
    dir.write("blocknew/ZXG.BLK", "12");
    dir.write("blocknew/a.blk", "1");
    dir.write("blocknew/a.blkx", "1");
    dir.write("blocknew/notes.txt", "1");
    // A folder whose name fits the pattern, to show that the default listing and DeleteMatching
    // take files only.
    fs::create_directories(dir / "blocknew/old.blk");
    auto files = FindFiles(root() + "BlockNew\\*.blk");
    ASSERT_EQ(files.size(), 2u);
    // Sorted by byte, so Z comes before a.
    EXPECT_EQ(files[0].name, "ZXG.BLK");
    EXPECT_EQ(files[0].size, 2);
    EXPECT_EQ(files[1].name, "a.blk");
    auto folders = FindFiles(root() + "blocknew/*.blk", ListKind::Folders);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(folders[0].isFolder);
    EXPECT_EQ(FindFiles(root() + "blocknew/*.blk", ListKind::Both).size(), 3u);
    EXPECT_TRUE(FindFiles(root() + "missing/*.blk").empty());

    // The result is the number of files removed: ZXG.BLK and a.blk.
    EXPECT_EQ(DeleteMatching(root() + "BLOCKNEW/*.BLK"), 2);
    EXPECT_EQ(Names(dir / "blocknew"), (std::vector<std::string>{"a.blkx", "notes.txt", "old.blk"}));
}

TEST_F(PathsTest, DeleteTreeRemovesLinksNotTheirTargets) {
    dir.write("outside/precious.dat", "keep");
    dir.write("cache/a/b/c.dat", "x");
    dir.write("cache/top.dat", "x");
    // Three links lead to the outside folder or its file: two inside the tree and one that is
    // itself the path to delete.
    fs::create_directory_symlink(dir / "outside", dir / "cache/a/linkdir");
    fs::create_symlink(dir / "outside/precious.dat", dir / "cache/linkfile");
    fs::create_directory_symlink(dir / "outside", dir / "rootlink");

    std::string err;
    ASSERT_TRUE(DeleteTree(root() + "CACHE", &err)) << err;
    EXPECT_FALSE(fs::exists(dir / "cache"));
    // A slash after a link name normally makes the system follow the link. The link itself must
    // go, and the folder behind it must stay.
    ASSERT_TRUE(DeleteTree(root() + "rootlink/", &err)) << err;
    // symlink_status looks at the link itself, where a plain exists would follow it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "rootlink")));
    EXPECT_EQ(qtest::ReadFile(dir / "outside/precious.dat"), "keep");
    // A tree that is not there counts as deleted, but an empty path is an error.
    EXPECT_TRUE(DeleteTree(root() + "never-there"));
    EXPECT_FALSE(DeleteTree(""));
}

TEST_F(PathsTest, CopyTreeSkipsLinksAndKeepsExistingFiles) {
    dir.write("outside/secret", "s");
    dir.write("share/connect.cfg", "default");
    dir.write("share/T0002/user.ini", "default user");
    dir.write("share/figs/a.bmp", "img");
    fs::create_symlink(dir / "outside/secret", dir / "share/link");
    fs::create_directory_symlink(dir / "outside", dir / "share/linkdir");
    // The target already has this file in another spelling than the source.
    dir.write("app/Connect.cfg", "mine");

    std::string err;
    int copied = -1;
    ASSERT_TRUE(CopyTree(root() + "share", root() + "app", false, &err, &copied)) << err;
    // The source has three regular files. connect.cfg is already present as Connect.cfg, which
    // leaves two to copy; the links are neither copied nor counted.
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(Names(dir / "app"), (std::vector<std::string>{"Connect.cfg", "T0002", "figs"}));
    EXPECT_EQ(qtest::ReadFile(dir / "app/Connect.cfg"), "mine");
    EXPECT_EQ(qtest::ReadFile(dir / "app/T0002/user.ini"), "default user");
    ASSERT_TRUE(CopyTree(root() + "share", root() + "app", true, &err, &copied)) << err;
    // With overwriting on, all three are copied, and the new content goes into the file spelled
    // Connect.cfg.
    EXPECT_EQ(copied, 3);
    EXPECT_EQ(qtest::ReadFile(dir / "app/Connect.cfg"), "default");

    // A target inside the source would make the copy meet its own output, so it is refused before
    // connect.cfg is written there.
    EXPECT_FALSE(CopyTree(root() + "share", root() + "share/T0002/inner", false, &err));
    EXPECT_FALSE(fs::exists(dir / "share/T0002/inner/connect.cfg"));
    EXPECT_FALSE(CopyTree(root() + "missing", root() + "x", false, &err));
}

TEST_F(PathsTest, FoldersAreCreatedOnceInAnySpelling) {
    fs::create_directories(dir / "hq_cache");
    // A folder that exists in any spelling counts as success, and no second one is made.
    EXPECT_TRUE(CreateFolder(root() + "HQ_CACHE"));
    // Unlike CreateFolder, this makes the missing levels too, here below the existing hq_cache.
    EXPECT_TRUE(CreateFolders(root() + "Hq_Cache\\sz\\lday"));
    EXPECT_FALSE(CreateFolder(root() + "a/b/c"));  // one level only
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"hq_cache"});
    EXPECT_TRUE(FolderExists(root() + "hq_cache/sz/lday"));
    dir.write("file", "x");
    // The name belongs to a file, so no folder can be there and the call fails.
    EXPECT_FALSE(CreateFolder(root() + "FILE"));
    EXPECT_TRUE(DeleteFolder(root() + "HQ_CACHE/SZ/LDAY"));
    EXPECT_FALSE(FolderExists(root() + "hq_cache/sz/lday"));
}

TEST_F(PathsTest, FileTimesFollowTheSettableClock) {
    // Restores the real clock in its destructor, so that later tests get it back even when an
    // ASSERT returns early.
    struct RealClockAfter {
        ~RealClockAfter() { clock_control::SetReal(); }
    } restore;
    clock_control::SetVirtualLocal(2024, 3, 1, 9, 30, 0);
    const std::int64_t now = NowMs();
    ASSERT_TRUE(WriteFileReplace(root() + "today.dat", "12345"));
    FileInfo info;
    ASSERT_TRUE(StatPath(root() + "TODAY.dat", info));
    // The written file is stamped from the settable clock, not from the system time.
    EXPECT_EQ(info.mtimeMs, now);
    EXPECT_EQ(info.size, 5);
    EXPECT_TRUE(info.isRegular);
    EXPECT_FALSE(info.isFolder);

    const std::int64_t threeDays = 3LL * 24 * 3600 * 1000;
    ASSERT_TRUE(SetFileMTimeMs(root() + "Today.dat", now - threeDays));
    // Exact equality holds because the virtual clock moves only when told to.
    EXPECT_EQ(NowMs() - FileMTimeMs(root() + "today.dat"), threeDays);
    clock_control::Advance(1500);
    ASSERT_TRUE(TouchFile(root() + "today.dat"));
    EXPECT_EQ(FileMTimeMs(root() + "today.dat"), now + 1500);

    // -1 tells a missing file from an empty one, whose size is 0. A missing file's time is 0.
    EXPECT_EQ(FileSize(root() + "missing"), -1);
    EXPECT_EQ(FileMTimeMs(root() + "missing"), 0);
    EXPECT_FALSE(SetFileMTimeMs(root() + "missing", 0));
}

TEST(FolderOptions, CommandLine) {
    // An option takes its value from the next argument or after "=". Other arguments go to rest
    // without the program name, and a missing or empty value is an error.
    struct Case {
        std::vector<const char*> argv;
        bool ok;
        const char* app;
        const char* home;
        std::vector<std::string> rest;
    } cases[] = {
        {{"qova", "--appdir", "/opt/a", "connect"}, true, "/opt/a", "", {"connect"}},
        {{"qova", "--home=/h", "--appdir=rel"}, true, "rel", "/h", {}},
        {{"qova", "nodetect"}, true, "", "", {"nodetect"}},
        {{"qova", "--appdir"}, false, "", "", {}},
        {{"qova", "--home="}, false, "", "", {}},
    };
    for (const auto& c : cases) {
        FolderOptions o;
        std::string err;
        // The array has no null pointer at its end, so the parser has to go by the count.
        EXPECT_EQ(ParseFolderOptions(static_cast<int>(c.argv.size()), c.argv.data(), o, &err), c.ok) << c.argv[1];
        if (!c.ok) {
            EXPECT_FALSE(err.empty());
            continue;
        }
        EXPECT_EQ(o.appDir, c.app);
        EXPECT_EQ(o.homeDir, c.home);
        EXPECT_EQ(o.rest, c.rest);
    }
}

// All the folders used at startup are placed inside the temporary folder, so the real user folders
// are not involved. SetUp leaves cwd without a connect.cfg; a test that wants it taken as the
// program folder adds one.
class StartupFoldersTest : public PathsTest {
protected:
    FolderSettings Settings() const {
        FolderSettings s;
        s.currentFolder = root() + "cwd";
        s.dataHome = root() + "data";
        s.shareFolder = root() + "share";
        return s;
    }
    void SetUp() override {
        fs::create_directories(dir / "cwd");
        dir.write("share/connect.cfg", "default");
        dir.write("share/T0002/user.ini", "default user");
    }
};

TEST_F(StartupFoldersTest, CurrentFolderWithConnectCfgIsTheProgramFolder) {
    dir.write("cwd/Connect.CFG", "x");
    fs::create_directories(dir / "cwd/t0002");
    StartupFolders f;
    std::string err;
    ASSERT_TRUE(ResolveStartupFolders(Settings(), f, &err)) << err;
    EXPECT_EQ(f.app, root() + "cwd/");
    EXPECT_EQ(f.home, root() + "cwd/t0002/");  // the existing spelling is kept
    EXPECT_FALSE(f.perUserProgramFolder);
    // When the current folder is chosen, nothing is created under the data folder.
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(StartupFoldersTest, OtherwiseASeededPerUserProgramFolder) {
    StartupFolders f;
    std::string err;
    ASSERT_TRUE(ResolveStartupFolders(Settings(), f, &err)) << err;
    EXPECT_EQ(f.app, root() + "data/qova/");
    EXPECT_EQ(f.home, root() + "data/qova/T0002/");
    EXPECT_TRUE(f.perUserProgramFolder);
    // The two files are connect.cfg and T0002/user.ini from the share folder.
    EXPECT_EQ(f.seededFiles, 2);
    EXPECT_EQ(qtest::ReadFile(dir / "data/qova/connect.cfg"), "default");

    // The user's own edits survive the next start; nothing is copied twice.
    dir.write("data/qova/connect.cfg", "edited");
    ASSERT_TRUE(ResolveStartupFolders(Settings(), f, &err)) << err;
    // Both files are already in place, the edited one included, so this start copies nothing.
    EXPECT_EQ(f.seededFiles, 0);
    EXPECT_EQ(qtest::ReadFile(dir / "data/qova/connect.cfg"), "edited");

    // No share folder installed: an empty program folder, still usable.
    FolderSettings s = Settings();
    s.shareFolder = root() + "no-share";
    s.dataHome = root() + "data2";
    ASSERT_TRUE(ResolveStartupFolders(s, f, &err)) << err;
    EXPECT_EQ(f.seededFiles, 0);
    EXPECT_TRUE(fs::is_directory(dir / "data2/qova/T0002"));
}

TEST_F(StartupFoldersTest, CommandLineFoldersWin) {
    // This file alone would make cwd the program folder; the command line has to override it.
    dir.write("cwd/connect.cfg", "x");
    fs::create_directories(dir / "cwd/prog");
    FolderSettings s = Settings();
    s.appDir = "PROG";  // relative to the current folder, any spelling
    // This home folder does not exist yet and gets created.
    s.homeDir = root() + "users/me";
    StartupFolders f;
    std::string err;
    ASSERT_TRUE(ResolveStartupFolders(s, f, &err)) << err;
    EXPECT_EQ(f.app, root() + "cwd/prog/");
    EXPECT_EQ(f.home, root() + "users/me/");
    EXPECT_TRUE(fs::is_directory(dir / "users/me"));

    // Unlike the home folder, a given program folder must already exist. The call fails, names the
    // folder in the error and does not create it.
    s.appDir = root() + "does-not-exist";
    EXPECT_FALSE(ResolveStartupFolders(s, f, &err));
    EXPECT_NE(err.find("does-not-exist"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "does-not-exist"));
}
