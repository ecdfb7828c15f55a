#pragma once
// The pop-up notifier: a skinned window that rises from the bottom right of the
// desktop, stays, and sinks again, driven by a window timer (so it runs in virtual
// time in tests).
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/window.h"

namespace plat {

class Notifier : public Window {
public:
    enum class State { Hidden, Appearing, Showing, Hiding };

    Notifier();
    ~Notifier() override;

    // On the desktop (a top-level tool window, hidden until shown); `owner` may be null.
    bool Create(Window* owner = nullptr);
    // The skin: the window takes the bitmap's size; pixels of `transparent`
    // (0xFFFFFFFF: none) are left in the window's background colour.
    bool SetSkin(const Bitmap& skin, COLORREF transparent = 0xFFFFFFFF);
    bool SetSkin(const ResId& bitmap, COLORREF transparent = 0xFFFFFFFF);
    // Face and size in tenths of a point; style bits: 1 bold, 2 italic, 4 underline.
    void SetTextFont(std::string_view face, int pointTenths, int normalStyle, int selectedStyle);
    void SetTextColor(COLORREF normal, COLORREF selected);
    void SetTextRect(const Rect& r);  // client coordinates of the skin
    // Shows text: grows in `appearMs` in steps of `step` pixels, stays `stayMs`,
    // shrinks in `hideMs`. Showing again while it shows restarts the stay.
    void Show(std::string_view text, DWORD appearMs = 500, DWORD stayMs = 3000, DWORD hideMs = 500, int step = 1);
    void Hide();  // at once

    State GetState() const { return state_; }
    const std::string& Text() const { return text_; }
    int VisibleHeight() const { return visible_; }  // pixels risen so far
    Size SkinSize() const { return skinSize_; }

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, Point p) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT flags, Point p) override;

private:
    void Place();
    void StartTimer(DWORD totalMs, int pixels);

    Bitmap skin_;
    Size skinSize_{200, 100};
    COLORREF transparent_ = 0xFFFFFFFF;
    Font fontNormal_;
    Font fontSelected_;
    COLORREF colorNormal_ = 0;
    COLORREF colorSelected_ = 0xC80000;
    Rect textRect_{10, 10, 190, 90};
    std::string text_;
    State state_ = State::Hidden;
    DWORD appearMs_ = 500, stayMs_ = 3000, hideMs_ = 500;
    int step_ = 1;
    int tickStep_ = 1;
    int visible_ = 0;
    bool hot_ = false;
};

}  // namespace plat
