#include "platform/ctl_tooltip.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(ToolTip, Control)

namespace {
constexpr UINT_PTR kTimerShow = 1;
constexpr UINT_PTR kTimerPop = 2;
constexpr int kPadX = 4, kPadY = 2;            // plain tip
constexpr int kBalloonPad = 8, kBalloonRound = 14, kStem = 14;
constexpr int kCursorHeight = 20;               // the tip goes below the pointer

bool IsMouseMessage(UINT m) {
    return m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN ||
           m == WM_RBUTTONUP || m == WM_MBUTTONDOWN || m == WM_MBUTTONUP || m == WM_LBUTTONDBLCLK ||
           m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}
}  // namespace

ToolTip::ToolTip() = default;
ToolTip::~ToolTip() {
    if (IsWindow()) DestroyWindow();
}

void ToolTip::RegisterClass() { RegisterControlClassOnce<ToolTip>("tooltips_class32", 0); }

bool ToolTip::Create(Window* owner, DWORD style) {
    RegisterClass();
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "tooltips_class32", "",
                  WS_POPUP | (style & 0xFFFF), Rect{0, 0, 1, 1}, owner))
        return false;
    // Tools with TTF_SUBCLASS are watched here: their mouse messages pass on unchanged.
    hook_ = EventLoop::Get().AddPreTranslateHook([this](Msg& m) {
        if (!IsMouseMessage(m.message)) return false;
        for (const ToolInfo& t : tools_) {
            if (!(t.uFlags & TTF_SUBCLASS)) continue;
            HWND h = (t.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.uId) : t.hwnd;
            if (h == m.hwnd) {
                RelayEvent(m);
                break;
            }
        }
        return false;
    });
    return true;
}

void ToolTip::OnDestroy() {
    if (hook_) EventLoop::Get().RemovePreTranslateHook(hook_);
    hook_ = 0;
    Control::OnDestroy();
}

// ---- Tools ---------------------------------------------------------------------

int ToolTip::FindTool(HWND hwnd, UINT_PTR id) const {
    for (int i = 0; i < static_cast<int>(tools_.size()); ++i)
        if (tools_[i].hwnd == hwnd && tools_[i].uId == id) return i;
    return -1;
}

bool ToolTip::AddTool(const ToolInfo& ti) {
    if (!ti.hwnd && !(ti.uFlags & TTF_IDISHWND)) return false;
    int i = FindTool(ti.hwnd, ti.uId);
    if (i >= 0) tools_[i] = ti;
    else tools_.push_back(ti);
    return true;
}

bool ToolTip::AddTool(Window* tool, std::string_view text, const Rect* rect, UINT_PTR id) {
    if (!tool) return false;
    ToolInfo ti;
    ti.hwnd = tool->GetSafeHwnd();
    ti.text = std::string(text);
    if (rect && !rect->IsEmpty()) {
        ti.uId = id;
        ti.rect = *rect;
    } else {
        // A tool without a rectangle stands for the whole window.
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(tool->GetSafeHwnd());
        if (id) {
            ti.uFlags = 0;
            ti.uId = id;
            ti.rect = tool->GetClientRect();
        }
    }
    return AddTool(ti);
}

void ToolTip::DelTool(HWND hwnd, UINT_PTR id) {
    int i = FindTool(hwnd, id);
    if (i < 0) return;
    if (i == cur_) {
        Hide(true);
        cur_ = -1;
    } else if (cur_ > i) {
        --cur_;
    }
    if (tracking_ == i) tracking_ = -1;
    else if (tracking_ > i) --tracking_;
    tools_.erase(tools_.begin() + i);
}

void ToolTip::DelTool(Window* tool, UINT_PTR id) {
    if (!tool) return;
    HWND h = tool->GetSafeHwnd();
    if (id == 0 && FindTool(h, reinterpret_cast<UINT_PTR>(h)) >= 0) DelTool(h, reinterpret_cast<UINT_PTR>(h));
    else DelTool(h, id);
}

bool ToolTip::GetToolInfo(ToolInfo& ti) const {
    int i = FindTool(ti.hwnd, ti.uId);
    if (i < 0) return false;
    ti = tools_[i];
    return true;
}

bool ToolTip::SetToolInfo(const ToolInfo& ti) {
    int i = FindTool(ti.hwnd, ti.uId);
    if (i < 0) return false;
    tools_[i] = ti;
    return true;
}

void ToolTip::SetToolRect(Window* tool, UINT_PTR id, const Rect& r) {
    if (!tool) return;
    int i = FindTool(tool->GetSafeHwnd(), id);
    if (i >= 0) tools_[i].rect = r;
}

void ToolTip::UpdateTipText(std::string_view text, Window* tool, UINT_PTR id) {
    if (!tool) return;
    HWND h = tool->GetSafeHwnd();
    int i = FindTool(h, id);
    if (i < 0 && id == 0) i = FindTool(h, reinterpret_cast<UINT_PTR>(h));
    if (i < 0) return;
    tools_[i].text = std::string(text);
    tools_[i].textCallback = false;
    if (i == cur_ && shown_) Update();
}

std::string ToolTip::GetText(Window* tool, UINT_PTR id) const {
    if (!tool) return {};
    HWND h = tool->GetSafeHwnd();
    int i = FindTool(h, id);
    if (i < 0 && id == 0) i = FindTool(h, reinterpret_cast<UINT_PTR>(h));
    return i >= 0 ? tools_[i].text : std::string();
}

int ToolTip::ToolAt(HWND hwnd, Point client) const {
    for (int i = 0; i < static_cast<int>(tools_.size()); ++i) {
        const ToolInfo& t = tools_[i];
        if (t.uFlags & TTF_TRACK) continue;
        if (t.uFlags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.uId) == hwnd) return i;
        } else if (t.hwnd == hwnd && t.rect.Contains(client)) {
            return i;
        }
    }
    return -1;
}

std::string ToolTip::TextOf(int tool) {
    if (tool < 0 || tool >= static_cast<int>(tools_.size())) return {};
    ToolInfo& t = tools_[tool];
    if (!t.textCallback) return t.text;
    NmTtDispInfo nm;
    nm.hdr.hwndFrom = GetSafeHwnd();
    nm.hdr.idFrom = t.uId;
    nm.hdr.code = TTN_GETDISPINFO;
    nm.uFlags = t.uFlags;
    nm.lParam = t.lParam;
    if (Window* w = Window::FromHandle(t.hwnd)) w->SendMessage(WM_NOTIFY, t.uId, reinterpret_cast<LPARAM>(&nm));
    return nm.text;
}

void ToolTip::NotifyTool(int tool, UINT code) {
    if (tool < 0 || tool >= static_cast<int>(tools_.size())) return;
    const ToolInfo& t = tools_[tool];
    NmHdr h;
    h.hwndFrom = GetSafeHwnd();
    h.idFrom = t.uId;
    h.code = code;
    if (Window* w = Window::FromHandle(t.hwnd)) w->SendMessage(WM_NOTIFY, t.uId, reinterpret_cast<LPARAM>(&h));
}

bool ToolTip::OwnerActive() const {
    if (GetStyle() & TTS_ALWAYSTIP) return true;
    Window* owner = GetOwner() ? GetOwner() : GetParent();
    if (!owner) return true;
    Window* top = owner->GetTopLevel();
    return GetActiveWindow() == top;
}

// ---- Showing ---------------------------------------------------------------------

void ToolTip::Activate(bool on) {
    active_ = on;
    if (!on) {
        KillTimer(kTimerShow);
        Hide(true);
    }
}

void ToolTip::RelayEvent(const Msg& m) {
    if (!IsWindow() || !IsMouseMessage(m.message)) return;
    Window* w = Window::FromHandle(m.hwnd);
    if (!w) return;
    Point client{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    Point screen = client;
    w->ClientToScreen(screen);
    if (m.message != WM_MOUSEMOVE) {
        // A press hides the tip until the pointer moves to another tool.
        KillTimer(kTimerShow);
        Hide(true);
        popped_ = true;
        return;
    }
    lastPt_ = screen;
    const int tool = ToolAt(m.hwnd, client);
    if (tool != cur_) {
        const bool wasShown = shown_;
        cur_ = tool;
        popped_ = false;
        Hide(true);
        if (tool < 0) {
            KillTimer(kTimerShow);
            return;
        }
        SetTimer(kTimerShow, static_cast<UINT>(std::max(1, wasShown ? reshow_ : initial_)));
        return;
    }
    // The pointer must rest on the tool for the initial delay.
    if (tool >= 0 && !shown_ && !popped_) SetTimer(kTimerShow, static_cast<UINT>(std::max(1, initial_)));
}

void ToolTip::OnTimer(UINT_PTR id) {
    if (id == kTimerShow) {
        KillTimer(kTimerShow);
        if (active_ && cur_ >= 0 && !popped_ && OwnerActive()) Show(cur_, lastPt_);
    } else if (id == kTimerPop) {
        KillTimer(kTimerPop);
        Hide(true);
        popped_ = true;
    }
}

Size ToolTip::Measure(const std::string& text, Rect* textRect) const {
    Dc dc;
    dc.SelectObject(const_cast<Font*>(GetFont()));
    const bool balloon = (GetStyle() & TTS_BALLOON) != 0;
    Rect r{0, 0, 0, 0};
    if (maxWidth_ >= 0) {
        const int pad = balloon ? 2 * kBalloonPad : 2 * kPadX;
        r.right = std::max(8, maxWidth_ - pad - margin_.left - margin_.right);
        dc.DrawText(text, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    } else {
        dc.DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    int titleH = 0, titleW = 0;
    if (!title_.empty()) {
        LogFont lf = GetFont()->GetLogFont();
        lf.weight = FW_BOLD;
        Font bold(lf);
        Size ts = bold.MeasureText(title_);
        titleW = ts.cx;
        titleH = ts.cy + 4;
    }
    const int px = balloon ? kBalloonPad : kPadX, py = balloon ? kBalloonPad : kPadY;
    int w = std::max(r.Width(), titleW) + 2 * px + margin_.left + margin_.right;
    int h = r.Height() + titleH + 2 * py + margin_.top + margin_.bottom;
    if (textRect) *textRect = Rect{px + margin_.left, py + margin_.top + titleH, px + margin_.left + std::max(r.Width(), titleW),
                                   py + margin_.top + titleH + r.Height()};
    return Size{w, h};
}

void ToolTip::Show(int tool, Point anchor) {
    std::string text = TextOf(tool);
    if (!IsWindow()) return;
    if (text.empty()) {
        Hide(true);
        return;
    }
    if (maxWidth_ < 0) {  // one line without a width limit
        std::string one;
        for (char c : text)
            if (c != '\r') one.push_back(c == '\n' ? ' ' : c);
        text = one;
    }
    shownText_ = text;
    const bool balloon = (GetStyle() & TTS_BALLOON) != 0;
    Size body = Measure(text, nullptr);
    const Rect work = WorkArea();
    const ToolInfo& t = tools_[tool];
    int x, y;
    if (t.uFlags & TTF_TRACK) {
        x = anchor.x;
        y = anchor.y;
    } else if (t.uFlags & TTF_CENTERTIP) {
        Rect r = t.rect;
        Window* w = Window::FromHandle((t.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.uId) : t.hwnd);
        if (w && (t.uFlags & TTF_IDISHWND)) r = w->GetClientRect();
        if (w) w->ClientToScreen(r);
        x = r.left + (r.Width() - body.cx) / 2;
        y = r.bottom + 2;
        anchor = Point{r.left + r.Width() / 2, r.bottom};
    } else {
        x = anchor.x;
        y = anchor.y + kCursorHeight;
    }
    int wH = body.cy;
    if (balloon) {
        // The stem points at the anchor from above the body, or from below near the screen's bottom.
        wH += kStem;
        x = anchor.x - std::min(body.cx / 4, 24);
        stemUp_ = anchor.y + wH <= work.bottom;
        y = stemUp_ ? anchor.y : anchor.y - wH;
    }
    x = std::clamp(x, work.left, std::max(work.left, work.right - body.cx));
    if (!balloon && y + wH > work.bottom) y = std::max(work.top, anchor.y - wH - 2);
    stemTip_ = Point{anchor.x - x, anchor.y - y};
    SetWindowPos(HWND_TOPMOST, x, y, body.cx, wH, SWP_NOACTIVATE);
    if (balloon) {
        const int top = stemUp_ ? kStem : 0;
        Region body1;
        body1.CreateRoundRectRgn(0, top, body.cx + 1, top + body.cy + 1, kBalloonRound, kBalloonRound);
        const int sx = std::clamp(stemTip_.x, kBalloonRound, std::max(kBalloonRound, body.cx - 2 * kBalloonRound));
        Point tri[3];
        if (stemUp_) {
            tri[0] = Point{sx, kStem + 1};
            tri[1] = Point{sx + kStem, kStem + 1};
            tri[2] = Point{std::clamp(stemTip_.x, 0, body.cx - 1), 0};
        } else {
            tri[0] = Point{sx, body.cy - 1};
            tri[1] = Point{sx + kStem, body.cy - 1};
            tri[2] = Point{std::clamp(stemTip_.x, 0, body.cx - 1), wH};
        }
        Region stem;
        stem.CreatePolygonRgn(tri, 3, WINDING);
        Region shape;
        shape.CombineRgn(body1, stem, RGN_OR);
        SetWindowRgn(&shape, TRUE);
    } else {
        SetWindowRgn(nullptr, TRUE);
    }
    const bool was = shown_;
    shown_ = true;
    Invalidate();
    if (!IsWindowVisible()) ShowWindow(SW_SHOWNOACTIVATE);
    if (!was) NotifyTool(tool, TTN_SHOW);
    if (autopop_ > 0 && !(t.uFlags & TTF_TRACK)) SetTimer(kTimerPop, static_cast<UINT>(autopop_));
}

void ToolTip::Hide(bool notify) {
    KillTimer(kTimerPop);
    if (!shown_) return;
    shown_ = false;
    ShowWindow(SW_HIDE);
    if (notify) NotifyTool(cur_ >= 0 ? cur_ : tracking_, TTN_POP);
}

void ToolTip::Pop() {
    KillTimer(kTimerShow);
    Hide(true);
    if (cur_ >= 0) popped_ = true;
}

void ToolTip::Popup() {
    if (cur_ < 0 || !active_) return;
    popped_ = false;
    Show(cur_, lastPt_);
}

void ToolTip::Update() {
    if (!shown_) return;
    if (tracking_ >= 0) Show(tracking_, trackPt_);
    else if (cur_ >= 0) Show(cur_, lastPt_);
}

void ToolTip::TrackActivate(const ToolInfo& ti, bool on) {
    int i = FindTool(ti.hwnd, ti.uId);
    if (i < 0) return;
    if (on) {
        tracking_ = i;
        cur_ = i;
        Show(i, trackPt_);
    } else if (tracking_ == i) {
        Hide(true);
        tracking_ = -1;
        cur_ = -1;
    }
}

void ToolTip::TrackPosition(Point screen) {
    trackPt_ = screen;
    if (tracking_ >= 0 && shown_) Show(tracking_, trackPt_);
}

// ---- Settings -------------------------------------------------------------------

void ToolTip::SetDelayTime(WPARAM which, int ms) {
    switch (which) {
        case TTDT_AUTOMATIC: {
            // One value sets all three, as the classic proportions have it.
            const int base = ms < 0 ? 500 : ms;
            initial_ = base;
            autopop_ = base * 10;
            reshow_ = base / 5;
            break;
        }
        case TTDT_RESHOW: reshow_ = ms < 0 ? initial_ / 5 : ms; break;
        case TTDT_AUTOPOP: autopop_ = ms < 0 ? initial_ * 10 : ms; break;
        case TTDT_INITIAL: initial_ = ms < 0 ? 500 : ms; break;
        default: break;
    }
}

int ToolTip::GetDelayTime(WPARAM which) const {
    switch (which) {
        case TTDT_RESHOW: return reshow_;
        case TTDT_AUTOPOP: return autopop_;
        case TTDT_INITIAL:
        case TTDT_AUTOMATIC: return initial_;
        default: return 0;
    }
}

int ToolTip::SetMaxTipWidth(int width) {
    int old = maxWidth_;
    maxWidth_ = width;
    return old;
}

void ToolTip::SetTipBkColor(COLORREF c) {
    bk_ = c;
    Invalidate();
}
void ToolTip::SetTipTextColor(COLORREF c) {
    text_ = c;
    Invalidate();
}
COLORREF ToolTip::GetTipBkColor() const { return bk_ == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : bk_; }
COLORREF ToolTip::GetTipTextColor() const { return text_ == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : text_; }

void ToolTip::SetMargin(const Rect& r) { margin_ = r; }

bool ToolTip::SetTitle(int icon, std::string_view title) {
    titleIcon_ = icon;
    title_ = std::string(title);
    return true;
}

// ---- Painting -----------------------------------------------------------------------

BOOL ToolTip::OnEraseBkgnd(Dc&) { return TRUE; }

void ToolTip::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (!dc) {
        EndPaint(ps);
        return;
    }
    const Rect c = GetClientRect();
    const bool balloon = (GetStyle() & TTS_BALLOON) != 0;
    const COLORREF bk = GetTipBkColor();
    dc->SaveDC();
    dc->SelectObject(const_cast<Font*>(GetFont()));
    Rect textRect;
    Measure(shownText_, &textRect);
    Brush frame(GetSysColor(COLOR_WINDOWFRAME));
    int top = 0;
    if (balloon) {
        top = stemUp_ ? kStem : 0;
        if (const Region* shape = GetWindowRgn()) {
            Brush fill(bk);
            dc->FillRgn(*shape, &fill);
            dc->FrameRgn(*shape, &frame, 1, 1);
        }
        textRect.Offset(0, top);
    } else {
        dc->FillSolidRect(c, bk);
        dc->FrameRect(c, &frame);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetTipTextColor());
    if (!title_.empty()) {
        LogFont lf = GetFont()->GetLogFont();
        lf.weight = FW_BOLD;
        Font bold(lf);
        dc->SelectObject(&bold);
        const int px = balloon ? kBalloonPad : kPadX, py = balloon ? kBalloonPad : kPadY;
        dc->TextOut(px + margin_.left, top + py + margin_.top, title_);
        dc->SelectObject(const_cast<Font*>(GetFont()));
    }
    UINT fmt = DT_NOPREFIX | DT_EXPANDTABS | (maxWidth_ >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
    dc->DrawText(shownText_, &textRect, fmt);
    dc->RestoreDC(-1);
    EndPaint(ps);
}

void ToolTip::OnLButtonDown(UINT, Point) { Pop(); }

// ---- Messages -----------------------------------------------------------------------

LRESULT ToolTip::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    auto info = [&] { return reinterpret_cast<ToolInfo*>(lp); };
    switch (msg) {
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case TTM_ACTIVATE: Activate(wp != 0); return 0;
        case TTM_SETDELAYTIME: SetDelayTime(wp, static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp)))); return 0;
        case TTM_GETDELAYTIME: return GetDelayTime(wp);
        case TTM_ADDTOOL: return lp && AddTool(*info());
        case TTM_DELTOOL:
            if (lp) DelTool(info()->hwnd, info()->uId);
            return 0;
        case TTM_NEWTOOLRECT:
            if (lp) {
                int i = FindTool(info()->hwnd, info()->uId);
                if (i >= 0) tools_[i].rect = info()->rect;
            }
            return 0;
        case TTM_RELAYEVENT:
            if (lp) RelayEvent(*reinterpret_cast<const Msg*>(lp));
            return 0;
        case TTM_GETTOOLINFO: return lp && GetToolInfo(*info());
        case TTM_SETTOOLINFO: return lp && SetToolInfo(*info());
        case TTM_GETTEXT: {
            if (!lp) return 0;
            int i = FindTool(info()->hwnd, info()->uId);
            info()->text = i >= 0 ? tools_[i].text : std::string();
            return static_cast<LRESULT>(info()->text.size());
        }
        case TTM_UPDATETIPTEXT: {
            if (!lp) return 0;
            int i = FindTool(info()->hwnd, info()->uId);
            if (i >= 0) {
                tools_[i].text = info()->text;
                tools_[i].textCallback = info()->textCallback;
                if (i == cur_ && shown_) Update();
            }
            return 0;
        }
        case TTM_GETTOOLCOUNT: return GetToolCount();
        case TTM_TRACKACTIVATE:
            if (lp) TrackActivate(*info(), wp != 0);
            return 0;
        case TTM_TRACKPOSITION: TrackPosition(Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
        case TTM_SETTIPBKCOLOR: SetTipBkColor(static_cast<COLORREF>(wp)); return 0;
        case TTM_SETTIPTEXTCOLOR: SetTipTextColor(static_cast<COLORREF>(wp)); return 0;
        case TTM_GETTIPBKCOLOR: return static_cast<LRESULT>(GetTipBkColor());
        case TTM_GETTIPTEXTCOLOR: return static_cast<LRESULT>(GetTipTextColor());
        case TTM_SETMAXTIPWIDTH: return SetMaxTipWidth(static_cast<int>(lp));
        case TTM_GETMAXTIPWIDTH: return GetMaxTipWidth();
        case TTM_SETMARGIN:
            if (lp) SetMargin(*reinterpret_cast<const Rect*>(lp));
            return 0;
        case TTM_GETMARGIN:
            if (lp) *reinterpret_cast<Rect*>(lp) = margin_;
            return 0;
        case TTM_POP: Pop(); return 0;
        case TTM_POPUP: Popup(); return 0;
        case TTM_UPDATE: Update(); return 0;
        case TTM_SETTITLE: return SetTitle(static_cast<int>(wp), lp ? reinterpret_cast<const char*>(lp) : "");
        default: break;
    }
    return Control::WindowProc(msg, wp, lp);
}

}  // namespace plat
