// Damaged "mark.dat": cut, spoilt and random copies give a mark text within its
// buffer (or none) and the file stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "blocks/marks.h"
#include "core/globals.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// The record starts zeroed and at most size - 1 bytes are copied, so the code keeps its terminator
// even when it fills the field.
InstrumentRecord Marked(int market, const char* code) {
    InstrumentRecord r{};
    std::strncpy(r.code, code, sizeof(r.code) - 1);
    plat::CopyToGbkField(r.name, "浦发银行");
    r.market = static_cast<std::uint8_t>(market);
    r.mark = kTextMark;
    return r;
}

class MarksRobustness : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_HomePath;
        g_HomePath = home.str();
    }
    void TearDown() override { g_HomePath = saved_; }
    qtest::TempDir home;
    std::string saved_;
};

}  // namespace

TEST_F(MarksRobustness, DamagedFilesGiveABoundedTextAndStayUnchanged) {
    const std::string valid = plat::Utf8ToGbk("[MARK]\r\n01600000=7\r\n31#00700=7\r\n[TIP]\r\n"
                                              "01600000=年报预增#$关注十日线#$\r\n31#00700=港股\r\n"
                                              "00000002=" + std::string(300, 'x') + "#$#$\r\n");
    // Each case pairs a label for the failure message with the raw bytes to write as the file.
    std::vector<std::pair<std::string, std::string>> cases;
    // Cuts at every length from 0 to one byte short of whole, so some cuts fall inside a key, a
    // "#$" or a two-byte GBK character.
    for (std::size_t n = 0; n < valid.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), valid.substr(0, n)});
    for (unsigned seed = 1; seed <= 24; ++seed) {
        // Seeding by the case number makes a failure repeatable from its label alone.
        std::mt19937 rng(seed);
        std::string spoilt = valid;
        // Overwrites 1 to 8 bytes: seed 7 gives 8, seed 8 gives 1. The literal holds eleven
        // choices, because "\0" ends before the x and so NUL and x count separately.
        for (int k = 0; k < 1 + static_cast<int>(seed % 8); ++k)
            spoilt[rng() % spoilt.size()] = "\r\n=[]#$\x81\xfe\0x"[rng() % 11];
        cases.push_back({"spoilt seed " + std::to_string(seed), spoilt});
        std::string noise(rng() % 4096, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        // The noise stands behind a valid section and key, so the lookup for 600000 gets as far as
        // the random bytes.
        cases.push_back({"noise seed " + std::to_string(seed), "[TIP]\r\n01600000=" + noise});
    }
    // A text far past both buffers, and one of line breaks only.
    cases.push_back({"long text", "[TIP]\r\n01600000=" + std::string(30000, 'y') + "\r\n"});
    std::string breaks = "[TIP]\r\n01600000=";
    for (int i = 0; i < 6000; ++i)
        breaks += "#$";
    cases.push_back({"only line breaks", breaks + "\r\n"});
    const InstrumentRecord insts[] = {Marked(1, "600000"), Marked(31, "00700"), Marked(0, "000002")};
    home.write("mark.dat", valid);
    std::string text;
    // The undamaged file must read correctly first; otherwise the loop below could pass with each
    // call merely returning 0.
    ASSERT_EQ(GetStockMarkText(text, &insts[0], FALSE, FALSE), 1);
    ASSERT_EQ(text, "年报预增\r\n关注十日线\r\n");
    for (const auto& [what, bytes] : cases) {
        home.write("mark.dat", bytes);
        for (const InstrumentRecord& r : insts)
            for (BOOL shortText : {TRUE, FALSE}) {
                std::string out;
                const int got = GetStockMarkText(out, &r, shortText, TRUE);
                EXPECT_TRUE(got == 0 || got == 1) << what;
                // Line breaks may double the stored characters; the title adds a line.
                EXPECT_LE(out.size(), 2u * (shortText ? 1000u : 10000u) + 200u) << what;
            }
        EXPECT_EQ(qtest::ReadFile(home / "mark.dat"), bytes) << what << ": the file changed";
        // Stops after the first failing case, so one defect does not repeat through hundreds of
        // others.
        if (::testing::Test::HasFailure())
            return;
    }
}
