#pragma once
// List view control (window class "SysListView32"): a report of rows and columns
// drawn by us, with an optional header, check boxes, full-row selection, grid
// lines, 16x16 images, item data and sorting by the owner's compare function.
//
// Every view type is drawn as a report (the terminal uses no other). Notices go
// to the parent as WM_NOTIFY: LVN_ITEMCHANGING/CHANGED for every state change
// (selection, focus, check), LVN_INSERTITEM, LVN_DELETEITEM, LVN_DELETEALLITEMS,
// LVN_COLUMNCLICK, LVN_KEYDOWN (before the key acts), NM_CLICK, NM_DBLCLK,
// NM_RCLICK, NM_SETFOCUS, NM_KILLFOCUS. The list does not own its image lists.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/control.h"
#include "platform/ctl_scroll_internal.h"
#include "platform/gdi.h"
#include "platform/notify.h"
#include "platform/window.h"

// ---- Styles ----
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
inline constexpr DWORD LVS_NOLABELWRAP = 0x0080;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
inline constexpr DWORD LVS_NOSCROLL = 0x2000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Extended styles (LVM_SETEXTENDEDLISTVIEWSTYLE).
inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
inline constexpr DWORD LVS_EX_FLATSB = 0x00000100;
inline constexpr DWORD LVS_EX_LABELTIP = 0x00004000;
inline constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

// ---- Item fields, states, searches, hit tests ----
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// As in Win32, "above" shares its bit with the state icon; it is only reported
// for points above the client area, where no item can be.
inline constexpr UINT LVHT_ABOVE = 0x0008;
inline constexpr UINT LVHT_BELOW = 0x0010;
inline constexpr UINT LVHT_TORIGHT = 0x0020;
inline constexpr UINT LVHT_TOLEFT = 0x0040;
inline constexpr UINT LVIR_BOUNDS = 0;
inline constexpr UINT LVIR_ICON = 1;
inline constexpr UINT LVIR_LABEL = 2;
inline constexpr UINT LVIR_SELECTBOUNDS = 3;
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
inline constexpr UINT LVKF_ALT = 0x0001;
inline constexpr UINT LVKF_CONTROL = 0x0002;
inline constexpr UINT LVKF_SHIFT = 0x0004;

// ---- Messages (lParam records below) ----
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
inline constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;  // wParam LVSIL_*, lParam plat::ImageList*
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEM = LVM_FIRST + 5;       // lParam plat::LvItem*
inline constexpr UINT LVM_SETITEM = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;  // lParam plat::Rect* (left = LVIR_*)
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;      // lParam plat::LvHitTestInfo*
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
inline constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 25;    // lParam plat::LvColumn*
inline constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 26;
inline constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 27;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
inline constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
inline constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
inline constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;  // wParam item (-1 all), lParam plat::LvItem*
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;
inline constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;     // wParam sort param, lParam plat::LvCompareFn
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;  // wParam mask (0 all), lParam styles
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
inline constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
inline constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
inline constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;   // compare gets the item indexes

namespace plat {

// LVM_GETITEM/SETITEM/INSERTITEM/SETITEMSTATE.
struct LvItem {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    std::string text;  // UTF-8
    int iImage = -1;
    LPARAM lParam = 0;
};

struct LvColumn {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    std::string text;
    int iSubItem = 0;
};

struct LvHitTestInfo {
    Point pt;  // client coordinates
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};

// Compare function of SortItems: negative when the first goes first.
using LvCompareFn = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM sortParam);

class ListView : public Control {
    PLAT_DECLARE_DYNCREATE(ListView)
public:
    ListView();
    ~ListView() override;

    // Registers "SysListView32" (done by Create and RegisterComplexControlClasses).
    static void RegisterClass();
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle = 0);

    // Extended styles; mask 0 changes all bits. Returns the previous styles.
    DWORD SetExtendedStyle(DWORD styles, DWORD mask = 0);
    DWORD GetExtendedStyle() const { return exLv_; }

    // Columns.
    int InsertColumn(int col, std::string_view heading, int fmt = LVCFMT_LEFT, int width = -1, int subItem = -1);
    bool DeleteColumn(int col);
    int GetColumnCount() const { return static_cast<int>(cols_.size()); }
    bool GetColumn(int col, LvColumn& out) const;
    bool SetColumn(int col, const LvColumn& c);
    int GetColumnWidth(int col) const;
    bool SetColumnWidth(int col, int cx);  // LVSCW_AUTOSIZE(_USEHEADER) fit the contents
    int GetHeaderHeight() const;           // 0 with LVS_NOCOLUMNHEADER

    // Items. Insertion sends LVN_INSERTITEM; with LVS_SORTASCENDING/DESCENDING the
    // row goes to its place by text. Returns the index, or -1.
    // InsertItem(index, text, image) takes an image index; the generic face's
    // InsertItem(index, text, data) (an LPARAM) sets the item data.
    int InsertItem(int index, std::string_view text, int image);
    int InsertItem(int index, std::string_view text, LPARAM data = 0) override;
    int InsertItem(const LvItem& item);
    bool SetItem(const LvItem& item);
    bool GetItem(LvItem& item) const;  // fills what mask asks for
    bool DeleteItem(int index) override;
    bool DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    bool SetItemText(int index, int subItem, std::string_view text);
    std::string GetItemText(int index, int subItem) const;
    std::string GetItemText(int index) const override { return GetItemText(index, 0); }
    bool SetItemData(int index, LPARAM data) override;
    LPARAM GetItemData(int index) const override;
    bool SetItemImage(int index, int image);
    int GetItemImage(int index) const;
    int FindItemByData(LPARAM data, int start = -1) const;

    // States. index -1 changes every row. Each change is LVN_ITEMCHANGING (a TRUE
    // answer refuses it) and LVN_ITEMCHANGED.
    bool SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    bool SetCheck(int index, bool checked = true);
    bool GetCheck(int index) const;
    int GetNextItem(int start, UINT flags) const;
    int GetSelectedCount() const;
    std::vector<int> GetSelectedItems() const;
    int GetSelectionMark() const { return mark_; }
    int SetSelectionMark(int index);
    // Selects one row (clearing the others), focuses it and scrolls it into view.
    bool SelectItem(int index);

    // Sorting by the owner: the function gets the items' data. Stable.
    bool SortItems(LvCompareFn fn, LPARAM sortParam);
    bool SortItems(const std::function<int(LPARAM, LPARAM)>& fn);
    bool SortItemsByIndex(const std::function<int(int, int)>& fn);  // LVM_SORTITEMSEX

    // Geometry and scrolling.
    int HitTest(Point client, UINT* flags = nullptr, int* subItem = nullptr) const;
    bool GetItemRect(int index, Rect* r, UINT code) const;
    bool GetSubItemRect(int index, int subItem, Rect* r) const;
    int GetTopIndex() const { return sb_.v.pos; }
    int GetCountPerPage() const;
    bool EnsureVisible(int index, bool partialOk = false);
    bool Scroll(int dx, int dy);  // dy in pixels, rounded to rows
    int GetRowHeight() const;

    // Colours; CLR_DEFAULT returns to the system colour, CLR_NONE text background is transparent.
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetTextBkColor(COLORREF c);
    COLORREF GetTextBkColor() const;

    ImageList* SetImageList(ImageList* list, int which);
    ImageList* GetImageList(int which) const;

    // Draws the list into dc (client coordinates), as a paint does.
    void PaintTo(Dc& dc);

    // The generic face: the count, the first selected row, rows with their data.
    int GetCount() const override { return GetItemCount(); }
    int GetCurSel() const override { return GetNextItem(-1, LVNI_SELECTED); }
    int SetCurSel(int index) override { return SelectItem(index) ? index : -1; }
    int AddItem(std::string_view text, LPARAM data = 0) override { return InsertItem(GetItemCount(), text, data); }
    void ResetContent() override { DeleteAllItems(); }

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void TakeOverState(Window& old) override;
    LRESULT DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void OnPaint() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnLButtonDblClk(UINT flags, Point p) override;
    void OnRButtonDown(UINT flags, Point p) override;
    void OnRButtonUp(UINT flags, Point p) override;
    void OnMouseMove(UINT flags, Point p) override;
    BOOL OnMouseWheel(UINT flags, int delta, Point screen) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;
    void OnCaptureChanged(Window* next) override;
    void OnNcPaint() override;
    void OnNcLButtonDown(UINT hit, Point p) override;
    void OnNcLButtonDblClk(UINT hit, Point p) override;

private:
    struct Row {
        std::vector<std::string> texts;
        int image = -1;
        UINT state = 0;
        LPARAM data = 0;
    };
    struct Column {
        std::string text;
        int width = 60;
        int fmt = LVCFMT_LEFT;
        int subItem = 0;
    };

    bool ChangeState(int index, UINT state, UINT mask);
    LRESULT NotifyList(UINT code, int item, int sub, UINT oldState, UINT newState, UINT changed, Point pt = {});
    LRESULT NotifyActivate(UINT code, int item, int sub, Point pt);
    void SelectByInput(int index, UINT keyFlags, bool toggle);
    void MoveFocusBy(int index, bool shift, bool ctrl);
    void ClearSelectionExcept(int keep);
    void UpdateScroll();
    void FrameChanged();
    void ScrollRowsTo(int top);
    void InvalidateRow(int index);
    int TotalWidth() const;
    int FontHeight() const;
    int ColumnLeft(int col) const;  // client x of a column, with the horizontal scroll
    int ColumnAt(int x) const;
    int DividerAt(int x) const;     // column whose right edge is under x, or -1
    int InsertIndexFor(std::string_view text) const;
    void DrawHeader(Dc& dc, const Rect& client);
    void DrawRow(Dc& dc, int index, const Rect& rowRect, bool focused);
    bool IsChecked(const Row& r) const { return ((r.state & LVIS_STATEIMAGEMASK) >> 12) == 2; }

    std::vector<Column> cols_;
    std::vector<Row> rows_;
    DWORD exLv_ = 0;
    int focus_ = -1;
    int mark_ = -1;
    COLORREF bk_ = CLR_DEFAULT, text_ = CLR_DEFAULT, textBk_ = CLR_DEFAULT;
    ImageList* small_ = nullptr;
    ImageList* normal_ = nullptr;
    ImageList* state_ = nullptr;
    bool hasFocus_ = false;
    internal::NcScrollBars sb_;  // v in rows, h in pixels
    // Mouse: a pending click, a header press, a divider drag.
    int clickItem_ = -2;
    int clickSub_ = 0;
    bool rclickPending_ = false;
    int headerPress_ = -1;
    int resizeCol_ = -1;
    int resizeStartX_ = 0;
    int resizeStartW_ = 0;
    bool updatingScroll_ = false;
};

}  // namespace plat
