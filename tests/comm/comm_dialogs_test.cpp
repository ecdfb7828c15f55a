/*
 * Runs the communication dialogs without a user: a handler queued with plat::modal::Handle acts
 * while DoModal is running, fills in or copies out control texts and presses a button, and the
 * checks follow once DoModal returns. The traffic dialog is modeless instead, so its test calls
 * the dialog's methods directly and moves a virtual clock. Its rates come from two global byte
 * counters, which the fixture zeroes before and after a test.
 */
#include <gtest/gtest.h>

#include "comm/comm_dialogs.h"
#include "comm/comm_globals.h"
#include "core/data_hooks.h"
#include "platform/eventloop.h"
#include "platform/modal.h"

namespace {

class CommDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        // Milliseconds since the Unix epoch: 2023-11-14 22:13:20 UTC. Time then moves through
        // AdvanceTime, which makes elapsed seconds and rates exact.
        loop->UseVirtualTime(1700000000000);
        g_TrafficBytesReceived = 0;
        g_TrafficBytesSent = 0;
    }
    void TearDown() override {
        g_TrafficBytesReceived = 0;
        g_TrafficBytesSent = 0;
    }
    plat::EventLoop* loop = nullptr;
    plat::modal::Scope scope;
};

TEST_F(CommDialogsTest, HostEditDefaultsByKind) {
    // The extended host's labels are built from this global, so it is replaced by a known name and
    // put back at the end. EXPECT failures don't leave the test early, so the restore is still
    // reached.
    const std::string savedName = g_FundMarketName;
    g_FundMarketName = "港股";
    struct Case {
        int kind;
        const char* port;
        std::string nameLabel, addressLabel;
    } cases[] = {
        {kEditTradeCentre, "7708", "交易中心名称:", "交易中心地址:"},
        {kEditExtHost, "7721", "港股主站名称:", "港股主站地址:"},
        {kEditInfoHost, "7711", "资讯主站名称:", "资讯主站地址:"},
        {kEditQuoteHost, "7709", "行情主站名称:", "行情主站地址:"},
        {4, "7709", "主站名称:", "主站地址:"},
    };
    // The last row, kind 4, has no prefix of its own: it gets the plain labels and port 7709.
    for (const auto& c : cases) {
        HostEditDlg dlg;
        // Selects the caption for adding and the default port of the kind; the modify test leaves
        // it unset.
        dlg.addFlag = 1;
        dlg.listKind = c.kind;
        // Filled in by the handler while the dialog is open, and compared after DoModal has
        // returned.
        std::string port, name, address, caption;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            port = ctx.ItemText(HostEditDlg::kPortId);
            name = ctx.ItemText(HostEditDlg::kNameLabelId);
            address = ctx.ItemText(HostEditDlg::kAddressLabelId);
            caption = ctx.GetWindow()->GetWindowText();
            ctx.Press(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(port, c.port) << c.kind;
        EXPECT_EQ(name, c.nameLabel) << c.kind;
        EXPECT_EQ(address, c.addressLabel) << c.kind;
        EXPECT_EQ(caption, "添加主站") << c.kind;
    }
    g_FundMarketName = savedName;
}

// With addFlag unset, the dialog starts from the caller's fields: port 7001 is shown although the
// default of this kind is 7708.
TEST_F(CommDialogsTest, ModifyShowsTheHostAndKeepsItsPort) {
    HostEditDlg dlg;
    dlg.listKind = kEditTradeCentre;
    dlg.name = "老站";
    dlg.address = "127.0.0.5";
    dlg.port = 7001;
    std::string caption, port, address;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        caption = ctx.GetWindow()->GetWindowText();
        port = ctx.ItemText(HostEditDlg::kPortId);
        address = ctx.ItemText(HostEditDlg::kAddressId);
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, "修改主站");
    EXPECT_EQ(port, "7001");
    EXPECT_EQ(address, "127.0.0.5");
    EXPECT_EQ(dlg.port, 7001u);
}

// The first row breaks two rules at once and expects the address message, which pins the order of
// the checks: address before name. Ports 1 and 65535 pass, 0 and 65536 don't.
TEST_F(CommDialogsTest, HostEditValidation) {
    struct Case {
        const char* name;
        const char* address;
        const char* port;
        const char* refusal;  // null: accepted
    } cases[] = {
        {"  ", "", "7709", "主站地址不能为空!"},
        {"  ", "127.0.0.1", "7709", "主站名称不能为空!"},
        {"a", "127.0.0.1", "0", "请输入一个在1和65535之间的整数。"},
        {"a", "127.0.0.1", "65536", "请输入一个在1和65535之间的整数。"},
        {"a", "   ", "65535", nullptr},  // blanks: the caller trims
        {" b ", "127.0.0.1", "1", nullptr},
    };
    for (const auto& c : cases) {
        // Two rows expect the same refusal text, so records of an earlier row must not satisfy
        // WasShown for a later one.
        plat::modal::Reset();
        HostEditDlg dlg;
        dlg.addFlag = 1;
        bool stayedOpen = false;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            ctx.SetItemText(HostEditDlg::kNameId, c.name);
            ctx.SetItemText(HostEditDlg::kAddressId, c.address);
            ctx.SetItemText(HostEditDlg::kPortId, c.port);
            ctx.Press(IDOK);
            // A refused OK leaves the dialog open. Cancel then ends DoModal, which is why refused
            // rows expect IDCANCEL.
            stayedOpen = !ctx.Done();
            if (stayedOpen) ctx.Press(IDCANCEL);
        });
        // Queued after the handler: the handler serves the editor, this answer the message box
        // that a refusal raises.
        plat::modal::Answer(IDOK);
        const INT_PTR r = dlg.DoModal();
        if (c.refusal) {
            EXPECT_TRUE(stayedOpen) << c.name << "|" << c.address << "|" << c.port;
            EXPECT_TRUE(plat::modal::WasShown(c.refusal)) << c.refusal;
            EXPECT_EQ(r, IDCANCEL);
        } else {
            EXPECT_EQ(r, IDOK) << c.name << "|" << c.address;
            // The address comes back exactly as typed, blanks included, while the name comes back
            // trimmed.
            EXPECT_EQ(dlg.address, c.address);
            EXPECT_EQ(dlg.name, std::string(c.name) == " b " ? "b" : c.name);
        }
    }
}

// The count is padded to nine places, and a longer one widens the text. The rate is bytes * 8 /
// seconds / 1024 with one decimal; zero seconds gives 0.0 instead of a division.
TEST_F(CommDialogsTest, TrafficRateTexts) {
    struct Case {
        std::uint64_t bytes;
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, 0, "        0字节 (0.0kbps)"},
        {4096, 0, "     4096字节 (0.0kbps)"},  // within the first second
        {10240, 2, "    10240字节 (40.0kbps)"},
        {1000, 3, "     1000字节 (2.6kbps)"},  // 8000 / 3 = 2666 (integer), / 1024
        {5000000000ull, 10, "5000000000字节 (3906250.0kbps)"},  // beyond 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(TrafficRateText(c.bytes, c.seconds), c.text) << c.bytes;
}

// Follows the button through its states: start, pause, continue, pause, then a reset to the fresh
// state.
TEST_F(CommDialogsTest, TrafficDialogStates) {
    CTrafficStatDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kStartId), "开始");
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kStartTextId), "-:-:-");
    g_TrafficBytesReceived += 999;  // before the start: not counted
    dlg.OnStartPause();
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kStartId), "暂停");
    EXPECT_EQ(g_TrafficBytesReceived.load(), 0u);
    g_TrafficBytesReceived += 10240;
    g_TrafficBytesSent += 512;
    // Two seconds: 10240 * 8 / 2 = 40960, / 1024 = 40.0; for the 512 sent bytes, 2.0.
    loop->AdvanceTime(2000);
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kReceivedId), "    10240字节 (40.0kbps)");
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kSentId), "      512字节 (2.0kbps)");
    // The first 12 characters are the date with a blank on either side. The start is still the
    // 14th in UTC, so the 15th is the date in a local zone ahead of it.
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kStartTextId).substr(0, 12), " 2023-11-15 ");

    dlg.OnStartPause();  // pause
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kStartId), "继续");
    g_TrafficBytesReceived += 7777;  // while paused: not counted
    loop->AdvanceTime(2000);
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kReceivedId), "    10240字节 (40.0kbps)");
    // Continuing puts the counter back to its value at the pause: 10240 + 7777 becomes 10240
    // again.
    dlg.OnStartPause();  // continue
    EXPECT_EQ(g_TrafficBytesReceived.load(), 10240u);
    // Now 4.2 s have passed, counted as 4 whole seconds: 81920 / 4 / 1024 = 20.0.
    loop->AdvanceTime(200);
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kReceivedId), "    10240字节 (20.0kbps)");  // 4 s since the start, the pause included
    dlg.OnStartPause();
    dlg.OnReset();  // paused: back to fresh
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kStartId), "开始");
    EXPECT_EQ(dlg.GetItemText(CTrafficStatDlg::kStartTextId), "-:-:-");
    EXPECT_EQ(dlg.fresh, 1);
    EXPECT_EQ(g_TrafficBytesReceived.load(), 0u);
    dlg.DestroyWindow();
}

TEST_F(CommDialogsTest, ListChooser) {
    ListChooserDlg dlg;
    dlg.AddItem(std::string(300, 'x'));
    dlg.AddItem("第二行");
    EXPECT_EQ(dlg.Items()[0].size(), ListChooserDlg::kItemMax);
    dlg.prompt = "请选择合适的绿色通道服务器:";
    dlg.selected = 5;  // outside: nothing selected
    bool openAfterOk = false;
    std::string prompt;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<plat::Dialog*>(ctx.GetWindow());
        prompt = ctx.ItemText(ListChooserDlg::kPromptId);
        ctx.Press(IDOK);
        // OK without a selected row must not close the dialog; the double-click below has to do
        // it.
        openAfterOk = !ctx.Done();
        d->SetItemSel(ListChooserDlg::kListId, 1);
        // Sends what a list box sends its parent on a double-click: control id and notification
        // code in wParam, the control's handle in lParam.
        d->SendMessage(WM_COMMAND, MAKEWPARAM(ListChooserDlg::kListId, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(d->GetDlgItem(ListChooserDlg::kListId)->GetSafeHwnd()));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(prompt, "请选择合适的绿色通道服务器:");
    EXPECT_EQ(dlg.selected, 1);

    ListChooserDlg cancel;
    cancel.AddItem("a");
    cancel.selected = 0;
    plat::modal::Answer(IDCANCEL);
    EXPECT_EQ(cancel.DoModal(), IDCANCEL);
    EXPECT_EQ(cancel.selected, 0);
}

}  // namespace
