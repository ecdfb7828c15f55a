/*
 * Runs the installed timed-message service under virtual time, with a scripted modal handler
 * reading the dialog's text and countdown.
 */
#include <gtest/gtest.h>

#include "app/app_services.h"
#include "comm/supervision.h"
#include "controls/small_dialogs.h"
#include "platform/eventloop.h"
#include "platform/modal.h"

// The link-lost message of the communication layer shows the controls' dialog,
// which carries the text and counts down.
TEST(AppServices, TimedMessageShowsTheCountdownDialog) {
    plat::EventLoop::Get().UseVirtualTime();
    plat::modal::Scope scope;
    std::string shownText, countdown;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        shownText = ctx.ItemText(TimedMessageDlg::kMessageId);
        plat::EventLoop::Get().AdvanceTime(1000);
        countdown = ctx.ItemText(TimedMessageDlg::kCountdownId);
        ctx.End(IDOK);
    });
    InstallApplicationServices();
    // The handler has to be queued before this call, which returns once it ends the dialog; 30
    // seconds less the 1000 ms advanced leaves 29秒.
    GetFrameServices().showTimedMessage(nullptr, "与行情主站的连接已断开", 30);
    EXPECT_EQ(shownText, "与行情主站的连接已断开");
    EXPECT_EQ(countdown, "29秒");
    EXPECT_EQ(plat::modal::PendingSteps(), 0u);
    EXPECT_TRUE(plat::modal::Warnings().empty());
    // The service table is global, so it is emptied for the tests that follow.
    SetFrameServices({});
}
