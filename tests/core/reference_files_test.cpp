// Reference files of hq_cache: relations, profiles, Hong Kong and fund files.
#include <gtest/gtest.h>

#include <cstring>

#include "core/blowfish.h"
#include "core/hq_cache_store.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "store_fixture.h"

using storetest::StoreEnv;

namespace {

std::string U16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
template <typename T>
std::string Raw(T v) {
    std::string s(sizeof(T), '\0');
    std::memcpy(s.data(), &v, sizeof(T));
    return s;
}
template <typename T>
T At(const void* p, std::size_t off) {
    T v{};
    std::memcpy(&v, static_cast<const char*>(p) + off, sizeof(T));
    return v;
}

// One 47-byte relation row.
std::string Rel(int market, const char* code) {
    std::string r = U16(market) + std::string(code);
    r.resize(47, '\0');
    return r;
}

std::string Relations(const std::vector<std::vector<std::string>>& groups) {
    std::string out = U16(static_cast<int>(groups.size()));
    for (const auto& g : groups)
        out += U16(static_cast<int>(g.size()));
    for (const auto& g : groups)
        for (const auto& r : g)
            out += r;
    return out;
}

// Enciphers the largest multiple of 8 of the bytes, as the files are stored.
std::string Encipher(std::string bytes, const char* key) {
    const BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>(key), static_cast<std::int16_t>(std::strlen(key)));
    bf.Encrypt(bytes.data(), bytes.size() / 8 * 8);
    return bytes;
}

class RefFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ResetReferenceOptions();
        g_HasDS = 1;
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        holder = std::make_unique<HqCacheDataStore>(env.store.get());
    }
    void TearDown() override { ResetReferenceOptions(); }
    StoreEnv env;
    std::unique_ptr<HqCacheDataStore> holder;
};

}  // namespace

TEST_F(RefFiles, RelationGroupsAreReturnedOnlyBelowMax) {
    env.WriteRaw("hq_cache/relation.dat",
                 Relations({{Rel(0, "000001"), Rel(1, "600000"), Rel(0, "002001")},
                            {Rel(1, "580001"), Rel(1, "600000 ")}}));
    const InstrumentRecord* wb = env.store->GetStockByCode("580001", 1);
    RelationRecord out[8];
    const struct {
        int max;
        int want;
    } cases[] = {{3, 2}, {2, 0}, {8, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(holder->GetRelatedStocks(wb, out, c.max), c.want) << c.max;
    // 600000 is in both groups; the trailing blank of the second is cut.
    const InstrumentRecord* pf = env.store->GetStockByCode("600000", 1);
    EXPECT_EQ(holder->GetRelatedStocks(pf, out, 8), 5);
    EXPECT_STREQ(out[4].code, "600000");
    EXPECT_EQ(holder->GetRelatedStocks(pf, out, 4), 3);  // the second group would reach max
}

TEST_F(RefFiles, InvalidRelationFilesAnswerMinusOne) {
    const InstrumentRecord* r = env.store->GetStockByCode("000001", 0);
    RelationRecord out[4];
    EXPECT_EQ(holder->GetRelatedStocks(r, out, 4), -1);  // missing
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"no groups", U16(0)},
        {"sizes cut", U16(2) + U16(1)},
        {"empty groups", U16(1) + U16(0)},
        {"rows cut", (U16(1) + U16(2) + Rel(0, "000001") + Rel(0, "000002")).substr(0, 60)},
    };
    for (const auto& f : files) {
        env.WriteRaw("hq_cache/relation.dat", f.bytes);
        HqCacheDataStore h(env.store.get());
        EXPECT_EQ(h.GetRelatedStocks(r, out, 4), -1) << f.name;
    }
}

TEST_F(RefFiles, ProfilesNeedWholeRecords) {
    env.WriteRaw("hq_cache/profile.dat", std::string(130, 'a'));
    const void* table = nullptr;
    EXPECT_EQ(holder->GetProfileTable(&table), -1);
    std::string rec(64, 'x');
    rec[0] = 1;
    std::memcpy(&rec[1], "600000", 6);
    env.WriteRaw("hq_cache/profile.dat", rec + rec);
    HqCacheDataStore h(env.store.get());
    EXPECT_EQ(h.GetProfileTable(&table), 2);
    EXPECT_EQ(static_cast<const char*>(table)[16], '\0');
    ProfileRecord out[2];
    EXPECT_EQ(h.GetProfiles(env.store->GetStockByCode("600000", 1), out, 1), 1);
}

TEST_F(RefFiles, HongKongFilesAreDecipheredAndParsedInMemory) {
    env.AddExt("00700", 31, 2);
    env.AddExt("12345", 32, 3);
    env.WriteRaw("hq_cache/hkcwdata.dat", Encipher("00700||5|3|200|300|6|7|8|9|\r\n99999|1|2|3|4|5|6|7|8|9|\r\n",
                                                   kDefaultFinanceKey));
    env.WriteRaw("hq_cache/hkqzinfo.dat", Encipher("12345|7|20120301|1.5|2|3|4|C|P|9|\r\n", kDefaultFinanceKey));
    env.WriteRaw("hq_cache/hkqxinfo.dat",
                 Encipher("00700|20110516|" + plat::Utf8ToGbk("派息") + "|0.9|1.2|\r\n", kDefaultFinanceKey));
    holder->LoadHkFiles();
    const InstrumentRecord* t = env.store->FindExtStock(31, "00700");
    EXPECT_FLOAT_EQ(At<float>(t, 112), 0.0f);  // empty field 1
    EXPECT_EQ(At<std::int32_t>(t, 84), 5);
    EXPECT_FLOAT_EQ(At<float>(t, 200), 2.0f);
    EXPECT_FLOAT_EQ(At<float>(t, 204), 9.0f);
    const InstrumentRecord* w = env.store->FindExtStock(32, "12345");
    EXPECT_FLOAT_EQ(At<float>(w, 112), 7.0f);
    EXPECT_EQ(At<std::int16_t>(w, 82), 'C');
    EXPECT_EQ(At<std::int16_t>(w, 80), 'P');
    ExtDividendRecord div[2];
    ASSERT_EQ(holder->GetFundRecords(t, div, 2), 1);
    EXPECT_EQ(+div[0].date, 20110516);
    EXPECT_EQ(plat::GbkToUtf8(div[0].text), "派息");
    EXPECT_FLOAT_EQ(div[0].factor, 0.9f);
    // Nothing deciphered is left on disk.
    for (const char* n : {"hkcwdata.txt", "hkqzinfo.txt", "hkqxinfo.txt"})
        EXPECT_FALSE(plat::FileExists(env.home() + "hq_cache/" + n)) << n;
}

TEST_F(RefFiles, FundDividendTextsAndTables) {
    g_HasFundMarket = 1;
    env.AddExt("150001", 33, 8);
    std::string info(79, '\0');
    std::memcpy(info.data(), "150001", 6);
    env.WriteRaw("hq_cache/fundinfo.dat", Encipher(info, kDefaultFundDataKey));
    auto div = [](float cash, float ratio, std::uint32_t date) {
        std::string r("150001\0", 7);
        return r + Raw(cash) + Raw(ratio) + Raw(date);
    };
    env.WriteRaw("hq_cache/funddiv.dat",
                 Encipher(div(0.5f, 1.0f, 20120105) + div(0, 0.5f, 20120106) + div(0.2f, 2, 20120107),
                          kDefaultFundDataKey));
    std::string hold(199, '\0');
    std::memcpy(hold.data(), "150001", 6);
    env.WriteRaw("hq_cache/fundhold.dat", Encipher(hold, kDefaultFundDataKey));
    holder->LoadFundFiles();
    const InstrumentRecord* f = env.store->FindExtStock(33, "150001");
    EXPECT_EQ(At<std::uint16_t>(f, 80), 1);
    EXPECT_EQ(At<std::uint16_t>(f, 82), 1);
    ExtDividendRecord out[4];
    ASSERT_EQ(holder->GetFundRecords(f, out, 4), 3);
    EXPECT_EQ(plat::GbkToUtf8(out[0].text), "派现比例:0.50");
    EXPECT_EQ(plat::GbkToUtf8(out[1].text), "合并比例:0.50");
    EXPECT_EQ(plat::GbkToUtf8(out[2].text), "派现比例:0.20,分拆比例:2.00");
    EXPECT_EQ(g_FundInfo.count, 1);
    EXPECT_EQ(g_FundHolders.count, 1);

    // Fund bars: backward adds the cash and multiplies by the split from the event on.
    BarRecord bars[2] = {};
    bars[0].date = 20120104;
    bars[0].close = 1.0f;
    bars[1].date = 20120107;
    bars[1].close = 1.0f;
    holder->AdjustFundBars(f, bars, 0, 1, 2, 2, 4);
    EXPECT_FLOAT_EQ(bars[0].close, 1.0f);
    EXPECT_NEAR(bars[1].close, (1.0f + 0.002f) * 2.0f * 0.5f * (1.0f + 0.005f) / (1.0f + 0.005f), 0.02f);
}

TEST_F(RefFiles, HongKongBarsUseTheCumulativeFactors) {
    env.AddExt("00700", 31, 2);
    env.WriteRaw("hq_cache/hkcwdata.dat", Encipher("00700|1|1|1|1|1|1|1|1|1|\r\n", kDefaultFinanceKey));
    env.WriteRaw("hq_cache/hkqxinfo.dat", Encipher("00700|20120105|x|0.5|1|\r\n", kDefaultFinanceKey));
    holder->LoadHkFiles();
    const InstrumentRecord* t = env.store->FindExtStock(31, "00700");
    BarRecord bars[2] = {};
    bars[0].date = 20120104;
    bars[0].close = 10.0f;
    bars[1].date = 20120105;
    bars[1].close = 4.0f;
    holder->AdjustHkBars(t, bars, 0, 1, 2, 1, 4);
    // F0 = 1, C0 = 0, F = 0.5, C = 1: p = p / 0.5 - 1 / 0.5.
    EXPECT_FLOAT_EQ(bars[0].close, 18.0f);
    EXPECT_FLOAT_EQ(bars[1].close, 4.0f);
}

TEST_F(RefFiles, ExtendedCodeLists) {
    g_DZVersion = 1;
    env.WriteRaw("hq_cache/dzcode.ini", "a,b,DZ000001,d,42\r\n");
    env.WriteRaw("hq_cache/code2gp.dat", "x|y|IF|1|600000|\r\nx|y|if|0|000001|\r\nx|y||0|000002|\r\n");
    holder->LoadFundExtras();
    holder->LoadCode2gp();
    EXPECT_EQ(holder->GetCode2gpCount(), 1);  // IF and if are one code
    std::int16_t idx[4];
    EXPECT_EQ(holder->GetFuturesInfo("IF1203", idx, 4), 2);
    EXPECT_EQ(idx[0], env.store->GetIndexByCode("600000", 1));
    g_Code2gpCountOverride = 7;
    EXPECT_EQ(holder->GetCode2gpCount(), 7);
}
