// The custom-layout factory against a test host: what each type and style
// builds, the first instrument, the set-up calls, locking, the K-line start
// values, and the constructor table later unit classes register in.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "controls/frame_hooks.h"
#include "core/globals.h"
#include "formula/formula_engine.h"
#include "modules/te_modules.h"
#include "platform/paths.h"
#include "units/base/module_host_unit.h"
#include "units/base/placeholder_unit.h"
#include "units/base/tv_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units_fixture.h"

using namespace unittest;

namespace {

// Builds units through the layout factory in slots of a test host's unit table and checks their
// class, style, instrument and the calls and messages they received. Tests go through Create, or
// Placeholder when they need the recording unit. The host's table keeps ownership, so a returned
// pointer dies with the next build in the same slot. SetUp must open the host before the first
// unit is made. The module registry, the formula engine and the class table are process-wide and
// are filled by the tests that need them.
class FactoryTest : public UnitsTest {
protected:
    void SetUp() override {
        UnitsTest::SetUp();
        ASSERT_TRUE(host.Open());
        g_AppPath = "/opt/qova/";
    }
    void TearDown() override {
        // The loop variable is a reference so that the null lands in the table itself. Units point
        // back to the host and its table, so they go before the window does; deleting a null slot
        // does nothing.
        for (UnitBase*& u : host.table.units) {
            delete u;
            u = nullptr;
        }
        host.DestroyWindow();
        g_AppPath.clear();
        UnitsTest::TearDown();
    }
    // Passes the slot's address, so the factory can delete the old unit and store the new one
    // there; the result is the same pointer as the slot.
    UnitBase* Create(int type, int style, int unitNo = 0, int initial = idx::kPingAn) {
        return CreateLayoutUnit(host, static_cast<std::int16_t>(initial), type, style, unitNo,
                                &host.table.units[unitNo]);
    }
    PlaceholderUnit* Placeholder(int type, int style, int unitNo = 0, int initial = idx::kPingAn) {
        return dynamic_cast<PlaceholderUnit*>(Create(type, style, unitNo, initial));
    }
    void UserList(std::vector<UserListEntry> list) {
        GetFrameHooks().userStockList = [list] { return list; };
    }

    TestHost host;
};

TEST_F(FactoryTest, WhatEachTypeBuilds) {
    struct Case {
        int type, style;
        const char* built;  // "", "placeholder", "module", "blank", "bare"
    };
    // Type -1 builds the bare base class when the style is -1 as well: -1/0 and -2/-1 give
    // nothing. Type 50 gives nothing as long as no module is registered for it, and 150 lies one
    // past the last module type, 149.
    const Case cases[] = {
        {0, 0, "placeholder"},  {8, 805, "placeholder"}, {22, 0, "placeholder"}, {46, 0, "placeholder"},
        {10, 0, ""},            {12, 0, ""},             {14, 0, ""},            {21, 0, ""},
        {47, 0, ""},            {24, 0, "module"},       {25, 0, "module"},      {49, 0, "module"},
        {37, 0, "blank"},       {-1, -1, "bare"},        {-1, 0, ""},            {-2, -1, ""},
        {50, 0, ""},            {150, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.style);
        delete host.table.units[1];
        host.table.units[1] = new UnitBase(nullptr);  // the factory deletes what the slot held
        UnitBase* u = Create(c.type, c.style, 1);
        // With an empty result this also proves the slot was cleared, not left pointing at the
        // deleted old unit.
        EXPECT_EQ(host.table.units[1], u);
        const std::string built = c.built;
        if (built.empty()) {
            EXPECT_EQ(u, nullptr);
            continue;
        }
        ASSERT_NE(u, nullptr);
        if (built == "placeholder") {
            auto* p = dynamic_cast<PlaceholderUnit*>(u);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->UnitType(), c.type);
        } else if (built == "module") {
            EXPECT_NE(dynamic_cast<ModuleHostUnit*>(u), nullptr);
        } else if (built == "blank") {
            EXPECT_NE(dynamic_cast<TV_UNIT*>(u), nullptr);
        } else {
            // typeid compares the exact class; a dynamic_cast to UnitBase would accept the
            // placeholder and the other derived units too.
            EXPECT_EQ(typeid(*u), typeid(UnitBase));
        }
        EXPECT_EQ(u->unitNo, 1);
        EXPECT_EQ(u->viewMode, 7u);
        EXPECT_EQ(u->unitTable, &host.table);
        EXPECT_EQ(u->ownerView, &host);
        EXPECT_EQ(u->inLayoutView, 1);
        EXPECT_EQ(u->reserved, 0);
        EXPECT_EQ(u->viewFlag, 0);
        EXPECT_EQ(u->IsPluginUnit(), 0);
        EXPECT_EQ(u->stockIndex, idx::kPingAn);
    }
}

TEST_F(FactoryTest, FixedIndexStyles) {
    struct Case {
        int type, style;
        int unitStyle;
        int stock;
    };
    // Type 0 drops the index style and stores 0, while type 1 keeps it: 53 and 102 both open
    // kShComposite, 55 and 104 both kSzHs300, a constant distance of 49. The last three rows are
    // ordinary styles, which leave the initial instrument alone.
    const Case cases[] = {
        {0, 53, 0, idx::kShComposite}, {0, 54, 0, idx::kSzComponent}, {0, 55, 0, idx::kSzHs300},
        {0, 56, 0, idx::kSme},         {0, 57, 0, idx::kGrowth},      {0, 58, 0, idx::kHangSeng},
        {1, 102, 102, idx::kShComposite}, {1, 104, 104, idx::kSzHs300}, {1, 107, 107, idx::kHangSeng},
        {0, 0, 0, idx::kPingAn},       {1, 100, 100, idx::kPingAn},    {3, 301, 301, idx::kPingAn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        UnitBase* u = Create(c.type, c.style);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->unitStyle, c.unitStyle);
        EXPECT_EQ(u->stockIndex, c.stock);
    }
}

TEST_F(FactoryTest, UserListStyles) {
    // Position in the list decides, not the first usable entry. In the last row 123456 is not
    // found, so 59 falls back to the initial kPingAn, yet 61 still reads the second entry and gets
    // kGrowth.
    const struct {
        std::vector<UserListEntry> list;
        int first, second;  // the instruments of 59 / 60 and of 61
    } lists[] = {
        {{}, idx::kPingAn, idx::kPingAn},
        {{{1, "600000"}}, idx::kPuFa, idx::kPingAn},
        {{{1, "600000"}, {0, "399006"}}, idx::kPuFa, idx::kGrowth},
        {{{1, "123456"}, {0, "399006"}}, idx::kPingAn, idx::kGrowth},  // an entry no longer in the store
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list.size());
        UserList(l.list);
        for (int style : {59, 60, 108, 109}) EXPECT_EQ(Create(style < 100 ? 0 : 1, style)->stockIndex, l.first);
        for (int style : {61, 110}) EXPECT_EQ(Create(style < 100 ? 0 : 1, style)->stockIndex, l.second);
    }
    EXPECT_EQ(Create(0, 59)->unitStyle, 0);
    EXPECT_EQ(Create(1, 110)->unitStyle, 110);
}

TEST_F(FactoryTest, SetUpCalls) {
    // Style 805 is passed on as 805 - 800 = 5, followed by the slot number 3. Comparing whole
    // vectors also fixes the number and order of the calls.
    EXPECT_EQ(Placeholder(8, 805, 3)->setupCalls,
              (std::vector<UnitSetupCall>{{UnitSetupOp::GridSetup, 1, 5, 3, &host, {}}}));
    EXPECT_EQ(Placeholder(22, 0)->setupCalls, (std::vector<UnitSetupCall>{{UnitSetupOp::RelatedList, 0, 0, 0, &host, {}}}));
    EXPECT_EQ(Placeholder(39, 0)->setupCalls, (std::vector<UnitSetupCall>{{UnitSetupOp::DisplayMode, 1, 0, 0, nullptr, {}}}));
    EXPECT_EQ(Placeholder(40, 0)->setupCalls, (std::vector<UnitSetupCall>{{UnitSetupOp::DisplayMode, 2, 0, 0, nullptr, {}}}));
    const UnitSetupCall noCaption{UnitSetupOp::CaptionButton, 0, 0, 0, nullptr, {}};
    // Builds the expected path from the g_AppPath set in SetUp. The number in the file name is 101
    // plus the slot: slot 2 gives gppage_103.htm, slot 0 gives hypage_101.htm; obpage.htm has
    // none.
    auto url = [](const char* file) { return UnitSetupCall{UnitSetupOp::UrlTemplate, 0, 1, 0, nullptr, std::string("/opt/qova/webs/") + file}; };
    EXPECT_EQ(Placeholder(44, 0, 2)->setupCalls, (std::vector<UnitSetupCall>{url("gppage_103.htm"), noCaption}));
    EXPECT_EQ(Placeholder(45, 0, 0)->setupCalls, (std::vector<UnitSetupCall>{url("hypage_101.htm"), noCaption}));
    EXPECT_EQ(Placeholder(46, 0, 4)->setupCalls, (std::vector<UnitSetupCall>{url("obpage.htm"), noCaption}));
    EXPECT_EQ(Placeholder(42, 0, 1)->setupCalls,
              (std::vector<UnitSetupCall>{{UnitSetupOp::IndustryMode, 0, 0, 0, nullptr, {}}, url("gppjpage_102.htm"), noCaption}));
    EXPECT_EQ(Placeholder(43, 0, 1)->setupCalls,
              (std::vector<UnitSetupCall>{{UnitSetupOp::IndustryMode, 1, 0, 0, nullptr, {}}, url("hypjpage_102.htm"), noCaption}));
    EXPECT_TRUE(Placeholder(2, 0)->setupCalls.empty());
}

TEST_F(FactoryTest, PluginUnits) {
    // A module's unit type is 50 plus its id: id 0 is type 50, id 1 is 51 and id 99 is 149.
    TEModuleEntry shown;
    shown.name = "行情插件";
    shown.id = 0;
    shown.followsStock = 1;
    ASSERT_NE(g_TEModuleRegistry.Register(shown), nullptr);
    TEModuleEntry last;
    last.name = "最后插件";
    last.id = 99;
    ASSERT_NE(g_TEModuleRegistry.Register(last), nullptr);
    TEModuleEntry menu;
    menu.name = "菜单插件";
    menu.kind = 1;
    menu.id = 1;
    ASSERT_NE(g_TEModuleRegistry.Register(menu), nullptr);

    auto* u = dynamic_cast<ModuleHostUnit*>(Create(50, 0));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->ModuleName(), "行情插件");
    EXPECT_EQ(u->IsPluginUnit(), 1);
    EXPECT_EQ(u->PluginFollowsStock(), 1);
    EXPECT_NE(u->ModuleEntry(), nullptr);
    EXPECT_EQ(Create(51, 0), nullptr);   // a menu plug-in is no unit module
    EXPECT_EQ(Create(149, 0), nullptr);  // EXTERN100_UNIT never builds
    // The registry still knows the name for 149, so the null above comes from the factory and not
    // from a failed registration.
    EXPECT_STREQ(g_TEModuleRegistry.FindModuleByType(149), "最后插件");
}

TEST_F(FactoryTest, LockedUnitsKeepTheirInstrument) {
    UnitBase* u = Create(2, 0);
    EXPECT_EQ(SetLayoutUnitStock(host, u, idx::kPuFa), 1);
    EXPECT_EQ(u->stockIndex, idx::kPuFa);
    // The lock is looked up at each call, by the unit's pointer in host.locked, so clearing the
    // list is enough to make the same unit accept a new instrument.
    host.locked.push_back(u);
    EXPECT_EQ(SetLayoutUnitStock(host, u, idx::kSme), 0);
    EXPECT_EQ(u->stockIndex, idx::kPuFa);
    EXPECT_EQ(SetLayoutUnitStock(host, nullptr, idx::kSme), 0);
    host.locked.clear();
    EXPECT_EQ(SetLayoutUnitStock(host, u, idx::kSme), 1);
    EXPECT_EQ(u->stockIndex, idx::kSme);
}

TEST_F(FactoryTest, KLineUnitsGetThePeriodAndTheMainIndicator) {
    ASSERT_EQ(FormulaEngineInit(plat::JoinPath(QOVA_SOURCE_DIR, "src/res/formulas/")), 1);
    const int macd = g_pFormulaCalc->GetIndexNo(0, "MACD");
    const int boll = g_pFormulaCalc->GetIndexNo(0, "BOLL");
    ASSERT_GE(macd, 0);
    ASSERT_GE(boll, 0);
    ASSERT_NE(macd, boll);
    struct Case {
        int type, period, indicator;
        std::vector<PlaceholderUnit::Received> expected;  // 2249 and 2250, in order
    };
    // -1 means nothing to send. Code 301 is the first built-in indicator and 301 + 19 = 320 is
    // BOLL; 300 and 323 fall outside the list on either side. The period goes out before the
    // indicator.
    const Case cases[] = {
        {1, -1, -1, {}},
        {1, 4, -1, {{2249, 4, 0}}},
        {1, 7, 301, {{2249, 7, 0}, {2250, static_cast<UINT>(macd), 0}}},
        {1, -1, 301 + 19, {{2250, static_cast<UINT>(boll), 0}}},
        {1, -1, 300, {}},         // no built-in indicator there
        {1, -1, 301 + 22, {}},
        {0, 4, 301, {}},          // only K-line units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.period << " " << c.indicator);
        host.periodCode = c.period;
        host.indicatorCode = c.indicator;
        PlaceholderUnit* u = Placeholder(c.type, c.type == 1 ? 100 : 0);
        ASSERT_NE(u, nullptr);
        std::vector<PlaceholderUnit::Received> got;
        for (const auto& r : u->received)
            if (r.message == 2249 || r.message == 2250) got.push_back(r);
        EXPECT_EQ(got, c.expected);
        // The instrument comes first.
        ASSERT_FALSE(u->received.empty());
        EXPECT_EQ(u->received.front().message, 5084u);
    }
    // An indicator the engine lacks is not sent.
    FormulaEngineExit();
    // Code 301 worked above, but with the engine gone it no longer resolves to an indicator
    // number, so 2250 must not go out.
    host.periodCode = -1;
    host.indicatorCode = 301;
    EXPECT_TRUE(Placeholder(1, 100)->ReceivedOf(2250).empty());
}

TEST_F(FactoryTest, RegisteredClassesReplaceThePlaceholders) {
    // Counts its own deletions through a pointer to the test's local, so every Chart must be gone
    // before the test body ends.
    struct Chart : UnitBase {
        explicit Chart(const UnitCreateInfo* i, int* gone) : UnitBase(i), gone_(gone) {}
        ~Chart() override { ++*gone_; }
        int* gone_;
    };
    int gone = 0;
    std::vector<UnitSetupCall> calls;
    // Both functions hold references to locals, which is why ResetUnitClasses has to run before
    // the test returns.
    ASSERT_TRUE(RegisterUnitClass(8, {[&gone](const UnitCreateInfo& i) -> UnitBase* { return new Chart(&i, &gone); },
                                      [&calls](UnitBase&, const UnitSetupCall& c) { calls.push_back(c); }}));
    EXPECT_FALSE(RegisterUnitClass(50, {}));
    EXPECT_FALSE(RegisterUnitClass(-1, {}));
    UnitBase* u = Create(8, 801, 2);
    ASSERT_NE(dynamic_cast<Chart*>(u), nullptr);
    EXPECT_EQ(calls, (std::vector<UnitSetupCall>{{UnitSetupOp::GridSetup, 1, 1, 2, &host, {}}}));
    Create(2, 0, 2);  // the slot's old unit is deleted
    EXPECT_EQ(gone, 1);

    // The same table serves other factories.
    UnitCreateInfo info = InfoFor(host, 8, 0, 0);
    // This unit never enters the host's table, so the unique_ptr owns it and the fixture will not
    // delete it.
    std::unique_ptr<UnitBase> other(CreateUnitOfType(info));
    EXPECT_NE(dynamic_cast<Chart*>(other.get()), nullptr);
    other.reset();
    EXPECT_EQ(gone, 2);

    ResetUnitClasses();
    EXPECT_NE(dynamic_cast<PlaceholderUnit*>(Create(8, 801, 2)), nullptr);
}

}  // namespace
