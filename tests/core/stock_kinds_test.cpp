/*
 * Checks how instruments are classified by market and code, and the figures that rest on it: price
 * limits, decimals, volumes, averages, warrant values, reference indexes and instrument lists.
 * Several tests run a table of cases through one function and name the case that fails. Records
 * are either built on the spot by Rec or taken from a store loaded out of tables the environment
 * has written. Hooks and global options belong to the whole process, so a test that sets hooks
 * creates its environment first and makes the calls that read them last.
 */
#include "core/stock_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core_hooks.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "platform/text.h"
#include "store_fixture.h"

namespace {

using storetest::StoreEnv;

// The market is needed because the same digits differ between exchanges: 120001 is type 4 in
// market 0 and 14 in market 1, and 300001 is 9 or 19. Codes that fit no class fall to 10 in market
// 0 and 19 in market 1, and the other markets listed give 10. Neighbours such as 000999 and
// 001000, or 900901 and 901001, mark where ranges end.
TEST(StockType, ByMarketAndCode) {
    const struct {
        int market;
        const char* code;
        int type;
    } cases[] = {
        {0, "002001", 8}, {0, "000001", 0}, {0, "031001", 1}, {0, "080001", 1}, {0, "100001", 2},
        {0, "110001", 3}, {0, "120001", 4}, {0, "131801", 5}, {0, "140001", 10}, {0, "150001", 6},
        {0, "184688", 6}, {0, "190001", 10}, {0, "200011", 7}, {0, "300001", 9}, {0, "310001", 10},
        {0, "400001", 21}, {0, "500001", 10}, {0, "399001", 10},
        {1, "000300", 19}, {1, "000999", 19}, {1, "001000", 13}, {1, "010107", 13}, {1, "120001", 14},
        {1, "130001", 14}, {1, "110001", 15}, {1, "201000", 16}, {1, "580001", 12}, {1, "510050", 17},
        {1, "600000", 11}, {1, "751001", 13}, {1, "770001", 13}, {1, "730001", 19}, {1, "900901", 18},
        {1, "901001", 19}, {1, "300001", 19}, {1, "880001", 19},
        {5, "600000", 10}, {47, "IF1202", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetStockType(c.market, c.code), c.type) << c.market << " " << c.code;
}

TEST(StockType, CodeClasses) {
    EXPECT_TRUE(IsIndexCode("999999", 1));
    EXPECT_TRUE(IsIndexCode("000300", 1));
    EXPECT_TRUE(IsIndexCode("880001", 1));
    EXPECT_TRUE(IsIndexCode("990001", 1));
    EXPECT_FALSE(IsIndexCode("001000", 1));
    EXPECT_FALSE(IsIndexCode("000300", 0));
    EXPECT_TRUE(IsIndexCode("399001", 0));
    EXPECT_FALSE(IsIndexCode("399001", 2));
    EXPECT_FALSE(IsIndexCode("", 1));
    // Bond types form two runs, 2 to 5 for Shenzhen and 13 to 16 for Shanghai. The loop also
    // covers the types beside them, so a shifted bound fails.
    for (int t = 0; t < 24; ++t)
        EXPECT_EQ(IsBondType(t), (t >= 2 && t <= 5) || (t >= 13 && t <= 16)) << t;
    EXPECT_TRUE(IsEquityCode(0, "000001"));
    EXPECT_FALSE(IsEquityCode(0, "031001"));
    EXPECT_FALSE(IsEquityCode(1, "000001"));
    EXPECT_TRUE(IsEquityCode(1, "900901"));
    // The second argument matters at the low end: 880001 passes with 1 but not with 0. 881001
    // fails even with 1.
    EXPECT_TRUE(IsBlockIndexCode("880301", 0));
    EXPECT_FALSE(IsBlockIndexCode("880001", 0));
    EXPECT_TRUE(IsBlockIndexCode("880001", 1));
    EXPECT_TRUE(IsBlockIndexCode("898001", 0));
    EXPECT_FALSE(IsBlockIndexCode("881001", 1));
}

// Builds a record without a store. Names are written here as UTF-8 but records hold GBK, so the
// name is converted; copied as it stands, it would defeat checks that walk GBK characters. A lot
// is 100 shares.
InstrumentRecord Rec(int market, const char* code, const char* name, float prevClose = 0) {
    InstrumentRecord r{};
    std::strncpy(r.code, code, 9);
    plat::CopyToGbkField(r.name, sizeof(r.name), name);
    r.market = static_cast<std::uint8_t>(market);
    r.prevClose = prevClose;
    r.lotSize = 100;
    return r;
}

TEST(LimitPrice, PercentRules) {
    StoreEnv env;  // fresh hooks, no store
    // An upper or lower limit of 0 means that there is none, as for the N name, the subscription
    // code and the bond. Otherwise the band is 10%, or 5% for the ST and S names and for 400001.
    // Results are rounded to the instrument's decimals: 1.234 x 0.9 = 1.1106 becomes 1.111.
    const struct {
        int market;
        const char* code;
        const char* name;
        float ref;
        float up, down;
    } cases[] = {
        {1, "600000", "浦发银行", 10.00f, 11.00f, 9.00f},
        {0, "000001", "ST平安", 10.00f, 10.50f, 9.50f},
        {0, "000002", "*ST万科", 10.00f, 10.50f, 9.50f},
        {0, "000003", "S前锋", 10.00f, 10.50f, 9.50f},
        {0, "400001", "三板", 10.00f, 10.50f, 9.50f},
        {0, "159901", "深100ETF", 1.234f, 1.357f, 1.111f},  // three decimals
        {0, "300001", "特锐德", 10.00f, 11.00f, 9.00f},      // no manager: 10%
        {0, "000004", "N新股", 10.00f, 0, 0},
        {1, "730001", "新股申购", 10.00f, 0, 0},
        {1, "010107", "国债", 100.0f, 0, 0},
        // A GBK trail byte 0x53 0x54 ('S' 'T') inside Chinese text is no "ST".
        {1, "600001", "\xE9\x90\x98\xE6\xB5\x95", 10.00f, 11.00f, 9.00f},
    };
    for (const auto& c : cases) {
        const InstrumentRecord r = Rec(c.market, c.code, c.name, c.ref);
        EXPECT_FLOAT_EQ(CalcLimitPrice(&r, c.ref, 1), c.up) << c.code;
        EXPECT_FLOAT_EQ(CalcLimitPrice(&r, c.ref, 0), c.down) << c.code;
    }
    // The code under test is the second entry, so the whole list has to be searched, not just its
    // start.
    g_NoLimitCodes = "600000,600036";
    const InstrumentRecord listed = Rec(1, "600036", "招商银行", 10);
    EXPECT_EQ(CalcLimitPrice(&listed, 10, 1), 0.0f);
    // The hook's ratio replaces the default 10% for 300001: 0.2 gives 10 x 1.2 = 12, and 0.0 means
    // no limit rather than a limit equal to the reference.
    GetCoreHooks().growthBoardLimitRatio = [] { return 0.2; };
    const InstrumentRecord gem = Rec(0, "300001", "特锐德", 10);
    EXPECT_FLOAT_EQ(CalcLimitPrice(&gem, 10, 1), 12.0f);
    GetCoreHooks().growthBoardLimitRatio = [] { return 0.0; };
    EXPECT_EQ(CalcLimitPrice(&gem, 10, 1), 0.0f);
}

TEST(LimitPrice, GbkNameCheckSeesTheTrailBytes) {
    // The name bytes 0x89 0x53 0x54 ... hold 'S','T' only as trail and lead bytes.
    InstrumentRecord r = Rec(1, "600002", "", 10);
    // A plain search for the bytes 'S' 'T' would find 0x53 0x54 here and give 10.5. Read by
    // characters, 0x53 is the second half of the pair begun by 0xB0, so no S remains and the limit
    // is 11. The bytes are copied in directly to bypass the name conversion.
    const unsigned char raw[] = {0xB0, 0x53, 0x54, 0xB0, 0};
    std::memcpy(r.name, raw, sizeof(raw));
    EXPECT_FLOAT_EQ(CalcLimitPrice(&r, 10, 1), 11.0f);
    // Here 0xB0 0xA1 is a complete character, so the S and T after it are real letters and the 5%
    // rule applies.
    const unsigned char st[] = {0xB0, 0xA1, 'S', 'T', 0};
    std::memcpy(r.name, st, sizeof(st));
    EXPECT_FLOAT_EQ(CalcLimitPrice(&r, 10, 1), 10.5f);
}

TEST(LimitPrice, Warrants) {
    StoreEnv env;
    env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"031001", "侨城HQC1", 0.05f, 100, 1, 0, 0, 1.0f}});
    env.WriteTable(1, {{"600000", "浦发银行", 10.0f}, {"580001", "宝钢CWB1", 2.0f, 100, 1, 0, 0, 0.5f}});
    StockDataManager* s = env.Load();
    ASSERT_NE(s, nullptr);
    const InstrumentRecord* szw = s->GetStockByCode("031001", 0);
    // W = 0.05: the 20% rule on the reference close, three decimals.
    EXPECT_FLOAT_EQ(CalcLimitPrice(szw, 0.05f, 1), 0.06f);
    // Without relation rows there is no lower limit.
    EXPECT_EQ(CalcLimitPrice(szw, 0.05f, 0), 0.0f);
    // A Shanghai warrant on 600000 (u = 10, limit 11): W ± 1 x 0.5 x 1.25.
    const InstrumentRecord* under = s->GetStockByCode("600000", 1);
    // The hook names the share as related to whatever is asked. Its limit of 11 allows a move of
    // 1, and 1 x 0.5 x 1.25 = 0.625 is added to and taken from the warrant's 2.0.
    GetCoreHooks().relatedInstruments = [under](const InstrumentRecord*, const InstrumentRecord** out, int) {
        out[0] = under;
        return 1;
    };
    const InstrumentRecord* shw = s->GetStockByCode("580001", 1);
    EXPECT_NEAR(CalcLimitPrice(shw, 2.0f, 1), 2.625f, 1e-6);
    EXPECT_NEAR(CalcLimitPrice(shw, 2.0f, 0), 1.375f, 1e-6);
    EXPECT_EQ(GetWarrantUnderlying(shw), under);
    // The hook would return a row for this share too, so the null must come from the function's
    // own test that the record is a warrant.
    EXPECT_EQ(GetWarrantUnderlying(under), nullptr);
}

TEST(Figures, DecimalsScaleAndRaw) {
    StoreEnv env;
    const struct {
        int market;
        const char* code;
        int decimals;
    } cases[] = {
        {0, "000001", 2}, {0, "159901", 3}, {0, "031001", 3}, {0, "131801", 3}, {0, "399001", 2},
        {1, "600000", 2}, {1, "510050", 3}, {1, "900901", 3}, {1, "999999", 2}, {1, "201000", 3},
        {1, "110001", 2}, {0, "420001", 3},
    };
    for (const auto& c : cases) {
        const InstrumentRecord r = Rec(c.market, c.code, "x");
        EXPECT_EQ(GetPriceDecimals(&r), c.decimals) << c.market << " " << c.code;
    }
    // The same bond code had two decimals in the table above; with classification data present it
    // has three, and the scale follows.
    GetCoreHooks().classificationHasData = [] { return true; };
    const InstrumentRecord bond = Rec(1, "110001", "x");
    EXPECT_EQ(GetPriceDecimals(&bond), 3);
    EXPECT_EQ(GetPriceScale(&bond), 1000);
    const InstrumentRecord a = Rec(1, "600000", "x");
    EXPECT_EQ(GetPriceScale(&a), 100);
    // A null record gives scale 100 but 0 decimals, so neither value can be derived from the other
    // in that case.
    EXPECT_EQ(GetPriceScale(nullptr), 100);
    EXPECT_EQ(GetPriceDecimals(nullptr), 0);
    InstrumentRecord fx = Rec(10, "USDCNY", "x");
    fx.kind = 4;
    fx.decimals = 4;
    EXPECT_DOUBLE_EQ(RawToPrice(&fx, 63123, 4), 6.3123);
    EXPECT_EQ(PriceToRaw(&fx, 6.3123), 63123);
    // Raw prices of this share are in thousandths although it shows two decimals. 10.0015 rounds
    // to 10002, where cutting off would give 10001.
    EXPECT_EQ(PriceToRaw(&a, 10.0015), 10002);
    EXPECT_DOUBLE_EQ(RawToPrice(&a, 10500, 2), 10.5);
}

TEST(Figures, VolumesAndTurnover) {
    QuoteRecord q{};
    q.volume = 0xFFFFFFFFu;
    // Flag 0x2000 marks a volume in lots, with the odd shares kept from bit 6 up: here 5, so the
    // total is lots x 100 + 5 when the first argument is 1. With 0x4000 set as well, the volume is
    // returned as it stands.
    q.flags = 0x2000 | (5 << 6);
    EXPECT_EQ(GetQuoteVolume(1, &q), 0xFFFFFFFFull * 100 + 5);  // no 32-bit overflow
    EXPECT_EQ(GetQuoteVolume(0, &q), 0xFFFFFFFFull);
    q.flags = 0x6000;
    EXPECT_EQ(GetQuoteVolume(1, &q), 0xFFFFFFFFull);
    unsigned char bar[32] = {};
    const std::uint32_t v = 1000;
    std::memcpy(bar + 24, &v, 4);
    EXPECT_EQ(GetBarVolume(reinterpret_cast<const BarRecord*>(bar)), 1000u);
    // With 3 in byte 30 and 0xC3 in byte 31 the stored 1000 counts three times; with both bytes
    // zero it was returned unchanged.
    bar[30] = 3;
    bar[31] = 0xC3;
    EXPECT_EQ(GetBarVolume(reinterpret_cast<const BarRecord*>(bar)), 3000u);

    const InstrumentRecord a = Rec(1, "600000", "x");
    EXPECT_FLOAT_EQ(CalcTurnoverRate(&a, 1000, 10, 4), 1.0f);     // 1000 of 10万 shares, in %
    EXPECT_FLOAT_EQ(CalcTurnoverRate(&a, 1000, 10, 5), 100.0f);   // long periods: volume in hundreds
    // Without a share count the rate is 0, which avoids a division by zero.
    EXPECT_EQ(CalcTurnoverRate(&a, 1000, 0, 4), 0.0f);
    InstrumentRecord hk = Rec(31, "00700", "x");
    q.flags = 0x2000;
    EXPECT_EQ(UsesLotVolume(&hk, &q), 0);
    q.flags = 0;
    EXPECT_EQ(UsesLotVolume(&hk, &q), 1);
    hk.market = 24;
    EXPECT_EQ(UsesLotVolume(&hk, &q), 0);
}

TEST(Figures, AveragePrice) {
    const InstrumentRecord a = Rec(1, "600000", "x");
    QuoteRecord q{};
    q.prevClose = 10;
    q.last = 10.4f;
    // No volume yet, so there is nothing to divide by: the previous close is used, not the last
    // price.
    EXPECT_FLOAT_EQ(CalcAveragePrice(&a, &q, nullptr), 10.0f);
    q.volume = 10;  // lots of 100
    q.amount = 10200;
    // 10200 / (10 x 100) = 10.2. The same quote serves the cases below, yet the repo takes its
    // last price and the index takes f56, not this quotient.
    EXPECT_FLOAT_EQ(CalcAveragePrice(&a, &q, nullptr), 10.2f);
    const InstrumentRecord repo = Rec(1, "204001", "x");
    EXPECT_FLOAT_EQ(CalcAveragePrice(&repo, &q, nullptr), 10.4f);
    const InstrumentRecord idx = Rec(1, "000001", "x");
    q.f56 = 2345;
    EXPECT_FLOAT_EQ(CalcAveragePrice(&idx, &q, nullptr), 2345.0f);
    // For this market the caller's fallback value is used when given; without one the result is
    // 0.001, not 0.
    const InstrumentRecord hk = Rec(31, "00700", "x");
    const float fb = 7;
    EXPECT_FLOAT_EQ(CalcAveragePrice(&hk, &q, &fb), 7.0f);
    EXPECT_FLOAT_EQ(CalcAveragePrice(&hk, &q, nullptr), 0.001f);
}

TEST(Figures, WarrantKindReadsWholeCharacters) {
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"宝钢CWB1", 1}, {"钢钒P1", -1}, {"钢钒GFP", -1}, {"AB", 0}, {"钢钒认购", 1}};
    for (const auto& c : cases) {
        const InstrumentRecord r = Rec(1, "580001", c.name);
        EXPECT_EQ(GetWarrantKind(&r), c.kind) << c.name;
    }
    // A byte search would take the 'P' for the mark of a put and return -1. It is the second half
    // of a GBK character, so the name counts as a call.
    InstrumentRecord r = Rec(1, "580001", "");
    const unsigned char trailP[] = {'A', 'B', 0xB0, 'P', 0};  // 'P' as a trail byte
    std::memcpy(r.name, trailP, sizeof(trailP));
    EXPECT_EQ(GetWarrantKind(&r), 1);
}

// Both tables must be on disk before the load. If the load fails, the fatal assertion in SetUp
// keeps the test body from running with a null s, which is borrowed from env.
class KindsWithStore : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        s = env.store.get();
    }
    StoreEnv env;
    StockDataManager* s = nullptr;
};

TEST_F(KindsWithStore, ReferenceIndexes) {
    const struct {
        const char* code;
        int market;
        const char* ref;
        int refMarket;
    } cases[] = {{"300001", 0, "399006", 0}, {"002001", 0, "399005", 0}, {"000001", 0, "399001", 0},
                 {"600000", 1, "999999", 1}};
    for (const auto& c : cases) {
        const int idx = GetRefIndex(s->GetStockByCode(c.code, c.market));
        EXPECT_EQ(idx, s->GetIndexByCode(c.ref, c.refMarket)) << c.code;
    }
    EXPECT_EQ(GetRefIndexOfStock(-1), -1);
    EXPECT_EQ(GetRefIndexOfStock(2), s->GetIndexByCode("399006", 0));
    EXPECT_STREQ(GetMarketPrefix(0), "sz");
    EXPECT_STREQ(GetMarketPrefix(1), "sh");
    EXPECT_STREQ(GetMarketPrefix(31), "ds");
    EXPECT_TRUE(IsETF(s->GetStockByCode("510050", 1)));
    EXPECT_FALSE(IsETF(s->GetStockByCode("600000", 1)));
    EXPECT_TRUE(MatchMarketCode(600000, 1, 600000, 1));
    EXPECT_FALSE(MatchMarketCode(600000, 0, 600000, 1));
    // Markets 0 and 1 have to match exactly, as the pair above shows, whereas 5 and 31, or 31 and
    // 47 below, are accepted as equal when the codes agree.
    EXPECT_TRUE(MatchMarketCode(700, 5, 700, 31));
    EXPECT_TRUE(MatchRowMarketCode(31, "00700", "00700", 47));
    EXPECT_FALSE(MatchRowMarketCode(0, "600000", "600000", 1));
}

TEST_F(KindsWithStore, CollectRangeStocksMergesWithoutDuplicates) {
    // Stands in for the category lists. The first item resolves to six entries and the second to
    // nine, of which 4, 5 and 6 are duplicates, so twelve remain. Among them 10001 is an extended
    // entry, kept only when the fifth argument is 1; without it eleven are left. The hook respects
    // max, since out belongs to the caller.
    GetCoreHooks().resolveCategory = [](int sub, int cat, std::int16_t* out, int max, int, int) {
        static const std::vector<std::int16_t> a = {1, 2, 3, 4, 5, 6};
        static const std::vector<std::int16_t> b = {4, 5, 6, 7, 8, 9, 10, 11, 10001};
        const auto& v = cat == 6 ? a : (sub == 401 ? b : std::vector<std::int16_t>{});
        const int n = std::min<int>(max, static_cast<int>(v.size()));
        std::copy(v.begin(), v.begin() + n, out);
        return n;
    };
    RangeItem items[3] = {};
    items[0].kind = 0, items[0].number = 6;
    items[1].kind = 1, items[1].number = 1;
    items[2].kind = 9;
    std::int16_t out[32];
    // Starts at a value the function does not return here, so the 0 checked below proves that it
    // was written.
    int hasExt = 7;
    int n = CollectRangeStocks(items, 3, out, 32, 0, &hasExt);
    EXPECT_EQ(std::vector<std::int16_t>(out, out + n), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(hasExt, 0);
    n = CollectRangeStocks(items, 3, out, 32, 1, &hasExt);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(CollectRangeStocks(items, 3, out, 10, 1, nullptr), 10);
    // An item of kind 8 reports extended data through hasExt even though extended entries are not
    // asked for.
    items[2].kind = 8;
    CollectRangeStocks(items, 3, out, 32, 0, &hasExt);
    EXPECT_EQ(hasExt, 1);
}

TEST_F(KindsWithStore, ArbitrageInstruments) {
    g_HasDS = 1;
    env.AddExt("IF1202", 47);
    env.AddExt("IF1203", 47);
    g_DataDate = 20120217;
    TLInstrumentList list;
    EXPECT_EQ(GetArbitrageInstruments(&list, 5), 3);
    EXPECT_STREQ(list.code[0], "IF1202");
    EXPECT_STREQ(list.code[2], "000300");
    EXPECT_EQ(list.spotIndex[2], 1);
    EXPECT_EQ(+list.setcode[2], 1);
    EXPECT_EQ(+list.preVol[0], 1u);
    // A limit of 2 leaves no place for the index, so no entry is marked as spot.
    EXPECT_EQ(GetArbitrageInstruments(&list, 2), 2);
    EXPECT_EQ(list.spotIndex[1], 0);

    g_TLCType = 1;
    g_TLInstrumentList = {};
    g_TLInstrumentList.count = 4;
    // IF9999 was not added to the store. It keeps its place as "N/A", so the count stays 4 and the
    // entries after it do not shift.
    const char* codes[4] = {"IF1202", "IF1203", "IF9999", "000300"};
    const int markets[4] = {47, 47, 47, 1};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(g_TLInstrumentList.code[i], codes[i]);
        g_TLInstrumentList.setcode[i] = static_cast<std::uint16_t>(markets[i]);
    }
    EXPECT_EQ(GetArbitrageInstruments(&list, 5), 4);
    EXPECT_STREQ(list.code[2], "N/A");
    EXPECT_STREQ(list.code[3], "000300");
    g_TLInstrumentList.count = 200;  // a broken count never reads past the five entries
    EXPECT_EQ(GetArbitrageInstruments(&list, 5), 5);
    // These globals outlive the test, so they are cleared for the tests that follow.
    g_TLCType = 0;
    g_TLInstrumentList = {};
}

TEST_F(KindsWithStore, LargeTradesAndListedDays) {
    g_HligtNowVol = 500;
    // The threshold is inclusive: 500 counts and 499 does not. The fund 510050 does not count even
    // at ten times the threshold.
    EXPECT_TRUE(IsLargeTrade(500, s->GetStockByCode("600000", 1)));
    EXPECT_FALSE(IsLargeTrade(499, s->GetStockByCode("600000", 1)));
    EXPECT_FALSE(IsLargeTrade(5000, s->GetStockByCode("510050", 1)));
    InstrumentRecord* r = s->GetStockByCode("600000", 1);
    r->listDate = 20120210;
    g_DataDate = 20120217;
    // Days are counted by the calendar, 10 to 17 February being 7. A listing after the data date
    // gives 0, not a negative number.
    EXPECT_EQ(GetListedDays(r), 7);
    r->listDate = 20120301;
    EXPECT_EQ(GetListedDays(r), 0);
}

}  // namespace

namespace {

// A relation file of one group per pair: u16 group count, u16 sizes, 47-byte rows.
std::string PairRelations(const std::vector<std::pair<std::string, std::string>>& pairs) {
    // All group sizes come before the first row, so the pairs are walked twice. Three pairs give 2
    // + 3 x 2 + 6 x 47 = 290 bytes. In a row, byte 0 is the market and the code starts at byte 2.
    std::string out;
    auto u16 = [&out](int v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
    u16(static_cast<int>(pairs.size()));
    for (std::size_t i = 0; i < pairs.size(); ++i)
        u16(2);
    for (const auto& [a, b] : pairs)
        for (const std::string& code : {a, b}) {
            std::string row(47, '\0');
            row[0] = 1;
            std::memcpy(&row[2], code.data(), code.size());
            out += row;
        }
    return out;
}

// Gearing, intrinsic value and premium of Shanghai warrants on 600000, the
// underlying found through the relation file by the installed reference data.
TEST(Figures, WarrantValues) {
    StoreEnv env;
    // Comes after the environment, which resets the hooks, and before the load, so that the store
    // is loaded with the reference data in place.
    InstallReferenceData();
    auto sh = storetest::ShanghaiList();
    sh.push_back({"580011", "宝钢CWB1", 2.0f, 100, 1, 0, 0, 0.5f, 8.0f});   // call, strike 8
    sh.push_back({"580012", "宝钢CWP1", 2.0f, 100, 1, 0, 0, 0.5f, 12.0f});  // put, strike 12
    sh.push_back({"580013", "宝钢CWB2", 2.0f, 100, 1, 0, 0, 0.5f, 0.0f});   // no strike
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, sh);
    env.WriteRaw("hq_cache/relation.dat",
                 PairRelations({{"580011", "600000"}, {"580012", "600000"}, {"580013", "600000"}}));
    StockDataManager* s = env.Load();
    ASSERT_NE(s, nullptr);
    InstrumentRecord* under = s->GetStockByCode("600000", 1);  // previous close 8
    // For the call, gearing is S / (P / k) = 10 / 3, intrinsic value (10 - 8) x 0.5 = 1 and
    // premium ((3 + 8) / 10 - 1) x 100 = 10%. The put mirrors this with the strike of 12 and also
    // gives 10%. Without a strike all three results are 0.
    struct Case {
        const char* name;
        const char* code;
        float underLast, last, prevClose;
        float gearing, intrinsic, premium;
    } cases[] = {
        // S = 10, P = 1.5, k = 0.5: P / k = 3.
        {"call", "580011", 10, 1.5f, 2, 10.0f / 3, (10 - 8) * 0.5f, ((3 + 8) / 10.0f - 1) * 100},
        {"put", "580012", 10, 1.5f, 2, 10.0f / 3, (12 - 10) * 0.5f, (1 - (12 - 3) / 10.0f) * 100},
        // No underlying price: its previous close, S = 8.
        {"underlying without a price", "580011", 0, 1.5f, 2, 8.0f / 3, 0, ((3 + 8) / 8.0f - 1) * 100},
        // No warrant price: its previous close, P = 2 (P / k = 4).
        {"warrant without a price", "580011", 10, 0, 2, 10.0f / 4, 1, ((4 + 8) / 10.0f - 1) * 100},
        {"no strike", "580013", 10, 1.5f, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuoteRecord uq{};
        uq.prevClose = 8;
        uq.last = c.underLast;
        // The underlying's price is read from the store, so its quote is set there first; the
        // warrant's own quote is passed to the call.
        s->SetCurrentQuote(1, under->position, &uq, nullptr);
        QuoteRecord wq{};
        wq.last = c.last;
        wq.prevClose = c.prevClose;
        // Starting at -1 tells a result of 0 from an output that was not written.
        float gearing = -1, intrinsic = -1, premium = -1;
        CalcWarrantValues(s->GetStockByCode(c.code, 1), &wq, &gearing, &intrinsic, &premium);
        EXPECT_NEAR(gearing, c.gearing, 1e-4);
        EXPECT_NEAR(intrinsic, c.intrinsic, 1e-4);
        EXPECT_NEAR(premium, c.premium, 1e-3);
    }
}

}  // namespace
