#pragma once
// Machine figures of the about box: physical memory and free disk space.
#include <cstdint>
#include <string_view>

namespace plat {

// Total physical memory in bytes; 0 when unknown.
std::uint64_t PhysicalMemoryBytes();
// Bytes free to an unprivileged user on the file system of `path`; false when
// the figure cannot be read.
bool FreeDiskBytes(std::string_view path, std::uint64_t* bytes);

}  // namespace plat
