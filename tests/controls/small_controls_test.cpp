// Hyperlink label, line-style combo and the date-picker range.
#include "controls/small_controls.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "core/globals.h"
#include "platform/process.h"
#include "platform/resources.h"

namespace {

// Exercises the hyperlink label, the line-style combo, the date range and the scheme rich edit
// inside a visible host window. Clicks go through synthetic input, and their effects are read from
// the host's message count, the link's visited flag and the modal records. Message boxes and popup
// menus are scripted, so an answer must be queued before the click that opens one. The desktop
// opener is a setting shared by the process; tests replace it to see whether a link tried to start
// something, and the fixture puts it back.
constexpr UINT kLinkClicked = WM_USER + 77;

// Stands in for the window that owns a link and counts the notifications it receives.
class RecordingHost : public plat::Window {
public:
    int notices = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kLinkClicked) ++notices;
        // The message is passed on after counting, so the host otherwise behaves as a plain
        // window.
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

class SmallControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H19SmallHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{50, 50, 450, 350},
                                  nullptr));
        // Saved before a test body can change it, so TearDown restores the value the process had.
        savedOpener = plat::DesktopOpener();
    }
    void TearDown() override {
        plat::SetDesktopOpener(savedOpener);
        host.DestroyWindow();
    }
    // The point is five pixels inside the link and is converted in place to the screen coordinates
    // that Click expects. Advancing by 0 lets the loop handle the queued messages without moving
    // the clock.
    void ClickLink(HyperLinkStatic& link) {
        plat::Point p{5, 5};
        link.ClientToScreen(p);
        plat::input::Click(VK_LBUTTON, p);
        loop->AdvanceTime(0);
    }
    plat::EventLoop* loop = nullptr;
    RecordingHost host;
    std::vector<std::string> savedOpener;
    // A member, so it covers the whole test; Records starts empty for each one because every test
    // gets its own fixture object.
    plat::modal::Scope modalScope;
};

TEST(HyperLinkRules, OnlyWebAndMailAddressesMayBeOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://www.example.com/f10?code=600000", true},
        {"HTTPS://example.com", true},
        {"mailto:service@example.com", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"C:\\Windows\\calc.exe", false},
        {"\" & rm -rf ~ & \"", false},
        {"http://a.com/\nx", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HyperLinkStatic::IsOpenableLink(c.url), c.ok) << c.url;
}

// The texts are compared exactly: the one for 26 ends in a blank and the one for 2 does not. An
// unknown code is shown as a number in the message.
TEST(HyperLinkRules, ErrorTexts) {
    EXPECT_EQ(HyperLinkStatic::ErrorText(26), "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_EQ(HyperLinkStatic::ErrorText(2), "Unable to open hyperlink:\n\nThe specified file was not found.");
    EXPECT_EQ(HyperLinkStatic::ErrorText(99), "Unable to open hyperlink:\n\nUnknown Error (99) occurred.");
}

TEST_F(SmallControlsTest, LinkWithANotifyMessagePostsItAndOpensNothing) {
    // An opener that cannot be started: if the link tried it in spite of SetNotify, an error box
    // would appear in Records.
    plat::SetDesktopOpener({"/nonexistent/opener"});
    HyperLinkStatic link;
    ASSERT_TRUE(link.Create("http://www.example.com", WS_CHILD | WS_VISIBLE, plat::Rect{10, 10, 200, 30}, &host, 1));
    // With a window and a message set, a click is reported there and the link is not opened, so it
    // does not become visited either.
    link.SetNotify(host.GetSafeHwnd(), kLinkClicked);
    ClickLink(link);
    EXPECT_EQ(host.notices, 1);
    EXPECT_FALSE(link.IsVisited());
    EXPECT_TRUE(plat::modal::Records().empty());
}

TEST_F(SmallControlsTest, LinkOpensAWebAddressAndBecomesVisited) {
    // This program exits at once with success and ignores its arguments, so the start succeeds
    // without opening a browser.
    plat::SetDesktopOpener({"/bin/true"});
    HyperLinkStatic link;
    ASSERT_TRUE(link.Create("https://www.example.com", WS_CHILD | WS_VISIBLE, plat::Rect{10, 10, 200, 30}, &host, 1));
    EXPECT_EQ(link.GetURL(), "https://www.example.com");
    // Create was not given this style, so the control adds it itself. A static control without it
    // lets mouse clicks through to its parent.
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    ClickLink(link);
    EXPECT_TRUE(link.IsVisited());
    EXPECT_TRUE(plat::modal::Records().empty());
}

TEST_F(SmallControlsTest, LinkRefusesOtherTextsWithoutStartingAnything) {
    plat::SetDesktopOpener({"/nonexistent/opener"});  // a start attempt would report "not found"
    HyperLinkStatic link;
    ASSERT_TRUE(link.Create("file:///etc/passwd", WS_CHILD | WS_VISIBLE, plat::Rect{10, 10, 200, 30}, &host, 1));
    // Queued before the click, because the refusal opens a message box that needs an answer.
    plat::modal::Answer(IDOK);
    ClickLink(link);
    EXPECT_FALSE(link.IsVisited());
    ASSERT_EQ(plat::modal::Records().size(), 1u);
    // The text is the one for 31 and not the "not found" text of 2, so the refusal came before any
    // attempt to run the opener.
    EXPECT_EQ(plat::modal::Records()[0].text, HyperLinkStatic::ErrorText(31));
}

// Makes the protected DrawItem callable, so a test can paint one item into its own bitmap without
// opening the list.
class ExposedCombo : public OwnerDrawCombo {
public:
    using OwnerDrawCombo::DrawItem;
};

TEST_F(SmallControlsTest, LineStyleComboDrawsByItemDataNotByPosition) {
    ExposedCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                             plat::Rect{10, 40, 150, 200}, &host, 2));
    // Positions 0 to 4 hold the data 3, 7, 0, 5 and 99. Position and data differ for every item,
    // so drawing by position would show up in the comparisons.
    for (int d : {3, 7, 0, 5, 99}) combo.AddItem("", d);
    combo.SetCurSel(0);
    // Fills in the structure an owner-drawn combo receives for one item and paints it on a white
    // 120 x 16 bitmap. The data is read back from the combo, as the drawing depends on it.
    auto draw = [&](int index) {
        plat::Bitmap b(120, 16);
        b.Fill(RGB(255, 255, 255));
        plat::Dc dc(b);
        plat::DrawItemStruct dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.dc = &dc;
        dis.rcItem = plat::Rect{0, 0, 120, 16};
        dis.itemData = combo.GetItemData(index);
        combo.DrawItem(dis);
        return b;
    };
    // The arguments are positions: 2 has data 0, 3 has data 5, 0 has data 3, 1 has data 7 and 4
    // has data 99.
    const plat::Bitmap zero = draw(2), five = draw(3), dash = draw(0), thick = draw(1), none = draw(4);
    // Data 0 and 5 give the same line, while 3 and 7 each differ from it.
    EXPECT_TRUE(zero.SamePixels(five));
    EXPECT_FALSE(zero.SamePixels(dash));
    EXPECT_FALSE(zero.SamePixels(thick));
    EXPECT_EQ(zero.GetPixel(60, 8), RGB(0, 0, 0));
    EXPECT_EQ(zero.GetPixel(3, 8), RGB(255, 255, 255));  // 5 pixels in from each end
    // Data without a line style leaves the item blank at the point where the others are drawn.
    EXPECT_EQ(none.GetPixel(60, 8), RGB(255, 255, 255));
    int thickRows = 0;
    // Counts the black pixels of one column in the middle, which is the thickness of the line.
    for (int y = 0; y < 16; ++y) thickRows += thick.GetPixel(60, y) == RGB(0, 0, 0);
    EXPECT_EQ(thickRows, 3);  // data 7: width 3
    combo.DestroyWindow();
}

TEST_F(SmallControlsTest, DatePickerRangeIs1980To2038) {
    plat::DateTimePicker picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, plat::Rect{10, 220, 150, 244}, &host, 3));
    SetDatePickerRange(&picker);
    plat::SystemTime range[2];
    picker.GetRange(range);
    EXPECT_EQ(range[0].wYear, 1980);
    EXPECT_EQ(range[0].wMonth, 1);
    EXPECT_EQ(range[0].wDay, 1);
    // The fields are unsigned, so a sum of 0 means that hour, minute and second are each 0.
    EXPECT_EQ(range[0].wHour + range[0].wMinute + range[0].wSecond, 0);
    EXPECT_EQ(range[1].wYear, 2038);
    EXPECT_EQ(range[1].wMonth, 1);
    EXPECT_EQ(range[1].wDay, 1);
    EXPECT_EQ(range[1].wHour + range[1].wMinute + range[1].wSecond, 0);
    picker.DestroyWindow();
}

}  // namespace

namespace {

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class SchemeRichEditTest : public SmallControlsTest {};

TEST_F(SchemeRichEditTest, SchemeColoursAndTheRightClickMenu) {
    // The colours must be in the table before ApplySchemeFont reads them. Entry 34 is the text, 35
    // the background, and 18 the text once dark text is switched off.
    g_ColorTable[34] = RGB(1, 2, 3);
    g_ColorTable[35] = RGB(250, 250, 240);
    g_ColorTable[18] = RGB(200, 200, 0);
    g_ColorTable[0] = RGB(0, 0, 0);
    // Four top-level popups, numbered from 0, so SetPopupMenu(3) below selects the last one.
    plat::RegisterResource(plat::RT_MENU, 181,
                           "popup \"F10\" {\n item \"复制\" 100\n}\npopup \"a\" {\n}\npopup \"b\" {\n}\n"
                           "popup \"席位\" {\n item \"全部\" 101\n}\n");
    // These names are not in the resource. Finding one in the recorded menu shows that the control
    // added them when it built the popup.
    CSchemeRichEdit::SetMenuNamesProvider([] { return std::vector<std::string>{"中信", "国泰"}; });
    CSchemeRichEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, plat::Rect{10, 10, 300, 200}, &host, 4));
    edit.ApplySchemeFont();
    EXPECT_EQ(edit.GetDefaultCharFormat().crTextColor, RGB(1, 2, 3));
    EXPECT_EQ(edit.BackColor(), RGB(250, 250, 240));
    // Create was not given this style either; the control makes itself read-only.
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    // The text colour changes at once, without another ApplySchemeFont.
    edit.SetDarkText(FALSE);
    EXPECT_EQ(edit.TextColor(), RGB(200, 200, 0));

    auto rightClick = [&] {
        plat::Point p{20, 20};
        edit.ClientToScreen(p);
        plat::input::Click(VK_RBUTTON, p);
        loop->AdvanceTime(0);
    };
    // With -1 a right click shows no menu, so nothing is recorded and no answer has to be queued.
    edit.SetPopupMenu(-1);
    rightClick();
    EXPECT_TRUE(plat::modal::Records().empty());
    edit.SetPopupMenu(3);
    // The answer 0 closes the menu without choosing a command.
    plat::modal::Answer(0);
    rightClick();
    ASSERT_EQ(plat::modal::Records().size(), 1u);
    EXPECT_EQ(plat::modal::Records()[0].kind, plat::ModalKind::PopupMenu);
    EXPECT_NE(plat::modal::Records()[0].text.find("国泰"), std::string::npos);
    // The provider and the resource are registered for the process, not for this control, so both
    // are withdrawn before the test ends.
    CSchemeRichEdit::SetMenuNamesProvider(nullptr);
    plat::UnregisterResource(plat::RT_MENU, 181);
    edit.DestroyWindow();
}

}  // namespace
