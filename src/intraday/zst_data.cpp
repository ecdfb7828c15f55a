// Data, requests and replies of the intraday chart. "Intraday chart 2" fills
// these: the loads of today, of a past date and of the lower-pane kinds, the
// decoders of the replies, the live newest minute, the indicator input and the
// value scales. Until then a chart requests nothing and keeps what its arrays
// hold; its value scales stay as they are.
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"

void ZST_UNIT::LoadData(bool, bool) {}

void ZST_UNIT::AppendLiveMinute() {}

std::int16_t ZST_UNIT::GetMinuteCount() { return 0; }

void ZST_UNIT::CalcLocalAverage() {}

void ZST_UNIT::BuildIndicatorInput() {}

void ZST_UNIT::ComputeScales() {}

void ZST_UNIT::SendStyleRequest(int) {}

int ZST_UNIT::OnRequestData(UINT wParam, int) {
    data.dataReady = 0;
    LayoutSwitchBar();
    LoadData(false, wParam == 0);
    if (unitStyle == zststyle::kIndicator || overlays.mainIndicatorShown)
        FeedPanes();
    ComputeScales();
    return 1;  // no repaint: the sender paints
}

int ZST_UNIT::OnReply(UINT) { return 1; }

int ZST_UNIT::OnDataArrived() { return 1; }

int ZST_UNIT::OnQuoteChanged(UINT) { return 1; }
