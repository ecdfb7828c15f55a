// The module-host unit: its child window over the unit, the plug-in calls with
// the unit's instance number, layout-setting mode, missing modules, the market
// refresh a module asks for, built-in adapters and the group message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "modules/component_host_wnd.h"
#include "modules/te_modules.h"
#include "platform/clock.h"
#include "support/testutil.h"
#include "units/base/module_host_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units_fixture.h"

using namespace unittest;

namespace {

// A plug-in that records its calls: the function, its arguments, the instance.
struct FakePlugin {
    // One recorded call. Arguments fill a, b, c in order and unused ones stay 0, so an arrange to
    // 300 x 200 reads {"arrange", 300, 200, 0, instance}. The defaulted equality lets tests
    // compare whole call lists, which also catches extra calls.
    struct Call {
        std::string fn;
        long long a = 0, b = 0, c = 0;
        int instance = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
    int showAnswer = 1;
    HWND shownIn = nullptr;
    bool windowAliveAtExit = false;

    // Builds a registry entry whose callbacks all write into this object. They capture its
    // address, so the plug-in must stay in place and outlive each unit that uses the entry.
    TEModuleEntry Entry(const std::string& name, int id, std::uint8_t refresh = 0) {
        TEModuleEntry e;
        e.name = name;
        e.id = id;
        e.refresh = refresh;
        e.TE_ShowModule = [this](HWND parent, char* buffer, int instance) {
            shownIn = parent;
            buffer[0] = 'x';  // the module may write here
            calls.push_back({"show", 0, 0, 0, instance});
            return showAnswer;
        };
        e.TE_ExitModule = [this](int instance) {
            // Looks the window up during the exit call itself, since afterwards it could no longer
            // be told which of the two ended first.
            windowAliveAtExit = plat::Window::FromHandle(shownIn) != nullptr;
            calls.push_back({"exit", 0, 0, 0, instance});
            return 1;
        };
        e.TE_ArrangeWnd = [this](int w, int h, int instance) {
            calls.push_back({"arrange", w, h, 0, instance});
            return 1;
        };
        e.TE_SetCurrentGPCode = [this](int market, const InstrumentRecord* r, int instance) {
            // A null record is noted as -1, which cannot be mistaken for position 0.
            calls.push_back({"stock", market, r ? r->position : -1, 0, instance});
            return 1;
        };
        e.TE_ProcMsg = [this](UINT m, UINT wp, int lp, int instance) {
            calls.push_back({"msg", m, wp, lp, instance});
            // An answer that no test expects back from the unit, so a module's answer leaking
            // through ProcessMsg would show.
            return 55;
        };
        return e;
    }
    std::vector<Call> Of(const std::string& fn) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.fn == fn) out.push_back(c);
        return out;
    }
};

class ModuleHostTest : public UnitsTest {
protected:
    void SetUp() override {
        UnitsTest::SetUp();
        // The host window must exist before a unit is made, as it becomes the parent of the module
        // window. Registering the plug-in under this name is what lets Make find it.
        ASSERT_TRUE(host.Open());
        ASSERT_NE(g_TEModuleRegistry.Register(plugin.Entry("插件A", 0)), nullptr);
    }
    void TearDown() override {
        // The unit goes first, while the parent of its module window still exists; only then is
        // the host destroyed. The main frame handle is cleared because the refresh test points it
        // at this host.
        unit.reset();
        host.DestroyWindow();
        g_pMainFrame = nullptr;
        UnitsTest::TearDown();
    }
    ModuleHostUnit& Make(const std::string& name, int unitNo = 3, int inLayoutView = 1, int type = 50) {
        UnitCreateInfo info = InfoFor(host, type, unitNo, inLayoutView);
        // The new unit is built before the old one is destroyed, so a second Make without a reset
        // has both alive for a moment. References from the earlier Make dangle afterwards.
        unit = std::make_unique<ModuleHostUnit>(&info, name);
        return *unit;
    }
    // Takes a position and a size, whereas the plat::Rect values compared in the tests hold right
    // and bottom edges.
    int Rect(int x, int y, int w, int h) {
        return unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(x, y), UnitRectLParam(w, h));
    }
    plat::Rect ModuleWindowRect() const { return unit->HostWindow()->GetRectInParent(); }

    TestHost host;
    FakePlugin plugin;
    std::unique_ptr<ModuleHostUnit> unit;
};

TEST_F(ModuleHostTest, ModuleWindowFollowsTheUnit) {
    ModuleHostUnit& u = Make("插件A");
    ComponentHostWnd* wnd = u.HostWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetParent(), &host);
    EXPECT_EQ(wnd->GetDlgCtrlID(), 33658u);
    EXPECT_EQ(wnd->ClassName(), "SysHeader32");
    EXPECT_EQ(plugin.shownIn, wnd->hwnd());
    // Creating the unit is enough to show the module; no rectangle has been set yet. Instance 104
    // is unit 3 in the layout view.
    EXPECT_EQ(plugin.Of("show"), (std::vector<FakePlugin::Call>{{"show", 0, 0, 0, 104}}));
    EXPECT_EQ(u.ModuleShown(), 1);

    struct Case {
        int x, y, w, h;
        plat::Rect window;
        int tooSmall;
    };
    // The module window needs at least 120 x 100. At 119 wide or 99 high it shrinks to an empty
    // rectangle at the unit's corner; at exactly 120 x 100 from (30, 40) it reaches (150, 140).
    const Case cases[] = {
        {30, 40, 119, 400, {30, 40, 30, 40}, 1},
        {30, 40, 120, 100, {30, 40, 150, 140}, 0},
        {30, 40, 300, 99, {30, 40, 30, 40}, 1},
        {0, 0, 400, 300, {0, 0, 400, 300}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 1000 + c.h);
        plugin.calls.clear();
        // Hidden before each move, otherwise the visibility check below would pass on the state
        // left by the previous case.
        wnd->ShowWindow(SW_HIDE);
        EXPECT_EQ(Rect(c.x, c.y, c.w, c.h), 1);
        EXPECT_EQ(ModuleWindowRect(), c.window);
        EXPECT_TRUE(wnd->IsWindowVisible());  // both moves show the window
        EXPECT_EQ(u.TooSmall(), c.tooSmall);
        // The module is told the unit's full size even when its window has been collapsed.
        EXPECT_EQ(plugin.calls, (std::vector<FakePlugin::Call>{{"arrange", c.w, c.h, 0, 104}}));
    }
}

TEST_F(ModuleHostTest, PaintsOnlyWhileTheModuleDoesNotCoverIt) {
    ModuleHostUnit& u = Make("插件A");
    const COLORREF marker = RGB(1, 2, 3);
    Rect(20, 20, 200, 150);
    // A marker colour over the whole host image shows exactly which pixels a paint touches.
    host.BackingImage().Fill(marker);
    // At 200 x 150 the module window covers the unit, so the unit answers 0 and draws nothing.
    EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 0);
    EXPECT_EQ(host.BackingPixel(100, 100), marker);

    Rect(20, 20, 110, 150);  // too narrow: the unit paints its background
    EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 1);
    EXPECT_EQ(host.BackingPixel(100, 100), SchemeColor(0));
    // The unit starts at x = 20 and is 110 wide, so 129 is its last column and 130 the first one
    // outside.
    EXPECT_EQ(host.BackingPixel(129, 100), SchemeColor(0));
    EXPECT_EQ(host.BackingPixel(130, 100), marker);  // never outside its rectangle
}

TEST_F(ModuleHostTest, MessagesReachTheModuleThenTheBase) {
    ModuleHostUnit& u = Make("插件A");
    Rect(0, 0, 300, 200);
    // Drops the show and arrange calls of the set-up, so the lists below hold only what each
    // message causes.
    plugin.calls.clear();
    EXPECT_EQ(u.ProcessMsg(UNIT_SET_STOCK, idx::kPuFa, 0), 1);
    const int position = Record(idx::kPuFa)->position;  // the record itself, with its market byte
    // A stock change arrives through the module's stock function alone; the exact list shows that
    // it is not passed to TE_ProcMsg as well.
    EXPECT_EQ(plugin.calls, (std::vector<FakePlugin::Call>{{"stock", 1, position, 0, 104}}));

    plugin.calls.clear();
    // The date messages go both ways: the module sees them, and the base stores and returns the
    // date. The unit's answers are 1, 20240301 and 0, never the plug-in's 55.
    EXPECT_EQ(u.ProcessMsg(UNIT_SET_HISDATE, 20240301, 0), 1);
    EXPECT_EQ(u.ProcessMsg(UNIT_GET_HISDATE, 0, 0), 20240301);  // the base's answer, not the module's
    EXPECT_EQ(u.ProcessMsg(WM_KEYDOWN, 13, 0), 0);
    EXPECT_EQ(plugin.calls, (std::vector<FakePlugin::Call>{{"msg", 5095, 20240301, 0, 104},
                                                           {"msg", 5096, 0, 0, 104},
                                                           {"msg", WM_KEYDOWN, 13, 0, 104}}));
    plugin.calls.clear();
    EXPECT_EQ(u.ProcessMsg(UNIT_REPLY, 3, 1), 1);
    EXPECT_TRUE(plugin.calls.empty());  // the plain adapter keeps replies to itself
}

TEST_F(ModuleHostTest, EndsTheModuleBeforeItsWindowGoes) {
    Make("插件A");
    // The handle is saved now because the unit that owns the window is gone after the reset.
    const HWND wnd = unit->HostWindow()->hwnd();
    unit.reset();
    EXPECT_EQ(plugin.Of("exit"), (std::vector<FakePlugin::Call>{{"exit", 0, 0, 0, 104}}));
    EXPECT_TRUE(plugin.windowAliveAtExit);
    EXPECT_EQ(plat::Window::FromHandle(wnd), nullptr);
    // The control id is free again too, so the host has no stale child left.
    EXPECT_EQ(host.GetDlgItem(33658), nullptr);
}

TEST_F(ModuleHostTest, InstanceNumberByHost) {
    struct Case {
        int unitNo, inLayoutView, instance;
    };
    // The instance is the unit number plus 1, with 100 more in the layout view: unit 3 gives 104
    // there and 4 elsewhere, unit 0 gives 101 and 1.
    for (const Case& c : {Case{3, 1, 104}, Case{3, 0, 4}, Case{0, 1, 101}, Case{0, 0, 1}}) {
        plugin.calls.clear();
        Make("插件A", c.unitNo, c.inLayoutView);
        EXPECT_EQ(unit->Adapter()->InstanceId(), c.instance);
        // Stops the test before calls[0] is read from an empty list.
        ASSERT_FALSE(plugin.calls.empty());
        // The first call already carries the number, so it has to be settled before the module is
        // shown.
        EXPECT_EQ(plugin.calls[0].instance, c.instance);
        unit.reset();
    }
}

TEST_F(ModuleHostTest, LayoutSettingModeShowsThePlaceholderText) {
    host.settingMode = true;
    ModuleHostUnit& u = Make("插件A");
    Rect(40, 30, 360, 240);
    // The unit is large enough for the module, so it is the setting mode that collapses the window
    // here, and the unit has to paint itself.
    EXPECT_EQ(ModuleWindowRect(), (plat::Rect{40, 30, 40, 30}));
    EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 1);
    // Cuts out just the unit, so the coordinates below are relative to its corner and the centre
    // of 360 x 240 is (180, 120).
    plat::Bitmap shot = host.BackingImage().Copy(plat::Rect{40, 30, 400, 270});
    shot.SavePng((qtest::ArtifactDir() / "module_unit_setting_mode.png").string());
    const plat::Rect ink = ctltest::Ink(shot, SchemeColor(0));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_EQ(ctltest::CountColor(shot, SchemeColor(9)) > 0, true);
    // One line, centred both ways.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 180, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 120, 3);
    // A height below 24 pixels rules out a second line of text.
    EXPECT_LT(ink.Height(), 24);

    // Leaving the mode shows the module again at the next rectangle.
    host.settingMode = false;
    // The rectangle is sent again although it has not changed, because the switch of mode takes
    // effect when a rectangle arrives.
    Rect(40, 30, 360, 240);
    EXPECT_EQ(ModuleWindowRect(), (plat::Rect{40, 30, 400, 270}));
    EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 0);

    // The composite view has no such mode.
    host.settingMode = true;
    // This replaces the unit that u refers to, so the checks below go through the unit pointer.
    Make("插件A", 3, 0);
    Rect(40, 30, 360, 240);
    EXPECT_EQ(ModuleWindowRect(), (plat::Rect{40, 30, 400, 270}));
    EXPECT_EQ(unit->ProcessMsg(UNIT_PAINT, 0, 0), 0);
}

TEST_F(ModuleHostTest, MissingModuleCallsNothing) {
    // Covers a name that is not in the registry and an empty name; the empty one is paired with
    // type 24, a unit type made without a module name.
    for (const std::string name : {"没有这个插件", ""}) {
        SCOPED_TRACE(name);
        plugin.calls.clear();
        ModuleHostUnit& u = Make(name, 3, 1, name.empty() ? 24 : 50);
        EXPECT_EQ(u.ModuleEntry(), nullptr);
        EXPECT_EQ(u.Adapter()->ModuleEntry(), nullptr);
        EXPECT_EQ(u.ModuleShown(), 0);
        Rect(0, 0, 300, 200);
        // The base still handles its messages and answers as usual, so a missing module does not
        // turn them into failures.
        EXPECT_EQ(u.ProcessMsg(UNIT_SET_STOCK, idx::kPuFa, 0), 1);
        EXPECT_EQ(u.ProcessMsg(WM_KEYDOWN, 13, 0), 0);
        EXPECT_EQ(u.ProcessMsg(4321, 1, 2), 0);
        // The size would be enough for a module, but with none shown the unit fills its own area.
        EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 1);  // paints its background
        EXPECT_EQ(host.BackingPixel(150, 100), SchemeColor(0));
        // Destroyed before the check so that an exit call would be caught as well.
        unit.reset();
        EXPECT_TRUE(plugin.calls.empty());
    }
}

TEST_F(ModuleHostTest, ModulesAskForTheMarketRefresh) {
    // Pins the clock to a weekday morning, so the result does not depend on when the test runs.
    plat::clock_control::SetVirtualLocal(2024, 3, 12, 10, 30, 0);
    // Makes the test host the main frame, so messages sent there land in host.sent and can be
    // counted.
    g_pMainFrame = host.hwnd();
    g_MainHostOnline = 1;
    g_ClientState = 5;
    FakePlugin other;
    // The last argument of Entry is the refresh level: 1 asks for the quotes refresh, 2 for the
    // quotes and the step refresh. The fixture's own plug-in has 0 and asks for nothing.
    ASSERT_NE(g_TEModuleRegistry.Register(other.Entry("整体刷新", 1, 1)), nullptr);
    ASSERT_NE(g_TEModuleRegistry.Register(other.Entry("两种刷新", 2, 2)), nullptr);
    struct Case {
        const char* name;
        int newProtocol;
        bool quotes, steps;
    };
    // The step refresh needs level 2 and the new protocol together; with the old protocol a level
    // 2 module gets only the quotes refresh.
    const Case cases[] = {
        {"插件A", 1, false, false},
        {"整体刷新", 1, true, false},
        {"两种刷新", 0, true, false},
        {"两种刷新", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.newProtocol);
        // Every case starts with both times at zero, so a refresh made for the previous case
        // cannot influence this one.
        g_MarketRefreshTime = g_MarketRefreshTime2 = 0;
        g_HostNewProtocol = c.newProtocol;
        host.sent.clear();
        // Creating the unit is what triggers the request; no rectangle or message follows.
        Make(c.name);
        int quotes = 0;
        // Other commands may be sent too, so only the quotes command is counted.
        for (const TestHost::Sent& s : host.SentOf(WM_COMMAND)) quotes += s.wParam == kCmdRefreshQuotes;
        std::vector<WPARAM> steps;
        for (const TestHost::Sent& s : host.SentOf(UM_MARKET_REFRESH_STEP)) steps.push_back(s.wParam);
        EXPECT_EQ(quotes, c.quotes ? 1 : 0);
        // The steps are compared as a list, so 2 must come before 3 and neither may be repeated.
        const std::vector<WPARAM> expectedSteps = c.steps ? std::vector<WPARAM>{2, 3} : std::vector<WPARAM>{};
        EXPECT_EQ(steps, expectedSteps);
        unit.reset();
    }
    // These globals and the clock outlive the test, so they are put back for the ones that follow.
    g_MarketRefreshTime = g_MarketRefreshTime2 = 0;
    plat::clock_control::SetReal();
}

// A built-in module's adapter, recording what the unit asks of it.
class RecordingAdapter : public UnitModuleAdapter {
public:
    // The log belongs to the test and must outlive the adapter, which still writes "exit" while
    // its unit is being deleted.
    RecordingAdapter(const UnitCreateInfo& info, std::vector<std::string>* log) : UnitModuleAdapter(info, ""), log_(log) {}
    int Show(HWND) override { log_->push_back("show"); return 1; }
    int Arrange(int w, int h) override { log_->push_back("arrange " + std::to_string(w) + "x" + std::to_string(h)); return 1; }
    void OnReply(UINT wp, int lp) override { log_->push_back("reply " + std::to_string(wp) + " " + std::to_string(lp)); }
    // Reads the code straight from the record, so this adapter is only for units created with an
    // instrument.
    int SetStock(InstrumentRecord* r) override { log_->push_back(std::string("stock ") + r->code); return 1; }
    int ProcMsg(UINT m, UINT, int) override { log_->push_back("msg " + std::to_string(m)); return 1; }
    // Text and parameters are stored without a log entry, so setting them leaves the call order
    // checked below unchanged.
    void SetText(std::string t) override { text_ = std::move(t); }
    std::string GetText() override { return text_; }
    // Keeps the sum of both parameters, so (12, 0) reads back as 12.
    void SetParams(int a, int b) override { number_ = a + b; }
    int GetNumber() override { return number_; }
    int Exit() override { log_->push_back("exit"); return 1; }

private:
    std::vector<std::string>* log_;
    std::string text_;
    int number_ = 0;
};

TEST_F(ModuleHostTest, BuiltInModulesComeThroughTheAdapterTable) {
    std::vector<std::string> log;
    ASSERT_TRUE(RegisterUnitAdapter(26, [&log](const UnitCreateInfo& i) { return std::make_unique<RecordingAdapter>(i, &log); }));
    EXPECT_FALSE(RegisterUnitAdapter(30, {}));
    EXPECT_FALSE(RegisterUnitAdapter(50, {}));
    // CreateLayoutUnit also stores the unit in this slot, and the test deletes it through the
    // slot.
    UnitBase* slot = nullptr;
    auto* u = dynamic_cast<ModuleHostUnit*>(CreateLayoutUnit(host, idx::kPuFa, 26, 0, 2, &slot));
    ASSERT_NE(u, nullptr);
    EXPECT_NE(dynamic_cast<RecordingAdapter*>(u->Adapter()), nullptr);
    EXPECT_EQ(u->ModuleName(), "");
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(300, 200));
    u->ProcessMsg(UNIT_REPLY, 7, 1);
    u->ProcessMsg(2263, 0, 0);
    u->SetModuleText("PY_SCRIPT");
    u->SetModuleParams(12, 0);
    EXPECT_EQ(u->GetModuleText(), "PY_SCRIPT");
    EXPECT_EQ(u->GetModuleNumber(), 12);
    // Deleted before the log is compared, since the final "exit" is written only then.
    delete slot;
    // The stock arrives during creation, before any rectangle. The reply reaches OnReply and,
    // unlike message 2263, leaves no "msg" entry.
    EXPECT_EQ(log, (std::vector<std::string>{"show", "stock 600000", "arrange 300x200", "reply 7 1", "msg 2263", "exit"}));

    // Types without a registered adapter get the plain one.
    UnitBase* plain = nullptr;
    auto* f10 = dynamic_cast<ModuleHostUnit*>(CreateLayoutUnit(host, idx::kPuFa, 24, 0, 1, &plain));
    ASSERT_NE(f10, nullptr);
    // Compares the exact type, as a dynamic_cast would also accept a class derived from the plain
    // adapter.
    EXPECT_EQ(typeid(*f10->Adapter()), typeid(UnitModuleAdapter));
    // The plain adapter has empty defaults, so callers may ask any module-host unit for its text
    // and number.
    EXPECT_EQ(f10->GetModuleText(), "");
    EXPECT_EQ(f10->GetModuleNumber(), 0);
    delete plain;
}

TEST_F(ModuleHostTest, GroupMessageGoesToTheHostView) {
    host.groupAnswer = 77;
    ModuleHostUnit& u = Make("插件A", 5);
    // The value returned by the host view comes back unchanged through the adapter.
    EXPECT_EQ(u.Adapter()->SendGroupMessage(0x700, 1, -2), 77);
    ASSERT_EQ(host.SentOf(UM_UNIT_GROUP_MESSAGE).size(), 1u);
    // The unit number travels as lParam, which tells the view which unit is sending.
    EXPECT_EQ(host.SentOf(UM_UNIT_GROUP_MESSAGE)[0].lParam, 5);
    ASSERT_EQ(host.groupRecords.size(), 1u);
    const UnitGroupMessage& r = host.groupRecords[0];
    // The record holds the window handle in 32 bits, so the expected value is narrowed the same
    // way.
    EXPECT_EQ(r.hostWindow, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(host.hwnd())));
    EXPECT_EQ(r.message, 0x700u);
    EXPECT_EQ(r.wParam, 1u);
    // A negative lParam keeps its sign in the record.
    EXPECT_EQ(r.lParam, -2);
    // The OR is 0 only when all three fields are 0.
    EXPECT_EQ(r.zero[0] | r.zero[1] | r.zero[2], 0u);

    // A default-made info names no host, and the call then answers 0.
    UnitCreateInfo hostless;
    EXPECT_EQ(UnitModuleAdapter(hostless, "插件A").SendGroupMessage(0x700, 1, 2), 0);
}

}  // namespace
