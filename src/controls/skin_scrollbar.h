#pragma once
// The scroll bar of the terminal's own grids, trees and lists: a child window of
// class "QOVA_ScrollBar" painted in colours derived from the scheme background.
// Mouse only: an arrow click steps by one, a press anywhere in the track grabs the
// thumb; no keyboard, no page steps, no auto-repeat. Every position change made
// with the mouse is sent (SendMessage) to one window: wParam = position,
// lParam = the notify extra. Programmatic changes never notify.
#include "platform/window.h"

inline constexpr UINT UM_SCROLLBAR_HPOS = WM_USER + 1105;  // 0x851
inline constexpr UINT UM_SCROLLBAR_VPOS = WM_USER + 1106;  // 0x852
inline constexpr const char* kSkinScrollBarClass = "QOVA_ScrollBar";

class SkinScrollBar : public plat::Window {
public:
    enum Orientation { kVertical = 0, kHorizontal = 1 };
    enum Colour {
        kFrame, kBackStart, kBackEnd, kFaceStart, kFaceEnd, kLightEdge, kDarkEdge, kInnerFill, kGlyph, kGrip,
        kColours
    };

    SkinScrollBar();
    ~SkinScrollBar() override;

    // Child window of the class with WS_CHILD | WS_VISIBLE.
    bool CreateBar(plat::Window* parent, const plat::Rect& rect, UINT id);

    void SetNotify(int orientation, HWND target, UINT message, LPARAM extra);
    // Only the background is used; the other arguments are the owners' call shape.
    void SetSchemeColor(COLORREF, BOOL, COLORREF background, COLORREF);
    void SetRange(int min, int max, BOOL redraw);
    BOOL SetPos(int pos, BOOL redraw);
    int GetPos() const { return pos_; }
    int GetMin() const { return min_; }
    int GetCount() const { return count_; }
    void Redraw();

    // Layout values stored by the last paint or press.
    float PixelsPerStep() const { return pixelsPerStep_; }
    int ThumbLength() const { return thumbLength_; }
    plat::Rect ThumbRect() const { return thumb_; }
    bool IsDragging() const { return !idle_; }
    COLORREF GetColour(int which) const { return colours_[which]; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;

private:
    int Length() const;
    int Thickness() const;
    void DrawFace(plat::Dc& dc, const plat::Rect& r) const;
    void DrawChevron(plat::Dc& dc, const plat::Rect& r, int arrow) const;
    void DrawGrip(plat::Dc& dc, const plat::Rect& r) const;
    void MeasureForMouse();
    void ThumbUnderCursor(int along);
    void AfterMouse(int before);

    HWND target_ = nullptr;
    UINT message_ = 0;
    LPARAM extra_ = 0;
    int orientation_ = kVertical;
    bool idle_ = true;
    float pixelsPerStep_ = 0;
    int thumbLength_ = 0;
    plat::Rect thumb_;
    int pos_ = 0;
    int min_ = 0;
    int count_ = 1;
    COLORREF colours_[kColours] = {};
};
