/*
 * Gives the Win32 style bits and message numbers their values and declares eight window classes
 * derived from Control that use them. Input and messages enter through WindowProc and the
 * protected On... handlers, while programs use the public members; both work on the same private
 * state. Much behaviour is read from the window style at each call instead of being stored, so a
 * changed style bit takes effect in those tests at once. The combo box is a composite: it works
 * with an Edit for its text part and a separate drop-down window. The up-down is tied to a partner
 * window through a handle.
 */
#pragma once
// The basic control kinds: static, edit, button (push, check, radio, group box),
// combo box, list box, up-down, progress bar and slider. Each is a Control of its
// registered class ("Static", "Edit", "Button", "ComboBox", "ListBox",
// "msctls_updown32", "msctls_progress32", "msctls_trackbar32") and answers the
// Win32 messages of its kind (BM_*, EM_*, CB_*, LB_*, UDM_*, PBM_*, TBM_*) as well
// as the member functions below, which send nothing but do the same.
//
// Texts are UTF-8. Positions in an edit (caret, selection, line index) count code
// points; the edit's length limit counts the bytes of the GBK form, as the
// system's field sizes do.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/control.h"

// ---- Styles ----
// Statics.
inline constexpr DWORD SS_LEFT = 0x0000;
// Alignments and the other static types are numbers, not flags. SS_LEFT is 0, so no bit test can
// find it; mask with SS_TYPEMASK and compare.
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_ETCHEDHORZ = 0x0010;
inline constexpr DWORD SS_ETCHEDVERT = 0x0011;
inline constexpr DWORD SS_ETCHEDFRAME = 0x0012;
// The low five bits hold the type. Style 0x020E gives 0x0E, SS_BITMAP, with SS_CENTERIMAGE left
// over as a flag. A plain test for SS_CENTER (1) would also match SS_ICON (3).
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_RIGHTJUST = 0x0400;
inline constexpr DWORD SS_SUNKEN = 0x1000;
inline constexpr DWORD SS_ENDELLIPSIS = 0x4000;
// Edits.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
// From here on each edit style is a bit of its own, so it can be tested with a simple AND, as
// IsMulti and IsReadOnly do.
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;
// Buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
// The low four bits are one number for the kind of button. BS_AUTORADIOBUTTON (9) contains the bit
// of BS_DEFPUSHBUTTON (1), so a kind has to be compared after masking and not tested bit by bit.
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_ICON = 0x0040;
inline constexpr DWORD BS_BITMAP = 0x0080;
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
// Both horizontal bits together: BS_LEFT | BS_RIGHT is 0x0300. Code that checks for left or right
// alignment must mask with BS_CENTER first, or centred text matches both.
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
// Built like BS_CENTER: BS_TOP | BS_BOTTOM is 0x0C00, so vertical alignment is a two-bit field as
// well.
inline constexpr DWORD BS_VCENTER = 0x0C00;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr DWORD BS_FLAT = 0x8000;
// Combo boxes.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// The two low bits form a number, and 3 is also CBS_SIMPLE | CBS_DROPDOWN. IsDropList therefore
// compares the masked value with this one.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
inline constexpr DWORD CBS_UPPERCASE = 0x2000;
inline constexpr DWORD CBS_LOWERCASE = 0x4000;
// List boxes.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
// This style or LBS_EXTENDEDSEL makes ListBox::Multi() true; the two differ in how clicks and keys
// build up the selection.
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NOSEL = 0x4000;
// Unlike the other list box styles this one also carries window-level bits, a scroll bar and a
// border. Removing LBS_STANDARD from a style removes those too.
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
// Up-down.
inline constexpr DWORD UDS_WRAP = 0x0001;
// Makes the partner's text part of the value: SetPos writes it and GetPos reads it. Without this
// bit the position lives in the up-down alone.
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
inline constexpr DWORD UDS_HOTTRACK = 0x0100;
// Progress bar.
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;
// Slider.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_TOP = 0x0004;
inline constexpr DWORD TBS_BOTTOM = 0x0000;
// Same bit as TBS_TOP. Whether 0x0004 means ticks above or ticks to the left depends on TBS_VERT,
// so read the orientation first.
inline constexpr DWORD TBS_LEFT = 0x0004;
inline constexpr DWORD TBS_RIGHT = 0x0000;
inline constexpr DWORD TBS_BOTH = 0x0008;
inline constexpr DWORD TBS_NOTICKS = 0x0010;
inline constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
inline constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
inline constexpr DWORD TBS_NOTHUMB = 0x0080;

// ---- Messages ----
// Buttons. BM_SETIMAGE: wParam IMAGE_BITMAP, lParam a plat::Bitmap* (copied).
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7;
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;
// Pushed and focus are bits placed above the check values 0 to 2, so that one number can carry all
// three. A checked button that is held down and has the focus is 1 + 4 + 8 = 13; masking with 3
// gives the check back.
inline constexpr int BST_PUSHED = 4;
inline constexpr int BST_FOCUS = 8;
inline constexpr WPARAM IMAGE_BITMAP = 0;
inline constexpr WPARAM IMAGE_ICON = 1;
// Statics. STM_SETIMAGE: wParam IMAGE_BITMAP / IMAGE_ICON, lParam Bitmap* / Icon* (copied).
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
// Edits. Text arguments are const char* (UTF-8).
inline constexpr UINT EM_GETSEL = 0x00B0;  // wParam, lParam: DWORD* start, end (may be null); answer MAKELONG
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;  // wParam: can undo
inline constexpr UINT EM_GETLINE = 0x00C4;     // wParam: line, lParam: std::string* (ours)
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
// The same number as EM_LIMITTEXT. A switch can name only one of the two, since duplicate case
// labels do not compile.
inline constexpr UINT EM_SETLIMITTEXT = 0x00C5;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_SETMARGINS = 0x00D3;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr WPARAM EC_LEFTMARGIN = 0x0001;
// The two margin flags can be combined; in Win32 the low word of lParam is then the left margin
// and the high word the right one.
inline constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
// List boxes. Text arguments const char* (UTF-8); LB_GETTEXT fills a std::string* (ours).
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;  // wParam: max, lParam: int*
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;  // lParam: plat::Rect*
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
// Combo boxes (same conventions).
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
// Up-down.
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;  // lParam MAKELONG(upper, lower)
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;  // wParam: HWND
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETBASE = WM_USER + 109;
inline constexpr UINT UDM_GETBASE = WM_USER + 110;
// Takes the lower end first, the reverse of the packed order of UDM_SETRANGE. The packed form has
// 16 bits for each end, so a limit such as 70000 only fits through this message.
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam lower, lParam upper
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // wParam, lParam: int*
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
// Progress bar.
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
// Numbers from WM_USER up belong to the receiving class. WM_USER + 1 is PBM_SETRANGE to a progress
// bar and TBM_GETRANGEMIN to a slider, so these messages must be handled in the class's own
// WindowProc and sent to the right kind of window.
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;  // wParam: TRUE for the low end
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
// Lies outside the WM_USER run of the other progress messages; a check for that range alone does
// not catch it.
inline constexpr UINT PBM_SETBKCOLOR = 0x2001;
// Slider.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;  // wParam: redraw
// Both ends share one LPARAM with 16 bits each. For larger limits use TBM_SETRANGEMIN and
// TBM_SETRANGEMAX, which set one end per message, or the member SetRange.
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;  // lParam MAKELONG(min, max)
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
// Slider scroll codes (low word of the WM_HSCROLL / WM_VSCROLL it sends).
inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
// The codes 0 to 8 run parallel to the SB_* scroll codes, this one to SB_ENDSCROLL, so a parent
// can treat a slider and a scroll bar in the same handler.
inline constexpr UINT TB_ENDTRACK = 8;

namespace plat {

// ---------------------------------------------------------------------------
class Static : public Control {
    PLAT_DECLARE_DYNCREATE(Static)
public:
    // The id defaults to 0xFFFF, the 16-bit form of -1 that Win32 uses for statics nobody looks
    // up. The other controls here require an id.
    bool Create(std::string_view text, DWORD style, const Rect& rect, Window* parent, UINT id = 0xFFFF);
    void SetBitmap(const Bitmap& bmp);  // SS_BITMAP
    // Points into this control: do not delete it or keep it beyond the control's life, and expect
    // null while no picture is set.
    const Bitmap* GetBitmap() const { return bitmap_.IsNull() ? nullptr : &bitmap_; }
    void SetIcon(const Icon& icon);     // SS_ICON

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonDblClk(UINT flags, Point p) override;
    LRESULT OnNcHitTest(Point screen) override;
    // Tells the dialog code that this is a static, which is not an input field.
    LRESULT DlgCode() const override { return DLGC_STATIC; }
    // The predecessor comes as a plain Window, so its real type has to be established before any
    // Static member of it is read. The same holds for the other overrides of this method.
    void TakeOverState(Window& old) override;

private:
    // Picture and icon are separate members held by value, so the control does not depend on the
    // caller's objects staying alive.
    Bitmap bitmap_;
    Icon icon_;
};

// ---------------------------------------------------------------------------
class Edit : public Control {
    PLAT_DECLARE_DYNCREATE(Edit)
public:
    Edit();
    ~Edit() override;
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id);

    // Selection in code points; end -1 means the end of the text, start -1 drops it.
    void SetSel(int start, int end, bool noScroll = false);
    // Answers through both references. The stored pair is anchor_ and caret_, which may stand in
    // either order after a backward selection.
    void GetSel(int& start, int& end) const;
    // By default the replacement cannot be undone; pass true when it stands for something the user
    // did.
    void ReplaceSel(std::string_view text, bool canUndo = false);
    void Clear();  // deletes the selection
    void Cut();
    void Copy() const;
    void Paste();
    // There is one undo slot (undoText_ with its anchor and caret) and no list, so only a single
    // step can be taken back.
    bool Undo();
    bool CanUndo() const;
    void EmptyUndoBuffer();
    // Limit in GBK bytes; 0 restores the default.
    void SetLimitText(UINT bytes);
    // Counts GBK bytes, not characters: two ASCII letters and one Chinese character are three code
    // points but four GBK bytes (and five in UTF-8). Do not compare it with caret positions.
    UINT GetLimitText() const { return limit_; }
    void SetReadOnly(bool on);
    // Read from the style, with no flag beside it that could disagree.
    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    void SetPasswordChar(char32_t ch);  // 0 shows the text
    char32_t GetPasswordChar() const { return password_; }
    bool GetModify() const { return modified_; }
    void SetModify(bool m) { modified_ = m; }
    int GetLineCount() const;
    int LineIndex(int line = -1) const;  // first character of a line (-1: the caret's)
    int LineLength(int charIndex = -1) const;
    int LineFromChar(int charIndex = -1) const;
    std::string GetLine(int line) const;
    // The moving end of the selection, which can be its start or its end.
    int CaretPos() const { return caret_; }
    void SetMargins(int left, int right);

    // Up-down of which this edit is the buddy (arrow keys go to it).
    void SetUpDownBuddy(HWND upDown) { upDown_ = upDown; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnNcPaint() override;
    void OnNcLButtonDown(UINT hit, Point p) override;
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonDblClk(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnMouseMove(UINT flags, Point p) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;
    int OnCreate(CreateParams& cp) override;
    LRESULT DlgCode() const override;
    void TakeOverState(Window& old) override;

private:
    struct State;
    // Replaces [a, b) with text as the user or a program did it; false when refused.
    bool ReplaceRange(int a, int b, std::u32string text, bool undoable, bool typing);
    void Changed();  // syncs the window text, EN_UPDATE, repaint, EN_CHANGE
    // The working text is UTF-32 in text_ while the window text is UTF-8, so each edit has to be
    // carried over before outside code reads the window text.
    void SyncText();
    // Works on its own copy and returns the result, so the caller has to use the returned text;
    // text_ is not touched because the method is const.
    std::u32string Filter(std::u32string text) const;
    int HitChar(Point p) const;
    // The opposite direction of HitChar: from an index to a point. The two must agree on margins
    // and scrolling, or a click sets the caret beside the character hit.
    Point CharPos(int index) const;
    void ScrollToCaret();
    // With extend the selection grows from anchor_; without it both ends meet at the new position,
    // which means an empty selection.
    void MoveCaret(int pos, bool extend);
    bool IsMulti() const { return (GetStyle() & ES_MULTILINE) != 0; }
    int VisibleLines() const;
    // Scrolls the lines by a scroll code (WS_VSCROLL's bar and WM_VSCROLL).
    void ScrollLines(UINT code, int thumb);
    // Returned by value and separate from text_, so the real characters stay in text_ while
    // password_ hides them on screen.
    std::u32string DisplayText() const;

    // UTF-32 makes an index equal to a code point position, the unit of the public interface. In
    // "aéb" the place after é is index 2 here, while its UTF-8 offset is 3.
    std::u32string text_;
    // The end of the selection that stays put; equal to caret_ when nothing is selected. Anchor 5
    // with caret 2 covers the code points 2, 3 and 4. Both are indexes into text_, so whatever
    // shortens the text must bring them back within 0 to its size.
    int anchor_ = 0;
    int caret_ = 0;
    UINT limit_ = 0;
    char32_t password_ = 0;
    bool modified_ = false;
    bool selecting_ = false;
    // Goes with the two positions below; the three belong together and are only meaningful while
    // canUndo_ is set.
    std::u32string undoText_;
    int undoAnchor_ = 0, undoCaret_ = 0;
    // A flag of its own because an empty undoText_ is a valid state: undoing the first input into
    // an empty edit gives back an empty text.
    bool canUndo_ = false;
    bool typingGroup_ = false;
    int scrollX_ = 0;
    int firstLine_ = 0;
    int marginL_ = 1, marginR_ = 1;
    // Changed() notifies the parent, whose handler may alter the text again and so re-enter this
    // control; the flag marks that a change is being reported.
    bool inChange_ = false;
    // A handle without ownership; it has to be resolved to a window before use.
    HWND upDown_ = nullptr;
};

// ---------------------------------------------------------------------------
class Button : public Control {
    PLAT_DECLARE_DYNCREATE(Button)
public:
    bool Create(std::string_view text, DWORD style, const Rect& rect, Window* parent, UINT id);
    // Only the check value 0 to 2. The pushed and focus bits come with GetState().
    int GetCheck() const override { return check_; }
    void SetCheck(int state) override;
    UINT GetState() const;  // BST_*
    void SetState(bool pushed);
    // The push style (BS_DEFPUSHBUTTON or BS_PUSHBUTTON) the dialog sets for its default.
    void SetButtonStyle(DWORD style, bool redraw = true);
    // Keeps the low word, where the BS_* bits lie: style 0x50010001 gives 0x0001. The result still
    // contains alignment and other flags, so mask it with BS_TYPEMASK to get the kind.
    DWORD GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetBitmap(const Bitmap& bmp);
    // A user's click: pushed look, check change of auto kinds, BN_CLICKED.
    void Click();

    // Each of these three covers several type numbers: push buttons are 0 and 1, radio buttons 4
    // and 9, check boxes 2, 3, 5 and 6. Hence no single comparison tells the kinds apart.
    bool IsPush() const;
    bool IsRadio() const;
    bool IsCheckBox() const;
    // Compares after masking. A bare AND with BS_GROUPBOX (7) would be nonzero for BS_3STATE (5)
    // and others too.
    bool IsGroupBox() const { return (GetStyle() & BS_TYPEMASK) == BS_GROUPBOX; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonDblClk(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnMouseMove(UINT flags, Point p) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;
    // Another window can take the mouse capture in the middle of a press, and the button-up then
    // never arrives here. The press has to end at this point instead.
    void OnCaptureChanged(Window* next) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT OnNcHitTest(Point screen) override;
    LRESULT DlgCode() const override;
    void TakeOverState(Window& old) override;

private:
    // Concerns the auto kinds 3, 6 and 9. In Win32 the plain kinds 2, 4 and 5 leave the check to
    // the parent, which sets it in answer to BN_CLICKED.
    void AutoCheck();
    int check_ = BST_UNCHECKED;
    // Separate from check_: while the button is held down it looks pushed although its check has
    // not changed yet.
    bool pushed_ = false;
    bool tracking_ = false;
    // The keyboard's counterpart of tracking_. A press by space ends with the key-up, or has to be
    // dropped when the focus leaves before that.
    bool spaceDown_ = false;
    Bitmap bitmap_;
};

// ---------------------------------------------------------------------------
// Items of the list box and of the combo box's list.
struct ListItem {
    std::string text;
    // A plain number to the list. If it holds a pointer, the owner must free the object, because
    // removing an item releases nothing behind it.
    LPARAM data = 0;
    bool selected = false;  // multiple-selection list boxes
    int height = 0;         // owner-draw variable
};

class ListBox : public Control {
    PLAT_DECLARE_DYNCREATE(ListBox)
public:
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id);
    int GetCount() const override { return static_cast<int>(items_.size()); }
    int AddString(std::string_view text) { return AddItem(text, 0); }
    // Use the returned index for later calls: with LBS_SORT the new item need not be the last one.
    int AddItem(std::string_view text, LPARAM data = 0) override;
    int InsertString(int index, std::string_view text) { return InsertItem(index, text, 0); }
    int InsertItem(int index, std::string_view text, LPARAM data = 0) override;
    // Answers the number of items left. Removing the only item gives 0, which is success, so
    // compare with LB_ERR instead of testing for zero.
    int DeleteString(int index) { return DeleteItem(index) ? GetCount() : LB_ERR; }
    bool DeleteItem(int index) override;
    void ResetContent() override;
    std::string GetItemText(int index) const override;
    std::string GetText(int index) const { return GetItemText(index); }
    LPARAM GetItemData(int index) const override;
    bool SetItemData(int index, LPARAM data) override;
    int GetCurSel() const override { return cur_; }
    int SetCurSel(int index) override;
    // Multiple selection.
    bool GetSel(int index) const;
    int SetSel(int index, bool select);  // index -1: every item
    int GetSelCount() const;
    // A snapshot of indexes, out of date after the first insertion or deletion. To delete the
    // selected items go from the highest down: with 1 and 3 selected, deleting 1 first moves the
    // old item 3 to 2.
    std::vector<int> GetSelItems() const;
    // The search starts behind the index after, so -1 begins with item 0. Passing the last hit
    // finds the next one.
    int FindString(int after, std::string_view prefix) const;
    int FindStringExact(int after, std::string_view text) const;
    int SelectString(int after, std::string_view prefix);
    int GetTopIndex() const { return top_; }
    int SetTopIndex(int index);
    int GetItemHeight(int index = 0) const;
    int SetItemHeight(int index, int height);
    Rect GetItemRect(int index) const;
    // Item under a client point, -1 when none.
    int ItemFromPoint(Point p) const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(CreateParams& cp) override;
    void OnPaint() override;
    void OnNcPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonDblClk(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnMouseMove(UINT flags, Point p) override;
    void OnNcLButtonDown(UINT hit, Point p) override;
    BOOL OnMouseWheel(UINT flags, int delta, Point screen) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;
    // Keeps the dialog from using the arrow keys to change the focus and lets typed characters
    // reach the list.
    LRESULT DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void TakeOverState(Window& old) override;

private:
    // Decides where the selection is kept: in ListItem::selected for multiple selection, otherwise
    // in cur_.
    bool Multi() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool OwnerDraw() const { return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    int SortedIndex(std::string_view text) const;
    int VisibleCount() const;
    // Works by way of top_. With room for five rows, item 7 is in view only while top_ is between
    // 3 and 7.
    void EnsureVisible(int index);
    // The path for mouse and keys, which needs the key flags because Shift and Ctrl change what a
    // click selects. Programs go through SetCurSel or SetSel.
    void UserSelect(int index, UINT keyFlags);
    void Measure(int index);

    std::vector<ListItem> items_;
    // An index, not a reference to the item; -1 means none. If it is 3 and item 1 is removed, the
    // same item is now number 2, so insertions and deletions have to adjust it. top_ and anchor_
    // are subject to the same shift.
    int cur_ = -1;
    int top_ = 0;
    int itemHeight_ = 0;  // 0 until the font is known
    bool tracking_ = false;
    int anchor_ = -1;
};

// ---------------------------------------------------------------------------
class ComboBox : public Control {
    PLAT_DECLARE_DYNCREATE(ComboBox)
public:
    ComboBox();
    ~ComboBox() override;
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id);
    int GetCount() const override { return static_cast<int>(items_.size()); }
    int AddString(std::string_view text) { return AddItem(text, 0); }
    int AddItem(std::string_view text, LPARAM data = 0) override;
    int InsertString(int index, std::string_view text) { return InsertItem(index, text, 0); }
    int InsertItem(int index, std::string_view text, LPARAM data = 0) override;
    // As in the list box, the answer is the number of items left, and 0 after the last removal is
    // not an error.
    int DeleteString(int index) { return DeleteItem(index) ? GetCount() : CB_ERR; }
    bool DeleteItem(int index) override;
    void ResetContent() override;
    std::string GetItemText(int index) const override;
    std::string GetLBText(int index) const { return GetItemText(index); }
    LPARAM GetItemData(int index) const override;
    bool SetItemData(int index, LPARAM data) override;
    int GetCurSel() const override { return cur_; }
    int SetCurSel(int index) override;  // -1 clears; no notification
    int FindString(int after, std::string_view prefix) const;
    int FindStringExact(int after, std::string_view text) const;
    int SelectString(int after, std::string_view prefix);
    // index -1: the selection field; otherwise the list items.
    int SetItemHeight(int index, int height);
    // Takes the same index convention as the setter: -1 asks for the selection field, whose height
    // is kept apart from that of the rows.
    int GetItemHeight(int index) const;
    int SetDroppedWidth(int width);
    int GetDroppedWidth() const;
    void ShowDropDown(bool show = true);
    bool GetDroppedState() const;
    Rect GetDroppedControlRect() const;  // screen
    void LimitText(UINT bytes);
    // The edit part of an editable combo box (null for a drop-down list).
    Edit* GetEdit() const { return edit_; }
    // All three kinds overlap in their bits, so the masked value is compared: CBS_DROPDOWN (2)
    // would pass a simple AND with 3.
    bool IsDropList() const { return (GetStyle() & 0x3) == CBS_DROPDOWNLIST; }

    // The drop-down list window while it is shown (for tests and owners).
    Window* DropWindow() const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(CreateParams& cp) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    BOOL OnMouseWheel(UINT flags, int delta, Point screen) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    // Key presses with Alt held arrive as system keys and not in OnKeyDown. Alt+Down, the usual
    // Win32 way to open a combo box, therefore belongs here.
    void OnSysKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;
    // Control notifications travel as WM_COMMAND to the parent, so changes the user makes in the
    // edit part reach the combo box here.
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    LRESULT DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void TakeOverState(Window& old) override;

private:
    // Gives the drop-down window access to the private items, UserSelect and CloseUp, so that
    // picking a row runs through the same code as a choice by keyboard.
    friend class ComboDropList;
    bool OwnerDraw() const { return (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    void UserSelect(int index);  // selection by the user: text, CBN_SELCHANGE
    // ok tells an accepted choice from a cancelled one, which Win32 reports as CBN_SELENDOK and
    // CBN_SELENDCANCEL.
    void CloseUp(bool ok);
    void SyncText();
    int SortedIndex(std::string_view text) const;
    void Measure(int index);
    int FieldHeight() const;
    Rect ButtonRect() const;

    std::vector<ListItem> items_;
    int cur_ = -1;
    int itemHeight_ = 0;
    int fieldHeight_ = 0;
    int dropWidth_ = 0;
    int dropHeight_ = 0;
    // A plain pointer that deletes nothing when the combo box goes. It is null for a drop-down
    // list, so check it before each use.
    Edit* edit_ = nullptr;
    // The sole owner of the drop-down window. Resetting it destroys that object at once, so this
    // must not happen while one of the window's own handlers is still running.
    std::unique_ptr<Window> drop_;
    // Setting the edit's text raises a change notification that comes back to this control. The
    // flag lets that echo be told from typing by the user.
    bool syncing_ = false;
};

// ---------------------------------------------------------------------------
class UpDown : public Control {
    PLAT_DECLARE_DYNCREATE(UpDown)
public:
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id);
    // Range as given: the up arrow moves toward upper (the default is 100 .. 0).
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // clamped; the buddy's text follows with UDS_SETBUDDYINT
    int GetPos() const;   // reads the buddy first with UDS_SETBUDDYINT
    Window* SetBuddy(Window* buddy);
    Window* GetBuddy() const;
    int SetBase(int base);  // 10 or 16
    // One step as the arrows do it (+1 up, -1 down): UDN_DELTAPOS, then the scroll message.
    void Step(int direction);
    // Goes through GetPos(), so with UDS_SETBUDDYINT the partner's text counts. The pointer is
    // written without a check and must not be null.
    bool GetValue(int* v) const override { *v = GetPos(); return true; }
    // Answers true even when the value was clamped; read the position back to learn what was set.
    bool SetValue(int v) override { SetPos(v); return true; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(CreateParams& cp) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    // Serves the repeat while an arrow is held: the button message comes only once, so further
    // steps need a timer.
    void OnTimer(UINT_PTR id) override;
    LRESULT DlgCode() const override { return DLGC_WANTARROWS; }

private:
    void Attach();
    void UpdateBuddy();
    // The lower end may be the larger number, as in this default. With 100 to 0 the up arrow takes
    // 50 to 49, and clamping must use the smaller and the larger of the two, not lower_ and upper_
    // as they stand.
    int lower_ = 100;
    int upper_ = 0;
    // Can lag behind a number typed into the partner. GetPos() is const and does not write it back
    // here, so code that needs the current value should call GetPos().
    int pos_ = 0;
    // Affects only the text form of the value: 26 reads as 1A in base 16, while pos_ stays 26.
    int base_ = 10;
    HWND buddy_ = nullptr;
    int pressed_ = 0;  // +1 upper half, -1 lower half
};

// ---------------------------------------------------------------------------
class Progress : public Control {
    PLAT_DECLARE_DYNCREATE(Progress)
public:
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id);
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const { lower = lower_; upper = upper_; }
    int SetPos(int pos);  // previous
    int GetPos() const { return pos_; }
    // Relative counterpart of SetPos, for progress reported in amounts instead of totals.
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();  // wraps to the low end past the top, as the original does
    COLORREF SetBarColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    bool GetValue(int* v) const override { *v = pos_; return true; }
    bool SetValue(int v) override { SetPos(v); return true; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;

private:
    // With these defaults ten steps from 0 reach 100 exactly; the next one would be 110, past the
    // top, and wraps.
    int lower_ = 0, upper_ = 100, pos_ = 0, step_ = 10;
    // CLR_INVALID stands for "no colour set". Zero could not serve as the mark because it is
    // black, a valid colour.
    COLORREF bar_ = CLR_INVALID, bk_ = CLR_INVALID;
};

// ---------------------------------------------------------------------------
class Slider : public Control {
    PLAT_DECLARE_DYNCREATE(Slider)
public:
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id);
    void SetRange(int minPos, int maxPos, bool redraw = true);
    void GetRange(int& minPos, int& maxPos) const { minPos = min_; maxPos = max_; }
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    void SetPos(int pos);
    int GetPos() const { return pos_; }
    int SetPageSize(int size);
    int GetPageSize() const { return page_; }
    int SetLineSize(int size);
    int GetLineSize() const { return line_; }
    void SetTicFreq(int freq);
    // The thumb rectangle and the channel, client coordinates.
    Rect GetThumbRect() const;
    // Thumb placement and PosFromPoint have to use the same channel, or the thumb drifts away from
    // the mouse during a drag.
    Rect GetChannelRect() const;
    bool GetValue(int* v) const override { *v = pos_; return true; }
    bool SetValue(int v) override { SetPos(v); return true; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnMouseMove(UINT flags, Point p) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;
    LRESULT DlgCode() const override { return DLGC_WANTARROWS; }

private:
    // TBS_HORZ is 0 and cannot be tested, so horizontal is simply the absence of this bit. It
    // decides which coordinate counts and which of the two scroll messages is sent.
    bool Vertical() const { return (GetStyle() & TBS_VERT) != 0; }
    int PosFromPoint(Point p) const;
    // The route for mouse and keys: the code says how the thumb moved, for example TB_THUMBTRACK
    // during a drag, so that the parent can tell interim positions from the final one.
    void UserMove(int pos, UINT code);  // moves and tells the parent
    void Scroll(UINT code);             // sends WM_HSCROLL / WM_VSCROLL
    // Defaults in position units: a line moves 1 and a page 20, so five pages cross the range of 0
    // to 100.
    int min_ = 0, max_ = 100, pos_ = 0, line_ = 1, page_ = 20, tic_ = 1;
    // Set for the time between button-down on the thumb and button-up; mouse moves outside that
    // time must not change the position.
    bool dragging_ = false;
};

}  // namespace plat
