/*
 * Implements a date and time field that holds one value, t_, and a format cut into parts.
 * SetFormat builds parts_; Editable lists those that are fields, and field_ counts within that
 * list, not within parts_. Digits gather in typed_ until CommitTyping turns them into a value, and
 * both typing and stepping then pass through SetField, which clamps, and Changed, which refreshes
 * the text and notifies the parent. SetTime and SetRange bypass Changed, so they send no notice.
 * Typing must be committed before field_ moves, because CommitTyping writes to whichever field
 * field_ names at that moment.
 */
#include "platform/ctl_datetime.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/clock.h"
#include "platform/ctl_scroll_internal.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(DateTimePicker, Control)

namespace {
constexpr int kButtonWidth = 16;
constexpr int kFrame = 2;

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// Needs a month of at least 1, since m = 0 would index before the table. Valid therefore tests the
// month before it calls this.
int DaysIn(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Leap(y) ? 29 : d[(m - 1) % 12];
}
// Gives 0 for Sunday to 6 for Saturday. January and February count as part of the year before, so
// that the leap day falls at the end of the counted year. For 2024-03-01 the sum is 2024 + 506 -
// 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
WORD DayOfWeek(int y, int m, int d) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    return static_cast<WORD>((y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7);
}
// Tuples compare from the left, so year outranks month and so on down to seconds. The weekday and
// milliseconds are left out and never make two values differ.
auto Key(const SystemTime& t) {
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}
bool Valid(const SystemTime& t) {
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysIn(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}
}  // namespace

DateTimePicker::DateTimePicker() = default;
// The window is destroyed here, while this class's members and overrides still exist; in the base
// destructor virtual calls would no longer reach them.
DateTimePicker::~DateTimePicker() {
    if (IsWindow()) DestroyWindow();
}

void DateTimePicker::RegisterClass() { RegisterControlClassOnce<DateTimePicker>("SysDateTimePick32"); }

bool DateTimePicker::Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle) {
    RegisterClass();
    return CreateEx(exStyle, "SysDateTimePick32", "", style | WS_CHILD, rect, parent, id);
}

int DateTimePicker::OnCreate(CreateParams&) {
    t_ = Now();
    t_.wMilliseconds = 0;
    SetFormat({});
    return 0;
}

// Copies the value, range and "no date" state before SetFormat, which ends in UpdateText and so
// shows the copied value. A window of another class is left alone.
void DateTimePicker::TakeOverState(Window& old) {
    auto* o = dynamic_cast<DateTimePicker*>(&old);
    if (!o) return;
    t_ = o->t_;
    min_ = o->min_;
    max_ = o->max_;
    rangeFlags_ = o->rangeFlags_;
    none_ = o->none_;
    SetFormat(o->format_);
}

// Splits the picture into runs of one repeated character, each becoming a field or a literal.
// "yyyy-MM-dd" gives five parts, of which 0, 2 and 4 are editable.
bool DateTimePicker::SetFormat(std::string_view format) {
    std::string f(format);
    if (f.empty()) {
        const DWORD st = GetStyle();
        // DTS_TIMEFORMAT shares a bit with DTS_UPDOWN, so the whole mask is compared; a plain test
        // would take a date picker with a spin button for a time picker.
        if ((st & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) f = "HH:mm:ss";
        else if (st & DTS_LONGDATEFORMAT) f = "yyyy'年'M'月'd'日'";
        else f = "yyyy-MM-dd";
    }
    // Keeps what the caller passed, not the picture chosen from the style, so TakeOverState hands
    // on "use the style's" and the new window picks by its own style.
    format_ = std::string(format);
    parts_.clear();
    for (std::size_t i = 0; i < f.size();) {
        char c = f[i];
        if (c == '\'') {
            std::size_t j = f.find('\'', i + 1);
            // An unclosed quote runs to the end of the picture; i then passes f.size() and the
            // loop stops.
            if (j == std::string::npos) j = f.size();
            parts_.push_back(Part{Kind::Literal, 1, f.substr(i + 1, j - i - 1)});
            i = j + 1;
            continue;
        }
        std::size_t n = 1;
        while (i + n < f.size() && f[i + n] == c) ++n;
        Part p;
        p.width = n >= 2 ? 2 : 1;
        switch (c) {
            case 'y': p.kind = n >= 3 ? Kind::Year4 : Kind::Year2; break;
            case 'M': p.kind = Kind::Month; break;
            case 'd': p.kind = Kind::Day; break;
            case 'H': p.kind = Kind::Hour24; break;
            case 'h': p.kind = Kind::Hour12; break;
            case 'm': p.kind = Kind::Minute; break;
            case 's': p.kind = Kind::Second; break;
            case 't': p.kind = Kind::AmPm; break;
            default: p.kind = Kind::Literal; p.text = f.substr(i, n); break;
        }
        parts_.push_back(p);
        i += n;
    }
    // A shorter format may leave field_ past the last field. With no fields at all it becomes 0,
    // so users of field_ still have to check Editable.
    field_ = std::min(field_, std::max(0, static_cast<int>(Editable().size()) - 1));
    typed_ = -1;
    UpdateText();
    return true;
}

std::vector<int> DateTimePicker::Editable() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(parts_.size()); ++i)
        if (parts_[i].kind != Kind::Literal) out.push_back(i);
    return out;
}

int DateTimePicker::FieldValue(Kind k) const {
    switch (k) {
        case Kind::Year4:
        case Kind::Year2: return t_.wYear;
        case Kind::Month: return t_.wMonth;
        case Kind::Day: return t_.wDay;
        case Kind::Hour24:
        case Kind::Hour12:
        case Kind::AmPm: return t_.wHour;
        case Kind::Minute: return t_.wMinute;
        case Kind::Second: return t_.wSecond;
        default: return 0;
    }
}

// Only the year follows the set range here; the other fields get their natural limits, and
// SetField applies the full range to the combined value afterwards. The day's upper limit depends
// on the current month and year.
void DateTimePicker::FieldRange(Kind k, int& lo, int& hi) const {
    switch (k) {
        case Kind::Year4:
        case Kind::Year2:
            lo = (rangeFlags_ & GDTR_MIN) ? min_.wYear : 1601;
            hi = (rangeFlags_ & GDTR_MAX) ? max_.wYear : 9999;
            break;
        case Kind::Month: lo = 1; hi = 12; break;
        case Kind::Day: lo = 1; hi = DaysIn(t_.wYear, t_.wMonth); break;
        case Kind::Hour24:
        case Kind::Hour12:
        case Kind::AmPm: lo = 0; hi = 23; break;
        default: lo = 0; hi = 59; break;
    }
}

std::string DateTimePicker::PartText(const Part& p) const {
    char buf[32];
    const char* fmt = p.width == 2 ? "%02d" : "%d";
    switch (p.kind) {
        case Kind::Literal: return p.text;
        case Kind::Year4: std::snprintf(buf, sizeof buf, "%04d", t_.wYear); break;
        case Kind::Year2: std::snprintf(buf, sizeof buf, "%02d", t_.wYear % 100); break;
        // Hours 0 and 12 both show as 12, while 15 shows as 3.
        case Kind::Hour12: std::snprintf(buf, sizeof buf, fmt, t_.wHour % 12 == 0 ? 12 : t_.wHour % 12); break;
        case Kind::AmPm: return t_.wHour < 12 ? "上午" : "下午";
        default: std::snprintf(buf, sizeof buf, fmt, FieldValue(p.kind)); break;
    }
    return buf;
}

std::string DateTimePicker::GetDisplayText() const {
    std::string s;
    for (const Part& p : parts_) s += PartText(p);
    return s;
}

void DateTimePicker::UpdateText() {
    if (!IsWindow()) return;
    std::string s = GetDisplayText();
    if (s != GetWindowText()) SetWindowText(s);
    // Repaints even when the text is unchanged, since the check mark, greying or typed digits may
    // have changed.
    Invalidate(FALSE);
}

// The last value is written to out even when the answer is GDT_NONE.
DWORD DateTimePicker::GetTime(SystemTime& out) const {
    out = t_;
    return none_ ? GDT_NONE : GDT_VALID;
}

bool DateTimePicker::SetTime(const SystemTime* t) {
    if (!t) return SetTimeNone();
    // Works on a copy, so a rejected value leaves t_ untouched. The weekday passed in is ignored
    // and worked out again below.
    SystemTime v = *t;
    v.wMilliseconds = 0;
    if (!Valid(v)) return false;
    if ((rangeFlags_ & GDTR_MIN) && Key(v) < Key(min_)) v = min_;
    if ((rangeFlags_ & GDTR_MAX) && Key(v) > Key(max_)) v = max_;
    v.wDayOfWeek = DayOfWeek(v.wYear, v.wMonth, v.wDay);
    t_ = v;
    none_ = false;
    typed_ = -1;
    UpdateText();
    return true;
}

bool DateTimePicker::SetTimeNone() {
    if (!(GetStyle() & DTS_SHOWNONE)) return false;
    none_ = true;
    Invalidate(FALSE);
    return true;
}

DWORD DateTimePicker::GetRange(SystemTime* mm) const {
    if (mm) {
        mm[0] = (rangeFlags_ & GDTR_MIN) ? min_ : SystemTime{};
        mm[1] = (rangeFlags_ & GDTR_MAX) ? max_ : SystemTime{};
    }
    return rangeFlags_;
}

// Both ends are checked before anything is stored, so a failed call keeps the old range. A null
// end removes that limit.
bool DateTimePicker::SetRange(const SystemTime* mn, const SystemTime* mx) {
    if ((mn && !Valid(*mn)) || (mx && !Valid(*mx))) return false;
    rangeFlags_ = 0;
    if (mn) {
        min_ = *mn;
        rangeFlags_ |= GDTR_MIN;
    }
    if (mx) {
        max_ = *mx;
        rangeFlags_ |= GDTR_MAX;
    }
    SystemTime cur = t_;
    SetTime(&cur);  // pulls the value into the new range
    return true;
}

// The caller must pass the state saved before its change, as t_ and none_ already hold the new
// one.
void DateTimePicker::Changed(bool byUser, const SystemTime& before, bool noneBefore) {
    t_.wDayOfWeek = DayOfWeek(t_.wYear, t_.wMonth, t_.wDay);
    UpdateText();
    // A key that leaves the value as it was, such as Home on a field already at its lowest, sends
    // nothing.
    if (!byUser || (Key(before) == Key(t_) && noneBefore == none_)) return;
    NmDateTimeChange nm;
    nm.dwFlags = none_ ? GDT_NONE : GDT_VALID;
    nm.st = t_;
    Notify(nm, DTN_DATETIMECHANGE);
}

void DateTimePicker::SetField(Kind k, int v, bool byUser) {
    const SystemTime before = t_;
    const bool noneBefore = none_;
    SystemTime n = t_;
    switch (k) {
        case Kind::Year4: n.wYear = static_cast<WORD>(std::clamp(v, 1601, 9999)); break;
        // Accepts two typed digits or a full year from stepping: 24 and 2024 both give 2024.
        case Kind::Year2: n.wYear = static_cast<WORD>(2000 + (v % 100)); break;
        case Kind::Month: n.wMonth = static_cast<WORD>(std::clamp(v, 1, 12)); break;
        case Kind::Day: n.wDay = static_cast<WORD>(std::max(v, 1)); break;
        case Kind::Hour24:
        case Kind::Hour12:
        case Kind::AmPm: n.wHour = static_cast<WORD>(std::clamp(v, 0, 23)); break;
        case Kind::Minute: n.wMinute = static_cast<WORD>(std::clamp(v, 0, 59)); break;
        case Kind::Second: n.wSecond = static_cast<WORD>(std::clamp(v, 0, 59)); break;
        default: return;
    }
    // Changing the month or year can leave too large a day, so it is cut last: 31 January stepped
    // to February becomes 28, or 29 in a leap year.
    n.wDay = static_cast<WORD>(std::min<int>(n.wDay, DaysIn(n.wYear, n.wMonth)));
    // The limit replaces the whole value, not just the edited field. With a minimum of 2024-03-10
    // 08:00, stepping 2024-04-05 17:30 back a month gives 2024-03-05 17:30, which becomes
    // 2024-03-10 08:00.
    if ((rangeFlags_ & GDTR_MIN) && Key(n) < Key(min_)) n = min_;
    if ((rangeFlags_ & GDTR_MAX) && Key(n) > Key(max_)) n = max_;
    t_ = n;
    Changed(byUser, before, noneBefore);
}

void DateTimePicker::CommitTyping() {
    if (typed_ < 0) return;
    auto ed = Editable();
    int v = typed_;
    // Cleared before SetField sends its notice, so that a nested call, for example from a focus
    // change in the handler, returns at once.
    typed_ = -1;
    typedDigits_ = 0;
    if (field_ < 0 || field_ >= static_cast<int>(ed.size())) return;
    Kind k = parts_[ed[field_]].kind;
    // A 12-hour entry stays in the current half of the day: 12 becomes 0 in the morning and 12 in
    // the afternoon, and 3 in the afternoon becomes 15.
    if (k == Kind::Hour12) v = (v % 12) + (t_.wHour >= 12 ? 12 : 0);
    int lo, hi;
    FieldRange(k, lo, hi);
    // Years skip this test because a two-digit entry such as 24 lies below the lower limit of
    // 1601; SetField brings them into bounds instead.
    if (k != Kind::Year4 && k != Kind::Year2 && (v < lo || v > hi)) {
        UpdateText();
        return;  // an impossible value is dropped, as a mistyped field
    }
    SetField(k, v, true);
}

// ---- Geometry and painting ---------------------------------------------------------

Rect DateTimePicker::ButtonRect() const {
    Rect c = GetClientRect();
    return Rect{c.right - kFrame - kButtonWidth, kFrame, c.right - kFrame, c.bottom - kFrame};
}

// Without DTS_SHOWNONE the rectangle is empty, so OnLButtonDown need not look at the style.
// Otherwise it is a 13 pixel square, centred vertically.
Rect DateTimePicker::CheckRect() const {
    if (!(GetStyle() & DTS_SHOWNONE)) return {};
    Rect c = GetClientRect();
    int y = (c.Height() - 13) / 2;
    return Rect{kFrame + 2, y, kFrame + 15, y + 13};
}

// Gives one rectangle for each entry of parts_, at the same index; OnPaint and OnLButtonDown rely
// on that. Widths come from the stored value, not from digits still being typed.
std::vector<Rect> DateTimePicker::PartRects() const {
    std::vector<Rect> out;
    const Font* f = GetFont();
    Rect c = GetClientRect();
    int x = kFrame + 2 + ((GetStyle() & DTS_SHOWNONE) ? 17 : 0);
    for (const Part& p : parts_) {
        int w = f->MeasureText(PartText(p)).cx;
        out.push_back(Rect{x, kFrame, x + w, c.bottom - kFrame});
        x += w;
    }
    return out;
}

void DateTimePicker::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (!dc) {
        EndPaint(ps);
        return;
    }
    Rect c = GetClientRect();
    const bool enabled = IsWindowEnabled() && !none_;
    // Paired with RestoreDC at the end, which undoes the font, text colour and background mode set
    // in between.
    dc->SaveDC();
    dc->SelectObject(const_cast<Font*>(GetFont()));
    dc->FillSolidRect(c, GetSysColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
    Rect e = c;
    dc->DrawEdge(&e, EDGE_SUNKEN, BF_RECT);
    if (GetStyle() & DTS_SHOWNONE) {
        Rect cr = CheckRect();
        internal::DrawCheckBox(*dc, cr.left, cr.top, !none_);
    }
    dc->SetBkMode(TRANSPARENT);
    auto rects = PartRects();
    auto ed = Editable();
    // Turns the field number into a part index. It is -1 when nothing is to be highlighted, which
    // no part matches.
    const int focusPart = (hasFocus_ && !none_ && field_ < static_cast<int>(ed.size())) ? ed[field_] : -1;
    for (int i = 0; i < static_cast<int>(parts_.size()); ++i) {
        std::string text = PartText(parts_[i]);
        if (i == focusPart && typed_ >= 0) text = std::to_string(typed_);
        Rect r = rects[i];
        if (i == focusPart) {
            // Typed digits can be wider than the value they replace, so the highlight grows to fit
            // them.
            r.right = r.left + std::max(r.Width(), GetFont()->MeasureText(text).cx);
            dc->FillSolidRect(r, GetSysColor(COLOR_HIGHLIGHT));
            dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            dc->SetTextColor(enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
        }
        dc->DrawText(text, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    Rect b = ButtonRect();
    const COLORREF glyph = GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    if (GetStyle() & DTS_UPDOWN) {
        // The lower half starts where the upper ends, so an odd height leaves no gap: 21 pixels
        // split into 10 and 11. OnLButtonDown divides the button at the same height.
        Rect up{b.left, b.top, b.right, b.top + b.Height() / 2}, dn{b.left, up.bottom, b.right, b.bottom};
        for (Rect* r : {&up, &dn}) {
            dc->FillSolidRect(*r, GetSysColor(COLOR_BTNFACE));
            Rect x = *r;
            dc->DrawEdge(&x, EDGE_RAISED, BF_RECT);
        }
        internal::DrawArrowGlyph(*dc, up, 1, glyph);
        internal::DrawArrowGlyph(*dc, dn, 0, glyph);
    } else {
        dc->FillSolidRect(b, GetSysColor(COLOR_BTNFACE));
        Rect x = b;
        dc->DrawEdge(&x, EDGE_RAISED, BF_RECT);
        internal::DrawArrowGlyph(*dc, b, 0, glyph);
    }
    dc->RestoreDC(-1);
    EndPaint(ps);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL DateTimePicker::OnEraseBkgnd(Dc&) { return TRUE; }

// ---- Input -----------------------------------------------------------------------------

void DateTimePicker::OnLButtonDown(UINT, Point p) {
    if (GetFocus() != this) SetFocus();
    if (CheckRect().Contains(p)) {
        CommitTyping();
        // Saved after CommitTyping, which sends its own notice for the typed value; this one then
        // covers only the check box.
        const SystemTime before = t_;
        const bool noneBefore = none_;
        none_ = !none_;
        Changed(true, before, noneBefore);
        return;
    }
    Rect b = ButtonRect();
    if (b.Contains(p)) {
        CommitTyping();
        if (none_) return;
        if (GetStyle() & DTS_UPDOWN) {
            // The spin button reuses the arrow keys' path, so wrapping, clamping and notices are
            // the same.
            OnKeyDown(p.y < b.top + b.Height() / 2 ? VK_UP : VK_DOWN, 1, 0);
        } else {
            NotifyParent(DTN_DROPDOWN);
            NotifyParent(DTN_CLOSEUP);
        }
        return;
    }
    auto rects = PartRects();
    auto ed = Editable();
    for (int k = 0; k < static_cast<int>(ed.size()); ++k) {
        Rect r = rects[ed[k]];
        // Only x is tested, with 2 pixels of slack on the right; where that reaches into a
        // neighbouring field, the earlier one wins.
        if (p.x >= r.left && p.x < r.right + 2) {
            CommitTyping();
            field_ = k;
            Invalidate(FALSE);
            return;
        }
    }
}

void DateTimePicker::OnKeyDown(UINT vk, UINT, UINT) {
    auto ed = Editable();
    if (ed.empty()) return;
    if (vk == VK_SPACE && (GetStyle() & DTS_SHOWNONE)) {
        CommitTyping();
        const SystemTime before = t_;
        const bool noneBefore = none_;
        none_ = !none_;
        Changed(true, before, noneBefore);
        return;
    }
    // While "no date" is chosen, Space is the only key that has an effect.
    if (none_) return;
    field_ = std::clamp(field_, 0, static_cast<int>(ed.size()) - 1);
    const Kind k = parts_[ed[field_]].kind;
    int lo, hi;
    FieldRange(k, lo, hi);
    switch (vk) {
        case VK_LEFT:
            CommitTyping();
            if (field_ > 0) --field_;
            Invalidate(FALSE);
            break;
        case VK_RIGHT:
        // Separator keys work like Right, so a date can be typed with its punctuation; OnChar
        // ignores those characters.
        case VK_OEM_MINUS:
        case VK_OEM_PERIOD:
        case VK_OEM_2:
            CommitTyping();
            if (field_ + 1 < static_cast<int>(ed.size())) ++field_;
            Invalidate(FALSE);
            break;
        case VK_UP:
        case VK_DOWN: {
            CommitTyping();
            // Read again because CommitTyping may send a notice, and a handler that sets another
            // date changes the length of the month.
            FieldRange(k, lo, hi);
            int step = vk == VK_UP ? 1 : -1;
            // AM/PM is stored as the hour, so a step is half a day. From 15, Up gives 27, which
            // wraps to 0 + (27 - 23 - 1) = 3.
            if (k == Kind::AmPm) step *= 12;
            int v = FieldValue(k) + step;
            // Wraps without carrying into other fields: month 12 plus one gives 1 + (13 - 12 - 1)
            // = 1, and the year stays.
            if (v > hi) v = lo + (v - hi - 1);
            if (v < lo) v = hi - (lo - v - 1);
            SetField(k, v, true);
            break;
        }
        case VK_HOME:
            CommitTyping();
            FieldRange(k, lo, hi);
            SetField(k, lo, true);
            break;
        case VK_END:
            CommitTyping();
            FieldRange(k, lo, hi);
            SetField(k, hi, true);
            break;
        case VK_RETURN:
        case VK_TAB: CommitTyping(); break;
        case VK_F4: NotifyParent(DTN_DROPDOWN); NotifyParent(DTN_CLOSEUP); break;
        default: break;
    }
}

void DateTimePicker::OnChar(char32_t ch, const std::string&, UINT, UINT) {
    if (none_ || ch < '0' || ch > '9') return;
    auto ed = Editable();
    if (ed.empty()) return;
    field_ = std::clamp(field_, 0, static_cast<int>(ed.size()) - 1);
    const Kind k = parts_[ed[field_]].kind;
    if (k == Kind::AmPm) return;
    const int maxDigits = k == Kind::Year4 ? 4 : 2;
    int lo, hi;
    FieldRange(k, lo, hi);
    // FieldRange gives 23 here, the limit of the stored hour, but the user types 1 to 12. With 12,
    // a first digit of 2 completes the field at once.
    if (k == Kind::Hour12) hi = 12;
    typed_ = (typed_ < 0 ? 0 : typed_) * 10 + static_cast<int>(ch - '0');
    // Counted apart from typed_, where a leading zero vanishes: "05" is 5 but has filled both
    // places.
    ++typedDigits_;
    Invalidate(FALSE);
    // Full, or no further digit could give a value of the field: take it and move on.
    const bool full = typedDigits_ >= maxDigits || (k != Kind::Year4 && typed_ * 10 > hi);
    // In a month field, 1 waits because 10 is possible, while 2 is taken at once because 20
    // exceeds 12. A four-digit year always waits for all its digits; otherwise, with a maximum
    // year of 2025, 203 would be cut off early.
    if (full) {
        CommitTyping();
        // Moves on even if CommitTyping dropped the value; the last field keeps the focus.
        if (field_ + 1 < static_cast<int>(ed.size())) ++field_;
        Invalidate(FALSE);
    }
}

void DateTimePicker::OnSetFocus(Window*) {
    hasFocus_ = true;
    Invalidate(FALSE);
    NotifyParent(NM_SETFOCUS);
}

void DateTimePicker::OnKillFocus(Window*) {
    // Commits first, so a half-typed value is not lost and its change notice precedes
    // NM_KILLFOCUS.
    CommitTyping();
    hasFocus_ = false;
    Invalidate(FALSE);
    NotifyParent(NM_KILLFOCUS);
}

LRESULT DateTimePicker::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case DTM_GETSYSTEMTIME:
            if (!lp) return GDT_ERROR;
            return static_cast<LRESULT>(GetTime(*reinterpret_cast<SystemTime*>(lp)));
        case DTM_SETSYSTEMTIME:
            if (wp == GDT_NONE) return SetTimeNone();
            // A null pointer without GDT_NONE answers 0 here and never reaches SetTime, where null
            // would mean "no date".
            return lp && SetTime(reinterpret_cast<const SystemTime*>(lp));
        case DTM_GETRANGE: return static_cast<LRESULT>(GetRange(reinterpret_cast<SystemTime*>(lp)));
        case DTM_SETRANGE: {
            auto* mm = reinterpret_cast<const SystemTime*>(lp);
            if (!mm) return FALSE;
            // An end whose flag is missing is passed as null and so removed; with neither flag the
            // range is cleared.
            return SetRange((wp & GDTR_MIN) ? &mm[0] : nullptr, (wp & GDTR_MAX) ? &mm[1] : nullptr);
        }
        case DTM_SETFORMAT: return SetFormat(lp ? reinterpret_cast<const char*>(lp) : "");
        default: break;
    }
    return Control::WindowProc(msg, wp, lp);
}

}  // namespace plat
