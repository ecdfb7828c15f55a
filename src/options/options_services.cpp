#include "options/options_services.h"

#include "core/unzip_hook.h"
#include "options/unzip_package.h"

void InstallOptionsServices() {
    SetUnzipPackageHook([](const std::string& package, const std::string& dest, int* pages, int* newHost,
                           UnzipReport* report) { return UnzipPackage(package, dest, pages, newHost, report); });
}
