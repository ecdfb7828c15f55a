#include "platform/control.h"

#include <algorithm>
#include <vector>

#include "platform/ctl_register.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

namespace plat {

PLAT_IMPLEMENT_DYNAMIC(Control, Window)

Control::Control() = default;

Control::~Control() {
    if (IsWindow()) DestroyWindow();
}

bool Control::CreateControl(std::string_view className, std::string_view text, DWORD style, const Rect& rect,
                            Window* parent, UINT id, DWORD exStyle) {
    RegisterControlClasses();
    return CreateEx(exStyle, className, text, style, rect, parent, id);
}

bool Control::SubclassDlgItem(UINT id, Window* parent) {
    if (!parent) return false;
    Window* old = parent->GetDlgItem(id);
    return old && SubclassWindow(old);
}

bool Control::SubclassWindow(Window* existing) {
    if (IsWindow() || !existing || !existing->IsWindow() || existing == this) return false;
    Window* parent = existing->GetParent();
    if (!parent) return false;
    // The sibling just above the old one keeps our place in the z-order (and so in
    // the tab order of a dialog).
    const auto& sib = parent->Children();
    auto it = std::find(sib.begin(), sib.end(), existing);
    HWND after = (it == sib.begin() || it == sib.end()) ? HWND_TOP : (*(it - 1))->GetSafeHwnd();
    const bool hadFocus = plat::GetFocus() == existing;
    const std::string cls = existing->ClassName();
    const std::string text = existing->GetWindowText();
    const DWORD style = existing->GetStyle();
    const DWORD exStyle = existing->GetExStyle();
    const UINT id = existing->GetDlgCtrlID();
    const Rect r = existing->GetRectInParent();
    const LONG_PTR user = existing->GetUserData();
    // Created hidden under a free id, so that by-id lookups find the old control
    // until it has handed over its state.
    if (!CreateEx(exStyle, cls, text, style & ~WS_VISIBLE, r, parent, 0)) return false;
    TakeOverState(*existing);
    if (auto* oc = AsControl(existing); oc && oc->hasFont_ && !hasFont_) SetFont(&oc->font_, FALSE);
    SetUserData(user);
    existing->DestroyWindow();
    SetDlgCtrlID(id);
    SetWindowPos(after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
    if (hadFocus) SetFocus();
    return true;
}

LRESULT Control::NotifyCommand(UINT code) {
    if (OnReflectCommand(code)) return 0;
    Window* p = GetParent();
    if (!p) p = GetOwner();
    if (!p) return 0;
    return p->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(code)),
                          reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

LRESULT Control::NotifyParent(NmHdr& hdr, UINT code) {
    hdr.hwndFrom = GetSafeHwnd();
    hdr.idFrom = GetDlgCtrlID();
    hdr.code = code;
    LRESULT r = 0;
    if (OnReflectNotify(hdr, &r)) return r;
    Window* p = GetParent();
    if (!p) p = GetOwner();
    if (!p) return 0;
    return p->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&hdr));
}

LRESULT Control::NotifyParent(UINT code) {
    NmHdr h;
    return NotifyParent(h, code);
}

bool Control::OnReflectCommand(UINT) { return false; }
bool Control::OnReflectNotify(NmHdr&, LRESULT*) { return false; }
Brush* Control::OnReflectCtlColor(Dc&, UINT) { return nullptr; }
void Control::DrawItem(DrawItemStruct&) {}
void Control::MeasureItem(MeasureItemStruct&) {}
void Control::TakeOverState(Window&) {}

void Control::SetColors(COLORREF text, COLORREF back) {
    ownText_ = text;
    ownBack_ = back;
    if (back != CLR_INVALID) ownBrush_.CreateSolidBrush(back);
    else ownBrush_.DeleteObject();
    Invalidate();
}

Brush* Control::CtlColor(Dc& dc, UINT ctlType) {
    // Edits and lists are white, the rest take the face colour.
    const bool window = ctlType == CTLCOLOR_EDIT || ctlType == CTLCOLOR_LISTBOX;
    const int bk = window ? COLOR_WINDOW : COLOR_BTNFACE;
    dc.SetTextColor(IsWindowEnabled() ? GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT) : DisabledText());
    dc.SetBkColor(GetSysColor(bk));
    if (ownText_ != CLR_INVALID) dc.SetTextColor(ownText_);
    if (ownBack_ != CLR_INVALID) dc.SetBkColor(ownBack_);
    static const UINT kMsg[] = {WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT,      WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
                                WM_CTLCOLORDLG,    WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC};
    if (Window* p = GetParent(); p && ctlType < 7) {
        LRESULT r = p->SendMessage(kMsg[ctlType], reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(GetSafeHwnd()));
        if (r) return reinterpret_cast<Brush*>(r);
    }
    if (Brush* b = OnReflectCtlColor(dc, ctlType)) return b;
    if (ownBrush_.IsCreated()) return &ownBrush_;
    return GetSysColorBrush(bk);
}

void Control::OwnerMeasureItem(MeasureItemStruct& mis) {
    mis.CtlID = GetDlgCtrlID();
    if (Window* p = GetParent(); p && p->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis)))
        return;
    MeasureItem(mis);
}

void Control::OwnerDrawItem(DrawItemStruct& dis) {
    dis.CtlID = GetDlgCtrlID();
    dis.hwndItem = GetSafeHwnd();
    if (Window* p = GetParent(); p && p->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis)))
        return;
    DrawItem(dis);
}

void Control::SetFont(const Font* font, BOOL redraw) {
    if (font && font->IsCreated()) {
        font_ = *font;
        hasFont_ = true;
    } else {
        font_ = Font();
        hasFont_ = false;
    }
    if (redraw) Invalidate();
}

const Font* Control::GetFont() const {
    if (hasFont_) return &font_;
    if (Window* p = GetParent()) {
        if (LRESULT r = p->SendMessage(WM_GETFONT)) return reinterpret_cast<const Font*>(r);
    }
    return Font::Stock(DEFAULT_GUI_FONT);
}

int Control::FindItem(std::string_view text) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (EqualsNoCase(GetItemText(i), text)) return i;
    return -1;
}

COLORREF Control::DisabledText() { return GetSysColor(COLOR_GRAYTEXT); }

LRESULT Control::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SETFONT: SetFont(reinterpret_cast<const Font*>(wp), static_cast<BOOL>(lp)); return 0;
        case WM_GETFONT: return hasFont_ ? reinterpret_cast<LRESULT>(&font_) : 0;
        case WM_GETDLGCODE: return DlgCode();
        case WM_ENABLE: Invalidate(); return 0;
        default: return Window::WindowProc(msg, wp, lp);
    }
}

void RegisterControlClasses() {
    RegisterBasicControlClasses();
    RegisterComplexControlClasses();
}

}  // namespace plat
