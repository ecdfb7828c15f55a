#include "app/app_services.h"

#include <string>

#include "comm/supervision.h"
#include "controls/small_dialogs.h"
#include "options/options_services.h"
#include "platform/window.h"

void InstallTimedMessageService() {
    // Keep whatever else the frame registered; only the timed message changes.
    FrameServices services = GetFrameServices();
    services.showTimedMessage = [](HWND parent, const std::string& text, int seconds) {
        TimedMessageDlg dlg(plat::Window::FromHandle(parent));
        dlg.message = text;
        dlg.seconds = seconds;
        dlg.DoModal();
    };
    SetFrameServices(std::move(services));
}

void InstallApplicationServices() {
    InstallTimedMessageService();
    InstallOptionsServices();
}
