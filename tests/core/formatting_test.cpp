#include "core/formatting.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TextCase {
    std::string got;
    const char* want;
};

void ExpectAll(const std::vector<TextCase>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Format, VolumeTexts) {
    ExpectAll({
        {FormatVolume(0), "     0"},
        {FormatVolume(99999), " 99999"},
        {FormatVolume(100000), "   10.0万"},
        {FormatVolume(999999), "  100.0万"},
        {FormatVolume(5000000), "   500万"},
        {FormatVolume(99999999), "  9999万"},
        {FormatVolume(123456789), "   1.23亿"},
        {FormatVolume(4290000000u), "  42.90亿"},
        {FormatVolume(4290000001u), "--  "},
        {FormatVolume(UINT_MAX), "--  "},
        {FormatVolumeSigned(99999), "  99999"},
        {FormatVolumeSigned(-99999), " -99999"},
        {FormatVolumeSigned(150000), "   15.0万"},
        {FormatVolumeSigned(-150000), "    -15万"},
        {FormatVolumeSigned(50000000), "   5000万"},
        {FormatVolumeSigned(-123456789), "  -1.23亿"},
        {FormatVolumeSigned(2140000000), "  21.40亿"},
        {FormatVolumeSigned(-2140000001), "--  "},
        {FormatVolumeSigned(INT_MIN), "--  "},
        {FormatWanValue(1234), "1234万"},
        {FormatWanValue(-20000), " -2.00亿"},
        {FormatWanValue(123456), "  12.3亿"},
        {FormatWanValue(2000000), "   200亿"},
        {FormatWanValue(INT_MIN), "-214748亿"},
    });
}

TEST(Format, AmountTexts) {
    ExpectAll({
        {FormatAmount(-1.0), "--  "},
        {FormatAmount(2e17), "--  "},
        {FormatAmount(-2e17), "--  "},
        {FormatAmount(std::strtod("nan", nullptr)), "--  "},
        // The threshold is the float 0.0001 widened: -0.0001 itself is below it.
        {FormatAmount(-0.0001), "--  "},
        {FormatAmount(-0.00009999999), "    -0"},
        {FormatAmount(-0.00001), "    -0"},
        {FormatAmount(99999.4), " 99999"},
        {FormatAmount(123456), "   12.3万"},
        {FormatAmount(12345678), "  1235万"},
        {FormatAmount(1.5e9), "  15.00亿"},
        {FormatAmount(2e10), "  200.0亿"},
        {FormatAmount(1e17), "1000000000.0亿"},
        {FormatAmountShort(-1.0), "--  "},
        {FormatAmountShort(9999), "9999.0"},
        {FormatAmountShort(15000), " 1.50万"},
        {FormatAmountShort(5e7), " 5000万"},
        {FormatAmountShort(5e8), "  5.00亿"},
        {FormatAmountShort(5e10), " 500.0亿"},
        {FormatAmountShort(5e11), "  5000亿"},
        {FormatWanTrimmed(-1), ""},
        {FormatWanTrimmed(123456789), "12346万"},
        {FormatWanTrimmed(0), "0万"},
        {FormatValueTrimmed(1234.5, 0), "1234.50"},
        {FormatValueTrimmed(12345, 1), "1.2万"},
        {FormatValueTrimmed(12345, 0), "    1.2万"},
        {FormatValueTrimmed(5e7, 1), "5000万"},
        {FormatValueTrimmed(-2e8, 0), "  -2.00亿"},
    });
    // Values far beyond the widths are cut to the buffer, never written past it.
    EXPECT_LT(std::strlen(FormatValueTrimmed(1e300, 1)), 64u);
}

TEST(Format, EachFormatterOwnsItsBuffer) {
    const char* v = FormatVolume(100000);
    const char* a = FormatAmount(100000);
    EXPECT_STREQ(v, "   10.0万");
    EXPECT_STREQ(a, "   10.0万");
    EXPECT_NE(static_cast<const void*>(v), static_cast<const void*>(a));
    FormatVolume(5);
    EXPECT_STREQ(v, "     5");
}

TEST(Format, PriceTexts) {
    std::string s;
    const struct {
        float v;
        int decimals;
        const char* compact;
        const char* price;
    } cases[] = {
        {2.0004f, 2, "2", "2.00"},      {2.5f, 2, "2.50", "2.50"},     {1.234f, 3, "1.234", "1.234"},
        {1.234f, 2, "1.23", "1.23"},    {-3.0f, 2, "-3", "-3.00"},     {0.0f, 2, "0", "0.00"},
        {10.1f, 2, "10.10", "10.10"},   {3e9f, 2, "3000000000", "3000000000.00"},
    };
    for (const auto& c : cases) {
        FormatNumberCompact(s, c.v, c.decimals);
        EXPECT_EQ(s, c.compact) << c.v;
        FormatPriceCString(s, c.v, static_cast<std::int16_t>(c.decimals));
        EXPECT_EQ(s, c.price) << c.v;
    }
    FloatToCString3(s, 1.5f);
    EXPECT_EQ(s, "1.500");
    const struct {
        int v, width;
        const char* want;
    } ints[] = {{5, 2, "05"}, {5, 3, "005"}, {5, 4, "5"}, {123, 2, "123"}, {-5, 2, "-5"}};
    for (const auto& c : ints) {
        IntToCString(s, c.v, c.width);
        EXPECT_EQ(s, c.want);
    }
}

TEST(Format, FixedDecimalsAndDecoration) {
    std::string s;
    const struct {
        float v;
        int decimals, mode;
        const char* want;
    } cases[] = {
        {1.5f, 2, 0, "1.50"},   {1.5f, 2, 1, "1.50%%"}, {1.5f, 2, 2, "+1.50"},  {-1.5f, 2, 2, "-1.50"},
        {0.0f, 9, 2, "0.00"},   {3.14159f, 0, 0, "3"},  {3.14159f, 5, 0, "3.14159"}, {0.00012f, 4, 2, "+0.0001"},
        {3e38f, 2, 0, "30000000054977557577"},
    };
    for (const auto& c : cases) {
        FormatFixedDecimals(s, c.v, c.decimals, c.mode);
        EXPECT_EQ(s, c.want) << c.v << " " << c.mode;
    }
    char small[6] = "12.34";
    DecorateNumberText(2, 1, small, sizeof small);  // no room for the sign
    EXPECT_STREQ(small, "12.34");
    DecorateNumberText(1, 0, small, sizeof small);
    EXPECT_STREQ(small, "12.34");
    char roomy[8] = " 12.3 ";
    DecorateNumberText(2, 1, roomy, sizeof roomy);
    EXPECT_STREQ(roomy, "+12.3");
}

TEST(Format, RoundingAndComparing) {
    const struct {
        float in;
        int decimals, units;
        float out;
    } cases[] = {
        {1.234f, 2, 123, 1.23f}, {1.235f, 2, 124, 1.24f}, {1.2345f, 3, 1235, 1.235f},
        {0.0f, 2, 0, 0.0f},      {-1.235f, 2, -124, -1.24f}, {1e20f, 2, INT_MAX, 21474836.47f},
    };
    for (const auto& c : cases) {
        float v = c.in;
        EXPECT_EQ(RoundToPriceUnit(v, c.decimals), c.units) << c.in;
        EXPECT_FLOAT_EQ(v, c.out) << c.in;
    }
    EXPECT_EQ(CompareFloat(1.0f, 1.000001f), 0);
    EXPECT_EQ(CompareFloat(1.1f, 1.0f), 1);
    EXPECT_EQ(CompareFloat(1.0f, 1.1f), -1);
}

TEST(Format, Trims) {
    const struct {
        const char* in;
        const char* blanks;
        const char* white;
    } cases[] = {
        {"   ", "", ""},     {"", "", ""},         {" a b ", "a b", "a b"},
        {"\t a \r\n", "\t a \r\n", "a"}, {"x", "x", "x"}, {" \t", "\t", ""},
    };
    for (const auto& c : cases) {
        char a[32], b[32], d[32];
        std::strcpy(a, c.in);
        std::strcpy(b, c.in);
        std::strcpy(d, c.in);
        TrimBlanks(a);
        StripWhiteSpace(b);
        EXPECT_STREQ(a, c.blanks) << '"' << c.in << '"';
        EXPECT_STREQ(b, c.white) << '"' << c.in << '"';
        EXPECT_EQ(TrimWhiteSpaceLen(d), static_cast<int>(std::strlen(c.white)));
        EXPECT_STREQ(d, c.white);
    }
    TrimBlanks(nullptr);
    StripWhiteSpace(nullptr);
    EXPECT_EQ(TrimWhiteSpaceLen(nullptr), 0);
    std::string s = " \t中文 \r\n";
    TrimCString(s);
    EXPECT_EQ(s, "中文");
}

TEST(Format, TrailingSeparator) {
    char buf[300];
    const struct {
        std::string in, want;
    } cases[] = {
        {"abc", "abc/"}, {"abc/", "abc/"}, {"abc\\", "abc\\"}, {"", ""},
        {std::string(255, 'x'), std::string(255, 'x') + "/"}, {std::string(256, 'x'), std::string(256, 'x')},
    };
    for (const auto& c : cases) {
        std::strcpy(buf, c.in.c_str());
        AddTrailingBackslash(buf, sizeof buf);
        EXPECT_EQ(std::string(buf), c.want) << c.in.size();
        std::string s = c.in;
        AddTrailingBackslash(s);
        EXPECT_EQ(s, c.want);
    }
    char tight[4] = "abc";
    AddTrailingBackslash(tight, sizeof tight);
    EXPECT_STREQ(tight, "abc");
}

TEST(Format, SplitFields) {
    const struct {
        const char* text;
        const char* seps;
        int max;
        std::vector<std::string> want;
    } cases[] = {
        {"a,,b", ",", 10, {"a", "", "b"}},
        {"a, ,b", ",", 10, {"a", "b"}},
        {"a,b,c", ",", 2, {"a", "b"}},
        {" x ;", ";", 10, {"x"}},
        {" a , b ", ",", 10, {"a", "b"}},
        {",a", ",", 10, {"", "a"}},
        {"a,", ",", 10, {"a"}},
        {"", ",", 10, {}},
        {"a;b,c", ";,", 10, {"a", "b", "c"}},
        {"a,b", ",", 0, {}},
        {"600000|浦发银行|1", "|", 10, {"600000", "浦发银行", "1"}},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.text);
        char* fields[10] = {};
        const int n = SplitFields(buf, fields, static_cast<std::int16_t>(c.max), c.seps);
        std::vector<std::string> got(fields, fields + (n > 0 ? n : 0));
        EXPECT_EQ(got, c.want) << '"' << c.text << '"';
    }
}

TEST(Format, FieldExtraction) {
    char dst[8];
    const struct {
        const char* src;
        const char* sep;
        int n;
        const char* want;
    } nth[] = {
        {"a|b|c", "|", 1, "a"}, {"a|b|c", "|", 2, "b"}, {"a|b|c", "|", 3, "c"}, {"a|b|c", "|", 4, ""},
        {"a|b|c", "|", 0, ""},  {"a||c", "|", 2, ""},   {"a::b", "::", 2, "b"},  {"0123456789|x", "|", 1, "0123456"},
    };
    for (const auto& c : nth) {
        GetNthField(c.src, dst, c.sep, c.n, sizeof dst);
        EXPECT_STREQ(dst, c.want) << c.src << " " << c.n;
    }

    char out[6];
    EXPECT_EQ(ExtractBetween("name=abc;x", "name", out, sizeof out, ";"), out);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(ExtractBetween("id:12345678", "id", out, sizeof out, ";"), out);
    EXPECT_STREQ(out, "12345");
    EXPECT_EQ(ExtractBetween("abc", "xyz", out, sizeof out, ";"), nullptr);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ExtractBetween("tag", "tag", out, sizeof out, ";"), out);  // nothing after the tag
    EXPECT_STREQ(out, "");
}

TEST(Format, Comparators) {
    int ints[] = {3, -1, 7, 3, 0};
    std::qsort(ints, 5, sizeof(int), CompareIntDesc);
    EXPECT_EQ(std::vector<int>(ints, ints + 5), (std::vector<int>{7, 3, 3, 0, -1}));

    FloatSortRow f[4] = {{2.5f, 3}, {1.0f, 9}, {2.5f, 1}, {-4.0f, 0}};
    std::qsort(f, 4, sizeof f[0], CompareFloatRows);
    std::vector<int> rows;
    for (const auto& r : f) rows.push_back(r.row);
    EXPECT_EQ(rows, (std::vector<int>{0, 9, 1, 3}));

    DoubleSortRow d[4] = {{1.00005, 4}, {1.0, 7}, {0.5, 2}, {1.001, 1}};
    std::qsort(d, 4, sizeof d[0], CompareDoubleRows);
    rows.clear();
    for (const auto& r : d) rows.push_back(r.row);
    EXPECT_EQ(rows, (std::vector<int>{2, 4, 7, 1}));  // within 0.0001 the row index decides

    TextSortRow t[3] = {};
    std::strcpy(t[0].text, "b");
    t[0].row = 1;
    std::strcpy(t[1].text, "a");
    t[1].row = 5;
    std::strcpy(t[2].text, "a");
    t[2].row = 2;
    t[2].text[5] = 'z';  // bytes after the terminator do not count
    std::qsort(t, 3, sizeof t[0], CompareTextRows);
    rows.clear();
    for (const auto& r : t) rows.push_back(r.row);
    EXPECT_EQ(rows, (std::vector<int>{2, 5, 1}));
}

TEST(Format, UrlDecode) {
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"a+b%41%4a", "a bAJ"}, {"%zz1", "?1"}, {"%4", "?"}, {"%", "?"}, {"100%25", "100%"},
        {"%E4%B8%AD", "中"},     {"", ""},
    };
    for (const auto& c : cases) {
        char out[32];
        EXPECT_EQ(UrlDecode(c.in, out), 1);
        EXPECT_STREQ(out, c.want) << c.in;
    }
    char out[4];
    EXPECT_EQ(UrlDecode(nullptr, out), 0);
    EXPECT_EQ(UrlDecode("a", nullptr), 0);
}

TEST(Format, AccountEncoders) {
    std::string s;
    MakeBase64AccountArg(s);
    EXPECT_EQ(s, "LUY=");  // no trading bridge yet: the account is empty
    auto* saved = g_TradeAccountIdHook;
    g_TradeAccountIdHook = [] { return std::string("12345"); };
    MakeBase64AccountArg(s);
    EXPECT_EQ(s, "LUYxMjM0NQ==");
    g_TradeAccountIdHook = saved;

    for (const char* id : {"A1234567", "310000123456", "ABC", "x", "", "a-b_c.d@e"}) {
        char enc[32], dec[32];
        const size_t n = ScrambleAccountText(id, enc, sizeof enc);
        EXPECT_EQ(n, (std::strlen(id) + 1) / 2 * 2);
        for (size_t i = 0; i < n; ++i) EXPECT_TRUE(enc[i] > ' ' && enc[i] < 127) << id;
        ASSERT_EQ(UnscrambleAccountText(enc, dec, sizeof dec), n);
        std::string want = id;
        if (want.size() % 2) want += '.';
        EXPECT_EQ(std::string(dec), want);
    }
    char enc[16];
    ScrambleAccountText("AAAA", enc, sizeof enc);
    EXPECT_NE(std::string(enc, 2), std::string(enc + 2, 2));  // the pair position counts
    EXPECT_NE(std::string(enc), "AAAA");
    EXPECT_EQ(ScrambleAccountText("ABCDEF", enc, 6), 0u);  // no room for the terminator
    EXPECT_STREQ(enc, "");
    char dec[16];
    ScrambleAccountText("a#", enc, sizeof enc);
    UnscrambleAccountText(enc, dec, sizeof dec);
    EXPECT_STREQ(dec, "a_");
}

}  // namespace
