// The main frame's auxiliary commands and messages, the condition-alert entry
// and the grid's special tabs, on a real frame over the small standard market.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "../comm/proxy_server.h"
#include "app/frame/alert_engine.h"
#include "app/login/login_config.h"
#include "app/frame/frame_commands.h"
#include "modules/trade_caches.h"
#include "blocks/system_blocks.h"
#include "app/frame/grid_market_tabs.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/navigation/layout_manager_dlg.h"
#include "app/open_views.h"
#include "blocks/user_data_dlgs.h"
#include "comm/main_frame_replies.h"
#include "comm/supervision.h"
#include "config_fixture.h"
#include "core/frame_messages.h"
#include "core/store_fixture.h"
#include "core/view_services.h"
#include "formula/price_volume_alert_dlg.h"
#include "grid/fund_holding_dlg.h"
#include "grid/grid_tabs.h"
#include "grid/quote_grid_unit.h"
#include "info/internal_url.h"
#include "info/notices.h"
#include "modules/signal_switch.h"
#include "modules/te_modules.h"
#include "options/local_instruments_dlg.h"
#include "platform/clock.h"
#include "platform/controlbar.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/process.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "support/testutil.h"
#include "units/layout/com_view2.h"

namespace {

// A window of a view class that records the messages it gets.
class Recorder : public plat::Window {
public:
    // The class name given here becomes the window's runtime class name, with plat::Window as its
    // base. Code that picks views by class name therefore takes a Recorder for a "CComView" or a
    // "CGridView" without building the real view.
    explicit Recorder(const char* className) : cls_{className, plat::Window::StaticClass(), nullptr} {}
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    // Without a parent the window is a popup that stands on its own, otherwise it is a child of
    // the given one. The test must call this before messages can arrive, since the constructor
    // creates no window.
    bool Open(plat::Window* parent = nullptr) {
        return CreateEx(0, "qova_aux_recorder", cls_.name, parent ? WS_CHILD : WS_POPUP, plat::Rect{0, 0, 40, 30},
                        parent);
    }
    // Only WM_COMMAND and messages from WM_USER up are kept, so the system traffic of creation,
    // sizing and destruction does not disturb the counts. Each message still goes on to the base
    // class after it is recorded.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_USER || msg == WM_COMMAND) got.push_back({msg, wp, lp});
        return plat::Window::WindowProc(msg, wp, lp);
    }
    struct Got {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    int Count(UINT msg, WPARAM wp) const {
        int n = 0;
        // The comparison yields 0 or 1 and is added to n, because += binds more loosely than ==
        // and &&.
        for (const Got& g : got) n += g.msg == msg && g.wp == wp;
        return n;
    }
    int Count(UINT msg) const {
        int n = 0;
        for (const Got& g : got) n += g.msg == msg;
        return n;
    }
    // Holds the messages in order of arrival, for both sent and posted ones. Tests index it
    // directly, so one that reads got[0] after earlier traffic has to clear the list first.
    std::vector<Got> got;

private:
    // One per object, not static, so two recorders in the same test can pass for different view
    // classes. GetRuntimeClass hands out its address, which stays valid only as long as the
    // recorder lives.
    plat::RuntimeClass cls_;
};

// A bare bar that stands in for the side bar or the assistant area: the frame finds it by the
// control id passed to Make. The docked width and the allowed sides are set before the window is
// created; the test docks it afterwards.
class Bar : public plat::ControlBar {
public:
    bool Make(plat::FrameWnd* frame, UINT id) {
        SetDockedWidth(120);
        EnableDocking(CBRS_ALIGN_ANY);
        return CreateEx(0, "QOVA_AuxBar", "", WS_CHILD | WS_VISIBLE, plat::Rect{}, frame, id);
    }
};

// Fixture with a real main frame on top of a temporary store with a Shenzhen and a Shanghai table.
// The application keeps its state in globals, so SetUp puts each one these tests depend on into a
// known state and TearDown puts back what a test may have changed. Tests drive the frame with Run
// or SendMessage and then read the recorded message boxes, modal records, recorders and globals.
class AuxTest : public ::testing::Test {
protected:
    // The order matters: the services are reset before the frame's own are installed, and the
    // store is loaded before the frame is created, so the frame starts with instruments to look
    // up. An ASSERT that fails here skips the test body, but GoogleTest still runs TearDown.
    void SetUp() override {
        cfgtest::ResetEverything();
        RegisterProgramResources();
        g_OpenViews.Reset();
        ResetViewServices();
        ResetViewState();
        InstallFrameViewServices();
        InstallInternalUrlDispatch();
        plat::modal::Reset();
        env = std::make_unique<storetest::StoreEnv>();
        g_AppPath = env->home();
        env->WriteTable(0, storetest::ShenzhenList());
        env->WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env->Load(), nullptr);
        g_CustomMenu = 0;
        g_MainHostOnline = 0;
        g_HasDS = 0;
        // The table gets its full size at once, filled with blank records, so Entry can reach any
        // slot below kMaxAlertStocks. How many slots are in use is told by g_AlertStockCount
        // alone.
        g_AlertStocks.assign(kMaxAlertStocks, AlertStockRecord{});
        g_AlertStockCount = 0;
        GetAlertEngine().Reset();
        // Any value but zero would do. Rebuilding the alerts sets the counter to 0, so a 9 that is
        // still there afterwards shows that no rebuild took place.
        g_AlertPassCount = 9;
        opened = env->home() + "opened.txt";
        // The script replaces the desktop's opener and appends its first argument as one line to
        // opened.txt. A test can thus read which address was opened, and no browser starts. It
        // needs the execute permission set below.
        env->dir.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + opened + "\n");
        std::filesystem::permissions(env->dir / "opener.sh", std::filesystem::perms::owner_all);
        plat::SetDesktopOpener({(env->dir / "opener.sh").string()});
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
    }
    // The frame goes first, while the store, the services and the hooks that its handlers may use
    // still exist; env goes last. The null check covers a SetUp that stopped before the frame was
    // made.
    void TearDown() override {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        plat::SetDesktopOpener({"xdg-open"});
        g_OpenViews.Reset();
        g_pActiveComView = nullptr;
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        g_MainHostOnline = 0;
        g_HasDS = 0;
        g_TjWarnSwitch = 0;
        g_DataUpdateRan = 0;
        g_DataUpdateMode = 0;
        g_DebugMode = 0;
        // The publishing test points this at a record on its own stack, so the pointer must not be
        // left set for the next test.
        g_pUserSession = nullptr;
        g_ReportServiceURL.clear();
        // Services and hooks hold lambdas that capture a test's local variables by reference. They
        // have to be dropped here, or the next test could call one whose variables are gone.
        ResetViewServices();
        ResetViewState();
        SetFrameAuxServices({});
        GetSideBarHooks() = {};
        GetAlertEngine().Reset();
        ClearUrgentNoticeCalls();
        g_TEModuleRegistry.Clear();
        ResetFrameChrome();
        plat::modal::Reset();
        plat::clock_control::SetReal();
        env.reset();
    }
    // SendMessage returns only after the handler has run, so its direct effects can be checked at
    // once. What a handler posts arrives later, and such tests call PumpMessages before they look.
    void Run(UINT id) { frame->SendMessage(WM_COMMAND, id); }
    // Sets the instrument the commands work on. An empty code means there is none. Market 0 is
    // Shenzhen and 1 Shanghai, as in the tables written by SetUp; higher numbers such as 33 are
    // extended markets.
    void Current(const char* code, int market) {
        g_ComStockCode = code;
        g_ComStockMarket = market;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : env->messages) t.push_back(m.text);
        return t;
    }
    // Counts the modal records that are not message boxes, with the given caption or, for null,
    // with any. Records add up over the whole test until modal::Reset, so a later expectation
    // includes the dialogs of earlier steps.
    int Dialogs(const char* caption = nullptr) const {
        int n = 0;
        for (const plat::ModalRecord& r : plat::modal::Records())
            n += r.kind != plat::ModalKind::MessageBox && (caption == nullptr || r.caption == caption);
        return n;
    }
    // What the desktop opener was handed, once it ran (or after a short wait when nothing is expected).
    std::string Opened(bool expect = true) {
        // The opener appends a whole line; a file seen before its write finishes is not done yet.
        if (expect)
            commtest::PumpUntil([&] {
                if (!std::filesystem::exists(opened)) return false;
                const std::string t = qtest::ReadFile(opened);
                return !t.empty() && t.back() == '\n';
            }, 20000);
        else commtest::PumpFor(300);
        // An opener that never ran leaves no file, which reads as an empty string. The script
        // appends, so a test that checks a second address removes the file in between.
        return std::filesystem::exists(opened) ? qtest::ReadFile(opened) : std::string();
    }
    // Creates the recorder's window and makes it the current view of g_OpenViews, which keeps the
    // bare pointer. It has to return void, because ASSERT_TRUE leaves the function with a plain
    // return.
    void Register(Recorder& v, const char* title = "v") {
        ASSERT_TRUE(v.Open());
        g_OpenViews.AddView(title, &v);
    }
    AlertStockRecord& Entry(int i) { return g_AlertStocks[static_cast<std::size_t>(i)]; }
    // Replaces the whole slot, so thresholds from an earlier entry do not survive. The record
    // starts zeroed and at most size - 1 characters are copied, which keeps the code terminated.
    // g_AlertStockCount is left alone; the caller sets it to match.
    void PutEntry(int i, const char* code, int market) {
        AlertStockRecord r{};
        std::strncpy(r.code, code, sizeof r.code - 1);
        r.market = static_cast<std::int8_t>(market);
        Entry(i) = r;
    }

    // Declared before frame, so that even plain member destruction, which runs in reverse order,
    // would drop the frame before the store.
    std::unique_ptr<storetest::StoreEnv> env;
    std::unique_ptr<CMainFrame> frame;
    std::string opened;
};

}  // namespace

namespace {

// ---- Condition alerts ---------------------------------------------------------------------------

using AlertEntryTest = AuxTest;

TEST_F(AlertEntryTest, OfflineOrWithoutAnInstrumentNothingIsEntered) {
    Current("000001", 0);
    Run(kCmdAddConditionAlert);
    EXPECT_EQ(Texts(), std::vector<std::string>{"没有连接行情,不能使用此功能!"});
    // The icon value spans more than one bit, so the masked flags are compared with the whole
    // value. A mere test for non-zero would also accept an icon that shares only one of these
    // bits.
    EXPECT_EQ(env->messages[0].flags & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    g_MainHostOnline = 1;
    Current("", 0);
    Run(kCmdAddConditionAlert);
    // Still the one box from the offline attempt above, since the list is not cleared between the
    // two runs.
    EXPECT_EQ(env->messages.size(), 1u) << "no instrument: silent";
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(g_AlertStockCount, 0);
}

TEST_F(AlertEntryTest, ANewInstrumentCancelledLeavesNoTrace) {
    g_MainHostOnline = 1;
    // One entry is already there, so the new instrument would take slot 1 and the test can tell
    // that slot from the one in use.
    PutEntry(0, "600000", 1);
    g_AlertStockCount = 1;
    Current("000001", 0);
    plat::modal::Answer(IDCANCEL);
    Run(kCmdAddConditionAlert);
    EXPECT_EQ(Dialogs("修改价量条件预警"), 1);
    EXPECT_EQ(g_AlertStockCount, 1);
    // The count alone would not show a half-written record behind the last entry, so the slot
    // itself is checked to be blank.
    EXPECT_EQ(Entry(1).code[0], '\0');
    EXPECT_STREQ(Entry(0).code, "600000");
    EXPECT_EQ(GetAlertEngine().Builds(), 0) << "a cancel rebuilds nothing";
}

TEST_F(AlertEntryTest, AFullTableRefusesANewInstrumentButEditsOneItHolds) {
    g_MainHostOnline = 1;
    g_TjWarnSwitch = 1;
    // Fills each slot, with the current instrument of the second half only at 4321. The edit
    // therefore has to find it by searching the table, and a result written to the first or last
    // slot would be noticed.
    for (int i = 0; i < kMaxAlertStocks; ++i) PutEntry(i, i == 4321 ? "000001" : "999998", 0);
    g_AlertStockCount = kMaxAlertStocks;
    Current("600000", 1);
    Run(kCmdAddConditionAlert);
    EXPECT_EQ(Texts(), std::vector<std::string>{"条件预警的品种太多,不能再加入!"});
    EXPECT_EQ(Dialogs(), 0);
    // The one it holds: edited, 1.25 % kept as 125 and 0.004 % as 0 (0.4 + 0.51 truncated).
    Current("000001", 0);
    plat::modal::Handle([](plat::ModalContext& ctx) {
        ctx.SetItemText(PriceVolumeAlertDlg::kPremiumId, "1.25");
        ctx.SetItemText(PriceVolumeAlertDlg::kTurnoverId, "0.004");
        ctx.SetItemText(PriceVolumeAlertDlg::kUpperId, "12.5");
        ctx.Press(IDOK);
    });
    Run(kCmdAddConditionAlert);
    EXPECT_EQ(env->messages.size(), 1u) << "no second 'too many'";
    EXPECT_EQ(g_AlertStockCount, kMaxAlertStocks);
    EXPECT_EQ(Entry(4321).premium, 125);
    EXPECT_EQ(Entry(4321).turnover, 0);
    EXPECT_FLOAT_EQ(Entry(4321).upperPrice, 12.5f);
    // One build in total: the refused instrument caused none and the edit caused one.
    EXPECT_EQ(GetAlertEngine().Builds(), 1);
    EXPECT_EQ(g_AlertPassCount.load(), 0);
}

TEST_F(AlertEntryTest, ThresholdsAreStoredInHundredthsAndValuesOutsideTheirRangeRefused) {
    g_MainHostOnline = 1;
    // With the switch on, OK does not lead to the question whether to turn alerts on, so the first
    // box recorded in a round is the dialog's own refusal.
    g_TjWarnSwitch = 1;
    Current("000001", 0);
    // The rounds build on each other. The first creates the entry and the later ones edit it, so a
    // refused value leaves what the round before stored: after "100" gave 10000, the three
    // refusals still show 10000.
    struct Case {
        const char* entered;
        int stored;
        const char* refusal;  // the dialog stays open; the entry keeps what it had
    };
    // percent x 100 + 0.51, truncated; a premium outside 0..100 is refused, and
    // so is an entry without any condition.
    const Case cases[] = {{"1.25", 125, nullptr},
                          {"0.49", 49, nullptr},
                          {"2.005", 201, nullptr},
                          {"100", 10000, nullptr},
                          {"100.01", 10000, "折/溢率必须在0到100之间!"},
                          // Checked in order: a negative premium is no condition, which is asked first.
                          {"-3", 10000, "请输入价量等条件(至少应输入一种条件)!"},
                          {"0", 10000, "请输入价量等条件(至少应输入一种条件)!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        env->messages.clear();
        bool open = false;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            ctx.SetItemText(PriceVolumeAlertDlg::kPremiumId, c.entered);
            ctx.Press(IDOK);
            // OK either ends the dialog or, after a refusal, leaves it open. In the second case
            // the handler has to cancel it itself, and the flag remembers that this was needed.
            open = !ctx.Done();
            if (open) ctx.Press(IDCANCEL);
        });
        Run(kCmdAddConditionAlert);
        // The same instrument is entered in each round, so it must go on using slot 0 and not add
        // a second entry.
        ASSERT_EQ(g_AlertStockCount, 1);
        EXPECT_EQ(Entry(0).premium, c.stored);
        EXPECT_EQ(open, c.refusal != nullptr);
        if (c.refusal) {
            ASSERT_FALSE(env->messages.empty());
            EXPECT_EQ(env->messages[0].text, c.refusal);
        }
    }
}

TEST_F(AlertEntryTest, TheSwitchIsOffInsideTheDialogAndAskedForAfterOk) {
    g_MainHostOnline = 1;
    // Both windows are registered, but only com is the active composite view. The other one is
    // there to prove that the change message is not broadcast.
    Recorder com{"CComView"}, other{"CGridView"};
    Register(other);
    Register(com);
    g_pActiveComView = &com;
    Current("000001", 0);
    struct Case {
        int before;
        int answer;
        bool asked;
        int after;
    };
    // The first case has the switch on: it comes back on without a question. In the other two it
    // was off, so the user is asked after OK, and the answer decides whether it ends at 1 or 0.
    const Case cases[] = {{1, IDYES, false, 1}, {0, IDYES, true, 1}, {0, IDNO, true, 0}};
    // The engine is not reset between the rounds, so its build count keeps growing and is compared
    // with this running number.
    int builds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before * 10 + c.answer);
        env->messages.clear();
        env->answer = c.answer;
        g_TjWarnSwitch = c.before;
        g_AlertPassCount = 9;
        // Starts at -1, a value the switch does not take, so a handler that never ran cannot pass
        // for a switch that was off.
        int inside = -1;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            inside = g_TjWarnSwitch.load();
            ctx.SetItemText(PriceVolumeAlertDlg::kUpperId, "12");
            ctx.Press(IDOK);
        });
        const int sent = com.Count(kComViewAlertsChanged);
        Run(kCmdAddConditionAlert);
        EXPECT_EQ(inside, 0);
        EXPECT_EQ(!env->messages.empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(env->messages[0].text, "条件预警还没有打开,您是否想打开?");
            EXPECT_EQ(env->messages[0].flags & (MB_YESNO | MB_ICONINFORMATION),
                      static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
        }
        EXPECT_EQ(g_TjWarnSwitch.load(), c.after);
        EXPECT_EQ(GetAlertEngine().Builds(), ++builds);
        EXPECT_EQ(g_AlertPassCount.load(), 0);
        EXPECT_EQ(com.Count(kComViewAlertsChanged), sent + 1);
        EXPECT_EQ(other.Count(kComViewAlertsChanged), 0);
    }
    // The list names the entry's instrument.
    EXPECT_EQ(GetAlertEngine().UsedStocks(), std::vector<int>{0});
    // Offline after the dialog: nothing asked. The entry needs the host to start, so
    // the host goes while the dialog is open.
    g_TjWarnSwitch = 0;
    env->messages.clear();
    // The handler drops the connection before it presses OK. The entry is accepted, but with the
    // host gone the offer to turn alerts on is skipped and the switch stays as it was.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        g_MainHostOnline = 0;
        ctx.SetItemText(PriceVolumeAlertDlg::kUpperId, "12");
        ctx.Press(IDOK);
    });
    Run(kCmdAddConditionAlert);
    EXPECT_TRUE(env->messages.empty());
    EXPECT_EQ(g_TjWarnSwitch.load(), 0);
}

TEST_F(AlertEntryTest, CancelWithDeleteRemovesEveryEntryMarkedGone) {
    g_MainHostOnline = 1;
    // "-1" in place of a code marks an entry as deleted. Two are marked from the start, so the
    // delete below has to remove them along with the current instrument: 5 entries less 3 leaves
    // 600000 and 300001.
    const char* codes[] = {"000001", "-1", "600000", "-1", "300001"};
    const int markets[] = {0, 0, 1, 0, 0};
    for (int i = 0; i < 5; ++i) PutEntry(i, codes[i], markets[i]);
    // A value to follow: it has to move with its record from slot 2 to slot 0, which shows that
    // whole records are shifted and not only their codes.
    Entry(2).premium = 77;
    g_AlertStockCount = 5;
    Current("000001", 0);
    // Cancel without delete changes nothing.
    plat::modal::Answer(IDCANCEL);
    Run(kCmdAddConditionAlert);
    // The two entries marked "-1" are still counted here, so a plain cancel does not clear them
    // out either.
    EXPECT_EQ(g_AlertStockCount, 5);
    plat::modal::Handle([](plat::ModalContext& ctx) { ctx.Press(PriceVolumeAlertDlg::kDeleteId); });
    Run(kCmdAddConditionAlert);
    ASSERT_EQ(g_AlertStockCount, 2);
    EXPECT_STREQ(Entry(0).code, "600000");
    EXPECT_EQ(Entry(0).market, 1);
    EXPECT_EQ(Entry(0).premium, 77);
    EXPECT_STREQ(Entry(1).code, "300001");
    // The slot just behind the new count is blanked, so no copy of a moved record remains there.
    EXPECT_EQ(Entry(2).code[0], '\0');
}

// The drawing tool's number arrives in wParam, and of those tried only 4139 counts as an alert
// line. It rebuilds the alerts whatever the switch, the connection or the answer says; 4140 and 0
// touch nothing.
TEST_F(AlertEntryTest, AnAlertLineAsksOnlyWhileTheAlertIsOffAndAlwaysRebuilds) {
    struct Case {
        int tool, before, online, answer;
        bool asked;
        int after, builds;
    };
    const Case cases[] = {
        {4139, 0, 1, IDYES, true, 1, 1}, {4139, 0, 1, IDNO, true, 0, 1}, {4139, 1, 1, IDYES, false, 1, 1},
        {4139, 0, 0, IDYES, false, 0, 1}, {4140, 0, 1, IDYES, false, 0, 0}, {0, 0, 1, IDYES, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + " switch " + std::to_string(c.before) + " online " +
                     std::to_string(c.online));
        // Reset for each case, so builds in the table is the number for that case alone and not a
        // running total.
        GetAlertEngine().Reset();
        env->messages.clear();
        env->answer = c.answer;
        g_TjWarnSwitch = c.before;
        g_MainHostOnline = c.online;
        g_AlertPassCount = 9;
        frame->SendMessage(UM_DRAWLINE_ADDED, static_cast<WPARAM>(c.tool));
        ASSERT_EQ(env->messages.size(), c.asked ? 1u : 0u);
        if (c.asked)
            EXPECT_EQ(env->messages[0].text, "条件预警还没有打开,您是否想打开?\r\n\r\n画线预警仅当条件预警打开后才生效");
        EXPECT_EQ(g_TjWarnSwitch.load(), c.after);
        EXPECT_EQ(GetAlertEngine().Builds(), c.builds);
        // A rebuild sets the counter to 0; without one the 9 from above must still be there.
        EXPECT_EQ(g_AlertPassCount.load(), c.builds ? 0 : 9);
    }
}

TEST_F(AlertEntryTest, TheEnginesNotificationsGoBackToIt) {
    frame->SendMessage(UM_ALERT_ENGINE_NOTIFY, 3, 4);
    // The posted notification is counted only once the queue is pumped, which makes two together
    // with the one sent directly.
    frame->PostMessage(UM_ALERT_ENGINE_NOTIFY, 1, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(GetAlertEngine().Notifications(), 2);
}

}  // namespace

namespace {

// ---- Commands -----------------------------------------------------------------------------------

using FrameCommandTest = AuxTest;

TEST_F(FrameCommandTest, TheFundPlatformUsesTheExtendedFundsOnlyWhenBothAreThere) {
    int fundCategory = 0;
    // Takes the place of the frame's own handler for this command, so the test can count its
    // arrival without opening anything.
    frame->OnCommandId(kCmdFundCategory, [&] { ++fundCategory; });
    std::vector<std::pair<int, int>> switched;
    GetViewServices().switchView = [&](int kind, int param) {
        switched.emplace_back(kind, param);
        return 1;
    };
    struct Case {
        int hasDS, fundMarket;
        int posted, switches;
    };
    // Only with both flags set is the fund category command posted. If either is missing, the view
    // is switched directly with kind 7 and parameter 0, and nothing is posted.
    for (const Case c : {Case{1, 1, 1, 0}, Case{1, 0, 0, 1}, Case{0, 1, 0, 1}}) {
        SCOPED_TRACE(c.hasDS * 10 + c.fundMarket);
        fundCategory = 0;
        switched.clear();
        g_HasDS = c.hasDS;
        g_HasFundMarket = c.fundMarket;
        Run(kCmdFundPlatform);
        EXPECT_EQ(fundCategory, 0) << "posted, not sent";
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(fundCategory, c.posted);
        ASSERT_EQ(static_cast<int>(switched.size()), c.switches);
        if (c.switches) EXPECT_EQ(switched[0], std::make_pair(7, 0));
    }
    // TearDown does not reset this flag, so the test has to do it.
    g_HasFundMarket = 0;
}

TEST_F(FrameCommandTest, FundListsUpdateTheDataFirstThenShowTheirCaption) {
    int updates = 0, modeSeen = -1;
    // The replaced update command notes the mode at the moment it runs. The mode is 0 before each
    // case, so a 2 seen here was set by the list command before it sent the update.
    frame->OnCommandId(kCmdUpdateData, [&] {
        ++updates;
        modeSeen = g_DataUpdateMode;
    });
    struct Case {
        UINT cmd;
        int ran, debug;
        int updates;
        const char* caption;
    };
    // The data is updated only when no update has run yet and debug mode is off. Either flag alone
    // suppresses it, and the list opens in all four cases.
    const Case cases[] = {
        {kCmdFundHoldings, 0, 0, 1, "000001主要持有下列品种"},
        {kCmdHoldingFunds, 0, 0, 1, "000001在以下基金的最新十大持股中出现"},
        {kCmdHoldingFunds, 1, 0, 0, "000001在以下基金的最新十大持股中出现"},
        {kCmdFundHoldings, 0, 1, 0, "000001主要持有下列品种"},
    };
    Current("000001", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cmd) + " ran " + std::to_string(c.ran) + " debug " + std::to_string(c.debug));
        updates = 0;
        modeSeen = -1;
        g_DataUpdateRan = c.ran;
        g_DataUpdateMode = 0;
        g_DebugMode = c.debug;
        std::string caption;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            caption = ctx.GetWindow() ? ctx.GetWindow()->GetWindowText() : std::string();
            ctx.End(IDCANCEL);
        });
        Run(c.cmd);
        EXPECT_EQ(updates, c.updates) << "sent before the list";
        if (c.updates) EXPECT_EQ(modeSeen, 2);
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_EQ(Dialogs(), 4);
}

TEST_F(FrameCommandTest, AnOpenEndFundHasNoHoldingsButIsInTheFundList) {
    g_HasDS = 1;
    // Marks the update as done, so the list commands go straight to their own work and no update
    // step runs first.
    g_DataUpdateRan = 1;
    ASSERT_NE(env->AddExt("000011", 33), nullptr);
    Current("000011", 33);
    Run(kCmdFundHoldings);
    EXPECT_EQ(Texts(), std::vector<std::string>{"该品种无持仓股数据!"});
    EXPECT_EQ(Dialogs(), 0);
    plat::modal::Answer(IDCANCEL);
    Run(kCmdHoldingFunds);
    EXPECT_EQ(Dialogs("000011在以下基金的最新十大持股中出现"), 1) << "the funds holding it are still listed";
    // No current instrument: nothing at all.
    Current("", 0);
    Run(kCmdFundHoldings);
    Run(kCmdHoldingFunds);
    // Both totals stay at one dialog and one message box, which shows that the two runs without an
    // instrument added neither.
    EXPECT_EQ(Dialogs(), 1);
    EXPECT_EQ(env->messages.size(), 1u);
}

TEST_F(FrameCommandTest, TheCompanyWebSiteOfCompanySharesOnly) {
    g_CompanyWebURL = "http://127.0.0.1/company.htm";
    struct Case {
        const char* code;
        int market;
        bool enabled;
    };
    // Types 0, 8, 9, 7 (Shenzhen), 11, 18 (Shanghai) qualify; an index, an ETF (17) and a warrant do not.
    const Case cases[] = {{"000001", 0, true},  {"002001", 0, true},  {"300001", 0, true},  {"200011", 0, true},
                          {"600000", 1, true},  {"900901", 1, true},  {"510050", 1, false}, {"399001", 0, false},
                          {"580001", 1, false}, {"999999", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Current(c.code, c.market);
        // The command's state is asked for the way a menu asks: the frame fills in the CmdUI, and
        // the test then reads whether it was enabled.
        plat::CmdUI ui(kCmdCompanyWebsite);
        frame->UpdateCommandUI(ui);
        EXPECT_EQ(ui.Enabled(), c.enabled);
    }
    Current("", 0);
    plat::CmdUI none(kCmdCompanyWebsite);
    frame->UpdateCommandUI(none);
    EXPECT_FALSE(none.Enabled()) << "greyed without an instrument";
    // Greying does not keep a command from being sent, so the handler has to cope with a missing
    // instrument too. It does so without a message, unlike the case of an instrument of the wrong
    // type just below.
    Run(kCmdCompanyWebsite);
    EXPECT_TRUE(env->messages.empty());

    Current("510050", 1);
    Run(kCmdCompanyWebsite);
    EXPECT_EQ(Texts(), std::vector<std::string>{"当前品种无公司网址!"});
    Current("000001", 0);
    Run(kCmdCompanyWebsite);
    EXPECT_EQ(Opened(), "http://127.0.0.1/company.htm\n");
    // An empty address goes to the dispatcher too, which opens nothing; another scheme is refused.
    std::filesystem::remove(opened);
    for (const char* url : {"", "/bin/sh", "file:///etc/passwd"}) {
        g_CompanyWebURL = url;
        Run(kCmdCompanyWebsite);
    }
    EXPECT_EQ(Opened(false), "");
    // Still only the box for the ETF: the three addresses that are not opened are dropped without
    // a message.
    EXPECT_EQ(env->messages.size(), 1u);
}

TEST_F(FrameCommandTest, NoticesAreRefusedOfflineOrWhilePublishing) {
    Run(kCmdPublishNotice);
    g_MainHostOnline = 1;
    UserSessionRecord session{};
    // The notice that is being published is recognised by this pointer not being null; the
    // contents of the record do not matter here. It is cleared again before the dialog is opened.
    g_pUserSession = &session;
    Run(kCmdPublishNotice);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"脱机状态下不能发布!", "通告正在发布中,请稍侯再试!"}));
    EXPECT_EQ(Dialogs(), 0);
    g_pUserSession = nullptr;
    plat::modal::Answer(IDCANCEL);
    Run(kCmdPublishNotice);
    EXPECT_EQ(Dialogs("发布通告"), 1);

    // Server notices: the note page first with HasNote, then the urgent notice.
    struct Case {
        int hasNote;
        std::vector<int> kinds;
    };
    // With the note flag set, kind 3 is tried before kind 0, otherwise kind 0 alone. Even when two
    // kinds have been tried and neither had anything to show, the user gets a single box.
    for (const Case& c : {Case{1, {3, 0}}, Case{0, {0}}}) {
        env->messages.clear();
        ClearUrgentNoticeCalls();
        g_HasNote = c.hasNote;
        Run(kCmdServerNotices);
        std::vector<int> kinds;
        for (const UrgentNoticeCall& call : UrgentNoticeCalls()) {
            kinds.push_back(call.kind);
            EXPECT_EQ(call.explicitly, 1);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(Texts(), std::vector<std::string>{"无服务器通告信息!"});
    }
    // The message: explicit unless lParam says otherwise, the kind in wParam.
    ClearUrgentNoticeCalls();
    frame->SendMessage(UM_SHOW_URGENT_NOTICES, 2, 0);
    frame->SendMessage(UM_SHOW_URGENT_NOTICES, 1, 1);
    ASSERT_EQ(UrgentNoticeCalls().size(), 2u);
    EXPECT_EQ(UrgentNoticeCalls()[0].explicitly, 1);
    EXPECT_EQ(UrgentNoticeCalls()[0].kind, 2);
    EXPECT_EQ(UrgentNoticeCalls()[1].explicitly, 0);
    EXPECT_EQ(UrgentNoticeCalls()[1].kind, 1);
    g_HasNote = 0;
}

TEST_F(FrameCommandTest, ServerNoticesShowTheHostsNoteThenItsUrgentNotice) {
    // The urgent notice as the login's decoder writes it: title at 95, text at 126.
    std::string rec(kUrgentNoticeSize, '\0');
    const std::string title = plat::Utf8ToGbk("停牌通知"), text = plat::Utf8ToGbk("明日休市.\n请留意.");
    std::memcpy(rec.data() + 95, title.data(), title.size());
    std::memcpy(rec.data() + 126, text.data(), text.size());
    std::vector<std::pair<std::string, std::string>> shown;
    auto run = [&](int hasNote) {
        // The last run shows no dialog, so its handler would stay waiting. Resetting before each
        // run makes sure that a dialog meets the handler of its own run.
        plat::modal::Reset();
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            shown.emplace_back(ctx.ItemText(NoticeDlg::kTitleId), ctx.ItemText(NoticeDlg::kTextId));
            ctx.End(IDOK);
        });
        shown.clear();
        env->messages.clear();
        g_HasNote = hasNote;
        Run(kCmdServerNotices);
        return shown;
    };
    env->dir.write("tmp/urgent.dat", rec);
    // The line feed in the stored text comes out as carriage return and line feed, the line break
    // a Windows edit box needs.
    EXPECT_EQ(run(0), (std::vector<std::pair<std::string, std::string>>{{"停牌通知", "明日休市.\r\n请留意."}}));
    EXPECT_TRUE(Texts().empty()) << "a notice was shown";
    // With the note switch the host's note comes first; the urgent one waits.
    const std::string note = plat::Utf8ToGbk("系统升级");
    // size() + 1 also copies the terminating zero, so that leftovers of a longer text in the
    // buffer are not read as part of the note.
    std::memcpy(g_PushNoticeText, note.data(), note.size() + 1);
    EXPECT_EQ(run(1), (std::vector<std::pair<std::string, std::string>>{{"系统升级", ""}}));
    // Blanks the note, so the next run with the flag set finds no note and has only the shortened
    // urgent record left to try.
    g_PushNoticeText[0] = '\0';
    // A record cut short is no notice.
    env->dir.write("tmp/urgent.dat", rec.substr(0, 200));
    EXPECT_TRUE(run(1).empty());
    EXPECT_EQ(Texts(), std::vector<std::string>{"无服务器通告信息!"});
    g_HasNote = 0;
}

TEST_F(FrameCommandTest, TheCustomInstrumentSheetOpensOnItsPageAndAlwaysReloads) {
    struct Case {
        UINT cmd;
        int page;
        INT_PTR answer;
    };
    int n = 0, refills = 0;
    // Works on a copy of the current services and changes one member before setting it back, so
    // whatever else is installed stays in place. The tests below do the same.
    FrameAuxServices aux = GetFrameAuxServices();
    aux.refillStockTrees = [&] { ++refills; };
    SetFrameAuxServices(aux);
    for (const Case c : {Case{kCmdLocalIndexes, 0, IDOK}, Case{kCmdLocalExtern, 1, IDCANCEL},
                         Case{kCmdLocalDelisted, 2, IDCANCEL}}) {
        SCOPED_TRACE(c.cmd);
        // Emptied first, so the 11 tabs found after the command can only come from a fresh load.
        g_GridTabs.clear();
        int page = -1, pages = 0;
        std::string caption;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* sheet = dynamic_cast<plat::PropertySheet*>(ctx.GetWindow());
            ASSERT_NE(sheet, nullptr);
            page = sheet->GetActiveIndex();
            pages = sheet->GetPageCount();
            caption = ctx.Caption();
            ctx.End(c.answer);
        });
        // The load counter is not reset for a test, so the check compares it with its value just
        // before the command.
        const int loads = LocalIndexMemberLoads();
        Run(c.cmd);
        EXPECT_EQ(caption, "定制品种管理");
        EXPECT_EQ(pages, 3);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(LocalIndexMemberLoads(), loads + 1) << "whatever the answer";
        EXPECT_EQ(g_GridTabs.size(), 11u) << "the grid tabs read again";
        ++n;
        EXPECT_EQ(refills, n) << "the stock trees refilled";
    }
    EXPECT_EQ(n, 3);
}

TEST_F(FrameCommandTest, TheLayoutManagerTellsTheLayoutViewsOnlyWhenSomethingChanged) {
    Recorder layout{"CComView2"}, com{"CComView"};
    Register(layout);
    Register(com);
    int refills = 0;
    FrameAuxServices aux = GetFrameAuxServices();
    aux.refillFunctionTrees = [&] { ++refills; };
    SetFrameAuxServices(aux);
    struct Case {
        bool pages, shows;
        int sent;
    };
    int total = 0;
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}}) {
        SCOPED_TRACE(c.pages * 10 + c.shows);
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<LayoutManagerDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            // The handler stands in for the user's changes by setting the dialog's two result
            // flags directly. The command reads them after the dialog has ended, and either one is
            // enough to notify the views and refill the trees.
            dlg->pagesChanged = c.pages;
            dlg->showFlagsChanged = c.shows;
            ctx.End(IDOK);
        });
        Run(kCmdLayoutManager);
        total += c.sent;
        EXPECT_EQ(layout.Count(UM_LAYOUT_RECALC), total);
        EXPECT_EQ(refills, total);
    }
    // Registered and open like the other view, but of another class, so it must not be told.
    EXPECT_EQ(com.Count(UM_LAYOUT_RECALC), 0);
}

TEST_F(FrameCommandTest, TheBarMessageOnlyHides) {
    Bar side, assist;
    ASSERT_TRUE(side.Make(frame.get(), kSideBarId));
    ASSERT_TRUE(assist.Make(frame.get(), kAssistantAreaId));
    // In Win32 a child counts as visible only while its parents are visible too, so the frame is
    // shown before the bars' visibility is checked.
    frame->ShowWindow(SW_SHOW);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&side, IDW_DOCKBAR_LEFT);
    frame->DockControlBar(&assist, IDW_DOCKBAR_BOTTOM);
    struct Case {
        WPARAM which;
        LPARAM lp;
        bool sideAfter, assistAfter;
    };
    // The bar is chosen by wParam: 0 hides the side bar, 1 the assistant area and 2 both. 3 and 7
    // hide nothing, and the lParam of 1 in the first and last case does not turn a hide into a
    // show.
    const Case cases[] = {{0, 1, false, true}, {1, 0, true, false}, {2, 0, false, false},
                          {3, 0, true, true},  {7, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        // Both bars are shown again before each message, since a bar hidden by the case before
        // would otherwise hide the effect of this one.
        frame->ShowControlBar(&side, true, false);
        frame->ShowControlBar(&assist, true, false);
        frame->SendMessage(UM_SHOW_CONTROLBAR, c.which, c.lp);
        EXPECT_EQ(side.IsWindowVisible(), c.sideAfter);
        EXPECT_EQ(assist.IsWindowVisible(), c.assistAfter);
    }
    // A hidden bar stays hidden; the message never shows one.
    frame->ShowControlBar(&side, false, false);
    frame->SendMessage(UM_SHOW_CONTROLBAR, 1, 0);
    EXPECT_FALSE(side.IsWindowVisible());
    // ShowTabBar shows and hides by which; other values do nothing.
    ShowTabBar(frame.get(), 0, true);
    EXPECT_TRUE(side.IsWindowVisible());
    ShowTabBar(frame.get(), 2, false);
    EXPECT_TRUE(side.IsWindowVisible());
    EXPECT_FALSE(assist.IsWindowVisible());
}

TEST_F(FrameCommandTest, CtrlTabSwitchesAroundTheActiveView) {
    Recorder a{"CComView"}, b{"CGridView"}, c{"CTxtView"};
    Register(a, "a");
    Register(b, "b");
    Register(c, "c");
    struct Case {
        UINT cmd;
        plat::Window* after;
    };
    // Seen from b in the middle of a, b, c: 6102 goes to the view before it and 6103 to the one
    // after it, while 6101, 6104 and 6120 end on b itself.
    const Case cases[] = {{6101, &b}, {6102, &a}, {6103, &c}, {6104, &b}, {6120, &b}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cmd);
        g_OpenViews.AddView("b", &b);  // b active again
        ASSERT_EQ(g_OpenViews.CurrentView(), &b);
        Run(k.cmd);
        EXPECT_EQ(g_OpenViews.CurrentView(), k.after);
    }
    // The active view not registered: positions count from the end.
    Recorder gone{"CComView"};
    ASSERT_TRUE(gone.Open());
    // Adding the view makes it the current one, and removing it right away leaves the list at a, b
    // and c. That is how the test gets an active view the list does not hold.
    g_OpenViews.AddView("x", &gone);
    g_OpenViews.RemoveView(&gone);
    Run(6102);
    EXPECT_EQ(g_OpenViews.CurrentView(), &a);
}

TEST_F(FrameCommandTest, PageKeysReachTheActiveCompositeViewWhileTheViewIsValid) {
    Recorder com{"CComView"};
    Register(com);
    g_pActiveComView = &com;
    Run(kCmdPageUp);
    Run(kCmdPageDown);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(com.Count(WM_COMMAND, kCmdPageUp), 1);
    EXPECT_EQ(com.Count(WM_COMMAND, kCmdPageDown), 1);
    // The same command is now dropped: after pumping, the count is still the 1 from before.
    g_MainFrameReady = 0;  // not valid
    Run(kCmdPageUp);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(com.Count(WM_COMMAND, kCmdPageUp), 1);
    g_MainFrameReady = 1;
}

TEST_F(FrameCommandTest, DecisionIndicatorsShowTheirPages) {
    Recorder com{"CComView"};
    ASSERT_TRUE(com.Open());
    // Hands out the recorder for the document "Com" and null for any other name, so a command that
    // asks for another view reaches nothing.
    GetViewServices().findOrOpenView = [&](const std::string& doc) -> plat::Window* {
        return doc == "Com" ? &com : nullptr;
    };
    FrameAuxServices aux = GetFrameAuxServices();
    // Supplies an id for two of the indicator names and -1 for the rest. Of the five commands run
    // below, only 4661 and 4663 lead to a page; the ids 20017 and 20003 arrive in the order the
    // commands were run.
    aux.spiritIndicatorId = [](const std::string& name) {
        if (name == "短线决策") return 20000 + 17;
        if (name == "XLPL") return 20000 + 3;
        return -1;
    };
    SetFrameAuxServices(aux);
    Run(4661);
    Run(4663);
    Run(4662);  // not in the list: nothing
    Run(4665);
    Run(4666);
    ASSERT_EQ(com.Count(UM_SHOW_PAGE_OF_STOCK), 2);
    EXPECT_EQ(com.got[0].wp, 20017u);
    EXPECT_EQ(com.got[1].wp, 20003u);

    struct Case {
        const char* code;
        int market;
        const char* shown;
    };
    // NXSD: an index shows itself, anything else (or nothing) the Shanghai index.
    const Case cases[] = {{"600000", 1, "999999"}, {"", 0, "999999"}, {"399001", 0, "399001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        com.got.clear();
        Current(c.code, c.market);
        Run(4664);
        ASSERT_EQ(com.Count(UM_SHOW_PAGE_OF_STOCK), 1);
        EXPECT_EQ(com.got[0].wp, 300u);
        // The command changes the current instrument itself when that is not an index: 600000 and
        // the empty code both become 999999, while 399001 is left as it is.
        EXPECT_EQ(g_ComStockCode, c.shown);
    }
}

TEST_F(FrameCommandTest, GridModelCommandsGoToTheGridWithTheColumnsMarked) {
    Recorder grid{"CGridView"};
    ASSERT_TRUE(grid.Open());
    int dirtyWhileFound = -1;
    GetViewServices().findOrOpenView = [&](const std::string& doc) -> plat::Window* {
        // Notes the flag while the grid is being looked up. It has to be 0 at that point although
        // it was set to 1 before, and it is back at 1 when the commands are done.
        dirtyWhileFound = g_GridColumnsDirty;
        return doc == "Grid" ? &grid : nullptr;
    };
    g_GridColumnsDirty = 1;
    Run(32881);
    Run(32885);
    frame->SendMessage(UM_OPEN_GRID_VIEW, 123, 4);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(dirtyWhileFound, 0);
    EXPECT_EQ(g_GridColumnsDirty, 1);
    // The frame's command is passed on as the grid's own, 13 lower: 32881 becomes 32868 and 32885
    // becomes 32872.
    EXPECT_EQ(grid.Count(WM_COMMAND, 32868), 1);
    EXPECT_EQ(grid.Count(WM_COMMAND, 32872), 1);
    ASSERT_EQ(grid.Count(kGridOpenMessage), 1);
    EXPECT_EQ(grid.got.back().wp, 123u);
    EXPECT_EQ(grid.got.back().lp, 4);
}

TEST_F(FrameCommandTest, PluginMenusReachTheirModuleOfKindOne) {
    Run(23401);  // none registered: nothing
    int shown = 0;
    HWND seen = nullptr;
    TEModuleEntry unit;
    unit.name = "UNITMOD";
    // Registered first but of kind 0, so it must not use up a menu position: 23401 still reaches
    // MENUMOD, the first module of kind 1, and 23402 finds none.
    unit.kind = 0;
    ASSERT_NE(g_TEModuleRegistry.Register(unit), nullptr);
    TEModuleEntry menu;
    menu.name = "MENUMOD";
    menu.kind = 1;
    // The lambda captures this test's locals by reference, which is why the registry has to be
    // cleared when the test ends.
    menu.TE_ShowFunc = [&](HWND f, int a, int b, int c) {
        ++shown;
        seen = f;
        return a + b + c;
    };
    ASSERT_NE(g_TEModuleRegistry.Register(menu), nullptr);
    Run(23402);
    EXPECT_EQ(shown, 0) << "the second menu module is none";
    Run(23401);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(seen, frame->hwnd());
}

TEST_F(FrameCommandTest, TheSideTreeMessageClosesTheTreeOrGoesToTheBridge) {
    std::vector<std::pair<WPARAM, LPARAM>> bridged;
    FrameAuxServices aux = GetFrameAuxServices();
    aux.rzBridge = [&](WPARAM w, LPARAM l) { bridged.emplace_back(w, l); };
    SetFrameAuxServices(aux);
    g_SideTreeOpen = 1;
    frame->SendMessage(UM_SIDE_TREE_PAGE, 1, 55);
    // A wParam of 3 closes the tree and is not passed on. The message with 1 before it went to the
    // bridge with both parameters unchanged, so the bridge has seen exactly one.
    frame->SendMessage(UM_SIDE_TREE_PAGE, 3, 9);
    EXPECT_EQ(g_SideTreeOpen, 0);
    ASSERT_EQ(bridged.size(), 1u);
    EXPECT_EQ(bridged[0], std::make_pair(WPARAM{1}, LPARAM{55}));
    // The information trees' refresh is posted to the frame, then the broker module's page prepared.
    int refreshes = 0, prepared = -1;
    aux.prepareHomePage = [&](int v) { prepared = v; };
    SetFrameAuxServices(aux);
    // Empties the queue before the hook is added, so that only the refresh posted by
    // RefreshInfoTrees can be counted.
    plat::EventLoop::Get().PumpMessages();
    const HWND f = frame->hwnd();
    const int hook = plat::EventLoop::Get().AddPreTranslateHook([&](plat::Msg& m) {
        // A refresh with the wrong wParam adds 100 instead of 1, so it cannot add up to the
        // expected single one. The hook only watches: returning false leaves the message to be
        // handled as usual.
        if (m.hwnd == f && m.message == UM_TREE_REFRESH) refreshes += m.wParam == 1 ? 1 : 100;
        return false;
    });
    RefreshInfoTrees(frame.get());
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(refreshes, 0) << "posted";
    plat::EventLoop::Get().PumpMessages();
    // The hook captures locals by reference, so it is removed before they go out of scope.
    plat::EventLoop::Get().RemovePreTranslateHook(hook);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(FrameCommandTest, TerminalModeRestrictsTheLayoutManagerAndTheWatchWindow) {
    GetChromeSettings().terminalMode = 1;
    int gn = 0;
    std::vector<int> kinds;
    FrameAuxServices aux = GetFrameAuxServices();
    // Each call is recorded by its kind. In this test kind 6 asks whether the window is shown, and
    // gn is the answer; 5 hides it, 4 shows it and 7 opens its settings.
    aux.showGN = [&](int kind, int*) {
        kinds.push_back(kind);
        return gn;
    };
    SetFrameAuxServices(aux);
    Run(kCmdLayoutManager);
    Run(kCmdGNSettings);
    Run(kCmdGNWindow);  // not shown: it would show
    EXPECT_EQ(Texts(), (std::vector<std::string>{kTextRestricted, kTextRestricted, kTextRestricted}));
    EXPECT_EQ(env->messages[0].flags & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_EQ(kinds, std::vector<int>{6}) << "only asked whether it is shown";
    // Shown: the command hides it, which is allowed.
    gn = 1;
    kinds.clear();
    Run(kCmdGNWindow);
    EXPECT_EQ(kinds, (std::vector<int>{6, 5}));
    // The timers and the start completion show it without a box.
    kinds.clear();
    env->messages.clear();
    ShowGN(frame.get(), true);
    // Terminal mode is still on here, so nothing is shown; unlike the menu command, this path
    // stays silent and does not even ask for the state.
    EXPECT_TRUE(env->messages.empty());
    EXPECT_TRUE(kinds.empty());
    // Outside terminal mode: shown, then the watched quotes asked at once.
    GetChromeSettings().terminalMode = 0;
    gn = 0;
    Run(kCmdGNWindow);
    EXPECT_EQ(kinds, (std::vector<int>{6, 4}));
    Run(kCmdGNSettings);
    EXPECT_EQ(kinds.back(), 7);
    plat::CmdUI ui(kCmdGNWindow);
    gn = 1;
    frame->UpdateCommandUI(ui);
    EXPECT_EQ(ui.Check(), 1);
}

TEST_F(FrameCommandTest, WithoutTheWebModuleTheWatchWindowIsNeverShown) {
    // No showGN service has been installed in this test. The commands must then do nothing, and
    // the window counts as not shown.
    Run(kCmdGNWindow);
    Run(kCmdGNSettings);
    EXPECT_FALSE(IsGNShown());
    EXPECT_TRUE(env->messages.empty());
}

TEST_F(FrameCommandTest, HongKongPagesOpenOnlyWebAddresses) {
    // A fixed date makes the year predictable. 2009 also shows that the short year keeps its
    // leading zero, and the first address that each place holding the mark is replaced.
    plat::clock_control::SetVirtualLocal(2009, 3, 2, 10, 0, 0);
    EXPECT_EQ(ExpandShortYear("http://h/#ShortYear#/t#ShortYear#.htm"), "http://h/09/t09.htm");
    EXPECT_EQ(ExpandShortYear("http://h/t.htm"), "http://h/t.htm");
    g_HKJyTimeURL = "http://127.0.0.1/hk#ShortYear#.htm";
    Run(kCmdHKTradingTime);
    EXPECT_EQ(Opened(), "http://127.0.0.1/hk09.htm\n");
    std::filesystem::remove(opened);
    for (const char* url : {"/bin/sh", "file:///etc/passwd", "ftp://127.0.0.1/x", ""}) {
        g_HKCenterURL = url;
        Run(kCmdHKCenter);
    }
    EXPECT_EQ(Opened(false), "") << "a path or another scheme from the host is refused";
    g_HKCenterURL = "https://127.0.0.1/center";
    Run(kCmdHKCenter);
    EXPECT_EQ(Opened(), "https://127.0.0.1/center\n");
}

TEST_F(FrameCommandTest, TheOtherDialogsOfTheMenus) {
    g_HasDS = 0;
    // One answer is queued for each of the three dialogs opened below; each dialog uses up one.
    plat::modal::Answer(IDCANCEL);
    plat::modal::Answer(IDCANCEL);
    plat::modal::Answer(IDCANCEL);
    Run(kCmdMarkManage);
    Run(kCmdUploadZxg);
    Run(kCmdDownloadZxg);
    EXPECT_EQ(Dialogs("标记管理"), 1);
    EXPECT_EQ(Dialogs("上传自选股"), 1);
    EXPECT_EQ(Dialogs("下载自选股"), 1);
    Run(kCmdComputeLocalIndexes);  // no local instruments: nothing
    EXPECT_EQ(Dialogs(), 3);
    // 33299 calls the system-state hook with the frame.
    plat::Window* owner = nullptr;
    GetFrameHooks().showSystemState = [&](plat::Window* w) { owner = w; };
    Run(kCmdSystemStatus);
    EXPECT_EQ(owner, frame.get());
}

// ---- The frame border in custom-menu mode ---------------------------------------------------------

TEST(FrameBorder, CustomMenuGrowsTheProposedRectangleByTheBorderLessOne) {
    // This test does without the fixture, so it does its own set-up, destroys its frames itself
    // and resets the border width and the services at the end.
    cfgtest::ResetEverything();
    RegisterProgramResources();
    ResetFrameBorderWidth();
    CMainFrame plain;
    ASSERT_TRUE(plain.Create("穹岱汐", false));
    // Sends the size calculation with a proposed window rectangle of 600 by 400 and returns what
    // the frame makes of it. The same input goes to both frames, so their results can be compared
    // edge by edge.
    auto nc = [](CMainFrame& f) {
        plat::NcCalcSizeParams p{};
        p.rgrc[0] = plat::Rect{100, 100, 700, 500};
        f.SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        return p.rgrc[0];
    };
    const plat::Rect usual = nc(plain);
    plain.DestroyWindow();

    CMainFrame custom;
    ASSERT_TRUE(custom.Create("穹岱汐", true));
    const int b = FrameBorderWidth(&custom);
    plat::Point p{0, 0};
    custom.ClientToScreen(p);
    // The border is the distance from the window's left edge to its client area, but at least 1.
    // Each edge moves outwards by b - 1, so a border of 4 adds 3 pixels on each side and a border
    // of 1 adds none.
    EXPECT_EQ(b, std::max(1, p.x - custom.GetWindowRect().left));
    const plat::Rect grown = nc(custom);
    EXPECT_EQ(grown.left, usual.left - (b - 1));
    EXPECT_EQ(grown.top, usual.top - (b - 1));
    EXPECT_EQ(grown.right, usual.right + (b - 1));
    EXPECT_EQ(grown.bottom, usual.bottom + (b - 1));
    EXPECT_EQ(custom.SendMessage(WM_NCACTIVATE, FALSE), TRUE) << "answered without painting";
    custom.DestroyWindow();
    ResetFrameBorderWidth();
    SetFrameAuxServices({});
}

}  // namespace

namespace {

// ---- The grid's special tabs --------------------------------------------------------------------

class SpecialTabsTest : public ::testing::Test {
protected:
    // Needs no frame: the tests set the globals that decide which special tabs appear, write
    // gridtab.dat into a temporary home folder and call LoadGridTabs. The hooks are emptied before
    // the special tabs are installed, as the other order would wipe the installation.
    void SetUp() override {
        cfgtest::ResetEverything();
        g_HomePath = home.str();
        ClearExtMarketGroups();
        GetGridTabHooks() = {};
        InstallGridSpecialTabs();
        g_HasDS = 1;
        g_DSInTabSet = 1;
        g_DSTabFirst = 1;
        g_HKVersion = 0;
        g_SignalSwitch = 0;
    }
    void TearDown() override {
        GetGridTabHooks() = {};
        ClearExtMarketGroups();
        g_GridTabs.clear();
        g_HasDS = 0;
        g_DSInTabSet = 0;
        g_DSTabFirst = 0;
        g_HKVersion = 0;
        g_SignalSwitch = 0;
        g_HomePath.clear();
    }
    // Appends one group of extended markets. The record is cleared first, so market ids that are
    // not given read as 0 and the name, cut to leave one byte free, stays terminated. The ids
    // passed must fit the record's array.
    void Group(const std::string& name, std::vector<std::uint32_t> ids) {
        ExtMarketGroup& g = g_ExtGroups[g_ExtGroupCount++];
        std::memset(&g, 0, sizeof g);
        const std::string gbk = plat::Utf8ToGbk(name);
        std::memcpy(g.name, gbk.data(), std::min(gbk.size(), sizeof g.name - 1));
        for (std::size_t i = 0; i < ids.size(); ++i) g.ids[i] = ids[i];
    }
    // Two ordinary tabs in the user's file.
    void WriteFile() {
        // The file is nothing but the records one after another in their memory layout, without a
        // header, so its size is a multiple of the record size.
        std::string bytes;
        for (const GridTabRecord& r : {MakeGridTab(0, "文件一", 32851, 0, 0, 6), MakeGridTab(0, "文件二", 32860, 0, 0, 15)})
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        home.write("gridtab.dat", bytes);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> n;
        for (const GridTabRecord& r : g_GridTabs) n.push_back(GridTabName(r));
        return n;
    }
    qtest::TempDir home;
};

TEST_F(SpecialTabsTest, HongKongEditionPutsItsTabFirstAndNumbersTheGroups) {
    g_HKVersion = 1;
    Group("港股市场", {27, 28});
    Group("香港指数", {31});
    WriteFile();
    // Five tabs: the edition's own, one for each of the two groups, and the two from the file.
    ASSERT_EQ(LoadGridTabs(1), 5);
    struct Want {
        const char* name;
        int kind, command, parameter, dropDown, number, icon;
    };
    // A group with several markets opens a drop-down: command 455 with the parameter -10 less the
    // group's index. A group with a single market goes straight to it with 9300 plus the market,
    // so 31 gives 9331. In this edition the groups are numbered from 1, as the edition's own tab
    // has 0.
    const Want want[] = {
        {"港板块", 1, 455, 0, 1, 0, 1},
        {"港股市场", 1, 455, -10, 1, 1, 0},
        {"香港指数", 1, 9331, 0, 0, 2, 1},
        {"文件一", 0, 32851, 0, 0, 6, 0},
        {"文件二", 0, 32860, 0, 0, 15, 0},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(want[i].name);
        const GridTabRecord& r = g_GridTabs[i];
        EXPECT_EQ(GridTabName(r), want[i].name);
        EXPECT_EQ(int(r.kind), want[i].kind);
        EXPECT_EQ(int(r.message), 273);
        EXPECT_EQ(int(r.command), want[i].command);
        EXPECT_EQ(int(r.parameter), want[i].parameter);
        EXPECT_EQ(int(r.dropDown), want[i].dropDown);
        EXPECT_EQ(int(r.number), want[i].number);
        EXPECT_EQ(int(r.subKind), want[i].icon);
    }
    // The record as the file lays it out: the icon byte at 34, the rest zero.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&g_GridTabs[2]);
    EXPECT_EQ(bytes[34], 1);
    EXPECT_EQ(bytes[35] | bytes[36] | bytes[37], 0);
    // The command is stored low byte first at offset 18: 9331 is 0x2473, so the bytes are 0x73 and
    // 0x24.
    EXPECT_EQ(bytes[18] | (bytes[19] << 8), 9331);
}

TEST_F(SpecialTabsTest, PlacesAndParametersOutsideTheHongKongEdition) {
    Group("期货", {47, 0, 0});
    Group("外汇", {0, 0, 0});  // an empty first entry: the icon follows the first market found
    Group("商品期货组合", {29, 30});
    struct Case {
        const char* what;
        int tabFirst, hasDS, inTabSet, signal;
        std::vector<std::string> names;
    };
    // The group tabs need both the extended markets and their place in the tab set; tabFirst then
    // only chooses the side. The signal tab depends on its own switch: it follows the leading
    // groups, and with no groups it still stands before the file's tabs.
    const Case cases[] = {
        {"first", 1, 1, 1, 0, {"期货", "外汇", "商品期货组合", "文件一", "文件二"}},
        {"last", 0, 1, 1, 0, {"文件一", "文件二", "期货", "外汇", "商品期货组合"}},
        {"not in the tab set", 1, 1, 0, 0, {"文件一", "文件二"}},
        {"not in the tab set, last", 0, 1, 0, 0, {"文件一", "文件二"}},
        {"no extended markets", 1, 0, 1, 0, {"文件一", "文件二"}},
        {"signal", 1, 1, 1, 1, {"期货", "外汇", "商品期货组合", "决策信号", "文件一", "文件二"}},
        {"signal alone", 0, 0, 1, 1, {"决策信号", "文件一", "文件二"}},
    };
    WriteFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_DSTabFirst = c.tabFirst;
        g_HasDS = c.hasDS;
        g_DSInTabSet = c.inTabSet;
        g_SignalSwitch = static_cast<std::uint8_t>(c.signal);
        LoadGridTabs(1);
        EXPECT_EQ(Names(), c.names);
    }
    // The editor's load (no resolve) never has them.
    g_HasDS = g_DSInTabSet = g_DSTabFirst = 1;
    g_SignalSwitch = 1;
    LoadGridTabs(0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"文件一", "文件二"}));
    g_SignalSwitch = 0;
    LoadGridTabs(1);
    // Outside the Hong Kong edition the numbers start at 0. The first group holds the single
    // market 47, hence the command 9300 + 47 = 9347.
    EXPECT_EQ(int(g_GridTabs[0].number), 0);
    EXPECT_EQ(int(g_GridTabs[0].command), 9347);
    EXPECT_EQ(int(g_GridTabs[0].subKind), 2) << "47 is a futures market";
    EXPECT_EQ(int(g_GridTabs[2].parameter), -12) << "the third group: -10 - 2";
    EXPECT_EQ(int(g_GridTabs[2].dropDown), 1);
    EXPECT_EQ(int(g_GridTabs[2].number), 2);
    // The signal tab.
    g_SignalSwitch = 1;
    LoadGridTabs(1);
    // Index 3 comes right after the three groups. The reference points into g_GridTabs, so it must
    // not be used after another load.
    const GridTabRecord& sig = g_GridTabs[3];
    EXPECT_EQ(int(sig.kind), 2);
    EXPECT_EQ(int(sig.command), 32877);
    EXPECT_EQ(int(sig.number), 32);
    EXPECT_EQ(int(sig.dropDown), 0);
}

TEST_F(SpecialTabsTest, BlockTabsFindTheirBlocksAgainByName) {
    g_HasDS = 0;
    // Builds a block table in which a block's position is its index in the list. That position is
    // what the resolved command numbers below are made of.
    auto table = [](std::initializer_list<const char*> names) {
        std::vector<SystemBlockEntry> t;
        for (const char* n : names) {
            SystemBlockEntry e;
            std::memset(&e, 0, sizeof e);
            const std::string gbk = plat::Utf8ToGbk(n);
            std::memcpy(e.name, gbk.data(), std::min(gbk.size(), sizeof e.name - 1));
            t.push_back(e);
        }
        return t;
    };
    // "xx" was concept block 5 when the tab was saved; the new download has it at 9.
    g_ConceptBlocks = table({"a0", "a1", "a2", "人工智能概念板块", "a4", "a5", "a6", "a7", "a8", "xx"});
    g_StyleBlocks = table({"s0", "s1", "风格甲"});
    g_IndexBlocks = table({"i0"});
    struct Case {
        const char* name;
        int saved, resolved;
    };
    // A block's command is the base of its table plus its position: 37301 for concept, 37701 for
    // style and 38101 for index blocks. The tab saved as 37701 thus becomes 37703, because its
    // name is now third in the style table.
    const Case cases[] = {
        {"xx", 37301 + 5, 37301 + 9},
        {"风格甲", 37701, 37701 + 2},
        {"人工智能概念板块", 37301, 37301 + 3},  // the tab holds 12 bytes of the name
        {"已删除", 38101 + 4, 38100},            // gone: base - 1, no block
        {"i0", 38101 + 7, 38101},
        {"Ａ股", 32851, 32851},                  // not a block tab
    };
    std::string bytes;
    for (const Case& c : cases) {
        const GridTabRecord r = MakeGridTab(0, c.name, c.saved, 0, 0, -1);
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    home.write("gridtab.dat", bytes);
    ASSERT_EQ(LoadGridTabs(1), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(int(g_GridTabs[i].command), cases[i].resolved);
    }
    // The tab editor's load keeps what the file says.
    ASSERT_EQ(LoadGridTabs(0), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(int(g_GridTabs[i].command), cases[i].saved);
    // The fixture does not touch the block tables, so they are emptied here for the tests that
    // follow.
    ClearSystemBlockTables();
}

TEST_F(SpecialTabsTest, ALongGroupNameIsCutToTwelveBytesOnACharacter) {
    g_DSTabFirst = 1;
    Group("ABCDEFGHIJKLMNOPQRST", {31});  // 20 characters
    // Each of these characters takes two bytes in GBK, so twelve bytes hold exactly the first six.
    // The name above has one byte per character and keeps twelve.
    Group("香港创业板市场指数", {31});     // 9 characters, 18 GBK bytes
    LoadGridTabs(1);
    EXPECT_EQ(GridTabName(g_GridTabs[0]), "ABCDEFGHIJKL");
    EXPECT_EQ(GridTabName(g_GridTabs[1]), "香港创业板市");
    EXPECT_EQ(g_GridTabs[0].name[12], '\0');
}

TEST_F(SpecialTabsTest, AMalformedFileGivesTheShortDefaults) {
    g_HasDS = 0;
    // Two ways to be malformed: no bytes at all, and 39 bytes, which is one record of 38 and one
    // byte over. Neither is used in part; both give the 11 default tabs.
    for (const std::string& bytes : {std::string(), std::string(39, 'x')}) {
        home.write("gridtab.dat", bytes);
        ASSERT_EQ(LoadGridTabs(1), 11);
        EXPECT_EQ(GridTabName(g_GridTabs[0]), "Ａ股");
        EXPECT_EQ(int(g_GridTabs[0].command), 32851);
        EXPECT_EQ(int(g_GridTabs[0].number), 6);
        EXPECT_EQ(GridTabName(g_GridTabs[9]), "板块");
        EXPECT_EQ(int(g_GridTabs[9].command), 455);
        EXPECT_EQ(int(g_GridTabs[9].parameter), -4);
        EXPECT_EQ(int(g_GridTabs[9].dropDown), 1);
        EXPECT_EQ(int(g_GridTabs[9].number), -1);
    }
    std::vector<GridTabRecord> full;
    EXPECT_EQ(FillDefaultGridTabs(full, 1), 22);
    // Saving keeps only the ordinary tabs.
    g_HasDS = 1;
    Group("港股", {31});
    LoadGridTabs(1);
    // The file still holds the 39 bytes from the loop, so this is the 11 defaults plus the one
    // group. Saving leaves the group's tab out, and 11 records of 38 bytes are written.
    ASSERT_EQ(g_GridTabs.size(), 12u);
    ASSERT_TRUE(SaveGridTabs());
    EXPECT_EQ(qtest::ReadFile(home / "gridtab.dat").size(), 11u * 38u);
}

}  // namespace

#include <atomic>
#include <mutex>
#include <thread>

#include "info/vendor_reports.h"
#include "platform/socket.h"

namespace {

// ---- Research reports against a loopback HTTP server --------------------------------------------

// Answers every request with one fixed answer and records the request lines.
class PageServer {
public:
    // Listens on a free port that the system picks and serves one connection at a time on its own
    // thread. If listening fails, no thread is started. The answer is sent exactly as given, so a
    // test can also pass a broken one.
    explicit PageServer(std::string answer) : answer_(std::move(answer)) {
        if (!listener_.Listen(0)) return;
        thread_ = std::thread([this] {
            while (!stop_) {
                plat::Socket s;
                // The wait is limited to 100 ms so that the loop gets back to stop_ regularly and
                // the destructor does not hang when no client comes.
                if (!listener_.Accept(s, 100)) continue;
                std::string got;
                char buf[4096];
                // The blank line ends the request head, and these requests have no body. A client
                // that closes, fails or stays silent for two seconds ends the loop too, and what
                // has arrived is still recorded.
                while (got.find("\r\n\r\n") == std::string::npos && s.WaitReadable(2000)) {
                    const plat::SockResult r = s.Receive(buf, sizeof buf);
                    if (!r.ok() || r.bytes == 0) break;
                    got.append(buf, r.bytes);
                }
                {
                    // Recorded before the answer goes out, so a test that has its download back is
                    // sure to find the request in the list.
                    std::lock_guard<std::mutex> lock(mutex_);
                    requests_.push_back(got.substr(0, got.find("\r\n")));
                }
                s.SendAll(answer_.data(), answer_.size(), 2000);
                s.Shutdown(plat::ShutdownHow::kBoth);
            }
        });
    }
    ~PageServer() {
        stop_ = true;
        // The thread uses the members below, so it must have ended before they are destroyed. The
        // check covers the case where listening failed and there is no thread.
        if (thread_.joinable()) thread_.join();
    }
    std::uint16_t port() const { return listener_.port(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port()); }
    // Returns a copy made under the lock, because the server thread may add to the list at any
    // moment.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    plat::Listener listener_;
    std::string answer_;
    // Started in the constructor's body and not in the initializer list: stop_, the mutex and the
    // list are declared after it and would not exist yet.
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

std::string Answer200(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ReportAddress, TheCodeCacheHeadAndThePositionsGiveCodesAndCounts) {
    g_ReportServiceURL = "http://r";
    const std::vector<std::string> seven = {"600000", "000001", "300001", "600036", "000002", "600519", "002001"};
    const std::int32_t zero[6] = {};
    // The six numbers are used by position: [1] is the report count for entered codes, [2] and [3]
    // are the number of codes and the report count for search 1, [4] and [5] the same for search
    // 2. Search 1 so takes 2 codes and topcount=9, search 2 takes 1 code and topcount=4. A zero
    // means the default of 5.
    const std::int32_t set[6] = {0, 3, 2, 9, 1, 4};
    struct Case {
        int w;
        const std::int32_t (*head)[6];
        std::vector<std::string> positions;
        const char* entered;
        std::string address;
    };
    // Entered text is escaped as UTF-8 bytes, with the comma kept because it separates the codes:
    // "&" becomes %26 and 中 becomes %E4%B8%AD. An empty entry or an unknown search kind gives an
    // empty address.
    const Case cases[] = {
        {1, &zero, seven, "", "http://r/YCPJ/YJBGByCodes.aspx?codes=600000,000001,300001,600036,000002&topcount=5"},
        {2, &zero, seven, "", "http://r/YCPJ/GSGGByCodes.aspx?codes=600000,000001,300001,600036,000002&topcount=5"},
        {1, &set, seven, "", "http://r/YCPJ/YJBGByCodes.aspx?codes=600000,000001&topcount=9"},
        {2, &set, seven, "", "http://r/YCPJ/GSGGByCodes.aspx?codes=600000&topcount=4"},
        {1, &zero, {"600000", "000001"}, "", "http://r/YCPJ/YJBGByCodes.aspx?codes=600000,000001&topcount=5"},
        {0, &set, seven, "600000,000001", "http://r/YCPJ/YJBGByCodes.aspx?codes=600000,000001&topcount=3"},
        {0, &zero, {}, "60&x=1 #,中", "http://r/YCPJ/YJBGByCodes.aspx?codes=60%26x%3D1%20%23,%E4%B8%AD&topcount=5"},
        {0, &zero, {}, "", ""},
        {3, &zero, seven, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " " + c.entered);
        EXPECT_EQ(ReportSearchAddress(c.w, c.positions, *c.head, c.entered), c.address);
    }
    g_ReportServiceURL.clear();
}

TEST_F(FrameCommandTest, TheSearchedReportsBecomeAnEscapedPageThatOpens) {
    // The rows arrive in GBK and contain markup and an ampersand, so the checks below show both
    // the conversion and the escaping. The second row has fewer fields than the first and must
    // still appear.
    const std::string rows = plat::Utf8ToGbk("20120206,600000,<script>alert(1)</script>,国信&证券\r\n20120207,000001,年报\r\n");
    PageServer server(Answer200(rows));
    ASSERT_NE(server.port(), 0);
    g_ReportServiceURL = server.base();
    plat::modal::Handle([](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.Caption(), "研报检索系统");
        ctx.SetItemText(ReportSearchDlg::kCodesId, "600000,000001");
        ctx.Press(IDOK);
    });
    frame->SendMessage(UM_REPORT_SEARCH, 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET /YCPJ/YJBGByCodes.aspx?codes=600000,000001&topcount=5 HTTP/1.1");
    const std::string page = qtest::ReadFile(env->dir / "meta_qlix.htm");
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("国信&amp;证券"), std::string::npos);
    EXPECT_NE(page.find("<td>年报</td>"), std::string::npos);
    EXPECT_NE(page.find("Content-Security-Policy"), std::string::npos);
    EXPECT_EQ(Opened(), env->home() + "meta_qlix.htm\n");
    EXPECT_TRUE(env->messages.empty());
    // Cancel or an empty text searches nothing.
    plat::modal::Answer(IDCANCEL);
    frame->SendMessage(UM_REPORT_SEARCH, 0);
    frame->SendMessage(UM_REPORT_SEARCH, 7);
    // Neither the cancelled dialog nor the unknown kind 7 reached the server, so the count is
    // still the one from the first search.
    EXPECT_EQ(server.Requests().size(), 1u);
    // The position searches without positions: an empty code list, the default counts.
    frame->SendMessage(UM_REPORT_SEARCH, 2);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1], "GET /YCPJ/GSGGByCodes.aspx?codes=&topcount=5 HTTP/1.1");
    // The trading client's caches: seven positions (and a cut record), a head of 0, 3, 2, 9, 1, 4.
    std::string positions;
    for (const char* code : {"600000", "000001", "300001", "600036", "000002", "600519", "002001"}) {
        // Each record is filled with a byte other than zero, and seven bytes are copied: six
        // digits and the terminator. The code must therefore end at its zero and not run on into
        // the filling.
        std::string r(kTradePositionSize, '\x7f');
        std::memcpy(r.data(), code, 7);
        positions += r;
    }
    env->dir.write("trade/positions.dat", positions + std::string(50, 'z'));
    std::string head(kTradeCodeCacheHead, '\0');
    const std::int32_t values[6] = {0, 3, 2, 9, 1, 4};
    std::memcpy(head.data(), values, sizeof values);
    env->dir.write("trade/codes.dat", head);
    frame->SendMessage(UM_REPORT_SEARCH, 1);
    frame->SendMessage(UM_REPORT_SEARCH, 2);
    ASSERT_EQ(server.Requests().size(), 4u);
    EXPECT_EQ(server.Requests()[2], "GET /YCPJ/YJBGByCodes.aspx?codes=600000,000001&topcount=9 HTTP/1.1");
    EXPECT_EQ(server.Requests()[3], "GET /YCPJ/GSGGByCodes.aspx?codes=600000&topcount=4 HTTP/1.1");
    // A head cut short counts as none: the defaults, five of the seven codes.
    env->dir.write("trade/codes.dat", head.substr(0, 100));
    frame->SendMessage(UM_REPORT_SEARCH, 1);
    ASSERT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(server.Requests()[4],
              "GET /YCPJ/YJBGByCodes.aspx?codes=600000,000001,300001,600036,000002&topcount=5 HTTP/1.1");
}

TEST_F(FrameCommandTest, AFailedDownloadOrPageSaysSoAndShowsNoOlderPage) {
    // An earlier page is already there, so a failure that went on to open the file would show up
    // as an opened address.
    env->dir.write("meta_qlix.htm", "<html>old</html>");
    struct Case {
        const char* what;
        std::string answer;
    };
    // An error status, a body of 5 bytes where 100 were announced, and an answer that is not HTTP
    // at all. All three must give the same message.
    const Case cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
        {"no http", "garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env->messages.clear();
        PageServer server(c.answer);
        g_ReportServiceURL = server.base();
        frame->SendMessage(UM_REPORT_SEARCH, 1);
        EXPECT_EQ(Texts(), std::vector<std::string>{"取数据失败!"});
        EXPECT_EQ(env->messages[0].flags & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
    }
    // Nobody listening.
    env->messages.clear();
    // A port with no server behind it, so the connection itself fails and not the answer.
    g_ReportServiceURL = "http://127.0.0.1:" + std::to_string(commtest::FreePort());
    frame->SendMessage(UM_REPORT_SEARCH, 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"取数据失败!"});
    // The page cannot be written: the user folder's page is a folder.
    env->messages.clear();
    std::filesystem::remove(env->dir / "meta_qlix.htm");
    // The folder is not empty, so it can be neither overwritten like a file nor simply removed.
    // The download succeeds here, and writing the page is the step that fails.
    std::filesystem::create_directories(env->dir / "meta_qlix.htm" / "x");
    PageServer server(Answer200("20120206,600000,a\r\n"));
    g_ReportServiceURL = server.base();
    frame->SendMessage(UM_REPORT_SEARCH, 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"取数据失败!"});
    // The opener's file only grows, so its absence here also covers the failed downloads above.
    EXPECT_EQ(Opened(false), "") << "nothing dispatched";
    // An empty page: nothing at all.
    env->messages.clear();
    PageServer empty(Answer200(""));
    g_ReportServiceURL = empty.base();
    frame->SendMessage(UM_REPORT_SEARCH, 1);
    EXPECT_TRUE(env->messages.empty());
    EXPECT_EQ(Opened(false), "");
}

TEST(VendorDownload, ChunkedAnswersAndLimits) {
    // Two chunks of 5 and 6 bytes, with the zero chunk as the end; the sizes and line breaks must
    // not appear in the result "hello world".
    PageServer chunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    std::vector<std::uint8_t> out;
    std::string error;
    ASSERT_TRUE(DownloadUrlToBuffer(chunked.base() + "/x", &out, &error)) << error;
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello world");
    // The announced length does not fit in 32 bits and only one byte follows, so the download has
    // to be refused. The chunk size ffffffff below does the same for a chunked answer.
    PageServer huge("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nx");
    EXPECT_FALSE(DownloadUrlToBuffer(huge.base() + "/x", &out, &error));
    PageServer badChunk("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffff\r\nab");
    EXPECT_FALSE(DownloadUrlToBuffer(badChunk.base() + "/x", &out, &error));
    // Each is refused for a different reason: another scheme (two of them), a user name before the
    // host, a port above 65535, a space in the path, and an empty host.
    for (const char* url : {"https://127.0.0.1/x", "ftp://127.0.0.1/x", "http://user@127.0.0.1/x",
                            "http://127.0.0.1:99999/x", "http://127.0.0.1/a b", "http:///x"})
        EXPECT_FALSE(DownloadUrlToBuffer(url, &out, &error)) << url;
}

}  // namespace
