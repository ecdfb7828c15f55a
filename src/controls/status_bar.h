#pragma once
// The main frame's status bar: the status window along its bottom and, above it,
// up to two scrolling-information rows (the slow row on top, the fast row below)
// made by the marquee library, with an optional logo at their left.
#include <memory>

#include "controls/status_window.h"
#include "libs/marquee/marquee.h"
#include "platform/bitmap.h"
#include "platform/ctl_basic.h"
#include "platform/frame.h"
#include "platform/statusbar.h"

inline constexpr UINT UM_ROLLINFO_START = WM_USER + 6403;   // 0x1D03
inline constexpr UINT UM_ROLLINFO_UPDATE = WM_USER + 6404;  // 0x1D04: wParam 0 texts, 1 instruments
inline constexpr UINT UM_ROLLINFO_CLICK = WM_USER + 6405;   // 0x1D05, the fast row's notice
inline constexpr UINT kFastRowId = 7429, kSlowRowId = 7430, kFastCompanionId = 7431, kSlowCompanionId = 7432;
inline constexpr int kNewsRowHeight = 24;
inline constexpr int kMaxScrolledStocks = 50;

// 24 with the fast row open, plus 24 with the slow row open and supported.
int GetNewsRowsHeight();
// With the rows supported: the toggle on opens the rows, off closes them.
void ApplyNewsBarToggle();
// With the rows supported: the toggle follows the rows.
void UpdateNewsBarToggle();

// The row logo: a bitmap static whose mouse input belongs to the bar beneath it.
class StatusLogo : public plat::Static {
protected:
    LRESULT OnNcHitTest(plat::Point screen) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
};

class StatusBarEx : public plat::StatusBar {
public:
    static constexpr UINT kStatusWndId = 90;
    static constexpr UINT kLogoId = 180;

    StatusBarEx();
    ~StatusBarEx() override;

    // The frame's creation step: the bar at the bottom, one pane, no borders and the
    // minimum height of its rows. False when the bar could not be made.
    bool CreateBar(plat::Window* frame, UINT id = IDW_STATUS_BAR);
    // The minimum height the bar asks for with the present settings.
    static int WantedHeight();

    void InvalidateStatusWnd();
    void LayoutChildren();

    QOVA_StatusWnd* StatusWindow() const { return status_.get(); }
    marquee::Marquee* FastMarquee() const { return fast_; }
    marquee::Marquee* SlowMarquee() const { return slow_; }
    plat::Static* LogoControl() { return logo_.IsWindow() ? &logo_ : nullptr; }
    int LogoWidth() const { return logoWidth_; }
    // The logo bitmap the control shows now (null when none).
    const plat::Bitmap* ShownLogo() const { return shownLogo_; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;

private:
    bool MakeRow(marquee::Marquee*& row, int kind, UINT rowId, UINT companionId);
    bool RowShown(int row) const;
    void PlaceRows();
    void StartRows();
    void UpdateTexts();
    void UpdateStocks();
    marquee::Marquee* Row(int i) const { return i == 0 ? fast_ : slow_; }
    bool LogoLinkHit(plat::Point p) const;

    marquee::Marquee* fast_ = nullptr;
    marquee::Marquee* slow_ = nullptr;
    std::unique_ptr<QOVA_StatusWnd> status_;
    StatusLogo logo_;
    int logoWidth_ = 0;
    plat::Bitmap logo1_;
    plat::Bitmap logo2_;
    const plat::Bitmap* shownLogo_ = nullptr;
};
