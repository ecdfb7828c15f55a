/*
 * Drives the modal L2AccountDlg with scripts and checks what it shows, what it saves to user.ini
 * and the password store, and which pages its links open. A handler queued with
 * plat::modal::Handle runs inside DoModal, so a test queues its handler and the answers to message
 * boxes first, and compares after DoModal returns. The handler copies what it sees into locals,
 * because the dialog's controls are to be read while it is open. Edition and terminal switches are
 * process-wide globals and are set before the dialog object is created.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/config/password_store.h"
#include "app/login/l2_account_dlg.h"
#include "login_fixture.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

using D = L2AccountDlg;

class L2Account : public logintest::LoginTest {
protected:
    void SetUp() override {
        logintest::LoginTest::SetUp();
        // The clock stands still until a test advances it, so paints and timers do not depend on
        // how fast the machine runs.
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
    }
    // Valid inside a handler whose window is this dialog; for another window the dynamic_cast
    // gives null and the dereference is undefined.
    static D& Dlg(plat::ModalContext& ctx) { return *dynamic_cast<D*>(ctx.GetWindow()); }
    // One bool stands for four controls: the name edit decides it, and the other three are
    // expected to agree. A mismatch is reported with the control's id, and the test goes on.
    static bool AccountFieldsShown(D& d) {
        const bool shown = d.IsItemVisible(D::kNameEdit);
        for (UINT id : {D::kPassEdit, D::kNameLabel, D::kPassLabel}) EXPECT_EQ(d.IsItemVisible(id), shown) << id;
        return shown;
    }
    // A point of the dialog's client area in the coordinates of its window image.
    static COLORREF ClientPixel(D& d, int x, int y) {
        // The image starts at the window's corner, not at the client area's. With a client origin
        // 3 right and 25 down of that corner, client point (5, 5) is read at image point (8, 30).
        plat::Point p{x, y};
        d.ClientToScreen(p);
        const plat::Rect wr = d.GetWindowRect();
        return d.ScreenPixel(p.x - wr.left, p.y - wr.top);
    }
    // A control's place in the dialog's client area.
    static plat::Rect ItemRect(D& d, UINT id) {
        plat::Rect r = d.GetDlgItem(id)->GetWindowRect();
        d.ScreenToClient(r);
        return r;
    }
    // The entry's name contains g_AppTitle, so the title must be the same when the dialog saves
    // and when the test loads.
    static std::string PasswordName() { return std::string("HHtthkzN3") + g_AppTitle; }

    plat::modal::Scope scope;
};

TEST_F(L2Account, AnUnknownTypeOpensAsTheFirstAndSavesWithoutAsking) {
    // The combo has three items, 0 to 2, so 5 matches none. The dialog falls back to item 0 and
    // writes that 0 back, while the stored user name survives because the account fields were not
    // in use.
    Home("user.ini", "[L2]\r\nL2Type=5\r\nL2UserName=old\r\n");
    D dlg;
    int sel = -1;
    bool shown = true;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        D& d = Dlg(ctx);
        sel = d.GetItemSel(D::kTypeCombo);
        shown = AccountFieldsShown(d);
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(sel, 0);
    EXPECT_FALSE(shown);
    // The one record is the dialog itself; a message box would have added a second.
    EXPECT_EQ(plat::modal::Records().size(), 1u);  // no question
    EXPECT_EQ(plat::GetProfileString(home.str() + "user.ini", "L2", "L2Type", ""), "0");
    EXPECT_EQ(plat::GetProfileString(home.str() + "user.ini", "L2", "L2UserName", ""), "old");  // as it was
}

TEST_F(L2Account, TheAccountTypeAsksForNameAndPassword) {
    Home("user.ini", "[L2]\r\nL2Type=1\r\n");
    D dlg;
    bool shown = false;
    bool nameFocused = false;
    std::vector<std::string> told;
    std::vector<bool> stillOpen;
    bool passFocusedAfter = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        D& d = Dlg(ctx);
        shown = AccountFieldsShown(d);
        nameFocused = plat::GetFocus() == d.GetDlgItem(D::kNameEdit);
        ctx.Press(IDOK);  // nothing typed
        // Press returns after the box it raised has been answered, so LastText has to be read
        // here, before the next press replaces it.
        told.push_back(plat::modal::LastText());
        stillOpen.push_back(!ctx.Done());
        // The blanks at both ends are there to be trimmed: user.ini is expected to hold
        // "trader01".
        ctx.SetItemText(D::kNameEdit, "  trader01 ");
        ctx.Press(IDOK);  // no password
        told.push_back(plat::modal::LastText());
        stillOpen.push_back(!ctx.Done());
        passFocusedAfter = plat::GetFocus() == d.GetDlgItem(D::kPassEdit);
        ctx.SetItemText(D::kPassEdit, "Pa55-词");
        ctx.Press(IDOK);
    });
    // Two answers for the two refusals, missing name and missing password. The third press finds
    // both fields filled and raises no box. They are queued before DoModal because the handler
    // runs inside it.
    plat::modal::Answer(IDOK);
    plat::modal::Answer(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(nameFocused);
    EXPECT_EQ(told, (std::vector<std::string>{"请输入用户名", "请输入密码"}));
    EXPECT_EQ(stillOpen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(passFocusedAfter);
    for (const plat::ModalRecord& r : plat::modal::Records()) {
        if (r.kind == plat::ModalKind::MessageBox) {
            EXPECT_TRUE(r.style & MB_ICONEXCLAMATION);
        }
    }

    EXPECT_EQ(plat::GetProfileString(home.str() + "user.ini", "L2", "L2Type", ""), "1");
    EXPECT_EQ(plat::GetProfileString(home.str() + "user.ini", "L2", "L2UserName", ""), "trader01");
    // Searching for the ASCII part alone makes the check independent of how the file encodes the
    // Chinese character.
    EXPECT_EQ(ReadHome("user.ini").find("Pa55"), std::string::npos);
    std::string stored;
    // An ASSERT, since comparing the text makes no sense when nothing could be loaded.
    ASSERT_TRUE(LoadStoredPassword(PasswordName(), stored));
    EXPECT_EQ(stored, "Pa55-词");
    std::string name, password;
    int type = -1;
    ReadL2Account(name, password, type);
    EXPECT_EQ(name, "trader01");
    EXPECT_EQ(password, "Pa55-词");
    EXPECT_EQ(type, 1);

    // Reopened with both set: the focus is on the save button, the fields hold them.
    D again;
    bool saveFocused = false;
    std::string shownName;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        D& d = Dlg(ctx);
        saveFocused = plat::GetFocus() == d.GetDlgItem(IDOK);
        shownName = d.GetItemText(D::kNameEdit);
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_TRUE(saveFocused);
    EXPECT_EQ(shownName, "trader01");
}

// With no user.ini written the dialog opens on type 0, fields hidden. The picks 1, 2, 1, 0 then
// give shown, hidden, shown, hidden, so type 1 is entered from both neighbours and left towards
// both.
TEST_F(L2Account, ChangingTheTypeShowsTheFieldsOnlyForTheAccountType) {
    D dlg;
    std::vector<bool> shown;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        D& d = Dlg(ctx);
        shown.push_back(AccountFieldsShown(d));
        for (int t : {1, 2, 1, 0}) {
            d.PickItem(D::kTypeCombo, t);
            shown.push_back(AccountFieldsShown(d));
        }
        d.PickItem(D::kTypeCombo, 2);
        // Type 2 needs no name or password, so this closes the dialog without a message box and no
        // answer is queued.
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(plat::GetProfileString(home.str() + "user.ini", "L2", "L2Type", ""), "2");
    // Cancel keeps what was saved.
    D cancel;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        Dlg(ctx).PickItem(D::kTypeCombo, 1);
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(cancel.DoModal(), IDCANCEL);
    EXPECT_EQ(plat::GetProfileString(home.str() + "user.ini", "L2", "L2Type", ""), "2");
}

TEST_F(L2Account, TheEditionChoosesTheTexts) {
    const struct {
        int hk;
        const char* caption;
        const char* items[3];
    } cases[] = {
        {0, "穹岱汐金融终端设置", {"根据资金帐号自动登录", "输入穹岱汐金融终端帐号", "使用传统行情数据"}},
        {1, "实时港股设置", {"根据交易帐号自动登录", "输入穹岱汐实时港股帐号", "默认显示延时行情"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        g_HKVersion = c.hk;
        // Built inside the loop, after g_HKVersion is set, so that each pass sees the caption and
        // the items of its own edition.
        D dlg;
        std::string caption;
        std::vector<std::string> items;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            D& d = Dlg(ctx);
            caption = d.GetWindowText();
            for (int i = 0; i < d.ItemCount(D::kTypeCombo); ++i) items.push_back(d.ItemString(D::kTypeCombo, i));
            if (c.hk) {
                plat::EventLoop::Get().AdvanceTime(0);
                d.RefreshScreen();
                d.ScreenImage().SavePng((qtest::ArtifactDir() / "l2_account_dialog_hk.png").string());
            }
            ctx.Press(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(items, (std::vector<std::string>{c.items[0], c.items[1], c.items[2]}));
    }
}

TEST_F(L2Account, LinksAndTheNoteByConfiguration) {
    // The two switches act apart: the restricted terminal loses both links but keeps the note, and
    // the extended edition loses the note but keeps the links.
    const struct {
        const char* what;
        int restricted, extVersion;
        bool links, note;
    } cases[] = {
        {"plain", 0, 0, true, true},
        {"restricted terminal", 1, 0, false, true},
        {"extended edition", 0, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are written in each pass, so the value from the row before does not carry
        // over into the next.
        g_RestrictedTerminal = c.restricted;
        g_ExtVersionOn = c.extVersion;
        D dlg;
        bool links[2] = {}, note = false;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            D& d = Dlg(ctx);
            links[0] = d.IsItemVisible(D::kRegisterLink);
            links[1] = d.IsItemVisible(D::kAccountLink);
            note = d.IsItemVisible(D::kNote);
            ctx.Press(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(links[0], c.links);
        EXPECT_EQ(links[1], c.links);
        EXPECT_EQ(note, c.note);
    }
}

TEST_F(L2Account, TheDialogIsPaintedInItsOwnColour) {
    Home("user.ini", "[L2]\r\nL2Type=1\r\nL2UserName=trader01\r\n");
    D dlg;
    COLORREF background = 0, label = 0;
    bool redInNote = false, redInLink = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        D& d = Dlg(ctx);
        plat::EventLoop::Get().AdvanceTime(0);  // the paints
        d.RefreshScreen();
        d.ScreenImage().SavePng((qtest::ArtifactDir() / "l2_account_dialog.png").string());
        background = ClientPixel(d, 5, 5);
        // The right end of the label "登录类型:" (its text is shorter than its place).
        const plat::Rect lr = ItemRect(d, D::kTypeLabel);
        // Rect's right edge is exclusive, so this is the last column but one of the label, beyond
        // its text. It shows the fill behind the label and not a glyph.
        label = ClientPixel(d, lr.right - 2, lr.top + 2);
        // COLORREF keeps red in its low byte, so 0x0000FF is pure red. One exact pixel is enough;
        // blended edge pixels of the text do not count.
        auto anyRed = [&](UINT id) {
            const plat::Rect r = ItemRect(d, id);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (ClientPixel(d, x, y) == 0x0000FF) return true;
            return false;
        };
        redInNote = anyRed(D::kNote);
        redInLink = anyRed(D::kRegisterLink);
        ctx.Press(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(background, D::kBackColour);
    EXPECT_EQ(label, D::kBackColour);
    EXPECT_TRUE(redInNote);
    EXPECT_TRUE(redInLink);
}

TEST_F(L2Account, LinksOpenTheConfiguredPages) {
    const std::string log = home.str() + "opened.txt";
    home.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + log + "\n");
    // The script is started as a program, so its owner needs the execute right as well as read and
    // write.
    std::filesystem::permissions(home / "opener.sh", std::filesystem::perms::owner_all);
    plat::SetDesktopOpener({(home / "opener.sh").string()});
    g_Web_RegisterURL = "http://register.example/";
    g_Web_UserInfoURL = "http://info.example/";
    D dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        D& d = Dlg(ctx);
        // Sends the link notifications straight to the dialog in place of mouse clicks;
        // SendMessage returns once they are handled, so both are done before the cancel.
        d.SendMessage(kUmLinkNotify1, 0, 0);
        d.SendMessage(kUmLinkNotify2, 0, 0);
        ctx.Press(IDCANCEL);
    });
    dlg.DoModal();
    plat::SetDesktopOpener({"xdg-open"});
    std::string text;
    // The opener is a process of its own and may write after the dialog has closed. The loop waits
    // in real time, at most 200 times 10 ms or two seconds, since the virtual clock does not move
    // another process.
    for (int i = 0; i < 200 && text.find("info.example") == std::string::npos; ++i) {
        usleep(10000);
        text = qtest::ReadFile(home / "opened.txt");
    }
    EXPECT_NE(text.find("http://register.example/"), std::string::npos);
    EXPECT_NE(text.find("http://info.example/"), std::string::npos);
}

}  // namespace
