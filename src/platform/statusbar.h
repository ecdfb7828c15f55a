#pragma once
// The status bar of a frame: a row of panes with texts, fixed widths and
// stretching panes, along the bottom of the frame; its height can change at run
// time (the frame lays out again).
#include <string>
#include <string_view>
#include <vector>

#include "platform/controlbar.h"
#include "platform/gdi.h"

// Pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_OWNERDRAW = 0x1000;
inline constexpr UINT SBPS_DISABLED = 0x4000;
inline constexpr UINT SBPS_STRETCH = 0x8000;
// A pane id that names no command (texts set by the program).
inline constexpr UINT ID_SEPARATOR = 0;
// The message form of SetMinHeight (wParam the height).
inline constexpr UINT SB_SETMINHEIGHT = 0x408;

namespace plat {

class StatusBar : public ControlBar {
    PLAT_DECLARE_DYNCREATE(StatusBar)
public:
    StatusBar();

    bool Create(Window* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = IDW_STATUS_BAR);
    // One pane per id; every pane starts with the width of its text (100 pixels
    // when empty) and no text.
    bool SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(panes_.size()); }
    int CommandToIndex(UINT id) const;  // -1 when no pane has it
    UINT GetItemID(int index) const;
    bool GetItemRect(int index, Rect* r) const;  // client coordinates

    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    bool SetPaneText(int index, std::string_view text, bool update = true);
    std::string GetPaneText(int index) const;
    // Pane text colour (CLR_DEFAULT: the window text colour).
    void SetPaneTextColor(int index, COLORREF c);

    // Height: at least minHeight, at least what the font needs. A change lays the
    // frame out again.
    void SetMinHeight(int cy);
    int GetMinHeight() const { return minHeight_; }
    int GetHeight() const;
    void SetBorders(int left, int top, int right, int bottom);
    void SetFont(const Font* font);

    Size CalcFixedLayout(BOOL stretch, BOOL horz) override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 100;
        std::string text;
        COLORREF color = CLR_DEFAULT;
    };
    std::vector<Rect> PaneRects() const;
    void RelayoutFrame();

    std::vector<Pane> panes_;
    int minHeight_ = 19;
    Rect borders_{0, 2, 0, 0};
    Font font_;
};

}  // namespace plat
