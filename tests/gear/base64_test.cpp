#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "libs/gear/base64.h"

namespace {

struct Case {
    std::string input;
    std::string encoded;
};

void PrintTo(const Case& c, std::ostream* os) { *os << (c.encoded.empty() ? "(empty)" : c.encoded); }

class Base64Known : public testing::TestWithParam<Case> {};

TEST_P(Base64Known, Encodes) {
    std::string out = "stale";
    ASSERT_TRUE(gear::Base64Encode(GetParam().input, out));
    EXPECT_EQ(out, GetParam().encoded);
    EXPECT_EQ(gear::Base64Encode(GetParam().input), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4648, Base64Known,
    testing::Values(
        // RFC 4648, section 10: every padding length.
        Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
        Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"},
        // The two last letters of the alphabet, and bytes that are not text.
        Case{std::string("\x00\xff\xfe", 3), "AP/+"}, Case{std::string("\xfb\xef\xbe", 3), "++++"},
        Case{std::string("\xff\xff\xff", 3), "////"}, Case{std::string(2, '\0'), "AAA="},
        // A proxy login as it goes into Proxy-Authorization: Basic.
        Case{"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        // GBK bytes of "上证" are encoded as bytes.
        Case{"\xC9\xCF\xD6\xA4", "yc/WpA=="}));

TEST(Base64, LongInputHasNoLineBreaks) {
    std::string in(100, 'x');
    std::string out = gear::Base64Encode(in);
    EXPECT_EQ(out.size(), 136u);
    EXPECT_EQ(out.find('\n'), std::string::npos);
    EXPECT_EQ(out.substr(0, 4), "eHh4");
    EXPECT_EQ(out.substr(132), "eA==");
}

}  // namespace
