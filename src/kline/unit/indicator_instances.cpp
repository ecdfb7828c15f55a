// Indicator instances of the K-line unit: finding and making them, their output
// lines, computing them through the formula engine, adding them to panes and
// removing them.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/instrument_store.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "formula/formula_calc.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/info_mine_tip.h"
#include "platform/text.h"

namespace {

// Stands for "no engine record". NewIndicatorInstance accepts it for a K-line only and turns it
// down for every other type.
constexpr std::uint32_t kNoIndexNo = 0xFFFFFFFFu;

// Compares case-sensitively and stops at kIndicatorNameBytes, so a name that fills its field
// without a terminator still compares within bounds.
bool SameName(const char* a, const char* b) { return std::strncmp(a, b, kIndicatorNameBytes) == 0; }

// The number is unsigned, so a negative value cast to it becomes huge and fails the count check.
// That check comes first because the engine call takes a plain int.
const calc::tag_INDEXINFO* EngineRecord(int type, std::uint32_t number) {
    if (!g_pFormulaCalc || type < 0 || type >= calc::kTypeCount) return nullptr;
    if (number >= static_cast<std::uint32_t>(g_pFormulaCalc->GetIndexNum(type))) return nullptr;
    return g_pFormulaCalc->GetIndexInfo(type, static_cast<int>(number));
}

const calc::tag_INDEXINFO* EngineRecord(int type, const char* name) {
    if (!g_pFormulaCalc || type < 0 || type >= calc::kTypeCount || !name || !name[0]) return nullptr;
    return g_pFormulaCalc->GetIndexInfo(type, name);
}

bool IsMainChartFormula(const IndicatorInstance* inst) {
    return inst && inst->type == kInstIndicator && (inst->flags & kInstFlagMainChart);
}

// "|NAME" as a whole field of an additional-indicators text: its offset, or npos.
std::size_t FindExtraField(const std::string& text, const char* name) {
    // The character after each hit decides. In "|MACD|MA" a search for MA hits at 0, where C
    // follows, and is rejected; the next hit at 5 ends the text, so 5 is returned.
    const std::string field = std::string("|") + name;
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + 1)) {
        const std::size_t end = at + field.size();
        if (end == text.size() || text[end] == '|') return at;
    }
    return std::string::npos;
}

}  // namespace

// Keeps all the record's own flag bits and adds the instance bits on top. Of the three draw bits
// the lowest wins: a record with both 32 and 64 set gets kInstFlagDraw32 added and not
// kInstFlagDraw64.
std::uint32_t InstanceFlagsOf(const calc::tag_INDEXINFO& info) {
    std::uint32_t flags = info.flags;
    if (info.display[0]) flags |= kInstFlagRefLines;
    if (info.display[1]) flags |= kInstFlagAxisValues;
    if (info.flags & 32)
        flags |= kInstFlagDraw32;
    else if (info.flags & 64)
        flags |= kInstFlagDraw64;
    else if (info.flags & 128)
        flags |= kInstFlagDraw128;
    return flags;
}

// Builds the instance, then appends it to the list headed by mainKLine with one reference. On each
// nullptr return nothing has been linked, and the unique_ptr frees the half-built object. The
// caller places the result in a pane; the list, not the pane, is what the release and
// recalculation methods walk.
IndicatorInstance* FXT_UNIT::NewIndicatorInstance(std::uint8_t type, std::uint32_t indexNo, std::int16_t instrument) {
    if (type != kInstKLine && indexNo == kNoIndexNo) return nullptr;
    // kNoInstrument asks for the chart's own instrument. It is resolved here, so ResizeBarBuffers
    // can later recognise the instances that follow the main instrument.
    if (instrument == kNoInstrument) instrument = stockIndex;
    auto inst = std::make_unique<IndicatorInstance>();
    inst->type = type;
    inst->indexNo = indexNo;
    inst->instrument = instrument;
    inst->refCount = 1;
    if (type == kInstKLine) {
        inst->flags = kInstFlagKLine;
        // The name matters later: ReleaseIndicatorInstance lowers overlayCount for OVERLAPK, and
        // ResizeBarBuffers leaves such an instance on its own instrument.
        CopyIndicatorName(inst->name, overlapMode ? "OVERLAPK" : "STANDK");
        inst->lineCount = 1;
    } else if (type == kInstSpecial) {
        // For a special chart indexNo is a position in kSpecialChartTable, so it must be checked
        // before the table is read.
        if (indexNo >= static_cast<std::uint32_t>(kSpecialCharts)) return nullptr;
        CopyIndicatorName(inst->name, kSpecialChartTable[indexNo].acronym);
    } else if (IsPseudoIndicator(type)) {
        CopyIndicatorName(inst->name, PseudoIndicatorName(type));
        // There is one tip per slot, so making the same pseudo indicator again replaces the
        // earlier tip and frees it first.
        const int slot = MineTipSlot(type);
        delete mineTips[slot];
        mineTips[slot] = new InfoMineTip(type, this);
    } else if (type < calc::kTypeCount) {
        const calc::tag_INDEXINFO* info = EngineRecord(type, indexNo);
        if (!info) return nullptr;
        std::memcpy(inst->name, info->acronym, sizeof inst->name);
        // The copy takes the full field width, so the last byte is forced to zero; a name that
        // fills the field loses its last character.
        inst->name[kIndicatorNameBytes - 1] = '\0';
        inst->flags = InstanceFlagsOf(*info);
        // A record describes up to 52 outputs; an instance holds 50 lines.
        inst->lineCount = static_cast<std::uint8_t>(std::min<int>(info->lineCount, kInstanceLines));
        // The label keeps the raw pointer. It stays valid after release() below, which gives up
        // ownership without moving the object.
        if (type == kInstTrading || type == kInstColorK) SetSignalLabel(inst.get(), *info);
    } else {
        return nullptr;
    }
    IndicatorInstance* made = inst.release();
    // The first instance made becomes the list head and is typed as a K-line whatever type was
    // asked for. ReleaseIndicatorInstance refuses to free it; FreeAllIndicators does that.
    if (!mainKLine) {
        made->type = kInstKLine;
        mainKLine = made;
    } else {
        // Appending keeps creation order, which is also the order in which CalcAllIndicators
        // computes.
        IndicatorInstance* tail = mainKLine;
        while (tail->next) tail = tail->next;
        tail->next = made;
    }
    return made;
}

// There is one label for trading systems and one for colour K-lines, so a newer instance of the
// same type takes the label over from the older one.
void FXT_UNIT::SetSignalLabel(IndicatorInstance* inst, const calc::tag_INDEXINFO& info) {
    signalsShown = 1;
    SignalLabel& label = inst->type == kInstTrading ? tradingSystemLabel : colorKLineLabel;
    label.instance = inst;
    const std::string head = plat::Utf8ToGbk(inst->type == kInstTrading ? "交易系统:" : "五彩K线:");
    // strnlen bounds each read by the field width, so a field without a terminator is not read
    // past its end.
    const std::string text = head + std::string(info.acronym, strnlen(info.acronym, sizeof info.acronym)) + "\r\n" +
                             std::string(info.fullName, strnlen(info.fullName, sizeof info.fullName));
    // 39 bytes, never half a character.
    const std::size_t n = plat::GbkPrefixLength(text, kSignalLabelBytes - 1);
    // Clearing the whole buffer first supplies the terminator, as n is at most kSignalLabelBytes -
    // 1.
    std::memset(label.text, 0, sizeof label.text);
    std::memcpy(label.text, text.data(), n);
}

// Resolves a name in a fixed order: the standard K-line, a formula of the given type, a special
// chart, then a default formula. CreateIndicatorForCode follows the same order but returns nullptr
// instead of using a default.
IndicatorInstance* FXT_UNIT::CreateIndicator(std::uint8_t type, const char* name, std::int16_t instrument) {
    if (!name) name = "";
    if (type == kInstKLine && std::strcmp(name, "STANDK") == 0) return NewIndicatorInstance(kInstKLine, kNoIndexNo, instrument);
    if (const calc::tag_INDEXINFO* info = EngineRecord(type, name)) return NewIndicatorInstance(type, info->number, instrument);
    const int special = FindSpecialChart(name);
    // A special chart name overrides the requested type.
    if (special >= 0) return NewIndicatorInstance(kInstSpecial, static_cast<std::uint32_t>(special), instrument);
    const calc::tag_INDEXINFO* fallback = nullptr;
    // An unknown name equal to the one remembered for pane 0 becomes MA, and the remembered name
    // is rewritten too, so that the next lookup does not meet the unknown name again. Any other
    // unknown name becomes VOL without changing what is remembered.
    if (plat::EqualsNoCase(name, paneIndicatorNames[0])) {
        fallback = EngineRecord(type, "MA");
        CopyIndicatorName(paneIndicatorNames[0], "MA");
        if (inLayoutView) CopyIndicatorName(ownIndicatorNames[0], "MA");
    } else {
        fallback = EngineRecord(type, "VOL");
    }
    // With no default record either, number 0 is tried; NewIndicatorInstance still returns nullptr
    // if the engine has no such record.
    return NewIndicatorInstance(type, fallback ? fallback->number : 0, instrument);
}

IndicatorInstance* FXT_UNIT::CreateIndicatorForCode(std::uint8_t type, const char* name, const char* code, int market) {
    std::int16_t instrument = kNoInstrument;
    if (code && code[0]) {
        if (!g_pStockDataManager) return nullptr;
        instrument = static_cast<std::int16_t>(g_pStockDataManager->GetIndexByCode(code, market));
        // This must stop here: NewIndicatorInstance reads kNoInstrument as the chart's own
        // instrument, so an unknown code would silently show the wrong data.
        if (instrument == kNoInstrument) return nullptr;
    }
    if (!name) name = "";
    if (type == kInstKLine && std::strcmp(name, "STANDK") == 0) return NewIndicatorInstance(kInstKLine, kNoIndexNo, instrument);
    if (const calc::tag_INDEXINFO* info = EngineRecord(type, name)) return NewIndicatorInstance(type, info->number, instrument);
    const int special = FindSpecialChart(name);
    if (special >= 0) return NewIndicatorInstance(kInstSpecial, static_cast<std::uint32_t>(special), instrument);
    return nullptr;
}

// TRUE tells the holder to drop its pointer: the reference was given up, or there was nothing to
// free. FALSE is returned for the main K-line alone, which must stay where it is. The object is
// deleted only when its count reaches zero and it is found in the list.
BOOL FXT_UNIT::ReleaseIndicatorInstance(IndicatorInstance* inst) {
    if (!inst) return TRUE;
    if (inst == mainKLine) return FALSE;
    if (inst->refCount > 0) --inst->refCount;
    if (inst->refCount > 0) return TRUE;
    IndicatorInstance* prev = mainKLine;
    while (prev && prev->next != inst) prev = prev->next;
    if (!prev) return TRUE;
    prev->next = inst->next;
    // The lines were allocated by g_pFormulaCalcData and must go back to it; deleting the instance
    // alone would not return them.
    for (float*& line : inst->lines) {
        if (line && g_pFormulaCalcData) g_pFormulaCalcData->FreeLine(line);
        line = nullptr;
    }
    if (overlayCount > 0 && SameName(inst->name, "OVERLAPK")) --overlayCount;
    // The labels hold raw pointers, so one that names this instance is reset before the delete.
    for (SignalLabel* label : {&tradingSystemLabel, &colorKLineLabel})
        if (label->instance == inst) *label = SignalLabel{};
    delete inst;
    return TRUE;
}

// Gives an instance fresh storage for n bars: bar records for types that have bars, engine lines
// for formula types. Earlier contents are lost, so the caller has to fill or compute it again.
void FXT_UNIT::AllocIndicatorLines(IndicatorInstance* inst, int n) {
    if (!inst) return;
    n = std::max(n, 0);
    // The engine counts bars in 16 bits; a line stays at least n bars long.
    const int size = std::min(BatchSize() + n + 250, 32767);
    if (inst->HasBars()) {
        inst->bars.assign(static_cast<std::size_t>(size), BarRecord{});
    } else if (inst->type < calc::kTypeCount) {
        for (float*& line : inst->lines) {
            if (line && g_pFormulaCalcData) g_pFormulaCalcData->FreeLine(line);
            line = nullptr;
        }
        if (g_pFormulaCalcData) {
            // At least six lines are allocated even if the formula has fewer outputs: a lineCount
            // of 2 gives 6, one of 9 gives 9. The remaining pointers stay null.
            const int count = std::max<int>(inst->lineCount, 6);
            for (int k = 0; k < count; ++k) inst->lines[k] = g_pFormulaCalcData->AllocLine(static_cast<short>(size));
        }
    }
    inst->calcBarCount = static_cast<std::uint16_t>(n);
    inst->calcPeriod = period;
}

void FXT_UNIT::ResizeBarBuffers(int capacity) {
    capacity = std::max(capacity, 0);
    // Must be read before the head is switched to stockIndex, because the loop below compares each
    // instance with the old value.
    const std::int16_t oldMain = mainKLine ? mainKLine->instrument : kNoInstrument;
    if (mainKLine) mainKLine->instrument = stockIndex;
    gridCount = 0;
    barX.assign(static_cast<std::size_t>(capacity), 0);
    gridX.assign(static_cast<std::size_t>(capacity), 0);
    pointBuffer.assign(static_cast<std::size_t>(capacity) + 1, plat::Point{});
    // assign() may move the storage, so the raw pointer is taken again afterwards, and is null
    // when there are no bars.
    visibleX = barX.empty() ? nullptr : barX.data();
    for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next) {
        AllocIndicatorLines(inst, capacity);
        // Instances that followed the old main instrument move to the new one. Those tied to
        // another instrument, and OVERLAPK ones, keep theirs.
        if (inst->instrument == oldMain && !SameName(inst->name, "OVERLAPK")) inst->instrument = stockIndex;
    }
}

// Frees the whole list whatever the reference counts say, including the main K-line. Panes and
// labels only borrow these pointers, so they are cleared here as well.
void FXT_UNIT::FreeAllIndicators() {
    for (IndicatorInstance* inst = mainKLine; inst;) {
        IndicatorInstance* next = inst->next;
        for (float*& line : inst->lines) {
            if (line && g_pFormulaCalcData) g_pFormulaCalcData->FreeLine(line);
            line = nullptr;
        }
        delete inst;
        inst = next;
    }
    mainKLine = nullptr;
    for (ChartPane& p : panes) {
        std::fill(std::begin(p.instances), std::end(p.instances), nullptr);
        p.instanceCount = 0;
    }
    tradingSystemLabel = SignalLabel{};
    colorKLineLabel = SignalLabel{};
    barX.clear();
    gridX.clear();
    visibleX = nullptr;
}

// An instance without an instrument of its own gets the chart's record. Others are looked up by
// range: 9999 goes to the normal store, 10000 to the extended one, with the index passed on
// unreduced.
InstrumentRecord* FXT_UNIT::InstanceRecord(const IndicatorInstance* inst) const {
    if (!inst || inst->instrument == kNoInstrument || inst->instrument == stockIndex) return stockRecord;
    if (!g_pStockDataManager) return nullptr;
    const int index = inst->instrument;
    return index >= 10000 ? g_pStockDataManager->GetExtStockByIndex(index) : g_pStockDataManager->GetStockByIndex(index);
}

void FXT_UNIT::FeedEngine(const InstrumentRecord* r, const calc::CalcBarRecord* records, int count) {
    if (!g_pFormulaCalcData || !r) return;
    g_pFormulaCalcData->SetData(r->code, r->market, period, records, static_cast<short>(count), g_TQType & 0xFF, 0);
}

// Computes one instance. The formula engine works on whichever bars were fed to it last, so
// engineHoldsOwnBars_ records whether those are the chart's own. For a run of own, other, own, the
// third call feeds the chart's bars again; two own instances in a row feed them at most once.
BOOL FXT_UNIT::CalcIndicator(IndicatorInstance* inst) {
    if (!inst) return FALSE;
    if (inst->type < calc::kTypeCount) {
        if (!g_pFormulaCalcData) return FALSE;
        const bool other = inst->instrument != kNoInstrument && inst->instrument != stockIndex;
        if (other) {
            const InstrumentRecord* r = InstanceRecord(inst);
            // The bars of another instrument come from its overlay K-line. The search can skip the
            // head, since that is the chart's own K-line.
            const IndicatorInstance* kline = mainKLine ? mainKLine->next : nullptr;
            while (kline && !(kline->type == kInstKLine && kline->instrument == inst->instrument)) kline = kline->next;
            // Without that instrument's bars the formula would run on the main
            // instrument's: such an instance is not computed.
            if (!r || !kline || kline->bars.size() < static_cast<std::size_t>(barCount)) return FALSE;
            std::vector<calc::CalcBarRecord> records(static_cast<std::size_t>(barCount) + 600);
            const std::uint8_t noLimit[7] = {};
            ConvertToCalcData(r, r->market, period, kline->bars.data(), records.data(), barCount, noLimit);
            FeedEngine(r, records.data(), barCount);
            // Makes the next instance on the chart's own instrument feed its bars again instead of
            // computing on these.
            engineHoldsOwnBars_ = false;
        } else if (!engineHoldsOwnBars_) {
            FeedEngine(stockRecord, calcRecords.data(), std::min<int>(barCount, static_cast<int>(calcRecords.size())));
            engineHoldsOwnBars_ = true;
        }
        const short result =
            g_pFormulaCalcData->CalculateEx(inst->type, static_cast<int>(inst->indexNo), inst->lines,
                                            fcalc::kCalcLineSlots, nullptr, 0);
        // On failure calcBarCount keeps its earlier value, so it tells how many bars the last
        // successful run covered, or the size given at allocation.
        if (fcalc::CalcFailed(result)) return FALSE;
        inst->calcBarCount = static_cast<std::uint16_t>(barCount);
        return TRUE;
    }
    // A special chart starts from a copy of the main bars. If either buffer is shorter than
    // barCount the copy is skipped, and the call still returns TRUE.
    if (inst->type == kInstSpecial && barCount > 0 && mainKLine && !mainKLine->bars.empty() &&
        inst->bars.size() >= static_cast<std::size_t>(barCount) && mainKLine->bars.size() >= static_cast<std::size_t>(barCount))
        std::memcpy(inst->bars.data(), mainKLine->bars.data(), static_cast<std::size_t>(barCount) * sizeof(BarRecord));
    return TRUE;
}

// Feeds the chart's bars unconditionally, because they may have changed while engineHoldsOwnBars_
// was still set. One instance that fails does not stop the others, and its failure is not reported
// in the return value.
BOOL FXT_UNIT::CalcAllIndicators() {
    if (barCount <= 0) return TRUE;
    if (!stockRecord) return FALSE;
    FeedEngine(stockRecord, calcRecords.data(), std::min<int>(barCount, static_cast<int>(calcRecords.size())));
    engineHoldsOwnBars_ = true;
    for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next) CalcIndicator(inst);
    return TRUE;
}

// With replace the new indicator takes over and its name is remembered as the pane's indicator;
// without it the indicator is added beside the others and noted in the kind's additional text. A
// main-chart formula goes to pane 0 whatever pane was asked for.
void FXT_UNIT::AddPaneIndicator(int pane, std::uint32_t indexNo, std::uint8_t type, BOOL calcNow, BOOL replace) {
    if (pane < 0 || pane >= kMaxChartPanes) return;
    const calc::tag_INDEXINFO* info = type < calc::kTypeCount ? EngineRecord(type, indexNo) : nullptr;
    const bool mainChart = type == kInstIndicator && info && (info->flags & calc::kFlagMainChart);
    // 1.
    if (type == kInstIndicator || type == kInstSpecial) {
        // A formula not meant for the main chart cannot replace the one there. The return comes
        // before any state is changed.
        if (replace && pane == 0 && type == kInstIndicator && !mainChart) return;
        templateIndex = templateIndex2 = -1;
    }
    // 2.
    crossCursor = keyCursor = 0;
    crossPoint = keyPoint = plat::Point{};
    cursorIndex = -1;
    // 3.
    int target = pane;
    int slot = 0;
    if (mainChart) {
        target = 0;
        // A successful removal closes the gap, so k stays put; it advances only if the count did
        // not change, which prevents an endless loop. With K-line, A, B and replace set, A goes at
        // k = 1, B moves to 1 and goes too, and the new formula gets slot 1.
        for (int k = 0; k < panes[0].instanceCount;) {
            IndicatorInstance* inst = panes[0].instances[k];
            if (!IsMainChartFormula(inst)) {
                ++k;
                continue;
            }
            if (!replace && inst->indexNo == indexNo) return;
            if (!replace) {
                ++k;
                continue;
            }
            const int before = panes[0].instanceCount;
            RemovePaneIndicator(0, inst, TRUE);
            if (panes[0].instanceCount == before) ++k;
        }
        slot = panes[0].instanceCount;
    } else {
        ChartPane& p = panes[target];
        for (int k = 0; k < p.instanceCount; ++k)
            if (p.instances[k] && p.instances[k]->type == type && p.instances[k]->indexNo == indexNo) return;
        // Replacing frees only the first instance and reuses slot 0; further instances stay. If
        // that first one is the main K-line the release is refused, and the new indicator is
        // appended instead.
        if (!replace || p.instanceCount == 0 || !ReleaseIndicatorInstance(p.instances[0]))
            slot = p.instanceCount;
    }
    // 4.
    if (slot >= kMaxPaneInstances) return;
    ChartPane& p = panes[target];
    // 5.
    IndicatorInstance* inst = NewIndicatorInstance(type, indexNo, kNoInstrument);
    if (inst) {
        p.instances[slot] = inst;
        // 6. Remember the name.
        if (!replace && !inLayoutView) {
            if (target < kKindRowPanes) {
                // A reference into the kind's own row, so the copy below changes the remembered
                // settings directly.
                char(&text)[kExtraIndicatorBytes] = KindRow(RememberedKind()).extraIndicators[target];
                const std::string added = std::string(text) + "|" + inst->name;
                // Adding KDJ to "|MA" gives "|MA|KDJ". A text that would reach 99 characters is
                // not stored: the indicator still appears but is not remembered.
                if (added.size() < 99) std::memcpy(text, added.c_str(), added.size() + 1);
            }
        } else if (replace && mainChart) {
            CopyIndicatorName(paneIndicatorNames[0], inst->name);
            showMainIndicator = 1;
            if (!temporaryIndicators) {
                if (inLayoutView) {
                    CopyIndicatorName(ownIndicatorNames[0], inst->name);
                    ownShowMainIndicator = 1;
                } else {
                    SetKindMainIndicator(RememberedKind(), inst->name);
                    SetShowMainIndicator(1);
                }
            }
        } else if (replace && target >= 1) {
            // While a pane is zoomed, the name belongs to the pane that was zoomed, not to the
            // position it is shown in: with target 1 and zoomedPane 3, entry 3 is updated.
            int entry = target;
            if (paneZoomed && zoomedPane >= 0 && zoomedPane < kMaxChartPanes) {
                entry = zoomedPane;
                std::memset(zoomedName, 0, sizeof zoomedName);
                std::memcpy(zoomedName, inst->name, strnlen(inst->name, sizeof zoomedName - 1));
            }
            CopyIndicatorName(paneIndicatorNames[entry], inst->name);
            // Temporary indicators change the names this unit holds now, but not the layout's own
            // names or the kind's settings.
            if (!temporaryIndicators) {
                if (inLayoutView)
                    CopyIndicatorName(ownIndicatorNames[entry], inst->name);
                else
                    SetKindPaneIndicator(RememberedKind(), entry, inst->name);  // panes 12..15 have no kind row
            }
        }
        // 7.
        p.instanceCount = static_cast<std::uint16_t>(std::max<int>(p.instanceCount, slot + 1));
        // The order matters: the lines must exist before the engine writes to them, and the pane
        // range comes after the instance range.
        if (calcNow) {
            AllocIndicatorLines(inst, barCount);
            CalcIndicator(inst);
            CalcInstanceRange(inst, firstVisible);
            CalcPaneRange(target);
        }
    } else if (slot < p.instanceCount && slot == 0 && replace && !mainChart) {
        // The released instance's slot stays empty: close the gap.
        for (int k = 0; k + 1 < p.instanceCount; ++k) p.instances[k] = p.instances[k + 1];
        p.instances[--p.instanceCount] = nullptr;
    }
    // 8.
    if (replace && (type == kInstIndicator || type == kInstSpecial)) SelectCurrentTab();
    rangesDirty = 1;
}

// Takes the instance out of the pane and drops the pane's reference. The remembered settings are
// updated first, while inst->name can still be read, since the release may delete the instance.
// forget also switches off the remembered main-chart indicator, unless the instance was an
// additional one.
void FXT_UNIT::RemovePaneIndicator(int pane, IndicatorInstance* inst, BOOL forget) {
    if (!inst || pane < 0 || pane >= paneCount) return;
    // 1. An additional indicator is only cut out of the kind's text.
    bool extra = false;
    if (!inLayoutView && inst->type == kInstIndicator && pane < kKindRowPanes) {
        char(&field)[kExtraIndicatorBytes] = KindRow(RememberedKind()).extraIndicators[pane];
        std::string text(field, strnlen(field, sizeof field));
        const std::size_t at = FindExtraField(text, inst->name);
        if (at != std::string::npos) {
            // The extra 1 covers the leading bar: removing MA from "|MA|KDJ" erases three
            // characters and leaves "|KDJ".
            text.erase(at, 1 + std::strlen(inst->name));
            std::memset(field, 0, sizeof field);
            std::memcpy(field, text.data(), text.size());
            extra = true;
        }
    }
    // 2.
    if (!extra && inst->type == kInstIndicator && pane == 0 && forget) {
        showMainIndicator = 0;
        if (!temporaryIndicators) {
            if (inLayoutView)
                ownShowMainIndicator = 0;
            else
                SetShowMainIndicator(0);
        }
    }
    // 3.
    ChartPane& p = panes[pane];
    int at = -1;
    for (int k = 0; k < p.instanceCount; ++k)
        if (p.instances[k] == inst) at = k;
    // The main K-line is never taken out of its pane. For any other instance inst may be gone
    // after this call, so only its position is used from here on.
    if (at >= 0 && inst != mainKLine && ReleaseIndicatorInstance(inst)) {
        for (int k = at; k + 1 < p.instanceCount; ++k) p.instances[k] = p.instances[k + 1];
        p.instances[--p.instanceCount] = nullptr;
    }
    // 4. An empty pane goes.
    if (p.instanceCount == 0 && paneCount > 1) {
        for (int k = pane; k + 1 < paneCount; ++k) panes[k] = panes[k + 1];
        panes[paneCount - 1] = ChartPane{};
        --paneCount;
        if (activePane >= paneCount) activePane = static_cast<std::int16_t>(paneCount - 1);
        SelectCurrentTab();
        layoutDirty = 1;
    }
    // 5.
    hasOverlay = 0;
    for (int k = 1; k < panes[0].instanceCount; ++k)
        if (panes[0].instances[k] && panes[0].instances[k]->type == kInstKLine) hasOverlay = 1;
}

void FXT_UNIT::RemoveAllOverlays() {
    // Runs backwards because each removal shifts the later slots down; going forwards would skip
    // the neighbour of a removed overlay. Slot 0 is left alone.
    for (int k = panes[0].instanceCount - 1; k >= 1; --k) {
        IndicatorInstance* inst = panes[0].instances[k];
        if (inst && inst->type == kInstKLine) RemovePaneIndicator(0, inst, TRUE);
    }
    overlayPen = 26;
    overlayBrush = 18;
}

// A snapshot in list order, main K-line first. The unit still owns the objects, so the pointers go
// stale once an instance is released.
std::vector<IndicatorInstance*> FXT_UNIT::Instances() const {
    std::vector<IndicatorInstance*> out;
    for (IndicatorInstance* inst = mainKLine; inst; inst = inst->next) out.push_back(inst);
    return out;
}

IndicatorInstance* FXT_UNIT::PaneInstance(int pane, int k) const {
    if (pane < 0 || pane >= kMaxChartPanes || k < 0 || k >= panes[pane].instanceCount) return nullptr;
    return panes[pane].instances[k];
}

// Points into the main K-line's own buffer. AllocIndicatorLines refills that buffer and may move
// it, so the pointer must be fetched again after ResizeBarBuffers.
BarRecord* FXT_UNIT::MainBars() const {
    return mainKLine && !mainKLine->bars.empty() ? mainKLine->bars.data() : nullptr;
}
