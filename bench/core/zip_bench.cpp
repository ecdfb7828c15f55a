// Unpacking a 20 MB package: every member read through the ZIP reader (inflate and
// CRC) and written to its file, as the data-maintenance unpacker does.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "../../tests/core/zip_fixture.h"
#include "core/zip_reader.h"
#include "platform/paths.h"

namespace {

constexpr int kMembers = 20;
constexpr std::size_t kMemberSize = 1 << 20;

struct Package {
    Package() {
        char tmpl[] = "/tmp/qova-zip-XXXXXX";
        dir = mkdtemp(tmpl);
        std::vector<ziptest::Member> members;
        std::uint32_t x = 12345;
        for (int i = 0; i < kMembers; ++i) {
            std::string data(kMemberSize, '\0');
            const bool text = i % 2 == 0;
            for (std::size_t k = 0; k < data.size(); ++k) {
                x = x * 1103515245u + 12345u;
                // Half the members read like report texts, half like packed data.
                data[k] = text ? "0123456789.,|\r\n"[(x >> 16) % 15] : static_cast<char>(x >> 23);
            }
            members.push_back({"data\\part" + std::to_string(i) + ".dat", data, text ? 8 : 0});
        }
        path = dir + "/package.zip";
        plat::WriteFileReplace(path, ziptest::Build(members));
        plat::CreateFolders(dir + "/out");
    }
    ~Package() { plat::DeleteTree(dir); }
    std::string dir, path;
};

void BM_UnpackPackage(benchmark::State& state) {
    static Package pkg;
    std::string bytes;
    for (auto _ : state) {
        ZipReader z(pkg.path);
        int written = 0;
        do {
            const ZipEntryInfo info = *z.CurrentInfo();
            bytes.resize(info.uncompressedSize);
            z.OpenCurrentFile();
            std::size_t got = 0;
            for (int n; got < bytes.size() && (n = z.ReadCurrentFile(bytes.data() + got, bytes.size() - got)) > 0;)
                got += static_cast<std::size_t>(n);
            z.CloseCurrentFile();
            plat::WriteFileReplace(pkg.dir + "/out/part" + std::to_string(written++) + ".dat", bytes);
        } while (z.GoToNextFile());
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMembers * static_cast<std::int64_t>(kMemberSize));
}
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond);

}  // namespace
