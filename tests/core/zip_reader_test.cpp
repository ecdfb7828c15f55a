#include "core/zip_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "core/debian_zip.h"
#include "core/zip_fixture.h"
#include "platform/clock.h"
#include "support/testutil.h"

namespace {

using ziptest::Member;

std::string Content() {
    std::string s;
    for (int i = 0; i < 50000; ++i) s += char('a' + (i * 7 + i / 13) % 26);
    return s;
}

std::string ReadAll(ZipReader& z, std::size_t piece) {
    z.OpenCurrentFile();
    std::string out;
    std::string buf(piece, '\0');
    for (int n; (n = z.ReadCurrentFile(buf.data(), buf.size())) > 0;) out.append(buf.data(), std::size_t(n));
    z.CloseCurrentFile();
    return out;
}

int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ZipError& e) {
        return e.code();
    }
    return 0;
}

struct ReadCase {
    const char* label;
    int method;
    bool descriptor;
    std::size_t piece;
    std::string prefix;
    std::string comment;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ZipReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ZipReadTest, DeliversTheMemberBytes) {
    const ReadCase& c = GetParam();
    qtest::TempDir dir;
    Member m{"dir\\data.bin", Content(), c.method, c.descriptor};
    auto path = dir.write("a.zip", ziptest::Build({m, {"second.txt", "xyz"}}, c.comment, c.prefix));
    ZipReader z(path.string());
    EXPECT_EQ(z.EntryCount(), 2u);
    EXPECT_EQ(z.BytesBeforeArchive(), std::int64_t(c.prefix.size()));
    EXPECT_EQ(z.CurrentFileName(), "dir\\data.bin");
    EXPECT_EQ(ReadAll(z, c.piece), m.data);
    ASSERT_EQ(z.GoToNextFile(), 1);
    EXPECT_EQ(ReadAll(z, c.piece), "xyz");
    EXPECT_EQ(z.GoToNextFile(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Members, ZipReadTest,
    ::testing::Values(ReadCase{"stored", 0, false, 65536, "", ""}, ReadCase{"deflated", 8, false, 65536, "", ""},
                      ReadCase{"storedBytewise", 0, false, 1, "", ""},
                      ReadCase{"deflatedBytewise", 8, false, 1, "", ""},
                      ReadCase{"descriptor", 8, true, 4000, "", ""},
                      ReadCase{"prepended", 8, false, 65536, std::string(777, 'P'), ""},
                      ReadCase{"longComment", 0, false, 65536, "", std::string(1000, 'c')}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ZipReader, EntryInfoAndTime) {
    qtest::TempDir dir;
    auto path = dir.write("a.zip", ziptest::Build({{"name-of-entry.txt", "hello", 8}}));
    ZipReader z(path.string());
    ZipEntryInfo info;
    char name[5];
    ASSERT_EQ(z.GetCurrentFileInfo(&info, name, sizeof(name), nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::string(name, 5), "name-");  // cut, no room for the NUL
    EXPECT_EQ(info.method, 8);
    EXPECT_EQ(info.uncompressedSize, 5u);
    EXPECT_EQ(info.timeMs, DosDateTimeToMs(ziptest::kDosDate, ziptest::kDosTime));
    plat::SystemTime t = plat::ToLocal(info.timeMs / 1000);
    EXPECT_EQ(t.wYear, 2021);
    EXPECT_EQ(t.wHour, 10);
    EXPECT_EQ(t.wSecond, 30);
}

TEST(ZipReader, EndRecordSearchWindow) {
    qtest::TempDir dir;
    auto atLimit = dir.write("a.zip", ziptest::Build({{"x", "1"}}, std::string(65535 - 22, 'c')));
    EXPECT_EQ(ErrorOf([&] { ZipReader z(atLimit.string()); }), 0);
    auto beyond = dir.write("b.zip", ziptest::Build({{"x", "1"}}, std::string(65535 - 21, 'c')));
    EXPECT_EQ(ErrorOf([&] { ZipReader z(beyond.string()); }), kZipErrBadArchive);
}

TEST(ZipReader, FlippedStoredByteFailsTheCrc) {
    qtest::TempDir dir;
    std::string bytes = ziptest::Build({{"x.txt", "hello world"}});
    bytes[30 + 5 + 3] ^= 1;  // inside the data, after the local header and name
    auto path = dir.write("a.zip", bytes);
    ZipReader z(path.string());
    EXPECT_EQ(ErrorOf([&] { ReadAll(z, 100); }), kZipErrCrc);
}

TEST(ZipReader, PartlyReadMemberSkipsTheCrc) {
    qtest::TempDir dir;
    auto path = dir.write("a.zip", ziptest::Build({{"x.txt", "hello world", 0, false, 0xFF}}));
    ZipReader z(path.string());
    z.OpenCurrentFile();
    char buf[4];
    EXPECT_EQ(z.ReadCurrentFile(buf, sizeof(buf)), 4);
    EXPECT_EQ(ErrorOf([&] { z.CloseCurrentFile(); }), 0);
}

TEST(ZipReader, BrokenArchives) {
    qtest::TempDir dir;
    std::string good = ziptest::Build({{"x.txt", Content(), 8}});
    struct Case {
        const char* label;
        std::string bytes;
        bool failsOnOpen;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), true},
        {"endOnly", good.substr(good.size() - 22), true},
        {"empty", "", true},
        {"sizeBeyondFile", ziptest::Build({{"x.txt", Content(), 8, false, 0, 100000}}), false},
        {"localSizeDiffers", ziptest::Build({{"x.txt", "abc", 0, false, 0, 0}}).replace(18, 1, "\x05", 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto path = dir.write(std::string(c.label) + ".zip", c.bytes);
        if (c.failsOnOpen) {
            EXPECT_EQ(ErrorOf([&] { ZipReader z(path.string()); }), kZipErrBadArchive);
            continue;
        }
        ZipReader z(path.string());
        EXPECT_EQ(ErrorOf([&] { z.OpenCurrentFile(); }), kZipErrBadArchive);
    }
}

TEST(ZipReader, MissingFile) {
    EXPECT_EQ(ErrorOf([] { ZipReader z("/nonexistent/q.zip"); }), kZipErrFile);
}


// ---- Archives made by Debian's zip -------------------------------------------------

struct DebianCase {
    const char* label;
    std::vector<std::string> options;  // before the archive name
    bool toStdout;                     // written by zip to a pipe: data descriptors
    std::string comment;               // given on zip's input with -z
    std::string prefix;                // bytes put in front of the archive
    bool adjust;                       // then "zip -A" fixes the offsets
};

std::string LongComment() {
    std::string s;
    for (int i = 0; i < 16; ++i) s += std::string(70, char('a' + i)) + "\n";
    return s;
}

void PrintTo(const DebianCase& c, std::ostream* os) { *os << c.label; }

class DebianZipTest : public ::testing::TestWithParam<DebianCase> {};

std::map<std::string, std::string> ReadEverything(ZipReader& z, std::vector<std::uint16_t>* flags) {
    std::map<std::string, std::string> out;
    z.GoToFirstFile();
    do {
        if (flags) flags->push_back(z.CurrentInfo()->flags);
        out[z.CurrentFileName()] = ReadAll(z, 7000);
    } while (z.GoToNextFile());
    return out;
}

TEST_P(DebianZipTest, ReadsWhatZipWrote) {
    if (!ziptest::HaveDebianZip()) GTEST_SKIP() << "Debian's zip is not installed (scripts/setup)";
    const DebianCase& c = GetParam();
    qtest::TempDir dir;
    std::string noise(40000, '\0');
    for (std::size_t i = 0, x = 7; i < noise.size(); ++i) noise[i] = char((x = x * 1103515245 + 12345) >> 23);
    dir.write("src/text.txt", Content());
    dir.write("src/sub/noise.bin", noise);
    dir.write("src/empty.dat", "");
    const std::string zipPath = (dir / "a.zip").string();
    std::vector<std::string> args = c.options;
    args.insert(args.begin(), {"-q", "-X"});
    args.push_back(c.toStdout ? "-" : zipPath);
    for (const char* m : {"text.txt", "sub/noise.bin", "empty.dat"}) args.push_back(m);
    std::string input;
    if (!c.comment.empty()) {
        input = dir.write("comment.txt", c.comment).string();
    }
    ASSERT_TRUE(ziptest::RunZip(args, dir / "src", input, c.toStdout ? zipPath : ""));
    std::string archive = zipPath;
    if (!c.prefix.empty()) {
        archive = dir.write("b.zip", c.prefix + qtest::ReadFile(zipPath)).string();
        if (c.adjust) {
            ASSERT_TRUE(ziptest::RunZip({"-q", "-A", archive}, dir.path()));
        }
    }

    ZipReader z(archive);
    EXPECT_EQ(z.EntryCount(), 3u);
    EXPECT_EQ(z.BytesBeforeArchive(), c.adjust ? 0 : std::int64_t(c.prefix.size()));
    std::vector<std::uint16_t> flags;
    const auto members = ReadEverything(z, &flags);
    EXPECT_EQ(members.size(), 3u);
    EXPECT_TRUE(members.count("text.txt") && members.at("text.txt") == Content());
    if (!c.comment.empty()) {
        // The end record really sits before a comment of more than 1000 bytes.
        const std::string bytes = qtest::ReadFile(archive);
        const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
        ASSERT_NE(end, std::string::npos);
        const std::size_t len = std::uint8_t(bytes[end + 20]) | std::uint8_t(bytes[end + 21]) << 8;
        EXPECT_EQ(end + 22 + len, bytes.size());
        EXPECT_GT(len, 1000u);
    }
    EXPECT_TRUE(members.count("sub/noise.bin") && members.at("sub/noise.bin") == noise);
    EXPECT_TRUE(members.count("empty.dat") && members.at("empty.dat").empty());
    // The case is what it claims: streamed members carry their sizes after the data.
    for (std::uint16_t f : flags) EXPECT_EQ((f & kZipFlagDataDescriptor) != 0, c.toStdout);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, DebianZipTest,
    ::testing::Values(DebianCase{"stored", {"-0"}, false, "", "", false},
                      DebianCase{"deflated", {"-9"}, false, "", "", false},
                      DebianCase{"descriptors", {"-fz-"}, true, "", "", false},
                      DebianCase{"longComment", {"-z"}, false, LongComment(), "", false},
                      DebianCase{"prepended", {}, false, "", std::string(4321, 'P'), false},
                      DebianCase{"prependedAdjusted", {}, false, "", std::string(4321, 'P'), true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DebianZip, FlippedStoredByteFailsTheCrc) {
    if (!ziptest::HaveDebianZip()) GTEST_SKIP() << "Debian's zip is not installed (scripts/setup)";
    qtest::TempDir dir;
    dir.write("src/x.txt", "hello world, stored as it is");
    const std::string zipPath = (dir / "a.zip").string();
    ASSERT_TRUE(ziptest::RunZip({"-q", "-X", "-0", zipPath, "x.txt"}, dir / "src"));
    std::string bytes = qtest::ReadFile(zipPath);
    ASSERT_GT(bytes.size(), 30u);
    // The data start after the local header, its name and its extra field.
    const std::size_t nameLen = std::uint8_t(bytes[26]) | std::uint8_t(bytes[27]) << 8;
    const std::size_t extraLen = std::uint8_t(bytes[28]) | std::uint8_t(bytes[29]) << 8;
    bytes[30 + nameLen + extraLen + 4] ^= 0x20;
    auto path = dir.write("flipped.zip", bytes);
    ZipReader z(path.string());
    EXPECT_EQ(ErrorOf([&] { ReadAll(z, 5); }), kZipErrCrc);
}

}  // namespace
