/*
 * Checks how a command finds its handler along a chain of targets, how menu items take their state
 * from update handlers, and how key texts and key messages turn into commands. A target tries
 * RouteFirst, then its own handlers, then RouteNext, and the first handler found ends the search.
 * Executing, querying and updating share this route, so the small view, frame and application
 * classes here serve both routing tests.
 */
#include "platform/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/menu.h"

namespace {

using namespace plat;

// Frame -> active view -> back to the frame, then the application.
class App : public CommandTarget {};
// View and Frame point at each other, so Frame has to be declared before View.
class Frame;
class View : public CommandTarget {
public:
    Frame* frame = nullptr;
    CommandTarget* RouteNext() override;
};
class Frame : public CommandTarget {
public:
    View* active = nullptr;
    App* app = nullptr;
    // With no active view this is null and the route starts at the frame's own handlers.
    CommandTarget* RouteFirst() override { return active; }
    CommandTarget* RouteNext() override { return app; }
};
// Defined only here because turning a Frame pointer into a CommandTarget pointer needs the
// complete Frame class.
CommandTarget* View::RouteNext() { return frame; }

TEST(CommandRouting, ActiveViewFirstThenFrameThenApp) {
    App app;
    Frame frame;
    View v1, v2;
    frame.app = &app;
    v1.frame = v2.frame = &frame;
    std::vector<std::string> log;
    v1.OnCommandId(1, [&] { log.push_back("v1"); });
    v2.OnCommandId(1, [&] { log.push_back("v2"); });
    frame.OnCommandId(1, [&] { log.push_back("frame"); });
    frame.OnCommandId(2, [&] { log.push_back("frame2"); });
    app.OnCommandRange(3, 5, [&](UINT id) { log.push_back("app" + std::to_string(id)); });

    frame.active = &v1;
    EXPECT_TRUE(frame.ExecuteCommand(1));
    // Switching the active view is enough to redirect the command; no handler is registered again.
    frame.active = &v2;
    EXPECT_TRUE(frame.ExecuteCommand(1));
    // From the view's side the route goes back to the frame and on, without looping.
    EXPECT_TRUE(v2.ExecuteCommand(2));
    EXPECT_TRUE(v2.ExecuteCommand(4));
    EXPECT_FALSE(v2.ExecuteCommand(9));
    EXPECT_FALSE(frame.ExecuteCommand(9));
    EXPECT_EQ(log, (std::vector<std::string>{"v1", "v2", "frame2", "app4"}));
    // 5 is the last id of the application's range, so both ends of a range are included.
    EXPECT_TRUE(frame.HasCommandHandler(5));
    EXPECT_EQ(log.size(), 4u) << "a query runs nothing";
}

TEST(CommandRouting, UpdateHandlersAndAutoEnable) {
    Frame frame;
    View view;
    view.frame = &frame;
    frame.active = &view;
    bool online = false;
    // The handler reads online when it runs, so the item is disabled while the flag is false.
    view.OnUpdate(10, [&](CmdUI& ui) { ui.Enable(online); });
    frame.OnUpdateRange(20, 22, [](CmdUI& ui) { ui.SetRadio(ui.Id() == 21); });
    frame.OnCommandId(30, [] {});

    CmdUI a(10);
    EXPECT_TRUE(frame.UpdateCommandUI(a));
    EXPECT_TRUE(a.EnableSet());
    EXPECT_FALSE(a.Enabled());
    CmdUI b(21);
    EXPECT_TRUE(frame.UpdateCommandUI(b));
    EXPECT_TRUE(b.Radio());
    EXPECT_EQ(b.Check(), 1);

    // With this on, an id without any command handler is disabled. Both calls return false since
    // no update handler ran, but 30 has a command handler and is left untouched.
    frame.SetAutoMenuEnable(true);
    CmdUI handled(30), orphan(31);
    EXPECT_FALSE(frame.UpdateCommandUI(handled));
    EXPECT_FALSE(handled.EnableSet());
    EXPECT_FALSE(frame.UpdateCommandUI(orphan));
    EXPECT_FALSE(orphan.Enabled()) << "no handler anywhere: greyed";

    Menu m;
    m.CreatePopupMenu();
    m.AppendMenu(MF_STRING, 10, "刷新\tF5");
    m.AppendMenu(MF_STRING, 20, "日线");
    m.AppendMenu(MF_STRING, 21, "周线");
    m.AppendMenu(MF_STRING, 31, "孤儿");
    // Runs the same update route for the menu's items: 10 is greyed by its handler, 21 gets the
    // radio mark and 20 does not, and 31 is greyed for want of a handler.
    UpdateMenuItems(m, frame);
    EXPECT_TRUE(m.GetMenuState(10, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(m.GetMenuState(21, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_FALSE(m.GetMenuState(20, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(m.GetMenuState(31, MF_BYCOMMAND) & MF_GRAYED);

    CmdUI t(10);
    t.SetText("立即刷新");
    ApplyCmdUI(m, t);
    // Only the part before the tab is replaced.
    EXPECT_EQ(m.GetMenuString(10, MF_BYCOMMAND), "立即刷新\tF5") << "keeps the accelerator text";
}

// In WM_COMMAND the low word is the id and the high word the notification code, while lParam holds
// the control's window.
TEST(CommandRouting, ControlNotificationsCarryTheirCode) {
    Frame f;
    int clicks = 0, changes = 0;
    f.OnCommandId(7, [&] { ++clicks; });
    f.OnNotifyCode(7, 0x0300, [&] { ++changes; });  // EN_CHANGE
    // A made-up handle is enough to mark the message as coming from a control.
    HWND ctl = reinterpret_cast<HWND>(0x1234);
    EXPECT_TRUE(RouteCommand(f, MAKELONG(7, 0), reinterpret_cast<LPARAM>(ctl)));       // BN_CLICKED
    EXPECT_TRUE(RouteCommand(f, MAKELONG(7, 0x0300), reinterpret_cast<LPARAM>(ctl)));  // EN_CHANGE
    // With no control in lParam the high word 1 is not a notification code, so the plain command
    // handler runs. That makes the second click counted below.
    EXPECT_TRUE(RouteCommand(f, MAKELONG(7, 1), 0));                                   // accelerator
    // The id is known but nobody handles this code, so it must not fall back to the click handler.
    EXPECT_FALSE(RouteCommand(f, MAKELONG(7, 0x0400), reinterpret_cast<LPARAM>(ctl)));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(changes, 1);
}

TEST(Accelerators, KeyTexts) {
    struct Case {
        const char* text;
        BYTE f;
        WORD key;
        // The normal spelling that formatting gives back; parsing ignores letter case, so it can
        // differ from the input.
        const char* back;
    } cases[] = {
        {"Ctrl+Y", FVIRTKEY | FCONTROL, 'Y', "Ctrl+Y"},
        {"ctrl+shift+f5", FVIRTKEY | FCONTROL | FSHIFT, VK_F5, "Ctrl+Shift+F5"},
        {"Alt+X", FVIRTKEY | FALT, 'X', "Alt+X"},
        {"F11", FVIRTKEY, VK_F11, "F11"},
        {"Del", FVIRTKEY, VK_DELETE, "Del"},
        {"Ctrl++", FVIRTKEY | FCONTROL, VK_OEM_PLUS, "Ctrl++"},
        {"PgUp", FVIRTKEY, VK_PRIOR, "PgUp"},
    };
    for (const auto& c : cases) {
        BYTE f = 0;
        WORD k = 0;
        ASSERT_TRUE(ParseAccelText(c.text, &f, &k)) << c.text;
        EXPECT_EQ(f, c.f) << c.text;
        EXPECT_EQ(k, c.key) << c.text;
        EXPECT_EQ(FormatAccelText(f, k), c.back);
    }
    // Null outputs are allowed, which lets a caller merely test a text. A modifier without a key,
    // an unknown modifier and a function key above F24 all fail.
    for (const char* bad : {"", "Ctrl+", "Hyper+A", "F25", "Ctrl+Nope"}) EXPECT_FALSE(ParseAccelText(bad, nullptr, nullptr)) << bad;
}

TEST(Accelerators, MatchNeedsExactModifiers) {
    // Each entry holds flags, key and command id. The last has no FVIRTKEY, so it matches a typed
    // character from WM_CHAR instead of a key press.
    AccelTable t{{FVIRTKEY | FALT, 'X', 1}, {FVIRTKEY, VK_F5, 2}, {0, '+', 3}};
    auto msg = [](UINT m, WPARAM wp, LPARAM lp) {
        Msg r;
        r.message = m;
        r.wParam = wp;
        r.lParam = lp;
        return r;
    };
    // Bit 29 of lParam says that Alt is held down.
    Msg altX = msg(WM_SYSKEYDOWN, 'X', LPARAM{1} << 29);
    Msg plainX = msg(WM_KEYDOWN, 'X', 0);
    Msg f5 = msg(WM_KEYDOWN, VK_F5, 0);
    Msg f5up = msg(WM_KEYUP, VK_F5, 0);
    Msg plus = msg(WM_CHAR, '+', 0);
    EXPECT_EQ(t.Match(altX), 1u);
    // 0 means no match, so 0 cannot serve as a command id in a table.
    EXPECT_EQ(t.Match(plainX), 0u);
    EXPECT_EQ(t.Match(f5), 2u);
    EXPECT_EQ(t.Match(f5up), 0u);
    EXPECT_EQ(t.Match(plus), 3u);
}

}  // namespace
