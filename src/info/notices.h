#pragma once
// Server notices and their publishing. A notice of a kind is pending when the
// source registered for the kind gives one (the frame registers the host's
// urgent notice and note); the notice dialog shows it. Publishing needs the
// information library's notice service, which is not connected.
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

// Shows the pending notice of the kind (0 the host's urgent notice, 3 the host
// note page, 1 and 2 the user's and the background notices); non-zero when a
// notice was shown. `explicitly`: the user asked for it.
int ShowUrgentNotices(int explicitly, int kind);
// A pending notice: its title and text (UTF-8). Empty text and title: none.
struct PendingNotice {
    std::string title;
    std::string text;
};
using NoticeSource = std::function<PendingNotice()>;
// The source of a kind (0..3); an empty one takes it away.
void SetNoticeSource(int kind, NoticeSource source);

// "服务器通告": one notice, its title above its text.
class NoticeDlg : public plat::Dialog {
public:
    static constexpr UINT kTitleId = 1001, kTextId = 1002;
    NoticeDlg(plat::Window* parent, PendingNotice notice);
    PendingNotice notice;

protected:
    BOOL OnInitDialog() override;
};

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
