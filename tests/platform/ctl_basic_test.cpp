/*
 * Runs the basic controls as real child windows and checks their text, state, notifications and
 * painted pixels. The fixture opens a host window under a virtual clock, its helper creates the
 * controls as children of that host, and simulated input goes in by screen position and is then
 * pumped through the event loop. The host turns incoming commands and up-down notifications into
 * short strings and keeps scroll messages as pairs, so a test can compare an exact sequence. That
 * log is shared by whatever happens in a test, so it has to be emptied before the step being
 * measured. The later tests attach derived controls to existing windows or let the owner draw,
 * which covers message reflection and owner drawing.
 */
#include "platform/ctl_basic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

using namespace plat;

// A top-level window that logs what its controls tell it, "id:code".
class Host : public Window {
public:
    // Commands and up-down notifications share this one list in order of arrival; it grows until
    // Take() empties it.
    std::vector<std::string> log;
    std::vector<std::pair<UINT, int>> scrolls;  // code, position
    // Becomes the result of UDN_DELTAPOS. Zero lets the step happen; a nonzero value makes the
    // up-down stay where it is.
    LRESULT deltaAnswer = 0;
    // Added to the step the up-down proposes: with 9 here, a step of +1 from 1000 becomes +10 and
    // ends at 1010.
    int deltaChange = 0;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The position travels in the upper 16 bits, so the cast to SHORT keeps its sign: 0xFFFF
        // is read as -1, not 65535. The message still goes on to the base class afterwards.
        if (msg == WM_HSCROLL || msg == WM_VSCROLL) scrolls.emplace_back(LOWORD(wp), static_cast<SHORT>(HIWORD(wp)));
        return Window::WindowProc(msg, wp, lp);
    }
    // Joins the entries with single spaces and empties the log, so a call returns just what
    // arrived since the previous one. An empty log gives "".
    std::string Take() {
        std::string s;
        for (auto& e : log) s += (s.empty() ? "" : " ") + e;
        log.clear();
        return s;
    }

protected:
    // The low word of wp is the control's id and the high word its notification code. The sender's
    // handle in lp is not used, so a test tells controls apart by id alone.
    BOOL OnCommand(WPARAM wp, LPARAM) override {
        log.push_back(std::to_string(LOWORD(wp)) + ":" + Name(HIWORD(wp)));
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lp, LRESULT* r) override {
        // Read as the common header first; the cast to the larger up-down structure is valid only
        // once the code is known to be UDN_DELTAPOS.
        auto* h = reinterpret_cast<NmHdr*>(lp);
        if (h->code == UDN_DELTAPOS) {
            auto* ud = reinterpret_cast<NmUpDown*>(lp);
            // Logged before deltaChange is applied, so the entry shows the position before the
            // step and the direction first proposed: "delta999+" for a step up from 999.
            log.push_back("delta" + std::to_string(ud->iPos) + (ud->iDelta > 0 ? "+" : "-"));
            ud->iDelta += deltaChange;
            *r = deltaAnswer;
            return TRUE;
        }
        return FALSE;
    }

private:
    // Codes are matched by number without regard to the kind of control. Those outside this short
    // set come out in decimal, which is why button, list and combo tests compare entries such as
    // "300:0".
    static std::string Name(UINT code) {
        switch (code) {
            case EN_UPDATE: return "upd";
            case EN_CHANGE: return "chg";
            case EN_SETFOCUS: return "efocus";
            case EN_KILLFOCUS: return "ekill";
            case EN_MAXTEXT: return "max";
            default: return std::to_string(code);
        }
    }
};

// The test framework builds a new fixture for each test, so the host, its log and its answers
// start fresh every time.
class CtlTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &EventLoop::Get();
        // With virtual time the clock stands still unless a test advances it, so results that
        // depend on timing, such as double clicks, do not vary with the machine's speed.
        loop->UseVirtualTime(1700000000000);
        // Rect takes left, top, right, bottom, so this host is 400 by 300. If creation fails, the
        // fatal assertion keeps the test body from running.
        ASSERT_TRUE(host.CreateEx(0, "", "host", WS_POPUP | WS_VISIBLE, Rect{100, 100, 500, 400}, nullptr));
        Pump();
    }
    void TearDown() override { host.DestroyWindow(); }
    // Advancing by zero lets pending work run without moving the clock. Tests call it after input
    // and before looking at the outcome.
    void Pump() { loop->AdvanceTime(0); }
    // Adds WS_CHILD and WS_VISIBLE to the style and parents the control to the fixture's host. The
    // class name and T must agree: on a mismatch the cast yields null, which is recorded as a
    // failure naming the class, and null is returned.
    template <class T>
    T* Make(const char* cls, DWORD style, Rect r, UINT id, std::string_view text = "") {
        RegisterControlClasses();
        auto* w = dynamic_cast<T*>(CreateWindowByClass(0, cls, text, style | WS_CHILD | WS_VISIBLE, r, &host, id));
        EXPECT_NE(w, nullptr) << cls;
        return w;
    }
    // The input functions work in screen coordinates while tests think in a control's client area.
    // The point is taken by value, so the caller's copy is unchanged.
    Point Screen(Window* w, Point p) {
        w->ClientToScreen(p);
        return p;
    }
    EventLoop* loop = nullptr;
    Host host;
};

// ---------------------------------------------------------------------------
// Edit

TEST_F(CtlTest, TypingIntoAnEditUpdatesTextAndNotifiesUpdateThenChange) {
    auto* e = Make<Edit>("Edit", 0, Rect{10, 10, 150, 32}, 100);
    e->SetFocus();
    Pump();
    // Throws away what taking the focus logged, so the exact comparison below starts with the
    // typing.
    host.Take();
    input::TypeText("ab");
    Pump();
    EXPECT_EQ(e->GetWindowText(), "ab");
    // Each typed character brings its own update and change pair, hence two pairs for "ab".
    EXPECT_EQ(host.Take(), "100:upd 100:chg 100:upd 100:chg");
    input::KeyPress(VK_BACK);
    Pump();
    EXPECT_EQ(e->GetWindowText(), "a");
    // A program's text tells the parent too, and leaves nothing to undo.
    host.Take();
    e->SetWindowText("xyz");
    EXPECT_EQ(host.Take(), "100:upd 100:chg");
    EXPECT_FALSE(e->CanUndo());
    EXPECT_FALSE(e->GetModify());
}

TEST_F(CtlTest, EditStylesFilterWhatIsTyped) {
    // A limit of 0 means that no limit is set. In the row with limit 5, two Chinese characters
    // take 4 bytes and a third would make 6, so it is left out whole rather than cut in half.
    struct Case {
        DWORD style;
        UINT limit;
        const char* typed;
        const char* expect;
    } cases[] = {
        {ES_NUMBER, 0, "a1b2-3", "123"},
        {ES_UPPERCASE, 0, "abC1", "ABC1"},
        {ES_LOWERCASE, 0, "AbC", "abc"},
        {0, 4, "abcdef", "abcd"},
        {0, 5, "中文字", "中文"},  // the limit counts GBK bytes: two a character
        {ES_READONLY, 0, "abc", ""},
    };
    UINT id = 200;
    for (const auto& c : cases) {
        auto* e = Make<Edit>("Edit", c.style, Rect{10, 10, 150, 32}, id++);
        if (c.limit) e->SetLimitText(c.limit);
        e->SetFocus();
        Pump();
        input::TypeText(c.typed);
        Pump();
        EXPECT_EQ(e->GetWindowText(), c.expect) << c.typed;
        // Each case gets a new edit in the same place, so the old one has to go before the next is
        // made.
        e->DestroyWindow();
    }
}

TEST_F(CtlTest, EditLimitTellsMaxTextAndKeepsWhatFits) {
    auto* e = Make<Edit>("Edit", 0, Rect{10, 10, 150, 32}, 101);
    e->SendMessage(EM_LIMITTEXT, 3);
    e->SetFocus();
    Pump();
    host.Take();
    input::TypeText("abcd");
    Pump();
    EXPECT_EQ(e->GetWindowText(), "abc");
    // Searches rather than compares, because the three accepted characters log their own updates
    // and changes as well.
    EXPECT_NE(host.Take().find("101:max"), std::string::npos);
}

TEST_F(CtlTest, EditSelectionReplaceUndoAndClipboard) {
    auto* e = Make<Edit>("Edit", 0, Rect{10, 10, 200, 32}, 102);
    e->SetWindowText("hello world");
    // EM_SETSEL with -1 as end selects to the end; the lower bound comes first.
    e->SendMessage(EM_SETSEL, 6, -1);
    DWORD s = 0, t = 0;
    // The message writes both ends through the pointers carried in its parameters. "hello world"
    // has 11 characters, so selecting from 6 to the end reads back as 6 and 11.
    e->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(s, 6u);
    EXPECT_EQ(t, 11u);
    // The second argument makes the replacement undoable, which the Undo calls below depend on.
    e->ReplaceSel("there", true);
    EXPECT_EQ(e->GetWindowText(), "hello there");
    EXPECT_TRUE(e->Undo());
    EXPECT_EQ(e->GetWindowText(), "hello world");
    EXPECT_TRUE(e->Undo());  // undoing the undo brings the change back
    EXPECT_EQ(e->GetWindowText(), "hello there");

    e->SetSel(0, 5);
    e->Cut();
    EXPECT_EQ(GetClipboardText(), "hello");
    EXPECT_EQ(e->GetWindowText(), " there");
    e->SetSel(-1, 0);  // drops the selection, caret stays
    // The text " there" is six characters long, so 6,6 puts the caret at its end and the paste
    // appends.
    e->SetSel(6, 6);
    SetClipboardText("!\r\nsecond line");
    e->Paste();  // a single line takes the first line of the clipboard
    EXPECT_EQ(e->GetWindowText(), " there!");

    // Typing merges into one undo step; a caret move ends it.
    e->SetFocus();
    Pump();
    input::TypeText("xy");
    Pump();
    EXPECT_EQ(e->GetWindowText(), " there!xy");
    // One call takes away both "x" and "y", as they were typed without a caret move between them.
    e->Undo();
    EXPECT_EQ(e->GetWindowText(), " there!");
    e->EmptyUndoBuffer();
    EXPECT_FALSE(e->SendMessage(EM_CANUNDO));
}

TEST_F(CtlTest, PasswordEditShowsStarsAndNeverCopies) {
    auto* e = Make<Edit>("Edit", ES_PASSWORD, Rect{10, 10, 150, 32}, 103);
    e->SetWindowText("secret");
    EXPECT_EQ(e->GetPasswordChar(), U'*');
    // Known text goes in first, so that a copy which did reach the clipboard would show up as a
    // difference.
    SetClipboardText("before");
    e->SetSel(0, -1);
    e->Copy();
    EXPECT_EQ(GetClipboardText(), "before");
    EXPECT_EQ(e->GetWindowText(), "secret");
}

TEST_F(CtlTest, MultiLineEditCountsLinesAndTakesEnter) {
    auto* e = Make<Edit>("Edit", ES_MULTILINE | ES_WANTRETURN, Rect{10, 10, 200, 100}, 104);
    e->SetFocus();
    Pump();
    input::TypeText("one");
    input::KeyPress(VK_RETURN);
    input::TypeText("two");
    Pump();
    EXPECT_EQ(e->GetWindowText(), "one\r\ntwo");
    EXPECT_EQ(e->GetLineCount(), 2);
    // Character positions count the line break: "one" takes 0 to 2 and "\r\n" 3 and 4, so the
    // second line starts at 5 and position 6 is its "w".
    EXPECT_EQ(e->LineIndex(1), 5);
    EXPECT_EQ(e->GetLine(1), "two");
    EXPECT_EQ(e->LineFromChar(6), 1);
    // Asking for all keys is how a multi-line edit keeps Enter from being taken by dialog
    // navigation.
    EXPECT_NE(e->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, 0);
}

// ---------------------------------------------------------------------------
// Buttons

TEST_F(CtlTest, AutoCheckBoxAndRadioGroupsFollowClicks) {
    auto* chk = Make<Button>("Button", BS_AUTOCHECKBOX, Rect{10, 10, 120, 30}, 300, "check");
    // WS_GROUP starts a new group, so r1 and r2 exclude each other while r3, which carries the
    // style again, stands alone.
    auto* r1 = Make<Button>("Button", BS_AUTORADIOBUTTON | WS_GROUP, Rect{10, 40, 120, 60}, 301, "r1");
    auto* r2 = Make<Button>("Button", BS_AUTORADIOBUTTON, Rect{10, 60, 120, 80}, 302, "r2");
    auto* r3 = Make<Button>("Button", BS_AUTORADIOBUTTON | WS_GROUP, Rect{10, 80, 120, 100}, 303, "other group");
    host.Take();
    input::Click(VK_LBUTTON, Screen(chk, {5, 10}));
    Pump();
    EXPECT_EQ(chk->GetCheck(), BST_CHECKED);
    // Code 0 is BN_CLICKED.
    EXPECT_EQ(host.Take(), "300:0");
    // Set by the program, this leaves no log entry: the comparison further down finds just the
    // clicks on r1 and r2.
    r3->SetCheck(BST_CHECKED);
    r1->SendMessage(BM_CLICK);
    r2->SendMessage(BM_CLICK);
    EXPECT_EQ(r1->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(r2->GetCheck(), BST_CHECKED);
    EXPECT_EQ(r3->GetCheck(), BST_CHECKED);  // another group keeps its state
    EXPECT_EQ(host.Take(), "301:0 302:0");
    // A press that leaves the button before release is no click.
    input::MouseDown(VK_LBUTTON, Screen(chk, {5, 10}));
    // The button is 110 wide, so x = 300 in its client area lies well outside.
    input::MouseMove(Screen(chk, {300, 10}));
    input::MouseUp(VK_LBUTTON, Screen(chk, {300, 10}));
    Pump();
    EXPECT_EQ(chk->GetCheck(), BST_CHECKED);
    EXPECT_EQ(host.Take(), "");
    // A disabled button reports nothing.
    chk->EnableWindow(false);
    chk->SendMessage(BM_CLICK);
    EXPECT_EQ(host.Take(), "");
}

TEST_F(CtlTest, ThreeStateCyclesAndPushButtonsHaveNoCheck) {
    auto* b3 = Make<Button>("Button", BS_AUTO3STATE, Rect{10, 10, 120, 30}, 310, "3");
    auto* push = Make<Button>("Button", BS_PUSHBUTTON, Rect{10, 40, 120, 60}, 311, "push");
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        b3->Click();
        seen.push_back(b3->GetCheck());
    }
    // From unchecked, the clicks go to checked (1), indeterminate (2) and back to unchecked (0).
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    // A push button has no check state to hold, so the call has no effect.
    push->SetCheck(BST_CHECKED);
    EXPECT_EQ(push->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(push->SendMessage(WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    push->SetButtonStyle(BS_DEFPUSHBUTTON);
    EXPECT_EQ(push->SendMessage(WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

// ---------------------------------------------------------------------------
// Lists

TEST_F(CtlTest, SortedListsOrderByGbkAndFindWithoutCase) {
    auto* lb = Make<ListBox>("ListBox", LBS_SORT | LBS_NOTIFY, Rect{10, 10, 150, 120}, 400);
    for (const char* s : {"上海", "banana", "Apple", "北京", "cherry"}) lb->AddString(s);
    std::vector<std::string> got;
    for (int i = 0; i < lb->GetCount(); ++i) got.push_back(lb->GetText(i));
    // Latin before Chinese; Chinese in GBK (pinyin) order: 北京 (bei) before 上海 (shang).
    EXPECT_EQ(got, (std::vector<std::string>{"Apple", "banana", "cherry", "北京", "上海"}));
    // A start of -1 searches from the first item. FindString accepts a matching beginning, while
    // FindStringExact needs the whole text, so "app" fails there.
    EXPECT_EQ(lb->FindString(-1, "BAN"), 1);
    EXPECT_EQ(lb->FindStringExact(-1, "apple"), 0);
    EXPECT_EQ(lb->FindStringExact(-1, "app"), LB_ERR);
    // The search begins after item 0, and "Apple" is the one entry starting with that letter, so
    // the hit at 0 can only come from wrapping round.
    EXPECT_EQ(lb->FindString(0, "a"), 0);  // search wraps round after the start

    lb->SetItemData(3, 42);
    EXPECT_EQ(lb->SendMessage(LB_GETITEMDATA, 3), 42);
    EXPECT_EQ(lb->SendMessage(LB_GETITEMDATA, 9), LB_ERR);
    // A program's selection is silent; the user's tells the parent.
    host.Take();
    EXPECT_EQ(lb->SendMessage(LB_SETCURSEL, 2), 2);
    EXPECT_EQ(host.Take(), "");
    lb->SetFocus();
    Pump();
    // Getting the focus is itself notified, so the log is emptied once more before the key press.
    host.Take();
    input::KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(lb->GetCurSel(), 3);
    EXPECT_NE(host.Take().find("400:1"), std::string::npos);  // LBN_SELCHANGE
    // Deleting the selected item clears the selection; deleting before it shifts it.
    lb->SetCurSel(3);
    // With item 3 selected, removing item 0 moves the selection to 2; removing item 2 then takes
    // the selected item itself and leaves -1.
    lb->DeleteString(0);
    EXPECT_EQ(lb->GetCurSel(), 2);
    lb->DeleteString(2);
    EXPECT_EQ(lb->GetCurSel(), -1);
}

TEST_F(CtlTest, ListBoxClickAndDoubleClick) {
    auto* lb = Make<ListBox>("ListBox", LBS_NOTIFY, Rect{10, 10, 150, 120}, 401);
    for (const char* s : {"a", "b", "c"}) lb->AddString(s);
    Rect r = lb->GetItemRect(1);
    host.Take();
    input::Click(VK_LBUTTON, Screen(lb, {5, r.top + 2}));
    Pump();
    EXPECT_EQ(lb->GetCurSel(), 1);
    // The clock has not moved since the first click and the place is the same, so this one counts
    // as a double click. It logs LBN_DBLCLK and no second LBN_SELCHANGE.
    input::Click(VK_LBUTTON, Screen(lb, {5, r.top + 2}));
    Pump();
    EXPECT_EQ(host.Take(), "401:4 401:1 401:2");  // LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK
}

TEST_F(CtlTest, MultipleSelectionListToggles) {
    auto* lb = Make<ListBox>("ListBox", LBS_EXTENDEDSEL, Rect{10, 10, 150, 120}, 402);
    for (const char* s : {"a", "b", "c", "d"}) lb->AddString(s);
    Rect r0 = lb->GetItemRect(0), r2 = lb->GetItemRect(2);
    input::Click(VK_LBUTTON, Screen(lb, {5, r0.top + 2}));
    // Shift is held across the second click, which extends the selection from the item clicked
    // first: items 0 to 2, three in all.
    input::KeyDown(VK_SHIFT);
    input::Click(VK_LBUTTON, Screen(lb, {5, r2.top + 2}));
    input::KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(lb->GetSelItems(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lb->SendMessage(LB_GETSELCOUNT), 3);
}

TEST_F(CtlTest, DropDownListPickedWithTheMouse) {
    auto* cb = Make<ComboBox>("ComboBox", CBS_DROPDOWNLIST, Rect{10, 10, 150, 200}, 500);
    for (const char* s : {"日线", "周线", "月线"}) cb->AddString(s);
    // The window is as high as its field; the height given is the dropped height.
    EXPECT_LT(cb->GetRectInParent().Height(), 40);
    host.Take();
    input::Click(VK_LBUTTON, Screen(cb, {20, 5}));
    Pump();
    ASSERT_TRUE(cb->GetDroppedState());
    Window* drop = cb->DropWindow();
    ASSERT_NE(drop, nullptr);
    const int h = cb->GetItemHeight(0);
    // In screen coordinates: 1 pixel for the list's border, one item height to pass item 0, and
    // half a height more to reach the middle of item 1.
    Point item{drop->GetWindowRect().left + 10, drop->GetWindowRect().top + 1 + h + h / 2};
    input::MouseMove(item);
    input::Click(VK_LBUTTON, item);
    Pump();
    EXPECT_FALSE(cb->GetDroppedState());
    EXPECT_EQ(cb->GetCurSel(), 1);
    EXPECT_EQ(cb->GetWindowText(), "周线");
    // CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE.
    EXPECT_EQ(host.Take(), "500:3 500:7 500:9 500:8 500:1");
    // A press outside the open list closes it without a choice.
    input::Click(VK_LBUTTON, Screen(cb, {20, 5}));
    Pump();
    // This is a screen position, and the host starts at 100,100, so the press lands outside both
    // the list and the host.
    input::Click(VK_LBUTTON, Point{5, 5});
    Pump();
    EXPECT_FALSE(cb->GetDroppedState());
    EXPECT_EQ(cb->GetCurSel(), 1);
    EXPECT_NE(host.Take().find("500:10 500:8"), std::string::npos);  // CBN_SELENDCANCEL, CBN_CLOSEUP
}

TEST_F(CtlTest, EditableComboKeepsTextItemsAndSizes) {
    auto* cb = Make<ComboBox>("ComboBox", CBS_DROPDOWN, Rect{10, 10, 150, 200}, 501);
    ASSERT_NE(cb->GetEdit(), nullptr);
    cb->AddString("600000");
    cb->AddString("000001");
    cb->SetCurSel(1);
    EXPECT_EQ(cb->GetWindowText(), "000001");
    cb->GetEdit()->SetFocus();
    Pump();
    host.Take();
    input::TypeText("9");
    Pump();
    EXPECT_EQ(cb->GetWindowText(), "9");  // the selected text was replaced
    // Typing happens in the inner edit, yet the host hears it under the combo's id and with combo
    // codes, not as "upd" and "chg".
    EXPECT_EQ(host.Take(), "501:6 501:5");  // CBN_EDITUPDATE, CBN_EDITCHANGE
    cb->SetDroppedWidth(300);
    EXPECT_EQ(cb->GetDroppedWidth(), 300);
    // Index -1 addresses the field instead of a list item. A field height of 30 gives a window 36
    // high, the other 6 pixels lying around the field.
    cb->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30);
    EXPECT_EQ(cb->GetRectInParent().Height(), 36);
    // An item height of zero is refused.
    EXPECT_EQ(cb->SendMessage(CB_SETITEMHEIGHT, 0, 0), CB_ERR);
}

// ---------------------------------------------------------------------------
// Range controls

TEST_F(CtlTest, UpDownStepsItsBuddyAndTheOwnerCanRefuse) {
    // The edit has to be created before the up-down, because UDS_AUTOBUDDY picks the window that
    // precedes it in z-order.
    auto* e = Make<Edit>("Edit", 0, Rect{10, 10, 110, 32}, 600);
    auto* ud = Make<UpDown>("msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                            Rect{0, 0, 16, 22}, 601);
    EXPECT_EQ(ud->GetBuddy(), e);
    // Placed inside the buddy's right edge, which gives up that width.
    EXPECT_EQ(ud->GetRectInParent().right, 110);
    EXPECT_EQ(e->GetRectInParent().right, 110 - 16);
    ud->SetRange(0, 2000);
    ud->SetPos(999);
    EXPECT_EQ(e->GetWindowText(), "999");
    host.Take();
    ud->Step(+1);
    EXPECT_EQ(e->GetWindowText(), "1,000");  // thousands separated
    // The up-down asks the owner before it moves, so this entry comes first. Its nine characters
    // are cut out because the buddy's text change logs more after it.
    EXPECT_EQ(host.Take().substr(0, 9), "delta999+");
    EXPECT_EQ(host.scrolls.back(), (std::pair<UINT, int>{SB_THUMBPOSITION, 1000}));
    host.deltaAnswer = 1;
    ud->Step(+1);
    EXPECT_EQ(ud->GetPos(), 1000);
    host.deltaAnswer = 0;
    // The owner may change the step; typing in the buddy is read back.
    host.deltaChange = 9;
    ud->Step(+1);
    EXPECT_EQ(ud->GetPos(), 1010);
    // Put back to 0 so that the arrow key below moves by one; with 9 still added, 5 would become
    // 15.
    host.deltaChange = 0;
    e->SetWindowText("5");
    e->SetFocus();
    Pump();
    // UDS_ARROWKEYS lets the up-down act on arrow keys pressed in its buddy. It starts from the
    // typed 5, not from its own last position of 1010.
    input::KeyPress(VK_UP);
    Pump();
    EXPECT_EQ(e->GetWindowText(), "6");
}

TEST_F(CtlTest, UpDownDefaultRangeRunsDownwardAndWraps) {
    auto* ud = Make<UpDown>("msctls_updown32", 0, Rect{0, 0, 16, 22}, 602);
    int lo = 0, hi = 0;
    ud->GetRange(lo, hi);
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 0);
    ud->SetPos(50);
    // With the default range of 100 down to 0, a step of +1 lowers the number, from 50 to 49.
    ud->Step(+1);  // up moves toward the upper value, 0
    EXPECT_EQ(ud->GetPos(), 49);
    ud->ModifyStyle(0, UDS_WRAP);
    ud->SetRange(0, 3);
    ud->SetPos(3);
    // The position is already at the upper end, 3, so with UDS_WRAP the step lands on the lower
    // end, 0.
    ud->Step(+1);
    EXPECT_EQ(ud->GetPos(), 0);
}

TEST_F(CtlTest, ProgressStepWrapsAndClamps) {
    auto* p = Make<Progress>("msctls_progress32", 0, Rect{10, 10, 200, 30}, 700);
    p->SendMessage(PBM_SETRANGE32, 0, 50);
    p->SetStep(20);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        p->StepIt();
        seen.push_back(p->GetPos());
    }
    // The third step would reach 60, which is 10 past the end of the range, so the position wraps
    // to 10.
    EXPECT_EQ(seen, (std::vector<int>{20, 40, 10}));
    // SetPos returns the previous position. Unlike stepping, it clamps: 80 becomes 50.
    EXPECT_EQ(p->SetPos(80), 10);
    EXPECT_EQ(p->GetPos(), 50);
}

TEST_F(CtlTest, SliderKeysAndPagesTellTheParent) {
    auto* s = Make<Slider>("msctls_trackbar32", TBS_AUTOTICKS, Rect{10, 10, 210, 40}, 800);
    s->SetRange(0, 50);
    // The page size follows the range: a fifth of 50 is 10.
    EXPECT_EQ(s->GetPageSize(), 10);
    s->SetFocus();
    Pump();
    host.scrolls.clear();
    input::KeyPress(VK_RIGHT);
    input::KeyPress(VK_NEXT);
    input::KeyPress(VK_END);
    Pump();
    EXPECT_EQ(s->GetPos(), 50);
    // Each key sends its own code and then TB_ENDTRACK with the same position: right goes from 0
    // to 1, page down adds 10 to make 11, and End jumps to 50.
    EXPECT_EQ(host.scrolls, (std::vector<std::pair<UINT, int>>{{TB_LINEDOWN, 1}, {TB_ENDTRACK, 1},
                                                               {TB_PAGEDOWN, 11}, {TB_ENDTRACK, 11},
                                                               {TB_BOTTOM, 50}, {TB_ENDTRACK, 50}}));
    // Dragging the thumb tracks and ends with the position.
    s->SetPos(0);
    host.scrolls.clear();
    // Measured after the position is set, because the thumb's rectangle moves with it.
    Rect t = s->GetThumbRect();
    Rect ch = s->GetChannelRect();
    Point from = Screen(s, {(t.left + t.right) / 2, (t.top + t.bottom) / 2});
    // The middle of the channel stands for the middle of the range, which is 25 out of 50.
    Point to = Screen(s, {(ch.left + ch.right) / 2, (t.top + t.bottom) / 2});
    input::MouseDown(VK_LBUTTON, from);
    input::MouseMove(to);
    input::MouseUp(VK_LBUTTON, to);
    Pump();
    EXPECT_EQ(s->GetPos(), 25);
    // Fatal on purpose: the lines below index three entries.
    ASSERT_EQ(host.scrolls.size(), 3u);
    EXPECT_EQ(host.scrolls[0].first, TB_THUMBTRACK);
    EXPECT_EQ(host.scrolls[1], (std::pair<UINT, int>{TB_THUMBPOSITION, 25}));
    EXPECT_EQ(host.scrolls[2].first, TB_ENDTRACK);
}

// ---------------------------------------------------------------------------
// Subclassing, colours, owner draw

// A static of ours with its own colours through the reflected WM_CTLCOLOR.
class RedStatic : public Static {
public:
    // Counts the colour requests that came back from the parent, so the test can tell that
    // reflection took place.
    int reflected = 0;

protected:
    // The text colour is set on the device context passed in, while the background comes from the
    // returned brush. That brush is a member because the caller uses the pointer after this method
    // has returned.
    Brush* OnReflectCtlColor(Dc& dc, UINT) override {
        ++reflected;
        dc.SetTextColor(RGB(255, 255, 0));
        return &brush_;
    }

private:
    Brush brush_{RGB(200, 0, 0)};
};

// An edit of ours that takes its EN_UPDATE before the parent sees it.
class NoDigitsEdit : public Edit {
protected:
    // Returning true keeps the notification from the parent; returning false lets other codes,
    // such as EN_CHANGE, go on to it.
    bool OnReflectCommand(UINT code) override {
        if (code != EN_UPDATE) return false;
        std::string t = GetWindowText(), kept;
        for (char c : t)
            if (c < '0' || c > '9') kept.push_back(c);
        // SetWindowText sends EN_UPDATE again and so re-enters this method. The second pass finds
        // no digits and sets nothing, which ends the recursion.
        if (kept != t) {
            SetWindowText(kept);
            // Keeps an undo from bringing the removed digits back.
            EmptyUndoBuffer();
        }
        return true;
    }
};

TEST_F(CtlTest, SubclassedStaticPaintsItsOwnColours) {
    auto* st = Make<Static>("Static", SS_CENTER | SS_CENTERIMAGE, Rect{20, 20, 220, 60}, 900, "红色标签 Red");
    st->SetBitmap(Bitmap());
    RedStatic mine;
    // From here on the derived object handles the existing window: looking up id 900 returns it,
    // and the text set at creation is still there.
    ASSERT_TRUE(mine.SubclassDlgItem(900, &host));
    EXPECT_EQ(host.GetDlgItem(900), &mine);
    EXPECT_EQ(mine.GetWindowText(), "红色标签 Red");
    host.UpdateWindow();
    mine.UpdateWindow();
    Pump();
    EXPECT_GT(mine.reflected, 0);
    // A point near the corner, clear of the centred text, shows the brush's red.
    EXPECT_EQ(mine.BackingPixel(2, 2), RGB(200, 0, 0));
    // Yellow text somewhere in the middle row band.
    bool yellow = false;
    // The control is 200 by 40, so rows 10 to 29 surround the centred text. The search stops at
    // the first pixel of exactly the text colour.
    for (int x = 0; x < 200 && !yellow; ++x)
        for (int y = 10; y < 30 && !yellow; ++y) yellow = mine.BackingPixel(x, y) == RGB(255, 255, 0);
    EXPECT_TRUE(yellow);
    const auto path = qtest::ArtifactDir() / "ctl_subclassed_static.png";
    host.RefreshScreen();
    EXPECT_TRUE(host.ScreenImage().Copy(Rect{0, 0, 260, 80}).SavePng(path.string()));
}

TEST_F(CtlTest, ReflectedUpdateOfASubclassedEditRunsBeforeTheParent) {
    Make<Edit>("Edit", 0, Rect{10, 10, 150, 32}, 901);
    NoDigitsEdit mine;
    ASSERT_TRUE(mine.SubclassDlgItem(901, &host));
    SetClipboardText("ab12c");
    mine.Paste();
    EXPECT_EQ(mine.GetWindowText(), "abc");
    EXPECT_FALSE(mine.CanUndo());
    // The parent saw the changes but none of the reflected updates.
    EXPECT_EQ(host.Take(), "901:chg 901:chg");
}

// The owner draws the list's items: a colour swatch from the item data and the text.
class SwatchHost : public Host {
public:
    std::vector<UINT> drawnStates;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // The list asks for the item height while it is being created, so the owner has to answer
        // before the test holds a pointer to the list.
        if (msg == WM_MEASUREITEM) {
            reinterpret_cast<MeasureItemStruct*>(lp)->itemHeight = 22;
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            auto& d = *reinterpret_cast<DrawItemStruct*>(lp);
            // Drawing requests from other kinds of control are reported as not handled.
            if (d.CtlType != ODT_LISTBOX) return FALSE;
            drawnStates.push_back(d.itemState);
            const bool sel = d.itemState & ODS_SELECTED;
            // The background goes first, as the swatch and the text are painted over it.
            d.dc->FillSolidRect(d.rcItem, sel ? RGB(0, 0, 128) : RGB(255, 255, 255));
            // The swatch is inset in the item: x from 2 to 18 and 3 pixels off at top and bottom.
            // For item 1, which spans y 22 to 44, that gives 25 to 41.
            d.dc->FillSolidRect(Rect{d.rcItem.left + 2, d.rcItem.top + 3, d.rcItem.left + 18, d.rcItem.bottom - 3},
                                static_cast<COLORREF>(d.itemData));
            d.dc->SetBkMode(TRANSPARENT);
            d.dc->SetTextColor(sel ? RGB(255, 255, 255) : RGB(0, 0, 0));
            Rect tr = d.rcItem;
            tr.left += 24;
            std::string text;
            // Here LB_GETTEXT fills a std::string passed by address, not a character buffer as in
            // Win32.
            Window::FromHandle(d.hwndItem)->SendMessage(LB_GETTEXT, d.itemID, reinterpret_cast<LPARAM>(&text));
            d.dc->DrawText(text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            return TRUE;
        }
        return Host::WindowProc(msg, wp, lp);
    }
};

TEST_F(CtlTest, OwnerDrawnListRendersTheOwnersItems) {
    // Needed here because this list is created directly, without the fixture's helper that
    // otherwise registers the classes.
    RegisterControlClasses();
    SwatchHost owner;
    ASSERT_TRUE(owner.CreateEx(0, "", "owner", WS_POPUP | WS_VISIBLE, Rect{600, 100, 800, 260}, nullptr));
    auto* lb = dynamic_cast<ListBox*>(CreateWindowByClass(
        0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, Rect{10, 10, 190, 150},
        &owner, 950));
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lb->GetItemHeight(0), 22);  // measured by the owner at creation
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    const char* names[] = {"红 上涨", "绿 下跌", "蓝 平盘"};
    // The colour travels as the item's data and comes back to the owner in itemData when the item
    // is drawn.
    for (int i = 0; i < 3; ++i) lb->AddItem(names[i], static_cast<LPARAM>(colours[i]));
    lb->SetCurSel(1);
    lb->SetFocus();
    lb->UpdateWindow();
    Pump();
    ASSERT_FALSE(owner.drawnStates.empty());
    // Items are 22 high, so y = 33 is the middle of item 1, and x = 10 falls within its swatch.
    EXPECT_EQ(lb->BackingPixel(10, 22 + 11), RGB(0, 160, 0));   // swatch of item 1
    EXPECT_EQ(lb->BackingPixel(150, 22 + 11), RGB(0, 0, 128));  // selected background
    EXPECT_EQ(lb->BackingPixel(150, 11), RGB(255, 255, 255));
    // Three items end at y = 66, so row 70 shows the list's own background.
    EXPECT_EQ(lb->BackingPixel(150, 70), GetSysColor(COLOR_WINDOW));  // below the items
    bool selFocus = false;
    // Compares the whole state, so some drawing must have had selection and focus together with no
    // other flag set.
    for (UINT s : owner.drawnStates) selFocus = selFocus || s == (ODS_SELECTED | ODS_FOCUS);
    EXPECT_TRUE(selFocus);
    owner.RefreshScreen();
    EXPECT_TRUE(owner.ScreenImage().SavePng((qtest::ArtifactDir() / "ctl_ownerdraw_list.png").string()));
    // TearDown closes just the fixture's host, so this second top-level window is destroyed here.
    owner.DestroyWindow();
}

TEST_F(CtlTest, AllBasicKindsRender) {
    Make<Static>("Static", SS_LEFT, Rect{10, 10, 120, 26}, 1, "标签 Label");
    Make<Static>("Static", SS_ETCHEDHORZ, Rect{10, 30, 380, 32}, 2);
    Make<Button>("Button", BS_GROUPBOX, Rect{10, 40, 190, 140}, 3, "分组 Group");
    Make<Button>("Button", BS_AUTOCHECKBOX, Rect{20, 60, 180, 80}, 4, "选择 Check")->SetCheck(1);
    Make<Button>("Button", BS_AUTORADIOBUTTON | WS_GROUP, Rect{20, 85, 180, 105}, 5, "单选 A")->SetCheck(1);
    Make<Button>("Button", BS_AUTORADIOBUTTON, Rect{20, 108, 180, 128}, 6, "单选 B");
    Make<Button>("Button", BS_DEFPUSHBUTTON, Rect{200, 250, 280, 273}, 7, "确定");
    Make<Button>("Button", BS_PUSHBUTTON, Rect{290, 250, 370, 273}, 8, "取消");
    auto* e = Make<Edit>("Edit", 0, Rect{200, 40, 380, 62}, 9);
    // SWP_FRAMECHANGED makes the window work out its frame again, without which the new edge style
    // would not take effect.
    e->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    e->SetWindowText("600000 浦发银行");
    e->SetSel(0, 6);
    auto* cb = Make<ComboBox>("ComboBox", CBS_DROPDOWNLIST, Rect{200, 70, 380, 200}, 10);
    cb->AddString("日线");
    cb->SetCurSel(0);
    auto* lb = Make<ListBox>("ListBox", WS_VSCROLL, Rect{200, 100, 380, 160}, 11);
    for (int i = 0; i < 8; ++i) lb->AddString("项目 " + std::to_string(i));
    lb->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    lb->SetCurSel(2);
    auto* p = Make<Progress>("msctls_progress32", 0, Rect{10, 160, 190, 180}, 12);
    p->SetPos(60);
    Make<Slider>("msctls_trackbar32", TBS_AUTOTICKS, Rect{10, 190, 190, 230}, 13)->SetPos(30);
    // Made directly before the up-down so that UDS_AUTOBUDDY attaches to this edit and not to the
    // one with id 9.
    Make<Edit>("Edit", 0, Rect{200, 170, 280, 192}, 14);
    Make<UpDown>("msctls_updown32", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, Rect{0, 0, 16, 22}, 15);
    // An edit normally hides its selection while it lacks the focus, and the highlight is counted
    // below.
    e->SetFocus();
    Pump();
    host.RefreshScreen();
    int highlighted = 0;  // the selected digits of the edit
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 22; ++y) highlighted += e->BackingPixel(x, y) == GetSysColor(COLOR_HIGHLIGHT);
    // A count is used instead of a single pixel because the digits cover part of the highlighted
    // area.
    EXPECT_GT(highlighted, 100);
    // The group box shows what lies inside it.
    EXPECT_EQ(host.ScreenPixel(30, 66), GetSysColor(COLOR_WINDOW));  // inside the check box
    EXPECT_TRUE(host.ScreenImage().SavePng((qtest::ArtifactDir() / "ctl_basic_kinds.png").string()));
}

}  // namespace
