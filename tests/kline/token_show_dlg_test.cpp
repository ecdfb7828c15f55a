// The shown-marks dialog: eight rows without the decision-signal service,
// eleven with; a click turns the selected row over; 全选 ticks the listed rows;
// OK writes all eleven switches, Cancel nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/user_options.h"
#include "core/globals.h"
#include "kline/marks/token_show_dlg.h"
#include "res/event_mark_art.h"
#include "support/fake_trade_module.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/profile.h"
#include "support/testutil.h"

namespace {

// Each test builds the dialog over its own user.ini and passes plat::modal::Handle a callback
// before DoModal, because DoModal does not return until that callback has pressed a button. Clicks
// change only the dialog's own choice.on array, and OK is what carries it to g_TokenShow and the
// file. Click and Image go through the list control, so the tests work the dialog as a user would,
// and SetUp leaves one switch off so that kept and default values can be told apart.
class TokenShowDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        // The process id keeps two runs of the tests out of each other's directory, and remove_all
        // drops what an earlier run with the same id left behind.
        dir = std::filesystem::temp_directory_path() / ("qova_token_show_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ini = (dir / "user.ini").string();
        for (auto& v : g_TokenShow) v = 1;
        g_TokenShow[9] = 0;  // strategy 2 off
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        // g_TokenShow is global, so the switches go back on for whichever test runs next.
        for (auto& v : g_TokenShow) v = 1;
    }
    // The dialog goes by the list's selection, so the selection is set first and the notification
    // sent after it. A negative row clears the selection and sends the click all the same.
    static void Click(CTokenShowDlg& dlg, int row) {
        auto* list = dlg.ItemAs<plat::ListView>(CTokenShowDlg::kListId);
        for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, LVIS_SELECTED);
        if (row >= 0) list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        plat::NmHdr n{list->GetSafeHwnd(), CTokenShowDlg::kListId, NM_CLICK};
        // SendMessage returns after the dialog has handled the click, so callers can check the
        // result at once.
        dlg.SendMessage(WM_NOTIFY, CTokenShowDlg::kListId, reinterpret_cast<LPARAM>(&n));
    }
    static int Image(CTokenShowDlg& dlg, int row) {
        return dlg.ItemAs<plat::ListView>(CTokenShowDlg::kListId)->GetItemImage(row);
    }
    // Keys count from 1 and the array from 0: TokenShow4 is g_TokenShow[3]. The default "-" tells
    // a key that is absent from one written as 0.
    std::string Key(int n) const { return plat::GetProfileString(ini, "TokenShow", "TokenShow" + std::to_string(n), "-"); }

    std::filesystem::path dir;
    std::string ini;
    plat::modal::Scope modal_;
};

TEST_F(TokenShowDlgTest, WithoutTheSignalServiceEightRowsAndOkKeepsTheHiddenOnes) {
    CTokenShowDlg dlg(nullptr, false, ini);
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* list = dlg.ItemAs<plat::ListView>(CTokenShowDlg::kListId);
        ASSERT_EQ(list->GetItemCount(), 8);
        EXPECT_EQ(list->GetItemText(0, 0), "分析图的信息地雷标识");
        EXPECT_EQ(list->GetItemText(7, 0), "分析图中的交易记录标识");
        EXPECT_EQ(list->GetColumnWidth(0), 180);
        Click(dlg, -1);  // nothing selected: nothing changes
        EXPECT_EQ(dlg.choice.on[0], 1);
        Click(dlg, 3);
        EXPECT_EQ(dlg.choice.on[3], 0);
        EXPECT_EQ(Image(dlg, 3), 0) << "the unticked image";
        Click(dlg, 3);
        // Row 3 has now been clicked three times, 1 to 0 to 1 to 0, so it is off when OK is
        // pressed.
        Click(dlg, 3);
        plat::EventLoop::Get().AdvanceTime(0);
        dlg.RefreshScreen();
        dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "token_show_dialog.png").string());
        ctx.Press(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_TokenShow[3], 0);
    // The fourth value is 0 from the clicks. The tenth is 0 from SetUp although its row is not
    // listed here: OK has to write hidden switches as they were, not as on.
    const char* want[] = {"1", "1", "1", "0", "1", "1", "1", "1", "1", "0", "1"};
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(Key(n), want[n - 1]) << "TokenShow" << n;
}

TEST_F(TokenShowDlgTest, WithTheServiceElevenRowsAndSelectAllTicksThem) {
    CTokenShowDlg dlg(nullptr, true, ini);
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        ASSERT_EQ(dlg.ItemAs<plat::ListView>(CTokenShowDlg::kListId)->GetItemCount(), 11);
        // Row 9 is the switch SetUp turned off, so it is the one row where ticking everything
        // shows a difference.
        EXPECT_EQ(Image(dlg, 9), 0);
        ctx.Press(CTokenShowDlg::kAllId);
        EXPECT_EQ(Image(dlg, 9), 1);
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_TokenShow[9], 0) << "Cancel changes nothing";
    EXPECT_EQ(Key(1), "-") << "and writes nothing";
}

// The frame's command runs the dialog: the rows follow the trading bridge's
// decision-signal service; the images are icons 9165 and 9166.
TEST_F(TokenShowDlgTest, TheCommandListsTheSignalRowsOnlyWithTheService) {
    const std::string home = g_HomePath;
    g_HomePath = dir.string() + "/";
    // Both passes share one directory, so the second reads the file that the first one wrote.
    for (const bool service : {false, true}) {
        SCOPED_TRACE(service);
        FakeTradeModule module;
        module.SetSignalService(service);
        // Neither start value can pass the checks below, so a callback that never ran would be
        // noticed.
        int rows = -1;
        COLORREF ticked = CLR_INVALID;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            // The command builds the dialog itself, so the test can reach it only through the
            // modal context.
            auto* dlg = dynamic_cast<CTokenShowDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            auto* list = dlg->ItemAs<plat::ListView>(CTokenShowDlg::kListId);
            rows = list->GetItemCount();
            // The pixel is taken while the dialog is still up and compared with the icon's same
            // pixel after the command has returned.
            if (const plat::ImageList* images = list->GetImageList(LVSIL_SMALL))
                if (const plat::Bitmap* b = images->Image(1)) ticked = b->GetPixel(7, 11);
            ctx.Press(IDOK);
        });
        RunTokenShowDlg(nullptr);
        EXPECT_EQ(rows, service ? 11 : 8);
        const plat::Icon* icon = EventMarkIcon(kIconTicked);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(ticked, icon->image.GetPixel(7, 11)) << "the ticked image is icon 9166";
        EXPECT_EQ(plat::GetProfileString(g_HomePath + "user.ini", "TokenShow", "TokenShow11", "-"), "1");
    }
    g_HomePath = home;
}

}  // namespace
