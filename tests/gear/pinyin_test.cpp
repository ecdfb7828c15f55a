#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>

#include "libs/gear/pinyin.h"
#include "platform/text.h"

namespace {

std::string PyOfGbk(std::string_view gbk, std::size_t max = gear::kNoLimit) {
    return gear::GetPYStr(gbk.data(), gbk.size(), max);
}

struct NameCase {
    const char* utf8;
    const char* initials;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.utf8 << "=" << c.initials; }

class PinyinNames : public testing::TestWithParam<NameCase> {};

// The GBK form (how record fields carry names) and the UTF-8 form agree.
TEST_P(PinyinNames, GbkAndUtf8Forms) {
    const std::string utf8 = GetParam().utf8;
    EXPECT_EQ(PyOfGbk(plat::Utf8ToGbk(utf8)), GetParam().initials) << utf8;
    EXPECT_EQ(gear::GetPYStrUtf8(utf8), GetParam().initials) << utf8;
}

INSTANTIATE_TEST_SUITE_P(
    Known, PinyinNames,
    testing::Values(
        NameCase{"上证指数", "SZZS"}, NameCase{"深证成指", "SZCZ"}, NameCase{"中国平安", "ZGPA"},
        NameCase{"浦发银行", "PFYH"},
        // Readings that begin with a tone-marked vowel.
        NameCase{"爱欧鄂", "AOE"},
        // Polyphones read as in stock and place names; the rest take the first kMandarin reading.
        NameCase{"长江电力", "CJDL"}, NameCase{"重庆啤酒", "CQPJ"}, NameCase{"厦门港务", "XMGW"},
        NameCase{"西藏药业", "XZYY"}, NameCase{"乐视", "LS"},
        // ASCII passes through upper-cased, blanks drop out: names keep their markers.
        NameCase{"*ST海航", "*STHH"}, NameCase{"N中芯", "NZX"}, NameCase{"万 科A", "WKA"},
        NameCase{"st东方b", "STDFB"}, NameCase{"国债0901", "GZ0901"}, NameCase{"50ETF", "50ETF"},
        // Full-width letters, digits and signs count as ASCII; the ideographic space is a blank.
        NameCase{"万　科Ａ", "WKA"}, NameCase{"ｓｈ６００", "SH600"}, NameCase{"国债（０９）", "GZ(09)"},
        // Symbols and hanzi without a reading give nothing.
        NameCase{"★中·国※", "ZG"}, NameCase{"兙兛", "Q"}, NameCase{"", ""},
        // Less common hanzi outside GB2312 still read.
        NameCase{"丂", "K"}));

TEST(Pinyin, SingleCodes) {
    struct Code {
        unsigned char lead, trail;
        char want;
    };
    const Code codes[] = {
        {0xC9, 0xCF, 'S'},   // 上
        {0xB0, 0xA1, 'A'},   // 啊, the first GB2312 hanzi
        {0xF7, 0xFE, 'Z'},   // 齄, the last one
        {0x81, 0x40, 'K'},   // 丂, the first GBK code
        {0xFD, 0x9C, 'L'},   // compatibility ideograph read as its canonical 郎
        {0xA3, 0xC1, 'A'},   // Ａ
        {0xA3, 0xE1, 'A'},   // ａ
        {0xA3, 0xBF, '?'},   // ？
        {0xA1, 0xA1, '\0'},  // ideographic space
        {0xA1, 0xEF, '\0'},  // a symbol
        {0xAA, 0xA1, '\0'},  // user-defined area
        {0x83, 0xBE, '\0'},  // 兙: no kMandarin reading
        {0x81, 0x7F, '\0'},  // 0x7F is no trail byte
        {0x81, 0x3F, '\0'},
        {0x81, 0xFF, '\0'},
        {0x80, 0x40, '\0'},  // no lead byte
        {0xFF, 0x40, '\0'},
        {0x41, 0x41, '\0'},
    };
    for (const Code& c : codes)
        EXPECT_EQ(gear::PinyinInitial(c.lead, c.trail), c.want)
            << std::hex << unsigned(c.lead) << " " << unsigned(c.trail);
}

// Every GB2312 hanzi has an initial, and no Mandarin syllable begins with I, U or V.
TEST(Pinyin, EveryGb2312HanziHasAnInitial) {
    int missing = 0, odd = 0;
    for (unsigned lead = 0xB0; lead <= 0xF7; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) continue;  // unassigned end of level 1
            char c = gear::PinyinInitial(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (c < 'A' || c > 'Z') ++missing;
            if (c == 'I' || c == 'U' || c == 'V') ++odd;
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(odd, 0);
}

// Outside the letters, only the full-width ASCII forms give a character: their ASCII one.
TEST(Pinyin, FullWidthFormsAreTheOnlyNonLetters) {
    int fullWidth = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string u = plat::GbkToUtf8(std::string_view(code, 2));
            char want = '\0';
            // U+FF01..U+FF5E are EF BC 81 .. EF BD 9E in UTF-8.
            if (u.size() == 3 && u[0] == '\xEF' && (u[1] == '\xBC' || u[1] == '\xBD')) {
                unsigned cp = 0xFF00 + ((static_cast<unsigned char>(u[1]) & 0x3) << 6) + (static_cast<unsigned char>(u[2]) & 0x3F);
                if (cp >= 0xFF01 && cp <= 0xFF5E) {
                    want = static_cast<char>(cp - 0xFF01 + 0x21);
                    if (want >= 'a' && want <= 'z') want = static_cast<char>(want - 'a' + 'A');
                    ++fullWidth;
                }
            }
            const char got = gear::PinyinInitial(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (want != '\0') {
                EXPECT_EQ(got, want) << std::hex << lead << " " << trail;
            } else if (got != '\0') {
                EXPECT_TRUE(got >= 'A' && got <= 'Z') << std::hex << lead << " " << trail << " gives '" << got << "'";
            }
        }
    }
    EXPECT_EQ(fullWidth, 0xFF5E - 0xFF01 + 1);
}

// Malformed and cut GBK, as record fields and host data may hold it.
TEST(Pinyin, ByteLevelRobustness) {
    struct Case {
        std::string gbk;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {std::string("\xC9\xCF\0\xD6\xA4", 5), "S", "a NUL ends the text"},
        {"\xC9\xCF\xD6", "S", "a lead byte cut off at the end is dropped"},
        {"\xC9 A", "A", "a lead byte before a blank is dropped, the next byte read alone"},
        {"\x80" "A\xFF" "B", "AB", "bytes that start no character are skipped"},
        {"\x81\x30\x81\x30" "A", "A", "a four-byte sequence is skipped whole, its digits are not text"},
        {"\x81\x30", "", "a cut four-byte sequence"},
        {"\t\r\n\x7F" "a", "A", "control bytes drop out"},
        {"\xA1\x41", "", "0x41 after a lead byte is its trail, not an A"},
    };
    for (const Case& c : cases) EXPECT_EQ(PyOfGbk(c.gbk), c.want) << c.why;
}

TEST(Pinyin, FixedWidthFieldWithoutTerminator) {
    // An 8-byte name field filled to the end: nothing past it is read.
    std::array<char, 8> field;
    std::memcpy(field.data(), "\xD6\xD0\xB9\xFA\xC6\xBD\xB0\xB2", 8);  // 中国平安
    EXPECT_EQ(gear::GetPYStr(field.data(), field.size()), "ZGPA");
}

TEST(Pinyin, LimitOnTheNumberOfInitials) {
    const std::string gbk = plat::Utf8ToGbk("中华人民共和国国务院办公厅");  // 13 hanzi
    EXPECT_EQ(PyOfGbk(gbk, 8), "ZHRMGHGG");
    EXPECT_EQ(PyOfGbk(gbk, 0), "");
    EXPECT_EQ(PyOfGbk(gbk), "ZHRMGHGGWYBGT");
    EXPECT_EQ(gear::GetPYStrUtf8("中华人民共和国国务院办公厅", 8), "ZHRMGHGG");
    EXPECT_EQ(gear::GetPYStrUtf8("AB中华CD人民", 5), "ABZHC");
    EXPECT_EQ(gear::GetPYStr(nullptr, 10), "");
}

TEST(Pinyin, IntoARecordField) {
    const std::string gbk = plat::Utf8ToGbk("中华人民共和国国务院");
    char field[9];
    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(gear::GetPYStr(gbk.data(), gbk.size(), field, sizeof field), 8u);
    EXPECT_EQ(std::string(field, sizeof field), std::string("ZHRMGHGG\0", 9));

    std::memset(field, 'x', sizeof field);
    EXPECT_EQ(gear::GetPYStr("\xC9\xCF", 2, field, sizeof field), 1u);
    EXPECT_EQ(std::string(field, sizeof field), std::string("S\0\0\0\0\0\0\0\0", 9)) << "rest zero-filled";

    char one[1] = {'x'};
    EXPECT_EQ(gear::GetPYStr("\xC9\xCF", 2, one, 1), 0u);
    EXPECT_EQ(one[0], '\0');
}

TEST(Pinyin, Utf8CharactersGbkCannotHoldDropOut) {
    // The emoji and the Korean syllable have no GBK code; a typed '?' stays.
    EXPECT_EQ(gear::GetPYStrUtf8("\xF0\x9F\x98\x80中국国?"), "ZG?");
    EXPECT_EQ(gear::GetPYStrUtf8(std::string_view("上\0证", 7)), "S");
}

}  // namespace
