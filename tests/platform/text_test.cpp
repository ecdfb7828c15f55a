/*
 * Checks the conversion between GBK bytes and UTF-8 in both directions, then the helpers that cut
 * GBK text and copy it into fields of a set byte size. The two directions are not mirror images:
 * decoding also takes four-byte GB18030 forms, while encoding puts a question mark for what GBK
 * cannot hold. Text that survives both ways therefore shares one table, and one-way cases have
 * their own. The cutting and field tests build on the converters, since they compare results with
 * converted prefixes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/text.h"

using namespace plat;

namespace {

// Takes ints because values above 0x7F do not fit a signed char and could not be listed in braces
// without a narrowing error.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

// Two bytes a character, so substr(0, 2) below cuts cleanly after the first one.
const std::string kIndexGbk = Bytes({0xC9, 0xCF, 0xD6, 0xA4, 0xD6, 0xB8, 0xCA, 0xFD});  // 上证指数

}  // namespace

// Every double-byte code reads and writes back as itself, except the euro sign's
// GB18030 form A2 E3, which is written back as code page 936's 0x80.
TEST(GbkText, EveryDoubleByteCodeRoundTrips) {
    std::string all, back;
    int codes = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            // 0x7F is not a trail byte in GBK, which leaves 190 of the 191 values from 0x40 to
            // 0xFE.
            if (trail == 0x7F) continue;
            std::string g = Bytes({lead, trail});
            const std::string want = (lead == 0xA2 && trail == 0xE3) ? Bytes({0x80}) : g;
            std::string u = GbkToUtf8(g);
            // EF BF BD is U+FFFD, the mark for undecodable input. Its absence shows that the pair
            // has a mapping of its own.
            ASSERT_EQ(u.find("\xEF\xBF\xBD"), std::string::npos) << std::hex << lead << " " << trail;
            ASSERT_EQ(Utf8ToGbk(u), want) << std::hex << lead << " " << trail;
            // The length is that of the encoded result: 1 for the euro pair, 2 for the others.
            ASSERT_EQ(GbkLength(u), want.size());
            all += g;
            back += want;
            ++codes;
        }
    }
    // Leads 0x81 to 0xFE are 126 values, so 23940 pairs. The count guards against a loop that
    // skips some.
    EXPECT_EQ(codes, 126 * 190);
    // The same as one long text, where the converter runs across characters.
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(all)), back);
}

// Each row is run in both directions, so it may hold only text that comes back unchanged.
TEST(GbkText, ConversionTable) {
    struct Case {
        const char* name;
        std::string gbk;
        std::string utf8;
    };
    // In the last row 0x80 stands right before the lead byte D6. A decoder that took 0x80 for a
    // lead would swallow D6 and garble the rest.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"ascii", "600000 SH\t~", "600000 SH\t~"},
        {"chinese", kIndexGbk, "上证指数"},
        {"mixed", "A" + kIndexGbk + "1", "A上证指数1"},
        {"full-width and symbols", Bytes({0xA3, 0xC1, 0xA1, 0xEC}), "Ａ§"},
        {"euro", Bytes({0x80}), "€"},
        {"euro among characters", "A" + kIndexGbk.substr(0, 2) + Bytes({0x80}) + kIndexGbk.substr(2), "A上€证指数"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.name;
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.name;
        EXPECT_EQ(GbkLength(c.utf8), c.gbk.size()) << c.name;
    }
}

// The euro sign is written as code page 936 writes it (0x80), which GBK readers
// take; the two-byte form of GB18030 is still read.
TEST(GbkText, EuroIsWrittenAsOneByte) {
    EXPECT_EQ(Utf8ToGbk("€"), Bytes({0x80}));
    EXPECT_EQ(Utf8ToGbk("10€/股"), "10" + Bytes({0x80}) + "/" + Utf8ToGbk("股"));
    EXPECT_EQ(GbkToUtf8(Bytes({0xA2, 0xE3})), "€");
    // Six bytes of UTF-8, but one GBK byte for each sign.
    EXPECT_EQ(GbkLength("€€"), 2u);
}

TEST(GbkText, DecodeIsGb18030AndMarksBadBytes) {
    struct Case {
        const char* name;
        std::string gbk;
        std::string utf8;
    };
    // A bad sequence costs one mark and decoding resumes at the next usable byte: in C9 7F 'y'
    // just C9 is replaced, and 7F and 'y' are kept.
    const std::vector<Case> cases = {
        {"four-byte U+0080", Bytes({0x81, 0x30, 0x81, 0x30}), "\xC2\x80"},
        {"four-byte emoji", Bytes({0x94, 0x39, 0xFC, 0x36}), "😀"},
        {"lone 0x80 is the euro", Bytes({'a', 0x80, 'b'}), "a€b"},
        {"0xFF", Bytes({0xFF, 'x'}), "\xEF\xBF\xBDx"},
        {"lead byte cut at the end", Bytes({'x', 0xC9}), "x\xEF\xBF\xBD"},
        {"bad trail byte", Bytes({0xC9, 0x7F, 'y'}), "\xEF\xBF\xBD\x7Fy"},
    };
    for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.name;
}

TEST(GbkText, EncodeReplacesWhatGbkCannotHold) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string gbk;
    };
    // One question mark stands for a whole character or broken sequence, not for each byte: the
    // four-byte emoji and the two bytes E4 B8 both give a single one. U+0080 is readable as a
    // four-byte code but is not written as one.
    const std::vector<Case> cases = {
        {"emoji", "a😀b", "a?b"},
        {"U+0080", "\xC2\x80", "?"},
        {"Korean", "한" + std::string("上证指数"), "?" + kIndexGbk},
        {"invalid lead", "x\xFFy", "x?y"},
        {"truncated sequence", "x\xE4\xB8", "x?"},
        {"stray continuation", "\x80z", "?z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.name;
        EXPECT_EQ(GbkLength(c.utf8), c.gbk.size()) << c.name;
    }
}

TEST(GbkText, CutNeverSplitsACharacter) {
    const std::string text = "A上证B指数12浦发";
    const std::string g = Utf8ToGbk(text);
    // The text is 16 GBK bytes; going to 17 also covers a limit beyond the end. With max 2 the cut
    // falls inside the second character, so n is 1.
    for (std::size_t max = 0; max <= g.size() + 1; ++max) {
        std::size_t n = GbkPrefixLength(g, max);
        ASSERT_LE(n, max);
        // Exactly one byte short only when the next character is two bytes.
        ASSERT_TRUE(n == std::min(max, g.size()) || n + 1 == max) << max;
        std::string cut = GbkToUtf8(g.substr(0, n));
        ASSERT_EQ(text.compare(0, cut.size(), cut), 0) << max;
        // Both helpers start from UTF-8 and must cut at the same character; one returns GBK, the
        // other UTF-8.
        ASSERT_EQ(Utf8ToGbkCut(text, max), g.substr(0, n));
        ASSERT_EQ(Utf8CutToGbkBytes(text, max), cut);
    }
    // Four-byte sequences are kept whole as well.
    std::string four = Bytes({'a', 0x94, 0x39, 0xFC, 0x36});
    // The sequence fills bytes 1 to 4, so a limit of 4 falls back to the 'a' before it.
    EXPECT_EQ(GbkPrefixLength(four, 4), 1u);
    EXPECT_EQ(GbkPrefixLength(four, 5), 5u);
    // A lone lead byte at the end is not a character.
    EXPECT_EQ(GbkPrefixLength(Bytes({'a', 0xC9}), 10), 1u);
}

TEST(GbkText, LeadByte) {
    // The edges of the range: 0x80 is a whole character by itself and 0xFF is not valid.
    EXPECT_FALSE(IsGbkLeadByte(0x7F));
    EXPECT_FALSE(IsGbkLeadByte(0x80));
    EXPECT_TRUE(IsGbkLeadByte(0x81));
    EXPECT_TRUE(IsGbkLeadByte(0xFE));
    EXPECT_FALSE(IsGbkLeadByte(0xFF));
}

TEST(GbkText, FixedFields) {
    // The terminated form gives up one byte for the NUL. For "A上B" in 3 bytes that leaves 2, too
    // few for A and 上, so just A fits; the fixed form uses all 3 and holds both.
    struct Case {
        std::size_t size;
        const char* text;
        std::size_t terminatedBytes;  // text bytes in a NUL-terminated field
        std::size_t fixedBytes;       // text bytes in a fixed-width field
    };
    // "上证指数" is eight GBK bytes.
    const std::vector<Case> cases = {
        {1, "上证指数", 0, 0}, {2, "上证指数", 0, 2}, {7, "上证指数", 6, 6},
        {8, "上证指数", 6, 8}, {9, "上证指数", 8, 8}, {6, "600000", 5, 6},
        {7, "600000", 6, 6},   {4, "A上B", 3, 4},     {3, "A上B", 1, 3},
    };
    for (const auto& c : cases) {
        std::vector<char> buf(c.size + 1, '#');  // one guard byte after the field
        std::size_t n = CopyToGbkField(buf.data(), c.size, c.text);
        EXPECT_EQ(n, c.terminatedBytes) << c.size << " " << c.text;
        EXPECT_EQ(buf[n], '\0');
        EXPECT_EQ(buf[c.size], '#');
        // The whole remainder is zeroed, not just one terminator, so no '#' is left in the field.
        for (std::size_t i = n; i < c.size; ++i) EXPECT_EQ(buf[i], '\0');
        EXPECT_EQ(GbkFieldToUtf8(buf.data(), c.size), Utf8CutToGbkBytes(c.text, n));

        // Filled again so that the blanks checked below must come from the second call.
        std::fill(buf.begin(), buf.end(), '#');
        n = CopyToGbkFixed(buf.data(), c.size, c.text, ' ');
        EXPECT_EQ(n, c.fixedBytes) << c.size << " " << c.text;
        EXPECT_EQ(buf[c.size], '#');
        for (std::size_t i = n; i < c.size; ++i) EXPECT_EQ(buf[i], ' ');
    }
}

TEST(GbkText, FieldWithoutTerminatorReadsToItsEnd) {
    // Both members are char arrays, so next follows code without a gap. A read past the six bytes
    // would return "600000XY".
    struct {
        char code[6];
        char next[2];
    } rec;
    std::memcpy(rec.next, "XY", 2);
    CopyToGbkFixed(rec.code, "600000");
    EXPECT_EQ(GbkFieldToUtf8(rec.code), "600000");
    CopyToGbkFixed(rec.code, "1A");
    EXPECT_EQ(GbkFieldToUtf8(rec.code), "1A");
    EXPECT_EQ(std::string(rec.next, 2), "XY");
    // Eight text bytes plus the terminator: an exact fit.
    char name[9];
    CopyToGbkField(name, "上证指数");
    EXPECT_EQ(GbkFieldToUtf8(name), "上证指数");
}

TEST(GbkText, ConvertersArePerThread) {
    std::vector<std::thread> threads;
    // Each thread writes its own element and the vector is not resized, so no lock is needed. The
    // values are read after the joins.
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &bad] {
            for (int i = 0; i < 500; ++i) {
                std::string u = "第" + std::to_string(t * 1000 + i) + "号上证指数";
                if (GbkToUtf8(Utf8ToGbk(u)) != u) ++bad[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int b : bad) EXPECT_EQ(b, 0);
}

TEST(GbkText, EqualsNoCaseFoldsAsciiOnly) {
    EXPECT_TRUE(EqualsNoCase("Section", "sECTION"));
    EXPECT_TRUE(EqualsNoCase("上证A", "上证a"));
    EXPECT_FALSE(EqualsNoCase("ab", "abc"));
    // '[' and '{' differ by 0x20, just as an upper and lower case letter do, so folding must test
    // for letters first.
    EXPECT_FALSE(EqualsNoCase("[", "{"));
    EXPECT_FALSE(EqualsNoCase("Ａ", "ａ"));  // full-width letters are not folded
}
