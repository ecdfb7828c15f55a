#pragma once
// Tab control (window class "SysTabControl32"), drawn by us: a row of tabs with
// text, an optional image and item data. A click or Left/Right on a tab sends
// TCN_SELCHANGING (a TRUE answer keeps the old tab) and TCN_SELCHANGE; NM_CLICK
// follows the click, TCN_KEYDOWN comes before a key acts, NM_RCLICK on the right
// button. SetCurSel changes the tab without notices, as callers expect.
// Tabs that do not fit are cut at the right edge (one row, no scroll arrows).
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/control.h"
#include "platform/notify.h"

// ---- Styles ----
inline constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
inline constexpr DWORD TCS_BOTTOM = 0x0002;
inline constexpr DWORD TCS_RIGHT = 0x0002;
inline constexpr DWORD TCS_FLATBUTTONS = 0x0008;
inline constexpr DWORD TCS_FORCEICONLEFT = 0x0010;
inline constexpr DWORD TCS_FORCELABELLEFT = 0x0020;
inline constexpr DWORD TCS_HOTTRACK = 0x0040;
inline constexpr DWORD TCS_VERTICAL = 0x0080;
inline constexpr DWORD TCS_TABS = 0x0000;
inline constexpr DWORD TCS_BUTTONS = 0x0100;
inline constexpr DWORD TCS_SINGLELINE = 0x0000;
inline constexpr DWORD TCS_MULTILINE = 0x0200;
inline constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
inline constexpr DWORD TCS_RAGGEDRIGHT = 0x0800;
inline constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
inline constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
inline constexpr DWORD TCS_TOOLTIPS = 0x4000;
inline constexpr DWORD TCS_FOCUSNEVER = 0x8000;

inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCIF_STATE = 0x0010;
inline constexpr UINT TCHT_NOWHERE = 0x0001;
inline constexpr UINT TCHT_ONITEMICON = 0x0002;
inline constexpr UINT TCHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

// ---- Messages ----
inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
inline constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;  // lParam plat::ImageList*
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_GETITEM = TCM_FIRST + 5;       // wParam index, lParam plat::TcItem*
inline constexpr UINT TCM_SETITEM = TCM_FIRST + 6;
inline constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;  // wParam index, lParam plat::Rect*
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_HITTEST = TCM_FIRST + 13;      // lParam plat::TcHitTestInfo*
inline constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;  // lParam MAKELPARAM(cx, cy)
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;   // wParam larger, lParam plat::Rect*
inline constexpr UINT TCM_SETPADDING = TCM_FIRST + 43;
inline constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
inline constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;

namespace plat {

struct TcItem {
    UINT mask = 0;
    std::string text;
    int iImage = -1;
    LPARAM lParam = 0;
};

struct TcHitTestInfo {
    Point pt;
    UINT flags = 0;
};

class TabControl : public Control {
    PLAT_DECLARE_DYNCREATE(TabControl)
public:
    TabControl();
    ~TabControl() override;

    static void RegisterClass();
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle = 0);

    int InsertItem(int index, const TcItem& item);
    int InsertItem(int index, std::string_view text, int image);
    int InsertItem(int index, std::string_view text, LPARAM data = 0) override;
    int AddItem(std::string_view text, LPARAM data = 0) override { return InsertItem(GetItemCount(), text, data); }
    bool GetItem(int index, TcItem& item) const;
    bool SetItem(int index, const TcItem& item);
    bool DeleteItem(int index) override;
    bool DeleteAllItems();
    void ResetContent() override { DeleteAllItems(); }
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int GetCount() const override { return GetItemCount(); }
    std::string GetItemText(int index) const override;
    bool SetItemText(int index, std::string_view text);
    LPARAM GetItemData(int index) const override;
    bool SetItemData(int index, LPARAM data) override;

    int GetCurSel() const override { return sel_; }
    // Answers the previous selection, -1 for an index out of range. No notices.
    int SetCurSel(int index) override;
    int GetCurFocus() const { return focus_; }
    void SetCurFocus(int index);

    bool GetItemRect(int index, Rect* r) const;
    int HitTest(Point client, UINT* flags = nullptr) const;
    // larger: the window rectangle for a display rectangle; otherwise the display
    // area inside a window rectangle (both in the same coordinates).
    void AdjustRect(bool larger, Rect* r) const;
    Size SetItemSize(Size s);  // fixed width (TCS_FIXEDWIDTH) and the height of the row
    Size SetPadding(Size s);

    ImageList* SetImageList(ImageList* list);
    ImageList* GetImageList() const { return images_; }

    void PaintTo(Dc& dc);
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void TakeOverState(Window& old) override;
    LRESULT DlgCode() const override { return DLGC_WANTARROWS; }
    void OnPaint() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnRButtonUp(UINT flags, Point p) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(Window* old) override;
    void OnKillFocus(Window* next) override;

private:
    struct Item {
        std::string text;
        int image = -1;
        LPARAM data = 0;
    };
    int RowHeight() const;
    std::vector<Rect> Layout() const;  // tab rectangles (unselected size)
    bool SelectByUser(int index);

    std::vector<Item> items_;
    int sel_ = -1;
    int focus_ = -1;
    Size itemSize_{0, 0};
    Size padding_{6, 3};
    ImageList* images_ = nullptr;
    bool hasFocus_ = false;
    bool clickPending_ = false;
};

}  // namespace plat
