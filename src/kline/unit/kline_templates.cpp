// Templates, pane counts, periods and the layout of an instrument kind: the
// period switch, adding and removing panes, applying a template and going back
// to the unit's own layout, the kind's remembered layout, and the records the
// layout file reader and writer exchange with the unit.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/ext_code_tables.h"
#include "core/formatting.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "formula/indicator_templates.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_formula_dialogs.h"
#include "units/views/com_view.h"
#include "kline/unit/kline_messages.h"
#include "platform/text.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kMaxLayoutPanes = 10;  // names a template or layout record holds
constexpr int kPaneCountRing = 11;   // the rotating counter of added panes

// An index of -1 stands for no template and fails here. The count is checked together with the
// array's capacity because it can exceed it.
bool IsValidTemplate(int t) { return t >= 0 && t < g_PriPackCount && t < kMaxIndicatorTemplates; }

// For kinds below kChartKinds the count lives in two places, the kind row and g_ChartKindSettings.
// Writing through this function keeps them equal.
void SetKindPaneCount(int kind, int n) {
    if (kind < 0 || kind >= kKLineKinds) return;
    KindRow(kind).paneCount = static_cast<std::uint16_t>(n);
    if (kind < kChartKinds) g_ChartKindSettings[kind].zbWinNum = n;
}

// A template's name entry as a terminated name of at most 13 bytes.
void TakeEntry(char (&out)[kIndicatorNameBytes], const char (&entry)[32]) {
    // An entry may use all 32 bytes without a terminator, so the buffer has one more byte that
    // stays zero.
    char buf[33] = {};
    std::memcpy(buf, entry, 32);
    CopyIndicatorName(out, buf);
}

}  // namespace

// SetPaneCount takes these back with --paneSlotCount, so the indicator removed last returns first.
// The modulo keeps the write index within 0 to 15.
void FXT_UNIT::PushPaneSlot(std::uint32_t formula) {
    paneSlots[paneSlotCount] = PaneSlot{0, formula};
    paneSlotCount = static_cast<std::uint16_t>((paneSlotCount + 1) % 16);
}

// Reloads the working names from the layout they belong to: the unit's own names in a layout view,
// otherwise the row of the remembered kind. Names put there by a template are lost, which is how
// RestoreOwnLayout gets rid of them.
void FXT_UNIT::ResetPaneNames() {
    if (inLayoutView) {
        for (int p = 0; p < kKindRowPanes; ++p) CopyIndicatorName(paneIndicatorNames[p], ownIndicatorNames[p]);
        return;
    }
    const KLineKindRow& row = KindRow(RememberedKind());
    CopyIndicatorName(paneIndicatorNames[0], row.mainIndicator);
    for (int k = 0; k < kKindPaneNames; ++k) CopyIndicatorName(paneIndicatorNames[1 + k], row.paneIndicators[k]);
}

void FXT_UNIT::DropInstance(int pane, IndicatorInstance* inst, BOOL forget) {
    ChartPane& p = panes[pane];
    int at = -1;
    for (int k = 0; k < p.instanceCount; ++k)
        if (p.instances[k] == inst) at = k;
    // The main K-line is never dropped here, so ClearPanesTo can hand over pane 0's contents
    // without sorting it out first.
    if (at < 0 || inst == mainKLine) return;
    // With forget set, removing the main chart's indicator also switches it off. The stored
    // setting follows only while the unit shows its own layout; under a template just the unit's
    // working flag changes.
    if (forget && pane == 0 && inst->type == kInstIndicator) {
        showMainIndicator = 0;
        if (!temporaryIndicators) {
            if (inLayoutView)
                ownShowMainIndicator = 0;
            else
                SetShowMainIndicator(0);
        }
    }
    // If the release is refused the instance stays in its pane. After a successful one inst must
    // not be used again, and only its slot is still handled.
    if (!ReleaseIndicatorInstance(inst)) return;
    // Closes the gap and keeps the order, so the first instanceCount slots stay contiguous. The
    // pane itself stays, even when it is now empty.
    for (int k = at; k + 1 < p.instanceCount; ++k) p.instances[k] = p.instances[k + 1];
    p.instances[--p.instanceCount] = nullptr;
}

// Panes from n on lose everything, the others their indicators and special
// drawings; the panes themselves stay until the count is set (clearing them one
// by one would close them and move the later ones up).
void FXT_UNIT::ClearPanesTo(int n, BOOL forget) {
    for (int b = paneCount - 1; b >= 0; --b) {
        ChartPane& p = panes[b];
        // Runs backwards because DropInstance moves the later entries down by one. Dropping place
        // 2 moves 3 to 2, which has been visited already.
        for (int k = p.instanceCount - 1; k >= 0; --k) {
            IndicatorInstance* inst = p.instances[k];
            if (!inst) continue;
            if (b >= n || inst->type == kInstIndicator || inst->type == kInstSpecial) DropInstance(b, inst, forget);
        }
    }
    // Starts at 1 at the earliest, so pane 0 with the main K-line survives even for n = 0. The
    // records are reset only after their instances were released above.
    for (int b = std::max(n, 1); b < paneCount; ++b) panes[b] = ChartPane{};
    if (paneCount > n) paneCount = static_cast<std::int16_t>(std::max(n, 1));
    // Overlays in a kept pane survive the clearing, so the flag is worked out anew from what pane
    // 0 still holds.
    hasOverlay = 0;
    for (int k = 1; k < panes[0].instanceCount; ++k)
        if (panes[0].instances[k] && panes[0].instances[k]->type == kInstKLine) hasOverlay = 1;
    layoutDirty = rangesDirty = 1;
}

// The order matters: the lines are allocated and an overlay's bars loaded before the calculation,
// and the pane's range comes last because it follows from the instance's. A null instance leaves
// paneCount as it was.
void FXT_UNIT::PlaceNewInstance(int pane, IndicatorInstance* inst) {
    if (!inst) return;
    if (paneCount <= pane) paneCount = static_cast<std::int16_t>(pane + 1);
    AddToPane(pane, inst);
    AllocIndicatorLines(inst, barCount);
    if (inst->type == kInstKLine) LoadOverlayBars(inst);
    CalcIndicator(inst);
    // The range starts at the first visible bar: lastVisible 299 with 100 visible bars gives 200.
    CalcInstanceRange(inst, lastVisible - visibleCount + 1);
    CalcPaneRange(pane);
}

// A name that yields no indicator leaves its pane empty and may leave paneCount below n. The
// callers therefore set paneCount themselves afterwards.
void FXT_UNIT::BuildPanesFromNames(int n, BOOL withMain) {
    for (int p = 0; p < n && p < kMaxChartPanes; ++p) {
        if (p == 0 && !withMain) continue;
        PlaceNewInstance(p, CreateIndicator(kInstIndicator, paneIndicatorNames[p], kNoInstrument));
    }
}

// An index outside the panes moves to the last one. Callers pass n of 1 or more, which keeps the
// result from becoming -1.
void FXT_UNIT::ActivePanesInRange(int n) {
    if (activePane < 0 || activePane >= n) activePane = static_cast<std::int16_t>(n - 1);
    if (altPane < 0 || altPane >= n) altPane = static_cast<std::int16_t>(n - 1);
}

// A refused switch returns silently, so a caller that depends on it has to compare period
// afterwards, as TemplatePeriodSwitch does. With request FALSE the period and its derived orders
// change but no bars are loaded.
void FXT_UNIT::SetPeriod(std::uint8_t kind, BOOL request, BOOL repaint, BOOL remember) {
    // 1. A period switch while bars are on their way would mix two periods.
    if (IsHostOnline() && requestPending) return;
    if (kind > 11) return;
    // Set only after the checks, so a refused switch does not alter the period to go back to.
    // Templates pass remember FALSE and leave it alone.
    if (remember) previousPeriod = kind;
    period = kind;
    periodOrder = static_cast<std::uint8_t>(PeriodKindToOrder(kind));
    periodMenuOrder = PeriodKindToMenuOrder(kind);
    irregularSourceCount = savedFirstVisible = savedLastVisible = 0;
    PublishChartLink(keyPoint.y, firstVisible);
    // 5. The fixed screens' view builds its next chart in this period.
    if (auto* com = dynamic_cast<CComView*>(ownerView)) com->periodCode = kind;
    if (!request) return;
    if (UseLocalData(isExtended)) {
        LoadBars(TRUE);
        LayoutBars(TRUE, FALSE);
        rangesDirty = 1;
    } else {
        // Bars of the old period are dropped before the new ones are asked for, so the two cannot
        // mix. If LoadBars fails, the unit stays empty and neither the notification nor the
        // repaint below happens.
        barCount = 0;
        slotCount = visibleCount = 0;
        historyComplete = hasData = 0;
        rawBars.clear();
        if (!LoadBars(FALSE)) return;
    }
    PublishChartLink(unitRect.bottom, lastVisible);
    Notify(3);
    if (repaint) Repaint();
}

// Adds or removes panes at the end until n are left. A count set here belongs to the unit's own
// layout again, so both template indexes are cleared; a count out of range changes nothing and
// returns 0.
int FXT_UNIT::SetPaneCount(int n, int keepZoom) {
    // Pane 0 holds the main K-line and the panes are sixteen records.
    if (n < 1 || n > kMaxChartPanes) return 0;
    templateIndex2 = templateIndex = -1;
    if (!keepZoom) paneZoomed = 0;
    // Keeps the count from before the change. FillLayoutRecord saves this one while a pane is
    // zoomed.
    savedPaneCount = paneCount;
    layoutDirty = 1;
    const int before = paneCount;
    // 3. Panes added: a remembered name, else a removed indicator, else a name of the ring.
    for (int i = before; i < n; ++i) {
        panes[i] = ChartPane{};
        IndicatorInstance* inst = nullptr;
        if (before > 0 && paneIndicatorNames[i][0]) inst = CreateIndicator(kInstIndicator, paneIndicatorNames[i], kNoInstrument);
        if (!inst) {
            // The counter moves on even when a removed indicator is used instead. It runs from 0
            // to 10 and picks names 1 to 11; after 10 it returns to 0 and so to name 1.
            int& r = g_KLineContext.rotatingCounter;
            r = (r + 1) % kPaneCountRing;
            if (paneSlotCount > 0) {
                const PaneSlot slot = paneSlots[--paneSlotCount];
                if (slot.flag == 0) inst = NewIndicatorInstance(kInstIndicator, slot.formula, kNoInstrument);
            } else {
                inst = CreateIndicator(kInstIndicator, paneIndicatorNames[1 + r], kNoInstrument);
            }
        }
        if (inst)
            PlaceNewInstance(i, inst);
        else
            paneCount = static_cast<std::int16_t>(i + 1);
    }
    // 4. The zoomed pane's indicator again.
    if (zoomedName[0] && paneCount > 1 && panes[1].instanceCount > 0) {
        char name[kIndicatorNameBytes] = {};
        // While zoomed, pane 1 shows the zoomed indicator; otherwise it gets its own name back.
        // One byte less than the buffer is copied, so the terminator stays.
        std::memcpy(name, paneZoomed ? zoomedName : paneIndicatorNames[1], kIndicatorNameBytes - 1);
        DropInstance(1, panes[1].instances[0], FALSE);
        if (IndicatorInstance* inst = CreateIndicator(kInstIndicator, name, kNoInstrument)) {
            AddToPane(1, inst);
            // Back in the first place: it sets the pane's scale.
            ChartPane& p = panes[1];
            // Moves the last entry to the front and the others back by one: B, C, A becomes A, B,
            // C.
            std::rotate(p.instances, p.instances + p.instanceCount - 1, p.instances + p.instanceCount);
            AllocIndicatorLines(inst, barCount);
            CalcIndicator(inst);
            CalcInstanceRange(inst, lastVisible - visibleCount + 1);
            CalcPaneRange(1);
        }
    }
    // 5. Panes removed: their names and indicators are remembered.
    for (int i = before - 1; i >= n && i >= 1; --i) {
        // Both counts are tested on each turn because RemovePaneIndicator can close the pane once
        // it is empty.
        while (i < paneCount && panes[i].instanceCount > 0) {
            IndicatorInstance* inst = panes[i].instances[0];
            if (!inst) break;
            // Under zoom pane 1 holds the zoomed indicator, whose name must not replace the pane's
            // own. If a pane has several instances, the one removed last leaves its name.
            if (!(i == 1 && paneZoomed)) CopyIndicatorName(paneIndicatorNames[i], inst->name);
            if (inst->type == kInstIndicator) PushPaneSlot(inst->indexNo);
            const int had = panes[i].instanceCount, count = paneCount;
            RemovePaneIndicator(i, inst, TRUE);
            // Ends the loop when a removal changed nothing; otherwise the same instance would be
            // tried forever.
            if (paneCount == count && panes[i].instanceCount == had) break;
        }
        // The pane is still counted, so it was not closed by the removal. As the loop comes from
        // the end, it is the last one and can be cut off.
        if (paneCount > i) {
            panes[i] = ChartPane{};
            paneCount = static_cast<std::int16_t>(i);
        }
    }
    // 6.
    ActivePanesInRange(n);
    paneCount = static_cast<std::int16_t>(n);
    // This is the count RestoreOwnLayout rebuilds, so it must not follow changes made while a
    // template is shown.
    if (!temporaryIndicators) initialPaneCount = static_cast<std::uint16_t>(n);
    // The count under zoom is a passing state and is not stored as the layout's or the kind's.
    if (!paneZoomed) {
        if (inLayoutView)
            layoutWord = static_cast<std::uint32_t>(n);
        else
            SetKindPaneCount(RememberedKind(), n);
    }
    rangesDirty = 1;
    SelectCurrentTab();
    Repaint();
    return 1;
}

void FXT_UNIT::TemplatePeriodSwitch(int templatePeriod) {
    if (templatePeriod < 0 || templatePeriod > 11) return;  // a template without a period
    // Does not remember the template's period, so previousPeriod still names the one to return to.
    // The next step only acts if this switch did not take effect and the unit is not already in
    // previousPeriod.
    if (templatePeriod != period) SetPeriod(static_cast<std::uint8_t>(templatePeriod), TRUE, FALSE, FALSE);
    if (period != templatePeriod && previousPeriod != period) SetPeriod(previousPeriod, TRUE, FALSE, TRUE);
}

// There are two routes. From a menu the template is written into the own layout, which is then
// rebuilt through kOwnLayout; a bound template builds its panes here and leaves the own layout
// untouched for RestoreOwnLayout.
int FXT_UNIT::ApplyTemplate(int t, int fromMenu) {
    // t comes from menus and bindings, the count from a file.
    if (!IsValidTemplate(t)) return 0;
    const IndicatorTemplateRecord& T = g_PriPacks[t];
    if (T.count < 1 || T.count > kMaxLayoutPanes) return 0;
    const int n = T.count;
    // 2.
    ResetPaneNames();
    // An empty entry in the template keeps the name ResetPaneNames has just loaded.
    if (T.indicators[0][0]) TakeEntry(paneIndicatorNames[0], T.indicators[0]);
    for (int p = 1; p < n; ++p)
        if (T.indicators[p][0]) TakeEntry(paneIndicatorNames[p], T.indicators[p]);
    // 3.
    if (!temporaryIndicators) initialPaneCount = static_cast<std::uint16_t>(paneCount);
    // Must be set before the panes are cleared: DropInstance would otherwise store the main
    // indicator as switched off. The pane count above is saved only for the first template, so
    // applying a second one over it does not lose the own count.
    temporaryIndicators = 1;
    // 4.
    ClearPanesTo(n, TRUE);
    templateIndex = t;
    if (fromMenu) {
        // 5. The template becomes the own layout.
        templateIndex2 = t;
        // A template without a main name switches the main chart's indicator off but leaves the
        // stored name as it is.
        const bool withMain = T.indicators[0][0] != 0;
        if (inLayoutView) {
            if (withMain) TakeEntry(ownIndicatorNames[0], T.indicators[0]);
            ownShowMainIndicator = withMain ? 1 : 0;
            for (int p = 1; p < n; ++p)
                if (T.indicators[p][0]) TakeEntry(ownIndicatorNames[p], T.indicators[p]);
        } else {
            // Everything goes into the kind's row before the message below, because ResetPaneNames
            // reads it back from there during the rebuild.
            if (withMain) SetKindMainIndicator(RememberedKind(), paneIndicatorNames[0]);
            SetShowMainIndicator(withMain ? 1 : 0);
            for (int p = 1; p < n; ++p)
                if (T.indicators[p][0]) SetKindPaneIndicator(RememberedKind(), p, paneIndicatorNames[p]);
            SetKindPaneCount(RememberedKind(), n);
        }
        initialPaneCount = static_cast<std::uint16_t>(n);
        paintSuspended = 1;
        TemplatePeriodSwitch(T.period);
        paintSuspended = 0;
        // Arrives at RestoreOwnLayout, which resets temporaryIndicators and templateIndex.
        // templateIndex2 keeps t, so SelectCurrentTab can still mark the template's tab.
        ProcessMsg(fxtmsg::kOwnLayout, 0, 0);
        return 1;
    }
    // 6. A bound template.
    paneZoomed = 0;
    layoutDirty = 1;
    BuildPanesFromNames(n, T.indicators[0][0] != 0);
    // Sets the count itself, since panes whose name gave no indicator were not counted by
    // BuildPanesFromNames.
    paneCount = savedPaneCount = static_cast<std::int16_t>(n);
    ActivePanesInRange(n);
    paintSuspended = 1;
    TemplatePeriodSwitch(T.period);
    paintSuspended = 0;
    SelectCurrentTab();
    return 1;
}

// Does nothing unless temporaryIndicators is set. ApplyTemplate and ApplyLayoutRecord set it
// before they send kOwnLayout, even though the names are already the new own layout.
int FXT_UNIT::RestoreOwnLayout() {
    if (!temporaryIndicators) return 0;
    paintSuspended = 1;
    // Both indexes are valid right after a template was chosen from the menu, and then its period
    // stays. With a bound template and templateIndex2 at -1 the unit returns to previousPeriod.
    if (previousPeriod != period && !(IsValidTemplate(templateIndex2) && IsValidTemplate(templateIndex)))
        SetPeriod(previousPeriod, TRUE, FALSE, TRUE);
    paintSuspended = 0;
    ResetPaneNames();
    const int n = std::clamp<int>(initialPaneCount, 1, kMaxChartPanes);
    ClearPanesTo(n, TRUE);
    paneZoomed = 0;
    // Reset only after ClearPanesTo: with the flag off, DropInstance would store the main
    // indicator as hidden, and the setting read below would be lost.
    temporaryIndicators = 0;
    layoutDirty = 1;
    templateIndex = -1;
    cursorIndex = -1;
    showMainIndicator = inLayoutView ? ownShowMainIndicator : static_cast<std::uint32_t>(g_KLineContext.showMainIndicator);
    BuildPanesFromNames(n, showMainIndicator && !IsOpenFundOrHG(stockRecord));
    paneCount = savedPaneCount = static_cast<std::int16_t>(n);
    ActivePanesInRange(n);
    if (colorKLineInfo && !colorKLineActive) ProcessMsg(kMsgApplySignalSet, 2, colorKLineInfo->number);
    SelectCurrentTab();
    return 1;
}

// Saves the outgoing kind's layout under settingsKind, then loads the row of kindCode. When the
// kind has not changed nothing is saved and the row is simply applied again.
int FXT_UNIT::SwitchKindLayout() {
    if (inLayoutView || unitStyle == kStyleSmallKLine) return 0;
    const int kind = kindCode;
    const bool changed = kind != settingsKind;
    if (changed) {
        // The save comes before paneIndicatorNames[0] is overwritten from the new row.
        SetKindMainIndicator(settingsKind, paneIndicatorNames[0]);
        // The count under zoom is not the kind's own, so it is not saved; the pane names below
        // follow the same rule.
        if (!paneZoomed) SetKindPaneCount(settingsKind, paneCount);
        if (colorKLineActive && colorKLineInfo) SetKindSignalName(settingsKind, kInstColorK, colorKLineInfo->acronym);
        if (tradingSystemInfo) SetKindSignalName(settingsKind, kInstTrading, tradingSystemInfo->acronym);
    }
    const KLineKindRow& row = KindRow(kind);
    CopyIndicatorName(paneIndicatorNames[0], row.mainIndicator);
    const int n = std::clamp<int>(row.paneCount, 1, kMaxChartPanes);
    // 4. The kind's signal sets.
    const bool hasColor = row.colorKLine[0] != 0, hasTrading = row.tradingSystem[0] != 0;
    // With exactly one name the old sets go first, so that one of the other type does not remain
    // from before. With no name at all they are deleted further down.
    if (hasColor != hasTrading) DeleteSignalSets(0);
    if (hasColor && g_pFormulaCalc) {
        const int no = g_pFormulaCalc->GetIndexNo(kInstColorK, row.colorKLine);
        if (no >= 0) ProcessMsg(kMsgApplySignalSet, 2, no);
    }
    if (hasTrading && g_pFormulaCalc) {
        const int no = g_pFormulaCalc->GetIndexNo(kInstTrading, row.tradingSystem);
        if (no >= 0) ProcessMsg(kMsgApplySignalSet, 1, no);
    }
    if (!hasColor && !hasTrading) DeleteSignalSets(0);
    // 5.
    for (int i = 0; i < kKindPaneNames; ++i) {
        // Saves and then overwrites the same name, one at a time. Swapping the two would store the
        // new kind's names under the old kind.
        if (changed && !paneZoomed) SetKindPaneIndicator(settingsKind, 1 + i, paneIndicatorNames[1 + i]);
        CopyIndicatorName(paneIndicatorNames[1 + i], KindRow(kind).paneIndicators[i]);
    }
    if (changed) paneZoomed = 0;
    // 6., 7. Made only: the bars computing them are on their way.
    ClearPanesTo(n, FALSE);
    initialPaneCount = static_cast<std::uint16_t>(n);
    for (int p = 0; p < n; ++p) {
        // ClearPanesTo was called with forget FALSE, so showMainIndicator still has its value
        // although the main indicator was just dropped.
        if (p > 0 || (showMainIndicator && !IsOpenFundOrHG(stockRecord))) {
            if (IndicatorInstance* inst = CreateIndicator(kInstIndicator, paneIndicatorNames[p], kNoInstrument)) {
                if (paneCount <= p) paneCount = static_cast<std::int16_t>(p + 1);
                AddToPane(p, inst);
            }
        }
        if (p < kKindRowPanes) {
            const char* extras = KindRow(kind).extraIndicators[p];
            // Reads from field 2 on and stops at the first empty one, so a name behind an empty
            // field is not reached.
            for (int f = 2;; ++f) {
                char field[kExtraIndicatorBytes] = {};
                GetNthField(extras, field, "|", f, sizeof field);
                if (!field[0]) break;
                if (IndicatorInstance* inst = CreateIndicator(kInstIndicator, field, kNoInstrument)) {
                    if (paneCount <= p) paneCount = static_cast<std::int16_t>(p + 1);
                    AddToPane(p, inst);
                }
            }
        }
    }
    // Panes that received no indicator still count, so n is set whatever was created.
    paneCount = static_cast<std::int16_t>(n);
    if (savedPaneCount != n) {
        savedPaneCount = static_cast<std::int16_t>(n);
        layoutDirty = 1;
    }
    ActivePanesInRange(n);
    SelectCurrentTab();
    return 1;
}

// Stores the record as the unit's own layout; only a layout view rebuilds its panes at once. A
// missing record or a count outside 1 to 10 changes nothing.
void FXT_UNIT::ApplyLayoutRecord(const IndicatorTemplateRecord* record, BOOL withMain) {
    if (!record || record->count < 1 || record->count > kMaxLayoutPanes) return;
    // At most 13 characters, then trimmed at both ends.
    auto take = [](char (&out)[kIndicatorNameBytes], const char (&entry)[32]) {
        // The entry need not be terminated, hence strnlen. With two spaces, MA and one space, b is
        // 2 and the last kept place 3, which leaves MA; an entry of blanks becomes empty.
        std::string s(entry, strnlen(entry, 13));
        const std::size_t b = s.find_first_not_of(" \t\r\n");
        s = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
        CopyIndicatorName(out, s.c_str());
    };
    if (withMain && record->indicators[0][0]) {
        take(ownIndicatorNames[0], record->indicators[0]);
        ownShowMainIndicator = 1;
    } else {
        ownShowMainIndicator = 0;
    }
    // Unlike in ApplyTemplate, an empty entry replaces the own name, so the pane ends up without
    // one.
    for (int p = 1; p < record->count; ++p) take(ownIndicatorNames[p], record->indicators[p]);
    layoutWord = static_cast<std::uint32_t>(std::max<int>(record->count, 1));
    if (inLayoutView) {
        // Set so that the message below is not turned away by RestoreOwnLayout. The period is set
        // without a request but remembered, which makes previousPeriod equal to period and saves a
        // second switch there.
        temporaryIndicators = 1;
        initialPaneCount = static_cast<std::uint16_t>(record->count);
        if (!IsValidTemplate(templateIndex) && record->period >= 0 && record->period <= 11)
            SetPeriod(static_cast<std::uint8_t>(record->period), FALSE, FALSE, TRUE);
        ProcessMsg(fxtmsg::kOwnLayout, 0, 0);
    }
}

void FXT_UNIT::FillLayoutRecord(IndicatorTemplateRecord* record) const {
    if (!record) return;
    std::memset(record, 0, sizeof *record);
    // While a pane is zoomed the record keeps the layout the zoom will go back to.
    const int shown = paneZoomed ? savedPaneCount : paneCount;
    // The record holds ten names, so further panes are left out.
    const int n = std::min(static_cast<int>(shown), kMaxLayoutPanes);
    record->count = static_cast<std::int16_t>(n);
    record->period = period;
    for (int p = 0; p < n; ++p) {
        const char* name = nullptr;
        // With four panes zoomed to two the record still gets four entries: pane 0 from its
        // instances, panes 1 to 3 from the remembered names.
        if (paneZoomed && p >= 1) {
            name = paneIndicatorNames[p];
        } else if (p < paneCount) {
            // Only the first indicator or special drawing of a pane is recorded; a pane with
            // neither keeps an empty entry.
            for (int k = 0; k < panes[p].instanceCount && !name; ++k) {
                const IndicatorInstance* inst = panes[p].instances[k];
                if (inst && (inst->type == kInstIndicator || inst->type == kInstSpecial)) name = inst->name;
            }
        }
        // At most 31 of the 32 bytes are copied, and the memset above leaves the last one as the
        // terminator.
        if (name) std::memcpy(record->indicators[p], name, strnlen(name, 31));
    }
}

// Each message also goes on to UnitBase, whether or not it was handled here.
int FXT_UNIT::OnTemplateCommand(UINT message, UINT wParam, int lParam) {
    switch (message) {
        case 1124:
            // Capped before narrowing: 260 would otherwise become period 4, while 255 is refused
            // by SetPeriod.
            SetPeriod(static_cast<std::uint8_t>(std::min<UINT>(wParam, 255)), TRUE, TRUE, TRUE);
            break;
        case 1145:
            if (unitStyle != kStyleSmallKLine) SetPaneCount(static_cast<int>(wParam), lParam);
            break;
        case 1155:
            if (const auto& save = GetKLineFormulaDialogs().saveTemplate) {
                // The same record the layout file gets: the panes before a zoom.
                IndicatorTemplateRecord record;
                FillLayoutRecord(&record);
                save(ownerView, record);
                // Placing the strip also refills its tabs, so a newly saved template can appear
                // among them.
                if (unitStyle != kStyleSmallKLine && IsSwitchBarShown()) PlaceSwitchBar();
                Repaint();
            }
            break;
        case fxtmsg::kApplyTemplate:
            if (unitStyle != kStyleSmallKLine) ApplyTemplate(static_cast<int>(wParam), lParam);
            break;
        case fxtmsg::kOwnLayout:
            if (unitStyle != kStyleSmallKLine) RestoreOwnLayout();
            break;
        case fxtmsg::kKindLayout: SwitchKindLayout(); break;
        case UNIT_SET_PERIOD:
            if (wParam <= 11) {
                // Only sets the period and what derives from it; no bars are requested. While a
                // valid template is applied, previousPeriod keeps the period to return to.
                if (!IsValidTemplate(templateIndex)) previousPeriod = static_cast<std::uint8_t>(wParam);
                period = static_cast<std::uint8_t>(wParam);
                periodOrder = static_cast<std::uint8_t>(PeriodKindToOrder(period));
                periodMenuOrder = PeriodKindToMenuOrder(period);
                PublishChartLink(keyPoint.y, firstVisible);
            }
            break;
        default: break;
    }
    return UnitBase::ProcessMsg(message, wParam, lParam);
}
