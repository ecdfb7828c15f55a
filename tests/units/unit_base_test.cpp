// The unit base: rectangles, instruments with their classification flags, the
// history date, the trading-day test of extended quotes and the one-time
// question for the extended host.
#include <gtest/gtest.h>

#include <cstring>

#include "blocks/margin_list.h"
#include "comm/comm_globals.h"
#include "controls/tooltips.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/market_category_hooks.h"
#include "core/session_clock.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "units/base/unit_base.h"
#include "units/base/unit_messages.h"
#include "units_fixture.h"

using namespace unittest;

namespace {

class UnitBaseTest : public UnitsTest {
protected:
    UnitBase unit{nullptr};
    // Goes through the message so that the flags are worked out anew. The index travels in 16
    // bits, so -1 arrives as 65535, which the unit reads as no instrument.
    int Set(int index) { return unit.ProcessMsg(UNIT_SET_STOCK, static_cast<std::uint16_t>(index), 0); }
};

TEST_F(UnitBaseTest, ConstructionCopiesTheRecordAndStartsEmpty) {
    plat::Window owner;
    UnitTable table;
    UnitCreateInfo info;
    info.ownerView = &owner;
    info.viewMode = 6;
    info.unitTable = &table;
    info.unitNo = 4;
    info.unitType = 1;
    info.unitStyle = 104;
    info.inLayoutView = 1;
    info.reserved = 1;
    info.viewFlag = 3;
    info.isPlugin = 1;
    info.pluginFollowsStock = 0xFF;
    UnitBase u(&info);
    EXPECT_EQ(u.ownerView, &owner);
    EXPECT_EQ(u.viewMode, 6u);
    EXPECT_EQ(u.unitTable, &table);
    EXPECT_EQ(u.unitNo, 4);
    EXPECT_EQ(u.unitStyle, 104);
    EXPECT_EQ(u.inLayoutView, 1);
    EXPECT_EQ(u.reserved, 1);
    EXPECT_EQ(u.viewFlag, 3);
    EXPECT_EQ(u.IsPluginUnit(), 1);
    EXPECT_EQ(u.PluginFollowsStock(), -1);  // the byte, sign-extended
    // From here on the fields don't come from the record: they are the state before a first
    // instrument. indexClass starts at -1 because 0 is a real class, that of the Shanghai
    // composite.
    EXPECT_EQ(u.stockIndex, -1);
    EXPECT_EQ(u.stockRecord, nullptr);
    EXPECT_EQ(u.kindCode, 11);
    EXPECT_EQ(u.priceDecimals, 2);
    EXPECT_EQ(u.isEquity, 1);
    EXPECT_EQ(u.isShareType, 1);
    EXPECT_EQ(u.indexClass, -1);
    EXPECT_EQ(u.unitRect, plat::Rect{});
    EXPECT_EQ(u.IsAreaEmpty(), 1);
}

// The position comes packed in wParam and the size in lParam. unitRect is the position plus the
// size, localRect the same size moved to the origin. A 65535 in either dimension replaces both by
// 19, so 10, 20 with 64 by 65535 ends at 29, 39.
TEST_F(UnitBaseTest, RectangleMessages) {
    struct Case {
        int x, y, w, h;
        plat::Rect unitRect, localRect;
    };
    const Case cases[] = {
        {10, 20, 300, 200, {10, 20, 310, 220}, {0, 0, 300, 200}},
        {10, 20, 64, 65535, {10, 20, 29, 39}, {0, 0, 19, 19}},   // the hosts' "no size yet"
        {0, 0, 65535, 30, {0, 0, 19, 19}, {0, 0, 19, 19}},
        {640, 480, 0, 12, {640, 480, 640, 492}, {0, 0, 0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + c.w);
        EXPECT_EQ(unit.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(c.x, c.y), UnitRectLParam(c.w, c.h)), 1);
        EXPECT_EQ(unit.unitRect, c.unitRect);
        EXPECT_EQ(unit.localRect, c.localRect);
        EXPECT_EQ(unit.IsAreaEmpty(), c.w == 0 ? 1 : 0);
    }
}

TEST_F(UnitBaseTest, NoInstrumentAndFallbacks) {
    EXPECT_EQ(Set(idx::kPuFa), 1);
    EXPECT_EQ(Set(65535), 1);
    EXPECT_EQ(unit.stockRecord, nullptr);
    EXPECT_EQ(unit.kindCode, 11);
    EXPECT_EQ(unit.priceDecimals, 2);
    EXPECT_EQ(unit.market, 0);
    EXPECT_EQ(unit.ProcessMsg(UNIT_GET_STOCK, 0, 0), -1);

    // An index the store no longer holds shows running index 14 or 10000.
    Set(5000);
    // The unit reports the substitute and not the requested index: 5000 lies in the exchange range
    // and becomes 14, 15000 in the extended range and becomes 10000.
    EXPECT_EQ(unit.ProcessMsg(UNIT_GET_STOCK, 0, 0), 14);
    EXPECT_EQ(unit.stockRecord, Record(14));
    Set(15000);
    EXPECT_EQ(unit.ProcessMsg(UNIT_GET_STOCK, 0, 0), 10000);
    EXPECT_EQ(unit.stockRecord, Record(10000));
    EXPECT_EQ(unit.isExtended, 1);

    // Without the fall-back instrument either, no record and no flags.
    g_pStockDataManager = nullptr;
    Set(5000);
    EXPECT_EQ(unit.stockRecord, nullptr);
    EXPECT_EQ(unit.isShareType, 1);
    EXPECT_EQ(unit.hasDeepData, 0);
    EXPECT_EQ(unit.kindCode, 11);
    g_pStockDataManager = store;
}

// A date equal to the instrument's current one is stored as 0, a different one is kept as given.
// Exchange instruments and the empty unit compare with g_DataDate, extended ones with the date of
// their own quote.
TEST_F(UnitBaseTest, HistoryDate) {
    g_DataDate = 20240312;
    SetExtQuoteDate(idx::kTencent, 20240315);
    struct Case {
        int stock;
        std::uint32_t date, kept;
    };
    const Case cases[] = {
        {idx::kPuFa, 20240312, 0},         {idx::kPuFa, 20240311, 20240311},
        {idx::kPuFa, 0, 0},                {-1, 20240312, 0},
        {idx::kTencent, 20240315, 0},      {idx::kTencent, 20240312, 20240312},  // its own date, not g_DataDate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // The instrument comes first, because the date is compared with the current date of
        // whichever instrument the unit holds at that moment.
        Set(c.stock);
        EXPECT_EQ(unit.ProcessMsg(UNIT_SET_HISDATE, c.date, 0), 1);
        EXPECT_EQ(static_cast<std::uint32_t>(unit.ProcessMsg(UNIT_GET_HISDATE, 0, 0)), c.kept);
    }
}

// kindCode has no column since it follows from isIndex in these rows; indexClass is -1 where no
// class applies.
struct FlagCase {
    int stock;
    int isIndex, isHs300Family, indexClass, isSzComponent, isShComposite, isBlockIndex, isSpecial880, hasDeepData;
};

// kSzHs300 and kShHs300 share class 3. The two 100 indexes and the block index belong to the same
// family yet have no class, so isHs300Family can't be derived from indexClass.
TEST_F(UnitBaseTest, IndexFlags) {
    const FlagCase cases[] = {
        {idx::kSzHs300, 1, 1, 3, 0, 0, 0, 0, 0},     {idx::kShHs300, 1, 1, 3, 0, 0, 0, 0, 0},
        {idx::kSz100, 1, 1, -1, 0, 0, 0, 0, 0},      {idx::kSh100, 1, 1, -1, 0, 0, 0, 0, 0},
        {idx::kBlockIndex, 1, 1, -1, 0, 0, 1, 1, 0}, {idx::kSzComposite, 1, 0, 2, 0, 0, 0, 0, 0},
        {idx::kSzComponent, 1, 0, 1, 1, 0, 0, 0, 0}, {idx::kShComposite, 1, 0, 0, 0, 1, 0, 0, 0},
        {idx::kSme, 1, 0, 4, 0, 0, 0, 0, 0},         {idx::kGrowth, 1, 0, 5, 0, 0, 0, 0, 0},
        {idx::kPingAn, 0, 0, -1, 0, 0, 0, 0, 1},     {idx::kPuFa, 0, 0, -1, 0, 0, 0, 0, 1},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.stock);
        Set(c.stock);
        EXPECT_EQ(unit.stockIndex, c.stock);
        EXPECT_EQ(unit.isIndex, c.isIndex);
        EXPECT_EQ(unit.isHs300Family, c.isHs300Family);
        EXPECT_EQ(unit.indexClass, c.indexClass);
        EXPECT_EQ(unit.isSzComponent, c.isSzComponent);
        EXPECT_EQ(unit.isShComposite, c.isShComposite);
        EXPECT_EQ(unit.isBlockIndex, c.isBlockIndex);
        EXPECT_EQ(unit.isSpecialIndex880, c.isSpecial880);
        EXPECT_EQ(unit.hasDeepData, c.hasDeepData);
        EXPECT_EQ(unit.kindCode, c.isIndex ? 1 : 0);
        EXPECT_EQ(unit.isExtended, 0);
    }
}

// The flags overlap, so each row checks them all. isEquity is wider than isShareType and includes
// the funds; an ETF also sets the fund-code flag of its exchange, and the warrant sets
// isShFundCode as well as isType12Or1.
TEST_F(UnitBaseTest, InstrumentTypeFlags) {
    struct Case {
        int stock;
        int isEquity, isShareType, isBond, isType13Or2, isType12Or1, isETF, isSzFund, isShFund, isType6Or17;
    };
    const Case cases[] = {
        {idx::kPingAn, 1, 1, 0, 0, 0, 0, 0, 0, 0},     {idx::kPuFa, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {idx::kSzEtf, 1, 0, 0, 0, 0, 1, 1, 0, 0},      {idx::kSzLof, 1, 0, 0, 0, 0, 0, 1, 0, 0},
        {idx::kShEtf, 1, 0, 0, 0, 0, 1, 0, 1, 0},      {idx::kClosedFund, 1, 0, 0, 0, 0, 0, 0, 0, 1},
        {idx::kBond, 0, 0, 1, 1, 0, 0, 0, 0, 0},       {idx::kWarrant, 0, 0, 0, 0, 1, 0, 0, 1, 0},
        {idx::kSzComponent, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        Set(c.stock);
        EXPECT_EQ(unit.isEquity, c.isEquity);
        EXPECT_EQ(unit.isShareType, c.isShareType);
        EXPECT_EQ(unit.isBond, c.isBond);
        EXPECT_EQ(unit.isType13Or2, c.isType13Or2);
        EXPECT_EQ(unit.isType12Or1, c.isType12Or1);
        EXPECT_EQ(unit.isETF, c.isETF);
        EXPECT_EQ(unit.isSzFundCode, c.isSzFund);
        EXPECT_EQ(unit.isShFundCode, c.isShFund);
        EXPECT_EQ(unit.isType6Or17, c.isType6Or17);
    }
}

// The gap is the distance of the opening price from the previous close, relative to that close.
// Upward 10.5 % is still ordinary and 12 % is not; downward 11.5 % already counts. The new listing
// needs no quote at all, and an opening price of 0.05 is treated as missing and not as a fall of
// 99.5 %.
TEST_F(UnitBaseTest, FirstDayInstrumentsHaveNoPriceLimit) {
    struct Case {
        int stock;
        float prev, open;
        int expected;
    };
    const Case cases[] = {
        {idx::kNewListing, 20.0f, 20.1f, 1},  // named N...: whatever the quote
        {idx::kNewListing, 0, 0, 1},
        {idx::kGapOpen, 10.0f, 11.2f, 1},     // 12 % above
        {idx::kGapOpen, 10.0f, 8.85f, 1},     // 11.5 % below
        {idx::kGapOpen, 10.0f, 10.5f, 0},     // 5 %
        {idx::kGapOpen, 10.0f, 10.9f, 0},     // 9 %: inside an ordinary limit
        {idx::kGapOpen, 10.0f, 11.05f, 0},    // 10.5 %: a limit-up open, not a first day
        {idx::kGapOpen, 10.0f, 0.05f, 0},     // no opening price yet
        {idx::kSmallGap, 0, 0, 0},            // no quote
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        // The quote has to be in place before Set, which works out noPriceLimit and stores it.
        // Setting the same index again repeats the work, so the kGapOpen rows don't inherit the
        // previous answer.
        SetQuote(c.stock, c.prev, c.open);
        Set(c.stock);
        EXPECT_EQ(unit.noPriceLimit, c.expected);
    }
}

TEST_F(UnitBaseTest, SessionsMembershipAndQuoteHooks) {
    // Moving the afternoon close by five minutes makes the Shanghai day 245 minutes against 240 in
    // Shenzhen.
    g_SessionTimesSH.t[3] = 905;  // tell the two tables apart
    GetMarketCategoryHooks().isHs300Stock = [](int i) { return i == idx::kPuFa; };
    SetMarginStockList({idx::kPuFa});
    Set(idx::kPingAn);
    EXPECT_EQ(std::memcmp(&unit.sessions, &g_SessionTimesSZ, sizeof(TradingSessions)), 0);
    EXPECT_EQ(unit.sessionMinutes, 240);
    EXPECT_EQ(unit.isHs300Member, 0);
    EXPECT_EQ(unit.isMarginMember, 0);
    EXPECT_EQ(unit.extTimeRecord, nullptr);
    Set(idx::kPuFa);
    EXPECT_EQ(std::memcmp(&unit.sessions, &g_SessionTimesSH, sizeof(TradingSessions)), 0);
    EXPECT_EQ(unit.sessionMinutes, 245);
    EXPECT_EQ(unit.isHs300Member, 1);
    EXPECT_EQ(unit.isMarginMember, 1);
    EXPECT_EQ(unit.market, 1);
}

TEST_F(UnitBaseTest, ExtendedInstruments) {
    TradingTimeRecord* slot = store->GetExtTradingTime(3);
    ASSERT_NE(slot, nullptr);
    *slot = TradingTimeRecord{};
    slot->market = 31;
    // Minutes from midnight: 9:30 to 12:00 and 13:00 to 16:00, which is 150 + 180 = 330 minutes of
    // trading.
    slot->open[0] = 570;
    slot->close[0] = 720;
    slot->open[1] = 780;
    slot->close[1] = 960;
    slot->dayEnd = 960;
    Record(idx::kTencent)->timeTable = 3;
    // An index past the slots yields no time record, and the unit falls back to the Shanghai
    // session table.
    Record(idx::kIndexFuture)->timeTable = 500;  // outside the slots

    Set(idx::kTencent);
    EXPECT_EQ(unit.kindCode, 6);
    EXPECT_EQ(unit.hasDeepData, 1);
    EXPECT_EQ(unit.isExtended, 1);
    EXPECT_EQ(unit.isEquity, 1);
    EXPECT_EQ(unit.market, 31);
    EXPECT_EQ(unit.extTimeRecord, slot);
    // The unused pairs are filled with 960, so they have no length and add nothing to
    // sessionMinutes.
    const TradingSessions hk{{570, 720, 780, 960, 960, 960, 960, 960}};
    EXPECT_EQ(std::memcmp(&unit.sessions, &hk, sizeof(hk)), 0);
    EXPECT_EQ(unit.sessionMinutes, 330);
    EXPECT_EQ(unit.isKind3Plain, 0);

    Set(idx::kIndexFuture);
    EXPECT_EQ(unit.kindCode, 5);
    EXPECT_EQ(unit.hasDeepData, 0);
    EXPECT_EQ(unit.isKind3Plain, 1);
    EXPECT_EQ(unit.isKind3TL, 0);
    EXPECT_EQ(unit.isMarket23To26Or47, 1);
    EXPECT_EQ(unit.extTimeRecord, nullptr);
    EXPECT_EQ(std::memcmp(&unit.sessions, &g_SessionTimesSH, sizeof(TradingSessions)), 0);
    g_HasTL = 1;
    // g_HasTL is read while the instrument is being set, so the same index is sent again to pick
    // up the change.
    Set(idx::kIndexFuture);
    EXPECT_EQ(unit.isKind3TL, 1);

    Set(idx::kCopper);
    EXPECT_EQ(unit.isKind3Plain, 0);  // markets 23 .. 26
    EXPECT_EQ(unit.isMarket23To26Or47, 1);
    Set(idx::kNightMarket);
    EXPECT_EQ(unit.isMarket50To53, 1);
    EXPECT_EQ(unit.isMarket23To26Or47, 0);
    Set(idx::kOpenFund);
    EXPECT_EQ(unit.kindCode, 7);
    EXPECT_EQ(unit.isOpenFund, 1);
    EXPECT_EQ(unit.isOpenFundOrHG, 1);
    EXPECT_EQ(unit.isWealthProduct, 0);
    Set(idx::kWealthHG);
    EXPECT_EQ(unit.kindCode, 8);
    EXPECT_EQ(unit.isOpenFund, 0);
    EXPECT_EQ(unit.isOpenFundOrHG, 1);

    // Fund kinds: 4 and 8 .. 11, and 5 outside the "FH" market.
    g_ExtMarkets[g_ExtMarketCount].id = 45;
    // The entry is filled in at index g_ExtMarketCount and becomes part of the table with the
    // increment. Its id 45 is the market given to F5H below, which ties that record to the name
    // FH.
    std::strcpy(g_ExtMarkets[g_ExtMarketCount].shortName, "FH");
    ++g_ExtMarketCount;
    struct FundCase {
        const char* code;
        int market, kind, fh, fund;
    };
    // F5 and F5H share kind 5 and differ in market, which isolates the FH exclusion. F7 covers the
    // gap between 5 and 8.
    for (const FundCase& c : {FundCase{"F8", 33, 8, 0, 1}, FundCase{"F11", 33, 11, 0, 1}, FundCase{"F4", 31, 4, 0, 1},
                              FundCase{"F5", 31, 5, 0, 1}, FundCase{"F5H", 45, 5, 1, 0}, FundCase{"F7", 33, 7, 0, 0}}) {
        SCOPED_TRACE(c.code);
        const InstrumentRecord* r = env.AddExt(c.code, c.market, c.kind);
        ASSERT_NE(r, nullptr);
        Set(r->position);
        EXPECT_EQ(unit.isFHMarket, c.fh);
        EXPECT_EQ(unit.isFundKind, c.fund);
    }
    Set(idx::kTencent);
    EXPECT_EQ(unit.isFundKind, 0);
}

// Covers both directions, exchange to extended and back, because each sort of instrument has flags
// of its own that must not survive the switch to the other.
TEST_F(UnitBaseTest, EachInstrumentClearsTheFlagsOfTheOther) {
    Set(idx::kBlockIndex);
    ASSERT_EQ(unit.isHs300Family, 1);
    Set(idx::kIndexFuture);
    EXPECT_EQ(unit.isIndex, 0);
    EXPECT_EQ(unit.isHs300Family, 0);
    EXPECT_EQ(unit.isBlockIndex, 0);
    EXPECT_EQ(unit.isSpecialIndex880, 0);
    EXPECT_EQ(unit.indexClass, -1);
    EXPECT_EQ(unit.isShareType, 1);
    EXPECT_EQ(unit.isBond, 0);
    EXPECT_EQ(unit.noPriceLimit, 0);

    // Slot 3 gives the future a time record, so that the null check after the switch to kPingAn
    // shows a cleared pointer and not one that was empty all along.
    Record(idx::kIndexFuture)->timeTable = 3;
    Set(idx::kIndexFuture);
    ASSERT_NE(unit.extTimeRecord, nullptr);
    ASSERT_EQ(unit.isKind3Plain, 1);
    Set(idx::kPingAn);
    EXPECT_EQ(unit.isExtended, 0);
    EXPECT_EQ(unit.extTimeRecord, nullptr);
    EXPECT_EQ(unit.isKind3Plain, 0);
    EXPECT_EQ(unit.isMarket23To26Or47, 0);
    EXPECT_EQ(unit.hasDeepData, 1);
}

TEST_F(UnitBaseTest, NewInstrumentHidesTheTooltip) {
    Set(idx::kPuFa);  // without a tooltip manager nothing is touched
    plat::Window owner;
    ASSERT_TRUE(owner.CreateEx(0, "QOVA_UnitTipOwner", "", WS_POPUP, plat::Rect{0, 0, 100, 100}, nullptr));
    ToolTipManager manager(&owner);
    ASSERT_EQ(manager.Create(), 1);
    g_pToolTipManager = &manager;
    // The tip must be active beforehand, or the check after Set would pass without anything being
    // hidden.
    manager.Tip().Activate(TRUE);
    Set(idx::kSme);
    EXPECT_EQ(manager.Tip().IsActivated(), FALSE);
    // The manager is a local object, so the global pointer is cleared before it goes out of scope;
    // a later Set would otherwise reach a destroyed manager.
    g_pToolTipManager = nullptr;
    owner.DestroyWindow();
}

TEST_F(UnitBaseTest, HostOnlineFollowsTheInstrumentsHost) {
    g_MainHostOnline = 1;
    g_ExtHostOnline = 0;
    Set(idx::kPuFa);
    EXPECT_EQ(unit.IsHostOnline(), 1);
    Set(idx::kTencent);
    EXPECT_EQ(unit.IsHostOnline(), 0);
    g_ExtHostOnline = 1;
    // No new Set in between: the online state is read at the moment of the call and not stored
    // with the instrument.
    EXPECT_EQ(unit.IsHostOnline(), 1);
}

// The quote's date is compared with the trading date that belongs to the local clock, and 1 means
// the quote is older. With the clock on 12 March, 21:30 in the night market already counts as 13
// March, so a quote of the 12th is behind.
TEST_F(UnitBaseTest, BeforeTradingDayOfExtendedQuotes) {
    // Night market 50: the day starts at 21:00 and ends at 02:00 of the next date.
    TradingTimeRecord* night = store->GetExtTradingTime(5);
    *night = TradingTimeRecord{};
    // 1560 runs past the 1440 minutes of a day; the excess of 120 is the 02:00 end on the
    // following date.
    night->dayStart = 1260;
    night->dayEnd = 1560;
    TradingTimeRecord* day = store->GetExtTradingTime(6);
    *day = TradingTimeRecord{};
    day->dayStart = 540;
    day->dayEnd = 900;
    Record(idx::kNightMarket)->timeTable = 5;
    // Both instruments use slot 5, yet at 21:30 with today's quote kNightMarket gives 1 and
    // kLateMarket 0, so the times alone don't decide the result.
    Record(idx::kLateMarket)->timeTable = 5;
    Record(idx::kTencent)->timeTable = 6;

    auto quoteOf = [](std::uint32_t date) {
        ExtQuoteExtra q{};
        std::memcpy(q.bytes + 97, &date, 4);
        return q;
    };
    const ExtQuoteExtra today = quoteOf(20240312), yesterday = quoteOf(20240311);
    struct Case {
        int stock;
        int hour, minute;
        const ExtQuoteExtra* quote;
        int expected;
    };
    const Case cases[] = {
        {idx::kNightMarket, 21, 30, &today, 1},     // the evening belongs to the next date
        {idx::kNightMarket, 10, 0, &today, 0},
        {idx::kNightMarket, 10, 0, &yesterday, 1},
        {idx::kLateMarket, 1, 0, &yesterday, 0},    // yesterday's session still runs until 02:00
        {idx::kLateMarket, 3, 0, &yesterday, 1},
        {idx::kLateMarket, 21, 30, &today, 0},
        {idx::kTencent, 1, 0, &yesterday, 1},       // a day that ends before midnight
        {idx::kTencent, 1, 0, &today, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stock << " " << c.hour << ":" << c.minute);
        plat::clock_control::SetVirtualLocal(2024, 3, 12, c.hour, c.minute, 0);
        Set(c.stock);
        EXPECT_EQ(unit.IsBeforeTradingDay(c.quote), c.expected);
    }
    EXPECT_EQ(unit.IsBeforeTradingDay(nullptr), 0);
    plat::clock_control::SetReal();
}

// The question comes up here with g_HasDS set, the main host online and the extended host offline.
// A refusal is kept in extHostDeclined of that one unit and outlasts changes of instrument.
TEST_F(UnitBaseTest, ExtendedHostIsAskedForUntilOnceDeclined) {
    g_HasDS = 1;
    g_MainHostOnline = 1;
    // Counts the dialogs recorded so far, leaving out other kinds of modal record, so the expected
    // numbers are running totals.
    auto dialogs = [] {
        int n = 0;
        for (const plat::ModalRecord& r : plat::modal::Records()) n += r.kind == plat::ModalKind::Dialog;
        return n;
    };
    // The answer is supplied first because the question is asked inside Set.
    plat::modal::Answer(IDCANCEL);
    Set(idx::kTencent);
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(unit.extHostDeclined, 1);
    EXPECT_EQ(unit.stockRecord, Record(idx::kTencent));  // the unit still shows the instrument
    Set(idx::kHangSeng);
    Set(idx::kPuFa);
    Set(idx::kTencent);
    EXPECT_EQ(dialogs(), 1);

    // Another unit asks on its own account; exchange instruments never ask.
    UnitBase other(nullptr);
    other.ProcessMsg(UNIT_SET_STOCK, idx::kPuFa, 0);
    EXPECT_EQ(dialogs(), 1);
    plat::modal::Answer(IDCANCEL);
    other.ProcessMsg(UNIT_SET_STOCK, idx::kTencent, 0);
    EXPECT_EQ(dialogs(), 2);

    // With the extended host online (or no extended markets) nothing is asked and nothing declined.
    g_ExtHostOnline = 1;
    // A fresh unit has declined nothing, so the silence here comes from the host being online.
    UnitBase third(nullptr);
    third.ProcessMsg(UNIT_SET_STOCK, idx::kTencent, 0);
    EXPECT_EQ(dialogs(), 2);
    EXPECT_EQ(third.extHostDeclined, 0);
}

}  // namespace
