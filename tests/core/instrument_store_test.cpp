/*
 * Checks how the instrument store turns codes, markets and numbers into records, using two small
 * code tables that are written and loaded before a test. A running index ties the lookups
 * together: Shenzhen's 9 records come first, Shanghai's 7 follow from 9, and extended instruments
 * start at 10000. Local instruments go behind Shenzhen and so shift Shanghai's numbers. The free
 * lookup functions reach the same store as the member functions. Extended instruments are found
 * while g_HasDS is on, and hooks supply the local list and market names.
 */
#include "core/instrument_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/stock_kinds.h"
#include "store_fixture.h"

namespace {

using storetest::StoreEnv;

// The ASSERT in SetUp stops a test whose tables did not load, because gtest then skips the body;
// tests can use s without a null check. s is borrowed from env.store and must not be deleted.
class StoreTest : public ::testing::Test {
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

std::string Code(const InstrumentRecord* r) { return r ? std::string(r->code) : "(null)"; }

TEST_F(StoreTest, MarketCodeTextsFindTheSameRecord) {
    InstrumentRecord* a = GetStockByMarketCode("1600000");
    InstrumentRecord* b = GetStockByMarketCode("1#600000");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->market, 1);
    // 600000 stands at position 1 in Shanghai, behind 9 Shenzhen records: 9 + 1 = 10. Code 000001
    // exists in both markets, and the leading market digit picks index 0 or 9.
    EXPECT_EQ(GetIndexByMarketCode("1600000"), 10);
    EXPECT_EQ(GetIndexByMarketCode("0000001"), 0);
    EXPECT_EQ(GetIndexByMarketCode("1000001"), 9);
    EXPECT_EQ(GetStockByMarketCode(""), nullptr);
    EXPECT_EQ(GetStockByMarketCode(nullptr), nullptr);
    EXPECT_EQ(GetStockByMarketCode("x#600000"), nullptr);

    g_HasDS = 1;
    InstrumentRecord* f = env.AddExt("IF1202", 47);
    EXPECT_EQ(GetStockByMarketCode("47#IF1202"), f);
    EXPECT_EQ(GetIndexByMarketCode("47#IF1202"), 10000);
}

TEST_F(StoreTest, RunningIndexBounds) {
    // With counts 9 and 7 the valid running indexes are 0 to 15. The cases sit on the edges: 8
    // ends Shenzhen, 9 starts Shanghai, 16 is one too far, and 10000 is empty until an extended
    // instrument is added.
    const int c0 = s->GetCount(0), c1 = s->GetCount(1);
    ASSERT_EQ(c0, 9);
    ASSERT_EQ(c1, 7);
    const struct {
        int index;
        const char* code;
        int market;
    } cases[] = {
        {0, "000001", 0}, {c0 - 1, "399006", 0}, {c0, "000001", 1}, {c0 + c1 - 1, "999999", 1},
        {c0 + c1, nullptr, 0}, {9999, nullptr, 0}, {10000, nullptr, 0}, {-1, nullptr, 0}, {-32768, nullptr, 0},
    };
    for (const auto& c : cases) {
        const InstrumentRecord* r = s->GetStockByIndex(c.index);
        if (!c.code) {
            EXPECT_EQ(r, nullptr) << c.index;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.index;
        EXPECT_STREQ(r->code, c.code) << c.index;
        EXPECT_EQ(r->market, c.market) << c.index;
    }
    // Positions are table indexes, not running indexes.
    EXPECT_EQ(+s->GetStockByIndex(c0 + 1)->position, 1);
    // GetStockRecord takes a market and a position, GetStockByIndex a running index: Shanghai
    // position 1 is 9 + 1 = 10. Position 7 is already one past the last.
    EXPECT_EQ(s->GetStockRecord(1, 1), s->GetStockByIndex(c0 + 1));
    EXPECT_EQ(s->GetStockRecord(1, c1), nullptr);
    EXPECT_EQ(s->GetStockRecord(0, -1), nullptr);
}

TEST_F(StoreTest, CodeLookupsCaseRules) {
    // GetStockByCode ignores case; GetIndexByCode does not.
    EXPECT_EQ(Code(s->GetStockByCode("abc001", 0)), "ABC001");
    EXPECT_EQ(Code(s->FindStockByCode("aBc001")), "ABC001");
    EXPECT_EQ(s->GetIndexByCode("abc001", 0), -1);
    EXPECT_EQ(s->GetIndexByCode("ABC001", 0), 5);
    EXPECT_EQ(s->FindIndexByCode("abc001"), -1);
    // The first six characters count.
    EXPECT_EQ(Code(s->GetStockByCode("6000001", 1)), "600000");
    EXPECT_EQ(s->GetStockByCode("60000", 1), nullptr);
    // Shenzhen first, then Shanghai.
    EXPECT_EQ(s->FindStockByCode("000001")->market, 0);
    EXPECT_EQ(s->FindIndexByCode("600000"), 10);
    // A number is matched as a six-digit code with leading zeros, so 1 finds 000001. The same
    // number under market 2 finds nothing.
    EXPECT_EQ(s->GetIndexByNumber(600000, 1), 10);
    EXPECT_EQ(s->GetIndexByNumber(1, 0), 0);
    EXPECT_EQ(s->GetIndexByNumber(600000, 2), -1);
    EXPECT_EQ(s->GetIndexByCode(nullptr, 0), -1);
    EXPECT_EQ(s->GetStockByCode(nullptr, 0), nullptr);
}

// Callers hold record pointers and may rewrite a code in place (a code-table page
// from the host); once they say so, lookups by code follow at once.
TEST_F(StoreTest, CodeLookupsFollowACodeRewrittenInPlace) {
    // The record keeps its address and index while its text changes. CodesRewritten takes the
    // market whose codes were touched, and the seven bytes copied are six characters and the
    // closing zero.
    InstrumentRecord* r = s->GetStockByCode("600000", 1);
    ASSERT_NE(r, nullptr);
    const int index = s->GetIndexByCode("600000", 1);
    std::memcpy(r->code, "600999", 7);
    s->CodesRewritten(1);
    EXPECT_EQ(s->GetStockByCode("600000", 1), nullptr);
    EXPECT_EQ(s->GetStockByCode("600999", 1), r);
    EXPECT_EQ(s->GetIndexByCode("600999", 1), index);
    EXPECT_EQ(s->GetIndexByCode("600000", 1), -1);
    std::memcpy(r->code, "600000", 7);
    s->CodesRewritten(1);
    EXPECT_EQ(s->GetStockByCode("600000", 1), r);
    EXPECT_EQ(s->GetStockByCode("600999", 1), nullptr);
}

// Codes that differ only in case: ignoring case the first in the table answers,
// by exact case the one written so, wherever it stands.
TEST(StoreCodeIndex, CaseVariantsAnswerInTableOrder) {
    storetest::StoreEnv env;
    // Positions 1, 3 and 4 hold ab0001, AB0001 and Ab0001. Ignoring case gives 1 for each
    // spelling; exact AB0001 gives 3, and aB0001, which no row holds, gives -1.
    env.WriteTable(0, {{"000001", "甲"}, {"ab0001", "乙"}, {"000002", "丙"}, {"AB0001", "丁"}, {"Ab0001", "戊"}});
    env.WriteTable(1, storetest::ShanghaiList());
    StockDataManager* s = env.Load();
    ASSERT_NE(s, nullptr);
    const struct {
        const char* code;
        int ignoringCase, exact;  // positions, -1 none
    } cases[] = {
        {"AB0001", 1, 3}, {"ab0001", 1, 1}, {"Ab0001", 1, 4}, {"aB0001", 1, -1},
        {"000002", 2, 2}, {"AB0002", -1, -1}, {"AB000", -1, -1}, {"AB00011", 1, 3},  // six characters count
    };
    for (const auto& c : cases) {
        const InstrumentRecord* r = s->GetStockByCode(c.code, 0);
        // The distance from the first record is the position, which in Shenzhen equals the running
        // index, so both expected columns use one scale.
        EXPECT_EQ(r ? static_cast<int>(r - s->GetStockByIndex(0)) : -1, c.ignoringCase) << c.code;
        EXPECT_EQ(s->GetIndexByCode(c.code, 0), c.exact) << c.code;
    }
}

// Reloading the local instruments may put other codes behind Shenzhen at the
// same count and in the same place: the lookups follow without being told.
TEST_F(StoreTest, ReloadedLocalInstrumentsAreFoundByTheirNewCodes) {
    static LocalStockEntry entries[1] = {{1, {'3', '9', '3', '0', '0', '1'}, 0, {'A'}, 0, 1, 0}};
    GetCoreHooks().getLocalStockList = [](const LocalStockEntry** out) {
        *out = entries;
        return 1;
    };
    s->AppendLocalStocks(0, 0);
    ASSERT_EQ(s->GetIndexByCode("393001", 0), 9);
    ASSERT_EQ(s->GetStockByCode("394009", 0), nullptr);
    // The second append replaces the first local entry, so the count stays at 9 + 1 = 10. A code
    // lookup kept from before would still answer 393001 at index 9.
    std::memcpy(entries[0].code, "394009", 6);
    s->AppendLocalStocks(0, 0);
    ASSERT_EQ(s->GetCount(0), 10);
    EXPECT_EQ(s->GetIndexByCode("394009", 0), 9);
    EXPECT_EQ(s->GetStockByCode("394009", 0), s->GetStockByIndex(9));
    EXPECT_EQ(s->GetStockByCode("393001", 0), nullptr);
    EXPECT_EQ(s->GetIndexByCode("393001", 0), -1);
}

TEST_F(StoreTest, CountsByKind) {
    const struct {
        int kind, expect;
    } cases[] = {{0, 9}, {3, 6}, {4, 7}, {7, 4}, {10, 16}, {11, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(s->GetStockCount(c.kind), c.expect) << c.kind;
}

TEST_F(StoreTest, SelectStocksByKind) {
    // A local instrument appended behind Shenzhen is never selected.
    static const LocalStockEntry entries[1] = {{1, {'3', '9', '3', '0', '0', '1'}, 0, {'L', 'O', 'C'}, 0, 1, 0}};
    GetCoreHooks().getLocalStockList = [](const LocalStockEntry** out) {
        *out = entries;
        return 1;
    };
    s->AppendLocalStocks(0, 0);
    ASSERT_EQ(s->GetCount(0), 10);
    std::vector<std::int16_t> out(64);
    // Scope 0 is Shenzhen, 1 Shanghai, 3 both, and 2 selects nothing. The local entry holds index
    // 9, so Shanghai starts at 10. Mask 0 returns the 10 table records that the index mask 0x99
    // leaves out.
    const struct {
        int scope, mask;
        std::vector<std::int16_t> expect;
    } cases[] = {
        {3, 0x481, {0, 1, 2, 11}},           // Shenzhen 0, 8, 9, then Shanghai 11
        {0, 0x481, {0, 1, 2}},
        {1, 0x481, {11}},
        {3, 0x040, {5}},                     // types outside the table, no local 393001
        {3, 0x99, {3, 7, 8, 10, 12, 16}},    // the indexes
        {3, 0, {0, 1, 2, 4, 5, 6, 11, 13, 14, 15}},
        {3, 0x002, {6, 13}},                 // B shares
        {3, 0x020, {4, 14}},                 // warrants
        {2, 0, {}},
    };
    for (const auto& c : cases) {
        const int n = s->SelectStocksByKind(c.scope, c.mask, out.data(), static_cast<int>(out.size()));
        EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + n), c.expect)
            << "scope " << c.scope << " mask " << c.mask;
    }
    // The caller's room bounds the list.
    EXPECT_EQ(s->SelectStocksByKind(3, 0, out.data(), 3), 3);
}

TEST_F(StoreTest, AppendLocalStocksMovesShanghaiIndexes) {
    static const LocalStockEntry entries[2] = {
        {1, {'3', '9', '3', '0', '0', '1'}, 0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 0, 1, 0},
        {3, {'3', '9', '4', '0', '0', '2'}, 0, {'X'}, 0, 2, 1},
    };
    GetCoreHooks().getLocalStockList = [](const LocalStockEntry** out) {
        *out = entries;
        return 2;
    };
    int reloads = 0;
    GetCoreHooks().reloadBlockTables = [&] { ++reloads; };
    // The call for market 1 leaves Shenzhen at 9. The two calls for market 0 end at 9 + 2 = 11 and
    // not 13, since a repeated append replaces the local entries. The block tables are reloaded
    // once over the three calls.
    s->AppendLocalStocks(1, 0);
    EXPECT_EQ(s->GetCount(0), 9);
    s->AppendLocalStocks(0, 0);
    s->AppendLocalStocks(0, 1);
    EXPECT_EQ(s->GetCount(0), 11);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(g_BlockChanged[3], 1);
    const InstrumentRecord* loc = s->GetStockByIndex(9);
    ASSERT_NE(loc, nullptr);
    EXPECT_STREQ(loc->code, "393001");
    EXPECT_EQ(std::string(loc->name, 8), "ABCDEFGH");
    EXPECT_EQ(loc->name[8], 0);
    EXPECT_EQ(+loc->position, 9);
    // 600000 moves from 10 to 11 + 1 = 12, so a running index taken before an append may name
    // another record afterwards.
    EXPECT_EQ(s->GetIndexByCode("600000", 1), 12);
    EXPECT_TRUE(IsLocalStock(loc));
    EXPECT_EQ(s->GetStockCount(0), 11);
}

TEST_F(StoreTest, MarksFromMarkFile) {
    // Exchange lines hold two market digits, the code and the mark: 01600000=3 marks 600000 in
    // market 1. Extended lines put # between market and code.
    env.WriteRaw("mark.dat", "[MARK]\r\n01600000=3\r\n00000001=7\r\n47#IF1202=2\r\n");
    g_HasDS = 1;
    env.AddExt("IF1202", 47);
    s->LoadMarks();
    s->LoadExtMarks();
    EXPECT_EQ(s->GetStockByCode("600000", 1)->mark, 3);
    EXPECT_EQ(s->GetStockByCode("000001", 0)->mark, 7);
    EXPECT_EQ(s->GetStockByCode("000001", 1)->mark, 0);
    EXPECT_EQ(s->FindExtStock(47, "IF1202")->mark, 2);
}

TEST_F(StoreTest, IndexFuturesContractsFollowTheSettlementDay) {
    g_HasDS = 1;
    // Expected are the current month, the next one and the two quarter months after them. February
    // still counts on 20120217, its third Friday; on 20120220 it is gone and April moves in.
    for (const char* c : {"IF1202", "IF1203", "IF1204", "IF1206", "IF1209", "IF1212"})
        env.AddExt(c, 47);
    env.AddExt("IF1205", 31);  // another market: never a contract
    const struct {
        int date;
        std::vector<std::string> expect;
    } cases[] = {
        {20120217, {"IF1202", "IF1203", "IF1206", "IF1209"}},  // settlement day itself
        {20120220, {"IF1203", "IF1204", "IF1206", "IF1209"}},
        {20120401, {"IF1204", "IF1206", "IF1209"}},  // IF1205 is not in market 47
    };
    for (const auto& c : cases) {
        g_DataDate = c.date;
        std::int16_t out[4];
        // A month without an instrument is left out and not replaced: in April the May contract is
        // lacking, so three come back although IF1212 exists.
        const int n = s->GetIndexFuturesContracts(out, 4);
        std::vector<std::string> got;
        for (int i = 0; i < n; ++i)
            got.push_back(Code(s->GetStockByIndex(out[i])));
        EXPECT_EQ(got, c.expect) << c.date;
    }
    g_DataDate = 20120217;
    std::int16_t two[2];
    EXPECT_EQ(s->GetIndexFuturesContracts(two, 2), 2);
}

TEST_F(StoreTest, ExtendedLookupsNeedTheSwitch) {
    g_HasDS = 1;
    for (int i = 0; i < 6; ++i) {
        char code[8];
        std::snprintf(code, sizeof(code), "HK%d", i);
        env.AddExt(code, 31, 2);
    }
    // From 10000 on the index decides, not the market: 47 is passed, yet the record found is in
    // market 31.
    EXPECT_EQ(Code(s->GetStockRecord(47, 10005)), "HK5");
    EXPECT_EQ(Code(s->GetStockByIndex(10005)), "HK5");
    EXPECT_TRUE(s->IsExtStockCode(31, "HK5"));
    EXPECT_EQ(s->GetStockByIndex(10006), nullptr);
    EXPECT_EQ(s->GetStockCount(11), 6);
    // The key is case-sensitive; the whole-store search is not.
    EXPECT_EQ(s->FindExtStock(31, "hk5"), nullptr);
    EXPECT_EQ(Code(s->FindStockByCode("hk5")), "HK5");
    g_HasDS = 0;
    EXPECT_EQ(s->GetStockRecord(47, 10005), nullptr);
    EXPECT_EQ(s->GetStockByIndex(10005), nullptr);
    EXPECT_EQ(s->GetIndexByCode("HK5", 31), -1);
    EXPECT_FALSE(s->IsExtStockCode(31, "HK5"));
}

TEST_F(StoreTest, AddingAnExtendedInstrumentTwiceKeepsOne) {
    g_HasDS = 1;
    InstrumentRecord r{};
    std::strcpy(r.code, "00700");
    r.market = 31;
    r.lotSize = 100;
    // Market and code identify an instrument. The second add returns the first record with the new
    // lot size and time table, but leaves its name empty as first given.
    InstrumentRecord* a = s->AddExtInstrument(r);
    r.lotSize = 500;
    r.timeTable = 3;
    std::strcpy(r.name, "other");
    InstrumentRecord* b = s->AddExtInstrument(r);
    EXPECT_EQ(a, b);
    EXPECT_EQ(s->GetExtCount(), 1);
    // The unary plus passes a copied value, since the gtest macros take their arguments by
    // reference and would otherwise bind to the field itself.
    EXPECT_EQ(+b->lotSize, 500.0f);
    EXPECT_EQ(+b->timeTable, 3);
    EXPECT_EQ(b->name[0], 0);
    r.market = 1;
    EXPECT_EQ(s->AddExtInstrument(r), nullptr);
}

TEST_F(StoreTest, KindTextOfExtendedInstruments) {
    g_HasDS = 1;
    GetCoreHooks().extMarketName = [](int id) { return id == 47 ? std::string("中金所") : std::string(); };
    const struct {
        int market, kind;
        const char* expect;
    } cases[] = {{47, 3, "期货 - 中金所"}, {47, 15, "保留 - 中金所"}, {47, 16, ""}, {47, -1, ""}, {31, 2, ""}};
    for (const auto& c : cases) {
        // The record is never stored, so the text comes from its market and kind fields. Kind 15
        // still has a name, 16 and -1 have none, and a market without a name gives an empty text.
        InstrumentRecord r{};
        r.market = static_cast<std::uint8_t>(c.market);
        r.kind = static_cast<std::int8_t>(c.kind);
        EXPECT_STREQ(GetStockKindText(&r), c.expect) << c.market << "/" << c.kind;
    }
    EXPECT_STREQ(GetStockKindText(nullptr), "");
}

TEST_F(StoreTest, ForwardingWithoutReferenceDataAnswersZero) {
    // GetReferenceData is null in this setup, and the forwarding calls then answer 0, even with a
    // null output pointer.
    const InstrumentRecord* r = s->GetStockByIndex(0);
    float f = 0, t = 0;
    EXPECT_EQ(s->GetSharesAtDate(r, 20120101, &f, &t, 1, 2), 0);
    EXPECT_EQ(s->GetFundInfo(r, nullptr), 0);
    EXPECT_EQ(s->ReloadFundHoldData(), 0);
    EXPECT_EQ(s->GetReferenceData(), nullptr);
}

}  // namespace
