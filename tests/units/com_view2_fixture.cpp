/*
 * Writes layout pages as profile text, loads them into the page list and drives a custom-layout
 * view through window messages on a virtual clock. SetUp resets the shared globals and installs
 * hooks that read the fixture's own members; TearDown destroys the windows before it clears those
 * globals and hooks. Open, Post and Command need a view from OpenView or OpenNewPage, and pump the
 * event loop so that queued messages are handled before a test looks at the result.
 */
#include "com_view2_fixture.h"

#include <cstdio>

#include "app/navigation/layout_pages.h"
#include "blocks/recent_stocks.h"
#include "comm/comm_globals.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/quote_grid_unit.h"
#include "platform/eventloop.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "units/base/unit_messages.h"
#include "units/views/unit_view.h"

namespace layouttest {

std::string Step(int n, const char* type, const char* style, int splitWhich, int how, int share, int group, int locked,
                 const std::string& extra) {
    char t[512];
    std::snprintf(t, sizeof t,
                  "[STEP%d]\r\nSplitWhich=%d\r\nUnitType=%s\r\nUnitStyle=%s\r\nHowToSplit=%d\r\nSplitRatio=%d\r\n"
                  "ShowGpNo=%d\r\nIsLocked=%d\r\n",
                  n, splitWhich, type, style, how, share, group, locked);
    return t + extra;
}

// The extra text goes in ahead of the first step so that its keys belong to the page section;
// after a [STEPn] line they would belong to that step.
std::string PageText(const std::string& name, const std::vector<std::string>& steps, const std::string& extra) {
    std::string t = "[DEAFULTGP]\r\n";
    if (!name.empty()) t += "Name=" + name + "\r\n";
    t += "UnitNum=" + std::to_string(steps.size()) + "\r\n" + extra;
    for (const std::string& s : steps) t += s;
    return t;
}

int LastStock(const PlaceholderUnit* u) {
    const auto got = u->ReceivedOf(UNIT_SET_STOCK);
    // The low word is read as signed 16 bits: 0xFFFF gives -1, so a cleared unit and one never
    // given an instrument look the same.
    return got.empty() ? -1 : static_cast<std::int16_t>(got.back().wParam & 0xFFFF);
}

LRESULT RecordingComView2::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // WM_COMMAND lies below WM_USER and so is named separately; other system messages such as
    // WM_TIMER go unrecorded. Recording comes before handling, so a message stands ahead of those
    // its handling sends.
    if (msg >= WM_USER || msg == WM_COMMAND) seen.push_back({msg, wp, lp});
    return CComView2::WindowProc(msg, wp, lp);
}

std::vector<viewtest::Received> RecordingComView2::SeenOf(UINT message) const {
    std::vector<viewtest::Received> out;
    for (const viewtest::Received& r : seen)
        if (r.message == message) out.push_back(r);
    return out;
}

void ComView2Test::SetUp() {
    plat::EventLoop::Get().UseVirtualTime(1'330'000'000'000);
    LayoutTest::SetUp();
    ResetViewServices();
    ResetViewState();
    ResetSideBarSettings();
    g_RecentStocks.Clear();
    ResetGridState();
    // Reads userList at each call, so SetUserList takes effect without installing the hook again.
    // It captures the fixture, so TearDown has to clear it.
    GetFrameHooks().userStockList = [this] {
        std::vector<UserListEntry> out;
        for (const auto& [market, code] : userList) out.push_back(UserListEntry{market, code});
        return out;
    };
    registry.Install();
    SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
        boxes.push_back({text, flags});
        // With no queued answer the box gets the default for its flags; otherwise answers are used
        // up front to back, one per box.
        if (answers.empty()) return DefaultMessageAnswer(flags);
        const int a = answers.front();
        answers.pop_front();
        return a;
    });
    mainFrame = std::make_unique<viewtest::TestMainFrame>(registry);
    ASSERT_TRUE(mainFrame->Open());
    g_pMainFrame = mainFrame->hwnd();
    g_MainFrameReady = 1;
    g_UserDef_CudPad.clear();
    g_SingleClick = 2;
    g_PadPlaySeconds = 6;
    g_AutoPageTime = 8;
    g_LastGroupChangeTick = 0;
    g_WatchedQuoteRequests = 0;
    g_NetCondition = 1;
    RegisterProgramResources();
    InstallLayoutPageList();
    ReloadPages();
}

void ComView2Test::TearDown() {
    if (view) {
        // A test may already have destroyed the window; the view object is deleted here either
        // way, and before the frame that holds it.
        if (view->IsWindow()) view->DestroyWindow();
        delete view;
        view = nullptr;
    }
    if (frame) frame->DestroyWindow();
    frame.reset();
    plat::EventLoop::Get().PumpMessages();
    if (mainFrame) mainFrame->DestroyWindow();
    mainFrame.reset();
    g_pMainFrame = nullptr;
    g_MainFrameReady = 0;
    g_UserDef_CudPad.clear();
    g_LayoutPages.entries.clear();
    g_LayoutPages.systemCount = 0;
    GetFrameHooks().userStockList = {};
    g_RecentStocks.Clear();
    ResetViewServices();
    ResetViewState();
    SetMessageBoxSink(nullptr);
    LayoutTest::TearDown();
    plat::EventLoop::Get().UseRealTime();
}

RecordingComView2* ComView2Test::OpenView(int width, int height) {
    frame = std::make_unique<plat::FrameWnd>();
    if (!frame->CreateFrame("view", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, width, height})) return nullptr;
    view = new RecordingComView2();
    if (!view->CreateView(frame.get())) {
        // Resetting view after the delete keeps TearDown from deleting it a second time.
        delete view;
        view = nullptr;
        return nullptr;
    }
    frame->InitialUpdateFrame();
    plat::EventLoop::Get().PumpMessages();
    return view;
}

void ComView2Test::ReloadPages() {
    // Without dropping the cache first, a page file just written could be answered from its old
    // contents.
    plat::ClearProfileCache();
    LoadLayoutPageList();
}

void ComView2Test::AddUserPage(const std::string& shortName, const std::string& name,
                               const std::vector<std::string>& steps, int cmdNum) {
    WritePage(shortName, PageText(name, steps, "CmdNum=" + std::to_string(cmdNum) + "\r\n"));
    ReloadPages();
}

void ComView2Test::AddSystemPage(const std::string& shortName, const std::vector<std::string>& steps) {
    app.write("funcs/" + shortName + ".sp", plat::Utf8ToGbk(PageText("", steps)));
    ReloadPages();
}

int ComView2Test::IndexOf(const std::string& shortName) const {
    for (int i = 0; i < g_LayoutPages.Count(); ++i)
        if (g_LayoutPages.Entry(i)->shortName == shortName) return i;
    return -1;
}

void ComView2Test::Open(int index, int force) {
    view->SendMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(index), force);
    plat::EventLoop::Get().PumpMessages();
}

void ComView2Test::Post(UINT msg, WPARAM wp, LPARAM lp) {
    view->PostMessage(msg, wp, lp);
    plat::EventLoop::Get().PumpMessages();
}

void ComView2Test::Command(UINT id) {
    view->SendMessage(WM_COMMAND, id, 0);
    plat::EventLoop::Get().PumpMessages();
}

void ComView2Test::Advance(int ms) { plat::EventLoop::Get().AdvanceTime(ms); }

void ComView2Test::SetUserList(const std::vector<std::pair<int, std::string>>& list) { userList = list; }

void ComView2Test::OpenNewPage(const std::vector<std::string>& steps, const std::string& pageKeys) {
    // The counter gives np0, np1 and so on, so each call writes and opens a page of its own; the
    // view is opened once and reused.
    const std::string name = "np" + std::to_string(newPages++);
    WritePage(name, PageText("新页" + name, steps, pageKeys));
    ReloadPages();
    if (!view) ASSERT_NE(OpenView(), nullptr);
    Open(IndexOf(name));
    // Units of other classes come back null and are skipped. The view's seen list and the boxes
    // keep what opening produced.
    for (int i = 0; i < view->units.count; ++i)
        if (auto* p = Unit<PlaceholderUnit>(i)) p->received.clear();
}

std::vector<std::string> ComView2Test::BoxTexts() const {
    std::vector<std::string> out;
    for (const Box& b : boxes) out.push_back(b.text);
    return out;
}

}  // namespace layouttest
