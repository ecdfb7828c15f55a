/*
 * Tests menus from their data model and text format up to popups that run their own modal loop.
 * The MenuTest fixture supplies a visible Owner that logs menu messages and a popup with a
 * sub-menu, and it runs on virtual time so that timers need no real waiting. In scripted mode an
 * answer or a handler is set first, because TrackPopupMenu returns only after the popup has ended.
 * One test switches to interactive mode and drives the popup with pointer events from timers. The
 * remaining tests use Menu or a system menu without the fixture.
 */
#include "platform/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/command.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

using namespace plat;

// All ids are nonzero, since 0 stands for a cancelled popup and for a separator.
constexpr UINT kOpen = 100, kAuto = 101, kGrey = 102, kSubA = 110, kSubB = 111, kRadio1 = 120, kRadio2 = 121;

// A frame-like owner: logs the menu messages in order and routes commands.
class Owner : public Window, public CommandTarget {
public:
    // Holds entries such as "enter", "init:" with the first item's text, "exit" and "command:111",
    // in order of arrival.
    std::vector<std::string> log;
    std::vector<UINT> commands;

    // Only records and then passes the message on, so the base class still does its normal work,
    // including the call that leads to OnCommand.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_ENTERMENULOOP: log.push_back("enter"); break;
            case WM_EXITMENULOOP: log.push_back("exit"); break;
            case WM_INITMENUPOPUP: {
                Menu* m = Menu::FromHandle(reinterpret_cast<HMENU>(wp));
                log.push_back("init:" + std::string(m ? m->GetMenuString(0, MF_BYPOSITION) : "?"));
                // Runs after the log entry, so the logged text is the one from before any change
                // the hook makes.
                if (onInit) onInit(m);
                break;
            }
            case WM_COMMAND: log.push_back("command:" + std::to_string(LOWORD(wp))); break;
            default: break;
        }
        return Window::WindowProc(msg, wp, lp);
    }
    BOOL OnCommand(WPARAM wp, LPARAM lp) override {
        // Recorded before routing, so a command without a handler shows up here as well.
        commands.push_back(LOWORD(wp));
        return RouteCommand(*this, wp, lp) ? TRUE : Window::OnCommand(wp, lp);
    }
    std::function<void(Menu*)> onInit;
};

// A callback timer that fires once.
void After(UINT ms, std::function<void()> fn) {
    // The id is known only after SetCallbackTimer returns, yet the callback needs it. Both share
    // one heap cell, which is filled in once the timer exists.
    auto id = std::make_shared<UINT_PTR>(0);
    *id = SetCallbackTimer(ms, [id, fn] {
        // Stopped before fn runs, so the timer cannot fire again if fn enters a nested loop.
        KillCallbackTimer(*id);
        fn();
    });
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLoop::Get().UseVirtualTime();
        modal::SetMode(ModalMode::Scripted);
        ASSERT_TRUE(owner.CreateEx(0, "menu_test_owner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   Rect{50, 50, 450, 350}, nullptr));
        BuildPopup(menu);
    }
    void TearDown() override {
        owner.DestroyWindow();
        modal::SetMode(ModalMode::Auto);
    }

    // The positions are 0 to 2 for the first items, 3 for the separator, 4 for the sub-menu, and 5
    // and 6 for the radio pair. Tests that use position 4 or compute pixel rows depend on this
    // order.
    static void BuildPopup(Menu& m) {
        m.CreatePopupMenu();
        m.AppendMenu(MF_STRING, kOpen, "打开(&O)\tCtrl+O");
        m.AppendMenu(MF_STRING | MF_CHECKED, kAuto, "自动刷新");
        m.AppendMenu(MF_STRING | MF_GRAYED, kGrey, "不可用");
        m.AppendMenu(MF_SEPARATOR);
        Menu* sub = m.AppendPopup("更多");
        sub->AppendMenu(MF_STRING, kSubA, "子项甲");
        sub->AppendMenu(MF_STRING, kSubB, "子项乙");
        m.AppendMenu(MF_STRING, kRadio1, "日线");
        m.AppendMenu(MF_STRING, kRadio2, "周线");
        m.CheckMenuRadioItem(kRadio1, kRadio2, kRadio2, MF_BYCOMMAND);
    }

    // Declared first and so destroyed last, after the owner and the menu.
    modal::Scope scope;
    Owner owner;
    Menu menu;
};

TEST_F(MenuTest, ScriptedChoiceInSubMenuComesAfterInitAndExit) {
    modal::Answer(kSubB);
    // Without TPM_RETURNCMD the call reports plain TRUE, and the choice travels to the owner as a
    // command.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN, 100, 100, &owner), static_cast<UINT>(TRUE));
    // The sub-menu opens on the way to its item, as a pointer would open it.
    std::vector<std::string> want{"enter", "init:打开(&O)\tCtrl+O", "init:子项甲", "exit", "command:110"};
    // Replaces the last entry, so the expected id is 111 and not the 110 in the list above.
    want.back() = "command:" + std::to_string(kSubB);
    EXPECT_EQ(owner.log, want);
    auto rec = modal::Records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, ModalKind::PopupMenu);
    EXPECT_EQ(rec[0].answer, static_cast<INT_PTR>(kSubB));
    EXPECT_NE(rec[0].text.find("> 更多"), std::string::npos);
}

TEST_F(MenuTest, GreyedOrUnknownChoiceIsRefused) {
    for (UINT id : {kGrey, 999u}) {
        // Cleared for each round, so that the last entry checked below belongs to this id.
        owner.log.clear();
        modal::Answer(id);
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner), 0u) << id;
        EXPECT_EQ(owner.log.back(), "exit") << "no command for " << id;
    }
    // One warning for each of the two refused answers.
    EXPECT_EQ(modal::Warnings().size(), 2u);
}

TEST_F(MenuTest, ReturnCmdAnswersIdWithoutCommand) {
    modal::Answer(kOpen);
    // With this flag the id is the return value and the owner gets no command; 0 means nothing was
    // chosen.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), kOpen);
    EXPECT_TRUE(owner.commands.empty());
    modal::Answer(0);  // cancelled
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 0u);
}

TEST_F(MenuTest, UpdateHandlerGreysChecksAndRelabelsBeforeShowing) {
    bool haveData = false;
    owner.OnCommandId(kOpen, [] {});
    // Captures haveData by reference, so the same handler greys the item in the first round and
    // enables it in the second.
    owner.OnUpdate(kOpen, [&](CmdUI& ui) { ui.Enable(haveData); });
    owner.OnUpdate(kAuto, [](CmdUI& ui) { ui.SetCheck(0); ui.SetText("手动刷新"); });
    UINT seenOpen = 0, seenAuto = 0;
    std::string autoText;
    // Runs while the popup is up, after the update handlers, so it sees the menu as the user
    // would.
    modal::Handle([&](ModalContext& ctx) {
        seenOpen = ctx.GetMenu()->GetMenuState(kOpen, MF_BYCOMMAND);
        seenAuto = ctx.GetMenu()->GetMenuState(kAuto, MF_BYCOMMAND);
        autoText = ctx.GetMenu()->GetMenuString(kAuto, MF_BYCOMMAND);
        EXPECT_FALSE(ctx.End(kOpen));  // a greyed item cannot be chosen
        // The refused End left the popup open, so it has to be ended here with a cancel.
        ctx.End(0);
    });
    menu.TrackPopupMenu(0, 10, 10, &owner);
    EXPECT_TRUE(seenOpen & MF_GRAYED);
    EXPECT_FALSE(seenAuto & MF_CHECKED);
    EXPECT_EQ(autoText, "手动刷新");
    EXPECT_TRUE(owner.commands.empty());

    haveData = true;
    modal::Answer(kOpen);
    menu.TrackPopupMenu(0, 10, 10, &owner);
    // Exactly one entry: the first round produced no command, and the second was accepted because
    // the update handler ran again.
    EXPECT_EQ(owner.commands, std::vector<UINT>{kOpen});
}

TEST_F(MenuTest, OwnerMayRebuildItemsInInitMenuPopup) {
    owner.onInit = [](Menu* m) {
        // The first test picks the main popup, as the sub-menu starts with 110 and not with kOpen.
        // The second keeps a repeated opening from adding item 500 twice.
        if (m && m->GetMenuItemID(0) == kOpen && !m->FindItem(500, MF_BYCOMMAND)) m->AppendMenu(MF_STRING, 500, "新加");
    };
    // Item 500 does not exist yet when the answer is set; it is accepted only if the menu is
    // examined after the owner has changed it.
    modal::Answer(500);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 500u);
}

TEST_F(MenuTest, AcceleratorReachesTheSameCommand) {
    int runs = 0;
    owner.OnCommandId(kOpen, [&] { ++runs; });
    AccelTable accels;
    ASSERT_TRUE(accels.Add("Ctrl+O", kOpen));
    accels.Add(FVIRTKEY | FALT, 'X', 999);
    // The hook refers to local objects but is installed in the shared event loop, so it must be
    // removed before this test returns.
    int hook = EventLoop::Get().AddPreTranslateHook([&](Msg& m) { return accels.Translate(&owner, m); });
    // Key messages go to the window with the focus, and this makes that the owner.
    owner.SetFocus();
    input::KeyDown(VK_CONTROL);
    input::KeyPress('O');
    input::KeyUp(VK_CONTROL);
    input::KeyPress('O');  // without Ctrl: no command
    EventLoop::Get().PumpMessages();
    EventLoop::Get().RemovePreTranslateHook(hook);
    EXPECT_EQ(runs, 1);
    // The menu route gives the same handler.
    modal::Answer(kOpen);
    menu.TrackPopupMenu(0, 10, 10, &owner);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(accels.KeyTextOf(kOpen), "Ctrl+O");
}

TEST_F(MenuTest, PointerDrivesPopupInNestedLoop) {
    // No scripted answer is used here; the popup reacts to real pointer messages.
    modal::SetMode(ModalMode::Interactive);
    // Hover the sub-menu item, then click the second sub item, from timers inside
    // the nested loop (virtual time moves to them).
    Point subItem{}, target{};
    Menu* sub = menu.GetSubMenu(4);
    After(10, [&] {
        // The popup opens at 100, 100, so this point lies just inside it.
        Window* popup = WindowFromPoint(Point{110, 110});
        ASSERT_NE(popup, nullptr);
        Rect wr = popup->GetWindowRect();
        // From the top: 2 for the border, three rows of 20, 7 for the separator and 10 to the
        // middle of the row, 79 in all.
        subItem = Point{wr.left + 30, wr.top + 2 + 20 * 3 + 7 + 10};  // row 4 after the separator
        input::MouseMove(subItem);
    });
    After(20, [&] {
        // The sub-menu stands to the right of the first popup.
        Window* w = nullptr;
        EnumWindows([&](Window* c) {
            // The first popup starts 30 to the left of subItem, so this condition passes over it.
            // Returning false once a window is found stops the enumeration.
            if (c->ClassName() == "qova_menu" && c->GetWindowRect().left > subItem.x) w = c;
            return w == nullptr;
        });
        ASSERT_NE(w, nullptr) << "sub-menu did not open";
        Rect wr = w->GetWindowRect();
        // The middle of the second row: 2 + 20 + 10 = 32 below the top.
        target = Point{wr.left + 30, wr.top + 2 + 20 + 10};
        input::Click(VK_LBUTTON, target);
    });
    // Blocks until the click has made a choice, which is why the timer callbacks may refer to
    // locals of this test.
    UINT got = menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner);
    (void)sub;
    EXPECT_EQ(got, kSubB);
}

TEST(MenuModel, EditingByCommandAndPosition) {
    Menu m;
    m.CreatePopupMenu();
    m.AppendMenu(MF_STRING, 1, "一");
    m.AppendMenu(MF_STRING, 3, "三");
    Menu* sub = m.AppendPopup("子");
    sub->AppendMenu(MF_STRING, 10, "十");

    // The order is now 1, 2, 3, sub-menu. A search by command also descends into sub-menus, as the
    // next insertion shows.
    EXPECT_TRUE(m.InsertMenu(3, MF_BYCOMMAND, 2, "二"));  // before command 3
    EXPECT_EQ(m.GetMenuItemID(1), 2u);
    EXPECT_TRUE(m.InsertMenu(10, MF_BYCOMMAND, 9, "九"));  // inside the sub-menu
    EXPECT_EQ(sub->GetMenuItemID(0), 9u);
    EXPECT_FALSE(m.InsertMenu(77, MF_BYCOMMAND, 8, "x"));
    // Position -1 means the end, so 4 lands behind the sub-menu and the sub-menu stays at position
    // 3.
    EXPECT_TRUE(m.InsertMenu(static_cast<UINT>(-1), MF_BYPOSITION, 4, "四"));
    EXPECT_EQ(m.GetMenuItemID(m.GetMenuItemCount() - 1), 4u);

    EXPECT_EQ(m.GetMenuItemID(3), kMenuNotFound);  // the popup
    EXPECT_EQ(m.GetSubMenu(3), sub);
    EXPECT_EQ(sub->GetParentMenu(), &m);
    EXPECT_EQ(m.FindMenuOf(10), sub);

    // The id changes along with the text, so command 2 can no longer be found afterwards.
    EXPECT_TRUE(m.ModifyMenu(2, MF_BYCOMMAND | MF_GRAYED, 20, "二十"));
    EXPECT_EQ(m.GetMenuState(20, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(m.GetMenuString(1, MF_BYPOSITION), "二十");
    EXPECT_EQ(m.GetMenuState(2, MF_BYCOMMAND), kMenuNotFound);

    // Returns the state before the call, so setting the check reports unchecked and clearing it
    // reports checked.
    EXPECT_EQ(m.CheckMenuItem(10, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(m.CheckMenuItem(10, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(m.EnableMenuItem(77, MF_GRAYED), kMenuNotFound);

    EXPECT_TRUE(m.SetColumnBreak(3, MF_BYCOMMAND));
    EXPECT_TRUE(m.GetMenuState(3, MF_BYCOMMAND) & MF_MENUBREAK);

    EXPECT_TRUE(m.DeleteMenu(9, MF_BYCOMMAND));
    EXPECT_EQ(sub->GetMenuItemCount(), 1);
    // Ownership passes to the caller: the object is the same one, but it no longer has a parent
    // and the menu no longer finds its items.
    auto taken = m.RemoveMenu(3, MF_BYPOSITION);
    ASSERT_EQ(taken.get(), sub);
    EXPECT_EQ(taken->GetParentMenu(), nullptr);
    EXPECT_EQ(m.FindMenuOf(10), nullptr);

    // The handle is taken before the menu is destroyed, to show that looking it up afterwards
    // gives null and not a stale pointer.
    HMENU h = m.GetSafeHmenu();
    EXPECT_EQ(Menu::FromHandle(h), &m);
    m.DestroyMenu();
    EXPECT_EQ(Menu::FromHandle(h), nullptr);
}

TEST(MenuModel, RadioGroupByPositionSkipsSeparators) {
    Menu m;
    m.CreatePopupMenu();
    m.AppendMenu(MF_STRING, 1, "a");
    m.AppendMenu(MF_SEPARATOR);
    m.AppendMenu(MF_STRING | MF_CHECKED, 2, "b");
    m.AppendMenu(MF_STRING, 3, "c");
    // The range covers all four positions, so the check moves from b to c and the separator at
    // position 1 is passed over.
    EXPECT_TRUE(m.CheckMenuRadioItem(0, 3, 3, MF_BYPOSITION));
    EXPECT_FALSE(m.Items()[2].IsChecked());
    EXPECT_TRUE(m.Items()[3].IsChecked());
    EXPECT_TRUE(m.Items()[3].flags & MFT_RADIOCHECK);
    EXPECT_FALSE(m.Items()[1].IsChecked());
    EXPECT_FALSE(m.CheckMenuRadioItem(0, 2, 3, MF_BYPOSITION));  // item outside the range
}

TEST(MenuModel, CommandImagesFollowToolbarOrder) {
    ImageList il;
    il.Create(16, 16, 0, 3);
    Menu m;
    m.CreatePopupMenu();
    m.AppendMenu(MF_STRING, 7, "七");
    m.AppendPopup("子")->AppendMenu(MF_STRING, 9, "九");
    m.AppendMenu(MF_STRING, 5, "五");
    // The image number is the index in this list, and the 0 uses up a slot as well: 9 gets 0 and 7
    // gets 2. Command 5 is not listed and gets -1.
    m.SetCommandImages(&il, {9, 0, 7});  // 0: a toolbar separator
    EXPECT_EQ(m.FindItem(9, MF_BYCOMMAND)->image, 0);
    EXPECT_EQ(m.FindItem(7, MF_BYCOMMAND)->image, 2);
    EXPECT_EQ(m.FindItem(5, MF_BYCOMMAND)->image, -1);
    // The sub-menu has no list of its own and finds the one of its parent. It is the same address,
    // so il must outlive the menu.
    EXPECT_EQ(m.GetSubMenu(1)->EffectiveImageList(), &il);
}

TEST(MenuText, ParsesDescription) {
    Menu bar;
    bar.CreateMenu();
    std::string err;
    // In a raw string the parser receives \t and \" as two characters each, so the checks below
    // prove that it resolves them itself.
    ASSERT_TRUE(bar.LoadFromText(R"M(
        # the main menu
        popup "系统(&S)" {
            item "连接\tCtrl+L" 300 default
            separator
            popup "最近" {
                item "甲" 301 checked radio
                item "乙 \"引号\"" 302 grayed barbreak
            }
        }
        item "帮助" 400
    )M", &err)) << err;
    EXPECT_FALSE(bar.IsPopupMenu());
    ASSERT_EQ(bar.GetMenuItemCount(), 2);
    Menu* sys = bar.GetSubMenu(0);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(bar.GetMenuString(0, MF_BYPOSITION), "系统(&S)");
    EXPECT_EQ(sys->GetMenuString(300, MF_BYCOMMAND), "连接\tCtrl+L");
    EXPECT_TRUE(sys->GetMenuState(300, MF_BYCOMMAND) & MF_DEFAULT);
    // Position 1 is the separator, which reports id 0.
    EXPECT_EQ(sys->GetMenuItemID(1), 0u);
    // Asked of the bar although item 301 is two levels down, since the search by command goes
    // through nested popups.
    EXPECT_EQ(bar.GetMenuState(301, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_EQ(bar.GetMenuString(302, MF_BYCOMMAND), "乙 \"引号\"");
    EXPECT_TRUE(bar.GetMenuState(302, MF_BYCOMMAND) & MF_MENUBARBREAK);
    EXPECT_EQ(bar.GetMenuItemID(1), 400u);
}

TEST(MenuText, RejectsBadDescriptionsWithLine) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"item \"a\"", "line 1"},                      // no id
        {"item \"a\" 0", "line 1"},                    // id 0
        {"item \"a\" 70000", "line 1"},                // beyond a command word
        {"item a 5", "line 1"},                        // unquoted text
        {"popup \"p\" {\n item \"a\" 1\n", "line 3"},  // missing }
        {"}\n", "line 1"},
        {"item \"a\" 1 shiny", "line 1"},
        {"item \"a\" 1\npopup \"p\"\n", "line 2"},     // popup without {
    };
    for (const auto& c : cases) {
        Menu m;
        m.CreatePopupMenu();
        // The old item makes the last check meaningful: a failed load has to clear what was there
        // before.
        m.AppendMenu(MF_STRING, 5, "old");
        std::string err;
        EXPECT_FALSE(m.LoadFromText(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.where), std::string::npos) << c.text << " -> " << err;
        EXPECT_EQ(m.GetMenuItemCount(), 0) << "a failed load leaves an empty menu";
    }
}

TEST(SystemMenu, StatesFollowTheWindow) {
    EventLoop::Get().UseVirtualTime();
    Window w;
    ASSERT_TRUE(w.CreateEx(0, "sysmenu_test", "w", WS_OVERLAPPEDWINDOW, Rect{0, 0, 200, 100}, nullptr));
    Menu* m = GetSystemMenu(&w);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsSystemMenu());
    // Asking again gives the same menu, so changes made to it are kept for the window.
    EXPECT_EQ(GetSystemMenu(&w), m);
    UpdateSystemMenu(*m, w);
    // A window in its normal state has nothing to restore but can be maximised. After SW_MAXIMIZE
    // the two swap, and Move is greyed too.
    EXPECT_TRUE(m->GetMenuState(SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(m->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    w.ShowWindow(SW_MAXIMIZE);
    UpdateSystemMenu(*m, w);
    EXPECT_FALSE(m->GetMenuState(SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(m->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(m->GetMenuState(SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);

    Menu child;
    BuildSystemMenu(child, true);
    EXPECT_EQ(child.GetMenuString(SC_CLOSE, MF_BYCOMMAND), "关闭(&C)\tCtrl+F4");
    EXPECT_NE(child.FindItem(SC_NEXTWINDOW, MF_BYCOMMAND), nullptr);
    w.DestroyWindow();
    // The menu goes with the window, so m must not be used from here on.
    EXPECT_EQ(GetSystemMenu(&w), nullptr);
}

TEST_F(MenuTest, SystemMenuSendsSysCommand) {
    class SysOwner : public Window {
    public:
        std::vector<UINT> sys;
        bool sawSystemFlag = false;
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            // A nonzero high word in lParam marks the window menu, as opposed to an ordinary
            // popup.
            if (msg == WM_INITMENUPOPUP && HIWORD(static_cast<std::uintptr_t>(lp))) {
                sawSystemFlag = true;
                // A child frame greys its Close.
                Menu::FromHandle(reinterpret_cast<HMENU>(wp))->EnableMenuItem(SC_CLOSE, MF_GRAYED);
            }
            if (msg == WM_SYSCOMMAND) {
                sys.push_back(static_cast<UINT>(wp));
                // Not passed to the base class, so the command is recorded without closing or
                // maximising the window.
                return 0;
            }
            return Window::WindowProc(msg, wp, lp);
        }
    } w;
    ASSERT_TRUE(w.CreateEx(0, "sysmenu_owner", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 200, 100}, nullptr));
    Menu* m = GetSystemMenu(&w, false, true);
    // The answer names an item that is still enabled at this point; it is greyed during
    // WM_INITMENUPOPUP and must then be refused.
    modal::Answer(SC_CLOSE);
    m->TrackPopupMenu(0, 5, 5, &w);
    EXPECT_TRUE(w.sawSystemFlag);
    EXPECT_TRUE(w.sys.empty()) << "greyed Close was chosen";
    modal::Answer(SC_MAXIMIZE);
    m->TrackPopupMenu(0, 5, 5, &w);
    EXPECT_EQ(w.sys, std::vector<UINT>{SC_MAXIMIZE});
    w.DestroyWindow();
}

TEST_F(MenuTest, MenuBarOpensPopupAndSendsCommand) {
    Menu bar;
    bar.CreateMenu();
    ASSERT_TRUE(bar.LoadFromText("popup \"文件(&F)\" {\n item \"打开\" 100\n}\npopup \"帮助\" {\n item \"关于\" 200\n}\n"));
    MenuBar mb;
    ASSERT_TRUE(mb.Create(&owner, 1));
    mb.SetMenu(&bar);
    Rect r0 = mb.ItemRect(0), r1 = mb.ItemRect(1);
    EXPECT_GT(r0.Width(), 0);
    // The items touch without a gap, so a point 2 pixels right of this edge already belongs to the
    // second one.
    EXPECT_EQ(r1.left, r0.right);
    EXPECT_EQ(mb.HitTest(Point{r1.left + 2, 5}), 1);
    modal::Answer(200);
    // Unlike TrackPopupMenu, this call gives back the id and also sends the command to the owner.
    EXPECT_EQ(mb.OpenItem(1), 200u);
    EXPECT_EQ(owner.commands, std::vector<UINT>{200});
    EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), "init:关于"), owner.log.end());
}

TEST_F(MenuTest, RenderPopupWithSubMenuToPng) {
    ImageList il;
    il.Create(16, 16, 0, 1);
    Bitmap icon(16, 16);
    {
        // The inner scope ends the drawing on the bitmap before it is handed to the image list.
        Dc dc(icon);
        dc.FillSolidRect(Rect{0, 0, 16, 16}, RGB(255, 255, 255));
        dc.FillSolidRect(Rect{2, 2, 14, 14}, RGB(0, 128, 255));
    }
    // White is the transparent colour here, so the 2 pixel margin around the blue square does not
    // show.
    il.Add(icon, RGB(255, 255, 255));
    menu.SetCommandImages(&il, {kOpen});
    menu.SetItemColors(kRadio1, MF_BYCOMMAND, RGB(200, 0, 0));
    Bitmap shot;
    modal::Handle([&](ModalContext& ctx) {
        Window* root = ctx.GetWindow();
        ASSERT_NE(root, nullptr);
        Rect wr = root->GetWindowRect();
        // Hover "更多" so that the sub-menu opens.
        input::MouseMove(Point{wr.left + 30, wr.top + 2 + 20 * 3 + 7 + 10});
        // The move is only queued until the messages are pumped, and the sub-menu does not exist
        // before that.
        ctx.Pump();
        Window* sub = nullptr;
        EnumWindows([&](Window* c) {
            if (c->ClassName() == "qova_menu" && c != root) sub = c;
            return sub == nullptr;
        });
        ASSERT_NE(sub, nullptr);
        Rect sr = sub->GetWindowRect();
        // Large enough for both popups side by side, measured from the corner of the first, with 4
        // pixels to spare.
        shot.Create(sr.right - wr.left + 4, std::max(wr.bottom, sr.bottom) - wr.top + 4);
        Dc dc(shot);
        dc.FillSolidRect(Rect{0, 0, shot.Width(), shot.Height()}, RGB(0, 128, 128));
        // Both windows are repainted first, so that the copied images show the highlight left by
        // the hover.
        root->RefreshScreen();
        sub->RefreshScreen();
        dc.DrawBitmap(0, 0, root->ScreenImage());
        dc.DrawBitmap(sr.left - wr.left, sr.top - wr.top, sub->ScreenImage());
        ctx.End(0);
    });
    menu.TrackPopupMenu(0, 100, 100, &owner);
    // An ASSERT inside the handler leaves only the handler, so a bitmap that was never created is
    // caught here.
    ASSERT_FALSE(shot.IsNull());
    EXPECT_TRUE(shot.SavePng((qtest::ArtifactDir() / "menu_popup.png").string()));
    // The highlighted sub-menu item is drawn in the highlight colour.
    EXPECT_EQ(shot.GetPixel(10, 2 + 20 * 3 + 7 + 10), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
