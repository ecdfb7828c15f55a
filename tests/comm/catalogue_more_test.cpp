// The rest of the catalogue: bodies as the host receives them (laid out by hand
// from the request tables), and the builders that answer from local data.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/request_catalogue.h"
#include "comm/request_ids.h"
#include "comm_fixture.h"
#include "core/bar_files.h"
#include "core/core_hooks.h"
#include "core/dates.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/local_cache.h"
#include "core/store_fixture.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using B = commtest::BodyBuilder;

InstrumentRecord Inst(const char* code, int market) { return commtest::KeyRecord(code, market); }

// A local delisted instrument "394001" whose host record names Shanghai 600123.
const LocalStockEntry kLocalList[1] = {{2, {'3', '9', '4', '0', '0', '1'}, 0, {}, 0, 1, 0}};
std::uint8_t g_DelistedRecord[320];

class CatalogueMoreTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"399001", "深证成指", 9000.0f}, {"159901", "深100ETF", 1.5f}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}});
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        ResetCatalogueHooks();
        saved_ = {g_NetBatchSize, g_DataDate, g_MainHostOnline, g_Level2Mode, g_ZFPeriod};
        g_MainHostOnline = 1;
        host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
            return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, {}), 0}};
        });
        std::memset(g_DelistedRecord, 0, sizeof g_DelistedRecord);
        std::memcpy(g_DelistedRecord, "394001", 6);
        g_DelistedRecord[16] = 1;
        std::memcpy(g_DelistedRecord + 18, "600123", 6);
    }
    void TearDown() override {
        g_NetBatchSize = saved_[0];
        g_DataDate = saved_[1];
        g_MainHostOnline = saved_[2];
        g_Level2Mode = saved_[3];
        g_ZFPeriod = saved_[4];
        g_BrokerEdition = g_BrokerEdition2 = 0;
        ResetCatalogueHooks();
        CommTest::TearDown();
        ResetLoginSession();
    }
    void KeepDelisted() {
        GetCoreHooks().getLocalStockList = [](const LocalStockEntry** out) {
            *out = kLocalList;
            return 1;
        };
        GetCoreHooks().findDelisted = [](const char* code) -> const std::uint8_t* {
            return std::memcmp(code, "394001", 6) == 0 ? g_DelistedRecord : nullptr;
        };
    }
    void Level2Login(std::uint8_t second, std::uint16_t word, const char* account) {
        g_Level2Mode = 1;
        GetCatalogueHooks().userCommLogin = [=](UserCommLogin& who) {
            who.level[0] = 3;
            who.level[1] = second;
            who.moduleWord = word;
            who.account = account;
            return true;
        };
    }
    // Sends one request the way a unit does and waits for its reply; the
    // builder's result.
    int Sent(const std::function<int()>& send) {
        g_RequestSeqId = NextRequestId(&counter_, 6);
        g_RequestTag = 60;
        const std::size_t before = frame.replies.size();
        const int r = send();
        commtest::PumpUntil([&] { return frame.replies.size() > before; }, 3000);
        return r;
    }
    InstrumentRecord* Stored(const char* code, int market) { return env.store->GetStockByCode(code, market); }

    storetest::StoreEnv env;
    std::array<int, 5> saved_{};
    std::uint16_t counter_ = 0;
};

TEST_F(CatalogueMoreTest, BodiesAsTheHostReceivesThem) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    KeepDelisted();
    g_ZFPeriod = 5;
    g_NetBatchSize = 140;
    const InstrumentRecord delisted = Inst("394001", 0);
    InstrumentRecord* sz = Stored("000001", 0);
    ASSERT_NE(sz, nullptr);
    const std::uint8_t criteria[9] = {4, 3, 2, 1, 0xF4, 1, 0, 0, 9};
    const Bytes orders = B().u8(0).txt("000001").u32(77).u8(1).txt("600000").u32(0).v;
    const Bytes keys = B().u8(0).txt("000001").u8(1).txt("600000").v;
    const std::string broker = plat::Utf8ToGbk("屿汀金晶");
    ASSERT_EQ(broker.size(), 8u);
    const struct {
        const char* name;
        std::function<void()> setup;
        std::function<int()> send;
        int result;
        Bytes body;
    } cases[] = {
        {"1343 older host", [] { g_HostNewProtocol = 0; }, [&] { return rb.ReqRankingBoards(3, 7, criteria); }, 1,
         B().u16(1343).u8(3).u16(5).zero(6).u8(7).v},
        {"1343 without criteria", [] { g_HostNewProtocol = 1; }, [&] { return rb.ReqRankingBoards(3, 7, nullptr); }, 1,
         B().u16(1343).u8(3).u16(5).zero(6).u8(7).v},
        {"1344", [] { g_HostNewProtocol = 1; }, [&] { return rb.ReqRankingBoards(3, 7, criteria); }, 1,
         B().u16(1344).u8(3).u16(5).u16(2).u32(0x01020304).u32(500).u8(9).zero(11).u8(7).v},
        {"1390 stamped entries", [] { g_HostNewProtocol = 1; },
         [&] { return rb.SendStockList(orders.data(), 2, 1390, 11); }, 1, B().u16(1390).u16(2).bytes(orders).v},
        {"1398 keys", [] { g_HostNewProtocol = 1; }, [&] { return rb.SendStockList(keys.data(), 2, 1398, 7); }, 1,
         B().u16(1398).u16(2).bytes(keys).v},
        {"4044", [] {}, [&] { return rb.ReqDayStats(sz, 340); }, 1,
         B().u16(4044).u8(0).txt("000001").u8(0).u16(340).zero(10).v},
        {"4080", [] { g_Level2Mode = 0; },
         [&] { return rb.ReqModuleQuery(1, 0x11223344, 5, 6, "MODNAME", "123", "4567"); }, 1,
         B().u16(4080).u8(1).u32(0x11223344).u16(5).u16(6).txt("MODNAME").zero(3).zero(1).u32(123).u32(4567).zero(30).v},
        {"4080 Level-2", [&] { Level2Login(0x47, 0x0102, "L2USER01"); },
         [&] { return rb.ReqModuleQuery(1, 2, 3, 4, "M", "9", nullptr); }, 1,
         B().u16(4080).u8(1).u32(2).u16(3).u16(4).txt("M").zero(9).zero(1).u32(9).u32(0).u16(0x0102)
             .txt("L2USER01").zero(20).v},
        {"4093", [] {}, [&] { return rb.ReqSignalTable(1, 2, 3); }, 1, B().u16(4093).u32(1).u32(2).u32(3).zero(32).v},
        {"4059 broker edition", [] { g_Level2Mode = 0; g_BrokerEdition2 = 1; },
         [&] { return rb.ReqVersionCheck("qova", 5.81f, 2); }, 1,
         B().u16(4059).txt("qova").zero(7).f32(5.81f).u8(1).u8(0).u8(0).txt(broker).zero(3).u8(2).v},
        {"4059 Level-2", [&] { g_BrokerEdition2 = 1; Level2Login(0x47, 0, "L2USER01"); },
         [&] { return rb.ReqVersionCheck("qova", 5.81f, 1); }, 1,
         B().u16(4059).txt("qova").zero(7).f32(5.81f).u8(0).u8('T').u8(0x47).txt("L2USER01").zero(3).u8(2).v},
        {"1321", [] { g_Level2Mode = 0; }, [&] { return rb.ReqAnalysisData(sz, 140, 280, 4, 1); }, 0,
         B().u16(1321).u16(0).txt("000001").u16(4).u16(1).u16(140).u16(280).v},
        {"1323 delisted", [] {}, [&] { return rb.ReqAnalysisData(&delisted, 0, 140, 4, 1); }, 0,
         B().u16(1323).u16(1).txt("600123").u16(0).u16(140).v},
    };
    for (const auto& c : cases) {
        c.setup();
        const std::size_t before = host.RequestCount();
        ASSERT_EQ(Sent(c.send), c.result) << c.name;
        ASSERT_TRUE(host.WaitForRequests(before + 1, 5000)) << c.name;
        EXPECT_EQ(host.Requests().back().body, c.body) << c.name;
    }
}

// The builders of the login, quote, minute and tick families, with the choices
// the host flags and the instrument class make.
TEST_F(CatalogueMoreTest, BodiesOfTheLoginQuoteMinuteAndTickFamilies) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_ZFPeriod = 3;
    g_SessionXorTable[5] = 0x5D;
    InstrumentRecord* sz = Stored("000001", 0);
    InstrumentRecord* fund = Stored("159901", 0);
    InstrumentRecord* sh = Stored("600000", 1);
    ASSERT_TRUE(sz && fund && sh);
    QuoteRecord q{};
    g_pStockDataManager->GetCurrentQuote(sh, &q);
    q.stamp = 0x01020304;
    g_pStockDataManager->SetCurrentQuote(1, sh->position, &q, nullptr);
    const Bytes keys = B().u8(1).txt("600000").u8(0).txt("000009").v;
    const Bytes stamped = B().u8(1).txt("600000").u32(9).v;
    auto flags = [](int newer, int minutes) {
        return [=] {
            g_HostNewProtocol = newer;
            g_HostNewMinuteProtocol = minutes;
        };
    };
    const struct {
        const char* name;
        std::function<void()> setup;
        std::function<int()> send;
        Bytes body;
    } cases[] = {
        {"30", [] {}, [&] { return rb.ReqUserCheck("GUEST", "secret"); },
         B().u16(30).txt("GUEST").zero(7).zero(1).txt("secret").zero(6).zero(5).v},
        {"4059", [] { g_Level2Mode = 0; }, [&] { return rb.ReqVersionCheck("qova", 5.81f, 1); },
         B().u16(4059).txt("qova").zero(7).f32(5.81f).u8(0).zero(13).u8(2).v},
        {"1104", [] {}, [&] { return rb.ReqCodeTablePage(1, 1000); }, B().u16(1104).u16(1).u16(1000).v},
        {"16", [] {}, [&] { return rb.ReqBaseBlocks(2, keys.data()); }, B().u16(16).u16(2).bytes(keys).v},
        {"15", [] {}, [&] { return rb.ReqGbbq(2, keys.data()); }, B().u16(15).u16(2).bytes(keys).v},
        {"709", [] {}, [&] { return rb.ReqFileInfo("zhb.zip"); }, B().u16(709).txt("zhb.zip").zero(33).v},
        {"1318 one instrument, its stamp", [] {}, [&] { return rb.ReqQuote(sh); },
         B().u16(1318).u16(1).u8(1).txt("600000").u32(0x01020304).v},
        {"1318 from keys, unknown stamp 0", [] {}, [&] { return rb.ReqQuoteList(keys.data(), 2); },
         B().u16(1318).u16(2).u8(1).txt("600000").u32(0x01020304).u8(0).txt("000009").u32(0).v},
        {"1341", flags(0, 0), [&] { return rb.ReqSortedQuotes(6, 14, 80, 80, 1); },
         B().u16(1341).u16(6).u16(14).u16(80).u16(80).u16(1).u16(3).zero(6).v},
        {"1396", flags(1, 1), [&] { return rb.ReqSortedQuotes(6, 14, 80, 80, 1); },
         B().u16(1396).u16(6).u16(14).u16(80).u16(80).u16(1).u16(3).zero(6).v},
        {"1342", flags(0, 0), [&] { return rb.ReqQuotesByList(keys.data(), 2); },
         B().u16(1342).u16(3).zero(6).u16(2).bytes(keys).v},
        {"1397", flags(1, 1), [&] { return rb.ReqQuotesByList(keys.data(), 2); },
         B().u16(1397).u16(3).zero(6).u16(2).bytes(keys).v},
        {"1319", [] {}, [&] { return rb.ReqOrderQueue(stamped.data(), 1, false); }, B().u16(1319).u16(1).bytes(stamped).v},
        {"1319 with the session byte", [] {}, [&] { return rb.ReqOrderQueue(stamped.data(), 1, true); },
         B().u16(1319).u16(1).bytes(stamped).u8(0x5D).v},
        {"1309", flags(0, 0), [&] { int n = 0; return rb.ReqMinuteData(sz, &n, nullptr, nullptr); },
         B().u16(1309).u16(0).txt("000001").u16(0).u16(0).v},
        {"1335", flags(1, 1), [&] { int n = 0; return rb.ReqMinuteData(sz, &n, nullptr, nullptr); },
         B().u16(1335).u16(0).txt("000001").u16(0).u16(0).v},
        {"1326 three-decimal fund", flags(1, 1), [&] { int n = 0; return rb.ReqMinuteData(fund, &n, nullptr, nullptr); },
         B().u16(1326).u16(0).txt("159901").u16(0).u16(0).v},
        {"4020", flags(0, 0), [&] { return rb.ReqHisMinuteData(sh, 20261218); },
         B().u16(4020).u32(20261218).u8(1).txt("600000").v},
        {"4075", flags(1, 1), [&] { return rb.ReqHisMinuteData(sh, 20261218); },
         B().u16(4075).u32(20261218).u8(1).txt("600000").v},
        {"4036", flags(1, 1), [&] { return rb.ReqHisMinuteData(fund, 20261218); },
         B().u16(4036).u32(20261218).u8(0).txt("159901").v},
        {"1327", [] {}, [&] { return rb.ReqTicks(sh, 1000, 500, false); },
         B().u16(1327).u16(1).txt("600000").u16(1000).u16(500).v},
        {"4037", [] {}, [&] { return rb.ReqTicks(sh, 0, 1000, true); },
         B().u16(4037).u16(1).txt("600000").u16(0).u16(1000).v},
        {"4021", [] {}, [&] { return rb.ReqHisTicks(sz, 20261218, 2, 3); },
         B().u16(4021).u32(20261218).u16(0).txt("000001").u16(2).u16(3).v},
        {"4038 three-decimal fund", [] {}, [&] { return rb.ReqHisTicks(fund, 20261218, 2, 3); },
         B().u16(4038).u32(20261218).u16(0).txt("159901").u16(2).u16(3).v},
        {"1307", [] {}, [&] { return rb.ReqIntradayStats(1307, sz); }, B().u16(1307).u16(0).txt("000001").v},
        {"1380", [] {}, [&] { return rb.ReqIntradayStats(1380, sh); }, B().u16(1380).u16(1).txt("600000").v},
    };
    for (const auto& c : cases) {
        c.setup();
        const std::size_t before = host.RequestCount();
        ASSERT_EQ(Sent(c.send), 1) << c.name;
        ASSERT_TRUE(host.WaitForRequests(before + 1, 5000)) << c.name;
        EXPECT_EQ(host.Requests().back().body, c.body) << c.name;
    }
}

TEST_F(CatalogueMoreTest, RefusedWithoutSending) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    KeepDelisted();
    const Bytes keys = B().u8(0).txt("000001").v;
    std::vector<std::uint8_t> many(11 * 200, 0);
    InstrumentRecord unknown = Inst("394002", 0);
    const InstrumentRecord delisted = Inst("394001", 0);
    BarRecord bars[10];
    const struct {
        const char* name;
        std::function<int()> send;
        int result;
    } cases[] = {
        {"stock list on an older host", [&] { g_HostNewProtocol = 0; return rb.SendStockList(keys.data(), 1, 1398, 7); }, 0},
        {"stock list of another code", [&] { g_HostNewProtocol = 1; return rb.SendStockList(keys.data(), 1, 1318, 7); }, 0},
        {"stock list past the buffer", [&] { g_HostNewProtocol = 1; return rb.SendStockList(many.data(), 200, 1390, 11); }, 0},
        {"delisted, not day bars", [&] { return rb.ReqAnalysisData(&delisted, 0, 140, 5, 1, bars); }, 0},
        {"delisted without its record", [&] { return rb.ReqAnalysisData(&unknown, 0, 140, 4, 1); }, 0},
        {"day stats of no instrument", [&] { return rb.ReqDayStats(nullptr, 10); }, 0},
    };
    // "394002" is delisted by its code too (the local list holds instruments).
    const std::size_t before = host.RequestCount();
    for (const auto& c : cases) EXPECT_EQ(c.send(), c.result) << c.name;
    commtest::PumpFor(100);
    EXPECT_EQ(host.RequestCount(), before);
}

std::vector<BarRecord> DayBars(int n, int lastDate) {
    std::vector<BarRecord> v(static_cast<std::size_t>(n));
    int d = lastDate;
    for (int i = n - 1; i >= 0; --i) {
        BarRecord& b = v[static_cast<std::size_t>(i)];
        b = BarRecord{};
        b.date = static_cast<std::uint32_t>(d);
        b.open = 10.0f + 0.1f * static_cast<float>(i);
        b.high = b.open + 0.5f;
        b.low = b.open - 0.5f;
        b.close = b.open + 0.2f;
        b.volume = static_cast<std::uint32_t>(1000 + i);
        b.amount = 1.0e5f;
        d = GetPrevWeekday(d);
    }
    return v;
}

TEST_F(CatalogueMoreTest, AnalysisDataFromLocalFilesAndTheDayCache) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    InstrumentRecord* sz = Stored("000001", 0);
    ASSERT_NE(sz, nullptr);
    const std::size_t before = host.RequestCount();

    // Off line: the newest bars of the local day file, skipping `first`.
    // The file form keeps prices as u32 hundredths.
    std::vector<BarRecord> local = DayBars(6, 20261218);
    for (std::size_t i = 0; i < local.size(); ++i) {
        const std::uint32_t close = static_cast<std::uint32_t>(1000 + 10 * i), open = 990, high = 1100, low = 900;
        std::memcpy(&local[i].open, &open, 4);
        std::memcpy(&local[i].high, &high, 4);
        std::memcpy(&local[i].low, &low, 4);
        std::memcpy(&local[i].close, &close, 4);
    }
    ASSERT_TRUE(plat::CreateFolders(plat::FolderOf(DayFilePath(0, "000001"))));
    ASSERT_EQ(SaveDayBarsToFile(DayFilePath(0, "000001"), local.data(), 6), 1);
    g_MainHostOnline = 0;
    BarRecord out[10] = {};
    ASSERT_EQ(rb.ReqAnalysisData(sz, 1, 3, 4, 1, out), 3);
    EXPECT_EQ(+out[0].date, local[2].date);
    EXPECT_EQ(+out[2].date, local[4].date);
    EXPECT_NEAR(+out[2].close, 10.40, 0.006);
    // Nothing left before them: nothing to serve, and nothing was sent.
    EXPECT_EQ(rb.ReqAnalysisData(sz, 6, 3, 4, 1, out), -1);

    // On line: one whole block of the day-bar cache, today's bar brought up to the quote.
    g_MainHostOnline = 1;
    g_NetBatchSize = 10;
    g_DataDate = 20261223;
    const std::vector<BarRecord> cached = DayBars(10, g_DataDate);
    WriteBarCache("000001", 0, cached.data(), 10, 4, 1);
    QuoteRecord q{};
    g_pStockDataManager->GetCurrentQuote(sz, &q);
    q.open = 9.9f;
    q.high = 10.5f;
    q.low = 0.0f;  // no low yet: the current price stands in
    q.last = 10.2f;
    q.volume = 12345;
    g_pStockDataManager->SetCurrentQuote(0, sz->position, &q, nullptr);
    double storedVolume = -1;
    GetCatalogueHooks().storeBarVolume = [&](const InstrumentRecord*, BarRecord* bar, const QuoteRecord&, double v,
                                             int) {
        storedVolume = v;
        bar->volume = static_cast<std::uint32_t>(v);
    };
    ASSERT_EQ(rb.ReqAnalysisData(sz, 0, 10, 4, 1, out), 10);
    EXPECT_EQ(+out[0].date, cached[0].date);
    EXPECT_EQ(+out[9].date, static_cast<std::uint32_t>(g_DataDate));
    EXPECT_FLOAT_EQ(+out[9].open, 9.9f);
    EXPECT_FLOAT_EQ(+out[9].high, 10.5f);
    EXPECT_FLOAT_EQ(+out[9].low, 10.2f);
    EXPECT_FLOAT_EQ(+out[9].close, 10.2f);
    EXPECT_EQ(+out[9].volume, 12345u);
    EXPECT_EQ(storedVolume, 12345.0);
    EXPECT_FLOAT_EQ(+out[8].close, cached[8].close);  // older bars as cached
    EXPECT_EQ(host.RequestCount(), before);

    // A block the cache does not hold goes to the host.
    EXPECT_EQ(Sent([&] { return rb.ReqAnalysisData(sz, 10, 10, 4, 1, out); }), 0);
    ASSERT_TRUE(host.WaitForRequests(before + 1, 5000));
    EXPECT_EQ(host.Requests().back().code(), 1321);
}

TEST_F(CatalogueMoreTest, DayStatsAnsweredWhileTheFileIsCurrent) {
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_DataDate = 20261223;  // a Wednesday
    InstrumentRecord* sz = Stored("000001", 0);
    InstrumentRecord* sh = Stored("600000", 1);
    ASSERT_TRUE(sz && sh);
    const std::string szPath = DataFolder() + "sz/eday/sz000001.cah";
    const std::string shPath = DataFolder() + "sh/eday/sh600000.cah";
    EXPECT_EQ(DayStatCachePath(0, sz->code), szPath);
    EXPECT_EQ(DayStatCachePath(1, sh->code), shPath);
    auto records = [](std::initializer_list<std::uint32_t> dates) {
        std::string s;
        for (std::uint32_t d : dates) {
            std::string rec(88, '\x11');
            std::memcpy(rec.data(), &d, 4);
            s += rec;
        }
        return s;
    };
    ASSERT_TRUE(plat::CreateFolders(plat::FolderOf(szPath)));
    ASSERT_TRUE(plat::CreateFolders(plat::FolderOf(shPath)));
    // Tuesday's record: the next weekday is the data date.
    ASSERT_TRUE(plat::WriteFileReplace(szPath, records({20261221, 20261222})));
    const std::size_t before = host.RequestCount();
    EXPECT_EQ(rb.ReqDayStats(sz, 340), 1);
    ASSERT_NE(g_pStockDataManager->GetStockDetail(0, sz->position), nullptr);
    EXPECT_EQ(g_pStockDataManager->GetStockDetail(0, sz->position)->pad204, 1);
    ASSERT_TRUE(plat::DeleteFile(szPath));
    EXPECT_EQ(rb.ReqDayStats(sz, 340), 1);  // the detail flag answers now
    commtest::PumpFor(50);
    EXPECT_EQ(host.RequestCount(), before);

    // Monday's record is a day behind; a file shorter than a record holds none.
    const struct {
        const char* name;
        std::string bytes;
    } stale[] = {{"a day behind", records({20261221})}, {"shorter than a record", std::string(50, '\0')}};
    for (const auto& c : stale) {
        ASSERT_TRUE(plat::WriteFileReplace(shPath, c.bytes)) << c.name;
        const std::size_t n = host.RequestCount();
        EXPECT_EQ(Sent([&] { return rb.ReqDayStats(sh, 20); }), 1) << c.name;
        ASSERT_TRUE(host.WaitForRequests(n + 1, 5000)) << c.name;
        EXPECT_EQ(host.Requests().back().body, B().u16(4044).u8(1).txt("600000").u8(0).u16(20).zero(10).v) << c.name;
        EXPECT_EQ(g_pStockDataManager->GetStockDetail(1, sh->position)->pad204, 0) << c.name;
    }
}

}  // namespace
