// Every reply decoder of the extended host against hostile bodies in the
// extended reply area (see decoder_sweep.h for what each body must satisfy).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "core/store_fixture.h"
#include "decoder_sweep.h"

namespace {

using sweep::Bytes;
using sweep::Outcome;

class ExtDecoderRobustnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        hk = env.AddExt("00700", 31, 1);
        fut = env.AddExt("IF0001", 47, 3);
        ASSERT_TRUE(hk && fut);
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        ResetExtHostSession();
        g_HasDS = 1;
    }
    void TearDown() override {
        g_ExtHostOnline = 0;
        g_HasDS = 0;
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        ResetExtHostSession();
        g_MainFrameReady = 0;
    }
    void Sweep(const std::vector<sweep::Decoder>& table) {
        for (const auto& d : table) {
            for (float version : {2.0f, 2.5f}) {
                sweep::Decoder v = d;
                v.name += " v" + std::to_string(version);
                v.call = [&d, version](Outcome& o) {
                    g_ExtHostVersion = version;
                    d.call(o);
                };
                sweep::Run(v, [](const Bytes& b, std::uint8_t fill) {
                    std::memset(g_ExtReplyBody, fill, sizeof g_ExtReplyBody);
                    if (!b.empty()) std::memcpy(g_ExtReplyBody, b.data(), b.size());
                    ReplyHeader h{};
                    h.unpackedLength = static_cast<std::uint16_t>(b.size());
                    h.bodyLength = h.unpackedLength;
                    std::memcpy(ReplyHeaderArea(1), &h, sizeof h);
                });
            }
        }
    }
    storetest::StoreEnv env;
    InstrumentRecord* hk = nullptr;
    InstrumentRecord* fut = nullptr;
};

std::vector<Bytes> CountSeeds(std::initializer_list<int> at, std::size_t rows = 300) {
    return sweep::CountSeeds(at, rows, 101, 4);
}
// A quote-list seed: count, then rows keyed by known instruments.
Bytes KeyedRows(std::uint32_t seed) {
    Bytes b = sweep::RandomBytes(2 + 3 * 160, seed);
    b[0] = 3;
    b[1] = 0;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t* row = b.data() + 2 + i * 160;
        row[0] = i == 1 ? 47 : 31;
        std::memset(row + 1, 0, 9);
        std::memcpy(row + 1, i == 1 ? "IF0001" : "00700", i == 1 ? 6 : 5);
    }
    return b;
}

TEST_F(ExtDecoderRobustnessTest, TableAndQuoteDecodersStayInsideBodyAndRoom) {
    std::vector<sweep::Decoder> table = {
        {"login reply", {sweep::RandomBytes(120, 1), sweep::Counted(0, 1, 100, 2)}, [](Outcome& o) {
             std::string message;
             const int n = ExtHostLoginReply(&message);
             o.Check(n == 0 || n == 1, n);
             o.Add(message.data(), message.size());
             o.Add(&g_ExtLoginWord, sizeof g_ExtLoginWord);
         }},
        {"markets", {sweep::Counted(0, 3, 160, 12)}, [](Outcome& o) {
             const int n = DecodeExtMarkets();
             o.Check(n == 0 || n == 1, n);
         }},
        {"status", {sweep::RandomBytes(40, 3)}, [](Outcome& o) {
             ExtCodeHeader h{};
             const int n = DecodeExtStatus(&h);
             o.Check(n == 0 || n == 1, n);
             o.Add(&h, sizeof h);
         }},
        {"code and time pages", CountSeeds({0, 2, 4}), [](Outcome& o) {
             ExtCodeRecord codes[3] = {};
             o.Check(sweep::Within(DecodeExtCodePage(codes, 3), 3), 0);
             o.Add(codes, sizeof codes);
             TradingTimeRecord times[3] = {};
             o.Check(sweep::Within(DecodeExtTimePage(times, 3), 3), 1);
             o.Add(times, sizeof times);
         }},
        {"quote rows", {KeyedRows(4), KeyedRows(5)}, [](Outcome& o) {
             ExtListKey keys[2] = {};
             o.Check(sweep::Within(DecodeExtQuoteRows(keys, 2), 2), 0);
             o.Add(keys, sizeof keys);
             const int all = DecodeExtQuoteRows(nullptr, 0);
             o.Check(all >= 0, all);
         }},
        {"one quote", {KeyedRows(6)}, [](Outcome& o) {
             QuoteRecord q{};
             ExtQuoteExtra e{};
             const int n = DecodeExtQuote(&q, &e);
             o.Check(n == 0 || n == 1, n);
             o.Add(&q, sizeof q);
         }},
        {"ranking", {sweep::Counted(0, 3, 2000, 7)}, [](Outcome& o) {
             RankingBoard boards[kRankingBoards] = {};
             const int n = DecodeExtRankingBoards(boards);
             o.Check(n == 0 || n == 1, n);
             for (const auto& b : boards) o.Check(b.count <= kRankingRowsKept, static_cast<int>(b.count));
             o.Add(boards, sizeof boards);
         }},
    };
    Sweep(table);
}

TEST_F(ExtDecoderRobustnessTest, ChartDecodersStayInsideBodyAndRoom) {
    const TradingSessions sessions{{570, 690, 780, 900, -1, -1, -1, -1}};
    std::vector<sweep::Decoder> table = {
        {"ticks", CountSeeds({0, 2, 8}), [](Outcome& o) {
             TickRecord t[4] = {};
             o.Check(sweep::Within(DecodeExtTicks(t, 4), 4), 0);
             o.Add(t, sizeof t);
             TickRecord c[4] = {};
             std::uint32_t a = 0, b = 0;
             o.Check(sweep::Within(DecodeExtTickChart(c, 4, &a, &b), 4), 1);
             o.Add(c, sizeof c);
         }},
        {"minutes", {sweep::Counted(0, 3, 80, 13), sweep::Counted(4, 3, 80, 14)}, [this, &sessions](Outcome& o) {
             for (int wanted : {240, 5000}) {
                 std::vector<MinuteRecord> out(300);
                 o.Check(sweep::Within(DecodeExtTodayMinutes(fut, out.data(), &sessions, wanted, 0, 300), 300),
                         wanted);
                 o.Add(out.data(), out.size() * sizeof(MinuteRecord));
                 std::vector<MinuteRecord> past(300);
                 std::uint32_t v = 0;
                 o.Check(sweep::Within(DecodeExtMinuteData(fut, past.data(), &v, 20260105, &sessions, wanted, 300), 300),
                         -wanted);
                 o.Add(past.data(), past.size() * sizeof(MinuteRecord));
             }
         }},
        {"bars", CountSeeds({0, 2, 4}), [this](Outcome& o) {
             for (int period : {4, 0}) {
                 BarRecord bars[4] = {};
                 o.Check(sweep::Within(DecodeExtAnalysisData(hk, bars, period, -1, 4), 4), period);
                 o.Add(bars, sizeof bars);
             }
         }},
        {"download bars", CountSeeds({0}, 200), [this](Outcome& o) {
             const int n = DecodeExtDownloadBars(hk);
             o.Check(n >= 0, n);
         }},
        {"price table and seats", CountSeeds({0, 2, 4}), [](Outcome& o) {
             PriceTableRecord p[4] = {};
             o.Check(sweep::Within(DecodeExtPriceTable(p, 4), 4), 0);
             o.Add(p, sizeof p);
             std::uint8_t bid[3 * kExtSeatSize] = {}, ask[3 * kExtSeatSize] = {};
             int nb = -1, na = -1;
             const int n = DecodeExtSeats(bid, ask, 3, &nb, &na);
             o.Check(n == 0 || n == 1, n);
             o.Add(bid, sizeof bid);
             o.Add(ask, sizeof ask);
             std::uint8_t track[3 * kExtSeatTrackSize] = {};
             o.Check(sweep::Within(DecodeExtSeatTrack(track, 3), 3), 2);
             o.Add(track, sizeof track);
         }},
    };
    Sweep(table);
}

TEST_F(ExtDecoderRobustnessTest, FileTextAndFrameDecodersStayInsideBodyAndRoom) {
    std::vector<sweep::Decoder> table = {
        {"f10", CountSeeds({0, 2, 10}, 400), [](Outcome& o) {
             const int titles = DecodeExtF10Titles();
             o.Check(sweep::Within(titles, kF10Titles), titles);
             o.Add(g_F10TitleTable, sizeof g_F10TitleTable);
             char text[40];
             std::memset(text, 1, sizeof text);
             const int n = DecodeExtF10Text(text, sizeof text);
             o.Check(n >= 0 && std::memchr(text, 0, sizeof text) != nullptr, n);
             o.Add(text, sizeof text);
         }},
        {"files", CountSeeds({0, 4}), [](Outcome& o) {
             std::uint8_t flag = 0;
             char md5[33] = {};
             DecodeExtFileInfo(&flag, md5);
             o.Check(std::strlen(md5) <= 32, 0);
             o.Add(md5, sizeof md5);
             std::uint8_t out[48] = {};
             std::uint32_t total = 0;
             const int n = DecodeExtFilePiece(out, sizeof out, &total);
             o.Check(sweep::Within(n, sizeof out), n);
             o.Add(out, sizeof out);
         }},
        {"modules", CountSeeds({0, 4}, 800), [](Outcome& o) {
             std::uint8_t out[2 * kExtModuleRecordSize] = {};
             int total = -1;
             o.Check(sweep::Within(DecodeExtModuleQuery(out, 2, &total), 2), total);
             o.Add(out, sizeof out);
         }},
        {"frame tags", {KeyedRows(8), sweep::RandomBytes(120, 9)}, [](Outcome& o) {
             int radar = -1;
             GetExtFrameHooks().radarRows = [&radar](const ExtListKey*, int n) { radar = n; };
             for (int tag : {42, 43, 44}) HandleExtFrameReply(tag);
             o.Check(radar <= kExtMaxListKeys, radar);
             GetExtFrameHooks() = {};
         }},
    };
    Sweep(table);
}

}  // namespace
