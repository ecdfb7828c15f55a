// The controls of a value in a range: up-down (with its buddy), progress bar and slider.
#include <algorithm>
#include <cstdlib>

#include "platform/ctl_basic.h"
#include "platform/ctl_scroll_internal.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace plat {

namespace {

// Turns a value into the text shown in the buddy; ParseBuddyInt reads the same forms back. Base 16
// prints the bit pattern as unsigned, so -1 becomes 0xFFFFFFFF, and the thousands flag has no
// effect there.
std::string FormatBuddyInt(int v, int base, bool thousands) {
    if (base == 16) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(v));
        return buf;
    }
    // The value is widened before abs because the lowest int has no positive counterpart in int.
    // The sign is put back at the end, so the grouping loop sees digits only.
    std::string digits = std::to_string(std::abs(static_cast<long long>(v)));
    std::string out;
    if (thousands) {
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A comma goes in wherever the number of digits left is a multiple of three, but not
            // before the first digit. For 1234567 that is at i = 1 (six left) and i = 4 (three
            // left), giving 1,234,567.
            if (i && (digits.size() - i) % 3 == 0) out.push_back(',');
            out.push_back(digits[i]);
        }
    } else {
        out = digits;
    }
    return v < 0 ? "-" + out : out;
}

// Reads a number from the buddy's text. On failure it returns false and leaves *out as it was,
// which GetPos relies on to keep its fallback value.
bool ParseBuddyInt(const std::string& text, int base, int* out) {
    std::string t;
    // Commas and spaces are dropped first, since strtol would stop at the separators
    // FormatBuddyInt puts in.
    for (char c : text)
        if (c != ',' && c != ' ') t.push_back(c);
    if (t.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, base == 16 ? 16 : 10);
    // The whole text must be a number: "12a" stops at the a and is refused, as is a lone "-",
    // where strtol consumes nothing. In base 16 strtol accepts the 0x prefix itself.
    if (!end || *end) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

// ===========================================================================
// UpDown

PLAT_IMPLEMENT_DYNCREATE(UpDown, Control)

bool UpDown::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    return CreateControl("msctls_updown32", "", style | WS_CHILD, rect, parent, id);
}

int UpDown::OnCreate(CreateParams& cp) {
    if (Control::OnCreate(cp) == -1) return -1;
    // Attach comes after the base creation because it needs the parent's child list and may move
    // both windows.
    Attach();
    return 0;
}

void UpDown::Attach() {
    if (!(GetStyle() & UDS_AUTOBUDDY) || !GetParent()) return;
    // The buddy is the sibling created just before.
    const auto& kids = GetParent()->Children();
    auto it = std::find(kids.begin(), kids.end(), this);
    // With no sibling before this one, or when this control is not in the list, no buddy is set.
    if (it != kids.begin() && it != kids.end()) SetBuddy(*(it - 1));
}

// Links a new buddy and returns the previous one. The old edit is told to forget this control
// before the new one is linked, so two edits do not both point here. A null buddy just unlinks.
Window* UpDown::SetBuddy(Window* buddy) {
    Window* old = GetBuddy();
    if (auto* e = dynamic_cast<Edit*>(old)) e->SetUpDownBuddy(nullptr);
    buddy_ = buddy ? buddy->GetSafeHwnd() : nullptr;
    if (!buddy) return old;
    if (auto* e = dynamic_cast<Edit*>(buddy)) e->SetUpDownBuddy(GetSafeHwnd());
    const DWORD style = GetStyle();
    // The rectangles are in parent coordinates, so the placement is done only when both windows
    // share a parent.
    if ((style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) && buddy->GetParent() == GetParent()) {
        // Sit inside the buddy's old place at one edge; the buddy gives up that width.
        Rect br = buddy->GetRectInParent();
        int w = GetRectInParent().Width();
        if (w <= 0) w = GetSystemMetrics(SM_CXVSCROLL);
        // The width is capped at the buddy's, so the buddy's new width cannot go below zero. With
        // UDS_ALIGNRIGHT, a buddy from 0 to 100 and a width of 17 put this control at 83 to 100
        // and leave the buddy 83 wide.
        w = std::min(w, br.Width());
        if (style & UDS_ALIGNRIGHT) {
            MoveWindow(br.right - w, br.top, w, br.Height());
            buddy->MoveWindow(br.left, br.top, br.Width() - w, br.Height());
        } else {
            MoveWindow(br.left, br.top, w, br.Height());
            buddy->MoveWindow(br.left + w, br.top, br.Width() - w, br.Height());
        }
    }
    UpdateBuddy();
    return old;
}

// Only the handle is stored and it is looked up on each call, so callers must be ready for null.
Window* UpDown::GetBuddy() const { return Window::FromHandle(buddy_); }

// The lower bound may be greater than the upper; Step then counts the other way. Passing the
// current position through SetPos clamps it to the new range and refreshes the buddy.
void UpDown::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    SetPos(pos_);
}

void UpDown::GetRange(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
}

// Clamps the position, writes it to the buddy and returns the old one. The parent gets no scroll
// message; that is kept for Step, which the user drives.
int UpDown::SetPos(int pos) {
    const int old = pos_;
    pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
    UpdateBuddy();
    return old;
}

// With UDS_SETBUDDYINT the buddy's text wins over pos_, so a number typed by the user counts. It
// is clamped to the range but not stored here. Text that does not parse leaves v at pos_.
int UpDown::GetPos() const {
    int v = pos_;
    if (GetStyle() & UDS_SETBUDDYINT)
        if (Window* b = GetBuddy(); b && ParseBuddyInt(b->GetWindowText(), base_, &v))
            return std::clamp(v, std::min(lower_, upper_), std::max(lower_, upper_));
    return v;
}

int UpDown::SetBase(int base) {
    const int old = base_;
    // Other bases are ignored. The buddy is rewritten from pos_ in either case.
    if (base == 10 || base == 16) base_ = base;
    UpdateBuddy();
    return old;
}

void UpDown::UpdateBuddy() {
    if (!(GetStyle() & UDS_SETBUDDYINT)) return;
    Window* b = GetBuddy();
    if (!b) return;
    std::string t = FormatBuddyInt(pos_, base_, !(GetStyle() & UDS_NOTHOUSANDS));
    // Equal text is not set again, so an unchanged value causes no needless text change in the
    // buddy.
    if (b->GetWindowText() != t) b->SetWindowText(t);
}

// Moves the value by one on behalf of the user: asks the owner, applies the range, updates the
// buddy and then tells the parent.
void UpDown::Step(int direction) {
    const int cur = GetPos();
    // Takes over what was typed in the buddy, so the step starts from the number the user sees.
    pos_ = cur;
    const int lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
    NmUpDown nm;
    nm.iPos = cur;
    // Up always means toward upper_. With lower 100 and upper 0, direction 1 gives a delta of -1.
    nm.iDelta = direction * (upper_ >= lower_ ? 1 : -1);
    // The handle is copied before the notice because the owner may destroy this window while
    // handling it; after that no member may be touched.
    HWND self = GetSafeHwnd();
    if (Notify(nm, UDN_DELTAPOS)) return;  // the owner refused
    if (!plat::IsWindow(self)) return;
    int next = cur + nm.iDelta;
    // In a range of 0 to 10, a step up from 10 gives 11, which becomes 0 with UDS_WRAP and 10
    // without it. The second case equals cur, so the method returns with no message to the parent.
    if (next > hi) next = (GetStyle() & UDS_WRAP) ? lo : hi;
    if (next < lo) next = (GetStyle() & UDS_WRAP) ? hi : lo;
    if (next == cur) return;
    // The position and the buddy are updated before the message goes out, so a parent that asks
    // for either sees the new value.
    pos_ = next;
    UpdateBuddy();
    if (Window* p = GetParent())
        p->SendMessage((GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(static_cast<int>(SB_THUMBPOSITION), pos_),
                       reinterpret_cast<LPARAM>(self));
}

LRESULT UpDown::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case UDM_SETRANGE:
            // The lower bound is in the high word and the upper in the low word. The SHORT casts
            // restore the sign, so bounds from -32768 to 32767 pass through.
            SetRange(static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lp))), static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp))));
            return 0;
        case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(upper_), static_cast<WORD>(lower_));
        case UDM_SETRANGE32: SetRange(static_cast<int>(wp), static_cast<int>(lp)); return 0;
        case UDM_GETRANGE32:
            if (wp) *reinterpret_cast<int*>(wp) = lower_;
            if (lp) *reinterpret_cast<int*>(lp) = upper_;
            return 0;
        case UDM_SETPOS: return SetPos(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp))));
        // Only the low 16 bits are returned and the high word is zero, so -1 arrives as 65535;
        // UDM_GETPOS32 gives the full value.
        case UDM_GETPOS: return static_cast<WORD>(GetPos());
        case UDM_SETPOS32: return SetPos(static_cast<int>(lp));
        case UDM_GETPOS32: return GetPos();
        case UDM_SETBUDDY: {
            Window* old = SetBuddy(Window::FromHandle(reinterpret_cast<HWND>(wp)));
            return reinterpret_cast<LRESULT>(old ? old->GetSafeHwnd() : nullptr);
        }
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy_);
        case UDM_SETBASE: return SetBase(static_cast<int>(wp));
        case UDM_GETBASE: return base_;
        default: return Control::WindowProc(msg, wp, lp);
    }
}

void UpDown::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    const Rect rc = GetClientRect();
    const bool horz = (GetStyle() & UDS_HORZ) != 0;
    Rect a = rc, b = rc;  // a: the up (or right) half
    // The split is the one OnLButtonDown uses, so a press lands on the button drawn under it. For
    // an odd size the extra pixel goes to b: a height of 17 gives 8 and 9.
    if (horz) {
        a.left = rc.Width() / 2;
        b.right = a.left;
    } else {
        a.bottom = rc.Height() / 2;
        b.top = a.bottom;
    }
    const COLORREF glyph = IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    auto button = [&](Rect r, bool down, int dir) {
        dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
        Rect e = r;
        dc->DrawEdge(&e, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        internal::DrawArrowGlyph(*dc, r, dir, glyph);
    };
    button(a, pressed_ == 1, horz ? 3 : 1);
    button(b, pressed_ == -1, horz ? 2 : 0);
    EndPaint(ps);
}

void UpDown::OnLButtonDown(UINT, Point p) {
    const Rect rc = GetClientRect();
    const bool horz = (GetStyle() & UDS_HORZ) != 0;
    // pressed_ is 1 for the up or right half, -1 for the other and 0 when nothing is held. It
    // serves as the direction for Step and picks the sunken button in OnPaint.
    pressed_ = horz ? (p.x >= rc.Width() / 2 ? 1 : -1) : (p.y < rc.Height() / 2 ? 1 : -1);
    SetCapture();
    Invalidate();
    Step(pressed_);
    SetTimer(1, 400);  // held down: repeat
}

void UpDown::OnTimer(UINT_PTR id) {
    if (id != 1 || !pressed_) return Control::OnTimer(id);
    // Setting the same timer id again replaces the 400 ms first delay with a 100 ms repeat.
    SetTimer(1, 100);
    Step(pressed_);
}

void UpDown::OnLButtonUp(UINT, Point) {
    // A release without a press of our own sends nothing; otherwise the parent gets SB_ENDSCROLL
    // as the last message of the press.
    if (!pressed_) return;
    pressed_ = 0;
    KillTimer(1);
    ReleaseCapture();
    Invalidate();
    if (Window* p = GetParent())
        p->SendMessage((GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(static_cast<int>(SB_ENDSCROLL), pos_),
                       reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// ===========================================================================
// Progress

PLAT_IMPLEMENT_DYNCREATE(Progress, Control)

bool Progress::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    return CreateControl("msctls_progress32", "", style | WS_CHILD, rect, parent, id);
}

void Progress::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    // The old position is pulled into the new range; min and max make this work for reversed
    // bounds too.
    pos_ = std::clamp(pos_, std::min(lower_, upper_), std::max(lower_, upper_));
    Invalidate();
}

int Progress::SetPos(int pos) {
    const int old = pos_;
    pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
    if (pos_ != old) Invalidate();
    return old;
}

// Returns the position before the move, as SetPos does.
int Progress::OffsetPos(int delta) { return SetPos(pos_ + delta); }

int Progress::SetStep(int step) {
    const int old = step_;
    step_ = step;
    return old;
}

// Advances by step_ and wraps past either end, returning the old position. Landing exactly on
// upper_ does not wrap, so a full bar can be shown.
int Progress::StepIt() {
    const int old = pos_;
    int next = pos_ + step_;
    const int span = upper_ - lower_;
    // In a range of 0 to 100, 95 plus 10 gives 105 and wraps to 5, and 5 minus 10 gives -5 and
    // wraps to 95. The span is added before the second remainder because C++ keeps the sign of a
    // negative one.
    if (span > 0 && (next > upper_ || next < lower_)) next = lower_ + (((next - lower_) % span) + span) % span;
    pos_ = next;
    Invalidate();
    return old;
}

COLORREF Progress::SetBarColor(COLORREF c) {
    // After the swap c holds the previous colour, which is returned. CLR_INVALID stands for no
    // colour set, and OnPaint then uses the system one.
    std::swap(bar_, c);
    Invalidate();
    return c;
}

COLORREF Progress::SetBkColor(COLORREF c) {
    std::swap(bk_, c);
    Invalidate();
    return c;
}

LRESULT Progress::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case PBM_SETRANGE: {
            LRESULT old = MAKELONG(static_cast<WORD>(lower_), static_cast<WORD>(upper_));
            // These words are taken unsigned, unlike the up-down's, so the bounds run from 0 to
            // 65535. The old range comes back with the lower bound in the low word.
            SetRange(LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp)));
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELONG(static_cast<WORD>(lower_), static_cast<WORD>(upper_));
            SetRange(static_cast<int>(wp), static_cast<int>(lp));
            return old;
        }
        case PBM_GETRANGE: return wp ? lower_ : upper_;
        case PBM_SETPOS: return SetPos(static_cast<int>(wp));
        case PBM_GETPOS: return pos_;
        case PBM_DELTAPOS: return OffsetPos(static_cast<int>(wp));
        case PBM_SETSTEP: return SetStep(static_cast<int>(wp));
        case PBM_STEPIT: return StepIt();
        case PBM_SETBARCOLOR: return static_cast<LRESULT>(SetBarColor(static_cast<COLORREF>(lp)));
        case PBM_SETBKCOLOR: return static_cast<LRESULT>(SetBkColor(static_cast<COLORREF>(lp)));
        default: return Control::WindowProc(msg, wp, lp);
    }
}

void Progress::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    Rect rc = GetClientRect();
    Rect in = rc;
    dc->FillSolidRect(rc, bk_ != CLR_INVALID ? bk_ : GetSysColor(COLOR_BTNFACE));
    // BF_ADJUST shrinks the rectangle by the border just drawn, and the Inflate after it leaves a
    // one-pixel gap around the bar.
    dc->DrawEdge(&in, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    in.Inflate(-1, -1);
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    const int span = upper_ - lower_;
    const int length = vertical ? in.Height() : in.Width();
    // The product is taken in 64 bits so that a large range cannot overflow it. In a range of 0 to
    // 200, position 50 on a length of 120 fills 30 pixels. An empty or reversed range draws no
    // bar.
    const int filled = span > 0 ? static_cast<int>(static_cast<long long>(pos_ - lower_) * length / span) : 0;
    const COLORREF bar = bar_ != CLR_INVALID ? bar_ : GetSysColor(COLOR_HIGHLIGHT);
    if (GetStyle() & PBS_SMOOTH) {
        Rect f = in;
        if (vertical) f.top = in.bottom - filled;
        else f.right = in.left + filled;
        dc->FillSolidRect(f, bar);
    } else {
        // Blocks two thirds as wide as the bar is high, two pixels apart.
        const int block = std::max(2, (vertical ? in.Width() : in.Height()) * 2 / 3);
        // A block is drawn whole as soon as the filled length passes its start. With the bar 12
        // high, blocks are 8 wide and start every 10 pixels, so 25 filled pixels show three. Only
        // the end of the bar cuts a block short.
        for (int at = 0; at < filled; at += block + 2) {
            const int len = std::min(block, length - at);
            if (len <= 0) break;
            Rect f = vertical ? Rect{in.left, in.bottom - at - len, in.right, in.bottom - at}
                              : Rect{in.left + at, in.top, in.left + at + len, in.bottom};
            dc->FillSolidRect(f, bar);
        }
    }
    EndPaint(ps);
}

// ===========================================================================
// Slider

PLAT_IMPLEMENT_DYNCREATE(Slider, Control)

namespace {
constexpr int kThumbLong = 20;   // across the channel
constexpr int kThumbShort = 10;  // along the channel
}

bool Slider::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    return CreateControl("msctls_trackbar32", "", style | WS_CHILD, rect, parent, id);
}

void Slider::SetRange(int minPos, int maxPos, bool redraw) {
    min_ = minPos;
    // A maximum below the minimum is raised to it, so min_ <= max_ holds for the clamps here and
    // in the other methods.
    max_ = std::max(minPos, maxPos);
    // Each range change resets the page to a fifth of the range, at least 1, so a custom page size
    // must be set after the range. 0 to 100 gives 20, and 0 to 3 gives 1.
    page_ = std::max(1, (max_ - min_) / 5);
    pos_ = std::clamp(pos_, min_, max_);
    if (redraw) Invalidate();
}

// Sets the position for the program: it is clamped and redrawn, but the parent is not told. User
// input goes through UserMove instead.
void Slider::SetPos(int pos) {
    pos_ = std::clamp(pos, min_, max_);
    Invalidate();
}

int Slider::SetPageSize(int size) {
    std::swap(page_, size);
    return size;
}

int Slider::SetLineSize(int size) {
    std::swap(line_, size);
    return size;
}

void Slider::SetTicFreq(int freq) {
    // At least 1, because the tick loop in OnPaint advances by this value and would never end with
    // 0.
    tic_ = std::max(1, freq);
    Invalidate();
}

Rect Slider::GetChannelRect() const {
    const Rect rc = GetClientRect();
    // The channel stops half a thumb plus two pixels short of each end, so the thumb stays inside
    // the client area at both limits. A width of 114 gives a channel from 7 to 107.
    const int half = kThumbShort / 2 + 2;
    if (Vertical()) {
        const int x = std::min(rc.Width() / 2, kThumbLong / 2 + 4);
        return Rect{x - 2, half, x + 2, rc.Height() - half};
    }
    // Centred in a low control, but at most 14 pixels from the top in a higher one, which leaves
    // room for the ticks below.
    const int y = std::min(rc.Height() / 2, kThumbLong / 2 + 4);
    return Rect{half, y - 2, rc.Width() - half, y + 2};
}

Rect Slider::GetThumbRect() const {
    const Rect ch = GetChannelRect();
    // At least 1, to avoid dividing by zero when the range holds a single value.
    const int span = std::max(1, max_ - min_);
    if (Vertical()) {
        const int y = ch.top + static_cast<int>(static_cast<long long>(pos_ - min_) * ch.Height() / span);
        const int cx = (ch.left + ch.right) / 2;
        return Rect{cx - kThumbLong / 2, y - kThumbShort / 2, cx + kThumbLong / 2, y + kThumbShort / 2};
    }
    // The thumb is centred on its value. On a channel from 7 to 107 with a range of 0 to 50,
    // position 25 gives x = 57 and a thumb from 52 to 62.
    const int x = ch.left + static_cast<int>(static_cast<long long>(pos_ - min_) * ch.Width() / span);
    const int cy = (ch.top + ch.bottom) / 2;
    return Rect{x - kThumbShort / 2, cy - kThumbLong / 2, x + kThumbShort / 2, cy + kThumbLong / 2};
}

// The inverse of GetThumbRect: maps a client point to the nearest position. Points beyond the
// channel give the nearer limit.
int Slider::PosFromPoint(Point p) const {
    const Rect ch = GetChannelRect();
    const int len = std::max(1, Vertical() ? ch.Height() : ch.Width());
    const int at = Vertical() ? p.y - ch.top : p.x - ch.left;
    const long long span = max_ - min_;
    // Adding half the length rounds to the nearest value. With a length of 100 and a range of 0 to
    // 10, offset 34 gives 390 / 100 = 3 and offset 37 gives 420 / 100 = 4.
    const int v = min_ + static_cast<int>((static_cast<long long>(at) * span + len / 2) / len);
    return std::clamp(v, min_, max_);
}

void Slider::Scroll(UINT code) {
    if (Window* p = GetParent())
        p->SendMessage(Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), pos_),
                       reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// The common path for mouse and keyboard moves. The position is stored before Scroll, which packs
// pos_ into its message, and a move that hits a limit without changing anything is not reported.
void Slider::UserMove(int pos, UINT code) {
    pos = std::clamp(pos, min_, max_);
    const bool changed = pos != pos_;
    pos_ = pos;
    if (changed) Invalidate();
    if (changed || code == TB_THUMBPOSITION) Scroll(code);
}

LRESULT Slider::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case TBM_GETPOS: return pos_;
        case TBM_GETRANGEMIN: return min_;
        case TBM_GETRANGEMAX: return max_;
        case TBM_SETPOS: SetPos(static_cast<int>(lp)); return 0;
        case TBM_SETRANGE:
            SetRange(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp))), static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lp))), wp != 0);
            return 0;
        // The single-bound messages also go through SetRange, so they reset the page size and
        // clamp the position too.
        case TBM_SETRANGEMIN: SetRange(static_cast<int>(lp), max_, wp != 0); return 0;
        case TBM_SETRANGEMAX: SetRange(min_, static_cast<int>(lp), wp != 0); return 0;
        case TBM_SETTICFREQ: SetTicFreq(static_cast<int>(wp)); return 0;
        case TBM_SETPAGESIZE: return SetPageSize(static_cast<int>(lp));
        case TBM_GETPAGESIZE: return page_;
        case TBM_SETLINESIZE: return SetLineSize(static_cast<int>(lp));
        case TBM_GETLINESIZE: return line_;
        default: return Control::WindowProc(msg, wp, lp);
    }
}

void Slider::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    const Rect rc = GetClientRect();
    Brush* br = CtlColor(*dc, CTLCOLOR_STATIC);
    dc->FillRect(rc, br);
    Rect ch = GetChannelRect();
    dc->DrawEdge(&ch, EDGE_SUNKEN, BF_RECT);
    const DWORD style = GetStyle();
    if ((style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS)) {
        const Rect c = GetChannelRect();
        const int span = std::max(1, max_ - min_);
        const COLORREF tc = GetSysColor(COLOR_BTNTEXT);
        // Ticks count from min_, so max_ gets one only when the range is a multiple of tic_: 0 to
        // 10 with a step of 4 marks 0, 4 and 8.
        for (int v = min_; v <= max_; v += tic_) {
            if (Vertical()) {
                const int y = c.top + (v - min_) * c.Height() / span;
                dc->FillSolidRect(Rect{c.right + kThumbLong / 2 + 2, y, c.right + kThumbLong / 2 + 5, y + 1}, tc);
            } else {
                const int x = c.left + (v - min_) * c.Width() / span;
                // The tick starts four pixels past the thumb's edge, so the thumb does not cover
                // it.
                dc->FillSolidRect(Rect{x, c.bottom + kThumbLong / 2 + 2, x + 1, c.bottom + kThumbLong / 2 + 5}, tc);
            }
        }
    }
    if (!(style & TBS_NOTHUMB)) {
        Rect t = GetThumbRect();
        dc->FillSolidRect(t, GetSysColor(COLOR_BTNFACE));
        dc->DrawEdge(&t, EDGE_RAISED, BF_RECT);
    }
    if (plat::GetFocus() == this) dc->DrawFocusRect(rc);
    EndPaint(ps);
}

void Slider::OnLButtonDown(UINT, Point p) {
    SetFocus();
    SetCapture();
    // Pressing the thumb only starts the drag; the position first changes in OnMouseMove, which
    // then centres the thumb on the pointer.
    if (GetThumbRect().Contains(p)) {
        dragging_ = true;
        return;
    }
    // A press beside the thumb moves it a page toward the pointer.
    const int target = PosFromPoint(p);
    // The page move stops at the pointer instead of jumping over it. From 50 with a page of 20, a
    // press at 10 moves to 30, and a press at 40 moves to 40.
    if (target < pos_) UserMove(pos_ - page_ < target ? target : pos_ - page_, TB_PAGEUP);
    else if (target > pos_) UserMove(pos_ + page_ > target ? target : pos_ + page_, TB_PAGEDOWN);
}

void Slider::OnMouseMove(UINT, Point p) {
    if (dragging_) UserMove(PosFromPoint(p), TB_THUMBTRACK);
}

void Slider::OnLButtonUp(UINT, Point) {
    // Without the capture this release does not belong to a press on the slider, so nothing is
    // sent.
    if (plat::GetCapture() != this) return;
    ReleaseCapture();
    if (dragging_) {
        // Cleared before the parent is told, so its handler finds the drag finished. The final
        // position goes out first and TB_ENDTRACK closes every press, dragged or not.
        dragging_ = false;
        Scroll(TB_THUMBPOSITION);
    }
    Scroll(TB_ENDTRACK);
}

void Slider::OnKeyDown(UINT vk, UINT, UINT) {
    switch (vk) {
        case VK_LEFT:
        case VK_UP: UserMove(pos_ - line_, TB_LINEUP); break;
        case VK_RIGHT:
        case VK_DOWN: UserMove(pos_ + line_, TB_LINEDOWN); break;
        case VK_PRIOR: UserMove(pos_ - page_, TB_PAGEUP); break;
        case VK_NEXT: UserMove(pos_ + page_, TB_PAGEDOWN); break;
        case VK_HOME: UserMove(min_, TB_TOP); break;
        case VK_END: UserMove(max_, TB_BOTTOM); break;
        // Other keys return here and so do not reach the TB_ENDTRACK below, which the handled keys
        // send even when the position was already at its limit.
        default: return;
    }
    Scroll(TB_ENDTRACK);
}

// OnPaint draws the focus rectangle according to the current focus, so gaining or losing it needs
// a repaint.
void Slider::OnSetFocus(Window*) { Invalidate(); }
void Slider::OnKillFocus(Window*) { Invalidate(); }

}  // namespace plat
