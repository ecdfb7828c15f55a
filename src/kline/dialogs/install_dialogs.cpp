#include "kline/dialogs/install_dialogs.h"

#include "kline/dialogs/bar_data_window.h"
#include "kline/dialogs/fixed_adjust_dlg.h"
#include "kline/unit/kline_entry_points.h"
#include "units/views/unit_view.h"

void InstallKLineDialogs() {
    GetKLineEntryPoints().createDataWnd = CreateBarDataWnd;
    CUnitView::fixedAdjustRunner = RunFixedAdjustDlg;
}
