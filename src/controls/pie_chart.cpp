/*
 * Draws a pie chart whose slices are laid end to end clockwise from a rotation angle that the user
 * changes by dragging. Layout derives the pie square from the client size and the title height;
 * painting and mouse handling then use that square. Each paint walks the pieces in the order they
 * were added, starting a slice where the one before ended, and goes through an off-screen bitmap.
 * Setters change the state and request a repaint if a window exists.
 */
#include "controls/pie_chart.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// The C++ remainder keeps the sign of a, so negatives are lifted into range: -90 becomes 270 and
// 725 becomes 5.
int Norm(int a) {
    a %= 360;
    return a < 0 ? a + 360 : a;
}
}  // namespace

void CPieChartCtrl::RegisterClass() {
    plat::WindowClass wc;
    wc.name = kPieChartClass;
    wc.style = CS_GLOBALCLASS;
    wc.cursor = plat::LoadStandardCursor(IDC_CROSS);
    wc.hasBackground = true;
    wc.background = RGB(192, 192, 192);
    // Created by name, the window owns its object.
    wc.factory = [] { return new CPieChartCtrl; };
    plat::RegisterWindowClass(wc);
}

// Registers the class here so that its name is known before Create uses it.
CPieChartCtrl::CPieChartCtrl()
    : lineColor_(plat::GetSysColor(COLOR_BTNFACE)), background_(plat::GetSysColor(COLOR_BTNFACE)) {
    RegisterClass();
}

// Both fonts are made together, so testing the title font answers for both.
void CPieChartCtrl::EnsureFonts() {
    // Made on first use: a control may be constructed before the window system is up.
    if (titleFont_.IsCreated()) return;
    titleFont_.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    labelFont_.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

// The window goes first, while the fonts and pieces its painting uses still exist.
CPieChartCtrl::~CPieChartCtrl() {
    if (IsWindow()) DestroyWindow();
}

bool CPieChartCtrl::Create(DWORD style, const plat::Rect& rect, plat::Window* parent, UINT id) {
    return CreateEx(0, kPieChartClass, "", style, rect, parent, id);
}

// The piece belongs to a unique_ptr until the list takes it, so a failed allocation frees it and
// the list stays as it was. Spans are degrees, and nothing here makes them add up to 360.
BOOL CPieChartCtrl::AddPiece(COLORREF fill, COLORREF textColor, int degrees, const std::string& label) {
    try {
        auto p = std::make_unique<PieChartPiece>();
        p->fillColor = fill;
        p->textColor = textColor;
        p->brush.CreateSolidBrush(fill);
        p->span = degrees;
        p->label = label;
        pieces_.push_back(std::move(p));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (IsWindow()) InvalidateRect(nullptr, FALSE);
    return TRUE;
}

// The rotation and the highlighted index are kept, so they apply to the pieces added next.
void CPieChartCtrl::RemoveAllPieces() { pieces_.clear(); }

void CPieChartCtrl::SetTitle(const std::string& title) {
    title_ = title;
    // The title height decides where the pie starts, so the layout is redone before the repaint.
    Layout();
    if (IsWindow()) Invalidate(FALSE);
}

void CPieChartCtrl::SetHighlight(int index) {
    // A negative index leaves the present highlight alone. An index past the last piece is stored
    // but matches no slice when painting.
    if (index < 0) return;
    highlighted_ = index;
    if (IsWindow()) Invalidate(FALSE);
}

// Angle 0 points up and angles grow clockwise, hence sine for x and minus cosine for y. In a pie
// of (0, 0, 100, 100) with r = 50, 0 degrees gives (50, 0) and 90 gives (100, 50).
plat::Point CPieChartCtrl::AnglePoint(const plat::Rect& pie, int degrees, double r) {
    const double a = Norm(degrees) * kPi / 180.0;
    const double cx = (pie.left + pie.right) / 2.0, cy = (pie.top + pie.bottom) / 2.0;
    return plat::Point{static_cast<int>(std::lround(cx + std::sin(a) * r)),
                       static_cast<int>(std::lround(cy - std::cos(a) * r))};
}

// A 200 x 150 client with a title 12 high reserves 24 at the top and leaves a square of side 126,
// set at the bottom and centred across: (37, 24, 163, 150). Pulling it in by 3 on each side gives
// (40, 27, 160, 147).
void CPieChartCtrl::Layout() {
    EnsureFonts();
    plat::Rect r = GetClientRect();
    titleHeight_ = 0;
    if (!title_.empty()) {
        titleHeight_ = titleFont_.MeasureText(title_).cy;
        r.top += 2 * titleHeight_;
    }
    const int s = std::min(r.Width(), r.Height());
    if (s <= 0) {
        pieRect_ = plat::Rect{};
        return;
    }
    const int left = r.left + (r.Width() - s) / 2;
    pieRect_ = plat::Rect{left, r.bottom - s, left + s, r.bottom};
    pieRect_.Inflate(-3, -3);
}

void CPieChartCtrl::OnSize(UINT type, int cx, int cy) {
    plat::Control::OnSize(type, cx, cy);
    Layout();
}

void CPieChartCtrl::PaintTo(plat::Dc& dc) {
    EnsureFonts();
    if (pieRect_.IsEmpty()) Layout();
    const plat::Rect client = GetClientRect();
    dc.FillSolidRect(client, background_);
    const plat::Rect pie = pieRect_;
    const double radius = pie.Height() / 2.0;
    const plat::Point centre{(pie.left + pie.right) / 2, (pie.top + pie.bottom) / 2};
    plat::Pen linePen(PS_SOLID, 1, lineColor_);
    plat::Brush disc(discColor_);
    dc.SelectStockObject(NULL_PEN);
    plat::Brush* oldBrush = dc.SelectObject(&disc);
    dc.Ellipse(pie);

    int start = rotation_;
    int legendRow = 0;
    for (int i = 0; i < static_cast<int>(pieces_.size()); ++i) {
        PieChartPiece& p = *pieces_[static_cast<std::size_t>(i)];
        const int end = start + p.span;
        // The previous turn left the line pen selected; without this the fill would get an
        // outline.
        dc.SelectStockObject(NULL_PEN);
        dc.SelectObject(&p.brush);
        plat::Rect r = pie;
        plat::Point c = centre;
        if (i == highlighted_) {
            // Pulled out along the slice's middle by about 3.5 pixels.
            const plat::Point m = AnglePoint(pie, end - p.span / 2, radius);
            const int w = pie.Width();
            if (w > 0) {
                // Integer division truncates: with w = 120 and the middle point 60 to the right,
                // dx is 420 / 120 = 3.
                const int dx = 7 * (m.x - centre.x) / w, dy = 7 * (m.y - centre.y) / w;
                r.Offset(dx, dy);
                c = plat::Point{c.x + dx, c.y + dy};
            }
        }
        const double rr = r.Height() / 2.0;
        // Both points are rounded to pixels and can coincide. GDI's Pie would then fill the whole
        // ellipse, so such a slice gets no pie. A span of 360 also gives equal points, which is
        // why the Ellipse below draws it.
        const plat::Point a = AnglePoint(r, start, rr), b = AnglePoint(r, end, rr);
        // Our Pie runs counter-clockwise from its first point: end to start is the
        // clockwise slice from start to end.
        if (a.x != b.x || a.y != b.y) dc.Pie(r.left, r.top, r.right, r.bottom, b.x, b.y, a.x, a.y);
        // A whole-circle slice stays whole however far the pie has been turned.
        if (p.span >= 360) dc.Ellipse(r);
        dc.SelectObject(&linePen);
        dc.MoveTo(a);
        dc.LineTo(c);
        dc.LineTo(b);

        if (!p.label.empty()) {
            plat::Font* oldFont = dc.SelectObject(&labelFont_);
            // The extent is measured in the selected font, so the label font has to go in first.
            // The height is both the row height and the swatch side: with h = 12 and a client 200
            // wide, row 1 has its swatch at (188, 12, 200, 24) and text up to x = 185. Pieces
            // without a label use no row.
            const int h = dc.GetTextExtent(p.label).cy;
            plat::Rect sw{client.right - h, client.top + legendRow * h, client.right, client.top + (legendRow + 1) * h};
            dc.FillSolidRect(sw, p.fillColor);
            plat::Rect edge = sw;
            dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
            plat::Rect tr{client.left, sw.top, sw.left - 3, sw.bottom};
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(plat::GetSysColor(COLOR_WINDOWTEXT));
            dc.DrawText(p.label, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            dc.SelectObject(oldFont);
            ++legendRow;
        }
        // Slices of 25 degrees or less show no percentage. A span of 90 prints "25%", centred at
        // 0.6 of the radius on the slice's middle angle. The position comes from the unshifted
        // pie, so the text stays put when the slice is pulled out.
        if (p.span > 25) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f%%", p.span * 100.0 / 360.0);
            const plat::Point lp = AnglePoint(pie, end - p.span / 2, 0.6 * radius);
            plat::Font* oldFont = dc.SelectObject(&labelFont_);
            const plat::Size ext = dc.GetTextExtent(text);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(p.textColor);
            dc.TextOut(lp.x - ext.cx / 2, lp.y - ext.cy / 2, text);
            dc.SelectObject(oldFont);
        }
        start = end;
    }
    dc.SelectObject(oldBrush);
    if (!title_.empty()) {
        plat::Font* oldFont = dc.SelectObject(&titleFont_);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(plat::GetSysColor(COLOR_WINDOWTEXT));
        dc.TextOut(1, 1, title_);
        dc.SelectObject(oldFont);
    }
}

void CPieChartCtrl::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    const plat::Rect client = GetClientRect();
    plat::Bitmap off;
    // A client area of zero size still gets a 1 x 1 bitmap. If creation fails nothing is drawn,
    // but EndPaint below still runs, as BeginPaint requires.
    if (off.Create(std::max(client.Width(), 1), std::max(client.Height(), 1))) {
        plat::Dc mem(off);
        PaintTo(mem);
        dc->DrawBitmap(0, 0, off);
    }
    EndPaint(ps);
}

void CPieChartCtrl::OnLButtonDown(UINT, plat::Point p) {
    // With the capture, moves and the button release still arrive when the pointer leaves the
    // window.
    SetCapture();
    anchor_ = p;
    dragging_ = true;
}

void CPieChartCtrl::OnMouseMove(UINT, plat::Point p) {
    if (!dragging_) return;
    // Measured from the previous move, as the anchor follows the pointer: 100 to 130 turns the pie
    // 30 degrees clockwise. The sum is left unreduced because AnglePoint normalises it.
    rotation_ += p.x - anchor_.x;  // one degree per pixel
    InvalidateRect(&pieRect_, FALSE);
    anchor_ = p;
}

void CPieChartCtrl::OnLButtonUp(UINT, plat::Point) {
    dragging_ = false;
    // Released only if this window holds the capture, so another window's is not taken away.
    if (plat::GetCapture() == this) plat::ReleaseCapture();
}
