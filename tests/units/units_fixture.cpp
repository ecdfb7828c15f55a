/*
 * Sets up the market and the recording host window that unit tests run on. UnitsTest::SetUp clears
 * the program's globals, writes the two exchange tables, loads the store from them, and adds the
 * extended instruments once their market rows are filled. TearDown clears the same globals again,
 * so that a test does not hand its settings to the next. The quote helpers go from a running index
 * to a record through Record, while TestHost keeps the messages units send for later inspection.
 */
#include "units_fixture.h"

#include <cstring>

#include "blocks/margin_list.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/supervision.h"
#include "controls/controls_fixture.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/market_category_hooks.h"
#include "core/session_clock.h"
#include "core/stock_minute_index.h"
#include "core/user_options.h"
#include "modules/te_modules.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"

namespace unittest {

namespace {

// Row order fixes the running index: 000001 is 0 and 160105 is 11, matching the idx constants.
// Moving or inserting a row shifts the indexes after it, Shanghai's included.
std::vector<storetest::Inst> Shenzhen() {
    return {
        {"000001", "平安银行", 10.0f}, {"300999", "N天奇", 20.0f},    {"002002", "鸿达兴业", 10.0f},
        {"002003", "伟星股份", 10.0f}, {"399001", "深证成指", 9000.0f}, {"399106", "深证综指", 1000.0f},
        {"399300", "沪深300", 2500.0f}, {"399903", "中证100", 2400.0f}, {"399005", "中小板指", 5000.0f},
        {"399006", "创业板指", 1000.0f}, {"159901", "深100ETF", 3.0f},   {"160105", "南方积配", 1.2f},
    };
}

// Numbering continues after Shenzhen's twelve rows, so 000300 is 12 and 580001 is 20.
std::vector<storetest::Inst> Shanghai() {
    return {
        {"000300", "沪深300", 2500.0f}, {"000903", "中证100", 2400.0f}, {"880001", "总市值", 1000.0f},
        {"999999", "上证指数", 2300.0f}, {"600000", "浦发银行", 8.0f},   {"510050", "50ETF", 1.8f},
        {"500001", "基金泰和", 1.0f},   {"010107", "21国债7", 100.0f},  {"580001", "宝钢CWB1", 1.0f},
    };
}

void ResetUnitWorld() {
    ResetMarketCategoryHooks();
    ResetFrameChrome();
    SetMarginStockList({});
    g_TEModuleRegistry.Clear();
    ResetUnitClasses();
    ResetUnitAdapters();
    ResetSessionClock();
    ResetExtConnectOnDemand();
    std::memset(g_ExtMarkets, 0, sizeof(g_ExtMarkets));
    g_ExtMarketCount = 0;
    g_ExtGroupCount = 0;
    g_HasDS = 0;
    g_HasTL = 0;
    g_MainHostOnline = 0;
    g_ExtHostOnline = 0;
    g_HostNewProtocol = 0;
    g_LeftHQInfo = 0;
    g_pExtConnectDlg = nullptr;
    plat::modal::Reset();
}

}  // namespace

// The copy stops one byte short of the field and does not terminate a name that fills it; the last
// byte is zero because ResetUnitWorld cleared the table.
void SetExtMarketRow(int row, int id, const char* shortName) {
    g_ExtMarkets[row].id = static_cast<std::uint8_t>(id);
    std::strncpy(g_ExtMarkets[row].shortName, shortName, sizeof(g_ExtMarkets[row].shortName) - 1);
}

void UnitsTest::SetUp() {
    ResetUnitWorld();
    ctltest::UseColorSet(1);
    env.WriteTable(0, Shenzhen());
    env.WriteTable(1, Shanghai());
    store = env.Load();
    // A failure here ends SetUp and skips the test body, but TearDown still runs.
    ASSERT_NE(store, nullptr);
    // Extended markets: a row each, "HG" the wealth market, 12 (国际指数) left out.
    const struct {
        int id;
        const char* shortName;
    } markets[] = {{31, "HK"}, {47, "IF"}, {27, "HKI"}, {24, "SHQ"}, {33, "KF"}, {40, "HG"}, {50, "NM"}, {44, "LM"}};
    for (int i = 0; i < static_cast<int>(std::size(markets)); ++i) SetExtMarketRow(i, markets[i].id, markets[i].shortName);
    g_ExtMarketCount = static_cast<std::int16_t>(std::size(markets));
    // Added in the order of the idx constants: 00700 is 10000, LM0001 is 10007.
    ASSERT_NE(env.AddExt("00700", 31, 2, "腾讯控股"), nullptr);
    ASSERT_NE(env.AddExt("IF1206", 47, 3, "沪深1206"), nullptr);
    ASSERT_NE(env.AddExt("HSI", 27, 0, "恒生指数"), nullptr);
    ASSERT_NE(env.AddExt("CU1206", 24, 3, "沪铜1206"), nullptr);
    ASSERT_NE(env.AddExt("000011", 33, 0, "华夏成长"), nullptr);
    ASSERT_NE(env.AddExt("HG0001", 40, 1, "集合理财"), nullptr);
    ASSERT_NE(env.AddExt("AG0001", 50, 1, "夜盘白银"), nullptr);
    ASSERT_NE(env.AddExt("LM0001", 44, 1, "隔夜品种"), nullptr);
}

void UnitsTest::TearDown() {
    ResetUnitWorld();
    // Delivers what is still queued, so that it cannot arrive during the next test.
    plat::EventLoop::Get().PumpMessages();
}

InstrumentRecord* UnitsTest::Record(int runningIndex) {
    return runningIndex >= StockDataManager::kExtBase ? store->GetExtStockByIndex(runningIndex)
                                                      : store->GetStockByIndex(runningIndex);
}

// Fields other than these two are zeroed. A bad index fails the test but leaves only this helper;
// the calling body runs on.
void UnitsTest::SetQuote(int runningIndex, float prevClose, float open) {
    InstrumentRecord* r = Record(runningIndex);
    ASSERT_NE(r, nullptr);
    QuoteRecord q{};
    q.prevClose = prevClose;
    q.open = open;
    store->SetCurrentQuote(r->market, r->position, &q, nullptr);
}

void UnitsTest::SetExtQuoteDate(int runningIndex, std::uint32_t date) {
    InstrumentRecord* r = Record(runningIndex);
    ASSERT_NE(r, nullptr);
    ExtQuoteExtra extra{};
    // Copied bytewise because the date sits at an offset in a raw byte array, with no alignment to
    // rely on.
    std::memcpy(extra.bytes + kExtQuoteDateOffset, &date, 4);
    ASSERT_EQ(store->SetExtQuote(r, nullptr, nullptr, &extra), 1);
}

bool TestHost::Open(int width, int height) {
    return CreateEx(0, "QOVA_UnitTestHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, width, height}, nullptr);
}

bool TestHost::IsUnitLocked(const UnitBase* unit) const {
    for (const UnitBase* u : locked)
        if (u == unit) return true;
    return false;
}

LRESULT TestHost::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Tested ahead of the range check below, which would also catch 0x1530 and answer 0 instead of
    // groupAnswer.
    if (msg == 0x1530) {
        // The record lives only while the sender waits.
        groupRecords.push_back(*reinterpret_cast<const UnitGroupMessage*>(wp));
        // The wParam kept here is just the sender's address; once the send is over, read the
        // contents from groupRecords.
        sent.push_back({msg, wp, lp});
        return groupAnswer;
    }
    if (msg >= WM_USER || msg == WM_COMMAND) {
        sent.push_back({msg, wp, lp});
        return 0;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

std::vector<TestHost::Sent> TestHost::SentOf(UINT message) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
        if (s.message == message) out.push_back(s);
    return out;
}

// The record points at the host and its table, so the host must outlive it.
UnitCreateInfo InfoFor(TestHost& host, int type, int unitNo, int inLayoutView) {
    UnitCreateInfo info;
    info.ownerView = &host;
    info.viewMode = host.pageIndex;
    info.unitTable = &host.table;
    info.unitNo = unitNo;
    info.unitType = type;
    info.inLayoutView = inLayoutView;
    return info;
}

}  // namespace unittest
