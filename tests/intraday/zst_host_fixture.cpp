/*
 * Runs units against two simulated hosts, one for the main market and one for the extended market,
 * over real connections and a virtual clock. SetUp builds the store from a synthetic market,
 * connects both hosts, creates the view and logs in. From then on a unit made by Put sends its
 * requests through the shared request buffer, and each reply comes back through frame.onReply,
 * which counts accepted logins and passes the rest to the view. The remaining helpers wait for
 * those replies, read the hosts' request logs, compute expected prices and script a reply.
 */
#include "zst_host_fixture.h"

#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "controls/controls_fixture.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "intraday/grid_order_marks.h"
#include "intraday/intraday_hooks.h"
#include "libs/gear/number_codec.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/text.h"

namespace zsttest {

namespace {
// Links the request sent by Login to the branch of frame.onReply that handles its reply, so both
// have to use this one value.
constexpr std::uint16_t kLoginTag = 147;
}  // namespace

// ---- The view ------------------------------------------------------------------------------

int ZstHostView::GetCurrentStock() {
    // An empty slot yields -1, the same "no stock" range that Put tests for with stock >= 0.
    UnitBase* u = units.units[activeUnit];
    return u ? u->stockIndex : -1;
}

// Replaces whatever unit the slot held; the old one is deleted, so pointers a test kept to it
// become invalid. The rectangle is stored twice in two forms that must agree: corners 20, 30, 320,
// 248 here, and position 20, 30 with size 300 x 218 in the message. A negative stock leaves the
// unit without one.
TracedZst* ZstHostView::Put(int slot, int style, int stock) {
    UnitCreateInfo info;
    info.ownerView = this;
    info.viewMode = 0x10100;
    info.unitTable = &units;
    info.unitNo = slot;
    info.unitType = 0;
    info.unitStyle = style;
    delete units.units[slot];
    auto* u = new TracedZst(info);
    units.units[slot] = u;
    unitTypes[slot] = 0;
    unitRects[slot] = plat::Rect{20, 30, 320, 248};
    if (units.count < slot + 1) units.count = slot + 1;
    if (stock >= 0) u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(stock), 0);
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(300, 218));
    // Forget the messages caused by the set-up itself, so that a test sees only what follows Put.
    u->received.clear();
    u->selfSent.clear();
    return u;
}

// Counts the id allocations for the tests, then lets the base class handle the message as usual.
LRESULT ZstHostView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_ALLOC_REQUEST_ID) ++allocations;
    return CUnitView::WindowProc(msg, wp, lp);
}

// ---- Replies --------------------------------------------------------------------------------

std::vector<std::uint8_t> AnchoredMinuteBody(const std::vector<MinuteRow>& rows) {
    // Body layout: a 16-bit row count, low byte first, a zero 16-bit word, then three varnums per
    // row. Prices and averages after the first row are differences from row 0, not from the row
    // before: prices 1000, 1005, 1003 are written as 1000, 5, 3. Averages are scaled by 100, so
    // 1000 then 1002 gives 100000 and 200. Volumes are written as they are. No rows give just four
    // zero bytes.
    std::vector<std::uint8_t> b;
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    u16(static_cast<std::uint16_t>(rows.size()));
    u16(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MinuteRow& r = rows[i];
        const std::int64_t p0 = rows[0].price, a0 = rows[0].average;
        gear::AppendVarnum(b, i == 0 ? r.price : r.price - p0);
        gear::AppendVarnum(b, i == 0 ? r.average * 100 : (r.average - a0) * 100);
        gear::AppendVarnum(b, r.volume);
    }
    return b;
}

// ---- The test world ---------------------------------------------------------------------------

void ZstHostTest::SetClock(int year, int month, int day, int hour, int minute) {
    // Sets the wall clock, the loop's time and both date globals together, so they agree; 2024, 3,
    // 5 gives the date 20240305.
    plat::clock_control::SetVirtualLocal(year, month, day, hour, minute, 0);
    loop->UseVirtualTime();
    g_DataDate = g_TodayDate = year * 10000 + month * 100 + day;
}

// The order matters: tables are written before the store loads them, and the login comes last
// because it needs the connection, the request buffer and the reply handler. A failed ASSERT
// returns from here and skips the test body, but TearDown still runs.
void ZstHostTest::SetUp() {
    CommTest::SetUp();
    SetClock(2024, 3, 5, 10, 30);
    ResetChartSettings();
    ResetIntradayHooks();
    ResetUserOptions();
    ResetSessionClock();
    ResetExtConnectOnDemand();
    ResetLoginSession();
    ResetExtHostSession();
    plat::modal::Reset();
    ctltest::UseColorSet(1);
    g_GridOrderMarks.clear();
    g_HasDS = 1;
    g_CodeTablesStale = 0;

    // The date matches the one given to SetClock. The two added instruments must be in before the
    // tables are written and counted below; they become etf and iopv.
    market = std::make_shared<hostsim::SyntheticMarket>(20240305, 120);
    market->AddInstrument(1, "510050", "50ETF", 3, 2.5);
    market->AddInstrument(1, "510051", "50ETF净值", 3, 2.5);
    commtest::WriteMarketTables(env, *market);
    int counts[2] = {};
    for (int m = 0; m < 2; ++m) counts[m] = static_cast<int>(market->Exchange(m).size());
    // The login leaves an empty slot table of the exchanges' intraday cache.
    env.WriteRaw("hq_cache/sz.tfz", std::string(5 * static_cast<std::size_t>(counts[0]), '\0'));
    env.WriteRaw("hq_cache/sh.tfz", std::string(5 * static_cast<std::size_t>(counts[1]), '\0'));
    store = env.Load();
    ASSERT_NE(store, nullptr);
    g_HomePath = env.home();
    // Patches the loaded records in memory, so this has to follow env.Load.
    for (int m = 0; m < 2; ++m)
        for (const hostsim::SynthInstrument& s : market->Exchange(m))
            reinterpret_cast<std::uint8_t*>(store->GetStockByCode(s.code, m))[9] = s.decimals;
    host.SetMarket(market);

    // The extended host and its Hong Kong instrument with its market's hours.
    extHost = std::make_unique<hostsim::ExtHost>();
    ASSERT_TRUE(extHost->Start());
    for (const hostsim::ExtSynthInstrument& s : extHost->Market()->Instruments()) {
        // Only the first instrument of market 31 is taken; the break below ends the search.
        if (s.market != 31) continue;
        InstrumentRecord* r = env.AddExt(s.code, s.market, s.kind, "港股");
        ASSERT_NE(r, nullptr);
        r->decimals = s.decimals;
        r->timeTable = static_cast<std::uint16_t>(s.timeRecord);
        // The same timeRecord number picks the market definition here and the store's trading-time
        // record below.
        const hostsim::ExtMarketDef& def = hostsim::ExtMarket::Markets()[static_cast<std::size_t>(s.timeRecord)];
        TradingTimeRecord* t = store->GetExtTradingTime(s.timeRecord);
        ASSERT_NE(t, nullptr);
        t->market = def.id;
        for (int k = 0; k < 4; ++k) {
            t->open[k] = def.open[k];
            t->close[k] = def.close[k];
        }
        // The day runs from the first session's opening to the second session's close, although
        // four sessions are copied.
        t->dayStart = static_cast<std::int16_t>(def.open[0]);
        t->dayEnd = def.close[1];
        hkStock = store->GetIndexByCode(r->code, r->market);
        if (hkStock < 0) hkStock = r->position;
        break;
    }
    ASSERT_GE(hkStock, StockDataManager::kExtBase);

    share = Index("000001", 0);
    share2 = Index("000002", 0);
    shShare = Index("600001", 1);
    shIndex = Index("999999", 1);
    blockIndex = Index("880001", 1);
    etf = Index("510050", 1);
    iopv = Index("510051", 1);

    // A login counts only when it decodes with status 0. Other replies reach the view as a message
    // carrying the connection number, and are dropped while there is no view.
    frame.onReply = [this](const commtest::ArrivedReply& a) {
        if (a.header.tag == kLoginTag) {
            std::uint32_t stamps[4] = {};
            std::uint8_t status = 1;
            if (DecodeLoginReply(stamps, &status) && !status) ++logins;
            return;
        }
        if (hostView) hostView->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
    };
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    ASSERT_EQ(rb.Init(), 1);
    g_pRequestBuffer = &rb;

    extConn = std::make_unique<QuoteConnection>(1);
    g_pExtHostConn = extConn.get();
    extConn->SetHost("127.0.0.1", extHost->port());
    // Noted before Connect, so that the wait can tell this connection's events from earlier ones.
    const std::size_t before = frame.socketEvents.size();
    ASSERT_TRUE(extConn->Connect());
    ASSERT_EQ(WaitConnectCode(before), kConnectDone);
    ASSERT_TRUE(CompleteHostConnect(1, kConnectDone));
    ASSERT_TRUE(extConn->StartThreads());
    g_ExtHostVersion = extHost->Options().hostVersion;
    g_ExtHostOnline = 1;

    ASSERT_TRUE(viewFrame.CreateFrame("view", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 640, 480}));
    hostView = new ZstHostView;
    ASSERT_TRUE(hostView->CreateView(&viewFrame));
    viewFrame.InitialUpdateFrame();
    Login();
}

// The reply handler and the view pointer go first, so replies still pending when messages are
// pumped cannot reach a destroyed view.
void ZstHostTest::TearDown() {
    frame.onReply = {};
    hostView = nullptr;
    viewFrame.DestroyWindow();
    loop->PumpMessages();
    // Null when SetUp stopped before creating the connection.
    if (extConn) extConn->Disconnect();
    extConn.reset();
    g_pExtHostConn = nullptr;
    extHost.reset();
    g_pRequestBuffer = nullptr;
    g_ExtHostOnline = 0;
    g_HasDS = 0;
    g_GridOrderMarks.clear();
    ResetChartSettings();
    ResetUserOptions();
    ResetLoginSession();
    ResetExtHostSession();
    plat::modal::Reset();
    CommTest::TearDown();
    plat::clock_control::SetReal();
}

// The sequence id and tag are globals that must be set before the request is made. Waiting for the
// count to rise beyond its old value means a refused login fails the assertion instead of passing.
void ZstHostTest::Login() {
    const int before = logins;
    g_RequestSeqId = NextRequestId(&loginCounter, 6);
    g_RequestTag = kLoginTag;
    ASSERT_EQ(rb.ReqLoginInfo(1), 1);
    ASSERT_TRUE(commtest::PumpUntil([&] { return logins > before; }));
}

// `replies` is the total the unit has recorded, not the number of new ones: after two replies,
// waiting for one more takes 3 unless the test clears the record.
bool ZstHostTest::WaitReplies(TracedZst* u, std::size_t replies, int limitMs) {
    // The frame's request-wake timer stands here: queued requests go out one by one.
    return commtest::PumpUntil(
        [&] {
            WakeIdleRequestThreads();
            return u->Received(UNIT_REPLY).size() >= replies;
        },
        limitMs);
}

// `from` is a request count noted earlier. It is clamped to the log's size, so a value past the
// end gives an empty list.
std::vector<hostsim::ReceivedRequest> ZstHostTest::MainSince(std::size_t from) const {
    std::vector<hostsim::ReceivedRequest> all = host.Requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

std::vector<hostsim::ReceivedRequest> ZstHostTest::ExtSince(std::size_t from) const {
    std::vector<hostsim::ReceivedRequest> all = extHost->Requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

std::vector<std::uint16_t> ZstHostTest::Codes(const std::vector<hostsim::ReceivedRequest>& rs) {
    std::vector<std::uint16_t> out;
    for (const auto& r : rs) out.push_back(r.code());
    return out;
}

int ZstHostTest::Index(const char* code, int m) { return StoreIndex(store, code, m); }

InstrumentRecord* ZstHostTest::Record(int runningIndex) { return StoreRecord(store, runningIndex); }

// The index must name an instrument held by `market`; hkStock comes from the extended host's own
// market instead.
const hostsim::SynthInstrument& ZstHostTest::Synth(int runningIndex) {
    const InstrumentRecord* r = Record(runningIndex);
    return *market->Find(r->market, r->code);
}

double ZstHostTest::HostPrice(int runningIndex, int minute) {
    const hostsim::SynthInstrument& s = Synth(runningIndex);
    // The cast keeps the fraction: with a divisor of 1000, 2512 units become 2.512.
    return static_cast<double>(market->PriceUnits(s, minute)) / hostsim::SyntheticMarket::Divisor(s);
}

void ZstHostTest::SetQuote(int runningIndex, const QuoteRecord& q) {
    InstrumentRecord* r = Record(runningIndex);
    ASSERT_NE(r, nullptr);
    // The store takes a non-const pointer, so it gets a copy and the caller's quote stays
    // untouched.
    QuoteRecord copy = q;
    store->SetCurrentQuote(r->market, r->position, &copy, nullptr);
}

void ZstHostTest::ScriptOnce(std::uint16_t code, std::vector<std::uint8_t> body) {
    // The flag is shared because the lambda is const and may be copied; every copy then sees that
    // the body has been used.
    auto used = std::make_shared<bool>(false);
    host.SetScript([code, body, used](const hostsim::ReceivedRequest& r)
                       -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() != code || *used) return std::nullopt;
        *used = true;
        // Echoing the request's sequence id and tag makes the scripted body arrive as the answer
        // to that request.
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body), 0}};
    });
}

}  // namespace zsttest
