#pragma once
// 分时重播: the small panel of the intraday replay. The composite view runs it
// modally once its intraday chart replays. Four buttons move the replay
// position (first minute, ten back, ten on, last minute) and 播放 plays it on at
// a speed in steps a minute. Everything goes to the active composite view,
// which hands it to its chart.
#include <cstdint>

#include "platform/dialog.h"

namespace replaydlg {
inline constexpr int kDialogId = 515;
inline constexpr UINT kSpeedEdit = 1724;
inline constexpr UINT kFirst = 24, kBack = 34, kForward = 39, kLast = 41, kPlay = 1412;
inline constexpr UINT_PTR kTimer = 8756;
inline constexpr UINT kTimerMs = 100;
inline constexpr int kMinSpeed = 1, kMaxSpeed = 600, kDefaultSpeed = 120;
inline constexpr UINT kStepMessage = 2246;  // wParam 0 first, 1 ten back, 2 ten on, 3 last, 4 one on
inline constexpr UINT kReplayCommand = 33294;
}  // namespace replaydlg

class IntradayReplayDlg : public plat::Dialog {
public:
    explicit IntradayReplayDlg(plat::Window* parent = nullptr);
    ~IntradayReplayDlg() override;

    // True while a replay dialog runs (the view's 分时重播 then only toggles).
    static bool IsOpen();

    std::uint32_t speed = replaydlg::kDefaultSpeed;
    BOOL play = FALSE;
    BOOL timerRunning = FALSE;
    std::uint32_t ticks = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnTimer(UINT_PTR id) override;

private:
    // Reads the speed and the play button; false for a speed outside 1..600
    // (told with the range message when `tell`), the speed then unchanged.
    bool ReadControls(bool tell = true);
    void OnPlay();
    void Step(int what);
};
