// The recording entries of the chart's range dialog and user-line operations,
// and the chart's cursors.
#include "kline/unit/kline_interaction.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "kline/drawing/draw_line_store.h"
#include "kline/unit/fxt_unit.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/resources.h"

namespace {

void Record(const char* name, int a = 0, int b = 0, int c = 0) { RecordedInteractionCalls().push_back({name, a, b, c}); }

void RecordRangeStats(FXT_UNIT&, int first, int last) { Record("IntervalStatDlg", first, last); }

// The pane whose plot holds a unit-local point, -1 none.
int PlotPaneAt(const FXT_UNIT& u, plat::Point local) {
    for (int p = 0; p < u.paneCount && p < kMaxChartPanes; ++p)
        if (u.panes[p].innerRect.Contains(local)) return p;
    return -1;
}

// The header and anchor 0 as the drawn-line code writes them; refused outside
// every plot and when the store is full.
BOOL RecordBeginUserLine(FXT_UNIT& u, plat::Point at) {
    Record("BeginUserLine", at.x, at.y);
    const plat::Point local{at.x - u.unitRect.left, at.y - u.unitRect.top};
    const int pane = PlotPaneAt(u, local);
    if (pane < 0 || g_DrawLineStore.GetCount() >= 600000) return FALSE;
    DrawLineRecord& d = u.lineDraft;
    if (u.stockRecord) {
        d.market = static_cast<std::uint8_t>(u.stockRecord->market);
        std::memcpy(d.code, u.stockRecord->code, std::min(sizeof d.code - 1, sizeof u.stockRecord->code));
    }
    d.period = u.period;
    d.toolId = u.lineState.activeTool;
    const IndicatorInstance* first = u.panes[pane].instances[0];
    std::memcpy(d.indicator, pane == 0 ? "STANDK" : (first ? first->name : ""), std::min<std::size_t>(9, pane == 0 ? 6 : std::strlen(first ? first->name : "")));
    const int bar = u.XToBarIndex(local.x);
    if (const BarRecord* bars = u.MainBars(); bars && bar >= 0 && bar < u.barCount) d.time1 = static_cast<std::int32_t>(bars[bar].date);
    d.value1 = static_cast<float>(u.YToValue(pane, local.y));
    u.lineState.paneIndex = pane;
    u.lineState.paneRect = u.panes[pane].innerRect;
    u.lineState.paneRectInView = u.panes[pane].innerRect;
    u.lineState.paneRectInView.Offset(u.unitRect.left, u.unitRect.top);
    u.lineState.track[0] = at;
    plat::ClipCursor(&u.lineState.paneRectInView);
    return TRUE;
}

void RecordSetLineAnchor(FXT_UNIT& u, int k, plat::Point at) {
    Record("SetLineAnchor", k, at.x, at.y);
    if (k < 0 || k >= 8) return;
    u.lineState.track[k] = at;
    const plat::Point local{at.x - u.unitRect.left, at.y - u.unitRect.top};
    const int bar = u.XToBarIndex(local.x);
    const BarRecord* bars = u.MainBars();
    const std::int32_t date = bars && bar >= 0 && bar < u.barCount ? static_cast<std::int32_t>(bars[bar].date) : 0;
    const float value = static_cast<float>(u.YToValue(u.lineState.paneIndex, local.y));
    // A text tool's text lies over the later anchors.
    if (IsLineTextTool(u.lineDraft.toolId) && k > 0) return;
    if (k == 1) {
        u.lineDraft.time2 = date;
        u.lineDraft.value2 = value;
    } else if (k == 2) {
        u.lineDraft.time3 = date;
        u.lineDraft.value3 = value;
    }
}

void RecordTrack(FXT_UNIT&, plat::Dc*, plat::Point at) { Record("TrackNewLinePoint", at.x, at.y); }
void RecordDrag(FXT_UNIT&, plat::Dc*, plat::Point at) { Record("DragSelectedLine", at.x, at.y); }
void RecordMove(FXT_UNIT&) { Record("SetLineAnchor", -1); }
BOOL RecordHit(FXT_UNIT&, int pane, plat::Point at, ChartSelection&) {
    Record("HitTestUserLines", pane, at.x, at.y);
    return FALSE;
}

KLineInteractionEntries Recorders() {
    return {RecordRangeStats, RecordBeginUserLine, RecordSetLineAnchor, RecordTrack, RecordDrag, RecordMove, RecordHit};
}

struct CursorSlot {
    HCURSOR cursor = nullptr;
};
// Made once and kept for the program's life (never torn down at exit, when
// the windowing layer is gone).
std::map<int, CursorSlot>& Cursors() {
    static auto* cursors = new std::map<int, CursorSlot>;
    return *cursors;
}

// A placeholder: a small outlined shape per cursor so that each looks different.
HCURSOR DrawnCursor(int id) {
    plat::Bitmap image;
    image.Create(32, 32);
    {
        plat::Dc dc(image);
        dc.FillSolidRect(plat::Rect{0, 0, 32, 32}, RGB(255, 255, 255));
        plat::Pen pen(PS_SOLID, 1, RGB(0, 0, 0));
        plat::Pen* old = dc.SelectObject(&pen);
        dc.MoveTo(16, 2);
        dc.LineTo(16, 30);
        dc.MoveTo(2, 16);
        dc.LineTo(30, 16);
        const int r = 3 + id % 9;
        dc.MoveTo(16 - r, 16 - r);
        dc.LineTo(16 + r, 16 - r);
        dc.LineTo(16 + r, 16 + r);
        dc.LineTo(16 - r, 16 + r);
        dc.LineTo(16 - r, 16 - r);
        dc.SelectObject(old);
    }
    return plat::CreateImageCursor(image, plat::Point{16, 16});
}

}  // namespace

KLineInteractionEntries& GetKLineInteractionEntries() {
    static KLineInteractionEntries entries = Recorders();
    return entries;
}

void ResetKLineInteractionEntries() { GetKLineInteractionEntries() = Recorders(); }

std::vector<InteractionCall>& RecordedInteractionCalls() {
    static std::vector<InteractionCall> calls;
    return calls;
}

HCURSOR KLineCursor(int id) {
    CursorSlot& slot = Cursors()[id];
    if (!slot.cursor) {
        const plat::Icon icon = plat::LoadCursorResource(plat::GetResourceModule(), id);
        slot.cursor = !icon.IsNull() ? plat::CreateImageCursor(icon.image, icon.hotSpot) : DrawnCursor(id);
    }
    return slot.cursor;
}

void LoadKLineCursors() {
    for (int id : {486, 348, 4004, 470, 463, 819, 453, 451, 362, 471, 361, 350, 134, 407}) KLineCursor(id);
}

bool KLineCursorLoaded(int id) {
    const auto it = Cursors().find(id);
    return it != Cursors().end() && it->second.cursor != nullptr;
}

int KLineCursorId(HCURSOR cursor) {
    if (!cursor) return 0;
    for (const auto& [id, slot] : Cursors())
        if (slot.cursor == cursor) return id;
    return 0;
}
