#pragma once
// What the output painters of the K-line unit share: the visible bars with their
// x centres, the values of an output line, the names of the slots, the selection
// marks, and the DC's objects as a painter found them.
#include <cstdint>
#include <string_view>

#include "core/bar_records.h"
#include "kline/unit/fxt_unit.h"
#include "platform/dc.h"

namespace klinepaint {

// Tolerance of "present" and of rising or falling prices.
inline constexpr double kEpsilon = 0.0001;

// The visible bars: visible bar i is bar first + i, centred at x[i] in the pane.
// count is cut to the bars that are loaded and have a centre, so that x[i] and
// element first + i of an output line are always there.
struct VisibleBars {
    explicit VisibleBars(const FXT_UNIT& unit);
    int first = 0;
    int count = 0;
    const int* x = nullptr;
    int half = 0;         // trunc(body width / 2)
    double spacing = 0;   // body width + gap: the distance between bar centres
};

// Instance `indicator` of `pane`, null outside the pane.
IndicatorInstance* Slot(const FXT_UNIT& unit, int pane, int indicator);
// The instance's name (at most 13 bytes) as a view.
std::string_view SlotName(const IndicatorInstance& inst);
// Series 0 of output `output` of instance `indicator` of `pane`; null when there is none.
const float* OutputValues(const FXT_UNIT& unit, int pane, int indicator, int output);
// The bars of a K-line instance, or null; `count` receives how many there are.
const BarRecord* SlotBars(const IndicatorInstance& inst, int* count);

// The selection names output `output` of instance `indicator` of `pane`.
bool OutputSelected(const FXT_UNIT& unit, int pane, int indicator, int output);

// Small squares on a selected line: one at a drawn point whose x lies more than
// 40 pixels right of the last one (the first needs x > 40). Drawing one sets the
// unit's marks-drawn flag.
class SelectionMarks {
public:
    SelectionMarks(FXT_UNIT& unit, bool on, int brush = 3) : unit_(unit), on_(on), brush_(brush) {}
    void At(plat::Dc* dc, int x, int y);
    bool On() const { return on_; }

private:
    FXT_UNIT& unit_;
    bool on_;
    int brush_;
    int last_ = 0;
};

// Puts back the pen and brush that were selected when it was made. Declare the
// objects a painter makes before it, so that they outlive their selection.
class KeepDcObjects {
public:
    explicit KeepDcObjects(plat::Dc* dc) : dc_(dc), pen_(dc->GetCurrentPen()), brush_(dc->GetCurrentBrush()) {}
    ~KeepDcObjects() {
        if (pen_) dc_->SelectObject(pen_);
        if (brush_) dc_->SelectObject(brush_);
    }
    KeepDcObjects(const KeepDcObjects&) = delete;
    KeepDcObjects& operator=(const KeepDcObjects&) = delete;

private:
    plat::Dc* dc_;
    plat::Pen* pen_;
    plat::Brush* brush_;
};

// A segment drawn from each end to the other, so that both end points are set.
void LineBothWays(plat::Dc* dc, int x1, int y1, int x2, int y2);

// The tower of closes over `bars` (one per chart bar, `barCount` of them): from
// the third visible bar on, filled in red (brush 8) while the closes rise and in
// green (brush 9) while they fall, the part within the previous body keeping the
// previous colour. Prices map with ValueToY(pane, value, mapIndicator). A bar
// that is, or follows, a filler bar has no body.
void PaintTower(const FXT_UNIT& unit, plat::Dc* dc, int pane, int mapIndicator, const BarRecord* bars, int barCount);

}  // namespace klinepaint
