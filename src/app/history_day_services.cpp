#include "app/history_day_services.h"

#include <utility>

#include "app/main_frame.h"
#include "comm/supervision.h"
#include "intraday/history_day_dlg.h"

void InstallHistoryDayServices() {
    InstallHistoryDayDialog();
    GetHistoryDayHooks().shown = [](plat::Window* dialog) { SetReplyReceiver(histday::kRequestKind, dialog); };
    FrameServices fs = GetFrameServices();
    fs.historyDayDialog = []() -> HWND {
        HistoryDayDlg* d = HistoryDayDlg::OpenWindow();
        return d && d->IsWindow() ? d->GetSafeHwnd() : nullptr;
    };
    SetFrameServices(std::move(fs));
}
