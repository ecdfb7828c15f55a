// The indicator pane: its records, the engine computation, the value range, the
// cursor and the title. The drawing is in intraday_pane_draw.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/chart_settings.h"
#include "formula/formula_engine.h"
#include "intraday/intraday_layers.h"
#include "platform/text.h"

namespace {

// Added above and subtracted below when the range is narrower than 0.0001: a line constant at 5
// gets about 4.999 to 5.001. At large values, such as 1000000, a float cannot hold the step, the
// range stays zero and ValueToY falls back to the middle of the pane.
constexpr float kFlatWidening = 0.00099999993f;
constexpr int kMinutePeriod = 7;  // the engine's period code of one-minute bars
// The largest count the engine's 16-bit counts take with the headroom.
constexpr int kMaxBars = 32767 - IntradayIndicatorPane::kHeadroom;

std::string Field(const char* field, std::size_t size) { return plat::GbkFieldToUtf8(field, size); }

}  // namespace

IntradayIndicatorPane::IntradayIndicatorPane() { SetIndicator("MACD"); }

IntradayIndicatorPane::~IntradayIndicatorPane() { FreeLines(); }

// Calc allocates only the slots that are null, so clearing the pointers here is what makes the
// next computation take buffers of the current capacity.
void IntradayIndicatorPane::FreeLines() {
    for (float*& line : lines_) {
        if (g_pFormulaCalcData) g_pFormulaCalcData->FreeLine(line);
        line = nullptr;
    }
}

// The previous indicator is dropped before the lookup, so an unknown acronym returns 0 and leaves
// the pane with none and an empty title. A return of 1 means the indicator was found, not that it
// has been computed.
int IntradayIndicatorPane::SetIndicator(const std::string& acronym) {
    indicatorSet_ = 0;
    computed_ = 0;
    indicatorNo_ = -1;
    std::memset(&info_, 0, sizeof info_);
    lineCount_ = 0;
    if (!g_pFormulaCalc) return 0;
    const int no = g_pFormulaCalc->GetIndexNo(calc::kTypeIndicator, acronym.c_str());
    if (no < 0 || no >= g_pFormulaCalc->GetIndexNum(calc::kTypeIndicator)) return 0;
    indicatorNo_ = no;
    indicatorSet_ = 1;
    // The title names the indicator before the first records arrive.
    if (const calc::tag_INDEXINFO* rec = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, no))
        std::memcpy(&info_, rec, sizeof info_);
    // Returns at once while no records are loaded; LoadData runs it again then. With records in
    // place the new indicator is computed here.
    Calc();
    return 1;
}

// Returns 1 once the records are copied, whatever the computation then gives. Refused input leaves
// dataLoaded_ at 0, so nothing is computed or ranged until a later load succeeds. The upper limit
// keeps count plus headroom within the engine's 16-bit counts.
int IntradayIndicatorPane::LoadData(const std::uint8_t* records, int count, const InstrumentRecord* instrument) {
    dataLoaded_ = 0;
    computed_ = 0;
    recordCount_ = 0;
    if (!records || !instrument || count <= 0 || count > kMaxBars) return 0;
    market_ = instrument->market;
    std::memset(code_, 0, sizeof code_);
    std::memcpy(code_, instrument->code, 6);
    // A load of 240 records that has to grow the buffer allocates 600, and later loads of up to
    // 600 copy into the same memory and keep the line buffers.
    if (count > capacity_) {
        // Growth keeps 360 records of headroom, so a trading day's new minutes reuse the buffer.
        const int capacity = count + kHeadroom;
        std::unique_ptr<calc::CalcBarRecord[]> grown(new (std::nothrow) calc::CalcBarRecord[capacity]());
        // The old buffer, capacity and lines are still in place here and match one another,
        // because nothing is replaced until the allocation has succeeded.
        if (!grown) return 0;
        bars_ = std::move(grown);
        capacity_ = capacity;
        FreeLines();  // taken again with the new capacity at the next computation
    }
    std::memcpy(bars_.get(), records, static_cast<std::size_t>(count) * sizeof(calc::CalcBarRecord));
    barCount_ = count;
    recordCount_ = count;  // the base's count, for the unit's window rule
    dataLoaded_ = 1;
    Calc();
    return 1;
}

// The return value is 0 on every path; whether there is a result is told by computed_, which is
// cleared first and set only near the end.
int IntradayIndicatorPane::Calc() {
    computed_ = 0;
    if (!dataLoaded_ || !indicatorSet_ || !g_pFormulaCalc || !g_pFormulaCalcData) return 0;
    const calc::tag_INDEXINFO* rec = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, indicatorNo_);
    if (!rec) return 0;
    lineCount_ = std::min<int>(rec->lineCount, kLineSlots);
    // Every slot is filled, not just the first lineCount_, because CalculateEx is handed the whole
    // array. The size is the capacity rather than the bar count, so a longer load that still fits
    // needs no new lines.
    for (float*& line : lines_)
        if (!line) line = g_pFormulaCalcData->AllocLine(static_cast<short>(capacity_));
    g_pFormulaCalcData->SetData(code_, static_cast<short>(market_), kMinutePeriod, bars_.get(),
                                static_cast<short>(barCount_), 0, 0);
    const short rc =
        g_pFormulaCalcData->CalculateEx(calc::kTypeIndicator, indicatorNo_, lines_, kLineSlots, nullptr, 0);
    if (fcalc::CalcFailed(rc)) {
        // A failed computation leaves the lines as they were: values of the
        // records or the indicator before. Show none rather than those.
        for (float* line : lines_)
            if (line) std::fill(line, line + fcalc::LineFloats(barCount_), calc::MissingFloat());
    }
    // The computation may have updated the record (compile state, line descriptors).
    rec = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, indicatorNo_);
    if (!rec) return 0;
    std::memcpy(&info_, rec, sizeof info_);
    // Taken again from the fresh copy, since the count read before the computation may no longer
    // match the record.
    lineCount_ = std::min<int>(info_.lineCount, kLineSlots);
    // Also reached after a failed calculation: the lines then hold missing values, the range stays
    // at -1 to 1 and the title shows a dash for each listed line.
    computed_ = 1;
    ComputeRange(false, 0, 0);
    return 0;
}

// ---- Lines --------------------------------------------------------------------------

float IntradayIndicatorPane::Element(int line, long long at) const {
    const float* l = Line(line);
    // A line buffer holds six series of barCount_ values back to back, then one more float, the
    // draw kind. With 240 bars, bar 5 of series 1 is at 245 and the draw kind at 1440, so index 6
    // * barCount_ itself must be let through.
    if (!l || at < 0 || at > 6LL * barCount_) return calc::MissingFloat();
    return l[at];
}

bool IntradayIndicatorPane::Value(int line, int series, int bar, float* v) const {
    // Checked apart from Element's own limits: with 240 bars, bar 240 of series 0 would otherwise
    // read bar 0 of series 1. On false, *v is left untouched.
    if (bar < 0 || bar >= barCount_) return false;
    const float f = Element(line, static_cast<long long>(series) * barCount_ + bar);
    if (!fcalc::IsPresent(f)) return false;
    *v = f;
    return true;
}

int IntradayIndicatorPane::LineDrawKind(int i) const {
    const float v = Element(i, 6LL * barCount_);
    int kind = 0;
    // The 0.1 makes up for a code stored slightly low: 2.95 becomes 3.05 and truncates to 3. A
    // missing, unconvertible or negative value counts as kind 0, which is ranged as a plain line.
    if (!fcalc::IsPresent(v) || !fcalc::TruncToInt(v + 0.1, &kind) || kind < 0) return 0;
    return kind;
}

// The order of the tests decides which reason is given when several apply. Null means no reason to
// refuse, which is also the answer while no indicator is set, as info_ is then all zero.
const char* IntradayIndicatorPane::RefusalText() const {
    if (info_.state & calc::kStateNotCompiled) return "本指标编译未通过";
    if (info_.state & calc::kStateDeleted) return "本指标已被删除";
    if (info_.state & calc::kStateFuture) return "用到未来数据";
    if (info_.type == 6) return "分时图不支持特殊画线";
    if (info_.flags & calc::kFlagPucu) return "分时图不支持PUCU";
    if (info_.flags & calc::kFlagSar) return "分时图不支持SAR";
    return nullptr;
}

bool IntradayIndicatorPane::Unshowable() const {
    // Future data is listed in the title and ranged; only the drawing refuses it.
    return (info_.state & (calc::kStateNotCompiled | calc::kStateDeleted)) || info_.type == 6 ||
           (info_.flags & (calc::kFlagPucu | calc::kFlagSar));
}

bool IntradayIndicatorPane::CanShow() const { return Drawable() && !Unshowable(); }

// ---- Range ------------------------------------------------------------------------------

int IntradayIndicatorPane::ComputeRange(bool callerRange, double callerMax, double callerMin) {
    // Set before any early return, so ValueToY has a range to divide by even when no line gives a
    // value.
    valueMax_ = 1.0f;
    valueMin_ = -1.0f;
    if (!dataLoaded_ || !indicatorSet_ || !computed_ || Unshowable()) return 0;
    bool found = false;
    auto take = [&](float hi, float lo) {
        if (!found) {
            valueMax_ = hi;
            valueMin_ = lo;
            found = true;
        } else {
            valueMax_ = std::max(valueMax_, hi);
            valueMin_ = std::min(valueMin_, lo);
        }
    };
    // An infinite or NaN bound from the caller would spoil the whole range, so such a pair is
    // ignored.
    const bool callerUsable = callerRange && std::isfinite(callerMax) && std::isfinite(callerMin);
    for (int i = 0; i < lineCount_; ++i) {
        const std::uint32_t style = info_.lines[i].style;
        // Such a line does not influence the scale, although GetTitle still lists its value.
        if (style == calc::kStyleNoDraw) continue;
        const int kind = LineDrawKind(i);
        for (int j = 0; j < barCount_; ++j) {
            float s[4];
            // The draw kind decides which series count as heights: all of 0 to 3 for K-lines, 1
            // and 2 for sticks, 1 for icons and texts, 0 and 2 for bands, 0 otherwise. A bar
            // lacking one of the needed values is skipped whole.
            switch (kind) {
            case calc::kDrawKLine:
                if (Value(i, 0, j, &s[0]) && Value(i, 1, j, &s[1]) && Value(i, 2, j, &s[2]) && Value(i, 3, j, &s[3]))
                    take(std::max({s[0], s[1], s[2], s[3]}), std::min({s[0], s[1], s[2], s[3]}));
                break;
            case calc::kDrawStickLine:
                if (Value(i, 1, j, &s[1]) && Value(i, 2, j, &s[2])) take(std::max(s[1], s[2]), std::min(s[1], s[2]));
                break;
            case calc::kDrawIcon:
            case calc::kDrawText:
            case calc::kDrawNumber:
            case calc::kDrawBmp:
                if (Value(i, 1, j, &s[1])) take(s[1], s[1]);
                break;
            case calc::kDrawBand:
                if (Value(i, 0, j, &s[0]) && Value(i, 2, j, &s[2])) take(std::max(s[0], s[2]), std::min(s[0], s[2]));
                break;
            case calc::kDrawTextFix:
            case calc::kDrawNumberFix:
            case calc::kDrawBackground:
            case calc::kDrawRectRel:
                // Placed by fractions of the pane: they take the range they are given.
                if (callerUsable) take(static_cast<float>(std::max(callerMax, callerMin)),
                                       static_cast<float>(std::min(callerMax, callerMin)));
                break;
            default:
                if (Value(i, 0, j, &s[0])) take(s[0], s[0]);
                break;
            }
        }
        // These styles bring zero into the range gathered so far: 2 to 5 becomes 0 to 5, and -3 to
        // -1 becomes -3 to 0.
        if (found && (style == calc::kStyleVolStick || style == calc::kStyleColorStick ||
                      style == calc::kStyleStick || style == calc::kStyleLineStick)) {
            valueMax_ = std::max(valueMax_, 0.0f);
            valueMin_ = std::min(valueMin_, 0.0f);
        }
    }
    if (valueMax_ - valueMin_ < 0.0001f) {
        valueMax_ += kFlatWidening;
        valueMin_ -= kFlatWidening;
    }
    return found ? 1 : 0;
}

// Both pointers are read as well as written: they bring in the range offered to lines placed by
// fractions of the pane and take back the pane's own. On a return of 0 they keep the caller's
// values.
int IntradayIndicatorPane::GetValueRange(double* max, double* min, int) {
    if (!max || !min) return 0;
    if (!ComputeRange(true, *max, *min)) return 0;
    *max = valueMax_;
    *min = valueMin_;
    return 1;
}

int IntradayIndicatorPane::ValueToY(double v) const {
    const double range = static_cast<double>(valueMax_) - valueMin_;
    // Written as a negated comparison so that a NaN range also ends up in the middle.
    if (!(range >= 0.0001)) return top_ + height_ / 2;
    const double d = (v - valueMin_) * height_ / range;
    // With values 0 to 10, top 50 and height 100, the value 2.5 gives d = 25 and y = 125; with the
    // axis flipped, y = 75.
    return PixelY(g_ZstAxisFlip ? top_ + d : top_ + height_ - d);
}

int IntradayIndicatorPane::XOf(int i) const {
    // Slots are numbered from 1: when firstRecord_ is 120, record 120 goes to slot 1. Widening
    // first keeps the subtraction from overflowing.
    return SlotX(static_cast<long long>(i) - firstRecord_ + 1);
}

// ---- Cursor and title -----------------------------------------------------------------

int IntradayIndicatorPane::LocateCursor(int x) {
    // -1 stands for no cursor, and the title then shows the last bar.
    cursorIndex_ = -1;
    if (slotCount_ < 1 || width_ <= 0) return 0;
    // Slots count from the first drawn record (the afternoon of a one-session chart).
    const double slot = static_cast<double>(x - left_) / width_ * slotCount_;
    // With left 0, width 480 and 240 slots, x = 101 gives 50.5, cut to 50; a firstRecord_ of 120
    // makes it record 170. The clamp works on the double because converting one outside the int
    // range is undefined. The index may lie past the last bar, so users must check it against
    // barCount_.
    cursorIndex_ = static_cast<int>(std::clamp(std::trunc(slot) + firstRecord_, -1.0, 2147483647.0));
    return 1;
}

std::string IntradayIndicatorPane::GetAcronym() const { return Field(info_.acronym, sizeof info_.acronym); }

// Parameters 12, 26 and 9 give "MACD(12,26,9)" and two spaces, followed by a name and value for
// each listed line at the cursor's bar.
std::string IntradayIndicatorPane::GetTitle() {
    title_.clear();
    if (!indicatorSet_) return title_;
    const std::string acronym = GetAcronym();
    if (acronym.empty()) return title_;
    title_ = acronym;
    const int params = std::min<int>(info_.paramCount, calc::kMaxParams);
    if (params > 0) {
        title_ += "(";
        for (int p = 0; p < params; ++p) {
            char buf[64];
            float v;
            std::memcpy(&v, &info_.params[p].value[0], sizeof v);
            // Not a number, infinite or huge values print as 0, which keeps long digit runs out of
            // the title.
            if (!std::isfinite(v) || std::fabs(v) > 1e15f) v = 0;
            std::snprintf(buf, sizeof buf, p ? ",%.0f" : "%.0f", v);
            title_ += buf;
        }
        title_ += ")";
    }
    title_ += "  ";
    if (!CanShow()) return title_;
    const int index = cursorIndex_ < 0 || cursorIndex_ >= barCount_ ? barCount_ - 1 : cursorIndex_;
    for (int i = 0; i < lineCount_; ++i) {
        const calc::tag_INDEXLINE& d = info_.lines[i];
        // The length is bounded because the name may fill its field without a terminator. Only six
        // characters are compared, so a name such as NOTEXT1 is left out too.
        if (plat::EqualsNoCase(std::string_view(d.name, strnlen(d.name, sizeof d.name)).substr(0, 6), "NOTEXT"))
            continue;
        const std::uint32_t style = d.style;
        // The draw kind matters for the curve style alone: kinds 1 to 11 are not listed, while 0
        // or 12 is. Other styles are chosen by their number.
        const int kind = style == calc::kStyleCurve ? LineDrawKind(i) : 0;
        const bool listed = (style == calc::kStyleCurve && (kind < 1 || kind > 11)) || style == 1 || style == 2 ||
                            (style >= 4 && style <= 9) || style == calc::kStyleNoDraw;
        if (!listed) continue;
        const std::string name = Field(d.name, sizeof d.name);
        float v;
        char buf[160];
        // Reads series 0 whatever the kind; a missing value prints a dash, so the line's name
        // stays in the title.
        if (Value(i, 0, index, &v))
            std::snprintf(buf, sizeof buf, "%s:%.2f  ", name.c_str(), v);
        else
            std::snprintf(buf, sizeof buf, "%s:-  ", name.c_str());
        title_ += buf;
    }
    return title_;
}
