/*
 * Opens message boxes with no user present and checks what comes back. A test first queues an
 * answer or a handler with the modal layer, then calls MessageBox, which returns only once the box
 * is answered, and then reads the result, the records and the warnings. The fixture sets virtual
 * time and scripted mode before the box service is started. One test leaves scripted mode to let
 * timed key input end the box, and another calls from a worker thread while the main thread runs
 * the loop.
 */
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "support/testutil.h"

namespace {

using namespace plat;

// The scope member is built before SetUp and destroyed after TearDown, so it encloses both mode
// changes.
class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLoop::Get().UseVirtualTime();
        modal::SetMode(ModalMode::Scripted);
        InitMessageBoxService();
    }
    // Also undoes the switch to Interactive that one test makes for itself.
    void TearDown() override { modal::SetMode(ModalMode::Auto); }
    modal::Scope scope;
};

TEST_F(MsgBoxTest, ScriptedAnswerAndRecordedText) {
    modal::Answer(IDOK);
    // The cast picks the Window* overload. There is an HWND overload too, so a bare nullptr would
    // not say which one is meant.
    EXPECT_EQ(MessageBox(static_cast<Window*>(nullptr), "主站太多，不能再增加!", "提示", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_TRUE(modal::WasShown("主站太多，不能再增加!"));
    auto rec = modal::Records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(rec[0].caption, "提示");
    // The style holds button and icon bits in one value, so the icon is compared after masking.
    EXPECT_EQ(rec[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_TRUE(rec[0].scripted);
    EXPECT_TRUE(modal::Warnings().empty());
}

TEST_F(MsgBoxTest, ButtonsAndDefaults) {
    // MB_DEFBUTTON2 and MB_DEFBUTTON3 pick by position in the button list: for MB_YESNO |
    // MB_DEFBUTTON2 the second of {IDYES, IDNO} is IDNO.
    struct Case {
        UINT type;
        std::vector<INT_PTR> buttons;
        INT_PTR def;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // no third button: the first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.type), c.buttons) << c.type;
        EXPECT_EQ(MessageBoxDefault(c.type), c.def) << c.type;
        // Unscripted, the box answers its default button and says so.
        modal::Reset();
        EXPECT_EQ(MessageBox(static_cast<Window*>(nullptr), "q", "c", c.type), c.def);
        // The counts are per row because of the Reset above; without it the warnings and records
        // of earlier rows would still be there.
        EXPECT_EQ(modal::Warnings().size(), 1u);
        EXPECT_FALSE(modal::Records().at(0).scripted);
    }
}

TEST_F(MsgBoxTest, AnswerTheBoxCannotGiveIsRefused) {
    modal::Answer(IDYES);
    // The box has no Yes button, so the queued IDYES is dropped, the default IDOK is returned and
    // a warning is recorded.
    EXPECT_EQ(MessageBox(static_cast<Window*>(nullptr), "只有确定", "c", MB_OK), IDOK);
    ASSERT_EQ(modal::Warnings().size(), 1u);
    EXPECT_NE(modal::Warnings()[0].find("refused"), std::string::npos);
    // Cancel of a plain OK box is its Esc answer.
    modal::Answer(IDCANCEL);
    EXPECT_EQ(MessageBox(static_cast<Window*>(nullptr), "只有确定", "c", MB_OK), IDOK);
    // A yes/no box has no Esc answer.
    modal::Answer(IDCANCEL);
    EXPECT_EQ(MessageBox(static_cast<Window*>(nullptr), "是否", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // One warning for IDYES on the OK box and one for IDCANCEL on the yes/no box; the IDCANCEL
    // that became IDOK added none.
    EXPECT_EQ(modal::Warnings().size(), 2u);
}

TEST_F(MsgBoxTest, HandlerPressesButtonById) {
    Window owner;
    ASSERT_TRUE(owner.CreateEx(0, "msgbox_owner", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
    bool ownerDisabled = false;
    std::string buttonText;
    // The handler runs inside the MessageBox call below. The owner is disabled only while the box
    // is open, so its state has to be captured here.
    modal::Handle([&](ModalContext& ctx) {
        EXPECT_EQ(ctx.Caption(), "确认");
        ownerDisabled = !owner.IsWindowEnabled();
        buttonText = ctx.ItemText(IDNO);
        // A failed Press leaves the box open, which is why the next Press can still answer it.
        EXPECT_FALSE(ctx.Press(IDRETRY));  // no such button
        EXPECT_TRUE(ctx.Press(IDNO));
    });
    EXPECT_EQ(MessageBox(&owner, "删除这个版面?", "确认", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // The item text keeps the & that marks the shortcut letter.
    EXPECT_EQ(buttonText, "否(&N)");
    owner.DestroyWindow();
}

TEST_F(MsgBoxTest, KeysAnswerTheBox) {
    struct Case {
        UINT type;
        UINT vk;
        // Zero marks a key that must leave the box open.
        INT_PTR want;
    } cases[] = {
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNO, 'N', IDNO},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_RIGHT, 0},  // moves the focus only; Enter then takes Cancel
    };
    for (const auto& c : cases) {
        // One handler is queued per row and used up by the MessageBox call of the same pass, so
        // capturing c by reference is enough.
        modal::Handle([&](ModalContext& ctx) {
            ctx.Key(c.vk);
            if (c.want == 0) {
                EXPECT_FALSE(ctx.Done());
                ctx.Key(VK_RETURN);
            }
        });
        // In the VK_RIGHT row the focus moves from OK to Cancel, so the Enter that follows gives
        // IDCANCEL.
        INT_PTR want = c.want ? c.want : IDCANCEL;
        EXPECT_EQ(MessageBox(static_cast<Window*>(nullptr), "k", "k", c.type), want) << c.vk;
    }
    // Answers given by key from a handler count as scripted, so no row falls back to the default
    // with a warning.
    EXPECT_TRUE(modal::Warnings().empty());
}

TEST_F(MsgBoxTest, NestedLoopAnswersFromTimerInput) {
    // Nothing is queued here: the box waits in its own nested loop, and the timer has to fire
    // inside that loop for the test to end.
    modal::SetMode(ModalMode::Interactive);
    // Declared before the lambda and captured by reference, since the id is known only when
    // SetCallbackTimer returns, while the callback needs it later.
    UINT_PTR id = 0;
    id = SetCallbackTimer(50, [&] {
        // Stops the timer at its first tick, so Escape is pressed once.
        KillCallbackTimer(id);
        input::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(MessageBox(static_cast<Window*>(nullptr), "等待", "c", MB_OKCANCEL), IDCANCEL);
}

TEST_F(MsgBoxTest, WorkerCallIsCarriedToUiThread) {
    modal::Handle([](ModalContext& ctx) {
        EXPECT_TRUE(EventLoop::Get().IsUiThread());
        ctx.Press(IDYES);
    });
    // -1 is no button id, so an answer that was never stored would show.
    std::atomic<int> answer{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = MessageBox(static_cast<HWND>(nullptr), "连接已断开，是否重连?", "提示", MB_YESNO);
        // Set after the answer is stored, so whoever sees done also sees the answer.
        done = true;
    });
    // The worker's box is shown by this thread, so the loop must run before join; joining first
    // would leave both threads waiting for each other.
    EXPECT_TRUE(EventLoop::Get().RunUntil([&] { return done.load(); }, 20000));
    worker.join();
    EXPECT_EQ(answer.load(), IDYES);
    EXPECT_TRUE(modal::WasShown("连接已断开，是否重连?"));
}

TEST_F(MsgBoxTest, DialogOkHandlerOpensBoxBothScripted) {
    // A dialog-like modal window whose OK asks a question first.
    class Dlg : public Window {
    public:
        bool ended = false;
        INT_PTR result = 0;
        // The command id is in the low word of wp. The && opens the question only for IDOK, and
        // any answer but Yes leaves the dialog open.
        BOOL OnCommand(WPARAM wp, LPARAM) override {
            if (LOWORD(wp) == IDOK &&
                MessageBox(this, "保存修改?", "提示", MB_YESNO | MB_ICONQUESTION) == IDYES) {
                ended = true;
                result = IDOK;
            }
            return TRUE;
        }
    } dlg;
    ASSERT_TRUE(dlg.CreateEx(0, "nested_dlg", "设置", WS_POPUP | WS_CAPTION | WS_VISIBLE, Rect{10, 10, 300, 200}, nullptr));
    // Steps are used in the order in which the modals open: the handler goes to the dialog, whose
    // OK opens the question, and that takes the IDYES queued next.
    modal::Handle([](ModalContext& ctx) { ctx.Press(IDOK); });
    modal::Answer(IDYES);
    ModalRequest rq;
    rq.kind = ModalKind::Dialog;
    rq.caption = "设置";
    rq.window = &dlg;
    // RunModal knows the dialog only through these callbacks: done tells when to stop, end closes
    // it with a given answer, and result is read for the return value.
    rq.done = [&] { return dlg.ended; };
    rq.end = [&](const ModalAnswer& a) {
        dlg.ended = true;
        dlg.result = a.result;
        return true;
    };
    rq.result = [&] { return dlg.result; };
    EXPECT_EQ(RunModal(rq), IDOK);
    auto rec = modal::Records();
    // Records are in order of opening, so the dialog comes first although the box inside it was
    // answered earlier.
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].kind, ModalKind::Dialog);
    EXPECT_EQ(rec[0].answer, IDOK);
    EXPECT_EQ(rec[1].text, "保存修改?");
    EXPECT_EQ(rec[1].answer, IDYES);
    // Both queued steps were used, one by each modal.
    EXPECT_EQ(modal::PendingSteps(), 0u);
    dlg.DestroyWindow();
}

TEST_F(MsgBoxTest, RenderToPng) {
    Bitmap b = RenderMessageBox("主站太多，不能再增加!\n请先删除不用的主站。", "提示",
                                MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    ASSERT_FALSE(b.IsNull());
    // The bound is 3 * 75 = 225 pixels, for a box with three buttons.
    EXPECT_GT(b.Width(), 3 * 75);
    EXPECT_TRUE(b.SavePng((qtest::ArtifactDir() / "msgbox.png").string()));
    Bitmap i = RenderMessageBox("操作失败。", "错误", MB_OK | MB_ICONSTOP);
    EXPECT_TRUE(i.SavePng((qtest::ArtifactDir() / "msgbox_stop.png").string()));
}

}  // namespace
