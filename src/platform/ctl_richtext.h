#pragma once
// Rich text view (window class "RichEdit20A"), read-only and drawn by us:
// paragraphs of runs with their own colour, bold, italic, underline, size and
// face, word-wrapped to the width; links (runs marked CFE_LINK, and addresses
// found by EM_AUTOURLDETECT) are reported to the owner as EN_LINK notices
// (button down and up, mouse move, set-cursor) while the event mask holds
// ENM_LINK. Character positions count code points; a paragraph break counts one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_scroll_internal.h"
#include "platform/notify.h"

// Character format fields and effects.
inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_ITALIC = 0x00000002;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFE_LINK = 0x00000020;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
// EM_SETCHARFORMAT targets.
inline constexpr WPARAM SCF_DEFAULT = 0x0000;
inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_ALL = 0x0004;
// Event mask.
inline constexpr DWORD ENM_NONE = 0x00000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;
inline constexpr DWORD ENM_LINK = 0x04000000;

inline constexpr UINT EM_EXGETSEL = WM_USER + 52;      // lParam plat::CharRange*
inline constexpr UINT EM_EXSETSEL = WM_USER + 55;      // lParam plat::CharRange*
inline constexpr UINT EM_GETCHARFORMAT = WM_USER + 58; // wParam SCF_*, lParam plat::CharFormat*
inline constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
inline constexpr UINT EM_GETSELTEXT = WM_USER + 62;    // lParam char* (big enough), answers the length
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67; // wParam use the system colour, lParam COLORREF
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68; // wParam SCF_*, lParam const plat::CharFormat*
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;  // lParam ENM_*, answers the old mask
inline constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;  // lParam plat::TextRange*
inline constexpr UINT EM_AUTOURLDETECT = WM_USER + 91; // wParam TRUE/FALSE

namespace plat {

struct CharFormat {
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;  // twips (1/1440 inch)
    COLORREF crTextColor = 0;
    std::string faceName;
};

struct TextRange {
    CharRange chrg;
    std::string text;  // filled by EM_GETTEXTRANGE
};

class RichTextView : public Control {
    PLAT_DECLARE_DYNCREATE(RichTextView)
public:
    RichTextView();
    ~RichTextView() override;

    static void RegisterClass();
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle = 0);

    // The whole text in the default format ('\n', "\r\n" and '\r' break paragraphs).
    void SetText(std::string_view utf8);
    // Appends text in a format (null: the default); the selection goes to the end.
    void AppendText(std::string_view utf8, const CharFormat* fmt = nullptr);
    // Text with "\r\n" between paragraphs, as WM_GETTEXT gives it.
    std::string GetText() const;
    LONG GetTextLength() const;
    std::string GetTextRange(LONG cpMin, LONG cpMax) const;

    void SetSel(LONG cpMin, LONG cpMax);  // -1 as cpMax: to the end
    CharRange GetSel() const { return sel_; }
    std::string GetSelText() const { return GetTextRange(sel_.cpMin, sel_.cpMax); }
    void ReplaceSel(std::string_view utf8);

    bool SetDefaultCharFormat(const CharFormat& cf);
    CharFormat GetDefaultCharFormat() const { return default_; }
    bool SetSelectionCharFormat(const CharFormat& cf);
    bool SetCharFormat(LONG cpMin, LONG cpMax, const CharFormat& cf);
    CharFormat GetCharFormatAt(LONG cp) const;
    // The link that holds a position, or {-1, -1}.
    CharRange LinkAt(LONG cp) const;

    COLORREF SetBackgroundColor(bool useSystem, COLORREF c);
    DWORD SetEventMask(DWORD mask);
    DWORD GetEventMask() const { return eventMask_; }
    void SetAutoUrlDetect(bool on);
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    // Position under a client point (-1 outside the text).
    LONG CharFromPos(Point client) const;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void TakeOverState(Window& old) override;
    LRESULT DlgCode() const override { return DLGC_WANTARROWS; }
    void OnPaint() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnMouseMove(UINT flags, Point p) override;
    BOOL OnSetCursor(Window* w, UINT hitTest, UINT message) override;
    BOOL OnMouseWheel(UINT flags, int delta, Point screen) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnNcPaint() override;
    void OnNcLButtonDown(UINT hit, Point p) override;
    void OnCaptureChanged(Window* next) override;

private:
    struct Ch {
        char32_t cp = 0;
        CharFormat fmt;
        bool autoLink = false;
    };
    // Text as one sequence of characters; '\r' marks a paragraph break.
    std::vector<Ch> chars_;
    struct Glyph {
        LONG cp = 0;
        int x = 0, w = 0;
    };
    struct Line {
        int top = 0, height = 0, ascent = 0;
        LONG first = 0, end = 0;  // characters [first, end), end excludes the break
        std::vector<Glyph> glyphs;
    };
    CharFormat Effective(const CharFormat& f) const;
    Font FontOf(const CharFormat& f) const;
    void Relayout();
    void DetectUrls();
    bool IsLink(LONG cp) const;
    bool SendLink(UINT msg, WPARAM wp, LPARAM lp, LONG cp);
    void UpdateScroll();
    void Insert(LONG at, std::string_view utf8, const CharFormat& fmt);

    CharFormat default_;
    CharRange sel_;
    DWORD eventMask_ = 0;
    bool autoUrl_ = false;
    COLORREF bk_ = CLR_DEFAULT;
    std::vector<Line> lines_;
    int layoutWidth_ = -1;
    bool dirty_ = true;
    bool selecting_ = false;
    LONG anchor_ = 0;
    bool updatingScroll_ = false;
    internal::NcScrollBars sb_;  // v in pixels
};

}  // namespace plat
