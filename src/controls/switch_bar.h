/*
 * Keeps the tabs as records in one vector and their label colours in another, both read by item
 * index, so an index is good for both only while the vectors are equally long. Selection, hover,
 * first visible item and overflow are fields of the window, and their accessors hand them out as
 * stored, without computing or checking anything. Input arrives through WindowProc and
 * PreTranslateMessage, while creation, painting, erasing, the timer and the mouse leaving have
 * overrides of their own.
 */
#pragma once
// The general switch bar: a strip of self-drawn tabs in nine styles (0-8:
// horizontal and vertical, trapezoid, slanted and flat). A click posts the
// item's own message to the notify window; items that do not fit are reached by
// two 13-pixel scroll arrows, or in style 2 by a popup menu of the clipped items.
#include <string>
#include <vector>

#include "platform/ctl_tooltip.h"
#include "platform/gdi.h"
#include "platform/window.h"

inline constexpr const char* kSwitchBarClass = "QOVA_SwitchEx";
// Lies far outside the range of item indexes, so it cannot be mistaken for an item. Do not pass it
// to Item(): the cast to size_t would turn it into a huge index.
inline constexpr int kSwitchNoSelection = -999;

class QOVA_SwitchEx;

struct SwitchItem {
    plat::Rect label;
    plat::Rect tab;
    std::string text;
    std::string tooltip;
    BOOL dropDown = FALSE;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    BOOL alwaysFire = FALSE;
    BOOL indented = FALSE;
    BOOL clipped = FALSE;
};

// Colour 0 is black, a valid choice, so the colour value cannot show whether one was given; own is
// kept beside it for that and starts FALSE.
struct SwitchItemColor {
    COLORREF colour = 0;
    BOOL own = FALSE;
};

using SwitchDropDownHandler = void (*)(QOVA_SwitchEx* bar, plat::Window* mainWnd, int left, int top, int right,
                                       int bottom, UINT message, WPARAM wParam, LPARAM lParam);

class QOVA_SwitchEx : public plat::Window {
public:
    static constexpr int kArrowBox = 13;
    static constexpr UINT_PTR kLeaveTimer = 1;

    QOVA_SwitchEx(HWND notify, plat::Window* menuOwner);
    ~QOVA_SwitchEx() override;

    int SetSwitchBarStyle(int style);
    int Style() const { return style_; }
    // Creates the bar as a visible child of parent.
    bool CreateBar(plat::Window* parent, UINT id);

    int SetColors(COLORREF background, COLORREF selectedFill, COLORREF unselectedFill, COLORREF selectedHoverFill,
                  COLORREF frame, COLORREF defaultLabel, COLORREF selectedLabel, COLORREF hoverLabel,
                  COLORREF arrows, int fontHeight, const char* fontFace);
    void InsertItem(int index, const char* text, UINT message, WPARAM wParam, LPARAM lParam, BOOL dropDown,
                    BOOL alwaysFire, BOOL indented);
    void AddItemWithTip(int index, const char* text, const char* tip, UINT message, WPARAM wParam, LPARAM lParam,
                        BOOL dropDown = FALSE, BOOL alwaysFire = FALSE, BOOL indented = FALSE);
    int RemoveAllItems();
    void SetItemText(int index, const char* text, const char* tip);
    std::string GetItemText(int index) const;
    void SetItemTextColor(int index, COLORREF colour);
    void SetCurSel(int index);
    // 0 is also the index of the first item, so the value does not prove that an item exists;
    // compare it with ItemCount() before using it as an index.
    int GetCurSel() const { return current_; }
    int SetTabThickness(int thickness);
    void SetDropDownHandler(SwitchDropDownHandler handler) { dropDown_ = handler; }
    // Lays the items out for cx x cy, then places the window.
    bool SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    int RecalcLayout();
    BOOL PtInBar(plat::Point p) const;
    void Redraw();
    void DrawLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle, int penWidth);

    // State for owners and tests.
    int ItemCount() const { return static_cast<int>(items_.size()); }
    // Neither this nor ItemColour() checks the range: i must lie in 0 to ItemCount() - 1, and -1
    // would become a huge size_t. The reference points into the vector, so adding or removing
    // items can leave it dangling.
    const SwitchItem& Item(int i) const { return items_[static_cast<size_t>(i)]; }
    COLORREF ItemColour(int i) const { return itemColours_[static_cast<size_t>(i)].colour; }
    // Valid for 0 to 9, the ten slots of colours_, with no check. SetColors() takes nine colours,
    // so its parameters do not fill the array one for one.
    COLORREF Colour(int i) const { return colours_[i]; }
    const plat::Font& LabelFont() const { return font_; }
    int HoverIndex() const { return hover_; }
    int FirstVisible() const { return firstVisible_; }
    BOOL IsOverflowing() const { return overflow_; }
    int Gap() const { return gap_; }
    plat::Rect BackArrowBox() const { return backBox_; }
    plat::Rect ForwardArrowBox() const { return forwardBox_; }
    plat::ToolTip& Tooltip() { return tip_; }
    // The label of a vertical style as drawn: two GBK bytes a line.
    static std::string VerticalLabel(const std::string& text);

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    int OnCreate(plat::CreateParams& cp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseLeave() override;

private:
    // Splits the nine styles at 5: 0 to 4 run horizontally, 5 to 8 vertically. Code that places or
    // scrolls items needs this to know whether x or y is the running axis.
    bool Vertical() const { return style_ >= 5; }
    void MakeFont(int height, const char* face, int weight);
    void MakeBrushes();
    void Layout(int left, int top, int right, int bottom);
    int MeasureItems(plat::Dc& dc);
    void MoveAll(int delta);  // along the bar
    void RestoreAndScroll();
    int ScrollOffset() const;
    plat::Rect HitRect(const SwitchItem& it) const;
    void HandleMouseMove(plat::Point p);
    void HandleLButtonDown(plat::Point p);
    void FireCurrentItem();

    void DrawShaped(plat::Dc& dc);
    void DrawFlat(plat::Dc& dc);
    void DrawArrows(plat::Dc& dc);
    plat::Region TabShape(const SwitchItem& it) const;

    plat::ToolTip tip_;
    int style_ = 0;
    int current_ = 0;
    BOOL mouseOut_ = TRUE;
    std::vector<SwitchItem> items_;
    std::vector<SwitchItemColor> itemColours_;
    int thickness_ = 0;
    // A COLORREF holds blue, green and red from the high byte down, so 0x000080 is a dark red and
    // 0xC0C0C0 a light grey.
    COLORREF colours_[10] = {0, 0x000080, 0x808080, 0, 0xC0C0C0, 0x808080, 0, 0, 0x000080, 0x303030};
    HWND notify_ = nullptr;
    plat::Window* menuOwner_ = nullptr;
    SwitchDropDownHandler dropDown_ = nullptr;
    plat::Rect client_;
    plat::Rect backBox_;
    plat::Rect forwardBox_;
    plat::Region backArrow_;
    plat::Region forwardArrow_;
    plat::Font font_;
    plat::Brush unselectedBrush_, frameBrush_, selectedBrush_, selectedHoverBrush_, backgroundBrush_, arrowBrush_;
    int firstVisible_ = 0;
    int gap_ = 0;
    int scrollOffset_ = 0;
    BOOL overflow_ = FALSE;
    int hover_ = -1;
    std::vector<plat::Rect> savedLabels_;
    std::vector<plat::Rect> savedTabs_;
    int barLeft_ = 0, barTop_ = 0, barRight_ = 0, barBottom_ = 0;
};
