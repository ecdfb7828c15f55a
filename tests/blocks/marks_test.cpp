// Text marks read from "mark.dat" of the user folder.
#include "blocks/marks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "blocks/blocks_services.h"
#include "controls/mark_hook.h"
#include "core/globals.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Takes the name as UTF-8 and stores it as GBK, the form the record fields use; the mark is
// narrowed to one byte.
InstrumentRecord Inst(int market, const char* code, const char* name, int mark) {
    InstrumentRecord r{};
    std::strncpy(r.code, code, sizeof(r.code) - 1);
    plat::CopyToGbkField(r.name, name);
    r.market = static_cast<std::uint8_t>(market);
    r.mark = static_cast<std::uint8_t>(mark);
    return r;
}

// Points the global home path at a temporary folder holding a known mark file, and puts the path
// back afterwards. The hook is cleared as well, because it is global and would otherwise stay
// registered for the next test in the same process.
class MarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome_ = g_HomePath;
        g_HomePath = home.str();
        // GBK on disk, as the user's file is; the upper-case name as written on Windows.
        home.write("MARK.DAT", plat::Utf8ToGbk("[MARK]\n01600000=7\n[TIP]\n"
                                               "01600000=年报预增#$关注十日线\n"
                                               "00000001=平安\n"
                                               "31#00700=港股#$腾讯\n"
                                               "00000002=" + std::string(1500, 'x') + "\n"));
    }
    void TearDown() override {
        g_HomePath = savedHome_;
        SetStockMarkTextHook(nullptr);
    }
    qtest::TempDir home;
    std::string savedHome_;
};

TEST_F(MarksTest, KeysByMarketAndCode) {
    // Markets 0 and 1 give a two-digit market followed directly by the code, while market 31 puts
    // a "#" between them. These keys must match the ones written in SetUp, or the lookups below
    // find nothing.
    EXPECT_EQ(MarkKey(Inst(1, "600000", "浦发银行", 0)), "01600000");
    EXPECT_EQ(MarkKey(Inst(0, "000001", "平安银行", 0)), "00000001");
    EXPECT_EQ(MarkKey(Inst(31, "00700", "腾讯控股", 0)), "31#00700");
}

TEST_F(MarksTest, TextOfTheTextMark) {
    struct Case {
        const char* name;
        InstrumentRecord inst;
        BOOL withTitle;
        int result;
        std::string text;
    };
    // Mark 7 yields a text, falling back to the instrument's name when the file has no line for
    // it, as with 600036. Marks 3 and 0 return 0 even though 000001 has a stored text.
    const Case cases[] = {
        {"text with line breaks", Inst(1, "600000", "浦发银行", 7), FALSE, 1, "年报预增\r\n关注十日线"},
        {"with title", Inst(1, "600000", "浦发银行", 7), TRUE, 1,
         "浦发银行(600000)标记文字(选中品种按Ctrl+Q修改)\r\n年报预增\r\n关注十日线"},
        {"extended key", Inst(31, "00700", "腾讯控股", 7), FALSE, 1, "港股\r\n腾讯"},
        {"no text stored: the name", Inst(1, "600036", "招商银行", 7), FALSE, 1, "招商银行"},
        {"another mark", Inst(0, "000001", "平安银行", 3), FALSE, 0, "unchanged"},
        {"no mark", Inst(0, "000001", "平安银行", 0), TRUE, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output is filled beforehand so that a call returning 0 is also shown to leave it
        // alone.
        std::string out = "unchanged";
        EXPECT_EQ(GetStockMarkText(out, &c.inst, TRUE, c.withTitle), c.result);
        EXPECT_EQ(out, c.text);
    }
    std::string out = "unchanged";
    EXPECT_EQ(GetStockMarkText(out, nullptr, TRUE, TRUE), 0);
    EXPECT_EQ(out, "unchanged");
}

// The stored line is 1500 bytes long: the short form returns the first 999 of them, the long form
// all 1500.
TEST_F(MarksTest, ShortTextIsCutToItsBuffer) {
    const InstrumentRecord r = Inst(0, "000002", "万科A", 7);
    std::string shortText, longText;
    ASSERT_EQ(GetStockMarkText(shortText, &r, TRUE, FALSE), 1);
    ASSERT_EQ(GetStockMarkText(longText, &r, FALSE, FALSE), 1);
    EXPECT_EQ(shortText, std::string(999, 'x'));
    EXPECT_EQ(longText, std::string(1500, 'x'));
}

TEST_F(MarksTest, ServicesRegisterTheHookOfTheControls) {
    const InstrumentRecord r = Inst(1, "600000", "浦发银行", 7);
    std::string out;
    // This call has to come before InstallBlocksServices. It relies on the hook being unset, which
    // TearDown ensures after each earlier test of the fixture.
    EXPECT_EQ(CallStockMarkText(out, &r, TRUE, FALSE), 0);  // nothing registered yet
    InstallBlocksServices();
    EXPECT_EQ(CallStockMarkText(out, &r, TRUE, FALSE), 1);
    EXPECT_EQ(out, "年报预增\r\n关注十日线");
}

}  // namespace

namespace {

TEST_F(MarksTest, SettingMarksKeepsTheOtherLinesOfTheFile) {
    InstrumentRecord pufa = Inst(1, "600000", "浦发银行", 7);
    InstrumentRecord tencent = Inst(31, "00700", "腾讯控股", 0);
    // Reading back through the upper-case name shows that the existing file was updated; on a
    // case-sensitive file system a new "mark.dat" beside it would leave this one unchanged.
    const std::string file = (home / "MARK.DAT").string();
    ASSERT_EQ(SetStockMark(&tencent, 10), 1);
    EXPECT_EQ(tencent.mark, 10);
    std::string bytes = plat::GbkToUtf8(qtest::ReadFile(file));
    EXPECT_NE(bytes.find("31#00700=10"), std::string::npos);
    EXPECT_NE(bytes.find("01600000=年报预增#$关注十日线"), std::string::npos);  // the text stays

    // Marks outside 0..10 and a missing instrument are refused.
    EXPECT_EQ(SetStockMark(&tencent, 11), 0);
    EXPECT_EQ(SetStockMark(&tencent, -1), 0);
    EXPECT_EQ(SetStockMark(nullptr, 1), 0);
    // The refused calls must also leave the record alone, so it still carries the 10 set above.
    EXPECT_EQ(tencent.mark, 10);

    // 0 removes the mark; the text mark stores its lines as "#$".
    ASSERT_EQ(SetStockMark(&pufa, 0), 1);
    EXPECT_EQ(pufa.mark, 0);
    bytes = plat::GbkToUtf8(qtest::ReadFile(file));
    // Searching for "=7" tells the mark line from the text line, which has the same key but starts
    // with other characters.
    EXPECT_EQ(bytes.find("01600000=7"), std::string::npos);
    // The input mixes "\r\n" and a bare "\n"; both are read back as "\r\n".
    ASSERT_EQ(SetStockMarkText(&pufa, "放量\r\n突破\n回踩"), 1);
    EXPECT_EQ(pufa.mark, kTextMark);
    std::string text;
    ASSERT_EQ(GetStockMarkText(text, &pufa, TRUE, FALSE), 1);
    EXPECT_EQ(text, "放量\r\n突破\r\n回踩");
}

}  // namespace
