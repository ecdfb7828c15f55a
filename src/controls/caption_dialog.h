#pragma once
// A dialog base with up to two buttons of its own in the title row, left of the
// system buttons: an image of a strip (normal, hover, pressed, disabled; a toggle
// has a second set for checked) and a short label. Clicks call a virtual operation.
#include <string>

#include "platform/bitmap.h"
#include "platform/dialog.h"
#include "platform/resources.h"

class CCaptionButtonDlg;

class CaptionButton {
public:
    CaptionButton() = default;
    virtual ~CaptionButton() = default;

    // The strip comes from the current resource module.
    void Create(const plat::ResId& bitmapId, int imageCount, COLORREF maskColour, BOOL toggle,
                CCaptionButtonDlg* owner, BOOL checked, const std::string& label);
    void SetState(int s);
    int GetState() const;        // the logical state 0..3
    int ImageIndex() const { return state_; }
    void SetChecked(BOOL checked);
    BOOL IsChecked() const { return checked_; }
    void SetVisible(BOOL visible);
    BOOL IsVisible() const { return visible_; }
    bool IsEnabled() const { return GetState() != 3; }
    const plat::Rect& GetRect() const { return rect_; }
    const std::string& Label() const { return label_; }
    bool IsCreated() const { return owner_ != nullptr; }
    // Button width for a label: 7 pixels per GBK byte plus SM_CXSIZE.
    static int WidthFor(const std::string& label);

private:
    friend class CCaptionButtonDlg;
    void Draw(plat::Dc& dc) const;

    CCaptionButtonDlg* owner_ = nullptr;
    plat::Rect rect_;
    int state_ = 0;
    BOOL checked_ = FALSE;
    BOOL pressed_ = FALSE;
    BOOL visible_ = FALSE;
    plat::ImageList images_;
    BOOL toggle_ = FALSE;
    std::string label_;
};

class CCaptionButtonDlg : public plat::Dialog {
public:
    static constexpr UINT_PTR kTimer1 = 254;
    static constexpr UINT_PTR kTimer2 = 253;

    explicit CCaptionButtonDlg(plat::DialogTemplate tpl, plat::Window* parent = nullptr);

    CaptionButton& Button1() { return button1_; }
    CaptionButton& Button2() { return button2_; }
    void DrawCaptionButtons();
    // Places the buttons in the title row (done on every WM_NCPAINT).
    void LayoutCaptionButtons();

protected:
    virtual void OnCaptionButton1() {}
    virtual void OnCaptionButton2() {}
    // Where derived dialogs call CaptionButton::Create.
    virtual void CreateCaptionButtons() {}

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    friend class CaptionButton;
    bool HasTitle() const { return (GetStyle() & WS_CAPTION) == WS_CAPTION; }
    plat::Point CursorInWindow() const;
    bool Active(const CaptionButton& b) const {
        return b.IsCreated() && b.visible_ && b.IsEnabled();
    }
    bool Under(const CaptionButton& b, plat::Point p) const { return Active(b) && b.rect_.Contains(p); }
    void RepaintCaption();

    BOOL inNcPaint_ = FALSE;
    CaptionButton button1_;
    CaptionButton button2_;
};
