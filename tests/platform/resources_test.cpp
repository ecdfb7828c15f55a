// Resources: program resources, resource packs, the current module, placeholders.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/resources.h"
#include "support/testutil.h"

using namespace plat;

namespace {

// Sets every pixel to c, so a test can recognise which registered or packed bitmap it got from one
// pixel or from the size.
Bitmap Solid(int w, int h, COLORREF c) {
    Bitmap b(w, h);
    b.Fill(c);
    return b;
}

// The pixels go into the entry as PNG bytes. The type is only a starting value: the pack test
// turns one of these entries into a cursor by overwriting type and setting extra.
PackEntry BitmapEntry(const ResId& id, const Bitmap& b) {
    PackEntry e;
    e.type = RT_BITMAP;
    e.id = id;
    e.bytes = b.EncodePng();
    return e;
}

// Copies just the characters, with no terminating NUL, so a loaded text compares equal to the
// original string.
PackEntry TextEntry(const ResId& id, const std::string& text) {
    PackEntry e;
    e.type = RT_HTML;
    e.id = id;
    e.bytes.assign(text.begin(), text.end());
    return e;
}

// Resets the current module and the test's program resources at the end.
struct ResourceGuard {
    // Runs even when an ASSERT leaves the test early, so the module choice, the placeholder sizes
    // and the two shared ids do not leak into later tests. A test that registers another id has to
    // remove it itself.
    ~ResourceGuard() {
        SetResourceModule(kProgramModule);
        ClearPlaceholders();
        UnregisterResource(RT_BITMAP, "IDB_SHARED");
        UnregisterResource(RT_BITMAP, 130);
    }
};

}  // namespace

// A '#' followed by digits alone becomes a number, so "#123" has id 123 and is not named. One
// other character, as in "#12a", keeps the whole text as a name.
TEST(ResourceId, NamesNumbersAndHashNumbers) {
    EXPECT_EQ(ResId("#123").id, 123u);
    EXPECT_FALSE(ResId("#123").IsNamed());
    EXPECT_TRUE(ResId("#12a").IsNamed());
    EXPECT_TRUE(ResId("").IsNull());
    EXPECT_EQ(ResId(7).ToString(), "#7");
    EXPECT_EQ(ResId("IDB_X").ToString(), "IDB_X");
}

// The name is registered in mixed case, loaded in lower case and removed by the guard in upper
// case.
TEST(Resource, ProgramResourcesByNameWithoutCaseAndByNumber) {
    ResourceGuard g;
    RegisterBitmap("IDB_Shared", Solid(3, 2, RGB(1, 2, 3)));
    RegisterBitmap(130, Solid(1, 1, RGB(4, 5, 6)));
    Bitmap a = LoadBitmapResource("idb_shared");
    ASSERT_FALSE(a.IsNull());
    EXPECT_EQ(a.GetSize(), (Size{3, 2}));
    // (2, 1) is the last pixel of a 3 by 2 bitmap, so this also covers the far corner.
    EXPECT_EQ(a.GetPixel(2, 1), RGB(1, 2, 3));
    // The text "#130" must reach the bitmap registered under the number 130.
    EXPECT_EQ(LoadBitmapResource("#130").GetPixel(0, 0), RGB(4, 5, 6));
    EXPECT_TRUE(LoadBitmapResource(131).IsNull());
    EXPECT_FALSE(HasResource(kProgramModule, "IDB_SHARED", RT_ICON));  // types are separate
    Bitmap viaBitmap;
    EXPECT_TRUE(viaBitmap.LoadBitmap("IDB_SHARED"));
}

TEST(Resource, PackFoundByFileNameWithCurrentModuleSwitch) {
    ResourceGuard g;
    qtest::TempDir dir;
    RegisterBitmap("IDB_SHARED", Solid(2, 2, RGB(9, 9, 9)));
    PackEntry cursor = BitmapEntry("IDC_HAND", Solid(32, 32, RGB(0, 0, 0)));
    cursor.type = RT_CURSOR;
    // The hot spot is packed into one number, x in the low 16 bits and y above them: 5 | (7 << 16)
    // is 458757, read back below as Point{5, 7}.
    cursor.extra = 5 | (7 << 16);
    ASSERT_TRUE(WriteResourcePack((dir / "SkinPak.DLL").string(),
                                  {BitmapEntry("IDB_CAPTIONBAR_BK", Solid(40, 20, RGB(10, 20, 30))),
                                   BitmapEntry("IDB_SHARED", Solid(2, 2, RGB(8, 8, 8))),
                                   TextEntry("IDR_COLOR", "MyCaptionBar_MenuBt_0=0x00FF00\r\n"), cursor}));
    // Needed before the load below, which gives a bare file name. The name also differs in case
    // from the file on disk, so the lookup has to ignore case.
    SetResourceFolder(dir.path().string());
    const ResModule pack = LoadResourceModule("skinpak.dll");
    ASSERT_NE(pack, kNoModule);
    EXPECT_EQ(LoadResourceModule("SKINPAK.dll"), pack);  // the same file, the same module

    // The program module does not see the pack's bitmaps...
    EXPECT_TRUE(LoadBitmapResource("IDB_CAPTIONBAR_BK").IsNull());
    {
        // The scope puts the earlier module back at its closing brace, which the checks after the
        // block rely on.
        ResourceModuleScope scope(pack);
        EXPECT_EQ(GetResourceModule(), pack);
        // ...loads while the pack is current do, and the pack wins over the program.
        EXPECT_EQ(LoadBitmapResource("IDB_CAPTIONBAR_BK").GetSize(), (Size{40, 20}));
        EXPECT_EQ(LoadBitmapResource("IDB_SHARED").GetPixel(0, 0), RGB(8, 8, 8));
    }
    EXPECT_EQ(GetResourceModule(), kProgramModule);
    EXPECT_EQ(LoadBitmapResource("IDB_SHARED").GetPixel(0, 0), RGB(9, 9, 9));
    // Text and cursor are loaded with an explicit module, so they are found although the program
    // module is current again.
    EXPECT_EQ(LoadTextResource(pack, "IDR_COLOR"), "MyCaptionBar_MenuBt_0=0x00FF00\r\n");
    const Icon c = LoadCursorResource(pack, "IDC_HAND");
    EXPECT_EQ(c.GetSize(), (Size{32, 32}));
    EXPECT_EQ(c.hotSpot, (Point{5, 7}));

    // The pack was loaded twice and both loads gave the same module, so two frees succeed and the
    // third has nothing left to release.
    EXPECT_TRUE(FreeResourceModule(pack));
    EXPECT_TRUE(FreeResourceModule(pack));
    EXPECT_FALSE(FreeResourceModule(pack));
    EXPECT_EQ(LoadResourceModule("skinpak2.dll"), kNoModule);
}

TEST(Resource, MalformedPacksAreRefused) {
    qtest::TempDir dir;
    const std::string good = (dir / "good.dll").string();
    ASSERT_TRUE(WriteResourcePack(good, {TextEntry("IDR_COLOR", "abc"), TextEntry(5, "de")}));
    std::vector<PackEntry> entries;
    ASSERT_TRUE(ReadResourcePack(good, &entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].id.id, 5u);
    // Each bad file is this good pack with one thing altered, so a refusal can be traced to that
    // change.
    const std::string bytes = qtest::ReadFile(good);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badOffset = bytes;
    // The header takes 12 bytes, so these are file bytes 24 and 27, the first and last of the
    // offset. Setting both makes it huge in either byte order.
    badOffset[12 + 12] = '\x7F';  // first entry's payload offset far beyond the end
    badOffset[12 + 15] = '\x7F';
    std::string hugeCount = bytes;
    hugeCount[8] = '\xFF';
    hugeCount[9] = '\xFF';
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    // Cutting at 20 bytes leaves the header and 8 bytes of the first entry. Cutting one byte off
    // the end leaves the last payload short.
    const Case cases[] = {
        {"empty", ""},
        {"magic", badMagic},
        {"truncated directory", bytes.substr(0, 20)},
        {"truncated payload", bytes.substr(0, bytes.size() - 1)},
        {"payload offset", badOffset},
        {"entry count", hugeCount},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / "bad.dll").string();
        qtest::WriteFile(path, c.bytes);
        EXPECT_EQ(LoadResourceModule(path), kNoModule) << c.what;
        EXPECT_FALSE(ReadResourcePack(path, &entries)) << c.what;
    }
}

TEST(Resource, PlaceholderArtForMissingNamedBitmaps) {
    ResourceGuard g;
    // Without a registered size a missing name stays null; placeholders appear only for names
    // given one.
    EXPECT_TRUE(LoadBitmapResource("IDB_STATUS_LEFT").IsNull());
    SetPlaceholderSize("IDB_STATUS_LEFT", Size{23, 17});
    SetPlaceholderSize("IDB_STATUS_RIGHT", Size{23, 17});
    Bitmap a = LoadBitmapResource("idb_status_left");
    Bitmap b = LoadBitmapResource("IDB_STATUS_RIGHT");
    ASSERT_EQ(a.GetSize(), (Size{23, 17}));
    EXPECT_TRUE(a.SamePixels(PlaceholderBitmap("IDB_STATUS_LEFT", Size{23, 17})));  // the same every time
    EXPECT_FALSE(a.SamePixels(b));                                                 // and differs by name
    EXPECT_EQ(a.GetPixel(0, 0), RGB(255, 255, 255));                              // raised bevel
    // (22, 16) is the bottom right pixel of 23 by 17, on the dark side of the bevel.
    EXPECT_EQ(a.GetPixel(22, 16), RGB(64, 64, 64));
    // A real bitmap wins over the placeholder.
    RegisterBitmap("IDB_STATUS_LEFT", Solid(4, 4, RGB(3, 3, 3)));
    EXPECT_EQ(LoadBitmapResource("IDB_STATUS_LEFT").GetSize(), (Size{4, 4}));
    // The guard does not remove this name, so it is done here.
    UnregisterResource(RT_BITMAP, "IDB_STATUS_LEFT");
}
