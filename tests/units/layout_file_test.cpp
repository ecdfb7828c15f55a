// Page files: the hand-written fixture read by the file's rules, the variants of
// single keys, the extended host on demand, refused steps, and the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "blocks/system_blocks.h"
#include "comm/comm_globals.h"
#include "controls/small_dialogs.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "layout_fixture.h"
#include "platform/dialog.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/layout/layout_file.h"

namespace layouttest {
namespace {

namespace ut = unit_types;

SystemBlockEntry Block(const char* name) {
    SystemBlockEntry e{};
    plat::CopyToGbkField(e.name, name);
    return e;
}

// Answers a text input dialog with a text.
void AnswerText(const std::string& text) {
    plat::modal::Handle([text](plat::ModalContext& ctx) {
        ctx.SetItemText(TextInputDlg::kEditId, text);
        ctx.Press(IDOK);
    });
}

// The extended connect dialog ends with IDOK, as after a connection.
void AnswerConnected() {
    plat::modal::Handle([](plat::ModalContext& ctx) {
        if (auto* dlg = dynamic_cast<plat::Dialog*>(ctx.GetWindow())) dlg->EndDialog(IDOK);
    });
}

// A page whose twenty groups the store holds, so that no group asks for the
// extended host: page keys, then the step sections.
std::string Page(const std::string& pageKeys, const std::string& steps) {
    std::string s = "[DEAFULTGP]\n" + pageKeys;  // the first of two equal keys counts
    for (int g = 1; g <= kLayoutGroups; ++g) s += "GPSetCode_Code" + std::to_string(g) + "=0_000001\n";
    return s + steps;
}

class LayoutFileTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        // The concept block 锂电池 moved from 5 to 2 since the fixture was saved.
        g_ConceptBlocks = {Block("有色金属"), Block("稀土永磁"), Block("锂电池")};
    }
    // The fixture copied into the user folder as page "fix", read with both dialogs answered.
    void LoadFixture() {
        env.dir.write("pad/fix.sp", qtest::ReadFixture("units/layout_page.sp"));
        page.LookUpFixedIndexes();
        AnswerText("myscript");  // [STEP4]
        AnswerText("12");        // [STEP6]
        ASSERT_EQ(page.LoadLayoutFile("fix"), 1);
    }
    int StepOfType(const std::string& path, const std::string& type) {
        for (int i = 0; i < 20; ++i)
            if (Key(path, "STEP" + std::to_string(i), "UnitType") == type) return i;
        return -1;
    }
    HeadlessLayout page;
};

TEST_F(LayoutFileTest, TheHandWrittenPageIsReadByTheFileRules) {
    LoadFixture();
    ASSERT_EQ(page.area.table.count, 9);
    EXPECT_EQ(page.shortName, "fix");

    // Groups: known codes, and an unknown one takes 100 + its group.
    EXPECT_EQ(page.groupStocks[0], kPuFa);
    EXPECT_EQ(page.groupStocks[1], kPingAn);
    EXPECT_EQ(page.groupStocks[2], 102);
    EXPECT_EQ(page.groupStocks[3], kShComposite);
    EXPECT_EQ(page.groupStocks[4], 104);  // no line: "1_600804", not in the store

    struct Unit {
        int type, style, link, locked;
    } units[] = {
        {ut::kHqGrid, 801, 7, 0},  // unknown grid style: 100 x type + 1
        {ut::kFxt, 100, 8, 1},     {ut::kZst, 0, 6, 0},  // ShowGpNo 0: the group of 399001
        {ut::kWeb, 1701, 9, 0},    {ut::kCwct, 2601, 7, 0}, {ut::kZhSort, 1301, 7, 0},
        {ut::kInfo, 2801, 7, 0},   {ut::kEmpty, -1, 7, 0},  // an unknown type is the empty unit, style -1 too
        {ut::kWeb, 1701, 7, 0},
    };
    for (int n = 0; n < 9; ++n) {
        SCOPED_TRACE(n);
        const SplitCell& c = page.NodeOfUnit(n)->cell;
        EXPECT_EQ(page.area.types[n], units[n].type);
        EXPECT_EQ(page.area.styles[n], units[n].style);
        EXPECT_EQ(c.linkValue, units[n].link);
        EXPECT_EQ(c.locked, units[n].locked);
    }
    EXPECT_EQ(page.area.table.units[2]->stockIndex, kSzComponent);

    // Which unit each step split, in which direction and share: the second child's
    // share is the step's, and the parent's direction the step's.
    struct Split {
        int unit, splitOf, direction;
        float share;
    } splits[] = {
        {1, 0, 1, 50.0f},   // HowToSplit 2 -> 1, SplitRatio 150 -> 50
        {2, 1, 1, 50.0f},   // -3 -> 1, -20 -> 50
        {3, 2, -1, 33.7f},  // SplitWhich 5 in STEP3 -> 2
        {4, 3, 1, 50.0f},   {5, 0, -1, 50.0f}, {6, 5, 1, 50.0f}, {7, 6, 1, 50.0f}, {8, 2, 1, 50.0f},
    };
    for (const Split& s : splits) {
        SCOPED_TRACE(s.unit);
        // The cell the unit was made in: later splits of the unit push it down as a first child.
        const SplitNode* node = page.NodeOfUnit(s.unit);
        while (node->parent && node->parent->first == node) node = node->parent;
        ASSERT_NE(node->parent, nullptr);
        // The unit that was split went first, and later splits of it only pushed it further first.
        const SplitNode* first = node->parent->first;
        while (!first->IsLeaf()) first = first->first;
        EXPECT_EQ(first->cell.unitNo, s.splitOf);
        EXPECT_EQ(node->parent->cell.direction, s.direction);
        EXPECT_FLOAT_EQ(node->cell.share, s.share);
    }

    // The grid: its slots wait for its first rectangle; the moved block has its new number.
    EXPECT_EQ(page.slots.gridListKind[0], 6);
    EXPECT_EQ(page.slots.gridBlock[0], 602);
    EXPECT_EQ(page.slots.gridRankByChange[0], 1);
    EXPECT_EQ(page.slots.gridPending[0], 1);
    EXPECT_EQ(UnitAs<RecGrid>(page, 0)->log, (std::vector<std::string>{"tabs 1", "gui 3"}));

    // The K-line chart: created with 120 bars, then the count goes back to -1.
    auto* k = UnitAs<RecKLine>(page, 1);
    EXPECT_EQ(k->createdWith, 120);
    EXPECT_EQ(g_InitShowNum, -1);
    EXPECT_EQ(page.slots.fxtAxisMode[1], 1);
    EXPECT_EQ(k->log, (std::vector<std::string>{"axis 1", "chart 3 4 MA,MACD,KDJ"}));
    EXPECT_EQ(UnitAs<RecIntraday>(page, 2)->log, (std::vector<std::string>{"axis 2"}));
    EXPECT_EQ(page.slots.zstAxisMode[2], 2);

    // Web pages: http reaches the unit, another scheme does not.
    EXPECT_EQ(UnitAs<RecWeb>(page, 3)->url, "http://www.example.com/f10/xxxxxx.htm");
    EXPECT_EQ(UnitAs<RecWeb>(page, 8)->url, "");

    // Script and topic: both were asked for, in step order, with the step in the caption.
    const auto records = plat::modal::Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].caption, "[STEP4]请输入vyn脚本文件名");
    EXPECT_EQ(records[1].caption, "[STEP6]请输入Topic数字");
    auto* script = UnitAs<ModuleHostUnit>(page, 4);
    EXPECT_EQ(static_cast<RecAdapter*>(script->Adapter())->text, "myscript");
    auto* topic = UnitAs<ModuleHostUnit>(page, 6);
    EXPECT_EQ(static_cast<RecAdapter*>(topic->Adapter())->params, (std::pair<int, int>{12, 0}));

    // The ranking unit: its settings in order, then message 201.
    auto* rank = UnitAs<RecRanking>(page, 5);
    EXPECT_EQ(rank->log, (std::vector<std::string>{"board 14", "kind 6", "options 1,2,3,4,5,6,7,8,9", "layout 2"}));
    EXPECT_EQ(rank->ReceivedOf(kRankingRebuildMessage).size(), 1u);

    // Fixed sizes come after all units: unit 4's height, propagated up.
    EXPECT_EQ(page.NodeOfUnit(4)->cell.fixedHeight, 150);
    EXPECT_EQ(page.NodeOfUnit(4)->parent->cell.fixedHeight, 150);
}

TEST_F(LayoutFileTest, SingleKeysByTheirRules) {
    struct Case {
        const char* name;
        std::string text;
        int units;
    } cases[] = {
        {"no UnitNum: three steps", "[DEAFULTGP]\n", 3},
        {"UnitNum 0: no unit", "[DEAFULTGP]\nUnitNum=0\n", 0},
        {"negative", "[DEAFULTGP]\nUnitNum=-4\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePage("keys", c.text);
        HeadlessLayout p;
        ASSERT_EQ(p.LoadLayoutFile("keys"), 1);
        EXPECT_EQ(p.area.table.count, c.units);
        for (int n = 0; n < c.units; ++n) EXPECT_EQ(p.area.types[n], ut::kEmpty);
    }
    // A missing file, and a short name that is no file name, open nothing.
    HeadlessLayout p;
    EXPECT_EQ(p.LoadLayoutFile("nosuch"), 0);
    EXPECT_EQ(p.LoadLayoutFile("../keys"), 0);
    // The blank page is the scratch file.
    env.dir.write("pad/tmp.spo", "[DEAFULTGP]\r\nUnitNum=1\r\n");
    plat::ClearProfileCache();
    EXPECT_EQ(p.LoadLayoutFile("tmp"), 1);
    EXPECT_EQ(p.area.table.count, 1);
    EXPECT_EQ(p.LoadLayoutFile(""), 1);
}

TEST_F(LayoutFileTest, UserListStylesJoinTheLastGroup) {
    WritePage("zxg",
              "[DEAFULTGP]\nUnitNum=3\n"
              "[STEP0]\nUnitType=ZST_UNIT\nUnitStyle=ZST_ZXG0\nShowGpNo=3\n"
              "[STEP1]\nUnitType=FXT_UNIT\nUnitStyle=FXT_ZXG1\nShowGpNo=1\n"
              "[STEP2]\nUnitType=ZST_UNIT\nUnitStyle=ZST_ZXG2\nShowGpNo=-2\n");
    ASSERT_EQ(page.LoadLayoutFile("zxg"), 1);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(page.NodeOfUnit(n)->cell.linkValue, 26) << n;
    EXPECT_EQ(page.zxgCursors, (std::array<int, 3>{0, 0, 1}));
}

TEST_F(LayoutFileTest, GridListsOfTheExtendedMarkets) {
    struct Case {
        int hasDS;
        int listKind, block;
        int readKind, readBlock;
    } cases[] = {
        {0, 120, 605, 6, -1},   // extended lists without extended markets
        {0, 50, 1, 6, -1},
        {0, 300, 1, 300, 1},    // past the extended kinds
        {0, 49, 1, 49, 1},
        {1, 120, 1, 120, 1},
        {0, 6, 1400, 6, 1401},  // an index block found by name
    };
    g_IndexBlocks = {Block("上证系列"), Block("深证系列")};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasDS << " " << c.listKind << " " << c.block);
        g_HasDS = c.hasDS;
        WritePage("ext", Page("UnitNum=1\n", "[STEP0]\nUnitType=HQGRID_UNIT\nUnitStyle=HQGRID_AG\nGPType=" +
                                                 std::to_string(c.listKind) + "\nBlockFlag=" + std::to_string(c.block) +
                                                 "\nZSBlockName=深证系列\n"));
        HeadlessLayout p;
        ASSERT_EQ(p.LoadLayoutFile("ext"), 1);
        EXPECT_EQ(p.slots.gridListKind[0], c.readKind);
        EXPECT_EQ(p.slots.gridBlock[0], c.readBlock);
    }
    // No BlockFlag: no block.
    g_HasDS = 0;
    WritePage("ext", Page("UnitNum=1\n", "[STEP0]\nUnitType=HQGRID_UNIT\n"));
    HeadlessLayout p;
    ASSERT_EQ(p.LoadLayoutFile("ext"), 1);
    EXPECT_EQ(p.slots.gridBlock[0], -1);
    EXPECT_EQ(p.slots.gridListKind[0], 6);
}

TEST_F(LayoutFileTest, TheExtendedHostIsAskedForOncePerRead) {
    g_HasDS = 1;
    g_MainHostOnline = 1;
    WritePage("hk", Page("UnitNum=3\n", "[STEP0]\nUnitType=ZST_UNIT\nUnitStyle=ZST_HSI\nShowGpNo=-2\n"
                                        "[STEP1]\nUnitType=HQGRID_UNIT\nUnitStyle=HQGRID_AG\nGPType=50\n"
                                        "[STEP2]\nUnitType=FXT_UNIT\nUnitStyle=FXT_HSI\n"));
    AnswerConnected();
    ASSERT_EQ(page.LoadLayoutFile("hk"), 1);
    EXPECT_EQ(DialogsShown(), 1);
    EXPECT_EQ(g_ExtHostOnline.load(), 1);
    EXPECT_EQ(page.FixedIndexStock(LayoutUnitHost::kHangSeng), kHangSeng);
    EXPECT_EQ(page.slots.gridListKind[1], 50);
    EXPECT_EQ(page.area.table.units[0]->stockIndex, kHangSeng);  // the chart of HSI shows it

    // Declined: grids and a ranking of extended lists ask once in all.
    g_ExtHostOnline = 0;
    plat::modal::Reset();
    plat::modal::Answer(IDCANCEL);
    WritePage("hk", Page("UnitNum=3\n", "[STEP0]\nUnitType=HQGRID_UNIT\nGPType=50\n"
                                        "[STEP1]\nUnitType=ZHSORT_UNIT\nGPType=60\n"
                                        "[STEP2]\nUnitType=HQGRID_UNIT\nBlockFlag=3301\n"));
    HeadlessLayout again;
    ASSERT_EQ(again.LoadLayoutFile("hk"), 1);
    EXPECT_EQ(DialogsShown(), 1);
    EXPECT_EQ(again.area.table.count, 3);

    // A group code the store lacks asks too.
    plat::modal::Reset();
    plat::modal::Answer(IDCANCEL);
    WritePage("hk2", Page("GPSetCode_Code1=27_NOSUCH\nUnitNum=1\n", "[STEP0]\nUnitType=HQ_UNIT\n"));
    HeadlessLayout third;
    ASSERT_EQ(third.LoadLayoutFile("hk2"), 1);
    EXPECT_EQ(DialogsShown(), 1);
    EXPECT_EQ(third.groupStocks[0], 100);

    // Without extended markets nothing is asked.
    g_HasDS = 0;
    plat::modal::Reset();
    HeadlessLayout off;
    ASSERT_EQ(off.LoadLayoutFile("hk"), 1);
    EXPECT_EQ(DialogsShown(), 0);
}

TEST_F(LayoutFileTest, RankingBoardsAndOptions) {
    struct Case {
        int sortNum;
        const char* options;
        std::vector<std::string> log;
        const char* written;
    } cases[] = {
        {3, "", {"board 3", "kind 6", "layout 1"}, "3"},
        {23, "9,8,7", {"board 23", "kind 6", "options 9,8,7,0,0,0,0,0,0", "layout 7"}, "23"},
        {99, "", {"board 99", "kind 6", "layout 0"}, "2"},  // an unknown code is layout 0, written as 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortNum);
        WritePage("rank", Page("UnitNum=1\n", "[STEP0]\nUnitType=ZHSORT_UNIT\nSortNum=" + std::to_string(c.sortNum) +
                                                  "\nNewSortOpt=" + c.options + "\n"));
        HeadlessLayout p;
        p.shortName = "rank";
        ASSERT_EQ(p.LoadLayoutFile("rank"), 1);
        EXPECT_EQ(UnitAs<RecRanking>(p, 0)->log, c.log);
        ASSERT_TRUE(p.SaveLayoutFile(-1));
        EXPECT_EQ(Key(PagePath("rank"), "STEP0", "SortNum"), c.written);
    }
}

TEST_F(LayoutFileTest, ScriptAndTopicAnswers) {
    struct Case {
        const char* keys;
        bool asked;
        std::string answer;  // "" cancels
        std::string text;
        int topic;
    } cases[] = {
        {"UnitType=CWCT_UNIT\nPyName=kline_rsi\n", false, "", "kline_rsi", 0},
        {"UnitType=CWCT_UNIT\nPyName=../../bin/sh\n", true, "safe", "safe", 0},  // no plain name: asked
        {"UnitType=CWCT_UNIT\n", true, "", "", 0},                                // cancelled: empty
        {"UnitType=CWCT_UNIT\n", true, "a/b", "", 0},                             // a typed path is no name either
        {"UnitType=INFO_UNIT\nTopic=5\n", false, "", "", 5},
        {"UnitType=INFO_UNIT\nTopic=-1\n", true, "", "", -1},  // cancelled: the value read
        {"UnitType=INFO_UNIT\n", true, "x", "", 0},            // no number typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        plat::modal::Reset();
        WritePage("mod", Page("UnitNum=1\n", std::string("[STEP0]\n") + c.keys));
        if (!c.answer.empty()) AnswerText(c.answer);
        else plat::modal::Answer(IDCANCEL);
        HeadlessLayout p;
        ASSERT_EQ(p.LoadLayoutFile("mod"), 1);
        EXPECT_EQ(DialogsShown(), c.asked ? 1 : 0);
        auto* a = static_cast<RecAdapter*>(UnitAs<ModuleHostUnit>(p, 0)->Adapter());
        if (p.area.types[0] == ut::kCwct) {
            EXPECT_EQ(a->text, c.text);
        } else {
            EXPECT_EQ(a->params.first, c.topic);
        }
    }
}

TEST_F(LayoutFileTest, RefusedStepsGiveTheirSlotsToNoUnit) {
    // Ten empty units split the newest one each time, so the eleventh step would
    // need cell 2046: refused. The next step splits unit 0 and makes unit 10.
    WritePage("refused", Page("UnitNum=12\n", "[STEP10]\nUnitType=FXT_UNIT\nInitShowNum=77\n"
                                              "[STEP11]\nSplitWhich=0\nUnitType=HQGRID_UNIT\nUnitStyle=HQGRID_AG\n"
                                              "GPType=13\nFixed_Width=123\n"));
    ASSERT_EQ(page.LoadLayoutFile("refused"), 1);
    ASSERT_EQ(page.area.table.count, 11);
    EXPECT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(g_InitShowNum, -1);  // also after the refused K-line step
    EXPECT_EQ(page.area.types[10], ut::kHqGrid);
    EXPECT_EQ(page.slots.gridListKind[10], 13);
    EXPECT_EQ(page.slots.gridPending[10], 1);
    EXPECT_EQ(page.NodeOfUnit(10)->cell.fixedWidth, 123);
    page.LayoutAll(LayoutViewCore::kPaintRequest);
    const auto& log = UnitAs<RecGrid>(page, 10)->log;
    EXPECT_NE(std::find(log.begin(), log.end(), "apply 0 13 -1"), log.end());
}

TEST_F(LayoutFileTest, AtMost1024StepsAreRead) {
    // 1100 steps that each split unit 0: after nine it sits in cell 511 and every
    // later step is refused with a message, up to step 1023.
    std::string steps;
    for (int i = 1; i < 1100; ++i) steps += "[STEP" + std::to_string(i) + "]\nSplitWhich=0\n";
    WritePage("many", Page("UnitNum=100000\n", steps));
    ASSERT_EQ(page.LoadLayoutFile("many"), 1);
    EXPECT_EQ(page.area.table.count, 10);
    EXPECT_EQ(env.messages.size(), 1024u - 10u);
}

TEST_F(LayoutFileTest, AddressesThatReachTheWebUnit) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://a.example/x", true},   {"HTTPS://a.example/", true},  {"hTtP://x", true},
        {"pages/f10.htm", true},        {"C:\\vyn\\f10.htm", true},    {"/home/u/f10.htm", true},
        {"javascript:alert(1)", false}, {"file:///etc/passwd", false}, {"vyn://gotostock/600000", false},
        {"ftp://host/x", false},        {"mailto:a@b", false},         {"http:/x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLayoutUrlAllowed(c.url), c.allowed) << c.url;
}

// ---- Writing -------------------------------------------------------------------------------------

TEST_F(LayoutFileTest, TheWriterStoresTheTreeAndKeepsWhatItDoesNotOwn) {
    LoadFixture();
    page.displayName = "测试版面二";
    page.keyGuyToExtern = 1;
    page.LayoutAll(LayoutViewCore::kPaintRequest);  // the grid takes the page's list
    EXPECT_EQ(UnitAs<RecGrid>(page, 0)->block, 602);
    UnitAs<RecGrid>(page, 0)->block = 601;  // and now lists another block
    UnitAs<RecGrid>(page, 0)->listKind = 7;
    ASSERT_TRUE(page.SaveLayoutFile(-1));
    const std::string path = PagePath("fix");
    const char* P = "DEAFULTGP";
    EXPECT_EQ(Key(path, P, "Name"), "测试版面二");
    EXPECT_EQ(Key(path, P, "CmdNum"), "7");  // untouched
    EXPECT_EQ(Key(path, P, "ShowShortCut"), "1");
    EXPECT_EQ(Key(path, P, "UnitNum"), "9");
    EXPECT_EQ(Key(path, P, "KeyGuyToExtern"), "1");
    EXPECT_EQ(Key(path, P, "GPSetCode_Code1"), "1_600000");
    EXPECT_EQ(Key(path, P, "GPSetCode_Code2"), "0_000001");
    // A code the store did not know keeps its line (index 102 is some other share).
    EXPECT_EQ(Key(path, P, "GPSetCode_Code3"), "0_654321");
    EXPECT_EQ(Key(path, P, "GPSetCode_Code5"), "<none>");

    // Steps in the order of the tree.
    const char* order[] = {"HQGRID_UNIT", "FXT_UNIT", "ZHSORT_UNIT", "INFO_UNIT", "", "ZST_UNIT", "WEB_UNIT",
                           "WEB_UNIT",    "CWCT_UNIT"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Key(path, "STEP" + std::to_string(i), "UnitType"), order[i]) << i;
    struct Row {
        int step;
        const char* key;
        const char* value;
    } rows[] = {
        {0, "SplitWhich", "-1"},          {0, "HowToSplit", "0"},        {0, "SplitRatio", "100"},
        {0, "UnitStyle", "HQGRID_AG"},    {0, "ShowGpNo", "1"},          {0, "GPType", "7"},
        {0, "BlockFlag", "601"},          {0, "ConceptBlockName", "稀土永磁"}, {0, "ZAFMode", "1"},
        {1, "SplitWhich", "0"},           {1, "HowToSplit", "1"},        {1, "ShowGpNo", "2"},
        {1, "IsLocked", "1"},             {1, "InitShowNum", "120"},     {1, "FxtYAxisEmpty", "1"},
        {1, "WndNum", "3"},               {1, "FXPeriod", "5"},          {1, "Formula01", "MA"},
        {1, "Formula03", "KDJ"},          {2, "SplitWhich", "0"},        {2, "HowToSplit", "-1"},
        {2, "SortNum", "14"},             {2, "NewSortOpt", "1,2,3,4,5,6,7,8,9"},
        {3, "SplitWhich", "2"},           {3, "Topic", "12"},            {4, "UnitStyle", ""},
        {4, "SplitWhich", "3"},           {5, "UnitStyle", "ZST_BIG"},   {5, "ShowGpNo", "0"},
        {5, "ZstYAxisEmpty", "2"},        {5, "SplitWhich", "1"},        {6, "SplitRatio", "33"},
        {6, "Url", "http://www.example.com/f10/xxxxxx.htm"},             {6, "SplitWhich", "5"},
        {7, "Url", "javascript:alert(1)"},  // not shown, but kept
        {8, "PyName", "myscript"},        {8, "Fixed_Height", "150"},    {8, "SplitWhich", "6"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Key(path, "STEP" + std::to_string(r.step), r.key), r.value) << r.step << " " << r.key;

    // Read again and saved, the file stays as it is; nobody is asked again.
    const std::string bytes = qtest::ReadFile(path);
    HeadlessLayout again;
    ASSERT_EQ(again.LoadLayoutFile("fix"), 1);
    EXPECT_EQ(DialogsShown(), 2);
    again.displayName = page.displayName;
    again.keyGuyToExtern = 1;
    ASSERT_TRUE(again.SaveLayoutFile(-1));
    EXPECT_EQ(qtest::ReadFile(path), bytes);
}

TEST_F(LayoutFileTest, UnitsWithoutTheirClassKeepTheirKeys) {
    ResetUnitClasses();  // placeholders only: nothing takes the settings
    ResetUnitAdapters();
    LoadFixture();
    page.displayName = "x";
    ASSERT_TRUE(page.SaveLayoutFile(-1));
    const std::string path = PagePath("fix");
    EXPECT_EQ(Key(path, "STEP1", "WndNum"), "3");
    EXPECT_EQ(Key(path, "STEP1", "Formula02"), "MACD");
    EXPECT_EQ(Key(path, "STEP1", "InitShowNum"), "120");
    EXPECT_EQ(Key(path, "STEP0", "GPType"), "6");
    EXPECT_EQ(Key(path, "STEP0", "BlockFlag"), "602");
    EXPECT_EQ(Key(path, "STEP2", "NewSortOpt"), "1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(Key(path, "STEP6", "Url"), "http://www.example.com/f10/xxxxxx.htm");
    EXPECT_EQ(Key(path, "STEP8", "PyName"), "myscript");
    EXPECT_EQ(Key(path, "STEP3", "Topic"), "12");
}

TEST_F(LayoutFileTest, PagesOfTheirKindAndOverLongerFiles) {
    // A user page of 3 units over a file of 5 steps.
    WritePage("five", "[DEAFULTGP]\nUnitNum=5\nName=五\nCmdNum=9\n[STEP3]\nUnitType=HQ_UNIT\n[STEP4]\nUnitType=HQ_UNIT\n");
    page.shortName = "five";
    page.displayName = "五个";
    page.CreateFirstUnit(ut::kHq, 0, 0, 0);
    ASSERT_EQ(page.SplitUnit(0, ut::kHq, 0, 1, 50, 1, 0), 1);
    ASSERT_EQ(page.SplitUnit(1, ut::kHq, 0, -1, 50, -5, 0), 1);
    ASSERT_TRUE(page.SaveLayoutFile(12));
    const std::string path = PagePath("five");
    EXPECT_EQ(Key(path, "DEAFULTGP", "UnitNum"), "3");
    EXPECT_EQ(Key(path, "DEAFULTGP", "CmdNum"), "12");
    EXPECT_EQ(Key(path, "DEAFULTGP", "Name"), "五个");
    EXPECT_EQ(Key(path, "STEP2", "ShowGpNo"), "-4");  // group -5
    EXPECT_EQ(Key(path, "STEP3", "UnitType"), "HQ_UNIT");
    EXPECT_EQ(Key(path, "STEP4", "UnitType"), "HQ_UNIT");
    HeadlessLayout back;
    ASSERT_EQ(back.LoadLayoutFile("five"), 1);
    EXPECT_EQ(back.area.table.count, 3);

    // A system page has neither Name nor CmdNum written, and lives in funcs\.
    HeadlessLayout sys;
    sys.pageKind = 1;
    sys.shortName = "sys";
    sys.displayName = "系统";
    sys.CreateFirstUnit(ut::kHq, 0, 0, 0);
    ASSERT_TRUE(sys.SaveLayoutFile(5));
    const std::string sysPath = g_AppPath + "funcs/sys.sp";
    EXPECT_EQ(Key(sysPath, "DEAFULTGP", "UnitNum"), "1");
    EXPECT_EQ(Key(sysPath, "DEAFULTGP", "Name"), "<none>");
    EXPECT_EQ(Key(sysPath, "DEAFULTGP", "CmdNum"), "<none>");
    EXPECT_FALSE(plat::FileExists(env.home() + "pad/sys.sp"));

    // The blank page and a page without units write nothing.
    HeadlessLayout blank;
    blank.shortName = "TMP";
    blank.CreateFirstUnit(ut::kHq, 0, 0, 0);
    EXPECT_TRUE(blank.SaveLayoutFile(-1));
    EXPECT_FALSE(plat::FileExists(env.home() + "pad/TMP.sp"));
    HeadlessLayout none;
    none.shortName = "none";
    EXPECT_TRUE(none.SaveLayoutFile(-1));
    EXPECT_FALSE(plat::FileExists(env.home() + "pad/none.sp"));
}

TEST_F(LayoutFileTest, AFailedWriteIsReported) {
    std::vector<std::string> logs;
    GetDataHooks().log = [&](const std::string& line) { logs.push_back(line); };
    plat::CreateFolders(env.home() + "pad/bad.sp");  // a folder where the file should be
    page.shortName = "bad";
    page.CreateFirstUnit(ut::kHq, 0, 0, 0);
    std::string why;
    EXPECT_FALSE(page.SaveLayoutFile(-1, &why));
    EXPECT_FALSE(why.empty());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("bad"), std::string::npos);
    ResetDataHooks();
}

}  // namespace
}  // namespace layouttest
