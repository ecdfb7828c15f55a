// The XML reader's walk over a catalogue-like file, its texts and its failures,
// and the information library's least form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/info/info_lib.h"
#include "libs/xml/xml_reader.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// The reader keeps a main element and a current child of it. FindChildElem moves to the next
// matching child, IntoElem makes that child the main element, and OutOfElem returns to the parent
// with the position kept, so a search goes on where it stopped. The catalogue puts a package and a
// comment between two products so that a search by name has something to pass over. The last test
// turns to the information library's title and record stores.
constexpr const char* kCatalogue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Root>\n"
    "  <Product ID=\"1\" Name=\"甲\"><Note Text=\"inner\"/></Product>\n"
    "  <Package ID=\"9\"/>\n"
    "  <!-- a comment -->\n"
    "  <Product ID=\"2\" Name=\"乙\" NewVer=\"5.90\"/>\n"
    "</Root>\n";

TEST(XmlReader, WalksTheChildrenByNameAndStepsInAndOut) {
    xmlr::XmlReader x;
    ASSERT_TRUE(x.SetDoc(kCatalogue));
    x.ResetPos();
    std::vector<std::string> seen;
    while (x.FindChildElem("Product")) {
        EXPECT_EQ(x.GetAttrib("ID"), "") << "the root has no ID: attributes are the main element's";
        // Before stepping in, the product is the child and is read with GetChildAttrib; after
        // IntoElem the same element is read with GetAttrib.
        seen.push_back(x.GetChildAttrib("ID"));
        ASSERT_TRUE(x.IntoElem());
        EXPECT_EQ(x.GetTagName(), "Product");
        // A missing attribute reads as empty text, so the first product, which has no NewVer,
        // gives "甲/".
        seen.push_back(x.GetAttrib("Name") + "/" + x.GetAttrib("NewVer"));
        if (x.FindChildElem("Note")) seen.push_back(x.GetChildAttrib("Text"));
        ASSERT_TRUE(x.OutOfElem());
        EXPECT_EQ(x.GetTagName(), "Root");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "甲/", "inner", "2", "乙/5.90"}));
    EXPECT_FALSE(x.OutOfElem()) << "the root has no parent element";
    x.ResetPos();
    ASSERT_TRUE(x.FindChildElem());
    EXPECT_EQ(x.GetChildAttrib("ID"), "1") << "any name: the first child again after the reset";
    ASSERT_TRUE(x.FindChildElem());
    EXPECT_EQ(x.GetChildAttrib("ID"), "9");
    // The reader may refuse to step in or may step in and find nothing; both count as having no
    // children.
    EXPECT_FALSE(x.IntoElem() && x.FindChildElem()) << "a package has no children";
}

TEST(XmlReader, ADeclaredGbkFileComesOutAsUtf8) {
    // The literal in this source is UTF-8, so the name is turned into GBK bytes first. GB2312 is a
    // subset of GBK, which is why such bytes fit the declaration.
    const std::string gbk = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><Product Name=\"" +
                            plat::Utf8ToGbk("行情分析") + "\"/></Root>";
    xmlr::XmlReader x;
    ASSERT_TRUE(x.SetDoc(gbk));
    ASSERT_TRUE(x.FindChildElem("Product"));
    EXPECT_EQ(x.GetChildAttrib("Name"), "行情分析");
}

TEST(XmlReader, BadOrMissingFilesAreRefusedWithAReason) {
    qtest::TempDir dir;
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"unclosed", "<Root><Product ID=\"1\"></Root>"},
        {"empty", ""},
        {"not xml", "ID=1\r\nName=x\r\n"},
    };
    for (const Case& c : cases) {
        xmlr::XmlReader x;
        std::string error;
        EXPECT_FALSE(x.SetDoc(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // After a refusal the reader holds no elements, not even those that came before the error.
        EXPECT_FALSE(x.FindChildElem("Product")) << c.what;
    }
    xmlr::XmlReader x;
    // The file does not exist yet. The same reader then loads it once it is written, so a failed
    // load does not spoil the object.
    EXPECT_FALSE(x.Load((dir / "Products.xml").string()));
    dir.write("Products.xml", kCatalogue);
    EXPECT_TRUE(x.Load((dir / "Products.xml").string()));
    EXPECT_TRUE(x.FindChildElem("Package"));
}

TEST(InfoLibrary, TitlesAreNewOnceAndCutToTheSlot) {
    infolib::Reset();
    // Forty titles of one letter go past the limit on their number, not past the size of the
    // buffer.
    std::vector<std::string> many(40, "t");
    infolib::SetRollTitles(2, many);
    char buf[kRollTitleSlotBytes];
    int count = -1;
    EXPECT_EQ(INFO_GetRollTitle(2, buf, sizeof buf, &count), 1);
    EXPECT_EQ(count, kRollTitlesPerSlot) << "at most 30 a slot";
    EXPECT_EQ(INFO_GetRollTitle(2, buf, sizeof buf, &count), 0) << "nothing new the second time";
    // Slot 5 was never filled. The count is still set to 0, so the 30 from the earlier call does
    // not linger.
    EXPECT_EQ(INFO_GetRollTitle(5, buf, sizeof buf, &count), 0);
    EXPECT_EQ(count, 0);
    infolib::SetTopTitles(0, {"abcdef", "ghij"});
    // "abcdef" fits in eight bytes, but both titles need ten for their letters alone, so the
    // second is left out whole.
    char small[8];
    EXPECT_EQ(INFO_GetTopTitle(0, small, sizeof small, &count), 1);
    EXPECT_EQ(count, 1) << "only whole titles that fit";
    // Records are eight bytes: 29 bytes hold three whole ones and a remainder of five, and the
    // caller has room for two.
    infolib::SetMineRecords(std::vector<std::uint8_t>(8 * 3 + 5, 1));
    std::uint8_t recs[8 * 2];
    EXPECT_EQ(INFO_GetHqMineCount(recs, 2), 2) << "at most what the caller has room for";
    EXPECT_EQ(INFO_GetHqMineCount(nullptr, 9), 0);
    infolib::Reset();
}

}  // namespace
