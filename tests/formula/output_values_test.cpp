// What the chart painters take from formula outputs: checked conversions of the
// floats, the text table "PriText.dat" and the pictures of the "signals" folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/globals.h"
#include "formula/formula_calc.h"
#include "platform/bitmap.h"
#include "support/testutil.h"

namespace {

TEST(OutputValues, FloatsThatDoNotFitAnIntAreNoValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    int v = 7;
    struct Case {
        double in;
        bool ok;
        int trunc;
    };
    const Case cases[] = {{2.9, true, 2},   {-2.9, true, -2},        {2147483647.0, true, 2147483647},
                          {2147483648.0, false, 0}, {-2147483648.0, true, -2147483647 - 1}, {-2147483649.0, false, 0},
                          {1e30, false, 0}, {nan, false, 0},         {inf, false, 0},
                          {calc::MissingFloat(), false, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.in);
        v = 7;
        EXPECT_EQ(fcalc::TruncToInt(k.in, &v), k.ok);
        EXPECT_EQ(v, k.ok ? k.trunc : 7);
    }
    EXPECT_TRUE(fcalc::NearestInt(2.5, &v));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(fcalc::NearestInt(-0.7, &v));  // trunc(-0.2)
    EXPECT_EQ(v, 0);
    COLORREF c = 1;
    EXPECT_TRUE(fcalc::OutputColour(255.4, &c));
    EXPECT_EQ(c, 255u);
    EXPECT_TRUE(fcalc::OutputColour(16777215, &c));
    EXPECT_FALSE(fcalc::OutputColour(16777216, &c));
    EXPECT_TRUE(fcalc::OutputColour(-1, &c));  // trunc(-0.5) = 0
    EXPECT_EQ(c, 0u);
    EXPECT_FALSE(fcalc::OutputColour(-1.5, &c));
    EXPECT_FALSE(fcalc::IsPresent(calc::MissingFloat()));
    EXPECT_FALSE(fcalc::IsPresent(nan));
    EXPECT_TRUE(fcalc::IsPresent(-3));
}

class OutputFilesTest : public ::testing::Test {
protected:
    void SetUp() override { g_HomePath = home.str(); }
    void TearDown() override { g_HomePath.clear(); }
    qtest::TempDir home;
};

TEST_F(OutputFilesTest, TextsAreReadUpToTheirFirstNulWithinTheRecord) {
    std::string file(251 * 2, '\0');
    std::memcpy(file.data(), "\xc2\xf2\xc8\xeb", 4);   // "买入" in GBK
    std::memset(file.data() + 251, 'x', 251);           // unterminated: its 251st byte is not read
    file += "tail";                                      // a record cut short by the file's end
    home.write("PriText.dat", file);
    fcalc::OutputTextFile texts;
    ASSERT_TRUE(texts.IsOpen());
    EXPECT_EQ(texts.Text(0), "买入");
    EXPECT_EQ(texts.Text(1), std::string(250, 'x'));
    EXPECT_EQ(texts.Text(2), "tail");
    EXPECT_EQ(texts.Text(3), "");   // past the end
    EXPECT_EQ(texts.Text(-1), "");
    EXPECT_EQ(texts.Text(1LL << 40), "");
    // A record starting exactly at the file's end is empty.
    home.write("PriText.dat", std::string(251, 'y'));
    fcalc::OutputTextFile exact;
    EXPECT_EQ(exact.Text(1), "");
    EXPECT_EQ(exact.Text(0), std::string(250, 'y'));
}

TEST_F(OutputFilesTest, WithoutTheFileEveryTextIsEmpty) {
    fcalc::OutputTextFile texts;
    EXPECT_FALSE(texts.IsOpen());
    EXPECT_EQ(texts.Text(0), "");
}

TEST_F(OutputFilesTest, PicturesArePlainFilesOfTheSignalsFolder) {
    auto picture = [&](const std::string& rel, int w, int h) {
        plat::Bitmap b(w, h);
        b.Fill(RGB(1, 2, 3));
        std::filesystem::create_directories((home / rel).parent_path());
        ASSERT_TRUE(b.SaveBmp((home / rel).string()));
    };
    picture("signals/ok.bmp", 5, 4);
    picture("signals/Mixed.bmp", 2, 2);
    picture("up.bmp", 5, 4);
    picture("signals/sub/in.bmp", 5, 4);
    plat::Bitmap out;
    ASSERT_TRUE(fcalc::LoadSignalPicture("ok", &out));
    EXPECT_EQ(out.Width(), 5);
    EXPECT_EQ(out.GetPixel(4, 3), RGB(1, 2, 3));
    EXPECT_TRUE(fcalc::LoadSignalPicture("mixed", &out));  // names match without regard to case
    for (const char* name : {"", "..\\up", "../up", "sub/in", "sub\\in", "/tmp/x", "c:up", "missing"}) {
        SCOPED_TRACE(name);
        plat::Bitmap untouched;
        EXPECT_FALSE(fcalc::LoadSignalPicture(name, &untouched));
        EXPECT_TRUE(untouched.IsNull());
    }
    // Not a picture; a header naming an image above 4096 x 4096; a file above 16 MB.
    home.write("signals/text.bmp", "not a picture at all, just text of some length");
    EXPECT_FALSE(fcalc::LoadSignalPicture("text", &out));
    std::string big = qtest::ReadFile(home / "signals/ok.bmp");
    const std::int32_t wide = 5000;
    std::memcpy(big.data() + 18, &wide, 4);
    home.write("signals/wide.bmp", big);
    EXPECT_FALSE(fcalc::LoadSignalPicture("wide", &out));
    std::string huge = qtest::ReadFile(home / "signals/ok.bmp");
    huge.resize(16 * 1024 * 1024 + 1, '\0');
    home.write("signals/huge.bmp", huge);
    EXPECT_FALSE(fcalc::LoadSignalPicture("huge", &out));
}

}  // namespace
