// The main frame's creation, its routing of arrived replies, its own messages,
// and the open-view registry with its history and the active view's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/doc_templates.h"
#include "app/login/login_config.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/config/program_switches.h"
#include "app/frame/frame_create.h"
#include "app/frame/frame_menus.h"
#include "app/login/login_state.h"
#include "app/navigation/frame_requests.h"
#include "app/navigation/quick_commands.h"
#include "formula/formula_data_callback.h"
#include "formula/formula_host_callback.h"
#include "libs/info/info_lib.h"
#include "libs/xmlfunc/xml_func_module.h"
#include "formula/formula_engine.h"
#include "app/open_views.h"
#include "blocks/client_notify.h"
#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/ext_host.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/supervision.h"
#include "intraday/range_stat_dlg.h"
#include "libs/usercomm/user_comm.h"
#include "core/ext_code_tables.h"
#include "grid/grid_tabs.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/thread.h"
#include "comm/reply_decoders.h"
#include "comm/wire.h"
#include "config_fixture.h"
#include "controls/color_table.h"
#include "controls/region_tab_bar.h"
#include "controls/status_bar.h"
#include "controls/tabbed_bar.h"
#include "controls/sidebar_hooks.h"
#include "platform/menu.h"
#include "controls/tooltips.h"
#include "controls/ui_options.h"
#include "core/frame_messages.h"
#include "core/view_services.h"
#include "platform/eventloop.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "support/testutil.h"
#include "core/store_fixture.h"

namespace {

// A window that stands for a view class: it records the replies it is handed
// and, as the masked decoders do, changes the body it read in place.
class StandIn : public plat::Window {
public:
    explicit StandIn(const char* className, std::vector<std::string>* log = nullptr)
        : cls_{className, plat::Window::StaticClass(), nullptr}, name_(className), log_(log) {}
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    bool Open(const std::string& name) {
        name_ = name;
        return CreateEx(0, "qova_standin_view", name, WS_POPUP, plat::Rect{0, 0, 40, 30}, nullptr);
    }
    // The first byte is recorded before it is changed, so seen holds what the view was handed. If
    // two views shared one unrestored body that began with 0x11, the first would record 0x11 and
    // the second 0x11 ^ 0x5A = 0x4B. That difference is how a test notices that a receiver got
    // another's leftovers.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_REPLY_ARRIVED) {
            std::uint8_t* body = ReplyBodyArea(static_cast<int>(wp));
            seen.push_back(body[0]);
            body[0] ^= 0x5A;  // unmasking in place
            if (log_) log_->push_back(name_);
            return 0;
        }
        // These two messages are noted and still go on to the base class, unlike a reply, which
        // ends here with 0.
        if (msg == UM_ALERT_FIRED || msg == UM_STOCK_STATS_UPDATED) posted.emplace_back(msg, wp);
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<std::uint8_t> seen;
    std::vector<std::pair<UINT, WPARAM>> posted;

private:
    plat::RuntimeClass cls_;
    std::string name_;
    std::vector<std::string>* log_;
};

// Places a reply straight into the global receive areas of a connection, with no socket involved;
// the test then sends UM_REPLY_ARRIVED itself. There is one area per connection, so a second call
// for the same connection overwrites the first reply, and each must be delivered before the next
// is put. Both lengths are the same 16-bit value, so a body must stay below 65536 bytes.
void PutReply(int connection, std::uint16_t seqId, std::uint16_t tag, const std::vector<std::uint8_t>& body) {
    ReplyHeader h{};
    h.seqId = seqId;
    h.tag = tag;
    h.bodyLength = static_cast<std::uint16_t>(body.size());
    h.unpackedLength = static_cast<std::uint16_t>(body.size());
    std::memcpy(ReplyHeaderArea(connection), &h, sizeof h);
    // An empty body copies nothing, so the bytes of the reply before it stay in the area and only
    // the header's length says that there are none.
    if (!body.empty()) std::memcpy(ReplyBodyArea(connection), body.data(), body.size());
}

// The kind sits above the low ten bits of the id and the counter inside them: Id(2) is 2 * 1024 +
// 7 = 2055, and 2055 >> 10 gives 2 again. A counter of 1024 or more would run over into the kind.
std::uint16_t Id(int kind, int counter = 7) { return static_cast<std::uint16_t>(kind * 1024 + counter); }

// ---- The registry -----------------------------------------------------------------------------

class RegistryTest : public ::testing::Test {
protected:
    // The registry is a global, so it is emptied before the windows of this test are opened. Four
    // of them share the title "v"; the tests tell them apart by address and by the class name
    // given in the member initialisers.
    void SetUp() override {
        g_OpenViews.Reset();
        for (auto* v : {&a, &b, &c, &d}) ASSERT_TRUE(v->Open("v"));
        ASSERT_TRUE(grid.Open("grid"));
        ASSERT_TRUE(com2.Open("com2"));
    }
    void TearDown() override {
        g_OpenViews.Reset();
        g_MainFrameReady = 0;
        g_SwitchingLayoutPage = 0;
        g_RepaintStatusQuotes = nullptr;
        ResetViewServices();
        g_pActiveComView = nullptr;
    }
    StandIn a{"CComView"}, b{"CComView"}, c{"CTxtView"}, d{"CNewsView"};
    StandIn grid{"CGridView"}, com2{"CComView2"};
};

TEST_F(RegistryTest, AddingMakesTheViewCurrentAndCountsItsClass) {
    g_OpenViews.AddView("行情报价", &grid);
    EXPECT_EQ(g_OpenViews.CurrentView(), &grid);
    g_OpenViews.AddView("分析图", &a);
    g_OpenViews.AddView("分析图", &b);
    g_OpenViews.AddView("定制版面", &com2);
    EXPECT_EQ(g_OpenViews.CurrentView(), &com2);
    // The views became current in the order grid, a, b, com2, so the one before the current view
    // is b and not the first that was added.
    EXPECT_EQ(g_OpenViews.PreviousView(), &b);
    EXPECT_EQ(g_OpenViews.GetCount(), 4);
    EXPECT_EQ(g_OpenViews.TitleAt(1), "分析图");
    EXPECT_EQ(g_OpenViews.ClassCount(0), 1);  // CGridView
    EXPECT_EQ(g_OpenViews.ClassCount(4), 2);  // CComView
    EXPECT_EQ(g_OpenViews.ClassCount(5), 1);  // CComView2
    g_OpenViews.SetViewTitle("新标题", &a);
    EXPECT_EQ(g_OpenViews.TitleAt(1), "新标题");
    // Before this the list is grid, a, b, com2. Taking out index 1 leaves grid, b, com2: one
    // CComView is still counted, and b is now at index 1.
    g_OpenViews.RemoveView(&a);
    EXPECT_EQ(g_OpenViews.ClassCount(4), 1);
    EXPECT_EQ(g_OpenViews.GetAt(1), &b) << "the later views move up";
    // A null view is ignored, title and all, so the count stays at 3.
    g_OpenViews.AddView("x", nullptr);
    EXPECT_EQ(g_OpenViews.GetCount(), 3);
}

// Three activations fill slots 0 to 2 with a, c and d. Two steps back reach slot 0, one forward
// reaches slot 1 and one back returns to slot 0, and none of these moves changes the length.
TEST_F(RegistryTest, BackTwiceThenANewActivationDropsTheForwardEntries) {
    for (auto* v : {&a, &c, &d}) g_OpenViews.AddView("t", v);
    EXPECT_EQ(g_OpenViews.HistoryLength(), 3);
    EXPECT_TRUE(g_OpenViews.GoBack());
    EXPECT_TRUE(g_OpenViews.GoBack());
    EXPECT_EQ(g_OpenViews.CurrentView(), &a);
    EXPECT_EQ(g_OpenViews.HistoryPosition(), 0);
    EXPECT_FALSE(g_OpenViews.GoBack()) << "the first slot has nothing below it";
    EXPECT_TRUE(g_OpenViews.GoForward());
    EXPECT_EQ(g_OpenViews.CurrentView(), &c);
    EXPECT_TRUE(g_OpenViews.GoBack());
    // The new activation is made from slot 0, so b is written to slot 1 over c, and d in slot 2 is
    // cut off. The length falls from 3 to 2, and there is nothing left to go forward to.
    g_OpenViews.AddView("t", &b);
    EXPECT_EQ(g_OpenViews.HistoryLength(), 2);
    EXPECT_EQ(g_OpenViews.HistoryAt(1), &b);
    EXPECT_FALSE(g_OpenViews.GoForward()) << "nothing after the newest entry";
    // Activating the current view again records no new slot.
    g_OpenViews.NoteActivation(1, &b);
    // A first argument of 0 tells of a view losing activation. It must leave the history alone:
    // had a been recorded as activated, the length would have become 3.
    g_OpenViews.NoteActivation(0, &a);
    EXPECT_EQ(g_OpenViews.HistoryLength(), 2);
}

TEST_F(RegistryTest, ARemovedViewLeavesNoSlotAndIsSkipped) {
    // The history takes activations of views that were not added to the list yet. Together with
    // the four views added next it reads a b c b d a b c d, which puts b in slots 1, 3 and 6.
    for (auto* v : {&a, &b, &c, &b, &d}) g_OpenViews.NoteActivation(1, v);
    g_OpenViews.AddView("a", &a);
    g_OpenViews.AddView("b", &b);
    g_OpenViews.AddView("c", &c);
    g_OpenViews.AddView("d", &d);
    g_OpenViews.RemoveView(&b);
    // The whole array is searched and not just the used length, since a pointer left in a slot
    // beyond it would outlive the view as well.
    for (int s = 0; s < OpenViewRegistry::kHistorySize; ++s) ASSERT_NE(g_OpenViews.HistoryAt(s), &b) << s;
    // History a b c b d a b c d: at d; back skips the emptied b slots.
    EXPECT_TRUE(g_OpenViews.GoBack());
    EXPECT_EQ(g_OpenViews.CurrentView(), &c);
    // The position moves from slot 7 (c) over the emptied slot 6 to slot 5 (a). Without the skip
    // this step would land on a slot with no view.
    EXPECT_TRUE(g_OpenViews.GoBack());
    EXPECT_EQ(g_OpenViews.CurrentView(), &a);
    // Removing the current view clears the current and the previous view.
    g_OpenViews.RemoveView(&a);
    EXPECT_EQ(g_OpenViews.CurrentViewRaw(), nullptr);
    EXPECT_EQ(g_OpenViews.PreviousView(), nullptr);
}

// Covers a step back whose target is already the active view. The history is a b a at slot 2, and
// removing b empties slot 1, so the step passes over it to slot 0, which holds a again. The
// current view does not change by this move.
TEST_F(RegistryTest, AMoveOntoTheActiveViewLeavesNothingNavigating) {
    g_OpenViews.AddView("a", &a);
    g_OpenViews.AddView("b", &b);
    g_OpenViews.NoteActivation(1, &a);  // a b a
    g_OpenViews.RemoveView(&b);         // a 0 a
    ASSERT_TRUE(g_OpenViews.GoBack());  // onto slot 0: a, the active view
    // The mark for a move in progress has to be off again although no other view came to the
    // front. The next AddView must count as a fresh activation and not as the end of this move.
    EXPECT_FALSE(g_OpenViews.Navigating());
    g_OpenViews.AddView("c", &c);
    // From slot 0 the new view goes into slot 1, and the old entry for a in slot 2 is dropped, as
    // after a normal step back.
    EXPECT_EQ(g_OpenViews.HistoryPosition(), 1) << "the next activation gets a new slot";
    EXPECT_EQ(g_OpenViews.HistoryAt(0), &a);
    EXPECT_EQ(g_OpenViews.HistoryAt(1), &c);
}

// While the registry is frozen, adding, removing, renaming and activating are each tried once, and
// none may leave a trace: two views, both of class CComView, b current under its old title, and
// two history slots.
TEST_F(RegistryTest, FrozenChangesNothing) {
    g_OpenViews.AddView("a", &a);
    g_OpenViews.AddView("b", &b);
    g_OpenViews.SetFrozen(true);
    g_OpenViews.AddView("c", &c);
    g_OpenViews.RemoveView(&a);
    g_OpenViews.SetViewTitle("x", &b);
    g_OpenViews.NoteActivation(1, &a);
    EXPECT_EQ(g_OpenViews.GetCount(), 2);
    EXPECT_EQ(g_OpenViews.TitleAt(1), "b");
    EXPECT_EQ(g_OpenViews.CurrentView(), &b);
    EXPECT_EQ(g_OpenViews.HistoryLength(), 2);
    EXPECT_EQ(g_OpenViews.ClassCount(4), 2);
    // Clear still empties the views (the close's walk), counts and history stay.
    g_OpenViews.Clear();
    EXPECT_EQ(g_OpenViews.GetCount(), 0);
    EXPECT_EQ(g_OpenViews.HistoryLength(), 2);
}

// A current view counts as valid here with the frame ready, the program not closing and the view's
// window alive, so both flags are set first to leave the window as the only thing that changes.
TEST_F(RegistryTest, AViewGoneIsNeverTheActiveOne) {
    g_OpenViews.AddView("a", &a);
    g_MainFrameReady = 1;
    g_Closing = 0;
    EXPECT_EQ(IsCurrentViewValid(), 1);
    // The window goes without RemoveView being called. The registry still has the entry, so
    // CurrentView must look at the window itself and not just hand out the stored pointer.
    a.DestroyWindow();
    EXPECT_EQ(g_OpenViews.CurrentView(), nullptr);
    EXPECT_EQ(IsCurrentViewValid(), 0);
}

TEST_F(RegistryTest, TheActiveTitleKeepsTenGbkBytesAndNoHalfCharacter) {
    int repaints = 0;
    g_RepaintStatusQuotes = [] {};
    // The hook's lambda captures nothing, so it reaches the count through a static pointer. The
    // pointer is set on each run because repaints is a local, and TearDown clears the hook so that
    // it is not called once the local is gone.
    static int* counter = nullptr;
    counter = &repaints;
    g_RepaintStatusQuotes = [] { ++*counter; };
    struct Case {
        const char* title;
        const char* kept;
    };
    const Case cases[] = {
        {"行情报价分析系统", "行情报价分"},  // 16 bytes: the first five characters
        {"ABC行情报价分析", "ABC行情报"},    // 3 + 2 x 3 = 9: a fourth would split at 10
        {"0123456789AB", "0123456789"},
        {"Grid", "Grid"},
    };
    g_MainFrameReady = 1;
    for (const Case& c : cases) {
        // Each call with the frame ready and no page switch under way stores the cut title and
        // repaints once, which makes four repaints for four cases. The last case leaves "Grid"
        // behind, and the checks after the loop rely on that.
        SetActiveViewInfo("Grid", c.title, "");
        EXPECT_EQ(g_ActiveViewTitle, c.kept) << c.title;
        // The limit is measured in GBK, where a Chinese character takes two bytes. The stored text
        // is UTF-8, in which the five characters kept from the first title take 15 bytes, so its
        // own length would not do.
        EXPECT_LE(plat::Utf8ToGbk(g_ActiveViewTitle).size(), 10u);
    }
    EXPECT_EQ(repaints, 4);
    // Two calls that must be ignored: the first comes during a layout page switch, the second with
    // the frame not ready. Neither may replace the title or add a repaint.
    g_SwitchingLayoutPage = 1;
    SetActiveViewInfo("Grid", "别的", "");
    g_SwitchingLayoutPage = 0;
    g_MainFrameReady = 0;
    SetActiveViewInfo("Grid", "别的", "");
    EXPECT_EQ(g_ActiveViewTitle, "Grid");
    EXPECT_EQ(repaints, 4);
}

// Checks the order in which GetSchemeColors lays out its output: 21 words picked from the scheme,
// one fixed colour, 7 more scheme words, then 11 pie colours, which fill the indexes 0 to 39.
TEST_F(RegistryTest, SchemeColorsComeInTheirOrder) {
    // Each scheme word gets a value that carries its own index, so an output colour tells which
    // word it came from. Output 2, for example, must be 0x100009, because it is taken from word 9.
    for (int w = 0; w < kSchemeWords; ++w) g_CurrentSchemeColors[w] = 0x100000u + static_cast<COLORREF>(w);
    g_FontSize[0] = 12;
    g_FontSize[1] = 13;
    g_FontSize[2] = 14;
    g_MenuMode = 1;
    COLORREF colors[kSchemeColorWords];
    SchemeFontEntry fonts[3];
    // The 9s are there so that the two zeros expected later are known to be written and not just
    // left over.
    std::uint16_t extra[3] = {9, 9, 9};
    GetSchemeColors(colors, fonts, extra);
    // The entry at i is the scheme word that output i is copied from. Some words are used more
    // than once, such as word 0 for the outputs 0 and 1 and word 32 for 18 and 20, so the table
    // can't be inverted.
    const int words[] = {0, 0, 9, 1, 2, 3, 4, 6, 5, 30, 7, 10, 29, 22, 23, 24, 25, 31, 32, 34, 32};
    for (int i = 0; i < 21; ++i) EXPECT_EQ(colors[i], 0x100000u + static_cast<COLORREF>(words[i])) << i;
    // This output does not come from the scheme. A COLORREF keeps blue in its third byte, which is
    // why a blue of 128 reads 0x800000.
    EXPECT_EQ(colors[21], 0x800000u) << "RGB(0, 0, 128)";
    const int after[] = {26, 34, 26, 30, 3, 30, 31};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(colors[22 + i], 0x100000u + static_cast<COLORREF>(after[i])) << i;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(colors[29 + i], kPiePalette[i]);
    EXPECT_STREQ(fonts[0].face, "System");
    EXPECT_STREQ(fonts[1].face, "Arial");
    EXPECT_STREQ(fonts[2].face, "\xCB\xCE\xCC\xE5") << "宋体 in GBK";
    EXPECT_EQ(fonts[0].size, 12);
    EXPECT_EQ(fonts[2].size, 14);
    EXPECT_EQ(extra[0], 1);
    EXPECT_EQ(extra[1], 0);
    EXPECT_EQ(extra[2], 0);
    ResetUiOptions();
    g_MenuMode = 0;
}

// Runs the same actions through the service table that the lower layers use, and then looks at the
// registry directly. The table and g_OpenViews have to show one state.
TEST_F(RegistryTest, TheServicesReachTheRegistry) {
    InstallFrameViewServices();
    ViewServices& s = GetViewServices();
    s.addView("行情报价", &grid);
    s.addView("分析图", &a);
    EXPECT_EQ(s.viewCount(), 2);
    EXPECT_EQ(s.viewAt(1), &a);
    EXPECT_EQ(s.currentView(), &a);
    // The pointer follows activations of composite views. Going to the grid leaves it in place,
    // and removing the view it names clears it, so that it can't outlive its view.
    EXPECT_EQ(g_pActiveComView, &a);
    s.noteActivation(1, &grid);
    EXPECT_EQ(s.currentView(), &grid);
    EXPECT_EQ(g_pActiveComView, &a) << "stays the last active composite view";
    s.setViewTitle("新", &grid);
    EXPECT_EQ(g_OpenViews.TitleAt(0), "新");
    s.removeView(&a);
    EXPECT_EQ(g_pActiveComView, nullptr);
    EXPECT_EQ(s.viewCount(), 1);
}

// ---- Message numbers ------------------------------------------------------------------------

TEST(FrameMessages, NoNumberIsUsedTwice) {
    // The key is a const char*, so this map is ordered by the addresses of the literals and not by
    // their text. A failure may therefore name the two clashing messages in either order.
    const std::map<const char*, UINT> all = {
        {"UM_DRAWLINE_ADDED", UM_DRAWLINE_ADDED}, {"UM_CONTAINER_SHOW_STOCK", UM_CONTAINER_SHOW_STOCK},
        {"UM_SHOW_PROGRAM_STOCK", UM_SHOW_PROGRAM_STOCK}, {"UM_SHOW_PAGE_OF_STOCK", UM_SHOW_PAGE_OF_STOCK},
        {"UM_VIEW_RELOAD", UM_VIEW_RELOAD}, {"UM_GRID_TITLE_CHANGED", UM_GRID_TITLE_CHANGED},
        {"UM_BLOCKS_CHANGED", UM_BLOCKS_CHANGED}, {"UM_EXT_QUOTES_ARRIVED", UM_EXT_QUOTES_ARRIVED},
        {"UM_SELECT_UNIT", UM_SELECT_UNIT}, {"UM_UPDATE_TOOLBAR", UM_UPDATE_TOOLBAR},
        {"UM_SHOW_STOCK_BLOCKS", UM_SHOW_STOCK_BLOCKS}, {"UM_RELOAD_GRID_TABS", UM_RELOAD_GRID_TABS},
        {"UM_OPEN_GRID_VIEW", UM_OPEN_GRID_VIEW}, {"UM_SHOW_CONTROLBAR", UM_SHOW_CONTROLBAR},
        {"UM_RUN_QUOTE_REFRESH", UM_RUN_QUOTE_REFRESH}, {"UM_FRAME_RELAYOUT", UM_FRAME_RELAYOUT},
        {"UM_FRAME_HISTORY", UM_FRAME_HISTORY}, {"UM_CAPTION_MENU", UM_CAPTION_MENU},
        {"UM_FRAME_RELAYOUT_LOCKED", UM_FRAME_RELAYOUT_LOCKED}, {"UM_FRAME_STARTED", UM_FRAME_STARTED},
        {"UM_FRAME_STARTED2", UM_FRAME_STARTED2}, {"UM_REQUEST_VIEW_QUOTES", UM_REQUEST_VIEW_QUOTES},
        {"UM_CONNECT_EXT_HOST", UM_CONNECT_EXT_HOST}, {"UM_OPEN_FUNCTION", UM_OPEN_FUNCTION},
        {"UM_SHOW_URGENT_NOTICES", UM_SHOW_URGENT_NOTICES}, {"UM_TOOL_WINDOW_CLOSED", UM_TOOL_WINDOW_CLOSED},
        {"UM_UNIT_NEEDS_QUOTES", UM_UNIT_NEEDS_QUOTES},
        // The connection layer's.
        {"UM_HOST_SOCKET_EVENT", UM_HOST_SOCKET_EVENT}, {"UM_REPLY_ARRIVED", UM_REPLY_ARRIVED},
        {"UM_ALLOC_REQUEST_ID", UM_ALLOC_REQUEST_ID}, {"UM_SESSION_LOGIN_FAILED", UM_SESSION_LOGIN_FAILED},
        {"UM_SESSION_LOGIN_STATE", UM_SESSION_LOGIN_STATE}, {"UM_RECONNECT_HOST", UM_RECONNECT_HOST},
        {"UM_HOST_RECONNECTED", UM_HOST_RECONNECTED}, {"UM_HOST_DISCONNECTED", UM_HOST_DISCONNECTED},
        {"UM_EXT_CONNECT_RESET", UM_EXT_CONNECT_RESET}, {"UM_SESSION_TIMER", UM_SESSION_TIMER},
        {"UM_MARKET_REFRESH_STEP", UM_MARKET_REFRESH_STEP}, {"UM_ALERT_FIRED", UM_ALERT_FIRED},
        {"UM_STOCK_STATS_UPDATED", UM_STOCK_STATS_UPDATED}, {"UM_LIST_DATA_ARRIVED", UM_LIST_DATA_ARRIVED},
        // The controls'.
        {"UM_REGIONTAB_CHANGED", UM_REGIONTAB_CHANGED}, {"UM_SHOW_INFO_FUNC", UM_SHOW_INFO_FUNC},
        {"UM_ROLLINFO_START", UM_ROLLINFO_START}, {"UM_ROLLINFO_UPDATE", UM_ROLLINFO_UPDATE},
        {"UM_ROLLINFO_CLICK", UM_ROLLINFO_CLICK},
    };
    // The list is turned round, with the number as the key. When a number is there already,
    // emplace inserts nothing and hands back the earlier entry, so the message can name both
    // constants.
    std::map<UINT, std::string> byNumber;
    for (const auto& [name, number] : all) {
        const auto [it, fresh] = byNumber.emplace(number, name);
        EXPECT_TRUE(fresh) << name << " and " << it->second << " share 0x" << std::hex << number;
        // Numbers below 0x400, which is WM_USER, belong to the system. A program message down
        // there would be taken for one of the system's by the default window handling.
        EXPECT_GE(number, 0x400u) << name << " lies among the system's messages";
    }
    // These three are pinned to exact values in addition to being unique; renumbering them has to
    // be a deliberate change made here as well.
    EXPECT_EQ(UM_CONNECT_EXT_HOST, WM_USER + 5139);
    EXPECT_EQ(UM_FRAME_RELAYOUT, 0x910u);
    EXPECT_EQ(UM_FRAME_HISTORY, 0x911u);
}

// ---- Creation ---------------------------------------------------------------------------------

TEST(FrameCreationRules, ComboKeyBitsBecomeHotKeyModifiers) {
    // The key setting counts Shift as 1, Ctrl as 2 and Alt as 4, while Windows gives MOD_ALT the
    // value 1 and MOD_SHIFT the value 4. The bits have to be translated one by one: passing a
    // setting of 4 straight on would register Shift in place of Alt.
    const std::pair<unsigned, UINT> cases[] = {
        {0, 0}, {1, MOD_SHIFT}, {2, MOD_CONTROL}, {4, MOD_ALT}, {3, MOD_SHIFT | MOD_CONTROL},
        {7, MOD_SHIFT | MOD_CONTROL | MOD_ALT}};
    for (const auto& [combo, mods] : cases) EXPECT_EQ(ComboKeyToModifiers(combo), mods) << combo;
}

class FrameTest : public cfgtest::ConfigTest {
protected:
    // Resources are registered before a test makes its frame, since the frame takes its menus and
    // icons from them. The flags are set to known values because they are globals and some of them
    // steer what the creation does.
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        ClearWmhbClientCalls();
        g_CustomMenu = 0;
        g_HasDS = 0;
        g_MainHostOnline = 0;
        g_MainFrameReady = 0;
        g_Closing = 0;
    }
    // The window is destroyed while the registry and the hooks are still in place, and they are
    // cleared after it. The IsWindow test is needed because several tests destroy their frame
    // themselves.
    void TearDown() override {
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        g_MainHostOnline = 0;
        ResetViewServices();
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        cfgtest::ConfigTest::TearDown();
    }
    // ASSERT_TRUE returns from this helper only, not from the test that called it. After a failed
    // creation the test therefore goes on with a frame that has no window.
    void Make() {
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐集成版证券分析交易系统", false));
    }
    std::unique_ptr<CMainFrame> frame;
};

// The table maps a page kind to the index of its tab, with -1 for a kind that has no page, and the
// titles are listed in tab order. With the web tree kind 5 is tab 0 and kind 0 is tab 1; without
// it kind 5 is -1 and the kinds 0, 1, 2 and 4 each move down by one.
TEST_F(FrameTest, SideBarPagesByKind) {
    struct Case {
        const char* what;
        int customJCB, webInfo, ext;
        std::vector<int> pageOfKind;  // kinds 0..6
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"web tree", 0, 1, 0, {1, 3, 4, -1, 2, 0, -1}, {"服务", "功能", "资讯", "股票", "指标"}},
        {"no web tree", 0, 0, 0, {0, 2, 3, -1, 1, -1, -1}, {"功能", "资讯", "股票", "指标"}},
        {"extended edition", 0, 1, 1, {1, -1, 3, -1, 2, 0, -1}, {"服务", "功能", "资讯", "指标"}},
        {"CustomJCB", 1, 1, 0, {-1, -1, 2, -1, 1, -1, 0}, {"网站服务", "市场信息", "技术指标"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_CustomJCB = c.customJCB;
        g_HasWebInfo = c.webInfo;
        g_ExtVersionOn = c.ext;
        int table[kPageKinds];
        std::vector<std::string> titles;
        BuildSideBarPageTable(table, &titles);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(table[k], c.pageOfKind[static_cast<std::size_t>(k)]) << "kind " << k;
        // Kinds from 7 on have no tab in any of the four setups, but their entries must still be
        // written as -1, because the array starts out uninitialised.
        for (int k = 7; k < kPageKinds; ++k) EXPECT_EQ(table[k], -1);
        EXPECT_EQ(titles, c.titles);
    }
    g_CustomJCB = 0;
    g_ExtVersionOn = 0;
}

// Three results are told apart. A grant by the login or the extended edition sets g_HasDS, takes
// the idle limit away and widens the fixed column. UseDS, or a login that merely asks, makes the
// call return true but changes none of the three. With none of these it returns false.
TEST_F(FrameTest, ExtendedHostFlagsAndTheFixedColumn) {
    struct Case {
        const char* what;
        bool grants, useDS, asks;
        int ext, dz, fixedBefore;
        bool inUse;
        int hasDS, idle, fixedAfter;
    };
    const Case cases[] = {
        {"login grants", true, false, false, 0, 0, 188, true, 1, 0, 194},
        {"extended edition", false, false, false, 1, 0, 188, true, 1, 0, 194},
        {"futures layout", false, false, false, 1, 1, 188, true, 1, 0, 240},
        {"UseDS only", false, true, false, 0, 0, 188, true, 0, 30, 188},
        {"login asks only", false, false, true, 0, 0, 200, true, 0, 30, 200},
        {"nothing", false, false, false, 0, 0, 188, false, 0, 30, 188},
        {"wide already", true, false, false, 0, 0, 260, true, 1, 0, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call writes to these globals, so each case sets them again before it. The column
        // width is only ever raised: 188 becomes 194, or 240 with the futures layout, while 260 is
        // left alone.
        g_HasDS = 0;
        g_ExtHostIdleLimit = 30;
        g_ExtVersionOn = c.ext;
        g_DZVersion = c.dz;
        g_FixedWidth = c.fixedBefore;
        EXPECT_EQ(ApplyExtHostFlags(c.grants, c.useDS, c.asks), c.inUse);
        EXPECT_EQ(g_HasDS, c.hasDS);
        EXPECT_EQ(g_ExtHostIdleLimit, c.idle);
        EXPECT_EQ(g_FixedWidth, c.fixedAfter);
    }
    g_ExtVersionOn = 0;
    g_DZVersion = 0;
}

// Sees g_pMainFrame as the window base creation leaves it.
class ProbeFrame : public CMainFrame {
public:
    HWND seenInCreate = nullptr;

protected:
    int OnCreate(plat::CreateParams& cp) override {
        const int r = CMainFrame::OnCreate(cp);
        // Read after the base OnCreate and before Create returns. The test compares this with the
        // value after Create, and the two must differ: the login dialog's handle first, the
        // frame's own handle later.
        seenInCreate = g_pMainFrame.load();
        return r;
    }
};

// Creates one frame with the login dialog still standing as the main window, then checks who is
// the main window at which moment, the creation steps that ran, the objects made on the way, the
// boss key, and that destroying the frame takes its objects and services away again.
TEST_F(FrameTest, CreationOrderAndWhatItMakes) {
    StandIn login{"LoginDlg"};
    ASSERT_TRUE(login.Open("login"));
    g_pMainFrame = login.hwnd();
    g_HasWebInfo = 1;
    g_BOSSKEY = 1;
    g_VIRTKEY = 'X';
    g_COMBOKEY = 4;
    // The indicator rows of the quick commands are rebuilt by the creation.
    const int row301 = FindQuickCommand(".301");
    ASSERT_GE(row301, 0);
    // This is a reference into the program's own command table, so the bytes are saved and put
    // back for the other tests. The copy takes the full size of the array, including the zeros
    // after the text.
    QuickCommandRow& r301 = MutableQuickCommands()[static_cast<std::size_t>(row301)];
    const std::string saved301(r301.display, sizeof r301.display);
    // The row is filled with a wrong text first. If the creation did not rebuild it, the check
    // would find "stale" and not a text that happened to be right.
    std::memset(r301.display, 0, sizeof r301.display);
    std::memcpy(r301.display, "stale", 5);
    calc::CMainCalcInterface* const savedCalc = g_pFormulaCalc;
    // With no formula engine the name of the indicator can't be looked up, which leads to the
    // fallback text. The pointer is put back before the first ASSERT, so a failed creation can't
    // leave it null for later tests.
    g_pFormulaCalc = nullptr;
    auto probe = std::make_unique<ProbeFrame>();
    const bool created = probe->Create("穹岱汐", false);
    g_pFormulaCalc = savedCalc;
    ASSERT_TRUE(created);
    EXPECT_EQ(std::string(r301.display), ".301    " + plat::Utf8ToGbk("未知指标"))
        << "without a formula engine the row says so";
    std::memcpy(r301.display, saved301.data(), sizeof r301.display);
    EXPECT_EQ(probe->seenInCreate, login.hwnd()) << "the login dialog stays the main window during the bars";
    EXPECT_EQ(g_pMainFrame.load(), probe->hwnd());
    EXPECT_EQ(g_MainFrameReady, 1);
    // Step 26 is absent from the list because it belongs to the XML-function module, which is not
    // there in this test.
    EXPECT_EQ(probe->CreationSteps(), (std::vector<int>{18, 21, 22, 23, 25, 27}))
        << "21: the alert thread; 25: the information library; no XML-function module";
    // With the web tree on, kind 5 is the first tab and kind 2 the last of five, the same numbers
    // as in the table of page kinds above.
    EXPECT_EQ(probe->SideBarPage(5), 0);
    EXPECT_EQ(probe->SideBarPage(2), 4);
    ASSERT_NE(g_pToolTipManager, nullptr) << "made before the first view";
    ASSERT_NE(g_pRefreshJobs, nullptr);
    ASSERT_NE(g_pRefreshHqDlg, nullptr);
    // The settings were combination 4 and the key 'X', so one hot key with Alt is expected. The
    // modifier 4 of the setting must not show up untranslated.
    ASSERT_EQ(probe->HotKeys().size(), 1u);
    EXPECT_EQ(probe->HotKeys()[0].id, 1001);
    EXPECT_EQ(probe->HotKeys()[0].mods, static_cast<UINT>(MOD_ALT));
    EXPECT_EQ(probe->HotKeys()[0].vk, static_cast<UINT>('X'));
    // The custom-layout view's layout request reaches the frame.
    ASSERT_TRUE(GetViewServices().recalcFrameLayout);
    ASSERT_TRUE(GetUiStateHooks().mainFrameReady);
    EXPECT_TRUE(GetUiStateHooks().mainFrameReady());
    // The bars' context menus come from the program's menu resources; an unknown id gives none.
    plat::Menu menu;
    ASSERT_TRUE(GetSideBarHooks().loadMenu);
    EXPECT_FALSE(GetSideBarHooks().loadMenu(60001, menu));
    // Destroying the window must clear the globals and the service that point into the frame. The
    // probe object itself is still alive here, so it is the window's end and not the destructor
    // that does it.
    probe->DestroyWindow();
    EXPECT_EQ(g_pToolTipManager, nullptr);
    EXPECT_EQ(g_pRefreshHqDlg, nullptr);
    EXPECT_FALSE(GetViewServices().recalcFrameLayout);
    g_BOSSKEY = 0;
}

// The information library's calls of the frame's creation, as recorded.
std::vector<std::string> StartCalls() {
    // Keeps just the calls that belong to the start, in the order they were made. rfind with
    // position 0 can match only at the beginning of the string, so it works as a prefix test.
    std::vector<std::string> out;
    for (const std::string& c : infolib::Calls())
        if (c.rfind("INFO_RegisterCallBack", 0) == 0 || c.rfind("INFO_Init", 0) == 0 ||
            c.rfind("INFO_SetLoginName", 0) == 0 || c.rfind("INFO_Scheme", 0) == 0)
            out.push_back(c);
    return out;
}

// Checks the four start calls as recorded, then the values the library was left with. The login
// name is the account followed by the login number in four digits, so 7 gives "zhang3|0007", and
// 0x12345678 appears as its decimal value 305419896.
TEST_F(FrameTest, TheInformationLibraryGetsTheCallbacksTheUserAndTheScheme) {
    ResetInfoLib();
    const std::string savedAccount = g_UserAccount, savedQs = g_QSID, savedPass = g_UserPass;
    g_UserAccount = "zhang3";
    g_UserPass = "s3cretPw";
    g_LoginInfoNumber = 7;
    g_LoginInfoValue = 0x12345678;
    g_LoginKind = 3;
    g_QSID = "QS01";
    g_DataDate = 20120217;
    Make();
    const std::string app = g_AppPath, home = g_HomePath;
    EXPECT_EQ(StartCalls(), (std::vector<std::string>{
                                "INFO_RegisterCallBack(data,host,remote)",
                                "INFO_Init(20120217," + app + "," + home + "," + app + "connect.cfg,embui.dai,6419,0)",
                                "INFO_SetLoginName(zhang3|0007,305419896,3,QS01)",
                                "INFO_Scheme()",
                            }));
    const InfoLibCalls h = InfoLibHistory();
    EXPECT_EQ(h.dataCallback, &FormulaDataCallback);
    EXPECT_EQ(h.hostCallback, &FormulaHostCallback);
    EXPECT_EQ(h.remoteCallback, &FormulaRemoteCallback);
    EXPECT_EQ(h.owner, frame->hwnd());
    EXPECT_EQ(h.loginName, "zhang3|0007");
    EXPECT_EQ(h.brokerId, "QS01");
    ASSERT_TRUE(h.schemeGiven);
    EXPECT_EQ(h.schemeColours.colours[0], g_CurrentSchemeColors[3]) << "the scheme's word 3 first";
    EXPECT_EQ(h.schemeColours.colours[1], g_CurrentSchemeColors[0]) << "then the background";
    // The password is set to a recognisable text for this loop alone: it may not turn up in any
    // call recorded for the library.
    for (const std::string& c : infolib::Calls()) EXPECT_EQ(c.find("s3cretPw"), std::string::npos) << c;
    frame->DestroyWindow();
    frame.reset();

    // Without an account the library is told "GUEST".
    for (const char* account : {"GUEST", ""}) {
        // The history is cleared in each round; otherwise the login name found could be the one
        // from the frame before. An empty account and the name GUEST have to end the same way.
        ResetInfoLib();
        g_UserAccount = account;
        Make();
        EXPECT_EQ(InfoLibHistory().loginName, "GUEST") << account;
        frame->DestroyWindow();
        frame.reset();
    }
    // The host's analysis functions switch the library's flag on.
    ResetInfoLib();
    // The capability is asked while the frame is created, so the hook is set just around Make and
    // taken away before the checks. The last argument of INFO_Init then changes from 0 to 1.
    GetFrameMenuSwitches().analysisCapability = [] { return true; };
    Make();
    GetFrameMenuSwitches().analysisCapability = nullptr;
    const std::vector<std::string> calls = StartCalls();
    // The size is asserted first because the next line indexes the list; calls[1] is INFO_Init,
    // which follows the registration of the callbacks.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[1].find(",embui.dai,6419,1)"), std::string::npos) << calls[1];
    frame->DestroyWindow();
    frame.reset();
    g_UserAccount = savedAccount;
    g_UserPass = savedPass;
    g_QSID = savedQs;
    g_LoginInfoNumber = 0;
    g_LoginInfoValue = 0;
    g_LoginKind = 0;
}

// The first five colours handed to the library depend on the background and on two switches, of
// which either one is enough. From index 5 on the order is that of GetSchemeColors.
TEST_F(FrameTest, SchemeBlocksOfTheInformationLibrary) {
    COLORREF saved[kSchemeWords];
    std::memcpy(saved, g_CurrentSchemeColors, sizeof saved);
    const int savedA = g_RegionTabLightSwitchA, savedB = g_RegionTabLightSwitchB;
    constexpr COLORREF kRise = 0x0000FF, kText = 0x00FF00, kAxisText = 0x808000;
    struct Case {
        COLORREF background;
        int a, b;
        COLORREF first, third, fourth, fifth;
    } cases[] = {
        // dark background, no switch: word 3, the background, then GetSchemeColors' order (9, 1, 2)
        {0x000000, 0, 0, kRise, kText, 0x404040, kAxisText},
        // either switch: white first, the next three words 0
        {0x000000, 1, 0, RGB(255, 255, 255), 0, 0, 0},
        {0x000000, 0, 1, RGB(255, 255, 255), 0, 0, 0},
        // light background: the third is the main text colour again
        {0xFFFFFF, 1, 0, RGB(255, 255, 255), kText, 0, 0},
    };
    for (const Case& c : cases) {
        // Five scheme words get values that differ from one another, so the expected colours show
        // which word was used. With a dark background and no switch the block begins with the
        // words 3, 0, 9, 1 and 2.
        g_CurrentSchemeColors[0] = c.background;
        g_CurrentSchemeColors[1] = 0x404040;
        g_CurrentSchemeColors[2] = kAxisText;
        g_CurrentSchemeColors[3] = kRise;
        g_CurrentSchemeColors[9] = kText;
        g_RegionTabLightSwitchA = c.a;
        g_RegionTabLightSwitchB = c.b;
        InfoSchemeColourBlock colours{};
        InfoSchemeFontBlock fonts{};
        InfoSchemeMenuBlock menu{};
        BuildInfoSchemeBlocks(colours, fonts, menu);
        EXPECT_EQ(colours.colours[0], c.first) << c.background << c.a << c.b;
        EXPECT_EQ(colours.colours[1], c.background);
        EXPECT_EQ(colours.colours[2], c.third);
        EXPECT_EQ(colours.colours[3], c.fourth);
        EXPECT_EQ(colours.colours[4], c.fifth);
        // GetSchemeColors puts word 3 at index 5, so it appears there again, whatever the switches
        // did to the first five.
        EXPECT_EQ(colours.colours[5], g_CurrentSchemeColors[3]) << "the rest as GetSchemeColors gives it";
        EXPECT_EQ(std::string(fonts.fonts[1].face), "Arial");
    }
    std::memcpy(g_CurrentSchemeColors, saved, sizeof saved);
    g_RegionTabLightSwitchA = savedA;
    g_RegionTabLightSwitchB = savedB;
}

// Creates two frames. Without the module the load is tried once, the switch is turned off and step
// 26 is not recorded. With the module present the load is followed by Init and then by the
// callbacks, and the switch stays on.
TEST_F(FrameTest, TheXmlFunctionModuleGetsTheDataAndHostCallbacks) {
    xmlfunc::Reset();
    g_HasXMLFunc = 1;
    Make();
    EXPECT_EQ(g_HasXMLFunc, 0) << "no module: the switch goes off";
    EXPECT_EQ(xmlfunc::Calls(), (std::vector<std::string>{"XMLFUNC_Load()"}));
    std::vector<int> steps = frame->CreationSteps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), 26), 0);
    frame->DestroyWindow();
    frame.reset();

    xmlfunc::Reset();
    xmlfunc::SetPresent(true);
    g_HasXMLFunc = 1;
    Make();
    EXPECT_EQ(g_HasXMLFunc, 1);
    const std::string app = g_AppPath;
    EXPECT_EQ(xmlfunc::Calls(), (std::vector<std::string>{"XMLFUNC_Load()",
                                                          "XMLFUNC_Init(" + app + "," + g_HomePath + "," + app +
                                                              "connect.cfg)",
                                                          "XMLFUNC_RegisterCallBack(data,host)"}));
    EXPECT_EQ(xmlfunc::DataCallback(), &FormulaDataCallback);
    EXPECT_EQ(xmlfunc::HostCallback(), &FormulaHostCallback);
    steps = frame->CreationSteps();
    const auto at25 = std::find(steps.begin(), steps.end(), 25);
    // Both iterators are checked before at25 + 1 is read, as step 25 might be absent or be the
    // last one in the list.
    ASSERT_NE(at25, steps.end());
    ASSERT_NE(at25 + 1, steps.end());
    EXPECT_EQ(*(at25 + 1), 26) << "right after the information library";
    g_HasXMLFunc = 0;
    xmlfunc::Reset();
}

// Catches the frame requests the host callback posts before a handler frees them.
class FrameHostCallCatcher : public plat::Window {
public:
    std::vector<WPARAM> wps;
    std::vector<std::unique_ptr<FormulaHostCall>> calls;
    bool Open() { return CreateEx(0, "qova_frame_hostcall", "c", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr); }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_FORMULA_HOST_CALL) {
            wps.push_back(wp);
            // lParam carries a heap object that belongs to whoever handles the message. The
            // unique_ptr takes it over, so it is freed together with the catcher, and returning
            // here keeps the base class from seeing the message.
            calls.emplace_back(reinterpret_cast<FormulaHostCall*>(lp));
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// Formula callbacks address the frame by posting to g_pMainFrame. The test checks how the
// arguments are packed into that message, and afterwards that a data callback reads the window
// rectangle through the services the frame installed.
TEST_F(FrameTest, HostCallsOfFormulasReachTheFrame) {
    // A store of the standard market in the frame's home folder.
    plat::CreateFolders(g_HomePath + "hq_cache");
    ASSERT_TRUE(plat::WriteFileReplace(g_HomePath + "hq_cache/szex.tnf", storetest::TnfBytes(storetest::ShenzhenList(), 0)));
    ASSERT_TRUE(plat::WriteFileReplace(g_HomePath + "hq_cache/shex.tnf", storetest::TnfBytes(storetest::ShanghaiList(), 1)));
    auto store = std::make_unique<StockDataManager>();
    g_pStockDataManager = store.get();
    ASSERT_EQ(store->LoadCodeTables(1), 1);
    Make();
    FrameHostCallCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    // The handle is pointed at the catcher for the two calls and goes back to the frame only after
    // the pump, so what was posted in between is in the catcher's hands by then.
    g_pMainFrame = catcher.hwnd();
    std::string list;
    for (const auto& [market, code] : {std::pair{1, "600000"}, std::pair{0, "300001"}}) {
        // An entry of the list is one byte for the market followed by six characters of code, 7
        // bytes in all. Two entries make 14 bytes, which happens to equal the call number passed
        // after the size.
        list += static_cast<char>(market);
        list += code;
    }
    EXPECT_EQ(FormulaHostCallback("600000", 1, list.data(), static_cast<long>(list.size()), 14, 0, 0), 1);
    EXPECT_EQ(FormulaHostCallback("000001", 0, nullptr, 0, 11, 0, 501), 1);
    plat::EventLoop::Get().PumpMessages();
    g_pMainFrame = frame->hwnd();
    ASSERT_EQ(catcher.calls.size(), 2u);
    // The high word holds the number of instruments in the list and the low word the call number,
    // here 2 and 14. A call without a list has 0 in the high word, so its wParam is the bare call
    // number 11.
    EXPECT_EQ(catcher.wps[0], (WPARAM{2} << 16) | 14);
    // The list no longer holds codes: each market and code pair was turned into its index in the
    // loaded store, which is why a store had to be set up before the call.
    EXPECT_EQ(catcher.calls[0]->list, (std::vector<std::uint16_t>{10, 2}));
    EXPECT_EQ(catcher.calls[0]->code, "600000");
    EXPECT_EQ(catcher.calls[0]->market, 1);
    EXPECT_EQ(catcher.wps[1], WPARAM{11});
    EXPECT_EQ(catcher.calls[1]->code, "000001");
    EXPECT_EQ(catcher.calls[1]->param, LPARAM{501});
    // The window rectangles through the frame's services.
    std::int32_t rects[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    frame->MoveWindow(plat::Rect{30, 40, 630, 440});
    EXPECT_EQ(FormulaDataCallback(nullptr, 0, 128, rects, 1, {}, {}, 0, 0), 1);
    const plat::Rect rc = frame->GetWindowRect();
    EXPECT_EQ(rects[0], rc.left);
    EXPECT_EQ(rects[1], rc.top);
    EXPECT_EQ(rects[2], rc.right);
    EXPECT_EQ(rects[3], rc.bottom);
    EXPECT_EQ(rects[4], -1) << "no current view: left as it was";
    frame->DestroyWindow();
    frame.reset();
    // The store is a local, so the global pointer to it is cleared before the test ends, and the
    // frame that may use it is destroyed before that.
    g_pStockDataManager = nullptr;
}

// Records the creation's own messages and keeps them from running the rest of the start.
class StartFrame : public CMainFrame {
public:
    std::vector<std::string> seen;
    std::vector<WPARAM> extConnectWp;

protected:
    // The messages listed are noted and answered with 0, so the base never acts on them. A
    // WM_COMMAND other than the connect command for the information host breaks out of the switch
    // and is handled as usual.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case UM_FRAME_STARTED: seen.push_back("started"); return 0;
        case UM_FRAME_STARTED2: seen.push_back("started2"); return 0;
        case UM_REQUEST_VIEW_QUOTES: seen.push_back("view quotes " + std::to_string(wp)); return 0;
        case UM_CONNECT_EXT_HOST:
            seen.push_back("extended host");
            extConnectWp.push_back(wp);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wp) == kCmdConnectInfoHost) {
                seen.push_back("information host");
                return 0;
            }
            break;
        default: break;
        }
        return CMainFrame::WindowProc(msg, wp, lp);
    }
};

// The information host is asked for when the main host is online and its automatic connection is
// on. The extended host needs either HasDS together with UseDS, or the extended edition, and the
// main host online too. Offline, just the two start messages remain.
TEST_F(FrameTest, TheStartsMessagesInTheirOrderAndTheExtendedHostWhenItIsUsed) {
    struct Case {
        const char* what;
        int online, autoInfo, hasDS, useDS, extEdition;
        std::vector<std::string> posted;  // after the two sent quote requests
    };
    const Case cases[] = {
        {"HasDS and UseDS", 1, 1, 1, 1, 0, {"started", "information host", "extended host", "started2"}},
        {"HasDS without UseDS", 1, 1, 1, 0, 0, {"started", "information host", "started2"}},
        {"the extended edition", 1, 0, 0, 0, 1, {"started", "extended host", "started2"}},
        {"offline", 0, 1, 1, 1, 1, {"started", "started2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MainHostOnline = c.online;
        g_AutoConnectInfo = c.autoInfo;
        g_HasDS = c.hasDS;
        g_AutoConnectExt = c.useDS;
        g_ExtVersionOn = c.extEdition;
        auto f = std::make_unique<StartFrame>();
        ASSERT_TRUE(f->Create("穹岱汐", false));
        // The status-bar quotes are asked for inside the creation, the rest is posted.
        EXPECT_EQ(f->seen, (std::vector<std::string>{"view quotes 0", "view quotes 1"}));
        plat::EventLoop::Get().PumpMessages();
        std::vector<std::string> want = {"view quotes 0", "view quotes 1"};
        want.insert(want.end(), c.posted.begin(), c.posted.end());
        EXPECT_EQ(f->seen, want);
        f->DestroyWindow();
    }
    g_MainHostOnline = 0;
    g_AutoConnectInfo = 0;
    g_HasDS = 0;
    g_AutoConnectExt = 0;
    g_ExtVersionOn = 0;
}

// The extended host's code-table stamps (tag 40): compared with the cached table
// at most once in five minutes; stale tables drop the link and ask for it again
// with the reload flag, once the receive thread's send is over (posted).
TEST_F(FrameTest, StaleExtendedTablesDropTheLinkAtMostOnceInFiveMinutes) {
    qtest::TempDir home;
    const std::string savedHome = g_HomePath;
    g_HomePath = home.str();
    ASSERT_TRUE(plat::CreateFolders(plat::JoinPath(g_HomePath, "hq_cache")));
    // The cache file consists of this header alone, since the comparison needs the stamps and not
    // the table behind them.
    ExtCodeHeader cached{};
    cached.codeStamp = 4242;
    cached.timeStamp = 77;
    cached.codeCount = 60;
    cached.timeCount = 9;
    const std::string cacheFile = plat::JoinPath(g_HomePath, "hq_cache/ds_code.dat");
    ASSERT_TRUE(plat::WriteFileReplace(cacheFile, std::string(reinterpret_cast<const char*>(&cached), sizeof cached)));
    // With virtual time the five minutes between comparisons pass by AdvanceTime, without waiting.
    plat::EventLoop::Get().UseVirtualTime();
    auto f = std::make_unique<StartFrame>();
    ASSERT_TRUE(f->Create("穹岱汐", false));
    plat::EventLoop::Get().PumpMessages();
    f->seen.clear();
    // Delivers a tag 40 reply on connection 1 that differs from the cached header in its code
    // stamp at most. The pump afterwards lets the posted request for a new connection arrive
    // before the checks.
    auto stamps = [&](std::uint32_t codeStamp) {
        ExtCodeHeader h = cached;
        h.codeStamp = codeStamp;
        std::vector<std::uint8_t> b(sizeof h);
        std::memcpy(b.data(), &h, sizeof h);
        PutReply(1, Id(0), 40, b);
        f->SendMessage(UM_REPLY_ARRIVED, 1);
        plat::EventLoop::Get().PumpMessages();
    };
    g_ExtHostOnline = 1;
    g_ExtHostState = 2;
    // The time of the last comparison is kept between tests, so a full interval is passed first to
    // make this comparison due. The stamps agree, so the link stays, but the interval starts anew.
    plat::EventLoop::Get().AdvanceTime(static_cast<std::int64_t>(kExtTableCheckMs));
    stamps(4242);
    EXPECT_EQ(g_ExtHostOnline.load(), 1) << "the cached tables are the host's";
    EXPECT_TRUE(f->seen.empty());
    plat::EventLoop::Get().AdvanceTime(60'000);
    stamps(9999);
    // EXPECT_EQ takes its arguments by reference, and a reference can't be bound to a field of a
    // packed struct, so the value is copied out first.
    const std::uint32_t stored = g_ExtCodeHeader.codeStamp;  // a packed field
    EXPECT_EQ(stored, 9999u) << "stored";
    EXPECT_EQ(g_ExtHostOnline.load(), 1) << "a minute after the last pass: not compared";
    EXPECT_TRUE(f->seen.empty());
    EXPECT_TRUE(plat::FileExists(cacheFile));
    // This puts the clock six minutes past the last comparison. The same stamp 9999 that was let
    // through a minute after it is now compared with the cached 4242 and found to differ.
    plat::EventLoop::Get().AdvanceTime(static_cast<std::int64_t>(kExtTableCheckMs));
    stamps(9999);
    EXPECT_EQ(g_ExtHostOnline.load(), 0) << "stale: the link is dropped";
    EXPECT_EQ(g_ExtHostState, 0);
    EXPECT_EQ(f->seen, std::vector<std::string>{"extended host"});
    EXPECT_EQ(f->extConnectWp, std::vector<WPARAM>{1}) << "with the reload flag";
    EXPECT_FALSE(plat::FileExists(cacheFile)) << "the stale cache goes";
    f->DestroyWindow();
    // The event loop is shared by the whole program, so real time has to come back before other
    // tests run.
    plat::EventLoop::Get().UseRealTime();
    g_ExtCodeReload = 0;
    g_ExtTimeReload = 0;
    g_HomePath = savedHome;
}

// Services the frame registers for the layers below, used as they use them.
TEST_F(FrameTest, TheBarsMenusTheActiveCompositeViewAndTheViewQuotesOfTheServices) {
    InstallFrameViewServices();
    auto f = std::make_unique<StartFrame>();
    ASSERT_TRUE(f->Create("穹岱汐", false));
    plat::EventLoop::Get().PumpMessages();
    // Any menu of the program's resources, by id.
    ASSERT_TRUE(GetSideBarHooks().loadMenu);
    plat::Menu main, markets;
    ASSERT_TRUE(GetSideBarHooks().loadMenu(128, main));
    ASSERT_GT(main.GetMenuItemCount(), 0);
    EXPECT_EQ(main.GetMenuString(0, MF_BYPOSITION), "系统(&S)");
    ASSERT_TRUE(GetSideBarHooks().loadMenu(555, markets));
    EXPECT_EQ(markets.GetMenuString(0, MF_BYPOSITION), " 系统 ");
    // The active composite view, only while its window lives.
    ASSERT_TRUE(GetSideBarHooks().activeComView);
    EXPECT_EQ(GetSideBarHooks().activeComView(), nullptr);
    StandIn com{"CComView"}, grid{"CGridView"};
    ASSERT_TRUE(com.Open("com"));
    ASSERT_TRUE(grid.Open("grid"));
    GetViewServices().addView("分析图", &com);
    GetViewServices().addView("行情报价", &grid);
    EXPECT_EQ(GetSideBarHooks().activeComView(), &com) << "the last active composite view, not the grid";
    // The window is destroyed without the view being removed from the registry. The hook therefore
    // has to check the window itself before it hands out the pointer.
    com.DestroyWindow();
    EXPECT_EQ(GetSideBarHooks().activeComView(), nullptr) << "a view gone";
    // The extended tables ask the frame for the status-bar quotes (wParam 0).
    f->seen.clear();
    ASSERT_TRUE(GetExtTableHooks().requestViewQuotes);
    GetExtTableHooks().requestViewQuotes();
    // There is no pump between the call and this check, so the message can only have been sent and
    // not posted.
    EXPECT_EQ(f->seen, std::vector<std::string>{"view quotes 0"}) << "sent, at once";
    f->DestroyWindow();
}

// Goes through the messages the frame handles for itself: the history message (0 opens the menu, 1
// goes back, 2 goes forward), the relayout, and the notices of size and move.
TEST_F(FrameTest, ItsOwnMessages) {
    Make();
    StandIn a{"CComView"}, b{"CGridView"};
    ASSERT_TRUE(a.Open("a"));
    ASSERT_TRUE(b.Open("b"));
    g_OpenViews.AddView("a", &a);
    g_OpenViews.AddView("b", &b);
    int historyMenu = 0;
    frame->OnCommandId(kCmdViewHistoryMenu, [&] { ++historyMenu; });
    frame->SendMessage(UM_FRAME_HISTORY, 0);
    // wParam 0 posts a command instead of running it, so the handler is reached only once the
    // queue is pumped.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(historyMenu, 1) << "posted, not sent";
    frame->SendMessage(UM_FRAME_HISTORY, 1);
    EXPECT_EQ(g_OpenViews.CurrentView(), &a);
    frame->SendMessage(UM_FRAME_HISTORY, 2);
    EXPECT_EQ(g_OpenViews.CurrentView(), &b);

    struct Case {
        int online;
        bool fullAfter;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        // The full size is set anew in each round, because the relayout may clear it. Online it is
        // taken back; offline it is kept.
        frame->SetAssistantFullSize(true);
        g_MainHostOnline = c.online;
        frame->SendMessage(UM_FRAME_RELAYOUT);
        EXPECT_EQ(frame->AssistantFullSize(), c.fullAfter) << c.online;
        frame->SendMessage(UM_FRAME_RELAYOUT_LOCKED);
    }

    ClearWmhbClientCalls();
    frame->MoveWindow(plat::Rect{10, 10, 700, 500});
    plat::EventLoop::Get().PumpMessages();
    // One MoveWindow changes both place and size, so both notices must be found: 0 for the size
    // and 4 for the move.
    const auto& calls = WmhbClientCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), WPARAM{0}), calls.end()) << "size";
    EXPECT_NE(std::find(calls.begin(), calls.end(), WPARAM{4}), calls.end()) << "move";
    g_MainFrameReady = 0;
    ClearWmhbClientCalls();
    frame->MoveWindow(plat::Rect{20, 20, 600, 400});
    plat::EventLoop::Get().PumpMessages();
    // Only the size notice is counted here; the test says nothing about the move notice of a frame
    // that isn't ready.
    EXPECT_EQ(std::count(WmhbClientCalls().begin(), WmhbClientCalls().end(), WPARAM{0}), 0)
        << "no size notice before the frame is ready";
    g_MainFrameReady = 1;
}

// Shows the frame with a grid document and checks the places and colours that can be told by
// number. The picture is saved for a person to look at and is not compared with anything.
TEST_F(FrameTest, TheCreatedFrameOnScreen) {
    Make();
    frame->ShowWindow(SW_SHOW);
    frame->MoveWindow(plat::Rect{0, 0, 800, 560});
    DocTemplateList templates;
    RegisterDocTemplates(templates);
    ASSERT_NE(frame->OpenDocument(templates, "Grid"), nullptr);
    plat::EventLoop::Get().PumpMessages();
    frame->RefreshScreen();
    const plat::Bitmap shot = frame->ScreenImage();
    shot.SavePng((qtest::ArtifactDir() / "main_frame_created.png").string());
    // The status bar lies along the bottom of the client area and tells the offline state.
    ASSERT_TRUE(frame->Status().IsWindow());
    const plat::Rect sb = frame->Status().GetWindowRect();
    const plat::Rect w = frame->GetWindowRect();
    // The two bottoms need not be equal: up to 12 pixels are allowed for the frame's own border
    // below the status bar.
    EXPECT_LE(w.bottom - sb.bottom, 12) << "at the bottom edge";
    EXPECT_GT(sb.Height(), 10);
    EXPECT_EQ(frame->Status().GetPaneText(0), "脱机浏览");
    // The frame carries the program's icon 128 (its red candle, its green one on
    // the dark ground) as both its icons, and its system menu.
    for (bool big : {true, false}) {
        const plat::Icon* icon = frame->GetIcon(big);
        ASSERT_NE(icon, nullptr) << big;
        EXPECT_EQ(icon->image.GetPixel(4, 5), RGB(255, 90, 80));
        EXPECT_EQ(icon->image.GetPixel(11, 8), RGB(80, 220, 120));
        EXPECT_EQ(icon->image.GetPixel(0, 0), RGB(24, 40, 88));
    }
    EXPECT_EQ(frame->SystemMenu(), plat::GetSystemMenu(frame.get()));
}

// ---- Routing ------------------------------------------------------------------------------------

class RouterTest : public FrameTest {
protected:
    // The registry order com1, layout, grid, com2, txt differs from the order in which the windows
    // are opened, and the two CComView windows are not neighbours. txt is added last and is
    // therefore the active view.
    void SetUp() override {
        FrameTest::SetUp();
        Make();
        for (auto* v : {&com1, &com2, &layout, &grid, &txt}) ASSERT_TRUE(v->Open(v == &com1   ? "com1"
                                                                               : v == &com2 ? "com2"
                                                                               : v == &layout ? "layout"
                                                                               : v == &grid   ? "grid"
                                                                                              : "txt"));
        g_OpenViews.AddView("分析图", &com1);
        g_OpenViews.AddView("定制版面", &layout);
        g_OpenViews.AddView("行情报价", &grid);
        g_OpenViews.AddView("分析图", &com2);
        g_OpenViews.AddView("文本", &txt);
        log.clear();
    }
    // The message is sent and not posted, so routing is over when this returns and the log can be
    // read at once.
    void Send(int connection) { frame->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(connection)); }

    std::vector<std::string> log;
    StandIn com1{"CComView", &log}, com2{"CComView", &log}, layout{"CComView2", &log};
    StandIn grid{"CGridView", &log}, txt{"CTxtView", &log};
};

// The kind comes out of the reply's id and decides the receivers, apart from tag 41 on the
// extended connection, which goes by the tag. Kinds 1 and 4 go to the active view alone, and kinds
// without a receiver are dropped without touching a view.
TEST_F(RouterTest, KindsReachTheirViewsInRegistryOrder) {
    struct Case {
        const char* what;
        int connection, kind, tag;
        std::vector<std::string> to;
    };
    const Case cases[] = {
        {"kind 2: every composite view", 0, 2, 0x0103, {"com1", "com2"}},
        {"kind 8: every custom-layout view", 0, 8, 0x0201, {"layout"}},
        {"kind 1: the active view", 0, 1, 5, {"txt"}},
        {"kind 4: the active view", 0, 4, 5, {"txt"}},
        {"main tag 41 keeps to its kind", 0, 2, 41, {"com1", "com2"}},
        {"extended tag 41: composite views and no grid that is not active", 1, 6, 41, {"com1", "com2", "layout"}},
        {"kind 7: nobody", 0, 7, 5, {}},
        {"kind 17 of the main host: dropped", 0, 17, 5, {}},
        {"a frame tag nobody decodes", 0, 0, 77, {}},
    };
    g_MainFrameReady = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        PutReply(c.connection, Id(c.kind), static_cast<std::uint16_t>(c.tag), {0x11, 0x22});
        Send(c.connection);
        // The expected order is part of the check. For the extended tag 41 the views of class
        // CComView come first and the CComView2 after them, although layout was registered between
        // com1 and com2; within one class the registry order holds.
        EXPECT_EQ(log, c.to);
    }
}

TEST_F(RouterTest, EachReceiverReadsTheBodyAsItArrived) {
    PutReply(0, Id(2), 41, {0x11, 0x22, 0x33});
    Send(0);
    EXPECT_EQ(com1.seen, std::vector<std::uint8_t>{0x11});
    EXPECT_EQ(com2.seen, std::vector<std::uint8_t>{0x11}) << "not the first view's unmasked bytes";
}

TEST_F(RouterTest, TheActiveGridTakesTheWatchedExtendedQuotes) {
    // Making the grid active is what adds it to the receivers of this tag. It comes last, after
    // the composite and the custom-layout views.
    g_OpenViews.NoteActivation(1, &grid);
    PutReply(1, Id(2), 41, {1});
    Send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"com1", "com2", "layout", "grid"}));
}

TEST_F(RouterTest, NothingWhileClosingOrForTheActiveViewWhenInvalid) {
    // With the frame not ready there is no valid current view, so kind 1 has nowhere to go. The
    // second half closes the program with the frame ready, and then even kind 2, which does not
    // need the active view, must be dropped.
    g_MainFrameReady = 0;
    PutReply(0, Id(1), 5, {1});
    Send(0);
    EXPECT_TRUE(log.empty()) << "kind 1 needs a valid current view";
    g_MainFrameReady = 1;
    g_Closing = 1;
    PutReply(0, Id(2), 5, {1});
    Send(0);
    EXPECT_TRUE(log.empty());
    g_Closing = 0;
}

// Some kinds belong to a single window registered with SetReplyReceiver, and the connection counts
// as well: kind 9 is taken from both hosts, kind 10 from the main host only and kind 19 from the
// extended host only. Kind 13 has no window registered here.
TEST_F(RouterTest, WindowsOfAKindAreHeldByHandle) {
    StandIn rank{"CRankingBoardDlg", &log}, popular{"COnlinePopularityDlg", &log}, seats{"CSeatDlg", &log};
    ASSERT_TRUE(rank.Open("rank"));
    ASSERT_TRUE(popular.Open("popular"));
    ASSERT_TRUE(seats.Open("seats"));
    SetReplyReceiver(9, &rank);
    SetReplyReceiver(10, &popular);
    SetReplyReceiver(19, &seats);
    struct Case {
        int connection, kind;
        std::vector<std::string> to;
    };
    const Case cases[] = {
        {0, 9, {"rank"}}, {1, 9, {"rank"}}, {0, 10, {"popular"}}, {1, 10, {}}, {1, 19, {"seats"}}, {0, 19, {}},
        {0, 13, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        PutReply(c.connection, Id(c.kind), 3, {1});
        Send(c.connection);
        EXPECT_EQ(log, c.to) << c.connection << " kind " << c.kind;
    }
    // The receiver is destroyed without being unregistered. The next reply must find the window
    // gone and deliver nothing, instead of using the old pointer.
    rank.DestroyWindow();
    log.clear();
    PutReply(0, Id(9), 3, {1});
    Send(0);
    EXPECT_TRUE(log.empty()) << "the window is gone";
    // The three windows are locals of this test, so their registrations are taken back before they
    // go out of scope.
    for (int k : {9, 10, 19}) SetReplyReceiver(k, nullptr);
}

// The range statistics dialog as the router sees it: a window that logs its replies.
class ProbeRangeDlg : public RangeStatDlg {
public:
    std::vector<int> connections;

protected:
    BOOL OnInitDialog() override { return TRUE; }  // no fetching
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_REPLY_ARRIVED) {
            // Keeps the connection and not the body, because the test asks which host's replies
            // get through. Returning here keeps the dialog's own decoder away from the dummy body.
            connections.push_back(static_cast<int>(wp));
            return 0;
        }
        return RangeStatDlg::WindowProc(msg, wp, lp);
    }
};

TEST_F(RouterTest, KindFifteenReachesTheRunningRangeDialogFromEitherHost) {
    PutReply(0, Id(15), 163, {1});
    Send(0);
    EXPECT_TRUE(log.empty()) << "no dialog, no receiver";
    ProbeRangeDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    g_pRangeStatDlg = &dlg;
    PutReply(0, Id(15), 163, {1});
    Send(0);
    PutReply(1, Id(15), 164, {1});
    Send(1);
    EXPECT_EQ(dlg.connections, (std::vector<int>{0, 1}));
    // The tag is the same 163 as before and just the kind differs, so it is the kind that leads a
    // reply to the dialog.
    PutReply(0, Id(14), 163, {1});
    Send(0);
    EXPECT_EQ(dlg.connections.size(), 2u) << "another kind is not the dialog's";
    // The global is cleared before the dialog is destroyed, as dlg is a local and a later reply of
    // kind 15 would still be sent to it.
    g_pRangeStatDlg = nullptr;
    dlg.DestroyWindow();
}

TEST_F(RouterTest, AKindElevenReplyReachesTheRefreshWorker) {
    ASSERT_NE(g_pRefreshHqDlg, nullptr);
    const int before = frame->RoutedReplies();
    PutReply(0, Id(kRefreshSeqKind), 3, {1});
    Send(0);
    EXPECT_EQ(frame->RoutedReplies(), before + 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(RouterTest, StatusQuotesOfEitherHostRepaintTheStatusBar) {
    g_MainFrameReady = 1;
    const int before = frame->StatusRepaints();
    PutReply(0, Id(0), 42, {0, 0});
    Send(0);
    EXPECT_EQ(frame->StatusRepaints(), before + 1);
    PutReply(1, Id(0), 42, {0, 0});
    Send(1);
    EXPECT_EQ(frame->StatusRepaints(), before + 2);
}

TEST_F(RouterTest, MarketEventRepliesSetTheNextNumberOfTheirKind) {
    ResetMarketEvents();
    // Builds a body of a two-byte count and one 32-byte record per event, with consecutive ids at
    // kMarketEventIdAt. Only the low byte of the count is filled, so n must stay below 256.
    auto events = [](int n, std::uint32_t first) {
        std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(n), 0};
        for (int i = 0; i < n; ++i) {
            std::vector<std::uint8_t> r(32, 0);
            const std::uint32_t id = first + static_cast<std::uint32_t>(i);
            std::memcpy(r.data() + kMarketEventIdAt, &id, 4);
            b.insert(b.end(), r.begin(), r.end());
        }
        return b;
    };
    PutReply(0, Id(0), 45, events(3, 700));
    Send(0);
    // Three events from 700 on have the ids 700, 701 and 702, so the next one to ask for is 703.
    // Tag 45 moves entry 0 and tag 46 entry 1, and -1 stands for a kind that has had no events
    // yet.
    EXPECT_EQ(g_BigOrderEvents.nextId[0], 703);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], -1);
    PutReply(0, Id(0), 46, events(2, 40));
    Send(0);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], 42);
    // The count runs over both kinds, 3 + 2 = 5, while the next numbers are kept apart.
    EXPECT_EQ(g_BigOrderEvents.count, 5);
    PutReply(0, Id(0), 46, events(0, 0));
    Send(0);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], 42) << "an empty reply changes nothing";
    ResetMarketEvents();
}

// Main-force events with a big-order unit open, and list data: the composite
// views of both kinds are told, in registry order, and no other view.
TEST_F(RouterTest, EventsAndListDataAreTheCompositeViewsOfBothKinds) {
    ResetMarketEvents();
    std::vector<std::uint8_t> body = {1, 0};
    std::vector<std::uint8_t> r(32, 0);
    const std::uint32_t id = 9;
    std::memcpy(r.data() + kMarketEventIdAt, &id, 4);
    body.insert(body.end(), r.begin(), r.end());
    PutReply(0, Id(0), 45, body);
    Send(0);
    // The views are told by posted messages, so the queue has to be pumped before an empty list
    // means that nobody was told.
    plat::EventLoop::Get().PumpMessages();
    for (StandIn* v : {&com1, &com2, &layout, &grid, &txt}) EXPECT_TRUE(v->posted.empty()) << "no big-order unit open";
    // The first reply came with no big-order unit open and was told to no view. With this entry
    // set, the next reply makes one UM_ALERT_FIRED go to each composite view of either class.
    g_BigOrderUnitsOpen[1] = 1;
    PutReply(0, Id(0), 46, body);
    Send(0);
    plat::EventLoop::Get().PumpMessages();
    const std::vector<std::pair<UINT, WPARAM>> fired = {{UM_ALERT_FIRED, 0}};
    EXPECT_EQ(com1.posted, fired);
    EXPECT_EQ(com2.posted, fired);
    EXPECT_EQ(layout.posted, fired);
    EXPECT_TRUE(grid.posted.empty());
    EXPECT_TRUE(txt.posted.empty());
    g_BigOrderUnitsOpen[1] = 0;
    ResetMarketEvents();
    // The list data's indexes go out through the frame's own hook.
    for (StandIn* v : {&com1, &com2, &layout}) v->posted.clear();
    ASSERT_TRUE(GetMainFrameReplyHooks().postToComViews);
    for (WPARAM index : {WPARAM{5}, WPARAM{9}, WPARAM{2}})
        GetMainFrameReplyHooks().postToComViews(UM_STOCK_STATS_UPDATED, index, 0);
    plat::EventLoop::Get().PumpMessages();
    // The indexes 5, 9 and 2 must arrive in the order in which they were posted, not sorted and
    // not merged into one message.
    const std::vector<std::pair<UINT, WPARAM>> stats = {
        {UM_STOCK_STATS_UPDATED, 5}, {UM_STOCK_STATS_UPDATED, 9}, {UM_STOCK_STATS_UPDATED, 2}};
    EXPECT_EQ(com1.posted, stats);
    EXPECT_EQ(layout.posted, stats);
    EXPECT_EQ(com2.posted, stats);
    EXPECT_TRUE(grid.posted.empty());
    EXPECT_TRUE(txt.posted.empty());
}

// ---- Services to the connection layer ---------------------------------------------------------

class CommandCounter : public plat::Window {
public:
    explicit CommandCounter(const char* cls) : cls_{cls, plat::Window::StaticClass(), nullptr} {}
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    // Counts three messages and passes them on to the base, so the window still behaves as a plain
    // one.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) ++cancels;
        if (msg == UM_RELOAD_GRID_TABS) ++gridTabs;
        if (msg == UM_VIEW_RELOAD) ++reloads;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    bool Open() { return CreateEx(0, "qova_cmd_counter", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr); }
    int cancels = 0, gridTabs = 0, reloads = 0;

private:
    plat::RuntimeClass cls_;
};

TEST_F(FrameTest, CancelPopupsEndsTheDownloadAndTheDialogs) {
    Make();
    CommandCounter day{"HistoryDayDlg"};
    ASSERT_TRUE(day.Open());
    SetReplyReceiver(12, &day);
    g_Downloading = 1;
    // One call has two effects here: the download flag goes to 0, and the window registered for
    // kind 12 gets IDCANCEL. Once the registration is gone, a second call must not reach that
    // window, although it is still open.
    frame->CancelPopups();
    EXPECT_EQ(g_Downloading.load(), 0);
    EXPECT_EQ(day.cancels, 1) << "the history-day dialog, found through the frame's services";
    SetReplyReceiver(12, nullptr);
    frame->CancelPopups();
    EXPECT_EQ(day.cancels, 1);
}

TEST_F(FrameTest, GridTabsReloadReachesGridAndLayoutViewsOnly) {
    Make();
    CommandCounter grid{"CGridView"}, layout{"CComView2"}, com{"CComView"};
    for (auto* v : {&grid, &layout, &com}) {
        ASSERT_TRUE(v->Open());
        g_OpenViews.AddView("v", v);
    }
    // An extra tab is put into the global list first. If the reload only added the built-in tabs,
    // the list would be longer than eleven and begin with this one.
    g_GridTabs.push_back(MakeGridTab(0, "旧", 32851, 0, 0, 6));
    ASSERT_TRUE(GetFrameServices().reloadGridTabs);
    GetFrameServices().reloadGridTabs();
    // Read again: without a tab file the eleven built-in tabs, the old one gone.
    ASSERT_EQ(g_GridTabs.size(), 11u);
    EXPECT_EQ(GridTabName(g_GridTabs[0]), "Ａ股");
    // The same event reaches the views in different forms: a grid is told to reload its tabs, a
    // custom-layout view to reload as a whole, and a CComView nothing.
    EXPECT_EQ(grid.gridTabs, 1);
    EXPECT_EQ(grid.reloads, 0);
    EXPECT_EQ(layout.reloads, 1);
    EXPECT_EQ(layout.gridTabs, 0);
    EXPECT_EQ(com.gridTabs + com.reloads, 0);
}

// No frame is made in this test, so the call has to bring both globals to their offline values
// without one.
TEST_F(FrameTest, DroppingTheExtendedLinkLeavesItOfflineAndIdle) {
    g_ExtHostOnline = 1;
    g_ExtHostState = 2;
    DropExtHostConnection();
    EXPECT_EQ(g_ExtHostOnline.load(), 0);
    EXPECT_EQ(g_ExtHostState, 0);
}

TEST(ExtTableCheck, AtMostOnceInFiveMinutesAndTheFirstAlwaysPasses) {
    // The rule keeps its last pass: start far from any earlier test's ticks.
    const std::uint64_t t0 = 10'000'000'000ull;
    EXPECT_TRUE(ExtTableCheckDue(t0));
    EXPECT_FALSE(ExtTableCheckDue(t0 + 1000));
    EXPECT_FALSE(ExtTableCheckDue(t0 + kExtTableCheckMs - 1));
    // A refused question does not restart the interval: the two refusals before this one leave the
    // last pass at t0, so the check is due exactly kExtTableCheckMs after it. From here the
    // interval counts anew, and 299'999 ms later, one short of five minutes, it is refused again.
    EXPECT_TRUE(ExtTableCheckDue(t0 + kExtTableCheckMs));
    EXPECT_FALSE(ExtTableCheckDue(t0 + kExtTableCheckMs + 299'999));
    EXPECT_TRUE(ExtTableCheckDue(t0 + 2 * kExtTableCheckMs));
}

}  // namespace

namespace {

// ---- The user-account session ----------------------------------------------------------------

class SessionFrame : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Keeps just the command id from the low word, and the list shows the order in which the
        // commands came.
        if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(LOWORD(wp)));
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<UINT> commands;
};

class UserSessionTest : public ::testing::Test {
protected:
    // The session talks to whatever g_pUserComm points to, so a module owned by the fixture is put
    // in its place and the old pointer kept for TearDown. Being online in Level 2 mode is what
    // lets a tick log in.
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, "qova_session_frame", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
        saved = g_pUserComm;
        g_pUserComm = &module;
        g_MainHostOnline = 1;
        g_Level2Mode = 1;
    }
    void TearDown() override {
        g_pUserComm = saved;
        g_MainHostOnline = 0;
        g_Level2Mode = 0;
    }
    // Builds a session whose message box is a function of the test. It records the text and takes
    // the next entry from answers, removing it; when there is none it answers IDOK, so a test that
    // expects no question can't hang in a loop that waits for OK.
    UserSession Make() {
        return UserSession(frame.hwnd(), "l2user", [this](const std::string& text, UINT) {
            shown.push_back(text);
            return answers.empty() ? IDOK : [this] {
                const int a = answers.front();
                answers.erase(answers.begin());
                return a;
            }();
        });
    }
    SessionFrame frame;
    UserCommModule module;
    UserCommModule* saved = nullptr;
    std::vector<std::string> shown;
    std::vector<int> answers;
};

// Tick 0 logs in, and after that only ticks that are multiples of 20 ask the service again.
TEST_F(UserSessionTest, LogsInOnTheTwentiethTicksAndNoticesASecondLogin) {
    UserSession s = Make();
    s.Tick(0);
    EXPECT_TRUE(s.LoggedIn());
    EXPECT_EQ(module.SessionLogins(), 1);
    for (int t = 1; t < 20; ++t) s.Tick(t);
    module.SetLoggedInElsewhere(true);
    // The numbers 1 to 19 are run a second time, now with a second login in place. By then 39
    // ticks have been made, so it is the number passed in that decides and not how many calls
    // there were.
    for (int t = 1; t < 20; ++t) s.Tick(t);
    EXPECT_TRUE(s.LoggedIn()) << "only every 20th tick asks";
    s.Tick(20);
    EXPECT_FALSE(s.LoggedIn());
    EXPECT_EQ(module.SessionLogouts(), 1);
    // The command is there without a pump, so it reached the frame during the tick itself. The
    // order to drop the link must come once, together with one logout and one message.
    EXPECT_EQ(frame.commands, std::vector<UINT>{kCmdDropHostLink});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "提示：您已经在其它地方登录行情了!\r\n请检查并重新连接行情主站!");
}

// A refusal is final: the link is dropped on the first tick, with one message that has the
// service's own text in brackets, and no new connection is asked for.
TEST_F(UserSessionTest, ARefusedLoginDropsTheLinkWithTheServicesText) {
    module.Refuse("账号已过期");
    UserSession s = Make();
    s.Tick(0);
    EXPECT_FALSE(s.LoggedIn());
    EXPECT_EQ(frame.commands, std::vector<UINT>{kCmdDropHostLink});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "用户验证失败![账号已过期]\r\n请退出本程序,重新进入系统!");
}

TEST_F(UserSessionTest, AnUnreachableServiceAsksUntilOkThenConnects) {
    module.SetSessionUnreachable(true);
    UserSession s = Make();
    s.Tick(0);
    EXPECT_TRUE(frame.commands.empty()) << "the very first tick fails quietly";
    EXPECT_TRUE(shown.empty());
    // Only OK ends the question, so two Cancels make three boxes. The frame is then told to drop
    // the link and to connect again, in this order.
    answers = {IDCANCEL, IDCANCEL, IDOK};
    s.Tick(20);
    EXPECT_EQ(shown.size(), 3u) << "Cancel asks again";
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(frame.commands, (std::vector<UINT>{kCmdDropHostLink, kCmdConnectHost}));
}

TEST_F(UserSessionTest, OfflineOrWithoutLevel2TheSessionIsLoggedOut) {
    UserSession s = Make();
    s.Tick(0);
    ASSERT_TRUE(s.LoggedIn());
    g_MainHostOnline = 0;
    // Going offline is noticed on tick 1 and does not wait for the twentieth. Tick 20 would be a
    // turn to ask, but offline it must not log in, so the login count stays at 1.
    s.Tick(1);
    EXPECT_FALSE(s.LoggedIn());
    EXPECT_EQ(module.SessionLogouts(), 1);
    s.Tick(20);
    EXPECT_EQ(module.SessionLogins(), 1) << "no login while offline";
}

// The start is refused in three situations: an empty user name, a frame that isn't ready, and a
// loop already running. These come as plain false results, with no thread left behind by the
// refused calls.
TEST_F(UserSessionTest, TheThreadRunsWhileTheFrameIsReadyAndStopsOnRequest) {
    EXPECT_FALSE(StartUserSessionThread(frame.hwnd(), "")) << "no user name";
    g_MainFrameReady = 0;
    EXPECT_FALSE(StartUserSessionThread(frame.hwnd(), "l2user")) << "frame not ready";
    g_MainFrameReady = 1;
    g_pMainFrame = frame.hwnd();
    ASSERT_TRUE(StartUserSessionThread(frame.hwnd(), "l2user"));
    EXPECT_FALSE(StartUserSessionThread(frame.hwnd(), "l2user")) << "one loop at a time";
    // The login happens on another thread in real time, so the test polls for up to 200 * 10 ms,
    // two seconds, and stops as soon as it is seen.
    for (int i = 0; i < 200 && module.SessionLogins() == 0; ++i) plat::Sleep(10);
    EXPECT_EQ(module.SessionLogins(), 1) << "the first tick logs in";
    // The thread uses the module and the window of this fixture, so it has to be over before they
    // are destroyed; the call gives it up to three seconds.
    EXPECT_TRUE(StopUserSessionThread(3000));
    EXPECT_FALSE(UserSessionThreadRunning());
    g_MainFrameReady = 0;
    g_pMainFrame = nullptr;
}

}  // namespace

// ---- Over loopback ------------------------------------------------------------------------------

#include "../comm/comm_fixture.h"
#include "hostsim/demo_host.h"
#include "res/program_resources.h"

namespace {

// Used for the failure text alone: it shows which reply lay in the main connection's area last
// when the views were not reached.
std::uint16_t ReadReplyHeaderSeq() { return wire::ReadReplyHeader(ReplyHeaderArea(0)).seqId; }

class FrameLoopbackTest : public commtest::CommTest {
protected:
    void SetUp() override {
        commtest::CommTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
    }
    // The registry is emptied before the frame goes, since the tests' views are locals that are
    // destroyed by now. The base class, which owns the connection and the host, is taken down
    // last.
    void TearDown() override {
        g_OpenViews.Reset();
        if (main && main->IsWindow()) main->DestroyWindow();
        main.reset();
        ResetViewServices();
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        g_MainFrameReady = 0;
        commtest::CommTest::TearDown();
    }
    std::unique_ptr<CMainFrame> main;
};

TEST_F(FrameLoopbackTest, AHostsReplyReachesEveryCompositeViewThroughTheFrame) {
    const std::vector<std::uint8_t> rows = {0x31, 0x32, 0x33, 0x34};
    host.SetScript([&](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() != 77) return std::nullopt;
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, rows), 0}};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    g_pConnectDlg = nullptr;
    main = std::make_unique<CMainFrame>();
    ASSERT_TRUE(main->Create("穹岱汐", false));
    ASSERT_EQ(g_pMainFrame.load(), main->hwnd()) << "replies now go to the frame";
    std::vector<std::string> log;
    StandIn a{"CComView", &log}, b{"CComView", &log}, grid{"CGridView", &log};
    ASSERT_TRUE(a.Open("a"));
    ASSERT_TRUE(grid.Open("grid"));
    ASSERT_TRUE(b.Open("b"));
    g_OpenViews.AddView("分析图", &a);
    g_OpenViews.AddView("行情报价", &grid);
    g_OpenViews.AddView("分析图", &b);
    const int before = main->RoutedReplies();
    // The request has the id of kind 2, and the host copies id and tag into its answer. That is
    // what makes the router send it to the composite views.
    ASSERT_EQ(commtest::SendTagged(*conn, 100, 77, Id(2, 9)), 0);
    const bool arrived = commtest::PumpUntil([&] { return log.size() >= 2; });
    ASSERT_TRUE(arrived) << "routed " << main->RoutedReplies() - before << " fake frame " << frame.replies.size()
                         << " seq " << ReadReplyHeaderSeq();
    // The wait above ends at two deliveries. Pumping a little longer gives a wrong third one, to
    // the grid for instance, the time to show up.
    commtest::PumpFor(50);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // The counter goes up once per receiver and not once per reply: one answer to two views adds
    // 2.
    EXPECT_EQ(main->RoutedReplies(), before + 2);
    EXPECT_EQ(a.seen, std::vector<std::uint8_t>{0x31});
    EXPECT_EQ(b.seen, std::vector<std::uint8_t>{0x31}) << "both read the body as it arrived";
    conn->Disconnect();
}

// Records the urgent-notice requests the frame posts itself.
class NoticeFrame : public CMainFrame {
public:
    std::vector<std::pair<WPARAM, LPARAM>> shown;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_SHOW_URGENT_NOTICES) {
            shown.emplace_back(wp, lp);
            return 0;
        }
        return CMainFrame::WindowProc(msg, wp, lp);
    }
};

// The keep-alive reply carries the host's versions of the notice and of the note. The test changes
// them step by step and follows which requests the frame sends by itself, how the answers are
// stored, and when the notice is to be shown.
TEST_F(FrameLoopbackTest, NoticeStampsAskForTheNoteThenTheUrgentNotice) {
    qtest::TempDir home;
    const std::string savedHome = g_HomePath;
    g_HomePath = home.str();
    ASSERT_TRUE(plat::CreateFolders(g_HomePath + "tmp/"));
    struct Seen {
        std::uint16_t code, tag;
        int kind;
    };
    // What the host saw and answers; the host's thread shares it with the test.
    struct Script {
        // The host's thread runs the script while the test reads and changes the same fields, so
        // each access goes through this mutex.
        std::mutex mu;
        std::vector<Seen> seen;
        std::uint16_t noticeVersion = 0, noteVersion = 0;
        // Returns a copy made under the lock, so the caller can look through it while the host's
        // thread goes on adding.
        std::vector<Seen> Seen_() {
            std::lock_guard<std::mutex> g(mu);
            return seen;
        }
    };
    auto st = std::make_shared<Script>();
    const std::string title = "停牌通知", text = "今日休市，行情暂停。";
    host.SetScript([st, title, text](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        std::lock_guard<std::mutex> g(st->mu);
        // The kind is read back from the upper bits of the id, which shows whether a request was
        // sent under the frame's own kind 0.
        st->seen.push_back({r.code(), r.header.tag, r.header.seqId >> 10});
        std::vector<std::uint8_t> body;
        if (r.code() == proto::kCodeKeepAlive) {
            // Each version is a 16-bit number with its low byte first, and just that byte is
            // filled in, so the versions used here must stay below 256.
            body = {static_cast<std::uint8_t>(st->noticeVersion), 0, static_cast<std::uint8_t>(st->noteVersion), 0};
        } else if (r.code() == 5) {
            const std::string t = plat::Utf8ToGbk(title), x = plat::Utf8ToGbk(text);
            // Eleven bytes come before the texts, and the last four of them are two 16-bit
            // lengths, for the title and for the body text. The lengths count GBK bytes, so the
            // four characters of the title give 8.
            body = {1, 0x11, 0x22, 0x33, 0x44, 0, 0, static_cast<std::uint8_t>(t.size()), 0,
                    static_cast<std::uint8_t>(x.size()), 0};
            body.insert(body.end(), t.begin(), t.end());
            body.insert(body.end(), x.begin(), x.end());
        } else if (r.code() == 4062) {
            body.assign(172, 0);
            body[4] = 1;
            body[5] = static_cast<std::uint8_t>(st->noteVersion);
            std::memcpy(&body[39], "NOTE", 4);
        } else {
            return std::nullopt;
        }
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body), 0}};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    // The frame makes its own requests through this buffer. It is a local of the test, so the
    // pointer is cleared again at the end.
    g_pRequestBuffer = &rb;
    g_pConnectDlg = nullptr;
    auto frameWnd = std::make_unique<NoticeFrame>();
    ASSERT_TRUE(frameWnd->Create("穹岱汐", false));
    // The end of the start shows the pending notice once, on its own (0, 1).
    ASSERT_TRUE(commtest::PumpUntil([&] { return !frameWnd->shown.empty(); }));
    commtest::PumpFor(50);
    EXPECT_EQ(frameWnd->shown, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 1}}));
    frameWnd->shown.clear();
    g_HasNote = 1;
    g_NoticeForm = 0;
    // The versions the program already has: 1 for the notice and 2 for the note. What the host
    // reports is measured against these.
    g_NoticeVersion = 1;
    g_NoticeVersion2 = 2;
    auto stamps = [&](std::uint16_t notice, std::uint16_t note) {
        {
            // The inner block lets go of the mutex before the request is sent. If it were still
            // held, the host's script would have to wait for it before it could answer.
            std::lock_guard<std::mutex> g(st->mu);
            st->noticeVersion = notice;
            st->noteVersion = note;
            st->seen.clear();
        }
        EXPECT_EQ(commtest::SendTagged(*conn, kTagNoticeStamps, proto::kCodeKeepAlive, Id(0, 3)), 0);
    };

    // A newer note (and a newer notice): the note is asked for with the frame's own id.
    stamps(2, 3);
    ASSERT_TRUE(commtest::PumpUntil([&] { return st->Seen_().size() >= 2; }));
    commtest::PumpFor(50);
    // Entry 0 is the keep-alive that the test sent itself; the request the frame added is entry 1.
    std::vector<Seen> seen = st->Seen_();
    EXPECT_EQ(seen[1].code, 4062);
    EXPECT_EQ(seen[1].tag, kTagHostNoteReply);
    EXPECT_EQ(seen[1].kind, 0);
    EXPECT_EQ(std::string(g_PushNoticeText), "NOTE") << "the note reply was decoded";
    EXPECT_EQ(g_NoticeVersion2, 3);
    EXPECT_TRUE(frameWnd->shown.empty());

    // Nothing newer: nothing asked.
    stamps(2, 3);
    commtest::PumpUntil([&] { return !st->Seen_().empty(); });
    // That nothing happens can only be shown by waiting a while. After it the keep-alive must
    // still be the single request in the list.
    commtest::PumpFor(150);
    EXPECT_EQ(st->Seen_().size(), 1u);

    // A newer urgent notice: it is fetched (tag 145), written and shown.
    stamps(4, 3);
    ASSERT_TRUE(commtest::PumpUntil([&] { return !frameWnd->shown.empty(); }));
    seen = st->Seen_();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].code, 5);
    EXPECT_EQ(seen[1].tag, kTagUrgentNoticeReply);
    // The pair is (0, 0) this time, while the start of the frame posts (0, 1), so the two
    // occasions can be told apart by lParam.
    EXPECT_EQ(frameWnd->shown, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
    std::string file;
    ASSERT_TRUE(plat::ReadWholeFile(g_HomePath + "tmp/urgent.dat", file));
    // The file has a fixed size whatever the length of the texts. The title starts at byte 95, the
    // four bytes that followed the first one of the reply start at 122, and the text starts at
    // 126.
    ASSERT_EQ(file.size(), 2175u);
    const std::string gbTitle = plat::Utf8ToGbk(title), gbText = plat::Utf8ToGbk(text);
    EXPECT_EQ(file.substr(95, gbTitle.size()), gbTitle);
    EXPECT_EQ(file.substr(126, gbText.size()), gbText);
    EXPECT_EQ(static_cast<std::uint8_t>(file[122]), 0x11);

    frameWnd->DestroyWindow();
    g_pRequestBuffer = nullptr;
    g_HasNote = 0;
    g_HomePath = savedHome;
    conn->Disconnect();
}

}  // namespace

// ---- The frame on the simulated host with a store: the grid found for new content, the refresh worker

#include "../core/store_fixture.h"
#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "comm/login_session.h"
#include "comm/request_catalogue.h"
#include "app/color_scheme.h"
#include "blocks/blocks_services.h"
#include "blocks/user_blocks.h"
#include "comm/refresh_jobs.h"
#include "core/market_category_hooks.h"
#include "controls/view_colors.h"
#include "grid/quote_grid_unit.h"
#include "hostsim/synthetic_market.h"
#include "units/views/grid_view.h"

namespace {

class FrameOnHostTest : public commtest::CommTest {
protected:
    // Builds everything a grid needs to ask a host for quotes: code tables written from the
    // synthetic market and loaded, a host that answers from the same market, a connection, a
    // request buffer, and a visible frame with its document templates.
    void SetUp() override {
        commtest::CommTest::SetUp();
        loop->UseVirtualTime();
        RegisterProgramResources();
        g_OpenViews.Reset();
        market = std::make_shared<hostsim::SyntheticMarket>(5, 100);
        commtest::WriteMarketTables(env, *market);
        ASSERT_NE(env.Load(), nullptr);
        // The session is reset first and its bytes are filled in afterwards, or the reset would
        // undo them. Byte 2 must be the one the market uses, since the host encodes its data with
        // it.
        ResetLoginSession();
        g_SessionXorTable[1] = proto::kSessionXor1;
        g_SessionXorTable[2] = market->SessionByte2();
        g_SessionXorTable[3] = proto::kSessionXor3;
        host.SetMarket(market);
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 1;
        g_HostNewProtocol = 1;
        g_pConnectDlg = nullptr;
        InstallFrameViewServices();
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->Create("穹岱汐", false));
        RegisterDocTemplates(templates);
        // Views are opened by document name in these tests, and the name is looked up in this
        // list. The list is a member of the fixture, so it lives as long as the frame uses it.
        main->SetDocTemplates(&templates);
        main->ShowWindow(SW_SHOW);
        main->MoveWindow(plat::Rect{0, 0, 800, 560});
    }
    // The frame goes first, while the connection and the request buffer it uses still exist. The
    // connection is closed before the base class takes down the host.
    void TearDown() override {
        if (main && main->IsWindow()) main->DestroyWindow();
        main.reset();
        g_OpenViews.Reset();
        ResetViewServices();
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        g_MainFrameReady = 0;
        g_GridColumnsDirty = 0;
        g_pRequestBuffer = nullptr;
        g_HostNewProtocol = 0;
        g_MainHostOnline = 0;
        conn->Disconnect();
        ResetLoginSession();
        commtest::CommTest::TearDown();
    }
    // The quote-grid's own row requests (tag 10) the host has seen.
    std::vector<hostsim::ReceivedRequest> GridRequests() const {
        std::vector<hostsim::ReceivedRequest> out;
        for (const hostsim::ReceivedRequest& r : host.Requests())
            if (r.code() == reqcode::kListNew && r.header.tag == 10) out.push_back(r);
        return out;
    }
    // What act made the grid ask for at once (the loop run until it is quiet).
    std::size_t RequestsOf(const std::function<void()>& act) {
        // The first wait ends early when a request appears. When none is expected it runs its full
        // limit, and the further 100 ms catch a second request that comes after the first.
        const std::size_t before = GridRequests().size();
        act();
        commtest::PumpUntil([&] { return GridRequests().size() > before; }, 1000);
        commtest::PumpFor(100);
        return GridRequests().size() - before;
    }
    // Puts another view in front and marks the grid's columns changed.
    void Behind() {
        ASSERT_NE(OpenViewByDocName("Txt"), nullptr);
        commtest::PumpFor(30);
        // The mark is set while the grid is in the background, so it is the next activation that
        // finds it and asks for the rows.
        g_GridColumnsDirty = 1;
    }

    storetest::StoreEnv env;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    RequestBuffer rb;
    DocTemplateList templates;
    std::unique_ptr<CMainFrame> main;
};

// A grid behind another view whose columns changed meanwhile asks for its rows
// when it is activated; found for new content it does not ask for the list it
// leaves, and its next request is for the new list.
TEST_F(FrameOnHostTest, AGridFoundForNewContentDoesNotAskForTheListItLeaves) {
    auto* grid = dynamic_cast<CGridView*>(OpenViewByDocName("Grid"));
    ASSERT_NE(grid, nullptr);
    commtest::PumpFor(50);
    Behind();
    // This is the counterpart to the cases below: a plain activation with changed columns does
    // ask, once, and clears the mark. Without it, the zeros expected later could also mean that
    // the grid never asks at all.
    EXPECT_EQ(RequestsOf([] { FindOrOpenView("Grid"); }), 1u) << "plain activation: the changed columns";
    EXPECT_EQ(g_GridColumnsDirty, 0);
    struct Case {
        const char* what;
        std::function<void()> act;
        int category;
    };
    const Case cases[] = {
        {"SwitchView kind 1 (quick number n: category n - 1)", [] { SwitchView(1, 1); }, 0},
        {"a category menu command", [this] { main->ExecuteCommand(32845 + 2); }, 2},
        {"UM_OPEN_FUNCTION kind 1", [this] { main->SendMessage(UM_OPEN_FUNCTION, 1, 6); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Behind();
        // Each case finds the same grid through another entry point and gives it new content at
        // once. A request on activation would be for the list about to be replaced, so none may go
        // out.
        EXPECT_EQ(RequestsOf(c.act), 0u);
        EXPECT_EQ(g_OpenViews.CurrentView(), grid) << "the grid found, not a second one";
        // The three ways count differently: the quick number 1 means category 0, the menu command
        // is an offset from 32845, and the message carries the category 6 directly in its lParam.
        EXPECT_EQ(grid->Unit()->Category(), c.category);
        // Its refresh tick asks once, for the rows of the new list.
        const std::size_t before = GridRequests().size();
        // The refresh timer's message is sent by hand, as the loop runs on virtual time and the
        // test does not advance it here.
        grid->SendMessage(WM_TIMER, 1, 0);
        ASSERT_TRUE(commtest::PumpUntil([&] { return GridRequests().size() > before; }, 3000));
        commtest::PumpFor(50);
        const std::vector<hostsim::ReceivedRequest> all = GridRequests();
        ASSERT_EQ(all.size(), before + 1);
        std::vector<std::uint16_t> rows(4000);
        // GetStockList returns how many entries it filled, and the vector is cut to that number.
        rows.resize(static_cast<std::size_t>(grid->GetStockList(rows.data(), 4000)));
        ASSERT_FALSE(rows.empty());
        const InstrumentRecord* first = env.store->GetStockByIndex(rows[0]);
        ASSERT_NE(first, nullptr);
        const std::vector<std::uint8_t>& body = all.back().body;
        // The rows start after 12 bytes, one byte of market and six of code each. The first one
        // must be the first instrument of the new list, which proves that the request is not for
        // the old one.
        ASSERT_GE(body.size(), 12u + 7u);
        EXPECT_EQ(body[12], first->market);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[13]), 6), std::string(first->code, 6));
    }
}

// The scheme switch with the grid active goes through the receiver the analysis
// views install: the grid is refreshed (its list built again, so an instrument
// added to 自选股 meanwhile shows) and no other view is told.
class SchemeCounter : public plat::Window {
public:
    // The class name is given by the caller, so the window passes for a view of that class when
    // the scheme change is handed round.
    explicit SchemeCounter(const char* cls) : cls_{cls, plat::Window::StaticClass(), nullptr} {}
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    bool Open() { return CreateEx(0, "qova_scheme_counter", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr); }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_SCHEME_CHANGED) ++told;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int told = 0;

private:
    plat::RuntimeClass cls_;
};

TEST_F(FrameOnHostTest, TheSchemeSwitchRefreshesTheActiveGridAloneThroughItsReceiver) {
    qtest::TempDir home;
    const std::string savedHome = g_HomePath;
    g_HomePath = home.str();
    ASSERT_TRUE(plat::CreateFolders(plat::JoinPath(g_HomePath, "blocknew")));
    ResetUserBlocks();
    // A copy of the hooks is kept because installing the block services changes them; it is put
    // back at the end so that later tests find the hooks they expect.
    const MarketCategoryHooks savedCategories = GetMarketCategoryHooks();
    InstallBlocksServices();  // 自选股 read from its file
    ResetViewColorReceivers();
    InstallAnalysisViews();
    SchemeCounter com{"CComView"};
    ASSERT_TRUE(com.Open());
    // This view is added before the grid is opened, so it is registered but not active. It is the
    // one that must not hear of the first switch.
    g_OpenViews.AddView("分析图", &com);
    auto* grid = dynamic_cast<CGridView*>(OpenViewByDocName("Grid"));
    ASSERT_NE(grid, nullptr);
    commtest::PumpFor(30);
    // The quick number 16 gives category 15, one less, as with the other quick numbers.
    SwitchView(1, 16);  // 自选股
    ASSERT_EQ(grid->Unit()->Category(), 15);
    ASSERT_EQ(g_OpenViews.CurrentView(), grid);
    const int before = grid->Unit()->GetRowCount();
    const int index = env.store->GetIndexByCode(market->Exchange(0)[20].code, 0);
    ASSERT_EQ(AddStockToZxg(index), 1);
    // Adding the instrument changes the block but not the grid's rows. The extra row after the
    // switch can then come only from the list being built again.
    ASSERT_EQ(grid->Unit()->GetRowCount(), before) << "nothing rebuilt yet";
    ApplyColorScheme(1, 1);
    EXPECT_EQ(grid->Unit()->GetRowCount(), before + 1) << "refreshed: its list built again";
    EXPECT_EQ(com.told, 0) << "only the active view";
    // Without the flag every view is told.
    ApplyColorScheme(1, 0);
    EXPECT_EQ(com.told, 1);
    ResetViewColorReceivers();
    GetMarketCategoryHooks() = savedCategories;
    ResetUserBlocks();
    g_HomePath = savedHome;
}

// A quote job queued with the frame's table is taken by the worker the frame
// made; its request carries kind 11, and only the frame's routing of that
// reply to the worker lets the job end with its completion message.
class CompletionSink : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The job is given this message number and an id, and its end arrives here as the message
        // with the id in wParam.
        if (msg == kDone) done.push_back(wp);
        return plat::Window::WindowProc(msg, wp, lp);
    }
    static constexpr UINT kDone = WM_USER + 0x321;
    std::vector<WPARAM> done;
};

// Follows a job from the table to the store: the worker takes it on its tick, asks the host, gets
// the reply through the frame's routing, stores the quotes and posts the completion with the job's
// id 77.
TEST_F(FrameOnHostTest, AQueuedQuoteJobEndsThroughTheFramesRouting) {
    ASSERT_NE(g_pRefreshJobs, nullptr);
    ASSERT_NE(g_pRefreshHqDlg, nullptr);
    CompletionSink sink;
    ASSERT_TRUE(sink.CreateEx(0, "qova_job_sink", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    const hostsim::SynthInstrument& a = market->Exchange(0)[10];
    const hostsim::SynthInstrument& b = market->Exchange(1)[12];
    // The job takes store indexes and not codes. GetIndexByCode gives a negative number for a code
    // it can't find, so both are checked before they are used.
    const std::vector<std::int16_t> list = {static_cast<std::int16_t>(env.store->GetIndexByCode(a.code, 0)),
                                            static_cast<std::int16_t>(env.store->GetIndexByCode(b.code, 1))};
    ASSERT_GE(list[0], 0);
    ASSERT_GE(list[1], 0);
    const int routed = main->RoutedReplies();
    const std::size_t asked = host.CountCode(reqcode::kListNew);
    ASSERT_EQ(g_pRefreshJobs->AddJob(sink.hwnd(), CompletionSink::kDone, 77, 0, kJobQuotes, list.data(), 2,
                                     kJobModeNormal, nullptr, nullptr),
              1);
    // The worker looks for jobs on a timer, and under virtual time that timer runs only when the
    // clock is moved on by one tick.
    loop->AdvanceTime(kRefreshTickMs);
    ASSERT_TRUE(commtest::PumpUntil([&] { return !sink.done.empty(); }, 5000)) << "the job never ended";
    EXPECT_EQ(sink.done, std::vector<WPARAM>{77});
    EXPECT_GT(main->RoutedReplies(), routed) << "through the frame";
    // The host was asked with the worker's kind, and the rows went into the store.
    bool kindEleven = false;
    // The requests are searched for one with the list code whose id carries kind 11. The grid uses
    // the same code, so the code alone would not prove who asked.
    for (const hostsim::ReceivedRequest& r : host.Requests())
        if (r.code() == reqcode::kListNew && (r.header.seqId >> 10) == kRefreshSeqKind) kindEleven = true;
    EXPECT_TRUE(kindEleven);
    EXPECT_GT(host.CountCode(reqcode::kListNew), asked);
    for (std::int16_t index : list) {
        QuoteRecord q{};
        ASSERT_TRUE(env.store->GetCurrentQuote(env.store->GetStockByIndex(index), &q));
        EXPECT_GT(q.last, 0.0f) << index;
    }
    sink.DestroyWindow();
}

}  // namespace

// ---- The extended host's login reply inside the receive thread's send ------------------------------

#include "comm/ext_host.h"
#include "comm/request_ids.h"
#include "hostsim/ext_host.h"

namespace {

class ViewOfClass : public plat::Window {
public:
    explicit ViewOfClass(const char* cls) : cls_{cls, plat::Window::StaticClass(), nullptr} {}
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    bool Open() { return CreateEx(0, "qova_class_view", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr); }
    // Counts how often the view is told to ask for its data again; the message still goes on to
    // the base.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_HOST_RECONNECTED) ++reconnected;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int reconnected = 0;

private:
    plat::RuntimeClass cls_;
};

class ExtLoginOnFrameTest : public commtest::CommTest {
protected:
    // Called by each test with its own host options, so it can't be part of SetUp. The extended
    // connection is completed before the frame exists, because its socket events are read from the
    // fixture's own window.
    void Start(const hostsim::ExtHostOptions& o) {
        RegisterProgramResources();
        g_OpenViews.Reset();
        ext = std::make_unique<hostsim::ExtHost>(o);
        ASSERT_TRUE(ext->Start());
        extConn = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = extConn.get();
        extConn->SetHost("127.0.0.1", ext->port());
        // The number of socket events seen so far is noted before Connect, so that the wait picks
        // up the result of this connection and not an earlier one.
        const std::size_t before = frame.socketEvents.size();
        ASSERT_EQ(extConn->Connect(), 1);
        ASSERT_EQ(WaitConnectCode(before), kConnectDone);
        ASSERT_EQ(CompleteHostConnect(1, kConnectDone), 1);
        ASSERT_TRUE(extConn->StartThreads());
        g_ExtHostOnline = 1;
        g_ExtHostState = 2;
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_pConnectDlg = nullptr;
        InstallFrameViewServices();
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->Create("穹岱汐", false));
        ASSERT_TRUE(com.Open());
        g_OpenViews.AddView("分析图", &com);
        // The view must be the active one, since after an accepted login it is the active
        // composite view that is told.
        ASSERT_EQ(g_OpenViews.CurrentView(), &com);
    }
    // The login as the frame sends it: its own id (kind 0) and tag 101.
    void Login() {
        // The id and the tag of the next request are handed over in globals, so both are set right
        // before the call. Kind 0 marks the reply as the frame's own to decode.
        g_RequestSeqId = Id(0, 5);
        g_RequestTag = 101;
        ASSERT_EQ(ExtHostLogin(), 1);
    }
    void TearDown() override {
        if (main && main->IsWindow()) main->DestroyWindow();
        main.reset();
        g_OpenViews.Reset();
        ResetViewServices();
        DecoderHooks() = {};
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_RepaintStatusQuotes = nullptr;
        g_MainFrameReady = 0;
        // The connection is closed before its global pointer is cleared and the object is freed,
        // and the simulated host goes after it, so the link is never left without one of its ends
        // while it is in use.
        if (extConn) extConn->Disconnect();
        g_pExtHostConn = nullptr;
        extConn.reset();
        ext.reset();
        g_pRequestBuffer = nullptr;
        g_ExtHostOnline = 0;
        g_ExtHostState = 0;
        ResetExtHostSession();
        commtest::CommTest::TearDown();
    }

    std::unique_ptr<hostsim::ExtHost> ext;
    std::unique_ptr<QuoteConnection> extConn;
    RequestBuffer rb;
    std::unique_ptr<CMainFrame> main;
    ViewOfClass com{"CComView"};
};

TEST_F(ExtLoginOnFrameTest, AnAcceptedLoginHasTheActiveCompositeViewAskAgain) {
    Start({});
    // The version is set to 0 first, so that the 2.18 found later can only have come out of the
    // login reply.
    g_ExtHostVersion = 0;
    Login();
    ASSERT_TRUE(commtest::PumpUntil([&] { return com.reconnected > 0; })) << "no UM_HOST_RECONNECTED";
    // The wait ends with the first message; the extra 50 ms show that it does not come twice.
    commtest::PumpFor(50);
    EXPECT_EQ(com.reconnected, 1);
    EXPECT_FLOAT_EQ(g_ExtHostVersion, 2.18f) << "the login reply was decoded";
    EXPECT_EQ(g_ExtHostOnline.load(), 1);
    EXPECT_TRUE(extConn->IsConnected());
}

// A refused login drops the link from within the receive thread's own send: the
// thread is released, the link is closed, and the frame goes on routing.
TEST_F(ExtLoginOnFrameTest, ARefusedLoginDropsTheLinkFromInsideItsOwnDelivery) {
    hostsim::ExtHostOptions o;
    o.refuseText = "拒绝登录";
    Start(o);
    // Taken after Start, so replies routed while the frame was set up don't count. The refusal
    // itself must not be passed on to a view.
    const int routed = main->RoutedReplies();
    Login();
    // The refusal is handled while the receive thread is still inside its SendMessage to the
    // frame. Closing the link there must not wait for that thread, or the two would block each
    // other and this condition would never come true.
    ASSERT_TRUE(commtest::PumpUntil([&] { return !extConn->IsConnected(); })) << "the link stays";
    EXPECT_EQ(g_ExtHostOnline.load(), 0);
    EXPECT_EQ(g_ExtHostState, 0);
    EXPECT_EQ(com.reconnected, 0);
    EXPECT_EQ(main->RoutedReplies(), routed) << "nothing forwarded";
    // The frame still routes: a hand-made kind-2 reply reaches the composite view's class.
    std::vector<std::string> log;
    StandIn view{"CComView", &log};
    ASSERT_TRUE(view.Open("later"));
    g_OpenViews.AddView("分析图", &view);
    PutReply(0, Id(2), 0x0103, {1, 2});
    main->SendMessage(UM_REPLY_ARRIVED, 0);
    // The fixture's com is a composite view as well, but it keeps no log, so just the newly added
    // view appears here.
    EXPECT_EQ(log, std::vector<std::string>{"later"});
}

}  // namespace
