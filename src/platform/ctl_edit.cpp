// The edit control: single and multi line, selection, caret, one-level undo,
// clipboard, and the filters of its styles (number-only, case, limit, password).
#include <algorithm>

#include "platform/clipboard.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_scroll_internal.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

namespace plat {

namespace {

// Keeps an edit control's text as UTF-32 code points, so that selection and caret are plain
// indexes, and turns messages, keys and mouse events into changes of that text. Insertions and
// deletions by the user go through ReplaceRange, which filters, limits and records undo, then
// calls Changed to copy the text to the window, scroll, repaint and notify the parent. Caret moves
// go through MoveCaret or SetSel, which end the current typing run. CharPos and HitChar convert
// between indexes and client pixels, and painting, scrolling, mouse handling and vertical caret
// moves rely on them agreeing.
constexpr UINT kNoLimit = 0x7FFFFFFE;
constexpr UINT kDefaultLimit = 30000;

bool Down(UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

// Whatever sorts above the space counts as part of a word, punctuation included; the Ctrl+arrow
// jumps and the double-click selection both use this test, so they agree on where words end.
bool IsWordChar(char32_t c) { return c > ' ' && c != '\r' && c != '\n'; }

char32_t Upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

PLAT_IMPLEMENT_DYNCREATE(Edit, Control)

Edit::Edit() : limit_(kDefaultLimit) {}
Edit::~Edit() = default;

bool Edit::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    return CreateControl("Edit", "", style | WS_CHILD, rect, parent, id);
}

// The password character must be in place before painting, and the title passes through Filter so
// that case styles apply to the initial text as well. SyncText is used rather than Changed, so
// creation sends no EN_UPDATE or EN_CHANGE.
int Edit::OnCreate(CreateParams& cp) {
    if (cp.style & ES_PASSWORD) password_ = U'*';
    text_ = Filter(internal::DecodeUtf8(cp.title));
    SyncText();
    return Control::OnCreate(cp);
}

// Copies text, selection, undo snapshot, limit and looks from another Edit; a window of a
// different type is ignored by the failed cast. Scroll offsets are not copied. It ends in SyncText
// instead of Changed, so the parent hears nothing of the takeover.
void Edit::TakeOverState(Window& old) {
    auto* o = dynamic_cast<Edit*>(&old);
    if (!o) return;
    text_ = o->text_;
    anchor_ = o->anchor_;
    caret_ = o->caret_;
    limit_ = o->limit_;
    password_ = o->password_;
    modified_ = o->modified_;
    undoText_ = o->undoText_;
    undoAnchor_ = o->undoAnchor_;
    undoCaret_ = o->undoCaret_;
    canUndo_ = o->canUndo_;
    marginL_ = o->marginL_;
    marginR_ = o->marginR_;
    upDown_ = o->upDown_;
    SetColors(o->OwnTextColor(), o->OwnBackColor());
    SyncText();
}

// Takes the text by value and changes it one code point for one, so the length and the indexes
// into it stay the same. If both case styles are set, upper case wins.
std::u32string Edit::Filter(std::u32string text) const {
    const DWORD style = GetStyle();
    if (style & ES_UPPERCASE) std::transform(text.begin(), text.end(), text.begin(), Upper);
    else if (style & ES_LOWERCASE) std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

// Calls the base handler directly instead of sending WM_SETTEXT. The WM_SETTEXT case in WindowProc
// resets caret and undo and then calls Changed, which calls SyncText, so sending the message from
// here would recurse.
void Edit::SyncText() {
    std::string u = internal::EncodeUtf8(text_);
    Window::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u.c_str()));
}

void Edit::Changed() {
    // The handle is saved first because the parent's EN_UPDATE handler may destroy this window;
    // EN_CHANGE is then left out. The window text is synced before either notice, so a handler
    // that reads it sees the new text.
    HWND self = GetSafeHwnd();
    SyncText();
    ScrollToCaret();
    Invalidate();
    NotifyCommand(EN_UPDATE);
    if (plat::IsWindow(self)) NotifyCommand(EN_CHANGE);
}

// Replaces the code points from a up to b with text, and leaves the caret behind the inserted part
// with nothing selected. The ends may come in either order and out of range. Returns false if
// there was nothing to insert and nothing to delete, in which case undo, the modified flag and the
// caret stay as they were.
bool Edit::ReplaceRange(int a, int b, std::u32string text, bool undoable, bool typing) {
    const int len = static_cast<int>(text_.size());
    a = std::clamp(a, 0, len);
    b = std::clamp(b, 0, len);
    if (a > b) std::swap(a, b);
    text = Filter(std::move(text));
    if (!IsMulti()) {
        // A single line takes what comes before the first line break.
        auto nl = text.find_first_of(U"\r\n");
        if (nl != std::u32string::npos) text.resize(nl);
    }
    // The limit counts GBK bytes of the whole result, so the text that stays is measured first and
    // the insertion is cut from its end until it fits. With limit 5 and "abcd" kept, used is 4,
    // and a two-byte Chinese character gives 6, so fit drops to 0; a single ASCII letter gives 5
    // and is taken.
    if (limit_ < kNoLimit) {
        std::u32string rest = text_.substr(0, static_cast<std::size_t>(a)) + text_.substr(static_cast<std::size_t>(b));
        const std::size_t used = GbkLength(internal::EncodeUtf8(rest));
        std::size_t fit = text.size();
        while (fit > 0 && used + GbkLength(internal::EncodeUtf8(text.substr(0, fit))) > limit_) --fit;
        if (fit < text.size()) {
            text.resize(fit);
            NotifyCommand(EN_MAXTEXT);
            // With a selection the call goes on even if nothing fits: the selected text is still
            // deleted.
            if (text.empty() && a == b) return false;
        }
    }
    if (text.empty() && a == b) return false;
    if (undoable) {
        // A run of typed characters shares the snapshot taken before its first one, so typing
        // "abc" and undoing removes all three. A caret move, a deletion or a loss of focus clears
        // typingGroup_, and the next character then takes a new snapshot.
        if (!(typing && typingGroup_ && canUndo_)) {
            undoText_ = text_;
            undoAnchor_ = anchor_;
            undoCaret_ = caret_;
            canUndo_ = true;
        }
        typingGroup_ = typing;
    }
    text_.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), text);
    caret_ = anchor_ = a + static_cast<int>(text.size());
    modified_ = true;
    Changed();
    return true;
}

// A negative start drops the selection at the present caret, and a negative end means the end of
// the text, so (0, -1) selects everything. The caret goes to end and the anchor to start, which
// may therefore be the larger of the two.
void Edit::SetSel(int start, int end, bool noScroll) {
    const int len = static_cast<int>(text_.size());
    if (start < 0) {
        anchor_ = caret_;
    } else {
        if (end < 0) end = len;
        anchor_ = std::clamp(start, 0, len);
        caret_ = std::clamp(end, 0, len);
    }
    typingGroup_ = false;
    if (!noScroll) ScrollToCaret();
    Invalidate();
}

void Edit::GetSel(int& start, int& end) const {
    start = std::min(anchor_, caret_);
    end = std::max(anchor_, caret_);
}

void Edit::ReplaceSel(std::string_view text, bool canUndo) {
    int a, b;
    GetSel(a, b);
    ReplaceRange(a, b, internal::DecodeUtf8(text), canUndo, false);
}

void Edit::Clear() {
    int a, b;
    GetSel(a, b);
    if (a != b && !IsReadOnly()) ReplaceRange(a, b, {}, true, false);
}

void Edit::Copy() const {
    int a, b;
    GetSel(a, b);
    if (a == b || password_) return;  // a password never leaves the field
    SetClipboardText(internal::EncodeUtf8(text_.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a))));
}

// Password fields are turned away here as well as in Copy: Copy would do nothing for them, and
// Clear would then delete text that had not reached the clipboard.
void Edit::Cut() {
    if (IsReadOnly() || password_) return;
    Copy();
    Clear();
}

void Edit::Paste() {
    if (IsReadOnly()) return;
    std::string t = GetClipboardText();
    if (t.empty()) return;
    int a, b;
    GetSel(a, b);
    ReplaceRange(a, b, internal::DecodeUtf8(t), true, false);
}

// Swaps the current state with the snapshot instead of discarding it, so a second Undo brings the
// undone change back. canUndo_ stays true for that reason.
bool Edit::Undo() {
    if (!canUndo_) return false;
    std::swap(text_, undoText_);
    std::swap(anchor_, undoAnchor_);
    std::swap(caret_, undoCaret_);
    const int len = static_cast<int>(text_.size());
    anchor_ = std::clamp(anchor_, 0, len);
    caret_ = std::clamp(caret_, 0, len);
    typingGroup_ = false;
    modified_ = true;
    Changed();
    return true;
}

bool Edit::CanUndo() const { return canUndo_; }

void Edit::EmptyUndoBuffer() {
    canUndo_ = false;
    typingGroup_ = false;
    undoText_.clear();
}

// Zero means unlimited. It is stored as kNoLimit, and ReplaceRange skips its measuring at that
// value or above. Text already in the field is not shortened.
void Edit::SetLimitText(UINT bytes) { limit_ = bytes ? bytes : kNoLimit; }

void Edit::SetReadOnly(bool on) {
    ModifyStyle(on ? 0 : ES_READONLY, on ? ES_READONLY : 0);
    Invalidate();
}

void Edit::SetPasswordChar(char32_t ch) {
    password_ = ch;
    Invalidate();
}

void Edit::SetMargins(int left, int right) {
    marginL_ = left;
    marginR_ = right;
    Invalidate();
}

// ---- Lines ----

int Edit::GetLineCount() const {
    if (!IsMulti()) return 1;
    return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), U'\n'));
}

int Edit::LineFromChar(int charIndex) const {
    if (charIndex < 0) charIndex = caret_;
    charIndex = std::clamp(charIndex, 0, static_cast<int>(text_.size()));
    if (!IsMulti()) return 0;
    return static_cast<int>(std::count(text_.begin(), text_.begin() + charIndex, U'\n'));
}

int Edit::LineIndex(int line) const {
    if (line < 0) line = LineFromChar(caret_);
    if (line == 0) return 0;
    if (!IsMulti()) return -1;
    int seen = 0;
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == U'\n' && ++seen == line) return static_cast<int>(i + 1);
    return -1;
}

// Takes a character index, not a line number, and returns the length of the line holding it
// without its break. For "ab\r\ncd" and index 0 the feed is at 3, the carriage return before it is
// dropped, and the result is 2.
int Edit::LineLength(int charIndex) const {
    int line = LineFromChar(charIndex);
    int start = LineIndex(line);
    if (start < 0) return 0;
    std::size_t end = IsMulti() ? text_.find(U'\n', static_cast<std::size_t>(start)) : std::u32string::npos;
    if (end == std::u32string::npos) end = text_.size();
    if (end > static_cast<std::size_t>(start) && text_[end - 1] == U'\r') --end;
    return static_cast<int>(end) - start;
}

std::string Edit::GetLine(int line) const {
    int start = LineIndex(line);
    if (start < 0) return {};
    return internal::EncodeUtf8(
        std::u32string_view(text_).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(LineLength(start))));
}

// ---- Geometry ----

std::u32string Edit::DisplayText() const {
    if (!password_) return text_;
    // One password character per code point keeps the length equal to text_, so indexes into the
    // text remain valid for the shown string.
    return std::u32string(text_.size(), password_);
}

namespace {
int TextWidth(const Font* f, std::u32string_view s) {
    return s.empty() ? 0 : f->MeasureText(internal::EncodeUtf8(s)).cx;
}
int LineHeight(const Font* f) {
    int h = f->GetTextMetrics().tmHeight;
    // The fallback keeps the height above zero, since HitChar and VisibleLines divide by it.
    return h > 0 ? h : 12;
}
}  // namespace

// Gives the top left client pixel of the caret position before a character, with scrolling
// applied; lines above firstLine_ get a negative y. index must lie between 0 and the text length,
// because the substring length is index minus the line start.
Point Edit::CharPos(int index) const {
    const Font* f = GetFont();
    const std::u32string shown = DisplayText();
    const int line = LineFromChar(index);
    const int start = std::max(0, LineIndex(line));
    const int lh = LineHeight(f);
    const Rect rc = GetClientRect();
    int x = marginL_ + TextWidth(f, std::u32string_view(shown).substr(static_cast<std::size_t>(start),
                                                                      static_cast<std::size_t>(index - start)));
    int y;
    if (IsMulti()) {
        y = (line - firstLine_) * lh;
    } else {
        y = std::max(0, (rc.Height() - lh) / 2);
        const DWORD align = GetStyle() & (ES_CENTER | ES_RIGHT);
        const int total = TextWidth(f, shown);
        const int room = rc.Width() - marginL_ - marginR_;
        // Alignment moves the text only while it fits: with room 100 and a width of 40 it shifts
        // by 60 for right and 30 for centre. Longer text starts at the left margin, and scrollX_
        // does the rest.
        if (total < room && align == ES_RIGHT) x += room - total;
        else if (total < room && align == ES_CENTER) x += (room - total) / 2;
    }
    return Point{x - scrollX_, y};
}

int Edit::HitChar(Point p) const {
    const Font* f = GetFont();
    const int lh = LineHeight(f);
    int line = 0;
    // A point above the client area maps to the line before the first visible one, and one far
    // below is held to the last line. Dragging out of the window thus reaches hidden lines, which
    // MoveCaret then scrolls into view.
    if (IsMulti()) line = std::clamp(firstLine_ + (p.y < 0 ? -1 : p.y / lh), 0, GetLineCount() - 1);
    const int start = std::max(0, LineIndex(line));
    const int n = LineLength(start);
    int best = start;
    int bestDist = 1 << 30;
    // Tries each caret position of the line, the one behind its last character included, and keeps
    // the nearest. The strict comparison lets the earlier position win a tie, so a click exactly
    // between two edges goes left.
    for (int i = start; i <= start + n; ++i) {
        int d = std::abs(CharPos(i).x - p.x);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

int Edit::VisibleLines() const { return std::max(1, GetClientRect().Height() / LineHeight(GetFont())); }

namespace {
// The vertical bar of an edit: lines are the units.
internal::NcScrollBars LineBar(int first, int visible, int lines) {
    internal::NcScrollBars b;
    b.v.pos = first;
    b.v.page = visible;
    b.v.total = lines;
    return b;
}
}  // namespace

void Edit::ScrollLines(UINT code, int thumb) {
    if (!IsMulti()) return;
    internal::NcScrollBars b = LineBar(firstLine_, VisibleLines(), GetLineCount());
    if (!internal::NcScrollBars::Apply(b.v, code, thumb)) return;
    firstLine_ = b.v.pos;
    Invalidate();
}

// Adjusts firstLine_ and scrollX_ but does not repaint, so callers invalidate as well. CharPos
// needs a window's client area, hence the early return.
void Edit::ScrollToCaret() {
    if (!IsWindow()) return;
    const Rect rc = GetClientRect();
    if (IsMulti()) {
        const int visible = VisibleLines();
        const int line = LineFromChar(caret_);
        if (line < firstLine_) firstLine_ = line;
        if (line >= firstLine_ + visible) firstLine_ = line - visible + 1;
    }
    // Keep the caret inside the text area horizontally.
    Point c = CharPos(caret_);
    const int right = rc.Width() - marginR_;
    // Scrolls a quarter of the width further than needed, so that typing at the edge does not
    // scroll at each character. At width 100 without margins, a caret at 105 adds 5 + 25 to
    // scrollX_ and ends up at 75.
    if (c.x >= right) scrollX_ += c.x - right + std::max(1, rc.Width() / 4);
    else if (c.x < marginL_) scrollX_ = std::max(0, scrollX_ - (marginL_ - c.x) - rc.Width() / 4);
    if (scrollX_ < 0) scrollX_ = 0;
}

// Callers may pass a position one step out of range, as the arrow keys do at either end of the
// text, because it is clamped here. With extend the anchor stays put and the selection grows or
// shrinks.
void Edit::MoveCaret(int pos, bool extend) {
    caret_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
    if (!extend) anchor_ = caret_;
    typingGroup_ = false;
    ScrollToCaret();
    Invalidate();
}

// ---- Messages ----

LRESULT Edit::DlgCode() const {
    LRESULT c = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (IsMulti() && (GetStyle() & ES_WANTRETURN)) c |= DLGC_WANTALLKEYS;
    return c;
}

LRESULT Edit::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SETTEXT: {
            // A program's text: no limit, no undo, caret at the start, and the change notices.
            text_ = Filter(internal::DecodeUtf8(lp ? reinterpret_cast<const char*>(lp) : ""));
            anchor_ = caret_ = 0;
            scrollX_ = 0;
            firstLine_ = 0;
            modified_ = false;
            EmptyUndoBuffer();
            Changed();
            return TRUE;
        }
        case EM_GETSEL: {
            int a, b;
            GetSel(a, b);
            if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(a);
            if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(b);
            // The return value has 16 bits for each end, so larger positions are held at 0xFFFF;
            // the full values go out through the two pointers.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min(a, 0xFFFF)), static_cast<WORD>(std::min(b, 0xFFFF))));
        }
        case EM_SETSEL: SetSel(static_cast<int>(static_cast<std::intptr_t>(wp)), static_cast<int>(lp)); return 0;
        case EM_REPLACESEL: ReplaceSel(lp ? reinterpret_cast<const char*>(lp) : "", wp != 0); return 0;
        case EM_GETRECT:
            if (lp) *reinterpret_cast<Rect*>(lp) = Rect{marginL_, 0, GetClientRect().right - marginR_, GetClientRect().bottom};
            return 0;
        case EM_SCROLLCARET: ScrollToCaret(); Invalidate(); return TRUE;
        case EM_GETMODIFY: return modified_;
        case EM_SETMODIFY: modified_ = wp != 0; return 0;
        case EM_GETLINECOUNT: return GetLineCount();
        case EM_LINEINDEX: return LineIndex(static_cast<int>(static_cast<std::intptr_t>(wp)));
        case EM_LINELENGTH: return LineLength(static_cast<int>(static_cast<std::intptr_t>(wp)));
        case EM_LINEFROMCHAR: return LineFromChar(static_cast<int>(static_cast<std::intptr_t>(wp)));
        case EM_GETLINE: {
            std::string s = GetLine(static_cast<int>(wp));
            // lp must point to a std::string, not to a character buffer, and the returned size
            // counts UTF-8 bytes.
            if (lp) *reinterpret_cast<std::string*>(lp) = s;
            return static_cast<LRESULT>(s.size());
        }
        case EM_LIMITTEXT: SetLimitText(static_cast<UINT>(wp)); return 0;
        case EM_GETLIMITTEXT: return limit_;
        case EM_CANUNDO: return canUndo_;
        case EM_UNDO:
        case WM_UNDO: return Undo();
        case EM_EMPTYUNDOBUFFER: EmptyUndoBuffer(); return 0;
        case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char32_t>(wp)); return 0;
        case EM_GETPASSWORDCHAR: return static_cast<LRESULT>(password_);
        case EM_SETREADONLY: SetReadOnly(wp != 0); return TRUE;
        case EM_GETFIRSTVISIBLELINE: return IsMulti() ? firstLine_ : 0;
        case EM_SETMARGINS:
            SetMargins((wp & EC_LEFTMARGIN) ? LOWORD(static_cast<std::uintptr_t>(lp)) : marginL_,
                       (wp & EC_RIGHTMARGIN) ? HIWORD(static_cast<std::uintptr_t>(lp)) : marginR_);
            return 0;
        case WM_VSCROLL:
            if (lp) return Control::WindowProc(msg, wp, lp);  // from a scroll-bar control
            ScrollLines(LOWORD(wp), static_cast<SHORT>(HIWORD(wp)));
            return 0;
        case WM_CUT: Cut(); return 0;
        case WM_COPY: Copy(); return 0;
        case WM_PASTE: Paste(); return 0;
        case WM_CLEAR: Clear(); return 0;
        default: return Control::WindowProc(msg, wp, lp);
    }
}

void Edit::OnChar(char32_t ch, const std::string&, UINT repeat, UINT) {
    if (IsReadOnly()) return;
    const int times = std::max(1u, repeat & 0xFFFF);
    for (int n = 0; n < times; ++n) {
        int a, b;
        // The selection is read again on each repeat because ReplaceRange has moved the caret.
        // Backspace over a "\r\n" pair takes both characters, so no lone half of a break is left.
        GetSel(a, b);
        if (ch == 8) {
            if (a == b) {
                if (a == 0) return;
                a -= (a >= 2 && text_[static_cast<std::size_t>(a - 1)] == U'\n' &&
                      text_[static_cast<std::size_t>(a - 2)] == U'\r')
                         ? 2
                         : 1;
            }
            ReplaceRange(a, b, {}, true, false);
            continue;
        }
        if (ch == U'\r' || ch == U'\n') {
            if (IsMulti()) ReplaceRange(a, b, U"\r\n", true, true);
            return;
        }
        if (ch < 0x20 || ch == 0x7F) return;
        // The digit test applies to typed characters; pasted and programmatic text goes straight
        // to ReplaceRange.
        if ((GetStyle() & ES_NUMBER) && (ch < U'0' || ch > U'9')) return;
        ReplaceRange(a, b, std::u32string(1, ch), true, true);
    }
}

void Edit::OnKeyDown(UINT vk, UINT, UINT) {
    const bool ctrl = Down(VK_CONTROL);
    const bool shift = Down(VK_SHIFT);
    const int len = static_cast<int>(text_.size());
    int a, b;
    GetSel(a, b);
    switch (vk) {
        case VK_LEFT:
            // Without Shift, an arrow key collapses a selection to its edge on that side rather
            // than moving one step from the caret.
            if (a != b && !shift) return MoveCaret(a, false);
            if (ctrl) {
                // Skips blanks to the left and then the word before them: in "foo bar" the caret
                // goes from 7 to 4 and then to 0. Ctrl+Right skips the word first and then the
                // blanks, so from 0 it lands on 4.
                int p = caret_;
                while (p > 0 && !IsWordChar(text_[static_cast<std::size_t>(p - 1)])) --p;
                while (p > 0 && IsWordChar(text_[static_cast<std::size_t>(p - 1)])) --p;
                return MoveCaret(p, shift);
            }
            return MoveCaret(caret_ - ((caret_ >= 2 && text_[static_cast<std::size_t>(caret_ - 1)] == U'\n' &&
                                        text_[static_cast<std::size_t>(caret_ - 2)] == U'\r')
                                           ? 2
                                           : 1),
                             shift);
        case VK_RIGHT:
            if (a != b && !shift) return MoveCaret(b, false);
            if (ctrl) {
                int p = caret_;
                while (p < len && IsWordChar(text_[static_cast<std::size_t>(p)])) ++p;
                while (p < len && !IsWordChar(text_[static_cast<std::size_t>(p)])) ++p;
                return MoveCaret(p, shift);
            }
            return MoveCaret(caret_ + ((caret_ + 1 < len && text_[static_cast<std::size_t>(caret_)] == U'\r' &&
                                        text_[static_cast<std::size_t>(caret_ + 1)] == U'\n')
                                           ? 2
                                           : 1),
                             shift);
        case VK_HOME:
            return MoveCaret(ctrl ? 0 : std::max(0, LineIndex(LineFromChar(caret_))), shift);
        case VK_END: {
            if (ctrl) return MoveCaret(len, shift);
            int s = std::max(0, LineIndex(LineFromChar(caret_)));
            return MoveCaret(s + LineLength(s), shift);
        }
        case VK_UP:
        case VK_DOWN: {
            if (!IsMulti()) {
                // A single line has no use for up and down, so they step the attached up-down
                // control if that has UDS_ARROWKEYS. A missing control or one of another type
                // gives a null cast and the key is dropped.
                if (auto* ud = dynamic_cast<UpDown*>(Window::FromHandle(upDown_));
                    ud && (ud->GetStyle() & UDS_ARROWKEYS))
                    ud->Step(vk == VK_UP ? 1 : -1);
                return;
            }
            const int line = LineFromChar(caret_) + (vk == VK_UP ? -1 : 1);
            if (line < 0 || line >= GetLineCount()) return;
            Point c = CharPos(caret_);
            const int lh = LineHeight(GetFont());
            // Aims at the middle of the target line at the caret's present x. A line above the
            // view gives a negative y, which HitChar takes as one line up. The x is not
            // remembered, so passing through a short line pulls the caret left for good.
            return MoveCaret(HitChar(Point{c.x, (line - firstLine_) * lh + lh / 2}), shift);
        }
        case VK_DELETE:
            if (IsReadOnly()) return;
            if (shift) return Cut();
            if (a == b) {
                if (b >= len) return;
                b += (b + 1 < len && text_[static_cast<std::size_t>(b)] == U'\r' &&
                      text_[static_cast<std::size_t>(b + 1)] == U'\n')
                         ? 2
                         : 1;
            }
            ReplaceRange(a, b, {}, true, false);
            return;
        case VK_INSERT:
            if (ctrl) Copy();
            else if (shift) Paste();
            return;
        default: break;
    }
    if (!ctrl) return;
    switch (vk) {
        case 'A': SetSel(0, -1); break;
        case 'C': Copy(); break;
        case 'X': Cut(); break;
        case 'V': Paste(); break;
        case 'Z': Undo(); break;
        default: break;
    }
}

void Edit::OnLButtonDown(UINT flags, Point p) {
    SetFocus();
    MoveCaret(HitChar(p), (flags & MK_SHIFT) != 0);
    selecting_ = true;
    // Capture keeps the mouse moves coming when the pointer leaves the window, so a drag can go on
    // selecting and scrolling until the button is released.
    SetCapture();
}

void Edit::OnMouseMove(UINT, Point p) {
    if (selecting_) MoveCaret(HitChar(p), true);
}

void Edit::OnLButtonUp(UINT, Point) {
    if (!selecting_) return;
    selecting_ = false;
    ReleaseCapture();
}

void Edit::OnLButtonDblClk(UINT, Point p) {
    int i = HitChar(p);
    int s = i, e = i;
    const int len = static_cast<int>(text_.size());
    while (s > 0 && IsWordChar(text_[static_cast<std::size_t>(s - 1)])) --s;
    while (e < len && IsWordChar(text_[static_cast<std::size_t>(e)])) ++e;
    SetSel(s, e);
}

void Edit::OnSetFocus(Window*) {
    Invalidate();
    NotifyCommand(EN_SETFOCUS);
}

void Edit::OnKillFocus(Window*) {
    typingGroup_ = false;
    Invalidate();
    NotifyCommand(EN_KILLFOCUS);
}

void Edit::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    const Rect rc = GetClientRect();
    dc->SelectObject(const_cast<Font*>(GetFont()));
    const bool enabled = IsWindowEnabled();
    Brush* br = CtlColor(*dc, (IsReadOnly() || !enabled) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT);
    dc->FillRect(rc, br);
    if (!enabled) dc->SetTextColor(DisabledText());
    dc->SetBkMode(TRANSPARENT);
    // Read after CtlColor and the disabled colour have had their say, because the runs below
    // switch the colour for selected text and must return to this one.
    const COLORREF textColor = dc->GetTextColor();
    const bool focused = plat::GetFocus() == this;
    const bool showSel = focused || (GetStyle() & ES_NOHIDESEL);
    int sa, sb;
    GetSel(sa, sb);
    const std::u32string shown = DisplayText();
    const int lh = LineHeight(GetFont());
    const int lines = GetLineCount();
    for (int line = IsMulti() ? firstLine_ : 0; line < lines; ++line) {
        const int start = std::max(0, LineIndex(line));
        const int n = LineLength(start);
        const Point origin = CharPos(start);
        if (origin.y >= rc.bottom) break;
        // Three runs: before, inside and after the selection.
        const int cuts[4] = {start, std::clamp(sa, start, start + n), std::clamp(sb, start, start + n), start + n};
        // For a line from 10 to 15 and a selection of 12 to 14 the cuts are 10, 12, 14, 15. A
        // selection lying further down clamps to 10, 15, 15, 15, and the empty runs are skipped.
        for (int k = 0; k < 3; ++k) {
            if (cuts[k + 1] <= cuts[k]) continue;
            auto run = std::u32string_view(shown).substr(static_cast<std::size_t>(cuts[k]),
                                                         static_cast<std::size_t>(cuts[k + 1] - cuts[k]));
            const Point at = CharPos(cuts[k]);
            if (k == 1 && showSel) {
                const int w = TextWidth(GetFont(), run);
                dc->FillSolidRect(Rect{at.x, at.y, at.x + w, at.y + lh}, GetSysColor(COLOR_HIGHLIGHT));
                dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                dc->SetTextColor(textColor);
            }
            dc->TextOut(at.x, at.y, internal::EncodeUtf8(run));
        }
    }
    if (focused) {
        // The caret, drawn steadily so that rendered images are stable.
        Point c = CharPos(caret_);
        dc->FillSolidRect(Rect{c.x, c.y, c.x + 1, c.y + lh}, textColor);
    }
    EndPaint(ps);
    // Whatever changed the text or its first line moves the thumb too.
    if (GetStyle() & WS_VSCROLL) SendMessage(WM_NCPAINT);
}

void Edit::OnNcPaint() {
    Default();
    if (!(GetStyle() & WS_VSCROLL)) return;
    // A bar that is not needed still shows, with grey arrows and no thumb.
    LineBar(IsMulti() ? firstLine_ : 0, VisibleLines(), GetLineCount()).Paint(*this);
}

void Edit::OnNcLButtonDown(UINT hit, Point p) {
    if (hit != static_cast<UINT>(HTVSCROLL)) return Control::OnNcLButtonDown(hit, p);
    internal::NcScrollBars b = LineBar(firstLine_, VisibleLines(), GetLineCount());
    const int code = b.Press(*this, true, p);
    b.EndDrag();
    // The zero lp marks the message as coming from the window's own bar, so WindowProc hands it to
    // ScrollLines. Negative codes and thumb presses send nothing.
    if (code >= 0 && code != SB_THUMBTRACK) SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

}  // namespace plat
