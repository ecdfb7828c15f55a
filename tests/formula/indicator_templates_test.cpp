// Indicator templates and bindings: their files, the cleaning of what the files
// hold, and the template dialog's binding and management.
#include "formula/indicator_templates.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/globals.h"
#include "core/store_fixture.h"
#include "formula/formula_engine.h"
#include "formula/template_dlg.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "support/testutil.h"

namespace {

// A template record as the file holds it (period stored + 1).
std::string TemplateBytes(const char* name, int count, int filePeriod, std::vector<const char*> indicators) {
    // 32 bytes of name, 2 of count, 2 of period and ten indicator names of 32 make 356. Starting
    // from zeros leaves unused panes empty.
    std::string b(356, '\0');
    // A name of 32 bytes fills the field and leaves no terminator, so readers must stop at the
    // field's end.
    std::memcpy(&b[0], name, std::min<std::size_t>(std::strlen(name), 32));
    b[32] = static_cast<char>(count & 0xFF);
    b[33] = static_cast<char>((count >> 8) & 0xFF);
    // The caller passes the period as stored: 5 loads as 4, and 0 loads as -1. Both numbers are
    // written low byte first.
    b[34] = static_cast<char>(filePeriod & 0xFF);
    b[35] = static_cast<char>((filePeriod >> 8) & 0xFF);
    // At most ten names fit, since 36 + 32 x 10 = 356; callers must keep to that.
    for (std::size_t j = 0; j < indicators.size(); ++j)
        std::memcpy(&b[36 + 32 * j], indicators[j], std::min<std::size_t>(std::strlen(indicators[j]), 32));
    return b;
}

// Lays out 47 bytes: the market in byte 0, a zero in byte 1, 13 bytes of code from 2 and 32 bytes
// of template name from 15.
std::string BindingBytes(int market, const char* code, const char* name) {
    std::string b(47, '\0');
    b[0] = static_cast<char>(market);
    std::memcpy(&b[2], code, std::min<std::size_t>(std::strlen(code), 13));
    std::memcpy(&b[15], name, std::min<std::size_t>(std::strlen(name), 32));
    return b;
}

// Ends at the first zero or at the field's length, whichever comes first, so a full field without
// a terminator reads correctly.
std::string Name(const char* field, std::size_t n) { return std::string(field, strnlen(field, n)); }

class TemplatesTest : public ::testing::Test {
protected:
    // The tables and the formula engine are global, so they are emptied before and after every
    // test. The one test that needs the formula library starts it itself.
    void SetUp() override {
        plat::EventLoop::Get();
        ClearIndicatorTemplates();
        FormulaEngineExit();
        plat::modal::Reset();
    }
    void TearDown() override {
        ClearIndicatorTemplates();
        FormulaEngineExit();
        plat::modal::Reset();
    }
    std::string Home(const char* name) { return qtest::ReadFile(env.dir / name); }
    storetest::StoreEnv env;
};

// Nine records go in and four come out. Names are compared after trimming and without regard to
// case, and the first of a name wins.
TEST_F(TemplatesTest, LoadingCleansTheTableAndWritesItBack) {
    // The engine has to run before loading, because unknown indicator names are recognised against
    // its formulas.
    ASSERT_EQ(FormulaEngineInit(plat::JoinPath(QOVA_SOURCE_DIR, "src/res/formulas/")), 1);
    std::string file = TemplateBytes("  均线  ", 2, 5, {"MA", "MACD"}) +       // trimmed, period kind 4
                       TemplateBytes("均线", 1, 0, {"KDJ"}) +                 // a second of that name
                       TemplateBytes("Ma", 1, 0, {"MA"}) +                    // kept
                       TemplateBytes("MA", 1, 0, {"MA"}) +                    // differs in case only: dropped
                       TemplateBytes("空缺", 3, 0, {"MA", "MACD", ""}) +       // empty pane: dropped
                       TemplateBytes("无主图", 2, 0, {"", "VOL"}) +            // empty main chart: kept
                       TemplateBytes("未知", 3, 0, {"XYZ1", "XYZ2", "KDJ"}) +  // unknown names repaired
                       TemplateBytes("太多", 11, 0, {"MA"}) +                  // count out of range
                       TemplateBytes("", 1, 0, {"MA"});                       // no name
    env.WriteRaw("PriPack.dat", file);
    LoadIndicatorTemplates();
    ASSERT_EQ(g_PriPackCount, 4);
    EXPECT_EQ(Name(g_PriPacks[0].name, 32), "均线");
    EXPECT_EQ(g_PriPacks[0].period, 4);
    EXPECT_EQ(Name(g_PriPacks[1].name, 32), "Ma");
    EXPECT_EQ(g_PriPacks[1].period, -1);
    EXPECT_EQ(Name(g_PriPacks[2].name, 32), "无主图");
    // The two unknown names become MA and MACD, while the valid KDJ in the third pane stays.
    EXPECT_EQ(Name(g_PriPacks[3].indicators[0], 32), "MA");
    EXPECT_EQ(Name(g_PriPacks[3].indicators[1], 32), "MACD");
    EXPECT_EQ(Name(g_PriPacks[3].indicators[2], 32), "KDJ");
    // The cleaned table is the file now, periods stored + 1.
    const std::string saved = Home("PriPack.dat");
    ASSERT_EQ(saved.size(), 4u * 356u);
    // Byte 34 is the low byte of the period: 4 goes back as 5, and in the second record -1 goes
    // back as 0.
    EXPECT_EQ(saved[34], 5);
    EXPECT_EQ(saved[356 + 34], 0);
}

// A missing file, an empty one and a misshapen one are three different cases, and the defaults
// step in for the first alone.
TEST_F(TemplatesTest, DefaultsAndMisshapenFiles) {
    // No PriPack.dat: the shipped defaults become it.
    env.WriteRaw("PriPack_def.dat", TemplateBytes("默认", 1, 0, {"MA"}));
    LoadIndicatorTemplates();
    EXPECT_EQ(g_PriPackCount, 1);
    EXPECT_EQ(Home("PriPack.dat").size(), 356u);
    // An empty file (an empty table saved) is not replaced by the defaults.
    env.WriteRaw("PriPack.dat", "");
    LoadIndicatorTemplates();
    EXPECT_EQ(g_PriPackCount, 0);
    // A length that is not whole records leaves the table empty and the file alone.
    env.WriteRaw("PriPack.dat", TemplateBytes("甲", 1, 0, {"MA"}) + "xx");
    LoadIndicatorTemplates();
    EXPECT_EQ(g_PriPackCount, 0);
    // 356 + 2 bytes, still there: loading did not write the empty table over a file it could not
    // read.
    EXPECT_EQ(Home("PriPack.dat").size(), 358u);
    // Sixty records: the first fifty.
    std::string many;
    // The names all differ, so none is dropped as a duplicate and the limit of fifty alone decides
    // the count.
    for (int i = 0; i < 60; ++i) many += TemplateBytes(("T" + std::to_string(i)).c_str(), 1, 0, {"MA"});
    env.WriteRaw("PriPack.dat", many);
    LoadIndicatorTemplates();
    EXPECT_EQ(g_PriPackCount, 50);
    EXPECT_EQ(Name(g_PriPacks[49].name, 32), "T49");
}

TEST_F(TemplatesTest, BindingsNeedTheirTemplate) {
    env.WriteRaw("PriPack.dat", TemplateBytes("均线", 1, 0, {"MA"}));
    env.WriteRaw("PriBand.dat", BindingBytes(1, "600000", "均线") + BindingBytes(0, "000001", "不在") +
                                    BindingBytes(0, " ", "均线") + BindingBytes(31, "00700 ", "均线"));
    LoadIndicatorTemplates();
    // Bindings are checked against the template table, so the templates must be loaded first.
    LoadIndicatorBindings();
    // The binding to an unknown template and the one with a blank code are dropped. The code
    // "00700 " is kept and loses its trailing blank.
    ASSERT_EQ(g_PriBandCount, 2);
    EXPECT_EQ(Name(g_PriBands[1].code, 13), "00700");
    EXPECT_EQ(Home("PriBand.dat").size(), 2u * 47u);
    InstrumentRecord r{};
    std::strcpy(r.code, "00700");
    r.market = 31;
    EXPECT_EQ(FindIndicatorBinding(r), 1);
    r.market = 1;
    // The same code in another market finds nothing: a binding belongs to the pair of market and
    // code.
    EXPECT_EQ(FindIndicatorBinding(r), -1);
}

TEST_F(TemplatesTest, ManagementDeletesATemplateWithItsBindingsAndCancelRestores) {
    env.WriteRaw("PriPack.dat", TemplateBytes("甲", 1, 0, {"MA"}) + TemplateBytes("乙", 1, 0, {"MA"}));
    env.WriteRaw("PriBand.dat", BindingBytes(1, "600000", "甲") + BindingBytes(0, "000001", "乙") +
                                    BindingBytes(0, "000002", "甲"));
    LoadIndicatorTemplates();
    LoadIndicatorBindings();
    ASSERT_EQ(g_PriBandCount, 3);
    // Sets up the handler for the next dialog: delete the first row, then press the given button.
    // It runs later, inside DoModal, so the button is captured by value.
    auto deleteFirst = [](INT_PTR end) {
        plat::modal::Handle([end](plat::ModalContext& c) {
            auto* dlg = dynamic_cast<plat::Dialog*>(c.GetWindow());
            ASSERT_NE(dlg, nullptr);
            dlg->PickItem(CIndicatorTemplateDlg::kListId, 0);
            c.Press(CIndicatorTemplateDlg::kDeleteId);
            // The list shrinks at once, before the dialog ends. Whether the deletion lasts depends
            // on the closing button.
            EXPECT_EQ(dlg->ItemCount(CIndicatorTemplateDlg::kListId), 1);
            c.Press(static_cast<UINT>(end));
        });
    };
    {
        deleteFirst(IDCANCEL);
        CIndicatorTemplateDlg dlg;
        dlg.SetMode(0, 0);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Cancel brings back the template and both of its bindings.
        EXPECT_EQ(g_PriPackCount, 2);
        EXPECT_EQ(g_PriBandCount, 3);
    }
    {
        deleteFirst(IDOK);
        CIndicatorTemplateDlg dlg;
        dlg.SetMode(0, 0);
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    ASSERT_EQ(g_PriPackCount, 1);
    EXPECT_EQ(Name(g_PriPacks[0].name, 32), "乙");
    // Two of the three bindings named the deleted template, so the one of 000001 is left.
    ASSERT_EQ(g_PriBandCount, 1);
    EXPECT_EQ(Name(g_PriBands[0].code, 13), "000001");
    // One template record and one binding record: OK also writes both files.
    EXPECT_EQ(Home("PriPack.dat").size(), 356u);
    EXPECT_EQ(Home("PriBand.dat").size(), 47u);
}

}  // namespace
