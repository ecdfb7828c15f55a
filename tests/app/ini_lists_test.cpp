// Ini lists, the shortcut strings, the password store, registry values and
// desktop shortcuts.
#include "app/config/ini_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "app/config/password_store.h"
#include "app/config/shell_links.h"
#include "config_fixture.h"
#include "platform/paths.h"
#include "platform/secret.h"
#include "platform/text.h"

namespace {

using cfgtest::ConfigTest;

// Two kinds of list are covered: ini keys made of a prefix and a number with a count key beside
// them, and the lines of shortcut.dat. The tests write a whole file, call the reader or writer,
// and compare the complete result, so order and leftovers count too.
class IniLists : public ConfigTest {};

TEST_F(IniLists, ReadingANumberedList) {
    struct Case {
        const char* name;
        std::string file;
        int max;
        std::vector<std::string> items;
    };
    // n < 0: no CACHENUM at all.
    auto many = [](int n) {
        std::string s = "[TXTFIND]\n";
        if (n >= 0) s += "CACHENUM=" + std::to_string(n) + "\n";
        // All 25 items are written whatever n is, so a shorter result comes from the count or the
        // maximum and not from absent keys.
        for (int i = 1; i <= 25; ++i) {
            char b[32];
            std::snprintf(b, sizeof b, "CACHETXT%02d=w%d\n", i, i);
            s += b;
        }
        return s;
    };
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back("w" + std::to_string(i));
    // An empty padded key counts like an absent one: CACHETXT02= gives way to CACHETXT2. In the
    // cutting case 28 x and two Chinese characters make 32 GBK bytes; byte 29 would be half a
    // character, so 28 remain. The literal is split after \x01 because the compiler would
    // otherwise read the c and d as further hex digits.
    const Case cases[] = {
        {"CACHENUM above the maximum reads the maximum", many(25), 20, twenty},
        {"CACHENUM absent reads the maximum", many(-1), 20, twenty},
        {"CACHENUM 0 reads the maximum", many(0), 20, twenty},
        {"a count in range", many(3), 20, {"w1", "w2", "w3"}},
        {"the unpadded number stands in", "[TXTFIND]\nCACHENUM=3\nCACHETXT01=一\nCACHETXT3=三\nCACHETXT02=\nCACHETXT2=二\n",
         20, {"一", "二", "三"}},
        {"cut at the first byte below 32 and to 29 bytes",
         "[TXTFIND]\nCACHENUM=2\nCACHETXT01=ab\x01" "cd\nCACHETXT02=" + std::string(28, 'x') + "中文\n", 20,
         {"ab", std::string(28, 'x')}},
        {"GBK characters are not control bytes", "[TXTFIND]\nCACHENUM=1\nCACHETXT01=深\x1f圳\n", 20, {"深"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home("user.ini", c.file);
        // The cases reuse one file name, so a cached copy of the previous case must not answer.
        plat::ClearProfileCache();
        std::vector<std::string> items;
        EXPECT_EQ(ReadIniList(items, "CACHETXT", "TXTFIND", c.max, "CACHENUM", g_HomePath + "user.ini"),
                  static_cast<int>(c.items.size()));
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(IniLists, WritingANumberedList) {
    Home("user.ini", "; keep\r\n[TXTFIND]\r\nCACHENUM=05\r\nOther=1\r\n");
    // The difference of 1 below shows that three items and the count go out in one replacement of
    // the file, not one per key.
    const std::uint64_t before = plat::ProfileReplaceCount();
    ASSERT_TRUE(WriteIniList({"上证", "b", "c"}, "CACHETXT", "TXTFIND", 3, "CACHENUM", g_HomePath + "user.ini"));
    EXPECT_EQ(plat::ProfileReplaceCount() - before, 1u);
    // The count is changed where it stands and padded to two digits, the comment and the foreign
    // key stay, and new items are added at the end of the section.
    EXPECT_EQ(ReadHome("user.ini"),
              "; keep\r\n[TXTFIND]\r\nCACHENUM=03\r\nOther=1\r\nCACHETXT01=上证\r\nCACHETXT02=b\r\nCACHETXT03=c\r\n");
    std::vector<std::string> back;
    EXPECT_EQ(ReadIniList(back, "CACHETXT", "TXTFIND", 20, "CACHENUM", g_HomePath + "user.ini"), 3);
    EXPECT_EQ(back, (std::vector<std::string>{"上证", "b", "c"}));
}

TEST_F(IniLists, ShortcutLines) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> want;  // key|market|code in key order
    };
    // Either separator is accepted. The length limit includes the line end: "a,1" with its newline
    // is four bytes and is dropped, while "ab,1,6" is seven and loads, although its code is
    // shorter than six characters.
    const Case cases[] = {
        {"comma and bar", "abc,1,600000\r\nxyz|0|000001\r\n", {"abc|1|600000", "xyz|0|000001"}},
        {"a later line replaces", "abc,1,600000\nabc|0|000002\n", {"abc|0|000002"}},
        {"a line of four bytes with its end is ignored", "a,1\n" "ab,1,6\n", {"ab|1|6"}},
        {"codes keep six characters", "k,1,6000001,extra\n", {"k|1|600000"}},
        {"lines without a code are skipped", "only\nkey,1\nkey2,,\n", {}},
        {"Chinese keys", "中国,1,601988\r\n", {"中国|1|601988"}},
        {"no line end at the end", "last,1,600036", {"last|1|600036"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home("shortcut.dat", c.file);
        // The map is not cleared between cases, so each comparison also shows that loading
        // replaces the former entries instead of adding to them.
        LoadShortcuts();
        std::vector<std::string> got;
        for (const auto& [key, t] : g_Shortcuts) got.push_back(key + "|" + std::to_string(t.market) + "|" + t.code);
        EXPECT_EQ(got, c.want);
    }
    // A missing file empties the map.
    std::filesystem::remove(home / "shortcut.dat");
    LoadShortcuts();
    EXPECT_TRUE(g_Shortcuts.empty());
}

TEST_F(IniLists, SavingShortcutsWritesKeyOrderAndTruncates) {
    Home("shortcut.dat", "old,1,000001\r\n");
    g_Shortcuts.clear();
    ShortcutTarget a;
    a.market = 1;
    std::memcpy(a.code, "600000", 6);
    ShortcutTarget b;
    b.market = 0;
    std::memcpy(b.code, "000001", 6);
    // Inserted out of order on purpose; the file has to come out in key order. The Chinese key
    // sorts last because its first byte is above the ASCII letters.
    g_Shortcuts["zz"] = a;
    g_Shortcuts["aa"] = b;
    g_Shortcuts["中"] = a;
    ASSERT_TRUE(SaveShortcuts());
    EXPECT_EQ(ReadHome("shortcut.dat"), "aa,0,000001\r\nzz,1,600000\r\n中,1,600000\r\n");
    g_Shortcuts.clear();
    // Saving an empty map succeeds and leaves an empty file, so deleted shortcuts do not come back
    // at the next load.
    ASSERT_TRUE(SaveShortcuts());
    EXPECT_EQ(qtest::ReadFile(home / "shortcut.dat"), "");
}

// Points the process-wide user store at the test's own home folder, and away from it again before
// that folder is removed.
class PasswordStore : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        plat::TheUserStore().SetFolder(home.str());
    }
    void TearDown() override {
        plat::TheUserStore().SetFolder("");
        ConfigTest::TearDown();
    }
    // Reads the bytes on disk rather than asking the store, so a test can search them for clear
    // text.
    std::string StoreFile() const { return qtest::ReadFile(home / plat::kUserStoreFileName); }
};

TEST_F(PasswordStore, PasswordsAreStoredProtected) {
    const std::string password = "Abc123!@#xyz%^&*()Q";  // 19 characters
    ASSERT_EQ(password.size(), 19u);
    ASSERT_TRUE(StorePassword("GLlujeo模拟主站", password));
    EXPECT_EQ(StoreFile().find(password), std::string::npos);
    EXPECT_EQ(StoreFile().find("Abc123"), std::string::npos);
    std::string back;
    ASSERT_TRUE(LoadStoredPassword("GLlujeo模拟主站", back));
    EXPECT_EQ(back, password);
    // At most 19 bytes come back.
    ASSERT_TRUE(StorePassword("long", password + "tail"));
    // 23 bytes were stored and the first 19 come back, which is the original password again.
    ASSERT_TRUE(LoadStoredPassword("long", back));
    EXPECT_EQ(back, password);
    // Nothing stored, or a form that was changed: no password.
    EXPECT_FALSE(LoadStoredPassword("none", back));
    // A failed load empties the output, so the password of the previous call cannot be taken for
    // this one.
    EXPECT_EQ(back, "");
    std::string stored = StoreFile();
    const std::size_t at = stored.find("QS1:");
    ASSERT_NE(at, std::string::npos);
    // Changes one character behind the prefix and leaves the prefix alone, so the entry still
    // looks protected but must fail to open. Choosing between A and B makes sure the character
    // really differs.
    stored[at + 10] = stored[at + 10] == 'A' ? 'B' : 'A';
    qtest::WriteFile(home / plat::kUserStoreFileName, stored);
    // The file was rewritten behind the store's back, so what was cached of it is dropped.
    plat::ClearProfileCache();
    EXPECT_FALSE(LoadStoredPassword("GLlujeo模拟主站", back));
}

TEST_F(PasswordStore, TheOlderFormIsCutOnWholeCharacters) {
    // "中" is D6 D0 in GBK; raised by one it is D7 D1 ("阵").
    struct Case { std::string typed; std::string expected; };
    const std::string ascii17 = "abcdefghijklmnopq";
    const std::vector<Case> cases = {
        // 17 + 2 bytes: exactly the 19 kept.
        {ascii17 + "中", ascii17 + "中"},
        // 18 + 2 bytes: the character would be split at 19, so it is left out.
        {ascii17 + "r中", ascii17 + "r"},
    };
    for (const Case& c : cases) {
        // The shift works on GBK bytes, so the text is converted first, raised, and turned back to
        // UTF-8 for the store. The example character was chosen so that its raised bytes are again
        // a valid character and survive that conversion.
        std::string raised = plat::Utf8ToGbk(c.typed);
        for (char& ch : raised) ch = static_cast<char>(static_cast<unsigned char>(ch) + 1);
        ASSERT_TRUE(plat::TheUserStore().Set(kPasswordStoreKey, "old", plat::GbkToUtf8(raised)));
        std::string back;
        ASSERT_TRUE(LoadStoredPassword("old", back)) << c.typed;
        EXPECT_EQ(back, c.expected) << c.typed;
    }
}

TEST_F(PasswordStore, TheOlderFormLoadsAsTypedAndIsProtectedNextTime) {
    // Each byte raised by one, in the clear.
    std::string raised = "secret9";
    // "secret9" becomes "tfdsfu:".
    for (char& c : raised) c = static_cast<char>(c + 1);
    // Written straight into the store, because StorePassword would write the protected form.
    ASSERT_TRUE(plat::TheUserStore().Set(kPasswordStoreKey, "old", raised));
    std::string back;
    ASSERT_TRUE(LoadStoredPassword("old", back));
    EXPECT_EQ(back, "secret9");
    // Storing under the same name replaces the old entry, so the raised text must be gone from the
    // file.
    ASSERT_TRUE(StorePassword("old", back));
    EXPECT_EQ(StoreFile().find(raised), std::string::npos);
    EXPECT_TRUE(plat::IsProtectedForm(*plat::TheUserStore().Get(kPasswordStoreKey, "old")));
    ASSERT_TRUE(LoadStoredPassword("old", back));
    EXPECT_EQ(back, "secret9");
}

TEST_F(PasswordStore, RegistryValuesOfBothRoots) {
    ASSERT_TRUE(plat::TheUserStore().Set("HKEY_LOCAL_MACHINE\\Software\\Trade", "Path", "/opt/trade"));
    ASSERT_TRUE(plat::TheUserStore().Set("HKEY_CURRENT_USER\\Software\\Trade", "Path", std::string(1100, 'p')));
    std::string text = "x";
    EXPECT_EQ(ReadRegistryValue("HKEY_LOCAL_MACHINE\\Software\\Trade", "Path", text), 1);
    EXPECT_EQ(text, "/opt/trade");
    EXPECT_EQ(ReadRegistryValue("HKEY_CURRENT_USER\\Software\\Trade", "Path", text), 1);
    // A value of 1100 characters is cut to 1023 and still reported as found.
    EXPECT_EQ(text, std::string(1023, 'p'));
    // An unknown root, a short root name, no root, a root without a key, and a key that does not
    // exist. Each gives 0 and clears the text, which is why it is set to "x" first.
    for (const char* path : {"HKEY_CLASSES_ROOT\\Software\\Trade", "HKLM\\Software\\Trade", "Software\\Trade",
                             "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER\\Software\\Missing"}) {
        text = "x";
        EXPECT_EQ(ReadRegistryValue(path, "Path", text), 0) << path;
        EXPECT_EQ(text, "") << path;
    }
}

// Redirects the desktop folder into the temporary home through the environment. The variable
// belongs to the whole process, so TearDown puts the old value back; hadOld_ tells an unset
// variable from one set to an empty text.
class DesktopShortcuts : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        const char* old = std::getenv("XDG_DESKTOP_DIR");
        // Copied now, since the pointer from getenv may not outlive the setenv below.
        if (old) saved_ = old;
        hadOld_ = old != nullptr;
        ::setenv("XDG_DESKTOP_DIR", (home.path() / "桌面").c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) ::setenv("XDG_DESKTOP_DIR", saved_.c_str(), 1);
        else ::unsetenv("XDG_DESKTOP_DIR");
        ConfigTest::TearDown();
    }
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(DesktopShortcuts, MadeAndDeletedByPlainNamesOnly) {
    // The space, the quotes and the dollar sign each have a meaning in an Exec line, so the name
    // exercises the quoting.
    const std::string program = app.str() + "my \"qova\" $HOME.sh";
    ASSERT_EQ(CreateDesktopShortcut("穹岱汐", program), 1);
    const auto link = home.path() / "桌面" / "穹岱汐.desktop";
    const std::string entry = qtest::ReadFile(link);
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("Name=穹岱汐\n"), std::string::npos);
    // Quoted with the quote, dollar and backslash escaped, and the escape's backslash escaped as a string value.
    EXPECT_NE(entry.find("Exec=\"" + app.str() + "my \\\\\"qova\\\\\" \\\\$HOME.sh\"\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("Path=" + app.str() + "\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(link.c_str(), &st), 0);
    // The owner needs the execute bit as well as read and write on the launcher.
    EXPECT_EQ(st.st_mode & 0700, 0700u);

    for (const char* bad : {"../escape", "a/b", "", ".."}) {
        EXPECT_EQ(CreateDesktopShortcut(bad, program), 0) << bad;
        EXPECT_FALSE(DeleteDesktopShortcut(bad)) << bad;
    }
    // The desktop folder lies directly in the home folder, so "../escape" would have landed here.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "escape.desktop"));
    EXPECT_TRUE(DeleteDesktopShortcut("穹岱汐"));
    EXPECT_FALSE(std::filesystem::exists(link));
    // The second deletion finds nothing and says so.
    EXPECT_FALSE(DeleteDesktopShortcut("穹岱汐"));

    // A link path of the system's form gets the launcher's extension.
    EXPECT_EQ(CreateShellShortcut(program, home.str() + "x.lnk"), 1);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "x.desktop"));
    // The folder "gone" does not exist; the call reports failure.
    EXPECT_EQ(CreateShellShortcut(program, home.str() + "gone/x.lnk"), 0);
    NotifyShellFolder(0, home.str());
}

}  // namespace
