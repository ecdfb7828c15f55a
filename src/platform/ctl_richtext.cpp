/*
 * Shows formatted text that the user can select and scroll, and reports mouse activity on links.
 * The text is a flat array of code points, each with its own partial format, which is laid over
 * the view's default format when it is measured or drawn. Changes to text, format or font set
 * dirty_; Relayout then rebuilds the wrapped lines on the next call that needs them. Painting and
 * hit testing read those lines together with the scroll position, so they bring the layout up to
 * date first. Window messages end in the same methods that direct callers use.
 */
#include "platform/ctl_richtext.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(RichTextView, Control)

namespace {
// Blank pixels on each side of the text. Layout, hit testing and painting must use the same value,
// or clicks would miss the drawn characters.
constexpr int kMargin = 2;
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

// Every code point from 0x2E80 up counts as wide, emoji included. Wrapping may break after such a
// character, and link detection treats it as the end of an address.
bool IsWide(char32_t c) { return c >= 0x2E80; }
// Only blank and tab count. A no-break space is therefore not a place to wrap, and '\r' is tested
// separately by the callers that care.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Font cache of the layout: one font per distinct appearance.
using FontKey = std::tuple<DWORD, LONG, std::string>;
// Shared by all views and built on first use. FontOf only adds entries, so they live until the
// program ends.
std::map<FontKey, Font>& FontCache() {
    static std::map<FontKey, Font> cache;
    return cache;
}
}  // namespace

RichTextView::RichTextView() = default;
// Destroying the window here, while this class is still whole, lets messages raised by the
// destruction reach its own handlers and live members.
RichTextView::~RichTextView() {
    if (IsWindow()) DestroyWindow();
}

void RichTextView::RegisterClass() { RegisterControlClassOnce<RichTextView>("RichEdit20A"); }

bool RichTextView::Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle) {
    RegisterClass();
    return CreateEx(exStyle, "RichEdit20A", "", style | WS_CHILD, rect, parent, id);
}

// Copies the document, selection and settings but not the computed lines, the scroll position or a
// drag in progress; dirty_ makes this object wrap the text for itself. An object of another type
// is ignored.
void RichTextView::TakeOverState(Window& old) {
    auto* o = dynamic_cast<RichTextView*>(&old);
    if (!o) return;
    chars_ = o->chars_;
    default_ = o->default_;
    sel_ = o->sel_;
    eventMask_ = o->eventMask_;
    autoUrl_ = o->autoUrl_;
    bk_ = o->bk_;
    dirty_ = true;
}

// ---- Text --------------------------------------------------------------------------

void RichTextView::Insert(LONG at, std::string_view utf8, const CharFormat& fmt) {
    std::u32string cps = internal::DecodeUtf8(utf8);
    std::vector<Ch> add;
    add.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        // The '\r' is dropped here and the '\n' after it is turned into '\r' below. "a\r\nb" is
        // stored as three entries, and a lone '\r' or '\n' also counts as one break.
        if (c == '\r' && i + 1 < cps.size() && cps[i + 1] == '\n') continue;  // "\r\n" is one break
        if (c == '\n') c = '\r';
        add.push_back(Ch{c, fmt, false});
    }
    at = std::clamp<LONG>(at, 0, static_cast<LONG>(chars_.size()));
    chars_.insert(chars_.begin() + at, add.begin(), add.end());
    // The caret ends up behind the new text. Callers that want another selection must set it after
    // this call.
    sel_.cpMin = sel_.cpMax = at + static_cast<LONG>(add.size());
    // The whole text is scanned again, since an insertion can complete, extend or split an address
    // that began before it.
    if (autoUrl_) DetectUrls();
    dirty_ = true;
    UpdateScroll();
    Invalidate(FALSE);
}

void RichTextView::SetText(std::string_view utf8) {
    chars_.clear();
    Insert(0, utf8, CharFormat{});
    // Insert has just put the caret at the end, so the selection and scroll position can be reset
    // only after it.
    sel_ = CharRange{0, 0};
    sb_.v.pos = 0;
    // The base class gets an empty string, because the text is kept in chars_ alone. Calling its
    // WindowProc directly matters: sending WM_SETTEXT to this window would come back into SetText
    // without end.
    Control::WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
}

// A null format means a default-constructed one. The selection moves to the end of the text, but
// the view doesn't scroll there.
void RichTextView::AppendText(std::string_view utf8, const CharFormat* fmt) {
    Insert(static_cast<LONG>(chars_.size()), utf8, fmt ? *fmt : CharFormat{});
}

// Returns the half-open range [cpMin, cpMax) as UTF-8. A negative or too large cpMax means the end
// of the text, and a start at or behind the end gives an empty string. Breaks stay a single '\r'
// here, unlike in GetText.
std::string RichTextView::GetTextRange(LONG cpMin, LONG cpMax) const {
    const LONG n = static_cast<LONG>(chars_.size());
    if (cpMax < 0 || cpMax > n) cpMax = n;
    cpMin = std::clamp<LONG>(cpMin, 0, n);
    std::u32string s;
    for (LONG i = cpMin; i < cpMax; ++i) s.push_back(chars_[i].cp);
    return internal::EncodeUtf8(s);
}

// Writes each stored '\r' as "\r\n", so offsets into this string don't match character positions:
// "a", break, "b" takes three positions but four bytes.
std::string RichTextView::GetText() const {
    std::string s;
    for (const Ch& c : chars_) {
        if (c.cp == '\r') s += "\r\n";
        else s += internal::EncodeUtf8(std::u32string(1, c.cp));
    }
    return s;
}

// Counts code points, with a break as one. WM_GETTEXTLENGTH counts UTF-8 bytes instead, so "é"
// plus a break is 2 here and 4 there.
LONG RichTextView::GetTextLength() const { return static_cast<LONG>(chars_.size()); }

// Keeps 0 <= cpMin <= cpMax <= length, which ReplaceSel relies on when it erases the range. With
// ten characters, (2, -1) selects 2 to 10, (7, 3) becomes 3 to 7, and (12, 5) becomes 5 to 10.
void RichTextView::SetSel(LONG cpMin, LONG cpMax) {
    const LONG n = GetTextLength();
    if (cpMin < 0) {  // (-1, x): no selection, the caret stays at the start
        sel_.cpMax = sel_.cpMin;
    } else {
        sel_.cpMin = std::min(cpMin, n);
        sel_.cpMax = (cpMax < 0 || cpMax > n) ? n : cpMax;
        if (sel_.cpMax < sel_.cpMin) std::swap(sel_.cpMin, sel_.cpMax);
    }
    Invalidate(FALSE);
}

void RichTextView::ReplaceSel(std::string_view utf8) {
    // The format must be read before the erase, since it comes from the first selected character.
    // At the end of the text the last character supplies it, and an empty text uses a default one.
    CharFormat f = sel_.cpMin < GetTextLength() ? chars_[sel_.cpMin].fmt
                   : chars_.empty()              ? CharFormat{}
                                                 : chars_.back().fmt;
    chars_.erase(chars_.begin() + sel_.cpMin, chars_.begin() + sel_.cpMax);
    Insert(sel_.cpMin, utf8, f);
}

// ---- Formats ---------------------------------------------------------------------

namespace {
// Copies only the attributes named in cf.dwMask and leaves the others as they were. Each CFM_
// effect bit has the same value as its CFE_ bit, so the mask can be applied to dwEffects directly.
// Merging a mask of CFM_BOLD with no effects switches bold off but keeps italic.
void Merge(CharFormat& into, const CharFormat& cf) {
    const DWORD effectBits = cf.dwMask & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK);
    into.dwEffects = (into.dwEffects & ~effectBits) | (cf.dwEffects & effectBits);
    if (cf.dwMask & CFM_COLOR) {
        into.crTextColor = cf.crTextColor;
        // The automatic colour flag travels with the colour, so setting an explicit colour without
        // the flag also ends automatic colouring.
        into.dwEffects = (into.dwEffects & ~CFE_AUTOCOLOR) | (cf.dwEffects & CFE_AUTOCOLOR);
    }
    if (cf.dwMask & CFM_SIZE) into.yHeight = cf.yHeight;
    if (cf.dwMask & CFM_FACE) into.faceName = cf.faceName;
    // The masks add up, so the result records every attribute set so far; FontOf and OnPaint test
    // these bits before they use a value.
    into.dwMask |= cf.dwMask;
}
}  // namespace

// Changes only the base layer. Characters that set an attribute themselves keep their own value
// for it, while the rest pick up the new one through Effective.
bool RichTextView::SetDefaultCharFormat(const CharFormat& cf) {
    Merge(default_, cf);
    dirty_ = true;
    UpdateScroll();
    Invalidate(FALSE);
    return true;
}

// Merges into each character of [cpMin, cpMax), so attributes outside the mask survive. A negative
// cpMax means the end of the text, which makes (0, -1) the whole text.
bool RichTextView::SetCharFormat(LONG cpMin, LONG cpMax, const CharFormat& cf) {
    const LONG n = GetTextLength();
    if (cpMax < 0 || cpMax > n) cpMax = n;
    for (LONG i = std::max<LONG>(0, cpMin); i < cpMax; ++i) Merge(chars_[i].fmt, cf);
    dirty_ = true;
    UpdateScroll();
    Invalidate(FALSE);
    return true;
}

// With an empty selection no character changes, and the format isn't remembered for text inserted
// later.
bool RichTextView::SetSelectionCharFormat(const CharFormat& cf) { return SetCharFormat(sel_.cpMin, sel_.cpMax, cf); }

// Computed on demand instead of being stored, so a later change of the default format reaches
// existing characters too.
CharFormat RichTextView::Effective(const CharFormat& f) const {
    CharFormat e = default_;
    Merge(e, f);
    return e;
}

// A position outside the text, including a caret behind the last character, reports the default
// format.
CharFormat RichTextView::GetCharFormatAt(LONG cp) const {
    if (cp < 0 || cp >= GetTextLength()) return default_;
    return Effective(chars_[cp].fmt);
}

Font RichTextView::FontOf(const CharFormat& e) const {
    const LogFont base = GetFont()->GetLogFont();
    // Colour is left out of the key because it doesn't affect the font; OnPaint sets it on the
    // device context.
    const DWORD fx = e.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK);
    // yHeight is in twips, 1440 to the inch, and is converted at 96 pixels per inch with 720 added
    // for rounding. A 10 point size is 200 twips: (19200 + 720) / 1440 gives 13, negated because a
    // negative height asks for character height rather than cell height.
    const LONG height = (e.dwMask & CFM_SIZE) && e.yHeight > 0 ? -(e.yHeight * 96 + 720) / 1440 : base.height;
    const std::string face = (e.dwMask & CFM_FACE) && !e.faceName.empty() ? e.faceName : base.faceName;
    FontKey key{fx, height, face};
    auto& cache = FontCache();
    // Relayout asks for a font at each character, so the lookup comes before a new font is built.
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    LogFont lf = base;
    lf.height = height;
    lf.faceName = face;
    lf.weight = (fx & CFE_BOLD) ? FW_BOLD : (base.weight ? base.weight : FW_NORMAL);
    lf.italic = (fx & CFE_ITALIC) ? 1 : 0;
    // A link is underlined even when its format has no underline effect.
    lf.underline = (fx & (CFE_UNDERLINE | CFE_LINK)) ? 1 : 0;
    lf.strikeOut = (fx & CFE_STRIKEOUT) ? 1 : 0;
    Font f(lf);
    cache.emplace(key, f);
    return f;
}

// ---- Links -----------------------------------------------------------------------

void RichTextView::DetectUrls() {
    // Old marks are cleared before the switch is tested, so turning detection off also removes
    // them. Links set through CFE_LINK are a separate property and stay.
    for (Ch& c : chars_) c.autoLink = false;
    if (!autoUrl_) return;
    static const char* const kSchemes[] = {"http://", "https://", "ftp://", "mailto:", "file:", "www."};
    const std::size_t n = chars_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && !IsSpace(chars_[i - 1].cp) && chars_[i - 1].cp != '\r' && !IsWide(chars_[i - 1].cp) &&
            chars_[i - 1].cp != '(' && chars_[i - 1].cp != '[')
            continue;
        for (const char* s : kSchemes) {
            std::size_t len = std::strlen(s), k = 0;
            while (k < len && i + k < n && (chars_[i + k].cp | 0x20) == static_cast<unsigned char>(s[k] | 0x20)) ++k;
            if (k != len) continue;
            std::size_t j = i + len;
            while (j < n && !IsSpace(chars_[j].cp) && chars_[j].cp != '\r' && !IsWide(chars_[j].cp) &&
                   chars_[j].cp != ')' && chars_[j].cp != ']' && chars_[j].cp != '"')
                ++j;
            if (j == i + len) break;
            for (std::size_t m = i; m < j; ++m) chars_[m].autoLink = true;
            // The loop's own increment then steps over the character that ended the address. None
            // of those characters can begin a prefix, so nothing is missed.
            i = j;
            break;
        }
    }
}

void RichTextView::SetAutoUrlDetect(bool on) {
    autoUrl_ = on;
    DetectUrls();
    dirty_ = true;
    Invalidate(FALSE);
}

// A character is a link either because detection marked it or because its effective format has
// CFE_LINK.
bool RichTextView::IsLink(LONG cp) const {
    if (cp < 0 || cp >= GetTextLength()) return false;
    const Ch& c = chars_[cp];
    return c.autoLink || (Effective(c.fmt).dwEffects & CFE_LINK);
}

// Widens the position in both directions while the neighbours are links, and returns a half-open
// range. Two links that touch come back as one. A position that isn't a link, -1 included, gives
// {-1, -1}.
CharRange RichTextView::LinkAt(LONG cp) const {
    if (!IsLink(cp)) return CharRange{-1, -1};
    LONG a = cp, b = cp + 1;
    while (a > 0 && IsLink(a - 1)) --a;
    while (b < GetTextLength() && IsLink(b)) ++b;
    return CharRange{a, b};
}

// Returns true only if a notification was sent and answered with nonzero, which tells the caller
// to skip its own handling. Without ENM_LINK in the event mask nothing is sent.
bool RichTextView::SendLink(UINT msg, WPARAM wp, LPARAM lp, LONG cp) {
    if (!(eventMask_ & ENM_LINK)) return false;
    CharRange r = LinkAt(cp);
    if (r.cpMin < 0) return false;
    EnLink nm;
    nm.msg = msg;
    nm.wParam = wp;
    nm.lParam = lp;
    nm.chrg = r;
    return Notify(nm, EN_LINK) != 0;
}

DWORD RichTextView::SetEventMask(DWORD mask) {
    DWORD old = eventMask_;
    eventMask_ = mask;
    return old;
}

// CLR_DEFAULT is kept as a marker and resolved at each paint, so the background follows the system
// colour. The returned old value is already resolved to a real colour.
COLORREF RichTextView::SetBackgroundColor(bool useSystem, COLORREF c) {
    COLORREF old = bk_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_;
    bk_ = useSystem ? CLR_DEFAULT : c;
    Invalidate(FALSE);
    return old;
}

// ---- Layout --------------------------------------------------------------------------

void RichTextView::Relayout() {
    const Rect c = GetClientRect();
    const int width = std::max(1, c.Width() - 2 * kMargin);
    // Makes repeated calls cheap: the lines depend on the width and on what dirty_ covers, not on
    // the client height.
    if (!dirty_ && width == layoutWidth_) return;
    dirty_ = false;
    layoutWidth_ = width;
    lines_.clear();
    const LONG n = GetTextLength();
    int y = kMargin;
    LONG start = 0;
    auto metricsOf = [&](const CharFormat& e) { return FontOf(e).GetTextMetrics(); };
    const TextMetric base = metricsOf(Effective(CharFormat{}));
    // Using <= gives an empty text one line, and text that ends in a break gets an empty last
    // line. With "a" plus a break, n is 2 and the second round starts at 2.
    while (start <= n) {
        // One paragraph: [start, end).
        LONG end = start;
        while (end < n && chars_[end].cp != '\r') ++end;
        LONG i = start;
        // The body runs at least once, so an empty paragraph still produces a line.
        do {
            Line line;
            line.first = i;
            int x = 0;
            int lastBreak = -1;  // glyph count after which a line may break
            int ascent = 0, descent = 0;
            while (i < end) {
                const CharFormat e = Effective(chars_[i].fmt);
                Font f = FontOf(e);
                int w = f.MeasureText(internal::EncodeUtf8(std::u32string(1, chars_[i].cp))).cx;
                // The first character of a line is accepted even if it is wider than the view.
                // Without that test a very narrow window would never get past it.
                if (x + w > width && !line.glyphs.empty()) {
                    if (!IsSpace(chars_[i].cp) && lastBreak > 0 && !IsWide(chars_[i].cp)) {
                        // Back to the last break, unless the word fills the line alone.
                        i = line.glyphs[lastBreak].cp;
                        line.glyphs.resize(lastBreak);
                    }
                    break;
                }
                TextMetric tm = f.GetTextMetrics();
                ascent = std::max<int>(ascent, tm.tmAscent);
                descent = std::max<int>(descent, tm.tmDescent);
                line.glyphs.push_back(Glyph{i, x, w});
                x += w;
                if (IsSpace(chars_[i].cp) || IsWide(chars_[i].cp)) lastBreak = static_cast<int>(line.glyphs.size());
                ++i;
            }
            while (i < end && IsSpace(chars_[i].cp) && i > line.first) ++i;  // spaces at a wrap vanish
            if (line.glyphs.empty()) {
                ascent = base.tmAscent;
                descent = base.tmDescent;
            } else {
                // Measured again from the glyphs that remained, since going back to a break may
                // have removed the tallest character from this line.
                ascent = 0;
                descent = 0;
                for (const Glyph& g : line.glyphs) {
                    TextMetric tm = metricsOf(Effective(chars_[g.cp].fmt));
                    ascent = std::max<int>(ascent, tm.tmAscent);
                    descent = std::max<int>(descent, tm.tmDescent);
                }
            }
            line.end = line.glyphs.empty() ? line.first : line.glyphs.back().cp + 1;
            line.top = y;
            line.ascent = ascent;
            line.height = ascent + descent;
            y += line.height;
            lines_.push_back(std::move(line));
        } while (i < end);
        // Steps over the '\r' itself, which belongs to no line and has no glyph.
        start = end + 1;
    }
}

void RichTextView::UpdateScroll() {
    if (!IsWindow() || updatingScroll_) return;
    // Changing the style can resize the client area, and OnSize calls this method again; the flag
    // stops that recursion.
    updatingScroll_ = true;
    // Showing or hiding the bar changes the client width and with it the wrapping, so a second
    // pass measures the text again. Limiting it to two passes prevents endless switching when the
    // text fits only without the bar.
    for (int pass = 0; pass < 2; ++pass) {
        Relayout();
        const int total = lines_.empty() ? 0 : lines_.back().top + lines_.back().height + kMargin;
        sb_.v.total = total;
        sb_.v.page = std::max(1, GetClientRect().Height());
        const DWORD want = (GetStyle() & WS_VSCROLL) || sb_.v.Needed() ? (sb_.v.Needed() ? WS_VSCROLL : 0) : 0;
        const DWORD have = GetStyle() & WS_VSCROLL;
        if (want == have) break;
        ModifyStyle(have & ~want, want & ~have, SWP_FRAMECHANGED);
    }
    // A shorter text or a taller window can leave the old position behind the new end.
    sb_.v.Clamp();
    updatingScroll_ = false;
    SendMessage(WM_NCPAINT);
}

int RichTextView::GetLineCount() const {
    // Relayout isn't const, but it only refreshes computed lines, so the const queries cast to
    // bring them up to date.
    const_cast<RichTextView*>(this)->Relayout();
    return static_cast<int>(lines_.size());
}

// Returns the first line whose bottom edge lies below the scroll position, so a partly hidden line
// counts as visible.
int RichTextView::GetFirstVisibleLine() const {
    const_cast<RichTextView*>(this)->Relayout();
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i)
        if (lines_[i].top + lines_[i].height > sb_.v.pos) return i;
    return 0;
}

// Returns the character under a client point, or -1 over the margins, to the right of a line's
// last glyph or below the text.
LONG RichTextView::CharFromPos(Point p) const {
    const_cast<RichTextView*>(this)->Relayout();
    const int y = p.y + sb_.v.pos;
    // Only x needs the margin removed, because glyph positions start at 0 while line tops already
    // include it.
    const int x = p.x - kMargin;
    for (const Line& l : lines_) {
        if (y < l.top || y >= l.top + l.height) continue;
        for (const Glyph& g : l.glyphs)
            if (x >= g.x && x < g.x + g.w) return g.cp;
        return -1;
    }
    return -1;
}

// ---- Painting ----------------------------------------------------------------------

void RichTextView::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (!dc) {
        EndPaint(ps);
        return;
    }
    Relayout();
    const Rect c = GetClientRect();
    const COLORREF bk = bk_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_;
    dc->SaveDC();
    dc->FillSolidRect(c, bk);
    dc->SetBkMode(TRANSPARENT);
    const LONG selA = std::min(sel_.cpMin, sel_.cpMax), selB = std::max(sel_.cpMin, sel_.cpMax);
    for (const Line& l : lines_) {
        const int top = l.top - sb_.v.pos;
        if (top + l.height <= 0) continue;
        // Lines are stored from top to bottom, so nothing after the first one below the client
        // area can be visible.
        if (top >= c.bottom) break;
        // Segments of one format are drawn in one go.
        std::size_t g = 0;
        while (g < l.glyphs.size()) {
            const LONG cp = l.glyphs[g].cp;
            const CharFormat e = Effective(chars_[cp].fmt);
            const bool link = IsLink(cp);
            const bool sel = cp >= selA && cp < selB;
            std::size_t h = g + 1;
            while (h < l.glyphs.size()) {
                const LONG q = l.glyphs[h].cp;
                const bool qsel = q >= selA && q < selB;
                // Links are compared separately because a detected link isn't recorded in the
                // character format.
                if (qsel != sel || IsLink(q) != link) break;
                const CharFormat qe = Effective(chars_[q].fmt);
                if (qe.dwEffects != e.dwEffects || qe.yHeight != e.yHeight || qe.crTextColor != e.crTextColor ||
                    qe.faceName != e.faceName)
                    break;
                ++h;
            }
            std::u32string run;
            for (std::size_t k = g; k < h; ++k) run.push_back(chars_[l.glyphs[k].cp].cp);
            CharFormat fe = e;
            // Gives detected links the same underlined font as links set by format.
            if (link) fe.dwEffects |= CFE_LINK;
            Font f = FontOf(fe);
            dc->SelectObject(&f);
            const int x0 = kMargin + l.glyphs[g].x;
            const int x1 = kMargin + l.glyphs[h - 1].x + l.glyphs[h - 1].w;
            COLORREF color = (e.dwMask & CFM_COLOR) && !(e.dwEffects & CFE_AUTOCOLOR) ? e.crTextColor
                                                                                      : GetSysColor(COLOR_WINDOWTEXT);
            if (link) color = kLinkColor;
            // Checked last so that the highlight colours win over the link colour and the text
            // stays readable when selected.
            if (sel) {
                dc->FillSolidRect(Rect{x0, top, x1, top + l.height}, GetSysColor(COLOR_HIGHLIGHT));
                color = GetSysColor(COLOR_HIGHLIGHTTEXT);
            }
            dc->SetTextColor(color);
            const int ascent = f.GetTextMetrics().tmAscent;
            // Aligns runs of different sizes on one baseline: with a line ascent of 20, a run with
            // an ascent of 12 is drawn 8 pixels lower.
            dc->TextOut(x0, top + l.ascent - ascent, internal::EncodeUtf8(run));
            g = h;
        }
    }
    dc->RestoreDC(-1);
    EndPaint(ps);
}

// OnPaint fills the whole client area itself, so a separate erase would only add flicker.
BOOL RichTextView::OnEraseBkgnd(Dc&) { return TRUE; }

void RichTextView::OnNcPaint() {
    Default();
    sb_.Paint(*this);
}

void RichTextView::OnSize(UINT, int, int) {
    UpdateScroll();
    Invalidate(FALSE);
}

// ---- Input ---------------------------------------------------------------------------

void RichTextView::OnLButtonDown(UINT flags, Point p) {
    LONG cp = CharFromPos(p);
    // If the receiver of the notification handles the click, focus, selection and capture all stay
    // as they are.
    if (SendLink(WM_LBUTTONDOWN, flags, MAKELPARAM(p.x, p.y), cp)) return;
    if (GetFocus() != this) SetFocus();
    // A click outside the characters puts the caret at the end of the whole text, not at the end
    // of the clicked line.
    if (cp < 0) cp = GetTextLength();
    anchor_ = cp;
    SetSel(cp, cp);
    selecting_ = true;
    SetCapture();
}

void RichTextView::OnLButtonUp(UINT flags, Point p) {
    // The release ends a scroll bar drag first and returns, so it isn't also reported as a click
    // on a link.
    if (sb_.Dragging()) {
        sb_.EndDrag();
        ReleaseCapture();
        return;
    }
    if (selecting_) {
        selecting_ = false;
        ReleaseCapture();
    }
    SendLink(WM_LBUTTONUP, flags, MAKELPARAM(p.x, p.y), CharFromPos(p));
}

void RichTextView::OnMouseMove(UINT flags, Point p) {
    if (sb_.Dragging()) {
        int pos = sb_.DragTo(*this, p);
        if (pos >= 0) SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        return;
    }
    LONG cp = CharFromPos(p);
    // Dragging forward includes the character under the pointer, dragging back stops before the
    // anchor. From anchor 5, moving to 8 selects 5 to 9 and moving to 3 selects 3 to 5. Points
    // outside the characters leave the selection alone.
    if (selecting_ && cp >= 0) SetSel(std::min(anchor_, cp), std::max(anchor_, cp + (cp >= anchor_ ? 1 : 0)));
    SendLink(WM_MOUSEMOVE, flags, MAKELPARAM(p.x, p.y), cp);
}

BOOL RichTextView::OnSetCursor(Window* w, UINT hitTest, UINT message) {
    if (hitTest == HTCLIENT) {
        Point p;
        GetCursorPos(p);
        ScreenToClient(p);
        LONG cp = CharFromPos(p);
        if (IsLink(cp) && (eventMask_ & ENM_LINK)) {
            // A nonzero answer leaves the cursor to the receiver; otherwise the hand is shown.
            // Both cases return TRUE so that the base class doesn't replace it.
            if (!SendLink(WM_SETCURSOR, reinterpret_cast<WPARAM>(GetSafeHwnd()), MAKELPARAM(hitTest, message), cp))
                SetCursor(LoadStandardCursor(IDC_HAND));
            return TRUE;
        }
    }
    return Control::OnSetCursor(w, hitTest, message);
}

BOOL RichTextView::OnMouseWheel(UINT, int delta, Point) {
    const int line = GetFont()->GetTextMetrics().tmHeight;
    // One wheel notch moves three lines: at position 100 with 16 pixel lines, a notch up goes to
    // 52. The lower limit of 0 is needed because the position travels as an unsigned 16-bit word,
    // where a negative value would become a large one.
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(0, sb_.v.pos - delta / WHEEL_DELTA * 3 * line)), 0);
    return TRUE;
}

// The keys scroll the view and don't move the caret; only Ctrl+A changes the selection.
void RichTextView::OnKeyDown(UINT vk, UINT, UINT) {
    const int line = GetFont()->GetTextMetrics().tmHeight;
    switch (vk) {
        case VK_UP: SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(0, sb_.v.pos - line)), 0); break;
        case VK_DOWN: SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, sb_.v.pos + line), 0); break;
        case VK_PRIOR: SendMessage(WM_VSCROLL, SB_PAGEUP, 0); break;
        case VK_NEXT: SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0); break;
        case VK_HOME: SendMessage(WM_VSCROLL, SB_TOP, 0); break;
        case VK_END: SendMessage(WM_VSCROLL, SB_BOTTOM, 0); break;
        case 'A':
            if (GetKeyState(VK_CONTROL) & 0x8000) SetSel(0, -1);
            break;
        default: break;
    }
}

void RichTextView::OnNcLButtonDown(UINT hit, Point p) {
    if (hit != HTVSCROLL) {
        Default();
        return;
    }
    int code = sb_.Press(*this, true, p);
    if (code < 0) return;
    // Dragging the thumb needs the capture so that OnMouseMove keeps getting positions outside the
    // bar. Other codes scroll once.
    if (code == SB_THUMBTRACK) {
        SetCapture();
        return;
    }
    SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

void RichTextView::OnCaptureChanged(Window* next) {
    // Losing the capture to another window ends both kinds of drag, since the button release may
    // never arrive here.
    if (next != this) {
        sb_.EndDrag();
        selecting_ = false;
    }
}

// ---- Messages --------------------------------------------------------------------------

LRESULT RichTextView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SETTEXT:
            SetText(lp ? reinterpret_cast<const char*>(lp) : "");
            return TRUE;
        case WM_GETTEXT: {
            // A size of 0 must be refused before wp - 1 is computed, or it would wrap around. The
            // size includes the terminator: with 4 and "abcdef", "abc" is copied and 3 returned.
            if (wp == 0 || !lp) return 0;
            std::string t = GetText();
            std::size_t n = std::min<std::size_t>(t.size(), wp - 1);
            std::memcpy(reinterpret_cast<char*>(lp), t.data(), n);
            reinterpret_cast<char*>(lp)[n] = 0;
            return static_cast<LRESULT>(n);
        }
        // Counts the bytes WM_GETTEXT would deliver, breaks as two, so a full copy needs this
        // value plus one.
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(GetText().size());
        case WM_SETFONT: {
            // The base class must store the new font first, because the layout below derives its
            // fonts from GetFont.
            LRESULT r = Control::WindowProc(msg, wp, lp);
            dirty_ = true;
            UpdateScroll();
            return r;
        }
        case WM_VSCROLL: {
            const int line = GetFont()->GetTextMetrics().tmHeight;
            if (internal::NcScrollBars::Apply(sb_.v, LOWORD(wp), HIWORD(wp), line)) {
                Invalidate(FALSE);
                SendMessage(WM_NCPAINT);
            }
            return 0;
        }
        case EM_GETSEL:
            if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(sel_.cpMin);
            if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(sel_.cpMax);
            // The packed result has room for only 16 bits per position; the pointers receive the
            // full values.
            return MAKELONG(static_cast<WORD>(sel_.cpMin), static_cast<WORD>(sel_.cpMax));
        // The signed casts keep -1 negative, which SetSel needs to recognise "no selection" and
        // "to the end".
        case EM_SETSEL: SetSel(static_cast<LONG>(static_cast<std::intptr_t>(wp)), static_cast<LONG>(lp)); return 0;
        case EM_EXGETSEL:
            if (lp) *reinterpret_cast<CharRange*>(lp) = sel_;
            return 0;
        case EM_EXSETSEL:
            if (lp) SetSel(reinterpret_cast<const CharRange*>(lp)->cpMin, reinterpret_cast<const CharRange*>(lp)->cpMax);
            return sel_.cpMax;
        case EM_GETSELTEXT: {
            std::string t = GetSelText();
            // With a null pointer only the length is returned. Otherwise the buffer must hold that
            // many bytes plus the terminator.
            if (lp) {
                std::memcpy(reinterpret_cast<char*>(lp), t.data(), t.size());
                reinterpret_cast<char*>(lp)[t.size()] = 0;
            }
            return static_cast<LRESULT>(t.size());
        }
        case EM_GETTEXTRANGE: {
            if (!lp) return 0;
            auto* tr = reinterpret_cast<TextRange*>(lp);
            tr->text = GetTextRange(tr->chrg.cpMin, tr->chrg.cpMax);
            return static_cast<LRESULT>(tr->text.size());
        }
        // Replacing by message works although the user can't type; the new text takes the format
        // found by ReplaceSel.
        case EM_REPLACESEL: ReplaceSel(lp ? reinterpret_cast<const char*>(lp) : ""); return 0;
        case EM_SETREADONLY: return TRUE;  // the view is always read-only
        case EM_GETLINECOUNT: return GetLineCount();
        case EM_GETFIRSTVISIBLELINE: return GetFirstVisibleLine();
        case EM_SETBKGNDCOLOR: return static_cast<LRESULT>(SetBackgroundColor(wp != 0, static_cast<COLORREF>(lp)));
        case EM_SETCHARFORMAT: {
            if (!lp) return FALSE;
            const auto& cf = *reinterpret_cast<const CharFormat*>(lp);
            // SCF_SELECTION wins if both flags are set, and with neither the default format is
            // changed.
            if (wp & SCF_SELECTION) return SetSelectionCharFormat(cf);
            if (wp & SCF_ALL) return SetCharFormat(0, -1, cf);
            return SetDefaultCharFormat(cf);
        }
        case EM_GETCHARFORMAT: {
            if (!lp) return 0;
            auto& cf = *reinterpret_cast<CharFormat*>(lp);
            cf = (wp & SCF_SELECTION) ? GetCharFormatAt(sel_.cpMin) : default_;
            return static_cast<LRESULT>(cf.dwMask);
        }
        case EM_SETEVENTMASK: return static_cast<LRESULT>(SetEventMask(static_cast<DWORD>(lp)));
        case EM_GETEVENTMASK: return static_cast<LRESULT>(eventMask_);
        case EM_AUTOURLDETECT: SetAutoUrlDetect(wp != 0); return 0;
        default: break;
    }
    return Control::WindowProc(msg, wp, lp);
}

}  // namespace plat
