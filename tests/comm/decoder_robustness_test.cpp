// Every reply decoder of the main host against hostile bodies: each cut of a
// valid body, seeded random bodies and valid bodies with counts and lengths
// patched to extreme values. A decoder must stay inside its buffers (the
// sanitizer build checks that), return counts within the caller's room and give
// the same result whatever lies in the reply area after the body (a difference
// means it read past the body).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "comm/base_merge.h"
#include "comm/comm_globals.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/reply_decoders.h"
#include "comm/reply_framing.h"
#include "comm/request_ids.h"
#include "comm/sysdata_download.h"
#include "comm/host_connection.h"
#include "core/sysdata_update.h"
#include "comm/wire.h"
#include "comm_fixture.h"
#include "core/globals.h"
#include "core/local_cache.h"
#include "core/store_fixture.h"
#include "decoder_sweep.h"
#include "hostsim/synthetic_market.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace {

using sweep::Bytes;
using sweep::Outcome;

class DecoderRobustnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"000002", "万科A", 20.0f}, {"399001", "深证成指", 9000.0f}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}, {"000001", "上证指数", 3000.0f}});
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        DecoderHooks() = {};
        GetMainFrameReplyHooks() = {};
        ResetMarketEvents();
        inst = env.store->GetStockByCode("000001", 0);
        index = env.store->GetStockByCode("000001", 1);
        ASSERT_TRUE(inst && index);
    }
    void TearDown() override {
        ResetLoginSession();
        DecoderHooks() = {};
        GetMainFrameReplyHooks() = {};
        ResetMarketEvents();
        g_HostNewProtocol = 0;
        g_MainFrameReady = 0;
    }
    void Put(const Bytes& body, std::uint8_t fill) {
        std::memset(g_MainReplyBody, fill, sizeof g_MainReplyBody);
        if (!body.empty()) std::memcpy(g_MainReplyBody, body.data(), body.size());
        ReplyHeader h{};
        h.unpackedLength = static_cast<std::uint16_t>(body.size());
        h.bodyLength = h.unpackedLength;
        std::memcpy(ReplyHeaderArea(0), &h, sizeof h);
    }
    void Sweep(const std::vector<sweep::Decoder>& table) {
        for (const auto& d : table) sweep::Run(d, [this](const Bytes& b, std::uint8_t fill) { Put(b, fill); });
    }
    storetest::StoreEnv env;
    InstrumentRecord* inst = nullptr;
    InstrumentRecord* index = nullptr;
};

// Seeds shaped like the replies: small counts at the usual places, rows after.
Bytes FullRows(int n) {
    Bytes b{static_cast<std::uint8_t>(n), 0};
    const char* codes[] = {"000001", "600000", "000002"};
    for (int i = 0; i < n; ++i) {
        Bytes row = commtest::FullQuoteRowBytes(i == 1 ? 1 : 0, codes[i % 3], 100.0f + i);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}
// 4044: key, count at +18, length at +20, records from +24.
Bytes DayStatBody(std::uint8_t market, const char* code, int count, std::uint32_t length) {
    commtest::BodyBuilder b;
    b.u8(market).txt(code).zero(11).u16(static_cast<std::uint16_t>(count)).u32(length);
    b.bytes(sweep::RandomBytes(length, static_cast<std::uint32_t>(count) + 40));
    return b.v;
}
std::vector<Bytes> CountSeeds(std::initializer_list<int> at, std::size_t rows = 300) {
    return sweep::CountSeeds(at, rows, 11, 5);
}

TEST_F(DecoderRobustnessTest, QuoteFamilyDecodersStayInsideBodyAndRoom) {
    std::vector<sweep::Decoder> table = {
        {"1318 list", {FullRows(3), FullRows(1)}, [](Outcome& o) {
             FullQuoteRow rows[3] = {};
             const int n = DecodeQuoteList(rows, 3);
             o.Check(n >= 0 && n <= 0xFFFF, n);
             o.Add(rows, sizeof rows);
         }},
        {"1318 one", {FullRows(1)}, [this](Outcome& o) {
             QuoteRecord q{};
             QuoteExtRecord e{};
             const int n = DecodeQuoteOne(inst, &q, &e);
             o.Check(n == 0 || n == 1, n);
             o.Add(&q, sizeof q);
         }},
        {"1341 rows old", CountSeeds({2}), [](Outcome& o) {
             g_HostNewProtocol = 0;
             ListQuoteRow rows[3] = {};
             o.Check(sweep::Within(DecodeQuoteRows(rows, 3), 3), 0);
             o.Add(rows, sizeof rows);
         }},
        {"1396 rows new", CountSeeds({2}), [](Outcome& o) {
             g_HostNewProtocol = 1;
             ListQuoteRow rows[3] = {};
             o.Check(sweep::Within(DecodeQuoteRows(rows, 3), 3), 0);
             o.Add(rows, sizeof rows);
             g_HostNewProtocol = 0;
         }},
        {"1319 queues", CountSeeds({0}), [](Outcome& o) {
             for (int newer : {0, 1}) {
                 g_HostNewProtocol = newer;
                 OrderQueueRow rows[2] = {};
                 o.Check(sweep::Within(DecodeOrderQueue(rows, 2), 2), newer);
                 o.Add(rows, sizeof rows);
             }
             g_HostNewProtocol = 0;
         }},
        {"1390/1395/1398 lists", CountSeeds({0, 2}), [](Outcome& o) {
             for (int code : {1390, 1395, 1398}) {
                 std::int16_t list[3] = {};
                 o.Check(sweep::Within(DecodeStockListData(code, list, 3), 3), code);
                 o.Add(list, sizeof list);
                 const int all = DecodeStockListData(code, nullptr, 0);
                 o.Check(all >= 0, code);
                 o.Add(&all, sizeof all);
             }
         }},
        {"4029 day quotes", CountSeeds({0}), [](Outcome& o) {
             const int n = DecodeDayQuotes();
             o.Check(n >= 0, n);
             o.Add(&n, sizeof n);
         }},
        {"1322 cdp", {sweep::RandomBytes(40, 3), sweep::RandomBytes(20, 4)}, [this](Outcome& o) {
             CdpRecord c{};
             const int n = DecodeCdpData(inst, &c);
             o.Check(n == 0 || n == 1, n);
             o.Add(&c, sizeof c);
         }},
        {"1343 ranking", {sweep::Counted(0, 3, 3000, 5), sweep::Counted(0, 20, 600, 6)}, [](Outcome& o) {
             RankingBoard boards[kRankingBoards] = {};
             const int n = DecodeRankingBoards(boards);
             o.Check(n == 0 || n == 1, n);
             for (const auto& b : boards) o.Check(b.count <= kRankingRowsKept, static_cast<int>(b.count));
             o.Add(boards, sizeof boards);
         }},
        {"4051 popularity", {sweep::Counted(12, 3, 500, 7), sweep::Counted(40, 3, 500, 8)}, [](Outcome& o) {
             PopularityReply p;
             const int n = DecodePopularity(&p);
             o.Check(n == 0 || n == 1, n);
             for (int c : p.count) o.Check(c >= 0 && c <= kPopularityRows, c);
             o.Add(p.count, sizeof p.count);
             o.Add(p.index, sizeof p.index);
             o.Add(p.hostName.data(), p.hostName.size());
             o.Add(p.text.data(), p.text.size());
         }},
        {"1379 events", CountSeeds({0}), [](Outcome& o) {
             std::uint8_t out[3 * 32] = {};
             o.Check(sweep::Within(DecodeMarketEvents(out, 3), 3), 0);
             o.Add(out, sizeof out);
             const int all = DecodeMarketEvents(nullptr, 0);
             o.Add(&all, sizeof all);
         }},
        {"4080 modules", CountSeeds({0}, 800), [](Outcome& o) {
             std::uint8_t out[2 * 372] = {};
             int total = -1;
             o.Check(sweep::Within(DecodeModuleQuery(out, 2, &total), 2), total);
             o.Add(out, sizeof out);
             o.Add(&total, sizeof total);
         }},
        {"4093 signals", {sweep::RandomBytes(120, 9)}, [](Outcome& o) {
             std::uint8_t out[40] = {};
             std::uint32_t a = 0, b = 0;
             o.Check(sweep::Within(DecodeSignalTable(out, sizeof out, &a, &b), sizeof out), 0);
             o.Add(out, sizeof out);
         }},
    };
    Sweep(table);
}

TEST_F(DecoderRobustnessTest, ChartAndTickDecodersStayInsideBodyAndRoom) {
    std::vector<sweep::Decoder> table = {
        {"minutes", CountSeeds({0, 2, 4}), [this](Outcome& o) {
             for (InstrumentRecord* r : {inst, index}) {
                 std::vector<MinuteRecord> out(240);
                 o.Check(sweep::Within(DecodeMinuteData(r, out.data()), 240), 0);
                 o.Add(out.data(), out.size() * sizeof(MinuteRecord));
             }
         }},
        {"past minutes", CountSeeds({0, 4}), [this](Outcome& o) {
             std::vector<MinuteRecord> out(240);
             std::uint32_t v = 0;
             o.Check(sweep::Within(DecodeHisMinuteData(inst, out.data(), &v, 20260105), 240), 0);
             o.Add(out.data(), out.size() * sizeof(MinuteRecord));
         }},
        {"intraday stats", CountSeeds({0, 2}), [this](Outcome& o) {
             const struct { int code; std::size_t size; } codes[] = {
                 {1307, sizeof(MinuteRecord)}, {1308, sizeof(float)}, {1385, 16}, {1380, sizeof(FlowRecord)},
                 {1381, sizeof(FlowRecord)}, {1391, sizeof(StatRow)}, {1392, sizeof(StatRow)},
                 {1393, sizeof(StatRow)}};
             for (const auto& c : codes) {
                 std::vector<std::uint8_t> out(4 * c.size);
                 o.Check(sweep::Within(DecodeIntradayStats(c.code, inst, out.data(), 4), 4), c.code);
                 o.Add(out.data(), out.size());
             }
             StatRow row{};
             o.Check(sweep::Within(DecodeTickStats(&row), 1), 1394);
             o.Add(&row, sizeof row);
         }},
        {"ticks", CountSeeds({0, 2, 4, 6}), [this](Outcome& o) {
             TickRecord t[4] = {};
             o.Check(sweep::Within(DecodeTicks(inst, t, 4), 4), 1);
             o.Add(t, sizeof t);
             std::uint32_t v = 0;
             TickRecord h[4] = {};
             o.Check(sweep::Within(DecodeHisTicks(inst, h, 4, &v), 4), 2);
             o.Add(h, sizeof h);
             DetailRecord d[3] = {};
             o.Check(sweep::Within(DecodeDetailTrades(inst, d, 3), 3), 3);
             o.Add(d, sizeof d);
             std::uint16_t w = 0;
             DetailRecord hd[3] = {};
             o.Check(sweep::Within(DecodeHisDetailTrades(inst, hd, 3, &w), 3), 4);
             o.Add(hd, sizeof hd);
             TradeSeqRecord ts[4] = {};
             o.Check(sweep::Within(DecodeTradeSeq(inst, ts, 4, &v), 4), 5);
             o.Add(ts, sizeof ts);
             OrderSeqRecord os[4] = {};
             o.Check(sweep::Within(DecodeOrderSeq(inst, os, 4, &v), 4), 6);
             o.Add(os, sizeof os);
             const int seq = DecodeTickSeqReply(inst, &v);
             o.Check(seq == 0 || seq == 1, 7);
         }},
        {"bars", CountSeeds({0, 2, 4}), [this](Outcome& o) {
             for (int period : {4, 0, 8}) {
                 BarRecord bars[4] = {};
                 o.Check(sweep::Within(DecodeAnalysisData(inst, bars, 4, period, -1), 4), period);
                 o.Add(bars, sizeof bars);
             }
         }},
        {"price tables", CountSeeds({0, 2, 6}), [this](Outcome& o) {
             PriceTableRecord p[4] = {};
             o.Check(sweep::Within(DecodePriceTable(inst, p, 4), 4), 0);
             o.Add(p, sizeof p);
             PriceTableRecord h[4] = {};
             std::uint32_t v = 0;
             o.Check(sweep::Within(DecodeHisPriceTable(inst, h, 4, &v), 4), 1);
             o.Add(h, sizeof h);
         }},
        {"data pieces", CountSeeds({0, 2, 4, 8}), [](Outcome& o) {
             int form = -1;
             std::uint32_t total = 0, length = 0;
             std::uint8_t buf[64] = {};
             const int n = DecodeDataPiece(&form, &total, &length, buf, sizeof buf);
             o.Check(n == 0 || n == 1, n);
             if (n == 1) o.Check(length <= sizeof buf, static_cast<int>(length));
             o.Add(buf, sizeof buf);
         }},
    };
    Sweep(table);
}

TEST_F(DecoderRobustnessTest, FileAndTextDecodersStayInsideBodyAndRoom) {
    std::vector<sweep::Decoder> table = {
        {"file info", {sweep::RandomBytes(40, 21)}, [](Outcome& o) {
             std::uint8_t flag = 0;
             char md5[33] = {};
             const std::uint32_t n = DecodeFileInfo(&flag, md5);
             o.Check(std::strlen(md5) <= 32, static_cast<int>(n));
             o.Add(md5, sizeof md5);
         }},
        {"file piece", CountSeeds({0}), [](Outcome& o) {
             std::uint8_t out[48] = {};
             const std::uint32_t n = DecodeFilePiece(out, sizeof out);
             o.Add(&n, sizeof n);
             o.Add(out, sizeof out);
         }},
        {"f10", CountSeeds({0, 2, 10}, 400), [](Outcome& o) {
             char cat[32];
             std::memset(cat, 1, sizeof cat);
             DecodeF10Catalog(cat, sizeof cat);
             o.Check(std::memchr(cat, 0, sizeof cat) != nullptr, 0);
             o.Add(cat, sizeof cat);
             const int titles = DecodeF10Titles();
             o.Check(sweep::Within(titles, kF10Titles) && titles == g_F10TitleCount, titles);
             o.Add(g_F10TitleTable, sizeof g_F10TitleTable);
             char text[40];
             std::memset(text, 1, sizeof text);
             const int n = DecodeF10Text(text, sizeof text);
             o.Check(n >= 0 && std::memchr(text, 0, sizeof text) != nullptr, n);
             o.Add(text, sizeof text);
         }},
        {"day stats", {DayStatBody(0, "000001", 2, 2 * 88), DayStatBody(1, "600000", 1, 88)}, [](Outcome& o) {
             const int n = DecodeDayStats();
             o.Check(n == 0 || n == 1, n);
             o.Add(&n, sizeof n);
         }},
        {"download bars", CountSeeds({0, 2, 7}, 200), [this](Outcome& o) {
             const int n = DecodeDownloadBars(inst);
             o.Check(n >= 0, n);
             o.Add(&n, sizeof n);
         }},
    };
    Sweep(table);
}

TEST_F(DecoderRobustnessTest, LoginAndFrameDecodersStayInsideBodyAndRoom) {
    std::vector<sweep::Decoder> table = {
        {"login accept", {Bytes{0}, sweep::RandomBytes(20, 31)}, [](Outcome& o) {
             const int n = DecodeLoginAccept();
             o.Check(n == 0 || n == 1, n);
         }},
        {"user check", CountSeeds({49, 50}, 26 * 4), [](Outcome& o) {
             std::uint8_t status = 0, flag = 0;
             char message[49];
             std::memset(message, 1, sizeof message);
             DecodeUserCheck(&status, message, &flag);
             o.Check(std::memchr(message, 0, sizeof message) != nullptr, 0);
             o.Check(g_UserEntries.size() % kUserEntrySize == 0, static_cast<int>(g_UserEntries.size()));
             o.Add(message, sizeof message);
             o.Add(g_UserEntries.data(), g_UserEntries.size());
         }},
        {"version check", {sweep::RandomBytes(2300, 32), sweep::Counted(1, 40, 300, 33)}, [](Outcome& o) {
             for (bool skip : {false, true}) {
                 char message[64];
                 std::memset(message, 1, sizeof message);
                 const int n = DecodeVersionCheck(message, sizeof message, skip);
                 o.Check(std::memchr(message, 0, sizeof message) != nullptr, n);
                 o.Add(message, sizeof message);
             }
         }},
        {"code table page", CountSeeds({0}, 29 * 4), [](Outcome& o) {
             CodeTableRow rows[3] = {};
             o.Check(sweep::Within(DecodeCodeTablePage(rows, 3), 3), 0);
             o.Add(rows, sizeof rows);
         }},
        {"frame tags", CountSeeds({0, 2}), [](Outcome& o) {
             for (int tag : {kTagStatusQuotes, kTagAlertQuotes, kTagWatchedQuotes, kTagEventsKind0, kTagEventsKind1,
                             kTagOrderSummaries, kTagOrderStats, kTagWatchedQuotes2}) {
                 HandleMainFrameReply(tag);
             }
             o.Check(g_BigOrderEvents.count >= 0 && g_BigOrderEvents.count <= g_BigOrderEvents.capacity,
                     g_BigOrderEvents.count);
             ResetMarketEvents();
         }},
        {"base blocks and gbbq", {sweep::Counted(0, 2, 2 * 143 + 20, 34)}, [](Outcome& o) {
             std::vector<InstrumentRecord> sz = {commtest::KeyRecord("000001", 0), commtest::KeyRecord("000002", 0)};
             std::vector<InstrumentRecord> sh = {commtest::KeyRecord("600000", 1)};
             const int n = MergeBaseBlocks(2, 1, sz.data(), sh.data());
             o.Check(n >= 0, n);
             o.Add(sz.data(), sz.size() * sizeof(InstrumentRecord));
             int groups = -1, refetch = 0;
             const int g = MergeGbbq(&groups, 2, 1, sz.data(), sh.data(), &refetch);
             o.Check(g == 0 || g == 1, g);
             o.Add(&groups, sizeof groups);
         }},
    };
    Sweep(table);
}

// A system-data file taken over from hostile information and piece replies:
// either the whole announced file arrives, or the local copy stays as it was
// and no temporary file is left behind.
class FileTransferRobustnessTest : public commtest::CommTest {
protected:
    void Put(const Bytes& body, std::uint8_t fill) {
        std::memset(g_MainReplyBody, fill, sizeof g_MainReplyBody);
        if (!body.empty()) std::memcpy(g_MainReplyBody, body.data(), body.size());
        ReplyHeader h{};
        h.unpackedLength = static_cast<std::uint16_t>(body.size());
        h.bodyLength = h.unpackedLength;
        std::memcpy(ReplyHeaderArea(0), &h, sizeof h);
    }
    storetest::StoreEnv env;
};

TEST_F(FileTransferRobustnessTest, HostileFileTransferRepliesLoseNothing) {
    // The host takes the requests and stays silent: the replies are the test's.
    host.SetScript([](const hostsim::ReceivedRequest&) -> std::optional<std::vector<hostsim::Write>> {
        return std::vector<hostsim::Write>{};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    g_pMainHostConn = conn.get();
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    RequestBuffer* savedBuffer = g_pRequestBuffer;
    g_pRequestBuffer = &rb;
    SysDataEntry entry{};
    std::strcpy(entry.title, "t");
    std::strcpy(entry.remote, "vynhy.cfg");
    std::strcpy(entry.local, "hq_cache\\vynhy.cfg");
    const std::string local = SysDataLocalPath(entry);
    ASSERT_FALSE(local.empty());
    const std::string old = "the local copy";
    std::uint16_t counter = 0;
    // The requests go out as queued ones: the silent host would hold dialog
    // requests outstanding, and only the replies matter here.
    const TagFn tag = [&counter](std::uint16_t) {
        g_RequestSeqId = NextRequestId(&counter, 6);
        g_RequestTag = 0x0300;
        g_NextReqMode = proto::kModeNormal;
    };
    const auto fileIs = [](const std::string& path, const std::string& want) {
        std::string now;
        return plat::ReadWholeFile(path, now) && now == want;
    };

    commtest::BodyBuilder info;
    info.u32(10).u8(0).zero(32);
    commtest::BodyBuilder piece;
    piece.u32(10).txt("0123456789");
    const struct { const char* name; Bytes seed; bool infoStep; } steps[] = {
        {"information", info.v, true}, {"piece", piece.v, false}};
    for (const auto& step : steps) {
        for (const auto& [what, body] : sweep::HostileBodies({step.name, {step.seed}, {}})) {
            ASSERT_TRUE(plat::WriteFileReplace(local, old));
            SysFileTransfer t;
            ASSERT_TRUE(t.Start(4, entry, tag)) << step.name << " " << what << " " << t.error();
            Put(step.infoStep ? body : info.v, 0x5A);
            t.OnReply(kTagSysFileInfo, tag);
            if (!step.infoStep && t.outcome() == SysFileTransfer::kInProgress) {
                Put(body, 0x5A);
                t.OnReply(kTagSysFilePiece, tag);
            }
            EXPECT_LE(t.received(), std::max<std::int64_t>(t.remoteSize(), 0)) << step.name << " " << what;
            if (t.outcome() == SysFileTransfer::kWritten) {
                ASSERT_FALSE(step.infoStep) << what;
                const std::string arrived(body.begin() + 4, body.end());
                EXPECT_TRUE(fileIs(local, arrived)) << step.name << " " << what;
                EXPECT_EQ(t.received(), t.remoteSize()) << what;
            } else {
                t.Abort();
                EXPECT_TRUE(fileIs(local, old)) << step.name << " " << what;
                EXPECT_FALSE(plat::FileExists(local + ".download")) << step.name << " " << what;
            }
        }
    }
    g_pRequestBuffer = savedBuffer;
    g_pMainHostConn = nullptr;
}

// The simulated host's own answers, cut and patched: their counts and lengths sit
// where a real host puts them.
class HostAnswerRobustnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // a trading afternoon: the host's answers then hold the day so far
        plat::clock_control::SetVirtualLocal(2026, 1, 5, 14, 0);
        commtest::WriteMarketTables(env, market);
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        DecoderHooks() = {};
        const hostsim::SynthInstrument& s = market.Exchange(0)[3];
        std::memcpy(code, s.code, 6);
        inst = env.store->GetStockByCode(code, 0);
        ASSERT_NE(inst, nullptr);
    }
    void TearDown() override {
        ResetLoginSession();
        DecoderHooks() = {};
        g_HostNewProtocol = 0;
        plat::clock_control::SetReal();
    }
    // A request of code with the instrument key (u16 market, six characters) at +2
    // and the u16 words after it.
    Bytes Ask(std::uint16_t rqCode, std::initializer_list<std::uint16_t> words, bool keyed = true) {
        commtest::BodyBuilder b;
        b.u16(rqCode);
        if (keyed) b.u16(0).txt(std::string(code, 6));
        for (auto w : words) b.u16(w);
        hostsim::HostSession session;
        session.versionChecked = true;
        auto body = market.Answer(session, b.v);
        EXPECT_TRUE(body.has_value()) << rqCode;
        return body.value_or(Bytes{});
    }
    Bytes AskEntries(std::uint16_t rqCode, int countAt, std::size_t entrySize) {
        commtest::BodyBuilder b;
        b.u16(rqCode).zero(static_cast<std::size_t>(countAt - 2)).u16(2);
        for (int m = 0; m < 2; ++m) b.u8(static_cast<std::uint8_t>(m)).txt(std::string(market.Exchange(m)[1].code, 6)).zero(entrySize - 7);
        hostsim::HostSession session;
        session.versionChecked = true;
        auto body = market.Answer(session, b.v);
        EXPECT_TRUE(body.has_value()) << rqCode;
        return body.value_or(Bytes{});
    }
    void Put(const Bytes& body, std::uint8_t fill) {
        std::memset(g_MainReplyBody, fill, sizeof g_MainReplyBody);
        if (!body.empty()) std::memcpy(g_MainReplyBody, body.data(), body.size());
        ReplyHeader h{};
        h.unpackedLength = static_cast<std::uint16_t>(body.size());
        h.bodyLength = h.unpackedLength;
        std::memcpy(ReplyHeaderArea(0), &h, sizeof h);
    }
    hostsim::SyntheticMarket market{5, 100};
    storetest::StoreEnv env;
    char code[7] = {};
    InstrumentRecord* inst = nullptr;
};

TEST_F(HostAnswerRobustnessTest, CutAndPatchedHostAnswersStayInsideBodyAndRoom) {
    g_SessionXorTable[0] = proto::kSessionXor0;
    g_SessionXorTable[3] = proto::kSessionXor3;
    const Bytes quotes = AskEntries(1318, 2, 11);
    const Bytes queues = AskEntries(1319, 2, 11);
    const Bytes listed = AskEntries(1397, 10, 7);
    const Bytes sorted = Ask(1396, {0, 0, 0, 3}, false);
    const Bytes minutes = Ask(1335, {0});
    const Bytes ticks = Ask(1327, {0, 6});
    const Bytes bars = Ask(1321, {4, 1, 0, 5});
    ASSERT_GT(quotes.size(), 20u);
    for (const Bytes* b : {&quotes, &queues, &listed, &sorted, &minutes, &ticks, &bars}) ASSERT_GT(b->size(), 20u);
    std::vector<sweep::Decoder> table = {
        {"1318 host", {quotes}, [](Outcome& o) {
             FullQuoteRow rows[2] = {};
             const int n = DecodeQuoteList(rows, 2);
             o.Check(n >= 0, n);
             o.Add(rows, sizeof rows);
         }},
        {"1319 host", {queues}, [](Outcome& o) {
             g_HostNewProtocol = 1;
             OrderQueueRow rows[2] = {};
             o.Check(sweep::Within(DecodeOrderQueue(rows, 2), 2), 0);
             o.Add(rows, sizeof rows);
         }},
        {"1396/1397 host", {sorted, listed}, [](Outcome& o) {
             g_HostNewProtocol = 1;
             ListQuoteRow rows[2] = {};
             o.Check(sweep::Within(DecodeQuoteRows(rows, 2), 2), 0);
             o.Add(rows, sizeof rows);
         }},
        {"1335 host", {minutes}, [this](Outcome& o) {
             std::vector<MinuteRecord> out(240);
             o.Check(sweep::Within(DecodeMinuteData(inst, out.data()), 240), 0);
             o.Add(out.data(), out.size() * sizeof(MinuteRecord));
         }},
        {"1327 host", {ticks}, [this](Outcome& o) {
             TickRecord t[3] = {};
             o.Check(sweep::Within(DecodeTicks(inst, t, 3), 3), 0);
             o.Add(t, sizeof t);
         }},
        {"1321 host", {bars}, [this](Outcome& o) {
             BarRecord b[3] = {};
             o.Check(sweep::Within(DecodeAnalysisData(inst, b, 3, 4, -1), 3), 0);
             o.Add(b, sizeof b);
         }},
    };
    for (const auto& d : table) sweep::Run(d, [this](const Bytes& b, std::uint8_t fill) { Put(b, fill); });
}

// A refused reply leaves what is cached as it was: a cut minute day is not
// cached, a dropped day-statistics reply leaves the file alone.
TEST_F(HostAnswerRobustnessTest, RefusedRepliesLeaveTheCachesAlone) {
    // a past day: its record goes to the minute cache file
    commtest::BodyBuilder rq;
    rq.u16(4020).u32(20260102).u8(0).txt(std::string(code, 6));
    hostsim::HostSession session;
    const Bytes minutes = market.Answer(session, rq.v).value_or(Bytes{});
    ASSERT_GT(minutes.size(), 20u);
    std::vector<MinuteRecord> out(240);
    std::uint32_t value = 0;
    Put(minutes, 0);
    ASSERT_GT(DecodeHisMinuteData(inst, out.data(), &value, 20260102), 0);
    const std::string cachePath = IntradayCachePath(inst->code, 0);
    std::string cached;
    ASSERT_TRUE(plat::ReadWholeFile(cachePath, cached));
    for (std::size_t cut = 0; cut < minutes.size(); ++cut) {
        Put(Bytes(minutes.begin(), minutes.begin() + static_cast<long>(cut)), 0x5A);
        EXPECT_EQ(DecodeHisMinuteData(inst, out.data(), &value, 20260105), 0) << cut;
        std::string now;
        ASSERT_TRUE(plat::ReadWholeFile(cachePath, now));
        ASSERT_EQ(now, cached) << "cut to " << cut;
    }

    const Bytes stats = DayStatBody(0, code, 2, 2 * 88);
    Put(stats, 0);
    ASSERT_EQ(DecodeDayStats(), 1);
    const std::string statPath = DayStatCachePath(0, code);
    std::string held;
    ASSERT_TRUE(plat::ReadWholeFile(statPath, held));
    ASSERT_EQ(held.size(), 2u * 88);
    for (const auto& [what, body] : sweep::HostileBodies({"4044", {stats}, {}})) {
        Put(body, 0x5A);
        if (DecodeDayStats() == 1) {
            ASSERT_TRUE(plat::ReadWholeFile(statPath, held));  // a sound reply may replace it
            continue;
        }
        std::string now;
        ASSERT_TRUE(plat::ReadWholeFile(statPath, now));
        EXPECT_EQ(now, held) << what;
    }
}

// The sweep itself: a decoder that peeks one byte past the body, or returns more
// rows than it has room for, must be caught.
TEST_F(DecoderRobustnessTest, SweepCatchesReadsPastTheBodyAndCountsBeyondRoom) {
    const sweep::Decoder peeks{"peeks", {sweep::RandomBytes(20, 1)}, [](Outcome& o) {
        const ReplySource s = MainReply();
        const std::uint8_t next = g_MainReplyBody[s.length];
        o.Add(&next, 1);
    }};
    EXPECT_NONFATAL_FAILURE(Sweep({peeks}), "depends on bytes past the body");
    const sweep::Decoder overfills{"overfills", {sweep::RandomBytes(20, 2)}, [](Outcome& o) {
        o.Check(sweep::Within(BodyU8(MainReply(), 0), 3), 0);
    }};
    EXPECT_NONFATAL_FAILURE(Sweep({overfills}), "out of range");
}

// A file image of records read back: any length or count in it is checked.
TEST(GbbqImageRobustness, HostileImagesAreRefusedOrReadWhole) {
    std::mt19937 rng(77);
    for (int len = 0; len < 600; len += 3) {
        std::string image(static_cast<std::size_t>(len), '\0');
        for (auto& c : image) c = static_cast<char>(rng());
        std::vector<std::uint8_t> records;
        if (ReadGbbqImage(image, records)) EXPECT_LE(records.size(), image.size()) << len;
    }
    // no records: an image of its count alone
    const std::string empty = MakeGbbqImage({});
    ASSERT_EQ(empty.size(), 4u);
    std::vector<std::uint8_t> none{1};
    EXPECT_TRUE(ReadGbbqImage(empty, none));
    EXPECT_TRUE(none.empty());
    const std::vector<std::uint8_t> valid(3 * 29, 0x42);
    const std::string image = MakeGbbqImage(valid);
    for (std::size_t cut = 0; cut < image.size(); ++cut) {
        std::vector<std::uint8_t> records;
        ReadGbbqImage(image.substr(0, cut), records);
    }
}

// The reply stream cutter: hostile headers and bodies never overrun its areas.
TEST(ReplyFramingRobustness, HostileStreamsNeverOverrunTheAreas) {
    std::vector<std::uint8_t> header(proto::kReplyHeaderSize), body(proto::kReplyBodyArea);
    {
        ReplyAssembler empty;  // nothing read yet
        EXPECT_TRUE(empty.Append({}));
        EXPECT_EQ(empty.Next(header.data(), body.data()).step, ReplyAssembler::Step::kNeedMore);
    }
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        ReplyAssembler a;
        Bytes stream = sweep::RandomBytes(static_cast<std::size_t>(rng() % 600), static_cast<std::uint32_t>(round));
        if (stream.size() >= 16 && round % 2 == 0) {
            // a plausible header with lengths around the stream's size
            ReplyHeader h{};
            h.flags = static_cast<std::uint8_t>(round % 4 == 0 ? 0x10 : 0);
            h.bodyLength = static_cast<std::uint16_t>(stream.size() - 16 + (round % 3) - 1);
            h.unpackedLength = static_cast<std::uint16_t>(rng());
            std::memcpy(stream.data(), &h, sizeof h);
        }
        a.Append(stream);
        for (int i = 0; i < 8; ++i) {
            const auto r = a.Next(header.data(), body.data());
            if (r.step == ReplyAssembler::Step::kNeedMore || r.step == ReplyAssembler::Step::kOversize) break;
            if (r.step == ReplyAssembler::Step::kReply) {
                EXPECT_LE(r.header.unpackedLength, proto::kReplyBodyArea) << round;
            }
        }
    }
}

}  // namespace
