#include "info/notices.h"

#include "platform/ctl_basic.h"


namespace {
std::vector<UrgentNoticeCall>& Calls() {
    static std::vector<UrgentNoticeCall> calls;
    return calls;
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
    return 0;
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
