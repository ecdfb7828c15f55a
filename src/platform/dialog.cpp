#include "platform/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

namespace plat {

namespace {

bool KeyDown(UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

LRESULT DlgCodeOf(Window* w, Msg* m) {
    return w ? w->SendMessage(WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m)) : 0;
}

bool IsChildDialog(const Window* w) {
    return (w->GetExStyle() & WS_EX_CONTROLPARENT) || dynamic_cast<const Dialog*>(w) != nullptr;
}

}  // namespace

// ===========================================================================
// Description and layout

DialogItem& DialogTemplate::Add(std::string_view kindName, UINT id, std::string_view text, DWORD style,
                                const Rect& place, DWORD exStyle) {
    DialogItem it;
    it.kind = std::string(kindName);
    it.id = id;
    it.text = std::string(text);
    it.style = style;
    it.place = place;
    it.exStyle = exStyle;
    items.push_back(std::move(it));
    return items.back();
}

DialogItem& DialogTemplate::AddStatic(UINT id, std::string_view text, const Rect& place, DWORD style) {
    return Add(kind::Static, id, text, style, place);
}
DialogItem& DialogTemplate::AddEdit(UINT id, const Rect& place, DWORD style) {
    return Add(kind::Edit, id, "", WS_TABSTOP | ES_AUTOHSCROLL | style, place, WS_EX_CLIENTEDGE);
}
DialogItem& DialogTemplate::AddButton(UINT id, std::string_view text, const Rect& place, DWORD style) {
    return Add(kind::Button, id, text, WS_TABSTOP | BS_PUSHBUTTON | style, place);
}
DialogItem& DialogTemplate::AddDefButton(UINT id, std::string_view text, const Rect& place, DWORD style) {
    return Add(kind::Button, id, text, WS_TABSTOP | BS_DEFPUSHBUTTON | style, place);
}
DialogItem& DialogTemplate::AddCheck(UINT id, std::string_view text, const Rect& place, DWORD style) {
    return Add(kind::Button, id, text, WS_TABSTOP | BS_AUTOCHECKBOX | style, place);
}
DialogItem& DialogTemplate::AddRadio(UINT id, std::string_view text, const Rect& place, bool firstOfGroup,
                                     DWORD style) {
    return Add(kind::Button, id, text, BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0) | style, place);
}
DialogItem& DialogTemplate::AddGroupBox(UINT id, std::string_view text, const Rect& place, DWORD style) {
    return Add(kind::Button, id, text, BS_GROUPBOX | style, place);
}
DialogItem& DialogTemplate::AddCombo(UINT id, const Rect& place, DWORD style) {
    return Add(kind::ComboBox, id, "", WS_TABSTOP | WS_VSCROLL | style, place);
}
DialogItem& DialogTemplate::AddList(UINT id, const Rect& place, DWORD style) {
    return Add(kind::ListBox, id, "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | style, place, WS_EX_CLIENTEDGE);
}
DialogItem& DialogTemplate::AddUpDown(UINT id, const Rect& place, DWORD style) {
    return Add(kind::UpDown, id, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | style, place);
}
DialogItem& DialogTemplate::AddProgress(UINT id, const Rect& place, DWORD style) {
    return Add(kind::Progress, id, "", style, place);
}
DialogItem& DialogTemplate::AddSlider(UINT id, const Rect& place, DWORD style) {
    return Add(kind::Slider, id, "", WS_TABSTOP | style, place);
}

void DialogTemplate::AddOkCancel(std::string_view okText, std::string_view cancelText) {
    const int w = dialogUnits ? 50 : 75, h = dialogUnits ? 14 : 23, m = dialogUnits ? 7 : 10, g = dialogUnits ? 4 : 6;
    const int y = size.cy - m - h;
    const int x2 = size.cx - m - w, x1 = x2 - g - w;
    AddDefButton(IDOK, okText, Rect{x1, y, x1 + w, y + h});
    AddButton(IDCANCEL, cancelText, Rect{x2, y, x2 + w, y + h});
}

DialogLayout::DialogLayout(int width, int margin, int gap) : width_(width), margin_(margin), gap_(gap), y_(margin) {}

std::vector<Rect> DialogLayout::Row(int height, std::initializer_list<int> widths) {
    int fixed = 0, shared = 0;
    for (int w : widths) {
        if (w > 0) fixed += w;
        else ++shared;
    }
    const int n = static_cast<int>(widths.size());
    const int room = InnerWidth() - fixed - gap_ * std::max(0, n - 1);
    const int each = shared ? std::max(0, room / shared) : 0;
    std::vector<Rect> out;
    int x = margin_;
    for (int w : widths) {
        const int cw = w > 0 ? w : each;
        out.push_back(Rect{x, y_, x + cw, y_ + height});
        x += cw + gap_;
    }
    y_ += height + gap_;
    return out;
}

std::vector<Rect> DialogLayout::RightButtons(int count, int width, int height) {
    std::vector<Rect> out;
    int x = width_ - margin_ - count * width - (count - 1) * gap_;
    for (int i = 0; i < count; ++i) {
        out.push_back(Rect{x, y_, x + width, y_ + height});
        x += width + gap_;
    }
    y_ += height + gap_;
    return out;
}

// ===========================================================================
// Dialog

PLAT_IMPLEMENT_DYNAMIC(Dialog, Window)

Dialog::Dialog() = default;
Dialog::Dialog(DialogTemplate tpl, Window* parent) : tpl_(std::move(tpl)), parentWnd_(parent) {}

Dialog::~Dialog() {
    if (IsWindow()) DestroyWindow();
}

Size Dialog::BaseUnits() const {
    // The average width of the Latin letters and the cell height of the dialog font.
    const Font* f = font_.IsCreated() ? &font_ : Font::Stock(DEFAULT_GUI_FONT);
    Size s = f->MeasureText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return Size{std::max(1, (s.cx / 26 + 1) / 2), std::max(1, f->GetTextMetrics().tmHeight)};
}

Rect Dialog::MapDialogRect(const Rect& r) const {
    Size b = BaseUnits();
    return Rect{r.left * b.cx / 4, r.top * b.cy / 8, r.right * b.cx / 4, r.bottom * b.cy / 8};
}

bool Dialog::CreateDialogWindow(Window* parentOrOwner, bool child) {
    RegisterControlClasses();
    ended_ = false;
    result_ = IDCANCEL;
    defId_ = IDOK;
    font_.CreatePointFont(tpl_.fontPoint * 10, tpl_.fontFace);
    DWORD style = tpl_.style & ~WS_VISIBLE;
    DWORD exStyle = tpl_.exStyle;
    if (child) {
        style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    } else if (style & DS_MODALFRAME) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    Size client = tpl_.size;
    if (tpl_.dialogUnits) {
        Rect m = MapDialogRect(Rect{0, 0, client.cx, client.cy});
        client = Size{m.right, m.bottom};
    }
    Point at = tpl_.pos.value_or(Point{0, 0});
    if (!CreateEx(exStyle, "#32770", tpl_.caption, style, Rect{at.x, at.y, at.x + client.cx, at.y + client.cy},
                  parentOrOwner, 0))
        return false;
    // Grow the window so that the client area has the described size.
    const Rect wr = GetRectInParent();
    const Rect cr = GetClientRect();
    int w = client.cx + (wr.Width() - cr.Width()), h = client.cy + (wr.Height() - cr.Height());
    if (!tpl_.pos && !child) {
        Rect around = WorkArea();
        if (parentOrOwner && parentOrOwner->IsWindowVisible()) around = parentOrOwner->GetWindowRect();
        at = Point{around.left + (around.Width() - w) / 2, around.top + (around.Height() - h) / 2};
        const Rect work = WorkArea();
        at.x = std::clamp(at.x, work.left, std::max(work.left, work.right - w));
        at.y = std::clamp(at.y, work.top, std::max(work.top, work.bottom - h));
    }
    MoveWindow(at.x, at.y, w, h, FALSE);

    for (auto& it : tpl_.items) {
        Rect place = tpl_.dialogUnits ? MapDialogRect(it.place) : it.place;
        DWORD cs = it.style | WS_CHILD | (it.hidden ? 0 : WS_VISIBLE);
        Window* c = nullptr;
        if (it.object) {
            if (it.object->CreateControl(it.kind, it.text, cs, place, this, it.id, it.exStyle)) c = it.object;
        } else {
            c = CreateWindowByClass(it.exStyle, it.kind, it.text, cs, place, this, it.id);
        }
        if (!c) continue;
        c->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font_), FALSE);
        if (it.kind == kind::Button && (it.style & 0xF) == BS_DEFPUSHBUTTON) defId_ = it.id;
    }
    OnDialogWindowCreated();
    Window* first = GetNextDlgTabItem(nullptr);
    HWND self = GetSafeHwnd();
    LRESULT wantFocus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->GetSafeHwnd() : nullptr), 0);
    if (!plat::IsWindow(self)) return false;
    if (!child) {
        // FALSE: the dialog set the focus itself, and keeps it when shown.
        Window* f = wantFocus ? GetNextDlgTabItem(nullptr) : plat::GetFocus();
        if (f && (wantFocus || IsChild(f))) lastFocus_ = f->GetSafeHwnd();
    }
    return true;
}

INT_PTR Dialog::DoModal() {
    Window* owner = parentWnd_ ? parentWnd_->GetTopLevel() : GetActiveWindow();
    if (owner == this) owner = nullptr;
    modal_ = true;
    if (!CreateDialogWindow(owner, false)) {
        modal_ = false;
        return -1;
    }
    HWND ownerH = owner ? owner->GetSafeHwnd() : nullptr;
    const bool ownerWasEnabled = owner && owner->IsWindowEnabled();
    if (ownerWasEnabled) owner->EnableWindow(false);
    HWND self = GetSafeHwnd();
    if (!ended_) {
        ShowWindow(SW_SHOW);
        if (Window* f = Window::FromHandle(lastFocus_)) GotoDlgCtrl(f);
    }

    ModalRequest req;
    req.kind = modalKind_;
    req.caption = GetWindowText();
    req.window = this;
    req.defaultAnswer = IDCANCEL;
    req.done = [this, self] { return !plat::IsWindow(self) || ended_; };
    // A plain answer is the press of that button: OnOK or OnCancel decide.
    req.end = [this, self](const ModalAnswer& a) {
        if (!plat::IsWindow(self)) return true;
        if (ended_) return true;
        if (Window* b = GetDlgItem(static_cast<UINT>(a.result)); b && b->IsWindowEnabled())
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(a.result), static_cast<int>(BN_CLICKED)),
                        reinterpret_cast<LPARAM>(b->GetSafeHwnd()));
        else
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(a.result), static_cast<int>(BN_CLICKED)), 0);
        return !plat::IsWindow(self) || ended_;
    };
    req.result = [this] { return result_; };
    INT_PTR r = RunModal(req);
    if (!ended_) result_ = r;  // the run ended it without the dialog's consent

    if (ownerWasEnabled && plat::IsWindow(ownerH)) Window::FromHandle(ownerH)->EnableWindow(true);
    if (plat::IsWindow(self)) DestroyWindow();
    if (plat::IsWindow(ownerH)) Window::FromHandle(ownerH)->SetActiveWindow();
    modal_ = false;
    return result_;
}

bool Dialog::CreateModeless(Window* parent) {
    if (parent) parentWnd_ = parent;
    modal_ = false;
    if (!CreateDialogWindow(parentWnd_ ? parentWnd_->GetTopLevel() : nullptr, false)) return false;
    if (tpl_.style & WS_VISIBLE) {
        ShowWindow(SW_SHOW);
        if (Window* f = Window::FromHandle(lastFocus_)) GotoDlgCtrl(f);
    }
    return true;
}

bool Dialog::CreateAsChild(Window* parent, Point at) {
    if (!parent) return false;
    parentWnd_ = parent;
    tpl_.pos = at;
    modal_ = false;
    if (!CreateDialogWindow(parent, true)) return false;
    if (tpl_.style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
    return true;
}

void Dialog::EndDialog(INT_PTR result) {
    result_ = result;
    ended_ = true;
    // A modal dialog goes when its loop ends; a modeless one only hides.
    if (IsWindow()) ShowWindow(SW_HIDE);
}

BOOL Dialog::OnInitDialog() { return TRUE; }
void Dialog::OnOK() { EndDialog(IDOK); }
void Dialog::OnCancel() { EndDialog(IDCANCEL); }
Brush* Dialog::OnCtlColor(Dc&, Window*, UINT) { return nullptr; }
BOOL Dialog::OnDrawItem(UINT, DrawItemStruct&) { return FALSE; }
BOOL Dialog::OnMeasureItem(UINT, MeasureItemStruct&) { return FALSE; }

void Dialog::OnCommandId(UINT id, UINT code, std::function<void()> fn) { commands_[{id, code}] = std::move(fn); }
void Dialog::OnNotifyId(UINT id, UINT code, std::function<LRESULT(NmHdr&)> fn) {
    notifies_[{id, code}] = std::move(fn);
}

BOOL Dialog::OnCommand(WPARAM wp, LPARAM) {
    const UINT id = LOWORD(wp), code = HIWORD(wp);
    if (auto it = commands_.find({id, code}); it != commands_.end()) {
        auto fn = it->second;  // the handler may rebind
        fn();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        if (id == IDOK) {
            OnOK();
            return TRUE;
        }
        if (id == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL Dialog::OnNotify(WPARAM, LPARAM lp, LRESULT* result) {
    auto* h = reinterpret_cast<NmHdr*>(lp);
    if (!h) return FALSE;
    if (auto it = notifies_.find({static_cast<UINT>(h->idFrom), h->code}); it != notifies_.end()) {
        auto fn = it->second;
        *result = fn(*h);
        return TRUE;
    }
    return FALSE;
}

void Dialog::OnClose() {
    Window* cancel = GetDlgItem(IDCANCEL);
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(IDCANCEL), static_cast<int>(BN_CLICKED)),
                reinterpret_cast<LPARAM>(cancel ? cancel->GetSafeHwnd() : nullptr));
}

BOOL Dialog::OnEraseBkgnd(Dc& dc) {
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    Brush* b = OnCtlColor(dc, this, CTLCOLOR_DLG);
    dc.FillRect(GetClientRect(), b ? b : GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void Dialog::OnActivate(UINT state, Window*, BOOL) {
    // Leaving keeps the focus control; coming back restores it.
    if (state == WA_INACTIVE) {
        if (Window* f = plat::GetFocus(); f && IsChild(f)) lastFocus_ = f->GetSafeHwnd();
        return;
    }
    Window* f = Window::FromHandle(lastFocus_);
    if (f && IsChild(f)) f->SetFocus();
    else if (Window* first = GetNextDlgTabItem(nullptr)) GotoDlgCtrl(first);
    else SetFocus();
}

LRESULT Dialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG: return OnInitDialog();
        case WM_GETFONT: return reinterpret_cast<LRESULT>(&font_);
        case WM_SETFONT:
            if (wp) font_ = *reinterpret_cast<const Font*>(wp);
            return 0;
        case DM_GETDEFID: return MAKELONG(static_cast<WORD>(defId_), DC_HASDEFID);
        case DM_SETDEFID: SetDefID(static_cast<UINT>(wp)); return TRUE;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            if (!wp) return 0;
            Window* ctl = Window::FromHandle(reinterpret_cast<HWND>(lp));
            return reinterpret_cast<LRESULT>(OnCtlColor(*reinterpret_cast<Dc*>(wp), ctl ? ctl : this, msg - WM_CTLCOLORMSGBOX));
        }
        case WM_DRAWITEM: return lp ? OnDrawItem(static_cast<UINT>(wp), *reinterpret_cast<DrawItemStruct*>(lp)) : FALSE;
        case WM_MEASUREITEM:
            return lp ? OnMeasureItem(static_cast<UINT>(wp), *reinterpret_cast<MeasureItemStruct*>(lp)) : FALSE;
        default: return Window::WindowProc(msg, wp, lp);
    }
}

// ---- Controls by id ----

std::string Dialog::GetItemText(UINT id) const {
    Window* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

bool Dialog::SetItemText(UINT id, std::string_view text) {
    Window* w = GetDlgItem(id);
    if (!w) return false;
    w->SetWindowText(text);
    return true;
}

int Dialog::GetItemInt(UINT id, bool* ok, bool isSigned) const {
    if (ok) *ok = false;
    Window* w = GetDlgItem(id);
    if (!w) return 0;
    int v = 0;
    if (auto* c = AsControl(w); c && c->GetValue(&v) && !dynamic_cast<Edit*>(c)) {
        if (ok) *ok = true;
        return v;
    }
    std::string t;
    for (char ch : w->GetWindowText())
        if (ch != ' ') t.push_back(ch);
    if (t.empty()) return 0;
    char* end = nullptr;
    long long n = std::strtoll(t.c_str(), &end, 10);
    if (!end || *end || (!isSigned && n < 0)) return 0;
    if (ok) *ok = true;
    return static_cast<int>(n);
}

bool Dialog::SetItemInt(UINT id, int value, bool isSigned) {
    Window* w = GetDlgItem(id);
    if (!w) return false;
    if (auto* c = AsControl(w); c && !dynamic_cast<Edit*>(c) && c->SetValue(value)) return true;
    w->SetWindowText(isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
    return true;
}

int Dialog::IsChecked(UINT id) const {
    Control* c = Ctl(id);
    return c ? c->GetCheck() : BST_UNCHECKED;
}

bool Dialog::CheckItem(UINT id, int state) {
    Control* c = Ctl(id);
    if (!c) return false;
    c->SetCheck(state);
    return true;
}

bool Dialog::CheckRadio(UINT first, UINT last, UINT checked) {
    bool found = false;
    for (UINT id = first; id <= last; ++id) {
        if (Control* c = Ctl(id)) {
            c->SetCheck(id == checked ? BST_CHECKED : BST_UNCHECKED);
            found = found || id == checked;
        }
    }
    return found;
}

UINT Dialog::GetCheckedRadio(UINT first, UINT last) const {
    for (UINT id = first; id <= last; ++id)
        if (IsChecked(id) == BST_CHECKED) return id;
    return 0;
}

bool Dialog::EnableItem(UINT id, bool enable) {
    Window* w = GetDlgItem(id);
    if (!w) return false;
    if (!enable && plat::GetFocus() && (plat::GetFocus() == w || w->IsChild(plat::GetFocus()))) NextDlgCtrl();
    w->EnableWindow(enable);
    return true;
}

bool Dialog::IsItemEnabled(UINT id) const {
    Window* w = GetDlgItem(id);
    return w && w->IsWindowEnabled();
}

bool Dialog::ShowItem(UINT id, bool show) {
    Window* w = GetDlgItem(id);
    if (!w) return false;
    w->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    return true;
}

bool Dialog::IsItemVisible(UINT id) const {
    Window* w = GetDlgItem(id);
    return w && (w->GetStyle() & WS_VISIBLE);
}

bool Dialog::FocusItem(UINT id) {
    Window* w = GetDlgItem(id);
    if (!w) return false;
    GotoDlgCtrl(w);
    return true;
}

int Dialog::GetItemSel(UINT id) const {
    Control* c = Ctl(id);
    return c ? c->GetCurSel() : -1;
}

bool Dialog::SetItemSel(UINT id, int index) {
    Control* c = Ctl(id);
    return c && c->SetCurSel(index) == index;
}

int Dialog::AddItemString(UINT id, std::string_view text, LPARAM data) {
    Control* c = Ctl(id);
    return c ? c->AddItem(text, data) : -1;
}

int Dialog::ItemCount(UINT id) const {
    Control* c = Ctl(id);
    return c ? c->GetCount() : 0;
}

std::string Dialog::ItemString(UINT id, int index) const {
    Control* c = Ctl(id);
    return c ? c->GetItemText(index) : std::string();
}

LPARAM Dialog::ItemData(UINT id, int index) const {
    Control* c = Ctl(id);
    return c ? c->GetItemData(index) : 0;
}

bool Dialog::SetItemData(UINT id, int index, LPARAM data) {
    Control* c = Ctl(id);
    return c && c->SetItemData(index, data);
}

void Dialog::ClearItems(UINT id) {
    if (Control* c = Ctl(id)) c->ResetContent();
}

bool Dialog::ClickItem(UINT id) {
    Window* w = GetDlgItem(id);
    if (!w || !w->IsWindowEnabled()) return false;
    if (dynamic_cast<Button*>(w)) {
        w->SendMessage(BM_CLICK);
        return true;
    }
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), static_cast<int>(BN_CLICKED)),
                reinterpret_cast<LPARAM>(w->GetSafeHwnd()));
    return true;
}

bool Dialog::PickItem(UINT id, int index) {
    Control* c = Ctl(id);
    if (!c || !c->IsWindowEnabled() || index < 0 || index >= c->GetCount()) return false;
    if (c->SetCurSel(index) != index) return false;
    if (auto* lb = dynamic_cast<ListBox*>(c); lb && (lb->GetStyle() & LBS_NOTIFY)) c->NotifyCommand(LBN_SELCHANGE);
    if (dynamic_cast<ComboBox*>(c)) c->NotifyCommand(CBN_SELCHANGE);
    return true;
}

// ---- Default button and navigation ----

void Dialog::SetDefID(UINT id) {
    if (auto* old = ItemAs<Button>(defId_); old && old->IsPush()) old->SetButtonStyle(BS_PUSHBUTTON);
    defId_ = id;
    if (auto* b = ItemAs<Button>(id); b && b->IsPush()) b->SetButtonStyle(BS_DEFPUSHBUTTON);
}

void Dialog::CollectTabOrder(const Window* w, std::vector<Window*>& out) const {
    for (Window* c : w->Children()) {
        if (!(c->GetStyle() & WS_VISIBLE)) continue;
        if (IsChildDialog(c)) {
            CollectTabOrder(c, out);
            continue;
        }
        out.push_back(c);
    }
}

std::vector<Window*> Dialog::TabOrder() const {
    std::vector<Window*> v;
    CollectTabOrder(this, v);
    return v;
}

Window* Dialog::DirectChildOf(Window* w) const {
    // The control of the tab order that holds w (an editable combo's edit is its combo's).
    auto order = TabOrder();
    for (Window* x = w; x && x != this; x = x->GetParent())
        if (std::find(order.begin(), order.end(), x) != order.end()) return x;
    return nullptr;
}

Window* Dialog::GetNextDlgTabItem(Window* ctl, bool previous) const {
    auto order = TabOrder();
    const int n = static_cast<int>(order.size());
    if (n == 0) return nullptr;
    int at = ctl ? static_cast<int>(std::find(order.begin(), order.end(), ctl) - order.begin()) : (previous ? 0 : n - 1);
    if (at >= n) at = previous ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        int i = ((previous ? at - k : at + k) % n + n) % n;
        Window* c = order[static_cast<std::size_t>(i)];
        if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowEnabled()) return c;
    }
    return nullptr;
}

Window* Dialog::GetNextDlgGroupItem(Window* ctl, bool previous) const {
    auto order = TabOrder();
    auto it = std::find(order.begin(), order.end(), ctl);
    if (it == order.end()) return nullptr;
    auto first = it;
    while (first != order.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
    auto last = it + 1;
    while (last != order.end() && !((*last)->GetStyle() & WS_GROUP)) ++last;
    const int n = static_cast<int>(last - first);
    const int at = static_cast<int>(it - first);
    for (int k = 1; k <= n; ++k) {
        int i = ((previous ? at - k : at + k) % n + n) % n;
        Window* c = *(first + i);
        if (c->IsWindowEnabled()) return c;
    }
    return ctl;
}

void Dialog::GotoDlgCtrl(Window* ctl) {
    if (!ctl) return;
    ctl->SetFocus();
    if (DlgCodeOf(ctl, nullptr) & DLGC_HASSETSEL) ctl->SendMessage(EM_SETSEL, 0, -1);
}

void Dialog::NextDlgCtrl() { GotoDlgCtrl(GetNextDlgTabItem(DirectChildOf(plat::GetFocus()))); }
void Dialog::PrevDlgCtrl() { GotoDlgCtrl(GetNextDlgTabItem(DirectChildOf(plat::GetFocus()), true)); }

bool Dialog::IsDefaultCandidate(Window* w) const {
    return w && (DlgCodeOf(w, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

bool Dialog::Mnemonic(char32_t ch) {
    if (ch < 0x20 || ch >= 0x80) return false;
    const char lower = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    auto order = TabOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        Window* c = order[i];
        const std::string& t = c->GetWindowText();
        auto amp = t.find('&');
        while (amp != std::string::npos && amp + 1 < t.size() && t[amp + 1] == '&') amp = t.find('&', amp + 2);
        if (amp == std::string::npos || amp + 1 >= t.size()) continue;
        char m = t[amp + 1];
        if (m >= 'A' && m <= 'Z') m = static_cast<char>(m - 'A' + 'a');
        if (m != lower || !c->IsWindowEnabled()) continue;
        const LRESULT code = DlgCodeOf(c, nullptr);
        if (code & DLGC_STATIC) {
            // A label gives the focus to the control after it.
            for (std::size_t k = i + 1; k < order.size(); ++k)
                if ((order[k]->GetStyle() & WS_TABSTOP) && order[k]->IsWindowEnabled()) {
                    GotoDlgCtrl(order[k]);
                    return true;
                }
            return true;
        }
        if (code & DLGC_BUTTON) {
            GotoDlgCtrl(c);
            c->SendMessage(BM_CLICK);
            return true;
        }
        GotoDlgCtrl(c);
        return true;
    }
    return false;
}

bool Dialog::IsDialogMessage(Msg& msg) {
    Window* target = Window::FromHandle(msg.hwnd);
    if (!target || (target != this && !IsChild(target))) return false;
    switch (msg.message) {
        case WM_KEYDOWN: {
            const LRESULT code = DlgCodeOf(target, &msg);
            if (code & DLGC_WANTALLKEYS) return false;
            switch (msg.wParam) {
                case VK_TAB: {
                    if (code & DLGC_WANTTAB) return false;
                    Window* next = GetNextDlgTabItem(DirectChildOf(target), KeyDown(VK_SHIFT));
                    GotoDlgCtrl(next);
                    eatChar_ = true;
                    return true;
                }
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if (code & DLGC_WANTARROWS) return false;
                    Window* cur = DirectChildOf(target);
                    if (!cur) return false;
                    Window* next = GetNextDlgGroupItem(cur, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
                    if (next && next != cur) {
                        GotoDlgCtrl(next);
                        // Moving through radio buttons checks them.
                        if (auto* b = dynamic_cast<Button*>(next);
                            b && (b->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON && !b->GetCheck())
                            b->Click();
                    }
                    return true;
                }
                case VK_RETURN: {
                    Window* focus = DirectChildOf(target);
                    UINT id = IsDefaultCandidate(focus) ? focus->GetDlgCtrlID() : defId_;
                    Window* b = GetDlgItem(id);
                    eatChar_ = true;
                    if (b && !b->IsWindowEnabled()) return true;
                    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), static_cast<int>(BN_CLICKED)),
                                reinterpret_cast<LPARAM>(b ? b->GetSafeHwnd() : nullptr));
                    return true;
                }
                case VK_ESCAPE: {
                    Window* b = GetDlgItem(IDCANCEL);
                    eatChar_ = true;
                    if (b && !b->IsWindowEnabled()) return true;
                    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(IDCANCEL), static_cast<int>(BN_CLICKED)),
                                reinterpret_cast<LPARAM>(b ? b->GetSafeHwnd() : nullptr));
                    return true;
                }
                default: return false;
            }
        }
        case WM_CHAR: {
            if (eatChar_ && (msg.wParam == '\t' || msg.wParam == '\r' || msg.wParam == 27)) {
                eatChar_ = false;
                return true;
            }
            eatChar_ = false;
            const LRESULT code = DlgCodeOf(target, &msg);
            if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
            return Mnemonic(static_cast<char32_t>(msg.wParam));
        }
        case WM_SYSCHAR: return Mnemonic(static_cast<char32_t>(msg.wParam));
        default: return false;
    }
}

bool Dialog::PreTranslateMessage(Msg& msg) {
    // A child dialog's keys are navigated by the dialog that holds it.
    if (GetStyle() & WS_CHILD) return false;
    return IsDialogMessage(msg);
}

Rect Dialog::CaptionRect() const {
    if ((GetStyle() & WS_CAPTION) != WS_CAPTION) return {};
    const Point off = ClientOffset();
    const Rect wr = GetRectInParent();
    const int f = off.x;
    return Rect{f, f, wr.Width() - f, off.y};
}

Rect Dialog::CloseBoxRect() const {
    Rect c = CaptionRect();
    if (c.IsEmpty() || !(GetStyle() & WS_SYSMENU)) return {};
    const int bw = GetSystemMetrics(SM_CXSIZE);
    return Rect{c.right - bw, c.top, c.right, c.bottom};
}

// ===========================================================================
// Property pages

PLAT_IMPLEMENT_DYNAMIC(PropertyPage, Dialog)

PropertyPage::PropertyPage() = default;
PropertyPage::PropertyPage(DialogTemplate tpl) : Dialog(std::move(tpl)) { title_ = Template().caption; }

void PropertyPage::SetModified(bool changed) {
    modified_ = changed;
    if (sheet_) sheet_->PageChanged();
}

BOOL PropertyPage::OnSetActive() { return TRUE; }
BOOL PropertyPage::OnKillActive() { return TRUE; }
BOOL PropertyPage::OnApply() {
    OnOK();
    SetModified(false);
    return TRUE;
}
void PropertyPage::OnReset() { OnCancel(); }
void PropertyPage::OnOK() {}
void PropertyPage::OnCancel() {}

// ===========================================================================
// Property sheets

PLAT_IMPLEMENT_DYNAMIC(PropertySheet, Dialog)

namespace {
constexpr int kSheetMargin = 7;
constexpr int kButtonW = 75, kButtonH = 23;
}  // namespace

PropertySheet::PropertySheet(std::string caption, Window* parent, int startPage) : start_(startPage) {
    Template().caption = std::move(caption);
    SetParentWindow(parent);
    modalKind_ = ModalKind::PropertySheet;
}

PropertySheet::~PropertySheet() {
    if (IsWindow()) DestroyWindow();
    for (auto* p : pages_) p->sheet_ = nullptr;
}

void PropertySheet::AddPage(PropertyPage* page) {
    if (!page) return;
    page->sheet_ = this;
    pages_.push_back(page);
    if (IsWindow()) Invalidate();
}

void PropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    PropertyPage* p = pages_[static_cast<std::size_t>(index)];
    if (p->IsWindow()) p->DestroyWindow();
    p->sheet_ = nullptr;
    pages_.erase(pages_.begin() + index);
    if (active_ == index) {
        active_ = -1;
        if (IsWindow() && GetPageCount()) ShowPage(std::min(index, GetPageCount() - 1));
    } else if (active_ > index) {
        --active_;
    }
    if (IsWindow()) Invalidate();
}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void PropertySheet::BuildTemplate() {
    // Room for the largest page under the tabs, and the button row.
    Size page{160, 80};
    for (auto* p : pages_) {
        Size s = p->Template().size;
        if (p->Template().dialogUnits) {
            Rect r = p->MapDialogRect(Rect{0, 0, s.cx, s.cy});
            s = Size{r.right, r.bottom};
        }
        page.cx = std::max(page.cx, s.cx);
        page.cy = std::max(page.cy, s.cy);
    }
    DialogTemplate& t = Template();
    t.items.clear();
    const int buttonsW = (apply_ ? 3 : 2) * (kButtonW + 6) - 6 + 2 * kSheetMargin;
    t.size = Size{std::max(page.cx + 2 * kSheetMargin + 4, buttonsW), page.cy + tabHeight_ + 3 * kSheetMargin + kButtonH + 4};
    const int y = t.size.cy - kSheetMargin - kButtonH;
    int x = t.size.cx - kSheetMargin - kButtonW;
    std::vector<std::pair<UINT, const char*>> buttons;
    if (apply_) buttons.push_back({ID_APPLY_NOW, "应用(&A)"});
    buttons.push_back({IDCANCEL, "取消"});
    buttons.push_back({IDOK, "确定"});
    for (auto& [id, text] : buttons) {
        if (id == IDOK) t.AddDefButton(id, text, Rect{x, y, x + kButtonW, y + kButtonH});
        else t.AddButton(id, text, Rect{x, y, x + kButtonW, y + kButtonH});
        x -= kButtonW + 6;
    }
}

Rect PropertySheet::PageRect() const {
    const Rect rc = GetClientRect();
    return Rect{kSheetMargin + 2, kSheetMargin + tabHeight_ + 2, rc.right - kSheetMargin - 2,
                rc.bottom - 2 * kSheetMargin - kButtonH - 2};
}

Rect PropertySheet::TabRect(int index) const {
    if (index < 0 || index >= GetPageCount()) return {};
    const Font* f = DialogFont();
    int x = kSheetMargin;
    for (int i = 0; i < index; ++i) x += f->MeasureText(pages_[static_cast<std::size_t>(i)]->Title()).cx + 16;
    const int w = f->MeasureText(pages_[static_cast<std::size_t>(index)]->Title()).cx + 16;
    return Rect{x, kSheetMargin, x + w, kSheetMargin + tabHeight_};
}

BOOL PropertySheet::OnInitDialog() {
    Dialog::OnInitDialog();
    if (Window* a = GetDlgItem(ID_APPLY_NOW)) a->EnableWindow(false);
    if (GetPageCount()) ShowPage(std::clamp(start_, 0, GetPageCount() - 1));
    return TRUE;
}

bool PropertySheet::ShowPage(int index) {
    PropertyPage* p = GetPage(index);
    if (!p) return false;
    if (!p->IsWindow()) {
        p->Template().style = (p->Template().style & ~WS_VISIBLE) | DS_CONTROL;
        Rect pr = PageRect();
        if (!p->CreateAsChild(this, Point{pr.left, pr.top})) return false;
        p->MoveWindow(pr, FALSE);
    }
    active_ = index;
    p->OnSetActive();
    p->ShowWindow(SW_SHOWNA);
    Invalidate();
    return true;
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (!IsWindow()) {
        start_ = index;
        return true;
    }
    if (index == active_) return true;
    if (PropertyPage* cur = GetActivePage()) {
        if (!cur->OnKillActive()) return false;
        cur->ShowWindow(SW_HIDE);
    }
    return ShowPage(index);
}

bool PropertySheet::SetActivePage(PropertyPage* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    return it != pages_.end() && SetActivePage(static_cast<int>(it - pages_.begin()));
}

void PropertySheet::PageChanged() {
    if (!IsWindow()) return;
    bool any = std::any_of(pages_.begin(), pages_.end(), [](PropertyPage* p) { return p->IsModified(); });
    if (Window* a = GetDlgItem(ID_APPLY_NOW)) a->EnableWindow(any);
}

bool PropertySheet::ApplyAll() {
    if (PropertyPage* cur = GetActivePage(); cur && !cur->OnKillActive()) return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* p = pages_[static_cast<std::size_t>(i)];
        if (!p->IsWindow()) continue;  // never shown: nothing to take over
        if (!p->OnApply()) {
            SetActivePage(i);
            return false;
        }
    }
    PageChanged();
    return true;
}

void PropertySheet::OnOK() {
    if (ApplyAll()) EndDialog(IDOK);
}

void PropertySheet::OnCancel() {
    for (auto* p : pages_)
        if (p->IsWindow()) p->OnReset();
    EndDialog(IDCANCEL);
}

BOOL PropertySheet::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == ID_APPLY_NOW && HIWORD(wp) == BN_CLICKED) {
        ApplyAll();
        return TRUE;
    }
    return Dialog::OnCommand(wp, lp);
}

bool PropertySheet::PressButton(int button) {
    switch (button) {
        case PSBTN_OK: OnOK(); return true;
        case PSBTN_CANCEL: OnCancel(); return true;
        case PSBTN_APPLYNOW:
            if (!apply_) return false;
            ApplyAll();
            return true;
        default: return false;
    }
}

INT_PTR PropertySheet::DoModal() {
    BuildTemplate();
    return Dialog::DoModal();
}

bool PropertySheet::Create(Window* parent) {
    BuildTemplate();
    Template().style |= WS_VISIBLE;
    return CreateModeless(parent);
}

bool PropertySheet::PreTranslateMessage(Msg& msg) {
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && KeyDown(VK_CONTROL) && GetPageCount() > 1) {
        Window* t = Window::FromHandle(msg.hwnd);
        if (t && (t == this || IsChild(t))) {
            const int n = GetPageCount();
            SetActivePage(((active_ + (KeyDown(VK_SHIFT) ? -1 : 1)) % n + n) % n);
            return true;
        }
    }
    return Dialog::PreTranslateMessage(msg);
}

void PropertySheet::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    dc->SelectObject(const_cast<Font*>(DialogFont()));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    Rect frame = PageRect();
    frame.Inflate(2, 2);
    dc->DrawEdge(&frame, EDGE_RAISED, BF_RECT);
    for (int i = 0; i < GetPageCount(); ++i) {
        Rect t = TabRect(i);
        const bool act = i == active_;
        if (!act) t.top += 2;
        else t.bottom += 2;
        dc->FillSolidRect(t, GetSysColor(COLOR_BTNFACE));
        Rect e = t;
        dc->DrawEdge(&e, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        Rect tr = t;
        dc->DrawText(pages_[static_cast<std::size_t>(i)]->Title(), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(ps);
}

void PropertySheet::OnLButtonDown(UINT, Point p) {
    for (int i = 0; i < GetPageCount(); ++i)
        if (TabRect(i).Contains(p)) {
            SetActivePage(i);
            return;
        }
}

}  // namespace plat
