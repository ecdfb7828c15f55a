// Bar loading of the K-line unit: the first and the further batches from the
// host, local files, the empty tail, the "不定周期" merge and the bars of
// overlaid instruments.
#include <algorithm>
#include <cstring>
#include <limits>

#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "core/adjusted_series.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/info_mine_tip.h"

namespace {

// Keeps two copies of a unit's bars in step: rawBars holds them as received, and the main K-line's
// buffer is rewritten by price adjustment and merging. LoadBars drives the rest. Without a reply
// it requests a batch of older bars; with one it decodes that batch in front of the held bars or
// reads local files. The tail of a load has a fixed order: adjust from the raw bars, merge,
// convert for the calculator, align overlays to the resulting dates, then calculate indicators.
// barCount is the shared length on which these steps agree.
bool IsMinutePeriod(int period) { return period <= 3 || period == 7 || period == 8; }

// A sortable key of a bar's date: minute bars pack the day in the low and the
// minute in the high 16 bits.
std::uint64_t DateKey(std::uint32_t date, int period) {
    // Comparing the packed values directly would order bars by minute before day. Swapping the
    // halves cures that: 0x023A0105 becomes 0x0105023A, so the day decides first.
    if (!IsMinutePeriod(period)) return date;
    return (static_cast<std::uint64_t>(date & 0xFFFF) << 16) | (date >> 16);
}

// Volumes of two bars added, in the large-volume form when they pass 32 bits.
void AddVolume(BarRecord& dst, const BarRecord& src) {
    // GetBarVolume gives the real volume of both bars, so a bar already in the large form can be
    // added to again.
    const std::uint64_t v = GetBarVolume(&dst) + GetBarVolume(&src);
    if (v <= std::numeric_limits<std::uint32_t>::max()) {
        // The 0xC3 mark must go when a plain volume is written, or the value would later be read
        // as a scaled one.
        if ((dst.count2 >> 8) == 0xC3) dst.count1 = dst.count2 = 0;
        dst.volume = static_cast<std::uint32_t>(v);
    } else {
        // The large form stores hundreds, and the remainder is lost. 3,000,000,000 + 2,000,000,000
        // passes 4,294,967,295, so volume becomes 50,000,000 and the low byte of count2 holds the
        // factor 100.
        dst.volume = static_cast<std::uint32_t>(std::min<std::uint64_t>(v / 100, std::numeric_limits<std::uint32_t>::max()));
        dst.count1 = 0;
        dst.count2 = static_cast<std::uint16_t>(100 | (0xC3 << 8));
    }
}

}  // namespace

// Takes dates as yyyymmdd numbers. For period 6, 20240105 and 20240131 both give 202401 and so
// match. A period not listed here matches nothing, so minute bars and period 9 have to be paired
// by the caller.
BOOL SamePeriodBucket(std::uint32_t a, std::uint32_t b, int period) {
    const int da = static_cast<int>(a), db = static_cast<int>(b);
    switch (period) {
        case 5: return GetWeekEndDate(da) == GetWeekEndDate(db);
        case 6: return da / 100 == db / 100;
        case 10: return GetQuarterStartDate(da) == GetQuarterStartDate(db);
        case 11: return GetYearStartDate(da) == GetYearStartDate(db);
        case 4: return a == b;
        default: return FALSE;
    }
}

int FXT_UNIT::MinutesPerBar() const { return GetMinutesPerBar(period, g_MinNNum); }

// Counts today's bars from the clock rather than from the bars held. Day-based periods give 0.
int FXT_UNIT::TodayBarsByClock() const {
    if (!IsMinutePeriod(period)) return 0;
    if (isExtended) {
        const int minutes = GetExtMinuteIndex(extTimeRecord, 0);
        const int per = std::max(MinutesPerBar(), 1);
        // Rounds up so that the bar still forming counts: 31 minutes at 5 a bar gives (31 + 4) / 5
        // = 7.
        return minutes <= 0 ? 0 : (minutes + per - 1) / per;
    }
    return GetIntradayBarCount(period, &sessions, g_MinNNum);
}

// The order of the tests matters: an extended instrument goes to the host even when the main host
// is offline. With the main host online, g_LocalData has a say for day-based periods alone.
BOOL FXT_UNIT::UseLocalData(BOOL extended) const {
    if (extended) return FALSE;
    if (!g_MainHostOnline) return TRUE;
    if (isLocalIndex || isExternStock) return TRUE;
    return calc::IsDayBasedPeriod(period) && g_LocalData ? TRUE : FALSE;
}

// TRUE as soon as one indicator in some pane carries kStateDayStats. LoadBars asks this before it
// sends the additional day statistics request.
BOOL FXT_UNIT::NeedsDayStats() const {
    if (isExtended || IsMinutePeriod(period) || !g_HostNewProtocol || !g_pFormulaCalc) return FALSE;
    for (int p = 0; p < paneCount; ++p)
        for (int k = 0; k < panes[p].instanceCount; ++k) {
            const IndicatorInstance* inst = panes[p].instances[k];
            if (!inst || inst->type != kInstIndicator) continue;
            const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, static_cast<int>(inst->indexNo));
            if (info && (info->state & calc::kStateDayStats)) return TRUE;
        }
    return FALSE;
}

void FXT_UNIT::TrimEmptyTail() {
    const BarRecord* bars = MainBars();
    if (!bars) return;
    while (barCount > 0) {
        const BarRecord& b = bars[barCount - 1];
        // A bar whose four prices add up to practically zero is empty. The loop stops at the first
        // real bar from the end, so empty bars further back stay.
        if (b.open + b.high + b.low + b.close >= 0.0001f) break;
        --barCount;
        // The host still counts the dropped bars, so the next request must skip them too. With 500
        // bars received and 2 trimmed, barCount is 498 and the offset is 2 + 498 = 500.
        ++droppedTailBars;
    }
}

// Moves the held bars in both buffers alike, so that one index keeps meaning the same bar in each.
// The slots left behind keep their old content until the caller overwrites them.
void FXT_UNIT::ShiftHeldBars(int from, int to, int count) {
    if (count <= 0 || from == to) return;
    for (std::vector<BarRecord>* v : {&rawBars, mainKLine ? &mainKLine->bars : nullptr}) {
        if (!v) continue;
        const int room = static_cast<int>(v->size());
        // Limits the move to what fits at both the source and the target. A buffer that is too
        // short loses the newest bars of the move instead of being overrun.
        const int n = std::min(count, room - std::max(from, to));
        if (n <= 0) continue;
        // The source and target ranges usually overlap, which memcpy does not allow.
        std::memmove(v->data() + to, v->data() + from, static_cast<std::size_t>(n) * sizeof(BarRecord));
    }
}

void FXT_UNIT::ConvertBars() {
    const BarRecord* bars = MainBars();
    // calcRecords must be sized for the current barCount before this call; bars beyond its size
    // are not converted.
    const int n = std::min<int>(barCount, static_cast<int>(calcRecords.size()));
    const std::uint8_t noLimit[7] = {};
    if (bars && stockRecord) ConvertToCalcData(stockRecord, stockRecord->market, period, bars, calcRecords.data(), n, noLimit);
    // Points the calculation back at the main K-line's buffer, which may have been resized since
    // it was last set.
    calcBars = MainBars();
    engineHoldsOwnBars_ = false;
}

// A host load takes two calls: one with isReply FALSE sends the request, and one with TRUE takes
// in the answer. Local files are read in the isReply branch. FALSE comes back when there is no
// instrument or main K-line, or when the history is already complete.
BOOL FXT_UNIT::LoadBars(BOOL isReply) {
    if (!stockRecord || !mainKLine) return FALSE;
    // 1.
    RestoreOverlays();
    // Undoes the merge first, because barCount is used below as the number of source bars for the
    // shifts and the request offset.
    ApplyIrregularPeriod(FALSE);
    Notify(4);
    const bool local = UseLocalData(isExtended) != 0;
    const int batch = BatchSize();
    const int unit = GetPeriodUnit(period);
    // 2. Start afresh.
    if ((IsHostOnline() && !hasData) || local) {
        // A local load replaces everything, so its counts restart each time. Clearing
        // historyComplete here also lets it pass the check in step 3.
        barCount = 0;
        visibleCount = firstVisible = lastVisible = 0;
        historyComplete = 0;
        droppedTailBars = 0;
        cursorIndex = -1;
    }
    // 3.
    if (historyComplete) return FALSE;
    // 4. The information library re-reads its GGBW marks (through the dispatcher).
    ProcessMsg(g_msgReReadGGBW, 0, 0);
    // 5. Bars wanted; never more than the 16-bit counts can hold.
    int n = barCount + batch;
    if (local && g_pStockDataManager)
        n = std::min(EstimateBarCount(*g_pStockDataManager, stockRecord, period, unit), MaxHeldBars(batch));
    n = std::max(n, 0);
    const int held = barCount;
    if (isReply) {
        if (!local) {
            // 6. Host bars in front of the bars held.
            if (!mainKLine || static_cast<int>(mainKLine->bars.size()) < held + batch ||
                static_cast<int>(rawBars.size()) < held + batch) {
                if (held > 0) {
                    // The buffers no longer fit the batch that was asked for. The reply is dropped
                    // and the held bars stay; clearing the flag ends the wait.
                    requestPending = 0;
                    return TRUE;
                }
                ResizeBarBuffers(batch + 600);
                rawBars.assign(static_cast<std::size_t>(batch + 600), BarRecord{});
                barAux.assign(static_cast<std::size_t>(batch + 600), {});
            }
            // Opens a gap of one batch at the front for the older bars. With 500 held and a batch
            // of 300, the held bars move to 300..799.
            ShiftHeldBars(0, batch, held);
            BarRecord* front = MainBars();
            int got = isExtended ? DecodeExtAnalysisData(stockRecord, front, period, held, batch)
                                 : DecodeAnalysisData(stockRecord, front, batch, period, held);
            got = std::clamp(got, 0, batch);
            if (got < batch) {
                // A short batch means there is nothing older. If 200 of 300 arrive, the held bars
                // close up from 300 to 200, giving 700 bars without a hole.
                ShiftHeldBars(batch, got, held);
                historyComplete = 1;
            }
            barCount = static_cast<std::int16_t>(held + got);
            if (barCount <= batch) RequestMineTitles();
            // Just the new bars are copied, since the held ones were already shifted in rawBars.
            // This has to happen before ApplyAdjustment, which rebuilds the main bars from
            // rawBars.
            std::memcpy(rawBars.data(), front, static_cast<std::size_t>(got) * sizeof(BarRecord));
            TrimEmptyTail();
            requestPending = 0;
        } else if (g_pStockDataManager) {
            // Local files.
            const int capacity = n + 600;
            ResizeBarBuffers(capacity);
            rawBars.assign(static_cast<std::size_t>(capacity), BarRecord{});
            barAux.assign(static_cast<std::size_t>(capacity), {});
            const int got = std::clamp(ReadBars(*g_pStockDataManager, stockRecord, MainBars(), n, period, &quote,
                                                &todayBarCount, unit),
                                       0, n);
            if (held == 0 && NeedsDayStats() && g_pRequestBuffer) {
                AllocRequestId();
                // The tag names this unit and the kind of reply, and has to be set before the
                // request call it belongs to.
                g_RequestTag = MakeReplyTag(unitNo, kReplyDayStats);
                g_pRequestBuffer->ReqDayStats(stockRecord, kDayStatsDays);
            }
            std::memcpy(rawBars.data(), MainBars(), static_cast<std::size_t>(capacity) * sizeof(BarRecord));
            hasData = 1;
            barCount = static_cast<std::int16_t>(got);
            fromLocalFiles = 1;
        }
    } else if (IsHostOnline()) {
        // 7. A request: the held bars wait one batch from the front.
        if (held + batch > MaxHeldBars(batch)) {
            // One more batch would pass the limit for held bars, so the history is declared
            // complete and later calls stop at step 3.
            historyComplete = 1;
        } else {
            const int capacity = n + 600;
            requestPending = 1;
            homeCount = endCount = 0;
            // Takes the raw bars out before the buffers are renewed. Both buffers are then
            // refilled from them, so the main bars start unadjusted again.
            std::vector<BarRecord> old = std::move(rawBars);
            rawBars.assign(static_cast<std::size_t>(capacity), BarRecord{});
            barAux.assign(static_cast<std::size_t>(capacity), {});
            ResizeBarBuffers(capacity);
            const int keep = std::min<int>(held, static_cast<int>(old.size()));
            if (keep > 0) {
                std::memcpy(rawBars.data() + batch, old.data(), static_cast<std::size_t>(keep) * sizeof(BarRecord));
                std::memcpy(MainBars() + batch, old.data(), static_cast<std::size_t>(keep) * sizeof(BarRecord));
            }
            old = {};
            AllocRequestId();
            if (unitStyle == kStyleSmallKLine && g_pRequestBuffer) {
                g_RequestTag = MakeReplyTag(unitNo, isExtended ? kReplyExtQuote : kReplyQuote);
                if (isExtended)
                    g_pRequestBuffer->ExtReqQuote(stockRecord);
                else
                    g_pRequestBuffer->ReqQuote(stockRecord);
            }
            // The result has three meanings: above 0, that many bars are already in the buffer; 0,
            // a reply will follow and requestPending stays set; below 0, nothing will come.
            // Starting at -1 makes an absent request buffer count as the last case.
            int got = -1;
            const int offset = droppedTailBars + held;
            if (g_pRequestBuffer) {
                if (isExtended) {
                    g_RequestTag = MakeReplyTag(unitNo, held == 0 ? kReplyExtBarsFirst : kReplyExtBarsMore);
                    got = g_pRequestBuffer->ExtReqAnalysisData(stockRecord, period, unit, offset, batch, MainBars());
                } else {
                    g_RequestTag = MakeReplyTag(unitNo, held == 0 ? kReplyBarsFirst : kReplyBarsMore);
                    got = g_pRequestBuffer->ReqAnalysisData(stockRecord, offset, batch, period, unit, MainBars());
                    if (held == 0 && NeedsDayStats()) {
                        g_RequestTag = MakeReplyTag(unitNo, kReplyDayStats);
                        g_pRequestBuffer->ReqDayStats(stockRecord, kDayStatsDays);
                    }
                }
            }
            got = std::min(got, batch);
            if (got > 0) {
                // Served at once from local files.
                if (got < batch) {
                    ShiftHeldBars(batch, got, held);
                    historyComplete = 1;
                }
                barCount = static_cast<std::int16_t>(held + got);
                if (barCount <= batch) RequestMineTitles();
                slotCount = slotCount != 0 ? barCount + 3 : defaultVisible + 2;
                std::memcpy(rawBars.data(), MainBars(), static_cast<std::size_t>(got) * sizeof(BarRecord));
                TrimEmptyTail();
                hasData = 1;
                requestPending = 0;
            } else {
                // The held bars stay shown until the reply.
                ShiftHeldBars(batch, 0, held);
                if (got < 0) {
                    historyComplete = 1;
                    requestPending = 0;
                }
            }
        }
    }
    // 8.
    if (local) TrimEmptyTail();
    dayVolumeInstrument = nullptr;  // the next quote update starts counting from itself
    lastVisible = std::max(barCount - 1, 0);
    // Sized from the final count of loaded bars, and before ConvertBars, which is bounded by this
    // size. Merging can only shorten the list afterwards.
    calcRecords.assign(static_cast<std::size_t>(barCount) + 600, calc::CalcBarRecord{});
    // Adjustment must come before merging: it copies rawBars over the main bars and would wipe out
    // merged ones. Conversion comes last so that it sees the result of both.
    ApplyAdjustment();
    ApplyIrregularPeriod(TRUE);
    ConvertBars();
    // For minute periods the clock's count replaces whatever the file reader reported.
    if (IsMinutePeriod(period)) todayBarCount = TodayBarsByClock();
    for (int type : {kInstGbbq, kInstFc, kInstGgbw, kInstCjmx, kInstDsdiv, kInstSign})
        if (InfoMineTip* tip = mineTips[MineTipSlot(type)]) tip->Build(stockRecord, barCount, MainBars());
    FillCursorData(lastVisible);
    UpdateDataWindow();
    // A cursor outside the loaded bars, or left of the visible range, goes to the newest bar.
    if (cursorBarIndex > barCount - 1 || cursorBarIndex < lastVisible - visibleCount)
        cursorBarIndex = std::max(barCount - 1, 0);
    mainKLine->calcBarCount = static_cast<std::uint16_t>(std::max<int>(barCount, 0));
    // Overlays are matched against the main bars' dates, so they wait until adjustment and merging
    // have settled those bars and barCount.
    for (IndicatorInstance* inst = mainKLine->next; inst; inst = inst->next)
        if (inst->type == kInstKLine) LoadOverlayBars(inst);
    CalcAllIndicators();
    RefreshThunderMarks();
    rangesDirty = 1;
    // Runs once, after the first load that gets this far; later batches skip it.
    if (!firstDataDone) {
        ApplyExpertIndications();
        firstDataDone = 1;
    }
    return TRUE;
}

// Turns the user's choice into the mode AdjustBars takes. Choice 3 splits by g_PartTQ into 3 or 4;
// a result of 0 means the bars are left unadjusted.
int FXT_UNIT::AdjustModeOf() const {
    switch (g_TQType) {
        case 1: return 1;
        case 2: return 2;
        case 3: return g_PartTQ == 0 ? 3 : (g_PartTQ == 1 ? 4 : 0);
        default: return 0;
    }
}

void FXT_UNIT::ApplyAdjustment() {
    if (g_TQType == 0 || !mainKLine) return;
    BarRecord* bars = MainBars();
    const int n = std::min<int>({barCount, static_cast<int>(rawBars.size()), static_cast<int>(mainKLine->bars.size())});
    if (!bars || n <= 0) return;
    // Always starts again from the raw bars, so that a repeated call does not adjust prices that
    // were adjusted before.
    std::memcpy(bars, rawBars.data(), static_cast<std::size_t>(n) * sizeof(BarRecord));
    calcBars = bars;
    const int mode = AdjustModeOf();
    if (barCount > 1 && mode != 0 && g_pStockDataManager) {
        const int got = AdjustBars(*g_pStockDataManager, stockRecord, bars, 0, n - 1, n, mode, period);
        // AdjustBars may leave fewer bars than it was given; a result of 0 or less leaves the
        // count alone.
        if (got > 0 && got < barCount) barCount = static_cast<std::int16_t>(got);
    }
}

// TRUE merges the bars and FALSE puts the source bars back. A positive irregularSourceCount marks
// the merged state, which makes a second call in the same direction harmless.
void FXT_UNIT::ApplyIrregularPeriod(BOOL apply) {
    if (!irregularPeriod || !mainKLine) return;
    BarRecord* bars = MainBars();
    if (!bars) return;
    const int room = static_cast<int>(mainKLine->bars.size());
    if (!apply) {
        if (irregularSourceCount <= 0) return;
        const int n = std::min(irregularSourceCount, room);
        std::fill(mainKLine->bars.begin(), mainKLine->bars.end(), BarRecord{});
        std::memcpy(bars, irregularSource.data(), static_cast<std::size_t>(n) * sizeof(BarRecord));
        barCount = static_cast<std::int16_t>(n);
        // The merged and unmerged views each keep their own visible range, and each change of
        // state swaps them.
        std::swap(firstVisible, savedFirstVisible);
        std::swap(lastVisible, savedLastVisible);
        irregularSourceCount = 0;
        return;
    }
    if (irregularSourceCount > 0) return;  // merged already
    const int n = std::min<int>(barCount, room);
    irregularSource.assign(static_cast<std::size_t>(n) + 600, BarRecord{});
    std::memcpy(irregularSource.data(), bars, static_cast<std::size_t>(n) * sizeof(BarRecord));
    irregularSourceCount = n;
    std::fill(mainKLine->bars.begin(), mainKLine->bars.end(), BarRecord{});
    std::swap(firstVisible, savedFirstVisible);
    std::swap(lastVisible, savedLastVisible);
    int merged = 0;
    int direction = 0;  // 1 rising, -1 falling, 0 not yet known
    // Joins runs of bars whose closes move the same way. Closes 10, 11, 12, 11, 11, 13 become
    // three bars closing at 12, 11 and 13.
    for (int i = 0; i < n; ++i) {
        const BarRecord& b = irregularSource[static_cast<std::size_t>(i)];
        if (i == 0) {
            bars[merged++] = b;
            continue;
        }
        const float prev = irregularSource[static_cast<std::size_t>(i - 1)].close;
        // An unchanged close carries on the current direction, so it does not end a run.
        const int d = b.close > prev ? 1 : (b.close < prev ? -1 : direction);
        if (direction != 0 && d != 0 && d != direction) {
            bars[merged++] = b;
        } else {
            BarRecord& m = bars[merged - 1];
            // The merged bar keeps the open of its first bar but takes the date of its last, and
            // overlays are later matched by that date.
            m.date = b.date;
            m.high = std::max(m.high, b.high);
            m.low = std::min(m.low, b.low);
            m.close = b.close;
            AddVolume(m, b);
            m.amount += b.amount;
        }
        direction = d;
    }
    barCount = static_cast<std::int16_t>(merged);
    // The range swapped in may belong to an earlier, longer set of bars, so its end is pulled back
    // to the newest merged bar.
    if (lastVisible < 1 || lastVisible > barCount - 1) lastVisible = std::max(barCount - 1, 0);
}

void FXT_UNIT::LoadOverlayBars(IndicatorInstance* inst) {
    if (!inst || barCount <= 0) return;
    const InstrumentRecord* r = InstanceRecord(inst);
    // Both code and market must agree for the overlay to be the main instrument itself. Its bars
    // are then left empty while its count equals barCount.
    if (r && stockRecord && std::strncmp(r->code, stockRecord->code, sizeof r->code) == 0 && r->market == stockRecord->market) {
        std::fill(inst->bars.begin(), inst->bars.end(), g_EmptyBar);
        inst->calcBarCount = static_cast<std::uint16_t>(barCount);
        return;
    }
    AlignOverlayBars(inst);
}

void FXT_UNIT::AlignOverlayBars(IndicatorInstance* inst) {
    if (!inst) return;
    std::fill(inst->bars.begin(), inst->bars.end(), g_EmptyBar);
    InstrumentRecord* r = InstanceRecord(inst);
    const BarRecord* main = MainBars();
    if (!r || !main || !g_pStockDataManager) return;
    const int unit = GetPeriodUnit(period);
    const int n = std::min(EstimateBarCount(*g_pStockDataManager, r, period, unit), kMaxChartBars);
    if (n <= 0) return;
    std::vector<BarRecord> own(static_cast<std::size_t>(n));
    QuoteRecord q{};
    g_pStockDataManager->GetCurrentQuote(r, &q);
    int today = 0;
    int m = std::clamp(ReadBars(*g_pStockDataManager, r, own.data(), n, period, &q, &today, unit), 0, n);
    const int mode = AdjustModeOf();
    // Uses the same mode as the main bars, so both sets of prices are adjusted alike.
    if (mode != 0 && m > 1) {
        const int got = AdjustBars(*g_pStockDataManager, r, own.data(), 0, m - 1, m, mode, period);
        if (got > 0 && got < m) m = got;
    }
    const int limit = std::min<int>(barCount, static_cast<int>(inst->bars.size()));
    // Both lists are walked from the newest bar back. Main bars without a partner keep g_EmptyBar,
    // and bars of the overlay that match no main bar are skipped.
    int i = limit - 1, j = m - 1;
    if (period == 9) {
        // N days a bar: by position from the newest.
        for (; i >= 0 && j >= 0; --i, --j) inst->bars[static_cast<std::size_t>(i)] = own[static_cast<std::size_t>(j)];
    } else {
        while (i >= 0 && j >= 0) {
            const std::uint32_t a = main[i].date, b = own[static_cast<std::size_t>(j)].date;
            // Minute bars meet at the same day and minute.
            const bool same = IsMinutePeriod(period) ? a == b : SamePeriodBucket(a, b, period) != 0;
            if (same) {
                inst->bars[static_cast<std::size_t>(i)] = own[static_cast<std::size_t>(j)];
                --i;
                --j;
            } else if (DateKey(a, period) > DateKey(b, period)) {
                --i;
            } else {
                --j;
            }
        }
    }
    // Counts main slots from the newest back to where the walk stopped, gaps included. With main
    // days 1 to 5 and overlay days 3 and 5, i ends at 1 and the count is 5 - 1 - 1 = 3.
    inst->calcBarCount = static_cast<std::uint16_t>(limit - 1 - i);
}
