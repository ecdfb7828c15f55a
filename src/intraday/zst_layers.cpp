// The slots the unit gives its drawing layers and indicator panes.
#include <algorithm>

#include "intraday/zst_unit.h"

// With 240 session minutes and 2 past days the window is 720 long, today starting at 480. The
// half-day view holds 120 and switches to the afternoon from the 121st record or minute.
void ZST_UNIT::SetLayerWindow(IntradayLayer& layer) {
    const int m = std::max(sessionMinutes, 0);
    if (overlays.multiDayOn) {
        const int n = std::clamp(overlays.pastDays, 1, kMaxPastDays);
        layer.SetWindow(m * (n + 1), m * n, 0);
        return;
    }
    if (!isExtended && !data.wholeDay) {
        const int h = m / 2;
        const bool afternoon = layer.RecordCount() > h || GetMinuteCount() > h;
        layer.SetWindow(h, 0, afternoon ? h : 0);
        return;
    }
    layer.SetWindow(m, 0, 0);
}
