#pragma once
// Dialogs built in code: a description (caption, size, font, and a list of
// controls by kind, id, text, style and place), a small layout helper, modal and
// modeless dialogs, and property sheets with pages.
//
// Modal dialogs and sheets go through RunModal (modal.h): in a scripted run the
// script gets the dialog, sets its controls by id and presses a button; otherwise
// a nested loop runs until EndDialog. Keyboard navigation (Tab, arrows in groups,
// Enter for the default button, Esc for Cancel, Alt+mnemonic) comes after the
// dialog's own pre-translation: override PreTranslateMessage and call the base.
//
// Controls send WM_COMMAND / WM_NOTIFY with their id; Enter and Esc become IDOK and
// IDCANCEL commands, which call OnOK and OnCancel (a dialog may override them to do
// nothing). WM_CLOSE is Cancel.
//
// A dialog with WS_CAPTION has a title row drawn by us (window.h's non-client
// area): WM_NCPAINT, WM_NCHITTEST, WM_NCACTIVATE and the WM_NC* mouse messages come
// to the dialog as to any window, so a subclass can paint buttons into the title
// through GetWindowDC after the default painting.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/control.h"
#include "platform/ctl_basic.h"
#include "platform/gdi.h"
#include "platform/modal.h"
#include "platform/notify.h"
#include "platform/window.h"

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;

// Answer of WM_GETDLGCODE-free queries and DM_GETDEFID.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// Property sheet buttons (PressButton) and the Apply button's id.
inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr UINT ID_APPLY_NOW = 0x3021;

namespace plat {

class PropertySheet;

// Kinds of the dialog description: the registered class names.
namespace kind {
inline constexpr const char* Static = "Static";
inline constexpr const char* Edit = "Edit";
inline constexpr const char* Button = "Button";
inline constexpr const char* ComboBox = "ComboBox";
inline constexpr const char* ListBox = "ListBox";
inline constexpr const char* UpDown = "msctls_updown32";
inline constexpr const char* Progress = "msctls_progress32";
inline constexpr const char* Slider = "msctls_trackbar32";
inline constexpr const char* ListView = "SysListView32";
inline constexpr const char* TreeView = "SysTreeView32";
inline constexpr const char* Tab = "SysTabControl32";
inline constexpr const char* DateTime = "SysDateTimePick32";
inline constexpr const char* RichEdit = "RichEdit20A";
inline constexpr const char* Tooltip = "tooltips_class32";
}  // namespace kind

// One control of a dialog.
struct DialogItem {
    std::string kind;  // registered class name (kind::...)
    UINT id = 0;
    std::string text;
    DWORD style = 0;  // WS_CHILD and WS_VISIBLE are added (clear visibility with `hidden`)
    Rect place;       // pixels, or dialog units when the description says so
    DWORD exStyle = 0;
    bool hidden = false;
    // Creates the control as an object of a subclass of ours; the object must not
    // be created yet. It stays the caller's (not deleted with the window).
    Control* object = nullptr;
};

// The description of a dialog.
struct DialogTemplate {
    std::string caption;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    Size size;                  // of the client area
    std::optional<Point> pos;   // screen (or parent client for a child); none: centred on the owner
    std::string fontFace = "宋体";
    int fontPoint = 9;
    bool dialogUnits = false;   // sizes and places in dialog units of the font
    std::vector<DialogItem> items;

    DialogItem& Add(std::string_view kindName, UINT id, std::string_view text, DWORD style, const Rect& place,
                    DWORD exStyle = 0);
    // The common kinds with their usual styles (style adds to them).
    DialogItem& AddStatic(UINT id, std::string_view text, const Rect& place, DWORD style = 0);
    DialogItem& AddEdit(UINT id, const Rect& place, DWORD style = 0);
    DialogItem& AddButton(UINT id, std::string_view text, const Rect& place, DWORD style = 0);
    DialogItem& AddDefButton(UINT id, std::string_view text, const Rect& place, DWORD style = 0);
    DialogItem& AddCheck(UINT id, std::string_view text, const Rect& place, DWORD style = 0);
    // firstOfGroup starts a new group (WS_GROUP | WS_TABSTOP).
    DialogItem& AddRadio(UINT id, std::string_view text, const Rect& place, bool firstOfGroup, DWORD style = 0);
    DialogItem& AddGroupBox(UINT id, std::string_view text, const Rect& place, DWORD style = 0);
    // place's height is the dropped height.
    DialogItem& AddCombo(UINT id, const Rect& place, DWORD style = CBS_DROPDOWNLIST);
    DialogItem& AddList(UINT id, const Rect& place, DWORD style = 0);
    DialogItem& AddUpDown(UINT id, const Rect& place, DWORD style = 0);
    DialogItem& AddProgress(UINT id, const Rect& place, DWORD style = 0);
    DialogItem& AddSlider(UINT id, const Rect& place, DWORD style = 0);
    // OK and Cancel at the bottom right of the client area.
    void AddOkCancel(std::string_view okText = "确定", std::string_view cancelText = "取消");
};

// Places controls in rows from the top left: a cursor moves down row by row.
class DialogLayout {
public:
    explicit DialogLayout(int width, int margin = 10, int gap = 6);
    // A row of the given height; widths of 0 share what the fixed ones leave.
    std::vector<Rect> Row(int height, std::initializer_list<int> widths);
    Rect Row(int height) { return Row(height, {0})[0]; }
    // A row of buttons of one size aligned to the right edge.
    std::vector<Rect> RightButtons(int count, int width, int height);
    void Space(int dy) { y_ += dy; }
    int Y() const { return y_; }
    int InnerWidth() const { return width_ - 2 * margin_; }
    // The client size that holds everything placed so far.
    Size ClientSize() const { return Size{width_, y_ - gap_ + margin_}; }

private:
    int width_, margin_, gap_, y_;
};

class Dialog : public Window {
    PLAT_DECLARE_DYNAMIC(Dialog)
public:
    Dialog();
    explicit Dialog(DialogTemplate tpl, Window* parent = nullptr);
    ~Dialog() override;

    DialogTemplate& Template() { return tpl_; }
    void SetTemplate(DialogTemplate tpl) { tpl_ = std::move(tpl); }
    void SetParentWindow(Window* parent) { parentWnd_ = parent; }

    // Modal: creates, shows, runs (or is scripted), destroys; answers EndDialog's
    // value, -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    // Modeless (shown when the style has WS_VISIBLE); destroy it with DestroyWindow.
    bool CreateModeless(Window* parent = nullptr);
    // As a child window of parent (DS_CONTROL pages, dialog bars).
    bool CreateAsChild(Window* parent, Point at);
    void EndDialog(INT_PTR result);
    bool IsModal() const { return modal_; }
    bool IsEnded() const { return ended_; }
    INT_PTR Result() const { return result_; }

    // ---- Controls by id ----
    Control* Ctl(UINT id) const { return AsControl(GetDlgItem(id)); }
    template <class T>
    T* ItemAs(UINT id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    std::string GetItemText(UINT id) const;
    bool SetItemText(UINT id, std::string_view text);
    // The text as a number; *ok false (and 0) when it is none.
    int GetItemInt(UINT id, bool* ok = nullptr, bool isSigned = true) const;
    bool SetItemInt(UINT id, int value, bool isSigned = true);
    int IsChecked(UINT id) const;  // BST_*
    bool CheckItem(UINT id, int state);
    // Checks `checked` and clears the other radio buttons first..last.
    bool CheckRadio(UINT first, UINT last, UINT checked);
    UINT GetCheckedRadio(UINT first, UINT last) const;  // 0 when none
    bool EnableItem(UINT id, bool enable = true);
    bool IsItemEnabled(UINT id) const;
    bool ShowItem(UINT id, bool show = true);
    bool IsItemVisible(UINT id) const;
    bool FocusItem(UINT id);
    int GetItemSel(UINT id) const;
    bool SetItemSel(UINT id, int index);  // no notification, as a program's change
    int AddItemString(UINT id, std::string_view text, LPARAM data = 0);
    int ItemCount(UINT id) const;
    std::string ItemString(UINT id, int index) const;
    LPARAM ItemData(UINT id, int index) const;
    bool SetItemData(UINT id, int index, LPARAM data);
    void ClearItems(UINT id);
    // As a user would: a click (auto check boxes and radios change, BN_CLICKED), and
    // picking an item of a list or combo box (selection, then its notification).
    bool ClickItem(UINT id);
    bool PickItem(UINT id, int index);

    // ---- Default button and navigation ----
    void SetDefID(UINT id);
    UINT GetDefID() const { return defId_; }
    void NextDlgCtrl();
    void PrevDlgCtrl();
    // Focus to a control; an edit gets its whole text selected.
    void GotoDlgCtrl(Window* ctl);
    // The next (or previous) tab stop after ctl, round the dialog; null when none.
    Window* GetNextDlgTabItem(Window* ctl, bool previous = false) const;
    Window* GetNextDlgGroupItem(Window* ctl, bool previous = false) const;
    // Keyboard navigation; true when the message was taken.
    bool IsDialogMessage(Msg& msg);

    // ---- Handlers without a subclass (tried before OnCommand / OnNotify's own) ----
    void OnCommandId(UINT id, UINT code, std::function<void()> fn);
    void OnNotifyId(UINT id, UINT code, std::function<LRESULT(NmHdr&)> fn);

    // ---- Font and units ----
    const Font* DialogFont() const { return &font_; }
    Size BaseUnits() const;
    Rect MapDialogRect(const Rect& dlu) const;

    // The title row in window coordinates (empty without WS_CAPTION), and the close box.
    Rect CaptionRect() const;
    Rect CloseBoxRect() const;

protected:
    // After the controls exist; TRUE sets the focus to the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // WM_CTLCOLOR* from the controls (ctlType CTLCOLOR_*) and CTLCOLOR_DLG for the
    // dialog's own background; null leaves the colours to the control.
    virtual Brush* OnCtlColor(Dc& dc, Window* ctl, UINT ctlType);
    // Owner draw of the controls; FALSE lets the control draw itself.
    virtual BOOL OnDrawItem(UINT id, DrawItemStruct& dis);
    virtual BOOL OnMeasureItem(UINT id, MeasureItemStruct& mis);

    bool PreTranslateMessage(Msg& msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnClose() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnActivate(UINT state, Window* other, BOOL minimized) override;

    // The kind RunModal records (dialogs, property sheets).
    ModalKind modalKind_ = ModalKind::Dialog;
    // Builds the window and its controls and sends WM_INITDIALOG.
    bool CreateDialogWindow(Window* parentOrOwner, bool child);
    virtual void OnDialogWindowCreated() {}

private:
    std::vector<Window*> TabOrder() const;
    void CollectTabOrder(const Window* w, std::vector<Window*>& out) const;
    Window* DirectChildOf(Window* w) const;
    bool IsDefaultCandidate(Window* w) const;
    bool Mnemonic(char32_t ch);

    DialogTemplate tpl_;
    Window* parentWnd_ = nullptr;
    Font font_;
    bool modal_ = false;
    bool ended_ = false;
    INT_PTR result_ = IDCANCEL;
    UINT defId_ = IDOK;
    HWND lastFocus_ = nullptr;
    bool eatChar_ = false;
    std::map<std::pair<UINT, UINT>, std::function<void()>> commands_;
    std::map<std::pair<UINT, UINT>, std::function<LRESULT(NmHdr&)>> notifies_;
};

// ---------------------------------------------------------------------------
// Property sheets.

class PropertyPage : public Dialog {
    PLAT_DECLARE_DYNAMIC(PropertyPage)
public:
    PropertyPage();
    // The template's caption is the tab's title; its size the page's.
    explicit PropertyPage(DialogTemplate tpl);
    const std::string& Title() const { return title_; }
    // A changed page enables the sheet's Apply button.
    void SetModified(bool changed = true);
    bool IsModified() const { return modified_; }
    PropertySheet* GetSheet() const { return sheet_; }

    // The page's part of the sheet's buttons (the sheet calls them).
    virtual BOOL OnSetActive();   // TRUE
    virtual BOOL OnKillActive();  // FALSE keeps the page (and the sheet) open
    virtual BOOL OnApply();       // OnOK, then not modified; FALSE keeps the sheet open
    virtual void OnReset();       // OnCancel
    // Page OK and Cancel: a page's own, they do not end anything.
    void OnOK() override;
    void OnCancel() override;

private:
    friend class PropertySheet;
    PropertySheet* sheet_ = nullptr;
    std::string title_;
    bool modified_ = false;
};

class PropertySheet : public Dialog {
    PLAT_DECLARE_DYNAMIC(PropertySheet)
public:
    explicit PropertySheet(std::string caption, Window* parent = nullptr, int startPage = 0);
    ~PropertySheet() override;

    // Pages stay the caller's; they are created when first shown.
    void AddPage(PropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* GetPage(int index) const;
    PropertyPage* GetActivePage() const { return GetPage(active_); }
    int GetActiveIndex() const { return active_; }
    // Leaves the current page (if it lets go) and shows another.
    bool SetActivePage(int index);
    bool SetActivePage(PropertyPage* page);
    void SetStartPage(int index) { start_ = index; }
    // With an Apply button (off by default).
    void ShowApplyButton(bool show) { apply_ = show; }
    bool PressButton(int button);  // PSBTN_*
    // The page area and the tab of a page (client coordinates).
    Rect PageRect() const;
    Rect TabRect(int index) const;
    // Called by pages when their modified state changes.
    void PageChanged();

    INT_PTR DoModal() override;
    bool Create(Window* parent = nullptr);  // modeless

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    bool PreTranslateMessage(Msg& msg) override;

private:
    void BuildTemplate();
    bool ShowPage(int index);
    bool ApplyAll();

    std::vector<PropertyPage*> pages_;
    int active_ = -1;
    int start_ = 0;
    bool apply_ = false;
    int tabHeight_ = 22;
};

}  // namespace plat
