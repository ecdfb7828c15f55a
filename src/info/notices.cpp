#include "info/notices.h"

#include <array>

#include "platform/ctl_basic.h"

namespace {
std::vector<UrgentNoticeCall>& Calls() {
    static std::vector<UrgentNoticeCall> calls;
    return calls;
}

std::array<NoticeSource, 4>& Sources() {
    static std::array<NoticeSource, 4> sources;
    return sources;
}

plat::DialogTemplate NoticeTemplate() {
    plat::DialogTemplate t;
    t.caption = "服务器通告";
    t.size = plat::Size{420, 300};
    t.AddStatic(NoticeDlg::kTitleId, "", plat::Rect{10, 10, 410, 30});
    t.AddEdit(NoticeDlg::kTextId, plat::Rect{10, 36, 410, 256}, ES_MULTILINE | ES_READONLY | WS_VSCROLL);
    t.AddDefButton(IDOK, "确定", plat::Rect{330, 264, 410, 290});
    return t;
}

plat::DialogTemplate PublishTemplate() {
    plat::DialogTemplate t;
    t.caption = "发布通告";
    t.size = plat::Size{360, 220};
    t.AddEdit(PublishNoticeDlg::kTextId, plat::Rect{10, 10, 350, 150}, ES_MULTILINE);
    t.AddStatic(PublishNoticeDlg::kStateId, "", plat::Rect{10, 158, 350, 176});
    t.AddDefButton(IDCANCEL, "关闭", plat::Rect{270, 186, 350, 212});
    return t;
}
}  // namespace

int ShowUrgentNotices(int explicitly, int kind) {
    Calls().push_back({explicitly, kind});
    if (kind < 0 || kind >= static_cast<int>(Sources().size()) || !Sources()[static_cast<std::size_t>(kind)]) return 0;
    PendingNotice n = Sources()[static_cast<std::size_t>(kind)]();
    if (n.title.empty() && n.text.empty()) return 0;
    NoticeDlg dlg(nullptr, std::move(n));
    dlg.DoModal();
    return 1;
}

void SetNoticeSource(int kind, NoticeSource source) {
    if (kind >= 0 && kind < static_cast<int>(Sources().size())) Sources()[static_cast<std::size_t>(kind)] = std::move(source);
}

NoticeDlg::NoticeDlg(plat::Window* parent, PendingNotice n) : plat::Dialog(NoticeTemplate(), parent), notice(std::move(n)) {}

BOOL NoticeDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kTitleId, notice.title);
    // The edit shows lines broken by CR LF.
    std::string text;
    for (char c : notice.text) {
        if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
        text += c;
    }
    SetItemText(kTextId, text);
    return TRUE;
}

const std::vector<UrgentNoticeCall>& UrgentNoticeCalls() { return Calls(); }
void ClearUrgentNoticeCalls() { Calls().clear(); }

PublishNoticeDlg::PublishNoticeDlg(plat::Window* parent) : plat::Dialog(PublishTemplate(), parent) {}

BOOL PublishNoticeDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kStateId, "通告服务未开通,不能发布.");
    EnableItem(kTextId, false);
    return TRUE;
}
