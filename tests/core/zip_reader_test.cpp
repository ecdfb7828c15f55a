#include "core/zip_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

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

}  // namespace
