// The history-day dialog in the application: the K-line chart's opener runs it,
// and while it is open the main frame finds it for its replies and its services.
#include <gtest/gtest.h>

#include "app/history_day_services.h"
#include "app/main_frame.h"
#include "comm/supervision.h"
#include "intraday/history_day_dlg.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "units/base/chart_dialog_hooks.h"

namespace {

TEST(HistoryDayServices, TheOpenDialogIsTheFramesReceiverOfItsReplies) {
    plat::EventLoop::Get();
    plat::modal::Scope scope;
    const FrameServices saved = GetFrameServices();
    GetChartDialogHooks() = ChartDialogHooks{};
    ResetHistoryDayHooks();
    InstallHistoryDayServices();
    ASSERT_TRUE(GetChartDialogHooks().openHistoryDay);
    HWND seenByFrame = nullptr;
    plat::Window* receiver = nullptr;
    HistoryDayDlg* shown = nullptr;
    plat::modal::Handle([&](plat::ModalContext& c) {
        shown = dynamic_cast<HistoryDayDlg*>(c.GetWindow());
        seenByFrame = GetFrameServices().historyDayDialog();
        receiver = ReplyReceiver(12);
        c.Press(IDCANCEL);
    });
    OpenHistoryDay(-1, 20240301, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(receiver, shown);
    EXPECT_NE(seenByFrame, nullptr);
    EXPECT_EQ(GetChartDialogHooks().historyDayCalls.size(), 0u) << "the dialog took the call";
    // Closed: neither finds it any more.
    EXPECT_EQ(GetFrameServices().historyDayDialog(), nullptr);
    EXPECT_EQ(ReplyReceiver(12), nullptr);
    GetChartDialogHooks() = ChartDialogHooks{};
    ResetHistoryDayHooks();
    SetFrameServices(saved);
}

}  // namespace
