#include "libs/marquee/marquee.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace marquee {
namespace {

constexpr std::size_t kMaxTextChars = 255;
constexpr std::size_t kMaxCodeChars = 19;
constexpr int kCompanionWidth = 14;

const plat::Font& RowFont() {
    static const plat::Font font = [] {
        plat::LogFont lf;
        lf.height = 12;
        lf.faceName = "宋体";
        return plat::Font(lf);
    }();
    return font;
}

// A fixed-width field may lack its terminator: read at most `max` bytes, and never
// end inside a UTF-8 sequence.
std::string FieldText(const char* p, std::size_t width, std::size_t max) {
    std::size_t n = 0;
    while (n < width && n < max && p[n] != '\0') ++n;
    if (n == max && n < width && p[n] != '\0') {
        while (n > 0 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) --n;
    }
    return std::string(p, n);
}

}  // namespace

// The row: paints the strip through an off-screen bitmap, steps on its timer.
class Marquee::RowWnd : public plat::Window {
public:
    explicit RowWnd(Marquee* m) : m_(m) {}

protected:
    BOOL OnEraseBkgnd(plat::Dc&) override { return TRUE; }
    void OnPaint() override {
        plat::PaintInfo ps;
        plat::Dc* dc = BeginPaint(ps);
        const plat::Rect rc = GetClientRect();
        if (m_ && !rc.IsEmpty()) {
            plat::Bitmap off(rc.Width(), rc.Height());
            plat::Dc mem(off);
            m_->Draw(mem, rc.Width(), rc.Height());
            dc->DrawBitmap(0, 0, off);
        }
        EndPaint(ps);
    }
    void OnTimer(UINT_PTR id) override {
        if (id == kStepTimer && m_) m_->Step();
    }
    void OnLButtonUp(UINT, plat::Point p) override {
        if (m_) m_->Click(p.x);
    }

private:
    Marquee* m_;
};

// Pause/resume box; a click also tells the parent.
class Marquee::CompanionWnd : public plat::Window {
public:
    explicit CompanionWnd(Marquee* m) : m_(m) {}

protected:
    BOOL OnEraseBkgnd(plat::Dc&) override { return TRUE; }
    void OnPaint() override {
        plat::PaintInfo ps;
        plat::Dc* dc = BeginPaint(ps);
        const plat::Rect rc = GetClientRect();
        if (m_) {
            dc->FillSolidRect(rc, m_->back_);
            const int cx = rc.Width() / 2, cy = rc.Height() / 2;
            if (m_->paused_) {  // a play triangle
                for (int i = 0; i < 4; ++i) dc->FillSolidRect(cx - 2 + i, cy - 4 + i, 1, 9 - 2 * i, m_->second_);
            } else {  // two pause bars
                dc->FillSolidRect(cx - 3, cy - 4, 2, 9, m_->second_);
                dc->FillSolidRect(cx + 1, cy - 4, 2, 9, m_->second_);
            }
        }
        EndPaint(ps);
    }
    void OnLButtonUp(UINT, plat::Point) override {
        if (!m_) return;
        m_->SetPaused(!m_->paused_);
        if (GetParent()) GetParent()->PostMessage(GetDlgCtrlID(), m_->paused_ ? 1 : 0, 0);
    }

private:
    Marquee* m_;
};

Marquee::Marquee(plat::Window* /*parent*/, int kind) : kind_(kind) {}

Marquee::~Marquee() {
    // The windows may already be gone with their parent; they are ours otherwise.
    for (plat::Window* w : {static_cast<plat::Window*>(row_), static_cast<plat::Window*>(companion_)}) {
        if (w && w->IsWindow()) w->DestroyWindow();
    }
    delete row_;
    delete companion_;
}

plat::Window* Marquee::RowWindow() const { return row_ && row_->IsWindow() ? row_ : nullptr; }
plat::Window* Marquee::CompanionWindow() const {
    return companion_ && companion_->IsWindow() ? companion_ : nullptr;
}

void Marquee::SetStyleSwitch(BOOL newStyle) {
    newStyle_ = newStyle;
    Layout();
}

void Marquee::SetBounds(int x, int y, int width, int height) {
    const int oldWidth = bounds_.Width();
    bounds_ = plat::Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    const bool show = !bounds_.IsEmpty();
    const int compW = CompanionWindow() && show ? kCompanionWidth : 0;
    if (plat::Window* w = RowWindow()) {
        w->MoveWindow(x, y, std::max(width - compW, 0), std::max(height, 0));
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    if (plat::Window* c = CompanionWindow()) {
        c->MoveWindow(x + width - compW, y, compW, std::max(height, 0));
        c->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    if (bounds_.Width() != oldWidth) Restart();  // relayouts of the same size keep scrolling
}

BOOL Marquee::CreateRowWindow(HWND parent, UINT id, int /*flags*/) {
    plat::Window* p = plat::Window::FromHandle(parent);
    if (!p || RowWindow()) return FALSE;
    delete row_;
    row_ = new RowWnd(this);
    if (!row_->Create("QOVA_MarqueeRow", "", WS_CHILD, plat::Rect{}, p, id)) {
        delete row_;
        row_ = nullptr;
        return FALSE;
    }
    row_->SetTimer(kStepTimer, static_cast<UINT>(stepMs_));
    SetBounds(bounds_.left, bounds_.top, bounds_.Width(), bounds_.Height());
    Restart();
    return TRUE;
}

BOOL Marquee::CreateCompanionWindow(HWND parent, UINT id, int /*flags*/) {
    plat::Window* p = plat::Window::FromHandle(parent);
    if (!p || CompanionWindow()) return FALSE;
    delete companion_;
    companion_ = new CompanionWnd(this);
    if (!companion_->Create("QOVA_MarqueeCompanion", "", WS_CHILD, plat::Rect{}, p, id)) {
        delete companion_;
        companion_ = nullptr;
        return FALSE;
    }
    SetBounds(bounds_.left, bounds_.top, bounds_.Width(), bounds_.Height());
    return TRUE;
}

void Marquee::SetQuoteCallback(MarqueeQuoteFn fn) {
    quote_ = fn;
    Layout();
}

void Marquee::SetBackColor(COLORREF c) {
    back_ = c;
    if (RowWindow()) row_->Invalidate(FALSE);
}

void Marquee::SetQuoteColors(COLORREF codeName, COLORREF flat, COLORREF rise, COLORREF fall, COLORREF info,
                             COLORREF other) {
    const COLORREF c[6] = {codeName, flat, rise, fall, info, other};
    std::copy(std::begin(c), std::end(c), colours_);
    Layout();
}

void Marquee::SetSecondColor(COLORREF c) {
    second_ = c;
    if (RowWindow()) row_->Invalidate(FALSE);
}

void Marquee::SetInfoType(int type) {
    infoType_ = type == kInfoTextAndStocks ? kInfoTextAndStocks : kInfoText;
    Layout();
}

void Marquee::SetModeValue(int mode) { mode_ = mode; }

void Marquee::SetStopTime(int steps) { stopSteps_ = std::max(steps, 0); }

void Marquee::SetSpaceTime(const int* ms) {
    if (!ms) return;
    stepMs_ = std::max(*ms, kMinStepMs);
    if (RowWindow()) row_->SetTimer(kStepTimer, static_cast<UINT>(stepMs_));
}

void Marquee::SetScrollType(int type) { scrollType_ = type == kScrollByItem ? kScrollByItem : kScrollContinuous; }

void Marquee::ClearTextItems() { texts_.clear(); }
void Marquee::ClearStockItems() { stocks_.clear(); }

void Marquee::AddTextItem(const MarqueeTextItem* item) {
    if (item) texts_.push_back(*item);
}
void Marquee::AddStockItem(const MarqueeStockItem* item) {
    if (item) stocks_.push_back(*item);
}

void Marquee::ApplyItems() {
    Layout();
    Restart();
}

void Marquee::SetProperty(int id, int value) {
    const int mine = kind_ == kMarqueeSlow ? kPropSlowSpace : kPropFastSpace;
    if (id == mine) SetSpaceTime(&value);
}

void Marquee::SetPaused(bool on) {
    paused_ = on;
    if (CompanionWindow()) companion_->Invalidate(FALSE);
}

std::vector<Marquee::Segment> Marquee::StockParts(const MarqueeStockItem& s) const {
    std::vector<Segment> parts;
    parts.push_back({FieldText(s.code, sizeof s.code, kMaxCodeChars) + " " +
                         FieldText(s.name, sizeof s.name, sizeof s.name),
                     colours_[0]});
    MarqueeQuote q;
    if (!quote_ || !quote_(s, &q)) return parts;
    const int dec = std::clamp(q.decimals, 0, 4);
    // Before the first trade the previous close stands for the price, with no change.
    const double price = q.last > 0 ? q.last : q.prevClose;
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.*f", dec, price);
    if (q.last <= 0 || q.prevClose <= 0 || !std::isfinite(q.last) || !std::isfinite(q.prevClose)) {
        parts.push_back({buf, colours_[1]});
        return parts;
    }
    const double change = q.last - q.prevClose;
    const COLORREF c = change > 0 ? colours_[2] : change < 0 ? colours_[3] : colours_[1];
    parts.push_back({buf, c});
    std::snprintf(buf, sizeof buf, " %+.*f %+.2f%%", dec, change, change * 100.0 / q.prevClose);
    parts.push_back({buf, c});
    return parts;
}

void Marquee::Layout() {
    shown_.clear();
    int x = 0;
    auto place = [&](Shown s) {
        for (const Segment& seg : s.parts) s.width += RowFont().MeasureText(seg.text).cx;
        s.x = x;
        x += s.width + kItemGap;
        shown_.push_back(std::move(s));
    };
    for (const MarqueeTextItem& t : texts_) {
        const COLORREF c = t.colour != 0 ? t.colour : colours_[4];
        place(Shown{static_cast<int>(t.kind), static_cast<LPARAM>(t.number),
                    {{FieldText(t.text, sizeof t.text, kMaxTextChars), c}}, 0, 0});
    }
    if (infoType_ == kInfoTextAndStocks)
        for (const MarqueeStockItem& s : stocks_) place(Shown{0, s.index, StockParts(s), 0, 0});
    stripWidth_ = x;
    if (RowWindow()) row_->Invalidate(FALSE);
}

void Marquee::Restart() {
    offset_ = -(RowWindow() ? row_->GetClientRect().Width() : bounds_.Width());
    pause_ = 0;
    if (RowWindow()) row_->Invalidate(FALSE);
}

void Marquee::Step() {
    if (paused_ || shown_.empty() || !RowWindow() || !row_->IsWindowVisible()) return;
    if (pause_ > 0) {
        --pause_;
        return;
    }
    ++offset_;
    if (offset_ >= stripWidth_) offset_ = -row_->GetClientRect().Width();
    if (scrollType_ == kScrollByItem)
        for (const Shown& s : shown_)
            if (s.x == offset_) pause_ = stopSteps_;
    row_->Invalidate(FALSE);
}

void Marquee::Draw(plat::Dc& dc, int width, int height) const {
    dc.FillSolidRect(plat::Rect{0, 0, width, height}, back_);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(const_cast<plat::Font*>(&RowFont()));
    const int textH = RowFont().MeasureText("国").cy;
    const int y = (height - textH) / 2;
    for (const Shown& s : shown_) {
        int x = s.x - offset_;
        if (x >= width || x + s.width + kItemGap <= 0) continue;
        for (const Segment& seg : s.parts) {
            dc.SetTextColor(seg.colour);
            dc.TextOut(x, y, seg.text);
            x += RowFont().MeasureText(seg.text).cx;
        }
        if (newStyle_) {  // a small diamond between items
            const int mx = s.x - offset_ + s.width + kItemGap / 2, my = height / 2;
            for (int i = 0; i < 3; ++i) dc.FillSolidRect(mx - i, my - 2 + i, 2 * i + 1, 1, second_);
            for (int i = 0; i < 2; ++i) dc.FillSolidRect(mx - i, my + 2 - i, 2 * i + 1, 1, second_);
        }
    }
}

void Marquee::Click(int x) {
    const int at = x + offset_;
    for (const Shown& s : shown_) {
        if (at >= s.x && at < s.x + s.width) {
            if (RowWindow() && row_->GetParent())
                row_->GetParent()->PostMessage(row_->GetDlgCtrlID(), static_cast<WPARAM>(s.kind), s.value);
            return;
        }
    }
}

std::vector<std::string> Marquee::ShownTexts() const {
    std::vector<std::string> out;
    for (const Shown& s : shown_) {
        std::string t;
        for (const Segment& seg : s.parts) t += seg.text;
        out.push_back(t);
    }
    return out;
}

Marquee* NewMarquee(plat::Window* parent, int kind) {
    if (!parent || !parent->IsWindow() || (kind != kMarqueeFast && kind != kMarqueeSlow)) return nullptr;
    return new Marquee(parent, kind);
}

void DelMarquee(Marquee* m) { delete m; }

}  // namespace marquee
