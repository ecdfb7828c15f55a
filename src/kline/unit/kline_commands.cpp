// The indicator commands of the K-line chart: setting, replacing and deleting
// indicators, the 交易系统 and 五彩K线 signal sets, the formula editor and the
// fallback to the clicked pane's last indicator when nothing is selected.
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/color_table.h"
#include "core/chart_tool_globals.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/drawing/draw_line_record.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_messages.h"
#include "platform/eventloop.h"
#include "platform/filedlg.h"
#include "platform/text.h"
#include "units/base/unit_messages.h"
#include "kline/unit/kline_formula_dialogs.h"

namespace {

constexpr UINT kExclamation = 0x30;
constexpr int kDrawnLineColourWord = 11;
// The cycle ids form one run: wParam minus kCycleFirst is the entry in g_OftenUseZb, so 34000
// picks entry 4. The run ends just below kChooseAdd (34018), and message 1129 tests for kChooseAdd
// first, so a longer run would lose its next ids.
constexpr UINT kCycleFirst = 33996, kCycleLast = 34017;
constexpr UINT kChooseTrading = 33035, kChooseColorK = 33036;
constexpr UINT kChooseMain = 33252, kChooseMainAdd = 33253;
constexpr UINT kChooseAdd = 34018, kChooseReplace = 34019;

// Bounds are tested before the engine is asked. The number is unsigned, so a -1 cast on the way in
// arrives as 4294967295 and fails the count test. Null stands for no engine, a type outside the
// table or a number past the end.
const calc::tag_INDEXINFO* Known(int type, std::uint32_t number) {
    if (!g_pFormulaCalc || type < 0 || type >= calc::kTypeCount) return nullptr;
    if (number >= static_cast<std::uint32_t>(g_pFormulaCalc->GetIndexNum(type))) return nullptr;
    return g_pFormulaCalc->GetIndexInfo(type, static_cast<int>(number));
}

// Null gives false, so an unknown formula has to be tested for separately, as ApplySignalSet does
// before it asks here.
bool NotCompiled(const calc::tag_INDEXINFO* info) { return info && (info->state & calc::kStateNotCompiled); }

}  // namespace

// The option is filled from the stored field, not from the argument, so row and option hold the
// same name after the cut to 13 bytes. Types other than kInstColorK land in the trading field. A
// null or empty name clears what was remembered.
void SetKindSignalName(int kind, int type, const char* name) {
    if (kind < 0 || kind >= kKLineKinds) return;
    KLineKindRow& row = KindRow(kind);
    char (&field)[kIndicatorNameBytes] = type == kInstColorK ? row.colorKLine : row.tradingSystem;
    CopyIndicatorName(field, name ? name : "");
    if (kind < kChartKinds) {
        std::string& option = type == kInstColorK ? g_ChartKindSettings[kind].lastKLine : g_ChartKindSettings[kind].lastExp;
        option = plat::GbkFieldToUtf8(field);
    }
}

void FXT_UNIT::Warn(const char* utf8) {
    ShowMessage(ownerView ? ownerView->hwnd() : nullptr, utf8, kExclamation);
}

// Gate for the signal sets' memory: ForgetSignalSet and ApplySignalSet write a name only when this
// holds, so a unit in a layout view or of the small style leaves the remembered names alone.
bool FXT_UNIT::RemembersPerKind() const { return !inLayoutView && unitStyle != kStyleSmallKLine; }

// The slot is pushed first because it needs indexNo, and inst is not read again after the removal.
// Signal sets and special drawings push no slot. A null inst changes nothing, not even
// rangesDirty.
void FXT_UNIT::RemoveWithMemory(int pane, IndicatorInstance* inst, BOOL forget) {
    if (!inst) return;
    if (inst->type == kInstIndicator) PushPaneSlot(inst->indexNo);
    RemovePaneIndicator(pane, inst, forget);
    rangesDirty = 1;
}

BOOL FXT_UNIT::HasSignalSets() const {
    for (int k = 0; k < panes[0].instanceCount; ++k) {
        const IndicatorInstance* inst = panes[0].instances[k];
        if (inst && (inst->type == kInstTrading || inst->type == kInstColorK)) return TRUE;
    }
    return FALSE;
}

// Clears the unit's own label and info pointer but leaves the instance in pane 0, so the caller
// still has to remove that. With forget the kind's remembered name is emptied as well, provided
// the unit writes to that memory.
void FXT_UNIT::ForgetSignalSet(int type, BOOL forget) {
    if (type == kInstColorK) {
        colorKLineActive = 0;
        colorKLineLabel = SignalLabel{};
        colorKLineInfo = nullptr;
    } else {
        tradingSystemLabel = SignalLabel{};
        tradingSystemInfo = nullptr;
    }
    if (forget && RemembersPerKind()) SetKindSignalName(RememberedKind(), type, "");
}

// Indicators placed after the first signal set go with it, the main K-line excepted. With K-line,
// indicator A, trading set and indicator B in pane 0, slots 0 and 1 are passed, the set in slot 2
// is removed, B moves into slot 2 and is removed too; K-line and A stay.
void FXT_UNIT::DeleteSignalSets(BOOL forget) {
    bool found = false;
    for (int k = 0; k < panes[0].instanceCount;) {
        IndicatorInstance* inst = panes[0].instances[k];
        if (inst && (inst->type == kInstColorK || inst->type == kInstTrading)) {
            ForgetSignalSet(inst->type, forget);
            found = true;
        }
        if (!found || !inst || inst == mainKLine) {
            ++k;
            continue;
        }
        // Everything from the first set on goes; the same place is looked at again.
        const int before = panes[0].instanceCount;
        RemoveWithMemory(0, inst, forget);
        // A removal that left the count unchanged must step on, or the loop would look at the same
        // slot for ever.
        if (panes[0].instanceCount == before) ++k;
    }
    Repaint();
}

// Answers -1 for an unknown formula, 0 for one that is not compiled and 1 otherwise. Both refusals
// come before the old set is removed, so a failed choice leaves the chart as it was.
int FXT_UNIT::ApplySignalSet(int type, std::uint32_t number, bool quiet) {
    const calc::tag_INDEXINFO* info = Known(type, number);
    if (!info) return -1;
    if (NotCompiled(info)) return 0;
    for (int k = 0; k < panes[0].instanceCount; ++k) {
        IndicatorInstance* inst = panes[0].instances[k];
        if (inst && inst->type == type) {
            RemovePaneIndicator(0, inst, TRUE);
            break;
        }
    }
    if (type == kInstColorK) colorKLineActive = 1;
    bool shown = false;
    // Only the first set of this type was removed above. If another one with the same number is
    // still there, it serves and no second instance is built.
    for (int k = 0; k < panes[0].instanceCount; ++k) {
        const IndicatorInstance* inst = panes[0].instances[k];
        if (inst && inst->type == type && inst->indexNo == number) shown = true;
    }
    if (!shown) {
        if (IndicatorInstance* inst = NewIndicatorInstance(static_cast<std::uint8_t>(type), number, kNoInstrument)) {
            // The instance joins the pane first, then gets lines for barCount bars, then its
            // values; the ranges come last because they depend on those values.
            AddToPane(0, inst);
            AllocIndicatorLines(inst, barCount);
            CalcIndicator(inst);
            // The second argument is the first visible bar: with lastVisible 199 and visibleCount
            // 130 it is 70, and bars 70 to 199 are 130 bars.
            CalcInstanceRange(inst, lastVisible - visibleCount + 1);
            CalcPaneRange(0);
            rangesDirty = 1;
            Repaint();
        }
    }
    (type == kInstTrading ? tradingSystemInfo : colorKLineInfo) = info;
    if (RemembersPerKind()) SetKindSignalName(RememberedKind(), type, info->acronym);
    (void)quiet;
    return 1;
}

// Looks the name up as an ordinary indicator first, then as a colour set, then as a trading
// system, so a name used by several types goes to the earliest. A name found nowhere, or a missing
// engine, ends in message 1145 for the target pane. A negative pane means the active one.
void FXT_UNIT::SetPaneIndicatorByName(const char* name, int pane) {
    if (!name) name = "";
    // 1.
    if (!name[0] && pane != paneCount) {
        ProcessMsg(1145, static_cast<UINT>(pane), 1);
        return;
    }
    const int target = pane < 0 ? activePane : pane;
    // Answers the first pane that holds the formula, or -1. Type and number are compared together
    // because formula numbers count separately within each type.
    auto heldBy = [&](int type, std::uint32_t number) {
        for (int p = 0; p < paneCount; ++p)
            for (int k = 0; k < panes[p].instanceCount; ++k)
                if (panes[p].instances[k] && panes[p].instances[k]->type == type && panes[p].instances[k]->indexNo == number)
                    return p;
        return -1;
    };
    if (g_pFormulaCalc && name[0]) {
        // 2. Panes are sixteen records.
        if (const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(kInstIndicator, name)) {
            const int at = heldBy(kInstIndicator, info->number);
            // With no pane given, a formula shown in some pane is left where it is. With pane 2
            // given and the formula found in pane 0, it is still added to pane 2.
            if (at >= 0 && (pane < 0 || pane == at)) return;
            if (target >= 0 && target < kMaxChartPanes) AddPaneIndicator(target, info->number, kInstIndicator, TRUE, TRUE);
            return;
        }
        // 3., 4.
        for (int type : {kInstColorK, kInstTrading}) {
            const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(type, name);
            if (!info) continue;
            // These are the wParam codes that kMsgApplySignalSet expects: 1 for a trading system,
            // 2 for a colour set. Naming a set that is already shown works as a switch and deletes
            // the signal sets instead.
            const UINT which = type == kInstColorK ? 2 : 1;
            if (paneCount > 0 && heldBy(type, info->number) >= 0)
                DeleteSignalSets(TRUE);
            else
                ProcessMsg(kMsgApplySignalSet, which, info->number);
            return;
        }
    }
    // 5.
    ProcessMsg(1145, static_cast<UINT>(target), 1);
}

// The dialog starts from the scheme's present colour. The new one goes into the shared
// g_ColorTable, so it is not private to this unit; a word without a slot (negative) is not
// written. The repaint also runs after a cancel, since the selection has been dropped by then.
void FXT_UNIT::ChooseLineColour() {
    plat::EventLoop::Get().PumpMessages();
    selection = ChartSelection{};
    COLORREF colour = SchemeColor(kDrawnLineColourWord);
    if (plat::ChooseColor(ownerView, &colour) == IDOK) {
        const int slot = SchemeWordSlot(kDrawnLineColourWord);
        if (slot >= 0) g_ColorTable[slot] = colour;
    }
    Repaint();
}

// The tool is only queued in lineCommands here; nothing is drawn or deleted yet.
void FXT_UNIT::OnLineCommand(int tool) {
    lineCommands.push_back(tool);
    selection = ChartSelection{};
    Repaint();
}

// The command settles type and mode: 33253 adds an indicator, 33252 replaces, and 33035 and 33036
// choose a signal set, where the dialog is told to replace in each case. Other commands return
// before the dialog opens, and a negative choice means nothing was picked.
void FXT_UNIT::ChooseMainIndicator(UINT command) {
    const auto& choose = GetKLineFormulaDialogs().chooseIndicator;
    if (!choose) return;
    int type = kInstIndicator;
    int replace = 1;
    if (command == kChooseMainAdd) replace = 0;
    else if (command == kChooseTrading) type = kInstTrading;
    else if (command == kChooseColorK) type = kInstColorK;
    else if (command != kChooseMain) return;
    std::string current;
    for (int k = 0; k < panes[0].instanceCount; ++k) {
        const IndicatorInstance* inst = panes[0].instances[k];
        if (inst && (inst->type == kInstTrading || inst->type == kInstColorK)) {
            // The length is bounded by the field, so a name that fills it without a terminating
            // zero is not read past its end.
            current.assign(inst->name, strnlen(inst->name, sizeof inst->name));
            break;
        }
    }
    IndicatorChoice choice;
    if (!choose(ownerView, type, periodOrder, current, type == kInstIndicator ? replace : 1, &choice)) return;
    if (choice.number < 0) return;
    if (type == kInstIndicator) {
        const calc::tag_INDEXINFO* info = Known(kInstIndicator, static_cast<std::uint32_t>(choice.number));
        if (!info || NotCompiled(info)) return;
        AddPaneIndicator(0, static_cast<std::uint32_t>(choice.number), kInstIndicator, TRUE, replace);
        Repaint();
        return;
    }
    // A signal set that did not compile is passed over without a word.
    ApplySignalSet(type, static_cast<std::uint32_t>(choice.number), true);
}

// The pane has to exist already, unlike in SetPaneIndicatorByName, where the limit is
// kMaxChartPanes. The name offered to the dialog is that of the selected formula, which may sit in
// another pane.
void FXT_UNIT::ChoosePaneIndicator(UINT command, int pane) {
    const auto& choose = GetKLineFormulaDialogs().chooseIndicator;
    if (!choose || pane < 0 || pane >= paneCount) return;
    std::string current;
    if (const IndicatorInstance* inst = SelectedFormula(3))
        current.assign(inst->name, strnlen(inst->name, sizeof inst->name));
    IndicatorChoice choice;
    if (!choose(ownerView, kInstIndicator, period, current, 0, &choice) || choice.number < 0) return;
    const BOOL replace = command == kChooseReplace ? TRUE : FALSE;
    // A special drawing has a number of its own and no formula record, so it skips the parameter
    // step and is added under kInstSpecial.
    if (choice.special) {
        AddPaneIndicator(pane, static_cast<std::uint32_t>(choice.number), kInstSpecial, TRUE, replace);
    } else {
        calc::tag_INDEXINFO* info =
            g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(kInstIndicator, choice.number) : nullptr;
        // The values go into the engine's record of the formula, not into one instance, and they
        // go there before the indicator is added, so it starts out with what was chosen.
        if (!info) return;
        // The chooser's values hold for every period.
        for (int i = 0; i < calc::kMaxParams; ++i)
            for (int set = 0; set < calc::kParamSets; ++set) info->params[i].value[set] = choice.values[i];
        AddPaneIndicator(pane, static_cast<std::uint32_t>(choice.number), kInstIndicator, TRUE, replace);
    }
    Repaint();
}

void FXT_UNIT::AdjustParams(IndicatorInstance* inst, int pane) {
    const auto& adjust = GetKLineFormulaDialogs().adjustParams;
    if (!adjust || !inst) return;
    // What was typed is in the formula's record once the dialog closes.
    if (adjust(ownerView, inst->type, static_cast<int>(inst->indexNo), periodOrder)) RecalcShown(inst, pane);
}

void FXT_UNIT::ShowUsage(const IndicatorInstance* inst) {
    const auto& usage = GetKLineFormulaDialogs().showUsage;
    if (!usage || !inst) return;
    usage(ownerView, inst->type, std::string(inst->name, strnlen(inst->name, sizeof inst->name)));
}

// Null unless something is selected in an existing pane, its kind is at most maxKind and the
// engine knows the formula. Callers can therefore use the engine record of the result without
// another check.
IndicatorInstance* FXT_UNIT::SelectedFormula(int maxKind) const {
    if (!selection.selected || selection.pane >= paneCount || selection.kind > maxKind) return nullptr;
    IndicatorInstance* inst = PaneInstance(selection.pane, selection.instanceIndex);
    return inst && Known(inst->type, inst->indexNo) ? inst : nullptr;
}

// Searches the pane altPane from the last instance back, passing over K-lines and signal sets:
// with K-line, indicator A, indicator B and a trading set it answers B. The pane is written only
// on success, so a caller's -1 survives a miss.
IndicatorInstance* FXT_UNIT::FallbackInstance(int* pane) const {
    const int p = altPane;
    if (p < 0 || p >= paneCount) return nullptr;
    for (int k = panes[p].instanceCount - 1; k >= 0; --k) {
        IndicatorInstance* inst = panes[p].instances[k];
        if (inst && (inst->type == kInstIndicator || inst->type == kInstSpecial)) {
            if (pane) *pane = p;
            return inst;
        }
    }
    return nullptr;
}

int FXT_UNIT::PaneOf(const IndicatorInstance* inst) const {
    for (int p = 0; p < paneCount; ++p)
        for (int k = 0; k < panes[p].instanceCount; ++k)
            if (panes[p].instances[k] == inst) return p;
    return -1;
}

// The order matters: new values, then the instance's range over the visible bars, then the range
// of its pane.
void FXT_UNIT::RecalcShown(IndicatorInstance* inst, int pane) {
    CalcIndicator(inst);
    CalcInstanceRange(inst, lastVisible - visibleCount + 1);
    CalcPaneRange(pane);
    Repaint();
}

void FXT_UNIT::EditFormula(IndicatorInstance* inst, int pane) {
    // The flag stays set for as long as the dialog is open. The one way out clears it, so a return
    // added in between would leave it set.
    g_NoAutoRestart = 1;
    const int changed = g_pFormulaCalc ? g_pFormulaCalc->PopupDlg(ownerView, inst->type, static_cast<int>(inst->indexNo),
                                                                  periodOrder)
                                       : 0;
    if (changed) {
        rangesDirty = 1;
        // RefreshFromEngine takes the place of CalcIndicator here, as the formula itself may have
        // changed and not just its values. The ranges follow it for the same reason as in
        // RecalcShown.
        RefreshFromEngine(inst);
        CalcInstanceRange(inst, lastVisible - visibleCount + 1);
        CalcPaneRange(pane);
        Repaint();
    }
    g_NoAutoRestart = 0;
}

// Commands act on the selected formula if there is one, else on the fallback instance of altPane.
// Nearly all of them then go on to UnitBase::ProcessMsg; the exception is a signal set that is not
// compiled, which answers 0 at once.
int FXT_UNIT::OnIndicatorCommand(UINT message, UINT wParam, int lParam) {
    IndicatorInstance* selected = SelectedFormula(3);
    int fallbackPane = -1;
    switch (message) {
        case 1126:
            // 五彩K线 has no meaning in 圈叉图.
            if (wParam == kChooseColorK && irregularPeriod == 2) return UnitBase::ProcessMsg(message, wParam, lParam);
            ChooseMainIndicator(wParam);
            break;
        case 1130:
            ChoosePaneIndicator(kChooseReplace, activePane);
            break;
        case 1137:
            if (IndicatorInstance* inst = SelectedFormula(3)) {
                ShowUsage(inst);
            } else if (IndicatorInstance* f = FallbackInstance(&fallbackPane)) {
                ShowUsage(f);
            }
            break;
        case 1128:
            if (selected) {
                AdjustParams(selected, selection.pane);
            } else if (IndicatorInstance* inst = FallbackInstance(&fallbackPane)) {
                if (inst->type == kInstSpecial)
                    Warn("此指标无参数可调整!");
                else
                    AdjustParams(inst, fallbackPane);
            }
            break;
        case 1129:
            if (wParam == kChooseAdd || wParam == kChooseReplace) {
                ChoosePaneIndicator(wParam, altPane);
            } else if (wParam >= kCycleFirst && wParam <= kCycleLast) {
                const int entry = static_cast<int>(wParam - kCycleFirst);
                // The option list is UTF-8 while the engine is asked in GBK, hence the conversion.
                // An entry past the list gives an empty name, which skips the lookup and ends in
                // the warning; the warning shows the UTF-8 text.
                const std::string name = entry < kMaxOftenUseZb ? plat::Utf8ToGbk(g_OftenUseZb[entry]) : std::string();
                const calc::tag_INDEXINFO* info =
                    g_pFormulaCalc && !name.empty() ? g_pFormulaCalc->GetIndexInfo(kInstIndicator, name.c_str()) : nullptr;
                if (info && altPane >= 0 && altPane < kMaxChartPanes) {
                    AddPaneIndicator(altPane, info->number, kInstIndicator, TRUE, FALSE);
                    Repaint();
                } else {
                    Warn(("找不到指标 : " + (entry < kMaxOftenUseZb ? g_OftenUseZb[entry] : std::string())).c_str());
                }
            }
            break;
        case 1131: ChooseLineColour(); break;
        case 1133:
        case 1134:
        case UNIT_SET_MAIN_INDICATOR:
            // The three messages differ in two ways: 1134 adds a special drawing, and
            // UNIT_SET_MAIN_INDICATOR passes FALSE for the fourth argument and leaves the repaint
            // out.
            if (activePane >= 0 && activePane < kMaxChartPanes)
                AddPaneIndicator(activePane, wParam, message == 1134 ? kInstSpecial : kInstIndicator,
                                 message != UNIT_SET_MAIN_INDICATOR, TRUE);
            if (message != UNIT_SET_MAIN_INDICATOR) Repaint();
            break;
        case kMsgApplySignalSet:
            // wParam 0 deletes the sets, 1 applies a trading system and 2 a colour set, with the
            // formula number in lParam. An unknown number (-1) still reaches the base class.
            if (wParam == 0) {
                DeleteSignalSets(TRUE);
            } else if (wParam == 1 || wParam == 2) {
                const int r = ApplySignalSet(wParam == 1 ? kInstTrading : kInstColorK, static_cast<std::uint32_t>(lParam), false);
                if (r == 0) return 0;
            }
            break;
        case 1136:
            if (selected) {
                EditFormula(selected, selection.pane);
            } else if (IndicatorInstance* inst = FallbackInstance(&fallbackPane)) {
                // A selected formula was checked by SelectedFormula, but the fallback may be an
                // instance the engine has no record of, so it is tested here before the editor
                // opens.
                if (!Known(inst->type, inst->indexNo))
                    Warn("此指标公式不能修改!");
                else
                    EditFormula(inst, fallbackPane);
            }
            break;
        case 1138: DeleteSignalSets(TRUE); break;
        case 1139:
            if (selected)
                RecalcShown(selected, selection.pane);
            else if (IndicatorInstance* inst = FallbackInstance(&fallbackPane))
                RecalcShown(inst, fallbackPane);
            break;
        // Ignores the selection on purpose of its role: DeleteSelected sends this message when
        // nothing is selected.
        case 1141:
            if (IndicatorInstance* inst = FallbackInstance(&fallbackPane)) {
                RemoveWithMemory(fallbackPane, inst, TRUE);
                Repaint();
            }
            break;
        case 1146:
            if (selected) {
                SendFormula(Known(selected->type, selected->indexNo));
            } else if (IndicatorInstance* inst = FallbackInstance(&fallbackPane)) {
                if (const calc::tag_INDEXINFO* info = Known(inst->type, inst->indexNo))
                    SendFormula(info);
                else
                    Warn("此指标公式不能发送!");
            }
            break;
        case 1147: DeleteSelected(); break;
        default: break;
    }
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

// Removes what is selected, or passes on to message 1141 when nothing is. Unlike DeleteSignalSets,
// deleting a selected signal set leaves the indicators behind it in the pane.
void FXT_UNIT::DeleteSelected() {
    IndicatorInstance* inst = selection.selected && selection.pane < paneCount ? PaneInstance(selection.pane, selection.instanceIndex) : nullptr;
    if (!selection.selected || selection.pane >= paneCount) {
        ProcessMsg(1141, 0, 0);
        return;
    }
    // Dropped before the removal, so the selection does not go on pointing at an instance that has
    // gone. Its kind, pane and index are still read below.
    selection.selected = 0;
    if (selection.kind == kSelectDrawnLine) {
        OnLineCommand(kToolDeleteLines);
        return;
    }
    // The label, info pointer and remembered name are cleared while inst can still be read; the
    // removal follows at the end.
    if (inst && inst->type == kInstColorK) ForgetSignalSet(kInstColorK, TRUE);
    if (inst && inst->type == kInstTrading) ForgetSignalSet(kInstTrading, TRUE);
    // A further K-line in pane 0, at an index above 0, is not removed here but left to message
    // 1152.
    if (inst && inst->type == kInstKLine && selection.pane == 0 && selection.instanceIndex > 0) {
        ProcessMsg(1152, 0, 0);
        return;
    }
    if (inst) {
        RemoveWithMemory(selection.pane, inst, TRUE);
        Repaint();
    }
}

// Built on first use, so it can be filled during start-up whatever the order of static objects.
// The commands test each dialog before calling it, and one that was not set makes its command do
// nothing.
KLineFormulaDialogs& GetKLineFormulaDialogs() {
    static KLineFormulaDialogs dialogs;
    return dialogs;
}
