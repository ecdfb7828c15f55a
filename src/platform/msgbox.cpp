#include "platform/msgbox.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"
#include "platform/sysmetrics.h"

namespace plat {
namespace {

constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kGap = 8;
constexpr int kMargin = 12;
constexpr int kIcon = 32;

const char* ButtonText(INT_PTR id) {
    switch (id) {
        case IDOK: return "确定";
        case IDCANCEL: return "取消";
        case IDYES: return "是(&Y)";
        case IDNO: return "否(&N)";
        case IDABORT: return "中止(&A)";
        case IDRETRY: return "重试(&R)";
        case IDIGNORE: return "忽略(&I)";
        default: return "";
    }
}

bool HasCancel(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL: return true;
        default: return false;
    }
}

// The answer of Esc and the close box; 0 when the box cannot be closed so.
INT_PTR EscapeAnswer(UINT type) {
    if (HasCancel(type)) return IDCANCEL;
    if ((type & MB_TYPEMASK) == MB_OK) return IDOK;
    return 0;
}

Font* BoxFont() { return Font::Stock(DEFAULT_GUI_FONT); }

void DrawIconGlyph(Dc& dc, int x, int y, UINT icon) {
    if (!icon) return;
    COLORREF fill = RGB(0, 90, 200), fg = RGB(255, 255, 255);
    const char* mark = "i";
    if (icon == MB_ICONHAND) fill = RGB(210, 30, 30), mark = "x";
    else if (icon == MB_ICONQUESTION) mark = "?";
    else if (icon == MB_ICONEXCLAMATION) fill = RGB(250, 200, 0), fg = RGB(0, 0, 0), mark = "!";
    Brush br(fill);
    Pen pen(PS_SOLID, 1, icon == MB_ICONEXCLAMATION ? RGB(140, 100, 0) : fill);
    Brush* ob = dc.SelectObject(&br);
    Pen* op = dc.SelectObject(&pen);
    if (icon == MB_ICONEXCLAMATION) {
        Point tri[3] = {{x + kIcon / 2, y + 1}, {x + kIcon - 1, y + kIcon - 2}, {x + 1, y + kIcon - 2}};
        dc.Polygon(tri, 3);
    } else {
        dc.Ellipse(x + 1, y + 1, x + kIcon - 1, y + kIcon - 1);
    }
    if (icon == MB_ICONHAND) {
        Pen cross(PS_SOLID, 3, fg);
        dc.SelectObject(&cross);
        dc.MoveTo(x + 10, y + 10);
        dc.LineTo(x + 22, y + 22);
        dc.MoveTo(x + 22, y + 10);
        dc.LineTo(x + 10, y + 22);
        dc.SelectObject(&pen);
    } else {
        LogFont lf;
        lf.height = -20;
        lf.weight = 700;
        lf.faceName = "Arial";
        Font f(lf);
        Font* of = dc.SelectObject(&f);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(fg);
        Rect r{x, y + (icon == MB_ICONEXCLAMATION ? 4 : 0), x + kIcon, y + kIcon};
        dc.DrawText(mark, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc.SelectObject(of);
    }
    dc.SelectObject(ob);
    dc.SelectObject(op);
}

class BoxButton : public Window {
public:
    bool focused = false;
    bool isDefault = false;

protected:
    void OnPaint() override {
        PaintInfo ps;
        Dc* dc = BeginPaint(ps);
        if (!dc) return;
        Rect r = GetClientRect();
        dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
        Rect f = r;
        if (isDefault) {
            dc->Draw3dRect(f, RGB(0, 0, 0), RGB(0, 0, 0));
            f.Inflate(-1, -1);
        }
        const bool down = pressed_ && hover_;
        if (down) {
            dc->Draw3dRect(f, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
        } else {
            dc->Draw3dRect(f, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            Rect g = f;
            g.Inflate(-1, -1);
            dc->Draw3dRect(g, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DSHADOW));
        }
        Font* old = dc->SelectObject(BoxFont());
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        Rect t = r;
        if (down) t.Offset(1, 1);
        dc->DrawText(GetWindowText(), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            Rect fr = r;
            fr.Inflate(-4, -4);
            dc->DrawFocusRect(fr);
        }
        dc->SelectObject(old);
        EndPaint(ps);
    }
    void OnLButtonDown(UINT, Point) override {
        pressed_ = hover_ = true;
        SetCapture();
        Invalidate(FALSE);
    }
    void OnMouseMove(UINT, Point p) override {
        if (!pressed_) return;
        bool in = GetClientRect().Contains(p);
        if (in != hover_) {
            hover_ = in;
            Invalidate(FALSE);
        }
    }
    void OnLButtonUp(UINT, Point p) override {
        if (!pressed_) return;
        pressed_ = false;
        if (GetCapture() == this) ReleaseCapture();
        Invalidate(FALSE);
        if (GetClientRect().Contains(p) && GetParent())
            GetParent()->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(GetDlgCtrlID()), 0),
                                     reinterpret_cast<LPARAM>(hwnd()));
    }

private:
    bool pressed_ = false;
    bool hover_ = false;
};

class MessageBoxWindow : public Window {
public:
    MessageBoxWindow(std::string_view text, UINT type) : text_(text), type_(type) {
        buttons_ = MessageBoxButtons(type);
        def_ = static_cast<int>((type & MB_DEFMASK) >> 8);
        if (def_ >= static_cast<int>(buttons_.size())) def_ = 0;
        focus_ = def_;
    }
    ~MessageBoxWindow() override { DestroyWindow(); }

    bool Build(Window* owner, std::string_view caption, bool visible) {
        // Text block: wrapped at a third of the screen, at least as wide as the buttons.
        Dc measure;
        measure.SelectObject(BoxFont());
        const int maxText = std::max(240, GetSystemMetrics(SM_CXSCREEN) / 3);
        Rect tr{0, 0, maxText, 0};
        measure.DrawText(text_.empty() ? std::string(" ") : text_, &tr,
                         DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        const int icon = (type_ & MB_ICONMASK) ? kIcon + kMargin : 0;
        const int nb = static_cast<int>(buttons_.size());
        const int buttonsW = nb * kButtonW + (nb - 1) * kGap;
        const int contentW = std::max(icon + tr.Width(), buttonsW);
        const int textH = std::max(tr.Height(), icon ? kIcon : 0);
        const int cw = contentW + 2 * kMargin + 8;
        const int ch = kMargin + textH + kMargin + kButtonH + kMargin;
        textRect_ = Rect{kMargin + icon, kMargin, kMargin + icon + tr.Width(), kMargin + textH};
        if (tr.Height() < textH) textRect_.Offset(0, (textH - tr.Height()) / 2);
        textRect_.bottom = textRect_.top + tr.Height();

        const int frameX = GetSystemMetrics(SM_CXDLGFRAME), frameY = GetSystemMetrics(SM_CYDLGFRAME);
        const int cap = GetSystemMetrics(SM_CYCAPTION);
        const int ww = cw + 2 * frameX, wh = ch + 2 * frameY + cap;
        Rect area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner && owner->IsWindow() && owner->IsWindowVisible()) area = owner->GetWindowRect();
        int x = area.left + (area.Width() - ww) / 2, y = area.top + (area.Height() - wh) / 2;
        x = std::max(0, x);
        y = std::max(0, y);
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | (visible ? WS_VISIBLE : 0);
        if (!CreateEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, "qova_msgbox", caption, style, Rect{x, y, x + ww, y + wh},
                      owner))
            return false;
        int bx = (GetClientRect().Width() - buttonsW) / 2;
        const int by = GetClientRect().Height() - kMargin - kButtonH;
        for (int i = 0; i < nb; ++i) {
            auto b = std::make_unique<BoxButton>();
            b->isDefault = i == def_;
            b->focused = i == focus_;
            b->CreateEx(0, "qova_msgbox_button", ButtonText(buttons_[static_cast<std::size_t>(i)]),
                        WS_CHILD | WS_VISIBLE, Rect{bx, by, bx + kButtonW, by + kButtonH}, this,
                        static_cast<UINT>(buttons_[static_cast<std::size_t>(i)]));
            bx += kButtonW + kGap;
            boxes_.push_back(std::move(b));
        }
        return true;
    }

    bool Done() const { return done_; }
    INT_PTR Result() const { return result_; }

    bool Answer(INT_PTR id) {
        if (std::find(buttons_.begin(), buttons_.end(), id) == buttons_.end()) {
            if (id != IDCANCEL || !EscapeAnswer(type_)) return false;
            id = EscapeAnswer(type_);
        }
        result_ = id;
        done_ = true;
        return true;
    }

protected:
    void OnPaint() override {
        PaintInfo ps;
        Dc* dc = BeginPaint(ps);
        if (!dc) return;
        Rect r = GetClientRect();
        dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
        DrawIconGlyph(*dc, kMargin, kMargin, type_ & MB_ICONMASK);
        Font* old = dc->SelectObject(BoxFont());
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        Rect t = textRect_;
        dc->DrawText(text_, &t, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        dc->SelectObject(old);
        EndPaint(ps);
    }
    BOOL OnEraseBkgnd(Dc&) override { return TRUE; }

    BOOL OnCommand(WPARAM wp, LPARAM) override {
        INT_PTR id = LOWORD(wp);
        if (id == IDCANCEL && !HasCancel(type_)) {
            if (INT_PTR e = EscapeAnswer(type_)) id = e;
            else return TRUE;
        }
        Answer(id);
        return TRUE;
    }

    void OnClose() override {
        if (INT_PTR e = EscapeAnswer(type_)) Answer(e);
    }

    void OnKeyDown(UINT vk, UINT, UINT) override {
        const int n = static_cast<int>(boxes_.size());
        switch (vk) {
            case VK_RETURN:
            case VK_SPACE: Answer(buttons_[static_cast<std::size_t>(focus_)]); break;
            case VK_ESCAPE:
                if (INT_PTR e = EscapeAnswer(type_)) Answer(e);
                break;
            case VK_LEFT:
            case VK_UP: MoveFocus((focus_ + n - 1) % n); break;
            case VK_RIGHT:
            case VK_DOWN:
            case VK_TAB: MoveFocus((focus_ + 1) % n); break;
            default: break;
        }
    }

    void OnChar(char32_t ch, const std::string&, UINT, UINT) override {
        // Mnemonics of the buttons (是(&Y) ...).
        char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
        for (INT_PTR id : buttons_) {
            std::string_view t = ButtonText(id);
            auto amp = t.find('&');
            if (amp != std::string_view::npos && amp + 1 < t.size() && t[amp + 1] == up && ch < 0x80) {
                Answer(id);
                return;
            }
        }
    }

private:
    void MoveFocus(int i) {
        focus_ = i;
        for (int k = 0; k < static_cast<int>(boxes_.size()); ++k) {
            boxes_[static_cast<std::size_t>(k)]->focused = k == i;
            boxes_[static_cast<std::size_t>(k)]->Invalidate(FALSE);
        }
    }

    std::string text_;
    UINT type_;
    std::vector<INT_PTR> buttons_;
    std::vector<std::unique_ptr<BoxButton>> boxes_;
    Rect textRect_;
    int def_ = 0;
    int focus_ = 0;
    bool done_ = false;
    INT_PTR result_ = 0;
};

// ---- Worker calls ----
struct Call {
    HWND parent = nullptr;
    std::string text, caption;
    UINT type = 0;
};

UINT CarryMessage() {
    static const UINT m = RegisterWindowMessage("qova.msgbox.carry");
    return m;
}

std::atomic<HWND> g_carrier{nullptr};

class Carrier : public Window {
protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == CarryMessage() && lp) {
            std::unique_ptr<std::shared_ptr<Call>> hold(reinterpret_cast<std::shared_ptr<Call>*>(lp));
            std::shared_ptr<Call> c = *hold;
            return MessageBox(Window::FromHandle(c->parent), c->text, c->caption, c->type);
        }
        return Window::WindowProc(msg, wp, lp);
    }
};

int RunBox(Window* parent, std::string_view text, std::string_view caption, UINT type) {
    InitMessageBoxService();
    if (!parent) parent = GetActiveWindow();
    Window* owner = parent ? parent->GetTopLevel() : nullptr;
    HWND ownerH = owner ? owner->hwnd() : nullptr;
    MessageBoxWindow box(text, type);
    if (!box.Build(owner, caption, true)) return 0;
    const bool reenable = owner && owner->IsWindowEnabled();
    if (reenable) owner->EnableWindow(false);
    Window* focused = GetFocus();
    HWND oldFocus = focused ? focused->hwnd() : nullptr;
    box.SetActiveWindow();
    box.SetFocus();

    ModalRequest rq;
    rq.kind = ModalKind::MessageBox;
    rq.caption = std::string(caption);
    rq.text = std::string(text);
    rq.style = type;
    rq.window = &box;
    rq.defaultAnswer = MessageBoxDefault(type);
    rq.done = [&] { return box.Done(); };
    rq.end = [&](const ModalAnswer& a) { return box.Answer(a.result); };
    rq.result = [&] { return box.Result(); };
    INT_PTR r = RunModal(rq);

    if (reenable && IsWindow(ownerH)) owner->EnableWindow(true);
    box.DestroyWindow();
    if (Window* f = Window::FromHandle(oldFocus)) f->SetFocus();
    else if (IsWindow(ownerH)) owner->SetActiveWindow();
    return static_cast<int>(r);
}


}  // namespace

std::vector<INT_PTR> MessageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

INT_PTR MessageBoxDefault(UINT type) {
    auto b = MessageBoxButtons(type);
    std::size_t d = (type & MB_DEFMASK) >> 8;
    return d < b.size() ? b[d] : b[0];
}

void InitMessageBoxService() {
    if (g_carrier.load()) {
        if (IsWindow(g_carrier.load())) return;
    }
    if (!EventLoop::Get().IsUiThread()) return;
    auto* c = new Carrier;  // lives as long as the program
    if (c->CreateEx(0, "qova_msgbox_carrier", "", WS_POPUP, Rect{0, 0, 1, 1}, nullptr)) g_carrier = c->hwnd();
}

int MessageBox(Window* parent, std::string_view text, std::string_view caption, UINT type) {
    if (!EventLoop::Get().IsUiThread()) return MessageBox(parent ? parent->hwnd() : nullptr, text, caption, type);
    return RunBox(parent, text, caption, type);
}

int MessageBox(HWND parent, std::string_view text, std::string_view caption, UINT type) {
    if (EventLoop::Get().IsUiThread()) return RunBox(Window::FromHandle(parent), text, caption, type);
    HWND carrier = g_carrier.load();
    if (!carrier || !IsWindow(carrier)) {
        // Nobody can carry the call: answer as an unscripted box would.
        ModalRequest rq;
        rq.kind = ModalKind::MessageBox;
        rq.caption = std::string(caption);
        rq.text = std::string(text);
        rq.style = type;
        rq.defaultAnswer = MessageBoxDefault(type);
        return static_cast<int>(RunModal(rq));
    }
    auto call = std::make_shared<Call>();
    call->parent = parent;
    call->text = std::string(text);
    call->caption = std::string(caption);
    call->type = type;
    auto* held = new std::shared_ptr<Call>(call);
    LRESULT r = 0;
    if (!TrySendMessage(carrier, CarryMessage(), 0, reinterpret_cast<LPARAM>(held), &r)) {
        // Not delivered (carrier gone) or released early (the thread is stopping);
        // in the second case the handler owns `held`.
        return 0;
    }
    return static_cast<int>(r);
}

Bitmap RenderMessageBox(std::string_view text, std::string_view caption, UINT type) {
    MessageBoxWindow box(text, type);
    // Shown (offscreen nobody sees it) so that the paint pass and the screen
    // composition cover the buttons too.
    if (!box.Build(nullptr, caption, true)) return Bitmap();
    EventLoop::Get().PumpMessages();
    box.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    box.RefreshScreen();
    Bitmap out = box.ScreenImage();
    box.DestroyWindow();
    return out;
}

}  // namespace plat
