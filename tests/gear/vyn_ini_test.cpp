#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "libs/gear/md5.h"
#include "libs/gear/vyn_ini.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

constexpr const char* kKey = "harbour@mist";

std::string U32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string Md5(const std::string& bytes) {
    gear::Md5Digest d{};
    EXPECT_TRUE(gear::MD5_Digest(bytes.data(), bytes.size(), d));
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

// The file as its documented form describes it, built without the writer.
std::string HandMade(const std::string& text, const std::string& key, const std::string& nonce) {
    std::string body = text;
    for (std::size_t block = 0; block * 16 < body.size(); ++block) {
        const std::string stream = Md5(key + nonce + U32(static_cast<std::uint32_t>(block)));
        for (std::size_t k = 0; k < 16 && block * 16 + k < body.size(); ++k)
            body[block * 16 + k] = static_cast<char>(body[block * 16 + k] ^ stream[k]);
    }
    return std::string("VYNI\x01\0\0\0", 8) + U32(static_cast<std::uint32_t>(text.size())) + nonce +
           Md5(key + nonce + text) + body;
}

const std::string kText = plat::Utf8ToGbk(
    "[L2HOST]\r\nHostNum=2\r\nHostName01=高级行情一号主站\r\nIPAddress01=10.1.2.3\r\nPort01=7709\r\n"
    "; a comment\r\n[userhost]\r\nIPAddress = \"10.9.9.9\"\r\nPort=7715\r\n");

class VynIniTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) { return dir.write(name, bytes).string(); }
    qtest::TempDir dir;
};

TEST_F(VynIniTest, AHandMadeFileOpensWithItsKeyAndReadsAsAProfile) {
    const std::string path = Write("testcomte.dat", HandMade(kText, kKey, "\x11\x22\x33\x44\x55\x66\x77\x88"));
    gear::VynIniHandle h = gear::OpenVynIni(dir.str() + "TESTCOMTE.DAT", kKey);  // any case of the name
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(gear::GetVYNProfileInt("l2host", "hostnum", 0, h), 2);
    EXPECT_EQ(gear::GetVYNProfileInt("L2HOST", "Port02", 7709, h), 7709);  // missing: the default
    std::string v;
    EXPECT_EQ(gear::GetVYNProfileString("L2HOST", "HostName01", "", v, 48, h), 16);
    EXPECT_EQ(v, "高级行情一号主站");
    // Cut to size - 1 GBK bytes, never inside a character.
    EXPECT_EQ(gear::GetVYNProfileString("L2HOST", "HostName01", "", v, 6, h), 4);
    EXPECT_EQ(v, "高级");
    EXPECT_EQ(gear::GetVYNProfileString("USERHOST", "IPAddress", "", v, 49, h), 8);
    EXPECT_EQ(v, "10.9.9.9");  // quotes removed, blanks trimmed
    EXPECT_EQ(gear::GetVYNProfileString("USERHOST", "BakIPAddress", "none", v, 49, h), 4);
    EXPECT_EQ(v, "none");
    gear::CloseVynIni(h);
    // The addresses are not readable in the file.
    EXPECT_EQ(qtest::ReadFile(path).find("10.1.2.3"), std::string::npos);
}

TEST_F(VynIniTest, TheWriterMakesWhatTheReaderOpens) {
    const std::string path = dir.str() + "sscomte.dat";
    ASSERT_TRUE(gear::WriteVynIni(path, kText, kKey));
    const std::string a = qtest::ReadFile(path);
    EXPECT_EQ(a.size(), 36 + kText.size());
    EXPECT_EQ(a.substr(0, 5), "VYNI\x01");
    gear::VynIniHandle h = gear::OpenVynIni(path, kKey);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(gear::GetVYNProfileInt("USERHOST", "Port", 0, h), 7715);
    gear::CloseVynIni(h);
    // A fresh nonce each time: the same text gives other bytes.
    EXPECT_NE(gear::EncipherVynIni(kText, kKey).substr(36), a.substr(36));
}

TEST_F(VynIniTest, FilesOfAnotherKeyOrFormDoNotOpen) {
    const std::string good = HandMade(kText, kKey, "ABCDEFGH");
    std::string flipped = good;
    flipped[40] = static_cast<char>(flipped[40] ^ 1);
    std::string longer = good;
    longer[8] = static_cast<char>(longer[8] + 1);  // the length says one byte more than there is
    std::string version = good;
    version[4] = 2;
    const struct {
        const char* what;
        std::string bytes;
        std::string key;
    } cases[] = {
        {"another key", good, "harbour@misT"},
        {"a changed byte", flipped, kKey},
        {"a length beyond the file", longer, kKey},
        {"cut short", good.substr(0, good.size() - 1), kKey},
        {"header only, cut", good.substr(0, 20), kKey},
        {"another version", version, kKey},
        {"a plain ini", kText, kKey},
        {"empty", "", kKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("bad.dat", c.bytes);
        gear::VynIniHandle h = gear::OpenVynIni(path, c.key);
        EXPECT_EQ(h, nullptr);
        gear::CloseVynIni(h);
    }
    EXPECT_EQ(gear::OpenVynIni(dir.str() + "missing.dat", kKey), nullptr);
    // Without a file every read is the default.
    std::string v = "x";
    EXPECT_EQ(gear::GetVYNProfileInt("L2HOST", "HostNum", -4, nullptr), -4);
    EXPECT_EQ(gear::GetVYNProfileString("L2HOST", "HostName01", "默认", v, 5, nullptr), 4);
    EXPECT_EQ(v, "默认");
}

TEST_F(VynIniTest, AnEmptyTextIsAValidFile) {
    const std::string path = Write("empty.dat", HandMade("", kKey, "12345678"));
    gear::VynIniHandle h = gear::OpenVynIni(path, kKey);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(gear::GetVYNProfileInt("L2HOST", "HostNum", 7, h), 7);
    gear::CloseVynIni(h);
}

}  // namespace
