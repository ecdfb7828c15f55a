#pragma once
// Small owner-drawn buttons and an owner-drawn list box:
//  - CMyButton: the icon caption buttons of the dockable bars; flat, raised while
//    hovered (all of them share one hot flag), sunken while pressed;
//  - CFlatHoverButton: a flat text button with a 1-pixel border, a hover colour
//    and a selected state;
//  - IconButton: a 16 x 16 icon centred, hover and disabled colours, optional frame;
//  - ColorSwatchButton: a rectangle filled with a colour;
//  - ColorListBox: rows in one of six text colours by item data, the selection in
//    yellow on navy.
// The buttons need BS_OWNERDRAW from their creator.
#include "platform/bitmap.h"
#include "platform/ctl_basic.h"
#include "platform/gdi.h"

class CMyButton : public plat::Button {
    PLAT_DECLARE_DYNCREATE(CMyButton)
public:
    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT kHoverMs = 10;

    CMyButton();
    ~CMyButton() override;

    // BM_SETIMAGE with IMAGE_ICON; the two numbers have no effect.
    virtual void SetIcon(const plat::Icon& icon, int, int);
    const plat::Icon& GetIcon() const { return icon_; }
    void SetFlat(BYTE flat) { flat_ = flat; }
    BYTE IsFlat() const { return flat_; }
    BYTE IsPressed() const { return pressed_; }
    // The one hot flag of all CMyButtons.
    static bool IsHot();
    static void ResetHot();

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void DrawItem(plat::DrawItemStruct& dis) override;
    void OnTimer(UINT_PTR id) override;

private:
    void DrawTheIcon(plat::Dc& dc);
    void EndHover();

    plat::Rect itemRect_;
    UINT itemState_ = 0;
    plat::Rect iconRect_;
    BYTE pressed_ = 0;
    BYTE flat_ = 1;
    plat::Icon icon_;
};

class CFlatHoverButton : public plat::Button {
public:
    CFlatHoverButton();
    ~CFlatHoverButton() override;

    void SetTextColor(COLORREF c);
    void SetFaceColor(COLORREF c);
    void SetHoverColor(COLORREF c);
    void SetSelectedTextColor(COLORREF c);
    void SetSelected(BYTE selected);
    void SetTextFont(const plat::Font* font) { font_ = font; }
    BYTE IsSelected() const { return selected_; }
    BYTE IsHover() const { return hover_; }
    // Border inset 2 on Windows 6 and later, else 1.
    BOOL HasWideBorder() const { return wideBorder_; }
    void SetWideBorder(BOOL wide) { wideBorder_ = wide; }

protected:
    void DrawItem(plat::DrawItemStruct& dis) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnMouseLeave() override;

private:
    void Repaint();

    BYTE hover_ = 0;
    BYTE selected_ = 0;
    COLORREF face_;
    COLORREF text_ = 0x000000;
    COLORREF hoverColour_;
    COLORREF selectedText_ = 0xFFFFFF;
    const plat::Font* font_ = nullptr;
    BOOL wideBorder_;
};

class IconButton : public plat::Button {
public:
    IconButton();
    ~IconButton() override;

    void SetIcon(const plat::Icon& icon);
    // The frame is drawn while set (and always while hovered).
    void SetSelected(BYTE frame);
    BYTE HasFrame() const { return frame_; }
    BYTE IsHover() const { return hover_; }
    void SetFaceColor(COLORREF c) { face_ = c; }
    void SetHoverColor(COLORREF c) { hoverColour_ = c; }
    void SetDisabledColor(COLORREF c) { disabledColour_ = c; }

protected:
    void DrawItem(plat::DrawItemStruct& dis) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnMouseLeave() override;
    void OnKillFocus(plat::Window* next) override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;

private:
    BYTE hover_ = 0;
    BYTE frame_ = 1;
    plat::Icon icon_;
    COLORREF face_;
    COLORREF hoverColour_ = 0xD6BDB5;
    COLORREF disabledColour_ = 0x848484;
};

class ColorSwatchButton : public plat::Button {
public:
    ColorSwatchButton();
    ~ColorSwatchButton() override;
    // Returns the previous colour; no repaint.
    COLORREF SetColor(COLORREF c);
    COLORREF GetColor() const { return colour_; }
    void Redraw() { Invalidate(); }

protected:
    void DrawItem(plat::DrawItemStruct& dis) override;

private:
    COLORREF colour_ = 0xFFFFFF;
};

class ColorListBox : public plat::ListBox {
public:
    static constexpr int kItemHeight = 19;
    static constexpr int kColours = 6;
    ColorListBox();
    ~ColorListBox() override;
    // The text colour of a row's item data (black outside 0..5).
    static COLORREF TextColorOf(LPARAM data);

protected:
    void MeasureItem(plat::MeasureItemStruct& mis) override;
    void DrawItem(plat::DrawItemStruct& dis) override;
};
