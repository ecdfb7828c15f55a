#include "units/views/intraday_replay_dlg.h"

namespace {

plat::DialogTemplate MakeTemplate() {
    plat::DialogTemplate t;
    t.caption = "分时重播";
    t.size = plat::Size{220, 70};
    t.AddStatic(0, "分时走势图正在重播", plat::Rect{10, 12, 210, 30});
    t.AddButton(IDCANCEL, "关闭", plat::Rect{140, 38, 210, 60});
    return t;
}

}  // namespace

IntradayReplayDlg::IntradayReplayDlg(plat::Window* parent) : plat::Dialog(MakeTemplate(), parent) {}
