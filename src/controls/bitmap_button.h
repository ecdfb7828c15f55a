#pragma once
// The skinned button of the frame chrome: a plain child window painted from a
// left cap, a right cap and a stretched middle per state, optionally shaped to
// the bitmaps' opaque pixels, with hover tracking on a 70 ms timer, a tooltip,
// and clicks posted to the parent with the button's id in lParam.
#include <array>
#include <string>

#include "platform/bitmap.h"
#include "platform/ctl_tooltip.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/window.h"

inline constexpr UINT UM_BITMAPBUTTON_ENTER = WM_USER + 1000;  // 0x7E8, posted to itself
inline constexpr UINT UM_BITMAPBUTTON_CLICK = WM_USER + 1001;  // 0x7E9
inline constexpr UINT UM_BITMAPBUTTON_DOWN = WM_USER + 1002;   // 0x7EA, every 50 ms while latched

class BitmapButton : public plat::Window {
public:
    enum Kind { kText = 0, kImage = 1, kTab = 2, kCheck = 3 };
    enum State { kNormal = 0, kHover = 1, kPressed = 2 };
    // Bitmap slots: left cap, right cap, middle for normal, pressed, hover.
    enum Slot { kLeft = 0, kRight = 1, kMiddle = 2 };
    static constexpr int kSlots = 9;
    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT_PTR kDownTimer = 2;
    static constexpr UINT kHoverMs = 70;
    static constexpr UINT kDownMs = 50;

    using PaintHook = void (*)(BitmapButton* button, plat::Dc* dc, plat::Rect client, int drawnState, BOOL focused);

    BitmapButton(UINT id, const char* text, int kind, UINT format, BOOL shaped, COLORREF transparent);
    BitmapButton();
    ~BitmapButton() override;

    void Init(UINT id, const char* text, int kind, UINT format, BOOL shaped, COLORREF transparent);
    // Creates the child window with the stored id and text.
    bool CreateButton(plat::Window* parent, const plat::Rect& rect, DWORD style = WS_CHILD | WS_VISIBLE);

    // Each replaces all nine bitmaps in slot order; an empty entry leaves its slot empty.
    void SetBitmaps(const std::array<UINT, kSlots>& ids);
    void SetBitmaps(const std::array<const char*, kSlots>& names);
    void SetBitmaps(const std::array<const plat::Bitmap*, kSlots>& bitmaps);
    void SetImage(const char* resourceName);
    void SetTextColors(COLORREF normal, COLORREF pressed, COLORREF hover);
    void SetFontStyles(int normal, int pressed, int hover);
    // -1 for pressed or hover takes the normal height.
    void SetFontHeights(int normal, int pressed, int hover);
    void SetTextOffsets(int nx, int ny, int px, int py, int hx, int hy);
    void SetFrameColors(COLORREF topLeft, COLORREF bottomRight);
    void SetTooltipText(const char* text);
    void SetPaintHook(PaintHook hook) { hook_ = hook; }
    void SetCheck(BOOL latched);
    // Not skinned: only the stored off-screen bitmap and the paint hook are drawn.
    void SetSkinned(BOOL on) { skinned_ = on; }
    plat::Bitmap& OffscreenBitmap() { return offscreen_; }

    UINT Id() const { return id_; }
    int ButtonKind() const { return kind_; }
    int State() const { return state_; }
    int DrawnState() const { return kind_ == kTab && latched_ ? kPressed : state_; }
    BOOL IsLatched() const { return latched_; }
    BOOL IsFocused() const { return focused_; }
    const std::string& Text() const { return text_; }
    const std::string& TooltipText() const { return tipText_; }
    int FontHeight(int state) const;  // by state (kNormal, kHover, kPressed)
    const plat::Bitmap& SlotBitmap(int slot) const { return bitmaps_[slot]; }
    plat::ToolTip& Tooltip() { return tip_; }

    bool PreTranslateMessage(plat::Msg& msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    int OnCreate(plat::CreateParams& cp) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(plat::Window* old) override;
    void OnKillFocus(plat::Window* next) override;

private:
    void SetState(int state);  // re-shapes and repaints
    void Reshape();
    void OnEnter();
    bool Inside(plat::Point client) const;
    void Notify(UINT msg);
    void DrawFace(plat::Dc& dc, const plat::Rect& rc);

    PaintHook hook_ = nullptr;
    UINT id_ = 0;
    BOOL hoverArmed_ = TRUE;
    BOOL mouseDown_ = FALSE;
    BOOL spaceDown_ = FALSE;
    std::array<plat::Bitmap, kSlots> bitmaps_;
    COLORREF textColours_[3] = {};
    int fontStyles_[3] = {};
    int fontHeights_[3] = {12, 12, 12};
    plat::Bitmap offscreen_;
    BOOL skinned_ = TRUE;
    plat::Bitmap image_;
    int kind_ = kText;
    int state_ = kNormal;
    plat::Rect client_;
    std::string text_;
    BOOL latched_ = FALSE;
    UINT format_ = 0;
    BOOL shaped_ = FALSE;
    COLORREF transparent_ = 0;
    std::string tipText_;
    plat::ToolTip tip_;
    BOOL focused_ = FALSE;
    int offsets_[6] = {};
    COLORREF frameColours_[2] = {0x808080, 0xFFFFFF};
};
