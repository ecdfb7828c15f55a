// "user.ini": the loader's defaults, rules and gates, the first-start copy, and
// the save at close.
#include "app/config/user_options_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "config_fixture.h"
#include "core/builtin_indicators.h"

namespace {

using cfgtest::ConfigTest;

// Fixture shared by the tests below. A test writes its ini texts, loads them into the program's
// global option variables and checks those globals. ConfigTest supplies the home and program
// folders.
class UserOptions : public ConfigTest {
protected:
    // Loads with the given files; `cfg` is the program folder's "Connect.cfg".
    void Load(const std::string& user, const std::string& cfg = "") {
        // Both files are put down before the cache is cleared, so the load sees the new text and
        // not what an earlier Load in the same test left behind. Connect.cfg is written even when
        // `cfg` is omitted, so a test that needs text in it has to pass that text here.
        Home("user.ini", user);
        App("Connect.cfg", cfg);
        plat::ClearProfileCache();
        LoadUserOptions();
    }
    void SetUp() override {
        ConfigTest::SetUp();
        // A pinned date keeps the LevelUp date predictable: a load that finds no LastTime takes
        // this value and writes it to the file.
        g_TodayDate = 20240315;
    }
};

// Gives a status row as "name|market|code", so an empty row reads "|0|". At most 7 bytes go into a
// zeroed buffer of 8, which leaves a terminator even when the code field is full. The name is held
// in GBK and converted to compare with the UTF-8 literals here.
std::string Row(int i) {
    const StatusBarInstrument& r = g_StatusStocks[i];
    char code[8] = {};
    std::memcpy(code, r.code, 7);
    return plat::GbkFieldToUtf8(r.name) + "|" + std::to_string(r.market) + "|" + code;
}

TEST_F(UserOptions, OftenUsedIndicatorsDefaultToTheBuiltInList) {
    Load("");
    EXPECT_EQ(g_nOftenUseZb, 22);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(g_OftenUseZb[i], kBuiltinIndicatorNames[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(g_OftenUseZb[21], "MCST");
    EXPECT_EQ(g_OftenUseZb[22], "");

    // One key overrides one slot; its neighbours keep their built-in names.
    Load("[Other]\nOftenUseZb03=KDJ\n");
    EXPECT_EQ(g_OftenUseZb[2], "DMA");
    EXPECT_EQ(g_OftenUseZb[3], "KDJ");  // numbered from 00: the fourth
    EXPECT_EQ(g_OftenUseZb[4], "TRIX");

    // A count above the table reads no more than 50 names; names are cut to 13 bytes.
    Load("[Other]\nnOftenUseZb=80\nOftenUseZb49=LAST\nOftenUseZb50=NONE\nOftenUseZb00=ABCDEFGHIJKLMNOP\n");
    // The count is stored as the file gives it, 80, although reading stops at index 49. A loop
    // that runs to this count needs its own bound at 50.
    EXPECT_EQ(g_nOftenUseZb, 80);
    EXPECT_EQ(g_OftenUseZb[49], "LAST");
    EXPECT_EQ(g_OftenUseZb[0], "ABCDEFGHIJKLM");
}

TEST_F(UserOptions, RulesOfTheTellingKeys) {
    // `check` runs after the load and looks only at globals, so its lambdas capture nothing.
    // `user` and `cfg` are the texts of the two files.
    struct Case {
        const char* name;
        std::string user, cfg;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"NetCondition 7 gives 1", "[Other]\nNetCondition=7\n", "",
         [] {
             // 7 is not an accepted condition and falls back to 1. The batch size follows from the
             // corrected value, (1 + 1) * 140 = 280, not from the 7 in the file.
             EXPECT_EQ(g_NetCondition, 1);
             EXPECT_EQ(g_NetBatchSize, 280);
         }},
        {"NetCondition 0 is a condition of its own", "[Other]\nNetCondition=0\n", "",
         [] {
             // Zero has to survive as a real value and not be taken for a missing key: (0 + 1) *
             // 140 = 140.
             EXPECT_EQ(g_NetCondition, 0);
             EXPECT_EQ(g_NetBatchSize, 140);
         }},
        {"NetCondition 4", "[Other]\nNetCondition=4\n", "", [] { EXPECT_EQ(g_NetBatchSize, 700); }},
        {"ranges", "[Other]\nAutoPageTime=1\nZFPeriod=241\nFirstGPType=-1\nFirstHisGPType=20\nQRParam1=0\n"
                   "QRParam2=300\nQRParam3=17\nMainZb=5\nLineStyle=4\nLineWidth=10\nTxtFontSize=99\nFixedWidth=177\n"
                   "FixedWidth2=320\nHisFixedWidth=321\nFixedMoreHeight=18\nMinNNum=0\nDayNNum=-4\nToolBarPos=4\n"
                   "MenuMode=2\nCBSwitch=2\nDefaultRestHeight=10\n",
         "",
         [] {
             // Keys differ in how they treat a value out of range. QRParam2=300 moves to the
             // nearby 299, while HisFixedWidth=321 drops to 188 although FixedWidth2 keeps 320.
             // Changing one style into the other for a key breaks a line here.
             EXPECT_EQ(g_AutoPageTime, 8);
             EXPECT_EQ(g_ZFPeriod, 5);
             // Some inputs in this list are legal and must come through unchanged: -1 here, 17 for
             // QRParam3, 4 for LineStyle, 320 for FixedWidth2 and 2 for CBSwitch.
             EXPECT_EQ(g_FirstGPType, -1);
             EXPECT_EQ(g_FirstHisGPType, 6);
             // The keys count from 1 and the array from 0, so QRParam1 lands in index 0. QRParam4
             // and QRParam5 are absent from the file, and indexes 3 and 4 show their defaults.
             EXPECT_EQ(g_QRParam[0], 1);
             EXPECT_EQ(g_QRParam[1], 299);
             EXPECT_EQ(g_QRParam[2], 17);
             EXPECT_EQ(g_QRParam[3], 20);
             EXPECT_EQ(g_QRParam[4], 60);
             EXPECT_EQ(g_MainZb, 0);
             EXPECT_EQ(g_LineStyle, 4);
             EXPECT_EQ(g_LineWidth, 0);
             EXPECT_EQ(g_TxtFontSize, 50);
             EXPECT_EQ(g_FixedWidth, 188);
             EXPECT_EQ(g_FixedWidth2, 320);
             EXPECT_EQ(g_HisFixedWidth, 188);
             EXPECT_EQ(g_FixedMoreHeight, 262);
             EXPECT_EQ(g_MinNNum, 1);
             EXPECT_EQ(g_DayNNum, 1);
             EXPECT_EQ(g_ToolBarPos, 1);
             EXPECT_EQ(g_MenuMode, 1);
             EXPECT_EQ(g_CBSwitch, 2);
             EXPECT_EQ(GetSideBarSettings().defaultRestHeight, 50);
         }},
        {"defaults of the plain keys", "", "",
         [] {
             EXPECT_EQ(g_HligtNowVol, 500);
             EXPECT_EQ(g_AdjustStartDate, 20060101);
             EXPECT_EQ(g_LineColor, 65535);
             EXPECT_EQ(g_TxtColor, 16777215);
             EXPECT_EQ(g_HQX, 600);
             EXPECT_EQ(g_InitKNum, -1);
             EXPECT_EQ(g_FixedXAxisNum, 20);
             EXPECT_EQ(g_ZBReportSortIndex, 2);
             EXPECT_EQ(g_bToolBarShow, 1);
             EXPECT_EQ(g_ShowHomePage, 1);
             EXPECT_EQ(GetChromeSettings().showTopHomePage, 1);
             EXPECT_EQ(g_LeftHQInfo, 0);
             EXPECT_EQ(g_ZstZb, "MACD");
             EXPECT_EQ(g_VIRTKEY, 88);
             EXPECT_EQ(g_COMBOKEY, 4);
             EXPECT_EQ(g_Day_Choice, 5);
             EXPECT_EQ(g_SingleClick, 2);
             EXPECT_EQ(g_CurAddedWT, -1);
             EXPECT_EQ(g_CurArea, -1);
             EXPECT_EQ(g_FindFastestHost, 0);
             EXPECT_EQ(g_FontName[2], "宋体");
             EXPECT_EQ(g_FontSize[6], -16);
             EXPECT_EQ(g_FontWeight[7], 700);
             EXPECT_EQ(GetChromeSettings().rollColour[1], 16711680u);
             EXPECT_EQ(GetChromeSettings().movingSpaceTime[1], 25);
             // The rates are doubles filled from 32-bit floats, so 6.8 is not held exactly. The
             // comparison is made in float for that reason.
             EXPECT_FLOAT_EQ(static_cast<float>(g_DollarRate), 6.8f);
             EXPECT_FLOAT_EQ(static_cast<float>(g_HongKongRate), 0.87f);
             for (int i = 0; i < 12; ++i) EXPECT_EQ(g_WarnCheck[i], 1);
             // This default is built from g_HomePath, so the home path must be set before the
             // options are loaded.
             EXPECT_EQ(g_ExportPath, g_HomePath + "export/");
         }},
        {"MulNum has a working copy", "[Other]\nMulNum=4\n", "",
         [] {
             EXPECT_EQ(g_MulNum, 4);
             EXPECT_EQ(g_MulNumWork, 4);
         }},
        {"periods swap", "[DDESUP]\nShortPeriod=60\nLongPeriod=5\n", "",
         [] {
             // A short period above the long one is exchanged rather than rejected: 60 and 5
             // become 5 and 60. The current periods must receive the ordered pair, so they cannot
             // be copied from the raw values.
             EXPECT_EQ(g_ShortPeriod, 5);
             EXPECT_EQ(g_LongPeriod, 60);
             EXPECT_EQ(g_CurShortPeriod, 5);
             EXPECT_EQ(g_CurLongPeriod, 60);
         }},
        {"TQType 2 gives 0", "[Other]\nTQType=2\n", "", [] { EXPECT_EQ(g_TQType, 0); }},
        {"TQType 3 with PartTQ 1 gives 0", "[Other]\nTQType=3\nPartTQ=1\n", "", [] { EXPECT_EQ(g_TQType, 0); }},
        {"TQType 3 stays without PartTQ", "[Other]\nTQType=3\nPartTQ=5\n", "",
         [] {
             // A PartTQ of 5 is reduced to 0 and must count as off when TQType is judged, so type
             // 3 stays. With PartTQ=1, as in the case above, the same type falls to 0.
             EXPECT_EQ(g_TQType, 3);
             EXPECT_EQ(g_PartTQ, 0);
         }},
        {"SpecialUseHY 5 gives 0", "[Other]\nSpecialUseHY=5\n", "", [] { EXPECT_EQ(g_SpecialUseHY, 0); }},
        {"use count grows", "[Other]\nVynUseCount=7\nTipFilePos=3\n", "",
         [] {
             // Loading itself counts as a use, so 7 in the file becomes 8 in memory. TipFilePos is
             // read as it stands, because it advances at the save.
             EXPECT_EQ(g_VynUseCount, 8);
             EXPECT_EQ(g_TipFilePos, 3);
         }},
        {"sort columns", "[Other]\nIndexSortNum=9\nZBSort00=A\nZBSort03=D\nZBSort04=E\n", "",
         [] {
             EXPECT_EQ(g_IndexSortNum, 9);
             EXPECT_EQ(g_ZBSort[0], "A");
             EXPECT_EQ(g_ZBSort[3], "D");
         }},
        {"rates", "[RATE]\nDOLLAR_RATE=7.125\nHONKONG_RATE=0.9\n", "",
         [] {
             // 7.125 is exact in binary and would pass with either width. 0.9 is not: parsed as a
             // double it would differ from 0.9f widened to a double, so the next line is the one
             // that pins the width.
             EXPECT_EQ(g_DollarRate, static_cast<double>(7.125f));
             EXPECT_EQ(g_HongKongRate, static_cast<double>(0.9f));  // a 32-bit float
         }},
        {"the alert block's user block", "[BigVol]\nZDGBlockFileName=自选股一\n", "",
         [] {
             // One key fills two variables, the alert block's name and the current user block.
             EXPECT_EQ(g_ZDGBlockFileName, "自选股一");
             EXPECT_EQ(g_CurUserBlockName, "自选股一");
         }},
        {"AutoHideToolBar absent with the big toolbar", "", "[Other]\nHasBigToolBar=1\n",
         [] {
             // With the key absent, the default comes from HasBigToolBar in Connect.cfg: 2 when it
             // is 1, otherwise 0. The side bar's own flag is set for the value 2, not for every
             // nonzero value, as the case with 1 shows.
             EXPECT_EQ(g_AutoHideToolBar, 2);
             EXPECT_EQ(GetSideBarSettings().autoHideToolBar, 1);
         }},
        {"AutoHideToolBar absent without it", "", "[Other]\nHasBigToolBar=0\n",
         [] {
             EXPECT_EQ(g_AutoHideToolBar, 0);
             EXPECT_EQ(GetSideBarSettings().autoHideToolBar, 0);
         }},
        {"AutoHideToolBar 1 is not auto-hide", "[Other]\nAutoHideToolBar=1\n", "[Other]\nHasBigToolBar=1\n",
         [] {
             EXPECT_EQ(g_AutoHideToolBar, 1);
             EXPECT_EQ(GetSideBarSettings().autoHideToolBar, 0);
         }},
        {"chrome options", "[Other]\nBigStatusBar=1\nStatusBarShowZCJ=1\nWarnSwitch=1\nTjWarnSwitch=1\n"
                           "[Roll]\nMovingStopTime=70\nColor_Slow=255\nScrollType_Slow=2\nInfoType=3\n",
         "",
         [] {
             // Index 0 is the fast row, whose keys have no suffix here, and index 1 is the row
             // with the _Slow keys. Each key moves only its own row: MovingStopTime=70 changes
             // index 0 and leaves index 1 at 50.
             const ChromeSettings& s = GetChromeSettings();
             EXPECT_EQ(g_BigStatusBar, 1);
             EXPECT_EQ(s.bigStatusBar, 1);
             EXPECT_EQ(s.statusBarShowZcj, 1);
             EXPECT_EQ(g_WarnSwitch, 1);
             EXPECT_EQ(g_TjWarnSwitch, 1);
             EXPECT_EQ(s.movingStopTime[0], 70);
             EXPECT_EQ(s.movingStopTime[1], 50);
             EXPECT_EQ(s.rollColour[0], 0xFF0000u);
             EXPECT_EQ(s.rollColour[1], 255u);
             EXPECT_EQ(s.scrollType[1], 2);
             EXPECT_EQ(s.infoType[0], 3);
         }},
    };
    // Each case starts from a reset, so a check cannot pass on a value left by the case before it.
    // The trace name tells which case failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfgtest::ResetEverything();
        Load(c.user, c.cfg);
        c.check();
    }
}

TEST_F(UserOptions, RulesThatDependOnTheEdition) {
    // NetCondition below 2 becomes 2 in the Hong Kong edition; HK and DZ editions
    // change two defaults; UseSWHY forces the industry scheme.
    struct Case {
        // The three switches and `user` are inputs; the remaining fields are the expected results
        // after the load.
        const char* name;
        int hk, dz, useSwhy;
        std::string user;
        int net, notify, specialHy;
        std::vector<std::string> rows;
    };
    // Index 3 is an empty row in both lists. The Hong Kong and DZ lists also leave indexes 4 and 5
    // empty, so those two defaults depend on the edition.
    const std::vector<std::string> plain = {"上证|1|999999", "深证|0|399001", "中小|0|399005",
                                            "|0|",           "沪深|0|399300", "创业|0|399006"};
    const std::vector<std::string> hkRows = {"上证|1|999999", "深证|0|399001", "中小|0|399005", "|0|", "|0|", "|0|"};
    // The edition alters defaults, and what the file says still wins: NotifyDownLoad=1 beats the
    // DZ default of 0, and the StatusGP2_2 keys fill row 4, which is otherwise empty there.
    // UseSWHY is different, since it turns a SpecialUseHY of 1 from the file into 2.
    const Case cases[] = {
        {"plain", 0, 0, 0, "[Other]\nNetCondition=1\nSpecialUseHY=1\n", 1, 1, 1, plain},
        {"Hong Kong", 1, 0, 0, "[Other]\nNetCondition=1\n", 2, 0, 0, hkRows},
        {"Hong Kong, fast network", 1, 0, 0, "[Other]\nNetCondition=3\n", 3, 0, 0, hkRows},
        {"DZ edition", 0, 1, 0, "", 1, 0, 0, hkRows},
        {"DZ edition, rows set", 0, 1, 0, "[Other]\nNotifyDownLoad=1\nStatusGP2_2_Script=恒生\nStatusGP2_2_SetCode=31\n"
                                         "StatusGP2_2_Code=HSI\n",
         1, 1, 0, {"上证|1|999999", "深证|0|399001", "中小|0|399005", "|0|", "恒生|31|HSI", "|0|"}},
        {"UseSWHY", 0, 0, 1, "[Other]\nSpecialUseHY=1\n", 1, 1, 2, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfgtest::ResetEverything();
        // The loader derives its values from these switches, so they go between the reset and the
        // load.
        g_HKVersion = c.hk;
        g_DZVersion = c.dz;
        g_UseSWHY = c.useSwhy;
        Load(c.user);
        EXPECT_EQ(g_NetCondition, c.net);
        // The batch size must follow the condition after the edition rule. In the Hong Kong case
        // the file's 1 is raised to 2, which gives (2 + 1) * 140 = 420 and not 280.
        EXPECT_EQ(g_NetBatchSize, (c.net + 1) * 140);
        EXPECT_EQ(g_NotifyDownLoad, c.notify);
        EXPECT_EQ(g_SpecialUseHY, c.specialHy);
        // Each expected list needs an entry for every one of the kStatusStockRows rows, because
        // the index into it is not checked.
        for (int i = 0; i < kStatusStockRows; ++i) EXPECT_EQ(Row(i), c.rows[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(UserOptions, StatusRowsCutNamesAndCodes) {
    Load("[Other]\nStatusGP1_Script=上证综合指数\nStatusGP1_SetCode=1\nStatusGP1_Code=0000011234\n"
         "StatusGP2_2_Script=恒生\nStatusGP2_2_SetCode=999\nStatusGP2_2_Code=HSI\n");
    // The limit counts GBK bytes, two for each of these characters: the six-character name is 12
    // bytes, and 8 bytes leave four characters. The StatusGP1 keys fill row 0.
    EXPECT_EQ(Row(0), "上证综合|1|000001");  // 8 bytes of name, 6 of code
    // 999 does not fit in a byte. It becomes 0 instead of wrapping to 999 - 768 = 231, which would
    // name another market.
    EXPECT_EQ(Row(4), "恒生|0|HSI");         // a market beyond a byte reads 0
    EXPECT_EQ(Row(5), "创业|0|399006");
}

TEST_F(UserOptions, PerKindChartRows) {
    // The number after the underscore is the chart kind, and a key without one belongs to kind 0.
    // In FavUseZb00_09 the slot is 00 and the kind 9, while FavUseZb10 is slot 10 of kind 0.
    Load("[Other]\nFavUseZb00_09=VOL\nFavUseZb00_07=VOL\nZBWINNUM_07=5\nZBWINNUM_09=5\nZBWINNUM=4\n"
         "FavUseZb00_10=KDJ\nFirstChartZb_03=EXPMA\nLastKLine_11=K1\nFavUseZb10=ASI2\nBigVol_05=70\n");
    const ChartKindSettings* r = g_ChartKindSettings;
    // VOL in the first slot is replaced for some kinds: AMO for 9, MACD for 7 and 8. Kind 0 keeps
    // VOL, and kind 10 keeps the KDJ it was given.
    EXPECT_EQ(r[9].favUseZb[0], "AMO");
    EXPECT_EQ(r[9].zbWinNum, 5);
    EXPECT_EQ(r[7].favUseZb[0], "MACD");
    EXPECT_EQ(r[7].zbWinNum, 2);  // whatever the file says
    EXPECT_EQ(r[8].favUseZb[0], "MACD");  // the default "VOL" too
    EXPECT_EQ(r[8].zbWinNum, 2);
    EXPECT_EQ(r[10].favUseZb[0], "KDJ");
    EXPECT_EQ(r[10].zbWinNum, 2);
    EXPECT_EQ(r[0].favUseZb[0], "VOL");
    EXPECT_EQ(r[0].favUseZb[10], "ASI2");
    // The key without a suffix sets kind 0 alone and is no default for the others: kind 10, which
    // has no key of its own, stays at 2.
    EXPECT_EQ(r[0].zbWinNum, 4);
    EXPECT_EQ(r[1].favUseZb[10], "ASI");
    EXPECT_EQ(r[3].firstChartZb, "EXPMA");
    EXPECT_EQ(r[2].firstChartZb, "MA");
    EXPECT_EQ(r[11].lastKLine, "K1");
    EXPECT_EQ(r[0].bigVol, 500);
    EXPECT_EQ(r[5].bigVol, 70);
    EXPECT_EQ(r[6].bigVol, 50000);
}

TEST_F(UserOptions, GatesOfOtherSwitches) {
    // The reference is taken once and used across resets, which relies on ResetEverything
    // refilling this same object rather than creating another.
    ChromeSettings& s = GetChromeSettings();
    struct Case {
        const char* name;
        int whichScreen, roll, slowRoll;
        int bossKey, rollOpen, rollSlow, fastSpace, toggle, noRoll;
    };
    // The boss key is kept only where whichScreen is 0. A supported row is open by default, and
    // the news toggle and g_NoStatusRoll are opposites in every case. The fast row's spacing
    // default of 16 drops to 1 once the slow row is supported as well.
    const Case cases[] = {
        {"single screen", 0, 0, 0, 1, 0, 0, 16, 0, 1},
        {"second screen", 1, 0, 0, 0, 0, 0, 16, 0, 1},
        {"the fast row only", 0, 1, 0, 1, 1, 0, 16, 1, 0},
        {"both rows", 2, 1, 1, 0, 1, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfgtest::ResetEverything();
        s.whichScreen = c.whichScreen;
        s.supportStatusRoll = c.roll;
        s.supportSlowStatusRoll = c.slowRoll;
        Load("[HOTKEY]\nBOSSKEY=1\n");
        EXPECT_EQ(g_BOSSKEY, c.bossKey);
        EXPECT_EQ(s.rollOpen[0], c.rollOpen);
        EXPECT_EQ(s.rollOpen[1], c.rollSlow);
        EXPECT_EQ(s.movingSpaceTime[0], c.fastSpace);
        EXPECT_EQ(s.newsToggle, c.toggle);
        EXPECT_EQ(g_NoStatusRoll, c.noRoll);
    }
    // A row switched off in the file stays off.
    cfgtest::ResetEverything();
    s.supportStatusRoll = 1;
    Load("[Roll]\nRollOpen=0\n");
    // The row is supported but closed by the file. The news toggle has to follow the resulting
    // state of the row, not the support switch.
    EXPECT_EQ(s.rollOpen[0], 0);
    EXPECT_EQ(s.newsToggle, 0);
}

TEST_F(UserOptions, ArbitrageLinesOnlyWithTheirSwitch) {
    // code1 appears in two sections with different texts, so the result shows which section is
    // read. The spans and setcodes come from [TL], the codes from [Other].
    const std::string user = "[TL]\nUPTLSpan=30\nTLCType=1\nsetcode2=28\nPreVol1=0\ncode1=WRONG\n"
                             "[Other]\ncode1=IF1203\ncode5=ABCDEFGHIJK\n";
    Load(user);
    // With g_HasTL at 0 the file's 30 is ignored and the default of 25 stands. The list remains
    // empty.
    EXPECT_EQ(g_UPTLSpan, 25);
    EXPECT_EQ(g_TLCType, 0);
    // EXPECT_EQ takes its arguments by reference, which a packed field cannot be bound to, so the
    // braces make a copy first.
    EXPECT_EQ(std::uint16_t{g_TLInstrumentList.count}, 0);

    cfgtest::ResetEverything();
    g_HasTL = 1;
    Load(user);
    EXPECT_EQ(g_UPTLSpan, 30);
    EXPECT_EQ(g_DownTLSpan, 25);
    EXPECT_EQ(g_TLFS, 1);
    EXPECT_EQ(g_TLCType, 1);
    const TLInstrumentList& l = g_TLInstrumentList;
    EXPECT_EQ(std::uint16_t{l.count}, 4);
    EXPECT_STREQ(l.code[0], "IF1203");  // from [Other]
    EXPECT_STREQ(l.code[4], "ABCDEFGHI");  // nine characters
    // Packed fields, compared by value.
    EXPECT_EQ(std::uint16_t{l.setcode[0]}, 47);
    // setcode2 belongs to index 1, and index 0 keeps its default of 47. PreVol1=0 likewise lands
    // in index 0, where zero is taken as a value and not as a missing key.
    EXPECT_EQ(std::uint16_t{l.setcode[1]}, 28);
    EXPECT_EQ(std::uint32_t{l.preVol[0]}, 0u);
    EXPECT_EQ(std::uint32_t{l.preVol[1]}, 1u);
}

TEST_F(UserOptions, SavedAccountsOnlyWithSaveZh) {
    const std::string user = "[Other]\nEmbed_SaveZhNum=2\nEmbed_SaveZH01=A001\nEmbed_SaveZH02=A002\n"
                             "Embed_LastZhInfo=A002\n";
    // SAVEZH in this file decides whether the account keys of user.ini are used at all. It has to
    // be on disk before Load, which clears the cache and reads it.
    Home("newmodem.ini", "[OTHER]\nSAVEZH=0\nENCRYPTACCOUNT=1\n");
    Load(user);
    EXPECT_EQ(g_SAVEZH, 0);
    EXPECT_EQ(g_ENCRYPTACCOUNT, 1);
    EXPECT_EQ(g_EmbedSaveZhNum, 0);
    EXPECT_EQ(g_EmbedSaveZH[0], "");
    EXPECT_EQ(g_Embed_LastZhInfo, "");
    // Nor written: the file keeps its accounts even when the variables change.
    g_EmbedSaveZhNum = 1;
    g_EmbedSaveZH[0] = "B";
    g_Embed_LastZhInfo = "B";
    ASSERT_TRUE(SaveUserOptions());
    // The cache is dropped so that the reads below show what is on disk. Their fallbacks, -1 and
    // the empty string, differ from the expected values, so a lost key fails the test.
    plat::ClearProfileCache();
    EXPECT_EQ(plat::GetProfileInt(UserIniPath(), "Other", "Embed_SaveZhNum", -1), 2);
    EXPECT_EQ(plat::GetProfileString(UserIniPath(), "Other", "Embed_SaveZH01", ""), "A001");
    EXPECT_EQ(plat::GetProfileString(UserIniPath(), "Other", "Embed_LastZhInfo", ""), "A002");

    cfgtest::ResetEverything();
    Home("newmodem.ini", "");
    Load("[Other]\nEmbed_SaveZhNum=70\nEmbed_SaveZH01=A001\nEmbed_SaveZH60=A060\nEmbed_SaveZH61=A061\n"
         "Embed_LastZhInfo=A001\n");
    // An empty newmodem.ini means accounts are saved, because the switch defaults to 1.
    EXPECT_EQ(g_SAVEZH, 1);
    // The count is cut from 70 to 60. Account keys count from 01, so key 60 fills index 59.
    EXPECT_EQ(g_EmbedSaveZhNum, 60);
    EXPECT_EQ(g_EmbedSaveZH[0], "A001");
    EXPECT_EQ(g_EmbedSaveZH[59], "A060");
    EXPECT_EQ(g_Embed_LastZhInfo, "A001");
}

TEST_F(UserOptions, KeysOfTheOtherFiles) {
    // These three options live outside user.ini. The CurArea=99 and NLB=0 loaded below are decoys
    // that must have no effect.
    Home("userareas.ini", "[Other]\nCurArea=12\n");
    Home("syscomm.ini", "[Other]\nNLB=1\n");
    Home("usercomm.ini", "[Other]\nCurAddedWT=3\n");
    Load("[Other]\nCurArea=99\nNLB=0\n");
    EXPECT_EQ(g_CurArea, 12);
    EXPECT_EQ(g_FindFastestHost, 1);
    EXPECT_EQ(g_CurAddedWT, 3);
}

TEST_F(UserOptions, FirstStartCopiesTheShippedDefaults) {
    Home("user_def.ini", "; shipped\r\n[Other]\r\nAutoPageTime=30\r\nZstZb=KDJ\r\n");
    plat::ClearProfileCache();
    // Load is not used here because it would write a user.ini, and the copy is made only when that
    // file does not exist.
    LoadUserOptions();
    EXPECT_EQ(g_AutoPageTime, 30);
    EXPECT_EQ(g_ZstZb, "KDJ");
    const std::string copied = ReadHome("user.ini");
    // Only the beginning is compared. The shipped text has no LastTime, so the same load adds a
    // [LevelUp] section after the copied bytes.
    EXPECT_EQ(copied.rfind("; shipped\r\n[Other]\r\nAutoPageTime=30\r\nZstZb=KDJ\r\n", 0), 0u);
    // An existing file is never replaced by the defaults.
    Home("user.ini", "[Other]\r\nAutoPageTime=40\r\n");
    plat::ClearProfileCache();
    LoadUserOptions();
    EXPECT_EQ(g_AutoPageTime, 40);
}

TEST_F(UserOptions, LastTimeOfTodayIsWrittenAtOnce) {
    Load("[Other]\r\nX=1\r\n");
    EXPECT_EQ(g_LevelUpLastTime, 20240315);
    // No save has run: the load itself appends the section and leaves the earlier bytes alone.
    // When a date is already present, as below, the file stays byte for byte as it was.
    EXPECT_EQ(ReadHome("user.ini"), "[Other]\r\nX=1\r\n[LevelUp]\r\nLastTime=20240315\r\n");
    // A date in the file is kept.
    Load("[LevelUp]\r\nLastTime=20230101\r\n");
    EXPECT_EQ(g_LevelUpLastTime, 20230101);
    EXPECT_EQ(ReadHome("user.ini"), "[LevelUp]\r\nLastTime=20230101\r\n");
}

// ---- Saving -------------------------------------------------------------------------

// Every option variable of the save as text, to compare two loads.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> m;
    // Options described by the key table are collected without being named. The rest have to be
    // listed by hand below, so an option handled outside the table needs its own line or the round
    // trip will not notice its loss.
    for (const UserOptionKey& k : UserOptionKeys())
        m[k.file + "/" + k.section + "/" + k.key] = k.text ? *k.text : std::to_string(k.Get());
    // TipFilePos and VynUseCount are not put in by hand: a save advances the first and a load the
    // second, so two snapshots would differ. The round-trip test checks them separately.
    auto put = [&](const std::string& name, const std::string& v) { m[name] = v; };
    put("NetCondition", std::to_string(g_NetCondition));
    put("ZFPeriod", std::to_string(g_ZFPeriod));
    put("AutoHideToolBar", std::to_string(g_AutoHideToolBar));
    put("NotifyDownLoad", std::to_string(g_NotifyDownLoad));
    put("BOSSKEY", std::to_string(g_BOSSKEY));
    put("TQType", std::to_string(g_TQType));
    put("Periods", std::to_string(g_ShortPeriod) + "," + std::to_string(g_LongPeriod));
    put("SpecialUseHY", std::to_string(g_SpecialUseHY));
    put("Accounts", std::to_string(g_EmbedSaveZhNum) + g_EmbedSaveZH[0] + g_EmbedSaveZH[1] + g_Embed_LastZhInfo);
    put("NLB", std::to_string(g_FindFastestHost));
    put("Warn", std::to_string(g_WarnSwitch) + std::to_string(g_TjWarnSwitch));
    put("Bold", std::to_string(g_BigFontGrid) + std::to_string(g_BoldZSTLine) + std::to_string(g_BoldFXTLine));
    for (int i = 0; i < kFontSettings; ++i)
        put("Font" + std::to_string(i), g_FontName[i] + "," + std::to_string(g_FontSize[i]) + "," +
                                            std::to_string(g_FontWeight[i]));
    const ChromeSettings& s = GetChromeSettings();
    std::ostringstream roll;
    for (int i = 0; i < 2; ++i)
        roll << s.rollOpen[i] << "," << s.scrollType[i] << "," << s.infoType[i] << "," << s.movingSpaceTime[i] << ","
             << s.movingStopTime[i] << "," << s.rollColour[i] << ";";
    put("Roll", roll.str());
    put("Chrome", std::to_string(s.statusBarShowZcj) + std::to_string(s.showTopHomePage));
    put("RestHeight", std::to_string(GetSideBarSettings().defaultRestHeight));
    for (int i = 0; i < kMaxZBSort; ++i) put("ZBSort" + std::to_string(i), g_ZBSort[i]);
    for (int r = 0; r < kChartKinds; ++r) {
        const ChartKindSettings& k = g_ChartKindSettings[r];
        std::string v = k.firstChartZb + "," + k.lastKLine + "," + k.lastExp + "," + std::to_string(k.zbWinNum) +
                        "," + std::to_string(k.bigVol);
        for (const std::string& f : k.favUseZb) v += "," + f;
        put("Kind" + std::to_string(r), v);
    }
    for (int i = 0; i < kStatusStockRows; ++i) put("Row" + std::to_string(i), Row(i));
    return m;
}

// A user.ini whose every saved key holds a value other than its default.
std::string FullUserIni() {
    std::map<std::string, std::vector<std::string>> sections;
    for (const UserOptionKey& k : UserOptionKeys()) {
        // Keys kept in other files would be ignored in user.ini, so they are passed over.
        if (k.file != "user.ini") continue;
        // The value must differ from the default and still be accepted. A text MACD becomes MACDX.
        // A ranged key takes its low bound, or one more when that is the default. A flag is
        // flipped, a byte of 255 wraps to 0, and any other number grows by 3.
        std::string v;
        if (k.text)
            v = k.defText.empty() ? "T" : k.defText + "X";
        else if (k.range != UserOptionKey::Range::kNone)
            v = std::to_string(k.def == k.lo ? k.lo + 1 : k.lo);
        else if (k.kind == UserOptionKey::Kind::kFlag)
            v = k.def ? "0" : "1";
        else
            v = std::to_string(k.u8 ? (k.def + 1) % 256 : k.def + 3);
        sections[k.section].push_back(k.key + "=" + v);
    }
    // These keys follow rules of their own outside the table. The reference is to the same section
    // the loop filled, so both sets of lines end up under one [Other] heading.
    auto& o = sections["Other"];
    for (const char* line :
         {"NetCondition=3", "ZFPeriod=15", "AutoHideToolBar=2", "NotifyDownLoad=0", "TQType=1", "VynUseCount=41",
          "TipFilePos=9", "SpecialUseHY=2", "Embed_SaveZhNum=2", "Embed_SaveZH01=Z1", "Embed_SaveZH02=Z2",
          "Embed_LastZhInfo=Z2", "WarnSwitch=1", "TjWarnSwitch=1", "BigFontGrid=1", "BoldZSTLine=1", "BoldFXTLine=1",
          "FONTNAME3=黑体", "FONTSIZE3=18", "FontWeigth3=700", "StatusBarShowZCJ=1", "DefaultRestHeight=300",
          "ZBSort00=S0", "FirstChartZb=BOLL", "FavUseZb05_04=WR", "ZBWINNUM_02=5", "BigVol_06=900",
          "StatusGP1_Script=综指", "StatusGP1_SetCode=1", "StatusGP1_Code=000001", "LastExp_09=E9"})
        o.push_back(line);
    for (const char* line : {"BOSSKEY=1"}) sections["HOTKEY"].push_back(line);
    for (const char* line : {"RollOpen=0", "RollOpen_Slow=1", "MovingSpaceTime_Fast=7", "ScrollType=1",
                             "MovingStopTime_Slow=60", "Color=255"})
        sections["Roll"].push_back(line);
    for (const char* line : {"ShortPeriod=10", "LongPeriod=30"}) sections["DDESUP"].push_back(line);
    std::string text = "; the user's own notes\r\n";
    for (const auto& [section, lines] : sections) {
        text += "[" + section + "]\r\n";
        for (const std::string& l : lines) text += l + "\r\n";
    }
    return text;
}

TEST_F(UserOptions, LoadSaveLoadKeepsEveryOption) {
    // The roll options are gated by these two switches. Without them the rows would be forced shut
    // whatever the file says, and their keys would not be tested.
    GetChromeSettings().supportStatusRoll = 1;
    GetChromeSettings().supportSlowStatusRoll = 1;
    Home("syscomm.ini", "[Other]\r\nNLB=1\r\n");
    Load(FullUserIni());
    EXPECT_TRUE(logs.empty());
    // The file's values were taken, not the defaults.
    EXPECT_EQ(g_NetCondition, 3);
    EXPECT_EQ(g_FontName[2], "黑体");
    EXPECT_EQ(g_ChartKindSettings[4].favUseZb[5], "WR");
    EXPECT_EQ(GetChromeSettings().movingSpaceTime[0], 7);
    // FullUserIni holds 41 and the load adds one. The save writes 42 unchanged, and the second
    // load makes it 43.
    EXPECT_EQ(g_VynUseCount, 42);
    const auto first = Snapshot();
    const int tip = g_TipFilePos;
    const int uses = g_VynUseCount;

    ASSERT_TRUE(SaveUserOptions());
    // The save advances the tip position in memory as well as in the file, from 9 to 10.
    EXPECT_EQ(g_TipFilePos, tip + 1);
    for (auto& line : std::vector<std::string>{"TipFilePos=10", "VynUseCount=42"})
        EXPECT_NE(ReadHome("user.ini").find(line), std::string::npos) << line;

    // The variables are wiped so that the second load can get its values only from the saved
    // files. The date and the roll switches must be set again first. LoadUserOptions is called
    // directly because Load would overwrite the saved user.ini.
    cfgtest::ResetEverything();
    g_TodayDate = 20240315;
    GetChromeSettings().supportStatusRoll = 1;
    GetChromeSettings().supportSlowStatusRoll = 1;
    LoadUserOptions();
    EXPECT_EQ(Snapshot(), first);
    EXPECT_EQ(g_TipFilePos, tip + 1);
    EXPECT_EQ(g_VynUseCount, uses + 1);
}

TEST_F(UserOptions, SaveKeepsForeignLinesAndWritesEachFileOnce) {
    // The text mixes lines the save may change with ones it must carry through: comments, an
    // unknown key, a line without an equals sign and a second section heading that differs only in
    // case.
    const std::string original = "; 注释 one\r\n"
                                 "[Other]\r\n"
                                 "Unknown=keep me\r\n"
                                 "AutoPageTime=30\r\n"
                                 "; 注释 two\r\n"
                                 "odd line without equals\r\n"
                                 "[Export]\r\n"
                                 "ExportPath=D:\\export\r\n"
                                 "[OTHER]\r\n"
                                 "ZNTOP=5\r\n";
    App("Connect.cfg", "; program\r\n[Other]\r\nSaveEmbedTabSel=1\r\nEmbedTabSel=0\r\n");
    Load(original, "; program\r\n[Other]\r\nSaveEmbedTabSel=1\r\nEmbedTabSel=0\r\n");
    g_SaveEmbedTabSel = 1;
    g_EmbedTabSel = 2;
    g_FindFastestHost = 1;
    g_AutoPageTime = 45;

    // The counter keeps running, so the difference is what matters. Three replacements show that
    // the many changed keys of a file are gathered into a single write.
    const std::uint64_t before = plat::ProfileReplaceCount();
    ASSERT_TRUE(SaveUserOptions());
    EXPECT_EQ(plat::ProfileReplaceCount() - before, 3u);  // user.ini, syscomm.ini, Connect.cfg

    const std::string saved = ReadHome("user.ini");
    // The lines the save does not own keep their bytes and their order.
    std::size_t at = 0;
    // Each search starts where the last line was found, so the loop checks the order as well as
    // the presence. AutoPageTime is changed in place and keeps its position.
    for (const char* line : {"; 注释 one\r\n", "Unknown=keep me\r\n", "AutoPageTime=45\r\n", "; 注释 two\r\n",
                             "odd line without equals\r\n", "[Export]\r\nExportPath=D:\\export\r\n",
                             "[OTHER]\r\nZNTOP=5\r\n"}) {
        const std::size_t found = saved.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
    // OTHER and Other are one section: nothing was added under a second [Other].
    EXPECT_EQ(saved.find("[Other]", saved.find("[Other]") + 1), std::string::npos);
    EXPECT_EQ(ReadHome("syscomm.ini"), "[Other]\r\nNLB=1\r\n");
    EXPECT_EQ(ReadApp("Connect.cfg"), "; program\r\n[Other]\r\nSaveEmbedTabSel=1\r\nEmbedTabSel=2\r\n");
    // Keys that belong to the other two files must not leak into user.ini.
    EXPECT_EQ(saved.find("NLB"), std::string::npos);
    EXPECT_EQ(saved.find("EmbedTabSel"), std::string::npos);

    // Without SaveEmbedTabSel the program's file is left alone.
    g_SaveEmbedTabSel = 0;
    // The value differs from the 2 on disk, so a write that ignored the switch would show.
    g_EmbedTabSel = 1;
    ASSERT_TRUE(SaveUserOptions());
    EXPECT_EQ(ReadApp("Connect.cfg"), "; program\r\n[Other]\r\nSaveEmbedTabSel=1\r\nEmbedTabSel=2\r\n");
}

TEST_F(UserOptions, KeysOwnedByOthersAreNeverWritten) {
    // These switches make the load use the arbitrage keys and turn SpecialUseHY from 1 into 2.
    // Memory then holds derived values that a careless save could put into the file.
    g_HasTL = 1;
    g_UseSWHY = 1;
    Load("[Other]\r\nSpecialUseHY=1\r\n");
    // Meanwhile their own pages change them in the file.
    const std::string ini = UserIniPath();
    // Each entry is file, section, key and new value. Memory still has what was loaded earlier,
    // such as a dollar rate of 6.8 against the 7.0 here, so a save that wrote such a key would
    // undo the change.
    const std::vector<std::tuple<std::string, const char*, const char*, const char*>> owned = {
        {"user.ini", "RATE", "DOLLAR_RATE", "7.0"},       {"user.ini", "Other", "nOftenUseZb", "5"},
        {"user.ini", "Other", "OftenUseZb00", "KDJ"},      {"user.ini", "Other", "InsideOpenPage", "1"},
        {"user.ini", "Other", "CusWebPagShowColor", "1"},  {"user.ini", "Other", "EXTERNINFO", "1"},
        {"user.ini", "Other", "ExternInvest", "1"},        {"user.ini", "Other", "BigStatusBar", "1"},
        {"user.ini", "Other", "KQS_Use10", "0"},           {"user.ini", "Other", "KQS_RelationGP", "1"},
        {"user.ini", "Other", "ShowHomePage", "0"},        {"user.ini", "Other", "ShowTopHomePage", "0"},
        {"user.ini", "Other", "SpecialUseHY", "0"},        {"user.ini", "Other", "code1", "IF1206"},
        {"user.ini", "TL", "UPTLSpan", "40"},              {"user.ini", "BigVol", "HasZDG", "1"},
        {"user.ini", "TokenShow", "TokenShow1", "0"},      {"user.ini", "Trans", "RunType", "2"},
        {"user.ini", "LevelUp", "LastTime", "20250101"},   {"newmodem.ini", "OTHER", "SAVEZH", "1"},
        {"newmodem.ini", "OTHER", "ENCRYPTACCOUNT", "1"}, {"usercomm.ini", "Other", "CurAddedWT", "4"},
        {"userareas.ini", "Other", "CurArea", "7"},        {"user.ini", "Other", "HasBigToolBar", "1"},
    };
    // The writes come after the load and nothing is reloaded before the save, which leaves the
    // variables out of date on purpose.
    for (const auto& [file, section, key, value] : owned)
        ASSERT_TRUE(plat::WriteProfileString(g_HomePath + file, section, key, value));
    ASSERT_TRUE(SaveUserOptions());
    plat::ClearProfileCache();
    for (const auto& [file, section, key, value] : owned)
        EXPECT_EQ(plat::GetProfileString(g_HomePath + file, section, key, "?"), value) << key;
}

TEST_F(UserOptions, AFailedSaveIsLoggedAndTheOthersAreWritten) {
    Load("");
    std::filesystem::remove(home / "user.ini");
    // A directory in the file's place makes the replacement fail without relying on access rights.
    std::filesystem::create_directories(home / "user.ini");  // cannot be replaced by a file
    EXPECT_FALSE(SaveUserOptions());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("user.ini"), std::string::npos);
    // One failed file must not stop the rest: syscomm.ini is still created, with the default of 0,
    // although the save as a whole reports failure.
    EXPECT_EQ(ReadHome("syscomm.ini"), "[Other]\r\nNLB=0\r\n");
}

}  // namespace
