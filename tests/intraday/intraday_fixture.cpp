/*
 * Builds a repeatable world for the chart tests and records the traffic a chart produces in it.
 * SetUp puts process-wide globals into a known state, loads a synthetic market and opens two
 * recording windows; TearDown takes these down again. A test then creates a unit, shapes it with
 * SingleDay or MultiDay, fills in records and drives it through ProcessMsg. What the unit did is
 * read back from the message logs or from a composed bitmap. The layout helpers write straight
 * into the unit, so they have to run after it has been created.
 */
#include "intraday_fixture.h"

#include <cstring>

#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "controls/controls_fixture.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/market_categories.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "intraday/intraday_hooks.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "units/base/unit_factory.h"

namespace zsttest {

namespace {
constexpr std::int64_t kDay20240305 = 19787;  // days since 1970-01-01
// Oldest first; MultiDay takes its dates from the end of this list, so the order matters.
constexpr int kPastDates[kMaxPastDays] = {20240221, 20240222, 20240223, 20240226, 20240227,
                                          20240228, 20240229, 20240301, 20240304};
}  // namespace

std::int64_t ShanghaiTime(int hour, int minute, int second) {
    const std::int64_t local = kDay20240305 * 86400 + hour * 3600 + minute * 60 + second;
    // Shanghai is eight hours ahead of UTC all year. 10:00 is 36000 s into the local day, which
    // becomes 02:00 UTC, or 1709604000000 ms.
    return (local - 8 * 3600) * 1000;
}

bool RecordingWindow::Open(const char* className, int width, int height) {
    return CreateEx(0, className, "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, width, height}, nullptr);
}

LRESULT RecordingWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The id is handed over through g_RequestSeqId and not through the return value. The first
    // request gets 1025, the next 1026. There is no return here, so the request goes on to the
    // recording test below.
    if (msg == UM_ALLOC_REQUEST_ID) {
        ++requestIds;
        g_RequestSeqId = static_cast<std::uint16_t>((1 << 10) + requestIds);
    }
    // Recorded messages stop here with result 0; the base class handles only the rest, such as
    // painting and sizing.
    if (msg >= WM_USER || msg == WM_COMMAND) {
        got.push_back({msg, wp, lp});
        return 0;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

std::vector<Got> RecordingWindow::Of(UINT message) const {
    std::vector<Got> out;
    for (const Got& g : got)
        if (g.message == message) out.push_back(g);
    return out;
}

std::vector<WPARAM> RecordingWindow::Commands() const {
    std::vector<WPARAM> out;
    for (const Got& g : Of(WM_COMMAND)) out.push_back(g.wParam);
    return out;
}

// A message that arrives while another is still being handled finds depth_ above zero and is
// logged in both lists. If handling A sends B, received holds A, B and selfSent holds B. Logging
// comes before the base call, so an outer message precedes the ones it causes.
int TracedZst::ProcessMsg(UINT message, UINT wParam, int lParam) {
    received.push_back({message, wParam, lParam});
    if (depth_ > 0) selfSent.push_back({message, wParam, lParam});
    ++depth_;
    const int r = ZST_UNIT::ProcessMsg(message, wParam, lParam);
    --depth_;
    return r;
}

namespace {
std::vector<Got> OfMessage(const std::vector<Got>& all, UINT message) {
    std::vector<Got> out;
    for (const Got& g : all)
        if (g.message == message) out.push_back(g);
    return out;
}
}  // namespace

std::vector<Got> TracedZst::ToSelf(UINT message) const { return OfMessage(selfSent, message); }
std::vector<Got> TracedZst::Received(UINT message) const { return OfMessage(received, message); }

void IntradayTest::SetUp() {
    loop = &plat::EventLoop::Get();
    loop->UseVirtualTime(ShanghaiTime(10, 0));
    ResetChartSettings();
    ResetIntradayHooks();
    ResetUserOptions();
    ResetUnitClasses();
    ResetSessionClock();
    ResetExtConnectOnDemand();
    plat::modal::Reset();
    // Units share these globals across tests, so each one is set here instead of relying on what
    // the preceding test left.
    g_MainHostOnline = 1;
    g_ExtHostOnline = 0;
    g_HostNewProtocol = 0;
    g_HostNewProtocol2 = 0;
    g_HasDS = 0;
    g_HasTL = 0;
    g_OnlyHK = 0;
    ctltest::UseColorSet(1);
    // The tables must be written before Load reads them, and Index needs the loaded store.
    commtest::WriteMarketTables(env, market);
    store = env.Load();
    ASSERT_NE(store, nullptr);
    g_DataDate = kToday;
    g_CodeTablesStale = 0;  // the tables are today's
    ASSERT_NE(env.AddExt("00700", 31, 2, "腾讯控股"), nullptr);
    ASSERT_NE(env.AddExt("IF1206", 47, 3, "沪深1206"), nullptr);
    // Extended records are numbered from kExtBase in the order they were added, so these two lines
    // must follow the order of the AddExt calls above.
    hkStock = StockDataManager::kExtBase;
    future = StockDataManager::kExtBase + 1;
    share = Index("000001", 0);
    shShare = Index("600001", 1);
    szIndex = Index("399001", 0);
    shIndex = Index("999999", 1);
    blockIndex = Index("880001", 1);
    warrant = Index("580001", 1);
    fund = Index("510001", 1);
    ASSERT_TRUE(view.Open("QOVA_ZstTestView", 640, 480));
    ASSERT_TRUE(frame.Open("QOVA_ZstTestFrame", 200, 100));
    g_pMainFrame = frame.hwnd();
}

void IntradayTest::TearDown() {
    // Cleared before the frame is destroyed, so that the global never holds the handle of a dead
    // window.
    g_pMainFrame = nullptr;
    view.DestroyWindow();
    frame.DestroyWindow();
    // The event loop is a singleton that outlives the test; pumping now keeps leftover messages
    // from reaching the next one.
    loop->PumpMessages();
    ResetChartSettings();
    ResetIntradayHooks();
    ResetUserOptions();
    ResetUnitClasses();
    g_MainHostOnline = 0;
    g_HostNewProtocol = g_HostNewProtocol2 = 0;
    g_HasTL = 0;
    g_OnlyHK = 0;
    plat::modal::Reset();
}

int StoreIndex(StockDataManager* store, const char* code, int market) {
    const int i = store->GetIndexByCode(code, market);
    // EXPECT lets the function go on and return the negative index, which Make treats as "no
    // instrument".
    EXPECT_GE(i, 0) << code;
    return i;
}

InstrumentRecord* StoreRecord(StockDataManager* store, int runningIndex) {
    return runningIndex >= StockDataManager::kExtBase ? store->GetExtStockByIndex(runningIndex)
                                                      : store->GetStockByIndex(runningIndex);
}

int IntradayTest::Index(const char* code, int market) { return StoreIndex(store, code, market); }

InstrumentRecord* IntradayTest::Record(int runningIndex) { return StoreRecord(store, runningIndex); }

void IntradayTest::SetQuote(int runningIndex, float prevClose, float last, float open, float high, float low) {
    InstrumentRecord* r = Record(runningIndex);
    ASSERT_NE(r, nullptr);
    QuoteRecord q{};
    q.prevClose = prevClose;
    q.last = last;
    q.open = open;
    q.high = high;
    q.low = low;
    // The store addresses quotes by market and position, hence the record lookup first. Quote
    // fields not set above stay zero.
    store->SetCurrentQuote(r->market, r->position, &q, nullptr);
}

UnitCreateInfo IntradayTest::Info(int style, int unitNo) {
    UnitCreateInfo info;
    info.ownerView = &view;
    info.viewMode = 0x10100;  // 分时走势 with the quote panel
    info.unitNo = unitNo;
    info.unitType = 0;
    info.unitStyle = style;
    return info;
}

void IntradayTest::SingleDay(ZST_UNIT& u) {
    // 346 wide: the frame painter lays the chart out on the same x at each paint.
    u.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(346, 218));
    // Written after UNIT_SET_RECT, so these values stand whatever that message did to the layout.
    ZstLayout& L = u.layout;
    L.priceTop = 20;
    L.priceMid = 80;
    L.priceBottom = 140;
    L.volumeBottom = 160;
    L.lowerTop = 160;
    L.chartBottom = 182;
    L.leftAxisX = 55;
    L.chartLeft = 55;
    L.chartRight = 295;
    L.totalMinutes = 240;
    L.pixelsPerMinute = 1.0;
    L.sessionCount = 2;
    // Sessions are in minutes of the day: 570 is 9:30, 690 is 11:30. Two sessions of 120 minutes
    // fill the 240 pixels, with no gap for the lunch break.
    L.axisSessions[0][0] = 570;
    L.axisSessions[0][1] = 690;
    L.axisSessions[1][0] = 780;
    L.axisSessions[1][1] = 900;
}

void IntradayTest::MultiDay(ZST_UNIT& u, int pastDays) {
    SingleDay(u);
    ZstLayout& L = u.layout;
    u.overlays.multiDayOn = 1;
    u.overlays.pastDays = pastDays;
    L.totalMinutes = 240 * (pastDays + 1);
    // The width stays 240 pixels. With two past days there are 720 minutes, a third of a pixel
    // each, so a day takes 80 pixels.
    L.pixelsPerMinute = 240.0 / L.totalMinutes;
    L.sessionCount = 2 * (pastDays + 1);
    for (int d = 0; d <= pastDays; ++d) {
        L.axisSessions[2 * d][0] = 570;
        L.axisSessions[2 * d][1] = 690;
        L.axisSessions[2 * d + 1][0] = 780;
        L.axisSessions[2 * d + 1][1] = 900;
    }
    // Every slot gets a buffer, used or not; date 0 remains on today's slot and the unused ones.
    for (int d = 0; d < kMaxChartDays; ++d) {
        u.overlays.dayBuffers[d] = std::make_unique<MinuteRecord[]>(kMaxMinuteRecords);
        u.overlays.dayDates[d] = 0;
    }
    for (int d = 0; d < pastDays; ++d) {
        // Picks the most recent dates, still oldest first: with pastDays 2, day 0 is 20240301 and
        // day 1 is 20240304.
        u.overlays.dayDates[d] = kPastDates[kMaxPastDays - pastDays + d];
        for (int i = 0; i < 240; ++i) {
            MinuteRecord& r = u.overlays.dayBuffers[d][i];
            r.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &u.sessions));
            // The price identifies its record: day 1, minute 30 gives 11.03. A day rises by less
            // than 0.24, so days never overlap.
            r.price = 10.0f + d + i * 0.001f;
        }
    }
}

void IntradayTest::FillToday(ZST_UNIT& u, int count) {
    for (int i = 0; i < count && i < kMaxMinuteRecords; ++i) {
        MinuteRecord& r = u.data.minutes[i];
        r.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &u.sessions));
        r.price = 10.0f + 0.01f * i;
        r.average = r.price;
        r.volume = 100;
    }
    u.data.recordCount = count;
    u.data.shownCount = count;
}

int IntradayTest::Key(ZST_UNIT& u, UINT vk, bool ctrl, bool shift) {
    if (ctrl) plat::input::KeyDown(VK_CONTROL);
    if (shift) plat::input::KeyDown(VK_SHIFT);
    // Lets the modifier state settle before the key, which goes directly to the unit so that its
    // own result can be returned.
    plat::EventLoop::Get().PumpMessages();
    const int r = u.ProcessMsg(WM_KEYDOWN, vk, 0);
    if (ctrl) plat::input::KeyUp(VK_CONTROL);
    if (shift) plat::input::KeyUp(VK_SHIFT);
    plat::EventLoop::Get().PumpMessages();
    return r;
}

plat::Bitmap IntradayTest::Screen(const ZST_UNIT& u) {
    // Child windows paint into their own images, so they are pasted onto a copy, leaving the
    // view's image untouched.
    plat::Bitmap shot = view.BackingImage().Copy(view.GetClientRect());
    plat::Dc dc(shot);
    auto paste = [&](QOVA_SwitchEx* w) {
        if (!w || !w->IsWindow() || !w->IsWindowVisible()) return;
        w->Redraw();
        plat::Rect r = w->GetWindowRect();
        view.ScreenToClient(r);
        plat::Bitmap img = w->BackingImage().Copy(w->GetClientRect());
        plat::Dc src(img);
        dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &src, 0, 0, SRCCOPY);
    };
    paste(u.tabBar.get());
    for (const auto& b : u.buttons) paste(b.get());
    return shot;
}

}  // namespace zsttest
