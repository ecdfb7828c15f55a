#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/userstore.h"
#include "support/testutil.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "Software\\Microsoft\\ZOReru";

class UserStoreTest : public ::testing::Test {
protected:
    qtest::TempDir dir;
    UserStore store{dir.path().string()};
    std::string FileBytes() { return qtest::ReadFile(store.FilePath()); }
};

}  // namespace

TEST_F(UserStoreTest, AnyTextSurvivesAsValueAndName) {
    const std::vector<std::string> texts = {
        "", "plain", " lead and trail ", "\"quoted\"", "'q'", "a=b;c [d]", "line1\r\nline2\tend",
        "100%", "%41", "@", "上证指数", "😀 emoji", std::string("\x01\x7f", 2), "\xff\xfe bad utf-8",
        "x\\y/z",
    };
    for (const auto& t : texts) {
        ASSERT_TRUE(store.Set(kKey, "v", t)) << t;
        EXPECT_EQ(store.Get(kKey, "v"), t);
        ASSERT_TRUE(store.Set(kKey, t, "named")) << t;
        EXPECT_EQ(store.Get(kKey, t), std::optional<std::string>("named")) << t;
    }
    // Escapes are for what the file cannot hold: GBK text stays readable.
    ASSERT_TRUE(store.Set(kKey, "名称", "上证指数"));
    EXPECT_NE(FileBytes().find(Utf8ToGbk("名称=上证指数\r\n")), std::string::npos);
    // A fresh store on the same folder reads the same values.
    UserStore again(dir.str());
    EXPECT_EQ(again.Get(kKey, "x\\y/z"), std::optional<std::string>("named"));
}

TEST_F(UserStoreTest, KeysAndNamesIgnoreCaseAndRoots) {
    ASSERT_TRUE(store.Set(kKey, "GLlujeoApp", "1"));
    struct Case {
        const char* key;
        const char* name;
        std::optional<std::string> want;
    };
    const std::vector<Case> cases = {
        {"software/microsoft\\zoreru", "gllujeoapp", "1"},
        {"HKEY_CURRENT_USER\\Software\\Microsoft\\ZOReru", "GLLUJEOAPP", "1"},
        {"hkcu\\\\Software\\Microsoft\\ZOReru\\", "GLlujeoApp", "1"},
        {"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\ZOReru", "GLlujeoApp", std::nullopt},
        {"Software\\Microsoft", "GLlujeoApp", std::nullopt},
        {"HKEY_USERS\\Software\\Microsoft\\ZOReru", "GLlujeoApp", std::nullopt},
        {"", "GLlujeoApp", std::nullopt},
        {"\\/", "GLlujeoApp", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(store.Get(c.key, c.name), c.want) << c.key << " " << c.name;

    EXPECT_FALSE(store.Set("HKEY_USERS\\x", "a", "b"));
    EXPECT_FALSE(store.Set("", "a", "b"));
    EXPECT_TRUE(store.Set("HKLM\\Software\\Vendor", "Path", "/opt/x"));
    EXPECT_EQ(store.Get("HKEY_LOCAL_MACHINE\\software\\vendor", "path"), std::optional<std::string>("/opt/x"));
    EXPECT_EQ(store.Get("Software\\Vendor", "Path"), std::nullopt);
}

TEST_F(UserStoreTest, KeysValuesAndDeletion) {
    ASSERT_TRUE(store.Set("Software\\A", "", "default"));
    ASSERT_TRUE(store.Set("Software\\A", "one", "1"));
    ASSERT_TRUE(store.Set("Software\\A\\B", "two", "2"));
    ASSERT_TRUE(store.Set("Software\\A\\B\\C", "three", "3"));
    ASSERT_TRUE(store.Set("Software\\AB", "sibling", "s"));
    ASSERT_TRUE(store.Set("Software\\a\\d", "four", "4"));

    EXPECT_EQ(store.ValueNames("software\\a"), (std::vector<std::string>{"", "one"}));
    EXPECT_EQ(store.SubKeyNames("Software\\A"), (std::vector<std::string>{"B", "d"}));
    EXPECT_EQ(store.SubKeyNames("Software"), (std::vector<std::string>{"A", "AB"}));

    ASSERT_TRUE(store.Delete("Software\\A", "one"));
    EXPECT_EQ(store.Get("Software\\A", "one"), std::nullopt);
    EXPECT_EQ(store.Get("Software\\A", ""), std::optional<std::string>("default"));
    EXPECT_TRUE(store.Delete("Software\\A", "never there"));

    ASSERT_TRUE(store.DeleteKey("SOFTWARE\\A"));
    EXPECT_EQ(store.Get("Software\\A", ""), std::nullopt);
    EXPECT_EQ(store.Get("Software\\A\\B\\C", "three"), std::nullopt);
    EXPECT_EQ(store.Get("Software\\a\\d", "four"), std::nullopt);
    EXPECT_EQ(store.Get("Software\\AB", "sibling"), std::optional<std::string>("s"));
}

TEST_F(UserStoreTest, WithoutAUsableFolderNothingIsStored) {
    UserStore none;
    EXPECT_EQ(none.FilePath(), "");
    EXPECT_FALSE(none.Set(kKey, "a", "b"));
    EXPECT_EQ(none.Get(kKey, "a"), std::nullopt);
    EXPECT_FALSE(none.SetProtected(kKey, "a", "secret"));

    UserStore missing((dir / "no-such-folder").string());
    EXPECT_FALSE(missing.Set(kKey, "a", "b"));
    EXPECT_EQ(missing.GetProtected(kKey, "a").state, ProtectedState::kMissing);
}

TEST_F(UserStoreTest, ProtectedValues) {
    const std::string password = "Pa55word-of-19-ch!";  // 18 bytes
    const std::string longest = "1234567890abcdefghi";  // the 19-byte limit of the login
    ASSERT_TRUE(store.SetProtected(kKey, "GLlujeo交易", password));
    ASSERT_TRUE(store.SetProtected(kKey, "long", longest));
    EXPECT_EQ(FileBytes().find(password), std::string::npos);
    EXPECT_EQ(FileBytes().find(longest), std::string::npos);

    ProtectedValue v = store.GetProtected(kKey, "glLUJEO交易");
    EXPECT_EQ(v.state, ProtectedState::kProtected);
    EXPECT_EQ(v.text, password);
    EXPECT_EQ(store.GetProtected(kKey, "long").text, longest);
    EXPECT_EQ(store.GetProtected(kKey, "none").state, ProtectedState::kMissing);

    // An older value in the clear is handed back as stored, for the caller to convert.
    ASSERT_TRUE(store.Set(kKey, "old", "bcd"));
    v = store.GetProtected(kKey, "old");
    EXPECT_EQ(v.state, ProtectedState::kNotProtected);
    EXPECT_EQ(v.text, "bcd");

    // A changed form, or one made with another folder's key, does not unprotect.
    std::string form = *store.Get(kKey, "long");
    form[form.size() / 2] = form[form.size() / 2] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(store.Set(kKey, "changed", form));
    EXPECT_EQ(store.GetProtected(kKey, "changed").state, ProtectedState::kDamaged);

    qtest::TempDir other;
    fs::copy_file(store.FilePath(), other / kUserStoreFileName);
    UserStore elsewhere(other.path().string());
    EXPECT_EQ(elsewhere.GetProtected(kKey, "long").state, ProtectedState::kDamaged);
}
