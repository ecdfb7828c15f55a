/*
 * Fills function slots owned by the units, the views and the formula code with the functions that
 * run the dialogs, so the callers need only the slot. A slot serves the calls made after this
 * function has run.
 */
#include "kline/dialogs/install_dialogs.h"

#include "kline/dialogs/bar_data_window.h"
#include "kline/dialogs/fixed_adjust_dlg.h"
#include "formula/indicator_param_dlg.h"
#include "formula/indicator_select_dlg.h"
#include "formula/indicator_usage_dlg.h"
#include "kline/dialogs/interval_stat_dlg.h"
#include "kline/dialogs/template_save_dlg.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_entry_points.h"
#include "kline/unit/kline_formula_dialogs.h"
#include "kline/unit/kline_interaction.h"
#include "units/base/chart_dialog_hooks.h"
#include "units/views/unit_view.h"

void InstallKLineDialogs() {
    GetKLineEntryPoints().createDataWnd = CreateBarDataWnd;
    CUnitView::fixedAdjustRunner = RunFixedAdjustDlg;
    // The command (1143) and the two Space marks open the same dialog.
    GetChartDialogHooks().openRangeStats = RunIntervalStatDialog;
    // The caller gives only the two bar indices; record, bars, count, period and owner are read
    // from the unit at the time of the call.
    GetKLineInteractionEntries().openRangeStats = [](FXT_UNIT& u, int first, int last) {
        OpenRangeStats(u.stockRecord, u.MainBars(), u.barCount, first, last, u.period, u.ownerView);
    };
    KLineFormulaDialogs& formula = GetKLineFormulaDialogs();
    // Spreads one result struct over the dialog's three output arguments, so out must point to a
    // live IndicatorChoice.
    formula.chooseIndicator = [](plat::Window* owner, int type, int paramSet, const std::string& current, int mainChart,
                                 IndicatorChoice* out) {
        return RunIndicatorSelectDlg(owner, type, paramSet, current, mainChart, &out->number, &out->special, out->values);
    };
    formula.adjustParams = RunIndicatorParamDlg;
    formula.showUsage = RunIndicatorUsageDlg;
    formula.saveTemplate = RunTemplateSaveDlg;
}
