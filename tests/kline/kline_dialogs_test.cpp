// The chart dialogs: interval statistics over synthetic bars, the floating data
// window fed from a cursor record, and the fixed-date adjustment under a
// virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/sidebar_hooks.h"
#include "core/chart_settings.h"
#include "core/formatting.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/stock_kinds.h"
#include "core/store_fixture.h"
#include "core/view_services.h"
#include "kline/dialogs/bar_data_window.h"
#include "kline/dialogs/fixed_adjust_dlg.h"
#include "kline/dialogs/install_dialogs.h"
#include "kline/dialogs/interval_stat_dlg.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_entry_points.h"
#include "modules/deep_func.h"
#include "platform/clock.h"
#include "platform/ctl_datetime.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/notify.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "units/views/unit_view.h"

namespace {

using D = IntervalStatDlg;

// Day bars from 2024-03-01, one a calendar day; volumes multiples of 1000.
std::vector<BarRecord> DayBars(int n, float base = 10.0f) {
    // The date steps to the next month after every 28 bars, so no bar lands on a day its month
    // lacks: bar 27 is 20240328 and bar 28 is 20240401. With base 10, bar 0 opens at 10.00, closes
    // at 10.05, and spans 9.93 to 10.15. The expected figures in the tests below rest on these
    // offsets.
    std::vector<BarRecord> v;
    for (int i = 0; i < n; ++i) {
        BarRecord b{};
        b.date = static_cast<std::uint32_t>(20240301 + (i / 28) * 100 + i % 28);
        b.open = base + 0.01f * i;
        b.close = b.open + 0.05f;
        b.high = b.close + 0.10f;
        b.low = b.open - 0.07f;
        b.volume = static_cast<std::uint32_t>(1000 * (123457 + 7919 * i));
        b.amount = static_cast<float>(b.volume) * b.close;
        v.push_back(b);
    }
    return v;
}

// 5-minute bars of 2024-03-15 from 10:35: month*100+day low, minute of day high.
std::vector<BarRecord> FiveMinuteBars(int n) {
    // Prices and volumes come from DayBars; only the date word is replaced. Bar 0 holds minute 635
    // (10:35) in the high 16 bits and 315 (March 15) in the low ones, and bar 5 holds 660, which
    // is 11:00.
    std::vector<BarRecord> v = DayBars(n);
    for (int i = 0; i < n; ++i) v[i].date = (static_cast<std::uint32_t>(10 * 60 + 35 + 5 * i) << 16) | 315u;
    return v;
}

// Fixture for the interval statistics dialog. It offers three kinds of instrument, because the
// dialog formats each differently: a share, an index and an extended-market record. Run opens the
// dialog on one of them and lets a callback inspect it while it is open; the process-wide hooks
// and settings are reset around each test.
class KLineDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        env.WriteTable(0, {{"000002", "万科A", 10, 100, 1, 0.0f, 0.0f}});
        // DayTurnover repeats the 29352.0 given here for 600000, so the two must change together
        // or the turnover expectation fails.
        env.WriteTable(1, {{"600000", "浦发银行", 10, 100, 1, 29352.0f, 29352.0f},
                           {"000001", "上证指数", 10, 100, 1, 0, 0}});
        // The tables have to be written before the load, and Find can only search once the store
        // is loaded. The extended record is added afterwards.
        ASSERT_NE(env.Load(), nullptr);
        share = Find("600000", 1);
        index = Find("000001", 1);
        ext = env.AddExt("00700", 31, 3, "腾讯控股");
        ASSERT_TRUE(share && index && ext);
        savedAdjust = g_AdjustType;
        g_AdjustType = 0;
        // The recorded hook calls are shared by the whole process. Clearing them here lets a test
        // index h.calls from zero.
        ResetIntervalStatHooks();
        g_pfnDeepFunc = nullptr;
    }
    // Runs after the test body has returned, when callbacks installed by the test may still hold
    // references to its dead locals. Resetting the view services drops those callbacks before
    // anything can call them.
    void TearDown() override {
        g_AdjustType = savedAdjust;
        g_pfnDeepFunc = nullptr;
        ResetIntervalStatHooks();
        ResetViewServices();
    }
    // Searches the tables of markets 0 and 1 as one index range and matches on market as well as
    // code, since a code alone does not identify an instrument. Constness is cast away because
    // tests change fields such as lotSize and decimals on the found record. Returns null when
    // nothing matches, which SetUp asserts against.
    InstrumentRecord* Find(const char* code, int market) {
        StockDataManager* s = env.store.get();
        for (int i = 0; i < s->GetCount(0) + s->GetCount(1); ++i) {
            InstrumentRecord* r = const_cast<InstrumentRecord*>(s->GetStockByIndex(i));
            if (r && r->market == market && std::string(r->code) == code) return r;
        }
        return nullptr;
    }
    // Runs the dialog; `look` sees it open.
    void Run(const InstrumentRecord* r, const std::vector<BarRecord>& bars, int first, int last, int kind,
             const std::function<void(D&, plat::ModalContext&)>& look, int adjusted = -1) {
        // The bars are handed over as a bare pointer, so the vector has to outlive DoModal. A
        // temporary such as DayBars(1) in the call is fine, as it lives until Run returns.
        D dlg;
        dlg.adjusted = adjusted;
        dlg.SetData(r, bars.data(), static_cast<int>(bars.size()), first, last, kind);
        // The handler must be registered before DoModal, which blocks until the dialog ends. It
        // captures by reference, which holds because dlg and look stay alive for the whole of that
        // call.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            look(dlg, ctx);
            // A callback that only looks leaves the dialog open, and DoModal would then not
            // return. One that pressed a button may have ended it already, hence the check.
            if (!ctx.Done()) ctx.End(IDCANCEL);
        });
        dlg.DoModal();
    }
    // Splits each yyyymmdd number into its fields, for example 20240306 into 2024, 3 and 6, and
    // sets both pickers. The order of start and end is not checked, so tests can pass a reversed
    // pair on purpose.
    static void SetDates(D& dlg, int start, int end) {
        for (auto [id, date] : {std::pair{D::kStartPickerId, start}, std::pair{D::kEndPickerId, end}}) {
            plat::SystemTime t;
            t.wYear = static_cast<WORD>(date / 10000);
            t.wMonth = static_cast<WORD>(date / 100 % 100);
            t.wDay = static_cast<WORD>(date % 100);
            dlg.ItemAs<plat::DateTimePicker>(id)->SetTime(&t);
        }
        auto* p = dlg.ItemAs<plat::DateTimePicker>(D::kEndPickerId);
        // The change notice is sent by hand, once and after both pickers are set, so that the
        // dialog handles it with the complete pair in place. It names the end picker as its
        // source.
        plat::NmHdr n{p->GetSafeHwnd(), D::kEndPickerId, DTN_DATETIMECHANGE};
        dlg.SendMessage(WM_NOTIFY, D::kEndPickerId, reinterpret_cast<LPARAM>(&n));
    }
    // The inverse of the split in SetDates: 2024, 3 and 7 give 20240307, so a picker can be
    // compared with a bar date directly.
    static int PickerDate(D& dlg, UINT id) {
        plat::SystemTime t;
        dlg.ItemAs<plat::DateTimePicker>(id)->GetTime(t);
        return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
    }
    // Pending messages are pumped and the window redrawn before saving, so that the picture shows
    // the dialog's current state. A failed save fails the test.
    static void Shot(plat::ModalContext& ctx, const char* name) {
        ctx.Pump();
        ctx.GetWindow()->RefreshScreen();
        EXPECT_TRUE(ctx.GetWindow()->ScreenImage().SavePng((qtest::ArtifactDir() / name).string()));
    }
    // Turnover of one daily bar of the Shanghai share, as the rate is defined:
    // shares traded over the float shares (万), in percent.
    static double DayTurnover(double shares) { return shares * 100.0 / (29352.0 * 10000.0); }

    // The raw pointers below refer to records that are not owned here; the tests never free them.
    storetest::StoreEnv env;
    InstrumentRecord *share = nullptr, *index = nullptr, *ext = nullptr;
    int savedAdjust = 0;
    plat::modal::Scope modal_;
};

// The 42 volumes add up to 12,003,453,000 shares, beyond what 32 bits can hold (4,294,967,295), so
// a narrow accumulator in the dialog would show up here. The same goes for the 41-bar run with
// 11,555,317,000. Volumes are whole thousands, which makes the division by 100 exact.
TEST_F(KLineDialogsTest, LongAndShortRunsSumVolumeAmountAndTurnoverExactly) {
    for (int n : {42, 41}) {
        SCOPED_TRACE(n);
        const auto bars = DayBars(n);
        unsigned long long shares = 0;
        double amount = 0, turnover = 0;
        for (const auto& b : bars) {
            shares += b.volume;
            amount += b.amount;
            // Turnover is summed bar by bar in full precision and rounded once when printed. Bar 0
            // alone contributes 123,457,000 * 100 / 293,520,000, about 42.06 percent, so the total
            // runs well past 100.
            turnover += DayTurnover(b.volume);
        }
        char expectTurnover[32];
        std::snprintf(expectTurnover, sizeof expectTurnover, "%6.2f%%", turnover);
        Run(share, bars, 0, n - 1, 4, [&](D& dlg, plat::ModalContext& ctx) {
            EXPECT_EQ(dlg.GetItemText(D::kVolumeId), std::to_string(shares / 100));
            EXPECT_EQ(dlg.GetItemText(D::kTurnoverId), expectTurnover);
            EXPECT_EQ(dlg.GetItemText(D::kAmountId), std::string(FormatAmountShort(amount)));
            EXPECT_EQ(dlg.GetItemText(D::kCountId), std::to_string(n) + "个");
            if (n == 42) Shot(ctx, "kline_interval_stat.png");
        });
    }
}

TEST_F(KLineDialogsTest, BasePriceIsTheOpenOfTheOldestBarElseThePreviousClose) {
    const auto bars = DayBars(10);
    struct Case {
        int first;
        double base;
    } cases[] = {{0, bars[0].open}, {3, bars[2].close}};
    for (const Case& c : cases) {
        const double change = bars[9].close - c.base;
        char expect[64];
        std::snprintf(expect, sizeof expect, "%.2f(%.2f%%)", change, change * 100.0 / c.base);
        Run(share, bars, c.first, 9, 4,
            [&](D& dlg, plat::ModalContext&) { EXPECT_EQ(dlg.GetItemText(D::kChangeId), expect) << c.first; });
    }
}

// The kind passed to Run goes with the bars: 0 for the five-minute set, 4 for the daily one. It
// decides how the date word is read, and here also whether start and end appear as text or as
// pickers.
TEST_F(KLineDialogsTest, MinuteBarsShowTimesWithoutPickersAndDisableTheButtons) {
    const auto bars = FiveMinuteBars(6);
    Run(share, bars, 0, 5, 0, [&](D& dlg, plat::ModalContext&) {
        EXPECT_EQ(dlg.GetItemText(D::kStartId), " 3/15/10:35");
        EXPECT_EQ(dlg.GetItemText(D::kEndId), " 3/15/11:00");
        EXPECT_TRUE(dlg.IsItemVisible(D::kStartId));
        EXPECT_FALSE(dlg.IsItemVisible(D::kStartPickerId));
        for (UINT id : {D::kPatternId, D::kPeriodRankId, D::kBlockRankId}) EXPECT_FALSE(dlg.IsItemEnabled(id));
    });
    // Daily bars of a share show the pickers with the run's dates and enable them.
    const auto days = DayBars(5);
    Run(share, days, 1, 3, 4, [&](D& dlg, plat::ModalContext&) {
        EXPECT_TRUE(dlg.IsItemVisible(D::kStartPickerId));
        EXPECT_FALSE(dlg.IsItemVisible(D::kStartId));
        EXPECT_EQ(PickerDate(dlg, D::kStartPickerId), 20240302);
        EXPECT_EQ(PickerDate(dlg, D::kEndPickerId), 20240304);
        // The text field is filled even while it is hidden behind the picker.
        EXPECT_EQ(dlg.GetItemText(D::kStartId), "2024/03/02");
        for (UINT id : {D::kPatternId, D::kPeriodRankId, D::kBlockRankId}) EXPECT_TRUE(dlg.IsItemEnabled(id));
    });
}

// The index shows its volume in units of 万, cut off rather than rounded: five bars total
// 696,475,000, which is 69647.5万 and prints as 69647万. Its average field stays blank, and on
// minute bars the volume does too.
TEST_F(KLineDialogsTest, IndexAndExtendedMarketForms) {
    const auto days = DayBars(5);
    double shares = 0;
    for (const auto& b : days) shares += b.volume;
    Run(index, days, 0, 4, 4, [&](D& dlg, plat::ModalContext&) {
        EXPECT_EQ(dlg.GetItemText(D::kVolumeId), std::to_string(static_cast<unsigned>(shares * 0.0001)) + "万");
        EXPECT_EQ(dlg.GetItemText(D::kAverageId), "");
    });
    Run(index, FiveMinuteBars(4), 0, 3, 0,
        [&](D& dlg, plat::ModalContext&) { EXPECT_EQ(dlg.GetItemText(D::kVolumeId), ""); });
    // Extended market, 4 decimals: no pickers on daily bars, 4-place prices and change.
    ext->decimals = 4;
    // The decimals value set on the record drives both formats. The open is padded to nine
    // columns, so 10.0000 gets two leading blanks, and the change from 10.00 to 10.09 reads
    // 0.0900(0.90%).
    Run(ext, days, 0, 4, 4, [&](D& dlg, plat::ModalContext&) {
        EXPECT_FALSE(dlg.IsItemVisible(D::kStartPickerId));
        EXPECT_TRUE(dlg.IsItemVisible(D::kStartId));
        char open[32], change[64];
        std::snprintf(open, sizeof open, "%9.4f", days[0].open);
        const double c = days[4].close - days[0].open;
        std::snprintf(change, sizeof change, "%6.4f(%.2f%%)", c, c * 100.0 / days[0].open);
        EXPECT_EQ(dlg.GetItemText(D::kOpenId), open);
        EXPECT_EQ(dlg.GetItemText(D::kChangeId), change);
        EXPECT_FALSE(dlg.IsItemEnabled(D::kPeriodRankId));
    });
}

// All three date changes act on one open dialog, so each starts from the run the previous one
// left. The range is inclusive: March 3 to 6 counts four bars.
TEST_F(KLineDialogsTest, DatePickersMoveTheRunAndAreBroughtBackToTheBars) {
    const auto days = DayBars(10);  // 2024-03-01 .. 03-10
    Run(share, days, 0, 9, 4, [&](D& dlg, plat::ModalContext&) {
        SetDates(dlg, 20240303, 20240306);
        EXPECT_EQ(dlg.GetItemText(D::kCountId), "4个");
        // Start after end: the first bar on or after the start alone.
        SetDates(dlg, 20240307, 20240304);
        EXPECT_EQ(dlg.GetItemText(D::kCountId), "1个");
        EXPECT_EQ(PickerDate(dlg, D::kStartPickerId), 20240307);
        EXPECT_EQ(PickerDate(dlg, D::kEndPickerId), 20240307);
        // Outside the loaded bars: brought back to the first and last bar.
        SetDates(dlg, 20200101, 20301231);
        EXPECT_EQ(dlg.GetItemText(D::kCountId), "10个");
        EXPECT_EQ(PickerDate(dlg, D::kStartPickerId), 20240301);
        EXPECT_EQ(PickerDate(dlg, D::kEndPickerId), 20240310);
    });
}

// The adjusted argument picks the title: 1 adds the suffix, 0 leaves it off. A run of a single bar
// gives no statistics, and the fields stay blank instead of showing zeros.
TEST_F(KLineDialogsTest, TitleFollowsTheAdjustmentAndFewBarsStayEmpty) {
    const auto days = DayBars(5);
    Run(share, days, 0, 4, 4, [&](D&, plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.GetWindow()->GetWindowText(), "浦发银行 区间统计(复权后)");
    }, 1);
    Run(share, days, 0, 4, 4,
        [&](D&, plat::ModalContext& ctx) { EXPECT_EQ(ctx.GetWindow()->GetWindowText(), "浦发银行 区间统计"); }, 0);
    Run(share, DayBars(1), 0, 0, 4, [&](D& dlg, plat::ModalContext&) {
        EXPECT_EQ(dlg.GetItemText(D::kOpenId), "");
        EXPECT_EQ(dlg.GetItemText(D::kVolumeId), "");
    });
}

// Bars 2 to 6 are March 3 to March 7. The period rank receives these as yyyymmdd numbers, while
// the block rank receives time values, which have to go through ToLocal before the day can be
// compared.
TEST_F(KLineDialogsTest, ButtonsHandTheirDatesOn) {
    const auto days = DayBars(10);
    Run(share, days, 2, 6, 4, [&](D&, plat::ModalContext& ctx) { ctx.Press(D::kPeriodRankId); });
    auto& h = GetIntervalStatHooks();
    // This has to stop the test on a wrong count, because the next lines index into the vector.
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.calls[0].name, "PeriodRank");
    EXPECT_EQ(h.calls[0].a, 20240303);
    EXPECT_EQ(h.calls[0].b, 20240307);

    // h refers to the live record, so the earlier PeriodRank call must go before the positions of
    // the next calls are checked.
    h.calls.clear();
    std::vector<std::string> closed, opened;
    plat::Window reportView;
    // Both callbacks write to locals of this test, and the second returns the address of one. They
    // are valid only until the body ends; TearDown removes them.
    GetViewServices().closeViewByDocName = [&](const std::string& d) { closed.push_back(d); };
    GetViewServices().openViewByDocName = [&](const std::string& d) {
        opened.push_back(d);
        return &reportView;
    };
    Run(share, days, 2, 6, 4, [&](D&, plat::ModalContext& ctx) { ctx.Press(D::kBlockRankId); });
    EXPECT_EQ(closed, std::vector<std::string>{"His"});
    EXPECT_EQ(opened, std::vector<std::string>{"His"});
    ASSERT_EQ(h.calls.size(), 2u);
    // Order matters here: the report is put on its initial page before the date range is handed to
    // it.
    EXPECT_EQ(h.calls[0].name, "ReportInitialPage");
    EXPECT_EQ(h.calls[1].name, "HotBlockRange");
    EXPECT_EQ(plat::ToLocal(h.calls[1].a).wDay, 3);
    EXPECT_EQ(plat::ToLocal(h.calls[1].b).wDay, 7);
    EXPECT_EQ(h.calls[1].c, 0);
}

// The module entry is a plain function that cannot capture anything, so what it saw is kept in
// globals. These outlive a test, which is why the counter is set to zero before use.
int g_deepCalls = 0, g_deepLength = 0, g_deepPeriod = -1;
int RecordingDeep(int, const InstrumentRecord*, const char*, int mode, const std::uint8_t*, int length, int, int* out,
                  int period, int) {
    ++g_deepCalls;
    g_deepLength = length;
    g_deepPeriod = period;
    // Part of the calling contract is checked inside the stub: mode is 1 and the output count is
    // already zero on entry, so a module that leaves it alone reports nothing.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(*out, 0);
    return 0;
}

TEST_F(KLineDialogsTest, PatternMatchWarnsOnThinDataAndHandsTheModuleTheBars) {
    const auto days = DayBars(10);
    g_deepCalls = 0;
    // Without a module nothing is called.
    Run(share, days, 2, 6, 4, [&](D&, plat::ModalContext& ctx) { ctx.Press(D::kPatternId); });
    EXPECT_EQ(g_deepCalls, 0);
    g_pfnDeepFunc = RecordingDeep;
    Run(share, days, 2, 6, 4, [&](D&, plat::ModalContext& ctx) { ctx.Press(D::kPatternId); });
    EXPECT_EQ(g_deepCalls, 1);
    // The length covers only the selected run: bars 2 to 6 are five bars at 35 each, 175 in total,
    // not the ten that were loaded. The period is the kind given to Run.
    EXPECT_EQ(g_deepLength, 5 * 35);
    EXPECT_EQ(g_deepPeriod, 4);
}

// A floating-point division by a lot size of zero would print as "inf". Both the share and the
// extended record are tried, and the fields must still show some text, so blanking them does not
// pass.
TEST_F(KLineDialogsTest, ALotSizeOfZeroPrintsNoInfinity) {
    share->lotSize = 0;
    ext->lotSize = 0;
    for (InstrumentRecord* r : {share, ext}) {
        Run(r, DayBars(5), 0, 4, 4, [&](D& dlg, plat::ModalContext&) {
            for (UINT id : {D::kVolumeId, D::kAverageId}) {
                const std::string t = dlg.GetItemText(id);
                EXPECT_EQ(t.find("inf"), std::string::npos) << t;
                EXPECT_FALSE(t.empty());
            }
        });
    }
}

// ---- The data window ----------------------------------------------------------------------

class BarDataWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        // The active colour table is global, so it is copied before the test scheme replaces it
        // and written back in TearDown.
        std::memcpy(saved, g_ColorTable, sizeof saved);
        COLORREF words[kSchemeWords] = {};
        // Starts from a default set, then overrides single words. Words 26, 27 and 28 must differ
        // from each other, because the tests tell higher, lower and equal apart by colour alone.
        GetDefaultColorSet(1, words);
        words[0] = RGB(0, 0, 0);
        words[9] = RGB(192, 192, 192);
        words[26] = RGB(255, 80, 80);
        words[27] = RGB(0, 230, 0);
        words[28] = RGB(230, 230, 230);
        words[30] = RGB(230, 230, 0);
        CopySchemeToActiveTable(words);
        ASSERT_TRUE(view.CreateEx(0, "QOVA_DataWndView", "view", WS_POPUP, plat::Rect{0, 0, 300, 200}, nullptr));
        InstallKLineDialogs();
        // The entry point exists only after InstallKLineDialogs, and the view has to be created
        // first because it is passed in. The window gets the address of rec, so a test edits rec
        // and sends an update rather than passing new data.
        wnd = dynamic_cast<BarDataWnd*>(GetKLineEntryPoints().createDataWnd(&view, 2, &rec));
        ASSERT_NE(wnd, nullptr);
    }
    // Destroying the window does not free the object, so it is deleted separately, and before its
    // view is destroyed. The installed entry points and the active-view callback, which captures
    // the fixture, are cleared as well.
    void TearDown() override {
        wnd->DestroyWindow();
        delete wnd;
        view.DestroyWindow();
        ResetKLineEntryPoints();
        CUnitView::fixedAdjustRunner = nullptr;
        GetSideBarHooks().activeComView = nullptr;
        std::memcpy(g_ColorTable, saved, sizeof saved);
    }
    // Taking the array by reference limits this to the 20-byte fields of the record. Longer text
    // is cut to 19 bytes plus the terminator.
    static void Set(char (&f)[20], const char* s) { std::snprintf(f, sizeof f, "%s", s); }
    void Update() { wnd->SendMessage(UM_BARDATA_UPDATE, 0, 0); }

    class RecordingView : public plat::Window {
    public:
        std::vector<std::pair<UINT, WPARAM>> got;
        // Keeps the key code of a key press but the lParam of a unit selection, so the second
        // value of a pair means different things depending on the message. Everything is passed on
        // to the base class too.
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_KEYDOWN || msg == UM_SELECT_UNIT) got.push_back({msg, msg == WM_KEYDOWN ? wp : lp});
            return plat::Window::WindowProc(msg, wp, lp);
        }
    };
    RecordingView view;
    BarTextRecord rec{};
    BarDataWnd* wnd = nullptr;
    COLORREF saved[kColorTableSize] = {};
};

// Higher gives word 26, lower 27, equal 28. A difference of 0.00005 still counts as equal, while
// 0.01 does not. Text that is no number reads as 0, so "abc" is below 0.5 and equal to 0. An empty
// reference is a case of its own: read as 0, it would make 10.05 higher, yet the result is
// neutral.
TEST_F(BarDataWndTest, CompareColourByTable) {
    struct Case {
        const char* v;
        const char* r;
        int word;
    } cases[] = {{"10.05", "10.00", 26}, {"10.00", "10.00", 28}, {"9.99", "10.00", 27},
                 {"10.00005", "10.00", 28}, {"10.05", "", 28},     {"abc", "0.5", 27},
                 {"abc", "0", 28}};
    for (const Case& c : cases) EXPECT_EQ(BarDataWnd::CompareColour(c.v, c.r), SchemeColor(c.word)) << c.v << c.r;
}

TEST_F(BarDataWndTest, UpdateCopiesAndColoursTheRecord) {
    Set(rec.name, plat::Utf8ToGbk("浦发银行").c_str());
    Set(rec.openText, "10.00");
    Set(rec.openChangeText, "+0.50%");
    Set(rec.closeText, "10.05");
    Set(rec.highText, "10.20");
    Set(rec.lowText, "9.90");
    Set(rec.referenceText, "10.00");
    // The blanks here and in the amplitude text are deliberate: they must be trimmed before the
    // percentage is appended in brackets.
    Set(rec.changeText, " 0.05");
    Set(rec.changePercentText, "-1.23%");
    Set(rec.amplitudeText, "0.30 ");
    Set(rec.amplitudePercentText, "3.00%");
    Set(rec.openInterestText, "12345");
    Update();
    EXPECT_EQ(wnd->GetWindowText(), "浦发银行");
    EXPECT_EQ(wnd->OpenField().GetWindowText(), "10.00(+0.50%)");
    EXPECT_EQ(wnd->CloseField().TextColor(), SchemeColor(26));
    EXPECT_EQ(wnd->LowField().TextColor(), SchemeColor(27));
    EXPECT_EQ(wnd->OpenField().TextColor(), SchemeColor(28));
    // The change text is positive and the percentage negative, a mix that shows which one decides
    // the colour: the percentage does.
    EXPECT_EQ(wnd->ChangeField().TextColor(), SchemeColor(27));
    EXPECT_EQ(wnd->ChangeField().GetWindowText(), "0.05(-1.23%)");
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kAmplitudeId), "0.30(3.00%)");
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kAmountLabelId), "持仓量");
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kAmountId), "12345");
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kTimeLabelId), "时间");
    wnd->ShowWindow(SW_SHOWNOACTIVATE);
    plat::EventLoop::Get().PumpMessages();
    wnd->RefreshScreen();
    EXPECT_TRUE(wnd->ScreenImage().SavePng((qtest::ArtifactDir() / "kline_data_window.png").string()));

    // Second pass on the same window, so leftovers from the first would show. An empty change text
    // blanks the whole field even though a percentage is present, and the amplitude goes blank
    // although its texts in rec are unchanged.
    rec.kindFlag = 1;
    rec.head = 1;
    Set(rec.changePercentText, "0.00%");
    Set(rec.changeText, "");
    Update();
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kAmountLabelId), "订货量");
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kTimeLabelId), "开始于");
    EXPECT_EQ(wnd->ChangeField().TextColor(), SchemeColor(28));
    EXPECT_EQ(wnd->ChangeField().GetWindowText(), "");
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kAmplitudeId), "");

    // A wParam of 1 clears the window. The record is still filled at this point, so the blanks
    // come from the message and not from the data.
    wnd->SendMessage(UM_BARDATA_UPDATE, 1, 0);
    EXPECT_EQ(wnd->GetWindowText(), "");
    EXPECT_EQ(wnd->OpenField().GetWindowText(), "");
    EXPECT_EQ(wnd->GetItemText(BarDataWnd::kAmountId), "");
}

// Letters arrive unchanged, and numpad 0 (96) is turned into the digit character 48. F1 (112) is
// forwarded, but the left arrow (37) and F12 (123) stay with the data window.
TEST_F(BarDataWndTest, TypingGoesToTheActiveViewAndOtherKeysStay) {
    GetSideBarHooks().activeComView = [this] { return static_cast<plat::Window*>(&view); };
    struct Case {
        WPARAM key;
        bool forwarded;
        WPARAM arrives;
    } cases[] = {{'A', true, 'A'}, {96, true, 48}, {112, true, 112}, {37, false, 0}, {123, false, 0}};
    for (const Case& c : cases) {
        view.got.clear();
        // Posted and then pumped, so the key travels through the message loop as a real one would,
        // instead of going straight to the window procedure.
        plat::PostMessage(wnd->GetSafeHwnd(), WM_KEYDOWN, c.key, 0);
        plat::EventLoop::Get().PumpMessages();
        if (c.forwarded) {
            ASSERT_EQ(view.got.size(), 1u) << c.key;
            EXPECT_EQ(view.got[0].second, c.arrives);
        } else {
            EXPECT_TRUE(view.got.empty()) << c.key;
        }
    }
}

TEST_F(BarDataWndTest, WindowBehaviour) {
    wnd->ShowWindow(SW_SHOWNOACTIVATE);
    const plat::Rect before = wnd->GetWindowRect();
    wnd->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // The maximize command must leave the window's size and position alone.
    EXPECT_EQ(wnd->GetWindowRect(), before);
    const plat::Rect client = wnd->GetClientRect();
    plat::Point p{client.Width() / 2, client.Height() / 2};
    wnd->ClientToScreen(p);
    // The middle of the client area answers as a caption, which lets the user drag the window by
    // its body. The hit test takes screen coordinates, hence the conversion before it.
    EXPECT_EQ(wnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
    view.got.clear();
    // Cancel does not close the window; it asks the view to select a unit. The window was created
    // with 2, and the message carries 3.
    wnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(view.got.size(), 1u);
    EXPECT_EQ(view.got[0].first, UM_SELECT_UNIT);
    EXPECT_EQ(view.got[0].second, 3u);
    EXPECT_TRUE(wnd->IsWindow());
}

// ---- Fixed-date adjustment ------------------------------------------------------------------

class FixedAdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        // Pins today to 2024-06-01, so the limit between an accepted and a refused date is the
        // same on whatever day the test runs. TearDown returns to the real clock.
        plat::clock_control::SetVirtualLocal(2024, 6, 1, 10, 0);
        start = g_PartAdjustStart;
        part = g_PartAdjust;
        // Known starting values, so that a refused or cancelled dialog can be recognised by their
        // not having changed.
        g_PartAdjustStart = 20060101;
        g_PartAdjust = 0;
        InstallKLineDialogs();
    }
    void TearDown() override {
        g_PartAdjustStart = start;
        g_PartAdjust = part;
        CUnitView::fixedAdjustRunner = nullptr;
        ResetKLineEntryPoints();
        plat::clock_control::SetReal();
    }
    // Through the view's runner, as 33098 opens it.
    INT_PTR Pick(int y, int m, int d, UINT radio, INT_PTR press = IDOK, bool shot = false) {
        // Queues the user's actions before the dialog opens: set the date, choose the direction,
        // then press the button. The arguments are captured by value.
        plat::modal::Handle([=](plat::ModalContext& ctx) {
            plat::SystemTime t;
            t.wYear = static_cast<WORD>(y);
            t.wMonth = static_cast<WORD>(m);
            t.wDay = static_cast<WORD>(d);
            auto* picker = dynamic_cast<plat::DateTimePicker*>(ctx.Item(CFixedAdjustDlg::kDateId));
            EXPECT_TRUE(picker->SetTime(&t));
            ctx.Press(radio);
            if (shot) {
                ctx.Pump();
                ctx.GetWindow()->RefreshScreen();
                ctx.GetWindow()->ScreenImage().SavePng((qtest::ArtifactDir() / "kline_fixed_adjust.png").string());
            }
            ctx.Press(static_cast<UINT>(press));
            // A refused date leaves the dialog open after OK. Ending it here keeps the call from
            // blocking and makes Pick return IDCANCEL, which is how a test sees the refusal.
            if (!ctx.Done()) ctx.End(IDCANCEL);
        });
        return CUnitView::RunFixedAdjustDialog(nullptr);
    }
    int start = 0, part = 0;
    plat::modal::Scope modal_;
};

// The limit is inclusive: June 2 is refused with a message and stores nothing, while June 1, the
// pinned today, is accepted. Dates are stored as yyyymmdd numbers. The picks build on each other,
// so the final cancel is checked against the values left by the 1990 pick.
TEST_F(FixedAdjustTest, AcceptsDatesUpToTodayAndRefusesTomorrow) {
    EXPECT_EQ(Pick(2024, 6, 2, CFixedAdjustDlg::kForwardId), IDCANCEL);
    EXPECT_TRUE(plat::modal::WasShown(CFixedAdjustDlg::kBadDate));
    EXPECT_EQ(g_PartAdjustStart, 20060101);
    EXPECT_EQ(Pick(2024, 6, 1, CFixedAdjustDlg::kForwardId, IDOK, true), IDOK);
    EXPECT_EQ(g_PartAdjustStart, 20240601);
    EXPECT_EQ(Pick(1990, 1, 1, CFixedAdjustDlg::kBackwardId), IDOK);
    EXPECT_EQ(g_AdjustStartDate, 19900101);
    EXPECT_EQ(g_PartAdjust, 1);
    EXPECT_EQ(Pick(2020, 5, 5, CFixedAdjustDlg::kForwardId, IDCANCEL), IDCANCEL);
    EXPECT_EQ(g_AdjustStartDate, 19900101);
    EXPECT_EQ(g_PartAdjust, 1);
}

}  // namespace
