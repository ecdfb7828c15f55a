#pragma once
// A pie of coloured slices with their percentages, a legend at the right edge
// and an optional title; one slice can be pulled out, and dragging turns the pie.
// The window class "PIE_CHART_CTRL" creates one by name; a dialog can also make
// one of its static controls a pie (SubclassDlgItem).
#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/gdi.h"
#include "platform/window.h"

inline constexpr const char* kPieChartClass = "PIE_CHART_CTRL";

struct PieChartPiece {
    COLORREF fillColor = 0;
    COLORREF textColor = 0;
    plat::Brush brush;
    int span = 0;  // degrees
    std::string label;
};

class CPieChartCtrl : public plat::Control {
public:
    CPieChartCtrl();
    ~CPieChartCtrl() override;

    // Registers the class (a second registration simply fails).
    static void RegisterClass();
    bool Create(DWORD style, const plat::Rect& rect, plat::Window* parent, UINT id);

    BOOL AddPiece(COLORREF fill, COLORREF textColor, int degrees, const std::string& label);
    void RemoveAllPieces();
    void SetTitle(const std::string& title);
    void SetHighlight(int index);
    void SetBackgroundColor(COLORREF c) { background_ = c; }
    void SetDiscColor(COLORREF c) { discColor_ = c; }
    int Highlighted() const { return highlighted_; }  // -1 before the first

    int Rotation() const { return rotation_; }
    const plat::Rect& PieRect() const { return pieRect_; }
    int PieceCount() const { return static_cast<int>(pieces_.size()); }
    const PieChartPiece& Piece(int i) const { return *pieces_.at(static_cast<std::size_t>(i)); }
    // Angles are degrees clockwise from 12 o'clock; the point on a circle of radius r.
    static plat::Point AnglePoint(const plat::Rect& pie, int degrees, double r);
    // Painting as WM_PAINT does it, into any DC of the client size.
    void PaintTo(plat::Dc& dc);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc&) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnMouseMove(UINT flags, plat::Point p) override;

private:
    void Layout();
    void EnsureFonts();

    int rotation_ = 0;
    COLORREF discColor_ = 0xFF0000;
    COLORREF lineColor_;
    std::vector<std::unique_ptr<PieChartPiece>> pieces_;
    int titleHeight_ = 0;
    plat::Font titleFont_, labelFont_;
    std::string title_;
    plat::Point anchor_;
    bool dragging_ = false;
    plat::Rect pieRect_;
    int highlighted_ = -1;
    COLORREF background_;
};
