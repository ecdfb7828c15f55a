#pragma once
// Toolbars: a row (or rows) of buttons with images from three image lists (normal,
// hot under the pointer, disabled), check buttons, drop-down buttons that tell the
// owner TBN_DROPDOWN, a button table that can be replaced at run time, and a line
// break after every n-th button for toolbars that wrap into rows.
//
// A click sends WM_COMMAND(MAKEWPARAM(id, 0), toolbar) to the owner frame; a press
// on a drop-down button's arrow (or anywhere on a whole-drop-down button) sends
// WM_NOTIFY TBN_DROPDOWN with an NmToolbar (notify.h) instead.
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/controlbar.h"
#include "platform/notify.h"

// Button styles.
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;
inline constexpr BYTE TBSTYLE_SEP = 0x01;
inline constexpr BYTE TBSTYLE_CHECK = 0x02;
inline constexpr BYTE TBSTYLE_GROUP = 0x04;
inline constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
inline constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;
inline constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;
// Toolbar control styles (the window style's low word).
inline constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
inline constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;
inline constexpr DWORD TBSTYLE_LIST = 0x1000;
inline constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
inline constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
// Button states.
inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
inline constexpr BYTE TBSTATE_WRAP = 0x20;

// Image-list messages (lParam: const plat::ImageList*, copied; answers 1 when set).
inline constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
inline constexpr UINT TB_SETHOTIMAGELIST = WM_USER + 52;
inline constexpr UINT TB_SETDISABLEDIMAGELIST = WM_USER + 54;

// Answers of TBN_DROPDOWN.
inline constexpr LRESULT TBDDRET_DEFAULT = 0;
inline constexpr LRESULT TBDDRET_NODEFAULT = 1;
inline constexpr LRESULT TBDDRET_TREATPRESSED = 2;

namespace plat {

struct ToolButton {
    UINT id = 0;        // 0 for a separator
    int image = -1;     // index into the image lists; -1 none
    BYTE style = TBSTYLE_BUTTON;
    BYTE state = TBSTATE_ENABLED;
    std::string text;   // shown below (or, with TBSTYLE_LIST, beside) the image
    std::uintptr_t data = 0;
};

class ToolBar : public ControlBar {
    PLAT_DECLARE_DYNCREATE(ToolBar)
public:
    ToolBar();

    // ctrlStyle: TBSTYLE_* of the control; style: WS_* and CBRS_* of the bar.
    bool CreateEx(Window* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = IDW_TOOLBAR);
    DWORD GetToolBarStyle() const { return ctrlStyle_; }
    void SetToolBarStyle(DWORD s);
    void SetExtendedStyle(DWORD ex) { exCtrlStyle_ = ex; Changed(); }
    DWORD GetExtendedStyle() const { return exCtrlStyle_; }

    // Replaces the whole button table. From ids: 0 is a separator, every other id
    // takes the next image index.
    bool SetButtons(const UINT* ids, int count);
    bool SetButtons(const std::vector<ToolButton>& buttons);
    int GetCount() const { return static_cast<int>(buttons_.size()); }
    const ToolButton& GetButton(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    int CommandToIndex(UINT id) const;  // -1 when no button has it
    UINT GetItemID(int index) const;
    bool GetItemRect(int index, Rect* r) const;  // client coordinates; false for hidden ones
    int HitTest(Point client) const;             // index, -1 outside the buttons

    void SetButtonInfo(int index, UINT id, BYTE style, int image);
    BYTE GetButtonStyle(int index) const;
    void SetButtonStyle(int index, BYTE style);
    bool SetButtonText(int index, std::string_view text);
    std::string GetButtonText(int index) const;
    BYTE GetState(UINT id) const;  // 0 for an unknown id
    bool SetState(UINT id, BYTE state);
    bool CheckButton(UINT id, bool check);
    bool EnableButton(UINT id, bool enable);
    bool HideButton(UINT id, bool hide);
    bool IsButtonChecked(UINT id) const { return (GetState(id) & TBSTATE_CHECKED) != 0; }
    bool IsButtonEnabled(UINT id) const { return (GetState(id) & TBSTATE_ENABLED) != 0; }

    // Images (copied; the toolbar keeps its own). An empty list removes that look.
    void SetImageList(const ImageList& list);
    void SetHotImageList(const ImageList& list);
    void SetDisabledImageList(const ImageList& list);
    const ImageList& GetImageList() const { return normal_; }
    const ImageList& GetHotImageList() const { return hot_; }
    const ImageList& GetDisabledImageList() const { return disabled_; }
    // Button and image sizes; the button is at least the image plus 7 x 7.
    void SetSizes(Size button, Size image);
    Size GetButtonSize() const;
    // Room between the bar's edges and its buttons (2 on every side unless set).
    void SetBorders(int left, int top, int right, int bottom);
    Rect GetBorders() const { return pad_; }

    // A line break after every button whose 1-based position is a multiple of
    // columns (the others lose theirs); the frame lays out again.
    void SetColumns(int columns);
    int GetColumns() const { return columns_; }
    int GetRows() const;
    int GetHotItem() const { return hot_index_; }

    Size CalcFixedLayout(BOOL stretch, BOOL horz) override;
    // Floating: the rows as the wrap states make them.
    Size CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(FrameWnd* target, bool disableIfNoHandler) override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnLButtonUp(UINT flags, Point p) override;
    void OnLButtonDblClk(UINT flags, Point p) override;  // a second quick press is a press
    void OnMouseMove(UINT flags, Point p) override;
    void OnMouseLeave() override;
    void OnCaptureChanged(Window* next) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    std::vector<Rect> Layout(bool vertical, std::vector<int>* rowOf = nullptr) const;
    int ButtonWidth(const ToolButton& b) const;
    bool HasArrow(const ToolButton& b) const;
    void Changed();
    void SendClick(int index);
    void SendDropDown(int index);
    bool Vertical() const;

    std::vector<ToolButton> buttons_;
    std::vector<Rect> rects_;  // of the last layout
    DWORD ctrlStyle_ = TBSTYLE_FLAT;
    DWORD exCtrlStyle_ = 0;
    ImageList normal_;
    ImageList hot_;
    ImageList disabled_;
    Size button_{23, 22};
    Size image_{16, 15};
    Rect pad_{2, 2, 2, 2};
    int columns_ = 0;
    int hot_index_ = -1;
    int pressed_ = -1;
};

}  // namespace plat
