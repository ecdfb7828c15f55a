#pragma once
// A throwaway home folder for the store benches: hq_cache/ with both
// exchanges' code tables written, g_HomePath pointing at it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "platform/paths.h"

namespace benchstore {

// Returns the folder; the caller removes it.
inline std::string MakeStoreHome(const std::string& szTable, const std::string& shTable) {
    char tmpl[] = "/tmp/qova-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const std::string dir = tmpl;
    g_HomePath = dir + "/";
    std::filesystem::create_directories(dir + "/hq_cache");
    plat::WriteFileReplace(dir + "/hq_cache/szex.tnf", szTable);
    plat::WriteFileReplace(dir + "/hq_cache/shex.tnf", shTable);
    return dir;
}

}  // namespace benchstore
