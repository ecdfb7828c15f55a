#pragma once
// The two splashes of start-up: the bitmap splash window ("load.bmp" of the
// program folder) shown while the instrument store loads, until the first key
// or click, 20 seconds or the end of the main frame's start; and the logo
// splash dialog ("logo.gif") that closes itself after 1180 ms.
#include <string>

#include "platform/bitmap.h"
#include "platform/dialog.h"
#include "platform/window.h"

class SplashWnd : public plat::Window {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kShowMs = 20000;

    // Shows the splash when none is shown; a missing or unreadable "load.bmp"
    // shows nothing.
    static void Show(plat::Window* parent);
    // Destroys the shown splash and repaints the main window at once.
    static void Hide();
    // A key press or a mouse-button press while a splash is shown hides it and
    // is consumed (1); anything else answers 0. Runs first among the
    // application's pre-translation hooks while the splash is shown.
    static int FilterMessage(const plat::Msg& msg);

    ~SplashWnd() override;

protected:
    int OnCreate(plat::CreateParams& cp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnTimer(UINT_PTR id) override;
    void PostNcDestroy() override;

private:
    SplashWnd() = default;
    plat::Bitmap bitmap_;
    int hook_ = -1;
};

// The shown splash, null while none is.
extern SplashWnd* g_pSplashWnd;

// Hides the splash when one is shown (the end of the main frame's start).
void HideSplash();

// The logo splash dialog (no controls of its own): the image module's picture
// of imagePath, the dialog sized to it, closed by itself after 1180 ms.
class SplashDlg : public plat::Dialog {
public:
    static constexpr UINT_PTR kTimerId = 256;
    static constexpr UINT kShowMs = 1180;
    static constexpr UINT kPictureId = 0xFFFF;

    explicit SplashDlg(plat::Window* parent = nullptr);
    ~SplashDlg() override;

    std::string imagePath;
    plat::Window* Picture() const { return picture_; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;

private:
    plat::Window* picture_ = nullptr;
};
