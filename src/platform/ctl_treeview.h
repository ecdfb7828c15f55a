#pragma once
// Tree view control (window class "SysTreeView32"), drawn by us: items with text,
// images (normal and selected), item data and a children flag; expand and
// collapse with TVN_ITEMEXPANDING (a TRUE answer refuses) and TVN_ITEMEXPANDED;
// selection with TVN_SELCHANGING / TVN_SELCHANGED; NM_CLICK, NM_DBLCLK, NM_RCLICK,
// TVN_KEYDOWN, TVN_DELETEITEM, NM_SETFOCUS, NM_KILLFOCUS to the parent.
//
// Scroll bars live in the non-client area (WS_VSCROLL/WS_HSCROLL, switched on
// as needed): an owner that draws its own bars answers WM_NCCALCSIZE without
// taking anything off and gets neither frame nor bars, while GetScrollInfo still
// tells the scroll state. WM_PAINT or WM_PRINTCLIENT with a Dc* in wParam paints
// into that device context. Handles stay unique for the life of the process, so a
// stale handle is simply not found.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/control.h"
#include "platform/ctl_scroll_internal.h"
#include "platform/notify.h"
#include "platform/window.h"

// ---- Styles ----
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_RTLREADING = 0x0040;
inline constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100;
inline constexpr DWORD TVS_TRACKSELECT = 0x0200;
inline constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
inline constexpr DWORD TVS_INFOTIP = 0x0800;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000;
inline constexpr DWORD TVS_NOSCROLL = 0x2000;
inline constexpr DWORD TVS_NONEVENHEIGHT = 0x4000;
inline constexpr DWORD TVS_NOHSCROLL = 0x8000;

// ---- Item fields and states ----
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
inline constexpr int I_CHILDRENCALLBACK = -1;
// Expand actions, next-item codes, selection causes, hit-test flags.
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVE_COLLAPSERESET = 0x8000;
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
inline constexpr UINT TVHT_TORIGHT = 0x0400;
inline constexpr UINT TVHT_TOLEFT = 0x0800;
inline constexpr int TVSIL_NORMAL = 0;
inline constexpr int TVSIL_STATE = 2;

// ---- Messages (lParam records below) ----
inline constexpr UINT TVM_FIRST = 0x1100;
inline constexpr UINT TVM_INSERTITEM = TVM_FIRST + 0;   // lParam plat::TvInsertStruct*, answers HTREEITEM
inline constexpr UINT TVM_DELETEITEM = TVM_FIRST + 1;   // lParam HTREEITEM (TVI_ROOT: all)
inline constexpr UINT TVM_EXPAND = TVM_FIRST + 2;       // wParam TVE_*, lParam HTREEITEM
inline constexpr UINT TVM_GETITEMRECT = TVM_FIRST + 4;  // wParam text only, lParam plat::Rect* (in: handle)
inline constexpr UINT TVM_GETCOUNT = TVM_FIRST + 5;
inline constexpr UINT TVM_GETINDENT = TVM_FIRST + 6;
inline constexpr UINT TVM_SETINDENT = TVM_FIRST + 7;
inline constexpr UINT TVM_GETIMAGELIST = TVM_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TVM_FIRST + 9;  // wParam TVSIL_*, lParam plat::ImageList*
inline constexpr UINT TVM_GETNEXTITEM = TVM_FIRST + 10;  // wParam TVGN_*, lParam HTREEITEM
inline constexpr UINT TVM_SELECTITEM = TVM_FIRST + 11;   // wParam TVGN_CARET, lParam HTREEITEM
inline constexpr UINT TVM_GETITEM = TVM_FIRST + 12;      // lParam plat::TvItem*
inline constexpr UINT TVM_SETITEM = TVM_FIRST + 13;
inline constexpr UINT TVM_HITTEST = TVM_FIRST + 17;      // lParam plat::TvHitTestInfo*
inline constexpr UINT TVM_ENSUREVISIBLE = TVM_FIRST + 20;
inline constexpr UINT TVM_SORTCHILDREN = TVM_FIRST + 19;
inline constexpr UINT TVM_GETVISIBLECOUNT = TVM_FIRST + 16;
inline constexpr UINT TVM_SETITEMHEIGHT = TVM_FIRST + 27;
inline constexpr UINT TVM_GETITEMHEIGHT = TVM_FIRST + 28;
inline constexpr UINT TVM_SETBKCOLOR = TVM_FIRST + 29;   // lParam COLORREF (-1: system), answers the old
inline constexpr UINT TVM_SETTEXTCOLOR = TVM_FIRST + 30;
inline constexpr UINT TVM_GETBKCOLOR = TVM_FIRST + 31;
inline constexpr UINT TVM_GETTEXTCOLOR = TVM_FIRST + 32;
inline constexpr UINT TVM_GETITEMSTATE = TVM_FIRST + 39;
inline constexpr UINT TVM_SETLINECOLOR = TVM_FIRST + 40;
inline constexpr UINT TVM_GETLINECOLOR = TVM_FIRST + 41;

namespace plat {

struct TvInsertStruct {
    HTREEITEM hParent = TVI_ROOT;
    HTREEITEM hInsertAfter = TVI_LAST;
    TvItem item;
};

struct TvHitTestInfo {
    Point pt;  // client coordinates
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

// The scroll state the tree shows (or would show) in its bars.
struct TreeScrollInfo {
    int pos = 0;
    int page = 0;
    int max = 0;  // last unit (total - 1)
};

class TreeView : public Control {
    PLAT_DECLARE_DYNCREATE(TreeView)
public:
    TreeView();
    ~TreeView() override;

    static void RegisterClass();
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle = 0);

    // Items.
    HTREEITEM InsertItem(const TvInsertStruct& ins);
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(std::string_view text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // Deletes an item and its children (TVN_DELETEITEM for each, children first);
    // TVI_ROOT or null deletes everything.
    bool DeleteItem(HTREEITEM item);
    bool DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    bool ItemExists(HTREEITEM item) const;
    int GetCount() const override;

    bool GetItem(TvItem& item) const;  // item.hItem and mask say what
    bool SetItem(const TvItem& item);
    std::string GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, std::string_view text);
    LPARAM GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, LPARAM data);
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    bool SetItemState(HTREEITEM item, UINT state, UINT mask);
    // The children flag: 1 shows a button before the children are inserted.
    bool SetChildrenFlag(HTREEITEM item, int children);
    bool ItemHasChildren(HTREEITEM item) const;

    // Navigation.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }

    // Expansion: the notices are sent for the user's expansions, and for the
    // owner's until the item has been expanded once (TVIS_EXPANDEDONCE).
    bool Expand(HTREEITEM item, UINT action);
    // Selection: TVN_SELCHANGING (TRUE refuses), TVN_SELCHANGED; null clears it.
    bool SelectItem(HTREEITEM item);
    bool EnsureVisible(HTREEITEM item);
    // Scrolls so that the item (shown, its ancestors expanded) is the first row, as
    // far as the rows below allow.
    bool SelectSetFirstVisible(HTREEITEM item);
    bool SortChildren(HTREEITEM item, const std::function<int(LPARAM, LPARAM)>& compare = {});

    HTREEITEM HitTest(Point client, UINT* flags = nullptr) const;
    // Rectangle of a shown item (client coordinates); textOnly: the label only.
    bool GetItemRect(HTREEITEM item, Rect* r, bool textOnly) const;
    unsigned GetVisibleCount() const;  // rows that fit

    // Colours (CLR_NONE / (COLORREF)-1: the system colour). Answer the previous.
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return bk_; }
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return text_; }
    COLORREF SetLineColor(COLORREF c);
    int SetItemHeight(int h);  // -1: the default
    int GetItemHeight() const;
    int GetIndent() const { return indent_; }
    void SetIndent(int indent);

    ImageList* SetImageList(ImageList* list, int which);
    ImageList* GetImageList(int which) const { return which == TVSIL_STATE ? state_ : normal_; }

    TreeScrollInfo GetScrollInfo(int bar) const;  // SB_VERT (rows) or SB_HORZ (pixels)

    // Draws the tree into dc (client coordinates), as a paint does.
    void PaintTo(Dc& dc);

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

private:
    struct Node {
        std::uintptr_t id = 0;
        std::uintptr_t parent = 0;  // 0: a root item
        std::vector<std::uintptr_t> kids;
        std::string text;
        int image = 0;
        int selImage = 0;
        int children = 0;  // the flag given by the owner
        UINT state = 0;
        LPARAM data = 0;
    };
    Node* Find(HTREEITEM h);
    const Node* Find(HTREEITEM h) const;
    static HTREEITEM Handle(std::uintptr_t id) { return reinterpret_cast<HTREEITEM>(id); }
    std::vector<std::uintptr_t>& Siblings(std::uintptr_t parent);
    const std::vector<std::uintptr_t>& Siblings(std::uintptr_t parent) const;
    int Level(const Node& n) const;
    bool Shown(const Node& n) const;  // every ancestor expanded
    std::vector<std::uintptr_t> VisibleRows() const;
    int RowOf(std::uintptr_t id) const;
    void FillItem(const Node& n, TvItem& out) const;
    bool ExpandImpl(HTREEITEM item, UINT action, bool byUser);
    bool SelectImpl(HTREEITEM item, UINT cause);
    void DeleteRec(std::uintptr_t id);
    void UpdateScroll();
    void Changed();  // layout changed: scroll state, repaint
    int ItemLeft(const Node& n) const;  // client x where the item's button column starts
    LRESULT NotifyTree(UINT code, UINT action, const Node* oldItem, const Node* newItem, Point pt = {});
    LRESULT NotifyClick(UINT code);

    std::map<std::uintptr_t, Node> nodes_;
    std::vector<std::uintptr_t> roots_;
    std::uintptr_t sel_ = 0;
    COLORREF bk_ = CLR_NONE, text_ = CLR_NONE, line_ = CLR_DEFAULT;
    int itemHeight_ = -1;
    int indent_ = 19;
    ImageList* normal_ = nullptr;
    ImageList* state_ = nullptr;
    bool hasFocus_ = false;
    bool updatingScroll_ = false;
    bool clickPending_ = false;
    bool rclickPending_ = false;
    internal::NcScrollBars sb_;  // v in rows, h in pixels
};

}  // namespace plat
