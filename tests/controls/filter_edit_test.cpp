// The name field that refuses file-name punctuation: typed, pasted and undone.
#include "controls/filter_edit.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace {

// Drives the filtering edit field through pastes, typed text and undo, and tests its cutting rule
// separately through a static call. The fixture puts the event loop on virtual time, creates a
// host window with the field as its child, turns on filter mode 4 and sets the focus that typed
// input needs. Tests that type call Pump before they read the field.
class FilterEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H19FilterHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{40, 40, 340, 140},
                                  nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, plat::Rect{10, 10, 200, 32}, &host, 1037));
        edit.SetFilterMode(4);
        edit.SetFocus();
        Pump();
    }
    void TearDown() override {
        edit.DestroyWindow();
        host.DestroyWindow();
    }
    // Advancing by 0 handles what is already due without moving the virtual clock.
    static void Pump() { plat::EventLoop::Get().AdvanceTime(0); }
    void Paste(const std::string& text) {
        plat::SetClipboardText(text);
        edit.SendMessage(WM_PASTE);
    }
    plat::Window host;
    CFilterEdit edit;
};

TEST_F(FilterEditTest, PasteKeepsTheTextBeforeTheFirstForbiddenCharacterAndEmptiesUndo) {
    Paste("ab.c/d");
    // The slash ends the paste, so the d after it is lost although it is allowed.
    EXPECT_EQ(edit.GetWindowText(), "ab.c");
    EXPECT_EQ(edit.SendMessage(EM_CANUNDO), 0);
    // Ctrl+Z cannot bring the refused text back.
    edit.SendMessage(EM_UNDO);
    EXPECT_EQ(edit.GetWindowText(), "ab.c");
}

TEST_F(FilterEditTest, PasteThatBeginsWithASlashLeavesTheFieldEmpty) {
    Paste("/etc/passwd");
    EXPECT_EQ(edit.GetWindowText(), "");
}

TEST_F(FilterEditTest, TypingDropsOnlyForbiddenCharacters) {
    plat::input::TypeText("自选.a?b 1");
    Pump();
    // Typed characters are judged one by one: only the question mark goes, while a paste would
    // have stopped there.
    EXPECT_EQ(edit.GetWindowText(), "自选.ab 1");
}

TEST_F(FilterEditTest, ModeZeroFiltersNothing) {
    edit.SetFilterMode(0);
    Paste("a/b?c");
    plat::input::TypeText("*");
    Pump();
    EXPECT_EQ(edit.GetWindowText(), "a/b?c*");
}

TEST(FilterEditRules, EachOfTheThirtyForbiddenCharactersCutsTheText) {
    // The count makes a character added to or dropped from the list fail here, since the loop
    // alone would not notice.
    ASSERT_EQ(CFilterEdit::kForbidden.size(), 30u);
    for (char c : CFilterEdit::kForbidden) {
        const std::string text = std::string("名a") + c + "b";
        EXPECT_EQ(CFilterEdit::LeadingAllowed(text), "名a") << "character " << c;
    }
    // Letters, digits, blanks, the full stop, the back quote and Chinese pass.
    EXPECT_EQ(CFilterEdit::LeadingAllowed("Ab9 .`板块名称"), "Ab9 .`板块名称");
}

}  // namespace
