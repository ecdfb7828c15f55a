// Instruments laid over the main chart: added on the user's command, kept in the
// program-wide remembered set (the first half of "overlap.dat") and restored by
// every bar load.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "blocks/select_stock_dlg.h"
#include "core/bar_files.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/message_box.h"
#include "core/stock_minute_index.h"
#include "kline/unit/fxt_unit.h"
#include "platform/modal.h"
#include "platform/text.h"

namespace {

// Lets up to three further instruments be laid over pane 0 and mirrors them in g_OverlaySet.
// AddOverlay checks the period, the chosen instrument and its local data, has AddOverlayInstrument
// build the instance, then lets RememberOverlays rewrite the set from the pane. RestoreOverlays
// runs the other way: LoadRememberedOverlays turns stored codes and markets into records, which go
// through the same AddOverlayInstrument.
constexpr int kMaxOverlays = 3;
constexpr int kCodeChars = 6;

bool OverlayPeriod(int period) { return period == 4 || period == 5 || period == 6 || period == 10 || period == 11; }

}  // namespace

// overlapMode is 1 for the length of the call and returns to 0 on every path. A null record or a
// full set of three adds nothing and gives no message.
void FXT_UNIT::AddOverlayInstrument(const InstrumentRecord* r) {
    overlapMode = 1;
    if (overlayCount < kMaxOverlays && r) {
        char code[kCodeChars + 1] = {};
        // strnlen bounds the copy for a code that fills all six characters without a terminator;
        // the zeroed seventh byte ends the string.
        std::memcpy(code, r->code, strnlen(r->code, kCodeChars));
        if (IndicatorInstance* inst = CreateIndicatorForCode(kInstKLine, "STANDK", code, r->market)) {
            AddToPane(0, inst);
            rangesDirty = 1;
            AllocIndicatorLines(inst, barCount);
            LoadOverlayBars(inst);
            CalcIndicator(inst);
            // The range starts at the first visible bar: lastVisible 99 with 40 visible bars gives
            // 60. It comes last because the bars must be loaded and calculated first.
            CalcInstanceRange(inst, lastVisible - visibleCount + 1);
            hasOverlay = 1;
            ++overlayCount;
        }
    }
    overlapMode = 0;
}

void FXT_UNIT::AddOverlay() {
    if (irregularPeriod) {
        Warn("不定周期下不支持叠加!");
        return;
    }
    if (!OverlayPeriod(period)) {
        Warn("当前周期不支持叠加!");
        return;
    }
    CSelectStockDlg dlg(stockIndex, ownerView);
    if (dlg.DoModal() != IDOK || dlg.chosen < 0) return;
    const int chosen = dlg.chosen;
    for (int k = 0; k < panes[0].instanceCount; ++k) {
        const IndicatorInstance* inst = panes[0].instances[k];
        if (!inst || inst->type != kInstKLine) continue;
        // An instance with kNoInstrument shows the chart's own instrument, so choosing that one is
        // refused like any other duplicate.
        const int index = inst->instrument == kNoInstrument ? stockIndex : inst->instrument;
        if (index == chosen) {
            Warn("当前品种已经存在该品种!");
            return;
        }
    }
    // Either table: an extended-market instrument may be overlaid too.
    InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(chosen) : nullptr;
    if (!r) return;
    std::uint32_t extDate = 0;
    std::memcpy(&extDate, extQuote.bytes + kExtQuoteDateOffset, sizeof extDate);
    const int date = (r->market == 0 || r->market == 1) ? g_DataDate : static_cast<int>(extDate);
    // The warning needs both a failed day file check and an estimate below two bars, and it does
    // not stop the overlay.
    if (!CheckExportDayFile(r->market, r->code, date) && EstimateBarCount(*g_pStockDataManager, r, period, 1) < 2)
        Warn("本地数据不全,若需要完整的叠加信息,请先用[数据下载]功能补充日线数据");
    int answer = IDYES;
    if (axisMode != 3)
        answer = ShowMessage(ownerView ? ownerView->hwnd() : nullptr, "是否换成百分比坐标 ?",
                             MB_YESNO | 0x20);
    AddOverlayInstrument(r);
    if (axisMode != 3 && answer == IDYES)
        ProcessMsg(1125, 3, 0);
    else
        Repaint();
    // Remembering comes last, so the axisMode stored is the one in force after the user's answer
    // was handled.
    RememberOverlays();
}

void FXT_UNIT::RememberOverlays() {
    if (overlayCount < 1) return;
    g_OverlaySet.axisMode = static_cast<std::uint16_t>(axisMode);
    g_OverlaySet.count = 0;
    std::memset(g_OverlaySet.markets, 0, sizeof g_OverlaySet.markets);
    std::memset(g_OverlaySet.codes, 0, sizeof g_OverlaySet.codes);
    // Instance 0 is the chart's own, so the scan starts at 1 and packs what it finds: an indicator
    // at 1 and an overlay at 2 give one entry, at index 0.
    for (int k = 1; k < panes[0].instanceCount && g_OverlaySet.count < kMaxOverlays; ++k) {
        const IndicatorInstance* inst = panes[0].instances[k];
        if (!inst || inst->type != kInstKLine) continue;
        const InstrumentRecord* r = InstanceRecord(inst);
        if (!r) continue;
        const int at = g_OverlaySet.count++;
        g_OverlaySet.markets[at] = static_cast<std::uint16_t>(r->market);
        std::memcpy(g_OverlaySet.codes[at], r->code, strnlen(r->code, kCodeChars));
    }
}

std::int16_t FXT_UNIT::LoadRememberedOverlays(InstrumentRecord** out, std::int16_t max) const {
    if (!g_pStockDataManager || !out) return 0;
    // The file may say anything: three entries at most, none for a negative count.
    std::int16_t count = 0;
    // Read as a signed 16-bit number, a stored 0xFFFF becomes -1 and is clamped to 0.
    std::memcpy(&count, reinterpret_cast<const std::uint8_t*>(&g_OverlaySet) + offsetof(OverlaySetRecord, count), sizeof count);
    const int entries = std::clamp<int>(count, 0, kMaxOverlays);
    std::int16_t found = 0;
    for (int i = 0; i < entries && found < max; ++i) {
        char code[kCodeChars + 1] = {};
        std::memcpy(code, g_OverlaySet.codes[i], kCodeChars);
        // Empty and unresolved codes are skipped and out is filled without holes, so the result
        // may be below the stored count.
        if (!code[0]) continue;
        const std::uint16_t market = g_OverlaySet.markets[i];
        if (InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market)) out[found++] = r;
    }
    return found;
}

void FXT_UNIT::RestoreOverlays() {
    if (irregularPeriod) return;
    InstrumentRecord* found[kMaxOverlays] = {};
    const int n = LoadRememberedOverlays(found, kMaxOverlays);
    if (n <= overlayCount) return;
    for (int i = 0; i < n; ++i) AddOverlayInstrument(found[i]);
    if (g_OverlaySet.axisMode != axisMode) axisMode = g_OverlaySet.axisMode;
}
