#pragma once
// Notifications of controls to their parent: the WM_COMMAND codes (high word of
// wParam, the control id in the low word, the control's handle in lParam) and the
// WM_NOTIFY codes with the records lParam points at (wParam is the control id).
// The Win32 numbers are kept, so handler tables read as they were designed; the
// records carry our own names with the field names the handlers use.
#include <cstdint>
#include <string>

#include "platform/types.h"
#include "platform/window.h"

using UINT_PTR = std::uintptr_t;

// ---- WM_COMMAND notification codes ----
// Buttons.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT BN_PAINT = 1;
inline constexpr UINT BN_HILITE = 2;
inline constexpr UINT BN_UNHILITE = 3;
inline constexpr UINT BN_DISABLE = 4;
inline constexpr UINT BN_DOUBLECLICKED = 5;
inline constexpr UINT BN_DBLCLK = 5;
inline constexpr UINT BN_SETFOCUS = 6;
inline constexpr UINT BN_KILLFOCUS = 7;
// Edits.
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_UPDATE = 0x0400;
inline constexpr UINT EN_ERRSPACE = 0x0500;
inline constexpr UINT EN_MAXTEXT = 0x0501;
inline constexpr UINT EN_HSCROLL = 0x0601;
inline constexpr UINT EN_VSCROLL = 0x0602;
// Combo boxes.
inline constexpr UINT CBN_ERRSPACE = static_cast<UINT>(-1);
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_DBLCLK = 2;
inline constexpr UINT CBN_SETFOCUS = 3;
inline constexpr UINT CBN_KILLFOCUS = 4;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_EDITUPDATE = 6;
inline constexpr UINT CBN_DROPDOWN = 7;
inline constexpr UINT CBN_CLOSEUP = 8;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT CBN_SELENDCANCEL = 10;
// List boxes.
inline constexpr UINT LBN_ERRSPACE = static_cast<UINT>(-2);
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT LBN_SELCANCEL = 3;
inline constexpr UINT LBN_SETFOCUS = 4;
inline constexpr UINT LBN_KILLFOCUS = 5;
// Statics (with SS_NOTIFY).
inline constexpr UINT STN_CLICKED = 0;
inline constexpr UINT STN_DBLCLK = 1;
inline constexpr UINT STN_ENABLE = 2;
inline constexpr UINT STN_DISABLE = 3;

// ---- WM_NOTIFY codes (negative numbers in an unsigned word, as in Win32) ----
inline constexpr UINT NM_FIRST = 0;
inline constexpr UINT NM_OUTOFMEMORY = static_cast<UINT>(-1);
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_RDBLCLK = static_cast<UINT>(-6);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);
inline constexpr UINT NM_CUSTOMDRAW = static_cast<UINT>(-12);
inline constexpr UINT NM_HOVER = static_cast<UINT>(-13);
inline constexpr UINT NM_NCHITTEST = static_cast<UINT>(-14);
inline constexpr UINT NM_KEYDOWN = static_cast<UINT>(-15);
inline constexpr UINT NM_RELEASEDCAPTURE = static_cast<UINT>(-16);
inline constexpr UINT NM_SETCURSOR = static_cast<UINT>(-17);
inline constexpr UINT NM_CHAR = static_cast<UINT>(-18);

// List view.
inline constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
inline constexpr UINT LVN_ITEMCHANGING = static_cast<UINT>(-100);
inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_INSERTITEM = static_cast<UINT>(-102);
inline constexpr UINT LVN_DELETEITEM = static_cast<UINT>(-103);
inline constexpr UINT LVN_DELETEALLITEMS = static_cast<UINT>(-104);
inline constexpr UINT LVN_BEGINLABELEDIT = static_cast<UINT>(-105);
inline constexpr UINT LVN_ENDLABELEDIT = static_cast<UINT>(-106);
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
inline constexpr UINT LVN_BEGINDRAG = static_cast<UINT>(-109);
inline constexpr UINT LVN_BEGINRDRAG = static_cast<UINT>(-111);
inline constexpr UINT LVN_ODCACHEHINT = static_cast<UINT>(-113);
inline constexpr UINT LVN_ITEMACTIVATE = static_cast<UINT>(-114);
inline constexpr UINT LVN_ODSTATECHANGED = static_cast<UINT>(-115);
inline constexpr UINT LVN_HOTTRACK = static_cast<UINT>(-121);
inline constexpr UINT LVN_GETDISPINFO = static_cast<UINT>(-150);
inline constexpr UINT LVN_SETDISPINFO = static_cast<UINT>(-151);
inline constexpr UINT LVN_ODFINDITEM = static_cast<UINT>(-152);
inline constexpr UINT LVN_KEYDOWN = static_cast<UINT>(-155);
inline constexpr UINT LVN_MARQUEEBEGIN = static_cast<UINT>(-156);
inline constexpr UINT LVN_GETINFOTIP = static_cast<UINT>(-157);
// Header.
inline constexpr UINT HDN_FIRST = static_cast<UINT>(-300);
inline constexpr UINT HDN_ITEMCHANGING = static_cast<UINT>(-300);
inline constexpr UINT HDN_ITEMCHANGED = static_cast<UINT>(-301);
inline constexpr UINT HDN_ITEMCLICK = static_cast<UINT>(-302);
inline constexpr UINT HDN_ITEMDBLCLICK = static_cast<UINT>(-303);
inline constexpr UINT HDN_DIVIDERDBLCLICK = static_cast<UINT>(-305);
inline constexpr UINT HDN_BEGINTRACK = static_cast<UINT>(-306);
inline constexpr UINT HDN_ENDTRACK = static_cast<UINT>(-307);
inline constexpr UINT HDN_TRACK = static_cast<UINT>(-308);
// Tree view.
inline constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
inline constexpr UINT TVN_SELCHANGING = static_cast<UINT>(-401);
inline constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-402);
inline constexpr UINT TVN_GETDISPINFO = static_cast<UINT>(-403);
inline constexpr UINT TVN_SETDISPINFO = static_cast<UINT>(-404);
inline constexpr UINT TVN_ITEMEXPANDING = static_cast<UINT>(-405);
inline constexpr UINT TVN_ITEMEXPANDED = static_cast<UINT>(-406);
inline constexpr UINT TVN_BEGINDRAG = static_cast<UINT>(-407);
inline constexpr UINT TVN_BEGINRDRAG = static_cast<UINT>(-408);
inline constexpr UINT TVN_DELETEITEM = static_cast<UINT>(-409);
inline constexpr UINT TVN_BEGINLABELEDIT = static_cast<UINT>(-410);
inline constexpr UINT TVN_ENDLABELEDIT = static_cast<UINT>(-411);
inline constexpr UINT TVN_KEYDOWN = static_cast<UINT>(-412);
inline constexpr UINT TVN_GETINFOTIP = static_cast<UINT>(-413);
inline constexpr UINT TVN_SINGLEEXPAND = static_cast<UINT>(-415);
// Tooltips.
inline constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
inline constexpr UINT TTN_GETDISPINFO = static_cast<UINT>(-520);
inline constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
inline constexpr UINT TTN_SHOW = static_cast<UINT>(-521);
inline constexpr UINT TTN_POP = static_cast<UINT>(-522);
inline constexpr UINT TTN_LINKCLICK = static_cast<UINT>(-523);
// Tab control.
inline constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
inline constexpr UINT TCN_KEYDOWN = static_cast<UINT>(-550);
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
// Property sheet pages.
inline constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
inline constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
inline constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
inline constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
inline constexpr UINT PSN_RESET = static_cast<UINT>(-203);
inline constexpr UINT PSN_HELP = static_cast<UINT>(-205);
inline constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);
// Toolbar.
inline constexpr UINT TBN_FIRST = static_cast<UINT>(-700);
inline constexpr UINT TBN_GETBUTTONINFO = static_cast<UINT>(-700);
inline constexpr UINT TBN_BEGINDRAG = static_cast<UINT>(-701);
inline constexpr UINT TBN_ENDDRAG = static_cast<UINT>(-702);
inline constexpr UINT TBN_BEGINADJUST = static_cast<UINT>(-703);
inline constexpr UINT TBN_ENDADJUST = static_cast<UINT>(-704);
inline constexpr UINT TBN_RESET = static_cast<UINT>(-705);
inline constexpr UINT TBN_QUERYINSERT = static_cast<UINT>(-706);
inline constexpr UINT TBN_QUERYDELETE = static_cast<UINT>(-707);
inline constexpr UINT TBN_TOOLBARCHANGE = static_cast<UINT>(-708);
inline constexpr UINT TBN_CUSTHELP = static_cast<UINT>(-709);
inline constexpr UINT TBN_DROPDOWN = static_cast<UINT>(-710);
inline constexpr UINT TBN_HOTITEMCHANGE = static_cast<UINT>(-713);
inline constexpr UINT TBN_DRAGOUT = static_cast<UINT>(-714);
inline constexpr UINT TBN_DELETINGBUTTON = static_cast<UINT>(-715);
inline constexpr UINT TBN_GETDISPINFO = static_cast<UINT>(-716);
inline constexpr UINT TBN_GETINFOTIP = static_cast<UINT>(-718);
// Up-down.
inline constexpr UINT UDN_FIRST = static_cast<UINT>(-721);
inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
// Date-time picker.
inline constexpr UINT DTN_FIRST = static_cast<UINT>(-753);
inline constexpr UINT DTN_CLOSEUP = static_cast<UINT>(-753);
inline constexpr UINT DTN_DROPDOWN = static_cast<UINT>(-754);
inline constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
// Rich text (WM_NOTIFY codes of the rich text view).
inline constexpr UINT EN_MSGFILTER = 0x0700;
inline constexpr UINT EN_REQUESTRESIZE = 0x0701;
inline constexpr UINT EN_SELCHANGE = 0x0702;
inline constexpr UINT EN_LINK = 0x070B;

// ---- Custom draw (NM_CUSTOMDRAW) ----
inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_POSTPAINT = 0x00000002;
inline constexpr DWORD CDDS_PREERASE = 0x00000003;
inline constexpr DWORD CDDS_POSTERASE = 0x00000004;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
inline constexpr DWORD CDDS_SUBITEM = 0x00020000;
inline constexpr LRESULT CDRF_DODEFAULT = 0x00;
inline constexpr LRESULT CDRF_NEWFONT = 0x02;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
inline constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;
inline constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x40;
inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_GRAYED = 0x0002;
inline constexpr UINT CDIS_DISABLED = 0x0004;
inline constexpr UINT CDIS_CHECKED = 0x0008;
inline constexpr UINT CDIS_FOCUS = 0x0010;
inline constexpr UINT CDIS_DEFAULT = 0x0020;
inline constexpr UINT CDIS_HOT = 0x0040;

// Up-down positions of NmUpDown and date-time change flags.
inline constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
inline constexpr DWORD GDT_VALID = 0;
inline constexpr DWORD GDT_NONE = 1;

// Tree items are opaque handles, as the owners keep them in their data.
struct TREEITEM__;
using HTREEITEM = TREEITEM__*;
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));

namespace plat {

class Dc;

// The head of every WM_NOTIFY record.
struct NmHdr {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// NM_CLICK, NM_DBLCLK, NM_RCLICK of list views and LVN_ITEMACTIVATE.
struct NmItemActivate {
    NmHdr hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    Point ptAction;  // client coordinates
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;  // LVKF_* of the modifier keys
};

// LVN_ITEMCHANGING/CHANGED, LVN_COLUMNCLICK, LVN_INSERTITEM, LVN_DELETEITEM, LVN_BEGINDRAG.
struct NmListView {
    NmHdr hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;  // LVIF_* of what changed
    Point ptAction;
    LPARAM lParam = 0;  // the item data
};

// LVN_KEYDOWN, TVN_KEYDOWN, TCN_KEYDOWN.
struct NmKeyDown {
    NmHdr hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};
using NmLvKeyDown = NmKeyDown;
using NmTvKeyDown = NmKeyDown;
using NmTcKeyDown = NmKeyDown;

// NM_KEYDOWN and NM_CHAR of other controls.
struct NmKey {
    NmHdr hdr;
    UINT nVKey = 0;
    UINT uFlags = 0;
};

// An item of a tree view as notifications carry it.
struct TvItem {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    std::string text;  // UTF-8
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

// TVN_SELCHANGING/CHANGED, TVN_ITEMEXPANDING/EXPANDED, TVN_DELETEITEM, TVN_BEGINDRAG.
struct NmTreeView {
    NmHdr hdr;
    UINT action = 0;  // TVC_* for selection changes, TVE_* for expansion
    TvItem itemOld;
    TvItem itemNew;
    Point ptDrag;
};

// TVN_GETDISPINFO / TVN_SETDISPINFO / TVN_BEGINLABELEDIT / TVN_ENDLABELEDIT.
struct NmTvDispInfo {
    NmHdr hdr;
    TvItem item;
};

// UDN_DELTAPOS: a non-zero answer refuses the change; the owner may change iDelta.
struct NmUpDown {
    NmHdr hdr;
    int iPos = 0;
    int iDelta = 0;
};

// DTN_DATETIMECHANGE.
struct NmDateTimeChange {
    NmHdr hdr;
    DWORD dwFlags = GDT_VALID;
    SystemTime st;
};

// TBN_DROPDOWN and the other toolbar notices: the button's command id and place.
struct NmToolbar {
    NmHdr hdr;
    int iItem = 0;
    Rect rcButton;  // toolbar client coordinates
};

// TTN_GETDISPINFO: the owner fills text (UTF-8).
struct NmTtDispInfo {
    NmHdr hdr;
    std::string text;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

// EN_LINK of the rich text view: the mouse or key message over a link, and its range.
struct CharRange {
    LONG cpMin = 0;
    LONG cpMax = 0;
};
struct EnLink {
    NmHdr hdr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CharRange chrg;
};

// NM_CUSTOMDRAW.
struct NmCustomDraw {
    NmHdr hdr;
    DWORD dwDrawStage = 0;
    Dc* dc = nullptr;
    Rect rc;
    UINT_PTR dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};
struct NmLvCustomDraw {
    NmCustomDraw nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iSubItem = 0;
};
struct NmTvCustomDraw {
    NmCustomDraw nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iLevel = 0;
};

// PSN_* to property pages: lParam TRUE for PSN_APPLY from the OK button.
struct PshNotify {
    NmHdr hdr;
    LPARAM lParam = 0;
};

}  // namespace plat
