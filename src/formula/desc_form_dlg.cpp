/*
 * Lays out a formula's description as rows of fixed-width cells and puts edit and spin controls
 * over the gaps left for its parameters. ShowIndicator fetches the engine record, has LayOut
 * compute rows and marker positions, then fills and places the controls. Edits arrive in
 * WindowProc, are mapped from control id to slot, and pass through Typed or Spun to Store, which
 * writes the engine record and the values array together; Tell then notifies the owner. The
 * filling_ flag separates text the panel writes back from text the user types. Create must come
 * before ShowIndicator, as the controls are made there.
 */
#include "formula/desc_form_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/formatting.h"
#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "platform/dc.h"
#include "platform/notify.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

// The position in the table is the slot number, and the same position in kParamSpinIds is its spin
// control. The ids are not consecutive, so a slot has to be looked up and cannot be computed.
const UINT kParamEditIds[kParamSlots + 1] = {1397, 1398, 1399, 1400, 1401, 1402, 1407, 1430, 1431,
                                             1432, 1433, 1434, 1435, 1436, 1437, 1438, 0};
const UINT kParamSpinIds[kParamSlots + 1] = {1270, 1271, 1272, 1273, 1274, 1275, 1490, 1491, 1492,
                                             1493, 1494, 1495, 1496, 1497, 1498, 1499, 0};

namespace {

// Differences below this count as no change, so text that merely repeats the stored value neither
// stores nor notifies.
constexpr float kSame = 0.0001f;
constexpr const char* kMarker = "Param#";

// No double-byte character is cut between two rows: a chunk holding an odd
// number of lead bytes and ending on one gets a blank before that byte.
void KeepCharactersWhole(std::string& line, int L) {
    // The size is read again on each pass because an inserted blank lengthens the line. A shorter
    // last chunk needs no check, as nothing follows it.
    for (std::size_t k = 0; (k + 1) * static_cast<std::size_t>(L) <= line.size(); ++k) {
        const std::size_t from = k * static_cast<std::size_t>(L), last = from + static_cast<std::size_t>(L) - 1;
        int lead = 0;
        for (std::size_t i = from; i <= last; ++i) lead += plat::IsGbkLeadByte(static_cast<std::uint8_t>(line[i])) ? 1 : 0;
        // The parity is needed because a second byte can also look like a lead byte. With L = 4,
        // "abc" and the bytes D6 D0 give a first chunk with one lead byte at its end; the blank
        // makes it "abc " and moves the pair to the next row.
        if (lead % 2 == 1 && plat::IsGbkLeadByte(static_cast<std::uint8_t>(line[last]))) line.insert(last, 1, ' ');
    }
}

// A parameter's range (the record is packed: its fields are read by value).
float Clamp(const calc::tag_INDEXPARAM& p, float v) {
    const float lo = p.minValue, hi = p.maxValue;
    // std::clamp requires its lower bound not to exceed the upper one, so a range stored the wrong
    // way round is put in order first.
    return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

std::string Compact(float v) {
    std::string s;
    FormatNumberCompact(s, v, 2);
    return s;
}

}  // namespace

// Works in bytes, one byte to a cell, and handles one source line at a time. With L = 12 and C =
// 4, "N:Param#1 days" loses its marker, gets four blanks at cell 2 and becomes the row "N:
// days" with the marker at (0, 2).
DescLayout LayoutDescText(const std::string& gbk, int L, int C) {
    DescLayout out;
    // A row narrower than one double-byte character could never be laid out.
    L = std::max(L, 2);
    C = std::max(C, 1);
    int markerCount = 0;
    std::size_t start = 0;
    while (start <= gbk.size()) {
        std::size_t end = gbk.find_first_of("\r\n", start);
        if (end == std::string::npos) end = gbk.size();
        std::string line = gbk.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            if (end >= gbk.size()) break;
            continue;  // consecutive line breaks count as one
        }
        const int rowsBefore = static_cast<int>(out.rows.size());
        KeepCharactersWhole(line, L);
        for (std::size_t pos = line.find(kMarker); pos != std::string::npos; pos = line.find(kMarker)) {
            ++markerCount;
            // The first nine markers take one digit, the later ones two, whatever they say.
            line.erase(pos, markerCount < 10 ? 7 : 8);
            int row = static_cast<int>(pos) / L, column = static_cast<int>(pos) % L;
            // A gap is never split between rows. With L = 10, C = 4 and a marker at column 8, two
            // cells are left, so two blanks fill the row and the gap starts at column 0 of the
            // next.
            if (L - column < C) {
                line.insert(pos, static_cast<std::size_t>(L - column), ' ');
                pos += static_cast<std::size_t>(L - column);
                ++row;
                column = 0;
            }
            line.insert(pos, static_cast<std::size_t>(C), ' ');
            // The row within this line is added to the rows already produced, which makes it a row
            // of the whole text.
            out.markers.emplace_back(rowsBefore + row, column);
        }
        // The gaps have moved the bytes behind them, so the row ends are checked again before the
        // line is cut.
        KeepCharactersWhole(line, L);
        for (std::size_t i = 0; i < line.size(); i += static_cast<std::size_t>(L))
            out.rows.push_back(line.substr(i, static_cast<std::size_t>(L)));
        if (end >= gbk.size()) break;
    }
    return out;
}

CDescFormDlg::CDescFormDlg() {
    font_.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

// The window is destroyed here, while the fonts and controls held by the members still exist.
CDescFormDlg::~CDescFormDlg() {
    if (IsWindow()) DestroyWindow();
}

// The controls start without WS_VISIBLE and stay hidden until ShowIndicator places them. They use
// font_ without owning it, so it must outlive them; the member order in the class sees to that.
bool CDescFormDlg::Create(plat::Window* parent, const plat::Rect& rect) {
    if (!CreateEx(0, "QOVA_DescForm", "", WS_CHILD | WS_VISIBLE, rect, parent, kPanelId)) return false;
    for (int i = 0; i < kParamSlots; ++i) {
        auto edit = std::make_unique<plat::Edit>();
        edit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, plat::Rect{0, 0, 40, 18}, this, kParamEditIds[i]);
        edit->SetFont(&font_);
        auto spin = std::make_unique<plat::UpDown>();
        spin->Create(WS_CHILD, plat::Rect{40, 0, 54, 18}, this, kParamSpinIds[i]);
        edits_.push_back(std::move(edit));
        spins_.push_back(std::move(spin));
    }
    return true;
}

void CDescFormDlg::SetPlacement(int left, int top, int right, int bottom, plat::Window* owner) {
    // homeRect_ keeps the rectangle as given, because LayOut changes the bottom of textRect_ to
    // fit the text.
    textRect_ = homeRect_ = plat::Rect{left, top, right, bottom};
    owner_ = owner;
}

plat::Edit* CDescFormDlg::EditOf(int slot) const {
    return slot >= 0 && slot < static_cast<int>(edits_.size()) ? edits_[static_cast<std::size_t>(slot)].get() : nullptr;
}
plat::UpDown* CDescFormDlg::SpinOf(int slot) const {
    return slot >= 0 && slot < static_cast<int>(spins_.size()) ? spins_[static_cast<std::size_t>(slot)].get() : nullptr;
}

void CDescFormDlg::HideParamControls() {
    for (auto& e : edits_) e->ShowWindow(SW_HIDE);
    for (auto& s : spins_) s->ShowWindow(SW_HIDE);
}

// Controls are shown here but not hidden, so call HideParamControls first when switching to a
// formula with fewer parameters.
void CDescFormDlg::ShowIndicator(int type, int number, int paramSet, bool blank, bool useGiven, const float* given) {
    // 1, 2.
    std::fill(std::begin(values), std::end(values), 0.0f);
    std::fill(std::begin(startValues), std::end(startValues), 0.0f);
    paramSet_ = paramSet >= 0 && paramSet < calc::kParamSets ? paramSet : 5;
    textRect_ = homeRect_;
    // 3.
    if (slotWidth_ < 0) slotWidth_ = (EditOf(0) ? EditOf(0)->GetWindowRect().Width() : 40) + 10;
    // 4, 5.
    info_ = blank || !g_pFormulaCalc || number < 0 ? nullptr : g_pFormulaCalc->GetIndexInfo(type, number);
    if (plat::Dc* dc = IsWindow() ? GetDC() : nullptr) {
        LayOut(dc);
        ReleaseDC(dc);
    }
    // 6.
    if (!info_ || g_pFormulaCalc->GetParamDescText(info_).empty()) {
        Invalidate();
        return;
    }
    // 7.
    const int n = std::min<int>(info_->paramCount, kParamSlots);
    for (int i = 0; i < n; ++i) {
        const calc::tag_INDEXPARAM& p = info_->params[i];
        float v = p.value[paramSet_];
        const float lo = p.minValue, hi = p.maxValue, def = p.defValue;
        if (useGiven && given) v = given[i] >= lo && given[i] <= hi ? given[i] : def;
        // startValues keeps what was first shown, for UM_INDICATOR_PARAMS_RESTORE.
        values[i] = startValues[i] = v;
    }
    // 8. Setting the text stores a shown value that differs from the set, as typing does.
    for (int i = 0; i < n && i < static_cast<int>(layout_.markers.size()); ++i) {
        plat::Edit* edit = EditOf(i);
        plat::UpDown* spin = SpinOf(i);
        const auto [row, column] = layout_.markers[static_cast<std::size_t>(i)];
        // Matches the row pitch in OnPaint. With 6 x 12 characters, marker (1, 2) gives left 14
        // and top 26, while the text of that row is drawn at 28, so the box frames its line.
        const int left = std::max(column * charWidth_ + 2, 0), top = (charHeight_ + 8) * row + 6;
        edit->MoveWindow(plat::Rect{left, top, left + slotWidth_ - 14, top + charHeight_ + 4});
        spin->MoveWindow(plat::Rect{left + slotWidth_ - 14, top, left + slotWidth_, top + charHeight_ + 4});
        edit->SetWindowText(Compact(values[i]));
        edit->ShowWindow(SW_SHOW);
        spin->SetBuddy(edit);
        spin->ShowWindow(SW_SHOW);
    }
    // 9.
    Invalidate();
}

void CDescFormDlg::LayOut(plat::Dc* dc) {
    plat::Font* old = dc->SelectObject(&font_);
    const plat::Size x = dc->GetTextExtent("X");
    // At least 1, since both sizes come from the font and the width is a divisor below.
    charWidth_ = std::max(x.cx, 1);
    charHeight_ = std::max(x.cy, 1);
    dc->SelectObject(old);
    layout_ = {};
    if (!info_ || !g_pFormulaCalc) return;
    // Converted before layout because rows are measured in bytes, and a double-byte character
    // takes two cells in GBK.
    const std::string text = plat::Utf8ToGbk(g_pFormulaCalc->GetParamDescText(info_));
    if (text.empty()) return;
    const int L = (textRect_.Width() - plat::GetSystemMetrics(SM_CXVSCROLL)) / charWidth_;
    // Slot width in cells, rounded up to leave some room: 50 pixels at 6 per character give 50 / 6
    // + 1 = 9.
    const int C = std::max(slotWidth_, 1) / charWidth_ + 1;
    layout_ = LayoutDescText(text, L, C);
    textRect_.bottom = textRect_.top + (charHeight_ + 8) * (static_cast<int>(layout_.rows.size()) + 1);
}

void CDescFormDlg::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    const plat::Rect client = GetClientRect();
    dc->FillSolidRect(client, plat::GetSysColor(COLOR_WINDOW));
    plat::Font* old = dc->SelectObject(&font_);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    if (info_) {
        if (info_->paramCount == 0) {
            dc->TextOut(1, 8, "无参数需要设置");
        } else {
            for (std::size_t r = 0; r < layout_.rows.size(); ++r)
                dc->TextOut(1, 8 + static_cast<int>(r) * (charHeight_ + 8), plat::GbkToUtf8(layout_.rows[r]));
        }
    }
    dc->SelectObject(old);
    EndPaint(ps);
}

// Runs up to the closing 0 of the table. An unknown id gives -1, which Typed and Spun turn away.
int CDescFormDlg::SlotOfEdit(UINT id) const {
    for (int i = 0; kParamEditIds[i]; ++i)
        if (kParamEditIds[i] == id) return i;
    return -1;
}
int CDescFormDlg::SlotOfSpin(UINT id) const {
    for (int i = 0; kParamSpinIds[i]; ++i)
        if (kParamSpinIds[i] == id) return i;
    return -1;
}

// Does no checking: the callers make sure that info_ is set and the slot lies within the formula's
// parameters. The record belongs to the engine, so the change takes effect there at once.
void CDescFormDlg::Store(int slot, float value) {
    info_->params[slot].value[paramSet_] = value;
    values[slot] = value;
}

void CDescFormDlg::Tell() {
    // Sent, not posted, so the owner has dealt with the change before this returns.
    if (owner_ && owner_->IsWindow()) owner_->SendMessage(UM_INDICATOR_PARAMS_CHANGED, 0, 0);
}

void CDescFormDlg::Typed(int slot) {
    if (!info_ || slot < 0 || slot >= std::min<int>(info_->paramCount, kParamSlots)) return;
    const calc::tag_INDEXPARAM& p = info_->params[slot];
    const float typed = static_cast<float>(std::atof(EditOf(slot)->GetWindowText().c_str()));
    const float stored = p.value[paramSet_];
    if (std::fabs(typed - stored) < kSame) return;
    // The stored value is clamped but the box is left alone, so typing is not disturbed. In a
    // range of 5 to 100, the "2" of "20" stores 5 while the box shows 2; the next digit stores 20.
    Store(slot, Clamp(p, typed));
    Tell();
}

LRESULT CDescFormDlg::Spun(int slot, int delta) {
    if (!info_ || slot < 0 || slot >= std::min<int>(info_->paramCount, kParamSlots)) return 0;
    const calc::tag_INDEXPARAM& p = info_->params[slot];
    // The delta is subtracted, so -1 raises the value by one.
    float v = static_cast<float>(std::atof(EditOf(slot)->GetWindowText().c_str())) - static_cast<float>(delta);
    const float lo = p.minValue, hi = p.maxValue;
    // Wraps around at the ends: in a range of 1 to 10, a step up from 10 gives 11 and so becomes
    // 1.
    if (v > hi) v = lo;
    else if (v < lo) v = hi;
    Store(slot, v);
    // Without the flag, the change message from SetWindowText would run Typed on the formatted
    // text, which may hold fewer digits than the stored value.
    filling_ = true;  // the text written back is the stored value
    EditOf(slot)->SetWindowText(Compact(v));
    filling_ = false;
    Tell();
    return 0;
}

// Without a formula or description it returns early and leaves out untouched. Unlike Typed, it
// also writes the clamped value back to the box, and it notifies the owner once for all slots.
void CDescFormDlg::ApplyValues(float* out) {
    if (!info_ || g_pFormulaCalc->GetParamDescText(info_).empty()) return;
    const int n = std::min<int>(info_->paramCount, kParamSlots);
    // The hidden slots past the formula's parameters are left alone.
    for (int i = 0; i < n; ++i) {
        const calc::tag_INDEXPARAM& p = info_->params[i];
        const float typed = static_cast<float>(std::atof(EditOf(i)->GetWindowText().c_str()));
        Store(i, Clamp(p, typed));
        filling_ = true;
        EditOf(i)->SetWindowText(Compact(values[i]));
        filling_ = false;
    }
    Tell();
    if (out) std::copy(std::begin(values), std::end(values), out);
}

LRESULT CDescFormDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
        if (!filling_) Typed(SlotOfEdit(LOWORD(wp)));
        return 0;
    }
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const plat::NmHdr*>(lp);
        if (hdr && hdr->code == UDN_DELTAPOS) {
            const auto* ud = reinterpret_cast<const plat::NmUpDown*>(lp);
            Spun(SlotOfSpin(static_cast<UINT>(hdr->idFrom)), ud->iDelta);
            return 0;  // handled: the value written back is what counts
        }
    }
    if (msg == UM_INDICATOR_PARAMS_RESTORE) {
        // Only the values array goes back; the engine record and the boxes are not touched here.
        std::copy(std::begin(startValues), std::end(startValues), std::begin(values));
        return 0;
    }
    // A click on the panel does not activate its window.
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return plat::Window::WindowProc(msg, wp, lp);
}
