/*
 * Builds small zip packages in temporary folders, unpacks them through UnzipPackage, and compares
 * the resulting tree, the return value and the UnzipReport with what each package should give. The
 * result is 1 only when the whole package came out. Refused or damaged members turn it to 0, and
 * the report tells which names were refused, how many files were written and whether the package
 * itself could not be read. The last part of the first group reaches the same work through
 * CallUnzipPackage, whose hook is process-wide state that the test must put back.
 */
#include "options/unzip_package.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/unzip_hook.h"
#include "core/zip_fixture.h"
#include "core/zip_reader.h"
#include "options/options_services.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

namespace fs = std::filesystem;
using ziptest::Member;

TEST(UnzipPackage, ExtractsIntoTheFolder) {
    qtest::TempDir dir;
    std::string big(200000, 'q');
    // The third value is the zip method, 8 for deflate and 0 for stored, so both ways of reading
    // data are covered. The first name uses backslashes, which must become folders.
    auto pkg = dir.write("p.zip", ziptest::Build({{"sub\\deep\\a.txt", "alpha", 8},
                                                  {"b.bin", big, 0},
                                                  {"emptydir/", ""},
                                                  {"PAGES.ZIP", "pk", 0},
                                                  {"NewHost.lst", "hosts", 8, true}}));
    // An older b.bin is already there, so unpacking has to replace it rather than skip it.
    dir.write("out/b.bin", "old");
    // Starting at -1 shows that the call really sets both flags. They turn 1 for PAGES.ZIP and
    // NewHost.lst whatever the letter case of the names.
    int pages = -1, hosts = -1;
    UnzipReport report;
    ASSERT_EQ(UnzipPackage(pkg.string(), (dir / "out").string(), &pages, &hosts, &report), 1) << report.error;
    EXPECT_EQ(qtest::ReadFile(dir / "out/sub/deep/a.txt"), "alpha");
    EXPECT_EQ(qtest::ReadFile(dir / "out/b.bin"), big);
    EXPECT_TRUE(fs::is_directory(dir / "out/emptydir"));
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(hosts, 1);
    // Four files out of five members: the directory entry is created but not counted.
    EXPECT_EQ(report.written, 4);
    // The file carries the time stored in the package, not the time of unpacking.
    EXPECT_EQ(plat::FileMTimeMs((dir / "out/b.bin").string()), DosDateTimeToMs(ziptest::kDosDate, ziptest::kDosTime));
}

TEST(UnzipPackage, NamesLeavingTheFolderAreRefused) {
    // These cover climbing with either slash, absolute paths, a drive and a server share. For
    // example sub/../../x enters sub, returns to the target and then climbs one level above it.
    const char* names[] = {"../x", "/etc/x", "a\\..\\..\\b", "C:\\x", "sub/../../x", "..", "\\\\server\\x"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        qtest::TempDir dir;
        // The target is one level below out, so a file escaping through ../x would land inside the
        // temporary folder, where the scan below can see it.
        fs::create_directories(dir / "out/a");
        auto pkg = dir.write("p.zip", ziptest::Build({{name, "evil"}, {"good.txt", "ok", 8}}));
        UnzipReport report;
        // One refused name makes the result 0, yet the other members are still unpacked. The
        // refused name is reported exactly as the package spells it.
        EXPECT_EQ(UnzipPackage(pkg.string(), (dir / "out/a").string(), nullptr, nullptr, &report), 0);
        ASSERT_EQ(report.refused.size(), 1u);
        EXPECT_EQ(report.refused[0], name);
        EXPECT_EQ(qtest::ReadFile(dir / "out/a/good.txt"), "ok");
        // Nothing but the package and the good file anywhere in the tree.
        int files = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) files += e.is_regular_file();
        EXPECT_EQ(files, 2);
    }
}

// A member that fails its check must not cost the user the file already on disk, so the old
// content has to survive until the new data is known to be good.
TEST(UnzipPackage, BadMembersLeaveOldFiles) {
    struct Case {
        const char* label;
        Member bad;
        // Tells whether report.error must be filled. A wrong checksum spoils one member and leaves
        // it empty, while a size of 5000 for an 11-byte member counts as an unreadable package.
        bool packageUnreadable;
    } cases[] = {
        {"badCrc", {"f.txt", "new content", 8, false, 0x1234}, false},
        {"badCrcStored", {"f.txt", "new content", 0, false, 1}, false},
        {"sizeBeyondFile", {"f.txt", "new content", 8, false, 0, 5000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        qtest::TempDir dir;
        dir.write("out/f.txt", "old");
        auto pkg = dir.write("p.zip", ziptest::Build({c.bad}));
        UnzipReport report;
        EXPECT_EQ(UnzipPackage(pkg.string(), (dir / "out").string(), nullptr, nullptr, &report), 0);
        EXPECT_EQ(qtest::ReadFile(dir / "out/f.txt"), "old");
        EXPECT_EQ(report.written, 0);
        EXPECT_EQ(report.error.empty(), !c.packageUnreadable);
    }
}

TEST(UnzipPackage, TruncatedPackage) {
    qtest::TempDir dir;
    std::string bytes = ziptest::Build({{"f.txt", std::string(5000, 'z'), 8}});
    // A zip is read starting from the record at its end, so losing the last 10 bytes makes the
    // package unreadable even though the member's data is still there.
    auto pkg = dir.write("p.zip", bytes.substr(0, bytes.size() - 10));
    UnzipReport report;
    EXPECT_EQ(UnzipPackage(pkg.string(), (dir / "out").string(), nullptr, nullptr, &report), 0);
    EXPECT_FALSE(report.error.empty());
    EXPECT_FALSE(fs::exists(dir / "out/f.txt"));
}

// Reads a package from an independent zip writer, so that a mistake shared by the fixture and the
// reader cannot hide.
TEST(UnzipPackage, ArchiveMadeByPython) {
    if (!ziptest::HavePython()) GTEST_SKIP() << "python3 not available";
    qtest::TempDir dir;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
    dir.write("src/s.txt", text);
    dir.write("src/d/t.txt", text + "tail");
    ASSERT_TRUE(ziptest::PythonZip(dir / "p.zip", dir / "src", {{"s.txt", false}, {"d/t.txt", true}}));
    UnzipReport report;
    ASSERT_EQ(UnzipPackage((dir / "p.zip").string(), (dir / "out").string(), nullptr, nullptr, &report), 1)
        << report.error;
    EXPECT_EQ(qtest::ReadFile(dir / "out/s.txt"), text);
    EXPECT_EQ(qtest::ReadFile(dir / "out/d/t.txt"), text + "tail");
}

TEST(UnzipHook, DefaultUnpacksNothingUntilInstalled) {
    qtest::TempDir dir;
    auto pkg = dir.write("p.zip", ziptest::Build({{"newhost.lst", "h"}}));
    // A null hook selects the default, which returns 0 and still clears the flag from -1 to 0.
    SetUnzipPackageHook(nullptr);
    int pages = -1, hosts = -1;
    EXPECT_EQ(CallUnzipPackage(pkg.string(), (dir / "out").string(), &pages, &hosts), 0);
    EXPECT_EQ(hosts, 0);
    InstallOptionsServices();
    EXPECT_EQ(CallUnzipPackage(pkg.string(), (dir / "out").string(), &pages, &hosts), 1);
    EXPECT_EQ(hosts, 1);
    // The hook outlives this test, so it is reset for those that run after it.
    SetUnzipPackageHook(nullptr);
}

}  // namespace

namespace {

// Member names without the UTF-8 flag are GBK (Windows tools); with it, UTF-8.
// Both land under their UTF-8 names; a GBK trail byte of 0x5C is no separator.
TEST(UnzipPackage, GbkAndUtf8MemberNames) {
    qtest::TempDir dir;
    Member gbk{plat::Utf8ToGbk("说明/数据.txt"), "gbk", 8};
    Member trail{plat::Utf8ToGbk("嘰表.txt"), "trail", 0};  // 嘰 is 87 5C in GBK
    Member utf8{"汇总/表.txt", "utf8", 8};
    // Only this member sets the flag; the other two must be decoded from GBK.
    utf8.utf8Name = true;
    auto pkg = dir.write("p.zip", ziptest::Build({gbk, trail, utf8}));
    UnzipReport report;
    ASSERT_EQ(UnzipPackage(pkg.string(), (dir / "out").string(), nullptr, nullptr, &report), 1) << report.error;
    EXPECT_EQ(report.written, 3);
    EXPECT_EQ(qtest::ReadFile(dir / "out/说明/数据.txt"), "gbk");
    EXPECT_EQ(qtest::ReadFile(dir / "out/嘰表.txt"), "trail");
    EXPECT_EQ(qtest::ReadFile(dir / "out/汇总/表.txt"), "utf8");
    // Counting the files catches a stray one left under a wrongly split or undecoded name.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir / "out")) files += e.is_regular_file();
    EXPECT_EQ(files, 3);
}

}  // namespace
