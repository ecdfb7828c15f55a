/*
 * Forwards an unpack request to the installed function or, while there is none, returns 0 with
 * both flags cleared.
 */
#include "core/unzip_hook.h"

#include <utility>

namespace {
UnzipPackageFn g_unzipPackage;
}

void SetUnzipPackageHook(UnzipPackageFn fn) { g_unzipPackage = std::move(fn); }

int CallUnzipPackage(const std::string& package, const std::string& destFolder, int* pagesWritten,
                     int* newHostListWritten, UnzipReport* report) {
    if (g_unzipPackage) return g_unzipPackage(package, destFolder, pagesWritten, newHostListWritten, report);
    // Filled by the options subsystem (UnzipPackage); until then nothing is unpacked.
    if (pagesWritten) *pagesWritten = 0;
    if (newHostListWritten) *newHostListWritten = 0;
    // Only the error is set; the report's count and name lists stay as the caller passed them.
    if (report) report->error = "no package unpacker installed";
    return 0;
}
