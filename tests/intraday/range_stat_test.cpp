// The range-statistics dialog against the simulated host over loopback: paging
// of a day's trades newest first, the figures of a range, the cache of past
// days, three-day ranges, indexes, the threshold, the big-order list and its
// export, and the price-volume picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "comm/comm_globals.h"
#include "comm/supervision.h"
#include "controls/pie_chart.h"
#include "controls/small_controls.h"
#include "core/bar_files.h"
#include "core/bar_records.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "hostsim/tick_lists.h"
#include "intraday/intraday_hooks.h"
#include "intraday/intraday_units.h"
#include "intraday/range_stat_dlg.h"
#include "options/data_export_dlg.h"
#include "platform/ctl_tab.h"
#include "platform/dc.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "zst_host_fixture.h"

namespace zsttest {
namespace {

namespace rs = rangestat;

// With the clock set to 5 March 2024, both are past trading days that follow one another: 1 March
// is a Friday and 4 March the Monday after it. The three-day test relies on that neighbourhood.
constexpr int kPastDay = 20240304;
constexpr int kOlderDay = 20240301;

// Minute k (0..239) of a trading day of 9:31-11:30 and 13:01-15:00.
int DayMinute(int k) { return k < 120 ? 571 + k : 781 + (k - 120); }

// One trade as a test lists it. The minute counts from midnight, so 600 is 10:00. Flags 0 is a
// buy, 1 a sell, and 2 belongs to neither side. A price of 1005 here is 10.05 and is held by the
// dialog as 10050.
struct Trade {
    int minute;
    int price;  // the host's units (cents); the terminal holds ten times that
    int volume;
    int flags;
};

// 240 minutes x 5 trades, volumes cycling 100..900, directions 0, 1, 2.
std::vector<Trade> MakeDay(int perMinute = 5, int priceBase = 1000) {
    // Trades are appended in time order, oldest first, which the expected figures and the paging
    // offsets depend on.
    std::vector<Trade> out;
    for (int k = 0; k < 240; ++k)
        for (int j = 0; j < perMinute; ++j) {
            // The index is taken before the push, so it numbers the trades through the whole day.
            // Trade 4 has price base + 28 % 23 = base + 5, volume 100 + 400 = 500 and flags 1.
            // Volumes of 500 and more come up in five of nine trades, and those five include buys,
            // sells and neutral trades.
            const int i = static_cast<int>(out.size());
            out.push_back({DayMinute(k), priceBase + (i * 7) % 23, 100 + 100 * (i % 9), i % 3});
        }
    return out;
}

// Turns the test's trades into the simulated host's list in the same order. Prices stay in cents,
// each entry stands for one trade, and the previous close is 10.0 whatever the price base.
hostsim::TickList ToList(const std::vector<Trade>& trades) {
    hostsim::TickList l;
    l.prevClose = 10.0f;
    for (const Trade& t : trades) {
        hostsim::ListedTick x;
        x.minute = static_cast<std::uint16_t>(t.minute);
        x.price = t.price;
        x.volume = t.volume;
        x.trades = 1;
        x.flags = static_cast<std::uint16_t>(t.flags);
        l.ticks.push_back(x);
    }
    return l;
}

// The figures of a range worked out over the trades as listed.
struct Expect {
    // A second, independent calculation to hold the dialog's fields against. A test feeds it the
    // trades of the range through Add, oldest first, and ExpectFields then formats the result.
    int count = 0;
    double volume = 0, amount = 0, buy = 0, sell = 0;
    double big = 0, bigBuy = 0, bigSell = 0;
    int bigCount = 0, bigBuyCount = 0, bigSellCount = 0;
    // Add keeps high and low but not start and end. The caller sets start before the first Add,
    // while count is still 0, and end after each Add, so trades must come in time order.
    int high = 0, low = 0, start = 0, end = 0;  // cents
    void Add(const Trade& t, int threshold) {
        ++count;
        high = std::max(high, t.price);
        // A low of 0 means that no trade has been seen yet; without that case the minimum would
        // stay at 0.
        low = low == 0 ? t.price : std::min(low, t.price);
        // The amount uses thousandths of a currency unit times volume: 1005 cents at volume 500
        // adds 10050 * 500 = 5,025,000. ExpectFields scales it back with 0.001.
        amount += t.price * 10.0 * t.volume;
        volume += t.volume;
        // Flags 2 adds to neither side, so buy and sell together can be less than the volume.
        if (t.flags == 0) buy += t.volume;
        if (t.flags == 1) sell += t.volume;
        // The threshold is inclusive: with 500, a trade of exactly 500 is a big one.
        if (t.volume >= threshold) {
            ++bigCount;
            big += t.volume;
            if (t.flags == 0) { ++bigBuyCount; bigBuy += t.volume; }
            if (t.flags == 1) { ++bigSellCount; bigSell += t.volume; }
        }
    }
};

std::string F(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Drives the real dialog against the simulated host. A test lists trades on the host, works out an
// Expect over the same trades, and calls Run, which opens the dialog modally, waits for loading to
// end and hands it to the test's script. The requests sent since a remembered count then show how
// the dialog paged, and the cache index and file show what it kept.
class RangeStatTest : public ZstHostTest {
protected:
    void SetUp() override {
        ZstHostTest::SetUp();
        // The frame's destruction deletes the view (nothing else holds it here).
        if (hostView) hostView->SetAutoDelete(true);
        // Fixes today as 5 March 2024, so that the trades listed under date 0 belong to a day
        // still in progress and the other dates are past days.
        SetClock(2024, 3, 5, 14, 0);
        Login();
        hostsim::ClearTickLists();
        g_VipDocPath.clear();
        ClearTickCacheIndex();
        // The index rows describe what the file holds, so both are emptied together. A day left
        // over from another test would be answered from the cache and change the number of
        // requests.
        plat::DeleteFile(TickCachePath());
        plat::CreateFolders(plat::JoinPath(g_HomePath, "zst_cache"));
        InstallRangeStatistics();
        // The threshold is static and outlives a dialog. It is set here so that a test that
        // changed it does not alter what counts as big in the next one.
        RangeStatDlg::SetThreshold(0, 500);
        // Message boxes as a user meets them: shown, recorded and answered by the script.
        SetMessageBoxSink({});
        WriteDayBars(share, {20240229, kOlderDay, kPastDay, 20240305});
        // The main frame's routing: ids of kind 15 go to the range dialog.
        auto toView = frame.onReply;
        // The view's own handler is kept and still gets the replies of other kinds. The kind sits
        // above the low ten bits of the id: kind 15 covers the ids 15360 to 16383.
        frame.onReply = [this, toView](const commtest::ArrivedReply& a) {
            if ((a.header.seqId >> 10) == rs::kRequestKind) {
                if (g_pRangeStatDlg && g_pRangeStatDlg->IsWindow())
                    g_pRangeStatDlg->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
                // Replies of this kind end here even with no dialog open, so a late page is
                // dropped and does not reach the view.
                return;
            }
            if (toView) toView(a);
        };
    }
    void TearDown() override {
        if (hostView) hostView->DeleteAllUnits();
        hostsim::ClearTickLists();
        // The hooks are global. They are emptied so that clearing caches or writing a code table
        // in a later test does not call into the range statistics by way of this one.
        GetDataHooks().localCachesCleared = nullptr;
        GetDataHooks().codeTableWritten = nullptr;
        ClearTickCacheIndex();
        // Drops scripted answers that were not used up, which would otherwise reply to a modal
        // window of the next test.
        plat::modal::Reset();
        ZstHostTest::TearDown();
    }
    // Gives the instrument one flat bar a day, with all four prices at 10.0. SetUp does this for
    // the share; a test on another instrument must call it for that one first.
    void WriteDayBars(int stock, const std::vector<int>& dates) {
        std::vector<BarRecord> bars(dates.size());
        for (std::size_t i = 0; i < dates.size(); ++i) {
            std::memset(&bars[i], 0, sizeof(BarRecord));
            bars[i].date = static_cast<std::uint32_t>(dates[i]);
            bars[i].open = bars[i].high = bars[i].low = bars[i].close = 10.0f;
            bars[i].volume = 1000;
        }
        // A failed assertion here leaves this helper, not the test that called it.
        ASSERT_EQ(SaveDayBars(Record(stock), bars.data(), static_cast<int>(bars.size()), 4), 1);
    }

    // One range of the share on `date` (0 day offsets unless given).
    struct Range {
        // -1 stands for the fixture's share. Minutes count from midnight, and the two day offsets
        // count back from the date: with 5 March as date, startDay 2 is 1 March.
        int stock = -1;
        int date = kPastDay;
        int endDay = 0, endMinute = 0, startDay = 0, startMinute = 0;
        int pastDays = 2;
    };

    // Runs the dialog modally; `script` sees it once loading has stopped.
    void Run(const Range& r, const std::function<void(RangeStatDlg&, plat::ModalContext&)>& script) {
        // The dialog lives on this stack frame, so a script must copy out whatever it wants to
        // look at after Run returns.
        RangeStatDlg dlg;
        dlg.hasOwner = true;
        // Gives the dates of the chart's days oldest first, the opposite direction to the startDay
        // and endDay offsets.
        dlg.owner.dayDate = [](int c) { return c == 0 ? kOlderDay : c == 1 ? kPastDay : 20240305; };
        dlg.stockIndex = static_cast<std::int16_t>(r.stock < 0 ? share : r.stock);
        dlg.date = static_cast<std::uint32_t>(r.date);
        dlg.endDay = static_cast<std::uint8_t>(r.endDay);
        dlg.endMinute = static_cast<std::uint16_t>(r.endMinute);
        dlg.startDay = static_cast<std::uint8_t>(r.startDay);
        dlg.startMinute = static_cast<std::uint16_t>(r.startMinute);
        dlg.pastDays = static_cast<std::uint32_t>(r.pastDays);
        bool ran = false;
        // The handler is registered before DoModal because DoModal does not return until the
        // dialog ends. A failed ASSERT inside the script leaves only the script, so the dialog is
        // still closed by the End after it.
        plat::modal::Handle([&](plat::ModalContext& c) {
            EXPECT_TRUE(Settle(dlg));
            ran = true;
            script(dlg, c);
            c.End(IDCANCEL);
        });
        // The reply routing in SetUp finds the dialog through this pointer; without it no page
        // would arrive and Settle would time out. It is cleared as soon as DoModal returns, while
        // the dialog still exists.
        g_pRangeStatDlg = &dlg;
        dlg.DoModal();
        g_pRangeStatDlg = nullptr;
        // Fails the test if DoModal came back without the handler having run, when none of the
        // script's checks would have been made.
        EXPECT_TRUE(ran);
    }
    // Repaints the dialog, saves the whole window as a picture and returns the client area alone,
    // so pixel checks can use client coordinates such as those of listRect.
    plat::Bitmap Shoot(RangeStatDlg& d, const char* name) {
        d.Invalidate();
        d.UpdateWindow();
        commtest::PumpFor(50);
        d.RefreshScreen();
        const plat::Bitmap& screen = d.ScreenImage();
        EXPECT_TRUE(screen.SavePng((qtest::ArtifactDir() / name).string()));
        // The client area alone.
        plat::Point o{0, 0};
        // Moves the client origin to screen coordinates; taking off the window's corner gives its
        // place in the picture. For a window at (100, 80) with its client area at (104, 108), the
        // copy starts at (4, 28).
        d.ClientToScreen(o);
        const plat::Rect wr = d.GetWindowRect();
        const plat::Rect c = d.GetClientRect();
        return screen.Copy(plat::Rect{o.x - wr.left, o.y - wr.top, o.x - wr.left + c.Width(), o.y - wr.top + c.Height()});
    }
    bool Settle(RangeStatDlg& dlg) {
        return commtest::PumpUntil(
            [&] {
                // The request threads are woken on each poll so that a queued page goes out
                // without waiting for their own timing.
                WakeIdleRequestThreads();
                return !dlg.waiting;
            },
            30000);
    }

    struct Req {
        // One trade request as the host received it. The defaulted comparison covers all five
        // fields, so a test that does not care about the running id must level it first.
        std::uint16_t code;
        std::uint16_t tag;
        std::uint16_t seq;
        std::uint32_t date;
        int start;
        friend bool operator==(const Req&, const Req&) = default;
    };
    // Picks the trade requests out of those received after `from`, a count the test takes before
    // opening the dialog. Other codes are skipped, so an empty result means that no trades were
    // asked for, not that the line was silent.
    std::vector<Req> TickRequests(std::size_t from) const {
        std::vector<Req> out;
        for (const auto& q : MainSince(from)) {
            // The request for today carries no date, so 0 is recorded and its start offset is read
            // at byte 10. The requests for a past day hold the date at byte 2 and the start at
            // byte 14.
            if (q.code() == 4037)
                out.push_back({4037, q.header.tag, q.header.seqId, 0, hostsim::LE16(q.body.data() + 10)});
            else if (q.code() == 4021 || q.code() == 4038)
                out.push_back({q.code(), q.header.tag, q.header.seqId, hostsim::LE32(q.body.data() + 2),
                               hostsim::LE16(q.body.data() + 14)});
        }
        return out;
    }

    // The fields the figures of a range must show (a two-decimal share).
    void ExpectFields(RangeStatDlg& d, const Expect& e) {
        // The range must hold at least one trade with volume and a price, since count, volume,
        // start and low are divisors below.
        EXPECT_EQ(d.GetItemText(rs::kTickCount), std::to_string(e.count) + "个");
        EXPECT_EQ(d.GetItemText(rs::kStartPrice), F("%9.2f", e.start / 100.0));
        EXPECT_EQ(d.GetItemText(rs::kEndPrice), F("%9.2f", e.end / 100.0));
        EXPECT_EQ(d.GetItemText(rs::kHigh), F("%9.2f", e.high / 100.0));
        EXPECT_EQ(d.GetItemText(rs::kLow), F("%9.2f", e.low / 100.0));
        EXPECT_EQ(d.GetItemText(rs::kVolume), FormatAmount(e.volume));
        // For a single trade of 500 at 10.05 this is 5,025,000 * 0.001 / 500 = 10.05.
        EXPECT_EQ(d.GetItemText(rs::kAverage), F("%9.2f", e.amount * 0.001 / e.volume));
        // The average per trade is cut to a whole number, not rounded.
        EXPECT_EQ(d.GetItemText(rs::kPerTick), std::to_string(static_cast<long long>(e.volume / e.count)));
        const double diff = (e.end - e.start) * 10.0;
        char change[64];
        // The change is taken in thousandths. From 1000 to 1005 cents diff is 50, shown as
        // 0.05(0.50%). The percentage is against the range's first price, not the previous close.
        std::snprintf(change, sizeof change, "%.2f(%.2f%%)", diff * 0.001, diff * 100.0 / (e.start * 10.0));
        EXPECT_EQ(d.GetItemText(rs::kChange), change);
        EXPECT_EQ(d.GetItemText(rs::kAmplitude), F("%.2f", (e.high - e.low) * 100.0 / e.low));
        EXPECT_EQ(d.GetItemText(rs::kInner), FormatAmount(e.sell));
        EXPECT_EQ(d.GetItemText(rs::kOuter), FormatAmount(e.buy));
        EXPECT_EQ(d.GetItemText(rs::kBig), std::string(FormatAmount(e.big)) + "[" + std::to_string(e.bigCount) + "个]");
        EXPECT_EQ(d.GetItemText(rs::kBigBuy),
                  std::string(FormatAmount(e.bigBuy)) + "[" + std::to_string(e.bigBuyCount) + "个]");
        EXPECT_EQ(d.GetItemText(rs::kBigSell),
                  std::string(FormatAmount(e.bigSell)) + "[" + std::to_string(e.bigSellCount) + "个]");
    }
};

// The range holds 31 minutes of 5 trades. Pages run from the newest trade back: the first 1000
// reach down to trade 200 of the day, at 10:11, so a second page is needed for 10:00. That page
// also holds trades before 10:00, which ends the loading without a third request.
TEST_F(RangeStatTest, ARangeInsideOneDayCountsBothBoundaryMinutesAndStopsOnceOlderThanItsStart) {
    const std::vector<Trade> day = MakeDay();
    hostsim::SetTickList(0, "000001", kPastDay, ToList(day));
    Expect e;
    for (const Trade& t : day)
        if (t.minute >= 600 && t.minute <= 630) {
            if (e.count == 0) e.start = t.price;
            e.Add(t, 500);
            e.end = t.price;
        }
    // Makes sure that the checks on big orders below have something to compare.
    ASSERT_GT(e.bigCount, 0);
    const std::size_t from = host.RequestCount();
    Run({.endMinute = 630, .startMinute = 600}, [&](RangeStatDlg& d, plat::ModalContext&) {
        ExpectFields(d, e);
        EXPECT_EQ(d.GetItemText(rs::kMinutes), "31个");
        EXPECT_EQ(d.GetItemText(rs::kStartTime), std::string(FormatMonthDay(kPastDay)) + "/10:00");
        EXPECT_EQ(d.GetItemText(rs::kEndTime), std::string(FormatMonthDay(kPastDay)) + "/10:30");
        EXPECT_NE(d.GetWindowText().find("分时区间统计(基于分时成交明细统计)"), std::string::npos);
        // Newest first after loading.
        ASSERT_EQ(static_cast<int>(d.bigOrders.size()), e.bigCount);
        for (std::size_t i = 1; i < d.bigOrders.size(); ++i)
            EXPECT_GE(d.bigOrders[i - 1].time, d.bigOrders[i].time);
        // The unary plus makes a copy of the field, so the macro does not bind a reference to a
        // member inside the record.
        EXPECT_EQ(+d.bigOrders.front().time, 630);
        EXPECT_EQ(+d.bigOrders.back().time, 600);
    });
    const std::vector<Req> rq = TickRequests(from);
    ASSERT_EQ(rq.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(rq[i].code, 4021);
        EXPECT_EQ(rq[i].tag, rs::kTagHistory);
        EXPECT_EQ(rq[i].seq >> 10, rs::kRequestKind);
        EXPECT_EQ(rq[i].date, static_cast<std::uint32_t>(kPastDay));
    }
    EXPECT_EQ(rq[0].start, 0);
    // The start is the number of trades already received, counted from the newest.
    EXPECT_EQ(rq[1].start, 1000);
    // Each page takes the next running id, which is how the dialog tells its latest request from
    // older ones.
    EXPECT_EQ(rq[1].seq, rq[0].seq + 1);
    // The day ended early: nothing cached.
    EXPECT_EQ(g_TickCacheIndex.rows[0].count, 0);
    EXPECT_EQ(g_TickCacheIndex.next, 0);
    EXPECT_FALSE(plat::FileExists(TickCachePath()));
}

// Opens the same range three times. The first opening loads the day and writes it to the file, the
// second must show the same figures from there, and the third follows a clearing of the caches and
// has to load again.
TEST_F(RangeStatTest, AWholePastDayIsCachedAndTheNextOpeningAsksTheHostNothingUntilTheCachesAreCleared) {
    const std::vector<Trade> day = MakeDay();
    hostsim::SetTickList(0, "000001", kPastDay, ToList(day));
    Expect e;
    for (const Trade& t : day) {
        if (e.count == 0) e.start = t.price;
        e.Add(t, 500);
        e.end = t.price;
    }
    // The start is one minute before the first trade of 9:31, yet the dialog must count 240
    // minutes, as 9:30 is not a trading minute.
    const Range whole{.endMinute = 900, .startMinute = 570};
    std::size_t from = host.RequestCount();
    std::vector<TickRecord> held;
    Run(whole, [&](RangeStatDlg& d, plat::ModalContext&) {
        ExpectFields(d, e);
        EXPECT_EQ(d.GetItemText(rs::kMinutes), "240个");
        // Copied because the dialog and its days are gone once Run returns, and the file is
        // compared afterwards.
        held = d.days[0].ticks;
        Shoot(d, "range_stat_tab0.png");
        // Tab 2 draws the distribution where the list stands: the frame's left edge
        // at 48 px inside the list's rectangle.
        auto* tab = d.ItemAs<plat::TabControl>(rs::kTab);
        // The script selects the tab and then calls OnTabChange itself, standing in for the
        // notification that a user's click would bring.
        tab->SetCurSel(1);
        d.OnTabChange();
        EXPECT_TRUE(d.IsItemVisible(rs::kList));
        EXPECT_EQ(d.List()->GetItemCount(), static_cast<int>(d.bigOrders.size()));
        Shoot(d, "range_stat_tab1.png");
        tab->SetCurSel(2);
        d.OnTabChange();
        EXPECT_FALSE(d.IsItemVisible(rs::kList));
        EXPECT_FALSE(d.IsItemVisible(rs::kVolume));
        const plat::Bitmap shot = Shoot(d, "range_stat_tab2.png");
        const plat::Rect lr = d.listRect;
        EXPECT_EQ(shot.GetPixel(lr.left + 48, lr.top + lr.Height() / 2), 0xC8C8C8u);
        EXPECT_EQ(shot.GetPixel(lr.left + 20, lr.bottom - 2), 0xF0F0F0u);
        // The tab shown at closing is remembered for the next dialog, so the script goes back to
        // the first one.
        tab->SetCurSel(0);
        d.OnTabChange();
    });
    std::vector<Req> rq = TickRequests(from);
    // The third request starts at 1200, behind the last trade, and gets nothing. That is how the
    // dialog learns that it has the whole day, which it needs before caching it.
    ASSERT_EQ(rq.size(), 3u);
    EXPECT_EQ(rq[0].start, 0);
    EXPECT_EQ(rq[1].start, 1000);
    EXPECT_EQ(rq[2].start, 1200);
    // The file holds the day exactly as decoded, in time order.
    ASSERT_EQ(held.size(), day.size());
    for (std::size_t i = 0; i < day.size(); ++i) {
        ASSERT_EQ(+held[i].time, day[i].minute) << i;
        ASSERT_EQ(+held[i].price, day[i].price * 10) << i;
        ASSERT_EQ(+held[i].volume, static_cast<std::uint32_t>(day[i].volume)) << i;
    }
    std::string bytes;
    ASSERT_TRUE(plat::ReadWholeFile(TickCachePath(), bytes));
    // Each record takes 16 bytes and the file has no header, so 1200 trades make 19200 bytes.
    ASSERT_EQ(bytes.size(), 1200u * 16);
    EXPECT_EQ(std::memcmp(bytes.data(), held.data(), bytes.size()), 0);
    EXPECT_EQ(g_TickCacheIndex.rows[0].date, kPastDay);
    EXPECT_EQ(g_TickCacheIndex.rows[0].count, 1200);
    EXPECT_EQ(g_TickCacheIndex.next, 1);

    from = host.RequestCount();
    Run(whole, [&](RangeStatDlg& d, plat::ModalContext&) { ExpectFields(d, e); });
    EXPECT_TRUE(TickRequests(from).empty());

    ClearLocalCaches();
    EXPECT_FALSE(plat::FileExists(TickCachePath()));
    from = host.RequestCount();
    Run(whole, [&](RangeStatDlg& d, plat::ModalContext&) { ExpectFields(d, e); });
    EXPECT_EQ(TickRequests(from).size(), 3u);
}

TEST_F(RangeStatTest, ThreeDaysRequestTheEndDayFirstAndCountTheMiddleDayWhole) {
    // Two trades a minute make 480 a day, which fit one page. Prices spread over base to base +
    // 22, so the expected high, 1032, comes from today and the low, 980, from the oldest day: a
    // day left out of the range would show.
    const std::vector<Trade> today = MakeDay(2, 1010), middle = MakeDay(2, 990), older = MakeDay(2, 980);
    hostsim::SetTickList(0, "000001", 0, ToList(today));
    hostsim::SetTickList(0, "000001", kPastDay, ToList(middle));
    hostsim::SetTickList(0, "000001", kOlderDay, ToList(older));
    Expect e;
    // Oldest first, as time runs.
    for (const Trade& t : older)
        if (t.minute >= 800) {
            if (e.count == 0) e.start = t.price;
            e.Add(t, 500);
            e.end = t.price;
        }
    // No condition on the minute here: a day between the first and the last counts in full.
    for (const Trade& t : middle) { e.Add(t, 500); e.end = t.price; }
    for (const Trade& t : today)
        if (t.minute <= 620) { e.Add(t, 500); e.end = t.price; }
    const std::size_t from = host.RequestCount();
    // The range runs from 13:20 on 1 March to 10:20 on 5 March: 101 minutes of the first day, 240
    // of the middle one and 50 of today, 391 in all.
    Run({.date = 20240305, .endDay = 0, .endMinute = 620, .startDay = 2, .startMinute = 800},
        [&](RangeStatDlg& d, plat::ModalContext&) {
            ExpectFields(d, e);
            // Two whole days of 240 minutes, then 9:31..10:20 of today less 13:21..15:00 of the first.
            EXPECT_EQ(d.GetItemText(rs::kMinutes), std::to_string(2 * 240 + 50 - 140 + 1) + "个");
            EXPECT_EQ(d.GetItemText(rs::kStartTime), std::string(FormatMonthDay(kOlderDay)) + "/13:20");
            // A reply whose id is not the dialog's last one is ignored.
            const int before = d.tickCount;
            // Moves the counter on, so the reply still held for the last request no longer carries
            // the expected id. The trade count must then stay as it was.
            ++d.requestCounter;
            d.SendMessage(UM_REPLY_ARRIVED, 0, 0);
            EXPECT_EQ(d.tickCount, before);
        });
    const std::vector<Req> rq = TickRequests(from);
    // Today and the middle day each take a second request at 480, which finds nothing more. The
    // first day needs one, because its page already holds trades from before 13:20.
    const std::vector<Req> want = {
        {4037, rs::kTagToday, 0, 0, 0},          {4037, rs::kTagToday, 0, 0, 480},
        {4021, rs::kTagHistory, 0, kPastDay, 0}, {4021, rs::kTagHistory, 0, kPastDay, 480},
        {4021, rs::kTagHistory, 0, kOlderDay, 0}};
    ASSERT_EQ(rq.size(), want.size());
    for (std::size_t i = 0; i < rq.size(); ++i) {
        Req got = rq[i];
        EXPECT_EQ(got.seq >> 10, rs::kRequestKind);
        // The running id is levelled after its kind has been checked, so that the comparison
        // covers code, tag, date and start.
        got.seq = 0;
        EXPECT_EQ(got, want[i]) << i;
    }
    // Today is never cached, the middle day is, the start day (stopped early) is not.
    EXPECT_EQ(g_TickCacheIndex.next, 1);
    EXPECT_EQ(g_TickCacheIndex.rows[0].date, kPastDay);
}

TEST_F(RangeStatTest, AnIndexShowsItsAmountAndNoBigOrdersOrPie) {
    // SetUp wrote day bars for the share alone, so the index gets its own.
    WriteDayBars(shIndex, {kOlderDay, kPastDay});
    hostsim::SetTickList(1, "999999", kPastDay, ToList(MakeDay(1, 300000)));
    Run({.stock = shIndex, .endMinute = 900, .startMinute = 570}, [&](RangeStatDlg& d, plat::ModalContext&) {
        EXPECT_EQ(d.isIndex, 1);
        EXPECT_EQ(d.GetItemText(rs::kVolumeLabel), "成交额");
        // The range is the whole day, so the sum over the loaded records is the figure to expect.
        // For an index a record's volume counts in ten thousands of the amount: a sum of 5 is
        // shown as 50000.
        double v = 0;
        for (const TickRecord& t : d.days[0].ticks) v += t.volume;
        ASSERT_GT(v, 0);
        EXPECT_EQ(d.GetItemText(rs::kVolume), FormatAmount(v * 10000.0));
        EXPECT_EQ(d.GetItemText(rs::kInner), FormatAmount(0));
        EXPECT_EQ(d.GetItemText(rs::kOuter), FormatAmount(0));
        EXPECT_EQ(d.GetItemText(rs::kBig), std::string(FormatAmount(0)) + "[0个]");
        EXPECT_EQ(d.GetItemText(rs::kAverage), "");
        EXPECT_TRUE(d.bigOrders.empty());
        EXPECT_EQ(d.GetDlgItem(rs::kPie), d.Pie()) << "static 572 is the pie";
        EXPECT_FALSE(d.Pie()->IsWindowVisible());
    });
}

TEST_F(RangeStatTest, TheThresholdRefusesBelowFiveTakesFiveAndRecountsOldestFirst) {
    hostsim::SetTickList(0, "000001", kPastDay, ToList(MakeDay()));
    Run({.endMinute = 610, .startMinute = 600}, [&](RangeStatDlg& d, plat::ModalContext& c) {
        // The pie: pieces in the table's order, with their colours and labels.
        ASSERT_TRUE(d.Pie()->IsWindowVisible());
        ASSERT_EQ(d.Pie()->PieceCount(), 5);
        const double V = d.volume;
        // Each span is cut to whole degrees. In this range of 55 trades the volume is 27200 and
        // the big buys are 4200, so 55.58 becomes 55.
        const int a = static_cast<int>(d.bigBuyVolume * 360 / V), b = static_cast<int>(d.bigSellVolume * 360 / V);
        const int cc = static_cast<int>((d.buyVolume - d.bigBuyVolume) * 360 / V);
        const int dd = static_cast<int>((d.sellVolume - d.bigSellVolume) * 360 / V);
        // The last piece takes what the others leave, including the lost fractions: 55, 39, 103
        // and 18 leave 145 of 360.
        const int want[5] = {a, cc, b, dd, std::max(0, 360 - a - b - cc - dd)};
        // The colours are in COLORREF order with red in the low byte, so buys are red, sells green
        // and the rest black.
        const COLORREF colours[5] = {0x0000C8, 0x000078, 0x00BE00, 0x006E00, 0};
        const char* names[5] = {"主买大单", "主买小单", "主卖大单", "主卖小单", "不明成交"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(d.Pie()->Piece(i).span, want[i]) << i;
            EXPECT_EQ(d.Pie()->Piece(i).fillColor, colours[i]) << i;
            EXPECT_EQ(d.Pie()->Piece(i).label, std::string(names[i]) + F(":%2.0f%%", want[i] / 3.6)) << i;
        }
        EXPECT_EQ(d.GetItemText(rs::kThresholdEdit), "500");
        // The answer is queued first, since the message box blocks inside OnThresholdChange.
        plat::modal::Answer(IDOK);
        d.SetItemText(rs::kThresholdEdit, "4");
        d.OnThresholdChange();
        EXPECT_TRUE(plat::modal::WasShown("门限值必须大于5!"));
        // The mask keeps the icon bits of the message box style.
        EXPECT_EQ(plat::modal::Records().back().style & 0xF0u, static_cast<UINT>(MB_ICONSTOP));
        // A refused value puts 5 in the edit field but leaves the stored threshold at 500. It
        // takes the button press below to accept the 5.
        EXPECT_EQ(d.GetItemText(rs::kThresholdEdit), "5");
        EXPECT_EQ(RangeStatDlg::Threshold(0), 500);
        ASSERT_TRUE(c.Press(rs::kThresholdButton));
        EXPECT_EQ(RangeStatDlg::Threshold(0), 5);
        // Every trade of the range is big now, oldest first.
        EXPECT_EQ(d.bigCount, d.tickCount);
        ASSERT_EQ(static_cast<int>(d.bigOrders.size()), d.tickCount);
        EXPECT_EQ(+d.bigOrders.front().time, 600);
        EXPECT_EQ(+d.bigOrders.back().time, 610);
        EXPECT_EQ(d.GetItemText(rs::kBig), std::string(FormatAmount(d.volume)) + "[" + std::to_string(d.tickCount) + "个]");
        // The same value again changes nothing.
        d.bigOrders.pop_back();
        ASSERT_TRUE(c.Press(rs::kThresholdButton));
        EXPECT_EQ(static_cast<int>(d.bigOrders.size()), d.tickCount - 1);
        // The pie never gives 不明成交 less than nothing.
        EXPECT_GE(d.Pie()->Piece(4).span, 0);
    });
    // Stands after Run, so the static threshold is put back even when an ASSERT leaves the script
    // early.
    RangeStatDlg::SetThreshold(0, 500);
}

// Works on the cache without opening the dialog: put fills day 0 and appends it, and ReadTickCache
// looks it up by instrument and date. With a null buffer it gives the stored count or -1, with a
// buffer the number of records copied.
TEST_F(RangeStatTest, TheCacheTableWrapsFindsTheFirstRowAndReadsWhatTheFileHolds) {
    RangeStatDlg d;
    d.stockIndex = static_cast<std::int16_t>(share);
    const InstrumentRecord* r = Record(share);
    auto put = [&](int date, int n, int base) {
        d.days[0].ticks.clear();
        for (int i = 0; i < n; ++i) {
            TickRecord t{};
            t.time = static_cast<std::uint16_t>(600 + i % 60);
            // Prices rise by one from the base, so a record read back tells which day and which
            // position it came from.
            t.price = base + i;
            t.volume = static_cast<std::uint32_t>(100 + i);
            d.days[0].ticks.push_back(t);
        }
        d.days[0].date = static_cast<std::uint32_t>(date);
        d.AppendTickCache(0);
    };
    TickRecord buf[200];
    // Never cached: count -1, read 0.
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, nullptr, 0), -1);
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, buf, 200), 0);
    // Written twice: the row nearer the start answers.
    put(kPastDay, 5, 10000);
    put(kPastDay, 7, 20000);
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, nullptr, 0), 5);
    ASSERT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, buf, 200), 5);
    EXPECT_EQ(+buf[0].price, 10000);
    // Another instrument at the same running index (a changed table) is not taken.
    InstrumentRecord other = *r;
    // A copy that differs in the last character of its code. The lookup has to compare the code,
    // not merely the position in the table.
    other.code[5] = '9';
    EXPECT_EQ(RangeStatDlg::ReadTickCache(&other, kPastDay, nullptr, 0), -1);
    // 1000 rows: the 1001st append overwrites row 0.
    for (int k = 2; k < 1000; ++k) put(19000000 + k, 1, 1);
    // Rows 0 and 1 held the two writes of the past day and 998 more filled the rest, so the next
    // row is 0 again. Their dates need only differ from one another, not be real days.
    EXPECT_EQ(g_TickCacheIndex.next, 0);
    put(kOlderDay, 3, 30000);
    EXPECT_EQ(g_TickCacheIndex.next, 1);
    EXPECT_EQ(g_TickCacheIndex.rows[0].date, kOlderDay);
    // Row 0 held the 5 records of this day and now belongs to another, so the search finds row 1
    // with its 7.
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, nullptr, 0), 7);  // row 1 remains
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kOlderDay, nullptr, 0), 3);
    // A file cut short gives the records present.
    ClearTickCacheIndex();
    plat::DeleteFile(TickCachePath());
    put(kPastDay, 100, 5000);
    // Leaves 50 whole records and 7 bytes of the next, which must not be returned as a record.
    std::filesystem::resize_file(plat::ResolveForCreate(TickCachePath()), 50 * 16 + 7);
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, buf, 200), 50);
    EXPECT_EQ(+buf[49].price, 5049);
    // A new Shanghai code table leaves the index alone, a new Shenzhen one empties it.
    const CodeTableStamp stamp{"127.0.0.1", 7709, 20240305, 1};
    ASSERT_EQ(SaveCodeTable(1, stamp, r, 1, nullptr, false), 1);
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, nullptr, 0), 100);
    ASSERT_EQ(SaveCodeTable(0, stamp, r, 1, nullptr, false), 1);
    EXPECT_EQ(RangeStatDlg::ReadTickCache(r, kPastDay, nullptr, 0), -1);
}

TEST_F(RangeStatTest, TheListSortsByValueOrTextAndShowsThreeDecimalsWhereTheInstrumentHasThem) {
    hostsim::SetTickList(0, "000001", kPastDay, ToList(MakeDay()));
    Run({.endMinute = 601, .startMinute = 600}, [&](RangeStatDlg& d, plat::ModalContext&) {
        auto at = [](int minute, int price, int volume) {
            TickRecord t{};
            t.time = static_cast<std::uint16_t>(minute);
            t.price = price;
            t.volume = static_cast<std::uint32_t>(volume);
            return t;
        };
        // The orders and their dates are two lists read by the same position, so they are replaced
        // together and must have equal length.
        d.bigOrders = {at(600, 105000, 900), at(601, 98000, 800), at(602, 105000, 700), at(603, 120000, 600)};
        // Dates come out of step with times and prices, so sorting by one column cannot pass for
        // sorting by another.
        d.bigOrderDates = {20241105, 20240304, 20241105, 20240901};
        d.FillBigOrderList();
        CPlainListCtrl* l = d.List();
        ASSERT_EQ(l->GetItemCount(), 4);
        EXPECT_EQ(l->GetItemText(0, 0), "主买");
        EXPECT_EQ(l->GetItemText(0, 1), "105.00");
        EXPECT_EQ(l->GetItemText(0, 4), "10:00");
        auto column = [&](int c) {
            std::vector<std::string> v;
            for (int i = 0; i < l->GetItemCount(); ++i) v.push_back(l->GetItemText(i, c));
            return v;
        };
        d.OnColumnClick(1);
        // As text, 105.00 would stand before 98.00, so this order shows that prices are compared
        // as numbers.
        EXPECT_EQ(column(1), (std::vector<std::string>{"98.00", "105.00", "105.00", "120.00"}));
        // Equal prices keep their order both ways.
        EXPECT_EQ(column(4), (std::vector<std::string>{"10:01", "10:00", "10:02", "10:03"}));
        // A second click on the same column turns the order round; the click on another column
        // below starts ascending again.
        d.OnColumnClick(1);
        EXPECT_EQ(column(1), (std::vector<std::string>{"120.00", "105.00", "105.00", "98.00"}));
        d.OnColumnClick(3);
        std::vector<std::string> dates = column(3);
        EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
        EXPECT_EQ(dates.front(), FormatMonthDay(20240304));
    });
    // A three-decimal instrument.
    const InstrumentRecord* e = Record(etf);
    ASSERT_EQ(GetPriceDecimals(e), 3);
    WriteDayBars(etf, {kOlderDay, kPastDay});
    hostsim::SetTickList(1, "510050", kPastDay, ToList(MakeDay(1, 2500)));
    Run({.stock = etf, .endMinute = 900, .startMinute = 570}, [&](RangeStatDlg& d, plat::ModalContext&) {
        d.FillBigOrderList();
        ASSERT_GT(d.List()->GetItemCount(), 0);
        const TickRecord& t = d.bigOrders[0];
        EXPECT_EQ(d.List()->GetItemText(0, 1), F("%-5.3f", RawToPrice(e, static_cast<std::uint32_t>(t.price), 3)));
        // The point must be followed by exactly three characters.
        EXPECT_EQ(d.GetItemText(rs::kHigh).find('.') + 4, d.GetItemText(rs::kHigh).size());
    });
}

// With the big-order tab showing while the pages arrive, the list takes each
// page's orders where they go: it always reads as the stored order would fill
// it, newest first and the later of a minute's trades first, over two pages
// whose orders interleave with nothing; after a sort the next update fills it
// from the stored order again.
TEST_F(RangeStatTest, TheShownListFollowsThePagesInTheStoredOrder) {
    // Pages split the range at 10:11: the first brings 10:30 down to 10:11, the second 10:10 down
    // to 10:00.
    const std::vector<Trade> day = MakeDay();
    hostsim::SetTickList(0, "000001", kPastDay, ToList(day));
    // The expected order: the range's big trades as listed (oldest first), reversed.
    std::vector<Trade> big;
    for (const Trade& t : day)
        if (t.minute >= 600 && t.minute <= 630 && t.volume >= 500) big.push_back(t);
    std::reverse(big.begin(), big.end());
    ASSERT_GT(big.size(), 20u);
    // Checks the shown rows by time and volume, columns 4 and 2. A failed ASSERT leaves the lambda
    // only, and `when` tells which call it was.
    auto rowsAre = [&](RangeStatDlg& d, const std::vector<Trade>& want, const char* when) {
        CPlainListCtrl* l = d.List();
        ASSERT_EQ(l->GetItemCount(), static_cast<int>(want.size())) << when;
        for (int i = 0; i < l->GetItemCount(); ++i) {
            const Trade& t = want[static_cast<std::size_t>(i)];
            char hm[16];
            std::snprintf(hm, sizeof hm, "%02d:%02d", t.minute / 60, t.minute % 60);
            ASSERT_EQ(l->GetItemText(i, 4), hm) << when << " row " << i;
            ASSERT_EQ(l->GetItemText(i, 2), std::to_string(t.volume)) << when << " row " << i;
        }
    };
    // The first opening leaves the big-order tab as the one the next restores.
    Run({.endMinute = 630, .startMinute = 600}, [&](RangeStatDlg& d, plat::ModalContext&) {
        d.ItemAs<plat::TabControl>(rs::kTab)->SetCurSel(1);
        d.OnTabChange();
    });
    // The second opening is meaningful only if the list is showing while its pages arrive, so the
    // remembered tab is checked first.
    ASSERT_EQ(RangeStatDlg::LastTab(), 1);
    const std::size_t from = host.RequestCount();
    Run({.endMinute = 630, .startMinute = 600}, [&](RangeStatDlg& d, plat::ModalContext&) {
        EXPECT_EQ(d.CurrentTab(), 1);
        EXPECT_EQ(TickRequests(from).size(), 2u);  // two pages came in while the list showed
        rowsAre(d, big, "after loading");
        d.OnColumnClick(2);
        // The click sorts by volume ascending, and 500 is the smallest volume that counts as big.
        ASSERT_EQ(d.List()->GetItemText(0, 2), "500");
        d.UpdateStatistics();
        rowsAre(d, big, "after an update that follows a sort");
        d.ItemAs<plat::TabControl>(rs::kTab)->SetCurSel(0);
        d.OnTabChange();
    });
    EXPECT_EQ(RangeStatDlg::LastTab(), 0);
}

// A right click on a row of the list opens the menu with 导出大单信息; choosing it
// runs the export of the list.
TEST_F(RangeStatTest, ARightClickOnTheListOffersTheExport) {
    hostsim::SetTickList(0, "000001", kPastDay, ToList(MakeDay()));
    const auto dir = qtest::ArtifactDir() / "range_export_menu";
    // Removes what an earlier run left, so the file found later can only come from this export.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "000001.TXT").string();
    Run({.endMinute = 605, .startMinute = 600}, [&](RangeStatDlg& d, plat::ModalContext&) {
        d.ItemAs<plat::TabControl>(rs::kTab)->SetCurSel(1);
        d.OnTabChange();
        CPlainListCtrl* l = d.List();
        ASSERT_GT(l->GetItemCount(), 1);
        std::string menuText;
        // Three modal windows follow one another from one click: the menu, the export dialog and
        // the question at the end. Their scripts are queued in that order before the click,
        // because each window blocks until it is answered.
        plat::modal::Handle([&](plat::ModalContext& c) {
            EXPECT_EQ(c.Kind(), plat::ModalKind::PopupMenu);
            menuText = c.Text();
            c.End(static_cast<INT_PTR>(rs::kExportCommand));
        });
        plat::modal::Handle([&](plat::ModalContext& c) {
            EXPECT_EQ(c.Kind(), plat::ModalKind::Dialog);
            c.Press(CDataExportDlg::kTextId);
            c.SetItemText(CDataExportDlg::kPathId, path);
            c.Press(IDOK);
        });
        plat::modal::Answer(IDCANCEL);  // do not open the file
        plat::Rect row;
        ASSERT_TRUE(l->GetItemRect(1, &row, LVIR_BOUNDS));
        // A point ten pixels into the second row at half its height, packed as the mouse messages
        // expect.
        const LPARAM at = MAKELPARAM(row.left + 10, (row.top + row.bottom) / 2);
        l->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
        l->SendMessage(WM_RBUTTONUP, 0, at);
        commtest::PumpFor(50);
        EXPECT_NE(menuText.find("导出大单信息"), std::string::npos) << menuText;
        EXPECT_TRUE(plat::modal::WasShown("导出成功,是否打开此文件?"));
        std::string bytes;
        // The title line ends in \n and is followed by \r\n, and the heading has one more \r\n.
        // That makes three line feeds before the orders, each of which adds one.
        ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
        // The title, the heading and one line for each order of the list.
        EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), 3 + d.bigOrders.size());
        d.ItemAs<plat::TabControl>(rs::kTab)->SetCurSel(0);
        d.OnTabChange();
    });
}

TEST_F(RangeStatTest, TheExportWritesTheStoredOrderOldestFirstAndHandsThePathToTheOpener) {
    hostsim::SetTickList(0, "000001", kPastDay, ToList(MakeDay()));
    const auto dir = qtest::ArtifactDir() / "range_export";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "000001.TXT").string();
    const std::string log = (dir / "opened.txt").string();
    const std::string opener = (dir / "opener.sh").string();
    {
        std::ofstream s(opener);
        // The script writes each argument it receives on a line of its own, so an extra argument
        // or a split path would show in the log.
        s << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << log << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    plat::SetDesktopOpener({opener});
    // The handler runs after this lambda has returned, so it holds the path and the kind by value.
    // A question of 0 queues no answer, for exports that end before asking whether to open the
    // file.
    auto exportTo = [](const std::string& p, UINT kindId, INT_PTR question) {
        plat::modal::Handle([p, kindId](plat::ModalContext& c) {
            EXPECT_EQ(c.Kind(), plat::ModalKind::Dialog);
            c.Press(kindId);
            c.SetItemText(CDataExportDlg::kPathId, p);
            c.Press(IDOK);
        });
        if (question) plat::modal::Answer(question);
    };
    std::string expected;
    Run({.endMinute = 605, .startMinute = 600}, [&](RangeStatDlg& d, plat::ModalContext&) {
        const InstrumentRecord* r = Record(share);
        char line[256];
        std::snprintf(line, sizeof line, "                  %s (%s)\n", r->name, r->code);
        expected = std::string(line) + "\r\n";
        // The field widths count bytes, so the words are converted to GBK before formatting. 日期
        // takes 4 bytes there and gets 4 blanks in front; its 6 bytes of UTF-8 would get 2.
        std::snprintf(line, sizeof line, "%8s\t%6s\t%8s\t%15s\t%8s\t", plat::Utf8ToGbk("日期").c_str(),
                      plat::Utf8ToGbk("时间").c_str(), plat::Utf8ToGbk("价格").c_str(),
                      plat::Utf8ToGbk("数量").c_str(), plat::Utf8ToGbk("方向").c_str());
        const std::string heading = std::string(line) + "\r\n";
        expected += heading;
        // The stored list runs newest first; the file oldest first.
        const char* dirs[3] = {"主买", "主卖", "中性"};
        // Counts down on an unsigned size: the test comes before the decrement, so the last pass
        // has k at 0 and an empty list makes no pass.
        for (auto k = d.bigOrders.size(); k-- > 0;) {
            const TickRecord& t = d.bigOrders[k];
            // The space flag puts a blank before the hour, so 10:05 appears as " 10:05". Flags
            // above 2 are written as neutral.
            std::snprintf(line, sizeof line, "%8s\t% 02d:%02d\t%-8.2f\t%15u\t%8s\n", FormatMonthDay(kPastDay),
                          t.time / 60, t.time % 60, t.price / 1000.0, t.volume,
                          plat::Utf8ToGbk(dirs[std::min<int>(t.flags, 2)]).c_str());
            expected += line;
        }
        ASSERT_GT(d.bigOrders.size(), 1u);
        EXPECT_EQ(+d.bigOrders.back().time, 600);

        exportTo(path, CDataExportDlg::kTextId, IDOK);
        d.ExportBigOrders();
        std::string bytes;
        ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
        EXPECT_EQ(bytes, expected);
        EXPECT_TRUE(plat::modal::WasShown("导出成功,是否打开此文件?"));
        // The opener writes its line when it gets to it: wait for the whole line.
        std::string opened;
        EXPECT_TRUE(commtest::PumpUntil(
            [&] {
                opened.clear();
                return plat::ReadWholeFile(log, opened) && !opened.empty() && opened.back() == '\n';
            },
            20000));
        EXPECT_EQ(opened, path + "\n");

        // A picture is refused.
        exportTo((dir / "pic.PNG").string(), CDataExportDlg::kPictureId, 0);
        // The refusal comes with no file created, which the check on the path below confirms.
        d.ExportBigOrders();
        EXPECT_TRUE(plat::modal::WasShown("此数据不可导出为图象文件!"));
        EXPECT_FALSE(std::filesystem::exists(dir / "pic.PNG"));

        // A path that cannot be written.
        exportTo((dir / "missing" / "x.TXT").string(), CDataExportDlg::kTextId, 0);
        d.ExportBigOrders();
        // Searching backwards from position 0 tests for a beginning. The message must go on after
        // that line, as the size check requires.
        EXPECT_EQ(plat::modal::LastText().rfind("文件创建错误!\n", 0), 0u) << plat::modal::LastText();
        EXPECT_GT(plat::modal::LastText().size(), std::string("文件创建错误!\n").size());

        // An empty list writes the title and the heading.
        d.bigOrders.clear();
        d.bigOrderDates.clear();
        const std::string empty = (dir / "empty.TXT").string();
        exportTo(empty, CDataExportDlg::kTextId, IDCANCEL);
        d.ExportBigOrders();
        std::string e;
        ASSERT_TRUE(plat::ReadWholeFile(empty, e));
        EXPECT_EQ(e, expected.substr(0, expected.find(heading) + heading.size()));
    });
    // The opener is a global setting; it is put back so that later tests do not call the script.
    plat::SetDesktopOpener({"xdg-open"});
}

// Calls the drawing directly on a bitmap of the list's size, with price levels fed by hand, so the
// expected pixels can be worked out exactly.
TEST_F(RangeStatTest, ThePriceVolumePictureScalesBarsAroundTheirAxis) {
    RangeStatDlg d;
    d.stockIndex = static_cast<std::int16_t>(share);
    d.listRect = plat::Rect{0, 0, 200, 150};
    auto tick = [](int price, int volume, int flags) {
        TickRecord t{};
        t.time = 600;
        t.price = price;
        t.volume = static_cast<std::uint32_t>(volume);
        t.flags = static_cast<std::uint16_t>(flags);
        return t;
    };
    // Price or volume 0 makes no level.
    const TickRecord none[2] = {tick(0, 100, 0), tick(10000, 0, 0)};
    // The two numbers are the first and the last position, both included, and the result is the
    // number of levels now held. A trade without a price or a volume adds none.
    EXPECT_EQ(d.AddPriceLevels(none, 0, 1), 0);
    const TickRecord buys[2] = {tick(10000, 300, 0), tick(10000, 200, 0)};
    EXPECT_EQ(d.AddPriceLevels(buys, 0, 1), 1);
    // Levels are kept by price: the two buys at 10.00 merge into one with volume 300 + 200 and two
    // ticks.
    EXPECT_EQ(d.priceLevels[10000].buyVolume, 500);
    EXPECT_EQ(+d.priceLevels[10000].buyTicks, 2);
    auto draw = [&](const char* name) {
        plat::Bitmap b;
        b.Create(200, 150);
        plat::Dc dc(b);
        // A colour that the picture itself does not use, so a place left unpainted cannot pass for
        // background.
        dc.FillSolidRect(plat::Rect{0, 0, 200, 150}, 0x123456);
        d.DrawPriceVolume(dc);
        b.SavePng((qtest::ArtifactDir() / name).string());
        return b;
    };
    // Plot (48, 4, 190, 146), inside 49..188 x 5..144: one row of 140 px, bar clamped to 20, centred.
    plat::Bitmap b = draw("range_pv_buys.png");
    EXPECT_EQ(b.GetPixel(48, 75), 0xC8C8C8u);
    // The single row spans 5 to 144 and the bar of 20 sits in its middle, from 65 to 84. Rows 64
    // and 85 just outside must therefore be background.
    EXPECT_EQ(b.GetPixel(100, 64), 0xF0F0F0u);
    EXPECT_EQ(b.GetPixel(100, 85), 0xF0F0F0u);
    // Only buys: the axis at the right edge, the bar from the left edge (red gradient).
    for (int x : {50, 120, 188}) {
        const COLORREF c = b.GetPixel(x, 75);
        // Red is the low byte and blue the third one, so this asks for strong red and little blue
        // at both ends and in the middle.
        EXPECT_GE(c & 0xFF, 0xD2u) << x;
        EXPECT_LE((c >> 16) & 0xFF, 0x28u) << x;
    }
    EXPECT_EQ(b.GetPixel(100, 65) & 0xFF, 0xFFu);  // the gradient's top colour 0x2828FF
    // An index: one bar from the left edge in blue.
    d.isIndex = 1;
    b = draw("range_pv_index.png");
    for (int x : {50, 120, 188}) {
        const COLORREF c = b.GetPixel(x, 75);
        EXPECT_GE((c >> 16) & 0xFF, 0xB4u) << x;
        EXPECT_EQ(c & 0xFFFF, 0u) << x;
    }
    // ClampBarHeight: flat bars get a pixel, tall ones 20 or 21 centred.
    plat::Rect r{0, 10, 5, 10};
    ClampBarHeight(&r);
    EXPECT_EQ(r.top, 9);
    // A height of 41 is too tall by 21; half of that, cut to 10, comes off each end, which leaves
    // 10 to 31, 21 pixels.
    r = plat::Rect{0, 0, 5, 41};
    ClampBarHeight(&r);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 31);
}

// Goes through the hook that the chart calls, not through the fixture's Run, so it covers the
// opener creating the dialog, filling it from the request and clearing the global pointer.
TEST_F(RangeStatTest, TheChartsRangeOpenerRunsTheDialog) {
    RegisterIntradayUnits();
    // One trade a minute, listed as today's, so the range from 10:00 to 10:20 has 21 trades.
    hostsim::SetTickList(0, "000001", 0, ToList(MakeDay(1)));
    TracedZst* u = hostView->Put(0, 0, share);
    RangeStatRequest r;
    r.unit = u;
    r.stockIndex = share;
    r.date = static_cast<std::uint32_t>(g_DataDate);
    r.endMinute = 620;
    r.startMinute = 600;
    bool shown = false;
    plat::modal::Handle([&](plat::ModalContext& c) {
        shown = g_pRangeStatDlg != nullptr;
        // Stops the handler before the pointer is used if the opener has not set it.
        ASSERT_TRUE(shown);
        Settle(*g_pRangeStatDlg);
        EXPECT_EQ(g_pRangeStatDlg->GetItemText(rs::kTickCount), "21个");
        c.End(IDCANCEL);
    });
    GetIntradayHooks().openRangeStat(r);
    EXPECT_TRUE(shown);
    EXPECT_EQ(g_pRangeStatDlg, nullptr);
    // The request must have gone to the dialog and not merely been written down by the recording
    // hook.
    EXPECT_TRUE(RecordedRangeStatRequests().empty());
}

}  // namespace
}  // namespace zsttest
