#pragma once
// The common base of our controls: light child windows drawn by ourselves in the
// fixed system colours, created by registered class name ("Edit", "Button", ...)
// or as objects of a subclass of ours.
//
// What every kind shares:
//  - notifications to the parent (WM_COMMAND with the id and a code, WM_NOTIFY with
//    an NmHdr-headed record), first offered to the control itself (reflection), so
//    a subclass can take EN_UPDATE or BN_CLICKED before the parent sees it;
//  - colours: WM_CTLCOLOR* to the parent (wParam the Dc, lParam the control's
//    handle, answer a Brush* or 0), then the control's own reflected handler, then
//    SetColors, then the system colours;
//  - owner draw: WM_MEASUREITEM / WM_DRAWITEM to the parent (wParam the id, lParam
//    the record; answer TRUE when drawn), else the control's own DrawItem;
//  - the font (WM_SETFONT / WM_GETFONT; without one the parent's, then the GUI font);
//  - a generic face for the dialog's by-id access (check, selection, items with data)
//    that each kind answers as far as it applies.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "platform/notify.h"
#include "platform/types.h"
#include "platform/window.h"

// ---- WM_GETDLGCODE answers ----
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// ---- WM_CTLCOLOR* kinds (the nCtlColor of a colour handler) ----
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// ---- Owner draw ----
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODT_HEADER = 100;
inline constexpr UINT ODT_TAB = 101;
inline constexpr UINT ODT_LISTVIEW = 102;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;
inline constexpr UINT ODS_HOTLIGHT = 0x0040;
inline constexpr UINT ODS_INACTIVE = 0x0080;
inline constexpr UINT ODS_NOACCEL = 0x0100;
inline constexpr UINT ODS_NOFOCUSRECT = 0x0200;
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// Answers of the item functions.
inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int CB_OKAY = 0;
inline constexpr int CB_ERR = -1;

namespace plat {

// lParam of WM_DRAWITEM.
struct DrawItemStruct {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;      // item index (UINT(-1) for an empty list), unused for buttons
    UINT itemAction = 0;  // ODA_*
    UINT itemState = 0;   // ODS_*
    HWND hwndItem = nullptr;
    Dc* dc = nullptr;     // the control's DC, clipped to rcItem
    Rect rcItem;          // control client coordinates
    LPARAM itemData = 0;
};

// lParam of WM_MEASUREITEM: the owner sets itemHeight (and itemWidth).
struct MeasureItemStruct {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    LPARAM itemData = 0;
};

// Registers a control's window class once, so dialogs and callers can create
// it by class name.
template <class T>
void RegisterControlClassOnce(const char* name, UINT classStyle = CS_DBLCLKS) {
    if (FindWindowClass(name)) return;
    WindowClass wc;
    wc.name = name;
    wc.style = classStyle;
    wc.factory = []() -> Window* { return new T; };
    RegisterWindowClass(wc);
}

class Control : public Window {
    PLAT_DECLARE_DYNAMIC(Control)
public:
    Control();
    // Destroys the control while its own handlers still exist.
    ~Control() override;

    // Creates this object as a control of a registered class.
    bool CreateControl(std::string_view className, std::string_view text, DWORD style, const Rect& rect,
                       Window* parent, UINT id, DWORD exStyle = 0);

    // Attaches this (not yet created) object to an existing control: it takes the
    // old one's place (class, id, text, styles, rectangle, z-order, focus) and its
    // kind state (TakeOverState), and the old control is destroyed. The handle
    // changes; what was reached by id is reached by the same id.
    bool SubclassWindow(Window* existing);
    bool SubclassDlgItem(UINT id, Window* parent);

    // ---- Notifications ----
    // WM_COMMAND(MAKEWPARAM(id, code), handle) to the parent, unless OnReflectCommand takes it.
    LRESULT NotifyCommand(UINT code);
    // WM_NOTIFY with the header filled (hwndFrom, idFrom, code), unless OnReflectNotify takes it.
    LRESULT NotifyParent(NmHdr& hdr, UINT code);
    LRESULT NotifyParent(UINT code);
    template <class Rec>
    LRESULT Notify(Rec& rec, UINT code) {
        return NotifyParent(rec.hdr, code);
    }

    // ---- Colours ----
    // The colours to paint with: sets the text and background colours of dc and
    // answers the background brush (never null).
    Brush* CtlColor(Dc& dc, UINT ctlType);
    // Own colours without a handler; CLR_INVALID keeps the system colour.
    void SetColors(COLORREF text, COLORREF back);
    COLORREF OwnTextColor() const { return ownText_; }
    COLORREF OwnBackColor() const { return ownBack_; }

    // ---- Owner draw ----
    // To the parent first, then to this control's DrawItem / MeasureItem.
    void OwnerMeasureItem(MeasureItemStruct& mis);
    void OwnerDrawItem(DrawItemStruct& dis);

    // ---- Font ----
    void SetFont(const Font* font, BOOL redraw = TRUE);
    // The control's font, else the parent's, else DEFAULT_GUI_FONT (never null).
    const Font* GetFont() const;

    // ---- The generic face of the by-id access (defaults: not applicable) ----
    virtual int GetCheck() const { return 0; }
    virtual void SetCheck(int) {}
    virtual int GetCurSel() const { return -1; }
    virtual int SetCurSel(int) { return -1; }
    virtual int GetCount() const { return 0; }
    // Index of the new item, -1 when the kind has no items.
    virtual int AddItem(std::string_view, LPARAM = 0) { return -1; }
    virtual int InsertItem(int, std::string_view, LPARAM = 0) { return -1; }
    virtual bool DeleteItem(int) { return false; }
    virtual void ResetContent() {}
    virtual std::string GetItemText(int) const { return {}; }
    virtual LPARAM GetItemData(int) const { return 0; }
    virtual bool SetItemData(int, LPARAM) { return false; }
    // Index of the first item with this text (without regard to ASCII case), -1 when none.
    virtual int FindItem(std::string_view text) const;
    // Integer value of kinds that have one (up-down, progress, slider); others read their text.
    virtual bool GetValue(int*) const { return false; }
    virtual bool SetValue(int) { return false; }

protected:
    // Reflected WM_COMMAND code / WM_NOTIFY: true when handled (the parent does not see it).
    virtual bool OnReflectCommand(UINT code);
    virtual bool OnReflectNotify(NmHdr& hdr, LRESULT* result);
    // Reflected WM_CTLCOLOR: a brush (after setting dc's colours) or null. The
    // parent's answer, when it gives one, comes first.
    virtual Brush* OnReflectCtlColor(Dc& dc, UINT ctlType);
    // Owner draw the parent did not take.
    virtual void DrawItem(DrawItemStruct& dis);
    virtual void MeasureItem(MeasureItemStruct& mis);
    // Kind state of the control this object replaces (SubclassWindow).
    virtual void TakeOverState(Window& old);

    // WM_SETFONT, WM_GETFONT, WM_GETDLGCODE (DlgCode), WM_ENABLE repaint.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    virtual LRESULT DlgCode() const { return 0; }

    // Painting helpers for the kinds: the text colour of a disabled control, and a
    // single line of text with '&' mnemonics.
    static COLORREF DisabledText();

private:
    Brush ownBrush_;
    COLORREF ownText_ = CLR_INVALID;
    COLORREF ownBack_ = CLR_INVALID;
    Font font_;
    bool hasFont_ = false;
};

// Registers the window classes of every control kind (idempotent). Each kind file
// gives a Register...ControlClasses function that this calls; the dialog builder
// calls it before it creates controls by class name.
void RegisterControlClasses();
// Static, Edit, Button, ComboBox, ListBox, msctls_updown32, msctls_progress32,
// msctls_trackbar32 (ctl_basic.cpp).
void RegisterBasicControlClasses();

// The control of a window, or null when it is none of ours.
inline Control* AsControl(Window* w) { return dynamic_cast<Control*>(w); }

}  // namespace plat
