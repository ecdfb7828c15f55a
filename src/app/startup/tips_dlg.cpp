#include "app/startup/tips_dlg.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/globals.h"
#include "core/user_options.h"
#include "platform/dc.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

plat::DialogTemplate TipsTemplate() {
    plat::DialogTemplate t;
    t.caption = "每日一帖";
    t.size = plat::Size{420, 236};
    t.AddStatic(TipsDlg::kTipTextId, "", plat::Rect{12, 12, 408, 176}, SS_LEFT | WS_BORDER);
    t.AddCheck(TipsDlg::kStartCheckId, "启动时显示每日一帖", plat::Rect{12, 196, 180, 218});
    t.AddButton(TipsDlg::kPrevId, "上一条", plat::Rect{186, 194, 256, 220});
    t.AddButton(TipsDlg::kNextId, "下一条", plat::Rect{262, 194, 332, 220});
    t.AddDefButton(IDOK, "关闭", plat::Rect{338, 194, 408, 220});
    return t;
}

// Every line of the file from its start (CR LF or LF ends; a last line without one counts).
std::vector<std::string> ReadLines(int fd) {
    std::string all;
    if (::lseek(fd, 0, SEEK_SET) != 0) return {};
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        all.append(buf, static_cast<std::size_t>(n));
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(plat::GbkToUtf8(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

TipsDlg::TipsDlg(plat::Window* parent) : plat::Dialog(TipsTemplate(), parent), white_(RGB(255, 255, 255)) {
    // Read from the program folder: the current folder of a Linux start says nothing.
    const std::string path = plat::ResolveExisting(plat::JoinPath(g_AppPath, "Tips.dat"));
    fd_ = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        fileMissing_ = true;
        tip_ = kMissingText;
    }
    OnCommandId(kNextId, BN_CLICKED, [this] {
        ++g_TipFilePos;
        ShowCurrentTip();
    });
    OnCommandId(kPrevId, BN_CLICKED, [this] {
        if (g_TipFilePos > 0) --g_TipFilePos;
        ShowCurrentTip();
    });
}

TipsDlg::~TipsDlg() {
    if (fd_ >= 0) ::close(fd_);
}

BOOL TipsDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    showAtStart = g_StartTips ? 1 : 0;
    CheckItem(kStartCheckId, showAtStart ? BST_CHECKED : BST_UNCHECKED);
    if (fd_ >= 0) {
        ShowCurrentTip();
    } else {
        EnableItem(kNextId, false);
        EnableItem(kPrevId, false);
        SetItemText(kTipTextId, "\n   " + tip_);
    }
    return TRUE;
}

void TipsDlg::ShowCurrentTip() {
    if (fd_ < 0) return;
    const std::vector<std::string> lines = ReadLines(fd_);
    if (lines.empty()) {
        g_TipFilePos = 0;
        tip_ = kEmptyText;
    } else {
        if (g_TipFilePos < 0 || static_cast<std::size_t>(g_TipFilePos) >= lines.size()) g_TipFilePos = 0;
        tip_ = lines[static_cast<std::size_t>(g_TipFilePos)];
    }
    SetItemText(kTipTextId, "\n   " + tip_);
}

void TipsDlg::OnOK() {
    showAtStart = IsChecked(kStartCheckId) == BST_CHECKED ? 1 : 0;
    g_StartTips = showAtStart;
    plat::Dialog::OnOK();
}

plat::Brush* TipsDlg::OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) {
    if (ctl && ctl->GetDlgCtrlID() == static_cast<int>(kTipTextId)) {
        dc.SetBkColor(RGB(255, 255, 255));
        return &white_;
    }
    return plat::Dialog::OnCtlColor(dc, ctl, ctlType);
}
