// What the native window system hands the top-level widget: text committed by an
// input method, and the activation moving to another program and back. The
// events are fed the way Qt delivers them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "platform/ctl_basic.h"
#include "platform/eventloop.h"
#include "platform/native_internal.h"
#include "platform/window.h"

namespace {

using plat::EventLoop;
using plat::Rect;
using plat::Window;

// Notes characters and the activation and focus messages, in order.
class Logged : public Window {
public:
    std::u32string chars;
    std::vector<std::pair<UINT, WPARAM>> events;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_ACTIVATE || msg == WM_NCACTIVATE || msg == WM_ACTIVATEAPP || msg == WM_SETFOCUS ||
            msg == WM_KILLFOCUS)
            events.emplace_back(msg, msg == WM_ACTIVATE ? LOWORD(wp) : msg == WM_SETFOCUS || msg == WM_KILLFOCUS ? 0 : wp);
        return Window::WindowProc(msg, wp, lp);
    }
    void OnChar(char32_t ch, const std::string&, UINT, UINT) override { chars += ch; }
};

class FocusLog : public plat::Edit {
public:
    std::vector<UINT> focus;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) focus.push_back(msg);
        return Edit::WindowProc(msg, wp, lp);
    }
};

void Commit(QWidget* w, const QString& text, const QString& preedit = {}) {
    QInputMethodEvent e(preedit, {});
    e.setCommitString(text);
    QCoreApplication::sendEvent(w, &e);
}

class NativeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(top.CreateEx(0, "QOVA_NativeInput", "", WS_POPUP | WS_VISIBLE, Rect{40, 40, 440, 240}, nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, Rect{10, 10, 200, 32}, &top, 100));
        Pump();
        native = plat::internal::NativeWidgetOf(&top);
        ASSERT_NE(native, nullptr);
    }
    void TearDown() override {
        edit.DestroyWindow();
        top.DestroyWindow();
    }
    void Pump() { EventLoop::Get().AdvanceTime(0); }
    Logged top;
    FocusLog edit;
    QWidget* native = nullptr;
};

}  // namespace

TEST_F(NativeInputTest, InputMethodTextReachesAnEditAndACharacterHandlerInOrder) {
    EXPECT_TRUE(native->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(native->inputMethodQuery(Qt::ImEnabled).toBool());
    edit.SetFocus();
    // Composing shows nothing yet; the committed text arrives.
    Commit(native, QString(), QStringLiteral("pufa"));
    Pump();
    EXPECT_EQ(edit.GetWindowText(), "");
    Commit(native, QStringLiteral("浦发银行"));
    Pump();
    EXPECT_EQ(edit.GetWindowText(), "浦发银行");
    // The candidate list opens at the edit.
    EXPECT_EQ(native->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft(), QPoint(10, 10));

    top.SetFocus();
    Commit(native, QStringLiteral("浦发"));
    Commit(native, QStringLiteral("银行"));
    Commit(native, QStringLiteral("600000"));
    Pump();
    EXPECT_EQ(top.chars, U"浦发银行600000");
}

TEST_F(NativeInputTest, LosingTheActivationToAnotherProgramAndComingBack) {
    edit.SetFocus();
    QApplication::setActiveWindow(native);
    Pump();
    ASSERT_EQ(plat::GetActiveWindow(), &top);
    top.events.clear();
    edit.focus.clear();

    // Another program's window comes to the front.
    QApplication::setActiveWindow(nullptr);
    Pump();
    const std::vector<std::pair<UINT, WPARAM>> lost = {
        {WM_NCACTIVATE, FALSE}, {WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}};
    EXPECT_EQ(top.events, lost);
    EXPECT_EQ(edit.focus, (std::vector<UINT>{WM_KILLFOCUS}));
    EXPECT_EQ(plat::GetActiveWindow(), nullptr);
    EXPECT_EQ(plat::GetFocus(), nullptr);
    top.events.clear();
    edit.focus.clear();

    // Back again: active, and the keyboard returns to the edit.
    QApplication::setActiveWindow(native);
    Pump();
    const std::vector<std::pair<UINT, WPARAM>> back = {
        {WM_ACTIVATEAPP, TRUE}, {WM_NCACTIVATE, TRUE}, {WM_ACTIVATE, WA_ACTIVE}};
    EXPECT_EQ(top.events, back);
    EXPECT_EQ(plat::GetActiveWindow(), &top);
    EXPECT_EQ(plat::GetFocus(), &edit);
    EXPECT_EQ(edit.focus, (std::vector<UINT>{WM_SETFOCUS}));
}

TEST_F(NativeInputTest, HidingTheActiveWindowIsNoLossToAnotherProgram) {
    QApplication::setActiveWindow(native);
    Pump();
    top.events.clear();
    top.ShowWindow(SW_HIDE);
    Pump();
    for (const auto& [msg, wp] : top.events) EXPECT_NE(msg, WM_ACTIVATEAPP);
    // Shown again, it is activated by the show as before, not as a return.
    top.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(plat::GetActiveWindow(), &top);
    for (const auto& [msg, wp] : top.events) EXPECT_NE(msg, WM_ACTIVATEAPP);
}
