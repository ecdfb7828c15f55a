// The extended-market host protocol: request bodies against hand-laid layouts,
// the version table, the enciphered login and the table downloads end to end
// against the simulated extended host over loopback, and the decoders against
// hand-made reply bodies put into the extended reply area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "comm/speed_probe.h"
#include "comm/wire.h"
#include "comm_fixture.h"
#include "core/bar_files.h"
#include "core/blowfish.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/store_fixture.h"
#include "core/ui_utils.h"
#include "hostsim/ext_host.h"
#include "libs/gear/md5.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A body of n zero bytes with fields placed at their offsets.
struct Layout {
    Bytes b;
    explicit Layout(std::size_t n) : b(n, 0) {}
    Layout& u8(std::size_t at, std::uint8_t v) { b.at(at) = v; return *this; }
    Layout& u16(std::size_t at, std::uint16_t v) { b.at(at) = v & 0xFF; b.at(at + 1) = v >> 8; return *this; }
    Layout& u32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
        return *this;
    }
    Layout& f32(std::size_t at, float f) { std::uint32_t v; std::memcpy(&v, &f, 4); return u32(at, v); }
    Layout& text(std::size_t at, const char* s) {
        for (std::size_t i = 0; s[i]; ++i) b.at(at + i) = static_cast<std::uint8_t>(s[i]);
        return *this;
    }
    Layout& raw(std::size_t at, const void* p, std::size_t n) {
        std::memcpy(b.data() + at, p, n);
        return *this;
    }
};

void SetExtReply(const Bytes& body) {
    ReplyHeader h{};
    h.unpackedLength = static_cast<std::uint16_t>(body.size());
    std::memcpy(ReplyHeaderArea(1), &h, sizeof h);
    std::memcpy(g_ExtReplyBody, body.data(), body.size());
}

InstrumentRecord ExtRecord(const char* code, int market) {
    InstrumentRecord r{};
    std::strncpy(r.code, code, 9);
    r.market = static_cast<std::uint8_t>(market);
    return r;
}

std::uint32_t RecordU32(const InstrumentRecord* r, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(r) + at, 4);
    return v;
}

// ---------------------------------------------------------------------------
// Against the simulated extended host.

class ExtHostLoopbackTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        ResetExtHostSession();
        g_ExtLoginKey = proto::kExtLoginKey;
        SetExtHostServices({});
        ext = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = ext.get();
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
    }
    void TearDown() override {
        frame.onReply = {};
        if (ext) ext->Disconnect();
        ext.reset();
        extHost.reset();
        g_pRequestBuffer = nullptr;
        ResetExtHostSession();
        g_ExtLoginKey = proto::kExtLoginKey;
        SetExtHostServices({});
        GetExtFrameHooks() = {};
        plat::clock_control::SetReal();
        CommTest::TearDown();
    }
    void StartHost(hostsim::ExtHostOptions opt) {
        extHost = std::make_unique<hostsim::ExtHost>(std::move(opt));
        ASSERT_TRUE(extHost->Start());
    }
    bool ConnectExt() {
        ext->SetHost("127.0.0.1", extHost->port());
        const std::size_t before = frame.socketEvents.size();
        if (!ext->Connect()) return false;
        if (WaitConnectCode(before) != kConnectDone) return false;
        return CompleteHostConnect(1, kConnectDone) && ext->StartThreads();
    }
    void Tag(std::uint16_t tag) {
        g_RequestSeqId = NextRequestId(&counter, 18);
        g_RequestTag = tag;
    }
    // The next extended reply after sending through fn (tag 100 + the sends so far).
    const commtest::ArrivedReply* Exchange(const std::function<int()>& send) {
        const std::size_t before = frame.replies.size();
        Tag(static_cast<std::uint16_t>(100 + (sent++ % 100)));
        if (!send()) return nullptr;
        if (!commtest::PumpUntil([&] { return frame.replies.size() > before; })) return nullptr;
        return &frame.replies.back();
    }
    // Logs in; the reply's decoder result and text.
    int Login(std::string* text) {
        const auto* r = Exchange([] { return ExtHostLogin(); });
        if (!r) return -1;
        return ExtHostLoginReply(text);
    }

    std::unique_ptr<hostsim::ExtHost> extHost;
    std::unique_ptr<QuoteConnection> ext;
    RequestBuffer rb;
    std::uint16_t counter = 0;
    int sent = 0;
};

TEST_F(ExtHostLoopbackTest, RequestBodiesMatchTheirLayouts) {
    hostsim::ExtHostOptions opt;
    opt.hostVersion = 2.18f;
    StartHost(opt);
    ASSERT_TRUE(ConnectExt());
    g_ExtHostVersion = 2.18f;
    g_ExtHostOnline = 1;
    InstrumentRecord hk = ExtRecord("00700", 31);
    InstrumentRecord fut = ExtRecord("IF0001", 47);
    std::uint8_t keys[30];
    MakeExtListKey(&hk, keys);
    MakeExtListKey(&fut, keys + 10);
    MakeExtListKey(&hk, keys + 20);
    BarRecord bars[4];
    const struct {
        const char* name;
        std::function<int()> send;
        Bytes want;
    } cases[] = {
        {"markets", [&] { return rb.ExtReqMarkets(); }, Layout(2).u16(0, 9204).b},
        {"status", [&] { return rb.ExtReqStatus(); }, Layout(2).u16(0, 9200).b},
        {"code page", [&] { return rb.ExtReqCodePage(500, 500); }, Layout(8).u16(0, 9205).u32(2, 500).u16(6, 500).b},
        {"time page", [&] { return rb.ExtReqTimePage(0, 500); }, Layout(8).u16(0, 9203).u16(6, 500).b},
        {"quote", [&] { return rb.ExtReqQuote(&hk); }, Layout(12).u16(0, 9210).u8(2, 31).text(3, "00700").b},
        {"list of one", [&] { return rb.ExtReqQuoteList(keys, 1, 1); },
         Layout(14).u16(0, 9226).u16(2, 1).u8(4, 31).text(5, "00700").b},
        {"list of three, older form", [&] { return rb.ExtReqQuoteList(keys, 3, 0); },
         Layout(34).u16(0, 9211).u16(2, 3).u8(4, 31).text(5, "00700").u8(14, 47).text(15, "IF0001")
             .u8(24, 31).text(25, "00700").b},
        {"sorted", [&] { return rb.ExtReqSortedQuotes(31, 2, 0, 80, 1); },
         Layout(11).u16(0, 9216).u8(2, 31).u16(3, 2).u16(5, 0).u16(7, 80).u16(9, 1).b},
        {"ticks", [&] { return rb.ExtReqTicks(&fut, 20, 100); },
         Layout(18).u16(0, 9212).u8(2, 47).text(3, "IF0001").u32(12, 20).u16(16, 100).b},
        {"past ticks", [&] { return rb.ExtReqHisTicks(&hk, 20261225, 7, 50); },
         Layout(22).u16(0, 9222).u32(2, 20261225).u8(6, 31).text(7, "00700").u32(16, 7).u16(20, 50).b},
        {"tick chart", [&] { return rb.ExtReqTickChart(&hk, 20261225, 0, 60); },
         Layout(22).u16(0, 9224).u32(2, 20261225).u8(6, 31).text(7, "00700").u16(20, 60).b},
        {"today's minutes", [&] { return rb.ExtReqTodayMinutes(&hk, nullptr, nullptr, nullptr, 0); },
         Layout(12).u16(0, 9421).u8(2, 31).text(3, "00700").b},
        {"past minutes", [&] { return rb.ExtReqMinuteData(&hk, 20261224); },
         Layout(16).u16(0, 9228).u32(2, 20261224).u8(6, 31).text(7, "00700").b},
        {"bars", [&] { return rb.ExtReqAnalysisData(&fut, 5, 1, 3, 4, bars) == 0 ? 1 : 0; },
         Layout(22).u16(0, 9215).u8(2, 47).text(3, "IF0001").u16(12, 5).u16(14, 1).u32(16, 3).u16(20, 4).b},
        {"download", [&] { return rb.ExtReqDownloadBars(&fut, 20260101, 20261225, 4); },
         Layout(22).u16(0, 9229).u8(2, 47).text(3, "IF0001").u16(12, 4).u32(14, 20260101).u32(18, 20261225).b},
        {"price table", [&] { return rb.ExtReqPriceTable(&hk); }, Layout(12).u16(0, 9217).u8(2, 31).text(3, "00700").b},
        {"seats", [&] { return rb.ExtReqSeats(&hk, 1, 2); },
         Layout(14).u8(0, 0x02).u8(1, '$').u8(2, 1).u8(3, 2).u8(4, 31).text(5, "00700").b},
        {"seat track", [&] { return rb.ExtReqSeatTrack(1234); }, Layout(8).u16(0, 9420).u16(2, 1).u16(6, 1234).b},
        {"ranking boards", [&] { return rb.ExtReqRankingBoards(3, 7); },
         Layout(12).u8(0, 0x09).u8(1, '$').u8(2, 3).u8(11, 7).b},
        {"F10 titles", [&] { return rb.ExtReqF10Titles("00700", 31, 2); },
         Layout(14).u16(0, 9400).u16(2, 31).text(4, "00700").u16(10, 2).b},
        {"F10 text", [&] { return rb.ExtReqF10Text("00700", 31, 2, "f10_1.txt", 1000, 500, 1); },
         Layout(104).u16(0, 9401).u16(2, 31).text(4, "00700").u16(10, 2).text(12, "f10_1.txt").u32(92, 1000)
             .u32(96, 500).u16(100, 1).b},
        {"file info", [&] { return rb.ExtReqFileInfo("vynbase/code2gp.dat"); },
         Layout(42).u16(0, 9304).text(2, "vynbase/code2gp.dat").b},
        {"file piece", [&] { return rb.ExtReqFilePiece("vynbase/code2gp.dat", 30000); },
         Layout(50).u16(0, 9305).u32(6, 30000).text(10, "vynbase/code2gp.dat").b},
        {"module query", [&] { return rb.ExtReqModuleQuery(1, 0x01020304, 5, 6, "ABC", "DEF", "GHI"); },
         Layout(74).u16(0, 9402).u8(2, 1).u32(3, 0x01020304).u16(7, 5).u16(9, 6).text(11, "ABC").text(22, "DEF")
             .text(33, "GHI").b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = extHost->RequestCount();
        ASSERT_NE(Exchange(c.send), nullptr);
        const auto requests = extHost->Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().header.flags, proto::kRequestFlagsExt);
        EXPECT_EQ(requests.back().body, c.want);
    }
}

TEST_F(ExtHostLoopbackTest, LongNamesAndListsAreCutOrRefused) {
    StartHost({});
    ASSERT_TRUE(ConnectExt());
    const std::string longName(60, 'x');
    ASSERT_NE(Exchange([&] { return rb.ExtReqFileInfo(longName.c_str()); }), nullptr);
    const Bytes body = extHost->Requests().back().body;
    ASSERT_EQ(body.size(), 42u);
    EXPECT_EQ(body[40], 'x');  // 39 characters, then the zero
    EXPECT_EQ(body[41], 0);
    std::vector<std::uint8_t> many(10 * (kExtMaxListKeys + 1), 0);
    EXPECT_EQ(rb.ExtReqQuoteList(many.data(), kExtMaxListKeys + 1, 1), 0);
    EXPECT_EQ(rb.ExtReqQuoteList(nullptr, 2, 1), 0);
}

TEST(ExtHostVersion, SelectsCodesByTheF32Thresholds) {
    const struct {
        float version;
        std::uint16_t listNew, listOld, today, past;
    } cases[] = {
        {2.10f, 9211, 9211, 9213, 9223},
        {2.12f, 9226, 9211, 9213, 9223},  // 2.12 as f32 lies just below the decimal 2.12
        {2.15f, 9226, 9211, 9213, 9223},
        {2.155f, 9226, 9211, 9227, 9228},
        {2.16f, 9226, 9211, 9227, 9228},
        {2.179f, 9226, 9211, 9421, 9228},
        {2.18f, 9226, 9211, 9421, 9228},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        g_ExtHostVersion = c.version;
        EXPECT_EQ(ExtQuoteListCode(true), c.listNew);
        EXPECT_EQ(ExtQuoteListCode(false), c.listOld);
        EXPECT_EQ(ExtTodayMinutesCode(), c.today);
        EXPECT_EQ(ExtMinuteDataCode(), c.past);
    }
    ResetExtHostSession();
}

TEST_F(ExtHostLoopbackTest, LoginIsEncipheredAndSetsVersionAndClockOffset) {
    plat::clock_control::SetVirtualLocal(2026, 12, 28, 9, 59, 50);
    hostsim::ExtHostOptions opt;
    opt.hostVersion = 2.12f;
    opt.clockShiftSeconds = 40;  // the host's clock reads 10:00:30
    StartHost(opt);
    ASSERT_TRUE(ConnectExt());
    ExtHostServices sv;
    sv.userName = [] { return std::string("张三"); };
    sv.password = [] { return std::string("secret-pass-0123456789"); };
    sv.stateFlag32 = [] { return std::uint32_t{0x1234}; };
    sv.extLoginValue = [] { return std::uint16_t{777}; };
    SetExtHostServices(sv);

    std::string text;
    ASSERT_EQ(Login(&text), 1) << text;
    EXPECT_EQ(g_ExtHostVersion, 2.12f);
    EXPECT_EQ(g_ExtHostTimeOffset, 40);
    EXPECT_EQ(g_ExtLoginWord, 1);
    for (std::size_t i = 0; i < kExtLoginSize; ++i) ASSERT_EQ(rb.data()[i], 0) << "buffer byte " << i;

    // What went on the wire: the code plain, the rest under the shared key.
    Bytes body = extHost->Requests().back().body;
    ASSERT_EQ(body.size(), kExtLoginSize);
    EXPECT_EQ(body[0], 'T');
    EXPECT_EQ(body[1], '$');
    BlowfishCipher c(reinterpret_cast<const std::uint8_t*>(proto::kExtLoginKey), 20);
    ASSERT_EQ(c.Decrypt(body.data() + 2, 80), 1);
    const std::string user = plat::Utf8ToGbk("张三");
    const Bytes want = Layout(82).u16(0, 9300).text(2, user.c_str()).text(52, "secret-pass-0123456").u8(72, 2)
                           .f32(73, 2.50f).u8(77, 1).u8(78, 0x34).u8(79, 1).u16(80, 777).b;
    EXPECT_EQ(body, want);

    // A 2.12 host gets the newer list form.
    InstrumentRecord hk = ExtRecord("00001", 31);
    std::uint8_t key[10];
    MakeExtListKey(&hk, key);
    g_ExtIdleCount = 9;
    ASSERT_NE(Exchange([&] { return rb.ExtReqQuoteList(key, 1, 1); }), nullptr);
    EXPECT_EQ(extHost->Requests().back().code(), 9226);
    EXPECT_EQ(g_ExtIdleCount.load(), 0);
}

TEST_F(ExtHostLoopbackTest, ClockOffsetAcrossMidnightIsFolded) {
    plat::clock_control::SetVirtualLocal(2026, 12, 28, 23, 59, 50);
    hostsim::ExtHostOptions opt;
    opt.clockShiftSeconds = 20;  // host 00:00:10
    StartHost(opt);
    ASSERT_TRUE(ConnectExt());
    std::string text;
    ASSERT_EQ(Login(&text), 1) << text;
    EXPECT_EQ(g_ExtHostTimeOffset, 20);
}

TEST(ExtHostClock, OffsetStaysWithinHalfADay) {
    const struct { int hh, hm, hs, lh, lm, ls, want; } cases[] = {
        {10, 0, 30, 9, 59, 50, 40},
        {0, 0, 10, 23, 59, 50, 20},
        {23, 59, 50, 0, 0, 10, -20},
        {12, 0, 0, 0, 0, 0, 43200},
        {18, 0, 1, 6, 0, 0, -43199},
        {9, 0, 0, 9, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(ExtTimeOffset(c.hh, c.hm, c.hs, c.lh, c.lm, c.ls), c.want);
    }
}

TEST_F(ExtHostLoopbackTest, RefusedLoginsCarryTheHostText) {
    const struct {
        const char* name;
        const char* key;
        const char* refuseText;
        const char* wantPart;
    } cases[] = {
        {"wrong key", "WRONGKEY00000000_XYZ", "", "密钥"},
        {"host refuses", proto::kExtLoginKey, "该账号无扩展行情权限", "该账号无扩展行情权限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::ExtHostOptions opt;
        opt.refuseText = c.refuseText;
        StartHost(opt);
        if (ext) ext->Disconnect();
        ASSERT_TRUE(ConnectExt());
        g_ExtLoginKey = c.key;
        g_ExtHostVersion = 0;
        std::string text;
        EXPECT_EQ(Login(&text), 0);
        EXPECT_NE(text.find(c.wantPart), std::string::npos) << text;
        EXPECT_EQ(g_ExtHostVersion, 0.0f);
        g_ExtLoginKey = proto::kExtLoginKey;
    }
}

TEST_F(ExtHostLoopbackTest, FrameClosesTheLinkOnARefusedReLogin) {
    hostsim::ExtHostOptions opt;
    opt.refuseText = "拒绝";
    StartHost(opt);
    ASSERT_TRUE(ConnectExt());
    g_ExtHostOnline = 1;
    std::string refused;
    int reloads = 0;
    GetExtFrameHooks().loginRefused = [&](const std::string& t) { refused = t; };
    GetExtFrameHooks().reloadActiveView = [&] { ++reloads; };
    const auto* r = Exchange([] { return ExtHostLogin(); });
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(HandleExtFrameReply(101));
    EXPECT_EQ(refused, "拒绝");
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(g_ExtHostOnline.load(), 0);
    EXPECT_FALSE(ext->IsConnected());
    EXPECT_FALSE(HandleExtFrameReply(55));
}

// The connect dialog's table order, headless: markets, status, code pages, time pages.
TEST_F(ExtHostLoopbackTest, TablesArriveInPagesOfFiveHundred) {
    const struct {
        int codes;
        std::vector<int> pages;
    } cases[] = {
        {1200, {500, 500, 200}},
        {1000, {500, 500, 0}},  // a multiple of 500 ends with an empty page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes);
        storetest::StoreEnv env;
        hostsim::ExtHostOptions opt;
        opt.codeCount = c.codes;
        StartHost(opt);
        if (ext) ext->Disconnect();
        ASSERT_TRUE(ConnectExt());
        std::string text;
        ASSERT_EQ(Login(&text), 1);
        ASSERT_NE(Exchange([&] { return rb.ExtReqMarkets(); }), nullptr);
        ASSERT_EQ(DecodeExtMarkets(), 1);
        ASSERT_NE(Exchange([&] { return rb.ExtReqStatus(); }), nullptr);
        ASSERT_EQ(DecodeExtStatus(&g_ExtStatusRecord), 1);
        const std::uint32_t announced = g_ExtCodeHeader.codeCount;
        EXPECT_EQ(announced, static_cast<std::uint32_t>(c.codes));
        CheckExtCodeCache();
        ASSERT_EQ(g_ExtCodeReload, 1);

        std::vector<ExtCodeRecord> rows;
        std::vector<int> got;
        for (;;) {
            const std::size_t first = rows.size();
            rows.resize(first + kExtPageRows);
            ASSERT_NE(Exchange([&] { return rb.ExtReqCodePage(static_cast<std::uint32_t>(first), kExtPageRows); }),
                      nullptr);
            const int n = DecodeExtCodePage(rows.data() + first, kExtPageRows);
            got.push_back(n);
            rows.resize(first + static_cast<std::size_t>(n));
            if (n < kExtPageRows) break;
            ASSERT_LT(got.size(), 10u);
        }
        EXPECT_EQ(got, c.pages);
        // Reset header, the rows, then the final header written in place.
        ASSERT_EQ(WriteExtCodeHeader(1), 1);
        ASSERT_EQ(AppendExtCodeRecords(static_cast<int>(rows.size()), rows.data()), 1);
        ASSERT_EQ(WriteExtCodeHeader(0), 1);

        std::vector<TradingTimeRecord> times(kExtPageRows);
        ASSERT_NE(Exchange([&] { return rb.ExtReqTimePage(0, kExtPageRows); }), nullptr);
        const int nt = DecodeExtTimePage(times.data(), kExtPageRows);
        EXPECT_EQ(nt, static_cast<int>(extHost->Market()->TimeRowCount()));
        AppendExtTimeRecords(nt, times.data());

        // The downloaded tables load into a store and match the host's instruments.
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        StockDataManager* store = env.Load();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(LoadExtCodeTable(*store), 1);
        EXPECT_EQ(store->GetExtCount(), c.codes);
        const auto& last = extHost->Market()->Instruments().back();
        EXPECT_NE(store->FindExtStock(last.market, last.code), nullptr);
        g_ExtCodeReload = g_ExtTimeReload = 0;
    }
}

TEST_F(ExtHostLoopbackTest, QuoteListOfFormThreeStoresAllThreeRecords) {
    storetest::StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    ASSERT_NE(env.Load(), nullptr);
    hostsim::ExtHostOptions opt;
    opt.hostVersion = 2.18f;
    opt.quoteForm = 3;
    StartHost(opt);
    ASSERT_TRUE(ConnectExt());
    std::string text;
    ASSERT_EQ(Login(&text), 1);
    // Two instruments the host serves: a Hong Kong one (with a third record) and one without.
    const auto& insts = extHost->Market()->Instruments();
    const hostsim::ExtSynthInstrument* withExtra = nullptr;
    const hostsim::ExtSynthInstrument* without = nullptr;
    for (const auto& s : insts) {
        if (s.hasExtra && !withExtra) withExtra = &s;
        if (!s.hasExtra && !without) without = &s;
    }
    ASSERT_TRUE(withExtra && without);
    InstrumentRecord* a = env.AddExt(withExtra->code, withExtra->market);
    InstrumentRecord* b = env.AddExt(without->code, without->market);
    ASSERT_TRUE(a && b);
    std::uint8_t keys[20];
    MakeExtListKey(a, keys);
    MakeExtListKey(b, keys + 10);
    ASSERT_NE(Exchange([&] { return rb.ExtReqQuoteList(keys, 2, 1); }), nullptr);
    EXPECT_EQ(extHost->Requests().back().code(), 9226);
    ExtListKey listed[2];
    ASSERT_EQ(DecodeExtQuoteRows(listed, 2), 2);
    EXPECT_STREQ(listed[1].code, without->code);

    QuoteRecord q{};
    QuoteExtRecord second{};
    ExtQuoteExtra third{};
    ASSERT_EQ(env.store->GetExtQuote(a, &q, &second, &third), 1);
    EXPECT_FLOAT_EQ(q.prevClose, static_cast<float>(withExtra->prevClose));
    EXPECT_NE(+q.extra146, 0u);
    // The host's second record counts up from the code's fifth character.
    EXPECT_EQ(second.bytes[0], static_cast<std::uint8_t>(withExtra->code[4]));
    EXPECT_EQ(second.bytes[95], static_cast<std::uint8_t>(withExtra->code[4] + 95));
    // The short third record's first word lands at +101 of the stored one.
    std::uint32_t merged = 0;
    std::memcpy(&merged, third.bytes + 101, 4);
    EXPECT_NE(merged, 0u);
    EXPECT_EQ(RecordU32(a, 220), static_cast<std::uint32_t>(0x100 + withExtra->market) |
                                     (static_cast<std::uint32_t>(static_cast<std::uint8_t>(withExtra->code[0])) << 16));
    QuoteRecord qb{};
    ExtQuoteExtra thirdB{};
    ASSERT_EQ(env.store->GetExtQuote(b, &qb, nullptr, &thirdB), 1);
    EXPECT_FLOAT_EQ(qb.prevClose, static_cast<float>(without->prevClose));
    EXPECT_EQ(thirdB.bytes[105], 0);  // no third record arrived for it
}

TEST_F(ExtHostLoopbackTest, SpeedProbeGetsTheExtendedAnswer) {
    StartHost({});
    ProbeResult result{};
    ASSERT_EQ(SpeedProbeHost("127.0.0.1", extHost->port(), &result, 0, true), 1);
    EXPECT_EQ(result.capacity, 1000);
    EXPECT_EQ(extHost->CountCode(9301), 1u);
}

TEST_F(ExtHostLoopbackTest, ReferenceFilesTravelInPiecesAndStayInTheirFolder) {
    qtest::TempDir refs;
    std::string file(65000, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 + i / 251);
    refs.write("vynbase/code2gp.dat", file);
    refs.write("secret.txt", "not for the terminal");
    hostsim::ExtHostOptions opt;
    opt.referenceDir = refs.str() + "vynbase";
    StartHost(opt);
    ASSERT_TRUE(ConnectExt());

    // Names outside the folder are unknown to the host.
    ASSERT_NE(Exchange([&] { return rb.ExtReqFileInfo("../secret.txt"); }), nullptr);
    std::uint8_t flag = 9;
    char md5[33];
    EXPECT_EQ(DecodeExtFileInfo(&flag, md5), 0u);

    hostsim::ExtHostOptions opt2;
    opt2.referenceDir = refs.str();
    StartHost(opt2);
    ext->Disconnect();
    ASSERT_TRUE(ConnectExt());
    ASSERT_NE(Exchange([&] { return rb.ExtReqFileInfo("vynbase/code2gp.dat"); }), nullptr);
    const std::uint32_t length = DecodeExtFileInfo(&flag, md5);
    ASSERT_EQ(length, 65000u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(std::string(md5), gear::MD5_Buffer(file.data(), file.size()));

    std::vector<std::uint8_t> buffer(length + 30000);
    std::uint32_t received = 0;
    std::vector<int> pieces;
    for (;;) {
        ASSERT_NE(Exchange([&] { return rb.ExtReqFilePiece("vynbase/code2gp.dat", received); }), nullptr);
        std::uint32_t total = 0;
        const int n = DecodeExtFilePiece(buffer.data() + received, buffer.size() - received, &total);
        EXPECT_EQ(total, 65000u);
        pieces.push_back(n);
        received += static_cast<std::uint32_t>(std::max(n, 0));
        if (n != 30000) break;
    }
    EXPECT_EQ(pieces, (std::vector<int>{30000, 30000, 5000}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), received), file);
}

TEST_F(ExtHostLoopbackTest, GeneratedReferenceFilesAreEncipheredAsTheirReadersExpect) {
    StartHost({});
    ASSERT_TRUE(ConnectExt());
    const struct { const char* name; const char* key; const char* marker; } cases[] = {
        {"vynbase/code2gp.dat", nullptr, "|IF|47|"},
        {"vynbase/dzcode.ini", nullptr, ",DL,"},
        {"vynbase/hkcwdata.dat", kDefaultFinanceKey, "|12345|"},
        {"vynbase/fundinfo.dat", kDefaultFundDataKey, "500001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Exchange([&] { return rb.ExtReqFileInfo(c.name); }), nullptr);
        std::uint8_t flag = 0;
        char md5[33];
        const std::uint32_t length = DecodeExtFileInfo(&flag, md5);
        ASSERT_GT(length, 0u);
        ASSERT_LT(length, 30000u);
        std::vector<std::uint8_t> buffer(length + 30000);
        ASSERT_NE(Exchange([&] { return rb.ExtReqFilePiece(c.name, 0); }), nullptr);
        ASSERT_EQ(DecodeExtFilePiece(buffer.data(), buffer.size(), nullptr), static_cast<int>(length));
        const std::string text(reinterpret_cast<const char*>(buffer.data()), length);
        if (!c.key) {
            EXPECT_NE(text.find(c.marker), std::string::npos);
            continue;
        }
        // Enciphered over the largest multiple of 8, as the readers decipher.
        EXPECT_EQ(text.find(c.marker), std::string::npos);
        std::string plain = text;
        BlowfishCipher cipher(reinterpret_cast<const std::uint8_t*>(c.key), 20);
        cipher.Decrypt(plain.data(), plain.size() / 8 * 8);
        EXPECT_NE(plain.find(c.marker), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Decoders against hand-made bodies.

class ExtDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        hk = env.AddExt("00700", 31, 1);
        fut = env.AddExt("IF0001", 47, 3);
        ASSERT_TRUE(hk && fut);
        DecoderHooks() = {};
        ResetExtHostSession();
        g_NetBatchSize = 140;
        for (auto& row : g_StatusStocks) std::memset(&row, 0, sizeof row);
        // A buffer for the builders that answer locally; no extended link.
        g_pMainHostConn = &mainConn;
        g_pExtHostConn = nullptr;
        g_HasDS = 1;
        ASSERT_EQ(rb.Init(), 1);
    }
    void TearDown() override {
        g_pMainHostConn = nullptr;
        g_ExtHostOnline = 0;
        g_HasDS = 0;
        DecoderHooks() = {};
        ResetExtHostSession();
        g_MainFrameReady = 0;
        for (auto& row : g_StatusStocks) std::memset(&row, 0, sizeof row);
    }
    storetest::StoreEnv env;
    InstrumentRecord* hk = nullptr;
    InstrumentRecord* fut = nullptr;
    QuoteConnection mainConn{0};
    RequestBuffer rb;
};

Bytes Key10(std::uint8_t market, const char* code) {
    return Layout(10).u8(0, market).text(1, code).b;
}

// A 150-byte quote: head word, previous close, last, and the third-record flag.
Bytes QuoteBytes(float prevClose, float last, bool third) {
    return Layout(150).u16(0, 0x0203).u8(2, 0x11).u8(3, 0x22).f32(4, prevClose).f32(20, last)
        .u32(146, third ? 1 : 0).b;
}

Bytes Filled(std::size_t n, std::uint8_t from) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + i);
    return b;
}

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

TEST_F(ExtDecoderTest, QuoteRowsOfEveryFormSkipUnknownRowsWhole) {
    for (int form = 0; form <= 3; ++form) {
        SCOPED_TRACE(form);
        const bool withExt = form >= 2;
        const bool shortThird = form == 1 || form == 3;
        const std::size_t thirdSize = shortThird ? 48 : 140;
        Bytes third = Filled(thirdSize, 0x40);
        if (!shortThird) {
            Layout l(140);
            l.b = third;
            l.u32(105, 0xAABBCCDD).u32(109, 0x11223344);
            third = l.b;
        }
        Bytes body = Layout(2).u16(0, static_cast<std::uint16_t>(form * 1000 + 3)).b;
        // Known, with a third record.
        Append(body, Key10(31, "00700"));
        Append(body, QuoteBytes(300.0f, 310.0f, true));
        if (withExt) Append(body, Filled(96, 1));
        Append(body, third);
        // Unknown, also with a third record: skipped whole.
        Append(body, Key10(31, "99999"));
        Append(body, QuoteBytes(1.0f, 1.0f, true));
        if (withExt) Append(body, Filled(96, 2));
        Append(body, third);
        // Known, without one.
        Append(body, Key10(47, "IF0001"));
        Append(body, QuoteBytes(3000.0f, 3010.0f, false));
        if (withExt) Append(body, Filled(96, 3));
        SetExtReply(body);

        ExtListKey keys[3];
        ASSERT_EQ(DecodeExtQuoteRows(keys, 3), 3);
        EXPECT_STREQ(keys[1].code, "99999");
        QuoteRecord q{};
        QuoteExtRecord second{};
        ExtQuoteExtra extra{};
        ASSERT_EQ(env.store->GetExtQuote(hk, &q, &second, &extra), 1);
        EXPECT_FLOAT_EQ(q.last, 310.0f);
        EXPECT_EQ(second.bytes[0], withExt ? 1 : 0);
        if (shortThird) {
            // The short form's first word goes to +101 of the stored record.
            std::uint32_t w = 0, want = 0;
            std::memcpy(&w, extra.bytes + 101, 4);
            std::memcpy(&want, third.data(), 4);
            EXPECT_EQ(w, want);
        } else {
            EXPECT_EQ(0, std::memcmp(extra.bytes, third.data(), 140));
            EXPECT_EQ(RecordU32(hk, 224), 0xAABBCCDDu);
            EXPECT_EQ(RecordU32(hk, 42), 0x11223344u);
        }
        EXPECT_EQ(RecordU32(hk, 220), 0x22110203u);
        QuoteRecord qf{};
        QuoteExtRecord secondF{};
        ASSERT_EQ(env.store->GetExtQuote(fut, &qf, &secondF, nullptr), 1);
        EXPECT_FLOAT_EQ(qf.last, 3010.0f);
        EXPECT_EQ(secondF.bytes[0], withExt ? 3 : 0);
        // Fresh slots for the next form.
        const QuoteRecord zero{};
        const QuoteExtRecord zeroExt{};
        const ExtQuoteExtra zeroExtra{};
        env.store->SetExtQuote(hk, &zero, &zeroExt, &zeroExtra);
        env.store->SetExtQuote(fut, &zero, &zeroExt, &zeroExtra);
    }
}

TEST_F(ExtDecoderTest, HeaderWordTwoThousandThreeHoldsThreeRowsWithSecondRecords) {
    env.AddExt("00005", 31, 1);
    Bytes body = Layout(2).u16(0, 2003).b;
    const char* codes[] = {"00700", "00005", "IF0001"};
    const std::uint8_t markets[] = {31, 31, 47};
    for (int i = 0; i < 3; ++i) {
        Append(body, Key10(markets[i], codes[i]));
        Append(body, QuoteBytes(10.0f, 11.0f + static_cast<float>(i), false));
        Append(body, Filled(96, static_cast<std::uint8_t>(0x10 * (i + 1))));
    }
    SetExtReply(body);
    ExtListKey keys[2];
    EXPECT_EQ(DecodeExtQuoteRows(keys, 2), 2);  // the keys listed stop at max; every row is stored
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(codes[i]);
        QuoteRecord q{};
        QuoteExtRecord second{};
        ASSERT_EQ(env.store->GetExtQuote(env.store->FindExtStock(markets[i], codes[i]), &q, &second, nullptr), 1);
        EXPECT_FLOAT_EQ(q.last, 11.0f + static_cast<float>(i));
        EXPECT_EQ(second.bytes[5], 0x10 * (i + 1) + 5);
    }
}

TEST_F(ExtDecoderTest, QuoteRowsStopAtACutRowAndRefuseUnknownForms) {
    Bytes body = Layout(2).u16(0, 2).b;
    Append(body, Key10(31, "00700"));
    Append(body, QuoteBytes(300.0f, 301.0f, false));
    Append(body, Key10(47, "IF0001"));
    Append(body, QuoteBytes(3000.0f, 3001.0f, true));
    Append(body, Filled(100, 0));  // third record cut short
    SetExtReply(body);
    EXPECT_EQ(DecodeExtQuoteRows(nullptr, 0), 0);
    QuoteRecord q{};
    env.store->GetExtQuote(hk, &q, nullptr, nullptr);
    EXPECT_FLOAT_EQ(q.last, 301.0f);
    env.store->GetExtQuote(fut, &q, nullptr, nullptr);
    EXPECT_FLOAT_EQ(q.last, 0.0f);

    body[0] = 0xA1;  // 4001: no such form
    body[1] = 0x0F;
    SetExtReply(body);
    const QuoteRecord zero{};
    env.store->SetExtQuote(hk, &zero, nullptr, nullptr);
    EXPECT_EQ(DecodeExtQuoteRows(nullptr, 0), 0);
    env.store->GetExtQuote(hk, &q, nullptr, nullptr);
    EXPECT_FLOAT_EQ(q.last, 0.0f);
}

TEST_F(ExtDecoderTest, SingleQuoteStoresTheThirdRecordAndTellsTheStatusBar) {
    std::strcpy(g_StatusStocks[0].code, "00700");
    g_StatusStocks[0].market = 31;
    g_MainFrameReady = 1;
    int repaints = 0;
    std::vector<std::string> offered;
    DecoderHooks().repaintStatusQuotes = [&] { ++repaints; };
    DecoderHooks().tradeLinkQuote = [&](int, const char* code, const QuoteRecord&) { offered.emplace_back(code); };
    Layout extra(140);
    extra.u32(105, 5).u32(109, 6).u8(0, 0x77);
    Bytes body = Key10(31, "00700");
    Append(body, QuoteBytes(300.0f, 305.0f, true));
    Append(body, extra.b);
    SetExtReply(body);
    QuoteRecord out{};
    ExtQuoteExtra outExtra{};
    ASSERT_EQ(DecodeExtQuote(&out, &outExtra), 1);
    EXPECT_FLOAT_EQ(out.last, 305.0f);
    EXPECT_EQ(outExtra.bytes[0], 0x77);
    EXPECT_EQ(RecordU32(hk, 224), 5u);
    EXPECT_EQ(RecordU32(hk, 42), 6u);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(offered, std::vector<std::string>{"00700"});

    // Cut before the third record, or an unknown instrument: nothing stored.
    const struct { Bytes body; } bad[] = {
        {Bytes(body.begin(), body.begin() + 200)},
        {[&] { Bytes b = body; b[1] = '9'; return b; }()},
    };
    for (const auto& c : bad) {
        SetExtReply(c.body);
        EXPECT_EQ(DecodeExtQuote(&out, nullptr), 0);
    }
}

TEST_F(ExtDecoderTest, BarsWithoutPriceBecomeFlatAndKeepTheirDate) {
    struct B { std::uint32_t date; float o, h, l, c; std::uint32_t vol; };
    const B in[] = {
        {20261221, 0, 0, 0, 0, 10},          // first two bars stay as sent
        {20261222, 10, 11, 9, 10.5f, 20},
        {20261223, 10.5f, 12, 10, 11, 30},
        {20261224, 11, 12, 0, 11.5f, 40},    // zero low: flat at 11, date and volume kept
        {20261225, 11, 11.2f, 10.8f, 11.6f, 50},  // close above the high: the high follows
    };
    Layout body(20 + 32 * 5);
    body.u16(18, 5);
    for (int i = 0; i < 5; ++i) {
        const std::size_t at = 20 + 32 * static_cast<std::size_t>(i);
        body.u32(at, in[i].date).f32(at + 4, in[i].o).f32(at + 8, in[i].h).f32(at + 12, in[i].l)
            .f32(at + 16, in[i].c).f32(at + 20, 99.0f).u32(at + 24, in[i].vol);
    }
    SetExtReply(body.b);
    BarRecord bars[5];
    ASSERT_EQ(DecodeExtAnalysisData(fut, bars, 4, 0, 5), 5);
    const BarRecord first = bars[0], flat = bars[3], last = bars[4];
    EXPECT_FLOAT_EQ(first.open, 0.0f);
    EXPECT_EQ(+flat.date, 20261224u);
    EXPECT_EQ(+flat.volume, 40u);
    EXPECT_FLOAT_EQ(flat.open, 11.0f);
    EXPECT_FLOAT_EQ(flat.high, 11.0f);
    EXPECT_FLOAT_EQ(flat.low, 11.0f);
    EXPECT_FLOAT_EQ(flat.close, 11.0f);
    EXPECT_FLOAT_EQ(last.high, 11.6f);
    EXPECT_FLOAT_EQ(last.low, 10.8f);

    // The day cache got every bar with its date.
    BarRecord cached[5];
    // Fewer bars than a block: the cache is complete.
    ASSERT_EQ(ReadBarCache(fut->code, fut->market, cached, 5, 4, static_cast<int>(kBarCacheComplete)), 5);
    for (const BarRecord& b : cached) EXPECT_NE(b.date, 0u);

    // Counts beyond room or body.
    BarRecord two[2];
    EXPECT_EQ(DecodeExtAnalysisData(fut, two, 5, -1, 2), 2);
    body.u16(18, 9);
    SetExtReply(body.b);
    EXPECT_EQ(DecodeExtAnalysisData(fut, bars, 5, -1, 5), 5);
    body.u16(18, 0);
    SetExtReply(body.b);
    EXPECT_EQ(DecodeExtAnalysisData(fut, bars, 5, -1, 5), 0);
}

TEST_F(ExtDecoderTest, DownloadBarsOnlyForTheAskedInstrument) {
    Layout body(14 + 32 * 2);
    body.u8(0, 47).text(1, "IF0001").u16(10, 4).u16(12, 2);
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = 14 + 32 * static_cast<std::size_t>(i);
        body.u32(at, 20261224 + static_cast<std::uint32_t>(i)).f32(at + 4, 1).f32(at + 8, 2).f32(at + 12, 0.5f)
            .f32(at + 16, 1.5f).u32(at + 24, 100);
    }
    SetExtReply(body.b);
    EXPECT_EQ(DecodeExtDownloadBars(hk), 0);  // another instrument's bars are ignored
    EXPECT_FALSE(std::filesystem::exists(DayFilePath(47, "IF0001")));
    EXPECT_EQ(DecodeExtDownloadBars(fut), 1);
    EXPECT_TRUE(std::filesystem::exists(DayFilePath(47, "IF0001")));

    // Offline, the bars come from that day file.
    g_ExtHostOnline = 0;
    BarRecord local[10];
    ASSERT_EQ(rb.ExtReqAnalysisData(fut, 4, 1, 0, 10, local), 2);
    EXPECT_EQ(+local[1].date, 20261225u);

    body.u16(12, 3);  // more bars than the body holds
    SetExtReply(body.b);
    EXPECT_EQ(DecodeExtDownloadBars(fut), 0);

    // A host code that is no plain file name never names a file.
    InstrumentRecord* odd = env.AddExt("..", 47, 3);
    ASSERT_NE(odd, nullptr);
    body.u16(12, 2).text(1, "..\0\0\0\0");
    body.u8(3, 0).u8(4, 0).u8(5, 0).u8(6, 0);
    SetExtReply(body.b);
    EXPECT_EQ(DecodeExtDownloadBars(odd), 0);
    EXPECT_FALSE(std::filesystem::exists(env.dir / "vipdoc/ds/47#...day"));
}

TEST_F(ExtDecoderTest, TodayMinutesComeFromACompleteCacheWithoutARequest) {
    g_ExtHostVersion = 2.18f;
    const TradingSessions sessions{{570, 600, 600, 600, 600, 600, 600, 600}};
    Layout body(12 + 26 * 2);
    body.u16(10, 2).f32(12 + 2, 10.0f).f32(12 + 26 + 2, 10.5f);
    SetExtReply(body.b);
    MinuteRecord out[30];
    ASSERT_EQ(DecodeExtTodayMinutes(fut, out, &sessions, 2, 0, 30), 2);

    // The two cached minutes are today's so far: no request (there is no link to send one).
    MinuteRecord again[30] = {};
    int count = 2;
    EXPECT_EQ(rb.ExtReqTodayMinutes(fut, &count, again, &sessions, 0), 1);
    EXPECT_FLOAT_EQ(again[1].price, 10.5f);
    // A third minute is due: the cache does not answer and the send is tried.
    count = 3;
    EXPECT_EQ(rb.ExtReqTodayMinutes(fut, &count, again, &sessions, 0), 0);
    EXPECT_EQ(count, -1);
}

TEST_F(ExtDecoderTest, MinuteRowsFollowTheHostVersion) {
    const TradingSessions sessions{{570, 572, 572, 572, 572, 572, 572, 572}};
    // Two rows in the 18-byte form (2.15) and the 26-byte form (2.16).
    Layout oldForm(12 + 18 * 2);
    oldForm.u16(10, 2);
    oldForm.u16(12, 571).f32(14, 10.0f).f32(18, 10.0f).u32(22, 5).f32(26, 77.0f);
    oldForm.u16(30, 572).f32(32, 10.5f).f32(36, 10.2f).u32(40, 6).f32(44, 78.0f);
    Layout newForm(12 + 26 * 2);
    newForm.u16(10, 2);
    newForm.u16(12, 571).f32(14, 10.0f).f32(18, 10.0f).u32(22, 5).u32(26, 1).u32(30, 2).f32(34, 77.0f);
    newForm.u16(38, 572).f32(40, 10.5f).f32(44, 10.2f).u32(48, 6).u32(52, 3).u32(56, 4).f32(60, 78.0f);
    const struct { float version; const Bytes* body; std::uint32_t m14; } cases[] = {
        {2.15f, &oldForm.b, 0},
        {2.16f, &newForm.b, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        g_ExtHostVersion = c.version;
        SetExtReply(*c.body);
        MinuteRecord out[4];
        ASSERT_EQ(DecodeExtTodayMinutes(fut, out, &sessions, 2, 0, 4), 2);
        const MinuteRecord second = out[1];
        EXPECT_EQ(+second.minute, MinuteIndexToTime(1, 1, &sessions));
        EXPECT_FLOAT_EQ(second.price, 10.5f);
        EXPECT_EQ(+second.m14, c.m14);
        EXPECT_FLOAT_EQ(second.m22, 78.0f);
        // The count is limited by the caller's room.
        EXPECT_EQ(DecodeExtTodayMinutes(fut, out, nullptr, 0, 0, 1), 1);
    }
}

TEST_F(ExtDecoderTest, PastMinutesFillGapsFromTheDayValueAndThePreviousMinute) {
    g_ExtHostVersion = 2.18f;
    const TradingSessions sessions{{570, 574, 574, 574, 574, 574, 574, 574}};
    const float dayPrice = 3000.0f;
    std::uint32_t dayBits;
    std::memcpy(&dayBits, &dayPrice, 4);
    Layout body(20 + 26 * 4);
    body.u32(14, dayBits).u16(18, 4);
    // minute 0: no price; 1: a price without an average; 2: nothing; 3: price, zero M22.
    body.f32(20 + 26 + 2, 3010.0f).f32(20 + 26 + 22, 55.0f);
    body.f32(20 + 78 + 2, 3020.0f).f32(20 + 78 + 6, 3015.0f);
    SetExtReply(body.b);
    MinuteRecord out[4];
    std::uint32_t value = 0;
    ASSERT_EQ(DecodeExtMinuteData(fut, out, &value, 20261224, &sessions, 4, 4), 4);
    EXPECT_EQ(value, dayBits);
    const MinuteRecord m0 = out[0], m1 = out[1], m2 = out[2], m3 = out[3];
    EXPECT_FLOAT_EQ(m0.price, 3000.0f);
    EXPECT_FLOAT_EQ(m0.average, 3000.0f);
    EXPECT_FLOAT_EQ(m1.price, 3010.0f);
    EXPECT_FLOAT_EQ(m1.average, 3000.0f);
    EXPECT_FLOAT_EQ(m2.price, 3010.0f);
    EXPECT_FLOAT_EQ(m2.average, 3000.0f);
    EXPECT_FLOAT_EQ(m2.m22, 55.0f);
    EXPECT_FLOAT_EQ(m3.average, 3015.0f);
    EXPECT_FLOAT_EQ(m3.m22, 55.0f);  // kind 3 keeps the previous value
    EXPECT_EQ(+m3.minute, MinuteIndexToTime(3, 1, &sessions));
}

TEST_F(ExtDecoderTest, TableAndListDecodersKeepToBodyAndRoom) {
    // Markets: at most 64 rows and what the body holds.
    {
        Layout body(2 + 64 * 2);
        body.u16(0, 70).u8(2 + 33, 31).u8(66 + 33, 47);
        SetExtReply(body.b);
        EXPECT_EQ(DecodeExtMarkets(), 1);
        EXPECT_EQ(std::filesystem::file_size(env.dir / "hq_cache/ds_mrk.dat"), 128u);
        SetExtReply(Layout(2).u16(0, 0).b);
        EXPECT_EQ(DecodeExtMarkets(), 0);
    }
    // Status: 31 bytes or nothing.
    {
        ExtCodeHeader h{};
        SetExtReply(Layout(31).u32(11, 7).u32(19, 1200).u32(23, 6).b);
        ASSERT_EQ(DecodeExtStatus(&h), 1);
        const std::uint32_t stamp = h.codeStamp, count = h.codeCount, times = h.timeCount;
        EXPECT_EQ(stamp, 7u);
        EXPECT_EQ(count, 1200u);
        EXPECT_EQ(times, 6u);
        SetExtReply(Layout(30).b);
        EXPECT_EQ(DecodeExtStatus(&h), 0);
        EXPECT_EQ(DecodeExtStatus(nullptr), 0);
    }
    struct Case {
        const char* name;
        Bytes body;
        std::function<int()> decode;
        int want;
    };
    TickRecord ticks[3];
    PriceTableRecord prices[2];
    std::uint8_t track[18 * 2];
    std::uint8_t modules[372 * 2];
    int total = 0;
    ExtCodeRecord codes[2];
    std::uint32_t a = 0, b = 0;
    const Case cases[] = {
        {"ticks within room", Layout(16 + 16 * 3).u16(14, 3).b, [&] { return DecodeExtTicks(ticks, 2); }, 2},
        {"ticks within body", Layout(16 + 16 * 2).u16(14, 500).b, [&] { return DecodeExtTicks(ticks, 3); }, 2},
        {"tick chart", Layout(28 + 16).u32(14, 11).u32(18, 22).u16(26, 1).b,
         [&] { return DecodeExtTickChart(ticks, 3, &a, &b) * 100 + static_cast<int>(a + b); }, 133},
        {"price table, negative count", Layout(12 + 16).u16(10, 0xFFFF).b,
         [&] { return DecodeExtPriceTable(prices, 2); }, 0},
        {"price table", Layout(12 + 16 * 3).u16(10, 3).b, [&] { return DecodeExtPriceTable(prices, 2); }, 2},
        {"seat track, negative count", Layout(4 + 18).u32(0, 0xFFFFFFFF).b,
         [&] { return DecodeExtSeatTrack(track, 2); }, 0},
        {"seat track", Layout(4 + 18 * 3).u32(0, 3).b, [&] { return DecodeExtSeatTrack(track, 2); }, 2},
        {"modules", Layout(10 + 372).u32(0, 9).u16(8, 5).b,
         [&] { return DecodeExtModuleQuery(modules, 2, &total) * 100 + total; }, 109},
        {"code page", Layout(6 + 64 * 3).u16(4, 3).b, [&] { return DecodeExtCodePage(codes, 2); }, 2},
        {"code page cut", Layout(6 + 64 + 10).u16(4, 2).b, [&] { return DecodeExtCodePage(codes, 2); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetExtReply(c.body);
        EXPECT_EQ(c.decode(), c.want);
    }
}

TEST_F(ExtDecoderTest, SeatsFilesAndTextsRefuseWhatTheBodyCannotHold) {
    std::uint8_t bid[38 * 2], ask[38 * 2];
    int nb = -1, na = -1;
    Layout seats(13 + 38 * 5);
    seats.u8(11, 3).u8(12, 2).u8(13, 0xB1).u8(13 + 38 * 3, 0xA1);
    SetExtReply(seats.b);
    ASSERT_EQ(DecodeExtSeats(bid, ask, 2, &nb, &na), 1);
    EXPECT_EQ(nb, 2);
    EXPECT_EQ(na, 2);
    EXPECT_EQ(bid[0], 0xB1);
    EXPECT_EQ(ask[0], 0xA1);  // the second list starts after all three bid seats
    seats.u8(12, 3);          // one seat more than the body
    SetExtReply(seats.b);
    EXPECT_EQ(DecodeExtSeats(bid, ask, 2, &nb, &na), 0);
    EXPECT_EQ(nb, 0);

    std::uint8_t piece[8];
    std::uint32_t total = 0;
    SetExtReply(Layout(6 + 5).u32(0, 100).u16(4, 5).text(6, "abcde").b);
    EXPECT_EQ(DecodeExtFilePiece(piece, sizeof piece, &total), 5);
    EXPECT_EQ(total, 100u);
    EXPECT_STREQ(reinterpret_cast<const char*>(piece), "abcde");
    EXPECT_EQ(DecodeExtFilePiece(piece, 5, &total), 0);  // no room for the ending zero
    SetExtReply(Layout(6 + 5).u16(4, 9).b);
    EXPECT_EQ(DecodeExtFilePiece(piece, sizeof piece, &total), 0);

    char text[64];
    SetExtReply(Layout(12 + 4).u16(0, 4).text(12, "F10!").b);
    EXPECT_EQ(DecodeExtF10Text(text, sizeof text), 4);
    EXPECT_STREQ(text, "F10!");
    SetExtReply(Layout(12 + 4).u16(0, 5).b);
    EXPECT_EQ(DecodeExtF10Text(text, sizeof text), 0);

    SetExtReply(Layout(2 + 152).u8(0, 3).text(2, "T0").b);
    EXPECT_EQ(DecodeExtF10Titles(), 1);
    EXPECT_EQ(g_F10TitleCount, 1);
}

TEST_F(ExtDecoderTest, RankingBoardsKeepEveryKnownInstrument) {
    // Two entries a board: the known instrument has no previous close and is kept.
    Bytes body{2};
    for (int b = 0; b < kRankingBoards; ++b) {
        Append(body, Layout(15).u8(0, 31).text(1, "00700").u32(7, static_cast<std::uint32_t>(b)).u32(11, 5).b);
        Append(body, Layout(15).u8(0, 31).text(1, "88888").b);
    }
    SetExtReply(body);
    RankingBoard boards[kRankingBoards];
    ASSERT_EQ(DecodeExtRankingBoards(boards), 1);
    const std::uint32_t count0 = boards[0].count, count8 = boards[8].count;
    EXPECT_EQ(count0, 1u);
    EXPECT_EQ(count8, 1u);
    EXPECT_STREQ(boards[8].code[0], "00700");
    std::uint32_t a8 = 0;
    std::memcpy(&a8, reinterpret_cast<const std::uint8_t*>(&boards[8]) + offsetof(RankingBoard, a), 4);
    EXPECT_EQ(a8, 8u);
    body.resize(1 + 15 * 5);
    SetExtReply(body);
    EXPECT_EQ(DecodeExtRankingBoards(boards), 0);
    const std::uint32_t count2 = boards[2].count, count3 = boards[3].count;
    EXPECT_EQ(count2, 1u);  // its first entry arrived whole
    EXPECT_EQ(count3, 0u);
}

TEST_F(ExtDecoderTest, FrameStoresTheStatusAndRepaintsForStatusQuotes) {
    int checks = 0, repaints = 0;
    GetExtFrameHooks().statusChecked = [&] { ++checks; };
    GetExtFrameHooks().repaintStatusQuotes = [&] { ++repaints; };
    SetExtReply(Layout(31).u32(11, 4242).b);
    EXPECT_TRUE(HandleExtFrameReply(40));
    const std::uint32_t statusStamp = g_ExtStatusRecord.codeStamp, headerStamp = g_ExtCodeHeader.codeStamp;
    EXPECT_EQ(statusStamp, 4242u);
    EXPECT_EQ(headerStamp, 4242u);
    EXPECT_EQ(checks, 1);
    Bytes body = Layout(2).u16(0, 1).b;
    Append(body, Key10(31, "00700"));
    Append(body, QuoteBytes(1, 2, false));
    SetExtReply(body);
    EXPECT_TRUE(HandleExtFrameReply(42));
    EXPECT_EQ(repaints, 1);
    QuoteRecord q{};
    env.store->GetExtQuote(hk, &q, nullptr, nullptr);
    EXPECT_FLOAT_EQ(q.last, 2.0f);
    GetExtFrameHooks() = {};
}

}  // namespace
