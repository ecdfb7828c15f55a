#include "core/ini_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

class IniTest : public ::testing::Test {
protected:
    void TearDown() override { plat::ClearProfileCache(); }
    std::string Write(const std::string& name, const std::string& utf8) {
        return dir_.write(name, plat::Utf8ToGbk(utf8)).string();
    }
    qtest::TempDir dir_;
};

TEST(Ini, ParseIntValue) {
    const struct {
        const char* text;
        int want;
    } cases[] = {
        {"12 //x", 12}, {"12//x", 12}, {"//12", 0},  {"-7", -7},       {"+7", 7},        {" 42", 42},
        {"12abc", 12},  {"abc", 0},    {"", 0},      {"99999999999", 2147483647}, {"-99999999999", -2147483648},
        {"1/2", 1},     {"3 // 4 // 5", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(IniCacheReader::ParseIntValue(c.text), c.want) << c.text;
}

TEST_F(IniTest, CachedLookups) {
    const std::string path = Write("marks.ini",
                                   "K=1\r\n"  // before any section: ignored
                                   "[mark]\r\n"
                                   "K=12 //x\r\n"
                                   "C=//5\r\n"
                                   "  MiXed  =  7  \r\n"
                                   "Empty=\r\n"
                                   "=3\r\n"
                                   "no equals here\r\n"
                                   "名称=中文值\n"
                                   "[]\r\n"
                                   "after=9\r\n"
                                   "[ Spaced ]\r\n"
                                   "v=4");
    IniCacheReader r(1);
    EXPECT_EQ(r.ReadInt("MARK", "K", -1, ""), -1);  // nothing loaded yet
    ASSERT_EQ(r.Load(path), 1);
    const struct {
        const char *section, *key;
        int want;
    } cases[] = {
        {"mark", "k", 12}, {"MARK", "K", 12}, {"Mark", "C", 0},  {"mark", "mixed", 7}, {"mark", "EMPTY", -1},
        {"mark", "", -1},  {"mark", "after", 9}, {"nosuch", "k", -1}, {" SPACED ", "V", 4}, {"Spaced", "V", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(r.ReadInt(c.section, c.key, -1, ""), c.want) << c.section << "/" << c.key;
    EXPECT_EQ(r.ReadString("MARK", "名称", "", ""), "中文值");
    EXPECT_EQ(r.ReadString("MARK", "Empty", "d", ""), "");
    EXPECT_EQ(r.ReadString("MARK", "none", "d", ""), "d");
    EXPECT_EQ(r.ReadString("MARK", "mixed", "", ""), "7");
}

TEST_F(IniTest, RepeatsReplaceAndLastLoadWins) {
    const std::string a = Write("a.ini", "[S]\r\nk=1\r\nk=2\r\nold=5\r\n[t]\r\nx=1\r\n[s]\r\nk=3\r\n");
    IniCacheReader r(1);
    ASSERT_EQ(r.Load(a), 1);
    EXPECT_EQ(r.ReadInt("s", "k", -1, ""), 3);
    EXPECT_EQ(r.ReadInt("s", "old", -1, ""), -1);  // the repeated section replaced the first
    // The profile functions take the first.
    EXPECT_EQ(plat::GetProfileInt(a, "s", "k", -1), 1);

    const std::string b = Write("b.ini", "[t]\r\ny=2\r\n");
    ASSERT_EQ(r.Load(b), 1);
    EXPECT_EQ(r.ReadInt("t", "y", -1, ""), 2);
    EXPECT_EQ(r.ReadInt("t", "x", -1, ""), -1);
    EXPECT_EQ(r.Load(dir_.str() + "missing.ini"), 0);
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_EQ(r.ReadInt("t", "y", -1, ""), -1);
}

TEST_F(IniTest, UncachedAnswersAsTheProfileFunctions) {
    const std::string path = Write("p.ini",
                                   "[S]\r\nk=1\r\nk=2\r\nq=\"5\"\r\n;c=9\r\nsp = 8 //c\r\nneg=-3\r\nempty=\r\n"
                                   "[S]\r\nz=4\r\n[T]\r\nbig=99999999999\r\n");
    IniCacheReader r(0);
    EXPECT_EQ(r.Load(path), 0);  // not caching: nothing to load
    const char* keys[] = {"k", "q", ";c", "sp", "neg", "empty", "z", "big", "none"};
    for (const char* sec : {"S", "s", "T", "U"})
        for (const char* key : keys) {
            EXPECT_EQ(r.ReadInt(sec, key, -99, path), plat::GetProfileInt(path, sec, key, -99)) << sec << "/" << key;
            EXPECT_EQ(r.ReadString(sec, key, "d", path), plat::GetProfileString(path, sec, key, "d")) << sec << "/" << key;
        }
}

TEST_F(IniTest, SaveRewritesFromTheMaps) {
    const std::string path = Write("s.ini", "; comment\r\n[b]\r\nKey=v\r\n[a]\r\nx=1\r\n");
    {
        IniCacheReader r(1);
        ASSERT_EQ(r.Load(path), 1);
        EXPECT_EQ(r.WriteString("a", "new", "中", ""), 1);
        EXPECT_EQ(r.WriteString("a", "bad", "two\nlines", ""), 0);
        EXPECT_TRUE(r.IsDirty());
    }  // the destructor saves a dirty cache
    EXPECT_EQ(qtest::ReadFile(path), plat::Utf8ToGbk("[A]\r\nNEW=中\r\nX=1\r\n\r\n[B]\r\nKEY=v\r\n"));
    IniCacheReader again(1);
    ASSERT_EQ(again.Load(path), 1);
    EXPECT_EQ(again.ReadString("a", "new", "", ""), "中");
    EXPECT_FALSE(again.IsDirty());
    IniCacheReader empty(1);
    EXPECT_EQ(empty.Save(), 0);
}

TEST_F(IniTest, Accessor) {
    const std::string path = Write("acc.ini", "[Main]\r\nn=5\r\ns=text\r\n[Other]\r\nn=6\r\n");
    IniAccessor acc;
    acc.SetFileName(path);
    acc.SetSection("Main");
    EXPECT_EQ(acc.ReadInt("n", 0), 5);
    EXPECT_EQ(acc.ReadInt("n", 0, "Other"), 6);
    EXPECT_EQ(acc.ReadInt("missing", 42), 42);
    ASSERT_TRUE(acc.WriteInt(-17, "w"));
    EXPECT_EQ(acc.ReadInt("w", 0), -17);
    std::string s;
    acc.ReadString(s, "s");
    EXPECT_EQ(s, "text");
    acc.ReadString(s, "missing");
    EXPECT_EQ(s, "");
    acc.ReadString(s, "missing", "def", "Other");
    EXPECT_EQ(s, "def");
    ASSERT_TRUE(plat::WriteProfileString(path, "Main", "long", std::string(1500, 'x')));
    acc.ReadString(s, "long");
    EXPECT_EQ(s.size(), 999u);
}

}  // namespace
