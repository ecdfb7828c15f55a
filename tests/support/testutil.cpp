/*
 * Gives tests scratch directories, whole-file reading and writing, fixtures, hex parsing and a way
 * to measure allocations. Files that cannot be opened and malformed hex throw, so a broken setup
 * stops the test at once. The fixture readers are built on FixturePath and ReadFile, with
 * HexToBytes on top for hex text.
 */
#include "support/testutil.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qtest {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qova-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the path is
    // final only after it succeeds.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(std::string_view rel, std::string_view bytes) const {
    // rel must be relative: joining an absolute path would discard path_ and write outside the
    // temporary directory.
    fs::path p = path_ / std::string(rel);
    fs::create_directories(p.parent_path());
    WriteFile(p, bytes);
    return p;
}

fs::path TempDir::write(std::string_view rel, const std::vector<uint8_t>& bytes) const {
    return write(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + p.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path FixturePath(std::string_view rel) { return fs::path(QOVA_FIXTURE_DIR) / std::string(rel); }

std::string ReadFixture(std::string_view rel) { return ReadFile(FixturePath(rel)); }

// Skips any character that is not a hex digit, and text from # to the end of the line. hi holds a
// pending high digit, or -1, so a pair may be split: "4 F" gives 0x4F. A 0x prefix is not
// understood, because its 0 counts as a digit.
std::vector<uint8_t> HexToBytes(std::string_view hex) {
    std::vector<uint8_t> out;
    int hi = -1;
    bool comment = false;
    for (char c : hex) {
        if (comment) {
            if (c == '\n') comment = false;
            continue;
        }
        if (c == '#') { comment = true; continue; }
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (hi < 0) hi = v;
        else { out.push_back(static_cast<uint8_t>(hi * 16 + v)); hi = -1; }
    }
    if (hi >= 0) throw std::runtime_error("odd number of hex digits");
    return out;
}

std::vector<uint8_t> ReadHexFixture(std::string_view rel) { return HexToBytes(ReadFixture(rel)); }

fs::path ArtifactDir() {
    const char* env = std::getenv("QOVA_ARTIFACT_DIR");
    // An empty variable counts as unset.
    fs::path p = env && *env ? fs::path(env) : fs::path(QOVA_BINARY_DIR) / "artifacts";
    fs::create_directories(p);
    return p;
}

std::string SelfExe() {
    return fs::read_symlink("/proc/self/exe").string();
}

}  // namespace qtest

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                          void (*freeHook)(const volatile void*));
#endif

namespace qtest {

#if defined(__SANITIZE_ADDRESS__)
namespace {
std::atomic<bool> g_watching{false};
std::atomic<long long> g_largest{0};
void OnMalloc(const volatile void*, std::size_t size) {
    if (!g_watching.load(std::memory_order_relaxed))
        return;
    long long seen = g_largest.load(std::memory_order_relaxed);
    const long long s = static_cast<long long>(size);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a larger
    // size: 256 gives up when it finds 512.
    while (s > seen && !g_largest.compare_exchange_weak(seen, s)) {
    }
}
void OnFree(const volatile void*) {}
}  // namespace

// Returns the largest single request, not a sum. The hook sees the whole process, so allocations
// by other threads during fn count too.
long long LargestAllocationDuring(const std::function<void()>& fn) {
    // The sanitizer takes a few hooks per process and never lets them go: one.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    if (!installed)
        return -1;
    g_largest = 0;
    g_watching = true;
    fn();
    g_watching = false;
    return g_largest.load();
}
#else
// Without the sanitizer fn still runs for its effects; -1 means not measured and must not be read
// as a small size.
long long LargestAllocationDuring(const std::function<void()>& fn) {
    fn();
    return -1;
}
#endif

}  // namespace qtest
