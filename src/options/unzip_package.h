#pragma once
// Unpacking of update and data packages into a folder.
#include <cstdint>
#include <string>

#include "core/unzip_hook.h"

// Largest member and largest total that one package may unpack to.
inline constexpr std::uint32_t kUnzipMaxMemberSize = 128u << 20;
inline constexpr std::uint64_t kUnzipMaxTotalSize = 512ull << 20;

// Writes every member of the package under `destFolder`, creating the sub-folders of
// member names ('\\' or '/'). A name that would leave the folder (absolute, drive,
// "..") is refused; each file is written through a temporary file, so a member that
// comes out short or fails its CRC leaves the old file as it was; members keep their
// stored time. The flags are set when "pages.zip" or "newhost.lst" (any case) was
// written. 1 when every member was written, else 0.
int UnzipPackage(const std::string& packagePath, const std::string& destFolder, int* pagesWritten,
                 int* newHostListWritten, UnzipReport* report = nullptr);

// Names of a member as the unpacker writes them: separators made '/', empty and "."
// components dropped. False for a name that would leave its folder.
bool NormaliseMemberName(const std::string& name, std::string& out);
