#pragma once
// Shared helpers of the test suites: temporary folders, fixture files, artefacts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qtest {

// A fresh folder under the system temp folder, removed (recursively) on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Path of a child, with a trailing separator for folders when asked.
    std::string str() const { return path_.string() + "/"; }
    std::filesystem::path operator/(std::string_view rel) const { return path_ / std::string(rel); }

    // Writes bytes to a relative path, creating the folders on the way.
    std::filesystem::path write(std::string_view rel, std::string_view bytes) const;
    std::filesystem::path write(std::string_view rel, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, std::string_view bytes);

// Path of a file under tests/fixtures/.
std::filesystem::path FixturePath(std::string_view rel);
std::string ReadFixture(std::string_view rel);

// Hex-described fixtures: pairs of hex digits, whitespace ignored, '#' to end of line is a comment.
std::vector<uint8_t> HexToBytes(std::string_view hex);
std::vector<uint8_t> ReadHexFixture(std::string_view rel);

// Folder where tests leave artefacts (rendered PNGs) for people to look at.
std::filesystem::path ArtifactDir();

// The path of the running test binary (for tests that start a second copy of themselves).
std::string SelfExe();

}  // namespace qtest

namespace qtest {

// The largest single heap block asked for while fn runs, in bytes, from the
// address sanitizer's allocation hook; -1 in a build without it (tests skip then).
long long LargestAllocationDuring(const std::function<void()>& fn);

}  // namespace qtest
