// The engine object: record layout, record addresses, formula files, user
// formulas, data loading through the callback and parameter sets.
#include <cstddef>

#include "calc_fixture.h"
#include "libs/calc/formula_file.h"
#include "platform/text.h"

namespace calctest {
namespace {

using calc::tag_INDEXINFO;

// Exercises the engine from formula text to computed line. Text enters through AddFormulaText,
// AutoImportExport or the files read by Init and becomes a record, which the tests read both as a
// struct and as raw bytes. calc_ takes its bars from SetData or LoadData, picks parameter values
// out of the record during Calculate and writes to buffers from AllocLine, so bars must be in
// place before a computation. Tests of persistence start another engine over the same folder and
// compare what it finds there.
TEST(CalcRecords, LayoutAsCallersReadIt) {
    // The layout has no padding: params runs from 73 to 1353, which is 1280 bytes or sixteen
    // entries of 80. The two text fields have four bytes each (2824 to 2828 and 2832 to 2836), so
    // the texts themselves come from GetParamDescText and GetUsageText. A new or resized field
    // moves everything behind it and breaks callers that use byte offsets.
    static_assert(sizeof(tag_INDEXINFO) == 2840);
    EXPECT_EQ(offsetof(tag_INDEXINFO, acronym), 3u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, fullName), 17u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, group), 67u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, flags), 68u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, paramCount), 72u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, params), 73u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, lineCount), 1353u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, lines), 1354u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, paramDescText), 2824u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, display), 2828u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, usageText), 2832u);
    EXPECT_EQ(offsetof(tag_INDEXINFO, state), 2836u);
    EXPECT_EQ(sizeof(calc::CalcBarRecord), 35u);
    EXPECT_EQ(sizeof(calc::tag_TREEINFO), 44u);
    EXPECT_EQ(calc::PeriodKindToOrder(7), 0);
    // The result is an index into the value sets of a parameter. Day bars, kind 4, use set 5, and
    // an unknown kind such as 99 falls back to that same set.
    EXPECT_EQ(calc::PeriodKindToOrder(4), 5);
    EXPECT_EQ(calc::PeriodKindToOrder(99), 5);
}

class EngineObjectTest : public EngineTest {};

// Reads an f32 of a record by byte offset, as the callers do.
float F32At(const tag_INDEXINFO* r, std::size_t off) {
    float f;
    // Copied bytewise because offsets such as 89 or 105 are not multiples of four, and a
    // dereferenced float pointer there would be misaligned.
    std::memcpy(&f, reinterpret_cast<const char*>(r) + off, 4);
    return f;
}

TEST_F(EngineObjectTest, RecordFieldsByOffset) {
    const tag_INDEXINFO* r = engine_.GetIndexInfo(0, "MACD");
    ASSERT_NE(r, nullptr);
    const char* base = reinterpret_cast<const char*>(r);
    EXPECT_STREQ(base + 3, "MACD");
    EXPECT_EQ(plat::GbkToUtf8(base + 17), "平滑异同平均");
    EXPECT_EQ(static_cast<unsigned char>(base[72]), 3);
    EXPECT_STREQ(base + 73, "SHORT");
    EXPECT_EQ(F32At(r, 73 + 16), 2.0f);     // min
    EXPECT_EQ(F32At(r, 73 + 20), 200.0f);   // max
    EXPECT_EQ(F32At(r, 73 + 24), 1.0f);     // step
    EXPECT_EQ(F32At(r, 73 + 28), 12.0f);    // default
    // 105 is 73 + 32: a parameter entry starts with a 16-byte name and four floats, then come
    // twelve values, one per set. The next entry begins 80 bytes later, so set 11 of LONG lies at
    // 73 + 80 + 32 + 44 = 229.
    EXPECT_EQ(F32At(r, 105), 12.0f);        // set 0
    EXPECT_EQ(F32At(r, 73 + 80 + 32 + 4 * 11), 26.0f);  // LONG, set 11
    EXPECT_EQ(static_cast<unsigned char>(base[1353]), 3);
    // Output entries are 28 bytes long with the name first, the colour at 20 and the width at 24,
    // so the second name is at 1354 + 28 = 1382.
    EXPECT_STREQ(base + 1354 + 28 * 1, "DEA");
    std::uint32_t colour, state;
    std::int32_t width;
    std::memcpy(&colour, base + 1354 + 20, 4);
    std::memcpy(&width, base + 1354 + 24, 4);
    std::memcpy(&state, base + 2836, 4);
    // A real colour fits in 24 bits, which leaves larger values free to mean that the formula
    // names no colour.
    EXPECT_GT(colour, 0xFFFFFFu);  // not set
    EXPECT_LT(width, 1);
    EXPECT_EQ(state & 0x1u, 1u);   // system formula
    // The mask joins 0x100, 0x40 and 0x20; the last is the deleted bit.
    EXPECT_EQ(state & 0x160u, 0u);
    // One "Param#" marker per parameter in the description.
    const std::string desc = engine_.GetParamDescText(r);
    EXPECT_EQ(calc::CountParamMarkers(desc), 3) << desc;
    EXPECT_FALSE(engine_.GetUsageText(r).empty());
}

TEST_F(EngineObjectTest, RecordsKeepTheirAddresses) {
    tag_INDEXINFO* first = engine_[0];
    tag_INDEXINFO* macd = engine_.GetIndexInfo(0, "MACD");
    const int macdNo = engine_.GetIndexNo(0, "MACD");
    // Records lie in one contiguous array in number order, so pointer arithmetic from record 0
    // reaches any of them.
    EXPECT_EQ(macd, first + macdNo);
    EXPECT_EQ(engine_.GetIndexInfo(0, macdNo), macd);
    const int before = engine_.GetIndexNum(0);
    // Many user formulas later the old records have not moved.
    for (int i = 0; i < 40; ++i) {
        std::string text = "FORMULA U" + std::to_string(i) + "\nTYPE 0\nCODE\nC+" + std::to_string(i) + ";\nEND\n";
        ASSERT_EQ(engine_.AddFormulaText(text), before + i);
    }
    EXPECT_EQ(engine_[0], first);
    EXPECT_EQ(engine_.GetIndexInfo(0, "MACD"), macd);
    tag_INDEXINFO* u5 = engine_.GetIndexInfo(0, "U5");
    ASSERT_NE(u5, nullptr);
    EXPECT_EQ(u5, first + before + 5);
    // The braces make an aligned copy. EXPECT_EQ takes its arguments by reference, and a reference
    // cannot bind to a field of a packed record.
    EXPECT_EQ(int{u5->number}, before + 5);
    // Deleting keeps the slot: same address, flag 0x20, no longer found by name.
    ASSERT_TRUE(engine_.DeleteFormula(0, before + 5));
    EXPECT_EQ(engine_.GetIndexInfo(0, before + 5), u5);
    EXPECT_TRUE(u5->state & calc::kStateDeleted);
    EXPECT_EQ(engine_.GetIndexNo(0, "U5"), -1);
    // The count includes the deleted slot. If it shrank, U6 and its successors would need new
    // numbers and the held pointers would name other formulas.
    EXPECT_EQ(engine_.GetIndexNum(0), before + 40);
    EXPECT_EQ(engine_.GetIndexInfo(0, "U6"), u5 + 1);
    // A value edited in place is used by the next computation.
    Market().bars["600000"] = MakeBars(30);
    calc_->LoadData("600000", 1, 4, -1, 0, 0);
    float* line = calc_->AllocLine(30);
    // Outputs without a buffer may be null, and Calculate still returns 0; only the first line is
    // looked at here.
    float* lines[3] = {line, nullptr, nullptr};  // one slot per MACD output
    float v = 3;
    // Offset 105 + 20 is set 5 of the first parameter, the set used for the day bars loaded above.
    // Another set would leave the result unchanged.
    std::memcpy(reinterpret_cast<char*>(macd) + 105 + 4 * 5, &v, 4);  // SHORT, day set
    ASSERT_EQ(calc_->Calculate(0, macdNo, lines), 0);
    // Saved now because the second Calculate writes into the same buffer.
    const float changed = line[29];
    v = 12;
    std::memcpy(reinterpret_cast<char*>(macd) + 105 + 4 * 5, &v, 4);
    ASSERT_EQ(calc_->Calculate(0, macdNo, lines), 0);
    EXPECT_NE(changed, line[29]);
    calc_->FreeLine(line);
}

TEST_F(EngineObjectTest, FailedCompilationKeepsTheFormulaWithFlag) {
    std::string err;
    int no = engine_.AddFormulaText("FORMULA BAD\nTYPE 0\nCODE\nX:MA(C,;\nEND\n", nullptr, &err);
    ASSERT_GE(no, 0);
    const tag_INDEXINFO* r = engine_.GetIndexInfo(0, no);
    EXPECT_TRUE(r->state & calc::kStateNotCompiled);
    EXPECT_NE(engine_.GetCompileError(0, no).find("第1行第8列"), std::string::npos) << engine_.GetCompileError(0, no);
    auto bars = MakeBars(10);
    calc_->SetData("600000", 1, 4, bars.data(), 10, 0, 0);
    float* line = calc_->AllocLine(10);
    float* lines[1] = {line};
    EXPECT_EQ(calc_->Calculate(0, no, lines), -1);
    EXPECT_FALSE(calc_->LastError().empty());
    calc_->FreeLine(line);
    // REFX marks the record as using future data.
    no = engine_.AddFormulaText("FORMULA FUT\nTYPE 0\nCODE\nREFX(C,2);\nEND\n");
    EXPECT_TRUE(engine_.GetIndexInfo(0, no)->state & calc::kStateFuture);
}

TEST_F(EngineObjectTest, UserFormulasPersistAndShippedFilesStayUntouched) {
    const std::string shipped = qtest::ReadFile(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/indicators.qfm");
    ASSERT_GE(engine_.AddFormulaText("FORMULA 我的线\nTYPE 0\nNAME 自编\nPARAM N 1 99 7 1\nCODE\nX:MA(C,N);\nEND\n"), 0);
    // A user version of a shipped formula replaces it in place.
    tag_INDEXINFO* ma = engine_.GetIndexInfo(0, "MA");
    // The number is taken before the override so that both the return value and the place after a
    // restart can be compared with it.
    const int maNo = engine_.GetIndexNo(0, "MA");
    ASSERT_EQ(engine_.AddFormulaText("FORMULA MA\nTYPE 0\nFLAGS MAIN\nPARAM M1 1 250 7 1\nCODE\nMA1:MA(C,M1);\nEND\n"), maNo);
    EXPECT_EQ(engine_.GetIndexInfo(0, "MA"), ma);
    EXPECT_EQ(int{ma->lineCount}, 1);
    // VOL comes from the shipped file, which must not change, so the deletion has to be remembered
    // in the user's folder for the second engine to honour it.
    ASSERT_TRUE(engine_.DeleteFormula(0, engine_.GetIndexNo(0, "VOL")));
    EXPECT_EQ(qtest::ReadFile(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/indicators.qfm"), shipped);

    calc::CMainCalcInterface again;
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    ASSERT_NE(again.Init(home_.str().c_str(), home_.str().c_str(), "", formulas.c_str()), 0);
    EXPECT_TRUE(again.LoadErrors().empty());
    const tag_INDEXINFO* mine = again.GetIndexInfo(0, "我的线");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(plat::GbkToUtf8(mine->fullName), "自编");
    EXPECT_FALSE(mine->state & calc::kStateSystem);
    EXPECT_EQ(int{again.GetIndexInfo(0, "MA")->lineCount}, 1);
    EXPECT_EQ(again.GetIndexNo(0, "MA"), maNo);  // same place as the shipped one
    EXPECT_EQ(again.GetIndexNo(0, "VOL"), -1);
    // The user file is GBK on disk.
    const std::string user = qtest::ReadFile(home_ / "formulas/user.qfm");
    EXPECT_NE(user.find(plat::Utf8ToGbk("我的线")), std::string::npos);
}

// Values edited in the records survive a restart; the shipped files stay as they are.
TEST_F(EngineObjectTest, EditedParameterValuesAreSavedAndReloaded) {
    // The record is packed: read values as copies.
    auto Value = [](const tag_INDEXINFO* r, int p, int set) { return float{r->params[p].value[set]}; };
    const std::string shippedPath = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/indicators.qfm";
    const std::string shipped = qtest::ReadFile(shippedPath);
    tag_INDEXINFO* macd = engine_.GetIndexInfo(0, "MACD");
    tag_INDEXINFO* kdj = engine_.GetIndexInfo(0, "KDJ");
    ASSERT_NE(macd, nullptr);
    ASSERT_NE(kdj, nullptr);
    const float kdjDefault = Value(kdj, 0, 4);
    macd->params[0].value[4] = 10;   // day set
    macd->params[2].value[0] = 7.5f; // one-minute set
    kdj->params[0].value[4] = 1e6f;  // beyond the maximum: not taken back
    // Saving succeeds although one KDJ value is out of range. That value costs only itself: the
    // MACD edits come back, and KDJ starts with its earlier value.
    ASSERT_TRUE(engine_.SaveParamValues());
    EXPECT_EQ(qtest::ReadFile(shippedPath), shipped);
    EXPECT_FALSE(qtest::ReadFile(home_ / "formulas/params.txt").empty());

    calc::CMainCalcInterface again;
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    ASSERT_NE(again.Init(home_.str().c_str(), home_.str().c_str(), "", formulas.c_str()), 0);
    const tag_INDEXINFO* m = again.GetIndexInfo(0, "MACD");
    EXPECT_EQ(Value(m, 0, 4), 10.0f);
    EXPECT_EQ(Value(m, 2, 0), 7.5f);
    EXPECT_EQ(Value(m, 1, 4), float{m->params[1].defValue});
    EXPECT_EQ(Value(again.GetIndexInfo(0, "KDJ"), 0, 4), kdjDefault);

    // Back to the defaults: nothing edited remains in the file.
    macd->params[0].value[4] = macd->params[0].defValue;
    macd->params[2].value[0] = macd->params[2].defValue;
    kdj->params[0].value[4] = kdjDefault;
    // Saving has to replace the earlier entries. If the old 10 stayed in the file, the third
    // engine would load it over the default.
    ASSERT_TRUE(engine_.SaveParamValues());
    calc::CMainCalcInterface third;
    ASSERT_NE(third.Init(home_.str().c_str(), home_.str().c_str(), "", formulas.c_str()), 0);
    EXPECT_EQ(Value(third.GetIndexInfo(0, "MACD"), 0, 4), float{macd->params[0].defValue});
}

TEST_F(EngineObjectTest, BadFormulaFilesGiveClearErrorsAndLoseNothing) {
    qtest::TempDir dir;
    const std::string bad =
        "FORMULA GOOD\nTYPE 0\nCODE\nC;\nEND\n"
        "FORMULA NOTYPE\nCODE\nC;\nEND\n"
        "FORMULA P\nTYPE 0\nPARAM N 5 1 3 1\nCODE\nC;\nEND\n"
        "FORMULA Q\nTYPE 7\nCODE\nC;\nEND\n"
        "stray line\n"
        "FORMULA OPEN\nTYPE 0\nCODE\nC;\n";
    dir.write("formulas/user.qfm", plat::Utf8ToGbk(bad));
    calc::CMainCalcInterface e;
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    // Refused blocks do not make Init fail; they are reported through LoadErrors while the good
    // ones load.
    ASSERT_NE(e.Init(dir.str().c_str(), dir.str().c_str(), "", formulas.c_str()), 0);
    auto errors = e.LoadErrors();
    // One error each for NOTYPE, for P with its minimum 5 above its maximum 1, for Q with type 7,
    // for the stray line, and for OPEN, which has no END.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("user.qfm:6:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("user.qfm:10:"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("TYPE"), std::string::npos) << errors[2];
    EXPECT_GE(e.GetIndexNo(0, "GOOD"), 0);
    EXPECT_EQ(e.GetIndexNo(0, "P"), -1);
    // Rewriting the user file keeps the refused blocks as they were.
    ASSERT_GE(e.AddFormulaText("FORMULA NEW\nTYPE 0\nCODE\nO;\nEND\n"), 0);
    const std::string after = qtest::ReadFile(dir / "formulas/user.qfm");
    EXPECT_NE(after.find("FORMULA NOTYPE\nCODE\nC;\nEND\n"), std::string::npos);
    EXPECT_NE(after.find("PARAM N 5 1 3 1"), std::string::npos);
    EXPECT_NE(after.find("stray line"), std::string::npos);
    EXPECT_NE(after.find("FORMULA OPEN"), std::string::npos);
    EXPECT_NE(after.find("FORMULA GOOD"), std::string::npos);
    // No shipped folder and no user file: Init fails.
    calc::CMainCalcInterface empty;
    qtest::TempDir none;
    EXPECT_EQ(empty.Init(none.str().c_str(), none.str().c_str(), "", (none.str() + "nothing/").c_str()), 0);
}

TEST_F(EngineObjectTest, ImportAndExportThroughFiles) {
    int type = -1, number = -1;
    qtest::TempDir dir;
    auto path = dir.write("x.qfm", plat::Utf8ToGbk("FORMULA 导入\nTYPE 1\nCODE\nC>O;\nEND\n"));
    ASSERT_EQ(engine_.AutoImportExport(0, path.c_str(), &type, &number), 1);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(engine_.GetIndexNo(1, "导入"), number);
    const std::string out = (dir / "macd.qfm").string();
    // Exporting passes type and number by value, while importing fills them in through pointers.
    // The written file is GBK, hence the conversion before the search.
    ASSERT_EQ(engine_.AutoImportExport(1, out.c_str(), 0, engine_.GetIndexNo(0, "MACD")), 1);
    const std::string text = plat::GbkToUtf8(qtest::ReadFile(out));
    EXPECT_NE(text.find("NAME 平滑异同平均"), std::string::npos);
    EXPECT_NE(text.find("DEA:EMA(DIF,MID);"), std::string::npos);
    EXPECT_EQ(engine_.AutoImportExport(0, (dir / "missing").c_str(), &type, &number), 0);
}

TEST_F(EngineObjectTest, TypeNamesTreeAndDialogHook) {
    ASSERT_GT(engine_.GetTypeNum(), 1);
    EXPECT_STREQ(engine_.GetTypeName(0), "其他类型");
    EXPECT_STREQ(engine_.GetTypeName(engine_.GetTypeNum()), "");
    // A null buffer only asks for the count; the caller then allocates and calls again. Type 0
    // gets no entry, so the count is one below GetTypeNum and the first id is 1.
    const int n = engine_.GetTreeInfo(nullptr, 0, -1);
    ASSERT_EQ(n, engine_.GetTypeNum() - 1);
    std::vector<calc::tag_TREEINFO> entries(static_cast<std::size_t>(n));
    ASSERT_EQ(engine_.GetTreeInfo(entries.data(), 0, -1), n);
    EXPECT_EQ(std::uint32_t{entries[0].id}, 1u);
    EXPECT_EQ(std::uint32_t{entries[0].parentId}, 0u);
    EXPECT_EQ(plat::GbkToUtf8(entries[0].name), engine_.GetTypeName(1));
    EXPECT_GT(engine_.GetTreeInfo(nullptr, 1, -1), 0);
    EXPECT_EQ(engine_.GetTreeInfo(nullptr, 2, -1), 0);
    EXPECT_EQ(engine_.PopupDlg(nullptr, 5), 0);  // no hook: nothing changes
    int seen = -1;
    engine_.SetDialogHook([&](calc::CMainCalcInterface&, void*, int type, int number, int set) {
        // Each argument gets its own decimal digit, so 1, 2, 3 must give 123 and swapped arguments
        // would show.
        seen = type * 100 + number * 10 + set;
        return 1;
    });
    EXPECT_EQ(engine_.PopupDlg(nullptr, 1, 2, 3), 1);
    EXPECT_EQ(seen, 123);
}

TEST_F(EngineObjectTest, LoadingGoesThroughTheCallback) {
    Market().bars["000001"] = MakeBars(40, 9);
    EXPECT_EQ(calc_->LoadData("000001", 0, 4, -1, 1, 100), 40);
    EXPECT_EQ(Market().lastParam, 100);  // the last argument reaches the callback
    int n = 0;
    const calc::CalcBarRecord* bars = calc_->GetData(&n);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(calc_->LoadData("000001", 0, 0, 10, 0, 0), 10);  // the latest 10 bars
    // Fetched again because the second LoadData replaced the 40 bars that the earlier pointer
    // referred to.
    bars = calc_->GetData(&n);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(float{bars[9].close}, float{Market().bars["000001"].back().close});
    calc::tag_NTime from{2011, 1, 1, 0, 0, 0, 0};
    calc::tag_NTime to{2011, 12, 31, 0, 0, 0, 0};
    EXPECT_EQ(calc_->LoadDataByTime("000001", 0, 4, from, to, 1, 0), 40);
    // Unknown instrument (−1) and a kind not served (0): no data, Calculate fails.
    EXPECT_EQ(calc_->LoadData("999999", 1, 4, -1, 0, 0), 0);
    // A failed load also drops the bars loaded before it, so a later Calculate fails instead of
    // using the previous instrument.
    EXPECT_EQ(calc_->GetData(&n), nullptr);
    EXPECT_EQ(calc_->LoadData("000001", 0, 12, -1, 0, 0), 0);
    float* line = calc_->AllocLine(10);
    float* lines[1] = {line};
    EXPECT_EQ(calc_->Calculate(0, 0, lines), -1);
    calc_->FreeLine(line);
    EXPECT_EQ(calc_->SetData("000001", 0, 4, nullptr, 5, 0, 0), 0);
}

TEST_F(EngineObjectTest, ParameterSetFollowsTheLoadedPeriod) {
    auto bars = MakeBars(30);
    const int no = engine_.GetIndexNo(0, "MA");
    tag_INDEXINFO* r = engine_.GetIndexInfo(0, no);
    // M1 in set 0 (1-minute) = 2, set 5 (day) = 3.
    float two = 2, three = 3;
    std::memcpy(reinterpret_cast<char*>(r) + 105, &two, 4);
    std::memcpy(reinterpret_cast<char*>(r) + 105 + 20, &three, 4);
    auto ma = [&](int period) {
        // The bars are the same on each call; only the period differs, so a different average can
        // come only from the chosen parameter set.
        calc_->SetData("600000", 1, static_cast<short>(period), bars.data(), 30, 0, 0);
        std::vector<float*> lines(4);
        for (auto& l : lines) l = calc_->AllocLine(30);
        EXPECT_EQ(calc_->Calculate(0, no, lines.data()), 0);
        float v = lines[0][29];
        for (auto* l : lines) calc_->FreeLine(l);
        return v;
    };
    const double c28 = bars[28].close, c29 = bars[29].close, c27 = bars[27].close;
    // Kind 7 maps to set 0, where M1 is 2, giving the mean of the last two closes; kind 4 maps to
    // set 5 with M1 of 3. The tolerance covers the rounding of the float output line.
    EXPECT_NEAR(ma(7), (c28 + c29) / 2, 1e-5);        // 1-minute bars: set 0
    EXPECT_NEAR(ma(4), (c27 + c28 + c29) / 3, 1e-5);  // day bars: set 5
}

}  // namespace
}  // namespace calctest
