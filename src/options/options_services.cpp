/*
 * Fills hook slots declared in core with lambdas that call this subsystem's functions, so lower
 * layers reach unpacking and the after-hours download without including its headers.
 * InstallOptionsServices has to run before those slots lead here.
 */
#include "options/options_services.h"

#include "comm/comm_globals.h"
#include "core/data_hooks.h"
#include "core/unzip_hook.h"
#include "options/after_hours_download_dlg.h"
#include "options/unzip_package.h"

void InstallOptionsServices() {
    SetUnzipPackageHook([](const std::string& package, const std::string& dest, int* pages, int* newHost,
                           UnzipReport* report) { return UnzipPackage(package, dest, pages, newHost, report); });
    DataHooks& data = GetDataHooks();
    data.confirmAfterHoursDownload = [](HWND parent, const char* text) {
        return ConfirmAfterHoursDownload(parent, text) != 0;
    };
    data.afterHoursDownloadRunning = [] { return g_Downloading.load() != 0; };
}
