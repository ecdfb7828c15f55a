/*
 * Docks, floats, sizes and paints the bars around a frame's document area. In a layout pass one
 * shared SizeParentLayout travels from bar to bar: a bar cuts its strip out of the free rectangle,
 * so the order in which bars get the message decides which lies outermost. A dock bar does this on
 * behalf of the bars in its list, which holds plain pointers and owns none of them. Where a bar
 * sits is not stored but read from its parent: a dock bar, a small floating frame or the frame
 * itself. Commands and notifications run the other way, from a control through its bar to the
 * docking frame.
 */
#include "platform/controlbar.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNAMIC(ControlBar, Window)
PLAT_IMPLEMENT_DYNAMIC(DockBar, ControlBar)
PLAT_IMPLEMENT_DYNAMIC(MiniDockFrame, Window)
PLAT_IMPLEMENT_DYNAMIC(DialogBar, ControlBar)

// ---------------------------------------------------------------------------
// ControlBar

ControlBar::ControlBar() = default;

// The dock bar keeps plain pointers, so a bar deleted while docked has to leave the list here, or
// the next layout pass would call into a dead object. If it already left at WM_DESTROY, Remove
// finds nothing and does nothing.
ControlBar::~ControlBar() {
    if (DockBar* d = GetDockBar()) d->Remove(this);
}

// Repaints but starts no layout: a new alignment takes effect at the next WM_SIZEPARENT. The
// window test lets the style be set before the window exists.
void ControlBar::SetBarStyle(DWORD style) {
    if (style == barStyle_) return;
    barStyle_ = style;
    if (IsWindow()) Invalidate();
}

// 32767 stands for as long as there is room. OnSizeParent cuts it down to the free rectangle, so a
// stretched top bar 30 high in 800 free pixels becomes 800 by 30. A caller that does not clamp has
// to expect the large value.
Size ControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    if (horz) return Size{stretch ? 32767 : horzSize_.cx, horzSize_.cy};
    return Size{vertSize_.cx, stretch ? 32767 : vertSize_.cy};
}

// The order of the tests is the order of precedence: docked flags first, then the kept floating
// size, then the two modes that change it. LM_COMMIT stores length as the floating width and
// LM_LENGTHY as the floating height, so they need a real length. The -1 given by the layout passes
// is not read here, because those calls set a dock flag or LM_MRUWIDTH.
Size ControlBar::CalcDynamicLayout(int length, DWORD mode) {
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout(mode & LM_STRETCH, (mode & LM_HORZDOCK) != 0);
    if (mode & LM_MRUWIDTH) return floatSize_;
    if (mode & LM_COMMIT) {
        floatSize_.cx = length;
        return floatSize_;
    }
    if (mode & LM_LENGTHY) {
        floatSize_.cy = length;
        return floatSize_;
    }
    return CalcFixedLayout(mode & LM_STRETCH, (mode & LM_HORZ) != 0);
}

// The parent must be a DockBar and carry one of the four edge ids. A dock bar is a ControlBar too,
// but its parent is the frame, so it gets null here.
DockBar* ControlBar::GetDockBar() const {
    auto* d = dynamic_cast<DockBar*>(GetParent());
    return d && DockBar::IsDockBarId(d->GetDlgCtrlID()) ? d : nullptr;
}

UINT ControlBar::GetDockBarId() const {
    DockBar* d = GetDockBar();
    return d ? d->GetDlgCtrlID() : 0;
}

bool ControlBar::IsFloating() const { return dynamic_cast<MiniDockFrame*>(GetParent()) != nullptr; }

bool ControlBar::IsHorzDocked() const {
    UINT id = GetDockBarId();
    return id == IDW_DOCKBAR_TOP || id == IDW_DOCKBAR_BOTTOM;
}

bool ControlBar::IsVertDocked() const {
    UINT id = GetDockBarId();
    return id == IDW_DOCKBAR_LEFT || id == IDW_DOCKBAR_RIGHT;
}

// Reads style bits, not what is on screen: a docked bar in a hidden frame still counts as visible.
// A floating bar needs its own bit and that of its small frame.
bool ControlBar::IsVisible() const {
    if (!(GetStyle() & WS_VISIBLE)) return false;
    if (IsFloating()) return (GetParent()->GetStyle() & WS_VISIBLE) != 0;
    return true;
}

// A frame set explicitly wins. Otherwise the chain of parents leads to the frame for a docked bar,
// and a floating bar falls back on the owner of its small frame. The result can be null, which
// callers have to test.
FrameWnd* ControlBar::GetDockingFrame() const {
    if (frame_) return frame_;
    for (Window* w = GetParent(); w; w = w->GetParent())
        if (auto* f = dynamic_cast<FrameWnd*>(w)) return f;
    if (auto* m = dynamic_cast<MiniDockFrame*>(GetParent())) return dynamic_cast<FrameWnd*>(m->GetOwner());
    return nullptr;
}

namespace {
bool IsButtonClass(const std::string& name) {
    static const std::string kButton = "button";
    // The length test must come first, because std::equal reads as many characters of kButton as
    // name has. kButton is lower case already, so folding name is enough: "BUTTON" matches,
    // "Buttons" does not.
    return name.size() == kButton.size() &&
           std::equal(name.begin(), name.end(), kButton.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Controls follow the update handlers of their ids; buttons without any handler
// grey when asked to.
void UpdateControls(const Window& holder, FrameWnd* target, bool disableIfNoHandler) {
    if (!target) return;
    for (Window* c : holder.Children()) {
        UINT id = c->GetDlgCtrlID();
        // Controls without an id and those from 0xF000 up are not asked about and keep their
        // present state.
        if (id == 0 || id >= 0xF000) continue;
        CmdUI ui(id);
        // When no update handler answers, a button is enabled if the command itself has a handler
        // and greyed if it has none. A control for which no state was set is left as it is, so a
        // handler may run without touching it.
        const bool handled = target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        if (!handled && disableIfNoHandler && IsButtonClass(c->ClassName()))
            ui.Enable(target->HasCommandHandler(id));
        if (ui.EnableSet()) c->EnableWindow(ui.Enabled());
    }
}
}  // namespace

void ControlBar::OnUpdateCmdUI(FrameWnd* target, bool disableIfNoHandler) {
    UpdateControls(*this, target, disableIfNoHandler);
}

LRESULT ControlBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // The layout belongs to the sender and is changed in place; that is how the next bar
        // learns what is left. The return value carries nothing.
        case WM_SIZEPARENT: OnSizeParent(*reinterpret_cast<SizeParentLayout*>(lp)); return 0;
        // Leaves the dock bar while the parent link can still be followed, before the base class
        // handles the message.
        case WM_DESTROY:
            if (DockBar* d = GetDockBar()) d->Remove(this);
            break;
        default: break;
    }
    return Window::WindowProc(msg, wp, lp);
}

// Hidden bars and bars without an alignment take nothing. Example: with (0, 0, 800, 600) free, a
// stretched top bar 30 high gets (0, 0, 800, 30), free.top becomes 30 and total.cy grows by 30.
void ControlBar::OnSizeParent(SizeParentLayout& layout) {
    if (!(GetStyle() & WS_VISIBLE)) return;
    const DWORD align = barStyle_ & CBRS_ALIGN_ANY;
    if (!align) return;
    const bool horz = (align & CBRS_ORIENT_HORZ) != 0;
    DWORD mode = layout.stretch ? LM_STRETCH : 0;
    mode |= horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
    Size s = CalcDynamicLayout(-1, mode);
    Rect& f = layout.free;
    // Cuts the wish, including the 32767 of a stretched bar, to the room left. The inner max keeps
    // the upper bound from falling below 0, which std::clamp does not allow.
    s.cx = std::clamp(s.cx, 0, std::max(0, f.Width()));
    s.cy = std::clamp(s.cy, 0, std::max(0, f.Height()));
    Rect r;
    if (align & CBRS_ALIGN_TOP) r = Rect{f.left, f.top, f.left + s.cx, f.top + s.cy};
    else if (align & CBRS_ALIGN_BOTTOM) r = Rect{f.left, f.bottom - s.cy, f.left + s.cx, f.bottom};
    else if (align & CBRS_ALIGN_LEFT) r = Rect{f.left, f.top, f.left + s.cx, f.top + s.cy};
    else r = Rect{f.right - s.cx, f.top, f.right, f.top + s.cy};
    // An overlay bar is still given a rectangle and moved below, but free and total stay as they
    // were, so later bars and the document area are laid out as if it were not there.
    if (!overlay_) {
        if (align & CBRS_ALIGN_TOP) f.top += s.cy;
        else if (align & CBRS_ALIGN_BOTTOM) f.bottom -= s.cy;
        else if (align & CBRS_ALIGN_LEFT) f.left += s.cx;
        else f.right -= s.cx;
        if (horz) {
            layout.total.cy += s.cy;
            layout.total.cx = std::max(layout.total.cx, s.cx);
        } else {
            layout.total.cx += s.cx;
            layout.total.cy = std::max(layout.total.cy, s.cy);
        }
    }
    // A measuring pass ends here with free and total already updated. The comparison saves a move
    // when the bar is in place already.
    if (layout.move && r != GetRectInParent()) MoveWindow(r);
}

// The result is four widths, not a rectangle: CBRS_TOP, which includes the bottom border, gives
// (0, 0, 0, 1). The widths must match what DrawBorders paints, since DialogBar places its dialog
// by them.
Rect ControlBar::BorderInsets() const {
    return Rect{(barStyle_ & CBRS_BORDER_LEFT) ? 1 : 0, (barStyle_ & CBRS_BORDER_TOP) ? 1 : 0,
                (barStyle_ & CBRS_BORDER_RIGHT) ? 1 : 0, (barStyle_ & CBRS_BORDER_BOTTOM) ? 1 : 0};
}

// The comma puts both the fill and the shrinking of r under the if. As r shrinks side by side, a
// corner belongs to the side drawn first, so another order would change the corners.
void ControlBar::DrawBorders(Dc& dc, Rect& r) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    if (barStyle_ & CBRS_BORDER_TOP) dc.FillSolidRect(Rect{r.left, r.top, r.right, r.top + 1}, hi), ++r.top;
    if (barStyle_ & CBRS_BORDER_LEFT) dc.FillSolidRect(Rect{r.left, r.top, r.left + 1, r.bottom}, hi), ++r.left;
    if (barStyle_ & CBRS_BORDER_BOTTOM) dc.FillSolidRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, sh), --r.bottom;
    if (barStyle_ & CBRS_BORDER_RIGHT) dc.FillSolidRect(Rect{r.right - 1, r.top, r.right, r.bottom}, sh), --r.right;
}

void ControlBar::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    Rect r = GetClientRect();
    dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    DrawBorders(*dc, r);
    EndPaint(ps);
}

BOOL ControlBar::OnEraseBkgnd(Dc& dc) {
    dc.FillSolidRect(GetClientRect(), GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// TRUE says that the command was passed on, not that the frame did something with it. FALSE is
// left for a bar without a docking frame.
BOOL ControlBar::OnCommand(WPARAM wp, LPARAM lp) {
    // Controls on the bar (dialog bars) notify the bar; the frame handles them.
    if (FrameWnd* f = GetDockingFrame()) {
        f->SendMessage(WM_COMMAND, wp, lp);
        return TRUE;
    }
    return FALSE;
}

// The frame's answer goes back to the control through result, which stays unwritten when there is
// no frame.
BOOL ControlBar::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    if (FrameWnd* f = GetDockingFrame()) {
        *result = f->SendMessage(WM_NOTIFY, wp, lp);
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// DockBar

DWORD DockBar::AlignOf(UINT id) {
    switch (id) {
        case IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
        case IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
        case IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
        case IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
        default: return 0;
    }
}

bool DockBar::Create(FrameWnd* frame, UINT id) {
    if (!frame || !IsDockBarId(id)) return false;
    // Written straight to the member, as there is no window to repaint yet. The window starts with
    // an empty rectangle and gets its place in the first layout pass.
    barStyle_ = AlignOf(id);
    frame_ = frame;
    return CreateEx(0, "QOVA_DockBar", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, Rect{},
                    frame, id);
}

void DockBar::Dock(ControlBar* bar, int row) {
    if (!bar || bar == this) return;
    // This has to happen before SetParent, because GetDockBar finds the old holder through the
    // parent.
    if (DockBar* old = bar->GetDockBar(); old && old != this) old->Remove(bar);
    // Docking a bar that is already here moves it instead of listing it twice. The row counts
    // without the bar: with A, B, C docked, Dock(A, 2) gives B, C, A.
    std::erase(bars_, bar);
    if (bar->GetParent() != this) bar->SetParent(this);
    const DWORD align = AlignOf(GetDlgCtrlID());
    // Replaces the old edge and the floating mark and keeps the other style bits. The bar gets its
    // new place in the next layout pass, not here.
    bar->SetBarStyle((bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align);
    if (row < 0 || row > static_cast<int>(bars_.size())) row = static_cast<int>(bars_.size());
    bars_.insert(bars_.begin() + row, bar);
}

void DockBar::Remove(ControlBar* bar) { std::erase(bars_, bar); }

int DockBar::VisibleCount() const {
    return static_cast<int>(std::count_if(bars_.begin(), bars_.end(),
                                          [](ControlBar* b) { return (b->GetStyle() & WS_VISIBLE) != 0; }));
}

bool DockBar::HasOverlay() const {
    return std::any_of(bars_.begin(), bars_.end(),
                       [](ControlBar* b) { return b->IsOverlay() && (b->GetStyle() & WS_VISIBLE); });
}

// Sums the thickness of the visible bars and takes the longest length: top bars 30 and 25 high
// give 55. Nothing is clamped, so a stretched length can come back as 32767.
Size DockBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    Size total{0, 0};
    for (ControlBar* b : bars_) {
        if (!(b->GetStyle() & WS_VISIBLE)) continue;
        Size s = b->CalcDynamicLayout(-1, (stretch ? LM_STRETCH : 0) | (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
        if (horz) {
            total.cy += s.cy;
            total.cx = std::max(total.cx, s.cx);
        } else {
            total.cx += s.cx;
            total.cy = std::max(total.cy, s.cy);
        }
    }
    return total;
}

// Works in two passes. The first collects the sizes; the second places the bars, because the
// bottom and right edges count back from the finished total.
void DockBar::OnSizeParent(SizeParentLayout& layout) {
    const UINT id = GetDlgCtrlID();
    const bool horz = id == IDW_DOCKBAR_TOP || id == IDW_DOCKBAR_BOTTOM;
    Rect& f = layout.free;
    const int room = horz ? f.Height() : f.Width();
    const int length = horz ? f.Width() : f.Height();
    struct Row {
        ControlBar* bar;
        int thick;
        int len;
    };
    std::vector<Row> rows;
    // total is the depth of the dock bar's window, taken the part the document area loses. A bar
    // of 30 and an overlay bar of 50 give 80 and 30: the window is 80 deep, but the free edge
    // moves by 30.
    int total = 0, taken = 0;
    for (ControlBar* b : bars_) {
        if (!(b->GetStyle() & WS_VISIBLE)) continue;
        Size s = b->CalcDynamicLayout(-1, (layout.stretch ? LM_STRETCH : 0) |
                                              (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
        int thick = std::max(0, horz ? s.cy : s.cx);
        int len = std::clamp(horz ? s.cx : s.cy, 0, std::max(0, length));
        // Earlier rows are served first: with room for 100 and two bars of 60, the second gets 40
        // and a third 0.
        thick = std::min(thick, std::max(0, room - total));
        rows.push_back(Row{b, thick, len});
        total += thick;
        if (!b->IsOverlay()) taken += thick;
    }
    Rect r;
    switch (id) {
        case IDW_DOCKBAR_TOP: r = Rect{f.left, f.top, f.right, f.top + total}; f.top += taken; break;
        case IDW_DOCKBAR_BOTTOM: r = Rect{f.left, f.bottom - total, f.right, f.bottom}; f.bottom -= taken; break;
        case IDW_DOCKBAR_LEFT: r = Rect{f.left, f.top, f.left + total, f.bottom}; f.left += taken; break;
        default: r = Rect{f.right - total, f.top, f.right, f.bottom}; f.right -= taken; break;
    }
    if (horz) {
        layout.total.cy += taken;
        layout.total.cx = std::max(layout.total.cx, r.Width());
    } else {
        layout.total.cx += taken;
        layout.total.cy = std::max(layout.total.cy, r.Height());
    }
    if (!layout.move) return;
    if (r != GetRectInParent()) MoveWindow(r);
    // Rows from the frame's edge inwards.
    int at = 0;
    // These rectangles are in the dock bar's own coordinates. At the bottom, rows of 30 and 50
    // make a total of 80: the first gets 50 to 80 and the second 0 to 50, so the first stays at
    // the frame's edge.
    for (const Row& row : rows) {
        Rect br;
        switch (id) {
            case IDW_DOCKBAR_TOP: br = Rect{0, at, row.len, at + row.thick}; break;
            case IDW_DOCKBAR_BOTTOM: br = Rect{0, total - at - row.thick, row.len, total - at}; break;
            case IDW_DOCKBAR_LEFT: br = Rect{at, 0, at + row.thick, row.len}; break;
            default: br = Rect{total - at - row.thick, 0, total - at, row.len}; break;
        }
        if (br != row.bar->GetRectInParent()) row.bar->MoveWindow(br);
        at += row.thick;
    }
    // A bar lying over the document area must be drawn above it.
    if (HasOverlay()) SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DockBar::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    dc->FillSolidRect(GetClientRect(), GetSysColor(COLOR_BTNFACE));
    EndPaint(ps);
}

void DockBar::OnDestroy() {
    // Forgets the bars without deleting them, since the list does not own them.
    bars_.clear();
    ControlBar::OnDestroy();
}

// ---------------------------------------------------------------------------
// MiniDockFrame

namespace {
constexpr DWORD kMiniStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kMiniExStyle = WS_EX_TOOLWINDOW;
}  // namespace

bool MiniDockFrame::Create(FrameWnd* owner, ControlBar* bar, Point screen) {
    if (!bar) return false;
    // Set before the window is created, yet OnSize leaves the bar alone until its parent is this
    // frame. The parent is not changed here.
    bar_ = bar;
    Size s = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    Rect wr = AdjustWindowRect(Rect{0, 0, s.cx, s.cy}, kMiniStyle, false, kMiniExStyle);
    // AdjustWindowRect grows the client rectangle outwards from (0, 0), so left and top can be
    // negative. Subtracting them puts the outer corner, not the client area, at the given point.
    wr.Offset(screen.x - wr.left, screen.y - wr.top);
    if (!CreateEx(kMiniExStyle, "QOVA_MiniFrame", bar->GetWindowText(), kMiniStyle, wr, owner)) return false;
    return true;
}

// Call after the bar's floating size has changed. The top left corner stays, and the bar is placed
// explicitly rather than relying on OnSize.
void MiniDockFrame::FitToBar() {
    if (!bar_) return;
    Size s = bar_->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    Rect wr = AdjustWindowRect(Rect{0, 0, s.cx, s.cy}, GetStyle(), false, GetExStyle());
    Rect cur = GetWindowRect();
    SetWindowPos(nullptr, cur.left, cur.top, wr.Width(), wr.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    bar_->MoveWindow(GetClientRect());
}

void MiniDockFrame::OnSize(UINT, int cx, int cy) {
    if (bar_ && bar_->GetParent() == this) bar_->MoveWindow(0, 0, cx, cy);
}

void MiniDockFrame::OnClose() {
    // The close box hides the bar; the small frame stays for the next show.
    if (!bar_) {
        // After Release there is no bar to keep the frame for. PostNcDestroy deletes this object,
        // so no member may be used after the call.
        DestroyWindow();
        return;
    }
    if (FrameWnd* f = bar_->GetDockingFrame())
        f->ShowControlBar(bar_, false, false);
    else
        ShowWindow(SW_HIDE);
}

void MiniDockFrame::OnNcLButtonDown(UINT hit, Point p) {
    // The close box acts on the press, without waiting for the button to be released over it.
    if (hit == HTCLOSE) {
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    Window::OnNcLButtonDown(hit, p);
}

// ---------------------------------------------------------------------------
// DialogBar

namespace {
// The dialog inside a bar: Enter and Esc end nothing, and what its controls say
// goes on to the bar (and from there to the frame).
class BarDialog : public Dialog {
protected:
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wp, LPARAM lp) override {
        // The base class goes first; what it leaves goes to the bar, whose OnCommand sends it on
        // to the docking frame.
        if (Dialog::OnCommand(wp, lp)) return TRUE;
        if (Window* p = GetParent()) p->SendMessage(WM_COMMAND, wp, lp);
        return TRUE;
    }
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override {
        if (Dialog::OnNotify(wp, lp, result)) return TRUE;
        if (Window* p = GetParent()) *result = p->SendMessage(WM_NOTIFY, wp, lp);
        return TRUE;
    }
};
}  // namespace

DialogBar::DialogBar() = default;

DialogBar::~DialogBar() {
    // The child window may already have gone together with the bar's window, hence the test.
    if (dialog_ && dialog_->IsWindow()) dialog_->DestroyWindow();
}

bool DialogBar::Create(Window* parent, const DialogTemplate& tpl, DWORD style, UINT id) {
    // dialog_ is set after both windows exist, so a failed attempt leaves it null and Create can
    // be called again, while a second call after success is refused.
    if (!parent || dialog_) return false;
    barStyle_ = style & CBRS_ALL & ~CBRS_GRIPPER;
    frame_ = dynamic_cast<FrameWnd*>(parent);
    auto dlg = std::make_unique<BarDialog>();
    // Works on a copy, so the caller's description keeps its own style.
    DialogTemplate t = tpl;
    t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    t.exStyle = 0;
    dlg->SetTemplate(t);
    // The low 16 bits hold CBRS_* flags and must not reach the window style. The gripper lies in
    // the high half, where the same bit means WS_DLGFRAME, so it is masked out separately.
    const DWORD ws = (style & 0xFFFF0000u & ~CBRS_GRIPPER) | WS_CHILD;
    if (!CreateEx(0, "QOVA_DialogBar", tpl.caption, ws, Rect{}, parent, id)) return false;
    if (!dlg->CreateAsChild(this, Point{0, 0})) {
        DestroyWindow();
        return false;
    }
    dialog_ = std::move(dlg);
    // The description's size, in pixels once the dialog has mapped its units.
    size_ = Size{dialog_->GetRectInParent().Width(), dialog_->GetRectInParent().Height()};
    const Rect in = BorderInsets();
    // A dialog of 300 by 40 in a CBRS_TOP bar asks for 300 by 41, the extra pixel being the bottom
    // border.
    horzSize_ = Size{size_.cx + in.left + in.right, size_.cy + in.top + in.bottom};
    vertSize_ = horzSize_;
    floatSize_ = size_;
    return true;
}

Window* DialogBar::GetItem(UINT id) const { return dialog_ ? dialog_->GetDlgItem(id) : nullptr; }

Size DialogBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    if (horz) return Size{stretch ? 32767 : horzSize_.cx, horzSize_.cy};
    return Size{vertSize_.cx, stretch ? 32767 : vertSize_.cy};
}

void DialogBar::OnUpdateCmdUI(FrameWnd* target, bool disableIfNoHandler) {
    // The controls are children of the dialog, not of the bar, so the base version would ask about
    // the dialog itself.
    if (dialog_ && dialog_->IsWindow()) UpdateControls(*dialog_, target, disableIfNoHandler);
}

void DialogBar::OnSize(UINT, int cx, int cy) {
    // A size message can arrive while CreateEx is still running, before dialog_ is set.
    if (!dialog_ || !dialog_->IsWindow()) return;
    const Rect in = BorderInsets();
    dialog_->MoveWindow(in.left, in.top, std::max(0, cx - in.left - in.right), std::max(0, cy - in.top - in.bottom));
}

}  // namespace plat
