#include "views_fixture.h"

#include <cstring>

#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/tooltips.h"
#include "controls/view_colors.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/indicator_templates.h"
#include "grid/quote_grid_unit.h"
#include "info/browser_keys.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "units/base/unit_factory.h"

namespace viewtest {

TestUnitView::~TestUnitView() { DeleteAllUnits(); }

// Replaces whatever unit the slot held. The count only grows: on an empty table, Put(3, ...) makes
// it 4 with slots 0 to 2 still unfilled, and a later Put(1, ...) leaves it at 4.
PlaceholderUnit* TestUnitView::Put(int slot, int type, plat::Rect rect) {
    UnitCreateInfo info;
    info.ownerView = this;
    info.unitTable = &units;
    info.unitNo = slot;
    info.unitType = type;
    delete units.units[slot];
    auto* u = new PlaceholderUnit(&info, type);
    units.units[slot] = u;
    unitTypes[slot] = static_cast<std::uint16_t>(type);
    unitRects[slot] = rect;
    if (units.count < slot + 1) units.count = slot + 1;
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(rect.left, rect.top), UnitRectLParam(rect.Width(), rect.Height()));
    // Drops the placing message just sent, so that tests see only what arrives after Put.
    u->received.clear();
    return u;
}

// The call is recorded before the answer is chosen, so refused units show up in checks too.
BOOL TestUnitView::CheckUnit(int index, int mask) {
    checks.emplace_back(index, mask);
    for (int r : refused)
        if (r == index) return FALSE;
    return TRUE;
}

void TestUnitView::OnTimer(UINT_PTR id) { fired.push_back({id, plat::NowMs()}); }

LRESULT TestUnitView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Recorded first, then still handled by CUnitView; TestMainFrame, by contrast, swallows what
    // it records.
    if (msg >= WM_USER || msg == WM_COMMAND || msg == WM_PAINT) seen.push_back({msg, wp, lp});
    return CUnitView::WindowProc(msg, wp, lp);
}

std::vector<Received> TestUnitView::SeenOf(UINT message) const {
    std::vector<Received> out;
    for (const Received& r : seen)
        if (r.message == message) out.push_back(r);
    return out;
}

// The lambdas capture this registry, which must stay in place while they are installed. views and
// titles are parallel lists, so each change to one is matched in the other.
void ViewRegistry::Install() {
    ViewServices& s = GetViewServices();
    s.addView = [this](const std::string& title, plat::Window* v) {
        views.push_back(v);
        titles.push_back(title);
        current = v;
    };
    s.removeView = [this](plat::Window* v) {
        const int i = IndexOf(v);
        if (i < 0) return;
        views.erase(views.begin() + i);
        titles.erase(titles.begin() + i);
        // No neighbour takes over: current stays null until a view is added or activated.
        if (current == v) current = nullptr;
        ++removed;
    };
    s.setViewTitle = [this](const std::string& title, plat::Window* v) {
        const int i = IndexOf(v);
        if (i >= 0) titles[static_cast<std::size_t>(i)] = title;
    };
    s.noteActivation = [this](int activate, plat::Window* v) {
        activations.emplace_back(activate, v);
        // A deactivation is only logged; it does not clear current.
        if (activate && v) current = v;
    };
    s.viewCount = [this] { return static_cast<int>(views.size()); };
    s.viewAt = [this](int i) -> plat::Window* {
        return i >= 0 && i < static_cast<int>(views.size()) ? views[static_cast<std::size_t>(i)] : nullptr;
    };
    s.currentView = [this] { return current; };
    s.setActiveViewInfo = [this](const std::string& a, const std::string& b, const std::string& c) {
        viewInfos.push_back({a, b, c});
    };
    s.switchView = [this](int kind, int param) {
        switches.emplace_back(kind, param);
        return 1;
    };
    s.showSidePaneTab = [this](int kind) { sidePaneTabs.push_back(kind); };
}

int ViewRegistry::IndexOf(const plat::Window* v) const {
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i] == v) return static_cast<int>(i);
    return -1;
}

bool TestMainFrame::Open() {
    return CreateEx(0, "QOVA_ViewTestFrame", "frame", WS_POPUP, plat::Rect{0, 0, 50, 50}, nullptr);
}

std::vector<Received> TestMainFrame::Of(UINT message) const {
    std::vector<Received> out;
    for (const Received& r : received)
        if (r.message == message) out.push_back(r);
    return out;
}

// Receivers are gathered before anything is sent, because a handler may open or close views and so
// change the list being walked. The body is copied up front and restored for each receiver.
void TestMainFrame::RouteReply(int connection) {
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    std::uint8_t* body = ReplyBodyArea(connection);
    const std::vector<std::uint8_t> arrived(body, body + h.unpackedLength);
    const int kind = GetSeqKind(h.seqId);
    std::vector<plat::Window*> to;
    for (plat::Window* v : registry_.views) {
        auto* uv = dynamic_cast<CUnitView*>(v);
        const bool watched = connection == 1 && h.tag == kWatchedQuotesTag;
        // Watched quotes go to all CUnitViews, and to the current window if it is another class.
        // Other replies go to the CUnitViews whose requestIdKind equals the kind: with two views
        // of kind 2 open, a kind 2 reply is sent twice.
        if ((uv && (watched || uv->requestIdKind == kind)) || (watched && !uv && v == registry_.current)) to.push_back(v);
    }
    if (kind == 1 && registry_.current && !dynamic_cast<CUnitView*>(registry_.current)) to.push_back(registry_.current);
    for (plat::Window* v : to) {
        // Every receiver reads the body as it arrived (decoders unmask in place).
        std::memcpy(body, arrived.data(), arrived.size());
        v->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(connection), 0);
        ++routed;  // counted once the receiver has taken it
    }
}

// Arrived replies are routed and counted in routed, but do not appear in received.
LRESULT TestMainFrame::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_REPLY_ARRIVED) {
        RouteReply(static_cast<int>(wp));
        return 0;
    }
    if (msg >= WM_USER || msg == WM_COMMAND) {
        received.push_back({msg, wp, lp});
        return 0;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

void ViewsTest::SetUp() {
    UnitsTest::SetUp();
    ResetViewServices();
    ResetViewState();
    ResetChartSettings();
    ClearIndicatorTemplates();
    ResetUserBlocks();
    ResetGridState();
    ResetViewColorReceivers();
    ResetLoginSession();
    g_LastBrowserKeyWnd = nullptr;
    g_NetCondition = 1;
    g_AutoPageTime = 8;
    g_MainZb = 0;
    g_RealUPK = 0;
    g_MainAxis = 0;
    std::memset(g_BlockChanged, 0, sizeof(g_BlockChanged));
    registry.Install();
    SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
        boxes.push_back(text);
        // With one queued answer, the first box takes it and the second falls back to the default
        // for its flags.
        if (answers.empty()) return DefaultMessageAnswer(flags);
        const int a = answers.front();
        answers.pop_front();
        return a;
    });
    mainFrame = std::make_unique<TestMainFrame>(registry);
    ASSERT_TRUE(mainFrame->Open());
    g_pMainFrame = mainFrame->hwnd();
}

void ViewsTest::TearDown() {
    // The views go before the frames that hold them, while the main frame and registry still exist
    // for anything a closing view calls.
    for (TestUnitView* v : views) delete v;
    views.clear();
    frames.clear();
    if (mainFrame) mainFrame->DestroyWindow();
    mainFrame.reset();
    g_pMainFrame = nullptr;
    ResetViewServices();
    ResetViewState();
    ResetChartSettings();
    ClearIndicatorTemplates();
    ResetUserBlocks();
    ResetViewColorReceivers();
    ResetLoginSession();
    g_LastBrowserKeyWnd = nullptr;
    UnitsTest::TearDown();
}

// Returns null if the frame or the view cannot be created, leaving nothing registered by this
// function. On success the new view becomes the current one, so with several open the last opened
// is current.
TestUnitView* ViewsTest::OpenView(int kind, int width, int height) {
    auto frame = std::make_unique<plat::FrameWnd>();
    if (!frame->CreateFrame("view", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, width, height})) return nullptr;
    auto* view = new TestUnitView(kind);
    if (!view->CreateView(frame.get())) {
        delete view;
        return nullptr;
    }
    frame->InitialUpdateFrame();
    registry.views.push_back(view);
    registry.titles.push_back("test");
    registry.current = view;
    views.push_back(view);
    frames.push_back(std::move(frame));
    return view;
}

void ViewsTest::Post(plat::Window* w, UINT msg, WPARAM wp, LPARAM lp) {
    w->PostMessage(msg, wp, lp);
    // Pumps the whole queue, so messages posted earlier are delivered here as well.
    plat::EventLoop::Get().PumpMessages();
}

// Sent straight to the window procedure, bypassing the queue; the zero high word and lParam are
// those of a menu command.
void ViewsTest::Command(plat::Window* w, UINT id) { w->SendMessage(WM_COMMAND, id, 0); }

void HostViewsTest::SetUp() {
    CommTest::SetUp();
    ResetLoginSession();
    ResetViewServices();
    market = std::make_shared<hostsim::SyntheticMarket>(7, 150);
    host.SetMarket(market);
    commtest::WriteMarketTables(env, *market);
    ASSERT_NE(env.Load(), nullptr);
    registry.Install();
    // Never opened as a window: replies reach it by direct calls to RouteReply.
    router = std::make_unique<TestMainFrame>(registry);
    // The frame's router: by the kind of the request id, to the views of that kind.
    frame.onReply = [this](const commtest::ArrivedReply& a) { router->RouteReply(a.connection); };
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    ASSERT_EQ(rb.Init(), 1);
    g_pRequestBuffer = &rb;
}

void HostViewsTest::TearDown() {
    // Unhooked first, so that no reply reaches the router during the teardown. The request buffer
    // pointer is cleared because rb dies with the fixture, and the view frame is destroyed while
    // the view services are still installed.
    frame.onReply = {};
    g_pRequestBuffer = nullptr;
    viewFrame.DestroyWindow();
    ResetViewServices();
    ResetLoginSession();
    g_MainHostOnline = 0;
    CommTest::TearDown();
}

}  // namespace viewtest
