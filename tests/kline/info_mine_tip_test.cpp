// The K-line chart's event-mark objects over their real sources: the store's
// reference data, the mine cache, the information library's diary (test mode),
// the trading bridge's deal query (a fake module) and the stock-event table.
// A host of the test's own gives the bar x and the mark rows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../core/store_fixture.h"
#include "core/globals.h"
#include "core/instrument_events.h"
#include "core/mine_titles.h"
#include "core/user_options.h"
#include "kline/marks/info_mine_tip.h"
#include "libs/info/info_mines.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/text.h"
#include "res/event_mark_art.h"
#include "support/fake_trade_module.h"
#include "support/testutil.h"

namespace {

// Weekday bars of 2024-03-04..15.
const std::vector<std::uint32_t> kDays = {20240304, 20240305, 20240306, 20240307, 20240308,
                                          20240311, 20240312, 20240313, 20240314, 20240315};

// Makes one bar per entry of kDays, so a bar's index is also the index of its date in that list.
std::vector<BarRecord> DayBars() {
    std::vector<BarRecord> bars;
    for (std::uint32_t d : kDays) {
        BarRecord b{};
        b.date = d;
        b.open = b.low = 10;
        b.high = b.close = 11;
        bars.push_back(b);
    }
    return bars;
}

// Four 5-minute bars on each of 2024-03-14 and 15 (the date packed as the files do).
std::vector<BarRecord> MinuteBars() {
    // The result has eight bars: 0 to 3 are the 14th and 4 to 7 the 15th, at 9:35, 9:40, 9:45 and
    // 9:50 each day.
    std::vector<BarRecord> bars;
    for (int md : {314, 315})
        for (int minute : {575, 580, 585, 590}) {
            BarRecord b{};
            // The low 16 bits hold the day and the high 16 the minute of the day. For the 14th the
            // low part is 20 * 2048 + 314 = 41274.
            b.date = static_cast<std::uint32_t>((2024 - 2004) * 2048 + md) | (static_cast<std::uint32_t>(minute) << 16);
            bars.push_back(b);
        }
    return bars;
}

// Stands in for the chart with a fixed geometry, so that the tests can work out pixel positions by
// hand. The public fields at the end are what a test changes to pose as another period or another
// instrument.
class Host : public MineTipHost {
public:
    // Kind 38 has two rows, chosen by `below`; the other kinds ignore that argument. The drawing
    // tests add their offsets to these values.
    int GetMineIconY(std::int16_t kind, int, BOOL below) const override {
        if (kind == 32) return 20;
        if (kind == 38) return below ? 150 : 60;
        return 120;
    }
    // These are the y ranges in which a tip answers, and the tests pick their y from them: 30 for
    // the mines, 50 or 180 for the signals, 150 for the rest.
    void GetMineTipBand(std::int16_t kind, int* top, int* bottom, int, BOOL below) override {
        if (kind == 32) *top = 25, *bottom = 40;
        else if (kind == 38) *top = below ? 170 : 40, *bottom = below ? 190 : 60;
        else *top = 140, *bottom = 160;
    }
    int MarkPeriodKind() const override { return period; }
    int MarkFirstVisible() const override { return 0; }
    int MarkVisibleCount() const override { return visible; }
    // Bar 0 is at x 30 and bar 9 at 30 + 36 * 9 = 354, so all ten day bars fit the 400-pixel image
    // of the drawing tests.
    int MarkBarX(int v) const override { return 30 + 36 * v; }
    int MarkRunningIndex() const override { return index; }
    // 4 is the daily period. Tests set 1 for minute bars and 5 for a period in which signals have
    // no marks.
    int period = 4;
    int visible = 10;
    // The entry of the mine title cache that kind 32 reads; a test must store its titles under the
    // same number.
    int index = 0;
};

GbbqRecord Split(const char* code, std::uint32_t date, int category, float v1, float v2 = 0, float v3 = 0, float v4 = 0) {
    GbbqRecord r{};
    std::strncpy(r.code, code, 6);
    r.date = date;
    r.category = static_cast<std::uint8_t>(category);
    r.v1 = v1;
    r.v2 = v2;
    r.v3 = v3;
    r.v4 = v4;
    return r;
}

// A rename record laid out by its offsets: former name at 8, date at 17, reason at 21.
ProfileRecord Rename(const char* code, std::uint32_t date, const char* former, const char* reason) {
    // The buffer starts as zeros, so a field shorter than its room ends in a zero byte. The record
    // is copied out of it at the end, so ProfileRecord must not be larger than these 64 bytes.
    std::uint8_t b[64] = {};
    std::memcpy(b + 1, code, std::strlen(code));
    const std::string f = plat::Utf8ToGbk(former), why = plat::Utf8ToGbk(reason);
    // At most 8 bytes are copied, which is four Chinese characters in GBK. Byte 16 therefore stays
    // zero between the name and the date at 17.
    std::memcpy(b + 8, f.data(), std::min<std::size_t>(f.size(), 8));
    std::memcpy(b + 17, &date, 4);
    std::memcpy(b + 21, why.data(), std::min<std::size_t>(why.size(), 40));
    ProfileRecord r;
    std::memcpy(&r, b, sizeof r);
    return r;
}

ExtDividendRecord Fund(const char* code, std::int32_t date, const char* text) {
    ExtDividendRecord r{};
    r.source = 1;
    std::strncpy(r.code, code, 8);
    r.date = date;
    plat::CopyToGbkField(r.text, sizeof r.text, text);
    return r;
}

// Reference data that serves records by instrument code.
class MarksData : public storetest::RelationsData {
public:
    MarksData() : storetest::RelationsData({}) {}
    // Looking up a code with no records creates an empty list in the map, so the call returns 0
    // and writes nothing. The same holds for the two getters below.
    int GetGbbqRecords(const InstrumentRecord* r, GbbqRecord* out, int max, int) override {
        return Copy(splits[r->code], out, max);
    }
    int GetProfiles(const InstrumentRecord* r, void* out64, int max) override {
        return Copy(renames[r->code], static_cast<ProfileRecord*>(out64), max);
    }
    int GetFundRecords(const InstrumentRecord* r, ExtDividendRecord* out, int max) override {
        return Copy(funds[r->code], out, max);
    }
    std::map<std::string, std::vector<GbbqRecord>> splits;
    std::map<std::string, std::vector<ProfileRecord>> renames;
    std::map<std::string, std::vector<ExtDividendRecord>> funds;

private:
    template <class T>
    static int Copy(const std::vector<T>& from, T* out, int max) {
        // The caller's capacity limits the copy; records past `max` are dropped from the end of
        // the list.
        const int n = std::min<int>(static_cast<int>(from.size()), max);
        std::copy(from.begin(), from.begin() + n, out);
        return n;
    }
};
// Points to the object owned by the store and does not own it. The hook in SetUp sets it, the
// tests fill its maps before they build, and TearDown clears it.
MarksData* g_data = nullptr;

ext_info_title Mine(std::uint32_t date, const std::string& text) {
    ext_info_title t{};
    t.kind = 2;
    t.date = date;
    plat::CopyToGbkField(t.title, sizeof t.title, text);
    return t;
}

// Loads a small store with one share and one fund, and resets the process-wide tables, switches
// and clock around each test. A test fills its sources, calls Marks to build one kind, then
// questions the same object through Tip, FlagAt or CountAt.
class InfoMineTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The minute-bar rules depend on the current year, so the clock is pinned to the day of
        // the last bar.
        plat::clock_control::SetVirtualLocal(2024, 3, 15, 10, 0, 0);
        // The hook has to be in place before env.Load(), which is when the reference data is
        // created. The raw pointer is taken before ownership moves to the caller.
        GetCoreHooks().createReferenceData = [](StockDataManager&) {
            auto d = std::make_unique<MarksData>();
            g_data = d.get();
            return std::unique_ptr<ReferenceData>(std::move(d));
        };
        // The fund's price of 60 matters: it is above the limit of 50 from which a fund's cash is
        // scaled by 0.01.
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"159901", "深证100", 60.0f}});
        env.WriteTable(1, {{"600000", "浦发银行", 10.0f}});
        ASSERT_NE(env.Load(), nullptr);
        ASSERT_NE(g_data, nullptr);
        // The trade query ends at this date, so it appears as the upper bound in the trades test.
        g_DataDate = 20240315;
        share = env.store->GetStockByCode("000001", 0);
        fund = env.store->GetStockByCode("159901", 0);
        ASSERT_TRUE(share && fund);
        // The switches are global, so they are saved before all of them are turned on; TearDown
        // puts the saved bytes back.
        std::memcpy(saved, g_TokenShow, sizeof saved);
        std::memset(g_TokenShow, 1, sizeof g_TokenShow);
        ResetStockEventTable();
        EmptyMineTitleCache();
        ResetInfoMines();
        InstallInfoLibCalls();
        SetInfoTestMode(true);
        SetInfoTestConnected(true);
        // Cleared here so that the signal test can see the build itself set it to 1.
        g_HasDecisionSignals = 0;
    }
    void TearDown() override {
        std::memcpy(g_TokenShow, saved, sizeof saved);
        GetInfoMineCalls() = InfoMineCalls{};
        ResetInfoMines();
        EmptyMineTitleCache();
        ResetStockEventTable();
        // The globals are cleared before the fixture's members, env among them, are destroyed.
        g_pStockDataManager = nullptr;
        g_data = nullptr;
        plat::clock_control::SetReal();
    }
    // The marks of every bar after a build of the kind.
    std::vector<int> Marks(int kind, const InstrumentRecord* r, const std::vector<BarRecord>& bars) {
        // Each call replaces the previous object, so Tip, FlagAt, CountAt, Draw and Open refer to
        // the latest build. Host changes must come before this call to affect the marks.
        tip = std::make_unique<InfoMineTip>(kind, &host);
        tip->Build(r, static_cast<int>(bars.size()), bars.data());
        std::vector<int> out;
        for (int b = 0; b < static_cast<int>(bars.size()); ++b) out.push_back(tip->MarkOf(b));
        return out;
    }
    // Asks for the tip over a single bar. The default y of 150 lies in the 140..160 band of the
    // ordinary kinds; mines and signals need a y of their own. The bars passed are the day bars,
    // whatever the last build used.
    std::string Tip(int bar, int y = 150) {
        std::string text;
        const std::vector<BarRecord> bars = DayBars();
        return tip->GetTipText(y, bar, bar, bars.data(), &text) ? text : std::string("(none)");
    }
    void AddSignal(int strategy, std::uint32_t date, int side) {
        const std::string b = storetest::EventRecordBytes(0, 1, static_cast<std::int16_t>(strategy), date, side);
        g_pStockEventTable->AddRecordBytes(b.data(), b.size());
    }

    storetest::StoreEnv env;
    InstrumentRecord* share = nullptr;
    InstrumentRecord* fund = nullptr;
    Host host;
    // Declared after `host`, so it is destroyed first and its pointer to the host does not outlive
    // the host.
    std::unique_ptr<InfoMineTip> tip;
    std::uint8_t saved[11] = {};
};

constexpr int N = -1;

TEST_F(InfoMineTipTest, DatedRecordsOnDayBars) {
    g_data->splits["000001"] = {Split("000001", 20240303, 1, 1), Split("000001", 20240309, 1, 3),
                                Split("000001", 20240315, 11, 0, 0, 2)};
    g_data->renames["000001"] = {Rename("000001", 20240306, "旧名一", ""), Rename("000001", 20240312, "旧名二", "更正")};
    g_data->funds["159901"] = {Fund("159901", 20240307, "每份派0.1元")};
    struct Case {
        int kind;
        const InstrumentRecord* r;
        std::vector<int> marks;
    };
    // The numbers are record indices within the instrument's list, not counts: bar 5 shows 1
    // because the Saturday split is the second record, and bar 9 shows 2 for the third.
    const Case cases[] = {
        // The Saturday split goes to Monday; the one on bar 0's eve to no bar.
        {31, share, {N, N, N, N, N, 1, N, N, N, 2}},
        {34, share, {N, N, 0, N, N, N, 1, N, N, N}},
        {37, fund, {N, N, N, 0, N, N, N, N, N, N}},
        {31, fund, {N, N, N, N, N, N, N, N, N, N}},  // no records of its own
        {35, share, {N, N, N, N, N, N, N, N, N, N}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Marks(c.kind, c.r, DayBars()), c.marks);
    }
}

TEST_F(InfoMineTipTest, MinutePeriodsMarkOneBarOfTheCurrentYearsMonthDay) {
    host.period = 1;
    // The newest record of this year (today 2024-03-15) marks the first bar of its day.
    g_data->splits["000001"] = {Split("000001", 20230314, 1, 1), Split("000001", 20240315, 1, 3)};
    // Index 1 sits on bar 4, the first of the 15th. Record 0 has the month-day of bars 0 to 3 but
    // the year 2023, so those bars stay empty.
    EXPECT_EQ(Marks(31, share, MinuteBars()), (std::vector<int>{N, N, N, N, 1, N, N, N}));
    // Last year's record of a month-day the bars show: those bars are this year's.
    g_data->splits["000001"] = {Split("000001", 20230314, 1, 1)};
    EXPECT_EQ(Marks(31, share, MinuteBars()), (std::vector<int>(8, N)));
    // Renames: the newest of this year with a month-day of the bars.
    g_data->renames["000001"] = {Rename("000001", 20240314, "甲", ""), Rename("000001", 20240320, "乙", "")};
    // The record of the 20th is newer, but no bar shows that month-day, so the choice falls back
    // to index 0 on the 14th.
    EXPECT_EQ(Marks(34, share, MinuteBars()), (std::vector<int>{0, N, N, N, N, N, N, N}));
    // Every fund record of this year marks the first bar of its month-day.
    g_data->funds["159901"] = {Fund("159901", 20240314, "a"), Fund("159901", 20240315, "b")};
    EXPECT_EQ(Marks(37, fund, MinuteBars()), (std::vector<int>{0, N, N, N, 1, N, N, N}));
    // Mines, trades and signals have no marks on minute bars.
    const ext_info_title mines[] = {Mine(20240315, "x")};
    // Stored under entry 0, the host's running index, so the missing marks come from the period
    // and not from an empty cache.
    StoreMineTitles(0, mines, 1, 0);
    EXPECT_EQ(Marks(32, share, MinuteBars()), (std::vector<int>(8, N)));
}

TEST_F(InfoMineTipTest, MinesComeFromTheCacheEntryOfTheRunningIndex) {
    std::vector<ext_info_title> mines;
    // Nine titles, one more than a tip lists, with indices 0 to 8; the one pushed next is index 9,
    // which is the mark expected on bar 9.
    for (int i = 0; i < 9; ++i) mines.push_back(Mine(20240306, "标题" + std::to_string(i)));
    mines.push_back(Mine(20240320, "周末之后"));  // after the last bar: the last bar's
    StoreMineTitles(7, mines.data(), static_cast<int>(mines.size()), 0);
    host.index = 7;
    const std::vector<int> marks = Marks(32, share, DayBars());
    EXPECT_EQ(marks, (std::vector<int>{N, N, 0, N, N, N, N, N, N, 9}));
    EXPECT_EQ(tip->CountAt(2), 9);
    EXPECT_EQ(tip->CountAt(9), 1);
    // Eight titles of nine, then the dots.
    std::string want = "历史信息地雷(双击标记进入查看)\n标题0";
    for (int i = 1; i < 8; ++i) want += "\n标题" + std::to_string(i);
    EXPECT_EQ(Tip(2, 30), want + "\r\n........");
    // Exactly eight: no dots.
    mines.erase(mines.begin() + 8);
    StoreMineTitles(7, mines.data(), static_cast<int>(mines.size()), 0);
    Marks(32, share, DayBars());
    EXPECT_EQ(Tip(2, 30), want);
    // The band of the mines is top..bottom exactly.
    EXPECT_EQ(Tip(2, 25), want);
    EXPECT_EQ(Tip(2, 24), "(none)");
    EXPECT_EQ(Tip(2, 41), "(none)");
    // Outside the cache: no entry, no marks.
    host.index = kMineTitleCacheSize;
    EXPECT_EQ(Marks(32, share, DayBars()), std::vector<int>(10, N));
}

TEST_F(InfoMineTipTest, TradesOfTheAccountOnTheirDays) {
    FakeTradeModule module;
    // Side 0 is a buy and 1 a sell, as the tip texts below show. The time 101500 appears there as
    // 10:15.
    auto deal = [](int date, int side, const char* code) {
        TradeDealRecord d = FakeTradeModule::Deal(date, 101500, 10.5, side, 100);
        std::strncpy(d.code, code, sizeof d.code - 1);
        std::strncpy(d.account, "12345678", sizeof d.account - 1);
        plat::CopyToGbkField(d.kindName, sizeof d.kindName, "平安银行");
        return d;
    };
    module.deals = {deal(20240306, 0, "000001"), deal(20240307, 0, "600000"), deal(20240311, 0, "000001"),
                    deal(20240311, 1, "000001"), deal(20240313, 1, "000001")};
    // The indices count only this share's deals. The one for 600000 is left out, so the 6th is 0,
    // the pair on the 11th is 1 and 2 with the first as the mark, and the 13th is 3.
    EXPECT_EQ(Marks(36, share, DayBars()), (std::vector<int>{N, N, 0, N, N, 1, N, 3, N, N}));
    EXPECT_EQ(module.dealRanges, (std::vector<std::pair<int, int>>{{20240304, 20240315}}))
        << "the first bar's date through the data date";
    const int flags[] = {tip->FlagAt(2), tip->FlagAt(5), tip->FlagAt(7)};
    // The flag tells the sides apart: 1 for buys only, 2 for both on one bar, -1 for sells only.
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 2);
    EXPECT_EQ(flags[2], -1);
    EXPECT_EQ(tip->CountAt(5), 2);
    // The account is masked as the intraday chart masks it.
    EXPECT_EQ(Tip(2), "历史成交:\n[****5678]10.50[平安银行](2024/03/06 10:15):买入 100");
    EXPECT_EQ(Tip(5), "历史成交:\n[****5678]10.50[平安银行](2024/03/11 10:15):买入 100"
                      "\n[****5678]10.50[平安银行](2024/03/11 10:15):卖出 100");
    // Not an exchange instrument: no query, no marks.
    InstrumentRecord* ext = env.AddExt("HSI", 31, 3, "恒生指数");
    ASSERT_NE(ext, nullptr);
    // The earlier query is wiped from the record, so an empty list afterwards proves that the
    // build for the other market sent none.
    module.dealRanges.clear();
    EXPECT_EQ(Marks(36, ext, DayBars()), std::vector<int>(10, N));
    EXPECT_TRUE(module.dealRanges.empty());
}

TEST_F(InfoMineTipTest, DecisionSignalsByStrategySwitch) {
    // Each code is (strategy - 1) * 2 + side while the bar has one signal. Bars 5 to 8 are the
    // 11th to the 14th.
    AddSignal(1, 20240311, 1);  // code 1
    AddSignal(2, 20240312, 2);  // code 4
    AddSignal(1, 20240313, 1);  // a buy and a sell: 7
    AddSignal(2, 20240313, 2);
    AddSignal(1, 20240314, 1);  // two buys: 8
    AddSignal(3, 20240314, 1);
    Marks(38, share, DayBars());
    EXPECT_EQ(g_HasDecisionSignals, 1);
    const std::vector<int> codes = {tip->FlagAt(5), tip->FlagAt(6), tip->FlagAt(7), tip->FlagAt(8)};
    EXPECT_EQ(codes, (std::vector<int>{1, 4, 7, 8}));
    // The buy's row is above the bar, the sell's below.
    EXPECT_EQ(Tip(5, 50), "2024/03/11\n1号策略\n买入信号");
    // y 180 is in the lower band, but bar 5 holds a lone buy, so nothing answers there.
    EXPECT_EQ(Tip(5, 180), "(none)");
    EXPECT_EQ(Tip(6, 180), "2024/03/12\n2号策略\n卖出信号");
    // A mixed bar answers in the lower band, with one line per signal in record order.
    EXPECT_EQ(Tip(7, 180), "2024/03/13,1号策略,买入信号\n2024/03/13,2号策略,卖出信号\n");
    // Strategy 2 switched off: gone from the next build.
    g_TokenShow[9] = 0;
    Marks(38, share, DayBars());
    const std::vector<int> without = {tip->FlagAt(5), tip->FlagAt(6), tip->FlagAt(7), tip->FlagAt(8)};
    // Bar 6 had only strategy 2 and drops to 0. Bar 7 loses its sell and turns from the mixed code
    // 7 into the single buy 1. Bar 8 holds strategies 1 and 3 and keeps 8.
    EXPECT_EQ(without, (std::vector<int>{1, 0, 1, 8}));
    // Only day bars of the daily period, only the two exchanges.
    host.period = 5;
    EXPECT_EQ(Marks(38, share, DayBars()), std::vector<int>(10, N));
}

TEST_F(InfoMineTipTest, TipTexts) {
    g_data->splits["000001"] = {Split("000001", 20240309, 1, 3), Split("000001", 20240315, 11, 0, 0, 2)};
    g_data->splits["159901"] = {Split("159901", 20240309, 1, 3)};
    g_data->renames["000001"] = {Rename("000001", 20240306, "旧名一", ""), Rename("000001", 20240312, "旧名二", "更正")};
    g_data->funds["159901"] = {Fund("159901", 20240307, "每份派0.1元")};
    Marks(31, share, DayBars());
    EXPECT_EQ(Tip(5), "权息资料变动\n除权,除息:2024/03/09\n每10股派现金3.000元");
    EXPECT_EQ(Tip(9), "权息资料变动\n流通股扩股:2024/03/15\n扩股比例:2.000倍");
    // A fund above 50 shows its cash x 0.01.
    Marks(31, fund, DayBars());
    // The record is the same as the share's: 3 * 0.01 = 0.030, because the fund's price of 60 is
    // above 50.
    EXPECT_EQ(Tip(5), "权息资料变动\n除权,除息:2024/03/09\n每10股派现金0.030元");
    // The new name is the next record's former name; the newest's the instrument's name.
    Marks(34, share, DayBars());
    EXPECT_EQ(Tip(2), "更名:2024/03/06\n旧名:旧名一\n新名:旧名二");
    EXPECT_EQ(Tip(6), "更名:2024/03/12\n旧名:旧名二\n新名:平安银行\n原因:更正");
    Marks(37, fund, DayBars());
    EXPECT_EQ(Tip(3), "2024/03/07\n每份派0.1元");
    // The diary: the mark's date with its weekday, then each entry of that date, newest first.
    ext_ggbw_title a{}, b{};
    // Both entries fall on Saturday the 9th and so go to Monday's bar 5. The mark expected there
    // is 1, the later entry, while the tip still gives the entry's own date.
    a.date = b.date = 20240309;
    plat::CopyToGbkField(a.text, sizeof a.text, "先记");
    plat::CopyToGbkField(b.text, sizeof b.text, "后记");
    SetInfoTestDiary(0, "000001", {a, b});
    EXPECT_EQ(Marks(33, share, DayBars()), (std::vector<int>{N, N, N, N, N, 1, N, N, N, N}));
    EXPECT_EQ(Tip(5), "投资日记:2024/03/09/星期六\r\n后记\r\n先记");
}

TEST_F(InfoMineTipTest, TheTipBandAndTheSwitches) {
    g_data->splits["000001"] = {Split("000001", 20240309, 1, 3)};
    Marks(31, share, DayBars());
    // Band 140..160 of the host: from 18 above its top.
    struct Case {
        int y;
        bool hit;
    };
    // The lowest y that hits is 140 - 18 = 122. The bottom has no such margin: 160 still hits and
    // 161 does not.
    for (const Case& c : {Case{122, true}, Case{121, false}, Case{160, true}, Case{161, false}})
        EXPECT_EQ(Tip(5, c.y) != "(none)", c.hit) << c.y;
    // A range of bars takes the last marked one for splits.
    g_data->splits["000001"] = {Split("000001", 20240305, 1, 1), Split("000001", 20240309, 1, 3)};
    Marks(31, share, DayBars());
    std::string text;
    const std::vector<BarRecord> bars = DayBars();
    // The range spans bars 1 and 5, both marked; the text is that of bar 5.
    ASSERT_TRUE(tip->GetTipText(150, 0, 9, bars.data(), &text));
    EXPECT_EQ(text, "权息资料变动\n除权,除息:2024/03/09\n每10股派现金3.000元");
    // Its switch off: no tip.
    g_TokenShow[3] = 0;
    // No build comes between the change and this call, so the split switch is read when the tip is
    // asked for.
    EXPECT_EQ(Tip(5), "(none)");
}

TEST_F(InfoMineTipTest, OpenHandsTheMinesAndTheDiaryToTheLibrarysList) {
    const ext_info_title mines[] = {Mine(20240306, "a"), Mine(20240311, "b")};
    StoreMineTitles(0, mines, 2, 0);
    Marks(32, share, DayBars());
    // The handle is just a number, not a real window. The second argument is the row to select and
    // comes back as argument 9 of the recorded call.
    tip->Open(reinterpret_cast<HWND>(0x1234), 1);
    Marks(33, share, DayBars());
    tip->Open(reinterpret_cast<HWND>(0x1234), -1);
    Marks(31, share, DayBars());
    tip->Open(reinterpret_cast<HWND>(0x1234), 0);  // other kinds: nothing
    std::vector<std::vector<std::string>> shown;
    for (const InfoCall& c : InfoMineCallHistory())
        if (c.name == "INFO_ShowFunc") shown.push_back(c.args);
    // Three calls to Open leave two entries, since the one for splits hands nothing over. Both
    // this check and the next must stop the test on failure, because the lines below index into
    // the lists.
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_GE(shown[0].size(), 11u);
    // (pane, list, flag, flag, market, code, count, titles, diary, selected, 0)
    EXPECT_EQ(shown[0][1], "1");
    EXPECT_EQ(shown[0][2], "1");
    EXPECT_EQ(shown[0][3], "0");
    EXPECT_EQ(shown[0][5], "000001");
    EXPECT_EQ(shown[0][6], "2");
    EXPECT_EQ(shown[0][9], "1");
    EXPECT_EQ(shown[1][1], "3");
    EXPECT_EQ(shown[1][2], "0");
    EXPECT_EQ(shown[1][9], "-1");
}

// ---- Painting ---------------------------------------------------------------------------------

class InfoMineTipDrawTest : public InfoMineTipTest {
protected:
    static constexpr COLORREF kBack = RGB(0, 0, 0);
    // Builds one kind and draws it alone on a fresh black image, so a pixel that is not black must
    // come from that kind's marks.
    plat::Bitmap Paint(int kind, const InstrumentRecord* r) {
        Marks(kind, r, DayBars());
        plat::Bitmap image(400, 200);
        plat::Dc dc(image);
        dc.FillSolidRect(plat::Rect{0, 0, 400, 200}, kBack);
        tip->Draw(&dc);
        return image;
    }
    // The icon's opaque pixel at (16, 24) (its picture's middle) where Draw put the icon for bar v.
    static void ExpectIcon(const plat::Bitmap& image, int v, int y, int id) {
        const plat::Icon* icon = EventMarkIcon(id);
        ASSERT_NE(icon, nullptr);
        // The sampled pixel has to be fully opaque; a translucent one would blend with the
        // background and could not be compared directly.
        ASSERT_EQ(icon->image.GetAlpha(16, 24), 255) << id;
        const int x = 30 + 36 * v;
        // The icon's left edge is expected 16 pixels left of the bar's x, so its column 16 falls
        // on x itself. For bar 5 in row 120 the pixel read is (210, 144).
        EXPECT_EQ(image.GetPixel(x - 16 + 16, y + 24), icon->image.GetPixel(16, 24)) << "icon " << id << " bar " << v;
    }
    static void ExpectImage(const plat::Bitmap& image, int left, int top, const plat::ImageList& list, int index) {
        const plat::Bitmap* cell = list.Image(index);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->GetAlpha(8, 6), 255) << index;
        EXPECT_EQ(image.GetPixel(left + 8, top + 6), cell->GetPixel(8, 6)) << "image " << index;
    }
    static bool Blank(const plat::Bitmap& image) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (image.GetPixel(x, y) != kBack) return false;
        return true;
    }
};

TEST_F(InfoMineTipDrawTest, EachKindDrawsItsIconAtItsBar) {
    g_data->splits["000001"] = {Split("000001", 20240309, 1, 3)};
    g_data->renames["000001"] = {Rename("000001", 20240306, "旧", "")};
    g_data->funds["159901"] = {Fund("159901", 20240307, "x")};
    // One mine on bar 2 and two on bar 7, to get both the single and the plural icon.
    const ext_info_title mines[] = {Mine(20240306, "a"), Mine(20240313, "b"), Mine(20240313, "c")};
    StoreMineTitles(0, mines, 3, 0);
    ext_ggbw_title d{};
    d.date = 20240312;
    SetInfoTestDiary(0, "000001", {d});
    plat::Bitmap image = Paint(31, share);
    ExpectIcon(image, 5, 120, kIconSplitMark);
    EXPECT_TRUE(image.SavePng((qtest::ArtifactDir() / "event_marks_split.png").string()));
    image = Paint(32, share);
    ExpectIcon(image, 2, 20, kIconMine);
    ExpectIcon(image, 7, 20, kIconMines);
    EXPECT_TRUE(image.SavePng((qtest::ArtifactDir() / "event_marks_mines.png").string()));
    ExpectIcon(Paint(33, share), 6, 120, kIconDiaryMark);
    ExpectIcon(Paint(34, share), 2, 120, kIconRenameMark);
    ExpectIcon(Paint(37, fund), 3, 120, kIconSplitMark);
}

TEST_F(InfoMineTipDrawTest, TradeAndSignalImages) {
    FakeTradeModule module;
    auto deal = [](int date, int side) {
        TradeDealRecord d = FakeTradeModule::Deal(date, 93000, 10, side, 100);
        std::strncpy(d.code, "000001", sizeof d.code - 1);
        return d;
    };
    // Bars 1, 3 and 5 get a buy, a sell and one of each, which covers the three images.
    module.deals = {deal(20240305, 0), deal(20240307, 1), deal(20240311, 0), deal(20240311, 1)};
    plat::Bitmap image = Paint(36, share);
    // Images 2 (buys), 3 (sells), 10 (both) at (x - 4, row + 20).
    ExpectImage(image, 30 + 36 * 1 - 4, 140, TradeMarkImages(), 2);
    ExpectImage(image, 30 + 36 * 3 - 4, 140, TradeMarkImages(), 3);
    ExpectImage(image, 30 + 36 * 5 - 4, 140, TradeMarkImages(), 10);
    AddSignal(1, 20240311, 1);  // 1: above
    AddSignal(1, 20240312, 2);  // 2: below
    AddSignal(1, 20240314, 1);  // 8: above
    AddSignal(3, 20240314, 1);
    image = Paint(38, share);
    // The image index is the signal code minus 1: code 1 uses image 0, code 2 image 1 and code 8
    // image 7. The tops are the host's rows 60 and 150 plus 27.
    ExpectImage(image, 30 + 36 * 5 - 2, 60 + 27, SignalMarkImages(), 0);
    ExpectImage(image, 30 + 36 * 6 - 2, 150 + 27, SignalMarkImages(), 1);
    ExpectImage(image, 30 + 36 * 8 - 2, 60 + 27, SignalMarkImages(), 7);
    EXPECT_TRUE(image.SavePng((qtest::ArtifactDir() / "event_marks_signals.png").string()));
    // Another market: neither kind draws.
    InstrumentRecord* ext = env.AddExt("HSI", 31, 3, "恒生指数");
    EXPECT_TRUE(Blank(Paint(36, ext)));
    EXPECT_TRUE(Blank(Paint(38, ext)));
}

TEST_F(InfoMineTipDrawTest, SwitchesOffLeaveTheBackground) {
    g_data->splits["000001"] = {Split("000001", 20240309, 1, 3)};
    const ext_info_title mines[] = {Mine(20240306, "a")};
    StoreMineTitles(0, mines, 1, 0);
    // The data is in place before the switches go off, so the blank images are due to the switches
    // alone.
    std::memset(g_TokenShow, 0, sizeof g_TokenShow);
    EXPECT_TRUE(Blank(Paint(31, share)));
    EXPECT_TRUE(Blank(Paint(32, share)));
    g_TokenShow[3] = 1;  // splits on, mines still off
    // Shows that the split record does draw once slot 3 is on, which gives the blank result above
    // its meaning.
    EXPECT_FALSE(Blank(Paint(31, share)));
    EXPECT_TRUE(Blank(Paint(32, share)));
}

}  // namespace
