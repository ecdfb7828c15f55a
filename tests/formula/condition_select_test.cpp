// 条件选股 over a real store and real day files: conditions added through the
// dialog's controls, last-bar and history runs with AND and OR, the hits in the
// 条件股 file byte for byte, a stopped run, an empty range, refusals; the scheme
// files; the screening range, its stored form and the 改变范围 dialog; and the
// block writer the run ends with.
#include "formula/condition_select_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "blocks/blocks_services.h"
#include "blocks/user_blocks.h"
#include "comm/login_session.h"
#include "core/bar_files.h"
#include "core/data_fixture.h"
#include "core/globals.h"
#include "core/market_categories.h"
#include "core/market_category_hooks.h"
#include "formula/desc_form_dlg.h"
#include "formula/formula_engine.h"
#include "formula/screen_range.h"
#include "platform/ctl_datetime.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using D = CConditionSelectDlg;

// tm_year counts from 1900 and tm_mon from 0, so 17 February 2012 goes in as 112, 1, 17. A
// tm_isdst of -1 leaves it to mktime to work out whether summer time applies on that day.
std::time_t LocalMidnight(int y, int m, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Five trading days; each instrument's bars as (open, close) pairs.
const std::uint32_t kDates[5] = {20120213, 20120214, 20120215, 20120216, 20120217};
// oc[i] belongs to kDates[i], so a new trading day needs a new entry in both. The market is part
// of the key: 000001 here is market 0, while SetUp also writes a 000001 in market 1 as the
// reference index.
struct Series {
    int market;
    const char* code;
    double oc[5][2];
};
// 000001: only the last bar rises.
// 002001: the last two bars rise.
// 600000: the last bar falls; 14 February rose, the other days fell.
// 300001 has no day file at all.
const Series kSeries[] = {
    {0, "000001", {{10.0, 9.8}, {9.8, 9.6}, {9.6, 9.5}, {9.5, 9.4}, {9.4, 9.9}}},
    {0, "002001", {{20.0, 19.5}, {19.5, 19.0}, {19.0, 18.9}, {18.9, 19.2}, {19.2, 19.6}}},
    {1, "600000", {{8.0, 7.9}, {7.9, 8.2}, {8.2, 8.1}, {8.1, 8.0}, {8.0, 7.8}}},
};

// COUNT(CLOSE>OPEN,N)=N holds when all of the last N bars rose. The third number of the PARAM line
// is the default, so N starts at 2: 002001 closes its last two bars at 19.2 and 19.6, both above
// the open, and matches, while 000001 fell on the bar before the last and counts only 1.
const char* const kFormulas =
    "FORMULA UPBAR\nTYPE 1\nNAME 阳线\nCODE\nCLOSE>OPEN;\nEND\n"
    "FORMULA DOWNBAR\nTYPE 1\nNAME 阴线\nCODE\nCLOSE<OPEN;\nEND\n"
    "FORMULA UPN\nTYPE 1\nNAME 连续阳线\nPARAM N 1 10 2 1\nDESC 连续 Param#1 天阳线\nCODE\nCOUNT(CLOSE>OPEN,N)=N;\nEND\n";

// The engine, the block lists, the hooks and the server time are globals, so a test's changes
// would leak into the next one. SetUp therefore resets before it installs, and TearDown puts back
// what SetUp or a stopped run changed.
class ConditionSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        plat::modal::Reset();
        ResetUserBlocks();
        ResetMarketCategoryHooks();
        InstallBlocksServices();
        InstallMarketCategories();
        for (const Series& s : kSeries) {
            std::vector<datatest::Bar> days;
            for (int i = 0; i < 5; ++i) {
                const double o = s.oc[i][0], c = s.oc[i][1];
                // The high and low lie 0.1 outside the body, so that each bar is consistent
                // whichever way it went: open 10.0 and close 9.8 give high 10.1 and low 9.7.
                days.push_back({kDates[i], o, std::max(o, c) + 0.1, std::min(o, c) - 0.1, c, 1.0e6f, 1000});
            }
            const std::string path = DayFilePath(s.market, s.code);
            plat::CreateFolders(plat::FolderOf(path));
            ASSERT_TRUE(plat::WriteFileReplace(path, datatest::BarFile(days, 100)));
        }
        // The reference index reaches the data date over more than 100 days, so
        // the local-data check passes without a word.
        std::vector<datatest::Bar> index;
        // Weekends are left out, as in a real day file. From Thursday 1 September 2011 to Friday
        // 17 February 2012 that makes 122 bars, which is above the 100 days the check wants.
        for (std::time_t t = LocalMidnight(2011, 9, 1); t <= LocalMidnight(2012, 2, 17); t += 86400) {
            std::tm tm{};
            localtime_r(&t, &tm);
            if (tm.tm_wday == 0 || tm.tm_wday == 6) continue;
            // Dates are stored as decimal yyyymmdd: 2012, 2, 17 becomes 20120000 + 200 + 17 =
            // 20120217, the same form as kDates.
            const auto date = static_cast<std::uint32_t>((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
            index.push_back({date, 2300, 2310, 2290, 2305, 1.0e9f, 100000});
        }
        const std::string indexPath = DayFilePath(1, "000001");
        ASSERT_TRUE(plat::WriteFileReplace(indexPath, datatest::BarFile(index, 100)));
        savedServerTime = g_ServerTime;
        // The server date is set to the day of the last bar in both the index and the stock files.
        // Moving one of the three without the others would make the local data look out of date.
        g_ServerTime = LocalMidnight(2012, 2, 17);
        ASSERT_EQ(FormulaEngineInit(plat::JoinPath(QOVA_SOURCE_DIR, "src/res/formulas/")), 1);
        std::string error;
        // The engine must be up before formulas can be added to it. They must also be there before
        // a dialog is opened, since the tests pick them from its combo.
        ASSERT_GE(g_pFormulaCalc->AddFormulaText(kFormulas, nullptr, &error), 0) << error;
        // The range: 自选股 holding the four instruments in this order.
        env.dir.write("blocknew/ZXG.blk", "0000001\n0002001\n1600000\n0300001\n");
        // The list was written straight to disk, so it has to be read in again. Each line is the
        // market digit followed by the six-digit code: 1600000 is 600000 in market 1.
        ReloadUserBlockLists();
        // The remembered formula belongs to the class and outlives a dialog. Without the reset a
        // dialog could open on the formula an earlier test picked, and the window test counts on
        // the first one in the list.
        D::RememberedFormula() = 0;
    }
    void TearDown() override {
        // Some tests never open a dialog, and the last-bar test has already destroyed its own.
        // Where there is one, it goes before the engine whose formulas it shows.
        if (dlg) {
            dlg->DestroyWindow();
            dlg.reset();
        }
        FormulaEngineExit();
        ResetUserBlocks();
        ResetMarketCategoryHooks();
        plat::modal::Reset();
        g_ServerTime = savedServerTime;
        // A cancel flag left set would carry over into the next test's calculations.
        g_CalcCancelled = 0;
    }

    D& Open() {
        dlg = std::make_unique<D>();
        // This is an EXPECT because the ASSERT macros return without a value and do not compile in
        // a function that returns a reference.
        EXPECT_TRUE(dlg->CreateModeless());
        // The range is set after creation so that it replaces whatever the dialog started with.
        // Kind 0, number 15 is the list written in SetUp, so a run goes over four instruments.
        dlg->range[0] = MakeRangeItem(0, 15, "自选股");
        dlg->rangeCount = 1;
        return *dlg;
    }
    // Picks a formula in the combo by its acronym, as the user would.
    void Pick(const char* acronym) {
        for (int i = 0; i < dlg->ItemCount(D::kFormulaId); ++i)
            if (dlg->ItemString(D::kFormulaId, i).rfind(std::string(acronym) + " ", 0) == 0) {
                ASSERT_TRUE(dlg->PickItem(D::kFormulaId, i));
                return;
            }
        FAIL() << "no formula " << acronym;
    }
    // The order matters: the edit boxes of the panel belong to the picked formula, so the value
    // can be typed only after Pick. A null firstValue leaves the value the formula already has.
    void Add(const char* acronym, int period = kPeriodDay, const char* firstValue = nullptr) {
        ASSERT_TRUE(dlg->PickItem(D::kPeriodId, period));
        Pick(acronym);
        if (firstValue) dlg->Panel()->EditOf(0)->SetWindowText(firstValue);
        dlg->ClickItem(D::kAddId);
    }
    std::vector<std::string> Codes(const std::vector<std::int16_t>& list) {
        std::vector<std::string> out;
        for (std::int16_t i : list) {
            const InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(i);
            // An index the store does not know becomes "?", so the comparison fails with a
            // readable list instead of reading through a null pointer.
            out.push_back(r ? std::string(r->code) : "?");
        }
        return out;
    }
    std::string Tjg() {
        const auto p = env.dir / "blocknew/TJG.blk";
        return std::filesystem::exists(p) ? qtest::ReadFile(p) : "<none>";
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const auto& m : env.messages) t.push_back(m.text);
        return t;
    }

    datatest::DataEnv env;
    std::unique_ptr<D> dlg;
    std::time_t savedServerTime = 0;
};

TEST_F(ConditionSelectTest, LastBarRunsJoinTheirConditionsAndWriteTheHits) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> conditions;  // acronym, first value
        bool orJoin;
        std::vector<std::string> hits;
        const char* file;
    } cases[] = {
        {"rising last bar", {{"UPBAR", nullptr}}, false, {"000001", "002001"}, "0000001\n0002001\n"},
        {"two rising bars (the default N)", {{"UPN", nullptr}}, false, {"002001"}, "0002001\n"},
        {"AND of both", {{"UPBAR", nullptr}, {"UPN", nullptr}}, false, {"002001"}, "0002001\n"},
        {"OR with a falling bar", {{"UPN", nullptr}, {"DOWNBAR", nullptr}}, true, {"002001", "600000"},
         "0002001\n1600000\n"},
        // Typed values go into the formula's own record: this one comes last.
        {"N typed as 1", {{"UPN", "1"}}, false, {"000001", "002001"}, "0000001\n0002001\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case that wrote nothing could pass on the file of the case before it.
        std::filesystem::remove(env.dir / "blocknew/TJG.blk");
        Open();
        for (const auto& [a, v] : c.conditions) Add(a, kPeriodDay, v);
        ASSERT_EQ(dlg->Conditions().size(), c.conditions.size());
        // The join is clicked for OR alone. The AND case relies on AND being what a new dialog
        // starts with: UPBAR matches 000001 and 002001, UPN matches 002001, and their intersection
        // is 002001.
        if (c.orJoin) dlg->ClickItem(D::kOrId);
        env.messages.clear();
        dlg->ClickItem(D::kRunId);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Texts().empty()) << Texts().front();
        // 300001 has no day file but still counts as an instrument of the range, so the
        // percentages below are taken over 4.
        EXPECT_EQ(dlg->GetItemText(D::kCountId), "4");
        EXPECT_EQ(Codes(dlg->Results()), c.hits);
        EXPECT_EQ(Tjg(), c.file);
        char hits[32];
        // Two hits read "2/50.0%" and one hit "1/25.0%".
        std::snprintf(hits, sizeof hits, "%d/%.1f%%", static_cast<int>(c.hits.size()), c.hits.size() * 100.0 / 4);
        EXPECT_EQ(dlg->GetItemText(D::kHitsId), hits);
        EXPECT_EQ(dlg->GetItemText(D::kStatusId), "选股完毕. ");
        EXPECT_EQ(dlg->Progress().GetPos(), 4);
        EXPECT_FALSE(dlg->Running());
        EXPECT_EQ(g_CalcCancelled, 0);
        // Each case needs a new dialog, because the conditions of the last one would otherwise
        // still be listed.
        dlg->DestroyWindow();
        dlg.reset();
    }
}

TEST_F(ConditionSelectTest, AHistoryRunSelectsOnAnyBarInsideTheDates) {
    Open();
    Add("UPBAR");
    dlg->ClickItem(D::kHistoryId);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_NE(env.messages[0].text.find("时间段内满足条件的含义是"), std::string::npos);
    EXPECT_TRUE(dlg->IsItemEnabled(D::kStartId));
    // Zeroed first, so that the time of day is midnight and only the date fields carry a value.
    plat::SystemTime from{}, to{};
    from.wYear = to.wYear = 2012;
    from.wMonth = to.wMonth = 2;
    from.wDay = 14;
    to.wDay = 15;
    dlg->ItemAs<plat::DateTimePicker>(D::kStartId)->SetTime(&from);
    dlg->ItemAs<plat::DateTimePicker>(D::kEndId)->SetTime(&to);
    dlg->ClickItem(D::kRunId);
    // Only 600000 rose on a day of 14..15 February; 000001 and 002001 rose later.
    EXPECT_EQ(Codes(dlg->Results()), (std::vector<std::string>{"600000"}));
    EXPECT_EQ(Tjg(), "1600000\n");
    // The dates the other way round are refused.
    dlg->ItemAs<plat::DateTimePicker>(D::kStartId)->SetTime(&to);
    dlg->ItemAs<plat::DateTimePicker>(D::kEndId)->SetTime(&from);
    env.messages.clear();
    // Calling the run directly gives its return value, which a button click would not; 0 stands
    // for a refused run here and in the tests below.
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"起始日期应在终至日期之前!"}));
}

TEST_F(ConditionSelectTest, ConditionsStayGroupedByPeriodAndAreListedSo) {
    Open();
    Add("UPBAR", 5);
    Add("UPN", 6);
    // The late daily condition goes in after the other daily one and ahead of the weekly one, so
    // its index is 1 and not 2.
    Add("DOWNBAR", 5);
    ASSERT_EQ(dlg->Conditions().size(), 3u);
    EXPECT_STREQ(dlg->Conditions()[0].acronym, "UPBAR");
    EXPECT_STREQ(dlg->Conditions()[1].acronym, "DOWNBAR");
    EXPECT_STREQ(dlg->Conditions()[2].acronym, "UPN");
    EXPECT_EQ(static_cast<int>(dlg->Conditions()[2].period), 6);
    EXPECT_EQ(static_cast<int>(dlg->Conditions()[2].paramCount), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(dlg->Conditions()[2].values[0]), 2.0f);
    EXPECT_EQ(dlg->ItemString(D::kListId, 0), "UPBAR () 日线");
    EXPECT_EQ(dlg->ItemString(D::kListId, 1), "DOWNBAR () 日线");
    EXPECT_EQ(dlg->ItemString(D::kListId, 2), "UPN (2) 周线");
    EXPECT_EQ(dlg->GetItemSel(D::kListId), 1) << "the inserted line is selected";
    EXPECT_TRUE(dlg->IsItemEnabled(D::kAndId));
    // Deleting down to one condition disables the join.
    dlg->SetItemSel(D::kListId, 0);
    dlg->ClickItem(D::kDeleteId);
    // The second click comes without a new selection, so the first deletion has to leave a row
    // selected. Three conditions become one.
    dlg->ClickItem(D::kDeleteId);
    EXPECT_EQ(dlg->Conditions().size(), 1u);
    EXPECT_FALSE(dlg->IsItemEnabled(D::kAndId));
}

TEST_F(ConditionSelectTest, AStoppedRunWritesNoBlock) {
    Open();
    Add("UPBAR");
    // 停止选股 is pressed as the run starts: the first pump takes it.
    dlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    EXPECT_TRUE(dlg->Results().empty());
    EXPECT_EQ(Tjg(), "<none>");
    EXPECT_EQ(dlg->GetItemText(D::kHitsId), "");
    EXPECT_EQ(dlg->Progress().GetPos(), 0);
    EXPECT_EQ(dlg->GetItemText(IDCANCEL), "关闭");
    EXPECT_TRUE(dlg->IsWindowVisible()) << "the stop does not close the window";
    // The stop works through a global flag, and the run must clear it on its way out or the next
    // calculation would find itself cancelled.
    EXPECT_EQ(g_CalcCancelled, 0);
}

TEST_F(ConditionSelectTest, RefusalsBeforeTheRun) {
    Open();
    env.messages.clear();
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    Add("UPBAR");
    dlg->rangeCount = 0;
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    // A range that holds nothing.
    dlg->range[0] = MakeRangeItem(0, 16, "条件股");
    dlg->rangeCount = 1;
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    // The range is still the empty one here, yet the message is the one about the period, so the
    // period is checked before the range is.
    ASSERT_TRUE(dlg->PickItem(D::kPeriodId, 8));
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"请加入选股条件!", "请选定选股范围!或选股范围中没有品种!",
                                                 "请选定选股范围!或选股范围中没有品种!",
                                                 "暂不支持此周期,请选择其它周期!"}));
    EXPECT_EQ(Tjg(), "<none>");
}

TEST_F(ConditionSelectTest, AFormulaThatDoesNotCompileIsRefusedWithItsReason) {
    std::string error;
    const int bad = g_pFormulaCalc->AddFormulaText("FORMULA BADF\nTYPE 1\nCODE\nCLOSE>>OPEN;\nEND\n", nullptr, &error);
    ASSERT_GE(bad, 0);
    // The reason is taken from the engine rather than written out, so the test checks that it is
    // passed on and does not depend on its wording.
    const std::string reason = g_pFormulaCalc->GetCompileError(1, bad);
    ASSERT_FALSE(reason.empty());
    Open();
    // A formula that does not compile is still listed and can be added as a condition; the refusal
    // comes at the run.
    Add("BADF");
    env.messages.clear();
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "条件公式[BADF]有错误,不能选股:\n" + reason);
    EXPECT_EQ(Tjg(), "<none>") << "an AND run would otherwise have selected everything";
}

TEST_F(ConditionSelectTest, SchemesSaveAndLoadAndAVersionZeroFileReadsAsFloats) {
    Open();
    Add("UPN", kPeriodDay, "3");
    Add("UPBAR", 6);
    // The handler must be in place before the click, because the click opens the modal box that
    // the handler answers.
    plat::modal::Handle([](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.GetWindow()->GetWindowText(), "保存条件");
        ctx.Press(IDOK);  // the default name
    });
    dlg->ClickItem(D::kSaveId);
    const std::string bytes = qtest::ReadFile(env.dir / "upn_upbar.cos");
    // The file is an 8-byte header and one 86-byte record per condition, 180 bytes for two.
    ASSERT_EQ(bytes.size(), 8u + 2 * 86);
    // Byte 0 is the join, byte 1 the version and byte 4 the count. The length 8 is given
    // explicitly because the literal begins with a zero byte and would otherwise make an empty
    // string.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x01\x00\x00\x02\x00\x00\x00", 8));
    EXPECT_EQ(std::string(bytes.c_str() + 8), std::string("UPN"));
    // Within a record the acronym is at 0, the parameter count at 14, the values from 18 and the
    // period at 82. The second record starts 86 bytes further on.
    EXPECT_EQ(datatest::At<std::int32_t>(bytes, 8 + 14), 1);
    EXPECT_FLOAT_EQ(datatest::At<float>(bytes, 8 + 18), 3.0f);
    EXPECT_EQ(datatest::At<std::int32_t>(bytes, 8 + 82), 5);
    EXPECT_EQ(datatest::At<std::int32_t>(bytes, 8 + 86 + 82), 6);

    // A version-0 file with an OR join, a stored integer 4 and an unknown acronym.
    std::string v0(8, '\0');
    v0[0] = 1;
    v0[4] = 2;
    std::string rec(86, '\0');
    std::memcpy(&rec[0], "UPN", 3);
    rec[14] = 1;
    // The value is stored as an integer. If its bits were read as a float they would give about
    // 5.6e-45, so the 4.0 expected below proves the conversion.
    rec[18] = 4;  // int32 4
    rec[82] = 5;
    v0 += rec;
    // Five bytes are copied so that the name has its terminator. The other fields stay as they
    // were for UPN, which leaves the acronym as the one difference.
    std::memcpy(&rec[0], "GONE\0", 5);
    v0 += rec;
    env.dir.write("old.cos", v0);
    int join = 0;
    std::vector<ConditionRecord> loaded;
    std::string err;
    ASSERT_TRUE(ReadConditionScheme((env.dir / "old.cos").string(), &join, &loaded, &err)) << err;
    EXPECT_EQ(join, 1);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(loaded[0].values[0]), 4.0f);
    // A count beyond the bytes is refused.
    v0[4] = 9;
    env.dir.write("short.cos", v0);
    EXPECT_FALSE(ReadConditionScheme((env.dir / "short.cos").string(), &join, &loaded, &err));

    // Loading through the chooser; the unknown acronym refuses the run.
    plat::modal::Handle([](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<CSchemeFileDlg*>(ctx.GetWindow());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->ItemCount(CSchemeFileDlg::kListId), 2) << "short.cos and upn_upbar.cos are .cos too";
        for (int i = 0; i < d->ItemCount(CSchemeFileDlg::kListId); ++i)
            if (d->ItemString(CSchemeFileDlg::kListId, i) == "old.cos") d->SetItemSel(CSchemeFileDlg::kListId, i);
        ctx.Press(IDOK);
    });
    std::filesystem::remove(env.dir / "short.cos");
    plat::modal::Reset();
    plat::modal::Handle([](plat::ModalContext& ctx) { ctx.Press(IDOK); });  // old.cos sorts first
    dlg->ClickItem(D::kLoadId);
    // The unknown acronym is loaded like any other condition; the run is what refuses it.
    ASSERT_EQ(dlg->Conditions().size(), 2u);
    EXPECT_EQ(dlg->ItemString(D::kListId, 0), "UPN (4) 日线");
    EXPECT_EQ(dlg->IsChecked(D::kOrId), BST_CHECKED);
    env.messages.clear();
    EXPECT_EQ(dlg->RunScreening(-1, 1), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"组合条件中有不存在的条件!"}));
}

TEST_F(ConditionSelectTest, HitsIntoAChosenBlockAfterTheClearOrAppendQuestion) {
    // An entry of the block list is 120 bytes, with the name in GBK at 0 and the file name without
    // its extension at 50. The rest stays zero, which also ends both strings.
    std::string entry(120, '\0');
    const std::string gbk = plat::Utf8ToGbk("我的");
    std::memcpy(&entry[0], gbk.data(), gbk.size());
    std::memcpy(&entry[50], "mine", 4);
    env.dir.write("blocknew/blocknew.cfg", entry);
    ASSERT_EQ(LoadUserBlockList(), 1);
    // The block must hold something beforehand, otherwise the question would not be asked.
    env.dir.write("blocknew/mine.blk", "1600000\n");
    Open();
    Add("UPBAR");
    // The chooser picks the user block (third line); Cancel on the question appends.
    plat::modal::Handle([](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<ChooseBlockDlg*>(ctx.GetWindow());
        ASSERT_NE(d, nullptr);
        d->SetItemSel(ChooseBlockDlg::kListId, 2);
        ctx.Press(IDOK);
    });
    env.answer = IDCANCEL;
    dlg->ClickItem(D::kToBlockId);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text.rfind("检测到这个板块内容不为空.", 0), 0u);
    // The old line stays first and the hits follow in the order of the range.
    EXPECT_EQ(qtest::ReadFile(env.dir / "blocknew/mine.blk"), "1600000\n0000001\n0002001\n");
    EXPECT_EQ(Tjg(), "<none>");
}

// ---- The block writer --------------------------------------------------------------------------

TEST_F(ConditionSelectTest, TheBlockWriterRewritesOrAppendsAndShowsTheBlock) {
    // The code alone would be ambiguous, since the reference index is also 000001; the market
    // tells them apart.
    const std::int16_t sz1 = static_cast<std::int16_t>(g_pStockDataManager->GetIndexByCode("000001", 0));
    const std::int16_t sh = static_cast<std::int16_t>(g_pStockDataManager->GetIndexByCode("600000", 1));
    std::vector<int> shown;
    // The hook holds a reference to the local vector, so it is cleared at the end of the test,
    // before the vector goes away.
    GetBlocksHooks().showBlockInGrid = [&](int block) { shown.push_back(block); };
    const std::int16_t list[] = {sh, -1, sz1};
    // Block -1 is the 条件股 file. The fourth argument asks for the block to be shown, and the last
    // one chooses between rewriting (1) and appending (0).
    EXPECT_EQ(WriteStocksToBlockFile(list, 3, -1, 1, 1), 1);
    EXPECT_EQ(Tjg(), "1600000\n0000001\n") << "negative entries are skipped";
    const std::int16_t more[] = {sz1, static_cast<std::int16_t>(g_pStockDataManager->GetIndexByCode("002001", 0))};
    EXPECT_EQ(WriteStocksToBlockFile(more, 2, -1, 0, 0), 1);
    EXPECT_EQ(Tjg(), "1600000\n0000001\n0002001\n") << "appending leaves what is there";
    EXPECT_EQ(shown, (std::vector<int>{-1})) << "only the shown write reaches the grid";
    EXPECT_EQ(g_BlockChanged[0], 1);
    EXPECT_EQ(WriteStocksToBlockFile(list, 0, -1, 0, 1), 1);
    EXPECT_EQ(Tjg(), "") << "a rewrite with no hits empties the block";
    EXPECT_EQ(WriteStocksToBlockFile(list, 3, 5, 0, 1), 0) << "no such user block";
    // 7 is neither of the two answers, so finding it unchanged shows that the variable was not
    // written.
    int replace = 7;
    EXPECT_EQ(SaveStocksToBlock(-1, &replace), 0) << "an empty block asks nothing";
    EXPECT_EQ(replace, 7);
    GetBlocksHooks().showBlockInGrid = nullptr;
}

// ---- The range ---------------------------------------------------------------------------------

TEST_F(ConditionSelectTest, TheStoredRangeAndItsDefaults) {
    RangeItem items[kScreenRangeMax];
    // No range has been stored yet, so the two default markets come back.
    EXPECT_EQ(LoadStartRange(items, kScreenRangeMax), 2);
    EXPECT_EQ(RangeText(items, 2), "上证Ａ股 深证Ａ股 ");
    EXPECT_EQ(static_cast<int>(items[1].number), 2);
    const std::string ini = plat::JoinPath(g_HomePath, "user.ini");
    // The file is GBK, as the profile functions write it.
    env.dir.write("user.ini", plat::Utf8ToGbk(
                  "[XGDomain]\nDomainNum=3\nFlag01=7\nWhich01=0\nName01=我的\nFlag02=9\nWhich02=1\nName02=坏\n"
                  "Flag03=3\nWhich03=4\nName03=概念\n"));
    // The items that remain move up: the third stored item lands in items[1].
    ASSERT_EQ(ScreenDomainStore::Load(items, kScreenRangeMax), 2) << "the item of kind 9 is skipped";
    EXPECT_EQ(RangeItemName(items[0]), "我的");
    EXPECT_EQ(static_cast<int>(items[1].kind), 3);
    EXPECT_EQ(static_cast<int>(items[1].number), 4);
    // Saving two after five leaves the older keys; DomainNum bounds the reading.
    env.dir.write("user.ini", "[XGDomain]\nDomainNum=5\nFlag05=1\nWhich05=3\nName05=x\n");
    ScreenDomainStore::Save(items, 2);
    EXPECT_EQ(plat::GetProfileInt(ini, "XGDomain", "DomainNum", -1), 2);
    // Saving numbers the keys afresh from 01, so the item read from Flag03 is now stored under
    // Flag02.
    EXPECT_EQ(plat::GetProfileInt(ini, "XGDomain", "Flag02", -1), 3);
    EXPECT_EQ(plat::GetProfileString(ini, "XGDomain", "Name02", ""), "概念");
    EXPECT_EQ(plat::GetProfileInt(ini, "XGDomain", "Flag05", -1), 1);
    EXPECT_EQ(ScreenDomainStore::Load(items, kScreenRangeMax), 2);
    // An emptied range is stored as 0 and the next dialog starts with the default.
    ScreenDomainStore::Save(items, 0);
    EXPECT_EQ(LoadStartRange(items, kScreenRangeMax), 2);
    EXPECT_EQ(RangeItemName(items[0]), "上证Ａ股");
}

TEST_F(ConditionSelectTest, TheRangeDialogTicksRowsAndGivesThemInListOrder) {
    Open();
    dlg->range[0] = MakeRangeItem(1, 3, "甘肃板块");
    dlg->range[1] = MakeRangeItem(0, 2, "深证Ａ股");
    dlg->rangeCount = 2;
    std::vector<std::uint16_t> startChosen;
    std::vector<int> images;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* r = dynamic_cast<CChangeRangeDlg*>(ctx.GetWindow());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetWindowText(), "改变范围");
        // The rows are filled by a message the dialog posts to itself, so before this pump the
        // list would still be empty.
        plat::EventLoop::Get().PumpMessages();  // the posted fill
        ASSERT_EQ(r->rowCount, kRangeCategoryCount + kRangeRegionCount);
        EXPECT_EQ(r->List()->GetItemText(19), "黑龙江");
        // These are copied out and compared after the dialog has closed. Categories come first and
        // regions after them from row 19, so region 3 is row 19 + 3 = 22.
        startChosen = {r->rowChosen[2], r->rowChosen[22], r->rowChosen[0]};
        images = {r->List()->GetItemImage(2), r->List()->GetItemImage(22), r->List()->GetItemImage(19),
                  r->List()->GetItemImage(0)};
        // Untick 深证Ａ股, tick 创业板 (row 14) with the space bar's toggle.
        r->List()->SelectItem(2);
        r->ToggleSelectedRow();
        r->List()->SelectItem(14);
        r->ToggleSelectedRow();
        EXPECT_EQ(r->List()->GetItemImage(2), 0);
        ctx.Press(IDOK);
    });
    dlg->ClickItem(D::kChangeRangeId);
    EXPECT_EQ(startChosen, (std::vector<std::uint16_t>{1, 1, 0}));
    EXPECT_EQ(images, (std::vector<int>{1, 1, 2, 0})) << "chosen, chosen, a region, a category";
    // The region was first in the range at the start, but the result follows the rows: 14 comes
    // before 22.
    ASSERT_EQ(dlg->rangeCount, 2);
    EXPECT_EQ(static_cast<int>(dlg->range[0].kind), 0);
    EXPECT_EQ(static_cast<int>(dlg->range[0].number), 14);
    EXPECT_EQ(static_cast<int>(dlg->range[1].kind), 1);
    EXPECT_EQ(static_cast<int>(dlg->range[1].number), 3);
    EXPECT_EQ(dlg->GetItemText(D::kRangeTextId), "创业板 甘肃板块 ");
    // OK also stores the new range in the user's profile, where the next dialog will find it.
    EXPECT_EQ(plat::GetProfileInt(plat::JoinPath(g_HomePath, "user.ini"), "XGDomain", "Which01", -1), 14);
}

TEST_F(ConditionSelectTest, SingleChoiceNeedsASelectedRow) {
    CChangeRangeDlg r;
    r.singleChoice = 1;
    bool stayed = false;
    std::string caption;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        plat::EventLoop::Get().PumpMessages();
        caption = ctx.GetWindow()->GetWindowText();
        // Index -1 applies the change to every row, so nothing is selected when OK arrives.
        r.List()->SetItemState(-1, 0, LVIS_SELECTED);
        // The command is sent straight to the dialog, so that it can turn OK down and stay open.
        r.SendMessage(WM_COMMAND, IDOK, 0);
        stayed = !ctx.Done();
        // Row 20 is the second region row, and so gives kind 1, number 1.
        r.List()->SelectItem(20);
        ctx.Press(IDOK);
    });
    EXPECT_EQ(r.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(caption, "选择分类或板块");
    ASSERT_EQ(r.itemCount, 1);
    EXPECT_EQ(static_cast<int>(r.items[0].kind), 1);
    EXPECT_EQ(static_cast<int>(r.items[0].number), 1);
    EXPECT_EQ(RangeItemName(r.items[0]), "新疆板块");
}

TEST_F(ConditionSelectTest, TheWindowAsItLooks) {
    Open();
    // The first formula of the list has two parameters; UPN has one.
    ASSERT_TRUE(dlg->Panel()->EditOf(1)->IsWindowVisible());
    Add("UPBAR");
    Add("UPN", 6);
    EXPECT_TRUE(dlg->Panel()->EditOf(0)->IsWindowVisible());
    EXPECT_FALSE(dlg->Panel()->EditOf(1)->IsWindowVisible()) << "a slot of the formula shown before";
    dlg->ClickItem(D::kRunId);
    // The repaint is asked for and then pumped, so the image holds the state after the run.
    dlg->Invalidate();
    plat::EventLoop::Get().PumpMessages();
    const plat::Bitmap& shot = dlg->ScreenImage();
    ASSERT_FALSE(shot.IsNull());
    shot.SavePng((qtest::ArtifactDir() / "condition_select.png").string());
    // The status text is painted red.
    bool red = false;
    plat::Window* status = dlg->GetDlgItem(D::kStatusId);
    // Both rectangles share one coordinate system, so subtracting the dialog's corner turns the
    // status box into pixel positions in the image.
    plat::Rect r = status->GetWindowRect();
    const plat::Rect w = dlg->GetWindowRect();
    for (int y = r.top - w.top; y < r.bottom - w.top && !red; ++y)
        for (int x = r.left - w.left; x < r.right - w.left && !red; ++x)
            red = shot.GetPixel(x, y) == RGB(240, 0, 0);
    EXPECT_TRUE(red);
}

}  // namespace
