/*
 * Builds the world in which a K-line unit runs and drives the unit by messages. A bar request gets
 * its id from the view, reaches the simulated host as code 1321 and is answered from the scripted
 * bodies or, when none is queued, by the host itself. The reply comes back through frame.onReply,
 * and tags from 256 up go on to the unit they name. SetUp depends on its order: options are reset
 * before the store loads, and login finishes before replies are routed to the view. TearDown cuts
 * off replies before it takes anything else down.
 */
#include "kline_unit_fixture.h"

#include <cstring>
#include <mutex>

#include "comm/comm_globals.h"
#include "comm/login_decoders.h"
#include "comm/request_catalogue.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "controls/ui_options.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "libs/gear/number_codec.h"
#include "hostsim/demo_host.h"
#include "kline/unit/kline_context.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "units/base/unit_messages.h"

namespace klinetest {

namespace {
// Guards scriptedBars, which ScriptBars fills and the host's script callback empties.
std::mutex g_scriptMu;
}

bool TestView::Open() { return CreateEx(0, "QOVA_KLineTestView", "view", WS_POPUP, plat::Rect{0, 0, 900, 700}, nullptr); }

LRESULT TestView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case UM_ALLOC_REQUEST_ID:
            ++idRequests;
            // The id is handed back through g_RequestSeqId, not as the return value. The view's
            // own counter carries the sequence on from one request to the next.
            g_RequestSeqId = NextRequestId(&counter, 2);
            return 0;
        case UM_UNIT_NOTIFY: notices.push_back({wp, lp}); return 0;
        default: return plat::Window::WindowProc(msg, wp, lp);
    }
}

void TestView::Route(int tag, int connection) {
    int unit = 0, kind = 0;
    SplitReplyTag(tag, &unit, &kind);
    auto it = units.find(unit);
    // A reply for a unit that is not attached is dropped. The map holds raw pointers that are
    // called here, so a unit has to be detached before it is destroyed if replies for it may still
    // arrive.
    if (it != units.end()) it->second->ProcessMsg(UNIT_REPLY, static_cast<UINT>(kind), connection);
}

// Prices are written as differences: the open against the previous bar's close (0 for the first
// bar), then close, high and low against the bar's own open. With a first bar of open 10000 and
// close 10100 and a second open of 10050, the opens go out as 10000 and -50, the first close as
// 100.
std::vector<std::uint8_t> BarReplyBody(const std::vector<ScriptBar>& bars, int announced) {
    std::vector<std::uint8_t> b;
    // Low byte first, and u32 sends its low half first, so 0x12345678 becomes 78 56 34 12.
    auto u16 = [&](std::uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // The announced count is independent of bars.size(), so a test can announce more or fewer bars
    // than the body carries.
    u16(static_cast<std::uint16_t>(announced));
    std::int64_t base = 0;
    for (const ScriptBar& s : bars) {
        u32(s.date);
        gear::AppendVarnum(b, s.open - base);
        gear::AppendVarnum(b, s.close - s.open);
        gear::AppendVarnum(b, s.high - s.open);
        gear::AppendVarnum(b, s.low - s.open);
        gear::AppendVarnum(b, s.volume);
        std::uint32_t a;
        // The amount travels as the float's bit pattern; a numeric conversion to an integer would
        // lose its fraction.
        std::memcpy(&a, &s.amount, 4);
        u32(a);
        base = s.close;
    }
    return b;
}

void KLineTest::SetUp() {
    // The clock is fixed before anything else is set up, on the same day as kTradingDate, so clock
    // and store agree on the date.
    plat::clock_control::SetVirtualLocal(2026, 3, 18, 15, 30);
    CommTest::SetUp();
    ResetUserOptions();
    ResetUiOptions();
    ResetLoginSession();
    ResetCatalogueHooks();
    ResetMarketCategoryHooks();
    ResetSessionClock();
    ResetReferenceOptions();
    data = std::make_unique<datatest::DataEnv>(false);
    market = std::make_shared<hostsim::SyntheticMarket>(7, 100);
    host.SetMarket(market);
    // Returning nullopt leaves the request to the host's own answer. Scripted bodies are used
    // first in, first out, and each serves one request.
    host.SetScript([this](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() != 1321) return std::nullopt;
        std::lock_guard lock(g_scriptMu);
        if (scriptedBars.empty()) return std::nullopt;
        std::vector<std::uint8_t> body = std::move(scriptedBars.front());
        scriptedBars.erase(scriptedBars.begin());
        // The reply repeats the request's sequence id and tag; the tag is what Route later splits
        // to find the unit.
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body), 0}};
    });
    // The store's code tables come from the same synthetic market the host serves, so codes,
    // previous closes and lots match on both sides.
    for (int m = 0; m < 2; ++m) {
        std::vector<storetest::Inst> list;
        for (const hostsim::SynthInstrument& s : market->Exchange(m))
            list.push_back({std::string(s.code, 6), plat::GbkToUtf8(s.nameGbk), static_cast<float>(s.prevClose),
                            static_cast<float>(s.lot)});
        data->WriteTable(m, list, kTradingDate);
    }
    PrepareFiles();
    ASSERT_NE(data->Load(), nullptr);
    // No quote has arrived yet: the tests that follow quotes set them.
    for (int m = 0; m < 2; ++m)
        for (const hostsim::SynthInstrument& s : market->Exchange(m)) {
            const InstrumentRecord* r = g_pStockDataManager->GetStockByCode(s.code, m);
            const QuoteRecord none{};
            if (r) g_pStockDataManager->SetCurrentQuote(m, r->position, &none, nullptr);
        }
    g_DataDate = g_TodayDate = kTradingDate;
    share = activeStock = IndexOf(Share(0).code, 0);
    record = g_pStockDataManager->GetStockByIndex(share);
    // The hook reads activeStock at each call, so a test may change it after SetUp and the next
    // unit made sees the new instrument.
    GetMarketCategoryHooks().activeViewStock = [this] { return activeStock; };
    g_CodeTablesStale = 0;
    g_NetCondition = 1;
    // The visible-bar tests rely on this number: a wish for 500 bars is capped at 280.
    g_NetBatchSize = 280;

    // Logged in: the user check, then the login reply with the host's capabilities.
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_EQ(rb.Init(), 1);
    g_pRequestBuffer = &rb;
    bool loggedIn = false, failed = false;
    std::uint16_t counter = 0;
    // Login takes two steps: an accepted user check (tag 123) sends the login request (tag 147),
    // whose reply settles loggedIn or failed. The lambda holds references to locals of SetUp, so
    // it has to be replaced before SetUp returns.
    frame.onReply = [&](const commtest::ArrivedReply& a) {
        if (a.header.tag == 123) {
            // Starts as nonzero, so a status the decoder leaves untouched counts as a refusal.
            std::uint8_t status = 1, flag = 0;
            char msg[49] = {};
            DecodeUserCheck(&status, msg, &flag);
            if (status) {
                failed = true;
                return;
            }
            g_RequestSeqId = NextRequestId(&counter, 6);
            g_RequestTag = 147;
            rb.ReqLoginInfo(1);
        } else if (a.header.tag == 147) {
            std::uint32_t stamps[4] = {};
            std::uint8_t status = 1;
            loggedIn = DecodeLoginReply(stamps, &status) && status == 0;
            failed = !loggedIn;
        }
    };
    g_RequestSeqId = NextRequestId(&counter, 6);
    g_RequestTag = 123;
    rb.ReqUserCheck("GUEST", "");
    // Waits for either outcome, so a refused login ends the wait at once instead of using up the
    // 10 seconds.
    ASSERT_TRUE(commtest::PumpUntil([&] { return loggedIn || failed; }, 10000));
    ASSERT_TRUE(loggedIn);
    g_MainHostOnline = 1;
    frame.onReply = [this](const commtest::ArrivedReply& a) {
        // The high byte is the unit number plus 1, so unit 0 owns tags 256 to 511, and the login
        // tags 123 and 147 can never reach a unit.
        if (a.header.tag >= 256) view.Route(a.header.tag, a.connection);
    };

    g_AppPath = data->home();
    FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/");
    ASSERT_NE(g_pFormulaCalcData, nullptr);
    ResetKLineContext();
    ASSERT_TRUE(view.Open());
}

void KLineTest::TearDown() {
    frame.onReply = {};
    // SetUp may have stopped at a failed assertion before the window was opened.
    if (view.IsWindow()) view.DestroyWindow();
    FormulaEngineExit();
    // rb is a member of the fixture, so the global pointer must not outlive it.
    g_pRequestBuffer = nullptr;
    CommTest::TearDown();
    ResetKLineContext();
    ResetUserOptions();
    ResetUiOptions();
    ResetLoginSession();
    ResetCatalogueHooks();
    ResetMarketCategoryHooks();
    ResetReferenceOptions();
    data.reset();
    plat::clock_control::SetReal();
}

void KLineTest::ScriptBars(std::vector<std::uint8_t> body) {
    std::lock_guard lock(g_scriptMu);
    scriptedBars.push_back(std::move(body));
}

void KLineTest::FillBars(FXT_UNIT& unit, const std::vector<BarRecord>& bars) {
    const int n = static_cast<int>(bars.size());
    // Room is made before the copies below, which write into mainKLine->bars without checking its
    // size.
    unit.ResizeBarBuffers(n + 600);
    unit.rawBars.assign(static_cast<std::size_t>(n) + 600, BarRecord{});
    unit.barAux.assign(static_cast<std::size_t>(n) + 600, {});
    std::copy(bars.begin(), bars.end(), unit.rawBars.begin());
    std::copy(bars.begin(), bars.end(), unit.mainKLine->bars.begin());
    // The count is narrowed to 16 bits, so at most 32767 bars can be set.
    unit.barCount = static_cast<std::int16_t>(n);
    unit.calcRecords.assign(static_cast<std::size_t>(n) + 600, calc::CalcBarRecord{});
    unit.hasData = 1;
    unit.lastVisible = std::max(n - 1, 0);
    // A unit without a slot count gets three slots more than its default, for example 153 for 150
    // visible bars.
    unit.slotCount = unit.slotCount > 0 ? unit.slotCount : unit.defaultVisible + 3;
    unit.RecalcAfterData(FALSE, FALSE);
    unit.LayoutPanes();
    unit.LayoutBars(TRUE, FALSE);
}

std::unique_ptr<FXT_UNIT> KLineTest::MakeUnit(int style, int inLayoutView, int unitNo) {
    UnitCreateInfo info;
    info.ownerView = &view;
    info.unitNo = unitNo;
    info.unitType = 1;
    info.unitStyle = style;
    info.inLayoutView = inLayoutView;
    auto unit = std::make_unique<FXT_UNIT>(&info);
    // The caller owns the unit and the view keeps a plain pointer under unitNo. A second unit
    // alive at the same time needs another number, or it replaces the first in the map.
    view.Attach(unit.get());
    return unit;
}

void KLineTest::Show(FXT_UNIT& unit, int runningIndex, int width, int height) {
    // As the composite view does: the instrument, then the rectangle, which gives
    // the strip below the chart its 18 pixels.
    unit.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(runningIndex & 0xFFFF), 0);
    // With the strip shown, the default height of 582 becomes a rectangle of 600, which leaves the
    // chart its full 582.
    const int strip = unit.unitStyle != kStyleSmallKLine && unit.IsSwitchBarShown() ? 18 : 0;
    unit.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(width, height + strip));
}

bool KLineTest::LoadFirst(FXT_UNIT& unit) {
    unit.ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    return WaitIdle(unit) && unit.hasData;
}

bool KLineTest::WaitIdle(FXT_UNIT& unit) {
    // The main frame's 100 ms tick wakes the request thread for queued requests.
    return commtest::PumpUntil(
        [&] {
            WakeIdleRequestThreads();
            return !unit.requestPending;
        },
        10000);
}

std::vector<BarAsk> KLineTest::BarAsks() const {
    std::vector<BarAsk> out;
    for (const hostsim::ReceivedRequest& r : host.Requests()) {
        // The last field read ends at byte 17, so shorter bodies are skipped.
        if (r.code() != 1321 || r.body.size() < 18) continue;
        const std::uint8_t* b = r.body.data();
        out.push_back({hostsim::LE16(b + 10), hostsim::LE16(b + 12), hostsim::LE16(b + 14), hostsim::LE16(b + 16),
                       r.header.tag});
    }
    return out;
}

int KLineTest::IndexOf(const char* code, int market) const {
    return g_pStockDataManager->GetIndexByCode(code, market);
}

const hostsim::SynthInstrument& KLineTest::Share(int m) const {
    for (const hostsim::SynthInstrument& s : market->Exchange(m))
        if (!s.index) return s;
    // If the exchange lists nothing but indexes, its first entry is returned; the list must not be
    // empty.
    return market->Exchange(m).front();
}

// The result is empty for an unknown acronym, for no bars or when the calculation fails. Otherwise
// it holds one vector of count values for each line of the formula.
std::vector<std::vector<float>> EngineLines(const char* acronym, const InstrumentRecord* r, int period,
                                            const BarRecord* bars, int count) {
    std::vector<std::vector<float>> out;
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, acronym);
    if (!info || count <= 0) return out;
    std::vector<calc::CalcBarRecord> records(static_cast<std::size_t>(count));
    ConvertToCalcData(r, r->market, period, bars, records.data(), count, nullptr);
    calc::CCalcBase* calc = g_pFormulaCalc->NewCalc();
    calc->SetData(r->code, r->market, static_cast<short>(period), records.data(), static_cast<short>(count), 0, 0);
    // CalculateEx gets 50 slots, of which the first lineCount have storage and the rest stay null;
    // a formula may therefore have at most 50 lines.
    std::vector<float*> lines(50, nullptr);
    for (int k = 0; k < info->lineCount; ++k) lines[k] = calc->AllocLine(static_cast<short>(count));
    if (calc->CalculateEx(0, info->number, lines.data(), 50, nullptr, 0) == 0)
        for (int k = 0; k < info->lineCount; ++k) out.emplace_back(lines[k], lines[k] + count);
    for (float* l : lines) calc->FreeLine(l);
    g_pFormulaCalc->DelCalc(calc);
    return out;
}

}  // namespace klinetest
