/*
 * Draws tooltips with a coloured title band above a body, and picks their text from rectangles
 * registered for instruments. ToolTipManager::OnMouseMove() looks for the hot spot under the
 * mouse, asks CallStockMarkText() for its text and hands that to the tip. SkinToolTip passes the
 * full text to the base control and keeps its own split copy, which PaintTip() draws over the
 * base's picture on WM_PAINT. The tip window must be created before text mode and delays are set.
 */
#include "controls/tooltips.h"

#include <cstdlib>

#include "controls/gdi_helper.h"
#include "controls/mark_hook.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

ToolTipManager* g_pToolTipManager = nullptr;

namespace {
// Shared by all managers, since it is not a member; a move handled by one also counts for the
// others.
plat::Point g_lastMouse{0, 0};
}

SkinToolTip::SkinToolTip() = default;
SkinToolTip::~SkinToolTip() = default;

bool SkinToolTip::CreateFor(plat::Window* owner, int textMode) {
    if (!Create(owner, 0)) return false;
    AddTool(owner, "", nullptr, 0);
    SetMaxTipWidth(500);
    // Must follow Create(), because handling WM_CREATE puts textMode_ back to 0.
    SetTextMode(textMode);
    SetDelayTime(TTDT_INITIAL, 150);
    Activate(FALSE);
    return true;
}

void SkinToolTip::Activate(BOOL on) {
    active_ = on;
    SendMessage(TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

int SkinToolTip::SetDelayTime(UINT which, int ms) {
    // Accepts the reshow, autopop and initial delays (1 to 3); TTDT_AUTOMATIC, which is 0, is
    // refused with -1.
    if (which < 1 || which > 3) return -1;
    const int previous = static_cast<int>(SendMessage(TTM_GETDELAYTIME, which, 0));
    // The message carries 16 bits of time, so a larger value wraps: 70000 arrives as 4464.
    SendMessage(TTM_SETDELAYTIME, which, static_cast<LPARAM>(LOWORD(static_cast<std::uintptr_t>(ms))));
    return previous;
}

// Carriage returns are dropped so that Windows line ends leave no stray character. In mode 1
// "A\r\nB\nC" gives the title "A" and the body "B\nC"; a text without a line break is body alone.
// Mode 0 leaves title_ untouched.
void SkinToolTip::SplitText(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != '\r') t.push_back(c);
    if (textMode_ == 0) {
        body_ = t;
    } else if (textMode_ == 1) {
        const size_t nl = t.find('\n');
        if (nl == std::string::npos) {
            title_.clear();
            body_ = t;
        } else {
            title_ = t.substr(0, nl);
            body_ = t.substr(nl + 1);
        }
    }
}

bool SkinToolTip::AddTool(plat::Window* tool, const char* text, const plat::Rect* rect, UINT id) {
    // There is one title and body for the whole window, so the latest AddTool() or UpdateTipText()
    // decides what PaintTip() draws, whichever tool it was for.
    SplitText(text ? text : "");
    return plat::ToolTip::AddTool(tool, text ? text : "", rect, id);
}

void SkinToolTip::UpdateTipText(const char* text, plat::Window* tool, UINT id) {
    plat::ToolTip::UpdateTipText(text ? text : "", tool, id);
    SplitText(text ? text : "");
}

void SkinToolTip::AddToolText(plat::Window* tool, const char* text, const plat::Rect* rect, UINT id) {
    if (!IsWindow()) return;
    AddTool(tool, text, rect, id);
    Activate(TRUE);
}

void SkinToolTip::UpdateText(plat::Window* tool, const std::string& text) {
    if (!IsWindow()) return;
    UpdateTipText(text.c_str(), tool, 0);
    Activate(text.empty() ? FALSE : TRUE);
}

void SkinToolTip::RemoveTool(plat::Window* tool) {
    if (!IsWindow()) return;
    DelTool(tool, 0);
    Activate(FALSE);
}

LRESULT SkinToolTip::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        bandStart_ = 0xB4FFFF;
        bandEnd_ = 0x0CB9B9;
        textMode_ = 0;
    }
    const LRESULT r = plat::ToolTip::WindowProc(msg, wp, lp);
    // Runs after the base class has painted, so the picture drawn here ends up on top.
    if (msg == WM_PAINT) PaintTip();
    return r;
}

void SkinToolTip::PaintTip() {
    if (textMode_ != 1 || !IsWindow()) return;
    const plat::Rect wr = GetWindowRect();
    const plat::Rect r{0, 0, wr.Width(), wr.Height()};
    if (r.IsEmpty()) return;
    plat::LogFont lf;
    if (const plat::Font* f = GetFont()) lf = f->GetLogFont();
    // Declared before mem, so the DC that has this font selected is destroyed first.
    const plat::Font font(lf);
    plat::Bitmap off(r.Width(), r.Height());
    plat::Dc mem(off);
    mem.SelectObject(const_cast<plat::Font*>(&font));
    // Measured on a fixed full-width character, so the band is equally high for any title: a glyph
    // height of 16 gives 18.
    const int titleHeight = mem.GetTextExtent("永").cy + 2;
    if (!title_.empty()) {
        titleRect_ = plat::Rect{0, 0, r.Width(), titleHeight};
        bodyRect_ = plat::Rect{0, titleHeight, r.Width(), r.Height() - 1};
    } else {
        titleRect_ = plat::Rect{};
        bodyRect_ = r;
    }
    if (!titleRect_.IsEmpty()) g_GdiHelper.GradientFillRect(&mem, &titleRect_, bandStart_, bandEnd_, FALSE);
    mem.FillSolidRect(bodyRect_, bodyColour_);
    mem.SetBkMode(TRANSPARENT);
    plat::Rect t = titleRect_;
    t.Offset(1, 0);
    plat::Rect b = bodyRect_;
    b.Offset(1, 1);
    if (!title_.empty()) {
        mem.SetTextColor(titleText_);
        mem.DrawText(title_, &t, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    mem.SetTextColor(bodyText_);
    mem.DrawText(body_, &b, DT_WORDBREAK | DT_NOPREFIX);
    // The picture is sized from the window rectangle, so it needs the window DC, whose origin is
    // the window's corner and not the client area's.
    if (plat::Dc* dc = GetWindowDC()) {
        dc->BitBlt(0, 0, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
        ReleaseDC(dc);
    }
}

ToolTipManager::ToolTipManager(plat::Window* owner) : owner_(owner) {}

ToolTipManager::~ToolTipManager() {
    if (tip_.IsWindow()) tip_.DestroyWindow();
}

int ToolTipManager::Create() {
    if (!owner_ || !tip_.Create(owner_, TTS_ALWAYSTIP)) return 0;
    tip_.Activate(FALSE);
    tip_.SetMaxTipWidth(440);
    tip_.SetTextMode(1);
    tip_.SetDelayTime(TTDT_INITIAL, 500);
    return tip_.AddTool(owner_, "", nullptr, 0) ? 1 : 0;
}

bool ToolTipManager::AddTool(plat::Window* tool, const char* text, const plat::Rect* rect, UINT id) {
    return tip_.AddTool(tool, text, rect, id);
}

void ToolTipManager::RelayEvent(plat::Msg* msg) {
    if (msg && tip_.IsWindow()) tip_.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

void ToolTipManager::AddHotSpot(plat::Rect rect, const InstrumentRecord* instrument, const void* key) {
    if (!instrument) return;
    TipHotSpot spot;
    spot.key = key;
    spot.rect = rect;
    // Copies the record, so the caller's instrument need not outlive this call.
    spot.instrument = *instrument;
    spots_.push_back(spot);
}

void ToolTipManager::RemoveHotSpots(const void* key) {
    // Spots without a key match any window, and they go with any key that is removed, so they must
    // be added again afterwards.
    std::erase_if(spots_, [key](const TipHotSpot& s) { return s.key == key || s.key == nullptr; });
}

void ToolTipManager::ResetLastPosition() { g_lastMouse = plat::Point{0, 0}; }

void ToolTipManager::OnMouseMove(int x, int y, plat::Window* wnd) {
    // From (100, 100) a move to (104, 104) is ignored and one to (105, 100) is handled. The stored
    // point changes just on handled moves, so a slow drift still adds up to 5 pixels.
    if (std::abs(x - g_lastMouse.x) < 5 && std::abs(y - g_lastMouse.y) < 5) return;
    g_lastMouse = plat::Point{x, y};
    if (!tip_.IsWindow()) return;
    const plat::Point p{x, y};
    for (const TipHotSpot& s : spots_) {
        if (s.key != nullptr && s.key != wnd) continue;
        if (!s.rect.Contains(p)) continue;
        std::string text;
        // Any answer other than 1 moves on to later spots, so an overlapping one can still supply
        // the text; among usable spots the first added wins.
        if (CallStockMarkText(text, &s.instrument, TRUE, TRUE) != 1) continue;
        tip_.UpdateTipText(text.c_str(), wnd, 0);
        tip_.SendMessage(TTM_UPDATE);
        tip_.Activate(TRUE);
        return;
    }
    tip_.UpdateTipText("", wnd, 0);
    tip_.SendMessage(TTM_UPDATE);
    // The control stays active with an empty text, ready for the next hot spot, while TTM_POP
    // takes down a tip that is still showing.
    tip_.Activate(TRUE);
    tip_.SendMessage(TTM_POP);
}
