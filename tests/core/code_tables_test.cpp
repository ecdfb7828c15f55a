/*
 * Loads the two per-market code tables from a temporary home, saves and reloads the quote caches
 * beside them, compares a table's stamp, and checks the message box wrapper. The tests share one
 * shape: a StoreEnv collects messages and owns the folder, tables are written for market 0
 * (Shenzhen) and market 1 (Shanghai), and Load returns the store or null. A refused load is
 * checked together with exactly one message. Hooks and globals must be set before Load, because
 * they take effect while it runs. Sizes and offsets are written out as numbers, so a change of
 * file layout shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "store_fixture.h"

namespace {

using storetest::Inst;
using storetest::StoreEnv;
namespace fs = std::filesystem;

// Both unusable table bytes and tables with too many rows give this text, so the text alone does
// not tell the two apart.
constexpr const char* kBadData = "存盘数据出错,请用数据维护工具清除出错数据!";

// The market 0 table is present in each row, so the failure comes from the second table alone.
// Online, one short text is enough; offline, the text also depends on the embed value.
TEST(CodeTables, MissingTableTellsWhyAndFails) {
    const struct {
        int offline, embed;
        const char* text;
    } cases[] = {
        {0, 0, "初始化数据没有取得!"},
        {1, 2, "初始化文件不存在,必须先连接一次行情后才能使用独立交易方式!\r\n\r\n首次登录的客户请采用[行情+交易]方式登录."},
        {1, 0, "初始化文件不存在,不能脱机运行,必须先连接一次行情后才能脱机运行!"},
    };
    for (const auto& c : cases) {
        StoreEnv env;
        env.WriteTable(0, storetest::ShenzhenList());  // Shanghai is missing
        // Set before Load, since the text is chosen while loading fails.
        g_EmbedTabSel = c.embed;
        EXPECT_EQ(env.Load(c.offline), nullptr);
        ASSERT_EQ(env.messages.size(), 1u);
        EXPECT_EQ(env.messages[0].text, c.text);
        EXPECT_EQ(env.messages[0].flags, MB_ICONEXCLAMATION);
    }
}

TEST(CodeTables, ShortOrBrokenTablesAreRefused) {
    // A 50-byte header followed by 250 bytes per instrument, which is where the cut points below
    // come from.
    const std::string good = storetest::TnfBytes(storetest::ShenzhenList(), 0);
    // The cuts are one byte short of the header (49), a header with no record (50), and one byte
    // short of the first record (299 of 300). The last row has the right length but a
    // five-character code, and that gives a different message.
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", kBadData},
        {good.substr(0, 49), kBadData},
        {good.substr(0, 50), kBadData},
        {good.substr(0, 299), kBadData},
        {storetest::TnfBytes({{"00001", "短代码"}, {"000002", "万科A"}}, 0), "错误：数据结构格式不正确!"},
    };
    for (const auto& c : cases) {
        StoreEnv env;
        env.WriteRaw("hq_cache/szex.tnf", c.bytes);
        env.WriteTable(1, storetest::ShanghaiList());
        EXPECT_EQ(env.Load(), nullptr) << c.bytes.size();
        ASSERT_EQ(env.messages.size(), 1u) << c.bytes.size();
        EXPECT_EQ(env.messages[0].text, c.text);
    }
    // 300 bytes hold one record; a torn last record is ignored.
    StoreEnv env;
    // The file is 400 bytes: 50 of header leave 350, which is one whole record of 250 and 100
    // bytes over. The count must therefore be 1, with no message shown.
    env.WriteRaw("hq_cache/szex.tnf", good.substr(0, 300) + std::string(100, 'x'));
    env.WriteTable(1, storetest::ShanghaiList());
    ASSERT_NE(env.Load(), nullptr);
    EXPECT_EQ(env.store->GetCount(0), 1);
    EXPECT_TRUE(env.messages.empty());
}

// The limit is on the sum of both markets, not on either one: 4400 + 4400 = 8800 loads, while 4400
// + 4401 and 8800 + 1 are both one too many.
TEST(CodeTables, TablesThatWouldCollideWithExtendedIndexesAreRefused) {
    // Makes n distinct six-character codes, so that nothing but the row count can cause a refusal.
    // With prefix "60", row 7 becomes "600007"; four digits are enough for the 8800 rows used
    // here.
    auto many = [](int n, const char* prefix) {
        std::vector<Inst> v(n);
        for (int i = 0; i < n; ++i) {
            char code[16];
            std::snprintf(code, sizeof(code), "%s%04d", prefix, i);
            v[i].code = code;
        }
        return v;
    };
    const struct {
        int sz, sh;
        bool ok;
    } cases[] = {{4400, 4400, true}, {4400, 4401, false}, {8800, 1, false}};
    for (const auto& c : cases) {
        StoreEnv env;
        env.WriteTable(0, many(c.sz, "00"));
        env.WriteTable(1, many(c.sh, "60"));
        StockDataManager* s = env.Load();
        EXPECT_EQ(s != nullptr, c.ok) << c.sz << "+" << c.sh;
        if (s) {
            EXPECT_EQ(s->GetCount(0) + s->GetCount(1), c.sz + c.sh);
            // A successful load shows no message, so the checks after this belong to refused
            // tables only.
            continue;
        }
        ASSERT_EQ(env.messages.size(), 1u);
        EXPECT_EQ(env.messages[0].text, kBadData);
    }
}

// The two tables carry different dates so that the result tells which file had the final say. The
// added 880001 row turns on the 880 flag, and the 887 flag must stay off without such a row.
TEST(CodeTables, LoadSetsDateFlagsAndPositions) {
    StoreEnv env;
    auto sz = storetest::ShenzhenList();
    sz.push_back({"880001", "板块指数"});
    env.WriteTable(0, sz, 20120216);
    env.WriteTable(1, storetest::ShanghaiList(), 20120217);
    StockDataManager* s = env.Load();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(g_DataDate, 20120217);  // the Shanghai file is read last
    EXPECT_EQ(g_HasSpecialMarket880, 1);
    EXPECT_EQ(g_HasSpecialMarket887, 0);
    EXPECT_EQ(s->GetIndexCount(0), 3);
    EXPECT_EQ(s->GetIndexCount(1), 3);
    // A record's position counts within its own market and starts at 0 again for the second one.
    // The cache tests depend on it, since a cache record is found by position times record size.
    for (int i = 0; i < s->GetCount(1); ++i)
        EXPECT_EQ(+s->GetStockRecord(1, i)->position, i);
    // The quote slot starts from the table's previous close.
    EXPECT_FLOAT_EQ(s->GetPrevClose(s->GetStockByCode("600000", 1)), 8.0f);
    // Default base-data preparation.
    EXPECT_FLOAT_EQ(+s->GetStockByIndex(0)->amountFactor, 1.0f);
    // The unary plus makes a temporary copy of the field, so the macro's reference parameter binds
    // to that copy and not to the record's own storage.
    EXPECT_FLOAT_EQ(+s->GetStockByIndex(0)->reportMonths, 12.0f);
}

TEST(CodeTables, HooksRunAfterBothTables) {
    StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    std::vector<std::string> calls;
    auto& h = GetCoreHooks();
    // The count taken inside the hook shows that both tables are in the store by then: 9 Shenzhen
    // rows plus 7 Shanghai rows give "base 16".
    h.loadBaseData = [&](StockDataManager& s) { calls.push_back("base " + std::to_string(s.GetStockCount(10))); };
    h.reloadBlockTables = [&] { calls.push_back("blocks"); };
    h.loadLocalIndexMembers = [&] { calls.push_back("local"); };
    ASSERT_NE(env.Load(), nullptr);
    // Comparing the whole list checks the order, and also that each hook ran exactly once.
    EXPECT_EQ(calls, (std::vector<std::string>{"base 16", "blocks", "local"}));
}

// The previous close of 7.5 differs on purpose from the one in the table, so a reload shows
// whether the cached value or the table's value won. Fields not set here are zero.
QuoteRecord QuoteWith(float last, std::uint32_t extra146) {
    QuoteRecord q{};
    q.prevClose = 7.5f;
    q.last = last;
    q.extra146 = extra146;
    return q;
}

TEST(QuoteCaches, MissingCachesAreCreatedEmpty) {
    StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    ASSERT_NE(env.Load(), nullptr);
    // A .tcu file holds 150 bytes per instrument. A .th2 file holds 96 + 216 bytes per instrument,
    // so seven Shanghai rows take 2184 bytes.
    EXPECT_EQ(fs::file_size(env.dir / "hq_cache/sz.tcu"), 9u * 150);
    EXPECT_EQ(fs::file_size(env.dir / "hq_cache/sh.th2"), 7u * (96 + 216));
    QuoteRecord q;
    ASSERT_EQ(env.store->GetCurrentQuote(env.store->GetStockByIndex(0), &q), 1);
    EXPECT_EQ(+q.last, 0.0f);
}

// Goes once round the cycle of load, set, save and load. Marks are placed in the last record that
// belongs in the file and in the local record after it, which must not reach the file.
TEST(QuoteCaches, SaveWritesFileCountRecordsAndLoadGivesThemBack) {
    StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    // Static storage lets the captureless lambda name the array, and keeps the pointer it hands
    // out valid after the hook returns.
    static const LocalStockEntry local[1] = {{1, {'3', '9', '3', '0', '0', '1'}, 0, {'L'}, 0, 1, 0}};
    GetCoreHooks().getLocalStockList = [](const LocalStockEntry** out) {
        *out = local;
        return 1;
    };
    StockDataManager* s = env.Load();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetCount(0), 10);  // nine from the file, one local
    const QuoteRecord q = QuoteWith(12.5f, 0x41200000);  // an IOPV of 10.0 at +146
    s->SetCurrentQuote(0, 8, &q, nullptr);
    s->SetCurrentQuote(0, 9, &q, nullptr);  // the local one: not cached
    OrderQueueRecord oq{};
    // The first and last bytes are marked, so a record that is cut short or shifted is noticed.
    oq.bytes[0] = 0xAB;
    oq.bytes[215] = 0xCD;
    s->SetOrderQueue(0, 8, &oq);
    QuoteExtRecord ext{};
    ext.bytes[95] = 0x5A;
    s->SetCurrentQuote(1, 6, &q, &ext);
    // Saving also empties the store, so from here on the test relies on the files and on a second
    // Load, not on records fetched earlier.
    s->SaveQuoteCaches();
    EXPECT_EQ(s->GetCount(0), 0);  // the tables are freed

    const std::string tcu = qtest::ReadFile(env.dir / "hq_cache/sz.tcu");
    ASSERT_EQ(tcu.size(), 9u * 150);
    float last;
    // Record 8 starts at 8 x 150 = 1200 and the last price lies 20 bytes into it. Copying the
    // bytes avoids reading a float through a possibly misaligned pointer.
    std::memcpy(&last, tcu.data() + 8 * 150 + 20, 4);
    EXPECT_EQ(last, 12.5f);
    const std::string th2 = qtest::ReadFile(env.dir / "hq_cache/sz.th2");
    ASSERT_EQ(th2.size(), 9u * (96 + 216));
    EXPECT_EQ(static_cast<unsigned char>(th2[9 * 96 + 8 * 216]), 0xAB);  // order queues start at 9 x 96
    EXPECT_EQ(static_cast<unsigned char>(th2[9 * 96 + 8 * 216 + 215]), 0xCD);
    // Position 6 is the last of seven, so 6 x 96 + 95 = 671 is the final byte before that file's
    // order queues begin.
    EXPECT_EQ(static_cast<unsigned char>(qtest::ReadFile(env.dir / "hq_cache/sh.th2")[6 * 96 + 95]), 0x5A);

    StockDataManager* again = env.Load();
    ASSERT_NE(again, nullptr);
    QuoteRecord back;
    QuoteExtRecord backExt;
    ASSERT_EQ(again->GetCurrentQuote(again->GetStockByIndex(8), &back), 1);
    EXPECT_EQ(+back.last, 12.5f);
    EXPECT_EQ(+back.extra146, 0x41200000u);    // kept as received
    EXPECT_EQ(+back.prevClose, 1000.0f);       // refreshed from the table
    // The local instrument is in the list again, but its price is zero because its quote was never
    // written.
    ASSERT_EQ(again->GetCurrentQuote(again->GetStockByIndex(9), &back), 1);
    EXPECT_EQ(+back.last, 0.0f);
    OrderQueueRecord backQ;
    ASSERT_EQ(again->GetOrderQueue(again->GetStockByIndex(8), &backQ), 1);
    EXPECT_EQ(backQ.bytes[215], 0xCD);
    ASSERT_EQ(again->GetCurrentQuote(again->GetStockByCode("999999", 1), &back, &backExt), 1);
    EXPECT_EQ(backExt.bytes[95], 0x5A);
}

// Loading creates missing caches, saving does not: it rewrites only files that are still there.
// The files are removed after Load because Load would have made them again.
TEST(QuoteCaches, ACacheThatDoesNotExistIsNotCreatedAtExit) {
    StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    StockDataManager* s = env.Load();
    ASSERT_NE(s, nullptr);
    fs::remove(env.dir / "hq_cache/sz.tcu");
    fs::remove(env.dir / "hq_cache/sh.th2");
    s->SaveQuoteCaches();
    EXPECT_FALSE(fs::exists(env.dir / "hq_cache/sz.tcu"));
    EXPECT_FALSE(fs::exists(env.dir / "hq_cache/sh.th2"));
    EXPECT_TRUE(fs::exists(env.dir / "hq_cache/sh.tcu"));
}

TEST(QuoteCaches, ShortCachesLoadWhatTheyHold) {
    StoreEnv env;
    env.WriteTable(0, storetest::ShenzhenList());
    env.WriteTable(1, storetest::ShanghaiList());
    // One whole record and the first 20 bytes of the next. The price goes into the first, so
    // record 0 must read 3.25 and the torn record 1 must stay at zero.
    std::string tcu(150 + 20, '\0');
    const float last = 3.25f;
    std::memcpy(&tcu[20], &last, 4);
    env.WriteRaw("hq_cache/sz.tcu", tcu);
    // Five bytes are less than one 96-byte record; the load must still succeed.
    env.WriteRaw("hq_cache/sz.th2", std::string(5, '\x01'));
    StockDataManager* s = env.Load();
    ASSERT_NE(s, nullptr);
    QuoteRecord q;
    s->GetCurrentQuote(s->GetStockByIndex(0), &q);
    EXPECT_EQ(+q.last, 3.25f);
    s->GetCurrentQuote(s->GetStockByIndex(1), &q);
    EXPECT_EQ(+q.last, 0.0f);
}

// The check returns 0 when the file on disk matches the stamp and 1 when it does not or when there
// is no file.
TEST(CodeTableFile, CheckSaveAndReset) {
    StoreEnv env;
    CodeTableStamp host{"10.0.0.1", 7709, 20120217, 123456};
    EXPECT_EQ(CheckCodeTableCache(0, host), 1);  // missing
    env.WriteTable(0, storetest::ShenzhenList());
    // After the first row, each row changes one field of the stamp. 123456 and 123499 both give
    // 1234 when divided by 100, while 123500 gives 1235 and no longer matches.
    const struct {
        CodeTableStamp stamp;
        int expect;
    } cases[] = {
        {{"10.0.0.1", 7709, 20120217, 123499}, 0},  // the last two digits do not count
        {{"10.0.0.1", 7709, 20120217, 123500}, 1},
        {{"10.0.0.2", 7709, 20120217, 123456}, 1},
        {{"10.0.0.1", 7710, 20120217, 123456}, 1},
        {{"10.0.0.1", 7709, 20120218, 123456}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCodeTableCache(0, c.stamp), c.expect) << c.stamp.hostAddress << c.stamp.stamp;

    // Leftovers that saving a table must remove: one has an upper-case name and one belongs to the
    // other market, although only market 0 is saved.
    env.WriteRaw("hq_cache/sz.tcu", "old");
    env.WriteRaw("hq_cache/SZ.TH2", "old");
    env.WriteRaw("hq_cache/sh.tfz", "old");
    std::vector<InstrumentRecord> recs(3);
    std::strcpy(recs[0].code, "000001");
    host.stamp = 777;
    ASSERT_EQ(SaveCodeTable(0, host, recs.data(), 3), 1);
    EXPECT_FALSE(fs::exists(env.dir / "hq_cache/sz.tcu"));
    EXPECT_FALSE(fs::exists(env.dir / "hq_cache/SZ.TH2"));
    EXPECT_FALSE(fs::exists(env.dir / "hq_cache/sh.tfz"));
    EXPECT_EQ(fs::file_size(env.dir / "hq_cache/sz.tfz"), 15u);
    const std::string file = qtest::ReadFile(env.dir / "hq_cache/szex.tnf");
    ASSERT_EQ(file.size(), 50u + 3 * 250);
    EXPECT_EQ(std::string(file.data(), 8), "10.0.0.1");
    EXPECT_EQ(CheckCodeTableCache(0, host), 0);

    // Only the header is invalidated. The file keeps its length, yet the stamp that matched a
    // moment ago is now refused. Market 1 returns 0 because this test never wrote a table for it.
    EXPECT_EQ(ResetCodeTableHeader(0), 1);
    EXPECT_EQ(CheckCodeTableCache(0, host), 1);
    EXPECT_EQ(qtest::ReadFile(env.dir / "hq_cache/szex.tnf").size(), 50u + 3 * 250);
    EXPECT_EQ(ResetCodeTableHeader(1), 0);
}

// Mode 0 takes the caption from g_MessageTitle, empty here, mode 1 uses a built-in one, and a
// caption passed in wins over the built-in one.
TEST(MessageBox, CaptionModesAndDefaultAnswer) {
    StoreEnv env;
    g_MessageTitle = "";
    ShowMessage(nullptr, "a", MB_OK, 0);
    ShowMessage(nullptr, "b", MB_OK, 1);
    ShowMessage(nullptr, "c", MB_OK, 1, "自定");
    ASSERT_EQ(env.messages.size(), 3u);
    EXPECT_EQ(env.messages[0].title, "");
    EXPECT_EQ(env.messages[1].title, "穹岱汐");
    EXPECT_EQ(env.messages[2].title, "自定");
    env.answer = IDNO;
    EXPECT_EQ(ShowMessage(nullptr, "q", MB_YESNO), IDNO);
    // Without a sink nobody can answer, so a default comes back: yes for a yes/no question, OK for
    // a plain notice. This stays last because env collects nothing afterwards.
    SetMessageBoxSink(nullptr);
    EXPECT_EQ(ShowMessage(nullptr, "stderr", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(ShowMessage(nullptr, "stderr", MB_OK), IDOK);
}

}  // namespace
