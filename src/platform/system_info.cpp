/*
 * Each figure is a count from the operating system multiplied by its unit size, widened to 64 bits
 * first.
 */
#include "platform/system_info.h"

#include <string>

#include <sys/statvfs.h>
#include <unistd.h>

namespace plat {

std::uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

bool FreeDiskBytes(std::string_view path, std::uint64_t* bytes) {
    struct statvfs st {};
    // statvfs needs a NUL-terminated path, which a string_view does not guarantee; an empty path
    // means the current directory.
    const std::string p(path.empty() ? std::string_view(".") : path);
    if (statvfs(p.c_str(), &st) != 0) return false;
    *bytes = static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
    return true;
}

}  // namespace plat
