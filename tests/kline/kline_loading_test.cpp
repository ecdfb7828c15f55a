// Bar loading of the K-line unit against the simulated host: the first batch,
// older batches, cut and overlong replies, local files, overlays, the day
// statistics and the "不定周期" merge.
#include <gtest/gtest.h>

#include <cstring>

#include "comm/request_ids.h"
#include "core/bar_files.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "hostsim/market_data_answers.h"
#include "platform/paths.h"
#include "comm/supervision.h"
#include "kline/unit/info_mine_tip.h"
#include "kline/unit/kline_context.h"
#include "kline_unit_fixture.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"

using klinetest::KLineTest;
using klinetest::ScriptBar;

namespace {

// Weekdays from 2025-01-02 on, as YYYYMMDD.
std::vector<std::uint32_t> Weekdays(int n) {
    std::vector<std::uint32_t> out;
    // wd counts from Sunday = 0, so 0 and 6 are the weekend days left out: after Friday 20250103
    // comes 20250106.
    int y = 2025, m = 1, d = 2, wd = 4;  // Thursday
    const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (static_cast<int>(out.size()) < n) {
        if (wd != 0 && wd != 6) out.push_back(static_cast<std::uint32_t>(y * 10000 + m * 100 + d));
        wd = (wd + 1) % 7;
        // The comparison adds one day to February in years divisible by 4, a rule that holds until
        // 2100.
        if (++d > days[m - 1] + (m == 2 && y % 4 == 0)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return out;
}

// Scripted prices are in thousandths: 10000 is 10.0, with an open of 9.95, a high of 10.12 and a
// low of 9.87. The volume rises by 1 a bar.
std::vector<ScriptBar> ScriptedBars(int n) {
    std::vector<ScriptBar> out;
    const std::vector<std::uint32_t> dates = Weekdays(n);
    for (int i = 0; i < n; ++i) {
        const std::int64_t c = 10000 + (i % 9) * 100;
        out.push_back({dates[static_cast<std::size_t>(i)], c - 50, c + 120, c - 130, c, 1000u + static_cast<std::uint32_t>(i),
                       1.0e6f});
    }
    return out;
}

// A local day file of the exchange instrument: hundredths on disk.
void WriteDayFile(const InstrumentRecord* r, const std::vector<datatest::Bar>& days) {
    const std::string path = DayFilePath(r->market, r->code);
    ASSERT_FALSE(path.empty());
    // The file is written into the market's own folder, which may not exist yet.
    plat::CreateFolders(plat::FolderOf(path));
    // The 100 is the price scale of the file, so 10.4 is stored as 1040.
    ASSERT_TRUE(plat::WriteFileReplace(path, datatest::BarFile(days, 100)));
}

// Closes repeat every five days from base to base + 0.4, so the last of 50 bars closes at 10.4 for
// a base of 10.
std::vector<datatest::Bar> LocalDays(int n, double base) {
    std::vector<datatest::Bar> out;
    const std::vector<std::uint32_t> dates = Weekdays(n);
    for (int i = 0; i < n; ++i) {
        const double c = base + (i % 5) * 0.1;
        out.push_back({dates[static_cast<std::size_t>(i)], c, c + 0.2, c - 0.2, c, 5000.0f, 500});
    }
    return out;
}

class KLineLoadingTest : public KLineTest {
protected:
    // Shows a chart that has no bars yet; unlike the FillBars helper, these tests let the unit
    // fetch its own. g_DefPeriod must be set before MakeUnit for the period to reach the unit.
    std::unique_ptr<FXT_UNIT> Shown(int period = 4) {
        g_DefPeriod = period;
        auto u = MakeUnit();
        Show(*u, share);
        return u;
    }
    // Copies the dates out, because a later load changes the bars and moves them to other indices.
    std::vector<std::uint32_t> Dates(const FXT_UNIT& u) const {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < u.barCount; ++i) out.push_back(u.MainBars()[i].date);
        return out;
    }
};

}  // namespace

TEST_F(KLineLoadingTest, FirstBatchThenOlderBarsInFront) {
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    std::vector<klinetest::BarAsk> asks = BarAsks();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].period, 4);
    EXPECT_EQ(asks[0].multiplier, 1);
    EXPECT_EQ(asks[0].offset, 0);
    EXPECT_EQ(asks[0].count, 280);
    EXPECT_EQ(asks[0].tag, MakeReplyTag(0, 100));
    EXPECT_GE(view.idRequests, 1);
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(view.notices[0].code, 4u);
    EXPECT_EQ(view.notices[0].unit, 0);
    ASSERT_EQ(u->barCount, 280);
    // The host filled the whole batch of 280, so older bars may still exist and the history stays
    // open.
    EXPECT_EQ(u->historyComplete, 0u);
    EXPECT_EQ(u->hasData, 1u);
    const std::vector<hostsim::SynthBar> all = hostsim::PeriodBars(*market, Share(0), 4, 1);
    ASSERT_EQ(all.size(), 400u);
    // The offset counts back from the newest bar, so the first batch is the end of the host's 400:
    // bar 279 is its number 399 and bar 0 its number 120.
    EXPECT_EQ(u->MainBars()[279].date, all[399].date);
    EXPECT_EQ(u->MainBars()[0].date, all[120].date);
    EXPECT_FLOAT_EQ(u->MainBars()[279].close, static_cast<float>(all[399].close) / 1000.0f);
    // The mark objects follow the new bars, all but THUNDER's (built on its own
    // from the mine cache while the information library is connected).
    for (int slot : {0, 1, 2, 5}) {
        SCOPED_TRACE(slot);
        ASSERT_NE(u->mineTips[slot], nullptr);
        EXPECT_EQ(u->mineTips[slot]->BarCount(), 280);
        EXPECT_EQ(u->mineTips[slot]->Instrument(), record);
    }
    EXPECT_EQ(u->mineTips[3]->Instrument(), nullptr);
    const std::vector<std::uint32_t> before = Dates(*u);
    const int visibleBefore = u->visibleCount;
    ASSERT_GT(visibleBefore, 0);

    // Zooming out past the loaded bars asks for the next batch.
    EXPECT_TRUE(u->LoadBars(FALSE));
    // LoadBars only sends the request here; the bars arrive while WaitIdle lets the reply come in.
    EXPECT_EQ(u->requestPending, 1u);
    ASSERT_TRUE(WaitIdle(*u));
    asks = BarAsks();
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].offset, 280);
    EXPECT_EQ(asks[1].count, 280);
    // The tag differs from the first batch's 100, so a reply with older bars can be told from one
    // that starts the chart.
    EXPECT_EQ(asks[1].tag, MakeReplyTag(0, 101));
    // The host had 120 more: the history is complete, the older bars stand in front.
    ASSERT_EQ(u->barCount, 400);
    EXPECT_EQ(u->historyComplete, 1u);
    EXPECT_EQ(u->MainBars()[399].date, before[279]);
    EXPECT_EQ(u->MainBars()[0].date, all[0].date);
    // The 120 older bars push the loaded ones up by 120 places without changing their order.
    for (int i = 0; i < 280; ++i) ASSERT_EQ(u->MainBars()[120 + i].date, before[static_cast<std::size_t>(i)]);
    EXPECT_EQ(std::memcmp(u->rawBars.data(), u->MainBars(), 400 * sizeof(BarRecord)), 0);
    EXPECT_EQ(u->lastVisible, 399);
    // The newest bar stays at the right edge and the view must not shrink: at least as many bars
    // are visible as before the load.
    EXPECT_LE(u->firstVisible, 399 - visibleBefore + 1);
    // Nothing more is asked for.
    EXPECT_FALSE(u->LoadBars(FALSE));
    EXPECT_EQ(BarAsks().size(), 2u);
}

TEST_F(KLineLoadingTest, EmptyBarsAtTheEndOfAReplyAreDropped) {
    std::vector<ScriptBar> bars = ScriptedBars(280);
    // Zeroing the four prices makes the last two bars of the reply empty, while their dates and
    // volumes remain.
    for (int i = 278; i < 280; ++i) bars[static_cast<std::size_t>(i)].open = bars[static_cast<std::size_t>(i)].high =
        bars[static_cast<std::size_t>(i)].low = bars[static_cast<std::size_t>(i)].close = 0;
    ScriptBars(klinetest::BarReplyBody(bars, 280));
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    EXPECT_EQ(u->barCount, 278);
    EXPECT_EQ(u->droppedTailBars, 2);
    EXPECT_EQ(u->MainBars()[277].date, bars[277].date);
    // The reply was a full batch before the two bars were dropped. Judged by the 278 kept, the
    // history would wrongly look finished.
    EXPECT_EQ(u->historyComplete, 0u);
    // The next request skips the dropped bars.
    EXPECT_TRUE(u->LoadBars(FALSE));
    ASSERT_TRUE(WaitIdle(*u));
    const std::vector<klinetest::BarAsk> asks = BarAsks();
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].offset, 280);
    // The host counts its offset over the dropped bars as well. An offset of 278 would bring two
    // bars a second time.
    EXPECT_EQ(asks[1].offset, 278 + 2);
}

TEST_F(KLineLoadingTest, AReplyAnnouncingMoreThanTheBatchFillsTheBatch) {
    const std::vector<ScriptBar> bars = ScriptedBars(300);
    // The reply both announces and carries 300 bars although 280 were asked for, so taking its
    // count as it stands would run past the batch.
    ScriptBars(klinetest::BarReplyBody(bars, 300));
    auto u = Shown();
    ASSERT_TRUE(LoadFirst(*u));
    ASSERT_EQ(u->barCount, 280);
    EXPECT_EQ(u->historyComplete, 0u);
    EXPECT_EQ(u->MainBars()[0].date, bars[0].date);
    // The first 280 bars of the reply are kept in order and the 20 after them are ignored.
    EXPECT_EQ(u->MainBars()[279].date, bars[279].date);
    EXPECT_FLOAT_EQ(u->MainBars()[279].close, static_cast<float>(bars[279].close) / 1000.0f);
}

TEST_F(KLineLoadingTest, LocalDataServesDayChartsButNotMinuteCharts) {
    WriteDayFile(record, LocalDays(50, 10.0));
    g_LocalData = 1;
    auto day = Shown(4);
    EXPECT_TRUE(day->UseLocalData(FALSE));
    // Local data is read while the message is handled, so the bars can be checked straight away,
    // without waiting for a reply.
    day->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    EXPECT_EQ(day->hasData, 1u);
    EXPECT_EQ(day->fromLocalFiles, 1u);
    EXPECT_EQ(day->barCount, 50);
    EXPECT_FLOAT_EQ(day->MainBars()[49].close, 10.4f);
    // A request sent by mistake needs time to reach the host; without this pause the count of 0
    // could hold merely because it was read too early.
    commtest::PumpFor(50);
    EXPECT_EQ(host.CountCode(1321), 0u);
    view.Detach(day.get());

    auto five = Shown(0);
    // The setting for local data is still on, yet the five-minute chart goes to the host, as the
    // single request below confirms.
    EXPECT_FALSE(five->UseLocalData(FALSE));
    ASSERT_TRUE(LoadFirst(*five));
    const std::vector<klinetest::BarAsk> asks = BarAsks();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].period, 0);
    EXPECT_GT(five->barCount, 0);

    // Off line every chart reads local files; an extended instrument never does.
    g_LocalData = 0;
    g_MainHostOnline = 0;
    // UseLocalData looks at the globals when it is called, so the same unit changes its answer as
    // soon as the host is marked off line.
    EXPECT_TRUE(five->UseLocalData(FALSE));
    EXPECT_FALSE(five->UseLocalData(TRUE));
    g_MainHostOnline = 1;
}

TEST_F(KLineLoadingTest, ALocalFileGivesAtMostWhatTheCountsHold) {
    // 32500 bars are 613 more than the 31887 that may be held, so the oldest must be left out.
    const int n = 32500;
    std::vector<datatest::Bar> days;
    days.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Rising dates are made from 25 days a month and 300 a year: i = 0 is 19000101 and i =
        // 32499 is 20080425.
        const std::uint32_t date = static_cast<std::uint32_t>((1900 + i / 300) * 10000 + (1 + i / 25 % 12) * 100 + 1 + i % 25);
        // The newest day alone closes at 11, so the close shows that the cut was made at the old
        // end.
        days.push_back({date, 10, 10.5, 9.5, 10 + (i == n - 1 ? 1 : 0), 100.0f, 10});
    }
    WriteDayFile(record, days);
    g_MainHostOnline = 0;
    auto u = Shown(4);
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    // The newest 32767 - 600 - 280 at most (the reader keeps a place for today's bar).
    EXPECT_EQ(MaxHeldBars(280), 31887);
    EXPECT_LE(u->barCount, MaxHeldBars(280));
    EXPECT_GE(u->barCount, MaxHeldBars(280) - 1);
    EXPECT_EQ(u->MainBars()[u->barCount - 1].date, days.back().date);
    EXPECT_FLOAT_EQ(u->MainBars()[u->barCount - 1].close, 11.0f);
    g_MainHostOnline = 1;
}

TEST_F(KLineLoadingTest, NoRequestPastTheBarsTheCountsHold) {
    auto u = Shown();
    // This gives 31887 - 279 = 31608 bars. One more batch of 280 would make 31888, a single bar
    // too many, so the limit is tested right at its edge.
    std::vector<BarRecord> bars(static_cast<std::size_t>(MaxHeldBars(280) - 279));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i].date = static_cast<std::uint32_t>(19000101 + i);
        bars[i].open = bars[i].high = bars[i].low = bars[i].close = 10;
    }
    FillBars(*u, bars);
    // The return value by itself is left open; what counts is that no request is left pending.
    EXPECT_FALSE(u->LoadBars(FALSE) && u->requestPending);
    // Reaching the limit closes the history, although the host may have older bars.
    EXPECT_EQ(u->historyComplete, 1u);
    EXPECT_EQ(u->requestPending, 0u);
    commtest::PumpFor(50);
    EXPECT_EQ(host.CountCode(1321), 0u);
    EXPECT_EQ(u->barCount, static_cast<int>(bars.size()));
}

TEST_F(KLineLoadingTest, OverlaidInstruments) {
    const hostsim::SynthInstrument& other = market->Exchange(1)[5];
    InstrumentRecord* otherRecord = g_pStockDataManager->GetStockByCode(other.code, 1);
    const std::vector<hostsim::SynthBar> all = hostsim::PeriodBars(*market, Share(0), 4, 1);
    // The other instrument's local file holds every third of the main dates.
    std::vector<datatest::Bar> days;
    // The chart will hold the host's bars from 120 on, so the first of these dates falls on main
    // bar 10. The steps run up to number 397, which makes 90 days and leaves out today, number
    // 399.
    for (std::size_t i = 130; i < all.size(); i += 3) days.push_back({all[i].date, 20, 21, 19, 20.5, 100.0f, 7});
    WriteDayFile(otherRecord, days);
    // Its today's bar comes from its own quote.
    QuoteRecord q{};
    q.prevClose = 20.5f;
    q.open = 20.4f;
    q.high = 20.8f;
    q.low = 20.3f;
    q.last = 20.6f;
    q.volume = 100;
    g_pStockDataManager->SetCurrentQuote(1, otherRecord->position, &q, nullptr);

    auto u = Shown();
    // The mode is on just while the two instances are created and makes them overlays; the first
    // is named OVERLAPK below.
    u->overlapMode = 1;
    IndicatorInstance* self = u->NewIndicatorInstance(kInstKLine, 0xFFFFFFFFu, static_cast<std::int16_t>(share));
    IndicatorInstance* over = u->NewIndicatorInstance(kInstKLine, 0xFFFFFFFFu,
                                                      static_cast<std::int16_t>(IndexOf(other.code, 1)));
    u->overlapMode = 0;
    ChartPane& p0 = u->panes[0];
    // Both overlays are in the pane before the bars are loaded, so the load has to fill them along
    // with the main chart.
    p0.instances[p0.instanceCount++] = self;
    p0.instances[p0.instanceCount++] = over;
    ASSERT_TRUE(LoadFirst(*u));
    ASSERT_EQ(u->barCount, 280);
    ASSERT_STREQ(self->name, "OVERLAPK");
    EXPECT_EQ(self->instrument, share);
    // An overlay of the chart's own instrument would only cover the main bars, so its bars stay
    // empty.
    for (int i = 0; i < u->barCount; ++i) ASSERT_TRUE(IsEmptyBar(self->bars[static_cast<std::size_t>(i)])) << i;
    int placed = 0;
    for (int i = 0; i < u->barCount; ++i) {
        const BarRecord& b = over->bars[static_cast<std::size_t>(i)];
        // Main dates without a bar in the other file keep an empty bar, so both series share one
        // index. Two of three dates are such gaps.
        if (IsEmptyBar(b)) continue;
        ++placed;
        ASSERT_EQ(b.date, u->MainBars()[i].date) << i;
        EXPECT_FLOAT_EQ(b.close, b.date == static_cast<std::uint32_t>(kTradingDate) ? 20.6f : 20.5f) << i;
    }
    ASSERT_EQ(all.back().date, static_cast<std::uint32_t>(kTradingDate));
    // The extra bar is today's, built from the quote with its last price of 20.6, since the local
    // file has no bar for that date.
    EXPECT_EQ(placed, static_cast<int>(days.size()) + 1);
    EXPECT_FALSE(IsEmptyBar(over->bars[279]));
    EXPECT_EQ(over->calcBarCount, 280 - 10);  // from the oldest placed bar (main bar 10) to the newest
    // Period 5 compares weeks: 6 and 10 January 2025 are Monday and Friday of one week, and the
    // 13th is the next Monday. Periods 6, 10 and 11 compare months, quarters and years.
    EXPECT_TRUE(SamePeriodBucket(20250106, 20250110, 5));
    EXPECT_FALSE(SamePeriodBucket(20250110, 20250113, 5));
    EXPECT_TRUE(SamePeriodBucket(20250101, 20250331, 10));
    EXPECT_FALSE(SamePeriodBucket(20250331, 20250401, 10));
    EXPECT_TRUE(SamePeriodBucket(20250102, 20251231, 11));
    EXPECT_TRUE(SamePeriodBucket(20250102, 20250131, 6));
    // Minute periods have no bucket here, so even two equal dates give false.
    EXPECT_FALSE(SamePeriodBucket(20250102, 20250102, 0));
}

TEST_F(KLineLoadingTest, ADayStatisticsFormulaAsksForThreeHundredFortyDays) {
    ASSERT_GE(g_pFormulaCalc->AddFormulaText("FORMULA DSTAT\nTYPE 0\nDAYSTATS\nCODE\nA:C;\nEND\n"), 0);
    ASSERT_TRUE(g_pFormulaCalc->GetIndexInfo(0, "DSTAT")->state & calc::kStateDayStats);
    ASSERT_EQ(g_HostNewProtocol, 1);
    {
        // The formula is already known to the calculator at this point but stands in no pane.
        // Knowing it must not cause a request.
        auto plain = Shown();
        EXPECT_FALSE(plain->NeedsDayStats());
        ASSERT_TRUE(LoadFirst(*plain));
        EXPECT_EQ(host.CountCode(4044), 0u);
        view.Detach(plain.get());
    }
    // The name goes into the pane defaults for this kind of stock before Shown, because a new
    // chart picks its indicators from there.
    CopyIndicatorName(KindRow(GetUnitStockKind(share)).paneIndicators[1], "DSTAT");
    auto u = Shown();
    EXPECT_TRUE(u->NeedsDayStats());
    ASSERT_TRUE(LoadFirst(*u));
    // The request thread sends it after the bars.
    commtest::PumpUntil(
        [&] {
            // The waiting loop wakes the idle request threads on each try, so the test does not
            // depend on when they would look for work themselves.
            WakeIdleRequestThreads();
            return host.CountCode(4044) > 0;
        },
        3000);
    // One request has arrived by now; pumping on gives a second one the chance to show up before
    // the count must be exactly 1.
    commtest::PumpFor(100);
    EXPECT_EQ(host.CountCode(4044), 1u);
    for (const hostsim::ReceivedRequest& r : host.Requests())
        if (r.code() == 4044) {
            EXPECT_EQ(hostsim::LE16(r.body.data() + 10), 340);
            EXPECT_EQ(r.header.tag, MakeReplyTag(0, 109));
        }
    // The older protocol, minute charts and extended instruments ask nothing.
    g_HostNewProtocol = 0;
    EXPECT_FALSE(u->NeedsDayStats());
    g_HostNewProtocol = 1;
    u->period = 0;
    EXPECT_FALSE(u->NeedsDayStats());
}

TEST_F(KLineLoadingTest, IrregularPeriodMergesRunsOfOneDirection) {
    auto u = Shown();
    // The closes form three runs: up to 12, down through both 11s, and up to 13. The repeated 11
    // shows that an unchanged close continues the run.
    const float closes[] = {10, 11, 12, 11, 11, 13};
    std::vector<BarRecord> bars;
    for (int i = 0; i < 6; ++i) {
        BarRecord b{};
        b.date = static_cast<std::uint32_t>(20250106 + i);
        b.open = closes[i] - 0.5f;
        b.close = closes[i];
        // High and low move further out with the index, so the bar that an extreme was taken from
        // can be recognised.
        b.high = closes[i] + 1 + static_cast<float>(i) * 0.01f;
        b.low = closes[i] - 1 - static_cast<float>(i) * 0.01f;
        b.volume = 100u * static_cast<std::uint32_t>(i + 1);
        b.amount = 1000.0f * static_cast<float>(i + 1);
        bars.push_back(b);
    }
    u->slotCount = 20;
    FillBars(*u, bars);
    u->irregularPeriod = 1;
    u->ApplyIrregularPeriod(TRUE);
    ASSERT_EQ(u->barCount, 3);
    const BarRecord* m = u->MainBars();
    // A rising run of the first three.
    EXPECT_EQ(m[0].date, bars[2].date);
    EXPECT_FLOAT_EQ(m[0].open, bars[0].open);
    EXPECT_FLOAT_EQ(m[0].close, 12);
    EXPECT_FLOAT_EQ(m[0].high, bars[2].high);
    EXPECT_FLOAT_EQ(m[0].low, bars[0].low);
    EXPECT_EQ(m[0].volume, 600u);
    EXPECT_FLOAT_EQ(m[0].amount, 6000.0f);
    // Falling with both 11s.
    EXPECT_EQ(m[1].date, bars[4].date);
    EXPECT_FLOAT_EQ(m[1].open, bars[3].open);
    EXPECT_FLOAT_EQ(m[1].close, 11);
    // Bars 3 and 4 bring 400 + 500 = 900.
    EXPECT_EQ(m[1].volume, 900u);
    // Rising again with 13.
    EXPECT_EQ(m[2].date, bars[5].date);
    EXPECT_FLOAT_EQ(m[2].close, 13);
    EXPECT_EQ(m[2].volume, 600u);
    // Undone, the bars are back as they were.
    u->ApplyIrregularPeriod(FALSE);
    ASSERT_EQ(u->barCount, 6);
    EXPECT_EQ(std::memcmp(u->MainBars(), bars.data(), 6 * sizeof(BarRecord)), 0);
    // Undoing twice must do nothing more: the restored bars stay, and the count does not change.
    u->ApplyIrregularPeriod(FALSE);
    EXPECT_EQ(u->barCount, 6);
}
