#pragma once
// The 分时重播 dialog in its least form: the composite view runs it modally once
// its intraday chart replays. The chart's own replay panel (position buttons and
// the play timer) takes its place when the intraday chart brings one.
#include "platform/dialog.h"

class IntradayReplayDlg : public plat::Dialog {
public:
    explicit IntradayReplayDlg(plat::Window* parent = nullptr);
};
