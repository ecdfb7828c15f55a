#pragma once
// Menus: popup menus and menu bars built in code or from a menu description,
// tracked popups drawn by us, the system menus of frames, and the menu bar window.
//
// A Menu owns its items and its sub-menus. Its handle (HMENU) is the address of the
// object; FromHandle answers null once the menu is gone. Commands of a tracked
// popup reach the owner as WM_COMMAND, after WM_INITMENUPOPUP (before showing)
// and WM_EXITMENULOOP (after); a popup is a modal thing (modal.h), so tests choose
// its item by script.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

struct HMENU__;
using HMENU = HMENU__*;

// Item flags (AppendMenu, InsertMenu, ModifyMenu, GetMenuState).
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;  // new column with a dividing line
inline constexpr UINT MF_MENUBREAK = 0x0040;     // new column
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;   // a checked item shows a dot
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;       // bold
inline constexpr UINT kMenuNotFound = 0xFFFFFFFF;  // GetMenuState, CheckMenuItem, EnableMenuItem

// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;   // no WM_INITMENUPOPUP / WM_EXITMENULOOP
inline constexpr UINT TPM_RETURNCMD = 0x0100;  // answer the id instead of sending WM_COMMAND

namespace plat {

class Dc;
class ImageList;

// Colours of the drawn menu (the owner-drawn menu kit); kMenuDefaultColor keeps
// the system colour.
inline constexpr COLORREF kMenuDefaultColor = 0xFFFFFFFF;
struct MenuColors {
    COLORREF background = kMenuDefaultColor;
    COLORREF text = kMenuDefaultColor;
    COLORREF highlight = kMenuDefaultColor;
    COLORREF highlightText = kMenuDefaultColor;
    COLORREF grayText = kMenuDefaultColor;
    COLORREF separator = kMenuDefaultColor;
    COLORREF imageBand = kMenuDefaultColor;  // the strip behind checks and images
};

class Menu;

// One item. Position-independent fields only; the place is its index in Items().
struct MenuItem {
    UINT flags = MF_STRING;      // MF_* type and state (MF_POPUP when sub is set)
    UINT id = 0;                 // 0 for separators and popups
    std::string text;            // "打开\tCtrl+O": the part after the tab is right-aligned
    std::unique_ptr<Menu> sub;
    int image = -1;              // index into the menu's image list
    COLORREF textColor = kMenuDefaultColor;
    COLORREF backColor = kMenuDefaultColor;
    std::uintptr_t data = 0;     // item data of the owner

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsPopup() const { return sub != nullptr; }
    bool IsEnabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
    bool IsChecked() const { return (flags & MF_CHECKED) != 0; }
};

// Draws one MF_OWNERDRAW item: the DC, the item rectangle, the item and whether it
// is highlighted. Set on the menu (sub-menus ask their parents).
using MenuItemPainter = std::function<void(Dc& dc, const Rect& rc, const MenuItem& item, bool selected)>;

class Menu {
public:
    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // An empty menu bar or popup. Creating again drops the items.
    bool CreateMenu();
    bool CreatePopupMenu();
    // Drops every item (the object stays usable; IsMenu() becomes false).
    bool DestroyMenu();
    bool IsMenu() const { return created_; }
    bool IsPopupMenu() const { return created_ && popup_; }
    HMENU GetSafeHmenu() const { return created_ ? handle() : nullptr; }
    static Menu* FromHandle(HMENU h);

    // From our description (see LoadMenuText below); false with a message in *error.
    bool LoadFromText(std::string_view description, std::string* error = nullptr);

    // Items. `pos` is a position with MF_BYPOSITION, else a command id searched in
    // this menu and its sub-menus (the first match).
    bool AppendMenu(UINT flags, UINT id = 0, std::string_view text = {});
    // Appends a sub-menu and answers it (owned by this menu).
    Menu* AppendPopup(std::string_view text, UINT flags = 0);
    bool AppendPopup(std::unique_ptr<Menu> sub, std::string_view text, UINT flags = 0);
    // Inserts before the item at pos (MF_BYPOSITION, -1 = at the end) or before the
    // item with command id pos; false when there is no such item.
    bool InsertMenu(UINT pos, UINT flags, UINT id = 0, std::string_view text = {});
    Menu* InsertPopup(UINT pos, UINT flags, std::string_view text);
    // Replaces type, state, id and text of the item (its sub-menu stays unless
    // flags lose MF_POPUP).
    bool ModifyMenu(UINT pos, UINT flags, UINT id = 0, std::string_view text = {});
    // Removes the item; DeleteMenu destroys its sub-menu, RemoveMenu hands it out
    // (null for a plain item, which is removed all the same).
    bool DeleteMenu(UINT pos, UINT flags);
    std::unique_ptr<Menu> RemoveMenu(UINT pos, UINT flags);
    bool SetItemText(UINT pos, UINT flags, std::string_view text);

    // State. Previous state or kMenuNotFound.
    UINT CheckMenuItem(UINT pos, UINT flags);   // flags: MF_CHECKED / MF_UNCHECKED | MF_BYPOSITION
    UINT EnableMenuItem(UINT pos, UINT flags);  // MF_ENABLED / MF_GRAYED / MF_DISABLED | MF_BYPOSITION
    // Checks `item` with a radio dot and unchecks the rest of first..last (ids, or
    // positions with MF_BYPOSITION).
    bool CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    UINT GetMenuState(UINT pos, UINT flags) const;
    bool SetDefaultItem(UINT pos, bool byPosition);
    // Starts a new column at the item (MF_MENUBREAK, with bar: MF_MENUBARBREAK).
    bool SetColumnBreak(UINT pos, UINT flags, bool bar = false);

    // Queries.
    int GetMenuItemCount() const { return static_cast<int>(items_.size()); }
    // 0 for a separator, kMenuNotFound for a popup or an invalid position.
    UINT GetMenuItemID(int pos) const;
    Menu* GetSubMenu(int pos) const;
    std::string GetMenuString(UINT pos, UINT flags) const;  // empty when none
    const std::vector<MenuItem>& Items() const { return items_; }
    MenuItem* FindItem(UINT pos, UINT flags);
    const MenuItem* FindItem(UINT pos, UINT flags) const;
    // The menu that holds the item with command id `id` (this or a sub-menu), or null.
    Menu* FindMenuOf(UINT id);
    Menu* GetParentMenu() const { return parent_; }
    // The item texts one a line ("-" for a separator, "> " before popups), for
    // records and tests.
    std::string Describe() const;

    // Item data and colours.
    bool SetItemData(UINT pos, UINT flags, std::uintptr_t data);
    std::uintptr_t GetItemData(UINT pos, UINT flags) const;
    bool SetItemColors(UINT pos, UINT flags, COLORREF text, COLORREF back = kMenuDefaultColor);
    void SetColors(const MenuColors& c) { colors_ = c; }  // this menu and its sub-menus
    MenuColors EffectiveColors() const;
    void SetItemPainter(MenuItemPainter p) { painter_ = std::move(p); }
    const MenuItemPainter* EffectivePainter() const;

    // Images (not owned; the toolbar keeps its list). SetCommandImages gives each
    // item whose id is commands[i] image i (ids 0 are skipped: separators of a
    // toolbar's button table), here and in every sub-menu.
    void SetImageList(const ImageList* images) { images_ = images; }
    const ImageList* EffectiveImageList() const;
    bool SetItemImage(UINT pos, UINT flags, int image);
    void SetCommandImages(const ImageList* images, const std::vector<UINT>& commands);

    // Shows the popup at a screen point, owned by `owner`. The owner gets
    // WM_ENTERMENULOOP, WM_INITMENUPOPUP (wParam this menu, lParam MAKELPARAM(0,
    // system)) and the update handlers of command.h run when the owner is a
    // CommandTarget; then WM_EXITMENULOOP(TRUE) and, unless TPM_RETURNCMD, the
    // choice as WM_COMMAND(id) (WM_SYSCOMMAND for a system menu). With TPM_RETURNCMD
    // the answer is the id (0 when cancelled); otherwise TRUE when something was chosen.
    // `exclude` is a screen rectangle the popup must not cover (a toolbar button).
    UINT TrackPopupMenu(UINT flags, int x, int y, Window* owner, const Rect* exclude = nullptr);

    // For the system menus: WM_SYSCOMMAND instead of WM_COMMAND.
    void SetSystemMenu(bool on) { system_ = on; }
    bool IsSystemMenu() const { return system_; }

private:
    friend class MenuPopupWindow;
    friend class MenuBar;
    HMENU handle() const { return reinterpret_cast<HMENU>(const_cast<Menu*>(this)); }
    int IndexOf(UINT pos, UINT flags) const;  // in this menu only
    bool Locate(UINT pos, UINT flags, Menu** menu, int* index);
    bool Locate(UINT pos, UINT flags, const Menu** menu, int* index) const;
    bool InsertAt(int index, MenuItem item);
    void Adopt(Menu* sub);

    std::vector<MenuItem> items_;
    Menu* parent_ = nullptr;
    bool created_ = false;
    bool popup_ = true;
    bool system_ = false;
    MenuColors colors_;
    const ImageList* images_ = nullptr;
    MenuItemPainter painter_;
};

// Menu description of ours, one entry a line ('#' starts a comment):
//     popup "文件(&F)" {
//         item "打开\tCtrl+O" 100
//         item "自动刷新" 101 checked
//         separator
//         popup "最近" {
//             item "甲" 102 grayed break
//         }
//     }
// Flags after the id: checked, grayed, disabled, radio, break, barbreak, default.
// "\t" and "\\" and "\"" are escapes in the quoted text.
bool LoadMenuText(Menu& menu, std::string_view description, std::string* error = nullptr);

// Runs the update handlers of `target` (command.h) for every command item of menu
// (not its sub-menus; they run when they open).
class CommandTarget;
void UpdateMenuItems(Menu& menu, CommandTarget& target);

// System menus. A frame's menu: 还原, 移动, 大小, 最小化, 最大化, separator,
// 关闭\tAlt+F4; a child frame's: 还原, 移动, 大小, 最小化, 最大化, separator,
// 关闭\tCtrl+F4, separator, 下一个\tCtrl+F6. States follow the window when it opens
// (restore greyed unless minimised or maximised, and so on).
void BuildSystemMenu(Menu& menu, bool childFrame);
// The window's system menu, made on first use; with revert the standard items are
// rebuilt. Null for a window that does not exist.
Menu* GetSystemMenu(Window* w, bool revert = false, bool childFrame = false);
// Brings the states of a system menu in line with the window.
void UpdateSystemMenu(Menu& menu, Window& w);

// The menu bar of a frame: a child window that draws the top-level items of a menu
// bar in a row; clicking one opens its popup (tracked like TrackPopupMenu, owned
// by the bar's owner frame, which gets the commands).
class MenuBar : public Window {
public:
    MenuBar();
    ~MenuBar() override;
    // A child of `parent` at its top, the width of the parent; commands go to `owner`
    // (null: the parent).
    bool Create(Window* parent, UINT id, Window* owner = nullptr);
    void SetMenu(Menu* menu);  // not owned; null removes
    Menu* GetMenu() const { return menu_; }
    void SetColors(COLORREF background, COLORREF text, COLORREF highlight, COLORREF highlightText);
    int BarHeight() const;
    // The rectangle of top-level item i in client coordinates (empty when none).
    Rect ItemRect(int i) const;
    int HitTest(Point client) const;  // item index or -1
    // Opens the popup of top-level item i as a click would; answers the chosen id.
    UINT OpenItem(int i);
    // After items changed.
    void DrawMenuBar();

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnMouseMove(UINT flags, Point p) override;
    void OnMouseLeave() override;

private:
    Window* Target() const;
    Menu* menu_ = nullptr;
    Window* target_ = nullptr;
    int hot_ = -1;
    int open_ = -1;
    COLORREF bk_, text_, hi_, hiText_;
};

}  // namespace plat
