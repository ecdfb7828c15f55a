// 分时重播: the replay panel against a recording composite view on the virtual
// clock: the speed it starts with, the play timer's steps at a speed, refused
// speeds, pause and play, the four buttons, Enter and closing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/sidebar_hooks.h"
#include "core/chart_settings.h"
#include "core/message_box.h"
#include "intraday_fixture.h"
#include "platform/modal.h"
#include "support/testutil.h"
#include "units/views/intraday_replay_dlg.h"

namespace zsttest {
namespace {

class ReplayDlgTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        GetSideBarHooks().activeComView = [this]() -> plat::Window* { return &view; };
        SetMessageBoxSink([this](HWND, const std::string& text, UINT, const std::string&) {
            boxes.push_back(text);
            return static_cast<int>(IDOK);
        });
    }
    void TearDown() override {
        SetMessageBoxSink({});
        GetSideBarHooks().activeComView = {};
        IntradayTest::TearDown();
    }
    // Runs the dialog; the script runs inside it, then it closes unless it has.
    void Run(const std::function<void(IntradayReplayDlg&)>& script) {
        IntradayReplayDlg dlg;
        bool ran = false;
        plat::modal::Handle([&](plat::ModalContext&) {
            ran = true;
            script(dlg);
            if (!dlg.IsEnded()) dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        dlg.DoModal();
        EXPECT_TRUE(ran);
    }
    // The steps (2246) the view got since the last call.
    std::vector<WPARAM> Steps() {
        std::vector<WPARAM> out;
        for (const Got& g : view.Of(replaydlg::kStepMessage)) out.push_back(g.wParam);
        view.got.clear();
        return out;
    }
    static void Play(IntradayReplayDlg& d, const char* speed) {
        d.SetItemText(replaydlg::kSpeedEdit, speed);
        d.ClickItem(replaydlg::kPlay);
    }
    std::vector<std::string> boxes;
};

TEST_F(ReplayDlgTest, ItStartsFromTheRememberedSpeedWhenInRange) {
    const struct {
        int remembered;
        const char* shown;
    } cases[] = {{45, "45"}, {600, "600"}, {0, "120"}, {601, "120"}, {-3, "120"}};
    for (const auto& c : cases) {
        g_ReplaySpeed = c.remembered;
        Run([&](IntradayReplayDlg& d) {
            EXPECT_EQ(d.GetItemText(replaydlg::kSpeedEdit), c.shown) << c.remembered;
            EXPECT_EQ(d.GetWindowText(), "分时重播");
            EXPECT_EQ(d.GetItemText(replaydlg::kPlay), "播放");
            EXPECT_FALSE(d.play);
            // Placed at the view's client width less its own, its own client height down.
            const plat::Rect w = d.GetWindowRect();
            EXPECT_EQ(w.left, view.GetClientRect().Width() - d.GetClientRect().Width());
            EXPECT_EQ(w.top, d.GetClientRect().Height());
            if (c.remembered == 45) {
                d.Invalidate();
                d.UpdateWindow();
                loop->PumpMessages();
                d.RefreshScreen();
                EXPECT_TRUE(d.ScreenImage().SavePng((qtest::ArtifactDir() / "replay_dialog.png").string()));
            }
        });
    }
}

TEST_F(ReplayDlgTest, PlayStepsOneMinuteEverySixHundredBySpeedTicks) {
    // 100 ms ticks; a step when the count reaches 600 / speed (integer division).
    const struct {
        const char* speed;
        int ms;
        std::vector<WPARAM> steps;
    } cases[] = {
        {"120", 400, {}},     {"120", 500, {4}},        {"120", 1000, {4, 4}},
        {"600", 300, {4, 4, 4}},  {"7", 8400, {}},      {"7", 8500, {4}},  // 85 ticks, not 86
    };
    for (const auto& c : cases) {
        Run([&](IntradayReplayDlg& d) {
            Play(d, c.speed);
            EXPECT_EQ(d.GetItemText(replaydlg::kPlay), "暂停");
            EXPECT_FALSE(d.IsItemEnabled(replaydlg::kSpeedEdit));
            Steps();
            loop->AdvanceTime(c.ms);
            EXPECT_EQ(Steps(), c.steps) << c.speed << " for " << c.ms << " ms";
        });
    }
}

TEST_F(ReplayDlgTest, ASpeedOutsideTheRangeIsRefusedAndStartsNothing) {
    for (const char* speed : {"0", "601", ""}) {
        boxes.clear();
        Run([&](IntradayReplayDlg& d) {
            Play(d, speed);
            EXPECT_EQ(boxes, std::vector<std::string>{"请输入一个在1和600之间的整数。"}) << speed;
            EXPECT_FALSE(d.timerRunning);
            EXPECT_EQ(d.IsChecked(replaydlg::kPlay), BST_UNCHECKED);
            EXPECT_EQ(d.GetItemText(replaydlg::kPlay), "播放");
            Steps();
            loop->AdvanceTime(2000);
            EXPECT_TRUE(Steps().empty()) << speed;
        });
    }
}

TEST_F(ReplayDlgTest, PausingThenPlayingRestartsTheCount) {
    Run([&](IntradayReplayDlg& d) {
        Play(d, "120");
        loop->AdvanceTime(300);  // three of the five ticks
        d.ClickItem(replaydlg::kPlay);
        EXPECT_EQ(d.GetItemText(replaydlg::kPlay), "播放");
        EXPECT_TRUE(d.IsItemEnabled(replaydlg::kSpeedEdit));
        Steps();
        loop->AdvanceTime(1000);
        EXPECT_TRUE(Steps().empty()) << "paused";
        d.ClickItem(replaydlg::kPlay);
        loop->AdvanceTime(400);
        EXPECT_TRUE(Steps().empty()) << "a full interval after resuming";
        loop->AdvanceTime(100);
        EXPECT_EQ(Steps(), std::vector<WPARAM>{4});
    });
}

TEST_F(ReplayDlgTest, TheButtonsStepTheChartAndCloseSwitchesTheReplayOff) {
    g_ReplaySpeed = 120;
    Run([&](IntradayReplayDlg& d) {
        for (UINT id : {replaydlg::kFirst, replaydlg::kBack, replaydlg::kForward, replaydlg::kLast})
            d.ClickItem(id);
        EXPECT_EQ(Steps(), (std::vector<WPARAM>{0, 1, 2, 3}));
        // Enter toggles the replay through the view and the panel stays.
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(view.Commands(), std::vector<WPARAM>{replaydlg::kReplayCommand});
        EXPECT_FALSE(d.IsEnded());
        view.got.clear();
        d.SetItemText(replaydlg::kSpeedEdit, "300");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(view.Commands(), std::vector<WPARAM>{replaydlg::kReplayCommand});
    });
    EXPECT_EQ(g_ReplaySpeed, 300);
    EXPECT_FALSE(IntradayReplayDlg::IsOpen());
}

}  // namespace
}  // namespace zsttest
