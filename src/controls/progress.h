#pragma once
// Progress displays: a bar painted as a banded colour gradient that can write its
// percentage, and a small popup with a message, such a bar and a cancel button
// that long calculations show and poll.
#include <cstdarg>
#include <memory>
#include <string>

#include "platform/ctl_basic.h"
#include "platform/dc.h"
#include "platform/window.h"

#if defined(__GNUC__)
#define QOVA_PROGRESS_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QOVA_PROGRESS_PRINTF(fmt, args)
#endif

// Paints into an off-screen bitmap of the target's clip box and copies it back
// when it goes out of scope.
class MemoryDC {
public:
    explicit MemoryDC(plat::Dc& target);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    plat::Dc& dc() { return mem_ ? *mem_ : target_; }

private:
    plat::Dc& target_;
    plat::Rect box_;
    plat::Bitmap bmp_;
    std::unique_ptr<plat::Dc> mem_;
};

class PercentProgressCtrl : public plat::Progress {
public:
    PercentProgressCtrl();
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper);
    void SetPos(int pos);
    void SetStep(int step);
    void StepIt();
    int GetPos() const { return position_; }
    void ShowPercentage(bool on) { showPercent_ = on; }
    void SetColors(COLORREF from, COLORREF to) { from_ = from; to_ = to; }
    void SetTextColor(COLORREF c) { text_ = c; }

    // Steps of the gradient: the largest channel difference of the two colours.
    static int GradientSteps(COLORREF from, COLORREF to);
    void PaintTo(plat::Dc& dc);

protected:
    void OnPaint() override;

private:
    int lower_ = 0, upper_ = 100, step_ = 10, position_ = 0;
    COLORREF from_ = 0xFF4080, to_ = 0x8000FF;
    COLORREF back_;
    COLORREF text_ = RGB(255, 255, 255);
    bool showPercent_ = false;
};

class CCancelProgressWnd : public plat::Window {
public:
    static constexpr UINT kCancelId = 10;
    static constexpr UINT kMessageId = 11;
    static constexpr UINT kBarId = 501;

    CCancelProgressWnd(plat::Window* parent, const char* title, BOOL smooth = FALSE);
    ~CCancelProgressWnd() override;

    BOOL Create(plat::Window* parent, const char* title, BOOL smooth);
    BOOL GoModal(const char* title = "Progress", BOOL smooth = FALSE);
    void SetRange(int lower, int upper, int step = 1);
    int SetStep(int step);
    int SetPos(int pos);
    int StepIt();
    void SetText(const char* format, ...) QOVA_PROGRESS_PRINTF(2, 3);
    void PumpMessages(BOOL escapeCancels = TRUE);
    void Cancel();
    bool IsCancelled() const { return cancelled != FALSE; }

    BOOL cancelled = FALSE;

    PercentProgressCtrl& Bar() { return bar_; }
    plat::Button& CancelButton() { return button_; }

protected:
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    void LayoutWindow(int lines, int width);
    void Show(bool show);

    BOOL modal_ = FALSE;
    int position_ = 0;
    int lastPercent_ = -1;
    int step_ = 1, upper_ = 100, lower_ = 0;
    int lines_ = 2;
    plat::Static message_;
    PercentProgressCtrl bar_;
    plat::Button button_;
    std::string title_ = "Progress";
    plat::Font font_;
    plat::Window* main_ = nullptr;
};
