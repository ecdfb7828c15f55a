#include "info/pop_ie_dlg.h"

#include "core/frame_messages.h"
#include "platform/eventloop.h"

PopPage g_PopPages[2];
std::string g_DepthQueryURL;

namespace {
plat::DialogTemplate PopTemplate() {
    plat::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
    t.size = plat::Size{640, 480};
    return t;
}
}  // namespace

CPopIEDlg::CPopIEDlg(plat::Window* parent, int kind, int flag, int value)
    : plat::Dialog(PopTemplate(), parent), kind_(kind), flag_(flag), value_(value),
      owner_(parent ? parent->GetSafeHwnd() : nullptr) {}

BOOL CPopIEDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    page_.Create(this, GetClientRect(), kPageId);
    return TRUE;
}

void CPopIEDlg::SetCaption(const std::string& text) { SetWindowText(text); }

void CPopIEDlg::SetUrl(const std::string& address, int stock) {
    url_ = address;
    stock_ = stock;
}

void CPopIEDlg::Navigate() {
    if (!url_.empty() && page_.IsWindow()) page_.Navigate(url_);
}

void CPopIEDlg::OnCancel() {
    // Modeless: the owner destroys the window once this handler has returned.
    ShowWindow(SW_HIDE);
    // Held by handle: an owner gone by now gets nothing.
    if (owner_) plat::PostMessage(owner_, UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
}
