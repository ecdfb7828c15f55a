// The small dialogs, answered by the modal script.
#include "controls/small_dialogs.h"

#include <gtest/gtest.h>

#include "core/globals.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/sysmetrics.h"

namespace {

// Runs each small dialog through DoModal and checks what it showed and what it handed back.
// DoModal returns only when the dialog has closed, so the script must be set beforehand; its
// handler runs while the dialog is open and reads items, moves the virtual clock or presses
// buttons. Values go in through public members and are read from the same members afterwards.
// Handlers store what they saw in locals of the test, which outlive the call.
class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        // The countdown of the timed dialog runs on this clock, so a handler can let seconds pass
        // with AdvanceTime.
        loop->UseVirtualTime(1700000000000);
    }
    plat::EventLoop* loop = nullptr;
    // Belongs to one test, so Records()[0] is the first dialog of that test.
    plat::modal::Scope scope;
};

// With seconds = 1 the first tick brings the counter to 0 and closes the dialog. The result is
// IDOK although nothing was pressed.
TEST_F(SmallDialogsTest, TimedMessageWithOneSecondClosesAfterOneTick) {
    TimedMessageDlg dlg;
    dlg.message = "与主站的连接已断开";
    dlg.seconds = 1;
    std::string before, after, title;
    bool done = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // The countdown label is still blank when the dialog opens; a number appears with the
        // first tick.
        before = ctx.ItemText(TimedMessageDlg::kCountdownId);
        title = ctx.GetWindow()->GetWindowText();
        loop->AdvanceTime(1000);
        // Asked right after the tick and before the handler returns. The item text can still be
        // read once the dialog is done.
        done = ctx.Done();
        after = ctx.ItemText(TimedMessageDlg::kCountdownId);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(before, "");
    EXPECT_TRUE(done);
    EXPECT_EQ(after, "0秒");
    EXPECT_EQ(title, g_AppTitle);
    // COLORREF has red in the low byte, so this is pure red. The label belongs to the dialog
    // object and can be asked after the window has closed.
    EXPECT_EQ(dlg.MessageLabel().TextColor(), 0x0000FFu);
}

// seconds is left at its default of 60, so the first tick shows 59.
TEST_F(SmallDialogsTest, TimedMessageCountsDownFromSixty) {
    TimedMessageDlg dlg;
    dlg.message = "x";
    std::string first;
    bool openAfterTwo = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        loop->AdvanceTime(1000);
        first = ctx.ItemText(TimedMessageDlg::kCountdownId);
        loop->AdvanceTime(1000);
        openAfterTwo = !ctx.Done();
        // The dialog would go on for another 58 seconds, so the handler has to close it.
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(first, "59秒");
    EXPECT_TRUE(openAfterTwo);
    // The member is the running counter: two ticks have taken it from 60 to 58, and closing early
    // leaves it there.
    EXPECT_EQ(dlg.seconds, 58);
}

// Covers both directions of the check box: its start value comes from the member, and OK writes
// the state back into it.
TEST_F(SmallDialogsTest, PromptExchangesTheCheckBoxAndCanHideIt) {
    PromptDlg dlg;
    dlg.message = "是否保存当前版面?";
    dlg.checkText = "下次不再提示";
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.ItemText(PromptDlg::kMessageId), "是否保存当前版面?");
        EXPECT_TRUE(ctx.Item(PromptDlg::kCheckId)->IsWindowVisible());
        ctx.Press(PromptDlg::kCheckId);  // checked by default: now off
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The press inside the handler turned the box off, and this reads the value exchanged on OK.
    EXPECT_FALSE(dlg.check);

    PromptDlg hidden;
    // The box still exists as an item when hidden, so the handler can ask for its visibility.
    hidden.showCheck = FALSE;
    bool visible = true;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        visible = ctx.Item(PromptDlg::kCheckId)->IsWindowVisible();
        ctx.Press(IDOK);
    });
    hidden.DoModal();
    EXPECT_FALSE(visible);
    // No caption was set, so this is the default one, as recorded for the first of the two
    // dialogs.
    EXPECT_EQ(plat::modal::Records()[0].caption, "提示");
}

// Mode 1 is red and mode 2 green. Mode 0 and a value without a colour, here 7, both give the
// system's window text colour.
TEST_F(SmallDialogsTest, ColorPromptColoursByMode) {
    struct Case {
        int mode;
        COLORREF colour;
    } cases[] = {{0, plat::GetSysColor(COLOR_WINDOWTEXT)}, {1, 0x0000FF}, {2, 0x008000}, {7, plat::GetSysColor(COLOR_WINDOWTEXT)}};
    for (const Case& c : cases) {
        ColorPromptDlg dlg;
        dlg.caption = "风险提示";
        dlg.message = "本功能需要登录";
        dlg.colorMode = c.mode;
        std::string title, text;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            title = ctx.GetWindow()->GetWindowText();
            text = ctx.ItemText(ColorPromptDlg::kMessageId);
            // Cancel closes the dialog without affecting the colour, which is read from the label
            // after DoModal.
            ctx.Press(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(title, "风险提示");
        EXPECT_EQ(text, "本功能需要登录");
        EXPECT_EQ(dlg.Label().TextColor(), c.colour) << "mode " << c.mode;
    }
}

// The old text must appear in the edit before it is replaced; OK then copies the new content into
// dlg.text.
TEST_F(SmallDialogsTest, TextInputReturnsTheEditText) {
    TextInputDlg dlg;
    dlg.caption = "新建板块";
    dlg.prompt = "板块名称";
    dlg.text = "旧名";
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.GetWindow()->GetWindowText(), "新建板块");
        EXPECT_EQ(ctx.ItemText(TextInputDlg::kPromptId), "板块名称");
        EXPECT_EQ(ctx.ItemText(TextInputDlg::kEditId), "旧名");
        ctx.SetItemText(TextInputDlg::kEditId, "我的板块");
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.text, "我的板块");
}

TEST_F(SmallDialogsTest, PathInputBrowseButtonOnlyWhenAskedAndCancelKeepsTheText) {
    // Uses the defaults, with showBrowse not set, so the button is expected to be hidden.
    PathInputDlg off;
    bool shown = true;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        shown = ctx.Item(PathInputDlg::kBrowseId)->IsWindowVisible();
        ctx.Press(IDOK);
    });
    off.DoModal();
    EXPECT_FALSE(shown);

    // The same browse button is pressed twice in one run, first with a cancelled file dialog and
    // then with a chosen file.
    PathInputDlg on;
    on.showBrowse = TRUE;
    on.text = "/home/user/a.txt";
    on.fileFilter = "文本文件 (*.txt)|*.txt||";
    std::string afterCancel, afterPick;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        EXPECT_TRUE(ctx.Item(PathInputDlg::kBrowseId)->IsWindowVisible());
        ctx.Press(PathInputDlg::kBrowseId);  // the file dialog is cancelled
        // The edit is reached by the id that TextInputDlg declares. Cancelling the file dialog
        // must leave its content alone.
        afterCancel = ctx.ItemText(TextInputDlg::kEditId);
        ctx.Press(PathInputDlg::kBrowseId);  // now a file is chosen
        afterPick = ctx.ItemText(TextInputDlg::kEditId);
        ctx.Press(IDOK);
    });
    // The script is used up in the order it was written: the handler above takes the path dialog,
    // this answer the first file dialog and the next line the second.
    plat::modal::Answer(IDCANCEL);
    plat::modal::AnswerPath("/tmp/export.txt");
    EXPECT_EQ(on.DoModal(), IDOK);
    EXPECT_EQ(afterCancel, "/home/user/a.txt");
    EXPECT_EQ(afterPick, "/tmp/export.txt");
    // The chosen path reaches the member through the edit when OK is pressed.
    EXPECT_EQ(on.text, "/tmp/export.txt");
}

}  // namespace
