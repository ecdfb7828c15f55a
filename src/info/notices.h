#pragma once
// Server notices and their publishing. The notice service of the information
// library is not connected yet: no notice is pending, so none is shown.
#include <vector>

#include "platform/dialog.h"

// Shows the pending notice of the kind (0 the host's urgent notice, 3 the host
// note page, 1 and 2 the user's and the background notices); non-zero when a
// notice was shown. `explicitly`: the user asked for it.
int ShowUrgentNotices(int explicitly, int kind);
// The calls made, for what the frame's commands leave behind: (explicit, kind).
struct UrgentNoticeCall {
    int explicitly;
    int kind;
};
const std::vector<UrgentNoticeCall>& UrgentNoticeCalls();
void ClearUrgentNoticeCalls();

// "发布通告": the text of a notice to publish. Without the notice service the
// dialog tells so and publishes nothing.
class PublishNoticeDlg : public plat::Dialog {
public:
    static constexpr UINT kTextId = 1001, kStateId = 1002;
    explicit PublishNoticeDlg(plat::Window* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};
