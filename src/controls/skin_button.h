#pragma once
// A flat owner-drawn push button with an icon and an optional caption: a thin
// raised border while the mouse is over it, sunken while pressed, over a
// snapshot of the parent's background or a plain colour. Clicks reach the
// parent as ordinary BN_CLICKED notifications.
#include "platform/bitmap.h"
#include "platform/ctl_basic.h"
#include "platform/resources.h"

class SkinButton : public plat::Button {
public:
    SkinButton();
    ~SkinButton() override;

    // Icons from the current resource module; iconOut 0 means none.
    int SetIconIds(const plat::ResId& iconIn, const plat::ResId& iconOut = plat::ResId());
    // 0 on success; 1 (and no icons) when an icon given cannot be read.
    int SetIcons(const plat::Icon& in, const plat::Icon& out = plat::Icon());
    int SetDefaultColors(BOOL repaint = TRUE);
    int SetDrawBorder(BOOL draw, BOOL repaint = TRUE);
    void SetDrawTransparent(BOOL on) { drawTransparent_ = on; }
    void SetColors(COLORREF bgIn, COLORREF textIn, COLORREF bgOut, COLORREF textOut, COLORREF bgFocus,
                   COLORREF textFocus);

    BOOL IsMouseOver() const { return mouseOver_; }
    BOOL IsDefault() const { return default_; }
    // Drops the parent snapshot (it is taken again at the next paint).
    void DropSnapshot() { snapshot_.DeleteObject(); }

protected:
    virtual void OnDrawBackground(plat::Dc* dc, const plat::Rect* r);
    virtual void OnDrawBorder(plat::Dc* dc, const plat::Rect* r);

    void DrawItem(plat::DrawItemStruct& dis) override;
    int OnCreate(plat::CreateParams& cp) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    plat::Brush* OnReflectCtlColor(plat::Dc& dc, UINT ctlType) override;
    bool OnReflectCommand(UINT code) override;

private:
    enum Colour { kBgIn, kTextIn, kBgOut, kTextOut, kBgFocus, kTextFocus, kColours };
    void CancelHover();
    void TakeSnapshot();

    BOOL flat_ = TRUE;
    BOOL mouseOver_ = FALSE;
    BOOL drawTransparent_ = TRUE;
    BOOL pressed_ = FALSE, focused_ = FALSE, disabled_ = FALSE;
    BOOL default_ = FALSE;
    BOOL drawBorder_ = TRUE;
    COLORREF colours_[kColours] = {};
    plat::Bitmap snapshot_;
    plat::Icon iconIn_, iconOut_;
};
