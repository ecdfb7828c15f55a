#pragma once
// Control bars of a frame: bars that dock at one of the four edges of the frame
// (inside the frame's dock bar for that edge) or float in a small frame of their
// own, show and hide, keep their size while hidden or moved, and bars that lie over
// the document area (auto-hide) without taking room from it.
//
// Layout: the frame sends WM_SIZEPARENT to each of its direct children in creation
// order with the rectangle still free; every visible, aligned bar takes its
// thickness from that edge of the rectangle and moves itself there. What is left
// goes to the document area (the child with id IDW_PANE_FIRST).
#include <memory>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

// ---- Bar styles (low 16 bits, plus the gripper) ----
inline constexpr DWORD CBRS_FLOATING = 0x0001;
inline constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
inline constexpr DWORD CBRS_BORDER_3D = 0x0080;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
inline constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;
inline constexpr DWORD CBRS_NOALIGN = 0;
inline constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr DWORD CBRS_ALL = 0x0040FFFF;

// ---- Layout modes of CalcDynamicLayout ----
inline constexpr DWORD LM_STRETCH = 0x01;
inline constexpr DWORD LM_HORZ = 0x02;
inline constexpr DWORD LM_MRUWIDTH = 0x04;
inline constexpr DWORD LM_HORZDOCK = 0x08;
inline constexpr DWORD LM_VERTDOCK = 0x10;
inline constexpr DWORD LM_LENGTHY = 0x20;
inline constexpr DWORD LM_COMMIT = 0x40;

// ---- Well-known child ids of a frame ----
inline constexpr UINT IDW_TOOLBAR = 0xE800;
inline constexpr UINT IDW_STATUS_BAR = 0xE801;
inline constexpr UINT IDW_DOCKBAR_TOP = 0xE81B;
inline constexpr UINT IDW_DOCKBAR_LEFT = 0xE81C;
inline constexpr UINT IDW_DOCKBAR_RIGHT = 0xE81D;
inline constexpr UINT IDW_DOCKBAR_BOTTOM = 0xE81E;
inline constexpr UINT IDW_DOCKBAR_FLOAT = 0xE81F;
inline constexpr UINT IDW_PANE_FIRST = 0xE900;

// The frame's layout pass: lParam points at a SizeParentLayout.
inline constexpr UINT WM_SIZEPARENT = 0x0361;

namespace plat {

class FrameWnd;
class DockBar;
class Dialog;
struct DialogTemplate;

struct SizeParentLayout {
    Rect free;          // still free, frame client coordinates
    Size total;         // room the bars took so far
    bool stretch = true;
    bool move = true;   // false: measure only
};

class ControlBar : public Window {
    PLAT_DECLARE_DYNAMIC(ControlBar)
public:
    ControlBar();
    ~ControlBar() override;

    DWORD GetBarStyle() const { return barStyle_; }
    void SetBarStyle(DWORD style);
    // Sides the bar may dock at (CBRS_ALIGN_*); 0 = it only floats.
    void EnableDocking(DWORD align) { dockAllowed_ = align & CBRS_ALIGN_ANY; }
    DWORD GetEnabledAlignment() const { return dockAllowed_; }

    // The size the bar asks for. horz: docked at top or bottom (or floating in a
    // row); stretch: across the whole frame.
    virtual Size CalcFixedLayout(BOOL stretch, BOOL horz);
    virtual Size CalcDynamicLayout(int length, DWORD mode);
    // Size kept for each placement: docked at top or bottom (cy counts), docked
    // left or right (cx counts), floating (both).
    void SetDockedHeight(int cy) { horzSize_.cy = cy; }
    void SetDockedWidth(int cx) { vertSize_.cx = cx; }
    void SetFloatingSize(Size s) { floatSize_ = s; }
    int GetDockedHeight() const { return horzSize_.cy; }
    int GetDockedWidth() const { return vertSize_.cx; }
    Size GetFloatingSize() const { return floatSize_; }

    // Where the bar is: the id of its dock bar (IDW_DOCKBAR_*), 0 when it floats
    // or sits in the frame directly.
    UINT GetDockBarId() const;
    DockBar* GetDockBar() const;
    bool IsFloating() const;
    bool IsHorzDocked() const;
    bool IsVertDocked() const;
    // Shown (for a floating bar: its small frame shown too).
    bool IsVisible() const;
    // The frame the bar belongs to (also while it floats).
    FrameWnd* GetDockingFrame() const;
    void SetDockingFrame(FrameWnd* f) { frame_ = f; }

    // Auto-hide: lies over the document area without taking room from it.
    void SetOverlay(bool on) { overlay_ = on; }
    bool IsOverlay() const { return overlay_; }

    // Asked by the frame before the bar shows, and on idle (command states).
    virtual void OnUpdateCmdUI(FrameWnd* target, bool disableIfNoHandler);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    // The frame's layout pass; the default takes the bar's thickness from its edge.
    virtual void OnSizeParent(SizeParentLayout& layout);
    // The frame, or the control that is not a bar itself, gets the commands.
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    // Draws the borders named by the bar style inside r and shrinks r by them.
    void DrawBorders(Dc& dc, Rect& r);
    Rect BorderInsets() const;

    DWORD barStyle_ = 0;
    DWORD dockAllowed_ = 0;
    Size horzSize_{200, 200};
    Size vertSize_{200, 200};
    Size floatSize_{200, 200};
    bool overlay_ = false;
    FrameWnd* frame_ = nullptr;
};

// The holder of the bars docked at one edge. Its bars are stacked away from the
// edge in the order they were docked (one bar per row).
class DockBar : public ControlBar {
    PLAT_DECLARE_DYNAMIC(DockBar)
public:
    DockBar() = default;
    // id: IDW_DOCKBAR_*; the alignment follows from it.
    bool Create(FrameWnd* frame, UINT id);
    static DWORD AlignOf(UINT dockBarId);
    static bool IsDockBarId(UINT id) { return id >= IDW_DOCKBAR_TOP && id <= IDW_DOCKBAR_BOTTOM; }

    void Dock(ControlBar* bar, int row = -1);  // -1: after the others
    void Remove(ControlBar* bar);
    const std::vector<ControlBar*>& Bars() const { return bars_; }
    int VisibleCount() const;
    bool HasOverlay() const;

    Size CalcFixedLayout(BOOL stretch, BOOL horz) override;

protected:
    void OnSizeParent(SizeParentLayout& layout) override;
    void OnPaint() override;
    void OnDestroy() override;

private:
    std::vector<ControlBar*> bars_;
};

// The small top-level frame of a floating bar: a tool caption with a close box
// that hides the bar.
class MiniDockFrame : public Window {
    PLAT_DECLARE_DYNAMIC(MiniDockFrame)
public:
    bool Create(FrameWnd* owner, ControlBar* bar, Point screen);
    ControlBar* Bar() const { return bar_; }
    void Release() { bar_ = nullptr; }
    void FitToBar();

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void OnNcLButtonDown(UINT hit, Point p) override;
    void PostNcDestroy() override { delete this; }

private:
    ControlBar* bar_ = nullptr;
};

// A bar whose controls come from a dialog description (dialog.h). The controls
// live in a child dialog filling the bar and are reached by id through Controls();
// their commands and notifications go to the frame. The bar keeps the size the
// description gives (its height docked at the top or bottom, its width at the sides).
class DialogBar : public ControlBar {
    PLAT_DECLARE_DYNAMIC(DialogBar)
public:
    DialogBar();
    ~DialogBar() override;

    // style: WS_* and CBRS_* (the alignment); the template's style and place are
    // replaced by those of a child filling the bar.
    bool Create(Window* parent, const DialogTemplate& tpl, DWORD style, UINT id);
    Dialog& Controls() { return *dialog_; }
    Window* GetItem(UINT id) const;

    Size CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(FrameWnd* target, bool disableIfNoHandler) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    std::unique_ptr<Dialog> dialog_;
    Size size_;
};

}  // namespace plat
