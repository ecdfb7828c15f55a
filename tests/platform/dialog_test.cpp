/*
 * Runs dialogs and property sheets with no one at the screen. For a modal one, a handler or an
 * answer is queued first, because DoModal blocks; the handler then works the controls while the
 * dialog is open. Modeless dialogs are created, given input and pumped step by step, then
 * destroyed by the test. The dialog classes record notifications, values or clicks in members,
 * which tests read afterwards, and some tests also compare single pixels and save pictures. The
 * fixture puts the event loop on virtual time for every test.
 */
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

using namespace plat;

// The values count up from 1001, and the first test spells them out in its expected log: IDC_KIND
// is 1002, IDC_CHECK 1003, IDC_RADIO2 1005 and IDC_LIST 1006. An id inserted in between shifts
// them.
enum : UINT {
    IDC_NAME = 1001,
    IDC_KIND,
    IDC_CHECK,
    IDC_RADIO1,
    IDC_RADIO2,
    IDC_LIST,
    IDC_COUNT,
    IDC_SPIN,
    IDC_PROGRESS,
    IDC_SLIDER,
    IDC_LABEL,
    IDC_GROUP,
    IDC_LISTVIEW,
    IDC_TREE,
    IDC_TAB,
    IDC_DATE,
};

// A dialog of every kind that logs the notifications it receives, "id:code".
class AllKinds : public Dialog {
public:
    std::vector<std::string> log;
    std::string savedName;
    // The start values -2 and -1 are neither an index nor a check state, so a 0 found after the
    // dialog shows that OnOK stored it.
    int savedKind = -2;
    int savedCheck = -1;
    // Makes OnOK return before it saves or ends anything, so the dialog stays open.
    bool okDoesNothing = false;
    // Makes OnOK open a Yes/No box first; any answer but Yes leaves the dialog open and the values
    // unsaved.
    bool askOnOk = false;
    int boxAnswer = 0;

    AllKinds() {
        // The constructor only describes the controls. Their windows exist once the dialog is
        // created, which is why the lists are filled in OnInitDialog.
        DialogTemplate& t = Template();
        t.caption = "全部控件";
        t.size = Size{420, 330};
        DialogLayout lay(t.size.cx);
        auto row = lay.Row(22, {80, 0});
        t.AddStatic(IDC_LABEL, "名称(&N):", row[0]);
        t.AddEdit(IDC_NAME, row[1]);
        row = lay.Row(22, {80, 0});
        // Labels that are never looked up share the id 0xFFFF, which OnCommand leaves out of the
        // log.
        t.AddStatic(0xFFFF, "周期:", row[0]);
        // The height of a combo box takes in its dropped list, hence 120 pixels in a row of 22.
        t.AddCombo(IDC_KIND, Rect{row[1].left, row[1].top, row[1].right, row[1].top + 120});
        Rect g = lay.Row(70);
        t.AddGroupBox(IDC_GROUP, "选项", g);
        // The buttons are placed by offsets from the group box, so they move with it when a row
        // above changes.
        t.AddCheck(IDC_CHECK, "复权(&F)", Rect{g.left + 10, g.top + 18, g.left + 150, g.top + 38});
        t.AddRadio(IDC_RADIO1, "前复权", Rect{g.left + 160, g.top + 18, g.left + 260, g.top + 38}, true);
        t.AddRadio(IDC_RADIO2, "后复权", Rect{g.left + 160, g.top + 42, g.left + 260, g.top + 62}, false);
        row = lay.Row(60, {0, 0});
        t.AddList(IDC_LIST, row[0]);
        t.Add(kind::ListView, IDC_LISTVIEW, "", WS_TABSTOP | WS_BORDER | 0x0001, row[1]);
        row = lay.Row(22, {80, 60, 0});
        t.AddEdit(IDC_COUNT, row[0], ES_NUMBER);
        // Works on the edit added just before it: the 5 that OnInitDialog sets on the up-down is
        // read back from IDC_COUNT in the first test.
        t.AddUpDown(IDC_SPIN, Rect{0, 0, 16, 22});
        t.AddProgress(IDC_PROGRESS, row[2]);
        row = lay.Row(30, {0, 0});
        t.AddSlider(IDC_SLIDER, row[0]);
        t.Add(kind::DateTime, IDC_DATE, "", WS_TABSTOP, Rect{row[1].left, row[1].top, row[1].right, row[1].top + 22});
        t.AddOkCancel();
    }

protected:
    BOOL OnInitDialog() override {
        for (const char* s : {"日线", "周线", "月线"}) AddItemString(IDC_KIND, s);
        SetItemSel(IDC_KIND, 0);
        // The item data is one more than the index, so a test that picks row 1 and reads 2 knows
        // it got the data and not the index.
        AddItemString(IDC_LIST, "上证指数", 1);
        AddItemString(IDC_LIST, "深证成指", 2);
        CheckRadio(IDC_RADIO1, IDC_RADIO2, IDC_RADIO1);
        if (auto* ud = ItemAs<UpDown>(IDC_SPIN)) ud->SetRange(0, 99);
        SetItemInt(IDC_SPIN, 5);
        return Dialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wp, LPARAM lp) override {
        // The low word is the control's id and the high word the notification code, so EN_CHANGE
        // (768) from the name edit is logged as "1001:768". It is logged before the base class
        // acts on it.
        if (LOWORD(wp) != 0xFFFF) log.push_back(std::to_string(LOWORD(wp)) + ":" + std::to_string(HIWORD(wp)));
        return Dialog::OnCommand(wp, lp);
    }
    // Dialog::OnOK is what ends the dialog, so each early return keeps it open. The values are
    // copied before that call, because the controls are gone by the time DoModal returns to the
    // test.
    void OnOK() override {
        if (okDoesNothing) return;
        if (askOnOk) {
            boxAnswer = MessageBox(this, "确实要保存吗?", "提示", MB_YESNO);
            if (boxAnswer != IDYES) return;
        }
        savedName = GetItemText(IDC_NAME);
        savedKind = GetItemSel(IDC_KIND);
        savedCheck = IsChecked(IDC_CHECK);
        Dialog::OnOK();
    }
};

// Shared setup for the dialog tests. The modal scope is a member, so it spans the whole test,
// including scripts queued before DoModal and records read after it.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
    }
    // Handles what is waiting without moving the virtual clock. Call it after simulated input and
    // before checking its effect.
    void Pump() { loop->AdvanceTime(0); }
    static std::string Joined(const std::vector<std::string>& v) {
        std::string s;
        for (auto& e : v) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    EventLoop* loop = nullptr;
    modal::Scope script;
};

TEST_F(DialogTest, ScriptDrivesEveryKindByIdAndOkReadsTheValues) {
    // The locals declared here carry results out of the handler, which runs inside DoModal and is
    // the last chance to look at the controls.
    AllKinds dlg;
    std::string order;
    bool sawComplexKinds = false;
    modal::Handle([&](ModalContext& ctx) {
        auto* d = static_cast<AllKinds*>(ctx.GetWindow());
        sawComplexKinds = d->GetDlgItem(IDC_LISTVIEW) && d->GetDlgItem(IDC_DATE);
        // Drops what was logged while the dialog was being set up, so that the order below holds
        // only the scripted actions.
        d->log.clear();
        // Type into the edit as a user would: it has the focus from the start.
        EXPECT_EQ(GetFocus(), d->GetDlgItem(IDC_NAME));
        input::TypeText("平安");
        // The typed characters must arrive before the next pick, or their notifications would come
        // later in the log than expected.
        ctx.Pump();
        EXPECT_TRUE(d->PickItem(IDC_KIND, 2));
        EXPECT_TRUE(d->ClickItem(IDC_CHECK));
        EXPECT_TRUE(d->ClickItem(IDC_RADIO2));
        EXPECT_TRUE(d->PickItem(IDC_LIST, 1));
        EXPECT_EQ(d->ItemData(IDC_LIST, d->GetItemSel(IDC_LIST)), 2);
        EXPECT_EQ(d->GetItemInt(IDC_COUNT), 5);  // the up-down's buddy
        // Taken before the click on OK, whose own command would otherwise end up in the string
        // too.
        order = Joined(d->log);
        EXPECT_TRUE(d->ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(sawComplexKinds);
    // EN_UPDATE/EN_CHANGE per character, CBN_SELCHANGE, two BN_CLICKED, LBN_SELCHANGE.
    EXPECT_EQ(order, "1001:1024 1001:768 1001:1024 1001:768 1002:1 1003:0 1005:0 1006:1");
    EXPECT_EQ(dlg.savedName, "平安");
    EXPECT_EQ(dlg.savedKind, 2);
    EXPECT_EQ(dlg.savedCheck, BST_CHECKED);
    // DoModal has destroyed the window by now; only the C++ object and its saved members remain.
    EXPECT_FALSE(dlg.IsWindow());
    auto rec = modal::Records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, ModalKind::Dialog);
    EXPECT_EQ(rec[0].caption, "全部控件");
    EXPECT_EQ(rec[0].answer, IDOK);
}

TEST_F(DialogTest, OkHandlerAsksAMessageBoxAndTheScriptAnswersBoth) {
    AllKinds dlg;
    dlg.askOnOk = true;
    modal::Handle([](ModalContext& ctx) {
        auto* d = static_cast<AllKinds*>(ctx.GetWindow());
        d->SetItemText(IDC_NAME, "版面一");
        ctx.Key(VK_RETURN);  // Enter: OK, whose handler asks
    });
    // Scripts are used in the order they were queued: the handler goes to the dialog, and this
    // answer to the box that its OnOK opens while the handler's Enter is being processed.
    modal::Answer(IDYES);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.boxAnswer, IDYES);
    EXPECT_EQ(dlg.savedName, "版面一");
    auto rec = modal::Records();
    ASSERT_EQ(rec.size(), 2u);
    // Records stand in the order the windows opened, not the order they were answered: the dialog
    // comes first although its box is closed before it.
    EXPECT_EQ(rec[0].kind, ModalKind::Dialog);
    EXPECT_EQ(rec[1].kind, ModalKind::MessageBox);
    EXPECT_TRUE(modal::WasShown("确实要保存吗?"));
    EXPECT_EQ(rec[0].answer, IDOK);
}

TEST_F(DialogTest, DialogWhoseOkDoesNothingStaysOpenOnEnter) {
    AllKinds dlg;
    dlg.okDoesNothing = true;
    bool openAfterEnter = false;
    modal::Handle([&](ModalContext& ctx) {
        ctx.Key(VK_RETURN);
        openAfterEnter = !ctx.Done() && ctx.GetWindow()->IsWindowVisible();
        // Esc is what lets DoModal return here; OnOK never ends this dialog, so without it the
        // script would leave the dialog open.
        ctx.Key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(modal::Warnings().empty());
}

TEST_F(DialogTest, PlainAnswerPressesTheButton) {
    AllKinds dlg;
    modal::Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.savedKind, 0);  // OnOK ran
}

// Navigation: Tab through the stops, arrows inside a radio group, and the
// dialog's own pre-translation first.
class NavDialog : public Dialog {
public:
    int f5 = 0;
    NavDialog() {
        DialogTemplate& t = Template();
        t.size = Size{300, 200};
        t.AddEdit(11, Rect{10, 10, 200, 32});
        t.AddRadio(12, "甲", Rect{10, 40, 100, 60}, true);
        t.AddRadio(13, "乙", Rect{10, 60, 100, 80}, false);
        t.AddRadio(14, "丙", Rect{10, 80, 100, 100}, false);
        // WS_GROUP starts a new group here, which closes the radio group at 14. The arrow keys
        // therefore go round 12, 13 and 14 and do not reach this check box.
        t.AddCheck(15, "&Keep", Rect{10, 110, 100, 130}, WS_GROUP);
        // Disabled so that Tab has something to skip and ClickItem something to refuse.
        t.AddButton(16, "Disabled", Rect{110, 110, 200, 130}, WS_DISABLED);
        t.AddOkCancel();
    }
    bool PreTranslateMessage(Msg& m) override {
        // The dialog's own keys come before the navigation; F5 and Tab+F5 style keys.
        if (m.message == WM_KEYDOWN && m.wParam == VK_F5) {
            ++f5;
            // True means the key is used up, so the base class does not get to see it.
            return true;
        }
        return Dialog::PreTranslateMessage(m);
    }
};

// One dialog is carried through all the steps, and each starts from the focus and check marks the
// last one left. A step added or removed in the middle changes what the later ones should expect.
TEST_F(DialogTest, KeyboardNavigation) {
    NavDialog dlg;
    // The style has to be set before CreateModeless, which builds the window from the template.
    dlg.Template().style |= WS_VISIBLE;
    ASSERT_TRUE(dlg.CreateModeless());
    Pump();
    // Looks up the focus anew at each call and gives 0 when no window has it.
    auto focusId = [] { return GetFocus() ? GetFocus()->GetDlgCtrlID() : 0u; };
    EXPECT_EQ(focusId(), 11u);
    input::KeyPress(VK_TAB);
    Pump();
    EXPECT_EQ(focusId(), 12u);  // the group's tab stop
    // Keys go to the focus window of the moment they are pressed: one at a time.
    input::KeyPress(VK_DOWN);
    Pump();
    input::KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(focusId(), 14u);
    EXPECT_EQ(dlg.GetCheckedRadio(12, 14), 14u);  // arrows check auto radio buttons
    input::KeyPress(VK_DOWN);  // round within the group
    Pump();
    EXPECT_EQ(focusId(), 12u);
    input::KeyPress(VK_TAB);
    Pump();
    EXPECT_EQ(focusId(), 15u);
    input::KeyPress(VK_TAB);  // the disabled button is skipped
    Pump();
    EXPECT_EQ(focusId(), static_cast<UINT>(IDOK));
    // Shift is held around the Tab, which then goes backwards: from OK over the disabled 16 to 15.
    input::KeyDown(VK_SHIFT);
    input::KeyPress(VK_TAB);
    input::KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(focusId(), 15u);
    // The third arrow press, which wrapped round to 12, also checked it; tabbing away left it
    // checked.
    EXPECT_EQ(dlg.GetCheckedRadio(12, 14), 12u);
    // Tab back into the radio group lands on the checked one.
    dlg.CheckRadio(12, 14, 13);
    // Starting again from the edit, one Tab enters the group. It must land on 13, which was just
    // checked, and not on 12, the first of the group.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(11));
    input::KeyPress(VK_TAB);
    Pump();
    EXPECT_EQ(focusId(), 13u);
    // Alt+K is the check box's mnemonic.
    input::KeyDown(VK_MENU);
    input::KeyPress('K');
    input::KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(dlg.IsChecked(15), BST_CHECKED);
    input::KeyPress(VK_F5);
    Pump();
    EXPECT_EQ(dlg.f5, 1);
    // Esc on a modeless dialog ends (hides) it with Cancel.
    input::KeyPress(VK_ESCAPE);
    Pump();
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), IDCANCEL);
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Ending a modeless dialog only hides it, so the window is still there and the test has to
    // destroy it.
    dlg.DestroyWindow();
}

// This dialog is created without WS_VISIBLE and gets no input; the helpers are called directly.
TEST_F(DialogTest, DefaultButtonAndTheItemHelpers) {
    NavDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless());
    ASSERT_NE(dlg.ItemAs<Button>(16), nullptr);
    EXPECT_EQ(dlg.GetDefID(), static_cast<UINT>(IDOK));
    // There is one default button at a time: giving the role to 16 must turn OK back into a plain
    // push button. The mask picks the button type out of the other style bits.
    dlg.SetDefID(16);
    EXPECT_EQ(dlg.ItemAs<Button>(16)->GetButtonStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(dlg.ItemAs<Button>(IDOK)->GetButtonStyle() & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_FALSE(dlg.ClickItem(16));  // disabled
    EXPECT_TRUE(dlg.EnableItem(16));
    struct Case {
        const char* text;
        bool ok;
        // The whole text has to be a number: "12a" gives 0 and not 12. Since 0 is also a valid
        // value, only the flag tells a failure from a real zero.
        int value;
    } cases[] = {{"42", true, 42}, {"-7", true, -7}, {"", false, 0}, {"12a", false, 0}};
    for (const auto& c : cases) {
        dlg.SetItemText(11, c.text);
        // Starts as the opposite of the expected result, so the check fails if GetItemInt leaves
        // the flag untouched.
        bool ok = !c.ok;
        EXPECT_EQ(dlg.GetItemInt(11, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_TRUE(dlg.ShowItem(15, false));
    EXPECT_FALSE(dlg.IsItemVisible(15));
    // No control has the id 999: the helpers must answer with an empty text or false.
    EXPECT_EQ(dlg.GetItemText(999), "");
    EXPECT_FALSE(dlg.CheckItem(999, 1));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, DialogUnitsFollowTheFont) {
    Dialog dlg;
    dlg.Template().size = Size{100, 50};
    dlg.Template().dialogUnits = true;
    dlg.Template().AddButton(IDOK, "OK", Rect{4, 8, 54, 22});
    ASSERT_TRUE(dlg.CreateModeless());
    Size b = dlg.BaseUnits();
    EXPECT_EQ(b.cx, 6);  // half a 12-pixel character: Latin in the dialog font
    // A horizontal dialog unit is a quarter of the base width. With a base of 6, the 100 units
    // become 150 pixels, and the button's left edge at 4 units lands at 6.
    EXPECT_EQ(dlg.GetClientRect().Width(), 100 * b.cx / 4);
    // The button must have been placed by the same conversion that MapDialogRect offers to
    // callers.
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetRectInParent(), dlg.MapDialogRect(Rect{4, 8, 54, 22}));
    dlg.DestroyWindow();
}

// The title row: non-client messages reach the dialog, which paints into it.
class CaptionDialog : public Dialog {
public:
    // The title row messages that led to painting, in order of arrival.
    std::vector<UINT> nc;
    // Set each time the title row is painted, so a test has to pump once before it uses this.
    Rect button;
    int clicks = 0;
    CaptionDialog() {
        Template().caption = "标题按钮";
        Template().size = Size{240, 80};
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_NCPAINT || msg == WM_NCACTIVATE) {
            // The base class paints the title row first; drawn earlier, the button would be
            // covered by it.
            LRESULT r = Dialog::WindowProc(msg, wp, lp);
            Rect c = CaptionRect();
            // The button is 50 pixels wide, ends 30 before the right end of the title row and
            // keeps 2 pixels clear above and below.
            button = Rect{c.right - 80, c.top + 2, c.right - 30, c.bottom - 2};
            // A window DC is needed because the title row lies outside the client area. It must be
            // released after drawing.
            Dc* dc = GetWindowDC();
            dc->FillSolidRect(button, RGB(255, 128, 0));
            ReleaseDC(dc);
            nc.push_back(msg);
            return r;
        }
        if (msg == WM_NCLBUTTONDOWN) {
            Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            if (button.Contains(p)) {
                ++clicks;
                // A press on the button stops here; elsewhere in the title row it goes on to the
                // usual handling by the base class.
                return 0;
            }
        }
        return Dialog::WindowProc(msg, wp, lp);
    }
};

TEST_F(DialogTest, DrawnTitleRowGetsNonClientMessages) {
    CaptionDialog dlg;
    dlg.Template().style |= WS_VISIBLE;
    ASSERT_TRUE(dlg.CreateModeless());
    Pump();
    ASSERT_FALSE(dlg.CaptionRect().IsEmpty());
    EXPECT_FALSE(dlg.nc.empty());
    // Hit tests and clicks take screen coordinates, while the button and ScreenPixel use the
    // window's own, so the window's corner is added for the former.
    const Rect wr = dlg.GetWindowRect();
    const Point mid{(dlg.button.left + dlg.button.right) / 2, (dlg.button.top + dlg.button.bottom) / 2};
    EXPECT_EQ(dlg.ScreenPixel(mid.x, mid.y), RGB(255, 128, 0));
    // The button is only painted, not a window, so the hit test still reports the title row. That
    // is why a press on it arrives as WM_NCLBUTTONDOWN.
    EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(wr.left + mid.x, wr.top + mid.y)), HTCAPTION);
    input::Click(VK_LBUTTON, Point{wr.left + mid.x, wr.top + mid.y});
    Pump();
    EXPECT_EQ(dlg.clicks, 1);
    dlg.RefreshScreen();
    EXPECT_TRUE(dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "dialog_caption_button.png").string()));
    // The close box is Cancel.
    Rect cb = dlg.CloseBoxRect();
    EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(wr.left + (cb.left + cb.right) / 2, wr.top + cb.top + 3)),
              HTCLOSE);
    // This is the command a close box sends; it must end the dialog with Cancel, as Esc does.
    dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    Pump();
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), IDCANCEL);
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Property sheets

class Page : public PropertyPage {
public:
    // One log shared by all pages of a sheet, so it shows the order of calls across them. It
    // belongs to the test and must outlive the pages.
    std::vector<std::string>* log;
    std::string name;
    // Makes OnKillActive refuse. The attempt is logged all the same, so a refused leave shows up
    // as ":leave" too.
    bool refuseLeave = false;
    // The base class is built before the members, so the template has to come from a static
    // function and from the title argument, as name does not exist yet.
    Page(std::string title, std::vector<std::string>* l) : PropertyPage(Tpl(title)), log(l), name(title) {}
    static DialogTemplate Tpl(const std::string& title) {
        DialogTemplate t;
        t.caption = title;
        t.size = Size{200, 80};
        t.AddEdit(2001, Rect{10, 10, 150, 32});
        return t;
    }
    BOOL OnInitDialog() override {
        log->push_back(name + ":init");
        return PropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        log->push_back(name + ":active");
        return TRUE;
    }
    BOOL OnKillActive() override {
        log->push_back(name + ":leave");
        return !refuseLeave;
    }
    // Neither handler calls the base class; each just records that the sheet asked this page.
    void OnOK() override { log->push_back(name + ":ok"); }
    void OnCancel() override { log->push_back(name + ":reset"); }
};

TEST_F(DialogTest, PropertySheetPagesStartApplyAndOk) {
    std::vector<std::string> log;
    Page a("常规", &log), b("高级", &log), c("其他", &log);
    PropertySheet sheet("设置", nullptr, 1);
    // The sheet works on the page objects themselves, so the script can change and check a, b and
    // c directly.
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
    sheet.ShowApplyButton(true);
    modal::Handle([&](ModalContext& ctx) {
        auto* s = static_cast<PropertySheet*>(ctx.GetWindow());
        EXPECT_EQ(s->GetActiveIndex(), 1);  // the start page
        EXPECT_FALSE(s->IsItemEnabled(ID_APPLY_NOW));
        // A change on the page is what enables Apply; applying it disables the button again.
        b.SetModified();
        EXPECT_TRUE(s->IsItemEnabled(ID_APPLY_NOW));
        // Apply asks the active page to leave and then calls its OnOK, which logs "高级:leave 高级:ok"
        // without turning the page.
        EXPECT_TRUE(s->ClickItem(ID_APPLY_NOW));
        EXPECT_FALSE(s->IsItemEnabled(ID_APPLY_NOW));
        // A page that refuses to be left keeps the sheet where it is.
        b.refuseLeave = true;
        // Logs one more "高级:leave", the refused one. The tab click further down logs the next, and
        // only then is the first page created and made active.
        EXPECT_FALSE(s->SetActivePage(0));
        EXPECT_EQ(s->GetActiveIndex(), 1);
        b.refuseLeave = false;
        // Clicking a tab turns to it.
        Rect t = s->TabRect(0);
        Point p{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
        // Tab rectangles are in the sheet's client coordinates and clicks in screen coordinates;
        // the call converts p in place.
        s->ClientToScreen(p);
        input::Click(VK_LBUTTON, p);
        ctx.Pump();
        EXPECT_EQ(s->GetActivePage(), &a);
        EXPECT_TRUE(a.IsWindowVisible());
        EXPECT_FALSE(b.IsWindowVisible());
        s->RefreshScreen();
        s->ScreenImage().SavePng((qtest::ArtifactDir() / "dialog_property_sheet.png").string());
        // Separates what OK does from all before it. After the mark, the active page is asked to
        // leave, then the OnOK of both created pages runs in page order, including the one now
        // hidden.
        log.push_back("--");
        ctx.Press(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The third page was never shown: it is neither created nor asked.
    EXPECT_EQ(Joined(log),
              "高级:init 高级:active 高级:leave 高级:ok 高级:leave 高级:leave 常规:init 常规:active -- 常规:leave 常规:ok "
              "高级:ok");
    EXPECT_EQ(modal::Records().at(0).kind, ModalKind::PropertySheet);
}

// A combo box and multi-line edits that ask for a vertical scroll bar. Every
// point is in the control's window coordinates.
class ScrollKinds : public Dialog {
public:
    enum : UINT { kList = 2001, kEditCombo, kShortEdit, kLongEdit };
    // Edit size in pixels. With the 2-pixel edge and a bar of 16, the bar starts at x = 200 - 2 -
    // 16 = 182.
    static constexpr int kEditW = 200, kEditH = 80;  // edits: 2-pixel client edge, bar 16 wide

    ScrollKinds() {
        DialogTemplate& t = Template();
        t.caption = "滚动条";
        t.size = Size{440, 200};
        t.AddCombo(kList, Rect{10, 10, 170, 130}, CBS_DROPDOWNLIST);
        t.AddCombo(kEditCombo, Rect{190, 10, 350, 130}, CBS_DROPDOWN);
        t.AddEdit(kShortEdit, Rect{10, 50, 10 + kEditW, 50 + kEditH}, WS_VSCROLL | ES_MULTILINE);
        t.AddEdit(kLongEdit, Rect{220, 50, 220 + kEditW, 50 + kEditH}, WS_VSCROLL | ES_MULTILINE);
    }

protected:
    BOOL OnInitDialog() override {
        for (const char* s : {"日线", "周线", "月线"}) AddItemString(kList, s);
        SetItemSel(kList, 0);
        SetItemText(kEditCombo, "600000");
        // One line fits easily, so this edit has a bar but nothing to scroll.
        SetItemText(kShortEdit, "一行");
        std::string lines;
        // Every line ends in a line break, the last one too, so the edit holds 31 lines, the last
        // of them empty. The expected bottom position below counts on this.
        for (int i = 0; i < 30; ++i) lines += "第" + std::to_string(i) + "行\r\n";
        SetItemText(kLongEdit, lines);
        return Dialog::OnInitDialog();
    }
};

TEST_F(DialogTest, ComboFieldAndMultiLineEditPaintNoBlackScrollStrip) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), white = RGB(255, 255, 255);
    ScrollKinds dlg;
    dlg.Template().style |= WS_VISIBLE;
    ASSERT_TRUE(dlg.CreateModeless());
    Pump();
    dlg.RefreshScreen();
    ASSERT_TRUE(dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "dialog_scroll_strips.png").string()));

    // A closed combo box keeps its whole width: the drop button sits at the right
    // end of the field and the sunken frame closes the field there.
    for (UINT id : {UINT(ScrollKinds::kList), UINT(ScrollKinds::kEditCombo)}) {
        Window* cb = dlg.GetDlgItem(id);
        ASSERT_NE(cb, nullptr);
        // With w = 160 the samples below lie at x = 154 in the drop button, at 159 and 158 in the
        // two rings of the frame, and at 134 in the field.
        const int w = cb->GetRectInParent().Width(), h = cb->GetRectInParent().Height();
        EXPECT_EQ(w, 160);
        EXPECT_EQ(cb->GetClientRect(), (Rect{0, 0, w, h})) << id;
        EXPECT_EQ(cb->ScreenPixel(w - 6, 4), face) << id;                     // inside the drop button
        EXPECT_EQ(cb->ScreenPixel(w - 1, h / 2), white) << id;                // outer frame, right side
        EXPECT_EQ(cb->ScreenPixel(w - 2, h / 2), GetSysColor(COLOR_3DLIGHT)) << id;  // inner frame
        // The field left of it (the drop-down list has the focus and shows its choice selected).
        EXPECT_EQ(cb->ScreenPixel(w - 26, 4), GetSysColor(id == ScrollKinds::kList ? COLOR_HIGHLIGHT : COLOR_WINDOW))
            << id;
    }

    // The edits keep their bar: bar x 182..197, y 2..77; arrows 16 high; the track's
    // light dither is white where x + y is even.
    const int bx = ScrollKinds::kEditW - 2 - 16, glyphX = bx + 8, upGlyphY = 2 + 8;
    Window* shortEdit = dlg.GetDlgItem(ScrollKinds::kShortEdit);
    Window* longEdit = dlg.GetDlgItem(ScrollKinds::kLongEdit);
    ASSERT_TRUE(shortEdit && longEdit);
    for (Window* e : {shortEdit, longEdit}) {
        // Both edits must show the arrow buttons whether or not there is anything to scroll.
        EXPECT_EQ(e->ScreenPixel(bx + 4, 5), face);                                  // up arrow button
        EXPECT_EQ(e->ScreenPixel(bx + 4, ScrollKinds::kEditH - 6), face);            // down arrow button
        EXPECT_EQ(e->ScreenPixel(bx - 1, 40), GetSysColor(COLOR_WINDOW));            // text area beside it
    }
    // Nothing to scroll: grey arrows and a bare track.
    EXPECT_EQ(shortEdit->ScreenPixel(glyphX, upGlyphY), GetSysColor(COLOR_GRAYTEXT));
    // 190 + 40 is even, so this pixel of the dither is white; its neighbour at 191 has the face
    // colour. A plain or black strip would fail one of the two.
    EXPECT_EQ(shortEdit->ScreenPixel(190, 40), white);
    EXPECT_EQ(shortEdit->ScreenPixel(191, 40), face);
    EXPECT_EQ(shortEdit->ScreenPixel(190, 22), white);  // where a thumb would start
    // Thirty lines: black arrows and a thumb at the top of the track (y 18..).
    EXPECT_EQ(longEdit->ScreenPixel(glyphX, upGlyphY), GetSysColor(COLOR_BTNTEXT));
    // 190 + 22 is even, so a bare track would be white here; the face colour shows that the thumb
    // covers it.
    EXPECT_EQ(longEdit->ScreenPixel(190, 22), face);
    EXPECT_EQ(longEdit->ScreenPixel(190, 56), white);  // track below the thumb

    // The bar scrolls: the down arrow by a line, then the track below the thumb by a page.
    EXPECT_EQ(longEdit->SendMessage(EM_GETFIRSTVISIBLELINE), 0);
    const Rect wr = longEdit->GetWindowRect();
    // The down arrow covers y 62 to 77, and this click lands at 70.
    input::Click(VK_LBUTTON, Point{wr.left + glyphX, wr.top + ScrollKinds::kEditH - 10});
    Pump();
    EXPECT_EQ(longEdit->SendMessage(EM_GETFIRSTVISIBLELINE), 1);
    // Lets the double-click time pass, so that the next press nearby counts as a new click.
    loop->AdvanceTime(kDoubleClickTimeMs + 100);
    // At y = 58, just above the down arrow and below the thumb, which is still near the top.
    input::Click(VK_LBUTTON, Point{wr.left + glyphX, wr.top + ScrollKinds::kEditH - 22});
    Pump();
    // The arrow click had already moved the text by one line, which is taken off to get the page
    // alone.
    const int page = static_cast<int>(longEdit->SendMessage(EM_GETFIRSTVISIBLELINE)) - 1;
    EXPECT_GT(page, 1);
    const int lineH = dynamic_cast<Control*>(longEdit)->GetFont()->GetTextMetrics().tmHeight;
    // A page is the number of whole lines between the two edges: 76 pixels divided by the line
    // height, so lines of 12 would give 6. The lower bound of 1 avoids a division by zero.
    EXPECT_EQ(page, (ScrollKinds::kEditH - 4) / std::max(1, lineH));
    // The program's own scroll code does the same.
    longEdit->SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(longEdit->SendMessage(EM_GETFIRSTVISIBLELINE), 0);
    longEdit->SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(longEdit->SendMessage(EM_GETFIRSTVISIBLELINE), 31 - (page));
    Pump();
    dlg.RefreshScreen();
    EXPECT_EQ(longEdit->ScreenPixel(190, 22), white);  // the thumb left the top
    dlg.DestroyWindow();
}

// Without a start index the sheet opens on its first page. Cancel resets that page without asking
// it to leave, and the second page, never shown, is neither created nor reset.
TEST_F(DialogTest, PropertySheetCancelResetsShownPages) {
    std::vector<std::string> log;
    Page a("一", &log), b("二", &log);
    PropertySheet sheet("设置");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    modal::Answer(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(Joined(log), "一:init 一:active 一:reset");
}

}  // namespace
