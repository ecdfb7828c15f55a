#pragma once
// The package unpacker of the options and data-maintenance subsystem, reached from
// the core and the communication layer through one hook.
#include <functional>
#include <string>
#include <vector>

// What an unpack run did, for the caller's report.
struct UnzipReport {
    int written = 0;                    // members written
    std::vector<std::string> refused;   // member names that would leave the folder
    std::vector<std::string> failed;    // members not written (short, too large, write error)
    std::string error;                  // why the package could not be read, when it could not
};

// (package path, destination folder, out pages flag, out new-host-list flag, report or
// null) -> 1 when every member was written, else 0.
using UnzipPackageFn = std::function<int(const std::string& package, const std::string& destFolder,
                                         int* pagesWritten, int* newHostListWritten, UnzipReport* report)>;

// An empty function puts the default back.
void SetUnzipPackageHook(UnzipPackageFn fn);
int CallUnzipPackage(const std::string& package, const std::string& destFolder, int* pagesWritten,
                     int* newHostListWritten, UnzipReport* report = nullptr);
