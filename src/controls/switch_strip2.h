#pragma once
// The small tab strip at the bottom of the tabbed side bar: up to 20 equally wide
// text tabs; a click on a tab other than the current one makes it current and is
// sent to the owner with the owner's message (wParam the tab). Three looks: plain
// grey, skinned (seven colours of the skin's "IDR_COLOR" text under the key
// "CMySwitchBar2") and a caption look that shows the frame's caption text instead
// of the tabs (IsSwitchBar2Caption). UI thread only.
#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

class CMySwitchBar2 : public plat::Window {
public:
    static constexpr int kMaxTabs = 20;
    static constexpr int kTextBytes = 48;  // GBK bytes of a tab text

    CMySwitchBar2();
    ~CMySwitchBar2() override;

    void SetNotify(HWND window, UINT message);
    void SetMinTabWidth(int width) { minTab_ = width; }
    void SetMaxTabWidth(int width) { maxTab_ = width; }
    // FALSE when 20 tabs exist; the text is cut to 48 bytes of GBK.
    BOOL AddItem(const char* text);
    // The later texts move up; the current index stays as it is.
    BOOL RemoveItem(int index);
    // A valid index becomes current, anything else makes it -1; repaints, sends nothing.
    void SetCurSel(int index);
    int GetCurSel() const { return current_; }
    int GetCount() const { return count_; }
    std::string GetItemText(int index) const;
    // Paints now.
    virtual void Redraw();

    // Tab width of the look in use, and the tab under a client x (-1 for none).
    int TabWidth() const;
    int HitTab(int x) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;
    void OnRButtonDown(UINT flags, plat::Point p) override;
    void OnRButtonDblClk(UINT flags, plat::Point p) override;

private:
    int PlainTabWidth() const;
    void Select(int x);
    void Paint(plat::Dc& dc, int cx, int cy);
    void PaintCaption(plat::Dc& dc, int cx, int cy);
    void PaintSkinned(plat::Dc& dc, int cx, int cy);
    void PaintPlain(plat::Dc& dc, int cx, int cy);

    HWND notify_ = nullptr;
    UINT message_ = 0;
    int minTab_ = 10;
    int maxTab_ = 100;
    int count_ = 0;
    int current_ = 0;
    plat::Brush brush_;
    std::string texts_[kMaxTabs];
};
